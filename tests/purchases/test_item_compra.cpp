// The purchase item dialog on real product rows, offscreen: the product found only when its
// field is left with Enter, the unit value and taxes it proposes (the last purchase of another
// supplier), the ICMS fields by CST, the confirmation's refusals under "Campos rejeitados:", the
// question about an inactive product, and what every box does with bad input.
#include "ComprasFixture.h"

#include <purchases/frmCompras_V2_Lancar_Item.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTest>

namespace {

using namespace vk::compras;
using namespace vk::literals;

class ItemCompraJanela : public vk::test::ComprasFixture {
protected:
    void TearDown() override
    {
        dlg.reset();
        ComprasFixture::TearDown();
    }
    TFrmCompras_V2_Lancar_Item& abre(bool novo = true, ItemCompra item = {})
    {
        dlg = std::make_unique<TFrmCompras_V2_Lancar_Item>(contexto());
        dlg->CodFornecedor = 1;
        if (novo) {
            item.cfop = QStringLiteral("1.102");
            item.cfopCod = 10;
        }
        dlg->LoadDadosDoItem(novo, item);
        dlg->show();
        QCoreApplication::processEvents();
        return *dlg;
    }
    static void enter(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TFrmCompras_V2_Lancar_Item> dlg;
};

TEST_F(ItemCompraJanela, TheBarcodeIsLookedUpOnEnterNotOnTab)
{
    auto& d = abre();
    EXPECT_TRUE(d.pnlCodigos->isVisible());
    d.edtCodBar->setFocus();
    d.edtCodBar->setText(QStringLiteral("7891000100103"));
    QTest::keyClick(d.edtCodBar, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.edtCodRed->text().isEmpty());
    EXPECT_TRUE(d.lblNomeMer->text().isEmpty());
    enter(d.edtCodBar);
    EXPECT_EQ(d.edtCodRed->text(), QStringLiteral("501"));
    EXPECT_EQ(d.lblNomeMer->text(), QStringLiteral("ARROZ TIPO 1 5KG"));
    EXPECT_EQ(d.lblunidade->text(), QStringLiteral("FD"));
    EXPECT_EQ(d.edtUnit->text(), QStringLiteral("21,500")); // the last purchase value
    EXPECT_EQ(d.edtPIpi->text(), QStringLiteral("5,00"));    // from the product's ICMS rule
    EXPECT_EQ(d.edtCstItem->currentData().toString(), QStringLiteral("000"));
    EXPECT_EQ(d.edtComboPC->currentText().left(2), QStringLiteral("98"));
    EXPECT_EQ(d.edtNcm->text(), QStringLiteral("10063021"));
    EXPECT_EQ(d.lblNomeMer2->text(), QStringLiteral("7891000100103 - 501 = ARROZ TIPO 1 5KG"));
    // With four decimals the unit value is VLR_COM_4; entering it multiplies by the pack.
    d.QuatroCasas = true;
    d.edtMulti->setText(QStringLiteral("2"));
    d.edtUnitEnter();
    EXPECT_EQ(d.edtUnit->text(), QStringLiteral("42,9134"));
    // By reference and by code too.
    auto& r = abre();
    r.edtReferencia->setText(QStringLiteral("FEJ-1"));
    enter(r.edtReferencia);
    EXPECT_EQ(r.edtCodRed->text(), QStringLiteral("502"));
    auto& c = abre();
    c.edtCodRed->setText(QStringLiteral("502"));
    enter(c.edtCodRed);
    EXPECT_EQ(c.lblNomeMer->text(), QStringLiteral("FEIJAO PRETO 1KG"));
    EXPECT_EQ(c.edtNcm->text(), QStringLiteral("07133319")); // eight digits, leading zero kept
    auto& semNcm = abre();
    semNcm.edtCodRed->setText(QStringLiteral("503"));
    enter(semNcm.edtCodRed);
    EXPECT_TRUE(semNcm.edtNcm->text().isEmpty());
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ItemCompraJanela, EnterMovesOnExceptInAnOpenList)
{
    auto& d = abre(false, [] {
        ItemCompra i;
        i.codMer = 502;
        i.cfop = QStringLiteral("1.102");
        i.cfopCod = 10;
        return i;
    }());
    d.activateWindow();
    d.edtQtd->setFocus();
    QTest::keyClick(d.edtQtd, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.edtMulti);
    // An open list takes its Enter: the choice is made and the focus stays on the list's box.
    d.edtCstItem->setFocus();
    d.edtCstItem->showPopup();
    QCoreApplication::processEvents();
    ASSERT_TRUE(d.edtCstItem->view()->isVisible());
    QTest::keyClick(d.edtCstItem->view(), Qt::Key_Down);
    QTest::keyClick(d.edtCstItem->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.edtCstItem->view()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.edtCstItem);
}

// The total quantity follows the quantity however the box is left (Tab or a click elsewhere).
TEST_F(ItemCompraJanela, TheTotalQuantityFollowsTheQuantity)
{
    auto& d = abre();
    QApplication::setActiveWindow(&d);
    d.edtMulti->setText(QStringLiteral("2"));
    d.edtQtd->setFocus(Qt::MouseFocusReason);
    d.edtQtd->setText(QStringLiteral("50"));
    d.edtUnit->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.edtQtdTotal->text(), QStringLiteral("100,000"));
    d.edtQtd->setFocus(Qt::MouseFocusReason);
    d.edtQtd->setText(QStringLiteral("7"));
    QTest::keyClick(d.edtQtd, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(d.edtQtdTotal->text(), QStringLiteral("14,000"));
}

TEST_F(ItemCompraJanela, TaxesComeFromTheLastPurchaseOfAnotherSupplier)
{
    sql(QStringLiteral("INSERT INTO DE_PARA (COD_FOR, COD_MER_ST, CST_ICMS, CST_PC, CFOP, COD_CFOP, P_ICM, P_ICM_ST, P_MVA, "
                       "P_IPI, P_PIS, P_COFINS) VALUES (2, 502, '010', '50', '1.403', 16, 12, 18, 40, 2, 1.65, 7.6)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    auto& d = abre();
    d.edtCodRed->setText(QStringLiteral("502"));
    enter(d.edtCodRed);
    EXPECT_EQ(d.edtCstItem->currentData().toString(), QStringLiteral("010"));
    EXPECT_EQ(d.edtPIcms->text(), QStringLiteral("12,00"));
    EXPECT_EQ(d.edtmva->text(), QStringLiteral("40,0000"));
    EXPECT_EQ(d.edtIcmsSt->text(), QStringLiteral("18,00"));
    EXPECT_EQ(d.edtPIpi->text(), QStringLiteral("2,00"));
    EXPECT_EQ(d.edtComboPC->currentText().left(2), QStringLiteral("50"));
    EXPECT_EQ(d.edtPPIs->text(), QStringLiteral("1,6500"));
    EXPECT_EQ(d.combocfop->currentData().toInt(), 16);
    EXPECT_EQ(d.lblNatureza->text(), QStringLiteral("COMPRA ST"));
    // Code 10 shows every ICMS field; 30 only the ST ones; 60 none; 20 only the own ICMS.
    struct Caso {
        const char* cst;
        bool icms, st;
    };
    for (const Caso& c : {Caso{"010", true, true}, Caso{"030", false, true}, Caso{"060", false, false}, Caso{"020", true, false},
                          Caso{"0500", false, false}}) {
        d.edtCstItem->setCurrentIndex(d.edtCstItem->findData(QLatin1String(c.cst)));
        d.edtCstItem->setFocus();
        d.edtNcm->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.edtPIcms->isVisible(), c.icms) << c.cst;
        EXPECT_EQ(d.edtVlrIcms->isVisible(), c.icms) << c.cst;
        EXPECT_EQ(d.edtmva->isVisible(), c.st) << c.cst;
        EXPECT_EQ(d.edtIcmsSt->isVisible(), c.st) << c.cst;
    }
}

TEST_F(ItemCompraJanela, TheConfirmationRefusesAndAsksAboutAnInactiveProduct)
{
    auto& d = abre();
    d.edtCodRed->setText(QStringLiteral("501"));
    enter(d.edtCodRed);
    d.edtQtd->setText(QStringLiteral("2"));
    d.edtMulti->setText(QStringLiteral("1"));
    d.edtUnit->setText(QStringLiteral("50"));
    d.edtCstItem->setCurrentIndex(d.edtCstItem->findData(QStringLiteral("020")));
    d.edtPIcms->setText(QStringLiteral("18"));
    d.edtVlrIcms->setText(QStringLiteral("18"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("CST de ICMS = 20 ou 70 com redução da base, e valor do ICMS calculado sobre base total."))
        .click(QStringLiteral("Fechar"));
    d.btnConfPC2Click();
    EXPECT_EQ(d.result(), 0);
    d.edtVlrIcms->setText(QStringLiteral("12,60"));
    d.btnConfPC2Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const ItemCompra i = d.item();
    EXPECT_EQ(i.codMer, 501);
    EXPECT_EQ(i.subTot, 100.00_dec);
    EXPECT_EQ(i.vlrIcms, 12.60_dec);
    EXPECT_EQ(i.vlrIpi, 5.00_dec);
    EXPECT_EQ(i.qtdTotal, 2_dec);
    EXPECT_EQ(i.cstItem, QStringLiteral("020"));
    EXPECT_EQ(i.cfop, QStringLiteral("1.102"));
    EXPECT_EQ(i.cfopCod, 10);
    EXPECT_EQ(i.nomeMerca, QStringLiteral("ARROZ TIPO 1 5KG"));

    // Values typed with more decimals than their columns keep are rounded half to even.
    d.edtQtd->setText(QStringLiteral("2,0005"));   // 2.000
    d.edtUnit->setText(QStringLiteral("50,0125")); // 50.012
    d.edtmva->setText(QStringLiteral("40,12345")); // 40.1234 (ST fields left out by CST 20)
    d.edtVlrIcms->setText(QStringLiteral("12,605")); // 12.60
    d.btnConfPC2Click();
    EXPECT_EQ(d.item().qtdMer, 2.000_dec);
    EXPECT_EQ(d.item().vlrUni, 50.012_dec);
    EXPECT_EQ(d.item().subTot, 100.02_dec); // 2.000 × 50.012 = 100.024
    EXPECT_EQ(d.item().vlrIcms, 12.60_dec);
    EXPECT_EQ(d.item().qtdMer.scale(), 3);

    // An inactive product: No keeps the dialog open without a list; Yes accepts it.
    auto& inativo = abre();
    inativo.edtCodRed->setText(QStringLiteral("503"));
    enter(inativo.edtCodRed);
    inativo.edtQtd->setText(QStringLiteral("1"));
    inativo.edtUnit->setText(QStringLiteral("3"));
    inativo.edtCstItem->setCurrentIndex(inativo.edtCstItem->findData(QStringLiteral("040")));
    dialogs.expect(QString::fromUtf8("Este produto não está ativo. Deseja continuar?")).click(QString::fromUtf8("Não"));
    inativo.btnConfPC2Click();
    EXPECT_EQ(inativo.result(), 0);
    dialogs.expect(QString::fromUtf8("Este produto não está ativo. Deseja continuar?")).click(QStringLiteral("Sim"));
    inativo.btnConfPC2Click();
    EXPECT_EQ(inativo.result(), QDialog::Accepted);

    // Correcting an item: no code panel, its values shown, the focus on the NCM.
    ItemCompra velho = i;
    auto& corr = abre(false, velho);
    EXPECT_FALSE(corr.pnlCodigos->isVisible());
    EXPECT_EQ(corr.edtSub->text(), QStringLiteral("100,00"));
    EXPECT_EQ(corr.edtCstItem->currentData().toString(), QStringLiteral("020"));
    EXPECT_EQ(corr.combocfop->currentText(), QStringLiteral("1.102"));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), corr.edtNcm);
}

// Every box a user types into, with what it must do with bad input.
TEST_F(ItemCompraJanela, BadInputInEveryBox)
{
    auto& d = abre();
    struct Caso {
        const char* caixa;
        const char* digitado;
        const char* fica; // the text the box keeps
    };
    const Caso casos[] = {
        {"edtQtd", "abc", ""},          {"edtQtd", "-3", "-3"},         {"edtQtd", "1e5", "15"},
        {"edtQtd", "2,5", "2,5"},       {"edtMulti", "x1", "1"},        {"edtUnit", "-0,10", "-0,10"},
        {"edtUnit", "12;5", "125"},     {"edtDesc", "%10", "10"},       {"edtSub", "R$ 9", "9"},
        {"edtPIcms", "dezoito", ""},    {"edtVlrIcms", "'1'", "1"},     {"edtmva", "40%", "40"},
        {"edtIcmsSt", "18 ", "18"},     {"edtBCStRet", "--5", "-5"},     {"edtIcmStRet", "1/2", "12"},
        {"edtvlrStRet", "🙂", ""},      {"edtPIpi", "5.5.5", "5.5.5"},       {"edtPPIs", "1,65x", "1,65"},
        {"edtPCofins", "7,6,0", "7,60"}, {"edtNcm", "1006-30.21", "10063021"}, {"edtNcm", "123456789", "12345678"},
        {"edtCest", "AB0100100", "0100100"}, {"edtCodRed", "12ab", "12"}, {"edtCodRed", "1234567890", "123456789"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.caixa) + " <- " + c.digitado);
        auto* e = d.findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_NE(e, nullptr);
        e->setFocus(); // entering some boxes works their value out: typing starts on an empty box
        e->clear();
        const QString digitado = QString::fromUtf8(c.digitado);
        bool ascii = true;
        for (QChar ch : digitado) ascii = ascii && ch.unicode() < 128;
        if (ascii) QTest::keyClicks(e, digitado);
        else e->insert(digitado); // a pasted text: the box's check sees it whole
        const QString fica = QString::fromUtf8(c.fica);
        EXPECT_EQ(e->text(), fica);
    }
    // The product boxes take any text, bound as a value: quotes and SQL find nothing, and the
    // search opens for the user to choose (here nothing), leaving no product.
    for (const char* t : {"' OR 1=1 --", "ARROZ'; DELETE FROM MERCADORIAS", "🙂", "X"}) {
        SCOPED_TRACE(t);
        auto& p = abre();
        p.edtCodBar->setText(QString::fromUtf8(t));
        dialogs.reject();
        enter(p.edtCodBar);
        EXPECT_TRUE(p.edtCodRed->text().isEmpty() || p.edtCodRed->text() == QStringLiteral("0"));
        p.edtReferencia->setText(QString::fromUtf8(t));
        dialogs.reject();
        enter(p.edtReferencia);
        EXPECT_TRUE(p.lblNomeMer->text().isEmpty());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS")).toInt(), 3);
    // A quantity, value or rate below 0 stays as typed and is refused by name, never made
    // positive.
    for (const auto& [caixa, rotulo, texto] : {std::tuple{"edtQtd", "Quantidade", "-20"}, std::tuple{"edtQtd", "Quantidade", "-10"},
                                              std::tuple{"edtQtd", "Quantidade", "-5"}, std::tuple{"edtUnit", "Valor unitário", "-7,25"},
                                              std::tuple{"edtPIcms", "% ICMS", "-18"}, std::tuple{"edtPIpi", "% IPI", "-5"}}) {
        SCOPED_TRACE(std::string(caixa) + " <- " + texto);
        auto& neg = abre();
        neg.edtCodRed->setText(QStringLiteral("502"));
        enter(neg.edtCodRed);
        neg.edtQtd->setText(QStringLiteral("1"));
        auto* e = neg.findChild<QLineEdit*>(QLatin1String(caixa));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, QLatin1String(texto));
        EXPECT_EQ(e->text(), QLatin1String(texto));
        dialogs.expect(QStringLiteral("Campos rejeitados:"))
            .expect(QString::fromUtf8("O campo \"%1\" não aceita valor negativo: \"%2\".").arg(QString::fromUtf8(rotulo), QLatin1String(texto)))
            .click(QStringLiteral("Fechar"));
        neg.btnConfPC2Click();
        EXPECT_EQ(neg.result(), 0);
        EXPECT_EQ(e->text(), QLatin1String(texto));
        EXPECT_EQ(dialogs.pending(), 0);
    }
    // A number box whose text reads as no number is named, never taken as 0.
    auto& ipi = abre();
    ipi.edtCodRed->setText(QStringLiteral("502"));
    enter(ipi.edtCodRed);
    ipi.edtCstItem->setCurrentIndex(ipi.edtCstItem->findData(QStringLiteral("040")));
    ipi.edtPIpi->setText(QStringLiteral("5.5.5"));
    dialogs.expect(QString::fromUtf8("O campo \"% IPI\" deve ser um número: \"5.5.5\" não é um número.")).click(QStringLiteral("Fechar"));
    ipi.btnConfPC2Click();
    EXPECT_EQ(ipi.result(), 0);
    ipi.edtPIpi->setText(QStringLiteral("5,5"));
    ipi.btnConfPC2Click();
    EXPECT_EQ(ipi.result(), QDialog::Accepted);
    EXPECT_EQ(ipi.item().vlrIpi, 0.40_dec); // 5,5 % of 7,25
    // A code of no product: told, then the search; nothing chosen leaves code 0.
    auto& n = abre();
    n.edtCodRed->setText(QStringLiteral("999999999"));
    dialogs.expect(QString::fromUtf8("Produto não localizado")).click(QStringLiteral("Fechar"));
    dialogs.reject();
    enter(n.edtCodRed);
    EXPECT_EQ(n.edtCodRed->text(), QStringLiteral("0"));
    // Nothing typed: every required value refused together.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Produto não informado."))
        .expect(QString::fromUtf8("Valor unitário não informado."))
        .expect(QString::fromUtf8("Subtotal não informado."))
        .click(QStringLiteral("Fechar"));
    n.edtQtd->setText(QStringLiteral("1"));
    n.edtUnit->clear();
    n.btnConfPC2Click();
    EXPECT_EQ(n.result(), 0);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
