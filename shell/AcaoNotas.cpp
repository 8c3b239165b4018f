#include "AcaoNotas.h"
#include "ModuloCaixa.h"
#include "ModuloReceber.h"

#include "frmPrincipal.h"

#include <data/Contexto.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmClientes.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <finance/slips/EmissaoBoletoDireto.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <platform/ui/ModalDoor.h>
#include <sales/invoices/frmConsultaComprasCli.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

#include <memory>

void AcaoNotaFiscal()
{
    // The customers of an invoice live in the receivables database: its module, connected, for
    // the window's life when no other has it.
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    // The service invoice names its chart-of-accounts entry, and a cash invoice posts to the
    // cash book: the cash-book module too.
    auto caixaProprio = caixaDaJanela();
    // An invoice on instalments tests the customer's credit through the customer register.
    std::unique_ptr<TdtmClientes> clientesProprio;
    if (!dtmClientes) clientesProprio = std::make_unique<TdtmClientes>();
    // The slip button asks the bank-slip settings whether a bank is active.
    if (!TfrmVendasBDv40_v2::temBancoAtivo)
        TfrmVendasBDv40_v2::temBancoAtivo = [](const Contexto& ctx) {
            TdtmReceber* r = ctx.atual(&Contexto::receber);
            return r && TfrmConfigBoletos(*r).Tem_Banco_Ativo();
        };
    if (!TfrmVendasBDv40_v2::emiteBoletos)
        TfrmVendasBDv40_v2::emiteBoletos = vk::boletos::EmiteBoletosDaLista;
    TfrmVendasBDv40_v2 lista(Contexto::doPrograma(), frmPrincipal);
    if (frmPrincipal) frmPrincipal->MostraFormFilho(lista);
    else vk::ui::execModal(lista);
}

void AcaoVendasClientes()
{
    // The customers live in the receivables database.
    auto receberProprio = receberDaJanela();
    if (dtmReceber) dtmReceber->dtmConectBanco(true);
    TfrmConsultaComprasCli form(Contexto::doPrograma(), frmPrincipal);
    vk::ui::execModal(form);
}
