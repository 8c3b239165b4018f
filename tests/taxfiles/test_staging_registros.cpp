// The in-memory staging sets: every family the writers read exists with its columns, money and
// rates kept as exact decimals, and a new run starts them empty with their index orders.
#include <taxfiles/sped/rules/RegistrosSped.h>

#include <platform/db/Decimal.h>

#include <gtest/gtest.h>

namespace {

TEST(RegistrosSped, EverySetExistsWithItsColumnsAndExactAmounts)
{
    RegistrosSped r;
    const QStringList esperados{"tblB_0100", "tblB_0140", "tblB_0150", "tblB_0190", "tblB_0200", "tblB_0208", "tblB_0400",
                                "tblB_0450", "tblB_A100", "tblB_A170", "tblB_C100", "tblB_C170", "tblB_C170_Med",
                                "tblB_C100_Fatura", "tblB_M400", "tblB_M410", "tblB_M105", "tblB_M505", "tblB_E200",
                                "tblB_E115", "tblCriticas", "tbl_Ecf_Equipamento", "tbl_Ecf_Rdz", "tbl_Ecf_Rdz_Tot",
                                "tbl_Ecf_Rdz_Itens", "tbl_Ecf_CupomF", "tbl_Ecf_Itens_CF", "tblInventario",
                                "tblInventarioIcmST", "tblBlocoK", "tblMov_comb", "tblMov_comb_tq", "tblMov_Cob_vol_v",
                                "tblBombas", "tblBombas_lacre"};
    EXPECT_EQ(r.nomes(), esperados);
    using vk::db::FieldType;
    const struct {
        const char* set;
        const char* campo;
        FieldType tipo;
        int tamanho, escala;
    } casos[] = {
        {"tblB_C100", "vl_doc", FieldType::Numeric, 18, 2},   {"tblB_C100", "control", FieldType::Integer, 0, 0},
        {"tblB_C100", "chv_nfe", FieldType::String, 44, 0},  {"tblB_C170", "aliq_pis", FieldType::Numeric, 18, 4},
        {"tblB_C170", "qtd", FieldType::Numeric, 18, 6},     {"tblB_C170", "eMed", FieldType::Boolean, 0, 0},
        {"tblB_0150", "cod_part", FieldType::String, 20, 0}, {"tblB_0450", "txt", FieldType::String, 500, 0},
        {"tbl_Ecf_Rdz", "dt_doc", FieldType::Date, 0, 0},    {"tblCriticas", "problema", FieldType::String, 100, 0},
    };
    for (const auto& c : casos) {
        vk::db::MemTable* t = r.conjunto(QLatin1String(c.set));
        ASSERT_NE(t, nullptr) << c.set;
        const int i = t->fieldIndex(QLatin1String(c.campo));
        ASSERT_GE(i, 0) << c.set << "." << c.campo;
        EXPECT_EQ(t->fieldDef(i).type, c.tipo) << c.set << "." << c.campo;
        if (c.tamanho && c.tipo == FieldType::String) EXPECT_EQ(t->fieldDef(i).size, c.tamanho) << c.set << "." << c.campo;
        if (c.tipo == FieldType::Numeric) EXPECT_EQ(t->fieldDef(i).scale, c.escala) << c.set << "." << c.campo;
    }
    EXPECT_EQ(r.conjunto(QStringLiteral("TBLB_C100")), &r.tblB_C100);
    EXPECT_EQ(r.conjunto(QStringLiteral("tblB_X999")), nullptr);
}

TEST(RegistrosSped, ARunStartsEverySetEmptyAndKeepsAmountsExact)
{
    RegistrosSped r;
    r.abreTodos();
    r.tblB_C100.Append();
    r.tblB_C100.FieldByName(QStringLiteral("vl_doc")).setAsDecimal(*vk::Decimal::fromString(QStringLiteral("0.1")) + *vk::Decimal::fromString(QStringLiteral("0.2")));
    r.tblB_C100.Post();
    EXPECT_EQ(r.tblB_C100.FieldByName(QStringLiteral("vl_doc")).AsDecimal(), *vk::Decimal::fromString(QStringLiteral("0.3")));
    for (const char* uf : {"SP", "MG", "RS"}) r.tblB_E200.AppendRecord({QLatin1String(uf)});
    r.tblB_E200.First();
    EXPECT_EQ(r.tblB_E200.FieldByName(QStringLiteral("UF")).AsString(), QStringLiteral("MG"));
    r.abreTodos(); // the next run
    for (const QString& n : r.nomes()) {
        EXPECT_TRUE(r.conjunto(n)->Active()) << qPrintable(n);
        EXPECT_TRUE(r.conjunto(n)->IsEmpty()) << qPrintable(n);
    }
    r.fechaTodos();
    EXPECT_FALSE(r.tblB_C100.Active());
}

} // namespace
