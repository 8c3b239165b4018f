#pragma once
// Pieces of the desk opening that stand alone: the pattern copy of a table with its companion
// files, the desk's tax code map and its key payment forms.
#include <QString>
#include <QStringList>
#include <QVector>

class RecordApi;

namespace vk::caixas {

// Copies every regular file of `origem` named "<nome>.<anything>" (case ignored, the desk side
// is Windows) into `destino` by its name; a file of the same name in another case there is
// replaced keeping its spelling. Subfolders and links are passed over; nothing read from the
// folder chooses a path. Finding nothing copies nothing and is no failure; a copy that fails is
// named in `erros` and answers false.
bool CopiaPadrao(const QString& origem, const QString& nome, const QString& destino, QStringList* erros);

// The desk codes of the back office's tax codes "01" to "15" (index 0 is "01"): the code itself
// for a rate of 0 or a code missing from ALIQUOTAS, the desk's first MER_TRIBUTACAO code (in
// PRO_ICM order) with that rate, or two blanks when the desk has none.
QVector<QString> MapaTributos(RecordApi& principal, int nroCaixa);
// A code above 15, or not in the map, maps to itself.
QString CodigoDoCaixa(const QVector<QString>& mapa, const QString& codigo);

// COD_FOR of the desk's first form of the key type ("1" cash, "2" cheque, "3" credit sale);
// empty when none. `gravaCheque` tells whether that form records the cheque number.
QString LoadForma(RecordApi& principal, int nroCaixa, const QString& tipo, bool* gravaCheque = nullptr);

} // namespace vk::caixas
