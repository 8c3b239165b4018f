#pragma once
// "Gerar títulos a pagar": one payable title of a payee, split into parcels that the user may
// correct in the list before confirming; stored as open parcels or, with "Realizar baixa
// direta", paid at once with their desk entries and cash-book postings (TitulosPagar).
#include "finance/payables/rules/TitulosPagar.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace vk::ui {
class ItemGrid;
}

class TfrmPagarGerarTitulos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagarGerarTitulos(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmPagarGerarTitulos() override;

    void FormActivate();
    void btnIncluirClick();
    void btnCancelaClick();
    void btnSairClick();
    void zeraDados();
    void AtivaPainel(bool titulo, bool parcelas);
    void GeraParcelasClick();
    void btnConfirmaClick();
    void edtCadastroClick();
    void SpeedButton1Click();
    void chkIndClick();
    void edtPeriodExit();
    void edtEmisExit();

    vk::db::MemTable tblParcelas;

    QFrame *PainelTitulo, *PainelParcelas, *pnlCaixaGeral;
    QToolButton *btnIncluir, *btnCancela, *btnSair, *SpeedButton1;
    QPushButton *GeraParcelas, *btnConfirma;
    QComboBox *edtCadastro, *edtInd;
    QLabel *lblOrigem, *lblPlano;
    QLineEdit *edtObs, *edtTit, *edtnroNota, *edtVTit, *edtCompMes, *edtCompAno, *edtPeriod, *edtPar, *edtJD, *vlrind, *edtPlanoContas;
    QDateEdit *edtEmis, *edt1Venc;
    QCheckBox *chkInd, *chkDiaFixo, *chkboleto, *chkBaixa;
    vk::ui::ItemGrid* gridParcelas;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montaJanela();
    vk::pagar::Geracao geracao() const;
    QString config(const QString& chave) const;
    TfrmFuncoesAplicativo& funcoes() const;

    Contexto m_ctx;
    bool m_ativada = false;
};
