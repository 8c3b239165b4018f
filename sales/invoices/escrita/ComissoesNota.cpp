/*
 * Turns an item's value into its commission for one salesperson, using rates kept in m_taxas by
 * product. The constructor loads the products known in advance in blocks, and valor loads a
 * product it meets later on its own. The rates go from specific to general: the salesperson's rate
 * for the product, the product's rate, then the salesperson's own, read only when the first two
 * give nothing.
 */
#include "ComissoesNota.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/rules/Precos.h>
#include <data/dtmAplicativo.h>
#include <data/dtmVendedores.h>
#include <platform/db/Query.h>

#include <QSet>

namespace vk::notas {

namespace {
// Fixed-size lists, the last one padded with its last code: one statement text each, prepared once.
constexpr int kPorLeitura = 50;

// Gives ":p0,:p1" and so on up to ":p49"; the names must match the keys le puts in its parameter
// map.
QString lista()
{
    QString s;
    for (int i = 0; i < kPorLeitura; ++i) s += (i ? QStringLiteral(",:p") : QStringLiteral(":p")) + QString::number(i);
    return s;
}
} // namespace

ComissoesNota::ComissoesNota(TfrmFuncoesAplicativo& funcoes, int vendedor, const QList<int>& produtos)
    : m_funcoes(funcoes), m_vendedor(vendedor)
{
    le(produtos);
}

void ComissoesNota::le(const QList<int>& produtos)
{
    QList<int> faltam;
    QSet<int> vistos;
    for (int c : produtos)
        if (!m_taxas.contains(c) && !vistos.contains(c)) {
            vistos.insert(c);
            faltam << c;
        }
    if (faltam.isEmpty()) return;
    static const QString ids = lista();
    static const QString sqlVendedor = QStringLiteral("SELECT COD_MER, COM_VEN FROM COMISSAOPRO WHERE COD_VEN = :v AND COD_MER IN (") + ids + u')';
    static const QString sqlProduto = QStringLiteral("SELECT COD_RED, COMISSAO FROM MERCADORIAS WHERE COD_RED IN (") + ids + u')';
    TdtmAplicativo& api = m_funcoes.contexto().modAplicativo();
    // Every missing product gets a zero entry before the reads, so one with no row in either table
    // counts as known and valor does not query it again.
    for (int c : faltam) m_taxas.insert(c, {});
    for (qsizetype inicio = 0; inicio < faltam.size(); inicio += kPorLeitura) {
        QVariantMap p;
        // With 70 products the second block starts at 50: p0 to p19 take indexes 50 to 69, and p20
        // to p49 repeat index 69. Repeats inside IN add no rows.
        for (int i = 0; i < kPorLeitura; ++i)
            p.insert(QStringLiteral("p") + QString::number(i), faltam.at(std::min<qsizetype>(inicio + i, faltam.size() - 1)));
        // The first of the salesperson's rows for a product counts, as a single look-up takes it.
        QSet<int> comTaxa;
        p.insert(QStringLiteral("v"), m_vendedor);
        vk::db::Query v(api.mainDb, sqlVendedor, p);
        for (v.Open(); !v.Eof(); v.Next()) {
            const int c = v.Fields(0).AsInteger();
            if (comTaxa.contains(c)) continue;
            comTaxa.insert(c);
            m_taxas[c].vendedorProduto = v.Fields(1).AsDecimal();
        }
        // The product statement has no :v, so the map must lose it before being reused.
        p.remove(QStringLiteral("v"));
        vk::db::Query q(api.mainDb, sqlProduto, p);
        // The product's rate as the product search hands it over (a floating-point value).
        for (q.Open(); !q.Eof(); q.Next())
            m_taxas[q.Fields(0).AsInteger()].produto = vk::decimalOf(QVariant(q.Fields(1).AsFloat())).value_or(vk::Decimal());
    }
}

vk::Decimal ComissoesNota::valor(int produto, const vk::Decimal& valor)
{
    if (!m_taxas.contains(produto)) le({produto});
    const Taxas t = m_taxas.value(produto);
    // At most one of the three rates handed on is positive. Product rates 5 and 3 pass as 5, 0, 0;
    // rates 0 and 3 as 0, 3, 0; only 0 and 0 bring in the salesperson's own.
    const vk::Decimal taxaProduto = t.vendedorProduto <= 0 ? t.produto : vk::Decimal();
    vk::Decimal taxaVendedor;
    if (t.vendedorProduto <= 0 && taxaProduto <= 0) {
        if (!m_taxaVendedor) {
            // Set before the look-up, so a missing module or row leaves a kept zero and the
            // look-up runs at most once per object.
            m_taxaVendedor = vk::Decimal();
            if (TdtmVendedores* const vendedores = m_funcoes.contexto().atual(&Contexto::vendedores)) {
                vendedores->SelectVendedor(QString::number(m_vendedor));
                if (!vendedores->qryVendedor.Eof()) m_taxaVendedor = vendedores->qryVendedor.FieldByName(QStringLiteral("COM_VEN")).AsDecimal();
                vendedores->qryVendedor.Close();
            }
        }
        taxaVendedor = *m_taxaVendedor;
    }
    return vk::precos::valorComissao(valor, vk::precos::taxaComissao(t.vendedorProduto, taxaProduto, taxaVendedor));
}

} // namespace vk::notas
