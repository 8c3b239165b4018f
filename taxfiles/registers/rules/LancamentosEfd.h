#pragma once
// The four registers the shop keys by hand for the EFD files: freight documents (EFDPC_D100,
// rows "FRETE"), electricity, gas and water bills (EFDPC_C500), communication bills
// (EFDPC_D500) and the monthly depreciation credits of fixed assets (EFDPC_F120). Here is what
// their windows decide: the lists (whole text stored, code first), the defaults of a new row,
// the regime's preset rates, the fields computed as the cursor enters them, the save checks in
// their order and the save itself.
//
// A save is one operation on the fiscal database: the row, its CNPJ_PART and the participant's
// refreshed EFDPC_PART_EXTRA row, or nothing. The participant row is written only by a save
// that passed its checks.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

struct Contexto;
class Operacao;
class TdtmSped;
namespace vk::db {
class Query;
class Table;
} // namespace vk::db

namespace vk::efd {

enum class Lancamento { Fretes, Luz, Comunicacao, Imobilizados };

// The table of a register and whether its rows name a participant.
QString tabelaDe(Lancamento l);
bool temParticipante(Lancamento l);

// The items of a column's drop-down list on that register, in order, texts exactly.
QStringList itensLista(Lancamento l, const QString& coluna);
// A list text as its column keeps it: cut to the column's width (50, or 20 for the connection
// and subscriber types); the code at its front always survives.
QString textoDaLista(const QString& coluna, const QString& texto);
// The code at the front of a stored list text (1, 2 or 3 characters by column).
QString codigoDe(const QString& coluna, const QString& texto);

// The regime's name for messages by the first character of the setting s_p_c_cod_inc_trib:
// "1" "Lucro Real", "2" "Lucro Presumido", any other: `anterior` unchanged.
QString nomeRegime(const QString& regime, const QString& anterior = {});

// A new row's values (after the append): the lists' first choices, zeros, today, the next
// document number `codDoc` (not on F120) and the regime's rates ("1": 1.65/7.60, "2":
// 0.65/3.00, otherwise left empty).
void preencheNovo(Lancamento l, vk::db::Table& t, const QString& regime, const QDate& hoje, int codDoc);

// The fields computed as the cursor enters them (only while inserting or editing; the window
// calls them then): exact differences of amounts, the ICMS rounded to 2 decimals.
void entraValorServico(vk::db::Table& t);      // VL_SERV = VL_DOC - VL_DESC
void entraNaoTributado(vk::db::Table& t);      // VL_NT_ICMS = VL_SERV - VL_BC_ICMS
void entraValorIcms(vk::db::Table& t);         // VL_ICMS = VL_BC_ICMS x ALIQ_ICMS / 100 (0 without a rate)
void entraValorFornecido(vk::db::Table& t);    // VL_FORN = VL_DOC (energy)
void entraBasePisCofins(Lancamento l, vk::db::Table& t); // VL_BC_PC (VLR_BC_PC on F120)

// The access-key check: key, number, date "DD/MM/AAAA", CNPJ, separator; "OK" or the messages.
using VerificaChave = std::function<QString(const QString&, const QString&, const QString&, const QString&, const QString&)>;

// The save checks in their order: the first failing check's message, empty when all pass.
// `cnpjFornecedor` is the CNPJ of the chosen supplier (for the CT-e key).
QString confereLancamento(Lancamento l, vk::db::Table& t, const QString& regime, const QString& cnpjFornecedor,
                          const VerificaChave& verificaChave);

// What a save that passed writes with the row, inside the save's operation: on C500 with a
// model other than "06" the connection type and voltage group are emptied; the participant's
// document number into CNPJ_PART (its EFDPC_PART_EXTRA row refreshed); VL_PIS and VL_COFINS
// computed for CST 50 to 66 and 98 to 99 (2 decimals, ties to even), 0 otherwise.
void completaLancamento(Lancamento l, vk::db::Table& t, TdtmSped& sped, vk::db::Query* participantes);

// The CNPJ digits of the supplier with that code in the participant query (empty: none).
QString cnpjDoFornecedor(vk::db::Query& participantes, const QVariant& codPart);

// The whole save without a window: checks, then one operation (completion, post, commit). A
// refused check answers its message and writes nothing; a refused commit keeps nothing.
vk::Gravacao gravaLancamento(const Contexto& ctx, Lancamento l, vk::db::Table& t, TdtmSped& sped,
                             vk::db::Query* participantes, const QString& regime, const VerificaChave& verificaChave);

} // namespace vk::efd
