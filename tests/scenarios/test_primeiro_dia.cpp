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
    passo5_VendaBalcao();
    ASSERT_FALSE(HasFatalFailure());
    passo6_VendasSeguintes();
    ASSERT_FALSE(HasFatalFailure());
    passo7_FechamentoEReinicio();
}
