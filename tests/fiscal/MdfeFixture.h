/*
 * Prepares rows, manifests and XML files for tests that store an MDF-e, stores one and reads its
 * lines back. SetUp writes to three databases, each with its own commit, and the manifest from
 * mdfeValido names the codes seeded there, so it is stored after SetUp has run. grava validates
 * and then stores; itensMdfe takes a manifest code and lists its rows. The builders of documents,
 * manifests and XML are static and touch no database; a test changes the returned value before
 * passing it on.
 */
#pragma once
// MDF-e stores on the test's databases: the CT-e fixture's customers and library, a driver, the
// company's traction vehicles and trailers, the emitter's fiscal settings with its town, the
// fiscal `cep` table's towns, keys with this test's own check digit, and the rows a manifest
// leaves read back.
#include "ChavesTeste.h"
#include "CteFixture.h"

#include <fiscal/cte/MdfeGravacao.h>

#include <QFile>

namespace vk::test {

// A key of `modelo` and `numero` with this test's own modulus-11 digit.
inline QString chaveMdfe(int modelo, int numero)
{
    // Gives 43 digits when `modelo` has two digits and `numero` at most nine, since arg pads but
    // never cuts. For model 55 and number 1 the part after the CNPJ is 55, 001, 000000001,
    // 112345678. State, year and month stay 432404 whatever date the document carries.
    const QString base = QStringLiteral("432404") + nfe::kCnpj + QString::number(modelo) + QStringLiteral("001") +
                         QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0')) + QStringLiteral("112345678");
    return base + QString::number(nfe::digitoCiclico(base));
}

class MdfeFixture : public CteFixture {
protected:
    void SetUp() override
    {
        CteFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it is tested again
        // here before rows are written. No row of this fixture is inserted when bancosDoPai() is
        // true.
        if (HasFatalFailure() || bancosDoPai()) return;
        sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC) VALUES (1, 'MOTORISTA UM')"));
        // Tractions 1 and 2, trailers 3 to 5.
        const char* const veiculos[][4] = {{"1", "TRUCK", "AAA1111", "0"}, {"2", "CAVALO", "AAA2222", "0"}, {"3", "CARRETA", "BBB3333", "1"},
                                           {"4", "BAU", "BBB4444", "1"}, {"5", "SIDER", "BBB5555", "1"}};
        for (const auto& v : veiculos)
            sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_VEIC) VALUES (:c, 0, :d, :p, 'RS', :t)"),
                {{QStringLiteral("c"), QLatin1String(v[0])}, {QStringLiteral("d"), QLatin1String(v[1])}, {QStringLiteral("p"), QLatin1String(v[2])},
                 {QStringLiteral("t"), QLatin1String(v[3])}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        // Customer 8 moves to the town where mdfeValido ends: 4204202 is also its codMunDesc.
        rec(QStringLiteral("UPDATE CLIENTES SET UF = 'SC', CIDADE = 'CHAPECO', COD_IBGE = 4204202, CEP = '89800-000' WHERE CODIGO = 8"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        // The same CNPJ, in digits, is the emitter in xmlCte and xmlNfe, so both files count as
        // the company's own.
        fiscal(QStringLiteral("INSERT INTO CONFIGNFE (COD_REG_TRIB, CNPJ_EMI, UF_EMI, MUN_EMI, COD_MUN_EMI, CEP_EMI) "
                              "VALUES (1, '11.222.333/0001-81', 'RS', 'PORTO ALEGRE', '4314902', '90010-000')"));
        // The first entry spells out std::tuple to fix the element type; the braced ones after it
        // convert to it. CEP_6 gets five digits: 98700 and 88380 begin the CEPs in xmlCte, while
        // xmlNfe has 90010000 and 89801001 against 90000 and 89800 here, which tells a CEP taken
        // from the file from one taken from this table.
        for (auto [cid, uf, cep] : {std::tuple{"IJUI", "RS", "98700"}, {"BALNEARIO PICARRAS", "SC", "88380"}, {"PORTO ALEGRE", "RS", "90000"},
                                    {"CHAPECO", "SC", "89800"}})
            fiscal(QStringLiteral("INSERT INTO CEP (NOM_CID, UF_CID, CEP_6) VALUES (:n, :u, :c)"),
                   {{QStringLiteral("n"), QLatin1String(cid)}, {QStringLiteral("u"), QLatin1String(uf)}, {QStringLiteral("c"), QLatin1String(cep)}});
    }
    // Connects, runs one statement and commits at each call, so callers need no commit of their
    // own. A failed ASSERT leaves only this function; the caller goes on unless it checks
    // HasFatalFailure.
    void fiscal(const QString& s, const QVariantMap& p = {})
    {
        nfe->dtmConectBanco(true);
        vk::db::Query q(nfe->mainDb);
        q.setSql(s);
        q.setParams(p);
        q.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }

public:
    static vk::mdfe::DocumentoMdfe documento(int modelo, int numero, const char* total, const char* peso)
    {
        vk::mdfe::DocumentoMdfe d;
        d.modelo = modelo;
        d.numero = numero;
        d.serie = 1;
        d.data = QDate(2026, 12, 9);
        d.chave = chaveMdfe(modelo, numero);
        // Amounts come as text so that a value such as 1.2345 reaches Decimal without passing
        // through a double. Product value and total are the same here.
        d.vtot = d.vprod = vk::Decimal::parse(QLatin1String(total));
        d.peso = vk::Decimal::parse(QLatin1String(peso));
        return d;
    }
    // A manifest that passes every check: emitter type 2, one NF-e of 1,000.00 and 1.2345 kg,
    // traction 1 and driver 1, from Porto Alegre to Chapecó.
    static vk::mdfe::MdfeDigitado mdfeValido()
    {
        vk::mdfe::MdfeDigitado m;
        m.dataEmi = QDate(2026, 12, 10);
        m.dataPrev = QDate(2026, 12, 11);
        m.horaEmi = QStringLiteral("10:20:30");
        m.tipoServ = 2;
        m.ufIni = QStringLiteral("RS");
        m.cidIni = QStringLiteral("PORTO ALEGRE");
        m.codMunCar = 4314902;
        m.cepIni = QStringLiteral("90.000-000");
        m.ufFim = QStringLiteral("SC");
        m.cidFim = QStringLiteral("CHAPECO");
        m.codMunDesc = 4204202;
        m.cepFim = QStringLiteral("89.800-000");
        // Driver 1 and vehicle 1 are rows inserted by SetUp; another code needs its own row, and
        // of the seeded vehicles only 1 and 2 are tractions.
        m.codMotor = 1;
        m.veiculos[0] = 1;
        m.prodPredom = QStringLiteral("GRAOS");
        m.outrasCarac = QStringLiteral("05 - Carga Geral");
        m.documentos << documento(55, 1, "1000.00", "1.2345");
        // Has to follow the append, as it works on the entry held in the list.
        vk::mdfe::somaDocumento(m, m.documentos[0]);
        m.nomeSeg = QStringLiteral("SEGURADORA");
        m.cnpjSeg = QStringLiteral("11.444.777/0001-61");
        m.respSeg = 1;
        m.nroApol = QStringLiteral("AP-1");
        m.cpfCnpjResp = QStringLiteral("123.456.789-09");
        m.nAver = QStringLiteral("AVERB-9");
        m.ufRota = QStringLiteral("RS\nSC");
        m.obs = QStringLiteral("FRAGIL");
        return m;
    }

protected:
    using CteFixture::grava;
    // The using declaration above keeps the CT-e overload visible, which this one would otherwise
    // hide.
    vk::mdfe::MdfeGravado grava(const vk::mdfe::MdfeDigitado& m)
    {
        // EXPECT reports the validation messages but does not stop, so the store below still runs;
        // a test of a refused manifest has to call validaMdfe itself.
        EXPECT_EQ(vk::mdfe::validaMdfe(m, false), QStringList());
        return vk::mdfe::GravaMdfe(contexto(), m, 3, 1);
    }
    // The manifest's lines: "label|item|model|vehicle".
    QStringList itensMdfe(int codigo)
    {
        // RDB$DB_KEY is Firebird's physical row position, so lines come in storage order, not
        // sorted by label or item. COALESCE turns a null model or vehicle into an empty field.
        return linhas(QStringLiteral("SELECT ROTULO_ITEM, NRO_ITEM, COALESCE(MOD_NOTA, ''), COALESCE(COD_VEICULO, '') FROM CTE_ITEM "
                                     "WHERE NRO_CTE = %1 ORDER BY RDB$DB_KEY").arg(codigo));
    }
    static void escreve(const QString& caminho, const QByteArray& texto)
    {
        // WriteOnly empties a file already there, and the bytes go out unchanged; QFile closes on
        // leaving the function, so the content is complete for the next reader.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // A CT-e file (the public layout's tags) from Ijuí to Balneário Piçarras.
    static QByteArray xmlCte(const QString& chave)
    {
        // Only the Id varies with `chave`; series 2 and number 321 are fixed and are not taken
        // from the key.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte Id=\"CTe" +
               chave.toLatin1() +
               "\" versao=\"3.00\"><ide><cUF>43</cUF><CFOP>5353</CFOP><natOp>PRESTACAO</natOp><mod>57</mod><serie>2</serie><nCT>321</nCT>"
               "<dhEmi>2026-12-02T09:00:00-03:00</dhEmi><cMunIni>4310207</cMunIni><xMunIni>IJUI</xMunIni><UFIni>RS</UFIni>"
               "<cMunFim>4202404</cMunFim><xMunFim>BALNEARIO PICARRAS</xMunFim><UFFim>SC</UFFim></ide>"
               "<emit><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES</xNome><enderEmit><xMun>IJUI</xMun><UF>RS</UF><CEP>98700111</CEP></enderEmit></emit>"
               "<dest><CNPJ>11444777000161</CNPJ><xNome>DESTINO</xNome><enderDest><xMun>BALNEARIO PICARRAS</xMun><UF>SC</UF><CEP>88380222</CEP>"
               "</enderDest></dest><vPrest><vTPrest>350.00</vTPrest><vRec>350.00</vRec></vPrest><infCTeNorm><infCarga><proPred>ADUBO</proPred>"
               "</infCarga></infCTeNorm></infCte></CTe></cteProc>";
    }
    // An NF-e file from Porto Alegre (CEP 90010-000) to Chapecó (CEP 89801-001).
    static QByteArray xmlNfe(const QString& chave)
    {
        // Products (900.00) and note total (950.50) differ on purpose of comparison: a stored
        // value shows which of the two was read. As in xmlCte, the key appears only in the Id,
        // behind its three-letter prefix.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe" +
               chave.toLatin1() +
               "\" versao=\"4.00\"><ide><mod>55</mod><serie>1</serie><nNF>77</nNF><dhEmi>2026-12-09T10:00:00-03:00</dhEmi></ide>"
               "<emit><CNPJ>11222333000181</CNPJ><xNome>LOJA</xNome><enderEmit><xMun>PORTO ALEGRE</xMun><UF>RS</UF><CEP>90010000</CEP></enderEmit></emit>"
               "<dest><CNPJ>11444777000161</CNPJ><xNome>CLIENTE</xNome><enderDest><xMun>CHAPECO</xMun><UF>SC</UF><CEP>89801001</CEP></enderDest></dest>"
               "<det nItem=\"1\"><prod><cProd>1</cProd><xProd>Soja em grao</xProd><CFOP>5102</CFOP><vProd>900.00</vProd></prod></det>"
               "<total><ICMSTot><vProd>900.00</vProd><vNF>950.50</vNF></ICMSTot></total></infNFe></NFe></nfeProc>";
    }
};

} // namespace vk::test
