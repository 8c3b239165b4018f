#pragma once
// A failure of the engine. Its message() is a Portuguese text a user may read (what went wrong,
// in the user's words); the engine's own text, in English with the start of the statement that
// failed, is kept for the log and for support and never reaches a message box.
#include "DbError.h"

#include <QString>
#include <vector>

namespace vk::db {

class EngineError : public DbError {
public:
    EngineError(const QString& userText, int sqlCode, long gdsCode, QString engineText, std::vector<long> codes,
                std::vector<long> systemErrors = {})
        : DbError(userText, sqlCode, gdsCode), m_engineText(std::move(engineText)), m_codes(std::move(codes)),
          m_systemErrors(std::move(systemErrors)) {}
    const QString& engineText() const { return m_engineText; }
    // Whether the engine's status names this code anywhere (a string truncation under an
    // arithmetic exception, say).
    bool hasCode(long gds) const
    {
        for (long c : m_codes)
            if (c == gds) return true;
        return gdsCode() == gds;
    }
    // A full disk, a read-only one or no right to write where the engine writes: a fault the
    // shop mends (free space, the folder's rights) and trying again cannot.
    bool diskFault() const;

private:
    QString m_engineText;
    std::vector<long> m_codes;
    std::vector<long> m_systemErrors;
};

// The engine's own text of a failure, for a log; empty for the program's own refusals.
QString engineText(const DbError& e);
// What a user reads of a failure of the engine, from the codes of its status and the system's
// error numbers (errno) it carries: the cause in the user's words. `file` is the file the engine
// named under its I/O error (its folder is named to the user; empty when none).
QString userTextFor(const std::vector<long>& codes, const std::vector<long>& systemErrors = {}, const QString& file = {});
// The message of an engine failure a retry cannot mend (EngineError::diskFault); empty for any
// other failure. A failed commit tells this in place of "try again".
QString diskFaultMessage(const std::exception& e);

// Why a file could not be written in `folder`, for a user: a full disk, a read-only disk, no
// right to write there; what to do, naming the folder. Told by the system's text of the failure
// (`systemText`, as the file's errorString gave it: strerror in any language) or, when that says
// nothing, by the folder itself (free space, read-only, writable). Empty when none of these.
QString fileWriteFault(const QString& folder, const QString& systemText = {});
// A text too long for its column or its parameter (the engine's "string right truncation").
bool isTruncation(const DbError& e);

} // namespace vk::db
