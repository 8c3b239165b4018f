/*
 * Builds the SQL of the coupon item reports and reads the rows back into plain structs. A consulta
 * function lays out fixed statement lines, pads the list with empty ones, lets aplicaFiltros write
 * the chosen clauses and their bound values at agreed positions, then adds the ordering or
 * grouping. leItens, leEntregas and leCfop run the finished statement and fetch columns by
 * position, so a select list and its reader have to change together. TesteItens holds the tests
 * made outside the SQL: its constructor loads the sector's departments, and passa then judges rows
 * without touching the database.
 */
#include "ConsultaItensCupom.h"
#include "ConsultaCupons.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::relatorios::vendas {

namespace {

// The four queries and the line each filter writes in them (-1: not in that query).
enum Alvo { Itens = 0, Data = 1, DataTributo = 2, Entrega = 3 };
using Lugares = std::array<int, 4>;

QStringList linhas(std::initializer_list<QString> fixas, int total)
{
    QStringList l(fixas);
    while (l.size() < total)
        l << QString();
    return l;
}

// The coupon's columns in the delivery query are the delivery row's own.
QString cupom(Alvo a, const char* coluna)
{
    // The delivery query does not join CUPOM_FISCAL, so the alias C would be unknown there.
    // "Data_CUPOM" becomes i.Data_CUPOM for Entrega and C.Data_CUPOM for the other three.
    return (a == Entrega ? QStringLiteral("i.") : QStringLiteral("C.")) + QLatin1String(coluna);
}

// A filter carries four line numbers, one per query, and its clause goes to the one that belongs
// to `a`. Where that number is -1 the filter is dropped silently, so a statement can return more
// than the user's selection suggests: a supplier has no effect on DataTributo or Entrega. The
// clauses spelled out here open with AND because the fixed lines before them already end in a join
// condition. A new filter needs a line that is free in the query concerned.
void aplicaFiltros(ConsultaRelatorio& c, Alvo a, const FiltroItens& f)
{
    // `a` is used directly as the index, so the values of Alvo must stay 0 to 3 in the order of
    // the four numbers. The map defaults to empty for clauses without parameters.
    auto escreve = [&](const Lugares& lugares, const QString& clausula, const QVariantMap& v = {}) {
        if (lugares[a] >= 0)
            c.linha(lugares[a], clausula, v);
    };
    // The delivery query has no coupon columns beyond number, register and date, hence the -1 in
    // fourth place here and for customer, seller, company and hour. Together with a chosen
    // customer 5 this asks for COD_CLI = 0 and COD_CLI = 5 at once, which matches nothing.
    if (f.semCliente)
        escreve({15, 15, 15, -1}, QStringLiteral("AND (C.COD_CLI = 0)"));
    if (f.forma) {
        QVariantMap v;
        const QString cl = clausulaFormaPagamento(*f.forma, f.segundaForma, QStringLiteral("i"), v);
        escreve({16, 16, 16, -1}, cl, v);
    }
    if (f.cliente)
        escreve({17, 17, 17, -1}, QStringLiteral("AND (C.COD_CLI = :cli)"), {{QStringLiteral("cli"), *f.cliente}});
    if (f.vendedor)
        escreve({18, 18, 18, -1}, QStringLiteral("AND (C.COD_VEN = :ven)"), {{QStringLiteral("ven"), *f.vendedor}});
    // Third place is -1 for filters on product columns, since DataTributo does not join
    // MERCADORIAS and the alias M would make its statement invalid.
    if (f.fornecedor)
        escreve({19, 19, -1, -1}, QStringLiteral("AND (M.COD_FOR = :forn)"), {{QStringLiteral("forn"), *f.fornecedor}});
    if (f.departamentos) {
        // condicaoCodigos fills v with the parameters of the condition it returns, so clause and
        // map must be passed on together. The leading AND is added here because the helper returns
        // the bare condition.
        QVariantMap v;
        const QString cl = QStringLiteral(" AND ") + condicaoCodigos(QStringLiteral("m.dep_mer"), *f.departamentos, QStringLiteral("dep"), v);
        escreve({20, 20, -1, 8}, cl, v);
    }
    // Both ends are included, and an interval given backwards matches nothing. The ends are bound
    // as QDate, so no date format enters the text.
    if (f.datas)
        escreve({21, 21, 21, 9},
                QStringLiteral(" AND (") + cupom(a, "Data_CUPOM") + QStringLiteral(">=:dt1) AND (") + cupom(a, "Data_CUPOM") + QStringLiteral("<=:dt2)"),
                {{QStringLiteral("dt1"), f.datas->first}, {QStringLiteral("dt2"), f.datas->second}});
    if (f.entrega)
        escreve({-1, -1, -1, 23}, QStringLiteral(" AND (i.DATA_ENTREGA>=:ent1) AND (i.DATA_ENTREGA<=:ent2)"),
                {{QStringLiteral("ent1"), f.entrega->first}, {QStringLiteral("ent2"), f.entrega->second}});
    if (f.numeros)
        escreve({22, 22, 22, 10},
                QStringLiteral("AND (") + cupom(a, "Nro_Cupom") + QStringLiteral(">=:nro1) AND (") + cupom(a, "Nro_Cupom") + QStringLiteral("<=:nro2)"),
                {{QStringLiteral("nro1"), f.numeros->first}, {QStringLiteral("nro2"), f.numeros->second}});
    if (f.caixa)
        escreve({23, 23, 23, 11}, QStringLiteral("AND (") + cupom(a, "Nro_CX") + QStringLiteral("=:cx)"), {{QStringLiteral("cx"), *f.caixa}});
    if (f.nome)
        escreve({24, 24, -1, 12}, QStringLiteral("AND (M.NOM_MER STARTING WITH :nome)"), {{QStringLiteral("nome"), *f.nome}});
    if (f.barras)
        escreve({25, 25, -1, 13}, QStringLiteral("AND (M.COD_BAR STARTING WITH :barras)"), {{QStringLiteral("barras"), *f.barras}});
    if (f.codigos)
        escreve({26, 26, -1, 14}, QStringLiteral("AND (M.cod_red>=:red1) AND (M.cod_red<=:red2)"),
                {{QStringLiteral("red1"), f.codigos->first}, {QStringLiteral("red2"), f.codigos->second}});
    // Without the product table DataTributo cannot test M.Icm_Prog, so it tests the aliquota kept
    // on the item itself. The two can differ for one sale if the product's registration was
    // changed afterwards.
    if (f.tributacao)
        escreve({27, 27, 27, 15}, a == DataTributo ? QStringLiteral("and (i.aliquota = :trib)") : QStringLiteral("and (M.Icm_Prog = :trib)"),
                {{QStringLiteral("trib"), *f.tributacao}});
    if (f.tipoVenda) {
        const int t = *f.tipoVenda;
        escreve({28, 28, 28, -1}, QStringLiteral("AND (C.Tip_Ven = :tip)"),
                {{QStringLiteral("tip"), t == 0 ? QStringLiteral("V") : t == 1 ? QStringLiteral("P") : QStringLiteral("OS")}});
    }
    if (f.tributoNfce)
        escreve({30, 30, -1, 16}, QStringLiteral(" AND (M.COD_TRI_nfce = :trinfce)"), {{QStringLiteral("trinfce"), *f.tributoNfce}});
    if (f.tributoPC)
        escreve({31, 31, -1, 17}, QStringLiteral("AND (M.COD_TRI_PC = :tripc)"), {{QStringLiteral("tripc"), *f.tributoPC}});
    if (f.empresa)
        escreve({32, 32, 32, -1}, QStringLiteral(" AND (C.cod_Emp = :emp)"), {{QStringLiteral("emp"), *f.empresa}});
    if (f.horas)
        escreve({33, 33, 33, -1}, QStringLiteral(" AND C.Hora>=:h1 AND C.Hora<=:h2"),
                {{QStringLiteral("h1"), f.horas->first}, {QStringLiteral("h2"), f.horas->second}});
    if (f.pisCofinsFonte)
        escreve({34, 34, -1, 18}, QStringLiteral(" and M.pis_cofins_fonte='T'"));
    // "Desmarcados" restricts the item query only.
    if (f.estoque)
        escreve(*f.estoque ? Lugares{35, 35, -1, 19} : Lugares{35, -1, -1, -1},
                *f.estoque ? QStringLiteral("AND (M.Pro_Est ='T')") : QStringLiteral("AND (M.Pro_Est ='F')"));
    if (f.localizacao)
        escreve({36, 36, -1, 20}, QStringLiteral("And (M.Loc_Mer STARTING WITH :loc)"), {{QStringLiteral("loc"), *f.localizacao}});
    if (f.placa)
        escreve({37, -1, -1, -1}, QStringLiteral("AND (c.pla_vei STARTING WITH :placa)"), {{QStringLiteral("placa"), *f.placa}});
    // In SQL a null plate fails this comparison just as an empty one does, so both kinds of coupon
    // are left out.
    if (f.comPlaca)
        escreve({38, -1, -1, -1}, QStringLiteral("AND (C.pla_vei <>'')"));
    if (f.faturados)
        escreve({39, 39, 39, -1}, *f.faturados ? QStringLiteral("AND (C.baixa_estoque ='T')") : QStringLiteral("AND (C.baixa_estoque ='F')"));
    // The same line number does not mean the same filter in every query: 41 is the co-operative
    // act in Itens but the price table in Data and DataTributo, where the act sits on 40. Compare
    // the numbers place by place before taking a line for a new clause.
    if (f.atoCooperativo)
        escreve({41, 40, 40, -1}, QStringLiteral("AND (i.ato_coop ='T')"));
    if (f.subClasse)
        escreve({43, -1, -1, -1}, QStringLiteral("AND (M.sub_classe = :subc)"), {{QStringLiteral("subc"), *f.subClasse}});
    if (f.tabela)
        escreve({44, 41, 41, -1}, QStringLiteral(" and (i.nro_tab = :tab)"), {{QStringLiteral("tab"), *f.tabela}});
    if (f.modelo)
        escreve({45, 45, 45, -1}, QStringLiteral(" AND (c.Modelo_ecf = :mod)"), {{QStringLiteral("mod"), *f.modelo}});
}

// "Código reduzido" orders by the code; the name keeps a product's rows together.
QString ordem(OrdemItens o)
{
    // Nome leaves the switch and shares the last return with any value not listed. The product
    // code follows the barcode or the name so that products with equal text do not mix: if codes 7
    // and 9 have the same name, the rows of 7 all come before those of 9. Item and delivery
    // queries both use the aliases i and m, so the text fits either.
    switch (o) {
    case OrdemItens::Barras:
        return QStringLiteral("ORDER by m.COD_BAR, m.cod_red, i.data_cupom, i.nro_cupom, i.nro_cx");
    case OrdemItens::Codigo:
        return QStringLiteral("ORDER by m.cod_red, i.data_cupom, i.nro_cupom, i.nro_cx");
    case OrdemItens::Nome:
        break;
    }
    return QStringLiteral("ORDER by m.nom_mer, m.cod_red, i.data_cupom, i.nro_cupom, i.nro_cx");
}

// A coupon is matched by number, register and date together; with fewer, an item would also pair
// with coupons of another register or day. The first two pieces end in AND and the third does not,
// so they are used in this order and any further condition after them brings its own AND.
const QString kJuncao[] = {QStringLiteral("(I.NRO_CUPOM  =C.NRO_CUPOM) AND"), QStringLiteral("(I.NRO_CX           =C.NRO_CX)  AND"),
                           QStringLiteral("(I.DATA_CUPOM =C.DATA_CUPOM)")};

} // namespace

// The fixed lines, empty ones included, fill positions 0 to 14 and end with the join to the
// product. Filters start at 15 and the ordering takes 50, the last line. One more fixed line would
// push the product join to 15, the line of semCliente, so new columns belong inside an existing
// line.
ConsultaRelatorio consultaItens(const FiltroItens& f, const ModeloItens& m)
{
    ConsultaRelatorio c(linhas({QStringLiteral("SELECT I.COD_MER, i.vlr_des_i_scan, i.id_prom_scan, "),
                                QStringLiteral("I.QTD_VEN, I.VLR_UNI, I.SUB_TOT,I.NRO_ITEM, I.COMPL_ADC,I.VLR_CUS,I.VLR_COM,i.QTD_PEND,c.pla_vei,"), QString(),
                                QStringLiteral("C.NRO_CUPOM, C.NRO_CX, C.DATA_CUPOM, C.COD_CLI,C.NOM_CLI,"),
                                QStringLiteral("C.COD_VEN,C.FORMA_PAG, C.ENTREGA_PENDENTE,C.FORMA_PAG2,"),
                                QStringLiteral("M.COD_RED, M.COD_BAR, M.NOM_MER, M.UNI_MER, m.cod_ncm, "),
                                QStringLiteral("M.COD_FOR, M.DEP_MER, M.CUSTO_OPE custo_ope_mer ,m.vlr_com vlr_com_mer, m.vlr_cus vlr_cus_mer,  "),
                                QStringLiteral("M.COD_TRI_ICM,M.COD_TRI_PC,M.PRO_EST,M.REF_MER"), QStringLiteral("FROM ITENSCUPOM I, CUPOM_FISCAL C, MERCADORIAS M"),
                                QString(), QString(), QStringLiteral("WHERE"), kJuncao[0], kJuncao[1],
                                kJuncao[2] + QStringLiteral(" AND (I.COD_MER =M.COD_RED)")},
                               51));
    aplicaFiltros(c, Itens, f);
    // The pending deliveries take the place of "Cupom faturados".
    if (m.entregues)
        c.linha(39, QStringLiteral("AND (C.ENTREGA_PENDENTE = :pend)"), {{QStringLiteral("pend"), *m.entregues ? QStringLiteral("E") : QStringLiteral("T")}});
    // The club model asks for a discount above zero and, when a promotion is given, for that
    // promotion's id as well. A promotion without `clube` has no effect.
    if (m.clube) {
        if (m.promocao)
            c.linha(46, QStringLiteral(" and i.vlr_des_i_scan>0 and i.id_prom_scan = :prom"), {{QStringLiteral("prom"), *m.promocao}});
        else
            c.linha(46, QStringLiteral(" AND i.vlr_des_i_scan>0"));
    }
    c.linha(50, ordem(f.ordem));
    return c;
}

// Nome groups and sorts by name, while Barras and Codigo both sort by code, as the barcode is not
// selected here. The code is part of the group in both cases, so two products sharing a name keep
// separate sums. Sales of 2 and 3 units of one product on one day become a single row with
// quantity 5.
ConsultaRelatorio consultaItensPorData(const FiltroItens& f)
{
    ConsultaRelatorio c(linhas({QStringLiteral("Select Sum(i.sub_tot) total , sum(qtd_ven)  quantidade, i.data_cupom, m.nom_mer, m.cod_red"), QString(),
                                QStringLiteral("from cupom_fiscal c, itenscupom I, mercadorias M"), QString(), QStringLiteral("WHERE"), kJuncao[0],
                                kJuncao[1], kJuncao[2] + QStringLiteral(" AND (I.COD_MER =M.COD_RED)")},
                               51));
    aplicaFiltros(c, Data, f);
    // The group's order is the listing's: a product's days together.
    c.linha(50, f.ordem == OrdemItens::Nome ? QStringLiteral("group by m.nom_mer, i.data_cupom, m.cod_red order by m.nom_mer, m.cod_red, i.data_cupom")
                                            : QStringLiteral("group by m.cod_red, i.data_cupom, m.nom_mer order by m.cod_red, i.data_cupom"));
    return c;
}

// The rows come by day and then by tax code whatever f.ordem says, because there is no product to
// sort by.
ConsultaRelatorio consultaItensPorDataTributo(const FiltroItens& f)
{
    ConsultaRelatorio c(linhas({QStringLiteral("Select Sum(i.sub_tot) total , sum(qtd_ven)  quantidade, i.data_cupom , i.aliquota"), QString(),
                                QStringLiteral("from cupom_fiscal c, itenscupom I "), QString(), QStringLiteral("WHERE"), kJuncao[0], kJuncao[1],
                                kJuncao[2]},
                               51));
    aplicaFiltros(c, DataTributo, f);
    c.linha(50, QStringLiteral("group by i.data_cupom, i.aliquota order by i.data_cupom, i.aliquota"));
    return c;
}

ConsultaRelatorio consultaEntregas(const FiltroItens& f)
{
    ConsultaRelatorio c(linhas({QStringLiteral("SELECT I.NRO_CUPOM, I.NRO_CX, I.DATA_CUPOM, I.DATA_ENTREGA, I.QTD_ENT, I.VLR_VEN, I.SUB_TOT, I.UNI_MER,"),
                                QStringLiteral("M.COD_RED, M.COD_BAR, M.NOM_MER, M.REF_MER, M.DEP_MER"), QString(), QString(),
                                QStringLiteral("FROM ITENS_ENTREGA I, MERCADORIAS M"), QStringLiteral("WHERE"), QStringLiteral(" (I.COD_MER = M.COD_RED)")},
                               26));
    aplicaFiltros(c, Entrega, f);
    c.linha(25, ordem(f.ordem) + QStringLiteral(", i.data_entrega, i.nro_ent"));
    return c;
}

ConsultaRelatorio consultaCfop(const FiltroItens& f)
{
    ConsultaRelatorio c(linhas({QStringLiteral("Select sum(sub_tot) totalVenda, cod_mer, cfop_nfce, cst_icms, aliq_icms, aliq_icms_st, nom_mer, cod_bar"),
                                QStringLiteral("from ( "),
                                QStringLiteral("Select i.cod_mer, i.sub_tot, i.cfop_nfce, i.cst_icms, i.aliq_icms , i.aliq_icms_st, m.nom_mer, m.cod_bar"),
                                QStringLiteral("from Cupom_fiscal c, Itenscupom i"), QStringLiteral("left join mercadorias m on i.cod_mer = m.cod_red"),
                                QStringLiteral("where c.nro_cupom = i.nro_cupom "), QStringLiteral("and  c.nro_cx     = i.nro_cx"),
                                QStringLiteral("and  c.data_cupom = i.data_cupom"), QStringLiteral("and  c.modelo_ecf = 'NFC-E'")},
                               53));
    // The fixed lines already demand modelo_ecf = 'NFC-E', so a different kind left in `modelo`
    // would contradict them and return no rows. The copy leaves the caller's filter as it was.
    FiltroItens g = f;
    g.tabela.reset();
    g.modelo.reset();
    g.entrega.reset();
    aplicaFiltros(c, Itens, g);
    c.linha(50, QStringLiteral(") v"));
    c.linha(51, QStringLiteral("group by cod_mer, cfop_nfce, cst_icms, aliq_icms, aliq_icms_st, nom_mer, cod_bar"));
    // "Nome do produto" by the name, "Código reduzido" by the code.
    c.linha(52, f.ordem == OrdemItens::Barras  ? QStringLiteral("ORDER by COD_BAR,cfop_nfce,cst_icms,aliq_icms")
                : f.ordem == OrdemItens::Codigo ? QStringLiteral("ORDER by cod_mer,cfop_nfce, cst_icms, aliq_icms")
                                                : QStringLiteral("ORDER by NOM_MER,cod_mer,cfop_nfce,cst_icms,aliq_icms"));
    return c;
}

std::vector<LinhaCfop> leCfop(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<LinhaCfop> r;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaCfop l;
        l.total = q.Fields(0).AsDecimal();
        l.codigo = q.Fields(1).AsInteger();
        l.cfop = q.Fields(2).AsString();
        l.cst = q.Fields(3).AsString();
        l.aliquota = q.Fields(4).AsDecimal();
        l.aliquotaSt = q.Fields(5).AsDecimal();
        l.nome = q.Fields(6).AsString();
        l.barras = q.Fields(7).AsString();
        r.push_back(std::move(l));
    }
    return r;
}

// An interval is written as soon as one of its ends has text: data1 "01/03" alone gives "Data:
// 01/03 a  | ". The separator also stays after the last piece, and with no text at all the result
// is empty.
QString textoFiltro(const TextosFiltro& t)
{
    QString r;
    if (!t.forma.isEmpty())
        r += QStringLiteral("Pagto: ") + t.forma + QStringLiteral(" | ");
    if (!t.cliente.isEmpty())
        r += QStringLiteral("Cliente: ") + t.cliente + QStringLiteral(" | ");
    if (!t.vendedor.isEmpty())
        r += QStringLiteral("Vendedor: ") + t.vendedor + QStringLiteral(" | ");
    if (!t.fornecedor.isEmpty())
        r += QStringLiteral("Fornecedor: ") + t.fornecedor + QStringLiteral(" | ");
    if (!t.data1.isEmpty() || !t.data2.isEmpty())
        r += QStringLiteral("Data: ") + t.data1 + QStringLiteral(" a ") + t.data2 + QStringLiteral(" | ");
    if (!t.numero1.isEmpty() || !t.numero2.isEmpty())
        r += QStringLiteral("Nummero: ") + t.numero1 + QStringLiteral(" a ") + t.numero2 + QStringLiteral(" | ");
    return r;
}

// A text without digits, or with zeros alone, reduces to an empty string and counts as zero, below
// any other number.
int comparaDigitos(const QString& a, const QString& b)
{
    // isDigit accepts digits of other scripts too; the 0x80 limit keeps just 0 to 9, on which the
    // text comparison below depends.
    auto digitos = [](const QString& s) {
        QString d;
        for (QChar c : s)
            if (c.isDigit() && c.unicode() < 0x80)
                d += c;
        qsizetype i = 0;
        while (i < d.size() && d[i] == QLatin1Char('0'))
            ++i;
        return d.mid(i);
    };
    const QString x = digitos(a), y = digitos(b);
    // With leading zeros gone the longer number is the larger, and at equal length text order is
    // numeric order. No conversion to an integer takes place, so long barcodes cannot overflow.
    // "0012" against "9" becomes "12" against "9": length 2 beats 1 and the answer is 1, although
    // "1" sorts before "9".
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    const int c = x.compare(y);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The barcode interval is copied first and works without a sector. m_setor records that a sector
// was asked for, apart from the department set, which stays empty when the sector has none; passa
// then rejects the rows instead of letting them all through.
TesteItens::TesteItens(vk::db::Database& db, vk::db::Transaction* tr, const FiltroItens& f) : m_intervalo(f.intervalo)
{
    if (!f.setor)
        return;
    m_setor = true;
    vk::db::Query q(db, QStringLiteral("select COD_DEP from DEPARTAMENTOS where NOM_SETOR = :setor"), {{QStringLiteral("setor"), *f.setor}}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        m_departamentos.insert(q.Fields(0).AsInteger());
    // With departments chosen as well, one answer is settled here for all rows. If the sector
    // holds 1 and 3 and the choice is 3 and 9, m_composto is true; with a choice of 9 alone it is
    // false.
    if (f.departamentos)
        m_composto = std::any_of(f.departamentos->cbegin(), f.departamentos->cend(), [this](int d) { return m_departamentos.contains(d); });
}

// Both ends of the interval are included and compared by numeric value, not as text. A
// default-constructed object has no interval and no sector, so it lets every row pass.
bool TesteItens::passa(const QString& barras, int departamento) const
{
    if (m_intervalo && (comparaDigitos(m_intervalo->first, barras) > 0 || comparaDigitos(barras, m_intervalo->second) > 0))
        return false;
    if (!m_setor)
        return true;
    // This tests whether the optional holds an answer, not the answer itself; a stored false must
    // be returned here and not fall through to the row's department.
    if (m_composto)
        return *m_composto;
    return m_departamentos.contains(departamento);
}

// The numbers are the column positions of consultaItens, from 0 across its select lines. Gaps such
// as 6, 19 and 20 are selected columns that LinhaItem does not keep; removing one from the select
// would shift all the later positions.
std::vector<LinhaItem> leItens(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<LinhaItem> r;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaItem i;
        i.descontoClube = q.Fields(1).AsDecimal();
        i.promocao = q.Fields(2).AsInteger();
        i.quantidade = q.Fields(3).AsDecimal();
        i.unitario = q.Fields(4).AsDecimal();
        i.subtotal = q.Fields(5).AsDecimal();
        i.complemento = q.Fields(7).AsString();
        i.custoItem = q.Fields(8).AsDecimal();
        i.compraItem = q.Fields(9).AsDecimal();
        i.pendente = q.Fields(10).AsDecimal();
        i.placa = q.Fields(11).AsString();
        i.cupom = q.Fields(12).AsInteger();
        i.caixa = q.Fields(13).AsInteger();
        i.data = q.Fields(14).AsDate();
        i.cliente = q.Fields(15).AsInteger();
        i.nomeCliente = q.Fields(16).AsString();
        i.vendedor = q.Fields(17).AsInteger();
        i.forma = q.Fields(18).AsString();
        // M.COD_RED is read here instead of I.COD_MER in column 0; the join makes them equal.
        i.codigo = q.Fields(21).AsInteger();
        i.barras = q.Fields(22).AsString();
        i.nome = q.Fields(23).AsString();
        i.unidade = q.Fields(24).AsString();
        i.ncm = q.Fields(25).AsInteger();
        i.fornecedor = q.Fields(26).AsInteger();
        i.departamento = q.Fields(27).AsInteger();
        // The select gives the product's costs as CUSTO_OPE, VLR_COM and VLR_CUS, which is not the
        // order of the struct's fields. The item's own VLR_CUS and VLR_COM were read at 8 and 9.
        i.custoOriginal = q.Fields(28).AsDecimal();
        i.compraCadastro = q.Fields(29).AsDecimal();
        i.custoMedio = q.Fields(30).AsDecimal();
        i.tributoPC = q.Fields(32).AsInteger();
        i.referencia = q.Fields(34).AsString();
        r.push_back(std::move(i));
    }
    return r;
}

// Positions follow the select of consultaEntregas. The unit in column 7 comes from the delivery
// row, whereas leItens takes the product's unit.
std::vector<LinhaEntrega> leEntregas(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<LinhaEntrega> r;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        LinhaEntrega e;
        e.cupom = q.Fields(0).AsInteger();
        e.caixa = q.Fields(1).AsInteger();
        e.data = q.Fields(2).AsDate();
        e.entrega = q.Fields(3).AsDate();
        e.quantidade = q.Fields(4).AsDecimal();
        e.unitario = q.Fields(5).AsDecimal();
        e.subtotal = q.Fields(6).AsDecimal();
        e.unidade = q.Fields(7).AsString();
        e.codigo = q.Fields(8).AsInteger();
        e.barras = q.Fields(9).AsString();
        e.nome = q.Fields(10).AsString();
        e.referencia = q.Fields(11).AsString();
        e.departamento = q.Fields(12).AsInteger();
        r.push_back(std::move(e));
    }
    return r;
}

// The condition cod_dep>0 leaves out code 0 and also gives the optional parts something to follow
// with "and". Codes and sector narrow the list together, so a chosen department outside the sector
// is not returned. Both share the map v, which is why their parameter names must differ.
QList<Grupo> leDepartamentos(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<QList<int>>& codigos,
                             const std::optional<QString>& setor)
{
    QVariantMap v;
    QString sql = QStringLiteral("Select COD_DEP, NOM_DEP from departamentos where cod_dep>0");
    if (codigos)
        sql += QStringLiteral(" and ") + condicaoCodigos(QStringLiteral("cod_dep"), *codigos, QStringLiteral("dep"), v);
    if (setor) {
        sql += QStringLiteral(" and NOM_SETOR = :setor");
        v[QStringLiteral("setor")] = *setor;
    }
    sql += QStringLiteral(" order by nom_dep, cod_dep");
    QList<Grupo> r;
    vk::db::Query q(db, sql, v, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    return r;
}

// The whole supplier table is read and just the wanted names are kept, so the statement does not
// grow with the number of codes. The result has one entry per code in the set, found or not.
QList<Grupo> leFornecedores(vk::db::Database& db, vk::db::Transaction* tr, const QSet<int>& codigos)
{
    QHash<int, QString> nomes;
    vk::db::Query q(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        if (codigos.contains(q.Fields(0).AsInteger()))
            nomes.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    QList<Grupo> r;
    for (int c : codigos)
        r.append({c, nomes.value(c)});
    // QSet has no defined order, so the sort is what makes the list repeatable; the code decides
    // between equal names. Unregistered codes have an empty name and come first: 2 "Beta", 5
    // "Alfa" and 9 unknown give 9, 5, 2.
    std::sort(r.begin(), r.end(), [](const Grupo& a, const Grupo& b) { return std::pair(a.nome, a.codigo) < std::pair(b.nome, b.codigo); });
    return r;
}

} // namespace vk::relatorios::vendas
