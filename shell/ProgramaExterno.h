#pragma once
// Outside programs the main window starts (remote support, mail sender, label program): found
// on the PATH or given by a full path, started detached with an argument list. A program that
// is not installed gives a clear message instead of a failure.
#include <QString>
#include <QStringList>

namespace vk::shell {

// The full path of the program, or empty when it is not installed.
QString LocalizaPrograma(const QString& programa);

// Starts the program. When it is missing or does not start, shows
// "Programa não encontrado: " + the description (and the program's name) and answers false.
bool IniciaProgramaExterno(const QString& programa, const QStringList& argumentos, const QString& descricao);

} // namespace vk::shell
