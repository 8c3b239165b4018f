#include "ConsultaRelatorio.h"

#include <platform/db/DbError.h>

namespace vk::relatorios {

ConsultaRelatorio::ConsultaRelatorio(QStringList linhas)
{
    m_linhas.reserve(size_t(linhas.size()));
    for (QString& l : linhas)
        m_linhas.push_back({std::move(l), {}});
}

void ConsultaRelatorio::linha(int n, const QString& clausula, const QVariantMap& valores)
{
    if (n < 0 || n >= int(m_linhas.size()))
        throw vk::db::DbError(QStringLiteral("Linha %1 fora da consulta do relatório").arg(n));
    for (size_t i = 0; i < m_linhas.size(); ++i)
        if (int(i) != n)
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                if (m_linhas[i].valores.contains(it.key()))
                    throw vk::db::DbError(QStringLiteral("Parâmetro %1 repetido na consulta do relatório").arg(it.key()));
    m_linhas[size_t(n)] = {clausula, clausula.isEmpty() ? QVariantMap() : valores};
}

QString ConsultaRelatorio::linhaTexto(int n) const
{
    return n >= 0 && n < int(m_linhas.size()) ? m_linhas[size_t(n)].texto : QString();
}

QString ConsultaRelatorio::sql() const
{
    QStringList l;
    for (const Linha& x : m_linhas)
        l << x.texto;
    return l.join(QLatin1Char('\n'));
}

QVariantMap ConsultaRelatorio::parametros() const
{
    QVariantMap p;
    for (const Linha& x : m_linhas)
        p.insert(x.valores);
    return p;
}

QString condicaoCodigos(const QString& coluna, const QList<int>& codigos, const QString& prefixo, QVariantMap& valores)
{
    if (codigos.isEmpty())
        return QStringLiteral("1=0");
    QStringList nomes;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString nome = prefixo + QString::number(i);
        valores[nome] = codigos[i];
        nomes << QLatin1Char(':') + nome;
    }
    return coluna + QStringLiteral(" IN (") + nomes.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace vk::relatorios
