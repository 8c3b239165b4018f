#include "AcaoRelatoriosEstoque.h"

#include "AcaoProdutos.h"

#include <core/frmRdp.h>
#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>
#include <reports/stock/JanelaAnaliseEstoque.h>
#include <reports/stock/JanelaCurvaABC.h>
#include <reports/stock/JanelaInventario.h>
#include <reports/stock/JanelaMediaCompraVenda.h>
#include <reports/stock/JanelaMercadorias.h>
#include <reports/stock/JanelaProdutosCompostos.h>
#include <reports/stock/JanelaSugestaoCompra.h>
#include <reports/stock/JanelasEstoque.h>

namespace {

// The report connection is connected while the window is open, so every run of one opening
// reads one state of the database; it is let go when the window closes.
template <class Janela>
void abre(bool sobreAPrincipal)
{
    if (!dtmAplicativo || !frmRdp)
        return;
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    {
        Janela form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo);
        // The classic windows open centred; the dressed ones over the main window.
        if (sobreAPrincipal)
            MostraCadastro(form);
        else
            vk::ui::execModal(form);
    }
    dtmAplicativo->dtmConectBancoMrg(false);
}

} // namespace

void AcaoRelatorioProdutos()
{
    abre<TMrgMercadoriasBD>(true);
}

void AcaoLogPrecos()
{
    abre<TMrgLogPrecos>(false);
}

void AcaoLogEstoque()
{
    abre<TMrgRelatorioEstoque>(false);
}

void AcaoRelatorioPerdasEstoque()
{
    abre<TmrgMercadoriasPerdasEstoque>(true);
}

void AcaoRelatorioTrocasEstoque()
{
    abre<TmrgMercadoriasTrocaEstoqueEmpresa>(true);
}

void AcaoRelatorioProducaoEstoque()
{
    abre<TmrgProducaoestoque>(true);
}

void AcaoLivroInventario()
{
    abre<TMrgMercadoriasInventarioBD>(true);
}

void AcaoCurvaABC()
{
    abre<TmrgCurvaABC>(true);
}

void AcaoCurvaABCCompras()
{
    abre<TmrgCurvaABC_Compras>(true);
}

void AcaoSugestaoCompra()
{
    abre<TMrgSugestaoCompra>(true);
}

void AcaoMediaCompraVenda()
{
    abre<TMrgMediaCompraVenda>(true);
}

void AcaoProdutosCompostos()
{
    abre<TMrgProdutosCompostos>(false);
}

void AcaoAnaliseEstoque()
{
    abre<TMrgAnaliseEstoqueBD>(false);
}
