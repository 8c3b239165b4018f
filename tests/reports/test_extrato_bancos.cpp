// The bank accounts' statement and balances: the printed lines written by hand, the totals
// against sums of the cash book written here, the month read by MES and ANO with the previous
// balance before its first day, every box refused with its message before anything runs, and
// pictures at 1366x768 of the window and of a page of each model (bancos_1366x768/*.png).
#include "tests/reports/JanelaRelatorioTeste.h"
#include "tests/reports/LinhasColunas.h"
#include "tests/reports/RelatoriosFixture.h"

#include <reports/finance/ExtratoBancos.h>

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

class ExtratoBancosTest : public RelatoriosFixture {
protected:
    void SetUp() override
    {
        RelatoriosFixture::SetUp();
        if (HasFatalFailure())
            return;
        caixaVKQ->dtmConectBanco(true);
    }
    void sqlCaixa(const QString& s, const QVariantMap& p = {})
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.setParams(p);
        q.ExecSQL();
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }
    QString umValor(const QString& s, const QVariantMap& p = {})
    {
        vk::db::Query q(caixaVKQ->mainDb, &caixaVKQ->mainTx);
        q.setSql(s);
        q.setParams(p);
        q.Open();
        // Two decimals, as the amounts are stored.
        const QString v = QString::number(q.value(0).toDouble(), 'f', 2);
        q.Close();
        return v;
    }
    void conta(int codigo, const char* nome, const char* numero, const char* banco, const char* limite)
    {
        sqlCaixa(QStringLiteral("INSERT INTO CONTAS_DINHEIRO (COD_CON, NOM_CON, NRO_CONTA, NOM_BANCO, LIMITE) VALUES (:c, :n, :nr, :b, :l)"),
                 {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QLatin1String(nome)}, {QStringLiteral("nr"), QLatin1String(numero)},
                  {QStringLiteral("b"), QLatin1String(banco)}, {QStringLiteral("l"), QLatin1String(limite)}});
    }
    int m_nro = 0;
    // An entry as the cash book stores it: MES and ANO from the date unless given.
    void lanca(int contaDin, const QDate& d, const char* valor, const char* tipo, const char* historico, int mes = 0, int ano = 0)
    {
        sqlCaixa(QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, CONTA_DIN, HISTORICO, HISTORICO2, HISTORICO3, DATA, VALOR, TIPO, MES, ANO) "
                                "VALUES (:nro, 3, :cd, :h, 'COMPL 2', 'COMPL 3', :d, :v, :t, :m, :a)"),
                 {{QStringLiteral("nro"), ++m_nro}, {QStringLiteral("cd"), contaDin}, {QStringLiteral("h"), QLatin1String(historico)},
                  {QStringLiteral("d"), d}, {QStringLiteral("v"), QLatin1String(valor)}, {QStringLiteral("t"), QLatin1String(tipo)},
                  {QStringLiteral("m"), mes ? mes : d.month()}, {QStringLiteral("a"), ano ? ano : d.year()}});
    }
    // Four accounts: BANCO A with a previous balance of 300,00 and entries of March 2024 (one of
    // TIPO "X", one whose MES says March though dated in April); BANCO B with a limit of 1.000,00
    // and no entries; CAIXA with entries only before March; ZERO with nothing before and a debit.
    void livro()
    {
        conta(1, "BANCO A", "123-4", "BANCO DO SUL", "0");
        conta(2, "BANCO B", "555-0", "BANCO DO NORTE", "1000");
        conta(3, "CAIXA", "1", "", "0");
        conta(4, "ZERO", "9", "BANCO ZERO", "0");
        lanca(1, QDate(2024, 2, 10), "500.00", "C", "DEPOSITO FEVEREIRO");
        lanca(1, QDate(2024, 2, 29), "200.00", "D", "TARIFA FEVEREIRO");
        lanca(1, QDate(2024, 2, 20), "7.00", "X", "OUTRO TIPO ANTES");
        lanca(1, QDate(2024, 3, 5), "100.00", "C", "DEPOSITO MARCO");
        lanca(1, QDate(2024, 3, 10), "50.00", "D", "PAGAMENTO FORNECEDOR");
        lanca(1, QDate(2024, 3, 12), "20.00", "X", "AJUSTE");
        lanca(1, QDate(2024, 4, 1), "1.00", "C", "LANCADO EM MARCO", 3, 2024);
        lanca(1, QDate(2024, 4, 2), "999.00", "C", "ABRIL");
        lanca(3, QDate(2024, 1, 15), "80.00", "C", "CAIXA JANEIRO");
        lanca(4, QDate(2024, 3, 20), "10.00", "D", "DEBITO ZERO");
    }
    // A line of the report built from its parts ("E" from the column, "D" ending at it).
    static QString linha(const QList<std::tuple<int, QString, char>>& partes, int largura = 135) { return linhaColunas(partes, largura); }
    static QString pasta() { return pastaImagens(QStringLiteral("bancos_1366x768")); }
    void prepara(TmrgMovBanco& w, int mes, int ano)
    {
        w.edtMes->setCurrentText(QString::number(mes));
        w.edtAno->setText(QString::number(ano));
    }
};

} // namespace

TEST_F(ExtratoBancosTest, MarchStatementByMonthAndYearWithPreviousBalances)
{
    livro();
    TmrgMovBanco w(contexto(), rdp, *caixaVKQ);
    w.show();
    prepara(w, 3, 2024);
    const QStringList corpo = corpoRelatorio(imprimeJanela(dialogs, rdp, w));
    const QString regua(135, QLatin1Char('-'));
    const QString sub = linha({{135, QString(40, QLatin1Char('-')), 'D'}});
    // BANCO A: 300,00 before 01/03/2024 (TIPO "X" in no previous balance); the entry dated in
    // April with MES 3 belongs to March; CAIXA has entries only before: absent.
    const QStringList esperado{
        linha({{5, QStringLiteral("Conta: BANCO A"), 'E'}, {35, QStringLiteral("Nro.: 123-4"), 'E'}}),
        linha({{90, QStringLiteral("Saldo anterior"), 'E'}, {135, QStringLiteral("300,00"), 'D'}}),
        linha({{1, QStringLiteral("05/03/2024"), 'E'}, {15, QStringLiteral("DEPOSITO MARCO"), 'E'}, {135, QStringLiteral("100,00"), 'D'}}),
        linha({{1, QStringLiteral("10/03/2024"), 'E'}, {15, QStringLiteral("PAGAMENTO FORNECEDOR"), 'E'}, {120, QStringLiteral("50,00"), 'D'}}),
        linha({{1, QStringLiteral("12/03/2024"), 'E'}, {15, QStringLiteral("AJUSTE"), 'E'}, {135, QStringLiteral("20,00"), 'D'}}),
        linha({{1, QStringLiteral("01/04/2024"), 'E'}, {15, QStringLiteral("LANCADO EM MARCO"), 'E'}, {135, QStringLiteral("1,00"), 'D'}}),
        sub,
        linha({{100, QStringLiteral("Sub total"), 'D'}, {120, QStringLiteral("50,00"), 'D'}, {135, QStringLiteral("421,00"), 'D'}}),
        linha({{100, QStringLiteral("Saldo atual "), 'D'}, {135, QStringLiteral("371,00"), 'D'}}),
        regua,
        // ZERO: a previous 0,00 goes to the debit column; a negative balance prints its absolute value.
        linha({{5, QStringLiteral("Conta: ZERO"), 'E'}, {35, QStringLiteral("Nro.: 9"), 'E'}}),
        linha({{90, QStringLiteral("Saldo anterior"), 'E'}, {120, QStringLiteral("0,00"), 'D'}}),
        linha({{1, QStringLiteral("20/03/2024"), 'E'}, {15, QStringLiteral("DEBITO ZERO"), 'E'}, {120, QStringLiteral("10,00"), 'D'}}),
        sub,
        linha({{100, QStringLiteral("Sub total"), 'D'}, {120, QStringLiteral("10,00"), 'D'}, {135, QStringLiteral("0,00"), 'D'}}),
        linha({{90, QStringLiteral("Saldo atual "), 'E'}, {120, QStringLiteral("10,00"), 'D'}}),
        regua,
        linha({{100, QStringLiteral("Total geral"), 'D'}, {120, QStringLiteral("60,00"), 'D'}, {135, QStringLiteral("421,00"), 'D'}}),
        linha({{100, QStringLiteral("Total de movimento no periodo"), 'D'}, {120, QStringLiteral("61,00"), 'D'}}),
        linha({{100, QStringLiteral("Total Saldo atual"), 'D'}, {135, QStringLiteral("361,00"), 'D'}}),
    };
    EXPECT_EQ(corpo.join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());

    // The figures against the cash book summed here: BANCO A's previous balance and the month's
    // movement of every account by MES and ANO (anything but "D" counting as money in).
    EXPECT_EQ(umValor(QStringLiteral("select sum(case TIPO when 'C' then VALOR else -VALOR end) from MOV_CAIXA where CONTA_DIN = 1 "
                                     "and TIPO in ('C', 'D') and DATA < '2024-03-01'")),
              QStringLiteral("300.00"));
    EXPECT_EQ(umValor(QStringLiteral("select sum(case TIPO when 'D' then -VALOR else VALOR end) from MOV_CAIXA where MES = 3 and ANO = 2024 "
                                     "and CONTA_DIN > 0")),
              QStringLiteral("61.00"));

    // The same month as a period of dates reads DATA: the April-dated entry is out.
    w.chkData->setChecked(true);
    w.edtData1->setText(QStringLiteral("01/03/2024"));
    w.edtData2->setText(QStringLiteral("31/03/2024"));
    const QStringList porData = corpoRelatorio(imprimeJanela(dialogs, rdp, w));
    EXPECT_FALSE(porData.join(QLatin1Char('\n')).contains(QStringLiteral("LANCADO EM MARCO")));
    EXPECT_TRUE(porData.contains(
        linha({{100, QStringLiteral("Total de movimento no periodo"), 'D'}, {120, QStringLiteral("60,00"), 'D'}})));

    // The complementary history in its two columns; one account chosen lists that account only.
    w.chkHisCom->setChecked(true);
    w.chkconta->setChecked(true);
    w.ComboConta->setCurrentIndex(w.ComboConta->findText(QStringLiteral("ZERO")));
    const QStringList uma = corpoRelatorio(imprimeJanela(dialogs, rdp, w));
    ASSERT_GE(uma.size(), 3);
    EXPECT_EQ(uma[0], linha({{5, QStringLiteral("Conta: ZERO"), 'E'}, {35, QStringLiteral("Nro.: 9"), 'E'}}));
    EXPECT_EQ(uma[2], linha({{1, QStringLiteral("20/03/2024"), 'E'}, {15, QStringLiteral("DEBITO ZERO"), 'E'}, {60, QStringLiteral("COMPL 2"), 'E'},
                             {89, QStringLiteral("COMPL 3"), 'E'}, {120, QStringLiteral("10,00"), 'D'}}));
    EXPECT_FALSE(uma.join(QLatin1Char('\n')).contains(QStringLiteral("BANCO A")));
}

TEST_F(ExtratoBancosTest, BalancesOverAllDatesWithTheLimit)
{
    livro();
    TmrgMovBanco w(contexto(), rdp, *caixaVKQ);
    w.show();
    w.ModeloSaldo->setChecked(true);
    const QList<QStringList> paginas = imprimeJanela(dialogs, rdp, w);
    ASSERT_FALSE(paginas.isEmpty());
    EXPECT_TRUE(paginas[0].join(QLatin1Char('\n')).contains(QStringLiteral("Saldo de contas bancarias")));
    auto l = [](const char* nome, const char* nro, const char* banco, const char* saldo) {
        return linha({{1, QLatin1String(nome), 'E'}, {35, QLatin1String(nro), 'E'}, {55, QLatin1String(banco), 'E'}, {95, QLatin1String(saldo), 'D'}},
                     95);
    };
    // BANCO A: 500 + 100 + 1 + 999 - 200 - 50 (TIPO "X" in no balance); BANCO B its limit.
    const QStringList esperado{l("BANCO A", "123-4", "BANCO DO SUL", "1.350,00"), l("BANCO B", "555-0", "BANCO DO NORTE", "1.000,00"),
                               l("CAIXA", "1", "", "80,00"), l("ZERO", "9", "BANCO ZERO", "-10,00"), QString(95, QLatin1Char('-')),
                               linha({{95, QStringLiteral("Resultado final: 2.420,00"), 'D'}}, 95)};
    EXPECT_EQ(corpoRelatorio(paginas).join(QLatin1Char('\n')).toStdString(), esperado.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(umValor(QStringLiteral("select (select sum(LIMITE) from CONTAS_DINHEIRO where COD_CON > 0) + "
                                     "(select sum(case TIPO when 'C' then VALOR else -VALOR end) from MOV_CAIXA where TIPO in ('C', 'D')) "
                                     "from RDB$DATABASE")),
              QStringLiteral("2420.00"));

    // One account chosen: that account only.
    w.chkconta->setChecked(true);
    w.ComboConta->setCurrentIndex(w.ComboConta->findText(QStringLiteral("BANCO B")));
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, w)),
              (QStringList{l("BANCO B", "555-0", "BANCO DO NORTE", "1.000,00"), QString(95, QLatin1Char('-')),
                           linha({{95, QStringLiteral("Resultado final: 1.000,00"), 'D'}}, 95)}));
}

TEST_F(ExtratoBancosTest, AllAtZeroAndNoEntries)
{
    conta(1, "BANCO A", "1", "B1", "0");
    conta(2, "BANCO B", "2", "B2", "0");
    TmrgMovBanco w(contexto(), rdp, *caixaVKQ);
    w.show();
    w.ModeloSaldo->setChecked(true);
    // Every account listed, no "Resultado final: ".
    EXPECT_EQ(corpoRelatorio(imprimeJanela(dialogs, rdp, w)),
              (QStringList{linha({{1, QStringLiteral("BANCO A"), 'E'}, {35, QStringLiteral("1"), 'E'}, {55, QStringLiteral("B1"), 'E'}, {95, QStringLiteral("0,00"), 'D'}}, 95),
                           linha({{1, QStringLiteral("BANCO B"), 'E'}, {35, QStringLiteral("2"), 'E'}, {55, QStringLiteral("B2"), 'E'}, {95, QStringLiteral("0,00"), 'D'}}, 95)}));
    // The statement of a month without entries: the title block only.
    w.ModeloExtrato->setChecked(true);
    prepara(w, 3, 2024);
    EXPECT_TRUE(corpoRelatorio(imprimeJanela(dialogs, rdp, w)).isEmpty());
}

TEST_F(ExtratoBancosTest, BadInputIsRefusedBeforeAnythingRuns)
{
    livro();
    TmrgMovBanco w(contexto(), rdp, *caixaVKQ);
    w.show();
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* mensagem;
    } casos[] = {
        {"month 13", [&] { w.edtMes->setCurrentText(QStringLiteral("13")); }, "Mês inválido"},
        {"month 0", [&] { w.edtMes->setCurrentText(QStringLiteral("0")); }, "Mês inválido"},
        {"month empty", [&] { w.edtMes->setCurrentText(QString()); }, "Mês inválido"},
        {"month injected", [&] { w.edtMes->setCurrentText(QStringLiteral("3 or 1=1")); }, "Mês inválido"},
        {"year empty", [&] { w.edtAno->setText(QString()); }, "Ano inválido"},
        {"year 24", [&] { w.edtAno->setText(QStringLiteral("24")); }, "Ano inválido"},
        {"start 31/02", [&] { w.chkData->setChecked(true); w.edtData1->setText(QStringLiteral("31/02/2024")); w.edtData2->setText(QStringLiteral("31/03/2024")); },
         "Data inicial inválida"},
        {"end empty", [&] { w.chkData->setChecked(true); w.edtData1->setText(QStringLiteral("01/03/2024")); w.edtData2->setText(QString()); },
         "Data final inválida"},
        {"backwards", [&] { w.chkData->setChecked(true); w.edtData1->setText(QStringLiteral("31/03/2024")); w.edtData2->setText(QStringLiteral("01/03/2024")); },
         "A data final é anterior à data inicial."},
        {"no account", [&] { w.chkconta->setChecked(true); w.ComboConta->setCurrentIndex(-1); }, "Conta bancária: escolha a conta."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        for (QCheckBox* k : w.findChildren<QCheckBox*>())
            k->setChecked(false);
        prepara(w, 3, 2024);
        c.prepara();
        // Nothing read before the options pass.
        int leituras = 0;
        vk::db::setReadHook([&](const QString&, const QString&, const QVariantMap&, int) { ++leituras; });
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnImprimirClick();
        vk::db::setReadHook({});
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(leituras, 0);
    }
}

TEST_F(ExtratoBancosTest, PicturesOfTheWindowAndThePagesAt1366x768)
{
    livro();
    TmrgMovBanco w(contexto(), rdp, *caixaVKQ);
    w.resize(1366 - 16, 768 - 38);
    w.show();
    EXPECT_TRUE(w.grab().save(pasta() + QStringLiteral("/extrato_bancos.png")));
    for (QToolButton* b : {w.btnImprimir, w.btnSair})
        EXPECT_TRUE(w.rect().contains(b->mapTo(&w, b->rect().bottomRight())));
    EXPECT_EQ(w.btnExcel, nullptr);
    prepara(w, 3, 2024);
    dialogs.inspect([&](QDialog&) { EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QStringLiteral("/pagina_extrato.png"))); })
        .reject();
    w.btnImprimirClick();
    w.ModeloSaldo->setChecked(true);
    dialogs.inspect([&](QDialog&) { EXPECT_TRUE(vk::report::pageImage(rdp.documento(), 0, 1.5).save(pasta() + QStringLiteral("/pagina_saldos.png"))); })
        .reject();
    w.btnImprimirClick();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ExtratoBancosTest, APageBreakRepeatsTheTitleBlock)
{
    conta(1, "BANCO A", "1", "B1", "0");
    for (int i = 1; i <= 70; ++i)
        lanca(1, QDate(2024, 3, 1 + i % 28), "1.00", "C", "DEPOSITO");
    TmrgMovBanco w(contexto(), rdp, *caixaVKQ);
    w.show();
    prepara(w, 3, 2024);
    const QList<QStringList> paginas = imprimeJanela(dialogs, rdp, w);
    ASSERT_EQ(paginas.size(), 2);
    const QString cabecalho = linha({{1, QStringLiteral("Lancamento"), 'E'}, {15, QStringLiteral("Historico"), 'E'},
                                     {120, QStringLiteral("Valor debito"), 'D'}, {135, QStringLiteral("Valor credito"), 'D'}});
    for (const QStringList& p : paginas)
        EXPECT_TRUE(p.contains(cabecalho));
    // Every entry printed once, the total after them.
    const QStringList corpo = corpoRelatorio(paginas);
    EXPECT_EQ(corpo.filter(QStringLiteral("DEPOSITO")).size(), 70);
    EXPECT_EQ(corpo.last(), linha({{100, QStringLiteral("Total Saldo atual"), 'D'}, {135, QStringLiteral("70,00"), 'D'}}));
}
