/*
 * Composes the receipt of one delivery and sends it to a PDF file or the printer. recibo() reads
 * the delivery's item rows, follows the first one to its sale, and takes the address from the
 * customer register, which sits in a different database, when the sale names a customer. It then
 * fills the labels and rows of the graphic coupon, which draws the page. imprimeRecibo() relies on
 * the page count to tell whether there was anything to print.
 */
#include "ReciboEntrega.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QPrinter>

namespace vk::entrega {

namespace {

// Runs a query and returns each row as a map keyed by upper-case column name, so lookups do not
// depend on the case the database reports. No rows gives an empty list.
QList<QVariantMap> linhas(RecordApi& api, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(api.mainDb, sql, params);
    QList<QVariantMap> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap l;
        for (int i = 0; i < q.FieldCount(); ++i) l.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        r << l;
    }
    return r;
}

// A missing column or a null value reads as empty text.
QString t(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

} // namespace

vk::report::Document recibo(const Contexto& ctx, int numero)
{
    if (!ctx.aplicativo) return {};
    RecordApi& api = *ctx.aplicativo;
    // The left join keeps a delivered item whose product is no longer in MERCADORIAS; it prints
    // with a blank name.
    const QList<QVariantMap> itens =
        linhas(api,
               QStringLiteral("SELECT I.COD_MER, I.NRO_CUPOM, I.NRO_CX, I.DATA_CUPOM, I.DATA_ENTREGA, I.QTD_ENT, I.VLR_VEN, I.SUB_TOT, I.UNI_MER, "
                              "M.NOM_MER FROM ITENS_ENTREGA I LEFT JOIN MERCADORIAS M ON M.COD_RED = I.COD_MER WHERE I.NRO_ENT = :n ORDER BY I.NRO_ITEM"),
               {{"n", numero}});
    if (itens.isEmpty()) return {};
    // The sale's number, desk and day come from the first row only, so all rows of a delivery are
    // taken to belong to one sale.
    const QVariantMap& primeiro = itens.first();
    const QList<QVariantMap> vendas =
        linhas(api, QStringLiteral("SELECT NOM_CLI, COD_CLI, END_CLI, CPF_CLI, CID_CLI FROM CUPOM_FISCAL WHERE NRO_CUPOM = :c AND NRO_CX = :x AND DATA_CUPOM = :d"),
               {{"c", primeiro.value(QStringLiteral("NRO_CUPOM"))}, {"x", primeiro.value(QStringLiteral("NRO_CX"))}, {"d", primeiro.value(QStringLiteral("DATA_CUPOM"))}});
    // value(0) yields an empty map when the sale is not found: its labels stay blank and the
    // customer code becomes 0, while the items still print.
    const QVariantMap venda = vendas.value(0);
    TqrpCupomGrafico q(ctx);
    auto& r = q.rotulos;
    r.insert(QStringLiteral("lblCliente"), t(venda, "NOM_CLI"));
    r.insert(QStringLiteral("lblDataE"), primeiro.value(QStringLiteral("DATA_ENTREGA")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.insert(QStringLiteral("lblNroC"), QString::number(numero));
    r.insert(QStringLiteral("lblNrocup"), t(primeiro, "NRO_CUPOM"));
    r.insert(QStringLiteral("lblCnpjcpf"), t(venda, "CPF_CLI"));
    const int cliente = venda.value(QStringLiteral("COD_CLI")).toInt();
    // The register's active customer; a sale without one keeps what it stored.
    QVariantMap cadastro;
    // The register is reached through ctx.receber, not the application database, so it may be
    // absent; cadastro then stays empty.
    if (cliente > 0 && ctx.receber) {
        vk::db::Query c(ctx.receber->mainDb, QStringLiteral("SELECT ENDERECO, BAIRRO, FONE1, CIDADE, UF FROM CLIENTES WHERE CODIGO = :c AND ATIVO = 'A'"),
                        {{"c", cliente}});
        c.Open();
        if (!c.Eof())
            for (int i = 0; i < c.FieldCount(); ++i) cadastro.insert(c.fieldDef(i).name.toUpper(), c.value(i));
    }
    // The customer code alone decides, not whether a register row was found: with a code above 0
    // nothing is taken from the address stored on the sale.
    if (cliente > 0) {
        r.insert(QStringLiteral("lblEndereco"), t(cadastro, "ENDERECO"));
        r.insert(QStringLiteral("lblBairroEnt"), t(cadastro, "BAIRRO"));
        r.insert(QStringLiteral("lblFone"), t(cadastro, "FONE1"));
        r.insert(QStringLiteral("lblCidadeEnt"), t(cadastro, "CIDADE") + QStringLiteral(" / ") + t(cadastro, "UF"));
    } else {
        r.insert(QStringLiteral("lblEndereco"), t(venda, "END_CLI"));
        r.insert(QStringLiteral("lblBairroEnt"), QString());
        r.insert(QStringLiteral("lblFone"), QString());
        r.insert(QStringLiteral("lblCidadeEnt"), t(venda, "CID_CLI"));
    }
    r.insert(QStringLiteral("L1_ENTREGA"), QString::fromUtf8(kDeclaracao));
    // The quantity and amounts go in as stored values, not as text; the other columns are trimmed
    // text.
    for (const QVariantMap& i : itens)
        q.tblItensCondicional.push_back({{QStringLiteral("cod_mer"), t(i, "COD_MER")},
                                         {QStringLiteral("ape_mer"), t(i, "NOM_MER")},
                                         {QStringLiteral("uni_mer"), t(i, "UNI_MER")},
                                         {QStringLiteral("qtd_par"), i.value(QStringLiteral("QTD_ENT"))},
                                         {QStringLiteral("vlr_uni"), i.value(QStringLiteral("VLR_VEN"))},
                                         {QStringLiteral("sub_tot"), i.value(QStringLiteral("SUB_TOT"))}});
    return q.prnEntregaPedido();
}

bool imprimeRecibo(const Contexto& ctx, int numero, const QString& arquivoPdf, QString* erro)
{
    const vk::report::Document d = recibo(ctx, numero);
    // A context without application data also ends here, with the same message as an unknown
    // delivery number.
    if (d.pageCount() == 0) {
        if (erro) *erro = QStringLiteral("Entrega não encontrada.");
        return false;
    }
    if (!arquivoPdf.isEmpty()) return vk::report::writePdf(d, arquivoPdf, erro);
    QPrinter impressora(QPrinter::HighResolution);
    return vk::report::printDocument(d, impressora, erro);
}

} // namespace vk::entrega
