#include "AcaoPedidos.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/ui/ModalDoor.h>
#include <sales/orders/frmPacoteBD_V2.h>

#include <memory>

namespace {

const char* const kItem = "erminaldeVenda1";

void emitePedido()
{
    if (!dtmAplicativo || !frmPathIB) return;
    std::unique_ptr<TdtmReceber> receberProprio;
    if (!dtmReceber) receberProprio = std::make_unique<TdtmReceber>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    TfrmPacoteBD_V2 form(Contexto::doPrograma(), frmPrincipal);
    if (frmPrincipal) frmPrincipal->MostraFormFilho(form);
    else vk::ui::execModal(form);
}

} // namespace

void registraPedidos() { RegistraAcaoMenu(QLatin1String(kItem), &emitePedido); }

void encerraPedidos() { RemoveAcaoMenu(QLatin1String(kItem)); }
