#include "AcaoRelatoriosReceber.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <registers/people/frmClientesBD_v2.h>
#include <reports/finance/CartasCobranca.h>
#include <reports/finance/JanelaRecebimentos.h>
#include <reports/finance/JanelasPrevisao.h>
#include <reports/finance/JanelasReceber.h>

// The report connections are connected while the window is open, so every run of one opening
// reads one state of the databases; they are let go when the window closes.
namespace {

// A window reading both report connections, held for its life.
template <class Janela>
void mostraComAsDuasConexoes()
{
    const auto receberProprio = receberDaJanela();
    if (!dtmAplicativo || !dtmReceber || !frmRdp)
        return;
    dtmAplicativo->dtmConectBanco(true);
    dtmReceber->dtmConectBanco(true);
    dtmReceber->dtmConectBancoMrg(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        Janela form(Contexto::doPrograma(), *frmRdp, *dtmReceber, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(false);
}

} // namespace

void AcaoRelatorioContasAReceber()
{
    mostraComAsDuasConexoes<TmrgClientesAtraso>();
}

void AcaoExtratoClientes()
{
    const auto receberProprio = receberDaJanela();
    if (!dtmReceber || !frmRdp)
        return;
    dtmReceber->dtmConectBanco(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        TMrgExtratodeClientes form(Contexto::doPrograma(), *frmRdp, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
}

void AcaoRecebimentosClientes()
{
    mostraComAsDuasConexoes<TmrgRecebimentoClientes1>();
}

void AcaoDiarioAuxiliar()
{
    const auto receberProprio = receberDaJanela();
    if (!dtmReceber || !frmRdp)
        return;
    dtmReceber->dtmConectBanco(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        TMrgDiarioAuxiliar form(Contexto::doPrograma(), *frmRdp, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
}

void AcaoPrevisaoRecebimentosData()
{
    const auto receberProprio = receberDaJanela();
    if (!dtmReceber || !frmRdp)
        return;
    dtmReceber->dtmConectBanco(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        TMrgPrevisaodeRecebimento1 form(Contexto::doPrograma(), *frmRdp, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
}

void AcaoPrevisaoRecebimentosPeriodo()
{
    const auto receberProprio = receberDaJanela();
    if (!dtmReceber || !frmRdp)
        return;
    dtmReceber->dtmConectBanco(true);
    dtmReceber->dtmConectBancoMrg(true);
    {
        TmrgPrevisaoRecebimentos2 form(Contexto::doPrograma(), *frmRdp, *dtmReceber);
        MostraCadastro(form);
    }
    dtmReceber->dtmConectBancoMrg(false);
}

void instalaCartaCredito()
{
    TFrmClientesBD_v2::imprimeCartaCredito = [](const QString& texto) {
        vk::relatorios::receber::mostraCartas(vk::relatorios::receber::TqrpCartas::prnModeloAuto_credito(texto));
    };
}

void removeCartaCredito()
{
    TFrmClientesBD_v2::imprimeCartaCredito = nullptr;
}
