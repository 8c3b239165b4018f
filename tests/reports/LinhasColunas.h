#pragma once
// A printed report line written by hand from its parts, and the folder beside the test program
// where a test leaves its pictures.
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QString>

#include <tuple>

namespace vk::test {

// "E" parts start at their column, "D" parts end at it; trailing blanks removed.
inline QString linhaColunas(const QList<std::tuple<int, QString, char>>& partes, int largura = 135)
{
    QString l(largura, QLatin1Char(' '));
    for (const auto& [coluna, t, a] : partes) {
        const int inicio = a == 'E' ? coluna - 1 : coluna - int(t.size());
        l.replace(inicio, t.size(), t);
    }
    while (l.endsWith(QLatin1Char(' ')))
        l.chop(1);
    return l;
}

inline QString pastaImagens(const QString& nome)
{
    const QString p = QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome;
    QDir().mkpath(p);
    return p;
}

} // namespace vk::test
