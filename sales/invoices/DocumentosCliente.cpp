#include "DocumentosCliente.h"

#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>

#include <algorithm>

using vk::Decimal;

namespace vk::notas {

namespace {

Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(Decimal()); }
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

// The items of one document: the statement's rows with the product's name, reference and code.
void leItens(TdtmAplicativo& api, const QString& sql, const QVariantMap& p, const DocumentoCliente& d, const char* colQtd,
             const char* colCompl, QList<ItemDocumentoCliente>& out)
{
    vk::db::Query q(api.mainDb, sql, p);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QVariantMap l = RecordApi::linhaAtual(q);
        ItemDocumentoCliente i;
        i.cliente = d.cliente;
        i.numero = d.numero;
        i.tipo = d.tipo;
        i.data = d.data;
        i.codMer = l.value(QStringLiteral("COD_MER")).toInt();
        i.quantidade = dec(l, colQtd);
        i.unitario = dec(l, "VLR_UNI");
        i.subtotal = dec(l, "SUB_TOT");
        i.nome = txt(l, "NOM_MER");
        i.referencia = txt(l, "REF_MER");
        i.codBarras = txt(l, "COD_BAR");
        if (colCompl) i.complemento = txt(l, colCompl);
        out << i;
    }
}

} // namespace

QList<ItemDocumentoCliente> DocumentosCliente::itensDe(const DocumentoCliente& d) const
{
    QList<ItemDocumentoCliente> r;
    for (const ItemDocumentoCliente& i : itens)
        if (i.cliente == d.cliente && i.numero == d.numero && i.tipo == d.tipo) r << i;
    return r;
}

DocumentosCliente documentosDoCliente(TdtmAplicativo& api, int cliente)
{
    DocumentosCliente r;
    if (cliente <= 0) return r;
    const QVariantMap c{{QStringLiteral("c"), cliente}};
    for (const QVariantMap& n : api.linhas(QStringLiteral("NOTA_FISCAL"), QStringLiteral("COD_CLI = :c"), c, QStringLiteral("DATA_EMI, NRO_VEN"),
                                           QStringLiteral("NRO_VEN, INTEGRADOR, DATA_EMI, VLR_PRO, VLR_TOTAL"))) {
        DocumentoCliente d{cliente, n.value(QStringLiteral("DATA_EMI")).toDate(), n.value(QStringLiteral("NRO_VEN")).toInt(), dec(n, "VLR_PRO"),
                           dec(n, "VLR_TOTAL"), QStringLiteral("NF")};
        r.documentos << d;
        leItens(api,
                QStringLiteral("SELECT I.COD_MER, I.QTD_MER, I.VLR_UNI, I.SUB_TOT, I.LINHA_LIVRE1, M.NOM_MER, M.REF_MER, M.COD_BAR "
                               "FROM ITENS_NOTA I JOIN MERCADORIAS M ON I.COD_MER = M.COD_RED "
                               "WHERE I.NRO_VEN = :v AND I.INTEGRADOR = :i ORDER BY I.NRO_ITEM"),
                {{QStringLiteral("v"), d.numero}, {QStringLiteral("i"), n.value(QStringLiteral("INTEGRADOR")).toInt()}}, d, "QTD_MER", "LINHA_LIVRE1",
                r.itens);
    }
    for (const QVariantMap& k : api.linhas(QStringLiteral("CUPOM_FISCAL"), QStringLiteral("COD_CLI = :c"), c, QStringLiteral("DATA_CUPOM, NRO_CUPOM"),
                                           QStringLiteral("NRO_CUPOM, NRO_CX, DATA_CUPOM, VLR_PRO, SUB_TOT"))) {
        DocumentoCliente d{cliente, k.value(QStringLiteral("DATA_CUPOM")).toDate(), k.value(QStringLiteral("NRO_CUPOM")).toInt(), dec(k, "VLR_PRO"),
                           dec(k, "SUB_TOT"), QStringLiteral("CF")};
        r.documentos << d;
        leItens(api,
                QStringLiteral("SELECT I.COD_MER, I.QTD_VEN, I.VLR_UNI, I.SUB_TOT, I.COMPL_ADC, M.NOM_MER, M.REF_MER, M.COD_BAR "
                               "FROM ITENSCUPOM I JOIN MERCADORIAS M ON I.COD_MER = M.COD_RED "
                               "WHERE I.NRO_CUPOM = :n AND I.NRO_CX = :x AND I.DATA_CUPOM = :d ORDER BY I.NRO_ITEM"),
                {{QStringLiteral("n"), d.numero}, {QStringLiteral("x"), k.value(QStringLiteral("NRO_CX")).toInt()}, {QStringLiteral("d"), d.data}}, d,
                "QTD_VEN", "COMPL_ADC", r.itens);
    }
    // Returns, open or billed later; a package is found by its number, the package's key.
    QVariantMap pd = c;
    pd.insert(QStringLiteral("f1"), kFormasDevolucao.value(0));
    pd.insert(QStringLiteral("f2"), kFormasDevolucao.value(1));
    for (const QVariantMap& p : api.linhas(QStringLiteral("PACOTEVENDA"), QStringLiteral("COD_CLI = :c AND FORMA_PAG IN (:f1, :f2)"), pd,
                                           QStringLiteral("DATA_PCTE, NRO_PACOTE"), QStringLiteral("NRO_PACOTE, DATA_PCTE, VLR_PRO, SUB_TOT"))) {
        DocumentoCliente d{cliente, p.value(QStringLiteral("DATA_PCTE")).toDate(), p.value(QStringLiteral("NRO_PACOTE")).toInt(), dec(p, "VLR_PRO"),
                           dec(p, "SUB_TOT"), QStringLiteral("DV")};
        r.documentos << d;
        leItens(api,
                QStringLiteral("SELECT I.COD_MER, I.QTD_VEN, I.VLR_UNI, I.SUB_TOT, M.NOM_MER, M.REF_MER, M.COD_BAR "
                               "FROM ITENSPACOTE I JOIN MERCADORIAS M ON I.COD_MER = M.COD_RED WHERE I.NRO_PACOTE = :n ORDER BY I.NRO_ITEM"),
                {{QStringLiteral("n"), d.numero}}, d, "QTD_VEN", nullptr, r.itens);
    }
    std::stable_sort(r.documentos.begin(), r.documentos.end(),
                     [](const DocumentoCliente& a, const DocumentoCliente& b) { return a.data < b.data; });
    return r;
}

} // namespace vk::notas
