#include "AcaoLojasRede.h"
#include "ModuloReceber.h"

#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <data/Contexto.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <integration/chain/frmReceberLancaWeb.h>

#include <memory>

namespace {

// The run reads the customers and titles: the receivables module for its length when no other
// window holds it (its constructor sets the global the context reads).
template <class F>
void comReceber(F&& f)
{
    auto proprio = receberDaJanela();
    f(Contexto::doPrograma());
}

} // namespace

void registraLojasRede()
{
    RegistraAcaoMenu(QStringLiteral("LanarsaldodecontasparaWEB1"),
                     [] { comReceber([](const Contexto& ctx) { TFrmReceberLancaWeb::Abre(ctx); }); });
    TfrmPrincipal::RegistraVerificacaoInicial(QStringLiteral("LojasRede"), [] {
        comReceber([](const Contexto& ctx) { TFrmReceberLancaWeb::OfertaInicial(ctx); });
    });
}

void encerraLojasRede()
{
    RemoveAcaoMenu(QStringLiteral("LanarsaldodecontasparaWEB1"));
    TfrmPrincipal::RegistraVerificacaoInicial(QStringLiteral("LojasRede"), nullptr);
}
