#pragma once
// What the receivables pages share when they place texts: the alignments "E" (from the column)
// and "D" (ending at it), a whole number as text and a customer's credit lines.
#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/rules/LeiturasReceber.h>

#include <QList>
#include <QString>

namespace vk::relatorios::receber {

inline const QString E = QStringLiteral("E");
inline const QString D = QStringLiteral("D");

inline QString n(int v)
{
    return QString::number(v);
}

// The heading and the lines of a customer's credits above zero, as both pages print them.
inline void linhasDeCredito(Molde& m, const QList<Credito>& creditos, bool brancoAposTitulo)
{
    m.em(40, QStringLiteral("Data"));
    m.em(60, QString::fromUtf8("Histórico"));
    m.em(123, QString::fromUtf8("Valor crédito"));
    m.imprime();
    if (brancoAposTitulo) m.branco();
    for (const Credito& x : creditos) {
        if (x.valor <= vk::Decimal()) continue;
        m.TestaEnd(1);
        m.em(40, data(x.data));
        m.em(60, x.obs);
        m.ate(135, valor(x.valor));
        m.imprime();
    }
    m.branco();
}

} // namespace vk::relatorios::receber
