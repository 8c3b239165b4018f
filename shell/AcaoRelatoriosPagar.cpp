#include "AcaoRelatoriosPagar.h"

#include "AcaoProdutos.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/frmPathIB.h>
#include <finance/payables/reports/MrgExtratoCreditos.h>
#include <finance/payables/reports/MrgPagarContasAPagar.h>
#include <finance/payables/reports/MrgPagarPagamentosEfetuados.h>
#include <finance/payables/reports/MrgPagarPrevisaodePagamentos.h>
#include <finance/payables/reports/MrgPagarTitulosdeContas.h>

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


// The cash-book module for the chart of accounts, made when no other holds it.
struct ComCaixa {
    std::unique_ptr<TdtmCaixaVKQ> proprio;
    ComCaixa()
    {
        if (!dtmCaixaVKQ && frmPathIB)
            proprio = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
        if (dtmCaixaVKQ)
            dtmCaixaVKQ->dtmConectBanco(true);
    }
};

void AcaoRelatorioContasAPagar()
{
    comConexaoRelatorio([] {
        ComCaixa caixa;
        TmrgPagarContasAPagar form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *frmFuncoesAplicativo, dtmCaixaVKQ);
        MostraCadastro(form);
    });
}

void AcaoPrevisaoPagamentos()
{
    comConexaoRelatorio([] {
        ComCaixa caixa;
        TMrgPagarPrevisaodePagamentos form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, dtmCaixaVKQ, *frmFuncoesAplicativo);
        MostraCadastro(form);
    });
}

void AcaoPagamentosEfetuados()
{
    comConexaoRelatorio([] {
        ComCaixa caixa;
        TmrgPagarPagamentosEfetuados form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, dtmCaixaVKQ, *frmFuncoesAplicativo);
        MostraCadastro(form);
    });
}

// Its payees are read on the main database's report connection, which this entry opens.
void AcaoExtratoCreditosPagar()
{
    comConexaoRelatorio([] {
        TmrgExtratocreditos form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    });
}

void AcaoTitulosContasPagar()
{
    comConexaoRelatorio([] {
        ComCaixa caixa;
        TMrgPagarTitulosdeContas form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, dtmCaixaVKQ, *frmFuncoesAplicativo);
        MostraCadastro(form);
    });
}
