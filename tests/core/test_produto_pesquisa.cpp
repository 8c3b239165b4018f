// The product look-up: finding a product by each key, grid items by barcode and reference,
// the grid dialog's hook, fetching typed columns, and the helpers of product entry.
#include "FuncoesFixture.h"

#include <data/dtmConfig.h>
#include <platform/db/DbError.h>

namespace {

using vk::test::FuncoesFixture;

// Fills the database with products and grid items chosen for the edge cases of the look-up. A test
// searches with busca, which makes the product found the current one, and then reads its columns
// with traz. The order matters, because traz shows whatever the latest search left.
class ProdutoPesquisaTest : public FuncoesFixture {
protected:
    // Turns the grid items on for these tests. The derived class further down overrides this to
    // run the same products with the switch off.
    void antesDaBiblioteca() override { config->Grava_Valor_Referencia(QStringLiteral("chkGradePro"), QStringLiteral("SIM")); }
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        mercadoria(10, "7891234567895", "REF-10", "Caneta azul");
        // This barcode is stored with 14 digits and a leading zero, while product 10 has 13. The
        // look-up has to find both.
        mercadoria(30, "01234567890128", "REF-30", "Borracha");
        mercadoria(40, "", "", QString::fromUtf8("Lápis D'Ávila"));
        // Product 50 has two grid items and product 60 has one, which decides whether a choice has
        // to be asked for.
        mercadoria(50, "5550", "REF-50", "Camiseta", "T");
        grade(50, "P", "123", "GR-P", 1, 19.9);
        grade(50, "M", "456", "GR-M", 2, 21.5);
        mercadoria(60, "6660", "REF-60", "Bermuda", "T");
        grade(60, "U", "777", "GR-U", 1, 30);
        // Four products share this name, one more than the look-up counts to; two share the next.
        for (int c = 70; c < 74; ++c) mercadoria(c, "", "", "Repetido");
        for (int c = 80; c < 82; ++c) mercadoria(c, "", "", "Duplo");
        ASSERT_TRUE(aplicativo->dtmCommit());
        escolheGradeMercadoria = nullptr;
    }
    void TearDown() override
    {
        // A test may set a lambda that refers to its own local variables, so it must not stay set
        // after the test.
        escolheGradeMercadoria = nullptr;
        FuncoesFixture::TearDown();
    }
    void mercadoria(int codigo, const QString& barras, const QString& ref, const QString& nome, const QString& temGrade = "F")
    {
        // The price is the code plus 0.25, so a price read back tells which product it came from:
        // product 10 costs 10.25. Date, place and cost are the same for all.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, REF_MER, NOM_MER, TEM_GRADE, VLR_VEN, DATA_CAD, LOC_MER, VLR_CUS) "
                           "VALUES (:c, :b, :r, :n, :g, :v, '2024-03-05', 'A1', 12.5)"),
            {{"c", codigo}, {"b", barras}, {"r", ref}, {"n", nome}, {"g", temGrade}, {"v", codigo + 0.25}});
    }
    void grade(int produto, const QString& nome, const QString& barras, const QString& ref, int id, double valor)
    {
        // ID_GRADE numbers the items within their product: 1 and 2 for product 50, and 1 again for
        // product 60.
        sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (COD_MER, NOME_GRA, COD_BAR, REF_MER, ID_GRADE, VLR_GRADE) "
                           "VALUES (:c, :n, :b, :r, :i, :v)"),
            {{"c", produto}, {"n", nome}, {"b", barras}, {"r", ref}, {"i", id}, {"v", valor}});
    }
    // Returns how many products were found. VLR_CUS is left out of the columns, so a search made
    // here does not fetch the cost.
    int busca(const QString& chave, const QString& valor, const QStringList& opcoes = {})
    {
        QVariant r;
        funcoes->PesquisaMercadoria(chave, valor, r, opcoes, QStringLiteral("cod_red,nom_mer,vlr_ven,cod_bar"));
        return r.toInt();
    }
    QVariant traz(const QString& coluna)
    {
        QVariant r;
        // An empty value with "Valores" reads from the current product instead of searching again.
        funcoes->PesquisaMercadoria(coluna, QString(), r, {}, QStringLiteral("Valores"));
        return r;
    }
};

TEST_F(ProdutoPesquisaTest, FindsAProductByEachKey)
{
    // With these options the grid items are searched as well: "000123" finds product 50 with them
    // and nothing without.
    const QStringList grades{"S", "S"};
    // The key and its value, the options, the number found, the product left current (0 when none)
    // and the grid item. An empty grid name means the item is not checked.
    struct Caso {
        const char* chave;
        QString valor;
        QStringList opcoes;
        int achados, codigo;
        const char* grade;
    } casos[] = {
        {"COD_RED", "10", {}, 1, 10, ""},
        {"Cod_Red", "40", {}, 1, 40, ""},
        {"COD_BAR", "7891234567895", {}, 1, 10, ""},
        {"COD_BAR", "07891234567895", {}, 1, 10, ""},   // 14 digits with padding: the EAN-13
        {"COD_BAR", "01234567890128", {}, 1, 30, ""},   // stored with all 14 digits: second try
        {"REF_MER", "REF-10", {}, 1, 10, ""},
        {"NOM_MER", "Caneta azul", {}, 1, 10, ""},
        {"nom_mer", QString::fromUtf8("Lápis D'Ávila"), {}, 1, 40, ""}, // a quote is only a value
        {"COD_BAR", "000123", grades, 1, 50, "P"},       // grid barcode stored without zeros
        {"COD_BAR", "456", grades, 1, 50, "M"},
        {"REF_MER", "GR-M", grades, 1, 50, "M"},         // grid reference
        {"REF_MER", "REF-60", grades, 1, 60, "U"},       // the product's one grid item
        {"COD_BAR", "000123", {}, 0, 0, ""},             // grid search not allowed
        {"COD_BAR", "999", grades, 0, 0, ""},
        {"NOM_MER", "Duplo", {}, 2, 80, ""},
        {"NOM_MER", "Repetido", {}, 3, 70, ""},           // counting stops at three
        {"NOM_MER", "x' OR '1'='1", {}, 0, 0, ""},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(k.chave), k.valor).toStdString());
        EXPECT_EQ(busca(QLatin1String(k.chave), k.valor, k.opcoes), k.achados);
        const int codigo = traz(QStringLiteral("COD_RED")).toInt();
        // Which of the products with the same name becomes current is not fixed, so only the
        // lowest code is required: 70 or more for "Repetido".
        if (k.achados == 2 || k.achados == 3) {
            EXPECT_GE(codigo, k.codigo);
        } else {
            EXPECT_EQ(codigo, k.codigo);
        }
        // Skipped for an empty name, because a search that reads no grid item keeps the one from
        // an earlier search.
        if (*k.grade) {
            EXPECT_EQ(traz(QStringLiteral("GRADE")).toString(), QLatin1String(k.grade));
        }
    }
}

TEST_F(ProdutoPesquisaTest, AKeyLongerThanItsColumnIsNotFound)
{
    // 13 digits of a real barcode and 40 more, 53 in all. Cutting the key to fit the column could
    // wrongly find product 10.
    const QString longo = QStringLiteral("7891234567895") + QString(40, QLatin1Char('9'));
    const QStringList grades{"S", "S"};
    // Run with and without the grid search, since the grid items have barcode and reference
    // columns of their own.
    for (const QStringList& opcoes : {QStringList(), grades}) {
        EXPECT_EQ(busca(QStringLiteral("COD_BAR"), longo, opcoes), 0);
        EXPECT_EQ(busca(QStringLiteral("REF_MER"), QStringLiteral("REF-10") + QString(30, QLatin1Char('x')), opcoes), 0);
        // The failed search must leave no product current.
        EXPECT_EQ(traz(QStringLiteral("COD_RED")).toInt(), 0);
    }
    // The general look-ups have to answer false as well, not fail, when the key does not fit.
    EXPECT_FALSE(aplicativo->SelectFile(QStringLiteral("1"), QStringLiteral("MERCADORIAS"), QStringLiteral("COD_BAR = :b"),
                                        {{QStringLiteral("b"), longo}}));
    vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
    EXPECT_FALSE(aplicativo->SelectFileQry(q, QStringLiteral("MERCADORIAS"), QStringLiteral("REF_MER = :r"),
                                           QStringLiteral("COD_RED"), {{QStringLiteral("r"), longo}}));
    // The look-up still works after it.
    EXPECT_EQ(busca(QStringLiteral("COD_BAR"), QStringLiteral("7891234567895")), 1);
    // The same query object is used again, so the failed look-up must leave it fit for another.
    EXPECT_TRUE(aplicativo->SelectFileQry(q, QStringLiteral("MERCADORIAS"), QStringLiteral("REF_MER = :r"),
                                          QStringLiteral("COD_RED"), {{QStringLiteral("r"), QStringLiteral("REF-10")}}));
}

TEST_F(ProdutoPesquisaTest, FetchesColumnsTypedByTheirKind)
{
    QVariant n;
    // The names may be in either case and have blanks around them.
    funcoes->PesquisaMercadoria("cod_red", "10", n, {}, " cod_red, nom_mer ,vlr_ven,data_cad");
    ASSERT_EQ(n.toInt(), 1);
    EXPECT_EQ(traz(QStringLiteral("cod_red")).typeId(), QMetaType::Int);
    EXPECT_DOUBLE_EQ(traz(QStringLiteral("VLR_VEN")).toDouble(), 10.25);
    EXPECT_EQ(traz(QStringLiteral("NOM_MER")).toString(), QStringLiteral("Caneta azul"));
    EXPECT_EQ(traz(QStringLiteral("DATA_CAD")).toDateTime().date(), QDate(2024, 3, 5));
    // The row holds 12.5, but the column was not asked for, so the number reads as 0.
    EXPECT_DOUBLE_EQ(traz(QStringLiteral("VLR_CUS")).toDouble(), 0); // not in the searched columns
    // A name unknown to the result reads as empty text and is no error.
    EXPECT_EQ(traz(QStringLiteral("NAO_EXISTE")).toString(), QString());
    // A search that reads no grid item leaves the earlier one current.
    EXPECT_EQ(busca(QStringLiteral("COD_BAR"), QStringLiteral("456"), {"S", "S"}), 1);
    // The product is now 10, while the grid item is still "M" of product 50.
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("10")), 1);
    EXPECT_EQ(traz(QStringLiteral("ID_GRADE")).toInt(), 2);
    EXPECT_DOUBLE_EQ(traz(QStringLiteral("VLR_GRADE")).toDouble(), 21.5);
    // The item's barcode has a name of its own, as COD_BAR is the product's.
    EXPECT_EQ(traz(QStringLiteral("COD_BAR_GRADE")).toString(), QStringLiteral("456"));

    // After a search that finds nothing, numbers read as 0, text as empty and dates as not valid.
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("999")), 0);
    EXPECT_EQ(traz(QStringLiteral("COD_RED")).toInt(), 0);
    EXPECT_EQ(traz(QStringLiteral("NOM_MER")).toString(), QString());
    EXPECT_FALSE(traz(QStringLiteral("DATA_CAD")).toDateTime().isValid());
}

TEST_F(ProdutoPesquisaTest, ColumnAndKeyNamesMustBeTheProgramsOwn)
{
    QVariant r;
    // Column and key names become part of the SQL text and cannot be passed as parameters, so
    // anything that is not a plain name is refused with an exception.
    EXPECT_THROW(funcoes->PesquisaMercadoria("COD_RED", "10", r, {}, "cod_red from mercadorias --"), vk::db::DbError);
    EXPECT_THROW(funcoes->PesquisaMercadoria("COD_RED = 10 OR 1", "10", r, {}, "cod_red"), vk::db::DbError);
    // A well-formed name fails too when the table has no such column, unlike reading an unknown
    // column from a result already fetched.
    EXPECT_THROW(funcoes->PesquisaMercadoria("COD_RED", "10", r, {}, "coluna_que_falta"), vk::db::DbError);
}

TEST_F(ProdutoPesquisaTest, TheGridDialogIsAskedOnlyForSeveralItemsAndOption2)
{
    int chamadas = 0;
    // The hook gets the product code, fills in the name and id of the chosen item and returns true
    // when one was chosen.
    escolheGradeMercadoria = [&](int codigo, QString& nome, int& id) {
        ++chamadas;
        EXPECT_EQ(codigo, 50);
        nome = QStringLiteral("M");
        id = 2;
        return true;
    };
    // Two items and the second option on: the dialog is asked once, and its choice replaces the
    // first item.
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("50"), {"N", "S"}), 1);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(traz(QStringLiteral("GRADE")).toString(), QStringLiteral("M"));
    EXPECT_EQ(traz(QStringLiteral("ID_GRADE")).toInt(), 2);

    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("50"), {"N", "n"}), 1); // option 2 off
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("60"), {"N", "S"}), 1); // one item
    // Still one call: neither the option turned off nor a product with a single item opens the
    // dialog.
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(traz(QStringLiteral("GRADE")).toString(), QStringLiteral("U"));

    // The dialog closed without a line: the first item stays.
    escolheGradeMercadoria = [&](int, QString&, int&) { return false; };
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("50"), {"N", "S"}), 1);
    EXPECT_EQ(traz(QStringLiteral("GRADE")).toString(), QStringLiteral("P"));
    escolheGradeMercadoria = nullptr; // unset: the first item as well
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("50"), {"N", "S"}), 1);
    EXPECT_EQ(traz(QStringLiteral("GRADE")).toString(), QStringLiteral("P"));
}

class ProdutoPesquisaSemGradeTest : public ProdutoPesquisaTest {
protected:
    // Leaves the grid switch unset, while SetUp still stores the same products and grid items.
    void antesDaBiblioteca() override {}
};

TEST_F(ProdutoPesquisaSemGradeTest, WithTheGridSwitchOffGridColumnsAreEmpty)
{
    // The options ask for the grid search, but the switch overrules them.
    EXPECT_EQ(busca(QStringLiteral("COD_BAR"), QStringLiteral("456"), {"S", "S"}), 0); // not searched
    EXPECT_EQ(busca(QStringLiteral("COD_RED"), QStringLiteral("50"), {"S", "S"}), 1);
    EXPECT_DOUBLE_EQ(traz(QStringLiteral("VLR_GRADE")).toDouble(), 0);
    EXPECT_EQ(traz(QStringLiteral("GRADE")).toString(), QString());
}

TEST_F(ProdutoPesquisaTest, EntryHelpers)
{
    EXPECT_FALSE(TfrmFuncoesAplicativo::soNumero_Com_Ponto("12"));
    // True only when there is a point: "12" has digits alone and fails, and a comma does not
    // count.
    EXPECT_TRUE(TfrmFuncoesAplicativo::soNumero_Com_Ponto("1.5"));
    EXPECT_FALSE(TfrmFuncoesAplicativo::soNumero_Com_Ponto("1,5"));
    // The position counts from 1 and is that of the first separator, the slash at 4 and not the
    // comma at 6. 0 means there is none.
    EXPECT_EQ(TfrmFuncoesAplicativo::TemSeparador("123/4,50"), 4);
    EXPECT_EQ(TfrmFuncoesAplicativo::TemSeparador("123"), 0);
    EXPECT_TRUE(TfrmFuncoesAplicativo::eCodigoBarras("789"));
    EXPECT_FALSE(TfrmFuncoesAplicativo::eCodigoBarras("A789"));
    // Empty text holds no letter, yet it is not a barcode.
    EXPECT_FALSE(TfrmFuncoesAplicativo::eCodigoBarras(""));
    EXPECT_EQ(TfrmFuncoesAplicativo::soNumero("a1-2.3"), QStringLiteral("123"));
    EXPECT_EQ(TfrmFuncoesAplicativo::formataNumero("#0.00", 12.5), QStringLiteral("12.50"));
    // The pattern sets the thousands separator and pads to three decimals.
    EXPECT_EQ(TfrmFuncoesAplicativo::formataNumero("#,##0.000", 1234.5), QStringLiteral("1,234.500"));

    EXPECT_EQ(funcoes->ConverteRL("120.50"), QString()); // no workstation row: no letters
    TdtmConfig estacao;
    estacao.tblConfig.Edit();
    // The letters stand for the digits 1 to 9 and then 0, so A is 1 and J is 0.
    estacao.tblConfig.FieldByName("TABELALETRAS").setValue("ABCDEFGHIJ");
    estacao.tblConfig.Post();
    // 1, 2 and 0 give A, B and J, the point stays, and 5 and 0 give E and J.
    EXPECT_EQ(funcoes->ConverteRL("120.50"), QStringLiteral("ABJ.EJ"));
    EXPECT_EQ(funcoes->ConverteRL(""), QString());
    estacao.tblConfig.Edit();
    estacao.tblConfig.FieldByName("TABELALETRAS").setValue("ABC");
    estacao.tblConfig.Post();
    // A digit with no letter in a short table is left out: of 1940 only the 1 remains.
    EXPECT_EQ(funcoes->ConverteRL("1940"), QStringLiteral("A")); // letters missing for 9, 4, 0
}

TEST_F(ProdutoPesquisaTest, DepartmentSector)
{
    sql("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_SETOR, NOM_DEP) VALUES (5, 'Bebidas', 'Sucos')");
    sql("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_SETOR, NOM_DEP) VALUES (6, 'Limpeza', 'Sabao')");
    ASSERT_TRUE(aplicativo->dtmCommit());
    // True when the department belongs to the sector named.
    EXPECT_TRUE(funcoes->pesquisaSetor("5", "Bebidas"));
    EXPECT_FALSE(funcoes->pesquisaSetor("6", "Bebidas"));
    // An empty code finds no department and is no error.
    EXPECT_FALSE(funcoes->pesquisaSetor("", "Bebidas"));
    // The quotes are part of the name compared, so no sector matches.
    EXPECT_FALSE(funcoes->pesquisaSetor("5", "Bebidas' OR '1'='1"));
    // The first argument is an SQL condition. It takes in both departments, and one of them in the
    // sector is enough.
    EXPECT_TRUE(funcoes->pesquisaSetor_composto("cod_dep in (5, 6)", "Limpeza"));
    // A value in the condition is named there and passed apart, as for the payables.
    EXPECT_TRUE(funcoes->pesquisaSetor_composto("nom_dep = :d", "Bebidas", {{"d", "Sucos"}}));
    EXPECT_FALSE(funcoes->pesquisaSetor_composto("nom_dep = :d", "Bebidas", {{"d", "Sabao"}}));
}

TEST_F(ProdutoPesquisaTest, ProductMessageExpandsTheTemplate)
{
    uteis->apresenta(funcoes->chama_tela_ver_custos(10)); // switch off: nothing shown
    ajuste("chkMsgProduto_OS", "SIM");
    // A column name in angle brackets is replaced by the product's value, and what follows # is
    // its number format: 12.5 becomes 12.50. The text around it stays.
    config->Grava_Valor_ReferenciaMemo("memoMsgProduto_os", "Custo: <vlr_cus#0.00> Local: <loc_mer>!");
    // The three texts are expected in the same dialog: the code, the name and the expanded
    // template.
    dialogs.expect("Codigo: 10").expect("Nome: Caneta azul").expect("Custo: 12.50 Local: A1!").click("Fechar");
    uteis->apresenta(funcoes->chama_tela_ver_custos(10));
    // Code 0 shows nothing even with the switch on, so no dialog is queued for it.
    uteis->apresenta(funcoes->chama_tela_ver_custos(0));
}

} // namespace
