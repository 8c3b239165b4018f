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
    EngineError(const QString& userText, int sqlCode, long gdsCode, QString engineText, std::vector<long> codes)
        : DbError(userText, sqlCode, gdsCode), m_engineText(std::move(engineText)), m_codes(std::move(codes)) {}
    const QString& engineText() const { return m_engineText; }
    // Whether the engine's status names this code anywhere (a string truncation under an
    // arithmetic exception, say).
    bool hasCode(long gds) const
    {
        for (long c : m_codes)
            if (c == gds) return true;
        return gdsCode() == gds;
    }

private:
    QString m_engineText;
    std::vector<long> m_codes;
};

// The engine's own text of a failure, for a log; empty for the program's own refusals.
QString engineText(const DbError& e);
// What a user reads of a failure of the engine, from the codes of its status and the system's
// error numbers (errno) it carries: the cause in the user's words.
QString userTextFor(const std::vector<long>& codes, const std::vector<long>& systemErrors = {});
// A text too long for its column or its parameter (the engine's "string right truncation").
bool isTruncation(const DbError& e);

} // namespace vk::db
