#include "ShellFixture.h"
#include "tests/support/BusinessFixture.h"

#include <finance/receivables/PontosFidelidade.h>

#include <shell/MenuPrincipal.h>
#include <shell/TarefasDoDia.h>
#include <shell/TarefasDoPrograma.h>

using namespace vk::test;

class ShellTarefas : public ShellFixture {
protected:
    void TearDown() override
    {
        RegistraTarefaDia(kTarefaPontosFidelidade, {});
        ShellFixture::TearDown();
    }
    void log(const QDate& dia)
    {
        vk::db::Query q(aplicativo->mainDb);
        q.setSql(QStringLiteral("INSERT INTO LOG_GERAL (DATA, OPERACAO, LOG) VALUES (:d, 'TESTE', 'x')"));
        q.setParam(QStringLiteral("d"), dia);
        q.ExecSQL();
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
};

TEST_F(ShellTarefas, RunOncePerDayPurgingOldLogsAndSkippingFeaturesNotInstalled)
{
    const QDate hoje(2026, 3, 20);
    log(hoje.addDays(-91));
    log(hoje.addDays(-90));
    log(hoje);
    QList<QDate> pontos;
    RegistraTarefaDia(kTarefaPontosFidelidade, [&](const QDate& d) { pontos << d; });

    const ResultadoTarefas r = ExecutaTarefasDoDia(*config, *aplicativo, hoje);
    EXPECT_TRUE(r.executou);
    EXPECT_TRUE(r.executadas.contains(kTarefaLimpaLog));
    EXPECT_TRUE(r.executadas.contains(kTarefaPontosFidelidade));
    // The blocking window is installed: its monthly offer runs (and asks nothing while switched off).
    EXPECT_EQ(r.desativadas, (QStringList{kTarefaInventarioSped, kTarefaContasRecorrentes}));
    EXPECT_TRUE(r.executadas.contains(kTarefaBloqueioMensal));
    EXPECT_EQ(pontos, QList<QDate>{hoje});
    EXPECT_EQ(conta(aplicativo->mainDb, QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")), 2); // 90 days old stays

    // Again the same day (another workstation, a restart): nothing runs.
    log(hoje.addDays(-200));
    auto outra = segundaEstacao();
    EXPECT_FALSE(ExecutaTarefasDoDia(*config, *outra, hoje).executou);
    EXPECT_EQ(pontos.size(), 1);
    EXPECT_EQ(conta(aplicativo->mainDb, QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")), 3);

    // The next day they run again; the row of 90 days ago is now 91 days old.
    EXPECT_TRUE(ExecutaTarefasDoDia(*config, *aplicativo, hoje.addDays(1)).executou);
    EXPECT_EQ(conta(aplicativo->mainDb, QStringLiteral("SELECT COUNT(*) FROM LOG_GERAL")), 1);
}

TEST_F(ShellTarefas, MonthlyBlockingOfferIsAskedOncePerMonthWhenSwitchedOn)
{
    int janelas = 0;
    const AcaoSubstituida bloqueio(QStringLiteral("Bloqueiodeclientes1"), [&] { ++janelas; });
    config->Grava_Valor_Referencia(QStringLiteral("chkBloqMes"), QStringLiteral("NAO"));
    EXPECT_FALSE(OfereceBloqueioMensal(*config, QDate(2026, 3, 20), [&] { ++janelas; }));

    config->Grava_Valor_Referencia(QStringLiteral("chkBloqMes"), QStringLiteral("SIM"));
    config->Grava_Valor_Referencia(QStringLiteral("Exe_Bloq_Automatico"), QStringLiteral("01/02/2026"));
    dialogs.expect("Deseja realizar o bloqueio de contas dos clientes?").click("Confirma");
    const ResultadoTarefas r = ExecutaTarefasDoDia(*config, *aplicativo, QDate(2026, 3, 20));
    EXPECT_TRUE(r.executadas.contains(kTarefaBloqueioMensal));
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("Exe_Bloq_Automatico")), QStringLiteral("01/03/2026"));
    EXPECT_FALSE(OfereceBloqueioMensal(*config, QDate(2026, 3, 31), [&] { ++janelas; }));

    // "Cancela" skips the window but the month counts as offered.
    dialogs.expect("Deseja realizar o bloqueio").click("Cancela");
    EXPECT_TRUE(OfereceBloqueioMensal(*config, QDate(2026, 4, 2), [&] { ++janelas; }));
    EXPECT_EQ(janelas, 1);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("Exe_Bloq_Automatico")), QStringLiteral("01/04/2026"));
}

// The program's own jobs, installed as its start installs them, on a day that opens a month
// with recurring payables registered and with loyalty points past their term.
class TarefasDoPrograma : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        receber->dtmConectBanco(true);
        InstalaTarefasDoDia();
    }
    void TearDown() override
    {
        RemoveTarefasDoDia();
        BusinessFixture::TearDown();
    }
    void pontos(int cliente, const QDate& data, const char* ganhos, const char* ativos)
    {
        rec(QStringLiteral("INSERT INTO MOV_CARTAO_FIDELIDADE (DATA_VEN, NRO_VEN, COD_CX, COD_CLI, QTD_PONTOS, QTD_PONTOS_ATIVO, OPERACAO, "
                           "DESCRCAO_OP, VLR_VEN) VALUES (:d, 1, 1, :c, :g, :a, '+', 'Venda: 1', 10)"),
            {{QStringLiteral("d"), data}, {QStringLiteral("c"), cliente}, {QStringLiteral("g"), QString::fromLatin1(ganhos).toDouble()},
             {QStringLiteral("a"), QString::fromLatin1(ativos).toDouble()}});
    }
    // In thousandths of a point.
    int pontosDe(int cliente, const char* operacao, const char* coluna)
    {
        return rec(QStringLiteral("SELECT CAST(COALESCE(SUM(%1), 0) * 1000 AS INTEGER) FROM MOV_CARTAO_FIDELIDADE WHERE COD_CLI = :c AND OPERACAO = :o")
                       .arg(QLatin1String(coluna)),
                   {{QStringLiteral("c"), cliente}, {QStringLiteral("o"), QLatin1String(operacao)}})
            .toInt();
    }
};

TEST_F(TarefasDoPrograma, TheFirstDayOfAMonthPostsTheRecurringPayablesAndExpiresPointsPastTheirTerm)
{
    const QDate hoje(2026, 4, 2);
    // March was posted; April has a sundry payee's rent on day 10 and an employee's salary.
    sql(QStringLiteral("INSERT INTO CAD_CONTAS_PAGAR (COD_CAD, NOME_CAD, ORIG_CAD, TIPO_CAD, VLR_LAN, LANC_VLR, DIA_LAN, ATIVO) "
                       "VALUES (101, 'ALUGUEL DA LOJA', 'DIVERSAS', 'J', 1250.50, 'T', 10, 'T')"));
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, SAL_FUN, LANC_VLR, CPF_FUN) VALUES (8, 'CARLOS', 1800, 'T', '12345678901')"));
    ajuste(QStringLiteral("nMes_Lancado_Cp"), QStringLiteral("3"));
    ajuste(QStringLiteral("nAno_Lancado_Cp"), QStringLiteral("2026"));
    // Points expire 60 days after their sale: customer 5's January sale has expired, its March
    // one not; customer 6's old sale was partly redeemed, its rest expires; 7's sale of exactly
    // 60 days ago is still inside the term.
    ajuste(QStringLiteral("edtPrazopontos"), QStringLiteral("60"));
    pontos(5, QDate(2026, 1, 10), "10.000", "10.000");
    pontos(5, QDate(2026, 3, 20), "4.500", "4.500");
    pontos(6, QDate(2025, 12, 1), "8.000", "3.250");
    pontos(7, hoje.addDays(-60), "2.000", "2.000");
    ASSERT_TRUE(receber->dtmReceberCommit());

    dialogs.expect(QStringLiteral("Gerado Movimento de Contas a Pagar Automaticamente para")).expect(QStringLiteral("Mes = Abril Ano = 2026")).click(QStringLiteral("OK"));
    const ResultadoTarefas r = ExecutaTarefasDoDia(*config, *aplicativo, hoje);
    EXPECT_TRUE(r.executou);
    EXPECT_TRUE(r.desativadas.isEmpty()) << r.desativadas.join(QStringLiteral(", ")).toStdString();
    for (const QString& t : {kTarefaBloqueioMensal, kTarefaInventarioSped, kTarefaPontosFidelidade, kTarefaContasRecorrentes, kTarefaLimpaLog})
        EXPECT_TRUE(r.executadas.contains(t)) << t.toStdString();

    // The rent on its day, the salary on the month's last day.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_TIT, EXTRACT(DAY FROM DATA_VEN), EXTRACT(MONTH FROM DATA_VEN), CAST(VLR_PAR * 100 AS INTEGER), "
                                    "NRO_TIT FROM CONTASAPAGAR ORDER BY TIP_TIT")),
              (QStringList{QStringLiteral("DI|10|4|125050|M=4 A=2026 ALUGUEL D"), QStringLiteral("FU|30|4|180000|M=4A=2026 CARLOS")}));
    // Expired points leave the active total and are one "-" row a customer, dated today.
    EXPECT_EQ(pontosDe(5, "+", "QTD_PONTOS_ATIVO"), 4500);
    EXPECT_EQ(pontosDe(5, "-", "QTD_PONTOS"), 10000);
    EXPECT_EQ(pontosDe(6, "+", "QTD_PONTOS_ATIVO"), 0);
    EXPECT_EQ(pontosDe(6, "-", "QTD_PONTOS"), 3250);
    EXPECT_EQ(pontosDe(7, "+", "QTD_PONTOS_ATIVO"), 2000);
    EXPECT_EQ(pontosDe(7, "-", "QTD_PONTOS"), 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM MOV_CARTAO_FIDELIDADE WHERE OPERACAO = '-' AND DATA_VEN = :d AND DESCRCAO_OP = :h"),
                  {{QStringLiteral("d"), hoje}, {QStringLiteral("h"), QString::fromUtf8(vk::receber::kPontosVencidos)}})
                  .toInt(),
              2);

    // The next day: the month is posted, nothing more expired; customer 7's points now have.
    const ResultadoTarefas amanha = ExecutaTarefasDoDia(*config, *aplicativo, hoje.addDays(1));
    EXPECT_TRUE(amanha.executou);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt(), 2);
    EXPECT_EQ(pontosDe(5, "-", "QTD_PONTOS"), 10000);
    EXPECT_EQ(pontosDe(7, "+", "QTD_PONTOS_ATIVO"), 0);
    EXPECT_EQ(pontosDe(7, "-", "QTD_PONTOS"), 2000);
}

// Without a term the points never expire; the SPED reminder speaks only with the SPED on, in
// January and February, while the year-end inventory is not recorded.
TEST_F(TarefasDoPrograma, NoTermKeepsThePointsAndTheInventoryReminderWaitsForTheSpedAndTheSeason)
{
    pontos(5, QDate(2020, 1, 10), "10.000", "10.000");
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajuste(QStringLiteral("nMes_Lancado_Cp"), QStringLiteral("2"));
    ajuste(QStringLiteral("nAno_Lancado_Cp"), QStringLiteral("2026"));
    EXPECT_TRUE(ExecutaTarefasDoDia(*config, *aplicativo, QDate(2026, 2, 10)).executadas.contains(kTarefaPontosFidelidade));
    EXPECT_EQ(pontosDe(5, "+", "QTD_PONTOS_ATIVO"), 10000);

    EXPECT_TRUE(LembreteInventarioSped(*config, *aplicativo, QDate(2026, 2, 10)).isEmpty()); // SPED off
    ajuste(QStringLiteral("s_p_c_Habilitado"), QStringLiteral("SIM"));
    const QString lembrete = LembreteInventarioSped(*config, *aplicativo, QDate(2026, 2, 10));
    EXPECT_TRUE(lembrete.contains(QStringLiteral("31/12/2025"))) << lembrete.toStdString();
    EXPECT_TRUE(lembrete.contains(QString::fromUtf8("Relatórios > Estoque > Livro de inventário - produtos"))) << lembrete.toStdString();
    EXPECT_TRUE(LembreteInventarioSped(*config, *aplicativo, QDate(2026, 3, 1)).isEmpty()); // past February
    sql(QStringLiteral("INSERT INTO MERCADORIAS_INVENTARIO (COD_MER, ANO_INV, MES_INV, COD_EMP, QTD_EST, SUB_TOT) VALUES (1, 2025, 12, 1, 2, 30)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_TRUE(LembreteInventarioSped(*config, *aplicativo, QDate(2026, 1, 5)).isEmpty()); // recorded

    // At the day's start the reminder is a notice.
    sql(QStringLiteral("DELETE FROM MERCADORIAS_INVENTARIO"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("31/12/2025")).click(QStringLiteral("OK"));
    EXPECT_TRUE(ExecutaTarefasDoDia(*config, *aplicativo, QDate(2026, 2, 11)).executadas.contains(kTarefaInventarioSped));
}
