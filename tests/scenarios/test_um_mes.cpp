// A shop's month after its first day, end to end, through the program's windows (see UmMes.h):
// each step starts where the one before left the program.
#include "UmMes.h"

using vk::test::UmMes;

TEST_F(UmMes, DoPrimeiroDiaAoFechamentoDoMes)
{
    primeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo1_Compras();
    ASSERT_FALSE(HasFatalFailure());
    passo2_PedidoECondicional();
    ASSERT_FALSE(HasFatalFailure());
    // The invoices' instalments are collected by slips of the shop's bank.
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());
    passo3_NotasFiscais();
    ASSERT_FALSE(HasFatalFailure());
    // The slips of the order's invoice, to the company of the state.
    const int empresa = codigoDaEmpresa();
    ASSERT_GT(empresa, 0);
    passo4_Boletos(empresa);
    ASSERT_FALSE(HasFatalFailure());
    passo5_Oficina();
    ASSERT_FALSE(HasFatalFailure());
    passo5_Transporte();
    ASSERT_FALSE(HasFatalFailure());
    // The supplier of the month's purchase pays its duplicates.
    const int fornecedor = valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE CNPJ = :c"),
                                    {{QStringLiteral("c"), QStringLiteral("11.444.777/0001-61")}})
                               .toInt();
    ASSERT_GT(fornecedor, 0);
    passo6_Pagamentos(fornecedor);
    ASSERT_FALSE(HasFatalFailure());
    passo7_FechamentoDoMes();
}
