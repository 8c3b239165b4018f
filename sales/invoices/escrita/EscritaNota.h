#pragma once
// The one writer of a sales invoice's rows: its header in NOTA_FISCAL and its items in
// ITENS_NOTA, for every path that makes an invoice (the entry, the import and export invoice,
// the service invoice, the reversal, the toolbox's sales XML import). Each path names the
// columns it writes with their values, one record for the header and one per item, and keeps
// its own values: the writer changes none. It writes on the main database inside the caller's
// operation, which must be open, and never commits.
//
//     escreveCabecalho(op, {{"NRO_VEN", nv}, {"INTEGRADOR", ig}, {"VLR_TOTAL", total.toString()}});
//     for (...) escreveItem(op, LinhaNota{{"NRO_VEN", nv}, {"COD_MER", produto}, ...});
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <initializer_list>

class Operacao;

namespace vk::notas {

// How a record's values reach their columns.
enum class Valores {
    // As a form holds them, texts: a comma becomes a point, a quote a blank, and an empty value
    // leaves the column to its default (the record API's INSERTFILE).
    Digitados,
    // Bound as given: a copy of stored rows or a file's texts (a null stays null, an empty
    // text stays empty, commas and quotes stay).
    Exatos,
};

// One row by its columns, each named once, in the order given.
class LinhaNota {
public:
    explicit LinhaNota(Valores valores = Valores::Digitados) : m_valores(valores) {}
    LinhaNota(std::initializer_list<QPair<QString, QVariant>> colunas, Valores valores = Valores::Digitados)
        : m_valores(valores), m_colunas(colunas)
    {
    }

    LinhaNota& com(const QString& coluna, const QVariant& valor)
    {
        m_colunas.append({coluna, valor});
        return *this;
    }
    Valores valores() const { return m_valores; }
    const QList<QPair<QString, QVariant>>& colunas() const { return m_colunas; }

private:
    Valores m_valores;
    QList<QPair<QString, QVariant>> m_colunas;
};

// Writes the header (NOTA_FISCAL) or one item (ITENS_NOTA) through the operation's main
// module. A value its column cannot take is refused naming the field (vk::db::ValueRefused);
// an operation already decided refuses the write (vk::db::DbError).
void escreveCabecalho(Operacao& op, const LinhaNota& cabecalho);
void escreveItem(Operacao& op, const LinhaNota& item);

} // namespace vk::notas
