// Sales invoices stored by the store, filled into the document record as the issue fills it and
// written by the program's own text writer, each valid against the public NF-e 4.00 schema and
// its cross-field sums (tests/support/EsquemaNfe.h): an interstate sale to a final consumer with
// the destination state's share and poverty fund, the same goods to a registered company (no
// share, the nature's PIS/COFINS situation 08 in its own group), a return of purchased goods
// with the share of them returned, and an import to a Brazilian customer refused at the store.
#include "NotaFixture.h"

#include <tests/support/EsquemaNfe.h>

#include <core/negocio/TabelasIbge.h>
#include <data/ConfigGeral.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <fiscal/nfe/TextoNfe.h>
#include <platform/os/Drives.h>
#include <sales/invoices/PreenchimentoNota.h>

#include <tuple>

namespace {

using vk::Decimal;
using vk::notas::NotaGravada;
using vk::notas::NotaParaGravar;
using namespace vk::test::nfe;

class NfeNotaVenda : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        const QString programa = vk::os::programFolder();
        vk::os::setProgramFolder(QString()); // the IBGE lists of the program's own folder
        ibge.CreateFileEstadoCidade();
        vk::os::setProgramFolder(programa);
        for (const char* s : {
                 "UPDATE MERCADORIAS SET NOM_MER = 'CADEIRA ' || COD_RED, UNI_MER = 'UN', COD_NCM = '94017900', COD_TRI_ICM = 1",
                 "INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ST_PAUTA, CST_IPI, CST_IPI_NT_V, CST_IPI_C, CST_IPI_NT_C) "
                 "VALUES (1, '000', 12, 'F', '50', '53', '00', '03')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (1, 'VENDA A CONSUMIDOR DE FORA', '6.108', 'T', "
                 "'ALIQ^01^ = ( tributavel )')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (2, 'VENDA PARA FORA', '6.102', 'T', "
                 "'NT^08^ = ( sem incidencia )')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (3, 'DEVOLUCAO DE COMPRA', '5.202', 'T', "
                 "'OUTR^49^ = ( outras operacoes de saida )')",
                 "INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (4, 'IMPORTACAO', '3.102', 'T', '50^50')",
             })
            sql(QLatin1String(s));
        ASSERT_TRUE(aplicativo->dtmCommit());
        ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("1.65"));
        ajuste(QStringLiteral("ALIQ_COFINS"), QStringLiteral("7.6"));
        // A consumer of Rio de Janeiro and a registered company there.
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'F', CPF = '529.982.247-25', UF = 'RJ', CIDADE = 'RIO DE JANEIRO', CEP = '20010-000', "
                           "ENDERECO = 'RUA DO OUVIDOR, 50', BAIRRO = 'CENTRO', COD_PAIS = 1058 WHERE CODIGO = 7"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CNPJ, IE, UF, CIDADE, CEP, ENDERECO, BAIRRO, COD_PAIS) VALUES "
                           "(8, 'MOVEIS CARIOCA LTDA', 'A', 'J', '11.444.777/0001-61', '12345678', 'RJ', 'RIO DE JANEIRO', '20010-000', "
                           "'RUA DA CARIOCA, 8', 'CENTRO', 1058)"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    // Two chairs of 3 x 10.00 sold from Porto Alegre, CST 000 at the interstate 12 %.
    static NotaParaGravar venda(int natureza, const char* cfop, int cliente)
    {
        NotaParaGravar n = notaDoTeste();
        n.cab.insert(QStringLiteral("COD_CLI"), cliente);
        n.cab.insert(QStringLiteral("COD_NAT"), natureza);
        n.cab.insert(QStringLiteral("CFOP_NAT"), QLatin1String(cfop));
        n.cab.insert(QStringLiteral("BASE_ICMS"), QStringLiteral("60.00"));
        n.cab.insert(QStringLiteral("VLR_ICMS"), QStringLiteral("7.20"));
        for (QVariantMap& i : n.itens) {
            i.insert(QStringLiteral("cst"), QStringLiteral("000"));
            i.insert(QStringLiteral("cfop"), QString::fromLatin1(cfop).remove(QLatin1Char('.')));
            i.insert(QStringLiteral("P_ICMS"), QStringLiteral("12"));
            i.insert(QStringLiteral("P_BASE_ICM"), QStringLiteral("100"));
            i.insert(QStringLiteral("BASE_ICMS"), QStringLiteral("30.00"));
            i.insert(QStringLiteral("VLR_ICMS"), QStringLiteral("3.60"));
        }
        return n;
    }
    // The issuer: a normal-regime company of Porto Alegre.
    static QVariantMap emitente()
    {
        return {{"COD_UF_EMI", 43}, {"COD_MUN_EMI", 4314902}, {"TIPO_IMP_DANF", "1"}, {"FUSO_HORARIO", 0}, {"NRO_COPIAS2", 1},
                {"TIPO_EMI", "J"}, {"CNPJ_EMI", "11.222.333/0001-81"}, {"CPF_EMI", ""}, {"NOM_EMI", "MOVEIS DO SUL LTDA"},
                {"FAN_EMI", "MOVEIS DO SUL"}, {"IE_EMI", "096/1234567"}, {"IE_SUBST_EMI", ""}, {"IM_EMI", ""},
                {"CNAE_EMI", ""}, {"COD_REG_TRIB", 3}, {"END_EMI", "RUA DOS ANDRADAS"}, {"NRO_END_EMI", "100"},
                {"COMPL_EMI", ""}, {"BAI_EMI", "CENTRO"}, {"MUN_EMI", "PORTO ALEGRE"}, {"UF_EMI", "RS"},
                {"CEP_EMI", "90020-000"}, {"COD_PAIS_EMI", 1058}, {"PAIS_EMI", "BRASIL"}, {"FONE_EMI", "(51) 3333-4444"}};
    }
    // The stored invoice as issued: numbered, filled, written and read back by the schema.
    DocumentoNfe emite(const NotaGravada& g, int cliente)
    {
        sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = :v, SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
        EXPECT_TRUE(aplicativo->dtmCommit());
        reg.OpenFile();
        EXPECT_TRUE(vk::notas::PrintNotaM7(contexto(), *funcoes, reg, vk::notas::opcoesDaLista(*configGeral), g.nroVen, g.integrador, cliente));
        vk::nfe::EscritorTextoNfe escritor(*nfe, ibge, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
        const vk::nfe::TextoNota t = escritor.escreve(reg, reg.tblNotas.FieldByName(QStringLiteral("nota")).AsInteger(), emitente(), {});
        EXPECT_TRUE(t.ok()) << (t.erro ? t.erro->texto().toStdString() : std::string());
        const QString r = confereDocumento(t.bytes);
        EXPECT_TRUE(r.isEmpty()) << r.toStdString() << "\n" << t.bytes.toStdString();
        return leDocumento(t.bytes);
    }

    TabelasIbge ibge;
    vk::nfe::RegistroDocumento reg;
};

// The consumer of another state: every item carries the destination's share (30.00 x (20 - 12)
// % = 2.40) and poverty fund (30.00 x 2 % = 0.60), the totals their sums; the registered company
// gets neither, and the nature's situation 08 goes out as PISNT/COFINSNT 08.
TEST_F(NfeNotaVenda, TheDestinationsShareToAConsumerAndNoneToACompany)
{
    ASSERT_TRUE(EsquemaNfe::instancia().carregado()) << EsquemaNfe::instancia().erroCarga().toStdString();
    NotaParaGravar consumidor = venda(1, "6.108", 7);
    consumidor.cab.insert(QStringLiteral("E_NOTA_DIFAL"), true);
    consumidor.cab.insert(QStringLiteral("ICMS_INTER"), QStringLiteral("12"));
    consumidor.cab.insert(QStringLiteral("ICMS_UF_DEST"), QStringLiteral("20"));
    consumidor.cab.insert(QStringLiteral("ALIQ_FCP"), QStringLiteral("2"));
    const NotaGravada g = grava(consumidor);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT E_NOTA_DIFAL FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}}).toString(),
              QStringLiteral("T"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(ICMS_INTER AS VARCHAR(10)), CAST(ICMS_UF_DEST AS VARCHAR(10)), CAST(ALIQ_FCP AS VARCHAR(10)) "
                                    "FROM ITENS_NOTA ORDER BY CONTROL")),
              QStringList({QStringLiteral("12.00|20.00|2.00"), QStringLiteral("12.00|20.00|2.00")}));
    // The rate the next DIFAL invoice proposes.
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Aliq_FCP")), QStringLiteral("200"));
    const DocumentoNfe d = emite(g, 7);
    ASSERT_TRUE(d.infNFe);
    EXPECT_EQ(d.infNFe->texto(QStringLiteral("ide/idDest")), QStringLiteral("2"));
    EXPECT_EQ(d.infNFe->texto(QStringLiteral("ide/indFinal")), QStringLiteral("1"));
    EXPECT_EQ(d.infNFe->texto(QStringLiteral("dest/indIEDest")), QStringLiteral("9"));
    const auto dets = d.infNFe->todos(QStringLiteral("det"));
    ASSERT_EQ(dets.size(), 2u);
    for (const NoNfe* det : dets) {
        const NoNfe* u = det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMSUFDest"));
        ASSERT_TRUE(u);
        EXPECT_EQ(u->texto(QStringLiteral("vBCUFDest")), QStringLiteral("30.00"));
        EXPECT_EQ(u->texto(QStringLiteral("pICMSUFDest")), QStringLiteral("20.0000"));
        EXPECT_EQ(u->texto(QStringLiteral("pICMSInter")), QStringLiteral("12.00"));
        EXPECT_EQ(u->texto(QStringLiteral("pICMSInterPart")), QStringLiteral("100.0000"));
        EXPECT_EQ(u->texto(QStringLiteral("vICMSUFDest")), QStringLiteral("2.40"));
        EXPECT_EQ(u->texto(QStringLiteral("pFCPUFDest")), QStringLiteral("2.0000"));
        EXPECT_EQ(u->texto(QStringLiteral("vFCPUFDest")), QStringLiteral("0.60"));
        EXPECT_EQ(u->texto(QStringLiteral("vICMSUFRemet")), QStringLiteral("0.00"));
        EXPECT_EQ(det->texto(QStringLiteral("imposto/PIS/PISAliq/CST")), QStringLiteral("01"));
    }
    const NoNfe* tot = d.infNFe->filho(QStringLiteral("total"))->filho(QStringLiteral("ICMSTot"));
    EXPECT_EQ(tot->texto(QStringLiteral("vICMSUFDest")), QStringLiteral("4.80"));
    EXPECT_EQ(tot->texto(QStringLiteral("vFCPUFDest")), QStringLiteral("1.20"));
    EXPECT_EQ(tot->texto(QStringLiteral("vNF")), QStringLiteral("60.00")); // the share is no part of the invoice's value

    // The same goods to a registered company: no share, whatever rates the header kept.
    NotaParaGravar empresa = venda(2, "6.102", 8);
    empresa.cab.insert(QStringLiteral("IND_FINAL"), QStringLiteral("Revenda"));
    empresa.cab.insert(QStringLiteral("ALIQ_FCP"), QStringLiteral("0"));
    const NotaGravada h = grava(empresa);
    ASSERT_TRUE(h) << h.motivo().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT E_NOTA_DIFAL FROM NOTA_FISCAL WHERE NRO_VEN = :v"), {{QStringLiteral("v"), h.nroVen}}).toString(),
              QStringLiteral("F"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("Aliq_FCP")), QStringLiteral("200")) << "kept by an invoice without DIFAL";
    const DocumentoNfe e = emite(h, 8);
    ASSERT_TRUE(e.infNFe);
    EXPECT_EQ(e.infNFe->texto(QStringLiteral("dest/indIEDest")), QStringLiteral("1"));
    for (const NoNfe* det : e.infNFe->todos(QStringLiteral("det"))) {
        EXPECT_EQ(det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMSUFDest")), nullptr);
        EXPECT_EQ(det->texto(QStringLiteral("imposto/PIS/PISNT/CST")), QStringLiteral("08"));
        EXPECT_EQ(det->texto(QStringLiteral("imposto/COFINS/COFINSNT/CST")), QStringLiteral("08"));
    }
    EXPECT_TRUE(e.infNFe->filho(QStringLiteral("total"))->filho(QStringLiteral("ICMSTot"))->texto(QStringLiteral("vICMSUFDest")).isEmpty());
}

// An interstate sale to a final consumer who is no contributor without the DIFAL rates (a
// company without state registration, stored without the group) cannot go out: the issue says
// so, naming the field and the rule, and writes nothing.
TEST_F(NfeNotaVenda, AnInterstateSaleToANonContributorWithoutDifalIsRefusedAtIssue)
{
    rec(QStringLiteral("UPDATE CLIENTES SET IE = '' WHERE CODIGO = 8"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    NotaParaGravar n = venda(1, "6.108", 8);
    n.cab.insert(QStringLiteral("IND_FINAL"), QStringLiteral("Consumo"));
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET NRO_NOTA = :v, SERIE_NFE = 1 WHERE NRO_VEN = :v"), {{QStringLiteral("v"), g.nroVen}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    reg.OpenFile();
    ASSERT_TRUE(vk::notas::PrintNotaM7(contexto(), *funcoes, reg, vk::notas::opcoesDaLista(*configGeral), g.nroVen, g.integrador, 8));
    vk::nfe::EscritorTextoNfe escritor(*nfe, ibge, [] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 15)); });
    const vk::nfe::TextoNota t = escritor.escreve(reg, reg.tblNotas.FieldByName(QStringLiteral("nota")).AsInteger(), emitente(), {});
    ASSERT_TRUE(t.erro);
    EXPECT_TRUE(t.bytes.isEmpty());
    EXPECT_EQ(t.erro->campo, QStringLiteral("% ICMS para fora do estado (item 1)"));
    EXPECT_TRUE(t.erro->motivo.contains(QStringLiteral("DIFAL"))) << t.erro->texto().toStdString();
}

// DIFAL rates the document cannot carry are refused at the store, nothing written.
TEST_F(NfeNotaVenda, DifalRatesTheDocumentCannotCarryAreRefused)
{
    const struct {
        const char *inter, *dest, *fcp, *mensagem;
    } casos[] = {
        {"17", "20", "2", "% ICMS para fora do estado deve ser 4, 7 ou 12 %"},
        {"0", "20", "2", "% ICMS para fora do estado deve ser 4, 7 ou 12 %"},
        {"12", "0", "2", "% ICMS do estado de destino não informado."},
        {"12", "120", "2", "% ICMS do estado de destino acima de 100 %."},
        {"12", "20", "-1", "Fundo de combate a pobreza deve estar entre 0 e 100 %."},
        {"12", "20", "101", "Fundo de combate a pobreza deve estar entre 0 e 100 %."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.inter) + " " + c.dest + " " + c.fcp);
        NotaParaGravar n = venda(1, "6.108", 7);
        n.cab.insert(QStringLiteral("E_NOTA_DIFAL"), true);
        n.cab.insert(QStringLiteral("ICMS_INTER"), QLatin1String(c.inter));
        n.cab.insert(QStringLiteral("ICMS_UF_DEST"), QLatin1String(c.dest));
        n.cab.insert(QStringLiteral("ALIQ_FCP"), QLatin1String(c.fcp));
        const NotaGravada g = grava(n);
        ASSERT_FALSE(g);
        EXPECT_TRUE(g.motivo().startsWith(QString::fromUtf8(c.mensagem))) << g.motivo().toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
}

// A return of purchased goods referencing the purchase's key: 4 of the 10 chairs bought go back
// with their IPI, so the item carries 40 % returned and the IPI returned, never the IPI rate.
// The caller hands the IPI the product's own rule gives over the return's amount (8 % of 40.00);
// the store gives the item the purchase's instead (10.00 over 10 chairs, 4 of them) and the
// total follows.
TEST_F(NfeNotaVenda, AReturnCarriesTheShareOfTheGoodsReturned)
{
    const QString base = QStringLiteral("4326111122233300018155001000001234100004567");
    ASSERT_EQ(base.size(), 43);
    const QString chave = base + vk::nfe::Modulo11NFE(base);
    sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR, NRO_NOT, SERIE, CHAVE_NFE) VALUES (5, 1234, '1', :k)"), {{QStringLiteral("k"), chave}});
    sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_FOR, NRO_NOT, SERIE, COD_MER, QTD_MER, QTD_TOTAL, CONTROL, P_IPI, VLR_IPI) "
                       "VALUES (5, 1234, '1', 1, 10, 10, 1, 10, 10.00)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    const vk::Decimal ipiDevolvido = (vk::Decimal(10) * vk::Decimal(4)).divide(vk::Decimal(10), 2);
    NotaParaGravar n = venda(3, "5.202", 8);
    n.finalidade = 4;
    n.forma = vk::notas::FormaPagamento::Outras;
    n.tipoReferencia = QStringLiteral("NFE");
    n.referencias = {{0, QString(), chave}};
    n.cab.insert(QStringLiteral("TIPO_NOTA"), QStringLiteral("S"));
    n.cab.insert(QStringLiteral("IND_FINAL"), QStringLiteral("Revenda"));
    n.itens.removeLast();
    QVariantMap& i = n.itens.first();
    i.insert(QStringLiteral("QTD_MER"), QStringLiteral("4"));
    i.insert(QStringLiteral("SUB_TOT"), QStringLiteral("40.00"));
    i.insert(QStringLiteral("BASE_ICMS"), QStringLiteral("40.00"));
    i.insert(QStringLiteral("VLR_ICMS"), QStringLiteral("4.80"));
    i.insert(QStringLiteral("P_IPI"), QStringLiteral("8"));
    i.insert(QStringLiteral("VLR_IPI"), QStringLiteral("3.20"));
    n.cab.insert(QStringLiteral("VLR_PRO"), QStringLiteral("40.00"));
    n.cab.insert(QStringLiteral("BASE_ICMS"), QStringLiteral("40.00"));
    n.cab.insert(QStringLiteral("VLR_ICMS"), QStringLiteral("4.80"));
    n.cab.insert(QStringLiteral("VLR_IPI"), QStringLiteral("3.20"));
    n.cab.insert(QStringLiteral("VLR_TOTAL"), QStringLiteral("43.20"));
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CAST(VLR_IPI AS VARCHAR(20)) || '|' || CAST(VLR_TOTAL AS VARCHAR(20)) FROM NOTA_FISCAL WHERE NRO_VEN = :v"),
                    {{QStringLiteral("v"), g.nroVen}})
                  .toString(),
              ipiDevolvido.toString() + QLatin1Char('|') + (vk::Decimal(40) + ipiDevolvido).round(2).toString());
    const DocumentoNfe d = emite(g, 8);
    ASSERT_TRUE(d.infNFe);
    EXPECT_EQ(d.infNFe->texto(QStringLiteral("ide/finNFe")), QStringLiteral("4"));
    const NoNfe* det = d.infNFe->filho(QStringLiteral("det"));
    EXPECT_EQ(det->texto(QStringLiteral("impostoDevol/pDevol")), QStringLiteral("40.00"));
    EXPECT_EQ(det->texto(QStringLiteral("impostoDevol/IPI/vIPIDevol")), ipiDevolvido.toString());
    EXPECT_EQ(d.infNFe->texto(QStringLiteral("total/ICMSTot/vIPIDevol")), ipiDevolvido.toString());
    EXPECT_EQ(d.infNFe->texto(QStringLiteral("total/ICMSTot/vNF")), (vk::Decimal(40) + ipiDevolvido).round(2).toString());
}

// A complementary invoice or a return handed to the store without its referenced document
// (whatever window or job hands it) is refused naming the field, and nothing is written.
TEST_F(NfeNotaVenda, AComplementOrAReturnWithoutItsDocumentIsRefusedByTheStore)
{
    for (const auto& [finalidade, cfop, diz] : {std::tuple{4, "5.202", "finalidade 4 - Devolução precisa do documento"},
                                                std::tuple{2, "6.102", "finalidade 2 - Complementar precisa do documento"}}) {
        SCOPED_TRACE(finalidade);
        NotaParaGravar n = venda(finalidade == 4 ? 3 : 2, cfop, 8);
        n.finalidade = finalidade;
        n.forma = vk::notas::FormaPagamento::Outras;
        const NotaGravada g = grava(n);
        ASSERT_FALSE(g);
        EXPECT_TRUE(g.motivo().startsWith(QString::fromUtf8("Documento referenciado: a nota de ") + QString::fromUtf8(diz))) << g.motivo().toStdString();
    }
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    EXPECT_EQ(conta(QStringLiteral("NOTAFISCAL_REF")), 0);
}

// An import to a Brazilian customer would go out with its CPF where the foreign document is
// required: the store refuses it and writes nothing.
TEST_F(NfeNotaVenda, AnImportToABrazilianCustomerIsRefused)
{
    NotaParaGravar n = venda(4, "3.102", 7);
    n.cab.insert(QStringLiteral("TIPO_NOTA"), QStringLiteral("E"));
    const NotaGravada g = grava(n);
    ASSERT_FALSE(g);
    EXPECT_TRUE(g.motivo().startsWith(QString::fromUtf8("Operação com o exterior (CFOP 3.102): escolha um cliente do exterior."))) << g.motivo().toStdString();
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    // The same invoice to a supplier abroad is stored.
    rec(QStringLiteral("UPDATE CLIENTES SET COD_PAIS = 1600, NOME_PAIS = 'CHINA', UF = 'EX' WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    EXPECT_TRUE(grava(n));
}

} // namespace
