#pragma once
// The carnês of the character printers that do not go to a port as bytes: model 6 on a page of
// a printer chosen by name (text lines and the Code 39 of each key), model 21 on the 55-column
// receipt roll of the text report, and the pre-printed forms 14, 19 and 22 (one form per
// instalment, each field at its line and column).
#include <finance/slips/rules/Carnes.h>

#include <platform/report/ReportDocument.h>

#include <QDate>

class TfrmRdp;

namespace vk::carne {

// Model 6: the receipt lines down an A4 page from its top left, each key's digits at 12 points
// with its Code 39 under them, a new page when the next line would pass the foot; then the
// dashes and three feed lines.
vk::report::Document CarneSpooler(const QList<LinhaRecibo>& linhas);
// Model 21: the receipt lines on the roll from line 5 at column 8, the entry line between two
// empty ones, each key as its Code 39 over three lines; then ten lines of ten blanks. Opens,
// fills and closes `rdp` (closing prints after the printer set-up).
void CarneRolo(TfrmRdp& rdp, const QList<LinhaRecibo>& linhas, const QDate& hoje);
// The lines of the roll's Code 39 picture.
constexpr int kLinhasBarrasRolo = 3;

// Models 14 (18 lines of 135 columns), 19 (36 lines of 135 columns) and 22 (18 lines of 80
// columns): one form per marked row, previewed. `vendedor` answers a salesperson's name
// (model 22).
void CarneFormulario(TfrmRdp& rdp, int modelo, const QList<TituloCarne>& titulos, const std::function<ClienteCarne(int)>& cliente,
                     const std::function<QString(int)>& vendedor, const QDate& hoje);

} // namespace vk::carne
