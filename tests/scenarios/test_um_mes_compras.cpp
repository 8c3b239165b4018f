// The month's first step alone: a supplier's NF-e entered through the purchase windows.
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, Compras)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo1_Compras();
}
