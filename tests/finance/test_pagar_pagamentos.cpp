// "Pagamentos efetuados" and the position form's "Relatório por produtos", compared with lines
// written by hand: the groupings by date, by payee and by chart account, interest and discount in
// the group and final lines, the payee's whole debt, the narrow sheet read back cell by cell; the
// share of a parcel for a product, the quantity once per note, the product without a quantity
// total; options refused before anything runs.
#include "finance/payables/reports/MrgPagarContasAPagar.h"
#include "finance/payables/reports/MrgPagarPagamentosEfetuados.h"

#include "tests/finance/LivroCaixaFixture.h"
#include "tests/finance/PagarFixture.h"
#include "tests/support/ReportFiles.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QXmlStreamReader>

// Seeds payables rows in a test database, drives two report forms as a user would, and compares
// the printed lines and sheet cells with text laid out by hand. A test inserts and commits its
// rows, opens a form, sets options and clicks a button. imprime() copies the pages while the
// preview dialog is open and then rejects it, whereas the sheet tests answer the save dialog with
// a file path and read the cells back. Both fixtures share one report window, so a refused option
// can also be checked by that window staying closed. The PrintTo overloads make a failed
// comparison show readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// One element per line, so that a mismatch between two report pages can be followed line by line.
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << "{\n" << l.join(QLatin1Char('\n')).toStdString() << "\n}"; }

using namespace vk::test;
using namespace vk::pagar::relatorio;
using vk::literals::operator""_dec;

namespace {

// A date written to the sheet is a date cell: its serial number.
QString serial(int a, int m, int d) { return QStringLiteral("#%1").arg(QDate(1899, 12, 30).daysTo(QDate(a, m, d))); }

// Builds an expected report line from (column, text, alignment) parts. Columns count from 1. With
// 'E' the text starts at the column, and with any other letter it ends there: "Sld pagamento" with
// 'D' at 130 leaves room for "Bol" with 'E' at 133.
QString L(std::initializer_list<std::tuple<int, const char*, char>> partes)
{
    Linha l;
    for (const auto& [c, t, a] : partes)
        a == 'E' ? l.e(c, QString::fromUtf8(t)) : l.d(c, QString::fromUtf8(t));
    return l;
}

// Fixture for the payments report. It owns the report window and the forms built on it, and its
// helpers insert paid and open titles. The derived products fixture reuses the printing helper and
// the teardown.
class PagamentosTest : public PagarFixture {
protected:
    void SetUp() override
    {
        PagarFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // next lines would go on with a fixture that is only half built.
        if (HasFatalFailure())
            return;
        // frmRdp points at a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed.
        frmRdp = &rdp;
        aplicativo->dtmConectBancoMrg(true);
    }
    void TearDown() override
    {
        // The forms were built on rdp, the application and the other fixture objects, so they are
        // destroyed before the base TearDown runs.
        form.reset();
        contas.reset();
        frmRdp = nullptr;
        PagarFixture::TearDown();
    }
    // Source of COD_BARRAS for paga() and aberta() together. It is incremented before use, so the
    // first row gets 1 and no two rows inserted by them in a test share a value.
    int m_cod = 0;
    // Inserts one settled payment. The due date and the payment date both come from pag, and
    // VLR_SALDO repeats the amount paid. Amounts are bound as text with a decimal point. The flag
    // bol is 'T' or 'F', which the report prints as R or NR.
    void paga(int codFor, const char* nome, const char* tipo, const char* tit, int par, const QDate& pag, const char* valor, const char* pago,
              const char* juros, const char* desc, const char* bol, const char* plano, int codInd = 0, const char* obsTit = "",
              const char* obsPag = "")
    {
        sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NOM_FOR, TIP_TIT, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAR, VLR_PAG, "
                           "VLR_SALDO, VLR_JUROS, VLR_DESC, BOL_REC, PLANO_CONTA, COD_IND, OBS_TIT, OBS_PAG, COD_EMP, COD_BARRAS) VALUES "
                           "(:f, :n, :tp, :t, :p, '2026-02-01', :d, :d, :v, :pg, :pg, :j, :ds, :b, :pc, :i, :ot, :op, 1, :c)"),
            {{QStringLiteral("f"), codFor}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("tp"), QLatin1String(tipo)},
             {QStringLiteral("t"), QLatin1String(tit)}, {QStringLiteral("p"), par}, {QStringLiteral("d"), pag},
             {QStringLiteral("v"), QLatin1String(valor)}, {QStringLiteral("pg"), QLatin1String(pago)}, {QStringLiteral("j"), QLatin1String(juros)},
             {QStringLiteral("ds"), QLatin1String(desc)}, {QStringLiteral("b"), QLatin1String(bol)}, {QStringLiteral("pc"), QLatin1String(plano)},
             {QStringLiteral("i"), codInd}, {QStringLiteral("ot"), QLatin1String(obsTit)}, {QStringLiteral("op"), QLatin1String(obsPag)},
             {QStringLiteral("c"), ++m_cod}});
        // ASSERT_TRUE here leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Inserts one open title of type FO whose parcel value and balance are both saldo. nota ties
    // it to a purchase note, which the products report needs; zero is used for titles without one.
    void aberta(int codFor, const char* tit, const char* saldo, int codInd = 0, int nota = 0, const QDate& ven = QDate(2026, 4, 10), int par = 1)
    {
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, COD_IND, TIP_TIT, "
                           "COD_EMP, COD_BARRAS) VALUES (:f, :t, :p, :nn, '2026-03-01', :v, :s, :s, :i, 'FO', 1, :c)"),
            {{QStringLiteral("f"), codFor}, {QStringLiteral("t"), QLatin1String(tit)}, {QStringLiteral("p"), par}, {QStringLiteral("nn"), nota},
             {QStringLiteral("v"), ven}, {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("i"), codInd}, {QStringLiteral("c"), ++m_cod}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Three payments on two dates (one with interest 5.00 and discount 2.00, one index-linked),
    // one before the period; ACME still owes 200.00 and 10.00 in an index worth 5.5.
    void marco()
    {
        // Index 4 has to exist for the two linked rows: 10.00 × 5.5 gives 55.00 both for payment
        // T2 and for open title T9. ACME's debt is therefore 200.00 + 55.00 = 255.00.
        sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (4, 'DOLAR', 5.5)"));
        // 100.00 + 5.00 of interest - 2.00 of discount = 103.00 paid. This is the only row with
        // interest or discount, so every 5,00 and 2,00 in the totals comes from it.
        paga(1, "ACME LTDA", "FO", "T1", 1, QDate(2026, 3, 10), "100.00", "103.00", "5.00", "2.00", "T", "02.001.001", 0, "OBS T1", "PAGO NO BANCO");
        // The chart account 9.9 is the unmatched one: this payment appears by date and by payee
        // but drops out of the grouping by chart account.
        paga(2, "LUZ E FORCA", "DI", "L1", 2, QDate(2026, 3, 10), "50.00", "50.00", "0", "0", "F", "9.9");
        paga(1, "ACME LTDA", "FO", "T2", 1, QDate(2026, 3, 12), "10.00", "55.00", "0", "0", "F", "02.001.001", 4);
        // Paid on 1 February, outside the March period set by abre(). Its 999.00 would upset every
        // total if the period were not applied.
        paga(1, "ACME LTDA", "FO", "T0", 1, QDate(2026, 2, 1), "999.00", "999.00", "0", "0", "F", "02.001.001");
        aberta(1, "T8", "200.00");
        aberta(1, "T9", "10.00", 4);
    }
    // Opens the payments form with March 2026 as its period. Tests call it after marco(), and the
    // form stays alive for several prints, so options set for one print still hold for the next.
    TmrgPagarPagamentosEfetuados& abre()
    {
        form = std::make_unique<TmrgPagarPagamentosEfetuados>(contexto(), rdp, *aplicativo, caixaVKQ.get(), *funcoes);
        // An empty callback, so that nothing is launched to show the generated sheet during the
        // test.
        form->excel.mostraArquivo = [](const QString&) {};
        form->show();
        form->edtDataIn->setText(QStringLiteral("01/03/2026"));
        form->edtDataFim->setText(QStringLiteral("31/03/2026"));
        return *form;
    }
    // Runs f, which must open the preview, and returns the printed pages as lists of lines. If the
    // preview does not open, the result is an empty list, which is why several callers read it
    // with value(0).
    template <class F>
    QList<QStringList> imprime(F&& f)
    {
        QList<QStringList> r;
        // Registered before f() because the dialog opens while f runs. The pages are copied while
        // the preview is still open, and rejecting it then closes the preview.
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        f();
        return r;
    }
    // Prints the payments form, so abre() must have been called first.
    QList<QStringList> imprime() { return imprime([&] { form->btnImprimirClick(); }); }

    // Declared before the forms that are built on it, so it would outlive them even without the
    // explicit resets in TearDown.
    TfrmRdp rdp;
    std::unique_ptr<TmrgPagarPagamentosEfetuados> form;
    // Stays null in the payments tests; abreContas() fills it in the products tests.
    std::unique_ptr<TmrgPagarContasAPagar> contas;
};

} // namespace

TEST_F(PagamentosTest, ByDateThreePaymentsOnTwoDatesWithTheirDebtAndTotals)
{
    marco();
    abre();
    // The narrow layout is the default, although its rules are 160 characters wide when grouping
    // by date.
    EXPECT_FALSE(form->rd160->isChecked());
    const auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0];
    EXPECT_TRUE(l[0].contains(QStringLiteral("Pagamento efetuados"))) << l[0].toStdString();
    // Column 130 carries a running total across the dates: 103,00, then 153,00 with L1, then
    // 208,00 with T2. The total line of a date covers that date alone: 100.00 + 50.00 = 150,00 of
    // parcels and 103.00 + 50.00 = 153,00 paid.
    const QStringList esperadas{
        QStringLiteral("     Periodo de: 01/03/2026 a 31/03/2026"),
        L({{1, "Conta", 'E'}, {70, "Titulo", 'E'}, {91, "Parcela", 'D'}, {103, "Vlr parcela", 'D'}, {115, "Valor pago", 'D'},
           {130, "Sld pagamento", 'D'}, {133, "Bol", 'E'}}),
        QString(160, QLatin1Char('-')),
        L({{5, "Data: 10/03/2026", 'E'}}),
        // The debt: 200.00 and 10.00 × 5.5, whatever the filters.
        L({{1, "1", 'E'}, {7, "ACME LTDA / FOR: 11.222.333/0001-81", 'E'}, {70, "T1", 'E'}, {90, "01", 'D'}, {103, "100,00", 'D'},
           {115, "103,00", 'D'}, {130, "103,00", 'D'}, {133, "R", 'E'}, {160, "Sld Dev.: 255,00", 'D'}}),
        L({{1, "2", 'E'}, {7, "LUZ E FORCA / DIV: ", 'E'}, {70, "L1", 'E'}, {90, "02", 'D'}, {103, "50,00", 'D'}, {115, "50,00", 'D'},
           {130, "153,00", 'D'}, {133, "NR", 'E'}, {160, "Sld Dev.: 0,00", 'D'}}),
        L({{50, "Total na data: 10/03/2026", 'D'}, {67, " Jr. 5,00", 'D'}, {80, "Dc. 2,00", 'D'}, {95, "150,00", 'D'}, {110, "153,00", 'D'}}),
        QString(),
        QString(160, QLatin1Char('-')),
        L({{5, "Data: 12/03/2026", 'E'}}),
        // 10.00 in an index worth 5.5.
        L({{1, "1", 'E'}, {7, "ACME LTDA / FOR: 11.222.333/0001-81", 'E'}, {70, "T2", 'E'}, {90, "01", 'D'}, {103, "55,00", 'D'},
           {115, "55,00", 'D'}, {130, "208,00", 'D'}, {133, "NR", 'E'}, {160, "Sld Dev.: 255,00", 'D'}}),
        L({{50, "Total na data: 12/03/2026", 'D'}, {67, " Jr. 0,00", 'D'}, {80, "Dc. 0,00", 'D'}, {95, "55,00", 'D'}, {110, "55,00", 'D'}}),
        QString(),
        QString(160, QLatin1Char('-')),
        QString(),
        L({{50, "Total entre as datas: 01/03/2026 a 31/03/2026", 'D'}, {70, "Juros. 5,00", 'D'}, {90, "Desc. 2,00", 'D'}, {130, "208,00", 'D'}}),
    };
    // The first five lines are the page heading, so the comparison starts at the period line.
    EXPECT_EQ(l.mid(5, esperadas.size()), esperadas);
    // value() gives an empty string past the end, so this accepts either a blank line or the end
    // of the page, but no further printed text.
    EXPECT_TRUE(l.value(5 + esperadas.size()).isEmpty());

    // The totalizer: the date's line is the start of its total line, the running total beside it.
    form->ModeloTotalizador->setChecked(true);
    // The same form prints again with one option changed. Single payments disappear, while the
    // figures of each date stay the same as in the full listing.
    const auto t = imprime();
    const QStringList totais{
        L({{5, "Data: 10/03/2026", 'E'}, {50, "Total na data: 10/03/2026", 'D'}, {67, " Jr. 5,00", 'D'}, {80, "Dc. 2,00", 'D'},
           {95, "150,00", 'D'}, {110, "153,00", 'D'}, {130, "153,00", 'D'}}),
        QString(),
        L({{5, "Data: 12/03/2026", 'E'}, {50, "Total na data: 12/03/2026", 'D'}, {67, " Jr. 0,00", 'D'}, {80, "Dc. 0,00", 'D'},
           {95, "55,00", 'D'}, {110, "55,00", 'D'}, {130, "208,00", 'D'}}),
        QString(),
        QString(),
        L({{50, "Total entre as datas: 01/03/2026 a 31/03/2026", 'D'}, {70, "Juros. 5,00", 'D'}, {90, "Desc. 2,00", 'D'}, {130, "208,00", 'D'}}),
    };
    // Index 8 is five heading lines plus the period, the captions and the rule.
    EXPECT_EQ(t.value(0).mid(8, totais.size()), totais);
}

TEST_F(PagamentosTest, ByPayeeAndByChartAccountAndTheWideLayout)
{
    marco();
    abre();
    form->GrupoCliente->setChecked(true);
    auto p = imprime();
    ASSERT_EQ(p.size(), 1);
    // Grouped by payee, the running total follows the new order: T1 103,00, T2 158,00 and L1
    // 208,00. The debt moves from the payment lines to the group heading, and the rules are 135
    // characters wide instead of 160.
    QStringList esperadas{
        L({{5, "Conta: ACME LTDA / FORNECEDOR: 11.222.333/0001-81    Saldo devedor: 255,00", 'E'}}),
        L({{30, "10/03/2026", 'E'}, {50, "T1", 'E'}, {70, "01", 'E'}, {95, "100,00", 'D'}, {110, "103,00", 'D'}, {130, "103,00", 'D'}, {133, "R", 'E'}}),
        L({{30, "12/03/2026", 'E'}, {50, "T2", 'E'}, {70, "01", 'E'}, {95, "55,00", 'D'}, {110, "55,00", 'D'}, {130, "158,00", 'D'}, {133, "NR", 'E'}}),
        L({{67, " Jr. 5,00", 'D'}, {80, "Dc. 2,00", 'D'}, {95, "155,00", 'D'}, {110, "158,00", 'D'}}),
        QString(),
        QString(135, QLatin1Char('-')),
        L({{5, "Conta: LUZ E FORCA / DIVERSAS:     Saldo devedor: 0,00", 'E'}}),
        L({{30, "10/03/2026", 'E'}, {50, "L1", 'E'}, {70, "02", 'E'}, {95, "50,00", 'D'}, {110, "50,00", 'D'}, {130, "208,00", 'D'}, {133, "NR", 'E'}}),
        L({{67, " Jr. 0,00", 'D'}, {80, "Dc. 0,00", 'D'}, {95, "50,00", 'D'}, {110, "50,00", 'D'}}),
        QString(),
        QString(135, QLatin1Char('-')),
        QString(),
        L({{50, "Total das contas: ", 'D'}, {70, "Juros. 5,00", 'D'}, {90, "Desc. 2,00", 'D'}, {130, "208,00", 'D'}}),
    };
    EXPECT_EQ(p[0].value(6), QString(L({{30, "Data", 'E'}, {50, "Titulo", 'E'}, {70, "Parcela", 'E'}, {95, "Valor parcela", 'D'},
                                        {110, "Valor pago", 'D'}, {130, "Saldo pagamento", 'D'}, {133, "Bol", 'E'}})));
    // In this grouping too, the first group heading is at index 8.
    EXPECT_EQ(p[0].mid(8, esperadas.size()), esperadas);

    // By chart account: the unmatched payment is listed nowhere and adds to no total.
    form->GrupoPc->setChecked(true);
    p = imprime();
    // Both ACME payments carry 02.001.001, printed here as account 7. The final total is 103.00 +
    // 55.00 = 158,00, against 208,00 in the other groupings, because L1's 50.00 is left out.
    esperadas = QStringList{
        L({{5, "Conta: 7 - FORNECEDORES", 'E'}}),
        L({{1, "ACME LTDA / FOR", 'E'}, {50, "T1/01", 'E'}, {70, "10/03/2026", 'E'}, {95, "100,00", 'D'}, {110, "103,00", 'D'},
           {130, "103,00", 'D'}, {133, "R", 'E'}}),
        L({{1, "ACME LTDA / FOR", 'E'}, {50, "T2/01", 'E'}, {70, "12/03/2026", 'E'}, {95, "55,00", 'D'}, {110, "55,00", 'D'},
           {130, "158,00", 'D'}, {133, "NR", 'E'}}),
        L({{95, "Total Conta: 7 - FORNECEDORES", 'D'}, {115, "158,00", 'D'}}),
        QString(135, QLatin1Char('-')),
        QString(),
        L({{50, "Total das contas: ", 'D'}, {70, "Juros. 5,00", 'D'}, {90, "Desc. 2,00", 'D'}, {130, "158,00", 'D'}}),
    };
    EXPECT_EQ(p[0].mid(8, esperadas.size()), esperadas);
    // The slice above covers only part of the page; this searches all of it for the payee that was
    // left out.
    EXPECT_FALSE(p[0].join(QLatin1Char('\n')).contains(QStringLiteral("LUZ")));

    // 160 columns by date: the notes of the title and of the payment.
    form->grupoData->setChecked(true);
    form->rd160->setChecked(true);
    p = imprime();
    ASSERT_EQ(p.size(), 1);
    // In the wide layout, title and parcel share one column, which makes room for the two notes.
    EXPECT_EQ(p[0].value(6), QString(L({{1, "Conta", 'E'}, {40, "Titulo/parc", 'E'}, {65, "Valor parcela", 'D'}, {78, "Valor pago", 'D'},
                                        {95, "Saldo pagamento", 'D'}, {98, "Observacao do titulo", 'E'}, {130, "Observacao do pagamento", 'E'},
                                        {133, "Bol", 'E'}})));
    // Index 8 is the date heading, so 9 is T1, 10 is L1 and 11 is the total of the date.
    EXPECT_EQ(p[0].value(9), QString(L({{1, "ACME LTDA / FOR: 11.222.333/0001-81   ", 'E'}, {40, "T1/01", 'E'}, {65, "100,00", 'D'},
                                        {78, "103,00", 'D'}, {95, "103,00", 'D'}, {98, "OBS T1", 'E'}, {130, "PAGO NO BANCO", 'E'},
                                        {133, "R", 'E'}})));
    EXPECT_EQ(p[0].value(11), QString(L({{1, "Total na data: 10/03/2026", 'E'}, {35, " Jr. 5,00", 'D'}, {50, "Dc. 2,00", 'D'},
                                         {65, "150,00", 'D'}, {78, "153,00", 'D'}})));
}

TEST_F(PagamentosTest, TheSheetIsAlwaysNarrowAndReadsBackCellByCell)
{
    marco();
    abre();
    // Ticked on purpose: the export has to switch the form back to the narrow layout, which is
    // checked after the click.
    form->rd160->setChecked(true);
    const QString arquivo = folder() + QStringLiteral("/pagamentos.xlsx");
    // Both answers are registered before the click, in the order the dialogs appear: first the
    // save dialog, then the success message.
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        // A cast to a reference throws if another kind of dialog turns up, so the test fails
        // instead of using a null pointer.
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    form->btnExcelClick();
    EXPECT_FALSE(form->rd160->isChecked());
    // The export goes straight to the file: the preview does not open and the report document gets
    // no pages.
    EXPECT_FALSE(rdp.aberto());
    EXPECT_TRUE(rdp.documento().pages.empty());
    const auto c = sheetCells(arquivo);
    // Reads the seven cells A to G of a sheet row. A cell that was not written gives an empty
    // string.
    const auto linha = [&](int n) {
        QStringList r;
        for (int i = 0; i < 7; ++i)
            r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
        return r;
    };
    EXPECT_EQ(linha(1), (QStringList{"Data", "Conta", QString::fromUtf8("Título"), "Parcela", "Valor parcela", "Valor pago", "Saldo pagamento"}));
    // Numbers and dates read back with a leading '#', text without it: 10 March 2026 is day 46091
    // of the sheet's calendar, so the cell is "#46091". The parcel number is written as text,
    // hence a plain "1".
    EXPECT_EQ(linha(2), (QStringList{serial(2026, 3, 10), "ACME LTDA / FOR: 11.222.333/0001-81", "T1", "1", "#100", "#103", "#103"}));
    EXPECT_EQ(linha(3), (QStringList{serial(2026, 3, 10), "LUZ E FORCA / DIV: ", "L1", "2", "#50", "#50", "#153"}));
    EXPECT_EQ(linha(4), (QStringList{serial(2026, 3, 12), "ACME LTDA / FOR: 11.222.333/0001-81", "T2", "1", "#55", "#55", "#208"}));
    // The sheet has payment rows only: no group heading comes between them, and no total line
    // follows the last one.
    EXPECT_TRUE(linha(5).join(QString()).isEmpty());
}

TEST_F(PagamentosTest, FiltersAreBoundAndBadOptionsAreRefused)
{
    marco();
    abre();
    // Each case spoils a single option. A null filtro marks the period fields, which apply without
    // a check box. Among the refused texts are a day that does not exist, a date without leading
    // zeros, an empty amount, an amount with three decimals, a negative code and month 13.
    const struct {
        QCheckBox* filtro;
        QLineEdit* campo;
        const char* texto;
    } ruins[] = {
        {nullptr, form->edtDataIn, "  /  /    "},         {nullptr, form->edtDataFim, "31/02/2026"},
        {nullptr, form->edtDataIn, "1/3/2026"},           {form->chkValorIgual, form->edtValorIgual, "1'0"},
        {form->chkValorIgual, form->edtValorIgual, ""},   {form->chkValorIgual, form->edtValorIgual, "1,005"},
        {form->chkCod2, form->edtCod2, "0 OR 1=1"},       {form->chkCod2, form->edtCod2, "-1"},
        {form->ChkDataEmi, form->edtDataEIn, "32/01/2026"}, {form->chkCompentencia, form->edtComp1, "13/2024"},
    };
    for (const auto& r : ruins) {
        // The field's text and its check box are put back at the end of each round, so that a
        // refusal can come only from the case at hand.
        const QString antes = r.campo->text();
        if (r.filtro)
            r.filtro->setChecked(true);
        r.campo->setText(QLatin1String(r.texto));
        // The emission filter has two dates. The end is given a good one, so that the bad start
        // date is the only reason to refuse.
        if (r.filtro == form->ChkDataEmi)
            form->edtDataEFim->setText(QStringLiteral("31/03/2026"));
        dialogs.expect(QStringLiteral("Informe")).click(QStringLiteral("Fechar"));
        form->btnImprimirClick();
        EXPECT_FALSE(rdp.aberto()) << r.texto;
        // No expected dialog is left over, so the message really appeared; a closed preview alone
        // would not show that.
        EXPECT_EQ(dialogs.pending(), 0) << r.texto;
        if (r.filtro)
            r.filtro->setChecked(false);
        r.campo->setText(antes);
    }
    // Each filter, its payments (titles listed).
    const auto titulos = [&] {
        QStringList t;
        // The payment lines: the payee's code at 1, the title at 70.
        for (const QString& s : imprime().value(0).mid(8))
            if (s.size() > 71 && !s.startsWith(QLatin1Char(' ')) && !s.startsWith(QLatin1Char('-')))
                t << s.mid(69, 2);
        return t;
    };
    // The baseline without filters. It also shows that the refused options left nothing behind; T0
    // is missing because of its date.
    EXPECT_EQ(titulos(), (QStringList{"T1", "L1", "T2"}));
    form->ChkNome->setChecked(true);
    // Lower case on purpose: the name filter finds LUZ E FORCA whatever the case.
    form->edtNome->setText(QStringLiteral("luz"));
    EXPECT_EQ(titulos(), QStringList{"L1"});
    // The apostrophe is part of the text searched for. No payee has one in its name, so nothing
    // may be listed.
    form->edtNome->setText(QStringLiteral("A'CME"));
    EXPECT_TRUE(titulos().isEmpty());
    // Each filter is switched off before the next is tried, since filters left on would combine.
    form->ChkNome->setChecked(false);
    form->ChkNumeroTit->setChecked(true);
    form->EdtNumeroTit->setText(QStringLiteral("T2"));
    EXPECT_EQ(titulos(), QStringList{"T2"});
    form->ChkNumeroTit->setChecked(false);
    form->chkValorIgual->setChecked(true);
    // 103,00 is what was paid for T1, not its parcel value of 100,00, so the filter compares the
    // amount paid.
    form->edtValorIgual->setText(QStringLiteral("103,00"));
    EXPECT_EQ(titulos(), QStringList{"T1"});
    form->chkValorIgual->setChecked(false);
    form->chkBoleto->setChecked(true);
    EXPECT_EQ(titulos(), QStringList{"T1"});
    form->chkBoleto->setChecked(false);
    form->chkCadastro->setChecked(true);
    // L1 is the only payment of type DI; the other two are FO.
    form->rdGerais->setChecked(true);
    EXPECT_EQ(titulos(), QStringList{"L1"});
}

// ---- the position form's second tab: by products ----

namespace {

// Adds a purchase note with two products and the position form to the payments fixture, whose
// window, printing helper and teardown it reuses.
class ProdutosPagarTest : public PagamentosTest {
protected:
    // Note 900 of supplier 5 (ACME's payee is 1): products total 1,000.00; ARRUELA 750.00 (300 at
    // 2.50) and PARAFUSO 250.00 (100 at 2.50); three open parcels of 300.00 of the note.
    void nota()
    {
        // PARAFUSO is inserted first and has the lower code, yet the report lists ARRUELA first,
        // so the expected order cannot come from the code or from the order of insertion.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_VEN, VLR_VEN_2, VLR_VEN_3) VALUES (10, 'PARAFUSO', 40, 3.5, 3.4, 3.3)"));
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, VLR_VEN, VLR_VEN_2, VLR_VEN_3) VALUES (11, 'ARRUELA', 12.5, 1, 0, 0)"));
        // VLR_PRO is the divisor of every share. The 1000 equals the sum of the two items, 750 +
        // 250, so a parcel's shares add up to the whole parcel.
        sql(QStringLiteral("INSERT INTO COMPRAS (NRO_NOT, COD_FOR, SERIE, DATA_EMI, VLR_PRO) VALUES (900, 5, '1', '2026-03-01', 1000)"));
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) VALUES (900, 5, '1', 11, 300, 2.5, 750)"));
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (NRO_NOT, COD_FOR, SERIE, COD_MER, QTD_MER, VLR_UNI, SUB_TOT) VALUES (900, 5, '1', 10, 100, 2.5, 250)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Parcels 1 to 3 fall due on the 10th of April, May and June, all with note number 900,
        // which links them to the purchase.
        for (int i = 1; i <= 3; ++i)
            aberta(1, "900", "300.00", 0, 900, QDate(2026, 3 + i, 10), i);
    }
    // Opens the position form on its second tab, so that the print and sheet buttons produce the
    // products report. Call it after nota(), because the supplier box is expected to hold one
    // supplier by then.
    TmrgPagarContasAPagar& abreContas()
    {
        contas = std::make_unique<TmrgPagarContasAPagar>(contexto(), rdp, *aplicativo, *funcoes, caixaVKQ.get());
        contas->excel.mostraArquivo = [](const QString&) {};
        contas->show();
        contas->PageControl1->setCurrentIndex(1);
        return *contas;
    }
};

// The expected line of one parcel under a product. Only the due date, the share and the quantity
// vary; the other values are the same for every parcel of the note. An empty qtd leaves the
// quantity column blank.
QString linhaProduto(const char* ven, const char* rateio, const char* qtd)
{
    Linha l;
    // The name is padded to 50 characters and so covers columns 20 to 69. The parcel value that
    // ends at column 65 falls inside that padding, so it is written after the name.
    l.e(5, QStringLiteral("01/03/2026")).e(20, QStringLiteral("ACME LTDA").leftJustified(50)).d(65, QStringLiteral("300,00"))
        .d(80, QLatin1String(rateio)).d(92, QStringLiteral("2,50"));
    if (*qtd)
        l.d(108, QLatin1String(qtd));
    l.d(116, QStringLiteral("900")).e(120, QLatin1String(ven));
    return l;
}

} // namespace

TEST_F(ProdutosPagarTest, SharesOfTheParcelsQuantityOncePerNoteAndTheTotals)
{
    // Parcel × product ÷ note total: 300.00 × 250.00 / 1000.00 = 75.00.
    EXPECT_EQ(valorRateio(300.00_dec, 250.00_dec, 1000.00_dec), 75.00_dec);
    EXPECT_EQ(valorRateio(300.00_dec, 0_dec, 1000.00_dec), 0_dec);
    // A note total of zero gives a share of zero instead of a division by zero.
    EXPECT_EQ(valorRateio(300.00_dec, 250.00_dec, 0_dec), 0_dec);
    nota();
    abreContas();
    const auto p = imprime([&] { contas->btnImprimirClick(); });
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0];
    EXPECT_TRUE(l[0].contains(QStringLiteral("Relatorio por produtos"))) << l[0].toStdString();
    // There is no period line in this report: two caption lines and a rule come right after the
    // five heading lines. ARRUELA's three shares of 225,00 make the 675,00 of its total.
    const QStringList esperadas{
        L({{3, "Produto", 'E'}, {105, "Estoque atual", 'D'}, {115, "Valor 1", 'D'}, {125, "Valor 2", 'D'}, {135, "Valor 3", 'D'}}),
        L({{5, "Emissao", 'E'}, {20, "Fornecedor", 'E'}, {65, "Valor parcela", 'D'}, {80, "Valor Rateio", 'D'}, {92, "Custo", 'D'},
           {108, "Quantidade", 'D'}, {116, "Nota", 'D'}, {120, "Vencimento", 'E'}}),
        QString(135, QLatin1Char('-')),
        L({{3, "Produto: 11 - ARRUELA", 'E'}, {105, "12,5", 'D'}, {115, "1,00", 'D'}, {125, "0,00", 'D'}, {135, "0,00", 'D'}}),
        // 300.00 × 750.00 / 1,000.00; the quantity on the note's first row only.
        linhaProduto("10/04/2026", "225,00", "300"),
        linhaProduto("10/05/2026", "225,00", ""),
        linhaProduto("10/06/2026", "225,00", ""),
        L({{60, "Total de rateio do produto: ", 'D'}, {80, "675,00", 'D'}, {108, "300", 'D'}}),
        QString(135, QLatin1Char('-')),
        // The same note right after: no quantity, no total, nothing in the final total.
        L({{3, "Produto: 10 - PARAFUSO", 'E'}, {105, "40", 'D'}, {115, "3,50", 'D'}, {125, "3,40", 'D'}, {135, "3,30", 'D'}}),
        linhaProduto("10/04/2026", "75,00", ""),
        linhaProduto("10/05/2026", "75,00", ""),
        linhaProduto("10/06/2026", "75,00", ""),
        QString(),
        L({{60, "Total : ", 'D'}, {80, "675,00", 'D'}}),
    };
    EXPECT_EQ(l.mid(5, esperadas.size()), esperadas);
    EXPECT_TRUE(l.value(5 + esperadas.size()).isEmpty());

    // A product's name and the supplier filter are bound values; no rows print the captions only.
    contas->chkprod->setChecked(true);
    // Part of a name is enough: PARA finds PARAFUSO.
    contas->edtProd->setText(QStringLiteral("PARA"));
    auto f = imprime([&] { contas->btnImprimirClick(); });
    // The colon keeps the caption "Produto" out of the filtered lines, and the capital P keeps out
    // "Total de rateio do produto: ".
    EXPECT_EQ(f.value(0).filter(QStringLiteral("Produto: ")), QStringList{L({{3, "Produto: 10 - PARAFUSO", 'E'}, {105, "40", 'D'},
                                                                                {115, "3,50", 'D'}, {125, "3,40", 'D'}, {135, "3,30", 'D'}})});
    contas->edtProd->setText(QStringLiteral("' OR 1=1 --"));
    f = imprime([&] { contas->btnImprimirClick(); });
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].value(7), QString(135, QLatin1Char('-')));
    EXPECT_TRUE(f[0].value(8).isEmpty());
    contas->chkprod->setChecked(false);
    contas->chkFornecedor->setChecked(true);
    // With a single entry in the box, the supplier filter can only mean ACME, and the due dates
    // below do the narrowing.
    ASSERT_EQ(contas->edtFornecedor->count(), 1);
    contas->chkDataVen->setChecked(true);
    contas->edtDatav1->setText(QStringLiteral("01/05/2026"));
    contas->edtdatav2->setText(QStringLiteral("31/05/2026"));
    f = imprime([&] { contas->btnImprimirClick(); });
    // Only the second parcel falls due in May, and it is printed once under each of the two
    // products, hence 2.
    EXPECT_EQ(f.value(0).filter(QStringLiteral("10/05/2026")).size(), 2);
    EXPECT_TRUE(f.value(0).filter(QStringLiteral("10/04/2026")).isEmpty());
}

TEST_F(ProdutosPagarTest, TheSheetAndTheRefusedOptions)
{
    nota();
    abreContas();
    // One bad value for each filter: a day that does not exist, an empty date mask and month 00.
    // The bad text stays in its field after the round; unticking the filter is enough to put it
    // out of use.
    for (const auto& [filtro, campo, texto] : {std::tuple{contas->chkDataEmi, contas->edtData1, "31/02/2026"},
                                               std::tuple{contas->chkDataVen, contas->edtdatav2, "  /  /    "},
                                               std::tuple{contas->chkCompetencia2, contas->edtComp2, "00/2024"}}) {
        filtro->setChecked(true);
        campo->setText(QLatin1String(texto));
        dialogs.expect(QStringLiteral("Informe")).click(QStringLiteral("Fechar"));
        contas->btnImprimirClick();
        EXPECT_FALSE(rdp.aberto()) << texto;
        EXPECT_EQ(dialogs.pending(), 0) << texto;
        filtro->setChecked(false);
    }
    // A supplier box without suppliers.
    contas->edtFornecedor->clear();
    contas->chkFornecedor->setChecked(true);
    dialogs.expect(QStringLiteral("Informe o fornecedor")).click(QStringLiteral("Fechar"));
    contas->btnImprimirClick();
    EXPECT_FALSE(rdp.aberto());
    // Switched off again so that the sheet below covers the whole note.
    contas->chkFornecedor->setChecked(false);

    const QString arquivo = folder() + QStringLiteral("/produtos.xlsx");
    dialogs.expect(QStringLiteral("Salvar para Microsoft Excel")).respond([arquivo](QDialog& d) {
        dynamic_cast<QFileDialog&>(d).selectFile(arquivo);
        return int(QDialog::Accepted);
    });
    dialogs.expect(QStringLiteral("Arquivo Gerado com Sucesso.")).click(QStringLiteral("Fechar"));
    contas->btnExcelClick();
    EXPECT_FALSE(rdp.aberto());
    const auto c = sheetCells(arquivo);
    // This sheet has thirteen columns, A to M: five for the product and eight for the parcel.
    const auto linha = [&](int n) {
        QStringList r;
        for (int i = 0; i < 13; ++i)
            r << c.value(QString(QChar(u'A' + i)) + QString::number(n));
        return r;
    };
    EXPECT_EQ(linha(1), (QStringList{"Produto", "Estoque atual", "Valor 1", "Valor 2", "Valor 3", QString::fromUtf8("Emissão"), "Fornecedor",
                                     "Valor parcela", "Rateio", "Custo", "Quantidade", "Nota", "Vencimento"}));
    // A product row fills only A to E, and the parcel rows that follow fill only F to M.
    EXPECT_EQ(linha(2), (QStringList{"11 - ARRUELA", "#12.5", "#1", "#0", "#0", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(linha(3), (QStringList{"", "", "", "", "", serial(2026, 3, 1), "ACME LTDA", "#300", "#225", "#2.5", "#300", "#900", serial(2026, 4, 10)}));
    // Where the printed line leaves a repeated quantity blank, the sheet holds the number 0.
    EXPECT_EQ(linha(4), (QStringList{"", "", "", "", "", serial(2026, 3, 1), "ACME LTDA", "#300", "#225", "#2.5", "#0", "#900", serial(2026, 5, 10)}));
    // ARRUELA takes row 2 and its parcels rows 3 to 5, so the next product is at 6: no total row
    // comes between products.
    EXPECT_EQ(linha(6).value(0), QStringLiteral("10 - PARAFUSO"));
}
