#pragma once
// The document numbers a stopped program drew and left open, ended at the next start: held by a
// document or used at the emitter, closed; never sent, given back; sent to the emitter and
// never authorised, voided with the authority through the emitter's voiding command (the
// voiding is recorded in the fiscal database as state 7 and in the audit log).
#include <QStringList>

class TfrmFuncoesAplicativo;
class TfrmPrintNotasQel;

namespace vk::nfe {

// The justification sent with a voiding (the authority asks 15 characters or more).
inline constexpr const char* kJustificativaNumeroAberto = "Numero reservado e nao usado apos interrupcao do sistema";

// Ends the open numbers; answers the texts for the user (voided numbers, and those still open
// because the voiding failed).
QStringList resolveNumerosAbertos(TfrmFuncoesAplicativo& funcoes, TfrmPrintNotasQel& console);

} // namespace vk::nfe
