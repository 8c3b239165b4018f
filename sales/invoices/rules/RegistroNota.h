#pragma once
// The sales invoice as stored: one header in NOTA_FISCAL, its items in ITENS_NOTA, one row of
// observations and transport in OBSCORPONOTA, item complements in INFO_ADC_ITEM, referenced
// documents in NOTAFISCAL_REF, and the links to the documents it came from in LINK_OPERACAO.
// Every store, list and document of the invoices reads and writes through here. An invoice is
// NRO_VEN (from GERA_CODIGO_NOTA_FISCAL at the store) plus INTEGRADOR (the seconds since midnight
// at the store); every child row carries both. No widgets; values are always bound.
#include <core/rules/FaturamentoDaOrdem.h>
#include <core/rules/RecusasNota.h>

#include <QDate>
#include <QList>
#include <QStringList>
#include <QString>
#include <QTime>
#include <QVariantMap>

class Operacao;
class RecordApi;
class TdtmAplicativo;

namespace vk::notas {

// ---- identity ----
struct IdNota {
    int nroVen = 0;
    int integrador = 0;
    bool operator==(const IdNota&) const = default;
};
// INTEGRADOR of an invoice stored at that time of day (0 to 86399).
int integradorDoMomento(const QTime& hora);
// TIPO_NOTA from a nature's CFOP: "E" when it begins 1, 2 or 3, "S" otherwise.
QString tipoNotaDoCfop(const QString& cfop);
// The authority's refusals (the customer abroad, the items' CFOPs) are in core/rules/RecusasNota.h.
// The header of an invoice (empty when none); by NRO_VEN alone when integrador is negative.
QVariantMap cabecalhoNota(RecordApi& api, int nroVen, int integrador = -1);
// The items of an invoice in their order (NRO_ITEM).
QList<QVariantMap> itensNota(RecordApi& api, const IdNota& id);
// Whether a typed fiscal number is already stored for the company.
bool numeroNotaJaGravado(RecordApi& api, int nroNota, int empresa);
inline const QString kNumeroJaGravado = QStringLiteral("Número da nota fiscal já foi gravada.");

// ---- observations (OBSCORPONOTA) ----
// The observation columns of a text: lines 1 to 5 in HIST7..HIST11, lines 6 to 11 in
// HIST1..HIST6, each cut to 49 characters, HIST12 empty, and the whole text in OBS_GERAL.
QVariantMap colunasObservacao(const QString& texto);

// ---- item complements (INFO_ADC_ITEM, by its tenth field) ----
enum class TipoComplemento { Livre, Combustivel, Veiculo, LotesVenda, NumeroSerie };
inline const QString kMarcaCombustivel = QStringLiteral("123 VKQ E COMBUSTIVEL 123");
inline const QString kMarcaVeiculo = QStringLiteral("123 VKQ E VEICULO 123");
inline const QString kMarcaLotesVenda = QStringLiteral("123 VKQ [LOTES VENDA] 123");
inline const QString kMarcaNumeroSerie = QString::fromUtf8(".Nº de Serie: ");
TipoComplemento tipoComplemento(const QString& adcItem10);
// The serial number a serial-number row holds (empty for other kinds).
QString numeroSerieDoComplemento(const QString& adcItem10);

// ---- links (LINK_OPERACAO) ----
inline const QString kOperCompra = QStringLiteral("COMPRA");
inline const QString kOperCupomMfd = QStringLiteral("CUPOM FISCAL - MFD");
inline const QString kOperCupomNfce = QStringLiteral("CUPOM FISCAL - NFCE");
inline const QString kOperBloqueioOs = QStringLiteral("BLOCK_OS");

struct LinkOperacao {
    QString mandaOper;
    int mandaNro = 0;
    int mandaCli = 0;
    QString recebOper;
    int recebNro = 0;
    int recebCli = 0;
    bool operator==(const LinkOperacao&) const = default;
};
LinkOperacao linkOrdemServico(int nroVen, int cliente, int ordem);
LinkOperacao linkCompra(int nroVen, int cliente, int nroNotaCompra, int fornecedor);
// The rows of one referenced document: "CUPOM FISCAL - MFD" when its number is above 0 (the
// series' digits after a "0" as second key), "CUPOM FISCAL - NFCE" when it has an access key
// (characters 26 to 34 the number, 23 to 25 the series); both when it has both.
QList<LinkOperacao> linksDocumentoReferenciado(int nroVen, int cliente, int numero, const QString& serie,
                                               const QString& chave);
// The number and series slices of an access key (0 where a slice is not all digits).
int numeroDaChave(const QString& chave);
int serieDaChave(const QString& chave);

// Inserts the rows in the caller's transaction (committed with the invoice).
void gravaLinks(RecordApi& api, const QList<LinkOperacao>& links);
// The rows of an invoice; and their removal (the caller commits).
QList<LinkOperacao> linksDaNota(RecordApi& api, int nroVen, int cliente);
void apagaLinksDaNota(RecordApi& api, int nroVen, int cliente);
// Whether a purchase, a service order or an NFC-e coupon was already invoiced.
bool compraJaFaturada(RecordApi& api, int nroNotaCompra, int fornecedor);
bool ordemJaFaturada(RecordApi& api, int ordem, int cliente);

// ---- service orders billed by an invoice ----
// An order is billed once by each kind of invoice: its goods on an NF-e, its services on a
// service invoice; the link of a stored invoice of that kind says it was (a deleted invoice takes
// its links with it). A quotation (status 1) is no work done and is billed by no invoice.
enum class FaturaDaOrdem { Mercadorias, Servicos };
// Whether an invoice of that payment (NROTITULO) takes money, and so bills its orders.
bool notaCobra(const QString& nroTitulo);
// Why the orders cannot be billed by an invoice of that kind (empty: they may).
QString recusaOrdensNaNota(TdtmAplicativo& api, const QList<int>& ordens, FaturaDaOrdem tipo);
// In the invoice's operation: the orders' rows taken first (a second terminal waits for this
// one's commit), checked again (the refusal answered, nothing written), the orders linked to
// the invoice and, when it takes money (`nroTitulo`), an order the workshop billed refused
// (`kOrdemFaturadaNaOficina`) and those in service or ready (status 2, 3) marked billed: status 4,
// the billing date kept or set to `data`. Their stock stays as the orders moved it.
QString faturaOrdensNaNota(TdtmAplicativo& api, const QList<int>& ordens, FaturaDaOrdem tipo, int nroVen, int cliente, const QDate& data,
                           const QString& nroTitulo);
// In a deletion's operation, after the invoice is gone with its links: when it took money
// (`nroTitulo`), each of its orders that no other stored invoice taking money bills goes back
// from billed (4) to ready (3), its billing date cleared, to be billed again as before that
// invoice. One on "OUTRAS OPERACOES" billed nothing: a workshop's billing stays.
void reabreOrdensSemNota(RecordApi& api, const QList<int>& ordens, const QString& nroTitulo);
// In a reversal's operation: the reversed invoice bills its orders no more (their links go with
// its titles) and, when it took money, what it billed is ready to be billed again, as its
// deletion would leave it.
void devolveOrdensDaNota(RecordApi& api, int nroVen, int cliente, const QString& nroTitulo);
inline const QString kOrdemNaoEncontrada = QString::fromUtf8("Ordem de serviço %1 não encontrada.");
inline const QString kOrdemOrcamento = QString::fromUtf8("Ordem de serviço %1 é um orçamento: não pode ser faturada.");
inline const QString kOrdemFaturadaMercadorias = QString::fromUtf8("Ordem de serviço %1 já foi faturada na nota fiscal da venda %2.");
inline const QString kOrdemFaturadaServicos = QString::fromUtf8("Ordem de serviço %1 já foi faturada na nota fiscal de serviço da venda %2.");
inline const QString kOrdemFaturadaNaOficina = QString::fromUtf8(
    "Ordem de serviço %1 já foi faturada na oficina, com seus lançamentos no caixa e títulos: a nota fiscal dela vai em "
    "\"Outras operações\", sem cobrar de novo.");
inline const QString kOrdemFaturadaNoCupom = QString::fromUtf8(
    "Ordem de serviço %1 já foi vendida no caixa pelo seu pacote de venda, que recebeu o valor dela: a nota fiscal dela vai em "
    "\"Outras operações\", sem cobrar de novo.");

// The invoice link of a coupon (recebNro the coupon, recebCli the desk); mandaOper empty when none.
LinkOperacao notaDoCupomNfce(RecordApi& api, int cupom, int caixa);

// ---- the service-order edit lock ----
// An order being edited has a BLOCK_OS row in LINK_OPERACAO. It is taken and given up in short
// transactions of their own on the main connection, committed at once as document numbers are:
// another workstation sees the order taken or free that moment, whatever operation this one has
// open. Only a piece of work that ends the edit with its own commit (the save, the billing and
// its reversal, the deletion) drops it in its operation, so the lock goes exactly when that work
// holds.
inline const QString kOrdemEmUso = QStringLiteral("Ordem esta sendo usada em outro terminal.");
inline const QString kLiberado = QStringLiteral("Liberado!");
// The lock row of one order (parameters :o the kind, :n the order).
inline const QString kOndeBloqueioOs = QStringLiteral("MANDA_OPER = :o AND MANDA_NRO_OPE = :n");
// Takes the lock of an order; false (nothing written) when the order is locked already, by this
// or another workstation. Throws DbError.
bool bloqueiaOrdem(TdtmAplicativo& m, int ordem);
// Drops the lock of one order in the caller's operation (its commit frees the order).
void liberaOrdem(Operacao& op, int ordem);
// Drops the lock of one order on its own (a screen let go without storing). Throws DbError.
void liberaOrdem(TdtmAplicativo& m, int ordem);
// "Liberar controle de O.S.": drops every lock, of every workstation. Throws DbError.
void liberaControleOs(TdtmAplicativo& m);

} // namespace vk::notas
