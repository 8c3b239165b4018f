#pragma once
// The items of the sale behind a receivable title: the products of a counter sale ("CF"), a
// service order ("OS") or a sales invoice ("NF"), with the seller's name. The caller fills it
// with GRAVADATASET and shows it only when there is something to show.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;
namespace vk::ui {
class DataGrid;
}

class TfrmReceber_ItensVenda : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReceber_ItensVenda(const Contexto& ctx, QWidget* parent = nullptr);

    // The items of the operation (kind, number, desk, seller, customer, as the title keeps
    // them); false, after telling the user, when there is none.
    bool GRAVADATASET(const QString& tipoOp, const QString& numeroOp, const QString& numeroCx, const QString& vendedor,
                      const QString& cliente);
    // The same, without telling: the number of items found.
    int carregaItens(const QString& tipoOp, const QString& numeroOp, const QString& numeroCx, const QString& vendedor,
                     const QString& cliente);
    void btnVoltarClick();

    vk::db::MemTable tblItens; // cod_pro, cod_bar, Referencia, Produto, vlr_uni, qtd_ven, total
    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar;
    QToolButton* btnVoltar;
    QLabel* lblVendedor;
    vk::ui::DataGrid* grid;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    Contexto m_ctx;
    bool m_primeiraVez = true;
    bool m_fechado = false;
};

// Opens the items of a title over the opener (nothing is shown when there are none).
void mostraItensDaConta(const Contexto& ctx, QWidget* opener, const QString& tipoOp, const QString& numeroOp,
                        const QString& numeroCx, const QString& vendedor, const QString& cliente);
