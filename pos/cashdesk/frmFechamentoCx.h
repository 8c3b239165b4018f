#pragma once
// "Fechamento de caixa": the desks with their totals, entries and payment-form sums; closes the
// chosen desk (with the next desk and the card companies' titles) and prints its movement.
#include "JanelaCaixa.h"

#include <data/Contexto.h>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
}

class TfrmFechamentoCx : public JanelaCaixa {
public:
    explicit TfrmFechamentoCx(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmFechamentoCx() override;

    vk::ui::DataGrid* gridCaixa;
    vk::ui::DataGrid* gridItens;
    vk::ui::DataGrid* gridformas;
    QFrame* pnlTotais;
    QFrame* pnlDados;
    QFrame* pnlNavegacao;
    QFrame* pnlFechamento;
    QDateEdit* edtDataF;
    QLineEdit* edtHoraF;
    QDateEdit* edtDataCx;
    QLineEdit* edtOperador;
    QLineEdit* edtVlrSangria;
    QToolButton* btnMais;
    QToolButton* btnMenos;
    QCheckBox* chkGerente;
    QCheckBox* chkPrintItens;
    // The report's department option: the box enables the department names.
    QCheckBox* chkDepartamento;
    QComboBox* edtDepartamento;
    // The quick search over the desks shown, and its order.
    QFrame* pnlBusca;
    QComboBox* edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    QToolButton* btnVoltar;
    QToolButton* btnEditar;
    QToolButton* btnSalvar;
    QToolButton* btnCancelar;
    QToolButton* btnImprimir;

    std::unique_ptr<vk::db::Query> qryCaixa, qryHistoricos, qryformas;

    void btnEditarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void BtnImprimirClick();
    void btnMaisClick();
    void btnMenosClick();
    void chkDepartamentoClick();
    void edtOrdemClick();
    // The number of the desk "Editar" chose (0: none).
    int caixaEscolhido() const { return m_nroEscolhido; }
    // Selects the desk of that number in the grid.
    bool posicionaCaixa(int nro);

protected:
    void FormActivate() override;

private:
    void Habilita_desabilita_painel(int modo);
    void reabreCaixas();
    void mostraCaixaAtual();
    void lancaSangria(int tipo);
    void imprime(int nro);
    QVariant atual(const char* campo) const;
    Contexto m_ctx;
    int m_nroEscolhido = 0;
    QString m_filtroTipo;
    QList<QPair<QLabel*, QString>> m_totais;
    QListWidget* m_listFiltro = nullptr;
    QString m_campoBusca;
};
