#pragma once
// The plate of a company vehicle as the transport documents carry it: the typed plate without its
// separators, seven letters and digits.
#include <QString>

namespace vk::cte {

// The plate without "-", "/", "\", "=", ".", ":", ";", "|" and "_".
QString placaLimpa(const QString& placa);
// The cleaned plate is exactly seven letters (A to Z) and digits, as the emitter takes it.
bool placaValida(const QString& placa);

} // namespace vk::cte
