#include "AcaoSped.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/ui/ModalDoor.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <memory>

namespace {

std::unique_ptr<TdtmSped> g_sped;
const QString kItem = QStringLiteral("VerificaAberturadeArquivos1");
const QString kItemGeracao = QStringLiteral("GeraodoArquivoDigital1");

} // namespace

void AcaoVerificaArquivosSped()
{
    if (!dtmSped) return;
    const QString id = dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
    dtmSped->dtmSpedOpen({QStringLiteral("ALL")});
    if (!id.isEmpty()) dtmSped->dtmSpedClose_Control(id);
}

void registraSped()
{
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("dtmSped"), [] {
        if (!dtmSped && dtmNFE) g_sped = std::make_unique<TdtmSped>(*dtmNFE);
    });
    RegistraAcaoMenu(kItem, &AcaoVerificaArquivosSped);
    RegistraAcaoMenu(kItemGeracao, [] {
        if (!dtmSped) return;
        TFrmEFDGerarPisCofins janela(Contexto::doPrograma(), *dtmSped, frmPrincipal);
        vk::ui::execModal(janela);
    });
}

void encerraSped()
{
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("dtmSped"), nullptr);
    RemoveAcaoMenu(kItem);
    RemoveAcaoMenu(kItemGeracao);
    g_sped.reset();
}
