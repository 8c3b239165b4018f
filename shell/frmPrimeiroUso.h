#pragma once
// The first start on a machine without an installation: the company's name and the
// administrator's name and password, typed twice. The program has no built-in password.
#include "Instalacao.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmPrimeiroUso : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrimeiroUso(QWidget* parent = nullptr);

    QLineEdit* edtEmpresa;
    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QLineEdit* edtConfirma;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    void btnConfirmaClick();
    vk::shell::DadosPrimeiroUso dados() const;
};

// The checks of the first-start data; an empty text when they pass.
QString ValidaPrimeiroUso(const vk::shell::DadosPrimeiroUso& dados, const QString& confirmacao);
