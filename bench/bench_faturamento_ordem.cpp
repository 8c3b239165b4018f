// Service orders: billing an order of 200 product lines stored in status 3, on credit in 12
// instalments, through vk::os::FaturaOrdem (one operation over the main and receivables
// databases, the status read under the row's lock, the header's changed columns in one UPDATE,
// lines as stored left alone), against the raw statements that billing issues, committed
// together in two phases as the billing must be. Prints times and the ratio.
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <schema/Creator.h>
#include <platform/db/TwoPhase.h>
#include <service/rules/FaturamentoOrdem.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kLinhas = 200;
constexpr int kParcelas = 12;
// Timed rounds on each side. Every round uses up one stored order for the billing and another for
// the raw statements, so main stores twice this many.
constexpr int kRodadas = 7;

// Builds an order in memory for GravaOrdem to store. Its lines come to 200 * 6 = 1,200, the total
// that fechamento() and the raw statements repeat.
vk::os::Ordem ordem(int numero)
{
    vk::os::Ordem o;
    o.codOrdem = numero;
    o.statusGravar = vk::os::Pronta;
    o.cab.codCli = 7;
    o.cab.nomeCliente = QStringLiteral("CLIENTE");
    o.cab.dataEntrada = QDate(2026, 12, 1);
    for (int i = 0; i < kLinhas; ++i) {
        vk::os::LinhaProduto l;
        // Codes 1 to kLinhas, the same COD_RED values main inserts into MERCADORIAS, so every line
        // names an existing product.
        l.codMer = 1 + i;
        l.quantidade = 1;
        l.unitario = 6;
        l.dataLan = QDate(2026, 12, 1);
        o.produtos << l;
    }
    return o;
}

// The closing shared by all billing rounds: 1,200 on one payment form, split into 12 instalments
// of 100. The raw SQL in main carries 12, 100 and 1200 as literals, so a change to kLinhas,
// kParcelas or the unit price has to be made there too.
vk::os::Fechamento fechamento()
{
    vk::os::Fechamento f;
    f.total = 6 * kLinhas;
    f.formas = vk::os::formasIniciais({});
    // Chosen by position, so this depends on the order in which formasIniciais returns the forms.
    f.formas[3].valor = f.total; // VENDA A PRAZO
    f.pago = f.total;
    f.parcelamento.valorTitulo = f.total;
    f.parcelamento.vezes = kParcelas;
    f.parcelamento.emissao = QDate(2026, 12, 1);
    // Comes last because the instalments are worked out from the amount, count and issue date set
    // just above, and are stored back into the same structure.
    f.parcelamento.parcelas = vk::os::geraParcelas(f.parcelamento);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    for (int i = 1; i <= kLinhas; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN) "
                                                    "VALUES (%1, 1000000, 1000000, 'F', 'T', 6)").arg(i));
    exigeGravado(aplicativo.dtmCommit(), "bench_faturamento_ordem");
    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq")), caixaPath = bancos.dir.filePath(QStringLiteral("caixa.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    // The paths of both databases are committed before the receivables and cash modules are
    // created and connected.
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_faturamento_ordem");
    TdtmReceber receber(*bancos.pathIB);
    TdtmCaixaVKQ caixaLivro(*bancos.pathIB);
    // These globals point at locals of main; the end of main sets them back to null while the
    // objects still exist.
    dtmReceber = &receber;
    dtmCaixaVKQ = &caixaLivro;
    receber.dtmConectBanco(true);
    caixaLivro.dtmConectBanco(true);
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    // Fourteen orders, 100 to 113. A billed order has left its stored state, so none is used
    // twice: FaturaOrdem takes 100 to 106 and the raw statements 107 to 113.
    for (int n = 100; n < 100 + 2 * kRodadas; ++n) {
        vk::os::Ordem o = ordem(n);
        exigeGravado(vk::os::GravaOrdem(Contexto::doPrograma(), funcoes, o), "bench_faturamento_ordem");
    }
    const vk::os::Fechamento f = fechamento();

    // The same billing as raw statements: the row's lock and read, the lines and extras read,
    // the billing's columns, the titles, the lock row.
    // Billing and raw rounds take turns, so both see the machine alike.
    std::vector<qint64> tempos, temposRaw;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        {
            vk::os::Ordem o;
            // Loaded before the timer starts, so the time covers the billing alone, working on the
            // order as it was stored.
            if (!vk::os::CarregaOrdem(aplicativo, 100 + rodada, o)) return 1;
            QElapsedTimer t;
            t.start();
            const vk::os::OrdemFaturada r = vk::os::FaturaOrdem(Contexto::doPrograma(), funcoes, o, &f);
            // Taken before the result is checked, so the check adds nothing to the time.
            tempos.push_back(t.nsecsElapsed());
            if (!r) {
                std::printf("billing failed: %s\n", qPrintable(r.motivo()));
                return 1;
            }
        }
        // The second half of the stored orders: round 0 takes 107, round 6 takes 113.
        const int n = 100 + kRodadas + rodada;
        QElapsedTimer t;
        t.start();
        const QVariantMap chave{{QStringLiteral("n"), n}};
        // Sets the column to its own value: the status stays as it was, but the update holds the
        // row until the commit, ahead of the read that follows.
        vk::db::Query trava(aplicativo.mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = STATUS_ORD WHERE COD_ORD = :n"), chave);
        trava.ExecSQL();
        vk::db::Query le(aplicativo.mainDb, QStringLiteral("SELECT * FROM ORDEM_SERVICO WHERE COD_ORD = :n"), chave);
        le.Open();
        le.Close();
        vk::db::Query status(aplicativo.mainDb, QStringLiteral("UPDATE ORDEM_SERVICO SET STATUS_ORD = 4, NRO_TIT = 'OS.1', FORMA_PAG = "
                                                                "'VENDA A PRAZO', DATA_FAT = :d, MEMO_FORMA_PAG = 'VENDA A PRAZO  = 1200.00' WHERE COD_ORD = :n"),
                             {{QStringLiteral("n"), n}, {QStringLiteral("d"), QDate(2026, 12, 1)}});
        status.ExecSQL();
        vk::db::Query itens(aplicativo.mainDb, QStringLiteral("SELECT COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN, COD_MEC, COM_MEC, COMPL_MERCA, "
                                                               "GRAVOU FROM ITENS_ORDEM WHERE COD_ORD = :n"), chave);
        // The empty body is deliberate: stepping to the end fetches all 200 lines, so their
        // reading is part of the raw time.
        for (itens.Open(); !itens.Eof(); itens.Next()) {
        }
        itens.Close();
        vk::db::Query ser(aplicativo.mainDb, QStringLiteral("SELECT DATA_LAN, DES_SER FROM SERVICO_ORDEM WHERE COD_ORD = :n"), chave);
        // ordem() adds only product lines, so there are no service rows to step through here.
        ser.Open();
        ser.Close();
        vk::db::Query lock(aplicativo.mainDb, QStringLiteral("DELETE FROM LINK_OPERACAO WHERE MANDA_OPER = 'BLOCK_OS' AND MANDA_NRO_OPE = :n"), chave);
        lock.ExecSQL();
        vk::db::Query tit(receber.mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, COD_VEN, NRO_TIT, NRO_PAR, TOT_PAR, DATA_EMI, DATA_VEN, "
                                                          "VLR_PAR, VLR_SALDO, VLR_TIT, TIPO_OP, NUMERO_OP, NUMERO_CX, CHEQUES) VALUES (7, 0, 'OS.1', :p, 12, "
                                                          ":d, :d, 100, 100, 1200, 'OS', :n, 0, 'F')"), {});
        // One statement serves all 12 titles, with only the bound values changing. Just the
        // instalment number differs between them; issue and due date share one value.
        for (int p = 1; p <= kParcelas; ++p) {
            tit.setParams({{QStringLiteral("p"), p}, {QStringLiteral("d"), QDate(2026, 12, 1)}, {QStringLiteral("n"), n}});
            tit.ExecSQL();
        }
        // Both databases or neither, as the billing must: one two-phase commit.
        vk::db::commitTogether({&aplicativo.mainTx, &receber.mainTx});
        // Read after the two-phase commit, so the raw time includes it.
        temposRaw.push_back(t.nsecsElapsed());
    }
    // The median of seven rounds, so a single slow round doesn't shift the ratio.
    const double faturamento = mediana(tempos);
    const double raw = mediana(temposRaw);
    std::printf("FaturaOrdem:            %d lines, %d instalments in %.3f s\n", kLinhas, kParcelas, faturamento / 1e9);
    std::printf("raw statements:         %d lines, %d instalments in %.3f s\n", kLinhas, kParcelas, raw / 1e9);
    std::printf("ratio billing / raw:    %.2f\n", faturamento / raw);
    frmFuncoesAplicativo = nullptr;
    dtmReceber = nullptr;
    dtmCaixaVKQ = nullptr;
    return 0;
}
