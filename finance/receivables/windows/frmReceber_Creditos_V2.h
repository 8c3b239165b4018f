#pragma once
// "Cadastro de créditos para clientes": the credits of every customer; a new credit, a write-off
// of part or all of one and a deletion, each kept with its desk line in one operation, and the
// credit's receipt in the receipt form's model.
#include "JanelaReceber.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;

class TfrmReceber_Creditos_V2 : public JanelaCaixa {
public:
    explicit TfrmReceber_Creditos_V2(const Contexto& ctx, QWidget* parent = nullptr);

    void btnIncluirClick();
    void btnBaixarCreditoClick();
    void btnEliminarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnPrintReciboClick();
    // The grid reread, the current row on the credit of the code when it is listed.
    void carregaLista(int codCre = 0);
    const QList<QVariantMap>& creditos() const { return m_linhas; }
    void escolhe(int linha);

    QTableWidget* gridCreditos;
    QFrame *pnlEntrada, *pnlBaixa;
    QComboBox* edtCliente;
    QLineEdit *edtObs, *edtValor, *edtValorBaixa;
    QDateEdit* edtData;
    QLabel *lblTotalCliente, *lblSaldoCredito, *lblNomeCliente;
    QToolButton *btnVoltar, *btnIncluir, *btnBaixarCredito, *btnEliminar, *btnSalvar, *btnCancelar, *btnPrintRecibo;

protected:
    void FormActivate() override;

private:
    // 1 browse, 2 edit.
    void Habilita_desabilita_painel(int estado);
    void imprimeRecibo(int cliente, const QString& nome, const vk::Decimal& valor, const QDate& data, const QString& obs);
    const QVariantMap* atual() const;

    Contexto m_ctx;
    QList<QVariantMap> m_linhas;
    int m_codBaixa = 0;
    vk::Decimal m_saldoBaixa;
};
