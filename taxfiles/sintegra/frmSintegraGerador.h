#pragma once
// "Gerador de dados Sintegra": the period, the company's address and contact of records 10 and
// 11, the purpose, which documents go in and 60I or 60R; the previous calendar month proposed.
// "Gera arquivo TXT para Sintegra" stores the number, contact and complement typed and writes the
// file in the folder "Sintegra" of the program folder (made when missing), saying where; a
// product without its NCM stops it, named.
#include <data/Contexto.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TfrmSintegraGerador : public QDialog {
    Q_OBJECT
public:
    TfrmSintegraGerador(const Contexto& ctx, QWidget* parent = nullptr);

    void FormActivate();
    // Writes the file; true when it was written (the message told either way).
    bool SpeedButton1Click();
    QString ultimoArquivo() const { return m_ultimo; }

    QDateEdit *edtdatafile, *edtDataIn, *edtDataFim;
    QLineEdit *edtLogr, *edtNro, *edtCompl, *edtcontato, *edtfone, *EdtFax;
    QComboBox *edtFinalidade, *Registro_I_R;
    QCheckBox *chkNotas, *chkCompra, *chkCupom;
    QProgressBar *p1, *p2, *p3;
    QPushButton *SpeedButton1, *btnSair;

private:
    Contexto m_ctx;
    QString m_ultimo;
};
