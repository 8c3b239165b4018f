/*
 * Builds the grids of the order windows and their cells: a grid starts with titles and no rows,
 * and whoever fills it adds the text cells and tick boxes made here.
 */
#include "GradesPedidos.h"

#include <QHeaderView>
#include <QTableWidget>

namespace vk::pedidos {

QTableWidgetItem* celula(const QString& texto, bool direita, const QColor& fundo)
{
    auto* i = new QTableWidgetItem(texto);
    // Leaving out Qt::ItemIsEditable makes the cell read-only; the grid sets no edit triggers, so
    // a plain item put in it could be edited.
    i->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (fundo.isValid()) i->setBackground(fundo);
    return i;
}

QTableWidgetItem* marca(bool marcado)
{
    auto* i = new QTableWidgetItem;
    i->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Set even when false, because Qt draws no box for an item without a check state.
    i->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    return i;
}

QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* g = new QTableWidget(0, int(titulos.size()), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QTableWidget* grade(QWidget* pai, const char* nome, const QList<QPair<QString, int>>& colunas)
{
    QStringList titulos;
    for (const auto& c : colunas) titulos << c.first;
    auto* g = grade(pai, nome, titulos);
    // The last column stretches, so its width here has no lasting effect.
    for (int i = 0; i < colunas.size(); ++i) g->setColumnWidth(i, colunas[i].second);
    return g;
}

} // namespace vk::pedidos
