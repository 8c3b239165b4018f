#pragma once
// The program's own files replaced by newer ones, whole or not at all: the plan is written down
// first, each current file copied to `exe_anterior/<stamp>/`, each new file written beside its
// place and renamed over it (the executable last), then the new executable run once with a
// self-check. Any failure puts every file back from the backup. A replacement stopped half way
// (the program killed) is rolled back at the next start (inicioDoPrograma(), the program's first
// call), which then runs the program in place again: a program that has not passed its
// self-check never goes on past its start.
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

// Each step of a replacement as it is reached (the tests stop the process there): "copia <name>"
// (its backup made), "plano" (the plan written), "troca <name>" (the new file in place),
// "autoteste" (the self-check begins), "conferido" (it passed, the plan still written), "desfaz
// <name>" (the old file back), "fim" (the plan removed).
using PassoTroca = std::function<void(const QString& passo)>;

// True when every file is in place and the self-check passed; otherwise every file is as before.
bool trocaProgramas(const QString& pastaPrograma, const QList<ArquivoTroca>& arquivos, const QString& executavel, const QString& carimbo,
                    const std::function<bool(const QString&)>& autoTeste = autoTestePrograma, const PassoTroca& aoPasso = {});
// Rolls back a replacement whose plan is still written down; true when there was one. `completa`
// says whether every file was put back (else the plan stays for the next try).
bool recuperaTrocaInterrompida(const QString& pastaPrograma, bool* completa = nullptr, const PassoTroca& aoPasso = {});

// What the start makes of the program folder before anything opens.
struct InicioPrograma {
    bool encerra = false; // this run ends here, with `codigo`
    int codigo = 0;
    QString mensagem; // for the user when the program cannot go on; empty otherwise
};

// The program's first call, before anything opens. A run with the self-check argument only
// proves that the new program starts: it ends at once with 0, touching nothing (the replacement
// that runs it is still under way). A replacement left half way is rolled back and the program
// now in place is run instead of this one (the same process, the same arguments): the running
// program may be the new one, never checked, whose files are gone. A roll-back that could not
// put every file back ends the run with a message naming the backup folder.
InicioPrograma inicioDoPrograma(const QStringList& argumentos, const QString& pastaPrograma);

// Starts `executavel` once this program has ended (its databases closed) and asks this program
// to close down as usual.
void reiniciaPrograma(const QString& executavel);

} // namespace vk::atualizacao
