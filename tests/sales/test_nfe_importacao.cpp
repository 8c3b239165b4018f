// An import invoice stored by the import store, filled into the document record as the issue
// fills it and written by the program's own text writer: its declaration lines "NDI=", "LD=",
// "CEXP=" and "CFAB=" keyed by NRO_VEN x 1000 + item, the item and header values by each print
// mode of edtNota_I_E_TC, and the written document valid against the public NF-e 4.00 schema and
// its cross-field rules (tests/fiscal/schemas, through tests/support/EsquemaNfe.h).
#include "EmissorNotaFixture.h"
#include "NotaFixture.h"

#include <tests/support/EsquemaNfe.h>

#include <base/frmfuncvkq.h>
#include <core/negocio/TabelasIbge.h>
#include <data/ConfigGeral.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TextoNfe.h>
#include <platform/os/Drives.h>
#include <sales/invoices/GravacaoImportacao.h>
#include <sales/invoices/PreenchimentoNota.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <QDir>
#include <QFile>

namespace {

using namespace vk::importacao;
using vk::Decimal;
using namespace vk::literals;

class NfeImportacao : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        const QString programa = vk::os::programFolder();
        vk::os::setProgramFolder(QString()); // the IBGE lists of the program's own folder
        ibge.CreateFileEstadoCidade();
        vk::os::setProgramFolder(programa);
        sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'MOTOR ELETRICO ' || COD_RED, UNI_MER = 'UN', COD_NCM = '85015210', COD_TRI_ICM = 1"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ST_PAUTA, CST_IPI, CST_IPI_NT_V, CST_IPI_C, CST_IPI_NT_C) VALUES (1, '000', 18, 'F', '50', '53', '00', '03')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (1, 'IMPORTACAO PARA REVENDA', '3.102', 'T', '50^50')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The foreign supplier the goods come from (an import names it by its own document).
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'J', CNPJ = 'CN913301008', IE = '', UF = 'EX', CIDADE = 'EXTERIOR', "
                           "COD_PAIS = 1600, NOME_PAIS = 'CHINA', ENDERECO = 'INDUSTRIAL ZONE 12', BAIRRO = 'NINGBO', CEP = '' WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Two items: 3 x 100.00 with freight, insurance, customs expenses, II, PIS, COFINS and ICMS
    // computed by the engine on the shop's settings; the second of 2 x 45.50.
    vk::notas::NotaGravada guarda(const Decimal& pII = 10_dec)
    {
        NotaImportacao n;
        n.cliente = 7;
        n.natureza = 1;
        n.cfopNat = QStringLiteral("3.102");
        n.emissao = n.saida = QDate(2026, 12, 14);
        n.horaSaida = QStringLiteral("09:30");
        n.dataDi = QDate(2026, 11, 18);
        n.dataDesemb = QDate(2026, 11, 20);
        n.nroDi = QStringLiteral("2612345678");
        n.localDesemb = QStringLiteral("PORTO DE SANTOS");
        n.ufDesemb = QStringLiteral("SP");
        n.fabricante = 31;
        n.exportador = 42;
        n.via = QStringLiteral("01 - Marítima");
        n.intermediacao = QStringLiteral("1 - Imp. por conta própria");
        for (const auto& [produto, qtd, uni] : {std::tuple{1, 3_dec, 100_dec}, {2, 2_dec, 45.5_dec}}) {
            ItemImportacao i;
            i.produto = produto;
            i.quantidade = qtd;
            i.unitario = uni;
            i.subtotal = ArredondaCasas(2, qtd * uni);
            i.frete = 10_dec;
            i.seguro = 5_dec;
            i.despAdu = 2_dec;
            i.pII = pII;
            i.pPis = 2.1_dec;
            i.pCofins = 9.65_dec;
            i.pIcms = 18_dec;
            i.pBaseIcm = 100_dec;
            i.cst = QStringLiteral("000");
            i.cfop = QStringLiteral("3102");
            i.adicao = 1;
            i.sequencia = produto;
            n.itens << i;
        }
        Estado e;
        e.ufEmpresa = QStringLiteral("RS");
        n.totais = fechamento(n.itens, leAjustes(*configGeral), e, Decimal());
        const auto g = gravaImportacao(contexto(), *funcoes, n, QTime(9, 30));
        EXPECT_TRUE(g) << g.motivo().toStdString();
        // Numbered as the issue numbers it.
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = 321, SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g;
    }
    // The issuer: a normal-regime company of Porto Alegre.
    static QVariantMap emitente()
    {
        return {{"COD_UF_EMI", 43}, {"COD_MUN_EMI", 4314902}, {"TIPO_IMP_DANF", "1"}, {"FUSO_HORARIO", 0}, {"NRO_COPIAS2", 1},
                {"TIPO_EMI", "J"}, {"CNPJ_EMI", "11.222.333/0001-81"}, {"CPF_EMI", ""}, {"NOM_EMI", "IMPORTADORA MODELO LTDA"},
                {"FAN_EMI", "IMPORTADORA MODELO"}, {"IE_EMI", "096/1234567"}, {"IE_SUBST_EMI", ""}, {"IM_EMI", ""},
                {"CNAE_EMI", ""}, {"COD_REG_TRIB", 3}, {"END_EMI", "RUA DOS ANDRADAS"}, {"NRO_END_EMI", "100"},
                {"COMPL_EMI", ""}, {"BAI_EMI", "CENTRO"}, {"MUN_EMI", "PORTO ALEGRE"}, {"UF_EMI", "RS"},
                {"CEP_EMI", "90020-000"}, {"COD_PAIS_EMI", 1058}, {"PAIS_EMI", "BRASIL"}, {"FONE_EMI", "(51) 3333-4444"}};
    }
    // The observation lines of a key, in order.
    QStringList obs(int chave)
    {
        QStringList l;
        for (reg.tblObsCorpo.First(); !reg.tblObsCorpo.Eof(); reg.tblObsCorpo.Next())
            if (reg.tblObsCorpo.FieldByName(QStringLiteral("nota")).AsInteger() == chave)
                l << reg.tblObsCorpo.FieldByName(QStringLiteral("observacao")).AsString();
        return l;
    }
    // The values of a key in the written file, in order.
    static QStringList valores(const QByteArray& bytes, const char* chave)
    {
        QStringList r;
        for (const QByteArray& l : bytes.split('\n')) {
            const QString linha = QString::fromLatin1(l).trimmed();
            if (linha.section(QLatin1Char(' '), 0, 0).compare(QLatin1String(chave), Qt::CaseInsensitive) == 0 && linha.contains(QLatin1String(" = ")))
                r << linha.section(QStringLiteral(" = "), 1);
        }
        return r;
    }

    TabelasIbge ibge;
    vk::nfe::RegistroDocumento reg;
};

TEST_F(NfeImportacao, TheDeclarationLinesAndTheValuesByPrintMode)
{
    const auto g = guarda();
    ASSERT_TRUE(g);
    const QVariantMap item1 = aplicativo->primeiraLinha(QStringLiteral("ITENS_NOTA"), QStringLiteral("NRO_VEN = :v AND CONTROL = 1"),
                                                        {{QStringLiteral("v"), g.nroVen}}, QStringLiteral("SUB_TOT, VLR_II, P_II, VLR_FRETE, VLR_SEGURO"));
    const auto d = [&item1](const char* k) { return vk::decimalOf(item1.value(QLatin1String(k))).value_or(Decimal()); };
    const Decimal s = d("SUB_TOT"), ii = d("VLR_II"), fr = d("VLR_FRETE"), se = d("VLR_SEGURO");
    ASSERT_GT(ii, Decimal());
    // edtNota_I_E_TC: the printed products value of the item by mode.
    const struct {
        const char* ajuste;
        Decimal produtos;
    } modos[] = {{"", s + ii}, {"01 - Valor do produto", s}, {"02 - Valor + II + Frete + Seguro", s + ii + fr + se}, {"03 - Valor + Frete + Seguro", s + fr + se}};
    for (const auto& m : modos) {
        SCOPED_TRACE(m.ajuste);
        ajuste(QStringLiteral("edtNota_I_E_TC"), QLatin1String(m.ajuste));
        reg.OpenFile();
        ASSERT_TRUE(vk::notas::PrintNotaM7(contexto(), *funcoes, reg, vk::notas::opcoesDaLista(*configGeral), g.nroVen, g.integrador, 7));
        // The declaration lines of each item under NRO_VEN x 1000 + item.
        for (int item : {1, 2}) {
            const QStringList l = obs(vk::notas::chaveObsImportacao(g.nroVen, item));
            ASSERT_EQ(l.size(), 4) << item;
            EXPECT_EQ(l.at(0).toUpper(), QStringLiteral("NDI=2612345678^DDI=18/11/2026^DDES=20/11/2026^NADC=1^NSEQ=%1").arg(item));
            EXPECT_EQ(l.at(1).toUpper(), QStringLiteral("LD=PORTO DE SANTOS^UF=SP"));
            EXPECT_EQ(l.at(2).toUpper(), QStringLiteral("CEXP=42"));
            EXPECT_EQ(l.at(3).toUpper(), QStringLiteral("CFAB=31"));
        }
        EXPECT_EQ(g.nroVen * 1000 + 2, vk::notas::chaveObsImportacao(g.nroVen, 2));
        reg.tblItens.First();
        EXPECT_EQ(reg.tblItens.FieldByName(QStringLiteral("sub_tot_pro")).AsDecimal(), m.produtos);
        // The duty's base is the goods and freight it was computed on, in every mode; no IPI, no
        // IPI base.
        EXPECT_EQ(reg.tblItens.FieldByName(QStringLiteral("ii_vbc")).AsDecimal(), s + fr);
        EXPECT_EQ(((s + fr) * d("P_II")).divide(100_dec, 2, vk::Rounding::HalfAwayFromZero), ii);
        EXPECT_TRUE(reg.tblItens.FieldByName(QStringLiteral("ipi_vbc")).IsNull());
    }
}

// Goods free of import duty, printed at their value (mode 01), the total formula the NF-e's own
// sum: the written document carries the declaration in its [DI] and [ADI] groups and is valid.
TEST_F(NfeImportacao, TheWrittenDocumentIsValidAgainstTheSchema)
{
    ASSERT_TRUE(vk::test::nfe::EsquemaNfe::instancia().carregado()) << vk::test::nfe::EsquemaNfe::instancia().erroCarga().toStdString();
    ajuste(QStringLiteral("edtNota_I_E_TC"), QStringLiteral("01 - Valor do produto"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtNota_I_E_Tot_Nota"), QStringLiteral("<V_pro> <V_fre> <V_seg> <V_pis> <V_cofins> <V_out>"));
    const auto g = guarda(Decimal());
    ASSERT_TRUE(g);
    reg.OpenFile();
    ASSERT_TRUE(vk::notas::PrintNotaM7(contexto(), *funcoes, reg, vk::notas::opcoesDaLista(*configGeral), g.nroVen, g.integrador, 7));
    vk::nfe::EscritorTextoNfe escritor(*nfe, ibge, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
    const vk::nfe::TextoNota t = escritor.escreve(reg, reg.tblNotas.FieldByName(QStringLiteral("nota")).AsInteger(), emitente(), {});
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    // The written [DI] and [ADI] groups carry the stored declaration.
    EXPECT_EQ(valores(t.bytes, "ndi"), QStringList({QStringLiteral("2612345678"), QStringLiteral("2612345678")}));
    EXPECT_EQ(valores(t.bytes, "xLocDesemb").value(0), QStringLiteral("PORTO DE SANTOS"));
    EXPECT_EQ(valores(t.bytes, "ufDesemb").value(0), QStringLiteral("SP"));
    EXPECT_EQ(valores(t.bytes, "cExportador").value(0), QStringLiteral("42"));
    EXPECT_EQ(valores(t.bytes, "cFabricante").value(0), QStringLiteral("31"));
    EXPECT_EQ(valores(t.bytes, "nSeqAdic"), QStringList({QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(valores(t.bytes, "tpViaTransp").value(0), QStringLiteral("1"));
    EXPECT_EQ(valores(t.bytes, "vII").value(0), QStringLiteral("0.00"));
    QByteArray xml;
    const QString r = vk::test::nfe::confereDocumento(t.bytes, &xml);
    EXPECT_TRUE(r.isEmpty()) << r.toStdString() << "\n" << t.bytes.toStdString();
}

// An import with duty issued from the list through the emitter's stand-in, by the printed
// products value: one item of 1000,00 with II 10 %, IPI 5 %, PIS 2,1 %, COFINS 9,65 % and ICMS
// 18 % on the standard total. The NF-e's vNF is the stored total, which the payment carries,
// though its sum counts the duty twice (in the printed value or the other expenses, and in vII):
// the authority does not hold an import's vNF to that sum.
class NfeImportacaoEmitida : public vk::test::EmissorNotaFixture {
protected:
    void SetUp() override
    {
        EmissorNotaFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'MOTOR ELETRICO ' || COD_RED, COD_NCM = '85015210'"));
        sql(QStringLiteral("UPDATE TRIBUTOS_ICM SET ICMS_V = 18, CST_IPI_C = '00', CST_IPI_NT_C = '03' WHERE COD_TRIB = 1"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (2, 'IMPORTACAO PARA REVENDA', '3.102', 'T', '50^50')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("UPDATE CLIENTES SET CNPJ = 'CN913301008', IE = '', UF = 'EX', CIDADE = 'EXTERIOR', COD_PAIS = 1600, NOME_PAIS = 'CHINA', "
                           "CEP = '' WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    vk::notas::NotaGravada guarda()
    {
        NotaImportacao n;
        n.cliente = 7;
        n.natureza = 2;
        n.cfopNat = QStringLiteral("3.102");
        n.emissao = n.saida = QDate(2026, 12, 14);
        n.horaSaida = QStringLiteral("09:30");
        n.dataDi = QDate(2026, 11, 18);
        n.dataDesemb = QDate(2026, 11, 20);
        n.nroDi = QStringLiteral("2612345678");
        n.localDesemb = QStringLiteral("PORTO DE SANTOS");
        n.ufDesemb = QStringLiteral("SP");
        n.fabricante = 31;
        n.exportador = 42;
        n.via = QStringLiteral("01 - Marítima");
        ItemImportacao i;
        i.produto = 1;
        i.quantidade = 1_dec;
        i.unitario = i.subtotal = 1000_dec;
        i.pII = 10_dec;
        i.pIPI = 5_dec;
        i.pPis = 2.1_dec;
        i.pCofins = 9.65_dec;
        i.pIcms = 18_dec;
        i.pBaseIcm = 100_dec;
        i.cst = QStringLiteral("000");
        i.cfop = QStringLiteral("3102");
        i.adicao = 1;
        i.sequencia = 1;
        n.itens << i;
        Estado e;
        e.ufEmpresa = QStringLiteral("RS");
        n.totais = fechamento(n.itens, leAjustes(*configGeral), e, Decimal());
        const auto g = gravaImportacao(contexto(), *funcoes, n, QTime(9, 30));
        EXPECT_TRUE(g) << g.motivo().toStdString();
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        return g;
    }
    // The one document text file the stand-in took since the folder was emptied.
    QByteArray recebido()
    {
        QDir d(roteiroPath + QStringLiteral(".recebidos"));
        const QStringList l = d.entryList({QStringLiteral("nota*")}, QDir::Files);
        EXPECT_EQ(l.size(), 1) << l.join(QLatin1Char(' ')).toStdString();
        QFile f(d.filePath(l.value(0)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void esvaziaRecebidos()
    {
        QDir d(roteiroPath + QStringLiteral(".recebidos"));
        for (const QString& f : d.entryList(QDir::Files)) d.remove(f);
    }
    // The value of a key in the first group of that name ("[II]"), before the next group.
    static Decimal doGrupo(const QByteArray& bytes, const char* grupo, const char* chave)
    {
        bool dentro = false;
        for (const QByteArray& l : bytes.split('\n')) {
            const QString linha = QString::fromLatin1(l).trimmed();
            if (linha.startsWith(QLatin1Char('['))) {
                if (dentro) break;
                dentro = linha.compare(QLatin1String(grupo), Qt::CaseInsensitive) == 0;
            } else if (dentro && linha.section(QLatin1Char(' '), 0, 0).compare(QLatin1String(chave), Qt::CaseInsensitive) == 0 &&
                       linha.contains(QLatin1String(" = "))) {
                return Decimal::fromString(linha.section(QStringLiteral(" = "), 1)).value_or(Decimal(-1));
            }
        }
        return Decimal(-1);
    }
    // The last value of a key in the file (a total comes after the items').
    static Decimal ultimo(const QByteArray& bytes, const char* chave)
    {
        QString v;
        for (const QByteArray& l : bytes.split('\n')) {
            const QString linha = QString::fromLatin1(l).trimmed();
            if (linha.section(QLatin1Char(' '), 0, 0).compare(QLatin1String(chave), Qt::CaseInsensitive) == 0 && linha.contains(QLatin1String(" = ")))
                v = linha.section(QStringLiteral(" = "), 1);
        }
        return Decimal::fromString(v).value_or(Decimal(-1));
    }
};

TEST_F(NfeImportacaoEmitida, ImportWithDutyAuthorisedWithTheStoredTotalByPrintMode)
{
    ASSERT_TRUE(vk::test::nfe::EsquemaNfe::instancia().carregado()) << vk::test::nfe::EsquemaNfe::instancia().erroCarga().toStdString();
    // The case worked out from the rates (default bases: II and PIS/COFINS on the goods, IPI on
    // goods and II, ICMS grossed up):
    //   II 1000,00 x 10 % = 100,00; IPI 1100,00 x 5 % = 55,00; PIS 1000,00 x 2,1 % = 21,00;
    //   COFINS 1000,00 x 9,65 % = 96,50; ICMS base (1000 + 100 + 55 + 21 + 96,50) / 0,82 =
    //   1551,83 and ICMS 18 % = 279,33; total 1000 + 55 + 279,33 + 21 + 96,50 + 100 = 1551,83.
    const Decimal ii = 100_dec, ipi = 55_dec, pis = 21_dec, cofins = 96.5_dec, bc = 1551.83_dec, icms = 279.33_dec, total = 1551.83_dec;
    // The printed products value keeps the duty where the shop prints it; the other expenses
    // carry PIS, COFINS and the ICMS the total counts (and the duty with option 01). The duty
    // and the IPI go out on their own bases in every mode.
    const struct {
        const char* modo;
        Decimal vProd, vOutro, baseII, baseIPI;
    } casos[] = {{"00 = Valor Produtos = Produtos + Imp.Importaçao", 1100_dec, 396.83_dec, 1000_dec, 1100_dec},
                 {"01 = Valor Produtos = somente Produtos ", 1000_dec, 496.83_dec, 1000_dec, 1100_dec},
                 {"02 = Valor Produtos = Produtos + I.I. + Frete + Seguro", 1100_dec, 396.83_dec, 1000_dec, 1100_dec}};
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo);
        ajuste(QStringLiteral("edtNota_I_E_TC"), QString::fromUtf8(c.modo));
        const auto g = guarda();
        ASSERT_TRUE(g);
        const QVariantMap h = aplicativo->primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}},
                                                        QStringLiteral("VLR_II, VLR_IPI, VLR_PIS, VLR_COFINS, BASE_ICMS, VLR_ICMS, VLR_TOTAL"));
        const auto d = [&h](const char* k) { return vk::decimalOf(h.value(QLatin1String(k))).value_or(Decimal(-1)); };
        EXPECT_EQ(d("VLR_II"), ii);
        EXPECT_EQ(d("VLR_IPI"), ipi);
        EXPECT_EQ(d("VLR_PIS"), pis);
        EXPECT_EQ(d("VLR_COFINS"), cofins);
        EXPECT_EQ(d("BASE_ICMS"), bc);
        EXPECT_EQ(d("VLR_ICMS"), icms);
        EXPECT_EQ(d("VLR_TOTAL"), total);

        esvaziaRecebidos();
        TfrmVendasBDv40_v2 l(contexto());
        l.FormActivate();
        l.ReopenGrid_LocateNota(QString::number(g.nroVen));
        emite(l, ++numero);
        if (HasFatalFailure()) return;
        EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA || '|' || NOTA_IMP FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}}).toString(),
                  QStringLiteral("%1|T").arg(numero));
        const QByteArray t = recebido();
        const Decimal vProd = ultimo(t, "vprod"), vOutro = ultimo(t, "voutro"), vII = ultimo(t, "vii"), vIPI = ultimo(t, "vipi"),
                      vFrete = ultimo(t, "vfrete"), vSeg = ultimo(t, "vseg"), vDesc = ultimo(t, "vdesc"), vNF = ultimo(t, "vnf");
        EXPECT_EQ(vProd, c.vProd);
        EXPECT_EQ(vOutro, c.vOutro);
        EXPECT_EQ(vII, ii);
        EXPECT_EQ(vIPI, ipi);
        EXPECT_EQ(ultimo(t, "vicms"), icms);
        // vNF and the payment are the stored total.
        EXPECT_EQ(vNF, total);
        EXPECT_EQ(ultimo(t, "vPag"), total);
        // The sum less the duty's second count is the stored total.
        EXPECT_EQ(vProd - vDesc + vFrete + vSeg + vOutro + vII + vIPI - ii, vNF);
        // Each tax is its base times its rate, whatever the printed products value holds.
        EXPECT_EQ(doGrupo(t, "[II]", "vbc"), c.baseII);
        EXPECT_EQ(doGrupo(t, "[IPITRIB]", "vbc"), c.baseIPI);
        EXPECT_EQ(doGrupo(t, "[IPITRIB]", "pipi"), 5_dec);
        // Valid against the schema and the authority's cross-field rules.
        const QString r = vk::test::nfe::confereDocumento(t);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString() << "\n" << t.toStdString();
    }
}

} // namespace
