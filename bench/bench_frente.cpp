// The sales counter selling 2,000 items by barcode (typed into the barcode field and confirmed
// with Enter, each printed on the printer simulator with its waits instant) against the raw
// product look-ups the counter issues for each item (the barcode SELECT, the promotional price
// and the quantity promotion, each prepared once); prints the median time of one item of each
// and their ratio. Then the same 2,000 items are sold once more and the sale is closed on the
// simulator and stored (coupon, items, stock, desk entry, in one operation), against the raw
// statements storing issues (the coupon row, each item row and stock update prepared once, one
// commit); prints both times and their ratio.
#include "BancosBench.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <pos/counter/frmFrenteBD.h>
#include <tests/devices/ImpressoraGravadora.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProdutos = 20000;
constexpr int kItens = 2000;

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    // The printer simulator is built beside the test programs.
    vk::os::setProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests"));
    qputenv("VORLEN_SIMULADOR", bancos.dir.filePath(QStringLiteral("impressora.txt")).toLocal8Bit());

    execBench(aplicativo.mainDb, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
                                                "WHILE (i <= %1) DO BEGIN "
                                                "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, PRO_ATIVO, UNI_MER, ICM_PROG, "
                                                "QTD_EST, TEM_GRADE) VALUES (:i, '789' || LPAD(CAST(:i AS VARCHAR(10)), 10, '0'), "
                                                "'Produto ' || CAST(:i AS VARCHAR(10)), 'Produto ' || CAST(:i AS VARCHAR(10)), 1.25, 'T', 'UN', "
                                                "'01', 100, 'F'); i = i + 1; END END")
                                     .arg(kProdutos));
    vk::db::Query cfg(aplicativo.mainDb, QStringLiteral("INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM) VALUES (:k, 1, 'COM1')"),
                      {{QStringLiteral("k"), SerialDoVolume(QStringLiteral("C:\\"))}});
    cfg.ExecSQL();
    exigeGravado(aplicativo.dtmCommit(), "bench_frente");

    // The receivables and cash-book databases the counter reaches at the close, as the program has them.
    const QString receberPath = bancos.dir.filePath(QStringLiteral("receber.vkq")), caixaPath = bancos.dir.filePath(QStringLiteral("caixa.vkq"));
    vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
    vk::schema::createDatabase(vk::schema::DbKind::Caixa, parametrosConexao(caixaPath));
    for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath}}) {
        vk::db::Query q(bancos.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                        {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
        q.ExecSQL();
    }
    exigeGravado(bancos.gerencia->dtmGerenciaCommit(), "bench_frente");
    TdtmReceber receber(*bancos.pathIB);
    TdtmCaixaVKQ caixaLivro(*bancos.pathIB);
    dtmReceber = &receber;
    dtmCaixaVKQ = &caixaLivro;
    receber.dtmConectBanco(true);
    caixaLivro.dtmConectBanco(true);

    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    // The desk the sales post to, open as the shop opens it each morning: the counter sells on
    // no closed desk.
    {
        vk::db::Query desk(aplicativo.mainDb, QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, "
                                                             "VLR_ABE, VLR_ENT, VLR_SAI, VLR_FEC) VALUES (1, :t, CURRENT_DATE, CURRENT_DATE, "
                                                             "'08:00', 'BENCH', 0, 0, 0, 0)"),
                           {{QStringLiteral("t"), funcoes.tipoCaixaDoLancamento(false)}});
        desk.ExecSQL();
    }
    exigeGravado(aplicativo.dtmCommit(), "bench_frente");
    Tger_uteis uteis([] {
        Contexto c;
        c.emUso = &Contexto::doPrograma; // the wiring, as the program hands it
        return c;
    }());
    ger_uteis = &uteis;
    vk::dispositivos::defineEsperaImpressora([](int) {});
    TLibFiscal front(Contexto::doPrograma(), QStringList{});
    front.mensagem = [](const QString& t) { std::printf("printer: %s\n", qPrintable(t)); };
    vk::dispositivos::instalaDrivers(front);
    vk::dispositivos::instalaDriversFabricantes(front);
    LibFiscal = &front;

    std::vector<int> codigos(kItens);
    QRandomGenerator gen(42);
    for (int& c : codigos) c = 1 + int(gen.bounded(kProdutos));

    QElapsedTimer t;
    // One pass of the counter over the items on the printer in force; the times of each item.
    const auto vende = [&]() {
        std::vector<qint64> tempos;
        TfrmFrenteBD frente(Contexto::doPrograma());
        frente.show();
        QCoreApplication::processEvents();
        if (frente.PrimeiraAtivacao) frente.FormActivate();
        for (int c : codigos) {
            t.restart();
            QTest::keyClicks(frente.edtMercadorias, barras(c));
            QTest::keyClick(frente.edtMercadorias, Qt::Key_Return);
            tempos.push_back(t.nsecsElapsed());
        }
        if (frente.TotalVenda != vk::Decimal::parse(QStringLiteral("1.25")) * kItens) std::printf("items were not sold\n");
        frente.CupomAberto = false; // the receipt stays on the printer; nothing to cancel here
        frente.TotalVenda = vk::Decimal();
        return tempos;
    };
    const std::vector<qint64> balcao = vende();
    // The same items on a printer that only records the calls: the counter's own work without the
    // simulator's state file, written whole at every call.
    QStringList registro;
    std::map<QString, int> criados;
    TLibFiscal gravadora(Contexto::doPrograma(), QStringList{});
    vk::test::instalaGravadoras(gravadora, registro, criados);
    LibFiscal = &gravadora;
    const std::vector<qint64> semSimulador = vende();
    LibFiscal = &front;

    std::vector<qint64> raw;

    vk::db::Query busca(aplicativo.mainDb), promocao(aplicativo.mainDb), quantidade(aplicativo.mainDb);
    busca.setSql(QStringLiteral("SELECT FIRST 3 TEM_GRADE, COD_RED, COD_BAR, VLR_VEN, VLR_VEN_2, VLR_VEN_3, NOM_MER, APE_CUP, PRO_ATIVO, UNI_MER, ICM_PROG, QTD_EST "
                                "FROM MERCADORIAS WHERE COD_BAR = :v"));
    promocao.setSql(QStringLiteral("SELECT VLR_PROMO, CTRL_PER_PROMO, DATA_INI_PROMO, DATA_FIM_PROMO FROM MERCADORIAS WHERE COD_RED = :c AND VLR_PROMO > 0"));
    quantidade.setSql(QStringLiteral("SELECT DIF_ICM QTD_PROM, VLR_PROMO FROM MERCADORIAS WHERE COD_RED = :c AND VLR_PROMO > 0 AND CTRL_PER_PROMO = 'Q'"));
    for (int c : codigos) {
        t.restart();
        busca.setParam(QStringLiteral("v"), barras(c));
        busca.Open();
        const int cod = busca.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        busca.Close();
        for (vk::db::Query* q : {&promocao, &quantidade}) {
            q->setParam(QStringLiteral("c"), cod);
            q->Open();
            q->Close();
        }
        raw.push_back(t.nsecsElapsed());
    }
    const double mb = mediana(balcao), ms = mediana(semSimulador), mr = mediana(raw);
    std::printf("counter, one item by barcode (look-up, price, printer): median %.1f us (%d items among %d products)\n", mb / 1e3, kItens,
                kProdutos);
    std::printf("raw product look-ups of one item:                        median %.1f us\n", mr / 1e3);
    std::printf("counter, one item on a recording printer:                median %.1f us\n", ms / 1e3);
    std::printf("ratio counter with the simulator / raw: %.2f\n", mr > 0 ? mb / mr : 0.0);
    std::printf("ratio counter with a recording printer / raw: %.2f\n", mr > 0 ? ms / mr : 0.0);

    // The close of a sale of 2,000 items: the receipt closed and the sale stored and committed.
    qint64 fechamento = 0;
    // The receipt the first pass left open on the simulator is cancelled first.
    front.Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
    {
        TfrmFrenteBD frente(Contexto::doPrograma());
        frente.show();
        QCoreApplication::processEvents();
        if (frente.PrimeiraAtivacao) frente.FormActivate();
        for (int c : codigos) {
            QTest::keyClicks(frente.edtMercadorias, barras(c));
            QTest::keyClick(frente.edtMercadorias, Qt::Key_Return);
        }
        frente.VistaPrazo1Click();
        t.restart();
        frente.btnConfirmarClick();
        fechamento = t.nsecsElapsed();
        vk::db::Query n(aplicativo.mainDb, QStringLiteral("SELECT (SELECT COUNT(*) FROM CUPOM_FISCAL), (SELECT COUNT(*) FROM ITENSCUPOM) FROM RDB$DATABASE"), {});
        n.Open();
        if (n.Fields(0).AsInteger() != 1 || n.Fields(1).AsInteger() != kItens) std::printf("the sale was not stored whole\n");
    }
    qint64 fechamentoRaw = 0;
    {
        t.restart();
        vk::db::Query cupom(aplicativo.mainDb), item(aplicativo.mainDb), estoque(aplicativo.mainDb);
        cupom.setSql(QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, HORA, COD_VEN, VLR_PRO, SUB_TOT, VLR_PAG, TIP_VEN, "
                                    "FORMA_PAG, MODELO_ECF, BAIXA_ESTOQUE) VALUES (999999, 1, CURRENT_DATE, CURRENT_TIME, 0, :v, :v, :v, 'V', "
                                    "'Dinheiro', 'MFD', 'T')"));
        cupom.setParam(QStringLiteral("v"), vk::Decimal::parse(QStringLiteral("1.25")) * kItens);
        cupom.ExecSQL();
        item.setSql(QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, VLR_UNI, VLR_UNI_O, SUB_TOT, QTD_VEN, ALIQUOTA, "
                                   "DATA_CUPOM, HORA, VLR_COM, VLR_CUS) VALUES (999999, 1, :i, :c, 1.25, 1.25, 1.25, 1, '01', CURRENT_DATE, "
                                   "CURRENT_TIME, 0, 0)"));
        estoque.setSql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = QTD_EST - 1 WHERE COD_RED = :c"));
        int i = 0;
        for (int c : codigos) {
            item.setParam(QStringLiteral("i"), ++i);
            item.setParam(QStringLiteral("c"), c);
            item.ExecSQL();
            estoque.setParam(QStringLiteral("c"), c);
            estoque.ExecSQL();
        }
        exigeGravado(aplicativo.dtmCommit(), "bench_frente");
        fechamentoRaw = t.nsecsElapsed();
    }
    std::printf("counter, close and store a sale of %d items:               %.1f ms\n", kItens, fechamento / 1e6);
    std::printf("raw statements of storing it (coupon, items, stock, commit): %.1f ms\n", fechamentoRaw / 1e6);
    std::printf("ratio close and store / raw: %.2f\n", fechamentoRaw > 0 ? double(fechamento) / double(fechamentoRaw) : 0.0);

    LibFiscal = nullptr;
    dtmReceber = nullptr;
    dtmCaixaVKQ = nullptr;
    ger_uteis = nullptr;
    frmFuncoesAplicativo = nullptr;
    vk::dispositivos::defineEsperaImpressora({});
    return 0;
}
