// Storing a counter sale of 2,000 items (coupon, items, stock with its log, desk entry, audit)
// through vk::frente::GravaVenda, against the raw statements that sale needs, prepared once. Sale
// and raw rounds take turns, each from a copy of the main database as it stood before (the
// stock updates leave row versions behind that would weigh on whichever side came next); prints
// the medians and their ratio (target: at most 1.3).
#include "BancosBench.h"
#include "Contagem.h"

#include <core/frmFuncoesAplicativo.h>
#include <pos/sale/GravacaoVenda.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <cstdio>

namespace {

// Measures storing a generated sale against a hand-written set of statements for the same items,
// in five alternating rounds. main seeds products and an open cash desk, commits, closes the main
// module and keeps a copy of the database file. Before each side's turn restaura() puts that copy
// back and opens a new module, after which a one-item sale warms the connection and the full sale
// is timed. venda() and bruto() must describe the same sale, with equal products, quantities and
// amounts, or the ratio compares different work. The exit status reports the outcome as well as
// the printed lines.
constexpr int kItens = 2000;
// With 2000 items over 200 products, each product is sold ten times in a full sale.
constexpr int kProdutos = 200;

// The item count also sets the amounts: 2000 items of 3.00 give 6000, while the one-item warm-up
// gives 3.
vk::frente::VendaFechada venda(int numero, int itens = kItens)
{
    using vk::Decimal;
    vk::frente::VendaFechada v;
    v.NumeroCupom = QString::number(numero);
    v.DataDigitada = QDate(2024, 5, 3);
    v.CaixaImpressora = QStringLiteral("1");
    v.chkPermiteDigCupom = QStringLiteral("1");
    v.Forma = QStringLiteral("Dinheiro");
    v.TipoDocumento = QStringLiteral("MFD");
    for (int i = 0; i < itens; ++i) {
        vk::frente::ItemVendido it;
        it.Nro_Item = i + 1;
        // Products repeat in a cycle: i = 0 gives 1, i = 199 gives 200 and i = 200 gives 1 again.
        // The codes match those main inserts.
        it.cod_mer = 1 + i % kProdutos;
        it.qtd_ven = Decimal::parse(QStringLiteral("1.5"));
        it.vlr_uni = Decimal::parse(QStringLiteral("2.00"));
        // This is 1.5 x 2.00 worked out by hand; the totals below and the raw statements also rely
        // on 3 per item.
        it.sub_tot = Decimal::parse(QStringLiteral("3.00"));
        it.aliquota = QStringLiteral("FF");
        v.Itens.append(it);
    }
    v.TotalFechamento = v.ValorAPagar = v.ValorPago1 = Decimal(3 * itens);
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& inicial = *bancos.aplicativo;
    // A full sale takes 10 x 1.5 = 15 units from each product, far below the starting stock of
    // 1000000.
    for (int i = 1; i <= kProdutos; ++i)
        execBench(inicial.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN, "
                                                    "VLR_COM, VLR_CUS) VALUES (%1, 1000000, 1000000, 'F', 'T', 2, 1, 1)").arg(i));
    execBench(inicial.mainDb, QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, OPERADOR, VLR_ABE, VLR_ENT, "
                                                "VLR_SAI, VLR_FEC, VEN_VIS) VALUES (1, 'A', '2024-05-03', '2024-05-03', 'BENCH', 0, 0, 0, 0, 0)"));
    exigeGravado(inicial.dtmCommit(), "bench_gravacao_venda");
    // The database as it was before the sale: each round, each side, starts from it on a new
    // connection of the main module.
    bancos.aplicativo.reset();
    // The global would otherwise still point at the module just destroyed. The copy below is made
    // with that module gone and its data committed.
    dtmAplicativo = nullptr;
    const QString antesPath = bancos.dir.filePath(QStringLiteral("aplicativo_antes.vkq"));
    copiaBanco(bancos.aplicativoPath, antesPath, "bench_gravacao_venda");
    // The order matters: the old module is destroyed before its file is replaced, and the new one
    // is opened only on the restored file. The returned reference belongs to bancos and is valid
    // until the next call, which destroys that module.
    const auto restaura = [&]() -> TdtmAplicativo& {
        bancos.aplicativo.reset();
        dtmAplicativo = nullptr;
        copiaBanco(antesPath, bancos.aplicativoPath, "bench_gravacao_venda");
        bancos.aplicativo = std::make_unique<TdtmAplicativo>(*bancos.pathIB);
        dtmAplicativo = bancos.aplicativo.get();
        return *bancos.aplicativo;
    };

    // The same sale as raw statements: each product's prices read once, per item its stock, its
    // stock log and its coupon row (the columns the sale fills, each value bound); the header,
    // the desk's totals and its entry; one commit.
    const auto bruto = [](TdtmAplicativo& aplicativo, int cupom, int itens) {
        // These queries last for one call, and each gets its text once, outside the item loop;
        // inside it only the parameters change.
        vk::db::Query cab(aplicativo.mainDb), prod(aplicativo.mainDb), upd(aplicativo.mainDb), est(aplicativo.mainDb), item(aplicativo.mainDb),
            mov(aplicativo.mainDb), his(aplicativo.mainDb);
        cab.setSql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_EMP, VLR_PRO, SUB_TOT, VLR_PAG, TIP_VEN, "
                                  "FORMA_PAG, BAIXA_ESTOQUE) VALUES (:n, 1, :d, '10:00:00', 1, :v, :v, :v, 'V', 'Dinheiro', 'T')"));
        // The one parameter v fills three amount columns, with 3 per item as in venda().
        cab.setParams({{QStringLiteral("n"), cupom}, {QStringLiteral("d"), QDate(2024, 5, 3)}, {QStringLiteral("v"), 3 * itens}});
        cab.ExecSQL();
        prod.setSql(QStringLiteral("SELECT VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_COM, VLR_CUS FROM MERCADORIAS WHERE COD_RED = :c"));
        upd.setSql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = QTD_EST - :q, DATA_ULTVEN = :d WHERE COD_RED = :c"));
        est.setSql(QStringLiteral("INSERT INTO LOGESTOQUE (DATA_ALT, HORA_ALT, USUARIO, HORA_STR, NRO_DOC, HIS_LOG, OPER, QTD_EST_LOG, "
                                  "QTD_EST_PRO, COD_MER) VALUES (:d, :ha, :u, :hs, :n, :h, :o, :q, :qp, :c)"));
        item.setSql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, VLR_COM, VLR_CUS, COD_CLI, COD_VEN, COD_FORMA, "
                                   "VLR_UNI, VLR_UNI_O, SUB_TOT, QTD_VEN, ALIQUOTA, DATA_CUPOM, HORA, QTD_PEND, ID_GRADE, CST_PC, ALIQ_PIS, "
                                   "ALIQ_COFINS, ALIQ_ICMS, ALIQ_ICMS_ST, ALIQ_FCP, NRO_TAB) VALUES (:n, :cx, :i, :c, :vc, :vu, :cli, :ven, :fp, :u, "
                                   ":uo, :s, :q, :a, :d, :h, :qp, :g, :cst, :pis, :cof, :icm, :st, :fcp, :t)"));
        // Holds the prices by product code, so 2000 items cause only 200 reads.
        QHash<int, std::pair<QVariant, QVariant>> precos;
        for (int i = 0; i < itens; ++i) {
            // Must stay the same cycle as in venda(), so that both sides touch the same products
            // equally often.
            const int cod = 1 + i % kProdutos;
            if (!precos.contains(cod)) {
                prod.setParam(QStringLiteral("c"), cod);
                prod.Open();
                // The values are taken into the hash before the query is closed, and the same
                // query is then opened again for the next new product.
                precos.insert(cod, {prod.FieldByName(QStringLiteral("VLR_COM")).value(), prod.FieldByName(QStringLiteral("VLR_CUS")).value()});
                prod.Close();
            }
            const auto [vc, vu] = precos.value(cod);
            upd.setParams({{QStringLiteral("q"), 1.5}, {QStringLiteral("d"), QDate(2024, 5, 3)}, {QStringLiteral("c"), cod}});
            upd.ExecSQL();
            est.setParams({{QStringLiteral("d"), QDate(2024, 5, 3)}, {QStringLiteral("ha"), 36000}, {QStringLiteral("u"), QStringLiteral("BENCH")},
                           {QStringLiteral("hs"), QStringLiteral("10:00:00")}, {QStringLiteral("n"), cupom},
                           {QStringLiteral("h"), QStringLiteral("CFV. ")}, {QStringLiteral("o"), QStringLiteral("-")}, {QStringLiteral("q"), 1.5},
                           {QStringLiteral("qp"), 0}, {QStringLiteral("c"), cod}});
            est.ExecSQL();
            item.setParams({{QStringLiteral("n"), cupom}, {QStringLiteral("cx"), 1}, {QStringLiteral("i"), i + 1}, {QStringLiteral("c"), cod},
                            {QStringLiteral("vc"), vc}, {QStringLiteral("vu"), vu}, {QStringLiteral("cli"), 0}, {QStringLiteral("ven"), 0},
                            {QStringLiteral("fp"), 0}, {QStringLiteral("u"), 2}, {QStringLiteral("uo"), 2}, {QStringLiteral("s"), 3},
                            {QStringLiteral("q"), 1.5}, {QStringLiteral("a"), QStringLiteral("FF")}, {QStringLiteral("d"), QDate(2024, 5, 3)},
                            {QStringLiteral("h"), QStringLiteral("10:00:00")}, {QStringLiteral("qp"), 0}, {QStringLiteral("g"), 0},
                            {QStringLiteral("cst"), 0}, {QStringLiteral("pis"), 0}, {QStringLiteral("cof"), 0}, {QStringLiteral("icm"), 0},
                            {QStringLiteral("st"), 0}, {QStringLiteral("fcp"), 0}, {QStringLiteral("t"), 0}});
            item.ExecSQL();
        }
        // Adds the sale's total, 6000 for 2000 items, to the desk whose type is 'A', the single
        // row main inserted.
        mov.setSql(QStringLiteral("UPDATE MOVCAIXA SET VEN_VIS = VEN_VIS + :v, VLR_FEC = VLR_FEC + :v WHERE TIPO_CAIXA = 'A'"));
        mov.setParam(QStringLiteral("v"), 3 * itens);
        mov.ExecSQL();
        his.setSql(QStringLiteral("INSERT INTO HISTORICOCAIXA (HIS_CAI, VLR_LAN, TIP_LAN, NRO_CAI) VALUES ('V.Vista', :v, 3, 1)"));
        his.setParam(QStringLiteral("v"), 3 * itens);
        his.ExecSQL();
        // Committing inside the function puts the cost of the commit into the time measured around
        // the call.
        exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_venda");
    };

    // Sale and raw statements in turns.
    std::vector<qint64> tempos, temposRaw;
    for (int rodada = 0; rodada < 5; ++rodada) {
        {
            restaura();
            // Created anew in each round, after restaura() has replaced the main module.
            TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
            frmFuncoesAplicativo = &funcoes;
            // Warmed by a sale of one item, as the program is after its first sale.
            vk::frente::VendaFechada primeira = venda(90 + rodada, 1);
            // Every round works on a new connection, so the warm-up is repeated each time. Its
            // coupon numbers, 90 to 94, don't meet the measured ones, 100 to 104, and its time
            // isn't recorded.
            if (const vk::frente::VendaGravada r = vk::frente::GravaVenda(Contexto::doPrograma(), funcoes, primeira); !r) {
                std::printf("storing failed: %s\n", qPrintable(r.motivo()));
                return 1;
            }
            // The 2000 items are built before the clock starts, so only the storing is measured.
            vk::frente::VendaFechada v = venda(100 + rodada);
            QElapsedTimer t;
            vk::bench::marca("preparo");
            t.start();
            const vk::frente::VendaGravada r = vk::frente::GravaVenda(Contexto::doPrograma(), funcoes, v);
            tempos.push_back(t.nsecsElapsed());
            vk::bench::marca("obra");
            // funcoes dies at the end of this block. Clearing the global before the result is
            // tested covers the failure return below as well as the normal path.
            frmFuncoesAplicativo = nullptr;
            if (!r) {
                std::printf("storing failed: %s\n", qPrintable(r.motivo()));
                return 1;
            }
        }
        {
            // Warmed by a sale of one item, as the program is after its first sale.
            TdtmAplicativo& aplicativo = restaura();
            // Coupon 190 + rodada differs from the measured 200 + rodada, as both are inserted
            // into the same restored database.
            bruto(aplicativo, 190 + rodada, 1);
            QElapsedTimer t;
            vk::bench::marca("preparo");
            t.start();
            bruto(aplicativo, 200 + rodada, kItens);
            temposRaw.push_back(t.nsecsElapsed());
            vk::bench::marca("bruto");
        }
    }
    // Both vectors hold one time per finished round, so index k pairs the two sides of the same
    // round; a failed store returns before reaching this.
    if (qEnvironmentVariableIsSet("VK_BENCH_DETALHE"))
        for (size_t k = 0; k < tempos.size(); ++k) std::printf("round %zu: sale %.3f s, raw %.3f s\n", k + 1, tempos[k] / 1e9, temposRaw[k] / 1e9);
    const double gravacao = mediana(tempos);
    const double raw = mediana(temposRaw);

    std::printf("GravaVenda:           %d items in %.3f s\n", kItens, gravacao / 1e9);
    std::printf("raw statements:       %d items in %.3f s\n", kItens, raw / 1e9);
    std::printf("ratio storing / raw: %.2f\n", gravacao / raw);
    // The last round's module is closed here, and the global cleared with it, before bancos itself
    // goes out of scope.
    bancos.aplicativo.reset();
    dtmAplicativo = nullptr;
    // Exit status 2 means the ratio passed the target, 1 a failed store, 0 a ratio within it: 0.60
    // s against 0.50 s is 1.2 and gives 0, while 0.70 s against 0.50 s is 1.4 and gives 2.
    return gravacao / raw > 1.3 ? 2 : 0;
}
