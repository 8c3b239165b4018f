#pragma once
// Storing a sales invoice ("Confirmar nota fiscal"): the header, references, links,
// observations, items with their complements, batches and serial numbers, the stock moves, the
// flex row, the remembered settings, the receivables, cheques, desk entries and cash-book
// movements of the payment kind, and the settlement of the packages and deliveries the invoice
// came from, all in one operation over the main, receivables and cash-book databases: the whole
// invoice or nothing of it in every database. No widgets: the entry window hands the invoice in
// memory and shows the answer; the tests drive it directly.
#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>
#include <pos/sale/ChequesDocumento.h>
#include <pos/sale/GravacaoVenda.h>
#include <pos/sale/RegrasPagamento.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>
#include <QVariantMap>

#include <optional>

class TfrmFuncoesAplicativo;

namespace vk::notas {

// The payment kinds of "Forma de Pagamento", in the order of their buttons.
enum class FormaPagamento { AVista, APrazo, Outras, Deposito, Cheque, ChequePre, Credito, Debito, Extra };
// The text stored in NOTA_FISCAL.NROTITULO for a payment kind (the extra form: its caption; a
// deposit posted to the desk "DEPÓSITO BANCARIO", one posted as a receivable "DEPOSITO BANCARIO").
QString textoFormaPagamento(FormaPagamento f, const QString& nomeExtra, bool depositoNoCaixa = true);

// One referenced document of the invoice (kind "NFE", "CTE", "NFP" or "ECF").
struct DocumentoReferenciado {
    int numero = 0;
    QString serie;
    QString chave;
};

// The invoice as the entry window holds it. Header and items are the window's in-memory rows
// (column names of tblNota and tblItens); batches those of tblLotes.
struct NotaParaGravar {
    QVariantMap cab;
    QList<QVariantMap> itens;
    QList<QVariantMap> lotes;
    QString tipoReferencia = QStringLiteral("Nenhum"); // "Nenhum", "NFE", "CTE", "NFP", "ECF"
    QList<DocumentoReferenciado> referencias;
    QString observacao;

    FormaPagamento forma = FormaPagamento::AVista;
    QString nomeFormaExtra;
    // Instalments ("Venda a prazo").
    QList<vk::frente::Parcela> parcelas;
    int parcelasDigitadas = 0; // "Parcelas:"
    vk::Decimal entrada;       // "Entrada:"
    vk::Decimal taxaJuroDia;   // "Taxa juro ao dia:"
    // Post-dated cheques ("Cheque - Pre").
    QList<vk::frente::ChequeDigitado> cheques;
    vk::Decimal entradaCheque; // "Valor de entrada:"
    // Deposit: "Lançar no caixa" (true) or "Lançar contas a receber  para:" with its date.
    bool depositoNoCaixa = true;
    QDate depositoVencimento;
    // The closing page's cash-book account.
    QString planoContas;
    int contaBancaria = 0;

    bool digitarNumero = false;
    int nroNotaDigitado = 0;
    bool alterarEstoque = true; // "Alterar estoque das mercadorias"
    int finalidade = 1;
    // How the invoice was begun: "ADD NEW", "PACOTE", "CUPOM", "COMPRA", "ENTREGA", "OS", "CREDITO_ICMS".
    QString origem = QStringLiteral("ADD NEW");
    QString tipoFonte; // the coupon's printer model or the delivery kind ("MAT", "NFC-E", "MFD")
    QList<int> ordens;
    int compraNota = 0, compraFornecedor = 0;
    QList<int> pacotes;
    QList<int> entregas;
    QString usuario; // the logged-in user ("IndFinal_" + user)
};

// The store's answer: stored, or why not. `nroVen` is the invoice drawn (0 when nothing held).
struct [[nodiscard]] NotaGravada : vk::Gravacao {
    int nroVen = 0;
    int integrador = 0;
};

// The customer register holds names of 60 characters, the invoice's NOM_CLI (and its titles')
// 50: a longer name is stored shortened, and the entry window tells the clerk which name and to
// what before the store (`avisoNomeClienteEncurtado`, empty when the name fits).
inline constexpr int kTamanhoNomeClienteNota = 50;
QString nomeClienteNaNota(const QString& nome);
QString avisoNomeClienteEncurtado(const QString& nome);
// The item complement (LINHA_LIVRE1) has 50 characters, as the product's COMPLEMENTO_NOME and the
// entry box: a longer one is refused naming the item and the length, never cut.
inline constexpr int kTamanhoComplementoItem = 50;
QStringList complementosLongos(const QList<QVariantMap>& itens);

// 0 when the invoice is "NFE a rendimento", else the value.
vk::Decimal ZeraSeRendimento(bool rendimento, const vk::Decimal& valor);

// Stores the invoice; on any failure nothing of it is left in any database and the answer says
// why (a drawn NRO_VEN may leave a gap). The stock of every item moves by LoadMercadoria.
NotaGravada GravaNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const NotaParaGravar& nota,
                      const QTime& agora = QTime::currentTime());

// The stock rule of one invoice item; `desfaz` moves it back (the deletion and the reversal).
struct EstoqueNota {
    bool gravaEstoque = false;
    bool gravaEstoque2 = false;
    bool entrada = false; // TIPO_NOTA "E"
    QString empresa;
    QString cliente; // the customer's name for the log
    // An invoice that bills service orders: what the orders took out of stock themselves, by
    // product (vk::vendas::estoqueDasOrdens), used up item after item.
    QMap<int, vk::Decimal> dasOrdens;
};
// The move of one item's stock by the invoice's flags (none when it moves no stock), and the
// move made at once.
std::optional<vk::frente::MovimentoItem> movimentoDaNota(const EstoqueNota& e, int produto, int idGrade, const vk::Decimal& quantidade,
                                                        const QDate& data, const QString& grade, const QString& cfop, int nroVen,
                                                        bool desfaz = false);
// Every move of one item: of an invoice billing orders, the units the orders took out move the
// fiscal stock alone and the rest as any item's.
QList<vk::frente::MovimentoItem> movimentosDaNota(EstoqueNota& e, int produto, int idGrade, const vk::Decimal& quantidade,
                                                 const QDate& data, const QString& grade, const QString& cfop, int nroVen,
                                                 bool desfaz = false);
void LoadMercadoria(TfrmFuncoesAplicativo& funcoes, EstoqueNota& e, int produto, int idGrade, const vk::Decimal& quantidade,
                    const QDate& data, const QString& grade, const QString& cfop, int nroVen, bool desfaz = false);

// ---- the payment page ----
// The instalments of "Parcelas" (Part of the closing page): the counter's generator with the
// invoice's rules (February keeps 28, a due day past another month's end falls on its last day).
struct TermosNota {
    vk::Decimal total;     // header VLR_TOT
    vk::Decimal entrada;
    int vezes = 0;
    int periodo = 0;
    std::optional<vk::Decimal> juros; // the interest table's rate for this count (chkCalcularjuros)
    int diaVencimento = 0;
    QDate emissao;
};
vk::frente::ParcelasGeradas geraParcelasNota(const TermosNota& t);

// The instalment check before the store: the messages in order (empty and `ok`: may store).
// `parcelas` takes the difference on its last row when the sum does not close.
struct ChecagemParcelas {
    bool ok = true;
    QStringList avisos;
};
ChecagemParcelas verificaSomaParcelas(QList<vk::frente::Parcela>& parcelas, const vk::Decimal& totalPagamento,
                                      const vk::Decimal& entrada, int vezes, int periodo, const QDate& emissao, bool creditoOk);
// The cheque check: the faults, and whether the sum (with the down payment) closes the total.
struct ChecagemCheques {
    QStringList avisos;
    bool semCheques = false; // "Informar cheque(s)."
    bool naoFecha = false;   // ask "A soma de cheques + entrada ..."
};
ChecagemCheques verificaSomacheques(const QList<vk::frente::ChequeDigitado>& cheques, const vk::Decimal& total,
                                    const vk::Decimal& entrada, const QDate& emissao);
inline const QString kPerguntaCheques =
    QStringLiteral("A soma de cheques + entrada não fecha com o valor total da nota. Confirma nota?");

// The NF-e / CT-e access key check: empty when good, else the message.
QString verificaChave(const QString& chave, bool cte);
// The referenced documents' check of the store and of the closing page, for the kind of
// "Tipo de documento" ("Nenhum", "NFE", "CTE", "NFP", "ECF"): every fault's message in order
// (empty: good). A kind other than "Nenhum" needs a document.
QStringList verificaReferencias(const QString& tipo, const QList<DocumentoReferenciado>& refs);
inline const QString kReferenciaObrigatoria = QStringLiteral("Documento referencido deve ser informado.");

} // namespace vk::notas
