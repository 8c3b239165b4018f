// The NF-e and CT-e XML reader into its result fields and the document record, on files laid out
// as the published NF-e 4.00 and CT-e layouts, and on malformed and hostile files.
#include "ChavesTeste.h"

#include <fiscal/nfe/LeituraXmlNfe.h>
#include <fiscal/nfe/RegistroDocumento.h>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vk::test::nfe;
using vk::nfe::lerXmlNoRegistro;
using vk::nfe::RegistroDocumento;

namespace {

// A processed NF-e 4.00 (document and authorisation protocol), one tag per line.
const char* const kNfe = R"(<?xml version="1.0" encoding="UTF-8"?>
<nfeProc xmlns="http://www.portalfiscal.inf.br/nfe" versao="4.00">
  <NFe>
    <infNFe Id="NFe43231211222333000181550010000012341123456780" versao="4.00">
      <ide>
        <cUF>43</cUF>
        <natOp>VENDA DE MERCADORIA</natOp>
        <mod>55</mod>
        <serie>1</serie>
        <nNF>1234</nNF>
        <dhEmi>2019-03-05T10:20:00-03:00</dhEmi>
        <dhSaiEnt>2019-03-06T08:00:00-03:00</dhSaiEnt>
      </ide>
      <emit>
        <CNPJ>11222333000181</CNPJ>
        <xNome>FORNECEDOR &amp; FILHOS LTDA</xNome>
        <enderEmit><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>4310207</cMun><xMun>IJUI</xMun><UF>RS</UF><CEP>98700000</CEP></enderEmit>
        <IE>1234567890</IE>
      </emit>
      <dest>
        <CNPJ>11222333000262</CNPJ>
        <xNome>LOJA DO CLIENTE</xNome>
        <enderDest><xLgr>RUA B</xLgr><nro>20</nro><xBairro>SUL</xBairro><cMun>4202404</cMun><xMun>BALNEARIO PICARRAS</xMun><UF>SC</UF></enderDest>
      </dest>
      <det nItem="1">
        <prod>
          <cProd>A-1</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>PARAFUSO</xProd>
          <NCM>73181500</NCM>
          <CFOP>5102</CFOP>
          <uCom>UN</uCom>
          <qCom>1500.0000</qCom>
          <vUnCom>0.10</vUnCom>
          <vProd>150.00</vProd>
          <indTot>1</indTot>
        </prod>
        <imposto>
          <ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>
          <PIS><PISOutr><CST>49</CST><vBC>0.00</vBC><pPIS>0.00</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>
          <COFINS><COFINSOutr><CST>49</CST><vBC>0.00</vBC><pCOFINS>0.00</pCOFINS><vCOFINS>0.00</vCOFINS></COFINSOutr></COFINS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>M-9</cProd>
          <cEAN>7891234567895</cEAN>
          <xProd>REMEDIO</xProd>
          <NCM>30049099</NCM>
          <CFOP>5405</CFOP>
          <uCom>CX</uCom>
          <qCom>3.0000</qCom>
          <vUnCom>20.00</vUnCom>
          <vProd>60.00</vProd>
          <indTot>1</indTot>
          <rastro><nLote>L1</nLote><qLote>1.000</qLote><dFab>2023-01-10</dFab><dVal>2025-01-10</dVal></rastro>
          <rastro><nLote>L2</nLote><qLote>2.000</qLote><dFab>2023-02-10</dFab><dVal>2025-02-10</dVal></rastro>
          <med><cProdANVISA>1234567890123</cProdANVISA><vPMC>25.00</vPMC></med>
        </prod>
        <imposto>
          <ICMS><ICMS10><orig>0</orig><CST>10</CST><vBC>60.00</vBC><pICMS>17.00</pICMS><vICMS>10.20</vICMS><pMVAST>40.00</pMVAST><vBCST>84.00</vBCST><pICMSST>17.00</pICMSST><vICMSST>4.08</vICMSST></ICMS10></ICMS>
          <IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>60.00</vBC><pIPI>5.00</pIPI><vIPI>3.00</vIPI></IPITrib></IPI>
        </imposto>
      </det>
      <total>
        <ICMSTot><vBC>60.00</vBC><vICMS>10.20</vICMS><vBCST>84.00</vBCST><vST>4.08</vST><vProd>210.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>3.00</vIPI><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>217.08</vNF></ICMSTot>
      </total>
      <transp>
        <modFrete>0</modFrete>
        <transporta><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES</xNome><IE>999</IE><xEnder>RUA C</xEnder><xMun>IJUI</xMun><UF>RS</UF></transporta>
      </transp>
      <cobr>
        <fat><nFat>1234</nFat><vOrig>217.08</vOrig><vDesc>0.00</vDesc><vLiq>217.08</vLiq></fat>
        <dup><nDup>001</nDup><dVenc>2019-04-05</dVenc><vDup>108.54</vDup></dup>
        <dup><nDup>002</nDup><dVenc>2019-05-05</dVenc><vDup>108.54</vDup></dup>
      </cobr>
    </infNFe>
  </NFe>
  <protNFe versao="4.00">
    <infProt><tpAmb>1</tpAmb><chNFe>43231211222333000181550010000012341123456780</chNFe><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>
  </protNFe>
</nfeProc>
)";

// A CT-e as issued, without an Id: the key comes from the file's name.
const char* const kCte = R"(<?xml version="1.0" encoding="UTF-8"?>
<CTe xmlns="http://www.portalfiscal.inf.br/cte">
  <infCte versao="4.00">
    <ide><cUF>43</cUF><CFOP>5353</CFOP><natOp>PRESTACAO DE SERVICO</natOp><mod>57</mod><serie>1</serie><nCT>321</nCT>
      <dhEmi>2024-04-02T09:00:00-03:00</dhEmi>
      <cMunIni>4310207</cMunIni><xMunIni>IJUI</xMunIni><UFIni>RS</UFIni><cMunFim>4202404</cMunFim><xMunFim>BALNEARIO PICARRAS</xMunFim><UFFim>SC</UFFim>
    </ide>
    <emit><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES</xNome><enderEmit><xLgr>RUA C</xLgr><cMun>4310207</cMun><xMun>IJUI</xMun><UF>RS</UF></enderEmit></emit>
    <dest><CNPJ>11444777000161</CNPJ><xNome>DESTINATARIO</xNome><fone>4733334444</fone>
      <enderDest><xLgr>RUA D</xLgr><cMun>4202404</cMun><xMun>BALNEARIO PICARRAS</xMun><UF>SC</UF></enderDest></dest>
    <vPrest><vTPrest>350.00</vTPrest><vRec>350.00</vRec></vPrest>
  </infCte>
</CTe>
)";

// Removes whitespace only where it stands between a closing and an opening angle bracket, so the
// spaces inside values such as VENDA DE MERCADORIA survive. The trim takes off the line break
// after the last tag, which has no tag following it.
QByteArray umaLinha(const char* xml)
{
    return QString::fromUtf8(xml).replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><")).trimmed().toUtf8();
}

// Reads the current row, so the caller must place the table with First or Next beforehand.
QString campo(vk::db::MemTable& t, const char* nome)
{
    return t.FieldByName(QLatin1String(nome)).AsString();
}

// Turns each item into one line of all its fields joined by bars, so that two records can be
// compared in a single step. The walk leaves the table past its last row; call First before
// reading fields from it again.
QStringList itens(RegistroDocumento& r)
{
    QStringList out;
    for (r.tblItens.First(); !r.tblItens.Eof(); r.tblItens.Next()) {
        QStringList c;
        for (int i = 0; i < r.tblItens.FieldCount(); ++i) c << r.tblItens.Fields(i).AsString();
        out << c.join(QLatin1Char('|'));
    }
    return out;
}

// A refused file must leave nothing in any of these four tables, so one leftover row in a single
// table is enough for false. A table added to the record has to be added here, or the refusal
// tests will not look at it.
bool vazio(RegistroDocumento& r)
{
    for (vk::db::MemTable* t : {&r.tblNotas, &r.tblItens, &r.tblLotesMed, &r.tblFatura})
        if (!t->IsEmpty()) return false;
    return true;
}

} // namespace

TEST(LeituraXmlNfe, AnNfeFillsTheResultFieldsAndTheRecord)
{
    // Checks the constant itself first, so a mistyped key stops the test here instead of showing
    // up as a reading error below.
    ASSERT_TRUE(chaveValida(kChaveNfe));
    RegistroDocumento r;
    const XmlNfe x = lerXmlNoRegistro(QByteArray(kNfe), QStringLiteral("nota.xml"), r);
    EXPECT_EQ(x.Xml_cStat, QStringLiteral("100")); // the protocol's
    EXPECT_EQ(x.Xml_Chave, kChaveNfe);
    EXPECT_EQ(x.Xml_nNF, QStringLiteral("1234"));
    EXPECT_EQ(x.Xml_mod, QStringLiteral("55"));
    // The file carries date, time and zone; the result keeps the date alone, day first, so
    // 2019-03-05T10:20:00-03:00 becomes 05/03/2019.
    EXPECT_EQ(x.Xml_dEmi, QStringLiteral("05/03/2019"));
    EXPECT_EQ(x.Xml_dSaiEnt, QStringLiteral("06/03/2019"));
    EXPECT_EQ(x.emitente.xNome, QStringLiteral("FORNECEDOR & FILHOS LTDA")); // entities decoded
    // An NF-e has no route tags like those of the CT-e, so the start is filled from the issuer's
    // address and the end from the recipient's.
    EXPECT_EQ(x.Xml_UFIni + x.Xml_cMunFim, QStringLiteral("RS4202404")); // the issuer's and recipient's cities
    EXPECT_EQ(x.Xml_Transp_xNome + x.Xml_Transp_UF, QStringLiteral("TRANSPORTESRS"));
    EXPECT_EQ(x.Xml_vNF, QStringLiteral("217.08"));
    EXPECT_EQ(x.Xml_vLiq, QStringLiteral("217.08"));
    // The single product fields hold the last item read: the file has PARAFUSO first and REMEDIO
    // second.
    EXPECT_EQ(x.Xml_xProd + x.Xml_CFOP, QStringLiteral("REMEDIO5405"));

    // Reading fills the items, lots and instalments but adds no row to tblNotas; the heading data
    // is found in the returned XmlNfe.
    EXPECT_TRUE(r.tblNotas.IsEmpty());
    ASSERT_EQ(r.tblItens.RecordCount(), 2);
    r.tblItens.First();
    // The origin digit goes in front of the situation code, so 0 and 102 give 0102. The second
    // item has a two-digit CST, and 0 and 10 give 010, one character shorter.
    EXPECT_EQ(campo(r.tblItens, "st_pro"), QStringLiteral("0102")); // orig + CSOSN
    EXPECT_EQ(campo(r.tblItens, "cod_bar"), QString());             // SEM GTIN
    // The text keeps the four decimals of the file; nothing is rounded or trimmed on the way in.
    EXPECT_EQ(campo(r.tblItens, "qtd_pro"), QStringLiteral("1500.0000"));
    EXPECT_EQ(campo(r.tblItens, "adc3"), QStringLiteral("SOMA TOTAL"));
    EXPECT_EQ(campo(r.tblItens, "tipo_pis"), QStringLiteral("49"));
    r.tblItens.Next();
    EXPECT_EQ(campo(r.tblItens, "st_pro"), QStringLiteral("010")); // orig + CST
    EXPECT_EQ(r.tblItens.FieldByName(QStringLiteral("vlr_desp_adu")).AsFloat(), 10.20); // from vICMS
    EXPECT_EQ(r.tblItens.FieldByName(QStringLiteral("vlr_ii")).AsFloat(), 4.08);        // from vICMSST
    EXPECT_EQ(r.tblItens.FieldByName(QStringLiteral("vlr_icms_St")).AsFloat(), 4.08);
    EXPECT_EQ(r.tblItens.FieldByName(QStringLiteral("ipi_vlr")).AsFloat(), 3.00);
    EXPECT_TRUE(r.tblItens.FieldByName(QStringLiteral("printAdc")).value().toBool());
    EXPECT_EQ(campo(r.tblItens, "adc10"), QLatin1String(vk::nfe::kMarcaLotes));

    // Every lot of the item is kept, each with the medicine's data.
    ASSERT_EQ(r.tblLotesMed.RecordCount(), 2);
    r.tblLotesMed.First();
    // Three fields are joined to be checked at once: lot L1, expiry 10/01/2025 and the ANVISA code
    // 1234567890123. The code stands once in the file, beside the lots, and is copied to each of
    // them.
    EXPECT_EQ(campo(r.tblLotesMed, "nLote") + campo(r.tblLotesMed, "dVal") + campo(r.tblLotesMed, "cProdAnvisa"),
              QStringLiteral("L110/01/20251234567890123"));
    // The lot points to its item by number, here the nItem 2 of the file, and that number is the
    // link between the two tables.
    EXPECT_EQ(r.tblLotesMed.FieldByName(QStringLiteral("nro_item")).AsInteger(), 2);
    r.tblLotesMed.Next();
    EXPECT_EQ(campo(r.tblLotesMed, "nLote"), QStringLiteral("L2"));

    // One row for each dup tag; the fat tag with the invoice total adds none.
    ASSERT_EQ(r.tblFatura.RecordCount(), 2);
    r.tblFatura.First();
    EXPECT_EQ(campo(r.tblFatura, "nro_fat") + campo(r.tblFatura, "data") + campo(r.tblFatura, "valor_fat"),
              QStringLiteral("00105/04/2019108.54"));
}

TEST(LeituraXmlNfe, OneLineAndIndentedFilesReadTheSame)
{
    RegistroDocumento a, b;
    const XmlNfe x = lerXmlNoRegistro(QByteArray(kNfe), QStringLiteral("a.xml"), a);
    const XmlNfe y = lerXmlNoRegistro(umaLinha(kNfe), QStringLiteral("b.xml"), b);
    // Guards the comparison: if the helper left the line breaks in, both readings would get the
    // same layout and prove nothing about one-line files.
    EXPECT_FALSE(umaLinha(kNfe).contains('\n'));
    EXPECT_EQ(x.Xml_Chave, y.Xml_Chave);
    EXPECT_EQ(x.Xml_vNF, y.Xml_vNF);
    EXPECT_EQ(x.dest.xMun, y.dest.xMun);
    // Compares every field of every item, while the instalments are compared by their count alone.
    EXPECT_EQ(itens(a), itens(b));
    EXPECT_EQ(a.tblFatura.RecordCount(), b.tblFatura.RecordCount());
}

TEST(LeituraXmlNfe, ACteTakesItsNumberTotalRouteAndItsKeyFromTheFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(chaveValida(kChaveCte));
    // The key must be part of the name, because infCte has no Id here and there is no protocol
    // that could supply it. The suffix after the key shows that the name may hold more than its
    // digits.
    const QString caminho = dir.filePath(kChaveCte + QStringLiteral("-cte.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kCte);
    // Closing writes out the buffered bytes; the reader opens the file again by its path.
    f.close();
    RegistroDocumento r;
    const XmlNfe x = lerXmlNoRegistro(caminho, r);
    EXPECT_EQ(x.Xml_mod, QStringLiteral("57"));
    // The CT-e number and total arrive in the same result fields as those of an NF-e: nCT 321 in
    // Xml_nNF and the 350.00 of vPrest in Xml_vNF. Callers tell the two kinds apart by Xml_mod.
    EXPECT_EQ(x.Xml_nNF, QStringLiteral("321"));
    EXPECT_EQ(x.Xml_vNF, QStringLiteral("350.00"));
    EXPECT_EQ(x.Xml_xMunIni + QLatin1Char('>') + x.Xml_UFFim, QStringLiteral("IJUI>SC"));
    EXPECT_EQ(x.Xml_Chave, kChaveCte);
    EXPECT_EQ(x.Xml_dEmi, QStringLiteral("02/04/2024"));
    // The CT-e keeps the recipient's phone beside its address, not in it.
    EXPECT_EQ(x.dest.fone, QStringLiteral("4733334444"));
}

TEST(LeituraXmlNfe, AForeignRecipientsDocumentIsNoCnpj)
{
    QByteArray xml(kNfe);
    // Matches the recipient alone, since the issuer's number ends in 0181 and not in 0262. A
    // change to that number in the sample would make this replace nothing, and the checks below
    // would then fail.
    xml.replace("<CNPJ>11222333000262</CNPJ>", "<idEstrangeiro>AB123456</idEstrangeiro>");
    RegistroDocumento r;
    const XmlNfe x = lerXmlNoRegistro(xml, QStringLiteral("nota.xml"), r);
    EXPECT_EQ(x.dest.CNPJ, QString());
    EXPECT_EQ(x.dest.idEstrangeiro, QStringLiteral("AB123456"));
}

TEST(LeituraXmlNfe, MalformedAndHostileFilesAreRefusedAndLeaveTheRecordEmpty)
{
    const QByteArray valido(kNfe);
    // The binary case gives its length of 16 because the zero bytes would end a plain C string
    // early. The nested entities would grow to 10 x 10 x 10 = 1000 characters, a small amount that
    // is refused all the same. The document type case has neither entities nor content, so the
    // declaration is its distinguishing trait. Two roots break the XML rule of a single root
    // element.
    const struct {
        const char* caso;
        QByteArray conteudo;
    } casos[] = {
        {"empty", QByteArray()},
        {"truncated", valido.left(valido.size() / 2)},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"wrong root", "<html><body>nota</body></html>"},
        {"external entity",
         "<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]><nfeProc><NFe><infNFe>"
         "<emit><xNome>&xxe;</xNome></emit></infNFe></NFe></nfeProc>"},
        {"expanding entities",
         "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><NFe><infNFe><ide><natOp>&c;</natOp></ide></infNFe></NFe>"},
        {"document type only", "<!DOCTYPE NFe SYSTEM \"http://example.invalid/nfe.dtd\"><NFe/>"},
        {"two roots", "<NFe/><NFe/>"},
    };
    for (const auto& c : casos) {
        RegistroDocumento r;
        // The record is opened and given one posted item before the reading, so an empty record
        // afterwards shows that the reader cleared it and did not merely add nothing.
        r.OpenFile();
        r.novoItem(1);
        r.postaItem(); // a record left from before is emptied too
        try {
            lerXmlNoRegistro(c.conteudo, QStringLiteral("hostil.xml"), r);
            // Reports without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.caso << ": read";
        } catch (const XmlNfeErro& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("hostil.xml"))) << c.caso;
        }
        EXPECT_TRUE(vazio(r)) << c.caso;
    }
}

TEST(LeituraXmlNfe, MutatedValidFilesAreReadOrRefusedNeverHalfFilled)
{
    // The fixed seed gives the same 400 files on each run, so a failure can be repeated and the
    // printed round number identifies the file.
    QRandomGenerator gerador(20240414);
    const QByteArray valido = umaLinha(kNfe);
    for (int volta = 0; volta < 400; ++volta) {
        QByteArray m = valido;
        // Between 1 and 8 changes. Each removes at most 20 bytes, so at most 160 go from a sample
        // of several thousand, and the size passed to bounded below stays above zero.
        const int mudancas = 1 + int(gerador.bounded(8));
        for (int i = 0; i < mudancas; ++i) {
            const int pos = int(gerador.bounded(m.size()));
            // One byte is overwritten with any value, up to 20 bytes are cut, or one markup sign
            // is put in. A cut that runs past the end simply stops there. The index 0 to 4 covers
            // the five signs and leaves out the closing zero of the string.
            switch (gerador.bounded(3)) {
            case 0: m[pos] = char(gerador.bounded(256)); break;
            case 1: m.remove(pos, 1 + int(gerador.bounded(20))); break;
            default: m.insert(pos, "<&;>\""[gerador.bounded(5)]); break;
            }
        }
        RegistroDocumento r;
        try {
            const XmlNfe x = lerXmlNoRegistro(m, QStringLiteral("mutado.xml"), r);
            // A damaged file may still be valid XML, so being read is allowed; what must hold is
            // that the record has as many items as the returned result.
            EXPECT_EQ(r.tblItens.RecordCount(), x.tblItens.size());
        } catch (const XmlNfeErro&) {
            // After a refusal there must be no rows at all, even when the damage lies near the end
            // and the items before it were readable.
            EXPECT_TRUE(vazio(r)) << volta;
        }
    }
}
