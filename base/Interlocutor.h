#pragma once
// Who answers a rule that must ask while it works: the window that called it, through the
// window dress (Tger_uteis). The rule never opens a window itself; it hands its texts here and
// goes on with the answers, so it links no widget library and a test answers it like a user.
//
//     if (!funcoes.TestaLimCredito(cliente, valor, *ger_uteis)) return; // sale refused
#include <base/Veredicto.h>

#include <QString>

class Interlocutor {
public:
    virtual ~Interlocutor() = default;
    // Tells a verdict the standard way; true when the work goes on (see Veredicto).
    virtual bool apresenta(const Veredicto& veredicto) = 0;
    // A plain message box with an OK button.
    virtual void mostra(const QString& texto) = 0;
    // The dress's message box with its caption and buttons (1 "Confirma", 2 "Cancela",
    // 3 "Fechar", by decimal digits); true only when "Confirma" was pressed.
    virtual bool confirma(const QString& texto, const QString& titulo, int botoes) = 0;
    // A Yes/No question titled "Confirmação"; true for Yes.
    virtual bool simOuNao(const QString& pergunta) = 0;
    // The supervisor's password: true when none is required or the right one was typed.
    virtual bool pedeSenha(const QString& texto, const QString& senhaEsperada, const QString& finalidade) = 0;
    // A line typed into a box titled `titulo`, offered with `inicial`; false when the box was closed.
    virtual bool pedeTexto(const QString& titulo, const QString& rotulo, const QString& inicial, QString& resposta) = 0;
    // Opens the please-wait notice with the text; an empty text closes it.
    virtual void aguarde(const QString& texto) = 0;
};
