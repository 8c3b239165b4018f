#pragma once
// The report query: a fixed list of numbered lines (a head, a WHERE line that holds for every
// row, one empty line reserved for each filter, the ORDER BY line). A filter writes its clause
// into its own line, or the empty text when it is off; the values it compares go with the line
// as bound parameters, so no typed text ever becomes SQL text.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace vk::relatorios {

class ConsultaRelatorio {
public:
    explicit ConsultaRelatorio(QStringList linhas);

    // Writes line n (the empty text switches its filter off) with the values its :names bind.
    // A parameter name stands in one line only.
    void linha(int n, const QString& clausula, const QVariantMap& valores = {});
    QString linhaTexto(int n) const;
    // The statement: the lines joined in their order.
    QString sql() const;
    // The values of every line written.
    QVariantMap parametros() const;
    int tamanho() const { return int(m_linhas.size()); }

private:
    struct Linha {
        QString texto;
        QVariantMap valores;
    };
    std::vector<Linha> m_linhas;
};

// The clause "<column> IN (:p0, :p1, ...)" over whole codes, its values named from `prefixo`;
// an empty list compares with nothing ("1=0").
QString condicaoCodigos(const QString& coluna, const QList<int>& codigos, const QString& prefixo, QVariantMap& valores);

} // namespace vk::relatorios
