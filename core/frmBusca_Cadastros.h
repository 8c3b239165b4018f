#pragma once
// The one generic search window behind every button that picks a record: it knows only the
// search option (form key), a caption word and a few switches set by the caller, takes the
// option's SQL, sort orders and saved filters from the MENU_GRID_RAPIDO tables and hands back
// the chosen row's key as text (the result forms of core/BuscaTipos.h). One instance is kept
// per search kind for the whole run, so filters, order, marks and column layout survive
// between calls.
#include "JanelaBusca.h"
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QRect;
class QPlainTextEdit;
class QToolButton;
class QTreeWidget;
class TdtmAplicativo;

namespace vk::db {
class Database;
class MemTable;
class Query;
class Transaction;
} // namespace vk::db
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
} // namespace vk::ui
namespace vk::busca {
class MarcasSelecao;
}

class TfrmBusca_Cadastros : public TJanelaBusca {
    Q_OBJECT
public:
    explicit TfrmBusca_Cadastros(QWidget* parent = nullptr);
    ~TfrmBusca_Cadastros() override;
    // True when it was set up on a receivables module that another has replaced since.
    bool receberSubstituido() const;

    // ---- Set by the caller ----
    QString NomeDaOpcao;     // form key of the search option
    QString DescricaoBusca;  // caption word ("cliente")
    QString Retorno = QStringLiteral("0");
    QString Origem = QStringLiteral("SQL"); // "SQL" or "DATASET"
    vk::db::MemTable* DadosEmMemoria = nullptr;
    QString CampoLigacao;
    bool ComItens = false;
    QString VarianteItens;
    bool ComSelecao = false;
    QString CampoSelecao;
    QString FiltroInicial, ValorFiltroInicial;
    QList<QPair<QString, QString>> Substituicoes;
    QString SqlUnion, SqlCampos, SqlOrdem;
    QString CampoSoma;
    QString ModoFechamento = QStringLiteral("INDIVIDUAL");
    QString Visualizacao = QStringLiteral("GRADE");
    bool PrimeiraVez = true;
    QString SqlNormalizado;
    // Columns of the grid for origin "DATASET" (field, title).
    void adicionaColunaDados(const QString& campo, const QString& titulo);

    // ---- Controls (names of the system) ----
    QFrame *tolBar_de_baixo, *tolBarGrupo, *pnlPage;
    QLabel *lblcod, *lblSomaSelecao;
    vk::ui::DataGrid *grid, *gridItens, *GridSelecao;
    QPlainTextEdit* memoView_line;
    QComboBox* edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    QToolButton *btnSair, *btnOk, *btnCancelar, *btnEliminar, *btnAgrupar, *btnPrint, *btnPage, *btnAtualiza,
        *btnConsulta, *btntodos, *btnNenhum;
    QToolButton *btnVoltarGrupo, *btnOkGrupo, *btntodosGrupo, *btnNenhumGrupo, *btnSomaSelecao;
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast;

    // The result query, the detail query, the movement query and the grouping view's rows.
    vk::db::Query* qryConsulta() const { return m_qryConsulta.get(); }
    vk::db::Query* qryItens() const { return m_qryItens.get(); }
    vk::db::Query* qryConsultaAdd() const { return m_qryConsultaAdd.get(); }
    vk::db::MemTable& qryConsulta_Select() { return *m_select; }
    bool emAgrupamento() const { return m_vista == Vista::Grupo; }
    bool emConsulta() const { return m_vista == Vista::Consulta; }

    // ---- Handlers ----
    void FormActivate();
    void FormClose();
    void btnOkClick();
    void btnCancelarClick();
    void btnSairClick();
    void btnPageClick();
    void btnAtualizaClick();
    void listFiltroClickCheck();
    void edtOrdemClick();
    void gridDblClick();
    void gridCellClick(int coluna);
    void gridColEnter();
    void View_Campo_Memo();
    void btntodosClick();
    void btnNenhumClick();
    void btnEliminarClick();
    void btnAgruparClick();
    void btnVoltarGrupoClick();
    void btnOkGrupoClick();
    void btntodosGrupoClick();
    void btnNenhumGrupoClick();
    void GridSelecaoCellClick(int coluna);
    void btnSomaSelecaoClick();
    void btnPrintClick();
    void btnConsultaClick();

    // The text of the sum label after "Calculadora".
    QString textoSoma() const;
    // A register opened from the quick menu may have added rows: the result is read again.
    Q_INVOKABLE void atualizaListas();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    enum class Vista { Normal, Grupo, Consulta };
    void montaSqlUnion();
    void primeiraAtivacao();
    void verificaSqlAlterado(const QString& sql);
    void abreItens();
    void atualizaItens();
    bool temConsulta() const; // the option has a statement to run
    void abreResultado();
    void reabreResultado();
    QString valorLigacaoAtual() const;
    QString colunaSelecaoDados() const;
    void marcaTodosDados(bool valor);
    void montaGrupo();
    void voltaDoGrupo();
    void marcaTodosGrupo(bool marcar);
    void desenhaMarca(vk::ui::DataGrid& g, QPainter& p, const QRect& r, bool marcada);
    bool ehOpcao(const char* parte) const;

    TdtmAplicativo* m_dm = nullptr;
    vk::db::Database* m_db = nullptr;
    int m_geracaoReceber = -1; // the receivables module it searches, when it searches one
    vk::db::Transaction* m_tx = nullptr;
    std::unique_ptr<vk::db::Query> m_qryConsulta, m_qryItens, m_qryConsultaAdd;
    std::unique_ptr<vk::db::MemTable> m_select;
    std::unique_ptr<vk::busca::MarcasSelecao> m_marcas;
    QList<QPair<QString, QString>> m_colunasDados;
    Vista m_vista = Vista::Normal;
    double m_soma = 0;
    bool m_fechando = false;
};
