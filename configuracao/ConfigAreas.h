#pragma once
// What an area of the general configuration form does beyond its catalogued keys: controls of
// its own (grids, look-ups, lists) built onto the form's pages, and their load and save, run by
// the area routine after the area's catalogued keys.
#include <QString>
#include <functional>
#include <vector>

class TfrmConfigGeral;

namespace vk::config {

struct ExtrasArea {
    QString area;                                          // "Opc_Cx", "Cupom_Fiscal", ...
    std::function<void(TfrmConfigGeral&)> monta;           // once, after the catalogue's controls
    std::function<void(TfrmConfigGeral&, bool salvar)> carregaGrava; // in the area routine
};

// Every area's extras, in no particular order; an area may have none.
const std::vector<ExtrasArea>& extrasDasAreas();

// The extras of the sales areas (counter, cash desk, products, invoices, receivables,
// customers, approvals, packages, contracts) and of the others (card payment, service orders,
// passwords, miscellaneous), each written in its own file.
std::vector<ExtrasArea> extrasVendas();
std::vector<ExtrasArea> extrasGerais();

} // namespace vk::config
