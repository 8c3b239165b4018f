#pragma once
// The settlement walk of a return file read: every ticked row whose occurrence pays the title
// at its bank, with an amount paid, is settled through the receiving store, all in ONE
// operation over the receivables, the cash book and the audit rows; the count told is what the
// commit kept. A payment settled before (an earlier reading, another workstation) is never
// applied again: its row reads "Ja baixado". No widgets; the partial-payment question comes
// from the window.
#include "LeituraRetorno.h"

#include <data/Contexto.h>

#include <functional>

class TfrmFuncoesAplicativo;

namespace vk::retorno {

struct OpcoesBaixa {
    int contaBanco = 0;
    QString planoContas;         // the window's chart-of-accounts code, for titles without one
    bool caixaGeral = false;     // the cash-book panel is shown
    // Asked for a payment below the open balance; true settles it partially.
    std::function<bool(const LinhaRetorno&, const QVariantMap& titulo)> baixaParcial;
};

struct ResultadoBaixa {
    int baixados = 0;
    bool gravou = true;
    QString mensagem;            // "Foram baixados N Titulos", "Nenhum título localizado para baixar." or why nothing was kept
};

// The question of a payment below the open balance.
QString textoPagamentoInferior(const LinhaRetorno& l, const vk::Decimal& valorParcela);
// Money as the return window shows it: 1234,50.
QString valorTexto(const vk::Decimal& v);

// Settles the rows of `leitura` (their settlement state written back only when kept).
ResultadoBaixa baixaRetorno(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, Leitura& leitura, const OpcoesBaixa& o);

} // namespace vk::retorno
