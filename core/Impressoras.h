#pragma once
// The choice of the printer by name, for the reports and for the PDF made through a printer.
#include <QString>
#include <QStringList>

// Makes the first printer whose name contains the text (without regard to case) the current
// printer and returns its index; -1 when none. With mostraMensagem: "Impressora para gerar PDF
// não informada." for an empty name, "Impressora: " + name + ", não foi localizada no spooler do
// windows" when none matches.
int SelecionaImpressora(const QString& nome, bool mostraMensagem);
// The same over a given list of printers (the system's list in SelecionaImpressora).
int SelecionaImpressoraDaLista(const QStringList& impressoras, const QString& nome, bool mostraMensagem);
// The printer chosen last, or empty for the system's default printer.
QString ImpressoraAtual();
