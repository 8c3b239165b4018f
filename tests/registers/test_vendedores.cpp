// The salesperson register and the commission lists: required fields, the seller's payee kept
// with the seller, every link that keeps a seller in one message, the flex balance, the
// read-only commission-policy list, and the lists replaced whole (a failed commit keeps them).
#include "registers/people/rules/VendedoresRegras.h"
#include "registers/people/frmVendedoresBD_V2.h"
#include "registers/people/frmVendedoresComissaopro_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ScriptedDialogs.h"

#include <platform/ui/ItemGrid.h>

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace vk::test;
using vk::literals::operator""_dec;

namespace {

// Covers the seller window and the commission list window opened for one seller. Sellers, coupons,
// payables and lists are reached through aplicativo, while customers and receivables go through
// receber with a commit of their own, so a test that uses both commits each side. The list window
// edits its rows in memory: listaNaTela reads those and listaNoBanco reads what was stored, and
// the difference between the two is what the list tests check.
class VendedoresTest : public RegistrosFixture<TfrmVendedoresBD_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        receber->dtmConectBanco(true);
        vendedores->dtmVendedoresOpen(false, {QStringLiteral("Vendedores")});
    }
    void TearDown() override
    {
        // The list window was given the data modules by reference, so it is released before the
        // base takes the fixture down. Left alone, it would live until the fixture object itself
        // is destroyed.
        lista.reset();
        RegistrosFixture::TearDown();
    }
    TfrmVendedoresBD_V2& abreVendedores(bool politica = false)
    {
        form = std::make_unique<TfrmVendedoresBD_V2>(contexto(), *aplicativo, *receber, *vendedores->tblVendedoresIB);
        // The flag is set before show, so the window is already in its read-only form when it
        // first appears.
        form->politicaComissao = politica;
        form->show();
        return *form;
    }
    void vendedor(int codigo, const QString& nome, const char* comissao = "3.00")
    {
        // The rate is passed as text and parsed to a decimal, which avoids binary rounding. The
        // seller is inserted without a payee row.
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, CIDADE, VEN_ATIVO, COM_VEN) VALUES (:c, :n, 'CANOAS', 'T', :t)"),
            {{"c", codigo}, {"n", nome}, {"t", vk::Decimal::parse(QLatin1String(comissao))}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    QStringList favorecidos()
    {
        return linhas(QStringLiteral("SELECT COD_CAD_V, NOME_CAD, ORIG_CAD FROM CAD_CONTAS_PAGAR ORDER BY COD_CAD"));
    }
    TfrmVendedoresComissaopro_V2& abreLista(const QString& tipo)
    {
        // The seller is fixed at 7, the same code that listaNoBanco filters on. The type is PRO
        // for products or CLI for customers.
        lista = std::make_unique<TfrmVendedoresComissaopro_V2>(contexto(), *aplicativo, *receber, tipo, 7, QStringLiteral("PEDRO"));
        lista->show();
        return *lista;
    }
    QStringList listaNoBanco()
    {
        return linhas(QStringLiteral("SELECT COD_MER, COD_CLI, NOM_MER, COM_VEN FROM COMISSAOPRO WHERE COD_VEN = 7 ORDER BY COD_MER, COD_CLI"));
    }
    QStringList listaNaTela()
    {
        QStringList l;
        // Rows are read by index from the window's data. A code that does not apply shows as 0 and
        // the rate has two decimals, so a product row reads "1|0|9.00"; the database helper gives
        // an empty column and "9" in short form.
        for (int r = 0; r < lista->lista.RecordCount(); ++r)
            l << lista->lista.valueAt(r, lista->lista.fieldIndex("cod_red")).toString() + "|" +
                     lista->lista.valueAt(r, lista->lista.fieldIndex("cod_cli")).toString() + "|" +
                     vk::decimalOf(lista->lista.valueAt(r, lista->lista.fieldIndex("comissao")))->toString();
        return l;
    }

    // Stays null until abreLista is called, so listaNaTela needs that call first.
    std::unique_ptr<TfrmVendedoresComissaopro_V2> lista;
    ScriptedDialogs dialogs;
};

TEST_F(VendedoresTest, ASellerIsSavedWithItsPayeeAndBothRequiredFieldsAreListed)
{
    abreVendedores();
    form->btnIncluirClick();
    // The seller's save asks no confirmation, so the rejection list is the first dialog expected.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Nome do vendedor deve ser informado."))
        .expect(QStringLiteral("Cidade do vendedor deve ser informada."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    form->EdtNome->setText(QStringLiteral("pedro"));
    form->edtCidade->setText(QStringLiteral("canoas"));
    form->edtCPF->setText(QStringLiteral("11144477735"));
    // Leaving the field formats the document, and the formatted text is what gets stored:
    // 11144477735 becomes 111.444.777-35.
    EXPECT_TRUE(form->edtCPFExit());
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_VEN, NOM_VEN, CIDADE, CPF_VEN, VEN_ATIVO FROM VENDEDORES")),
              QStringList{"1|PEDRO|CANOAS|111.444.777-35|T"});
    EXPECT_EQ(favorecidos(), QStringList{"1|PEDRO|VENDEDOR"});

    vaiPara(1);
    dialogs.expect(QStringLiteral("Eliminar vendedor ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES")).toInt(), 0);
    // The payee made by the save goes with the seller, since no payable names it.
    EXPECT_TRUE(favorecidos().isEmpty());
}

TEST_F(VendedoresTest, EveryLinkKeepingASellerIsListedTogether)
{
    vendedor(7, QStringLiteral("PEDRO"));
    sql(QStringLiteral("INSERT INTO CUPOM_FISCAL (COD_VEN) VALUES (7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Receivables are reached through another module, so this insert has its own commit on the
    // next line.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_VEN) VALUES (7)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The third argument is the seller code; the payable inserted below finds the payee by it.
    pagar->CriarCadastro_Contas_Pagar(0, 0, 7, 0);
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR) SELECT COD_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_V = 7"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The rule is called directly to compare the complete list and its order; the dialog further
    // down is then checked for two of the three messages.
    EXPECT_EQ(vk::vendedores::vinculosDoVendedor(*aplicativo, *receber, 7),
              (QStringList{"vendedor vinculado a Cupom Fiscal", "vendedor vinculado a Contas a receber", "vendedor vinculado a contas pagas"}));
    abreVendedores();
    vaiPara(7);
    dialogs.expect(QStringLiteral("Eliminar vendedor ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("vendedor vinculado a Cupom Fiscal"))
        .expect(QStringLiteral("vendedor vinculado a Contas a receber"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM VENDEDORES")).toInt(), 1);
    EXPECT_EQ(favorecidos().size(), 1);
}

TEST_F(VendedoresTest, TheFlexBalanceAddsMovementsAndPendingOrderItems)
{
    ajuste(QStringLiteral("chkVlrFlex"), QStringLiteral("SIM"));
    vendedor(7, QStringLiteral("PEDRO"));
    sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (COD_VEN, DATA, VLR_SALDO_FLEX, HISTORICO) VALUES (7, '2024-01-02', 10, 'A')"));
    sql(QStringLiteral("INSERT INTO MOV_SALDO_FLEX (COD_VEN, DATA, VLR_SALDO_FLEX, HISTORICO) VALUES (7, '2024-01-03', -4, 'B')"));
    sql(QStringLiteral("INSERT INTO ITENSPACOTE (COD_VEN, VLR_SAL_FLEX) VALUES (7, 1.5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The balance is 10 - 4 + 1.5 = 7.50, the two movements plus the pending order item.
    EXPECT_EQ(vk::vendedores::saldoFlex(*aplicativo, 7), 7.50_dec);
    // A seller without any rows has a balance of zero.
    EXPECT_EQ(vk::vendedores::saldoFlex(*aplicativo, 8), vk::Decimal());
    abreVendedores();
    vaiPara(7);
    EXPECT_FALSE(form->btnConsultaSldFlex->isHidden());
    form->btnConsultaSldFlexClick();
    EXPECT_FALSE(form->pnlFlex->isHidden());
    EXPECT_EQ(form->lblSaldo->text(), QStringLiteral("Saldo do vendedor: 7,50"));
    EXPECT_EQ(form->lblVendedor->text(), QStringLiteral("Vendedor: PEDRO"));
    // The grid lists the two movements; the pending order item counts in the balance without a row
    // here.
    EXPECT_EQ(form->gridFlex->dataSetModel().rowCount(), 2);
    EXPECT_EQ(form->gridFlex->dataSetModel().index(0, 1).data().toString(), QStringLiteral("-4,00")); // newest first
    EXPECT_FALSE(form->btnIncluir->isEnabled());
    form->btnVoltarClick(); // leaves the viewer, not the window
    EXPECT_TRUE(form->pnlFlex->isHidden());
    EXPECT_TRUE(form->btnIncluir->isEnabled());
}

TEST_F(VendedoresTest, TheCommissionPolicyListIsReadOnly)
{
    vendedor(7, QStringLiteral("PEDRO"));
    abreVendedores(true);
    for (QToolButton* b : {form->btnIncluir, form->btnEditar, form->btnEliminar, form->btnSalvar, form->btnCancelar})
        EXPECT_TRUE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_FALSE(form->btnPoliticacomissao->isHidden());
    EXPECT_FALSE(form->btnPoliticacomissaoCli->isHidden());
    // The edit handler is called directly because its button is hidden, and the window must stay
    // in mode 1.
    form->btnEditarClick(); // a double-click
    EXPECT_EQ(form->modo(), 1);
    // The list opens as a dialog inside abreComissao, which does not return until it closes. The
    // inspection, the click on btnVoltar and the answer to the exit question are therefore all
    // queued before the call.
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(d.objectName(), QStringLiteral("frmVendedoresComissaopro_V2")); })
        .click(QStringLiteral("btnVoltar"));
    dialogs.expect(QStringLiteral("Deseja sair da lista ?")).click(QStringLiteral("Confirma"));
    form->abreComissao(QStringLiteral("PRO"));
}

TEST_F(VendedoresTest, ProductsAreAddedActiveAndOnceWithTheirOwnRateAndTheListIsReplacedWhole)
{
    vendedor(7, QStringLiteral("PEDRO"), "2.50");
    produto(1, 0);
    produto(2, 0);
    produto(3, 0);
    // This update touches every product, so it has to run before the one that makes product 3
    // inactive.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COMISSAO = 4, PRO_ATIVO = 'T', NOM_MER = 'PRODUTO ' || COD_RED"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET PRO_ATIVO = 'F' WHERE COD_RED = 3"));
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, NOM_MER, COM_VEN) VALUES (7, 1, 'PRODUTO 1', 9)"));
    // Product 99 is not in MERCADORIAS, so this row is in the database but not on the screen.
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_MER, NOM_MER, COM_VEN) VALUES (7, 99, 'APAGADO', 9)"));
    sql(QStringLiteral("INSERT INTO COMISSAOPRO (COD_VEN, COD_CLI, NOM_MER, COM_VEN) VALUES (7, 50, 'CLIENTE', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreLista(QStringLiteral("PRO"));
    EXPECT_EQ(listaNaTela(), QStringList{"1|0|9.00"}); // the deleted product is not shown

    // The already listed and the inactive product are skipped; the new one takes its own rate.
    dialogs.expect(QStringLiteral("Incluir todos os produtos da lista selecionada ?")).click(QStringLiteral("Confirma"));
    // Product 1 keeps its listed 9.00 and inactive 3 is skipped. Product 2 comes in with the
    // product's rate of 4.00, not the seller's 2.50.
    lista->incluiTodos({1, 2, 3});
    EXPECT_EQ(listaNaTela(), (QStringList{"1|0|9.00", "2|0|4.00"}));
    dialogs.expect(QString::fromUtf8("Produto já lançado na lista !")).click(QStringLiteral("Fechar"));
    lista->incluiUm(2);
    lista->incluiUm(3); // one at a time an inactive product may be listed
    EXPECT_EQ(lista->lista.RecordCount(), 3);

    // Emptied and saved: every product row of the seller goes, its customer rows stay.
    for (int i = 0; i < 3; ++i) {
        dialogs.expect(QStringLiteral("Eliminar produto da lista ?")).click(QStringLiteral("Confirma"));
        lista->btnEliminarClick();
    }
    dialogs.expect(QStringLiteral("Gravar lista de produtos ?")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(lista->btnSalvarClick());
    // The row of product 99 is gone as well, though it was never shown, because the save replaces
    // all product rows of the seller. The customer row has no product code and is left alone.
    EXPECT_EQ(listaNoBanco(), QStringList{"|50|CLIENTE|1"});
}

TEST_F(VendedoresTest, ACustomerRowStartsWithTheSellersRateAndAFailedCommitKeepsTheList)
{
    vendedor(7, QStringLiteral("PEDRO"), "2.50");
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (50, 'ANA', 'A')"));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (51, 'BIA', 'I')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    abreLista(QStringLiteral("CLI"));
    dialogs.expect(QStringLiteral("Incluir todos os clientes da lista selecionada ?")).click(QStringLiteral("Confirma"));
    lista->incluiTodos({50, 51});
    // Customer 51 is inactive and is skipped; customer 50 takes the seller's 2.50.
    EXPECT_EQ(listaNaTela(), QStringList{"0|50|2.50"});

    preparaFalhaCommit(*aplicativo);
    // From here until aceitaCommits the commit is made to fail, which the save must report instead
    // of closing the list.
    recusaCommits(*aplicativo);
    dialogs.expect(QStringLiteral("Gravar lista de clientes ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Transação não efetuada")).click(QStringLiteral("OK"));
    EXPECT_FALSE(lista->btnSalvarClick());
    // The window stays open with its rows, so the same list can be saved again without being
    // rebuilt.
    EXPECT_TRUE(lista->isVisible());
    EXPECT_EQ(listaNaTela(), QStringList{"0|50|2.50"});
    aceitaCommits(*aplicativo);
    // The refused save left nothing behind in the table.
    EXPECT_TRUE(listaNoBanco().isEmpty());
    dialogs.expect(QStringLiteral("Gravar lista de clientes ?")).click(QStringLiteral("Confirma"));
    EXPECT_TRUE(lista->btnSalvarClick());
    // The second save stores the list that was kept, with the rate read back in short form.
    EXPECT_EQ(listaNoBanco(), QStringList{"|50|ANA|2.5"});
}

} // namespace
