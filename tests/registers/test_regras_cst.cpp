// The resale tax rule of a product: what the dialog shows with and without a rule, the codes of
// the two lists, storing under the product's situation and rate, and the delete of one rule.
#include "registers/fiscal/rules/RegrasCstRevenda.h"
#include "registers/fiscal/frmMercadorias_RegrasCst.h"

#include "platform/db/Query.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace vk::literals;

namespace {

// Loads the resale tax rule dialog, mostly by itself and once from the product register, and
// checks what it shows and what it stores in LINKVALORES. Rules are the rows of that table with
// COD_MER = -1000, found by product, situation and rate together. regra writes such rows directly,
// carrega opens the dialog on a key, and the tests then edit its fields, queue the answers to its
// questions and call its handlers. The conversion of typed codes is also checked without a dialog.
class RegrasCstTest : public vk::test::ProdutoFixture {
protected:
    void SetUp() override
    {
        ProdutoFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Nature 7 belongs to the in-state list and 8 to the out-of-state one; 9 is inactive and
        // must appear in neither, which leaves each list with the empty entry and one nature.
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (7, 'REVENDA NO ESTADO', '5.405', 'T', '01')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (8, 'REVENDA FORA', '6.404', 'T', '01')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, TIPO_PC) VALUES (9, 'INATIVA', '5.102', 'F', '01')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The dialog is shown with show, which does not block as exec would, so the test goes on to
    // work its fields. A second call destroys the earlier dialog, and any reference returned for
    // it is then no longer valid.
    TFrmMercadorias_RegrasCst& carrega(const QString& cst, int regime, double aliquota, int produto = 40)
    {
        dlg = std::make_unique<TFrmMercadorias_RegrasCst>(contexto(), *aplicativo);
        dlg->LoadDados(QString::number(produto), cst, regime, aliquota);
        dlg->show();
        return *dlg;
    }
    int regras()
    {
        // Counts the rules of every product, since the product's code is in V_IPI and COD_MER
        // holds the same -1000 in all of them.
        return valor(QStringLiteral("SELECT COUNT(*) FROM LINKVALORES WHERE COD_MER = -1000")).toInt();
    }
    void regra(int produto, double aliquota, int situacao, int revenda)
    {
        // The columns do not hold what their names say: V_IPI is the product, P_ICMSC the rate and
        // V_COMPRA the situation of the key; V_FRETE is the resale ICMS, V_FRETE2 the resale code,
        // P_PIS and V_PIS the natures inside and outside the state, P_ICMSV the MVA and V_ICMSV
        // the ICMS ST.
        sql(QStringLiteral("INSERT INTO LINKVALORES (COD_MER, V_IPI, P_ICMSC, V_COMPRA, V_FRETE, V_FRETE2, P_PIS, V_PIS, P_ICMSV, V_ICMSV) "
                           "VALUES (-1000, :p, :a, :s, 12, :r, 7, 8, 40, 18)"),
            {{"p", produto}, {"a", aliquota}, {"s", situacao}, {"r", revenda}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    std::unique_ptr<TFrmMercadorias_RegrasCst> dlg;
    vk::test::ScriptedDialogs dialogs;
};

TEST_F(RegrasCstTest, WithoutARuleTheDialogOffersTheProductsOwnFiguresAndConfirmarStoresThemUnderItsKey)
{
    carrega(QStringLiteral("060"), 3, 17);
    EXPECT_FALSE(dlg->temRegra());
    // With no rule stored, the rate and code passed to LoadDados are offered as the resale ones,
    // and the other figures start at zero.
    EXPECT_EQ(dlg->edtIcmsRevenda->text(), QStringLiteral("17,00"));
    EXPECT_EQ(dlg->edtIcmsStRevenda->text(), QStringLiteral("0,00"));
    EXPECT_EQ(dlg->edtMvaRevenda->text(), QStringLiteral("0,00"));
    EXPECT_EQ(dlg->edtNaturezaEstado->currentData().toInt(), 0);
    EXPECT_EQ(dlg->edtNaturezaFora->currentData().toInt(), 0);
    EXPECT_EQ(dlg->edtCst->currentText(), QStringLiteral("060"));
    // Regime 3 shows the CST list and regime 1 the CSOSN one. isVisibleTo asks about the field
    // relative to the dialog, so the answer does not depend on the dialog being on screen.
    EXPECT_TRUE(dlg->edtCst->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->edtCsosn->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->lblCstAtual->text(), QStringLiteral("CST Atual = 060"));
    EXPECT_EQ(dlg->lblIcmsAtual->text(), QStringLiteral("ICMS Atual = 17,00 %"));
    // Only active natures of the state's CFOPs, with none first.
    EXPECT_EQ(dlg->edtNaturezaEstado->count(), 2);
    EXPECT_EQ(dlg->edtNaturezaFora->count(), 2);

    // Chosen by the nature's code, since its position depends on what the list was loaded with.
    dlg->edtNaturezaEstado->setCurrentIndex(dlg->edtNaturezaEstado->findData(7));
    EXPECT_EQ(dlg->lblNaturezaEstado->text(), QStringLiteral("5.405  01"));
    dlg->edtMvaRevenda->setText(QStringLiteral("35,5"));
    dialogs.expect(QStringLiteral("Confirma gravação de regras de CST / ICMS ?")).click(QStringLiteral("Confirma"));
    dlg->btnOkClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    const QVariantMap r = aplicativo->primeiraLinha(QStringLiteral("LINKVALORES"), QStringLiteral("COD_MER = -1000"));
    EXPECT_EQ(r.value("V_IPI").toInt(), 40);
    EXPECT_EQ(r.value("P_ICMSC").value<vk::Decimal>(), 17_dec);
    // Codes are stored as numbers, so "060" becomes 60. The key and the resale code are equal here
    // only because the offered code was left as it was.
    EXPECT_EQ(r.value("V_COMPRA").toInt(), 60);
    EXPECT_EQ(r.value("V_FRETE").value<vk::Decimal>(), 17_dec);
    EXPECT_EQ(r.value("V_FRETE2").toInt(), 60);
    EXPECT_EQ(r.value("P_PIS").toInt(), 7);
    // The out-of-state nature was not chosen, and that is stored as 0.
    EXPECT_EQ(r.value("V_PIS").toInt(), 0);
    EXPECT_EQ(r.value("P_ICMSV").value<vk::Decimal>(), 35.5_dec);

    // Opened again it shows the rule, and Confirmar changes it in place.
    carrega(QStringLiteral("060"), 3, 17);
    EXPECT_TRUE(dlg->temRegra());
    EXPECT_EQ(dlg->edtMvaRevenda->text(), QStringLiteral("35,50"));
    EXPECT_EQ(dlg->edtNaturezaEstado->currentData().toInt(), 7);
    // The whole list entry is put in as text; the code before the equals sign is what gets stored,
    // 10 in V_FRETE2.
    dlg->edtCst->setEditText(vk::regrascst::itensCst().at(1)); // "010 = ..."
    dialogs.expect(QStringLiteral("Confirma gravação")).click(QStringLiteral("Confirma"));
    dlg->btnOkClick();
    // Still one row: the key did not change, so the second save updated the rule instead of adding
    // another.
    EXPECT_EQ(regras(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT V_FRETE2 FROM LINKVALORES WHERE COD_MER = -1000")).toInt(), 10);
}

TEST_F(RegrasCstTest, AStoredResaleCodeIsShownWithTheZerosOfItsRegimesList)
{
    // Stored numbers have lost their leading zeros. 500 must come back as "0500" in the four-digit
    // CSOSN list and 10 as "010" in the three-digit CST list, or they would match no entry.
    regra(40, 18, 102, 500);
    regra(41, 18, 0, 10);
    carrega(QStringLiteral("0102"), 1, 18);
    ASSERT_TRUE(dlg->temRegra());
    EXPECT_EQ(dlg->edtCsosn->currentText(), QStringLiteral("0500"));
    EXPECT_TRUE(dlg->edtCsosn->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->edtCst->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->edtIcmsRevenda->text(), QStringLiteral("12,00"));
    EXPECT_EQ(dlg->edtIcmsStRevenda->text(), QStringLiteral("18,00"));
    EXPECT_EQ(dlg->edtMvaRevenda->text(), QStringLiteral("40,00"));
    EXPECT_EQ(dlg->edtNaturezaFora->currentData().toInt(), 8);
    // Situation "000" gives 0 in the key, which is a real situation and must find its rule like
    // any other.
    carrega(QStringLiteral("000"), 3, 18, 41);
    ASSERT_TRUE(dlg->temRegra());
    EXPECT_EQ(dlg->edtCst->currentText(), QStringLiteral("010"));
}

TEST_F(RegrasCstTest, AChangedRateOrSituationOpensWithoutRuleAndEliminarTakesOnlyTheCurrentOne)
{
    // Three rules of one product that differ only in rate or situation, so a search or delete that
    // left out part of the key would hit the wrong one.
    regra(40, 17, 60, 10);
    regra(40, 18, 60, 20);
    regra(40, 17, 0, 30);
    // Rate 12 matches none of the three, so the dialog falls back to the product's own rate.
    carrega(QStringLiteral("060"), 3, 12);
    EXPECT_FALSE(dlg->temRegra());
    EXPECT_EQ(dlg->edtIcmsRevenda->text(), QStringLiteral("12,00"));

    carrega(QStringLiteral("060"), 3, 18);
    ASSERT_TRUE(dlg->temRegra());
    dialogs.expect(QStringLiteral("Eliminar regras de CST / ICMS")).click(QStringLiteral("Cancela"));
    dlg->btnEliminarClick();
    EXPECT_EQ(regras(), 3);
    dialogs.expect(QStringLiteral("Eliminar regras de CST / ICMS")).click(QStringLiteral("Confirma"));
    dlg->btnEliminarClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(regras(), 2);
    // The count alone would not tell which rule went; this shows it was the one at rate 18, the
    // only one with that rate.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LINKVALORES WHERE COD_MER = -1000 AND P_ICMSC = 18")).toInt(), 0);
}

TEST_F(RegrasCstTest, OnlyCodesOfTheRegimesListAreStoredTypedTextIncluded)
{
    struct Caso {
        const char* texto;
        bool simples;
        // -1 stands for a text that is not a code of the chosen list.
        int esperado;
    };
    // "102" passes without its leading zero and "010 = tributada" by its leading code. "070" and
    // "0999" have the right length but are not in their lists, and "0060" is a CST code tried
    // against the CSOSN list.
    const Caso casos[] = {{"060", false, 60},  {"010 = tributada", false, 10}, {"260", false, 260}, {"070", false, -1},
                          {"0500", true, 500}, {"102", true, 102},             {"0999", true, -1},  {"", false, -1},
                          {"abc", false, -1},  {"06'", false, -1},             {"0060", true, -1}};
    for (const Caso& c : casos)
        EXPECT_EQ(vk::regrascst::situacaoDoTexto(QString::fromUtf8(c.texto), c.simples), c.esperado) << c.texto;
    EXPECT_EQ(vk::regrascst::itensCst().size(), 27);
    EXPECT_EQ(vk::regrascst::itensCsosn().size(), 27);
    // Position counts as well as text, since another test picks its code from the list by index.
    EXPECT_EQ(vk::regrascst::itensCsosn().at(11), QStringLiteral("1103 = Isenta de Icms  - Estrangeira Importacao"));
    EXPECT_EQ(vk::regrascst::itensCst().at(21), QStringLiteral("230 = isenta de icms c/ icms p/ subst.tributaria - Estr. Mercado Interno"));

    carrega(QStringLiteral("060"), 3, 17);
    dlg->edtCst->setEditText(QStringLiteral("99"));
    dialogs.expect(QStringLiteral("Confirma gravação")).click(QStringLiteral("Confirma"));
    // The question comes first and the code is checked after it is confirmed; the refusal then
    // stores nothing and does not accept the dialog.
    dialogs.expect(QStringLiteral("CST p/ revenda inválido")).click(QStringLiteral("Fechar"));
    dlg->btnOkClick();
    EXPECT_EQ(regras(), 0);
    EXPECT_NE(dlg->result(), QDialog::Accepted);
}

// The register's button opens the rule of the product being edited, under its stored tax code.
TEST_F(RegrasCstTest, TheRegistersButtonIsShownByTheSettingAndOpensTheProductsRule)
{
    // The product created below points to tax code 5, so this situation and rate are the ones the
    // dialog's key must carry.
    sql(QStringLiteral("UPDATE TRIBUTOS_ICM SET CST = '060', ICMS_V = 17 WHERE COD_TRIB = 5"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, DEP_MER, ICM_PROG, UNI_MER, COD_TRI_ICM, PRO_EST, "
                       "PRO_SERVICO, QTD_EST, VLR_VEN) VALUES (40, '789', 'CAMISA', 'CAMISA', 3, '01', 'UN', 5, 'T', 'F', 0, 10)"));
    ajuste(QStringLiteral("chkBotaoRegraCST"), QStringLiteral("SIM"));
    abre();
    EXPECT_FALSE(form->btnRegraCstRevenda->isHidden());
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    // Queued ahead because the click below opens the dialog and returns only once it is closed.
    // The cast holds because this button opens that very class; reject then closes it without
    // storing a rule.
    dialogs.inspect([](QDialog& d) {
        auto& r = static_cast<TFrmMercadorias_RegrasCst&>(d);
        EXPECT_EQ(r.chave().produto, 40);
        EXPECT_EQ(r.chave().situacao, 60);
        EXPECT_EQ(r.chave().aliquota, 17_dec);
        // No fiscal settings row: the Simples Nacional's list.
        EXPECT_TRUE(r.edtCsosn->isVisibleTo(&r));
    }).reject();
    form->btnRegraCstRevenda->click();
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

} // namespace
