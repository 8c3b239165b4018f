// The month's close on the state the first day leaves, with the morning's desk open: every check
// of the close holds on it (see UmMes_fechamento.cpp).
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, FechamentoDoMes)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo7_FechamentoDoMes();
}
