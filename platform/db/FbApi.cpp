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

namespace {

// What a user reads of a failure of the engine: its cause in the user's words, never the
// engine's English nor the statement (those go to the log).
QString textoParaUsuario(const std::vector<long>& codes)
{
    const auto tem = [&](long c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    if (tem(isc_transliteration_failed) || tem(isc_malformed_string))
        return QStringLiteral("Um texto informado tem um caractere que o banco de dados não guarda (emojis e símbolos "
                              "especiais não são aceitos). Apague-o ou troque-o por uma letra ou um sinal comum e tente "
                              "novamente.");
    if (tem(isc_dsql_string_byte_length) || tem(isc_dsql_string_char_length))
        return QStringLiteral("Um texto informado é longo demais para ser gravado. Encurte-o e tente novamente.");
    if (tem(isc_string_truncation))
        return QStringLiteral("Um texto informado é mais longo do que o campo aceita. Encurte-o e tente novamente.");
    if (tem(isc_numeric_out_of_range) || tem(isc_arith_except))
        return QStringLiteral("Um número informado está fora do que o campo aceita. Confira o valor e tente novamente.");
    if (tem(isc_lock_conflict) || tem(isc_deadlock) || tem(isc_update_conflict) || tem(isc_lock_timeout))
        return QStringLiteral("O registro está sendo alterado em outra estação. Aguarde um instante e tente novamente.");
    if (tem(isc_unique_key_violation) || tem(isc_no_dup))
        return QStringLiteral("Já existe um registro gravado com estes dados (código repetido).");
    if (tem(isc_foreign_key))
        return QStringLiteral("O registro está ligado a outros registros e não pode ser alterado nem excluído.");
    if (tem(isc_not_valid) || tem(isc_check_constraint) || tem(isc_not_valid_for) || tem(isc_not_valid_for_var))
        return QStringLiteral("Um valor obrigatório não foi informado ou não é aceito pelo campo.");
    if (tem(isc_rec_in_limbo))
        return QStringLiteral("Uma gravação interrompida está pendente neste banco de dados. Feche o programa em todas "
                              "as estações e abra-o de novo; se a mensagem voltar, chame o suporte técnico.");
    if (tem(isc_login))
        return QStringLiteral("O servidor do banco de dados recusou o usuário ou a senha das configurações.");
    if (tem(isc_io_error) || tem(isc_bad_db_format) || tem(isc_unavailable) || tem(isc_network_error)
        || tem(isc_net_connect_err) || tem(isc_conn_lost) || tem(isc_lost_db_connection) || tem(isc_shutdown)
        || tem(isc_connect_reject) || tem(isc_bad_db_handle))
        return QStringLiteral("O banco de dados não pôde ser aberto ou a ligação com ele foi perdida. Confira se o "
                              "arquivo ou o servidor está disponível e tente novamente.");
    return QStringLiteral("O banco de dados recusou a operação (erro %1). Os detalhes foram registrados para o "
                          "suporte técnico.")
        .arg(codes.empty() ? 0L : codes.front());
}

} // namespace

void rethrow(const Firebird::FbException& e, const QString& context)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, e.getStatus());
    const ISC_STATUS* errors = e.getStatus()->getErrors();
    const int sqlCode = isc_sqlcode(errors);
    long gds = (errors[0] == isc_arg_gds) ? long(errors[1]) : 0;
    std::vector<long> codes;
    // The text of an exception the database's own rules raise (a trigger's "EXCEPTION"): it is
    // written for the user, in the user's words, and goes to the user as it stands.
    QString textoDaRegra;
    bool excecao = false;
    long anterior = 0;
    for (const ISC_STATUS* p = errors; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        const ISC_STATUS value = *p++;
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
    const QString paraUsuario = textoDaRegra.isEmpty() ? textoParaUsuario(codes) : textoDaRegra;
    throw EngineError(paraUsuario, sqlCode, gds, engine, std::move(codes));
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
