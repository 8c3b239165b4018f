#pragma once
// The chart of accounts of the general cash book (CONTASC): the dotted account code by which
// settings, registers and postings name an account, and the chart's number of levels.
#include <QColor>
#include <QString>

#include <array>

namespace vk::core {

// The six level codes of an account (levels below its own are 0).
using NiveisConta = std::array<int, 6>;

// The dotted account code: level 1 in 2 digits, levels 2 to 6 in 3, zero-filled and joined by
// "." (01.003.000.000.000.000). A code wider than its place keeps all its digits (account 101 of
// a one-level chart is 101.000.000.000.000.000): cut to its last digits it would name another
// account, and the posting routine, which splits the text at the points, would post there.
QString codigoContaPontuado(const NiveisConta& n);

// The chart's number of levels: the setting edtNroNiveisCaixa read after a "0", so an empty
// setting is 0; 1 to 6 are meaningful.
int niveisDoPlanoDeContas();

// The colour a grid gives an account of the chart by its level: the level that takes entries
// green, odd levels above it red, even ones yellow; none outside 1 to 6.
QColor corDoNivelConta(int nivel, int nivelLancamento);

} // namespace vk::core
