/*
 * Checks the lots and serial numbers typed for an item, the serials also against those already
 * stored. It only reads: neither the note nor the database is changed.
 */
#include "purchases/rules/LotesSeriaisCompra.h"

#include <base/frmfuncvkq.h>
#include <data/RecordApi.h>

namespace vk::compras {

const QStringList& tiposProdutoLote()
{
    static const QStringList t{QStringLiteral("0 = Similar"), QStringLiteral("1 = Generico"), QStringLiteral("2 = Etico ou de Marca")};
    return t;
}

bool loteCompleto(const LoteCompra& l)
{
    return !l.nroLote.trimmed().isEmpty() && l.dataVal.isValid() && l.qtdLote > 0;
}

QStringList TestaLotes(const ItemCompra& item, const QList<LoteCompra>& lotes)
{
    QStringList r;
    vk::Decimal soma;
    for (const LoteCompra& l : lotes) {
        // A lot belongs to the item only when product and item number both match, since one
        // product may stand in several items.
        if (l.codMer != item.codMer || l.nroItem != item.nroItem) continue;
        soma = ArredondaCasas(3, soma + l.qtdLote);
        if (!l.dataFab.isValid() || !l.dataVal.isValid() || l.dataFab >= l.dataVal) r << kMsgLoteValidade;
        if (!(l.qtdLote > 0)) r << kMsgLoteQuantidade;
        const QString tipo = l.tpProd.left(1);
        // The empty test is needed because contains() is true for an empty string.
        if (tipo.isEmpty() || !QStringLiteral("012").contains(tipo)) r << kMsgLoteTipo;
        if (!r.isEmpty()) return r;
    }
    // An item without lots sums to 0 and passes here.
    if (soma > 0 && soma != item.qtdTotal) r << kMsgLoteSoma;
    return r;
}

bool serialAceito(RecordApi& api, const NotaCompra& nota, const IdCompra& anterior, int codMer, const QString& serial)
{
    const QString s = serial.trimmed();
    if (s.isEmpty()) return false;
    for (const SerialCompra& x : nota.seriais)
        if (x.codMer == codMer && x.serial.trimmed() == s) return false;
    // The excluded key lets an edited note keep its own serials; the search uses 30 characters,
    // the length linhasSeriais stores.
    return api
        .primeiraLinha(QStringLiteral("SERIALNUMBER"),
                       QStringLiteral("SERIALNUMBER = :s AND COD_MER = :m AND NOT (COD_FOR = :f AND NRO_NOT = :n AND INTEGRADORC = :i)"),
                       {{QStringLiteral("s"), s.left(30)}, {QStringLiteral("m"), codMer}, {QStringLiteral("f"), anterior.codFor},
                        {QStringLiteral("n"), anterior.nroNot}, {QStringLiteral("i"), anterior.integrador}},
                       QStringLiteral("CONTROL"))
        .isEmpty();
}

} // namespace vk::compras
