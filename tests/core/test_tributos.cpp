// The library frame (start-up files and switches, company routines), the tax and reference
// tables, the tax look-up and the lookup lists.
#include "FuncoesFixture.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <QFile>

namespace {

// Runs the shared routines of funcoes against a program folder made inside the fixture's own
// folder, so that start-up files are written and read there. Most checks follow one path: a
// reference text is stored with memo or a row with sql, a create_table call turns it into a table
// held by funcoes, and the table is read back by field or with coluna. The text has to be stored
// before the table is built, because a table shows the state at its last build. The tax look-up
// also keeps state between calls: one call loads a rule and later calls read its fields.
class FuncoesTest : public vk::test::FuncoesFixture {
protected:
    // The start-up check opens the rate files without writing them first, so the program folder
    // has to be set and created here, ahead of the library's start-up.
    void antesDaBiblioteca() override
    {
        vk::os::setProgramFolder(QDir(folder()).filePath(QStringLiteral("prog")) + QLatin1Char('/'));
        QDir().mkpath(QDir(folder()).filePath(QStringLiteral("prog")));
    }
    void TearDown() override
    {
        FuncoesFixture::TearDown();
        // The program folder is a setting of the process and not of this object, so it is cleared
        // after the base class has finished; otherwise the next test would inherit a path into
        // this test's folder.
        vk::os::setProgramFolder(QString());
    }
    QString arquivo(const char* nome) { return QDir(folder()).filePath(QStringLiteral("prog/") + QLatin1String(nome)); }
    // Collects one field as text in the table's current order, so comparing the result also checks
    // the sorting. The loop leaves the cursor past the last row, which is why callers go back with
    // First before reading a field.
    QStringList coluna(vk::db::MemTable& t, const char* campo)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) out << t.FieldByName(QLatin1String(campo)).AsString();
        return out;
    }
    void memo(const char* chave, const QString& texto) { configGeral->Grava_Valor_ReferenciaMemo(QLatin1String(chave), texto); }
};

TEST_F(FuncoesTest, StartUpWritesTheRateFilesOnceAndTheFolder)
{
    QFile dc(arquivo("Tabela_Aliq_PC_DC.txt"));
    ASSERT_TRUE(dc.open(QIODevice::ReadOnly));
    const QByteArray texto = dc.readAll();
    EXPECT_TRUE(texto.startsWith("pis ^ cofins \r\n0.65 ^ 3\r\n1.65 ^ 7.6\r\n"));
    EXPECT_TRUE(texto.endsWith("3.5 ^ 16.65\r\n"));
    QFile cp(arquivo("Tabela_Aliq_PC_CP.txt"));
    ASSERT_TRUE(cp.open(QIODevice::ReadWrite));
    // Reading to the end also moves the file position there, so the write that follows appends a
    // line instead of overwriting the head of the file.
    EXPECT_TRUE(cp.readAll().contains("0.1980 ^0.9120\r\n"));
    cp.write("0.5 ^ 1\r\n"); // the shop's own rate
    cp.close();
    EXPECT_TRUE(QDir(QDir(folder()).filePath(QStringLiteral("prog/ImagensFrente"))).exists());
    // Runs the writer again over files that exist, one of them edited above. The row count below
    // is taken after this second run.
    TfrmFuncoesAplicativo::gravaArquivosAliquotas(QDir(folder()).filePath(QStringLiteral("prog")));

    funcoes->create_table_Cst(QStringLiteral("aliq_pc"));
    EXPECT_EQ(funcoes->tblAliquotas_PC.RecordCount(), 16 + 7);
    // The file holds the text 0.1980 ^0.9120, and the row is found by the number 0.198. Trailing
    // zeros and uneven blanks around the separator therefore make no difference.
    ASSERT_TRUE(funcoes->tblAliquotas_PC.Locate(QStringLiteral("aliq_pis"), {0.198}));
    EXPECT_DOUBLE_EQ(funcoes->tblAliquotas_PC.FieldByName("aliq_cofins").AsFloat(), 0.912);
    EXPECT_EQ(funcoes->tblAliquotas_PC.FieldByName("tipo_tabela").AsString(), QStringLiteral("C.P."));
}

TEST_F(FuncoesTest, CompanyRoutinesAndSqlLines)
{
    EXPECT_EQ(funcoes->Load_Cod_Empresa(), QStringLiteral("01"));
    EXPECT_EQ(funcoes->Load_CNPJ_Empresa(1), QString()); // no per-company stock
    EXPECT_FALSE(funcoes->cnpj_da_velquina());
    // The answer follows this setting: false before it is stored, true straight after, with no
    // reload in between.
    ajuste(QStringLiteral("edtCnpjCabExpandido"), QStringLiteral("12.345.678/0001-90"));
    EXPECT_TRUE(funcoes->cnpj_da_velquina());

    vk::db::Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("a\nb\nc\nd\ne\nf"));
    TfrmFuncoesAplicativo::limpa_linha_sql(q, 2, 4);
    // Both bounds count from zero and are included: 2 to 4 empties c, d and e. The lines are
    // blanked and not removed, so f keeps its position 5.
    EXPECT_EQ(q.lines(), (QStringList{"a", "b", "", "", "", "f"}));

    aplicativo->dtmConectBancoMrg(true);
    funcoes->Reconect_BD_Mrg();
    EXPECT_TRUE(aplicativo->dtbAplicativoMrg.connected());
    // The main module's second database was connected beforehand and must be connected after the
    // reconnect, while the one of receivables stays closed.
    EXPECT_FALSE(receber->dtbReceberMrg.connected());
}

TEST_F(FuncoesTest, IcmsAndSimplesSituationTables)
{
    // One-digit keys are origins and two-digit keys are tax situations, both in the same text.
    memo("MEMOCSTRN2", QStringLiteral("0=Nacional\r\n1=Estrangeira\r\n2=Estrangeira interna\r\n00=Tributada\r\n20=Reducao\r\n60=ST"));
    funcoes->create_table_Cst(QStringLiteral("cst_rn"));
    // Each origin is combined with each situation, three by three, giving nine codes: origin 1
    // with situation 20 becomes 120. The rows come sorted by code.
    EXPECT_EQ(coluna(funcoes->tblCST, "cod_cst"), (QStringList{"000", "020", "060", "100", "120", "160", "200", "220", "260"}));
    funcoes->tblCST.First();
    EXPECT_EQ(funcoes->tblCST.FieldByName("des_cst").AsString(), QStringLiteral("000  = Tributada - Nacional"));
    funcoes->create_table_Cst(QStringLiteral("CST_RN+CST_SIMPLES"));
    // The joined keyword puts both sets in one table: the 9 codes above plus the 30 that
    // CST_SIMPLES gives alone, which is ten for each of the three origins.
    EXPECT_EQ(funcoes->tblCST.RecordCount(), 39);
    funcoes->create_table_Cst(QStringLiteral("CST_SIMPLES"));
    EXPECT_EQ(funcoes->tblCST.RecordCount(), 30);
    funcoes->tblCST.First();
    // The origin digit goes in front of a three-digit code here, so 0 and 101 give the four
    // characters 0101, and the description repeats the code without its origin.
    EXPECT_EQ(funcoes->tblCST.FieldByName("des_cst").AsString(), QStringLiteral("0101 = 101=c/ permissão de crédito - Nacional"));

    memo("MemoCstPc", QStringLiteral("01 - Operacao tributavel\r\n49 - Outras saidas\r\n50 - Credito\r\n99 - Outras"));
    funcoes->create_table_Cst(QStringLiteral("CST_PC"));
    // The flag follows the number of the code. 49 and 50 stand on the two sides of the change from
    // SAIDA to ENTRADA, and 99 belongs to neither.
    EXPECT_EQ(coluna(funcoes->tblCstPC, "strFlag"), (QStringList{"SAIDA", "SAIDA", "ENTRADA", "OUTRAS"}));
    // This text is split at ^ and the code is its second part. It fills the same tblCstPC, so the
    // four rows above give way to this one.
    memo("MemoCstPc2", QStringLiteral("x^70^Aquisicao"));
    funcoes->create_table_Cst(QStringLiteral("CST_PC2"));
    EXPECT_EQ(coluna(funcoes->tblCstPC, "cod_cst"), QStringList{"70"});
    funcoes->create_table_Cst(QStringLiteral("desconhecido")); // builds nothing
    // An unknown keyword leaves the last built table alone: this is still the row for code 70.
    EXPECT_EQ(funcoes->tblCstPC.RecordCount(), 1);
}

TEST_F(FuncoesTest, CfopStatesRatesAndAgronomicLists)
{
    memo("memoCfop", QStringLiteral("5102|Venda\r\n1102|Compra"));
    EXPECT_FALSE(funcoes->tem_Cfop(QStringLiteral("5102"))); // no CFOP table before create_table_Cst
    funcoes->create_table_Cst(QStringLiteral("CFOP"));
    EXPECT_TRUE(funcoes->tem_Cfop(QStringLiteral("5102")));
    // The code is accepted with or without its dot, although the table stores the dotted form, as
    // the Locate below shows.
    EXPECT_TRUE(funcoes->tem_Cfop(QStringLiteral("5.102")));
    EXPECT_FALSE(funcoes->tem_Cfop(QStringLiteral("6102")));
    // Locate compares with the stored value, so it needs 1.102 although the text was entered as
    // 1102.
    ASSERT_TRUE(funcoes->tblCfop.Locate(QStringLiteral("cod_cst"), {QStringLiteral("1.102")}));
    EXPECT_EQ(funcoes->tblCfop.FieldByName("strflag").AsString(), QStringLiteral("ENTRADA"));
    // The seeded lines carry a date after the description; it is no part of it.
    memo("memoCfop", QStringLiteral("5102|Venda de mercadoria|01/01/2000|"));
    funcoes->create_table_Cst(QStringLiteral("CFOP"));
    ASSERT_TRUE(funcoes->tblCfop.Locate(QStringLiteral("cod_cst"), {QStringLiteral("5.102")}));
    EXPECT_EQ(funcoes->tblCfop.FieldByName("des_cst").AsString(), QStringLiteral("Venda de mercadoria"));

    memo("MEMOUF", QStringLiteral("43|RS|Rio Grande do Sul\r\n41|PR|Parana"));
    funcoes->create_table_Cst(QStringLiteral("UF"));
    // The text lists RS first, but the table comes out in order of the state's letters. The shown
    // name joins the letters and the name, without the number.
    EXPECT_EQ(coluna(funcoes->tblUF, "uf_nome"), (QStringList{"PR Parana", "RS Rio Grande do Sul"}));

    // The text is a grid with states across the top and down the side. Each pairing becomes a row,
    // so two by two gives four, and a state typed as rs is found as RS.
    memo("MemoIcms_x_Uf", QStringLiteral("UF;RS;SC\r\nrs;17;12\r\nSC;12;17"));
    funcoes->create_table_Cst(QStringLiteral("ICMSXUF"));
    EXPECT_EQ(funcoes->tblIcmsXuf.RecordCount(), 4);
    ASSERT_TRUE(funcoes->tblIcmsXuf.Locate(QStringLiteral("uf_ori;uf_dest"), {QStringLiteral("RS"), QStringLiteral("SC")}));
    EXPECT_DOUBLE_EQ(funcoes->tblIcmsXuf.FieldByName("aliquota").AsFloat(), 12);

    memo("memoUnidade", QStringLiteral("195;Hectare\r\n217;x\r\n213;Caixa\r\n1;Litro"));
    funcoes->create_table_Cst(QStringLiteral("REC_UNIDADE_A"));
    // The unit's code decides which of the three lists takes it: 195 and 217 go here, 1 and 213 to
    // the lists below. For 217 the text x is replaced by m2.
    EXPECT_EQ(coluna(funcoes->tblUnidadeA, "nom_uni"), (QStringList{"Hectare", "m2"}));
    // dtsUnidade points at the table inside funcoes and does not copy it, so a later rebuild shows
    // through the same pointer.
    EXPECT_EQ(funcoes->dtsUnidade, &funcoes->tblUnidadeA);
    funcoes->create_table_Cst(QStringLiteral("REC_UNIDADE_V"));
    EXPECT_EQ(coluna(funcoes->tblUnidadeV, "nom_uni"), QStringList{"Litro"});
    funcoes->create_table_Cst(QStringLiteral("REC_UNIDADE_E"));
    EXPECT_EQ(coluna(funcoes->tblUnidadeE, "nom_uni"), QStringList{"Caixa"});
    memo("memoCultura", QStringLiteral("5;Soja transgênica;x"));
    funcoes->create_table_Cst(QStringLiteral("REC_CULTURA"));
    // Names are stored in capitals without accents; the part after the second semicolon is not in
    // the name.
    EXPECT_EQ(coluna(funcoes->tblCultura, "nom_cul"), QStringList{"SOJA TRANSGENICA"});
}

TEST_F(FuncoesTest, BenefitCodeSheetLoadsWithValidityRows)
{
    // There is no sheet for this state in the folder. The builder hands back the message as text,
    // and the dialog has to be announced before ShowMessage opens it.
    dialogs.expect(QStringLiteral("Falta arquivo: ")).click(QStringLiteral("OK"));
    vk::ui::ShowMessage(funcoes->create_table_Cst(QStringLiteral("TAB_CBENEF_PR")).texto); // as the window tells it
    QFile f(arquivo("Tabela_cBenef_RS_2023.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("codigo;00;02;10;15;20;30;40;41;50;51;53;60;61;70;90;ini;fim;desc\r\n"
            "RS052001;SIM;;;;sim;;;;;;;;;;;01/02/2023;31/12/2023;Isen\xe7\xe3o\r\n" // the sheet is Windows-1252
            "RS052002;;;;;;;;;;;;;;;;;;Outro\r\n");
    // Closing flushes the buffered rows to disk, so that the loader reads the whole sheet.
    f.close();
    funcoes->create_table_Cst(QStringLiteral("tab_cbenef_rs"));
    EXPECT_EQ(funcoes->tblCbenef.RecordCount(), 2);
    funcoes->tblCbenef.First();
    // The columns after the code are tax situations. The fifth holds sim in small letters and
    // still counts as true; an empty cell, as for 02, is false.
    EXPECT_TRUE(funcoes->tblCbenef.FieldByName("cst20").AsBoolean());
    EXPECT_FALSE(funcoes->tblCbenef.FieldByName("cst02").AsBoolean());
    EXPECT_EQ(funcoes->tblCbenef.FieldByName("Descricao").AsString(), QStringLiteral("ISENCAO"));
    funcoes->tblCbenef.Next();
    // The second line has no end date and gets the last day of 2100, so comparisons by date need
    // no separate case for open-ended codes.
    EXPECT_EQ(funcoes->tblCbenef.FieldByName("vig_final").AsDate(), QDate(2100, 12, 31));
    // Loading also stores an end of validity as text, under the product number -100. It is the
    // date written in the sheet, 31/12/2023, and not the 2100 filled in for the open row.
    EXPECT_EQ(valor(QStringLiteral("SELECT CBENEF_NFCE FROM MERCADORIA_X_CBENEF WHERE COD_MER = -100")).toString(), QStringLiteral("31/12/2023"));

    // The code of a product, past its validity, at the counter.
    sql(QStringLiteral("INSERT INTO MERCADORIA_X_CBENEF (COD_MER, COD_CST, CBENEF_NFE, CBENEF_NFCE) VALUES (10, 40, 'RS052001', 'RS052001')"));
    QString cb;
    // The situation 040 finds the row stored as 40: the origin digit is left out of the
    // comparison. The document type is accepted in any of the spellings used here.
    EXPECT_EQ(funcoes->Busca_cBenef_Mercadorias(QStringLiteral("10"), QStringLiteral("040"), QStringLiteral("NFE"), QStringLiteral("NAO"), cb),
              QStringLiteral("RS052001"));
    EXPECT_EQ(funcoes->Busca_cBenef_Mercadorias(QStringLiteral("10"), QStringLiteral("040"), QStringLiteral("Nfce"), QStringLiteral("SIM"), cb),
              QStringLiteral("SEM CBENEF"));
    // Situation 00, with or without its origin, has no benefit code. 4x is not a number and 0400
    // is too long, and both give an empty text rather than an error.
    for (const char* cst : {"00", "000", "4x", "0400"})
        EXPECT_EQ(funcoes->Busca_cBenef_Mercadorias(QStringLiteral("10"), QLatin1String(cst), QStringLiteral("nfe"), QStringLiteral("NAO"), cb), QString()) << cst;
}

TEST_F(FuncoesTest, ProductTaxRuleAndSituationNumbers)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, DESC_TRIB, CST, ICMS_V) VALUES (4, 'Tributado', '000', 17.5)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_TRI_ICM) VALUES (10, 4)"));
    QVariant v = QStringLiteral("antes");
    // C takes a product number, follows it to its tax rule, here 10 to rule 4, and keeps the rule
    // loaded. D then reads one field of that rule into v, so a D call depends on the load before
    // it.
    funcoes->LoadTributos(QStringLiteral("10"), QStringLiteral("C"), v);
    funcoes->LoadTributos(QStringLiteral("Icms_V"), QStringLiteral("D"), v);
    EXPECT_DOUBLE_EQ(v.toDouble(), 17.5);
    funcoes->LoadTributos(QStringLiteral("CST"), QStringLiteral("D"), v);
    EXPECT_EQ(v.toString(), QStringLiteral("000"));
    funcoes->LoadTributos(QStringLiteral("NAO_EXISTE"), QStringLiteral("D"), v);
    // An unknown field leaves v as it was, so this is the value of the previous read. A caller
    // that reuses its variable cannot tell the two apart.
    EXPECT_EQ(v.toString(), QStringLiteral("000"));
    // TR_CD loads a rule by its own number, without going through a product.
    funcoes->LoadTributos(QStringLiteral("4"), QStringLiteral("TR_CD"), v);
    funcoes->LoadTributos(QStringLiteral("cod_trib"), QStringLiteral("D"), v);
    EXPECT_EQ(v.toInt(), 4);

    // The two numbers come from different parts of the text. The item number skips the first
    // character, so 0102 gives 102 and 99 gives 9. The other uses the first two, so 0102 gives 1
    // and 99 gives 99. Empty text gives 0 for both.
    struct Caso {
        const char* cst;
        int item, pc;
    } casos[] = {{"0102", 102, 1}, {"040", 40, 4}, {"", 0, 0}, {"5-0", 0, 5}, {"99", 9, 99}};
    for (const Caso& c : casos) {
        EXPECT_EQ(TfrmFuncoesAplicativo::cst_do_Item(QLatin1String(c.cst)), c.item) << c.cst;
        EXPECT_EQ(TfrmFuncoesAplicativo::cst_PC_do_Item(QLatin1String(c.cst)), c.pc) << c.cst;
    }
}

TEST_F(FuncoesTest, ApproximateTaxBurden)
{
    EXPECT_EQ(funcoes->CalulaImpostoNota(QString(), 100), vk::Decimal::parse(QStringLiteral("30.18")));
    // A code without a stored rate gets the same fixed 30.18 percent as an empty code.
    EXPECT_EQ(funcoes->CalulaImpostoNota(QStringLiteral("1234.56.78"), 100), vk::Decimal::parse(QStringLiteral("30.18")));
    nfe->dtmConectBanco(true);
    nfe->INSERTFILE(QStringLiteral("NCMIMPOSTO"), {"NRO_NCM", "12345678", "C_UF", "43", "ALIQ_NAC", "13.45", "ALIQ_EST", "18"});
    // The dots are ignored when matching the stored 12345678. The amount uses the national rate
    // alone: 200 at 13.45 percent is 26.9, and the 18 of the state is left out.
    EXPECT_EQ(funcoes->CalulaImpostoNota(QStringLiteral("1234.56.78"), 200), vk::Decimal::parse(QStringLiteral("26.9")));
    QString aliq;
    funcoes->Busca_Aliq_ImpostoNota(QStringLiteral("1234.56.78"), QStringLiteral("rs"), aliq);
    // The letters rs lead to the row stored under state number 43. The national rate comes first
    // and the state rate second, each with two decimals.
    EXPECT_EQ(aliq, QStringLiteral("13.45^18.00"));
    funcoes->Busca_Aliq_ImpostoNota(QStringLiteral("1234.56.78"), QStringLiteral("XX"), aliq);
    // With an unknown state, as with an empty code below, the answer is this fixed pair and not an
    // empty text, so it can still be split at ^.
    EXPECT_EQ(aliq, QStringLiteral("18.1^12.2"));
    funcoes->Busca_Aliq_ImpostoNota(QString(), QStringLiteral("RS"), aliq);
    EXPECT_EQ(aliq, QStringLiteral("18.1^12.2"));
    // F takes the part before the ^ and E the part after it. A decimal comma is read like a point,
    // so 13,45 percent of 200 is 26.9.
    EXPECT_EQ(TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(QStringLiteral("13,45^18"), QStringLiteral("F"), 200), vk::Decimal::parse(QStringLiteral("26.9")));
    EXPECT_EQ(TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(QStringLiteral("13.45^18"), QStringLiteral("E"), 200), 36);
    EXPECT_EQ(TfrmFuncoesAplicativo::codigoIbgeUf(QStringLiteral("df")), 53);
}

TEST_F(FuncoesTest, LookupLists)
{
    funcoes->create_table_Links(QStringLiteral("1"), QStringLiteral("vendedor"));
    // An empty register still gives one row for no choice. The two leading blanks belong to the
    // text, and blanks sort before letters.
    EXPECT_EQ(coluna(funcoes->tblLinks1, "str1"), QStringList{"  NENHUM"});
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (3, 'ANA', 'T')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, VEN_ATIVO) VALUES (4, 'BIA', 't')"));
    funcoes->create_table_Links(QStringLiteral("1"), QStringLiteral("VENDEDOR_ATIVO"));
    // BIA is missing because her flag is a small t: the comparison with T minds the case.
    EXPECT_EQ(coluna(funcoes->tblLinks1, "str1"), (QStringList{"  NENHUM", "ANA"}));
    funcoes->create_table_Links(QStringLiteral("1"), QStringLiteral("OUTRO"));
    // An unknown keyword keeps the list as it was, with its two rows.
    EXPECT_EQ(funcoes->tblLinks1.RecordCount(), 2);

    memo("memoTab4_3_xx", QStringLiteral("4^101^Venda isenta\r\n6^202^Aliquota zero"));
    funcoes->create_table_Links(QStringLiteral("1"), QStringLiteral("TABELA_M410"));
    // FindKey searches along the current index, so both code fields must be indexed before the
    // pair 6 and 202 can be found.
    funcoes->tblLinks1.setIndexFieldNames(QStringLiteral("cod1;cod2"));
    ASSERT_TRUE(funcoes->tblLinks1.FindKey({6, 202}));
    EXPECT_EQ(funcoes->tblLinks1.FieldByName("str1").AsString(), QStringLiteral("Aliquota zero"));
    memo("memoTab4_3_xx", QStringLiteral("x^1^y"));
    // A code that is not a number raises an exception here instead of being read as 0.
    EXPECT_THROW(funcoes->create_table_Links(QStringLiteral("1"), QStringLiteral("TABELA_M410")), std::exception);

    memo("edtPesqRapidaProd", QStringLiteral(" Nome = nom_mer = t \r\nCodigo=cod_red=F"));
    // Drops the index set above, so that First reaches the first line of the text.
    funcoes->tblLinks1.setIndexFieldNames(QString());
    funcoes->create_table_Links(QStringLiteral("1"), QStringLiteral("PESQUISA_RAPIDA_MERCADORIA"));
    funcoes->tblLinks1.First();
    // Lines are numbered from 1. Blanks around the parts are trimmed and the field name is stored
    // in capitals, so nom_mer reads NOM_MER.
    EXPECT_EQ(funcoes->tblLinks1.FieldByName("cod1").AsInteger(), 1);
    EXPECT_EQ(funcoes->tblLinks1.FieldByName("str2").AsString(), QStringLiteral("NOM_MER"));

    funcoes->ADD_table_Links(QStringLiteral("1"), QStringLiteral("create"));
    funcoes->ADD_table_Links(QStringLiteral("1"), QStringLiteral("aadd"), {1, 2, QString(120, QLatin1Char('x')), QString(), 1.5, 0});
    funcoes->ADD_table_Links(QStringLiteral("2"), QStringLiteral("aadd"), {1, 2, QString(), QString(), 0, 0});
    // create left the first list empty and one row was added to it. The row sent to list 2 does
    // not count here.
    EXPECT_EQ(funcoes->tblLinks1.RecordCount(), 1);
    // The text of 120 characters is cut to the field's width of 100 without an error.
    EXPECT_EQ(funcoes->tblLinks1.FieldByName("str1").AsString().size(), 100);

    vk::db::MemTable lista;
    lista.addField(QStringLiteral("codigo"), vk::db::FieldType::String, 5);
    lista.addField(QStringLiteral("descricao"), vk::db::FieldType::String, 40);
    // The first strings name the fields and the rest are values in that order: two names and eight
    // values make four rows.
    TfrmFuncoesAplicativo::ADD_table_dataSet(lista, {"codigo", "descricao", "0", "0 - Normal", "1", "1 - Subcontratação", "2",
                                                     "2 - Redespacho", "3", "3 - Redespacho intermediário"});
    EXPECT_EQ(lista.RecordCount(), 4);
    TfrmFuncoesAplicativo::ADD_table_dataSet(lista, {"codigo", "descricao", "0", "a", "1"});
    // The new call replaces the four rows. The last value, 1, has no partner, and the incomplete
    // row is not added.
    EXPECT_EQ(lista.RecordCount(), 1);
}

} // namespace
