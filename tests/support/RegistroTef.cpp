#include "RegistroTef.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace vk::test {

void esperaPedidoTomadoTef(const QString& raiz)
{
    QElapsedTimer t;
    t.start();
    const QString pedido = raiz + QStringLiteral("/REQ/INTPOS.001");
    while (QFile::exists(pedido) && t.elapsed() < 10000) QThread::msleep(5);
}

QList<QMap<QString, QString>> pedidosDoRegistroTef(const QString& registro, const QString& raiz)
{
    if (!raiz.isEmpty()) esperaPedidoTomadoTef(raiz);
    QList<QMap<QString, QString>> r;
    QFile f(registro);
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QString& l : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (l.startsWith(QLatin1String("INICIADO"))) continue;
        QMap<QString, QString> m;
        for (const QString& c : l.split(QLatin1Char('|'))) m.insert(c.left(7), c.mid(10));
        r << m;
    }
    return r;
}

} // namespace vk::test
