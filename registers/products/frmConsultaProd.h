#pragma once
// "Consulta de produtos por número serial": the serial typed at the counter answered with its
// product (a chooser when several products carry it), the purchase, the sale, the buyer, the
// stock status and the warranty (vk::consulta). Reads only.
#include <data/Contexto.h>

#include <QDate>
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmConsultaProd : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaProd(const Contexto& ctx, QWidget* parent = nullptr);

    void btnConsultarClick();
    // Shows the details of the serial found for the product chosen in the list.
    void cbProdutoChange(int indice);
    // The day the warranty is measured against (today unless a test sets it).
    QDate hoje;

    QToolButton* btnVoltar;
    QLineEdit* edtSerial;
    QPushButton* btnConsultar;
    QLabel* lblProdutoEscolha;
    QComboBox* cbProduto;
    QFrame* pnlDetalhes;
    QLabel *lblProduto, *lblSerial, *lblCodigo, *lblFornecedor, *lblDataCompra, *lblValorCompra, *lblNotaCompra, *lblCliente,
        *lblVendedor, *lblTituloDocumento, *lblDocumento, *lblDataVenda, *lblValorVenda, *lblVencimentoGarantia;
    QLabel* pnlStatus;
    QLabel* pnlGarantia;
    // The serial found and how many products carry it.
    QString serialAchado;
    int quantidadeProdutos = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void mostraDetalhes(int produto);
    void limpaDetalhes();
    Contexto m_ctx;
};
