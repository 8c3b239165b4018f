#pragma once
// "Exclusão / reenvio de boletos bancários": every remittance with the slips of the chosen one;
// delete a slip (a slip the bank already holds only after a second question), delete a
// remittance (an open one with its slips, a closed one only when empty), or write a
// remittance's file again at its stored path. Each action needs a row chosen.
#include <finance/slips/rules/ExclusaoBoletos.h>

#include <data/Contexto.h>

#include <QDialog>

#include <memory>

class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QComboBox;
class QTableWidget;
namespace vk::ui {
class DBSearchEdit;
}
namespace vk::db {
class Query;
}

class TfrmBoletosEliminar_v2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBoletosEliminar_v2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmBoletosEliminar_v2() override;
    void done(int r) override; // keeps both grids' layouts

    void btnEliminarBolClick();
    void btnEliminarRemClick();
    void btnExportFileClick();
    // Reads the remittances again, keeping the chosen one where it still stands.
    void abreRemessas();
    // The ticked saved filters of the side menu applied to the remittance list.
    void listFiltroClickCheck();
    // The chosen saved sort order applied to the remittance list (and remembered).
    void edtOrdemChange();

    QFrame* menuRapido = nullptr;     // the quick side menu, from the first showing
    QListWidget* listFiltro = nullptr; // its saved filters
    QFrame* pnlPesquisa = nullptr;      // the order choice of the remittance list
    QComboBox* edtOrdem = nullptr;
    vk::ui::DBSearchEdit* edtPesquisa = nullptr;
    std::unique_ptr<vk::db::Query> qryRemessa; // the remittance list, filters and order in its lines

    QPushButton *btnVoltar, *btnEliminarRem, *btnExportFile, *btnEliminarBol;
    QTableWidget *gridRemessa, *gridboletos;

    std::vector<vk::boletos::RemessaLista> remessas;
    std::vector<vk::boletos::BoletoLista> boletos;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void abreBoletos();
    const vk::boletos::RemessaLista* remessaEscolhida() const;
    Contexto m_ctx;
    QHBoxLayout* m_fora = nullptr;
    bool m_primeiraAtivacao = true;
    QString m_campoBusca;
};
