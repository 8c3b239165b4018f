#pragma once
// The codes of the registers: tables have no unique keys, so nothing in the database stops a
// code being stored twice. These rules make sure a new row never takes a code that a row
// already holds, whether the code comes from a generator (which a maintenance job or an older
// installation may have set back) or from the highest code plus one.
#include "RecordApi.h"

#include <QString>

namespace vk::dados {

// True when a row of `tabela` holds `chave` in `campo`.
bool chaveEmUso(RecordApi& api, const QString& tabela, const QString& campo, int chave);

// The generator's next value that no row holds. A generator set back below the codes in use
// jumps past the highest one in one step, so the codes handed out go on from there. Throws
// DbError when no free code is found after a few attempts.
int proximaChaveLivre(RecordApi& api, const QString& gerador, const QString& tabela, const QString& campo);

} // namespace vk::dados
