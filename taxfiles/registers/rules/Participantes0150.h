#pragma once
// The participants of the hand-entered documents for register 0150, and the period's queries
// over the four hand-entered tables that the register writers read (F120 of the start month;
// D100 "FRETE" and D500 by acquisition date, C500 by entry date, all within the period).
#include <platform/db/Query.h>

#include <QDate>
#include <QString>
#include <functional>

class TdtmSped;
namespace vk::db {
class MemTable;
}

namespace vk::efd {

struct LancamentosDoPeriodo {
    explicit LancamentosDoPeriodo(TdtmSped& sped);
    vk::db::Query tblF120, tblB_D100, tblB_D500, tblB_C500;
};

// The IBGE code of a city, state and postal code ("0" when not found).
using BuscaCidadeIbge = std::function<QString(const QString& cidade, const QString& uf, const QString& cep)>;

// Opens the F120 query of the start month and year; with `manuais` on, opens the three
// document queries of the period and adds to `tblB_0150` (left indexed by "cod_part") every
// document's participant not yet there: cod_part the CNPJ_PART digits, cpf (fewer than 12
// characters) or cnpj, country 1058, the data of its EFDPC_PART_EXTRA row (empty without one)
// and the city code of its city, state and postal code.
void Armazena_0150_Participante(TdtmSped& sped, LancamentosDoPeriodo& q, vk::db::MemTable& tblB_0150, const QDate& inicio,
                                const QDate& fim, bool manuais, const BuscaCidadeIbge& cidadeIbge);

} // namespace vk::efd
