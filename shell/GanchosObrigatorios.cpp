#include "GanchosObrigatorios.h"

#include <configuracao/frmConfigGeral.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Auditoria.h>
#include <data/Aviso.h>
#include <data/dtmClientes.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/tef/Tef.h>
#include <finance/receivables/ReceberContasAgrupadas.h>
#include <fiscal/nfe/EmissorCte.h>
#include <pos/counter/frmFrenteBD.h>
#include <registers/desks/frmMerCaixas_V2.h>
#include <registers/products/PedidoTroca.h>
#include <sales/invoices/frmVendasBDv40_v2.h>

namespace vk::shell {

const std::vector<GanchoObrigatorio>& ganchosObrigatorios()
{
    static const std::vector<GanchoObrigatorio> lista = {
        {"GravaLog_Geral_DB", [] { return bool(::GravaLog_Geral_DB); }},
        {"vk::dados::avisoHook", [] { return bool(vk::dados::avisoHook); }},
        {"escolheGradeMercadoria", [] { return bool(::escolheGradeMercadoria); }},
        {"BuscaCidade_IBGE", [] { return bool(::BuscaCidade_IBGE); }},
        {"vk::estoque::imprimeTrocaHook", [] { return bool(vk::estoque::imprimeTrocaHook); }},
        {"TfrmFrenteBD::testarCampoDosItens", [] { return bool(TfrmFrenteBD::testarCampoDosItens); }},
        {"TfrmFrenteBD::verificaTransacaoPendente", [] { return bool(TfrmFrenteBD::verificaTransacaoPendente); }},
        {"TfrmFrenteBD::comandoNfce", [] { return bool(TfrmFrenteBD::comandoNfce); }},
        {"TfrmFrenteBD::estornaVendaGravada", [] { return bool(TfrmFrenteBD::estornaVendaGravada); }},
        {"TfrmFrenteBD::relatoriosFiscais", [] { return bool(TfrmFrenteBD::relatoriosFiscais); }},
        {"TfrmFrenteBD::cancelamentoCupons", [] { return bool(TfrmFrenteBD::cancelamentoCupons); }},
        {"TfrmReceberContasAgrupadas::abreFrenteCaixa", [] { return bool(TfrmReceberContasAgrupadas::abreFrenteCaixa); }},
        {"vk::tef::vendaGravadaHook", [] { return bool(vk::tef::vendaGravadaHook); }},
        {"vk::tef::vendaEmRecuperacaoHook", [] { return bool(vk::tef::vendaEmRecuperacaoHook); }},
        {"vk::tef::recebimentoGravadoHook", [] { return bool(vk::tef::recebimentoGravadoHook); }},
        {"TfrmConfigGeral::abreSenhaLiberaVendas", [] { return bool(TfrmConfigGeral::abreSenhaLiberaVendas); }},
        {"vk::nfe::fabricaEmissorCte", [] { return bool(vk::nfe::fabricaEmissorCte()); }},
        {"TfrmMerCaixas_V2::abreFormasDoCaixa", [] { return bool(TfrmMerCaixas_V2::abreFormasDoCaixa); }},
        {"TfrmVendasBDv40_v2::enviaNfse", [] { return bool(TfrmVendasBDv40_v2::enviaNfse); }},
        {"ger_uteis->chamaMenuPrincipal", [] { return ger_uteis && bool(ger_uteis->chamaMenuPrincipal); }},
    };
    return lista;
}

QStringList ganchosFaltando()
{
    QStringList faltando;
    for (const GanchoObrigatorio& g : ganchosObrigatorios())
        if (!g.definido()) faltando << QLatin1String(g.nome);
    return faltando;
}

} // namespace vk::shell
