#pragma once
// What the receipt windows share: the customer list, the open desks and the money accounts in
// their choosers, the payment forms, the settings they read, the card charge of a payment and
// the authentication stamp.
#include <core/LayoutGrade.h>
#include "finance/receivables/RecebimentoRegras.h"
#include "pos/cashdesk/JanelaCaixa.h"

#include <data/Contexto.h>

#include <QDateTime>
#include <QVariantMap>

#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
class QPlainTextEdit;
class QTableWidget;

namespace vk::receber {

// The payment panel both receiving windows show under their grid: date, daily rate and its
// mode, the fine line, paid amount, discount, remainder (read-only), payment form, history
// (capitals), the desk panel and the cash-book panel (chart of accounts, its name, bank account).
struct PainelPagamento {
    QFrame* pnlConfirma;
    QDateEdit* edtData;
    QLineEdit* edtjuro;
    QRadioButton *JrCap, *jnCap;
    QLabel* lblMulta;
    QLineEdit *edtPago, *edtDesconto, *edtRestante;
    QComboBox* edtForma;
    QLineEdit* edtHis;
    QFrame* Pancx;
    QComboBox* edtCX;
    QFrame* pnlCaixaGeral;
    QLineEdit* edtPlanoContas;
    QLabel* lblPlano;
    QComboBox* pc_Rec_Din;
};
// The captions and names that differ between the two windows.
struct LegendasPagamento {
    QString data, desconto, historico;
    const char* nomeDesconto;
    const char* nomeRestante;
};
PainelPagamento criaPainelPagamento(QWidget* pai, const LegendasPagamento& l);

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

// A card sale straight through the TEF manager for a receipt. The manager approves it before
// anything is written; it is confirmed (its card receipt printed) only once the receipt is
// stored, and undone when the store fails, so the money taken and the receipt always agree.
struct CobrancaTef {
    bool aprovada = false; // approved, neither confirmed nor undone yet
    bool sitef = false;
    QString tipo, documento, textoPago, forma;
    QDateTime momento;
    int copias = 1;
};
// The panel with the TEF manager's message (shown with the text, or hidden).
using MemoTef = std::function<void(bool mostra, const QString& texto)>;
// The card sale of `valor` for the document, paying the instalments of the bar-code keys: true
// when approved (then `c` holds it pending).
bool ExecutarOperacaoTEF(const Contexto& ctx, const vk::Decimal& valor, const QString& documento, const QList<int>& chaves,
                         CobrancaTef& c, const MemoTef& memo);
// A receipt's card payment in progress leaves a note on this workstation (the document, the
// instalments, the last received row before it), written whole before the request is handed
// over and dropped once the payment is confirmed or undone. After a stop the pending check asks
// here: for the note's document, whether the receipt was stored (the note is then dropped: the
// check keeps its decision); no answer for any other document.
std::optional<bool> recebimentoTefGravado(const Contexto& ctx, const QString& documento);
// After the store: the card receipt printed and the payment confirmed when the receipt was
// stored; undone otherwise. Nothing when nothing is pending; true when one was.
bool concluiTef(CobrancaTef& c, bool gravou, const MemoTef& memo);
// What the cashier is told when the receipt of a card payment was not stored: undone through
// the TEF manager, or charged at the counter (its sale to be cancelled there).
QString textoCartaoSemBaixa(bool desfeito, const QString& parcelas, const QString& valor);

// The panel `pnlTef` with the memo `memoTef` (large dark-red text), hidden; shown at the top
// given (left 240) with the text, or hidden.
void criaPainelTef(QWidget* janela, QFrame*& painel, QPlainTextEdit*& memo);
void mostraPainelTef(QFrame* painel, QPlainTextEdit* memo, bool mostra, const QString& texto, int topo);

// Charges a card or PIX payment before anything is written, by the way the settings and this
// workstation give; true when the money was taken (or no charge is needed).
// `cobrado` tells whether money was actually taken (a charge to be undone if the store fails).
// A charge through the TEF manager is left pending in `tef`, for `concluiTef` after the store.
bool cobraCartao(const Contexto& ctx, QWidget* janela, const QString& forma, const vk::Decimal& valor, bool* cobrado,
                 const QString& documento, const QList<int>& chaves, CobrancaTef& tef, const MemoTef& memo);

// The authentication stamp of a receipt on the document in the stamp printer: with
// chkAutenticaCarne on and the cashier's yes, one line (20 blanks, date, interest, paid) in
// condensed print to the port of edtportaAut_Carne ("SOLICITAR" asks an LPT number, 1 to 9).
void autentica(const Contexto& ctx, QWidget* janela, const QString& data, const vk::Decimal& juros, const vk::Decimal& pago);
// The bytes of the stamp: condensed print, the line, back to normal print.
QByteArray linhaAutenticacao(const QString& data, const vk::Decimal& juros, const vk::Decimal& pago);

} // namespace vk::receber
