// Barcode look-up among 200,000 products: PesquisaMercadoria (search and fetch of the code)
// against the raw indexed SELECT prepared once, on the same database; prints the median time
// of one look-up of each and their ratio.
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <schema/Creator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times kBuscas random barcode searches twice over the same list of codes, first through
// TfrmFuncoesAplicativo and then through one reused query. Each pass collects its times in
// nanoseconds for mediana. The codes found are added to soma in the first pass and subtracted in
// the second, so it ends at zero when the two sums match, and the exit code follows it. The
// inserted barcodes and barras have to build the same text, or neither pass finds its product.
constexpr int kProdutos = 200000;
constexpr int kBuscas = 5000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& aplicativo = *bancos.aplicativo;

    QElapsedTimer t;
    t.start();
    // The loop runs inside the server as one statement, which spares 200,000 round trips. LPAD
    // gives barcodes of a fixed 13 characters: product 42 is 7890000000042.
    execBench(aplicativo.mainDb, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN "
                                           "WHILE (i <= %1) DO BEGIN "
                                           "INSERT INTO MERCADORIAS (COD_RED, COD_BAR, REF_MER, NOM_MER, VLR_VEN, TEM_GRADE) VALUES "
                                           "(:i, '789' || LPAD(CAST(:i AS VARCHAR(10)), 10, '0'), 'R' || CAST(:i AS VARCHAR(10)), 'Produto ' || CAST(:i AS VARCHAR(10)), 9.9, 'F'); "
                                           "i = i + 1; END END")
                                .arg(kProdutos));
    exigeGravado(aplicativo.dtmCommit(), "bench_barcode");
    std::printf("%d products inserted in %.1f s\n", kProdutos, t.nsecsElapsed() / 1e9);

    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    // The global points at a local here, so it is cleared again before main returns.
    frmFuncoesAplicativo = &funcoes;
    std::vector<int> codigos(kBuscas);
    QRandomGenerator gen(42);
    // bounded gives 0 to kProdutos - 1, hence the 1 added; the fixed seed repeats the same codes
    // on each run.
    for (int& c : codigos) c = 1 + int(gen.bounded(kProdutos));

    std::vector<qint64> biblioteca, raw;
    biblioteca.reserve(kBuscas);
    raw.reserve(kBuscas);
    long long soma = 0;
    QVariant r;
    for (int c : codigos) {
        t.restart();
        funcoes.PesquisaMercadoria(QStringLiteral("COD_BAR"), barras(c), r, {}, QStringLiteral("cod_red,nom_mer,vlr_ven,cod_bar"));
        // Both calls count as one look-up; r is turned into the product code only after the clock
        // has been read.
        funcoes.PesquisaMercadoria(QStringLiteral("COD_RED"), QString(), r, {}, QStringLiteral("Valores"));
        biblioteca.push_back(t.nsecsElapsed());
        soma += r.toInt();
    }

    vk::db::Query q(aplicativo.mainDb);
    q.setSql(QStringLiteral("SELECT FIRST 3 TEM_GRADE, COD_RED, NOM_MER, VLR_VEN, COD_BAR FROM MERCADORIAS WHERE COD_BAR = :v"));
    for (int c : codigos) {
        t.restart();
        q.setParam(QStringLiteral("v"), barras(c));
        q.Open();
        const int cod = q.Eof() ? 0 : q.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        // Closed so that the next Open runs the statement again with the new parameter; the SQL
        // text stays set.
        q.Close();
        raw.push_back(t.nsecsElapsed());
        soma -= cod;
    }
    if (soma != 0) std::printf("the look-ups disagree\n");

    const double mb = mediana(biblioteca), mr = mediana(raw);
    std::printf("PesquisaMercadoria by barcode: median %.1f us (%d look-ups among %d products)\n", mb / 1e3, kBuscas, kProdutos);
    std::printf("raw indexed SELECT:            median %.1f us\n", mr / 1e3);
    std::printf("ratio library / raw: %.2f\n", mr > 0 ? mb / mr : 0.0);
    frmFuncoesAplicativo = nullptr;
    return soma == 0 ? 0 : 1;
}
