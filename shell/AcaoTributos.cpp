#include "AcaoTributos.h"

#include "AcaoProdutos.h"

#include <data/DtmMercadorias.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <platform/db/Table.h>
#include <registers/fiscal/frmMercadoria_Aliquotas_ecf_v2.h>
#include <registers/products/frmMercadorias_AjustaPrecoBD_v2.h>
#include <registers/products/frmMercadorias_Departamentos_V2.h>
#include <registers/fiscal/frmMercadorias_TributosIcms_V2.h>
#include <registers/fiscal/frmMercadorias_TributosPC_V2.h>

#include <memory>

namespace {

// A register over one of the product-support tables, opened under the screen's id and closed
// again by it; the module is created for the screen when no other has it.
template <class Mostra>
void comTabela(const char* palavra, Mostra mostra)
{
    if (!dtmAplicativo)
        return;
    std::unique_ptr<TDtmMercadorias> proprio;
    if (!DtmMercadorias)
        proprio = std::make_unique<TDtmMercadorias>();
    const QString id = dtmGerencia ? dtmGerencia->ControlFileActive(QStringLiteral("add_id"), QString(), QString()) : QString();
    DtmMercadorias->dtmMercadoriasOpen({QLatin1String(palavra)});
    mostra(*DtmMercadorias->tabela(QLatin1String(palavra)));
    if (!id.isEmpty())
        DtmMercadorias->dtmMercadoriasClose_Control(id);
}

} // namespace

void AcaoTributosIcms()
{
    comTabela("TributosIcm", [](vk::db::Table& t) {
        const bool regimeNormal = dtmNFE && dtmNFE->RegimeTributacao(QString()) == 3;
        TfrmMercadorias_TributosIcms_V2 form(Contexto::doPrograma(), *dtmAplicativo, t, regimeNormal);
        MostraCadastro(form);
    });
}

void AcaoTributosPC()
{
    comTabela("TributosPC", [](vk::db::Table& t) {
        TfrmMercadorias_TributosPC_V2 form(Contexto::doPrograma(), *dtmAplicativo, t);
        MostraCadastro(form);
    });
}

void AcaoAliquotasEcf()
{
    comTabela("AliquotasIB", [](vk::db::Table& t) {
        TfrmMercadoria_Aliquotas_ecf_v2 form(Contexto::doPrograma(), *dtmAplicativo, t);
        MostraCadastro(form);
    });
}

void AcaoDepartamentos()
{
    comTabela("DepartamentosIB", [](vk::db::Table& t) {
        TfrmMercadorias_Departamentos_V2 form(Contexto::doPrograma(), *dtmAplicativo, t);
        MostraCadastro(form);
    });
}

void AcaoAjustaPrecos()
{
    if (!dtmAplicativo)
        return;
    TfrmMercadorias_AjustaPrecoBD_v2 form(Contexto::doPrograma());
    MostraCadastro(form);
}
