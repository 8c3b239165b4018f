#pragma once
// The database locations of table PATHIB (alias, company, server text and path), edited row by
// row. Shown from the management menu, and by the location rules when an alias has no row
// for the company in use.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TdtmGerencia;

class TfrmLocalBancos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalBancos(TdtmGerencia& gerencia, QWidget* parent = nullptr);

    QTableView* grdBancos;
    QLineEdit* edtServidor;
    QLineEdit* edtPath;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;

    void carrega();
    // Makes the row of the alias and company current.
    bool seleciona(const QString& alias, int codEmp);
    void btnSalvarClick();

    // Installs the form as the location rules' form (TfrmPathIB::mostraFormulario).
    static void instala();

private:
    TdtmGerencia& m_ger;
    QStandardItemModel* m_modelo;
};
