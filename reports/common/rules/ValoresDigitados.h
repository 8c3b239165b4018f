#pragma once
// Filter values typed into a report window, read before anything runs: a value that does not
// read is refused with a message naming its filter, never handed to the database.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk::relatorios {

// A date typed dd/mm/aaaa that exists (31/02 does not); nothing otherwise.
std::optional<QDate> dataDigitada(const QString& texto);
// A whole number (an optional sign, digits, blanks around) that fits an INTEGER column.
std::optional<int> inteiroDigitado(const QString& texto);
// The codes of a multi-selection's answer ("07;09"): whole numbers only, others left out.
QList<int> codigosDaSelecao(const QString& retorno);

} // namespace vk::relatorios
