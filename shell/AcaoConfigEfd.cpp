#include "AcaoConfigEfd.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>
#include <taxfiles/settings/frmEFDConfigPisCofins.h>

namespace {
const char* const kItem = "ConfiguraoSpedPisCofins1";
} // namespace

void registraConfigEfd()
{
    RegistraAcaoMenu(QLatin1String(kItem), [] {
        if (!dtmAplicativo)
            return;
        dtmAplicativo->dtmConectBanco(true);
        TFrmEFDConfigPisCofins janela(Contexto::doPrograma(), frmPrincipal);
        vk::ui::execModal(janela);
    });
}

void encerraConfigEfd() { RemoveAcaoMenu(QLatin1String(kItem)); }
