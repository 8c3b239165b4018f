#pragma once
// The products customers own ("Produtos do Cliente"): a customer list with its search, and the
// chosen customer's products with their fields and data buttons; the orders of that customer
// through the order list. And the small chooser ("Busca Produto") of one customer's products.
#include "service/rules/ProdutosCliente.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
}

class TfrmOrdemServico_Produtos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOrdemServico_Produtos(const Contexto& ctx, QWidget* parent = nullptr);

    int ClientePreSelecionado = 0; // set by the entry screen before showing it

    void btnSelecionaClick();
    void BtnAppendClick();
    void BtnSaveClick();
    void BtnDeleteClick();
    void BtnCancelClick();
    void btnRetClick();
    void SpeedButton2Click(); // "Consulta Ordens de Serviço"

    vk::db::MemTable tblClientes, tblProdutos_cli;
    vk::ui::DataGrid *DBGrid2, *DBGrid1;
    vk::ui::DBSearchEdit* schLocaliza;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QFrame* Panpro;
    QLabel* Cliente;
    QLineEdit *edtNome, *edtMarca, *edtModelo, *edtSerie, *edtNota, *edtRev, *edtFab, *edtNI, *edtPNC;
    QDateEdit* edtDataC;
    QPushButton *btnSeleciona, *BtnAppend, *Btndelete, *BtnSave, *BtnCancel, *SpeedButton2, *btnRet, *btnSair;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void carregaProdutos();
    void mostraProduto();
    void escolheBusca(const QString& campo);
    int clienteAtual() const;
    Contexto m_ctx;
    int m_cliente = 0;
    int m_produto = 0; // the product on the fields, 0 for a new one
    bool m_primeiraVez = true;
};

class TfrmOrdemservico_BuscaProdutocli : public QDialog {
    Q_OBJECT
public:
    TfrmOrdemservico_BuscaProdutocli(const Contexto& ctx, int cliente, QWidget* parent = nullptr);
    // The product chosen (after OK).
    int produtoEscolhido() const;

    vk::db::MemTable tblProdutos_cli;
    vk::ui::DataGrid* Busca;
    QPushButton* btnSair;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
