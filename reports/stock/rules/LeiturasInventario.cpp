/*
 * Builds the product query of the inventory book, reads its rows and lists the NFC-e tax groups.
 * consultaInventario works on a text of numbered lines: the select goes first, the shared filters
 * are added through mercadorias::escreveFiltros, then two clauses of its own and the order.
 * produtosInventario runs that text with its bound parameters in the caller's transaction and
 * turns each row into a product with its tax values. No state is kept between calls.
 */
#include "LeiturasInventario.h"

#include <reports/common/rules/ConsultaRelatorio.h>

#include <core/negocio/CustoMedio.h>

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::inventario {

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// The product report's filters on the book's lines; "Diferente de" and the minimum stock are
// written apart (their clauses differ here).
const mercadorias::LinhasFiltro kInventario{9,  10, -1, 12, 13, 14, 15, 16, 17, -1, -1, -1, -1, -1, -1, 24, 25, -1, -1, 31, -1, -1,
                                            -1, 35, 34, -1, -1, -1, -1, -1, -1, -1, -1, 36, -1, -1, "M.COD_FOR", "m.cod_for"};

} // namespace

// The values go in by position, so their order has to follow the fields of estoque::Precos. The
// first is the computed custoEstoque, not the raw VLR_CUS kept in the product's custo.
estoque::Precos ProdutoInventario::precos() const
{
    return {custoEstoque, m.custoOperacional, m.compra, m.venda, baseStRet};
}

ConsultaRelatorio consultaInventario(const FiltroMercadorias& f)
{
    // These nine entries take indexes 0 to 8, so index 9 is the first one free for a filter. t1.*
    // brings CST and ICMS_ST, which produtosInventario looks up by name, as it does the
    // CUSTO_ESTOQUE alias.
    QStringList l{
        t("select t1.*, "),
        t("m.COD_RED, m.NOM_MER, m.REF_MER, M.COD_BAR, M.DEP_MER,"),
        t("m.VLR_VEN, M.VLR_VEN_2, M.VLR_VEN_3 ,M.QTD_EST, m.custo_ope, "),
        t("m.QTD_EST_2, M.QTD_MIN ,M.COD_FOR, M.UNI_MER,m.sub_classe, "),
        t("m.VLR_CUS, M.VLR_COM, M.VALORLETRAS, M.LOC_MER,"),
        t("m.ICM_PROG, M.DATA_ULTCOM, m.DATA_ULTVEN, M.GARANTIA,"),
        t("m.COD_ANT ,M.APE_CUP, M.CLAS_FISC, M.SIT_TRIB, M.DIF_ICM,"),
        t("m.ALIQ_ICMS ,M.COD_TRI_PC, m.COD_NCM, m.DATA_CAD, m.base_icm_st_ret, m.cod_tri_nfce, m.cod_tri_icm, ") +
            vk::precos::sqlCustoDoEstoque(t("m")) + t(" CUSTO_ESTOQUE"),
        t("from MERCADORIAS M , tributos_icm t1 where ( M.COD_RED>0) and (m.cod_tri_nfce = t1.cod_trib )"),
    };
    // Blank lines up to index 53 give the filters and the order at 48 a place of their own; blanks
    // left over do not change the SQL.
    while (l.size() < 54)
        l << QString();
    ConsultaRelatorio c(l);
    mercadorias::escreveFiltros(c, f, kInventario);
    if (f.barrasDiferente)
        c.linha(11, t("AND NOT (M.COD_BAR STARTING WITH :diferente)"), {{t("diferente"), *f.barrasDiferente}});
    // A stock of 5 with a minimum of 5 is not listed here; the product report's clause uses <= and
    // would list it.
    if (f.minimo)
        c.linha(33, t("AND (M.qtd_Est < M.Qtd_Min)"));
    // Orders the book has no clause for, such as Ncm or UltimaCompra, fall back to the product
    // code.
    switch (f.ordem) {
    case mercadorias::Ordem::CodigoBarras: c.linha(48, t("Order by M.COD_BAR")); break;
    case mercadorias::Ordem::Nome: c.linha(48, t("Order by M.NOM_MER")); break;
    case mercadorias::Ordem::Referencia: c.linha(48, t("Order by M.REF_MER")); break;
    default: c.linha(48, t("Order by M.COD_RED")); break;
    }
    return c;
}

QList<ProdutoInventario> produtosInventario(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    const ConsultaRelatorio c = consultaInventario(f);
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    q.Open();
    auto campo = [&](const char* nome) { return q.fieldIndex(QLatin1String(nome)); };
    // Column positions are looked up once, before the loop, so each row is read by index without a
    // search by name.
    const int iCod = campo("COD_RED"), iNome = campo("NOM_MER"), iRef = campo("REF_MER"), iBar = campo("COD_BAR"), iDep = campo("DEP_MER"),
              iVen = campo("VLR_VEN"), iVen2 = campo("VLR_VEN_2"), iVen3 = campo("VLR_VEN_3"), iEst = campo("QTD_EST"),
              iEst2 = campo("QTD_EST_2"), iUni = campo("UNI_MER"), iCus = campo("VLR_CUS"), iCom = campo("VLR_COM"),
              iOpe = campo("CUSTO_OPE"), iNfce = campo("COD_TRI_NFCE"), iBase = campo("BASE_ICM_ST_RET"), iCst = campo("CST"),
              iSt = campo("ICMS_ST"), iCustoEstoque = campo("CUSTO_ESTOQUE");
    QList<ProdutoInventario> r;
    for (; !q.Eof(); q.Next()) {
        // A fresh product per row: Mercadoria fields not assigned below, such as fornecedor or
        // minimo, keep their initial values even though the query selects some of those columns.
        ProdutoInventario p;
        p.m.codigo = q.Fields(iCod).AsInteger();
        p.m.nome = q.Fields(iNome).AsString();
        p.m.referencia = q.Fields(iRef).AsString();
        p.m.barras = q.Fields(iBar).AsString();
        p.m.departamento = q.Fields(iDep).AsInteger();
        p.m.venda = q.Fields(iVen).AsDecimal();
        p.m.venda2 = q.Fields(iVen2).AsDecimal();
        p.m.venda3 = q.Fields(iVen3).AsDecimal();
        p.m.estoque = q.Fields(iEst).AsDecimal();
        p.m.estoque2 = q.Fields(iEst2).AsDecimal();
        p.m.unidade = q.Fields(iUni).AsString();
        p.m.custo = q.Fields(iCus).AsDecimal();
        p.custoEstoque = q.Fields(iCustoEstoque).AsDecimal();
        p.m.compra = q.Fields(iCom).AsDecimal();
        p.m.custoOperacional = q.Fields(iOpe).AsDecimal();
        p.m.triNfce = q.Fields(iNfce).AsInteger();
        p.baseStRet = q.Fields(iBase).AsDecimal();
        p.cst = q.Fields(iCst).AsString();
        p.icmsSt = q.Fields(iSt).AsDecimal();
        r << std::move(p);
    }
    return r;
}

QList<Tributacao> tributacoesNfce(vk::db::Database& db, vk::db::Transaction* tr)
{
    QList<Tributacao> r;
    vk::db::Query q(db, t("Select COD_TRIB, DESC_TRIB from tributos_icm where tipo_imp = 'NFCE' order by desc_trib"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r << Tributacao{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    return r;
}

// The first character is skipped, so "060" gives "60" and "0500" gives "500", and both pass. A
// bare "60" or "500" fails, and so does an empty text, because mid past the end returns nothing.
bool cstEncerramentoSt(const QString& cst)
{
    return cst.mid(1, 2) == QLatin1String("60") || cst.mid(1, 3) == QLatin1String("500");
}

} // namespace vk::relatorios::inventario
