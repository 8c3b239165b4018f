#pragma once
// Goods on approval and returns (packages of COD_OPERACAO 2) and their billing. Each store is
// one operation: the package with its items, its stock moves, the return's customer credit, the
// salesperson's flex row, the payment rows and an automatically registered customer are kept
// together or not at all; a billing keeps its desk entries, cash-book postings, titles, package
// marks and stock moves together. The windows ask; these routines decide and write.
#include <core/rules/PacoteVenda.h>
#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class Operacao;
class RecordApi;
class TfrmFuncoesAplicativo;

namespace vk::condicional {

// Stock of one item of a package: kind "G" puts the quantity back, any other kind takes it out
// (production stock, QTD_EST with the day of the last sale, the stock log with the package's
// number, the grid's stock).
void LoadMercadoria(TfrmFuncoesAplicativo& funcoes, int produto, int idGrade, const vk::Decimal& quantidade, const QDate& data,
                    const QString& tipo, const QString& grade, const QString& historico, int pacote);

// An approval or a return as the form hands it over after the payment dialog.
struct Documento {
    bool devolucao = false;      // return mode ("Devolução de produtos")
    bool faturar = false;        // "Faturar venda condicional ?" (always on for returns)
    bool orcamento = false;      // "Orçamento"
    bool semValor = false;       // "Não imprimir valor"
    bool comoPacote = false;     // chkGrv_Cond_Pcte: approvals stored with CONDICIONAL "F"
    bool lancaCredito = false;   // a return's customer credit, confirmed by the user
    bool gravaFlex = false;      // chkVlrFlex
    bool registraCliente = true; // an unregistered customer with a document is registered
    vk::pacote::Cabecalho cabecalho; // number, kind and flag are set by the store
    QList<vk::pacote::Item> itens;
    QList<vk::pacote::Pagamento> pagamentos;
};

// The required fields (podeGravar_condicional): the rejected ones, empty when it may be stored.
struct Exigencias {
    bool clienteObrigatorio = false;  // chkCliente (returns always)
    bool devolucaoSemCliente = false; // chkDevol_s_Cli
    bool transportador = false;       // chkTransportadorCond
};
QStringList podeGravar(const Documento& d, const Exigencias& e);

// The list value of an item by the first digit of its price level: 1 VLR_VEN, 2 VLR_VEN_2,
// any other VLR_VEN_3.
vk::Decimal valorLista(RecordApi& api, int produto, int tabela);

// Stores the document in one operation; `numero` takes the package's number when it was kept.
vk::Gravacao grava(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Documento d, int* numero = nullptr);

// ---- Billing ----
// One row of the billing list: an open approval ("Venda") or return ("Devolução") of the customer.
struct Linha {
    int pacote = 0;
    QDate data;
    QString cliente;
    vk::Decimal subtotal;
    bool marcado = false;
    bool devolucao = false;
    int vendedor = 0;
};
// The customer's packages still to bill (CONDICIONAL "T", not billed), by number, unmarked.
QList<Linha> pacotesAbertos(RecordApi& api, int cliente);

inline constexpr int kMaximoPacotes = 8;
// What the marked rows add up to: at most the first eight marked, sales added and returns taken
// away, the commission of their items, the package list "n/n/", the date of the last one taken
// and its salesperson.
struct Selecao {
    QList<int> linhas;         // indexes into the list
    vk::Decimal valor, comissao;
    QString lista;
    QDate data;
    int vendedor = 0;
    bool limitado = false;     // an eighth marked row was reached: "Será faturado um grupo de 8 orçamentos"
};
Selecao seleciona(RecordApi& api, const QList<Linha>& lista);

// The closing dialog's arithmetic: addition and discount as percentages of the total, netted so
// the larger keeps the difference.
struct Ajuste {
    vk::Decimal acrescimo, desconto, subtotal;
};
Ajuste ajusta(const vk::Decimal& total, const vk::Decimal& percAcrescimo, const vk::Decimal& percDesconto);

// The payment forms of the closing dialog, in its order.
QStringList formasFechamento();
struct Fechamento {
    QString forma = QStringLiteral("Dinheiro");
    vk::Decimal subtotal;      // what is billed (the total with the netted adjustment)
    int parcelas = 0, dias = 0;
    vk::Decimal jurosDia;
    QString titulo;            // the title field: the package list unless changed
    QDate emissao;             // "Data de emissão"
};
// A closing that cannot go on: the warning, empty when it may.
QString confereFechamento(const Fechamento& f);
// Instalments of a term sale: equal parts rounded to two decimals, the last takes the rest.
QList<vk::Decimal> parcelas(const vk::Decimal& valor, int quantidade);

// Bills the selection: desk entries and cash-book posting (or the titles of "Venda a Prazo"),
// then the stock of every package, their marks ("F", the emission date, "Venda / Faturad" or
// "Devolução / Fat") and their items' date, all in one operation.
vk::Gravacao fatura(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const QList<Linha>& lista, const Selecao& s,
                    const Fechamento& f, int cliente, const QString& nomeCliente, const QDate& hoje);

// ---- Settlement ("Ajustar condicional") ----
// The open approvals and returns (CONDICIONAL "T") by date; with `ocultaDevolucoes`
// (chkDevolucao) the returns are left out. FORMA_PAG2 reads "<form> / Faturado" for a billed one.
QList<QVariantMap> pacotesAcerto(RecordApi& api, bool ocultaDevolucoes);

// Each change below is one operation: the item, its log row in ITENS_DEVOLVIDO_COND and the
// package's totals (SOMACONDICIONAL) are kept together. A billed package refuses every change.
vk::Gravacao devolveItem(const Contexto& ctx, int pacote, int item);
// The item is numbered after the package's highest.
vk::Gravacao incluiItem(const Contexto& ctx, int pacote, vk::pacote::Item i, int* numero = nullptr);
// A quantity lowered logs the difference as "DEVOLVIDO".
vk::Gravacao alteraItem(const Contexto& ctx, int pacote, int item, const vk::Decimal& quantidade, const vk::Decimal& unitario);
struct DadosCliente {
    int cliente = 0, vendedor = 0, transportador = 0;
    bool trocaTransportador = false; // chkTransportadorCond
    QString nomeVendedor, obs1, obs2;
    vk::Decimal comissao;
};
// The customer, salesperson, carrier and notes; an inactive or unknown customer is refused.
vk::Gravacao alteraCliente(const Contexto& ctx, int pacote, const DadosCliente& d);
// Sum of the items into VLR_PAG, SUB_TOT and VLR_PRO.
void somaCondicional(RecordApi& api, int pacote);

// The questions of a deletion, in their order ("Deseja eliminar cupom condicional?" first).
QStringList perguntasExclusao(RecordApi& api, RecordApi& receber, int pacote);
// Deletes the package after `senha` (the senhacondicional password) answered true: stock of a
// return taken out again and of a billed sale put back, each item logged "ELIMINADO", the
// return's credit, the flex row and the provisional instalments deleted, in one operation. A
// password refused or given up deletes nothing.
vk::Gravacao eliminaPacote(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int pacote, const std::function<bool()>& senha);

// ---- Sale packages from approvals ----
// The provisional instalments of a package (PARCELAS_TMP, "PACOTE") all get value / count.
void testaParcelas(RecordApi& api, int pacote, const vk::Decimal& valor);
// "Gerar pacote de venda": an unbilled package becomes a sale package under its own number; a
// billed one is copied into a new package of kind "OS" and stays as it was. `novo` takes the
// number of the sale package.
vk::Gravacao geraPacoteVenda(const Contexto& ctx, int pacote, int* novo = nullptr);
// "Gerar pacote de venda parcial": the items marked whole (`total`) or in part (`parcial` > 0,
// below the item's quantity) go to a new sale package numbered 1, 2, 3...; an unbilled package
// keeps what is left. Refused: a part not below the quantity ("Quantidade parcial não
// permitida."), every item whole ("Não é possivel marcar todos os itens"), nothing chosen
// ("Nenhum item foi selecionado.").
struct Parte {
    int item = 0;
    bool total = false;
    vk::Decimal parcial;
};
vk::Gravacao vendaParcial(const Contexto& ctx, int pacote, const QList<Parte>& partes, int* novo = nullptr);
// The grouping: the chosen approvals and returns of one customer become one sale package
// (sales added, returns subtracted, the same product and grid merged when `junta`), their stock
// of billed ones put back or taken out again, the grouped packages deleted. Refused, with
// nothing written: packages of different customers, items left negative, a total of 0 or less.
inline const char* const kNaoAgrupados = "Pacotes não foram agrupados.";
vk::Gravacao agrupa(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const QList<int>& pacotes, bool junta, int* novo = nullptr);
// "Somar condicional agrupados": the chosen packages' subtotals, returns left out.
vk::Decimal somaAgrupados(RecordApi& api, const QList<int>& pacotes);

// ---- Composite-product check of an approval ----
// One component line of an item: its stock, what this package uses, what the other open
// approvals use (consulta_condicional), what is on order and the balance.
struct LinhaComponente {
    int componente = 0;
    QString nome, unidade;
    vk::Decimal estoque, estaVenda, outras, pedido, saldo;
};
struct ItemComposto {
    int produto = 0;
    vk::Decimal quantidade;
    QList<LinhaComponente> componentes;
};
struct Composto {
    QList<ItemComposto> itens;
    QList<LinhaComponente> faltas; // the components whose balance is not above 0, once each, by name
};
// This package's own quantity is taken from the other approvals only when the view counts the
// package (an open approval "+" / "T").
Composto composto(RecordApi& api, int pacote);

} // namespace vk::condicional
