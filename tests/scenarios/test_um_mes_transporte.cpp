// The month's transport step on its own, after the first day and the morning's desk.
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, Transporte)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo5_Transporte();
}
