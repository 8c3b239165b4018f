// Deleting a sales invoice: a stored 500-item invoice (stock with its log, three instalments, a
// desk entry) deleted by vk::notas::ExcluiNota (stock back, titles, desk reversal, rows, trace
// row, one operation over the three databases), against the raw statements that deletion issues
// (recorded by the statement and read hooks and replayed on the same databases, one transaction
// per database and a commit each): every statement, the stock moves' savepoints with them and its
// queries fetched as far as the deletion read them (the target: at most 1.3x), and its writes
// alone. The three run in turns; the invoice is stored again under the same number before every
// run. Prints wall-clock times (best and median) and processor times (median) and the ratios.
#include "BancosBench.h"
#include "ReplayBruto.h"
#include "Contagem.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <sales/invoices/ExclusaoNota.h>
#include <sales/invoices/GravacaoNota.h>

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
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
    exigeGravado(aplicativo.dtmCommit(), "bench_exclusao_nota");
    bancos.config->Grava_Valor_Referencia(QStringLiteral("chkLib_Lanc_no_Caixa"), QStringLiteral("SIM"));
    exigeGravado(aplicativo.dtmCommit(), "bench_exclusao_nota");

    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq")), caixaPath = bancos.dir.filePath(QStringLiteral("caixa.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_exclusao_nota");
    TdtmReceber receber(*bancos.pathIB);
    TdtmCaixaVKQ caixaLivro(*bancos.pathIB);
    dtmReceber = &receber;
    dtmCaixaVKQ = &caixaLivro;
    receber.dtmConectBanco(true);
    caixaLivro.dtmConectBanco(true);
    execBench(receber.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (7, 'CLIENTE', 'A')"));
    exigeGravado(receber.dtmReceberCommit(), "bench_exclusao_nota");

    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    Tger_uteis uteis([] {
        Contexto c;
        c.emUso = &Contexto::doPrograma;
        return c;
    }());
    ger_uteis = &uteis;

    constexpr int itens = 500;
    // The invoice stored again under one number: the generator set back before each store.
    int numero = 0;
    const auto guarda = [&] {
        if (numero > 0) execBench(aplicativo.mainDb, QStringLiteral("SET GENERATOR GERA_CODIGO_NOTA_FISCAL TO %1").arg(numero - 1));
        const vk::notas::NotaGravada g = vk::notas::GravaNota(Contexto::doPrograma(), funcoes, nota(itens), QTime(10, 0));
        exigeGravado(g, "bench_exclusao_nota");
        numero = g.nroVen;
        return vk::notas::IdNota{g.nroVen, g.integrador};
    };
    // The statements of one deletion, recorded (a warm-up, not timed).
    vk::bench::ReplayBruto bruto;
    {
        const vk::notas::IdNota id = guarda();
        bruto.grava(true);
        const vk::notas::ExclusaoNota x = vk::notas::ExcluiNota(Contexto::doPrograma(), funcoes, id, {});
        bruto.para();
        exigeGravado(x, "bench_exclusao_nota");
    }
    bruto.conexao(bancos.aplicativoPath, aplicativo.mainDb, [&] { return aplicativo.dtmCommit(); });
    bruto.conexao(receberPath, receber.mainDb, [&] { return receber.dtmReceberCommit(); });
    bruto.conexao(caixaPath, caixaLivro.mainDb, [&] { return caixaLivro.dtmGestaoCommit(); });
    // The deletion and the same statements raw (on each database's connection, a commit each),
    // in turns, so that all meet the machine alike.
    vk::bench::Rodadas exclusao, todos, soEscritas;
    for (int rodada = 0; rodada < 11; ++rodada) {
        const vk::notas::IdNota id = guarda();
        QElapsedTimer t;
        vk::bench::marca("preparo");
        t.start();
        qint64 c0 = vk::bench::cpuNs();
        const vk::notas::ExclusaoNota x = vk::notas::ExcluiNota(Contexto::doPrograma(), funcoes, id, {});
        exclusao.soma(t.nsecsElapsed(), vk::bench::cpuNs() - c0);
        vk::bench::marca("obra");
        exigeGravado(x, "bench_exclusao_nota");

        for (const bool escrita : {false, true}) {
            guarda();
            vk::bench::marca("preparo");
            (escrita ? soEscritas : todos).soma(bruto.repete(escrita ? vk::bench::soEscritasDaOperacao : vk::bench::semMaquinariaDaOperacao));
            vk::bench::marca(escrita ? "bruto_escritas" : "bruto");
            vk::db::Query resta(aplicativo.mainDb, QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL"), {});
            resta.Open();
            if (resta.value(0).toInt() != 0) {
                std::fprintf(stderr, "bench_exclusao_nota: the raw statements left the invoice\n");
                return 1;
            }
        }
    }
    const auto leituras = std::count_if(bruto.comandos().begin(), bruto.comandos().end(), [](const vk::bench::ComandoBruto& c) { return c.leitura(); });
    std::printf("%zu statements recorded, %zu of them queries\n", bruto.comandos().size(), std::size_t(leituras));
    vk::bench::imprime("deletion of a 500-item invoice with its titles and desk entries", exclusao);
    vk::bench::imprime("every raw statement it issues, its queries fetched as it read them", todos, &exclusao);
    vk::bench::imprime("its raw writes alone", soEscritas, &exclusao);
    frmFuncoesAplicativo = nullptr;
    ger_uteis = nullptr;
    return 0;
}
