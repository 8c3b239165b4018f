#pragma once
// The desk closing without windows: the release test, the dated backup of the desk's sales
// files, and the sales and items of its tables stored as sale coupons with their stock
// write-off and, for sales on credit, their instalments. Both tables are read whole before
// anything is stored (a row that does not read refuses its table, naming it, the record and the
// field); then every receipt with its instalments and its items (production, stock, log, coupon
// item) is one operation: stored whole or not at all, so a run again stores only what is missing.
// Receipts are committed in runs of kCuponsPorGravacao, each its own operation (a savepoint)
// inside the run: its coupon, the mark that it is stored, commits with its rows.
// Within a receipt a product's row moves once, by all its items of it: each further update of a
// row in one transaction walks every version of that row the engine keeps, and the retaining
// commits keep all of the closing's, so a best seller's day took time growing with the square of
// its sales.
#include "AberturaCaixas.h"

#include "platform/db/Decimal.h"

#include <QDate>
#include <QMap>
#include <QPair>

#include <memory>

class Operacao;

namespace vk::caixas {

inline const QString kMsgCaixaEmUso = QStringLiteral("Existe algum caixa que ainda esta em uso");
inline const QString kMsgSemArquivosVenda = QStringLiteral("Falhou a comunicacao com o computador do caixa.");
inline const QString kHistoricoFechamento = QStringLiteral("Fechamento caixa mercado - vendas a vista");

// The desk may be closed: its FluxoCx.txt was copied to the server folder, the server's
// Config.dbf says closed (Cai_Lib false) and the first line begins with "LIBERADO"; then the
// closed Config.* goes back to the desk. A message explains a refusal (none when only the copy
// failed).
bool CaixaLiberado(const QString& pasta, const QString& servidor, QString* mensagem);

// "<folder>FileTmp/<DD>_<MM>_<AAAA>_<seconds>/", both made when missing; empty when it could not.
QString PastaBackup(const QString& pasta, const QDate& hoje, int segundos);

// The payment name of a code ("0" + For_Pag read as a number); empty for other codes.
QString NomeDaForma(int codigo);
// "MFD" when the desk's printer model starts with "01", "04" or "17", else "MAT".
QString ModeloImpressora(const QString& aliasBase);

// The widest instalment plan a desk's credit sale may carry; a wider one is refused.
inline constexpr int kMaxParcelasCaixa = 99;
inline constexpr int kMaxDiasEntreParcelas = 365;

// The receipts the closing commits together, each its own operation inside the run's transaction.
inline constexpr int kCuponsPorGravacao = 200;

struct Parcela {
    int numero = 0, de = 0;
    QDate vencimento;
    vk::Decimal valor;
};
// The instalments of a credit sale: days between them (0: 30), their count (1 or less: one).
// Each is the total divided by the count at two decimals; the rest goes on the last, so they
// add up to the total.
QList<Parcela> Parcelas(const vk::Decimal& total, const QDate& venda, int dias, int quantidade);

// What a product's row moves by at one item of a receipt: its stock and last sale date.
struct MovimentoEstoque {
    vk::Decimal quantidade;
    QDate data;
};

// What the closing asks of the business library, which sits above these rules.
class BibliotecaFechamento {
public:
    virtual ~BibliotecaFechamento() = default;
    virtual QString codEmpresa() = 0; // "0" + the current company's code
    // BaixaMercadoria of one item: production of a composite's parts and the stock log row, by
    // the item; the product's stock and last sale date by `estoque` (none: its row does not move
    // at this item). Joins the operation open on this thread.
    virtual void baixaMercadoria(int produto, const QDate& data, const vk::Decimal& quantidade, int cupom,
                                 const MovimentoEstoque* estoque) = 0;
    // Whether a product's row may move once for all its items of a receipt and be left as the
    // moves item by item leave it: not while the audit log records each move with the stock
    // before and after it, nor while the stock log records the stock after each item.
    virtual bool movimentoPorCupom() = 0;
    // The stock moves as one batch while the answer lives: the stock settings, the waiting moves
    // and the products' shared stock and kind (of `produtos` read together) read once, not at
    // every item. A batch opened inside another keeps adding to the outer one's reads.
    virtual std::shared_ptr<void> loteDoCupom(const QList<int>& produtos) = 0;
    // The cash-book posting in the operation; false when nothing was to be posted.
    virtual bool lancaCaixaGeral(Operacao& op, const QString& conta, const QString& historico, const vk::Decimal& valor,
                                 const QDate& data, int contaDinheiro) = 0;
};

struct OpcoesFechamento {
    BibliotecaFechamento* biblioteca = nullptr;
    QDate hoje = QDate::currentDate();
    QString planoContas; // the cash-book panel's code; empty when the book is not used
    Andamento andamento;
    std::function<void(int barra, int tipo, int valor)> barra; // 1 "Vendas", 2 "Itens de venda"
    std::function<void(int cupom)> cupom;                    // the receipt being read
    std::function<bool()> cancelado;                          // asked between rows
    // With the cash-book posting, the desk is marked closed by LancaVendasAVista, in the
    // posting's operation: a stop between the two leaves the desk open to be run again.
    bool marcaNoLancamento = false;
};

struct FechamentoDoCaixa {
    enum Estado { Fechado, NaoLiberado, SemArquivos, Incompleto, Interrompido } estado = Incompleto;
    QStringList mensagens;
    bool leuVendas = false;   // its sales were read; they count in the posting only once it is Fechado
    vk::Decimal vendasAVista; // immediate sales of the rows read
    int maiorCupom = 0;
    int cupons = 0, itens = 0; // stored by this run
};

// One desk's closing: release test, backup, copy of its files to the server folder and the
// reading of its sales. The desk is marked closed (and its last receipt number raised) only
// when every row is stored or was there already.
FechamentoDoCaixa FechaCaixa(const Contexto& ctx, const Caixa& caixa, const OpcoesFechamento& opcoes);

// Reads the sales and items of the server folder's tables into the back office (GravaVendas).
void GravaVendas(const Contexto& ctx, const Caixa& caixa, const OpcoesFechamento& opcoes, FechamentoDoCaixa& r);

// A desk read whole whose closed mark waits for the posting.
struct CaixaLido {
    int nro = 0;
    int maiorCupom = 0;
};

// The one cash-book posting of the run's immediate sales, with the closed marks of the desks it
// counts, in one operation; false with the reason when it failed (the desks stay open).
bool LancaVendasAVista(const Contexto& ctx, BibliotecaFechamento& biblioteca, const QString& conta, int contaDinheiro, const QDate& data,
                       const vk::Decimal& total, const QList<CaixaLido>& caixas, QString* erro);

} // namespace vk::caixas
