// The XML folder check on real files and rows: the tax authority's TXT list, gaps, differences,
// sums, filters and counts with what its boxes do with bad input; the retained ICMS-ST of stored
// purchases repaired from supplier NF-e files written here in the 4.00 layout (each checked
// against the public schema first); the ICMS-ST of stored sales invoices recomputed.
#include "ComprasFixture.h"

#include <tests/fiscal/ChavesTeste.h>
#include <tests/support/EsquemaNfe.h>

#include <purchases/ConferenciaXml.h>
#include <purchases/frmTratar_file_xml.h>

#include <platform/ui/DataGrid.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

using namespace vk::compras;
using namespace vk::literals;
using vk::Decimal;

// A document line of the authority's TXT file: 21 fields, date first.
QString linhaTxt(const char* data, int modelo, int serie, int numero, const char* valor, const QString& chave)
{
    QStringList c(21);
    c[0] = QLatin1String(data);
    c[1] = QStringLiteral("EMITIDA");
    c[10] = QString::number(modelo);
    c[11] = QString::number(serie);
    c[12] = QString::number(numero);
    c[13] = QLatin1String(valor);
    c[20] = chave;
    return c.join(QLatin1Char(';'));
}

// An access key with its check digit: RS, 12/2026, the issuer, model 55, series, number.
QString chave(const QString& cnpj, int serie, int numero)
{
    const QString k = QStringLiteral("432612") + cnpj + QStringLiteral("55") + QString::number(serie).rightJustified(3, QLatin1Char('0')) +
                      QString::number(numero).rightJustified(9, QLatin1Char('0')) + QStringLiteral("1") + QStringLiteral("00004567");
    return k + QString::number(vk::test::nfe::digitoCiclico(k));
}

// One item of a supplier's NF-e: with ICMS-ST charged on it (CST 10) or retained before (CST 60).
struct ItemXml {
    const char* cProd;
    const char* qCom;
    const char* vProd;
    const char* icms; // the ICMS group
};

QString icms10(const char* vBCST, const char* pICMSST, const char* vICMSST)
{
    return QStringLiteral("<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>0.00</vBC><pICMS>0.00</pICMS><vICMS>0.00</vICMS>"
                          "<modBCST>4</modBCST><vBCST>%1</vBCST><pICMSST>%2</pICMSST><vICMSST>%3</vICMSST></ICMS10>")
        .arg(QLatin1String(vBCST), QLatin1String(pICMSST), QLatin1String(vICMSST));
}

QString icms60(const char* vBCSTRet, const char* pST, const char* vICMSSTRet)
{
    return QStringLiteral("<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>%1</vBCSTRet><pST>%2</pST><vICMSSubstituto>0.00</vICMSSubstituto>"
                          "<vICMSSTRet>%3</vICMSSTRet></ICMS60>")
        .arg(QLatin1String(vBCSTRet), QLatin1String(pST), QLatin1String(vICMSSTRet));
}

// The NF-e as the authority keeps it (NFe and its protocol), the NFe part checked against the schema.
QByteArray nfeFornecedor(const QString& k, const QList<QPair<ItemXml, QString>>& itens)
{
    const QString endereco = QStringLiteral("<xLgr>RUA DAS INDUSTRIAS</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>4314902</cMun>"
                                            "<xMun>PORTO ALEGRE</xMun><UF>RS</UF><CEP>90010000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>");
    QString det;
    Decimal total;
    int n = 0;
    for (const auto& [i, grupo] : itens) {
        total += Decimal::parse(QLatin1String(i.vProd));
        det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO %2</xProd><NCM>73181500</NCM>"
                              "<CFOP>5405</CFOP><uCom>UN</uCom><qCom>%3</qCom><vUnCom>1.0000000000</vUnCom><vProd>%4</vProd>"
                              "<cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>%3</qTrib><vUnTrib>1.0000000000</vUnTrib><indTot>1</indTot></prod>"
                              "<imposto><ICMS>%5</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
                              "</imposto></det>")
                   .arg(++n)
                   .arg(QLatin1String(i.cProd), QLatin1String(i.qCom), QLatin1String(i.vProd), grupo);
    }
    const QString t = total.round(2).toString();
    const QString nfe =
        QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\">"
                       "<ide><cUF>43</cUF><cNF>%2</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>%3</serie><nNF>%4</nNF>"
                       "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>4314902</cMunFG><tpImp>1</tpImp>"
                       "<tpEmis>1</tpEmis><cDV>%5</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres>"
                       "<procEmi>0</procEmi><verProc>1.0</verProc></ide>"
                       "<emit><CNPJ>%6</CNPJ><xNome>FORNECEDOR DE FERRAGENS LTDA</xNome><enderEmit>%7</enderEmit><IE>0960012345</IE><CRT>3</CRT></emit>"
                       "<dest><CNPJ>11222333000181</CNPJ><xNome>LOJA MODELO</xNome><enderDest>%7</enderDest><indIEDest>1</indIEDest>"
                       "<IE>0960054321</IE></dest>%8"
                       "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                       "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%9</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
                       "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                       "<vOutro>0.00</vOutro><vNF>%9</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>"
                       "<pag><detPag><tPag>15</tPag><vPag>%9</vPag></detPag></pag></infNFe></NFe>")
            .arg(k, k.mid(35, 8), QString::number(k.mid(22, 3).toInt()), QString::number(k.mid(25, 9).toInt()), k.right(1), k.mid(6, 14),
                 endereco, det, t);
    const QString erros = vk::test::nfe::EsquemaNfe::instancia().valida(nfe.toUtf8());
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + nfe +
            QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>RS20261210</verAplic><chNFe>%1</chNFe>"
                           "<dhRecbto>2026-12-10T10:01:00-03:00</dhRecbto><nProt>143260000012345</nProt><digVal>x</digVal><cStat>100</cStat>"
                           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                .arg(k))
        .toUtf8();
}

class ConferenciaXml : public vk::test::ComprasFixture {
protected:
    void TearDown() override
    {
        janela.reset();
        ComprasFixture::TearDown();
    }
    TfrmTratar_file_xml& abre()
    {
        janela = std::make_unique<TfrmTratar_file_xml>(contexto());
        janela->show();
        return *janela;
    }
    QString grava(const QString& pasta, const QString& nome, const QByteArray& conteudo)
    {
        QDir().mkpath(pasta);
        QFile f(pasta + QLatin1Char('/') + nome);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return f.fileName();
    }
    std::unique_ptr<TfrmTratar_file_xml> janela;
};

// The TXT list: a document line's fields 1, 11 to 14 and 21; other lines passed over; the list's
// gaps, the difference lines both ways, the sum, the filter and the count.
TEST_F(ConferenciaXml, TheTxtListGapsDifferencesSumsAndFilters)
{
    auto& j = abre();
    const QString k = chave(QStringLiteral("11222333000181"), 1, 1234);
    const QString txt = QStringLiteral("Relatorio de documentos emitidos\r\nData;Situacao;...\r\n") + linhaTxt("05/02/2020", 55, 1, 1234, "150,75", k) +
                        QStringLiteral("\r\n") + linhaTxt("06/02/2020", 55, 1, 1237, "1.010,00", QString()) + QStringLiteral("\r\n\r\n");
    const QString arquivo = grava(folder() + QStringLiteral("/txt"), QStringLiteral("sefaz.txt"), txt.toLatin1());
    j.escolheTxt = [arquivo] { return arquivo; };
    j.btnConfereTXTClick();
    ASSERT_EQ(j.tblConfereTXT.RecordCount(), 2);
    j.tblConfereTXT.First();
    auto campo = [&](const char* c) { return j.tblConfereTXT.FieldByName(QLatin1String(c)).value(); };
    EXPECT_EQ(campo("Data").toDate(), QDate(2020, 2, 5));
    EXPECT_EQ(campo("Modelo").toInt(), 55);
    EXPECT_EQ(campo("Serie").toInt(), 1);
    EXPECT_EQ(campo("Nota").toInt(), 1234);
    EXPECT_EQ(campo("Total").value<Decimal>(), 150.75_dec);
    EXPECT_EQ(campo("Produtos").value<Decimal>(), 150.75_dec);
    EXPECT_EQ(campo("Chave").toString(), k);
    EXPECT_EQ(campo("Status").toInt(), 100);
    EXPECT_TRUE(j.memo->toPlainText().contains(QStringLiteral("Relatorio de documentos emitidos")));
    // The XML list as the files give it: 1, 2, 2, 5 of series 1 and one of series 2.
    vk::db::MemTable& x = j.tblConfereXML;
    x.EmptyDataSet();
    for (int n : {1, 2, 2, 5}) x.AppendRecord({QDate(2020, 2, 5), n, 1, QVariant::fromValue(10_dec), QVariant::fromValue(10_dec), QString(), 100, 55});
    x.AppendRecord({QDate(2020, 2, 5), 9, 2, QVariant::fromValue(1_dec), QVariant::fromValue(1_dec), QString(), 100, 55});
    j.edtSerieXml->setText(QStringLiteral("1"));
    j.btnFuroxmlClick();
    EXPECT_EQ(j.Memo1->toPlainText(), QStringLiteral("3\n4"));
    x.AppendRecord({QDate(2020, 2, 5), 1234, 1, QVariant::fromValue(140_dec), QVariant::fromValue(140_dec), QString(), 100, 55});
    j.btnconferetxtxmlClick();
    EXPECT_TRUE(j.Memo1->toPlainText().contains(QStringLiteral("1234 - 1 = # R$ = TXT 150.75 / XML 140")));
    EXPECT_TRUE(j.Memo1->toPlainText().contains(QStringLiteral("1237 - 1 = não localizada em XML")));
    j.Memo1->clear();
    j.btnconferexmltxtClick();
    EXPECT_TRUE(j.Memo1->toPlainText().contains(QStringLiteral("1234 - 1 = # R$ = XML 140 / TXT 150.75")));
    EXPECT_TRUE(j.Memo1->toPlainText().contains(QStringLiteral("5 - 1 = não localizada em TXT")));
    // Sums, the filter and the count over typed values; what is no number or date matches nothing.
    struct Caso {
        const char* serie;
        const char* status;
        const char* inicio;
        const char* fim;
        bool produto;
        const char* soma;
        int filtradas;
    } casos[] = {
        {"1", "100", "01/02/2020", "28/02/2020", true, "1.160,75", 2},
        {"1", "100", "06/02/2020", "06/02/2020", false, "1.010,00", 1},
        {"2", "100", "01/02/2020", "28/02/2020", true, "0,00", 0},
        {"1", "0", "01/02/2020", "28/02/2020", true, "0,00", 0},
        {"1", "100", "31/02/2020", "28/02/2020", true, "0,00", 0},
        {"1", "100", "", "", true, "0,00", 0},
        {"abc", "100", "01/02/2020", "28/02/2020", true, "0,00", 0},
    };
    for (const Caso& c : casos) {
        j.edtSerieXml->setText(QLatin1String(c.serie));
        j.edtStatusXml->setText(QLatin1String(c.status));
        j.edtDataXml->setText(QLatin1String(c.inicio));
        j.edtDataXml2->setText(QLatin1String(c.fim));
        (c.produto ? j.spro : j.stot)->setChecked(true);
        j.btnSomatxtClick();
        EXPECT_EQ(j.edtsomaxml->text(), QLatin1String(c.soma)) << c.serie << " " << c.inicio << " got " << j.edtsomaxml->text().toStdString();
        j.filtrtxtClick();
        j.contatxtClick();
        EXPECT_EQ(j.edtsomaxml->text(), QString::number(c.filtradas)) << c.serie << " " << c.inicio << " got " << j.edtsomaxml->text().toStdString();
        j.filtrtxtClick(); // off again
        j.contatxtClick();
        EXPECT_EQ(j.edtsomaxml->text(), QStringLiteral("2"));
    }
}

// The retained ICMS-ST of stored purchases from their XML files: an item with the note's ST
// (vICMSSTRet 0: base 55.56, value 10.00, rate 18), one with a rate above 30 (zeros), one the
// supplier's code map does not know, a key not stored; "Processo realizado" also when cancelled.
TEST_F(ConferenciaXml, TheRetainedStOfStoredPurchasesFromTheirXmlFiles)
{
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, TIPO, UF_CIDADE, ATIVO) VALUES "
                       "(3, 'FORNECEDOR DE FERRAGENS LTDA', '99.888.777/0001-66', 'J', 'RS', 'T')"));
    const QString k = chave(QStringLiteral("99888777000166"), 2, 4567);
    ASSERT_TRUE(vk::test::nfe::chaveValida(k));
    sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, INTEGRADOR, CHAVE_NFE) VALUES (3, 4567, '2', 77, '%1')").arg(k));
    for (const char* i : {"(3, 4567, '2', 77, 1, 501, 10)", "(3, 4567, '2', 77, 2, 502, 4)", "(3, 4567, '2', 77, 3, 503, 1)"})
        sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, INTEGRADOR, NRO_ITEM, COD_MER, QTD_TOTAL) VALUES ") + QLatin1String(i));
    sql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR_STR, COD_MER_VORLEN) VALUES (3, 'F-100', 501)"));
    sql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_FOR_STR, COD_MER_VORLEN) VALUES (3, 'F-200', 502)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString pasta = folder() + QStringLiteral("/compras");
    const QString arquivo = grava(pasta, QStringLiteral("compra.xml"),
                                  nfeFornecedor(k, {{{"F-100", "10.0000", "10.00", ""}, icms10("55.56", "18.00", "10.00")},
                                                    {{"F-200", "4.0000", "4.00", ""}, icms60("20.00", "35.0000", "7.00")},
                                                    {{"F-300", "1.0000", "1.00", ""}, icms60("5.00", "18.0000", "0.90")}}));
    grava(pasta, QStringLiteral("outra.xml"), nfeFornecedor(chave(QStringLiteral("99888777000166"), 2, 4568), {{{"F-100", "1.0000", "1.00", ""}, icms10("5.00", "18.00", "0.90")}}));
    grava(pasta, QStringLiteral("quebrado.xml"), QByteArrayLiteral("<nfeProc><NFe>"));
    auto& j = abre();
    j.escolheXmlCompra = [arquivo] { return arquivo; };
    dialogs.expect(QStringLiteral("Processo realizado")).accept();
    j.btnCorrigeXmlClick();
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ITEM, VBCSTRET, VICMSSTRET, PST FROM ITENSCOMPRA ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|55.56|10|18"), QStringLiteral("2|0|0|0"), QStringLiteral("3|||")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT BASE_ICM_ST_RET FROM MERCADORIAS WHERE COD_RED = 501")).value<Decimal>(), 5.56_dec);
    const QStringList memo = j.memo->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(memo.contains(k + QStringLiteral(" - Achou NFE / Ok produto=2 / não Ok =1"))) << j.memo->toPlainText().toStdString();
    EXPECT_TRUE(memo.contains(chave(QStringLiteral("99888777000166"), 2, 4568) + QStringLiteral(" - não achou")));
    EXPECT_EQ(j.edtPath->text(), pasta);
    // Cancelled: nothing is read, and the end is told all the same.
    j.escolheXmlCompra = [] { return QString(); };
    dialogs.expect(QStringLiteral("Processo realizado")).accept();
    j.btnCorrigeXmlClick();
    EXPECT_TRUE(j.memo->toPlainText().isEmpty());
    EXPECT_EQ(dialogs.pending(), 0);
}

// Sales invoice items of CST 060 without ST: rate from the product's group (18 when it has
// none), base from the unit base times the quantity (the line total for a consumer); asked first.
TEST_F(ConferenciaXml, TheStOfStoredSalesInvoices)
{
    sql(QStringLiteral("UPDATE MERCADORIAS SET BASE_ICM_ST_RET = 10, VLR_COM = 8, COD_TRI_ICM = 9 WHERE COD_RED = 501"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, DESC_TRIB, CST, ICMS_V, ICMS_ST) VALUES (9, 'NFE', 'ST', '060', 0, 0)"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, DATA_EMI, IND_FINAL) VALUES (1, 11, '2026-12-01', 'Normal')"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, DATA_EMI, IND_FINAL) VALUES (2, 12, '2026-12-02', 'Consumo')"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, DATA_EMI, IND_FINAL) VALUES (3, 13, '2019-02-28', 'Normal')"));
    const char* itens[] = {"(1, 11, 501, 1, '060', 0, 3, 12, 36)", "(1, 11, 502, 2, '000', 0, 1, 5, 5)", "(1, 11, 502, 3, '060', 2.5, 1, 5, 5)",
                           "(2, 12, 501, 1, '060', 0, 2, 12.5, 25)", "(3, 13, 501, 1, '060', 0, 1, 1, 1)"};
    for (const char* i : itens)
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, CONTROL, CST_ITEM, VLR_ICMS_ST, QTD_TOTAL, VLR_UNI, SUB_TOT) VALUES ") +
            QLatin1String(i));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& j = abre();
    dialogs.expect(QStringLiteral("Ajustar NFE de venda?")).click(QStringLiteral("Não"));
    j.Button1Click();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITENS_NOTA WHERE P_ICMS_ST > 0")).toInt(), 0);
    dialogs.expect(QStringLiteral("Ajustar NFE de venda?")).click(QStringLiteral("Sim"));
    dialogs.expect(QStringLiteral("Ok ajuste Vendas")).accept();
    j.Button1Click();
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VEN, CONTROL, BASE_ICMS_ST, P_ICMS_ST, VLR_ICMS_ST FROM ITENS_NOTA ORDER BY NRO_VEN, CONTROL")),
              (QStringList{QStringLiteral("1|1|30|18|5.4"), QStringLiteral("1|2|||0"), QStringLiteral("1|3|||2.5"), QStringLiteral("2|1|25|18|4.5"),
                           QStringLiteral("3|1|||0")}));
    EXPECT_TRUE(j.memo->toPlainText().contains(QStringLiteral("1 - 501 - 1 - R$ 30 / 18 / 5.4")));
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace

namespace {

// The folder's XML list through the toolbox's reader; the import button hands the folder to the
// toolbox's import, which stops at a file it cannot read and writes nothing.
TEST_F(ConferenciaXml, TheFolderListAndTheImportGoThroughTheToolbox)
{
    const QString pasta = folder() + QStringLiteral("/vendas");
    const QString k = chave(QStringLiteral("99888777000166"), 2, 4567);
    grava(pasta, QStringLiteral("a.xml"), nfeFornecedor(k, {{{"F-100", "2.0000", "2.00", ""}, icms60("5.00", "18.0000", "0.90")}}));
    grava(pasta, QStringLiteral("leia-me.txt"), QByteArrayLiteral("nada"));
    auto& j = abre();
    j.edtPath->setText(pasta);
    j.btnConfereXMlClick();
    ASSERT_EQ(j.tblConfereXML.RecordCount(), 1);
    j.tblConfereXML.First();
    EXPECT_EQ(j.tblConfereXML.FieldByName(QStringLiteral("Nota")).AsInteger(), 4567);
    EXPECT_EQ(j.tblConfereXML.FieldByName(QStringLiteral("Serie")).AsInteger(), 2);
    EXPECT_EQ(j.tblConfereXML.FieldByName(QStringLiteral("Chave")).AsString(), k);
    EXPECT_EQ(j.tblConfereXML.FieldByName(QStringLiteral("Status")).AsInteger(), 100);
    grava(pasta, QStringLiteral("b.xml"), QByteArrayLiteral("<nfeProc><NFe>"));
    dialogs.accept(); // the toolbox tells the file it could not read
    j.btnxmlClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NOTA_FISCAL")).toInt(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
