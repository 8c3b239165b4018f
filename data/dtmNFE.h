#pragma once
// The fiscal-document data module, as far as the business library needs it: the connection to
// the fiscal-document database with its record API, the closing of its tables by keyword, and
// the emitter's tax regime from its settings table CONFIGNFE. The database is connected on
// first use.
#include "KeywordTables.h"
#include "RecordApi.h"

#include <platform/db/Table.h>

#include <map>
#include <memory>

class TdtmNFE : public RecordApi {
public:
    explicit TdtmNFE(LocalizadorBancos& locais);
    ~TdtmNFE() override;

    vk::db::Database& dtbNFE = mainDb;

    void dtmConectBanco(bool conecta);
    bool dtmNFECommit(vk::db::Table* table = nullptr);
    void dtmNFEOpen(const QStringList& keywords);
    void dtmNFEClose(const QStringList& keywords);
    vk::db::Table* tabela(const QString& keyword) const { return m_tables.table(keyword); }

    // The emitter's tax-regime code (CRT: 3 = normal regime) of the settings row whose
    // cnpj_emi is the CNPJ given with its mask; the first row when the CNPJ is empty; 0 when
    // there is no such row.
    int RegimeTributacao(const QString& cnpj);

    // Selections connect the database first.
    vk::db::Query* selectQuery(const QString& mode) override;

protected:
    void garanteConexao() override { dtmConectBanco(true); }

public:

    QString PathBanco;
    static constexpr const char* kArquivo = "Danfe.vkq";
    static constexpr const char* kAlias = "IBAPLDANFE";

private:
    std::map<QString, std::unique_ptr<vk::db::Table>> m_owned;
    KeywordTables m_tables{QStringLiteral("dtmNFEOpen")};
};

extern TdtmNFE* dtmNFE;
