// The month's payables step on its own: after the first day, a supplier registered in its window
// and a title of three payables typed in "Lançar contas", then paid, paid in part and reversed.
#include "UmMes.h"

#include <QTableView>

using vk::test::UmMes;

TEST_F(UmMes, Pagamentos)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());

    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString fornecedor = QStringLiteral("DISTRIBUIDORA SUL DE ALIMENTOS LTDA");
    vk::test::BotoesRegistro semPergunta;
    semPergunta.pergunta.clear();
    registra(QStringLiteral("GRUPODEFORNECEDORES1"), QString(), [](QDialog& j) {
        digita(j, QStringLiteral("EdtCategoria"), QStringLiteral("ALIMENTOS"));
    });
    registra(QStringLiteral("FORNECEDORES1"), QStringLiteral("mes6_fornecedor"), [&](QDialog& j) {
        clica(j, QStringLiteral("edtTipoCli_1"));
        escolhe(j, QStringLiteral("edtCategoriaF"), QStringLiteral("ALIMENTOS"));
        digita(j, QStringLiteral("edtNome"), fornecedor);
        digita(j, QStringLiteral("edtENDERECO"), QStringLiteral("AVENIDA DAS INDÚSTRIAS, 1500"));
        digita(j, QStringLiteral("edtBAIRRO"), QStringLiteral("NAVEGANTES"));
        digita(j, QStringLiteral("edtCep"), QStringLiteral("90240-000"));
        digita(j, QStringLiteral("edtNOM_CIDADE"), QStringLiteral("PORTO ALEGRE"));
        digita(j, QStringLiteral("edtUF_CIDADE"), QStringLiteral("RS"));
        digita(j, QStringLiteral("edtCNPJ"), QStringLiteral("45.997.418/0001-53"));
    }, semPergunta);
    const QVariant codigo = valorSql(app, QStringLiteral("SELECT CODIGO FROM FORNECEDORES WHERE NOME = :n"), {{QStringLiteral("n"), fornecedor}});
    ASSERT_TRUE(codigo.isValid() && !codigo.isNull());

    // One title of 1.000,00 in three monthly parcels, as the supplier's duplicates.
    abreJanela(QStringLiteral("LANARCONTAS1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnIncluir"));
        escolhe(j, QStringLiteral("edtCadastro"), fornecedor);
        digita(j, QStringLiteral("edtObs"), QStringLiteral("COMPRA DE MERCADORIAS"));
        digita(j, QStringLiteral("edtTit"), QStringLiteral("NF4471"));
        digita(j, QStringLiteral("edtnroNota"), QStringLiteral("4471"));
        digita(j, QStringLiteral("edtVTit"), QStringLiteral("1.000,00"));
        digita(j, QStringLiteral("edtPeriod"), QStringLiteral("30"));
        digita(j, QStringLiteral("edtPar"), QStringLiteral("3"));
        clica(j, QStringLiteral("GeraParcelas"));
        foto(j, QStringLiteral("mes6_lancar_contas"));
        clica(j, QStringLiteral("btnConfirma"));
        clica(j, QStringLiteral("btnSair"));
    });
    const auto parcelas = linhasSql(app, QStringLiteral("SELECT p.VLR_PAR FROM CONTASAPAGAR p JOIN CAD_CONTAS_PAGAR c ON c.COD_CAD = p.COD_FOR "
                                                        "WHERE c.COD_CAD_FOR = :f ORDER BY p.DATA_VEN"),
                                    {{QStringLiteral("f"), codigo}});
    ASSERT_EQ(parcelas.size(), 3);
    EXPECT_DOUBLE_EQ(parcelas[0][0].toDouble(), 333.33);
    EXPECT_DOUBLE_EQ(parcelas[2][0].toDouble(), 333.34);

    passo6_Pagamentos(codigo.toInt());
}
