#pragma once
// The lots and serial numbers typed for a purchase item: the checks of the lot panel before it
// closes, and whether a serial may be taken for the item (once per product in the note, never
// one already stored for the product).
#include "purchases/rules/NotaCompra.h"

#include <QStringList>

class RecordApi;

namespace vk::compras {

inline const QString kMsgLoteCampos = QStringLiteral("Preencha todos os campos");
inline const QString kMsgLoteValidade = QString::fromUtf8("Data de validade menor que data de fabricação.");
inline const QString kMsgLoteQuantidade = QString::fromUtf8("Quantidade inválida.");
inline const QString kMsgLoteTipo = QString::fromUtf8("Tipo de produto inválido");
inline const QString kMsgLoteSoma = QString::fromUtf8("A soma dos lotes é diferente da quantidade do item.");
inline const QString kMsgSerialCadastrado = QString::fromUtf8("Número serial já cadastrado para este produto");
const QStringList& tiposProdutoLote(); // "0 = Similar", "1 = Generico", "2 = Etico ou de Marca"

// The item's lots, in order: the first lot with an error stops the reading; with none, their
// sum (to 3 decimals) must be the item's quantity in own units.
QStringList TestaLotes(const ItemCompra& item, const QList<LoteCompra>& lotes);

// Whether a lot row is complete enough to post (number, validity, a quantity above 0).
bool loteCompleto(const LoteCompra& l);

// Whether the serial may be added to the item: not typed already for the product anywhere in
// the note, nor stored for it (the version of the note being replaced aside).
bool serialAceito(RecordApi& api, const NotaCompra& nota, const IdCompra& anterior, int codMer, const QString& serial);

} // namespace vk::compras
