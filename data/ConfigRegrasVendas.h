#pragma once
// Rules of the sales settings that the stored forms of the catalogue cannot say: how a few
// choices are kept, the desks per user, and what saving some settings changes elsewhere
// (payment form 8, the electronic invoices' number row, the stock-log grid, the receivables
// database). The configuration form's areas call them; they know no widgets.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct Contexto;

namespace vk::config::regras {

// Desk per user: rows of the key EDT_NOME_USU, each "USER^desk".
struct CaixaUsuario {
    QString usuario;
    QString caixa;
};
QString linhaCaixaUsuario(const CaixaUsuario& c);      // the user upper-cased, "^", the desk
CaixaUsuario leLinhaCaixaUsuario(const QString& linha);  // before and after the first "^"
std::vector<CaixaUsuario> caixasUsuarios(const Contexto& ctx);              // every EDT_NOME_USU row (query 2)
// Replaces every EDT_NOME_USU row by one row per entry, in order. Does not commit.
void gravaCaixasUsuarios(const Contexto& ctx, const std::vector<CaixaUsuario>& lista);

// The name of payment form 8: the typed name, or "Outros" when it is blank.
QString nomeFormaOutros(const QString& digitado);
void nomeiaFormaPagamentoOutros(const Contexto& ctx, const QString& digitado); // FORMAPAGAMENTO for_cod = 8

// Posting payables to the cash desk: "LANCA CAIXA" / "NAO LANCA"; ticked only for exactly
// "LANCA CAIXA".
QString valorLancaCaixa(bool marcado);
bool lancaCaixaMarcado(const QString& valor);

// Radio positions stored shifted: the index plus `deslocamento` ("" when nothing is chosen).
// Reading back subtracts it: below the items chooses nothing (-1), above them the last item.
QString posicaoDeslocada(int indice, int deslocamento);
int indiceDeslocado(const QString& valor, int deslocamento, int itens);

// Lot tag for the NF-e: item 0 "[MED]", any other "[RASTRO]"; "Medicamento" only for exactly
// "[MED]".
QString rotuloLote(int indice);
int indiceRotuloLote(const QString& valor);

// Environment of the catalogue service: "H", "P", "O"; an unknown letter keeps `atual`.
QString letraAmbiente(int indice);
int indiceAmbiente(const QString& valor, int atual);

// What goes to the service-invoice API: item 1 "NFSE", otherwise "PEDIDO"; item 1 only for
// exactly "NFSE".
QString modeloNfse(int indice);
int indiceModeloNfse(const QString& valor);

// A check list kept as one "1"/"0" per item; items past the stored text are unchecked.
QString marcasLista(const QList<bool>& marcas);
QList<bool> leMarcasLista(const QString& valor, int itens);

// The code of a print model: the digits among the first two characters of the item.
QString codigoModelo(const QString& item);
// The position stored beside it, read back after a leading "0" (a missing row gives item 0).
int indiceModelo(const QString& valor);

// The whole number of characters 9 to 14 of a CNPJ's digits (branch and check digits).
int cnpjReduzido(const QString& cnpj);
// Makes sure NUMERO_NF has the electronic invoices' row ("NFE", number 0, series 0, the
// current company's reduced CNPJ). Does not commit.
void garanteNumeroNfe(const Contexto& ctx);

// The stock-log grid shows the current stock only with its saved columns dropped; returns
// whether the layout was dropped (the stored value differed from the new one).
bool trocaVerEstoqueNoLog(const Contexto& ctx, bool marcado);

// The barcode counters are advanced by the product register too: a counter is written only
// when the form changed it since it was loaded, so a save never takes one back.
std::optional<QString> contadorAGravar(const QString& carregado, const QString& atual);

// The default tolerance is kept in the receivables database as well, through an operation:
// part of the caller's when one is open, else committed at once (a DbError when that fails).
void gravaToleranciaReceber(const Contexto& ctx, const QString& dias);

// Number edits: stored with "." decimals and no thousands separator, zero as an empty text;
// shown from the stored text read after a leading "0".
QString numeroGravado(const QString& texto);
QString numeroMostrado(const QString& valor);

// Tokens of outside services are kept enciphered in the long-text pair (their enciphered form
// outgrows the 50-character value). Writing an empty token keeps the stored one.
void gravaTokenCifrado(const Contexto& ctx, const QString& chave, const QString& token);
QString tokenGuardado(const Contexto& ctx, const QString& chave); // deciphered for the feature that sends it

// The checkout scale's settings text a missing row reads as.
QString textoPadraoBalanca();
// Natures of service of the service invoice, in the order of their stored marks.
QStringList naturezasServicoNfse();

} // namespace vk::config::regras
