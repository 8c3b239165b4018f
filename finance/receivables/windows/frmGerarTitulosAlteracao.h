#pragma once
// "Alteração de contas a receber": rewrites an open title of one customer (salesperson,
// observation, number, value, issue date, instalments, daily rate, commission); the instalments
// are regenerated from the header and may be adjusted one by one before the save, which
// replaces every open instalment of the title in one operation. Closes with 1 after a save.
#include "JanelaReceber.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TfrmGerarTitulosAlteracao : public JanelaCaixa {
public:
    explicit TfrmGerarTitulosAlteracao(const Contexto& ctx, QWidget* parent = nullptr);

    // The title as it is: header fields and its open instalments.
    void carregaTitulo(int cliente, const QString& nomeCliente, const QString& titulo);
    void btnGeraParcelasClick();
    void SpeedButton2Click(); // confirm
    // The instalment list as the grid shows it.
    QList<vk::receber::ParcelaTitulo> listaDaGrade() const;

    QLineEdit *edtCliente, *edtObs, *edtTit, *edtVTit, *edtPar, *edtJD, *edtPeriod, *edtComissao;
    QComboBox* edtVend;
    QDateEdit* edtEmis;
    QTableWidget* gridParcelas;
    QToolButton *btnSair, *btnSalvar, *btnCancelar, *btnGeraParcelas;

protected:
    void FormActivate() override;

private:
    void mostraLista(const QList<vk::receber::ParcelaTitulo>& lista);
    Contexto m_ctx;
    vk::receber::AlteracaoTitulo m_titulo;
};
