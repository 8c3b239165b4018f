#include "ShellFixture.h"

#include <shell/MenuPrincipal.h>
#include <shell/TarefasDoDia.h>

using namespace vk::test;

class ShellTarefas : public ShellFixture {
protected:
    void TearDown() override
    {
        RegistraTarefaDia(kTarefaPontosFidelidade, {});
        RemoveAcaoMenu(QStringLiteral("Bloqueiodeclientes1"));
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
    RegistraAcaoMenu(QStringLiteral("Bloqueiodeclientes1"), [&] { ++janelas; });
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
