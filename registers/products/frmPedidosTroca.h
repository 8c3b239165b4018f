#pragma once
// The stock transfer orders ("Pedidos de troca"): the orders with the current one's lines, a new
// order typed in the entry form and printed once saved, the delete that moves the stock back.
#include <data/Contexto.h>

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
}

class TfrmPedidosTroca : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPedidosTroca(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmPedidosTroca() override;

    void btnIncluirClick();
    void btnEliminarClick();
    void PrintPedido();
    void vaiPara(int numero);
    int pedidoAtual() const;
    void reabre();

    vk::ui::DataGrid* gridPedidos;
    vk::ui::DataGrid* gridItens;
    QLabel* lblPedido;
    QPushButton *btnIncluir, *btnEliminar, *btnImprimir, *btnSair;
    std::unique_ptr<vk::db::Query> qryPedidos;
    std::unique_ptr<vk::db::Query> qryItens;

private:
    void mostraAtual();
    Contexto m_ctx;
};
