#pragma once
// "Baixar pontos do cartão fidelidade": the card customers, the point movements of the one
// chosen and its active points; a redemption through TfrmBaixarpontos_gravar, one operation
// under a hold of the customer's rows; the movement report.
#include "JanelaReceber.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TfrmBaixarpontos_gravar : public QDialog {
public:
    TfrmBaixarpontos_gravar(const Contexto& ctx, const QString& nome, const vk::Decimal& disponiveis, QWidget* parent = nullptr);
    void btnConfirmarClick();

    QDateEdit* edtData;
    QLineEdit *edtH1, *edtPar;
    QLabel *lblCliente, *lblPontos;
    QPushButton *btnConfirmar, *btnCancelar;
    vk::Decimal PontosDisponiveis;
    vk::Decimal quantidade; // what was confirmed

private:
    Contexto m_ctx;
};

class TfrmBaixarpontos : public JanelaCaixa {
public:
    explicit TfrmBaixarpontos(const Contexto& ctx, QWidget* parent = nullptr);

    void carregaClientes();
    void dtsClientesDataChange();
    void BitBtn1Click();
    void btnImprimirClick();

    QTableWidget *gridClientes, *gridMov;
    QLabel* lblTotal;
    QRadioButton *rdNome, *rdNumero;
    QCheckBox* chkTodos;
    QPushButton *BitBtn1, *btnImprimir, *btnSair;
    const QList<QVariantMap>& clientes() const { return m_clientes; }
    const QList<QVariantMap>& movimentos() const { return m_mov; }

private:
    int clienteAtual() const;
    Contexto m_ctx;
    QList<QVariantMap> m_clientes, m_mov;
};
