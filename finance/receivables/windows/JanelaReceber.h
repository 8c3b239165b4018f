#pragma once
// What the receipt windows share: the customer list, the open desks and the money accounts in
// their choosers, the payment forms, the settings they read, the card charge of a payment and
// the authentication stamp.
#include "finance/receivables/RecebimentoRegras.h"
#include "pos/cashdesk/JanelaCaixa.h"

#include <data/Contexto.h>

#include <QVariantMap>

class QComboBox;
class QTableWidget;

namespace vk::receber {

// The customers by name (code as item data).
void carregaClientes(const Contexto& ctx, QComboBox* combo);
// Selects the customer of the code in the chooser; false when there is none.
bool selecionaCliente(QComboBox* combo, int codigo);
// The open desks ("<number> - <operator>", the number as item data).
void carregaCaixas(const Contexto& ctx, QComboBox* combo);
// The money accounts by name (code as item data), with an empty first item.
void carregaContas(const Contexto& ctx, QComboBox* combo, const QString& padrao);
// "Dinheiro", "Cartao Credito", "Cartao Debito", "Cheque", "Cheque Pre", "Ticket" and the other
// form under the caption the settings give it.
void carregaFormas(const Contexto& ctx, QComboBox* combo);
bool ligado(const Contexto& ctx, const char* chave);
QString ajuste(const Contexto& ctx, const char* chave);

// A grid of rows of a table: the columns (field, title); amounts in the user's format, dates
// as dd/mm/yyyy. The rows are kept as given.
struct ColunaGrade {
    const char* campo;
    const char* titulo;
};
void preencheGrade(QTableWidget* grade, const QList<ColunaGrade>& colunas, const QList<QVariantMap>& linhas);
QTableWidget* novaGrade(QWidget* pai, const char* nome, const QList<ColunaGrade>& colunas);

// Charges a card or PIX payment before anything is written, by the way the settings and this
// workstation give; true when the money was taken (or no charge is needed).
// `cobrado` tells whether money was actually taken (a charge to be undone if the store fails).
bool cobraCartao(const Contexto& ctx, QWidget* janela, const QString& forma, const vk::Decimal& valor, bool* cobrado = nullptr);

// The authentication stamp of a receipt on the document in the stamp printer: with
// chkAutenticaCarne on and the cashier's yes, one line (20 blanks, date, interest, paid) in
// condensed print to the port of edtportaAut_Carne ("SOLICITAR" asks an LPT number, 1 to 9).
void autentica(const Contexto& ctx, QWidget* janela, const QString& data, const vk::Decimal& juros, const vk::Decimal& pago);
// The bytes of the stamp: condensed print, the line, back to normal print.
QByteArray linhaAutenticacao(const QString& data, const vk::Decimal& juros, const vk::Decimal& pago);

} // namespace vk::receber
