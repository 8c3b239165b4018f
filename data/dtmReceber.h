#pragma once
// The receivables data module: the connection to the receivables database (customers' titles,
// receipts, cheques, credits, bank slips), its record-API twins, its tables by keyword, a
// small key/value store of its own (CONFIG_GERAL_REC) and the receivable postings every
// selling feature writes. Nothing here commits: callers end their operation with
// dtmReceberCommit.
#include "KeywordTables.h"
#include "RecordApi.h"

#include <platform/db/Table.h>

#include <QDate>
#include <QString>
#include <map>
#include <memory>

class TdtmReceber : public RecordApi {
public:
    // dtmReceberCreate: locates the database by its alias; both connections stay disconnected.
    explicit TdtmReceber(LocalizadorBancos& locais);
    // dtmReceberDestroy.
    ~TdtmReceber() override;

    vk::db::Database& dtbReceber = mainDb;
    vk::db::Transaction& ibtReceber = mainTx;
    vk::db::Database& dtbReceberMrg = reportDb;
    vk::db::Transaction& ibtReceberMrg = reportTx;
    vk::db::Query qryGeral;
    vk::db::Query qryDelReceber;
    vk::db::Query qryDelCheque;
    vk::db::Query qryDelBoleto;

    // True connects and guarantees the one GERADOR row; false rolls back uncommitted work,
    // closes every dataset and disconnects.
    void dtmConectBanco(bool conecta);
    void dtmConectBancoMrg(bool conecta);
    vk::Gravacao dtmReceberCommit(vk::db::Table* table = nullptr);
    void dtmReceberRollback();
    void DtmReceberRefresh();

    // Tables by keyword. Opening does not connect the database.
    void dtmReceberOpen(const QStringList& keywords);
    void dtmReceberclose(const QStringList& keywords);
    void dtmReceberclose_Control(const QString& id);
    vk::db::Table* tabela(const QString& keyword) const { return m_tables.table(keyword); }

    // Selection modes of this module: "UM_REG", "1", "2", "33" (qrySelect3), "3" (the report
    // connection), "G" (qryGeral). SelectFileOrdemCampo: "1", "2", "3" (qrySelect3), "MRG".
    vk::db::Query* selectQuery(const QString& mode) override;
    vk::db::Query* ordemCampoQuery(const QString& mode) override;
    using RecordApi::SelectFileQry;
    bool SelectFileQry(vk::db::Query& query, const QString& table, const QString& where, const QString& order,
                       const QString& fields, const QVariantMap& params = {});

    // The settings of the receivables database (name cut to 20, value to 50; no commit).
    void Grava_Valor_Referencia(const QString& name, const QString& value);
    QString Busca_Valor_Referencia(const QString& name);

    // ---- Receivable postings ----
    // Amounts and rates are exact and written as their shortest text ("35.5"); the daily
    // interest is the instalment times the daily rate, rounded half to even at two decimals.
    void INSERTCONTA(int cliente, int vendedor, int parcela, int totalParcelas, const QString& cheques,
                     const QString& nroTitulo, const QString& obs, const QString& nomeCliente, const QDate& emissao,
                     const QDate& vencimento, const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo,
                     const vk::Decimal& taxaJurosDia, const vk::Decimal& comissao,
                     const QString& tipoOp, const QString& numeroOp, const QString& numeroCx, const QString& empresa,
                     const QString& planoConta);
    void INSERTCONTAPAGA(int cliente, int vendedor, int parcela, int totalParcelas, int codBarras, int contaBanco,
                         const QString& nroCaixa, const QString& nroTitulo, const QString& obsTitulo,
                         const QString& nomeCliente, const QString& obsPagamento, const QDate& emissao,
                         const QDate& vencimento, const QDate& pagamento, const vk::Decimal& vlrParcela,
                         const vk::Decimal& vlrTitulo, const vk::Decimal& taxaJurosDia, const vk::Decimal& vlrPago,
                         const vk::Decimal& desconto, const vk::Decimal& juros, const vk::Decimal& jurosCalculado,
                         const vk::Decimal& comissao, const vk::Decimal& creditoUsado, const QString& tipoOp, const QString& numeroOp,
                         const QString& numeroCx, const QString& empresa, const QString& planoConta,
                         const QString& formaPag);
    void INSERTCHEQUE(int cliente, int vendedor, int banco, int agencia, int nroCheque, int nroOperacao,
                      const QString& conta, const QString& emitente, const QString& obs, const QString& nomeCliente,
                      const QString& tipoOp, const QDate& emissao, const QDate& bomPara, const vk::Decimal& valor,
                      bool lancaTitulo, int codCheque);
    void INSERT_CREDITOS(int cliente, const QString& obs, const vk::Decimal& valor, const QDate& data);
    // Kinds "BOLETO", "LINK_OPERACAO", "LINK_TITULO", "CHEQUE" (any case); others do nothing.
    void Delete_Conta_Cheque_Boleto(int cliente, int chave, int caixa, const QString& nroTitulo,
                                    const QString& tipoOp, const QString& tipoExclusao);

    QString PathBanco;

    static constexpr const char* kArquivo = "RECEBER.VKQ";
    static constexpr const char* kAlias = "IBVORLEN_R";

protected:
    QList<vk::db::Query*> selectionQueries() override;

private:
    void deleteLinkTitulos(const QString& where, const QVariantMap& params);
    std::map<QString, std::unique_ptr<vk::db::Table>> m_owned;
    KeywordTables m_tables{QStringLiteral("dtmReceberOpen")};
};

// Set by the shell (and by tests).
extern TdtmReceber* dtmReceber;
// How many receivables modules this run has made: a window that keeps the connection of one
// tells by it that its module was replaced.
int geracaoDtmReceber();
