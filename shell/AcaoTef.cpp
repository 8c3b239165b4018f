#include "AcaoTef.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <configuracao/frmConfigGeral.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/tef/Tef.h>
#include <devices/tef/frmTEF.h>
#include <finance/receivables/windows/JanelaReceber.h>
#include <devices/tef/frmTEFSelect.h>
#include <devices/tef/frmTEFSitef.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

namespace {

std::unique_ptr<TfrmTEFSelect> g_seletor;

bool tefEmUso()
{
    return dtmAplicativo && dtmAplicativo->TefHabilitado && frmTEFSelect;
}

} // namespace

void registraTef()
{
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmTEFSelect"), [] {
        if (g_seletor || !LibFiscal) return;
        g_seletor = std::make_unique<TfrmTEFSelect>(Contexto::doPrograma(), *LibFiscal);
        frmTEFSelect = g_seletor.get();
    });
    // A receipt's card payment left half-way is settled by whether its receipt was stored.
    vk::tef::recebimentoGravadoHook = [](const QString& documento) {
        return vk::receber::recebimentoTefGravado(Contexto::doPrograma(), documento);
    };
    // No card payment starts before what the last run left half-way is resolved.
    TfrmPrincipal::RegistraVerificacaoInicial(QStringLiteral("TEF"), [] {
        if (frmTEF) frmTEF->Verifica_Transacao_Pendente();
        if (frmTEFSitef) frmTEFSitef->Verifica_Transacao_Pendente(QStringLiteral("TODOS"));
    });
    RegistraAcaoMenu(QStringLiteral("EFSitef1"), [] {
        if (!tefEmUso() || !frmTEFSelect->TefSitefLigado || !frmTEFSitef) {
            MensagemAtencao(QString::fromUtf8(kMsgTefNaoInstalado));
            return;
        }
        QString cnpj;
        if (dtmGerencia) {
            const vk::db::Field campo = dtmGerencia->tblEmpresa.FindField(QStringLiteral("CNPJ"));
            if (campo.valid()) cnpj = campo.AsString();
        }
        frmTEFSitef->CnpjLoja = SoNumeros(cnpj);
        vk::ui::execModal(*frmTEFSitef);
    });
    RegistraAcaoMenu(QStringLiteral("EFVisaMasterAmex1"), [] {
        if (!tefEmUso() || !frmTEFSelect->TefPaygoLigado || !frmTEF) {
            MensagemAtencao(QString::fromUtf8(kMsgTefNaoInstalado));
            return;
        }
        vk::ui::execModal(*frmTEF);
    });
    TfrmConfigGeral::tefAlterado = [] {
        if (frmTEFSelect) frmTEFSelect->FormCreate();
    };
}

void encerraTef()
{
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("frmTEFSelect"), nullptr);
    TfrmPrincipal::RegistraVerificacaoInicial(QStringLiteral("TEF"), nullptr);
    vk::tef::recebimentoGravadoHook = nullptr;
    RemoveAcaoMenu(QStringLiteral("EFSitef1"));
    RemoveAcaoMenu(QStringLiteral("EFVisaMasterAmex1"));
    TfrmConfigGeral::tefAlterado = nullptr;
    g_seletor.reset(); // the serving forms with it; before the printer front end they print through
}
