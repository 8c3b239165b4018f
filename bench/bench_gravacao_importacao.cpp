// Storing a 200-item import invoice through vk::importacao::gravaImportacao (header with the
// declaration, observations, items with their import data, serial numbers on every tenth item,
// stock in with its log, a down payment with three instalments and the desk entries), against the
// raw statements that store issues (recorded by the statement and read hooks and replayed on the
// same databases, one transaction per database and a commit each): every statement, the stock
// moves' savepoints with them and its queries fetched as far as the store read them (the target:
// at most 1.3x), and its writes alone. The three run in turns. Prints wall-clock and processor
// times (the best and the median of several rounds) and their ratios, with the stock moves and
// without them.
#include "BancosBench.h"
#include "ReplayBruto.h"
#include "Contagem.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <sales/invoices/GravacaoImportacao.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTime>

#include <algorithm>
#include <cstdio>

namespace {

using vk::bench::cpuNs;

constexpr int kItens = 200;
// Commits wait on the disk, which other work shares: several rounds, their median and their best.
constexpr int kRodadas = 11;

vk::importacao::NotaImportacao nota(bool estoque)
{
    using vk::Decimal;
    vk::importacao::NotaImportacao n;
    n.cliente = 7;
    n.natureza = 1;
    n.cfopNat = QStringLiteral("3.102");
    n.emissao = n.saida = QDate(2026, 12, 1);
    n.horaSaida = QStringLiteral("10:00");
    n.nroDi = QStringLiteral("2612345678");
    n.dataDi = n.dataDesemb = QDate(2026, 11, 20);
    n.localDesemb = QStringLiteral("PORTO DE SANTOS");
    n.ufDesemb = QStringLiteral("SP");
    n.fabricante = 3;
    n.exportador = 4;
    n.observacao = QStringLiteral("IMPORTACAO");
    n.linhasObs = {QStringLiteral("DI 2612345678")};
    for (int i = 1; i <= kItens; ++i) {
        vk::importacao::ItemImportacao it;
        it.produto = i;
        it.quantidade = Decimal(2);
        it.unitario = Decimal(50);
        it.subtotal = Decimal(100);
        it.frete = Decimal(3);
        it.seguro = Decimal(1);
        it.pII = Decimal(10);
        it.pPis = Decimal::parse(QStringLiteral("2.1"));
        it.pCofins = Decimal::parse(QStringLiteral("9.65"));
        it.pIcms = Decimal(18);
        it.pBaseIcm = Decimal(100);
        it.cst = QStringLiteral("000");
        it.cfop = QStringLiteral("3102");
        it.adicao = 1 + (i - 1) / 100;
        it.sequencia = i;
        it.serial = i % 10 == 0;
        it.memoSerial = QStringLiteral("SN-%1-A\nSN-%1-B").arg(i);
        n.itens << it;
    }
    vk::importacao::Ajustes a;
    a.formulaTotal = QStringLiteral("<Valor_padrao>");
    vk::importacao::Estado e;
    n.totais = vk::importacao::fechamento(n.itens, a, e, Decimal());
    n.alterarEstoque = estoque;
    n.forma = vk::importacao::Pagamento::APrazo;
    n.entrada = Decimal(1000);
    n.parcelasDigitadas = 3;
    n.periodo = 30;
    n.parcelas = vk::importacao::geraParcelas(n.totais.vlrTot, n.entrada, 3, 30, n.emissao);
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    for (int i = 1; i <= kItens; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN) "
                                                    "VALUES (%1, 0, 0, 'F', 'T', 50)").arg(i));
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, "
                                                "VLR_SAI, VLR_FEC) VALUES (1, 'A', CURRENT_DATE, CURRENT_DATE, '08:00', 'ANA', 0, 0, 0, 0)"));
    exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_importacao");
    bancos.config->Grava_Valor_Referencia(QStringLiteral("chkLib_Lanc_no_Caixa"), QStringLiteral("SIM"));
    exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_importacao");

    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq")), caixaPath = bancos.dir.filePath(QStringLiteral("caixa.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_gravacao_importacao");
    TdtmReceber receber(*bancos.pathIB);
    TdtmCaixaVKQ caixaLivro(*bancos.pathIB);
    dtmReceber = &receber;
    dtmCaixaVKQ = &caixaLivro;
    receber.dtmConectBanco(true);
    caixaLivro.dtmConectBanco(true);
    execBench(receber.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, COD_PAIS, NOME_PAIS) VALUES (7, 'CLIENTE', 'A', 1600, 'CHINA')"));
    exigeGravado(receber.dtmReceberCommit(), "bench_gravacao_importacao");

    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    Tger_uteis uteis([] {
        Contexto c;
        c.emUso = &Contexto::doPrograma;
        return c;
    }());
    ger_uteis = &uteis;

    // With the stock moves (the invoice as stored), then without them (the business library's
    // per-item stock move, with its reads and savepoint, left out of both sides).
    for (bool estoque : {true, false}) {
        const int itens = kItens;
        vk::bench::Rodadas gravacao, todos, soEscritas;
        vk::bench::ReplayBruto bruto;
        // The same statements, raw, on each database's connection, and a commit each.
        bruto.conexao(bancos.aplicativoPath, aplicativo.mainDb, [&] { return aplicativo.dtmCommit(); });
        bruto.conexao(receberPath, receber.mainDb, [&] { return receber.dtmReceberCommit(); });
        bruto.conexao(caixaPath, caixaLivro.mainDb, [&] { return caixaLivro.dtmGestaoCommit(); });
        // A first store records the statements (and warms the statement cache); then the store
        // and the raw statements in turns, so that both meet the machine and the tables alike.
        for (int rodada = 0; rodada <= kRodadas; ++rodada) {
            if (rodada == 0) bruto.grava(true);
            QElapsedTimer t;
            vk::bench::marca("preparo");
            t.start();
            const qint64 c0 = cpuNs();
            const vk::notas::NotaGravada g = vk::importacao::gravaImportacao(Contexto::doPrograma(), funcoes, nota(estoque), QTime(10, 0));
            if (rodada > 0) gravacao.soma(t.nsecsElapsed(), cpuNs() - c0);
            vk::bench::marca(rodada == 0 ? "preparo" : estoque ? "obra" : "obra_sem_estoque");
            bruto.para();
            exigeGravado(g, "bench_gravacao_importacao");
            if (rodada == 0) continue;
            todos.soma(bruto.repete(vk::bench::semMaquinariaDaOperacao));
            vk::bench::marca(estoque ? "bruto" : "bruto_sem_estoque");
            soEscritas.soma(bruto.repete(vk::bench::soEscritasDaOperacao));
            vk::bench::marca(estoque ? "bruto_escritas" : "bruto_escritas_sem_estoque");
        }
        const auto leituras =
            std::count_if(bruto.comandos().begin(), bruto.comandos().end(), [](const vk::bench::ComandoBruto& c) { return c.leitura(); });
        std::printf("%s: %zu statements recorded, %zu of them queries\n", estoque ? "with stock moves" : "without stock moves",
                    bruto.comandos().size(), std::size_t(leituras));
        const QByteArray nome = QStringLiteral("store of a %1-item import invoice%2").arg(itens).arg(estoque ? QString() : QStringLiteral(" without stock moves")).toUtf8();
        vk::bench::imprime(nome.constData(), gravacao);
        vk::bench::imprime("every raw statement it issues, its queries fetched as it read them", todos, &gravacao);
        vk::bench::imprime("its raw writes alone", soEscritas, &gravacao);
    }
    frmFuncoesAplicativo = nullptr;
    ger_uteis = nullptr;
    return 0;
}
