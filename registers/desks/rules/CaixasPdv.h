#pragma once
// What the desk register decides without its window: the nineteen tax codes programmed in a
// desk's fiscal printer, the test of a connection to a desk's database, and the copy of the
// fiscal-document states a desk of the newer desk program keeps (its DANFENFE) into the fiscal
// database's DANFENFE.
#include <QDate>
#include <QString>
#include <functional>

class RecordApi;
class TdtmNFE;

namespace vk::produto {

// The printer codes "01" to "19" a desk lacks in MER_TRIBUTACAO, written on the main connection
// (no commit): 16 to 19 are in use from the start, with their fixed names. Answers the rows made.
int criaTributosPadraoDoCaixa(RecordApi& principal, int nroCaixa);

// Connects to a database as the database client takes the location (a file of this machine
// when it names no server), with the installation's server account, starts and ends a
// transaction and disconnects. Empty on success, else the error.
QString testaConexaoBanco(const QString& local);

struct CopiaDanfe {
    int lidos = 0;      // rows of the period read from the desk
    int copiados = 0;   // rows written and committed in the fiscal database
    bool conectou = false;
    QString erro;       // empty when every row was copied
    bool ok() const { return conectou && erro.isEmpty(); }
};

// Copies the desk's DANFENFE rows sent within the period into the fiscal database, each note
// (number, series, model, branch) written over the row it already has there or added. Commits
// every 500 rows and at the end; an error rolls back what was not committed and stops.
// `progresso` gets the position of the bar (1 to 500, then 0 after each commit).
CopiaDanfe copiaDanfeDoCaixa(const QString& localDanfeCaixa, const QDate& inicio, const QDate& fim, TdtmNFE& nfe,
                             const std::function<void(int posicao)>& progresso = {});

} // namespace vk::produto
