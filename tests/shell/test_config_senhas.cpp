// The general configuration form keeps a password whole or refuses it: its edit keeps all that is
// typed or pasted, and one longer than the sealed form fits in its column (accents count twice)
// stops the save with a message.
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
    form = std::make_unique<TfrmConfigGeral>(vk::test::contextoDaFiacao());
    form->CarregaTudo();
    auto* desconto = form->controle<QLineEdit>(QStringLiteral("edtSenhaDesconto"));
    auto* padrao = form->controle<QLineEdit>(QStringLiteral("edtSenhaPadrao"));
    ASSERT_TRUE(desconto && padrao);
    form->controle<QCheckBox>(QStringLiteral("chkSenhaDesconto"))->setChecked(true);
    form->controle<QCheckBox>(QStringLiteral("chkSenhaPadrao"))->setChecked(true);

    // A pasted password longer than fits is kept whole in the edit and refused at the save, never
    // cut to a prefix that would be saved in its place.
    struct {
        QLineEdit* edit;
        const char* chave;
        QString colada;
        int cabe;
    } const coladas[] = {
        {desconto, "edtSenhaDesconto", QStringLiteral("supervisor-senha-colada-30-car"), 20},
        {desconto, "edtSenhaDesconto", QStringLiteral("x").repeated(21), 20},
        {padrao, "edtSenhaPadrao", QStringLiteral("1234567890123"), 12}, // mirrored into CONFIG.MENS_CUPOM1 (40 characters)
    };
    for (const auto& c : coladas) {
        const QString antes = config->Busca_Valor_Referencia(QLatin1String(c.chave));
        c.edit->setText(c.colada);
        EXPECT_EQ(c.edit->text(), c.colada);
        dialogs.expect(QStringLiteral("use até %1 caracteres").arg(c.cabe)).click("OK");
        EXPECT_FALSE(form->SalvarTudo()) << c.chave;
        EXPECT_EQ(config->Busca_Valor_Referencia(QLatin1String(c.chave)), antes) << c.chave;
        c.edit->clear();
    }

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
