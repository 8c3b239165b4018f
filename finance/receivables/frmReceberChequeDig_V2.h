#pragma once
// The cheque register: the cheques received from customers (CHEQUES of the receivables
// database) typed by hand or read from a cheque reader's CMC7 track, corrected and deleted
// ("INCLUIR"), and the two runs over the cheques marked in the selection grid: compensation
// ("BAIXA_CHQ") and return ("RETORNA_CHQ"). With ChamadoPorVenda = 1 it is the cheque entry of
// the sales' cheque lists: it checks the cheque and closes with OK, writing nothing; the caller
// reads the fields and stores the cheque with its document.
#include "ChequesRegras.h"

#include <data/Contexto.h>

#include <QDialog>
#include <functional>
#include <memory>

class Operacao;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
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
} // namespace vk::ui

class TfrmReceberChequeDig_V2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReceberChequeDig_V2(const Contexto& ctx, QWidget* parent = nullptr);
    ~TfrmReceberChequeDig_V2() override;

    QString Operacao = QStringLiteral("INCLUIR"); // "INCLUIR", "BAIXA_CHQ" or "RETORNA_CHQ"
    int ChamadoPorVenda = 0;                       // 1: embedded entry of the sales' cheque lists

    void zeraDados();
    void FormActivate();

    // Handlers.
    void btnIncluirClick();
    void btnEditarClick();
    void btnEliminarClick();
    void btnSalvarClick();
    void btnCancelaClick();
    void btnVoltarClick();
    void btnClienteClick();
    void btnVendedorClick();
    void edtClienteExit();
    void edttrilhaExit();
    void btnSelecionaChequeClick();
    void btntodosGrupoClick();
    void btnNenhumGrupoClick();
    void marcaLinha(int linha); // GridSelecaoCellClick on the "Selecionar" column
    void btnSomaSelecaoClick();
    void btnOkGrupoClick();
    void btnCancelVBxClick();
    void btnVoltarGrupoClick();
    void btnbuscaPlanoClick();
    void btnSalvaBxClick();

    // The cheque as the fields hold it.
    vk::receber::ChequeDigitado chequeDigitado() const;
    vk::receber::Liquidacao liquidacao() const;
    int chequeEmEdicao() const { return m_codCheque; }
    bool editando() const { return m_editando; }
    bool liquidando() const { return m_liquidando; }
    vk::db::Query& qryCheques() { return *m_cheques; }
    vk::db::Query& qrySelecao() { return *m_selecao; }
    int ultimoLote() const { return m_ultimoLote; }

    // Register.
    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar, *tolBar_de_baixo, *tolBarSelecao, *pnlDados, *pnlBaixa, *pnlCaixaGeral;
    QToolButton *btnVoltar, *btnIncluir, *btnEditar, *btnEliminar, *btnSalvar, *btnCancela, *btnSelecionaCheque;
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    QComboBox* edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    QListWidget* listFiltro = nullptr;
    vk::ui::DataGrid* gridCheques;
    vk::ui::DataGrid* GridSelecao;
    // Record.
    QLineEdit *edtCliente, *edtVend, *edtemitente, *edtConta, *edtBanco, *edtAgencia, *edtchq, *edtValor, *edtObs, *edttrilha;
    QLabel *lblNomeCliente, *lblNomeVendedor;
    QToolButton *btnCliente, *btnVendedor;
    QDateEdit *edtEmis, *edtVencimento;
    // Selection and settlement.
    QToolButton *btnVoltarGrupo, *btnOkGrupo, *btntodosGrupo, *btnNenhumGrupo, *btnSomaSelecao, *btnSalvaBx, *btnCancelVBx;
    QLabel *lblSoma, *lblDataBx, *lblPlano;
    QLineEdit *edtTotalBx, *edtQtdBx, *edtRepassado, *edtPlano;
    QDateEdit* edtDataBx;
    QCheckBox* chkExporta;
    QComboBox* cmbContaDin;
    QToolButton* btnbuscaPlano;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void montaJanela();
    void estadoRegistro(bool editando);
    void estadoSelecao(bool liquidando);
    void reabre();
    bool executa(const std::function<void(::Operacao&)>& trabalho);
    void mostraNomes();
    void marcaTodos(const QString& marca);
    QList<int> codigosMarcados();
    QString sqlRegistro() const;

    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_cheques;
    std::unique_ptr<vk::db::Query> m_selecao;
    QString m_campoBusca;
    int m_codCheque = 0;
    QString m_tipoOpe; // the stored cheque's origin, kept by an edit
    int m_nroOpe = 0;
    bool m_naoLanCheque = false;
    bool m_caixaGeral = false;
    bool m_primeiraVez = true;
    bool m_editando = false;
    bool m_selecionando = false;
    bool m_liquidando = false;
    bool m_fechado = false;
    int m_ultimoLote = 0;
    vk::Decimal m_soma;
    int m_qtd = 0;
};
