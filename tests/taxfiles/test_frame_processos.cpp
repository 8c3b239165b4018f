// Runs as processes: a writer killed mid-file (SIGKILL) and two workstations starting a run at
// the same moment on one fiscal database.
#include "FrameFixture.h"

#include <tests/support/Estacoes.h>
#include <tests/support/ProcessoFilho.h>

#include <QThread>

#include <csignal>
#include <cstdio>

using namespace vk::test;
using vk::sped::EscritorEfd;

namespace {

const char* const kNome = "Efd_PC_Pva_11222333000181_01012025_31012025.txt";

class FrameProcessos : public FrameFixture {
protected:
    QString pasta() const { return folder() + QStringLiteral("/saida"); }
    QString arquivo() const { return pasta() + QLatin1Char('/') + QLatin1String(kNome); }
};

TEST_F(FrameProcessos, AWriterKilledMidFileLeavesTheEarlierFileAndNoPartialOne)
{
    QDir().mkpath(pasta());
    {
        QFile antigo(arquivo());
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("|0000|arquivo anterior|\r\n");
    }
    escritor.reset();
    sped.reset();
    fechaModulos();
    const FimDoFilho fim = rodaTesteFilho(QStringLiteral("FrameMorto.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU"))) << fim.saida.toStdString();
    EXPECT_EQ(le(arquivo()), QByteArray("|0000|arquivo anterior|\r\n"));

    // The next run on the same database: the killed run's lock is gone, its leftovers too.
    reabreModulos();
    sped = std::make_unique<TdtmSped>(*nfe);
    escritor = std::make_unique<EscritorEfd>(*sped);
    ASSERT_NO_THROW(escritor->Open_File());
    escritor->CriaArquivo(arquivo());
    escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0000")) + QStringLiteral("|novo|"));
    escritor->FechaArquivo();
    EXPECT_EQ(le(arquivo()), QByteArray("|0000|novo|\r\n"));
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QLatin1String(kNome)});
}

class FrameMorto : public SoComoFilho<FrameFixture> {};

TEST_F(FrameMorto, WritesHalfAFileAndDies)
{
    escritor->Open_File();
    escritor->CriaArquivo(folder() + QStringLiteral("/saida/") + QLatin1String(kNome));
    for (int i = 0; i < 700; ++i) escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0150")) + QStringLiteral("|linha|"));
    std::printf("MORREU\n");
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// Killed once the new file took its name and before the run's commit: the new file stays whole
// under its name and nothing else is left in the user's folder, hidden files included; the
// hidden copy an older version kept there is removed by the file's next write.
TEST_F(FrameProcessos, AWriterKilledBetweenTheReplacementAndItsCommitLeavesOneWholeFileAndNoCopy)
{
    QDir().mkpath(pasta());
    {
        QFile antigo(arquivo());
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("|0000|arquivo anterior|\r\n");
    }
    escritor.reset();
    sped.reset();
    fechaModulos();
    const FimDoFilho fim = rodaTesteFilho(QStringLiteral("FrameMortoNoLugar.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("NO LUGAR"))) << fim.saida.toStdString();
    const QDir::Filters todos = QDir::Files | QDir::Hidden | QDir::System;
    EXPECT_EQ(le(arquivo()), QByteArray("|0000|novo|\r\n"));
    EXPECT_EQ(QDir(pasta()).entryList(todos), QStringList{QLatin1String(kNome)});

    // A copy an older version left beside the file goes with the file's next write.
    const QString velha = pasta() + QStringLiteral("/.") + QLatin1String(kNome) + QStringLiteral(".anterior");
    {
        QFile f(velha);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("|0000|arquivo anterior|\r\n");
    }
    reabreModulos();
    sped = std::make_unique<TdtmSped>(*nfe);
    escritor = std::make_unique<EscritorEfd>(*sped);
    ASSERT_NO_THROW(escritor->Open_File());
    escritor->CriaArquivo(arquivo());
    escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0000")) + QStringLiteral("|outro|"));
    escritor->PoeArquivoNoLugar();
    EXPECT_EQ(QDir(pasta()).entryList(todos), QStringList{QLatin1String(kNome)});
    // A refused commit puts the earlier file back whole, and leaves nothing else.
    escritor->DevolveAnterior();
    EXPECT_EQ(le(arquivo()), QByteArray("|0000|novo|\r\n"));
    EXPECT_EQ(QDir(pasta()).entryList(todos), QStringList{QLatin1String(kNome)});
    escritor->Close_File();
}

class FrameMortoNoLugar : public SoComoFilho<FrameFixture> {};

TEST_F(FrameMortoNoLugar, PutsTheFileInPlaceAndDiesBeforeTheCommit)
{
    escritor->Open_File();
    escritor->CriaArquivo(folder() + QStringLiteral("/saida/") + QLatin1String(kNome));
    escritor->EscreveLinha(escritor->ContaBloco(QStringLiteral("0000")) + QStringLiteral("|novo|"));
    escritor->PoeArquivoNoLugar();
    std::printf("NO LUGAR\n");
    std::fflush(stdout);
    std::raise(SIGKILL);
}

// A workstation: waits for the parent's signal, then starts a run. The one that runs stages
// five lines, keeps the run open a while and checks its rows are still there; the other is told.
TEST_F(FrameProcessos, Trabalhador)
{
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    const QString sinal = QDir(pastaDaEstacao()).filePath(QStringLiteral("comeca"));
    for (int i = 0; i < 6000 && !QFile::exists(sinal); ++i) QThread::msleep(10);
    try {
        escritor->Open_File();
    } catch (const vk::sped::ExecucaoEmAndamento& e) {
        std::printf("AVISADA %s\n", e.what());
        std::fflush(stdout);
        return;
    }
    for (int i = 0; i < 5; ++i) escritor->ContaBloco(QStringLiteral("0150"));
    escritor->gravaLinhasDoBloco9();
    sped->dtmSpedCommit().exige();
    QThread::msleep(6000);
    const QStringList n = linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM EFDCTBLOCO"));
    escritor->Close_File();
    std::printf("RODOU %s\n", qPrintable(n.value(0)));
    std::fflush(stdout);
}

TEST_F(FrameProcessos, TwoWorkstationsStartingAtOnceOneRunsTheOtherIsTold)
{
    if (!emMotorCompartilhado()) {
        ASSERT_EQ(rodaEmMotorCompartilhado(), 0);
        return;
    }
    std::vector<std::unique_ptr<Estacao>> estacoes;
    for (int i = 0; i < 2; ++i)
        estacoes.push_back(std::make_unique<Estacao>(QStringLiteral("FrameProcessos.Trabalhador"), folder()));
    QThread::msleep(2500);
    QFile(QDir(folder()).filePath(QStringLiteral("comeca"))).open(QIODevice::WriteOnly);
    QString saidas;
    for (auto& e : estacoes) {
        EXPECT_TRUE(e->espera(5 * 60 * 1000)) << e->saida().toStdString();
        saidas += e->saida();
    }
    EXPECT_EQ(saidas.count(QStringLiteral("RODOU 5")), 1) << saidas.toStdString();
    EXPECT_EQ(saidas.count(QStringLiteral("AVISADA ")), 1) << saidas.toStdString();
    EXPECT_TRUE(saidas.contains(QString::fromUtf8(vk::sped::kMsgExecucaoEmAndamento))) << saidas.toStdString();
}

} // namespace
