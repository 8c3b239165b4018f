// A note's freight shared over its items in EFD ICMS/IPI's block C: whatever the rounding of
// each share, the C190 groups add up to the note's VL_DOC (the Guia's rule the validator
// applies), the last item taking what is left.
#include "FiscalFixture.h"

using namespace vk::test;
using namespace vk::literals;

namespace {

class RateioFiscal : public FiscalFixture {};

TEST_F(RateioFiscal, TheGroupsOfANoteWithFreightAddUpToItsTotal)
{
    // A supplier's note: 3 x 100,00 of goods and 10,00 of freight (3,33 each, 0,01 left).
    nota({{"ind_oper", "0"}, {"ind_emit", "1"}, {"cod_part", "F1"}, {"vl_doc", 310.00_dec}, {"vl_merc", 300.00_dec}, {"vl_frt", 10.00_dec},
          {"ind_frt", "0"}, {"vl_bc_icms", 200.00_dec}, {"vl_icms", 24.00_dec}});
    for (const char* cfop : {"1102", "1102", "1403"})
        item({{"cfop", cfop}, {"cst_icms", QString(cfop) == "1403" ? "060" : "000"}, {"vl_item", 100.00_dec},
              {"vl_bc_icms", QString(cfop) == "1403" ? 0.00_dec : 100.00_dec}, {"aliq_icms", QString(cfop) == "1403" ? 0_dec : 12_dec},
              {"vl_icms", QString(cfop) == "1403" ? 0.00_dec : 12.00_dec}});
    const QByteArray dados = geraArquivo({[&] { vk::efd::LineC100_C170_C110Fc(*escritor, estado, true); }, {}, {}, {}, true});
    EXPECT_EQ(problemas(dados), "");
    EXPECT_EQ(registros(dados, QStringLiteral("C190")),
              (QStringList{"|C190|000|1102|12,00|206,66|200,00|24,00|0,00|0,00|0,00|0,00||", "|C190|060|1403|0,00|103,34|0,00|0,00|0,00|0,00|0,00|0,00||"}));
}

} // namespace
