// The optical lens orders: the generator's number taken at Incluir (spent by an insert given up),
// every dioptre of a new order at zero, the customer's name required and taken from the
// customer search, and a delete that takes exactly the chosen order.
#include "registers/products/frmPedidos_Otica_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>

using namespace vk::test;

namespace {

class PedidosOticaTest : public RegistrosFixture<TfrmPedidos_Otica_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        abre(contexto(), *receber);
    }
    QLineEdit* edt(const QString& campo) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + campo); }
    bool salva(const QString& recusa = {})
    {
        dialogs.expect(QStringLiteral("Confirma pedido?")).click(QStringLiteral("Confirma"));
        if (!recusa.isEmpty())
            dialogs.expect(recusa).click(QStringLiteral("Fechar"));
        return form->btnSalvarClick();
    }
    ScriptedDialogs dialogs;
};

TEST_F(PedidosOticaTest, ANewOrderTakesTheGeneratorsNumberAndStartsWithEveryDioptreAtZero)
{
    form->btnIncluirClick();
    const int primeiro = form->tabela().FieldByName(QStringLiteral("NRO_PED")).AsInteger();
    EXPECT_GE(primeiro, 1);
    ASSERT_EQ(TfrmPedidos_Otica_V2::colunasDioptrias().size(), 22);
    for (const QString& c : TfrmPedidos_Otica_V2::colunasDioptrias())
        EXPECT_EQ(edt(c)->text(), QStringLiteral("0,000")) << c.toStdString();
    EXPECT_EQ(form->tabela().FieldByName(QStringLiteral("DATA_ENT_LAB")).AsDate(), QDate::currentDate());
    // Given up (nothing typed: nothing asked): the number is spent.
    form->btnCancelarClick();

    form->btnIncluirClick();
    const int segundo = form->tabela().FieldByName(QStringLiteral("NRO_PED")).AsInteger();
    EXPECT_EQ(segundo, primeiro + 1);
    EXPECT_FALSE(salva(QStringLiteral("Nome do cliente deve ser informado.")));
    form->edtCliente->setText(QStringLiteral("ana lima"));
    edt(QStringLiteral("D_L_OD_ESF"))->setText(QStringLiteral("-1,25"));
    edt(QStringLiteral("D_P_OE_ALT"))->setText(QStringLiteral("18,5"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(rec(QStringLiteral("SELECT NRO_PED || '|' || CLIENTE || '|' || COD_CLI || '|' || D_L_OD_ESF || '|' || D_P_OE_ALT || '|' || "
                                 "D_L_OE_ADC FROM OPTICA_PEDIDOS"))
                  .toString(),
              QStringLiteral("%1|ANA LIMA|0|-1.250|18.500|0.000").arg(segundo));
}

TEST_F(PedidosOticaTest, TheCustomerSearchFillsTheNameAndCodeAndADeleteTakesOneOrder)
{
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (50, 'BIA SOUZA', 'A')"));
    rec(QStringLiteral("INSERT INTO OPTICA_PEDIDOS (NRO_PED, CLIENTE, COD_CLI) VALUES (90, 'OUTRO', 0)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    form->btnIncluirClick();
    form->poeCliente(50);
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("BIA SOUZA"));
    ASSERT_TRUE(salva());
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_CLI FROM OPTICA_PEDIDOS WHERE CLIENTE = 'BIA SOUZA'")).toInt(), 50);

    vaiPara(90);
    dialogs.expect(QStringLiteral("Eliminar pedido ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM OPTICA_PEDIDOS")).toInt(), 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT CLIENTE FROM OPTICA_PEDIDOS")).toString(), QStringLiteral("BIA SOUZA"));
}

} // namespace
