// Block 0 of the EFD files: the header in both forms, the accountant, the regime and its revenue
// split, the establishment with its participants, units, items, natures and account; each file
// written whole and passed through the structural checker.
#include "ArquivoEfdFixture.h"

using namespace vk::test;
using namespace vk::efd;

namespace {

// Drives the Block 0 writers over small sets of data and compares the finished lines with literal
// ones. A test fills the writer's in-memory registers and parameters, lets escreve() or a direct
// series of Line calls produce the file, then picks lines by their code. Where a test makes a
// further run it calls abre() first: the registers start afresh, while units stored in the nfe
// database stay. The tests of whole files also expect the structural checker to find nothing, so
// counts and line order matter as much as the text of a line.
class Bloco0 : public ArquivoEfdFixture {
protected:
    // The row is appended by position, so the values must stay in the column order of tblB_0150.
    // City 3550308, district CENTRO and state SP go into foreign rows too; the 9999999 expected
    // for C9 therefore has to come from the writer and not from this data.
    void participante(const char* codigo, const char* nome, int pais, const char* cnpj, const char* cpf, const char* ie,
                      const char* endereco, const char* cidadeExterior = "", const char* paisExterior = "")
    {
        escritor->registros.tblB_0150.AppendRecord({QLatin1String(codigo), QLatin1String(nome), pais, QLatin1String(cnpj),
                                                    QLatin1String(cpf), QLatin1String(ie), QStringLiteral("3550308"),
                                                    QLatin1String(endereco), QString(), QStringLiteral("CENTRO"),
                                                    QLatin1String(cidadeExterior), QLatin1String(paisExterior), QStringLiteral("SP"),
                                                    QString()});
    }
    // Columns are set by name, so those not named here keep what Append gives them. The new row
    // stays current after Post, and marca() in the ICMS/IPI test relies on that to edit the item
    // just added.
    void item(const char* codigo, const char* unidade, const char* ncm, const char* aliquota, int tipo = 0)
    {
        vk::db::MemTable& t = escritor->registros.tblB_0200;
        t.Append();
        t.FieldByName(QStringLiteral("cod_Item")).setAsString(QLatin1String(codigo));
        t.FieldByName(QStringLiteral("desc_item")).setAsString(QStringLiteral("ITEM ") + QLatin1String(codigo));
        t.FieldByName(QStringLiteral("unid_inv")).setAsString(QLatin1String(unidade));
        t.FieldByName(QStringLiteral("cod_ncm")).setAsString(QLatin1String(ncm));
        t.FieldByName(QStringLiteral("tipo_item")).setAsInteger(tipo);
        t.FieldByName(QStringLiteral("aliq_icms")).setAsDecimal(vk::Decimal::parse(QLatin1String(aliquota)));
        t.Post();
    }
};

} // namespace

TEST_F(Bloco0, HeaderAccountantAndRegimeAsTheSettingsHoldThem)
{
    // Both settings hold the full option text, here with trailing blanks, while the file takes the
    // code in front of the dash. If the text went through untrimmed, 0110 would carry words where
    // a single digit belongs.
    escritor->parametros.cod_inc_trib = QStringLiteral("2 - ( L. Pres ) = Escr. c/ Incid. exclus. cumulativo         ");
    escritor->parametros.cod_Ind_c_Escr = QStringLiteral("2 - Regime de Compentencia - Consolidade");
    const QStringList l = escreve(5);
    EXPECT_EQ(problemas().toStdString(), "");
    // The 5 given to escreve() is the layout version and is padded to three digits, 005. Dates
    // come out as ddmmyyyy with no separators.
    EXPECT_EQ(l[0], QStringLiteral("|0000|005|0|||01012025|31012025|LOJA EXEMPLO LTDA|11222333000181|SP|3523909||00|2|"));
    // A CNPJ of the empty mask is no CNPJ; the phone is its digits.
    EXPECT_EQ(registro(l, QStringLiteral("0100")),
              QStringList{"|0100|MARIA CONTADORA|12345678909|1SP123456||13300000|RUA DAS FLORES|100||CENTRO|1140042000||maria@exemplo.com.br|3523909|"});
    // The whole option text of the incidence is its code, in the line and for the later writers.
    EXPECT_EQ(registro(l, QStringLiteral("0110")), QStringList{"|0110|2||1|2|"});
    EXPECT_EQ(escritor->parametros.cod_inc_trib, QStringLiteral("2"));
    EXPECT_EQ(escritor->parametros.cod_Ind_c_Escr, QStringLiteral("2"));

    // The other incidences carry the apportionment and no bookkeeping criterion.
    abre();
    escritor->parametros.NroRecibo.clear();
    const QStringList n = escreve(6);
    EXPECT_EQ(registro(n, QStringLiteral("0110")), QStringList{"|0110|1|1|1||"});
    EXPECT_EQ(problemas().toStdString(), "");

    // The CNPJ of the accountant: digits, or nothing for a run of zeros.
    const struct {
        const char *cnpj, *esperado;
    } casos[] = {{"44.555.666/0001-99", "44555666000199"}, {"000000000000", ""}, {"00.000.000/0000-00", ""}, {"", ""}};
    // The file is opened anew for each case, because one run writes one 0100 line and the edit
    // below must reach the register before the writer reads it.
    for (const auto& c : casos) {
        abre();
        // abre() already supplies the accountant's row, so it is edited in place; an appended row
        // would be a second accountant.
        escritor->registros.tblB_0100.Edit();
        escritor->registros.tblB_0100.FieldByName(QStringLiteral("cnpj_ctb")).setAsString(QLatin1String(c.cnpj));
        escritor->registros.tblB_0100.Post();
        // A line begins with the separator, so section 0 is empty, section 1 is the code 0100 and
        // section 5 is the CNPJ. The twelve-zero case shows that a run of zeros counts as empty
        // even when it is not fourteen digits long.
        EXPECT_EQ(registro(escreve(), QStringLiteral("0100"))[0].section(QLatin1Char('|'), 5, 5), QLatin1String(c.esperado)) << c.cnpj;
    }
}

TEST_F(Bloco0, TheIcmsIpiHeaderKeepsTwoActivitiesAndTheCompanyData)
{
    // Of these three activities only the one coded 0 stays 0; codes 2 and 9 both become 1, so the
    // digit of the option text can't simply be copied.
    const struct {
        const char *atividade, *esperado;
    } casos[] = {{"2 - Atividade de Comercio", "1"}, {"0 - Industrial ou Equiparada a Industria", "0"}, {"9 - Outros", "1"}};
    for (const auto& c : casos) {
        abre();
        escritor->parametros.Ind_ativ = QLatin1String(c.atividade);
        escritor->parametros.Perfil = QStringLiteral("A");
        // The two header writers are called directly between CriaArquivo and FechaArquivo, and the
        // file is read after it is closed. No opening or closing line of the block is written,
        // which is why the counter ends at 2.
        escritor->CriaArquivo(arquivo());
        Line0000Fc(*escritor, 19);
        Line0005Fc(*escritor);
        escritor->FechaArquivo();
        const QStringList l = linhasDe(le(arquivo()));
        // value() yields an empty string when the line is missing, so a run that wrote nothing
        // fails as a mismatch instead of indexing past the end of the list.
        EXPECT_EQ(l.value(0), QStringLiteral("|0000|019|0|01012025|31012025|LOJA EXEMPLO LTDA|11222333000181||SP|123456789012|3523909|||A|")
                                  + QLatin1String(c.esperado) + QLatin1Char('|'))
            << c.atividade;
        EXPECT_EQ(l.value(1), QStringLiteral("|0005|LOJA EXEMPLO|13300000|RUA DO COMERCIO|50||CENTRO|1140041000|||"));
        EXPECT_EQ(escritor->contador(QStringLiteral("0")), 2);
    }
}

TEST_F(Bloco0, RevenueSplitOnlyUnderProportionalApportionment)
{
    escritor->parametros.ind_aprop_cred = QStringLiteral("2 - Rateio Proporcional");
    RegistrosSped& r = escritor->registros;
    // A service item of 1,000.00 at 1.65/7.6, a goods item of 200.00 CST 06, a coupon item of 300.00 at 0.65/3.
    r.tblB_A170.Append();
    r.tblB_A170.FieldByName(QStringLiteral("cst_pis")).setAsString(QStringLiteral("01"));
    r.tblB_A170.FieldByName(QStringLiteral("vl_bc_pis")).setAsDecimal(vk::Decimal(1000));
    r.tblB_A170.FieldByName(QStringLiteral("aliq_pis")).setAsDecimal(vk::Decimal::parse(QStringLiteral("1.65")));
    r.tblB_A170.FieldByName(QStringLiteral("aliq_cofins")).setAsDecimal(vk::Decimal::parse(QStringLiteral("7.6")));
    r.tblB_A170.Post();
    r.tblB_C170.Append();
    r.tblB_C170.FieldByName(QStringLiteral("cst_pis")).setAsInteger(6);
    r.tblB_C170.FieldByName(QStringLiteral("vl_item")).setAsDecimal(vk::Decimal(200));
    r.tblB_C170.Post();
    itemConsolidado("7", 1, "300", "0.65", "3");
    QStringList l = escreve();
    // The rates and the CST choose the column: 1000 at 1.65/7.6 is taxed non-cumulative revenue,
    // 200 under CST 06 is untaxed, nothing is exported, and 300 at 0.65/3 is cumulative. The last
    // field is their sum, 1000 + 200 + 0 + 300 = 1500.
    EXPECT_EQ(registro(l, QStringLiteral("0111")), QStringList{"|0111|1000|200|0|300|1500|"});
    EXPECT_EQ(problemas().toStdString(), "");

    abre();
    escritor->parametros.ind_aprop_cred = QStringLiteral("1 - Apropriacao Direta");
    l = escreve();
    EXPECT_TRUE(registro(l, QStringLiteral("0111")).isEmpty());
}

TEST_F(Bloco0, TheEstablishmentCarriesItsParticipantsUnitsItemsAndAccount)
{
    RegistrosSped& r = escritor->registros;
    // The rows are added out of order and F1 twice. The file must list C2, C9, F1, sorted by code,
    // and keep the first F1, whose name and state registration are the ones expected below. C9,
    // with country 249, loses CNPJ, CPF and registration, and its city and country are joined to
    // the street with slashes.
    participante("F1", "FORNECEDOR UM SA", 1058, "44.555.666/0001-99", "", "987.654.321.000", "AV PAULISTA");
    participante("F1", "FORNECEDOR UM SA (DE NOVO)", 1058, "44.555.666/0001-99", "", "", "AV PAULISTA");
    participante("C9", "CLIENTE EXTERIOR", 249, "44.555.666/0001-99", "123.456.789-09", "123", "5TH AVENUE", "NEW YORK", "ESTADOS UNIDOS");
    participante("C2", "JOSE DA SILVA", 1058, "", "987.654.321-00", "", "RUA B");
    r.tblB_0190.AppendRecord({QStringLiteral("UN"), QString()});
    r.tblB_0190.AppendRecord({QStringLiteral("CX12"), QString()});
    // The genre is the first two digits of the NCM, so 22030000 gives 22. Item 11 covers the other
    // formats: type 7 is written 07 and the rate 17.5 takes a decimal comma.
    item("10", "UN", "22030000", "18");
    item("11", "CX12", "22", "17.5", 7);
    r.tblB_0400.AppendRecord({QStringLiteral("5102"), QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("T")});
    r.tblB_0450.AppendRecord({QStringLiteral("1"), QStringLiteral("Documento emitido por ME ou EPP")});
    // In 0500 the date loses its slashes, and the two option texts shrink to the code before the
    // dash, 01 and A. The account code keeps its dots, 1.1.01.001.
    escritor->parametros.Ctb_DATA_PC = QStringLiteral("01/01/2020");
    escritor->parametros.Ctb_NCC_Pc = QStringLiteral("01 - Contas de ativo");
    escritor->parametros.Ctb_TC_Pc = QStringLiteral("A - Analitica");
    escritor->parametros.Ctb_NC_Pc = QStringLiteral("5");
    escritor->parametros.Ctb_CC_Pc = QStringLiteral("1.1.01.001");
    escritor->parametros.Ctb_NmC_Pc = QStringLiteral("RECEITA DE VENDAS");
    nfe->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QStringLiteral("UN"), QStringLiteral("NOM_UNI"), QStringLiteral("UNIDADE")});
    // Answers are used in order. The empty one is not accepted, so the same question comes again
    // and takes the second, which is why two identical questions are expected.
    respostas = {QString(), QStringLiteral("CAIXA COM 12")};
    QStringList l = escreve();
    EXPECT_EQ(problemas().toStdString(), "");
    // The missing unit is asked until a name is typed; the known one is not asked.
    EXPECT_EQ(perguntas, (QStringList{"Apelido: CX12", "Apelido: CX12"}));
    EXPECT_EQ(registro(l, QStringLiteral("0140")), QStringList{"|0140|1|LOJA EXEMPLO LTDA|11222333000181|SP|123456789012|3523909|||"});
    EXPECT_TRUE(registro(l, QStringLiteral("0145")).isEmpty());
    EXPECT_EQ(registro(l, QStringLiteral("0150")),
              (QStringList{"|0150|C2|JOSE DA SILVA|01058||98765432100||3550308||RUA B|||CENTRO|",
                           "|0150|C9|CLIENTE EXTERIOR|00249||||9999999||5TH AVENUE / NEW YORK / ESTADOS UNIDOS|||CENTRO|",
                           "|0150|F1|FORNECEDOR UM SA|01058|44555666000199||987654321000|3550308||AV PAULISTA|||CENTRO|"}));
    EXPECT_EQ(registro(l, QStringLiteral("0190")), (QStringList{"|0190|UN|UNIDADE|", "|0190|CX12|CAIXA COM 12|"}));
    // An NCM of two characters is no NCM and gives no genre.
    EXPECT_EQ(registro(l, QStringLiteral("0200")),
              (QStringList{"|0200|10|ITEM 10|||UN|00|22030000||22||18|", "|0200|11|ITEM 11|||CX12|07|||||17,5|"}));
    EXPECT_EQ(registro(l, QStringLiteral("0400")), QStringList{"|0400|5102|VENDA DE MERCADORIA|"});
    EXPECT_EQ(registro(l, QStringLiteral("0450")), QStringList{"|0450|1|Documento emitido por ME ou EPP|"});
    EXPECT_EQ(registro(l, QStringLiteral("0500")), QStringList{"|0500|01012020|01|A|5|1.1.01.001|RECEITA DE VENDAS|||"});
    // The typed name is stored as well as written to the line; the second run below depends on
    // this row to get through without a question.
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT APE_UNI, NOM_UNI FROM UNIDADE_MEDIDA ORDER BY APE_UNI")),
              (QStringList{"CX12|CAIXA COM 12", "UN|UNIDADE"}));

    // The next run finds the unit; with the 0145 switch its line follows 0140.
    abre();
    escritor->estado.gera0145 = true;
    escritor->parametros.Ctb_CC_Pc.clear();
    escritor->registros.tblB_0190.AppendRecord({QStringLiteral("CX12"), QString()});
    perguntas.clear();
    l = escreve();
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(registro(l, QStringLiteral("0190")), QStringList{"|0190|CX12|CAIXA COM 12|"});
    // Four lines stand ahead of 0140, so taking positions 4 and 5 checks that 0145 follows it
    // directly, not merely that it exists.
    EXPECT_EQ(l.mid(4, 2), (QStringList{"|0140|1|LOJA EXEMPLO LTDA|11222333000181|SP|123456789012|3523909|||", "|0145|1|0|0|0||"}));
    EXPECT_TRUE(registro(l, QStringLiteral("0500")).isEmpty()); // no account code
    EXPECT_EQ(problemas().toStdString(), "");
}

TEST_F(Bloco0, CancellingTheUnitQuestionEndsTheRunWithoutAFile)
{
    escritor->registros.tblB_0190.AppendRecord({QStringLiteral("PCT"), QString()});
    EXPECT_THROW(escreve(), GeracaoCancelada);
    // The exception leaves escreve() midway, so the unfinished file has to be given up here before
    // its absence is checked. The cancelled unit must leave no row in UNIDADE_MEDIDA either.
    escritor->AbandonaArquivo();
    EXPECT_FALSE(QFile::exists(arquivo()));
    EXPECT_EQ(linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM UNIDADE_MEDIDA")), QStringList{"0"});
}

TEST_F(Bloco0, TheIcmsIpiFormsWriteOnlyWhatThePeriodMovedOrHolds)
{
    RegistrosSped& r = escritor->registros;
    // Marks the current row of tblB_0200, so it must be called straight after the item() it is
    // meant for.
    const auto marca = [&](const char* coluna) {
        r.tblB_0200.Edit();
        r.tblB_0200.FieldByName(QLatin1String(coluna)).setAsString(QStringLiteral("T"));
        r.tblB_0200.Post();
    };
    item("1", "UN", "22030000", "18");
    marca("vd_CF"); // sold on coupons
    r.tblB_0200.Edit();
    // Set as the number 301100 but expected as 0301100: the writer restores the leading zero of
    // the seven-digit code.
    r.tblB_0200.FieldByName(QStringLiteral("cod_cest")).setAsInteger(301100);
    r.tblB_0200.Post();
    item("2", "KG", "10063021", "7");
    marca("cm_NFE_T"); // moved on NF-e
    item("3", "CX", "10063021", "7"); // held in the inventory
    item("4", "PCT", "10063021", "7"); // neither: left out, and its unit with it
    r.tblInventario.AppendRecord({QStringLiteral("3"), QStringLiteral("CX"), 1, 1, 1, QStringLiteral("ITEM 3"), 0, QStringLiteral("000"), 0, 0, 0});
    // No item has the unit LT; this coupon row alone must bring it into 0190.
    r.tbl_Ecf_Itens_CF.Append();
    r.tbl_Ecf_Itens_CF.FieldByName(QStringLiteral("unid")).setAsString(QStringLiteral("LT"));
    r.tbl_Ecf_Itens_CF.Post();
    // All five units get a stored name, so a question would be an error, and PCT is missing from
    // the result because nothing uses it, not because it is unknown.
    for (const char* u : {"UN", "KG", "CX", "PCT", "LT"}) {
        r.tblB_0190.AppendRecord({QLatin1String(u), QString()});
        nfe->INSERTFILE(QStringLiteral("UNIDADE_MEDIDA"), {QStringLiteral("APE_UNI"), QLatin1String(u), QStringLiteral("NOM_UNI"),
                                                           QStringLiteral("UNIDADE ") + QLatin1String(u)});
    }
    // The third column tells whether the nature was moved in the period: 5102 with T is written,
    // 1102 with F is left out.
    r.tblB_0400.AppendRecord({QStringLiteral("5102"), QStringLiteral("VENDA"), QStringLiteral("T")});
    r.tblB_0400.AppendRecord({QStringLiteral("1102"), QStringLiteral("COMPRA"), QStringLiteral("F")});
    escritor->parametros.Perfil = QStringLiteral("A");
    escritor->CriaArquivo(arquivo());
    Line0000Fc(*escritor, 19);
    // Lines land in the file in the order of these calls. 0190 precedes 0200, so the units in use
    // have to be worked out from the registers, before any item line exists.
    EscreveRegistro(*escritor, QStringLiteral("0"), QStringLiteral("0001"), {QStringLiteral("0")});
    Line0005Fc(*escritor);
    Line0100(*escritor);
    Line0150(*escritor);
    Line0190(*escritor, true, pergunta());
    Line0200(*escritor, true, true);
    Line0400(*escritor, true);
    // The closing line counts itself, hence the + 1, and it must come after the last other line of
    // the block.
    EscreveRegistro(*escritor, QStringLiteral("0"), QStringLiteral("0990"), {QString::number(escritor->contador(QStringLiteral("0")) + 1)});
    // The checker is given a whole file, so the remaining blocks are written empty before the
    // totals of Line9999Fc, which have to come last.
    for (const char* b : {"B", "C", "D", "E", "G", "H", "K", "1"}) blocoVazio(QLatin1String(b));
    escritor->Line9999Fc();
    escritor->FechaArquivo();
    dados = le(arquivo());
    EXPECT_EQ(vk::test::sped::verificaEfd(dados, vk::test::sped::TipoEfd::IcmsIpi).join(QLatin1Char('\n')).toStdString(), "");
    const QStringList l = linhasDe(dados);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_EQ(registro(l, QStringLiteral("0190")), (QStringList{"|0190|UN|UNIDADE UN|", "|0190|KG|UNIDADE KG|", "|0190|CX|UNIDADE CX|",
                                                                "|0190|LT|UNIDADE LT|"}));
    EXPECT_EQ(registro(l, QStringLiteral("0200")),
              (QStringList{"|0200|1|ITEM 1|||UN|00|22030000||22||18|0301100|", "|0200|2|ITEM 2|||KG|00|10063021||10||7||",
                           "|0200|3|ITEM 3|||CX|00|10063021||10||7||"}));
    EXPECT_EQ(registro(l, QStringLiteral("0400")), QStringList{"|0400|5102|VENDA|"});
}
