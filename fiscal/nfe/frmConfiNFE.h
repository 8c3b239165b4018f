#pragma once
// The electronic-document settings window ("Configuração da nota fiscal eletrônica"): edits the
// CONFIGNFE rows of the fiscal-document database (one per emitting company), with the city and
// state searches over the IBGE lists, the printer pages, and the menu that runs the structure
// chain of the fiscal database and reimports the NCM rates by state. Created once at start-up;
// the menu item opens CONFIGNFE, shows it modally, closes CONFIGNFE and disconnects.
#include <platform/ui/DataBinding.h>
#include <platform/ui/RecordPanelBuilder.h>

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TabelasIbge;
class TdtmNFE;

namespace vk::ui {
class DataGrid;
class RadioGroup;
}

class TfrmConfiNFE : public QDialog {
    Q_OBJECT
public:
    // The window edits the settings table of the fiscal module; the IBGE lists come from the
    // program's tables (a copy of its own when they are not set).
    TfrmConfiNFE(TdtmNFE& nfe, TabelasIbge* ibge = nullptr, QWidget* parent = nullptr);
    ~TfrmConfiNFE() override;

    // The menu item: opens CONFIGNFE, shows the window modally, closes and disconnects.
    void mostra();
    // Shows the current row (after the table moved or was opened).
    void carregaLinha();

    void btnIncluirClick();
    void btnEliminarClick();
    void btnSalvarClick();
    void btnCancelarClick();
    void btnCidadeClick();
    void btnEstadoClick();
    void btnListarImpressorasClick();
    void AlteraoesaseremExecutadas1Click();
    void ReimportarNcmEstadosClick();
    // Builds the printer list from the memo of the row on screen.
    void CreatListPrint();
    // Runs the structure chain (the main upgrade calls it too) and answers its summary.
    QString Executa_as_Atiualizacao();

    bool ErroAoSalvar = false;
    QString TipoDocumento = QStringLiteral("NFE");
    QString AtualizacoesExecutadas;

    QPushButton *btnFechar, *btnIncluir, *btnEliminar, *btnSalvar, *btnCancelar;
    QPushButton *btnPrimeiro, *btnAnterior, *btnProximo, *btnUltimo;
    QPushButton *btnCidade, *btnEstado, *btnListarImpressoras, *btnReimprimirCanceladas;
    QTabWidget* pgcPaginas;
    QProgressBar* pgbAtualizacao;
    QLabel* lblImportacao;
    QMenuBar* mnuPrincipal;
    vk::ui::DataGrid *grdCidades, *grdEstados;

private:
    void montaIdentificacao(QWidget* esquerda, QWidget* direita);
    void montaPaginas();
    void navega(int comando);
    bool editando() const;
    TabelasIbge& ibge();

    TdtmNFE& m_nfe;
    TabelasIbge* m_ibge;
    std::unique_ptr<TabelasIbge> m_ibgeProprio;
    vk::ui::DataBinding m_vinculos;
    vk::ui::RecordPanelBuilder m_painel{m_vinculos};
};

extern TfrmConfiNFE* frmConfiNFE;
