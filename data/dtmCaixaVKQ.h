#pragma once
// The cash-book data module: the connection to the cash-book database (chart of accounts,
// budget, general cash-book movements, money accounts) with a reduced record API. The database
// is connected only while something needs it; callers post and commit with dtmGestaoCommit.
#include "KeywordTables.h"
#include "RecordApi.h"

#include <platform/db/Table.h>

#include <map>
#include <memory>

class TdtmCaixaVKQ : public RecordApi {
public:
    explicit TdtmCaixaVKQ(LocalizadorBancos& locais);  // DataModuleCreate: locates the database; stays disconnected
    ~TdtmCaixaVKQ() override;

    vk::db::Database& dtbCaixaVKQ = mainDb;
    vk::db::Transaction& ibtCaixaVKQ = mainTx;
    vk::db::Query& qrySelect3Mrg = qrySelect3; // same connection and transaction as 1 and 2

    void dtmConectBanco(bool conecta);
    vk::Gravacao dtmGestaoCommit(vk::db::Table* table = nullptr);
    void dtmGestaoRollback();

    // Tables by keyword: CONTASCAIXA, ORCAMENTO, MOVCAIXA, Contasdinheiro. Opening connects.
    void dtmSuporteOpen(const QStringList& keywords);
    void dtmSuporteClose(const QStringList& keywords);
    void dtmSuporteClose_Control(const QString& id);
    vk::db::Table* tabela(const QString& keyword) const { return m_tables.table(keyword); }

    // Modes "1", "2", "3"; "CLOSE" closes the three.
    vk::db::Query* selectQuery(const QString& mode) override;

    QString PathBanco;
    static constexpr const char* kArquivo = "CAIXAVKQ.VKQ";
    static constexpr const char* kAlias = "IBVORLEN_CX";

protected:
    QList<vk::db::Query*> selectionQueries() override;

private:
    std::map<QString, std::unique_ptr<vk::db::Table>> m_owned;
    KeywordTables m_tables{QStringLiteral("dtmSuporteOpen")};
};

extern TdtmCaixaVKQ* dtmCaixaVKQ;
