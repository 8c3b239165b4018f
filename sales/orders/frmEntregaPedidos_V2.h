#pragma once
// "Entrega de pedidos pendentes": the counter sales closed with goods still to deliver, their
// items, and the delivery panel where the clerk types what goes now ("Baixar itens"); everything
// pending at once ("Entregar todos os itens"); the pending state closed without a delivery
// ("Desativa entrega pendente"); and the delivery search of one sale or of all, where a delivery
// is printed or removed. Each delivery is one operation and prints its receipt.
#include <sales/orders/Entregas.h>

#include <QDialog>

#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TfrmEntregaPedidos_V2_Busca;

class TfrmEntregaPedidos_V2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEntregaPedidos_V2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmEntregaPedidos_V2() override;

    void abreLista();                   // the pending sales read again, on the same sale when still there
    vk::entrega::Venda vendaAtual() const;
    void posiciona(int cupom, int caixa);
    void btnGeraClick();                // "Baixar itens": the delivery panel
    void btnConfirmaEntregaClick();     // the panel's CONFIRMAR
    void btnCancelaEntregaClick();      // the panel's Voltar / Cancelar
    void btnEntregatodosClick();        // "Entregar todos os itens"
    void btnMarcaEntrgueClick();        // "Desativa entrega pendente"
    // "Consultar entregas": the delivery search of the current sale (its number and desk) or of all.
    void consultaEntregas(bool pedidoSelecionado);
    // The quantity to deliver now of a row of the panel, as typed; false when refused.
    bool defineEntrega(int linha, const QString& texto);

    // Where receipts go (default: the printer) and the search's dress (tests work on it).
    std::function<void(int)> imprimeRecibo;
    std::function<void(TfrmEntregaPedidos_V2_Busca&)> aoConsultar;

    QPushButton *btnVoltar, *btnMarcaEntrgue, *btnEntregatodos, *btnGera;
    QToolButton* btnConsultaEntrega;
    QPushButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QLineEdit* edtPesquisa;
    QTableWidget *gridPedidos, *gridItens, *gridEntrega;
    QFrame* pnlEntrega;
    QPushButton *btnVoltarEntrega, *btnCancelaEntrega, *btnConfirmaEntrega;

private:
    void mostraLista();
    void mostraItens();
    bool removeEntrega(int numero);
    void recibo(int numero);
    Contexto m_ctx;
    QList<QVariantMap> m_todas, m_vendas, m_itens;
    QList<vk::Decimal> m_entrega;       // the panel's "Entrega" column
    bool m_preenchendo = false;
};
