// Commission on receivables: each title at its own rate, by payment (the amount paid) and by
// issue (the title once at its value, paid or open), the due-date range by issue over open and
// received instalments, the totals rounded at each addition so the grand total is the sum of
// the printed ones; lines written by hand from the rule; the window's defaults and refusals.
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/JanelaComissaoReceber.h>

#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

// Report lines shown as text when a comparison fails.
static void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "\n" << l.join(QLatin1Char('\n')).toStdString();
}

using namespace vk::test;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Both dates are counted back from today, as the window's default range is. The payment, 5 days
// ago, falls inside those last 30 days, and the issue, 40 days ago, falls outside them.
const QDate kEmi = QDate::currentDate().addDays(-40);
const QDate kPag = QDate::currentDate().addDays(-5);
QString dt(const QDate& d)
{
    return d.toString(u("dd/MM/yyyy"));
}

// Holds two salespeople with titles and a third, code 9, with none, who must therefore appear in
// no expected report. Expected lines are built by the static helpers, column by column, and
// compared with what corpo prints.
class ComissaoReceberTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before any row is written.
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        sql(u("DELETE FROM VENDEDORES"));
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (7, 'ANA SOUZA')"));
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (8, 'BETO LIMA')"));
        sql(u("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (9, 'CARLA DIAS')"));
        grava();
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (31, 'MERCADO CENTRAL', 'A')"));
        rec(u("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (32, 'PADARIA SOL', 'A')"));
        // Ana's title of 300,00 at 2 %: one instalment paid, one open.
        recebido(7, 31, "MERCADO CENTRAL", "T100", 1, "300", 2, "150", "2", kPag);
        // The open half of T100 lives in the other table, CONTASARECEBER, and repeats the title's
        // value of 300. It falls due 30 days after kPag, so a due range can pick it without the
        // paid half, which is due on kPag itself.
        rec(u("INSERT INTO CONTASARECEBER (COD_VEN, COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, VLR_TIT, TOT_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, "
              "COMISSAO, COD_EMP) VALUES (7, 31, 'MERCADO CENTRAL', 'T100', 2, 300, 2, :e, :v, 150, 150, 2, 0)"),
            {{"e", kEmi}, {"v", kPag.addDays(30)}});
        // Beto: 0,49995 and 1,00005 rounded one by one; a rate of 0.
        recebido(8, 32, "PADARIA SOL", "T200", 1, "33.33", 1, "33.33", "1.5", kPag.addDays(-10));
        // A rate of 0 still gives a printed line, with 0,00 as its commission.
        recebido(8, 32, "PADARIA SOL", "T201", 1, "10.10", 1, "10.10", "0", kPag.addDays(-10));
        // 66,67 x 1,5 / 100 = 1,00005, printed as 1,00; with the 0,50 of T200 the salesperson's
        // total is 1,50.
        recebido(8, 32, "PADARIA SOL", "T202", 1, "66.67", 1, "66.67", "1.5", kPag.addDays(-10));
        // The report reads through a different connection and transaction, which would not see
        // these rows before the commit.
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Writes one paid instalment. Issue and payment dates are the same for every row and only the
    // due date varies. vlrTit is the value of the whole title and pago what this instalment
    // brought in, so the two bases of the commission can be told apart. Amounts travel as text,
    // which keeps them out of binary floating point.
    void recebido(int ven, int cli, const char* nome, const char* tit, int par, const char* vlrTit, int totPar, const char* pago,
                  const char* taxa, const QDate& venc)
    {
        rec(u("INSERT INTO CONTASRECEBIDAS (COD_VEN, COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, VLR_TIT, TOT_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAG, "
              "COMISSAO, COD_EMP) VALUES (:ven, :cli, :n, :t, :p, :vt, :tp, :e, :v, :pg, :vp, :c, 0)"),
            {{"ven", ven}, {"cli", cli}, {"n", u(nome)}, {"t", u(tit)}, {"p", par}, {"vt", QLatin1String(vlrTit)}, {"tp", totPar}, {"e", kEmi},
             {"v", venc}, {"pg", kPag}, {"vp", QLatin1String(pago)}, {"c", QLatin1String(taxa)}});
    }
    // Prints with the given options and returns the body lines. The receivables report connection
    // is closed and opened again on each call, so a test can print several times with changed
    // options, each time from a new connection.
    QStringList corpo(const OpcoesComissaoReceber& o)
    {
        conectaRelatorios();
        receber->dtmConectBancoMrg(false);
        receber->dtmConectBancoMrg(true);
        // The Molde exists only inside the callback, so it is already destroyed when paginas hands
        // back the pages.
        return corpoRelatorio(paginas([&] {
            Molde m(rdp, nullptr);
            imprimeComissaoReceber(m, Base{aplicativo->dtbAplicativoMrg, &aplicativo->ibtAplicativoMrg},
                                   Base{receber->dtbReceberMrg, &receber->ibtReceberMrg}, o);
        }));
    }
    static QString titulo(const char* cli, const char* tit, const char* par, const std::optional<QDate>& pag, const char* v, const char* taxa,
                          const char* c)
    {
        Linha l;
        l.e(1, u(cli)).e(50, u(tit)).e(70, u(par)).e(78, dt(kEmi));
        // By issue a title has no payment date, and column 90 then stays blank.
        if (pag)
            l.e(90, dt(*pag));
        return l.d(110, u(v)).d(120, u(taxa)).d(135, u(c)).texto();
    }
    // The rule under the heading is 50 dashes whatever the length of the name.
    static QStringList vendedor(const char* texto)
    {
        return {Linha().e(5, u(texto)).texto(), Linha().e(5, QString(50, QLatin1Char('-'))).texto()};
    }
    static QStringList total(const char* nome, const char* v)
    {
        return {Linha().d(135, QString(50, QLatin1Char('-'))).texto(), Linha().d(110, u("Total: ") + u(nome)).d(135, u(v)).texto()};
    }
};

// Ana's paid instalment earns 150 x 2 / 100 = 3,00; taking the title's 300 as the base would give
// 6,00. Her open instalment gives no line at all.
TEST_F(ComissaoReceberTest, ByPaymentEachInstalmentEarnsOnTheAmountPaid)
{
    OpcoesComissaoReceber o;
    o.porCodigo = true;
    const QStringList esperado = vendedor("Vendedor: 7 - ANA SOUZA") + QStringList{titulo("31 - MERCADO CENTRAL", "T100", "1", kPag, "150,00", "2,00", "3,00")} +
                                 total("ANA SOUZA", "3,00") + vendedor("Vendedor: 8 - BETO LIMA") +
                                 QStringList{titulo("32 - PADARIA SOL", "T200", "1", kPag, "33,33", "1,50", "0,50"),
                                             titulo("32 - PADARIA SOL", "T201", "1", kPag, "10,10", "0,00", "0,00"),
                                             titulo("32 - PADARIA SOL", "T202", "1", kPag, "66,67", "1,50", "1,00")} +
                                 total("BETO LIMA", "1,50") +
                                 QStringList{QString(135, QLatin1Char('-')), Linha().d(110, u("Totalizador final: ")).d(135, u("4,50")).texto()};
    EXPECT_EQ(corpo(o), esperado);

    // The totaliser: one line per salesperson, the grand total the sum of them.
    o.totalizador = true;
    // Same options but for the totaliser, so the figures must match the full report: 3,00 + 1,50 =
    // 4,50, now without title lines or underlined headings.
    EXPECT_EQ(corpo(o), (QStringList{Linha().e(5, u("Vendedor: 7 - ANA SOUZA")).d(135, u("3,00")).texto(),
                                     Linha().e(5, u("Vendedor: 8 - BETO LIMA")).d(135, u("1,50")).texto(), QString(135, QLatin1Char('-')),
                                     Linha().d(110, u("Totalizador final: ")).d(135, u("4,50")).texto()}));
}

// T100 has a row in each table, both carrying the value 300. Counted once it earns 300 x 2 / 100 =
// 6,00; counted per instalment it would reach 12,00. The line printed is that of the open
// instalment, number 2.
TEST_F(ComissaoReceberTest, ByIssueATitleCountsOnceAtItsValueAndTheDueRangeSeesEveryInstalment)
{
    OpcoesComissaoReceber o;
    o.porCodigo = true;
    o.filtro.porEmissao = true;
    o.filtro.vendedor = 7;
    const QStringList esperado = vendedor("Vendedor: 7 - ANA SOUZA") +
                                 QStringList{titulo("31 - MERCADO CENTRAL", "T100", "2", std::nullopt, "300,00", "2,00", "6,00")} + total("ANA SOUZA", "6,00") +
                                 QStringList{QString(135, QLatin1Char('-')), Linha().d(110, u("Totalizador final: ")).d(135, u("6,00")).texto()};
    EXPECT_EQ(corpo(o), esperado);

    // Only the open instalment falls due in this range: the title still counts once.
    o.filtro.vendedor.reset();
    // The range runs from 20 to 40 days after kPag and holds only the open instalment, due at 30.
    // Beto's titles fell due 10 days before kPag, and with the salesperson filter removed it is
    // the date alone that keeps them out.
    o.filtro.vencimento = std::pair{kPag.addDays(20), kPag.addDays(40)};
    const QStringList l = corpo(o);
    EXPECT_EQ(l.filter(u("T100")).size(), 1);
    // The text T20 is the common start of T200, T201 and T202, so one search covers the three.
    EXPECT_TRUE(l.filter(u("T20")).isEmpty());
    // A range with nothing due: no total line.
    o.filtro.vencimento = std::pair{kPag.addDays(100), kPag.addDays(110)};
    // With no title chosen even the final total is left out, so the body is empty.
    EXPECT_EQ(corpo(o), QStringList{});
}

TEST_F(ComissaoReceberTest, TheWindowDefaultsThePaymentRangeAndRefusesBadFilters)
{
    conectaRelatorios();
    auto w = std::make_unique<TmrgRecComissao_do_Receber>(contexto(), rdp, *aplicativo, *receber);
    w->show();
    EXPECT_EQ(w->windowTitle(), u("Comissao de vendedores p/ contas a receber"));
    EXPECT_EQ(w->edtDataIn->text(), dt(QDate::currentDate().addDays(-30)));
    EXPECT_EQ(w->edtDataFim->text(), dt(QDate::currentDate()));
    EXPECT_TRUE(w->rdNome->isChecked() && w->rdPagamentos->isChecked() && w->ModeloRelatorio->isChecked());
    EXPECT_TRUE(w->chkAtivoInativo->isChecked());
    // The window has to fit a 1366 x 768 screen.
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
    EXPECT_TRUE(w->grab().save(pastaImagens(u("janelas_1366x768")) + u("/mrgRecComissao_do_Receber.png")));
    // One refusal: the box that turns the filter on, the field it governs, the bad text and the
    // message expected.
    struct Ruim {
        QCheckBox* caixa;
        QLineEdit* campo;
        const char* texto;
        const char* mensagem;
    };
    for (const Ruim& r : {Ruim{w->chkDtPag, w->edtDataIn, "", "Data de pagamento"}, {w->ChkDataVenc, w->DateV1, "31/04/2026", "Data de vencimento"},
                          {w->chkDataemi, w->edtDataEmi1, "ontem", "Data de emissão"}, {w->chkCod, w->edtCod, "x", "Código da empresa"}}) {
        SCOPED_TRACE(r.mensagem);
        r.caixa->setChecked(true);
        r.campo->setText(u(r.texto));
        // The answer is queued before the click because the dialog opens while btnImprimirClick is
        // still running. No pending answer afterwards proves that the dialog did appear.
        dialogs.expect(u(r.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        EXPECT_EQ(dialogs.pending(), 0);
        // Unticked again so the next refusal comes from its own filter. The bad text may stay in
        // the field: the print at the end succeeds with 31/04/2026 still in DateV1.
        r.caixa->setChecked(false);
    }
    w->chkVend->setChecked(true);
    // Index -1 leaves the combo box with nothing selected, which a ticked salesperson filter must
    // refuse.
    w->edtVend->setCurrentIndex(-1);
    dialogs.expect(u("Vendedor")).click(QStringLiteral("Fechar"));
    w->btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
    w->chkVend->setChecked(false);
    w->chkDtPag->setChecked(true);
    // Both ends are the payment day itself, so the range has to include its limits for the total
    // to reach 4,50. This also replaces the empty text left by the first refusal.
    w->edtDataIn->setText(dt(kPag));
    w->edtDataFim->setText(dt(kPag));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    // Fatal, because the first page is rendered to an image below.
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(corpoRelatorio(p).contains(Linha().d(110, u("Totalizador final: ")).d(135, u("4,50")).texto()));
    EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.0).save(pastaImagens(u("relatorios")) + u("/comissao_receber.png")));
}

} // namespace
