#pragma once
// A remittance record as a table of fields (positions, kind, content), the way the banks' manuals
// lay them out: each field names its first and last position, so a field one column off, or a
// record of another width, is refused when the line is made, never sent to the bank.
#include <QString>
#include <stdexcept>
#include <vector>

namespace vk::boletos::cnab {

enum class Tipo {
    Constante, // the text as it stands, of exactly the field's width
    Numero,    // digits zero-filled on the left (a longer number keeps its last digits)
    Texto,     // through PreparaString: capitals, blank-filled or cut to the width
    Brancos,
    Zeros,
};

struct Campo {
    int de = 0, ate = 0;
    Tipo tipo = Tipo::Brancos;
    QString conteudo;
};

inline Campo K(int de, int ate, const QString& valor) { return {de, ate, Tipo::Constante, valor}; }
inline Campo N(int de, int ate, const QString& digitos) { return {de, ate, Tipo::Numero, digitos}; }
inline Campo N(int de, int ate, qint64 valor) { return {de, ate, Tipo::Numero, QString::number(valor)}; }
inline Campo T(int de, int ate, const QString& texto) { return {de, ate, Tipo::Texto, texto}; }
inline Campo B(int de, int ate) { return {de, ate, Tipo::Brancos, {}}; }
inline Campo Z(int de, int ate) { return {de, ate, Tipo::Zeros, {}}; }

// Appends fields made by a shared routine (a discount, an interest) to a record.
inline void Junta(std::vector<Campo>& campos, const std::vector<Campo>& mais) { campos.insert(campos.end(), mais.begin(), mais.end()); }

// A record whose fields do not follow each other from 1 to its width, or a constant or number
// that does not fit its field: a fault of the writer, never of the user's data.
struct RegistroInvalido : std::logic_error {
    using std::logic_error::logic_error;
};

// The line of `largura` characters (240 or 400) made of the fields in order.
QString MontaRegistro(int largura, const std::vector<Campo>& campos);

} // namespace vk::boletos::cnab
