// The guard of stored SQL fragments on any text: it answers, and what it accepts holds no
// statement separator, comment, UNION or generator call outside literals.
#include "core/rules/FiltroCondicao.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <QRegularExpression>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!vk::core::fragmentoSqlSeguro(texto))
        return 0;
    // Outside literals an accepted text holds none of these.
    QString fora;
    QChar aspas;
    for (const QChar c : texto) {
        if (!aspas.isNull()) {
            if (c == aspas)
                aspas = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspas = c;
            fora += QLatin1Char(' ');
            continue;
        }
        fora += c.toLower();
    }
    for (const char* sinal : {";", "--", "/*"})
        if (fora.contains(QLatin1String(sinal)))
            std::abort();
    QStringList palavras;
    QString atual;
    for (const QChar c : fora + QLatin1Char(' ')) {
        if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            atual += c;
        } else if (!atual.isEmpty()) {
            palavras << atual;
            atual.clear();
        }
    }
    for (qsizetype i = 0; i < palavras.size(); ++i) {
        const QString& p = palavras[i];
        if (p == QLatin1String("union") || p == QLatin1String("gen_id") || p == QLatin1String("execute"))
            std::abort();
    }
    static const QRegularExpression proximo(QStringLiteral("(^|[^\\w$])next\\s+value([^\\w$]|$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    if (proximo.match(fora).hasMatch())
        std::abort();
    return 0;
}
