#pragma once
// What every tax file of a month decides alike about a document and its lines (EFD ICMS/IPI,
// EFD-Contribuições and Sintegra), so the files of one month agree: which electronic documents
// exist for the authority and with which situation, who debits and credits own ICMS, and the
// PIS/COFINS situation of an entry line.
#include <core/rules/SituacaoNfe.h>

#include <QString>

namespace vk::efd {

// ---- The documents that exist for the authority ----

// The state of an electronic document (core/rules/SituacaoNfe.h).
using vk::nfe::SituacaoEletronica;
using vk::nfe::situacaoEletronica;
using vk::nfe::usoDenegado;
// A document the authority knows: authorised, cancelled, denied or voided. A document never
// authorised is no document in any tax file (nor a sale, nor a number to declare).
bool existeParaOFisco(int statusNfe, int resultado = 0);
// COD_SIT of the EFD for a document of the shop's own: "00" regular (`extemporaneo`: "01"),
// "02" cancelled, "04" denied, "05" voided number; empty for one never authorised.
QString codSitEfd(SituacaoEletronica situacao, bool extemporaneo = false);
QString codSitEfd(int statusNfe, bool extemporaneo = false);

// ---- Own ICMS ----

// The company's tax regime code of its NF-e settings (CONFIGNFE.COD_REG_TRIB, the NF-e's CRT):
// 1 Simples Nacional, 2 Simples Nacional over the sub-limit, 3 normal regime.
bool simplesNacional(int crt);
// A Simples Nacional company pays its ICMS in the single monthly payment: no own ICMS debit on
// its exits and no credit on its entries in any file (the ICMS-ST it collects as a substitute
// is declared all the same).
bool debitaIcmsProprio(int crt);
// The own-ICMS credit of an entry line: none for a Simples Nacional company, none for a purchase
// of goods under ICMS-ST for resale (CFOP x403: the tax was paid before, nothing to credit).
bool creditaIcmsProprio(int crt, const QString& cfop);
// CFOP 1403/2403/3403 (purchase for resale of goods under ICMS-ST).
bool compraComSubstituicao(const QString& cfop);

// ---- Adjustment codes ----

// The state tables' adjustment and information codes (E111, E115, E220, 1921: "RS052999") name
// their state in their first two letters: a file carries only those of the shop's own state.
bool codigoDoEstado(const QString& ufEmpresa, const QString& codigo);

// ---- PIS/COFINS ----

// The situation (CST) of an entry line from what the item or its nature carries: an entry
// situation (50 to 99) stays; an exit situation becomes the entry one of the same kind (05
// ST -> 75, 06 zero rate -> 73, 07 exempt -> 71, 08 no incidence -> 74, 09 suspended -> 72,
// 01 to 04 and 49 without credit -> 70 / 98); 0 (none) stays 0 for the critique to name.
int cstPcEntrada(int cst);

} // namespace vk::efd
