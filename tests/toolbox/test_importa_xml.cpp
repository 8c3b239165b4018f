// The sales XML import: the NF-e reader, the ICMS profile finder, invoices and coupons written
// from files made here, run twice, cancelled coupons, refused files and hostile texts.
#include <tests/core/FuncoesFixture.h>

#include <tests/support/ConferenciaBanco.h>
#include <tests/support/ProcessoFilho.h>
#include <tests/sales/LinhasCompletas.h>
#include <tests/sales/LinhasNotaReferencia.h>

#include <core/rules/XmlNfeLeitor.h>
#include <platform/db/TwoPhase.h>
#include <schema/toolbox/ImportaXmlVendas.h>
#include <schema/toolbox/frmUpGrade.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>
#include <shell/AcaoUpGrade.h>
#include <shell/frmPrincipal.h>
#include <schema/toolbox/ImportaXmlVendasAba.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <platform/os/Drives.h>
#include <platform/db/Query.h>
#include <core/rules/PerfilTributario.h>

#include <QDateTime>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <csignal>
#include <functional>
#include <cstdio>
#include <ostream>
#include <thread>

using namespace vk::toolbox;

namespace {

const QString kEmitente = QStringLiteral("12345678000195"); // branch 000195

struct ItemXml {
    QString xProd;
    QString cEAN = QStringLiteral("SEM GTIN");
    QString cfop = QStringLiteral("5102");
    QString qCom = QStringLiteral("2.0000");
    QString vUnCom = QStringLiteral("10.50");
    QString vProd = QStringLiteral("21.00");
    QString icms = QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>21.00</vBC>"
                                  "<pICMS>17.00</pICMS><vICMS>3.57</vICMS></ICMS00>");
};

struct DocXml {
    QString mod = QStringLiteral("55");
    QString nNF = QStringLiteral("1001");
    QString serie = QStringLiteral("1");
    QString cStat = QStringLiteral("100");
    QString natOp = QStringLiteral("VENDA");
    QString dest; // the <dest> group, empty for none
    QList<ItemXml> itens;
    QString vNF = QStringLiteral("21.00");
};

QString destCnpj(const QString& nome = QStringLiteral("Comercial Lima &amp; Filhos"),
                 const QString& cnpj = QStringLiteral("98765432000110"))
{
    return QStringLiteral("<dest><CNPJ>%1</CNPJ><xNome>%2</xNome><enderDest><xLgr>Rua A</xLgr><nro>10</nro>"
                          "<xBairro>Centro</xBairro><cMun>4314902</cMun><xMun>Porto Alegre</xMun><UF>RS</UF>"
                          "<CEP>90010000</CEP><fone>5133334444</fone></enderDest><IE>1234567890</IE></dest>")
        .arg(cnpj, nome);
}

QString chave(const DocXml& d)
{
    return QStringLiteral("4324031234567800019") + d.mod + d.serie.rightJustified(3, u'0')
        + d.nNF.rightJustified(9, u'0') + QStringLiteral("1") + QStringLiteral("1234567890");
}

QString xml(const DocXml& d)
{
    QString dets;
    int n = 0;
    for (const ItemXml& it : d.itens) {
        ++n;
        dets += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>61091000</NCM>"
                               "<CFOP>%5</CFOP><uCom>UN</uCom><qCom>%6</qCom><vUnCom>%7</vUnCom><vProd>%8</vProd>"
                               "<indTot>1</indTot></prod><imposto><ICMS>%9</ICMS>"
                               "<PIS><PISAliq><CST>01</CST><vBC>21.00</vBC><pPIS>1.65</pPIS><vPIS>0.35</vPIS></PISAliq></PIS>"
                               "<COFINS><COFINSAliq><CST>01</CST><vBC>21.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>1.60</vCOFINS>"
                               "</COFINSAliq></COFINS></imposto></det>")
                    .arg(n)
                    .arg(n)
                    .arg(it.cEAN, it.xProd, it.cfop, it.qCom, it.vUnCom, it.vProd, it.icms);
    }
    const QString k = chave(d);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                          "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>43</cUF><natOp>%2</natOp><mod>%3</mod>"
                          "<serie>%4</serie><nNF>%5</nNF><dhEmi>2024-03-05T10:20:00-03:00</dhEmi></ide>"
                          "<emit><CNPJ>%6</CNPJ><xNome>Loja Teste</xNome><enderEmit><xLgr>Rua B</xLgr><nro>1</nro>"
                          "<xMun>Porto Alegre</xMun><UF>RS</UF></enderEmit><IE>111</IE></emit>%7%8"
                          "<total><ICMSTot><vBC>21.00</vBC><vICMS>3.57</vICMS><vBCST>0.00</vBCST><vST>0.00</vST>"
                          "<vProd>21.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vIPI>0.00</vIPI>"
                          "<vPIS>0.35</vPIS><vCOFINS>1.60</vCOFINS><vOutro>0.00</vOutro><vNF>%9</vNF></ICMSTot></total>"
                          "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><cStat>%10</cStat>"
                          "</infProt></protNFe></nfeProc>\n")
        .arg(k, d.natOp, d.mod, d.serie, d.nNF, kEmitente, d.dest, dets, d.vNF)
        .arg(d.cStat);
}

// An NF-e of a sale with two items: one product found by name, one by a bar code not registered.
DocXml nfeDeVenda()
{
    DocXml d;
    d.dest = destCnpj();
    ItemXml a;
    a.xProd = QStringLiteral("Camiseta Azul");
    ItemXml b;
    b.xProd = QStringLiteral("Bone");
    b.cEAN = QStringLiteral("7890000000017"); // not registered
    b.cfop = QStringLiteral("5405");
    b.icms = QStringLiteral("<ICMS60><orig>0</orig><CST>60</CST></ICMS60>");
    d.itens = {a, b};
    return d;
}

class ImportaXml : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        nfe->dtmConectBanco(true);
        if (bancosDoPai()) return; // a child on its parent's databases, already filled
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (7, 'Ana')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = QDir(folder()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }
    QString arquivo(const QString& nome, const DocXml& d) { return arquivo(nome, xml(d).toUtf8()); }
    int conta(const QString& tabela) { return valor(QStringLiteral("select count(*) from ") + tabela).toInt(); }
    QVariant receberValor(const QString& query, const QVariantMap& params = {})
    {
        vk::db::Query q(receber->mainDb);
        q.setSql(query);
        q.setParams(params);
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }
    QVariant nfeValor(const QString& query)
    {
        vk::db::Query q(nfe->mainDb);
        q.setSql(query);
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }
    // Documents of every table the import writes.
    QList<int> contagens()
    {
        return {conta(QStringLiteral("nota_fiscal")), conta(QStringLiteral("itens_nota")), conta(QStringLiteral("cupom_fiscal")),
                conta(QStringLiteral("itenscupom")), conta(QStringLiteral("natureza")), conta(QStringLiteral("mercadorias")),
                conta(QStringLiteral("tributos_icm")), receberValor(QStringLiteral("select count(*) from clientes")).toInt(),
                nfeValor(QStringLiteral("select count(*) from danfenfe")).toInt()};
    }
    DocXml nfeVenda() { return nfeDeVenda(); }
    DocXml nfceVenda()
    {
        DocXml d;
        d.mod = QStringLiteral("65");
        d.nNF = QStringLiteral("55");
        d.serie = QStringLiteral("3");
        ItemXml a;
        a.xProd = QStringLiteral("Camiseta Azul");
        a.icms = QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>");
        d.itens = {a};
        return d;
    }
};

// ---- The reader ----

TEST(LeitorXmlNfe, ReadsAProcessedNfeWithItsProtocolStatusPartiesTotalsAndItems)
{
    DocXml d;
    d.dest = destCnpj();
    ItemXml a;
    a.xProd = QStringLiteral("Calça");
    ItemXml b;
    b.xProd = QStringLiteral("Meia");
    b.cEAN = QStringLiteral("7891234567895");
    b.icms = QStringLiteral("<ICMSSN101><orig>2</orig><CSOSN>101</CSOSN><pCredSN>1.25</pCredSN>"
                            "<vCredICMSSN>0.26</vCredICMSSN></ICMSSN101>");
    d.itens = {a, b};
    const QString texto = xml(d);
    // The same document pretty-printed reads the same.
    QString linhas = texto;
    linhas.replace(QLatin1String("><"), QLatin1String(">\n  <"));
    for (const QString& t : {texto, linhas}) {
        const XmlNfe x = XML_LerTexto(t.toUtf8(), QStringLiteral("a.xml"));
        EXPECT_EQ(x.Xml_cStat, "100");
        EXPECT_EQ(x.Xml_Chave, chave(d));
        EXPECT_EQ(x.Xml_mod, "55");
        EXPECT_EQ(x.Xml_nNF, "1001");
        EXPECT_EQ(x.Xml_dEmi, "05/03/2024");
        EXPECT_EQ(x.Xml_dSaiEnt, "");
        EXPECT_EQ(x.emitente.CNPJ, kEmitente);
        EXPECT_EQ(x.dest.xNome, "Comercial Lima & Filhos"); // entities decoded
        EXPECT_EQ(x.dest.CEP, "90010000");
        EXPECT_EQ(x.Xml_vNF, "21.00");
        ASSERT_EQ(x.tblItens.size(), 2);
        EXPECT_EQ(x.tblItens[0].nom_pro, "Calça");
        EXPECT_EQ(x.tblItens[0].cod_bar, ""); // SEM GTIN
        EXPECT_EQ(x.tblItens[0].st_pro, "000");
        EXPECT_EQ(x.tblItens[0].icm_pro, "17.00");
        EXPECT_EQ(x.tblItens[0].tipo_pis, "01");
        EXPECT_EQ(x.tblItens[0].cofins_aliq, "7.60");
        EXPECT_EQ(x.tblItens[1].cod_bar, "7891234567895");
        EXPECT_EQ(x.tblItens[1].st_pro, "2101");
        EXPECT_EQ(x.tblItens[1].icm_pro, "1.25");
        EXPECT_EQ(x.tblItens[1].bc_icms, "21.00"); // the line total under a Simples credit
        EXPECT_EQ(x.tblItens[1].vlr_desp_adu, "0.26");
    }
}

TEST(LeitorXmlNfe, RefusesAMalformedOrMissingFileWithItsName)
{
    try {
        XML_LerTexto("<nfeProc><NFe><infNFe><ide><nNF>1</ide>", QStringLiteral("quebrado.xml"));
        FAIL() << "no error";
    } catch (const XmlNfeErro& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Arquivo XML inválido: quebrado.xml")) << e.mensagem().toStdString();
    }
    EXPECT_THROW(XML_LerArquivo(QStringLiteral("/nao/existe.xml")), XmlNfeErro);
    // A document without a key of its own takes the one in the file's name.
    const XmlNfe x = XML_LerTexto("<NFe><infNFe Id=\"NFe000000\"/></NFe>",
                                  QStringLiteral("/x/43240312345678000195550010000010011123456789-nfe.xml"));
    EXPECT_EQ(x.Xml_Chave, "43240312345678000195550010000010011123456789");
    EXPECT_EQ(x.Xml_cStat, "0");
}

// ---- The ICMS profile finder ----

TEST(PerfilIcms, KeepsTheRatesTheSituationCalls)
{
    struct Caso {
        const char* cst;
        int icms, mva;
        const char* cstFinal;
        int icmsFinal, stFinal, mvaFinal;
        const char* issqn;
        const char* descricao;
    } casos[] = {
        {"060", 18, 0, "060", 0, 18, 0, "F", "CST= 060 / Icms= 0 / Icms ST= 18"},
        {"000", 17, 0, "000", 17, 0, 0, "F", "CST= 000 / Icms= 17"},
        {"010", 12, 40, "010", 12, 12, 40, "F", "CST= 010 / Icms= 12 / MVA= 40 / Icms ST="},
        {"0", 17, 0, "0", 17, 0, 0, "F", "CST= 0 / Icms= 17"},
        {"0500", 18, 0, "0500", 0, 0, 0, "F", "CST= 0500 / Icms= 0"},
        {"0102", 0, 0, "0102", 0, 0, 0, "F", "CST= 0102 / Icms= 0"},
        {"041", 18, 0, "041", 0, 0, 0, "F", "CST= 041 / Icms= 0"},
        {"9999", 5, 0, "090", 5, 0, 0, "T", "CST= ISSQN / 5 %"},
    };
    for (const Caso& c : casos) {
        const PerfilIcms p = perfilIcms(QStringLiteral("NFCE"), QLatin1String(c.cst), c.icms, c.mva, 0);
        SCOPED_TRACE(c.cst);
        EXPECT_EQ(p.cst, c.cstFinal);
        EXPECT_EQ(p.icms, c.icmsFinal);
        EXPECT_EQ(p.icmsSt, c.stFinal);
        EXPECT_EQ(p.mva, c.mvaFinal);
        EXPECT_EQ(p.issqn, c.issqn);
        EXPECT_EQ(p.descricao(), QLatin1String(c.descricao));
    }
}

TEST_F(ImportaXml, ProfileFinderCreatesAProfileOnceAndFindsItAfterwards)
{
    const int antes = conta(QStringLiteral("tributos_icm"));
    const int cod = load_Trib_Icm(*aplicativo, QStringLiteral("NFCE"), QStringLiteral("060"), 18, 0, 0);
    EXPECT_EQ(load_Trib_Icm(*aplicativo, QStringLiteral("NFCE"), QStringLiteral("060"), 18, 0, 0), cod);
    EXPECT_NE(load_Trib_Icm(*aplicativo, QStringLiteral("NFE"), QStringLiteral("060"), 18, 0, 0), cod);
    EXPECT_EQ(conta(QStringLiteral("tributos_icm")), antes + 2);
    EXPECT_EQ(valor(QStringLiteral("select desc_trib from tributos_icm where cod_trib = :c"), {{"c", cod}}).toString(),
              "CST= 060 / Icms= 0 / Icms ST= 18");
    EXPECT_EQ(valor(QStringLiteral("select icms_st from tributos_icm where cod_trib = :c"), {{"c", cod}}).toDouble(), 18);
    EXPECT_EQ(valor(QStringLiteral("select cst_ipi || enq_ipi || issqn from tributos_icm where cod_trib = :c"), {{"c", cod}})
                  .toString(),
              "99999F");
}

// ---- The import ----

TEST_F(ImportaXml, WritesInvoicesAndCouponsWithTheirItemsCreatingWhatIsMissing)
{
    const QString a = arquivo(QStringLiteral("nfe.xml"), nfeVenda());
    const QString b = arquivo(QStringLiteral("nfce.xml"), nfceVenda());
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {a, b});
    ASSERT_TRUE(r.concluido);
    EXPECT_EQ(r.notas, 1);
    EXPECT_EQ(r.cupons, 1);
    EXPECT_TRUE(r.memo.contains("ok - NFE"));
    EXPECT_TRUE(r.memo.contains("ok - NFC-e"));
    EXPECT_TRUE(r.memo.contains(chave(nfeVenda())));

    // The customer, a company, created in the receivables database.
    const QVariant cli = receberValor(QStringLiteral("select codigo from clientes where cnpj = '98.765.432/0001-10'"));
    ASSERT_FALSE(cli.isNull());
    EXPECT_EQ(receberValor(QStringLiteral("select tipocli || credito || categoria || ativo || cep || endereco || nome from clientes"))
                  .toString(),
              "J11A90.010-000Rua A. 10Comercial Lima & Filhos");

    // The invoice and its items.
    EXPECT_EQ(valor(QStringLiteral("select cod_cli from nota_fiscal where nro_nota = 1001")).toInt(), cli.toInt());
    EXPECT_EQ(valor(QStringLiteral("select extract(month from data_emi) * 100 + extract(day from data_emi) from nota_fiscal"))
                  .toInt(),
              305);
    EXPECT_EQ(valor(QStringLiteral("select cod_ven from nota_fiscal")).toInt(), 7);
    EXPECT_EQ(valor(QStringLiteral("select vlr_total from nota_fiscal")).toDouble(), 21.0);
    EXPECT_EQ(valor(QStringLiteral("select extract(year from data_sai) from nota_fiscal")).toInt(), 1899);
    EXPECT_EQ(conta(QStringLiteral("itens_nota")), 2);
    EXPECT_EQ(valor(QStringLiteral("select cst_item || '|' || cfop_item || '|' || p_icms from itens_nota where nro_item = 1"))
                  .toString(),
              "000|5102|17.00");
    EXPECT_EQ(valor(QStringLiteral("select cod_mer from itens_nota where nro_item = 2")).toInt(), 0); // barcode unknown

    // The natures of both CFOPs, created inactive; the invoice names the first item's.
    EXPECT_EQ(valor(QStringLiteral("select nom_nat || '|' || cfop || '|' || nat_ativa || '|' || tipo_pc from natureza "
                                   "where cod_nat = (select cod_nat from nota_fiscal)"))
                  .toString(),
              "Importacao XML 5.102|5.102|F|outr^01^ = importado XML");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from natureza where cfop = '5.405'")).toInt(), 1);

    // The product without barcode, created once for both documents, with its NF-e profile.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadorias where nom_mer = 'Camiseta Azul'")).toInt(), 1);
    const QVariant produto = valor(QStringLiteral("select cod_red from mercadorias where nom_mer = 'Camiseta Azul'"));
    EXPECT_EQ(valor(QStringLiteral("select cod_mer from itens_nota where nro_item = 1")), produto);
    EXPECT_EQ(valor(QStringLiteral("select t.tipo_imp || t.cst || '|' || t.icms_v from mercadorias m join tributos_icm t "
                                   "on t.cod_trib = m.cod_tri_icm where m.cod_red = :c"),
                    {{"c", produto}})
                  .toString(),
              "NFE0|17.00");

    // The coupon: no recipient, so customer 0; the series is the desk.
    EXPECT_EQ(valor(QStringLiteral("select nro_cx || '|' || cod_cli || '|' || forma_pag || '|' || modelo_ecf || '|' || cod_ven "
                                   "from cupom_fiscal where nro_cupom = 55"))
                  .toString(),
              "3|0|Dinheiro|NFC-E|7");
    EXPECT_EQ(valor(QStringLiteral("select cod_mer || '|' || cst_icms || '|' || cst_pc || '|' || aliq_cofins from itenscupom"))
                  .toString(),
              produto.toString() + "|0102|01|7.60");

    // The state rows of both documents.
    EXPECT_EQ(nfeValor(QStringLiteral("select list(modelo_nf || ':' || status_nfe || ':' || cod_filial || ':' || des_status_nfe, ';') "
                                      "from (select * from danfenfe order by modelo_nf)"))
                  .toString(),
              "55:5:195:DANFE IMPRESSO;65:2:195:COFIRMADA");
}

// An export (7.101) to a recipient in Rio Grande do Sul is what the authority refuses: the import
// store refuses it naming the customer, and nothing of the run is kept. The same export to a
// recipient abroad is stored, its customer created in the file's country.
TEST_F(ImportaXml, AnExportToARecipientInBrazilIsRefusedAndOneAbroadIsStored)
{
    DocXml exportacao = nfeVenda();
    exportacao.itens = {exportacao.itens.first()};
    exportacao.itens[0].cfop = QStringLiteral("7101");
    const QString a = arquivo(QStringLiteral("exportacao.xml"), exportacao);
    const QList<int> antes = contagens();
    dialogs.expect("Processo não Concluído...").expect(QString::fromUtf8("Operação com o exterior (CFOP 7101): escolha um cliente do exterior.")).accept();
    EXPECT_FALSE(importaXmlVendas(Contexto::doPrograma(), {a}).concluido);
    EXPECT_EQ(contagens(), antes);

    exportacao.nNF = QStringLiteral("1002");
    exportacao.dest = QStringLiteral("<dest><idEstrangeiro>30712345678</idEstrangeiro><xNome>Tienda del Plata SA</xNome><enderDest>"
                                     "<xLgr>Avenida de Mayo</xLgr><nro>100</nro><xBairro>Centro</xBairro><cMun>9999999</cMun>"
                                     "<xMun>EXTERIOR</xMun><UF>EX</UF><cPais>639</cPais><xPais>Argentina</xPais></enderDest>"
                                     "<indIEDest>9</indIEDest></dest>");
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {arquivo(QStringLiteral("exportacao2.xml"), exportacao)});
    ASSERT_TRUE(r.concluido) << r.memo.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select cfop_nat from nota_fiscal where nro_nota = 1002")).toString().trimmed(), QStringLiteral("7101"));
    EXPECT_EQ(receberValor(QStringLiteral("select cod_pais || '|' || nome_pais from clientes where nome = 'Tienda del Plata SA'")).toString(),
              QStringLiteral("639|ARGENTINA"));
}

// A return's file keeps its purpose, the document it references and the IPI it gives back
// (vIPIDevol, its IPI as the invoice keeps it); the same file without the reference is what the
// authority refuses: the import store refuses it naming the field, and nothing is kept.
TEST_F(ImportaXml, AReturnKeepsItsPurposeItsReferenceAndTheIpiItGivesBack)
{
    const QString referida = QStringLiteral("43261111222333000181550010000020011000045670");
    const auto devolucao = [&](const QString& nNF, bool comReferencia) {
        DocXml d = nfeVenda();
        d.nNF = nNF;
        d.itens = {d.itens.first()};
        d.itens[0].cfop = QStringLiteral("5202");
        d.itens[0].qCom = QStringLiteral("10.0000");
        d.itens[0].vUnCom = QStringLiteral("25.00");
        d.itens[0].vProd = QStringLiteral("250.00");
        d.vNF = QStringLiteral("262.50");
        QString x = xml(d);
        x.replace(QStringLiteral("</dhEmi></ide>"),
                  QStringLiteral("</dhEmi><finNFe>4</finNFe>") +
                      (comReferencia ? QStringLiteral("<NFref><refNFe>") + referida + QStringLiteral("</refNFe></NFref>") : QString()) +
                      QStringLiteral("</ide>"));
        x.replace(QStringLiteral("</imposto></det>"),
                  QStringLiteral("</imposto><impostoDevol><pDevol>20.00</pDevol><IPI><vIPIDevol>12.50</vIPIDevol></IPI></impostoDevol></det>"));
        x.replace(QStringLiteral("<vIPI>0.00</vIPI>"), QStringLiteral("<vIPI>0.00</vIPI><vIPIDevol>12.50</vIPIDevol>"));
        return arquivo(QStringLiteral("devolucao%1.xml").arg(nNF), x.toUtf8());
    };
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {devolucao(QStringLiteral("1003"), true)});
    ASSERT_TRUE(r.concluido) << r.memo.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(QStringLiteral("select finalidade_nfe || '|' || vlr_ipi || '|' || vlr_total from nota_fiscal where nro_nota = 1003")).toString(),
              QStringLiteral("4|12.50|262.50"));
    EXPECT_EQ(valor(QStringLiteral("select cast(i.vlr_ipi as numeric(15, 2)) || '' from itens_nota i join nota_fiscal n on n.nro_ven = i.nro_ven where n.nro_nota = 1003")).toString(),
              QStringLiteral("12.50"));
    EXPECT_EQ(valor(QStringLiteral("select r.tipo_nref || '|' || r.chave_nref from notafiscal_ref r join nota_fiscal n on n.nro_ven = r.nro_ven "
                                   "and n.integrador = r.integrador where n.nro_nota = 1003"))
                  .toString(),
              QStringLiteral("REFNFE|") + referida);

    const QString semReferencia = devolucao(QStringLiteral("1004"), false);
    const QList<int> antes = contagens();
    dialogs.expect("Processo não Concluído...")
        .expect(QString::fromUtf8("Documento referenciado: a nota de finalidade 4 - Devolução precisa do documento"))
        .accept();
    EXPECT_FALSE(importaXmlVendas(Contexto::doPrograma(), {semReferencia}).concluido);
    EXPECT_EQ(contagens(), antes);
}

// Every column of the invoice's header and items as the import stores them: the file's texts
// and numbers as it holds them, empty values left to the column's default.
TEST_F(ImportaXml, EveryColumnOfTheInvoiceHeaderAndItemsAsStored)
{
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), {arquivo(QStringLiteral("nfe.xml"), nfeVenda())}).concluido);
    const int nroVen = valor(QStringLiteral("select nro_ven from nota_fiscal where nro_nota = 1001")).toInt();
    ASSERT_GT(nroVen, 0);
    EXPECT_EQ(vk::test::linhasDaNota(*aplicativo, nroVen).toStdString(), std::string(vk::test::kLinhasXmlVendas));
}

TEST_F(ImportaXml, ImportingTheSameFilesAgainWritesNothingNew)
{
    const QStringList arquivos = {arquivo(QStringLiteral("nfe.xml"), nfeVenda()), arquivo(QStringLiteral("nfce.xml"), nfceVenda())};
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), arquivos).concluido);
    const QList<int> antes = contagens();
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), arquivos);
    ASSERT_TRUE(r.concluido);
    EXPECT_EQ(r.notas + r.cupons, 0);
    EXPECT_EQ(r.existentes, 2);
    EXPECT_EQ(contagens(), antes);
}

// An invoice header this import left without its items, state row and customer is imported again
// whole; a header without items that the import did not write stays as it is.
TEST_F(ImportaXml, AHeaderLeftWithoutItsItemsIsImportedAgainWhole)
{
    const QString caminho = arquivo(QStringLiteral("nfe.xml"), nfeVenda());
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), {caminho}).concluido);
    const QList<int> inteira = contagens();
    sql(QStringLiteral("delete from itens_nota"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::db::Query q(receber->mainDb);
    q.setSql(QStringLiteral("delete from clientes"));
    q.ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    vk::db::Query d(nfe->mainDb);
    d.setSql(QStringLiteral("delete from danfenfe"));
    d.ExecSQL();
    ASSERT_TRUE(nfe->dtmNFECommit());
    // A typed header without items (not the import's) under the number of another file.
    sql(QStringLiteral("insert into nota_fiscal (nro_ven, integrador, nro_nota, serie_nfe, nota_imp, cod_cli) "
                       "values (900, 900, 777, '1', 'F', 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    DocXml outra = nfeVenda();
    outra.nNF = QStringLiteral("777");

    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {caminho, arquivo(QStringLiteral("777.xml"), outra)});
    ASSERT_TRUE(r.concluido) << r.erro.toStdString();
    EXPECT_EQ(r.notas, 1);
    EXPECT_EQ(r.existentes, 1);
    EXPECT_TRUE(r.memo.contains(QStringLiteral("nota incompleta de uma importação interrompida: gravada de novo")));
    QList<int> esperadas = inteira;
    esperadas[0] += 1; // the typed header, untouched
    EXPECT_EQ(contagens(), esperadas);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from itens_nota i join nota_fiscal n on n.nro_ven = i.nro_ven "
                                   "where n.nro_nota = '") + nfeVenda().nNF + QStringLiteral("'")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select nota_imp from nota_fiscal where nro_ven = 900")).toString(), "F");
}

TEST_F(ImportaXml, FindsTheRegisteredCustomerAndProduct)
{
    vk::db::Query q(receber->mainDb);
    q.setSql(QStringLiteral("insert into clientes (codigo, nome, cnpj) values (40, 'Lima', '98.765.432/0001-10')"));
    q.ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    sql(QStringLiteral("insert into mercadorias (cod_red, nom_mer, cod_bar) values (90, 'Bone', '7890000000017')"));
    sql(QStringLiteral("insert into natureza (cod_nat, nom_nat, cfop) values (3, 'Venda', '5102')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), {arquivo(QStringLiteral("nfe.xml"), nfeVenda())}).concluido);
    EXPECT_EQ(valor(QStringLiteral("select cod_cli || '|' || cod_nat from nota_fiscal")).toString(), "40|3");
    EXPECT_EQ(valor(QStringLiteral("select cod_mer from itens_nota where nro_item = 2")).toInt(), 90);
    EXPECT_EQ(receberValor(QStringLiteral("select count(*) from clientes")).toInt(), 1);
}

TEST_F(ImportaXml, AnNfceThatIsNotAuthorisedRemovesItsCoupon)
{
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), {arquivo(QStringLiteral("nfce.xml"), nfceVenda())}).concluido);
    ASSERT_EQ(conta(QStringLiteral("itenscupom")), 1);
    DocXml cancelada = nfceVenda();
    cancelada.cStat = QStringLiteral("135");
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {arquivo(QStringLiteral("canc.xml"), cancelada)});
    ASSERT_TRUE(r.concluido);
    EXPECT_EQ(r.canceladas, 1);
    EXPECT_TRUE(r.memo.contains("ok - NFC-e - cancelada"));
    EXPECT_EQ(conta(QStringLiteral("cupom_fiscal")), 0);
    EXPECT_EQ(conta(QStringLiteral("itenscupom")), 0);
    EXPECT_EQ(nfeValor(QStringLiteral("select status_nfe || des_status_nfe from danfenfe")).toString(), "6CANCELADA");
}

TEST_F(ImportaXml, AMalformedFileIsRefusedWithItsMessageAndNothingChanges)
{
    const QString bom = arquivo(QStringLiteral("a.xml"), nfeVenda());
    QByteArray quebrado = xml(nfceVenda()).toUtf8();
    quebrado.chop(20);
    const QString mau = arquivo(QStringLiteral("b.xml"), quebrado);
    const QList<int> antes = contagens();
    dialogs.expect("Arquivo XML inválido: " + mau).expect("Nenhum arquivo foi importado.").accept();
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {bom, mau});
    EXPECT_FALSE(r.concluido);
    EXPECT_TRUE(r.erro.contains("b.xml"));
    EXPECT_EQ(contagens(), antes);
}

TEST_F(ImportaXml, AFailingWriteRollsEverythingBackAndSaysSo)
{
    DocXml ruim = nfeVenda();
    ruim.nNF = QStringLiteral("12A"); // not a number: the database refuses it
    const QStringList arquivos = {arquivo(QStringLiteral("a.xml"), nfceVenda()), arquivo(QStringLiteral("b.xml"), ruim)};
    const QList<int> antes = contagens();
    dialogs.expect("Processo não Concluído...").accept();
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), arquivos);
    EXPECT_FALSE(r.concluido);
    EXPECT_EQ(r.memo.last(), "Importação não concluída: nada foi gravado.");
    EXPECT_EQ(contagens(), antes);
}

// Values the databases cannot hold stop the import before their statement, in Portuguese naming
// the field (the file's tag, or the column in words), with no engine text; nothing is stored.
TEST_F(ImportaXml, ValuesTheDatabaseCannotHoldAreRefusedNamingTheFieldAndNothingIsStored)
{
    struct Caso {
        const char* nome;
        bool nfce;
        std::function<void(DocXml&)> muda;
        const char* diz;
    };
    const Caso casos[] = {
        {"vUnCom not a number, NF-e", false, [](DocXml& d) { d.itens[0].vUnCom = QStringLiteral("10,5O"); }, "<vUnCom> do item 1"},
        {"vUnCom not a number, NFC-e", true, [](DocXml& d) { d.itens[0].vUnCom = QStringLiteral("abc"); }, "<vUnCom> do item 1"},
        {"qCom not a number", false, [](DocXml& d) { d.itens[1].qCom = QStringLiteral("dois"); }, "<qCom> do item 2"},
        {"vNF not a number", false, [](DocXml& d) { d.vNF = QStringLiteral("21.OO"); }, "<vNF>"},
        {"an emoji in the customer's name", false,
         [](DocXml& d) { d.dest = destCnpj(QString::fromUtf8("Loja \xF0\x9F\x98\x80 Lima"), QStringLiteral("98765432000110")); },
         "<xNome> um caractere que o banco de dados não guarda"},
        {"a product name outside Windows-1252", true, [](DocXml& d) { d.itens[0].xProd = QString::fromUtf8("Camiseta 漢字"); },
         "<xProd> do item 1 um caractere que o banco de dados não guarda"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        DocXml d = c.nfce ? nfceVenda() : nfeVenda();
        c.muda(d);
        const QString a = arquivo(QStringLiteral("ruim%1.xml").arg(++n), d);
        const QList<int> antes = contagens();
        const int mostradas = int(dialogs.shown().size());
        dialogs.expect("Processo não Concluído...").expect(QString::fromUtf8(c.diz)).accept();
        const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {a});
        EXPECT_FALSE(r.concluido);
        EXPECT_EQ(contagens(), antes);
        ASSERT_GT(int(dialogs.shown().size()), mostradas);
        const QString texto = dialogs.shown().last();
        for (const char* motor : {"INSERT", "Insert", "SQL", "transliterate", "Cannot", "conversion", "truncation"})
            EXPECT_FALSE(texto.contains(QLatin1String(motor))) << texto.toStdString();
    }
}

TEST_F(ImportaXml, HostileTextsAreStoredAsTheFileHoldsThem)
{
    const QString nome = QStringLiteral("x'); DROP TABLE CLIENTES;--");
    DocXml d = nfeVenda();
    d.dest = destCnpj(QStringLiteral("O'Brien \"&amp;\" x'); DROP TABLE CLIENTES;--"));
    d.itens[0].xProd = nome;
    d.natOp = QStringLiteral("VENDA' OR '1'='1");
    DocXml c = nfceVenda();
    c.dest = destCnpj(nome, QStringLiteral("12345678909"));
    c.itens[0].xProd = nome;
    const QStringList arquivos = {arquivo(QStringLiteral("a.xml"), d), arquivo(QStringLiteral("b.xml"), c)};
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), arquivos).concluido);
    EXPECT_EQ(receberValor(QStringLiteral("select nome from clientes")).toString(), "O'Brien \"&\" x'); DROP TABLE CLIENTES;--");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadorias where nom_mer = :n"), {{"n", nome}}).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select nom_cli from cupom_fiscal")).toString(), nome.toUpper());
    // Found again by the same text: a second run creates nothing.
    const QList<int> antes = contagens();
    ASSERT_TRUE(importaXmlVendas(Contexto::doPrograma(), arquivos).concluido);
    EXPECT_EQ(contagens(), antes);
}

// ---- The check list ----

TEST_F(ImportaXml, CheckListSumsTheChosenSeriesStatusAndPeriod)
{
    DocXml a = nfeVenda();
    DocXml b = nfeVenda();
    b.nNF = QStringLiteral("1002");
    b.vNF = QStringLiteral("30.00");
    DocXml c = nfceVenda(); // another series
    DocXml d = nfeVenda();
    d.nNF = QStringLiteral("1003");
    d.cStat = QStringLiteral("135");
    vk::db::MemTable grade;
    criaGradeConferencia(grade);
    ASSERT_TRUE(conferirXml({arquivo("a.xml", a), arquivo("b.xml", b), arquivo("c.xml", c), arquivo("d.xml", d)}, grade));
    EXPECT_EQ(grade.RecordCount(), 4);
    const QDate dia(2024, 3, 5);
    EXPECT_EQ(somaXml(grade, "1", "100", dia, dia, false), 51);
    EXPECT_EQ(somaXml(grade, "1", "100", dia, dia, true), 42);
    EXPECT_EQ(somaXml(grade, "3", "100", dia, dia, true), 21);
    EXPECT_EQ(somaXml(grade, "1", "100", dia.addDays(1), dia.addDays(9), true), 0);
    QString erro;
    EXPECT_FALSE(conferirXml({arquivo("e.xml", QByteArray("<a>"))}, grade, &erro));
    EXPECT_TRUE(erro.contains("e.xml"));
    EXPECT_EQ(grade.RecordCount(), 0);
}

// ---- An import stopped halfway through its commit ----

using vk::db::TwoPhaseStep;

// The import's databases take part in the order receivables 0, fiscal documents 1, main 2.
struct ParadaImportacao {
    const char* nome;
    TwoPhaseStep passo;
    std::size_t participante;
    bool ficaTudo;
};

const ParadaImportacao kParadasImportacao[] = {
    {"AntesDoPrimeiroPrepare", TwoPhaseStep::Prepare, 0, false},
    {"DepoisDoPrimeiroPrepare", TwoPhaseStep::Prepare, 1, false},
    {"AntesDoPreparePrincipal", TwoPhaseStep::Prepare, 2, false},
    {"DepoisDeTodosOsPrepares", TwoPhaseStep::Commit, 0, true},
    {"DepoisDoPrimeiroCommit", TwoPhaseStep::Committed, 0, true},
    {"EntreOsCommits", TwoPhaseStep::Commit, 1, true},
    {"AntesDoCommitPrincipal", TwoPhaseStep::Commit, 2, true}, // the fiscal row committed, the invoice not yet
    {"DepoisDoUltimoCommit", TwoPhaseStep::Committed, 2, true},
};

void PrintTo(const ParadaImportacao& p, std::ostream* os)
{
    *os << p.nome;
}

class ImportaXmlInterrompida : public ImportaXml, public ::testing::WithParamInterface<ParadaImportacao> {};

TEST_P(ImportaXmlInterrompida, LeavesTheDocumentWholeOrAbsentInEveryDatabase)
{
    const ParadaImportacao& p = GetParam();
    const QString xmlNota = arquivo(QStringLiteral("nfe.xml"), nfeVenda());
    fechaModulos();
    const auto tc = std::chrono::steady_clock::now();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ImportaXmlFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                              {QStringLiteral("VORLEN_TESTE_PARADA"), QLatin1String(p.nome)},
                                              {QStringLiteral("VORLEN_TESTE_XML"), xmlNota}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA ") + QLatin1String(p.nome))) << fim.saida.toStdString();

    reabreModulos(); // the next start
    receber->dtmConectBanco(true);
    nfe->dtmConectBanco(true);
    const int n = p.ficaTudo ? 1 : 0;
    EXPECT_EQ(conta(QStringLiteral("nota_fiscal")), n);
    EXPECT_EQ(conta(QStringLiteral("itens_nota")), 2 * n);
    EXPECT_EQ(receberValor(QStringLiteral("select count(*) from clientes")).toInt(), n);
    EXPECT_EQ(nfeValor(QStringLiteral("select count(*) from danfenfe")).toInt(), n);

    // Nothing left in limbo by the engine's own list, and each database sound to gfix -v -full.
    const QStringList bancos{receberPath, danfePath, aplicativoPath};
    for (const QString& c : bancos) EXPECT_EQ(vk::test::emLimboNoMotor(c), 0u) << c.toStdString();
    EXPECT_TRUE(vk::db::takeLimboNotices().isEmpty());
    fechaModulos();
    EXPECT_EQ(vk::test::gfixValida(bancos).toStdString(), "");
    reabreModulos();
}

INSTANTIATE_TEST_SUITE_P(Paradas, ImportaXmlInterrompida, ::testing::ValuesIn(kParadasImportacao),
                         [](const ::testing::TestParamInfo<ParadaImportacao>& info) { return std::string(info.param.nome); });

// Killed at a time inside the commit rather than between its calls (the engine writing a
// prepare's or a commit's pages, as a kill at a random second of an import lands): the next start
// keeps the document in every database or in none, leaves nothing in limbo, and every database
// is sound to gfix -v -full, its system indexes included.
class ImportaXmlMorta : public ImportaXml, public ::testing::WithParamInterface<int> {};

TEST_P(ImportaXmlMorta, KilledInsideItsCommitTheNextStartLeavesItWholeOrAbsentAndEveryDatabaseSound)
{
    const QString xmlNota = arquivo(QStringLiteral("nfe.xml"), nfeVenda());
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ImportaXmlFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                              {QStringLiteral("VORLEN_TESTE_ATRASO_US"), QString::number(GetParam())},
                                              {QStringLiteral("VORLEN_TESTE_XML"), xmlNota}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();

    // The next start, as a new process: nothing of this one holds the databases.
    const QStringList bancos{receberPath, danfePath, aplicativoPath};
    for (const QString& c : bancos) ASSERT_FALSE(vk::db::heldByThisProcess(c)) << c.toStdString();
    reabreModulos();
    receber->dtmConectBanco(true);
    nfe->dtmConectBanco(true);
    const int n = conta(QStringLiteral("nota_fiscal"));
    EXPECT_TRUE(n == 0 || n == 1) << n;
    EXPECT_EQ(conta(QStringLiteral("itens_nota")), 2 * n);
    EXPECT_EQ(receberValor(QStringLiteral("select count(*) from clientes")).toInt(), n);
    EXPECT_EQ(nfeValor(QStringLiteral("select count(*) from danfenfe")).toInt(), n);
    for (const QString& c : bancos) EXPECT_EQ(vk::test::emLimboNoMotor(c), 0u) << c.toStdString();
    // A kill while the engine wrote a prepare's row of RDB$TRANSACTIONS can leave the row without
    // its index entry (about one kill in a hundred here): the start then puts a checked copy in place
    // and says so; nothing else is told.
    for (const QString& aviso : vk::db::takeLimboNotices())
        EXPECT_TRUE(aviso.contains(QStringLiteral("foi refeito"))) << aviso.toStdString();
    fechaModulos();
    EXPECT_EQ(vk::test::gfixValida(bancos).toStdString(), "");
    reabreModulos();
}

// Microseconds from the first prepare to the kill.
INSTANTIATE_TEST_SUITE_P(Atrasos, ImportaXmlMorta, ::testing::Values(300, 1000, 3000, 10000),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "us"; });

// Killed from outside at a random moment of its run, from the program's start to the end of its
// import, again and again on the same databases (each kill imports an invoice of its own, with a
// customer of its own; every other kill inside the import, whose leftovers the next program's
// start ends, itself killed at times): the next start leaves every invoice so far whole in every
// database (header, its two items, its state row in the fiscal database, its customer in the
// receivables database) or absent from all of them, with nothing in limbo; at the end importing
// every file again stores each invoice once. The kills are seeded (the seed is printed); the count
// is VORLEN_TESTE_MORTES (6 by default; the long form runs under `make bench`).
class ImportaXmlAoAcaso : public ImportaXml {
protected:
    DocXml documento(int i)
    {
        DocXml d = nfeVenda();
        d.nNF = QString::number(2000 + i);
        d.dest = destCnpj(QStringLiteral("Cliente %1").arg(i), QStringLiteral("98765432%1").arg(i, 6, 10, QLatin1Char('0')));
        return d;
    }
    // Header, items, state row and customer of invoice i as the databases hold them.
    QList<int> partes(int i)
    {
        const QString n = QString::number(2000 + i);
        const QVariantMap nota{{QStringLiteral("n"), n}};
        const QString cnpj = QStringLiteral("98.765.432/%1-%2").arg(i / 100, 4, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0'));
        return {valor(QStringLiteral("select count(*) from nota_fiscal where nro_nota = :n and serie_nfe = '1'"), nota).toInt(),
                valor(QStringLiteral("select count(*) from itens_nota where nro_not = :n"), nota).toInt(),
                nfeValor(QStringLiteral("select count(*) from danfenfe where nro_nota = ") + n + QStringLiteral(" and modelo_nf = 55")).toInt(),
                receberValor(QStringLiteral("select count(*) from clientes where cnpj = :c"), {{QStringLiteral("c"), cnpj}}).toInt()};
    }
    // The program as a process of its own, killed `ms` after it started (none: left to end).
    vk::test::FimDoFilho roda(const QString& xml, int ms)
    {
        return vk::test::rodaTesteFilhoMs(QStringLiteral("ImportaXmlFilho.*"),
                                          {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                           {QStringLiteral("VORLEN_TESTE_AO_ACASO"), QStringLiteral("1")},
                                           {QStringLiteral("VORLEN_TESTE_XML"), xml}},
                                          ms > 0 ? ms : 180000);
    }
};

TEST_F(ImportaXmlAoAcaso, KilledAtRandomMomentsEveryStartLeavesEachInvoiceWholeOrAbsentAndAReimportStoresEachOnce)
{
    const int mortes = qEnvironmentVariableIsSet("VORLEN_TESTE_MORTES") ? qEnvironmentVariableIntValue("VORLEN_TESTE_MORTES") : 6;
    const quint32 semente = qEnvironmentVariableIsSet("VORLEN_TESTE_SEMENTE") ? quint32(qEnvironmentVariableIntValue("VORLEN_TESTE_SEMENTE"))
                                                                             : QRandomGenerator::global()->generate();
    std::printf("semente %u, %d mortes\n", semente, mortes);
    std::fflush(stdout);
    QRandomGenerator sorte(semente);
    const QStringList bancos{receberPath, danfePath, aplicativoPath};
    QStringList arquivos;
    fechaModulos();
    // How long the program takes from its start to the end of an import: the kills fall in it.
    arquivos << arquivo(QStringLiteral("nfe0.xml"), documento(0));
    const qint64 partida = QDateTime::currentMSecsSinceEpoch();
    const vk::test::FimDoFilho inteira = roda(arquivos.back(), 0);
    const int duracao = int(QDateTime::currentMSecsSinceEpoch() - partida);
    ASSERT_TRUE(inteira.saida.contains(QStringLiteral("IMPORTOU"))) << inteira.saida.toStdString();
    // When its import ran, from the program's start (the child prints the clock around it).
    static const QRegularExpression marcas(QStringLiteral("IMPORTA ([0-9]+) ([0-9]+)"));
    const auto m = marcas.match(inteira.saida);
    ASSERT_TRUE(m.hasMatch()) << inteira.saida.toStdString();
    const int inicio = int(m.captured(1).toLongLong() - partida), termino = int(m.captured(2).toLongLong() - partida);
    for (int i = 1; i <= mortes; ++i) {
        arquivos << arquivo(QStringLiteral("nfe%1.xml").arg(i), documento(i));
        // Every other kill falls inside the import itself (its statements and commit), the others
        // anywhere from the start, its checks included, to the end.
        const int ms = i % 2 ? inicio + int(sorte.bounded(quint32(qMax(1, termino - inicio + 5))))
                             : 30 + int(sorte.bounded(quint32(duracao + duracao / 10)));
        const vk::test::FimDoFilho fim = roda(arquivos.back(), ms);
        ASSERT_TRUE(fim.morto || fim.saida.contains(QStringLiteral("IMPORTOU"))) << fim.saida.toStdString();
        // After a kill inside the import the next program's start ends what it left (and is itself
        // killed there at times): the check waits for the kill after it.
        if (i % 2 && i < mortes) continue;

        reabreModulos(); // the next start
        receber->dtmConectBanco(true);
        nfe->dtmConectBanco(true);
        for (int d = 0; d <= i; ++d) {
            const QList<int> p = partes(d);
            const bool inteiro = p == QList<int>{1, 2, 1, 1}, ausente = p == QList<int>{0, 0, 0, 0};
            ASSERT_TRUE(inteiro || ausente)
                << "invoice " << d << " after a kill at " << ms << " ms (seed " << semente << "): header, items, state row, customer "
                << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << "; the header's transaction "
                << valor(QStringLiteral("select rdb$record_version from nota_fiscal where nro_nota = :n"), {{QStringLiteral("n"), 2000 + d}})
                       .toLongLong()
                << "\n" << fim.saida.right(3000).toStdString();
        }
        for (const QString& c : bancos) EXPECT_EQ(vk::test::emLimboNoMotor(c), 0u) << c.toStdString();
        for (const QString& aviso : vk::db::takeLimboNotices())
            EXPECT_TRUE(aviso.contains(QStringLiteral("foi refeito"))) << aviso.toStdString();
        fechaModulos();
    }
    // Every file again: what a kill left out is stored now, and nothing twice.
    reabreModulos();
    receber->dtmConectBanco(true);
    nfe->dtmConectBanco(true);
    int ausentes = 0;
    for (int d = 0; d <= mortes; ++d) ausentes += partes(d) == QList<int>{0, 0, 0, 0} ? 1 : 0;
    std::printf("%d inteiras, %d ausentes\n", mortes + 1 - ausentes, ausentes);
    const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), arquivos);
    EXPECT_TRUE(r.concluido) << r.erro.toStdString();
    EXPECT_EQ(r.notas, ausentes);
    for (int d = 0; d <= mortes; ++d) EXPECT_EQ(partes(d), (QList<int>{1, 2, 1, 1})) << d;
    EXPECT_EQ(conta(QStringLiteral("nota_fiscal")), mortes + 1);
    fechaModulos();
    EXPECT_EQ(vk::test::gfixValida(bancos).toStdString(), "");
    reabreModulos();
}

// The child: runs only when started by the test above, on its databases.
class ImportaXmlFilho : public vk::test::SoComoFilho<ImportaXml> {};

TEST_F(ImportaXmlFilho, StopsAtTheStepItIsGiven)
{
    if (qEnvironmentVariableIsSet("VORLEN_TESTE_AO_ACASO")) {
        // Killed from outside whenever the parent chooses; an import that ended says so, and when
        // it ran.
        const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
        const ResultadoImportacaoXml r = importaXmlVendas(Contexto::doPrograma(), {qEnvironmentVariable("VORLEN_TESTE_XML")});
        if (r.concluido) std::printf("IMPORTOU\nIMPORTA %lld %lld\n", inicio, QDateTime::currentMSecsSinceEpoch());
        std::fflush(stdout);
        return;
    }
    const int atraso = qEnvironmentVariableIntValue("VORLEN_TESTE_ATRASO_US");
    if (atraso > 0) {
        // Killed from another thread that long after the first prepare began, wherever the
        // commit then is; an import that ended first waits for its kill.
        vk::db::setTwoPhaseHook([atraso](TwoPhaseStep passo, std::size_t participante) {
            if (passo != TwoPhaseStep::Prepare || participante != 0) return;
            std::thread([atraso] {
                std::this_thread::sleep_for(std::chrono::microseconds(atraso));
                std::raise(SIGKILL);
            }).detach();
        });
        importaXmlVendas(Contexto::doPrograma(), {qEnvironmentVariable("VORLEN_TESTE_XML")});
        std::this_thread::sleep_for(std::chrono::seconds(60));
        ADD_FAILURE() << "not killed";
        return;
    }
    const QString nome = qEnvironmentVariable("VORLEN_TESTE_PARADA");
    const ParadaImportacao* parada = nullptr;
    for (const ParadaImportacao& p : kParadasImportacao)
        if (nome == QLatin1String(p.nome)) parada = &p;
    ASSERT_NE(parada, nullptr);
    vk::db::setTwoPhaseHook([p = *parada](TwoPhaseStep passo, std::size_t participante) {
        if (passo != p.passo || participante != p.participante) return;
        std::printf("PARADA %s\n", p.nome);
        std::fflush(stdout);
        std::raise(SIGKILL);
    });
    importaXmlVendas(Contexto::doPrograma(), {qEnvironmentVariable("VORLEN_TESTE_XML")});
    vk::db::setTwoPhaseHook(nullptr);
    ADD_FAILURE() << "the import went through without stopping";
}

} // namespace

// ---- The real program killed while it imports ----

namespace {

// The installation's main, receivables and fiscal databases, where the real first start makes them.
QString bancoDaInstalacao(const char* nome)
{
    return QDir(vk::os::localPath(vk::shell::kPastaBancos)).filePath(QLatin1String(nome));
}

vk::shell::OpcoesPrograma opcoesDoPrograma()
{
    vk::shell::OpcoesPrograma o;
    o.smoke = true;
    o.usuario = QStringLiteral("admin");
    o.senha = QStringLiteral("segredo1");
    o.empresa = QStringLiteral("Loja Morta");
    o.copiaAoEncerrar = false;
    return o;
}

// An invoice of its own (number 3000 + i, a customer of its own).
DocXml notaDoPrograma(int i)
{
    DocXml d = nfeDeVenda();
    d.nNF = QString::number(3000 + i);
    d.dest = destCnpj(QStringLiteral("Cliente %1").arg(i), QStringLiteral("11222333%1").arg(i, 6, 10, QLatin1Char('0')));
    return d;
}

int contaEm(vk::db::Database& db, const QString& sql, const QVariantMap& params = {})
{
    vk::db::Query q(db);
    q.setSql(sql);
    q.setParams(params);
    q.Open();
    const int n = q.IsEmpty() ? 0 : q.value(0).toInt();
    q.Close();
    return n;
}

QString linhasEm(vk::db::Database& db, const QString& sql, const QVariantMap& params = {})
{
    vk::db::Query q(db);
    q.setSql(sql);
    q.setParams(params);
    QStringList linhas;
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList c;
        for (int i = 0; i < q.FieldCount(); ++i) c << q.value(i).toString();
        linhas << c.join(QLatin1Char(' '));
    }
    q.Close();
    return linhas.join(QStringLiteral("; "));
}

} // namespace

// The real program (its start with the start's checks, on an installation its own first start
// made, with the installation's defaults) importing three invoices from the toolbox's menu item
// and tab, with the tab's progress bar, killed from outside at a random moment from 50 ms after
// its start on, again and again on the same databases; after a kill the next start (itself
// killed at times) ends what the kill left. After every start left to end, each invoice so far is
// whole (header, two items, its state row in the fiscal database, its customer in the receivables
// database) or absent from all of them. The kills are seeded (printed); VORLEN_TESTE_MORTES kills
// (4 by default; the long form runs under `make bench`, with the tests' Firebird root and the
// system's, whose page cache is the program's).
class ImportaXmlProgramaMorto : public vk::test::DbFixture {
protected:
    // The loop: `mortes` kills (VORLEN_TESTE_MORTES), seeded (VORLEN_TESTE_SEMENTE), at random
    // moments of the program or inside the import's commit.
    void mataAoAcaso(bool noCommit, int mortes, quint32 semente);
    // The program as a process of its own: its start, then (with files) the import; killed `ms`
    // after it started (0: left to end).
    vk::test::FimDoFilho roda(const QStringList& arquivos, int ms, bool janelas = false, bool logo = false, int atrasoUs = 0)
    {
        const QMap<QString, QString> ambiente{{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()},
                                              {QStringLiteral("VORLEN_TESTE_XMLS"), arquivos.join(QLatin1Char('\n'))},
                                              {QStringLiteral("VORLEN_TESTE_JANELAS"), janelas ? QStringLiteral("1") : QStringLiteral("0")},
                                              {QStringLiteral("VORLEN_TESTE_LOGO"), logo ? QStringLiteral("1") : QStringLiteral("0")},
                                              {QStringLiteral("VORLEN_TESTE_ATRASO_US"), QString::number(atrasoUs)}};
        const vk::test::FimDoFilho fim = vk::test::rodaTesteFilhoMs(QStringLiteral("ImportaXmlProgramaFilho.*"), ambiente, ms > 0 ? ms : 300000);
        if (qEnvironmentVariableIsSet("VORLEN_TESTE_VERBOSO")) std::printf("%s\n", qPrintable(fim.saida));
        return fim;
    }
    QString arquivo(int i)
    {
        const QString caminho = QDir(folder()).filePath(QStringLiteral("nfe%1.xml").arg(i));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml(notaDoPrograma(i)).toUtf8());
        return caminho;
    }
    // Header, items, state row and customer of invoice i; `detalhe` gets the header's and items'
    // transactions and the databases' two-phase rows.
    QList<int> partes(int i, std::string* detalhe = nullptr)
    {
        vk::db::Database aplic, receber, nfe;
        aplic.attach(parametrosConexao(bancoDaInstalacao("Aplicativo.vkq")));
        receber.attach(parametrosConexao(bancoDaInstalacao("RECEBER.VKQ")));
        nfe.attach(parametrosConexao(bancoDaInstalacao("Danfe.vkq")));
        const QVariantMap n{{QStringLiteral("n"), QString::number(3000 + i)}};
        const QString cnpj = QStringLiteral("11.222.333/%1-%2").arg(i / 100, 4, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0'));
        const QList<int> p{contaEm(aplic, QStringLiteral("select count(*) from nota_fiscal where nro_nota = :n and serie_nfe = '1'"), n),
                           contaEm(aplic, QStringLiteral("select count(*) from itens_nota where nro_not = :n"), n),
                           contaEm(nfe, QStringLiteral("select count(*) from danfenfe where nro_nota = :n and modelo_nf = 55"), n),
                           contaEm(receber, QStringLiteral("select count(*) from clientes where cnpj = :c"), {{QStringLiteral("c"), cnpj}})};
        // The same read past the indexes: an entry missing from an index shows here.
        const QList<int> semIndice{
            contaEm(aplic, QStringLiteral("select count(*) from nota_fiscal where nro_nota || '' = :n and serie_nfe || '' = '1'"), n),
            contaEm(aplic, QStringLiteral("select count(*) from itens_nota where nro_not || '' = :n"), n),
            contaEm(nfe, QStringLiteral("select count(*) from danfenfe where nro_nota || '' = :n and modelo_nf || '' = '55'"), n),
            contaEm(receber, QStringLiteral("select count(*) from clientes where cnpj || '' = :c"), {{QStringLiteral("c"), cnpj}})};
        if (semIndice != p && detalhe == nullptr) return semIndice + p; // told apart by the caller
        if (detalhe)
            *detalhe = (QStringLiteral("header nro_ven/tx: ")
                        + linhasEm(aplic, QStringLiteral("select nro_ven, rdb$record_version from nota_fiscal where nro_nota = :n"), n)
                        + QStringLiteral("\nitems tx: ")
                        + linhasEm(aplic, QStringLiteral("select nro_item, rdb$record_version from itens_nota where nro_not = :n"), n)
                        + QStringLiteral("\nmain's two-phase rows: ")
                        + linhasEm(aplic, QStringLiteral("select rdb$transaction_id, rdb$transaction_state from rdb$transactions"))
                        + QStringLiteral("\nreceivables': ")
                        + linhasEm(receber, QStringLiteral("select rdb$transaction_id, rdb$transaction_state from rdb$transactions"))
                        + QStringLiteral("\nfiscal's: ")
                        + linhasEm(nfe, QStringLiteral("select rdb$transaction_id, rdb$transaction_state from rdb$transactions")))
                           .toStdString();
        return p;
    }
    // The databases' folder as a kill left it (VORLEN_TESTE_GUARDA names where; the last two kept).
    void guarda(int i)
    {
        const QString destino = qEnvironmentVariable("VORLEN_TESTE_GUARDA");
        if (destino.isEmpty()) return;
        const QDir origem(vk::os::localPath(vk::shell::kPastaBancos));
        QDir(QDir(destino).filePath(QStringLiteral("morte%1").arg(i - 2))).removeRecursively();
        const QString aqui = QDir(destino).filePath(QStringLiteral("morte%1").arg(i));
        QDir(aqui).removeRecursively();
        QDir().mkpath(aqui);
        for (const QString& f : origem.entryList(QDir::Files)) QFile::copy(origem.filePath(f), QDir(aqui).filePath(f));
    }
};

TEST_F(ImportaXmlProgramaMorto, KilledAtRandomMomentsEveryStartLeavesEachInvoiceWholeOrAbsent)
{
    mataAoAcaso(qEnvironmentVariableIsSet("VORLEN_TESTE_NO_COMMIT"), 4, QRandomGenerator::global()->generate());
}

// Killed inside the import's commit, the program under the system's Firebird root (its page
// cache of 2,048 pages): the seed whose second kill left the import's customers committed alone
// (the start's sweep skipped a page the kill left marked as swept, then took the killed
// transaction as ended).
TEST_F(ImportaXmlProgramaMorto, KilledInsideItsCommitEveryStartLeavesEachInvoiceWholeOrAbsent)
{
    const QByteArray raiz = qgetenv("FIREBIRD");
    qunsetenv("FIREBIRD"); // for the children: this process's engine keeps the root it started with
    mataAoAcaso(true, 3, 404);
    if (!raiz.isEmpty()) qputenv("FIREBIRD", raiz);
}

void ImportaXmlProgramaMorto::mataAoAcaso(bool noCommit, int mortesPadrao, quint32 sementePadrao)
{
    const int mortes = qEnvironmentVariableIsSet("VORLEN_TESTE_MORTES") ? qEnvironmentVariableIntValue("VORLEN_TESTE_MORTES") : mortesPadrao;
    const quint32 semente = qEnvironmentVariableIsSet("VORLEN_TESTE_SEMENTE") ? quint32(qEnvironmentVariableIntValue("VORLEN_TESTE_SEMENTE"))
                                                                             : sementePadrao;
    const int documentos = 3;
    std::printf("semente %u, %d mortes, raiz do Firebird %s\n", semente, mortes,
                qEnvironmentVariableIsSet("FIREBIRD") ? qPrintable(qEnvironmentVariable("FIREBIRD")) : "do sistema");
    std::fflush(stdout);
    QRandomGenerator sorte(semente);
    // The first start makes the installation; the second imports the first invoices whole and
    // says how long a start and an import take.
    const vk::test::FimDoFilho primeira = roda({}, 0);
    ASSERT_TRUE(primeira.terminou && !primeira.morto && primeira.saida.contains(QStringLiteral("INICIOU"))) << primeira.saida.toStdString();
    int proxima = 0;
    QStringList lote;
    // Each way of starting (smoke; a user's; a user's with the import before the activation)
    // imports its first invoices whole, timed: its kills fall in its own times.
    struct Tempos {
        int duracao = 0, inicio = 0, termino = 0;
    } tempos[3];
    static const QRegularExpression marcas(QStringLiteral("IMPORTA ([0-9]+) ([0-9]+)"));
    for (int modo = 0; modo < 3; ++modo) {
        lote.clear();
        for (int d = 0; d < documentos; ++d) lote << arquivo(proxima++);
        const qint64 partida = QDateTime::currentMSecsSinceEpoch();
        const vk::test::FimDoFilho inteira = roda(lote, 0, modo > 0, modo == 2);
        tempos[modo].duracao = int(QDateTime::currentMSecsSinceEpoch() - partida);
        ASSERT_TRUE(inteira.saida.contains(QStringLiteral("IMPORTOU"))) << inteira.saida.toStdString();
        const auto m = marcas.match(inteira.saida);
        ASSERT_TRUE(m.hasMatch()) << inteira.saida.toStdString();
        tempos[modo].inicio = int(m.captured(1).toLongLong() - partida);
        tempos[modo].termino = int(m.captured(2).toLongLong() - partida);
        std::printf("um programa (%d): %d ms, a importação de %d ms a %d ms\n", modo, tempos[modo].duracao, tempos[modo].inicio,
                    tempos[modo].termino);
    }
    std::fflush(stdout);
    int conferidas = 0, cortadas = 0;
    for (int i = 1; i <= mortes; ++i) {
        lote.clear();
        for (int d = 0; d < documentos; ++d) lote << arquivo(proxima++);
        // Half the starts are a user's (the login window, the activation from the event loop),
        // half of these begin the import before the activation.
        const bool janelas = sorte.bounded(2u) == 1, logo = janelas && sorte.bounded(2u) == 1;
        const Tempos& t = tempos[logo ? 2 : janelas ? 1 : 0];
        // Half the kills inside the import (its statements, its progress steps and its commit),
        // the others anywhere from 50 ms after the start, the start's checks included.
        const int ms = i % 2 ? t.inicio + int(sorte.bounded(quint32(qMax(1, t.termino - t.inicio + 10))))
                             : 50 + int(sorte.bounded(quint32(qMin(3000, t.duracao + t.duracao / 10))));
        // In the commit (VORLEN_TESTE_NO_COMMIT): every kill inside the import's commit instead, 0
        // to 3 ms after its first prepare began (the engine writing the prepares' and commits' pages).
        const int atrasoUs = noCommit ? 1 + int(sorte.bounded(3000u)) : 0;
        const vk::test::FimDoFilho fim = roda(lote, noCommit ? 0 : ms, janelas, logo, atrasoUs);
        ASSERT_TRUE(fim.morto || fim.saida.contains(QStringLiteral("IMPORTOU"))) << fim.saida.toStdString();
        if (fim.morto) ++cortadas;
        guarda(i);
        // A third of the kills leave what they stopped to the next killed start's checks.
        if (i % 3 == 0 && i < mortes) continue;
        const vk::test::FimDoFilho depois = roda({}, 0, sorte.bounded(2u) == 1);
        ASSERT_TRUE(depois.terminou && !depois.morto && depois.saida.contains(QStringLiteral("INICIOU"))) << depois.saida.toStdString();
        ++conferidas;
        // What the start told (a database repaired by a copy, a recording it could not end).
        for (const QString& linha : depois.saida.split(QLatin1Char('\n')))
            if (linha.contains(QStringLiteral("foi refeito")) || linha.contains(QStringLiteral("pendente")) ||
                linha.contains(QStringLiteral("danificado")))
                std::printf("aviso da partida depois da morte %d: %s\n", i, qPrintable(linha.left(300)));
        // Nothing left in limbo, and the databases sound to gfix -v -full (VORLEN_TESTE_GFIX: the
        // long form checks after every start).
        for (const char* b : {"Aplicativo.vkq", "RECEBER.VKQ", "Danfe.vkq"})
            ASSERT_EQ(vk::test::emLimboNoMotor(bancoDaInstalacao(b)), 0u) << b << " after kill " << i << " (seed " << semente << ")";
        if (qEnvironmentVariableIsSet("VORLEN_TESTE_GFIX") || i == mortes)
            ASSERT_EQ(vk::test::gfixValida({bancoDaInstalacao("Aplicativo.vkq"), bancoDaInstalacao("RECEBER.VKQ"), bancoDaInstalacao("Danfe.vkq")})
                          .toStdString(),
                      "")
                << "after kill " << i << " (seed " << semente << ")";
        for (int d = 0; d < proxima; ++d) {
            const QList<int> p = partes(d);
            ASSERT_EQ(p.size(), 4) << "invoice " << d << " read through its indexes and past them differs after kill " << i << " (seed "
                                   << semente << "): " << ::testing::PrintToString(p);
            const bool inteiro = p == QList<int>{1, 2, 1, 1}, ausente = p == QList<int>{0, 0, 0, 0};
            if (inteiro || ausente) continue;
            std::string detalhe;
            partes(d, &detalhe);
            FAIL() << "invoice " << d << " after kill " << i << " at " << ms << " ms (seed " << semente
                   << "): header, items, state row, customer " << p[0] << ' ' << p[1] << ' ' << p[2] << ' ' << p[3] << "\n"
                   << detalhe << "\nthe killed program:\n" << fim.saida.right(3000).toStdString() << "\nthe next start:\n"
                   << depois.saida.right(3000).toStdString();
        }
        std::printf("morte %d em %d %s%s: %s\n", i, atrasoUs > 0 ? atrasoUs : ms, atrasoUs > 0 ? "us do primeiro prepare" : "ms",
                    logo ? " (janelas, logo)" : janelas ? " (janelas)" : "", fim.morto ? "morto" : "terminou antes");
        std::fflush(stdout);
    }
    std::printf("%d mortes (%d durante o programa), %d conferências\n", mortes, cortadas, conferidas);
}

// The child: the program's start, then the import the parent gives from the toolbox's tab. With
// VORLEN_TESTE_JANELAS it starts as a user starts it: the login window answered, the main window
// shown and activated from the event loop; with VORLEN_TESTE_LOGO the import begins before the
// event loop runs (the activation then runs inside the import's progress steps).
class ImportaXmlProgramaFilho : public vk::test::SoComoFilho<vk::test::DbFixture> {};

namespace {

// The one at the screen: logs in, chooses the files, runs the toolbox's import; any other window
// is printed and acknowledged.
struct UsuarioDoPrograma : vk::ui::ModalHook {
    QStringList arquivos;
    bool importou = false;
    qint64 inicio = 0, fim = 0;
    vk::ui::ModalHook* anterior = vk::ui::modalHook();
    UsuarioDoPrograma() { vk::ui::setModalHook(this); }
    ~UsuarioDoPrograma() override { vk::ui::setModalHook(anterior); }
    int answer(QDialog& janela) override
    {
        janela.show();
        if (janela.objectName() == QLatin1String("frmLogin")) {
            janela.findChild<QLineEdit*>(QStringLiteral("edtUsuario"))->setText(QStringLiteral("admin"));
            janela.findChild<QLineEdit*>(QStringLiteral("edtSenha"))->setText(QStringLiteral("segredo1"));
            for (QPushButton* b : janela.findChildren<QPushButton*>())
                if (b->text() == QLatin1String("Confirma")) b->click();
            return janela.result();
        }
        if (auto* form = qobject_cast<TfrmUpGrade*>(&janela)) {
            inicio = QDateTime::currentMSecsSinceEpoch();
            const bool ativado = frmPrincipal && frmPrincipal->ativado();
            form->abaXml->btnImportarXml->click();
            fim = QDateTime::currentMSecsSinceEpoch();
            std::printf("ATIVADO %d %d\n", int(ativado), int(frmPrincipal && frmPrincipal->ativado()));
            const QString memo = form->abaXml->Memo1->toPlainText();
            importou = memo.count(QStringLiteral("ok - NFE")) == arquivos.size();
            if (!importou) std::printf("NAO IMPORTOU\n%s\n", qPrintable(memo));
            return QDialog::Rejected;
        }
        if (auto* f = qobject_cast<QFileDialog*>(&janela)) {
            QStringList nomes;
            for (const QString& a : arquivos) nomes << QLatin1Char('"') + a + QLatin1Char('"');
            f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(nomes.join(QLatin1Char(' ')));
            janela.accept();
            return QDialog::Accepted;
        }
        std::printf("JANELA %s\n", qPrintable(vk::ui::dialogText(janela)));
        std::fflush(stdout);
        return QDialog::Accepted;
    }
};

} // namespace

TEST_F(ImportaXmlProgramaFilho, StartsAndImports)
{
    UsuarioDoPrograma usuario;
    usuario.arquivos = qEnvironmentVariable("VORLEN_TESTE_XMLS").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    vk::shell::OpcoesPrograma opcoes = opcoesDoPrograma();
    // The first start makes the installation: only a smoke start makes it without the windows.
    opcoes.smoke = qEnvironmentVariable("VORLEN_TESTE_JANELAS") != QLatin1String("1") || !QFile::exists(bancoDaInstalacao("Aplicativo.vkq"));
    vk::shell::ProgramaVorlen p;
    ASSERT_TRUE(p.inicia(opcoes)) << p.erro().toStdString();
    std::printf("INICIOU\n");
    std::fflush(stdout);
    if (const int atraso = qEnvironmentVariableIntValue("VORLEN_TESTE_ATRASO_US"); atraso > 0 && !usuario.arquivos.isEmpty()) {
        // Killed from another thread that long after the import's first prepare began.
        vk::db::setTwoPhaseHook([atraso](TwoPhaseStep passo, std::size_t participante) {
            if (passo != TwoPhaseStep::Prepare || participante != 0) return;
            std::thread([atraso] {
                std::this_thread::sleep_for(std::chrono::microseconds(atraso));
                std::raise(SIGKILL);
            }).detach();
        });
    }
    QEventLoop laco;
    if (!usuario.arquivos.isEmpty()) {
        // The menu item of the toolbox, its import tab's button, the files chosen in its dialog.
        const auto importa = [&] {
            AcaoUpGradeDeDados();
            if (usuario.importou) std::printf("IMPORTOU\nIMPORTA %lld %lld\n", usuario.inicio, usuario.fim);
            std::fflush(stdout);
        };
        if (qEnvironmentVariable("VORLEN_TESTE_LOGO") == QLatin1String("1")) importa();
        else QTimer::singleShot(0, &laco, importa);
    }
    // The event loop runs a moment, as the program's runs until it is closed.
    QTimer::singleShot(50, &laco, &QEventLoop::quit);
    laco.exec();
    p.encerra();
}
