#pragma once
// What a rule decided, for the window to tell: a rule never shows a message nor asks a
// question while it computes; it answers a verdict, and the window that called it shows the
// text and, for a question, goes on only with "yes".
//
//     const Veredicto v = funcoes.Estoque_Negativo(estoque, quantidade);
//     if (!ger_uteis->apresenta(v)) return; // the item is not sold
#include <QString>

struct Veredicto {
    enum class Tipo {
        Segue,    // nothing to tell: go on
        Aviso,    // tell the text, then go on
        Pergunta, // ask the text: "yes" goes on, "no" stops
        Recusa,   // tell the text, then stop
    };
    Tipo tipo = Tipo::Segue;
    QString texto; // as the user knows it

    static Veredicto segue() { return {}; }
    static Veredicto aviso(const QString& t) { return {Tipo::Aviso, t}; }
    static Veredicto pergunta(const QString& t) { return {Tipo::Pergunta, t}; }
    static Veredicto recusa(const QString& t) { return {Tipo::Recusa, t}; }

    // Whether the operation may go on without asking anyone.
    bool livre() const { return tipo == Tipo::Segue || tipo == Tipo::Aviso; }
    bool operator==(const Veredicto&) const = default;
};
