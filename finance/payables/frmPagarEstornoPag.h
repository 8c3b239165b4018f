#pragma once
// "Estorno pagamento de contas": the paid parcels of one payee, by due date or by payment
// date; the grid's current payment is reversed in one operation (EstornoCreditosPagar.h), its
// desk entries going to the desk chosen when several are open.
#include "finance/payables/rules/TitulosPagar.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmPagarEstornoPag : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPagarEstornoPag(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmPagarEstornoPag() override;

    void FormActivate();
    void edtClienteClick();   // the payee's paid parcels
    void btnConfirmaClick();  // reverses the grid's current payment
    // Goes to the payment of a title, parcel and amount paid.
    bool vaiParaPagamento(const QString& titulo, int parcela, const vk::Decimal& pago);

    vk::db::MemTable tblContasPagas;
    QFrame *pnlTopo, *Pancx;
    QComboBox *edtCliente, *edtCX;
    QLabel* lblOrigem;
    QRadioButton *rdOrdemVencimento, *rdOrdemPagamento;
    QToolButton* btnSair;
    QPushButton* btnConfirma;
    vk::ui::DataGrid* gridPagas;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void recarrega();
    TfrmFuncoesAplicativo& funcoes() const;

    Contexto m_ctx;
    bool m_ativada = false;
    bool m_escolheCaixa = false;
    QList<QVariantMap> m_linhas; // the paid rows shown, in the grid's order
};
