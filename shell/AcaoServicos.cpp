#include "AcaoServicos.h"
#include "ModuloCaixa.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <service/frmOrdemServico_Produtos.h>
#include <service/frmOrdemServico.h>
#include <service/MrgMecanico.h>
#include <service/MrgMecanico2.h>
#include <service/MrgServicos.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmClientes.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

void AcaoProdutosAssistencia()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    // The customers live in the receivables database: a module is made for the screen's length
    // when none is open (its constructor sets the global).
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    TfrmOrdemServico_Produtos form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoOrdemServico()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    auto caixaProprio = caixaDaJanela();
    if (dtmCaixaVKQ) dtmCaixaVKQ->dtmConectBanco(true);
    // The customer's credit test (the customer chosen, a billing on credit) reads the
    // customer register.
    std::unique_ptr<TdtmClientes> clientesProprio;
    if (!dtmClientes) clientesProprio = std::make_unique<TdtmClientes>();
    TFrmOrdemServico form(Contexto::doPrograma());
    vk::ui::execModal(form);
}

void AcaoRelatorioFuncionarios()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    TMrgMecanico2 form(Contexto::doPrograma());
    vk::ui::execModal(form);
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoComissaoMecanicos()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    TMrgMecanico form(Contexto::doPrograma());
    vk::ui::execModal(form);
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoRelatorioOrdens()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    // The customer lists read the receivables database.
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    TMrgServicos form(Contexto::doPrograma());
    vk::ui::execModal(form);
    dtmAplicativo->dtmConectBancoMrg(false);
}
