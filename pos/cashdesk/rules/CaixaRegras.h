#pragma once
// What the cash desk decides without a window: which kind of desk a user opens and may close,
// the opening of a desk (one open desk of a kind, whichever workstation asks), the closing
// with the next desk and the card companies' titles, and the readings the desk reports share
// (the card totals of a desk, the sale a desk entry names).
//
// A desk is a MOVCAIXA row of a kind ("A", "2", "G", a user's desk "1".."9"); "F" marks it closed.
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QString>
#include <QStringList>

class TdtmAplicativo;

namespace vk::caixa {

// An entry, a receipt posting or a withdrawal that finds no open desk is refused with this.
inline constexpr const char* kSemCaixaAberto = "Não há caixa aberto para este lançamento. Abra o caixa antes de lançar.";

// A check-box setting of the desk: on when it holds "SIM".
bool ligado(const Contexto& ctx, const char* chave);

// The logged-in user as the desk sees him: his name, the manager flag of his login, and with
// desks per user (setting chk_ctrl_cx_p_Usu) the kind of his own desk.
struct UsuarioCaixa {
    QString nome;
    bool gerente = false;
    bool porUsuario = false; // desks per user, and the user is not a manager
    QString tipoUsuario;     // his desk's kind when porUsuario
};
UsuarioCaixa usuarioCaixa(const Contexto& ctx);

// The kind a new desk gets, first match wins: the user's own desk, "2" when the second
// operator's desk was chosen, "G" for a manager, else "A".
QString tipoDaAbertura(const UsuarioCaixa& u, bool segundoOperador);
// The number of the open desk of a kind; 0 when none is open.
int caixaAberto(TdtmAplicativo& api, const QString& tipo);

struct Abertura {
    QDate dataAbertura;
    QDate dataCaixa;
    QString hora;     // "HH:MM"
    QString operador;
    vk::Decimal valor;
};
// The refusals of an opening's typed values (amount, operator); the date questions are the
// window's.
QStringList recusasDaAbertura(const Abertura& a);

struct Resultado {
    int numero = 0;  // the desk opened or closed; 0 when nothing was written
    QString recusa;  // why nothing was written
    bool ok() const { return recusa.isEmpty(); }
};
// Opens a desk of the kind in one operation of its own. Workstations opening at the same time
// take turns on the GERADOR row, so the second finds the first's desk and is refused with
// `recusaAberto`, whoever the user is.
Resultado abreCaixa(const Contexto& ctx, const QString& tipo, const Abertura& a, const QString& recusaAberto);

// The refusals of closing a desk of that kind (empty: it may be closed).
QStringList recusasDoFechamento(const UsuarioCaixa& u, const QString& tipo);

// The closing balance and sales total of every open desk, from their totals.
void SomaMovimento(TdtmAplicativo& api);

struct Fechamento {
    QDate data;            // "Data do fechamento"
    QString hora;          // "Hora do fechamento"
    QDate dataProximo;     // "Data do próximo caixa"
    QString operadorProximo;
};
struct SaldosCaixa {
    vk::Decimal saldo;  // VLR_ABE + VLR_ENT - VLR_SAI
    vk::Decimal vendas; // the sales of every payment form
};
SaldosCaixa saldosDoCaixa(TdtmAplicativo& api, int nroCaixa);
// Closes the desk: kind "F", its balance and sales, the closing date and time; the next desk of
// the same kind when the settings say so (never for a manager); with card control on, one
// receivable title per card company. Main and receivables databases in one operation: a failure
// anywhere keeps the desk open and writes no title.
Resultado fechaCaixa(const Contexto& ctx, const UsuarioCaixa& u, int nroCaixa, const Fechamento& f);

// The net card sales of a desk for a card company: sales (kinds 18 and 25) less their reversals
// (19 and 26), and the count of transactions likewise.
struct TotalCartao {
    vk::Decimal total;
    int transacoes = 0;
};
TotalCartao totalCartao(TdtmAplicativo& api, int nroCaixa, int codCartao);
// The company's title of a net card total: fee per transaction and administration percentage
// taken off, each rounded to two decimals.
vk::Decimal liquidoCartao(const TotalCartao& t, const vk::Decimal& taxaJur, const vk::Decimal& taxaAdm);

// The coupon number of a sale's desk entry: the digits that follow the entry's prefix ("V.Vista ",
// "V.Credito <company> "...), so digits of a customer's name after the number are not read;
// a history without a known prefix gives the number after " / " (cheques) or after its first
// word. 0 when none.
int cupomDoLancamento(const QString& historico, const QStringList& prefixos);
// The prefixes the sale entries of the counter write, for a desk entry's kind and card company.
QStringList prefixosDeVenda(TdtmAplicativo& api, int tipo, int codCartao, const QString& nomeOutros);

// A department's share of a desk's sales: the stored items (SUB_TOT) of the department's
// products in the coupons the desk's sale entries name, each coupon once however many payment
// forms it had, items dated before the desk's opening left out as the report's item lines do.
vk::Decimal vendaDoDepartamento(TdtmAplicativo& api, int nroCaixa, int codDepartamento, const QString& nomeOutros);

} // namespace vk::caixa
