#pragma once
// The fiscal-document data module: the fiscal-document database (electronic-document settings
// CONFIGNFE, transmission states, correction letters and events, NCM tax rates, postal codes,
// tax-file staging) with its record API, its tables by keyword, and a second, optional
// connection to the database of the maker's own emitter program with a twin of each writing
// operation. The fiscal database is connected on first use, the emitter's only when asked.
//
// Rules of this module's record API: INSERTFILE binds the values as given and leaves out pairs
// with an empty value; UPDATEFILE_Matriz leaves out pairs with an empty value (all empty: no
// statement); nothing is written to the audit log LOG_GERAL. The emitter's INSERTFILE keeps
// every named pair, an empty value written as ''.
#include "KeywordTables.h"
#include "RecordApi.h"

#include <platform/db/MemTable.h>
#include <platform/db/Table.h>

#include <map>
#include <memory>

class TdtmNFE : public RecordApi {
public:
    explicit TdtmNFE(LocalizadorBancos& locais);
    ~TdtmNFE() override;

    vk::db::Database& dtbNFE = mainDb;
    vk::db::Transaction& ibtNFE = mainTx;

    // ---- Connections ----
    // true: connects when not connected and starts the transaction; false: closes the tables,
    // ends the transaction and disconnects.
    void dtmConectBanco(bool conecta);
    // The emitter's database, named by its location (server and path, CONFIGNFE.PATH_BD_EMISSOR_NFE),
    // reached with the installation's server account like every other database.
    void setBancoEmissor(const QString& local);
    // true: answers true when connected or once connected, false (nothing shown) when the
    // connection fails; false: disconnects and answers true.
    bool dtmConectBancoEmissor(bool conecta);

    // ---- Commit convention ----
    vk::Gravacao dtmNFECommit(vk::db::Table* table = nullptr);
    vk::Gravacao dtmNFECommit_emissor();
    // The emitter's connection as a module of its own, for an operation that writes it
    // (op.usa(nfe.emissor())).
    RecordApi& emissor();
    void dtmNFERollback();
    // Reads tblConfigNFE again when it is open and not being edited.
    void dtmNFERefresh();

    // ---- Select slots: "1", "2", "3" on the fiscal database, "E" on the emitter's (exact
    // modes; "CLOSE" in any case closes the three fiscal slots) ----
    vk::db::Query* selectQuery(const QString& mode) override;
    vk::db::Query* ordemCampoQuery(const QString& mode) override;
    bool SelectFileOrdem(const QString& mode, const QString& table, const QString& where, const QString& order,
                         const QVariantMap& params = {});

    // ---- The emitter's twins ----
    void INSERTFILE_emissor(const QString& table, const QStringList& pairs);
    void UPDATEFILE_Emissor(const QString& table, const QString& set, const QString& where, const QVariantMap& params = {});
    void UPDATEFILE_Matriz_Emissor(const QString& table, const QString& where, const QStringList& pairs,
                                   const QVariantMap& params = {});
    void DeleteRegistro_Emissor(const QString& table, const QString& where, const QVariantMap& params = {});
    int BuscaGerador_Emissor(const QString& generator);

    // ---- Tables by keyword: "ConfigNFE", "Carta", "ItensCarta", "NcmImposto", "EventoNFE",
    // "DanfeNFE", "Cep", "DanfeCte" (any case; "ALL" for every one) ----
    // A missing table among the first five is left closed and its message kept in
    // avisosAbertura() (the window that asked shows them); the others throw.
    void dtmNFEOpen(const QStringList& keywords);
    void dtmNFEClose(const QStringList& keywords);
    void dtmNFEClose_Control(const QString& id);
    vk::db::Table* tabela(const QString& keyword) const { return m_tables.table(keyword); }
    vk::db::Table& tblConfigNFE() const { return *m_tables.table(QStringLiteral("ConfigNFE")); }
    const QStringList& avisosAbertura() const { return m_avisos; }

    // The emitter's tax-regime code (COD_REG_TRIB: 1 Simples nacional, 3 regime normal) of the
    // settings row of the CNPJ (compared by its digits, masked or not); the first row when the
    // CNPJ is empty; 0 when there is no such row.
    int RegimeTributacao(const QString& cnpj);

    // ---- The printer list of the print commands ----
    vk::db::MemTable tblListPrint; // nCopia, printSetup
    bool ListPrintMontada = false;
    // While the list is built no row may be added: an appended row is cancelled at once.
    void tblListPrintAfterInsert();

protected:
    void garanteConexao() override { dtmConectBanco(true); }
    QList<vk::db::Query*> selectionQueries() override;

public:
    QString PathBanco;
    QString& PathBancoNFE = PathBanco;
    static constexpr const char* kArquivo = "Danfe.vkq";
    static constexpr const char* kAlias = "IBAPLDANFE";

private:
    class Emissor;
    std::unique_ptr<Emissor> m_emissor;

public:
    vk::db::Database& dtbNfeEmissor;
    vk::db::Transaction& ibtNfeEmissor;
    vk::db::Query& qryProcessoEmissor;

private:
    std::map<QString, std::unique_ptr<vk::db::Table>> m_owned;
    KeywordTables m_tables{QStringLiteral("dtmNFEOpen")};
    QStringList m_avisos;
};

extern TdtmNFE* dtmNFE;
