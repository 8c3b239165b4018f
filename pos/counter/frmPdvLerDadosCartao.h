#pragma once
// The card data an NFC-e needs for a payment taken on a card machine outside the system (TEF
// not enabled): the brand, from the card brand register, and the authorisation code the
// machine printed. The close shows it once per card payment form and copies the results into
// that form's card slot.
#include <data/Contexto.h>

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrm_pdv_ler_dados_cartao : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_pdv_ler_dados_cartao(const Contexto& ctx, QWidget* parent = nullptr);

    // Filled by "Confirma"; any other ending leaves them as every showing resets them.
    QString Bandeira = QStringLiteral("0"); // COD_BAND of the chosen brand, as text
    QString CnpjCredenciadora;              // the digits of its CNPJ_BAND
    QString Autorizacao;                    // as typed

    QComboBox* edtcombo = nullptr; // the brands (DESC_COMBO shown, COD_ID as data)
    QLineEdit* edtAutorizacao = nullptr;
    QPushButton* btnConfirma = nullptr;
    QPushButton* btnCancela = nullptr;
    QLabel* imgSobre = nullptr;
    QLabel* ImgDegrade = nullptr;
    int UltimaTecla = 0;

    void FormActivate();
    void btnConfirmaClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Bandeira_ {
        int codigo = 0;
        QString cnpj;
    };
    void abreBandeiras();
    bool teclaDeSaida(QKeyEvent* e);

    Contexto m_ctx;
    bool m_primeiraAtivacao = true;
    bool m_bandeirasAbertas = false;
    QList<Bandeira_> m_bandeiras; // in the list's order
};
