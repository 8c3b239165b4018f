#pragma once
// The program's own files replaced by newer ones, whole or not at all: the plan is written down
// first, each current file copied to `exe_anterior/<stamp>/`, each new file written beside its
// place and renamed over it (the executable last), then the new executable run once with a
// self-check. Any failure puts every file back from the backup. A replacement stopped half way
// (the program killed) is rolled back by recuperaTrocaInterrompida() at the next start.
// Not yet called by the update's program-file items.
#include <QList>
#include <QString>

#include <functional>

namespace vk::atualizacao {

struct ArquivoTroca {
    QString novo; // the staged file (verified by the caller)
    QString nome; // its plain name in the program folder
};

// Copies `origem` beside `destino` and renames it over it: `destino` is the old file or the new,
// whole (the copy keeps the source's permissions).
bool poeInteiro(const QString& origem, const QString& destino);

// Runs the new executable with the self-check argument (no shell, no database); true on exit 0.
bool autoTestePrograma(const QString& executavel);
inline constexpr const char* kArgumentoAutoTeste = "--autoteste";

// True when every file is in place and the self-check passed; otherwise every file is as before.
bool trocaProgramas(const QString& pastaPrograma, const QList<ArquivoTroca>& arquivos, const QString& executavel, const QString& carimbo,
                    const std::function<bool(const QString&)>& autoTeste = autoTestePrograma);
// Rolls back a replacement whose plan is still written down; true when there was one.
bool recuperaTrocaInterrompida(const QString& pastaPrograma);

} // namespace vk::atualizacao
