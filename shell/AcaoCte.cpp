#include "AcaoCte.h"

#include "AcaoProdutos.h"

#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <fiscal/cte/frmVeiculosEmpresa_V2.h>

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
