/*
 * Copies a whole selection into memory, so values can be read by row and column after the query is
 * gone. Cells lie row after row in one flat list, with an index from upper-case column name to
 * position.
 */
#include "LinhasLidas.h"

#include "RecordApi.h"

#include <platform/db/Query.h>

namespace {
const QVariant kNulo;
}

LinhasLidas LinhasLidas::de(RecordApi& api, const QString& table, const QString& where, const QVariantMap& params, const QString& order,
                            const QString& fields)
{
    LinhasLidas r;
    const auto q = api.abreSelecao(table, where, params, order, fields);
    // An inactive query gives an empty result, not an error.
    if (!q->Active()) return r;
    r.m_colunas = q->FieldCount();
    for (int i = 0; i < r.m_colunas; ++i) r.m_indice.emplace(q->fieldDef(i).name.toUpper().toStdString(), i);
    for (; !q->Eof(); q->Next())
        for (int i = 0; i < r.m_colunas; ++i) r.m_valores.push_back(q->value(i));
    return r;
}

int LinhasLidas::coluna(std::string_view nome) const
{
    const auto c = m_indice.find(nome);
    return c == m_indice.end() ? -1 : c->second;
}

const QVariant& LinhasLidas::valor(int linha, int coluna) const
{
    // Also catches the -1 of an unknown column name, which thus reads as a null value.
    if (coluna < 0 || coluna >= m_colunas || linha < 0 || linha >= size()) return kNulo;
    // With 4 columns, row 2 column 1 is cell 2 * 4 + 1 = 9.
    return m_valores[size_t(linha) * size_t(m_colunas) + size_t(coluna)];
}

const QVariant& LinhasLidas::valor(int linha, std::string_view nome) const
{
    return valor(linha, coluna(nome));
}
