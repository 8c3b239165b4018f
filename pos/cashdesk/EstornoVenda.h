#pragma once
// The cancellation of a stored counter sale without a window: finding the sale by its coupon
// number, desk number and date, and taking back everything its storing posted (stock, serial
// numbers, lots, credits, flex balance, loyalty points, receivables, cheques, desk entries and
// the cash book) in the caller's operation, so the whole sale or the whole reversal is kept.
//
// The fiscal document (the printer's coupon, the NFC-e) is cancelled by the caller first; the
// reversal runs only after that succeeded.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Operacao;
class TfrmFuncoesAplicativo;

class TfrmPrintNotasQel;

namespace vk::caixa {

// A stored sale's identity: coupon number, desk number (the NFC-e series for an NFC-e) and date.
struct ChaveVenda {
    int cupom = 0;
    int caixa = 0;
    QDate data;
};

// The coupon row as the counter stored it, with the customer's name from the register.
struct VendaGravada {
    ChaveVenda chave;
    bool umAMenos = false; // found under the number less one (printer counted one more)
    QString modeloEcf;     // "MAT", "MFD" or "NFC-E"
    QString tipVen;        // "P" instalments, "OS" a service order, else cash
    QString formaPag, formaPag2; // upper case
    QString nomeCliente;
    bool baixaEstoque = true;
    bool entregaPendente = false;
    bool segundoCaixa = false; // "*" at position 50 of the address
    int codCli = 0, codEmp = 0, codCartao = 0;
    vk::Decimal vlrPro, subTot, vlrPag, vlrPag2, vlrTro, trocoAmigo, creditoUsado;
};

// The sale with that key; with `cupomAdc` (the printer counts one document more than the
// sales), the one of the number less one when none has the number. Empty when neither exists.
std::optional<VendaGravada> localizaVenda(const Contexto& ctx, const ChaveVenda& chave, bool cupomAdc);

// True when the credit's observation names the coupon number as a whole number (sale 12 does not
// take sale 123's credit).
bool creditoDaVenda(const QString& obsCre, int cupom);

// The amounts of the money reversal: the first form's and, when the sale was paid with two
// forms, the second's, the change taken off one of them as the storing did.
struct ValoresEstorno {
    vk::Decimal primeira, segunda;
};
ValoresEstorno valoresEstorno(const VendaGravada& v, bool segundaForma);

// Takes the sale back in the caller's operation (main, receivables and cash-book databases):
// `tipoDocumento` "MFD", "MAT" or "NFC-E". Nothing is committed here; a database error reaches
// the caller as an exception and the operation, left without commit, keeps nothing.
void CancelaCupom(TfrmFuncoesAplicativo& funcoes, Operacao& op, const VendaGravada& venda, const QString& tipoDocumento);

// The whole reversal of one stored sale, after its fiscal document was cancelled: found by its
// key and taken back in one operation over the three databases, committed. The error told
// (nothing kept) or empty when it was reversed.
QString estornaVendaGravada(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const ChaveVenda& chave,
                            const QString& tipoDocumento);

// The stored NFC-e sales whose NFC-e the emitter has cancelled (state 6) of the last week: a stop
// between the cancellation, kept first, and the sale's reversal leaves them. The reversal is
// finished at the next opening of the counter or of the fiscal operations.
QList<ChaveVenda> vendasComNfceCancelada(const Contexto& ctx);
// Finishes each: reversed, the texts the user is told (one per sale, what was done or why not).
// With the fiscal console, the emitter's cancellation replies that came after the program stopped
// (in its communication folder, unread) are read first: they keep the NFC-e's cancelled state.
QStringList concluiEstornosDeNfceCancelada(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, TfrmPrintNotasQel* notas = nullptr);

// The notice for a sale paid by card on a workstation with TEF enabled: its charge is undone
// only in the TEF administrative functions. Empty when there is none to give.
QString avisoTef(const Contexto& ctx, const VendaGravada& venda);

} // namespace vk::caixa
