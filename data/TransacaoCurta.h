#pragma once
// Writes made apart from any operation, on purpose.
//
// The record API refuses a write (insert, update, delete, a block or a plain statement) on a
// module that no open operation of the thread holds: such a write sits in the module's working
// transaction until whoever commits that module next, so it is kept or lost by someone else's
// save. The few writes that live apart from the business operations on purpose (document numbers,
// the label queue, the barcode cache, settings rows, structure work...) say so at their call:
//
//     TransacaoCurta curta(modulo, "reserva da fila de etiquetas");
//     modulo.UPDATEFILE(...);
//     modulo.dtmCommit().exige();
//
// A declaration covers that one module, on this thread, while its scope lasts; an operation
// opened inside it still decides its own work.
#include <QString>

class RecordApi;

class TransacaoCurta {
public:
    TransacaoCurta(RecordApi& modulo, const char* motivo);
    ~TransacaoCurta();
    TransacaoCurta(const TransacaoCurta&) = delete;
    TransacaoCurta& operator=(const TransacaoCurta&) = delete;

    const char* motivo() const { return m_motivo; }
    // The innermost declaration of this thread over the module (none: nullptr).
    static const TransacaoCurta* declarada(const RecordApi& modulo);

private:
    const RecordApi* m_modulo;
    const char* m_motivo;
    TransacaoCurta* m_anterior;
};

namespace vk::dados {

// What the record API does with a write no operation holds and no short transaction declares:
// refuse it (the program's rule), or only note it in a file (a developer's survey of the writes
// still outside an operation: the environment variable VORLEN_ESCRITAS_SEM_OPERACAO names the
// file, and the program then refuses nothing).
enum class EscritaSemOperacao { Recusada, Registrada };
EscritaSemOperacao escritaSemOperacao();
void defineEscritaSemOperacao(EscritaSemOperacao modo);

// Called by every write of the record API before its statement: answers when an open operation
// holds the module or a short transaction declares it; otherwise throws a DbError naming the
// database and the table (a fault of the code: nothing was written), or notes it.
void confereEscrita(const RecordApi& modulo, const char* comando, const QString& tabela);

} // namespace vk::dados
