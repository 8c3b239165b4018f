#pragma once
// The built-in receipt of a grouped receipt (receipt layout 5 of the receivables settings): an
// 80-column text page with the shop, "R E C I B O", the amount and its words, the history, one
// line per instalment received and the place, date and signature line.
#include "finance/receivables/RecebimentoRegras.h"

class TfrmRdp;

namespace vk::receber {

struct Loja {
    QString nome, endereco, cidadeUf, cnpj, ie;
};

// The receipt layout chosen in the receivables settings (the first CONFIG row with a layout
// above 0); 0 when none.
int tipoRecibo(TdtmReceber& receber);

// Prints through the text report (preview).
void imprimeReciboAgrupado(TfrmRdp& r, const Loja& loja, const QString& cliente, const vk::Decimal& pago, const QString& historico,
                           const QDate& data, QList<LinhaRecibo> linhas);

} // namespace vk::receber
