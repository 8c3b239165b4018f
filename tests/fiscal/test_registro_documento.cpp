// The document record: its seven tables, the defaults of new rows and the posting rule of items.
#include "ChavesTeste.h"

#include <fiscal/nfe/RegistroDocumento.h>

#include <gtest/gtest.h>

using vk::Decimal;
using vk::nfe::RegistroDocumento;

namespace {

// The pointers lead into r itself, so the list is good only while that record lives.
QList<vk::db::MemTable*> tabelas(RegistroDocumento& r)
{
    return {&r.tblNotas, &r.tblItens, &r.tblObsCorpo, &r.tblVolumes, &r.tblLotesMed, &r.tblPagamentos, &r.tblFatura};
}

} // namespace

TEST(RegistroDocumento, OpenFileTwiceLeavesTheSevenTablesEmptyAndOpen)
{
    RegistroDocumento r;
    r.OpenFile();
    // Rows go into three of the tables before the second OpenFile, so the emptiness check has
    // something to catch: reopening must drop the old rows, not add to them.
    r.novaNota(7);
    r.tblNotas.Post();
    r.novoItem(7);
    r.postaItem();
    r.tblFatura.AppendRecord({7});
    r.OpenFile();
    for (vk::db::MemTable* t : tabelas(r)) {
        EXPECT_TRUE(t->Active());
        EXPECT_TRUE(t->IsEmpty());
    }
    r.CloseFile_tbl();
    for (vk::db::MemTable* t : tabelas(r)) EXPECT_FALSE(t->Active());
}

TEST(RegistroDocumento, NewRowsTakeTheirDefaults)
{
    RegistroDocumento r;
    r.OpenFile();
    r.novaNota(1);
    // The model is chosen when novaNota makes the row: 55 with TipoDocumento left as it starts, 57
    // once it is "CTE". The type therefore has to be set before the call.
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("Modelo")).AsInteger(), 55);
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("cod_pais")).AsInteger(), 0);
    r.tblNotas.Post();
    r.TipoDocumento = QStringLiteral("CTE");
    r.novaNota(2);
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("Modelo")).AsInteger(), 57);
    r.tblNotas.Post();

    r.novoItem(1);
    EXPECT_EQ(r.tblItens.FieldByName(QStringLiteral("cst_IPI")).AsInteger(), 50);
    EXPECT_EQ(r.tblItens.FieldByName(QStringLiteral("vlr_icms_St")).AsFloat(), 0.0);
    EXPECT_FALSE(r.tblItens.FieldByName(QStringLiteral("printAdc")).value().toBool());
    // A field without a default stays null, unlike vlr_icms_St, which starts at zero, so a reader
    // can tell "not given" from 0.
    EXPECT_TRUE(r.tblItens.FieldByName(QStringLiteral("cod_ncm")).IsNull());
    r.postaItem();

    // Several documents stand in the record; a reader takes a document's items by its key.
    r.novoItem(2);
    r.postaItem();
    r.novoItem(2);
    r.postaItem();
    // The table holds three items by now, one of document 1 and two of document 2. RecordCount
    // must follow the filter and give 2, not 3.
    r.tblItens.setFilter(QStringLiteral("Nota=2"));
    r.tblItens.setFiltered(true);
    EXPECT_EQ(r.tblItens.RecordCount(), 2);

    // A send turns the models and purposes a filler left 0 into its own.
    EXPECT_EQ(RegistroDocumento::modeloParaEnvio(0, false), 55);
    EXPECT_EQ(RegistroDocumento::modeloParaEnvio(0, true), 65);
    // The flag matters for model 0 alone; a model already given, such as 57, passes through even
    // with the flag true.
    EXPECT_EQ(RegistroDocumento::modeloParaEnvio(57, true), 57);
    EXPECT_EQ(RegistroDocumento::finalidadeParaEnvio(0), 1);
    EXPECT_EQ(RegistroDocumento::finalidadeParaEnvio(4), 4);
}

TEST(RegistroDocumento, AnItemLosesItsThousandsSeparatorsByTheDecimalSign)
{
    // The sign decides which mark is a separator: with "." the comma goes and "1,500.000" becomes
    // "1500.000", with "," the dot goes and the comma stays as the decimal sign. The last two rows
    // have no separator and must come out unchanged.
    const struct {
        const char* sinal;
        const char* qtd;
        const char* esperado;
    } casos[] = {{".", "1,500.000", "1500.000"}, {",", "1.500,000", "1500,000"}, {".", "2.5", "2.5"}, {",", "2,5", "2,5"}};
    for (const auto& c : casos) {
        RegistroDocumento r;
        // The sign has to be set before the item is posted, since postaItem strips the separators
        // by it.
        r.SeparadorDecimal = QLatin1String(c.sinal);
        r.OpenFile();
        r.novoItem(1);
        for (const char* campo : {"qtd_pro", "vlr_uni_pro", "sub_tot_pro"}) r.tblItens.FieldByName(QLatin1String(campo)).setValue(QLatin1String(c.qtd));
        r.postaItem();
        for (const char* campo : {"qtd_pro", "vlr_uni_pro", "sub_tot_pro"})
            EXPECT_EQ(r.tblItens.FieldByName(QLatin1String(campo)).AsString(), QLatin1String(c.esperado)) << c.sinal << " " << campo;
    }
}

TEST(RegistroDocumento, CstWithoutItsOriginDigit)
{
    EXPECT_EQ(RegistroDocumento::CST_do_Icms(QStringLiteral("060")), 60);
    EXPECT_EQ(RegistroDocumento::CST_do_Icms(QStringLiteral("0102")), 102);
    EXPECT_EQ(RegistroDocumento::CST_do_Icms(QString()), 0);
    // The first character is dropped whatever it is, so "41" gives 1, while "060" gives 60.
    // Callers must pass the text with its origin digit in front; an empty text gives 0.
    EXPECT_EQ(RegistroDocumento::CST_do_Icms(QStringLiteral("41")), 1);
}

TEST(RegistroDocumento, NumberFieldsKeepTheAmountsTheyAreGivenExactly)
{
    RegistroDocumento r;
    r.OpenFile();
    // Many items, each with its ST amount rounded to the cent: the items' sum is the sum of the
    // rounded amounts, to the cent.
    Decimal soma;
    for (int i = 0; i < 300; ++i) {
        const Decimal base = Decimal::fromUnits(10 + 7 * i, 2); // 0.10, 0.17, 0.24 ...
        // The rate is 0.175. The first base, 0.10, gives 0.0175 and so 0.02; a tie such as 2.20,
        // which gives 0.385, goes up to 0.39.
        const Decimal st = (base * Decimal::fromUnits(175, 3)).round(2, vk::Rounding::HalfAwayFromZero);
        r.novoItem(1);
        r.tblItens.FieldByName(QStringLiteral("bc_icms_s")).setValue(base);
        r.tblItens.FieldByName(QStringLiteral("vlr_icms_St")).setValue(st);
        r.postaItem();
        soma += st;
    }
    Decimal lida;
    for (r.tblItens.First(); !r.tblItens.Eof(); r.tblItens.Next()) lida += r.tblItens.FieldByName(QStringLiteral("vlr_icms_St")).AsDecimal();
    // Both sums are decimals, so the comparison is exact: one amount of the 300 changed on its way
    // through the field would show.
    EXPECT_EQ(lida, soma);
    EXPECT_EQ(soma.scale(), 2);

    // More digits than a double holds are kept as given.
    const Decimal longo = Decimal::parse(QStringLiteral("12345678901.234567"));
    // The values fill the fields in order, the fourth being valor_fat. The new row stays current,
    // so the checks read it without moving.
    r.tblFatura.AppendRecord({1, QDate(2024, 4, 5), QStringLiteral("1"), longo});
    EXPECT_EQ(r.tblFatura.FieldByName(QStringLiteral("valor_fat")).AsDecimal(), longo);
    EXPECT_EQ(r.tblFatura.FieldByName(QStringLiteral("valor_fat")).AsString(), QStringLiteral("12345678901.234567"));
}
