/*
 * Builds the SQL of the purchase queries and reads their rows. Each builder starts from a fixed
 * list of lines, the select head followed by blanks, and puts every filter and order clause in a
 * line number kept for it, with the values passed as named parameters. The filters that the
 * queries share are copied into one struct and written by one routine, guided by a table of line
 * numbers per query. The row walker opens whichever query it is given, finds the columns by name
 * and hands each row to a callback, so one row type serves queries with different columns. The
 * instalments of a note come from a separate fixed query.
 */
#include "ConsultaCompras.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QHash>

namespace vk::relatorios::compras {

namespace {

QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// The fixed lines come first, then empty ones up to `total`, so a filter's line exists before it
// is written. The nine fixed lines of consultaNotas with a total of 54 leave 45 blanks. A head
// longer than `total` is kept whole, not cut.
QStringList linhas(std::initializer_list<const char*> inicio, int total)
{
    QStringList l;
    for (const char* s : inicio)
        l << t(s);
    while (l.size() < total)
        l << QString();
    return l;
}

// The filters every tab writes the same way, each in its line (-1: none in this query).
struct Lugares {
    // The callers name these places with designated initialisers, which must follow this order of
    // declaration. A place left out stays -1, and its filter is then not applied even when the
    // user set it.
    int fornecedor = -1, numeros = -1, emissao = -1, entrada = -1, empresa = -1, pedido = -1, conferencia = -1, transportador = -1,
        grupo = -1, tipo = -1;
};

// Filled by position, so the order of the fields is a contract with comunsNotas, comunsProdutos
// and consultaFornecedores. Several neighbours share a type, and swapping, say, `emissao` and
// `entrada` would still compile.
struct Comuns {
    std::optional<int> fornecedor;
    Faixa numeros;
    Periodo emissao, entrada;
    std::optional<int> empresa;
    std::optional<Escolha> pedido;
    std::optional<int> conferencia;
    std::optional<QString> transportador;
    std::optional<int> grupo;
    std::optional<Escolha> tipo;
};

// Adds one condition for each filter that is set. The texts start with "and" and use the aliases C
// and F, so the base query must already have a where condition and must name COMPRAS as C and
// FORNECEDORES as F.
void escreveComuns(ConsultaRelatorio& c, const Comuns& f, const Lugares& l)
{
    // The text and its parameters are skipped together, so no value is bound to a name that the
    // SQL does not hold.
    auto em = [&c](int linha, const char* texto, const QVariantMap& v = {}) {
        if (linha >= 0)
            c.linha(linha, t(texto), v);
    };
    // These tests ask whether the option is present, not whether it differs from zero: a supplier
    // 0 or a `confere` of 0 still writes its condition.
    if (f.fornecedor)
        em(l.fornecedor, " AND C.COD_FOR = :fornecedor", {{t("fornecedor"), *f.fornecedor}});
    // Both ends are included, here and in the two date periods: 100 to 100 selects note 100 alone.
    if (f.numeros)
        em(l.numeros, " AND C.Nro_Not>=:nota1 AND C.Nro_Not<=:nota2", {{t("nota1"), f.numeros->first}, {t("nota2"), f.numeros->second}});
    if (f.emissao)
        em(l.emissao, " AND C.Data_Emi>=:emissao1 AND C.Data_Emi<=:emissao2", {{t("emissao1"), f.emissao->first}, {t("emissao2"), f.emissao->second}});
    if (f.entrada)
        em(l.entrada, " AND C.Data_Ent>=:entrada1 AND C.Data_Ent<=:entrada2", {{t("entrada1"), f.entrada->first}, {t("entrada2"), f.entrada->second}});
    if (f.empresa)
        em(l.empresa, " AND C.cod_emp=:empresa", {{t("empresa"), *f.empresa}});
    // Three states: unset writes nothing, Primeira asks for 'T' and the other choice for 'F'.
    if (f.pedido)
        em(l.pedido, " AND (C.Entrada_pedido = :pedido)", {{t("pedido"), *f.pedido == Escolha::Primeira ? t("T") : t("F")}});
    if (f.conferencia)
        em(l.conferencia, " AND C.confere=:confere", {{t("confere"), *f.conferencia}});
    // Matches the beginning of the name only: "TRANS" finds "TRANSPORTES" but not "A TRANS".
    if (f.transportador)
        em(l.transportador, " AND c.NOME_TRA STARTING WITH :transportador", {{t("transportador"), *f.transportador}});
    // The group and the type below are read from the supplier row, not from the note, hence the
    // alias F.
    if (f.grupo)
        em(l.grupo, " and f.cat_for=:grupo", {{t("grupo"), *f.grupo}});
    if (f.tipo)
        em(l.tipo, " and f.Tipo=:tipo", {{t("tipo"), *f.tipo == Escolha::Primeira ? t("J") : t("F")}});
}

// The operation nature and the order are not carried over; the two note queries write them
// themselves.
Comuns comunsNotas(const FiltroNotas& f)
{
    return {f.fornecedor, f.numeros, f.emissao, f.entrada, f.empresa, f.pedido, f.conferencia, f.transportador, f.grupo, f.tipo};
}

// Departments, product, bar code and the other product filters stay behind; itens and
// consultaLotes write those on their own lines.
Comuns comunsProdutos(const FiltroProdutos& f)
{
    return {f.fornecedor, f.numeros, f.emissao, f.entrada, f.empresa, f.pedido, f.conferencia, f.transportador, f.grupo, f.tipo};
}

// Ends in a comma, so whoever uses it must list at least one more column after it. The same holds
// for kItem.
const char* kNota = "C.COD_FOR, C.NRO_NOT, C.SERIE, C.COD_TRA, C.DATA_EMI, C.DATA_ENT, C.INTEGRADOR, C.VLR_PRO, C.VLR_TOT, C.BASE_ICMS, "
                    "C.VLR_ICMS, C.BASE_ICMS_S, C.VLR_ICMS_S, C.VLR_FRE, C.VLR_SEG, C.VLR_OUT, C.CONFERE, C.VLR_IPI, C.VLR_DES, "
                    "C.CHAVE_NFE, C.VLR_PIS, C.VLR_COFINS, C.ENTRADA_PEDIDO,";
// The aliases VLR_ICMS1, VLR_PIS1 and VLR_COFINS1 keep the item's values apart from the note's
// columns of the same name. Colunas keeps one position per name, so without them one of the two
// values would be lost.
const char* kItem = "I.NRO_ITEM, I.COD_MER, I.QTD_MER, I.MULTI, I.QTD_TOTAL, I.VLR_UNI, I.SUB_TOT, I.P_ICMS, I.P_IPI, I.COD_NCM, "
                    "I.CFOP_ITEM, I.CST_ITEM, I.TIPO_PC, I.BC_ICMS, I.VLR_ICMS AS VLR_ICMS1, I.BC_ICMS_ST, I.VLR_ICMS_ST, I.P_MVA, "
                    "I.P_ICMS_ST, I.ALIQ_PIS, I.ALIQ_COFINS, I.VLR_PIS AS VLR_PIS1, I.VLR_COFINS AS VLR_COFINS1,";

// tblCompras2: its head, filters 17 to 44 and the order on line 45.
ConsultaRelatorio itens(const FiltroProdutos& f, const QString& extraCampos, const QString& extraTabelas, const QString& extraJuncao)
{
    // The blanks at 5, 11 and 14 are the slots for the caller's extra columns, tables and join.
    // Adding or removing a fixed line would move "from" and "where" away from these positions, so
    // the indexes below must change with it.
    QStringList l = linhas({"select", kNota, kItem,
                            "M.COD_RED, M.COD_BAR, M.NOM_MER, M.APE_CUP, M.DEP_MER, M.UNI_MER, M.PIS_COFINS_FONTE, M.SUB_CLASSE,",
                            "F.CODIGO, F.NOME", "", "", "", "", "",
                            "from COMPRAS C, ITENSCOMPRA I, MERCADORIAS M, FORNECEDORES F", "",
                            "where c.nro_not = i.nro_not and c.cod_for = i.cod_for and c.serie = i.serie and",
                            "i.cod_mer = m.cod_red and c.cod_for = f.codigo"},
                           81);
    // Each extra brings its own separator: a leading comma for columns and tables, because the
    // text before them ends without one, and a leading "and" for the join. An empty string leaves
    // its slot blank.
    l[5] = extraCampos;
    l[11] = extraTabelas;
    l[14] = extraJuncao;
    ConsultaRelatorio c(l);
    escreveComuns(c, comunsProdutos(f),
                  {.fornecedor = 17, .numeros = 21, .emissao = 19, .entrada = 20, .empresa = 26, .pedido = 27, .conferencia = 29,
                   .transportador = 41, .grupo = 43, .tipo = 44});
    if (f.departamentos) {
        QVariantMap v;
        // condicaoCodigos fills `v` with the parameters of its condition, so it has to run before
        // `v` goes to linha.
        const QString cond = condicaoCodigos(t("m.dep_mer"), *f.departamentos, t("dep"), v);
        c.linha(18, t(" AND ") + cond, v);
    }
    if (f.produto)
        c.linha(22, t(" AND M.NOM_MER STARTING WITH :produto"), {{t("produto"), *f.produto}});
    if (f.barras)
        c.linha(23, t(" AND M.COD_BAR STARTING WITH :barras"), {{t("barras"), *f.barras}});
    if (f.codigos)
        c.linha(24, t(" AND M.cod_red>=:red1 AND M.cod_red<=:red2"), {{t("red1"), f.codigos->first}, {t("red2"), f.codigos->second}});
    // Only narrows to the marked products; when the option is off there is no condition and both
    // kinds come through.
    if (f.pisCofinsFonte)
        c.linha(28, t(" and M.pis_cofins_fonte='T'"));
    if (f.localizacao)
        c.linha(40, t("And (M.Loc_Mer STARTING WITH :localizacao)"), {{t("localizacao"), *f.localizacao}});
    if (f.subClasse)
        c.linha(42, t("AND (M.sub_classe = :subclasse)"), {{t("subclasse"), *f.subClasse}});
    return c;
}

// Gives only the product part of the order: the callers put "Order by" before it and add the date,
// the note and the item after it. A name or bar code is followed by cod_red, so two products that
// share one are not mixed.
QString ordemProdutos(OrdemProdutos o)
{
    switch (o) {
    case OrdemProdutos::DataCompra:
        return t("m.NOM_MER,m.cod_red,c.data_emi");
    case OrdemProdutos::Nome:
        return t("m.NOM_MER,m.cod_red");
    case OrdemProdutos::Barras:
        return t("M.COD_BAR,m.cod_red");
    // Leaves the switch for the return below, which also catches a value outside the enum.
    case OrdemProdutos::Reduzido:
        break;
    }
    return t("M.COD_RED");
}

// Column positions of a query, found once.
class Colunas {
public:
    // Names are stored in upper case, so lookups must be written in upper case too. When two
    // columns share a name, the later one replaces the earlier. The query has to be open, as
    // percorre does first.
    explicit Colunas(vk::db::Query& q) : m_q(q)
    {
        for (int i = 0; i < q.FieldCount(); ++i)
            m_pos.insert(q.Fields(i).name().toUpper(), i);
    }
    // Answers -1 for a column that the query does not select; the readers in percorre test for it
    // before they touch a field.
    int operator()(const char* nome) const { return m_pos.value(QLatin1String(nome), -1); }

private:
    vk::db::Query& m_q;
    QHash<QString, int> m_pos;
};

} // namespace

// No item table is joined, so the note's totals are not repeated per item and can be summed row by
// row.
ConsultaRelatorio consultaNotas(const FiltroNotas& f)
{
    ConsultaRelatorio c(linhas({"select", kNota, "F.CODIGO, F.NOME", "", "", "", "", "from COMPRAS C, FORNECEDORES F", "WHERE (C.COD_FOR=F.CODIGO)"},
                               54));
    escreveComuns(c, comunsNotas(f),
                  {.fornecedor = 10, .numeros = 11, .emissao = 12, .entrada = 13, .empresa = 14, .pedido = 15, .conferencia = 16,
                   .transportador = 17, .grupo = 18, .tipo = 20});
    if (f.natureza)
        c.linha(19, t(" and c.cod_nat=:natureza"), {{t("natureza"), *f.natureza}});
    // Number, series and supplier follow the chosen key, because together they identify a note:
    // notes with the same date or supplier name still come in a fixed order.
    switch (f.ordem) {
    case OrdemNotas::Entrada:
        c.linha(21, t("Order by C.DATA_ENT, C.NRO_NOT, C.SERIE, C.COD_FOR"));
        break;
    case OrdemNotas::Emissao:
        c.linha(21, t("Order by C.DATA_EMI, C.NRO_NOT, C.SERIE, C.COD_FOR"));
        break;
    case OrdemNotas::Numero:
        c.linha(21, t("Order by C.NRO_NOT, C.SERIE, C.COD_FOR"));
        break;
    case OrdemNotas::Fornecedor:
        c.linha(21, t("Order by F.Nome, C.NRO_NOT, C.SERIE, C.COD_FOR"));
        break;
    }
    return c;
}

// The note's columns repeat on each of its item rows: a note with three items brings its total
// three times, so a sum must take it once per note. The joins are inner, and a note without items
// gives no row.
ConsultaRelatorio consultaNotasItens(const FiltroNotas& f)
{
    ConsultaRelatorio c(linhas({"select", kNota, kItem, "M.COD_RED, M.COD_BAR, M.NOM_MER, M.APE_CUP, M.DEP_MER, M.UNI_MER,",
                                "F.CODIGO, F.NOME", "", "", "", "", "", "", "",
                                "from COMPRAS C, ITENSCOMPRA I, MERCADORIAS M, FORNECEDORES F",
                                "where c.nro_not = i.nro_not and c.cod_for = i.cod_for and", "c.serie = i.serie and",
                                "i.cod_mer = m.cod_red and c.cod_for = f.codigo"},
                               84));
    escreveComuns(c, comunsNotas(f),
                  {.fornecedor = 20, .numeros = 21, .emissao = 22, .entrada = 23, .empresa = 24, .pedido = 25, .conferencia = 26,
                   .transportador = 27, .grupo = 28, .tipo = 30});
    if (f.natureza)
        c.linha(29, t(" and c.cod_nat=:natureza"), {{t("natureza"), *f.natureza}});
    // The items of a note in their order on it.
    switch (f.ordem) {
    // Number, series and supplier stand before NRO_ITEM in each order, which keeps the rows of one
    // note together. With the date alone, the items of two notes of the same day would mix.
    case OrdemNotas::Entrada:
        c.linha(32, t("Order by C.DATA_ENT,c.Nro_not,c.Serie,c.cod_for,I.NRO_ITEM"));
        break;
    case OrdemNotas::Emissao:
        c.linha(32, t("Order by C.DATA_EMI,c.Nro_not,c.Serie,c.cod_for,I.NRO_ITEM"));
        break;
    case OrdemNotas::Numero:
        c.linha(32, t("Order by C.NRO_NOT,c.Serie,c.cod_for,I.NRO_ITEM"));
        break;
    case OrdemNotas::Fornecedor:
        c.linha(32, t("Order by F.Nome,c.Nro_not,c.Serie,c.cod_for,I.NRO_ITEM"));
        break;
    }
    return c;
}

// The sector filter is applied only in the department form; in the plain form `f.setor` has no
// effect here. DATA_PED is selected only in the plain form, so the row's `pedido` is a null date
// in the other.
ConsultaRelatorio consultaItens(const FiltroProdutos& f, bool porDepartamento)
{
    if (!porDepartamento) {
        ConsultaRelatorio c = itens(f, t(", C.DATA_PED"), QString(), QString());
        // With Barras the line becomes "Order by
        // M.COD_BAR,m.cod_red,c.data_emi,c.nro_not,i.nro_item".
        c.linha(45, t("Order by ") + ordemProdutos(f.ordem) + t(",c.data_emi,c.nro_not,i.nro_item"));
        return c;
    }
    ConsultaRelatorio c = itens(f, t(", D.COD_DEP, D.NOM_DEP"), t(", DEPARTAMENTOS D"), t("and D.COD_DEP = M.DEP_MER"));
    // The department list's own filters: the chosen departments and the sector.
    if (f.departamentos) {
        QVariantMap v;
        // itens has already written the same department list under the name "dep". Both conditions
        // stand in one SQL text, so this one needs parameter names of its own.
        const QString cond = condicaoCodigos(t("D.cod_dep"), *f.departamentos, t("ddep"), v);
        c.linha(15, t(" AND ") + cond, v);
    }
    if (f.setor)
        c.linha(16, t(" AND D.NOM_SETOR = :setor"), {{t("setor"), *f.setor}});
    // The code after the name keeps two departments with the same name from mixing their rows.
    c.linha(45, t("Order by D.NOM_DEP, D.COD_DEP, ") + ordemProdutos(f.ordem) + t(",c.data_emi,c.nro_not,i.nro_item"));
    return c;
}

ConsultaRelatorio consultaItensCst(const FiltroProdutos& f)
{
    ConsultaRelatorio c = itens(f, QString(), QString(), QString());
    c.linha(15, t(" AND I.tipo_pc >= '50' AND I.tipo_pc < '99'"));
    // CFOP first, so the rows of one CFOP arrive together.
    c.linha(45, t("Order by i.cfop_item, c.data_emi, c.nro_not, i.nro_item"));
    return c;
}

// Lots are matched by product, note number and integrador. The join is inner, so an item without a
// lot does not appear.
ConsultaRelatorio consultaLotes(const FiltroProdutos& f)
{
    ConsultaRelatorio c(linhas({"select C.COD_FOR, C.NRO_NOT, C.SERIE, C.DATA_EMI, C.DATA_ENT, C.VLR_PRO, C.NOME_RESP, C.DATA_PED, C.CONFERE,",
                                "M.COD_RED, M.COD_BAR, M.NOM_MER, M.APE_CUP, F.NOME, M.REF_MER, F.CODIGO, L.DATA_VAL,",
                                "L.NRO_LOTE, L.QTD_LOTE, C.NOME_TRA, C.CNPJ_TRA, M.APLICACAO, F.ENDERECO, F.NOM_CIDADE, F.UF_CIDADE",
                                "", "", "", "", "",
                                "from COMPRAS C, ITENSCOMPRA I, MERCADORIAS M, FORNECEDORES F, LOTES_COMPRA L",
                                "", "where c.nro_not = i.nro_not and c.cod_for = i.cod_for and c.serie = i.serie and",
                                "i.cod_mer = m.cod_red and c.cod_for = f.codigo AND",
                                "L.cod_mer = m.cod_red and c.nro_not = L.nro_nota and c.Integrador = L.IntegradorC"},
                               91));
    // Carrier, sub-class and group have no line here.
    Comuns k = comunsProdutos(f);
    escreveComuns(c, k,
                  {.fornecedor = 25, .numeros = 29, .emissao = 27, .entrada = 28, .empresa = 36, .pedido = 37, .conferencia = 39, .tipo = 44});
    if (f.departamentos) {
        QVariantMap v;
        const QString cond = condicaoCodigos(t("m.dep_mer"), *f.departamentos, t("dep"), v);
        c.linha(26, t(" AND ") + cond, v);
    }
    if (f.produto)
        c.linha(30, t(" AND M.NOM_MER STARTING WITH :produto"), {{t("produto"), *f.produto}});
    if (f.barras)
        c.linha(31, t(" AND M.COD_BAR STARTING WITH :barras"), {{t("barras"), *f.barras}});
    if (f.codigos)
        c.linha(32, t(" AND M.cod_red>=:red1 AND M.cod_red<=:red2"), {{t("red1"), f.codigos->first}, {t("red2"), f.codigos->second}});
    if (f.pisCofinsFonte)
        c.linha(38, t(" and M.pis_cofins_fonte='T'"));
    if (f.localizacao)
        c.linha(40, t("And (M.Loc_Mer STARTING WITH :localizacao)"), {{t("localizacao"), *f.localizacao}});
    // The lot number comes last and sorts the lots within one item.
    c.linha(45, t("Order by ") + ordemProdutos(f.ordem) + t(",c.data_emi,c.nro_not,i.nro_item,L.NRO_LOTE"));
    return c;
}

// Here the supplier is chosen by a range of codes or by the start of its name or trade name, and
// each of these can narrow the others.
ConsultaRelatorio consultaFornecedores(const FiltroFornecedores& f)
{
    ConsultaRelatorio c(linhas({"select C.COD_FOR, C.NRO_NOT, C.SERIE, C.DATA_EMI, C.COD_TRA, C.CONFERE, C.ENTRADA_PEDIDO,",
                                "I.NRO_ITEM, I.COD_MER, I.QTD_MER, I.QTD_TOTAL, I.VLR_UNI, I.SUB_TOT, I.MULTI,",
                                "M.COD_RED, M.COD_BAR, M.NOM_MER, M.UNI_MER, F.CODIGO, F.NOME, F.FAN_FOR",
                                "", "", "", "from COMPRAS C, ITENSCOMPRA I, MERCADORIAS M, FORNECEDORES F", "",
                                "where c.nro_not = i.nro_not and", "c.cod_for = i.cod_for and", "c.serie = i.serie and",
                                "i.cod_mer = m.cod_red and", "c.cod_for = f.codigo"},
                               42));
    // The single supplier and the range of note numbers do not exist in this filter. They are
    // passed as unset, and the table of places below leaves them out as well.
    Comuns k{std::nullopt, std::nullopt, f.emissao, f.entrada, f.empresa, f.pedido, f.conferencia, f.transportador, f.grupo, f.tipo};
    escreveComuns(c, k, {.emissao = 18, .entrada = 24, .empresa = 19, .pedido = 20, .conferencia = 21, .transportador = 22, .grupo = 23, .tipo = 25});
    // The range is over supplier codes, unlike the product queries, where `codigos` is a range of
    // cod_red.
    if (f.codigos)
        c.linha(15, t(" AND F.CODIGO>=:for1 AND F.CODIGO<=:for2"), {{t("for1"), f.codigos->first}, {t("for2"), f.codigos->second}});
    if (f.nome)
        c.linha(16, t(" AND F.NOME STARTING WITH :nome"), {{t("nome"), *f.nome}});
    if (f.fantasia)
        c.linha(17, t(" AND F.FAN_FOR STARTING WITH :fantasia"), {{t("fantasia"), *f.fantasia}});
    // A supplier's rows together whatever its name: the code follows the name.
    c.linha(28, f.ordem == OrdemFornecedores::Codigo ? t("Order by F.CODIGO,m.cod_red,c.data_emi,c.nro_not,i.nro_item")
                                                     : t("Order by F.NOME,F.CODIGO,m.cod_red,c.data_emi,c.nro_not,i.nro_item"));
    return c;
}

// Runs any of the queries above and calls `f` once per row, in the query's order. `f` must hold a
// callable, since an empty std::function throws at the first row.
void percorre(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<bool(const LinhaCompra&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    q.Open();
    const Colunas col(q);
    const auto pos = [&col](const char* n) { return col(n); };
    // The columns of this query, looked up once.
    const int cFor = pos("COD_FOR"), cNro = pos("NRO_NOT"), cSerie = pos("SERIE"), cEmi = pos("DATA_EMI"), cEnt = pos("DATA_ENT"),
              cPed = pos("DATA_PED"), cChave = pos("CHAVE_NFE"), cNomeTra = pos("NOME_TRA"), cCnpjTra = pos("CNPJ_TRA"),
              cResp = pos("NOME_RESP"), cPro = pos("VLR_PRO"), cTot = pos("VLR_TOT"), cBase = pos("BASE_ICMS"), cIcms = pos("VLR_ICMS"),
              cBaseS = pos("BASE_ICMS_S"), cIcmsS = pos("VLR_ICMS_S"), cFre = pos("VLR_FRE"), cSeg = pos("VLR_SEG"), cOut = pos("VLR_OUT"),
              cIpi = pos("VLR_IPI"), cDes = pos("VLR_DES"), cPis = pos("VLR_PIS"), cCofins = pos("VLR_COFINS"), cCodigo = pos("CODIGO"),
              cNome = pos("NOME"), cEnd = pos("ENDERECO"), cCid = pos("NOM_CIDADE"), cUf = pos("UF_CIDADE"), cRed = pos("COD_RED"),
              cBar = pos("COD_BAR"), cMer = pos("NOM_MER"), cApe = pos("APE_CUP"), cUni = pos("UNI_MER"), cRef = pos("REF_MER"),
              cApl = pos("APLICACAO"), cDep = pos("DEP_MER"), cCodDep = pos("COD_DEP"), cNomDep = pos("NOM_DEP"), cCodMer = pos("COD_MER"),
              cQtd = pos("QTD_MER"), cMulti = pos("MULTI"), cQtdTot = pos("QTD_TOTAL"), cUnit = pos("VLR_UNI"), cSub = pos("SUB_TOT"),
              cPIcms = pos("P_ICMS"), cCfop = pos("CFOP_ITEM"), cCst = pos("CST_ITEM"), cNcm = pos("COD_NCM"), cTipoPc = pos("TIPO_PC"),
              cBcIcms = pos("BC_ICMS"), cIcms1 = pos("VLR_ICMS1"), cBcSt = pos("BC_ICMS_ST"), cIcmsSt = pos("VLR_ICMS_ST"), cMva = pos("P_MVA"),
              cPSt = pos("P_ICMS_ST"), cAPis = pos("ALIQ_PIS"), cACof = pos("ALIQ_COFINS"), cPis1 = pos("VLR_PIS1"),
              cCof1 = pos("VLR_COFINS1"), cLote = pos("NRO_LOTE"), cVal = pos("DATA_VAL"), cQtdLote = pos("QTD_LOTE");
    // For a column missing from the query these readers answer an empty text, zero or a null date.
    // That lets one loop serve every query: consultaNotas selects no NRO_LOTE, so `lote` is simply
    // empty there.
    auto txt = [&q](int i) { return i < 0 ? QString() : q.Fields(i).AsString(); };
    auto num = [&q](int i) { return i < 0 ? vk::Decimal() : q.Fields(i).AsDecimal(); };
    auto inteiro = [&q](int i) { return i < 0 ? 0 : q.Fields(i).AsInteger(); };
    // A null date is tested before AsDate, so it reaches the row as an invalid QDate that the
    // caller can check with isValid.
    auto dia = [&q](int i) { return i < 0 || q.Fields(i).IsNull() ? QDate() : q.Fields(i).AsDate(); };
    for (; !q.Eof(); q.Next()) {
        // A new row each turn, so nothing carries over from the one before. The callback receives
        // a reference that ends with the turn and must copy what it wants to keep.
        LinhaCompra r;
        r.fornecedor = inteiro(cFor);
        r.numero = inteiro(cNro);
        r.serie = txt(cSerie);
        r.emissao = dia(cEmi);
        r.entrada = dia(cEnt);
        r.pedido = dia(cPed);
        r.chave = txt(cChave);
        r.nomeTransportador = txt(cNomeTra);
        r.cnpjTransportador = txt(cCnpjTra);
        r.responsavel = txt(cResp);
        r.produtos = num(cPro);
        r.total = num(cTot);
        r.baseIcms = num(cBase);
        r.icms = num(cIcms);
        r.baseIcmsSt = num(cBaseS);
        r.icmsSt = num(cIcmsS);
        r.frete = num(cFre);
        r.seguro = num(cSeg);
        r.outras = num(cOut);
        r.ipi = num(cIpi);
        r.desconto = num(cDes);
        r.pis = num(cPis);
        r.cofins = num(cCofins);
        r.codigo = inteiro(cCodigo);
        r.nome = txt(cNome);
        r.endereco = txt(cEnd);
        r.cidade = txt(cCid);
        r.uf = txt(cUf);
        r.reduzido = inteiro(cRed);
        r.barras = txt(cBar);
        r.produto = txt(cMer);
        r.apelido = txt(cApe);
        r.unidade = txt(cUni);
        r.referencia = txt(cRef);
        r.aplicacao = txt(cApl);
        // The department query brings COD_DEP, which its join makes equal to DEP_MER. The other
        // item queries bring only DEP_MER, and a query with neither gives 0.
        r.departamento = cCodDep >= 0 ? inteiro(cCodDep) : inteiro(cDep);
        r.nomeDepartamento = txt(cNomDep);
        r.mercadoria = inteiro(cCodMer);
        r.quantidade = num(cQtd);
        r.multi = num(cMulti);
        r.quantidadeTotal = num(cQtdTot);
        r.unitario = num(cUnit);
        r.subtotal = num(cSub);
        r.pIcms = num(cPIcms);
        r.cfop = txt(cCfop);
        r.cst = txt(cCst);
        r.ncm = txt(cNcm);
        r.tipoPc = txt(cTipoPc);
        r.bcIcms = num(cBcIcms);
        // Read from the aliased item column, while `icms` above is the value of the whole note.
        // The same split holds for `pisItem` and `cofinsItem`.
        r.icmsItem = num(cIcms1);
        r.bcIcmsSt = num(cBcSt);
        r.icmsStItem = num(cIcmsSt);
        r.pMva = num(cMva);
        r.pIcmsSt = num(cPSt);
        r.aliqPis = num(cAPis);
        r.aliqCofins = num(cACof);
        r.pisItem = num(cPis1);
        r.cofinsItem = num(cCof1);
        r.lote = txt(cLote);
        r.validade = dia(cVal);
        r.quantidadeLote = num(cQtdLote);
        // A false answer from the callback ends the reading at once, with the remaining rows
        // unread.
        if (!f(r))
            return;
    }
}

// Takes the payee code, not the supplier code: Cod_for in the two payables tables is compared with
// `favorecido`.
QList<Parcela> parcelasNota(vk::db::Database& db, vk::db::Transaction* tr, int nota, int favorecido)
{
    // Joins the open and the paid instalments of the note. UNION drops equal rows, so an
    // instalment found in both tables with the same number, value and due date appears once; if
    // the value or date differs, both stay. Each parameter is used twice in the text but bound
    // once by name.
    vk::db::Query q(db,
                    t("select nro_par, vlr_par, data_ven from\n"
                      "( select pg.nro_par, pg.vlr_par, pg.data_ven\nfrom contasapagar pg\n"
                      "where pg.nro_nota = :nota and pg.Cod_for = :favorecido and pg.tip_tit = 'FO'\n"
                      "union\n"
                      "select ps.nro_par, ps.vlr_par, ps.data_ven\nfrom contaspagas ps\n"
                      "where ps.nro_nota = :nota and ps.Cod_for = :favorecido and ps.tip_tit = 'FO'\n"
                      ") order by nro_par"),
                    {{t("nota"), nota}, {t("favorecido"), favorecido}}, tr);
    QList<Parcela> r;
    // The select gives number, value and due date, while Parcela takes number, date and value,
    // hence field 2 before field 1. A null due date becomes a null QDate.
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.Fields(0).AsInteger(), q.Fields(2).IsNull() ? QDate() : q.Fields(2).AsDate(), q.Fields(1).AsDecimal()});
    return r;
}

} // namespace vk::relatorios::compras
