#pragma once
// Starting a sales invoice from a document that already exists: sale packages, stored coupons
// (fiscal receipt, NFC-e, non-fiscal coupon), a purchase returned to its supplier, deliveries
// of pending items and service orders. An import writes nothing: it reads the source rows
// (every value bound), the entry window fills the invoice from them and remembers the sources,
// and the store (GravaNota) writes the links and settles packages and deliveries. No widgets:
// the entry window (frmVendasDigBDv40_importacao.cpp) asks and shows; the tests drive these
// reads directly.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class TdtmAplicativo;
class TdtmReceber;
class TdtmNFE;

namespace vk::notas {

struct NotaParaGravar;

// One source row as it becomes an invoice item.
struct ItemImportado {
    int codMer = 0;
    vk::Decimal quantidade, unitario, subtotal;
    QString nroTab;
    QString grade;
    int idGrade = 0;
    vk::Decimal pDesc;
    QString complemento; // LINHA_LIVRE1 (48 characters), empty: the product's own
    // An NFC-e coupon item's own taxes (the exempt mode off) and any coupon item's CFOP.
    bool tributosDoCupom = false;
    vk::Decimal pIcms, pIcmsSt;
    QString cst;
    QString cfop; // "5.102" form; empty: the nature's or the product's
    bool cfopPeloCst = false; // a non-fiscal coupon's item: cfopCupomNaoFiscal of its loaded code
};

// Adds a source row to the items: with `junta` (chkPermiteitens off) a product already there
// takes the row's quantity and amount, its unit price the quotient rounded to the cent (ties to
// even); otherwise a new item. Answers the index of the item touched.
int acrescentaItem(QList<ItemImportado>& itens, const ItemImportado& linha, bool junta);

// ---- the search's answers ----
// Numbers separated by ";" (each may carry "^" parts: the first is the number); a part that is
// no number above 0 is left out.
QList<int> numerosDaResposta(const QString& resposta);
struct ChaveCupom {
    int numero = 0, caixa = 0;
    QDate data;
};
// "number^desk^date" triples separated by ";" (the date "dd/MM/yyyy" or "yyyy-MM-dd"); a triple
// that does not read is left out.
QList<ChaveCupom> cuponsDaResposta(const QString& resposta);
struct ChaveCompra {
    int numero = 0;
    QString serie;
    int fornecedor = 0;
};
// "number^series^supplier"; nothing when the number or the supplier is not above 0.
std::optional<ChaveCompra> compraDaResposta(const QString& resposta);

// ---- packages ----
struct PacoteImportado {
    int numero = 0;
    QDate data;
    int cliente = 0, vendedor = 0;
    vk::Decimal comissao, acrescimo, desconto, subtotal;
    bool gravaEstoque = true; // false for a package made from a service order ("OS")
    int ordemServico = 0;     // that order when linked
    QString linhaObs1, linhaObs2, linhaObs3, linhaObs5;
    int transportador = 0;
};
// The payment line of a package: "Cheque p/ N dias" (1), "Boleto p/ N dias" (2), "A Vista" (3)
// by the digits of NRO_TIT; any other number keeps `atual`.
QString linhaPagamentoPacote(const QString& nroTit, const QString& dias, const QString& atual);
std::optional<PacoteImportado> lePacote(TdtmAplicativo& api, int numero);
// The package's items in the order stored, the discount by chkPrint_desc_NFE / chkDescItemValor.
QList<ItemImportado> itensPacote(TdtmAplicativo& api, int numero, bool descontoImpresso, bool descontoEmValor);
struct ParcelaImportada {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};
// The package's temporary instalments; a value of 0 takes the package total over their count.
QList<ParcelaImportada> parcelasPacote(TdtmAplicativo& api, int numero, const vk::Decimal& totalPacote);
// The days between the last two due dates (the first measured from the package date).
int intervaloParcelas(const QList<ParcelaImportada>& parcelas, const QDate& dataPacote);
// The carrier's columns as the invoice header names them (empty when not found).
QVariantMap transportador(TdtmAplicativo& api, int codigo);

// ---- coupons ----
struct CupomImportado {
    ChaveCupom chave;
    int cliente = 0, vendedor = 0;
    QString modelo; // MODELO_ECF: "MFD", "NFC-E", "MAT"...
    QList<ItemImportado> itens;
    // "Cupom NFC-e: n emitido em NFE: m" when an invoice already refers to it.
    QString jaFaturado;
};
// The coupon and its items in item order; nothing when the coupon is not found. With
// `cstIsento` the NFC-e's own taxes are not taken; a non-fiscal coupon's items take their CFOP
// by their code (cfopCupomNaoFiscal) unless `cfopPelaNatureza` (chkNatOpe).
std::optional<CupomImportado> leCupom(TdtmAplicativo& api, const ChaveCupom& chave, bool cstIsento, bool cfopPelaNatureza);
// A non-fiscal coupon item's CFOP: 5.405 for a code without origin of 60 or 500, else 5.102.
QString cfopCupomNaoFiscal(const QString& cst, bool simples);
// The receivable titles of the source documents, as the "Outras operações" list reads them.
struct TituloOrigem {
    int cliente = 0;
    QString tipoOp; // "CF", "OS"
    int numero = 0;
    int caixa = -1; // -1: any
};
// The two selection texts of the coupons' titles ("a." and "b." aliases), as they are shown; the
// list itself reads the titles bound (`parcelasDaOrigem`).
QString selecaoCupons(const QList<TituloOrigem>& titulos, QChar alias);
struct ParcelaOrigem {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};
// Open and received instalments of those titles, by due date.
QList<ParcelaOrigem> parcelasDaOrigem(TdtmReceber& rec, const QList<TituloOrigem>& titulos);
// The NFC-e's access key from the fiscal-document store (model 65, series = the desk); empty
// when it has none.
QString chaveNfce(TdtmNFE& nfe, const QString& cnpj, int numero, int caixa);
// The first nature whose CFOP is 5.102, else 5.405, else any beginning with 5 (code, CFOP).
std::optional<QPair<int, QString>> naturezaCupomNaoFiscal(TdtmAplicativo& api);
// The nature of a CFOP text (0 when none).
int naturezaDoCfop(TdtmAplicativo& api, const QString& cfop);
// "5102" → "5.102" (the first digit, a point, the next three); empty when not four digits.
QString cfopComPonto(const QString& digitos);
// The exempt CST typed: three characters in the normal regime (origin and a CST of the list),
// four under the Simples Nacional (origin and a CSOSN of the list).
bool cstIsentoValido(const QString& cst, bool simples);
inline const QString kPerguntaIsento = QStringLiteral("Deixar produtos como isento?");
inline const QString kTituloCstIsento = QStringLiteral("Informe o CST para produto isento");
inline const QString kCstIsentoInvalido = QString::fromUtf8("CST inválido para o regime de tributação da empresa.");
inline const QString kCuponsJaFaturados = QString::fromUtf8("Número de cupons NFC-e já utilizados:");

// ---- purchases ----
struct CompraImportada {
    ChaveCompra chave;
    QString chaveNfe;
    bool jaFaturada = false;
    QList<ItemImportado> itens;
};
std::optional<CompraImportada> leCompra(TdtmAplicativo& api, const ChaveCompra& chave);
inline const QString kPerguntaCompraFaturada =
    QStringLiteral("Esta Compras já foi emitida Nota Fiscal\r\ndeseja emitir outra Nota Fiscal?");

// ---- deliveries ----
struct EntregaImportada {
    int numero = 0;
    int cliente = 0; // of its first coupon
    QList<ItemImportado> itens;
    QString tipo; // "MAT" or "NFC-E", by the last item's coupon CFOP
};
EntregaImportada leEntrega(TdtmAplicativo& api, int numero);

// ---- service orders ----
struct OrdemImportada {
    int numero = 0;
    int cliente = 0;
    bool encontrada = false;
    bool jaFaturada = false;
    QList<ItemImportado> itens;
};
// The order and its items; with `semServicos` (chkNfse_numerama) service products are left out.
OrdemImportada leOrdem(TdtmAplicativo& api, int numero, bool semServicos);
inline const QString kPerguntaOrdemFaturada =
    QString::fromUtf8("Esta Ordem de Serviço já foi emitida Nota Fiscal\r\ndeseja emitir outra Nota Fiscal?");
// The note of several orders: "Ordens de servico: " and " n / " each, a line break after every tenth.
QString notaDasOrdens(const QList<int>& ordens);

// Documents of different customers are never one invoice.
inline const QString kPacotesClientesDiferentes =
    QString::fromUtf8("Pacotes de clientes diferentes não podem ser importados na mesma nota fiscal.");
inline const QString kOrdensClientesDiferentes =
    QString::fromUtf8("Ordens de serviço de clientes diferentes não podem ser importadas na mesma nota fiscal.");

// What an import remembers on the entry window until the next invoice, and hands the store.
struct OrigemImportada {
    QList<int> pacotes;
    QList<int> entregas;
    QList<int> ordens;
    int compraNota = 0, compraFornecedor = 0;
    int cupom = 0, caixa = 0;
    QString tipoFonte; // "MFD", "NFC-E", "MAT"...
    QList<TituloOrigem> titulos; // the "Outras operações" list's source titles
    QString selecaoA, selecaoB;  // the coupons' selection texts, as shown
    QString cstIsento;           // the exempt-products mode (empty: off)
    bool veioDePedido = false, veioDeEntregas = false;
    void limpa(); // a new invoice: all but the came-from flags and the exempt mode
    void aplica(NotaParaGravar& n) const;
};

} // namespace vk::notas
