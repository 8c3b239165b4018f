#include "AcaoLivroCaixa.h"

#include "AcaoProdutos.h"
#include "ModuloReceber.h"

#include <core/frmRdp.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <finance/cashbook/MrgLivroCaixa.h>
#include <finance/cashbook/frmMovCaixa.h>
#include <reports/finance/ExtratoBancos.h>
#include <reports/finance/FluxoCaixa.h>
#include <reports/finance/InformativoVorlen.h>
#include <reports/finance/PrevisaoLivroCaixa.h>
#include <platform/ui/ModalDoor.h>

#include <memory>

namespace {

// The cash-book tables a screen needs, opened under its own id and closed again by it; the
// module is created for the screen when no other has it.
template <class F>
void comTabelasCaixa(const QStringList& palavras, F mostraTela)
{
    std::unique_ptr<TdtmCaixaVKQ> proprio;
    if (!dtmCaixaVKQ)
        proprio = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
    TdtmCaixaVKQ& caixa = *dtmCaixaVKQ;
    const QString id = dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
    caixa.dtmSuporteOpen(palavras);
    mostraTela(caixa);
    if (!id.isEmpty())
        caixa.dtmSuporteClose_Control(id);
}

} // namespace

void AcaoLancaLivroCaixa()
{
    comTabelasCaixa({QStringLiteral("CONTASCAIXA"), QStringLiteral("MOVCAIXA"), QStringLiteral("Contasdinheiro")}, [](TdtmCaixaVKQ& caixa) {
        TfrmMovCaixa form(Contexto::doPrograma(), caixa, *caixa.tabela(QStringLiteral("MOVCAIXA")));
        MostraCadastro(form);
    });
}

void AcaoLivroCaixa()
{
    if (!frmRdp)
        return;
    comTabelasCaixa({QStringLiteral("CONTASCAIXA")}, [](TdtmCaixaVKQ& caixa) {
        TMrgMovCaixaGeral form(Contexto::doPrograma(), caixa, *frmRdp);
        MostraCadastro(form);
    });
}

void AcaoBalanceteGerencial()
{
    if (!frmRdp)
        return;
    comTabelasCaixa({QStringLiteral("CONTASCAIXA")}, [](TdtmCaixaVKQ& caixa) {
        TmrgBalanceteGerencial form(Contexto::doPrograma(), caixa, *frmRdp);
        MostraCadastro(form);
    });
}

void AcaoExtratoBancos()
{
    if (!frmRdp)
        return;
    comTabelasCaixa({QStringLiteral("CONTASDINHEIRO")}, [](TdtmCaixaVKQ& caixa) {
        TmrgMovBanco form(Contexto::doPrograma(), *frmRdp, caixa);
        MostraCadastro(form);
    });
}

void AcaoPrevisaoLivroCaixa()
{
    const auto receberProprio = receberDaJanela();
    if (!frmRdp || !dtmAplicativo || !dtmReceber)
        return;
    comTabelasCaixa({QStringLiteral("CONTASCAIXA")}, [](TdtmCaixaVKQ& caixa) {
        TmrgMovCaixaGeralPrevisao form(Contexto::doPrograma(), caixa, *frmRdp, *dtmAplicativo, *dtmReceber);
        MostraCadastro(form);
    });
}

void AcaoFluxoCaixa()
{
    const auto receberProprio = receberDaJanela();
    if (!frmRdp || !dtmAplicativo || !dtmReceber)
        return;
    // Every report of one opening reads the snapshot taken here.
    dtmReceber->dtmConectBancoMrg(true);
    dtmAplicativo->dtmConectBancoMrg(true);
    comTabelasCaixa({QStringLiteral("CONTASDINHEIRO"), QStringLiteral("CONTASCAIXA")}, [](TdtmCaixaVKQ& caixa) {
        TMrgCaixa_FluxodeCaixa form(Contexto::doPrograma(), *frmRdp, *dtmAplicativo, *dtmReceber, caixa);
        MostraCadastro(form);
    });
    dtmReceber->dtmConectBancoMrg(false);
    dtmAplicativo->dtmConectBancoMrg(false);
}

void AcaoIndicadores()
{
    const auto receberProprio = receberDaJanela();
    if (!dtmAplicativo || !dtmReceber)
        return;
    comTabelasCaixa({QStringLiteral("CONTASDINHEIRO")}, [](TdtmCaixaVKQ& caixa) {
        TfrmInformativoVorlen form(Contexto::doPrograma(), *dtmAplicativo, *dtmReceber, caixa);
        vk::ui::execModal(form);
    });
}
