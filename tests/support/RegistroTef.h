#pragma once
// The record of the fake TEF manager (tests/support/gerenciador_tef): "INICIADO <pid>" at its
// start, then one line per request it received, the request's lines joined by "|".
#include <QList>
#include <QMap>
#include <QString>

namespace vk::test {

// Every request recorded, in order: each its fields by code ("000-000" the kind, "001-000" the
// identifier, "002-000" the document, "012-000" the NSU ...) to value. Given the manager's root
// (a running manager), a request handed over is waited for until taken: the dial kind leaves its
// confirmation and undoing without waiting for them.
QList<QMap<QString, QString>> pedidosDoRegistroTef(const QString& registro, const QString& raiz = {});

// Waits (up to 10 s) until the manager of that root has taken the request handed over.
void esperaPedidoTomadoTef(const QString& raiz);

} // namespace vk::test
