#pragma once
// The small prompt for a customer's name and CPF/CNPJ, used where a stored sale without
// customer data gets one. Nothing is validated here.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TfrmLerCpfNome : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLerCpfNome(QWidget* parent = nullptr);

    QLineEdit* edtCliente = nullptr;
    QLineEdit* edtCpf = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancela = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
