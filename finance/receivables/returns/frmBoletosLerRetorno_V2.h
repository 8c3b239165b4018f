#pragma once
// The return window ("Leitura de Arquivos de Retorno"): choose a bank's return file, see every
// record with its occurrence and motives, tick the rows and settle the paid slips (each payment
// once), then the report of the file with its totals per occurrence.
#include "LeituraRetorno.h"

#include <data/Contexto.h>
#include <platform/report/ReportDocument.h>

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

class TfrmBoletosLerRetorno_V2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletosLerRetorno_V2(const Contexto& ctx, QWidget* parent = nullptr);

    // The file button: the open dialog (`escolheArquivo`), then the reading of the chosen file.
    void btnExecutClick();
    // Reads the file of `edtEnd`: a refused file is told and leaves the grid empty.
    void btnLerClick();
    // Settles the ticked rows after the checks and "Confirma baixa de títulos ?", then the report.
    void btnBaixaClick();
    void btnPrintClick();
    void btnCancelaClick();
    void btnTodosClick();
    void btnNenhumClick();
    // The chart-of-accounts code of the receipts: the standard search of the cash book's
    // credit accounts.
    void btnbuscaPlanoClick();
    // The quick search: the rows in the order of `edtOrdem`'s column, the current row on the
    // first whose column starts with `edtBusca`'s text.
    void edtOrdemChange();
    void edtBuscaChange();

    // The open dialog (tests replace it); empty: cancelled.
    std::function<QString()> escolheArquivo;
    // Shows a report (the preview; tests keep the document).
    std::function<void(const vk::report::Document&)> mostraRelatorio;
    // Where the FEBRABAN code lists are (the program folder).
    QString pastaCodigos;

    vk::retorno::Leitura leitura;

    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar, *pnlCaixaGeral;
    QLabel* lblTitulo = nullptr;
    QPushButton *btnVoltar, *btnPrint, *btnBaixa, *btnCancela, *btnTodos, *btnNenhum, *btnExecut;
    QLineEdit *edtEnd, *edtPlanoContas;
    QLabel *lblBanco, *lblPlano;
    QComboBox* pc_Rec_Din;
    QToolButton* btnbuscaPlano;
    QProgressBar* Porcento;
    QComboBox* edtOrdem;
    QLineEdit* edtBusca;
    QTableWidget* Grid;
    // The steps of the progress bar in the last reading (one per line).
    int passosLeitura = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void mostraLinhas();
    void pintaLinha(int r);
    void ZeraV();
    Contexto m_ctx;
    bool m_primeiraAtivacao = true;
    QString m_contaPadrao;
};
