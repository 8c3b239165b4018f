#pragma once
// "Consulta de lotes de produtos": purchase lots found by lot number or by product, each with
// its product's generic name, presentation and registration number, and the sales invoices
// that took units of the chosen lot (vk::consulta). Reads only.
#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
}

class TfrmConsultaLotes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsultaLotes(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmConsultaLotes() override;

    void btnConsultarLoteClick();
    void btnConsultarProdutoClick();
    void btnConsultarVendasClick();
    void btnRetornarLotesClick();
    void btnRetornarVendasClick();
    // The three views: 0 the search tabs, 1 the lots, 2 the sales of a lot.
    void mostraVisao(int visao);
    int visao() const { return m_visao; }

    QToolButton* btnVoltar;
    QTabWidget* pgcBusca;
    QLineEdit *edtLote, *edtBarras, *edtCodigo, *edtNome;
    QPushButton *btnConsultarLote, *btnConsultarProduto;
    QFrame* pnlLotes;
    QLabel *lblBarras, *lblGenerico, *lblApresentacao, *lblRegistro;
    vk::ui::DataGrid* gridLotes;
    QPushButton *btnConsultarVendas, *btnRetornarLotes;
    QFrame* pnlVendas;
    QLabel *lblVendaLote, *lblVendaProduto, *lblVendaQuantidade, *lblVendaCompra, *lblVendaFabricacao, *lblVendaValidade,
        *lblVendaGenerico, *lblVendaBarras, *lblVendaRegistro, *lblVendaApresentacao;
    vk::ui::DataGrid* gridVendas;
    QPushButton* btnRetornarVendas;
    std::unique_ptr<vk::db::Query> qryLotes;
    vk::db::MemTable tblVendas;

private:
    void abreLotes(const QString& lote, const QString& barras, const QString& nome, int codigo, const QString& naoAchou);
    void mostraLoteAtual();
    QString campoLote(const char* campo) const;
    Contexto m_ctx;
    int m_visao = 0;
};
