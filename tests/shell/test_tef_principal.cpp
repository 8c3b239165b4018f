// Card payments in the main window: the kind selector made at the first activation after the
// printer front end, the pending payments resolved there, and the TEF menu items.
#include "ShellFixture.h"

#include <base/frmfuncvkq.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/tef/Tef.h>
#include <devices/tef/TrocaTef.h>
#include <devices/tef/frmTEFSelect.h>
#include <devices/tef/frmTEFSitef.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <configuracao/frmConfigGeral.h>
#include <shell/AcaoTef.h>
#include <shell/frmPrincipal.h>

using namespace vk::test;

class TefPrincipal : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        vk::tef::defineRelogioTef({[](int) {}, {}});
        lib = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        LibFiscal = lib.get();
        principal = std::make_unique<TfrmPrincipal>();
        frmPrincipal = principal.get();
        registraTef();
    }
    void TearDown() override
    {
        encerraTef();
        principal.reset();
        LibFiscal = nullptr;
        lib.reset();
        vk::tef::defineRelogioTef({});
        ShellFixture::TearDown();
    }
    std::unique_ptr<TLibFiscal> lib;
    std::unique_ptr<TfrmPrincipal> principal;
};

TEST_F(TefPrincipal, TheFirstActivationResolvesThePendingPaymentsOfTheKindsOn)
{
    aplicativo->AtivaConfiguracaoTEF();
    vk::db::Query q(aplicativo->mainDb);
    q.setSql(QStringLiteral("UPDATE CONFIGTEF SET TEF_HABILITADO = 'T', TEF_SITEF = 'T'"));
    q.ExecSQL();
    ASSERT_TRUE(aplicativo->dtmCommit());
    aplicativo->AtivaConfiguracaoTEF();
    // A confirmation the manager never acknowledged, kept by the last run.
    vk::tef::TrocaTef t;
    t.pastas = vk::tef::PastasTef::doTipo(QLatin1String(vk::tef::kSitef));
    t.criaPastasDeBackup();
    ASSERT_TRUE(vk::tef::gravaArquivoInteiro(t.backupBkp(), "000-000 = CNF\r\n001-000 = 101010\r\n999-999 = 0\r\n"));

    entraComNivel(kNivelAdministrador);
    dialogs.expect(QStringLiteral("Reenvio da última transação CNF")).accept();
    dialogs.expect(QString::fromUtf8(kMsgErroClientSitef)).accept();
    principal->FormActivate();
    ASSERT_NE(frmTEFSelect, nullptr);
    EXPECT_EQ(frmTEFSelect->TipoTEF, QLatin1String(vk::tef::kSitef));
    EXPECT_NE(frmTEFSitef, nullptr);
    EXPECT_TRUE(QFile::exists(t.backupBkp())); // kept until the manager takes it

    // The dial-up kind is off: its menu item says so.
    dialogs.expect(QString::fromUtf8(kMsgTefNaoInstalado)).click(QStringLiteral("OK"));
    principal->executaItem(QStringLiteral("EFVisaMasterAmex1"));

    // Saved TEF settings rebuild the selector at once.
    q.setSql(QStringLiteral("UPDATE CONFIGTEF SET TEF_SITEF = 'F', TEF_VISA_MASTER = 'T'"));
    q.ExecSQL();
    ASSERT_TRUE(aplicativo->dtmCommit());
    aplicativo->AtivaConfiguracaoTEF();
    ASSERT_TRUE(TfrmConfigGeral::tefAlterado);
    TfrmConfigGeral::tefAlterado();
    EXPECT_EQ(frmTEFSelect->TipoTEF, QLatin1String(vk::tef::kPaygo));
    EXPECT_FALSE(frmTEFSelect->TefSitefLigado);
}
