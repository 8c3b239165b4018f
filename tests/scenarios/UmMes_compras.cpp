// Step 1 of the month: a supplier's NF-e XML entered through the purchase windows. The natures
// of the purchase and the products the shop starts to sell are registered in their windows; the
// file, written here in the public NF-e 4.00 layout and checked against its schema, is loaded in
// the import window (two new products registered from it, the CFOPs of entry chosen), handed to
// the entry form and stored; the prices reviewed as a user does. The same file again is refused
// and changes nothing.
#include "UmMes.h"

#include "tests/support/EsquemaNfe.h"

#include <platform/db/Decimal.h>

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>

namespace vk::test {

namespace {

using vk::Decimal;

// The supplier, as its NF-e names it.
const QString kCnpjFornecedor = QStringLiteral("11444777000161");
const QString kNomeFornecedor = QStringLiteral("DISTRIBUIDORA SUL ALIMENTOS LTDA");
// The same number is padded into the access key, written to the XML, and later used to find the
// stored items, payables and stock log rows.
constexpr int kNumeroNota = 4521;

// One item of the supplier's note: its barcode, name, NCM, quantity and unit value; the margin
// and the cost the shop registers a product it did not have with.
struct ItemFornecedor {
    // Amounts are kept as text with a decimal point, as the XML needs them. dec() turns them into
    // numbers for the sums and virgula() into the comma form typed in the windows.
    QString barras, nome, ncm, quantidade, unitario;
    QString margem = QStringLiteral("30");
    // Tells who is expected to register the product: PrimeiroDia items are already there when this
    // step starts, CadastradoAntes items are typed in passo1_ArquivoDaCompra, and
    // CadastradoNaImportacao items are registered from their grid rows in passo1_LancaCompra. The
    // enumerator PrimeiroDia shares its name with the class used for the first day's data, so it
    // is written with the struct's name in front.
    enum Origem { PrimeiroDia, CadastradoAntes, CadastradoNaImportacao } origem = CadastradoAntes;
    bool st = false; // ICMS ST retained by the supplier (CST 10)
};


// The EAN-13 check digit of twelve digits.
QString ean13(const QString& doze)
{
    // Digits at even indexes weigh 1 and those at odd indexes 3. For 789100010004 the sum is
    // 7+24+9+3+3+12 = 58, so the check digit is 10-8 = 2 and the code 7891000100042. The outer %
    // 10 covers a sum that ends in 0, which would otherwise give 10 as the digit. The argument
    // must hold at least twelve digits.
    int soma = 0;
    for (int i = 0; i < 12; ++i) soma += doze.at(i).digitValue() * (i % 2 ? 3 : 1);
    return doze + QString::number((10 - soma % 10) % 10);
}

// The order of this list matters: the values of the note, the rows of antes and the direct uses of
// itens[0], itens[1], itens[2] and itens.last() go by position. The list is built once, so the
// returned reference stays valid for the whole run.
const QList<ItemFornecedor>& itensDaNota()
{
    static const QList<ItemFornecedor> itens = [] {
        // The first two items take barcode, name and NCM from the first day's products, so the
        // note restocks goods already in the register. At least two products must exist there.
        const auto& dia = PrimeiroDia::produtos();
        QList<ItemFornecedor> l{
            {dia[0].barras, dia[0].nome, dia[0].ncm, QStringLiteral("120"), QStringLiteral("2.50"), {}, ItemFornecedor::PrimeiroDia, true},
            {dia[1].barras, dia[1].nome, dia[1].ncm, QStringLiteral("24"), QStringLiteral("14.60"), {}, ItemFornecedor::PrimeiroDia},
            {ean13(QStringLiteral("789100010004")), QStringLiteral("ARROZ BRANCO TIPO 1 5KG"), QStringLiteral("10063021"), QStringLiteral("20"),
             QStringLiteral("21.90")},
            {ean13(QStringLiteral("789100010005")), QStringLiteral("FEIJÃO PRETO 1KG"), QStringLiteral("07133319"), QStringLiteral("30"),
             QStringLiteral("7.80")},
            {ean13(QStringLiteral("789100010006")), QStringLiteral("AÇÚCAR CRISTAL 5KG"), QStringLiteral("17019900"), QStringLiteral("15"),
             QStringLiteral("18.40")},
            {ean13(QStringLiteral("789100010007")), QStringLiteral("ÓLEO DE SOJA 900ML"), QStringLiteral("15079011"), QStringLiteral("36"),
             QStringLiteral("6.95")},
            {ean13(QStringLiteral("789100010008")), QStringLiteral("CAFÉ TORRADO MOÍDO 500G"), QStringLiteral("09012100"), QStringLiteral("24"),
             QStringLiteral("15.60")},
            {ean13(QStringLiteral("789100010009")), QStringLiteral("MACARRÃO ESPAGUETE 500G"), QStringLiteral("19021900"), QStringLiteral("40"),
             QStringLiteral("4.30")},
            {ean13(QStringLiteral("789100010010")), QStringLiteral("FARINHA DE TRIGO 1KG"), QStringLiteral("11010010"), QStringLiteral("25"),
             QStringLiteral("5.10")},
            {ean13(QStringLiteral("789100010011")), QStringLiteral("SAL REFINADO 1KG"), QStringLiteral("25010020"), QStringLiteral("30"),
             QStringLiteral("2.40")},
            {ean13(QStringLiteral("789100010012")), QStringLiteral("MOLHO DE TOMATE 340G"), QStringLiteral("21032010"), QStringLiteral("48"),
             QStringLiteral("3.20"), QStringLiteral("45"), ItemFornecedor::CadastradoNaImportacao},
            {ean13(QStringLiteral("789100010013")), QStringLiteral("BISCOITO CREAM CRACKER 400G"), QStringLiteral("19053100"), QStringLiteral("30"),
             QStringLiteral("5.90"), QStringLiteral("40"), ItemFornecedor::CadastradoNaImportacao},
        };
        // The {} given as margin to the first two items makes an empty text and not the default
        // 30, because an explicit initialiser replaces the member's default. This loop fills it
        // with the margin the product was registered with on the first day, matched by barcode.
        // Without it the later checks would parse an empty margin.
        for (const auto& p : dia)
            for (ItemFornecedor& i : l)
                if (i.barras == p.barras) i.margem = p.margem;
        return l;
    }();
    return itens;
}

// The name the register keeps (no accents, as the import and the register write it).
QString semAcentos(QString s)
{
    // The two strings run in parallel, so a letter added to one needs its plain form at the same
    // index of the other. Capitals are covered, lower case is not.
    const QString com = QString::fromUtf8("ÁÀÂÃÉÊÍÓÔÕÚÇ");
    const QString sem = QStringLiteral("AAAAEEIOOOUC");
    for (int i = 0; i < com.size(); ++i) s.replace(com.at(i), sem.at(i));
    return s;
}

Decimal dec(const QString& s) { return Decimal::parse(s); }
Decimal r2(const Decimal& v) { return v.round(2); }
QString ponto(const Decimal& v, int casas = 2) { return v.round(casas).toString(); }
// An amount as the windows show it: 17,50 and 2.925,10.
QString virgula(const Decimal& v)
{
    // The rounded text is split at the point. This relies on Decimal printing both decimals after
    // round(2), since the part after the comma is copied as it stands.
    const QString t = ponto(v);
    QString inteiro = t.section(QLatin1Char('.'), 0, 0);
    // Dots are put in from the right, so the indexes still to be visited do not move: 2925 gets
    // its dot at index 1 and becomes 2.925. With a minus sign the loop stops one place earlier, so
    // -925 stays without a dot and does not become -.925.
    for (auto i = inteiro.size() - 3; i > (inteiro.startsWith(QLatin1Char('-')) ? 1 : 0); i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return inteiro + QLatin1Char(',') + t.section(QLatin1Char('.'), 1, 1);
}

// What the note carries, computed from its items: the freight spread by item value (the last
// item takes the cents), the ST of the one item that has it, the totals and three duplicates.
struct ValoresNota {
    // These four lists follow the order of itensDaNota(), one entry per item, and are read with
    // the same index.
    QList<Decimal> produtos, fretes, bcIcms, icms;
    // bcSt and st are single values, used both for the item and for the note's totals. That works
    // while one item has st set; with a second one the later item would overwrite the first.
    Decimal vProd, frete = Decimal::parse(QStringLiteral("120.00")), bcSt, st, vBc, vIcms, vNf;
    QList<Decimal> dups;
    QList<QDate> vencimentos;
    QDate emissao, entrada;
    QString chave;
};

// Works out every amount that the XML carries and the checks compare with, so both sides come from
// one calculation. It is called again by each part of the step instead of being passed along; the
// dates and the key come from today's date, so the calls agree when they happen on the same day.
ValoresNota valoresDaNota()
{
    ValoresNota v;
    const auto& itens = itensDaNota();
    for (const ItemFornecedor& i : itens) {
        // Each line is rounded before it is added, so the total equals the sum of the printed
        // lines. The twelve items add up to 2925.10.
        v.produtos << r2(dec(i.quantidade) * dec(i.unitario));
        v.vProd += v.produtos.last();
    }
    // What has been handed out so far, needed to leave the exact remainder to the last item.
    Decimal repartido;
    for (int k = 0; k < itens.size(); ++k) {
        // Item 0 gets 300.00 / 2925.10 = 0.102561 of 120.00, which is 12.31. The first eleven
        // shares add up to 112.73, so the last item takes 7.27, though its own proportion would
        // give 7.26. The shares therefore sum to exactly 120.00, as the freight total in the XML
        // requires.
        const Decimal f = k + 1 < itens.size() ? r2(v.frete * v.produtos[k].divide(v.vProd, 6)) : v.frete - repartido;
        v.fretes << f;
        repartido += f;
        // ICMS at 17% on the goods; the ST item's own ICMS and its ST (MVA 40%).
        v.bcIcms << v.produtos[k];
        // The base is the value of the goods without the freight. This tax is reported in the note
        // but not added to its total.
        v.icms << r2(v.produtos[k] * dec(QStringLiteral("0.17")));
        v.vBc += v.bcIcms.last();
        v.vIcms += v.icms.last();
        if (itens[k].st) {
            // For item 0 the base is 300.00 * 1.40 = 420.00. 17% of it is 71.40, and taking off
            // the item's own 51.00 leaves an ST of 20.40. The own ICMS of this item must already
            // be the last entry of v.icms here.
            v.bcSt = r2(v.produtos[k] * dec(QStringLiteral("1.40")));
            v.st = r2(v.bcSt * dec(QStringLiteral("0.17"))) - v.icms.last();
        }
    }
    // 2925.10 of goods + 120.00 of freight + 20.40 of ST = 3065.50.
    v.vNf = v.vProd + v.frete + v.st;
    // A third of 3065.50 rounds to 1021.83. The last duplicate is the remainder, 1021.84, so that
    // the three add up to the note's total without losing a cent.
    const Decimal parte = r2(v.vNf.divide(Decimal(3), 6));
    v.dups = {parte, parte, v.vNf - parte - parte};
    v.entrada = QDate::currentDate();
    // The note is issued the day before it arrives, so that the store mixing up the two dates
    // would be noticed: DATA_EMI and DATA_ENT are checked against different days.
    v.emissao = v.entrada.addDays(-1);
    v.vencimentos = {v.emissao.addDays(30), v.emissao.addDays(60), v.emissao.addDays(90)};
    // The 43 digits of the key in the public layout: state, year and month of issue, CNPJ, model
    // and series, number in nine digits (000004521), emission type and the eight-digit code. These
    // must repeat what the XML's ide and emit blocks say, so a change in one place needs the same
    // change in the other.
    const QString k = QStringLiteral("43") + v.emissao.toString(QStringLiteral("yyMM")) + kCnpjFornecedor + QStringLiteral("55001") +
                      QString::number(kNumeroNota).rightJustified(9, QLatin1Char('0')) + QStringLiteral("1") + QStringLiteral("20261215");
    // The check digit completes the 44 digits.
    v.chave = k + QString::number(vk::test::nfe::digitoChave(k));
    return v;
}

// The supplier's authorised NF-e (NFe and its protocol) in the 4.00 layout; the NFe is checked
// against the public schema here, so the file is right by the layout and not by our reader.
QByteArray xmlDoFornecedor(const ValoresNota& v)
{
    const auto& itens = itensDaNota();
    const QString endereco = QStringLiteral("<xLgr>AV DAS INDUSTRIAS</xLgr><nro>2000</nro><xBairro>DISTRITO INDUSTRIAL</xBairro><cMun>4314902</cMun>"
                                            "<xMun>PORTO ALEGRE</xMun><UF>RS</UF><CEP>91140000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
                                            "<fone>5133334444</fone>");
    const QString enderecoLoja = QStringLiteral("<xLgr>RUA DO COMERCIO</xLgr><nro>150</nro><xBairro>CENTRO</xBairro><cMun>4310207</cMun>"
                                                "<xMun>IJUI</xMun><UF>RS</UF><CEP>98700000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>");
    QString det;
    for (int k = 0; k < itens.size(); ++k) {
        const ItemFornecedor& i = itens[k];
        // The ST item uses the ICMS10 group with its own tax and the retained one, the others the
        // plain ICMS00 group. The result is a finished fragment put into the item below.
        const QString icms =
            i.st ? QStringLiteral("<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>%1</vBC><pICMS>17.00</pICMS><vICMS>%2</vICMS>"
                                  "<modBCST>4</modBCST><pMVAST>40.00</pMVAST><vBCST>%3</vBCST><pICMSST>17.00</pICMSST><vICMSST>%4</vICMSST></ICMS10>")
                       .arg(ponto(v.bcIcms[k]), ponto(v.icms[k]), ponto(v.bcSt), ponto(v.st))
                 : QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>%1</vBC><pICMS>17.00</pICMS><vICMS>%2</vICMS></ICMS00>")
                       .arg(ponto(v.bcIcms[k]), ponto(v.icms[k]));
        // The markers are filled in three calls, and every call goes on from the lowest marker
        // still there: first %1, then %2 to %9, then %10 to %12. A new marker has to keep this
        // order, or the values shift to the wrong tags. %3, %8 and %9 appear twice and both places
        // get the same value.
        det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>DS-%2</cProd><cEAN>%3</cEAN><xProd>%4</xProd><NCM>%5</NCM>%6<CFOP>%7</CFOP>"
                              "<uCom>UN</uCom><qCom>%8</qCom><vUnCom>%9</vUnCom><vProd>%10</vProd><cEANTrib>%3</cEANTrib><uTrib>UN</uTrib>"
                              "<qTrib>%8</qTrib><vUnTrib>%9</vUnTrib><vFrete>%11</vFrete><indTot>1</indTot></prod>"
                              "<imposto><ICMS>%12</ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
                              "</imposto></det>")
                   .arg(k + 1)
                   .arg(QString::number(1000 + k + 1), i.barras, i.nome, i.ncm, i.st ? QStringLiteral("<CEST>0302100</CEST>") : QString(),
                        i.st ? QStringLiteral("5401") : QStringLiteral("5102"), ponto(dec(i.quantidade), 4), ponto(dec(i.unitario), 4))
                   .arg(ponto(v.produtos[k]), ponto(v.fretes[k]), icms);
    }
    // The gross and the net amount are the same marker, as the note has no discount.
    QString cobr = QStringLiteral("<cobr><fat><nFat>%1</nFat><vOrig>%2</vOrig><vDesc>0.00</vDesc><vLiq>%2</vLiq></fat>").arg(kNumeroNota).arg(ponto(v.vNf));
    for (int d = 0; d < v.dups.size(); ++d)
        cobr += QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>")
                    .arg(QString::number(d + 1).rightJustified(3, QLatin1Char('0')), v.vencimentos[d].toString(Qt::ISODate), ponto(v.dups[d]));
    cobr += QStringLiteral("</cobr>");
    const QString dhEmi = v.emissao.toString(Qt::ISODate) + QStringLiteral("T09:30:00-03:00");
    const QString dhSaiEnt = v.entrada.toString(Qt::ISODate) + QStringLiteral("T07:45:00-03:00"); // delivered this morning
    // The NFe element is joined from pieces, and each .arg belongs just to the literal right
    // before it, so numbering starts again at %1 in every piece. The order of the blocks is the
    // one the schema demands. cNF is cut from the key at position 35 and cDV is its last digit,
    // which keeps both equal to the key.
    const QString nfe =
        QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\">"
                       "<ide><cUF>43</cUF><cNF>%2</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie><nNF>%3</nNF>"
                       "<dhEmi>%4</dhEmi><dhSaiEnt>%6</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest><cMunFG>4314902</cMunFG><tpImp>1</tpImp>"
                       "<tpEmis>1</tpEmis><cDV>%5</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres>"
                       "<procEmi>0</procEmi><verProc>4.01</verProc></ide>")
            .arg(v.chave, v.chave.mid(35, 8), QString::number(kNumeroNota), dhEmi, v.chave.right(1), dhSaiEnt) +
        QStringLiteral("<emit><CNPJ>%1</CNPJ><xNome>%2</xNome><xFant>SUL ALIMENTOS</xFant><enderEmit>%3</enderEmit><IE>0960123456</IE><CRT>3</CRT></emit>")
            .arg(kCnpjFornecedor, kNomeFornecedor, endereco) +
        QStringLiteral("<dest><CNPJ>%1</CNPJ><xNome>%2</xNome><enderDest>%3</enderDest><indIEDest>9</indIEDest></dest>")
            .arg(QString(QLatin1String(PrimeiroDia::kCnpj)).remove(QRegularExpression(QStringLiteral("\\D"))),
                 QString::fromLatin1(PrimeiroDia::kEmpresa).toUpper(), enderecoLoja) +
        det +
        QStringLiteral("<total><ICMSTot><vBC>%1</vBC><vICMS>%2</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>%3</vBCST>"
                       "<vST>%4</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%5</vProd><vFrete>%6</vFrete><vSeg>0.00</vSeg>"
                       "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS>"
                       "<vOutro>0.00</vOutro><vNF>%7</vNF></ICMSTot></total>")
            .arg(ponto(v.vBc), ponto(v.vIcms), ponto(v.bcSt), ponto(v.st), ponto(v.vProd), ponto(v.frete), ponto(v.vNf)) +
        QStringLiteral("<transp><modFrete>0</modFrete><transporta><CNPJ>%1</CNPJ><xNome>TRANSPORTES RAPIDO SUL LTDA</xNome><IE>0960654321</IE>"
                       "<xEnder>RUA DOS CAMINHOES 45</xEnder><xMun>PORTO ALEGRE</xMun><UF>RS</UF></transporta>"
                       "<vol><qVol>18</qVol><esp>CAIXA</esp></vol></transp>")
            .arg(QStringLiteral("07526557000100")) +
        cobr + QStringLiteral("<pag><detPag><tPag>15</tPag><vPag>%1</vPag></detPag></pag>").arg(ponto(v.vNf)) +
        QStringLiteral("<infAdic><infCpl>PEDIDO 778 - ENTREGA NA LOJA</infCpl></infAdic></infNFe></NFe>");
    // The bare NFe is checked, before the nfeProc envelope and the protocol are put around it.
    // EXPECT is used because a function that returns a value cannot hold an ASSERT; after a schema
    // error the file is still produced, but the test is marked as failed.
    const QString erros = vk::test::nfe::EsquemaNfe::instancia().valida(nfe.toUtf8());
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
    // The protocol repeats the key of the note and carries status 100, the code for an authorised
    // NF-e, received a minute and some seconds after the issue time.
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + nfe +
            QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>RS20261201</verAplic><chNFe>%1</chNFe>"
                           "<dhRecbto>%2</dhRecbto><nProt>143260001234567</nProt><digVal>q1w2e3r4t5y6u7i8o9p0a1s2d3f=</digVal><cStat>100</cStat>"
                           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                .arg(v.chave, v.emissao.toString(Qt::ISODate) + QStringLiteral("T09:31:12-03:00")))
        .toUtf8();
}

} // namespace

void UmMes::passo1_Compras()
{
    // Filled by the first part with the path of the XML and read by the second. An ASSERT that
    // fails leaves just the method it stands in, so the failure is checked here before going on
    // with a path that may still be empty.
    QString arquivo;
    passo1_ArquivoDaCompra(arquivo);
    ASSERT_FALSE(HasFatalFailure());
    passo1_LancaCompra(arquivo);
}

// Prepares what the purchase needs: the two entry natures, the products registered beforehand, and
// the XML file, whose path is returned in arquivo. Natures and products found in the database are
// skipped, so it can run where some of them exist already.
void UmMes::passo1_ArquivoDaCompra(QString& arquivo)
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const auto& itens = itensDaNota();
    const ValoresNota v = valoresDaNota();

    // --- the natures of the purchases: for resale, and for resale with ST retained ---------
    for (const QString& cfop : {QStringLiteral("1.102"), QStringLiteral("1.403")}) {
        const QString conta = QStringLiteral("SELECT COUNT(*) FROM NATUREZA WHERE CFOP = :c AND NAT_ATIVA = 'T'");
        // A second active nature with the same CFOP would make the count below 2 and the later
        // lookup of COD_NAT by CFOP ambiguous.
        if (valorSql(app, conta, {{QStringLiteral("c"), cfop}}).toInt() > 0) continue;
        BotoesRegistro r;
        r.pergunta = QStringLiteral("Confirma natureza?");
        registra(QStringLiteral("NATUREZADEOPERAES1"), QStringLiteral("mes1_natureza_") + QString(cfop).remove(QLatin1Char('.')), [&](QDialog& j) {
            // Incluir shows the CFOP list: the entry CFOP found by its code and taken.
            digita(j, QStringLiteral("edtPesqCfop"), cfop, 0);
            clica(j, QStringLiteral("btnOkNew"));
            escolhe(j, QStringLiteral("edtTipoPC"), QStringLiteral("98"));
        }, r);
        // Read back from the database, because closing the window alone does not show that the
        // record was stored.
        ASSERT_EQ(valorSql(app, conta, {{QStringLiteral("c"), cfop}}).toInt(), 1) << cfop.toStdString();
    }

    // --- the supplier's products the shop starts to sell, in the product register -----------
    BotoesRegistro mercadoria;
    // The product register is saved through its own button and with no confirmation question set,
    // unlike the nature above.
    mercadoria.pergunta.clear();
    mercadoria.salvar = QStringLiteral("btnSalvaMer");
    for (const ItemFornecedor& i : itens) {
        if (i.origem != ItemFornecedor::CadastradoAntes) continue;
        // A product with this barcode already in place is left as it is, which keeps the barcode
        // unique for the checks that expect exactly one row.
        if (valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), i.barras}}).toInt() > 0) continue;
        const QString custo = virgula(dec(i.unitario));
        registra(QStringLiteral("PRODUTOS1"), i.barras == itens[2].barras ? QStringLiteral("mes1_produto_novo") : QString(), [&](QDialog& j) {
            digitaNaAba(j, QStringLiteral("edtCOD_BAR"), i.barras);
            digitaNaAba(j, QStringLiteral("edtNOM_MER"), i.nome);
            digitaNaAba(j, QStringLiteral("edtAPE_CUP"), i.nome);
            escolhe(j, QStringLiteral("cmbDEP_MER"), QStringLiteral("MERCEARIA"));
            // The stock starts at zero, so the quantity found after the purchase comes from the
            // note.
            digitaNaAba(j, QStringLiteral("edtQTD_EST"), QStringLiteral("0"));
            digitaNaAba(j, QStringLiteral("edtUNI_MER"), QStringLiteral("UN"));
            mostraAbaDe(*campo<QWidget>(j, QStringLiteral("cmbCOD_TRI_NFCE")));
            escolhe(j, QStringLiteral("cmbCOD_TRI_NFCE"), QStringLiteral("CST= 0102"));
            escolhe(j, QStringLiteral("cmbCOD_TRI_PC"), QStringLiteral("49"));
            digitaNaAba(j, QStringLiteral("edtCOD_NCM"), i.ncm);
            digitaNaAba(j, QStringLiteral("edtValorOriginal"), custo);
            digitaNaAba(j, QStringLiteral("edtLUCRO"), i.margem);
            // The window is expected to work out the sale price once cost and margin are typed, so
            // both must come before this check. For the rice, 21,90 with 30% gives 21,90 + 6,57 =
            // 28,47.
            EXPECT_EQ(campo<QLineEdit>(j, QStringLiteral("edtVLR_VEN"))->text(),
                      virgula(dec(i.unitario) + dec(i.unitario) * dec(i.margem).divide(Decimal(100), 6)))
                << i.nome.toStdString();
        }, mercadoria);
        ASSERT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), i.barras}}).toInt(), 1)
            << i.nome.toStdString();
    }

    // --- the supplier's file --------------------------------------------------------------
    const QString pastaXml = QDir(folder()).filePath(QStringLiteral("xml_fornecedores"));
    QDir().mkpath(pastaXml);
    // Naming the file by the access key follows the usual form for NF-e files and keeps notes
    // apart in the folder.
    arquivo = QDir(pastaXml).filePath(v.chave + QStringLiteral("-procNFe.xml"));
    {
        // The inner block ends the life of f and so closes the file, which puts its content on
        // disk before the import window reads it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xmlDoFornecedor(v));
    }
    // The products the import registers are not there yet.
    for (const ItemFornecedor& i : itens)
        EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), i.barras}}).toInt(),
                  i.origem == ItemFornecedor::CadastradoNaImportacao ? 0 : 1)
            << i.nome.toStdString();
}

// Enters the note from the XML, reviews the prices and compares the database with valoresDaNota().
// It needs the natures, products and file left by passo1_ArquivoDaCompra. aposGravar, when given,
// runs after the note is stored and before the prices are reviewed, with the entry form still
// open.
void UmMes::passo1_LancaCompra(const QString& arquivo, const std::function<void()>& aposGravar)
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const auto& itens = itensDaNota();
    const ValoresNota v = valoresDaNota();

    // What the products held before the note (the import registers the ones still missing).
    struct Antes {
        // Zero stands for a product not registered yet; the grid check and the import registration
        // below both test it.
        int codigo = 0;
        Decimal estoque, custo;
    };
    // Taken before the windows open, one entry per item in the order of itens. The expected stock
    // and average cost at the end are worked out from these values.
    QList<Antes> antes;
    for (const ItemFornecedor& i : itens) {
        const auto l = linhasSql(app, QStringLiteral("SELECT COD_RED, QTD_EST, VLR_CUS, VLR_COM, CUSTO_OPE FROM MERCADORIAS WHERE COD_BAR = :b"),
                                 {{QStringLiteral("b"), i.barras}});
        Antes a;
        // Stock typed in the register before any purchase has no average cost yet: it is worth
        // the purchase value typed with it (the first day's 40 powdered milks at 14,00, typed as
        // "Valor original compra").
        if (!l.isEmpty()) {
            Decimal custo;
            // The first positive value wins, in the order VLR_CUS, VLR_COM, CUSTO_OPE. A product
            // with just CUSTO_OPE at 14,00 thus counts as costing 14,00; if the three are zero the
            // cost stays zero. The v declared in this condition hides the note's v inside the
            // loop.
            for (int c : {2, 3, 4})
                if (const Decimal v = Decimal::parse(l[0][c].toString()); custo.isZero() && v > Decimal()) custo = v;
            a = {l[0][0].toInt(), Decimal::parse(l[0][1].toString()), custo};
        }
        // A missing row is accepted just for products the import is meant to register.
        EXPECT_TRUE(!l.isEmpty() || i.origem == ItemFornecedor::CadastradoNaImportacao) << i.nome.toStdString();
        antes << a;
    }
    // Earlier steps may have left payables and log rows, so the final counts are compared with
    // these starting points and not with fixed numbers.
    const int pagarAntes = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt();
    const int logAntes = valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt();

    // The file chooser answered with the supplier's file, as the user picks it.
    auto escolheArquivo = [this, arquivo] {
        dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("dlgAbrirArquivo")); })
            .fill(QStringLiteral("fileNameEdit"), arquivo)
            .accept();
    };

    // --- the note entered: list, entry form, import window ---------------------------------
    abreJanela(QStringLiteral("COMPRAS3"), [&](QDialog& lista) {
        foto(lista, QStringLiteral("mes1_lista_compras"));
        // The block for a window is handed over before the click that opens it, so this part reads
        // from the inside out: btnIncluir of the list opens the entry form, btnincluirXml there
        // opens the import window, and btnxml opens the file chooser. Moving a click above its
        // block would open a window nobody is waiting for.
        esperaJanela(QStringLiteral("Compras"), [&](QDialog& form) {
            esperaJanela(QStringLiteral("Incluir compra de arquivo XML"), [&](QDialog& xml) {
                escolheArquivo();
                clica(xml, QStringLiteral("btnxml"));
                // An ASSERT inside one of these blocks ends that block alone. That is why
                // HasFatalFailure() is asked again after the clicks that run them, to stop the
                // outer blocks as well.
                ASSERT_EQ(campo<QLineEdit>(xml, QStringLiteral("edtPath"))->text(), arquivo);
                // The note's data as the file gives them, amounts with commas.
                EXPECT_EQ(campo<QLabel>(xml, QStringLiteral("lblnnota"))->text(), QString::number(kNumeroNota));
                EXPECT_EQ(campo<QLabel>(xml, QStringLiteral("lblChaveNFE"))->text(), v.chave);
                EXPECT_EQ(campo<QLabel>(xml, QStringLiteral("lblvlrpro"))->text(), virgula(v.vProd));
                EXPECT_EQ(campo<QLabel>(xml, QStringLiteral("lblvlrFre"))->text(), virgula(v.frete));
                EXPECT_EQ(campo<QLabel>(xml, QStringLiteral("lblvlricmst"))->text(), virgula(v.st));
                EXPECT_EQ(campo<QLabel>(xml, QStringLiteral("lblvlrtot"))->text(), virgula(v.vNf));
                auto* parcelas = campo<QTableWidget>(xml, QStringLiteral("gridParcela"));
                // Fatal because the loop reads the cells of three rows, and a missing item would
                // be a null pointer.
                ASSERT_EQ(parcelas->rowCount(), 3);
                for (int d = 0; d < 3; ++d) {
                    EXPECT_EQ(parcelas->item(d, 1)->text(), v.vencimentos[d].toString(QStringLiteral("dd/MM/yyyy")));
                    EXPECT_EQ(parcelas->item(d, 2)->text(), virgula(v.dups[d]));
                }
                foto(xml, QStringLiteral("mes1_xml_dados"));

                auto* tabs = campo<QTabWidget>(xml, QStringLiteral("page"));
                auto* grade = campo<QTableWidget>(xml, QStringLiteral("grid"));
                ASSERT_NE(grade, nullptr);
                tabs->setCurrentWidget(campo<QWidget>(xml, QStringLiteral("tabItens")));
                ASSERT_EQ(grade->rowCount(), itens.size());
                const int cBarras = coluna(grade, QString::fromUtf8("Código barras"));
                const int cCodigo = coluna(grade, QStringLiteral("Codigo"));
                const int cCadastrar = coluna(grade, QStringLiteral("Cadastrar"));
                const int cCfop = coluna(grade, QStringLiteral("CFOP"));
                // Rows are found by barcode each time, so the order of the grid does not matter.
                // The result is -1 when no row matches; the loop right below proves that each
                // barcode of the note has its row before the result is used as an index elsewhere.
                auto linha = [&](const QString& barras) {
                    for (int r = 0; r < grade->rowCount(); ++r)
                        if (grade->item(r, cBarras)->text() == barras) return r;
                    return -1;
                };
                // Linked by barcode: every product the shop has.
                for (int k = 0; k < itens.size(); ++k) {
                    const int r = linha(itens[k].barras);
                    ASSERT_GE(r, 0) << itens[k].barras.toStdString();
                    // A known product shows its register code, a product still missing shows an
                    // empty cell.
                    EXPECT_EQ(grade->item(r, cCodigo)->text(), antes[k].codigo ? QString::number(antes[k].codigo) : QString())
                        << itens[k].nome.toStdString();
                }
                // The two new products registered from their rows, in the pre-filled register.
                for (int k = 0; k < itens.size(); ++k) {
                    const ItemFornecedor& i = itens[k];
                    // A product that was in the register before the note needs no window, so its
                    // row is passed over even if the list marks it for the import.
                    if (i.origem != ItemFornecedor::CadastradoNaImportacao || antes[k].codigo) continue;
                    // The register opened from the row has the product's name as its title,
                    // without accents, and that title is what is waited for.
                    esperaJanela(semAcentos(i.nome), [&](QDialog& cadastro) {
                        EXPECT_EQ(campo<QLineEdit>(cadastro, QStringLiteral("edtCOD_BAR"))->text(), i.barras);
                        escolhe(cadastro, QStringLiteral("cmbDEP_MER"), QStringLiteral("MERCEARIA"));
                        mostraAbaDe(*campo<QWidget>(cadastro, QStringLiteral("cmbCOD_TRI_NFCE")));
                        escolhe(cadastro, QStringLiteral("cmbCOD_TRI_NFCE"), QStringLiteral("CST= 0102"));
                        escolhe(cadastro, QStringLiteral("cmbCOD_TRI_PC"), QStringLiteral("49"));
                        // The note's unit value goes in as the original value, and the margin
                        // after it. The final price check depends on both being stored.
                        digitaNaAba(cadastro, QStringLiteral("edtValorOriginal"), virgula(dec(i.unitario)));
                        digitaNaAba(cadastro, QStringLiteral("edtLUCRO"), i.margem);
                        if (i.barras == itens.last().barras) foto(cadastro, QStringLiteral("mes1_xml_cadastro_produto"));
                        clica(cadastro, QStringLiteral("btnSalvaMer"));
                    });
                    clicaCelula(grade, linha(i.barras), cCadastrar);
                    ASSERT_FALSE(HasFatalFailure());
                    // The code exists in the database after the save, and the same code must have
                    // come back to the row, since the import links items to products through it.
                    const int codigo = valorSql(app, QStringLiteral("SELECT COD_RED FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), i.barras}}).toInt();
                    ASSERT_GT(codigo, 0) << i.nome.toStdString();
                    EXPECT_EQ(grade->item(linha(i.barras), cCodigo)->text(), QString::number(codigo));
                }
                // The CFOPs of entry: purchase for resale for the rows of 5102, with ST for the row of 5401.
                auto natureza = [&](const QString& barras, const QString& cfop, bool todos, const QString& nomeFoto) {
                    esperaJanela(QString::fromUtf8("Alteração de CFOP do item"), [&](QDialog& d) {
                        escolhe(d, QStringLiteral("edtCFOPAlt"), cfop);
                        auto* t = campo<QCheckBox>(d, QStringLiteral("chkTodosCfop"));
                        // A click flips the box, so it is made just when the state differs from
                        // the one wanted.
                        if (t->isChecked() != todos) clica(t);
                        if (!nomeFoto.isEmpty()) foto(d, nomeFoto);
                        clica(d, QStringLiteral("btnOk"));
                    });
                    clicaCelula(grade, linha(barras), cCfop);
                };
                // The change for all rows must come first. Done the other way round, 1.102 would
                // also replace the 1.403 given to the ST item, and the check below would fail on
                // it.
                natureza(itens[1].barras, QStringLiteral("1.102"), true, QStringLiteral("mes1_xml_ajuste_cfop"));
                natureza(itens[0].barras, QStringLiteral("1.403"), false, QString());
                ASSERT_FALSE(HasFatalFailure());
                for (const ItemFornecedor& i : itens)
                    EXPECT_EQ(grade->item(linha(i.barras), cCfop)->text(), i.st ? QStringLiteral("1.403") : QStringLiteral("1.102")) << i.nome.toStdString();
                foto(xml, QStringLiteral("mes1_xml_itens"));
                // Confirming hands the note to the entry form, where the totals are compared next.
                clica(xml, QStringLiteral("btnConfirma"));
            });
            clica(form, QStringLiteral("btnincluirXml"));
            ASSERT_FALSE(HasFatalFailure());
            foto(form, QStringLiteral("mes1_compra_cabecalho"));
            auto* abas = campo<QTabWidget>(form, QStringLiteral("Page"));
            abas->setCurrentWidget(campo<QWidget>(form, QStringLiteral("tabItens")));
            foto(form, QStringLiteral("mes1_compra_itens"));
            abas->setCurrentWidget(campo<QWidget>(form, QStringLiteral("tabFechamento")));
            // The closing page must show the amounts of the file, 3.065,50 in total with 120,00 of
            // freight and 20,40 of ST, before anything is stored.
            EXPECT_EQ(campo<QLineEdit>(form, QStringLiteral("edtValorTotalNota"))->text(), virgula(v.vNf));
            EXPECT_EQ(campo<QLineEdit>(form, QStringLiteral("edtFrete"))->text(), virgula(v.frete));
            EXPECT_EQ(campo<QLineEdit>(form, QStringLiteral("edtValorSubst"))->text(), virgula(v.st));
            // Costs and sale prices reviewed after the store.
            auto* atualiza = campo<QCheckBox>(form, QStringLiteral("chkAtualizaCusto_Venda"));
            // Clicked just when it is off, since a second click would switch it off again and the
            // review panel expected after the store would be missing.
            if (!atualiza->isChecked()) clica(atualiza);
            foto(form, QStringLiteral("mes1_compra_fechamento"));
            // The answer to the question is arranged before btnSalvar is clicked, because the
            // question comes up during that click.
            dialogs.expect(QStringLiteral("Confirma nota de compra ?")).click(QStringLiteral("Confirma"));
            clica(form, QStringLiteral("btnSalvar"));
            ASSERT_FALSE(HasFatalFailure());
            // At this point the note is stored but the new sale prices are not, so a caller can
            // look at the state in between. An empty function is skipped.
            if (aposGravar) aposGravar();
            // The review: the suggestions by each product's margin taken and stored.
            auto* revisao = campo<QWidget>(form, QStringLiteral("pnlAtualizacao"));
            // The form stays open after storing and shows the review panel; without it the two
            // clicks that follow would make no sense, so the check is fatal.
            ASSERT_TRUE(revisao->isVisible());
            // The suggestions are worked out first and written to the products by
            // btnGravaAtualizados afterwards; the sale price checks at the end rely on both.
            clica(form, QStringLiteral("btnProcessoVlrSugestivo"));
            foto(form, QStringLiteral("mes1_compra_revisao_precos"));
            dialogs.expect(QStringLiteral("Gravar valores atualizados para o cadastro de produtos?")).click(QStringLiteral("Confirma"));
            clica(form, QStringLiteral("btnGravaAtualizados"));
            ASSERT_FALSE(HasFatalFailure());
            clica(form, QStringLiteral("btnSair2"));
        });
        clica(lista, QStringLiteral("btnIncluir"));
        ASSERT_FALSE(HasFatalFailure());
        foto(lista, QStringLiteral("mes1_lista_compras_gravada"));
        clica(lista, QStringLiteral("btnSair"));
    });
    // A failure in the windows stops the step here, before the database is compared with a note
    // that may not be stored.
    ASSERT_FALSE(HasFatalFailure());

    // --- what the store kept ----------------------------------------------------------------
    const auto nota = linhasSql(app, QStringLiteral("SELECT COD_FOR, NRO_NOT, SERIE, VLR_PRO, VLR_FRE, VLR_ICMS_S, VLR_TOT, DATA_EMI, DATA_ENT, COD_NAT "
                                                    "FROM COMPRAS WHERE CHAVE_NFE = :k"),
                                {{QStringLiteral("k"), v.chave}});
    ASSERT_EQ(nota.size(), 1);
    const int fornecedor = nota[0][0].toInt();
    // The XML carries the CNPJ as bare digits, while the register is expected to keep it with its
    // punctuation.
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT CNPJ FROM FORNECEDORES WHERE CODIGO = :c"), {{QStringLiteral("c"), fornecedor}}).toString(),
              QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(nota[0][1].toInt(), kNumeroNota);
    EXPECT_EQ(Decimal::parse(nota[0][3].toString()), v.vProd);
    EXPECT_EQ(Decimal::parse(nota[0][4].toString()), v.frete);
    EXPECT_EQ(Decimal::parse(nota[0][5].toString()), v.st);
    EXPECT_EQ(Decimal::parse(nota[0][6].toString()), v.vNf);
    EXPECT_EQ(nota[0][7].toDate(), v.emissao);
    EXPECT_EQ(nota[0][8].toDate(), v.entrada);
    // The parameters shared by the queries on the note's items and on its payables.
    const QVariantMap daNota{{QStringLiteral("f"), fornecedor}, {QStringLiteral("n"), kNumeroNota}};
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM ITENSCOMPRA WHERE COD_FOR = :f AND NRO_NOT = :n"), daNota).toInt(), itens.size());
    // The note carries the nature chosen for all its items; the ST item its own.
    const QString natureza = QStringLiteral("SELECT COD_NAT FROM NATUREZA WHERE CFOP = :c AND NAT_ATIVA = 'T'");
    // The header keeps the nature of 1.102, although the ST item is stored with 1.403; the item's
    // own CFOP is checked in the loop below.
    EXPECT_EQ(nota[0][9].toInt(), valorSql(app, natureza, {{QStringLiteral("c"), QStringLiteral("1.102")}}).toInt());

    // Each product: its stock up by the quantity, its costs with its share of the freight (and
    // its ST), the sale price its margin gives on the purchase value, one stock log row.
    for (int k = 0; k < itens.size(); ++k) {
        const ItemFornecedor& i = itens[k];
        SCOPED_TRACE(i.nome.toStdString());
        const auto p = linhasSql(app, QStringLiteral("SELECT COD_RED, QTD_EST, VLR_CUS, VLR_COM, CUSTO_OPE, VLR_VEN, LUCRO FROM MERCADORIAS WHERE COD_BAR = :b"),
                                 {{QStringLiteral("b"), i.barras}});
        ASSERT_EQ(p.size(), 1);
        const Decimal qtd = dec(i.quantidade);
        // What the item really cost the shop. For the ST item it is 300.00 + 12.31 + 20.40 =
        // 332.71.
        const Decimal custoItem = v.produtos[k] + v.fretes[k] + (i.st ? v.st : Decimal());
        // A negative stock counts as zero in the average, since units that are not there have no
        // value to weigh in. The stock check below still starts from the real figure: -3 before
        // and 24 arriving must give 21.
        const Decimal estoqueAntes = antes[k].estoque < Decimal() ? Decimal() : antes[k].estoque;
        EXPECT_EQ(Decimal::parse(p[0][1].toString()), antes[k].estoque + qtd);
        // The average cost weighs what was held with what arrived. If item 1 held 40 units at
        // 14,00, the 560,00 and the 364,77 of the note (350,40 plus 14,37 of freight) make 924,77
        // over 64 units, about 14,45.
        EXPECT_EQ(Decimal::parse(p[0][2].toString()), (estoqueAntes * antes[k].custo + custoItem).divide(estoqueAntes + qtd, 3));
        // The cost of this purchase alone, with freight and ST. For the last item it is 177.00 +
        // 7.27 = 184.27 over 30 units, 6.142.
        EXPECT_EQ(Decimal::parse(p[0][3].toString()), custoItem.divide(qtd, 3));
        // CUSTO_OPE holds the plain unit value of the note, without freight or ST.
        EXPECT_EQ(Decimal::parse(p[0][4].toString()), dec(i.unitario));
        const Decimal margem = Decimal::parse(p[0][6].toString());
        EXPECT_EQ(margem, dec(i.margem));
        // The sale price rests on the unit value and not on the cost with freight: the tomato
        // sauce at 3.20 with 45% gives 4.64.
        EXPECT_EQ(Decimal::parse(p[0][5].toString()), r2(dec(i.unitario) + dec(i.unitario) * margem.divide(Decimal(100), 6)));
        const auto item = linhasSql(app, QStringLiteral("SELECT CFOP_ITEM, QTD_TOTAL, SUB_TOT, VLR_ICMS_ST, BC_ICMS_ST FROM ITENSCOMPRA "
                                                        "WHERE COD_FOR = :f AND NRO_NOT = :n AND COD_MER = :c"),
                                    {{QStringLiteral("f"), fornecedor}, {QStringLiteral("n"), kNumeroNota}, {QStringLiteral("c"), p[0][0]}});
        // One row per product; the reads of item[0] below need it to exist.
        ASSERT_EQ(item.size(), 1);
        EXPECT_EQ(item[0][0].toString().trimmed(), i.st ? QStringLiteral("1.403") : QStringLiteral("1.102"));
        EXPECT_EQ(Decimal::parse(item[0][1].toString()), qtd);
        EXPECT_EQ(Decimal::parse(item[0][2].toString()), v.produtos[k]);
        // Items without ST must hold zero in both ST columns, so the tax of item 0 has not been
        // spread over the note.
        EXPECT_EQ(Decimal::parse(item[0][3].toString()), i.st ? v.st : Decimal());
        EXPECT_EQ(Decimal::parse(item[0][4].toString()), i.st ? v.bcSt : Decimal());
        const auto log = linhasSql(app, QStringLiteral("SELECT OPER, QTD_EST_LOG, HIS_LOG, DATA_ALT FROM LOGESTOQUE WHERE COD_MER = :c AND NRO_DOC = :n"),
                                   {{QStringLiteral("c"), p[0][0]}, {QStringLiteral("n"), kNumeroNota}});
        // Exactly one movement for this product and note number. Two would mean that the stock was
        // logged twice, for example once more by the price review.
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0][0].toString(), QStringLiteral("+"));
        EXPECT_EQ(Decimal::parse(log[0][1].toString()), qtd);
        EXPECT_TRUE(log[0][2].toString().startsWith(QStringLiteral("NC. de "))) << log[0][2].toString().toStdString();
        EXPECT_EQ(log[0][3].toDate(), v.entrada);
    }
    // The total closes the gap left by the search per product: a log row written under another
    // product or number would show up here.
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE")).toInt(), logAntes + itens.size());

    // Three payables: the duplicates' values and due dates.
    const auto titulos = linhasSql(app, QStringLiteral("SELECT NRO_PAR, VLR_PAR, DATA_VEN, NRO_TIT, VLR_SALDO FROM CONTASAPAGAR WHERE COD_FOR = :f AND NRO_NOTA = :n "
                                                       "ORDER BY NRO_PAR"),
                                   daNota);
    ASSERT_EQ(titulos.size(), 3);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(titulos[d][0].toInt(), d + 1);
        EXPECT_EQ(Decimal::parse(titulos[d][1].toString()), v.dups[d]);
        EXPECT_EQ(titulos[d][2].toDate(), v.vencimentos[d]);
        // The title number is expected as the note number, a blank and the series stored in
        // COMPRAS.
        EXPECT_EQ(titulos[d][3].toString().trimmed(), QString::number(kNumeroNota) + QStringLiteral(" ") + nota[0][2].toString().trimmed());
    }
    // Three more rows than before in the whole table, so nothing was added under another supplier
    // or note either.
    EXPECT_EQ(valorSql(app, QStringLiteral("SELECT COUNT(*) FROM CONTASAPAGAR")).toInt(), pagarAntes + 3);

    // The refusal needs the note already stored, so it comes last.
    passo1_CompraRecusada(arquivo);
}

// Loads the same file a second time and checks that the import turns it down. It can run once
// passo1_LancaCompra has stored the note, and it compares the database before and after.
void UmMes::passo1_CompraRecusada(const QString& arquivo)
{
    // --- the same file again: refused at load, naming the stored note; nothing changes ------
    const QString app = QStringLiteral("Aplicativo.vkq");
    // The refusal message names the supplier's code, so it is read from the stored note. A missing
    // note gives 0 and stops the method, since nothing would then be refused.
    const int fornecedor = valorSql(app, QStringLiteral("SELECT COD_FOR FROM COMPRAS WHERE CHAVE_NFE = :k"), {{QStringLiteral("k"), valoresDaNota().chave}}).toInt();
    ASSERT_GT(fornecedor, 0);
    auto escolheArquivo = [this, arquivo] {
        dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("dlgAbrirArquivo")); })
            .fill(QStringLiteral("fileNameEdit"), arquivo)
            .accept();
    };
    // One text that joins counts and sums of the tables a purchase touches, so a single comparison
    // covers them. The sums catch a changed amount or stock where the number of rows stays the
    // same. COALESCE matters: SUM over an empty table is NULL, and joining NULL with || makes the
    // whole text NULL, so two such readings would compare as equal whatever had changed.
    // RDB$DATABASE is Firebird's one-row table.
    const QString retrato = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM COMPRAS) || '/' || (SELECT COUNT(*) FROM ITENSCOMPRA) || '/' || (SELECT COUNT(*) FROM CONTASAPAGAR) || '/' || "
        "(SELECT COALESCE(SUM(VLR_PAR), 0) FROM CONTASAPAGAR) || '/' || (SELECT COUNT(*) FROM LOGESTOQUE) || '/' || "
        "(SELECT COALESCE(SUM(QTD_EST), 0) FROM MERCADORIAS) || '/' || (SELECT COALESCE(SUM(VLR_CUS * QTD_EST), 0) FROM MERCADORIAS) || '/' || "
        "(SELECT COUNT(*) FROM FORNECEDORES) || '/' || (SELECT COUNT(*) FROM MERCADORIAS) || '/' || (SELECT COUNT(*) FROM DE_PARA) FROM RDB$DATABASE");
    // Read before the windows open, so that whatever they write falls between the two readings.
    const QString antesDeNovo = valorSql(app, retrato).toString();
    abreJanela(QStringLiteral("COMPRAS3"), [&](QDialog& lista) {
        esperaJanela(QStringLiteral("Compras"), [&](QDialog& form) {
            esperaJanela(QStringLiteral("Incluir compra de arquivo XML"), [&](QDialog& xml) {
                escolheArquivo();
                // Arranged after the file chooser and before the click, since both dialogs come up
                // during btnxml: first the chooser, then the refusal. The text must name the note
                // number and the supplier's code found above.
                dialogs.expect(QString::fromUtf8("A chave de acesso desta NF-e já está lançada na nota %1 do fornecedor %2; nada foi importado.")
                                   .arg(kNumeroNota)
                                   .arg(fornecedor))
                    .inspect([this](QDialog& d) { foto(d, QStringLiteral("mes1_xml_recusado")); })
                    .click(QStringLiteral("Fechar"));
                clica(xml, QStringLiteral("btnxml"));
                // After the refusal the window holds no file and cannot be confirmed, which leaves
                // btnSair as the way out.
                EXPECT_TRUE(campo<QLineEdit>(xml, QStringLiteral("edtPath"))->text().isEmpty());
                EXPECT_FALSE(campo<QWidget>(xml, QStringLiteral("btnConfirma"))->isEnabled());
                clica(xml, QStringLiteral("btnSair"));
            });
            clica(form, QStringLiteral("btnincluirXml"));
            // The entry form is left without storing.
            clica(form, QStringLiteral("btnSair2"));
        });
        clica(lista, QStringLiteral("btnIncluir"));
        clica(lista, QStringLiteral("btnSair"));
    });
    // The same text as before shows that opening the three windows and being refused left these
    // counts and sums as they were.
    EXPECT_EQ(valorSql(app, retrato).toString(), antesDeNovo);
}

} // namespace vk::test
