#include "AcaoCompras.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmPagar.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <purchases/frmCompras_v2.h>
#include <purchases/frmTratar_file_xml.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

void AcaoCompras()
{
    if (!dtmAplicativo || !frmPathIB || !frmFuncoesAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    // Storing a note writes its payables; its chart account is chosen on the cash book.
    std::unique_ptr<TdtmPagar> pagar;
    std::unique_ptr<TdtmCaixaVKQ> caixa;
    if (!dtmPagar) pagar = std::make_unique<TdtmPagar>();
    if (!dtmCaixaVKQ) caixa = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
    dtmCaixaVKQ->dtmConectBanco(true);
    TfrmCompras_v2 form(Contexto::doPrograma());
    form.rdp = frmRdp;
    // The manifestation goes to the emitter through the fiscal console.
    form.manifesto = [](const QString& chave, const QString& evento, const QString& justificativa) {
        return frmPrintNotasQel && frmPrintNotasQel->Manifesto_destinatario_(chave, evento, justificativa);
    };
    MostraCadastro(form);
}

void AcaoVerificarXml()
{
    if (!dtmAplicativo || !frmPathIB || !frmFuncoesAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    // The import of sales documents writes customers on the receivables database.
    auto receber = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    TfrmTratar_file_xml form(Contexto::doPrograma());
    form.setWindowState(Qt::WindowMaximized);
    vk::ui::execModal(form);
}
