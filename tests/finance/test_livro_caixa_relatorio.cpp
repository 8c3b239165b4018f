// The cash-book report, analytic and synthetic, compared with lines written by hand: the
// previous balance of the whole book whatever the filters, the sides, the negative balance, the
// totals, and the period checked before anything runs.
#include "finance/cashbook/MrgLivroCaixa.h"

#include "tests/finance/LivroCaixaFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace vk::test;

namespace {

class LivroCaixaRelatorioTest : public LivroCaixaFixture {
protected:
    TMrgMovCaixaGeral& abre()
    {
        form = std::make_unique<TMrgMovCaixaGeral>(contexto(), *caixaVKQ, rdp);
        form->buscaContas = [this](bool multi) {
            ++buscas;
            return multi ? selecaoMulti : contaDaBusca;
        };
        form->show();
        return *form;
    }
    void marco()
    {
        form->edtMes->setEditText(QStringLiteral("3"));
        form->edtAno->setText(QStringLiteral("2026"));
    }
    void TearDown() override
    {
        form.reset();
        LivroCaixaFixture::TearDown();
    }
    std::unique_ptr<TMrgMovCaixaGeral> form;
    int buscas = 0;
    QString contaDaBusca = QStringLiteral("0");
    QString selecaoMulti = QStringLiteral("0");
};

QString analitica(const char* data, const char* conta, const char* historico, const char* debito, const char* credito)
{
    Linha l;
    l.e(1, QLatin1String(data)).e(22, QLatin1String(conta)).e(55, QLatin1String(historico));
    if (*debito)
        l.d(110, QString::fromUtf8(debito));
    if (*credito)
        l.d(130, QString::fromUtf8(credito));
    return l;
}

} // namespace

TEST_F(LivroCaixaRelatorioTest, TheAnalyticModelListsTheMonthOnEachEntrysSideFromTheWholeBooksPreviousBalance)
{
    livroDeMarco();
    abre();
    // The month proposed is today's, without a leading zero.
    EXPECT_EQ(form->edtMes->currentText(), QString::number(QDate::currentDate().month()));
    marco();
    form->chkHisCom->setChecked(true);
    const auto p = imprime([&] { form->btnImprimeClick(); });
    ASSERT_EQ(p.size(), 1);
    const QStringList& l = p[0];
    EXPECT_TRUE(l[0].contains(QStringLiteral("Livro caixa/analitico"))) << l[0].toStdString();
    const QStringList esperadas{
        Linha().e(1, QStringLiteral("Data de lancamento")).e(22, QStringLiteral("Conta")).e(55, QStringLiteral("Historico"))
            .d(110, QStringLiteral("Valor a debito")).d(130, QStringLiteral("Valor a credito")),
        QString(135, QLatin1Char('-')),
        QStringLiteral("Mes: 3 / Ano: 2026"),
        Linha().e(55, QStringLiteral("S A L D O    A N T E R I O R")).d(130, QStringLiteral("330,00")),
        analitica("05/03/2026", "ALUGUEL", "ALUGUEL MARCO", "1.200,00", ""),
        QStringLiteral("RECIBO 12 /  /  /"),
        analitica("06/03/2026", "VENDAS A VISTA", "VENDA BALCAO", "", "300,50"),
        analitica("10/03/2026", "ENERGIA", "ENERGIA", "80,25", ""),
        // A debit entry on a credit account stays on its own side here.
        analitica("12/03/2026", "VENDAS A VISTA", "ESTORNO VENDA", "10,00", ""),
        analitica("20/03/2026", "OCUPACAO", "TAXA", "19,75", ""),
        analitica("25/03/2026", "ALUGUEL DEPOSITO", "DEPOSITO", "50,00", ""),
        QString(135, QLatin1Char('-')),
        Linha().e(55, QStringLiteral("Subtotal")).d(110, QStringLiteral("1.360,00")).d(130, QStringLiteral("630,50")),
        QString(),
        // 630,50 - 1.360,00: negative, in the debit column.
        Linha().e(55, QStringLiteral("Saldo ate esta data:")).d(110, QStringLiteral("-729,50")),
        // -729,50 - 330,00: always in the credit column.
        Linha().e(55, QStringLiteral("Total do periodo:")).d(130, QStringLiteral("-1.059,50")),
    };
    EXPECT_EQ(l.mid(5, esperadas.size()), esperadas);
    EXPECT_EQ(l.value(62), QString(135, QLatin1Char('-'))); // the footer rule
}

TEST_F(LivroCaixaRelatorioTest, FiltersLeaveThePreviousBalanceWholeAndAZeroBalancePrintsInTheDebitColumn)
{
    livroDeMarco();
    abre();
    marco();
    // The history as an upper-case prefix of the first line; the typed text is a value only.
    form->chkL1->setChecked(true);
    form->chkL1Click();
    form->edtL1->setText(QStringLiteral("venda"));
    auto p = imprime([&] { form->btnImprimeClick(); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].mid(8, 7), (QStringList{
                                  Linha().e(55, QStringLiteral("S A L D O    A N T E R I O R")).d(130, QStringLiteral("330,00")),
                                  analitica("06/03/2026", "VENDAS A VISTA", "VENDA BALCAO", "", "300,50"),
                                  QString(135, QLatin1Char('-')),
                                  Linha().e(55, QStringLiteral("Subtotal")).d(110, QStringLiteral("0,00")).d(130, QStringLiteral("630,50")),
                                  QString(),
                                  Linha().e(55, QStringLiteral("Saldo ate esta data:")).d(130, QStringLiteral("630,50")),
                                  Linha().e(55, QStringLiteral("Total do periodo:")).d(130, QStringLiteral("300,50")),
                              }));
    for (const char* texto : {"%", "_ENDA", "' OR ''='"}) {
        SCOPED_TRACE(texto);
        form->edtL1->setText(QString::fromUtf8(texto));
        p = imprime([&] { form->btnImprimeClick(); });
        ASSERT_EQ(p.size(), 1);
        EXPECT_EQ(p[0][9], QString(135, QLatin1Char('-'))); // a value, never a pattern or SQL: nothing starts with it
    }
    // A character the book cannot hold is refused before anything runs.
    form->edtL1->setText(QString::fromUtf8("VENDA \xF0\x9F\x98\x80"));
    dialogs.expect(QString::fromUtf8("O histórico não pode conter o caractere")).click(QStringLiteral("Fechar"));
    form->btnImprimeClick();
    EXPECT_FALSE(rdp.aberto());
    form->chkL1->setChecked(false);
    form->chkL1Click();

    // One account, and only credits: the previous balance is still the whole book's.
    form->chkconta->setChecked(true);
    contaDaBusca = QStringLiteral("07");
    form->chkcontaClick();
    EXPECT_EQ(form->ComboConta->currentText(), QStringLiteral("VENDAS A VISTA"));
    form->chkDC->setChecked(true);
    form->chkDCClick();
    form->ComboC->setChecked(true);
    p = imprime([&] { form->btnImprimeClick(); });
    EXPECT_EQ(p[0][8], Linha().e(55, QStringLiteral("S A L D O    A N T E R I O R")).d(130, QStringLiteral("330,00")).texto());
    EXPECT_EQ(p[0][9], analitica("06/03/2026", "VENDAS A VISTA", "VENDA BALCAO", "", "300,50"));
    EXPECT_EQ(p[0][10], QString(135, QLatin1Char('-')));
    form->chkconta->setChecked(false);
    form->chkcontaClick();
    form->chkDC->setChecked(false);
    form->chkDCClick();

    // Several accounts: a cancelled search ("0") selects none, the balances stay.
    form->chkMultiContas->setChecked(true);
    form->chkMultiContasClick();
    p = imprime([&] { form->btnImprimeClick(); });
    EXPECT_EQ(p[0][9], QString(135, QLatin1Char('-')));
    selecaoMulti = QStringLiteral(",4;,3;");
    form->chkMultiContasClick();
    p = imprime([&] { form->btnImprimeClick(); });
    EXPECT_EQ(p[0][9], analitica("05/03/2026", "ALUGUEL", "ALUGUEL MARCO", "1.200,00", ""));
    EXPECT_EQ(p[0][10], analitica("10/03/2026", "ENERGIA", "ENERGIA", "80,25", ""));
    EXPECT_EQ(p[0][11], QString(135, QLatin1Char('-')));
    form->chkMultiContas->setChecked(false);
    form->chkMultiContasClick();

    // A month before every entry: a previous balance of 0 prints in the debit column.
    form->edtMes->setEditText(QStringLiteral("01"));
    p = imprime([&] { form->btnImprimeClick(); });
    EXPECT_EQ(p[0][7], QStringLiteral("Mes: 01 / Ano: 2026"));
    EXPECT_EQ(p[0][8], Linha().e(55, QStringLiteral("S A L D O    A N T E R I O R")).d(110, QStringLiteral("0,00")).texto());

    // A period by dates.
    form->chkData->setChecked(true);
    form->chkDataClick();
    form->edtData1->setText(QStringLiteral("06/03/2026"));
    form->edtData2->setText(QStringLiteral("06/03/2026"));
    p = imprime([&] { form->btnImprimeClick(); });
    EXPECT_EQ(p[0][7], QStringLiteral("Periodo de: 06/03/2026 a 06/03/2026"));
    // Before the 6th: 330,00 of February and 1.200,00 out on the 5th.
    EXPECT_EQ(p[0][8], Linha().e(55, QStringLiteral("S A L D O    A N T E R I O R")).d(110, QStringLiteral("870,00")).texto());
    EXPECT_EQ(p[0][9], analitica("06/03/2026", "VENDAS A VISTA", "VENDA BALCAO", "", "300,50"));
}

TEST_F(LivroCaixaRelatorioTest, TheSyntheticModelSumsEachAccountOnItsOwnSideAndTheCurrentBalanceCoversTheWholeBook)
{
    livroDeMarco();
    abre();
    marco();
    form->chkSintetico->setChecked(true);
    const auto p = imprime([&] { form->btnImprimeClick(); });
    ASSERT_EQ(p.size(), 1);
    EXPECT_TRUE(p[0][0].contains(QStringLiteral("Livro caixa/sintetico")));
    const auto conta = [](const char* rotulo, int coluna, const char* valor) {
        return Linha().e(2, QLatin1String(rotulo)).d(coluna, QString::fromUtf8(valor)).texto();
    };
    const QStringList esperadas{
        Linha().e(5, QStringLiteral("Conta")).d(64, QStringLiteral("Saldo debito")).d(79, QStringLiteral("Saldo credito")),
        QString(80, QLatin1Char('-')),
        QStringLiteral("Mes: 3 / Ano: 2026"),
        Linha().e(25, QStringLiteral("S A L D O    A N T E R I O R")).d(79, QStringLiteral("330,00")),
        // The first three codes only, accounts without entries left out, the orphan entry too.
        conta("01.002.000 - OCUPACAO", 64, "19,75"),
        conta("01.002.003 - ALUGUEL", 64, "1.200,00"),
        conta("01.002.003 - ALUGUEL DEPOSITO", 64, "50,00"),
        conta("01.002.004 - ENERGIA", 64, "80,25"),
        // 300,50 in and 10,00 out, all on the account's credit side.
        conta("02.001.001 - VENDAS A VISTA", 79, "310,50"),
        QString(80, QLatin1Char('-')),
        Linha().d(64, QStringLiteral("1.350,00")).d(79, QStringLiteral("640,50")),
        QString(),
        Linha().e(25, QStringLiteral("Saldo ate esta data:")).d(64, QStringLiteral("-709,50")),
        Linha().e(25, QStringLiteral("Total do periodo:")).d(79, QStringLiteral("-1.039,50")),
    };
    EXPECT_EQ(p[0].mid(5, esperadas.size()), esperadas);

    // Credits 870,50 (including the orphan entries' 70,00) less debits 2.760,00.
    EXPECT_TRUE(form->lblSaldo->isHidden());
    form->btnSaldoClick();
    EXPECT_FALSE(form->lblSaldo->isHidden());
    EXPECT_EQ(form->lblSaldo->text(), QStringLiteral("SALDO DE CAIXA: -1.889,50"));
}

TEST_F(LivroCaixaRelatorioTest, ABadMonthYearOrDateIsRefusedBeforeAnythingRuns)
{
    abre();
    const struct {
        bool porData;
        const char *mes, *ano, *data1, *data2, *mensagem;
    } casos[] = {
        {false, "13", "2026", "", "", "Mês inválido"},
        {false, "0", "2026", "", "", "Mês inválido"},
        {false, "", "2026", "", "", "Mês inválido"},
        {false, "3)", "2026", "", "", "Mês inválido"},
        {false, "3", "", "", "", "Ano inválido"},
        {false, "3", "26", "", "", "Ano inválido"},
        {false, "3", "20a6", "", "", "Ano inválido"},
        {true, "3", "2026", "31/02/2026", "01/03/2026", "Data inicial inválida"},
        {true, "3", "2026", "01/03/2026", "", "Data final inválida"},
        {true, "3", "2026", "1/3/2026", "01/03/2026", "Data inicial inválida"},
        {true, "3", "2026", "01/03/20a6", "02/03/2026", "Data inicial inválida"},
        {true, "3", "2026", "10/03/2026", "01/03/2026", "anterior à data inicial"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + " " + c.ano + " " + c.data1 + " " + c.data2);
        form->chkData->setChecked(c.porData);
        form->chkDataClick();
        form->edtMes->setEditText(QLatin1String(c.mes));
        form->edtAno->setText(QLatin1String(c.ano));
        form->edtData1->setText(QLatin1String(c.data1));
        form->edtData2->setText(QLatin1String(c.data2));
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        form->btnImprimeClick(); // nothing printed: no preview comes
        EXPECT_FALSE(rdp.aberto());
    }
    // "Conta" ticked without an account is refused too.
    form->chkData->setChecked(false);
    form->chkDataClick();
    marco();
    form->chkconta->setChecked(true);
    form->chkcontaClick();
    EXPECT_EQ(buscas, 1);
    dialogs.expect(QStringLiteral("Escolha a conta")).click(QStringLiteral("Fechar"));
    form->btnImprimeClick();
}

TEST_F(LivroCaixaRelatorioTest, APageEndsBeforeLine63AndTheNextRepeatsTheHeader)
{
    for (int i = 1; i <= 55; ++i)
        lanca(3, QDate(2026, 3, 1 + i % 28), "1.00", "D", "PARCELA");
    abre();
    marco();
    const auto p = imprime([&] { form->btnImprimeClick(); });
    ASSERT_EQ(p.size(), 2);
    const auto parcela = [](int dia) {
        return analitica(QStringLiteral("%1/03/2026").arg(dia, 2, 10, QLatin1Char('0')).toLatin1().constData(), "ALUGUEL", "PARCELA", "1,00", "");
    };
    // Lines 10 to 62 take 53 entries; the footer rule stands on line 63.
    EXPECT_EQ(p[0][9], parcela(1));
    EXPECT_TRUE(p[0][61].endsWith(QStringLiteral("1,00")));
    EXPECT_EQ(p[0][62], QString(135, QLatin1Char('-')));
    // The next page: the header, the column heads, the selection, then the two last entries.
    EXPECT_TRUE(p[1][0].contains(QStringLiteral("Livro caixa/analitico")));
    EXPECT_TRUE(p[1][1].endsWith(QStringLiteral("Pagina Numero: 2")));
    EXPECT_TRUE(p[1][5].startsWith(QStringLiteral("Data de lancamento")));
    EXPECT_EQ(p[1][7], QStringLiteral("Mes: 3 / Ano: 2026"));
    for (int l : {8, 9}) {
        EXPECT_EQ(p[1][l].mid(54, 7), QStringLiteral("PARCELA"));
        EXPECT_TRUE(p[1][l].endsWith(QStringLiteral(" 1,00")));
        EXPECT_EQ(p[1][l].size(), 110); // the debit column ends at 110
    }
    EXPECT_EQ(p[1].mid(10, 5), (QStringList{QString(135, QLatin1Char('-')),
                                            Linha().e(55, QStringLiteral("Subtotal")).d(110, QStringLiteral("55,00")).d(130, QStringLiteral("0,00")),
                                            QString(),
                                            Linha().e(55, QStringLiteral("Saldo ate esta data:")).d(110, QStringLiteral("-55,00")),
                                            Linha().e(55, QStringLiteral("Total do periodo:")).d(130, QStringLiteral("-55,00"))}));
}
