#pragma once
// The users of the installation: name, level, manager flag and password. Passwords are typed
// twice and stored as hashes; nobody can read one back, an administrator can only set a new one.
#include "Usuarios.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

class TfrmUsuarios : public QDialog {
    Q_OBJECT
public:
    explicit TfrmUsuarios(TdtmGerencia& gerencia, QWidget* parent = nullptr);

    QTableView* grdUsuarios;
    QLineEdit* edtNome;
    QSpinBox* spnNivel;
    QCheckBox* chkGerente;
    QLineEdit* edtSenha;
    QLineEdit* edtConfirma;
    QPushButton* btnIncluir;
    QPushButton* btnAlterar;
    QPushButton* btnSenha;
    QPushButton* btnExcluir;
    QPushButton* btnFechar;

    void btnIncluirClick();
    void btnAlterarClick();
    void btnSenhaClick();
    void btnExcluirClick();
    void carrega();
    // Makes the user of that name the current row and fills the fields.
    bool seleciona(const QString& nome);

private:
    int codigoAtual() const;
    bool confereSenhas();
    void mostraErro(const std::exception& e);
    TdtmGerencia& m_ger;
    Usuarios m_usuarios;
    QStandardItemModel* m_modelo;
};
