// Storing a counter sale of 2,000 items (coupon, items, stock with its log, desk entry, audit)
// through vk::frente::GravaVenda, against the raw statements that sale needs, prepared once, on the
// same database. Sale and raw rounds take turns, so both see the machine alike; prints the medians
// and their ratio (target: at most 1.3).
#include "BancosBench.h"
#include "Contagem.h"

#include <core/frmFuncoesAplicativo.h>
#include <pos/sale/GravacaoVenda.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kItens = 2000;
constexpr int kProdutos = 200;

vk::frente::VendaFechada venda(int numero)
{
    using vk::Decimal;
    vk::frente::VendaFechada v;
    v.NumeroCupom = QString::number(numero);
    v.DataDigitada = QDate(2024, 5, 3);
    v.CaixaImpressora = QStringLiteral("1");
    v.chkPermiteDigCupom = QStringLiteral("1");
    v.Forma = QStringLiteral("Dinheiro");
    v.TipoDocumento = QStringLiteral("MFD");
    for (int i = 0; i < kItens; ++i) {
        vk::frente::ItemVendido it;
        it.Nro_Item = i + 1;
        it.cod_mer = 1 + i % kProdutos;
        it.qtd_ven = Decimal::parse(QStringLiteral("1.5"));
        it.vlr_uni = Decimal::parse(QStringLiteral("2.00"));
        it.sub_tot = Decimal::parse(QStringLiteral("3.00"));
        it.aliquota = QStringLiteral("FF");
        v.Itens.append(it);
    }
    v.TotalFechamento = v.ValorAPagar = v.ValorPago1 = Decimal(3 * kItens);
    return v;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    // The sale's products and a like set for the raw statements: neither side reads the other's
    // row versions.
    for (int i = 1; i <= 2 * kProdutos; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST, VLR_VEN, "
                                                    "VLR_COM, VLR_CUS) VALUES (%1, 1000000, 1000000, 'F', 'T', 2, 1, 1)").arg(i));
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, OPERADOR, VLR_ABE, VLR_ENT, "
                                                "VLR_SAI, VLR_FEC, VEN_VIS) VALUES (1, 'A', '2024-05-03', '2024-05-03', 'BENCH', 0, 0, 0, 0, 0)"));
    exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_venda");
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;

    // Sale and the same sale as raw statements, in turns: per item the product read, its stock,
    // its stock log and its coupon row; the header, the desk's totals and its entry; one commit.
    std::vector<qint64> tempos, temposRaw;
    for (int rodada = 0; rodada < 5; ++rodada) {
        {
            vk::frente::VendaFechada v = venda(100 + rodada);
            QElapsedTimer t;
            vk::bench::marca("preparo");
            t.start();
            const vk::frente::VendaGravada r = vk::frente::GravaVenda(Contexto::doPrograma(), funcoes, v);
            tempos.push_back(t.nsecsElapsed());
            vk::bench::marca("obra");
            if (!r) {
                std::printf("storing failed: %s\n", qPrintable(r.motivo()));
                return 1;
            }
        }
        {
            QElapsedTimer t;
            vk::bench::marca("preparo");
            t.start();
            const int cupom = 200 + rodada;
            vk::db::Query cab(aplicativo.mainDb), prod(aplicativo.mainDb), upd(aplicativo.mainDb), est(aplicativo.mainDb),
                item(aplicativo.mainDb), mov(aplicativo.mainDb), his(aplicativo.mainDb);
            cab.setSql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_EMP, VLR_PRO, SUB_TOT, VLR_PAG, TIP_VEN, "
                                      "FORMA_PAG, BAIXA_ESTOQUE) VALUES (:n, 1, :d, '10:00:00', 1, :v, :v, :v, 'V', 'Dinheiro', 'T')"));
            cab.setParams({{QStringLiteral("n"), cupom}, {QStringLiteral("d"), QDate(2024, 5, 3)}, {QStringLiteral("v"), 3 * kItens}});
            cab.ExecSQL();
            prod.setSql(QStringLiteral("SELECT VLR_VEN, VLR_VEN_2, VLR_VEN_3, VLR_COM, VLR_CUS FROM MERCADORIAS WHERE COD_RED = :c"));
            upd.setSql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = QTD_EST - :q, DATA_ULTVEN = :d WHERE COD_RED = :c"));
            est.setSql(QStringLiteral("INSERT INTO LOGESTOQUE (DATA_ALT, HORA_ALT, USUARIO, HORA_STR, NRO_DOC, HIS_LOG, OPER, QTD_EST_LOG, "
                                      "QTD_EST_PRO, COD_MER) VALUES (:d, 36000, 'BENCH', '10:00:00', :n, 'CFV. ', '-', :q, 0, :c)"));
            item.setSql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, VLR_COM, VLR_CUS, VLR_UNI, VLR_UNI_O, SUB_TOT, "
                                       "QTD_VEN, ALIQUOTA, DATA_CUPOM, HORA) VALUES (:n, 1, :i, :c, :vc, :vu, 2, 2, 3, :q, 'FF', :d, '10:00:00')"));
            for (int i = 0; i < kItens; ++i) {
                const int cod = 1 + kProdutos + i % kProdutos;
                prod.setParam(QStringLiteral("c"), cod);
                prod.Open();
                const QVariant vc = prod.FieldByName(QStringLiteral("VLR_COM")).value(), vu = prod.FieldByName(QStringLiteral("VLR_CUS")).value();
                prod.Close();
                upd.setParams({{QStringLiteral("q"), 1.5}, {QStringLiteral("d"), QDate(2024, 5, 3)}, {QStringLiteral("c"), cod}});
                upd.ExecSQL();
                est.setParams({{QStringLiteral("d"), QDate(2024, 5, 3)}, {QStringLiteral("n"), cupom}, {QStringLiteral("q"), 1.5},
                               {QStringLiteral("c"), cod}});
                est.ExecSQL();
                item.setParams({{QStringLiteral("n"), cupom}, {QStringLiteral("i"), i + 1}, {QStringLiteral("c"), cod}, {QStringLiteral("vc"), vc},
                                {QStringLiteral("vu"), vu}, {QStringLiteral("q"), 1.5}, {QStringLiteral("d"), QDate(2024, 5, 3)}});
                item.ExecSQL();
            }
            mov.setSql(QStringLiteral("UPDATE MOVCAIXA SET VEN_VIS = VEN_VIS + :v, VLR_FEC = VLR_FEC + :v WHERE TIPO_CAIXA = 'A'"));
            mov.setParam(QStringLiteral("v"), 3 * kItens);
            mov.ExecSQL();
            his.setSql(QStringLiteral("INSERT INTO HISTORICOCAIXA (HIS_CAI, VLR_LAN, TIP_LAN, NRO_CAI) VALUES ('V.Vista', :v, 3, 1)"));
            his.setParam(QStringLiteral("v"), 3 * kItens);
            his.ExecSQL();
            exigeGravado(aplicativo.dtmCommit(), "bench_gravacao_venda");
            temposRaw.push_back(t.nsecsElapsed());
            vk::bench::marca("bruto");
        }
    }
    if (qEnvironmentVariableIsSet("VK_BENCH_DETALHE"))
        for (size_t k = 0; k < tempos.size(); ++k) std::printf("round %zu: sale %.3f s, raw %.3f s\n", k + 1, tempos[k] / 1e9, temposRaw[k] / 1e9);
    const double gravacao = mediana(tempos);
    const double raw = mediana(temposRaw);

    std::printf("GravaVenda:           %d items in %.3f s\n", kItens, gravacao / 1e9);
    std::printf("raw statements:       %d items in %.3f s\n", kItens, raw / 1e9);
    std::printf("ratio storing / raw: %.2f\n", gravacao / raw);
    frmFuncoesAplicativo = nullptr;
    return gravacao / raw > 1.3 ? 2 : 0;
}
