#pragma once
// A grid's column order and widths, kept per workstation in MENU_GRID_RAPIDO_ORDEM under the
// window's key and the volume serial ("<field>^<width>" per column, in the order shown): read at
// the window's first showing, written when it closes. Shared by the receiving, return and slip
// windows.
#include <data/Contexto.h>

#include <QString>
#include <QStringList>

class QTableWidget;

QString chaveLayoutGrade(const QString& janela);
// Names the columns by their fields (the header items' user data), in column order.
void nomeiaColunas(QTableWidget* grade, const QStringList& campos);
// A stored column the grid no longer has, or a width below 10 or above 2000, is passed over.
void carregaLayoutGrade(const Contexto& ctx, QTableWidget* grade, const QString& janela);
bool gravaLayoutGrade(const Contexto& ctx, QTableWidget* grade, const QString& janela);
