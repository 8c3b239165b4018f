// The customers' vehicles: codes shared by every customer, the customer's copy refreshed by a new
// vehicle only, the required name and the service orders that keep a vehicle.
#include "registers/people/frmClientesVeiculos_v2.h"

#include "tests/registers/ClientesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>

using namespace vk::test;

namespace {

// Each test opens the window for one customer with abreDe, drives it through its button handlers,
// and reads the outcome back from the tables with veiculosNoBanco and copia, so the checks do not
// rest on what the window displays.
class VeiculosTest : public ClientesFixture<TfrmClientesVeiculos_v2> {
protected:
    // The window of the previous customer is destroyed before the next one opens, which lets one
    // test pass from customer 50 to customer 51 with the same form member.
    void abreDe(int cliente, const QString& nome)
    {
        form.reset();
        abre(contexto(), *aplicativo, *veiculos->tblVeiculosIB, cliente, nome);
    }
    // The answer is queued before btnSalvarClick because the question opens inside that call. The
    // result is the save's own verdict, so callers assert on it before reading the tables.
    bool salvaNovo(const QString& nome)
    {
        form->btnIncluirClick();
        form->Edtnome->setText(nome);
        dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
        return form->btnSalvarClick();
    }
    QStringList veiculosNoBanco() { return linhas(QStringLiteral("SELECT COD_VEI, COD_CLI, DESC_VEI FROM VEICULOS_CLI ORDER BY COD_VEI")); }
    QString copia(int codigo) { return valor(QStringLiteral("SELECT NOME FROM CLIENTESTMP WHERE CODIGO = %1").arg(codigo)).toString(); }

    ScriptedDialogs dialogs;
};

TEST_F(VeiculosTest, CodesAreSharedByEveryCustomerAndEachListHoldsItsOwn)
{
    cliente(50, QStringLiteral("ANA"));
    cliente(51, QStringLiteral("BRUNO"));
    abreDe(50, QStringLiteral("ANA"));
    // Typed in lower case on purpose: the row is expected further down as GOL.
    ASSERT_TRUE(salvaNovo(QStringLiteral("gol")));
    abreDe(51, QStringLiteral("BRUNO"));
    // Vehicle 1 already exists at this point, so an empty list shows that customer 50's vehicle is
    // left out.
    EXPECT_EQ(linhasLista(), 0);
    ASSERT_TRUE(salvaNovo(QStringLiteral("UNO")));
    EXPECT_EQ(linhasLista(), 1);
    // The second vehicle takes code 2 although it is the first one of customer 51; numbering does
    // not restart per customer.
    EXPECT_EQ(veiculosNoBanco(), (QStringList{"1|50|GOL", "2|51|UNO"}));

    // The name stays blank. The confirmation comes first and the refusal second, so the two
    // answers are queued in that order.
    form->btnIncluirClick();
    dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Nome do veículo deve ser informado")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
}

TEST_F(VeiculosTest, OnlyANewVehicleRefreshesTheOwnersCopy)
{
    cliente(50, QStringLiteral("ANA"));
    // The name changes directly in CLIENTES, behind the copy's back; the insert of a vehicle must
    // then bring ANA MARIA into CLIENTESTMP.
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = 'ANA MARIA' WHERE CODIGO = 50"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    abreDe(50, QStringLiteral("ANA MARIA"));
    ASSERT_TRUE(salvaNovo(QStringLiteral("GOL")));
    EXPECT_EQ(copia(50), QStringLiteral("ANA MARIA"));

    // A second rename makes the copy stale again. Saving an edit changes the vehicle to GOL 1.0
    // but leaves the copy at ANA MARIA, while CLIENTES says ANA PAULA.
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = 'ANA PAULA' WHERE CODIGO = 50"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    vaiPara(1);
    form->btnEditarClick();
    form->Edtnome->setText(QStringLiteral("GOL 1.0"));
    dialogs.expect(QString::fromUtf8("Confirma veículo?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(veiculosNoBanco(), QStringList{"1|50|GOL 1.0"});
    EXPECT_EQ(copia(50), QStringLiteral("ANA MARIA"));
}

TEST_F(VeiculosTest, AVehicleAServiceOrderNamesIsKept)
{
    cliente(50, QStringLiteral("ANA"));
    abreDe(50, QStringLiteral("ANA"));
    ASSERT_TRUE(salvaNovo(QStringLiteral("GOL")));
    ASSERT_TRUE(salvaNovo(QStringLiteral("UNO")));
    // The order names vehicle 1 only, so vehicle 2 serves as the counterpart that may be deleted.
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_VEI) VALUES (1, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vaiPara(1);
    dialogs.expect(QString::fromUtf8("Eliminar veículo?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Veículo vinculado aos ordem de serviço")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    // Without a service order the confirmation is the only dialog, and the row goes.
    vaiPara(2);
    dialogs.expect(QString::fromUtf8("Eliminar veículo?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(veiculosNoBanco(), QStringList{"1|50|GOL"});
}

} // namespace
