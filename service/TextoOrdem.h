#pragma once
// The text models of the service-order print window on the text report (TfrmRdp): the
// authorization of the mechanic or technician in 135 columns, its page breaks repeating the
// header.
#include "ReciboOrdem.h"

#include <QDate>

class TfrmRdp;

namespace vk::os {

// The authorization (full sheet 66 lines, half sheet 33), with the preview. `mecanica` picks
// the mechanic's or the technician's title and the vehicle or product line.
void imprimeAutorizacaoTexto(TfrmRdp& r, const DadosRecibo& d, bool meiaFolha, const QDate& hoje);

} // namespace vk::os
