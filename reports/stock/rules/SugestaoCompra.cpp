/*
 * Works out how much of each product to buy so that the stock covers a number of days at the sales
 * rate of a past period. linhasSugestao adds coupons and stock-moving invoices per product,
 * averages them per day, scales the average to the days wanted and takes off the stock. Only the
 * code range narrows the sales reads; the other filters take effect when produtosDoFiltro picks
 * the products. That function and movimentoNotasEstoque also feed the purchase and sale totals and
 * the composite products.
 */
#include "SugestaoCompra.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::estoque {

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

vk::Decimal dec(const vk::db::Field& f)
{
    return f.IsNull() ? vk::Decimal(0) : f.AsDecimal();
}

} // namespace

// Counts the days between the two ends, so 1 to 31 March is 30 and a period of a single day is 0.
int diasDoPeriodo(const QDate& de, const QDate& ate)
{
    return int(de.daysTo(ate));
}

// Of the selection only the code range is applied; name, barcode, supplier and departments have no
// effect here, as the register is not joined. Callers narrow by those through produtosDoFiltro.
// With soSaidas only notes of TIPO_NOTA 'S' count, otherwise every type marked in GRAVA_ESTOQUE.
MovimentoPorProduto movimentoNotasEstoque(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s,
                                          bool soSaidas)
{
    QVariantMap par{{t("de"), p.de}, {t("ate"), p.ate}};
    QString sql = t("select i.COD_MER, sum(i.QTD_MER), sum(i.SUB_TOT) from ITENS_NOTA i, NOTA_FISCAL n where i.NRO_VEN = n.NRO_VEN "
                    "and n.GRAVA_ESTOQUE='T' and n.DATA_EMI>=:de and n.DATA_EMI<=:ate") +
                  (soSaidas ? t(" and n.TIPO_NOTA='S'") : QString());
    if (s.codigos) {
        sql += t(" and i.COD_MER>=:cod1 and i.COD_MER<=:cod2");
        par[t("cod1")] = s.codigos->first;
        par[t("cod2")] = s.codigos->second;
    }
    sql += t(" group by i.COD_MER");
    MovimentoPorProduto r;
    vk::db::Query q(db, sql, par, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        Movimento& m = r[q.Fields(0).AsInteger()];
        m.quantidade += dec(q.Fields(1));
        m.valor += dec(q.Fields(2));
    }
    return r;
}

QList<ProdutoSelecionado> produtosDoFiltro(vk::db::Database& db, vk::db::Transaction* tr, const FiltroSugestao& f)
{
    QVariantMap par;
    QString w;
    if (f.departamentos) {
        // An empty list can match nothing, so the query is skipped.
        if (f.departamentos->isEmpty())
            return {};
        w += condicaoDepartamentos(*f.departamentos, t("DEP_MER"), par);
    }
    if (f.fornecedor) {
        w += t(" and COD_FOR=:fornecedor");
        par[t("fornecedor")] = *f.fornecedor;
    }
    if (f.nomeInicio) {
        w += t(" and NOM_MER like :nome");
        par[t("nome")] = *f.nomeInicio + t("%");
    }
    if (f.barras) {
        w += t(" and COD_BAR like :barras");
        par[t("barras")] = *f.barras + t("%");
    }
    if (f.codigos) {
        w += t(" and COD_RED>=:cod1 and COD_RED<=:cod2");
        par[t("cod1")] = f.codigos->first;
        par[t("cod2")] = f.codigos->second;
    }
    if (f.subClasse) {
        w += t(" and SUB_CLASSE=:sub");
        par[t("sub")] = *f.subClasse;
    }
    if (f.tributacao) {
        w += t(" and ICM_PROG=:trib");
        par[t("trib")] = *f.tributacao;
    }
    if (f.nomeQualquer) {
        // Both sides are lowered so that case does not matter, while nomeInicio leaves case to the
        // database. The separate parameter name lets both name filters apply at once.
        w += t(" and lower(NOM_MER) like :qualquer");
        par[t("qualquer")] = t("%") + f.nomeQualquer->toLower() + t("%");
    }
    // COD_RED breaks ties, so products with the same barcode or name keep a fixed order between
    // runs.
    const QString ordem = f.ordem == OrdemSugestao::Barras ? t(" order by COD_BAR, COD_RED")
                          : f.ordem == OrdemSugestao::Codigo ? t(" order by COD_RED")
                                                             : t(" order by NOM_MER, COD_RED");
    QList<ProdutoSelecionado> r;
    vk::db::Query q(db, t("select COD_RED, COD_BAR, NOM_MER, DEP_MER, QTD_EST from MERCADORIAS where COD_RED>0") + w + ordem, par, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        ProdutoSelecionado l;
        l.codigo = q.Fields(0).AsInteger();
        l.barras = q.Fields(1).AsString();
        l.nome = q.Fields(2).AsString();
        l.departamento = q.Fields(3).AsInteger();
        l.estoque = dec(q.Fields(4));
        r << l;
    }
    return r;
}

QList<LinhaSugestao> linhasSugestao(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const FiltroSugestao& f,
                                    int diasVender)
{
    SelecaoProdutos vendas;
    vendas.codigos = f.codigos;
    const MovimentoPorProduto cupons = movimentoCupons(db, tr, p, vendas);
    const MovimentoPorProduto notas = movimentoNotasEstoque(db, tr, p, vendas);
    const int dias = diasDoPeriodo(p.de, p.ate);
    QList<LinhaSugestao> r;
    for (const ProdutoSelecionado& s : produtosDoFiltro(db, tr, f)) {
        LinhaSugestao l;
        l.codigo = s.codigo;
        l.barras = s.barras;
        l.nome = s.nome;
        l.departamento = s.departamento;
        l.estoque = s.estoque;
        l.vendido = cupons.value(l.codigo).quantidade + notas.value(l.codigo).quantidade;
        // With 100 sold in 30 days the average is 3.333; 10 days to sell then need 33.33, and a
        // stock of 12 leaves 21.33 to buy.
        l.media = DivisaoSegura(l.vendido, vk::Decimal(dias), 3);
        l.necessario = ArredondaCasas(2, vk::Decimal(diasVender) * l.media);
        // Goes negative when the stock exceeds the need: 33.33 needed against 40 in stock gives
        // -6.67, and the row is still returned.
        l.sugestao = l.necessario - l.estoque;
        r << l;
    }
    return r;
}

} // namespace vk::relatorios::estoque
