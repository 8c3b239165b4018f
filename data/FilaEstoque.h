#pragma once
// Updates of a row written as a SET clause the program itself composed, and the retry queue
// LOG_AT_ESTOQUE in which such a clause waits when the row could not be updated.
//
// A clause is stored as text ("qtd_est=qtd_est-(2.5),Data_UltVen='05/03/2024'", quotes
// turned into double quotes in the queue). Before a stored clause runs it is read back into
// assignments of exactly the forms the program writes, on columns the table really has:
// relative changes by a number, a text value, or the desk's closing-balance formula; anything
// else is refused. The assignments then run with their values bound as parameters.
#include <platform/db/Decimal.h>

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>

class RecordApi;
class TdtmAplicativo;
namespace vk::db {
class Database;
}

namespace vk::fila {

struct Atribuicao {
    enum class Tipo { Soma, Subtrai, Valor, SaldoCaixa };
    QString coluna;
    Tipo tipo = Tipo::Valor;
    QString valor; // the number for Soma/Subtrai, the text for Valor
};

// The stored text of the assignments. `parenteses` writes relative changes as "c=c+(v)" (the
// stock form); without it "c=c+v" (the cash-desk form).
QString textoDaClausula(const QList<Atribuicao>& atribuicoes, bool parenteses);
// The assignments of a clause, or nothing when the clause is not of the program's forms or
// names a column outside `colunas` (upper-case names).
std::optional<QList<Atribuicao>> interpretaClausula(const QString& clausula, const QSet<QString>& colunas);
// The upper-case column names of a table of the connected database (read once per database).
QSet<QString> colunasDaTabela(vk::db::Database& db, const QString& tabela);
// Runs UPDATE tabela SET <assignments> WHERE <where> through the record API (audited as its
// updates are), with every value bound.
void aplica(RecordApi& api, const QString& tabela, const QList<Atribuicao>& atribuicoes, const QString& where,
            QVariantMap params);

// A savepoint of a connection's working transaction: leaving the scope without mantem()
// undoes what ran since it was made, and nothing before it, so a stock move is applied whole
// or not at all.
class PontoDeRetorno {
public:
    PontoDeRetorno(vk::db::Database& db, const QString& nome);
    ~PontoDeRetorno();
    PontoDeRetorno(const PontoDeRetorno&) = delete;
    PontoDeRetorno& operator=(const PontoDeRetorno&) = delete;
    void mantem();

private:
    vk::db::Database& m_db;
    QString m_nome;
    bool m_mantido = false;
};

// Moves a product's stock in a company (ESTOQUE_EMPRESA; the row is created when missing).
// Services keep no stock per company.
void movimentaEstoqueEmpresa(RecordApi& api, int codigo, const QString& empresa, const vk::Decimal& quantidade);

// Queues a product's stock update that could not run now. With `empresa` the company stock
// moves with it when it is replayed (by the clause's net change of QTD_EST), kept in CONDICAO
// as "EMP=<code>", so the product and its company stock are never applied apart.
void enfileira(RecordApi& api, int codigo, const QString& clausula, const QString& empresa);

// Double quotes in the queue stand for the clause's single quotes.
QString paraFila(const QString& clausula);
QString daFila(const QString& texto);

// Replays the pending stock rows of LOG_AT_ESTOQUE on that main data module (the product edit
// lock must let the row be written) and ages the applied ones; a row that does not read back
// as a clause of the program is set aside with Status -1 and never run. Each row is claimed
// (Status 0 to 1, only while still 0) in the same savepoint as its move, so workstations
// replaying together apply it once. Returns the number of rows applied. Errors of a row
// leave it pending and nothing of it applied. Writes no trace and does not commit.
int Ajusta_Mercadoria_do_Log_(TdtmAplicativo& api);

} // namespace vk::fila
