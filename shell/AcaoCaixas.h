#pragma once
// Menu items of the desk, payment and small registers: the desk register in its three modes,
// the payment forms, the card brands of the desks, the invoice texts, the payment indices and
// the card types.
#include <QString>

// The desk register in a mode ("Caixa", "Tributos", "FormasPgto").
void AcaoCaixas(const QString& modo);
void AcaoFormasPagamento();
void AcaoBandeirasCartao();
void AcaoHistoricosNotas();
void AcaoIndicesPagar();
void AcaoCartoesCredito();
// The desk register's "Formas" button opens the payment forms of the desk exchange; the PDV
// menu items of the desk exchange (opening, closing, data update).
void instalaServicosCaixas();
void removeServicosCaixas();
