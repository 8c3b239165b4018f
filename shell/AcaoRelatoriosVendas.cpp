#include "AcaoRelatoriosVendas.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <reports/sales/JanelaComissaoOperacoes.h>
#include <reports/sales/JanelaPacotes.h>
#include <reports/sales/JanelaTotalizadorLucro.h>
#include <reports/sales/JanelaVendedores.h>
#include <reports/sales/JanelaVendasCupom.h>

#include <memory>

void AcaoRelatorioCupomFiscal()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    // The customers and their categories live in the receivables database, the cancelled NFC-e
    // in the fiscal one: made for the window when no other screen has them.
    std::unique_ptr<TdtmReceber> receber;
    std::unique_ptr<TdtmNFE> nfe;
    if (!dtmReceber)
        receber = std::make_unique<TdtmReceber>(*frmPathIB);
    if (!dtmNFE)
        nfe = std::make_unique<TdtmNFE>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    // The report connection stays connected while the window is open; each run takes a fresh
    // snapshot on it.
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TMrgVendasCupomBD form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoRelatorioCondicional()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    // The customers' look-up reads the receivables database.
    std::unique_ptr<TdtmReceber> receber;
    if (!dtmReceber)
        receber = std::make_unique<TdtmReceber>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TMrgCondicional form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoTotalizadorLucroVendas()
{
    if (!dtmAplicativo || !frmRdp)
        return;
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TmrgTotalizadorVendas form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoRelatorioVendedores()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    // The flex movements' customers live in the receivables database.
    std::unique_ptr<TdtmReceber> receber;
    if (!dtmReceber)
        receber = std::make_unique<TdtmReceber>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        TMrgVendedores form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoComissaoOperacoes()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    // The receipts live in the receivables database.
    std::unique_ptr<TdtmReceber> receber;
    if (!dtmReceber)
        receber = std::make_unique<TdtmReceber>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        TMrgComissaoOpe form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(false);
}
