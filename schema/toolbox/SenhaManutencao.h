#pragma once
// The maintenance password that guards the toolbox's bulk stock jobs. It is a setting of the
// installation, never a literal of the program: "[manutencao] senha_hash" of vorlen.conf beside
// the executable holds its Argon2id hash (libsodium crypto_pwhash_str), so the password itself
// is stored nowhere. The shipped vorlen.conf holds the hash of the installation's default
// password. Without a hash no answer passes.
#include <QString>

namespace vk::toolbox {

// True when the typed text, upper-cased, is the maintenance password. The check takes the same
// time whatever the text, and the copies of the typed text are wiped.
bool senhaManutencaoConfere(QString digitada);

// Asks for it: the prompt "Senha:" captioned "Senha de acesso = gerencia ", its characters
// hidden (dialog "dlgSenhaManutencao", text box "edtSenha"). False when cancelled or wrong,
// without a message.
bool pedeSenhaManutencao();

} // namespace vk::toolbox
