#pragma once
// "Termo de abertura e encerramento": the opening and closing terms of a register book, two
// pages of one 80-column text report (the company, the registry, the book and its pages, place
// and date, two signature lines). The company's values are proposed and may be overwritten for
// the print; nothing is stored. A caller may set the book's name printed in the heading.
#include <data/Contexto.h>

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class TfrmRdp;

class TfrmTermoAbe : public QDialog {
    Q_OBJECT
public:
    TfrmTermoAbe(const Contexto& ctx, TfrmRdp& rdp, QWidget* parent = nullptr);

    void FormActivate();
    void btnImprimirClick();
    // The terms on the wrapper (preview as the wrapper was told).
    void ModeloRDPrint1(bool preview = true);

    QLineEdit *Razao, *CGC, *IE, *Endereco, *Cidade, *NroReg, *Nome, *Livro, *NroPAg, *NroPri, *NroUlt;
    QDateEdit* DataEnc;
    QLabel* lblNome;
    QToolButton *btnSair, *btnImprimir;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Contexto m_ctx;
    TfrmRdp& m_rdp;
    bool m_primeiraAtivacao = true;
};
