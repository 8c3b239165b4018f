// The cash-book forecast: the open titles due in the period on the chart's accounts by their
// chart code, in due-date order (analytic) or summed per account (synthetic), after the cash
// book's balance before the period; the lines written by hand, "Total do período:" against a sum
// of the titles written here, and pictures at 1366x768 (previsao_1366x768/*.png).
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/ReceberFixture.h"

#include <reports/finance/PrevisaoLivroCaixa.h>

#include <data/dtmCaixaVKQ.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::test;

namespace {

// Seeds three databases: the chart of accounts and cash movements, the receivables, and the
// payables. The tests drive the real window, take the printed pages while its dialog is open and
// compare the body lines with expected ones.
class PrevisaoLivroCaixaTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Opened before the first caixa() call, which runs on this connection.
        caixaVKQ->dtmConectBanco(true);
        // Revenue 12 (01.001.001) and 15 (01.001.002), expense 20 (02.001.001), an empty expense 21.
        const struct {
            // n1 to n3 form the printed account code, 1, 1, 2 becoming 01.001.002. ctb is the code
            // that a title stores in PLANO_CONTA, and so the link between titles and accounts.
            int codigo, n1, n2, n3;
            const char *nome, *tipo, *ctb;
        } plano[] = {{12, 1, 1, 1, "VENDAS A PRAZO", "C", "1.1.1"}, {15, 1, 1, 2, "SERVICOS", "C", "1.1.2"},
                     {20, 2, 1, 1, "FORNECEDORES", "D", "2.1.1"},  {21, 2, 1, 2, "ALUGUEL", "D", "2.1.2"}};
        for (const auto& c : plano)
            caixa(QStringLiteral("INSERT INTO CONTASC (COD_CON, NOM_CON, TIP_CON, COD_NIVEL, COD_N1, COD_N2, COD_N3, COD_N4, COD_N5, COD_N6, "
                                 "COD_CTB) VALUES (:c, :n, :t, 3, :n1, :n2, :n3, 0, 0, 0, :ctb)"),
                  {{QStringLiteral("c"), c.codigo}, {QStringLiteral("n"), QLatin1String(c.nome)}, {QStringLiteral("t"), QLatin1String(c.tipo)},
                   {QStringLiteral("n1"), c.n1}, {QStringLiteral("n2"), c.n2}, {QStringLiteral("n3"), c.n3},
                   {QStringLiteral("ctb"), QLatin1String(c.ctb)}});
        // The cash book before February 2024: 600,00.
        caixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, DATA, VALOR, TIPO, MES, ANO) VALUES (1, 12, '2024-01-10', 1000, 'C', 1, 2024)"));
        // Credit 1000 less debit 400 gives the 600,00 expected as the balance before February.
        caixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, DATA, VALOR, TIPO, MES, ANO) VALUES (2, 20, '2024-01-11', 400, 'D', 1, 2024)"));
        // The customers come before their titles because receberTitulo looks up the name by code,
        // and the lookup would give null for a customer not stored yet.
        cliente(1, QStringLiteral("ANA"));
        cliente(2, QStringLiteral("BRUNO"));
        grava();
        receberTitulo(1, "R1", QDate(2024, 2, 5), "100.00", "1.1.1");
        receberTitulo(2, "R2", QDate(2024, 2, 20), "250.00", "1.1.1");
        // 2024 is a leap year, so this title on the 29th tests that the month's last day is
        // included. The two after it, due on 1 March and 31 January, sit one day outside either
        // end.
        receberTitulo(1, "R3", QDate(2024, 2, 29), "30.00", "1.1.2");
        receberTitulo(1, "R4", QDate(2024, 3, 1), "999.00", "1.1.1");   // after the month
        receberTitulo(1, "R5", QDate(2024, 1, 31), "888.00", "1.1.1");  // before it
        sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD) VALUES (7, 'DISTRIBUIDORA SUL')"));
        pagarTitulo(7, "P1", QDate(2024, 2, 10), "80.00", "2.1.1");
        // Due within the month on a listed account, but code 99 has no row in CAD_CONTAS_PAGAR.
        // That makes the two reports differ by 45,00: the analytic one omits this title and the
        // synthetic one adds it.
        pagarTitulo(99, "P2", QDate(2024, 2, 12), "45.00", "2.1.1"); // payee not registered
        grava();
        gravaTudo();
    }
    // Runs one statement on the cash database and commits it at once, so each insert stands on its
    // own. The fatal assertion ends only this helper, not the SetUp that called it.
    void caixa(const QString& s, const QVariantMap& p = {})
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.setParams(p);
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Inserts one open receivable. :s fills both balance and instalment amount, and the customer's
    // name is copied into the row by the subselect on CLIENTES.
    void receberTitulo(int cliente, const char* titulo, const QDate& venc, const char* saldo, const char* plano)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, NOM_CLI, PLANO_CONTA) "
                           "VALUES (:c, :t, 1, '2024-01-02', :v, :s, :s, (select NOME from CLIENTES where CODIGO = :c), :p)"),
            {{QStringLiteral("c"), cliente}, {QStringLiteral("t"), QLatin1String(titulo)}, {QStringLiteral("v"), venc},
             {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("p"), QLatin1String(plano)}});
    }
    // The payable's row holds only the payee's code; unlike the receivable, it carries no name, so
    // a name can come only from CAD_CONTAS_PAGAR.
    void pagarTitulo(int fornecedor, const char* titulo, const QDate& venc, const char* saldo, const char* plano)
    {
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, PLANO_CONTA, TIP_TIT) "
                           "VALUES (:f, :t, 1, '2024-01-02', :v, :s, :s, :p, 'FO')"),
            {{QStringLiteral("f"), fornecedor}, {QStringLiteral("t"), QLatin1String(titulo)}, {QStringLiteral("v"), venc},
             {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("p"), QLatin1String(plano)}});
    }
    // 135 columns is the analytic page; the synthetic lines pass 80.
    static QString linha(const QList<std::tuple<int, QString, char>>& partes, int largura = 135) { return linhaColunas(partes, largura); }
    static QString pasta() { return pastaImagens(QStringLiteral("previsao_1366x768")); }
    // Returns the pages of one print. The handler must be set before the click, since it copies
    // them while the dialog is open and then rejects it. If no dialog came up the list would stay
    // empty and pending() would not return to 0.
    QList<QStringList> imprime(TmrgMovCaixaGeralPrevisao& w)
    {
        QList<QStringList> r;
        dialogs.inspect([&](QDialog&) { r = paginasDe(rdp); }).reject();
        w.btnImprimeClick();
        EXPECT_EQ(dialogs.pending(), 0);
        return r;
    }
    // The lines under the period line (line 9 on).
    static QStringList corpo(const QList<QStringList>& paginas)
    {
        QStringList r;
        // Drops the first eight lines of each page, keeps at most the next 54 and skips blank
        // ones, so the comparison depends neither on the heading nor on vertical spacing. mid()
        // shortens itself on a page with fewer lines.
        for (const QStringList& p : paginas)
            for (const QString& l : p.mid(8, 54))
                if (!l.isEmpty())
                    r << l;
        return r;
    }
};

} // namespace

// Prints the same month three ways from one window: analytic, synthetic, then synthetic cut down
// to credits of one account. The options add up, so the order of the steps matters.
TEST_F(PrevisaoLivroCaixaTest, FebruaryAnalyticInDueDateOrderAndSynthetic)
{
    TmrgMovCaixaGeralPrevisao w(contexto(), *caixaVKQ, rdp, *aplicativo, *receber);
    w.show();
    w.edtMes->setEditText(QStringLiteral("02"));
    w.edtAno->setText(QStringLiteral("2024"));
    const QList<QStringList> p = imprime(w);
    ASSERT_FALSE(p.isEmpty());
    // Index 7 is the eighth line, the last one that corpo() leaves out, and so needs its own
    // check.
    EXPECT_EQ(p[0].value(7).trimmed(), QStringLiteral("Mes: 02 / Ano: 2024"));
    // 5, 10, 20 and the 29th (the month's last day); the payable of an unregistered payee is out.
    const QStringList esperado{
        linha({{55, QStringLiteral("S A L D O    A N T E R I O R"), 'E'}, {130, QStringLiteral("600,00"), 'D'}}),
        linha({{1, QStringLiteral("05/02/2024"), 'E'}, {22, QStringLiteral("VENDAS A PRAZO"), 'E'}, {55, QStringLiteral("ANA"), 'E'}, {130, QStringLiteral("100,00"), 'D'}}),
        linha({{1, QStringLiteral("10/02/2024"), 'E'}, {22, QStringLiteral("FORNECEDORES"), 'E'}, {55, QStringLiteral("DISTRIBUIDORA SUL"), 'E'}, {110, QStringLiteral("80,00"), 'D'}}),
        linha({{1, QStringLiteral("20/02/2024"), 'E'}, {22, QStringLiteral("VENDAS A PRAZO"), 'E'}, {55, QStringLiteral("BRUNO"), 'E'}, {130, QStringLiteral("250,00"), 'D'}}),
        linha({{1, QStringLiteral("29/02/2024"), 'E'}, {22, QStringLiteral("SERVICOS"), 'E'}, {55, QStringLiteral("ANA"), 'E'}, {130, QStringLiteral("30,00"), 'D'}}),
        QString(135, QLatin1Char('-')),
        linha({{55, QStringLiteral("Subtotal"), 'E'}, {110, QStringLiteral("80,00"), 'D'}, {130, QStringLiteral("980,00"), 'D'}}),
        linha({{55, QStringLiteral("Saldo ate esta data:"), 'E'}, {130, QStringLiteral("900,00"), 'D'}}),
        linha({{55, QStringLiteral("Total do periodo:"), 'E'}, {130, QStringLiteral("300,00"), 'D'}}),
    };
    // The credit subtotal includes the earlier balance: 600 + 100 + 250 + 30 = 980. Less the 80
    // paid that is 900, while the period alone gives 380 - 80 = 300. Both sides are joined into
    // one string so that a failure shows readable lines.
    EXPECT_EQ(corpo(p).join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
    // "Total do período:" against the titles of February summed here (the payable with a
    // registered payee only).
    vk::db::Query r(receber->mainDb, &receber->mainTx);
    // BETWEEN includes both ends, so the title of the 29th counts and those of 31 January and 1
    // March do not: 100 + 250 + 30 = 380.
    r.setSql(QStringLiteral("select sum(VLR_SALDO) from CONTASARECEBER where DATA_VEN between '2024-02-01' and '2024-02-29' and PLANO_CONTA in ('1.1.1', '1.1.2')"));
    r.Open();
    const double recebe = r.value(0).toDouble();
    r.Close();
    vk::db::Query a(aplicativo->mainDb, &aplicativo->mainTx);
    // The inner join leaves out the 45,00 whose payee is not registered, as the analytic report
    // does, and so gives 80.
    a.setSql(QStringLiteral("select sum(c.VLR_SALDO) from CONTASAPAGAR c join CAD_CONTAS_PAGAR cd on cd.COD_CAD = c.COD_FOR "
                            "where c.DATA_VEN between '2024-02-01' and '2024-02-29' and c.PLANO_CONTA = '2.1.1'"));
    a.Open();
    const double paga = a.value(0).toDouble();
    a.Close();
    // Compared as text with two decimals, so the doubles need not match to the last bit.
    EXPECT_EQ(QString::number(recebe - paga, 'f', 2), QStringLiteral("300.00"));

    // Synthetic: one line per account with a sum (ALUGUEL at 0 absent); the payables summed as
    // stored, registered payee or not.
    w.chkSintetico->setChecked(true);
    // Sales sum to 100 + 250 = 350 and suppliers to 80 + 45 = 125. The credit side stays at 980,
    // the closing balance becomes 980 - 125 = 855 and the period 380 - 125 = 255, both 45 below
    // the analytic figures.
    const QStringList sint{
        linha({{25, QStringLiteral("S A L D O    A N T E R I O R"), 'E'}, {79, QStringLiteral("600,00"), 'D'}}, 80),
        linha({{2, QStringLiteral("01.001.001 - VENDAS A PRAZO"), 'E'}, {79, QStringLiteral("350,00"), 'D'}}, 80),
        linha({{2, QStringLiteral("01.001.002 - SERVICOS"), 'E'}, {79, QStringLiteral("30,00"), 'D'}}, 80),
        linha({{2, QStringLiteral("02.001.001 - FORNECEDORES"), 'E'}, {64, QStringLiteral("125,00"), 'D'}}, 80),
        QString(80, QLatin1Char('-')),
        linha({{64, QStringLiteral("125,00"), 'D'}, {79, QStringLiteral("980,00"), 'D'}}, 80),
        linha({{25, QStringLiteral("Saldo ate esta data:"), 'E'}, {79, QStringLiteral("855,00"), 'D'}}, 80),
        linha({{25, QStringLiteral("Total do periodo:"), 'E'}, {79, QStringLiteral("255,00"), 'D'}}, 80),
    };
    EXPECT_EQ(corpo(imprime(w)).join(QLatin1Char('\n')).toStdString(), sint.join(QLatin1Char('\n')).toStdString());

    // "Créditos" only, and the multi-account choice of 12 (15 not listed).
    w.chkDC->setChecked(true);
    w.ComboC->setChecked(true);
    // Stands in for the account chooser and returns account 12 in the list form the window takes.
    // It has to be assigned before the click below, which is what asks for the accounts.
    w.buscaContas = [](bool) { return QStringLiteral(",12;"); };
    w.chkMultiContas->click();
    const QStringList so12 = corpo(imprime(w));
    // Six lines remain: earlier balance, one account, rule, subtotal, closing balance and period
    // total. The two missing from the synthetic print are SERVICOS and FORNECEDORES. The check is
    // fatal because so12[1] is indexed next.
    ASSERT_EQ(so12.size(), 6) << so12.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(so12[1], linha({{2, QStringLiteral("01.001.001 - VENDAS A PRAZO"), 'E'}, {79, QStringLiteral("350,00"), 'D'}}, 80));
}

// Each bad value must bring its own message before anything is printed; afterwards a valid month
// is printed for the pictures.
TEST_F(PrevisaoLivroCaixaTest, BadInputIsRefusedAndPicturesAt1366x768)
{
    TmrgMovCaixaGeralPrevisao w(contexto(), *caixaVKQ, rdp, *aplicativo, *receber);
    w.resize(1366 - 16, 768 - 38);
    w.show();
    // prepara spoils one thing in an otherwise valid form. 30/02 does not exist even in a leap
    // year, and its end date is valid, so the message must name the start. In the last case both
    // dates are valid and only their order is wrong.
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"month 13", [&] { w.edtMes->setEditText(QStringLiteral("13")); }, "Mês inválido"},
        {"month quote", [&] { w.edtMes->setEditText(QStringLiteral("2'")); }, "Mês inválido"},
        {"year empty", [&] { w.edtAno->setText(QString()); }, "Ano inválido"},
        {"start 30/02", [&] { w.chkData->setChecked(true); w.edtData1->setText(QStringLiteral("30/02/2024")); w.edtData2->setText(QStringLiteral("29/02/2024")); },
         "Data inicial inválida"},
        {"backwards", [&] { w.chkData->setChecked(true); w.edtData1->setText(QStringLiteral("29/02/2024")); w.edtData2->setText(QStringLiteral("01/02/2024")); },
         "A data final é anterior à data inicial."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Puts back a valid month and year with the date range off, so no case inherits the
        // previous one's bad value. Old text may stay in the date fields, as they matter only with
        // the box ticked.
        w.chkData->setChecked(false);
        w.edtMes->setEditText(QStringLiteral("02"));
        w.edtAno->setText(QStringLiteral("2024"));
        c.prepara();
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnImprimeClick();
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // The last case left the range ticked with its dates reversed; unticked, the print below goes
    // by month and year again.
    w.chkData->setChecked(false);
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/previsao_livro_caixa.png")));
    w.edtMes->setEditText(QStringLiteral("02"));
    w.edtAno->setText(QStringLiteral("2024"));
    // The page is drawn inside the handler, while the dialog is still open, and the dialog is then
    // rejected. A failed save fails the test without stopping that.
    dialogs.inspect([&](QDialog&) { EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QStringLiteral("/pagina_previsao.png"))); })
        .reject();
    w.btnImprimeClick();
    EXPECT_EQ(dialogs.pending(), 0);
}
