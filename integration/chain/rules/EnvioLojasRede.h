#pragma once
// One run of the chain-store exchange without its window: this store's row, its customers and
// their balances, then (with the stock exchange on) the main store's registrations and stock or
// a branch store's stock. Every remote value goes through the client library's escaping; a
// statement the server refuses is written in the memo (table, key, the server's message) and
// counted, the run goes on; a lost connection stops it. The last-run date is the window's to
// write, and only for a run that ended without failures.
#include <core/rules/ConexaoLojasRede.h>

#include <QDate>
#include <QString>

#include <functional>

struct Contexto;
class TdtmAplicativo;

namespace vk::rede {

// What the run shows as it goes (any may be empty).
struct Acompanhamento {
    std::function<void(const QString&)> memo;            // one line per step
    std::function<void(int valor, int maximo)> progresso; // the progress bar
    std::function<void(const QString&)> cliente;         // the current customer
    std::function<void(const QString&)> contador;        // "Atualizados: i de n"
    std::function<bool()> cancelado;                     // asked between rows
    std::function<void(const char*)> etapa;              // told when a step's local writes are committed
};

struct OpcoesEnvio {
    bool recadastrar = false;      // "Recadastrar cliente na base WEB"
    bool todasMercadorias = false; // "Atualizar todas as mercadorias"
    QDate hoje = QDate::currentDate();
};

struct ResultadoEnvio {
    enum class Fim { NaoConfigurado, ConfiguracaoInvalida, SemConexao, Interrompido, Cancelado, Concluido };
    Fim fim = Fim::NaoConfigurado;
    int falhas = 0;
    QString mensagem; // for the user: what stopped the run (empty when it ran to its end)
};

// The settings' own faults that stop a run before anything is sent: the message names the
// setting; empty when the run may go.
QString problemaConfiguracao(const Contexto& ctx);

// True when the text is a CPF or CNPJ the chain takes: 11 or 14 digits whose first eleven are
// not one digit repeated (no check-digit test).
bool documentoValido(const QString& documento);

// The local product upsert of a branch copy (pairs of column and value, the record API's way):
// an existing product is updated and keeps its stock; a new one gets the zero set.
void GravaMercadoriaWeb(TdtmAplicativo& app, int codigo, const QStringList& pares);

// The whole run over an open or closed connection (it connects and disconnects).
ResultadoEnvio executaEnvio(const Contexto& ctx, TConexaoLojasRede& conexao, const Acompanhamento& a,
                            const OpcoesEnvio& opcoes);

inline constexpr const char* kMsgNaoConfigurado = "Operação nao configurada.";
// What a run with the exchange switched off says after it: what to switch on, and where.
inline constexpr const char* kMsgOndeConfigurar =
    "Para enviar as contas e o estoque à base WEB da rede, marque \"Habilitar controle Saldo e Estoque pela WEB\" e "
    "preencha o \"CNPJ Principal\" em Gerência > Configurações gerais, aba \"Integração WEB - Contas a receber e Estoque\".";
inline constexpr const char* kMsgConcluido = "Processo concluído";

} // namespace vk::rede
