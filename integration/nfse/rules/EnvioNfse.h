#pragma once
// The service invoice and its customer posted to the NFS-e web service through its proxy script:
// one GET whose query carries the whole document, a short JSON reply read by its keys, up to ten
// more asks while the service is still processing, then the NFS-e's PDF saved where the invoice
// list opens it. The token travels only in the request: the trace masks it, and no message or
// log carries the address.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

struct Contexto;

namespace vk::nfse {

// The phone as the service takes it: "(AA) NNNN-NNNN" or "(AA) NNNNN-NNNN"; 12 or more digits
// unchanged; empty for no digits.
QString ajustaFonePadrao(const QString& fone);
// A query value percent-encoded over its Windows-1252 bytes (controls, blanks, bytes above 126
// and the URL's reserved marks).
QString codifica(const QString& valor);

// The reply's five values, by their keys ("erro", "mensagem", "arquivo", "numero",
// "processando"): a JSON object, or the service's older form without quotes. The reason is read
// by its structure: a text, an object with "codigo" and "descricao" (or "mensagem"), or a list
// of them, under "mensagem", "erros" or "erro"; an object or list as "erro" is a refusal.
struct Retorno {
    QString erro;        // upper case; "TRUE" = refused
    QString mensagem;
    QString arquivo;     // the PDF's file name
    QString numero;      // the NFS-e number
    QString processando; // lower case; "true" while processing
    QString limpo;       // the reply without quotes and braces
    // A reply of the service: one object whose first value is "true" or "false". Anything else
    // (an error page, a proxy's notice, an empty body), even with HTTP 200, is no answer.
    bool doServico = false;
};
Retorno leRetorno(const QByteArray& corpo);

// An NFS-e number as the invoice keeps it: whole digits, 1 to 20 of them.
bool numeroNfseValido(const QString& numero);

// A PDF name the service may hand: a plain name ending ".pdf", no folder, no "..".
bool nomePdfSimples(const QString& nome);

// The customer's query (keys in the service's order); nothing when the customer is absent.
std::optional<QString> consultaPessoa(const Contexto& ctx, int codigo, const QString& token);

struct Pedido {
    QString consulta;
    int codCli = 0;
    QString cnpj; // the emitter's CNPJ digits
};
// The invoice's query with every item and its payment part; nothing when the invoice (or its
// observations row) is absent.
std::optional<Pedido> consultaPedido(const Contexto& ctx, const QString& modelo, int nroVen, const QString& token,
                                     const std::function<QString(int codEmp)>& cnpjDaEmpresa = {});

// The settings beside the token: the proxy script's address (ending "?") and the PDF folder's.
struct Servico {
    QString script;
    QString pastaPdf;
    QString token;
};
Servico servicoConfigurado(const Contexto& ctx);
inline constexpr const char* kChaveScript = "edtScriptNfse";
inline constexpr const char* kChavePastaPdf = "edtPastaPdfNfse";

// What the posting needs from its window (any may be empty).
struct Interacao {
    std::function<void(const QString&)> mensagem; // a message box
    std::function<void()> limpaTrace;             // the trace memo emptied
    std::function<void(const QString&)> trace;    // one more line of it (the token masked)
    std::function<bool(int segundos)> espera;     // a pause before asking again; false = cancelled
    std::function<bool()> cancelado;              // asked during a transfer
    std::function<void(const QString&)> abre;     // opens the saved PDF
    // The CNPJ of a company of the multi-company list (digits; empty when none).
    std::function<QString(int codEmp)> cnpjDaEmpresa;
    // Where the invoice's PDF is kept (what the invoice list opens); no download when empty.
    std::function<QString(const QString& cnpj, int nroVen)> caminhoPdf;
};

class EnvioNfse {
public:
    EnvioNfse(const Contexto& ctx, Interacao interacao);

    // 0 failed (a message was shown), 1 accepted, 2 already registered.
    int Enviar_Url(const QString& operacao, const QString& consulta);
    bool Enviar_Pessoa(int codigo);
    bool Enviar_Pedido(const QString& modelo, int nroVen);
    // The file at the address into `arquivo`, whole or not at all.
    bool DownloadArquivo(const QString& url, const QString& arquivo);

    Retorno retorno;
    // Where the last invoice's PDF was saved (empty when none).
    QString pdfSalvo;

private:
    QString mascara(const QString& texto) const;
    const Contexto& m_ctx;
    Interacao m_i;
    Servico m_servico;
};

inline constexpr const char* kMsgNaoAutorizada = "NFS-E não autorizada.";
inline constexpr const char* kMsgRespostaEstranha =
    "O serviço de NFS-e não respondeu como o serviço responde (talvez uma página de erro do servidor): "
    "nada foi registrado. Tente de novo mais tarde; se repetir, consulte o suporte do serviço.";
inline constexpr const char* kMsgSemNumero =
    "O serviço de NFS-e não informou o número da NFS-e: a nota não foi marcada como impressa. "
    "Consulte a NFS-e no portal da prefeitura antes de enviar de novo.";
inline constexpr const char* kMsgNumeroInvalido =
    "O serviço de NFS-e informou como número da NFS-e \"%1\", que não é um número inteiro: a nota não foi marcada como "
    "impressa. Consulte a NFS-e no portal da prefeitura antes de enviar de novo; se repetir, avise o suporte do serviço.";
inline constexpr const char* kMsgRecusaSemMotivo =
    "O serviço de NFS-e recusou a nota sem informar o motivo: nada foi registrado. Consulte a nota no portal da "
    "prefeitura; se repetir, avise o suporte do serviço.";
inline constexpr const char* kMsgNaoConfigurado =
    "Envio de NFS-e não configurado: informe o token e os endereços do serviço em Configuração / Nota fiscal.";

} // namespace vk::nfse
