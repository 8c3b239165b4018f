#pragma once
// The chain-store exchange's connection to the chain's remote MySQL database, its statement
// routines and the query of the balances a customer has at the chain's other stores, which the
// credit test, the customer balance screen and the exchange window use. No window: a caller
// that cannot connect shows mensagemSemConexao() itself: kMsgSemConexao, then the cause in
// Portuguese and what to do (an untrusted certificate, a certificate of another name, a server
// without TLS, a refused account, an unknown or unreachable server, no answer in time). Every remote table is named after the main
// store's CNPJ digits ("<digits>_conta").
//
// The account is a set of settings of the tab "Integração WEB": recWeb_servidor, recWeb_porta,
// recWeb_banco, recWeb_usuario and recWeb_senha (kept sealed in the long-text pair). The
// variables $VORLEN_WEB_HOST, _PORT, _DATABASE, _USER and _PASSWORD take precedence (tests).
// Without a server there is no connection.
//
// The connection is TLS with the server's certificate checked against the system's authorities
// (or the file named by $VORLEN_MYSQL_CA_FILE, for a server with a private authority) and its
// name; a server that offers no TLS is refused. Only the setting recWeb_sem_tls (the update
// catalogue's: atuWeb_sem_tls) ticked lets the account travel in the clear.
#include <platform/db/MemTable.h>

#include <QString>

struct Contexto;
struct st_mysql;
struct st_mysql_res;

namespace vk::rede {

// The remote account as the settings give it.
struct ContaRede {
    QString host;
    unsigned porta = 3306;
    QString banco;
    QString usuario;
    QString senha;
    bool tls = true;
};
ContaRede contaDaConfiguracao(const Contexto& ctx);
inline constexpr const char* kChaveSemTls = "recWeb_sem_tls";

// The setting that keeps the sealed password.
inline constexpr const char* kChaveSenha = "recWeb_senha";

// Why the client library failed, in Portuguese, naming the cause and what to do: `codigo` and
// `texto` are mysql_errno and mysql_error, `conectando` whether it was the connection.
QString motivoFalha(unsigned codigo, const QString& texto, const ContaRede& conta, bool conectando);

// A remote amount exactly, with its sign ("-12.50", "123.5"); empty or unreadable is zero.
vk::Decimal valorRemoto(const QString& texto);

} // namespace vk::rede

class TConexaoLojasRede {
public:
    // Reads the account and the exchange settings (recWeb_cnpj_principa, recWeb_nro_loja) once.
    explicit TConexaoLojasRede(const Contexto& ctx);
    // Another remote account (no chain tables): the update catalogue's.
    explicit TConexaoLojasRede(vk::rede::ContaRede conta);
    ~TConexaoLojasRede();
    TConexaoLojasRede(const TConexaoLojasRede&) = delete;
    TConexaoLojasRede& operator=(const TConexaoLojasRede&) = delete;

    // True when connected. No server in the settings, a refused account or an unreachable
    // server: false, erro() telling why (the caller shows mensagemSemConexao()).
    bool ConectBanco();
    // kMsgSemConexao followed by why the last ConectBanco failed and what to do.
    QString mensagemSemConexao() const;
    // Runs a SELECT and keeps its whole result; true when it has a first row, whose columns
    // campo() reads until the next statement. A failing statement answers false with falhou().
    bool selectFile(const QString& sql);
    // The next row of the last selectFile; false at the end.
    bool proximaLinha();
    // Runs a statement; false when the server refused it (erro() has its message).
    bool ExecutaComando(const QString& sql);
    void DisConectBanco();
    bool conectado() const { return m_mysql != nullptr; }

    // The outcome of the last statement or connection: failed, why in Portuguese (with what to
    // do), the server's own English text (for support, never shown to a clerk), and whether the
    // connection itself was lost (no later statement can succeed).
    bool falhou() const { return m_falhou; }
    const QString& erro() const { return m_erro; }
    const QString& erroServidor() const { return m_erroServidor; }
    bool conexaoPerdida() const { return m_perdida; }

    // Fills tblContas with the customer's balances at the other stores (masked CPF or CNPJ);
    // true when at least one row came back. Needs an open connection.
    bool SelcionarContas(const QString& documento);

    // A column of the current row of the last selectFile (empty when none or NULL).
    QString campo(int coluna) const;
    QString campo(const QString& nome) const; // by column name, any case
    bool campoNulo(const QString& nome) const;
    int linhas() const { return m_linhas; }
    // A text as a remote string literal, quotes included, escaped by the client library (a
    // backslash escapes on MySQL: doubling apostrophes alone is not enough).
    QString literal(const QString& texto) const;

    // One row per other store: loja, vlrVencer, vlrVencido, vlrCredito (Decimals, 2 places),
    // pVenc, uVenc, ap_loja.
    vk::db::MemTable tblContas;

    // The remote table prefix (digits of recWeb_cnpj_principa) and this store's number.
    const QString& prefixo() const { return m_prefixo; }
    int numeroLoja() const { return m_loja; }

    static constexpr const char* kMsgSemConexao = "Nao foi possivel a Conexão com Banco de Dados na Internet";

private:
    bool executa(const QString& sql);
    void liberaResultado();
    // Keeps the client library's last failure: the server's text and its Portuguese telling.
    void guardaFalha(bool conectando);

    st_mysql* m_mysql = nullptr;
    st_mysql_res* m_resultado = nullptr;
    char** m_linha = nullptr;
    int m_linhas = 0;
    bool m_falhou = false;
    bool m_perdida = false;
    QString m_erro;
    QString m_erroServidor;
    vk::rede::ContaRede m_conta;
    QString m_prefixo;
    int m_loja = 0;
};
