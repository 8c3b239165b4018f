#pragma once
// "Faturar cupom condicional": the open approvals and returns of one customer, marked and billed
// together (at most 8) through the closing dialog; the billing's desk entry, cash-book posting
// or titles, the stock of every package and their marks are kept in one operation, and a billing
// that fails leaves the list and its marks as they were.
#include <sales/orders/Condicional.h>

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TfrmFechamento;

class TfrmFaturarCondicional : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFaturarCondicional(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmFaturarCondicional() override;

    // The customer by code (Enter in the code box, or the search); false when none is active.
    bool escolheCliente(int codigo);
    void btnPesquisaClienteClick();
    void btnSelecionarClick();   // "Selecionar cupons"
    void btnFaturarClick();      // " Faturar cupons"
    void btnCancelarClick();     // "Cancelar operação"
    void marcaTodos(bool marca); // "Marcar todos" / "Desmarcar todos"
    void marca(int linha, bool marcado);

    const QList<vk::condicional::Linha>& lista() const { return m_lista; }
    // The closing dialog shown by the billing (tests work on it through the modal door).
    std::function<void(TfrmFechamento&)> antesDoFechamento;

    QLineEdit* edtCodigoCliente;
    QLabel* lblNomeCliente;
    QPushButton *btnPesquisaCliente, *btnSelecionar, *btnFechar;
    QFrame* pnlPacotes;
    QTableWidget *GridC, *GridI;
    QPushButton *btnFaturar, *btnCancelar, *btnMarcar, *btnDesmarcar;

private:
    void mostraLista();
    void mostraItens();
    Contexto m_ctx;
    int m_cliente = 0;
    QString m_nome;
    QList<vk::condicional::Linha> m_lista;
    bool m_preenchendo = false;
};
