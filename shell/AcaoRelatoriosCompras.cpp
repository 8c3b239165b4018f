#include "AcaoRelatoriosCompras.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <reports/purchases/JanelaCompras.h>

void AcaoRelatorioCompras()
{
    if (!dtmAplicativo || !frmRdp)
        return;
    dtmAplicativo->dtmConectBanco(true);
    // The report connection is connected while the window is open, so every run of one opening
    // reads one state of the database; it is let go when the window closes.
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TMrgComprasBD form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}
