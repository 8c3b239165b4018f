/*
 * Builds one grouped select per kind of document and folds its rows into a hash by product code.
 * The movimento functions differ in the texts they hand to le: the quantity and value expressions,
 * the tables and the condition on number and date. le binds the period, appends the product
 * selection from condicoes and runs the query, so those texts must use its parameter names and
 * aliases. The remaining functions read the product register and the departments, from which
 * callers take names, costs and department lists.
 */
#include "MovimentoPeriodo.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QSet>

namespace vk::relatorios::estoque {

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// The selection's conditions on m (and i.COD_MER for the code range), their values bound.
QString condicoes(const SelecaoProdutos& s, QVariantMap& p)
{
    QString w;
    // No list adds no condition, while a list that is present but empty adds 1=0 and the query
    // returns no rows.
    if (s.departamentos)
        w += condicaoDepartamentos(*s.departamentos, t("m.DEP_MER"), p);
    if (s.fornecedor) {
        w += t(" and m.COD_FOR=:fornecedor");
        p[t("fornecedor")] = *s.fornecedor;
    }
    if (s.nome) {
        w += t(" and m.NOM_MER like :nome");
        // The wildcards travel inside the bound value: ABC is bound as ABC%, or as %ABC% when any
        // position is allowed.
        p[t("nome")] = (s.nomeEmQualquerPosicao ? t("%") : QString()) + *s.nome + t("%");
    }
    if (s.barras) {
        w += t(" and m.COD_BAR like :barras");
        p[t("barras")] = *s.barras + t("%");
    }
    if (s.codigos) {
        // Tested on the item's own code rather than on m, so the range alone does not drop items
        // whose product has no register row.
        w += t(" and i.COD_MER>=:cod1 and i.COD_MER<=:cod2");
        p[t("cod1")] = s.codigos->first;
        p[t("cod2")] = s.codigos->second;
    }
    return w;
}

// Runs the grouped read behind each kind of document. origem must call the items i, and the header
// n where there is one; m is joined here and onde must use :de and :ate. The left join keeps items
// without a register row until a condition on m is set, since a comparison with NULL is not true.
// A date condition on a left-joined n drops items without a header in the same way.
MovimentoPorProduto le(vk::db::Database& db, vk::db::Transaction* tr, const QString& qtd, const QString& vlr, const QString& origem,
                       const QString& onde, const Periodo& per, const SelecaoProdutos& s, const QString& extra = {})
{
    QVariantMap p{{t("de"), per.de}, {t("ate"), per.ate}};
    const QString sql = t("select i.COD_MER, sum(") + qtd + t("), sum(") + vlr + t(") from ") + origem +
                        t(" left join MERCADORIAS m on m.COD_RED = i.COD_MER where ") + onde + condicoes(s, p) + extra +
                        t(" group by i.COD_MER");
    MovimentoPorProduto r;
    vk::db::Query q(db, sql, p, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        Movimento& m = r[q.Fields(0).AsInteger()];
        // SQL's sum is NULL when every value of the group is NULL; the entry then stays as
        // Movimento was created.
        if (!q.Fields(1).IsNull())
            m.quantidade += q.Fields(1).AsDecimal();
        if (!q.Fields(2).IsNull())
            m.valor += q.Fields(2).AsDecimal();
    }
    return r;
}

} // namespace

Periodo periodoOuTudo(const std::optional<Periodo>& p)
{
    // The date conditions stay in the query even with the period off, so a document whose date is
    // NULL is not counted.
    return p.value_or(Periodo{QDate(1900, 1, 1), QDate(9999, 12, 31)});
}

QString condicaoDepartamentos(const QList<int>& departamentos, const QString& campo, QVariantMap& p)
{
    // Standard SQL has no empty "in ()" list, so a condition that is never true stands in for it.
    if (departamentos.isEmpty())
        return t(" and 1=0");
    QStringList d;
    for (int i = 0; i < departamentos.size(); ++i) {
        // Codes 7 and 9 on m.DEP_MER give " and m.DEP_MER in (:dep0,:dep1)" with dep0 = 7 and dep1
        // = 9. The caller must pass the same map to the query and keep these names free of other
        // values.
        const QString n = t("dep%1").arg(i);
        d << t(":") + n;
        p[n] = departamentos.at(i);
    }
    return t(" and ") + campo + t(" in (") + d.join(t(",")) + t(")");
}

MovimentoPorProduto movimentoCupons(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s)
{
    // The item carries its own date, so the coupon's header is not joined.
    return le(db, tr, t("i.QTD_VEN"), t("i.SUB_TOT"), t("ITENSCUPOM i"),
              t("i.NRO_CUPOM>0 and i.DATA_CUPOM>=:de and i.DATA_CUPOM<=:ate"), p, s);
}

MovimentoPorProduto movimentoNotas(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s)
{
    return le(db, tr, t("i.QTD_MER"), t("i.SUB_TOT"),
              t("ITENS_NOTA i left join NOTA_FISCAL n on i.NRO_VEN = n.NRO_VEN and i.COD_CLI = n.COD_CLI"),
              t("i.NRO_VEN>0 and n.DATA_EMI>=:de and n.DATA_EMI<=:ate"), p, s);
}

MovimentoPorProduto movimentoOrdens(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s)
{
    return le(db, tr, t("i.QTD_ORD"), t("i.SUB_TOTAL"), t("ITENS_ORDEM i left join ORDEM_SERVICO n on i.COD_ORD = n.COD_ORD"),
              t("i.COD_ORD>0 and n.DATA_ORD>=:de and n.DATA_ORD<=:ate"), p, s);
}

MovimentoPorProduto movimentoPacotes(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s,
                                     Pacotes quais)
{
    QString extra;
    switch (quais) {
    case Pacotes::Nenhum:
        // Returns before any read, so asking for no packages costs no statement.
        return {};
    case Pacotes::Ambos:
        // The outer parentheses matter: "and" binds tighter than "or", so without them the second
        // pair would let packages through whatever their date or product.
        extra = t(" and ((n.TIP_VEN='F' and n.FORMA_PAG like 'Venda%') or (n.TIP_VEN='+' and n.FORMA_PAG='Condicional'))");
        break;
    case Pacotes::Faturados:
        extra = t(" and n.TIP_VEN='F' and n.FORMA_PAG like 'Venda%'");
        break;
    case Pacotes::NaoFaturados:
        extra = t(" and n.TIP_VEN='+' and n.FORMA_PAG='Condicional'");
        break;
    }
    return le(db, tr, t("i.QTD_VEN"), t("i.SUB_TOT"), t("ITENSPACOTE i left join PACOTEVENDA n on i.NRO_PACOTE = n.NRO_PACOTE"),
              t("i.NRO_PACOTE>0 and n.DATA_PCTE>=:de and n.DATA_PCTE<=:ate"), p, s, extra);
}

MovimentoPorProduto movimentoCompras(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s, bool semPedido)
{
    return le(db, tr, t("i.QTD_TOTAL"), t("i.SUB_TOT"),
              t("ITENSCOMPRA i left join COMPRAS n on i.NRO_NOT = n.NRO_NOT and i.COD_FOR = n.COD_FOR and i.SERIE = n.SERIE"),
              t("i.NRO_NOT>0 and n.DATA_EMI>=:de and n.DATA_EMI<=:ate"), p, s, semPedido ? t(" and n.ENTRADA_PEDIDO='F'") : QString());
}

MovimentoPorProduto movimentoCuponsFiscais(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s)
{
    // Matched by NRO_CUPOM and NRO_CX together; by number alone, a number found under two NRO_CX
    // values would count the item against both coupons.
    return le(db, tr, t("i.QTD_VEN"), t("i.SUB_TOT"), t("ITENSCUPOM i join CUPOM_FISCAL n on i.NRO_CUPOM = n.NRO_CUPOM and i.NRO_CX = n.NRO_CX"),
              t("n.MODELO_ECF='MFD' and i.DATA_CUPOM>=:de and i.DATA_CUPOM<=:ate"), p, s);
}

MovimentoPorProduto movimentoNotasVenda(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s, bool numeradas)
{
    // Matched by NRO_VEN alone: an item whose COD_CLI differs from the note's counts here, while
    // movimentoNotas leaves it out.
    return le(db, tr, t("i.QTD_MER"), t("i.SUB_TOT"), t("ITENS_NOTA i join NOTA_FISCAL n on i.NRO_VEN = n.NRO_VEN"),
              t("n.DATA_EMI>=:de and n.DATA_EMI<=:ate"), p, s, numeradas ? t(" and n.NRO_NOTA>0") : QString());
}

MovimentoPorProduto movimentoAjustes(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const SelecaoProdutos& s)
{
    // The sign is applied inside the sum, so 10 added and 4 removed come to 6, and a product with
    // more removed than added ends negative. The OPER condition is needed because the else branch
    // would subtract any other operation. The value is the constant 0: adjustments carry quantity
    // only.
    return le(db, tr, t("case when i.OPER='+' then i.QTD_EST_LOG else -i.QTD_EST_LOG end"), t("0"), t("LOGESTOQUE i"),
              t("i.NRO_DOC=0 and i.HIS_LOG='Ajuste de Estoque' and i.OPER in ('+','-') and i.DATA_ALT>=:de and i.DATA_ALT<=:ate"), p, s);
}

QHash<int, ProdutoAnalise> produtosAnalise(vk::db::Database& db, vk::db::Transaction* tr, const QList<int>& codigos)
{
    QHash<int, ProdutoAnalise> r;
    if (codigos.isEmpty())
        return r;
    // A set makes the test on each row cheap and absorbs repeated codes, so callers may pass the
    // same code many times.
    const QSet<int> quais(codigos.begin(), codigos.end());
    // One read of the register; the few rows not asked for cost less than a statement each.
    vk::db::Query q(db,
                    t("select COD_RED, NOM_MER, COD_BAR, DEP_MER, CUSTO_OPE, VLR_COM, VLR_CUS, VLR_VEN from MERCADORIAS where COD_RED>0"),
                    {}, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int c = q.Fields(0).AsInteger();
        if (!quais.contains(c))
            continue;
        ProdutoAnalise& a = r[c];
        a.nome = q.Fields(1).AsString();
        a.barras = q.Fields(2).AsString();
        a.departamento = q.Fields(3).AsInteger();
        a.compra = q.Fields(4).IsNull() ? vk::Decimal(0) : q.Fields(4).AsDecimal();
        a.compraEncargos = q.Fields(5).IsNull() ? vk::Decimal(0) : q.Fields(5).AsDecimal();
        a.custoMedio = q.Fields(6).IsNull() ? vk::Decimal(0) : q.Fields(6).AsDecimal();
        a.venda = q.Fields(7).IsNull() ? vk::Decimal(0) : q.Fields(7).AsDecimal();
    }
    return r;
}

QHash<int, QString> nomesDepartamentos(vk::db::Database& db, vk::db::Transaction* tr)
{
    QHash<int, QString> r;
    vk::db::Query q(db, t("select COD_DEP, NOM_DEP from DEPARTAMENTOS"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] = q.Fields(1).AsString();
    return r;
}

QList<int> departamentosDoSetor(vk::db::Database& db, vk::db::Transaction* tr, const QString& setor)
{
    QList<int> r;
    // The sector name must match in full. An unknown sector gives an empty list, which in
    // SelecaoProdutos selects no product rather than all of them.
    vk::db::Query q(db, t("select COD_DEP from DEPARTAMENTOS where NOM_SETOR=:s order by COD_DEP"), {{t("s"), setor}}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r << q.Fields(0).AsInteger();
    return r;
}

} // namespace vk::relatorios::estoque
