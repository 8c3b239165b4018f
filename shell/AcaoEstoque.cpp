#include "AcaoEstoque.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <registers/products/frmConsultaLotes.h>
#include <registers/products/frmConsultaProd.h>
#include <registers/products/frmMercadorias_Grupo_Promocao.h>
#include <registers/products/frmMercadorias_PERDAS.h>
#include <registers/products/frmMercadorias_Producao.h>
#include <registers/products/frmPedidosTroca.h>

#include <platform/ui/ModalDoor.h>

#include <memory>

void AcaoProducaoEstoque()
{
    if (!dtmAplicativo)
        return;
    TfrmMercadorias_Producao form(Contexto::doPrograma(), *dtmAplicativo);
    MostraCadastro(form);
}

namespace {

// The receivables module for a screen that names customers, opened for it when no other has it.
std::unique_ptr<TdtmReceber> receberDaTela()
{
    auto proprio = receberDaJanela();
    if (proprio) proprio->dtmConectBanco(true);
    return proprio;
}

} // namespace

void AcaoPerdasEstoque()
{
    if (!dtmAplicativo)
        return;
    const std::unique_ptr<TdtmReceber> proprio = receberDaTela();
    TfrmMercadorias_PERDAS form(Contexto::doPrograma(), *dtmAplicativo);
    MostraCadastro(form);
}

void AcaoPedidosTroca()
{
    if (!dtmAplicativo)
        return;
    TfrmPedidosTroca form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoPromocoesGrupo()
{
    if (!dtmAplicativo)
        return;
    TfrmMercadorias_Grupo_Promocao form(Contexto::doPrograma(), *dtmAplicativo);
    MostraCadastro(form);
}

namespace {

// A look-up that names customers, with the receivables module of the screen when it has one.
template <class Consulta>
void abreConsulta()
{
    if (!dtmAplicativo)
        return;
    const std::unique_ptr<TdtmReceber> proprio = receberDaTela();
    Contexto ctx = Contexto::doPrograma();
    if (proprio)
        ctx.receber = proprio.get();
    Consulta form(ctx);
    vk::ui::execModal(form);
}

} // namespace

void AcaoConsultaSerial()
{
    abreConsulta<TfrmConsultaProd>();
}

void AcaoConsultaLotes()
{
    abreConsulta<TfrmConsultaLotes>();
}
