#pragma once
// The payables data module: open and paid payable instalments, payees and value indexes by
// keyword on the main connection, the insertion of one payable instalment, the monthly
// recurring payables posted at start-up, and the payee rows that mirror suppliers, carriers,
// sellers and employees.
#include "TabelasPorPalavra.h"

#include <platform/db/Query.h>

#include <QDate>

#include <utility>
#include <vector>

class Operacao;
class RecordApi;

class TdtmPagar {
public:
    TdtmPagar();
    ~TdtmPagar();

    // Connects the main database first.
    void dtmPagarOpen(const QStringList& keywords);
    void dtmPagarClose(const QStringList& keywords);
    void dtmPagarClose_Control(const QString& id);

    // One instalment of CONTASAPAGAR in the caller's operation (the main database joins it), its
    // values bound as typed (a quote in a title number or an observation stays); empty texts are
    // left out. A competence month or year of 0 is taken from the issue date.
    void INSERTCONTA(Operacao& op, int codFor, int codIndice, int parcela, int totalParcelas, int nroNota, const QString& nroTitulo,
                     const QString& obs, const QString& nomeFor, const QString& planoConta, const QString& tipoTitulo,
                     const QString& bolRec, const QString& vlrPorInd, const QDate& emissao, const QDate& vencimento,
                     const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo, const vk::Decimal& taxaJurosDia,
                     const QString& empresa,
                     const QString& tipoLigacao, int codLigacao, int mesCompetencia, int anoCompetencia);
    // The same through the program's main module, for callers that keep their rows for their
    // own commit; no commit.
    void INSERTCONTA(int codFor, int codIndice, int parcela, int totalParcelas, int nroNota, const QString& nroTitulo,
                     const QString& obs, const QString& nomeFor, const QString& planoConta, const QString& tipoTitulo,
                     const QString& bolRec, const QString& vlrPorInd, const QDate& emissao, const QDate& vencimento,
                     const vk::Decimal& vlrParcela, const vk::Decimal& vlrTitulo, const vk::Decimal& taxaJurosDia,
                     const QString& empresa,
                     const QString& tipoLigacao, int codLigacao, int mesCompetencia, int anoCompetencia);
    // One row of a main-database table with its values bound as given (a null value is left
    // out, so the column keeps its default); each value checked against its column first.
    static void insereLinha(RecordApi& modulo, const QString& tabela, const std::vector<std::pair<QString, QVariant>>& valores);
    // DELETE on the module's own statement query; no audit, no commit.
    void DeleteRegistro(const QString& table, const QString& where, const QVariantMap& params = {});

    // Posts the recurring payables of the current month once per calendar month, on any
    // workstation: the month is claimed under a database lock, so two workstations starting
    // together cannot both post it. `hoje` stands for today. True when this call posted.
    bool LancarContasFixas_do_Pagar(const QDate& hoje = QDate::currentDate());

    // ---- Payee rows (called through the business library) ----
    // Creates or updates the payee mirroring the one record given (the other codes 0) and
    // returns its code; commits unless told not to.
    int CriarCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario, bool commit = true);
    // Without commit the caller's operation keeps the delete with its own work.
    void DeleteCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario, bool commit = true);
    // By document, or by name and kind when the document is a placeholder; the row found stays
    // in the main record API's query of mode "2".
    static bool PesquisaCnpjNome_CR_CP(const QString& documento, const QString& nome, const QString& tipo);
    void FiltraAtivocontapagar();
    void FiltraDesativacontapagar();

    vk::db::Table* tblContasApagar;
    vk::db::Table* tblContasPagas;
    vk::db::Table* tblCad_Contas_Pagar;
    vk::db::Table* tblIndices;
    vk::db::Query qryprocesso;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmPagarOpen")};
};

extern TdtmPagar* dtmPagar;

inline const char* const kMsgContasPagarAutomaticas = "Gerado Movimento de Contas a Pagar Automaticamente para ";
