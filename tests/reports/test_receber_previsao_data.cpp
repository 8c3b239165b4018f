// "Previsão de recebimentos": the open instalments day by due day, checked line by line with the
// range total against a sum the test writes in SQL; a day ending only once its sum is above zero,
// a day failing the state test, both value filters, the slips, the "Totalizador" lines, the
// sheet, the window's range check and bad input, and its pictures at 1366x768.
#include "tests/reports/ReceberFixture.h"
#include "tests/support/ReportFiles.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/JanelasPrevisao.h>
#include <reports/finance/PrevisaoReceber.h>

#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::receber;

namespace {

// Takes the day first and the month second. The year is 2024, a leap year, so d(29, 2) is a valid
// date and the last day before the March range.
QDate d(int dia, int mes)
{
    return QDate(2024, mes, dia);
}

// The data places one instalment on each edge of March and one just outside on each side, so a
// wrong comparison at either end of the range changes the total. The helpers below build the
// expected lines column by column.
class ReceberPrevisaoDataTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that call, so this one has to stop
        // by itself before it writes rows.
        if (HasFatalFailure())
            return;
        // The customers come before the instalments because poe() copies each name from CLIENTES.
        // ANA is in RS and O'REILLY in SP for the state filter, BETO is inactive, and the
        // apostrophe tests how a name travels into the SQL.
        cliente(1, QStringLiteral("ANA"), {{QStringLiteral("FONE1"), QStringLiteral("(51) 5555-1234")}, {QStringLiteral("UF"), QStringLiteral("RS")}});
        cliente(2, QStringLiteral("BETO"), {{QStringLiteral("ATIVO"), QStringLiteral("I")}});
        cliente(3, QStringLiteral("O'REILLY"), {{QStringLiteral("UF"), QStringLiteral("SP")}});
        grava();
        // Due 29/02, one day too early. Of the rows below, T1, T3 and T2 fall in March and give
        // 100 + 20 + 200 = 320,00. B1 is left out twice over, by its date and by its inactive
        // customer.
        poe(1, "T0", 1, d(29, 2), "10.00");
        poe(1, "T1", 2, d(1, 3), "100.00");
        poe(3, "T3", 1, d(30, 3), "20.00");
        poe(1, "T2", 1, d(31, 3), "200.00");
        poe(2, "B1", 1, d(5, 4), "70.00");
        gravaTudo();
    }
    // Adds one open instalment. The issue date defaults to 02/01/2024, the date linha() prints as
    // fixed text, so a row given another issue date can't be compared through linha().
    void poe(int cli, const char* titulo, int par, const QDate& venc, const char* saldo, const QDate& emissao = QDate(2024, 1, 2))
    {
        Parcela p;
        p.cliente = cli;
        p.titulo = QLatin1String(titulo);
        p.parcela = par;
        p.emissao = emissao;
        p.vencimento = venc;
        p.saldo = QLatin1String(saldo);
        parcela(p);
        // Runs over the whole table after each insert, which gives the new row its customer's name
        // and writes the same names again on the older rows.
        rec(QStringLiteral("UPDATE CONTASARECEBER C SET NOM_CLI = (SELECT NOME FROM CLIENTES WHERE CODIGO = C.COD_CLI)"));
    }
    // The open balance of the active customers' instalments due in the range, from the report's
    // definition.
    vk::Decimal somaSql(const QDate& de, const QDate& ate, const QString& filtro = {})
    {
        // The filter is appended as SQL text after the last condition, so it has to begin with AND
        // and use the aliases C and CL. BETWEEN includes both end dates, and COALESCE turns a
        // range without rows into 0 instead of null.
        vk::db::Query q(receber->dtbReceberMrg,
                        QStringLiteral("SELECT COALESCE(SUM(C.VLR_SALDO), 0) FROM CONTASARECEBER C, CLIENTES CL WHERE C.COD_CLI = CL.CODIGO "
                                       "AND CL.ATIVO = 'A' AND C.DATA_VEN BETWEEN :de AND :ate ") + filtro,
                        {{QStringLiteral("de"), de}, {QStringLiteral("ate"), ate}}, &receber->ibtReceberMrg);
        q.Open();
        return q.Fields(0).AsDecimal();
    }
    // The common starting point: March, active customers only. A test changes a single option on a
    // copy, so a difference in the output comes from that option.
    OpcoesPrevisaoData opcoes()
    {
        OpcoesPrevisaoData o;
        o.de = d(1, 3);
        o.ate = d(31, 3);
        o.filtro.clientes.ativo = QStringLiteral("A");
        return o;
    }
    // Returns the body of the first page only, or an empty list when no page came out. Callers
    // therefore need data that fits on one page.
    QStringList imprime(const OpcoesPrevisaoData& o)
    {
        const auto pg = paginas([&] {
            // The Molde lives inside the lambda, so it is destroyed before paginas() goes on to
            // return the pages.
            Molde m(rdp, nullptr);
            EXPECT_TRUE(imprimePrevisaoData(m, leituraReceber(), o, d(1, 3)));
        });
        return pg.isEmpty() ? QStringList{} : corpo(pg[0]);
    }
    static QString dia(const char* data) { return Linha().e(5, QStringLiteral("Data: ") + QLatin1String(data)); }
    // The balance goes to column 115 and the running total to 135, the same columns as the two
    // headings "Valor parcela" and "Saldo acumulado". The instalment number is passed as printed,
    // with two digits.
    static QString linha(int cli, const char* nome, const char* tit, const char* par, const char* venc, const char* saldo, const char* acum)
    {
        return Linha().e(1, QString::number(cli)).e(7, QLatin1String(nome)).e(50, QLatin1String(tit)).e(70, QLatin1String(par)).e(75, "02/01/2024")
            .e(90, QLatin1String(venc)).d(115, QLatin1String(saldo)).d(135, QLatin1String(acum));
    }
    static QString total(const char* data, const char* soma) { return Linha().d(95, QStringLiteral("Total na data: ") + QLatin1String(data)).d(115, QLatin1String(soma)); }
    // The dates are fixed text, so this line fits only reports run with the range of opcoes().
    static QString faixa(const QString& acum) { return Linha().d(95, "Total entre as datas: 01/03/2024 a 31/03/2024").d(135, acum); }
    static QString pasta()
    {
        const QString p = QCoreApplication::applicationDirPath() + QStringLiteral("/receber_1366x768");
        // Saving a picture doesn't create folders, so the path is made first; mkpath also succeeds
        // when the folder is already there. The folder sits beside the test program and outlives
        // the run, unlike the temporary ones used for the PDF and the sheet.
        QDir().mkpath(p);
        return p;
    }
};

} // namespace

// The plain case: three days with one instalment each. The running total carries over from day to
// day (100, 120, 320) while each "Total na data" starts again from zero (100, 20, 200).
TEST_F(ReceberPrevisaoDataTest, DayByDueDayWithTheRunningTotal)
{
    const auto pg = paginas([&] {
        Molde m(rdp, nullptr);
        EXPECT_TRUE(imprimePrevisaoData(m, leituraReceber(), opcoes(), d(1, 3)));
    });
    // Fatal on purpose, since the lines below index pg[0].
    ASSERT_EQ(pg.size(), 1);
    EXPECT_EQ(pg[0].value(0).trimmed(), s("Previsão de recebimentos"));
    EXPECT_EQ(pg[0].value(5), QString(Linha().d(135, "  Periodo de: 01/03/2024 a 31/03/2024  ")));
    EXPECT_EQ(pg[0].value(6), QString(Linha().e(1, "Cliente").e(50, s("Título")).e(65, "Parcela").e(75, s("Emissão")).e(90, "Vencimento")
                                          .d(115, "Valor parcela").d(135, "Saldo acumulado")));
    const QStringList esperado{
        dia("01/03/2024"), linha(1, "ANA", "T1", "02", "01/03/2024", "100,00", "100,00"), total("01/03/2024", "100,00"), regua(),
        dia("30/03/2024"), linha(3, "O'REILLY", "T3", "01", "30/03/2024", "20,00", "120,00"), total("30/03/2024", "20,00"), regua(),
        dia("31/03/2024"), linha(1, "ANA", "T2", "01", "31/03/2024", "200,00", "320,00"), total("31/03/2024", "200,00"), regua(),
        "", faixa(vk::relatorios::valor(somaSql(d(1, 3), d(31, 3)))),
    };
    EXPECT_EQ(txt(corpo(pg[0])), txt(esperado));
    // Ties the SQL sum to a known figure. Without it the report and the query could agree on a
    // wrong amount, for instance if the setup rows changed.
    EXPECT_EQ(esperado.last(), faixa(QStringLiteral("320,00")));
}

TEST_F(ReceberPrevisaoDataTest, ADayEndsOnlyWithASumAboveZeroAndTheFiltersStand)
{
    // A zero balance on 15/03: its day goes on until a balance above zero (30/03).
    poe(1, "Z", 1, d(15, 3), "0.00");
    // With Z stored, the group opened on 15/03 sums 0 and stays open, so T3 joins it without a
    // "Data" line of its own. The sum is then 0 + 20 = 20, and the total carries the date of the
    // row that closed it, 30/03.
    gravaTudo();
    EXPECT_EQ(txt(imprime(opcoes())), txt({
        dia("01/03/2024"), linha(1, "ANA", "T1", "02", "01/03/2024", "100,00", "100,00"), total("01/03/2024", "100,00"), regua(),
        dia("15/03/2024"), linha(1, "ANA", "Z", "01", "15/03/2024", "0,00", "100,00"),
        linha(3, "O'REILLY", "T3", "01", "30/03/2024", "20,00", "120,00"), total("30/03/2024", "20,00"), regua(),
        dia("31/03/2024"), linha(1, "ANA", "T2", "01", "31/03/2024", "200,00", "320,00"), total("31/03/2024", "200,00"), regua(),
        "", faixa(QStringLiteral("320,00"))}));

    // "Estado do cliente" RS: the day of O'REILLY (SP) prints nothing; 15/03 ends on 31/03.
    OpcoesPrevisaoData o = opcoes();
    // Without T3 the open group of 15/03 takes in T2 instead: 0 + 200 closes it on 31/03, and the
    // running total ends at 100 + 0 + 200 = 300,00.
    o.uf = QStringLiteral("RS");
    EXPECT_EQ(txt(imprime(o)), txt({
        dia("01/03/2024"), linha(1, "ANA", "T1", "02", "01/03/2024", "100,00", "100,00"), total("01/03/2024", "100,00"), regua(),
        dia("15/03/2024"), linha(1, "ANA", "Z", "01", "15/03/2024", "0,00", "100,00"),
        linha(1, "ANA", "T2", "01", "31/03/2024", "200,00", "300,00"), total("31/03/2024", "200,00"), regua(),
        "", faixa(vk::relatorios::valor(somaSql(d(1, 3), d(31, 3), QStringLiteral("AND CL.UF = 'RS'"))))}));

    // Both value filters: only the equality.
    o = opcoes();
    // The two values are picked to contradict each other. "Above 50" alone would give 100 + 200 =
    // 300, both together would give nothing, and only the equality gives the 20,00 of T3.
    o.filtro.acimaDe = vk::Decimal::parse(QStringLiteral("50"));
    o.filtro.igualA = vk::Decimal::parse(QStringLiteral("20"));
    EXPECT_EQ(imprime(o).last(), faixa(vk::relatorios::valor(somaSql(d(1, 3), d(31, 3), QStringLiteral("AND C.VLR_SALDO = 20")))));

    // No slip was issued: "Emitidos" finds nothing (the range line 0,00), "Não emitidos" all.
    o = opcoes();
    // Even with no row the range line is printed, which is also why last() can be called on the
    // other results here without meeting an empty list.
    o.filtro.titulos.boletosEmitidos = true;
    EXPECT_EQ(txt(imprime(o)), txt({"", faixa(QStringLiteral("0,00"))}));
    o.filtro.titulos.boletosEmitidos = false;
    EXPECT_EQ(imprime(o).last(), faixa(QStringLiteral("320,00")));

    // "Totalizador": each day's total begins with its "Data: " text and shows the running total.
    o = opcoes();
    // No detail lines in this mode. The group that runs from 15/03 to 30/03 shows both dates on
    // one line, the first as its "Data: " text and the second in its total.
    o.totalizador = true;
    EXPECT_EQ(txt(imprime(o)), txt({
        Linha().e(5, "Data: 01/03/2024").d(95, "Total na data: 01/03/2024").d(115, "100,00").d(135, "100,00"),
        Linha().e(5, "Data: 15/03/2024").d(95, "Total na data: 30/03/2024").d(115, "20,00").d(135, "120,00"),
        Linha().e(5, "Data: 31/03/2024").d(95, "Total na data: 31/03/2024").d(115, "200,00").d(135, "320,00"),
        "", faixa(QStringLiteral("320,00"))}));
}

// The due date stays the first sort key; the chosen order only decides between instalments due on
// the same day.
TEST_F(ReceberPrevisaoDataTest, TheOrderChoiceOrdersOnlyWithinADay)
{
    // A9 shares 01/03 with T1 but is issued a day earlier. S1 is due on 02/03 and would come
    // before T1 by issue date or by title, so it shows up an order that ignores the day.
    poe(3, "A9", 1, d(1, 3), "5.00", d(1, 1));
    poe(1, "S1", 1, d(2, 3), "1.00", d(1, 1));
    gravaTudo();
    // Gives the titles, not the names, in printed order. Detail lines are recognised by the
    // customer number in column 1, since the date and total lines start with blanks. The title
    // begins at column 50, index 49, and two characters are read, so the titles have to be two
    // characters long.
    const auto nomes = [&](OrdemDia ordem) {
        OpcoesPrevisaoData o = opcoes();
        o.ordem = ordem;
        QStringList r;
        for (const QString& l : imprime(o))
            if (!l.isEmpty() && l.front().isDigit())
                r << l.mid(49, 2);
        return r.join(QLatin1Char(','));
    };
    EXPECT_EQ(nomes(OrdemDia::Emissao), QStringLiteral("A9,T1,S1,T3,T2"));
    EXPECT_EQ(nomes(OrdemDia::Titulo), QStringLiteral("A9,T1,S1,T3,T2"));
    // By name ANA (T1) comes before O'REILLY (A9), the reverse of the two orders above. The later
    // days don't move.
    EXPECT_EQ(nomes(OrdemDia::Nome), QStringLiteral("T1,A9,S1,T3,T2"));
}

TEST_F(ReceberPrevisaoDataTest, TheSheetOfTheReport)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("previsao.xlsx"));
    FileExcel excel;
    // Replaced by a function that does nothing with the path, so the test goes on to read the file
    // itself.
    excel.mostraArquivo = [](const QString&) {};
    // Both dialogs are queued before the report runs, because they open during the calls in the
    // block below and would have nobody to answer them. The cast throws if the dialog that appears
    // is not a file dialog.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& dlg) {
        dynamic_cast<QFileDialog&>(dlg).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    {
        Molde m(rdp, &excel);
        ASSERT_TRUE(imprimePrevisaoData(m, leituraReceber(), opcoes(), d(1, 3)));
    }
    // Zero pending means that both the save dialog and the success message really appeared.
    EXPECT_EQ(dialogs.pending(), 0);
    const auto c = sheetCells(arquivo);
    // Row 1 holds the headings, then each day takes a "Data" row and its instalment: rows 2-3, 4-5
    // and 6-7. The last running total is therefore in H7, and an empty A8 shows that no total rows
    // are written.
    EXPECT_EQ(c.value(QStringLiteral("A1")), QStringLiteral("codigo"));
    EXPECT_EQ(c.value(QStringLiteral("H1")), QStringLiteral("Valor acumulado"));
    EXPECT_EQ(c.value(QStringLiteral("A2")), QStringLiteral("Data: 01/03/2024"));
    EXPECT_EQ(c.value(QStringLiteral("B3")), QStringLiteral("ANA"));
    EXPECT_EQ(c.value(QStringLiteral("D3")), QStringLiteral("02"));
    // Amounts come back from sheetCells() with a leading # and without the printed decimals, while
    // the instalment "02" above keeps its zero as text.
    EXPECT_EQ(c.value(QStringLiteral("G3")), QStringLiteral("#100"));
    EXPECT_EQ(c.value(QStringLiteral("H7")), QStringLiteral("#320"));
    EXPECT_FALSE(c.contains(QStringLiteral("A8")));
}

TEST_F(ReceberPrevisaoDataTest, TheWindowChecksTheRangeAndRefusesBadInput)
{
    TMrgPrevisaodeRecebimento1 w(contexto(), rdp, *receber);
    // Leaves 1350x730 for the contents. The check on the three buttons further down fails if a
    // change of layout pushes one of them out of this area.
    w.resize(1366 - 16, 768 - 38);
    w.show();
    EXPECT_EQ(w.edtData1->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(w.edtData2->text(), QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/previsao_de_recebimentos.png")));
    // mapTo() translates the button's bottom right corner into window coordinates, so the check
    // also works for buttons nested in panels.
    for (QToolButton* b : {w.btnImprimir, w.btnExcel, w.btnSair})
        EXPECT_TRUE(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    // Each case spoils one thing in an otherwise valid form and names the text the message must
    // carry. "  /  /    " is what a date mask leaves when nothing is typed; 31/02 has the right
    // shape but is no date; index -1 means a ticked state filter with no state chosen.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"both empty", [&] { w.edtData1->setText(QStringLiteral("  /  /    ")); w.edtData2->setText(QString()); }, "É preciso informar o período"},
        {"one empty", [&] { w.edtData2->setText(QString()); }, "Vencimento"},
        {"due 31/02", [&] { w.edtData1->setText(QStringLiteral("31/02/2024")); }, "Vencimento"},
        {"issue half", [&] { w.ChkDataEmi->setChecked(true); w.edtDataIn->setText(QStringLiteral("01/01/2024")); }, "Data de emissão"},
        {"above abc", [&] { w.ChkValor->setChecked(true); w.edtValor->setText(QStringLiteral("abc")); }, "Parcelas acima de"},
        {"equal quote", [&] { w.chkValorIgual->setChecked(true); w.edtValorIgual->setText(QStringLiteral("1' OR '1'='1")); }, "Parcelas c/ valor = a..."},
        {"company x", [&] { w.chkCod->setChecked(true); w.edtCod->setText(QStringLiteral("x")); }, "Código da empresa"},
        {"state none", [&] { w.chkEstado->setChecked(true); w.edtEstado->setCurrentIndex(-1); }, "Estado do cliente"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Undoes the previous case. A filter left ticked would raise its own message and hide the
        // one expected now.
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            k->setChecked(false);
        w.edtData1->setText(QStringLiteral("01/03/2024"));
        w.edtData2->setText(QStringLiteral("31/03/2024"));
        // Has to come after the reset above, which would otherwise overwrite the bad value.
        c.prepara();
        QStringList sqls;
        vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        // The hook holds a reference to sqls, which ends with this pass of the loop, so it is
        // taken off first.
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        // The input must be refused before the first read, not after a query has already run with
        // it.
        EXPECT_TRUE(sqls.isEmpty()) << sqls.join(QLatin1Char('\n')).toStdString();
    }
    // Focus goes back to the first date. A window that isn't active can't report focus, so in that
    // situation the check is let through.
    EXPECT_TRUE(w.edtData1->hasFocus() || !w.isActiveWindow());

    // A typed name reaches the database bound; the page as its user sees it, and its PDF.
    for (QCheckBox* k : w.findChildren<QCheckBox*>())
        k->setChecked(false);
    w.chkAtivoInativo->setChecked(true);
    w.ChkNome->setChecked(true);
    w.EdtNome->setText(QStringLiteral("O'REILLY"));
    w.edtData1->setText(QStringLiteral("01/03/2024"));
    w.edtData2->setText(QStringLiteral("31/03/2024"));
    QStringList sqls;
    vk::db::setReadHook([&](const QString&, const QString& sql, const QVariantMap&, int) { sqls << sql; });
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("previsao.pdf"));
    // Runs while the preview is open, when the composed document can be read from rdp; reject()
    // then closes the preview.
    dialogs.inspect([&](QDialog&) {
               EXPECT_TRUE(vk::report::writePdf(rdp.documento(), pdf));
               EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QStringLiteral("/pagina_previsao_de_recebimentos.png")));
           })
        .reject();
    w.btnImprimirClick();
    vk::db::setReadHook({});
    EXPECT_EQ(dialogs.pending(), 0);
    for (const QString& s : sqls)
        EXPECT_FALSE(s.contains(QLatin1String("REILLY"))) << s.toStdString();
    // simplified() reduces each run of blanks to one, so the padded columns can be compared as
    // plain words. T3 is the only row, hence 20,00 both as balance and as running total.
    const QString texto = pdfText(pdf).simplified();
    EXPECT_TRUE(texto.contains(QStringLiteral("3 O'REILLY T3 01 02/01/2024 30/03/2024 20,00 20,00"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Total entre as datas: 01/03/2024 a 31/03/2024 20,00"))) << texto.toStdString();
}
