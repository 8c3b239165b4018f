#pragma once
// Internal: access to the Firebird OO API and the translation of its errors.
#include "DbError.h"

#include <firebird/Interface.h>
#include <QString>

namespace vk::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// A status wrapper that throws Firebird::FbException on error.
class Status {
public:
    Status();
    ~Status();
    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::ThrowStatusWrapper* get() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Turns an engine exception into a DbError with the engine's message.
[[noreturn]] void rethrow(const Firebird::FbException& e, const QString& context = QString());

} // namespace vk::db::fb
