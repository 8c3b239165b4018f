// The small shared routines of core and the choice of the printer by name.
#include "tests/support/ScriptedDialogs.h"

#include <core/Impressoras.h>
#include <core/Uteis.h>

#include <gtest/gtest.h>

// Checks the document validation, the small text helpers and the printer choice by direct calls.
// Where a call may show a dialog, the expected text and button are queued first, since the call
// waits for an answer. Results are compared as returned values.
TEST(Uteis, CpfAndCnpjCheckDigits)
{
    struct Caso {
        const char* numero;
        const char* tipo;
        // An empty number is valid, punctuation is ignored, and the unlisted type X is checked as
        // a CNPJ.
        bool valido;
    } casos[] = {
        {"529.982.247-25", "F", true},  {"52998224725", "f", true},     {"529.982.247-24", "F", false},
        {"5299822472", "F", false},     {"", "F", true},                {"11.222.333/0001-81", "J", true},
        {"11222333000181", "X", true},  {"11.222.333/0001-80", "J", false}, {"529.982.247-25", "J", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaCpfCnpj(QString::fromUtf8(c.numero), QLatin1String(c.tipo), false), c.valido) << c.numero;

    vk::test::ScriptedDialogs dialogs;
    dialogs.expect("ATENÇÃO ! ...").expect("CNPJ Inválido").click("OK");
    EXPECT_FALSE(ValidaCpfCnpj(QStringLiteral("11.222.333/0001-80"), QStringLiteral("J"), true));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("a1-2.3")), QStringLiteral("123"));
    EXPECT_EQ(EspacosBrancos(3), QStringLiteral("   "));
}

TEST(Uteis, PrinterIsChosenByPartOfItsName)
{
    const QStringList lista{QStringLiteral("HP LaserJet"), QStringLiteral("Microsoft Print to PDF"), QStringLiteral("PDF24")};
    // The search ignores case and takes the first match, so index 1 wins over PDF24 at 2. The
    // choice is also remembered for ImpressoraAtual.
    EXPECT_EQ(SelecionaImpressoraDaLista(lista, QStringLiteral("pdf"), false), 1);
    EXPECT_EQ(ImpressoraAtual(), QStringLiteral("Microsoft Print to PDF"));
    vk::test::ScriptedDialogs dialogs;
    dialogs.expect("Impressora: Epson, não foi localizada no spooler do windows").click("OK");
    EXPECT_EQ(SelecionaImpressoraDaLista(lista, QStringLiteral("Epson"), true), -1);
    dialogs.expect("Impressora para gerar PDF não informada.").click("Cancelar");
    // An empty name selects nothing, and cancelling gives -1.
    EXPECT_EQ(SelecionaImpressoraDaLista(lista, QString(), true), -1);
}
