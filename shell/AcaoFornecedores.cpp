#include "AcaoFornecedores.h"

#include "AcaoProdutos.h"

#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmFornecedores.h>
#include <data/dtmPagar.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <registers/common/frmConfigGrades_V2.h>
#include <registers/people/frmFornecedor_Cat.h>
#include <registers/people/frmFornecedores_v2.h>
#include <registers/people/frmMecanicos_v2.h>
#include <registers/people/frmPagarContasDiversas_V2.h>
#include <registers/people/frmTransportadores_V2.h>
#include <registers/people/frmVendedoresSaldoFlex_V2.h>

#include <memory>
#include <type_traits>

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
    if constexpr (std::is_constructible_v<Modulo, LocalizadorBancos&>)
        proprio = std::make_unique<Modulo>(*frmPathIB);
    else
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
        TfrmPagarContasDiversas_V2 form(Contexto::doPrograma(), *dtmAplicativo, *pagar.tblCad_Contas_Pagar);
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        pagar.dtmPagarClose_Control(id);
}

void AcaoFornecedores()
{
    if (!dtmAplicativo || !frmPathIB)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmReceber> receberProprio;
    TdtmReceber& receber = modulo(dtmReceber, receberProprio);
    receber.dtmConectBanco(true);
    std::unique_ptr<TdtmPagar> pagarProprio;
    modulo(dtmPagar, pagarProprio);
    std::unique_ptr<TdtmFornecedores> proprio;
    TdtmFornecedores& fornecedores = modulo(dtmFornecedores, proprio);
    const QString id = novoId();
    fornecedores.dtmFornecedoresOpen({QStringLiteral("Fornecedores"), QStringLiteral("CatFornecedor")});
    {
        TfrmFornecedores_v2 form(Contexto::doPrograma(), *dtmAplicativo, receber, *fornecedores.tblFornecedores);
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        fornecedores.dtmFornecedoresClose_Control(id);
}

void AcaoGruposFornecedores()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmFornecedores> proprio;
    TdtmFornecedores& fornecedores = modulo(dtmFornecedores, proprio);
    const QString id = novoId();
    fornecedores.dtmFornecedoresOpen({QStringLiteral("CatFornecedor")});
    {
        TfrmFornecedor_Cat form(Contexto::doPrograma(), *dtmAplicativo, *fornecedores.tblCatFornecedor);
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        fornecedores.dtmFornecedoresClose_Control(id);
}

void AcaoTransportadores()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmPagar> pagarProprio;
    modulo(dtmPagar, pagarProprio);
    const QString id = novoId();
    dtmAplicativo->dtmAplicativoOpen({QStringLiteral("TRANSPORTADORES")});
    {
        TfrmTransportadores_V2 form(Contexto::doPrograma(), *dtmAplicativo, *dtmAplicativo->tabela(QStringLiteral("TRANSPORTADORES")));
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        dtmAplicativo->dtmAplicativoclose_Control(id);
}

void AcaoFuncionarios()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    std::unique_ptr<TdtmPagar> pagarProprio;
    modulo(dtmPagar, pagarProprio);
    const QString id = novoId();
    // Every employee, not only the mechanics.
    dtmAplicativo->dtmAplicativoOpen({QStringLiteral("FUNCIONARIO")});
    {
        TfrmMecanicos_v2 form(Contexto::doPrograma(), *dtmAplicativo, *dtmAplicativo->tabela(QStringLiteral("FUNCIONARIO")));
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        dtmAplicativo->dtmAplicativoclose_Control(id);
}

void AcaoSaldoFlex()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    const QString id = novoId();
    dtmAplicativo->dtmAplicativoOpen({QStringLiteral("Mov_Saldo_Flex")});
    {
        TFrmVendedoresSaldoFlex_V2 form(Contexto::doPrograma(), *dtmAplicativo, *dtmAplicativo->tabela(QStringLiteral("Mov_Saldo_Flex")));
        MostraCadastro(form);
    }
    if (!id.isEmpty())
        dtmAplicativo->dtmAplicativoclose_Control(id);
}

void AcaoConfigGrades()
{
    if (!dtmAplicativo)
        return;
    dtmAplicativo->dtmConectBanco(true);
    TfrmConfigGrades_V2 form(Contexto::doPrograma(), *dtmAplicativo);
    MostraCadastro(form);
}
