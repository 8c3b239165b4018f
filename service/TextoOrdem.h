#pragma once
// The text models of the service-order print window on the text report (TfrmRdp): the
// authorization of the mechanic or technician in 135 columns, its page breaks repeating the
// header.
#include "service/rules/ImpressaoOrdem.h"
#include "ReciboOrdem.h"

#include <QDate>

class TfrmRdp;

namespace vk::os {

// The authorization (full sheet 66 lines, half sheet 33), with the preview. `mecanica` picks
// the mechanic's or the technician's title and the vehicle or product line.
void imprimeAutorizacaoTexto(TfrmRdp& r, const DadosRecibo& d, bool meiaFolha, const QDate& hoje);

// The order or the quotation in 135 columns: header block, products, extra lines, services,
// the report (order only), totals computed from the lines, the instalments (at most 12) and
// the signature block on its lines of the page (a body that reaches them puts the block on a
// new page instead of over its text).
struct OpcoesTexto {
    bool orcamento = false;
    bool meiaFolha = false;
    bool somenteComplemento = false; // chkImprimircompl_OS
    bool veiculoEmpresa = false;     // chkVerVeiculoEmp: the assistance kind shows the company vehicle
};
void imprimeOrdemTexto135(TfrmRdp& r, const DadosRecibo& d, const OpcoesTexto& o, const QList<Parcela>& parcelas,
                          const Entrada& entrada, const QDate& hoje);

// The same in 95 columns: no NCM, the description fitted to 20, the service's employee whole,
// the discount or surcharge on a line of its own, three instalments to a line.
void imprimeOrdemTexto95(TfrmRdp& r, const DadosRecibo& d, const OpcoesTexto& o, const QList<Parcela>& parcelas,
                         const Entrada& entrada, const QDate& hoje);

// The preprinted form 01 (33 lines, 135 columns, values only): the order or quotation
// (`autorizacao` false) or the authorization; a page break starts a new form with its header.
void imprimeFormulario01(TfrmRdp& r, const DadosRecibo& d, const OpcoesTexto& o, bool autorizacao, const QList<Parcela>& parcelas);

} // namespace vk::os
