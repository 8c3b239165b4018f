#pragma once
// Deleting a stored sales invoice ("Eliminar nota fiscal"), the rules without widgets. The
// fiscal document is dealt with first by the list (cancelled at the console when it is
// authorised); then everything storing the invoice posted is taken back in ONE operation over the
// main, receivables and cash-book databases: the stock of each item, its serial numbers and sold
// batches, the post-dated cheques with their mirror titles, the reversal entries of the desk and
// of the cash book, the slips when asked, its titles (the cash sale's paid title "0" with them),
// its rows, flex row and links, the number given back to the pool when it was never used, a trace
// row of the deleted number, and, when asked, a pre-sale package with its items. A failure or a
// stop anywhere keeps the invoice whole, to be deleted again.
#include "rules/RegistroNota.h"

#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class TdtmAplicativo;
class TdtmReceber;
class TfrmFuncoesAplicativo;

namespace vk::notas {

// What the deletion reads of the invoice's header.
struct NotaParaExcluir {
    IdNota id;
    int codCli = 0, codEmp = 0, codVen = 0, codNat = 0;
    int nroNota = 0, serie = 0;
    QString tipoNota;   // TIPO_NOTA
    QString nroTitulo;  // NROTITULO: the payment kind's text
    QString manRet;     // MAN_RET
    QString notaImpExp; // NOTA_IMP_EXP
    bool servico = false; // E_NFSE 'T'
    bool gravaEstoque = false, gravaEstoque2 = false;
    vk::Decimal vlrPro, vlrTotal, vlrEntrada;
    QDate dataEmi;
};
std::optional<NotaParaExcluir> leNotaParaExcluir(TdtmAplicativo& api, const IdNota& id);
// In the operation that takes an invoice back (its deletion, its reversal invoice), before its
// titles go: the desk and cash-book reversal of what storing it posted, by its form of payment
// and what was received of its titles.
void estornaLancamentosDaNota(const Contexto& ctx, Operacao& op, TfrmFuncoesAplicativo& funcoes, const NotaParaExcluir& nota);

inline const QString kMsgNotaDeManifesto = QString::fromUtf8(
    "Nota fiscal referente manifesto / retorno ou vendas do manifesto, só podem ser eliminadas pela opção de menu do manifesto / retorno.");
inline const QString kPerguntaReaproveitar = QString::fromUtf8("Reaproveitar número da nota fiscal?");
inline const QString kPerguntaPreVenda = QStringLiteral("Deseja gravar esta venda em uma pre-venda\r\npara uma posterior utilização?");
inline const QString kPerguntaBoletos = QStringLiteral("Existem boletos vinculados a esta NFE\r\nDeseja eliminar os boletos ?");
inline const QString kPreVendaGravada = QStringLiteral("Pre-venda gravada.");
inline const QString kMsgNotaExcluidaJa = QString::fromUtf8("Esta nota fiscal não está mais gravada; nada foi eliminado.");
QString perguntaEliminar(const NotaParaExcluir& n);

// A manifest's invoice, or one of its returns or sales, is deleted only from the manifest.
bool notaDeManifesto(const NotaParaExcluir& n);

// The fiscal document's model at the console: 99 for a service invoice, else 55.
inline int modeloConsole(const NotaParaExcluir& n) { return n.servico ? 99 : 55; }

// What the console's state of an NF-e invoice (models 7 and 12) asks of the deletion:
// 0 (no document) deletes without cancelling and gives the number back; 1 (sent, unconfirmed)
// is consulted first and decided by the state read then; 2 to 5 are cancelled first; 6 and 7
// (cancelled, voided) are deleted without a second cancellation. A number the authority saw
// (state above 0) is never given back.
enum class PassoFiscal { Excluir, Consultar, Cancelar };
PassoFiscal passoPorEstado(int estado);
inline bool devolveNumeroPorEstado(int estado) { return estado <= 0; }

// Whether the open titles of the invoice have slips.
bool temBoletos(TdtmReceber& receber, const NotaParaExcluir& n);

struct OpcoesExclusao {
    bool devolveNumero = false;
    QString tipoNumero = QStringLiteral("NFE"); // "NFE" or "BLOCO"
    bool preVenda = false;
    bool apagaBoletos = false;
    QString usuario; // the operator, for the pre-sale
};

// The answer: done, or why not (nothing kept). `pacote` the pre-sale written (0: none).
struct [[nodiscard]] ExclusaoNota : vk::Gravacao {
    int pacote = 0;
};

// Takes the invoice back in one operation, committed; nothing is kept on any failure.
ExclusaoNota ExcluiNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const IdNota& id, const OpcoesExclusao& o);

} // namespace vk::notas
