#pragma once
// The printer lists per computer: documents whose output setting is "Config do PC" print on
// each computer to the model and port of that computer's line in a list (a memo setting, one
// line per computer: name^model code^port^model^). The rules here are pure; the general
// configuration form edits the lists and reads them from the store.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace vk::config {

struct ImpressoraPc {
    QString nomePc;  // the computer's name, or part of it
    QString modelo;  // the model as chosen ("12 - Saida bematech ( dll/com )")
    QString porta;   // "COM1".."COM9", "<saida Spooler>", "LPT1".."LPT6", "USB" or empty
};

// The models and ports the editor offers.
const QStringList& modelosImpressoraPc();
const QStringList& portasImpressoraPc();

// The rows of a list text (blank lines are skipped; a missing field is empty).
std::vector<ImpressoraPc> leListaImpressoras(const QString& texto);
// The list text of the rows, lines ended by CR LF.
QString textoListaImpressoras(const std::vector<ImpressoraPc>& linhas);

// The output of a document on a computer: "port^model code". A fixed output gives itself in
// lower case and the code 0; "Config do PC" gives the first row whose name is contained in the
// computer's name (letter case ignored), or "^" when none.
QString saidaImpressao(const QString& saida, const QString& lista, const QString& computador);

// The condensed-print command for the setting edtCompactaNF: CR LF ESC M NUL for "01...",
// empty otherwise.
QByteArray comandoCompactacao(const QString& edtCompactaNF);

} // namespace vk::config
