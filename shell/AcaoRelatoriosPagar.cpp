#include "AcaoRelatoriosPagar.h"

#include "AcaoProdutos.h"

#include <core/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/frmPathIB.h>
#include <finance/payables/reports/MrgPagarContasAPagar.h>
#include <finance/payables/reports/MrgPagarPrevisaodePagamentos.h>

#include <memory>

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

void AcaoPrevisaoPagamentos()
{
    comConexaoRelatorio([] {
        std::unique_ptr<TdtmCaixaVKQ> caixa;
        if (!dtmCaixaVKQ && frmPathIB)
            caixa = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
        if (dtmCaixaVKQ)
            dtmCaixaVKQ->dtmConectBanco(true);
        TMrgPagarPrevisaodePagamentos form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, dtmCaixaVKQ, *frmFuncoesAplicativo);
        MostraCadastro(form);
    });
}
