#pragma once
// What the print window of a service order decides without widgets: the family of print
// models by the settings, the choices offered and selected by the order's status, the text
// model kept at close, the instalment text, the external report program's job and the item
// list of the graphic layouts.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TdtmAplicativo;
class RecordApi;

namespace vk::os {

// The print families (setting edtModeloImpressaoOS).
enum class Familia { Texto, Grafico, Form01, Nenhuma };
// The panel shown: "MODO FORM MOD 01" the form-01 panel; "MODO GRAFICO", "03", "04" the graphic
// panel; "MODO FORM MOD 02" with the assistance model none; anything else the text panel.
Familia familiaDoModelo(const QString& modeloImpressao, const QString& modeloOS);
// Whether ImprimeOS prints in that family through a layout whose models come with the printing
// of layouts (the graphic path of the assistance model, "MODO FORM MOD 03" and "04").
bool familiaComLayout(const QString& modeloImpressao, const QString& modeloOS);

// The radio buttons of the panels, by their names.
struct EscolhasPainel {
    QStringList visiveis;  // names shown
    QString selecionado;   // name selected
};
// The text panel's choices for a status and the model kept in ModeloPrintOS; the graphic
// panel's for a status.
EscolhasPainel escolhasTexto(int status, const QString& modeloPrintOS);
EscolhasPainel escolhasGrafico(int status);
// ModeloPrintOS of a selected text radio button ("OS135", "ORC135", "OSC95", "ORC95", "autmec");
// empty for any other (the setting is then kept as it was).
QString modeloPrintDoBotao(const QString& botao);
QString botaoDoModeloPrint(const QString& modelo);

// One instalment of the order's title.
struct Parcela {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};
struct Entrada {
    bool existe = false;
    QDate data;
    vk::Decimal valor;
};
// TextoParcelas: up to 12 instalments in rows of four ("1    dd/mm/aaaa   R$ 1.234,56    "),
// a down payment's line in front.
QString textoParcelas(const QList<Parcela>& parcelas, const Entrada& entrada);
// "R$ #,##0.00".
QString moedaReal(const vk::Decimal& v);

// The order's instalments (none without a title) and its down payment (instalment 1 received).
QList<Parcela> parcelasDoTitulo(RecordApi& receber, int cliente, const QString& titulo);
Entrada entradaDoTitulo(RecordApi& receber, int cliente, const QString& titulo);
// EMAIL and EMAIL2 of an active customer joined by ";" (whichever is filled).
QString emailsDoCliente(RecordApi& receber, int cliente);

// The external report program's job.
QString instrucaoDoJob(int ordem, const QString& modeloOS, const QString& cabecalho);
// The headers a graphic print of the workshop model hands over, one job each: the chosen model
// ("ORCAMENTO", "ORDEM_SERVICO", "AUTORICAO_MECANICO") and, for a print with the dispatch copy
// confirmed, its "_EXPEDICAO" twin; a PDF or an e-mail only the quotation or the order.
QStringList cabecalhosDoJob(const QString& operacao, const QString& botaoGrafico, bool expedicao);

// One row of the graphic layouts' item list (six text fields).
struct LinhaItem {
    QString coluna1, ncm, descricao, quantidade, unitario, subTotal;
    bool operator==(const LinhaItem&) const = default;
};
struct AjustesImpressao {
    bool recFezConc = false;       // chkOsPrintRecFezConc
    bool somenteComplemento = false; // chkImprimircompl_OS
};
// Armazena_Dados_OS: who received, did, concluded and collected; the services to do; the
// concluding report; products, services and extra lines with their totals.
QList<LinhaItem> itensDoLayout(RecordApi& m, int ordem, const AjustesImpressao& a);

} // namespace vk::os
