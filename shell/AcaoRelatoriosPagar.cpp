#include "AcaoRelatoriosPagar.h"

#include "AcaoProdutos.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <finance/payables/reports/MrgPagarContasAPagar.h>

namespace {

// The report connection is connected for the life of the form, so each run reads a fresh
// snapshot; the main connection carries the supplier credits.
template <class F>
void comConexaoRelatorio(F mostraTela)
{
    if (!dtmAplicativo || !frmRdp || !frmFuncoesAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    mostraTela();
    dtmAplicativo->dtmConectBancoMrg(false);
}

} // namespace

void AcaoRelatorioContasAPagar()
{
    comConexaoRelatorio([] {
        TmrgPagarContasAPagar form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *frmFuncoesAplicativo);
        MostraCadastro(form);
    });
}
