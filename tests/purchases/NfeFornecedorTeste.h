#pragma once
// A supplier's NF-e as the authority keeps it (NFe and its protocol), written in the 4.00 layout
// for the purchase tests; the NFe part is checked against the public schema as it is written.
#include <tests/fiscal/ChavesTeste.h>
#include <tests/support/EsquemaNfe.h>

#include <platform/db/Decimal.h>

#include <gtest/gtest.h>

#include <QList>
#include <QPair>
#include <QString>

namespace vk::test::compras {

using vk::Decimal;

inline const QString kEmpresa = QStringLiteral("12345678000190"); // the test company's CNPJ

struct ItemNfe {
    QString cProd, cEAN = QStringLiteral("SEM GTIN"), cfop = QStringLiteral("5102"), qCom = QStringLiteral("1.0000"), vProd = QStringLiteral("100.00");
    QString icms = QStringLiteral("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>17.00</pICMS><vICMS>17.00</vICMS></ICMS00>");
    QString rastro; // lots of the item
    // The item's PIS and COFINS groups; empty: not taxed (CST 07).
    QString pis = QStringLiteral("<PISNT><CST>07</CST></PISNT>"), cofins = QStringLiteral("<COFINSNT><CST>07</CST></COFINSNT>");
};

struct Nfe {
    QString emitente = QStringLiteral("11222333000181");
    bool cpf = false;
    QString xNome = QStringLiteral("FORNECEDOR DE FERRAGENS LTDA");
    int numero = 1234;
    QString dest = kEmpresa;
    QList<ItemNfe> itens;
    QList<QPair<QString, QString>> dups; // due date, value
    QString cStat = QStringLiteral("100");
    QString vPIS = QStringLiteral("0.00"), vCOFINS = QStringLiteral("0.00"); // the note's totals
};

inline QString chaveDe(const QString& doc, int numero)
{
    const QString k = QStringLiteral("432612") + doc.rightJustified(14, QLatin1Char('0')) + QStringLiteral("55001") +
                      QString::number(numero).rightJustified(9, QLatin1Char('0')) + QStringLiteral("100004567");
    // Each character worth its code minus 48: an alphanumeric CNPJ's letters too.
    return k + QString::number(vk::test::nfe::digitoChave(k));
}

inline QByteArray escreve(const Nfe& n)
{
    const QString k = chaveDe(n.emitente, n.numero);
    const QString endereco = QStringLiteral("<xLgr>RUA DAS INDUSTRIAS</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>4314902</cMun>"
                                            "<xMun>PORTO ALEGRE</xMun><UF>RS</UF><CEP>90010000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>");
    QString det;
    Decimal total;
    int i = 0;
    for (const ItemNfe& it : n.itens) {
        total += Decimal::parse(it.vProd);
        det += QStringLiteral("<det nItem=\"%1\"><prod><cProd>%2</cProd><cEAN>%3</cEAN><xProd>PRODUTO %2 AÇÚCAR</xProd><NCM>73181500</NCM>"
                              "<CFOP>%4</CFOP><uCom>CX</uCom><qCom>%5</qCom><vUnCom>%6</vUnCom><vProd>%6</vProd>"
                              "<cEANTrib>%3</cEANTrib><uTrib>CX</uTrib><qTrib>%5</qTrib><vUnTrib>%6</vUnTrib><indTot>1</indTot>%7</prod>"
                              "<imposto><ICMS>%8</ICMS><PIS>%9</PIS><COFINS>%10</COFINS></imposto></det>")
                   .arg(++i)
                   .arg(it.cProd, it.cEAN, it.cfop, it.qCom, it.vProd, it.rastro, it.icms, it.pis)
                   .replace(QStringLiteral("%10"), it.cofins);
    }
    const QString t = total.round(2).toString();
    QString cobr;
    if (!n.dups.isEmpty()) {
        cobr = QStringLiteral("<cobr><fat><nFat>%1</nFat><vOrig>%2</vOrig><vDesc>0.00</vDesc><vLiq>%2</vLiq></fat>").arg(n.numero).arg(t);
        int d = 0;
        for (const auto& [venc, valor] : n.dups)
            cobr += QStringLiteral("<dup><nDup>%1</nDup><dVenc>%2</dVenc><vDup>%3</vDup></dup>")
                        .arg(QString::number(++d).rightJustified(3, QLatin1Char('0')), venc, valor);
        cobr += QStringLiteral("</cobr>");
    }
    const QString emite = n.cpf ? QStringLiteral("<CPF>%1</CPF>").arg(n.emitente.right(11)) : QStringLiteral("<CNPJ>%1</CNPJ>").arg(n.emitente);
    const QString nfe =
        QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe%1\" versao=\"4.00\">"
                       "<ide><cUF>43</cUF><cNF>%2</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie><nNF>%3</nNF>"
                       "<dhEmi>2026-12-10T10:00:00-03:00</dhEmi><dhSaiEnt>2026-12-11T10:00:00-03:00</dhSaiEnt><tpNF>1</tpNF><idDest>1</idDest>"
                       "<cMunFG>4314902</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>%4</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe>"
                       "<indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide>"
                       "<emit>%5<xNome>%10</xNome><xFant>FERRAGENS</xFant><enderEmit>%6</enderEmit><IE>0960012345</IE>"
                       "<CRT>3</CRT></emit>"
                       "<dest><CNPJ>%7</CNPJ><xNome>LOJA TESTE</xNome><enderDest>%6</enderDest><indIEDest>1</indIEDest><IE>0960054321</IE></dest>%8"
                       "<total><ICMSTot><vBC>100.00</vBC><vICMS>17.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                       "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>%9</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
                       "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>%11</vPIS><vCOFINS>%12</vCOFINS>"
                       "<vOutro>0.00</vOutro><vNF>%9</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp>")
            .arg(k, k.mid(35, 8), QString::number(n.numero), k.right(1), emite, endereco, n.dest, det, t)
            .replace(QStringLiteral("%10"), n.xNome)
            .replace(QStringLiteral("%11"), n.vPIS)
            .replace(QStringLiteral("%12"), n.vCOFINS) +
        cobr + QStringLiteral("<pag><detPag><tPag>15</tPag><vPag>%1</vPag></detPag></pag></infNFe></NFe>").arg(t);
    const QString erros = vk::test::nfe::EsquemaNfe::instancia().valida(nfe.toUtf8());
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + nfe +
            QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>RS20261210</verAplic><chNFe>%1</chNFe>"
                           "<dhRecbto>2026-12-10T10:01:00-03:00</dhRecbto><nProt>143260000012345</nProt><digVal>x</digVal><cStat>%2</cStat>"
                           "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>")
                .arg(k, n.cStat))
        .toUtf8();
}

// Three items: by barcode (501), by the map (F-200 to 502), one the user links (F-300).
inline Nfe notaDeTres()
{
    Nfe n;
    ItemNfe a;
    a.cProd = QStringLiteral("F-100");
    a.cEAN = QStringLiteral("7891000100103");
    a.qCom = QStringLiteral("2.0000");
    a.rastro = QStringLiteral("<rastro><nLote>L77</nLote><qLote>2.000</qLote><dFab>2026-11-01</dFab><dVal>2027-11-01</dVal></rastro>");
    ItemNfe b;
    b.cProd = QStringLiteral("F-200");
    ItemNfe c;
    c.cProd = QStringLiteral("F-300");
    n.itens = {a, b, c};
    n.dups = {{QStringLiteral("2027-01-09"), QStringLiteral("150.00")}, {QStringLiteral("2027-02-08"), QStringLiteral("150.00")}};
    return n;
}

} // namespace vk::test::compras
