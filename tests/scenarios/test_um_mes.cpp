// A shop's month after its first day, end to end, through the program's windows (see UmMes.h):
// each step starts where the one before left the program.
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, DoPrimeiroDiaAoFechamentoDoMes)
{
    mesAtePagamentos();
    ASSERT_FALSE(HasFatalFailure());
    passo7_FechamentoDoMes();
}
