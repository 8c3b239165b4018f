#pragma once
// Every database failure reaches callers as a DbError carrying the engine's own message,
// which the callers turn into the texts the user sees.
#include <QString>
#include <stdexcept>

namespace vk::db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int sqlCode = 0, long gdsCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode) {}
    const QString& message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // A lock conflict with another connection (update conflict, deadlock, no-wait lock, a
    // wait that reached the lock time-out).
    bool isLockConflict() const;
    // Whether the engine raised it (its text is the engine's, never shown to a user); the
    // program's own refusals carry no engine code.
    bool fromEngine() const { return m_sqlCode != 0 || m_gdsCode != 0; }

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

} // namespace vk::db
