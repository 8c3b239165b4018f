#include "AcaoClientes.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <data/dtmAplicativo.h>
#include <data/dtmClientes.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <data/dtmVeiculos.h>
#include <data/dtmVendedores.h>
#include <data/frmPathIB.h>
#include <registers/people/frmClientesBD_v2.h>
#include <registers/products/frmPedidos_Otica_V2.h>
#include <registers/people/frmVendedoresBD_V2.h>

#include <memory>

namespace {

QString novoId()
{
    return dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
}

// The receivables module connected, created for the screen when no other has it.
TdtmReceber& receberConectado(std::unique_ptr<TdtmReceber>& proprio)
{
    proprio = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    return *dtmReceber;
}

// The customer register in a mode, with the modules it needs created for the screen when no
// other has them, and the tables it opened closed by the screen's id.
void mostraClientes(const QString& modo)
{
    if (!dtmAplicativo || !frmPathIB)
        return;
    std::unique_ptr<TdtmReceber> receberProprio;
    receberConectado(receberProprio);
    std::unique_ptr<TdtmClientes> clientesProprio;
    if (!dtmClientes)
        clientesProprio = std::make_unique<TdtmClientes>();
    std::unique_ptr<TdtmVeiculos> veiculosProprio;
    if (!dtmVeiculos)
        veiculosProprio = std::make_unique<TdtmVeiculos>();
    const QString id = novoId();
    dtmClientes->dtmClientesOpen({QStringLiteral("CatClientes"), QStringLiteral("Clientes")});
    {
        TFrmClientesBD_v2 form(Contexto::doPrograma(), *dtmReceber, *dtmAplicativo, *dtmClientes->tblClientesIB);
        form.Modo = modo;
        form.mostraNotaFiscal = false; // opened from the menu
        MostraCadastro(form);
    }
    if (!id.isEmpty()) {
        dtmClientes->dtmClientesclose_Control(id);
        dtmVeiculos->dtmVeiculosClose_Control(id);
    }
}

} // namespace

void AcaoCadastroClientes()
{
    mostraClientes(QStringLiteral("clientes"));
}

void AcaoVeiculosClientes()
{
    mostraClientes(QStringLiteral("Veiculos_de_clientes"));
}

void AcaoVendedores(bool politicaComissao)
{
    if (!dtmAplicativo || !frmPathIB)
        return;
    std::unique_ptr<TdtmReceber> receberProprio;
    receberConectado(receberProprio);
    std::unique_ptr<TdtmVendedores> vendedoresProprio;
    if (!dtmVendedores)
        vendedoresProprio = std::make_unique<TdtmVendedores>();
    const QString id = novoId();
    dtmVendedores->dtmVendedoresOpen(false, {QStringLiteral("Vendedores")});
    {
        TfrmVendedoresBD_V2 form(Contexto::doPrograma(), *dtmAplicativo, *dtmReceber, *dtmVendedores->tblVendedoresIB);
        form.politicaComissao = politicaComissao;
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        dtmVendedores->dtmVendedoresclose_Control(id);
}

void AcaoPedidosOtica()
{
    if (!frmPathIB)
        return;
    std::unique_ptr<TdtmReceber> receberProprio;
    receberConectado(receberProprio);
    TfrmPedidos_Otica_V2 form(Contexto::doPrograma(), *dtmReceber);
    MostraCadastro(form);
}
