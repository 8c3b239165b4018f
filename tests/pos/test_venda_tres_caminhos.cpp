// One sale stored by the three paths that write a coupon, all through the one store: the counter's
// close (its closed sale: two items left of three, a discount, credit and cash, two instalments,
// a registered customer), the reprint of that stored sale on the fiscal printer, and the import
// of the same sale's NFC-e file. Every column of the coupon, its items, the stock and its log
// and the titles agree, except the ones each path writes its own way (keys and times aside).
#include "FechamentoFixture.h"

#include <pos/sale/GravacaoVenda.h>
#include <schema/toolbox/ImportaXmlVendas.h>

#include <QDir>
#include <QFile>

using namespace vk::literals;
using vk::Decimal;

namespace {

class VendaTresCaminhos : public vk::test::FechamentoFixture {
protected:
    void SetUp() override
    {
        FechamentoFixture::SetUp();
        if (HasFatalFailure()) return;
        nfe->dtmConectBanco(true);
        vk::db::Query(receber->mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, ENDERECO, CIDADE) "
                                                      "VALUES (5, 'JOSE', 'A', 'F', '111.444.777-35', 'RUA A', 'PORTO ALEGRE')"),
                      {})
            .ExecSQL();
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    static vk::frente::ItemVendido item(int nro, int produto, const Decimal& qtd)
    {
        vk::frente::ItemVendido i;
        i.Nro_Item = nro;
        i.cod_mer = produto;
        i.qtd_ven = qtd;
        i.vlr_uni = 10_dec;
        i.sub_tot = ArredondaCasas(2, qtd * i.vlr_uni);
        i.aliquota = QStringLiteral("18");
        i.Ato_c = i.e_servic = QStringLiteral("F");
        i.cfop_vda = QStringLiteral("5102");
        i.cst_icms = QStringLiteral("000");
        i.cst_PC = 1;
        i.aliq_icms = 18_dec;
        i.aliq_pis = 1.65_dec;
        i.aliq_cofins = 7.60_dec;
        return i;
    }
    // The sale as the close hands it to the store: item 2 was cancelled at the counter; 35.00
    // less 5.00, 20.00 on credit in two instalments and 10.00 in cash.
    static vk::frente::VendaFechada vendaFechada()
    {
        vk::frente::VendaFechada v;
        v.NumeroCupom = QStringLiteral("123");
        v.chkPermiteDigCupom = QStringLiteral("1");
        v.DataDigitada = QDate::currentDate();
        v.CaixaImpressora = QStringLiteral("2");
        v.ModeloImpressora = 1;
        v.TipoDocumento = QStringLiteral("MFD");
        v.TotalFechamento = 35_dec;
        v.Desconto = 5_dec;
        v.ValorAPagar = 30_dec;
        v.chkSegunda_forma_pag = true;
        v.Forma = QStringLiteral("Venda a Prazo");
        v.IndiceForma = 5;
        v.ValorPago1 = 20_dec;
        v.Forma2 = QStringLiteral("Dinheiro");
        v.ValorPago2 = 10_dec;
        v.CodCliente = 5;
        v.NomeCliente = QStringLiteral("JOSE");
        v.CpfCliente = QStringLiteral("111.444.777-35");
        v.EnderecoCliente = QStringLiteral("RUA A");
        v.CidadeCliente = QStringLiteral("PORTO ALEGRE");
        v.CodVendedor = 1;
        v.NomeVendedor = QStringLiteral("ANA");
        v.ControleC = 1;
        v.ValorTitulo = 20_dec;
        v.Vezes = 2_dec;
        v.Parcelas = {{1, QDate::currentDate().addDays(30), 10_dec, Decimal()}, {2, QDate::currentDate().addDays(60), 10_dec, Decimal()}};
        v.Itens = {item(1, 1, 2_dec), item(3, 2, 1.5_dec)};
        return v;
    }
    // The same sale's authorised NFC-e (number 55, series 3), as the emitter returns it.
    QString arquivoNfce()
    {
        const auto det = [](int n, const char* ean, const char* nome, const char* qtd, const char* total) {
            return QStringLiteral("<det nItem=\"%1\"><prod><cProd>%1</cProd><cEAN>%2</cEAN><xProd>%3</xProd><NCM>10063021</NCM><CFOP>5102</CFOP>"
                                  "<uCom>UN</uCom><qCom>%4</qCom><vUnCom>10.00</vUnCom><vProd>%5</vProd><indTot>1</indTot></prod><imposto>"
                                  "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>%5</vBC><pICMS>18.00</pICMS><vICMS>0</vICMS></ICMS00></ICMS>"
                                  "<PIS><PISAliq><CST>01</CST><vBC>%5</vBC><pPIS>1.65</pPIS><vPIS>0</vPIS></PISAliq></PIS>"
                                  "<COFINS><COFINSAliq><CST>01</CST><vBC>%5</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0</vCOFINS></COFINSAliq></COFINS>"
                                  "</imposto></det>")
                .arg(n)
                .arg(QLatin1String(ean), QLatin1String(nome), QLatin1String(qtd), QLatin1String(total));
        };
        const QString chave = QStringLiteral("43240312345678000195650030000000551123456789");
        const QString texto =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                           "<infNFe Id=\"NFe%1\" versao=\"4.00\"><ide><cUF>43</cUF><natOp>VENDA A PRAZO</natOp><mod>65</mod><serie>3</serie>"
                           "<nNF>55</nNF><dhEmi>%2T10:20:00-03:00</dhEmi></ide><emit><CNPJ>12345678000195</CNPJ><xNome>Loja</xNome></emit>"
                           "<dest><CPF>11144477735</CPF><xNome>Jose</xNome><enderDest><xLgr>Rua A</xLgr><nro>10</nro><xMun>PORTO ALEGRE</xMun>"
                           "<UF>RS</UF></enderDest></dest>%3%4<total><ICMSTot><vProd>35.00</vProd><vDesc>5.00</vDesc><vNF>30.00</vNF></ICMSTot>"
                           "</total></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><cStat>100</cStat></infProt></protNFe>"
                           "</nfeProc>\n")
                .arg(chave, QDate::currentDate().toString(Qt::ISODate), det(1, "7891234567", "ARROZ 5KG", "2.0000", "20.00"),
                     det(2, "123", "QUEIJO KG", "1.5000", "15.00"));
        const QString caminho = QDir(folder()).filePath(QStringLiteral("nfce.xml"));
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return caminho;
    }

    // What one path stored, by column.
    struct Gravado {
        QMap<QString, QString> cupom;
        QStringList itens;
        QString estoque;     // the stock of the two products and their log lines
        QStringList titulos; // the receivable titles of the coupon
    };
    inline static const QStringList kColunas = {
        QStringLiteral("COD_CLI"),  QStringLiteral("COD_VEN"),   QStringLiteral("NOM_CLI"),    QStringLiteral("CPF_CLI"),
        QStringLiteral("END_CLI"),  QStringLiteral("CID_CLI"),   QStringLiteral("OPERADOR"),   QStringLiteral("VLR_PRO"),
        QStringLiteral("VLR_DES"),  QStringLiteral("VLR_ACR"),   QStringLiteral("SUB_TOT"),    QStringLiteral("VLR_PAG"),
        QStringLiteral("VLR_PAG2"), QStringLiteral("VLR_TRO"),   QStringLiteral("TIP_VEN"),    QStringLiteral("FORMA_PAG"),
        QStringLiteral("FORMA_PAG2"), QStringLiteral("MODELO_ECF"), QStringLiteral("BAIXA_ESTOQUE"), QStringLiteral("ENTREGA_PENDENTE"),
        QStringLiteral("COD_EMP"),  QStringLiteral("NRO_TAB"),
    };
    Gravado gravado(int cupom, int caixa)
    {
        Gravado g;
        const QString chave = QStringLiteral(" WHERE NRO_CUPOM = %1 AND NRO_CX = %2").arg(cupom).arg(caixa);
        const QStringList valores = linhas(QStringLiteral("SELECT ") + kColunas.join(QLatin1Char(',')) + QStringLiteral(" FROM CUPOM_FISCAL") + chave)
                                        .value(0)
                                        .split(QLatin1Char('|'));
        for (int i = 0; i < kColunas.size(); ++i) g.cupom.insert(kColunas[i], valores.value(i));
        g.itens = linhas(QStringLiteral("SELECT NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, VLR_UNI_O, SUB_TOT, ALIQUOTA, CFOP_NFCE, CST_ICMS, CST_PC, "
                                        "ALIQ_ICMS, ALIQ_COFINS, COD_CLI, COD_VEN FROM ITENSCUPOM") +
                         chave + QStringLiteral(" ORDER BY NRO_ITEM"));
        g.estoque = linhas(QStringLiteral("SELECT (SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = 1), (SELECT QTD_EST FROM MERCADORIAS "
                                          "WHERE COD_RED = 2), (SELECT COUNT(*) FROM LOGESTOQUE) FROM RDB$DATABASE"))
                        .value(0);
        g.titulos = linhasEm(*receber, QStringLiteral("SELECT NRO_PAR, TOT_PAR, VLR_PAR, COD_CLI FROM CONTASARECEBER WHERE NUMERO_OP = '%1' "
                                                      "ORDER BY NRO_PAR")
                                           .arg(cupom));
        return g;
    }
};

TEST_F(VendaTresCaminhos, EachPathWritesTheSameRowsButWhatItStoresItsOwnWay)
{
    // The close: the closed sale handed to the store, as the counter does.
    vk::frente::VendaFechada venda = vendaFechada();
    const vk::frente::VendaGravada g = vk::frente::GravaVenda(contexto(), *funcoes, venda);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const Gravado fechamento = gravado(123, 2);

    // The reprint of the stored sale on the fiscal printer, stored again under the printer's number.
    abre();
    TfrmFrenteBD::buscaCupomReimpressao = [] { return QStringLiteral("123^2^") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^'); };
    form->btnReimprimirClick();
    TfrmFrenteBD::buscaCupomReimpressao = nullptr;
    EXPECT_EQ(dialogs.pending(), 0);
    QString caixaImpressora;
    front->Fiscal_StatusECF(5, caixaImpressora);
    const Gravado reimpressao = gravado(sim->numero(QStringLiteral("contador.cupom")), caixaImpressora.trimmed().toInt());

    // The import of the same sale's NFC-e file.
    const vk::toolbox::ResultadoImportacaoXml r = vk::toolbox::importaXmlVendas(Contexto::doPrograma(), {arquivoNfce()});
    ASSERT_TRUE(r.concluido) << r.memo.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(r.cupons, 1);
    const Gravado importacao = gravado(55, 3);

    // The coupon: a column each path writes its own way names its three values; every other
    // column is the same in the three.
    struct Coluna {
        const char* nome;
        const char* fechamento;
        const char* reimpressao;
        const char* importacao;
    } const proprias[] = {
        // The reprint keeps the net total and prints the items at their prices before the discount.
        {"VLR_PRO", "35", "30", "35"},
        {"VLR_DES", "5", "0", "0"},
        // The file names one form, its buyer's document as written and the emitter as operator.
        {"VLR_PAG2", "10", "10", "0"},
        {"FORMA_PAG2", "Dinheiro", "Dinheiro", ""},
        {"CPF_CLI", "111.444.777-35", "111.444.777-35", "11144477735"},
        {"OPERADOR", "ANA", "ANA", "Caixa"},
        {"MODELO_ECF", "MFD", "MFD", "NFC-E"},
        // Only the close lowered the stock; the reprint stores no price table.
        {"BAIXA_ESTOQUE", "T", "F", "F"},
        {"NRO_TAB", "1", "0", "1"},
    };
    ASSERT_FALSE(fechamento.cupom.value(QStringLiteral("SUB_TOT")).isEmpty());
    for (const QString& c : kColunas) {
        SCOPED_TRACE(c.toStdString());
        const Coluna* p = nullptr;
        for (const Coluna& x : proprias)
            if (c == QLatin1String(x.nome)) p = &x;
        if (p) {
            EXPECT_EQ(fechamento.cupom.value(c), QLatin1String(p->fechamento));
            EXPECT_EQ(reimpressao.cupom.value(c), QLatin1String(p->reimpressao));
            EXPECT_EQ(importacao.cupom.value(c), QLatin1String(p->importacao));
        } else {
            EXPECT_EQ(reimpressao.cupom.value(c), fechamento.cupom.value(c));
            EXPECT_EQ(importacao.cupom.value(c), fechamento.cupom.value(c));
        }
    }
    EXPECT_EQ(fechamento.cupom.value(QStringLiteral("TIP_VEN")), QStringLiteral("P"));
    EXPECT_EQ(fechamento.cupom.value(QStringLiteral("NOM_CLI")), QStringLiteral("JOSE"));

    // The items: the close stores the net prices (the discount spread) and its number of the item
    // after the cancelled one; the reprint the prices it printed, without the fiscal printer's
    // NFC-e data; the file its own numbering, its prices and its tax codes.
    EXPECT_EQ(fechamento.itens, (QStringList{QStringLiteral("1|1|2|8.57|10|17.14|18|5102|000|1|18|7.6|5|1"),
                                             QStringLiteral("3|2|1.5|8.57|10|12.86|18|5102|000|1|18|7.6|5|1")}));
    EXPECT_EQ(reimpressao.itens, (QStringList{QStringLiteral("1|1|2|10|10|20|18|||0|0|0|5|1"),
                                              QStringLiteral("3|2|1.5|10|10|15|18|||0|0|0|5|1")}));
    EXPECT_EQ(importacao.itens, (QStringList{QStringLiteral("1|1|2|10|10|20|00|5102|000|01|18|7.6|5|1"),
                                             QStringLiteral("2|2|1.5|10|10|15|00|5102|000|01|18|7.6|5|1")}));

    // The stock moved once, by the close, with its two log lines; the titles are the close's.
    EXPECT_EQ(fechamento.estoque, QStringLiteral("98|98.5|2"));
    EXPECT_EQ(reimpressao.estoque, fechamento.estoque);
    EXPECT_EQ(importacao.estoque, fechamento.estoque);
    EXPECT_EQ(fechamento.titulos, (QStringList{QStringLiteral("1|2|10|5"), QStringLiteral("2|2|10|5")}));
    EXPECT_TRUE(reimpressao.titulos.isEmpty());
    EXPECT_TRUE(importacao.titulos.isEmpty());
}

} // namespace
