// A shop's month timed: the month of tests/scenarios (the first day, then buying, orders,
// invoices, bank slips, the workshop, transport, payables and the month's close, the program
// driven through its windows offscreen with its peers: the emitter's stand-in, the TEF manager,
// the printer simulator, the bank's files), without the kills. Prints each step's and the whole
// month's wall-clock and processor time. The processor time is this process's, every thread of it
// (the program, its embedded database engine, Qt's and the PDF rendering's helpers), so it can
// pass the wall clock; the peers run apart and are not in it.
//
// Steps 1 (purchases), 3 (invoices) and 4 (bank slips and the return) are each timed against the
// raw statements the step issued: every statement that changed data while the step ran is
// recorded by the statement hook (SQL text and bound values) and run again, in the same order,
// on copies of the databases as they stood before the step, with one commit per database at the
// end. Copies, not the same databases in a transaction rolled back: after the step its rows and
// numbers are already there, and the statements would meet their own keys; the copies are the
// state the step met. For the copies the program is closed (with its backup, as a user closes
// it) and started again through the login before the step; that close, the copy, the start and
// the replay are outside every time printed. Both sides start cold: the step on a program just
// started, the replay on connections just made to the copies.
//
// What each ratio covers: the step's time is all of it, as a user waits for it: the windows and
// their offscreen painting, the scripted dialogs, the PDFs rendered and read back, the peers'
// answers, the reads that fill the windows and check the rules, the statements that write and
// the step's commits. The raw side is the writing statements alone, prepared and run bare, and
// one commit per database. So the ratio is the whole step against the least database work its
// result needs, not the database layer's own overhead; the processor-time ratio leaves out the
// time spent waiting for the disk and the peers.
#include "ReplayBruto.h"

#include <tests/scenarios/UmMes.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using vk::bench::Tempo;

class BancadaUmMes : public vk::test::UmMes {
protected:
    // The databases as they stand now, copied to `pasta`: the program closed, its database files
    // copied, the program started again through the login.
    void copiaBancos(const QDir& pasta)
    {
        encerraPrograma();
        ASSERT_FALSE(HasFatalFailure());
        programa.reset();
        ASSERT_TRUE(QDir().mkpath(pasta.path()));
        const QDir bancos(QFileInfo(bancoArquivo(QStringLiteral("Aplicativo.vkq"))).path());
        const QStringList arquivos = bancos.entryList({QStringLiteral("*.vkq"), QStringLiteral("*.VKQ")}, QDir::Files);
        ASSERT_FALSE(arquivos.isEmpty()) << bancos.path().toStdString();
        for (const QString& a : arquivos) {
            QFile::remove(pasta.filePath(a));
            ASSERT_TRUE(QFile::copy(bancos.filePath(a), pasta.filePath(a))) << a.toStdString();
        }
        iniciaPrograma(false);
    }
};

struct Passo {
    const char* nome;
    Tempo tempo;
};

struct ContraBruto {
    const char* nome;
    Tempo passo, bruto;
    std::size_t comandos;
};

TEST_F(BancadaUmMes, TheMonthAndItsStepsAgainstTheirRawStatements)
{
    std::vector<Passo> passos;
    std::vector<ContraBruto> contraBruto;
    const auto passo = [&](const char* nome, const std::function<void()>& f) {
        vk::bench::Cronometro t;
        f();
        passos.push_back({nome, t.tempo()});
        return passos.back().tempo;
    };
    // A step timed against its raw statements, replayed on the copies made before it.
    const auto passoContraBruto = [&](const char* nome, const char* copias, const std::function<void()>& f) {
        const QDir pasta(QDir(folder()).filePath(QLatin1String(copias)));
        copiaBancos(pasta);
        if (HasFatalFailure()) return;
        vk::bench::ReplayBruto bruto;
        bruto.grava();
        const Tempo t = passo(nome, f);
        bruto.para();
        if (HasFatalFailure()) return;
        bruto.conexoesEm(pasta);
        const Tempo b = bruto.repete();
        contraBruto.push_back({nome, t, b, bruto.comandos().size()});
    };

    passo("first day (steps 1 to 7 of the first day)", [this] { primeiroDia(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("desk opened", [this] { abreCaixa(); });
    ASSERT_FALSE(HasFatalFailure());
    passoContraBruto("1 purchases (supplier's NF-e XML)", "antes_das_compras", [this] { passo1_Compras(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("2 counter order, goods on approval", [this] { passo2_PedidoECondicional(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("the bank and wallet of the slips", [this] { configuraBanco(); });
    ASSERT_FALSE(HasFatalFailure());
    passoContraBruto("3 invoices (NF-e, deletion, reversal)", "antes_das_notas", [this] { passo3_NotasFiscais(); });
    ASSERT_FALSE(HasFatalFailure());
    const int empresa = codigoDaEmpresa();
    ASSERT_GT(empresa, 0);
    passoContraBruto("4 bank slips, remittance, return, receipt", "antes_dos_boletos", [this, empresa] { passo4_Boletos(empresa); });
    ASSERT_FALSE(HasFatalFailure());
    passo("5 workshop: a service order billed", [this] { passo5_Oficina(); });
    ASSERT_FALSE(HasFatalFailure());
    passo("5 transport: CT-e and MDF-e", [this] { passo5_Transporte(); });
    ASSERT_FALSE(HasFatalFailure());
    const int fornecedor = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE CNPJ = :c"),
                                    {{QStringLiteral("c"), QStringLiteral("11.444.777/0001-61")}})
                               .toInt();
    ASSERT_GT(fornecedor, 0);
    passo("6 payables, cash book, trial balance", [this, fornecedor] { passo6_Pagamentos(fornecedor); });
    ASSERT_FALSE(HasFatalFailure());
    passo("7 the month's close, backup, start again, checks", [this] { passo7_FechamentoDoMes(); });
    ASSERT_FALSE(HasFatalFailure());

    Tempo mes;
    std::printf("A shop's month through the windows (the first day and the month's steps, without the kills):\n");
    std::printf("  %-52s %11s %11s\n", "step", "wall ms", "processor ms");
    for (const Passo& p : passos) {
        std::printf("  %-52s %11.1f %11.1f\n", p.nome, p.tempo.parede / 1e6, p.tempo.cpu / 1e6);
        mes.parede += p.tempo.parede;
        mes.cpu += p.tempo.cpu;
    }
    std::printf("  %-52s %11.1f %11.1f\n", "the month after the first day", (mes.parede - passos.front().tempo.parede) / 1e6,
                (mes.cpu - passos.front().tempo.cpu) / 1e6);
    std::printf("  %-52s %11.1f %11.1f\n", "whole month, the first day with it", mes.parede / 1e6, mes.cpu / 1e6);
    std::printf("Steps against the raw statements they issued (the step: windows, dialogs, PDFs, peers, reads, writes and\n"
                "commits; the raw statements: the writes alone on copies of the databases as before the step, one commit each):\n");
    for (const ContraBruto& c : contraBruto)
        std::printf("  %s: step %.1f ms (processor %.1f ms); its %zu raw statements %.1f ms (processor %.1f ms); "
                    "ratio %.1f (processor %.1f)\n",
                    c.nome, c.passo.parede / 1e6, c.passo.cpu / 1e6, c.comandos, c.bruto.parede / 1e6, c.bruto.cpu / 1e6,
                    vk::bench::razao(double(c.passo.parede), double(c.bruto.parede)), vk::bench::razao(double(c.passo.cpu), double(c.bruto.cpu)));
}

} // namespace
