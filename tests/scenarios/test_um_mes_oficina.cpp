// The workshop's service order of the month, on its own after the first day (see UmMes.h).
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, Oficina)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo5_Oficina();
}
