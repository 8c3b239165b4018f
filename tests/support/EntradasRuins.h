#pragma once
// The table of bad input every text box of a window is tried with: characters the databases
// cannot hold (an emoji, a Chinese letter, a letter outside Windows-1252), a text of 10,000
// characters, quotes, 10,000 quotes, and a paste of 70,000 bytes, each typed and pasted. `colaEmTodas` walks a
// window's editable boxes and tries each one; every message shown is answered and kept.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace vk::test {

struct EntradaRuim {
    const char* nome;
    QString texto;
};
const QList<EntradaRuim>& entradasRuins();

// The engine's words or a statement in a text a user reads.
bool temTextoDoMotor(const QString& texto);

// The boxes of the window a user can type into: line edits that show what is typed, memos and
// editable lists, visible, enabled and not read-only.
QList<QWidget*> caixasEditaveis(QWidget& janela);

struct ResultadoCaixas {
    int caixas = 0;
    QStringList mensagens; // every message shown, in order
    QStringList falhas;    // "<box>: <input>: what went wrong", empty when all held
};
// Types and pastes (with the keys and from the box's menu) every bad input into every editable
// box (what the box held before is put back after each), answering each message with its first
// button. A box that ends holding a character outside Windows-1252 or more than its limit, or a
// part of a paste past its limit (refused whole), one that took less than it was given without a
// message or a balloon (or with one that does not name the box when it has a name), and a message
// with engine text, are failures.
ResultadoCaixas colaEmTodas(QWidget& janela);

} // namespace vk::test
