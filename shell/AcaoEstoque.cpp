#include "AcaoEstoque.h"

#include "AcaoProdutos.h"

#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <products/frmMercadorias_Grupo_Promocao.h>
#include <products/frmMercadorias_PERDAS.h>
#include <products/frmMercadorias_Producao.h>
#include <products/frmPedidosTroca.h>

#include <memory>

void AcaoProducaoEstoque()
{
    if (!dtmAplicativo)
        return;
    TfrmMercadorias_Producao form(*dtmAplicativo);
    MostraCadastro(form);
}

void AcaoPerdasEstoque()
{
    if (!dtmAplicativo)
        return;
    std::unique_ptr<TdtmReceber> proprio;
    if (!dtmReceber && frmPathIB) {
        proprio = std::make_unique<TdtmReceber>(*frmPathIB);
        proprio->dtmConectBanco(true);
    }
    TfrmMercadorias_PERDAS form(*dtmAplicativo);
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
    TfrmMercadorias_Grupo_Promocao form(*dtmAplicativo);
    MostraCadastro(form);
}
