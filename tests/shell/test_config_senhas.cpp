// The general configuration form keeps a password whole or refuses it: its edit takes no more
// than the sealed form fits in its column, and a longer one (accents count twice) stops the save.
#include "tests/support/DbFixture.h"

#include <configuracao/frmConfigGeral.h>
#include <core/ger_uteis.h>
#include <platform/os/Secrets.h>

#include <QCheckBox>
#include <QLineEdit>
#include <tests/support/Fiacao.h>

namespace {

class ConfigSenhas : public vk::test::DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        ger_uteis = &uteis;
    }
    void TearDown() override
    {
        form.reset();
        ger_uteis = nullptr;
        DataModulesFixture::TearDown();
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
    std::unique_ptr<TfrmConfigGeral> form;
};

} // namespace

TEST_F(ConfigSenhas, APasswordLongerThanItsColumnHoldsIsRefusedAtTheSave)
{
    form = std::make_unique<TfrmConfigGeral>(*config);
    form->CarregaTudo();
    auto* desconto = form->controle<QLineEdit>(QStringLiteral("edtSenhaDesconto"));
    auto* padrao = form->controle<QLineEdit>(QStringLiteral("edtSenhaPadrao"));
    ASSERT_TRUE(desconto && padrao);
    EXPECT_EQ(desconto->maxLength(), 20);
    EXPECT_EQ(padrao->maxLength(), 12); // mirrored into CONFIG.MENS_CUPOM1 (40 characters)
    form->controle<QCheckBox>(QStringLiteral("chkSenhaDesconto"))->setChecked(true);

    const QString antes = config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto"));
    desconto->setText(QString::fromUtf8("é").repeated(11)); // 11 letters, 22 bytes
    dialogs.expect(QStringLiteral("use até 20 caracteres")).click("OK");
    EXPECT_FALSE(form->SalvarTudo());
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto")), antes);

    desconto->setText(QString::fromUtf8("é").repeated(10));
    ASSERT_TRUE(form->SalvarTudo());
    EXPECT_EQ(vk::os::decryptSecret(config->Busca_Valor_Referencia(QStringLiteral("edtSenhaDesconto"))),
              QString::fromUtf8("é").repeated(10));
}
