#include "AcaoBalanca.h"

#include "AcaoProdutos.h"

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <products/frmMerComunicaBalanca.h>

void AcaoComunicaBalanca()
{
    if (!dtmAplicativo)
        return;
    TfrmMerComunicaBalanca form(*dtmAplicativo, configGeral);
    MostraCadastro(form);
}
