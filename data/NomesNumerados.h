#pragma once
// Parameter names of a prefix and a number (V0, V1... or fila0, fila1...), made once for the
// first `quantos` numbers: the record writer and the stock move bind many values per statement.
#include <QString>

#include <vector>

class NomesNumerados {
public:
    NomesNumerados(const char* prefixo, int quantos) : m_prefixo(QLatin1String(prefixo))
    {
        for (int n = 0; n < quantos; ++n) m_nomes.push_back(m_prefixo + QString::number(n));
    }
    const QString& operator()(qsizetype i) const
    {
        if (i >= 0 && i < qsizetype(m_nomes.size())) return m_nomes[size_t(i)];
        static thread_local QString outro;
        outro = m_prefixo + QString::number(i);
        return outro;
    }

private:
    QString m_prefixo;
    std::vector<QString> m_nomes;
};
