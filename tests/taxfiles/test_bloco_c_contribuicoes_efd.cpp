// Block C of EFD-Contribuições: notes with their items, the NFC-e's C175 groups, the notes left out
// for a CFOP that generates no PIS/COFINS, the coupon items (C490, C491s, C495s), the energy bills
// under the first establishment, the closing message's tallies and the block M feed in every mode.
#include "BlocosEfdFixture.h"

#include <taxfiles/registers/rules/Participantes0150.h>
#include <taxfiles/writers/rules/BlocoCContribuicoesEfd.h>

using namespace vk::test;
using vk::Decimal;

namespace {

Decimal d(const char* t) { return Decimal::parse(QLatin1String(t)); }

class BlocoCContribuicoes : public BlocosEfdFixture {
protected:
    void SetUp() override
    {
        BlocosEfdFixture::SetUp();
        auto& r = escritor->registros;
        escritor->parametros.s_p_c_Nao_gera_PC = QStringList{QStringLiteral("5.929 venda com cupom")};
        linhaEm(r.tblB_0450, {{"cod_inf", "INF1"}, {"txt", "Pedido 55"}});
        // Sale note 100: a 10.00 discount over 200.00 of goods, ST base and value, an unknown quantity.
        nota(100, 1, "1", "55", {{"cod_part", "C1"}, {"vl_doc", d("190")}, {"vl_desc", d("10")}, {"vl_merc", d("200")},
                                 {"vl_bc_imcs_st", d("50")}, {"vl_icms_st", d("9")}, {"vl_pis", d("1.65")}, {"cod_inf", "INF1"}});
        item(100, 1, "10", "5102", 1, d("100"), {{"qtd", d("0")}, {"vl_bc_pis", d("100")}, {"aliq_pis", d("1.65")}, {"vl_pis", d("1.65")},
                                                 {"vl_bc_icms_st", d("50")}, {"aliq_st", d("18")}, {"vl_icms_st", d("9")}});
        item(100, 1, "20", "5102", 6, d("100"), {{"qtd", d("1.234565")}});
        // Purchase note 200 (credit situation 56).
        nota(200, 2, "0", "55", {{"cod_part", "F1"}, {"ind_emit", "1"}, {"vl_doc", d("300")}, {"vl_merc", d("300")}});
        item(200, 2, "30", "1102", 56, d("300"), {{"qtd", d("3")}});
        // Sale note 300 with a CFOP that generates no PIS/COFINS: left out of the file.
        nota(300, 3, "1", "55", {{"cod_part", "C1"}, {"vl_doc", d("100")}, {"vl_merc", d("100")}});
        item(300, 3, "10", "5929", 6, d("40"), {{"qtd", d("1")}});
        item(300, 3, "20", "5102", 6, d("60"), {{"qtd", d("1")}});
        // NFC-e 400: 10.00 and 20.00 at 1.65 % (0.165 is 0.16 to even, 0.33).
        nota(400, 4, "1", "65", {{"cod_sit", "00"}, {"vl_doc", d("30")}, {"vl_merc", d("30")}, {"vl_pis", d("0.49")}});
        item(400, 4, "10", "5102", 1, d("10"), {{"qtd", d("1")}, {"vl_bc_pis", d("10")}, {"aliq_pis", d("1.65")}, {"vl_pis", d("0.16")}});
        item(400, 4, "20", "5102", 1, d("20"), {{"qtd", d("1")}, {"vl_bc_pis", d("20")}, {"aliq_pis", d("1.65")}, {"vl_pis", d("0.33")}});
        // Coupon items of establishment 1.
        cupom("1", "C3", 4, "5102", d("20"), d("20"), d("0.65"), d("0.13"));
        cupom("1", "A1", 1, "5102", d("50"), d("50"), d("1.65"), d("0.83"));
        cupom("1", "B2", 6, "5102", d("30"), d("30"), d("1.65"), d("0.5"));
    }
    void nota(int num, int control, const char* oper, const char* mod, std::map<QString, QVariant> campos)
    {
        campos.insert({{"cod_est", "1"}, {"ind_oper", oper}, {"ind_emit", "0"}, {"cod_mod", mod}, {"cod_sit", "00"}, {"ser", "1"},
                       {"num_doc_not", num}, {"control", control}, {"chv_nfe", QString(44, QLatin1Char('3'))},
                       {"dt_doc", QDate(2025, 1, 10)}, {"dt_e_s", QDate(2025, 1, 11)}, {"ind_Pgto", "0"}, {"ind_frt", "9"}});
        linhaEm(escritor->registros.tblB_C100, campos);
    }
    // An item in the note's set and its staged row (the critique's copy), same situation for both.
    void item(int num, int control, const char* cod, const char* cfop, int cst, const Decimal& valor, std::map<QString, QVariant> campos)
    {
        campos.insert({{"num_doc_not", num}, {"ser", "1"}, {"control", control}, {"cod_item", cod}, {"unid", "UN"}, {"vl_item", valor},
                       {"ind_mov", "0"}, {"cst_icms", "000"}, {"cfop", cfop}, {"cst_pis", cst}, {"cst_cofins", cst}});
        linhaEm(escritor->registros.tblB_C170, campos);
        const auto valor_ = [&](const char* k) { return campos.count(k) ? campos.at(k) : QVariant(0); };
        sql(QStringLiteral("insert into efdpc170 (cod_item, cod_est, control_nt, num_doc, cst_pc, cfop, aliq_pis, aliq_cofins, cod_nat_rec, "
                           "vl_item, vl_bc_pis, vl_pis, vl_bc_cofins, vl_cofins, cod_mod_doc, ser_doc) values "
                           "(:i, '1', :c, :n, :cst, :cfop, :ap, 0, 0, :v, :bp, :vp, 0, 0, :m, '1')"),
            {{"i", cod}, {"c", control}, {"n", num}, {"cst", cst}, {"cfop", cfop}, {"ap", valor_("aliq_pis")}, {"v", QVariant::fromValue(valor)},
             {"bp", valor_("vl_bc_pis")}, {"vp", valor_("vl_pis")}, {"m", num == 400 ? "65" : "55"}});
    }
    void cupom(const char* est, const char* cod, int cst, const char* cfop, const Decimal& valor, const Decimal& base, const Decimal& aliq,
               const Decimal& pis)
    {
        sql(QStringLiteral("insert into efdpc491495 (cod_est, cod_item, cst_pc, cfop, cod_nat_rec, vl_item, vl_bc_pis, aliq_pis, vl_pis, "
                           "vl_bc_cofins, aliq_cofins, vl_cofins) values (:e, :i, :cst, :cfop, 0, :v, :b, :a, :p, :b, 3, :c)"),
            {{"e", est}, {"i", cod}, {"cst", cst}, {"cfop", cfop}, {"v", QVariant::fromValue(valor)}, {"b", QVariant::fromValue(base)},
             {"a", QVariant::fromValue(aliq)}, {"p", QVariant::fromValue(pis)}, {"c", QVariant::fromValue((base * d("0.03")).round(2))}});
    }
    QStringList tabela(vk::db::MemTable& t, const QStringList& campos)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList v;
            for (const QString& c : campos) v << t.FieldByName(c).AsString();
            out << v.join('|');
        }
        return out;
    }
};

TEST_F(BlocoCContribuicoes, NotesNfceAndCouponsWithTheirLinesTalliesAndBlockM)
{
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"C", [&] { vk::efd::LineC010(*escritor, nullptr); }}});
    const QString chave(44, QLatin1Char('3'));
    EXPECT_EQ(registros(dados, {"C010", "C100", "C110", "C170", "C175"}),
              (QStringList{
                  "|C010|11222333000181||",
                  // the ST the note carries beside its base, whatever the ST credit setting
                  "|C100|1|0|C1|55|00|1|100|" + chave + "|10012025|11012025|190|0|10|0|200|9|0|0|0|0|0|50|9|0|1,65|0|0|0|",
                  "|C110|INF1|Pedido 55|",
                  // quantity 0 -> 1; the item's share of the discount; its ST rate and value
                  "|C170|1|10||1|UN|100|5|0|000|5102||0|0|0|50|18|9||||0|0|0|01|100|1,65|||1,65|01|0|0|||0|1.1.01|",
                  // a sixth decimal of quantity rounded to the layout's five, ties to even
                  "|C170|2|20||1,23456|UN|100|5|0|000|5102||0|0|0|0|0|0||||0|0|0|06|0|0|||0|06|0|0|||0|1.1.01|",
                  "|C100|0|1|F1|55|00|1|200|" + chave + "|10012025|11012025|300|0|0|0|300|9|0|0|0|0|0|0|0|0|0|0|0|0|",
                  "|C170|1|30||3|UN|300|0|0|000|1102||0|0|0|0|0|0||||0|0|0|56|0|0|||0|56|0|0|||0|1.1.01|",
                  // the NFC-e form: no participant, ST, IPI nor PIS/COFINS-ST; its items as one C175
                  "|C100|1|0||65|00|1|400|" + chave + "|10012025|11012025|30|0|0|0|30|9|0|0|0|0|0||||0,49|0|||",
                  "|C175|5102|30||01|30|1,65|||0,49|01|0|0|||0|1.1.01||",
              }));
    // one C490, then every C491, then every C495, by item code; 06 keeps its base, 04 nothing
    EXPECT_EQ(registros(dados, {"C490", "C491", "C495"}),
              (QStringList{"|C490|01012025|31012025|2D|",
                           "|C491|A1|01|5102|50|50|1,65|||0,83|1.1.01|", "|C491|B2|06|5102|30|30|0|||0|1.1.01|",
                           "|C491|C3|04|5102|20|0|0|||0|1.1.01|",
                           "|C495|A1|01|5102|50|50|3|||1,5|1.1.01|", "|C495|B2|06|5102|30|30|0|||0|1.1.01|",
                           "|C495|C3|04|5102|20|0|0|||0|1.1.01|"}));
    const auto& t = escritor->estado;
    EXPECT_EQ(t.notasVenda.quantidade, 2); // the note left out still counts
    EXPECT_EQ(t.notasVenda.valor, d("290"));
    EXPECT_EQ(t.notasCompra.quantidade, 1);
    EXPECT_EQ(t.itensNfce.quantidade, 1);
    EXPECT_EQ(t.itensCupom.quantidade, 3);
    EXPECT_EQ(t.itensCupom.valor, d("100"));
    // Block M: only the 5929 staged row of note 300 is left out; the coupons' 04 and 06 count.
    EXPECT_EQ(tabela(escritor->registros.tblB_M410, {"tipo_cst", "cst_pis", "nat_rec", "vl_rec"}),
              (QStringList{"C|04|999|20", "C|06|999|190", "P|04|999|20", "P|06|999|190"}));
    // The credit base of the entry (56, CFOP 1102: goods for resale) is its PIS base, 0 here.
    EXPECT_EQ(tabela(escritor->registros.tblB_M105, {"cst_pis", "nat_bc_cred", "vl_bc_pis_tot"}), (QStringList{"56|01|0"}));
}

TEST_F(BlocoCContribuicoes, TheIcmsStCreditFlagChangesNoStValueOrRate)
{
    escritor->estado.creditoIcmsSt = true;
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"C", [&] { vk::efd::LineC010(*escritor, nullptr); }}});
    const QStringList c = registros(dados, {"C100", "C170"});
    EXPECT_EQ(c[0].section('|', 23, 24), "50|9");
    EXPECT_EQ(c[1].section('|', 16, 18), "50|18|9");
}

// Energy bills of the period (by entry date) through the hand-kept registers' query.
class BlocoCContas : public BlocoCContribuicoes {
protected:
    void SetUp() override
    {
        BlocoCContribuicoes::SetUp();
        for (const auto& [doc, entrada] : {std::pair{1, QDate(2025, 1, 15)}, std::pair{2, QDate(2025, 2, 1)}})
            sql(QStringLiteral("insert into efdpc_c500 (cod_doc, nro_doc, cnpj_part, ind_emit, cod_mod, cod_sit, serie, dt_doc, dt_e_s, "
                               "vl_doc, vl_icms, vl_pis, vl_cofins, vl_bc_pc, aliq_pis, aliq_cofins, cst_pc) values (:c, :c, '44555666000199', "
                               "'1 - Emissão por Terceiros', '06 - Conta de energia', '00 - Regular', '1', :dd, :de, 200, 36, 3.3, 15.2, 200, "
                               "1.65, 7.6, '56 - Oper. com Direito a Credito')"),
                {{"c", doc}, {"dd", QDate(2024, 12, 20)}, {"de", entrada}});
        contas = std::make_unique<vk::efd::LancamentosDoPeriodo>(*sped);
        vk::efd::Armazena_0150_Participante(*sped, *contas, escritor->registros.tblB_0150, escritor->parametros.DataInicial,
                                            escritor->parametros.DataFinal, true, nullptr);
    }
    std::unique_ptr<vk::efd::LancamentosDoPeriodo> contas;
};

TEST_F(BlocoCContas, EnergyBillsOnceUnderTheFirstOfTwoEstablishments)
{
    estabelecimento("2", "44.555.666/0001-99");
    cupom("2", "Z9", 1, "5102", d("10"), d("10"), d("1.65"), d("0.17"));
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"C", [&] { vk::efd::LineC010(*escritor, &contas->tblB_C500); }}});
    QStringList ordem;
    for (const QString& l : registros(dados, {"C010", "C490", "C491", "C500", "C501", "C505"})) ordem << l.section('|', 1, 2);
    EXPECT_EQ(ordem, (QStringList{"C010|11222333000181", "C490|01012025", "C491|A1", "C491|B2", "C491|C3", "C500|44555666000199",
                                  "C501|56", "C505|56", "C010|44555666000199", "C490|01012025", "C491|Z9"}));
}

TEST_F(BlocoCContas, TheConsolidatedCumulativeRegimeWritesOnlyTheEnergyBillsUnderTheFirstC010)
{
    escritor->estado.cumulativoConsolidado = true;
    estabelecimento("2", "44.555.666/0001-99");
    EXPECT_TRUE(vk::efd::BlocoCContribuicoesTemLinhas(*escritor, &contas->tblB_C500));
    const QByteArray dados = escreve(TipoEfd::Contribuicoes, {{"C", [&] { vk::efd::LineC010(*escritor, &contas->tblB_C500); }}});
    QStringList c;
    for (const QString& r : codigos(dados)) if (r.startsWith('C')) c << r;
    EXPECT_EQ(c, (QStringList{"C001", "C010", "C500", "C501", "C505", "C990"}));
    EXPECT_EQ(escritor->estado.notasVenda.quantidade, 2);
    EXPECT_EQ(escritor->estado.itensCupom.quantidade, 0);
    EXPECT_EQ(tabela(escritor->registros.tblB_M410, {"tipo_cst", "cst_pis", "nat_rec", "vl_rec"}),
              (QStringList{"C|04|999|20", "C|06|999|190", "P|04|999|20", "P|06|999|190"}));
}

TEST_F(BlocoCContribuicoes, TheConsolidatedCumulativeRegimeWithoutEnergyBillsLeavesBlockCEmpty)
{
    escritor->estado.cumulativoConsolidado = true;
    EXPECT_FALSE(vk::efd::BlocoCContribuicoesTemLinhas(*escritor, nullptr));
    escritor->contador("C") = 0;
    vk::efd::LineC010(*escritor, nullptr);
    EXPECT_EQ(escritor->contador("C"), 0);
    EXPECT_EQ(escritor->estado.itensNfce.quantidade, 1);
}

} // namespace
