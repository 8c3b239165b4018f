/*
 * Reads products, lots, grid items and their lookup tables for the stock reports. Three query
 * builders share one filter writer, escreveFiltros, and differ in the table of line numbers they
 * hand it; mercadorias, lotes and itensGrade run the resulting text and copy the rows into
 * records. Conditions that are not put into the SQL are tested on each record: preparaTeste must
 * run first to load what passaRegistro consults. The remaining functions load names, company
 * stocks, purchases, serials, tax rules and label lines, using the database and transaction given
 * by the caller.
 */
#include "LeiturasMercadorias.h"

#include "LeiturasEstoque.h"

#include <reports/common/rules/ConsultaRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QMap>

namespace vk::relatorios::mercadorias {

namespace {

using V = QVariantMap;

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

namespace {

// Each number is the line of the query text that receives one filter, by position in LinhasFiltro,
// and -1 means the query does not offer that filter. The two texts at the end are the supplier
// columns for the single supplier and for the supplier list. Moving a number to another position
// sends a clause to the wrong line or drops it.
const LinhasFiltro kProdutos{9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 31, 32, 33, 34, 35, 36, 37, 38,
                             40, 41, 42, 43, 44, 45, 46, 47, 48, "M.COD_FOR", "m.cod_for"};
// The lot and grid queries: two filters share line 27 and two line 28.
const LinhasFiltro kLotes{11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1,
                          -1, 36, 37, 38, -1, 27, -1, 28, 39, "F.CODIGO", "f.codigo"};
// Same lines as the lots, but the supplier is taken from the product, since the grid query does
// not join FORNECEDORES.
const LinhasFiltro kGrade{11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1,
                          -1, 36, 37, 38, -1, 27, -1, 28, 39, "M.cod_for", "m.cod_for"};

} // namespace

// Turns every filter that is set into a clause with bound values, on the line the table n gives
// for it. Each clause begins with AND, so the query must already have an open where condition
// before the first filter line. Filters that are not set add nothing.
void escreveFiltros(ConsultaRelatorio& c, const FiltroMercadorias& f, const LinhasFiltro& n)
{
    // Clauses are gathered per line before anything is written, because two filters may share a
    // line; this way c.linha is called once for each line, with the joined text and the parameters
    // of both.
    QMap<int, std::pair<QString, V>> linhas;
    // A negative line drops the clause together with its values, so no parameter is bound without
    // its text. Clauses on a shared line are joined with no separator, so one that may come second
    // should start with a space.
    auto poe = [&](int linha, const QString& clausula, const V& v = {}) {
        if (linha < 0)
            return;
        auto& l = linhas[linha];
        l.first += clausula;
        // Parameters of a shared line are merged by name, and an equal name would replace the
        // earlier value, so each filter needs names of its own.
        l.second.insert(v);
    };
    // Both ends of the period are included. For column M.Data_CAD and name "cad" it writes AND
    // (M.Data_CAD>=:cad1) AND (M.Data_CAD<=:cad2). Rows with no date fail the comparison and drop
    // out.
    auto periodo = [&](int linha, const char* coluna, const char* nome, const std::optional<std::pair<QDate, QDate>>& p) {
        if (!p)
            return;
        const QString a = QLatin1String(nome) + QLatin1Char('1');
        const QString b = QLatin1String(nome) + QLatin1Char('2');
        poe(linha, QStringLiteral(" AND (%1>=:%2) AND (%1<=:%3)").arg(QLatin1String(coluna), a, b), {{a, p->first}, {b, p->second}});
    };
    if (f.codigos)
        poe(n.codigos, t("AND (M.cod_red>=:cod1)AND (M.cod_red<=:cod2)"), {{t("cod1"), f.codigos->first}, {t("cod2"), f.codigos->second}});
    // STARTING WITH matches the beginning of the text, respects case, and takes "%" and "_" as
    // plain characters, so the typed value needs no escaping.
    if (f.barrasInicio)
        poe(n.barras, t("AND (M.COD_BAR STARTING WITH :barras)"), {{t("barras"), *f.barrasInicio}});
    if (f.barrasDiferente)
        poe(n.diferente, t("AND (M.COD_BAR <> :diferente)"), {{t("diferente"), *f.barrasDiferente}});
    if (f.nome)
        poe(n.nome, t("AND (M.NOM_MER STARTING WITH :nome)"), {{t("nome"), *f.nome}});
    if (f.departamentos) {
        // condicaoCodigos puts the values into v while it builds the text. poe takes v by
        // reference, so it sees them filled whichever argument is evaluated first; taking it by
        // value could copy v while still empty.
        V v;
        poe(n.departamentos, t("AND ") + condicaoCodigos(t("m.dep_mer"), *f.departamentos, t("dep"), v), v);
    }
    // The column comes from the line table because the lot query filters on F.CODIGO, the supplier
    // of the lot, and the other queries on the supplier in the product record.
    if (f.fornecedor)
        poe(n.fornecedor, t("AND (%1 =:fornecedor )").arg(QLatin1String(n.colunaFornecedor)), {{t("fornecedor"), *f.fornecedor}});
    if (f.referencia)
        poe(n.referencia, t("AND (M.Ref_Mer STARTING WITH :referencia)"), {{t("referencia"), *f.referencia}});
    if (f.localizacao)
        poe(n.localizacao, t("And (M.Loc_Mer STARTING WITH :localizacao)"), {{t("localizacao"), *f.localizacao}});
    // Three states: not set leaves the products unfiltered, true keeps those marked 'T' and false
    // those marked 'F'. The ativos and grade filters work the same way.
    if (f.produtoEstoque)
        poe(n.produtoEstoque, *f.produtoEstoque ? t("AND (M.Pro_Est ='T')") : t("AND (M.Pro_Est ='F')"));
    // The flags from here on are independent and add up with AND. Setting two that exclude each
    // other, such as ncmZero and ncmMaior, gives an empty result and not the union.
    if (f.ncmZero)
        poe(n.ncmZero, t("and (M.COD_NCM=0)"));
    if (f.ncmMaior)
        poe(n.ncmMaior, t("and (M.COD_NCM>0)"));
    if (f.estoqueNegativo)
        poe(n.estoqueNegativo, t("and (M.Qtd_Est<0)"));
    if (f.estoque2Positivo)
        poe(n.estoque2Positivo, t("and (M.Qtd_Est_2>0)"));
    if (f.estoque2Zero)
        poe(n.estoque2Zero, t("and (M.Qtd_Est_2=0)"));
    if (f.estoque2Negativo)
        poe(n.estoque2Negativo, t("and (M.Qtd_Est_2<0)"));
    if (f.vendaPositiva)
        poe(n.vendaPositiva, t("and (M.Vlr_Ven>0)"));
    if (f.vendaZero)
        poe(n.vendaZero, t("and (M.Vlr_Ven=0)"));
    if (f.estoquePositivo)
        poe(n.estoquePositivo, t("and (M.Qtd_Est>0)"));
    if (f.estoqueZero)
        poe(n.estoqueZero, t("and (M.Qtd_Est=0)"));
    if (f.pisCofins)
        poe(n.pisCofins, t("AND (M.COD_TRI_PC=:pis )"), {{t("pis"), *f.pisCofins}});
    periodo(n.dataCadastro, "M.Data_CAD", "cad", f.dataCadastro);
    // The limit counts: a stock of 5 with a minimum of 5 is listed. The maximum filter below
    // includes its limit too.
    if (f.minimo)
        poe(n.minimo, t("AND (M.qtd_Est <= M.Qtd_Min)"));
    if (f.icmsEcf)
        poe(n.icmsEcf, t("and (M.Icm_Prog=:icmprog)"), {{t("icmprog"), *f.icmsEcf}});
    if (f.ativos)
        poe(n.ativos, *f.ativos ? t("AND (M.Pro_ATIVO ='T')") : t("AND (M.Pro_ATIVO ='F')"));
    if (f.icmsNfce)
        poe(n.icmsNfce, t("AND m.COD_TRI_NFCE=:nfce"), {{t("nfce"), *f.icmsNfce}});
    if (f.grade)
        poe(n.grade, *f.grade ? t("AND (M.TEM_GRADE ='T')") : t("AND (M.TEM_GRADE ='F')"));
    if (f.maximo)
        poe(n.maximo, t("AND (M.qtd_Est >= M.Qtd_Est_max)"));
    periodo(n.validade, "M.data_validade", "val", f.validade);
    if (f.pisCofinsFonte)
        poe(n.pisCofinsFonte, t(" and M.pis_cofins_fonte='T'"));
    if (f.balanca)
        poe(n.balanca, t(" and M.pro_balanca='T'"));
    // This list uses the parameter prefix "for" and the department list "dep", which keeps their
    // generated names apart when both filters are set.
    if (f.fornecedores) {
        V v;
        poe(n.fornecedores, t("AND ") + condicaoCodigos(QLatin1String(n.colunaFornecedores), *f.fornecedores, t("for"), v), v);
    }
    periodo(n.ultimaVenda, "M.data_ultVen", "ultven", f.ultimaVenda);
    if (f.venda2Positiva)
        poe(n.venda2Positiva, t(" and (M.Vlr_Ven_2>0)"));
    if (f.icmsNfe)
        poe(n.icmsNfe, t("AND m.COD_TRI_ICM=:nfe"), {{t("nfe"), *f.icmsNfe}});
    if (f.custoZero)
        poe(n.custoZero, t(" and (M.VLR_CUS=0)"));
    // CONTAINING compares without case and takes "%" and "_" as letters.
    if (f.nomeQualquer)
        poe(n.nomeQualquer, t(" and ( m.nom_mer CONTAINING :nome3)"), {{t("nome3"), *f.nomeQualquer}});
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
        c.linha(it.key(), it->first, it->second);
}

namespace {

// Adds blank lines up to tamanho and never cuts: a list that is already longer comes back whole.
QStringList completa(QStringList l, int tamanho)
{
    while (l.size() < tamanho)
        l << QString();
    return l;
}

} // namespace

// Product query of 61 lines. The select fills indexes 0 to 8, the filters go from 9 to 48 and the
// order takes index 60, the last one. The condition COD_RED>0 opens the where that the filters
// continue with their AND.
ConsultaRelatorio consultaMercadorias(const FiltroMercadorias& f)
{
    ConsultaRelatorio c(completa(
        {
            t("select m.lucro,m.lucro2,m.lucro3, m.Vlr_ven_4,m.cod_nat_rec,"),
            t("M.COD_RED,M.NOM_MER,M.REF_MER,M.COD_BAR,M.DEP_MER,"),
            t("M.VLR_VEN,M.VLR_VEN_2,M.VLR_VEN_3,M.QTD_EST, M.Sub_Classe,"),
            t("M.QTD_EST_2,M.QTD_MIN,M.COD_FOR,M.UNI_MER,M.PRO_ATIVO,"),
            t("M.VLR_CUS,M.VLR_COM,M.VALORLETRAS,M.LOC_MER,M.DATA_VALIDADE,"),
            t("M.ICM_PROG,M.DATA_ULTCOM,DATA_ULTVEN,M.GARANTIA,"),
            t("M.COD_ANT,M.APE_CUP,M.CLAS_FISC,M.SIT_TRIB,M.DIF_ICM, m.cod_tri_nfce,"),
            t("M.ALIQ_ICMS,M.COD_TRI_PC, M.COD_NCM, M.DATA_CAD, M.ICM_PROG ,M.CUSTO_OPE, M.COD_TRI_ICM,M.QTD_EST_MAX"),
            t("from MERCADORIAS M where( M.COD_RED>0)"),
        },
        61));
    escreveFiltros(c, f, kProdutos);
    // There is no default: a value added to Ordem without a case here would leave the query
    // without an order.
    switch (f.ordem) {
    case Ordem::UltimaCompra: c.linha(60, t("Order by M.DATA_ULTCOM")); break;
    case Ordem::NaturezaReceita: c.linha(60, t("Order by M.COD_NAT_REC")); break;
    case Ordem::Ncm: c.linha(60, t("Order by M.COD_NCM")); break;
    case Ordem::CodigoBarras: c.linha(60, t("Order by M.COD_BAR")); break;
    case Ordem::CodigoReduzido: c.linha(60, t("Order by M.COD_RED")); break;
    case Ordem::Nome: c.linha(60, t("Order by M.NOM_MER")); break;
    case Ordem::Referencia: c.linha(60, t("Order by M.REF_MER")); break;
    }
    return c;
}

// One row per purchase lot (TIPO_OPE 'C') that still has quantity available, so a product with
// three such lots comes three times and one with none does not appear. The select ends at index 8
// and the filters start at 11. The where line ends in "and", so the line after it must stay a
// condition.
ConsultaRelatorio consultaLotes(const FiltroMercadorias& f)
{
    ConsultaRelatorio c(completa({t("select "), t("M.COD_RED,M.NOM_MER,M.REF_MER,M.APE_CUP,"), t("M.VLR_VEN,M.QTD_EST,M.APLICACAO, M.VLR_CUS,"),
                                  t("F.CODIGO, F.NOME, L.COD_FOR, L.DATA_COMPRA, L.DATA_FAB, "),
                                  t("L.DATA_VAL, L.NRO_LOTE, L.NRO_NOTA, L.QTD_DISP, L.QTD_LOTE, "),
                                  t("L.QTD_LOTE,L.COD_MER,m.cod_ncm,m.cod_nat_rec, M.VLR_VEN_4"),
                                  t("from  MERCADORIAS M, FORNECEDORES F, LOTES_COMPRA L"),
                                  t("where ( M.COD_RED=L.COD_MER) AND (F.CODIGO = L.COD_FOR) and"), t("(L.TIPO_OPE='C') AND (L.QTD_DISP>0)")},
                                 67));
    escreveFiltros(c, f, kLotes);
    // Ordering by barcode, code, name or reference adds the expiry date, so the lots of one
    // product come with the earliest expiry first; the other three orders leave the lots in no set
    // sequence.
    switch (f.ordem) {
    case Ordem::UltimaCompra: c.linha(50, t("Order by M.DATA_ULTCOM")); break;
    case Ordem::NaturezaReceita: c.linha(50, t("Order by M.COD_NAT_REC")); break;
    case Ordem::Ncm: c.linha(50, t("Order by M.COD_NCM")); break;
    case Ordem::CodigoBarras: c.linha(50, t("Order by M.COD_BAR,L.DATA_VAL")); break;
    case Ordem::CodigoReduzido: c.linha(50, t("Order by M.COD_RED,L.DATA_VAL")); break;
    case Ordem::Nome: c.linha(50, t("Order by M.NOM_MER,L.DATA_VAL")); break;
    case Ordem::Referencia: c.linha(50, t("Order by M.REF_MER,L.DATA_VAL")); break;
    }
    return c;
}

// One row per grid item joined to its product; products without grid items do not appear. Both
// tables have COD_BAR and REF_MER, so the grid's columns get aliases, and itensGrade relies on
// COD_BAR_GRADE to tell the two barcodes apart.
ConsultaRelatorio consultaGrade(const FiltroMercadorias& f)
{
    ConsultaRelatorio c(completa({t("select m.cod_ncm,m.cod_nat_rec,"), t("M.COD_RED,M.NOM_MER,M.REF_MER,M.APE_CUP,M.COD_BAR,"),
                                  t("M.VLR_VEN,M.QTD_EST,M.APLICACAO, M.VLR_CUS,"),
                                  t("G.COD_BAR AS COD_BAR_GRADE, G.COD_MER, G.NOME_GRA, G.QTD_GRA, G.REF_MER AS REF_MER_GRADE"),
                                  t("from  MERCADORIAS M, GRADES_PRODUTOS_P  G"), t("where ( M.COD_RED=G.COD_MER) ")},
                                 57));
    escreveFiltros(c, f, kGrade);
    switch (f.ordem) {
    case Ordem::UltimaCompra: c.linha(50, t("Order by M.DATA_ULTCOM,G.COD_BAR")); break;
    // Revenue nature and NCM have no order of their own here and share the one by reference.
    case Ordem::NaturezaReceita:
    case Ordem::Ncm:
    case Ordem::Referencia: c.linha(50, t("Order by M.REF_MER,G.REF_MER")); break;
    case Ordem::CodigoBarras: c.linha(50, t("Order by M.COD_BAR,G.COD_BAR")); break;
    case Ordem::CodigoReduzido: c.linha(50, t("Order by M.COD_RED,G.COD_MER")); break;
    case Ordem::Nome: c.linha(50, t("Order by M.NOM_MER,G.NOME_GRA")); break;
    }
    return c;
}

QList<Lote> lotes(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    const ConsultaRelatorio c = consultaLotes(f);
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    QList<Lote> r;
    for (q.Open(); !q.Eof(); q.Next()) {
        Lote l;
        l.codigo = q.FieldByName(t("COD_RED")).AsInteger();
        l.nome = q.FieldByName(t("NOM_MER")).AsString();
        l.registro = q.FieldByName(t("REF_MER")).AsString();
        l.generico = q.FieldByName(t("APE_CUP")).AsString();
        l.apresentacao = q.FieldByName(t("APLICACAO")).AsString();
        l.venda = q.FieldByName(t("VLR_VEN")).AsDecimal();
        l.venda4 = q.FieldByName(t("VLR_VEN_4")).AsDecimal();
        l.custo = q.FieldByName(t("VLR_CUS")).AsDecimal();
        // QTD_EST is the stock of the whole product, repeated on each of its lots, so adding it
        // over the rows counts it several times. The quantities of the lot itself are recebida and
        // disponivel.
        l.estoque = q.FieldByName(t("QTD_EST")).AsDecimal();
        l.fornecedor = q.FieldByName(t("CODIGO")).AsInteger();
        l.nomeFornecedor = q.FieldByName(t("NOME")).AsString();
        l.nota = q.FieldByName(t("NRO_NOTA")).AsInteger();
        l.compra = q.FieldByName(t("DATA_COMPRA")).AsDate();
        l.fabricacao = q.FieldByName(t("DATA_FAB")).AsDate();
        l.validade = q.FieldByName(t("DATA_VAL")).AsDate();
        l.lote = q.FieldByName(t("NRO_LOTE")).AsString();
        l.recebida = q.FieldByName(t("QTD_LOTE")).AsDecimal();
        l.disponivel = q.FieldByName(t("QTD_DISP")).AsDecimal();
        r << std::move(l);
    }
    return r;
}

QList<ItemGrade> itensGrade(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    const ConsultaRelatorio c = consultaGrade(f);
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    QList<ItemGrade> r;
    // ItemGrade is filled by position, so the reads must keep the order of its fields. As with the
    // lots, QTD_EST belongs to the product and repeats on each item, while QTD_GRA is the item's
    // own quantity.
    for (q.Open(); !q.Eof(); q.Next())
        r << ItemGrade{q.FieldByName(t("COD_RED")).AsInteger(),        q.FieldByName(t("COD_MER")).AsInteger(),
                       q.FieldByName(t("COD_BAR")).AsString(),         q.FieldByName(t("NOM_MER")).AsString(),
                       q.FieldByName(t("REF_MER")).AsString(),         q.FieldByName(t("QTD_EST")).AsDecimal(),
                       q.FieldByName(t("VLR_VEN")).AsDecimal(),        q.FieldByName(t("COD_BAR_GRADE")).AsString(),
                       q.FieldByName(t("NOME_GRA")).AsString(),        q.FieldByName(t("QTD_GRA")).AsDecimal()};
    return r;
}

// Judges by length alone, after SoNumeros: 1 to 6 characters left count as a generated code. A
// 13-digit barcode fails, and so does one that leaves nothing.
bool codigoGerado(const QString& barras)
{
    const qsizetype n = SoNumeros(barras).size();
    return n >= 1 && n <= 6;
}

// Prepares once what passaRegistro needs for each record, and only for the filters that are set.
// The department names are matched by their beginning, and a prefix that matches none leaves the
// list empty, which later rejects every product.
TesteRegistro preparaTeste(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f, std::function<bool(int)> noSetor)
{
    TesteRegistro r;
    if (f.departamentoComposto) {
        vk::db::Query q(db, t("select cod_dep\nfrom departamentos\nwhere cod_dep>0\n and Nom_dep STARTING WITH :nomedep"),
                        {{t("nomedep"), *f.departamentoComposto}}, tr);
        for (q.Open(); !q.Eof(); q.Next())
            r.departamentosCompostos << q.Fields(0).AsInteger();
    }
    if (f.setor) {
        // One question per department, whatever the number of products.
        auto cache = std::make_shared<QHash<int, bool>>();
        r.noSetor = [cache, noSetor = std::move(noSetor)](int dep) {
            auto it = cache->constFind(dep);
            if (it != cache->cend())
                return *it;
            // With no callback given, each department counts as outside the sector. That answer is
            // stored like the others, so it holds for the life of this test.
            const bool b = noSetor && noSetor(dep);
            cache->insert(dep, b);
            return b;
        };
    }
    return r;
}

// A record passes only if it meets every condition that is set. The parameter t hides the text
// helper of the same name, so string literals cannot go through t(...) in this function.
bool passaRegistro(const Mercadoria& m, const FiltroMercadorias& f, const TesteRegistro& t, bool setorPorProduto)
{
    if (f.codigosGerados && !codigoGerado(m.barras))
        return false;
    if (f.faixaBarras && !estoque::passaFaixaBarras(m.barras, f.faixaBarras->first, f.faixaBarras->second))
        return false;
    if (f.departamentoComposto && !t.departamentosCompostos.contains(m.departamento))
        return false;
    // With setorPorProduto false the sector is not tested here, so a caller passing false gets
    // products of all sectors. With it true, a missing test rejects the product, as happens when
    // preparaTeste was run with a filter that had no sector.
    if (f.setor && setorPorProduto && !(t.noSetor && t.noSetor(m.departamento)))
        return false;
    return true;
}

// Applies only the filters that go into the SQL. Generated codes, the barcode range, the compound
// department and the sector are left to passaRegistro, which this function does not call.
QList<Mercadoria> mercadorias(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    const ConsultaRelatorio c = consultaMercadorias(f);
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    q.Open();
    auto campo = [&](const char* nome) { return q.fieldIndex(QLatin1String(nome)); };
    // Positions are resolved once, before the loop. A column read here has to stay in the select
    // of consultaMercadorias, and because the lookup is by name, the select may be reordered
    // freely.
    const int iCod = campo("COD_RED"), iNome = campo("NOM_MER"), iRef = campo("REF_MER"), iBar = campo("COD_BAR"), iDep = campo("DEP_MER"),
              iVen = campo("VLR_VEN"), iVen2 = campo("VLR_VEN_2"), iVen3 = campo("VLR_VEN_3"), iVen4 = campo("VLR_VEN_4"),
              iEst = campo("QTD_EST"), iEst2 = campo("QTD_EST_2"), iMin = campo("QTD_MIN"), iMax = campo("QTD_EST_MAX"),
              iFor = campo("COD_FOR"), iUni = campo("UNI_MER"), iCus = campo("VLR_CUS"), iCom = campo("VLR_COM"),
              iLet = campo("VALORLETRAS"), iLoc = campo("LOC_MER"), iVal = campo("DATA_VALIDADE"), iIcm = campo("ICM_PROG"),
              iUltC = campo("DATA_ULTCOM"), iUltV = campo("DATA_ULTVEN"), iGar = campo("GARANTIA"), iAnt = campo("COD_ANT"),
              iApe = campo("APE_CUP"), iCla = campo("CLAS_FISC"), iSit = campo("SIT_TRIB"), iNfce = campo("COD_TRI_NFCE"),
              iAli = campo("ALIQ_ICMS"), iPc = campo("COD_TRI_PC"), iNcm = campo("COD_NCM"), iCad = campo("DATA_CAD"),
              iOpe = campo("CUSTO_OPE"), iTriIcm = campo("COD_TRI_ICM"), iLuc = campo("LUCRO"), iLuc2 = campo("LUCRO2"),
              iLuc3 = campo("LUCRO3"), iNat = campo("COD_NAT_REC"), iSub = campo("SUB_CLASSE");
    QList<Mercadoria> r;
    for (; !q.Eof(); q.Next()) {
        Mercadoria m;
        m.codigo = q.Fields(iCod).AsInteger();
        m.nome = q.Fields(iNome).AsString();
        m.referencia = q.Fields(iRef).AsString();
        m.barras = q.Fields(iBar).AsString();
        m.departamento = q.Fields(iDep).AsInteger();
        m.venda = q.Fields(iVen).AsDecimal();
        m.venda2 = q.Fields(iVen2).AsDecimal();
        m.venda3 = q.Fields(iVen3).AsDecimal();
        m.venda4 = q.Fields(iVen4).AsDecimal();
        m.estoque = q.Fields(iEst).AsDecimal();
        m.estoque2 = q.Fields(iEst2).AsDecimal();
        m.minimo = q.Fields(iMin).AsDecimal();
        m.maximo = q.Fields(iMax).AsDecimal();
        m.fornecedor = q.Fields(iFor).AsInteger();
        m.unidade = q.Fields(iUni).AsString();
        m.custo = q.Fields(iCus).AsDecimal();
        m.compra = q.Fields(iCom).AsDecimal();
        m.valorLetras = q.Fields(iLet).AsString();
        m.localizacao = q.Fields(iLoc).AsString();
        m.validade = q.Fields(iVal).AsDate();
        m.icmProg = q.Fields(iIcm).AsString();
        m.ultimaCompra = q.Fields(iUltC).AsDate();
        m.ultimaVenda = q.Fields(iUltV).AsDate();
        m.garantia = q.Fields(iGar).AsInteger();
        m.codAnterior = q.Fields(iAnt).AsString();
        m.apelido = q.Fields(iApe).AsString();
        m.classeFiscal = q.Fields(iCla).AsString();
        m.sitTrib = q.Fields(iSit).AsString();
        m.triNfce = q.Fields(iNfce).AsInteger();
        m.aliquotaIcms = q.Fields(iAli).AsDecimal();
        m.triPc = q.Fields(iPc).AsInteger();
        m.ncm = q.Fields(iNcm).AsInteger();
        m.cadastro = q.Fields(iCad).AsDate();
        m.custoOperacional = q.Fields(iOpe).AsDecimal();
        m.triIcm = q.Fields(iTriIcm).AsInteger();
        m.lucro = q.Fields(iLuc).AsDecimal();
        m.lucro2 = q.Fields(iLuc2).AsDecimal();
        m.lucro3 = q.Fields(iLuc3).AsDecimal();
        m.naturezaReceita = q.Fields(iNat).AsInteger();
        m.subClasse = q.Fields(iSub).AsString();
        r << std::move(m);
    }
    return r;
}

QList<Departamento> departamentos(vk::db::Database& db, vk::db::Transaction* tr, const FiltroMercadorias& f)
{
    // The condition (1=1) lets each optional filter start with "and", whether or not another one
    // comes before it.
    QString sql = t("select COD_DEP, NOM_DEP from DEPARTAMENTOS where (1=1)");
    V v;
    if (f.departamentos)
        sql += t(" and ") + condicaoCodigos(t("cod_dep"), *f.departamentos, t("dep"), v);
    if (f.setor) {
        sql += t(" and NOM_SETOR = :setor");
        v[t("setor")] = *f.setor;
    }
    // Only the order by code is kept; every other choice lists the departments by name.
    sql += f.ordem == Ordem::CodigoReduzido ? t(" order by COD_DEP") : t(" order by NOM_DEP");
    vk::db::Query q(db, sql, v, tr);
    QList<Departamento> r;
    for (q.Open(); !q.Eof(); q.Next())
        r << Departamento{q.Fields(0).AsInteger(), q.Fields(1).AsString()};
    return r;
}

// Groups the stocks by product code. Rows come sorted by company, so each product's list is in
// ascending company order. Without empresa all companies are read; a product with no row gets no
// entry, which is different from an entry with zero stock.
EstoquesEmpresa estoquesEmpresa(vk::db::Database& db, vk::db::Transaction* tr, std::optional<int> empresa)
{
    V v;
    QString sql = t("select COD_MER, COD_EMP, QTD_EST from ESTOQUE_EMPRESA");
    if (empresa) {
        sql += t(" where COD_EMP = :emp");
        v[t("emp")] = *empresa;
    }
    sql += t(" order by COD_MER, COD_EMP");
    vk::db::Query q(db, sql, v, tr);
    EstoquesEmpresa r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()].append({q.Fields(1).AsInteger(), q.Fields(2).AsDecimal()});
    return r;
}

// Sets the text once and keeps the query, so de only changes the product code between runs. "first
// 3" acts after the descending order and so keeps the three latest entries. A purchase item is
// tied to its purchase by integrador, supplier and note number together.
UltimasCompras::UltimasCompras(vk::db::Database& db, vk::db::Transaction* tr) : m_q(std::make_unique<vk::db::Query>(db, tr))
{
    m_q->setSql(t("Select first 3 i.qtd_total, c.data_ent, i.cod_mer"));
    m_q->addLine(t("from itenscompra i , compras c"));
    m_q->addLine(t("where i.integrador = c.integrador and"));
    m_q->addLine(t("          i.cod_for= c.cod_for and"));
    m_q->addLine(t("         i.nro_not = c.nro_not and"));
    m_q->addLine(t("          i.cod_mer=:cod_red"));
    m_q->addLine(t("order by c.data_ent desc "));
}

// Defined here, where Query is a complete type, as unique_ptr needs in order to delete it.
UltimasCompras::~UltimasCompras() = default;

// Returns up to three purchases, newest first, or an empty list. The limit counts item rows, so a
// product entered twice on one note uses two of the three places.
QList<Compra> UltimasCompras::de(int produto)
{
    // Closes a run that an earlier call may have left open, for instance after an exception,
    // before the parameter changes.
    m_q->Close();
    m_q->setParam(t("cod_red"), produto);
    QList<Compra> r;
    for (m_q->Open(); !m_q->Eof(); m_q->Next())
        r << Compra{m_q->Fields(0).AsDecimal(), m_q->Fields(1).AsDate()};
    m_q->Close();
    return r;
}

// Makes the label lines of the given products, in their order. Grid items and lots are read whole,
// one query each, and grouped by product code, which avoids a query per product. A product with
// grid items gives one line per item; any other gives a line with its full stock and then one per
// available lot. A stock of 10 with lots of 6 and 4 therefore gives three lines: 10, 6 and 4.
std::vector<vk::etiquetas::LinhaFila> linhasEtiquetas(vk::db::Database& db, vk::db::Transaction* tr, const QList<Mercadoria>& produtos, bool grade, bool lotes)
{
    struct Item {
        int produto;
        QString barras, nome;
        vk::Decimal quantidade, venda;
    };
    struct LoteDisponivel {
        QString numero;
        QDate validade;
        vk::Decimal disponivel;
    };
    QHash<int, QList<Item>> itens;
    QHash<int, QList<LoteDisponivel>> comLote;
    if (grade) {
        vk::db::Query q(db, t("select COD_MER, COD_BAR, NOME_GRA, QTD_GRA, VLR_GRADE from GRADES_PRODUTOS_P where COD_MER > 0"), {}, tr);
        for (q.Open(); !q.Eof(); q.Next())
            itens[q.Fields(0).AsInteger()] << Item{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                                                   q.Fields(3).AsDecimal(), q.Fields(4).AsDecimal()};
    }
    if (lotes) {
        vk::db::Query q(db, t("select COD_MER, NRO_LOTE, DATA_VAL, QTD_DISP from LOTES_COMPRA where COD_MER > 0 and QTD_DISP > 0"), {}, tr);
        for (q.Open(); !q.Eof(); q.Next())
            comLote[q.Fields(0).AsInteger()] << LoteDisponivel{q.Fields(1).AsString(), q.Fields(2).AsDate(), q.Fields(3).AsDecimal()};
    }
    std::vector<vk::etiquetas::LinhaFila> r;
    for (const Mercadoria& p : produtos) {
        const QString nome = p.nome.left(70);
        if (const auto it = itens.constFind(p.codigo); it != itens.cend()) {
            // An item without a barcode takes the product's, and an item price of zero or less
            // gives way to the product's sale price. Names are cut at 70 characters: a
            // 66-character product name leaves room for " - " and one letter of the item name.
            for (const Item& i : *it)
                r.push_back({i.produto, i.barras.isEmpty() ? p.barras : i.barras, (nome + t(" - ") + i.nome).left(70), i.quantidade,
                             i.venda > vk::Decimal(0) ? i.venda : p.venda, vk::Decimal(0), QString(), QDate()});
            // Grid items stand in for the product: its own line and its lots are skipped, even
            // when lots were asked for.
            continue;
        }
        r.push_back({p.codigo, p.barras, nome, p.estoque, p.venda, vk::Decimal(0), QString(), QDate()});
        // value returns an empty list for a product without lots, so the loop simply does not run,
        // and unlike operator[] it adds no entry to the hash.
        for (const LoteDisponivel& l : comLote.value(p.codigo))
            r.push_back({p.codigo, p.barras, (nome + t(" (") + l.numero + t("-") + l.validade.toString(t("dd/MM/yyyy")) + t(")")).left(70),
                         l.disponivel, p.venda, vk::Decimal(0), l.numero, l.validade});
    }
    return r;
}

// Loads three code-to-name tables whole, so that names can be found without a query per product.
// Rate codes stay text, while department and supplier codes are numbers. If a code came twice, the
// later row would replace the earlier one.
NomesCodigos nomesCodigos(vk::db::Database& db, vk::db::Transaction* tr)
{
    NomesCodigos r;
    vk::db::Query d(db, t("select COD_DEP, NOM_DEP from DEPARTAMENTOS"), {}, tr);
    for (d.Open(); !d.Eof(); d.Next())
        r.departamentos.insert(d.Fields(0).AsInteger(), d.Fields(1).AsString());
    vk::db::Query f(db, t("select CODIGO, NOME from FORNECEDORES"), {}, tr);
    for (f.Open(); !f.Eof(); f.Next())
        r.fornecedores.insert(f.Fields(0).AsInteger(), f.Fields(1).AsString());
    vk::db::Query a(db, t("select COD_PROG, NOM_ALI from ALIQUOTAS"), {}, tr);
    for (a.Open(); !a.Eof(); a.Next())
        r.aliquotas.insert(a.Fields(0).AsString(), a.Fields(1).AsString());
    return r;
}

// Groups the serial numbers by product. The query sets no order, so the sequence inside a list is
// not guaranteed, and products without serials have no entry.
QHash<int, QList<Serial>> seriais(vk::db::Database& db, vk::db::Transaction* tr)
{
    vk::db::Query q(db, t("select COD_MER, SERIALNUMBER, DATA_COMPRA from SERIALNUMBER where COD_MER > 0"), {}, tr);
    QHash<int, QList<Serial>> r;
    for (q.Open(); !q.Eof(); q.Next())
        r[q.Fields(0).AsInteger()] << Serial{q.Fields(1).AsString(), q.Fields(2).AsDate()};
    return r;
}

// Loads the ICMS and the PIS/COFINS rules, each keyed by its tax code. Codes of zero or less are
// left out, so a product whose code is 0 finds no rule and the caller must allow for that.
RegrasSped regrasSped(vk::db::Database& db, vk::db::Transaction* tr)
{
    RegrasSped r;
    vk::db::Query i(db,
                    t("select COD_TRIB, CST, ICMS_V, BASE_ICMS, MVA, ICMS_ST, IPI, CST_IPI, CST_IPI_C, CST_IPI_NT_V, CST_IPI_NT_C "
                      "from TRIBUTOS_ICM where COD_TRIB>0"),
                    {}, tr);
    // RegraIcms takes its texts first and its numbers after, so the reads do not follow the
    // select: columns 1 and 7 to 10 are the CST codes, then 2 to 6 the decimal values. A column
    // inserted in the middle of the select shifts these indexes.
    for (i.Open(); !i.Eof(); i.Next())
        r.icms.insert(i.Fields(0).AsInteger(), RegraIcms{i.Fields(1).AsString(), i.Fields(7).AsString(), i.Fields(8).AsString(),
                                                         i.Fields(9).AsString(), i.Fields(10).AsString(), i.Fields(2).AsDecimal(),
                                                         i.Fields(3).AsDecimal(), i.Fields(4).AsDecimal(), i.Fields(5).AsDecimal(),
                                                         i.Fields(6).AsDecimal()});
    vk::db::Query p(db, t("select COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V from TRIBUTOS_PC where COD_TRIB>0"), {}, tr);
    for (p.Open(); !p.Eof(); p.Next())
        r.pisCofins.insert(p.Fields(0).AsInteger(),
                           RegraPisCofins{p.Fields(1).AsString(), p.Fields(2).AsString(), p.Fields(3).AsDecimal(), p.Fields(4).AsDecimal()});
    return r;
}

} // namespace vk::relatorios::mercadorias
