#pragma once
// The deletion of a service order (stock back, cash-desk and cash-book reversals of its
// billing, its titles, received titles and cheques, its rows) and the reversing entries of a
// billing, which the deletion and the billing's reversal share. No widget: the list asks the
// questions the verdicts name and then calls the deletion.
#include <base/Veredicto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

struct Contexto;
class Operacao;
class TdtmAplicativo;
class TfrmFuncoesAplicativo;

namespace vk::os {

// ---- reversing entries of a billing ----
// One line of MEMO_FORMA_PAG ("DINHEIRO  = 60.00"): the name and the value, trimmed.
struct FormaFaturada {
    QString nome;
    vk::Decimal valor;
};
QList<FormaFaturada> formasFaturadas(const QString& memo);

// The texts of one payment form's reversal.
struct TextoEstorno {
    int tipo = 0;          // cash-desk kind
    QString prefixoCaixa;  // cash-desk text before the order number
    QString prefixoLivro;  // cash-book text before the order number
    bool passaForma = true; // the desk entry names the form
};
// The texts of a reversal: one per fixed form ("VENDA A PRAZO", "DINHEIRO", ... "OUTROS").
struct TextosEstorno {
    QList<QPair<QString, TextoEstorno>> formas;
    QString cartaoCredito, cartaoDebito; // desk prefixes of card-type lines
    QString cartaoLivro;                 // cash-book prefix of card-type lines
    bool nomeCartaoDoCadastro = true;    // the card's name from the register (15), else from the line
    // The deletion's texts, and the billing reversal's.
    static TextosEstorno exclusao();
    static TextosEstorno estornoFaturamento();
};

// One reversing entry: a cash-desk entry and a cash-book entry of the same value.
struct LancamentoEstorno {
    int tipo = 0;
    QString forma;
    int cartao = 0;
    vk::Decimal valor;
    QString historicoCaixa;
    QString historicoLivro;
    bool operator==(const LancamentoEstorno&) const = default;
};

// A card type of the register: its kind ("C" credit, "D" debit) and name; empty when none.
struct CartaoTipo {
    QString tipo;
    QString nome;
};
using BuscaCartao = std::function<CartaoTipo(int codigo)>;

// What a billing with these payment lines posted, taken back: the on-credit amount in full, the
// received forms sharing the rest of the total (TOT_ORD) in the closing's order, and with
// `cartoes` on the card-type lines sharing what they left, in their order (so the change is
// never reversed and a reversal takes back no more than the closing posted; a debit card as
// debit, any other as credit). Texts end with the order number, two blanks and the customer's
// name.
QList<LancamentoEstorno> estornosDoFaturamento(const QString& memo, const vk::Decimal& totalOrdem, int ordem, const QString& cliente,
                                               const TextosEstorno& textos, bool cartoes, const BuscaCartao& buscaCartao);
// Posts them in the caller's operation: desk entries on the open desk and cash-book entries
// (account and money account given), dated `data`.
void lancaEstornos(Operacao& op, TfrmFuncoesAplicativo& funcoes, const QList<LancamentoEstorno>& lancamentos,
                   const QString& conta, int contaDinheiro, const QDate& data);
// A card type read from CARTAO_CREDITO.
CartaoTipo cartaoDoCadastro(TdtmAplicativo& m, int codigo);

// ---- deletion ----
inline const QString kBloqueioFaturada =
    QString::fromUtf8("O Sistema esta configurado para bloquear a exclusão de O.S. faturada.\nA operação não será realizada.");
inline const QString kJaFaturada = QString::fromUtf8("Esta O.S. já foi faturada.\nDeseja prosseguir com a operação?");
inline const QString kExcluirOrdem = QString::fromUtf8("Excluir ordem de serviço?");
// An order an invoice still bills stays: the invoice holds its goods and links it.
inline const QString kOrdemEmNota =
    QString::fromUtf8("Esta O.S. está faturada em nota fiscal: exclua a nota fiscal antes de excluir a ordem de serviço.");

// What the list tells and asks before a deletion, in order: a refusal stops, each question
// must be answered yes. An order another terminal holds is refused ("Ordem esta sendo usada em
// outro terminal."); `bloqueioProprio` says the calling screen holds the order's lock itself.
QList<Veredicto> perguntasExclusao(const Contexto& ctx, int ordem, bool bloqueioProprio);

// The deletion, one operation over the main, receivables and cash-book databases; the order's
// lock row goes with it. The message of success is mensagemExcluida(ordem).
vk::Gravacao ExcluiOrdem(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int ordem);
QString mensagemExcluida(int ordem);

} // namespace vk::os
