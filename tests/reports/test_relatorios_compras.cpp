// The purchase report on a small shop: three notes of two suppliers (two of them numbered 100),
// items bought by the unit and in packs of 12, departments of two sectors, a lot on two item
// rows, open and paid instalments. The pages are compared with lines written by hand from their
// layouts, every total with a sum the test makes in SQL, the sheets read back cell by cell, the
// window's bad input refused naming its filter, and pictures at 1366x768 written beside the test
// program (compras_1366x768/*.png).
#include "tests/reports/RelatoriosFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/purchases/JanelaCompras.h>
#include <reports/purchases/RelatoriosCompras.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>
#include <schema/AtualizacaoDados.h>

#include <base/frmfuncvkq.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

// GoogleTest finds this overload by argument-dependent lookup, because QString lives in the global
// namespace, so it has to stay outside the anonymous one. Without it a failed EXPECT_EQ would not
// show the two lines as quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::compras;
using vk::Decimal;

namespace {

// The print date handed to every report run, fixed so that no expected page depends on the clock.
// It falls after every emission and entry date of the shop.
const QDate kHoje(2026, 3, 20);

QString u(const char* s)
{
    // Literals with accents are UTF-8 bytes in this source. Decoding them explicitly keeps
    // "conferência" one text whatever default conversion would otherwise apply.
    return QString::fromUtf8(s);
}

// A text as the printer text carries it: accents dropped.
QString asc(const QString& t)
{
    // KD normalisation splits an accented letter into the base letter and a combining mark. The
    // mark is skipped and the base letter stays, so "conferência" becomes "conferencia". A
    // character that still lies outside ASCII after that turns into '?'.
    QString r;
    for (QChar c : t.normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.unicode() < 0x80 ? c : QLatin1Char('?');
    return r;
}

// Fixture of the report functions. Every test starts from the same shop, so the counts and sums in
// the tests depend on the rows of loja(): adding an item there changes totals in several tests at
// once.
class ComprasTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, not this one. Without
        // the check the inserts would run on a setup that had already failed.
        if (HasFatalFailure())
            return;
        loja();
    }
    // Sums to keep in mind when changing a row: products 150 + 47 + 20 = 217, note totals 160 + 47
    // + 20 = 227, item subtotals 217, stock units 10 + 24 + 3 + 1 + 1 + 2 + 1 + 1 = 43, item ICMS
    // 25.20.
    void loja()
    {
        sql(u("INSERT INTO CATFORNECEDOR (CAT_FOR, NOM_CAT) VALUES (1, 'ATACADO')"));
        sql(u("INSERT INTO CATFORNECEDOR (CAT_FOR, NOM_CAT) VALUES (2, 'PRODUTOR')"));
        sql(u("INSERT INTO FORNECEDORES (CODIGO, NOME, FAN_FOR, TIPO, CAT_FOR, ENDERECO, NOM_CIDADE, UF_CIDADE, CNPJ, ATIVO) VALUES "
              "(1, 'ALFA DISTRIBUIDORA', 'ALFA', 'J', 1, 'RUA DAS FLORES 10', 'PORTO ALEGRE', 'RS', '11.222.333/0001-81', 'T')"));
        sql(u("INSERT INTO FORNECEDORES (CODIGO, NOME, FAN_FOR, TIPO, CAT_FOR, ENDERECO, NOM_CIDADE, UF_CIDADE, CPF_FOR, ATIVO) VALUES "
              "(2, 'BETA PRODUTOR', 'BETA', 'F', 2, 'LINHA 5', 'CANELA', 'RS', '123.456.789-09', 'T')"));
        // Emptied first so that the four departments below are the whole table. The tests count
        // department headings and questions about sectors, and a leftover department could alter
        // both.
        sql(u("DELETE FROM DEPARTAMENTOS"));
        // The first element alone names std::tuple and fixes the element type of the list; the
        // other braces are converted to it. AVULSOS gets no product, which lets a test see what a
        // department without purchases does.
        for (const auto& [c, n, s] : {std::tuple{1, "BEBIDAS", "MERCEARIA"}, {2, "LIMPEZA", "CASA"}, {3, "AVULSOS", "CASA"}, {4, "BRINDES", "CASA"}})
            sql(u("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP, NOM_SETOR) VALUES (:c, :n, :s)"), {{"c", c}, {"n", u(n)}, {"s", u(s)}});
        produto(101, "AGUA MINERAL 500ML", "7891000000101", "0", "0", "0", 1, 1);
        produto(102, "REFRIGERANTE COLA 2L", "7891000000102", "0", "0", "0", 1, 1);
        produto(201, "DETERGENTE NEUTRO", "7891000000201", "0", "0", "0", 2, 2);
        // The last argument is the department. This gift sits in BRINDES and both its purchase
        // rows have price 0, so it gives the reports a product and a department with a quantity of
        // 2 but a value of 0.
        produto(401, "CANECA BRINDE", "7891000000401", "0", "0", "0", 2, 4);
        // The lots report prints these texts in its product line, for instance "REG-201" and "GEN
        // 201". Building them from the product code shows in the expected line that the right
        // product was read.
        sql(u("UPDATE MERCADORIAS SET UNI_MER = 'UN', REF_MER = 'REG-' || COD_RED, APE_CUP = 'GEN ' || COD_RED, APLICACAO = 'USO GERAL'"));
        // note, supplier, series, emission, entry, link, products, total, conference, by order, company, nature, carrier
        nota(100, 1, "1", QDate(2026, 3, 2), QDate(2026, 3, 3), 11, "150", "160", 7, "T", 1, 10, "TRANSP RAPIDO");
        nota(101, 1, "1", QDate(2026, 3, 5), QDate(2026, 3, 6), 12, "47", "47", 8, "F", 1, 11, "");
        // Same number as the first note but another supplier, series and link. A report that
        // matched items to notes by number alone would mix the two and miss the expected blocks
        // and sums.
        nota(100, 2, "2", QDate(2026, 3, 4), QDate(2026, 3, 4), 13, "20", "20", 7, "F", 2, 10, "OUTRA TRANSP");
        // note, supplier, series, link, item, product, qty, multi, stock qty, unit, subtotal, cfop, pis/cofins, icms, pis %, cofins %
        item(100, 1, "1", 11, 1, 101, "10", "1", "10", "5", "50", "1102", "50 - credito", "6", "0", "0");
        // Two packs of 12 at 50 a pack: quantity 2, stock quantity 24, subtotal 100. Printed rows
        // show the 2 and totals count the 24, so the two columns cannot be swapped unnoticed.
        item(100, 1, "1", 11, 2, 102, "2", "12", "24", "50", "100", "1102", "50 - credito", "12", "1.65", "7.6");
        item(101, 1, "1", 12, 1, 201, "3", "1", "3", "10", "30", "1403", "70", "3.6", "0", "0");
        // A second row of product 201 in the same note. Rows of 3 and 1 make the 4 units of the
        // lot below, and give the lots report two item rows for one lot.
        item(101, 1, "1", 12, 2, 201, "1", "1", "1", "10", "10", "1910", "70", "1.2", "0.65", "3");
        // Product 102 again, without a pack, so the product has rows in two notes and needs a
        // total: 24 + 1 = 25 units and 100 + 7 = 107. Its code 99 also keeps 7 out of the CST
        // totaliser.
        item(101, 1, "1", 12, 3, 102, "1", "1", "1", "7", "7", "1102", "99 - outras", "0", "0", "0");
        item(100, 2, "2", 13, 1, 201, "2", "1", "2", "10", "20", "2102", "50", "2.4", "1.65", "7.6");
        item(100, 2, "2", 13, 2, 401, "1", "1", "1", "0", "0", "1949", "70", "0", "0", "0");
        item(100, 2, "2", 13, 3, 401, "1", "1", "1", "0", "0", "1910", "01 - saida", "0", "0", "0");
        // The lot carries the product, note number, supplier and link of note 101, all of which
        // agree with the two item rows of that note.
        sql(u("INSERT INTO LOTES_COMPRA (COD_MER, NRO_LOTE, DATA_VAL, QTD_LOTE, NRO_NOTA, COD_FOR, INTEGRADORC) VALUES "
              "(201, 'L-2026A', '2027-01-31', 4, 101, 1, 12)"));
        grava();
    }
    void nota(int nro, int fornecedor, const char* serie, const QDate& emi, const QDate& ent, int integrador, const char* produtos,
              const char* total, int confere, const char* pedido, int empresa, int natureza, const char* transportador)
    {
        // ICMS 18, freight 10, PIS 2.47 and COFINS 11.4 are the same for every note, so three
        // notes give 54, 30, 7.41 and 34.20. The ICMS base reuses the bound products value. Notes
        // of supplier 1 get an order date of 01/03/2026, which the lots report prints.
        sql(u("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, DATA_ENT, INTEGRADOR, VLR_PRO, VLR_TOT, CONFERE, ENTRADA_PEDIDO, COD_EMP, "
              "COD_NAT, NOME_TRA, CNPJ_TRA, NOME_RESP, BASE_ICMS, VLR_ICMS, BASE_ICMS_S, VLR_ICMS_S, VLR_FRE, VLR_SEG, VLR_OUT, VLR_IPI, VLR_DES, "
              "VLR_PIS, VLR_COFINS, CHAVE_NFE, DATA_PED) VALUES (:n, :f, :s, :e, :en, :i, :p, :t, :c, :ped, :emp, :nat, :tra, '12.345.678/0001-90', "
              "'JOSE', :p, 18, 0, 0, 10, 0, 0, 0, 0, 2.47, 11.4, :chave, :dped)"),
            {{"n", nro}, {"f", fornecedor}, {"s", u(serie)}, {"e", emi}, {"en", ent}, {"i", integrador}, {"p", u(produtos)}, {"t", u(total)},
             {"c", confere}, {"ped", u(pedido)}, {"emp", empresa}, {"nat", natureza}, {"tra", u(transportador)},
             {"chave", QStringLiteral("4326031122233300018155001000000%1100000001").arg(nro)},
             {"dped", fornecedor == 1 ? QVariant(QDate(2026, 3, 1)) : QVariant(QDate(1899, 12, 30))}});
    }
    void item(int nro, int fornecedor, const char* serie, int integrador, int n, int produto, const char* qtd, const char* multi, const char* total,
              const char* unit, const char* sub, const char* cfop, const char* tipoPc, const char* icms, const char* pis, const char* cofins)
    {
        // The PIS and COFINS amounts are fixed at 0.5 and 2.25 and do not follow from the rates:
        // 1.65% of 100 would be 1.65. A page showing 0,50 therefore took the amount from its
        // column instead of calculating it. The ICMS base is the subtotal, bound once and used
        // twice.
        sql(u("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, INTEGRADOR, NRO_ITEM, COD_MER, QTD_MER, MULTI, QTD_TOTAL, VLR_UNI, SUB_TOT, CFOP_ITEM, "
              "CST_ITEM, TIPO_PC, VLR_ICMS, ALIQ_PIS, ALIQ_COFINS, P_ICMS, BC_ICMS, VLR_PIS, VLR_COFINS, COD_NCM) VALUES (:n, :f, :s, :i, :it, :m, :q, "
              ":mu, :qt, :u, :sub, :cfop, '000', :pc, :icms, :pis, :cof, 12, :sub, 0.5, 2.25, '22011000')"),
            {{"n", nro}, {"f", fornecedor}, {"s", u(serie)}, {"i", integrador}, {"it", n}, {"m", produto}, {"q", u(qtd)}, {"mu", u(multi)},
             {"qt", u(total)}, {"u", u(unit)}, {"sub", u(sub)}, {"cfop", u(cfop)}, {"pc", u(tipoPc)}, {"icms", u(icms)}, {"pis", u(pis)},
             {"cof", u(cofins)}});
    }
    // Connects the reports and hands back the pair the report functions read through. Tests that
    // add rows or seed defaults do so before calling it.
    Base retrato()
    {
        conectaRelatorios();
        return {aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg};
    }
    // The lines of a run's pages under the title block's `titulo` lines, without the blank ones
    // and the footer.
    static QStringList corpo(const QList<QStringList>& paginas, int titulo)
    {
        QStringList r;
        for (const QStringList& p : paginas)
            for (const QString& l : p.mid(5 + titulo, 57 - titulo))
                if (!l.isEmpty())
                    r << l;
        return r;
    }
    // Goes from the value's text to Decimal, so the test itself does no arithmetic in binary
    // floating point and can compare to the last cent.
    Decimal somaSql(const QString& consulta) { return Decimal::parse(valor(consulta).toString()); }
    // 135 is the width of most pages here; the lots report is wider and asks for 160.
    static QString regua(int n = 135) { return QString(n, QLatin1Char('-')); }
};

} // namespace

// Runs the conference twice: first as a plain list in emission order, then with items and SPED
// values under each order. The same Base serves every run, while a new Molde is made for each.
TEST_F(ComprasTest, TheNoteConferencePrintsEachNoteWithItsItemsAndTotalsItAgainstTheSqlSum)
{
    const Base b = retrato();
    OpcoesNotas o;
    o.filtro.ordem = OrdemNotas::Emissao;
    QStringList l = corpo(paginas([&] {
                              Molde m(rdp, nullptr);
                              imprimeNotas(m, rdp, b, o, {}, kHoje);
                          }),
                          2);
    // Three lines a note (rule, heading, values) and then a rule and the totals line: 11. It is an
    // ASSERT because the checks below index up to l[10].
    ASSERT_EQ(l.size(), 3 * 3 + 2);
    EXPECT_EQ(l[0], regua());
    EXPECT_EQ(l[1], Linha().d(8, "100").e(10, "1").e(20, "02/03/2026").e(37, "03/03/2026").e(55, "ALFA DISTRIBUIDORA").d(115, "150,00").texto());
    EXPECT_EQ(l[2], Linha().d(17, "150,00").d(33, "18,00").d(50, "10,00").d(68, "0,00").d(84, "0,00").d(99, "0,00").d(117, "0,00").d(133, "160,00").texto());
    // Emission dates are 2, 4 and 5 March, so BETA's note 100 comes between the two notes of ALFA.
    // A list ordered by number or supplier would put it elsewhere.
    EXPECT_TRUE(l[4].contains(QLatin1String("BETA PRODUTOR")));
    EXPECT_TRUE(l[7].contains(QLatin1String("ALFA DISTRIBUIDORA")));
    const Decimal produtos = somaSql(u("select sum(VLR_PRO) from COMPRAS")), total = somaSql(u("select sum(VLR_TOT) from COMPRAS"));
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    // The expected line goes through asc() because its label has an accent and the page text does
    // not. The two sums come to 217,00 and 227,00.
    EXPECT_EQ(l[10], asc(Linha().d(95, u("Total de conferência:")).d(115, decimais(produtos, 2, false)).d(133, decimais(total, 2, false)).texto()));

    // With items and SPED values: one block per note in every order, the pack's "x 12".
    o.itens = true;
    o.sped = true;
    // After the loop l holds the pages of the last order, Fornecedor, and the checks that follow
    // read those. The title takes 6 lines here, against 2 before, because the item and SPED
    // columns have headings of their own.
    for (OrdemNotas ordem : {OrdemNotas::Emissao, OrdemNotas::Entrada, OrdemNotas::Numero, OrdemNotas::Fornecedor}) {
        o.filtro.ordem = ordem;
        l = corpo(paginas([&] {
                      Molde m(rdp, nullptr);
                      imprimeNotas(m, rdp, b, o, {}, kHoje);
                  }),
                  6);
        // One rule for each of the three notes and one before the totals. A note split into two
        // blocks, or two notes numbered 100 merged into one, would change the count of 4.
        EXPECT_EQ(l.count(regua()), 3 + 1) << int(ordem);
    }
    const qsizetype i = l.indexOf(Linha().d(10, "102").e(13, "7891000000102").e(33, "REFRIGERANTE COLA 2L").d(90, "2").d(92, "x").e(93, "12").e(97, "UN")
                                      .d(113, "50,0000").d(128, "100,00").e(131, "12").texto());
    // Has to be fatal: indexOf gives -1 when the line is missing, and the next check uses i + 1.
    ASSERT_GE(i, 0) << l.join(QLatin1Char('\n')).toStdString();
    // The line of SPED values directly under its item. The stored "50 - credito" is cut to its
    // code 50, and 12,00 is the ICMS of this row, not of the note.
    EXPECT_EQ(l[i + 1], Linha().e(6, "1102").e(13, "000").e(20, "22011000").d(37, "100,00").d(48, "12,00").d(59, "0,00").d(70, "0,00").d(78, "0,0000")
                            .d(86, "0,00").e(91, "50").d(102, "1,65").d(113, "7,6").d(124, "0,50").d(135, "2,25").texto());
    // MULTI 1: no "x".
    EXPECT_TRUE(l.contains(Linha().d(10, "101").e(13, "7891000000101").e(33, "AGUA MINERAL 500ML").d(90, "10").e(97, "UN").d(113, "5,0000")
                               .d(128, "50,00").e(131, "12").texto()));
    // Totals over the three notes: products as base 217,00, ICMS 3 x 18 = 54,00, PIS 3 x 2,47 =
    // 7,41 and COFINS 3 x 11,40 = 34,20.
    EXPECT_EQ(l.last(), Linha().d(60, "217,00").d(75, "54,00").d(90, "0,00").d(105, "0,00").d(120, decimais(somaSql(u("select sum(VLR_PIS) from COMPRAS")), 2, false))
                            .d(135, "34,20").texto());
}

TEST_F(ComprasTest, InstalmentsListOpenAndPaidTogetherAndThePayeeRowIsCreatedOrRefreshed)
{
    // Supplier 1 has a payee row under an old name; supplier 2 has none.
    const int alfa = funcoes->CriarCadastro_Contas_Pagar(1, 0, 0, 0);
    // The titles below are stored under this payee code, not under supplier number 1, so nothing
    // could be listed without a valid one.
    ASSERT_GT(alfa, 0);
    // Renamed after the payee row was made, so that row now holds an old name. The last check of
    // the test can pass only if the report run brings it up to date.
    sql(u("UPDATE FORNECEDORES SET NOME = 'ALFA DISTRIBUIDORA LTDA' WHERE CODIGO = 1"));
    // Instalments 1 and 3 are open and 2 is paid, so a correct line has to merge two tables by
    // instalment number. They add up to 160, the note's total. The table name is put in with arg()
    // because SQL does not accept a table name as a bound value.
    for (const auto& [par, tabela, venc, vlr] : {std::tuple{1, "CONTASAPAGAR", QDate(2026, 4, 2), "53.33"}, {3, "CONTASAPAGAR", QDate(2026, 6, 2), "53.34"},
                                                 {2, "CONTASPAGAS", QDate(2026, 5, 2), "53.33"}})
        sql(u("INSERT INTO %1 (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, DATA_VEN, VLR_PAR, TIP_TIT) VALUES (:f, '100', :p, 100, :v, :vl, 'FO')")
                .arg(QLatin1String(tabela)),
            {{"f", alfa}, {"p", par}, {"v", venc}, {"vl", u(vlr)}});
    // Another kind of title of the same note is not listed.
    sql(u("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, DATA_VEN, VLR_PAR, TIP_TIT) VALUES (:f, '100', 4, 100, '2026-07-02', 9, 'OU')"),
        {{"f", alfa}});
    grava();
    // Proves the starting point: with no row for supplier 2 now, the count of 1 after the run must
    // come from the report.
    ASSERT_TRUE(valor(u("select count(*) from CAD_CONTAS_PAGAR where COD_CAD_FOR = 2")).toInt() == 0);
    const Base b = retrato();
    OpcoesNotas o;
    o.parcelas = true;
    o.filtro.ordem = OrdemNotas::Emissao;
    // The report receives this function and obtains the payee code through it. Creating or
    // refreshing the row is its side effect, which happens for supplier 2 as well although that
    // supplier has no titles.
    const Favorecido favorecido = [this](int f) { return funcoes->CriarCadastro_Contas_Pagar(f, 0, 0, 0); };
    const QStringList l = corpo(paginas([&] {
                                    Molde m(rdp, nullptr);
                                    imprimeNotas(m, rdp, b, o, favorecido, kHoje);
                                }),
                                2);
    // Note 100 of supplier 1: its block and the line; the other notes have no "FO" titles.
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    // Index 3 because the instalments follow the rule, the heading and the values of the first
    // note. The order 1, 2, 3 shows the paid one standing between the two open ones.
    EXPECT_EQ(l[3], u("Vctos = 1  02/04/2026 53,33 - 2  02/05/2026 53,33 - 3  02/06/2026 53,34 -"));
    EXPECT_EQ(l.filter(QStringLiteral("Vctos")).size(), 1);
    // The payee rows: supplier 2's created, supplier 1's refreshed, read back from the table.
    EXPECT_EQ(valor(u("select count(*) from CAD_CONTAS_PAGAR where COD_CAD_FOR = 2")).toInt(), 1);
    EXPECT_EQ(valor(u("select NOME_CAD from CAD_CONTAS_PAGAR where COD_CAD_FOR = 1")).toString(), u("ALFA DISTRIBUIDORA LTDA"));
}

// Covers the movement list ordered by product code, then the sector filter under four orders, then
// the totaliser. The options object is shared, so every part undoes or sets what the previous one
// left.
TEST_F(ComprasTest, ItemsByProductCloseEachProductAndTheFinalQuantityIsTheSqlSumOfStockUnits)
{
    const Base b = retrato();
    OpcoesItens o;
    o.filtro.ordem = OrdemProdutos::Reduzido;
    QStringList l = corpo(paginas([&] {
                              Molde m(rdp, nullptr);
                              imprimeItens(m, rdp, b, o, {}, kHoje);
                          }),
                          3);
    // Product 101 has one row and closes with a rule. Product 102 has two and gets a total first:
    // its rows show "2 x 12" and "1", its total 2 x 12 + 1 = 25 stock units and 107,00.
    const QStringList esperado{
        Linha().d(5, "101").e(7, "7891000000101").e(23, "AGUA MINERAL 500ML"),
        Linha().d(15, "100").e(17, "1").e(24, "02/03/2026").e(36, "ALFA DISTRIBUIDORA").d(87, "10").e(94, "UN").d(112, "5,0000").d(126, "50,00").d(133, "12"),
        regua(),  // one row: a rule, no total
        Linha().d(5, "102").e(7, "7891000000102").e(23, "REFRIGERANTE COLA 2L"),
        Linha().d(15, "100").e(17, "1").e(24, "02/03/2026").e(36, "ALFA DISTRIBUIDORA").d(87, "2").d(89, "x").e(91, "12").e(94, "UN").d(112, "50,0000")
            .d(126, "100,00").d(133, "12"),
        Linha().d(15, "101").e(17, "1").e(24, "05/03/2026").e(36, "ALFA DISTRIBUIDORA").d(87, "1").e(94, "UN").d(112, "7,0000").d(126, "7,00").d(133, "12"),
        Linha().d(80, "Total movimento p/ item:").d(87, "25").e(92, "UN").d(126, "107,00"),
        regua(),
    };
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(l.value(i), esperado[i]) << i;
    // The gift whose two rows sum to 0 ends with a rule only.
    const qsizetype brinde = l.indexOf(Linha().d(5, "401").e(7, "7891000000401").e(23, "CANECA BRINDE").texto());
    ASSERT_GE(brinde, 0);
    // Heading, two rows, then the rule at +3: a total line would have pushed the rule to +4.
    EXPECT_EQ(l[brinde + 3], regua());
    const Decimal qtd = somaSql(u("select sum(QTD_TOTAL) from ITENSCOMPRA")), vlr = somaSql(u("select sum(SUB_TOT) from ITENSCOMPRA"));
    EXPECT_EQ(l.last(), Linha().d(80, "Total final dos movimentos:").d(87, curto(qtd)).d(125, decimais(vlr, 2, false)).texto());

    // "Setor" by product, under every order: other sectors' products do not appear at all.
    o.filtro.setor = u("MERCEARIA");
    // Collects every department code the report asks about, over all four runs, so that repeated
    // questions show up in the count.
    QList<int> perguntas;
    for (OrdemProdutos ordem : {OrdemProdutos::Nome, OrdemProdutos::Barras, OrdemProdutos::Reduzido, OrdemProdutos::DataCompra}) {
        o.filtro.ordem = ordem;
        l = corpo(paginas([&] {
                      Molde m(rdp, nullptr);
                      // The report passes a department number and gets the answer from
                      // pesquisaSetor. Recording the number first makes the count independent of
                      // the answer.
                      imprimeItens(m, rdp, b, o, [&](int dep) { perguntas << dep; return funcoes->pesquisaSetor(QString::number(dep), u("MERCEARIA")); },
                                   kHoje);
                  }),
                  3);
        EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QLatin1String("DETERGENTE"))) << int(ordem);
        EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(QLatin1String("CANECA"))) << int(ordem);
        // MERCEARIA holds products 101 and 102: 10 + 24 + 1 = 35 units and 50 + 100 + 7 = 157,00.
        // The quantity is summed in SQL through the department table, so the total must be
        // narrowed along with the rows.
        EXPECT_EQ(l.last(), Linha().d(80, "Total final dos movimentos:")
                                .d(87, curto(somaSql(u("select sum(QTD_TOTAL) from ITENSCOMPRA i join MERCADORIAS m on m.COD_RED = i.COD_MER "
                                                        "join DEPARTAMENTOS d on d.COD_DEP = m.DEP_MER where d.NOM_SETOR = 'MERCEARIA'"))))
                                .d(125, "157,00")
                                .texto());
    }
    // The sector is asked once per department and run.
    EXPECT_EQ(perguntas.size(), 4 * 3);

    // Totaliser: one line per product completing its product line.
    o.filtro.setor.reset();
    // The sector was cleared just above, so the totaliser covers all products again. Its title is
    // one line shorter than the movement's, hence 2 instead of 3 in corpo().
    o.tipo = TipoItens::Totalizador;
    o.filtro.ordem = OrdemProdutos::Reduzido;
    l = corpo(paginas([&] {
                  Molde m(rdp, nullptr);
                  imprimeItens(m, rdp, b, o, {}, kHoje);
              }),
              2);
    // Index 1 is the second product by code. Quantity and value stand on the product's own line,
    // with the same 25 and 107,00 that the movement list printed as a separate total.
    EXPECT_EQ(l.value(1), Linha().d(5, "102").e(7, "7891000000102").e(23, "REFRIGERANTE COLA 2L").d(87, "25").e(92, "UN").d(125, "107,00").texto());
    EXPECT_EQ(l.value(l.size() - 2), regua());
}

// The same items as in the previous test, grouped by department. The grand total must stay at 43
// units and 217,00, since grouping may neither lose nor repeat a row.
TEST_F(ComprasTest, ItemsByDepartmentGroupByNameAndSkipEmptyOrZeroDepartmentTotals)
{
    const Base b = retrato();
    OpcoesItens o;
    o.porDepartamento = true;
    o.filtro.ordem = OrdemProdutos::Nome;
    const QStringList l = corpo(paginas([&] {
                                    Molde m(rdp, nullptr);
                                    imprimeItens(m, rdp, b, o, {}, kHoje);
                                }),
                                3);
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    // BEBIDAS, BRINDES, LIMPEZA by name; AVULSOS has no rows and prints nothing.
    const QStringList cabecalhos = l.filter(QStringLiteral("Departamento: "));
    // The codes come out as 1, 4, 2, which tells ordering by name from ordering by code.
    EXPECT_EQ(cabecalhos, (QStringList{Linha().e(5, "Departamento: 1 - BEBIDAS"), Linha().e(5, "Departamento: 4 - BRINDES"),
                                       Linha().e(5, "Departamento: 2 - LIMPEZA")}));
    // BRINDES sums 0: its rows and no department total; the two-row product gets its total anyway.
    EXPECT_EQ(l.filter(QStringLiteral("Total do departamento")).size(), 2);
    const qsizetype brindes = l.indexOf(Linha().e(5, "Departamento: 4 - BRINDES").texto());
    // Two gifts at price 0 give "2 UN" and "0,00" here, whereas the list by product closes the
    // same rows with a rule and no total.
    EXPECT_EQ(l[brindes + 5], Linha().d(80, "Total movimento p/ item:").d(87, "2").e(92, "UN").d(126, "0,00").texto());
    // One line lies between the product total at +5 and the next heading at +7, which leaves no
    // place for a rule and a department total together.
    EXPECT_EQ(l[brindes + 7], Linha().e(5, "Departamento: 2 - LIMPEZA").texto());
    EXPECT_TRUE(l.contains(Linha().d(80, "Total do departamento: 1 - BEBIDAS").d(87, "35").d(126, "157,00").texto()));
    const Decimal qtd = somaSql(u("select sum(QTD_TOTAL) from ITENSCOMPRA"));
    EXPECT_EQ(l.last(), Linha().d(80, "Total final dos movimentos:").d(87, curto(qtd)).d(125, "217,00").texto());
    // A sector narrows the departments.
    o.filtro.setor = u("CASA");
    const QStringList casa = corpo(paginas([&] {
                                       Molde m(rdp, nullptr);
                                       imprimeItens(m, rdp, b, o, {}, kHoje);
                                   }),
                                   3);
    EXPECT_EQ(casa.filter(QStringLiteral("Departamento: ")).size(), 2);
}

TEST_F(ComprasTest, LotsListEachLotOncePerItemRowAndTheCstTotaliserRunsOnTheInstallationDefaults)
{
    // Seeded before the reports connect. The CST list read further down comes from these defaults,
    // and the totaliser needs it to know which codes to print.
    vk::schema::AtualizacaoDados().semeiaPadroes();
    const Base b = retrato();
    FiltroProdutos f;
    const QStringList l = corpo(paginas([&] {
                                    Molde m(rdp, nullptr);
                                    imprimeLotes(m, b, f, kHoje);
                                }),
                                4);
    // One product line, two lines for each of the two item rows, and the closing rule: 6. Fatal
    // because the checks index up to l[5].
    ASSERT_EQ(l.size(), 1 + 2 * 2 + 1);
    EXPECT_EQ(l[0], Linha().e(1, "201").e(8, "7891000000201").e(25, "REG-201").e(55, "DETERGENTE NEUTRO").e(95, "GEN 201").e(127, "USO GERAL").texto());
    // The quantity 4 is the lot's own, not the 3 or 1 of the item row. That is why the second pair
    // of lines can be equal to the first.
    EXPECT_EQ(l[1], Linha().e(5, "101").e(15, "1-ALFA DISTRIBUIDORA").e(58, "RUA DAS FLORES 10").e(85, "PORTO ALEGRE-RS").e(113, "L-2026A")
                        .e(138, "31/01/2027").d(158, "4").texto());
    // Emission, carrier, the carrier's CNPJ, order date, entry and the person responsible. Note
    // 101 was stored with an empty carrier name, so that column stays blank while the CNPJ still
    // prints.
    EXPECT_EQ(l[2], Linha().e(5, "05/03/2026").e(35, "").e(75, "12.345.678/0001-90").e(95, "01/03/2026").e(110, "06/03/2026").e(125, "JOSE").texto());
    EXPECT_EQ(l[3], l[1]);
    EXPECT_EQ(l[5], regua(160));
    // Carrier, sub-class and group have no line in the lots' query: they do not narrow it.
    FiltroProdutos semLinha;
    semLinha.transportador = u("NINGUEM");
    semLinha.subClasse = u("NENHUMA");
    semLinha.grupo = 99;
    // None of the three values exists in the shop, so a filter that did apply would empty the
    // page. Equality with l shows that the whole page is unchanged.
    EXPECT_EQ(corpo(paginas([&] {
                        Molde m(rdp, nullptr);
                        imprimeLotes(m, b, semLinha, kHoje);
                    }),
                    4),
              l);

    // The CST totaliser on the seeded list: codes 50 and 70, CFOP groups; 01 and 99 never read.
    QList<SituacaoPc> entradas;
    // Fills tblCstPC, so it must run before the loop. The loop keeps the rows flagged ENTRADA in
    // table order, and that order is the one the totaliser's lines are expected in.
    funcoes->create_table_Cst(u("CST_PC"));
    for (funcoes->tblCstPC.First(); !funcoes->tblCstPC.Eof(); funcoes->tblCstPC.Next())
        if (funcoes->tblCstPC.FieldByName(u("strFlag")).AsString() == QLatin1String("ENTRADA"))
            entradas.append({funcoes->tblCstPC.FieldByName(u("cod_cst")).AsInteger(), funcoes->tblCstPC.FieldByName(u("desc_cst")).AsString()});
    // Guards entradas[0] below and makes sure the list really was seeded; with an empty list the
    // totaliser would have no codes to work on.
    ASSERT_GE(entradas.size(), 20);
    const QString d50 = entradas[0].descricao;
    ASSERT_TRUE(d50.startsWith(QLatin1String("50 - ")));
    // Runs the totaliser for a given filter with the same list of codes, so the two calls below
    // differ by the filter alone.
    auto cst = [&](const FiltroProdutos& filtro) {
        return corpo(paginas([&] {
                         Molde m(rdp, nullptr);
                         imprimeTotaisCst(m, rdp, b, filtro, entradas, kHoje);
                     }),
                     2);
    };
    QStringList c = cst(f);
    SCOPED_TRACE(c.join(QLatin1Char('\n')).toStdString());
    const QString d70 = entradas[std::find_if(entradas.begin(), entradas.end(), [](const SituacaoPc& s) { return s.codigo == 70; }) - entradas.begin()].descricao;
    // Lines go by code and then by CFOP. CFOP 1102 under code 50 joins 50 + 100 = 150,00 and ICMS
    // 6 + 12 = 18,00, and shows the rates 1,65 and 7,60 although its first row has 0. The 7,00
    // bought under 1102 with code 99 is not added. The total is 150 + 20 + 30 + 10 = 210,00, with
    // the quantity printed as 0.
    EXPECT_EQ(c, (QStringList{
                     Linha().e(1, "CFOP: 1102").e(15, AjustaLargura(d50, 70, true)).d(90, "1,65").d(100, "7,60").d(120, "150,00").d(135, "18,00"),
                     Linha().e(1, "CFOP: 2102").e(15, AjustaLargura(d50, 70, true)).d(90, "1,65").d(100, "7,60").d(120, "20,00").d(135, "2,40"),
                     Linha().e(1, "CFOP: 1403").e(15, AjustaLargura(d70, 70, true)).d(90, "0,00").d(100, "0,00").d(120, "30,00").d(135, "3,60"),
                     Linha().e(1, "CFOP: 1910").e(15, AjustaLargura(d70, 70, true)).d(90, "0,65").d(100, "3,00").d(120, "10,00").d(135, "1,20"),
                     Linha().d(80, "Total final dos movimentos:").d(87, "0").d(120, "210,00").d(135, "25,20"),
                 }));
    // The CFOP 1949 group sums 0: no line.
    EXPECT_FALSE(c.join(QLatin1Char('\n')).contains(QLatin1String("1949")));
    // The code is the first two characters of TIPO_PC. Ending the range at 98 leaves out the 7,00
    // of code 99, which is why this sum is 210 and not 217.
    EXPECT_EQ(Decimal::parse(QStringLiteral("210")),
              somaSql(u("select sum(SUB_TOT) from ITENSCOMPRA where substring(TIPO_PC from 1 for 2) between '50' and '98'")));
    // "Log de conferência" narrows the items: note 101 only.
    f.conferencia = 8;
    // Log 8 belongs to note 101: its rows of 30 and 10 under code 70 remain, the 7,00 of code 99
    // is left out again, so two lines and a total of 40,00 with ICMS 4,80.
    c = cst(f);
    ASSERT_EQ(c.size(), 3);
    EXPECT_EQ(c[2], Linha().d(80, "Total final dos movimentos:").d(87, "0").d(120, "40,00").d(135, "4,80").texto());
}

TEST_F(ComprasTest, TheSupplierAnalysisTotalsStockUnitsPerSupplierAndAnEmptyRunPrintsTheTitleOnly)
{
    const Base b = retrato();
    FiltroFornecedores f;
    QList<QStringList> p = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeFornecedores(m, b, f, kHoje);
    });
    const QStringList l = corpo(p, 1);
    SCOPED_TRACE(l.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(l[0], Linha().e(5, "Fornecedor: 1 - ALFA DISTRIBUIDORA").texto());
    EXPECT_EQ(l[1], Linha().e(5, QString(36, QLatin1Char('-'))).texto());
    // The quantity column shows what was bought, 2, beside the price of a pack, 50,00. No pack
    // factor is printed on this page.
    EXPECT_EQ(l[3], Linha().e(10, "102").e(20, "7891000000102").e(40, "REFRIGERANTE COLA 2L").e(85, "02/03/2026").d(110, "2").d(123, "50,00").d(134, "100,00").texto());
    // The pack of 12: the line shows 2, the total counts 24.
    const Decimal q1 = somaSql(u("select sum(QTD_TOTAL) from ITENSCOMPRA where COD_FOR = 1"));
    // Index 7 follows from heading, dashes and the five item rows of supplier 1. Its stock units
    // are 10 + 24 + 3 + 1 + 1 = 39, where adding the printed quantities would give 17.
    EXPECT_EQ(l[7], Linha().d(134, u("Total fornecedor: 1 - ALFA DISTRIBUIDORA:   ") + curto(q1) + u(" = 197,00")).texto());
    EXPECT_EQ(l.last(), Linha().d(134, u("Total final:   ") + curto(somaSql(u("select sum(QTD_TOTAL) from ITENSCOMPRA"))) + u(" = 217,00")).texto());
    f.nome = u("ZZZ");
    p = paginas([&] {
        Molde m(rdp, nullptr);
        imprimeFornecedores(m, b, f, kHoje);
    });
    EXPECT_TRUE(corpo(p, 1).isEmpty());
    EXPECT_EQ(p[0][5].toStdString(), asc(Linha().e(10, "Produtos").e(80, u("Data de emissão")).e(100, "Quantidade").e(115, u("Unitário")).e(126, "Subtotal").texto()).toStdString());
}

namespace {

// Fixture of the window. The tests work the controls of TMrgComprasBD and call its button handlers
// directly. Dialogs are answered from a queue that has to be filled before the click that opens
// them.
class JanelaComprasTest : public ComprasTest {
protected:
    void SetUp() override
    {
        ComprasTest::SetUp();
        if (HasFatalFailure())
            return;
        // The window is built on aplicativo, so the connection has to be there before abre() is
        // called.
        conectaRelatorios();
    }
    std::unique_ptr<TMrgComprasBD> abre()
    {
        auto w = std::make_unique<TMrgComprasBD>(contexto(), rdp, *aplicativo);
        // Replaced by a function that does nothing, so that exporting a sheet in a test does not
        // go on to show the file.
        w->excel.mostraArquivo = [](const QString&) {};
        w->show();
        return w;
    }
    template <class F>
    QStringList leituras(F&& f)
    {
        QStringList r;
        // The hook notes the SQL text and ignores the bound values, which lets a test see whether
        // typed text ended up inside a statement. It holds a reference to the local r, so it must
        // be cleared before this function returns.
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { r << sql; });
        f();
        vk::db::setReadHook({});
        return r;
    }
    QList<QStringList> imprime(TMrgComprasBD& w)
    {
        QList<QStringList> r;
        // Queued before the click. The pages are copied while the dialog is open, and then it is
        // rejected. The pending() check afterwards fails if the dialog never came, which an empty
        // list alone would not tell from a run without pages.
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        w.btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        return r;
    }
    QMap<QString, QString> planilha(TMrgComprasBD& w, const QString& nome)
    {
        const QString arquivo = pasta.filePath(nome);
        // The two answers are queued in the order the dialogs appear: choose the file, then close
        // the success message. The cast is to a reference, so a dialog of another kind throws
        // instead of being used wrongly.
        dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
            dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
        w.btnExcelClick();
        EXPECT_EQ(dialogs.pending(), 0);
        return sheetCells(arquivo);
    }
    static QStringList linhaPlanilha(const QMap<QString, QString>& c, int n, int colunas)
    {
        QStringList r;
        // Column names for up to 52 columns: 0 to 25 give A to Z, 26 gives AA, 27 gives AB. A
        // missing cell reads as an empty text, so the row always has `colunas` entries.
        for (int i = 0; i < colunas; ++i)
            r << c.value((i < 26 ? QString(QChar(u'A' + i)) : QStringLiteral("A") + QChar(u'A' + i - 26)) + QString::number(n));
        return r;
    }
    static QString imagens()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/compras_1366x768");
        QDir().mkpath(p);
        return p;
    }
    // Clears the ticks left by an earlier step, so that one filter at a time is in force. Typed
    // texts and list choices stay as they are. setChecked() does not emit clicked(), unlike
    // click().
    static void desmarca(TMrgComprasBD& w)
    {
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            k->setChecked(false);
    }
    // Sheets are written here and the directory goes away with the test, so every test begins with
    // an empty one.
    QTemporaryDir pasta;
};

} // namespace

// Each case ticks one filter and spoils its value, then prints. The refusal has to come before any
// query, which the recorded reads prove.
TEST_F(JanelaComprasTest, BadInputOfEachTabIsRefusedNamingItsFilterAndNothingIsRead)
{
    auto w = abre();
    // `filtro` must match the window's own wording, so "Sub classifiação" stays spelt that way.
    // The values cover several kinds of refusal: a day that does not exist, a date written as
    // 2026-03-01, one end of a period left empty, 99999999999, which exceeds a 32-bit integer, and
    // lists with nothing chosen.
    const struct {
        const char* caso;
        QWidget* aba;
        std::function<void()> prepara;
        const char* filtro;
    } casos[] = {
        {"note 12a", w->TabNotas, [&] { w->chkNumero->setChecked(true); w->edtNumero->setText(u("12a")); }, "Número da nota"},
        {"31/02", w->TabNotas,
         [&] { w->chkDataEmi->setChecked(true); w->edtData1->setText(u("31/02/2026")); w->edtData2->setText(u("28/02/2026")); }, "Data de emissão"},
        {"entry empty", w->TabNotas, [&] { w->chkDataEnt->setChecked(true); w->edtDataE1->setText(u("01/03/2026")); }, "Data de entrada"},
        {"company x", w->TabNotas, [&] { w->chkCod1->setChecked(true); w->edtcod1->setText(u("x")); }, "Código da empresa"},
        {"log 1,5", w->TabNotas, [&] { w->chklog->setChecked(true); w->edtlog1->setText(u("1,5")); }, "Log de conferência"},
        {"supplier none", w->TabNotas, [&] { w->chkFornecedor->setChecked(true); w->edtFornecedor->setCurrentIndex(-1); }, "Fornecedor"},
        {"group none", w->TabNotas, [&] { w->chkGrupo->setChecked(true); }, "Grupo"},
        {"nature none", w->TabNotas, [&] { w->chkNatureza->setChecked(true); }, "Natureza de compra"},
        {"code 99999999999", w->TabProd, [&] { w->chkCodRed2->setChecked(true); w->edtCodRed2->setText(u("99999999999")); }, "Código reduzido"},
        {"2026-03-01", w->TabProd, [&] { w->chkDataEmi2->setChecked(true); w->edtDataEmi1->setText(u("2026-03-01")); w->edtDataEmi2->setText(u("01/03/2026")); },
         "Data de emissão"},
        {"sector none", w->TabProd, [&] { w->chksetor->setChecked(true); }, "Setor"},
        {"sub-class none", w->TabProd, [&] { w->rdSubC->setChecked(true); }, "Sub classifiação"},
        {"log2 empty", w->TabProd, [&] { w->chkLog2->setChecked(true); w->edtLog2->clear(); }, "Log de conferência"},
        {"supplier codes a", w->TabFor, [&] { w->chkcodigo->setChecked(true); w->edtFor2->setText(u("a")); }, "Código do fornecedor"},
        {"entry 3 32/01", w->TabFor,
         [&] { w->chkDataEnt3->setChecked(true); w->edtDataEnt31->setText(u("32/01/2026")); w->edtDataEnt32->setText(u("01/02/2026")); }, "Data de entrada"},
        {"group3 none", w->TabFor, [&] { w->chkGrupo3->setChecked(true); }, "Grupo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Order matters: ticks of the previous case go first, then the tab is chosen, because
        // printing acts on the current one, and then the bad value is set.
        desmarca(*w);
        w->PageCompras->setCurrentWidget(c.aba);
        c.prepara();
        dialogs.expect(u(c.filtro)).click(QStringLiteral("Fechar"));
        const QStringList lidas = leituras([&] { w->btnImprimirClick(); });
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(lidas.isEmpty()) << lidas.join(QLatin1Char('\n')).toStdString();
        // Holds for the whole loop, as no case gets as far as printing; one that did would leave
        // its pages behind for the following ones too.
        EXPECT_TRUE(rdp.documento().pages.empty());
    }
}

TEST_F(JanelaComprasTest, ListsTickedWithNothingChosenReadTheSecondItemAndTypedNamesAreBound)
{
    auto w = abre();
    EXPECT_EQ(w->windowTitle(), u("Compras"));
    EXPECT_EQ(w->PageCompras->currentWidget(), w->TabNotas);
    EXPECT_EQ(w->PageCompras->tabText(0), u("Relatórios por notas"));
    // "Entrada por pedido" with nothing chosen: the notes with 'F' (101 of ALFA, 100 of BETA).
    w->chkFat->setChecked(true);
    QStringList l = corpo(imprime(*w), 2);
    // The pattern picks the heading lines of notes: blanks, 100 or 101, then a blank. Value lines
    // such as "150,00" do not match it.
    EXPECT_EQ(l.filter(QRegularExpression(u("^ *10[01] "))).size(), 2);
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(u("02/03/2026")));
    // The first item stands for 'T', which one note has, against two with 'F'. The differing
    // counts show that an untouched list really was read as its second item.
    w->edtFat->setCurrentIndex(0);
    l = corpo(imprime(*w), 2);
    EXPECT_EQ(l.filter(QRegularExpression(u("^ *10[01] "))).size(), 1);
    desmarca(*w);
    // "Tipo de fornecedor" with nothing chosen: natural persons ('F'), BETA only.
    w->chkTipoFJ1->setChecked(true);
    l = corpo(imprime(*w), 2);
    EXPECT_TRUE(l.join(QLatin1Char('\n')).contains(u("BETA PRODUTOR")));
    EXPECT_FALSE(l.join(QLatin1Char('\n')).contains(u("ALFA")));
    desmarca(*w);
    // A carrier with a quote is a prefix, bound.
    w->chktra->setChecked(true);
    w->edtTra->setText(u("O'TRA"));
    QList<QStringList> p;
    // One run supplies both the pages and the statements, so the checks on them speak of the same
    // print.
    const QStringList lidas = leituras([&] { p = imprime(*w); });
    // Nothing listed: the rule and the totals line only.
    EXPECT_EQ(corpo(p, 2).size(), 2);
    // Pasted into a statement, the quote would end the SQL string early. Its absence from every
    // statement read shows that the name travels as a bound value.
    for (const QString& s : lidas)
        EXPECT_FALSE(s.contains(u("O'TRA"))) << s.toStdString();
}

TEST_F(JanelaComprasTest, DepartmentChoiceLotsSettingAndTheSheetsOfTheFirstTwoTabs)
{
    auto w = abre();
    // Without the setting the lots model is not offered.
    EXPECT_TRUE(w->rdLotes->isHidden());
    // The department choice cancelled: unticked, no label.
    w->PageCompras->setCurrentWidget(w->TabProd);
    // Queued first because the dialog opens inside the click. click() is used since, unlike
    // setChecked(), it emits clicked() as a user's click does.
    dialogs.click(u("btnCancelar"));
    w->chkSetor2->click();
    EXPECT_FALSE(w->chkSetor2->isChecked());
    EXPECT_TRUE(w->lblDep->text().isEmpty());
    // "Excel" on the supplier tab: no file, the bar at 0.
    w->PageCompras->setCurrentWidget(w->TabFor);
    // No dialog is queued for this click, and neither a read nor a file may result from it.
    const QStringList lidas = leituras([&] { w->btnExcelClick(); });
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(lidas.isEmpty());
    EXPECT_EQ(w->porcento->value(), 0);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    // The note conference's sheet: 14 cells a note.
    w->PageCompras->setCurrentWidget(w->TabNotas);
    auto c = planilha(*w, u("notas.xlsx"));
    EXPECT_EQ(linhaPlanilha(c, 1, 3), (QStringList{u("Nota fiscal"), u("Serie"), u("Data de emissão")}));
    // Row 1 holds the headings, so row 2 is the first note, 100 of supplier 1. mid(5) leaves the
    // nine values, from products 150 to total 160. In these checks numbers carry a '#' and texts
    // do not.
    EXPECT_EQ(linhaPlanilha(c, 2, 14).mid(5), (QStringList{"#150", "#150", "#18", "#10", "#0", "#0", "#0", "#0", "#160"}));
    // The items' movement sheet: one row per item.
    w->PageCompras->setCurrentWidget(w->TabProd);
    w->rdCodRed->setChecked(true);
    c = planilha(*w, u("itens.xlsx"));
    EXPECT_EQ(linhaPlanilha(c, 1, 14).value(13), u("ICMS"));
    // Row 3 is the second item by product code, the pack: 2, "x" and 12 in separate cells. The
    // date is taken from the sheet itself, so this check is about the other thirteen cells.
    EXPECT_EQ(linhaPlanilha(c, 3, 14), (QStringList{"#102", "7891000000102", "REFRIGERANTE COLA 2L", "#100", "1", c.value(u("F3")), "ALFA DISTRIBUIDORA",
                                                    "#2", "x", "#12", "UN", "#50", "#100", "#12"}));
    // Eight items fill rows 2 to 9; an empty A10 shows that no total row follows.
    EXPECT_TRUE(c.value(u("A10")).isEmpty());
}

TEST_F(JanelaComprasTest, PicturesOfTheThreeTabsAndAPageOfEachModelAt1366x768)
{
    vk::schema::AtualizacaoDados().semeiaPadroes();
    // Set before the window is opened, which is why the lots model is offered here and was hidden
    // in the previous test.
    ajuste(u("chkLoteCompra"), u("SIM"));
    auto w = abre();
    // 1350 x 730. In Qt resize() does not count the window frame, so the size is kept below the
    // full screen.
    w->resize(1366 - 16, 768 - 38);
    EXPECT_FALSE(w->rdLotes->isHidden());
    const std::pair<QWidget*, const char*> abas[] = {{w->TabNotas, "notas"}, {w->TabProd, "produtos"}, {w->TabFor, "fornecedor"}};
    for (const auto& [aba, nome] : abas) {
        w->PageCompras->setCurrentWidget(aba);
        // Lets the layout of the newly shown tab settle before it is photographed and measured;
        // otherwise positions could still be those from before the switch.
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(imagens() + u("/aba_") + u(nome) + u(".png")));
        // The bottom right corner of each button, in window coordinates, must lie inside the
        // window: a control pushed off this smaller size fails here without anyone looking at the
        // picture.
        for (QToolButton* b : {w->btnImprimir, w->btnExcel, w->btnSair})
            EXPECT_TRUE(w->rect().contains(b->mapTo(w.get(), b->rect().bottomRight())));
        for (QCheckBox* k : aba->findChildren<QCheckBox*>())
            EXPECT_TRUE(w->rect().contains(k->mapTo(w.get(), k->rect().bottomRight()))) << k->objectName().toStdString();
    }
    // Prints what is chosen at the moment and saves the first page at scale 1.5 while the dialog
    // is open. Tab and options have to be set before the call.
    auto pagina = [&](const QString& nome) {
        dialogs.inspect([&](QDialog&) { EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(imagens() + u("/pagina_") + nome + u(".png"))); })
            .reject();
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
    };
    w->PageCompras->setCurrentWidget(w->TabNotas);
    w->rdConfNotaItens->setChecked(true);
    w->chksped->setChecked(true);
    pagina(u("notas_itens"));
    w->PageCompras->setCurrentWidget(w->TabProd);
    // The first pair fixes the type for the rest. Ticking one model replaces the one before, so
    // four pages come out of the same tab with its filters untouched.
    for (const auto& [r, nome] : {std::pair{w->rdMovItens, "movimento"}, {w->rdTotalItens, "totalizador"}, {w->rdLotes, "lotes"}, {w->rdTotalPC, "cst"}}) {
        r->setChecked(true);
        pagina(u(nome));
    }
    // The loop ended on the CST totaliser, so the movement is chosen again before grouping it by
    // department.
    w->rdMovItens->setChecked(true);
    w->rdSetor->setChecked(true);
    pagina(u("movimento_departamento"));
    w->PageCompras->setCurrentWidget(w->TabFor);
    pagina(u("fornecedor"));
}
