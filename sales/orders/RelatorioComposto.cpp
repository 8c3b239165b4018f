/*
 * Prints, on a fixed-width text report, the items of a package with the raw materials each one
 * uses, then the materials in short supply. The figures come from composto(); a query here
 * supplies the item descriptions, and the two lists are matched by position. Two pieces of state
 * run through the printing: LinhaImpressao, the report's line buffer, and l, the next line to
 * print on. Each line is composed in the buffer, printed at l, and l moves on, with reserva()
 * called beforehand to change pages when needed.
 */
#include "RelatorioComposto.h"

#include "Condicional.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/ConfigGeral.h>
#include <data/RecordApi.h>
#include <platform/db/Query.h>

#include <QDate>

using vk::Decimal;

namespace vk::condicional {

namespace {

// Shared by the blank line buffer, the page width given to RDPAbrir and the dashed rules, so they
// change together.
constexpr int kLargura = 135;

// A quantity in its shortest plain form, with the user's decimal comma.
QString numero(const Decimal& v) { return v.toShortString().replace(QLatin1Char('.'), QLatin1Char(',')); }

QString linha(TfrmRdp& r, std::initializer_list<std::tuple<int, QString, const char*>> partes)
{
    // The buffer starts as blanks because the parts are placed into it one by one; anything left
    // from an earlier line would show between them.
    r.LinhaImpressao = QString(kLargura, QLatin1Char(' '));
    for (const auto& [coluna, texto, alinhamento] : partes) r.RDPAjustaLinha(coluna, texto, QLatin1String(alinhamento));
    const QString l = r.LinhaImpressao;
    // Blanked again after the copy, so composing a line leaves nothing behind. That is why callers
    // that print the result assign it back to LinhaImpressao first.
    r.LinhaImpressao = QString(kLargura, QLatin1Char(' '));
    return l;
}

// Returns the first row with upper-case keys, or an empty map when the query finds nothing.
QVariantMap primeira(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, sql, params);
    q.Open();
    QVariantMap m;
    if (!q.Eof())
        for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
    return m;
}

} // namespace

void imprimeComposto(TfrmRdp& r, RecordApi& api, ConfigGeralStore* config, int pacote, bool preview)
{
    const QVariantMap c = primeira(api, QStringLiteral("SELECT DATA_PCTE, NOM_CLI, CPF_CLI FROM PACOTEVENDA WHERE NRO_PACOTE = :n"), {{"n", pacote}});
    // Leaves before RDPAbrir, so an unknown package opens no report and none is left to close.
    if (c.isEmpty()) return;
    const Composto dados = composto(api, pacote);
    const auto ajuste = [config](const char* k) { return config ? config->Busca_Valor_Referencia(QLatin1String(k)) : QString(); };
    const QString titulo = TextoParaBooleano(ajuste("chkPrint_Titulo_cond"))
                               ? ajuste("edtTitulo_Cond").trimmed() + QStringLiteral(" - ( Produto composto )")
                               : QStringLiteral("C O N D I C I O N A L   -  ( Produto composto )");
    r.RDPAbrir(preview, 6, kLargura, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho(titulo);
    const QStringList cabecalho{
        linha(r, {{130, QStringLiteral("Emissao: ") + c.value(QStringLiteral("DATA_PCTE")).toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral("  - Número: ") + QString::number(pacote), "D"}}),
        linha(r, {{5, QStringLiteral("Cliente: ") + c.value(QStringLiteral("NOM_CLI")).toString().trimmed(), "E"},
                  {70, QStringLiteral("CPF: ") + c.value(QStringLiteral("CPF_CLI")).toString().trimmed(), "E"}}),
        linha(r, {{1, QStringLiteral("Mercadoria vendida"), "E"}, {130, QStringLiteral("Quantidade"), "D"}}),
        linha(r, {{5, QStringLiteral("Materia prima"), "E"},
                  {65, QStringLiteral("Estoque(+)"), "D"},
                  {75, QStringLiteral("venda(-)"), "D"},
                  {95, QStringLiteral("outras vendas(-)"), "D"},
                  {110, QStringLiteral("Ped.compra(+)"), "D"},
                  {130, QStringLiteral("Saldo estoque(=)"), "D"}}),
        QString(kLargura, QLatin1Char('-'))};
    // From here on l holds the line where printing continues below the titles.
    int l = r.RDPTitulo(int(cabecalho.size()), 6, cabecalho);
    // A page ends when fewer than `livres` lines would be left.
    const auto reserva = [&](int livres) {
        // With UltimaLinha 60 and livres 3, l = 57 stays on the page and l = 58 closes it with the
        // footer and begins the next, where l is set anew.
        if (l > r.UltimaLinha - livres) {
            r.RDPRodape();
            l = r.RDPTitulo(0, 0, {});
        }
    };
    const auto imprime = [&](const QString& texto) {
        r.RDPAjustaLinha(1, texto, QStringLiteral("E"));
        r.RDPPrintAjuste(l++);
    };
    // These rows are paired by index with dados.itens, so the ORDER BY must give the same order as
    // composto(); otherwise one item's description would stand above another's materials.
    const QList<QVariantMap> itens = [&] {
        QList<QVariantMap> v;
        vk::db::Query q(api.mainDb,
                        QStringLiteral("SELECT I.COD_MER, I.QTD_VEN, I.COPLEMENTO, I.GRADE, M.COD_BAR, M.NOM_MER, M.UNI_MER FROM ITENSPACOTE I "
                                       "LEFT JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER WHERE I.NRO_PACOTE = :n ORDER BY I.APE_MER, I.NRO_ITEM"),
                        {{"n", pacote}});
        for (q.Open(); !q.Eof(); q.Next()) {
            QVariantMap m;
            for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.Fields(i).name().toUpper(), q.Fields(i).value());
            v << m;
        }
        return v;
    }();
    // Stops at the shorter list, so neither index can run past its end.
    for (int k = 0; k < itens.size() && k < dados.itens.size(); ++k) {
        const QVariantMap& i = itens[k];
        const ItemComposto& ic = dados.itens[k];
        const auto t = [&i](const char* col) { return i.value(QLatin1String(col)).toString().trimmed(); };
        reserva(2);
        ++l; // the blank line before an item
        r.LinhaImpressao = linha(r, {{1, t("COD_MER") + QStringLiteral(" - ") + t("COD_BAR") + QStringLiteral(" - ") + t("NOM_MER") +
                                             QStringLiteral(" - ") + t("COPLEMENTO").left(48).trimmed() + QLatin1Char(' ') + t("GRADE"), "E"},
                                     {130, numero(ic.quantidade), "D"},
                                     {132, t("UNI_MER"), "E"}});
        r.RDPPrintAjuste(l++);
        for (const LinhaComponente& k2 : ic.componentes) {
            reserva(1);
            // No sum is made here: the balance is printed as composto() worked it out.
            r.LinhaImpressao = linha(r, {{5, QStringLiteral("->") + QString::number(k2.componente) + QStringLiteral(" - ") + k2.nome, "E"},
                                         {65, numero(k2.estoque), "D"},
                                         {75, numero(k2.estaVenda), "D"},
                                         {95, numero(k2.outras), "D"},
                                         {110, numero(k2.pedido), "D"},
                                         {125, numero(k2.saldo), "D"},
                                         {127, k2.unidade, "E"}});
            r.RDPPrintAjuste(l++);
        }
    }
    if (!dados.faltas.isEmpty()) {
        // Three lines keep the rule, the heading and the first shortage on the same page.
        reserva(3);
        imprime(QString(kLargura, QLatin1Char('-')));
        imprime(QStringLiteral("Materia prima em falta"));
        for (const LinhaComponente& f : dados.faltas) {
            reserva(1);
            r.LinhaImpressao = linha(r, {{5, QString::number(f.componente) + QStringLiteral(" - ") + f.nome, "E"},
                                         {95, numero(f.saldo), "D"},
                                         {97, f.unidade, "E"}});
            r.RDPPrintAjuste(l++);
        }
    }
    // reserva() closes only the pages that fill up, so the last page needs its footer here, before
    // the report is closed.
    r.RDPRodape();
    r.RDPFechar();
}

} // namespace vk::condicional
