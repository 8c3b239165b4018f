#pragma once
// The SPED staging module: the staging tables of the fiscal-document database as datasets, the
// record API of that database under the module's own name (every statement runs on the fiscal
// connection inside its working transaction) and the extra participants of the hand-entered
// documents. It owns no connection: everything is bound to the fiscal module's.
#include <data/Gravacao.h>
#include <data/KeywordTables.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class TdtmNFE;

class TdtmSped {
public:
    explicit TdtmSped(TdtmNFE& nfe);
    ~TdtmSped();
    TdtmSped(const TdtmSped&) = delete;
    TdtmSped& operator=(const TdtmSped&) = delete;

    TdtmNFE& nfe() const { return m_nfe; }

    // ---- The fiscal module's record API under this module's name ----
    vk::Gravacao dtmSpedCommit(vk::db::Table* table = nullptr);
    void dtmSpedRollback();
    void DeleteRegistro(const QString& table, const QString& where, const QVariantMap& params = {});
    int BuscaGerador(const QString& generator);
    void UPDATEFILE(const QString& table, const QString& set, const QString& where, const QVariantMap& params = {});
    void INSERTFILE(const QString& table, const QStringList& pairs);
    bool SelectFile(const QString& mode, const QString& table, const QString& where, const QVariantMap& params = {});
    bool SelectFileOrdemCampo(const QString& mode, const QString& table, const QString& where, const QString& order,
                              const QString& fields, const QVariantMap& params = {});
    bool SelectFileOrdem(const QString& mode, const QString& table, const QString& where, const QString& order,
                         const QVariantMap& params = {});

    // The next free value of a numbered column: its maximum plus 1 (1 for an empty table).
    int BuscaUltimo(const QString& table, const QString& field);

    // Opens the named staging tables ("tbl_491_495", "tbl_170", "tbl_0200", "tbl_c190",
    // "tblF120"; "ALL" for every one) under the open-table register of the management module.
    // A failure is told to the user (the staging tables come with the fiscal settings) and
    // answered false; the tables opened before it stay open.
    bool dtmSpedOpen(const QStringList& names);
    void dtmSpedClose(const QStringList& names);
    void dtmSpedClose_Control(const QString& id);

    // The participant query of a hand-entered register: the source expression of each column
    // (a column, "alias.column" or a quoted code such as 'J'), the FROM clause (a table and an
    // optional alias). Anything else is refused (DbError): these come from the program, never
    // from a user. The query answered is bound to the database's default transaction, closed.
    struct ColunasParticipante {
        QString cod_part, nome, endereco, bairro, cidade, uf, cep, cnpj, cpf, tipo, ie;
    };
    static std::unique_ptr<vk::db::Query> Monta_sql_Participante(const ColunasParticipante& colunas, const QString& from,
                                                                 vk::db::Database& db);
    // The document number (CNPJ digits when `tipo` is "J", else CPF digits) of the participant
    // with that code in the open participant query; keeps EFDPC_PART_EXTRA in step (updated when
    // a row of that number exists, else inserted). Empty when the code is not in the query.
    QString Ajusta_CNPJ_Participante(vk::db::Query& participantes, const QVariant& codPart);

    vk::db::Query qryprocesso;
    vk::db::Query qrySelect1;
    vk::db::Query qrySelect2;
    vk::db::Query qrySelect3;

    vk::db::Table tbl_491_495;
    vk::db::Table tbl_170;
    vk::db::Table tbl_0200;
    vk::db::Table tbl_c190;
    vk::db::Table tblD100;
    vk::db::Table tblC500;
    vk::db::Table tblD500;
    vk::db::Table tblF120;
    vk::db::Table tblParticipamente;

    static constexpr const char* kMsgSemTabelas = "Acesse a configuração da NFE para criar os arquivos do EFD.";

private:
    TdtmNFE& m_nfe;
    KeywordTables m_tabelas{QStringLiteral("dtmSpedOpen")};
};

// The module of the running program, created by the main window at its first activation.
extern TdtmSped* dtmSped;
