#pragma once
// The entry of a stock transfer order ("Pedidos de Troca Digitação"): salesperson, date, notes,
// the giving and receiving companies and the lines typed into memory; Salvar stores the order
// with its company stock moves in one operation.
#include "PedidoTroca.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmPedidosTrocaDig : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPedidosTrocaDig(const Contexto& ctx, QWidget* parent = nullptr);

    void btnSalvarClick();
    void btnCancelarClick();
    void btnSairClick();
    // Lines.
    void novaLinha();
    void escolheProduto(int codigo);
    bool postaLinha(); // the line being typed, with its subtotal
    void btnCancelarItemClick();
    void btnExcluirItemClick();
    void edtCodBarrasExit();
    void edtReferenciaExit();
    void edtCodReduzidoExit();
    void btnBuscaProdutoClick();
    void edtEmpresaExit(QLineEdit* edt, QLabel* lbl);

    vk::estoque::PedidoTroca pedido() const;
    int numeroGravado() const { return m_numero; }

    vk::db::MemTable tblItensTemp;
    QComboBox* cmbVendedor;
    QDateEdit* edtData;
    QLineEdit *edtObs1, *edtObs2, *edtObs3, *edtEmpresaBaixa, *edtEmpresaRecebe;
    QLabel *lblEmpresaBaixa, *lblEmpresaRecebe, *lblNomeProduto;
    QLineEdit *edtCodBarras, *edtReferencia, *edtCodReduzido, *edtQuantidade, *edtValorCusto, *edtSubTotal;
    QToolButton* btnBuscaProduto;
    QPushButton *btnCancelarItem, *btnExcluirItem, *btnSalvar, *btnCancelar, *btnSair;
    vk::ui::DataGrid* grid;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void procura(const QString& coluna, const QString& texto, const QString& campoBusca);
    Contexto m_ctx;
    int m_numero = 0;
};
