// The cash flow: the daily effected and forecast reports, the tree of accounts and the grouped
// days, their lines written by hand and their totals against sums written here from the rule
// (payments and receipts of the range, titles due in it), the opening balance proposed from the
// cash book, the sheets read cell by cell, every box refused with its message before anything is
// read, and pictures at 1366x768 (fluxo_1366x768/*.png).
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/ReceberFixture.h"

#include <reports/finance/FluxoCaixa.h>

#include <data/dtmCaixaVKQ.h>
#include <platform/db/Query.h>
#include <platform/report/PageRenderer.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace vk::test;

namespace {

// Each test builds its own small ledger of payables, receivables and cash book entries, prints the
// cash flow through the real window and compares the lines with ones worked out by hand. Rows go
// in through the insert helpers first; `janela` then calls `gravaTudo` and opens the window with
// the date range typed in, so rows added later need another `gravaTudo` before printing. The same
// cash book (a balance of 600,00), customers and index stand behind all tests, and the expected
// figures depend on them. Payables are summed through `aplicativo` and receivables through
// `receber`, which gives totals independent of the report. Changing a column position or a `SetUp`
// amount therefore shifts expectations throughout the class.
class FluxoCaixaTest : public ReceberFixture {
protected:
    void SetUp() override
    {
        ReceberFixture::SetUp();
        // A fatal assertion in the base `SetUp` only returns from that function, so without this
        // check the inserts below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        caixaVKQ->dtmConectBanco(true);
        // The whole cash book: 1.000,00 in, 400,00 out, in two accounts and two years.
        livro("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, DATA, VALOR, TIPO, MES, ANO) VALUES (1, 12, 1, '2023-05-10', 700, 'C', 5, 2023)");
        livro("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, DATA, VALOR, TIPO, MES, ANO) VALUES (2, 12, 2, '2024-06-10', 300, 'C', 6, 2024)");
        // This debit brings the book to 700 + 300 - 400 = 600,00, the opening balance the tests
        // expect. No entry falls in March 2024, so a proposal limited to the usual test range
        // would give another figure.
        livro("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, DATA, VALOR, TIPO, MES, ANO) VALUES (3, 20, 1, '2024-06-11', 400, 'D', 6, 2024)");
        cliente(1, QStringLiteral("ANA"));
        cliente(2, QStringLiteral("BRUNO"));
        // The one customer set as inactive: receipts under code 3 show whether the active/inactive
        // filter works.
        cliente(3, QStringLiteral("CARLOS"), {{QStringLiteral("ATIVO"), QStringLiteral("I")}});
        cliente(0, QStringLiteral("BALCAO"));
        // Index 5 turns a payable of 100,00 into 150,00. Payables with another index code, such as
        // 9, have no row added here and count at their plain balance.
        sql(QStringLiteral("INSERT INTO INDICES (COD_IND, NOME_IND, VLR_IND) VALUES (5, 'DOLAR', 1.5)"));
    }
    // Runs one cash book statement and commits it at once. The assertion needs a void function,
    // and its failure leaves only this helper, not the calling test.
    void livro(const char* s)
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(QLatin1String(s));
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    // Shared by the four insert helpers, so each title gets its own number even when supplier or
    // customer, date and value repeat; the instalment is fixed at 1.
    int m_tit = 0;
    // The due date comes before the payment date in the arguments. The daily report goes by the
    // payment date, while the tree of accounts compares the two to tell "em Dia" from "Atrasadas".
    void recebida(int cli, const QDate& venc, const QDate& pag, const char* valor, const char* nome = nullptr)
    {
        rec(QStringLiteral("INSERT INTO CONTASRECEBIDAS (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAG, NOM_CLI) "
                           "VALUES (:c, :t, 1, '2024-01-02', :v, :p, :vl, :n)"),
            {{QStringLiteral("c"), cli}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("v"), venc},
             {QStringLiteral("p"), pag}, {QStringLiteral("vl"), QLatin1String(valor)}, {QStringLiteral("n"), nomeCli(cli, nome)}});
    }
    // One argument fills both the open balance and the instalment value, so the two never differ
    // in these tests.
    void aReceber(int cli, const QDate& venc, const char* saldo, const char* nome = nullptr)
    {
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, NOM_CLI, OBS_TIT) "
                           "VALUES (:c, :t, 1, '2024-01-02', :v, :s, :s, :n, 'OBS')"),
            {{QStringLiteral("c"), cli}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("v"), venc},
             {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("n"), nomeCli(cli, nome)}});
    }
    static QString nomeCli(int cli, const char* nome)
    {
        if (nome)
            return QLatin1String(nome);
        // The position in the list is the customer code, so it must stay in step with the
        // customers inserted in `SetUp`; a code outside 0 to 3 gives an empty name.
        return QStringList{QStringLiteral("BALCAO"), QStringLiteral("ANA"), QStringLiteral("BRUNO"), QStringLiteral("CARLOS")}.value(cli);
    }
    // Due date and payment date are the same day here, so a payment made this way is never late.
    // `tipo` decides the supplier group in the tree of accounts, and a kind such as "XX" belongs
    // to none.
    void paga(int fornecedor, const char* nome, const char* tipo, const QDate& pag, const char* valor)
    {
        sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, DATA_PAG, VLR_PAG, NOM_FOR, TIP_TIT) "
                           "VALUES (:f, :t, 1, '2024-01-02', :p, :p, :v, :n, :tp)"),
            {{QStringLiteral("f"), fornecedor}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("p"), pag},
             {QStringLiteral("v"), QLatin1String(valor)}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("tp"), QLatin1String(tipo)}});
    }
    // The default `indice` of 0 stands for a payable without conversion: the fixture adds no
    // INDICES row for it.
    void aPagar(int fornecedor, const char* nome, const char* tipo, const QDate& venc, const char* saldo, int indice = 0)
    {
        sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, DATA_EMI, DATA_VEN, VLR_SALDO, VLR_PAR, NOM_FOR, TIP_TIT, COD_IND, OBS_TIT) "
                           "VALUES (:f, :t, 1, '2024-01-02', :v, :s, :s, :n, :tp, :i, 'OBS')"),
            {{QStringLiteral("f"), fornecedor}, {QStringLiteral("t"), QString::number(++m_tit)}, {QStringLiteral("v"), venc},
             {QStringLiteral("s"), QLatin1String(saldo)}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("tp"), QLatin1String(tipo)},
             {QStringLiteral("i"), indice}});
    }
    // Returns the first column of the first row with two decimals and a point, as "150.00", unlike
    // the report's "150,00". A sum over no rows is null and comes out as "0.00".
    QString somaAplicativo(const QString& s)
    {
        vk::db::Query q(aplicativo->mainDb, &aplicativo->mainTx);
        q.setSql(s);
        q.Open();
        const QString v = QString::number(q.value(0).toDouble(), 'f', 2);
        q.Close();
        return v;
    }
    // The same reading as `somaAplicativo`, but on the connection that holds the receivables and
    // the customers.
    QString somaReceber(const QString& s)
    {
        vk::db::Query q(receber->mainDb, &receber->mainTx);
        q.setSql(s);
        q.Open();
        const QString v = QString::number(q.value(0).toDouble(), 'f', 2);
        q.Close();
        return v;
    }
    // The dates are typed as plain text, so a test can also pass one that does not exist. Rows
    // must be inserted before this call unless the test calls `gravaTudo` again.
    std::unique_ptr<TMrgCaixa_FluxodeCaixa> janela(const char* de, const char* ate)
    {
        gravaTudo();
        auto w = std::make_unique<TMrgCaixa_FluxodeCaixa>(contexto(), rdp, *aplicativo, *receber, *caixaVKQ);
        w->show();
        w->edtDataIn->setText(QLatin1String(de));
        w->edtDataFim->setText(QLatin1String(ate));
        return w;
    }
    static QString l80(const QList<std::tuple<int, QString, char>>& partes) { return linhaColunas(partes, 80); }
    // Payments, receipts, result and running balance end at columns 25, 40, 55 and 75. A negative
    // result keeps its sign.
    static QString dia(const char* d, const char* pag, const char* rec, const char* res, const char* saldo)
    {
        return l80({{1, QLatin1String(d), 'E'}, {25, QLatin1String(pag), 'D'}, {40, QLatin1String(rec), 'D'}, {55, QLatin1String(res), 'D'},
                    {75, QLatin1String(saldo), 'D'}});
    }
    static QString total(const char* pag, const char* rec, const char* saldo)
    {
        // The closing line has nothing at column 55: the printed total leaves out the result of
        // the range, and the last amount is the final balance.
        return l80({{25, QLatin1String(pag), 'D'}, {40, QLatin1String(rec), 'D'}, {75, QLatin1String(saldo), 'D'}});
    }
    // The lines under the title block, the blank ones dropped ("Saldo de Caixa: " is in the block).
    static QStringList corpoFluxo(const QList<QStringList>& paginas)
    {
        QStringList r = corpoRelatorio(paginas);
        // The opening balance line shows only when "Saldo do caixa" is ticked and comes back on
        // each page. Dropping it lets the same expected lines serve with and without it.
        r.removeIf([](const QString& l) { return l.contains(QStringLiteral("Saldo de Caixa: ")); });
        return r;
    }
    static QString pasta() { return pastaImagens(QStringLiteral("fluxo_1366x768")); }
    QTemporaryDir tmp;
};

} // namespace

TEST_F(FluxoCaixaTest, EffectedByDaysFromTheProposedOpeningBalance)
{
    // 01/03: two payments of one supplier and a receipt; 02/03: a receipt only; an inactive
    // customer's receipt and a payment outside the range.
    paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 3, 1), "100.00");
    // A payment of kind "XX" counts in the daily report, making the day 100 + 50 = 150,00; the
    // tree of accounts leaves that kind out.
    paga(7, "DISTRIBUIDORA", "XX", QDate(2024, 3, 1), "50.00");
    paga(8, "LUZ", "DI", QDate(2024, 4, 1), "999.00");
    recebida(1, QDate(2024, 3, 1), QDate(2024, 3, 1), "30.00");
    // Due in February but paid on 02/03, so it shows that the effected report picks receipts by
    // payment date.
    recebida(2, QDate(2024, 2, 1), QDate(2024, 3, 2), "200.00");
    recebida(3, QDate(2024, 3, 2), QDate(2024, 3, 2), "77.00");
    auto w = janela("01/03/2024", "31/03/2024");
    // The cash book's balance, whatever the range: 1.000,00 - 400,00.
    w->ChkValor->setChecked(true);
    // The box is filled by the tick alone; nothing has been typed into it yet.
    EXPECT_EQ(w->edtValor->text(), QStringLiteral("600,00"));
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0][5].trimmed(), QStringLiteral("Periodo de: 01/03/2024 a 31/03/2024"));
    // The title block has fixed positions: the period is on the sixth line of the page and the
    // opening balance on the ninth.
    EXPECT_EQ(p[0][8], l80({{75, QStringLiteral("Saldo de Caixa: 600,00"), 'D'}}));
    // From 600,00 the first day gives 600 + 30 - 150 = 480,00 and the second 480 + 200 = 680,00.
    // The 999,00 paid in April and the inactive customer's 77,00 are absent.
    const QStringList esperado{dia("01/03/2024", "150,00", "30,00", "-120,00", "480,00"), dia("02/03/2024", "0,00", "200,00", "200,00", "680,00"),
                               QString(80, QLatin1Char('-')), total("150,00", "230,00", "680,00")};
    EXPECT_EQ(txt(corpoFluxo(p)), txt(esperado));
    // The totals against the range's payments and the active customers' receipts summed here.
    EXPECT_EQ(somaAplicativo(QStringLiteral("select sum(VLR_PAG) from CONTASPAGAS where DATA_PAG between '2024-03-01' and '2024-03-31'")),
              QStringLiteral("150.00"));
    EXPECT_EQ(somaReceber(QStringLiteral("select sum(r.VLR_PAG) from CONTASRECEBIDAS r join CLIENTES c on c.CODIGO = r.COD_CLI "
                                         "where c.ATIVO = 'A' and r.DATA_PAG between '2024-03-01' and '2024-03-31'")),
              QStringLiteral("230.00"));

    // "Inativo": only the inactive customer's receipt; payables never filtered.
    w->rdInativo->setChecked(true);
    // The inactive customer's 77,00 takes the place of the 230,00 while the payments stay: 600 -
    // 150 = 450,00, then 450 + 77 = 527,00.
    EXPECT_EQ(txt(corpoFluxo(imprimeJanela(dialogs, rdp, *w))),
              txt({dia("01/03/2024", "150,00", "0,00", "-150,00", "450,00"), dia("02/03/2024", "0,00", "77,00", "77,00", "527,00"),
                   QString(80, QLatin1Char('-')), total("150,00", "77,00", "527,00")}));
    // No customer filter: every receipt.
    w->chkAtivoInativo->setChecked(false);
    // Receipts are now 30 + 200 + 77 = 307,00, so the range ends at 600 + 307 - 150 = 757,00.
    EXPECT_TRUE(corpoFluxo(imprimeJanela(dialogs, rdp, *w)).contains(total("150,00", "307,00", "757,00")));

    // "Saldo do caixa" unticked with a value still typed: no line, the balance from 0.
    w->edtValor->setText(QStringLiteral("123,00"));
    // Unticked after the value is typed, so the 123,00 is still in the box when the report runs.
    // Starting from 0 the range ends at 230 - 150 = 80,00; using the box would give 203,00.
    w->ChkValor->setChecked(false);
    w->chkAtivoInativo->setChecked(true);
    w->rdAtivo->setChecked(true);
    const QList<QStringList> sem = imprimeJanela(dialogs, rdp, *w);
    EXPECT_FALSE(sem[0].join(QLatin1Char('\n')).contains(QStringLiteral("Saldo de Caixa")));
    EXPECT_TRUE(corpoFluxo(sem).contains(total("150,00", "230,00", "80,00")));

    // An empty range: the closing line only, the final balance the opening one.
    w->ChkValor->setChecked(true);
    w->edtDataIn->setText(QStringLiteral("01/01/2020"));
    w->edtDataFim->setText(QStringLiteral("02/01/2020"));
    // The 600,00 also shows that ticking the box again proposed the cash book balance anew and
    // replaced the 123,00 typed before.
    EXPECT_EQ(corpoFluxo(imprimeJanela(dialogs, rdp, *w)), (QStringList{QString(80, QLatin1Char('-')), total("0,00", "0,00", "600,00")}));

    // The sheet: a receipts-only day leaves its payment cell empty.
    w->edtDataIn->setText(QStringLiteral("01/03/2024"));
    w->edtDataFim->setText(QStringLiteral("31/03/2024"));
    const auto c = planilhaJanela(dialogs, *w, tmp.filePath(QStringLiteral("efetuados.xlsx")));
    EXPECT_EQ(linhaPlanilha(c, 1, 5), (QStringList{"Data", "Pagamento", "Recebimento", "Resultado", "Saldo"}));
    // A leading "#" marks a cell that holds a number. The date must be one too, not text, so that
    // the sheet can sort and calculate with it.
    EXPECT_TRUE(c.value(QStringLiteral("A3")).startsWith(QLatin1Char('#'))) << "a date";
    // Row 1 is the heading, so row 3 is the second day. The date's own number is skipped, and the
    // payment cell is empty where the printed line shows 0,00.
    EXPECT_EQ(linhaPlanilha(c, 3, 5).mid(1), (QStringList{QString(), "#200", "#200", "#680"}));
    // The sheet's total row holds a 0 under "Resultado", where the printed closing line has a
    // blank.
    EXPECT_EQ(linhaPlanilha(c, 4, 5), (QStringList{"Total final", "#150", "#230", "#0", "#680"}));
}

TEST_F(FluxoCaixaTest, ForecastByDaysWithIndicesAndHistory)
{
    aPagar(7, "ZETA", "FO", QDate(2024, 3, 5), "100.00", 5);  // index 1.5: 150,00
    aPagar(8, "ALFA", "FO", QDate(2024, 3, 5), "100.00", 9);  // no INDICES row: 100,00
    aPagar(8, "ALFA", "XX", QDate(2024, 3, 5), "20.00");       // any kind counts
    aPagar(8, "ALFA", "FO", QDate(2024, 2, 28), "500.00");     // due before the range
    aReceber(1, QDate(2024, 3, 6), "90.00");
    aReceber(3, QDate(2024, 3, 6), "55.00");                   // inactive
    auto w = janela("01/03/2024", "31/03/2024");
    w->rdAFaturar->setChecked(true);
    // The history box appears once the forecast is chosen, and the end of the test checks that it
    // goes away again.
    EXPECT_FALSE(w->chkHistorico->isHidden());
    w->chkHistorico->setChecked(true);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p[0].join(QLatin1Char('\n')).contains(QStringLiteral("Fluxo de caixa - Previsao de pagamentos e recebimentos")));
    // History lines have no date: the amount sits under its own column, 25 for a payable and 40
    // for a receivable, with the name from column 43.
    auto hp = [](const char* v, const char* n) { return l80({{25, QLatin1String(v), 'D'}, {43, QLatin1String(n), 'E'}}); };
    auto hr = [](const char* v, const char* n) { return l80({{40, QLatin1String(v), 'D'}, {43, QLatin1String(n), 'E'}}); };
    // The day adds up to 100 + 20 + 150 = 270,00. The titles follow by name, ALFA before ZETA
    // though ZETA was inserted first. With no opening balance the running figure starts at 0,
    // giving -270,00 and then -180,00; the inactive customer's 55,00 is left out.
    const QStringList esperado{dia("05/03/2024", "270,00", "0,00", "-270,00", "-270,00"), hp("100,00", "ALFA"), hp("20,00", "ALFA"),
                               hp("150,00", "ZETA"), dia("06/03/2024", "0,00", "90,00", "90,00", "-180,00"), hr("90,00", "ANA"),
                               QString(80, QLatin1Char('-')), total("270,00", "90,00", "-180,00")};
    EXPECT_EQ(txt(corpoFluxo(p)), txt(esperado));
    // The payables due in the range, each in its index (no row: its balance), summed here.
    EXPECT_EQ(somaAplicativo(QStringLiteral("select sum(case when i.COD_IND is null then c.VLR_SALDO else c.VLR_SALDO * i.VLR_IND end) "
                                            "from CONTASAPAGAR c left join INDICES i on i.COD_IND = c.COD_IND "
                                            "where c.DATA_VEN between '2024-03-01' and '2024-03-31'")),
              QStringLiteral("270.00"));
    // The effected model hides the history box.
    w->ModeloRelatorio->setChecked(true);
    EXPECT_TRUE(w->chkHistorico->isHidden());
}

TEST_F(FluxoCaixaTest, FlowByAccounts)
{
    // The forecast splits titles into overdue and still to come by the current day, so those dates
    // must move with it; the effected half can keep fixed ones.
    const QDate hoje = QDate::currentDate();
    // Effected: paid on the due date (em Dia) and a day later (Atrasadas); three receipts of one
    // customer; a payment of kind "XX"; the counter customer (code 0).
    recebida(1, QDate(2024, 3, 1), QDate(2024, 3, 1), "10.00", "ANA PRIMEIRA");
    // Paid before the due date, which counts as "em Dia" just like payment on the day. The three
    // receipts carry different names so that the test can tell which one the customer's single
    // line shows: the first.
    recebida(1, QDate(2024, 3, 5), QDate(2024, 3, 2), "20.00", "ANA SEGUNDA");
    recebida(1, QDate(2024, 3, 9), QDate(2024, 3, 3), "30.00", "ANA TERCEIRA");
    recebida(2, QDate(2024, 3, 1), QDate(2024, 3, 2), "40.00");
    recebida(0, QDate(2024, 3, 1), QDate(2024, 3, 1), "5.00");
    paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 3, 1), "100.00");
    paga(9, "TRANSLOG", "TR", QDate(2024, 3, 1), "15.00");
    paga(0, "DIVERSOS", "DI", QDate(2024, 3, 1), "8.00");
    // The amount is large on purpose: if this kind slipped into any group, the totals would be
    // visibly wrong.
    paga(7, "DISTRIBUIDORA", "XX", QDate(2024, 3, 1), "999.00");
    auto w = janela("01/03/2024", "31/03/2024");
    w->rdFlxConta->setChecked(true);
    w->ChkValor->setChecked(true);
    // Each level starts further right: codes at columns 1, 5 and 9. Amounts of levels 1 and 2 end
    // at column 70 and those of level 3 at 75.
    auto n1 = [](const char* c, const char* d, const char* v) { return l80({{1, QLatin1String(c), 'E'}, {8, QLatin1String(d), 'E'}, {70, QLatin1String(v), 'D'}}); };
    auto n2 = [](const char* c, const char* d, const char* v) { return l80({{5, QLatin1String(c), 'E'}, {12, QLatin1String(d), 'E'}, {70, QLatin1String(v), 'D'}}); };
    auto n3 = [](const char* c, const char* d, const char* v) { return l80({{9, QLatin1String(c), 'E'}, {20, QLatin1String(d), 'E'}, {75, QLatin1String(v), 'D'}}); };
    // 600 + (65 + 40) - (100 + 15 + 8); the counter customer's 5,00 once.
    const QStringList efetuado{n1("1.0", "Saldo Atual do Caixa", "582,00"), n2("1.1", "Saldo Inicial do Caixa", "600,00"),
                               n1("2.0", "Contas Recebidas", "105,00"),    n2("2.1", "em Dia", "65,00"),
                               n3("2.1.0", "BALCAO", "5,00"),              n3("2.1.1", "ANA PRIMEIRA", "60,00"),
                               n2("2.2", "Atrasadas", "40,00"),            n3("2.2.2", "BRUNO", "40,00"),
                               n1("3.0", "Contas Pagas", "123,00"),        n2("3.1", "Fornecedores", "100,00"),
                               n3("3.1.7", "DISTRIBUIDORA", "100,00"),     n2("3.2", "Transportadoras", "15,00"),
                               n3("3.2.9", "TRANSLOG", "15,00"),           n2("3.3", "Vendedores", "0,00"),
                               n2("3.4", "Funcionarios", "0,00"),          n2("3.5", "Contas Diversas", "8,00"),
                               n3("3.5.0", "DIVERSOS", "8,00")};
    // A group without movement, such as "Vendedores", still prints at 0,00, while level 3 lists
    // only those who have an amount. The last part of a level 3 code is the customer or supplier
    // code, so TRANSLOG, supplier 9, is 3.2.9.
    EXPECT_EQ(txt(corpoRelatorio(imprimeJanela(dialogs, rdp, *w))), txt(efetuado));
    // "Contas Pagas" against the payments of the five kinds summed here.
    EXPECT_EQ(somaAplicativo(QStringLiteral("select sum(VLR_PAG) from CONTASPAGAS where DATA_PAG between '2024-03-01' and '2024-03-31' "
                                            "and TIP_TIT in ('FO', 'TR', 'VE', 'FU', 'DI')")),
              QStringLiteral("123.00"));
    // The "em Dia" rule written in SQL: due on or after the payment date. It adds 10 + 20 + 30 + 5
    // = 65,00, the counter customer included.
    EXPECT_EQ(somaReceber(QStringLiteral("select sum(r.VLR_PAG) from CONTASRECEBIDAS r join CLIENTES c on c.CODIGO = r.COD_CLI "
                                         "where c.ATIVO = 'A' and r.DATA_PAG between '2024-03-01' and '2024-03-31' and r.DATA_VEN >= r.DATA_PAG")),
              QStringLiteral("65.00"));

    // The sheet: level-3 amounts one column to the right.
    const auto c = planilhaJanela(dialogs, *w, tmp.filePath(QStringLiteral("contas.xlsx")));
    // This sheet has no heading row. The code is split over three cells, then come the
    // description, the amount of levels 1 and 2, and in the sixth cell the amount of level 3.
    EXPECT_EQ(linhaPlanilha(c, 1, 6), (QStringList{"1", "", "", "Saldo Atual do Caixa", "#582", ""}));
    EXPECT_EQ(linhaPlanilha(c, 4, 6), (QStringList{"2", "1", "", "em Dia", "#65", ""}));
    EXPECT_EQ(linhaPlanilha(c, 6, 6), (QStringList{"2", "1", "1", "ANA PRIMEIRA", "", "#60"}));

    // Forecast: due yesterday "Vencidas", due today "A Vencer"; an indexed payable converted.
    aReceber(1, hoje.addDays(-1), "11.00");
    aReceber(2, hoje, "22.00");
    aPagar(7, "DISTRIBUIDORA", "FO", hoje, "100.00", 5);
    aPagar(7, "DISTRIBUIDORA", "XX", hoje, "999.00");
    // Needed again because these four titles were added after `janela` made its own call.
    gravaTudo();
    w->rdAFaturar->setChecked(true);
    // Without the opening balance the "1.1" row disappears and the current balance is only
    // receivables less payables.
    w->ChkValor->setChecked(false);
    const QString d = hoje.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")), a = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    w->edtDataIn->setText(d);
    w->edtDataFim->setText(a);
    // 11 + 22 = 33,00 to receive and 100 x 1.5 = 150,00 to pay leave 33 - 150 = -117,00. The
    // payable of kind "XX" is in no group here either.
    const QStringList previsao{n1("1.0", "Saldo Atual do Caixa", "-117,00"), n1("2.0", "Contas a Receber", "33,00"),
                               n2("2.1", "Vencidas", "11,00"),               n3("2.1.1", "ANA", "11,00"),
                               n2("2.2", "A Vencer", "22,00"),               n3("2.2.2", "BRUNO", "22,00"),
                               n1("3.0", "Contas a Pagar", "150,00"),        n2("3.1", "Fornecedores", "150,00"),
                               n3("3.1.7", "DISTRIBUIDORA", "150,00"),       n2("3.2", "Transportadoras", "0,00"),
                               n2("3.3", "Vendedores", "0,00"),              n2("3.4", "Funcionarios", "0,00"),
                               n2("3.5", "Contas Diversas", "0,00")};
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    EXPECT_EQ(txt(corpoRelatorio(p)), txt(previsao));
    // With the grouped model the forecast by accounts keeps its own 80-column title.
    w->ModeloAgrupado->setChecked(true);
    const QList<QStringList> g = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(g.isEmpty());
    EXPECT_TRUE(g[0].join(QLatin1Char('\n')).contains(QStringLiteral("Fluxo de caixa - Previsao de pagamentos e recebimentos")));
    // By accounts, the grouped model prints the same tree as the forecast, line for line.
    EXPECT_EQ(txt(corpoRelatorio(g)), txt(previsao));

    // An empty range: every level 1 and 2 row at 0,00.
    w->ModeloRelatorio->setChecked(true);
    w->edtDataIn->setText(QStringLiteral("01/01/2020"));
    w->edtDataFim->setText(QStringLiteral("01/01/2020"));
    const QStringList vazio = corpoRelatorio(imprimeJanela(dialogs, rdp, *w));
    // Ten rows: 1.0, then 2.0 with its two groups, then 3.0 with its five. "1.1" is missing
    // because the opening balance is still unticked.
    EXPECT_EQ(vazio.size(), 10);
    // The space before "0,00" matters: without it an amount such as 10,00 would pass as well.
    for (const QString& l : vazio)
        EXPECT_TRUE(l.endsWith(QStringLiteral(" 0,00"))) << l.toStdString();
}

TEST_F(FluxoCaixaTest, GroupedDaysWithAccumulatedBalances)
{
    paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 1, 31), "100.00");
    // A second payment on the same day must join the first in one line of 150,00.
    paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 1, 31), "50.00");
    recebida(1, QDate(2024, 2, 1), QDate(2024, 2, 1), "300.00");
    aPagar(8, "ALFA", "FO", QDate(2024, 1, 31), "40.00");
    aReceber(2, QDate(2024, 2, 2), "25.00"); // due only on that day
    auto w = janela("30/01/2024", "05/02/2024");
    w->ModeloAgrupado->setChecked(true);
    w->ChkValor->setChecked(true);
    // Places the value at index i so that it ends at column (i + 1) * 20, from 20 for the first to
    // 160 for the eighth, and skips empty ones. The eight are paid, to pay, received, to receive,
    // the day's result and its running balance, then the result and running balance of effected
    // amounts alone.
    auto linha = [](const char* d, QStringList v) {
        QList<std::tuple<int, QString, char>> partes{{1, QLatin1String(d), 'E'}};
        for (int i = 0; i < v.size(); ++i)
            if (!v[i].isEmpty())
                partes.append({(i + 1) * 20, v[i], 'D'});
        return linhaColunas(partes, 160);
    };
    // From 600,00: 31/01 -190, 01/02 +300, 02/02 +25.
    const QStringList esperado{linha("31/01/2024", {"150,00", "40,00", "0,00", "0,00", "-190,00", "410,00", "-150,00", "450,00"}),
                               linha("01/02/2024", {"0,00", "0,00", "300,00", "0,00", "300,00", "710,00", "300,00", "750,00"}),
                               linha("02/02/2024", {"0,00", "0,00", "0,00", "25,00", "25,00", "735,00", "0,00", "750,00"}),
                               QString(160, QLatin1Char('-')),
                               linhaColunas({{20, "150,00", 'D'}, {40, "40,00", 'D'}, {60, "300,00", 'D'}, {80, "25,00", 'D'}, {100, "135,00", 'D'},
                                             {140, "150,00", 'D'}},
                                            160)};
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(p[0].join(QLatin1Char('\n')).contains(QStringLiteral("Fluxo de caixa - Previsao e pagamentos agrupados")));
    // On 31/01 the full result is -150 - 40 = -190,00, giving 410,00, while the effected one is
    // -150,00, giving 450,00. The totals are 300 + 25 - 150 - 40 = 135,00 and 300 - 150 = 150,00;
    // neither balance column has a total.
    EXPECT_EQ(txt(corpoRelatorio(p)), txt(esperado));
    // The last accumulated balance: the opening balance plus the sum of the day results.
    const auto c = planilhaJanela(dialogs, *w, tmp.filePath(QStringLiteral("agrupado.xlsx")));
    EXPECT_EQ(linhaPlanilha(c, 1, 9).first(), QStringLiteral("Data"));
    // The date is compared with its own cell, since only the amounts matter here. Empty day
    // amounts stay blank, but the effected result of a day with only a forecast is written as 0.
    EXPECT_EQ(linhaPlanilha(c, 4, 9), (QStringList{c.value("A4"), "", "", "", "#25", "#25", "#735", "#0", "#750"}));
    // The two balance columns hold 0 in the total row, where the printed line leaves them blank.
    EXPECT_EQ(linhaPlanilha(c, 5, 9), (QStringList{"Total Final", "#150", "#40", "#300", "#25", "#135", "#0", "#150", "#0"}));
}

TEST_F(FluxoCaixaTest, APageBreakRepeatsTheTitleBlockAndTheSheetHeading)
{
    // One payment per day, because payments of the same day share a line: 70 different days are
    // what fills a second page.
    for (int i = 0; i < 70; ++i)
        paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 1, 1).addDays(i), "1.00");
    auto w = janela("01/01/2024", "31/12/2024");
    w->ChkValor->setChecked(true);
    const QList<QStringList> p = imprimeJanela(dialogs, rdp, *w);
    ASSERT_EQ(p.size(), 2);
    for (const QStringList& pg : p) {
        EXPECT_EQ(pg[6], p[0][6]);
        // The second page repeats the opening balance of 600,00, not the running balance reached
        // at the break.
        EXPECT_EQ(pg[8], l80({{75, QStringLiteral("Saldo de Caixa: 600,00"), 'D'}}));
    }
    // 70 days, the rule and the closing line, so no day is lost or printed twice at the break.
    EXPECT_EQ(corpoFluxo(p).size(), 72);
    const auto c = planilhaJanela(dialogs, *w, tmp.filePath(QStringLiteral("paginas.xlsx")));
    int cabecalhos = 0;
    for (auto it = c.cbegin(); it != c.cend(); ++it)
        cabecalhos += it.key().startsWith(QLatin1Char('A')) && it.value() == QStringLiteral("Data");
    // The sheet repeats its heading where the printed report starts a new page, so the two pages
    // give two "Data" cells in column A.
    EXPECT_EQ(cabecalhos, 2);
}

TEST_F(FluxoCaixaTest, BadInputIsRefusedBeforeAnythingIsRead)
{
    auto w = janela("01/03/2024", "31/03/2024");
    // A null `valor` leaves "Saldo do caixa" unticked, so its check does not apply; an empty
    // string ticks the box and clears it, which must be refused.
    const struct {
        const char* caso;
        const char *de, *ate, *valor;
        const char* mensagem;
    } casos[] = {
        {"start 31/02", "31/02/2024", "31/03/2024", nullptr, "Data inicial inválida"},
        {"start empty", "", "31/03/2024", nullptr, "Data inicial inválida"},
        {"end text", "01/03/2024", "amanha", nullptr, "Data final inválida"},
        {"end month 13", "01/03/2024", "31/13/2024", nullptr, "Data final inválida"},
        {"backwards", "31/03/2024", "01/03/2024", nullptr, "A data final é anterior à data inicial."},
        {"balance text", "01/03/2024", "31/03/2024", "abc", "Saldo do caixa: informe um valor"},
        {"balance 3 decimals", "01/03/2024", "31/03/2024", "1,234", "Saldo do caixa: informe um valor"},
        {"balance empty", "01/03/2024", "31/03/2024", "", "Saldo do caixa: informe um valor"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        w->edtDataIn->setText(QString::fromUtf8(c.de));
        w->edtDataFim->setText(QString::fromUtf8(c.ate));
        // The tick comes before the text because it fills the box with the proposed balance and
        // would overwrite the value of the case. Both come before the read hook, so whatever they
        // read is not counted.
        w->ChkValor->setChecked(c.valor != nullptr);
        if (c.valor)
            w->edtValor->setText(QString::fromUtf8(c.valor));
        int leituras = 0;
        // The hook holds a reference to this round's counter, so it must be taken off before the
        // round ends.
        vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int) { ++leituras; });
        // The expected message is registered before the click, since the dialog opens and is
        // answered during `btnImprimirClick`. Zero pending dialogs afterwards proves that it did
        // appear.
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w->btnImprimirClick();
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(leituras, 0);
    }
}

TEST_F(FluxoCaixaTest, EachReportReadsEachTableOnce)
{
    // Five rows in each table make a query per row show up: it would push the count above the
    // expected 2 or 4.
    for (int i = 0; i < 5; ++i) {
        paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 3, 1 + i), "1.00");
        aPagar(7, "DISTRIBUIDORA", "FO", QDate(2024, 3, 1 + i), "1.00", 5);
        recebida(1, QDate(2024, 3, 1), QDate(2024, 3, 1 + i), "2.00");
        aReceber(1, QDate(2024, 3, 1 + i), "2.00");
    }
    auto w = janela("01/03/2024", "31/03/2024");
    // A plain report needs one read for payables and one for receivables; the grouped one needs
    // both effected and forecast tables, hence 4. The opening balance stays unticked, so the cash
    // book takes no part.
    const struct {
        QRadioButton *modelo, *fluxo;
        int leituras;
    } casos[] = {{w->ModeloRelatorio, w->rdFlxData, 2}, {w->rdAFaturar, w->rdFlxData, 2}, {w->ModeloAgrupado, w->rdFlxData, 4},
                 {w->ModeloRelatorio, w->rdFlxConta, 2}, {w->rdAFaturar, w->rdFlxConta, 2}};
    for (const auto& c : casos) {
        c.modelo->setChecked(true);
        c.fluxo->setChecked(true);
        int leituras = 0;
        vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int) { ++leituras; });
        imprimeJanela(dialogs, rdp, *w);
        vk::db::setReadHook({});
        EXPECT_EQ(leituras, c.leituras);
    }
}

TEST_F(FluxoCaixaTest, PicturesOfTheWindowAndThePagesAt1366x768)
{
    paga(7, "DISTRIBUIDORA", "FO", QDate(2024, 3, 1), "100.00");
    recebida(1, QDate(2024, 3, 1), QDate(2024, 3, 2), "230.00");
    aPagar(7, "DISTRIBUIDORA", "FO", QDate(2024, 3, 5), "100.00", 5);
    aReceber(1, QDate(2024, 3, 6), "90.00");
    auto w = janela("01/03/2024", "31/03/2024");
    w->resize(1366 - 16, 768 - 38);
    w->rdAFaturar->setChecked(true);
    EXPECT_TRUE(w->grab().save(pasta() + QStringLiteral("/fluxo_caixa.png")));
    // The bottom right corner of each button, in window coordinates, must lie inside the window,
    // or the button would be cut off at this size.
    for (QToolButton* b : {w->btnImprimir, w->btnExcel, w->btnSair})
        EXPECT_TRUE(w->rect().contains(b->mapTo(w.get(), b->rect().bottomRight())));
    w->ChkValor->setChecked(true);
    // Ticked once for the whole loop although it concerns the forecast: the effected pages must
    // come out right with it still on.
    w->chkHistorico->setChecked(true);
    QStringList textos;
    const struct {
        QRadioButton *modelo, *fluxo;
        const char* nome;
    } casos[] = {{w->ModeloRelatorio, w->rdFlxData, "pagina_efetuados"}, {w->rdAFaturar, w->rdFlxData, "pagina_previsao"},
                 {w->ModeloAgrupado, w->rdFlxData, "pagina_agrupado"}, {w->ModeloRelatorio, w->rdFlxConta, "pagina_contas"}};
    for (const auto& c : casos) {
        c.modelo->setChecked(true);
        c.fluxo->setChecked(true);
        const QString pdf = tmp.filePath(QLatin1String(c.nome) + QStringLiteral(".pdf"));
        // Runs while the preview is open, when `rdp` holds the document just built, and then
        // closes the dialog. The PDF is therefore complete by the time the click returns and its
        // text is read.
        dialogs.inspect([&](QDialog&) {
                   EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QLatin1Char('/') + QLatin1String(c.nome) + QStringLiteral(".png")));
                   EXPECT_TRUE(vk::report::writePdf(rdp.documento(), pdf));
               })
            .reject();
        w->btnImprimirClick();
        // Runs of spaces and line breaks become single spaces, so the checks below can look for a
        // row as plain words, whatever its column spacing.
        textos << pdfText(pdf).simplified();
    }
    EXPECT_EQ(dialogs.pending(), 0);
    // The PDFs' text as words: the amounts in the user's separators.
    ASSERT_EQ(textos.size(), 4);
    EXPECT_TRUE(textos[0].contains(QStringLiteral("01/03/2024 100,00 0,00 -100,00 500,00"))) << textos[0].toStdString();
    // The payable of 100,00 in index 5 is 150,00, and 600 - 150 = 450,00. The words after the
    // balance are the history line that follows the day.
    EXPECT_TRUE(textos[1].contains(QStringLiteral("05/03/2024 150,00 0,00 -150,00 450,00 150,00 DISTRIBUIDORA"))) << textos[1].toStdString();
    // The running balance goes 600 - 100 + 230 - 150 + 90 = 670,00; with effected amounts alone it
    // is 600 - 100 + 230 = 730,00.
    EXPECT_TRUE(textos[2].contains(QStringLiteral("06/03/2024 0,00 0,00 0,00 90,00 90,00 670,00 0,00 730,00"))) << textos[2].toStdString();
    // Due on 01/03 and paid on 02/03, so the receipt falls under "Atrasadas", group 2.2, with
    // customer code 1 as the last part.
    EXPECT_TRUE(textos[3].contains(QStringLiteral("2.2.1 ANA 230,00"))) << textos[3].toStdString();
}
