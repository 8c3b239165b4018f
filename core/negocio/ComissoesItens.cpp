/*
 * Works out item commissions from rates held in memory. The constructor loads the two
 * product-level rates for its whole list, and valor then chooses a rate per call, loading a
 * product it has not met yet. The salesperson's general rate is fetched only when an item first
 * needs it. Rates once loaded are not read again, so the same object does not notice a later
 * change in the database.
 */
#include "ComissoesItens.h"

#include "frmFuncoesAplicativo.h"
#include <core/rules/Precos.h>
#include <data/LeituraPorCodigos.h>
#include <data/dtmAplicativo.h>
#include <data/dtmVendedores.h>
#include <platform/db/Query.h>

#include <QSet>

namespace vk::precos {

ComissoesItens::ComissoesItens(TfrmFuncoesAplicativo& funcoes, int vendedor, const QList<int>& produtos)
    : m_funcoes(funcoes), m_vendedor(vendedor)
{
    le(produtos);
}

void ComissoesItens::le(const QList<int>& produtos)
{
    QList<int> faltam;
    QSet<int> pedidos;
    // The empty entry goes in before the queries run. It drops repeats ({7, 7, 9} leaves 7 and 9
    // to read) and leaves a product without rows at zero rates, so it is not queried again.
    for (int c : produtos)
        if (!m_taxas.contains(c)) {
            faltam << c;
            pedidos.insert(c);
            m_taxas.insert(c, {});
        }
    if (faltam.isEmpty()) return;
    TdtmAplicativo& api = m_funcoes.contexto().modAplicativo();
    // The first of the salesperson's rows for a product counts, as a single look-up takes it.
    static const QString sqlVendedor = QStringLiteral("SELECT COD_MER, COM_VEN FROM COMISSAOPRO WHERE COD_VEN = :v AND COD_MER %1");
    QSet<int> comTaxa;
    vk::dados::lePorCodigos(api.mainDb, &api.mainTx, sqlVendedor, {{QStringLiteral("v"), m_vendedor}}, faltam, [&](vk::db::Query& v) {
        const int c = v.Fields(0).AsInteger();
        // Without the pedidos test, a row for another code would create or overwrite an entry in
        // m_taxas.
        if (!pedidos.contains(c) || comTaxa.contains(c)) return;
        comTaxa.insert(c);
        m_taxas[c].vendedorProduto = v.Fields(1).AsDecimal();
    });
    // The product's rate as the product search hands it over (a floating-point value).
    static const QString sqlProduto = QStringLiteral("SELECT COD_RED, COMISSAO FROM MERCADORIAS WHERE COD_RED %1");
    vk::dados::lePorCodigos(api.mainDb, &api.mainTx, sqlProduto, {}, faltam, [&](vk::db::Query& q) {
        const int c = q.Fields(0).AsInteger();
        if (!pedidos.contains(c)) return;
        const double taxa = q.Fields(1).AsFloat(); // double: the rate as the single look-up reads it, made exact below
        m_taxas[c].produto = vk::decimalOf(QVariant(taxa)).value_or(vk::Decimal());
    });
}

vk::Decimal ComissoesItens::valor(int produto, const vk::Decimal& valor)
{
    if (!m_taxas.contains(produto)) le({produto});
    const Taxas t = m_taxas.value(produto);
    // Only the winning rate is passed on: 3 for the salesperson's product rate and 5 for the
    // product give 3, 0, 0; with 0 and 5 they give 0, 5, 0.
    const vk::Decimal taxaProduto = t.vendedorProduto <= 0 ? t.produto : vk::Decimal();
    vk::Decimal taxaVendedor;
    if (t.vendedorProduto <= 0 && taxaProduto <= 0) {
        if (!m_taxaVendedor) {
            // Set before the look-up, so a missing module or salesperson is remembered as zero and
            // not searched for on every item.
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

} // namespace vk::precos
