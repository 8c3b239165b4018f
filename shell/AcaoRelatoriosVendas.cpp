#include "AcaoRelatoriosVendas.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <reports/finance/ComissaoVendas.h>
#include <reports/finance/PlanilhasCarga.h>
#include <reports/sales/JanelaComissaoDepartamentos.h>
#include <reports/sales/JanelaComissaoOperacoes.h>
#include <reports/sales/JanelaComissaoReceber.h>
#include <reports/sales/JanelaPacotes.h>
#include <reports/sales/JanelaPositivacao.h>
#include <reports/sales/JanelaPotencial.h>
#include <reports/sales/JanelaPrevisaoComissao.h>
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
    auto receber = receberDaJanela();
    std::unique_ptr<TdtmNFE> nfe;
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
    auto receber = receberDaJanela();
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

namespace {

// A report window that reads both databases: the receivables module made when no other screen
// has it, both report connections connected while the window is open.
template <class Janela>
void abreComReceber()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    auto receber = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        Janela form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(false);
}

// A report window that reads the snapshot its menu item takes: both report connections taken
// afresh when it opens, kept for every run of the showing, let go when it closes.
template <class Janela>
void abreComRetrato()
{
    if (dtmAplicativo)
        dtmAplicativo->dtmConectBancoMrg(false);
    if (dtmReceber)
        dtmReceber->dtmConectBancoMrg(false);
    abreComReceber<Janela>();
}

} // namespace

void AcaoComissaoVendas()
{
    abreComRetrato<TmrgComissao_V2>();
}

// The commission sheet reads the titles through the receivables' report connection: it is
// connected here with the main one.
void AcaoPlanilhasCarga()
{
    abreComRetrato<TmrgPlanilhas_v2>();
}

void AcaoPositivacaoVendedores()
{
    abreComReceber<TmrgPositivacaoVendedores>();
}

void AcaoAnalisePotencial()
{
    abreComReceber<TmrgAnalisedepotencial>();
}

// The flex movements' customers live in the receivables database.
void AcaoRelatorioVendedores()
{
    abreComReceber<TMrgVendedores>();
}

// The receipts live in the receivables database.
void AcaoComissaoOperacoes()
{
    abreComReceber<TMrgComissaoOpe>();
}

// The customers' names and groups live in the receivables database.
void AcaoComissaoDepartamentos()
{
    abreComReceber<TMrgComissaoDepart>();
}

// The titles live in the receivables database, the salespeople in the main one.
void AcaoComissaoReceber()
{
    abreComReceber<TmrgRecComissao_do_Receber>();
}

// The open instalments live in the receivables database.
void AcaoPrevisaoComissao()
{
    abreComReceber<TMrgPrevisaodeRecebimentoComissao>();
}
