#include "AcaoReceituario.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"
#include "frmPrincipal.h"

#include <agro/frmReceituarioCad_Receitas_v2.h>
#include <agro/frmReceituarioCad_mercadoria_V2.h>
#include <agro/frmReceituarioConfig_v2.h>
#include <agro/MrgInventarioAgrcotoxicos.h>
#include <agro/PaginasReceita.h>
#include <agro/frmReceituarioUpload_v2.h>
#include <agro/frmReceituarioTecnicos_V2.h>
#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/db/Table.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

void AcaoConfigReceitas()
{
    if (!dtmAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    TfrmReceituarioConfig_v2 form(Contexto::doPrograma(), frmPrincipal);
    vk::ui::execModal(form);
}

void AcaoTecnicosAgricolas()
{
    if (!dtmAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    dtmAplicativo->dtmAplicativoOpen({QStringLiteral("TECNICOAGRICOLA")});
    TfrmReceituarioTecnicos_V2 form(Contexto::doPrograma(), *dtmAplicativo->tabela(QStringLiteral("TECNICOAGRICOLA")));
    MostraCadastro(form);
}

void AcaoReceituarioMercadorias()
{
    if (!dtmAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    TfrmReceituarioCad_mercadoria_V2 form(Contexto::doPrograma(), frmPrincipal);
    MostraCadastro(form);
}

void AcaoReceitasAgronomicas()
{
    if (!dtmAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    // "Imprimir NFE" emits through the invoice list, whose customers live in the receivables
    // database: its module, connected, for the window's life when no other has it.
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    TfrmReceituarioCad_Receitas_v2::imprimeReceita = &vk::agro::ImprimirReceita;
    TfrmReceituarioCad_Receitas_v2 form(Contexto::doPrograma(), frmPrincipal);
    MostraCadastro(form);
}

void AcaoInventarioAgrotoxicos()
{
    if (!dtmAplicativo || !frmRdp) return;
    dtmAplicativo->dtmConectBanco(true);
    // Entry invoices and prescriptions name customers of the receivables database.
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    TMrgInventarioAgrcotoxicos form(Contexto::doPrograma(), *frmRdp, frmPrincipal);
    vk::ui::execModal(form);
}

void AcaoUploadSiga()
{
    if (!dtmAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    TfrmReceituarioUpload_v2 form(Contexto::doPrograma(), frmPrincipal);
    vk::ui::execModal(form);
}
