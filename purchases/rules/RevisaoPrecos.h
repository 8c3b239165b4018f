#pragma once
// The sale-price review after a purchase: one row per note item with the product's purchase
// value, cost with charges, average cost, its three sale prices and margins and the prices
// suggested from the new costs. Prices or margins retyped, suggestions applied or recomputed,
// and the changed prices stored in the product register with their price log in ONE operation.
// No widgets: the review panel shows and edits these rows.
#include "purchases/rules/NotaCompra.h"

#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDate>
#include <array>
#include <QList>
#include <QString>

class RecordApi;
class TfrmFuncoesAplicativo;

namespace vk::compras {

struct LinhaAtualizacao {
    int codMer = 0;
    QString nomMer, codBar, vlrComAlt, tributosAtual;
    vk::Decimal quantidade, qtdEst;
    vk::Decimal vlrCom, vlrComA, vlrCustoMed;
    std::array<vk::Decimal, 3> preco{}, lucro{}, sugerido{}; // sale prices 1..3, margins, suggestions
    std::array<vk::Decimal, 3> precoAnt{}, lucroAnt{}, precoOld{};
    QDate dataPreco;
};

// vlr_uni / Multi to 3 decimals when its third decimal is not 0, else to 2.
vk::Decimal valorCompraRevisao(const vk::Decimal& vlrUni, const vk::Decimal& multi);

// The rows of the note as the products stand before it is stored.
QList<LinhaAtualizacao> montaRevisao(RecordApi& api, const NotaCompra& nota);
// After the product update of an item: every row of the product gets its cost with charges,
// average cost, the purchase difference mark and the suggestions.
void completaRevisao(QList<LinhaAtualizacao>& linhas, TfrmFuncoesAplicativo& f, int codMer, const vk::Decimal& custoItem,
                     const vk::Decimal& qtdTotal, const vk::Decimal& custoMedio, bool compraDiferente);

// A price retyped (qual 0..2): its margin follows when it differs from the last one seen (to 3 decimals).
void editaPreco(LinhaAtualizacao& l, TfrmFuncoesAplicativo& f, int qual, const vk::Decimal& preco);
// The suggestions applied to one price (0..2) or to all three (-1); the margins follow.
void aplicaSugestao(QList<LinhaAtualizacao>& linhas, TfrmFuncoesAplicativo& f, int qual);
// The suggestions recomputed from the margins as they stand; nothing else changes.
void recalculaSugestao(QList<LinhaAtualizacao>& linhas, TfrmFuncoesAplicativo& f);

// Stores the changed prices and margins (and, when allowed, the purchase values) with their
// price log, in one operation. A price equal to its value before the note writes nothing.
vk::Gravacao gravaPrecos(const Contexto& ctx, TfrmFuncoesAplicativo& f, const QList<LinhaAtualizacao>& linhas, bool permiteAlterarCompra,
                         const QString& empresa);

} // namespace vk::compras
