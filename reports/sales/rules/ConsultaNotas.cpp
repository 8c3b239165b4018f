/*
 * Composes the invoice report statements, walks their rows and loads the data that goes with them.
 * The consulta functions place select, from and joins on the first lines, pad the list and have
 * escreveFiltros write the invoice filters from a given line on. The percorre functions hand rows
 * to a callback one by one, while the le functions collect them in a vector; both read columns by
 * position, so select and reader must change together. Parcelas, Clientes, Complementos and
 * somasCfop take a list of numbers and read the whole interval between its smallest and largest.
 */
#include "ConsultaNotas.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <algorithm>

namespace vk::relatorios::notas {

using vk::Decimal;

namespace {

// These thirteen columns take positions 0 to 12 in the statements that begin with them, and leNota
// reads them there. A column added here moves the extra ones that percorreComissao and
// percorreItensNotas read from 13 on. The text needs the aliases N and O in the from line.
const QString kCamposNota = QStringLiteral(
    "N.NRO_VEN, N.NRO_NOTA, N.DATA_EMI, N.COD_CLI, N.COD_VEN, N.COD_NAT, O.NOM_CLI, N.VLR_PRO, N.VLR_TOTAL, "
    "N.BASE_ICMS, N.VLR_ICMS, N.BASE_ICMS_S, N.VLR_ICMS_S");
// The body row of an invoice: NRO_VEN and NRO_NOTA both hold the sale number, with its customer.
const QString kJuncaoCorpo = QStringLiteral("(O.NRO_VEN = N.NRO_VEN) and (O.NRO_NOTA = N.NRO_VEN) and (O.COD_CLI = N.COD_CLI)");

// The clauses of filters 1 to 12 into the lines from `primeira` (filter 1 there, filter 12 in
// primeira + 11); `itens` for the items conference's nature and co-operative act.
void escreveFiltros(ConsultaRelatorio& c, const FiltroNotas& f, int primeira, bool itens)
{
    // Turns a filter's number into its line: with `primeira` 20, filter 4 goes to 20 + 4 - 1 = 23.
    // The caller must keep the twelve lines from `primeira` free of other text.
    const auto n = [primeira](int filtro) { return primeira + filtro - 1; };
    if (f.cliente)
        c.linha(n(1), QStringLiteral("AND (N.COD_CLI = :cli)"), {{QStringLiteral("cli"), *f.cliente}});
    if (f.vendedor)
        c.linha(n(2), QStringLiteral("AND (N.COD_VEN = :ven)"), {{QStringLiteral("ven"), *f.vendedor}});
    if (f.numeros)
        c.linha(n(3), QStringLiteral("AND (N.NRO_NOTA >= :nro1) AND (N.NRO_NOTA <= :nro2)"),
                {{QStringLiteral("nro1"), f.numeros->first}, {QStringLiteral("nro2"), f.numeros->second}});
    if (f.datas)
        c.linha(n(4), QStringLiteral("AND (N.DATA_EMI >= :d1) AND (N.DATA_EMI <= :d2)"),
                {{QStringLiteral("d1"), f.datas->first}, {QStringLiteral("d2"), f.datas->second}});
    if (f.natureza)
        c.linha(n(5), itens ? QStringLiteral("AND (I.COD_CFOP_ITEM = :nat)") : QStringLiteral("AND (N.COD_NAT = :nat)"),
                {{QStringLiteral("nat"), *f.natureza}});
    if (f.entrada)
        c.linha(n(6), *f.entrada ? QStringLiteral("AND (N.TIPO_NOTA = 'E')") : QStringLiteral("AND (N.TIPO_NOTA = 'S')"));
    if (f.empresa)
        c.linha(n(7), QStringLiteral("AND (N.COD_EMP = :emp)"), {{QStringLiteral("emp"), *f.empresa}});
    if (f.operacao)
        c.linha(n(8), clausulaOperacao(*f.operacao));
    if (f.transportador)
        c.linha(n(9), QStringLiteral("AND (N.COD_TRA = :tra)"), {{QStringLiteral("tra"), *f.transportador}});
    // The act is a column of the item, so the clause is written just for statements that have
    // ITENS_NOTA as I; elsewhere the choice is ignored.
    if (itens && f.atoCooperativo)
        c.linha(n(10), QStringLiteral("AND (I.ATO_COOP = 'T')"));
    // Choice 0 selects type '1', choice 1 selects '3', and any other value selects '2' or '0'. The
    // parentheses around the "or" keep it from cancelling the conditions joined by AND before it.
    if (f.qualNota)
        c.linha(n(11), *f.qualNota == 0   ? QStringLiteral("AND (N.TIPO_IMP_NOTA = '1')")
                       : *f.qualNota == 1 ? QStringLiteral("AND (N.TIPO_IMP_NOTA = '3')")
                                          : QStringLiteral("AND (N.TIPO_IMP_NOTA = '2' or N.TIPO_IMP_NOTA = '0')"));
    if (f.comBaixa)
        c.linha(n(12), *f.comBaixa ? QStringLiteral("AND (N.GRAVA_ESTOQUE = 'T')") : QStringLiteral("AND (N.GRAVA_ESTOQUE = 'F')"));
}

// Reads the row the query stands on and does not advance it. It fits statements whose select
// starts with kCamposNota; fields beyond column 12 keep their defaults until the caller fills
// them.
Nota leNota(vk::db::Query& q)
{
    Nota n;
    n.venda = q.Fields(0).AsInteger();
    n.numero = q.Fields(1).AsInteger();
    n.emissao = q.Fields(2).AsDate();
    n.cliente = q.Fields(3).AsInteger();
    n.vendedor = q.Fields(4).AsInteger();
    n.natureza = q.Fields(5).AsInteger();
    n.nome = q.Fields(6).AsString();
    n.produtos = q.Fields(7).AsDecimal();
    n.total = q.Fields(8).AsDecimal();
    n.baseIcms = q.Fields(9).AsDecimal();
    n.icms = q.Fields(10).AsDecimal();
    n.baseSt = q.Fields(11).AsDecimal();
    n.icmsSt = q.Fields(12).AsDecimal();
    return n;
}

// Smallest and largest value of the list, in that order. The list must not be empty, since both
// iterators are dereferenced; the callers test this first. For 40, 7 and 19 the result is 7 and
// 40.
std::pair<int, int> faixa(const QList<int>& v)
{
    const auto [a, b] = std::minmax_element(v.begin(), v.end());
    return {*a, *b};
}

// The slashes keep the four numbers apart: without them sale 1 with integrador 23 and sale 12 with
// integrador 3 would begin with the same text. Writing and lookup in Complementos both go through
// this function, so the format can change in one place.
QString chaveComplemento(int venda, int integrador, int controle, int produto)
{
    return QStringLiteral("%1/%2/%3/%4").arg(venda).arg(integrador).arg(controle).arg(produto);
}

} // namespace

// The texts are fixed and need no parameters, but they do need NOTA_FISCAL under the alias N. A
// value outside the switch gives an empty clause, which restricts nothing.
QString clausulaOperacao(TipoOperacao t)
{
    switch (t) {
    case TipoOperacao::Vista:
        return QStringLiteral("and N.NROTITULO like 'VENDA A VISTA%'");
    case TipoOperacao::Prazo:
        return QStringLiteral("and N.NROTITULO like 'VENDA A PRAZO%'");
    // Takes whatever does not begin with OUTRAS, so cheque, credit and deposit titles count along
    // with cash and term sales. A null title satisfies neither this test nor its opposite below.
    case TipoOperacao::TodasVendas:
        return QStringLiteral("and N.NROTITULO not like 'OUTRAS%'");
    case TipoOperacao::Outras:
        return QStringLiteral("and N.NROTITULO like 'OUTRAS%'");
    case TipoOperacao::Deposito:
        // fromUtf8 decodes the accented letter; the comparison is exact, so the missing accent in
        // BANCARIO is part of the value searched for.
        return QString::fromUtf8("and N.NROTITULO = 'DEPÓSITO BANCARIO'");
    case TipoOperacao::Cheque:
        return QStringLiteral("and N.NROTITULO = 'CHEQUE'");
    case TipoOperacao::ChequePre:
        return QStringLiteral("and N.NROTITULO = 'CHEQUE PRE'");
    case TipoOperacao::Credito:
        return QStringLiteral("and N.NROTITULO = 'CREDITO'");
    case TipoOperacao::Debito:
        return QStringLiteral("and N.NROTITULO = 'DEBITO'");
    }
    return {};
}

ConsultaRelatorio consultaNotas(const FiltroNotas& f)
{
    QStringList l{QStringLiteral("select ") + kCamposNota, QStringLiteral("from NOTA_FISCAL N, OBSCORPONOTA O"),
                  QStringLiteral("where ") + kJuncaoCorpo};
    while (l.size() < 32)
        l << QString();
    ConsultaRelatorio c(l);
    escreveFiltros(c, f, 8, false);
    c.linha(20, f.ordem == OrdemNotas::Cliente   ? QStringLiteral("ORDER BY O.NOM_CLI, N.NRO_NOTA")
                : f.ordem == OrdemNotas::Emissao ? QStringLiteral("ORDER BY N.DATA_EMI, N.NRO_NOTA")
                                                 : QStringLiteral("ORDER BY N.NRO_NOTA"));
    return c;
}

ConsultaRelatorio consultaItensNotas(const FiltroNotas& f)
{
    QStringList l{QStringLiteral("select ") + kCamposNota +
                      QStringLiteral(", I.COD_MER, M.COD_BAR, M.NOM_MER, M.UNI_MER, M.COD_NCM, I.QTD_MER, I.VLR_UNI, I.SUB_TOT, "
                                     "I.LINHA_LIVRE1, I.INTEGRADOR, I.CONTROL, I.CFOP_ITEM, I.CST_ITEM, I.COD_CFOP_ITEM, I.BASE_ICMS, "
                                     "I.VLR_ICMS, I.BASE_ICMS_ST, I.VLR_ICMS_ST, I.P_MVA, I.P_ICMS_ST"),
                  QStringLiteral("from NOTA_FISCAL N, ITENS_NOTA I, MERCADORIAS M, OBSCORPONOTA O"),
                  QStringLiteral("where (I.NRO_VEN = N.NRO_VEN) and (I.COD_MER = M.COD_RED) and ") + kJuncaoCorpo};
    while (l.size() < 34)
        l << QString();
    ConsultaRelatorio c(l);
    escreveFiltros(c, f, 20, true);
    // An invoice's items stay together in every order.
    c.linha(33, f.ordem == OrdemNotas::Cliente   ? QStringLiteral("ORDER BY O.NOM_CLI, N.NRO_NOTA, N.NRO_VEN, I.NRO_ITEM")
                : f.ordem == OrdemNotas::Emissao ? QStringLiteral("ORDER BY N.DATA_EMI, N.NRO_NOTA, N.NRO_VEN, I.NRO_ITEM")
                                                 : QStringLiteral("ORDER BY N.NRO_NOTA, N.NRO_VEN, I.NRO_ITEM"));
    return c;
}

// Takes invoices with a seller and finds the body row by sale number in NRO_NOTA and by customer,
// without the NRO_VEN test of kJuncaoCorpo. The three columns added after kCamposNota take
// positions 13 to 15, where percorreComissao expects them.
ConsultaRelatorio consultaComissao(const FiltroNotas& f)
{
    QStringList l{QStringLiteral("select ") + kCamposNota + QStringLiteral(", N.PERC_COM, N.VLR_COM, O.HIST7"),
                  QStringLiteral("from NOTA_FISCAL N, OBSCORPONOTA O"),
                  QStringLiteral("where (N.COD_VEN > 0) and (O.NRO_NOTA = N.NRO_VEN) and (O.COD_CLI = N.COD_CLI)")};
    while (l.size() < 20)
        l << QString();
    ConsultaRelatorio c(l);
    FiltroNotas g = f;
    g.atoCooperativo = false;
    escreveFiltros(c, g, 8, false);
    c.linha(19, QStringLiteral("ORDER BY N.COD_VEN, N.NRO_NOTA"));
    return c;
}

// Rows go to the callback as they are fetched and are not kept, so memory does not grow with the
// period. The Nota passed lives just for the call; a callback that needs it later must copy it.
void percorreNotas(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Nota&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next())
        f(leNota(q));
}

void percorreComissao(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Nota&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        Nota n = leNota(q);
        n.percComissao = q.Fields(13).AsDecimal();
        n.comissao = q.Fields(14).AsDecimal();
        n.pedido = q.Fields(15).AsString();
        f(n);
    }
}

// The invoice is rebuilt for each item, so its totals repeat: an invoice of 100.00 with three
// items brings 100.00 three times. A callback that adds up invoice values must first check that
// the sale has changed, which works because the ordering keeps an invoice's items together.
void percorreItensNotas(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                        const std::function<void(const Nota&, const ItemNota&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const Nota n = leNota(q);
        ItemNota i;
        i.codigo = q.Fields(13).AsInteger();
        i.barras = q.Fields(14).AsString();
        i.nome = q.Fields(15).AsString();
        i.unidade = q.Fields(16).AsString();
        i.ncm = q.Fields(17).AsString();
        i.quantidade = q.Fields(18).AsDecimal();
        i.unitario = q.Fields(19).AsDecimal();
        i.subtotal = q.Fields(20).AsDecimal();
        i.linhaLivre = q.Fields(21).AsString();
        i.integrador = q.Fields(22).AsInteger();
        i.controle = q.Fields(23).AsInteger();
        i.cfop = q.Fields(24).AsString();
        i.cst = q.Fields(25).AsString();
        i.naturezaCfop = q.Fields(26).AsInteger();
        i.baseIcms = q.Fields(27).AsDecimal();
        i.icms = q.Fields(28).AsDecimal();
        i.baseSt = q.Fields(29).AsDecimal();
        i.icmsSt = q.Fields(30).AsDecimal();
        i.mva = q.Fields(31).AsDecimal();
        i.aliqSt = q.Fields(32).AsDecimal();
        f(n, i);
    }
}

// Loads the instalments of the listed sales, grouped by sale and customer. Paid ones are read just
// when `recebidas` is set, and open ones in any case, into separate maps. With no sales nothing is
// queried and both maps stay empty, which also protects the call to faixa.
Parcelas::Parcelas(vk::db::Database& receber, vk::db::Transaction* tr, const QList<int>& vendas, bool recebidas)
{
    if (vendas.isEmpty())
        return;
    const auto [menor, maior] = faixa(vendas);
    const QSet<int> listadas(vendas.begin(), vendas.end());
    // Table and value column cannot be bound, so they are joined into the text; the calls below
    // pass fixed names. The value column differs by table, VLR_PAG for received and VLR_PAR for
    // open accounts, yet both land in the same field of Parcela.
    const auto le = [&](const QString& tabela, const QString& valor, QHash<QPair<int, int>, QList<Parcela>>& destino) {
        vk::db::Query q(receber,
                        QStringLiteral("select NUMERO_OP, COD_CLI, NRO_PAR, DATA_VEN, ") + valor + QStringLiteral(" from ") + tabela +
                            QStringLiteral(" where (TIPO_OP = 'NF') and (NUMERO_CX = 0) and (NUMERO_OP >= :v1) and (NUMERO_OP <= :v2) "
                                           "order by NUMERO_OP, COD_CLI, NRO_PAR"),
                        {{QStringLiteral("v1"), menor}, {QStringLiteral("v2"), maior}}, tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int venda = q.Fields(0).AsInteger();
            // The interval also brings in sales nobody asked for: with 10, 50 and 900 listed, sale
            // 11 is fetched and dropped here. The statement's order by NRO_PAR leaves each list in
            // instalment order.
            if (listadas.contains(venda))
                destino[{venda, q.Fields(1).AsInteger()}] << Parcela{q.Fields(2).AsInteger(), q.Fields(3).AsDate(), q.Fields(4).AsDecimal()};
        }
    };
    if (recebidas)
        le(QStringLiteral("CONTASRECEBIDAS"), QStringLiteral("VLR_PAG"), m_recebidas);
    le(QStringLiteral("CONTASARECEBER"), QStringLiteral("VLR_PAR"), m_abertas);
}

// Runs up to two independent queries: the customers whose city starts with the prefix, and the
// details of the customers listed. m_filtro tells "no city asked for" apart from a prefix that
// matched nobody, since m_naCidade is empty in both cases.
Clientes::Clientes(vk::db::Database& receber, vk::db::Transaction* tr, const QList<int>& codigos, bool cidades, bool nomes,
                   const std::optional<QString>& prefixoCidade, bool enderecos)
    : m_filtro(prefixoCidade.has_value())
{
    // This part comes before the early return on purpose of the data: the city set does not depend
    // on `codigos` and is needed even when no details are requested.
    if (prefixoCidade) {
        vk::db::Query q(receber, QStringLiteral("select CODIGO from CLIENTES where CIDADE starting with :cid"),
                        {{QStringLiteral("cid"), *prefixoCidade}}, tr);
        for (q.Open(); !q.Eof(); q.Next())
            m_naCidade.insert(q.Fields(0).AsInteger());
    }
    if ((!cidades && !nomes && !enderecos) || codigos.isEmpty())
        return;
    // Unlike in Parcelas, unlisted customers inside the interval stay in the maps, so a customer's
    // presence there does not mean that it was in `codigos`. The flags choose which maps are
    // filled; a customer can have a name here and no city.
    const auto [menor, maior] = faixa(codigos);
    vk::db::Query q(receber, QStringLiteral("select CODIGO, CIDADE, NOME, ENDERECO, UF from CLIENTES where CODIGO >= :c1 and CODIGO <= :c2"),
                    {{QStringLiteral("c1"), menor}, {QStringLiteral("c2"), maior}}, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int c = q.Fields(0).AsInteger();
        if (cidades)
            m_cidades.insert(c, q.Fields(1).AsString());
        if (nomes)
            m_nomes.insert(c, q.Fields(2).AsString());
        if (enderecos)
            m_enderecos.insert(c, {q.Fields(3).AsString(), q.Fields(4).AsString()});
    }
}

// Reads the additional texts of the items in one query, keyed by sale, integrador, control and
// product. Sales that lie in the interval without being listed are stored too; they do no harm, as
// de asks for a complete key.
Complementos::Complementos(vk::db::Database& db, vk::db::Transaction* tr, const QList<int>& vendas)
{
    if (vendas.isEmpty())
        return;
    const auto [menor, maior] = faixa(vendas);
    vk::db::Query q(db,
                    QStringLiteral("select NRO_VEN, INTEGRADOR, CONTROL, COD_MER, ADC_ITEM1, ADC_ITEM2, ADC_ITEM3, ADC_ITEM4, ADC_ITEM5, "
                                   "ADC_ITEM6, ADC_ITEM7, ADC_ITEM8, ADC_ITEM9, ADC_ITEM10 from INFO_ADC_ITEM "
                                   "where NRO_VEN >= :v1 and NRO_VEN <= :v2"),
                    {{QStringLiteral("v1"), menor}, {QStringLiteral("v2"), maior}}, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const QString k = chaveComplemento(q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsInteger(), q.Fields(3).AsInteger());
        // The first row read for a key is the one kept; a later duplicate is skipped before its
        // texts are fetched.
        if (m_linhas.contains(k))
            continue;
        Complemento c;
        // Columns 4 to 13 are ADC_ITEM1 to ADC_ITEM10, so campos[0] holds ADC_ITEM1 and the list
        // has ten entries, blank ones included.
        for (int i = 4; i < 14; ++i)
            c.campos << q.Fields(i).AsString();
        m_linhas.insert(k, c);
    }
}

// Returns nullptr when the item has no additional texts, so the caller must test it. The pointer
// refers to an entry inside m_linhas: this object keeps ownership, and the pointer must not
// outlive it.
const Complemento* Complementos::de(int venda, int integrador, int controle, int produto) const
{
    const auto it = m_linhas.constFind(chaveComplemento(venda, integrador, controle, produto));
    return it == m_linhas.cend() ? nullptr : &*it;
}

// Natureza is filled by position with name, CFOP and TIPO_PC, so its fields must stay in the order
// of the select after the code.
QHash<int, Natureza> naturezas(vk::db::Database& db, vk::db::Transaction* tr)
{
    QHash<int, Natureza> r;
    vk::db::Query q(db, QStringLiteral("select COD_NAT, NOM_NAT, CFOP, TIPO_PC from NATUREZA"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), Natureza{q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()});
    return r;
}

// Sections count from 0, so index 1 is the text between the first and second '^': "A^B^C" gives
// "B". Text without a '^' gives an empty string.
QString segundoCampo(const QString& tipoPc)
{
    return tipoPc.section(QLatin1Char('^'), 1, 1);
}

QHash<int, QList<std::pair<QString, Decimal>>> somasCfop(vk::db::Database& db, vk::db::Transaction* tr, const QList<int>& vendas)
{
    QHash<int, QList<std::pair<QString, Decimal>>> r;
    if (vendas.isEmpty())
        return r;
    const auto [menor, maior] = faixa(vendas);
    const QSet<int> listadas(vendas.begin(), vendas.end());
    vk::db::Query q(db,
                    QStringLiteral("select NRO_VEN, CFOP_ITEM, sum(SUB_TOT) from ITENS_NOTA where NRO_VEN > 0 and NRO_VEN >= :v1 and "
                                   "NRO_VEN <= :v2 group by NRO_VEN, CFOP_ITEM order by NRO_VEN, CFOP_ITEM"),
                    {{QStringLiteral("v1"), menor}, {QStringLiteral("v2"), maior}}, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        const int v = q.Fields(0).AsInteger();
        if (listadas.contains(v))
            r[v].append({q.Fields(1).AsString(), q.Fields(2).AsDecimal()});
    }
    return r;
}

// Multiplies first, then divides by 100 and rounds to two places at the end, so the cents are not
// rounded twice. A base of 33.33 at 7 gives 233.31, then 2.3331 and finally 2.33.
Decimal valorTributo(const Decimal& base, const Decimal& aliquota)
{
    return ArredondaCasas(2, DivisaoSegura(base * aliquota, Decimal(100), 6));
}

// A blank setting is a valid answer, a default Decimal, and not an empty optional, so a caller can
// tell it from having no value. The trim serves that test alone; other text goes to fromString
// with its spaces.
std::optional<Decimal> aliquotaConfigurada(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return Decimal();
    return Decimal::fromString(texto);
}

// The members are given by position, so this list must follow their order in
// ConferenciaCanceladas.
vk::relatorios::vendas::ConferenciaCanceladas canceladasNfe()
{
    return {{55, 0}, QString::fromUtf8("Relatório de conferência de notas canceladas/inutilizadas"), QStringLiteral("Chave NFE"), 55};
}

namespace {

// The product tab's statement: the select, from and join lines given, the filter clauses from
// line 13, the ordering in line 40.
ConsultaRelatorio consultaProdutoCom(QStringList l, const FiltroProdutos& f)
{
    while (l.size() < 41)
        l << QString();
    ConsultaRelatorio c(l);
    FiltroNotas n = f.notas;
    n.cidade.reset();
    escreveFiltros(c, n, 13, true);
    if (f.departamentos) {
        QVariantMap v;
        const QString cl = QStringLiteral(" AND ") + condicaoCodigos(QStringLiteral("M.DEP_MER"), *f.departamentos, QStringLiteral("dep"), v);
        c.linha(25, cl, v);
    }
    // Column and parameter name are literals from the calls below and go into the text; the typed
    // prefix is bound. `nome` serves both as placeholder and as map key, so the two cannot drift
    // apart.
    const auto prefixo = [&c](int linha, const char* coluna, const std::optional<QString>& t, const char* nome) {
        if (t)
            c.linha(linha, QStringLiteral("AND (M.%1 STARTING WITH :%2)").arg(QLatin1String(coluna), QLatin1String(nome)), {{QLatin1String(nome), *t}});
    };
    prefixo(26, "NOM_MER", f.nome, "nome");
    prefixo(27, "COD_BAR", f.barras, "barras");
    prefixo(28, "LOC_MER", f.localizacao, "loc");
    prefixo(29, "REF_MER", f.referencia, "ref");
    if (f.codigos)
        c.linha(30, QStringLiteral("AND (M.COD_RED >= :red1) AND (M.COD_RED <= :red2)"),
                {{QStringLiteral("red1"), f.codigos->first}, {QStringLiteral("red2"), f.codigos->second}});
    if (f.fornecedor)
        c.linha(31, QStringLiteral("AND (M.COD_FOR = :forn)"), {{QStringLiteral("forn"), *f.fornecedor}});
    if (f.tributacao)
        c.linha(32, QStringLiteral("AND (M.ICM_PROG = :trib)"), {{QStringLiteral("trib"), *f.tributacao}});
    return c;
}

// The ordering after the product's key: a product's rows stay together in every order.
QString ordemProduto(OrdemProdutos o, const QString& depois)
{
    // Each variant ends in a comma, so `depois` must not be empty. The code after barcode or name
    // separates products that share the same text.
    return (o == OrdemProdutos::Barras     ? QStringLiteral("ORDER BY M.COD_BAR, M.COD_RED, ")
            : o == OrdemProdutos::Reduzido ? QStringLiteral("ORDER BY M.COD_RED, ")
                                           : QStringLiteral("ORDER BY M.NOM_MER, M.COD_RED, ")) +
           depois;
}

} // namespace

// One row per invoice item. Ordering by sale and item number after the product's key gives its
// rows a fixed sequence; leItensProduto reads the columns in the order written here.
ConsultaRelatorio consultaItensProduto(const FiltroProdutos& f)
{
    ConsultaRelatorio c = consultaProdutoCom(
        {QStringLiteral("select N.NRO_VEN, N.NRO_NOTA, N.DATA_EMI, N.COD_CLI, O.NOM_CLI, I.INTEGRADOR, I.CONTROL, I.COD_MER, "
                        "M.COD_BAR, M.NOM_MER, M.UNI_MER, M.DEP_MER, M.COD_FOR, M.COD_NCM, I.QTD_MER, I.VLR_UNI, I.SUB_TOT, "
                        "I.LINHA_LIVRE1, M.VLR_CUS, M.CUSTO_OPE, M.VLR_COM"),
         QStringLiteral("from NOTA_FISCAL N, ITENS_NOTA I, MERCADORIAS M, OBSCORPONOTA O"),
         QStringLiteral("where (I.NRO_VEN = N.NRO_VEN) and (I.COD_MER = M.COD_RED) and ") + kJuncaoCorpo},
        f);
    c.linha(40, ordemProduto(f.ordem, QStringLiteral("N.NRO_VEN, I.NRO_ITEM")));
    return c;
}

// One row per batch of an item: an item split over two batches appears twice, and an item without
// a batch record does not appear, since the join is an inner one. The batch is tied to the sale
// through L.NRO_NOTA = N.NRO_VEN, the sale number and not the invoice number. L.ID_COD fixes the
// sequence of batches within an item.
ConsultaRelatorio consultaLotesProduto(const FiltroProdutos& f)
{
    // The sale's batch records (TIPO_OPE 'V'): a purchase batch keyed by its own note never
    // stands for a sale's, whatever numbers they share.
    ConsultaRelatorio c = consultaProdutoCom(
        {QStringLiteral("select N.NRO_VEN, N.NRO_NOTA, N.DATA_EMI, N.COD_CLI, N.NROTITULO, N.NOME_RESP, N.DATA_PED, N.DATA_SAI, I.COD_MER, "
                        "M.NOM_MER, M.COD_BAR, M.REF_MER, M.APE_CUP, M.APLICACAO, M.DEP_MER, O.NOM_TRA, O.CNPJ_CPF_TRA, L.NRO_LOTE, L.QTD_LOTE"),
         QStringLiteral("from NOTA_FISCAL N, ITENS_NOTA I, MERCADORIAS M, OBSCORPONOTA O, LOTES_COMPRA L"),
         QStringLiteral("where (I.NRO_VEN = N.NRO_VEN) and (I.INTEGRADOR = N.INTEGRADOR) and (I.COD_MER = M.COD_RED) and (L.NRO_ITEM = I.NRO_ITEM) "
                        "and (L.NRO_NOTA = N.NRO_VEN) and (L.INTEGRADORC = N.INTEGRADOR) and (L.TIPO_OPE = 'V') and ") +
             kJuncaoCorpo},
        f);
    c.linha(40, ordemProduto(f.ordem, QStringLiteral("N.NRO_VEN, I.NRO_ITEM, L.ID_COD")));
    return c;
}

// Positions follow the select of consultaLotesProduto. Some fields have names unlike their
// columns: pagamento is NROTITULO, generico is APE_CUP and apresentacao is APLICACAO. The quantity
// is that of the batch, not of the whole item.
std::vector<LoteVendido> leLotesProduto(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<LoteVendido> r;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        LoteVendido l;
        l.venda = q.Fields(0).AsInteger();
        l.numero = q.Fields(1).AsInteger();
        l.emissao = q.Fields(2).AsDate();
        l.cliente = q.Fields(3).AsInteger();
        l.pagamento = q.Fields(4).AsString();
        l.responsavel = q.Fields(5).AsString();
        l.pedido = q.Fields(6).AsDate();
        l.saida = q.Fields(7).AsDate();
        l.codigo = q.Fields(8).AsInteger();
        l.nome = q.Fields(9).AsString();
        l.barras = q.Fields(10).AsString();
        l.referencia = q.Fields(11).AsString();
        l.generico = q.Fields(12).AsString();
        l.apresentacao = q.Fields(13).AsString();
        l.departamento = q.Fields(14).AsInteger();
        l.transportador = q.Fields(15).AsString();
        l.documentoTransportador = q.Fields(16).AsString();
        l.lote = q.Fields(17).AsString();
        l.quantidade = q.Fields(18).AsDecimal();
        r.push_back(std::move(l));
    }
    return r;
}

// Positions follow the select of consultaItensProduto. The last three are costs from the product's
// registration, VLR_CUS, CUSTO_OPE and VLR_COM, so they show its present values and not those of
// the sale.
std::vector<ItemProduto> leItensProduto(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<ItemProduto> r;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        ItemProduto i;
        i.venda = q.Fields(0).AsInteger();
        i.numero = q.Fields(1).AsInteger();
        i.emissao = q.Fields(2).AsDate();
        i.cliente = q.Fields(3).AsInteger();
        i.nomeCliente = q.Fields(4).AsString();
        i.integrador = q.Fields(5).AsInteger();
        i.controle = q.Fields(6).AsInteger();
        i.codigo = q.Fields(7).AsInteger();
        i.barras = q.Fields(8).AsString();
        i.nome = q.Fields(9).AsString();
        i.unidade = q.Fields(10).AsString();
        i.departamento = q.Fields(11).AsInteger();
        i.fornecedor = q.Fields(12).AsInteger();
        i.ncm = q.Fields(13).AsInteger();
        i.quantidade = q.Fields(14).AsDecimal();
        i.unitario = q.Fields(15).AsDecimal();
        i.subtotal = q.Fields(16).AsDecimal();
        i.linhaLivre = q.Fields(17).AsString();
        i.custoMedio = q.Fields(18).AsDecimal();
        i.custoOriginal = q.Fields(19).AsDecimal();
        i.compraCadastro = q.Fields(20).AsDecimal();
        r.push_back(std::move(i));
    }
    return r;
}

// Loads the sector's departments once, so that a row can be tested without a query of its own.
// Without a sector nothing is read and m_ativo keeps its initial value.
TesteSetor::TesteSetor(vk::db::Database& db, vk::db::Transaction* tr, const std::optional<QString>& setor)
{
    if (!setor)
        return;
    // Set before the query runs, so a sector that has no departments still counts as asked for and
    // is not confused with no sector at all.
    m_ativo = true;
    vk::db::Query q(db, QStringLiteral("select COD_DEP from DEPARTAMENTOS where NOM_SETOR = :setor"), {{QStringLiteral("setor"), *setor}}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        m_departamentos.insert(q.Fields(0).AsInteger());
}

} // namespace vk::relatorios::notas
