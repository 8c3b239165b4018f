#pragma once
// The paper documents of a stored sales invoice besides the fiscal one, as text reports: the
// copy of the invoice (packing list, 135 columns, 20 items a page, masked totals until the last
// page), the delivery authorisation (80 columns, 19 items a page) and the promissory note for an
// amount, in words. Each reads the invoice afresh from its rows. No widgets.
#include <core/DuplicataMercantil.h>
#include <data/Contexto.h>
#include <platform/db/Decimal.h>
#include <platform/report/ReportDocument.h>

#include <QDate>
#include <QString>

class TfrmRdp;

namespace vk::notas {

// The company record the documents print.
struct EmpresaDocumento {
    QString nome, endereco, cidadeUf, cep, cnpj, ie, bairro;
};
EmpresaDocumento empresaDoContexto(const Contexto& ctx);

struct NotaDocumento {
    int nroVen = 0, integrador = 0, codCli = 0;
};

// false when the invoice is not found.
bool PrintNotaCopia(TfrmRdp& rdp, const Contexto& ctx, const EmpresaDocumento& empresa, const NotaDocumento& nota, bool preview = true,
                    const QDate& hoje = QDate::currentDate());
bool PrintNotaAuto(TfrmRdp& rdp, const Contexto& ctx, const NotaDocumento& nota, bool preview = true, const QDate& hoje = QDate::currentDate());
// The promissory note; the text to show instead ("Nota não tem parcelamento!") when the invoice
// has no title, nothing printed then. Empty when printed.
QString PrintNotaProm(TfrmRdp& rdp, const Contexto& ctx, const EmpresaDocumento& empresa, const NotaDocumento& nota, const vk::Decimal& valor,
                      bool preview = true, const QDate& hoje = QDate::currentDate());

// The rows of the trade duplicates: every title of the invoice (operation "NF").
QList<vk::duplicata::TituloDuplicata> titulosDuplicata(const Contexto& ctx, const EmpresaDocumento& empresa, const NotaDocumento& nota);
// The carrier label: sender, "NFE: " + number and, when the customer is found, the recipient.
vk::report::Document printetiquetasTransp(const Contexto& ctx, const EmpresaDocumento& empresa, const NotaDocumento& nota);

} // namespace vk::notas
