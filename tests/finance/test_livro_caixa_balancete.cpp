// The management trial balance and the monthly one, compared with lines written by hand: the
// roll-up from each account to its ancestors, the shares, own entries of a grouping account, the
// sides of the level-1 accounts, the account and type conditions, the closing block, the months
// of a span across the year, and the sheet read back cell by cell.
#include "finance/cashbook/MrgLivroCaixa.h"

#include "tests/finance/LivroCaixaFixture.h"
#include "tests/support/ReportFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>
#include <QXmlStreamReader>

using namespace vk::test;

namespace {

// Each test posts entries first, then calls abre() and mes(), sets the conditions on the form, and
// prints or exports. The expected values are literal texts, so no total is worked out here with
// the logic being checked.
class BalanceteTest : public LivroCaixaFixture {
protected:
    // Builds and shows a new form on the fixture's context, cash book and report object. Assigning
    // to the member destroys an earlier form only after the new one is built, so a test that needs
    // the old one gone first resets it itself.
    TmrgBalanceteGerencial& abre()
    {
        form = std::make_unique<TmrgBalanceteGerencial>(contexto(), *caixaVKQ, rdp);
        // Stands in for the account search. The lambda reads the two members when it is called, so
        // a test can change the answer after abre().
        form->buscaContas = [this](bool multi) { return multi ? selecaoMulti : contaDaBusca; };
        form->excel.mostraArquivo = [](const QString&) {};
        form->show();
        return *form;
    }
    // Sets the period as typed text, so the tests can give both "3" and "03"; the report heading
    // repeats the month as it was entered.
    void mes(const char* m, const char* a)
    {
        form->edtMes->setEditText(QLatin1String(m));
        form->edtAno->setText(QLatin1String(a));
    }
    // The form was built on objects of the fixture, so it is destroyed before the base class tears
    // them down.
    void TearDown() override
    {
        form.reset();
        LivroCaixaFixture::TearDown();
    }
    std::unique_ptr<TmrgBalanceteGerencial> form;
    QString contaDaBusca = QStringLiteral("0");
    // In the multiple selection each account id stands between a comma and a semicolon, as in
    // ",2;,1;".
    QString selecaoMulti = QStringLiteral("0");
};

// The rule is 135 columns wide; the monthly table changes to 160 from ten months on.
const QString kRegua(135, QLatin1Char('-'));

// An account's total line (bold) or its own line (with the dot leader) at level L.
QString conta(int nivel, const char* rotulo, const char* valor, const char* parte, bool leader)
{
    // Each level moves the label 5 columns and both figures 4 columns to the right. Level 1 gives
    // 1, 95 and 115; level 3 gives 11, 103 and 123. The label starts at its column, while the
    // figures end at theirs.
    const int c = 1 + 5 * (nivel - 1), V = 95 + 4 * (nivel - 1), S = 115 + 4 * (nivel - 1);
    Linha l;
    // The dots must go in first: they fill from the label's column up to the one before V, and
    // label and value are then written over them. The space in front of the value keeps it apart
    // from the dots.
    if (leader)
        l.e(c, QString(V - c, QLatin1Char('.')));
    l.e(c, QLatin1String(rotulo)).d(V, QLatin1Char(' ') + QString::fromUtf8(valor));
    // An empty share leaves out the percent sign as well. The pointer is read here, so callers
    // pass "" and not null.
    if (*parte)
        l.d(S, QLatin1Char(' ') + QString::fromUtf8(parte) + QLatin1Char('%'));
    return l;
}

// The five figures are passed in ready made, but they have to agree: period = credits + debits,
// with debits negative, and final = previous + period. For example 310,50 - 1.300,00 = -989,50,
// and 330,00 - 989,50 = -659,50.
QStringList fechamento(const char* anterior, const char* creditos, const char* debitos, const char* periodo, const char* final)
{
    QStringList r;
    const std::pair<const char*, const char*> linhas[] = {{"S A L D O    A N T E R I O R", anterior},
                                                          {"C R E D I T O S", creditos},
                                                          {"D E B I T O S", debitos},
                                                          {"R E S U L T A D O   P E R I O D O", periodo},
                                                          {"R E S U L T A D O    F I N A L", final}};
    for (const auto& [rotulo, valor] : linhas)
        r << Linha().e(10, QLatin1String(rotulo)).d(100, QString::fromUtf8(valor)).texto();
    r << kRegua;
    return r;
}

} // namespace

// Prints the same month twice on one form, first plain and then with the entries under each
// account. The month box is checked before mes() overwrites its initial value.
TEST_F(BalanceteTest, EveryAccountRollsUpToItsAncestorsWithItsShareAndTheClosingBlockAddsThePreviousBalance)
{
    livroDeMarco();
    abre();
    // The form opens on the current month padded to two digits, so March would read "03".
    EXPECT_EQ(form->edtMes->currentText(), QStringLiteral("%1").arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0')));
    mes("3", "2026");
    const auto p = imprime([&] { form->btnImprimeClick(); });
    // ASSERT and not EXPECT: with no page, the p[0] below would index an empty list.
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("Balancete gerencial do plano de contas")));
    QStringList esperadas{
        Linha().e(1, QStringLiteral("Mes: 3 / Ano: 2026")).e(35, QStringLiteral("Conta")).d(100, QStringLiteral("Valor conta"))
            .d(120, QStringLiteral("Porcentagem")),
        kRegua,
        // Credit accounts first; a level-1 account shows 100 %.
        conta(1, "2.0.0 - RECEITAS", "310,50", "100,00", false),
        conta(2, "2.1.0 - VENDAS", "310,50", "100,00", false),
        // 300,50 in and 10,00 out, both on the credit side of the account.
        conta(3, "2.1.1 - VENDAS A VISTA", "310,50", "100,00", true),
        kRegua,
        // The orphan entry is in no account; the level-4 account's 50,00 counts in its ancestors.
        conta(1, "1.0.0 - DESPESAS", "1.350,00", "100,00", false),
        conta(2, "1.2.0 - OCUPACAO", "1.350,00", "100,00", false),
        // Its own entry on a second line, with its share of its own total.
        conta(2, "1.2.0 - OCUPACAO  ", "19,75", "1,46", true),
        conta(3, "1.2.3 - ALUGUEL", "1.250,00", "92,59", true),
        conta(3, "1.2.4 - ENERGIA", "80,25", "5,94", true),
        // No entries: 0,00 and no share.
        conta(3, "1.2.5 - AGUA", "0,00", "", true),
        kRegua,
    };
    // The debits here are 50,00 less than the 1.350,00 of DESPESAS. They add up the printed
    // accounts' own entries, 1.200,00 + 80,25 + 19,75, while the level-4 account's 50,00 shows
    // only in the totals of its ancestors.
    esperadas << fechamento("330,00", "310,50", "-1.300,00", "-989,50", "-659,50");
    // The comparison starts at index 5, the "Mes:" line; the column rule is at 6 and the first
    // account at 7, which is why later checks start at 7.
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);
    // value() yields an empty string past the end, so a shorter page fails the comparison instead
    // of reading out of range.
    EXPECT_EQ(p[0].value(62), kRegua);

    // "Balancete c/ movimento": each printed account's entries of the month below it.
    form->rdplano->setChecked(true);
    const auto m = imprime([&] { form->btnImprimeClick(); });
    // An entry line has the date at column 1, the history at 15 and the value ending at 85.
    const auto mov = [](const char* data, const char* historico, const char* valor) {
        return Linha().e(1, QLatin1String(data)).e(15, QLatin1String(historico)).d(85, QString::fromUtf8(valor)).texto();
    };
    // An empty line closes each account's block, also when the account has no entries of its own.
    // The two entries below 2.1.1 make up its total: 300,50 + 10,00 = 310,50.
    EXPECT_EQ(m[0].mid(7, 8), (QStringList{conta(1, "2.0.0 - RECEITAS", "310,50", "100,00", false), QString(),
                                           conta(2, "2.1.0 - VENDAS", "310,50", "100,00", false), QString(),
                                           conta(3, "2.1.1 - VENDAS A VISTA", "310,50", "100,00", true),
                                           mov("06/03/2026", "VENDA BALCAO", "300,50"), mov("12/03/2026", "ESTORNO VENDA", "10,00"),
                                           QString()}));
    // contains() compares whole lines, so date, columns and value must all match; only the
    // position on the page is left open. This is the own entry of OCUPACAO.
    EXPECT_TRUE(m[0].contains(mov("20/03/2026", "TAXA", "19,75")));
}

// One form goes through the conditions in turn, so each is switched off again before the next, or
// they would combine. The previous balance stays 330,00 throughout, while credits and debits
// follow what is printed.
TEST_F(BalanceteTest, AnAccountItsSideAndTheLevelsSettingChooseWhatPrintsAndThePreviousBalanceStaysWhole)
{
    livroDeMarco();
    abre();
    mes("03", "2026");
    // "Conta" on a level-3 account: its ancestors with their full totals, only its branch.
    form->chkconta->setChecked(true);
    // setChecked() does not emit clicked(), so the click handler is called by hand after it, with
    // the search answer already in place. Id 3 is account 1.2.3.
    contaDaBusca = QStringLiteral("03");
    form->chkcontaClick();
    auto p = imprime([&] { form->btnImprimeClick(); });
    // ENERGIA is not printed, yet it still counts in the totals and shares: ALUGUEL remains
    // 1.250,00 of 1.350,00, or 92,59 %.
    QStringList esperadas{conta(1, "1.0.0 - DESPESAS", "1.350,00", "100,00", false),
                          conta(2, "1.2.0 - OCUPACAO", "1.350,00", "100,00", false),
                          conta(2, "1.2.0 - OCUPACAO  ", "19,75", "1,46", true),
                          conta(3, "1.2.3 - ALUGUEL", "1.250,00", "92,59", true), kRegua};
    // The closing block, unlike the ancestors' totals, covers only the chosen branch: 1.200,00 +
    // 19,75 = 1.219,75, and 330,00 - 1.219,75 = -889,75.
    esperadas << fechamento("330,00", "0,00", "-1.219,75", "-1.219,75", "-889,75");
    EXPECT_EQ(p[0].mid(7, esperadas.size()), esperadas);
    form->chkconta->setChecked(false);
    form->chkcontaClick();

    // Several accounts: one left out is skipped with its subtree; a level-1 rule stands all the same.
    selecaoMulti = QStringLiteral(",2;,1;");
    form->chkMultiContas->setChecked(true);
    form->chkMultiContasClick();
    p = imprime([&] { form->btnImprimeClick(); });
    // The leading rule is all that remains of RECEITAS, which is not selected. The accounts below
    // OCUPACAO are left out too, so only its own 19,75 reaches the debits.
    esperadas = QStringList{kRegua, conta(1, "1.0.0 - DESPESAS", "1.350,00", "100,00", false),
                            conta(2, "1.2.0 - OCUPACAO", "1.350,00", "100,00", false),
                            conta(2, "1.2.0 - OCUPACAO  ", "19,75", "1,46", true), kRegua};
    esperadas << fechamento("330,00", "0,00", "-19,75", "-19,75", "310,25");
    EXPECT_EQ(p[0].mid(7, esperadas.size()), esperadas);
    form->chkMultiContas->setChecked(false);
    form->chkMultiContasClick();

    // A month without entries: every total 0,00 and no share, whatever the parent.
    mes("01", "2026");
    p = imprime([&] { form->btnImprimeClick(); });
    // The 100,00 of a level-1 account is fixed and appears even on a zero total. The lower levels
    // have a share of a zero parent to show, and it stays blank.
    EXPECT_EQ(p[0].mid(7, 3), (QStringList{conta(1, "2.0.0 - RECEITAS", "0,00", "100,00", false), conta(2, "2.1.0 - VENDAS", "0,00", "", false),
                                           conta(3, "2.1.1 - VENDAS A VISTA", "0,00", "", true)}));
    // Back to the month with entries, since the credits-only figures below are those of March.
    mes("03", "2026");

    // Credits only: the credit level-1 accounts and their subtrees.
    form->chkDC->setChecked(true);
    form->chkDCClick();
    form->ComboC->setChecked(true);
    p = imprime([&] { form->btnImprimeClick(); });
    esperadas = QStringList{conta(1, "2.0.0 - RECEITAS", "310,50", "100,00", false), conta(2, "2.1.0 - VENDAS", "310,50", "100,00", false),
                            conta(3, "2.1.1 - VENDAS A VISTA", "310,50", "100,00", true), kRegua};
    // With the debit accounts filtered out, the final balance is 330,00 + 310,50 = 640,50.
    esperadas << fechamento("330,00", "310,50", "0,00", "310,50", "640,50");
    EXPECT_EQ(p[0].mid(7, esperadas.size()), esperadas);
    // The setting is changed while no form exists, so the next one is built and run entirely under
    // the new value.
    form.reset();

    // No levels set: no level is the last, every account in the bold form with its own line.
    ajuste(QStringLiteral("edtNroNiveisCaixa"), QString());
    abre();
    mes("3", "2026");
    form->chkDC->setChecked(true);
    form->chkDCClick();
    form->ComboC->setChecked(true);
    p = imprime([&] { form->btnImprimeClick(); });
    // The same account took a single dotted line when the levels were set. Now it has a bold total
    // and, below it, its own entries under the label with two trailing spaces; both show 310,50,
    // hence 100,00.
    EXPECT_EQ(p[0].mid(9, 3), (QStringList{conta(3, "2.1.1 - VENDAS A VISTA", "310,50", "100,00", false),
                                           conta(3, "2.1.1 - VENDAS A VISTA  ", "310,50", "100,00", true), kRegua}));
}

// Exports the March book and reads the file back. The sheet has one row per account and none for
// rules or for a grouping account's own entries, so the accounts fill rows 2 to 9.
TEST_F(BalanceteTest, TheSheetHoldsTheSameFiguresAndTheTextReportIsDropped)
{
    livroDeMarco();
    abre();
    mes("3", "2026");
    const QString arquivo = folder() + QStringLiteral("/balancete.xlsx");
    // Both dialogs get their answers before btnExcelClick(), which would otherwise wait on them.
    // The cast is to a reference, so a dialog of another class throws instead of being ignored.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    form->btnExcelClick(); // no preview
    EXPECT_FALSE(rdp.aberto());
    EXPECT_TRUE(rdp.documento().pages.empty());
    // The cells are keyed by reference, such as "A1". A leading "#" in the expected texts marks a
    // numeric cell; text cells come back bare.
    const auto c = sheetCells(arquivo);
    const QStringList cabecalho{QStringLiteral("Mes: 3 / Ano: 2026"), QStringLiteral("Conta"), QStringLiteral("Tipo"),
                                QStringLiteral("Valor N1"), QStringLiteral("Valor N2"), QStringLiteral("Valor N3"), QStringLiteral("Valor N4"),
                                QStringLiteral("Valor N5"), QStringLiteral("Valor N6"), QStringLiteral("Porcentagem")};
    // Builds the references from a single column letter, enough for the 12 columns used here (A to
    // L). A missing cell reads as an empty string.
    const auto linha = [&](int n, int colunas) {
        QStringList r;
        for (int i = 0; i < colunas; ++i)
            r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
        return r;
    };
    EXPECT_EQ(linha(1, 10), cabecalho);
    // The total stands in the column of the account's level and the other level columns hold 0:
    // RECEITAS uses "Valor N1", OCUPACAO "Valor N2" and ALUGUEL "Valor N3".
    EXPECT_EQ(linha(2, 10), (QStringList{QStringLiteral("2.0.0"), QStringLiteral("RECEITAS"), QStringLiteral("C"), QStringLiteral("#310.5"),
                                         QStringLiteral("#0"), QStringLiteral("#0"), QStringLiteral("#0"), QStringLiteral("#0"),
                                         QStringLiteral("#0"), QStringLiteral("#100")}));
    EXPECT_EQ(linha(6, 10), (QStringList{QStringLiteral("1.2.0"), QStringLiteral("OCUPACAO"), QStringLiteral("D"), QStringLiteral("#0"),
                                         QStringLiteral("#1350"), QStringLiteral("#0"), QStringLiteral("#0"), QStringLiteral("#0"),
                                         QStringLiteral("#0"), QStringLiteral("#100")}));
    EXPECT_EQ(linha(7, 10).mid(0, 6), (QStringList{QStringLiteral("1.2.3"), QStringLiteral("ALUGUEL"), QStringLiteral("D"),
                                                   QStringLiteral("#0"), QStringLiteral("#0"), QStringLiteral("#1250")}));
    EXPECT_EQ(linha(9, 10).value(5), QStringLiteral("#0")); // AGUA
    // The previous balance follows the last account, in columns K and L, beyond the ten headed
    // columns. It is the last row, so A11 does not exist.
    EXPECT_EQ(linha(10, 12), (QStringList(10, QString()) << QStringLiteral("Saldo Anterior") << QStringLiteral("#330")));
    EXPECT_FALSE(c.contains(QStringLiteral("A11")));
}

// Three months from November 2025 end in January 2026, so the December and January columns lie in
// different years.
TEST_F(BalanceteTest, TheMonthlyTableRunsAcrossTheYearAndCountsEachEntryOnceOnItsAccountsSide)
{
    lanca(3, QDate(2025, 11, 10), "100.00", "D", "ALUGUEL NOV");
    lanca(3, QDate(2025, 12, 10), "110.00", "D", "ALUGUEL DEZ");
    lanca(3, QDate(2026, 1, 10), "120.00", "D", "ALUGUEL JAN");
    lanca(7, QDate(2025, 12, 15), "500.00", "C", "VENDA");
    lanca(2, QDate(2025, 12, 20), "5.00", "D", "TAXA");
    // Falls in the first month after the span; if it were counted, 999,00 would show in the totals
    // of ALUGUEL and its ancestors.
    lanca(3, QDate(2026, 2, 5), "999.00", "D", "FORA DO PERIODO");
    abre();
    form->rdBalMes->setChecked(true);
    form->chkPM->setChecked(true);
    form->chkPMClick();
    // isHidden() reports the widget's own state, whether or not its parents are visible.
    EXPECT_TRUE(form->chkData->isHidden());
    mes("11", "2025");
    form->comboPM->setEditText(QStringLiteral("03"));
    const auto p = imprime([&] { form->btnImprimeClick(); });
    ASSERT_EQ(p.size(), 1);
    // The month values end at 27, 38 and 49; a grouping line's total (" " + total) at 60, an own
    // line's total at 61.
    const auto meses = [](Linha l, const char* a, const char* b, const char* c, const char* total, bool agrupa) {
        // Month columns are 11 apart. An empty total writes nothing, so the line then ends at the
        // last month.
        l.d(27, QLatin1Char(' ') + QString::fromUtf8(a)).d(38, QLatin1Char(' ') + QString::fromUtf8(b)).d(49, QLatin1Char(' ') + QString::fromUtf8(c));
        if (*total)
            l.d(agrupa ? 60 : 61, (agrupa ? QStringLiteral(" ") : QString()) + QString::fromUtf8(total));
        return l.texto();
    };
    // A grouping account takes two lines, its code and name first and then this one with figures
    // and no label.
    const auto valores = [&](const char* a, const char* b, const char* c, const char* total, int) {
        return meses(Linha(), a, b, c, total, true);
    };
    // An account's own entries fit on one line, with the bare name at column 1 and no code.
    const auto propria = [&](const char* nome, const char* a, const char* b, const char* c, const char* total) {
        return meses(Linha().e(1, QLatin1String(nome)), a, b, c, total, false);
    };
    // December of DESPESAS is 110,00 + 5,00 = 115,00, and its total is 100,00 + 115,00 + 120,00 =
    // 335,00. The final result is 500,00 - 335,00 = 165,00.
    const QStringList esperadas{
        QStringLiteral("Mes: 11 / Ano: 2025"),
        Linha().d(27, QStringLiteral("Nov 2025")).d(38, QStringLiteral("Dez 2025")).d(49, QStringLiteral("Jan 2026")).d(61, QStringLiteral("Total")),
        kRegua,
        QStringLiteral("2.0.0 - RECEITAS"),
        // A grouping line shows every month, 0,00 too.
        valores("0,00", "500,00", "0,00", "500,00", 60),
        kRegua,
        QStringLiteral("   2.1.0 - VENDAS"),
        valores("0,00", "500,00", "0,00", "500,00", 60),
        propria("VENDAS A VISTA", "0,00", "500,00", "0,00", "500,00"),
        kRegua,
        QStringLiteral("1.0.0 - DESPESAS"),
        valores("100,00", "115,00", "120,00", "335,00", 60),
        kRegua,
        QStringLiteral("   1.2.0 - OCUPACAO"),
        valores("100,00", "115,00", "120,00", "335,00", 60),
        // The grouping account's own entry, on its own line.
        propria("OCUPACAO", "0,00", "5,00", "0,00", "5,00"),
        propria("ALUGUEL", "100,00", "110,00", "120,00", "330,00"),
        // No entries: 0,00 each month and no total.
        propria("ENERGIA", "0,00", "0,00", "0,00", ""),
        propria("AGUA", "0,00", "0,00", "0,00", ""),
        kRegua,
        QStringLiteral("R E S U L T A D O    F I N A L"),
        // 500 in, 5 and 100 + 110 + 120 out: each entry once.
        Linha().d(27, QStringLiteral("-100,00")).d(38, QStringLiteral("385,00")).d(49, QStringLiteral("-120,00")).d(61, QStringLiteral("165,00")),
        kRegua,
    };
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);

    // Ten months and more: 160 columns.
    form->comboPM->setEditText(QStringLiteral("10"));
    const auto largo = imprime([&] { form->btnImprimeClick(); });
    EXPECT_EQ(largo[0][7], QString(160, QLatin1Char('-')));
    // "Ago 2026" ends at 27 + 11 × 9 = 126, "Total" at 28 + 11 × 10 = 138.
    EXPECT_EQ(largo[0][6].size(), 138);
    // "Total" takes columns 134 to 138, which leaves seven spaces after the last month.
    EXPECT_TRUE(largo[0][6].endsWith(QStringLiteral("Ago 2026       Total"))) << largo[0][6].toStdString();

    // A number of months outside 1 to 12 is refused, nothing printed.
    for (const char* n : {"13", "0", "x", ""}) {
        // Names the rejected text when a check in the loop fails.
        SCOPED_TRACE(n);
        form->comboPM->setEditText(QLatin1String(n));
        dialogs.expect(QStringLiteral("Informe de 1 a 12 meses")).click(QStringLiteral("Fechar"));
        form->btnImprimeClick();
    }
}

// Exports two months, December 2025 and January 2026. Here a grouping account's name and figures
// share one row, so eight accounts fill rows 2 to 9 and the result is in row 10.
TEST_F(BalanceteTest, TheMonthlySheetHoldsTextCellsOfTheSameFigures)
{
    lanca(3, QDate(2025, 12, 10), "110.00", "D", "ALUGUEL DEZ");
    // Above one thousand, so the two number formats differ visibly: the account cells hold
    // "1500.00", while the monthly result reads "1.390,00".
    lanca(7, QDate(2025, 12, 15), "1500.00", "C", "VENDA");
    abre();
    // click() emits clicked(), so the connected handlers run as they do for a user; setChecked()
    // would not trigger them.
    form->rdBalMes->click();
    mes("12", "2025");
    form->comboPM->setEditText(QStringLiteral("02"));
    const QString arquivo = folder() + QStringLiteral("/meses.xlsx");
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    form->btnExcelClick();
    EXPECT_FALSE(rdp.aberto());
    const auto c = sheetCells(arquivo);
    const auto linha = [&](int n) {
        QStringList r;
        for (int i = 0; i < 4; ++i)
            r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
        return r;
    };
    EXPECT_EQ(linha(1), (QStringList{QStringLiteral("Nome da conta"), QStringLiteral("Dez 2025"), QStringLiteral("Jan 2026"), QStringLiteral("Total")}));
    // A month without entries is "0", not "0.00", and an amount has a decimal point and no
    // thousands separator.
    EXPECT_EQ(linha(2), (QStringList{QStringLiteral("2.0.0 - RECEITAS"), QStringLiteral("1500.00"), QStringLiteral("0"), QStringLiteral("1500.00")}));
    EXPECT_EQ(linha(4), (QStringList{QStringLiteral("VENDAS A VISTA"), QStringLiteral("1500.00"), QStringLiteral("0"), QStringLiteral("1500.00")}));
    // OCUPACAO has no entry of its own this time and so no second row, which puts ALUGUEL in row
    // 7. Its 110.00 against the 1500.00 gives the 1390.00 of the last row.
    EXPECT_EQ(linha(7), (QStringList{QStringLiteral("ALUGUEL"), QStringLiteral("110.00"), QStringLiteral("0"), QStringLiteral("110.00")}));
    // No entries: the total cell stays empty.
    EXPECT_EQ(linha(8), (QStringList{QStringLiteral("ENERGIA"), QStringLiteral("0"), QStringLiteral("0"), QString()}));
    // The results as the report prints them; their sum as a plain number.
    EXPECT_EQ(linha(10), (QStringList{QStringLiteral("Resultado"), QStringLiteral("1.390,00"), QStringLiteral("0,00"), QStringLiteral("1390.00")}));
}
