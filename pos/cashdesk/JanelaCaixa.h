#pragma once
// The frame the desk windows share: the window dress (title bar, tool bar, quick menu under the
// form's name) put on at the first showing, a body panel for the window's own controls, Enter
// moving to the next control, and the user's number format for amounts.
#include <platform/db/Decimal.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>
#include <QString>
#include <optional>

class QFrame;
class QLineEdit;
class QToolButton;
class Tger_uteis;

class JanelaCaixa : public QDialog {
public:
    JanelaCaixa(const QString& nomeForm, const QString& legenda, QWidget* parent);

    QFrame* pnlPrincipal = nullptr;
    QFrame* pnlTolBarTitulo = nullptr;
    QFrame* tolBar = nullptr;
    QFrame* corpo = nullptr; // the window's own controls

    static vk::ui::NumberFormat formato();
    // An amount as the user typed it; empty when it cannot be read.
    static std::optional<vk::Decimal> valorDigitado(const QLineEdit* edit);
    static QString textoValor(const vk::Decimal& v);
    // The edit takes only an amount as it is typed.
    static void dinheiro(QLineEdit* edit);
    // The edit turns what is typed into capitals as it is typed.
    static void maiusculas(QLineEdit* edit);

protected:
    // A tool-bar button of the dress (kind "Voltar", "Salvar", "Imprimir"...); "Pipe" makes the separator.
    QToolButton* botao(const char* nome);
    struct Botao {
        QString tipo, dica;
        QToolButton* botao;
    };
    // The dress, once; called by the window's first activation.
    void veste(Tger_uteis& dialogos, const QString& tituloBarra, const QList<Botao>& botoes);
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // The window's first activation (one-time set-up after the dress).
    virtual void FormActivate() {}
    bool m_primeiraAtivacao = true;
    QString m_nomeForm;
};
