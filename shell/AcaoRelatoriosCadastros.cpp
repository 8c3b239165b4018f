#include "AcaoRelatoriosCadastros.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <reports/people/JanelaClientes.h>
#include <reports/people/JanelaFornecedores.h>

#include <memory>

void AcaoRelatorioClientes()
{
    if (!dtmAplicativo || !frmRdp || !frmPathIB)
        return;
    // The customers live in the receivables database: its module is made for the window when no
    // other screen has it. Each run takes a fresh snapshot of its report connection.
    auto receber = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBanco(true);
    dtmReceber->dtmConectBancoMrg(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TmrgClientesBD form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *dtmReceber);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
    dtmReceber->dtmConectBancoMrg(false);
}

void AcaoRelatorioFornecedores()
{
    if (!dtmAplicativo || !frmRdp)
        return;
    // The report connection stays connected while the window is open: one snapshot for its life.
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        TMrgFornecedoresBD form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        MostraCadastro(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}
