/*
 * Turns the codes and errno values of a failed engine call, or the system's text of a failed file
 * write, into Portuguese sentences that say what the user can do. userTextFor tests the engine's
 * codes in a fixed order and the first match decides the text, so a specific cause has to stand
 * above the general ones it arrives with. fileWriteFault works from the system's text and then
 * from the folder itself. Both take their folder wording from faultText, and
 * EngineError::diskFault shares the errno grouping with fileWriteFault. Nothing is kept between
 * calls.
 */
#include "EngineError.h"

#include <ibase.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vk::db {

namespace {

// Causes are grouped by what the user can do about them: free space, pick another folder, or ask
// for the right to write.
enum class Fault { None, Full, ReadOnly, Denied };

// A used-up quota and a file over the size limit count as Full along with ENOSPC. Any other number
// gives None, which diskFault takes as no disk fault.
Fault faultOfErrno(long e)
{
    if (e == ENOSPC || e == EDQUOT || e == EFBIG) return Fault::Full;
    if (e == EROFS) return Fault::ReadOnly;
    if (e == EACCES || e == EPERM) return Fault::Denied;
    return Fault::None;
}

// The folder as the user knows it.
QString shown(const QString& folder)
{
    // A relative folder is resolved against the current directory and "." and ".." are folded, so
    // "/dados/x/../copia" is shown as "/dados/copia", with the platform's own separators.
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

// The folder goes into the text through shown(), so callers pass it as they have it. None gives an
// empty string, which fileWriteFault's callers read as "no cause found".
QString faultText(Fault f, const QString& folder)
{
    switch (f) {
    case Fault::Full:
        return QStringLiteral("O disco da pasta %1 está cheio: não há espaço livre para gravar, e tentar de novo não adianta "
                              "enquanto ele estiver cheio. Libere espaço nesse disco (apague ou mova arquivos que não servem "
                              "mais) e tente novamente; se não souber como, chame o suporte técnico.")
            .arg(shown(folder));
    case Fault::ReadOnly:
        return QStringLiteral("A pasta %1 está num disco só de leitura, e nada pode ser gravado nela. Escolha outra pasta ou "
                              "peça ao responsável pelo computador que libere a gravação nesse disco.")
            .arg(shown(folder));
    case Fault::Denied:
        return QStringLiteral("O programa não tem permissão para gravar na pasta %1. Escolha outra pasta ou peça ao "
                              "responsável pelo computador que libere a gravação nela.")
            .arg(shown(folder));
    // There is no default label, so a compiler that checks switches can point here when a value is
    // added to Fault.
    case Fault::None: break;
    }
    return {};
}

} // namespace

// One recognised errno anywhere in the list is enough. A read-only database is reported by an
// engine code and may carry no errno, so it is asked for separately.
bool EngineError::diskFault() const
{
    for (long e : m_systemErrors)
        if (faultOfErrno(e) != Fault::None) return true;
    return hasCode(isc_read_only_database);
}

// The cast is made on a pointer, so an exception of another type gives null and an empty result
// instead of a std::bad_cast. The text returned is the one chosen when the error was thrown.
QString diskFaultMessage(const std::exception& e)
{
    const auto* engine = dynamic_cast<const EngineError*>(&e);
    return engine && engine->diskFault() ? engine->message() : QString();
}

QString fileWriteFault(const QString& folder, const QString& systemText)
{
    // The system's text in the language it was written in, or its English words.
    for (const int e : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM})
        if (!systemText.isEmpty() && systemText.contains(QString::fromLocal8Bit(std::strerror(e)), Qt::CaseInsensitive))
            return faultText(faultOfErrno(e), folder);
    // These fragments catch an English text when strerror answers in another language. They are
    // parts of the usual messages, such as "not permitted" in "Operation not permitted", so words
    // around them do not matter.
    static const struct {
        const char* words;
        Fault fault;
    } ingles[] = {{"No space left", Fault::Full},    {"Disk quota", Fault::Full},         {"File too large", Fault::Full},
                  {"Read-only file system", Fault::ReadOnly}, {"Permission denied", Fault::Denied}, {"not permitted", Fault::Denied}};
    for (const auto& i : ingles)
        if (systemText.contains(QLatin1String(i.words), Qt::CaseInsensitive)) return faultText(i.fault, folder);
    // The folder itself: the nearest one that exists.
    QFileInfo info(QFileInfo(folder).absoluteFilePath());
    while (!info.exists() && !info.isRoot() && info.absolutePath() != info.absoluteFilePath()) info = QFileInfo(info.absolutePath());
    // The storage is asked through the nearest existing ancestor, since a folder still to be
    // created belongs to no mounted volume by itself. If only /a exists, /a/b/c is judged by /a,
    // while the message still names /a/b/c.
    const QStorageInfo disk(info.absoluteFilePath());
    // Read-only first: such a disk has no space to offer either.
    if (disk.isValid() && disk.isReadOnly()) return faultText(Fault::ReadOnly, folder);
    // Less than 64 KiB counts as full: 65535 free bytes report a full disk and 65536 do not. The
    // validity test comes first because an invalid storage answers -1 bytes, which would pass for
    // a full one.
    if (disk.isValid() && disk.isReady() && disk.bytesAvailable() < 64 * 1024) return faultText(Fault::Full, folder);
    if (info.isDir() && !info.isWritable()) return faultText(Fault::Denied, folder);
    return {};
}

// What a user reads of a failure of the engine: its cause in the user's words, never the
// engine's English nor the statement (those go to the log).
QString userTextFor(const std::vector<long>& codes, const std::vector<long>& systemErrors, const QString& file)
{
    // Looks through the whole list, because the telling code often follows a general one and is
    // not the first.
    const auto tem = [&](long c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    // Stands above the number test below, since the engine can report a failed transliteration
    // under a general arithmetic exception.
    if (tem(isc_transliteration_failed) || tem(isc_malformed_string))
        return QStringLiteral("Um texto informado tem um caractere que o banco de dados não guarda (emojis e símbolos "
                              "especiais não são aceitos). Apague-o ou troque-o por uma letra ou um sinal comum e tente "
                              "novamente.");
    if (tem(isc_dsql_string_byte_length) || tem(isc_dsql_string_char_length))
        return QStringLiteral("Um texto informado é longo demais para ser gravado. Encurte-o e tente novamente.");
    // Has to precede the isc_arith_except test: with the codes {isc_arith_except,
    // isc_string_truncation} the user is told of a long text, where the other order would blame a
    // number.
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
    // A disk or permission fault is told by its cause, ahead of the lost connection it also
    // shows as: the shop can mend it (free space, the folder's rights), a retry cannot.
    const auto sistema = [&](long e) { return std::find(systemErrors.begin(), systemErrors.end(), e) != systemErrors.end(); };
    // With isc_io_error, ENOSPC and the file /dados/loja.fdb, the answer names /dados and asks for
    // free space. Below the isc_io_error test, the same failure would read as a lost connection.
    if (sistema(ENOSPC) || sistema(EDQUOT) || sistema(EFBIG)) {
        // The folder the engine wrote to: the database's, or its work files'.
        if (!file.isEmpty())
            return QStringLiteral("Não há espaço livre no disco onde o banco de dados grava, e a gravação não foi feita. ")
                   + faultText(Fault::Full, QFileInfo(file).absolutePath());
        return QStringLiteral("Não há espaço livre no disco onde fica o banco de dados, e a gravação não foi feita; tentar de "
                              "novo não adianta enquanto o disco estiver cheio. Libere espaço no disco e tente novamente; se "
                              "não souber como, chame o suporte técnico.");
    }
    // Also ahead of the connection test, so an I/O error that carries EACCES is told as a missing
    // permission.
    if (tem(isc_no_priv) || tem(isc_read_only_database) || sistema(EACCES) || sistema(EPERM) || sistema(EROFS))
        return QStringLiteral("O programa não tem permissão para gravar no banco de dados ou na pasta onde ele fica (arquivo "
                              "ou pasta só de leitura), e nada foi gravado. Peça ao responsável pelo computador que libere "
                              "a gravação nessa pasta e abra o programa de novo.");
    if (tem(isc_io_error) || tem(isc_bad_db_format) || tem(isc_unavailable) || tem(isc_network_error)
        || tem(isc_net_connect_err) || tem(isc_conn_lost) || tem(isc_lost_db_connection) || tem(isc_shutdown)
        || tem(isc_connect_reject) || tem(isc_bad_db_handle))
        return QStringLiteral("O banco de dados não pôde ser aberto ou a ligação com ele foi perdida. Confira se o "
                              "arquivo ou o servidor está disponível e tente novamente.");
    // The number shown is the first code of the list, or 0 when the list is empty, where front()
    // would be undefined.
    return QStringLiteral("O banco de dados recusou a operação (erro %1). Os detalhes foram registrados para o "
                          "suporte técnico.")
        .arg(codes.empty() ? 0L : codes.front());
}


} // namespace vk::db
