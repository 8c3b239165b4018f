#include "AcaoProdutos.h"
#include "ModuloReceber.h"

#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/db/Table.h>
#include <platform/ui/ModalDoor.h>
#include <registers/people/frmClientesCat_V2.h>
#include <registers/products/frmMercadorias_V2.h>

#include <memory>

void MostraCadastro(QDialog& form)
{
    if (frmPrincipal)
        frmPrincipal->MostraFormFilho(form);
    else
        vk::ui::execModal(form);
}

void AcaoCadastroProdutos()
{
    if (!dtmAplicativo)
        return;
    TFrmMercadorias_V2 form(Contexto::doPrograma(), *dtmAplicativo);
    MostraCadastro(form);
}

void AcaoGruposClientes()
{
    auto proprio = receberDaJanela();
    TdtmReceber& receber = *dtmReceber;
    receber.dtmConectBanco(true);
    vk::db::Table tabela(receber.dtbReceber, QStringLiteral("CATCLIENTES"), &receber.ibtReceber);
    TfrmClientesCat_V2 form(Contexto::doPrograma(), receber, tabela);
    MostraCadastro(form);
}
