#pragma once
// The duplicates and the payment of a stored sales invoice as its NF-e lists them, the
// instalments the invoice list shows, the renaming of the invoice's titles to its fiscal number
// and an amount's share of one item. No widgets; the issue and the list call them.
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>

class Operacao;
class TdtmAplicativo;
class TdtmReceber;

namespace vk::notas {

// What of a stored invoice (its NOTA_FISCAL row) these read.
struct NotaEmitida {
    int nroVen = 0;
    int codCli = 0;
    int nroNota = 0;
    int nroCf = 0, nroCfCx = 0; // the coupon it came from
    QString nroTitulo;          // the payment text
    QString tipoNref;           // the referenced documents' kind ("" for none)
    vk::Decimal vlrTotal;
};

// The NF-e payment-means code of the payment text (PIX 17, other texts 99).
int formaPagamentoNfe(const QString& nroTitulo);

// An amount's share of one item: amount x item / products at two decimals (ties to even), 0
// when the item or the products are 0.
vk::Decimal RateioFrete(const vk::Decimal& valorItem, const vk::Decimal& valorProdutos, const vk::Decimal& valor);

struct ParcelaNota {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};
// The invoice's instalments, open and received, by due date: a credit sale's own titles, else
// those of the coupon it came from, else for "Outras operações" those of the service order or
// coupons it is linked to. None when no rule applies. Every value bound.
QList<ParcelaNota> parcelasDaNota(TdtmAplicativo& api, TdtmReceber& receber, const NotaEmitida& n);

// The invoice's titles and those of the coupon it came from (only when there is one) take the
// fiscal number, with "Par Ref a venda: <NRO_VEN> - NFE: <NRO_NOTA>": for a credit sale or
// "Outras operações", or any payment with at most one referenced document when it has a kind.
// Joins the caller's operation (its commit decides); true when a title was renamed.
bool UpdateContasAreceber(Operacao& op, const NotaEmitida& n, int referencias);

// The invoice's duplicates and its payment row into the document record: a credit sale's open
// titles (received ones left out); for "Outras operações" every instalment when the future ones
// add up to the total (a cent either way), else none. Duplicates are numbered "<prefix>-<n>",
// the prefix the fiscal number or `numeroSubstituto` when above 0.
void Gerar_fatura_nfe(vk::nfe::RegistroDocumento& reg, TdtmAplicativo& api, TdtmReceber& receber, const NotaEmitida& n,
                      int numeroSubstituto = 0, const QDate& hoje = QDate::currentDate());

} // namespace vk::notas
