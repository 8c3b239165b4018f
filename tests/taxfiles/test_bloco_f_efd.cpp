// Block F (F010, F120, F550) and register 1900 of EFD-Contribuições: the month's depreciation
// credits, the consolidated cumulative revenue per group of coupons and of notes, and the
// documents per model, series, situation and CFOP.
#include "BlocosEfdFixture.h"

#include <taxfiles/registers/rules/Participantes0150.h>
#include <taxfiles/writers/rules/BlocoFEfd.h>

using namespace vk::test;
using vk::Decimal;

namespace {

// Puts depreciation, coupon and note rows into the database, runs the block F and 1900 writers
// over them and compares the lines they leave in the file. LineF120 reads the table held by
// manuais, while LineF550 and Line1900 work from the item rows and the writer's state. The writers
// share the f010Escrito flag, by which an establishment's F010 is written once even when both F120
// and F550 follow it. LineF120 therefore runs before LineF550 wherever both are used.
class BlocoF : public BlocosEfdFixture {
protected:
    void SetUp() override
    {
        BlocosEfdFixture::SetUp();
        // Beside January 2025, one row differs only in the month and one only in the year, so a
        // filter that checked just one of the two would let a second F120 through.
        for (const auto& [mes, ano] : {std::pair{1, 2025}, std::pair{2, 2025}, std::pair{1, 2024}})
            sql(QStringLiteral("insert into efdpc_f120 (mes_ref, ano_ref, nat_bc_cred, ide_bem_imo, ind_orig_cred, ind_util_bem_imo, "
                               "cst_pc, vlr_oper_dep, parc_oper_nao_bc, vlr_bc_pc, vl_pis, vl_cofins, aliq_pis, aliq_cofins) values "
                               "(:m, :a, '09 - Depreciacao', '03 - Maquinas', '0 - Mercado interno', '1 - Producao', "
                               "'56 - Credito', 1000, 0, 1000, 16.5, 76, 1.65, 7.6)"),
                {{"m", mes}, {"a", ano}});
        // Made after the inserts, because its tblF120 has to hold those rows when the tests hand
        // it to LineF120.
        manuais = std::make_unique<vk::efd::LancamentosDoPeriodo>(*sped);
        vk::efd::Armazena_0150_Participante(*sped, *manuais, escritor->registros.tblB_0150, escritor->parametros.DataInicial,
                                            escritor->parametros.DataFinal, false, nullptr);
    }
    // A coupon item and a note item with the same situation, rates and CFOP, per establishment.
    void itens(const char* est)
    {
        // The PIS is stored as 1.62, although 250 x 0.65 % is 1.625; the F550 is expected to show
        // this same figure.
        sql(QStringLiteral("insert into efdpc491495 (cod_est, cod_item, cst_pc, cfop, cod_nat_rec, vl_item, vl_bc_pis, aliq_pis, vl_pis, "
                           "vl_bc_cofins, aliq_cofins, vl_cofins) values (:e, 'A1', 1, '5102', 0, 250, 250, 0.65, 1.62, 250, 3, 7.5)"),
            {{"e", est}});
        // Two notes that differ only in number and value, so they must fall into one group: base
        // 100 + 40 = 140, PIS 0.65 + 0.26 = 0.91, COFINS 3 + 1.20 = 4.20.
        for (const auto& [num, valor] : {std::pair{7, 100}, std::pair{8, 40}})
            sql(QStringLiteral("insert into efdpc170 (cod_item, cod_est, control_nt, num_doc, cst_pc, cfop, aliq_pis, aliq_cofins, cod_nat_rec, "
                               "vl_item, vl_bc_pis, vl_pis, vl_bc_cofins, vl_cofins, cod_mod_doc, ser_doc) values "
                               "('B2', :e, :n, :n, 1, '5102', 0.65, 3, 0, :v, :v, :p, :v, :c, '55', '1')"),
                {{"e", est}, {"n", num}, {"v", valor}, {"p", Decimal(valor) * Decimal::parse("0.0065")},
                 {"c", Decimal(valor) * Decimal::parse("0.03")}});
    }
    // A pointer because it needs sped, which is there only once the base SetUp has run. It must
    // outlive the writing, as the lambdas read its table by reference.
    std::unique_ptr<vk::efd::LancamentosDoPeriodo> manuais;
};

TEST_F(BlocoF, TheMonthsDepreciationCreditsUnderOneF010)
{
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"F", [&] { vk::efd::LineF120(*escritor, manuais->tblF120); }}});
    // another month or year is not written
    EXPECT_EQ(registros(dados, {"F010", "F120", "F550"}),
              (QStringList{"|F010|11222333000181|", "|F120|09|03|0|1|1000|0|56|1000|1,65|16,5|56|1000|7,6|76|1.1.01|||"}));
    // The flag stays set after the file is written, so a later LineF550 does not repeat the F010,
    // and a second file from the same writer needs it cleared.
    EXPECT_TRUE(escritor->estado.f010Escrito);
}

TEST_F(BlocoF, TheConsolidatedRegimeGroupsCouponsAndNotesApartAndWrites1900)
{
    escritor->estado.cumulativoConsolidado = true;
    itens("1");
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"F", [&] {
                                                                   vk::efd::LineF120(*escritor, manuais->tblF120);
                                                                   vk::efd::LineF550(*escritor);
                                                               }},
                                                              {"1", [&] { vk::efd::Line1900(*escritor); }}});
    // Coupons and notes share situation, rates and CFOP, and only the document model, 2D or 55,
    // keeps 250 and 140 from becoming one line of 390.
    EXPECT_EQ(registros(dados, {"F010", "F550"}),
              (QStringList{"|F010|11222333000181|",
                           "|F550|250|01|0|250|0,65|1,62|01|0|250|3|7,5|2D|5102|1.1.01||",
                           "|F550|140|01|0|140|0,65|0,91|01|0|140|3|4,2|55|5102|1.1.01||"}));
    // The column after the value counts documents: one coupon item, two notes.
    EXPECT_EQ(registros(dados, {"1900"}), (QStringList{"|1900|11222333000181|2D|||00|250|1|01|01|5102||1.1.01|",
                                                       "|1900|11222333000181|55|1||00|140|2|01|01|5102||1.1.01|"}));
    // Only the coupon side enters this accumulator; the notes' 140 must not show up in it.
    EXPECT_EQ(escritor->estado.itensCupom.quantidade, 1);
    EXPECT_EQ(escritor->estado.itensCupom.valor, Decimal(250));
}

TEST_F(BlocoF, EveryEstablishmentGetsItsOwnF010)
{
    escritor->estado.cumulativoConsolidado = true;
    estabelecimento("2", "44.555.666/0001-99");
    itens("1");
    itens("2");
    for (const bool comF120 : {false, true}) {
        // Flag and counter live in the writer and outlast a file. Uncleared, the second pass would
        // start without its first F010 and count on from the 6 lines of the first pass.
        escritor->estado.f010Escrito = false;
        escritor->contador("F") = 0;
        escritor->CriaArquivo(arquivo());
        if (comF120) vk::efd::LineF120(*escritor, manuais->tblF120);
        vk::efd::LineF550(*escritor);
        escritor->FechaArquivo();
        QStringList ordem;
        // Reduces each line to its record code, plus the CNPJ for an F010, so the comparison is
        // about order and ownership, not amounts.
        for (const QString& l : linhasDe(le(arquivo()))) ordem << l.section('|', 1, 1) + (l.startsWith("|F010") ? l.section('|', 2, 2) : QString());
        // The missing commas are meant: adjacent literals join into one entry, code and CNPJ, as
        // built above.
        const QStringList depois{"F010" "11222333000181", "F550", "F550", "F010" "44555666000199", "F550", "F550"};
        // The F120 slips in after the first F010 without a second one: 7 lines instead of 6.
        const QStringList esperado = comF120 ? QStringList{"F010" "11222333000181", "F120"} + depois.mid(1) : depois;
        EXPECT_EQ(ordem, esperado) << comF120;
        EXPECT_EQ(escritor->contador("F"), ordem.size());
    }
}

} // namespace
