// 500 invoice items entered by code with their taxes (the product's rule, the rate by state pair,
// the resale rule, the computation), against the raw selects they issue prepared once, on the
// same database; prints the time of each and their ratio.
#include "BancosBench.h"

#include <registers/fiscal/rules/RegrasCstRevenda.h>
#include <sales/invoices/rules/AliquotasItem.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// With 50 products, each one is entered ten times.
constexpr int kItens = 500;
constexpr int kProdutos = 50;

} // namespace

int main(int argc, char** argv)
{
    using namespace vk::notas;
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    // The single rule every product below points to. Its ICMS_V of 18 differs from the 20 on the
    // SP to RJ row, so the general rate and the rate by state pair can be told apart.
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ICMS_V_FE, ICMS_ST, MVA, IPI, BASE_ICMS) "
                                                "VALUES (1, '010', 18, 12, 18, 40, 5, 100)"));
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO TRIBUTOS_ICM_UF (COD_TRIB, UF_ORIG, UF_DEST, ICMS_V) VALUES (1, 'SP', 'RJ', 20)"));
    for (int i = 1; i <= kProdutos; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_TRI_ICM, CFOP_EST, CFOP_FORA) VALUES (%1, 1, 0, 0)").arg(i));
    exigeGravado(aplicativo.dtmCommit(), "bench_tributos_nota");
    // The customer's state is RJ and the items are loaded with SP as origin, which matches the one
    // state pair inserted above.
    const ClienteNota cliente{QStringLiteral("RJ"), QStringLiteral("J"), QStringLiteral("123"), QStringLiteral("REVENDA")};
    // These are created once and shared by all the items, as in a single invoice, while each
    // ItemTributos starts fresh.
    CabecalhoTributos cab;
    SomasDiferimento somas;
    vk::Decimal total;

    QElapsedTimer t;
    t.start();
    for (int k = 0; k < kItens; ++k) {
        ItemTributos i;
        i.codMer = 1 + k % kProdutos;
        i.qtdMer = 3;
        i.vlrUni = vk::Decimal::parse(QStringLiteral("12.34"));
        // 3 times 12.34 gives 37.02, computed in Decimal so no binary rounding enters the amounts.
        i.subTot = vk::Decimal(3) * i.vlrUni;
        // The order matters: the item's taxes are loaded first, the resale rule is applied to that
        // item next, and only then are the amounts computed that go into total.
        CarregaTributosItem(aplicativo, i, cliente, QStringLiteral("SP"), true, false);
        TrocaIcms_de_Revenda(aplicativo, i, cliente, {true, QStringLiteral("6.102"), false, false, 0});
        CalculaTributos(i, cab, somas);
        // The sum is printed at the end, so the computed taxes are really used, and a change in
        // the figure between runs shows that the rules now give other results.
        total += i.vlrIcms + i.vlrIcmsSt;
    }
    const qint64 regras = t.nsecsElapsed();

    // The same reads as raw selects prepared once: product, rule (twice: load and rate), state
    // pair, resale rule.
    t.restart();
    // Created and given their text after the restart, so this one-time setup counts in the raw
    // time.
    vk::db::Query mer(aplicativo.mainDb), reg(aplicativo.mainDb), par(aplicativo.mainDb), rev(aplicativo.mainDb);
    mer.setSql(QStringLiteral("SELECT COD_TRI_ICM, CFOP_EST, CFOP_FORA, BASE_ICM_ST_RET FROM MERCADORIAS WHERE COD_RED = :c"));
    reg.setSql(QStringLiteral("SELECT * FROM TRIBUTOS_ICM WHERE COD_TRIB = :c"));
    par.setSql(QStringLiteral("SELECT * FROM TRIBUTOS_ICM_UF WHERE COD_TRIB = :c AND UF_ORIG = :o AND UF_DEST = :d"));
    // No LINKVALORES row is inserted in main; the select is run for its cost, and its result is
    // not looked at.
    rev.setSql(QStringLiteral("SELECT * FROM LINKVALORES WHERE COD_MER = -1000 AND V_IPI = :p AND P_ICMSC = :a AND V_COMPRA = :s"));
    for (int k = 0; k < kItens; ++k) {
        const int cod = 1 + k % kProdutos;
        // The product is read three times for each item. With two rule reads, one state pair and
        // one resale rule that makes 7 selects an item, 3,500 in all. If the rules come to issue
        // more or fewer reads, these counts have to change with them or the ratio loses its
        // meaning.
        for (int r = 0; r < 3; ++r) {
            mer.setParam(QStringLiteral("c"), cod);
            mer.Open();
            mer.Close();
        }
        for (int r = 0; r < 2; ++r) {
            reg.setParam(QStringLiteral("c"), 1);
            reg.Open();
            reg.Close();
        }
        par.setParam(QStringLiteral("c"), 1);
        par.setParam(QStringLiteral("o"), QStringLiteral("SP"));
        par.setParam(QStringLiteral("d"), QStringLiteral("RJ"));
        par.Open();
        par.Close();
        rev.setParam(QStringLiteral("p"), cod);
        // 20 is the rate of the SP to RJ pair, not the 18 of the general rule.
        rev.setParam(QStringLiteral("a"), 20);
        rev.setParam(QStringLiteral("s"), 10);
        rev.Open();
        rev.Close();
    }
    const qint64 raw = t.nsecsElapsed();

    std::printf("items with their taxes: %d items in %.3f s (ICMS + ST %s)\n", kItens, regras / 1e9, qPrintable(total.toString()));
    std::printf("raw selects:            %d items in %.3f s\n", kItens, raw / 1e9);
    // Above 1 is the extra cost of the rules and the computation over the bare reads.
    std::printf("ratio rules / raw: %.2f\n", double(regras) / double(raw));
    return 0;
}
