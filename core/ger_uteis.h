#pragma once
// The user-interface library of the system: the theme every window wears and the shared
// message, question and please-wait dialogs. One instance (ger_uteis) is created by the shell
// at start-up; tests create their own.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class Tger_Confirma;

class Tger_uteis {
public:
    Tger_uteis();
    ~Tger_uteis();
    Tger_uteis(const Tger_uteis&) = delete;
    Tger_uteis& operator=(const Tger_uteis&) = delete;

    // Theme. "Segoe UI" 9 points; on a machine without it, an installed sans font.
    QString nomeFonte;
    int tamanhoFonte = 9;
    QColor corGrade; // the system button-face colour
    // The program folder, ending with '/'; pictures are read from its Imagens_New_Viewer folder.
    QString pastaPrograma;

    // The theme font, at the theme size when tamanho is 0.
    QFont fonteTema(int tamanho = 0) const;
    QString pastaImagens() const;
    static QString pastaImagensPadrao();

    // Shows the message modally with the buttons chosen by the decimal digits of buttons
    // (1 "Confirma", 2 "Cancela", 3 "Fechar"); true only when "Confirma" was pressed.
    bool Confirma(const QString& message, const QString& caption, int buttons);
    // "CRIAR" opens the please-wait window (with an optional second line); any other mode closes it.
    void Aguarde(const QString& mode, const QString& text = QString());
    // "LIMPAR" empties the rejected-field list, "MONTAR" adds a line, "TESTAR" shows the list
    // under the heading and answers false when it is not empty.
    bool MensagemObrigatorio(const QString& mode, const QString& text);

    // The please-wait window open now, or null.
    Tger_Confirma* janelaAguarde() const { return m_aguarde.get(); }

private:
    QStringList m_camposRejeitados;
    std::unique_ptr<Tger_Confirma> m_aguarde;
};

extern Tger_uteis* ger_uteis;
