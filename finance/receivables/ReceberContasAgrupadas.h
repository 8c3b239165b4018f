#pragma once
// The grouped receipt of titles settles what a customer pays; a payment by card (or one that
// must leave with an NFC-e) is charged through the sales counter, which sells the amount as one
// item of its charge product and takes the card at its ordinary close. The window of the grouped
// receipt comes with the rest of the receivables; its charge through the counter is here, for it
// to call.
#include <platform/db/Decimal.h>

#include <QString>

#include <functional>

class QWidget;

class TfrmReceberContasAgrupadas {
public:
    // The counter shown modally in its receivables mode ("DO_CONTAS") for the amount, answering
    // the mode it ended in. The counter comes after the receivables, so the program's wiring sets
    // it; unset, no charge can be made.
    static inline std::function<QString(const vk::Decimal& valor, QWidget* pai)> abreFrenteCaixa;

    // Charges the amount through the counter: true only when the counter stored the sale of the
    // charge (it ended in "OPERACAO_CONFIRMADA"); a charge left with "Voltar", refused or not
    // stored answers false and nothing may be settled.
    static bool ExecutarOperacaoTEF_NFCE(const vk::Decimal& valor, QWidget* pai = nullptr);
};
