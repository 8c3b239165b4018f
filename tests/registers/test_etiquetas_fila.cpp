// The label queue and the A4 sheets' lines: what producers write, how quantities become labels,
// the reservation that keeps one workstation from wiping another's queue, and the ETIQUETAMRG
// rows of the sheet models.
#include "registers/labels/rules/EtiquetasA4.h"
#include "registers/labels/rules/FilaEtiquetas.h"
#include "registers/products/rules/ProdutoGravacao.h"
#include "tests/core/FuncoesFixture.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

#include <gtest/gtest.h>

using namespace vk::etiquetas;
using vk::literals::operator""_dec;

namespace {

// Follows a label from the queue to the sheet. preparaFila writes ETIQUETAREAD, montaEtiquetasA4
// or montaIntervalo turns it or a number range into ETIQUETAMRG rows, and leEtiquetasMrg reads
// those back for the checks. Tests about two workstations add a second connection, aplicativo2.
class EtiquetasFilaTest : public vk::test::FuncoesFixture {
protected:
    void fila(const std::vector<LinhaFila>& linhas)
    {
        preparaFila(*aplicativo, linhas);
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Stock 5 and price 2.5 are fixed, so a test can tell an imported stock from the quantity it
    // passed.
    LinhaFila item(int codigo, vk::Decimal quantidade, QString barras = QString())
    {
        return {codigo, barras, QStringLiteral("Produto %1").arg(codigo), 5_dec, 2.5_dec, quantidade, QString(), QDate()};
    }
    // Collects one line of each label in the order they are read. linha counts from 1, so 2 reads
    // index 1; 0 would wrap round to a huge index.
    QStringList linhasMrg(int linha)
    {
        QStringList l;
        for (const EtiquetaMrg& e : leEtiquetasMrg(*aplicativo))
            l << e.linhas[size_t(linha - 1)];
        return l;
    }
    // Lives as long as one test, so an option switched on stays on for the later calls of that
    // test.
    OpcoesA4 opcoes;
};

TEST_F(EtiquetasFilaTest, QuantitiesBecomeLabelsByTheRuleOfEachPrinter)
{
    // Sheets drop the fraction and the Argox rounds halves to the even neighbour: 2.6 gives 2 and
    // 3, 3.5 gives 3 and 4, 2.5 gives 2 and 2. Zero and negative quantities give no label on
    // either.
    struct Caso {
        vk::Decimal quantidade;
        int folha, argox;
    } casos[] = {{2.6_dec, 2, 3}, {0.9_dec, 0, 1}, {3.5_dec, 3, 4}, {0.5_dec, 0, 0}, {1.5_dec, 1, 2}, {2.5_dec, 2, 2}, {0_dec, 0, 0}, {-1_dec, 0, 0}};
    for (const Caso& c : casos) {
        EXPECT_EQ(etiquetasFolha(c.quantidade), c.folha) << c.quantidade.toString().toStdString();
        EXPECT_EQ(etiquetasArgox(c.quantidade), c.argox) << c.quantidade.toString().toStdString();
    }
    EXPECT_EQ(formata(QStringLiteral("#,##0.00"), 1234.5_dec), QStringLiteral("1,234.50"));
    // Prices round halves up, unlike the Argox quantities: 7.505 becomes 7.51 and 12.25 becomes
    // 12.3, where the even rule would give 7.50 and 12.2.
    EXPECT_EQ(formata(QStringLiteral("R$ #0.00"), 7.505_dec), QStringLiteral("R$ 7.51"));
    EXPECT_EQ(formata(QStringLiteral("##0.0"), 12.25_dec), QStringLiteral("12.3"));
}

TEST_F(EtiquetasFilaTest, AQuantityOf2Point6GivesTwoSheetLabelsAndStockImportSkipsEmptyStock)
{
    produto(10, 3);
    LinhaFila semEstoque = item(11, 4_dec);
    semEstoque.estoque = 0_dec;
    fila({item(10, 2.6_dec, QStringLiteral("7891")), semEstoque});
    // 2.6 counts as 2 and the row of product 11, which was not created, adds its 4.
    EXPECT_EQ(montaEtiquetasA4(*aplicativo, QStringLiteral("edt44eti"), 0, opcoes), 2 + 4);
    EXPECT_EQ(linhasMrg(2), (QStringList{"7891", "7891", "", "", "", ""}));
    // The product that is gone still prints, with empty fields and no price.
    EXPECT_EQ(linhasMrg(4).last(), QStringLiteral("R$ 0.00"));

    // The answer is the number of rows changed. Product 10 goes from 2.6 to its stock of 5;
    // product 11 has stock 0 and keeps its 4.
    EXPECT_EQ(importaQuantidadeEstoque(*aplicativo), 1);
    EXPECT_EQ(valor(QStringLiteral("select QUANTIDADE from ETIQUETAREAD where CODIGO = 10")).value<vk::Decimal>(), 5_dec);
    EXPECT_EQ(valor(QStringLiteral("select QUANTIDADE from ETIQUETAREAD where CODIGO = 11")).value<vk::Decimal>(), 4_dec);
}

TEST_F(EtiquetasFilaTest, AProducerIsToldWhenAnotherWorkstationHoldsTheQueue)
{
    produto(10, 3);
    criaEstacao2();
    fila({item(10, 1_dec)});
    // Workstation 1's label form holds the queue: workstation 2 is told and wipes nothing.
    ASSERT_TRUE(reservaFila(*aplicativo));
    EXPECT_THROW(preparaFila(*aplicativo2, {item(20, 1_dec)}), FilaEmUso);
    // Ends the transaction of the refused attempt, so that workstation 2 starts the next one
    // afresh.
    aplicativo2->dtmRollback();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from ETIQUETAREAD where CODIGO = 10")).toInt(), 1);
    // The product register's producer meets the same rule.
    EXPECT_THROW(vk::produto::filaEtiquetas(*aplicativo2, {20, "1", "X", 1, 1}, false, false), FilaEmUso);
    aplicativo2->dtmRollback();

    // Two producers at once: the second is told while the first has not committed.
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The commit above released the form's reservation. Now the uncommitted preparaFila itself
    // holds the queue, until its own commit.
    preparaFila(*aplicativo, {item(30, 1_dec)});
    EXPECT_THROW(preparaFila(*aplicativo2, {item(40, 1_dec)}), FilaEmUso);
    aplicativo2->dtmRollback();
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Once the first is done, the second fills the queue.
    preparaFila(*aplicativo2, {item(40, 1_dec)});
    ASSERT_TRUE(aplicativo2->dtmCommit());
    // Filling the queue replaces what was there: product 30, committed just before, is gone.
    EXPECT_EQ(valor(QStringLiteral("select list(CODIGO) from ETIQUETAREAD")).toString(), QStringLiteral("40"));
}

TEST_F(EtiquetasFilaTest, BlankLabelsComeFirstAndTheIntervalPadsItsNumbers)
{
    produto(10, 3);
    fila({item(10, 1_dec)});
    // Two blanks and one product make three rows, and the answer counts the blanks too.
    EXPECT_EQ(montaEtiquetasA4(*aplicativo, QStringLiteral("edt96eti"), 2, opcoes), 3);
    EXPECT_EQ(linhasMrg(3), (QStringList{"em Branco", "em Branco", "Produto 10"}));
    // CT_LIN runs on from the blanks to the products without a gap.
    EXPECT_EQ(valor(QStringLiteral("select list(CT_LIN) from (select CT_LIN from ETIQUETAMRG order by CT_LIN)")).toString(),
              QStringLiteral("1,2,3"));
    // An empty queue still gives the blanks asked for.
    fila({});
    EXPECT_EQ(montaEtiquetasA4(*aplicativo, QStringLiteral("edt96eti"), 1, opcoes), 1);

    EXPECT_TRUE(montaIntervalo(*aplicativo, 9998, 10001, 2));
    // Four numbers with two copies each give eight labels. Numbers are padded to an even count of
    // digits: 9999 stays as it is, 10000 becomes 010000.
    EXPECT_EQ(linhasMrg(2), (QStringList{"9998", "9998", "9999", "9999", "010000", "010000", "010001", "010001"}));
    EXPECT_EQ(linhasMrg(1), QStringList(8, QString()));
    // Zero copies answer false and also leave the table empty, so the eight labels of the previous
    // interval cannot be printed by mistake.
    EXPECT_FALSE(montaIntervalo(*aplicativo, 5, 10, 0));
    EXPECT_TRUE(leEtiquetasMrg(*aplicativo).empty());
}

TEST_F(EtiquetasFilaTest, ModelsFillTheirLinesFromTheProduct)
{
    produto(7, 1);
    produto(12345, 1);
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 100, GARANTIA = 3, REF_MER = 'R-1', COD_BAR = '7890000000001', "
                       "DATA_CAD = '2024-03-05', COMPLEMENTO_NOME = 'G' WHERE COD_RED = 7"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Refills the queue with one label, builds it for the given model and answers its lines. These
    // are indexed from 0, one less than in linhasMrg. The queue's bar code, 111, differs from the
    // product's, which shows the one a model uses.
    auto linhas = [&](const char* modelo, int codigo) {
        fila({item(codigo, 1_dec, QStringLiteral("111"))});
        montaEtiquetasA4(*aplicativo, QString::fromLatin1(modelo), 0, opcoes);
        return leEtiquetasMrg(*aplicativo).at(0).linhas;
    };
    EXPECT_EQ(linhas("edt65_Lumbrae", 7)[1], QStringLiteral("07"));
    EXPECT_EQ(linhas("edt65_Lumbrae", 12345)[1], QStringLiteral("012345"));
    EXPECT_EQ(linhas("edt65_Lumbrae", 7)[3], QStringLiteral("Tam: G"));

    auto par = linhas("edt27Mod3_par", 7);
    EXPECT_EQ(par[3], QStringLiteral("R$ 100.00"));
    EXPECT_EQ(par[4], QString::fromUtf8("até 3x "));
    // GARANTIA serves as the number of instalments here: 100 / 3 gives 33.33.
    EXPECT_EQ(par[5], QStringLiteral("R$ 33.33"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET GARANTIA = 0 WHERE COD_RED = 7"));
    // With no instalments the line shows zero and nothing is divided by 0.
    EXPECT_EQ(linhas("edt27Mod3_par", 7)[5], QStringLiteral("R$ 0.00"));

    // The price-less option of the 30/33 models: no price, and the registration date as ref.
    opcoes.semPreco30ou33 = true;
    auto quorra = linhas("edt3C_Quorra", 7);
    EXPECT_TRUE(quorra[3].isEmpty());
    EXPECT_EQ(quorra[4], QStringLiteral("05/03/2024"));
    // The option is still on, but edt44eti is not one of the 30/33 models and keeps its price and
    // reference.
    EXPECT_EQ(linhas("edt44eti", 7)[3], QStringLiteral("R$ 100.00"));
    EXPECT_EQ(linhas("edt44eti", 7)[4], QStringLiteral("R-1"));
    // Product bar code against the queue's.
    EXPECT_EQ(linhas("rdEtiqOstrevin", 7)[1], QStringLiteral("7890000000001"));
    EXPECT_EQ(linhas("edt96_Ref_vlr", 7)[1], QStringLiteral("111"));

    // The similar products go to the free text block; the packing label names the supplier.
    sql(QStringLiteral("UPDATE MERCADORIAS SET SIMILARES = 'ARROZ INTEGRAL, ARROZ PARBOILIZADO', COD_FOR = 4, PESO_LIQ = 500 "
                       "WHERE COD_RED = 7"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (4, 'CEREALISTA SUL')"));
    linhas("rdEtiquetaQuib", 7);
    // The comma between the similar products becomes a full stop in the free text.
    EXPECT_EQ(leEtiquetasMrg(*aplicativo).at(0).memo, QStringLiteral("ARROZ INTEGRAL. ARROZ PARBOILIZADO"));
    // The packing date is taken from the options, so the expected text does not depend on the day
    // the test runs.
    opcoes.hoje = QDate(2026, 3, 10);
    auto embalagem = linhas("edt10_etiq", 7);
    EXPECT_EQ(embalagem[2], QStringLiteral("Peso Liquido: 500 g       R$ 100.00"));
    EXPECT_EQ(embalagem[3], QStringLiteral("Data de Embalagem: 10/03/2026       Validade: 0 dias"));
    EXPECT_EQ(embalagem[4], QStringLiteral("Fornecido por: CEREALISTA SUL"));
}

TEST_F(EtiquetasFilaTest, TheModelNameMatchesExactlyAndTheAdjustmentsReadTheirDigits)
{
    // The name is compared whole and without regard to case; a mere beginning such as edt96_Ref
    // finds nothing and answers null.
    ASSERT_NE(modeloA4(QStringLiteral("EDT96_REF_VLR")), nullptr);
    EXPECT_EQ(modeloA4(QStringLiteral("edt96_Ref_vlr"))->nome, QStringLiteral("edt96_Ref_vlr"));
    EXPECT_EQ(modeloA4(QStringLiteral("edt96_Ref_vlr"))->layout, QStringLiteral("TqrpEtiquetasFendralix.prnEtiq96RefVlr"));
    EXPECT_EQ(modeloA4(QStringLiteral("edt96_Ref")), nullptr);
    EXPECT_EQ(modelosA4().size(), 37u);
    // The sheet builder needs a layout for each model, so a misspelt layout name in the model
    // table fails here.
    for (const ModeloA4& m : modelosA4())
        EXPECT_NE(layoutFolha(m.layout), nullptr) << m.nome.toStdString();

    EXPECT_EQ(diferencaA4(QStringLiteral("-3")), -3);
    // Characters other than digits are dropped and the leading minus is kept, so "-x3" reads as
    // -3. Empty text means no adjustment, while text without a digit throws.
    EXPECT_EQ(diferencaA4(QStringLiteral("-x3")), -3);
    EXPECT_EQ(diferencaA4(QString()), 0);
    EXPECT_EQ(diferencaA4(QStringLiteral("12")), 12);
    EXPECT_THROW(diferencaA4(QStringLiteral("abc")), vk::core::ConversionError);
    const AjustesA4 a = lerConfigA4(*configGeral);
    EXPECT_EQ(a.modelo, 0);
    gravaConfigA4(*configGeral, {-3, 2, 1, 3});
    const AjustesA4 b = lerConfigA4(*configGeral);
    // Shows the order of the fields in the braces above: page height, page width, label height and
    // bar code kind.
    EXPECT_EQ(std::tie(b.altPag, b.larPag, b.altEti, b.modelo), std::make_tuple(-3, 2, 1, 3));
}

} // namespace
