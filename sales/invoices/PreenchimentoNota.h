#pragma once
// The document record filled from a stored sales invoice (rule code from its stored rows): the
// header with its customer, the items in their entry order with their taxes, complements,
// batches and import lines, the totals, transport and observations, the duplicates and the
// payment. Several invoices may be filled into one record; every row carries the invoice's
// NRO_VEN, observation lines the writer's keys (NRO_VEN; x 10000 + item; x 1000 + item). No
// widgets; the issue runs it.
#include <data/Contexto.h>
#include <fiscal/nfe/RegistroDocumento.h>

class ConfigGeralStore;
class TfrmFuncoesAplicativo;

namespace vk::notas {

// The switches the list reads when first activated, and the import print mode of the issue.
struct OpcoesPreenchimento {
    bool mostrarPedido = false;   // chkMostrarPedido
    bool semCodBarras = false;    // chkPrintCean_Nfe
    bool loteCompra = false;      // chkLoteCompra
    bool descontoImpresso = false; // chkPrint_desc_NFE
    bool documentosNaObs = false; // ChkPrintDocReferenc
    bool stNoItem = false;        // ChkPrintSTnoItem
    QString rotuloLote;           // edtLoteRotulo
    int importacao = 0;           // edtNota_I_E_TC: 0-3
    bool icmsNoTotalImportacao = false; // edtNota_I_E_Tot_Nota counts the import's ICMS
    int baseIIImportacao = 0;     // edtNota_I_E_BC_II: 0-4
};
OpcoesPreenchimento opcoesDaLista(ConfigGeralStore& config);

// The observation key of an item's own lines (serial numbers, the ST note) / of its import lines.
inline int chaveObsItem(int nroVen, int item) { return nroVen * 10000 + item; }
inline int chaveObsImportacao(int nroVen, int item) { return nroVen * 1000 + item; }

// Fills the record (open) with one stored invoice; false when it is not found.
bool PrintNotaM7(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, vk::nfe::RegistroDocumento& reg, const OpcoesPreenchimento& opcoes,
                 int nroVen, int integrador, int codCli);

// A line of the record's observations (nothing for an empty text).
void obs_Corpo(vk::nfe::RegistroDocumento& reg, int chave, const QString& texto);

} // namespace vk::notas
