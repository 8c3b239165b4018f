#include "EngineError.h"

#include <ibase.h>

#include <algorithm>
#include <cerrno>

namespace vk::db {

// What a user reads of a failure of the engine: its cause in the user's words, never the
// engine's English nor the statement (those go to the log).
QString userTextFor(const std::vector<long>& codes, const std::vector<long>& systemErrors)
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
    // A disk or permission fault is told by its cause, ahead of the lost connection it also
    // shows as: the shop can mend it (free space, the folder's rights), a retry cannot.
    const auto sistema = [&](long e) { return std::find(systemErrors.begin(), systemErrors.end(), e) != systemErrors.end(); };
    if (sistema(ENOSPC) || sistema(EDQUOT) || sistema(EFBIG))
        return QStringLiteral("Não há espaço livre no disco onde fica o banco de dados, e a gravação não foi feita. Libere "
                              "espaço no disco e tente novamente; se não souber como, chame o suporte técnico.");
    if (tem(isc_no_priv) || tem(isc_read_only_database) || sistema(EACCES) || sistema(EPERM) || sistema(EROFS))
        return QStringLiteral("O programa não tem permissão para gravar no banco de dados ou na pasta onde ele fica (arquivo "
                              "ou pasta só de leitura), e nada foi gravado. Peça ao responsável pelo computador que libere "
                              "a gravação nessa pasta e abra o programa de novo.");
    if (tem(isc_io_error) || tem(isc_bad_db_format) || tem(isc_unavailable) || tem(isc_network_error)
        || tem(isc_net_connect_err) || tem(isc_conn_lost) || tem(isc_lost_db_connection) || tem(isc_shutdown)
        || tem(isc_connect_reject) || tem(isc_bad_db_handle))
        return QStringLiteral("O banco de dados não pôde ser aberto ou a ligação com ele foi perdida. Confira se o "
                              "arquivo ou o servidor está disponível e tente novamente.");
    return QStringLiteral("O banco de dados recusou a operação (erro %1). Os detalhes foram registrados para o "
                          "suporte técnico.")
        .arg(codes.empty() ? 0L : codes.front());
}


} // namespace vk::db
