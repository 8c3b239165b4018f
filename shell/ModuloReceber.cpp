#include "ModuloReceber.h"

#include <data/dtmReceber.h>
#include <data/frmPathIB.h>

std::unique_ptr<TdtmReceber> receberDaJanela()
{
    if (dtmReceber || !frmPathIB)
        return {};
    return std::make_unique<TdtmReceber>(*frmPathIB);
}
