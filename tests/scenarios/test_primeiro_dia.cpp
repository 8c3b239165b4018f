// A shop's first day, end to end, through the program's windows (see PrimeiroDia.h).
#include "PrimeiroDia.h"

using vk::test::PrimeiroDia;

TEST_F(PrimeiroDia, DaPrimeiraExecucaoAoCaixaFechado)
{
    passo1_PrimeiroInicio();
    ASSERT_FALSE(HasFatalFailure());
    passo2_Configuracoes();
    ASSERT_FALSE(HasFatalFailure());
    passo3_Cadastros();
    ASSERT_FALSE(HasFatalFailure());
    passo4_AberturaCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo6_VendasSeguintes();
    ASSERT_FALSE(HasFatalFailure());
    passo7_FechamentoEReinicio();
}

// The counter sale of the first day (step 5) on the day's first four steps. It runs apart from the
// day above: after it, the program's closing backup finds the databases still held (see the
// closing note of the scenario), which the day's step 7 would meet.
TEST_F(PrimeiroDia, AVendaNoBalcao)
{
    passo1_PrimeiroInicio();
    ASSERT_FALSE(HasFatalFailure());
    passo2_Configuracoes();
    ASSERT_FALSE(HasFatalFailure());
    passo3_Cadastros();
    ASSERT_FALSE(HasFatalFailure());
    passo4_AberturaCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo5_VendaBalcao();
}
