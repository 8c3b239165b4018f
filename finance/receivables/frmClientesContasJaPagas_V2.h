#pragma once
// A customer's account history on one screen: the paid titles (late, on the day or early), the
// purchases by coupon, invoice and service order, the yearly purchase totals with their items,
// two pies and six indicators; the items behind a title or a purchase; three printouts of the
// purchases. It changes no data.
#include "ContasJaPagasRegras.h"

#include <data/Contexto.h>
#include <platform/db/MemTable.h>

#include <QDialog>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
} // namespace vk::ui

// A pie with its legend below: the slices in their colours and the values listed.
class PizzaContas : public QWidget {
public:
    PizzaContas(const QString& titulo, QWidget* parent);
    struct Fatia {
        QString nome;
        QColor cor;
        vk::Decimal valor;
    };
    void setFatias(const QList<Fatia>& fatias);
    const QList<Fatia>& fatias() const { return m_fatias; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_titulo;
    QList<Fatia> m_fatias;
};

class TfrmClientesContasJaPagas_V2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmClientesContasJaPagas_V2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmClientesContasJaPagas_V2() override;

    int CodCliente = 0;
    void FormActivate();
    void MontaGrafico();
    void btnAtualizarClick();
    void tblGradeTotalAfterScroll();
    void gridDblClick();
    void gridComprasDblClick();
    void btnPrintClick();

    const vk::receber::IndicadoresCliente& indicadores() const { return m_ind; }
    vk::db::Query& qryContas() { return *m_contas; }
    vk::db::Query& qryCompras() { return *m_compras; }
    vk::db::Query& qryItensAno() { return *m_itensAno; }
    vk::db::MemTable tblGradeTotal; // Cliente, Ano, Vendas, Total, ordem, operacao

    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar, *pnlGraficos, *pnlBusca;
    QToolButton *btnVoltar, *btnAtualizar, *btnPrint;
    QLabel *lblCliente, *lblMaiorAtraso, *lblTotalComprado, *lblDividaAtiva, *lblMediaCompra, *lblVista, *lblPrazo;
    QTabWidget* paginas;
    vk::ui::DataGrid *grid, *gridCompras, *gridTotal, *gridItensAno;
    QCheckBox *rdNota, *rdCupom, *rdOs, *chkPeriodo;
    QDateEdit *edtDataIni, *edtDataFim;
    QComboBox *rdModelo, *edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    PizzaContas *graficoContas, *graficoCompras;

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    vk::receber::FiltroCompras filtro() const;
    void ModeloRDPrint1(bool linhas);
    void ModeloRDPrint2();

    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_contas, m_compras, m_itensAno;
    vk::receber::IndicadoresCliente m_ind;
    QString m_campoBusca;
    bool m_primeiraVez = true;
    bool m_fechado = false;
};
