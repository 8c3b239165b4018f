#pragma once
// The pieces the sales report windows (coupons, invoices, packages) build their filters from.
#include <data/Contexto.h>

#include <QString>
#include <QStringList>
#include <climits>

class QComboBox;
class QListWidget;
class QToolButton;
class QWidget;

namespace vk::relatorios::vendas {

// A list of fixed choices, as tall as its items (up to `alturaMaxima`).
QListWidget* listaFixa(QWidget* pai, const char* nome, const QStringList& itens, int largura = 170,
                       int alturaMaxima = INT_MAX);
// The "..." button beside a look-up.
QToolButton* busca(QWidget* pai, const char* nome, const QString& dica);
// A refusal naming its filter: "<filter>: <text>".
QString msgFiltro(const QString& filtro, const char* texto);
// Opens the standard search of `tipo` and chooses the code found in `destino` (nothing when the
// search is left or the code is not in the list).
void escolheBuscado(const Contexto& ctx, QComboBox* destino, const QString& tipo, const QString& padrao,
                    const QString& campo, const QString& tabela);

} // namespace vk::relatorios::vendas
