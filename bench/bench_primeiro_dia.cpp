// A shop's first day timed: the scenario of tests/scenarios (the program driven through its
// windows, with the emitter's stand-in, the TEF manager, the receipt printer and the scale as
// peers) step by step, without the kills, and their whole time. Step 5, the counter sale, is timed
// against the raw statements it issues: every statement that changed data while it ran is
// recorded (SQL text and bound values) and run again, in the same order, on copies of the
// databases as they were before the sale, with one commit per database; prints both times and
// their ratio.
#include "ReplayBruto.h"

#include <tests/scenarios/PrimeiroDia.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

const char* const kBancos[] = {"GERENCIA.VKQ", "Aplicativo.vkq", "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"};

class BancadaPrimeiroDia : public vk::test::PrimeiroDia {};

TEST_F(BancadaPrimeiroDia, TheFirstDayAndItsCounterSaleAgainstTheRawStatements)
{
    QElapsedTimer t;
    std::vector<std::pair<const char*, qint64>> passos;
    const auto passo = [&](const char* nome, const std::function<void()>& f) {
        t.restart();
        f();
        passos.emplace_back(nome, t.nsecsElapsed());
    };
    passo("1 first start, company, administrator, login", [this] { passo1_PrimeiroInicio(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("2 settings", [this] { passo2_Configuracoes(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("3 registers", [this] { passo3_Cadastros(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("4 cash desk opening", [this] { passo4_AberturaCaixa(); });
    ASSERT_FALSE(HasFatalFailure());

    // The databases as they are before the sale: the program closed, its files copied, started again.
    encerraPrograma();
    const QDir copias(QDir(folder()).filePath(QStringLiteral("antes_da_venda")));
    QDir().mkpath(copias.path());
    for (const char* b : kBancos) ASSERT_TRUE(QFile::copy(bancoArquivo(QLatin1String(b)), copias.filePath(QLatin1String(b)))) << b;
    iniciaPrograma(false);
    ASSERT_FALSE(HasFatalFailure());

    qint64 bruto = 0;
    std::size_t comandos = 0;
    {
        vk::bench::ReplayBruto replay;
        replay.grava();
        passo("5 counter sale", [this] { passo5_VendaBalcao(); });
        replay.para();
        ASSERT_FALSE(HasFatalFailure());
        // The raw statements of the sale on the copies: connections made first, then timed.
        replay.conexoesEm(copias);
        bruto = replay.repete().parede;
        comandos = replay.comandos().size();
    }
    const qint64 venda = passos.back().second;

    passo("6 credit sale and a cancelled sale", [this] { passo6_VendasSeguintes(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("7 closing, backup, start again, the stored state", [this] { passo7_FechamentoEReinicio(); });
    ASSERT_FALSE(HasFatalFailure());

    qint64 total = 0;
    std::printf("A shop's first day through the windows (the program, its peers, without the kills):\n");
    for (const auto& [nome, ns] : passos) {
        std::printf("  step %-46s %9.1f ms\n", nome, ns / 1e6);
        total += ns;
    }
    std::printf("  whole scenario (steps 1 to 7)                    %9.1f ms\n", total / 1e6);
    std::printf("Step 5, the counter sale (keys, scale, NFC-e, receipt):  %9.1f ms\n", venda / 1e6);
    std::printf("its %zu raw statements on the same databases:            %9.1f ms\n", comandos, bruto / 1e6);
    std::printf("ratio counter sale / raw statements: %.1f\n", bruto > 0 ? double(venda) / double(bruto) : 0.0);
}

} // namespace
