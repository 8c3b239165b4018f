#pragma once
// The numbered schema upgrade: reads the structure version stored in the main database's
// generator CONTROLA_ATUALIZACAO_DADOS once, runs every step above it in ascending order, then
// the default quick-grid options and the icon writer. Each step runs only when the stored
// version is below its number; when it ends it sets the version to its number and appends
// " <number>," to the run list. A step is whole or absent: its data and its mark are committed
// together (the mark is also a row of CONFIG_GERAL, since a generator is outside transactions),
// and a step stopped half way (a power cut, a kill) runs again whole at the next start: its
// structure statements already made are skipped, and its data statements give the same result
// twice. A step's error ends that step (its pending data is undone) and is kept in the list of
// failures, so nothing fails unseen; a later successful run of the same step clears it.
//
// The steps work on the program's data modules (main, receivables and fiscal-document
// databases) and its settings store; what belongs to other parts of the program (messages,
// customer copy, tax-profile job, state benefit tables, ended NCM codes) comes through hooks.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Structure.h"

class RecordApi;

namespace vk::db {
class Database;
}

namespace vk::schema {

struct AtualizacaoGanchos {
    // A plain message box.
    std::function<void(const QString& texto)> mensagem;
    // A notice with a caption and the single button "Fechar".
    std::function<void(const QString& texto, const QString& caption)> aviso;
    // A question with "Confirma" and "Cancela"; true for Confirma.
    std::function<bool(const QString& texto, const QString& caption)> pergunta;
    // Step 480: the toolbox job that gives every product an NFC-e tax profile.
    std::function<void()> ajustaTribNfce;
    // Refreshes the main database's customer copy (range "Todos"/"todos", code "0").
    std::function<void(const QString& faixa, const QString& codigo)> sincronizaClientes;
    // Step 573: the business library's load of a state's benefit-code table ("TAB_CBENEF_RS").
    std::function<void(const QString& tabela)> createTableCst;
    // The NF-e module's list of ended NCM codes.
    std::function<QList<qint64>()> ncmEncerrados;
    // Step 189: copies FORMATMRG rows of the older database opened under the alias "Modulos".
    std::function<void()> copiaFormatMrgModulos;
    // Progress: the step about to run.
    std::function<void(int numero)> progresso;
    // The structure chain of the fiscal-document database, run at the end of every upgrade run
    // with the upgrade's messages; throws when a step or load failed.
    std::function<void(const std::function<void(const QString&)>& aviso)> estruturaFiscal;
};

// The hooks every new upgrade starts with. The parts of the program that own the work set them at
// start-up: the maintenance toolbox `ajustaTribNfce`, the window dress `sincronizaClientes`, the
// business library `createTableCst`, the NF-e module `ncmEncerrados` and `estruturaFiscal`; the upgrade form adds its
// messages and progress.
AtualizacaoGanchos& ganchosPadrao();

class AtualizacaoDados {
public:
    // Uses the program's data modules and settings store (dtmAplicativo, dtmReceber, dtmNFE,
    // configGeral, dtmGerencia); messages go to the plain message boxes until hooks are set.
    AtualizacaoDados();

    AtualizacaoGanchos ganchos;
    QString pastaPrograma; // where the reference files and "Imagens_New_Viewer" are
    // The databases whose structure work runs besides the numbered steps (which follow the
    // stored version): the defaults and grid options for the main, receivables and cash-book
    // databases, the fiscal chain for the fiscal one. All of them unless the start found their
    // markers equal to the program's. Each gets the program's marker once its work ended
    // without an error (schema/MarcaEstrutura.h).
    std::set<DbKind> pendentes{DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe};

    // ---- The engine ----
    int versaoGravada();
    void Set_Gerador_Atualizacao(int numero);
    // The whole upgrade: steps, the pending databases' defaults and grid options, icon writer,
    // fiscal chain; then the marker of each pending database whose work ended well. Answers the
    // text shown at the end.
    QString Executa_as_Atualizacao();
    // Runs the steps above `versao` (the stored version when negative), in ascending order.
    void executaPassos(int versao = -1);
    // The numbers of the steps the engine knows, ascending.
    std::vector<int> passos() const;
    // One step by the one-step protocol: runs only when `versao` is below `numero`.
    bool executaPasso(int versao, int numero);

    QString listaExecutadas() const { return QStringLiteral("Atualizacoes executadas = ") + m_lista; }
    const std::map<int, QString>& falhas() const { return m_falhas; }
    QString textoFinal() const;

    // ---- Payment forms and the defaults of a new installation ----
    void sinc_forma_pgto(const QString& condicao, const QStringList& pares);
    // What a database built whole lacks of the steps' work, each written only where absent (run
    // after the steps): the standard payment forms, the situation list, the settings the steps
    // write with fixed values, the NCM and CEST lists shipped beside the program and, for a shop
    // without products, one department and the ICMS profiles its first product is saved with.
    void semeiaPadroes();

    // ---- Reference loads and the special actions ----
    void gravar_cBenef_tabela();
    void Atualiza_ncm_2020();
    void Reimportar_Tabela_NCM_2016_TXT();
    void Reimportar_Tabela_NCM_2017_TXT();
    void Reprocessa_Cest_mercadorias_2018();
    void Reprocessa_ncm_mercadorias();
    // Loads "Tabela_cest_2018.TXT" into CEST (rows of year 2018 replaced); answers the rows read.
    int Importa_Tabela_Cest_2018();
    // Step 561's registration of NCM codes in NCMIMPOSTO (every state) and NCM; lines "a;b".
    void registraNcmLista(const QStringList& linhas);
    // The four buttons of the special actions; false when the question was declined.
    bool btnAjustaViewPdv();
    bool btnSincronizaClientes();
    bool btnCbenef();
    bool btnNcm2020();

    // ---- Default quick-grid options ----
    void CadastraOpcao_grid_Ordem(const QString& form, const QString& ordem, const QString& campoBusca,
                                  const QString& ordemSql);
    void CadastraOpcao_grid_Filtros(const QString& form, const QString& filtro, const QString& tipoDado,
                                    const QString& campo, const QString& operador, const QString& operadorLogico,
                                    const QString& operador2, const QString& temSql, const QString& scriptSql,
                                    const QString& opcoes);
    void CadastraOpcao_grid(const QString& opcao, const QString& campoLigacao, const QString& fileLigacao,
                            const QString& scriptSql, const QString& scriptWhere, const QString& scriptOrder);
    void Ajusta_Padrao_dos_GRIDS_Ordem_Filtros();
    void ConfigFrmPagarIndice();
    void ConfigFrmTributos(); // the tax-code registers and the departments
    void ConfigfrmConsultaPositivacao();

    // ---- Icons ----
    // Writes every picture of "Imagens_New_Viewer" missing from the program folder; answers
    // how many it wrote.
    int EscreveIcones();

    // The origin and ICMS situation list kept in the setting MEMOCSTRN2.
    static QString listaOrigemCst();

private:
    struct Passo {
        int numero;
        std::function<void(int versao)> corpo; // the step's work; throws on error
        bool registra = true;                  // sets the version and appends its number
    };
    const std::vector<Passo>& tabela();
    std::vector<Passo> montaPassos();
    void montaPassos452(std::vector<Passo>& p);
    void montaPassos500(std::vector<Passo>& p);
    void montaPassos551(std::vector<Passo>& p);
    bool executa(const Passo& p, int versao, bool forcado = false);
    // The step's end: what is pending on the step's connections is committed, the main
    // database's work together with the step's mark (the CONFIG_GERAL row "VERSAO_ESTRUTURA"),
    // then the generator is set. The version never goes down. `lista` adds " <numero>," to the
    // run list.
    void registra(int numero, bool lista = true);
    // A step that failed keeps nothing of its data: what is pending on its connections is undone.
    void desfazPendente();

    // Work on a data module's connection.
    RecordApi& principal();
    RecordApi& receber();
    RecordApi& fiscal();
    void ddl(RecordApi& m, const QString& sql);
    // Whether the catalogue already holds what a structure statement makes (a table, view, index,
    // generator or trigger created, every column added, a column dropped or renamed).
    static bool estruturaJaFeita(vk::db::Database& db, const QString& sql);
    void ddlGuardado(RecordApi& m, const QString& sql); // a failure is ignored
    void exec(RecordApi& m, const QString& sql, const QVariantMap& params = {});
    void commit(RecordApi& m);
    void apagaLayout(const QString& form);       // exact key
    void apagaLayoutComo(const QString& padrao); // LIKE pattern
    void criaViewProduto(); // step 485 as if the stored version were 484
    void escreveMemoOrcamento(); // step 488's work
    void gravaMemoCst();         // steps 402 and 572
    // Writes the program's marker on a database whose work ended well; a marker that cannot be
    // written only means the work runs again at the next start.
    void gravaMarcaDe(DbKind banco);
    // Pieces of semeiaPadroes.
    void semeiaConfiguracoes();
    void semeiaReferencias();
    void semeiaCadastroInicial();
    void semeiaNaturezasEVendedor(); // the natures of the first documents, the first salesperson
    void semeiaPlanoDeContas();      // the cash book's first chart of accounts
    void semeiaOpcoesBusca();
    bool configuracaoExiste(const QString& chave);
    void mostra(const QString& texto);
    void avisa(const QString& texto, const QString& caption);
    bool pergunta(const QString& texto, const QString& caption);
    // Empties NCM and NCM_GEN and loads them from a file of the program folder; `avisa` shows
    // the notice and the missing file.
    void reimportaNcm(const QString& arquivo, bool avisa = true);
    // Loads the CEST rows of 2018; `avisa` shows a missing file.
    int importaCest2018(bool avisa);

    std::vector<Passo> m_passos;
    QString m_lista;
    std::map<int, QString> m_falhas;
    // Databases whose defaults waited for a start where they open: they keep their old marker.
    std::set<DbKind> m_semeaduraAdiada;
};

// One line of a search view's select list (ends with CR LF), stored in `linha`.
void Format_Columm(const QString& campo, const QString& titulo, int largura, const QString& virgula, QString& linha);

} // namespace vk::schema
