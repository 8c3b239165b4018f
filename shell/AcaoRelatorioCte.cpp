#include "AcaoRelatorioCte.h"
#include "ModuloReceber.h"

#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <fiscal/cte/MrgCTE.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

void AcaoRelatorioCte()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    // The customers' names are read on the receivables database.
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TmrgCTE form(Contexto::doPrograma());
        vk::ui::execModal(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}
