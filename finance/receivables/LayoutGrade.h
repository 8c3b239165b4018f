#pragma once
// The grids' column order and widths, kept per workstation under the window's key (the window
// and the workstation's volume serial, a MENU_GRID_RAPIDO_ORDEM row whose script_2 is
// "e_grade"): read at the window's first activation, written when it closes. The header items
// carry their field in Qt::UserRole.
#include <data/Contexto.h>

#include <QString>

class QTableWidget;

QString chaveLayoutGrade(const QString& janela);
void carregaLayoutGrade(const Contexto& ctx, QTableWidget* grade, const QString& janela);
bool gravaLayoutGrade(const Contexto& ctx, QTableWidget* grade, const QString& janela);
