#pragma once
// The user-interface library of the system: the theme every window wears (font, colours,
// pictures), the dress of windows (title bars, tool bars, side panels with quick menus), the
// grids (column layouts, zebra rows, quick search, sort orders, saved filters, page view),
// the shared message, question and please-wait dialogs and the supervisor password prompt.
// One instance (ger_uteis) is created by the shell at start-up and FormCreate run once the
// data modules exist; tests create their own.
#include <core/TemaJanelas.h>
#include <core/rules/Precos.h>
#include <base/Interlocutor.h>
#include <base/Veredicto.h>
#include <data/Contexto.h>

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QRect;
class QModelIndex;
class QTabWidget;
class QTreeWidget;
class QWidget;
class Operacao;
class RecordApi;
class Tger_Confirma;
class TfrmBusca_Cadastros;
struct JanelasBusca;
class Tger_Selecionar_Filtros;

namespace vk::db {
class MemTable;
class Query;
class Table;
} // namespace vk::db
namespace vk::ui {
class DataGrid;
class DBSearchEdit;
} // namespace vk::ui

class Tger_uteis : public Interlocutor, public TemaJanelas {
public:
    // The settings store and the main and receivables modules it reads are those of `ctx` (the
    // ones in use now: the wiring hands a context whose modules come from `emUso`).
    explicit Tger_uteis(Contexto ctx);
    ~Tger_uteis() override;
    Tger_uteis(const Tger_uteis&) = delete;
    Tger_uteis& operator=(const Tger_uteis&) = delete;

    // Creation: keeps the program folder, builds the terminal key and loads the bullet
    // pictures (a missing picture folder is reported once); empties the rejected-field list.
    void FormCreate();

    // ---- Theme (TemaJanelas: font, colours, pictures' folder, the ConfiguraFonte family) ----
    // Windows user name, "_", volume serial of drive C: keys the per-user, per-machine rows.
    QString chaveTerminal;
    QPixmap imgBulet, imgBuletmais, imgBuletmenos, ImgCheck, imgunCheck;
    static QString terminalKey();

    // ---- Panels, pages and windows ----
    void Definir_borda_de_painel(const QList<QFrame*>& paineis);
    void Definir_borda_de_painel_preto(const QList<QFrame*>& paineis);
    void Configura_Page(QTabWidget* page, int alturaMinima, int larguraMinima);
    void ConfiguraPadraoModal(QWidget* form, bool telaCheia);
    void ConfigFormVorlenModal(QWidget* form, int top, int left, int height, int width, const QString& modo);

    // ---- Title bars and tool bars ----
    void configuraBotoesSpeed(const QString& tipo, const QString& texto, QAbstractButton* botao, int slot,
                              QFrame* painel, int tipoLinha);
    void configuraBotoesSpeedBD(const QString& tipo, QAbstractButton* botao, int slot, QFrame* painel);
    QLabel* Criar_Tol_Bar_titulo(QFrame* base, QFrame* titulo, QFrame* barra, const QString& texto);
    QLabel* Criar_Tol_Bar_titulo_Consulta(QFrame* base, QFrame* titulo, QFrame* barra, const QString& texto);
    void configuraImagemSpeed(QAbstractButton* botao, const QString& arquivo, const QString& dica);
    void configuraImagemBit(QAbstractButton* botao, const QString& arquivo, const QString& dica);
    void configuraEnableBotoesSpeed(const QStringList& tipos, const QList<QAbstractButton*>& botoes, bool navegando);
    void MinimizarSistema();

    // ---- Quick menus and quick access ----
    QFrame* CriarMenuRapido(QWidget* form, const QString& chave);
    QFrame* ConfiguraMenuRapido(QWidget* form, const QString& chave, QFrame* base, QFrame* pnlFiltro,
                                QFrame* pnlAcesso, QFrame* pnlSuporte, QLabel* img1, QLabel* img2, QLabel* img3,
                                QTreeWidget* treeAcesso, QTreeWidget* treeSuporte, QLabel* lbl1, QLabel* lbl2,
                                QLabel* lbl3, QListWidget* listFiltro);
    void LoadOpcoesMenuRapido(const QString& chave, QTreeWidget* tree);
    void menuRapidoClick(QTreeWidget* tree);
    int coleta_opcao_do_menu_TreeView(QTreeWidget* tree);
    void Zera_matriz_Acesso_rapido(int n);
    // A field of a window's dataset, read when a quick-menu click saves it.
    using CampoAcesso = std::function<QString()>;
    void Add_matriz_Acesso_rapido(const QString& chaveJanela, const QString& modo,
                                  const QList<CampoAcesso>& campos, const QStringList& nomes);
    void Add_Acesso_rapido_Direto(const QString& chave, const QString& campo, vk::db::MemTable* dataSet);
    void ChamaMenu(int menu, const QString& dado, const QString& nomeJanela);
    void nomes_valor_de_venda(const QString& modo, const QString& texto, QTreeWidget* tree);
    bool Etiqueta_acesso_direto();
    // The quick-menu definitions (form^group=caption^id per line).
    QStringList memoMenuRapido;
    QStringList nomesValorVenda{QStringLiteral("1 - Valor de venda"), QStringLiteral("2 - Valor de venda 2"),
                                QString::fromUtf8("3 - Valor de venda mínimo")};
    const QStringList& matrizNomes() const { return m_matrizNomes; }
    // The main window's menu door (TfrmPrincipal.ChamaMenu), set by the shell.
    std::function<void(int menu, const QString& dado)> chamaMenuPrincipal;

    // ---- Grids ----
    void ConfigColunasGrid(vk::ui::DataGrid* grid, const QString& modo, const QString& chaveJanela, bool zebra);
    void Ajusta_colunas_do_grid(vk::ui::DataGrid* grid, const QString& campo, const QString& titulo, const QString& modo);
    void gridDrawColumnCell(vk::ui::DataGrid& grid, QPainter& painter, const QRect& rect, const QModelIndex& index,
                            bool selecionada);
    void cor_da_linha_selecionada(vk::ui::DataGrid& grid, QPainter& painter, const QRect& rect,
                                  const QModelIndex& index, bool selecionada);
    // The colour a cell is painted with by the zebra drawing (invalid: the grid's own).
    QColor corDaCelula(const vk::ui::DataGrid& grid, const QModelIndex& index, bool selecionada) const;
    void ReopenGrid(vk::db::Query* dataSet, vk::ui::DataGrid* grid, vk::ui::DBSearchEdit* busca, bool ficaFechado);

    // ---- Record writers and small services ----
    // Values are bound as parameters, exactly as given; the WHERE text is the program's own
    // and takes ":name" parameters.
    void INSERTFILE_UTEIS(const QString& tabela, const QStringList& pares);
    void UPDATEFILE_Matriz_Uteis(const QString& tabela, const QString& where, const QStringList& pares,
                                 const QVariantMap& params = {});
    bool Testa_edit(int chave, vk::db::Table* tabela, const QString& campoChave);
    void coletar_dados_digitados(const QString& tipo, const QString& texto, QString& valor);
    // Refreshes the main database's copy of the customers (CLIENTESTMP) for a range of codes,
    // or for all with "todos".
    void Sincroniza_clientes(const QString& primeiro, const QString& ultimo, bool commit);

    // ---- Quick search and sort orders ----
    void ConfiguraPesquisaRapida(QWidget* janela, const QString& chave, QFrame* painel, int slot, QComboBox* combo,
                                 vk::ui::DBSearchEdit* busca);
    void PesquisaOrdem(const QString& chave, const QString& ordem, vk::db::Query* query, vk::ui::DBSearchEdit* busca,
                       QString& campoBusca);
    void PesquisaOrdem_DataSet(const QString& chave, const QString& ordem, vk::db::MemTable* dataSet,
                               vk::ui::DBSearchEdit* busca, QString& campoBusca);
    void PesquisaOrdem_ibTable(const QString& chave, const QString& ordem, vk::db::Table* tabela,
                               vk::ui::DBSearchEdit* busca, QString& campoBusca);
    void Posicionar_PesquisaRapida(const QString& chave, const QString& fragmento, const QString& texto,
                                   QComboBox* combo, vk::ui::DBSearchEdit* busca, vk::db::Query* query);
    bool pesquisaRapidaPronta() const { return m_pesquisaPronta; }

    // ---- Grid views and page view ----
    void Monta_sql_da_Grade(const QString& opcao, const QString& coluna, QString& resultado);
    struct CampoPagina {
        QString titulo, campo;
        QChar tipo; // 'M' memo, 'N' number, 'S' other; continuation lines have no caption
    };
    std::vector<CampoPagina> Coleta_campos_da_grade(vk::ui::DataGrid* grid);
    void Mostra_a_grade_em_pagina(vk::ui::DataGrid* grid, QFrame* painel, QLabel* referencia);

    // ---- Saved filters ----
    void LoadOpcoes_do_Filtro(const QString& form, QListWidget* lista);
    void AtivaFiltroSql(const QString& form, vk::db::Query* query, vk::db::MemTable* dataSet, vk::ui::DataGrid* grid,
                        QListWidget* lista);
    void GravaVariavelSelecaodoFiltro(const QString& acao, const QString& form, QString& resultado,
                                      const QString& condicao, const QString& nomeFiltro);
    void AtivaComandoFiltroSql(const QString& form, const QString& nomeFiltro, QString& condicoes, QListWidget* lista,
                               vk::db::Query* query, const QString& extra);
    void AtivaComandoFiltroClientDataSet(const QString& form, const QString& nomeFiltro, QString& condicoes,
                                         QListWidget* lista, vk::db::MemTable* dataSet, const QString& extra);
    void Posicionar_Filtro(const QString& form, const QString& textoColuna, QListWidget* lista, const QString& valor);
    int Coleta_posicao_do_sql(vk::db::Query* query, const QString& texto);
    QString OperadorFiltroNome; // one-shot preferred operator of the next positioning
    const QString& chaveFormTerminal() const { return m_chaveFormTerminal; }

    // ---- Supervisor password ----
    // True when no password is required or the right one was typed; false when cancelled or
    // after kTentativasSenha wrong answers.
    bool pede_senha(const QString& texto, const QString& senhaEsperada, const QString& finalidade);
    static constexpr int kTentativasSenha = 3;
    Tger_Selecionar_Filtros* dialogoFiltros(); // created on first use, kept for the run

    // ---- Messages ----
    // Shows the message modally with the buttons chosen by the decimal digits of buttons
    // (1 "Confirma", 2 "Cancela", 3 "Fechar"); true only when "Confirma" was pressed.
    bool Confirma(const QString& message, const QString& caption, int buttons);
    // Tells a rule's verdict the standard way: a notice or a refusal as "Mensagem" with
    // "Fechar", a question as "Pergunta" with "Confirma" and "Cancela". True when the
    // operation goes on (nothing to tell, a notice, or a question confirmed).
    bool apresenta(const Veredicto& veredicto) override;
    // What the business library asks through the window that called it (see Interlocutor).
    void mostra(const QString& texto) override;
    bool confirma(const QString& texto, const QString& titulo, int botoes) override { return Confirma(texto, titulo, botoes); }
    bool simOuNao(const QString& pergunta) override;
    bool pedeSenha(const QString& texto, const QString& senhaEsperada, const QString& finalidade) override
    {
        return pede_senha(texto, senhaEsperada, finalidade);
    }
    bool pedeTexto(const QString& titulo, const QString& rotulo, const QString& inicial, QString& resposta) override;
    void aguarde(const QString& texto) override;
    // Asks the supervisor releases a price needs, in their order: each notice, then its
    // password; the first refusal (cancelled, wrong answers, a password that does not decipher)
    // answers false. No release needed: true.
    bool liberaPreco(const QList<vk::precos::Liberacao>& liberacoes);
    // "CRIAR" opens the please-wait window (with an optional second line); any other mode closes it.
    void Aguarde(const QString& mode, const QString& text = QString());
    // "LIMPAR" empties the rejected-field list, "MONTAR" adds a line, "TESTAR" shows the list
    // under the heading and answers false when it is not empty.
    bool MensagemObrigatorio(const QString& mode, const QString& text);
    // A save's failure is shown by the window that asked for it: the data layer and the rules
    // answer false and keep the text. Each answers the verdict.
    // gravou(op) commits the operation and shows a failure.
    static bool gravou(Operacao& op);
    static void mostraFalhaGravacao(const QString& erro);

    // The please-wait window open now, or null.
    Tger_Confirma* janelaAguarde() const { return m_aguarde.get(); }

    // ---- Standard searches (ger_uteis_busca.cpp) ----
    // The search of a kind ("Cliente", "Departamento_MULTI"...) with an optional saved-filter
    // field and value; its result text, "0" when cancelled, nothing was chosen or the kind is
    // unknown (empty on cancel for CBENEF and TABELA_PRECO_CLIENTE).
    QString Busca_dados_padrao(const QStringList& argumentos);
    // DEPARTAMENTO_MULTI and FORNECEDOR_MULTI: the result text, and the conditions over one to
    // three columns and the chosen names in the side results below.
    QString Busca_dados_padrao_Multi(const QStringList& argumentos, const QStringList& colunas);
    // A search followed by the read of one column of the chosen record ("<00>" in the WHERE
    // text stands for the chosen code, bound as a parameter); empty when nothing matches.
    QString Busca_valor_do_registro(const QString& tipo, const QString& where, const QString& tabela, const QString& campo);
    // Positions a register's list on a code, through its saved filter when the code is not shown.
    bool Faz_pesquisa_direta(vk::db::Query* query, QListWidget* lista, int codigo, const QString& campo,
                             const QString& form);
    // The window kept for a kind of the standard dialog (created on first use); null for kinds
    // without one.
    TfrmBusca_Cadastros* janelaBusca(const QString& tipo);
    QString ContaNome, ContaPlano, ContaTipo;
    QString FiltroDep1, FiltroDep2, FiltroDep3, NomesDep;
    QString FiltroFor1, FiltroFor2, FiltroFor3, NomesFor;

    const Contexto& contexto() const { return m_ctx; }

private:
    Contexto m_ctx;
    QPixmap imagem(const QString& arquivo) const;
    QLabel* criaImagemDeFundo(QWidget* pai, const QString& arquivo);
    QTreeWidget* vestirArvore(QTreeWidget* tree, QFrame* painel);
    QString chaveUltimaOrdem(const QString& chave) const;
    QString chaveFormTerminalDe(const QString& form) const;
    QString ordemDaJanela(const QString& chave, const QString& ordem, QString& campoBusca);
    void montaCondicaoDoFiltro(QListWidget* lista, const QString& form, QString& condicoes, const QString& juncao);

    QStringList m_camposRejeitados;
    std::unique_ptr<Tger_Confirma> m_aguarde;
    std::unique_ptr<Tger_Selecionar_Filtros> m_filtros;
    bool m_pesquisaPronta = false;
    QString m_chaveFormTerminal;
    QList<CampoAcesso> m_matrizCampos;
    QStringList m_matrizNomes;
    vk::db::MemTable* m_produtoDataSet = nullptr;
    QString m_produtoCampo;
    std::shared_ptr<JanelasBusca> m_buscas; // the search windows, one per kind
};

extern Tger_uteis* ger_uteis;

// The standard product search ("PRODUTO", then optionally the column and the typed text) of the
// dress in use in `ctx`: the chosen product's code, 0 when none was chosen or no dress is in use.
int buscaProdutos(const Contexto& ctx, const QStringList& argumentos);
