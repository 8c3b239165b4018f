#pragma once
// One seller's commission list (COMISSAOPRO of the main database), by product or by customer,
// edited in memory: products or customers added one at a time or all those a search lists, the
// rate typed in the grid, rows removed; Salvar replaces the seller's whole list of that kind.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class TdtmAplicativo;
class TdtmReceber;
class QFrame;
class QToolButton;
namespace vk::ui {
class ItemGrid;
}

class TfrmVendedoresComissaopro_V2 : public QDialog {
    Q_OBJECT
public:
    // tipo "PRO" (products) or "CLI" (customers).
    TfrmVendedoresComissaopro_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, TdtmReceber& receber, const QString& tipo,
                                 int vendedor, const QString& nomeVendedor, QWidget* parent = nullptr);
    ~TfrmVendedoresComissaopro_V2() override;

    bool produtos() const { return m_tipo == QLatin1String("PRO"); }
    void btnVoltarClick();
    void btnIncluirProTodosClick(); // every product (customer) the search lists
    void btnIncluirProUmClick();    // the one chosen in the search
    void btnEliminarClick();
    // True when the list was saved and the form closed; a failed commit keeps the form and the list.
    bool btnSalvarClick();
    void btnCancelarClick();
    // After the question, adds the active ones of the codes not yet listed.
    void incluiTodos(const QList<int>& codigos);
    void incluiUm(int codigo);

    vk::db::MemTable lista;
    QFrame* tolBar;
    QToolButton *btnVoltar, *btnIncluirProTodos, *btnIncluirProUm, *btnEliminar, *btnSalvar, *btnCancelar;
    vk::ui::ItemGrid* Gridproduto;
    vk::ui::ItemGrid* gridCliente;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    vk::ui::ItemGrid* gridAtual() const;
    void carrega();
    Contexto m_ctx;
    TdtmAplicativo& m_aplicativo;
    TdtmReceber& m_receber;
    QString m_tipo;
    int m_vendedor;
    QString m_nome;
    bool m_primeiraVez = true;
};
