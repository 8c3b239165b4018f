#include "FbApi.h"

#include <ibase.h>
#include <QByteArray>

#include <atomic>

namespace vk::db::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Status::Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}

Status::~Status()
{
    m_status->dispose();
}

namespace {
std::atomic<quint64> geracaoColunas{1};
}

void columnsChanged()
{
    ++geracaoColunas;
}

quint64 columnsGeneration()
{
    return geracaoColunas.load();
}

void rethrow(const Firebird::FbException& e, const QString& context)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, e.getStatus());
    const ISC_STATUS* errors = e.getStatus()->getErrors();
    const int sqlCode = isc_sqlcode(errors);
    long gds = (errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    // Keep a lock conflict visible even when it is not the first code of the vector.
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_gds
            && (value == isc_lock_conflict || value == isc_deadlock || value == isc_update_conflict)) {
            gds = long(value);
            break;
        }
        if (kind == isc_arg_cstring) ++p; // length, then pointer
    }
    QString message = QString::fromUtf8(buf).trimmed();
    if (!context.isEmpty()) message += QStringLiteral("\n") + context;
    throw DbError(message, sqlCode, gds);
}

} // namespace vk::db::fb

bool vk::db::DbError::isLockConflict() const
{
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_deadlock || m_gdsCode == isc_update_conflict
           || m_gdsCode == isc_lock_timeout;
}
