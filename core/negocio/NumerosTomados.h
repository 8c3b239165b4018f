#pragma once
// The document numbers drawn and not yet held (NUMERO_TOMADO). The draw (TfrmFuncoesAplicativo::
// Load_Numero_NF) writes the row in its own short transaction; the document that takes the
// number deletes it in its own unit of work (`retem`); a number not used goes back through the
// one give-back (`devolve`), in a short transaction of its own as the draw is, and only while it
// is still drawn and not held, so it never goes back twice nor while a document holds it. A row
// whose connection is gone is a draw a stopped program left: the next start ends it
// (`resolveAbertos`).
#include <QList>
#include <QString>

class TdtmAplicativo;
class TdtmNFE;
class TfrmFuncoesAplicativo;
namespace vk::db {
class Database;
}

namespace vk::numeros {

// The company key the numbers are kept under (the CNPJ's branch digits, as the draw keeps it).
int chaveDaEmpresa(TfrmFuncoesAplicativo& funcoes, int empresa);

// Gives a drawn number back; true when it went back. Throws DbError. A kind whose draw keeps
// no open row (`anotado` false: the service orders' numbers) goes back unless it is back already.
bool devolve(vk::db::Database& db, const QString& tipo, int numero, int serie, int chave, bool anotado = true);
// The same through the library's main database; a failure is logged and answered false (the
// number stays drawn-and-open: the next start gives it back).
bool devolve(TfrmFuncoesAplicativo& funcoes, const QString& tipo, int numero, int empresa, int serie);
// The document holds the number: in the caller's operation on the main database.
void retem(TdtmAplicativo& a, TfrmFuncoesAplicativo& funcoes, const QString& tipo, int numero, int empresa, int serie);

struct NumeroAberto {
    QString tipo;
    int numero = 0, serie = 0, chave = 0;
};
struct NumerosResolvidos {
    int fechados = 0, devolvidos = 0;
    QList<NumeroAberto> aInutilizar;
};
// The numbers a stopped program left open: held by a document or used at the emitter, closed;
// never sent, given back; sent to the emitter and never authorised, answered in `aInutilizar`
// (the caller voids them through the emitter and then closes them). One whose state cannot be
// known yet (no fiscal database, an NFC-e still waiting for the emitter's answer, which the
// counter's recovery asks again) stays for the next start. Throws DbError.
NumerosResolvidos resolveAbertos(TdtmAplicativo& a, TdtmNFE* nfe);
// Closes an open number (voided by the emitter).
void fecha(vk::db::Database& db, const NumeroAberto& n);

} // namespace vk::numeros
