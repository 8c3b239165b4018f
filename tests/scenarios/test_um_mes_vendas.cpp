// Steps 2 and 3 of the month on their own after the first day: the counter order and the goods
// on approval, then the NF-e invoices (see UmMes_vendas.cpp and UmMes_notas.cpp).
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, PedidoCondicionalENotas)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo2_PedidoECondicional();
    ASSERT_FALSE(HasFatalFailure());
    configuraBanco(); // the bank of the invoice's slips
    ASSERT_FALSE(HasFatalFailure());
    passo3_NotasFiscais();
}
