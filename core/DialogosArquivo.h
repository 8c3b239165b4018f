#pragma once
// The name prompt and the file choosers the reports, the e-mail form and the spreadsheet export
// ask through. Each is a Qt dialog shown through the modal door, so tests answer it by script
// (objectName "dlgPedeTexto", "dlgSalvarArquivo", "dlgAbrirArquivo", "dlgAbrirArquivos",
// "dlgEscolherPasta").
#include <QString>
#include <QStringList>

class QWidget;

namespace vk::core {

// A one-line prompt with a default answer; empty when cancelled (`ok` tells them apart).
QString pedeTexto(const QString& titulo, const QString& rotulo, const QString& padrao, bool* ok = nullptr);

// A Delphi-style filter ("Microsoft Excel|*.xlsx|Todos|*.*") as a Qt name filter list.
QStringList filtrosQt(const QString& filtroDelphi);

// The save dialog: the chosen file (native path), or empty when cancelled. The start folder
// may be a Windows path ("C:\") and goes through the drive mapping. The dialog never asks
// about replacing a file: callers that care ask themselves.
QString escolheArquivoSalvar(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                             const QString& extensaoPadrao = QString(), QWidget* pai = nullptr);

// The open dialog for one existing file: the chosen file, empty when cancelled.
QString escolheArquivoAbrir(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                            QWidget* pai = nullptr);

// The XML chooser of the transport documents' entries ("Localizar arquivo XML"): the chosen
// file, empty when cancelled.
QString escolheArquivoXml(QWidget* pai = nullptr);

// The open dialog for several existing files: the chosen files, empty when cancelled.
QStringList escolheArquivosAbrir(const QString& titulo, const QString& pastaInicial, const QString& filtroDelphi,
                                 QWidget* pai = nullptr);

// The folder chooser: the chosen folder (native path), or empty when cancelled.
QString escolhePasta(const QString& titulo, const QString& pastaInicial, QWidget* pai = nullptr);

} // namespace vk::core
