#pragma once
// The printed agronomic prescription on A4: model "01" (a front page per copy and a back page
// of complementary information) and model "02" (the shop's letterhead, a page per copy), drawn
// into the report engine's page model and shown in its preview, from which the user prints.
#include "agro/rules/ImpressaoReceita.h"

#include <platform/report/ReportDocument.h>

#include <functional>
#include <vector>

namespace vk::agro {

// The model "01" front, one page per copy label.
vk::report::Document frenteModelo01(const ReceitaImpressa& r, const QStringList& vias);
// The model "01" back, one page per copy label.
vk::report::Document versoModelo01(const ReceitaImpressa& r, const QStringList& vias);
// The model "02" letterhead layout, one page per copy label; the logo from the file named by
// LOGO_REC (left out when it names no readable picture).
vk::report::Document paginasModelo02(const ReceitaImpressa& r, const QStringList& vias);
// The previews one print shows, in order: model "01" the front in both copies then the back in
// one, model "02" its layout in both copies, any other model none.
std::vector<vk::report::Document> documentosReceita(const ReceitaImpressa& r);

// Prints one prescription: reads it, shows its previews one after the other.
void ImprimirReceita(const Contexto& ctx, int nroRec, bool doisDiagnosticos);
// Shows one preview (tests answer it); unset: the report preview, modal.
inline std::function<void(const vk::report::Document&)> mostraReceita;

} // namespace vk::agro
