#pragma once
// The presentation window. In message mode (Modo "MENSAGEM") it is titled "Mensagem", shows
// the text in its memo, hides its slide navigation and offers confirm and cancel buttons.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QString Modo;  // "MENSAGEM" for message mode
    QString Texto; // the text shown in message mode

    QLabel* lblPrograma;
    QTextEdit* memMensagem;
    QWidget* pnlNavegacao;
    QPushButton* btnAnterior;
    QPushButton* btnProximo;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

protected:
    void showEvent(QShowEvent* event) override;
};
