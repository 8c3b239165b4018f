// Group promotions: the rules of an active promotion, the products' marks that follow its state
// at every save and delete, and a product's own promotion that a release leaves alone.
#include "registers/products/rules/PromocaoGrupo.h"
#include "registers/products/frmMercadorias_Grupo_Promocao.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QLineEdit>

using namespace vk::literals;

namespace {

// Drives the group promotion window through its own handlers and reads back from MERCADORIAS and
// MERCADORIA_GRUPO_PROMOCAO what a save or delete left there. The usual path is btnIncluirClick or
// btnEditarClick, then the typed fields and products, then salva, then marca and linhas on the
// database. The answers to dialogs are queued in the shared dialogs member before the click that
// raises them, so an expectation stands ahead of its action. The products are committed before the
// window opens, and some checks rely on the first promotion getting code 1.
class PromocaoGrupoTest : public vk::test::RegistrosFixture<TfrmMercadorias_Grupo_Promocao> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the database and the window are used.
        if (HasFatalFailure())
            return;
        // Products 1, 2 and 5 share the price 10.00 and can form an active group; 3 at 12.00
        // breaks the equal price and 4 has no sale price at all.
        produto(1, "SABAO EM PO", "10.00");
        produto(2, "AMACIANTE", "10.00");
        produto(3, "DETERGENTE", "12.00");
        produto(4, "ESPONJA", "0");
        produto(5, "ALVEJANTE", "10.00");
        ASSERT_TRUE(aplicativo->dtmCommit());
        abre(contexto(), *aplicativo);
    }
    void produto(int codigo, const char* nome, const char* venda)
    {
        // Starting from F, 0 and 0 makes an unmarked product read "F 0.000 0.00" in marca, the
        // same text a released one must return to.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_BAR, VLR_VEN, CTRL_PER_PROMO, VLR_PROMO, DIF_ICM, PRO_ATIVO) "
                           "VALUES (:c, :n, :b, :v, 'F', 0, 0, 'T')"),
            {{"c", codigo}, {"n", QString::fromUtf8(nome)}, {"b", QStringLiteral("789%1").arg(codigo)}, {"v", vk::Decimal::parse(venda)}});
    }
    // A promotion typed in the window: Incluir (or Editar of the list's row), the fields, the products.
    void digita(const QString& nome, const QString& valor, const QString& quantidade, bool ativa, const QList<int>& produtos)
    {
        form->edtNome->setText(nome);
        form->edtValor->setText(valor);
        form->edtQuantidade->setText(quantidade);
        form->chkAtiva->setChecked(ativa);
        // EXPECT instead of ASSERT: a refused product is reported with its code and the remaining
        // ones are still tried. Products are added to those the form already holds.
        for (int p : produtos)
            EXPECT_TRUE(form->adicionaProduto(p)) << p;
    }
    // Saves and returns what btnSalvarClick returned. The question is expected even when the save
    // is going to be refused, because the rules are checked only after it is confirmed; a caller
    // expecting a refusal passes the messages and checks for false.
    bool salva(const QStringList& rejeitados = {})
    {
        dialogs.expect(QStringLiteral("Confirma promoção?")).click(QStringLiteral("Confirma"));
        if (!rejeitados.isEmpty()) {
            // The loop adds its texts to this one expectation, so all the messages must appear
            // together in a single dialog.
            auto& a = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& r : rejeitados)
                a.expect(r);
            a.click(QStringLiteral("Fechar"));
        }
        return form->btnSalvarClick();
    }
    // Relies on edtCodigo still showing the promotion's code after the save. With the default
    // value and the fixed quantity 3, an active promotion marks its products "Q 9.000 3.00".
    int nova(const QString& nome, bool ativa, const QList<int>& produtos, const QString& valor = QStringLiteral("9,00"))
    {
        form->btnIncluirClick();
        digita(nome, valor, QStringLiteral("3"), ativa, produtos);
        EXPECT_TRUE(salva());
        return form->edtCodigo->text().toInt();
    }
    // CTRL_PER_PROMO, VLR_PROMO and DIF_ICM of a product.
    QString marca(int produto)
    {
        // In a product marked by a group, DIF_ICM carries the promotion's quantity: value 8,50 and
        // quantity 3 read as "Q 8.500 3.00", with three decimals for the value and two for the
        // quantity.
        const QVariantMap m = aplicativo->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{"c", produto}},
                                                        QStringLiteral("CTRL_PER_PROMO, VLR_PROMO, DIF_ICM"));
        return m.value("CTRL_PER_PROMO").toString() + QLatin1Char(' ') + m.value("VLR_PROMO").value<vk::Decimal>().toString() +
               QLatin1Char(' ') + m.value("DIF_ICM").value<vk::Decimal>().toString();
    }
    int linhas(int promocao)
    {
        // The table has one row for each product of a promotion, so this counts stored products
        // and not promotions.
        return valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIA_GRUPO_PROMOCAO WHERE COD_PROM = :p"), {{"p", promocao}}).toInt();
    }

    vk::test::ScriptedDialogs dialogs;
};

TEST_F(PromocaoGrupoTest, AnActivePromotionNeedsTwoProductsOfOneSalePriceAndAnInactiveOneNeedsNeither)
{
    form->btnIncluirClick();
    EXPECT_TRUE(form->chkAtiva->isChecked());
    digita(QString(), QStringLiteral("0"), QString(), true, {});
    // All the broken rules are reported at once. With an empty group the message is the one about
    // no products, not the one about the minimum of two.
    EXPECT_FALSE(salva({QStringLiteral("Nome não informado"), QStringLiteral("Valor inválido"), QStringLiteral("Quantidade inválida"),
                        QStringLiteral("Não há nenhum produto lançado no grupo de promoção")}));
    form->edtNome->clear();
    digita(QStringLiteral("LIMPEZA"), QStringLiteral("9,90"), QStringLiteral("3"), true, {1});
    EXPECT_FALSE(salva({QStringLiteral("Precisa estar lançado no mínimo 2 produtos no grupo de promoção")}));
    EXPECT_TRUE(form->adicionaProduto(3));
    EXPECT_TRUE(form->adicionaProduto(4));
    // Products 1, 3 and 4 cost 10.00, 12.00 and 0, so the zero price and the unequal prices are
    // both reported.
    EXPECT_FALSE(salva({QStringLiteral("O produto ESPONJA esta com o valor de venda zerado"),
                        QStringLiteral("O valor de venda dos produtos de promoção do grupo devem ser iguais")}));
    // The refused saves wrote nothing, and mode 2 shows that the form is still open for input; a
    // successful save brings it back to 1.
    EXPECT_EQ(linhas(1), 0);
    EXPECT_EQ(form->modo(), 2);

    // The same promotion inactive is stored as it is, its products unmarked.
    form->chkAtiva->setChecked(false);
    EXPECT_TRUE(salva());
    EXPECT_EQ(form->modo(), 1);
    EXPECT_EQ(linhas(1), 3);
    EXPECT_EQ(marca(1), QStringLiteral("F 0.000 0.00"));
    // The three stored rows make one line in the list, where the stored F is shown as "Inativa".
    ASSERT_EQ(linhasLista(), 1);
    EXPECT_EQ(form->grid->dataSetModel().value(0, QStringLiteral("PROM_ATIVA")).toString(), QStringLiteral("Inativa"));
    // Name, value, quantity, type and state are repeated on the product rows, so the row of
    // product 1 is enough to read them.
    const QVariantMap r = aplicativo->primeiraLinha(QStringLiteral("MERCADORIA_GRUPO_PROMOCAO"), QStringLiteral("COD_MER = 1"));
    EXPECT_EQ(r.value("NOM_PROM").toString(), QStringLiteral("LIMPEZA"));
    EXPECT_EQ(r.value("VLR_PROM").value<vk::Decimal>(), 9.90_dec);
    EXPECT_EQ(r.value("QTD_PROM").value<vk::Decimal>(), 3_dec);
    EXPECT_EQ(r.value("TIPO_PROM").toString(), QStringLiteral("Q"));
    EXPECT_EQ(r.value("PROM_ATIVA").toString(), QStringLiteral("F"));
}

TEST_F(PromocaoGrupoTest, TheMarksFollowTheStateAtEverySaveAndEveryProductReleasedIsUnmarked)
{
    const int p = nova(QStringLiteral("LAVANDERIA"), true, {1, 2, 5});
    EXPECT_EQ(p, 1);
    for (int m : {1, 2, 5})
        EXPECT_EQ(marca(m), QStringLiteral("Q 9.000 3.00")) << m;
    const auto& lista = form->grid->dataSetModel();
    // The model's data gives the text shown to the user, with decimal comma, whereas its value by
    // column name is used elsewhere for the field itself.
    EXPECT_EQ(lista.data(lista.index(0, 2)).toString(), QStringLiteral("9,00"));
    EXPECT_EQ(lista.data(lista.index(0, 3)).toString(), QStringLiteral("3"));
    EXPECT_EQ(lista.data(lista.index(0, 4)).toString(), QStringLiteral("Ativa"));

    // Edited: inactive releases every product.
    vaiPara(p);
    form->btnEditarClick();
    EXPECT_EQ(form->edtCodigo->text(), QStringLiteral("1"));
    EXPECT_EQ(form->edtQuantidade->text(), QStringLiteral("3"));
    EXPECT_EQ(form->edtValor->text(), QStringLiteral("9,00"));
    EXPECT_EQ(form->tblprodutos.RecordCount(), 3);
    form->chkAtiva->setChecked(false);
    EXPECT_TRUE(salva());
    for (int m : {1, 2, 5})
        EXPECT_EQ(marca(m), QStringLiteral("F 0.000 0.00")) << m;

    // Active again, one product taken out: the others marked, the one taken out released.
    vaiPara(p);
    form->btnEditarClick();
    EXPECT_FALSE(form->chkAtiva->isChecked());
    form->chkAtiva->setChecked(true);
    form->edtValor->setText(QStringLiteral("8,50"));
    // Rows count from 0, so this is the third product, 5; products 1 and 2 keep their marks below.
    form->gridProdutos->setCurrentRecordRow(2);
    dialogs.expect(QStringLiteral("Eliminar produtro da promoção?")).click(QStringLiteral("Confirma"));
    form->btnEliminarProdutoClick();
    EXPECT_TRUE(salva());
    EXPECT_EQ(marca(1), QStringLiteral("Q 8.500 3.00"));
    EXPECT_EQ(marca(2), QStringLiteral("Q 8.500 3.00"));
    vaiPara(p);
    form->btnEditarClick();
    // Of the two products left, row 1 is product 2. It can be added again further down only
    // because it was really taken out, as a repeated product is refused.
    form->gridProdutos->setCurrentRecordRow(1);
    dialogs.expect(QStringLiteral("Eliminar produtro")).click(QStringLiteral("Confirma"));
    form->btnEliminarProdutoClick();
    // Only product 1 remains, and an active promotion needs two, so this save can pass only as
    // inactive.
    form->chkAtiva->setChecked(false);
    ASSERT_TRUE(salva());
    form->btnEditarClick();
    form->chkAtiva->setChecked(true);
    ASSERT_TRUE(form->adicionaProduto(2));
    ASSERT_TRUE(form->adicionaProduto(5));
    ASSERT_TRUE(salva());
    // The value 8,50 typed two saves earlier was kept while the promotion was inactive, and it is
    // what marks product 5 again.
    EXPECT_EQ(marca(5), QStringLiteral("Q 8.500 3.00"));
    EXPECT_EQ(linhas(p), 3);

    // Deleted: every product released, its rows gone.
    dialogs.expect(QStringLiteral("Eliminar promoção?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(linhas(p), 0);
    EXPECT_EQ(linhasLista(), 0);
    for (int m : {1, 2, 5})
        EXPECT_EQ(marca(m), QStringLiteral("F 0.000 0.00")) << m;
}

TEST_F(PromocaoGrupoTest, AProductInAnotherActivePromotionIsRefusedWhenAddedAndAtSalvar)
{
    const int a = nova(QStringLiteral("A"), false, {1, 2});
    // Product 2 is already in A, but A is inactive and so does not stop B from taking it.
    const int b = nova(QStringLiteral("B"), true, {2, 5});
    form->btnIncluirClick();
    dialogs.expect(QStringLiteral("Este produto ja está lançado em outra lista de promoção")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->adicionaProduto(5));
    // Product 1 is only in the inactive A, so the first addition passes; the second meets the
    // other message, for a product already in this same list.
    ASSERT_TRUE(form->adicionaProduto(1));
    dialogs.expect(QStringLiteral("Este produto ja está lançado na lista de promoção")).click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->adicionaProduto(1));
    dialogs.expect(QStringLiteral("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();

    // A, inactive, holds product 2 that B has made active since: A cannot become active.
    vaiPara(a);
    form->btnEditarClick();
    form->chkAtiva->setChecked(true);
    // Product 2 entered A before B existed, when nothing could refuse it, so only the check made
    // at the save can find the conflict.
    EXPECT_FALSE(salva({QStringLiteral("O produto AMACIANTE já esta ativo em outra promoção")}));
    // Saved inactive again it releases its products, but not B's mark on product 2.
    form->chkAtiva->setChecked(false);
    EXPECT_TRUE(salva());
    EXPECT_EQ(marca(2), QStringLiteral("Q 9.000 3.00"));
    EXPECT_EQ(marca(1), QStringLiteral("F 0.000 0.00"));
    (void)b;
}

TEST_F(PromocaoGrupoTest, AProductsOwnPromotionSetSinceSurvivesTheRelease)
{
    const int p = nova(QStringLiteral("LAVANDERIA"), true, {1, 2});
    // Written straight to the table, this replaces the group's Q mark on product 1 by T with a
    // value of its own, while product 2 keeps Q.
    sql(QStringLiteral("UPDATE MERCADORIAS SET CTRL_PER_PROMO = 'T', VLR_PROMO = 7.77, DIF_ICM = 0 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vaiPara(p);
    dialogs.expect(QStringLiteral("Eliminar promoção?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    // The release resets only a product still carrying the group's mark: product 2 goes back to F,
    // product 1 keeps T and 7.77.
    EXPECT_EQ(marca(1), QStringLiteral("T 7.770 0.00"));
    EXPECT_EQ(marca(2), QStringLiteral("F 0.000 0.00"));
}

} // namespace
