#pragma once
// The rows of a read with their columns named once: a value by column name in one hash look-up,
// without a map built for every row. For reads of hundreds of rows by tens of columns (an
// invoice's items and their products), where a map a row costs more than the read itself.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RecordApi;

class LinhasLidas {
public:
    LinhasLidas() = default;
    // The rows RecordApi::linhas would give for the same arguments, in the same order.
    static LinhasLidas de(RecordApi& api, const QString& table, const QString& where, const QVariantMap& params = {},
                          const QString& order = {}, const QString& fields = {});

    int size() const { return m_colunas == 0 ? 0 : int(m_valores.size() / size_t(m_colunas)); }
    bool isEmpty() const { return size() == 0; }
    // The column's position (names in upper case, as the engine gives them); -1 when not read.
    int coluna(std::string_view nome) const;
    // The value of a row's column; a null value for a column the read does not have.
    const QVariant& valor(int linha, std::string_view nome) const;
    const QVariant& valor(int linha, int coluna) const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> m_indice;
    std::vector<QVariant> m_valores; // row after row
    int m_colunas = 0;
};
