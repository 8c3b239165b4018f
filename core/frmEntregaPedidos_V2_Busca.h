#pragma once
// The search of recorded deliveries of sales (ITENS_ENTREGA) with the sale each belongs to and
// the delivered items of the chosen one. The invoice uses it as a chooser of several deliveries
// ("Gerar nota fiscal"): the user checks rows of the in-memory list tblCupom_DataSet, which the
// caller reads after an OK result.
#include <platform/db/MemTable.h>

#include "JanelaBusca.h"
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QListWidget;
class QToolButton;
class QTreeWidget;

namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
} // namespace vk::ui

class TfrmEntregaPedidos_V2_Busca : public TJanelaBusca {
    Q_OBJECT
public:
    explicit TfrmEntregaPedidos_V2_Busca(QWidget* parent = nullptr);
    ~TfrmEntregaPedidos_V2_Busca() override;

    // The condition lines of the deliveries' SQL: one sale (by number, any desk) or one delivery.
    void filtraVenda(int nroCupom);
    // One sale by number and desk (another desk's sale of the same number is another sale).
    void filtraVenda(int nroCupom, int nroCaixa);
    void filtraEntrega(int nroEntrega);
    // Empties the list and copies the deliveries into it, unchecked.
    void montaLista();
    // The delivery numbers of the checked rows.
    QList<int> entregasSelecionadas() const;

    vk::db::MemTable tblCupom_DataSet;
    QStringList linhasCupom; // the SQL of tblCupom, lines 6 and 13 being the callers' conditions

    vk::ui::DataGrid *gridentrega, *GridItens;
    QComboBox* edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    QToolButton *btnVoltar, *btnGeranota, *btntodos, *btnNenhum, *btnEliminar, *btnImprimir;
    // Set by the deliveries form: the removal of a delivery (true when it was removed) and the
    // receipt of one. "Eliminar Entrega" shows only with the first and while "Gerar nota
    // fiscal" is hidden; "Imprimir Entrega" only with the second.
    std::function<bool(int)> eliminaEntrega;
    std::function<void(int)> imprimeEntrega;
    void btnEliminarClick();
    void btnImprimirClick();
    vk::db::Query* tblItensE() const { return m_itens.get(); }

    void FormActivate();
    void btnGeranotaClick();
    void gridentregaCellClick(int coluna);
    void btntodosClick();
    void btnNenhumClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    void abreItens();
    void marcaTodos(bool valor);
    std::unique_ptr<vk::db::Query> m_itens;
    bool m_primeiraVez = true;
};

// Created and freed by its callers around one showing.
extern TfrmEntregaPedidos_V2_Busca* frmEntregaPedidos_V2_Busca;
