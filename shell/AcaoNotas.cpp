#include "AcaoNotas.h"

#include "frmPrincipal.h"

#include <data/Contexto.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/ui/ModalDoor.h>
#include <sales/invoices/frmVendasDigBDv40.h>

#include <memory>

void AcaoNotaFiscal()
{
    // The customers of an invoice live in the receivables database: its module, connected, for
    // the window's life when no other has it.
    std::unique_ptr<TdtmReceber> receberProprio;
    if (!dtmReceber && frmPathIB) receberProprio = std::make_unique<TdtmReceber>(*frmPathIB);
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    TfrmVendasDigBDv40 form(Contexto::doPrograma(), frmPrincipal);
    form.modo = TfrmVendasDigBDv40::Modo::Normal;
    if (frmPrincipal) frmPrincipal->MostraFormFilho(form);
    else vk::ui::execModal(form);
}
