// The document record filled from stored invoices (rows written by the test on real databases):
// codes, NCM, prices with and without the printed discount, ICMS by CST (deferral, Simples
// Nacional credit with its message, single-phase fuel), PIS/COFINS by nature, the freight
// share, FCP and DIFAL, CFOP totals, references, the NFS-e packed fields, the country, import
// lines by print mode, and three invoices in one run.
#include "NotaFixture.h"

#include <data/dtmReceber.h>
#include <sales/invoices/PreenchimentoNota.h>

namespace {

using vk::Decimal;
using namespace vk::literals;
using namespace vk::notas;

// Stores invoices in the test databases, fills an in-memory document record from them and compares
// the record's fields with worked values. A test writes rows with nota() and item(), changes
// settings with ajuste() where it needs them, then calls preenche(), which commits, reopens the
// record and runs the fill once per invoice. The readers it(), itd() and cab() take the row the
// table's cursor stands on, so a test steps with Next() between checks, and a new fill puts the
// items and invoices back on their first row. Settings and rows stay in force for later fills
// within the same test.
class PreenchimentoNota : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the statements below would run on databases that did not open properly.
        if (HasFatalFailure()) return;
        // One rule for all products present keeps the expected values computable: product 1
        // becomes PRODUTO 1, barcode 7890000000001 and reference REF-1.
        sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'PRODUTO ' || COD_RED, UNI_MER = 'UN', COD_BAR = '789000000000' || COD_RED, "
                           "REF_MER = 'REF-' || COD_RED, COD_NCM = 12345678, COD_TRI_ICM = 1"));
        // Two IPI situations are stored, 50 and 53; an item without an IPI value must come out
        // with the second.
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, CST, ICMS_V, ST_PAUTA, CST_IPI, CST_IPI_NT_V) VALUES (1, '000', 17, 'F', '50', '53')"));
        // The pair in TIPO_PC becomes the tax group names of the record: 01^01 is expected as
        // PIS01, and the 07^07 of the next nature as COFINS07.
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (1, 'VENDA', '5.102', 'T', '01^01')"));
        // PC_ISENTO makes this the nature whose items must have zero PIS/COFINS base and rate,
        // whatever the settings say. An item picks it with COD_CFOP_ITEM = 2.
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC, PC_ISENTO) VALUES (2, 'ISENTA', '5.949', 'T', '07^07', 'T')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (3, 'ANA PAULA')"));
        // The customer is updated through another database with a transaction of its own, so main
        // and receivables are committed separately.
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'J', CNPJ = '12.345.678/0001-90', IE = '0960012345', UF = 'RS', CIDADE = 'PASSO FUNDO', "
                           "COD_PAIS = 1058, NOME_PAIS = 'BRASIL' WHERE CODIGO = 7"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // An invoice of customer 7 (integrador 100) with the header columns given.
    void nota(int nroVen, const QVariantMap& cab = {})
    {
        // A plain cash sale of 100. The invoices of a test share number 1234 unless overridden, so
        // only NRO_VEN tells them apart.
        QVariantMap v{{QStringLiteral("NRO_VEN"), nroVen}, {QStringLiteral("INTEGRADOR"), 100}, {QStringLiteral("COD_CLI"), 7},
                      {QStringLiteral("NRO_NOTA"), 1234}, {QStringLiteral("SERIE_NFE"), 1}, {QStringLiteral("COD_NAT"), 1},
                      {QStringLiteral("CFOP_NAT"), QStringLiteral("5.102")}, {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")},
                      {QStringLiteral("NROTITULO"), QStringLiteral("VENDA A VISTA")}, {QStringLiteral("DATA_EMI"), QDate(2026, 12, 1)},
                      {QStringLiteral("DATA_SAI"), QDate(2026, 12, 1)}, {QStringLiteral("VLR_PRO"), 100}, {QStringLiteral("VLR_TOTAL"), 100},
                      {QStringLiteral("FINALIDADE_NFE"), 1}, {QStringLiteral("COD_VEN"), 3}, {QStringLiteral("COD_SER"), 0}};
        // insert() replaces the value of a key already there, so a column given by the test wins
        // over the default and a new one is added.
        for (auto it = cab.begin(); it != cab.end(); ++it) v.insert(it.key(), it.value());
        insere(QStringLiteral("NOTA_FISCAL"), v);
        // The texts land in different places: OBS_GERAL opens obs_Geral, HIST1 becomes an
        // observation row, HIST7 becomes da_obs1 and NOM_TRA the carrier's name.
        insere(QStringLiteral("OBSCORPONOTA"), {{QStringLiteral("NRO_VEN"), nroVen}, {QStringLiteral("NRO_NOTA"), nroVen}, {QStringLiteral("COD_CLI"), 7},
                                                {QStringLiteral("OBS_GERAL"), QStringLiteral("OBS DA NOTA")}, {QStringLiteral("HIST1"), QStringLiteral("LINHA 1")},
                                                {QStringLiteral("HIST7"), QStringLiteral("DADO 1")}, {QStringLiteral("NOM_TRA"), QStringLiteral("TRANSPORTES SUL")}});
    }
    void item(int nroVen, int controle, int produto, const QVariantMap& colunas = {})
    {
        // The defaults agree with each other: 2 x 25 = 50, and 17 % of 50 is 8.5. Overriding
        // SUB_TOT alone leaves BASE_ICMS at 50 and VLR_ICMS at 8.5, which some expected totals
        // below depend on.
        QVariantMap v{{QStringLiteral("NRO_VEN"), nroVen}, {QStringLiteral("INTEGRADOR"), 100}, {QStringLiteral("CONTROL"), controle},
                      {QStringLiteral("NRO_ITEM"), controle}, {QStringLiteral("COD_MER"), produto}, {QStringLiteral("QTD_MER"), 2},
                      {QStringLiteral("QTD_TOTAL"), 2}, {QStringLiteral("VLR_UNI"), 25}, {QStringLiteral("SUB_TOT"), 50},
                      {QStringLiteral("CST_ITEM"), QStringLiteral("000")}, {QStringLiteral("CFOP_ITEM"), QStringLiteral("5102")},
                      {QStringLiteral("P_ICMS"), 17}, {QStringLiteral("BASE_ICMS"), 50}, {QStringLiteral("VLR_ICMS"), 8.5},
                      {QStringLiteral("P_BASE_ICM"), 100}, {QStringLiteral("COD_SER"), 0}};
        for (auto it = colunas.begin(); it != colunas.end(); ++it) v.insert(it.key(), it.value());
        insere(QStringLiteral("ITENS_NOTA"), v);
    }
    void insere(const QString& tabela, const QVariantMap& v)
    {
        // Column names and placeholders come from the same pass over the map, so they stay in
        // step, and each placeholder is named after its column so that the map itself can serve as
        // the bindings. Table and column names go into the SQL text as they are; only values are
        // bound.
        QStringList nomes, params;
        for (auto it = v.begin(); it != v.end(); ++it) {
            nomes << it.key();
            params << QLatin1Char(':') + it.key();
        }
        sql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1Char(',')), params.join(QLatin1Char(','))), v);
    }
    // Fills the record with the invoices given, in one run.
    vk::nfe::RegistroDocumento& preenche(std::initializer_list<int> notas, const OpcoesPreenchimento& o = {})
    {
        // Commits what the test wrote since the last fill, so callers need no commit for main
        // database rows; changes to the receivables database they must commit themselves. EXPECT
        // is used because an ASSERT cannot return from a function with a result.
        EXPECT_TRUE(aplicativo->dtmCommit());
        // Reopening must leave the record empty: the import test fills four times and still counts
        // the observation rows of a single run.
        reg.OpenFile();
        // 100 and 7 are the integrador and customer nota() writes by default; an invoice stored
        // with others would not match this call.
        for (int v : notas) EXPECT_TRUE(PrintNotaM7(contexto(), *funcoes, reg, o, v, 100, 7)) << v;
        // The fill leaves the cursors wherever it ended, and the readers below use the current
        // row. Only these two tables are rewound; obs() rewinds its own.
        reg.tblNotas.First();
        reg.tblItens.First();
        return reg;
    }
    QString it(const char* campo) { return reg.tblItens.FieldByName(QLatin1String(campo)).AsString(); }
    Decimal itd(const char* campo) { return reg.tblItens.FieldByName(QLatin1String(campo)).AsDecimal(); }
    QString cab(const char* campo) { return reg.tblNotas.FieldByName(QLatin1String(campo)).AsString(); }
    QStringList obs()
    {
        // Gives each row as "invoice|text" and leaves the cursor past the end, so read a field of
        // this table only after moving it again.
        QStringList l;
        for (reg.tblObsCorpo.First(); !reg.tblObsCorpo.Eof(); reg.tblObsCorpo.Next())
            l << QString::number(reg.tblObsCorpo.FieldByName(QStringLiteral("nota")).AsInteger()) + QLatin1Char('|') +
                     reg.tblObsCorpo.FieldByName(QStringLiteral("observacao")).AsString();
        return l;
    }
    vk::nfe::RegistroDocumento reg;
};

TEST_F(PreenchimentoNota, HeaderItemsInEntryOrderAndTotals)
{
    nota(50, {{QStringLiteral("BASE_ICMS"), 100}, {QStringLiteral("VLR_ICMS"), 17}});
    // Stored with CONTROL 2 ahead of 1, so a fill that followed insertion order would show product
    // 2 first and fail.
    item(50, 2, 2);
    item(50, 1, 1, {{QStringLiteral("LINHA_LIVRE1"), QStringLiteral("COR AZUL")}});
    preenche({50});
    ASSERT_EQ(reg.tblNotas.RecordCount(), 1);
    EXPECT_EQ(cab("nro_not"), QStringLiteral("1234"));
    EXPECT_EQ(cab("sai_not"), QStringLiteral("X"));
    EXPECT_EQ(cab("nat_not"), QStringLiteral("VENDA"));
    EXPECT_EQ(cab("nom_not"), QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(cab("cnpj_not"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(cab("IE_not"), QStringLiteral("0960012345"));
    EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("cod_pais")).AsInteger(), 0); // Brazil: no country fields
    EXPECT_EQ(cab("Dat_emi_not"), QStringLiteral("01/12/2026"));
    EXPECT_EQ(cab("base_icm_not"), QStringLiteral("100.00"));
    EXPECT_EQ(cab("vlr_total_not"), QStringLiteral("100.00"));
    EXPECT_EQ(cab("t_nom_not"), QStringLiteral("TRANSPORTES SUL"));
    EXPECT_EQ(cab("da_obs1"), QStringLiteral("DADO 1"));
    // Three sources joined in a fixed order: the stored OBS_GERAL, the name of seller 3 and the
    // payment form. The blank before "Vendedor" is part of the expected text.
    EXPECT_EQ(cab("obs_Geral"), QStringLiteral("OBS DA NOTA\r\n Vendedor: ANA PAULA\r\nForma de pagamento: Venda a vista"));
    // Items by their entry order (CONTROL), numbered from 1.
    EXPECT_EQ(reg.tblItens.RecordCount(), 2);
    EXPECT_EQ(it("cod_mer"), QStringLiteral("1"));
    EXPECT_EQ(it("nro_item"), QStringLiteral("1"));
    EXPECT_EQ(it("nom_pro"), QStringLiteral("PRODUTO 1 COR AZUL"));
    EXPECT_EQ(it("cod_ncm"), QStringLiteral("12345678"));
    EXPECT_EQ(it("cod_bar"), QStringLiteral("7890000000001"));
    EXPECT_EQ(it("vlr_uni_pro"), QStringLiteral("25.0000"));
    EXPECT_EQ(it("sub_tot_pro"), QStringLiteral("50.00"));
    EXPECT_EQ(it("st_pro"), QStringLiteral("000"));
    EXPECT_EQ(it("cst_IPI"), QStringLiteral("53")); // no IPI value: the not-taxed situation
    EXPECT_EQ(it("tipo_pis"), QStringLiteral("PIS01"));
    EXPECT_EQ(itd("pis_vbc"), 50_dec);
    // The prefix is NRO_VEN (50), not the invoice number 1234.
    EXPECT_EQ(obs(), QStringList{QStringLiteral("50|LINHA 1")});
    ASSERT_EQ(reg.tblPagamentos.RecordCount(), 1);
    EXPECT_EQ(reg.tblPagamentos.FieldByName(QStringLiteral("for_pag")).AsInteger(), 1);
}

TEST_F(PreenchimentoNota, CodesNcmAndPricesByTheSettings)
{
    // The two settings in all four combinations. The reference wins over the barcode when both are
    // on, and the product code is used when both are off.
    struct Caso {
        const char *barras, *referencia, *codigo;
    } casos[] = {{"NAO", "NAO", "1"}, {"SIM", "NAO", "7890000000001"}, {"SIM", "SIM", "REF-1"}, {"NAO", "SIM", "REF-1"}};
    nota(51);
    // 2 x 25 = 50 less 5 gives the stored 45, so the net unit price is 45 / 2 = 22.50.
    item(51, 1, 1, {{QStringLiteral("P_DESC"), 10}, {QStringLiteral("VLR_DESC"), 5}, {QStringLiteral("SUB_TOT"), 45}});
    // A zero NCM must print as 00 rather than 0 or blank.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_NCM = 0 WHERE COD_RED = 1"));
    for (const Caso& c : casos) {
        // Both settings are written in every round, because the value of the round before would
        // otherwise remain.
        ajuste(QStringLiteral("chkPrintCodBar_NFE"), QLatin1String(c.barras));
        ajuste(QStringLiteral("chkPrintRef_Nfe"), QLatin1String(c.referencia));
        preenche({51});
        EXPECT_EQ(it("cod_pro"), QLatin1String(c.codigo)) << c.barras << c.referencia;
        EXPECT_EQ(it("cod_ncm"), QStringLiteral("00"));
        // Discount not printed: the net unit price.
        EXPECT_EQ(it("vlr_uni_pro"), QStringLiteral("22.5000"));
        EXPECT_EQ(it("sub_tot_pro"), QStringLiteral("45.00"));
    }
    // With the discount printed the same row shows gross figures: 25 a unit, 50 in total and the 5
    // in its own field, so 50 - 5 still gives the stored 45.
    OpcoesPreenchimento o;
    o.descontoImpresso = true;
    o.semCodBarras = true;
    preenche({51}, o);
    EXPECT_EQ(it("vlr_uni_pro"), QStringLiteral("25.0000"));
    EXPECT_EQ(itd("vlr_desconto"), 5_dec);
    EXPECT_EQ(it("sub_tot_pro"), QStringLiteral("50.00"));
    EXPECT_TRUE(it("cod_bar").isEmpty());
}

TEST_F(PreenchimentoNota, IcmsByCstAndTheCreditMessage)
{
    // The rate is written with a decimal comma here and with a point in the PIS/COFINS test; both
    // forms must be read as decimals.
    ajuste(QStringLiteral("ALIQ_CRED_ICMS"), QStringLiteral("1,25"));
    ajuste(QStringLiteral("chkPrint_CredIcm_nfe"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtMsnCrd1_1"), QStringLiteral("PERMITE O APROVEITAMENTO DO CREDITO DE ICMS "));
    // The marks in angle brackets are replaced by the credit's figures, and they appear in both
    // lower and upper case.
    ajuste(QStringLiteral("edtMsnCrd1_2"), QStringLiteral("NO VALOR DE R$ <valor_icms>"));
    ajuste(QStringLiteral("edtMsnCrd2_1"), QStringLiteral("ALIQUOTA <ALIQ_CRE>% BASE <BASE_ICMS>"));
    nota(52, {{QStringLiteral("BASE_ICMS"), 0}});
    // BASE_ICMS stays at its default of 50, so the 80 expected as the base can only come from
    // SUB_TOT. The header base stored as 0 then rises to 80.
    item(52, 1, 1, {{QStringLiteral("CST_ITEM"), QStringLiteral("051")}, {QStringLiteral("VLR_ICMS"), 0}, {QStringLiteral("SUB_TOT"), 80}});
    item(52, 2, 2, {{QStringLiteral("CST_ITEM"), QStringLiteral("0101")}, {QStringLiteral("SUB_TOT"), 200}});
    // For this CST the tax is an amount per unit: quantity 100 x 1.47 = 147. The default P_ICMS of
    // 17 is still stored but must print as 0.
    item(52, 3, 3, {{QStringLiteral("CST_ITEM"), QStringLiteral("061")}, {QStringLiteral("QTD_MER"), 100}, {QStringLiteral("P_ICMS_MONO"), 1.47}});
    produto(3, 100);
    preenche({52});
    // CST 51 fully deferred: the rule's rate, the item as base, 100 % deferred, in the header base.
    EXPECT_EQ(it("icm_pro"), QStringLiteral("17"));
    EXPECT_EQ(itd("bc_icms"), 80_dec);
    EXPECT_EQ(itd("pIcmsDif"), 100_dec);
    EXPECT_EQ(cab("base_icm_not"), QStringLiteral("80.00"));
    reg.tblItens.Next();
    EXPECT_EQ(itd("Aliq_Cred_Icms"), Decimal::parse(QStringLiteral("1.25")));
    reg.tblItens.Next();
    // The base here is the quantity, not money.
    EXPECT_EQ(itd("bc_icms_s"), 100_dec);
    EXPECT_EQ(itd("icm_pro_st"), Decimal::parse(QStringLiteral("1.47")));
    EXPECT_EQ(itd("vlr_icms_St"), 147_dec);
    EXPECT_EQ(it("icm_pro"), QStringLiteral("0"));
    // Only the 0101 item enters the credit: 200 x 1.25 % = 2.50. Counting the other two items
    // would raise both the base and the value.
    EXPECT_TRUE(cab("obs_Geral").contains(QStringLiteral("NO VALOR DE R$ 2.50\r\nALIQUOTA 1.25% BASE 200.00\r\n"))) << cab("obs_Geral").toStdString();
}

TEST_F(PreenchimentoNota, PisCofinsFreightShareFcpDifalAndCfopTotals)
{
    ajuste(QStringLiteral("ALIQ_PIS"), QStringLiteral("0.65"));
    ajuste(QStringLiteral("ALIQ_COFINS"), QStringLiteral("3.00"));
    ajuste(QStringLiteral("chk_Tot_Cfop_Adc"), QStringLiteral("SIM"));
    // VLR_BC_PC 90 over products of 100 is the margin base shared among the items: the first gets
    // 90 x 30 / 100 = 27.
    nota(53, {{QStringLiteral("VLR_PRO"), 100}, {QStringLiteral("VLR_BC_PC"), 90}});
    item(53, 1, 1, {{QStringLiteral("SUB_TOT"), 30}, {QStringLiteral("ALIQ_FCP"), 2}, {QStringLiteral("VLR_FCP"), 0.6}, {QStringLiteral("BC_FCP"), 30}});
    // Only the nature changes; CFOP_ITEM keeps 5102, so this item is still added to the 5102 line
    // of the CFOP totals.
    item(53, 2, 2, {{QStringLiteral("SUB_TOT"), 70}, {QStringLiteral("COD_CFOP_ITEM"), 2}});
    preenche({53});
    // The margin base shared by value; the exempt nature's item has none.
    EXPECT_EQ(itd("pis_vbc"), 27_dec);
    EXPECT_EQ(itd("pis_ppis"), Decimal::parse(QStringLiteral("0.65")));
    EXPECT_EQ(itd("cofins_aliq"), 3_dec);
    EXPECT_EQ(itd("pFcp"), 2_dec);
    EXPECT_EQ(itd("vlr_fcp"), Decimal::parse(QStringLiteral("0.6")));
    reg.tblItens.Next();
    EXPECT_EQ(it("tipo_cofins"), QStringLiteral("COFINS07"));
    EXPECT_EQ(itd("pis_vbc"), 0_dec);
    EXPECT_EQ(itd("cofins_aliq"), 0_dec);
    // One line adds both items: 30 + 70 = 100 of products, and the default bases and taxes, 50 +
    // 50 = 100 and 8.5 + 8.5 = 17.
    EXPECT_TRUE(cab("obs_Geral").endsWith(QStringLiteral("\r\nCfop = 5102 CST = 000 ICMS = 17 %  V.P = 100.00  B.C.= 100.00  V.I.= 17.00")))
        << cab("obs_Geral").toStdString();
    // With the freight in the base: the item's share of freight, insurance and others less discount.
    ajuste(QStringLiteral("chkBC_PC_adcFrete"), QStringLiteral("SIM"));
    // 10 + 2 + 1 - 3 = 10 to share by value. VLR_BC_PC is still 90, yet the expected base starts
    // from the item's 30 and not from 27.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET VLR_FRE = 10, VLR_SEG = 2, VLR_OUT = 1, VLR_DES = 3 WHERE NRO_VEN = 53"));
    preenche({53});
    // The cursor stood on the second item before this fill; preenche() has put it back on the
    // first.
    EXPECT_EQ(itd("pis_vbc"), 33_dec); // 30 + 10 x 30 / 100
    // A DIFAL invoice: the interstate fields instead of the FCP ones.
    sql(QStringLiteral("UPDATE NOTA_FISCAL SET E_NOTA_DIFAL = 'T' WHERE NRO_VEN = 53"));
    sql(QStringLiteral("UPDATE ITENS_NOTA SET ICMS_INTER = 12, ICMS_UF_DEST = 18 WHERE CONTROL = 1"));
    preenche({53});
    EXPECT_EQ(itd("icmsInter"), 12_dec);
    EXPECT_EQ(itd("icmsUfDest"), 18_dec);
    // The same stored 2 % moves to the destination state's field, and pFcp must be zero so that it
    // is not shown twice.
    EXPECT_EQ(itd("fcpUfDest"), 2_dec);
    EXPECT_EQ(itd("pFcp"), 0_dec);
}

TEST_F(PreenchimentoNota, ReferencesServiceFieldsCountryAndThreeInvoices)
{
    const QString nfe = QStringLiteral("43261200000000000001555500100000012310000017");
    QString nfce = nfe;
    // The two digits at index 20 of an access key are the document model, 55 for NF-e and 65 for
    // NFC-e. Both rows are stored as REFNFE, so the key alone tells which label the text gets.
    nfce.replace(20, 2, QStringLiteral("65"));
    nota(54, {{QStringLiteral("TIPO_NREF"), QStringLiteral("REFNFE")}});
    item(54, 1, 1);
    for (const QString& k : {nfe, nfce})
        insere(QStringLiteral("NOTAFISCAL_REF"), {{QStringLiteral("NRO_VEN"), 54}, {QStringLiteral("INTEGRADOR"), 100},
                                                  {QStringLiteral("TIPO_NREF"), QStringLiteral("REFNFE")}, {QStringLiteral("CHAVE_NREF"), k}});
    // This kind of reference has no key; its number and series take the key's place, giving
    // REFECF^77^2^.
    insere(QStringLiteral("NOTAFISCAL_REF"), {{QStringLiteral("NRO_VEN"), 54}, {QStringLiteral("INTEGRADOR"), 100}, {QStringLiteral("TIPO_NREF"), QStringLiteral("REFECF")},
                                              {QStringLiteral("NRO_N_C_REF"), 77}, {QStringLiteral("SERIE_NREF"), QStringLiteral("2")}});
    // A service invoice reuses columns: NRO_PEDIDO is read as the city of the service and
    // COD_EXPORT as the tax nature.
    nota(55, {{QStringLiteral("E_NFSE"), QStringLiteral("T")}, {QStringLiteral("VLR_PIS"), 0.65}, {QStringLiteral("VLR_SER"), 5},
              {QStringLiteral("ALIQ_ISS"), 5}, {QStringLiteral("COD_EXPORT"), 1401}, {QStringLiteral("NRO_PEDIDO"), 4314100}});
    item(55, 1, 2);
    nota(56);
    item(56, 1, 1);
    // The customer is shared, so the country changes for all three invoices. It needs its own
    // commit, as preenche() commits only the main database.
    rec(QStringLiteral("UPDATE CLIENTES SET COD_PAIS = 1600, NOME_PAIS = 'CHINA' WHERE CODIGO = 7"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    OpcoesPreenchimento o;
    o.documentosNaObs = true;
    preenche({54, 55, 56}, o);
    ASSERT_EQ(reg.tblNotas.RecordCount(), 3);
    EXPECT_EQ(reg.tblItens.RecordCount(), 3);
    EXPECT_EQ(reg.tblPagamentos.RecordCount(), 3);
    EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("cod_pais")).AsInteger(), 1600);
    // Each reference is closed by a line break, the last one too, in the order stored. The field
    // holds bytes and is decoded before the comparison.
    EXPECT_EQ(QString::fromUtf8(reg.tblNotas.FieldByName(QStringLiteral("notas_refer")).value().toByteArray()),
              QStringLiteral("REFNFE^") + nfe + QStringLiteral("^0^\r\nREFNFE^") + nfce + QStringLiteral("^0^\r\nREFECF^77^2^\r\n"));
    EXPECT_TRUE(cab("obs_Geral").endsWith(QStringLiteral("\r\nNfe: ") + nfe + QStringLiteral("   Nfce: ") + nfce + QStringLiteral("  \r\nC.F.: 77-2   ")))
        << cab("obs_Geral").toStdString();
    reg.tblNotas.Next();
    // Model and series must both be 99 even though SERIE_NFE is stored as 1.
    EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("Modelo")).AsInteger(), 99);
    EXPECT_EQ(cab("serie_not"), QStringLiteral("99"));
    EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("cid_prest_servico")).AsInteger(), 4314100);
    // The carrier fields hold packed name=value pairs here, so TRANSPORTES SUL must not appear.
    // Taxes with no stored value are written as 0, not left out.
    EXPECT_EQ(cab("t_nom_not"), QStringLiteral("vPis=0.65:vCofins=0:vIr=0:"));
    EXPECT_EQ(cab("t_end_not"), QStringLiteral("vIss=5:aIss=5:vInss=0:"));
    EXPECT_EQ(cab("t_marca_not"), QStringLiteral("natTrib=1401^"));
    // Unlike the goods invoice of the first test, this one gets neither the seller nor the payment
    // line.
    EXPECT_EQ(cab("obs_Geral"), QStringLiteral("OBS DA NOTA"));
    // Every row carries its invoice.
    reg.tblItens.Last();
    // All three invoices have number 1234, so 56 shows that the rows are keyed by NRO_VEN.
    EXPECT_EQ(reg.tblItens.FieldByName(QStringLiteral("nota")).AsInteger(), 56);
}

TEST_F(PreenchimentoNota, ImportLinesByPrintMode)
{
    nota(57, {{QStringLiteral("NOTA_IMP_EXP"), QStringLiteral("IE")}, {QStringLiteral("NRO_DI"), QStringLiteral("DI123")}, {QStringLiteral("COD_EXPORT"), 9},
              {QStringLiteral("VLR_PRO"), 100}, {QStringLiteral("VLR_II"), 10}, {QStringLiteral("VLR_PIS"), 2}, {QStringLiteral("VLR_COFINS"), 8},
              {QStringLiteral("VLR_FRE"), 5}, {QStringLiteral("VLR_SEG"), 1}, {QStringLiteral("NOME_RESP"), QStringLiteral("1^2")}});
    item(57, 1, 1, {{QStringLiteral("SUB_TOT"), 100}, {QStringLiteral("VLR_II"), 10}, {QStringLiteral("VLR_PIS"), 2}, {QStringLiteral("VLR_COFINS"), 8},
                    {QStringLiteral("VLR_DESP_ADU"), 3}, {QStringLiteral("VLR_FRETE"), 5}, {QStringLiteral("VLR_SEGURO"), 1},
                    {QStringLiteral("NRO_ADICAO"), 1}, {QStringLiteral("NRO_SEQUENCIA"), 1}});
    // Outras is at least PIS 2 + COFINS 8 + customs 3 = 13. Mode 0 adds the duty to the item, 100
    // + 10; mode 1 moves it to the others, 13 + 10 = 23; mode 2 adds duty, freight and insurance,
    // 100 + 10 + 5 + 1 = 116; mode 3 adds freight and insurance only, 106. With a single item, the
    // header's product total equals the item's.
    struct Caso {
        int modo;
        const char *subtotal, *outras, *produtos;
    } casos[] = {{0, "110.00", "13", "110.00"}, {1, "100.00", "23", "100.00"}, {2, "116.00", "13", "116.00"}, {3, "106.00", "13", "106.00"}};
    for (const Caso& c : casos) {
        OpcoesPreenchimento o;
        o.importacao = c.modo;
        preenche({57}, o);
        EXPECT_EQ(it("sub_tot_pro"), QLatin1String(c.subtotal)) << c.modo;
        EXPECT_EQ(itd("vlr_outras"), Decimal::parse(QLatin1String(c.outras))) << c.modo;
        EXPECT_EQ(cab("vlr_tot_pro_not"), QLatin1String(c.produtos)) << c.modo;
        EXPECT_EQ(cab("desc_senar"), QStringLiteral("IE"));
        // The expected 1 is the part of NOME_RESP ahead of the ^.
        EXPECT_EQ(reg.tblNotas.FieldByName(QStringLiteral("tpViaTransporte")).AsInteger(), 1);
    }
    // Read after the loop, so these are the rows of the last run, mode 3. The size is asserted
    // first because at() needs a valid index.
    const QStringList l = obs();
    ASSERT_EQ(l.size(), 5);
    // Rows of an item carry invoice and item together: 57 followed by 001.
    EXPECT_TRUE(l.at(1).startsWith(QStringLiteral("57001|ndi=DI123^ddi="))) << l.at(1).toStdString();
    EXPECT_EQ(l.at(3), QStringLiteral("57001|cExp=9"));
}

// The import's ICMS the shop's total counts goes to the other expenses, item and header, by
// every print mode; an export's header keeps its own.
TEST_F(PreenchimentoNota, ImportIcmsInTheOtherExpensesWhenTheTotalCountsIt)
{
    // The import and the export have identical headers apart from the type, so any difference in
    // the results comes from it. The first pair is spelled out to give the braced list its element
    // type.
    for (const auto& [nroVen, tipo] : {std::pair{58, "IE"}, {59, "EX"}})
        nota(nroVen, {{QStringLiteral("NOTA_IMP_EXP"), QLatin1String(tipo)}, {QStringLiteral("NRO_DI"), QStringLiteral("DI123")},
                      {QStringLiteral("VLR_PRO"), 100}, {QStringLiteral("VLR_II"), 10}, {QStringLiteral("VLR_PIS"), 2}, {QStringLiteral("VLR_COFINS"), 8},
                      {QStringLiteral("VLR_ICMS"), 30}, {QStringLiteral("VLR_OUT"), 3}});
    item(58, 1, 1, {{QStringLiteral("SUB_TOT"), 100}, {QStringLiteral("VLR_II"), 10}, {QStringLiteral("VLR_PIS"), 2}, {QStringLiteral("VLR_COFINS"), 8},
                    {QStringLiteral("VLR_DESP_ADU"), 3}, {QStringLiteral("VLR_ICMS"), 30}, {QStringLiteral("BASE_ICMS"), 166.67},
                    {QStringLiteral("NRO_ADICAO"), 1}, {QStringLiteral("NRO_SEQUENCIA"), 1}});
    // The export's taxes are in its header only, so its expected figures must come from the
    // invoice's columns and not from a sum of items.
    item(59, 1, 1, {{QStringLiteral("SUB_TOT"), 100}});
    // Without the flag, 3 + 2 + 8 = 13; the flag adds the ICMS of 30 for 43, and mode 1 adds the
    // duty of 10 as well for 53. The header reaches the same sums from VLR_OUT 3 as the item does
    // from VLR_DESP_ADU 3.
    struct Caso {
        int modo;
        bool icms;
        const char *outras, *outrasNota;
    } casos[] = {{0, false, "13", "13.00"}, {0, true, "43", "43.00"}, {1, true, "53", "53.00"}, {2, true, "43", "43.00"}, {3, true, "43", "43.00"}};
    for (const Caso& c : casos) {
        OpcoesPreenchimento o;
        o.importacao = c.modo;
        o.icmsNoTotalImportacao = c.icms;
        preenche({58}, o);
        EXPECT_EQ(itd("vlr_outras"), Decimal::parse(QLatin1String(c.outras))) << c.modo << c.icms;
        EXPECT_EQ(cab("vlr_out_not"), QLatin1String(c.outrasNota)) << c.modo << c.icms;
        // Refills the same record, so the import's checks have to come before this call.
        preenche({59}, o);
        // The flag must not touch the export: its stored ICMS of 30 stays out, and only mode 1
        // changes the sum, 13 + 10 = 23.
        EXPECT_EQ(cab("vlr_out_not"), c.modo == 1 ? QStringLiteral("23.00") : QStringLiteral("13.00")) << c.modo << c.icms;
    }
}

} // namespace
