#pragma once
// One register line of an EFD file as the document writers build it: the frame logs the
// register and the block's counter goes up by one when the line starts; each field is appended
// in its file form (text cut to its width, number in its shortest form with a decimal comma,
// date DDMMAAAA); `grava` writes the line.
#include "EscritorEfd.h"

#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QVariantMap>

namespace vk::db {
class Query;
}

namespace vk::efd {

class LinhaEfd {
public:
    LinhaEfd(vk::sped::EscritorEfd& escritor, const QString& registro);

    // The text cut to `tamanho` (trimmed, "|" made "/").
    LinhaEfd& txt(const QString& valor, int tamanho);
    // A fixed text of the program ("0", "2D", ...), as it is.
    LinhaEfd& fixo(const QString& valor);
    LinhaEfd& num(const vk::Decimal& valor);
    // A date as DDMMAAAA; no date (or the zero date of an unset field) gives an empty field.
    LinhaEfd& data(const QDate& valor);
    LinhaEfd& vazio(int quantos = 1);
    void grava();

private:
    vk::sped::EscritorEfd& m_escritor;
    QString m_linha;
};

// Whether a date field holds a date: an unset one reads as the zero date of the old systems
// (30 or 31/12/1899).
bool dataDefinida(const QDate& data);
// A grouped query of the staging tables run anew with its values bound, at its first row.
void abreConsulta(vk::db::Query& q, const QString& sql, const QVariantMap& valores);

// A CNPJ as the registers carry it: its digits, cut to 14.
QString cnpjSped(const QString& cnpj);
// A PIS/COFINS situation as a register field: two digits, zero-filled ("1" -> "01").
QString cstSped(int cst);
// The account code of the run (setting s_p_c_Ctb_CC_PC; empty in an EFD ICMS/IPI run), only when
// the account is given whole: a code names the 0500 written with it.
QString contaSped(const vk::sped::EscritorEfd& escritor);
// The accounts of the settings given whole (0500 written whole or not at all): EFD-Contribuições'
// (date, nature, type, level, code, name) and the inventory's of EFD ICMS/IPI (without the date).
bool contaContribuicoesCompleta(const ParametrosEscrita& p);
bool contaInventarioCompleta(const ParametrosEscrita& p);
// Whether the file's declared layout version (COD_VER) is `versao` or later; a run that
// declares none writes the layout in force.
bool leiauteDesde(const vk::sped::EscritorEfd& escritor, const char* versao);

} // namespace vk::efd
