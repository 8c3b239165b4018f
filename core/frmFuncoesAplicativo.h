#pragma once
// The business-function library every selling, buying and paying feature calls: settings
// pass-throughs and the company code, the audit logs, stock movement with its retry queue,
// cash-desk entries, cash-book postings, document numbers, tax and reference tables, lookup
// lists and the payee rows of payables. Created once at start-up (it is never shown) and kept
// for the whole run; creating it hooks the record API's audit into LOG_GERAL.
//
// Nothing here commits the main database except where a routine says so; callers end their
// business operation with the main module's commit.
#include <platform/db/MemTable.h>
#include <platform/db/Query.h>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TfrmFuncoesAplicativo {
public:
    // FormCreate: reads the start-up switches, creates the pictures folder and writes the
    // PIS/COFINS rate files when they are missing. Needs the main data module.
    TfrmFuncoesAplicativo();
    ~TfrmFuncoesAplicativo();
    TfrmFuncoesAplicativo(const TfrmFuncoesAplicativo&) = delete;
    TfrmFuncoesAplicativo& operator=(const TfrmFuncoesAplicativo&) = delete;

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
    void GravaLogEstoque(int codigo, const QString& historico, double nroDoc, double quantidade, const QString& operador,
                         const QDate& data);
    void GravaLogPreco(int codigo, const QString& qualValor, double valorVelho, double valorNovo);
    // Values of settings and columns that hold secrets (passwords, tokens) are replaced by
    // "****" before an audit text is stored.
    static QString mascaraSegredos(const QString& texto);
    int idTimer() const { return m_idTimer; }
    void setIdTimer(int valor) { m_idTimer = valor; } // for tests of the counter's wrap

    // ---- Stock movement ----
    // Triples (column, value, operator "+", "-" or "="); an empty value skips the triple.
    void Ajusta_Mercadoria(int codigo, const QStringList& operacoes, const QString& empresa);
    double Ajusta_Mercadoria_do_Log_();
    void Ajusta_Mercadoria_Est_Empresa(const QString& codigo, const QString& empresa, double quantidade);
    void Ajusta_Mercadoria_Est_Grade(const QString& codigo, const QString& nomeGrade, double quantidade, int idGrade);
    void EstoqueProducao(int codigo, const QString& operador, double quantidade);
    void LoadMercadoriaP(const QString& codigo, const QString& operador, double quantidade);
    bool EstoqueM(double estoque, double minimo);
    bool Estoque_Negativo(double estoque, double quantidade);
    QString load_CB_Grade(const QString& codigo, const QString& nomeGrade, const QString& idGrade, QString& codBarras);
    void Ajusta_Mercadoria_cBenef(const QString& codigo, const QString& cst, const QString& cBenef);
    QString Busca_cBenef_Mercadorias(const QString& codigo, const QString& cst, const QString& documento,
                                     const QString& validade, QString& cBenef);

    // ---- Cash-desk entries ----
    // periodo 0: the open period of the desk type.
    void GravaHistorico_(int tipo, double valor, const QString& historico, const QString& forma, bool segundoOperador,
                         bool commit, int cartao, int periodo);
    // Updates the totals of the open period of the desk type (of that period only, when one is
    // given) and classifies the entry; a failed update waits in the retry queue.
    void LancaCaixa(int tipo, const QString& tipoCaixa, double valor, const QString& forma, int periodo = 0);
    void Ajusta_Caixas_do_Log();
    bool SelecionarCx();
    QString Nome_forma_Cx_outros(QString& nome);
    double Ler_troco_amigo(bool pergunta, const QString& programa, double troco);
    // The chart-of-accounts code stored with the next entry; back to 0 after every entry.
    int CodPlanoContas = 0;
    // The classification LancaCaixa left for the entry.
    struct ClassificacaoCaixa {
        int codForma = 0;
        double vlrEnt = 0, vlrSai = 0, vlrNeutro = 0;
        QString tipoVlr = QStringLiteral("=");
    } classificacao;
    // The change dialog of the receipt printers (caption, label, programme name, amount
    // prefilled and allowed at most): the amount confirmed, 0 when cancelled. Set by the
    // point of sale; unset, no donation is taken.
    std::function<double(const QString&, const QString&, const QString&, double)> dialogoTroco;

    // ---- Cash-book posting ----
    // True when the movement was posted and committed; false when nothing was to be posted
    // (book off, invalid code, unknown account) or the commit failed.
    bool LancaCaixaGeral(const QString& conta, const QString& historico, double valor, const QDate& data, int contaDinheiro);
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
    void create_table_Cst(const QString& modo);
    void LoadTributos(const QString& chave, const QString& modo, QVariant& valor);
    static int cst_do_Item(const QString& cst);
    static int cst_PC_do_Item(const QString& cst);
    bool tem_Cfop(const QString& cfop);
    double CalulaImpostoNota(const QString& ncm, double valor);
    void Busca_Aliq_ImpostoNota(const QString& ncm, const QString& uf, QString& aliquotas);
    static double CalulaImpostoNota_Fed_Est(const QString& aliquotas, const QString& parte, double valor);
    // The IBGE code of a state's letters; 0 for letters that are no state.
    static int codigoIbgeUf(const QString& uf);

    vk::db::MemTable tblCST, tblCstPC, tblCfop, tblUF, tblAliquotas_PC, tblCombustivel, tblIcmsXuf, tblCultura,
        tblUnidadeA, tblUnidadeV, tblUnidadeE, tblProdutoMapa, tblLogradouro, tblDiagnostico, tblCbenef,
        tblTabelaPrecoCliente, tblTmp;
    vk::db::MemTable* dtsUnidade = nullptr;  // tblUnidadeA or tblUnidadeV, whichever was built last
    vk::db::MemTable* dtsunidadeE = &tblUnidadeE;
    std::unique_ptr<vk::db::Query> qryTributos;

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

    // The PIS/COFINS rate files written beside the program when missing.
    static void gravaArquivosAliquotas(const QString& pasta);

private:
    QString usuario() const;
    int proximoIdTimer();
    void enfileiraEstoque(int codigo, const QString& clausula);
    int codigoFormaPagamento(const QString& nome, int padrao);
    int chaveEmpresa(int empresa);
    void montaTabelasTributos();

    bool m_gradePro = false;
    bool m_logAtivo = false;
    bool m_estoqueMinimo = false;
    bool m_estoqueNegativo = false;
    bool m_verEstNoLog = false;
    int m_idTimer = 0;
    bool m_logPendente = false;
    std::unique_ptr<vk::db::Query> m_qryLog;
    std::unique_ptr<vk::db::Query> m_qry; // the library's own working query
};

// Set by the program block (and by tests).
extern TfrmFuncoesAplicativo* frmFuncoesAplicativo;

inline const char* const kMsgEstoqueMinimo = "Quantidade de estoque menor que quantidade mínima.";
inline const char* const kMsgEstoqueNegativo = "Quantidade de Estoque Negativa....\r\nConfirmar Item ?";
inline const char* const kMsgEstoqueInsuficiente = "Quantidade de estoque insuficiente para venda.\r\nConfirmar Item ?";
