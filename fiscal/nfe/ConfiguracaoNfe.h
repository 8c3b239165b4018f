#pragma once
// The rules of the electronic-document settings (CONFIGNFE, one row per emitting company, found
// by its CNPJ): the defaults of a new row, the checks and the masking of a save, and the printer
// list of the print commands built from the row's LIST_PRINT memo.
#include <QString>
#include <QStringList>
#include <functional>

class TdtmNFE;
namespace vk::db {
class Table;
}

namespace vk::nfe {

// A LIST_PRINT line that stands for every printer of the system.
inline constexpr const char* kTodasImpressoras = "<LISTA DE IMPRESSORAS DO WINDOWS>";

// The printers the system lists, in its order. The program asks the print system; tests give a
// fixed list.
std::function<QStringList()>& impressorasDoSistema();

// The defaults of a row just appended: Brazil, a company, one copy, production environment.
void novaConfiguracao(vk::db::Table& config);

// Before a save: the refusals ("Nome não informado", "Codigo do estado inválido"); with none, the
// number is masked by its kind (a company's CNPJ, a person's CPF copied to CPF_EMI; a company
// has CPF_EMI cleared). The row must be in edit or insert.
QStringList preparaGravacao(vk::db::Table& config);

// Builds dtmNFE's printer list from a LIST_PRINT memo: each named printer with 0 copies, and
// after them, when the marker line is there, every printer of the system.
void CreatListPrint(TdtmNFE& nfe, const QString& memo);

} // namespace vk::nfe
