#pragma once
// The program's own files replaced by newer ones, whole or not at all: the plan is written down
// first, each current file copied to `exe_anterior/<stamp>/`, each new file written beside its
// place and renamed over it (the executable last), then the new executable run once with a
// self-check. Any failure puts every file back from the backup. A replacement stopped half way
// (the program killed) is rolled back by recuperaTrocaInterrompida() at the next start
// (inicioDoPrograma(), the program's first call).
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vk::atualizacao {

struct ArquivoTroca {
    QString novo; // the staged file (verified by the caller)
    QString nome; // its plain name in the program folder
};

// Copies `origem` beside `destino` and renames it over it: `destino` is the old file or the new,
// whole. The copy keeps the source's modification time, and its permissions unless others are
// given.
bool poeInteiro(const QString& origem, const QString& destino, QFileDevice::Permissions permissoes = {});

// Runs the new executable with the self-check argument (no shell, no database); true on exit 0.
bool autoTestePrograma(const QString& executavel);
inline constexpr const char* kArgumentoAutoTeste = "--autoteste";

// True when every file is in place and the self-check passed; otherwise every file is as before.
// `aposTroca` hears each name once its new file is in place.
bool trocaProgramas(const QString& pastaPrograma, const QList<ArquivoTroca>& arquivos, const QString& executavel, const QString& carimbo,
                    const std::function<bool(const QString&)>& autoTeste = autoTestePrograma,
                    const std::function<void(const QString&)>& aposTroca = {});
// Rolls back a replacement whose plan is still written down; true when there was one.
bool recuperaTrocaInterrompida(const QString& pastaPrograma);

// The program's first call, before anything opens. A run with the self-check argument only
// proves that the new program starts: true, and it ends at once with 0, touching nothing (the
// replacement that runs it is still under way). Otherwise a replacement left half way is rolled
// back, and false.
bool inicioDoPrograma(const QStringList& argumentos, const QString& pastaPrograma);

// Starts `executavel` once this program has ended (its databases closed) and asks this program
// to close down as usual.
void reiniciaPrograma(const QString& executavel);

} // namespace vk::atualizacao
