#include "AcaoFornecedores.h"

#include "AcaoProdutos.h"

#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmPagar.h>
#include <products/frmPagarContasDiversas_V2.h>

#include <memory>

namespace {

QString novoId()
{
    return dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
}

// A register module nobody holds yet is made for the screen's length (its constructor sets the global).
template <class Modulo>
Modulo& modulo(Modulo* global, std::unique_ptr<Modulo>& proprio)
{
    if (global)
        return *global;
    proprio = std::make_unique<Modulo>();
    return *proprio;
}

} // namespace

void AcaoContasDiversas()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmPagar> proprio;
    TdtmPagar& pagar = modulo(dtmPagar, proprio);
    const QString id = novoId();
    pagar.dtmPagarOpen({QStringLiteral("Cad_Contas_Pagar")});
    {
        TfrmPagarContasDiversas_V2 form(*dtmAplicativo, *pagar.tblCad_Contas_Pagar);
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        pagar.dtmPagarClose_Control(id);
}
