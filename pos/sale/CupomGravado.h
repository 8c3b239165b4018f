#pragma once
// A stored counter sale read back, for the reprint that prints it again and stores a copy of it
// through the one store (`GravaVenda`), and the write-off of the pre-sale packages a stored sale
// took. No widgets; the reads and writes go through the modules handed in, and nothing commits.
#include "pos/sale/GravacaoVenda.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

class TdtmAplicativo;
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::frente {

struct CupomGravado {
    QVariantMap cabecalho;    // the CUPOM_FISCAL row (column names in upper case); empty: not found
    QList<QVariantMap> itens; // its items with their product's barcode, name, unit, reference and NCM, by item
};

// The sale stored under the coupon key (number, desk, date).
CupomGravado leCupomGravado(TdtmAplicativo& api, int cupom, int caixa, const QDate& data);

// The instalments of a stored sale (NRO_PAR, DATA_VEN, VLR_PAR), by instalment.
QList<QVariantMap> parcelasDoCupom(TdtmReceber& receber, int cliente, const QVariant& cupom, const QVariant& caixa);

// The salesperson's name (empty when unknown).
QString nomeDoVendedor(TdtmAplicativo& api, const QVariant& codigo);

// The copy of a stored sale the reprint stores: its customer, salesperson, form and totals, under
// the number, desk and date the printer (or the NFC-e) gave the copy, header and items only
// (`ModoReimpressao`), at the net total without the stored discount or surcharge (the items
// carry the prices they were printed at). The caller adds the items and the names it shows.
VendaFechada copiaDoCupom(const QVariantMap& cabecalho, const QString& tipoDocumento, int numero, int caixa, const QDate& data);

// A pre-sale package sold by the coupon of `data`: its service order billed by the coupon
// (`vk::notas::faturaOrdemNoCupom`) and its rows deleted. Non-empty: why it cannot be sold
// (nothing written); the caller's operation then stores nothing.
QString BaixaPacote(TdtmAplicativo& api, TfrmFuncoesAplicativo* funcoes, int cupom, int pacote, const QDate& data);

} // namespace vk::frente
