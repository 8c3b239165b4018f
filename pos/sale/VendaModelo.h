#pragma once
// The counter's sale without widgets: its item list, the totals the counter shows, the
// approximate taxes, the payment (surcharge, discount, freight, one or two forms, amounts paid,
// change), the customer and her credit, and the instalments of a credit sale. The counter's
// panels read and edit it; the rules that change it are RegrasPagamento's and these methods.
// Amounts are exact (vk::Decimal) and rounded to 2 decimals where the rule says.
#include "pos/sale/RegrasPagamento.h"

#include <platform/db/Decimal.h>
#include <platform/db/MemTable.h>

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

// A field of a working table: name, type, size and scale.
struct CampoTabela {
    const char* nome;
    vk::db::FieldType tipo;
    int tamanho = 0, escala = 0;
};
// Makes the working table anew, empty, with these fields.
void recriaTabela(vk::db::MemTable& t, std::initializer_list<CampoTabela> campos);

namespace vk::frente {

struct VendaFechada;

// The totals of the items sold, as the counter's displays show them.
struct TotaisVenda {
    vk::Decimal total;       // the items' totals, R2 at each step
    vk::Decimal itens;       // items on the receipt
    vk::Decimal quantidades; // their quantities summed
    // The approximate taxes of the items (federal, state and both), each item's part R2.
    vk::Decimal tributoFederal, tributoEstadual, tributoTotal;
};

// The card company chosen as the first payment form ("12 - VISA"): its code, kind ("D": debit)
// and name as the stored sale carries them; code 0: none.
struct CartaoForma {
    int codigo = 0;
    QString tipo, nome;
};

// The payment of the sale, as the payment panel edits it.
struct PagamentoVenda {
    vk::Decimal base;      // the total the panel works on (the items', or a receipt printer's)
    vk::Decimal acrescimo, desconto, frete;
    vk::Decimal subtotal;  // R2(surcharge + base + freight - discount)
    QString forma1, forma2; // the payment forms' names
    int indice1 = -1, indice2 = -1; // their places in the form lists (-1: typed, none chosen)
    QString formaEscolhida; // the first form as it stood when the cashier left it
    CartaoForma cartao;
    vk::Decimal aPagar;    // what the forms must cover: the subtotal
    vk::Decimal pago1, pago2;
    vk::Decimal troco;
};

// Whether the sale may take a discount: none once an item took one, and one above the maximum
// percent only with the password.
struct DescontoVenda {
    bool noItem = false;  // an item of the sale took a discount
    bool liberado = true; // the discount typed stands
};

// The customer of the sale: who she is as the payment panel shows her (code, name, CPF/CNPJ,
// address, city), the fields of her register row the receipt and the instalments read, the
// customer chosen before the items with her discount, and the credit she has and uses.
struct ClienteVenda {
    int codigo = 0;
    QString nome, documento, endereco, cidade;
    QVariantMap registro;  // the register row of the customer loaded in the panel (empty: none)
    QString fone, fantasia, bairro;
    QString bairroPesquisa; // the neighbourhood of the customer looked up with F3
    bool atoCooperativo = false;
    int sugerido = 0;      // the customer chosen before the items whose discount the items take
    vk::Decimal desconto;  // her discount percent on each item's price (0: none)
    vk::Decimal creditoDisponivel;
    vk::Decimal creditoUsar;
};

// The cards of the payment: for each of up to three card payments its brand, its acquirer's
// CNPJ and its authorisation (the NFC-e's card rows), and the TEF transaction that paid them.
struct CartoesVenda {
    QString bandeiras[3], cnpjs[3], autorizacoes[3];
    QString tipoTef;        // "SITEF", "TEF_MP", "TEF_POS" or "TEF_PAYGO"
    QString modalidadeTef;  // one modality per TEF form, each ending in ";"
    QString subModalidadeTef; // one card function per card form
    QString documentoTef;   // the NFC-e number or the fiscal receipt's number
    QDateTime dataHoraTef;  // when the payment started
};

// What an amount paid gives.
enum class SituacaoPagamento {
    Falta,             // the forms do not cover what is due: no change
    Pago,              // covered; the change (maybe 0) is in the payment
    TrocoMaiorQueForma // two forms: the change exceeds one of them (kMsgTrocoMaiorQueForma)
};
struct ResultadoPagamento {
    SituacaoPagamento situacao = SituacaoPagamento::Falta;
    bool limpaSegunda = false; // TrocoMaiorQueForma: the second amount is the one to clear
};

class VendaModelo {
public:
    VendaModelo();

    // ---- items ----
    // The item list (the counter's grids show it; a row being typed is in insert).
    vk::db::MemTable& itens() { return m_itens; }
    const vk::db::MemTable& itens() const { return m_itens; }
    // An item's total: R2(quantity x price), by the rule of five on a non-fiscal receipt.
    static vk::Decimal totalDoItem(const vk::Decimal& quantidade, const vk::Decimal& preco, bool regraDoCinco);
    // The item list anew, empty (the totals stay: the caller resets them).
    void limpaItens();
    // The row being typed goes on the sale: posted, its total and quantity summed.
    void confirmaItem();
    // Sells one item: a row with its number, product, description, quantity, price and total.
    void vende(int numero, int produto, const QString& descricao, const vk::Decimal& quantidade, const vk::Decimal& preco,
               bool regraDoCinco = false);
    // The current row leaves the sale, its total and quantity taken off.
    void cancelaAtual();
    // The item of this number leaves the sale; false when the sale has none.
    bool cancela(int numero);
    // An item's approximate taxes (each already R2).
    void somaTributos(const vk::Decimal& federal, const vk::Decimal& estadual);
    TotaisVenda& totais() { return m_totais; }
    const TotaisVenda& totais() const { return m_totais; }
    // ---- totals of rows brought whole (a pre-sale package, a stored sale printed again) ----
    // Items and quantities back to 0; zeraTotais also the total.
    void zeraContagem();
    void zeraTotais();
    // A row the list already holds counted on the receipt: one item more, its quantity, and its
    // total (R2 at each step) when given.
    void contaItem(const vk::Decimal& quantidade, const std::optional<vk::Decimal>& total = std::nullopt);
    // The receipt's total as a package or a stored sale gives it.
    void defineTotal(const vk::Decimal& total);
    // The approximate taxes back to 0.
    void zeraTributos();

    // ---- payment ----
    PagamentoVenda& pagamento() { return m_pagamento; }
    const PagamentoVenda& pagamento() const { return m_pagamento; }
    // The payment starts from this total; surcharge, discount, freight and amounts as they are.
    void iniciaPagamento(const vk::Decimal& base);
    // What is due and the panel's base as packages bring them (their stored subtotal and
    // products' total, or what the customer's discount left); somaDevido adds one package's.
    void defineDevido(const vk::Decimal& aPagar, const vk::Decimal& base);
    void somaDevido(const vk::Decimal& aPagar, const vk::Decimal& base);
    // The change a package was stored with; the subtotal a stored sale was stored with.
    void defineTroco(const vk::Decimal& troco);
    void defineSubtotal(const vk::Decimal& subtotal);
    // A surcharge or discount typed as a percent of the base becomes its amount (R2); a percent
    // of 0 leaves the amount as it is.
    void acrescimoPercentual(const vk::Decimal& percentual);
    void descontoPercentual(const vk::Decimal& percentual);
    // Surcharge, discount and freight as amounts; the subtotal follows.
    void defineAjustes(const vk::Decimal& acrescimo, const vk::Decimal& desconto, const vk::Decimal& frete);
    DescontoVenda& regraDesconto() { return m_desconto; }
    const DescontoVenda& regraDesconto() const { return m_desconto; }
    // The discount exceeds this percent of the base (compared at 2 decimals); 0: no maximum.
    bool descontoExcede(const vk::Decimal& maximoPercentual) const;
    // Surcharge and discount netted against each other; the discount's percent of the base.
    vk::Decimal compensaAjustes();
    // The subtotal (and what is due) from the base and the adjustments.
    const vk::Decimal& recalculaSubtotal();
    // One form paid with this amount: the change, or Falta.
    ResultadoPagamento pagaUmaForma(const vk::Decimal& pago);
    // Two forms: the second amount that completes the first (nothing when the first covers it).
    std::optional<vk::Decimal> completaSegunda(const vk::Decimal& primeiro);
    // Two forms paid with these amounts: the change, Falta, or a change above one of them.
    ResultadoPagamento pagaDuasFormas(const vk::Decimal& primeiro, const vk::Decimal& segundo);
    // The two amounts fitted to the subtotal (see ajustaDuasFormas).
    QPair<vk::Decimal, vk::Decimal> ajustaFormas(const vk::Decimal& primeiro, const vk::Decimal& segundo);

    // ---- customer ----
    ClienteVenda& cliente() { return m_cliente; }
    const ClienteVenda& cliente() const { return m_cliente; }
    // The customer chosen, with the credit she has (R2); no credit used yet.
    void defineCliente(int codigo, const vk::Decimal& creditoDisponivel);
    // The customer uses all her credit in this sale.
    void usaCredito();
    // The credit the close takes: what she uses, at most what is due.
    vk::Decimal creditoAplicado() const;
    // The customer loaded from her register row: code, name (40), CPF or CNPJ by her kind,
    // address (40), "city (30) - CEP", phone, trade name and neighbourhood; none of her credit
    // offered yet.
    void carregaCliente(const QVariantMap& registro);
    // The payment panel's customer emptied: who she is, her register row and credit. The
    // customer chosen before the items keeps her discount.
    void limpaCliente();
    // The customer chosen before the items: with a discount above 0 the items take it (true);
    // without one nobody is chosen and no discount stands.
    bool sugereCliente(int codigo, const vk::Decimal& desconto);
    // An item's price with the chosen customer's discount: R2(price - price x percent / 100);
    // a price of 0, or no discount, stays.
    vk::Decimal precoComDesconto(const vk::Decimal& preco) const;

    // ---- cards ----
    CartoesVenda& cartoes() { return m_cartoes; }
    const CartoesVenda& cartoes() const { return m_cartoes; }
    // The three card slots back to brand "0", acquirer "0" and no authorisation.
    void zeraCartoes();

    // ---- instalments ----
    // The instalment list of a credit sale (control, nro_par, dtv_par, vlr_Par, txj_dia): the
    // instalment grid shows it and the cashier may change its dates and amounts.
    vk::db::MemTable& tabelaParcelas() { return m_parcelas; }
    // The instalments by these terms (geraParcelas) in place of the list's.
    ParcelasGeradas parcela(const TermosParcelas& termos);
    // The list as it stands (a row being edited is posted first).
    QList<Parcela> parcelas();
    // The list against the title less the down payment (verificaSoma).
    SomaParcelas verificaParcelas(const vk::Decimal& valorTitulo, const vk::Decimal& entrada, const QDate& hoje);
    // The difference of the sum added to the last instalment (R2), so the sum closes.
    void corrigeUltimaParcela(const vk::Decimal& diferenca);

    // ---- the stored sale ----
    // What the sale holds, into the sale storing takes: the amounts, the forms and the card
    // company, the customer and the credit she uses, the instalments and the items (the rows
    // being typed are posted first).
    void preencheVendaFechada(VendaFechada& v);

    // ---- reset ----
    // A new sale: no items, totals, payment, customer, cards nor instalments.
    void novaVenda();
    // The payment panel emptied (the items stay).
    void zeraPagamento();

private:
    void tira(const vk::Decimal& quantidade, const vk::Decimal& total);
    vk::db::MemTable m_itens;
    TotaisVenda m_totais;
    PagamentoVenda m_pagamento;
    DescontoVenda m_desconto;
    ClienteVenda m_cliente;
    CartoesVenda m_cartoes;
    vk::db::MemTable m_parcelas;
};

} // namespace vk::frente
