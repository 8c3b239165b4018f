#include "AcaoProdutos.h"

#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>
#include <products/frmMercadorias_V2.h>

void AcaoCadastroProdutos()
{
    if (!dtmAplicativo)
        return;
    TFrmMercadorias_V2 form(*dtmAplicativo);
    if (frmPrincipal)
        frmPrincipal->MostraFormFilho(form);
    else
        vk::ui::execModal(form);
}
