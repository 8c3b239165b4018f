// The month's reports on what the whole month left: the first day and every step of the month
// (as test_um_mes.cpp runs them), then each report of the month's end printed and exported, its
// totals against the month's rows.
#include "UmMes_relatorios.h"

using vk::test::UmMesRelatorios;

TEST_F(UmMesRelatorios, Relatorios)
{
    mesAtePagamentos();
    ASSERT_FALSE(HasFatalFailure());
    passo8_Relatorios();
}
