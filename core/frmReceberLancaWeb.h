#pragma once
// The chain-store exchange: the connection to the chain's remote MySQL database, its statement
// routines and the query of the balances a customer has at the chain's other stores, which the
// credit test and the customer balance screen read. Every remote table is named after the main
// store's CNPJ digits ("<digits>_conta").
//
// The remote account is no literal of the program: $VORLEN_WEB_HOST, $VORLEN_WEB_PORT,
// $VORLEN_WEB_USER and $VORLEN_WEB_PASSWORD, else "[web] servidor, porta, banco, usuario, senha"
// of vorlen.conf beside the program (a password starting with "~" is enciphered with the
// program's secret key). Without a server there is no connection.
#include <platform/db/MemTable.h>

#include <QString>

struct st_mysql;
struct st_mysql_res;

class TFrmReceberLancaWeb {
public:
    // Reads the exchange settings (recWeb_cnpj_principa, recWeb_nro_loja, ...) once.
    TFrmReceberLancaWeb();
    ~TFrmReceberLancaWeb();
    TFrmReceberLancaWeb(const TFrmReceberLancaWeb&) = delete;
    TFrmReceberLancaWeb& operator=(const TFrmReceberLancaWeb&) = delete;

    // True when connected; otherwise shows "Nao foi possivel a Conexão com Banco de Dados na
    // Internet" and answers false.
    bool ConectBanco();
    // Runs a SELECT and keeps its whole result; true when it has a first row, whose columns
    // campo() reads until the next statement.
    bool selectFile(const QString& sql);
    // Runs a statement; a failing one is skipped silently (the answer is always true).
    bool ExecutaComando(const QString& sql);
    void DisConectBanco();
    bool conectado() const { return m_mysql != nullptr; }

    // Fills tblContas with the customer's balances at the other stores (masked CPF or CNPJ);
    // true when at least one row came back. Needs an open connection.
    bool SelcionarContas(const QString& documento);

    // A column of the current row of the last selectFile (empty when none or NULL).
    QString campo(int coluna) const;
    int linhas() const { return m_linhas; }
    // A text as the body of a remote string literal (escaped by the client library).
    QString literal(const QString& texto) const;

    // One row per other store: loja, vlrVencer, vlrVencido, vlrCredito, pVenc, uVenc, ap_loja.
    vk::db::MemTable tblContas;

    // The remote table prefix (digits of recWeb_cnpj_principa) and this store's number.
    const QString& prefixo() const { return m_prefixo; }
    int numeroLoja() const { return m_loja; }

    static constexpr const char* kMsgSemConexao = "Nao foi possivel a Conexão com Banco de Dados na Internet";

private:
    bool selecionaBanco();
    void liberaResultado();

    st_mysql* m_mysql = nullptr;
    st_mysql_res* m_resultado = nullptr;
    char** m_linha = nullptr;
    int m_linhas = 0;
    QString m_ultimoSql;
    QString m_host, m_banco, m_usuario, m_senha;
    unsigned m_porta = 3306;
    QString m_prefixo;
    int m_loja = 0;
};

// Alive while a caller uses it (the caller creates and frees the window).
extern TFrmReceberLancaWeb* FrmReceberLancaWeb;
