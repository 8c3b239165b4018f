#include "AcaoPedidos.h"
#include "ModuloReceber.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/ui/ModalDoor.h>
#include <sales/orders/frmCondicionalBD_V2.h>
#include <sales/orders/frmCondicional_Ajustes_v2.h>
#include <sales/orders/frmEntregaPedidos_V2.h>
#include <sales/orders/frmFaturarCondicional.h>
#include <sales/orders/frmPacoteBD_V2.h>

#include <memory>

namespace {

const char* const kItem = "erminaldeVenda1";
const char* const kCondicional = "Condicional3";
const char* const kDevolucao = "Devoluodeprodutos1";
const char* const kFaturar = "FaturarCondicional1";
const char* const kAcertar = "DevoluoCondicional1";
const char* const kEntregas = "Entregapedidospendentes1";

void mostra(QDialog& form)
{
    if (frmPrincipal) frmPrincipal->MostraFormFilho(form);
    else vk::ui::execModal(form);
}

// Runs `abre` with the receivables module and the customer register its customers and credits use.
template <typename F>
void comReceber(F abre)
{
    if (!dtmAplicativo || !frmPathIB) return;
    auto receberProprio = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    // The payment dialog reads a typed customer code through the customer register.
    std::unique_ptr<TdtmClientes> clientesProprio;
    if (!dtmClientes) clientesProprio = std::make_unique<TdtmClientes>();
    abre();
}

void emitePedido()
{
    comReceber([] {
        TfrmPacoteBD_V2 form(Contexto::doPrograma(), frmPrincipal);
        mostra(form);
    });
}

// The goods-on-approval form in approval or return mode, as the item chose.
void condicional(bool devolucao)
{
    comReceber([devolucao] {
        TfrmCondicionalBD_V2 form(Contexto::doPrograma(), devolucao, frmPrincipal);
        mostra(form);
    });
}

} // namespace

void faturaCondicional()
{
    comReceber([] {
        TfrmFaturarCondicional form(Contexto::doPrograma(), frmPrincipal);
        mostra(form);
    });
}

void acertaCondicional()
{
    comReceber([] {
        TfrmCondicional_Ajustes_v2 form(Contexto::doPrograma(), frmPrincipal);
        mostra(form);
    });
}

// The receipt reads the customer register of the receivables database.
void entregaPedidos()
{
    comReceber([] {
        TfrmEntregaPedidos_V2 form(Contexto::doPrograma(), frmPrincipal);
        mostra(form);
    });
}

void registraPedidos()
{
    RegistraAcaoMenu(QLatin1String(kItem), &emitePedido);
    RegistraAcaoMenu(QLatin1String(kCondicional), [] { condicional(false); });
    RegistraAcaoMenu(QLatin1String(kDevolucao), [] { condicional(true); });
    RegistraAcaoMenu(QLatin1String(kFaturar), &faturaCondicional);
    RegistraAcaoMenu(QLatin1String(kAcertar), &acertaCondicional);
    RegistraAcaoMenu(QLatin1String(kEntregas), &entregaPedidos);
}

void encerraPedidos()
{
    for (const char* item : {kItem, kCondicional, kDevolucao, kFaturar, kAcertar, kEntregas}) RemoveAcaoMenu(QLatin1String(item));
}
