#pragma once
// The cheques receivable report (135 columns, text report): the cheques chosen by the filters in
// one of three models, the two-line conference listing, the listing grouped by bank and the one
// grouped by due date, each with its totals. The conference listing of a compensation lot is the
// conference model with the lot's filter.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class RecordApi;
class TdtmReceber;
class TfrmRdp;

namespace vk::receber {

// Every filter is a value the engine receives bound; texts are matched by their start.
struct FiltroCheques {
    std::optional<int> cliente;                  // "Cliente"
    std::optional<QDate> emissaoDe, emissaoAte;  // "Data de emissão"
    std::optional<QDate> vencimentoDe, vencimentoAte; // "Data de vencimento"
    std::optional<int> agencia;                  // "Agência"
    std::optional<QString> conta;                // "Nro da conta": the whole account
    bool baixados = false;                       // "Somente cheques baixados"
    bool ativos = false;                         // "Somente cheques ativos"
    bool retornados = false;                     // "Somente cheques retornados"
    std::optional<int> lote;                     // "Nro do lote"
    std::optional<QString> emitente;             // "Emitente", upper case
    std::optional<QString> entregueA;            // "Entregue a...", upper case
    std::optional<int> banco;                    // "Nro do banco"
};

enum class ModeloCheques { Conferencia, PorBanco, PorVencimento };
enum class OrdemCheques { Emissao, Vencimento, Emitente };

// The order clause of a model and listing order (" order by ...").
QString ordemCheques(ModeloCheques modelo, OrdemCheques ordem);
// The conditions after "cod_cheque > 0" (each " and ..."), their values put in `params`.
QString condicoesCheques(const FiltroCheques& f, QVariantMap& params);

// Prints the cheques given (rows of CHEQUES in the order to print) in the model; `clienteAtivo`
// answers an active customer's name for a code, empty when the customer is not active.
void imprimeListaCheques(TfrmRdp& rdp, const QList<QVariantMap>& cheques, ModeloCheques modelo,
                         const std::function<QString(int)>& clienteAtivo);

// The report: reads on the report connection (connected again for a fresh snapshot) and prints
// through the text report (preview).
void imprimeCheques(TfrmRdp& rdp, TdtmReceber& receber, const FiltroCheques& f, ModeloCheques modelo, OrdemCheques ordem);

// Prints the cheques of the lot through the text report (preview), ordered by due date.
void imprimeLoteCheques(TfrmRdp& rdp, RecordApi& receber, int lote);

} // namespace vk::receber
