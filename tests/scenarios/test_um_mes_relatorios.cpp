// The month's reports on what the whole month left: the first day and every step of the month
// to its close (as test_um_mes.cpp runs them, kept once per build), then each report of the
// month's end printed and exported, its totals against the month's rows.
#include "UmMes_relatorios.h"

using vk::test::UmMesRelatorios;

TEST_F(UmMesRelatorios, Relatorios)
{
    mesFechado();
    ASSERT_FALSE(HasFatalFailure());
    passo8_Relatorios();
}
