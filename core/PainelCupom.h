#pragma once
// The receipt drawn on screen as it grows, in a read-only multi-line box of the selling screen.
#include <QString>

struct Contexto;
class QPlainTextEdit;

// Commands "clear", "desativa", "print_e", "print_c", "print_d", "print_l", "cabecalho" (any
// case) on the box; the heading shows the company of the context's management module.
void painelNfce(const Contexto& ctx, const QString& comando, const QString& texto, QPlainTextEdit* memo);
