#pragma once
// The EFD writer's own tables in the fiscal-document database: their preparation before a run
// (only what is missing is made) and the names of the units of measure, kept across runs.
#include <QString>

#include <functional>
#include <optional>

class TdtmNFE;

namespace vk::efd {

// Makes what the writer needs and the database lacks: EFDCONSOLIDA (with N_REG), UNIDADE_MEDIDA,
// the columns COD_MOD_DOC, SER_DOC, CONTROL_NT, NUM_DOC and COD_EST of EFDPC170 and COD_EST of
// BLOCO_491_495 and EFDPC491495. Each statement stands alone, in a short transaction of its own
// (structure work), and one the engine refuses is left for the next run. Answers the
// statements that ran.
int CreateTableTmp(TdtmNFE& nfe);

// Asks the user for a unit's name: the prompt; nothing when the user cancelled.
using PerguntaUnidade = std::function<std::optional<QString>(const QString& prompt)>;

// The name of the unit abbreviated `unid` (cut to 10): from UNIDADE_MEDIDA, or asked ("Apelido: "
// + abbreviation) until a name is typed and then kept (cut to 30) and returned as typed.
// Cancelling the question throws GeracaoCancelada: the run writes no file. The kept row is part
// of the caller's work on the fiscal database.
QString NomeDaUnidade(TdtmNFE& nfe, const QString& unid, const PerguntaUnidade& pergunta);

} // namespace vk::efd
