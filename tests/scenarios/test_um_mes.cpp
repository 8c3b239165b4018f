// A shop's month after its first day, end to end, through the program's windows (see UmMes.h):
// each step starts where the one before left the program. On the month's databases every item
// of the main menu still opens (see tests/shell/TodosOsMenus.h).
#include "UmMes.h"

#include "tests/shell/TodosOsMenus.h"

#include <shell/frmPrincipal.h>

using vk::test::UmMes;

TEST_F(UmMes, DoPrimeiroDiaAoFechamentoDoMes)
{
    // The month worked whole; the other tests of the month's end start from what it keeps.
    mesFechado(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(frmPrincipal, nullptr);
    vk::test::TodosOsMenus menus;
    const QStringList falhas = menus.abreTodos(*frmPrincipal);
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(menus.textosCrus.isEmpty()) << menus.textosCrus.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(menus.desabilitados.isEmpty()) << menus.desabilitados.join(QStringLiteral(", ")).toStdString();
}
