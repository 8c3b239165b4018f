// Prices of the product register: price from cost and margin and back for each price kind,
// with the shop's settings, the four-decimal first price, and the cost of composite products.
#include "registers/products/rules/PrecoProduto.h"
#include "registers/products/frmMercadorias_V2.h"

#include <data/ConfigGeral.h>
#include <data/dtmConfig.h>
#include <platform/db/Table.h>

#include <tests/registers/ProdutoFixture.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QToolButton>

namespace {

using vk::Decimal;
using vk::produto::Escrita;
using namespace vk::literals;

// A product row as the rule reads it.
struct Linha {
    QHash<QString, Decimal> v;
    vk::produto::LeCampo leitor() const
    {
        return [this](const QString& c) { return v.value(c.toUpper()); };
    }
};

QString descreve(const QList<Escrita>& l)
{
    QStringList s;
    for (const Escrita& e : l)
        s << e.coluna + QLatin1Char('=') + e.valor.toString();
    return s.join(QLatin1Char(' '));
}

TEST(PrecoProduto, PriceFromCostAndMarginAndBackTableOfCases)
{
    struct Caso {
        int valorUsado, ordem;
        Decimal fixo;
        int casas, tipo;
        Decimal margem, preco; // margin typed -> price written; that price -> margin written
        Decimal margemDeVolta;
    } casos[] = {
        {0, 1, 0, 2, 1, 30, 13, 30},                  // base: average cost (setting empty)
        {0, 2, 0, 2, 1, 30, 14.29_dec, 30.02_dec},    // margin is a share of the price: 10 * 100 / 70
        {1, 1, 0, 2, 2, 50, 12, 50},                  // base: original purchase value (8)
        {3, 1, 0, 2, 3, 25, 15, 25},                  // base: purchase with charges (12)
        {2, 1, 5, 2, 2, 30, 13.50_dec, 30},           // fixed cost added to the margin
        {2, 2, 5, 2, 3, 30, 15.38_dec, 29.98_dec},    // 10 * 100 / 65; back: 34.98 - 5
        {2, 1, 0, 3, 1, 12.5_dec, 11.25_dec, 12.5_dec},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(::testing::Message() << "valorUsado " << k.valorUsado << " ordem " << k.ordem << " tipo " << k.tipo);
        const auto regra = vk::produto::regraCom({k.valorUsado, k.ordem, k.fixo, k.casas});
        Linha l{{{QStringLiteral("CUSTO_OPE"), 8}, {QStringLiteral("VLR_CUS"), 10}, {QStringLiteral("VLR_COM"), 12}}};
        l.v.insert(vk::produto::colunaMargem(k.tipo), k.margem);
        const QList<Escrita> preco = vk::produto::precoDaMargem(k.tipo, l.leitor(), regra);
        ASSERT_EQ(preco.size(), 1) << descreve(preco).toStdString();
        EXPECT_EQ(preco[0].coluna, vk::produto::colunaPreco(k.tipo));
        EXPECT_EQ(preco[0].valor, k.preco);
        // And back: the price typed gives the margin.
        l.v.insert(vk::produto::colunaPreco(k.tipo), k.preco);
        l.v.insert(vk::produto::colunaMargem(k.tipo), 0);
        const QList<Escrita> margem = vk::produto::margemDoPreco(k.tipo, l.leitor(), regra);
        ASSERT_EQ(margem.size(), 1);
        EXPECT_EQ(margem[0].coluna, vk::produto::colunaMargem(k.tipo));
        EXPECT_EQ(margem[0].valor, k.margemDeVolta);
    }
}

TEST(PrecoProduto, NothingIsWrittenWithoutMarginPriceOrCost)
{
    const auto regra = vk::produto::regraCom({2, 1, 0, 2});
    // A margin of 0 does not overwrite the price; a price of 0 does not overwrite the margin.
    Linha l{{{QStringLiteral("VLR_CUS"), 10}, {QStringLiteral("LUCRO"), 0}, {QStringLiteral("VLR_VEN"), 20}}};
    EXPECT_TRUE(vk::produto::precoDaMargem(1, l.leitor(), regra).isEmpty());
    Linha p{{{QStringLiteral("VLR_CUS"), 10}, {QStringLiteral("LUCRO2"), 40}, {QStringLiteral("VLR_VEN_2"), 0}}};
    EXPECT_TRUE(vk::produto::margemDoPreco(2, p.leitor(), regra).isEmpty());
    // No cost at all: no price and no margin.
    Linha semCusto{{{QStringLiteral("LUCRO3"), 30}, {QStringLiteral("VLR_VEN_3"), 15}}};
    EXPECT_TRUE(vk::produto::precoDaMargem(3, semCusto.leitor(), regra).isEmpty());
    EXPECT_TRUE(vk::produto::margemDoPreco(3, semCusto.leitor(), regra).isEmpty());
    // A price equal to the cost gives a margin of exactly 0, which leaves the margin as it is.
    Linha igual{{{QStringLiteral("VLR_CUS"), 10}, {QStringLiteral("VLR_VEN"), 10}, {QStringLiteral("LUCRO"), 25}}};
    EXPECT_TRUE(vk::produto::margemDoPreco(1, igual.leitor(), regra).isEmpty());
    // Margin on price: margin plus fixed cost reaching 100 gives no price.
    EXPECT_TRUE(vk::produto::precoDaMargem(1, Linha{{{QStringLiteral("VLR_CUS"), 10}, {QStringLiteral("LUCRO"), 100}}}.leitor(),
                                           vk::produto::regraCom({2, 2, 0, 2}))
                    .isEmpty());
}

TEST(PrecoProduto, FourDecimalFirstPricePricesOnThePurchaseValueOfFourDecimals)
{
    const auto regra = vk::produto::regraCom({1, 1, 0, 4});
    Linha l{{{QStringLiteral("VLR_COM_4"), 2.5_dec}, {QStringLiteral("CUSTO_OPE"), 9}, {QStringLiteral("LUCRO"), 10}}};
    const QList<Escrita> e = vk::produto::precoDaMargem(4, l.leitor(), regra);
    ASSERT_EQ(e.size(), 2) << descreve(e).toStdString();
    EXPECT_EQ(e[0].coluna, QStringLiteral("CUSTO_OPE"));
    EXPECT_EQ(e[0].valor, 2.5_dec);
    // Written to VLR_VEN_4 only, never to VLR_VEN.
    EXPECT_EQ(e[1].coluna, QStringLiteral("VLR_VEN_4"));
    EXPECT_EQ(e[1].valor, 2.75_dec);
    l.v.insert(QStringLiteral("VLR_VEN_4"), 2.75_dec);
    const QList<Escrita> m = vk::produto::margemDoPreco(4, l.leitor(), regra);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[1].coluna, QStringLiteral("LUCRO"));
    EXPECT_EQ(m[1].valor, 10);
}

class PrecoProdutoLojaTest : public vk::test::FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        aplicativo->CasasDecimaisVenda = 2;
    }
};

// The shop's rule reads the settings at each call.
TEST_F(PrecoProdutoLojaTest, ShopRuleFollowsTheSettings)
{
    Linha l{{{QStringLiteral("VLR_CUS"), 10}, {QStringLiteral("LUCRO"), 30}}};
    const auto regra = vk::produto::regraDaLoja(contexto());
    EXPECT_EQ(vk::produto::precoDaMargem(1, l.leitor(), regra).value(0).valor, 13);
    ajuste(QStringLiteral("edtMerLucroOrdem"), QStringLiteral("2"));
    EXPECT_EQ(vk::produto::precoDaMargem(1, l.leitor(), regra).value(0).valor, 14.29_dec);
    ajuste(QStringLiteral("edtMerValorUsado"), QStringLiteral("3"));
    l.v.insert(QStringLiteral("VLR_COM"), 20);
    EXPECT_EQ(vk::produto::precoDaMargem(1, l.leitor(), regra).value(0).valor, 28.57_dec);
}

TEST_F(PrecoProdutoLojaTest, CompositeCostFromItsSheetAndComponentCostRolledUp)
{
    produto(1, 0);
    produto(2, 0);
    produto(10, 0); // composite of 2 x product 1 and 1 x product 2, formula of 2 units
    produto(11, 0); // composite using product 1 only
    auto linha = [this](int comp, int red, double qtd, double formula, double custo) {
        sql(QStringLiteral("INSERT INTO PRODUTOCOMPOSTO (COD_COMP, COD_RED, QTD_COMP, QTD_FORMULA, VLR_CUSTO, VLR_TOTAL) "
                           "VALUES (:c, :r, :q, :f, :v, :t)"),
            {{"c", comp}, {"r", red}, {"q", qtd}, {"f", formula}, {"v", custo}, {"t", qtd * custo}});
    };
    linha(10, 1, 2, 2, 3.00);
    linha(10, 2, 1, 2, 5.00);
    linha(11, 1, 3, 1, 3.00);
    EXPECT_EQ(vk::produto::somaCustoComposto(*aplicativo, 10, 2), 5.50_dec); // (6 + 5) / 2
    EXPECT_EQ(vk::produto::somaCustoComposto(*aplicativo, 99, 2), 0);        // no sheet

    // Product 1 now costs 4: its sheet lines and both composites' purchase values follow.
    EXPECT_TRUE(vk::produto::Ajusta_Custo_de_produto_composto(*aplicativo, 1, 4, 2));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_TOTAL FROM PRODUTOCOMPOSTO WHERE COD_COMP = 10 AND COD_RED = 1")).toDouble(), 8.00);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_VENDA FROM PRODUTOCOMPOSTO WHERE COD_COMP = 11")).toDouble(), 4.00);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_COM FROM MERCADORIAS WHERE COD_RED = 10")).toDouble(), 6.50);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT VLR_COM FROM MERCADORIAS WHERE COD_RED = 11")).toDouble(), 12.00);
    // A product used by no sheet changes nothing.
    EXPECT_FALSE(vk::produto::Ajusta_Custo_de_produto_composto(*aplicativo, 10, 9, 2));
}

} // namespace

// ---- Through the register's values tab ----

namespace {

class PrecoFormTest : public vk::test::ProdutoFixture {
protected:
    void SetUp() override
    {
        ProdutoFixture::SetUp();
        if (HasFatalFailure())
            return;
        aplicativo->CasasDecimaisVenda = 2;
        produto(1, 5);
        sql(QStringLiteral("UPDATE MERCADORIAS SET CUSTO_OPE = 8, VLR_CUS = 10, VLR_COM = 12, LUCRO = 0, VLR_VEN = 20, "
                           "VLR_VEN_2 = 0, VLR_VEN_3 = 0 WHERE COD_RED = 1"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void abreEdicao()
    {
        abre();
        ASSERT_TRUE(form->Load_dados_para_edicao(1));
        form->Habilita_desabilita_painel(2);
    }
    QLineEdit* edit(const char* coluna) { return qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna))); }
    // Types a value and leaves the field.
    void digita(const char* coluna, const QString& texto)
    {
        QLineEdit* e = edit(coluna);
        ASSERT_NE(e, nullptr) << coluna;
        e->setText(texto);
        emit e->editingFinished();
    }
    double campo(const char* coluna) { return form->tblMercadorias()->FieldByName(QLatin1String(coluna)).AsFloat(); }

};

TEST_F(PrecoFormTest, MarginsGivePricesAndPricesGiveMarginsOnTheValuesTab)
{
    abreEdicao();
    ASSERT_FALSE(HasFatalFailure());
    digita("LUCRO", QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(campo("VLR_VEN"), 13.00);
    digita("VLR_VEN_2", QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(campo("LUCRO2"), 50);
    // A margin of 0 leaves the price alone.
    digita("LUCRO", QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(campo("VLR_VEN"), 13.00);

    // New average cost, prices not updated: the switch stays off until a recalculation button.
    dialogs.expect(QStringLiteral("Atualizar valores de venda ?")).click(QStringLiteral("Cancela"));
    digita("VLR_CUS", QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_2"), 15);
    digita("LUCRO3", QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_3"), 0);
    form->btnCalculaVenda3->click();
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_3"), 22.00);

    // Confirma recomputes every price from its margin.
    dialogs.expect(QStringLiteral("Atualizar valores de venda ?")).click(QStringLiteral("Confirma"));
    digita("VLR_CUS", QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_2"), 45.00);
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_3"), 33.00);
}

TEST_F(PrecoFormTest, StockChangeNeedsTheSupervisorPasswordAndFailsClosed)
{
    ajuste(QStringLiteral("chkSenhaEstoque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaEstoque"), config->Trata_senha(QStringLiteral("abc"), QStringLiteral("E")));
    abreEdicao();
    ASSERT_FALSE(HasFatalFailure());
    // Cancelled prompt: the stock goes back to the value as opened.
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).click(QStringLiteral("Cancela"));
    digita("QTD_EST", QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(campo("QTD_EST"), 5);
    // Back to the value as opened: nothing asked.
    digita("QTD_EST", QStringLiteral("5"));
    // The right password keeps the change.
    dialogs.expect(QString::fromUtf8("Senha de alteração do estoque")).fill(QStringLiteral("edtSenha1"), QStringLiteral("abc")).click(QStringLiteral("Confirma"));
    digita("QTD_EST", QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(campo("QTD_EST"), 7);
}

TEST_F(PrecoFormTest, AStoredStockPasswordThatDoesNotDecipherRefusesEveryAnswer)
{
    ajuste(QStringLiteral("chkSenhaEstoque"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtSenhaEstoque"), QStringLiteral("~naoDecifra"));
    abreEdicao();
    ASSERT_FALSE(HasFatalFailure());
    auto& a = dialogs.expect(QString::fromUtf8("Senha de alteração do estoque"));
    for (const char* tentativa : {"", "~naoDecifra", "abc"})
        a.fill(QStringLiteral("edtSenha1"), QLatin1String(tentativa)).click(QStringLiteral("Confirma"));
    for (int i = 0; i < Tger_uteis::kTentativasSenha; ++i)
        dialogs.expect(QString::fromUtf8("Senha inválida")).click(QStringLiteral("Fechar"));
    digita("QTD_EST", QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(campo("QTD_EST"), 5);
}

// Leaving the average cost writes it in the workstation's letter code (an empty letter table
// leaves the field); entering the stock makes it read-only while purchase lots hold it.
TEST_F(PrecoFormTest, CostInLettersAndStockReadOnlyWhilePurchaseLotsHoldIt)
{
    ajuste(QStringLiteral("chkLoteCompra"), QStringLiteral("SIM"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VALORLETRAS = 'X' WHERE COD_RED = 1"));
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (COD_MER, TIPO_OPE, QTD_LOTE, QTD_DISP, NRO_LOTE) VALUES (1, 'C', 5, 0, 'L1')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreEdicao();
    ASSERT_FALSE(HasFatalFailure());
    dialogs.expect(QStringLiteral("Atualizar valores de venda ?")).click(QStringLiteral("Cancela"));
    digita("VLR_CUS", QStringLiteral("12.5"));
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("VALORLETRAS")).AsString(), QStringLiteral("X"));
    TdtmConfig estacao;
    estacao.tblConfig.Edit();
    estacao.tblConfig.FieldByName(QStringLiteral("TABELALETRAS")).setValue(QStringLiteral("ABCDEFGHIJ"));
    estacao.tblConfig.Post();
    dialogs.expect(QStringLiteral("Atualizar valores de venda ?")).click(QStringLiteral("Cancela"));
    digita("VLR_CUS", QStringLiteral("120.5"));
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("VALORLETRAS")).AsString(), QStringLiteral("ABJ.EJ"));

    form->edtQtdEstEnter();
    EXPECT_TRUE(edit("QTD_EST")->isReadOnly());
    sql(QStringLiteral("UPDATE LOTES_COMPRA SET QTD_LOTE = 0"));
    form->edtQtdEstEnter();
    EXPECT_FALSE(edit("QTD_EST")->isReadOnly());
}

// Four-decimal mode: the first price is VLR_VEN_4, priced on VLR_COM_4 copied into CUSTO_OPE;
// VLR_VEN is never written.
TEST_F(PrecoFormTest, FourDecimalModeWritesTheFirstPriceWithFourDecimalsOnly)
{
    ajuste(QStringLiteral("chk4casas"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtMerValorUsado"), QStringLiteral("1"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_COM_4 = 2.5 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreEdicao();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(edit("VLR_VEN_4"), nullptr);
    digita("LUCRO", QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(campo("CUSTO_OPE"), 2.5);
    EXPECT_DOUBLE_EQ(campo("VLR_VEN_4"), 2.75);
    EXPECT_DOUBLE_EQ(campo("VLR_VEN"), 20);
    digita("VLR_VEN_4", QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(campo("LUCRO"), 20);
}

} // namespace
