// Four workstations started at once on one Firebird server (the shared engine, as a shop's
// network runs them): each writes its program version and the day's job mark on the same rows of
// CONFIG_GERAL while the others hold them, and each reaches its main window with no lock
// conflict handed to the user.
#include "ShellFixture.h"

#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <shell/Instalacao.h>
#include <shell/TarefasDoDia.h>
#include <shell/frmPrincipal.h>
#include <tests/support/Estacoes.h>
#include <tests/support/Fiacao.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

namespace {

using vk::test::Estacao;

class EstacoesIniciando : public vk::test::DataModulesFixture {
protected:
    static QString sinalDeInicio(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("inicia")); }
};

// The worker: one workstation's start, as the program runs it after the login.
TEST_F(EstacoesIniciando, Trabalhador)
{
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    ger_uteis = &uteis;
    DireitosMenu direitos;
    direitos.carrega(*gerencia, kNivelAdministrador, kSistemaRetaguarda);
    direitosMenu = &direitos;
    for (int i = 0; i < 6000 && !QFile::exists(sinalDeInicio(vk::test::pastaDaEstacao())); ++i) QThread::msleep(10);
    {
        TfrmPrincipal principal;
        frmPrincipal = &principal;
        principal.FormActivate();
        EXPECT_TRUE(principal.tmrMemoria->isActive()); // the activation ran to its end
        EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("VERSAO_PROGRAMA")), vk::shell::kVersaoPrograma);
        frmPrincipal = nullptr;
    }
    // Started again and again while the others start: the same rows, written over and over.
    for (int i = 0; i < 40; ++i) {
        Operacao op(contexto());
        op.aplicativo();
        configGeral->Grava_Valor_Referencia(QStringLiteral("VERSAO_PROGRAMA"), vk::shell::kVersaoPrograma);
        configGeral->Grava_Valor_Referencia(kChaveTarefasDia, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        ASSERT_TRUE(op.commit());
    }
    direitosMenu = nullptr;
    ger_uteis = nullptr;
}

TEST_F(EstacoesIniciando, QuatroEstacoesIniciadasJuntasChegamAJanelaPrincipal)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    // Rows that already exist: an older version and yesterday's mark, so every start updates them.
    configGeral->Grava_Valor_Referencia(QStringLiteral("VERSAO_PROGRAMA"), QStringLiteral("0.0.1"));
    configGeral->Grava_Valor_Referencia(kChaveTarefasDia, QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    ASSERT_TRUE(aplicativo->dtmCommit());
    std::vector<std::unique_ptr<Estacao>> estacoes;
    for (int i = 0; i < 4; ++i)
        estacoes.push_back(std::make_unique<Estacao>(QStringLiteral("EstacoesIniciando.Trabalhador"), folder(),
                                                     QMap<QString, QString>{{QStringLiteral("VORLEN_VOLUME_SERIAL"),
                                                                             QStringLiteral("E57AC00%1").arg(i)}}));
    QThread::msleep(1500);
    QFile(sinalDeInicio(folder())).open(QIODevice::WriteOnly);
    for (auto& e : estacoes) {
        EXPECT_TRUE(e->espera(5 * 60 * 1000)) << e->saida().toStdString();
        for (const char* bruto : {"deadlock", "update conflicts", "Erro de sistema", "lock conflict"})
            EXPECT_FALSE(e->saida().contains(QLatin1String(bruto), Qt::CaseInsensitive)) << e->saida().toStdString();
    }
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("VERSAO_PROGRAMA")), vk::shell::kVersaoPrograma);
}

} // namespace
