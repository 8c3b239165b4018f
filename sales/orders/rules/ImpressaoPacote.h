#pragma once
// The printouts of a stored package (order, goods on approval, return) composed as text: the
// receipt layout as lines of the receipt markup (position^text^command^alignment), the
// dot-matrix text layout as its lines, and the pre-sale ticket with the number's bar code.
// Printing them is the printer front end's and the port's job.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantMap>

namespace vk::pedido {

struct EmpresaImpressa {
    QString nome, endereco, bairro, cidadeUf, cep, fone, cnpj, ie;
};

// A package as read for printing (vk::pacote::cabecalho, itens, pagamentos), with what the
// settings decide.
struct DocumentoImpresso {
    QVariantMap cabecalho;
    QList<QVariantMap> itens;       // each may carry "CB_GRADE", the grid item's bar code
    QList<QVariantMap> pagamentos;  // with FOR_NOM
    QString tipo;                   // "Pacote", "Condicional", "Devolucao"
    QString titulo;
    bool valores = true;
    bool gradePro = false;          // chkGradePro: the grid name before the complement
    QString mensagem;
    int linhasEject = 0;            // Linha_Eject_CNF
};

// The values flag: "n" follows the package (values unless FLAG_PCTE's third character is
// "n"), "F" none, anything else values.
bool imprimeValores(const QString& flagValores, const QString& flagPcte);
// A return is TIP_VEN "-" or FORMA_PAG "Devolução".
bool eDevolucao(const QVariantMap& cabecalho);
// The title by kind: the setting when set, else "Pedido de Venda", "Devolução de produtos",
// or for approvals "O R C A M E N T O" / "C O N D I C I O N A L" (with chkPrint_Titulo_cond the
// setting); an approval that is a return gets " - ( Devolução )".
QString tituloDocumento(const QString& tipo, const QString& tituloAjuste, bool usaTituloCond, const QVariantMap& cabecalho);

// The code printed for an item: the grid item's bar code; else, on the receipt, code - bar
// code, code - reference or the code; on the text layout the bar code, the reference or the
// code.
QString codigoItemRecibo(const QVariantMap& item);
QString codigoItemTexto(const QVariantMap& item);
// The name printed: the full name, empty for an item flagged F6 (its complement stands there).
QString nomeItem(const QVariantMap& item);
QString complementoImpresso(const QVariantMap& item, bool gradePro);

// The receipt layout (models 1, 10, 11, 12, 13). `logo` is the picture file of model 10 when
// it exists (empty: the company block).
QString marcacaoRecibo(const DocumentoImpresso& d, const EmpresaImpressa& e, int modelo, const QString& logo, const QTime& hora);
// The text layout of model 2: its lines, at most 15 item lines a page, pages closed by the
// "MEIO" footer and the last by "FIM".
QStringList linhasTexto(const DocumentoImpresso& d, const EmpresaImpressa& e);
// The pre-sale ticket: the customer and the number as a bar code, then the lines to feed.
QString marcacaoPreVenda(int numero, const QString& cliente, int linhasEject);

} // namespace vk::pedido
