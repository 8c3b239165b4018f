// A shop's month after its first day, end to end, through the program's windows (see UmMes.h).
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, DoPrimeiroDiaAoFechamentoDoMes)
{
    primeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
}
