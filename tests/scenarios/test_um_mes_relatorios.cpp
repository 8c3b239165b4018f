// The month's reports on what the whole month left: the first day and every step of the month
// (as test_um_mes.cpp runs them), then each report of the month's end printed and exported, its
// totals against the month's rows.
#include "UmMes_relatorios.h"

using vk::test::UmMesRelatorios;

TEST_F(UmMesRelatorios, Relatorios)
{
    primeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo1_Compras();
    ASSERT_FALSE(HasFatalFailure());
    passo2_PedidoECondicional();
    ASSERT_FALSE(HasFatalFailure());
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());
    passo3_NotasFiscais();
    ASSERT_FALSE(HasFatalFailure());
    const int empresa = codigoDaEmpresa();
    ASSERT_GT(empresa, 0);
    passo4_Boletos(empresa);
    ASSERT_FALSE(HasFatalFailure());
    passo5_Oficina();
    ASSERT_FALSE(HasFatalFailure());
    passo5_Transporte();
    ASSERT_FALSE(HasFatalFailure());
    const int fornecedor = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE CNPJ = :c"),
                                    {{QStringLiteral("c"), QStringLiteral("11.444.777/0001-61")}})
                               .toInt();
    ASSERT_GT(fornecedor, 0);
    passo6_Pagamentos(fornecedor);
    ASSERT_FALSE(HasFatalFailure());
    passo8_Relatorios();
}
