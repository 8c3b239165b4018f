#pragma once
// Deliveries of what counter sales closed with "Pendente entrega" still owe: the pending sales
// (CUPOM_FISCAL.ENTREGA_PENDENTE "T"), a delivery of some quantities, of everything pending, or
// the pending state closed without one, and the removal of a delivery. Each is one operation:
// the items' QTD_PEND, the products' QTD_EST_PEND, the ITENS_ENTREGA rows and the sale's state
// are kept together. On-hand stock (QTD_EST) was moved by the sale and is never touched here.
#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class RecordApi;

namespace vk::entrega {

// A sale: number, desk and day.
struct Venda {
    int cupom = 0, caixa = 0;
    QDate data;
};
// The sales with goods to deliver, by date.
QList<QVariantMap> pendentes(RecordApi& api);
// Every item of the sale (also those with nothing pending), with the product's name, barcode and unit.
QList<QVariantMap> itens(RecordApi& api, const Venda& v);

// One row of the delivery panel: the quantity to deliver now.
struct Linha {
    int item = 0;
    vk::Decimal quantidade;
};
// The next delivery number (a generator: two workstations never share one).
int numeroEntrega(RecordApi& api);
// Delivers the rows above 0. Refused with nothing written: a quantity above what is pending
// ("Quantidade do produto <name>\r\né maior que o Saldo Disponivel"), a negative one, nothing to
// deliver ("Nenhuma entrega informada."). The sale closes ("E") when nothing is left pending.
vk::Gravacao entrega(const Contexto& ctx, const Venda& v, const QList<Linha>& linhas, int* numero = nullptr);
// "Entregar todos os itens": one delivery of everything pending.
vk::Gravacao entregaTodos(const Contexto& ctx, const Venda& v, int* numero = nullptr);
// "Desativa entrega pendente": the pending quantities leave QTD_EST_PEND, no delivery row.
vk::Gravacao desativaPendente(const Contexto& ctx, const Venda& v);
// Removes a delivery: its quantities pending again and the sale pending ("T"). A delivery
// already imported into an invoice (NOTA_IMP "T") is not removed.
inline const char* const kEntregaImportada = "Esta entrega já foi importada em nota fiscal e não pode ser eliminada.";
vk::Gravacao removeEntrega(const Contexto& ctx, int numero);
// The chooser's answer: each delivery number followed by ";", or "0" when none.
QString textoEscolha(const QList<int>& entregas);

} // namespace vk::entrega
