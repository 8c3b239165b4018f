// The critique of the staged data on a real fiscal database: the rows it records (texts as the
// user reads them), the corrections it makes to note items and totals and the items it copies
// into EFDPC170. Staged rows are written here by hand, as the gatherers leave them.
#include "FrameFixture.h"

#include <platform/db/MemTable.h>
#include <core/frmRdp.h>
#include <taxfiles/sped/CriticaSped.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace vk::test;
using vk::sped::CriticaSped;

// GoogleTest looks PrintTo up in the namespace of the argument's type, and a Qt build can put
// QString in a namespace of its own, so the overload sits between these macros. With it a failed
// comparison shows the text in quotes instead of a list of characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each test stages rows with poe and nota, runs Testa_Campos_Obrigatorios, then reads the problems
// back with criticas() or the corrected items with itens(). The setup leaves company, accountant
// and regime complete, so a problem in the list comes from what the test itself staged or took
// away. The run is the EFD-Contribuições one until a test sets execucaoPC to false.
class Critica : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        escritor->Open_File();
        critica = std::make_unique<CriticaSped>(*escritor, *sped);
        aliquotas.addField(QStringLiteral("tipo_tabela"), vk::db::FieldType::String, 10);
        aliquotas.addField(QStringLiteral("aliq_pis"), vk::db::FieldType::Float);
        aliquotas.addField(QStringLiteral("aliq_cofins"), vk::db::FieldType::Float);
        aliquotas.CreateDataSet();
        // The items written by nota carry the first pair of rates. The second row of the same type
        // lets a test mix a rate of one row with a rate of the other.
        aliquotas.AppendRecord({"D.C.", 1.65, 7.6});
        aliquotas.AppendRecord({"D.C.", 0.65, 3.0});
        // The critique gets the address of the fixture's own table, so the table must outlive it.
        // TearDown drops critica first, and the order of the two members would do the same.
        critica->aliquotasPc = &aliquotas;
        // The company's state registration, town and activity, which the files require.
        escritor->parametros.IeEmpresa = QStringLiteral("110042490114");
        escritor->parametros.CodMunEmpresa = QStringLiteral("3550308");
        escritor->parametros.UfEmpresa = QStringLiteral("SP");
        escritor->parametros.Ind_ativ = QStringLiteral("2 - Atividade de Comercio");
        // The accountant of 0100 and the regime of 0110, which both files require.
        poe(escritor->registros.tblB_0100, {{"nome_ctb", "MARIA CONTADORA"}, {"cpf_ctb", "529.982.247-25"}, {"crc_ctb", "1SP123456"}});
        // These settings hold a code followed by its text. A bare "1" passes as well in the test
        // of the accountant and the regime, so the text after the code is not needed.
        escritor->parametros.cod_inc_trib = QStringLiteral("1 - Escrituração de operações com incidência exclusivamente no regime não-cumulativo");
        escritor->parametros.ind_aprop_cred = QStringLiteral("1 - Método de Apropriação Direta");
        escritor->parametros.cod_tipo_contr = QStringLiteral("1 - Apuração da Contribuição Exclusivamente a Alíquota Básica");
    }
    void TearDown() override
    {
        // The critique was built on the writer and the database of the base fixture, so it goes
        // before the file is closed and the base is torn down.
        critica.reset();
        escritor->Close_File();
        FrameFixture::TearDown();
    }
    // Appends one row and sets its fields by name. The map is walked in the order of its keys, not
    // in the order written in the call, and a field missing from the map is not touched here.
    static void poe(vk::db::MemTable& t, const QVariantMap& valores)
    {
        t.Append();
        for (auto it = valores.begin(); it != valores.end(); ++it) t.FieldByName(it.key()).setValue(it.value());
        t.Post();
    }
    // A note with its control, and one item per CST/CFOP given.
    void nota(int num, const QString& indOper, const QString& tipo, const QString& indEmit,
              const QList<std::pair<int, QString>>& itens, const QVariantMap& extra = {})
    {
        // The number also serves as the control, and both are repeated on the items, which ties
        // them to their note. Direction "0" makes the note a purchase; another value makes it a
        // sale.
        QVariantMap c{{"num_doc_not", num}, {"ser", "1"}, {"control", num}, {"ind_oper", indOper}, {"ind_emit", indEmit},
                      {"tipo_Fis_Jur", tipo}, {"cod_mod", "01"}, {"operacao", indOper == "0" ? "Compra" : "Venda"}, {"cod_est", "1"}};
        // The extra values go in after the defaults, so a key present in both ends up with the
        // value the test gave.
        for (auto it = extra.begin(); it != extra.end(); ++it) c.insert(it.key(), it.value());
        poe(escritor->registros.tblB_C100, c);
        int n = 0;
        // The money is the same whatever the CST: base 100, PIS 100 x 1.65 % = 1.65, COFINS 100 x
        // 7.6 % = 7.60. A zero read back later was therefore put there by the critique. num_item
        // counts from 1 in each note, while cod_item stays product 1.
        for (const auto& [cst, cfop] : itens)
            poe(escritor->registros.tblB_C170, {{"num_doc_not", num}, {"ser", "1"}, {"control", num}, {"num_item", ++n},
                                                 {"cod_item", "1"}, {"cfop", cfop}, {"cst_pis", cst}, {"cst_cofins", cst},
                                                 {"cst_icms", "000"}, {"vl_item", "100"}, {"vl_bc_pis", "100"}, {"vl_bc_cofins", "100"},
                                                 {"aliq_pis", "1.65"}, {"aliq_cofins", "7.6"}, {"vl_pis", "1.65"}, {"vl_cofins", "7.60"},
                                                 {"vl_bc_icms", "100"}, {"vl_icms", "18"}});
    }
    // Gives one line per recorded problem: label, field, source and text, joined by a bar. The
    // tests compare these lines whole, so wording, capitals and spacing of the messages count too.
    QStringList criticas()
    {
        QStringList r;
        vk::db::MemTable& t = escritor->registros.tblCriticas;
        // The index is taken off first so that the rows are compared in the order they were
        // recorded, not in a sorting left on the table.
        t.setIndexFieldNames(QString());
        for (t.First(); !t.Eof(); t.Next())
            r << QStringList{t.FieldByName("Rotulo").AsString(), t.FieldByName("campo").AsString(), t.FieldByName("item").AsString(),
                             t.FieldByName("problema").AsString()}
                     .join('|');
        return r;
    }
    // Reads the named columns of all staged items, notes one after the other. The names are parted
    // by exactly one space, since a double space would ask for a field with an empty name.
    QStringList itens(const QString& colunas)
    {
        QStringList r;
        vk::db::MemTable& t = escritor->registros.tblB_C170;
        t.setIndexFieldNames(QString());
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList l;
            for (const QString& c : colunas.split(' ')) l << t.FieldByName(c).AsString();
            r << l.join('|');
        }
        return r;
    }

    vk::db::MemTable aliquotas;
    std::unique_ptr<CriticaSped> critica;
};

TEST_F(Critica, EntryItemsKeepTheirCreditOnlyWithACreditCfop)
{
    poe(escritor->registros.tblB_0200, {{"cod_Item", "1"}, {"cod_nat_rec", 0}});
    // Item 1 keeps its credit. Item 2 has a credit CST but loses it through its CFOP and becomes
    // CST 70 with zeros. Item 3 keeps CST 73 and has its values zeroed. Item 4 has an exit CST,
    // which is reported but not corrected, so its 1.65 stays.
    nota(1, "0", "J", "1", {{50, "1102"}, {50, "1949"}, {73, "1102"}, {10, "1102"}}); // 1949 gives no credit
    EXPECT_FALSE(critica->Testa_Campos_Obrigatorios());
    EXPECT_EQ(itens("num_item cst_pis vl_bc_pis aliq_pis vl_pis vl_cofins"),
              (QStringList{"1|50|100|1.65|1.65|7.6", "2|70|0|0|0|0", "3|73|0|0|0|0", "4|10|100|1.65|1.65|7.6"}));
    // The "Item: 1" of the message is the product code, not the position: the item reported is the
    // fourth of the note.
    EXPECT_EQ(criticas(), QStringList{"Item NOTA|CST Pis Cofins = 10|Nota Fiscal : 1 Item: 1|CST Pis Cofins Invalido para Operacao de Entrada."});
    vk::db::MemTable& c100 = escritor->registros.tblB_C100;
    c100.First();
    EXPECT_TRUE(c100.FieldByName("tem_pc").AsBoolean());
    // nota gives the note no PIS value, so this one was filled in by the critique. It holds item 1
    // alone; the 1.65 of the reported item 4 is left out.
    EXPECT_EQ(c100.FieldByName("vl_pis").AsString(), QStringLiteral("1.65"));
    // All four items are copied, the reported one included, so the sum is 1.65 + 0 + 0 + 1.65 =
    // 3.3, twice the total kept on the note.
    EXPECT_EQ(linhasEm(*nfe, "SELECT COUNT(*), SUM(VL_PIS) FROM EFDPC170"), QStringList{"4|3.3"});
}

TEST_F(Critica, RatesOfACreditAreLookedUpEachOnItsOwn)
{
    poe(escritor->registros.tblB_0200, {{"cod_Item", "1"}, {"cod_nat_rec", 0}});
    nota(1, "0", "J", "1", {{50, "1102"}});
    // CST 57 is reported although its 1.65 and 7.6 stand together in a D.C. row, so being found
    // there is enough for CST 50 but not for 57.
    nota(2, "0", "J", "1", {{57, "1102"}});
    // Only one item was staged for note 1 and it was written first, so First() lands on it and the
    // edit leaves note 2 alone.
    escritor->registros.tblB_C170.First();
    escritor->registros.tblB_C170.Edit();
    escritor->registros.tblB_C170.FieldByName("aliq_cofins").setValue("3"); // 1.65 with 3: each rate is in some D.C. row
    escritor->registros.tblB_C170.Post();
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{"Item NOTA|% Pis = 1.65 % Cofins = 7.6|Nota Fiscal : 2 Item: 1|"
                                      "Aliquota de Pis ou Cofins fora de Conformidade com CST = 57"});
}

TEST_F(Critica, ExitItemsByTheirSituation)
{
    poe(escritor->registros.tblB_0200, {{"cod_Item", "1"}, {"cod_nat_rec", 0}});
    // Only the first item's CFOP is tested against the note's direction.
    nota(1, "1", "J", "0", {{49, "5102"}, {3, "5102"}, {6, "5102"}, {50, "5102"}, {0, "1102"}});
    // Here the entry CFOP is on the first item, so the note is reported. The same 1102 on the
    // fifth item of note 1 passes unnoticed.
    nota(2, "1", "J", "0", {{49, "1102"}});
    // Other exits (99) keep their base, rate and values, as 49 does.
    nota(3, "1", "J", "0", {{99, "5102"}});
    critica->Testa_Campos_Obrigatorios();
    // CST 49 and 99 keep everything. CST 3 loses base, rate and value; CST 6 keeps the base of 100
    // and loses rate and value. CST 50 belongs to entries and is reported with its values
    // untouched. CST 0 is reported as not informed and zeroed.
    EXPECT_EQ(itens("num_item cst_pis vl_bc_pis aliq_pis vl_pis"),
              (QStringList{"1|49|100|1.65|1.65", "2|3|0|0|0", "3|6|100|0|0", "4|50|100|1.65|1.65", "5|0|0|0|0", "1|49|100|1.65|1.65",
                           "1|99|100|1.65|1.65"}));
    EXPECT_EQ(criticas(), (QStringList{
                              QString::fromUtf8("Item NOTA|CST Pis Cofins = 50|nota fiscal : 1 Item: 1|CST PIS COFINS Invalido para operação de Saída."),
                              "Item NOTA|Produto = 1|Nota Fiscal : 1 Item: 1|CST de PIS/COFINS não informado.",
                              "NOTAS|CFOP = 1102|Nota Fiscal : 2/ 1  Venda|CFOP Invalido para Operacao de Saida.",
                          }));
}

TEST_F(Critica, TheCompanysStateRegistrationTownAndAHalfGivenAccountAreNamed)
{
    escritor->parametros.IeEmpresa.clear();
    escritor->parametros.CodMunEmpresa = QStringLiteral("0");
    // Giving just the account and its name makes the account half given, and the message lists the
    // four parts still missing. With none of the parts given, as in the other tests, nothing is
    // reported.
    escritor->parametros.Ctb_CC_Pc = QStringLiteral("1.1.3.01");
    escritor->parametros.Ctb_NmC_Pc = QStringLiteral("ESTOQUE");
    // A single space counts as no activity chosen, the same as an empty setting would.
    escritor->parametros.Ind_ativ = QStringLiteral(" ");
    critica->Testa_Campos_Obrigatorios(); // EFD-Contribuições: no IE in its 0000
    EXPECT_EQ(criticas(), (QStringList{
                              QString::fromUtf8("EMPRESA|Tipo de atividade predominante|Empresa: |Atividade predominante não informada nas "
                                                "configurações do SPED (registro 0000, campo IND_ATIV)."),
                              QString::fromUtf8("EMPRESA|Codigo IBGE = 0|Empresa: |Município da empresa sem código IBGE (registro 0000, campo COD_MUN)."),
                              QString::fromUtf8("EMPRESA|Conta contabil (0500)|Empresa: |Conta contábil do SPED incompleta (registro 0500): "
                                                "falta data, natureza, tipo, nível."),
                          }));
    // EFD ICMS/IPI writes "1" (every activity but industry) for one not chosen.
    critica->execucaoPC = false;
    // Only the town is put back. The activity is still blank and the account still half given, yet
    // this run names neither. The three earlier rows are gone as well, because each run starts its
    // list anew.
    escritor->parametros.CodMunEmpresa = QStringLiteral("3550308");
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{QString::fromUtf8("EMPRESA|IE = |Empresa: |IE da empresa não informada (registro 0000, campo IE).")});
}

// A shop of a state whose revenue codes the program does not know is asked for them, in the
// EFD ICMS/IPI run only; the settings' codes answer.
TEST_F(Critica, RevenueCodesOfAnotherStateAreAskedOfTheSettings)
{
    escritor->parametros.UfEmpresa = QStringLiteral("MG");
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{});
    critica->execucaoPC = false;
    critica->Testa_Campos_Obrigatorios();
    // The state's own ICMS and the ICMS-ST are asked for separately, one row each, because they go
    // to different registers.
    EXPECT_EQ(criticas(), (QStringList{QString::fromUtf8("EMPRESA|UF = MG|Empresa: |Código de receita do ICMS próprio não informado nas "
                                                         "configurações do SPED (E116)."),
                                       QString::fromUtf8("EMPRESA|UF = MG|Empresa: |Código de receita do ICMS-ST do estado não informado "
                                                         "nas configurações do SPED (E250).")}));
    escritor->registros.tblCriticas.EmptyDataSet();
    escritor->parametros.CodRecIcms = QStringLiteral("121-3");
    escritor->parametros.CodRecSt = QStringLiteral("122-1");
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{});
}

// What is required depends on the incidence: code 3 asks for the appropriation of credits, code 2
// for the cumulative criterion instead, and with no incidence given neither is mentioned. A code
// out of range, such as incidence 7 or kind 3, is reported as missing.
TEST_F(Critica, TheAccountantAndTheRegimeAreNamedWhenTheSettingsLackThem)
{
    // accountant name, CPF, CRC; incidence, appropriation, kind, cumulative criterion -> the problems
    const struct {
        // A CPF of blanks counts as missing, while a filled one with wrong check digits gets a
        // message of its own: for 111.111.111 the digits work out to 11, so 12 fails. The valid
        // number passes with or without its punctuation.
        const char *nome, *cpf, *crc, *inc, *apro, *tipo, *cum;
        QStringList problemas;
    } casos[] = {
        {"", "", "", "", "", "", "", {"Contabilista não informado nas configurações do SPED (registro 0100): falta nome, CPF, CRC.",
                                      "Regime do SPED (registro 0110) incompleto: falta incidência tributária, tipo de contribuição."}},
        {"MARIA", "  ", "1SP1", "1", "1", "1", "", {"Contabilista não informado nas configurações do SPED (registro 0100): falta CPF."}},
        {"MARIA", "111.111.111-12", "1SP1", "1", "1", "1", "", {"CPF do contabilista inválido (registro 0100, campo CPF)."}},
        {"MARIA", "52998224725", "1SP1", "3 - Ambos", "", "2", "",
         {"Regime do SPED (registro 0110) incompleto: falta apropriação de créditos."}},
        {"MARIA", "52998224725", "1SP1", "2 - Cumulativo", "", "1", "", {"Regime do SPED (registro 0110) incompleto: falta critério do regime cumulativo."}},
        {"MARIA", "52998224725", "1SP1", "2 - Cumulativo", "", "1", "9 - Detalhada", {}},
        {"MARIA", "52998224725", "1SP1", "7", "1", "3", "", {"Regime do SPED (registro 0110) incompleto: falta incidência tributária, tipo de contribuição."}},
    };
    for (const auto& c : casos) {
        vk::db::MemTable& t = escritor->registros.tblB_0100;
        // The setup and the case before have each left an accountant here, so the table is emptied
        // to leave just the row of this case.
        t.EmptyDataSet();
        poe(t, {{"nome_ctb", c.nome}, {"cpf_ctb", c.cpf}, {"crc_ctb", c.crc}});
        ParametrosEscrita& p = escritor->parametros;
        p.cod_inc_trib = QString::fromUtf8(c.inc);
        p.ind_aprop_cred = QString::fromUtf8(c.apro);
        p.cod_tipo_contr = QString::fromUtf8(c.tipo);
        p.cod_Ind_c_Escr = QString::fromUtf8(c.cum);
        critica->Testa_Campos_Obrigatorios();
        QStringList problemas;
        // Takes everything from the fourth part on, so the problem text is compared without its
        // label, field and source.
        for (const QString& l : criticas()) problemas << l.section(QLatin1Char('|'), 3);
        QStringList esperados;
        for (const QString& e : c.problemas) esperados << e;
        EXPECT_EQ(problemas, esperados) << c.nome << " " << c.cpf << " " << c.inc;
        // Every problem fits the column that keeps it.
        for (const QString& e : esperados) EXPECT_LE(e.size(), 100) << e.toStdString();
    }
    // EFD ICMS/IPI names the accountant too, never the regime of EFD-Contribuições.
    critica->execucaoPC = false;
    // No accountant row at all gives the same message as the blank row of the first case. The
    // incidence is cleared as well, to show that this run says nothing about it.
    escritor->registros.tblB_0100.EmptyDataSet();
    escritor->parametros.cod_inc_trib.clear();
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{QString::fromUtf8("CONTABILISTA|Contabilista (0100)|Contabilista: |Contabilista não informado nas "
                                                        "configurações do SPED (registro 0100): falta nome, CPF, CRC.")});
}

TEST_F(Critica, NoteTotalsWithinOneCentOfTheirItems)
{
    critica->execucaoPC = false;
    // The single item has base 100 and ICMS 18. The note's base of 100.01 and its ST of 0.01
    // against items without ST are one cent off and pass; 18.02 is two cents off and is reported.
    nota(1, "1", "J", "0", {{1, "5102"}}, {{"vl_bc_icms", "100.01"}, {"vl_icms", "18.02"}, {"vl_bc_imcs_st", "0"}, {"vl_icms_st", "0.01"}});
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{"NOTAS|Valor ICMS = 18.02|Nota Fiscal : 1/ 1  Venda|valor do ICMS difere dos itens."});
    // The item copies feed only the EFD-Contribuições registers.
    EXPECT_EQ(linhasEm(*nfe, "SELECT COUNT(*) FROM EFDPC170"), QStringList{"0"});
}

TEST_F(Critica, ADifalNoteNamesACustomerWithoutState)
{
    // The destination state's ICMS is assessed by the customer's state (C101, E300): without one
    // the note cannot be written whole; with one, nothing is said.
    critica->execucaoPC = false;
    // Customer C7 has a state. No participant is staged for the C8 used by the second note, which
    // is how that note comes to lack one.
    poe(escritor->registros.tblB_0150, {{"cod_part", "C7"}, {"cpf", "52998224725"}, {"nome", "Consumidor"}, {"cod_pais", 1058},
                                         {"cod_mun_ibge", "4106902"}, {"endereco", "Rua D"}, {"uf", "PR"}, {"origem", "C"}});
    nota(1, "1", "F", "0", {{1, "6108"}}, {{"cod_part", "C7"}, {"vl_bc_icms", "100"}, {"vl_icms", "18"}, {"vl_icms_uf_dest", "7.50"}});
    // This note carries just the FCP of the destination state, not its ICMS, and that alone is
    // enough to require the customer's state.
    nota(2, "1", "F", "0", {{1, "6108"}}, {{"cod_part", "C8"}, {"vl_bc_icms", "100"}, {"vl_icms", "18"}, {"vl_fcp_uf_dest", "2"}});
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), QStringList{QString::fromUtf8("NOTAS|UF do destinatário|Nota Fiscal : 2/ 1  Venda|Nota com ICMS do estado de "
                                                        "destino (DIFAL) sem a UF do destinatário (registros C101 e E300).")});
}

TEST_F(Critica, ParticipantsAndCouponItems)
{
    // A CNPJ of zeros would satisfy the check digit arithmetic, since every sum is 0, but it is
    // still reported as invalid.
    poe(escritor->registros.tblB_0150, {{"cod_part", "000000000000191"}, {"cnpj", "00000000000000"}, {"nome", "Zero"}, {"cod_pais", 1058},
                                         {"cod_mun_ibge", "3550308"}, {"endereco", "Rua A"}, {"origem", "F"}});
    // This participant's country is not 1058. Its CPF of zeros and town 0 draw no message, but the
    // empty address does. It has no origem, so the label of the participant before it is used
    // again.
    poe(escritor->registros.tblB_0150, {{"cod_part", "10000042"}, {"cpf", "00000000000"}, {"nome", "Foreign"}, {"cod_pais", 249},
                                         {"cod_mun_ibge", "0"}, {"endereco", ""}});
    // Adds one coupon item where just the CFOP, the CST and the product vary, so these three
    // decide the outcome of each call below.
    const auto cupom = [&](const char* cfop, const char* cst, const char* prod) {
        poe(escritor->registros.tbl_Ecf_Itens_CF, {{"num_doc", 1}, {"cfop", cfop}, {"cst_icms", cst}, {"cod_orig_mer", prod},
                                                    {"desc_item", "Item"}, {"tipo_item", "00"}, {"cst_pis", 1}});
    };
    // CFOP 5405 goes with CST 060. The next two calls each break one side of that pair, first the
    // CST and then the CFOP.
    cupom("5405", "060", "1"); // passes
    cupom("5405", "000", "2"); // check 28
    cupom("5933", "060", "3"); // check 28
    cupom("0", "000", "4");    // CFOP 0, twice: one row
    cupom("0", "000", "4");
    critica->execucaoPC = false;
    critica->Testa_Campos_Obrigatorios();
    EXPECT_EQ(criticas(), (QStringList{
                              "FORNECEDOR|CNPJ = 00000000000000|Nome: Zero|CNPJ Invalido",
                              "FORNECEDOR|Codigo Participante = 10000042|Endereco = |Endereço não informado", // the label stays
                              QString::fromUtf8("ITENS DE CUPOM.1|CFOP = 5405 x CST = 000|Produto : 2 / Item|CFOP inválido para Item de cupom."),
                              QString::fromUtf8("ITENS DE CUPOM.1|CFOP = 5933 x CST = 060|Produto : 3 / Item|CFOP inválido para Item de cupom."),
                              "ITENS DE CUPOM.1|CFOP = 0|Produto : 4 / Item|CFOP invalido.",
                          }));
}

TEST_F(Critica, ThePrintedListOn160Columns)
{
    // Each row gets its own product and item number, so none repeats another and the first and
    // last can be found again in the printed text.
    for (int i = 1; i <= 70; ++i)
        critica->IncluirCriticas("Item NOTA", QStringLiteral("Produto = %1").arg(i), QStringLiteral("Nota Fiscal : 9 Item: %1").arg(i),
                                 QString::fromUtf8("Natureza de receita inválido."), i);
    TfrmRdp rdp;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("criticas.pdf");
    // Has to be set before printing, since it sends the report to this file.
    rdp.arquivoImpressao = pdf; // printed to a file instead of a printer
    vk::sped::imprimeCriticas(rdp, escritor->registros.tblCriticas, QDate(2024, 3, 5), false);
    EXPECT_EQ(rdp.LarguraRelatorio, 160);
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess p;
    // The test needs the pdftotext program on the machine. The -layout option keeps the columns
    // side by side, which makes the positions compared below meaningful, and "-" sends the text to
    // standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext ends a page with a form feed, so splitting there gives one string per page.
    const QStringList paginas = texto.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 2); // 70 rows do not fit one page of 66 lines
    // The title must appear once on each page. A last part made of blanks alone is not dropped by
    // the split, so it is taken off the count here.
    EXPECT_EQ(texto.count("Relatorio de Criticas"), paginas.size() - (paginas.last().trimmed().isEmpty() ? 1 : 0));
    EXPECT_TRUE(texto.contains("05/03/2024"));
    QString cabecalho, primeira;
    for (const QString& l : paginas[0].split('\n')) {
        if (cabecalho.isEmpty() && l.contains("de Quem")) cabecalho = l;
        // The blank after the 1 keeps "Produto = 10" to "Produto = 19" from matching.
        if (primeira.isEmpty() && l.contains("Produto = 1 ")) primeira = l;
    }
    ASSERT_FALSE(cabecalho.isEmpty());
    ASSERT_FALSE(primeira.isEmpty());
    // Columns as the list sets them: the field after the label, the source, then the problem.
    const int campo = primeira.indexOf("Produto = 1"), quem = primeira.indexOf("Nota Fiscal"), problema = primeira.indexOf("Natureza");
    EXPECT_LT(primeira.indexOf("Item NOTA"), campo);
    EXPECT_LT(campo, quem);
    EXPECT_LT(quem, problema);
    EXPECT_LT(cabecalho.indexOf("Rotulo"), cabecalho.indexOf("Campo"));
    EXPECT_LT(cabecalho.indexOf("de Quem"), cabecalho.indexOf("Problema"));
    // The last of the 70 rows is looked for in the whole text, which shows that the list does not
    // stop at a page break.
    EXPECT_TRUE(texto.contains("Nota Fiscal : 9 Item: 70"));
}

} // namespace
