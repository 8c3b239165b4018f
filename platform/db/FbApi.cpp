#include "FbApi.h"
#include "EngineError.h"

#include <ibase.h>
#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <vector>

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
    std::vector<long> codes, systemErrors;
    // The text of an exception the database's own rules raise (a trigger's "EXCEPTION"): it is
    // written for the user, in the user's words, and goes to the user as it stands.
    QString textoDaRegra;
    // The file an I/O error names (its operation comes first, then the file).
    QString arquivoDoErro;
    bool excecao = false;
    long anterior = 0;
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
        if (kind == isc_arg_unix) { // the system's errno under an I/O error
            systemErrors.push_back(long(value));
            continue;
        }
        if (kind == isc_arg_gds) {
            codes.push_back(long(value));
            excecao = excecao || value == isc_except || value == isc_except2;
            anterior = long(value);
            continue;
        }
        QString texto;
        if (kind == isc_arg_cstring) {
            texto = QString::fromUtf8(reinterpret_cast<const char*>(*p), int(value)); // length, then pointer
            ++p;
        } else if (kind == isc_arg_string || kind == isc_arg_interpreted) {
            texto = QString::fromUtf8(reinterpret_cast<const char*>(value));
        }
        // The exception's name comes first, its message last.
        if (excecao && anterior == isc_random && !texto.trimmed().isEmpty()) textoDaRegra = texto.trimmed();
        if (anterior == isc_io_error && texto.contains(QLatin1Char('/'))) arquivoDoErro = texto;
    }
    // Keep a lock conflict visible even when it is not the first code of the vector.
    for (long c : codes)
        if (c == isc_lock_conflict || c == isc_deadlock || c == isc_update_conflict) {
            gds = c;
            break;
        }
    QString engine = QString::fromUtf8(buf).trimmed();
    if (!context.isEmpty()) engine += QStringLiteral("\n") + context;
    // For support: the engine's own words and the statement, which the user never sees. A lock
    // conflict is the daily wait for another workstation, which its callers try again.
    const bool conflito = gds == isc_lock_conflict || gds == isc_deadlock || gds == isc_update_conflict || gds == isc_lock_timeout;
    if (!conflito) qWarning("Erro do banco de dados: %s", qUtf8Printable(engine));
    const QString paraUsuario = textoDaRegra.isEmpty() ? userTextFor(codes, systemErrors, arquivoDoErro) : textoDaRegra;
    throw EngineError(paraUsuario, sqlCode, gds, engine, std::move(codes), std::move(systemErrors));
}

} // namespace vk::db::fb

bool vk::db::DbError::isLockConflict() const
{
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_deadlock || m_gdsCode == isc_update_conflict
           || m_gdsCode == isc_lock_timeout;
}

QString vk::db::engineText(const DbError& e)
{
    const auto* m = dynamic_cast<const EngineError*>(&e);
    return m ? m->engineText() : QString();
}

bool vk::db::isTruncation(const DbError& e)
{
    const auto* m = dynamic_cast<const EngineError*>(&e);
    return m && m->hasCode(isc_string_truncation);
}
