/*
 * Finds the module behind each reference a context hands out and builds contexts from the
 * program's globals. An accessor takes the pointer set in the context, then asks the source emUso,
 * and throws when both give null. doPrograma copies the globals as they stand at the call;
 * doProgramaEmUso adds the source, so places empty at that moment are looked up again at each use.
 */
#include "Contexto.h"

#include "ConfigGeral.h"
#include "dtmAplicativo.h"
#include "dtmCaixaVKQ.h"
#include "dtmClientes.h"
#include "dtmConfig.h"
#include "dtmGerencia.h"
#include "dtmMovCaixa.h"
#include "dtmNFE.h"
#include "dtmPagar.h"
#include "dtmReceber.h"
#include "dtmVendedores.h"

#include <platform/db/DbError.h>

// The program's dialogs (declared in core/ger_uteis.h): defined here, with the rest of the
// wiring the context is read from.
Tger_uteis* ger_uteis = nullptr;
// The program's business library (declared in core/frmFuncoesAplicativo.h), the same.
TfrmFuncoesAplicativo* frmFuncoesAplicativo = nullptr;

namespace {
template <class T>
T& exige(T* p, const char* nome)
{
    if (!p) throw vk::db::DbError(QStringLiteral("Módulo de dados não criado: ") + QLatin1String(nome));
    return *p;
}
} // namespace

TdtmAplicativo& Contexto::modAplicativo() const { return exige(atual(&Contexto::aplicativo), "dtmAplicativo"); }
TdtmGerencia& Contexto::modGerencia() const { return exige(atual(&Contexto::gerencia), "dtmGerencia"); }
TdtmReceber& Contexto::modReceber() const { return exige(atual(&Contexto::receber), "dtmReceber"); }
TdtmCaixaVKQ& Contexto::modCaixa() const { return exige(atual(&Contexto::caixa), "dtmCaixaVKQ"); }
TdtmNFE& Contexto::modNfe() const { return exige(atual(&Contexto::nfe), "dtmNFE"); }
TdtmMovCaixa& Contexto::modMovCaixa() const { return exige(atual(&Contexto::movCaixa), "dtmMovCaixa"); }
TdtmClientes& Contexto::modClientes() const { return exige(atual(&Contexto::clientes), "dtmClientes"); }
TdtmPagar& Contexto::modPagar() const { return exige(atual(&Contexto::pagar), "dtmPagar"); }
ConfigGeralStore& Contexto::configuracao() const { return exige(atual(&Contexto::config), "configGeral"); }

Contexto Contexto::agora() const
{
    if (!emUso) return *this;
    // The source is asked once, so the places filled here come from the same reading.
    const Contexto e = emUso();
    // The copy keeps emUso, so a place that stays empty can still be found later through atual.
    Contexto c = *this;
    // A pointer already set wins. A module added to the struct needs its line here and in
    // doPrograma.
    if (!c.receber) c.receber = e.receber;
    if (!c.aplicativo) c.aplicativo = e.aplicativo;
    if (!c.gerencia) c.gerencia = e.gerencia;
    if (!c.caixa) c.caixa = e.caixa;
    if (!c.nfe) c.nfe = e.nfe;
    if (!c.movCaixa) c.movCaixa = e.movCaixa;
    if (!c.vendedores) c.vendedores = e.vendedores;
    if (!c.pagar) c.pagar = e.pagar;
    if (!c.clientes) c.clientes = e.clientes;
    if (!c.configLoja) c.configLoja = e.configLoja;
    if (!c.config) c.config = e.config;
    if (!c.dialogos) c.dialogos = e.dialogos;
    if (!c.funcoes) c.funcoes = e.funcoes;
    return c;
}

Contexto Contexto::doPrograma()
{
    Contexto c;
    c.aplicativo = dtmAplicativo;
    c.gerencia = dtmGerencia;
    c.receber = dtmReceber;
    c.caixa = dtmCaixaVKQ;
    c.nfe = dtmNFE;
    c.movCaixa = dtmMovCaixa;
    c.vendedores = dtmVendedores;
    c.pagar = dtmPagar;
    c.clientes = dtmClientes;
    c.configLoja = dtmConfig;
    c.config = configGeral;
    c.dialogos = ger_uteis;
    c.funcoes = frmFuncoesAplicativo;
    return c;
}

Contexto Contexto::doProgramaEmUso()
{
    Contexto c = doPrograma();
    // The source is the plain doPrograma, so the context it returns carries no source of its own.
    c.emUso = &Contexto::doPrograma;
    return c;
}
