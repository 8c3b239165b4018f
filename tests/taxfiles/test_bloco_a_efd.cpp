// Block A of EFD-Contribuições: the service documents of each establishment with their items, the
// execution date, the numbers' form, and the block M feed in every mode.
#include "BlocosEfdFixture.h"

#include <taxfiles/writers/rules/BlocoAEfd.h>

using namespace vk::test;
using vk::Decimal;

namespace {

// Feeds service documents and their items into the registers and checks both results of the Block
// A writer: the lines in the file and the totals it gathers for block M. SetUp supplies one
// outgoing and one incoming document for establishment 1, and the tests add a flag or a second
// establishment to them. LineA010 is the single entry point; it writes an establishment, then its
// documents, each followed by its items. m410() and m105() read the totals back from the
// registers, which are filled even when no line is written.
class BlocoA : public BlocosEfdFixture {
protected:
    void SetUp() override
    {
        BlocosEfdFixture::SetUp();
        auto& r = escritor->registros;
        linhaEm(r.tblB_0200, {{"cod_Item", "77"}, {"cod_nat_rec", 0}});
        // The bar in this text is the field separator of the file. Left alone it would split A110
        // into one field too many, so a slash is expected in its place.
        linhaEm(r.tblB_0450, {{"cod_inf", "INF1"}, {"txt", "Servico de manutencao | mensal"}});
        // NFS 10 without execution date; NFS 11 with one and an unknown complementary information.
        linhaEm(r.tblB_A100, {{"cod_est", "1"}, {"ind_oper", "1"}, {"ind_emit", "0"}, {"cod_part", "C1"}, {"cod_sit", "00"},
                              {"ser", "A"}, {"num_doc_not", "10"}, {"chv_nfe", "ABC123"}, {"dt_doc", QDate(2025, 1, 10)},
                              {"vlr_doc", Decimal(150)}, {"ind_pgto", "0"}, {"vlr_bc_pis", Decimal(150)},
                              {"vlr_pis", Decimal::parse("2.48")}, {"vlr_bc_cofins", Decimal(150)}, {"vlr_cofins", Decimal::parse("11.4")},
                              {"vlr_iss", Decimal::parse("10.5")}, {"cod_inf", "INF1"}});
        linhaEm(r.tblB_A100, {{"cod_est", "1"}, {"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"cod_sit", "00"},
                              {"ser", "A"}, {"num_doc_not", "11"}, {"dt_doc", QDate(2025, 1, 12)},
                              {"dt_exec_serv", QDate(2025, 1, 5)}, {"vlr_doc", Decimal(80)}, {"ind_pgto", "1"}, {"cod_inf", "NAO"}});
        // An item finds its document by number and series together, so both must match the A100
        // row.
        linhaEm(r.tblB_A170, {{"num_doc_not", "10"}, {"ser", "A"}, {"nItem", "1"}, {"cod_item", "77"}, {"desc_compl", "Manutencao"},
                              {"vl_item", Decimal(100)}, {"cst_pis", "01"}, {"vl_bc_pis", Decimal(100)}, {"aliq_pis", Decimal::parse("1.65")},
                              {"vl_pis", Decimal::parse("1.65")}, {"cst_cofins", "01"}, {"vl_bc_cofins", Decimal(100)},
                              {"aliq_cofins", Decimal::parse("7.6")}, {"vl_cofins", Decimal::parse("7.6")}});
        // CST 06 with neither base nor rate: the 10.5 reaches block M as untaxed revenue through
        // the item value, once for PIS and once for COFINS. The nature 0 of item 77 appears there
        // as 999.
        linhaEm(r.tblB_A170, {{"num_doc_not", "10"}, {"ser", "A"}, {"nItem", "2"}, {"cod_item", "77"}, {"vl_item", Decimal::parse("10.5")},
                              {"cst_pis", "06"}, {"cst_cofins", "06"}});
        // The incoming item has CST 56, so its base of 80 goes to the credit totals of M105 under
        // nature 13 and not to the revenue of M410.
        linhaEm(r.tblB_A170, {{"num_doc_not", "11"}, {"ser", "A"}, {"nItem", "1"}, {"cod_item", "77"}, {"vl_item", Decimal(80)},
                              {"nat_bc_cred", "13"}, {"ind_oriog_cred", "0"}, {"cst_pis", "56"}, {"cst_cofins", "56"},
                              {"vl_bc_pis", Decimal(80)}, {"aliq_pis", Decimal::parse("1.65")}, {"vl_pis", Decimal::parse("1.32")},
                              {"vl_bc_cofins", Decimal(80)}, {"aliq_cofins", Decimal::parse("7.6")}, {"vl_cofins", Decimal::parse("6.08")}});
    }
    // The block M totals the writer fed: "kind|cst|nature|value" and "M105 cst|nat|base".
    QStringList m410()
    {
        // Values are read straight from the register and so have a decimal point, 10.5, where the
        // file has 10,5. Rows come in the table's own order, which the expected lists must follow.
        QStringList out;
        auto& t = escritor->registros.tblB_M410;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("tipo_cst").AsString() + "|" + t.FieldByName("cst_pis").AsString() + "|"
                       + t.FieldByName("nat_rec").AsString() + "|" + t.FieldByName("vl_rec").AsString();
        return out;
    }
    QStringList m105()
    {
        QStringList out;
        auto& t = escritor->registros.tblB_M105;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("cst_pis").AsString() + "|" + t.FieldByName("nat_bc_cred").AsString() + "|"
                       + t.FieldByName("vl_bc_pis_tot").AsString();
        return out;
    }
};

TEST_F(BlocoA, ServiceDocumentsWithTheirItemsDatesAndShortestNumbers)
{
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"A", [&] { vk::efd::LineA010(*escritor); }}});
    EXPECT_EQ(registros(dados, {"A010", "A100", "A110", "A170"}),
              (QStringList{
                  "|A010|11222333000181|",
                  // no execution date: the document's date in both fields; 150 -> 150, 10.5 -> 10,5
                  "|A100|1|0|C1|00|A||10|ABC123|10012025|10012025|150|0|0|150|2,48|150|11,4|0|0|10,5|",
                  "|A110|INF1|Servico de manutencao / mensal|",
                  "|A170|1|77|Manutencao|100|0|||01|100|1,65|1,65|01|100|7,6|7,6|1.1.01||",
                  "|A170|2|77||10,5|0|||06|0|0|0|06|0|0|0|1.1.01||",
                  // an unknown complementary information gives no A110
                  "|A100|0|1|F1|00|A||11||12012025|05012025|80|1|0|0|0|0|0|0|0|0|",
                  "|A170|1|77||80|0|13|0|56|80|1,65|1,32|56|80|7,6|6,08|1.1.01||",
              }));
    // The seven lines listed above plus the block's opening and closing lines make 9.
    EXPECT_EQ(escritor->contador("A"), 9);
    // The item of 100 under CST 01 is absent, since taxed revenue does not enter M410.
    EXPECT_EQ(m410(), (QStringList{"C|06|999|10.5", "P|06|999|10.5"}));
    EXPECT_EQ(m105(), (QStringList{"56|13|80"}));
}

TEST_F(BlocoA, TheConsolidatedCumulativeRegimeWritesNoLineButFeedsBlockM)
{
    escritor->estado.cumulativoConsolidado = true;
    // The writer is called without the fixture's escreve(), so the counter is set to 0 here to
    // make the check after the call show exactly what LineA010 added.
    escritor->contador("A") = 0;
    vk::efd::LineA010(*escritor);
    EXPECT_EQ(escritor->contador("A"), 0);
    // The file is closed before it is read; being empty, it shows that not even an A010 was
    // written.
    escritor->FechaArquivo();
    EXPECT_TRUE(le(arquivo()).isEmpty());
    EXPECT_EQ(m410(), (QStringList{"C|06|999|10.5", "P|06|999|10.5"}));
    EXPECT_EQ(m105(), (QStringList{"56|13|80"}));
}

TEST_F(BlocoA, EachEstablishmentGetsItsOwnDocuments)
{
    estabelecimento("2", "44.555.666/0001-99");
    auto& r = escritor->registros;
    // This document has no items and no execution date, as only its place under the second
    // establishment matters.
    linhaEm(r.tblB_A100, {{"cod_est", "2"}, {"ind_oper", "1"}, {"ind_emit", "0"}, {"cod_part", "C2"}, {"cod_sit", "00"}, {"ser", "B"},
                          {"num_doc_not", "7"}, {"dt_doc", QDate(2025, 1, 20)}, {"vlr_doc", Decimal(5)}, {"ind_pgto", "0"}});
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"A", [&] { vk::efd::LineA010(*escritor); }}});
    QStringList ordem;
    // Reduces a line to code, second field and fourth field. A010 has no fourth field, so
    // section() gives an empty string and its entry ends in a colon.
    for (const QString& l : registros(dados, {"A010", "A100"})) ordem << l.section('|', 1, 1) + ":" + l.section('|', 2, 2) + ":" + l.section('|', 4, 4);
    EXPECT_EQ(ordem, (QStringList{"A010:11222333000181:", "A100:1:C1", "A100:0:F1", "A010:44555666000199:", "A100:1:C2"}));
}

} // namespace
