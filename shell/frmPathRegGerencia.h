#pragma once
// The location of the management database, kept in VKQAplic.ini (section IBGERENCIA): on this
// machine's Firebird server ("localHost:" + path), on another server (server + ":" + path) or
// as a local file opened without a server (the path alone).
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmPathRegGerencia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPathRegGerencia(QWidget* parent = nullptr);

    QRadioButton* rdLocal;
    QRadioButton* rdServidor;
    QRadioButton* rdArquivo;
    QLineEdit* edtServidor;
    QLineEdit* edtPath;
    QLineEdit* edtUnidade;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;

    void btnSalvarClick();
    // "PATH IB" as the fields compose it.
    QString pathIb() const;
    // Fills the fields from a stored "PATH IB".
    void mostraPathIb(const QString& pathIb);
};
