#pragma once
// The closing of a service order as plain data: the payment forms, the addition and discount,
// the instalments of the amount on credit and what they post. The closing dialog fills a
// `Fechamento` and posts nothing; the billing (`FaturamentoOrdem.h`) posts what
// `lancamentosDoFechamento` and the instalments say, in its one operation.
#include <base/Veredicto.h>
#include <pos/sale/ChequesDocumento.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace vk::os {

inline const QString kVendaAPrazo = QStringLiteral("VENDA A PRAZO");
inline const QString kPagoMenor = QStringLiteral("Valores pagos menor que subtotal");
inline const QString kInformeValorPago = QStringLiteral("Informe o valor pago");
inline const QString kInformeForma = QStringLiteral("Informe a forma de pagamento");
inline const QString kInformeParcelas = QString::fromUtf8("Informe o número de parcelas e período de vencimento corretamente");
inline const QString kPlanoInvalido = QStringLiteral("Plano de contas invalido.");
inline const QString kVendedorNaoInformado = QString::fromUtf8("Vendedor não informado");
inline const QString kParcelasNaoGeradas = QString::fromUtf8("As parcelas não foram geradas");
inline const QString kSomaNaoFecha = QString::fromUtf8("A soma das parcelas não fecha com o valor total do pedido");
inline const QString kChequesDiferentes = QStringLiteral("Valor dos cheques lancados e diferente do valor pago.\r\nDeseja confirmar ?");

// One row of the payment list: a fixed form or a card type ("3 - VISA", `cartao` 3).
struct FormaPagamento {
    QString nome;
    vk::Decimal valor;
    QString plano;   // dotted chart-of-accounts code of its cash-book entry
    int codBan = 0;  // money account of that entry
    QString banco;
    int cartao = 0;  // card-type rows: the card code
    QString tipoCartao; // "D" debit, anything else credit
};

// The fixed rows, in their order ("DINHEIRO" ... "OUTROS").
QStringList formasFixas();
// The rows of a new closing: the fixed ones with 0, then one per card type given ({code, name, kind}).
struct CartaoCadastro {
    int codigo = 0;
    QString nome;
    QString tipo;
};
QList<FormaPagamento> formasIniciais(const QList<CartaoCadastro>& cartoes);

struct Parcela {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
    vk::Decimal jurosDia; // R2(rate x value / 100), 0 without a rate
};

// The instalment dialog's fields and rows.
struct Parcelamento {
    vk::Decimal valorTitulo; // the amount on credit
    vk::Decimal entrada;
    int vezes = 0;           // whole instalments
    int periodo = 30;        // days; 30 means one calendar month
    vk::Decimal taxa;        // daily interest, percent
    QString titulo;          // "OS." and the order number
    QDate emissao;
    QList<Parcela> parcelas;
};

// The amount to split: the title less the down payment.
vk::Decimal valorParcelado(const Parcelamento& p);
// The rows: R2(amount / count) each, the last the rest; numbered from 2 with a down payment;
// with period 30 instalment n falls n months after the emission (the day kept, or the month's
// last day); other periods count days from the previous due date.
QList<Parcela> geraParcelas(const Parcelamento& p);
// The sum check: true when the rows close with the amount to split. Otherwise the last row takes
// the difference and `mensagem` says why (no rows: kParcelasNaoGeradas and nothing changed).
bool verificaSomaParcelas(Parcelamento& p, QString* mensagem);

// The closing as the dialog hands it to the billing.
struct Fechamento {
    vk::Decimal total;     // VlrTotal: the lines, before addition and discount
    vk::Decimal acrescimo; // edtVlrAc
    vk::Decimal desconto;  // edtVlrDes
    vk::Decimal pago;      // edtVlrPago
    QList<FormaPagamento> formas;
    Parcelamento parcelamento;
    int vendedor = 0;
    vk::Decimal comissaoVendedor;
    bool cartoes = false;  // chkCartaocredito
    bool caixaGeral = false; // chkLib_Lanc_Cx_Geral: every paying row needs a valid account
    QString planoRecCli;   // pc_Rec_Cli
    int contaRecDin = 0;   // pc_Rec_din
    bool lancaChequePre = false; // chkLancaChqPre: the pre-dated cheques are entered and stored
    QList<vk::frente::ChequeDigitado> cheques; // entered in the cheque dialog, stored by the billing
};

// With the pre-dated cheques entered (chkLancaChqPre), "CHEQUE PRE" above 0 and the cheques'
// sum not that value: the confirmation asks kChequesDiferentes.
bool chequesDiferem(const Fechamento& f);

// Addition and discount net against each other: at most one stays above 0.
void netaAcrescimoDesconto(vk::Decimal& acrescimo, vk::Decimal& desconto);
// total + addition - discount, rounded to 2.
vk::Decimal subTotal(const Fechamento& f);
// A percentage of the total (edtAc / edtDes): R2(pct / 100 x total).
vk::Decimal valorDoPercentual(const vk::Decimal& percentual, const vk::Decimal& total);
// The value of a form (any case), 0 when none has a value.
vk::Decimal valorDaForma(const Fechamento& f, const QString& nome);
// The running sum R2 of the rows above 0.
vk::Decimal somaPaga(const Fechamento& f);
// Puts the whole paid value on "DINHEIRO" and zeroes the others (edtVlrPagoExit).
void pagoEmDinheiro(Fechamento& f, const vk::Decimal& pago);
QString primeiraForma(const Fechamento& f);
// One line per row above 0: name, "  = ", value "###0.00".
QString memoFormas(const Fechamento& f);

// The checks of the confirmation, in order; an empty list lets it be posted. `planoExiste` says
// whether a chart code exists (only asked with `caixaGeral`).
QStringList validaFechamento(const Fechamento& f, const std::function<bool(const QString&)>& planoExiste);

// One posting: a cash-desk entry and a cash-book entry of the same value.
struct Lancamento {
    int tipo = 0;
    QString forma;
    int cartao = 0;
    vk::Decimal valor;
    QString historicoCaixa;
    QString historicoLivro;
    QString plano;
    int codBan = 0;
    bool operator==(const Lancamento&) const = default;
};
// What a closing posts: the amount on credit (kind 4), then the rest of the subtotal spread over
// the received forms in their fixed order and then the card types, each taking at most what is
// left (so the change is never posted and the desk never gets more than the sale).
QList<Lancamento> lancamentosDoFechamento(const Fechamento& f, int ordem, const QString& cliente);

} // namespace vk::os

// ---- product lines of the entry screen ----
namespace vk::os {
inline const QString kEstoqueIndisponivel = QString::fromUtf8("Quantidade de estoque não disponível,\r\nvenda não permitida.");
inline const QString kEstoqueInsuficiente = QString::fromUtf8("Quantidade de estoque insuficiente para venda.\r\nConfirmar ítem?");
inline const QString kEstoqueNegativo = QString::fromUtf8("Quantidade de estoque negativa.\r\nConfirmar ítem?");
// The stock check of a line (chkBloquearVendaNeg, chkEstoque): go on, a question, or a refusal.
// `senha` says the negative-stock question is followed by the stock password (chkSenhaEstoqueVenda).
Veredicto verificaEstoque(bool bloquear, bool informar, bool pedeSenha, const vk::Decimal& estoque, const vk::Decimal& quantidade, bool* senha);
// A line's commission by edtComissaoOS: "MECANICO/TECNICO" the mechanic's, "PRODUTO" the
// product's, anything else the department's.
vk::Decimal comissaoDaLinha(const QString& origem, const vk::Decimal& doMecanico, const vk::Decimal& doProduto, const vk::Decimal& doDepartamento);
} // namespace vk::os
