// Storing a sales invoice: a 50-item and a 500-item invoice (stock with its log, three
// instalments, a desk entry) through vk::notas::GravaNota, against the raw statements that store
// issues (recorded by the statement and read hooks and replayed on the same databases, one
// transaction per database and a commit each): every statement, the stock moves' savepoints with
// them and its queries fetched as far as the store read them (the target: at most 1.3x), and its
// writes alone. Prints times and ratios (median, best round, processor).
#include "BancosBench.h"
#include "ReplayBruto.h"
#include "Contagem.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <sales/invoices/GravacaoNota.h>

#include <QApplication>
#include <QDate>
#include <QTime>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kProdutos = 500;

vk::notas::NotaParaGravar nota(int itens)
{
    vk::notas::NotaParaGravar n;
    n.cab = {{QStringLiteral("COD_CLI"), 7}, {QStringLiteral("COD_NAT"), 1}, {QStringLiteral("CFOP_NAT"), QStringLiteral("5.102")},
             {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")}, {QStringLiteral("DATA_EMI"), QDate(2026, 12, 1)},
             {QStringLiteral("VLR_PRO"), QString::number(itens * 3) + QStringLiteral(".00")},
             {QStringLiteral("VLR_TOTAL"), QString::number(itens * 3) + QStringLiteral(".00")}};
    for (int i = 1; i <= itens; ++i)
        n.itens << QVariantMap{{QStringLiteral("control"), i}, {QStringLiteral("COD_MER"), 1 + (i - 1) % kProdutos},
                               {QStringLiteral("QTD_MER"), QStringLiteral("1.5")}, {QStringLiteral("VLR_UNI"), QStringLiteral("2")},
                               {QStringLiteral("SUB_TOT"), QStringLiteral("3.00")}, {QStringLiteral("cst"), QStringLiteral("0102")},
                               {QStringLiteral("cfop"), QStringLiteral("5102")}, {QStringLiteral("NRO_TAB"), 1}};
    n.forma = vk::notas::FormaPagamento::APrazo;
    n.parcelasDigitadas = 3;
    const vk::Decimal total = vk::Decimal(itens * 3);
    vk::notas::TermosNota t;
    t.total = total;
    t.vezes = 3;
    t.periodo = 30;
    t.emissao = QDate(2026, 12, 1);
    n.parcelas = vk::notas::geraParcelasNota(t).parcelas;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    for (int i = 1; i <= kProdutos; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN) "
                                                    "VALUES (%1, 1000000, 1000000, 'F', 'T', 2)").arg(i));
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, "
                                                "VLR_SAI, VLR_FEC) VALUES (1, 'A', CURRENT_DATE, CURRENT_DATE, '08:00', 'ANA', 0, 0, 0, 0)"));
    exigeGravado(aplicativo.dtmCommit(), "bench_nota_fiscal");
    bancos.config->Grava_Valor_Referencia(QStringLiteral("chkLib_Lanc_no_Caixa"), QStringLiteral("SIM"));
    exigeGravado(aplicativo.dtmCommit(), "bench_nota_fiscal");

    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq")), caixaPath = bancos.dir.filePath(QStringLiteral("caixa.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_nota_fiscal");
    TdtmReceber receber(*bancos.pathIB);
    TdtmCaixaVKQ caixaLivro(*bancos.pathIB);
    dtmReceber = &receber;
    dtmCaixaVKQ = &caixaLivro;
    receber.dtmConectBanco(true);
    caixaLivro.dtmConectBanco(true);
    execBench(receber.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'CLIENTE', 'A')"));
    exigeGravado(receber.dtmReceberCommit(), "bench_nota_fiscal");

    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    Tger_uteis uteis([] {
        Contexto c;
        c.emUso = &Contexto::doPrograma;
        return c;
    }());
    ger_uteis = &uteis;

    for (int itens : {50, 500}) {
        // A first store, untimed, records the statements the replay runs.
        vk::bench::ReplayBruto bruto;
        bruto.grava(true);
        vk::bench::marca("preparo");
        exigeGravado(vk::notas::GravaNota(Contexto::doPrograma(), funcoes, nota(itens), QTime(10, 0)), "bench_nota_fiscal");
        bruto.para();
        // CONTA_COMANDOS=1: the statements of one store by kind (R a query, W a write), with their count.
        if (qEnvironmentVariableIsSet("CONTA_COMANDOS")) {
            QMap<QString, int> k;
            for (const auto& c : bruto.comandos()) k[(c.leitura() ? QStringLiteral("R ") : QStringLiteral("W ")) + c.sql.simplified().left(90)]++;
            for (auto it = k.begin(); it != k.end(); ++it) std::printf("%6d %s\n", it.value(), qPrintable(it.key()));
        }

        // The same statements, raw, on each database's connection, and a commit each.
        bruto.conexao(bancos.aplicativoPath, aplicativo.mainDb, [&] { return aplicativo.dtmCommit(); });
        bruto.conexao(receberPath, receber.mainDb, [&] { return receber.dtmReceberCommit(); });
        bruto.conexao(caixaPath, caixaLivro.mainDb, [&] { return caixaLivro.dtmGestaoCommit(); });
        // The store and its replays in turns, round after round: a busy moment of the machine
        // falls on all three alike, and the best rounds and processor times stand beside the medians.
        constexpr int kRodadas = 7;
        vk::bench::Rodadas obra, todos, escritas;
        for (int rodada = 0; rodada < kRodadas; ++rodada) {
            vk::bench::marca("preparo");
            vk::bench::Cronometro t;
            const vk::notas::NotaGravada g = vk::notas::GravaNota(Contexto::doPrograma(), funcoes, nota(itens), QTime(10, 0));
            obra.soma(t.tempo());
            vk::bench::marca(itens == 50 ? "obra_50" : "obra_500");
            exigeGravado(g, "bench_nota_fiscal");
            todos.soma(bruto.repete(vk::bench::semMaquinariaDaOperacao));
            vk::bench::marca(itens == 50 ? "bruto_50" : "bruto_500");
            escritas.soma(bruto.repete(vk::bench::soEscritasDaOperacao));
            vk::bench::marca(itens == 50 ? "bruto_escritas_50" : "bruto_escritas_500");
        }
        const auto leituras = std::count_if(bruto.comandos().begin(), bruto.comandos().end(), [](const vk::bench::ComandoBruto& c) { return c.leitura(); });
        std::printf("store of a %d-item invoice (%zu statements, %zu of them queries), %d rounds:\n", itens, bruto.comandos().size(),
                    std::size_t(leituras), kRodadas);
        vk::bench::imprime("  the store", obra);
        vk::bench::imprime("  every raw statement, its queries fetched as it read them", todos, &obra);
        vk::bench::imprime("  its raw writes alone", escritas, &obra);
    }
    frmFuncoesAplicativo = nullptr;
    ger_uteis = nullptr;
    return 0;
}
