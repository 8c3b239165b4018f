// Order numbers (parked numbers first, lowest first, a number in use skipped, the generator
// alone with chkOsNaoReporNro, two workstations) and the edit lock taken by the list's load,
// also by two processes at the same moment.
#include "OrdemFixture.h"

#include <data/Operacao.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <service/rules/ListaOrdens.h>
#include <tests/support/Estacoes.h>

#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

using namespace vk::os;

class OrdemNumero : public vk::test::OrdemFixture {
protected:
    void parca(std::initializer_list<int> numeros)
    {
        for (int n : numeros) ReporNumeroOs(*aplicativo, n, false);
    }
    void geradorEm(int valor)
    {
        aplicativo->mainDb.executeImmediate(QStringLiteral("SET GENERATOR GERA_CODIGO_ORDEM_SERVICO TO %1").arg(valor));
    }
};

TEST_F(OrdemNumero, ParkedNumbersFirstLowestFirstThenTheGenerator)
{
    geradorEm(20);
    parca({7, 5, 7}); // parked twice: kept once
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 2);
    EXPECT_EQ(BuscaNumeroOs(*aplicativo, false), 5);
    EXPECT_EQ(BuscaNumeroOs(*aplicativo, false), 7);
    EXPECT_EQ(BuscaNumeroOs(*aplicativo, false), 21);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
}

TEST_F(OrdemNumero, ANumberInUseIsSkipped)
{
    geradorEm(30);
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD) VALUES (3)"));
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD) VALUES (31)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    parca({3});
    EXPECT_EQ(BuscaNumeroOs(*aplicativo, false), 32); // 3 is in use, 31 too
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
}

TEST_F(OrdemNumero, TheGeneratorAloneWithTheSetting)
{
    geradorEm(40);
    parca({5});
    ajuste(QStringLiteral("chkOsNaoReporNro"), QStringLiteral("SIM"));
    EXPECT_EQ(Load_Numero_OS(contexto(), QStringLiteral("buscar"), 0), 41);
    EXPECT_EQ(Load_Numero_OS(contexto(), QStringLiteral("REPOR"), 41), 41);
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 1); // only the 5 of before
    ajuste(QStringLiteral("chkOsNaoReporNro"), QStringLiteral("NAO"));
    EXPECT_EQ(Load_Numero_OS(contexto(), QStringLiteral("REPOR"), 41), 41);
    EXPECT_EQ(Load_Numero_OS(contexto(), QStringLiteral("BUSCAR"), 0), 5);
    EXPECT_EQ(Load_Numero_OS(contexto(), QStringLiteral("BUSCAR"), 0), 41);
}

TEST_F(OrdemNumero, TwoWorkstationsNeverShareANumber)
{
    geradorEm(50);
    parca({5, 7});
    auto outra = segundaEstacao();
    QList<int> tomados;
    for (int i = 0; i < 3; ++i) {
        tomados << BuscaNumeroOs(*aplicativo, false);
        tomados << BuscaNumeroOs(*outra, false);
    }
    EXPECT_EQ(tomados, (QList<int>{5, 7, 51, 52, 53, 54}));
}

TEST_F(OrdemNumero, TheSecondTerminalIsToldTheOrderIsInUse)
{
    auto outra = segundaEstacao();
    EXPECT_EQ(carregaParaEdicao(*aplicativo, 8), Veredicto::segue());
    EXPECT_EQ(carregaParaEdicao(*outra, 8), Veredicto::recusa(QStringLiteral("Ordem esta sendo usada em outro terminal.")));
    EXPECT_TRUE(ordemBloqueada(*outra, 8));
    vk::notas::liberaControleOs(*outra); // "Liberar controle de O.S." frees every lock
    EXPECT_EQ(carregaParaEdicao(*outra, 8), Veredicto::segue());
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO")), 1);
}

// The lock and a drawn number go in short transactions of their own: while this workstation has
// an operation open with work not yet committed, the second sees the order taken, then free, and
// takes the number given back, at once; undoing that operation brings none of it back.
TEST_F(OrdemNumero, TheLockAndAGivenBackNumberAreSeenAtOnceWhateverOperationIsOpen)
{
    geradorEm(70);
    auto outra = segundaEstacao();
    const int numero = Load_Numero_OS(contexto(), QStringLiteral("BUSCAR"), 0);
    ASSERT_EQ(numero, 71);
    {
        Operacao op(contexto());
        op.aplicativo().INSERTFILE(QStringLiteral("LINK_OPERACAO"), {QStringLiteral("MANDA_OPER"), QStringLiteral("EM ABERTO")});
        ASSERT_TRUE(vk::notas::bloqueiaOrdem(*aplicativo, 9));
        EXPECT_TRUE(ordemBloqueada(*outra, 9));
        vk::notas::liberaOrdem(*aplicativo, 9);
        EXPECT_FALSE(ordemBloqueada(*outra, 9));
        EXPECT_TRUE(vk::notas::bloqueiaOrdem(*outra, 9));
        EXPECT_EQ(Load_Numero_OS(contexto(), QStringLiteral("REPOR"), numero), numero);
        EXPECT_EQ(BuscaNumeroOs(*outra, false), numero);
    }
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO")), 1); // the other's lock; the open work undone
    EXPECT_FALSE(vk::notas::bloqueiaOrdem(*aplicativo, 9));
    EXPECT_EQ(conta(QStringLiteral("NFE_REPOSITORIO")), 0);
}

// Two processes take the lock of one order at the same moment, under the shared engine:
// exactly one gets it.
TEST_F(OrdemNumero, TwoAtOnceOneWins)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    fechaModulos();
    const QString largada = folder() + QStringLiteral("/largada");
    const QMap<QString, QString> amb{{QStringLiteral("VORLEN_TESTE_LARGADA"), largada}};
    vk::test::Estacao a(QStringLiteral("BloqueioFilho.*"), folder(), amb);
    vk::test::Estacao b(QStringLiteral("BloqueioFilho.*"), folder(), amb);
    // Both connect and wait for the start.
    QThread::msleep(3000);
    QFile f(largada);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_TRUE(a.espera(120000)) << a.saida().toStdString();
    ASSERT_TRUE(b.espera(120000)) << b.saida().toStdString();
    const QString sa = a.saida(), sb = b.saida();
    const int ganhou = int(sa.contains(QStringLiteral("TOMOU 1"))) + int(sb.contains(QStringLiteral("TOMOU 1")));
    const int perdeu = int(sa.contains(QStringLiteral("TOMOU 0"))) + int(sb.contains(QStringLiteral("TOMOU 0")));
    EXPECT_EQ(ganhou, 1) << sa.toStdString() << sb.toStdString();
    EXPECT_EQ(perdeu, 1) << sa.toStdString() << sb.toStdString();
    reabreModulos();
    EXPECT_EQ(conta(QStringLiteral("LINK_OPERACAO"), QStringLiteral("MANDA_OPER = 'BLOCK_OS' AND MANDA_NRO_OPE = 60")), 1);
}

class BloqueioFilho : public vk::test::SoComoFilho<vk::test::OrdemFixture> {};

TEST_F(BloqueioFilho, TakesTheLockAtTheStart)
{
    const QString largada = qEnvironmentVariable("VORLEN_TESTE_LARGADA");
    (void)conta(QStringLiteral("LINK_OPERACAO")); // connected before the start
    for (int i = 0; i < 6000 && !QFile::exists(largada); ++i) QThread::msleep(5);
    const bool tomou = vk::notas::bloqueiaOrdem(*aplicativo, 60);
    std::printf("TOMOU %d\n", tomou ? 1 : 0);
    std::fflush(stdout);
}

} // namespace
