// The desk closing (vk::caixas::FechaCaixa: release test, backup and copies of the desk's tables,
// then every receipt of the day with its items, stock, stock log and credit instalments) of a
// day of 10,000 receipts of 10 items, 100,000 item rows, made by python3-dbf's table and filled
// row by row. Each day is closed in rounds, each from copies of the databases as they stood
// before, and its writes (recorded by the statement hook) are replayed raw on the same copies
// (one transaction per database, one commit each) in turns with it:
// - the day on 2 products and on 3,000 products, each against its raw inserts and updates
//   (goal: at most 2x);
// - the day on 1 product against the same receipts over 1,000 products (goal: at most 2x): the
//   closing's time follows its item rows, whatever their spread.
// The databases' forced writes are off on both sides: the disk's flushes (one per receipt in
// the closing, one in the replay) are not what is compared.
// `--curto` (ctest's bench/fechamento_caixa_curto) closes a day of 200 receipts once per spread,
// checks what it stored and prints the ratios without judging them: the long form is `make bench`.
#include "BancosBench.h"
#include "Contagem.h"
#include "ReplayBruto.h"

#include "tests/integration/desks/PastasCaixa.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmReceber.h>
#include <integration/desks/BibliotecaCaixas.h>
#include <integration/desks/rules/FechamentoCaixas.h>
#include <platform/dbf/DbfTable.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr int kItensPorCupom = 10;
const QDate kDia(2026, 12, 18);

struct Dia {
    const char* nome;
    int produtos;
};

void sai(const char* porque, const QString& detalhe = {})
{
    std::fprintf(stderr, "bench_fechamento_caixa: %s %s\n", porque, qPrintable(detalhe));
    std::exit(1);
}

// The desk's day in its tables: receipt i (from 1) of 10 items, item j of product
// 1 + ((i - 1) * 10 + j - 1) % produtos, 1.5 at 2.00; every tenth receipt on credit in two
// instalments to customer 5.
void escreveDia(const QString& pasta, int cupons, int produtos)
{
    vk::dbf::Table vendas = vk::dbf::Table::open(vk::dbf::findNoCase(pasta, QStringLiteral("Vendas.dbf")));
    vk::dbf::Table itens = vk::dbf::Table::open(vk::dbf::findNoCase(pasta, QStringLiteral("ItensVenda.dbf")));
    vendas.zap();
    itens.zap();
    const vk::Decimal qtd = vk::Decimal::parse(QStringLiteral("1.5")), unitario(2), total = vk::Decimal::parse(QStringLiteral("3.00"));
    for (int i = 1; i <= cupons; ++i) {
        const bool aPrazo = i % 10 == 0;
        vk::dbf::Record v = vendas.blank();
        v.set(QStringLiteral("Nro_Cupom"), i);
        v.set(QStringLiteral("Nro_Cai"), 1);
        v.set(QStringLiteral("Data_Ven"), kDia);
        v.set(QStringLiteral("Operador"), "Ana");
        v.set(QStringLiteral("For_Pag"), aPrazo ? "03" : "00");
        v.set(QStringLiteral("Tip_Ven"), aPrazo ? "P" : "V");
        v.set(QStringLiteral("Sub_tot"), vk::Decimal(3 * kItensPorCupom));
        v.set(QStringLiteral("Vlr_Pag"), aPrazo ? vk::Decimal() : vk::Decimal(3 * kItensPorCupom));
        v.set(QStringLiteral("Vlr_Tro"), vk::Decimal());
        v.set(QStringLiteral("Cod_Cli"), aPrazo ? 5 : 0);
        if (aPrazo) v.set(QStringLiteral("Linha_Adc2"), "30^2^");
        vendas.append(v);
        for (int j = 1; j <= kItensPorCupom; ++j) {
            vk::dbf::Record it = itens.blank();
            it.set(QStringLiteral("Nro_Cupom"), i);
            it.set(QStringLiteral("Nro_Cai"), 1);
            it.set(QStringLiteral("Data_Ven"), kDia);
            it.set(QStringLiteral("Nro_Item"), j);
            it.set(QStringLiteral("Cod_Mer"), 1 + ((i - 1) * kItensPorCupom + j - 1) % produtos);
            it.set(QStringLiteral("Vlr_Uni"), unitario);
            it.set(QStringLiteral("Qtd_Ven"), qtd);
            it.set(QStringLiteral("Sub_Tot"), total);
            itens.append(it);
        }
    }
}

int valorInteiro(vk::db::Database& db, const QString& sql)
{
    vk::db::Query q(db, sql, {});
    q.Open();
    return q.Eof() ? -1 : q.value(0).toInt();
}

QString valorTexto(vk::db::Database& db, const QString& sql)
{
    vk::db::Query q(db, sql, {});
    q.Open();
    return q.Eof() ? QString() : q.value(0).toString();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool curto = argc > 1 && std::strcmp(argv[1], "--curto") == 0;
    // VORLEN_BENCH_CUPONS sets another day's size (a profile of the closing).
    const int cupons = qEnvironmentVariableIsSet("VORLEN_BENCH_CUPONS") ? qEnvironmentVariableIntValue("VORLEN_BENCH_CUPONS") : curto ? 200 : 10000;
    const int rodadas = curto ? 1 : 3;
    const int maisProdutos = 3000;

    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    bancos.criaReceber();
    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq"));
    {
        TdtmAplicativo& a = *bancos.aplicativo;
        a.dtmConectBanco(true);
        for (int i = 1; i <= maisProdutos; ++i)
            execBench(a.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN, VLR_COM, "
                                               "VLR_CUS, ICM_PROG) VALUES (%1, 1000000, 1000000, 'F', 'T', 2, 1.5, 1.25, '03')")
                                    .arg(i));
        exigeGravado(a.dtmCommit(), "produtos");
        TdtmReceber r(*bancos.pathIB);
        r.dtmConectBanco(true);
        execBench(r.mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF) VALUES (5, 'Joana Prado', 'A', 'F', '111.222.333-44')"));
        exigeGravado(r.dtmReceberCommit(), "cliente");
    }

    // The desk: its folder with the desk program's tables and the server's copy of its settings.
    const QString raiz = bancos.dir.filePath(QStringLiteral("caixas/"));
    const QString pasta = raiz + QStringLiteral("cx1/"), servidor = raiz + QStringLiteral("srv1/");
    vk::test::criaTabelas(pasta, {QStringLiteral("Config.dbf"), QStringLiteral("Vendas.dbf"), QStringLiteral("ItensVenda.dbf")});
    vk::test::criaTabelas(servidor, {QStringLiteral("Config.dbf")});
    for (const QString& p : {pasta, servidor}) {
        vk::dbf::Table config = vk::dbf::Table::open(p + QStringLiteral("Config.dbf"));
        vk::dbf::Record c = config.blank();
        c.set(QStringLiteral("Nro_Cai"), 1);
        c.set(QStringLiteral("Cai_Lib"), true);
        config.append(c);
    }
    vk::test::escreveArquivo(pasta + QStringLiteral("FluxoCx.txt"), "LIBERADO\r\n");
    {
        vk::db::Query q(bancos.aplicativo->mainDb,
                        QStringLiteral("INSERT INTO MER_CAIXAS (NRO_CAI, OPE_CAI, CONTROL, NRO_CUPOM, COD_VEN, SELECTT, PODEENVIAR, DRIVE, "
                                       "DRIVESERVER, DRIVEBASE, ALIAS_BASE, ALIAS_SERVER) VALUES "
                                       "(1, 'Caixa', 1, 0, 7, 'F', 'F', :d, :v, :d, '0400 - Epson MFD', 'MERCADO')"),
                        {{QStringLiteral("d"), pasta}, {QStringLiteral("v"), servidor}});
        q.ExecSQL();
        exigeGravado(bancos.aplicativo->dtmCommit(), "caixa");
    }

    // The databases as they stand before the closing, forced writes off: every round of both
    // sides starts from copies of them.
    bancos.aplicativo.reset();
    dtmAplicativo = nullptr;
    const QDir antes(bancos.dir.filePath(QStringLiteral("antes")));
    const QDir bruto(bancos.dir.filePath(QStringLiteral("bruto")));
    QDir().mkpath(antes.path());
    QDir().mkpath(bruto.path());
    const QStringList arquivos{bancos.aplicativoPath, receberPath};
    for (const QString& a : arquivos) {
        vk::db::ConnectParams p = parametrosConexao(a);
        p.forcedWrites = 0;
        vk::db::Database db;
        db.connect(p);
        db.disconnect();
        copiaBanco(a, antes.filePath(QFileInfo(a).fileName()), "bench_fechamento_caixa");
    }
    std::unique_ptr<TdtmReceber> receber;
    const auto restauraObra = [&] {
        receber.reset();
        dtmReceber = nullptr;
        bancos.aplicativo.reset();
        dtmAplicativo = nullptr;
        for (const QString& a : arquivos) copiaBanco(antes.filePath(QFileInfo(a).fileName()), a, "bench_fechamento_caixa");
        bancos.aplicativo = std::make_unique<TdtmAplicativo>(*bancos.pathIB);
        dtmAplicativo = bancos.aplicativo.get();
        dtmAplicativo->dtmConectBanco(true);
        receber = std::make_unique<TdtmReceber>(*bancos.pathIB);
        dtmReceber = receber.get();
        receber->dtmConectBanco(true);
    };
    // The replay's own connections to its copies, made again before each of its rounds.
    vk::db::Database brutoApp, brutoRec;
    const auto restauraBruto = [&] {
        brutoApp.disconnect();
        brutoRec.disconnect();
        for (const QString& a : arquivos) copiaBanco(antes.filePath(QFileInfo(a).fileName()), bruto.filePath(QFileInfo(a).fileName()), "bench_fechamento_caixa");
        brutoApp.connect(parametrosConexao(bruto.filePath(QFileInfo(bancos.aplicativoPath).fileName())));
        brutoRec.connect(parametrosConexao(bruto.filePath(QFileInfo(receberPath).fileName())));
    };

    // One closing of the desk's day; what it stored checked against SQL of its own.
    const auto fecha = [&](int produtos, vk::bench::ReplayBruto* grava) {
        QDir(pasta + QStringLiteral("FileTmp")).removeRecursively();
        TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
        frmFuncoesAplicativo = &funcoes;
        BibliotecaCaixas biblioteca(funcoes);
        vk::caixas::OpcoesFechamento o;
        o.biblioteca = &biblioteca;
        o.hoje = kDia;
        vk::caixas::Caixa caixa;
        for (const vk::caixas::Caixa& c : vk::caixas::CaixasDoRegistro(*dtmAplicativo))
            if (c.nro == 1) caixa = c;
        if (grava) grava->grava(qEnvironmentVariableIsSet("VK_BENCH_DETALHE"));
        vk::bench::marca("preparo");
        vk::bench::Cronometro t;
        const vk::caixas::FechamentoDoCaixa r = vk::caixas::FechaCaixa(Contexto::doPrograma(), caixa, o);
        const vk::bench::Tempo tempo = t.tempo();
        vk::bench::marca("obra");
        if (grava) grava->para();
        frmFuncoesAplicativo = nullptr;
        if (r.estado != vk::caixas::FechamentoDoCaixa::Fechado || r.itens != cupons * kItensPorCupom)
            sai("the closing did not store the day:", r.mensagens.join(QLatin1Char('\n')));
        vk::db::Database& db = dtmAplicativo->mainDb;
        const int itens = valorInteiro(db, QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM WHERE DATA_CUPOM = '2026-12-18'"));
        const int logs = valorInteiro(db, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE"));
        const QString estoque = valorTexto(db, QStringLiteral("SELECT SUM(1000000 - QTD_EST) FROM MERCADORIAS"));
        const QString vendido = valorTexto(db, QStringLiteral("SELECT SUM(QTD_VEN) FROM ITENSCUPOM"));
        const bool bate = valorInteiro(db, QStringLiteral("SELECT CASE WHEN (SELECT SUM(1000000 - QTD_EST) FROM MERCADORIAS) = "
                                                          "(SELECT SUM(QTD_VEN) FROM ITENSCUPOM) THEN 1 ELSE 0 END FROM RDB$DATABASE")) == 1;
        const int parcelas = valorInteiro(receber->mainDb, QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER"));
        if (itens != cupons * kItensPorCupom || logs != itens || !bate || parcelas != 2 * (cupons / 10))
            sai("the closing stored other rows:", QStringLiteral("%1 items, %2 log rows, stock moved %3 for %4 sold, %5 instalments (%6 products)")
                                                       .arg(itens)
                                                       .arg(logs)
                                                       .arg(estoque, vendido)
                                                       .arg(parcelas)
                                                       .arg(produtos));
        return tempo;
    };

    bool acimaDaMeta = false;
    QList<QPair<const char*, double>> razoes;
    std::map<int, vk::bench::Rodadas> fechamentos;
    for (const Dia dia : {Dia{"2 products", 2}, Dia{"3,000 products", maisProdutos}, Dia{"1 product", 1}, Dia{"1,000 products", 1000}}) {
        escreveDia(pasta, cupons, dia.produtos);
        const bool comBruto = dia.produtos == 2 || dia.produtos == maisProdutos;
        vk::bench::ReplayBruto gravado;
        vk::bench::Rodadas obra, cru;
        for (int rodada = 0; rodada < rodadas; ++rodada) {
            restauraObra();
            obra.soma(fecha(dia.produtos, comBruto && rodada == 0 ? &gravado : nullptr));
            if (!comBruto) continue;
            if (rodada == 0) {
                gravado.conexao(bancos.aplicativoPath, brutoApp, [&] {
                    return brutoApp.transaction().commit() ? vk::Gravacao() : vk::Gravacao::falha(QStringLiteral("no transaction ran"));
                });
                gravado.conexao(receberPath, brutoRec, [&] {
                    return brutoRec.transaction().commit() ? vk::Gravacao() : vk::Gravacao::falha(QStringLiteral("no transaction ran"));
                });
            }
            restauraBruto();
            vk::bench::marca("preparo");
            cru.soma(gravado.repete(vk::bench::soEscritasDaOperacao));
            vk::bench::marca("bruto");
            if (valorInteiro(brutoApp, QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")) != cupons * kItensPorCupom)
                sai("the raw writes did not store the day's items");
        }
        const QString titulo = QStringLiteral("closing of %1 receipts, %2 item rows on %3").arg(cupons).arg(cupons * kItensPorCupom).arg(QLatin1String(dia.nome));
        vk::bench::imprime(qPrintable(titulo), obra);
        if (comBruto) {
            std::printf("  %zu statements recorded\n", gravado.comandos().size());
            // VK_BENCH_DETALHE: the statements of the closing by their text, its queries too.
            if (qEnvironmentVariableIsSet("VK_BENCH_DETALHE")) {
                std::map<QString, int> porTexto;
                for (const vk::bench::ComandoBruto& c : gravado.comandos())
                    ++porTexto[QFileInfo(c.banco).fileName() + QLatin1Char(' ') + c.sql.simplified().left(100)];
                for (const auto& [texto, n] : porTexto) std::printf("%8d %s\n", n, qPrintable(texto));
            }
            vk::bench::imprime("  its raw inserts and updates, one commit", cru, &obra);
            const double r = vk::bench::razaoMediana(obra, cru);
            razoes << QPair<const char*, double>{dia.nome, r};
            acimaDaMeta = acimaDaMeta || r > 2.0;
        }
        fechamentos[dia.produtos] = obra;
    }
    const double espalhado = vk::bench::razaoMediana(fechamentos[1], fechamentos[1000]);
    std::printf("ratio closing on 1 product / on 1,000 products: %.2f (goal: at most 2)\n", espalhado);
    for (const auto& [nome, r] : razoes) std::printf("ratio closing on %s / its raw writes: %.2f (goal: at most 2)\n", nome, r);
    acimaDaMeta = acimaDaMeta || espalhado > 2.0;
    brutoApp.disconnect();
    brutoRec.disconnect();
    receber.reset();
    dtmReceber = nullptr;
    if (curto) {
        std::printf("short form: the day stored whole on every spread; the ratios are judged by the long form (make bench)\n");
        return 0;
    }
    return acimaDaMeta ? 2 : 0;
}
