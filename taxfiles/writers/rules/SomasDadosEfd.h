#pragma once
// The sums of the grid view of the staged data: a column the user names, over the rows of one
// record set. Only a column of the set is summed; any other name is refused with a message
// that names it (never an engine or filter error).
#include <platform/db/Decimal.h>

#include <QString>

#include <optional>

namespace vk::db {
class MemTable;
}

namespace vk::efd {

struct Soma {
    std::optional<vk::Decimal> valor; // nothing: refused
    QString mensagem;                 // why it was refused
    explicit operator bool() const { return valor.has_value(); }
};

// The column over every row (the set's filter left as it is); the row position is kept.
Soma somaColuna(vk::db::MemTable& tabela, const QString& coluna);
// The column over the rows whose `campoChave` equals `chave` (compared as text, trimmed).
Soma somaColunaOnde(vk::db::MemTable& tabela, const QString& coluna, const QString& campoChave, const QString& chave);
// "Itens de Notas": with a column named, that column over every item; otherwise per item of
// PIS CST `cstPc`: its vl_bc_pis when the CST is 1, 2 or at least 50, else its vl_item (and,
// with `natureza` above 0, only the items of that cod_nat_rec).
Soma somaItensCst(vk::db::MemTable& c170, const QString& coluna, const QString& cstPc, const QString& natureza);

} // namespace vk::efd
