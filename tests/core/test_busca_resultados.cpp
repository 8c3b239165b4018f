// Result forms of the standard searches, which callers parse: link values, group lists,
// price tables, accounts, deliveries and the multi-selection conditions.
#include <core/rules/BuscaTipos.h>

#include <gtest/gtest.h>

#include <QHash>

using namespace vk::busca;

namespace {

// Compares the text built by the search helpers with exact literals, with no database or window
// involved. The helper below turns a hash into the column reader that valorLigacao calls back, so
// a test row is just names and values, and a column missing from the hash reads as an empty
// string. The tests share no state and can run in any order.
QString ligacao(const QString& campos, const QHash<QString, QString>& linha)
{
    return valorLigacao(campos, [&](const QString& c) { return linha.value(c); });
}

TEST(BuscaResultados, LinkValueOfOneColumnAndOfCompositeKeys)
{
    // A lone column is padded and has no caret: "15" gives "015". In the composite keys below each
    // part keeps its own text and is closed by a caret, so Codigo "9" stays "9".
    EXPECT_EQ(ligacao("Codigo", {{"Codigo", "15"}}), "015");
    EXPECT_EQ(ligacao("Cupom^Caixa^Data", {{"Cupom", "120"}, {"Caixa", "2"}, {"Data", "01/02/2026"}}),
              "120^2^01/02/2026^");
    EXPECT_EQ(ligacao("Nota_fiscal^Serie^Codigo", {{"Nota_fiscal", "77"}, {"Serie", "1"}, {"Codigo", "9"}}),
              "77^1^9^");
    EXPECT_EQ(retornoImpressao(ligacao("Cupom^Caixa", {{"Cupom", "5"}, {"Caixa", "1"}})), "print^5^1^");
}

TEST(BuscaResultados, ListsAndNothingChosen)
{
    EXPECT_EQ(retornoGrupo({}), "0");
    EXPECT_EQ(retornoGrupo({"07", "09"}), "07;09");
    EXPECT_EQ(retornoEntregas({}), "0");
    EXPECT_EQ(retornoEntregas({5, 8}), "5;8;");
    // Each account sits between its own comma and semicolon, so a search for ",12;" cannot hit
    // inside ",112;".
    EXPECT_EQ(retornoContasMulti({"12", "15"}), ",12;,15;");
    EXPECT_TRUE(retornoContasMulti({"112"}).contains(",112;"));
    EXPECT_FALSE(retornoContasMulti({"112"}).contains(",12;")); // callers test containment
}

TEST(BuscaResultados, PriceTablesAllSomeNone)
{
    // An empty list and a fully ticked one both give "99", while a list with nothing ticked gives
    // an empty string. Callers must keep these two results apart.
    EXPECT_EQ(retornoTabelasPreco({}), "99");
    EXPECT_EQ(retornoTabelasPreco({{"1", true}, {"3", true}}), "99");
    EXPECT_EQ(retornoTabelasPreco({{"1", false}, {"3", true}, {"4", false}, {"5", true}}), "3;5");
    EXPECT_EQ(retornoTabelasPreco({{"1", false}, {"3", false}}), "");
}

TEST(BuscaResultados, MultiSelectionConditionsPerColumn)
{
    const QStringList c = condicoesMulti("07;09", {"cod_dep", "m.dep_mer"});
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0], "( ( cod_dep=007)   or  ( cod_dep=009) )");
    EXPECT_EQ(c[1], "( ( m.dep_mer=007)   or  ( m.dep_mer=009) )");
    EXPECT_EQ(condicoesMulti("07", {"a", "b", "c", "d"}).size(), 3); // at most three columns
    // Only integer codes reach the condition text.
    EXPECT_EQ(condicoesMulti("07;1) or (1=1", {"cod_dep"})[0], "( ( cod_dep=007) )");
}

TEST(BuscaResultados, SubstitutionsAndNormalisedSql)
{
    // Keys match in any letter case. The removed column becomes one space between the two already
    // there, hence three spaces before x, and a key that is not found changes nothing.
    const QString sql = QStringLiteral("Select m.cod_red \"Codigo\", m.vlr_ven \"Valor de venda\", m.qtd_est_2 \"Estoque2\" , x");
    const QString r = aplicaSubstituicoes(sql, {{"\"VALOR DE VENDA\"", "\"Varejo\""},
                                                {"m.qtd_est_2 \"Estoque2\" ,", " "},
                                                {"\"Venda 2\"", ""}});
    EXPECT_EQ(r, "Select m.cod_red \"Codigo\", m.vlr_ven \"Varejo\",   x");
    // The comma becomes a dot and each quote a space, so the length stays the same.
    EXPECT_EQ(sqlNormalizado("a, 'b' \"c\""), "a.  b   c ");
}

TEST(BuscaResultados, KindsAreCaseInsensitiveAndUnknownKindsHaveNoWindow)
{
    OpcaoBusca a, b;
    ASSERT_TRUE(opcaoDoTipo("Cliente", a));
    ASSERT_TRUE(opcaoDoTipo("CLIENTE", b));
    EXPECT_EQ(a.nomeDaOpcao, "frmBuscaCliente");
    EXPECT_EQ(b.nomeDaOpcao, a.nomeDaOpcao);
    EXPECT_TRUE(a.filtroInicial);
    ASSERT_TRUE(opcaoDoTipo("Departamento_MULTI", a));
    EXPECT_TRUE(a.agrupar);
    EXPECT_EQ(a.nomeDaOpcao, "frmBuscaDepartamentos");
    // The third argument picks the window for this kind.
    ASSERT_TRUE(opcaoDoTipo("ordem_servico", a, true));
    EXPECT_EQ(a.nomeDaOpcao, "frmBuscaOrdemMec");
    ASSERT_TRUE(opcaoDoTipo("ORDEM_SERVICO", a, false));
    EXPECT_EQ(a.nomeDaOpcao, "frmBuscaOrdemAss");
    EXPECT_FALSE(opcaoDoTipo("POSITIVACAOCLIENTE", a));
    EXPECT_FALSE(opcaoDoTipo("NADA", a));
}

} // namespace
