#pragma once
// The generic record API shared by every data module: selections (cursors the caller owns,
// rows by value, or the numbered queries), INSERT/UPDATE/DELETE of a table, generators,
// batched statements, and the commit convention. A module owns its main connection, its
// report connection and its queries.
//
// Values never become SQL text: the pairs' values are bound as parameters (after the value
// cleaning stored data relies on), table, field and generator names must be plain
// identifiers, and WHERE/SET texts take ":name" parameters passed in `params`.
#include "Gravacao.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

namespace vk::db {
class Table;
}
class LocalizadorBancos;

class RecordApi {
    friend class Operacao;

public:
    explicit RecordApi(const QString& moduleName);
    virtual ~RecordApi() = default;
    RecordApi(const RecordApi&) = delete;
    RecordApi& operator=(const RecordApi&) = delete;

    // Reads that nest: each call reads through a query of its own on the main connection, so
    // a read made while another is being walked leaves the other's rows alone.
    //
    //     auto contas = api.abreSelecao("CONTASC", "COD_CON >= :c", {{"c", 7}}, "COD_CON");
    //     for (; !contas->Eof(); contas->Next())
    //         QVariantMap dono = api.primeiraLinha("CLIENTES", "COD_CLI = :c", {{"c", contas->FieldByName("COD_CLI").value()}});
    //
    // abreSelecao answers the cursor open on its first row (Eof when none; left closed when a
    // look-up key is longer than its column, see abreBusca). Rows by value are keyed by the
    // column names as the engine gives them (upper case); primeiraLinha is empty when no row
    // matches. Empty `fields` reads every column, empty `order` leaves the order to the engine.
    std::unique_ptr<vk::db::Query> abreSelecao(const QString& table, const QString& where, const QVariantMap& params = {},
                                               const QString& order = {}, const QString& fields = {});
    QList<QVariantMap> linhas(const QString& table, const QString& where, const QVariantMap& params = {},
                              const QString& order = {}, const QString& fields = {});
    QVariantMap primeiraLinha(const QString& table, const QString& where, const QVariantMap& params = {},
                              const QString& fields = {}, const QString& order = {});
    // The current row of a cursor by value, keyed as above.
    static QVariantMap linhaAtual(const vk::db::Query& query);

    // The numbered selections, for the code that names their modes (built as abreSelecao
    // builds its statement). Modes "UM_REG" (first row only), "1".."4", "MRG" (report connection) and
    // "CLOSE" (any case, closes every selection query). Unknown modes do nothing (false).
    bool SelectFile(const QString& mode, const QString& table, const QString& where, const QVariantMap& params = {});
    bool SelectFileOrdemCampo(const QString& mode, const QString& table, const QString& where, const QString& order,
                              const QString& fields, const QVariantMap& params = {});
    bool SelectFileQry(vk::db::Query& query, const QString& table, const QString& where, const QString& fields,
                       const QVariantMap& params = {});
    // The query a mode fills (nullptr for none); modules with other query slots override them.
    virtual vk::db::Query* selectQuery(const QString& mode);
    virtual vk::db::Query* ordemCampoQuery(const QString& mode);

    void INSERTFILE(const QString& table, const QStringList& pairs);
    void INSERTFILE_LOG(const QString& table, const QStringList& pairs);
    void UPDATEFILE(const QString& table, const QString& set, const QString& where, const QVariantMap& params = {});
    void UPDATEFILE_Matriz(const QString& table, const QString& where, const QStringList& pairs,
                           const QVariantMap& params = {});
    void DeleteRegistro(const QString& table, const QString& where, const QVariantMap& params = {});
    // Deletes exactly one row: the one whose row key (RDB$DB_KEY, as a query read it) is `linha`,
    // and only while it still satisfies `where` (the record's code), so a row key the engine
    // gave to another row meanwhile deletes nothing. Tables have no unique keys: a register's
    // delete goes through here, never through a WHERE on a code two rows may share.
    // Answers the rows deleted (0 or 1).
    int DeleteRegistroLinha(const QString& table, const QVariant& linha, const QString& where,
                            const QVariantMap& params = {});
    int BuscaGerador(const QString& generator);
    int BuscaUltimo(const QString& field, const QString& table);

    // Batched statements: "Abre Bloco", rows..., "Fecha Bloco".
    void INSERTFILE_EM_BLOCO(const QString& commandOrTable, const QStringList& pairs = {});
    void UPDATEFILE_EM_BLOCO(const QString& commandOrTable, const QString& where = {}, const QString& set = {},
                             const QStringList& pairs = {});
    static constexpr int kBlockLimit = 16000;

    bool LogAtivo = false;

    // The database in the user's words ("principal", "de contas a receber"...), for messages.
    QString nomeDoBanco() const;

    // Locks an edit holds across the commits made while it lasts (a retaining commit ends the
    // transaction's locks): after every successful commit of this module's working transaction
    // each is taken again. The edit says so once, at its start, and lets go at its end.
    void mantemBloqueio(const QString& nome, std::function<bool()> retoma);
    void liberaBloqueio(const QString& nome);
    // Takes the held locks again; false when one could not be taken (another workstation
    // got the row between the commit and now).
    bool retomaBloqueios();

    // The value cleaning of INSERTFILE and UPDATEFILE_Matriz: "," -> ".", quotes -> blank.
    static QString limpaValor(const QString& value);
    // Throws DbError unless the text is a plain SQL identifier (a table, field or generator).
    static const QString& checkName(const QString& name);
    // Opens a look-up. A key longer than its column (the engine's "string right truncation"
    // on a parameter) matches no row: the query is left closed and the answer is false.
    static bool abreBusca(vk::db::Query& query);

protected:
    // The database name of an alias's location: the stored location followed by the module's
    // file name, unless the location names the file itself (".GDB" or ".VKQ").
    static QString localizaBanco(LocalizadorBancos& locais, const QString& alias, const QString& arquivo);
    // Called before a read of abreSelecao/linhas/primeiraLinha: modules that connect on first
    // use connect here.
    virtual void garanteConexao() {}
    // Writes the SELECT of a selection into the query and binds its parameters.
    static void montaSelecao(vk::db::Query& q, bool primeira, const QString& table, const QString& where,
                             const QVariantMap& params, const QString& order, const QString& fields);
    // Connects the main connection when needed, starts its transaction and makes sure the
    // one-row table GERADOR holds its row.
    void conectaGarantindoGerador();
    // Opens (true) or rolls back and closes (false) the report-only connection.
    void conectaRelatorio(bool conecta);

    // How INSERTFILE treats the pairs. The main module leaves out pairs with an empty value and
    // blanks quotes of both kinds; the receivables and cash-book twins keep every pair and
    // leave double quotes in the value.
    struct InsertRules {
        bool keepEmptyValues = false;
        bool keepDoubleQuotes = false;
        bool keepValues = false;       // INSERTFILE binds the values as given (no cleaning at all)
        bool skipEmptyUpdates = false; // UPDATEFILE_Matriz leaves a column with an empty value as it is
    };
    InsertRules m_insertRules;
    // The selection queries "CLOSE" closes.
    virtual QList<vk::db::Query*> selectionQueries();

    // The commit convention: apply the table's pending row, commit retaining; on failure roll
    // back retaining, audit "COMMITERRO", answer why (the `vk::Gravacao`). While an
    // open operation holds the module it is refused with a DbError: the commit would end the
    // operation's savepoints, so half of its work would be kept.
    vk::Gravacao commitConvention(vk::db::Table* table);
    void rollbackConvention();
    void audit(const QString& op, const QString& log, const QString& memo);

    QString m_moduleName;

public:
    vk::db::Database mainDb;
    vk::db::Database reportDb;
    vk::db::Transaction& mainTx;
    vk::db::Transaction reportTx;
    vk::db::Query qryprocesso;
    vk::db::Query qrySelect1;
    vk::db::Query qrySelect2;
    vk::db::Query qrySelect3;
    vk::db::Query qrySelect4;
    vk::db::Query qrySelectMrg;
    vk::db::Query qryProcessoBloco;

private:
    void addToBlock(const QString& statement);
    void openBlock();
    void closeBlock();
    std::map<QString, std::function<bool()>> m_bloqueios;
    int m_blockCount = 0;
    QStringList m_blockLines;
};

// The message of a failed commit, shown by every data module.
inline const char* const kMsgTransacaoNaoEfetuada = "Transação não efetuada, será revertida, favor tentar novamente.";
// What a window shows of a failed store: the program's own refusal as it stands, the engine's
// failure as the standard text.
inline QString textoParaUsuario(const vk::db::DbError& e)
{
    return e.fromEngine() ? QString::fromUtf8(kMsgTransacaoNaoEfetuada) : e.message();
}
