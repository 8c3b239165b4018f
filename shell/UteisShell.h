#pragma once
// The shell's small shared routines that the registers, sales and reports call: the warning
// dialog, CPF/CNPJ check digits, digits-only text, blanks and the choice of the printer by name.
#include <QString>
#include <QStringList>

// The warning dialog: "ATENÇÃO ! ...  " and a line break followed by the text, with OK and
// Cancel; true when OK was pressed.
bool MensagemAtencao(const QString& texto);

// Check digits (modulo 11) of a CPF (kind "F", 11 digits) or else a CNPJ (14 digits), after
// removing every non-digit. An empty number passes; a wrong length fails. With mostraMensagem a
// failure shows "CPF Inválido" or "CNPJ Inválido" in the warning dialog.
bool ValidaCpfCnpj(const QString& numero, const QString& tipo, bool mostraMensagem);

// The digits 0-9 of the text.
QString SomenteNumeros(const QString& texto);
// `quantidade` blanks.
QString EspacosBrancos(int quantidade);

// Makes the first printer whose name contains the text (without regard to case) the current
// printer and returns its index; -1 when none. With mostraMensagem: "Impressora para gerar PDF
// não informada." for an empty name, "Impressora: " + name + ", não foi localizada no spooler do
// windows" when none matches.
int SelecionaImpressora(const QString& nome, bool mostraMensagem);
// The same over a given list of printers (the system's list in SelecionaImpressora).
int SelecionaImpressoraDaLista(const QStringList& impressoras, const QString& nome, bool mostraMensagem);
// The printer chosen last, or empty for the system's default printer.
QString ImpressoraAtual();
