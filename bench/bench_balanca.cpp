// The scale export of 5,000 products (Filizola: product and sector files, each written under
// its "1" name and replacing the final file), against plain writes of the same bytes from the
// same query; prints both times and their ratio.
#include "BancosBench.h"

#include <registers/labels/rules/ArquivoBalanca.h>
#include <platform/os/Drives.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// Loads kProdutos scale products, times vk::balanca::exportaTexto on them, then times a bare loop
// that queries the products and writes two files by hand. The first span is read from the timer
// before it is restarted, so the two do not overlap. The plain files go into the configured folder
// under names of their own. Their lines carry price and validity as fixed text, which holds
// because every inserted product has the same values.
constexpr int kProdutos = 5000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    TdtmAplicativo& api = *bancos.aplicativo;
    vk::db::Query ins(api.mainDb, &api.mainTx);
    ins.setSql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, UNI_BAL, GARANTIA, VLR_VEN, PRO_ATIVO, "
                              "PRO_BALANCA) VALUES (:c, :b, :n, :n, 'P', 10, 12.5, 'T', 'T')"));
    for (int i = 1; i <= kProdutos; ++i) {
        ins.setParams({{QStringLiteral("c"), i}, {QStringLiteral("b"), QString::number(i)}, {QStringLiteral("n"), QStringLiteral("PRODUTO %1").arg(i)}});
        ins.ExecSQL();
    }
    exigeGravado(api.dtmCommit(), "bench_balanca");
    const QString pasta = vk::os::localPath(QStringLiteral("C:\\balanca"));
    // QFile creates no folders, so the path has to exist before the two plain files are opened.
    QDir().mkpath(pasta);
    vk::balanca::ConfigBalanca config;
    // The first pair gives the list its type and the bare braces follow it. The plain writer below
    // repeats the widths 6, 22, 6 and 3 by hand, so a change here has to be made there too.
    for (auto [k, v] : {std::pair{"Endereco", "C:\\balanca"}, {"Cadastro", "CADTXT.TXT"}, {"Setor", "SETORTXT.TXT"}, {"TCod", "6"},
                        {"TNome", "22"}, {"TPreco", "6"}, {"TVal", "3"}, {"TSNome", "12"}, {"TSInd", "4"}, {"TSTecla", "3"}})
        config.define(vk::balanca::kSecaoFilizola, QString::fromLatin1(k), QString::fromLatin1(v));

    QElapsedTimer t;
    t.start();
    const auto r = vk::balanca::exportaTexto(api, vk::balanca::Fabricante::Filizola, config, QDate::currentDate());
    const qint64 exporta = t.nsecsElapsed();

    // The same query and two plain files of fixed-width lines.
    t.restart();
    vk::db::Query q(api.mainDb, &api.mainTx);
    q.setSql(QStringLiteral("select COD_RED, COD_BAR, NOM_MER, APE_CUP, UNI_BAL, GARANTIA, VLR_VEN, VLR_PROMO, CTRL_PER_PROMO, "
                            "DATA_INI_PROMO, DATA_FIM_PROMO from MERCADORIAS where PRO_ATIVO = 'T' and PRO_BALANCA = 'T' order by COD_RED"));
    QFile a(pasta + QStringLiteral("/plain_cad.txt")), b(pasta + QStringLiteral("/plain_set.txt"));
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    int n = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
        // Product 7 becomes 000007, P, PRODUTO 7 padded to 22 characters, then 001250 for 12.50
        // and 010 for the GARANTIA of 10: 38 characters before the line end.
        a.write((q.Fields(1).AsString().rightJustified(6, u'0') + QLatin1Char('P') + q.Fields(3).AsString().leftJustified(22, u' ') +
                 QStringLiteral("001250010\r\n")).toLatin1());
        b.write(QStringLiteral("GERAL       %1%2000\r\n").arg(q.Fields(1).AsString().rightJustified(6, u'0')).arg(++n, 4, 10, QLatin1Char('0')).toLatin1());
    }
    q.Close();
    // Closing flushes QFile's buffers, so it belongs inside the timed span.
    a.close();
    b.close();
    const qint64 cru = t.nsecsElapsed();
    std::printf("scale export of %d products: %.1f ms, plain file writes %.1f ms, ratio %.2f\n", r.exportados, exporta / 1e6, cru / 1e6,
                double(exporta) / double(cru));
    return 0;
}
