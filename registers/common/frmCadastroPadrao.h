#pragma once
// The register window every register of the system is built on: a read-only list grid over a
// browse query and a record panel of data-aware controls over an edit table, with the tool bar
// Voltar / Incluir / Editar / Eliminar / Salvar / Cancelar, the quick search and sort orders,
// the quick menu with saved filters, and the grid layout of the window dress. A register is
// configured by its parameters; a member overrides only what it adds or does differently.
#include "data/Contexto.h"
#include "data/RecordApi.h"
#include "platform/ui/DataBinding.h"
#include "platform/ui/DataGrid.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QToolButton;
class QAbstractButton;
class QListWidget;
class Operacao;

namespace vk::db {
class Query;
class Table;
} // namespace vk::db
namespace vk::ui {
class DBSearchEdit;
} // namespace vk::ui

class TfrmCadastroPadrao : public QDialog {
    Q_OBJECT
public:
    enum class OrigemChave {
        MaximoMaisUm, // taken at Salvar while the key is still 0
        Gerador,      // the generator's next value, taken at Incluir
        Banco         // filled by the database at the insert (a trigger); the window never writes it
    };
    struct Obrigatorio {
        QString campo;
        QString mensagem;
    };
    // A linked table that forbids the delete while one of its rows names the record.
    struct Guarda {
        QString tabela;
        QString campo;
        QString mensagem;
        RecordApi* conexao = nullptr; // the register's connection when null
    };
    struct Parametros {
        QString chaveForm;          // key of grid layouts, sort orders and saved filters
        QString titulo;             // title bar
        QString palavra;            // object word of the record buttons' hints
        RecordApi* conexao = nullptr;   // the module of the edit table; the first of every save
        Contexto contexto;              // the modules a save or delete may also write
        vk::db::Table* tabela = nullptr; // edit table
        QStringList sqlBrowse;      // select, "where (1=1)", empty filter lines, "order by ..."
        QString campoChave;
        // The browse column with each row's row key (the browse selects
        // "<alias>.rdb$db_key chave_linha"): the delete takes exactly the row chosen, even where
        // an older installation left two rows with one code. Without it the delete takes the
        // row of the code only while it is the only one.
        QString campoLinha = QStringLiteral("CHAVE_LINHA");
        OrigemChave origemChave = OrigemChave::MaximoMaisUm;
        // A table without a key column: Editar finds the row shown by these columns' values
        // (campoChave is then only a column every row fills, OrigemChave::Banco).
        QStringList camposLocalizacao;
        QString gerador;
        QString primeiroCampo;      // objectName of the control focused on Incluir and Editar
        QString perguntaSalvar;     // empty: the save asks nothing
        QString perguntaEliminar;
        QString tituloEliminar = QStringLiteral("Aviso"); // caption of the delete question
        std::vector<Obrigatorio> obrigatorios;
        std::vector<Guarda> guardas;
        QList<vk::ui::DataGrid::Column> colunas; // the grid's default layout
    };

    explicit TfrmCadastroPadrao(Parametros parametros, QWidget* parent = nullptr);
    ~TfrmCadastroPadrao() override;

    // The question asked before a pending insert or change is dropped.
    static inline const QString kPerguntaDescartar =
        QString::fromUtf8("Você esta cancelando a inclusão/alteração do cadastro\n\rdeseja finalizar?");

    // A column of the list grid's default layout.
    static vk::ui::DataGrid::Column colunaGrade(const QString& titulo, const QString& campo, int largura)
    {
        vk::ui::DataGrid::Column c;
        c.caption = titulo;
        c.fieldName = campo;
        c.width = largura;
        return c;
    }

    // 1 = browse, 2 = edit.
    void Habilita_desabilita_painel(int modo);
    int modo() const { return m_modo; }

    // Handlers of the pattern, public so the menu, tests and members can drive them.
    void FormActivate();
    virtual void btnVoltarClick();
    virtual void btnIncluirClick();
    virtual void btnEditarClick();
    // Puts the record shown into edit when it is only browsed (a search button that fills a
    // field does that first); true when it is being edited.
    bool garanteEdicao()
    {
        if (modo() != 2)
            btnEditarClick();
        return modo() == 2;
    }
    // A register whose record is not one row of an edit table (a list kept in memory and
    // stored whole) overrides the delete and the save.
    virtual void btnEliminarClick();
    // One business operation: antesDeGravar, the key, the post, depoisDeGravar and the commit
    // of every database written. A failure leaves nothing of it in any database, keeps the row
    // in edit and is shown here. True when the row was saved.
    virtual bool btnSalvarClick();
    virtual void btnCancelarClick();
    // Every way out of an edit (Sair, Cancelar, Escape, the window's X) passes here: when the
    // user changed something in the register since the edit began it asks, and false keeps the
    // edit as it is.
    bool confirmaDescarte();
    // What the register's controls show now.
    QStringList retratoDoRegistro() const;
    // An insert or change is pending and its record panel shows something else than when it
    // began (the question before dropping it is asked only then).
    bool alterado() const;
    void edtOrdemChange();
    void FormClose();

    // The key of the grid's current row (0 when the list is empty).
    int chaveAtual() const;
    const Parametros& parametros() const { return m_p; }
    // The window dress and the business library of the context this register was handed.
    Tger_uteis* dialogos() const { return m_p.contexto.dialogosEmUso(); }
    TfrmFuncoesAplicativo* biblioteca() const { return m_p.contexto.funcoesEmUso(); }
    vk::db::Query* browse() const { return m_browse.get(); }
    vk::ui::DataBinding& vinculos() { return m_vinculos; }
    // Runs a window's writes as one operation and commits it: an exception or a refused commit
    // leaves nothing written in any database and is shown. True when it was committed.
    static bool gravaEmOperacao(const Contexto& ctx, const std::function<void(Operacao&)>& escrita);
    // The separators numbers are shown and typed with: the user's regional settings
    // ("Control Panel\International" sDecimal and sThousand), a comma and a point when unset.
    static vk::ui::NumberFormat formatoNumeros();

    QFrame* pnlPrincipal;
    QFrame* pnlTolBarTitulo;
    QFrame* tolBar;
    QFrame* tolBar_de_baixo;
    QFrame* pnlRegistro; // the record panel, under the grid
    QToolButton* btnVoltar;
    QToolButton* btnIncluir;
    QToolButton* btnEditar;
    QToolButton* btnEliminar;
    QToolButton* btnSalvar;
    QToolButton* btnCancelar;
    QToolButton* btnFirst;
    QToolButton* btnPrior;
    QToolButton* btnNext;
    QToolButton* btnLast;
    QComboBox* edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    vk::ui::DataGrid* grid;
    QListWidget* listFiltro = nullptr;

protected:
    // Builds the record panel's controls (bound through vinculos()); called once, at creation.
    virtual void montaRegistro() = 0;
    // Extra tool-bar buttons from slot 7 on, with their kinds for the enable rule.
    virtual void montaBotoesExtras() {}
    virtual QList<QAbstractButton*> botoesExtras() const { return {}; }
    virtual QStringList tiposExtras() const { return {}; }
    // Called after the new row was appended (its key already set for generator registers).
    virtual void aoIncluir() {}
    // Called after the row was put in edit.
    virtual void aoEditar() {}
    // Adds the member's own rejected-field lines ("MONTAR") after the required fields.
    virtual void validaCampos() {}
    // Asked once the record passed its checks, before anything is written; false keeps the row
    // in edit without a message (the member asked its own question).
    virtual bool confirmaGravacao() { return true; }
    // The save's hooks write through the save's operation (op.aplicativo(), op.receber(), ...,
    // op.usa(module)), so a failure takes their rows back with the record's; they never commit.
    // Runs after the controls were written into the row and before it is posted.
    virtual void antesDeGravar(Operacao& /*op*/) {}
    // Runs after the row was posted, before the commit (linked rows of the record).
    virtual void depoisDeGravar(Operacao& /*op*/) {}
    // Runs only after a successful Salvar: committed, the list reopened and back in browse.
    virtual void depoisDeSalvar(int /*chave*/) {}
    // Runs at the end of Habilita_desabilita_painel (the member's own controls of each mode).
    virtual void aoMudarModo(int /*modo*/) {}
    // Runs once, at the end of the first activation.
    virtual void depoisDeAtivar() {}
    // Deletes the record (linked rows first) through the delete's operation, which the window
    // commits; the default deletes the chosen row (linhaEscolhida(), while it still holds the key).
    virtual void eliminaRegistro(Operacao& op, int chave);
    // The row key of the row being deleted, valid during eliminaRegistro.
    const QVariant& linhaEscolhida() const { return m_linhaEscolhida; }
    // The code a new row gave up at Salvar because another row took it meanwhile (0: none),
    // valid from the key's change to the end of that save.
    int chaveDescartada() const { return m_chaveDescartada; }
    // The delete guards; the default stops at the first guard that holds.
    virtual bool podeEliminar(int chave);

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    Parametros m_p;
    vk::ui::DataBinding m_vinculos;
    int m_ultimaTecla = 0;

private:
    void montaJanela();
    void atualizaNavegacao();
    void focaPrimeiroCampo();
    bool garanteChaveLivre();
    // The pending row as the post is about to write it, to put it back in edit when the
    // operation that held the post is undone.
    struct LinhaPendente {
        bool insercao = false;
        QVariantList novos;   // the buffer
        QVariantList antigos; // the stored row an edit started from
    };
    LinhaPendente linhaPendente() const;
    void voltaParaEdicao(const LinhaPendente& l);
    QVariant linhaParaEliminar(int chave);
    std::unique_ptr<vk::db::Query> m_browse;
    QVariant m_linhaEscolhida;
    int m_chaveDescartada = 0;
    bool m_primeiraAtivacao = true;
    bool m_fechado = false;
    bool m_descarteConfirmado = false; // the question was answered for the way out under way
    QStringList m_retratoInicial; // the register's controls as the insert or change began
    int m_modo = 1;
    QString m_campoBusca;
};
