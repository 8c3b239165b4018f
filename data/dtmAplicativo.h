#pragma once
// The main data module: the connection to the main database with its long-lived transaction,
// a report-only connection, the record API, the tables opened by keyword, and the card-payment
// switches and sale-price format of this workstation.
#include "KeywordTables.h"
#include "RecordApi.h"

#include <platform/db/Table.h>

#include <QString>
#include <map>
#include <memory>

class TdtmAplicativo : public RecordApi {
public:
    // dtmReceberCreate: locates the main database by its alias and connects it.
    explicit TdtmAplicativo(LocalizadorBancos& locais);
    // dtmReceberDestroy: rolls back uncommitted work and disconnects both connections.
    ~TdtmAplicativo();

    vk::db::Database& dtbAplicativo = mainDb;
    vk::db::Transaction& ibtAplicativo = mainTx;
    vk::db::Database& dtbAplicativoMrg = reportDb;
    vk::db::Transaction& ibtAplicativoMrg = reportTx;
    vk::db::Query qryBloqueio;
    vk::db::Query qryConfigGeral;

    void dtmConectBanco(bool conecta);
    void dtmConectBancoMrg(bool conecta);
    vk::Gravacao dtmCommit(vk::db::Table* table = nullptr);
    void dtmRollback();

    // Tables by keyword.
    void dtmAplicativoOpen(const QStringList& keywords);
    void dtmAplicativoclose(const QStringList& keywords);
    void dtmAplicativoclose_Control(const QString& id);
    vk::db::Table* tabela(const QString& keyword) const { return m_tables.table(keyword); }

    // Card payments and sale-price format of this workstation; a new workstation's row is
    // created first. False when that row could not be stored (the window shows it).
    bool AtivaConfiguracaoTEF();
    // The decimals of sale prices and their format, from the setting edtMerDecVenda (read by
    // AtivaConfiguracaoTEF, and again once a new installation's defaults are written).
    void leCasasDecimaisVenda();
    bool tefGravado = true; // the verdict of the opening's AtivaConfiguracaoTEF

    // The product edit lock (setting blockRecnoMercadoria): true when the product may be
    // edited here, holding the row lock until the next commit or rollback; false when another
    // workstation holds it. `sempre` takes the lock whatever the setting says (the product
    // register, where two workstations must never overwrite each other's edit).
    bool blockRecnoMercadoria(int codigo, bool sempre = false);
    // Guards of the product table, called by the product screens around an edit: before it
    // (queued stock updates are replayed and the table refreshed), after it began (the lock;
    // false when the edit was refused and cancelled), after a cancel (rollback, releasing the
    // lock). The insert guard cancels an insert begun on NUMERO_NF while TravaInclusao is set.
    void tblMercadoriasBeforeEdit();
    bool tblMercadoriasAfterEdit();
    void tblMercadoriasAfterCancel();
    void tblNumeroNFAfterInsert();

    QString PathBanco;
    bool TravaInclusao = false;

    bool TefHabilitado = false;
    bool TefVisaMaster = false;
    bool TefSitef = false;
    bool TefCodFormaPrz = false;
    bool TefFormaChq = false;
    bool TefCodFormaChq = false;
    bool TefFormaCrt = false;
    bool TefCodFormaCrt = false;
    bool TefEcfTermica = false;
    int TefNumViasCupom = 1;
    QString TefFormaCartao;
    QString TefFormaCheque;
    QString TefFormaPrazo;
    int CasasDecimaisVenda = 0;
    QString FormatoValorVenda;

    static constexpr const char* kArquivo = "Aplicativo.vkq";
    static constexpr const char* kAlias = "IBVORLEN_A";

private:
    std::map<QString, std::unique_ptr<vk::db::Table>> m_owned;
    KeywordTables m_tables{QStringLiteral("dtmAplicativoOpen")};
};

// Set by the program block (and by tests).
extern TdtmAplicativo* dtmAplicativo;

// Shown when another workstation holds the edit lock of a product.
inline const char* const kMsgProdutoEmEdicao = "Produto sendo editado por outro usuario.";

// The connection parameters every module uses: account and password from the environment
// (VORLEN_DB_USER, VORLEN_DB_PASSWORD) or the program's configuration file.
vk::db::ConnectParams parametrosConexao(const QString& databaseName, const QString& charset = QStringLiteral("UTF8"));
