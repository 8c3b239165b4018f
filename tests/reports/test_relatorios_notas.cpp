// The invoice report on a small shop: eight invoices over March and April 2026, in and out, of
// every payment kind and kind of print, two salespeople and one without, natures 1 and 2 sharing
// CFOP 5102 and nature 3 of 5405, a customer in PELOTAS and one missing from the register, an
// invoice without body row, one with a down payment received and two open instalments. Each
// filter is compared with a query the test writes with literal values; the pages with lines
// written by hand; the totals with sums the test makes in SQL; the sheets read back cell by
// cell; the window's bad input refused naming its filter.
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaNotas.h>
#include <reports/sales/RelatoriosNotas.h>
#include <reports/sales/TotalNcm.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stand in the global
// namespace, where QString lives. With it a failed comparison of lines or cells shows readable
// text in quotes; without it the library falls back on its generic printing of the string's
// elements.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::notas;
using vk::Decimal;

namespace {

// The day handed to every print call made directly by these tests, so those pages don't depend on
// the clock. It lies after the last invoice of the shop.
const QDate kHoje(2026, 5, 2);

// One NOTA_FISCAL row and the customer name for its body row. The link between tables is venda,
// the sale number; numero is the number the reports show. Amounts are text so that they reach the
// database as exact decimals and not through a binary floating point value. With corpo false no
// OBSCORPONOTA row is written, and the queries of these tests then leave the invoice out.
struct DadosNota {
    int venda, numero;
    const char* tipo;
    QDate emissao;
    int cliente, vendedor, natureza;
    const char* titulo;
    const char* impressao;
    const char* estoque;
    int empresa, transportador;
    const char* produtos;
    const char* total;
    const char* perc;
    const char* comissao;
    bool corpo;
    const char* nome;
};

// sale, number, kind, date, customer, salesperson, nature, payment, print kind, stock, company, carrier, products, total, %, commission, body, name
const DadosNota kNotas[] = {
    {101, 1, "S", QDate(2026, 3, 2), 10, 1, 1, "VENDA A VISTA", "1", "T", 1, 0, "1000", "1000", "3", "30", true, "MARIA SILVA"},
    {102, 2, "S", QDate(2026, 3, 5), 11, 1, 2, "VENDA A PRAZO 30/60", "1", "T", 1, 5, "100", "100", "3", "3", true, "JOAO PEREIRA"},
    {103, 3, "S", QDate(2026, 3, 20), 99, 2, 1, "OUTRAS OPERACOES", "3", "F", 2, 0, "50", "50", "3", "1.5", true, "CLIENTE SEM CADASTRO"},
    {104, 4, "E", QDate(2026, 4, 1), 10, 0, 3, "CHEQUE PRE", "0", "T", 1, 0, "200", "210", "0", "0", true, "MARIA SILVA"},
    {105, 5, "S", QDate(2026, 4, 10), 12, 2, 1, "VENDA A VISTA", "1", "F", 1, 0, "100", "100", "3", "3", true,
     "DISTRIBUIDORA DE ALIMENTOS O'BRIEN E FILHOS LTDA"},
    {106, 6, "S", QDate(2026, 4, 15), 11, 1, 1, "VENDA A PRAZO", "1", "T", 1, 0, "70", "70", "3", "2.1", false, ""},
    {107, 7, "S", QDate(2026, 4, 20), 10, 1, 1, "VENDA A PRAZO", "0", "T", 1, 0, "150", "150", "3", "4.5", true, "MARIA SILVA"},
    {108, 8, "S", QDate(2026, 4, 25), 12, 1, 3, "CHEQUE", "2", "F", 1, 0, "80", "80", "2", "1.6", true,
     "DISTRIBUIDORA DE ALIMENTOS O'BRIEN E FILHOS LTDA"},
};

// Compatibility decomposition splits an accented letter into its base and a combining mark, and
// the mark is dropped; whatever is still outside ASCII becomes '?'. So "Emissão" becomes
// "Emissao". Expected and printed text go through the same folding where accents would otherwise
// decide the comparison.
QString asc(const QString& t)
{
    QString r;
    for (QChar c : t.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.unicode() < 0x80 ? c : QLatin1Char('?');
    return r;
}

// The widths in use tell the layouts apart: 135 for the ordinary page, 160 for the wide ones, 120
// above an invoice's items. The rule under a salesperson is the heading's length plus two:
// "Vendedor: 1 - ANA VENDAS" has 24 characters, hence regua(26), and "Vendedor: 2 - BRUNO" has 19,
// hence regua(21).
QString regua(int n)
{
    return QString(n, QLatin1Char('-'));
}

// The pictures go beside the test binary and not into the temporary folder, so that they are still
// there to look at after the run. mkpath() succeeds when the folder already exists, which lets
// each test call this without caring which one came first.
QString pastaPng()
{
    const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/janelas_1366x768");
    QDir().mkpath(p);
    return p;
}

// Fills the invoice and receivables databases with the shop and turns a print call into lists of
// page lines. The expected side comes from esperadas() and soma(), which query the tables with
// their own SQL and don't use the report's statements, so that a mistake in a report's query can't
// repeat itself in the expectation.
class NotasTest : public RelatoriosFixture {
protected:
    // Writes the invoice side first and ends it with grava(), then the receivables side with its
    // own commit. Tests call it before anything is printed. The amounts below are tied together by
    // the expected lines further down, so changing one row means working out the totals again.
    void loja()
    {
        // Emptying both registers makes the rows below the only ones, whatever was there before,
        // and keeps codes 1 to 3 free for the inserts.
        sql(QStringLiteral("DELETE FROM NATUREZA"));
        sql(QStringLiteral("DELETE FROM VENDEDORES"));
        // TIPO_PC is a list split by '^' that starts with an empty first field: "^02 - Aliq^" has
        // "02 - Aliq" as its second. The items page prints only the "02" of it, the items sheet
        // the whole text. Natures 1 and 2 have the same CFOP so that a total by nature and a total
        // by CFOP give different results.
        for (const auto& [c, n, cfop, pc] : {std::tuple{1, "VENDA MERCADORIA", "5102", "^01 - Tributavel^"}, {2, "VENDA CONSUMIDOR", "5102", "^02 - Aliq^"},
                                             {3, "VENDA ST", "5405", "^49 - Outras^"}})
            sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, TIPO_PC) VALUES (:c, :n, :f, :p)"),
                {{"c", c}, {"n", QLatin1String(n)}, {"f", QLatin1String(cfop)}, {"p", QLatin1String(pc)}});
        // Salesperson 3 has no invoice and must get no heading in the commission report. Code 0,
        // used by invoice 104, is deliberately absent here, and that invoice doesn't show up in
        // the commission either.
        for (const auto& [c, n] : {std::pair{1, "ANA VENDAS"}, {2, "BRUNO"}, {3, "CARLOS SEM NOTAS"}})
            sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (:c, :n)"), {{"c", c}, {"n", QLatin1String(n)}});
        sql(QStringLiteral("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA) VALUES (5, 'TRANSPORTES SUL')"));
        for (const DadosNota& n : kNotas) {
            // The value :pro is bound to both VLR_PRO and BASE_ICMS, and the ICMS is 18 % of it:
            // 1000 gives 180, 100 gives 18. The substitution base and tax are 10 and 1.8 on each
            // invoice, so the SPED totals of two invoices are 20,00 and 3,60.
            sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, DATA_EMI, COD_CLI, COD_VEN, COD_NAT, NROTITULO, TIPO_IMP_NOTA, "
                               "GRAVA_ESTOQUE, COD_EMP, COD_TRA, VLR_PRO, VLR_TOTAL, BASE_ICMS, VLR_ICMS, BASE_ICMS_S, VLR_ICMS_S, PERC_COM, VLR_COM) "
                               "VALUES (:v, :n, :t, :d, :c, :ven, :nat, :tit, :imp, :est, :emp, :tra, :pro, :tot, :pro, :icms, 10, 1.8, :perc, :com)"),
                {{"v", n.venda},
                 {"n", n.numero},
                 {"t", QLatin1String(n.tipo)},
                 {"d", n.emissao},
                 {"c", n.cliente},
                 {"ven", n.vendedor},
                 {"nat", n.natureza},
                 {"tit", QLatin1String(n.titulo)},
                 {"imp", QLatin1String(n.impressao)},
                 {"est", QLatin1String(n.estoque)},
                 {"emp", n.empresa},
                 {"tra", n.transportador},
                 {"pro", QLatin1String(n.produtos)},
                 {"tot", QLatin1String(n.total)},
                 {"icms", Decimal::parse(QLatin1String(n.produtos)) * Decimal::parse(QStringLiteral("0.18"))},
                 {"perc", QLatin1String(n.perc)},
                 {"com", QLatin1String(n.comissao)}});
            // The sale number goes into NRO_NOTA as well as NRO_VEN, which is the link esperadas()
            // tests with O.NRO_NOTA = N.NRO_VEN. Only sale 106 skips this step. HIST7 is longer
            // than its column in the commission report, which prints the first 16 characters:
            // "PEDIDO-1-COM-TEX".
            if (n.corpo)
                sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, NOM_CLI, HIST7) VALUES (:v, :v, :c, 0, :nome, :ped)"),
                    {{"v", n.venda}, {"c", n.cliente}, {"nome", QLatin1String(n.nome)}, {"ped", QStringLiteral("PEDIDO-%1-COM-TEXTO-LONGO").arg(n.numero)}});
        }
        // The name of 502 is too long for the items page, where it ends after "EXTRA"; the other
        // two fit whole.
        produto(501, "ARROZ TIPO 1 5KG", "7891000100103");
        produto(502, "CAMISETA GOLA V ALGODAO PENTEADO EXTRA LONGA", "7891000200207");
        produto(503, "CERVEJA LATA", "7891000300301");
        // Runs after the inserts because it has no WHERE and sets the unit and NCM of the products
        // present by then. The code comes back in the SPED line and in the items sheet.
        sql(QStringLiteral("UPDATE MERCADORIAS SET UNI_MER = 'UN', COD_NCM = 10063021"));
        // Sub-totals of one invoice add up to its product value: 600 and 400 make the 1000 of sale
        // 101. The last number but one is the nature of the item, which may differ from that of
        // the invoice: sale 105 has nature 1 and its item nature 3. Sale 108 gets no item at all,
        // the case of an invoice without a CFOP line.
        item(101, 1, 501, "10", "60", "600", "5102", 1, "");
        item(101, 2, 502, "4", "100", "400", "5102", 1, "");
        item(102, 1, 501, "1", "100", "100", "5102", 2, "LIVRE 102");
        item(103, 1, 501, "0.5", "100", "50", "5102", 1, "");
        item(104, 1, 502, "2", "100", "200", "1102", 3, "");
        item(105, 1, 503, "40", "2.5", "100", "5405", 3, "");
        item(106, 1, 501, "1", "70", "70", "5102", 1, "");
        item(107, 1, 501, "1.5", "100", "150", "5102", 1, "");
        // With the second field empty the first one is printed on the item's own line, cut to 20
        // characters: "LOTE 7 VALIDADE 12/2".
        sql(QStringLiteral("INSERT INTO INFO_ADC_ITEM (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, ADC_ITEM1, ADC_ITEM2) VALUES (101, 0, 1, 501, 'LOTE 7 VALIDADE 12/2026 X', '')"));
        // Six fields print as pairs on lines of their own: "COR AZUL  TAM G" and "OBS  FINAL". The
        // pair in the middle has an empty first half, and the expected page then drops it whole,
        // so "SEM PAR" must not appear.
        sql(QStringLiteral("INSERT INTO INFO_ADC_ITEM (NRO_VEN, INTEGRADOR, CONTROL, COD_MER, ADC_ITEM1, ADC_ITEM2, ADC_ITEM3, ADC_ITEM4, ADC_ITEM5, ADC_ITEM6) "
                           "VALUES (101, 0, 2, 502, 'COR AZUL', 'TAM G', '', 'SEM PAR', 'OBS', 'FINAL')"));
        grava();
        receber->dtmConectBanco(true);
        // The register calls customer 12 "DISTRIBUIDORA O'BRIEN", the invoice body a longer name,
        // which shows where a report takes its name from: the conference prints the body's, the
        // commission the register's. The quote in name and city tests typed text with an
        // apostrophe, and the long city tests the cut at 30 characters. Code 99 gets no row.
        for (const auto& [c, nome, cidade] : {std::tuple{10, "MARIA SILVA", "PELOTAS"}, {11, "JOAO PEREIRA", "PORTO ALEGRE"},
                                              {12, "DISTRIBUIDORA O'BRIEN", "O'BRIEN DO SUL E DAS MISSOES GRANDES"}})
            rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE) VALUES (:c, :n, :cid)"),
                {{"c", c}, {"n", QLatin1String(nome)}, {"cid", QLatin1String(cidade)}});
        // Invoice 107: 50,00 down, two open; 102: received only; a coupon's title of the same number.
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (NUMERO_OP, COD_CLI, TIPO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, VLR_PAG) "
                           "VALUES (107, 10, 'NF', 0, 1, '2026-04-20', 50, 50)"));
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (NUMERO_OP, COD_CLI, TIPO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR, VLR_PAG) "
                           "VALUES (102, 11, 'NF', 0, 1, '2026-04-05', 100, 100)"));
        // Instalments 2 and 3 follow the received number 1, so the instalment line of invoice 107
        // runs 1, 2, 3 although its parts come from two tables.
        for (const auto& [par, venc] : {std::pair{2, "2026-05-20"}, {3, "2026-06-20"}})
            rec(QStringLiteral("INSERT INTO CONTASARECEBER (NUMERO_OP, COD_CLI, TIPO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) VALUES (107, 10, 'NF', 0, :p, :d, 50)"),
                {{"p", par}, {"d", QDate::fromString(QLatin1String(venc), Qt::ISODate)}});
        // Same number and same customer as the invoice, but TIPO_OP 'CF' and another NUMERO_CX. A
        // report matching titles by number and customer alone would print a further instalment of
        // 9,00.
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (NUMERO_OP, COD_CLI, TIPO_OP, NUMERO_CX, NRO_PAR, DATA_VEN, VLR_PAR) VALUES (107, 10, 'CF', 1, 1, '2026-05-01', 9)"));
        // A failed ASSERT leaves only this function, not the test that called it; the caller goes
        // on unless it asks HasFatalFailure().
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // The item number equals controle, and the integrator is 0, which the batch records rely on
    // later. The sub-total is taken as given and not worked out, so the caller must keep it equal
    // to quantity times price. ICMS and substitution values are 0 here, though the invoice header
    // carries 18 %. ATO_COOP is 'T' for sale 102 alone, which makes that filter pick one known
    // invoice.
    void item(int venda, int controle, int codigo, const char* qtd, const char* uni, const char* sub, const char* cfop, int nat, const char* livre)
    {
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, CONTROL, NRO_ITEM, COD_MER, QTD_MER, VLR_UNI, SUB_TOT, CFOP_ITEM, CST_ITEM, "
                           "COD_CFOP_ITEM, BASE_ICMS, VLR_ICMS, BASE_ICMS_ST, VLR_ICMS_ST, P_MVA, P_ICMS_ST, LINHA_LIVRE1, ATO_COOP) "
                           "VALUES (:v, 0, :ctl, :ctl, :c, :q, :u, :s, :cfop, '000', :nat, :s, 0, 0, 0, 0, 0, :l, :ato)"),
            {{"v", venda}, {"ctl", controle}, {"c", codigo}, {"q", QLatin1String(qtd)}, {"u", QLatin1String(uni)}, {"s", QLatin1String(sub)},
             {"cfop", QLatin1String(cfop)}, {"nat", nat}, {"l", QLatin1String(livre)}, {"ato", venda == 102 ? QStringLiteral("T") : QStringLiteral("F")}});
    }
    // The product and invoice reports read through this connection and transaction, not through
    // the ones the rows were written with. A test that adds rows therefore ends them with grava()
    // before it comes here. The result holds addresses of members of aplicativo and is good only
    // while that object lives.
    Base retrato()
    {
        conectaRelatorios();
        return {aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
    }
    // The second database of the reports: the customer register with the cities, and the received
    // and open titles. It has a transaction of its own, separate from that of retrato().
    Base titulos() { return {receber->dtbReceber, &receber->ibtReceber}; }
    // Base is fetched before the print is collected, so connecting is no part of the captured
    // pages. The Molde lives only inside the callback: each call renders a new document into rdp.
    QList<QStringList> notas(ModeloNotas modelo, const OpcoesNotas& o)
    {
        const Base b = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeNotas(m, b, titulos(), modelo, o, kHoje);
        });
    }
    // Same route as notas(), without a model to choose because the commission has a print function
    // of its own.
    QList<QStringList> comissao(const OpcoesNotas& o)
    {
        const Base b = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeComissao(m, b, titulos(), o, kHoje);
        });
    }
    // The lines under the title block's rule, without blank ones and the footer.
    static QStringList corpo(const QList<QStringList>& paginas)
    {
        QStringList r;
        for (const QStringList& p : paginas) {
            // The title block's rule: after the page header, under the headings.
            qsizetype i = 6;
            // A line counts as the title block's rule only when it is all dashes and at least 135
            // long, so the 120 wide rule above items, which is also indented, can't be taken for
            // it. A page without such a rule runs the index to the end and adds nothing.
            while (i < p.size() && !(p[i].size() >= 135 && p[i].count(QLatin1Char('-')) == p[i].size()))
                ++i;
            for (const QString& l : p.mid(i + 1, 61 - i))
                if (!l.isEmpty())
                    r << l;
        }
        return r;
    }
    // The invoice numbers the pages list ("n / sale" at column 1).
    static QList<int> listadas(const QList<QStringList>& paginas)
    {
        QList<int> r;
        // Anchored at the start, so that indented lines such as instalments, items and totals
        // don't match. The sale number after the slash must be there as well: "1 / 101 " gives 1.
        // Order and repeats are kept, and an invoice printed twice therefore fails the comparison.
        static const QRegularExpression re(QStringLiteral("^(\\d+) / \\d+ "));
        for (const QString& l : corpo(paginas)) {
            const auto m = re.match(l);
            if (m.hasMatch())
                r << m.captured(1).toInt();
        }
        return r;
    }
    // The clause is appended as it is and has to begin with "and", or be empty. The EXISTS keeps
    // out an invoice without a body row, as the reports do, so sale 106 is in no expected list.
    // Sorting by number is the order in which these conferences print the shop.
    QList<int> esperadas(const QString& clausula)
    {
        QList<int> r;
        for (const QString& l : linhas(QStringLiteral("select N.NRO_NOTA from NOTA_FISCAL N where exists (select 1 from OBSCORPONOTA O where "
                                                      "O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI) ") +
                                       clausula + QStringLiteral(" order by N.NRO_NOTA")))
            r << l.toInt();
        return r;
    }
    // Goes through text into Decimal, so sums are compared exactly and not within a tolerance.
    Decimal soma(const QString& consulta) { return Decimal::parse(valor(consulta).toString()); }
};

} // namespace

// Each filter is set in the structure, without the window, and the invoice numbers read off the
// pages are held against the query. The cases cover the ends of ranges, codes that stand for
// several stored values, and typed text with a quote or a percent sign.
TEST_F(NotasTest, EachFilterListsWhatAQueryWithItsLiteralValuesLists)
{
    loja();
    // The clause is what the filter must mean, in plain SQL. Ranges include both ends: 5 March to
    // 1 April gives invoices 2, 3 and 4. "cheque pre" is an equality, so the "CHEQUE" of invoice 8
    // stays out, while "a prazo" is a prefix and takes "VENDA A PRAZO 30/60". The city isn't in
    // the invoice database, so its cases name the customer code; a typed "%" must match itself and
    // not everything.
    const struct {
        const char* caso;
        std::function<void(FiltroNotas&)> filtro;
        const char* clausula;
    } casos[] = {
        {"none", [](FiltroNotas&) {}, ""},
        {"customer", [](FiltroNotas& f) { f.cliente = 10; }, "and N.COD_CLI = 10"},
        {"salesperson", [](FiltroNotas& f) { f.vendedor = 2; }, "and N.COD_VEN = 2"},
        {"numbers", [](FiltroNotas& f) { f.numeros = std::pair{2, 5}; }, "and N.NRO_NOTA between 2 and 5"},
        {"dates", [](FiltroNotas& f) { f.datas = std::pair{QDate(2026, 3, 5), QDate(2026, 4, 1)}; }, "and N.DATA_EMI between '2026-03-05' and '2026-04-01'"},
        {"nature", [](FiltroNotas& f) { f.natureza = 1; }, "and N.COD_NAT = 1"},
        {"entry", [](FiltroNotas& f) { f.entrada = true; }, "and N.TIPO_NOTA = 'E'"},
        {"exit (none chosen)", [](FiltroNotas& f) { f.entrada = false; }, "and N.TIPO_NOTA = 'S'"},
        {"company", [](FiltroNotas& f) { f.empresa = 2; }, "and N.COD_EMP = 2"},
        {"a vista", [](FiltroNotas& f) { f.operacao = TipoOperacao::Vista; }, "and N.NROTITULO like 'VENDA A VISTA%'"},
        {"a prazo", [](FiltroNotas& f) { f.operacao = TipoOperacao::Prazo; }, "and N.NROTITULO like 'VENDA A PRAZO%'"},
        {"all sales", [](FiltroNotas& f) { f.operacao = TipoOperacao::TodasVendas; }, "and N.NROTITULO not like 'OUTRAS%'"},
        {"others", [](FiltroNotas& f) { f.operacao = TipoOperacao::Outras; }, "and N.NROTITULO like 'OUTRAS%'"},
        {"cheque pre", [](FiltroNotas& f) { f.operacao = TipoOperacao::ChequePre; }, "and N.NROTITULO = 'CHEQUE PRE'"},
        {"carrier", [](FiltroNotas& f) { f.transportador = 5; }, "and N.COD_TRA = 5"},
        {"NFE", [](FiltroNotas& f) { f.qualNota = 0; }, "and N.TIPO_IMP_NOTA = '1'"},
        {"NFSE", [](FiltroNotas& f) { f.qualNota = 1; }, "and N.TIPO_IMP_NOTA = '3'"},
        {"other prints", [](FiltroNotas& f) { f.qualNota = 2; }, "and N.TIPO_IMP_NOTA in ('2', '0')"},
        {"with stock", [](FiltroNotas& f) { f.comBaixa = true; }, "and N.GRAVA_ESTOQUE = 'T'"},
        {"without stock", [](FiltroNotas& f) { f.comBaixa = false; }, "and N.GRAVA_ESTOQUE = 'F'"},
        {"city PELOTAS", [](FiltroNotas& f) { f.cidade = QStringLiteral("PEL"); }, "and N.COD_CLI = 10"},
        {"city O'B", [](FiltroNotas& f) { f.cidade = QStringLiteral("O'B"); }, "and N.COD_CLI = 12"},
        {"city %", [](FiltroNotas& f) { f.cidade = QStringLiteral("%"); }, "and 1 = 0"},
        {"two together", [](FiltroNotas& f) { f.vendedor = 1; f.comBaixa = true; }, "and N.COD_VEN = 1 and N.GRAVA_ESTOQUE = 'T'"},
    };
    for (const auto& c : casos) {
        // The trace names the case in a failure, as the loop runs the same two checks for each row
        // of the table.
        SCOPED_TRACE(c.caso);
        OpcoesNotas o;
        c.filtro(o.filtro);
        // A fresh set of options for each case keeps one filter from leaking into the next. The
        // same filter goes through two models because both have to select the same invoices, even
        // though the CFOP model prints further lines under them.
        EXPECT_EQ(listadas(notas(ModeloNotas::Conferencia, o)), esperadas(QLatin1String(c.clausula)));
        EXPECT_EQ(listadas(notas(ModeloNotas::Cfop, o)), esperadas(QLatin1String(c.clausula)));
    }
    // A filter switched off leaves no clause behind, and nothing typed is in the statement.
    FiltroNotas f;
    f.cidade = QStringLiteral("O'B");
    f.vendedor = 7;
    const ConsultaRelatorio com = consultaNotas(f);
    // The city was typed with an apostrophe; it must not be found in the statement text, where it
    // would end a literal.
    EXPECT_FALSE(com.sql().contains(QStringLiteral("O'B")));
    f.vendedor.reset();
    // The city is still set in f, yet the statement equals that of an empty filter. So the city
    // puts nothing into this SQL; the customer register it refers to is in the other database, and
    // the page checks above are what prove that it filters.
    EXPECT_EQ(consultaNotas(f).sql(), consultaNotas(FiltroNotas()).sql());
    // The items conference compares the item's nature and the co-operative act.
    OpcoesNotas o;
    o.filtro.natureza = 2;
    // Only the item of sale 102 has nature 2. Natures are read from the item here, where the two
    // other conferences above compare the invoice's.
    EXPECT_EQ(listadas(notas(ModeloNotas::Itens, o)), QList<int>{2});
    // Cleared first, because both filters lead to invoice 2 and the second check would otherwise
    // pass on the nature alone.
    o.filtro.natureza.reset();
    o.filtro.atoCooperativo = true;
    EXPECT_EQ(listadas(notas(ModeloNotas::Itens, o)), QList<int>{2});
}

// Follows the conference from its heading to its totals with lines laid out column by column, once
// with city and instalments and once with the SPED values, which take a line of their own under
// each invoice.
TEST_F(NotasTest, TheConferenceLinesSpedValuesInstalmentsAndTotals)
{
    loja();
    OpcoesNotas o;
    o.filtro.datas = std::pair{QDate(2026, 3, 1), QDate(2026, 4, 30)};
    o.periodo = QStringLiteral("Periodo de: 01/03/2026 a 30/04/2026");
    o.parcelas = true;
    o.cidade = true;
    // Stops before invoice 8, and 6 has no body row, so six invoices remain. Their products make
    // 1000 + 100 + 50 + 200 + 100 + 150 = 1600 and their totals 1610, the 10 more coming from
    // invoice 4.
    o.filtro.numeros = std::pair{1, 7};
    const auto p = notas(ModeloNotas::Conferencia, o);
    // An ASSERT, since the lines after it index page 0 directly.
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(asc(p[0].join(QLatin1Char('\n'))).contains(QStringLiteral("Relatorio de conferencia de notas")));
    // The lines before the body have fixed places: the period at index 5 and the column headings
    // at index 6. This is also why corpo() starts looking for the rule at 6.
    EXPECT_EQ(p[0].value(5), QStringLiteral("Periodo de: 01/03/2026 a 30/04/2026"));
    EXPECT_EQ(p[0].value(6), Linha().e(1, "Nota / Venda").e(19, asc(QString::fromUtf8("Emissão"))).e(33, "Cliente").d(105, "Valor produto").e(123, "Valor total").texto());
    const QStringList l = corpo(p);
    // Both the customer name and the city are cut at 30 characters in this layout, which for the
    // city ends in the single letter "G".
    const QString obrien = QStringLiteral("O'BRIEN DO SUL E DAS MISSOES G");
    // Invoice 3 has a customer without register row: its name comes from the body and the city
    // column stays empty. Only invoice 7 has an instalment line. Invoice 2 has a received title
    // but no open one and gets none, and the coupon's 9,00 does not appear under 7.
    EXPECT_EQ(l, (QStringList{
                     Linha().e(1, "1 / 101").e(19, "02/03/2026").d(34, "10").e(36, "MARIA SILVA").e(68, "PELOTAS").d(105, "1.000,00").d(133, "1.000,00"),
                     Linha().e(1, "2 / 102").e(19, "05/03/2026").d(34, "11").e(36, "JOAO PEREIRA").e(68, "PORTO ALEGRE").d(105, "100,00").d(133, "100,00"),
                     Linha().e(1, "3 / 103").e(19, "20/03/2026").d(34, "99").e(36, "CLIENTE SEM CADASTRO").d(105, "50,00").d(133, "50,00"),
                     Linha().e(1, "4 / 104").e(19, "01/04/2026").d(34, "10").e(36, "MARIA SILVA").e(68, "PELOTAS").d(105, "200,00").d(133, "210,00"),
                     Linha().e(1, "5 / 105").e(19, "10/04/2026").d(34, "12").e(36, "DISTRIBUIDORA DE ALIMENTOS O'B").e(68, obrien).d(105, "100,00").d(133, "100,00"),
                     Linha().e(1, "7 / 107").e(19, "20/04/2026").d(34, "10").e(36, "MARIA SILVA").e(68, "PELOTAS").d(105, "150,00").d(133, "150,00"),
                     Linha().e(5, "Vencimentos = Entrada 1 20/04/2026 50,00   2  20/05/2026 50,00 - 3  20/06/2026 50,00 - "),
                     Linha().d(63, asc(QString::fromUtf8("Total de conferência:"))).d(105, "1.600,00").d(133, "1.610,00"),
                 }))
        << l.join(QLatin1Char('\n')).toStdString();
    // The totals against the SQL sum of the listed invoices.
    EXPECT_EQ(soma(QStringLiteral("select sum(VLR_TOTAL) from NOTA_FISCAL N where NRO_NOTA between 1 and 7 and exists "
                                  "(select 1 from OBSCORPONOTA O where O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI)")),
              Decimal::parse(QStringLiteral("1610")));

    // SPED: PIS 0.65 % and COFINS 3 % of 1.000,00 are 6,50 and 30,00; the sums in the block.
    OpcoesNotas s;
    // Two invoices are enough to tell a line from a sum, as 1000 and 100 give different amounts in
    // each column.
    s.filtro.numeros = std::pair{1, 2};
    s.sped = true;
    s.aliqPis = Decimal::parse(QStringLiteral("0.65"));
    s.aliqCofins = Decimal::parse(QStringLiteral("3"));
    const QStringList sp = corpo(notas(ModeloNotas::Conferencia, s));
    SCOPED_TRACE(sp.join(QLatin1Char('\n')).toStdString());
    // Index 1 is the line straight below invoice 1. Base and ICMS come from the invoice header,
    // PIS and COFINS are worked out from the rates in the options.
    EXPECT_EQ(sp.value(1), Linha().d(60, "1.000,00").d(75, "180,00").d(90, "10,00").d(105, "1,80").d(120, "6,50").d(135, "30,00").texto());
    // The SPED block closes the report: its headings are the last line but one and its sums the
    // last.
    EXPECT_EQ(sp.value(sp.size() - 2), Linha().d(40, "Valores totais de sped: ").d(60, "Base ICMS").d(75, "Valor ICMS").d(90, "Base ICMS ST").d(105, "Valor ICMS ST")
                                          .d(120, "Valor PIS").d(135, "Valor COFINS").texto());
    // Each sum adds invoices 1 and 2: ICMS 180 + 18 = 198, PIS 6,50 + 0,65 = 7,15, COFINS 30 + 3 =
    // 33.
    EXPECT_EQ(sp.last(), Linha().d(60, "1.100,00").d(75, "198,00").d(90, "20,00").d(105, "3,60").d(120, "7,15").d(135, "33,00").texto());
    // Empty settings read as 0.
    EXPECT_EQ(aliquotaConfigurada(QString()), Decimal());
    // Text that is no number gives no value at all and not 0, so the caller can tell an empty
    // setting from a wrong one. The window turns the second into a refusal that names the setting.
    EXPECT_EQ(aliquotaConfigurada(QStringLiteral("abc")), std::nullopt);
    // A rate of 0 gives a tax of 0, the result for a setting left empty.
    EXPECT_EQ(valorTributo(Decimal::parse(QStringLiteral("1000")), Decimal()), Decimal());
}

// The list of pending sales comes in through the options, so the test needs no NF-e record. It
// checks that the mark and the separate sum appear, and that the ordinary totals shrink by the
// same amounts.
TEST_F(NotasTest, AnInvoiceThatIsNoSaleYetIsMarkedAndKeptOutOfTheTotals)
{
    loja();
    // Sale 102's NF-e was never authorised: listed with its mark, its amounts on a line of their own.
    OpcoesNotas o;
    o.filtro.numeros = std::pair{1, 2};
    // The entry carries sale 102 and customer 11, the two values that invoice 2 has in the shop.
    o.pendentes = {{102, 0, 11}};
    const QStringList l = corpo(notas(ModeloNotas::Conferencia, o));
    // Invoice 2 keeps its normal line and its amounts. Only the sums change: the total shows
    // 1.000,00 where 1.100,00 would stand without the mark, and the 100,00 taken out has its own
    // line below.
    EXPECT_EQ(l, (QStringList{
                     Linha().e(1, "1 / 101").e(19, "02/03/2026").d(34, "10").e(36, "MARIA SILVA").d(105, "1.000,00").d(133, "1.000,00"),
                     Linha().e(1, "2 / 102").e(19, "05/03/2026").d(34, "11").e(36, "JOAO PEREIRA").d(105, "100,00").d(133, "100,00"),
                     Linha().e(5, asc(QString::fromUtf8("*** NF-e não autorizada (pendente): fora dos totais ***"))),
                     Linha().d(63, asc(QString::fromUtf8("Total de conferência:"))).d(105, "1.000,00").d(133, "1.000,00"),
                     Linha().d(63, asc(QString::fromUtf8("NF-e não autorizadas (fora dos totais):"))).d(105, "100,00").d(133, "100,00"),
                 }))
        << l.join(QLatin1Char('\n')).toStdString();
    // The totals against the SQL sum of the authorised one.
    EXPECT_EQ(soma(QStringLiteral("select sum(VLR_TOTAL) from NOTA_FISCAL where NRO_VEN = 101")), Decimal::parse(QStringLiteral("1000")));
    // The CFOP conference keeps it out of its CFOP totals too.
    const QStringList c = corpo(notas(ModeloNotas::Cfop, o));
    // Both invoices have items of CFOP 5102. Without the exclusion this line would read 1.100,00.
    EXPECT_TRUE(c.contains(Linha().e(100, "CFOP: 5102").d(133, "1.000,00").texto())) << c.join(QLatin1Char('\n')).toStdString();
}

// Checks the two models that go below the invoice line: the items with their extra texts and tax
// line, then the CFOP sums. Both read ITENS_NOTA, so the item values of the shop decide the
// result, not the invoice headers.
TEST_F(NotasTest, TheItemsConferenceWithComplementsAndTheCfopConference)
{
    loja();
    OpcoesNotas o;
    o.filtro.numeros = std::pair{1, 2};
    o.complemento = true;
    // Switched on with nothing to show: invoice 1 has no title and invoice 2 only a received one,
    // so no instalment line may appear among the items.
    o.parcelas = true;
    const QStringList l = corpo(notas(ModeloNotas::Itens, o));
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    const QString camiseta = QStringLiteral("CAMISETA GOLA V ALGODAO PENTEADO EXTRA");
    // An invoice opens with its own line and a 120 wide rule. The 135 wide rule separates two
    // invoices, and the total follows the last item directly without one. The text beside a
    // product comes from its INFO_ADC_ITEM row or, for invoice 2, from LINHA_LIVRE1.
    EXPECT_EQ(l, (QStringList{
                     Linha().e(1, "1 / 101").e(19, "02/03/2026").d(34, "10").e(36, "MARIA SILVA").d(105, "1.000,00").d(133, "1.000,00"),
                     Linha().e(10, regua(120)),
                     Linha().d(10, "501").e(13, "7891000100103").e(25, "ARROZ TIPO 1 5KG").e(64, "LOTE 7 VALIDADE 12/2").d(85, "10").e(90, "UN").d(105, "60,000").d(125, "600,00"),
                     Linha().d(10, "502").e(13, "7891000200207").e(25, camiseta).d(85, "4").e(90, "UN").d(105, "100,000").d(125, "400,00"),
                     Linha().e(25, "COR AZUL  TAM G"),
                     Linha().e(25, "OBS  FINAL"),
                     regua(135),
                     Linha().e(1, "2 / 102").e(19, "05/03/2026").d(34, "11").e(36, "JOAO PEREIRA").d(105, "100,00").d(133, "100,00"),
                     Linha().e(10, regua(120)),
                     Linha().d(10, "501").e(13, "7891000100103").e(25, "ARROZ TIPO 1 5KG").e(64, "LIVRE 102").d(85, "1").e(90, "UN").d(105, "100,000").d(125, "100,00"),
                     Linha().d(63, asc(QString::fromUtf8("Total de conferência:"))).d(105, "1.100,00").d(133, "1.100,00"),
                 }));
    // The item's SPED line: the nature's second TIPO_PC field beside the rates.
    o.sped = true;
    o.complemento = false;
    o.aliqPis = Decimal::parse(QStringLiteral("0.65"));
    o.aliqCofins = Decimal::parse(QStringLiteral("3"));
    // One invoice with one item, which puts the tax line at a known index.
    o.filtro.numeros = std::pair{2, 2};
    const QStringList s = corpo(notas(ModeloNotas::Itens, o));
    SCOPED_TRACE(s.join(QLatin1Char('\n')).toStdString());
    // The item's base is 100,00, so each rate and its amount read alike: 0,65 and 3,00 appear
    // twice. The ICMS is 0,00 because item() stores it so, and "02" is the leading code of nature
    // 2's TIPO_PC field.
    EXPECT_EQ(s.value(4), Linha().e(6, "5102").e(13, "000").e(20, "10063021").d(37, "100,00").d(48, "0,00").d(59, "0,00").d(70, "0,00").d(78, "0,00")
                              .d(86, "0,00").e(91, "02").d(102, "0,65").d(113, "3,00").d(124, "0,65").d(135, "3,00").texto());

    // CFOP: 5102 of four invoices adds into one total; the invoice without items prints no CFOP line.
    OpcoesNotas c;
    // No filter, so the seven invoices with a body row are listed and 8 comes last.
    const QStringList cf = corpo(notas(ModeloNotas::Cfop, c));
    SCOPED_TRACE(cf.join(QLatin1Char('\n')).toStdString());
    // Here the name is printed at full length, while the conference with cities cuts it at 30
    // characters.
    const qsizetype i8 = cf.indexOf(Linha().e(1, "8 / 108").e(19, "25/04/2026").d(34, "12").e(36, "DISTRIBUIDORA DE ALIMENTOS O'BRIEN E FILHOS LTDA")
                                        .d(105, "80,00").d(133, "80,00").texto());
    ASSERT_GE(i8, 0);
    // The line after invoice 8 is already the total, which shows that an invoice without items
    // leaves no empty CFOP line behind.
    EXPECT_TRUE(cf.value(i8 + 1).contains(asc(QString::fromUtf8("Total de conferência:"))));
    // The line under an invoice has two spaces after "CFOP:" and the word "Total:"; those in the
    // closing block have one space and the bare amount. The two forms keep a search for one from
    // finding the other.
    EXPECT_EQ(cf.value(1), Linha().e(100, "CFOP:  5102").d(133, "Total: 1.000,00").texto());
    const qsizetype t = cf.indexOf(Linha().d(63, "Totais CFOP:  ").texto());
    ASSERT_GE(t, 0);
    // Taken to the end of the page, so nothing may follow the three sums. They come in code order,
    // and 5102 is 1000 + 100 + 50 + 150 = 1300.
    EXPECT_EQ(cf.mid(t + 1), (QStringList{Linha().e(100, "CFOP: 1102").d(133, "200,00"), Linha().e(100, "CFOP: 5102").d(133, "1.300,00"),
                                          Linha().e(100, "CFOP: 5405").d(133, "100,00")}));
    // The join on the body row takes out the 70,00 of invoice 6; without it the sum would be 1370.
    EXPECT_EQ(soma(QStringLiteral("select sum(I.SUB_TOT) from ITENS_NOTA I join OBSCORPONOTA O on O.NRO_VEN = I.NRO_VEN and O.NRO_NOTA = I.NRO_VEN "
                                  "where I.CFOP_ITEM = '5102'")),
              Decimal::parse(QStringLiteral("1300")));
}

// Two reports in one test. The commission groups invoices by salesperson and then adds them up by
// nature. The cancelled documents are read from the NF-e database, with names and amounts from the
// invoice side.
TEST_F(NotasTest, TheCommissionBySalespersonAndTheCancelledNfe)
{
    loja();
    const QStringList l = corpo(comissao(OpcoesNotas()));
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    // Builds one invoice line of the commission. The order text is cut to 16 characters, the same
    // cut the report has to make.
    auto nota = [](int n, const char* cliente, const char* data, const char* pro, const char* perc, const char* com) {
        return Linha().e(2, QString::number(n)).e(11, QStringLiteral("PEDIDO-%1-COM-TEXTO-LONGO").arg(n).left(16)).e(31, QLatin1String(cliente)).e(78, QLatin1String(data))
            .d(102, QLatin1String(pro)).d(116, QLatin1String(perc)).d(133, QLatin1String(com)).texto();
    };
    // Ana's lines add to 1000 + 100 + 150 + 80 = 1330 and 30 + 3 + 4,50 + 1,60 = 39,10. The two
    // natures of CFOP 5102 keep separate lines, so the grouping is by nature. The customer name
    // comes from the register, hence the blank for invoice 3. Invoice 4 has no salesperson and is
    // left out of the final total.
    EXPECT_EQ(l, (QStringList{
                     Linha().e(5, "Vendedor: 1 - ANA VENDAS"), Linha().e(5, regua(26)),
                     nota(1, "MARIA SILVA", "02/03/2026", "1.000,00", "3,00", "30,00"),
                     nota(2, "JOAO PEREIRA", "05/03/2026", "100,00", "3,00", "3,00"),
                     nota(7, "MARIA SILVA", "20/04/2026", "150,00", "3,00", "4,50"),
                     nota(8, "DISTRIBUIDORA O'BRIEN", "25/04/2026", "80,00", "2,00", "1,60"),
                     regua(135),
                     Linha().d(55, "Total do Vendedor:").d(102, "1.330,00").d(133, "39,10"),
                     Linha().e(50, "Natureza: VENDA MERCADORIA CFOP 5102 - Notas: 1.150,00 Comissao: 34,50"),
                     Linha().e(50, "Natureza: VENDA CONSUMIDOR CFOP 5102 - Notas: 100,00 Comissao: 3,00"),
                     Linha().e(50, "Natureza: VENDA ST CFOP 5405 - Notas: 80,00 Comissao: 1,60"),
                     Linha().e(5, "Vendedor: 2 - BRUNO"), Linha().e(5, regua(21)),
                     nota(3, "", "20/03/2026", "50,00", "3,00", "1,50"),
                     nota(5, "DISTRIBUIDORA O'BRIEN", "10/04/2026", "100,00", "3,00", "3,00"),
                     regua(135),
                     Linha().d(55, "Total do Vendedor:").d(102, "150,00").d(133, "4,50"),
                     Linha().e(50, "Natureza: VENDA MERCADORIA CFOP 5102 - Notas: 150,00 Comissao: 4,50"),
                     regua(135),
                     Linha().d(55, asc(QString::fromUtf8("Total Final das Comissões:"))).d(102, "1.480,00").d(133, "43,60"),
                 }));
    // Asks for registered salespeople with a code above 0, which leaves out invoice 4 in the same
    // way the report does.
    EXPECT_EQ(soma(QStringLiteral("select sum(N.VLR_COM) from NOTA_FISCAL N join OBSCORPONOTA O on O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI "
                                  "where N.COD_VEN in (select COD_VEN from VENDEDORES where COD_VEN > 0)")),
              Decimal::parse(QStringLiteral("43.6")));

    // Cancelled and voided NF-e: models 55 and 0 in states 1, 6 and 7, by send date.
    nfe->dtmConectBanco(true);
    // Three documents should be listed and two not: 33 has model 65 and 34 has state 2. The send
    // dates run against the numbers, 31 before 30, so that sorting by number would show up as a
    // failure.
    const struct {
        int numero, estado, modelo;
        QDate envio;
    } docs[] = {{30, 6, 55, QDate(2026, 3, 3)}, {31, 7, 0, QDate(2026, 3, 2)}, {32, 1, 55, QDate(2026, 3, 4)}, {33, 6, 65, QDate(2026, 3, 2)},
                {34, 2, 55, QDate(2026, 3, 2)}};
    for (const auto& d : docs) {
        vk::db::Query q(nfe->dtbNFE,
                        QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, STATUS_NFE, MODELO_NF, CHAVE_NFE, DATA_ENVIO) VALUES (:n, '1', :s, :m, :k, :d)"),
                        {{"n", d.numero}, {"s", d.estado}, {"m", d.modelo}, {"k", QStringLiteral("4326031234567800019955001000000%1").arg(d.numero)}, {"d", d.envio}},
                        &nfe->ibtNFE);
        q.ExecSQL();
    }
    ASSERT_TRUE(nfe->dtmNFECommit());
    // Document 30 gets a body row whose NRO_VEN and COD_TRA equal its series and model. The name
    // is in HIST1 and the two amounts share HIST3, split by '^': "1200.5^1210.5" prints as
    // 1.200,50 and 1.210,50.
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, HIST1, HIST3) VALUES (30, 1, 10, 55, 'MARIA SILVA', '1200.5^1210.5')"));
    grava();
    const auto p = paginas([&] {
        Molde m(rdp, nullptr);
        // The amounts are read through the ordinary invoice connection here, not through the one
        // of retrato().
        vk::relatorios::vendas::imprimeCanceladas(m, Base{nfe->dtbNFE, &nfe->ibtNFE}, Base{aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo},
                                                  canceladasNfe(), std::nullopt, kHoje);
    });
    auto chave = [](int n) { return QStringLiteral("4326031234567800019955001000000%1").arg(n); };
    QStringList c;
    SCOPED_TRACE(p.value(0).join(QLatin1Char('\n')).toStdString());
    // Starts after the headings and drops blank lines and the page number. The first five lines
    // left are then the three documents, the rule and the sum.
    for (const QString& x : p.value(0).mid(7))
        if (!x.isEmpty() && !x.startsWith(QStringLiteral("Pag")))
            c << x;
    EXPECT_TRUE(asc(p.value(0).join(QLatin1Char('\n'))).contains(QStringLiteral("Relatorio de conferencia de notas canceladas/inutilizadas")));
    // The order is by send date: 2, 3 and 4 March. Documents 31 and 32 have no body row and print
    // with an empty name and 0,00, so the sum is that of document 30 alone.
    EXPECT_EQ(c.mid(0, 5), (QStringList{
                               Linha().e(1, "31").e(7, "1").e(20, "31 Inutilizada").e(37, "02/03/2026").e(50, chave(31)).d(145, "0,00").d(160, "0,00"),
                               Linha().e(1, "30").e(7, "1").e(20, "30 Cancelada").e(37, "03/03/2026").e(50, chave(30)).e(100, "MARIA SILVA").d(145, "1.200,50").d(160, "1.210,50"),
                               Linha().e(1, "32").e(7, "1").e(20, asc(QString::fromUtf8("32 Não Autorizada"))).e(37, "04/03/2026").e(50, chave(32)).d(145, "0,00").d(160, "0,00"),
                               regua(160),
                               Linha().d(145, "1.200,50").d(160, "1.210,50"),
                           }));
}

// ---- the window ----

namespace {

// Drives the real window through its controls and click handlers. The dialogs it opens are modal
// and would hold the test for ever, so every helper registers the answer first and clicks
// afterwards, then checks that no registered answer is left over.
class JanelaNotasTest : public NotasTest {
protected:
    // A fatal failure in the base only returns from the base's SetUp, so it's asked for here
    // before more is built on top. The shop is written before the report connection is made and
    // before a window opens.
    void SetUp() override
    {
        NotasTest::SetUp();
        if (HasFatalFailure())
            return;
        loja();
        conectaRelatorios();
    }
    // The window works on the fixture's own rdp and aplicativo, which is how the tests read the
    // printed document, and it must be gone before the fixture is.
    std::unique_ptr<TMrgNotasBD> abre()
    {
        auto w = std::make_unique<TMrgNotasBD>(contexto(), rdp, *aplicativo);
        // Replaces the step that would open the finished sheet in another program.
        w->excel.mostraArquivo = [](const QString&) {};
        // The size the layout check measures against and the one the pictures are named after.
        w->resize(1366, 768);
        w->show();
        return w;
    }
    // The pages are read while the dialog opened by the print is still up, and the dialog is then
    // rejected. If the click opens none, the list stays empty and the pending count reports it.
    // Capturing r by reference is fine because the click returns only after the dialog has closed.
    QList<QStringList> imprime(TMrgNotasBD& w)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        w.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        return r;
    }
    // Two dialogs come in this order: the one asking for the file name, then the message of
    // success. The sheet is read only after both are done. Each call should get a name of its own,
    // as the files of one test share a folder.
    QMap<QString, QString> planilha(TMrgNotasBD& w, const QString& nome)
    {
        const QString arquivo = pasta.filePath(nome);
        dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
            // The cast is to a reference, so a dialog of another kind throws here and isn't
            // silently accepted.
            dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
        w.btnExcelClick();
        EXPECT_EQ(dialogs.pending(), 0);
        return sheetCells(arquivo);
    }
    // Turns a column index into letters: 0 is A, 25 is Z, 26 is AA, good up to index 51. A cell
    // that isn't in the sheet gives an empty string, which is how the tests ask whether a row or a
    // further column exists. Numbers and dates come with a leading '#', text without.
    static QStringList linhaPlanilha(const QMap<QString, QString>& c, int n, int colunas)
    {
        QStringList r;
        for (int i = 0; i < colunas; ++i)
            r << c.value((i < 26 ? QString(QChar(u'A' + i)) : QStringLiteral("A") + QChar(u'A' + i - 26)) + QString::number(n));
        return r;
    }
    // Sheets and PDFs go here and vanish with the test.
    QTemporaryDir pasta;
};

// Spreadsheets store a date as days counted from 30 December 1899. 2 March 2026 is day 46083, so
// the cell reads "#46083". Comparing the number shows that the cell is a true date and not text.
QString serial(const QDate& d)
{
    return QStringLiteral("#%1").arg(QDate(1899, 12, 30).daysTo(d));
}

} // namespace

// Each wrong input must be stopped with a message that contains the field's label before a page is
// made. The second half covers choices switched on but left empty, and what the window remembers
// when it changes tab or is hidden.
TEST_F(JanelaNotasTest, BadInputAndABadRateSettingAreRefusedByNameAndNothingPrints)
{
    // Set before the window is opened. The wrong rate matters only when SPED is ticked, so the
    // earlier cases fail on their own field and not on this.
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("abc"));
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nota fiscal"));
    // The actions capture the window and only run inside the loop. A city or list left empty isn't
    // here, since those are accepted; 30 February is well formed but no date.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"number 1a", [&] { w->chkNumero->setChecked(true); w->edtNumero->setText(QStringLiteral("1a")); }, "Número da nota"},
        {"company x", [&] { w->chkCod1->setChecked(true); w->edtcod1->setText(QStringLiteral("x")); }, "Código da empresa"},
        {"30/02/2026",
         [&] {
             w->chkDataEmi->setChecked(true);
             w->edtData1->setText(QStringLiteral("30/02/2026"));
             w->edtData2->setText(QStringLiteral("31/03/2026"));
         },
         "Data de emissão"},
        {"customer not chosen", [&] { w->chkCliente1->setChecked(true); }, "Cliente"},
        {"ALIQ_PIS abc", [&] { w->chksped->setChecked(true); }, "ALIQ_PIS"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Only the ticks are cleared. Text from an earlier case, like "1a", stays in its field and
        // must be ignored while its box is off.
        for (QCheckBox* k : w->findChildren<QCheckBox*>())
            k->setChecked(false);
        c.prepara();
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        // Means something only while nothing has been printed yet, so this loop has to stay ahead
        // of the first imprime() in the test.
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    // An empty company is company 0 (none here); a city with a quote is a prefix.
    for (QCheckBox* k : w->findChildren<QCheckBox*>())
        k->setChecked(false);
    w->chkCidade->setChecked(true);
    w->edtCidade->setText(QStringLiteral("O'B"));
    EXPECT_EQ(listadas(imprime(*w)), (QList<int>{5, 8}));
    w->chkCidade->setChecked(false);
    // Lists switched on with nothing chosen: "Tipo de Nota" is 'S', "Qual Nota" 2 or 0,
    // "Tipo de operação" and "Estoque" add nothing.
    for (QCheckBox* k : {w->chkTipo, w->chkQual, w->chkTipope, w->chkEstoque1})
        k->setChecked(true);
    // Two conditions come out of four ticked lists, and they leave invoices 7 and 8. Invoice 4 has
    // print kind '0' too but is an entry.
    EXPECT_EQ(listadas(imprime(*w)), esperadas(QStringLiteral("and N.TIPO_NOTA = 'S' and N.TIPO_IMP_NOTA in ('2', '0')")));
    for (QCheckBox* k : {w->chkTipo, w->chkQual, w->chkTipope, w->chkEstoque1})
        k->setChecked(false);
    w->chkCidade->setChecked(false);
    w->chkCod1->setChecked(true);
    w->edtcod1->clear();
    EXPECT_EQ(listadas(imprime(*w)), QList<int>{});
    // The product tab on top: its models run; back, and every choice kept.
    w->PageCompras->setCurrentWidget(w->TabProd);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
    EXPECT_TRUE(w->btnExcel->isEnabled());
    // Showing the window again must not reset it: the tab chosen before stays on top and, as
    // checked below, so does the ticked company.
    w->hide();
    w->show();
    EXPECT_EQ(w->PageCompras->currentWidget(), w->TabProd);
    w->PageCompras->setCurrentWidget(w->TabNotas);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
    EXPECT_TRUE(w->chkCod1->isChecked());
    // The batch model is offered only with the setting chkLoteCompra, which isn't set in this
    // test. isHidden() reads the widget's own flag; isVisible() would also be false when just a
    // parent isn't showing.
    EXPECT_TRUE(w->rdLotes->isHidden());
}

// Walks through the printable models of the invoice tab and then through the sheets, with SPED on
// and off. The settings come first because the window is built with them in place.
TEST_F(JanelaNotasTest, PdfSheetsAndPicturesOfBothTabsAndEachModel)
{
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("0.65"));
    ajuste(QStringLiteral("ALIQ_COFINS"), QStringLiteral("3"));
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    auto w = abre();
    // The counterpart of the window without the setting: "SIM" brings the batch choice up.
    EXPECT_FALSE(w->rdLotes->isHidden());
    EXPECT_TRUE(w->TabNotas->grab().size().width() <= 1366);
    EXPECT_TRUE(w->grab().save(pastaPng() + QStringLiteral("/TMrgNotasBD_notas.png")));
    w->PageCompras->setCurrentWidget(w->TabProd);
    EXPECT_TRUE(w->grab().save(pastaPng() + QStringLiteral("/TMrgNotasBD_produtos.png")));
    w->PageCompras->setCurrentWidget(w->TabNotas);
    // Every button of the window inside the 1366x768 frame.
    for (QWidget* b : w->findChildren<QWidget*>())
        if (b->isVisible()) {
            // The lower right corner of each visible widget is translated into window coordinates.
            // Widgets on the tab that isn't on top are not visible and so not measured.
            const QPoint p = b->mapTo(w.get(), QPoint(b->width(), b->height()));
            EXPECT_TRUE(p.x() <= 1366 && p.y() <= 768) << b->objectName().toStdString();
        }
    // A page of each model, looked at; the conference with SPED and instalments as a PDF.
    w->chksped->setChecked(true);
    w->chkParcelas->setChecked(true);
    // Ticking one radio button releases the one before. The object name goes into the picture's
    // file name, so each model keeps its own picture.
    for (QRadioButton* r : {w->rdConfNotas, w->rdConfNotaItens, w->rdCFOP, w->rdvendedores, w->rdCancel}) {
        r->setChecked(true);
        imprime(*w);
        // rdp still holds the document after its dialog was rejected, so the picture can be taken
        // from it without printing again.
        EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/TMrgNotasBD_") + r->objectName() + QStringLiteral(".png")));
        // The PDF has to be saved in this turn of the loop, before the next model replaces the
        // document in rdp.
        if (r == w->rdConfNotas) {
            const QString pdf = pasta.filePath(QStringLiteral("conferencia.pdf"));
            ASSERT_TRUE(rdp.salvaPdf(pdf));
            const QString texto = asc(pdfPages(pdf).value(0).join(QLatin1Char('\n')));
            EXPECT_TRUE(texto.contains(QStringLiteral("Valores totais de sped:"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Vencimentos = Entrada 1 20/04/2026 50,00"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("6,50"))) << texto.toStdString();
        }
    }
    // The conference's sheet with SPED: 11 cells, header once.
    w->chkNumero->setChecked(true);
    // Narrowing to invoices 1 and 2 fixes the row numbers checked below: headings in row 1, data
    // from row 2.
    w->edtNumero->setText(QStringLiteral("1"));
    w->edtNumero2->setText(QStringLiteral("2"));
    w->rdConfNotas->setChecked(true);
    const auto c = planilha(*w, QStringLiteral("conferencia.xlsx"));
    EXPECT_EQ(linhaPlanilha(c, 1, 11), (QStringList{"Nota", QString::fromUtf8("Emissão"), "Cliente", "Valor produto", "Valor Total", "Base ICMS", "Valor ICMS",
                                                    "Base ICMS ST", "Valor ICMS ST", "Valor PIS", "Valor COFINS"}));
    // One row holds what the page splits over two lines, the invoice and its SPED values: 0.65 %
    // of 1000 is 6.5 and 3 % is 30.
    EXPECT_EQ(linhaPlanilha(c, 2, 11), (QStringList{"1 / 101", serial(QDate(2026, 3, 2)), "MARIA SILVA", "#1000", "#1000", "#1000", "#180", "#10", "#1.8",
                                                    "#6.5", "#30"}));
    // Two invoices fill rows 2 and 3. An empty row 4 shows that the sheet has no line of totals.
    EXPECT_TRUE(linhaPlanilha(c, 4, 1).value(0).isEmpty());
    // The items sheet: 21 cells a row with SPED.
    w->rdConfNotaItens->setChecked(true);
    const auto i = planilha(*w, QStringLiteral("itens.xlsx"));
    EXPECT_EQ(linhaPlanilha(i, 1, 21).value(20), QStringLiteral("V.COFINS"));
    // The taxes are worked out on the item's 600 and not on the invoice's 1000: 3.9 and 18. Code,
    // barcode, CFOP and NCM are text cells, which keeps the leading zeros of "000".
    EXPECT_EQ(linhaPlanilha(i, 2, 21), (QStringList{"1 / 101", serial(QDate(2026, 3, 2)), "MARIA SILVA", "501", "7891000100103", "ARROZ TIPO 1 5KG", "#10", "#60",
                                                    "#600", "5102", "000", "10063021", "#600", "#0", "#0", "#0", "#0", "#0", "01 - Tributavel", "#3.9", "#18"}));
    // Without SPED: the conference's 5 cells, the items' 9, the CFOP conference's invoice rows.
    w->chksped->setChecked(false);
    const auto i9 = planilha(*w, QStringLiteral("itens9.xlsx"));
    // Ten cells are read for nine headings; the empty tenth proves that the SPED columns are gone.
    EXPECT_EQ(linhaPlanilha(i9, 1, 10), (QStringList{"Nota / Vanda", QString::fromUtf8("Emissão"), "Cliente", "Reduzido", "Barras", "Produto", "Quantidade",
                                                     QString::fromUtf8("Unitário"), "Subtotal", ""}));
    // Row 4, because the two items of invoice 1 take rows 2 and 3.
    EXPECT_EQ(linhaPlanilha(i9, 4, 9), (QStringList{"2 / 102", serial(QDate(2026, 3, 5)), "JOAO PEREIRA", "501", "7891000100103", "ARROZ TIPO 1 5KG", "#1",
                                                    "#100", "#100"}));
    w->rdCFOP->setChecked(true);
    const auto f = planilha(*w, QStringLiteral("cfop.xlsx"));
    EXPECT_EQ(linhaPlanilha(f, 1, 5), (QStringList{"Nota / Venda", QString::fromUtf8("Emissão"), "Cliente", "Valor produto", "Valor total"}));
    // One row for each invoice and none for its CFOP: invoice 2 stands in row 3 right after
    // invoice 1, and a sixth cell is empty.
    EXPECT_EQ(linhaPlanilha(f, 3, 6), (QStringList{"2 / 102", serial(QDate(2026, 3, 5)), "JOAO PEREIRA", "#100", "#100", ""}));
    EXPECT_TRUE(linhaPlanilha(f, 4, 1).value(0).isEmpty());
    // The commission has no sheet: the sheet button prints it, never another model's sheet.
    w->rdvendedores->setChecked(true);
    QList<QStringList> r;
    // No file dialog is announced here. If the button tried to save a sheet, the dialog would not
    // be the print's and the title below would not be found.
    dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
    w->btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(asc(r.value(0).join(QLatin1Char('\n'))).contains(QStringLiteral("Relatorio de Comissao de Vendedores")));
}

// ---- the product tab ----
// The shop above plus three departments in two sectors, two suppliers, a wine sold on invoice
// 105 and on invoice 109 (no number) at 250,00 each against a purchase price of 200,00, and a
// free bucket of value 0 on 109. The rice (501) is listed on four invoices (106 has no body
// row) and has no purchase price.

namespace {

// Adds to the shop what the product reports group and compare by: departments, suppliers, prices
// and locations. Its helpers compare at two levels, listados() on the rows read and porProduto()
// on the printed pages.
class ProdutosNotasTest : public JanelaNotasTest {
protected:
    // The base has already written and connected everything, so the rows added here end with
    // another grava() and another conectaRelatorios().
    void SetUp() override
    {
        JanelaNotasTest::SetUp();
        if (HasFatalFailure())
            return;
        sql(QStringLiteral("DELETE FROM DEPARTAMENTOS"));
        for (const auto& [c, n, s] : {std::tuple{1, "ALIMENTOS", "MERCEARIA"}, {2, "BEBIDAS", "MERCEARIA"}, {3, "ROUPAS", "VESTUARIO"}})
            sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"),
                {{"c", c}, {"n", QLatin1String(n)}, {"s", QLatin1String(s)}});
        // Codes and names run in opposite directions, ZETA with 1 and ALFA with 2, so a list by
        // name can be told from a list by code.
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (1, 'ZETA ALIMENTOS')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (2, 'ALFA MODAS')"));
        produto(504, "BALDE BRINDE", "7891000400408");
        produto(505, "VINHO TINTO", "7891000500505");
        // code, department, supplier, VLR_CUS, CUSTO_OPE, VLR_COM, location, reference, tax, NCM
        for (const auto& [c, d, f, cus, ope, com, loc, ref, trib, ncm] :
             {std::tuple{501, 1, 1, "50", "55", "0", "A1-03", "REF501", "01", 10063021}, {502, 3, 2, "80", "90", "95", "B2", "REF502", "02", 61091000},
              {503, 2, 1, "2", "2.1", "2.2", "A1-09", "REF503", "02", 22030000}, {504, 2, 1, "0", "0", "0", "C", "X", "02", 22030000},
              {505, 2, 1, "150", "180", "200", "A2", "REF505", "01", 22042100}})
            sql(QStringLiteral("UPDATE MERCADORIAS SET DEP_MER = :d, COD_FOR = :f, VLR_CUS = :cus, CUSTO_OPE = :ope, VLR_COM = :com, LOC_MER = :loc, "
                               "REF_MER = :ref, ICM_PROG = :trib, COD_NCM = :ncm, UNI_MER = 'UN' WHERE COD_RED = :c"),
                {{"c", c}, {"d", d}, {"f", f}, {"cus", QLatin1String(cus)}, {"ope", QLatin1String(ope)}, {"com", QLatin1String(com)},
                 {"loc", QLatin1String(loc)}, {"ref", QLatin1String(ref)}, {"trib", QLatin1String(trib)}, {"ncm", ncm}});
        // Number 0 stands for an invoice without one; the reports then show the sale number, 109.
        // The date is after those of the other invoices.
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, DATA_EMI, COD_CLI, COD_VEN, COD_NAT, NROTITULO, TIPO_IMP_NOTA, "
                           "GRAVA_ESTOQUE, COD_EMP, COD_TRA, VLR_PRO, VLR_TOTAL) "
                           "VALUES (109, 0, 'S', '2026-04-28', 11, 2, 1, 'VENDA A VISTA', '1', 'T', 1, 0, 250, 250)"));
        // Without this row the invoice would be left out like sale 106.
        sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, NOM_CLI) VALUES (109, 109, 11, 0, 'JOAO PEREIRA')"));
        item(109, 1, 505, "1", "250", "250", "5102", 1, "");
        // This second item raises the items of sale 105 to 350 while its header still says 100.
        // The product reports add up items, so the difference does no harm in these tests, but the
        // two figures can't be compared for this sale.
        item(105, 2, 505, "1", "250", "250", "5405", 3, "");
        item(109, 2, 504, "1", "0", "0", "5102", 1, "");
        grava();
        conectaRelatorios();
    }
    // The (product, sale) pairs an independent query lists for a clause over N, I and M.
    QList<std::pair<int, int>> esperados(const QString& clausula)
    {
        // Each row comes back as "501/101" and is split into numbers. The order, product first and
        // then sale, is the one listados() asks the report for.
        QList<std::pair<int, int>> r;
        for (const QString& l : linhas(QStringLiteral("select I.COD_MER || '/' || N.NRO_VEN from NOTA_FISCAL N, ITENS_NOTA I, MERCADORIAS M "
                                                      "where I.NRO_VEN = N.NRO_VEN and M.COD_RED = I.COD_MER and exists (select 1 from OBSCORPONOTA O "
                                                      "where O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI) ") +
                                       clausula + QStringLiteral(" order by I.COD_MER, N.NRO_VEN"))) {
            const QStringList p = l.split(QLatin1Char('/'));
            r.append({p[0].toInt(), p[1].toInt()});
        }
        return r;
    }
    // Works on a copy so that the ordering can be forced to the product code; the lists are
    // compared with their order, and another ordering would fail although the same rows are there.
    // No page is made here, only the statement is run and its rows read.
    QList<std::pair<int, int>> listados(const FiltroProdutos& f)
    {
        FiltroProdutos g = f;
        g.ordem = OrdemProdutos::Reduzido;
        QList<std::pair<int, int>> r;
        for (const ItemProduto& i : leItensProduto(aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg, consultaItensProduto(g)))
            r.append({i.codigo, i.venda});
        return r;
    }
    // The counterpart of notas() for the product models. It needs no titulos(), since these models
    // read only the invoice side.
    QList<QStringList> porProduto(ModeloProdutos modelo, const OpcoesProdutos& o)
    {
        const Base b = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimePorProduto(m, b, modelo, o, kHoje);
        });
    }
    // Gives the first line that contains the text, or an empty string. Callers use the empty
    // result to prove that something isn't printed. Looked up again with indexOf() it gives -1,
    // because corpo() keeps no empty lines.
    static QString linhaCom(const QStringList& corpo, const QString& trecho)
    {
        for (const QString& l : corpo)
            if (l.contains(trecho))
                return l;
        return {};
    }
};

} // namespace

// The filters shared with the invoice reports sit in f.notas, those on the product beside it. The
// nature is compared with the item's here and not with the invoice's.
TEST_F(ProdutosNotasTest, EachProductFilterListsTheItemsAQueryWithItsLiteralValuesLists)
{
    const struct {
        const char* caso;
        std::function<void(FiltroProdutos&)> liga;
        const char* clausula;
    } casos[] = {
        {"none", [](FiltroProdutos&) {}, ""},
        {"customer", [](FiltroProdutos& f) { f.notas.cliente = 10; }, "and N.COD_CLI = 10"},
        {"salesperson", [](FiltroProdutos& f) { f.notas.vendedor = 2; }, "and N.COD_VEN = 2"},
        {"departments", [](FiltroProdutos& f) { f.departamentos = QList<int>{2, 3}; }, "and M.DEP_MER in (2, 3)"},
        {"numbers", [](FiltroProdutos& f) { f.notas.numeros = std::pair{2, 5}; }, "and N.NRO_NOTA between 2 and 5"},
        {"dates", [](FiltroProdutos& f) { f.notas.datas = std::pair{QDate(2026, 4, 1), QDate(2026, 4, 28)}; },
         "and N.DATA_EMI between '2026-04-01' and '2026-04-28'"},
        {"nature of the item", [](FiltroProdutos& f) { f.notas.natureza = 3; }, "and I.COD_CFOP_ITEM = 3"},
        {"name", [](FiltroProdutos& f) { f.nome = QStringLiteral("CAM"); }, "and M.NOM_MER like 'CAM%'"},
        {"name with a quote", [](FiltroProdutos& f) { f.nome = QStringLiteral("O'B%"); }, "and 1 = 0"},
        {"barcode", [](FiltroProdutos& f) { f.barras = QStringLiteral("78910005"); }, "and M.COD_BAR like '78910005%'"},
        {"codes", [](FiltroProdutos& f) { f.codigos = std::pair{502, 504}; }, "and M.COD_RED between 502 and 504"},
        {"supplier", [](FiltroProdutos& f) { f.fornecedor = 2; }, "and M.COD_FOR = 2"},
        {"tax", [](FiltroProdutos& f) { f.tributacao = QStringLiteral("01"); }, "and M.ICM_PROG = '01'"},
        {"company", [](FiltroProdutos& f) { f.notas.empresa = 2; }, "and N.COD_EMP = 2"},
        {"operation", [](FiltroProdutos& f) { f.notas.operacao = TipoOperacao::Vista; }, "and N.NROTITULO like 'VENDA A VISTA%'"},
        {"entry", [](FiltroProdutos& f) { f.notas.entrada = true; }, "and N.TIPO_NOTA = 'E'"},
        {"carrier", [](FiltroProdutos& f) { f.notas.transportador = 5; }, "and N.COD_TRA = 5"},
        {"location", [](FiltroProdutos& f) { f.localizacao = QStringLiteral("A1"); }, "and M.LOC_MER like 'A1%'"},
        {"co-operative act", [](FiltroProdutos& f) { f.notas.atoCooperativo = true; }, "and I.ATO_COOP = 'T'"},
        {"which invoice", [](FiltroProdutos& f) { f.notas.qualNota = 2; }, "and N.TIPO_IMP_NOTA in ('2', '0')"},
        {"stock", [](FiltroProdutos& f) { f.notas.comBaixa = false; }, "and N.GRAVA_ESTOQUE = 'F'"},
        {"reference", [](FiltroProdutos& f) { f.referencia = QStringLiteral("REF50"); }, "and M.REF_MER like 'REF50%'"},
        {"all at once", [](FiltroProdutos& f) { f.notas.cliente = 12; f.fornecedor = 1; f.localizacao = QStringLiteral("A"); },
         "and N.COD_CLI = 12 and M.COD_FOR = 1 and M.LOC_MER like 'A%'"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        FiltroProdutos f;
        c.liga(f);
        // Computed once per case and used twice: as the expected list and in the check that the
        // case leaves something out.
        const auto esperado = esperados(QString::fromUtf8(c.clausula));
        EXPECT_EQ(listados(f), esperado);
        // A clause that matches every row would pass even if the report ignored the filter, so the
        // expected list must differ from the full one. QByteArray compares the text of the names,
        // where a bare const char* would compare addresses.
        if (QByteArray(c.caso) != "none" && QByteArray(c.caso) != "name with a quote") {
            EXPECT_NE(esperado, esperados(QString())) << "the case filters nothing";
        }
    }
    // The rice on four invoices, 106 without body row left out.
    EXPECT_EQ(esperados(QStringLiteral("and I.COD_MER = 501")).size(), 4);
}

// The comparison sets the sale value of each item against quantity times purchase price. The test
// looks at single products whose figures are easy to follow and then at the final totals against
// SQL.
TEST_F(ProdutosNotasTest, MovementAndTotaliserWithTheComparisonAndTheirTotalsAgainstSql)
{
    OpcoesProdutos o;
    // With this base the price compared is VLR_COM, the column the SQL below multiplies by as
    // well.
    o.comparar = true;
    o.textoBase = QStringLiteral("Valor Compra + Encargos");
    const QStringList mov = corpo(porProduto(ModeloProdutos::Movimento, o));
    // 160 columns with the comparison.
    for (const QString& l : mov)
        EXPECT_LE(l.size(), 160);
    EXPECT_EQ(linhaCom(mov, QStringLiteral("----")).size(), 160);
    // The wine: 500,00 against 400,00; the invoice without number shows its sale number.
    const QString vinho = linhaCom(mov, QStringLiteral("Total movimento p/ item:"));
    // The index of the product's heading. The lines after it are counted from here: one for each
    // invoice in sale order, then the total.
    const int i = mov.indexOf(linhaCom(mov, QStringLiteral("VINHO TINTO")));
    ASSERT_GE(i, 0);
    // The second invoice line of the wine, after sale 105.
    EXPECT_TRUE(mov[i + 2].startsWith(QStringLiteral("     109         28/04/2026     11 JOAO PEREIRA"))) << mov[i + 2].toStdString();
    // The two percentages divide the same difference by different amounts. Sold 500 and bought 400
    // differ by 100, which is 20 % of the sale and 25 % of the purchase.
    const QString totalVinho = mov[i + 3];
    EXPECT_TRUE(totalVinho.contains(QStringLiteral(": 20 % <<<"))) << totalVinho.toStdString();
    EXPECT_TRUE(totalVinho.contains(QStringLiteral("25 % >>>")));
    EXPECT_TRUE(totalVinho.contains(QStringLiteral("400,00")));
    EXPECT_TRUE(totalVinho.contains(QStringLiteral("500,00")));
    EXPECT_EQ(totalVinho.mid(140, 10).trimmed(), QStringLiteral("100,00"));
    EXPECT_EQ(mov[i + 4], regua(160));
    // The rice has no purchase price: markup -100.
    const int a = mov.indexOf(linhaCom(mov, QStringLiteral("ARROZ TIPO 1")));
    // Five lines on from the heading, past the four invoices that list the rice.
    EXPECT_TRUE(mov[a + 5].contains(QStringLiteral("-100 % >>>"))) << mov[a + 5].toStdString();
    // One row (the beer): the rule, no total.
    const int c = mov.indexOf(linhaCom(mov, QStringLiteral("CERVEJA LATA")));
    // With a single invoice the total would only repeat the line above, so the rule follows at
    // once.
    EXPECT_EQ(mov[c + 2], regua(160));
    (void)vinho;
    // The final total against SQL.
    const Decimal total = soma(QStringLiteral("select sum(I.SUB_TOT) from ITENS_NOTA I, NOTA_FISCAL N, OBSCORPONOTA O where I.NRO_VEN = N.NRO_VEN "
                                              "and O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI"));
    // Rounds every item to two decimals before adding, which can differ from rounding the sum. It
    // comes to 570 for the shirt, 88 for the beer and 400 for the wine: 1058.
    const Decimal comp = soma(QStringLiteral("select sum(cast(I.QTD_MER * M.VLR_COM as numeric(18,2))) from ITENS_NOTA I, NOTA_FISCAL N, MERCADORIAS M, "
                                             "OBSCORPONOTA O where I.NRO_VEN = N.NRO_VEN and M.COD_RED = I.COD_MER and O.NRO_VEN = N.NRO_VEN and "
                                             "O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI"));
    const QString fim = linhaCom(mov, QStringLiteral("Total final dos movimentos:"));
    // The value formatter is written with its namespace to set it apart from the valor() that
    // soma() calls to run a query.
    EXPECT_EQ(fim.mid(120, 14).trimmed(), vk::relatorios::valor(total));
    EXPECT_EQ(fim.mid(100, 17).trimmed(), vk::relatorios::valor(comp));

    // The totaliser: one line per product, the bucket of value 0 a rule, 25,0 % for the wine,
    // 0,0 % for the rice.
    const QStringList tot = corpo(porProduto(ModeloProdutos::Totalizador, o));
    // Two sales at 250,00 make one line with 250,000 as the unit price. The percentage is the one
    // over the purchase price.
    const QString v = linhaCom(tot, QStringLiteral("VINHO TINTO"));
    EXPECT_TRUE(v.contains(QStringLiteral("250,000"))) << v.toStdString();
    EXPECT_EQ(v.mid(127, 8).trimmed(), QStringLiteral("25,0%"));
    EXPECT_EQ(linhaCom(tot, QStringLiteral("ARROZ TIPO 1")).mid(127, 8).trimmed(), QStringLiteral("0,0%"));
    EXPECT_TRUE(linhaCom(tot, QStringLiteral("BALDE")).isEmpty());
    EXPECT_EQ(linhaCom(tot, QStringLiteral("Total final dos movimentos:")).mid(120, 14).trimmed(), vk::relatorios::valor(total));

    // Without the comparison: 135 columns.
    o.comparar = false;
    for (const QString& l : corpo(porProduto(ModeloProdutos::Movimento, o)))
        EXPECT_LE(l.size(), 135);
}

// A sector is a set of departments, and it has to hold whatever the sort order is. The final total
// is checked too, because rows left off the page could still be added up in it.
TEST_F(ProdutosNotasTest, TheSectorTestDropsTheOtherSectorsRowsUnderEveryOrdering)
{
    for (OrdemProdutos ordem : {OrdemProdutos::Nome, OrdemProdutos::Barras, OrdemProdutos::Reduzido}) {
        OpcoesProdutos o;
        o.filtro.setor = QStringLiteral("MERCEARIA");
        o.filtro.ordem = ordem;
        const QStringList l = corpo(porProduto(ModeloProdutos::Movimento, o));
        EXPECT_TRUE(linhaCom(l, QStringLiteral("CAMISETA")).isEmpty());
        EXPECT_FALSE(linhaCom(l, QStringLiteral("ARROZ")).isEmpty());
        // MERCEARIA covers departments 1 and 2, so the shirt's 600 goes out of the 2100 and 1500
        // remains.
        const Decimal esperado = soma(QStringLiteral(
            "select sum(I.SUB_TOT) from ITENS_NOTA I, NOTA_FISCAL N, MERCADORIAS M, OBSCORPONOTA O where I.NRO_VEN = N.NRO_VEN and "
            "M.COD_RED = I.COD_MER and O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI and "
            "M.DEP_MER in (select COD_DEP from DEPARTAMENTOS where NOM_SETOR = 'MERCEARIA')"));
        EXPECT_EQ(linhaCom(l, QStringLiteral("Total final dos movimentos:")).mid(120, 14).trimmed(), vk::relatorios::valor(esperado));
    }
}

// The product tab has input fields of its own, with the same labels in the messages as the invoice
// tab. After the refusals one wine is followed through page, PDF and both sheets.
TEST_F(ProdutosNotasTest, TheProductTabRefusesBadInputByNameAndWritesItsSheet)
{
    auto w = abre();
    w->PageCompras->setCurrentWidget(w->TabProd);
    // "1,5" is refused for the company because a code must be a whole number.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"number 9x", [&] { w->chkNota2->setChecked(true); w->edtNota2->setText(QStringLiteral("9x")); }, "Número da nota"},
        {"codes a to b",
         [&] {
             w->chkCodRed2->setChecked(true);
             w->edtCodRed2->setText(QStringLiteral("a"));
             w->edtcodRed22->setText(QStringLiteral("b"));
         },
         "Código reduzido"},
        {"00/01/2026",
         [&] {
             w->chkDataEmi2->setChecked(true);
             w->edtDataEmi1->setText(QStringLiteral("00/01/2026"));
             w->edtDataEmi2->setText(QStringLiteral("31/01/2026"));
         },
         "Data de emissão"},
        {"company 1,5", [&] { w->chkCod2->setChecked(true); w->edtCod2->setText(QStringLiteral("1,5")); }, "Código da empresa"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Only the boxes of this tab are cleared, as the case can only be disturbed by these.
        for (QCheckBox* k : w->TabProd->findChildren<QCheckBox*>())
            k->setChecked(false);
        c.prepara();
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
    for (QCheckBox* k : w->TabProd->findChildren<QCheckBox*>())
        k->setChecked(false);
    // The movement with the comparison by "Valor Custo", as a PDF and a sheet.
    w->chkCompararCompra->setChecked(true);
    // The first entry compares with VLR_CUS, 150 for the wine, and not with the 200 of the
    // purchase price used in the page tests.
    w->lstCompararCompra->setCurrentRow(0);
    // The name is a prefix filter and leaves only the wine, which puts its two invoices in rows 2
    // and 3 of the sheet.
    w->chkNomePro2->setChecked(true);
    w->edtProduto2->setText(QStringLiteral("VINHO"));
    const QList<QStringList> p = imprime(*w);
    ASSERT_FALSE(p.isEmpty());
    const QString pdf = pasta.filePath(QStringLiteral("movimento.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString texto = asc(pdfPages(pdf).value(0).join(QLatin1Char('\n')));
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatorio de movimento por itens"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total movimento p/ item:")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Custo Subtotal % Dif. Dif. valor R$")));
    const auto cel = planilha(*w, QStringLiteral("movimento.xlsx"));
    // The first column has neither heading nor content here; the data begin in column B.
    EXPECT_EQ(linhaPlanilha(cel, 1, 13),
              (QStringList{QString(), QStringLiteral("Reduzido"), QStringLiteral("Barras"), QStringLiteral("Produto"), QStringLiteral("Nota"),
                           QString::fromUtf8("Emissão"), QStringLiteral("Cliente"), QStringLiteral("Quantidade"), QString::fromUtf8("Unitário"),
                           QStringLiteral("Valor comparar"), QStringLiteral("Subtotal"), QStringLiteral("% Dif."), QStringLiteral("Dif. valor R$")}));
    // Items in sale order: 105 then 109 (no number: its sale number); 250 against 150.
    EXPECT_EQ(linhaPlanilha(cel, 2, 13),
              (QStringList{QString(), QStringLiteral("505"), QStringLiteral("7891000500505"), QStringLiteral("VINHO TINTO"), QStringLiteral("5"),
                           serial(QDate(2026, 4, 10)), QStringLiteral("DISTRIBUIDORA DE ALIMENTOS O'BRIEN E FILHOS LTDA"), QStringLiteral("#1"),
                           QStringLiteral("#250"), QStringLiteral("#150"), QStringLiteral("#250"), QStringLiteral("#66.67"), QStringLiteral("#100")}));
    // Column E holds the invoice number, and for the sale without one the sale number takes its
    // place, as on the page.
    EXPECT_EQ(linhaPlanilha(cel, 3, 5).value(4), QStringLiteral("109"));
    // The totaliser's sheet row.
    w->rdTotalItens->setChecked(true);
    const auto tot = planilha(*w, QStringLiteral("totalizador.xlsx"));
    // The two rows become one: quantity 2, unit price 500 / 2 = 250, cost 2 x 150 = 300. The
    // difference of 200 is 66.67 % of the cost.
    EXPECT_EQ(linhaPlanilha(tot, 2, 10),
              (QStringList{QString(), QStringLiteral("505"), QStringLiteral("7891000500505"), QStringLiteral("VINHO TINTO"), QStringLiteral("#2"),
                           QStringLiteral("#250"), QStringLiteral("#300"), QStringLiteral("#500"), QStringLiteral("#66.67"), QStringLiteral("#200")}));
    EXPECT_TRUE(w->grab().save(pastaPng() + QStringLiteral("/TMrgNotasBD_produtos_comparar.png")));
    w->rdMovItens->setChecked(true);
    imprime(*w);
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/TMrgNotasBD_movimento_produto.png")));
}

// Grouping puts a heading before the products and a total after them. The checks cover the order
// of the groups, each total, and how the sector filter acts on the two kinds of group.
TEST_F(ProdutosNotasTest, ByDepartmentAndBySupplierEachGroupWithItsTotalAgainstSql)
{
    OpcoesProdutos o;
    o.comparar = true;
    o.textoBase = QStringLiteral("Valor Compra + Encargos");
    o.grupo = GrupoProdutos::Departamento;
    // Department 2 holds the beer, the wine and the bucket of value 0 (its line kept in a group).
    const QStringList dep = corpo(porProduto(ModeloProdutos::Totalizador, o));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/TMrgNotasBD_totalizador_departamento.png")));
    QStringList cabecalhos, totais;
    // Headings are recognised by their four leading spaces, which keeps the total lines out even
    // though they name a department too.
    for (const QString& l : dep) {
        if (l.startsWith(QStringLiteral("    Departamento: ")))
            cabecalhos << l.trimmed();
        if (l.contains(QStringLiteral("Total do departamento: ")))
            totais << l.left(40).trimmed();
    }
    EXPECT_EQ(cabecalhos, (QStringList{QStringLiteral("Departamento: 1 - ALIMENTOS"), QStringLiteral("Departamento: 2 - BEBIDAS"),
                                       QStringLiteral("Departamento: 3 - ROUPAS")}));
    EXPECT_EQ(totais.size(), 3);
    // The plain totaliser leaves this product out because its value is 0; inside a group its line
    // stays.
    EXPECT_FALSE(linhaCom(dep, QStringLiteral("BALDE BRINDE")).isEmpty());
    const auto somaDep = [this](int d) {
        return soma(QStringLiteral("select sum(I.SUB_TOT) from ITENS_NOTA I, NOTA_FISCAL N, MERCADORIAS M, OBSCORPONOTA O where I.NRO_VEN = N.NRO_VEN and "
                                   "M.COD_RED = I.COD_MER and O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI and M.DEP_MER = ") +
                    QString::number(d));
    };
    // Department 1 comes to 900, departments 2 and 3 to 600 each. The dash in the search text
    // keeps a code from matching as the start of a longer one.
    for (int d : {1, 2, 3}) {
        const QString t = linhaCom(dep, QStringLiteral("Total do departamento: %1 -").arg(d));
        EXPECT_EQ(t.mid(119, 14).trimmed(), vk::relatorios::valor(somaDep(d))) << t.toStdString();
    }
    // The sector narrows the departments; a group of value 0 has its heading and items, no total.
    o.filtro.setor = QStringLiteral("MERCEARIA");
    // Together with the sector this leaves only the bucket, and so a group whose value is 0.
    o.filtro.nome = QStringLiteral("BALDE");
    const QStringList zero = corpo(porProduto(ModeloProdutos::Movimento, o));
    EXPECT_FALSE(linhaCom(zero, QStringLiteral("Departamento: 2 - BEBIDAS")).isEmpty());
    EXPECT_FALSE(linhaCom(zero, QStringLiteral("BALDE BRINDE")).isEmpty());
    EXPECT_TRUE(linhaCom(zero, QStringLiteral("Total do departamento")).isEmpty());
    // The name is taken off and the sector stays on, so what keeps ROUPAS out of the next report
    // is the sector alone.
    o.filtro.nome.reset();
    EXPECT_TRUE(linhaCom(corpo(porProduto(ModeloProdutos::Movimento, o)), QStringLiteral("ROUPAS")).isEmpty());
    // By supplier, in name order, the sector without effect.
    o.grupo = GrupoProdutos::Fornecedor;
    QStringList fornecedores;
    for (const QString& l : corpo(porProduto(ModeloProdutos::Movimento, o)))
        if (l.startsWith(QStringLiteral("    Fornecedor: ")))
            fornecedores << l.trimmed();
    // The sector is still MERCEARIA, but ALFA MODAS supplies only the shirt, which belongs to the
    // other one. That it is listed shows the sector isn't applied when grouping by supplier.
    EXPECT_EQ(fornecedores, (QStringList{QStringLiteral("Fornecedor: 2 - ALFA MODAS"), QStringLiteral("Fornecedor: 1 - ZETA ALIMENTOS")}));
}

// The report by NCM must give the same pages as the shared totaliser does when it is handed the
// items directly. This pins the selection and the hand-over, while the layout itself is left to
// the totaliser.
TEST_F(ProdutosNotasTest, TheNcmTotalsAreTheSharedTotaliserFedWithTheSelectedItems)
{
    // Only one of the codes in use is registered, so the page has to deal with both a known and an
    // unknown one.
    sql(QStringLiteral("DELETE FROM NCM"));
    sql(QStringLiteral("INSERT INTO NCM (COD_NCM, COD_GEN, NOM_NCM) VALUES (22030000, 99, 'CERVEJAS DE MALTE')"));
    grava();
    OpcoesProdutos o;
    o.filtro.setor = QStringLiteral("MERCEARIA");
    o.periodo = QStringLiteral("Periodo de: 01/03/2026 a 30/04/2026");
    const Base b = retrato();
    const QList<QStringList> nf = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeNcmProdutos(m, b, o, kHoje);
    });
    // The same rows read here, the shirt's sector left out, handed to the shared totaliser.
    std::vector<vk::relatorios::vendas::ItemNcm> itens;
    // Leaving out department 3 is the same as the sector filter above. The query has no ORDER BY:
    // grouping and sorting are the totaliser's work.
    for (const QString& l : linhas(QStringLiteral("select M.COD_NCM || '|' || I.QTD_MER || '|' || I.SUB_TOT from ITENS_NOTA I, NOTA_FISCAL N, MERCADORIAS M, "
                                                  "OBSCORPONOTA O where I.NRO_VEN = N.NRO_VEN and M.COD_RED = I.COD_MER and O.NRO_VEN = N.NRO_VEN and "
                                                  "O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI and M.DEP_MER <> 3"))) {
        const QStringList p = l.split(QLatin1Char('|'));
        itens.push_back({p[0].toInt(), Decimal::parse(p[1]), Decimal::parse(p[2])});
    }
    // Same period text and same day as in the first print, since whole pages are compared, title
    // block included.
    const QList<QStringList> cupom = paginas([&] {
        Molde m(rdp, nullptr);
        vk::relatorios::vendas::totalizaNcm(m, b, o.periodo, itens, kHoje);
    });
    EXPECT_EQ(nf, cupom);
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/TMrgNotasBD_ncm.png")));
    ASSERT_FALSE(nf.isEmpty());
    const QStringList c = nf[0];
    EXPECT_TRUE(linhaCom(c, QStringLiteral("61091000")).isEmpty());
    EXPECT_FALSE(linhaCom(c, QStringLiteral("CERVEJAS DE MALTE")).isEmpty());
    // In code order, the code missing from the register with an empty description.
    EXPECT_LT(c.indexOf(linhaCom(c, QStringLiteral("10063021"))), c.indexOf(linhaCom(c, QStringLiteral("22030000"))));
    EXPECT_LT(c.indexOf(linhaCom(c, QStringLiteral("22030000"))), c.indexOf(linhaCom(c, QStringLiteral("22042100"))));
}

// The batches: the rice of invoice 101 sold from two batches, of invoice 103 (a customer missing
// from the register) from one, the wine of invoice 10 (sale 110, an inactive customer) from one;
// a purchase batch under numbers that match the shirt of invoice 101 is no sale's.
TEST_F(ProdutosNotasTest, TheBatchMovementListsEachSoldBatchUnderItsProduct)
{
    // The batch rule compares the integrator of the record with that of the invoice, and the
    // inserts of the shop don't set it. An empty value would equal nothing in SQL and no batch
    // would be found.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET INTEGRADOR = 0"));
    // The one invoice with the fields of the second batch line filled: carrier, exit date and the
    // responsible person. Its number, 10, differs from its sale number, 110, so the page shows
    // which of the two is printed.
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, NRO_NOTA, TIPO_NOTA, DATA_EMI, COD_CLI, COD_VEN, COD_NAT, NROTITULO, TIPO_IMP_NOTA, "
                       "GRAVA_ESTOQUE, COD_EMP, COD_TRA, VLR_PRO, VLR_TOTAL, INTEGRADOR, NOME_RESP, DATA_SAI) "
                       "VALUES (110, 10, 'S', '2026-04-29', 13, 1, 1, 'VENDA A VISTA', '1', 'T', 1, 5, 250, 250, 0, 'PEDRO', '2026-04-30')"));
    sql(QStringLiteral("INSERT INTO OBSCORPONOTA (NRO_NOTA, NRO_VEN, COD_CLI, COD_TRA, NOM_CLI, NOM_TRA, CNPJ_CPF_TRA) "
                       "VALUES (110, 110, 13, 5, 'MERCADO INATIVO LTDA', 'TRANSPORTES SUL', '12.345.678/0001-90')"));
    item(110, 1, 505, "1", "250", "250", "5102", 1, "");
    // Two product texts that the heading of the batch report prints beside the name.
    sql(QStringLiteral("UPDATE MERCADORIAS SET APE_CUP = 'VINHO DE MESA', APLICACAO = 'GARRAFA 750 ML' WHERE COD_RED = 505"));
    // sale, item, product, batch, quantity, kind
    for (const auto& [v, it, p, lote, q, tipo] : {std::tuple{101, 1, 501, "L-A", "6", "V"}, {101, 1, 501, "L-B", "4", "V"}, {103, 1, 501, "L-C", "0.5", "V"},
                                                  {110, 1, 505, "L-V", "1", "V"}, {101, 2, 502, "L-COMPRA", "9", "C"}})
        sql(QStringLiteral("INSERT INTO LOTES_COMPRA (INTEGRADORC, NRO_NOTA, NRO_ITEM, COD_MER, NRO_LOTE, QTD_LOTE, TIPO_OPE) VALUES (0, :v, :i, :p, :l, :q, :t)"),
            {{"v", v}, {"i", it}, {"p", p}, {"l", QLatin1String(lote)}, {"q", QLatin1String(q)}, {"t", QLatin1String(tipo)}});
    grava();
    // ATIVO is 'F', and the customer's name, address and city must be printed all the same.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, CIDADE, UF, ENDERECO, ATIVO) VALUES (13, 'MERCADO INATIVO LTDA', 'CANGUCU', 'RS', "
                       "'RUA DAS FLORES 100', 'F')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Connects to the receivables again after the commit, before the report reads the new customer
    // through titulos().
    receber->dtmConectBanco(true);

    // The only product report here that also takes titulos(): address and city are in the customer
    // register.
    const auto lotes = [&](const OpcoesProdutos& o) {
        const Base b = retrato();
        return paginas([&] {
            Molde m(rdp, nullptr);
            imprimeLotesProduto(m, b, titulos(), o, kHoje);
        });
    };
    // The batch numbers printed at column 127, in order.
    const auto impressos = [](const QStringList& c) {
        // Column 127 is index 126. The "L-" that starts each batch number of this test tells these
        // lines from headings that have other text in the same place.
        QStringList r;
        for (const QString& l : c)
            if (l.mid(126, 2) == QStringLiteral("L-"))
                r << l.mid(126, 20).trimmed();
        return r;
    };
    OpcoesProdutos o;
    o.periodo = QStringLiteral("Periodo de: 01/03/2026 a 30/04/2026");
    const QList<QStringList> p = lotes(o);
    ASSERT_FALSE(p.isEmpty());
    const QStringList c = corpo(p);
    // The sale batch records by the rule: sale number, integrator and item number, TIPO_OPE 'V'.
    EXPECT_EQ(impressos(c), linhas(QStringLiteral("select L.NRO_LOTE from LOTES_COMPRA L, ITENS_NOTA I, NOTA_FISCAL N, MERCADORIAS M where "
                                                  "L.TIPO_OPE = 'V' and L.NRO_NOTA = N.NRO_VEN and L.INTEGRADORC = N.INTEGRADOR and L.NRO_ITEM = I.NRO_ITEM and "
                                                  "I.NRO_VEN = N.NRO_VEN and M.COD_RED = I.COD_MER and exists (select 1 from OBSCORPONOTA O where "
                                                  "O.NRO_VEN = N.NRO_VEN and O.NRO_NOTA = N.NRO_VEN and O.COD_CLI = N.COD_CLI) "
                                                  "order by M.NOM_MER, M.COD_RED, N.NRO_VEN, L.ID_COD")));
    // The list is also written out by hand, so the test doesn't rest on the query alone. ARROZ
    // comes before VINHO by name, and the record of kind 'C' is absent.
    EXPECT_EQ(impressos(c), (QStringList{"L-A", "L-B", "L-C", "L-V"}));
    // Lines written by hand.
    const auto poe = [](QString& l, int coluna, const QString& t, bool direita = false) {
        // Columns count from 1. Flush right, the column given is that of the last character: "0,5"
        // at 158 takes columns 156 to 158.
        const int i = direita ? coluna - int(t.size()) : coluna - 1;
        // The line is padded up to the end of the text first, because replace() only writes over
        // characters that are already there.
        if (l.size() < i + t.size())
            l = l.leftJustified(i + int(t.size()));
        l.replace(i, t.size(), t);
    };
    // Takes the padding off the printed lines, since the lines built by hand end with their last
    // text.
    const auto rtrim = [](QString l) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        return l;
    };
    QString cab, l1, l2, semCadastro;
    poe(cab, 1, QStringLiteral("505"));
    poe(cab, 8, QStringLiteral("7891000500505"));
    poe(cab, 25, QStringLiteral("REF505"));
    poe(cab, 55, QStringLiteral("VINHO TINTO"));
    poe(cab, 95, QStringLiteral("VINHO DE MESA"));
    poe(cab, 127, QStringLiteral("GARRAFA 750 ML"));
    poe(l1, 5, QStringLiteral("10"));
    poe(l1, 15, QStringLiteral("29/04/2026"));
    poe(l1, 30, QStringLiteral("13-MERCADO INATIVO LTDA"));
    poe(l1, 70, QStringLiteral("RUA DAS FLORES 100"));
    poe(l1, 100, QStringLiteral("CANGUCU-RS"));
    poe(l1, 127, QStringLiteral("L-V"));
    poe(l1, 158, QStringLiteral("1"), true);
    poe(l2, 10, QStringLiteral("VENDA A VISTA"));
    poe(l2, 35, QStringLiteral("TRANSPORTES SUL"));
    poe(l2, 75, QStringLiteral("12.345.678/0001-90"));
    poe(l2, 110, QStringLiteral("30/04/2026"));
    poe(l2, 125, QStringLiteral("PEDRO"));
    // Customer 99 has no register row, so code and name shrink to the "-" between them, and so do
    // city and state. The name in the invoice body isn't used here, in contrast to the conference.
    poe(semCadastro, 5, QStringLiteral("3"));
    poe(semCadastro, 15, QStringLiteral("20/03/2026"));
    poe(semCadastro, 30, QStringLiteral("-"));
    poe(semCadastro, 100, QStringLiteral("-"));
    poe(semCadastro, 127, QStringLiteral("L-C"));
    poe(semCadastro, 158, QStringLiteral("0,5"), true);
    QStringList r;
    for (const QString& l : c)
        r << rtrim(l);
    const qsizetype v = r.indexOf(cab);
    ASSERT_GE(v, 0) << c.join(QLatin1Char('\n')).toStdString();
    // A batch takes two lines, the second with payment, carrier and exit. The rule after it closes
    // the product.
    EXPECT_EQ(r.mid(v + 1, 3), (QStringList{l1, l2, regua(160)}));
    EXPECT_GE(r.indexOf(semCadastro), 0) << c.join(QLatin1Char('\n')).toStdString();
    // The rice: one heading, three batches, one rule; the shirt has no sale batch.
    EXPECT_EQ(r.filter(QStringLiteral("ARROZ TIPO 1")).size(), 1);
    EXPECT_TRUE(linhaCom(c, QStringLiteral("CAMISETA")).isEmpty());
    // One rule for each product and not for each batch: the rice and the wine.
    EXPECT_EQ(r.count(regua(160)), 2);
    // Page text: the title, the period and the three heading lines.
    const QString pagina = p[0].join(QLatin1Char('\n'));
    for (const char* t : {"Relatorio de movimento por lotes de venda", "Periodo de: 01/03/2026 a 30/04/2026", "Nro registro anvisa", "Numero do lote",
                          "Forma de pagamento"})
        EXPECT_TRUE(asc(pagina).contains(QLatin1String(t))) << t;
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaPng() + QStringLiteral("/TMrgNotasBD_lotes.png")));

    // The sector test under the barcode ordering; a filter narrows as in the other models.
    o.filtro.ordem = OrdemProdutos::Barras;
    o.filtro.setor = QStringLiteral("VESTUARIO");
    // The only product of this sector is the shirt, and its one batch record is of kind 'C'.
    EXPECT_TRUE(impressos(corpo(lotes(o))).isEmpty());
    // The ordering by barcode stays on for the next check; only the sector is lifted.
    o.filtro.setor.reset();
    o.filtro.notas.cliente = 13;
    EXPECT_EQ(impressos(corpo(lotes(o))), QStringList{"L-V"});

    // From the window: shown with the setting, printed by both buttons; the PDF read back.
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    auto w = abre();
    w->PageCompras->setCurrentWidget(w->TabProd);
    w->rdLotes->setChecked(true);
    EXPECT_TRUE(w->btnImprimir->isEnabled());
    // No box is ticked, so the window's report lists the same batches as the direct call without
    // filters.
    EXPECT_EQ(impressos(corpo(imprime(*w))), (QStringList{"L-A", "L-B", "L-C", "L-V"}));
    const QString pdf = pasta.filePath(QStringLiteral("lotes.pdf"));
    ASSERT_TRUE(rdp.salvaPdf(pdf));
    const QString texto = asc(pdfPages(pdf).value(0).join(QLatin1Char('\n')));
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatorio de movimento por lotes de venda"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("13-MERCADO INATIVO LTDA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("CANGUCU-RS")));
    QList<QStringList> pe;
    // As with the commission, the sheet button opens the print here, so the answer registered is
    // the one for a print and not the pair for a file.
    dialogs.inspect([&](QDialog&) { pe = paginasDe(rdp); }).reject();
    w->btnExcelClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(impressos(corpo(pe)).size(), 4);
}
