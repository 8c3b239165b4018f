#pragma once
// The stores of the receipt windows: one instalment received, several received together, a
// grouping into a new title, a title rewritten and a receipt reversed. Each writes in the
// caller's operation over the receivables, main (desk entries, audit row) and cash-book
// databases and never commits: the window commits once, so a failure anywhere keeps nothing in
// any database. No widgets; the window asks and tells.
#include "rules/CalculosReceber.h"

#include <data/ContaRecebida.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class Operacao;
namespace vk::db {
class Query;
}
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::receber {

// The customer's open instalments are held for this workstation by an uncommitted change of
// each of them (no lock table): another workstation's change fails at once. False when another
// workstation holds them ("Cliente selecionado em outro terminal"); the receivables work of this
// workstation is then rolled back. The hold ends with the next commit or rollback.
inline constexpr const char* kClienteEmOutroTerminal = "Cliente selecionado em outro terminal";
bool seguraCliente(TdtmReceber& receber, int cliente);
// Lets the held customer go (rolls back the uncommitted receivables work of this workstation).
void liberaCliente(TdtmReceber& receber);

// Told when the instalment being received is held by another workstation: nothing was kept.
inline constexpr const char* kParcelaEmOutroTerminal =
    "Parcela em uso em outro terminal. Nada foi gravado; tente novamente em instantes.";

// One settlement of an open instalment: the received row and what stays open of it.
struct BaixaParcela {
    ContaRecebida recebida;   // recebida.codBarras names the open instalment
    vk::Decimal restante;     // what stays open (0: the open row goes)
    QDate vencimentoRestante; // the due date of what stays open
};
// The received row of an open instalment as read: its key, title, customer, dates, amounts,
// commission, the operation it came from and its account; the payment's fields are the caller's.
ContaRecebida recebidaDaParcela(const QVariantMap& parcela);
// The one writer of a settlement (the desk, the grouped receipt, the bank return, the cheque
// compensation): the open row lowered to what stays or taken away, then the received row. The
// open row is changed first: held by another workstation, it throws DbError
// kParcelaEmOutroTerminal before anything else is written. What the caller writes in between
// (the credits spent) goes in `antesDoRecebido`, which may complete the received row.
void baixaParcela(TdtmReceber& receber, BaixaParcela b, const std::function<void(ContaRecebida&)>& antesDoRecebido = {});

// What the payment panel of one instalment holds.
struct Recebimento {
    int codBarras = 0;           // the instalment's key
    QDate data;                  // payment date
    vk::Decimal pago, desconto, restante;
    QString forma = QStringLiteral("Dinheiro");
    QString historico;
    int caixa = 0;               // the desk chosen, 0 for the open one
    QString planoContas;         // cash-book account ("" when the cash book is off)
    int contaBanco = 0;
    bool usaCreditos = false;
    bool naoLancaCaixaGeral = false;
    QString nomeCliente;
};
struct ResultadoRecebimento {
    QVariantMap parcela;         // the open row as it was
    vk::Decimal juros, creditosUsados;
    QString textoRecebimento;    // "Rec. <title> / <instalment> - <customer>"
};
// A receipt with no desk to enter: refused as the counter refuses a sale.
inline constexpr const char* kSemCaixaParaRecebimento = "Não há caixa aberto para este recebimento. Abra o caixa antes de receber.";
// The rejected-field lines of a receipt, in the window's order.
QStringList rejeicoesRecebimento(TfrmFuncoesAplicativo& funcoes, const QVariantMap& parcela, const Recebimento& r,
                                 bool caixaGeralVisivel);
// Receives the instalment: its open row taken away or left with the remainder (due at the
// payment date when paid late), the received row, the cheque compensated, credits spent, the
// audit row, the desk entries and the cash-book posting. Throws DbError when the instalment is
// gone or held by another workstation.
ResultadoRecebimento recebeParcela(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Recebimento& r);

// The due date and observation of one open instalment, found by its key (no commit). A slip the
// bank registered for it gets the new date through the next remittance's due-date instruction.
void alteraVencimento(Operacao& op, int codBarras, const QDate& vencimento, const QString& obs);
// The slips of the open instalments `onde` selects, taken away now without being received (a
// renegotiation, a deletion): a registered one is written off at the bank by the next
// remittance; one not sent yet is never sent. Called before the instalments go.
void pedeBaixaDosBoletos(TdtmReceber& receber, const QString& onde, const QVariantMap& params);

// A marked instalment of a grouped receipt: its open row, the interest computed at the payment
// date and its fine.
struct ParcelaMarcada {
    QVariantMap linha;
    vk::Decimal juros, multa;
};
struct RecebimentoAgrupado {
    int cliente = 0;
    QList<ParcelaMarcada> parcelas; // by due date
    QDate data;
    vk::Decimal pago, desconto, restante;
    QString forma = QStringLiteral("Dinheiro");
    QString historico;
    int caixa = 0;
    QString planoContas;
    int contaBanco = 0;
    bool usaCreditos = false;
    bool naoLancaCaixaGeral = false;
    QString nomeCliente;
};
struct LinhaRecibo {
    QString titulo, parcela, vencimento;
    vk::Decimal valor;
};
struct ResultadoAgrupado {
    int recebidas = 0;
    QString lista;               // "<title>-<instalment> / ..."
    vk::Decimal creditosUsados;
    int codBarrasRestante = 0;   // the instalment left open with the remainder (0: none)
    vk::Decimal valorRestante;
    QList<LinhaRecibo> linhas;   // for the receipt
};
QStringList rejeicoesAgrupado(TfrmFuncoesAplicativo& funcoes, const RecebimentoAgrupado& r, bool caixaGeralVisivel);
ResultadoAgrupado recebeAgrupado(Operacao& op, TfrmFuncoesAplicativo& funcoes, const RecebimentoAgrupado& r);

// A grouping of marked instalments into a new title.
struct Agrupamento {
    int cliente = 0;
    QString nomeCliente;
    QList<QVariantMap> linhas;   // the marked open rows
    QString titulo;
    QDate emissao, vencimento;
    int parcelas = 1;
    vk::Decimal valor, taxaDia, comissao;
    QString obs;
};
// Rejections of the grouping panel, then the title number already used by the customer, then
// instalments with a slip issued.
QStringList rejeicoesAgrupamento(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, const Agrupamento& a);
// The new title's instalments in, the marked ones (never a cheque's) out. No receipt rows.
void agrupa(Operacao& op, const Agrupamento& a);

// A title rewritten on the title editing window.
struct AlteracaoTitulo {
    int cliente = 0;
    QString nomeCliente;
    int vendedor = 0;
    QString obs;
    QString tituloOriginal;
    vk::Decimal valorOriginal;
    QString titulo;
    vk::Decimal valor;
    QDate emissao;
    int parcelas = 0;
    vk::Decimal taxaDia, comissao;
    QString tipoOp, numeroOp, numeroCx, empresa;
    QList<ParcelaTitulo> lista;
};
// The checks of the save; a sum that differs from the title value also corrects the last
// instalment of the list (the user sees it and confirms again).
QStringList rejeicoesAlteracao(TdtmReceber& receber, AlteracaoTitulo& a);
// Whether a title may be rewritten: no received instalment and no slip that may not be lost.
// Empty when it may; else the text to tell.
QString impedimentoAlteracao(TfrmFuncoesAplicativo& funcoes, TdtmReceber& receber, const QString& titulo, int cliente);
// Deletes the open instalments of the title as it was and inserts the list, with the desk's
// history entries and the audit rows.
void gravaAlteracao(Operacao& op, TfrmFuncoesAplicativo& funcoes, const AlteracaoTitulo& a);

// The reversal of one received instalment.
struct Estorno {
    int idRecebida = 0;          // ID_COD_REC of the received row
    int caixa = 0;
    bool naoLancaCaixaGeral = false;
    QString nomeCliente;
};
// The open balance back (the open row, or a new one), the cheque and the credit back, the
// received row gone, the desk and the cash book reversed. Throws DbError when the row is gone.
void estornaRecebimento(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Estorno& e);

// The document number a card payment sends to the manager: the sale's number for a coupon or
// invoice title, else the instalment's key; for a group, the last coupon, else the last invoice,
// else the last instalment's key ("0" for none).
QString documentoTef(const QList<QVariantMap>& linhas);

// Told when a card was charged at the counter but the receipt that followed was not kept: the
// instalments stay open and the sale of the charge must be cancelled at the desk.
QString textoCobrancaSemBaixa(const QString& parcelas, const QString& valor);

// Which way a payment is charged.
enum class CaminhoCartao { Nenhum, Frente, Tef };
// A card (Cartao Credito, Cartao Debito) or, with PIX through SiTef, a PIX form goes through the
// counter when chkRecebe_Tef_Nfce is on, else through TEF when this workstation has it; without
// TEF and with chk_band_cartao_PDV off it needs nothing.
CaminhoCartao caminhoCartao(const QString& forma, bool tefHabilitado, bool pixSitef, bool bandeiraPdv, bool recebeTefNfce);

// A slip paid at the bank, as its return file tells it: settled in the caller's operation. The
// slip by bank and nosso número (digits), else by its key; the open title by the slip's key,
// else by the slip's customer, title and instalment. The title's row is held first, so a second
// workstation settling the same slip fails at once and keeps nothing; a receipt of this slip
// for the same payment day and amount already stored means the payment was settled before, and
// nothing is written again.
struct ConsultasBaixaRetorno;
struct BaixaRetorno {
    int banco = 0;               // NRO_BANCO of the slips
    QString nossoNumero;         // as the file gives it
    int chaveBoleto = 0;         // the slip key found at reading (0: none)
    QDate data;                  // payment date
    vk::Decimal pago;
    // Declared by the bank with the payment: the rebate and discount settle the title with it;
    // the interest is part of what was paid.
    vk::Decimal abatimento, desconto, juros;
    int contaBanco = 0;
    QString planoContas;         // used when the title has none
    bool caixaGeral = false;     // post to the general cash book
    QString nomeCliente;         // as the reading found it
    // Asked when the amount paid is below the open balance (with the title's columns the settlement
    // reads, VLR_PAR among them): true settles only the amount paid.
    std::function<bool(const QVariantMap& titulo)> baixaParcial;
    // The statements of a walk over a file's slips, prepared once for all of them (none: this
    // settlement prepares its own).
    ConsultasBaixaRetorno* consultas = nullptr;
};
// The reads and the payment mark of the settlement, kept prepared on the receivables
// transaction while a walk lasts.
struct ConsultasBaixaRetorno {
    explicit ConsultasBaixaRetorno(TdtmReceber& receber);
    ~ConsultasBaixaRetorno();
    std::unique_ptr<vk::db::Query> boleto, boletoPorChave, marcaPago, titulo;
};
enum class EstadoBaixaRetorno { SemBoleto, SemTitulo, BaixadoAntes, Total, Parcial };
struct ResultadoBaixaRetorno {
    EstadoBaixaRetorno estado = EstadoBaixaRetorno::SemBoleto;
    vk::Decimal saldo;           // the open balance before
    vk::Decimal restante;        // left open by a partial settlement
};
inline constexpr const char* kFormaRetorno = "Retorno de boletos do banco";
ResultadoBaixaRetorno baixaPorRetorno(Operacao& op, TfrmFuncoesAplicativo& funcoes, const BaixaRetorno& b);

} // namespace vk::receber
