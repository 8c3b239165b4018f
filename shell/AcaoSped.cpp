#include "AcaoSped.h"

#include "MenuPrincipal.h"
#include "ModuloReceber.h"
#include "frmPrincipal.h"

#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <data/dtmAplicativo.h>
#include <taxfiles/sintegra/frmSintegraGerador.h>
#include <taxfiles/sintegra/frmSintegraReducaoZ.h>
#include <taxfiles/sped/frmEFDGerarPisCofins.h>
#include <taxfiles/sped/rules/dtmSped.h>

#include <memory>

namespace {

std::unique_ptr<TdtmSped> g_sped;
const QString kItem = QStringLiteral("VerificaAberturadeArquivos1");
const QString kItemGeracao = QStringLiteral("GeraodoArquivoDigital1");
const QString kItemReducaoZ = QStringLiteral("LanamentodeReduoZ1");
const QString kItemSintegra = QStringLiteral("GeraodoArquivoSintegra1");

// The customers of the documents are read from the receivables database, connected for the
// window's life.
std::unique_ptr<TdtmReceber> receberConectado()
{
    auto proprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    return proprio;
}

void AcaoSintegra()
{
    TdtmAplicativo& app = Contexto::doPrograma().modAplicativo();
    app.dtmAplicativoOpen({QStringLiteral("ReducaoZ")});
    {
        const std::unique_ptr<TdtmReceber> receber = receberConectado();
        TfrmSintegraGerador janela(Contexto::doPrograma(), frmPrincipal);
        vk::ui::execModal(janela);
    }
    app.dtmAplicativoclose({QStringLiteral("ReducaoZ")});
}

// REDUCAOZ opened by name for the window and closed after it.
void AcaoReducaoZ()
{
    TdtmAplicativo& app = Contexto::doPrograma().modAplicativo();
    app.dtmAplicativoOpen({QStringLiteral("ReducaoZ")});
    {
        TfrmSintegraReducaoZ janela(Contexto::doPrograma(), *app.tabela(QStringLiteral("ReducaoZ")), frmPrincipal);
        vk::ui::execModal(janela);
    }
    app.dtmAplicativoclose({QStringLiteral("ReducaoZ")});
}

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
    RegistraAcaoMenu(kItemReducaoZ, &AcaoReducaoZ);
    RegistraAcaoMenu(kItemSintegra, &AcaoSintegra);
    RegistraAcaoMenu(kItemGeracao, [] {
        if (!dtmSped) return;
        const std::unique_ptr<TdtmReceber> receber = receberConectado();
        TFrmEFDGerarPisCofins janela(Contexto::doPrograma(), *dtmSped, frmPrincipal);
        vk::ui::execModal(janela);
    });
}

void encerraSped()
{
    TfrmPrincipal::RegistraCriacaoInicial(QStringLiteral("dtmSped"), nullptr);
    RemoveAcaoMenu(kItem);
    RemoveAcaoMenu(kItemGeracao);
    RemoveAcaoMenu(kItemReducaoZ);
    RemoveAcaoMenu(kItemSintegra);
    g_sped.reset();
}
