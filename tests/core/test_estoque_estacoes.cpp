// Stock moves with workstations as separate processes on one set of databases, as a shop's
// network runs them: a queued move replayed by two workstations at once is applied once, four
// workstations selling one product end with the stock equal to its trace and no raw error, and
// workstations that wait for locks finish within their time-outs.
#include "FuncoesFixture.h"

#include <data/FilaEstoque.h>
#include <tests/support/Estacoes.h>

#include <QDir>
#include <QFile>
#include <QThread>

namespace {

using vk::test::Estacao;

constexpr int kProduto = 10;
constexpr int kEstoqueInicial = 1000;

QStringList venda()
{
    return {"qtd_est_2", "", "-", "qtd_est", "1", "-", "Data_UltVen", "03/05/2024", "=", "Qtd_est_pend", "", "+"};
}

class EstoqueEstacoes : public vk::test::FuncoesFixture {
protected:
    void antesDaBiblioteca() override
    {
        if (bancosDoPai()) return; // a worker: its test wrote the settings
        ajuste(QStringLiteral("chkLog_de_caixa"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chk_ver_est_no_log"), QStringLiteral("SIM"));
        ajuste(QStringLiteral("chkCtrl_x_Estoque"), QStringLiteral("SIM"));
    }
    // Workers wait for the start file, so their work overlaps.
    static QString sinalDeInicio(const QString& pasta) { return QDir(pasta).filePath(QStringLiteral("inicia")); }
    static void esperaInicio()
    {
        for (int i = 0; i < 6000 && !QFile::exists(sinalDeInicio(vk::test::pastaDaEstacao())); ++i) QThread::msleep(10);
    }
    // Starts the workers, lets them connect, then gives the start together.
    std::vector<std::unique_ptr<Estacao>> inicia(int quantas, const QString& trabalho, QMap<QString, QString> extra = {})
    {
        EXPECT_TRUE(aplicativo->mainDb.transaction().commitRetaining());
        extra.insert(QStringLiteral("VORLEN_TRABALHO"), trabalho);
        std::vector<std::unique_ptr<Estacao>> estacoes;
        for (int i = 0; i < quantas; ++i)
            estacoes.push_back(std::make_unique<Estacao>(QStringLiteral("EstoqueEstacoes.Trabalhador"), folder(),
                                                         extra));
        QThread::msleep(1500);
        QFile(sinalDeInicio(folder())).open(QIODevice::WriteOnly);
        return estacoes;
    }
    void esperaTodas(std::vector<std::unique_ptr<Estacao>>& estacoes)
    {
        for (auto& e : estacoes) {
            EXPECT_TRUE(e->espera(10 * 60 * 1000)) << e->saida().toStdString();
            EXPECT_FALSE(e->saida().contains(QStringLiteral("deadlock"), Qt::CaseInsensitive)) << e->saida().toStdString();
            EXPECT_FALSE(e->saida().contains(QStringLiteral("update conflicts"), Qt::CaseInsensitive)) << e->saida().toStdString();
        }
    }
    double estoque()
    {
        return valor(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", kProduto}}).toDouble();
    }
    double estoqueEmpresa()
    {
        return valor(QStringLiteral("SELECT QTD_EST FROM ESTOQUE_EMPRESA WHERE COD_MER = :c AND COD_EMP = 1"), {{"c", kProduto}}).toDouble();
    }
    // Moves parked in the queue are applied by the next movement of any workstation.
    void drenaFila()
    {
        for (int i = 0; i < 5 && pendentes() > 0; ++i) {
            funcoes->Ajusta_Mercadoria_do_Log_();
            ASSERT_TRUE(aplicativo->dtmCommit());
        }
    }
    int pendentes() { return valor(QStringLiteral("SELECT COUNT(*) FROM LOG_AT_ESTOQUE WHERE STATUS = 0")).toInt(); }
    // What the trace says left the stock.
    double saidasDoRastro()
    {
        return valor(QStringLiteral("SELECT COALESCE(SUM(QTD_EST_LOG), 0) FROM LOGESTOQUE WHERE COD_MER = :c"), {{"c", kProduto}}).toDouble();
    }
};

// The worker: runs only as a process started by one of the tests below.
TEST_F(EstoqueEstacoes, Trabalhador)
{
    if (!bancosDoPai()) GTEST_SKIP() << "runs only as a workstation process";
    const QStringList trabalho = qEnvironmentVariable("VORLEN_TRABALHO").split(QLatin1Char(':'));
    if (qEnvironmentVariableIsSet("VORLEN_ESPERA_BLOQUEIO")) {
        vk::db::ConnectParams p = aplicativo->mainDb.params();
        p.lockTimeout = qEnvironmentVariableIntValue("VORLEN_ESPERA_BLOQUEIO");
        aplicativo->mainDb.disconnect();
        aplicativo->mainDb.connect(p);
    }
    esperaInicio();
    if (trabalho.value(0) == QLatin1String("repete")) {
        funcoes->Ajusta_Mercadoria_do_Log_();
        ASSERT_TRUE(aplicativo->dtmCommit());
        return;
    }
    const int vendas = trabalho.value(1).toInt();
    for (int i = 0; i < vendas; ++i) {
        funcoes->Ajusta_Mercadoria(kProduto, venda(), funcoes->Load_Cod_Empresa());
        funcoes->GravaLogEstoque(kProduto, QStringLiteral("Venda"), i + 1, 1, QStringLiteral("-"), QDate(2024, 5, 3));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
}

TEST_F(EstoqueEstacoes, DuasEstacoesRepetindoAFilaAplicamCadaMovimentoUmaVez)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    constexpr int kMovimentos = 40; // many, so one replay commits while the other still reads
    produto(kProduto, kEstoqueInicial);
    for (int i = 0; i < kMovimentos; ++i)
        vk::fila::enfileira(*aplicativo, kProduto, QStringLiteral("qtd_est=qtd_est-(1)"), QStringLiteral("01"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_EQ(pendentes(), kMovimentos);
    auto estacoes = inicia(2, QStringLiteral("repete"));
    esperaTodas(estacoes);
    drenaFila(); // a move both found locked stays for the next movement
    EXPECT_DOUBLE_EQ(estoque(), kEstoqueInicial - kMovimentos);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(), -kMovimentos);
    EXPECT_EQ(pendentes(), 0);
}

TEST_F(EstoqueEstacoes, QuatroEstacoesVendendoTerminamComOEstoqueIgualAoRastro)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    constexpr int kEstacoes = 4, kVendas = 100;
    produto(kProduto, kEstoqueInicial);
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto estacoes = inicia(kEstacoes, QStringLiteral("vende:%1").arg(kVendas));
    esperaTodas(estacoes);
    drenaFila();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_DOUBLE_EQ(saidasDoRastro(), kEstacoes * kVendas);
    EXPECT_DOUBLE_EQ(estoque(), kEstoqueInicial - kEstacoes * kVendas);
    EXPECT_DOUBLE_EQ(estoqueEmpresa(), -kEstacoes * kVendas);
}

TEST_F(EstoqueEstacoes, EstacoesQueEsperamPorBloqueiosTerminamDentroDoTempo)
{
    if (!vk::test::emMotorCompartilhado()) {
        ASSERT_EQ(vk::test::rodaEmMotorCompartilhado(), 0);
        return;
    }
    constexpr int kEstacoes = 4, kVendas = 50;
    produto(kProduto, kEstoqueInicial);
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto estacoes = inicia(kEstacoes, QStringLiteral("vende:%1").arg(kVendas), {{QStringLiteral("VORLEN_ESPERA_BLOQUEIO"), QStringLiteral("3")}});
    esperaTodas(estacoes);
    drenaFila();
    EXPECT_EQ(pendentes(), 0);
    EXPECT_DOUBLE_EQ(estoque(), kEstoqueInicial - kEstacoes * kVendas);
    EXPECT_DOUBLE_EQ(saidasDoRastro(), kEstacoes * kVendas);
}

} // namespace
