#include "Contexto.h"

#include "ConfigGeral.h"
#include "dtmAplicativo.h"
#include "dtmCaixaVKQ.h"
#include "dtmGerencia.h"
#include "dtmNFE.h"
#include "dtmReceber.h"

#include <platform/db/DbError.h>

namespace {
template <class T>
T& exige(T* p, const char* nome)
{
    if (!p) throw vk::db::DbError(QStringLiteral("Módulo de dados não criado: ") + QLatin1String(nome));
    return *p;
}
} // namespace

TdtmAplicativo& Contexto::modAplicativo() const { return exige(aplicativo, "dtmAplicativo"); }
TdtmGerencia& Contexto::modGerencia() const { return exige(gerencia, "dtmGerencia"); }
TdtmReceber& Contexto::modReceber() const { return exige(receber, "dtmReceber"); }
TdtmCaixaVKQ& Contexto::modCaixa() const { return exige(caixa, "dtmCaixaVKQ"); }
TdtmNFE& Contexto::modNfe() const { return exige(nfe, "dtmNFE"); }
ConfigGeralStore& Contexto::configuracao() const { return exige(config, "configGeral"); }

Contexto Contexto::doPrograma()
{
    Contexto c;
    c.aplicativo = dtmAplicativo;
    c.gerencia = dtmGerencia;
    c.receber = dtmReceber;
    c.caixa = dtmCaixaVKQ;
    c.nfe = dtmNFE;
    c.config = configGeral;
    return c;
}
