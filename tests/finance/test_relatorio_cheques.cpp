// The cheques receivable report on the test's databases, checked against lines worked out by
// hand: the conference model's two lines, the bank and due-date groups with their totals, the
// filters as bound values, the page break and the window's boxes.
#include "finance/receivables/RelatorioCheques.h"
#include "finance/receivables/windows/MrgChequesReceber.h"

#include "tests/pos/CaixaFixture.h"

#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

// Seeds cheques, runs the receivable report into the preview and compares the text that comes out
// with lines and totals worked out by hand. The fixture gives the common path: cheque() inserts
// and commits a row, imprime() opens the preview and prints, linhasDoRelatorio() reads the text
// back, and listados() or com() cut it down to what a test asserts. The tests share the four rows
// of cheques(), except the page-break one, which seeds nineteen of its own. The last test goes
// through the window's button instead of imprime(), so it calls preview() itself before each
// print.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// gtest finds these printers by argument-dependent lookup, so they stand in the global namespace
// beside Qt's own types; inside the anonymous namespace below they would be missed and a failure
// would list the text element by element. The quotes put round a single string make stray blanks
// visible.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}'; }

using namespace vk::test;
using namespace vk::receber;

namespace {

// One row to insert, filled by position in brace lists: a field moved here shifts the values of
// every list in the tests.
struct Cheque {
    // A cliente of 0 matches none of the seeded customers, and the report is then expected to
    // leave the customer column blank.
    int codigo, cliente, banco, agencia, numero;
    const char* conta;
    QDate emissao, vencimento;
    // Kept as decimal text and bound as such, so 1234.50 or 0.01 never passes through a binary
    // floating-point number before the totals are compared to the cent.
    const char* valor;
    const char* emitente;
    const char* repassado;
    // "T" or "F", like retornado. "T" here puts the cheque under the baixados filter and "F" under
    // ativos, so no cheque is in both.
    const char* comp;
    const char* retornado;
    int lote;
};

// Adds to the base fixture three customers, the cheques and the helpers that turn a printed report
// into comparable lines.
class RelatorioChequesTest : public CaixaFixture {
protected:
    void SetUp() override
    {
        CaixaFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // inserts would run on a half-built fixture.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (50, 'JOSE DA SILVA', 'A', '1')"));
        // Inactive on purpose: cheque 102 belongs to this customer, and its lines are expected
        // with the customer column empty.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (51, 'ANA INATIVA', 'I', '1')"));
        // Longer than its column on purpose: with the "52-" in front it is cut at 40 characters in
        // the conference model and at 30 in the bank model, where the holder follows with no blank
        // between.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (52, 'UM NOME DE CLIENTE BEM COMPRIDO DEMAIS', 'A', '1')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // A cheque whose observation is its tag "chq<number>", to find its lines.
    void cheque(const Cheque& c)
    {
        // All values are bound, so a holder such as O'BRIEN & CIA needs no quoting. The
        // observation is derived from the number, which lets listados() recognise a cheque without
        // relying on columns.
        rec(QStringLiteral("INSERT INTO CHEQUES (COD_CHEQUE, COD_CLI, COD_BAN, NRO_AGE, NRO_CHQ, NRO_CTA, DATA_EMI, DATA_VEN, VLR_CHQ, OBSERV1, "
                           "NOM_CHQ, REPASSADO_A, CHQ_COMP, CHQ_RETORNADO, NRO_LOTE) VALUES (:cod, :cli, :ban, :age, :chq, :cta, :emi, :ven, "
                           ":vlr, :obs, :nom, :rep, :comp, :ret, :lote)"),
            {{"cod", c.codigo}, {"cli", c.cliente}, {"ban", c.banco}, {"age", c.agencia}, {"chq", c.numero}, {"cta", QLatin1String(c.conta)},
             {"emi", c.emissao}, {"ven", c.vencimento}, {"vlr", QLatin1String(c.valor)}, {"obs", QStringLiteral("chq%1").arg(c.numero)},
             {"nom", QString::fromUtf8(c.emitente)}, {"rep", QString::fromUtf8(c.repassado)}, {"comp", QLatin1String(c.comp)},
             {"ret", QLatin1String(c.retornado)}, {"lote", c.lote}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Four cheques that differ enough for each filter to pick its own subset. By bank they add up
    // to 1.334,50 (bank 1) and 17,51 (bank 237), by due date to 1.252,00 and 100,01; either way
    // the final total is 1.352,01. A changed value must be carried into all these expected
    // figures.
    void cheques()
    {
        const QDate e(2026, 1, 5);
        for (const Cheque& c : {
                 Cheque{1, 50, 1, 1234, 101, "11", e, QDate(2026, 2, 10), "1234.50", "JOSE EMITENTE", "", "F", "F", 0},
                 Cheque{2, 51, 237, 45, 102, "22-X", QDate(2026, 1, 6), QDate(2026, 2, 10), "17.50", "O'BRIEN & CIA", "BANCO DO BRASIL", "T", "F", 7},
                 Cheque{3, 0, 1, 1234, 103, "11", QDate(2026, 1, 7), QDate(2026, 3, 1), "100.00", "ALFA 100%", "", "T", "T", 7},
                 Cheque{4, 52, 237, 9, 104, "33", QDate(2026, 1, 8), QDate(2026, 3, 1), "0.01", "BETA", "MERCADO", "F", "F", 0},
             })
            cheque(c);
    }
    // The report's lines, trailing blanks dropped.
    QStringList imprime(const FiltroCheques& f = {}, ModeloCheques m = ModeloCheques::Conferencia, OrdemCheques o = OrdemCheques::Vencimento)
    {
        // The preview has to be set up before the report prints, and it is set up again on each
        // call because one test may print many times and must read only its latest report.
        preview();
        imprimeCheques(rdp, *receber, f, m, o);
        return linhasDoRelatorio();
    }
    // Leading blanks are kept, since the expected rows are compared by column. Form feeds are kept
    // too: the page-break test looks for them.
    QStringList linhasDoRelatorio() const
    {
        QString t = relatorio();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList l = t.split(QLatin1Char('\n'));
        // By reference, so the lines are trimmed in place.
        for (QString& s : l)
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        return l;
    }
    // The tags of the cheques listed, in the report's order.
    static QStringList listados(const QStringList& l)
    {
        QStringList t;
        // Takes the digits after the tag. The bank model prints no observation, so this serves
        // reports of the conference model.
        static const QRegularExpression tag(QStringLiteral("chq(\\d+)"));
        for (const QString& s : l) {
            const auto m = tag.match(s);
            if (m.hasMatch()) t << m.captured(1);
        }
        return t;
    }
    // Lines containing the text, matched with case. With no match the list is empty, and value(0)
    // on it gives an empty string, so the comparison fails instead of reading out of range.
    static QStringList com(const QStringList& l, const QString& s) { return l.filter(s); }
};

// Uses the defaults of imprime(): no filter, conference model, due-date order.
TEST_F(RelatorioChequesTest, TheConferenceModelPrintsTwoLinesPerChequeAndTheFinalTotal)
{
    cheques();
    const QStringList l = imprime();
    // Columns by hand: customer at 1, issue at 51, bank at 65, agency ending at 77, account at 82,
    // number ending at 105, due date at 108, value ending at 133; second line: holder at 5,
    // destination at 35, observation at 65, the boxes from 104 (active X at 106, compensated X
    // at 110, returned X at 114), lot ending at 130.
    const QStringList esperado{
        QStringLiteral("50-JOSE DA SILVA                                  05/01/2026    1        1234    11                   101  10/02/2026        1.234,50"),
        QStringLiteral("    JOSE EMITENTE                                               chq101                                 | X |   |   |             0"),
        QStringLiteral("                                                  06/01/2026    237        45    22-X                 102  10/02/2026           17,50"),
        QStringLiteral("    O'BRIEN & CIA                 BANCO DO BRASIL               chq102                                 |   | X |   |             7"),
        QStringLiteral("                                                  07/01/2026    1        1234    11                   103  01/03/2026          100,00"),
        QStringLiteral("    ALFA 100%                                                   chq103                                 |   | X | X |             7"),
        QStringLiteral("52-UM NOME DE CLIENTE BEM COMPRIDO DEMAI          08/01/2026    237         9    33                   104  01/03/2026            0,01"),
        QStringLiteral("    BETA                          MERCADO                       chq104                                 | X |   |   |             0"),
    };
    QStringList corpo;
    // Picks the body out of the page. A cheque's first line has a date followed by two blanks; its
    // second has at least one empty box, because the active and compensated marks exclude each
    // other.
    for (qsizetype i = 0; i < l.size(); ++i)
        if (l[i].contains(QStringLiteral("/2026  ")) || l[i].contains(QStringLiteral("|   |"))) corpo << l[i];
    EXPECT_EQ(corpo, esperado);
    // The total's words go through the page grid: read without its blanks.
    EXPECT_EQ(com(l, QStringLiteral("Total final")).value(0).simplified(), QStringLiteral("Total final 1.352,01"));
    EXPECT_EQ(com(l, QStringLiteral("Relatorio de conferencia de cheques")).size(), 1);
}

TEST_F(RelatorioChequesTest, EachFilterIsABoundValue)
{
    cheques();
    // Starts from an empty filter and lets the lambda set only the fields the case is about.
    const auto filtro = [](auto muda) {
        FiltroCheques f;
        muda(f);
        return f;
    };
    // The expected numbers are in due-date order. Filters narrow one another: bank 1 gives 101 and
    // 103, lot 7 gives 102 and 103, both together give 103. The account must match whole, so "1"
    // does not find "11". The holder matches from its start, ignoring case, and a percent sign is
    // an ordinary character: "%" finds nothing although ALFA 100% contains one.
    struct Caso {
        const char* nome;
        FiltroCheques f;
        QStringList esperado;
    } casos[] = {
        {"nenhum", {}, {"101", "102", "103", "104"}},
        {"baixados e ativos", filtro([](FiltroCheques& f) { f.baixados = f.ativos = true; }), {}},
        {"baixados", filtro([](FiltroCheques& f) { f.baixados = true; }), {"102", "103"}},
        {"ativos", filtro([](FiltroCheques& f) { f.ativos = true; }), {"101", "104"}},
        {"retornados", filtro([](FiltroCheques& f) { f.retornados = true; }), {"103"}},
        {"lote", filtro([](FiltroCheques& f) { f.lote = 7; }), {"102", "103"}},
        {"cliente", filtro([](FiltroCheques& f) { f.cliente = 51; }), {"102"}},
        {"emissao", filtro([](FiltroCheques& f) { f.emissaoDe = QDate(2026, 1, 6); f.emissaoAte = QDate(2026, 1, 7); }), {"102", "103"}},
        {"vencimento", filtro([](FiltroCheques& f) { f.vencimentoDe = f.vencimentoAte = QDate(2026, 3, 1); }), {"103", "104"}},
        {"agencia", filtro([](FiltroCheques& f) { f.agencia = 1234; }), {"101", "103"}},
        {"conta", filtro([](FiltroCheques& f) { f.conta = QStringLiteral("22-X"); }), {"102"}},
        {"conta por inteiro", filtro([](FiltroCheques& f) { f.conta = QStringLiteral("1"); }), {}},
        {"banco", filtro([](FiltroCheques& f) { f.banco = 237; }), {"102", "104"}},
        {"emitente com aspa", filtro([](FiltroCheques& f) { f.emitente = QStringLiteral("o'bri"); }), {"102"}},
        {"emitente aspa solta", filtro([](FiltroCheques& f) { f.emitente = QStringLiteral("' OR '1'='1"); }), {}},
        {"emitente curinga", filtro([](FiltroCheques& f) { f.emitente = QStringLiteral("%"); }), {}},
        {"emitente com %", filtro([](FiltroCheques& f) { f.emitente = QStringLiteral("ALFA 100%"); }), {"103"}},
        {"entregue", filtro([](FiltroCheques& f) { f.entregueA = QStringLiteral("banco"); }), {"102"}},
        {"juntos", filtro([](FiltroCheques& f) { f.banco = 1; f.lote = 7; }), {"103"}},
    };
    for (const Caso& c : casos) {
        // All cases share one assertion, so the name is what tells them apart in a failure.
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(listados(imprime(c.f)), c.esperado);
    }
}

TEST_F(RelatorioChequesTest, TheOrderClauseOfEachModelAndOrder)
{
    // Every model with every order. The grouping column comes first in the bank and due-date
    // models, which keeps the rows of a group together so that each group gets a single heading
    // and total.
    struct {
        ModeloCheques m;
        OrdemCheques o;
        const char* ordem;
    } casos[] = {
        {ModeloCheques::Conferencia, OrdemCheques::Emissao, " order by Data_emi"},
        {ModeloCheques::Conferencia, OrdemCheques::Vencimento, " order by Data_Ven"},
        {ModeloCheques::Conferencia, OrdemCheques::Emitente, " order by Nom_chq"},
        {ModeloCheques::PorBanco, OrdemCheques::Emissao, " order by cod_ban,Data_emi"},
        {ModeloCheques::PorBanco, OrdemCheques::Vencimento, " order by cod_ban,Data_Ven"},
        {ModeloCheques::PorBanco, OrdemCheques::Emitente, " order by cod_ban,Nom_chq"},
        {ModeloCheques::PorVencimento, OrdemCheques::Emissao, " order by Data_Ven,Data_emi"},
        {ModeloCheques::PorVencimento, OrdemCheques::Vencimento, " order by Data_Ven,Data_Ven"},
        {ModeloCheques::PorVencimento, OrdemCheques::Emitente, " order by Data_Ven,Nom_chq"},
    };
    // Compared to the letter, including the leading blank and the column repeated when due dates
    // are both group and order.
    for (const auto& c : casos) EXPECT_EQ(ordemCheques(c.m, c.o), QLatin1String(c.ordem));
    cheques();
    // The clause is also seen at work: ALFA, BETA, JOSE, O'BRIEN are cheques 103, 104, 101, 102.
    EXPECT_EQ(listados(imprime({}, ModeloCheques::Conferencia, OrdemCheques::Emitente)), (QStringList{"103", "104", "101", "102"}));
}

TEST_F(RelatorioChequesTest, TheBankModelTotalsEachBankAndTheTotalsAddUp)
{
    cheques();
    // Issue order within each bank: 101 (5 January) before 103 (7 January), then 102 (6 January)
    // before 104 (8 January).
    const QStringList l = imprime({}, ModeloCheques::PorBanco, OrdemCheques::Emissao);
    // Heading at 10, then the rows: customer (30) at 1, holder at 31, issue at 61, bank at 75,
    // agency ending at 86, account at 90, number ending at 110, due date at 113, value ending at
    // 135; 30 dashes and the bank's total ending at 133.
    const QStringList esperado{
        QStringLiteral("Banco: 1"),
        QStringLiteral("------------------------------"),
        QStringLiteral("50-JOSE DA SILVA              JOSE EMITENTE                 05/01/2026    1       1234   11                101  10/02/2026     1.234,50"),
        QStringLiteral("                              ALFA 100%                     07/01/2026    1       1234   11                103  01/03/2026       100,00"),
        QStringLiteral("------------------------------"),
        QStringLiteral("Total banco: 1 = 1.334,50"),
        QStringLiteral("Banco: 237"),
        QStringLiteral("------------------------------"),
        QStringLiteral("                              O'BRIEN & CIA                 06/01/2026    237       45   22-X              102  10/02/2026        17,50"),
        QStringLiteral("52-UM NOME DE CLIENTE BEM COMPBETA                          08/01/2026    237        9   33                104  01/03/2026         0,01"),
        QStringLiteral("------------------------------"),
        QStringLiteral("Total banco: 237 = 17,51"),
    };
    // The rows are buffer lines at their columns; headings, rules and totals go through the
    // page grid and are read without their leading blanks.
    QStringList lidas;
    // A row without a customer also starts with blanks, so the date is what marks it as a row
    // whose columns must stay untouched; only the other lines are trimmed.
    for (const QString& s : l) lidas << (s.startsWith(QLatin1Char(' ')) && !s.contains(QStringLiteral("/2026")) ? s.trimmed() : s);
    const qsizetype de = lidas.indexOf(esperado.first());
    // Stops here when the heading is not found, as the slice below needs a real starting position.
    ASSERT_GE(de, 0) << l.join(QLatin1Char('\n')).toStdString();
    // Compares a run of consecutive lines, so an extra or blank line between the groups fails too.
    EXPECT_EQ(lidas.mid(de, esperado.size()), esperado);
    // The last eight characters are the whole amount: 1.334,50 + 17,51.
    EXPECT_EQ(com(l, QStringLiteral("Total final")).value(0).right(8), QStringLiteral("1.352,01"));
    EXPECT_EQ(com(l, QStringLiteral("Relatorio de conferencia de cheques / bancos")).size(), 1);
}

TEST_F(RelatorioChequesTest, TheDueDateModelGroupsByTheDueDate)
{
    cheques();
    const QStringList l = imprime({}, ModeloCheques::PorVencimento, OrdemCheques::Vencimento);
    QStringList grupos;
    // The capital V leaves out the "Total vencimento: " lines, since the match minds case.
    // February before March shows that dates are ordered as dates: as text, 01/03/2026 would come
    // first.
    for (const QString& s : com(l, QStringLiteral("Vencimento: "))) grupos << s.trimmed();
    EXPECT_EQ(grupos, (QStringList{QStringLiteral("Vencimento: 10/02/2026"), QStringLiteral("Vencimento: 01/03/2026")}));
    EXPECT_EQ(com(l, QStringLiteral("Total vencimento")).size(), 2);
    // 1.234,50 + 17,50 for the first date; the next line checks 100,00 + 0,01. Only the end is
    // compared because the total is indented.
    EXPECT_TRUE(com(l, QStringLiteral("Total vencimento")).value(0).endsWith(QStringLiteral("Total vencimento: 10/02/2026 = 1.252,00")));
    EXPECT_TRUE(com(l, QStringLiteral("Total vencimento")).value(1).endsWith(QStringLiteral("Total vencimento: 01/03/2026 = 100,01")));
    int regras = 0;
    // Each comparison adds 0 or 1. This model has one rule of 40 dashes per group, where the bank
    // model has two of 30.
    for (const QString& s : l) regras += s.trimmed() == QString(40, QLatin1Char('-'));
    EXPECT_EQ(regras, 2);
    EXPECT_EQ(com(l, QStringLiteral("Relatorio de conferencia de cheques / vencimentos")).size(), 1);
}

TEST_F(RelatorioChequesTest, AConferencePageHoldsEighteenCheques)
{
    // Due dates rise by one day per cheque, so the report's order is the order of the numbers and
    // chq218 is the eighteenth.
    for (int i = 1; i <= 19; ++i)
        cheque({i, 0, 1, 1, 200 + i, "1", QDate(2026, 1, 5), QDate(2026, 2, 1).addDays(i), "1.00", "X", "", "F", "F", 0});
    const QStringList l = imprime();
    // Rows from line 9, three lines each: the 18th ends on line 62, the 19th would start past 63 - 3.
    const QString texto = l.join(QLatin1Char('\n'));
    const qsizetype pagina2 = texto.indexOf(QLatin1Char('\f'));
    // With no page break the position would be -1, and left(-1) returns the whole text, so the
    // checks below would say nothing about the first page.
    ASSERT_GT(pagina2, 0) << texto.toStdString();
    EXPECT_TRUE(texto.left(pagina2).contains(QStringLiteral("chq218")));
    EXPECT_FALSE(texto.left(pagina2).contains(QStringLiteral("chq219")));
    EXPECT_TRUE(texto.mid(pagina2).contains(QStringLiteral("chq219")));
}

TEST_F(RelatorioChequesTest, TheWindowReadsItsBoxesBeforePrinting)
{
    cheques();
    TMrgChequesReceber f(contexto());
    f.show();
    // Each entry ticks one box, fills its field and names the message that must refuse it. Number
    // fields take plain digits only, so a sign, a comma, an exponent or trailing letters are
    // refused; text fields must hold something other than blanks.
    struct {
        QCheckBox* marca;
        QLineEdit* caixa;
        const char* texto;
        const char* mensagem;
    } ruins[] = {
        {f.chkAgencia, f.edtAgencia, "", "Número informado não é válido."},
        {f.chkAgencia, f.edtAgencia, "12a", "Número informado não é válido."},
        {f.chkAgencia, f.edtAgencia, "-1", "Número informado não é válido."},
        {f.chkAgencia, f.edtAgencia, "1 OR 1=1", "Número informado não é válido."},
        {f.ChkLote, f.edtLote, "1e3", "Número informado não é válido."},
        {f.ChkLote, f.edtLote, "1,5", "Número informado não é válido."},
        {f.chkBanco, f.edtBanco, "x", "Número informado não é válido."},
        {f.chkNroCta, f.edtNroCta, "   ", "Filtro marcado sem valor informado."},
        {f.chkEmitente, f.edtEmitente, "", "Filtro marcado sem valor informado."},
        {f.chkentregue, f.edtEntregue, " ", "Filtro marcado sem valor informado."},
    };
    for (const auto& r : ruins) {
        SCOPED_TRACE(r.texto);
        r.marca->setChecked(true);
        r.caixa->setText(QString::fromUtf8(r.texto));
        // Registered before the click, because the dialog opens and has to be answered while
        // btnImprimirClick() is still running.
        dialogs.expect(QString::fromUtf8(r.mensagem)).accept();
        f.btnImprimirClick();
        // Unticked again so that the next entry is refused for its own field and not for this one.
        r.marca->setChecked(false);
    }
    f.chkDataEmi->setChecked(true);
    f.edtEmiIni->setDate(QDate(2026, 2, 1));
    f.edtEmiFim->setDate(QDate(2026, 1, 1));
    dialogs.expect(QString::fromUtf8("Período de emissão não é válido.")).accept();
    f.btnImprimirClick();
    // Cleared before the due-date period is tried, otherwise the issue period would still be wrong
    // as well.
    f.chkDataEmi->setChecked(false);
    f.chkDataVen->setChecked(true);
    f.edtVenIni->setDate(QDate(2026, 3, 2));
    f.edtVenFim->setDate(QDate(2026, 3, 1));
    dialogs.expect(QString::fromUtf8("Período de vencimento não é válido.")).accept();
    f.btnImprimirClick();
    f.chkDataVen->setChecked(false);
    // None of the refused clicks got as far as opening the report.
    EXPECT_FALSE(rdp.aberto());
    // The defaults: conference model, by due date; a field is enabled only with its box.
    EXPECT_TRUE(f.rdConferencia->isChecked());
    EXPECT_TRUE(f.rdOrdemVencimento->isChecked());
    EXPECT_FALSE(f.edtLote->isEnabled());
    f.ChkLote->setChecked(true);
    EXPECT_TRUE(f.edtLote->isEnabled());
    f.edtLote->setText(QStringLiteral("7"));
    preview();
    f.btnImprimirClick();
    EXPECT_EQ(listados(linhasDoRelatorio()), (QStringList{"102", "103"}));
    // Lot 7 is still ticked, leaving cheque 102 of bank 237 and 103 of bank 1, hence two bank
    // totals.
    f.rdBanco->setChecked(true);
    preview();
    f.btnImprimirClick();
    EXPECT_EQ(com(linhasDoRelatorio(), QStringLiteral("Total banco")).size(), 2);
    // Back to the model that prints the tags listados() reads.
    f.rdConferencia->setChecked(true);
    // A holder typed in small letters is looked for in capitals.
    f.ChkLote->setChecked(false);
    f.chkEmitente->setChecked(true);
    f.edtEmitente->setText(QStringLiteral("o'b"));
    // A real key press after setText(): the whole field is expected in capitals, the letters
    // already there included, not just the typed one.
    QTest::keyClicks(f.edtEmitente, QStringLiteral("r"));
    EXPECT_EQ(f.edtEmitente->text(), QStringLiteral("O'BR"));
    preview();
    f.btnImprimirClick();
    EXPECT_EQ(listados(linhasDoRelatorio()), QStringList{"102"});
}

} // namespace
