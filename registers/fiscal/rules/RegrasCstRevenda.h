#pragma once
// The resale tax rule of a product: the ICMS situation, rates and natures of operation invoiced
// to a reseller in place of the product's own. One rule per product and per its current
// situation and rate, kept as a LINKVALORES row whose COD_MER is -1000 (the table's other rows
// are purchase-cost compositions and are never touched here), so a product whose situation or
// rate changes is met by another rule.
#include <platform/db/Decimal.h>

#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::regrascst {

// What finds a rule: the product, its current ICMS rate and its current situation as a number.
struct ChaveRegra {
    int produto = 0;
    vk::Decimal aliquota; // kept with two decimals, as the column stores it
    int situacao = 0;
};

struct Regra {
    vk::Decimal aliquotaRevenda; // V_FRETE
    vk::Decimal icmsSt;          // V_ICMSV
    vk::Decimal mva;             // P_ICMSV
    int naturezaEstado = 0;      // P_PIS: nature of operation inside the state, 0 for none
    int naturezaFora = 0;        // V_PIS: nature of operation to other states, 0 for none
    int situacaoRevenda = 0;     // V_FRETE2
};

// The situation code as a number: "0" followed by the digits of its first four characters
// ("060" is 60, "0500" is 500, "" is 0).
int numeroSituacao(const QString& cst);
ChaveRegra chaveDe(int produto, const QString& cst, const vk::Decimal& aliquota);

// The product's rule; false when there is none.
bool leRegra(TdtmAplicativo& api, const ChaveRegra& chave, Regra& regra);
// Writes the rule (changes the stored one or inserts it) in the module's working transaction;
// the caller commits.
void gravaRegra(TdtmAplicativo& api, const ChaveRegra& chave, const Regra& regra);
// Deletes the rule of that key only (the product's rules under other situations or rates stay).
void eliminaRegra(TdtmAplicativo& api, const ChaveRegra& chave);

// The lists offered: the 27 CSTs of the regime normal, the 27 CSOSNs of the Simples Nacional.
const QStringList& itensCst();
const QStringList& itensCsosn();
// A stored resale situation as the list of the regime shows it: 3 digits, or 4 under the
// Simples Nacional ("010", "0500").
QString textoSituacao(int situacao, bool simples);
// The resale situation read from the list's text, by its first 3 (CST) or 4 (CSOSN)
// characters; -1 when those are not the code of an item of that list, typed text included.
int situacaoDoTexto(const QString& texto, bool simples);

} // namespace vk::regrascst
