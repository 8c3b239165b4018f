/*
 * Works out the taxes and the total of a service invoice, and holds the small conversions around
 * them. The tax computation first turns negative rates into 0, then derives the amounts and the
 * total from those cleaned rates, which it hands back with the result. The other functions turn
 * setting texts into indexes, rates and choices, or build the texts stored with the invoice. They
 * share no state beyond the constant list of natures, whose order gives the setting's characters
 * their meaning.
 */
#include "TributosServico.h"

#include <base/frmfuncvkq.h>

namespace vk::servico {

using vk::Decimal;

namespace {

Decimal r2(const Decimal& v)
{
    return v.round(2);
}
Decimal semNegativo(const Decimal& v)
{
    return v < Decimal() ? Decimal() : v;
}
// The product is exact and rounding happens once, in the division: 333.33 at 0.65 is 216.6645,
// then 2.17.
Decimal porCento(const Decimal& base, const Decimal& taxa)
{
    return (base * taxa).divide(Decimal(100), 2); // round2, half to even, of the exact amount
}

} // namespace

// With a gross value of 1000, a discount of 100 and an ISS rate of 5, the ISS is 45.00 and the
// total 855.00 when retained, 900.00 when not.
ImpostosServico calculaImpostosServico(const Decimal& vlrPro, const Decimal& vlrDes, const AliquotasServico& aliquotas, bool issRetido)
{
    ImpostosServico r;
    AliquotasServico& a = r.aliquotas;
    a.pis = semNegativo(aliquotas.pis);
    a.cofins = semNegativo(aliquotas.cofins);
    a.inss = semNegativo(aliquotas.inss);
    a.ir = semNegativo(aliquotas.ir);
    a.csll = semNegativo(aliquotas.csll);
    a.iss = semNegativo(aliquotas.iss);
    // PIS, COFINS, INSS, IR and CSLL on the gross value; ISS on the value after the discount.
    r.vlrPis = porCento(vlrPro, a.pis);
    r.vlrCofins = porCento(vlrPro, a.cofins);
    r.vlrInss = porCento(vlrPro, a.inss);
    r.vlrIr = porCento(vlrPro, a.ir);
    r.vlrCsll = porCento(vlrPro, a.csll);
    r.vlrIss = porCento(vlrPro - vlrDes, a.iss);
    r.vlrTot = issRetido ? vlrPro - r.vlrIss - vlrDes : vlrPro - vlrDes;
    return r;
}

// An entry's position is its key in the setting, so inserting or reordering entries would change
// what stored settings offer.
const QStringList& naturezasTributacao()
{
    static const QStringList l{
        QStringLiteral("0 = Tributado no Municipio"),
        QStringLiteral("1 = Tributado fora do Municipio"),
        QStringLiteral("2 = Isenta"),
        QStringLiteral("3 = Imune"),
        QString::fromUtf8("51 = Tributado no município, com retenção na fonte"),
        QStringLiteral("52 = Tributado no Municipio, sem retenção na fonte"),
        QStringLiteral("53 = Tributado pelo Regime Simples Nacional"),
        QStringLiteral("54 = Imposto dev. a CIDADE, com obrigação de retencao na fonte."),
        QString::fromUtf8("57 = Exigibilidade susp.por decisão judicial"),
        QStringLiteral("58 = Tributado com valor fixo"),
        QString::fromUtf8("61 = Tributado no município, com retenção na fonte"),
        QString::fromUtf8("62 = Tributado no município, sem retenção na fonte"),
        QStringLiteral("63 = Tributado pelo Regime Simples Nacional"),
        QString::fromUtf8("64 = Tributado fora do município"),
        QString::fromUtf8("67 = Exigibilidade susp.por decisão judicial"),
        QStringLiteral("68 = Tributado com valor fixo"),
        QString::fromUtf8("71 = Tributado no município"),
        QString::fromUtf8("72 = Não tributável"),
    };
    return l;
}

QList<int> naturezasOferecidas(const QString& lista)
{
    QList<int> r;
    const int n = int(naturezasTributacao().size());
    // Stops at the shorter of the two: "101" offers 0 and 2, and characters past the last nature
    // are ignored.
    for (int i = 0; i < n && i < lista.size(); ++i)
        if (lista.at(i) == QLatin1Char('1')) r << i;
    return r;
}

QString codigoNaturezaTributacao(const QString& texto)
{
    return texto.left(50);
}

int indiceDoAjuste(const QString& valor)
{
    bool ok = false;
    // The leading zero lets an empty text parse as 0 and leaves "7" as 7, while "-3" becomes
    // "0-3", which fails to parse and gives 0.
    const int i = (QStringLiteral("0") + valor.trimmed()).toInt(&ok);
    return ok && i > 0 ? i : 0;
}

bool mesmaCidade(const QString& a, const QString& b)
{
    // Besides the outer blanks, simplified also reduces inner runs of blanks to one.
    const auto chave = [](const QString& s) { return RemoveAcentos(s.simplified()).toUpper(); };
    return chave(a) == chave(b);
}

Decimal aliquotaDoAjuste(const QString& valor)
{
    QString t = valor.trimmed();
    // The decimal comma becomes a point before parsing, so "2,5" is read as 2.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Decimal> d = vk::decimalOf(QVariant(QStringLiteral("0") + t));
    return d && *d > Decimal() ? *d : Decimal();
}

QString especieIss(bool issRetido)
{
    return issRetido ? QStringLiteral("1 - Iss Retido") : QStringLiteral("0 - Iss sem Retencao");
}

Decimal percentualComissao(const Decimal& soma, const Decimal& total)
{
    // Leaves before the division when the total is 0; otherwise 15 on 300 gives 5.00.
    if (soma.isZero() || total.isZero()) return Decimal();
    return r2((soma * Decimal(100)).divide(total, 6));
}

QString verificaItensServico(int itens, bool maisDeUm)
{
    if (itens <= 0) return QStringLiteral("Nenhum item foi digitado");
    if (itens > 1 && !maisDeUm) return QString::fromUtf8("Só é permitido o lançamento de um item na NFSE");
    return {};
}

QString observacaoOrdens(const QList<int>& ordens)
{
    if (ordens.isEmpty()) return {};
    if (ordens.size() == 1) return QStringLiteral("Ordem de servico: ") + QString::number(ordens.first());
    QString t = QStringLiteral("Ordens de servico: ");
    for (int i = 0; i < ordens.size(); ++i) {
        t += QLatin1Char(' ') + QString::number(ordens[i]) + QStringLiteral(" / ");
        if ((i + 1) % 8 == 0) t += QStringLiteral("\r\n");
    }
    return t;
}

} // namespace vk::servico
