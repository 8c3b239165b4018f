// Amounts in words as the promissory notes and receipts print them, blanks and commas included.
#include <base/ValorPorExtenso.h>

#include <gtest/gtest.h>

TEST(ValorPorExtensoTeste, WritesReaisAndCentavosAsThePrintedDocumentsRead)
{
    struct Caso {
        double valor;
        const char* esperado;
    };
    const Caso casos[] = {
        {0, ""},
        {0.01, "Um Centavo"},
        {0.50, "Cinquenta Centavos"},
        {1, "Um Real"},
        {1.01, "Um Real, e Um Centavo"},
        {12.34, "Doze Reais, e Trinta e Quatro Centavos"},
        {21, "Vinte e Um Reais"},
        {100, "Cem Reais"},
        {110, "Cento e Dez Reais"},
        {250, "Duzentos e Cinquenta Reais"},
        {1000, "Um Mil Reais"},
        {1100, "Um Mil e Cem Reais"},
        {1150, "Um Mil Cento e Cinquenta Reais"},
        {2024, "Dois Mil Vinte e Quatro Reais"},
        {1000000, "Um Milhao Reais"},
        {2003000, "Dois Milhoes ,Tres Mil Reais"},
        {1100000, "Um Milhao ,e Cem Mil Reais"},
        {250.00, "Duzentos e Cinquenta Reais"},
        {19.90, "Dezenove Reais, e Noventa Centavos"},
        {2000000000000.15, "Dois Trilhoes Reais, e Quinze Centavos"},
        {101, "Cento e Um Reais"},
        {1001, "Um Mil Um Reais"},
        {1000001, "Um Milhao Um Reais"},          // no comma before the units group
        {100000000, "Cem Milhoes Reais"},         // a round hundred opening the text has no "e"
        {2100000.10, "Dois Milhoes ,e Cem Mil Reais, e Dez Centavos"},
        {1.005, "Um Real, e Um Centavo"}, // half a cent goes up
        {-5, ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(ValorPorExtenso(c.valor).toStdString(), c.esperado) << c.valor;
    EXPECT_EQ(ValorPorExtenso(vk::Decimal::fromUnits(100000, 2)).toStdString(), "Um Mil Reais");
}
