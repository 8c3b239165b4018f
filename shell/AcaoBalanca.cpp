#include "AcaoBalanca.h"

#include "AcaoProdutos.h"

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/Contexto.h>
#include <registers/labels/frmMerComunicaBalanca.h>

void AcaoComunicaBalanca()
{
    if (!dtmAplicativo)
        return;
    TfrmMerComunicaBalanca form(Contexto::doPrograma());
    MostraCadastro(form);
}
