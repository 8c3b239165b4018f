// A supplier's NF-e of 200 items entered from its XML file: read and checked, the supplier found,
// every item linked by barcode with the last purchase's taxes (vk::compras::ajustaItens), then
// stored through vk::compras::GravaCompra; against the raw statements that entry issues (caught
// with vk::db::setStatementHook and replayed, each text prepared once, one commit) on the same
// database. Prints the load's time, the entry's, the raw statements' and their ratio (target: at
// most 1.3).
#include "BancosBench.h"

#include <core/frmFuncoesAplicativo.h>
#include <data/dtmPagar.h>
#include <purchases/rules/GravacaoCompra.h>
#include <purchases/ImportacaoXmlCompra.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// The stored products and the lines in the file both run to this count. The totals in nfe are
// fixed text for 200 lines (200 x 25.00 = 5000.00 and 200 x 4.25 = 850.00), so a change here has
// to be carried into them.
constexpr int kItens = 200;

// Pads the item to seven digits, so item 1 gives 7891000000001. The products table and the XML
// both take their barcodes from here, and that shared text is what lets the import link a line to
// its product.
QString codigoBarras(int i) { return QStringLiteral("789100%1").arg(i, 7, 10, QLatin1Char('0')); }

// The file as the supplier issues it (4.00 layout, with its protocol and two duplicates).
QByteArray nfe(int numero)
{
    // The note's number goes into the key padded to nine digits, so entries with different numbers
    // carry different keys.
    const QString chave = QStringLiteral("4326121122233300018155001%1100004567").arg(numero, 9, 10, QLatin1Char('0'));
    QString det;
    // Each line agrees with itself: 10 units at 2.50 make 25.00, and 17% of that is the 4.25 of
    // ICMS. The first arg fills the item number wherever %1 stands, the second puts the same
    // barcode in cEAN and cEANTrib.
    for (int i = 1; i <= kItens; ++i)
        det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>F-%1</cProd><cEAN>%2</cEAN><xProd>PRODUTO %1</xProd><NCM>73181500</NCM>"
                              "<CFOP>5102</CFOP><uCom>UN</uCom><qCom>10.0000</qCom><vUnCom>2.5000</vUnCom><vProd>25.00</vProd>"
                              "<cEANTrib>%2</cEANTrib><uTrib>UN</uTrib><qTrib>10.0000</qTrib><vUnTrib>2.5000</vUnTrib><indTot>1</indTot></prod>"
                              "<imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>25.00</vBC><pICMS>17.00</pICMS>"
                              "<vICMS>4.25</vICMS></ICMS00></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST>"
                              "</COFINSNT></COFINS></imposto></det>")
                   .arg(i)
                   .arg(codigoBarras(i));
    // The key fills both the Id of infNFe and the chNFe of the protocol, so the two agree. The
    // items go in with the last arg, after the key and the number have been placed, and the two
    // duplicates of 2500.00 add up to vNF.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                          "<NFe><infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>43</cUF><natOp>VENDA</natOp><mod>55</mod><serie>1</serie>"
                          "<nNF>%2</nNF><dhEmi>2026-12-10T10:00:00-03:00</dhEmi><dhSaiEnt>2026-12-11T10:00:00-03:00</dhSaiEnt></ide>"
                          "<emit><CNPJ>11222333000181</CNPJ><xNome>DISTRIBUIDORA</xNome></emit><dest><CNPJ>12345678000190</CNPJ></dest>%3"
                          "<total><ICMSTot><vBC>5000.00</vBC><vICMS>850.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST><vProd>5000.00</vProd>"
                          "<vNF>5000.00</vNF></ICMSTot></total><cobr><fat><nFat>1</nFat><vOrig>5000.00</vOrig><vLiq>5000.00</vLiq></fat>"
                          "<dup><nDup>001</nDup><dVenc>2027-01-09</dVenc><vDup>2500.00</vDup></dup>"
                          "<dup><nDup>002</nDup><dVenc>2027-02-08</dVenc><vDup>2500.00</vDup></dup></cobr></infNFe></NFe>"
                          "<protNFe><infProt><chNFe>%1</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>")
        .arg(chave)
        .arg(numero)
        .arg(det)
        .toUtf8();
}

// Returns the path of the written file, or an empty string when it cannot be opened. The QFile
// closes as the function returns, so its bytes are flushed before the caller reads the path.
QString arquivo(const QTemporaryDir& pasta, int numero)
{
    QFile f(pasta.path() + QStringLiteral("/nfe%1.xml").arg(numero));
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(nfe(numero));
    return f.fileName();
}

} // namespace

// Three stages share one database: an entry whose statements are recorded, three timed entries,
// then three timed replays of the recording. The ratio is printed but not enforced, so main
// returns 0 whatever it turns out to be.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BancosBench bancos;
    bancos.gerencia->Usuario = QStringLiteral("BENCH");
    TdtmAplicativo& aplicativo = *bancos.aplicativo;
    // The CNPJ is stored with its punctuation while the XML carries the bare digits
    // 11222333000181; both are the same number.
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, TIPO, UF_CIDADE, ATIVO) VALUES "
                                                "(1, 'DISTRIBUIDORA', '11.222.333/0001-81', 'J', 'RS', 'T')"));
    // The code 1 and the CFOP 1.102 are repeated in entra, which gives them to the imported items
    // and to the note; the three places have to stay in step.
    execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'COMPRA', '1.102', 'T')"));
    // Product i gets the barcode of line i in the file, and stock starts at zero.
    for (int i = 1; i <= kItens; ++i)
        execBench(aplicativo.mainDb, QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, PRO_ATIVO, QTD_EST, QTD_EST_2, PRO_SERVICO, "
                                                    "PRO_EST, VLR_VEN, VLR_COM, VLR_CUS) VALUES (%1, '%2', 'PRODUTO %1', 'T', 0, 0, 'F', 'T', 5, 2, 2)")
                                         .arg(i)
                                         .arg(codigoBarras(i)));
    exigeGravado(aplicativo.dtmCommit(), "bench_importacao_xml");
    // The globals below point at objects on main's stack, so they are set before the first entry
    // and cleared before main returns.
    TfrmFuncoesAplicativo funcoes(Contexto::doProgramaEmUso());
    frmFuncoesAplicativo = &funcoes;
    TdtmPagar pagar;
    dtmPagar = &pagar;
    Contexto ctx = Contexto::doPrograma();
    ctx.pagar = &pagar;
    // Two instalments, matching the two duplicates in the file.
    vk::compras::OpcoesGravacao o;
    o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA");
    o.chkParcelas = true;
    o.nParcelas = 2;
    QTemporaryDir pasta;
    // Filled by entra as a second result: the load time of its latest call, which the timed loop
    // copies right after each entry.
    qint64 carga = 0;
    // One entry: the file loaded, the nature taken for all items, the note stored.
    auto entra = [&](int numero) {
        // The file is written before this timer starts, so carga covers reading the XML and
        // linking its items, not producing it.
        const QString caminho = arquivo(pasta, numero);
        QElapsedTimer t;
        t.start();
        const XmlNfe x = vk::compras::leXmlCompra(ctx, caminho);
        vk::compras::ImportacaoXml imp = vk::compras::ajustaItens(ctx, caminho, x);
        carga = t.nsecsElapsed();
        vk::compras::ajustaCfop(imp, 0, 1, QStringLiteral("1.102"), true);
        imp.codNatureza = 1;
        vk::compras::NotaCompra n = vk::compras::notaDaImportacao(imp);
        // The note's number doubles as its integrador, so each entry stores a different one.
        n.cab.integrador = numero;
        exigeGravado(vk::compras::GravaCompra(ctx, funcoes, n, o), "bench_importacao_xml");
    };

    // One executed statement with the values it ran with. The list keeps the order of execution,
    // which the replay follows.
    struct Comando {
        QString sql;
        QVariantMap params;
    };
    std::vector<Comando> comandos;
    // The hook appends to comandos through a reference. It is taken off right after this one
    // entry; left on, the timed entries would pay for the recording and the list to replay would
    // grow with each of them.
    vk::db::setStatementHook([&](const QString&, const QString& sql, const QVariantMap& p) { comandos.push_back({sql, p}); });
    entra(1);
    vk::db::setStatementHook({});

    // The timed entries use the numbers 100, 101 and 102, which keeps them apart from the recorded
    // entry 1.
    std::vector<qint64> tempos, cargas;
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        entra(100 + rodada);
        tempos.push_back(t.nsecsElapsed());
        cargas.push_back(carga);
    }
    const double entrada = mediana(tempos);
    const double leitura = mediana(cargas);

    // The vector is reused for the replays; the entries' median has already been taken from it.
    tempos.clear();
    for (int rodada = 0; rodada < 3; ++rodada) {
        QElapsedTimer t;
        t.start();
        // The map lives for one round, so each round prepares its statements again and that cost
        // is part of the raw time. Within a round a repeated text finds its prepared query and
        // only its parameters change.
        std::map<QString, std::unique_ptr<vk::db::Query>> preparadas;
        for (const Comando& c : comandos) {
            // Indexing the map creates a null pointer for a text not met before in this round,
            // which the test below turns into a prepared query.
            auto& q = preparadas[c.sql];
            if (!q) {
                q = std::make_unique<vk::db::Query>(aplicativo.mainDb);
                q->setSql(c.sql);
            }
            q->setParams(c.params);
            q->ExecSQL();
        }
        // The commit falls before the clock is read, so the replay's time includes making the rows
        // permanent.
        exigeGravado(aplicativo.dtmCommit(), "bench_importacao_xml");
        tempos.push_back(t.nsecsElapsed());
    }
    const double raw = mediana(tempos);

    std::printf("load (read, supplier, barcode links): %d items in %.3f s\n", kItens, leitura / 1e9);
    std::printf("entry (load and store):               %d items in %.3f s\n", kItens, entrada / 1e9);
    std::printf("raw statements (%zu):                %d items in %.3f s\n", comandos.size(), kItens, raw / 1e9);
    std::printf("ratio entry / raw: %.2f\n", entrada / raw);
    frmFuncoesAplicativo = nullptr;
    dtmPagar = nullptr;
    return 0;
}
