#include "ModuloReceber.h"
#include "ModuloCaixa.h"

#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>

std::unique_ptr<TdtmReceber> receberDaJanela()
{
    if (dtmReceber || !frmPathIB)
        return {};
    return std::make_unique<TdtmReceber>(*frmPathIB);
}

std::unique_ptr<TdtmCaixaVKQ> caixaDaJanela()
{
    if (dtmCaixaVKQ || !frmPathIB)
        return {};
    return std::make_unique<TdtmCaixaVKQ>(*frmPathIB);
}
