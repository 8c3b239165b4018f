#pragma once
// "Impressão de nota fiscal pendente": the choice of stored invoices issued in one run. It lists
// the invoices the ticked saved filters leave (at most 1000, by sale number), every row marked;
// the user marks and unmarks, and "Imprimir" closes with 1 for the issue run, which reads the
// marked rows of `tblNotasPen` and writes each one's fiscal number back into `nota`.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <memory>

class QFrame;
class QLineEdit;
class QListWidget;
class QToolButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
}

class TfrmVendasBDv40_v2_NotasPendentes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmVendasBDv40_v2_NotasPendentes(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmVendasBDv40_v2_NotasPendentes() override;

    static constexpr int kLimite = 1000;

    void FormActivate();
    // The rows again from the query, all marked.
    void SelecionarNotas();
    void btnMTodasClick();     // "Marcar todas as notas"
    void btnDTodasClick();     // "Desmarcar todas as notas"
    void btnMarcaTodasNClick(); // "Marcar todas as primeiras xxx notas"
    void GridNotasCellClick(int linha, const QString& campo);
    // The ticked saved filters applied again, the rows reloaded.
    void listFiltroClickCheck();

    vk::db::Query& qryNotas() { return *m_notas; }
    vk::db::MemTable tblNotasPen;
    int marcadas() const;

    QFrame *pnlPrincipal = nullptr, *pnlTolBarTitulo = nullptr, *tolBar = nullptr, *pnlMarcar = nullptr;
    QToolButton *btnVoltar = nullptr, *btnImprimir = nullptr, *btnMTodas = nullptr, *btnDTodas = nullptr, *btnMarcaTodasN = nullptr;
    QLineEdit* edtQtdN = nullptr;
    vk::ui::DataGrid* GridNotas = nullptr;
    QListWidget* listFiltro = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void marca(int ate, bool valor);

    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_notas;
    bool m_primeiraVez = true;
};
