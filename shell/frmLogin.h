#pragma once
// The login: user and password checked against the management database, three tries (the
// third wrong password ends the program), and the company when the installation has several.
#include "Usuarios.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TdtmGerencia;

class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    // Result code of a login ended by the third wrong password.
    enum { ResultEncerrar = 2 };

    TfrmLogin(TdtmGerencia& gerencia, const QString& sistema, QWidget* parent = nullptr);

    QLineEdit* edtUsuario;
    QLineEdit* edtSenha;
    QLabel* lblEmpresa;
    QComboBox* cbxEmpresa;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    void btnConfirmaClick();

    // After an accepted login.
    const UsuarioInfo& usuario() const { return m_tentativas.usuario(); }
    int empresa() const { return m_empresa; }
    QString sistema() const { return m_sistema; }

private:
    TdtmGerencia& m_ger;
    QString m_sistema;
    Usuarios m_usuarios;
    TentativasLogin m_tentativas;
    int m_empresa = 0;
};

inline const char* const kMsgSenhaInvalida = "Usuário ou senha inválidos.";
inline const char* const kMsgTerceiraSenha = "Senha inválida pela terceira vez. O sistema será encerrado.";
