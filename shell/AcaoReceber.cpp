#include "AcaoReceber.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <data/Contexto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmClientes.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <finance/receivables/frmClientesContasJaPagas_V2.h>
#include <finance/receivables/frmReceberChequeDig_V2.h>
#include <finance/receivables/windows/frmReceberContas.h>
#include <finance/receivables/windows/frmReceberContasAgrupadas_V2.h>
#include <finance/receivables/windows/frmReceber_Estorno_Recebimento.h>
#include <finance/receivables/windows/frmReceber_GerarTitulos.h>
#include <finance/receivables/windows/frmReceber_Estorno_Contas.h>
#include <finance/slips/frmBoletosEmitir_v2.h>
#include <finance/slips/frmBoletosImprimir.h>
#include <finance/receivables/returns/frmBoletosLerRetorno_V2.h>
#include <finance/slips/frmImprissaoboletos.h>
#include <finance/slips/frmBoletosEliminar_v2.h>
#include <finance/slips/frmConfigBoletos.h>
#include <finance/receivables/windows/frmClientesBloqueio_v2.h>
#include <finance/receivables/windows/frmReceberCartas_v2.h>
#include <finance/receivables/windows/frmBaixarpontos.h>
#include <finance/receivables/windows/MrgTitulosdeClientes1.h>
#include <finance/receivables/windows/MrgChequesReceber.h>
#include <finance/receivables/windows/frmReceber_Creditos_V2.h>
#include <registers/people/frmClientesBD_v2.h>
#include <core/ger_uteis.h>
#include <platform/ui/ModalDoor.h>
#include <registers/people/frmClientesSaldoContas_V2.h>

#include <QApplication>
#include <QLabel>
#include <memory>

namespace {

// The receivables module connected, and the cash book when the settlement needs it, created
// for the screen when no other has them.
struct ModulosReceber {
    std::unique_ptr<TdtmReceber> receber;
    std::unique_ptr<TdtmCaixaVKQ> caixa;
    bool ok = false;
    explicit ModulosReceber(bool comCaixa)
    {
        if (!dtmAplicativo || !frmPathIB) return;
        receber = receberDaJanela();
        dtmReceber->dtmConectBanco(true);
        if (comCaixa) {
            if (!dtmCaixaVKQ) caixa = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
            dtmCaixaVKQ->dtmConectBanco(true);
        }
        ok = true;
    }
};

} // namespace

void AcaoCheques(const QString& operacao)
{
    ModulosReceber m(operacao != QLatin1String("INCLUIR"));
    if (!m.ok) return;
    TfrmReceberChequeDig_V2 form(Contexto::doPrograma());
    form.Operacao = operacao;
    MostraCadastro(form);
}

void AcaoReceberContas()
{
    ModulosReceber m(true);
    if (!m.ok) return;
    TfrmReceberContas form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoReceberContasAgrupadas(const QString& operacao)
{
    ModulosReceber m(true);
    if (!m.ok) return;
    TfrmReceberContasAgrupadas_V2 form(Contexto::doPrograma(), operacao);
    MostraCadastro(form);
}

void AcaoEstornoRecebimentos()
{
    ModulosReceber m(true);
    if (!m.ok) return;
    TfrmReceber_Estorno_Recebimento form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoLancarContasReceber()
{
    ModulosReceber m(true);
    if (!m.ok) return;
    // The value typed is weighed against the customer's credit, which the customer module reads.
    std::unique_ptr<TdtmClientes> clientes;
    if (!dtmClientes) clientes = std::make_unique<TdtmClientes>();
    TfrmReceber_GerarTitulos form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoEstornarContasReceber()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmReceber_Estorno_Contas form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoReimpressaoCarnes()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmImprissaoboletos form(Contexto::doPrograma());
    vk::ui::execModal(form);
}

void AcaoEmissaoBoletos()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    // The Sicredi check looks the payers' CEPs up in the fiscal database.
    std::unique_ptr<TdtmNFE> nfe;
    if (!dtmNFE) nfe = std::make_unique<TdtmNFE>(*frmPathIB);
    dtmNFE->dtmConectBanco(true);
    TfrmBoletosEmitir_v2 form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoImpressaoBoletos()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmBoletosImprimir form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoLeituraRetorno()
{
    ModulosReceber m(true);
    if (!m.ok) return;
    TfrmBoletosLerRetorno_V2 form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoExclusaoBoletos()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    // The resend of a Sicredi remittance checks the payers' CEPs in the fiscal database.
    std::unique_ptr<TdtmNFE> nfe;
    if (!dtmNFE) nfe = std::make_unique<TdtmNFE>(*frmPathIB);
    dtmNFE->dtmConectBanco(true);
    TfrmBoletosEliminar_v2 form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoConfigBoletos()
{
    // The money accounts of the cash book fill the "Conta bancária" lists.
    ModulosReceber m(true);
    if (!m.ok) return;
    TfrmConfigBoletosJanela form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoCreditosClientes()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmReceber_Creditos_V2 form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoBloqueioClientes()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmClientesBloqueio_v2 form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoCartasCobranca()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmReceberCartas_v2 form(Contexto::doPrograma());
    MostraCadastro(form);
}

void AcaoTitulosClientes()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    dtmReceber->dtmConectBancoMrg(true);
    TMrgTitulosdeClientes1 form(Contexto::doPrograma());
    MostraCadastro(form);
    dtmReceber->dtmConectBancoMrg(false);
}

void AcaoRelatorioCheques()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    dtmReceber->dtmConectBancoMrg(true);
    TMrgChequesReceber form(Contexto::doPrograma());
    MostraCadastro(form);
    dtmReceber->dtmConectBancoMrg(false);
}

void AcaoBaixarPontos()
{
    ModulosReceber m(false);
    if (!m.ok) return;
    TfrmBaixarpontos form(Contexto::doPrograma());
    MostraCadastro(form);
}

void instalaContasJaPagas()
{
    TFrmClientesBD_v2::abreBloqueioClientes = &AcaoBloqueioClientes;
    TfrmClientesSaldoContas_V2::abreContasJaPagas = [](int codigo, const QString& nome) {
        ModulosReceber m(false);
        if (!m.ok) return;
        QWidget* opener = QApplication::activeModalWidget();
        TfrmClientesContasJaPagas_V2 form(Contexto::doPrograma(), opener);
        form.lblCliente->setText(nome);
        form.CodCliente = codigo;
        if (opener && ger_uteis)
            ger_uteis->ConfigFormVorlenModal(&form, opener->y(), opener->x(), opener->height(), opener->width(), QStringLiteral("formFilho"));
        vk::ui::execModal(form);
    };
}

void removeContasJaPagas()
{
    TFrmClientesBD_v2::abreBloqueioClientes = nullptr;
    TfrmClientesSaldoContas_V2::abreContasJaPagas = nullptr;
}
