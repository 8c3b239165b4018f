/*
 * Holds the arithmetic of closing a service order: payment rows, instalments, checks and the list
 * of postings, plus the stock and commission rules for its lines. It stores nothing; each function
 * works on the values passed in. A closing starts from formasIniciais, gets its instalments from
 * geraParcelas, is checked by validaFechamento and is turned into postings by
 * lancamentosDoFechamento. Money is rounded to two places at nearly every step, which lets sums be
 * compared for exact equality.
 */
#include "FechamentoOrdem.h"

#include <base/frmfuncvkq.h>

namespace vk::os {

using vk::Decimal;

namespace {

Decimal r2(const Decimal& v)
{
    return ArredondaCasas(2, v);
}

// How one received form is posted. VENDA A PRAZO has no entry because lancamentosDoFechamento
// posts it separately, ahead of these.
struct TextoForma {
    // Matched against the payment row's name without regard to case, and passed on as the
    // posting's form.
    const char* nome;
    // Kind of the cash-desk entry.
    int tipo;
    // Start of the desk text; the order number and customer follow. Read as UTF-8 because of the
    // accents.
    const char* caixa;
    // Start of the cash-book text, completed in the same way.
    const char* livro;
};

// The received forms in the order they take the rest of the subtotal.
const TextoForma kTextos[] = {
    {"DINHEIRO", 3, "OS.Vista ", "OS.Dinheiro "},
    {"CHEQUE", 10, "OS.Cheque ", "OS.cheque "},
    {"CHEQUE PRE", 11, "OS.Cheque_Pré ", "OS.cheque pre "},
    {"TICKET", 12, "OS.Ticket ", "OS.Ticket "},
    {"CARTAO CREDITO", 18, "OS.Cartao Credito ", "OS.Cartao credito "},
    {"CARTAO DEBITO", 25, "OS.Cartao Debito ", "OS.Cartao debito"},
    {"OUTROS", 13, "OS.Outros ", "OS.outros"},
};

} // namespace

// The order matters: pagoEmDinheiro puts the money on the first row, so DINHEIRO must stay there,
// and primeiraForma reports the earliest row with a value.
QStringList formasFixas()
{
    return {QStringLiteral("DINHEIRO"), QStringLiteral("CHEQUE"), QStringLiteral("CHEQUE PRE"), kVendaAPrazo,
            QStringLiteral("TICKET"), QStringLiteral("CARTAO CREDITO"), QStringLiteral("CARTAO DEBITO"), QStringLiteral("OUTROS")};
}

QList<FormaPagamento> formasIniciais(const QList<CartaoCadastro>& cartoes)
{
    QList<FormaPagamento> l;
    for (const QString& n : formasFixas()) { FormaPagamento f; f.nome = n; l << f; }
    for (const CartaoCadastro& c : cartoes) {
        // Code 0 marks a fixed form, so a card without a positive code could not be told apart
        // from one.
        if (c.codigo <= 0) continue;
        FormaPagamento f;
        f.nome = QString::number(c.codigo) + QStringLiteral(" - ") + c.nome;
        f.cartao = c.codigo;
        f.tipoCartao = c.tipo;
        l << f;
    }
    return l;
}

// ---- instalments ----

Decimal valorParcelado(const Parcelamento& p)
{
    return p.entrada > Decimal() ? r2(p.valorTitulo - p.entrada) : p.valorTitulo;
}

QList<Parcela> geraParcelas(const Parcelamento& p)
{
    QList<Parcela> l;
    if (p.vezes <= 0) return l;
    // What is still to be handed out. For 100 in 3 parts the share is 33.33 and the rest runs 100,
    // 66.67, 33.34; the last row takes that 33.34, so the rows add up to 100.
    Decimal resto = valorParcelado(p);
    const Decimal parcela = resto.divide(Decimal(p.vezes), 2);
    // Day periods build on the previous due date: 15 days from 1 March gives 16 and then 31 March.
    QDate d = p.emissao;
    for (int i = 1; i <= p.vezes; ++i) {
        // A month step counts from the emission, so a 31st is not pulled to the 28th for good.
        d = p.periodo == 30 ? p.emissao.addMonths(i) : d.addDays(p.periodo);
        Parcela x;
        // Number 1 is reserved for the down payment, which the billing stores separately.
        x.numero = p.entrada > Decimal() ? i + 1 : i;
        x.vencimento = d;
        x.valor = r2(i == p.vezes ? resto : parcela);
        // Interest per day in money: 200 at 0.1 percent gives 0.20.
        if (p.taxa > Decimal()) x.jurosDia = r2(PorCento(x.valor, p.taxa));
        resto = r2(resto - parcela);
        l << x;
    }
    return l;
}

// Returns false even after correcting the last row, so the user sees the changed figure before
// confirming. Rows of 50 and 40 against 100 leave a difference of 10; the last becomes 50, and a
// second call returns true.
bool verificaSomaParcelas(Parcelamento& p, QString* mensagem)
{
    if (p.vezes <= 0) return true;
    const Decimal alvo = r2(p.valorTitulo - p.entrada);
    Decimal soma, dif = alvo;
    for (const Parcela& x : p.parcelas) {
        soma = r2(soma + x.valor);
        dif = r2(dif - x.valor);
    }
    if (soma == alvo) return true;
    // A nonzero sum proves there is at least one row, so this exit also protects the last() below
    // from an empty list.
    if (soma.isZero()) {
        if (mensagem) *mensagem = kParcelasNaoGeradas;
        return false;
    }
    Parcela& ultima = p.parcelas.last();
    ultima.valor = r2(ultima.valor + dif);
    // The row's value has changed, so its daily interest must follow.
    if (p.taxa > Decimal()) ultima.jurosDia = r2(PorCento(ultima.valor, p.taxa));
    if (mensagem) *mensagem = kSomaNaoFecha;
    return false;
}

// ---- payment ----

void netaAcrescimoDesconto(Decimal& a, Decimal& d)
{
    // An addition of 10 and a discount of 3 become 7 and 0; equal amounts cancel to 0 and 0.
    if (a > d) {
        a = a - d;
        d = Decimal();
    } else if (d > a) {
        d = d - a;
        a = Decimal();
    } else {
        a = Decimal();
        d = Decimal();
    }
}

Decimal subTotal(const Fechamento& f)
{
    return r2(f.total + f.acrescimo - f.desconto);
}

Decimal valorDoPercentual(const Decimal& percentual, const Decimal& total)
{
    return r2(PorCento(total, percentual));
}

// The first matching row above zero wins; values in further rows of the same name are not added.
Decimal valorDaForma(const Fechamento& f, const QString& nome)
{
    for (const FormaPagamento& x : f.formas)
        if (x.nome.compare(nome, Qt::CaseInsensitive) == 0 && x.valor > Decimal()) return x.valor;
    return {};
}

Decimal somaPaga(const Fechamento& f)
{
    Decimal s;
    for (const FormaPagamento& x : f.formas)
        if (x.valor > Decimal()) s = r2(s + x.valor);
    return s;
}

// Relies on row 0 being DINHEIRO, as formasIniciais builds it.
void pagoEmDinheiro(Fechamento& f, const Decimal& pago)
{
    f.pago = pago;
    for (int i = 0; i < f.formas.size(); ++i) f.formas[i].valor = i == 0 ? pago : Decimal();
}

QString primeiraForma(const Fechamento& f)
{
    for (const FormaPagamento& x : f.formas)
        if (x.valor > Decimal()) return x.nome;
    return {};
}

// The text is stored with the order and handed to the reversal later, so its layout is a stored
// format and not just display.
QString memoFormas(const Fechamento& f)
{
    QStringList l;
    for (const FormaPagamento& x : f.formas)
        if (x.valor > Decimal()) l << x.nome + QStringLiteral("  = ") + x.valor.round(2).toString();
    return l.join(QStringLiteral("\r\n"));
}

// The payment and instalment checks stop at the first problem with one message. The account check
// comes last and adds one message per paying row that fails.
QStringList validaFechamento(const Fechamento& f, const std::function<bool(const QString&)>& planoExiste)
{
    QStringList l;
    if (!(f.pago > Decimal()) && !(somaPaga(f) > Decimal())) return {kInformeValorPago};
    // Only too little is refused; paying more than the subtotal is allowed and means change.
    if (somaPaga(f) < subTotal(f)) return {kInformeForma};
    if (valorDaForma(f, kVendaAPrazo) > Decimal()) {
        if (f.parcelamento.vezes <= 0 || f.parcelamento.periodo <= 0) return {kInformeParcelas};
        // Checked on a copy because verificaSomaParcelas corrects the last row, and the caller's
        // closing must stay as entered.
        Parcelamento p = f.parcelamento;
        QString m;
        if (!verificaSomaParcelas(p, &m)) return {m};
    }
    // Without a lookup function no account can be confirmed, so each paying row is reported.
    if (f.caixaGeral)
        for (const FormaPagamento& x : f.formas)
            if (x.valor > Decimal() && (!planoExiste || !planoExiste(x.plano))) l << kPlanoInvalido;
    return l;
}

// With a subtotal of 100, 40 on credit and 80 in cash, this posts 40 as kind 4 and 60 as cash; the
// other 20 is change and is not posted.
QList<Lancamento> lancamentosDoFechamento(const Fechamento& f, int ordem, const QString& cliente)
{
    const QString fim = QString::number(ordem) + QStringLiteral("  ") + cliente;
    QList<Lancamento> l;
    auto linha = [&](const QString& nome) -> const FormaPagamento* {
        for (const FormaPagamento& x : f.formas)
            if (x.nome.compare(nome, Qt::CaseInsensitive) == 0 && x.valor > Decimal()) return &x;
        return nullptr;
    };
    const Decimal sub = subTotal(f);
    Decimal prazo;
    if (const FormaPagamento* p = linha(kVendaAPrazo)) {
        prazo = p->valor;
        l << Lancamento{4, QString(), 0, prazo, QStringLiteral("OS.Prazo ") + fim, QStringLiteral("OS.Venda a prazo ") + fim, p->plano, p->codBan};
    }
    // The credit amount is posted in full first, and the received forms share only what remains.
    Decimal resto = sub - prazo;
    for (const TextoForma& t : kTextos) {
        const QString nome = QString::fromUtf8(t.nome);
        const FormaPagamento* x = linha(nome);
        if (!x || !(resto > Decimal())) continue;
        const Decimal v = x->valor < resto ? x->valor : resto;
        resto -= v;
        l << Lancamento{t.tipo, nome, 0, v, QString::fromUtf8(t.caixa) + fim, QString::fromUtf8(t.livro) + fim, x->plano, x->codBan};
    }
    if (!f.cartoes) return l;
    // Card types share what the fixed forms left, so the desk never gets more than the sale.
    for (const FormaPagamento& x : f.formas) {
        // Fixed forms carry card code 0 and were handled above, so they are skipped here.
        if (x.cartao <= 0 || !(x.valor > Decimal()) || !(resto > Decimal())) continue;
        const Decimal v = x.valor < resto ? x.valor : resto;
        resto -= v;
        const bool debito = x.tipoCartao.trimmed().toUpper() == QLatin1String("D");
        // Uses the same kinds as the fixed card forms, 25 for debit and 18 for credit, but carries
        // the card's code and name.
        l << Lancamento{debito ? 25 : 18, x.nome, x.cartao, v,
                        (debito ? QStringLiteral("V.Debito ") : QStringLiteral("V.Credito ")) + x.nome + QLatin1Char(' ') + fim,
                        x.nome + fim, x.plano, x.codBan};
    }
    return l;
}

} // namespace vk::os

namespace vk::os {

Veredicto verificaEstoque(bool bloquear, bool informar, bool pedeSenha, const Decimal& estoque, const Decimal& quantidade, bool* senha)
{
    if (senha) *senha = false;
    // Stock must be above zero and cover the whole quantity. With 5 in stock and 7 wanted,
    // blocking refuses; with only informing on, the user is asked about insufficient stock. With 0
    // in stock the question is the negative one, and only there can the password be requested.
    const bool cobre = estoque > Decimal() && estoque - quantidade >= Decimal();
    if (bloquear && !cobre) return Veredicto::recusa(kEstoqueIndisponivel);
    if (!informar || cobre) return Veredicto::segue();
    if (estoque > Decimal()) return Veredicto::pergunta(kEstoqueInsuficiente);
    if (senha) *senha = pedeSenha;
    return Veredicto::pergunta(kEstoqueNegativo);
}

// The setting is compared trimmed and in upper case; a blank one falls to the department's rate.
Decimal comissaoDaLinha(const QString& origem, const Decimal& doMecanico, const Decimal& doProduto, const Decimal& doDepartamento)
{
    const QString o = origem.trimmed().toUpper();
    if (o == QLatin1String("MECANICO/TECNICO")) return doMecanico;
    if (o == QLatin1String("PRODUTO")) return doProduto;
    return doDepartamento;
}

bool chequesDiferem(const Fechamento& f)
{
    const Decimal pre = valorDaForma(f, QStringLiteral("CHEQUE PRE"));
    // The comparison is exact, so a difference of one cent counts.
    return f.lancaChequePre && pre > Decimal() && vk::frente::somaCheques(f.cheques) != pre;
}

} // namespace vk::os
