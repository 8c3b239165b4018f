#pragma once
// The business-function library every selling, buying and paying feature calls: settings
// pass-throughs and the company code, the audit logs, stock movement with its retry queue,
// cash-desk entries, cash-book postings, document numbers, tax and reference tables, lookup
// lists and the payee rows of payables. Created once at start-up (it is never shown) and kept
// for the whole run; creating it hooks the record API's audit into LOG_GERAL.
//
// Nothing here commits the main database except where a routine says so; callers end their
// business operation with the main module's commit.
//
// The library works with the modules of the context it is given at creation (main and
// management modules, settings store); the receivables and fiscal routines take the module
// they use by reference, since those modules come and go during the run. Rules never ask the
// user: they answer a verdict (Veredicto, vk::precos::Liberacao) and the window tells it.
#include <core/rules/Precos.h>
#include <base/Interlocutor.h>
#include <base/Veredicto.h>
#include <data/Contexto.h>
#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class Operacao;
class TdtmReceber;
class TdtmNFE;

class TfrmFuncoesAplicativo {
public:
    // FormCreate: reads the start-up switches, creates the pictures folder and writes the
    // PIS/COFINS rate files when they are missing. Needs the context's main data module.
    explicit TfrmFuncoesAplicativo(const Contexto& ctx);
    ~TfrmFuncoesAplicativo();
    TfrmFuncoesAplicativo(const TfrmFuncoesAplicativo&) = delete;
    TfrmFuncoesAplicativo& operator=(const TfrmFuncoesAplicativo&) = delete;

    const Contexto& contexto() const { return m_ctx; }

    // ---- Frame ----
    QString Busca_Valor_Referencia(const QString& key);
    QString Busca_Valor_ReferenciaMemo(const QString& key);
    void Grava_Valor_Referencia(const QString& key, const QString& value);
    void Grava_Valor_ReferenciaMemo(const QString& key, const QString& value);
    QString Load_Cod_Empresa();                 // "0" + the current company's code
    QString Load_CNPJ_Empresa(int codEmpresa);  // digits; empty unless stock is kept per company
    void Reconect_BD_Mrg();
    static void limpa_linha_sql(vk::db::Query& query, int primeira, int ultima);
    // True when the current company's CNPJ is the one configured (setting edtCnpjCabExpandido)
    // for the expanded customer header of two receivables reports.
    bool cnpj_da_velquina();

    // Start-up switches (read once at creation).
    bool gradePro() const { return m_gradePro; }
    bool logAtivo() const { return m_logAtivo; }
    bool estoqueMinimo() const { return m_estoqueMinimo; }
    bool estoqueNegativo() const { return m_estoqueNegativo; }
    bool verEstoqueNoLog() const { return m_verEstNoLog; }

    // ---- Audit logs ----
    // ("COMMIT", "COMMIT") commits the main database when a row is pending, writing nothing.
    void GravaLog_Geral(const QString& operacao, const QString& texto, bool forca);
    // For the record API: explicit insert, every error swallowed; a text naming the log table
    // itself writes nothing.
    void GravaLog_Geral_DB(const QString& operacao, const QString& texto, const QString& memo, bool forca);
    void GravaLogEstoque(int codigo, const QString& historico, qint64 nroDoc, const vk::Decimal& quantidade,
                         const QString& operador, const QDate& data);
    void GravaLogPreco(int codigo, const QString& qualValor, const vk::Decimal& valorVelho, const vk::Decimal& valorNovo);
    // Values of settings and columns that hold secrets (passwords, tokens) are replaced by
    // "****" before an audit text is stored.
    static QString mascaraSegredos(const QString& texto);
    int idTimer() const { return m_idTimer; }
    void setIdTimer(int valor) { m_idTimer = valor; } // for tests of the counter's wrap

    // ---- Stock movement ----
    // Triples (column, value, operator "+", "-" or "="); an empty value skips the triple.
    void Ajusta_Mercadoria(int codigo, const QStringList& operacoes, const QString& empresa);
    int Ajusta_Mercadoria_do_Log_(); // the rows applied
    void Ajusta_Mercadoria_Est_Empresa(const QString& codigo, const QString& empresa, const vk::Decimal& quantidade);
    void Ajusta_Mercadoria_Est_Grade(const QString& codigo, const QString& nomeGrade, const vk::Decimal& quantidade, int idGrade);
    void EstoqueProducao(int codigo, const QString& operador, const vk::Decimal& quantidade);
    void LoadMercadoriaP(const QString& codigo, const QString& operador, const vk::Decimal& quantidade);
    // The stock moves of one operation's items (an invoice stored or deleted), while it lives:
    // the queue of moves that waited is applied once, at the first move, the stock settings are
    // read once and each product's shared stock and kind once, not again for every item. What
    // the moves write is the same.
    class LoteEstoque {
    public:
        explicit LoteEstoque(TfrmFuncoesAplicativo& funcoes);
        ~LoteEstoque();
        LoteEstoque(const LoteEstoque&) = delete;
        LoteEstoque& operator=(const LoteEstoque&) = delete;
        // The products the batch will move, their shared stock and kind read together in a few
        // reads instead of one per item.
        void conhece(const QList<int>& produtos);

    private:
        TfrmFuncoesAplicativo& m_funcoes;
    };
    // The stock warnings of the sales screens (switches chkEstoqueminimo, chkEstoque): a notice
    // when the stock is at or below its minimum; a question when the stock is negative or the
    // quantity sold leaves it so.
    Veredicto EstoqueM(const vk::Decimal& estoque, const vk::Decimal& minimo);
    Veredicto Estoque_Negativo(const vk::Decimal& estoque, const vk::Decimal& quantidade);
    QString load_CB_Grade(const QString& codigo, const QString& nomeGrade, const QString& idGrade, QString& codBarras);
    // Keeps the product's tax-benefit code of a CST (companies of the normal regime, by the
    // fiscal module's settings, in a state whose codes the benefit names).
    void Ajusta_Mercadoria_cBenef(TdtmNFE& nfe, const QString& codigo, const QString& cst, const QString& cBenef);
    QString Busca_cBenef_Mercadorias(const QString& codigo, const QString& cst, const QString& documento,
                                     const QString& validade, QString& cBenef);

    // ---- Cash-desk entries ----
    // periodo 0: the open period of the desk type. `commit` commits the main database after the
    // entry, except inside an open operation, which the entry joins and which commits it.
    void GravaHistorico_(int tipo, const vk::Decimal& valor, const QString& historico, const QString& forma,
                         bool segundoOperador, bool commit, int cartao, int periodo);
    // Updates the totals of the open period of the desk type (of that period only, when one is
    // given) and classifies the entry; a failed update waits in the retry queue.
    void LancaCaixa(int tipo, const QString& tipoCaixa, const vk::Decimal& valor, const QString& forma, int periodo = 0);
    void Ajusta_Caixas_do_Log();
    // The desk kind an entry of GravaHistorico_ without a desk number goes to, and the number
    // of that kind's open desk (0 when none is open, so the entry would be written nowhere).
    QString tipoCaixaDoLancamento(bool segundoOperador, QString* trace = nullptr);
    int caixaDoLancamento(bool segundoOperador);
    bool SelecionarCx();
    QString Nome_forma_Cx_outros(QString& nome);
    // The change given to the programme: asks the operator, then the amount (dialogoTroco).
    vk::Decimal Ler_troco_amigo(bool pergunta, const QString& programa, const vk::Decimal& troco, Interlocutor& quem);
    // The chart-of-accounts code stored with the next entry; back to 0 after every entry.
    int CodPlanoContas = 0;
    // The classification LancaCaixa left for the entry.
    struct ClassificacaoCaixa {
        int codForma = 0;
        vk::Decimal vlrEnt, vlrSai, vlrNeutro;
        QString tipoVlr = QStringLiteral("=");
    } classificacao;
    // The change dialog of the receipt printers (caption, label, programme name, amount
    // prefilled and allowed at most): the amount confirmed, 0 when cancelled. Set by the
    // point of sale; unset, no donation is taken.
    std::function<vk::Decimal(const QString&, const QString&, const QString&, const vk::Decimal&)> dialogoTroco;

    // ---- Cash-book posting ----
    // Posts the movement in the caller's operation (the cash-book database joins it), so it is
    // kept or undone with the caller's work. True when it was posted; false when nothing was to
    // be posted (book off, invalid code, unknown account).
    bool LancaCaixaGeral(Operacao& op, const QString& conta, const QString& historico, const vk::Decimal& valor, const QDate& data,
                         int contaDinheiro);
    // A caller without an operation: the posting in one of its own, committed at once. False
    // also when that commit failed (the caller's window shows kMsgTransacaoNaoEfetuada).
    bool LancaCaixaGeral(const QString& conta, const QString& historico, const vk::Decimal& valor, const QDate& data, int contaDinheiro);
    static bool PlanoContasValido(const QString& conta);
    bool tem_plano_de_Contas(const QString& conta);
    QString PlanoContas_NomeDoPlano(const QString& conta, QString& nome);

    // ---- Document numbers ----
    int Load_Numero_NF(const QString& pedido, const QString& direcao, int empresa, int serie);
    // Takes the next number of a type, series and company key on a connection, in a short
    // transaction of its own committed at once (a given-back number first, lowest first).
    static int tomaNumeroNF(vk::db::Database& db, const QString& tipo, int serie, int chave, bool porEmpresa);
    void Repor_Numero_NF(const QString& tipo, int numero, int empresa, int serie);
    int Relatorio_format(const QString& modo, int relatorio);
    std::unique_ptr<vk::db::Query> qryFormat;

    // ---- Tax and reference tables ----
    // Builds the in-memory table of a mode. The benefit-code sheets ("TAB_CBENEF_RS", "_PR")
    // answer a refusal for the window to tell when the sheet is missing ("Falta arquivo: "), a
    // line cannot be read (its code; the lines before it are kept) or the save failed.
    Veredicto create_table_Cst(const QString& modo);
    void LoadTributos(const QString& chave, const QString& modo, QVariant& valor);
    static int cst_do_Item(const QString& cst);
    static int cst_PC_do_Item(const QString& cst);
    bool tem_Cfop(const QString& cfop);
    vk::Decimal CalulaImpostoNota(const QString& ncm, const vk::Decimal& valor);
    void Busca_Aliq_ImpostoNota(const QString& ncm, const QString& uf, QString& aliquotas);
    static vk::Decimal CalulaImpostoNota_Fed_Est(const QString& aliquotas, const QString& parte, const vk::Decimal& valor);
    // The IBGE code of a state's letters; 0 for letters that are no state.
    static int codigoIbgeUf(const QString& uf);
    // The letters of a federation unit by its IBGE code ("RS" for 43); empty for no unit.
    static QString ufDoCodigoIbge(int codigo);

    vk::db::MemTable tblCST, tblCstPC, tblCfop, tblUF, tblAliquotas_PC, tblCombustivel, tblIcmsXuf, tblCultura,
        tblUnidadeA, tblUnidadeV, tblUnidadeE, tblProdutoMapa, tblLogradouro, tblDiagnostico, tblCbenef,
        tblTabelaPrecoCliente, tblTmp;
    vk::db::MemTable* dtsUnidade = nullptr;  // tblUnidadeA or tblUnidadeV, whichever was built last
    vk::db::MemTable* dtsunidadeE = &tblUnidadeE;
    std::unique_ptr<vk::db::Query> qryTributos;

    // ---- Postal codes of addresses (CepCidade.cpp) ----
    // "BUSCA": the state (two characters), "^" and the city of a postal code, from the fiscal
    // postal-code table first when usaTabelaCep, else (or when not found there) from the shop's
    // list CIDADES; empty when unknown. "GRAVA": adds the city's postal code to the list when
    // missing (the caller commits).
    void AtualizaCepCidade(const QString& modo, const QString& cep, QString& resultado, bool usaTabelaCep,
                           const QString& uf, const QString& cidade);

    // ---- Lookup lists ----
    void create_table_Links(const QString& lista, const QString& tipo);
    void ADD_table_Links(const QString& lista, const QString& acao, const QVariantList& valores = {});
    static void ADD_table_dataSet(vk::db::MemTable& dataSet, const QStringList& valores);
    vk::db::MemTable tblLinks1;

    // ---- Payees of payables (through the payables data module) ----
    int CriarCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario);
    void DeleteCadastro_Contas_Pagar(int fornecedor, int transportador, int vendedor, int funcionario);
    bool PesquisaCnpjNome_CR_CP(const QString& documento, const QString& nome, const QString& tipo);
    void FiltraAtivocontapagar();
    void FiltraDesativacontapagar();

    // ---- Customer credit test and credit release (receivables database) ----
    // True when a credit sale of that value may go on: weighs the customer's credit state,
    // limit, open and overdue titles, his balances at the chain's other stores and the
    // register's observation, asks the operator and then a password.
    // `quem` is the window that asks.
    bool TestaLimCredito(int codCliente, const vk::Decimal& valorVenda, Interlocutor& quem);
    // The release of a customer's credit state, behind the release password, asked through
    // the window `quem`.
    void LiberarCredito(int codCliente, Interlocutor& quem);
    // The sum of the customer's open balances (0 when none).
    vk::Decimal Saldo_devedor_cliente(const QString& codCliente);
    // A customer-specific entry of the credit test; it decides nothing here.
    void TestaLimCredito_Morvik(int codCliente, const vk::Decimal& valorVenda);

    // ---- Customer credits, loyalty points, automatic customers, slip link ----
    vk::Decimal SomarCreditosCliente(TdtmReceber& receber, const QString& codCliente);
    // Spends the amount from the customer's credits, oldest issue date first; answers what was
    // spent. The caller commits the receivables database.
    vk::Decimal BaixaCreditosCliente(TdtmReceber& receber, const QString& codCliente, const vk::Decimal& creditosDisponiveis,
                                     const vk::Decimal& valor);
    // Records the loyalty points of a sale and commits the receivables database (inside an open
    // operation, the operation commits them); a failed commit throws DbError.
    void GravaCartao_Fidel(TdtmReceber& receber, int codCliente, int nroVenda, int nroCaixa, const QDate& dataVenda,
                           const vk::Decimal& valorVenda);
    // Registers a customer typed at the counter (document and name) when none has that CPF or
    // CNPJ; true when one was registered. The caller commits the receivables database.
    bool Fazer_auto_inclusao_cliente(TdtmReceber& receber, const QString& documento, const QString& nome,
                                     const QString& endereco1, const QString& endereco2, const QString& obs1,
                                     const QString& obs2);
    // Whether the instalment of that slip key may be deleted: it goes on when no slip was
    // issued; with a slip, a notice when the setting allows it (the link is lost), else a refusal.
    Veredicto Testa_boleto_vinculado(TdtmReceber& receber, const QString& chaveBoleto);

    // The PIS/COFINS rate files written beside the program when missing.
    static void gravaArquivosAliquotas(const QString& pasta);

    // ---- Product look-up ----
    // Search (colunas: a column list of MERCADORIAS): finds products whose `chave` column equals
    // `valor` and answers the count in `resultado` (0, 1, 2, or 3 for three or more). opcoes[0]
    // "S" allows finding a grid item by its barcode or reference, opcoes[1] "S" asks which grid
    // item is meant when the product has several. Fetch (colunas "Valores"): `resultado` is the
    // column `chave` of the current product or grid item, typed by its kind; an invalid
    // date-time stands for no date.
    void PesquisaMercadoria(const QString& chave, const QString& valor, QVariant& resultado, const QStringList& opcoes,
                            const QString& colunas);
    std::unique_ptr<vk::db::Query> qryMercadorias; // the current product
    std::unique_ptr<vk::db::Query> qryGrade;       // the current grid item
    static bool eCodigoBarras(const QString& texto);
    static QString soNumero(const QString& texto);
    static bool soNumero_Com_Ponto(const QString& texto);
    static int TemSeparador(const QString& texto);
    // The letter code of a cost price for labels (the workstation's TABELALETRAS).
    QString ConverteRL(const QString& numero);
    bool pesquisaSetor(const QString& departamento, const QString& setor);
    // `condicao` is the caller's own SQL text on DEPARTAMENTOS; its values go in `params`.
    bool pesquisaSetor_composto(const QString& condicao, const QString& setor, const QVariantMap& params = {});
    // The product's message (switch chkMsgProduto_OS, template memoMsgProduto_os) for the
    // window to tell: a notice, or nothing to tell.
    Veredicto chama_tela_ver_custos(int codigo);
    // Delphi-style number format ("#0.00", "#,##0.000") with the program's separators.
    static QString formataNumero(const QString& formato, double valor); // double: shown, never stored

    // ---- Prices, margins, discounts and commissions ----
    // The settings are read at each call, so a change applies at once.
    vk::Decimal CalculaLucro(const vk::Decimal& custoOperacional, const vk::Decimal& custo, const vk::Decimal& compra,
                             const vk::Decimal& margem);
    vk::Decimal CalculaLucroInverso(const vk::Decimal& custoOperacional, const vk::Decimal& custo, const vk::Decimal& compra,
                                    const vk::Decimal& preco);
    // The supervisor releases a price needs, in the order the window asks them (none: it may
    // be charged): below the discount limit (while the discount password is on, it alone
    // decides), below the list price, below the product's minimum price.
    QList<vk::precos::Liberacao> DescontoVenda(int codigo, const QString& nome, const vk::Decimal& listaPreco,
                                               const vk::Decimal& precoCobrado);
    // Makes the product the look-up's current product when it reads the product's rate.
    vk::Decimal Calcular_valor_da_comissao(int vendedor, int produto, const vk::Decimal& valor);
    vk::Decimal Pagar_Promocao(int produto, const vk::Decimal& preco);
    bool PromocaoAplicada = false; // the last Pagar_Promocao returned the promotional price
    vk::Decimal Pagar_ValorPorInd(int indice, const vk::Decimal& valor);
    // `condicao` is the caller's own SQL text on ContasAPagar C; its values go in `params`.
    // The sum of the balances in their indices, each added amount rounded to two decimals.
    vk::Decimal Pagar_Valor_por_Indice_SQL(const QString& condicao, const QVariantMap& params = {});

    // ---- Product catalogue by barcode ----
    // True when the catalogue answered with success and tblEan holds the product's row. The
    // window `quem` shows the please-wait notice meanwhile and the catalogue's notices.
    bool load_cts_Ean(const QString& codigoBarras, Interlocutor& quem);
    // Reads a section of memotmp: the values of the named keys, in their order, empty when
    // missing; the single name "all" joins every line of the section.
    void Le_Secao_Memo(const QString& secao, const QStringList& nomes, int alto, QStringList& valores);
    QStringList memotmp;     // the response being read, one line per item
    vk::db::MemTable tblEan; // one row per successful look-up
    // Polling of the response file: every intervaloRespostaCts ms, at most tentativasRespostaCts times.
    int intervaloRespostaCts = 100;
    int tentativasRespostaCts = 600;

private:
    QString usuario() const;
    // The product whose stock a product shares (its COD_PRO_CAS), else the product itself.
    int codigoEstoqueCasado(int codigo);
    // That product, and whether it is a service (PRO_SERVICO 'T') or has no stock control
    // (PRO_EST 'F'): one read, kept for the batch's life inside a LoteEstoque.
    struct ProdutoEstoque {
        int codigo = 0;
        bool servico = false, semEstoque = false;
    };
    ProdutoEstoque produtoEstoque(int codigo);
    // A stock setting, read once inside a LoteEstoque. `global` reads the data module's store
    // (the product lock's setting lives there).
    QString ajusteEstoque(const QString& chave, bool global = false);
    int pesquisaProduto(const QString& chave, const QString& valor, bool opcGrade, bool opcPergunta, const QString& colunas);
    int leGrades(const QString& chave, const QString& valor);
    QVariant valorDaColuna(const QString& coluna);
    vk::precos::Liberacao liberacao(const QString& aviso, const QString& tituloSenha, const QString& chaveSenha);
    TdtmAplicativo& aplicativo() const { return m_ctx.modAplicativo(); }
    // A module or the dialogs in use now (null when none is), see Contexto::emUso.
    template <class T>
    T* emUso(T* Contexto::*modulo) const { return m_ctx.atual(modulo); }
    bool chaveLigada(const QString& chave); // a setting ticked ("SIM", "T"...)
    static QHash<QString, QChar> tiposColunaProduto();
    // Column (lower case) -> kind: 'T' text, 'I' integer, 'N' number, 'D' date, 'M' memo, 'G' grid.
    const QHash<QString, QChar> m_tiposColuna = tiposColunaProduto();
    int proximoIdTimer();
    void enfileiraEstoque(int codigo, const QString& clausula, const QString& empresa);
    int codigoFormaPagamento(const QString& nome, int padrao);
    int chaveEmpresa(int empresa);
    void montaTabelasTributos();

    Contexto m_ctx;
    bool m_gradePro = false;
    bool m_logAtivo = false;
    bool m_estoqueMinimo = false;
    bool m_estoqueNegativo = false;
    bool m_verEstNoLog = false;
    int m_idTimer = 0;
    bool m_logPendente = false;
    std::unique_ptr<vk::db::Query> m_qryLog;
    std::unique_ptr<vk::db::Query> m_qry; // the library's own working query
    // The open LoteEstoque (nested ones count), its queue pass done, what it has read.
    int m_lote = 0;
    bool m_filaDoLote = false;
    QHash<QString, QString> m_ajustesDoLote;
    QHash<int, ProdutoEstoque> m_produtosDoLote;
};

// Set by the program block (and by tests).
extern TfrmFuncoesAplicativo* frmFuncoesAplicativo;

// The size-and-colour grid dialog of the product register, set by its owner at start-up: shows
// the product's grid items and gives the line the user left current (false: none). Unset, the
// product look-up keeps the first grid item.
extern std::function<bool(int codigo, QString& nomeGrade, int& idGrade)> escolheGradeMercadoria;

inline const char* const kMsgEstoqueMinimo = "Quantidade de estoque menor que quantidade mínima.";
inline const char* const kMsgEstoqueNegativo = "Quantidade de Estoque Negativa....\r\nConfirmar Item ?";
inline const char* const kMsgEstoqueInsuficiente = "Quantidade de estoque insuficiente para venda.\r\nConfirmar Item ?";
