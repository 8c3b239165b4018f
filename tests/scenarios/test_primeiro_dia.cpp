// A shop's first day, end to end, through the program's windows (see PrimeiroDia.h).
#include "PrimeiroDia.h"

using vk::test::PrimeiroDia;

TEST_F(PrimeiroDia, DaPrimeiraExecucaoAoCaixaFechado)
{
    // The day worked whole; the month's tests start from what it keeps.
    depoisDoPrimeiroDia(true);
}
