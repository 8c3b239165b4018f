// The service orders' product report ("Relatório de novimento por itens", compared with the
// average cost) over 2,000 products with 10 order lines each (200 orders of 100 lines), printed
// on the text report through vk::os::imprimeProdutos, against the raw statements it issues on
// the report connection: the products' statement and each product's lines, every row read.
// Report and raw rounds take turns; prints the times, the pages and the ratio.
#include "BancosBench.h"
#include "PreviaFechada.h"

#include <core/frmRdp.h>
#include <platform/ui/ModalDoor.h>
#include <service/RelatorioOrdens.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

namespace {

// The four sizes hang together: 2,000 products are 20 blocks of 100, and the 200 orders go through
// the blocks ten times. The item loop has that 20 written in, so changing one constant alone
// breaks the even spread.
constexpr int kProdutos = 2000;
constexpr int kOrdens = 200;
constexpr int kLinhasOrdem = 100; // each product in 10 orders
constexpr int kRodadas = 3;


// Every row of a statement read, field by field.
int le(TdtmAplicativo& m, const QStringList& linhas, const QVariantMap& p)
{
    // The builders return a statement as a list of lines; they are joined here and run on the
    // report connection with the parameters filled by the same builder.
    vk::db::Query q(m.reportDb, linhas.join(QLatin1Char('\n')), p, &m.reportTx);
    int n = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        // Each value is asked for, so that turning it into a QVariant counts as raw work too; the
        // result is thrown away.
        for (int i = 0; i < q.FieldCount(); ++i) (void)q.Fields(i).value();
        ++n;
    }
    q.Close();
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FechaPrevia previa;
    vk::ui::setModalHook(&previa);
    BancosBench b;
    TdtmAplicativo& a = *b.aplicativo;
    a.dtmConectBanco(true);
    {
        vk::db::Query mer(a.mainDb, &a.mainTx), ord(a.mainDb, &a.mainTx), ite(a.mainDb, &a.mainTx);
        mer.setSql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, DEP_MER, UNI_MER, VLR_CUS, VLR_COM, CUSTO_OPE, VLR_VEN) "
                                  "VALUES (:c, :b, :n, :d, 'UN', :k, :k, :k, 10)"));
        for (int c = 1; c <= kProdutos; ++c) {
            // The parameter :k fills the three cost columns alike. It is given in hundredths: c =
            // 1 gives 501, that is 5.01, and the costs stay between 5.00 and 7.99, below the sale
            // price of 10.
            mer.setParams({{QStringLiteral("c"), c}, {QStringLiteral("b"), barras(c)}, {QStringLiteral("n"), QStringLiteral("PRODUTO %1").arg(c, 4, 10, QLatin1Char('0'))},
                           {QStringLiteral("d"), c % 20 + 1}, {QStringLiteral("k"), QVariant::fromValue(vk::Decimal::fromUnits(500 + c % 300, 2))}});
            mer.ExecSQL();
        }
        ord.setSql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DES_ORD, DATA_ORD, STATUS_ORD, PLA_VEI) "
                                  "VALUES (:o, :o, :n, 'REVISAO', :d, 4, 'ABC1D23')"));
        ite.setSql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL, DATA_LAN) VALUES (:o, :m, :q, 10, :s, :d)"));
        for (int o = 1; o <= kOrdens; ++o) {
            const QDate d = QDate(2026, 1, 1).addDays(o);
            ord.setParams({{QStringLiteral("o"), o}, {QStringLiteral("n"), QStringLiteral("CLIENTE %1").arg(o)}, {QStringLiteral("d"), d}});
            ord.ExecSQL();
            for (int k = 0; k < kLinhasOrdem; ++k) {
                const int q = 1 + (o + k) % 3;
                // Order o takes the block of 100 products chosen by o % 20: order 1 covers 101 to
                // 200, order 20 covers 1 to 100, and order 21 is back at 101. Each product so gets
                // ten lines. For o = 1, k = 0: product 101, quantity 2, subtotal 20.
                ite.setParams({{QStringLiteral("o"), o}, {QStringLiteral("m"), (o % 20) * kLinhasOrdem + k + 1}, {QStringLiteral("q"), q},
                               {QStringLiteral("s"), q * 10}, {QStringLiteral("d"), d}});
                ite.ExecSQL();
            }
        }
        exigeGravado(a.dtmCommit(), "produtos e ordens");
    }
    std::printf("%d products, %d orders, %d order lines\n", kProdutos, kOrdens, kOrdens * kLinhasOrdem);

    vk::os::FiltrosProdutos f;
    f.custo = vk::os::FiltrosProdutos::Custo::Medio;
    const QDate hoje(2026, 12, 15);
    // Opened once the load is committed, and used by the report and by the raw reads, so both work
    // on the same connection.
    a.dtmConectBancoMrg(true);
    std::vector<qint64> tempos, temposRaw;
    int paginas = 0, linhas = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        {
            // A new window per round, built before the clock starts, so its construction isn't
            // timed. The page count has to be taken inside this block, while the window still
            // exists.
            TfrmRdp rdp;
            QElapsedTimer t;
            t.start();
            vk::os::imprimeProdutos(rdp, a, f, true, hoje);
            tempos.push_back(t.nsecsElapsed());
            paginas = rdp.documento().pageCount();
        }
        // The raw clock also covers building the SQL text, since the report issues its statements
        // from the same builders.
        QElapsedTimer t;
        t.start();
        QVariantMap p;
        const QStringList lp = vk::os::linhasProdutos(f, std::nullopt, p);
        vk::db::Query q(a.reportDb, lp.join(QLatin1Char('\n')), p, &a.reportTx);
        // The codes are gathered first and the products' cursor is closed before the line queries
        // start, so the two reads don't overlap.
        QList<int> codigos;
        for (q.Open(); !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i) (void)q.Fields(i).value();
            codigos << q.FieldByName(QStringLiteral("COD_RED")).AsInteger();
        }
        q.Close();
        // Set back in each round; otherwise the printed count would be the sum of three rounds,
        // not the lines of one.
        linhas = 0;
        // One statement per product code found, so up to 2,000 small queries a round; most of the
        // raw side's statements are issued here.
        for (int c : codigos) {
            QVariantMap pi;
            const QStringList li = vk::os::linhasItensProduto(f, c, pi);
            linhas += le(a, li, pi);
        }
        temposRaw.push_back(t.nsecsElapsed());
    }
    const double relatorio = mediana(tempos), raw = mediana(temposRaw);
    std::printf("product report:         %d lines, %d pages in %.3f s\n", linhas, paginas, relatorio / 1e9);
    std::printf("raw statements:         %d products, %d lines in %.3f s\n", kProdutos, linhas, raw / 1e9);
    // The two medians are divided as doubles: 1.50 s against 1.20 s prints 1.25. No limit is
    // applied, and the exit code stays 0.
    std::printf("ratio report / raw:     %.2f\n", relatorio / raw);
    // Cleared while previa is still alive, because the hook holds a pointer to it.
    vk::ui::setModalHook(nullptr);
    return 0;
}
