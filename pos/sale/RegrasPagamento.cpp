/*
 * Computes the amounts, change, due dates and instalments of a payment from its arguments alone,
 * keeping no state between calls, so the callers hold the results. Amounts are brought to 2
 * decimals before they are compared, so a fraction of a cent does not decide whether a payment
 * covers what is due. The instalment path runs from baseDoDiaVencimento through
 * vencimentoDaParcela inside geraParcelas; verificaSoma and linhasVerificacaoParcelas then judge
 * the resulting list, which may have been edited meanwhile.
 */
#include "RegrasPagamento.h"

#include <base/frmfuncvkq.h>


namespace vk::frente {

namespace {

vk::Decimal r2(const vk::Decimal& v)
{
    return ArredondaCasas(2, v);
}

} // namespace

AcrescimoDesconto compensaAcrescimoDesconto(const vk::Decimal& acrescimo, const vk::Decimal& desconto)
{
    // A surcharge of 5 against a discount of 8 returns {0, 3}. Equal amounts pass both tests and
    // fall through to the pair of zeros.
    if (acrescimo > desconto) return {acrescimo - desconto, vk::Decimal()};
    if (desconto > acrescimo) return {vk::Decimal(), desconto - acrescimo};
    return {};
}

vk::Decimal subtotalPagamento(const vk::Decimal& acrescimo, const vk::Decimal& total, const vk::Decimal& frete,
                              const vk::Decimal& desconto)
{
    return r2(acrescimo + total + frete - desconto);
}

vk::Decimal valorDoPercentual(const vk::Decimal& percentual, const vk::Decimal& total)
{
    return r2(PorCento(total, percentual));
}

vk::Decimal percentualDoValor(const vk::Decimal& valor, const vk::Decimal& total)
{
    // Without this return a total of 0 would be a division by zero. Below, multiplying by 100
    // before dividing keeps the precision: 1 of 3 gives 33.33.
    if (total == vk::Decimal()) return {};
    return r2((valor * vk::Decimal(100)).divide(total, 6));
}

std::optional<vk::Decimal> trocoUmaForma(const vk::Decimal& aPagar, const vk::Decimal& pago)
{
    // Both sides are rounded first: 10.004 due and 10.00 paid counts as covered, and the change
    // rounds to 0.
    if (r2(aPagar) > r2(pago)) return std::nullopt;
    return r2(pago - aPagar);
}

std::optional<vk::Decimal> completaSegundaForma(const vk::Decimal& aPagar, const vk::Decimal& primeiro)
{
    if (r2(aPagar) > r2(primeiro)) return r2(aPagar - primeiro);
    return std::nullopt;
}

TrocoDuasFormas trocoDuasFormas(const vk::Decimal& aPagar, const vk::Decimal& primeiro, const vk::Decimal& segundo)
{
    TrocoDuasFormas t;
    // A sum that falls short returns the defaults: Falta with a change of 0. The later limit on
    // the change applies only when the second amount is above 0, so a single large amount may
    // still give change larger than the empty second form.
    if (r2(aPagar) > r2(primeiro + segundo)) return t;
    t.troco = r2(primeiro + segundo - aPagar);
    t.situacao = TrocoDuasFormas::Troco;
    // The change is given back in one form: it may not exceed either amount.
    if (segundo > vk::Decimal() && (primeiro < t.troco || segundo < t.troco)) {
        t.situacao = TrocoDuasFormas::TrocoMaiorQueForma;
        // The first amount is cleared if it is the one below the change, otherwise the second.
        // With 50 due, 100 + 10 gives a change of 60 and clears the second; 20 + 100 gives 70 and
        // clears the first.
        t.limpaSegunda = !(primeiro < t.troco);
        t.troco = vk::Decimal();
    }
    return t;
}

QPair<vk::Decimal, vk::Decimal> ajustaDuasFormas(const vk::Decimal& subtotal, const vk::Decimal& primeiro, const vk::Decimal& segundo)
{
    vk::Decimal p = primeiro, s = segundo;
    // For a subtotal of 100, 80 + 30 becomes 70 + 30, while 80 + 100 leaves nothing for the first
    // and becomes 100 + 0. A positive sum below the subtotal is left as it is, so a shortfall
    // stays visible.
    if (r2(p + s) > subtotal) {
        p = r2(subtotal - s);
        if (!(p > vk::Decimal())) {
            p = subtotal;
            s = vk::Decimal();
        }
    }
    if (!(r2(p + s) > vk::Decimal())) {
        p = subtotal;
        s = vk::Decimal();
    }
    return {p, s};
}

TipoDocumento tipoPorDigitos(const QString& texto)
{
    // Punctuation does not count, only digits. These are ranges, so a partly typed number already
    // gets a kind, whereas documentoParaBusca wants exactly 11 or 14 digits.
    const int n = SoNumeros(texto).size();
    if (n >= 12) return TipoDocumento::Cnpj;
    if (n >= 2) return TipoDocumento::Cpf;
    return TipoDocumento::Nenhum;
}

DocumentoBusca documentoParaBusca(const QString& texto)
{
    const QString d = SoNumeros(texto);
    if (d.size() == 11) return {QStringLiteral("cpf"), FormataMascara(d, QStringLiteral("CPF"))};
    if (d.size() == 14) return {QStringLiteral("cnpj"), FormataMascara(d, QStringLiteral("CNPJ"))};
    return {};
}

bool doacaoValida(const vk::Decimal& maximo, const vk::Decimal& valor)
{
    // Both limits are inclusive: a donation of 0 and one equal to the whole change pass. The sign
    // is tested on the unrounded value.
    return !(ArredondaCasasRegra5(2, maximo) < ArredondaCasasRegra5(2, valor)) && !(valor < vk::Decimal());
}

QDate baseDoDiaVencimento(const QDate& base, int dia)
{
    // An invalid date or no due day passes through unchanged, so the caller needs no test of its
    // own.
    if (!base.isValid() || dia <= 0) return base;
    // February takes day 28 for any later day, in a leap year too: every instalment then falls
    // on the 28th.
    if (base.month() == 2) return QDate(base.year(), 2, qMin(dia, 28));
    // Day 31 with a base of 10/04 gives 30/04, and the first instalment, one month later, falls on
    // 30/05.
    return QDate(base.year(), base.month(), qMin(dia, base.daysInMonth()));
}

QDate vencimentoDaParcela(const QDate& anterior, int periodo, bool mensal)
{
    // One calendar month after the previous due date: a day the month lacks falls on its last
    // day, and the instalments after it keep that day (31/01, 28/02, 28/03...).
    return mensal ? anterior.addMonths(1) : anterior.addDays(periodo);
}

QDate dataDaImpressora(const QString& texto, const QDate& hoje)
{
    QString t = texto.trimmed();
    // Short text without slashes is rebuilt from its digits: "010224" becomes "01/02/24". Anything
    // other than six digits is taken as no date.
    if (t.size() < 10 && !t.contains(QLatin1Char('/'))) {
        const QString d = SoNumeros(t);
        if (d.size() != 6) return hoje;
        t = d.mid(0, 2) + QLatin1Char('/') + d.mid(2, 2) + QLatin1Char('/') + d.mid(4, 2);
    }
    const QStringList partes = t.split(QLatin1Char('/'));
    if (partes.size() != 3) return hoje;
    // Only four characters of the year part are read, so a time printed after the year is ignored.
    // A year of one or two digits is placed in the 2000s.
    int ano = partes[2].trimmed().left(4).toInt();
    if (partes[2].trimmed().size() <= 2) ano += 2000;
    // A day or month that is not a number reads as 0, which makes the date invalid and so yields
    // today.
    const QDate d(ano, partes[1].trimmed().toInt(), partes[0].trimmed().toInt());
    return d.isValid() ? d : hoje;
}

std::optional<vk::Decimal> jurosDaTabela(const QList<QPair<int, vk::Decimal>>& tabela, int vezes)
{
    for (const auto& [parcelas, taxa] : tabela)
        if (parcelas == vezes) return taxa;
    return std::nullopt;
}

ParcelasGeradas geraParcelas(const TermosParcelas& termos)
{
    ParcelasGeradas g;
    const bool temEntrada = termos.entrada > vk::Decimal();
    // The down payment leaves before interest is applied, so interest falls on the financed part
    // only. A title of 110 with 10 down finances 100; at 10 percent that becomes 110, and the
    // title returned is 120.
    vk::Decimal a = temEntrada ? r2(termos.valorTitulo - termos.entrada) : termos.valorTitulo;
    if (termos.jurosPercentual) a = r2(a + PorCento(a, *termos.jurosPercentual));
    g.financiado = a;
    g.valorTitulo = (temEntrada ? termos.entrada : vk::Decimal()) + a;
    if (termos.vezes < 1) return g;
    const vk::Decimal v = r2(a.divide(vk::Decimal(termos.vezes), 6));
    const bool dia = termos.diaVencimento > 0;
    // A customer's due day forces monthly steps whatever the period says.
    const bool mensal = dia || termos.periodo == 30;
    QDate vencimento = dia ? baseDoDiaVencimento(termos.base, termos.diaVencimento) : termos.base;
    for (int i = 1; i <= termos.vezes; ++i) {
        const bool ultima = i == termos.vezes;
        // The date advances before the row is added, so no instalment falls on the base date
        // itself.
        vencimento = vencimentoDaParcela(vencimento, termos.periodo, mensal);
        g.parcelas.append({temEntrada ? i + 1 : i, vencimento, ultima ? a : v});
        // What is still to be charged runs down here and the last row takes all of it: 100 in 3
        // gives 33.33, 33.33 and 33.34; 100 in 6 gives five of 16.67 and one of 16.65.
        a = r2(a - v);
    }
    return g;
}

SomaParcelas verificaSoma(const QList<Parcela>& parcelas, const vk::Decimal& valorTitulo, const vk::Decimal& entrada,
                          const QDate& hoje)
{
    SomaParcelas s;
    const vk::Decimal alvo = r2(valorTitulo - entrada);
    // Starts at the target and drops with each row, ending as target minus sum. Three rows of
    // 33.33 against 100 leave 0.01 and fecha false. Overdue rows are listed but do not affect
    // fecha.
    s.diferenca = alvo;
    for (const Parcela& p : parcelas) {
        s.soma = r2(s.soma + p.valor);
        s.diferenca = r2(s.diferenca - p.valor);
        if (p.vencimento < hoje) s.vencidas.append(p.numero);
    }
    s.fecha = s.soma == alvo;
    return s;
}

QString linhasVerificacaoParcelas(const QList<Parcela>& parcelas, const vk::Decimal& valorTitulo, const vk::Decimal& entrada,
                                  int codCliente, const QDate& hoje)
{
    const QString crlf = QStringLiteral("\r\n");
    QString linhas;
    // The checks do not stop at the first failure: each adds its own line, and an empty result
    // means that none failed.
    if (!(valorTitulo > vk::Decimal())) linhas += QStringLiteral("Valor do título não informado.") + crlf;
    if (parcelas.isEmpty()) linhas += QStringLiteral("As parcelas não foram geradas.") + crlf;
    vk::Decimal soma;
    for (const Parcela& p : parcelas) {
        if (p.vencimento < hoje)
            linhas += QStringLiteral("Vencimento da parcela nro= ") + QString::number(p.numero) + QStringLiteral(" é menor que a emissão.") + crlf;
        soma = ArredondaCasasRegra5(2, soma + p.valor);
    }
    // A down payment of 0 or less is ignored here. With no rows the sum is 0, so a positive
    // financed amount reports both the missing instalments and the differing sum.
    const vk::Decimal financiado =
        entrada > vk::Decimal() ? ArredondaCasasRegra5(2, valorTitulo - entrada) : ArredondaCasasRegra5(2, valorTitulo);
    if (soma != financiado) linhas += QStringLiteral("A soma das parcelas é diferente do valor parcelado.") + crlf;
    if (codCliente <= 0) linhas += QStringLiteral("Cliente não informado para venda a prazo.") + crlf;
    return linhas;
}

} // namespace vk::frente
