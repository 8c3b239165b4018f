// The payables reports compared with lines written by hand: the frame's page end, headings and
// alignment, the chart-of-accounts levels and the competence; the position of payables by payee
// (cut-off day, tolerance, interest modes, index, value filters, credits) and its sheet read back
// cell by cell; options refused before anything runs.
#include "finance/payables/reports/MoldeRelatorioPagar.h"
#include "finance/payables/reports/MrgExtratoCreditos.h"
#include "finance/payables/reports/MrgPagarContasAPagar.h"
#include "finance/payables/reports/MrgPagarPrevisaodePagamentos.h"
#include "finance/payables/reports/MrgPagarTitulosdeContas.h"

#include "tests/finance/LivroCaixaFixture.h"
#include "tests/finance/PagarFixture.h"
#include "tests/support/ReportFiles.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

using namespace vk::test;
using namespace vk::pagar::relatorio;
using vk::literals::operator""_dec;

namespace {

// Shared fixture for the payables reports. Its helpers insert open parcels, a form prints them
// into rdp, and imprime() returns the pages as lists of text lines, which the tests compare with
// lines built by hand. Each test gets a new object, so rows, form and rdp start afresh.
class RelatoriosPagarTest : public PagarFixture {
protected:
    void SetUp() override
    {
        PagarFixture::SetUp();
        // A fatal failure inside the base SetUp ends that function but not this one, so it has to
        // be checked before the rest relies on the base having set up its members.
        if (HasFatalFailure())
            return;
        // The global frmRdp is pointed at this fixture's own object, so code that goes through the
        // global and code that was handed rdp write to the same document.
        frmRdp = &rdp;
        aplicativo->dtmConectBancoMrg(true);
    }
    void TearDown() override
    {
        // The form was built from rdp, aplicativo, funcoes and caixaVKQ, so it is destroyed before
        // the base class takes its part down. Left to the member destructor, it would outlive
        // PagarFixture::TearDown().
        form.reset();
        // rdp dies with the test object, and the global must not keep pointing at it when the next
        // test starts.
        frmRdp = nullptr;
        PagarFixture::TearDown();
    }
    // Last COD_BARRAS given out. parcela() and parcelaPlano() both raise it before use, so the
    // parcels of one test are numbered 1, 2, 3 and so on without repeats, even when the two
    // helpers are mixed.
    int m_cod = 0;
    // Inserts one open parcel and commits it. The same amount goes into VLR_PAR and VLR_SALDO, so
    // nothing has been paid on it yet. Amounts and rates are text with a decimal point, which
    // keeps them clear of binary rounding. The defaults give no daily rate, no index (COD_IND 0)
    // and a BOL_REC that prints as NR.
    void parcela(int codFor, const char* tit, int par, const QDate& emi, const QDate& ven, const char* saldo, const char* taxa = "0",
                 int codInd = 0, const char* bol = "F", const char* obs = "")
    {
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, TAX_JDIA, COD_IND, "
                           "BOL_REC, TIP_TIT, OBS_TIT, COD_EMP, COD_BARRAS) VALUES (:f, :t, :p, :e, :v, :s, :s, :j, :i, :b, 'FO', :o, 1, :c)"),
            {{QStringLiteral("f"), codFor},
             {QStringLiteral("t"), QLatin1String(tit)},
             {QStringLiteral("p"), par},
             {QStringLiteral("e"), emi},
             {QStringLiteral("v"), ven},
             {QStringLiteral("s"), QLatin1String(saldo)},
             {QStringLiteral("j"), QLatin1String(taxa)},
             {QStringLiteral("i"), codInd},
             {QStringLiteral("b"), QLatin1String(bol)},
             {QStringLiteral("o"), QLatin1String(obs)},
             {QStringLiteral("c"), ++m_cod}});
        // A failed ASSERT in a helper marks the test as failed but returns from the helper alone;
        // the calling test goes on with the row uncommitted.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // ACME: one parcel due on the cut-off date, one 10 days late at 0.5% a day, one of 10.00
    // in an index worth 5.5 (14 days late), and 30.00 of credits; LUZ E FORCA: 50.00 5 days late.
    void carteira()
    {
        sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (4, 'DOLAR', 5.5)"));
        // The rate of 1 is there on purpose: the parcel falls due on the cut-off date itself, so a
        // report that counted that day as late would show 101,00 instead of 100,00.
        parcela(1, "T1", 1, QDate(2026, 2, 1), QDate(2026, 3, 15), "100.00", "1", 0, "T");
        parcela(1, "T2", 1, QDate(2026, 2, 5), QDate(2026, 3, 5), "200.00", "0.5");
        // Stored as 10.00 in index 4, this parcel must appear as 10.00 x 5.5 = 55,00. It also has
        // a rate of 1 and is 14 days late, so simple interest would make it 62,70; the expected
        // lines keep 55,00 and so prove that the rate is ignored for it.
        parcela(1, "T3", 2, QDate(2026, 2, 10), QDate(2026, 3, 1), "10.00", "1", 4);
        parcela(2, "T9", 1, QDate(2026, 3, 1), QDate(2026, 3, 10), "50.00");
        credito(1, QDate(2026, 3, 10), 30.00_dec);
    }
    // Builds a new form, replacing an earlier one, and fixes the cut-off date at 15/03/2026. The
    // days late in the expected lines all count back from that date, so the results don't change
    // with the day the tests are run.
    TmrgPagarContasAPagar& abre()
    {
        form = std::make_unique<TmrgPagarContasAPagar>(contexto(), rdp, *aplicativo, *funcoes, caixaVKQ.get());
        // The hook that would be handed the finished file does nothing here, so a test that writes
        // a sheet doesn't open it.
        form->excel.mostraArquivo = [](const QString&) {};
        form->show();
        form->EdtData->setText(QStringLiteral("15/03/2026"));
        return *form;
    }
    // Runs f and returns the pages of the report it prints. The handler has to be registered
    // before f() because the dialog is answered while f() is still running: it copies the pages
    // out of rdp and then rejects the dialog. If no dialog appears, the list comes back empty,
    // which is why callers usually assert the page count before indexing.
    template <class F>
    QList<QStringList> imprime(F&& f)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        f();
        return r;
    }
    QList<QStringList> imprime() { return imprime([&] { form->btnImprimirClick(); }); }

    // Declared before form, so even without the reset in TearDown the form would be destroyed
    // first and never be left holding a dead rdp.
    TfrmRdp rdp;
    std::unique_ptr<TmrgPagarContasAPagar> form;
};

// Expected line for one parcel of the position by payee. An empty dias, vencer or vencido leaves
// that column blank. Callers fill either vencer or vencido, never both, since a parcel is either
// still to fall due or overdue. corrigido is the parcel with interest and saldo the payee's
// running balance up to that line.
QString parcelaLinha(const char* tit, const char* par, const char* emi, const char* ven, const char* dias, const char* vencer,
                     const char* vencido, const char* corrigido, const char* saldo, const char* bol)
{
    Linha l;
    l.e(15, QLatin1String(tit)).e(40, QLatin1String(par)).e(45, QLatin1String(emi)).e(60, QLatin1String(ven));
    // The days are padded to six characters, so "10" becomes four spaces and 10 and lines up with
    // longer counts. Zero days is passed as an empty text because the report prints nothing there.
    if (*dias)
        l.e(73, QString::fromLatin1(dias).rightJustified(6));
    if (*vencer)
        l.d(87, QString::fromUtf8(vencer));
    if (*vencido)
        l.d(101, QString::fromUtf8(vencido));
    l.d(115, QString::fromUtf8(corrigido)).d(125, QString::fromUtf8(saldo)).e(128, QLatin1String(bol));
    return l;
}

} // namespace

// ---- the frame ----

TEST(MoldeRelatorioPagar, PlanoContaLevelsAndCompetence)
{
    // A plan code always gives six levels, with zeros for those not written. "02.001.001" and
    // "2.1.1" therefore mean the same account, which lets a parcel's text be matched with the
    // numeric levels of the chart.
    EXPECT_EQ(niveisPlano(QStringLiteral("1.2")), (std::array<int, 6>{1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(niveisPlano(QString()), (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(niveisPlano(QStringLiteral("02.001.001")), (std::array<int, 6>{2, 1, 1, 0, 0, 0}));
    // The seventh level is dropped without an error.
    EXPECT_EQ(niveisPlano(QStringLiteral("1.2.3.4.5.6.7")), (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    // A level that isn't a number throws instead of counting as zero, which would silently put the
    // parcel under another account. The refused run at the end of PositionByChartOfAccounts
    // depends on this.
    EXPECT_THROW(niveisPlano(QStringLiteral("1.X")), vk::core::ConversionError);
    const auto c = competencia(QStringLiteral("05/2024"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->mes, 5);
    EXPECT_EQ(c->ano, 2024);
    // Month and year need their full two and four digits, so "5/2024" fails although "05/2024"
    // passes. "  /    " is what a masked field holds when nobody has typed in it.
    for (const char* ruim : {"00/0000", "13/2024", "5/2024", "  /    ", "05/24", "ab/2024"})
        EXPECT_FALSE(competencia(QLatin1String(ruim))) << ruim;
    // The same strictness for dates: two digits for day and month, four for the year, and a day
    // that exists, so 31/02/2026 is refused rather than moved into March.
    for (const char* ruim : {"  /  /    ", "31/02/2026", "1/3/2026", "15/03/26", "x"})
        EXPECT_FALSE(dataDigitada(QLatin1String(ruim))) << ruim;
    EXPECT_EQ(marcaBoleto(QStringLiteral("T")), QStringLiteral("R"));
    // A null text counts as not received and gives NR, like the "F" that the parcel helpers store
    // by default.
    EXPECT_EQ(marcaBoleto(QString()), QStringLiteral("NR"));
}

// Gives the page tests a suite name of their own while reusing rdp and imprime(); they drive Molde
// directly and open no form.
class MoldePaginaTest : public RelatoriosPagarTest {};

// A step of n lines at 63 - n prints on the page; at 64 - n the page changes and it prints at
// line 9 with the headings repeated; a long "D" text begins at column 1.
TEST_F(MoldePaginaTest, PageEndRuleAndHeadingsRepeated)
{
    for (const int n : {1, 3}) {
        for (const bool quebra : {false, true}) {
            Molde m(rdp, nullptr);
            m.abre(135, QStringLiteral("Teste"), {QStringLiteral("TITULO A"), QStringLiteral("TITULO B"), QString(135, QLatin1Char('-'))});
            EXPECT_EQ(m.linha, 9);
            // The position is set by hand instead of printing some fifty lines to get there.
            m.linha = (quebra ? 64 : 63) - n;
            m.TestaEnd(n);
            EXPECT_EQ(m.linha, quebra ? 9 : 63 - n);
            // The text has 29 characters and can't fit before column 10, so it is expected in
            // columns 1 to 29. That still leaves the amount at column 40 clear of it.
            m.ate(10, QStringLiteral("Total da conta: UM NOME LONGO"));
            m.ate(40, QStringLiteral("17,50"));
            m.imprime();
            const auto p = imprime([&] { m.fecha(); });
            // When the step changes the page, the first page holds the headings alone and the text
            // lands on the second, so the last page is the one to look at in both cases.
            ASSERT_EQ(p.size(), quebra ? 2 : 1) << n;
            const QStringList& ultima = p.last();
            EXPECT_EQ(ultima[5], QStringLiteral("TITULO A"));
            EXPECT_EQ(ultima[6], QStringLiteral("TITULO B"));
            const int linha = quebra ? 9 : 63 - n;
            // Report lines count from 1 and the list from 0, hence the - 1.
            EXPECT_EQ(ultima[linha - 1], QString(Linha().e(1, QStringLiteral("Total da conta: UM NOME LONGO")).d(40, QStringLiteral("17,50"))));
        }
    }
}

// ---- the position of payables ----

TEST_F(RelatoriosPagarTest, ReportModelByPayeeWithCutOffDayInterestIndexAndCredits)
{
    carteira();
    abre();
    const auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0];
    EXPECT_TRUE(l[0].contains(QStringLiteral("Contas a pagar"))) << l[0].toStdString();
    const QString regua(135, QLatin1Char('-'));
    // The lines from the sixth on. The balance column runs through the payee: 100,00, then 310,00
    // with T2's 210,00, then 365,00 with T3's 55,00. The payee's total takes off the credits,
    // 365,00 - 30,00 = 335,00, and the final balance is 335,00 + 50,00 = 385,00. The total without
    // interest adds the plain parcels, 100 + 200 + 55 + 50 = 405,00, and ignores the credits.
    const QStringList esperadas{
        Linha().e(1, QStringLiteral("Codigo / nome da conta")).d(135, QStringLiteral(" Data Limite: 15/03/2026")),
        Linha().e(15, QStringLiteral("Titulo")).e(40, QStringLiteral("NP")).e(45, QStringLiteral("Emissao")).e(60, QStringLiteral("Vencimento"))
            .e(73, QStringLiteral("Atrasos")).d(87, QStringLiteral("Vencer")).d(101, QStringLiteral("Vencido"))
            .d(115, QStringLiteral("Corrigido")).d(125, QStringLiteral("Saldo conta")).e(128, QStringLiteral("Bol")),
        regua,
        Linha().e(1, QStringLiteral("1")).e(7, QStringLiteral("ACME LTDA")).e(48, QStringLiteral("Telefone:  / ")).e(90, QStringLiteral("FORNECEDOR")),
        // Due on the cut-off date: 0 days, not due, no interest.
        parcelaLinha("T1", "1", "01/02/2026", "15/03/2026", "", "100,00", "", "100,00", "100,00", "R"),
        // 10 days at 0.5%: 200.00 + 10.00.
        parcelaLinha("T2", "1", "05/02/2026", "05/03/2026", "10", "", "200,00", "210,00", "310,00", "NR"),
        // 10.00 in an index worth 5.5, no interest.
        parcelaLinha("T3", "2", "10/02/2026", "01/03/2026", "14", "", "55,00", "55,00", "365,00", "NR"),
        Linha().e(1, QStringLiteral("Total da conta: ACME LTDA")).e(45, QStringLiteral("Data")).e(60, QStringLiteral("Historico"))
            .d(127, QStringLiteral("Valor credito")),
        QString(),
        Linha().e(45, QStringLiteral("10/03/2026")).d(127, QStringLiteral("30,00")),
        QString(),
        Linha().d(67, QStringLiteral("Creditos: 30,00")).d(87, QStringLiteral("100,00")).d(101, QStringLiteral("255,00")).d(127, QStringLiteral("335,00")),
        regua,
        Linha().e(1, QStringLiteral("2")).e(7, QStringLiteral("LUZ E FORCA")).e(48, QStringLiteral("Telefone:  / ")).e(90, QStringLiteral("DIVERSAS")),
        parcelaLinha("T9", "1", "01/03/2026", "10/03/2026", "5", "", "50,00", "50,00", "50,00", "NR"),
        Linha().e(1, QStringLiteral("Total da conta: LUZ E FORCA")).d(87, QStringLiteral("0,00")).d(101, QStringLiteral("50,00")).d(127, QStringLiteral("50,00")),
        regua,
        QString(),
        Linha().d(72, QStringLiteral("T O T A L    F I N A L: ")).d(87, QStringLiteral("375,00")).d(101, QStringLiteral("305,00"))
            .d(127, QStringLiteral("385,00")),
        Linha().d(85, QStringLiteral("TOTAL SEM JUROS: ")).d(127, QStringLiteral("405,00")),
    };
    EXPECT_EQ(l.mid(5, esperadas.size()), esperadas);
    // The rest of the page must be blank. value() returns an empty text past the end of the list,
    // so a page with fewer lines passes as well.
    for (int i = 5 + int(esperadas.size()); i < 62; ++i)
        EXPECT_TRUE(l.value(i).isEmpty()) << i << l.value(i).toStdString();
}

// The interest mode on a parcel 40 days late at 1% a day, and the index-linked one in every mode.
TEST_F(RelatoriosPagarTest, InterestModesAndTheIndexLinkedParcel)
{
    sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (4, 'DOLAR', 5.5)"));
    // From 03/02 to 15/03 there are 25 days left in February and 15 in March, 40 in all. More than
    // 30 days are needed to tell the capitalised mode from the simple one.
    parcela(2, "A", 1, QDate(2026, 1, 1), QDate(2026, 2, 3), "100.00", "1");
    parcela(2, "B", 1, QDate(2026, 1, 2), QDate(2026, 2, 3), "10.00", "1", 4);
    abre();
    // Each case holds the mode, the typed daily rate and the expected amounts. A's 143,00 agrees
    // with 30% for the first 30 days and 10% on the resulting 130,00 for the other 10; compounding
    // daily would give about 148,89. Simple interest gives 140,00. B stays at 55,00 throughout, so
    // saldoB is saldoA plus 55,00. A typed rate of "0" leaves the parcel's own 1% in force.
    const struct {
        QRadioButton* modo;
        const char* taxa;
        const char *corrigidoA, *saldoA, *saldoB;
    } casos[] = {{form->JuroCapitalizado, "0", "143,00", "143,00", "198,00"},
                 {form->JuroNaoCapitalizado, "0", "140,00", "140,00", "195,00"},
                 {form->JuroNaoCalcular, "0", "100,00", "100,00", "155,00"},
                 // "Valor juro ao dia" replaces the parcel's rate.
                 {form->JuroNaoCapitalizado, "0,5", "120,00", "120,00", "175,00"}};
    // The same form prints all the cases, so each one has to set both the mode and the rate;
    // otherwise it would inherit them from the case before.
    for (const auto& c : casos) {
        c.modo->setChecked(true);
        form->EdtJD->setText(QLatin1String(c.taxa));
        const auto p = imprime();
        ASSERT_EQ(p.size(), 1);
        // Indexes 5 to 7 are the headings and 8 is the payee, so the parcels start at 9.
        EXPECT_EQ(p[0][9], parcelaLinha("A", "1", "01/01/2026", "03/02/2026", "40", "", "100,00", c.corrigidoA, c.saldoA, "NR"));
        EXPECT_EQ(p[0][10], parcelaLinha("B", "1", "02/01/2026", "03/02/2026", "40", "", "55,00", "55,00", c.saldoB, "NR"));
    }
}

// Tolerance 5: 5 days late is left out, 6 days in; a payee with nothing considered prints nothing.
TEST_F(RelatoriosPagarTest, OverdueOnlyWithTolerance)
{
    parcela(2, "CINCO", 1, QDate(2026, 3, 1), QDate(2026, 3, 10), "50.00");
    parcela(2, "SEIS", 1, QDate(2026, 3, 2), QDate(2026, 3, 9), "60.00");
    // ACME's single parcel isn't overdue, so the whole payee has to disappear, not just the line.
    parcela(1, "HOJE", 1, QDate(2026, 3, 2), QDate(2026, 3, 15), "70.00");
    abre();
    form->chkAtraso->setChecked(true);
    form->edtDias->setText(QStringLiteral("5"));
    const auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    // Index 8 is the first line under the headings. Finding LUZ E FORCA there is what proves that
    // ACME, listed first in the other tests, printed nothing.
    EXPECT_EQ(p[0][8], QString(Linha().e(1, QStringLiteral("2")).e(7, QStringLiteral("LUZ E FORCA")).e(48, QStringLiteral("Telefone:  / "))
                                   .e(90, QStringLiteral("DIVERSAS"))));
    EXPECT_EQ(p[0][9], parcelaLinha("SEIS", "1", "02/03/2026", "09/03/2026", "6", "", "60,00", "60,00", "60,00", "NR"));
    // The total is 60,00 and not 110,00: the parcel inside the tolerance is left out of the sums
    // too.
    EXPECT_EQ(p[0][10], QString(Linha().e(1, QStringLiteral("Total da conta: LUZ E FORCA")).d(87, QStringLiteral("0,00"))
                                    .d(101, QStringLiteral("60,00")).d(127, QStringLiteral("60,00"))));
}

// "Parcelas acima de" 100,00 keeps 100.00; a payee whose only parcel fails still has its lines.
TEST_F(RelatoriosPagarTest, ValueFilterKeepsTheEqualAmountAndThePayeeWithoutParcels)
{
    carteira();
    abre();
    // Of the four parcels, T1 (100,00) and T2 (200,00) pass; T3, worth 55,00 after the index, and
    // T9 with 50,00 don't.
    form->ChkValor->setChecked(true);
    form->edtValor->setText(QStringLiteral("100,00"));
    // With interest off, T2 stays at 200,00 and the running balance reads 300,00, so the figures
    // show the effect of the filter alone.
    form->JuroNaoCalcular->setChecked(true);
    const auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0];
    EXPECT_EQ(l[9], parcelaLinha("T1", "1", "01/02/2026", "15/03/2026", "", "100,00", "", "100,00", "100,00", "R"));
    EXPECT_EQ(l[10], parcelaLinha("T2", "1", "05/02/2026", "05/03/2026", "10", "", "200,00", "200,00", "300,00", "NR"));
    EXPECT_TRUE(l[11].startsWith(QStringLiteral("Total da conta: ACME LTDA"))) << l[11].toStdString();
    // The payee is searched for because the credit lines above it shift its position. indexOf()
    // with a regular expression must match the whole line, hence the closing ".*".
    const int luz = int(l.indexOf(QRegularExpression(QStringLiteral("2     LUZ E FORCA.*"))));
    ASSERT_GT(luz, 0);
    EXPECT_EQ(l[luz + 1], QString(Linha().e(1, QStringLiteral("Total da conta: LUZ E FORCA")).d(87, QStringLiteral("0,00"))
                                      .d(101, QStringLiteral("0,00")).d(127, QStringLiteral("0,00"))));
    // "Parcelas c/ valor = a..." 55,00: only the index-linked parcel.
    form->ChkValor->setChecked(false);
    // The first filter is switched off just before, since 55,00 could not pass a minimum of
    // 100,00. The comparison has to use the converted value: the row itself stores 10.00.
    form->chkValorIgual->setChecked(true);
    form->edtValorIgual->setText(QStringLiteral("55,00"));
    const auto q = imprime();
    EXPECT_EQ(q[0][9], parcelaLinha("T3", "2", "10/02/2026", "01/03/2026", "14", "", "55,00", "55,00", "55,00", "NR"));
}

// The totalizer: one line per payee, credits deducted on paper and kept in the sheet.
TEST_F(RelatoriosPagarTest, TotalizerOnPaperAndInTheSheet)
{
    carteira();
    abre();
    form->ModeloTotalizador->setChecked(true);
    const auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0];
    // The totalizer uses 160 columns instead of 135, so the last headings and the rule are laid
    // out differently from the report model.
    EXPECT_EQ(l[6], QString(Linha().e(15, QStringLiteral("Titulo")).e(40, QStringLiteral("NP")).e(45, QStringLiteral("Emissao"))
                                .e(60, QStringLiteral("Vencimento")).e(73, QStringLiteral("Atrasos")).d(87, QStringLiteral("Vencer"))
                                .d(120, QStringLiteral("Vencido")).d(140, QStringLiteral("Corrigido")).d(160, QStringLiteral("Saldo conta"))));
    EXPECT_EQ(l[7], QString(160, QLatin1Char('-')));
    // The 335,00 is 100,00 + 255,00 overdue + 10,00 of T2's interest - 30,00 of credits, the same
    // balance that the report model reaches line by line.
    EXPECT_EQ(l[8], QString(Linha().e(1, QStringLiteral("1 ")).e(7, QStringLiteral("ACME LTDA")).e(43, QStringLiteral(" FOR Fone:  / "))
                                .d(100, QStringLiteral("Creditos: 30,00")).d(120, QStringLiteral("100,00")).d(140, QStringLiteral("255,00"))
                                .d(160, QStringLiteral("335,00"))));
    EXPECT_EQ(l[9], QString(Linha().e(1, QStringLiteral("2 ")).e(7, QStringLiteral("LUZ E FORCA")).e(43, QStringLiteral(" DIV Fone:  / "))
                                .d(120, QStringLiteral("0,00")).d(140, QStringLiteral("50,00")).d(160, QStringLiteral("50,00"))));
    EXPECT_TRUE(l[10].isEmpty());

    const QString arquivo = folder() + QStringLiteral("/contas.xlsx");
    // Both dialogs are queued before the click because they open while btnExcelClick() is running.
    // The cast is to a reference, so a dialog of another type throws instead of being silently
    // accepted.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    form->btnExcelClick();
    // Writing the sheet must leave no report open and no pages behind, although the paper version
    // was printed through the same rdp just before.
    EXPECT_FALSE(rdp.aberto());
    EXPECT_TRUE(rdp.documento().pages.empty());
    const auto c = sheetCells(arquivo);
    // Reads columns A to D of one row. A cell missing from the sheet comes back as an empty text,
    // so an absent row is seen as four empty cells.
    const auto linha = [&](int n) {
        QStringList r;
        for (int i = 0; i < 4; ++i)
            r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
        return r;
    };
    EXPECT_EQ(linha(1), (QStringList{QStringLiteral("Nome da conta"), QStringLiteral("Vencer"), QStringLiteral("Vencido"), QStringLiteral("Corrigido")}));
    // 365 is 100 + 255 + 10 of interest with the 30,00 of credits still in it, where the paper
    // line shows 335,00. Amounts come back with "#" in front and names without it.
    EXPECT_EQ(linha(2), (QStringList{QStringLiteral("ACME LTDA"), QStringLiteral("#100"), QStringLiteral("#255"), QStringLiteral("#365")}));
    EXPECT_EQ(linha(3), (QStringList{QStringLiteral("LUZ E FORCA"), QStringLiteral("#0"), QStringLiteral("#50"), QStringLiteral("#50")}));
    // No grand total follows the payees in the sheet.
    EXPECT_TRUE(linha(4).join(QString()).isEmpty());
}

// Options that are not what their box asks are refused before anything runs.
TEST_F(RelatoriosPagarTest, BadOptionsAreRefusedBeforeTheReportOpens)
{
    carteira();
    abre();
    // Each case is a bad text for one field. filtro is the box that puts the field into use, or
    // null for the cut-off date and the daily rate, which have no box. Several texts begin with a
    // valid number, such as "1 OR 1=1" and "0;", so reading just the leading digits would wrongly
    // accept them.
    const struct {
        QCheckBox* filtro;
        QLineEdit* campo;
        const char* texto;
    } casos[] = {
        {nullptr, form->EdtData, "  /  /    "},       {nullptr, form->EdtData, "31/02/2026"},
        {nullptr, form->EdtJD, "abc"},                {nullptr, form->EdtJD, "-1"},
        {form->ChkCodigo, form->EdtCodigo, "1 OR 1=1"}, {form->chkAtraso, form->edtDias, "x"},
        {form->ChkValor, form->edtValor, "1'0"},       {form->chkValorIgual, form->edtValorIgual, ""},
        {form->chkCod2, form->edtCod2, "0;"},          {form->chkDataEmi2, form->edtDataEIn, "32/01/2026"},
        {form->chkCompentencia, form->edtComp1, "13/2024"},
    };
    for (const auto& c : casos) {
        // The good text is kept and put back after each case, so that one bad field at a time is
        // in play.
        const QString antes = c.campo->text();
        if (c.filtro)
            c.filtro->setChecked(true);
        c.campo->setText(QLatin1String(c.texto));
        // The emission period has two ends. The final date is made valid so that the refusal can
        // come from nothing but the bad first date.
        if (c.filtro == form->chkDataEmi2)
            form->edtDataEFim->setText(QStringLiteral("31/03/2026"));
        dialogs.expect(QStringLiteral("Informe")).click(QStringLiteral("Fechar"));
        form->btnImprimirClick();
        EXPECT_FALSE(rdp.aberto()) << c.texto;
        // Nothing pending means the warning did appear; checking that the report is closed would
        // also pass if the click had done nothing.
        EXPECT_EQ(dialogs.pending(), 0) << c.texto;
        if (c.filtro)
            c.filtro->setChecked(false);
        c.campo->setText(antes);
    }
    // A name with a quote is only a name.
    form->ChkNome->setChecked(true);
    form->EdtNome->setText(QStringLiteral("A'CME"));
    // The form still works after the refusals. No payee has this name, so the report runs normally
    // and gives one page with headings and a blank first line.
    const auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][8].isEmpty());
}

// ---- the payment forecast ----

namespace {

// Adds a second chart account and parcels tied to accounts, for the forecast and also for the
// position of payables by chart of accounts, which needs the same data.
class PrevisaoTest : public RelatoriosPagarTest {
protected:
    void SetUp() override
    {
        RelatoriosPagarTest::SetUp();
        // Repeated at this level because the base class's early return doesn't stop this function.
        if (HasFatalFailure())
            return;
        // The levels are in COD_N1 to COD_N6 as numbers, while COD_CTB holds '1.2.0' as text. The
        // parcels write this account as "1.2", so they can be matched by level but not by
        // comparing the texts.
        naCaixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, COD_CTB) "
                               "VALUES (8, 'ALUGUEL', 'D', 2, 1, 2, 0, 0, 0, 0, '1.2.0')"));
        // The account goes in through the cash-book side, which has its own commit; the one on
        // aplicativo covers the parcels.
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Like parcela(), but with the payee's name and the chart account stored on the row. It sets
    // no daily rate, so in the position of payables the corrected amounts equal the plain ones.
    void parcelaPlano(int codFor, const char* nome, const char* tit, int par, const QDate& emi, const QDate& ven, const char* saldo,
                      const char* plano, int codInd = 0, const char* bol = "F")
    {
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NOM_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, COD_IND, "
                           "BOL_REC, TIP_TIT, PLANO_CONTA, COD_BARRAS) VALUES (:f, :n, :t, :p, :e, :v, :s, :s, :i, :b, 'FO', :pc, :c)"),
            {{QStringLiteral("f"), codFor},
             {QStringLiteral("n"), QLatin1String(nome)},
             {QStringLiteral("t"), QLatin1String(tit)},
             {QStringLiteral("p"), par},
             {QStringLiteral("e"), emi},
             {QStringLiteral("v"), ven},
             {QStringLiteral("s"), QLatin1String(saldo)},
             {QStringLiteral("i"), codInd},
             {QStringLiteral("b"), QLatin1String(bol)},
             {QStringLiteral("pc"), QLatin1String(plano)},
             {QStringLiteral("c"), ++m_cod}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Two parcels due on 10/03 (one on each chart account), one index-linked on 20/03 whose
    // account is not in the chart, one after the period.
    void marco()
    {
        sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (4, 'DOLAR', 5.5)"));
        parcelaPlano(1, "ACME LTDA", "A1", 1, QDate(2026, 2, 1), QDate(2026, 3, 10), "100.00", "02.001.001", 0, "T");
        parcelaPlano(2, "LUZ E FORCA", "B1", 2, QDate(2026, 2, 5), QDate(2026, 3, 10), "50.00", "1.2");
        parcelaPlano(1, "ACME LTDA", "A2", 1, QDate(2026, 2, 3), QDate(2026, 3, 20), "10.00", "9.9", 4);
        // Due on 05/04, this parcel has to be absent from the March forecast, yet it appears as
        // not yet due in the position of payables, which has no period.
        parcelaPlano(1, "ACME LTDA", "A3", 1, QDate(2026, 2, 3), QDate(2026, 4, 5), "999.00", "02.001.001");
    }
    // Opens the forecast form with March 2026 as its period. The tests then change the options on
    // previsao and print through imprimePrevisao().
    TMrgPagarPrevisaodePagamentos& abrePrevisao()
    {
        previsao = std::make_unique<TMrgPagarPrevisaodePagamentos>(contexto(), rdp, *aplicativo, caixaVKQ.get(), *funcoes);
        previsao->excel.mostraArquivo = [](const QString&) {};
        previsao->show();
        previsao->edtData1->setText(QStringLiteral("01/03/2026"));
        previsao->edtData2->setText(QStringLiteral("31/03/2026"));
        return *previsao;
    }
    QList<QStringList> imprimePrevisao() { return imprime([&] { previsao->btnImprimirClick(); }); }
    void TearDown() override
    {
        // Released before the base TearDown for the same reason as form: it was built from
        // services that are taken down there.
        previsao.reset();
        RelatoriosPagarTest::TearDown();
    }
    std::unique_ptr<TMrgPagarPrevisaodePagamentos> previsao;
};

// Expected line for one parcel of the forecast. The parcel number is passed with two digits, "01",
// as this report prints it, whereas the position of payables prints "1". saldo is the running
// total of the report, not of the payee.
QString linhaPrevisao(const char* cod, const char* nome, const char* tit, const char* par, const char* emi, const char* ven,
                      const char* valor, const char* saldo, const char* bol)
{
    return Linha()
        .e(1, QLatin1String(cod) + QLatin1Char(' '))
        .e(7, QLatin1String(nome))
        .e(50, QLatin1String(tit))
        .e(70, QLatin1String(par))
        .e(75, QLatin1String(emi))
        .e(90, QLatin1String(ven))
        .d(115, QLatin1String(valor))
        .d(130, QLatin1String(saldo))
        .e(133, QLatin1String(bol));
}

// Shorthand for a line that holds a single text. It returns a QString, so it can stand directly in
// a list of expected lines.
QString direita(int coluna, const char* t)
{
    return Linha().d(coluna, QString::fromUtf8(t));
}

} // namespace

// Parcels are grouped by due date. The balance doesn't start again with each date: 100,00 and
// 150,00 on 10/03, then 205,00 on 20/03 with the index-linked 55,00. The total of each date covers
// that date alone, 150,00 and 55,00, and the last line repeats the 205,00.
TEST_F(PrevisaoTest, ByDueDateReportAndTotalizer)
{
    marco();
    abrePrevisao();
    const QString regua(135, QLatin1Char('-'));
    const QStringList titulos{
        direita(133, "Periodo de: 01/03/2026 a 31/03/2026"),
        Linha().e(1, QStringLiteral("Nome da conta")).e(50, QStringLiteral("Titulo")).e(65, QStringLiteral("Parcela"))
            .e(75, QStringLiteral("Emissao")).e(90, QStringLiteral("Vencimento")).d(115, QStringLiteral("Valor parcela"))
            .d(130, QStringLiteral("Saldo acumulado")).e(133, QStringLiteral("Bol")),
        regua};
    auto p = imprimePrevisao();
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("Previsao de pagamentos")));
    // A copy is extended, so the same headings can serve again for the totalizer below.
    QStringList esperadas = titulos;
    esperadas << QString(Linha().e(5, QStringLiteral("Data: 10/03/2026")))
              << linhaPrevisao("1", "ACME LTDA", "A1", "01", "01/02/2026", "10/03/2026", "100,00", "100,00", "R")
              << linhaPrevisao("2", "LUZ E FORCA", "B1", "02", "05/02/2026", "10/03/2026", "50,00", "150,00", "NR")
              << QString(Linha().d(95, QStringLiteral("Total na data: 10/03/2026")).d(115, QStringLiteral("150,00"))) << regua
              << QString(Linha().e(5, QStringLiteral("Data: 20/03/2026")))
              // 10.00 in an index worth 5.5.
              << linhaPrevisao("1", "ACME LTDA", "A2", "01", "03/02/2026", "20/03/2026", "55,00", "205,00", "NR")
              << QString(Linha().d(95, QStringLiteral("Total na data: 20/03/2026")).d(115, QStringLiteral("55,00"))) << regua << QString()
              << QString(Linha().d(95, QStringLiteral("Total entre as datas: 01/03/2026 a 31/03/2026")).d(130, QStringLiteral("205,00")));
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);
    // The line after the last total must be blank, which would show a parcel from outside the
    // period if one had slipped in after it.
    EXPECT_TRUE(p[0].value(5 + esperadas.size()).isEmpty());

    previsao->ModeloTotalizador->setChecked(true);
    p = imprimePrevisao();
    esperadas = titulos;
    // One line per date now carries both figures, the date's own total and the balance so far:
    // 150,00 and 150,00, then 55,00 and 205,00.
    esperadas << QString(Linha().e(5, QStringLiteral("Data: 10/03/2026")).d(95, QStringLiteral("Total na data: 10/03/2026"))
                             .d(115, QStringLiteral("150,00")).d(130, QStringLiteral("150,00")))
              << QString(Linha().e(5, QStringLiteral("Data: 20/03/2026")).d(95, QStringLiteral("Total na data: 20/03/2026"))
                             .d(115, QStringLiteral("55,00")).d(130, QStringLiteral("205,00")))
              << QString()
              << QString(Linha().d(95, QStringLiteral("Total entre as datas: 01/03/2026 a 31/03/2026")).d(130, QStringLiteral("205,00")));
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);
}

// By chart of accounts: accounts by name, the unmatched parcel listed nowhere.
TEST_F(PrevisaoTest, ByChartOfAccounts)
{
    marco();
    abrePrevisao();
    // ALUGUEL comes before FORNECEDORES although its code is 8 against 7, so the expected order
    // can't be satisfied by sorting on the code.
    previsao->modeloPC->setChecked(true);
    const QString regua(135, QLatin1Char('-'));
    auto p = imprimePrevisao();
    ASSERT_EQ(p.size(), 1);
    // The balance runs on across accounts, from 50,00 to 150,00. The final total is also 150,00,
    // not the 205,00 of the report by date, because the 55,00 under "9.9" belongs to no account
    // and is left out of the sum as well.
    QStringList esperadas{
        Linha().e(5, QStringLiteral("Conta: 8 - ALUGUEL")).e(50, QStringLiteral("1.2.0")),
        linhaPrevisao("2", "LUZ E FORCA", "B1", "02", "05/02/2026", "10/03/2026", "50,00", "50,00", "NR"),
        Linha().d(95, QStringLiteral("Total Conta: 8 - ALUGUEL")).d(115, QStringLiteral("50,00")),
        regua,
        Linha().e(5, QStringLiteral("Conta: 7 - FORNECEDORES")),
        linhaPrevisao("1", "ACME LTDA", "A1", "01", "01/02/2026", "10/03/2026", "100,00", "150,00", "R"),
        Linha().d(95, QStringLiteral("Total Conta: 7 - FORNECEDORES")).d(115, QStringLiteral("100,00")),
        regua,
        QString(),
        Linha().d(95, QStringLiteral("Total entre as datas: 01/03/2026 a 31/03/2026")).d(130, QStringLiteral("150,00"))};
    // The comparison starts below the three heading lines, which ByDueDateReportAndTotalizer
    // checks.
    EXPECT_EQ(p[0].mid(8, esperadas.size()), esperadas);

    previsao->TotalPC->setChecked(true);
    p = imprimePrevisao();
    esperadas = QStringList{
        Linha().e(5, QStringLiteral("Conta: 8 - ALUGUEL")).e(50, QStringLiteral("1.2.0")).d(115, QStringLiteral("50,00")).d(130, QStringLiteral("50,00")),
        Linha().e(5, QStringLiteral("Conta: 7 - FORNECEDORES")).d(115, QStringLiteral("100,00")).d(130, QStringLiteral("150,00")),
        QString(),
        Linha().d(95, QStringLiteral("Total entre as datas: 01/03/2026 a 31/03/2026")).d(130, QStringLiteral("150,00"))};
    EXPECT_EQ(p[0].mid(8, esperadas.size()), esperadas);
}

// Both value filters; the period refused when empty or not a date.
TEST_F(PrevisaoTest, ValueFiltersAndThePeriod)
{
    marco();
    abrePrevisao();
    // A minimum of 50,00 alone would keep all three parcels of March, at 100,00, 50,00 and 55,00.
    // The equal filter of 100,00 then leaves one, which shows that a parcel has to pass both.
    previsao->ChkValor->setChecked(true);
    previsao->edtValor->setText(QStringLiteral("50,00"));
    previsao->chkValorIgual->setChecked(true);
    previsao->edtValorIgual->setText(QStringLiteral("100,00"));
    const auto p = imprimePrevisao();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0][9], linhaPrevisao("1", "ACME LTDA", "A1", "01", "01/02/2026", "10/03/2026", "100,00", "100,00", "R"));
    EXPECT_EQ(p[0][10], QString(Linha().d(95, QStringLiteral("Total na data: 10/03/2026")).d(115, QStringLiteral("100,00"))));

    // With both dates empty a message of its own is expected; a single bad date gets the "Informe"
    // message tested in the loop.
    previsao->edtData1->setText(QStringLiteral("  /  /    "));
    previsao->edtData2->setText(QStringLiteral("  /  /    "));
    dialogs.expect(QString::fromUtf8("É preciso informar o período")).click(QStringLiteral("Fechar"));
    previsao->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(rdp.aberto());
    for (const char* ruim : {"31/02/2026", "  /  /    ", "1/3/2026"}) {
        // The final date was emptied above, so it is made valid again; otherwise the case with an
        // empty first date would be the empty period once more.
        previsao->edtData2->setText(QStringLiteral("31/03/2026"));
        previsao->edtData1->setText(QLatin1String(ruim));
        dialogs.expect(QStringLiteral("Informe")).click(QStringLiteral("Fechar"));
        previsao->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0) << ruim;
        EXPECT_FALSE(rdp.aberto()) << ruim;
    }
}

// The position of payables by chart of accounts: accounts by name, no tolerance, no credits,
// the unmatched parcel nowhere; the totalizer's sheet holds only the account rows.
TEST_F(PrevisaoTest, PositionByChartOfAccounts)
{
    marco();
    // ACME is given a credit that must leave no trace: its account still totals 1.099,00, not
    // 1.069,00.
    credito(1, QDate(2026, 3, 10), 30.00_dec);
    abre();
    form->modeloPC->setChecked(true);
    const QString regua(160, QLatin1Char('-'));
    auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    // Expected line for a parcel in the layout by account. Whether dias is empty also decides the
    // column of the amount: 124 for an overdue parcel and 108 for one not yet due. The parcel
    // number is fixed at 1, so B1, which is parcel 2, is written out in full below.
    auto linhaPC = [](const char* nome, const char* tit, const char* emi, const char* ven, const char* dias, const char* v, const char* c,
                      const char* s, const char* bol) {
        Linha l;
        l.e(1, QLatin1String(nome)).e(40, QLatin1String(tit)).e(62, QStringLiteral("1")).e(67, QLatin1String(emi)).e(80, QLatin1String(ven));
        if (*dias)
            l.e(92, QString::fromLatin1(dias).rightJustified(6)).d(124, QString::fromUtf8(v));
        else
            l.d(108, QString::fromUtf8(v));
        return QString(l.d(140, QString::fromUtf8(c)).d(156, QString::fromUtf8(s)).e(158, QLatin1String(bol)));
    };
    // Here the balance starts again with each account: 50,00 for ALUGUEL, then 100,00 and 1.099,00
    // for FORNECEDORES. The final line adds them to 1.149,00, made of 999,00 still to fall due and
    // 150,00 overdue. The total without interest is the same because these parcels have no rate.
    QStringList esperadas{
        Linha().e(5, QStringLiteral("Conta: 8 - ALUGUEL")).e(70, QStringLiteral("1.2.0")),
        QString(Linha().e(1, QStringLiteral("LUZ E FORCA")).e(40, QStringLiteral("B1")).e(62, QStringLiteral("2")).e(67, QStringLiteral("05/02/2026"))
                    .e(80, QStringLiteral("10/03/2026")).e(92, QStringLiteral("     5")).d(124, QStringLiteral("50,00"))
                    .d(140, QStringLiteral("50,00")).d(156, QStringLiteral("50,00")).e(158, QStringLiteral("NR"))),
        QString(),
        Linha().d(72, QStringLiteral("Total: 8 - ALUGUEL")).d(124, QStringLiteral("0,00")).d(140, QStringLiteral("50,00")).d(156, QStringLiteral("50,00")),
        regua,
        Linha().e(5, QStringLiteral("Conta: 7 - FORNECEDORES")),
        linhaPC("ACME LTDA", "A1", "01/02/2026", "10/03/2026", "5", "100,00", "100,00", "100,00", "R"),
        linhaPC("ACME LTDA", "A3", "03/02/2026", "05/04/2026", "", "999,00", "999,00", "1.099,00", "NR"),
        QString(),
        Linha().d(72, QStringLiteral("Total: 7 - FORNECEDORES")).d(124, QStringLiteral("999,00")).d(140, QStringLiteral("100,00"))
            .d(156, QStringLiteral("1.099,00")),
        regua,
        QString(),
        Linha().d(72, QStringLiteral("T O T A L    F I N A L: ")).d(124, QStringLiteral("999,00")).d(140, QStringLiteral("150,00"))
            .d(156, QStringLiteral("1.149,00")),
        Linha().d(85, QStringLiteral("TOTAL SEM JUROS: ")).d(156, QStringLiteral("1.149,00"))};
    EXPECT_EQ(p[0][7], regua);
    EXPECT_EQ(p[0].mid(8, esperadas.size()), esperadas);

    form->TotalPC->setChecked(true);
    const QString arquivo = folder() + QStringLiteral("/plano.xlsx");
    // As in the totalizer by payee, the save dialog and the closing message are queued before the
    // click that opens them.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    form->btnExcelClick();
    EXPECT_TRUE(rdp.documento().pages.empty());
    const auto c = sheetCells(arquivo);
    const auto linha = [&](int n) {
        QStringList r;
        for (int i = 0; i < 4; ++i)
            r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
        return r;
    };
    // Every account takes two rows in the sheet, one with its heading and plan code and one with
    // its figures, so the second account starts at row 3.
    EXPECT_EQ(linha(1), (QStringList{QStringLiteral("Conta: 8 - ALUGUEL"), QStringLiteral("1.2.0"), QString(), QString()}));
    EXPECT_EQ(linha(2), (QStringList{QStringLiteral("8 - ALUGUEL"), QStringLiteral("#0"), QStringLiteral("#50"), QStringLiteral("#50")}));
    EXPECT_EQ(linha(3).first(), QStringLiteral("Conta: 7 - FORNECEDORES"));
    EXPECT_EQ(linha(4), (QStringList{QStringLiteral("7 - FORNECEDORES"), QStringLiteral("#999"), QStringLiteral("#100"), QStringLiteral("#1099")}));
    // The sheet stops after the last account; the 1.149,00 of the paper report has no row.
    EXPECT_TRUE(linha(5).join(QString()).isEmpty());

    // On paper the same totals on one line per account.
    p = imprime();
    EXPECT_EQ(p[0][8], QString(Linha().e(5, QStringLiteral("Conta: 8 - ALUGUEL")).e(70, QStringLiteral("1.2.0")).d(124, QStringLiteral("0,00"))
                                   .d(140, QStringLiteral("50,00")).d(156, QStringLiteral("50,00"))));
    EXPECT_EQ(p[0][9], QString(Linha().e(5, QStringLiteral("Conta: 7 - FORNECEDORES")).d(124, QStringLiteral("999,00"))
                                   .d(140, QStringLiteral("100,00")).d(156, QStringLiteral("1.099,00"))));
    EXPECT_TRUE(p[0][10].isEmpty());

    // A PLANO_CONTA that is not made of numbers stops the run before the report opens.
    parcelaPlano(2, "LUZ E FORCA", "X", 1, QDate(2026, 2, 5), QDate(2026, 3, 10), "5.00", "1.X");
    // The paper totalizer just printed left its pages in rdp. Opening a document and aborting it
    // discards them, so the empty page list checked at the end speaks for the refused run alone.
    rdp.RDPAbrir(true, 6, 80, 1, 66, QString());
    rdp.RDPAborta();
    dialogs.expect(QStringLiteral("plano de contas")).click(QStringLiteral("Fechar"));
    form->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(rdp.aberto());
    EXPECT_TRUE(rdp.documento().pages.empty());
}

// ---- the supplier-credit statement ----

// 200.00 before the period and 50.00 used in it; a payee in debt; a payee without movements in
// the period left out.
TEST_F(RelatoriosPagarTest, CreditStatement)
{
    // This payee's one movement is a credit from January. It has a balance of 40,00 but nothing in
    // March, so the statement must skip it.
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, ATIVO) VALUES (3, 'SEM MOVIMENTO', 'DIVERSAS', 'T')"));
    credito(1, QDate(2026, 2, 10), 200.00_dec);
    // Inserts a paid parcel settled entirely with credit: the same amount goes into VLR_PAG and
    // VLR_CRE_UTIL. The statement counts the credit used as a withdrawal from the payee's balance.
    const auto pago = [&](int codFor, const char* tit, const QDate& d, const char* usado, const char* obs) {
        sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, DATA_PAG, VLR_PAG, VLR_CRE_UTIL, OBS_PAG) "
                           "VALUES (:f, :t, 1, :d, :u, :u, :o)"),
            {{QStringLiteral("f"), codFor}, {QStringLiteral("t"), QLatin1String(tit)}, {QStringLiteral("d"), d},
             {QStringLiteral("u"), QLatin1String(usado)}, {QStringLiteral("o"), QLatin1String(obs)}});
    };
    pago(1, "T5", QDate(2026, 3, 15), "50.00", "PAGO COM CREDITO");
    // LUZ E FORCA uses 80.00 before having any credit, so it enters the period in debt; this
    // covers the "Dev." side of the balance.
    pago(2, "L1", QDate(2026, 2, 20), "80.00", "ANTES");
    sql(QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL, OBS_CRE) VALUES "
                       "(2, 2, '2026-03-20', 30, 30, 'DEVOLUCAO')"));
    sql(QStringLiteral("INSERT INTO CREDITO_FORNECEDOR (COD_CRE, COD_FOR, DATA_EMI, VLR_CRE, VLR_ORIGINAL, OBS_CRE) VALUES "
                       "(3, 3, '2026-01-20', 40, 40, 'SO ANTES')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // A local object, so the form is gone before TearDown() releases what it was built from.
    TmrgExtratocreditos f(contexto(), rdp, *aplicativo);
    f.show();
    f.EdtDataIn->setText(QStringLiteral("01/03/2026"));
    f.EdtDataFim->setText(QStringLiteral("31/03/2026"));
    const auto p = imprime([&] { f.btnImprimirClick(); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("Extrato de creditos de fornecedores")));
    const QString regua(135, QLatin1Char('-'));
    // The opening balance sums everything before the first date, and the movements of the period
    // are applied to it. ACME: 200,00 - 50,00 = 150,00 in credit. LUZ E FORCA: -80,00 + 30,00 =
    // -50,00, printed as 50,00 with "Dev." instead of a minus sign. Payments show "-" and credits
    // "+".
    const QStringList esperadas{
        QStringLiteral("Periodo: 01/03/2026 a 31/03/2026"),
        Linha().e(1, QStringLiteral("Data")).e(30, QStringLiteral("Titulo")).e(45, QStringLiteral("Historico")).e(95, QStringLiteral("Status"))
            .d(125, QStringLiteral("Valor")).e(128, QStringLiteral("Operacao")).e(133, QStringLiteral("Bol")),
        regua,
        Linha().e(1, QStringLiteral("1")).e(7, QStringLiteral("ACME LTDA")).e(48, QStringLiteral("Telefone:  / ")).e(90, QStringLiteral("FORNECEDOR")),
        Linha().e(75, QStringLiteral("Saldo anterior:")).d(134, QStringLiteral("R$ 200,00 Cre.")),
        Linha().e(1, QStringLiteral("15/03/2026")).e(30, QStringLiteral("T5")).e(45, QStringLiteral("PAGO COM CREDITO"))
            .e(95, QStringLiteral("Pagamento")).d(125, QStringLiteral("R$ 50,00")).e(128, QStringLiteral("-")),
        Linha().e(75, QStringLiteral("Saldo ate a data: 31/03/2026")).d(134, QStringLiteral("150,00 Cre.")),
        regua,
        Linha().e(1, QStringLiteral("2")).e(7, QStringLiteral("LUZ E FORCA")).e(48, QStringLiteral("Telefone:  / ")).e(90, QStringLiteral("DIVERSAS")),
        Linha().e(75, QStringLiteral("Saldo anterior:")).d(134, QStringLiteral("R$ 80,00 Dev.")),
        Linha().e(1, QStringLiteral("20/03/2026")).e(45, QStringLiteral("DEVOLUCAO")).e(95, QStringLiteral("Lancamento"))
            .d(125, QStringLiteral("R$ 30,00")).e(128, QStringLiteral("+")),
        Linha().e(75, QStringLiteral("Saldo ate a data: 31/03/2026")).d(134, QStringLiteral("50,00 Dev.")),
        regua,
        QString()};
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);

    // Month 13 in the final date is enough to refuse the run, even with a valid first date.
    f.EdtDataFim->setText(QStringLiteral("31/13/2026"));
    dialogs.expect(QStringLiteral("Informe")).click(QStringLiteral("Fechar"));
    f.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_FALSE(rdp.aberto());
}

// ---- the payee statement ----

namespace {

// Expected line for one title of the payee statement. An empty pag or obs leaves its column blank,
// as for an active title, which has no payment date. The mark at the end is fixed at NR because
// the rows of this test all store "F".
QString linhaTitulo(const char* tit, const char* emi, const char* par, const char* ven, const char* pag, const char* v, const char* s,
                    const char* situacao, const char* obs)
{
    Linha l;
    l.e(1, QLatin1String(tit)).e(15, QLatin1String(emi)).e(27, QLatin1String(par)).e(30, QLatin1String(ven));
    if (*pag)
        l.e(41, QLatin1String(pag));
    l.d(63, QString::fromUtf8(v)).d(75, QString::fromUtf8(s)).e(80, QLatin1String(situacao));
    if (*obs)
        l.e(92, QLatin1String(obs));
    return l.e(128, QStringLiteral("NR"));
}

} // namespace

// 100.00 + 50.00 active and 80.00 paid; "Situação" "Ativo" leaves out a payee with only paid
// parcels; only paid parcels print no final sum; the title number is a prefix.
TEST_F(RelatoriosPagarTest, PayeeStatement)
{
    parcela(1, "T1", 1, QDate(2026, 2, 1), QDate(2026, 3, 1), "100.00");
    parcela(1, "T2", 1, QDate(2026, 2, 5), QDate(2026, 3, 5), "50.00");
    // Inserts a fully paid parcel, with the same amount as VLR_PAR and VLR_PAG. It goes into
    // CONTASPAGAS, while the active ones are in CONTASAPAGAR, so the statement has to bring both
    // tables together.
    const auto pago = [&](int codFor, const char* tit, const char* valor) {
        sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAR, VLR_PAG, OBS_PAG, "
                           "BOL_REC) VALUES (:f, :t, 1, '2026-01-10', '2026-02-10', '2026-02-12', :v, :v, 'PAGO', 'F')"),
            {{QStringLiteral("f"), codFor}, {QStringLiteral("t"), QLatin1String(tit)}, {QStringLiteral("v"), QLatin1String(valor)}});
    };
    pago(1, "T0", "80.00");
    pago(2, "L9", "20.00");
    ASSERT_TRUE(aplicativo->dtmCommit());
    TMrgPagarTitulosdeContas f(contexto(), rdp, *aplicativo, caixaVKQ.get(), *funcoes);
    f.show();
    auto p = imprime([&] { f.btnImprimirClick(); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("Titulos de contas a pagar")));
    const QString regua(135, QLatin1Char('-'));
    // ACME's block is kept apart because the active-only check below reuses its first lines. T0 is
    // printed last although it has the earliest dates: active titles come before paid ones. The
    // two totals are separate, 100,00 + 50,00 active and 80,00 paid.
    const QStringList acme{
        QString(),
        Linha().e(1, QStringLiteral("Nome conta: 1 ACME LTDA")).e(58, QStringLiteral("Telefone:  / ")).e(100, QStringLiteral("FORNECEDOR")),
        QString(50, QLatin1Char('-')),
        linhaTitulo("T1", "01/02/2026", "1", "01/03/2026", "", "100,00", "100,00", "Ativa", ""),
        linhaTitulo("T2", "05/02/2026", "1", "05/03/2026", "", "50,00", "50,00", "Ativa", ""),
        linhaTitulo("T0", "10/01/2026", "1", "10/02/2026", "12/02/2026", "80,00", "80,00", "Baixada", "PAGO"),
        Linha().d(75, QStringLiteral("Total ativo da conta: 150,00")).d(120, QStringLiteral("Total pago na conta: 80,00")),
        regua};
    QStringList esperadas{Linha().e(1, QStringLiteral("Titulo")).e(15, QStringLiteral("Emissao")).e(27, QStringLiteral("NP"))
                              .e(30, QStringLiteral("Vencimento")).e(41, QStringLiteral("Pagamento")).d(63, QStringLiteral("Valor"))
                              .d(75, QStringLiteral("Saldo/pgto")).e(80, QStringLiteral("Situacao")).e(92, QStringLiteral("Obervacoes"))
                              .e(133, QStringLiteral("Bol")),
                          regua};
    // LUZ E FORCA has nothing active, so its total line carries the paid half alone. The final sum
    // is 150,00, ACME's active titles, with neither of the paid amounts in it.
    esperadas << acme << QString()
              << QString(Linha().e(1, QStringLiteral("Nome conta: 2 LUZ E FORCA")).e(58, QStringLiteral("Telefone:  / ")).e(100, QStringLiteral("DIVERSAS")))
              << QString(50, QLatin1Char('-'))
              << linhaTitulo("L9", "10/01/2026", "1", "10/02/2026", "12/02/2026", "20,00", "20,00", "Baixada", "PAGO")
              << QString(Linha().d(120, QStringLiteral("Total pago na conta: 20,00"))) << regua
              << QString(Linha().d(50, QStringLiteral("Soma final de titulos ativos: ")).d(75, QStringLiteral("150,00")));
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);

    // Active only: LUZ E FORCA is not there at all.
    f.ChkSituacao->setChecked(true);
    f.TituloAtivo->setChecked(true);
    p = imprime([&] { f.btnImprimirClick(); });
    EXPECT_EQ(p[0].mid(8, 5), acme.mid(1, 4) + QStringList{Linha().d(75, QStringLiteral("Total ativo da conta: 150,00"))});
    EXPECT_FALSE(p[0].join(QLatin1Char('\n')).contains(QStringLiteral("LUZ E FORCA")));

    // Paid only: no final sum.
    f.TituloBaixado->setChecked(true);
    p = imprime([&] { f.btnImprimirClick(); });
    // The final sum covers active titles, so with paid ones alone there is nothing for it to show.
    EXPECT_FALSE(p[0].join(QLatin1Char('\n')).contains(QStringLiteral("Soma final")));
    EXPECT_TRUE(p[0].join(QLatin1Char('\n')).contains(QStringLiteral("LUZ E FORCA")));

    // The title number is a prefix: 12 lists 12, 120 and 123, not 21.
    f.ChkSituacao->setChecked(false);
    // Four titles for one payee: three begin with 12, while 21 holds the same digits in another
    // order. The situation filter was switched off just before, since it would have hidden these
    // active titles.
    for (const char* t : {"12", "120", "123", "21"})
        parcela(2, t, 1, QDate(2026, 3, 1), QDate(2026, 4, 1), "10.00");
    f.ChkNumeroTit->setChecked(true);
    f.EdtNumeroTit->setText(QStringLiteral("12"));
    p = imprime([&] { f.btnImprimirClick(); });
    QStringList titulos;
    // Title lines are recognised by their situation word, which leaves out payee names, rules and
    // totals. The title number is within the first ten characters, as the next column starts at
    // 15.
    for (const QString& l : p[0].mid(7))
        if (l.contains(QStringLiteral("Ativa")) || l.contains(QStringLiteral("Baixada")))
            titulos << l.left(10).trimmed();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("12"), QStringLiteral("120"), QStringLiteral("123")}));
}
