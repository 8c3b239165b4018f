// The desk's menu items run the desk windows while the program runs, and are taken back when it
// closes.
#include "shell/AcaoCaixaDiario.h"
#include "shell/MenuPrincipal.h"

#include <gtest/gtest.h>

TEST(CaixaMenu, TheDeskItemsAreRegisteredAndTakenBack)
{
    const QStringList itens{QStringLiteral("Abertura1"), QStringLiteral("Lanamentoextracaixa1"), QStringLiteral("Consultaefechamento1"),
                            QStringLiteral("Movimentosdirios1"), QStringLiteral("Emissoderecibos1"),
                            QStringLiteral("CancelamentodeVenda1")}; // the last: "Relatório de impressora fiscal"
    registraCaixaDiario();
    for (const QString& nome : itens) {
        const ItemMenu* item = itemMenu(nome);
        ASSERT_NE(item, nullptr) << nome.toStdString();
        EXPECT_EQ(item->caminho, QString::fromUtf8("Movimentação|Caixa"));
        EXPECT_NE(acaoMenu(nome), nullptr) << nome.toStdString();
    }
    encerraCaixaDiario();
    for (const QString& nome : itens)
        EXPECT_EQ(acaoMenu(nome), nullptr) << nome.toStdString();
}
