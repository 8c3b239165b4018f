#include "AcaoPagar.h"

#include "AcaoProdutos.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmPagar.h>
#include <data/frmPathIB.h>
#include <finance/payables/frmPagarGerarTitulos.h>
#include <finance/payables/frmCreditosFor.h>
#include <finance/payables/frmPagarAgruparContas.h>
#include <finance/payables/frmPagarEstornoPag.h>
#include <finance/payables/frmPagarReceberContas.h>

#include <memory>

namespace {

// The payables and cash-book modules for the screen, made when no other holds them; the cash
// book connected, since payments post to it.
struct ModulosPagar {
    std::unique_ptr<TdtmPagar> pagar;
    std::unique_ptr<TdtmCaixaVKQ> caixa;
    bool ok = false;
    ModulosPagar()
    {
        if (!dtmAplicativo || !frmPathIB || !frmFuncoesAplicativo) return;
        dtmAplicativo->dtmConectBanco(true);
        if (!dtmPagar) pagar = std::make_unique<TdtmPagar>();
        if (!dtmCaixaVKQ) caixa = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
        dtmCaixaVKQ->dtmConectBanco(true);
        ok = true;
    }
};

} // namespace

void AcaoLancarContasPagar()
{
    ModulosPagar m;
    if (!m.ok) return;
    TfrmPagarGerarTitulos form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoPagarContas(bool manutencao)
{
    ModulosPagar m;
    if (!m.ok) return;
    TfrmPagarReceberContas form(Contexto::doPrograma(), manutencao);
    MostraCadastro(form);
}

void AcaoEstornarPagamentos()
{
    ModulosPagar m;
    if (!m.ok) return;
    TfrmPagarEstornoPag form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoCreditosFornecedores()
{
    ModulosPagar m;
    if (!m.ok) return;
    TfrmCreditosFor form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoAgruparContasPagar()
{
    ModulosPagar m;
    if (!m.ok) return;
    TfrmPagarAgruparContas form(Contexto::doPrograma());
    MostraCadastro(form);
}
