#pragma once
// The cheques' conference listing of a compensation lot: two lines per cheque (customer, dates,
// bank, account, number and value; holder, destination, observation and the active /
// compensated / returned boxes), the lot's grand total at the end.
class RecordApi;
class TfrmRdp;

namespace vk::receber {

// Prints the cheques of the lot through the text report (preview), ordered by due date.
void imprimeLoteCheques(TfrmRdp& rdp, RecordApi& receber, int lote);

} // namespace vk::receber
