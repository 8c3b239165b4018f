/*
 * Reads rows for a list of codes by running one caller-supplied statement with different
 * conditions put in it. The codes are first reduced to distinct positive ones, then read either as
 * one range or in lists of fixed length, and each row goes to the callback while its query is
 * open.
 */
#include "LeituraPorCodigos.h"

#include <platform/db/Query.h>

#include <QSet>

#include <algorithm>

namespace vk::dados {

namespace {
constexpr int kPorLeitura = 50;

const QString& condicaoEmLista()
{
    static const QString s = [] {
        QString r = QStringLiteral("IN (");
        for (int i = 0; i < kPorLeitura; ++i) r += (i ? QStringLiteral(",:p") : QStringLiteral(":p")) + QString::number(i);
        return r + QLatin1Char(')');
    }();
    return s;
}
} // namespace

void lePorCodigos(vk::db::Database& db, vk::db::Transaction* tr, const QString& sql, const QVariantMap& outros, const QList<int>& codigos,
                  const std::function<void(vk::db::Query&)>& linha)
{
    QList<int> faltam;
    QSet<int> vistos;
    for (int c : codigos)
        if (c > 0 && !vistos.contains(c)) {
            vistos.insert(c);
            faltam << c;
        }
    // Needed before the range test too, which dereferences the smallest and largest code.
    if (faltam.isEmpty()) return;
    const auto le = [&](const QString& condicao, const QVariantMap& p) {
        vk::db::Query q(db, QString(sql).replace(QLatin1String("%1"), condicao), p, tr);
        for (q.Open(); !q.Eof(); q.Next()) linha(q);
    };
    // Codes close together (at most twice as many codes in their range as asked for): one read.
    const auto [menor, maior] = std::minmax_element(faltam.begin(), faltam.end());
    // Codes 10, 12 and 13 span 3, below 2 * 3, so 10 to 13 is read at once and may bring 11; 10
    // and 14 span 4, not below 4, and go to the list.
    if (faltam.size() > 1 && qint64(*maior) - *menor < 2 * qint64(faltam.size())) {
        QVariantMap p = outros;
        p.insert(QStringLiteral("a"), *menor);
        p.insert(QStringLiteral("b"), *maior);
        le(QStringLiteral("BETWEEN :a AND :b"), p);
        return;
    }
    for (qsizetype inicio = 0; inicio < faltam.size(); inicio += kPorLeitura) {
        QVariantMap p = outros;
        // With 120 codes the third list holds 20 codes and 30 copies of the last; repeats inside
        // IN add no rows.
        for (int i = 0; i < kPorLeitura; ++i)
            p.insert(QStringLiteral("p") + QString::number(i), faltam.at(std::min<qsizetype>(inicio + i, faltam.size() - 1)));
        le(condicaoEmLista(), p);
    }
}

} // namespace vk::dados
