// The card data typed by hand at the close (the prompt's checks, its reset at every showing and
// its cancel keys) and the counter's items of the cash desk's fiscal operations form.
#include "FrenteFixture.h"

#include <pos/cashdesk/MrgRelatoriosFiscais.h>
#include <pos/counter/frmPdvLerDadosCartao.h>
#include <platform/ui/ModalDoor.h>

#include <QAction>
#include <QMenuBar>

namespace {

class DadosCartao : public vk::test::FrenteFixture {
protected:
    void SetUp() override
    {
        FrenteFixture::SetUp();
        if (HasFatalFailure()) return;
        // The register keeps one CNPJ masked; the list is in the order of the brands' names.
        sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                           "VALUES (1, '01425787000104', 'VISA', 'VISA - CIELO', 7)"));
        sql(QStringLiteral("INSERT INTO MER_BAND_CRT (COD_BAND, CNPJ_BAND, DESC_BAND, DESC_COMBO, COD_ID) "
                           "VALUES (2, '01.027.058/0001-91', 'MASTERCARD', 'MASTERCARD - REDE', 8)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        TfrmFrenteBD::relatoriosFiscais = nullptr;
        TfrmFrenteBD::cancelamentoCupons = nullptr;
        FrenteFixture::TearDown();
    }
    QAction* item(const char* nome) { return form->findChild<QAction*>(QLatin1String(nome)); }
};

TEST_F(DadosCartao, ThePromptRefusesMissingDataAndStartsCleanAtEveryShowing)
{
    TFrm_pdv_ler_dados_cartao p(contexto());
    dialogs.expect(QStringLiteral("Selecione a Bandeira do cartão utilizado"))
        .inspect([](QDialog& d) {
            auto& j = static_cast<TFrm_pdv_ler_dados_cartao&>(d);
            ASSERT_EQ(j.edtcombo->count(), 2);
            EXPECT_EQ(j.edtcombo->itemText(0), QStringLiteral("MASTERCARD - REDE"));
            EXPECT_EQ(j.edtcombo->currentIndex(), -1);
            EXPECT_EQ(j.focusWidget(), j.edtcombo);
        })
        .click(QStringLiteral("Confirma"))
        .inspect([](QDialog& d) {
            auto& j = static_cast<TFrm_pdv_ler_dados_cartao&>(d);
            j.edtcombo->setCurrentIndex(0);
            j.edtAutorizacao->setText(QStringLiteral("AUT-77"));
        })
        .click(QStringLiteral("Confirma"));
    // Nothing chosen: both fields are named and the prompt stays open.
    dialogs.expect(QStringLiteral("Campos não informados:"))
        .expect(QStringLiteral("Bandeira não selecionada"))
        .expect(QStringLiteral("Autorização não informada"))
        .click(QStringLiteral("Fechar"));
    EXPECT_EQ(vk::ui::execModal(p), QDialog::Accepted);
    EXPECT_EQ(p.Bandeira, QStringLiteral("2"));
    EXPECT_EQ(p.CnpjCredenciadora, QStringLiteral("01027058000191"));
    EXPECT_EQ(p.Autorizacao, QStringLiteral("AUT-77"));
    p.hide();

    // Shown again in the same sale: nothing of the first card; Esc and F10 (without Ctrl) cancel
    // with the reset values.
    for (int tecla : {int(Qt::Key_Escape), int(Qt::Key_F10)}) {
        dialogs
            .inspect([](QDialog& d) {
                auto& j = static_cast<TFrm_pdv_ler_dados_cartao&>(d);
                EXPECT_TRUE(j.edtAutorizacao->text().isEmpty());
                EXPECT_EQ(j.Bandeira, QStringLiteral("0"));
                EXPECT_TRUE(j.CnpjCredenciadora.isEmpty());
                EXPECT_TRUE(j.Autorizacao.isEmpty());
                j.edtAutorizacao->setText(QStringLiteral("999"));
            })
            .press(tecla);
        EXPECT_EQ(vk::ui::execModal(p), QDialog::Rejected) << tecla;
        EXPECT_EQ(p.Bandeira, QStringLiteral("0"));
        EXPECT_TRUE(p.CnpjCredenciadora.isEmpty());
        EXPECT_TRUE(p.Autorizacao.isEmpty());
        p.hide();
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(DadosCartao, ThePromptIsMadeWithTheCounterOnlyWhenTheSettingIsOn)
{
    abre();
    EXPECT_EQ(form->Frm_pdv_ler_dados_cartao, nullptr);
    form.reset();
    ajuste(QStringLiteral("chk_band_cartao_PDV"), QStringLiteral("T"));
    abre();
    ASSERT_NE(form->Frm_pdv_ler_dados_cartao, nullptr);
    EXPECT_EQ(form->Frm_pdv_ler_dados_cartao->parent(), form.get());
}

TEST_F(DadosCartao, TheFiscalOperationsItemsOpenAndRunTheCashDeskForm)
{
    // Without the program's wiring the two items are there but disabled.
    abre();
    ASSERT_TRUE(item("Relatorios1"));
    ASSERT_TRUE(item("Cancelamentodecuponsdevenda1"));
    EXPECT_EQ(item("Relatorios1")->text(), QStringLiteral("Relatórios "));
    EXPECT_FALSE(item("Relatorios1")->isEnabled());
    EXPECT_FALSE(item("Cancelamentodecuponsdevenda1")->isEnabled());
    form.reset();

    // Wired as the program wires them.
    TfrmFrenteBD::relatoriosFiscais = [](const Contexto& ctx, QWidget* pai) {
        TMrgRelatoriosFiscais f(ctx, pai);
        vk::ui::execModal(f);
    };
    TfrmFrenteBD::cancelamentoCupons = &TMrgRelatoriosFiscais::cancelaCuponsDeVenda;
    abre();
    ASSERT_TRUE(item("Relatorios1")->isEnabled());
    ASSERT_TRUE(item("Cancelamentodecuponsdevenda1")->isEnabled());
    dialogs.expect(QStringLiteral("Cancelar cupons de venda"))
        .inspect([this](QDialog& d) {
            EXPECT_TRUE(dynamic_cast<TMrgRelatoriosFiscais*>(&d));
            EXPECT_EQ(d.parentWidget(), form.get());
        })
        .reject();
    item("Relatorios1")->trigger();
    // The cancellation runs at once: on the fiscal printer of the workstation it asks to cancel
    // the last coupon.
    dialogs.expect(QStringLiteral("Confirma cancelamento do cupom fiscal ?")).click(QStringLiteral("Não"));
    item("Cancelamentodecuponsdevenda1")->trigger();
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
