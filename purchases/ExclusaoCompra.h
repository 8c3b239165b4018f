#pragma once
// Deleting a stored purchase note: everything storing it did is taken back in ONE business
// operation: its own open payables (paid instalments stay), its lots, the stock of every item
// with its "Excl. NC. de " log and the average cost without what the note brought, the lot
// alignment, its serial numbers (a unit already sold keeps its row, its purchase side cleared),
// its items and header. A note for fixed assets moves no stock and keeps its serial numbers.
// A failure anywhere keeps nothing.
#include "purchases/rules/NotaCompra.h"

#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <functional>

class TfrmFuncoesAplicativo;

namespace vk::compras {

struct OpcoesExclusao {
    bool naoAlterarCusto = false; // chkCusto: the stored average cost stays
    // Progress marks ("cab", "parcelas", "lotes", "item N", "seriais", "fim"), for the test that
    // stops a delete midway.
    std::function<void(const QString&)> marca;
};

inline const QString kMsgNotaNaoEncontrada = QString::fromUtf8("Esta nota de compra não está mais gravada; nada foi eliminado.");

vk::Gravacao ExcluiCompra(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const IdCompra& id, const OpcoesExclusao& o = {});

} // namespace vk::compras
