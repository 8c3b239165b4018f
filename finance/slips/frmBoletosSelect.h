#pragma once
// The bank chooser of the direct slip issue: the caller lists its banks and wallets in
// `edtBanco` with the first selected; "Confirmar" or a double click on an item ends with OK,
// "voltar" (or closing) with Cancel. The caller then reads the chosen item and whether the
// slips go by e-mail.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;

class TfrmBoletosSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletosSelect(QWidget* parent = nullptr);

    QListWidget* edtBanco;
    QCheckBox* chkEmail;
    QPushButton* btnVoltar;
    QPushButton* btnConfirmar;
};
