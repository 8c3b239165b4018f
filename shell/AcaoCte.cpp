#include "AcaoCte.h"
#include "ModuloReceber.h"

#include "AcaoProdutos.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include "frmPrincipal.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <finance/slips/EmissaoBoletoDireto.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <fiscal/cte/frmCTE.h>
#include <fiscal/cte/frmMDFe.h>
#include <fiscal/cte/frmMDFeDig.h>
#include <fiscal/cte/frmVeiculosEmpresa_V2.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

void AcaoVeiculosEmpresa()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    const QString id = dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
    dtmAplicativo->dtmAplicativoOpen({QStringLiteral("Veiculos")});
    {
        TfrmVeiculosEmpresa_V2 form(Contexto::doPrograma(), *dtmAplicativo, *dtmAplicativo->tabela(QStringLiteral("Veiculos")));
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        dtmAplicativo->dtmAplicativoclose_Control(id);
}

void AcaoCte()
{
    if (!dtmAplicativo || !frmPathIB || !frmFuncoesAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    // The CT-e writes titles on the receivables database and posts on the cash book: their
    // modules, connected, for the window's life when no other has them.
    auto receber = receberDaJanela();
    std::unique_ptr<TdtmCaixaVKQ> caixa;
    if (!dtmCaixaVKQ) caixa = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
    dtmReceber->dtmConectBanco(true);
    dtmCaixaVKQ->dtmConectBanco(true);
    // The slip button asks the bank-slip settings whether a bank is active.
    if (!TfrmCTE::temBancoAtivo)
        TfrmCTE::temBancoAtivo = [](const Contexto& ctx) {
            TdtmReceber* r = ctx.atual(&Contexto::receber);
            return r && TfrmConfigBoletos(*r).Tem_Banco_Ativo();
        };
    if (!TfrmCTE::emiteBoletos)
        TfrmCTE::emiteBoletos = vk::boletos::EmiteBoletosDaLista;
    TfrmCTE lista(Contexto::doPrograma(), frmPrincipal);
    if (frmPrincipal) frmPrincipal->MostraFormFilho(lista);
    else vk::ui::execModal(lista);
}

void AcaoMdfe()
{
    if (!dtmAplicativo || !frmPathIB || !frmFuncoesAplicativo) return;
    dtmAplicativo->dtmConectBanco(true);
    // The staging reads the contracting party from the receivables database: its module,
    // connected, for the window's life when no other has it.
    auto receber = receberDaJanela();
    dtmReceber->dtmConectBanco(true);
    TfrmMDFe lista(Contexto::doPrograma(), frmPrincipal);
    // "Incluir": the manifest typed in its entry laid over the list; the code stored, or 0.
    lista.abreDigitacao = [&lista](int) {
        const Contexto ctx = Contexto::doPrograma();
        TfrmMDFeDig form(ctx, &lista);
        if (Tger_uteis* u = ctx.dialogosEmUso())
            u->ConfigFormVorlenModal(&form, lista.geometry().y(), lista.geometry().x(), lista.height(), lista.width(), QStringLiteral("formFilho"));
        return vk::ui::execModal(form) == QDialog::Accepted ? form.codigoGravado() : 0;
    };
    if (frmPrincipal) frmPrincipal->MostraFormFilho(lista);
    else vk::ui::execModal(lista);
}
