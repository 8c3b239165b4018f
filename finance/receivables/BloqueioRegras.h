#pragma once
// The customer blocking runs: by how many days the open titles are overdue at a process date, or
// by how far the open balance goes beyond the credit limit. They only raise CLIENTES.CREDITO
// ("1" free, "2" restricted, "3" blocked, "4" reported to the SPC) and write in the caller's
// operation over the receivables database: a run is kept whole or not at all, and its counts
// stand only once it is kept. No widgets.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <functional>

class Operacao;

namespace vk::receber {

// The credit status read as a number from its digits; a status without a digit reads 0.
int statusCredito(const QString& credito);

struct BloqueioPorData {
    QDate data;          // the process date: only titles due before it are overdue
    int negativar = 90;  // days for "4"; 0 switches the rule off
    int bloqueio = 60;   // days for "3"
    int restrito = 30;   // days for "2"
};
struct ContagemBloqueio {
    int restritos = 0, bloqueados = 0, negativados = 0;
};
// Told when the process date is missing or not a date; nothing is run.
inline constexpr const char* kDataProcessoInvalida = "Data do processo não informada ou inválida.";
// Per title, the first rule its overdue days reach decides: "4" for an active customer (counted
// when it was not "4"), "3" for an active one at most "2", "2" for an active one at most "1".
// `passo` is called once per title read (the progress bar).
ContagemBloqueio bloqueiaPorData(Operacao& op, const BloqueioPorData& p, const std::function<void()>& passo = {});
// Every customer with a limit above 0, active or not: open balance minus limit at or above
// `acima` and a status below "3" sets "3". Answers the count.
int bloqueiaPorLimite(Operacao& op, const vk::Decimal& acima, const std::function<void()>& passo = {});

// The messages after a kept run (lines joined by carriage return and line feed).
QString textoBloqueioPorData(const ContagemBloqueio& c);
QString textoBloqueioPorLimite(int bloqueados);

} // namespace vk::receber
