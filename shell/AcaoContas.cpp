#include "AcaoContas.h"

#include <data/frmPathIB.h>

#include "AcaoProdutos.h"
#include "frmPrincipal.h"

#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmGerencia.h>
#include <data/dtmNatureza.h>
#include <platform/db/Table.h>
#include <platform/ui/ModalDoor.h>
#include <registers/desks/frmCXGeralContasBanco_V2.h>
#include <registers/desks/frmCxGeralContasCaixa_V2.h>
#include <registers/fiscal/frmNaturezaBD_V2.h>

#include <memory>

namespace {

constexpr auto mostra = &MostraCadastro;

QString novoId()
{
    return dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
}

// A cash-book register over one of the module's tables, opened under the screen's id and closed
// again by it; the module is created for the screen when no other has it.
template <class Form>
void mostraCadastroCaixa(const char* palavra)
{
    std::unique_ptr<TdtmCaixaVKQ> proprio;
    if (!dtmCaixaVKQ)
        proprio = std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
    TdtmCaixaVKQ& caixa = *dtmCaixaVKQ;
    const QString id = novoId();
    caixa.dtmSuporteOpen({QLatin1String(palavra)});
    {
        Form form(Contexto::doPrograma(), caixa, *caixa.tabela(QLatin1String(palavra)));
        mostra(form);
    }
    if (!id.isEmpty())
        caixa.dtmSuporteClose_Control(id);
}

} // namespace

void AcaoNaturezas()
{
    if (!dtmAplicativo)
        return;
    std::unique_ptr<TdtmNatureza> proprio;
    if (!dtmNatureza)
        proprio = std::make_unique<TdtmNatureza>();
    const QString id = novoId();
    dtmNatureza->dtmNaturezaOpen({QStringLiteral("NaturezaIB")});
    {
        TfrmNaturezaBD_V2 form(Contexto::doPrograma(), *dtmAplicativo, *dtmNatureza->tblNaturezaIB);
        mostra(form);
    }
    if (!id.isEmpty())
        dtmNatureza->dtmNaturezaClose_Control(id);
}

void AcaoPlanoContas()
{
    mostraCadastroCaixa<TfrmCxGeralContasCaixa_V2>("CONTASCAIXA");
}

void AcaoContasBancarias()
{
    mostraCadastroCaixa<TfrmCXGeralContasBanco_V2>("Contasdinheiro");
}
