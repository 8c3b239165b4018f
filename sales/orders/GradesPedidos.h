#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// The read-only grids of the order windows: one row selected at a time, no row numbers, the last
// column filling the width.
namespace vk::pedidos {

// A cell the clerk reads but does not edit; amounts go right-aligned, a valid colour paints it.
QTableWidgetItem* celula(const QString& texto, bool direita = false, const QColor& fundo = QColor());

// A box the clerk ticks in the grid.
QTableWidgetItem* marca(bool marcado);

// A grid with its column titles and widths.
QTableWidget* grade(QWidget* pai, const char* nome, const QList<QPair<QString, int>>& colunas);

// A grid with its column titles, at Qt's default widths.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos);

} // namespace vk::pedidos
