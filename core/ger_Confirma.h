#pragma once
// The system's message box, yes/no question and please-wait notice in one small window. It is
// driven only by Tger_uteis (Confirma, Aguarde, MensagemObrigatorio), which hands it its theme.
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

// What the window takes from the dress: the pictures' folder, the panel colour, the message's
// font and the please-wait notice's font.
struct TemaConfirma {
    QString pastaImagens;
    QColor corGrade;
    QFont fonte;
    QFont fonteAguarde;
};

class Tger_Confirma : public QDialog {
    Q_OBJECT
public:
    // Result codes: "Confirma" ends with 1; "Cancela", "Fechar" and Esc with 2.
    enum { ResultConfirma = 1, ResultCancela = 2 };

    explicit Tger_Confirma(TemaConfirma tema, QWidget* parent = nullptr);

    QLabel* imgSobre;
    QFrame* pnlBase;
    QTextEdit* memoMensagem;
    QLabel* lblAguarde;
    QProgressBar* imagem;
    QFrame* tolBar;
    QLabel* ImgDegrade;
    QPushButton* btnConfirma1;
    QPushButton* btnCancela2;
    QPushButton* btnFechar3;

    // The message as the caller gave it (line breaks CR LF included).
    QString mensagem() const { return m_mensagem; }
    // Fills the memo: two empty lines, then the message.
    void setMensagem(const QString& message);

    void btnConfirma1Click();
    void btnCancela2Click();
    void btnFechar3Click();

    // Esc and any other way of cancelling end with 2, like "Cancela".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormActivate();
    void posicionaControles();

    TemaConfirma m_tema;
    bool m_primeiraAtivacao = true;
    QString m_mensagem;
};
