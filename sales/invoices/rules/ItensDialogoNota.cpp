#include "ItensDialogoNota.h"

#include <QRegularExpression>

namespace vk::notas {

using vk::Decimal;

QList<Decimal> propoeLotes(const QList<LoteDisponivel>& lotes, const Decimal& quantidadeItem, const QList<LoteEscolhido>& anteriores)
{
    QList<Decimal> r;
    if (!anteriores.isEmpty()) {
        // The earlier choice holds: each batch gets back what was taken from it.
        for (const LoteDisponivel& l : lotes) {
            Decimal q;
            for (const LoteEscolhido& a : anteriores)
                if (a.lote == l.lote && a.fabricacao == l.fabricacao) q = a.quantidade;
            r << q;
        }
        return r;
    }
    Decimal resta = quantidadeItem;
    for (const LoteDisponivel& l : lotes) {
        const Decimal q = resta <= Decimal() ? Decimal() : (l.disponivel < resta ? l.disponivel : resta);
        r << q;
        resta = resta - q;
    }
    return r;
}

ChecagemLotes confereLotes(const QList<LoteDisponivel>& lotes, const QList<Decimal>& quantidades, const Decimal& limite)
{
    ChecagemLotes c;
    Decimal soma;
    for (int i = 0; i < lotes.size() && i < quantidades.size(); ++i) {
        const Decimal q = quantidades.at(i);
        if (q <= Decimal()) continue;
        if (q > lotes.at(i).disponivel) return {false, kLoteMaiorQueDisponivel + lotes.at(i).lote};
        soma = soma + q;
    }
    if (soma > limite) return {false, kLotesMaiorQueItem};
    if (soma < limite) c.aviso = kLotesMenorQueItem;
    return c;
}

namespace {

bool acimaDeZero(const QVariant& v)
{
    QString t = v.toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<Decimal> d = vk::decimalOf(t);
    return d && *d > Decimal();
}

} // namespace

bool veiculoCompleto(const QVariantMap& item)
{
    for (const char* c : {"tpop", "chassi", "ccor", "xCor", "pot", "cilin", "nSerie", "tpComb", "nMotor", "tpPint", "tpVeic", "espVeic",
                          "condVeic", "ccordenatran", "tpRest"})
        if (item.value(QLatin1String(c)).toString().trimmed().isEmpty()) return false;
    for (const char* c : {"pesoL", "pesob", "cmt", "dist", "anomod", "anofab", "cmod", "lota"})
        if (!acimaDeZero(item.value(QLatin1String(c)))) return false;
    return true;
}

bool combustivelCompleto(const QString& codAnp, const QString& ufConsumo)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,10}$"));
    static const QRegularExpression uf(QStringLiteral("^[A-Za-z]{2}$"));
    const QString a = codAnp.trimmed();
    return digitos.match(a).hasMatch() && a.toLongLong() > 0 && uf.match(ufConsumo.trimmed()).hasMatch();
}

QChar inverteDigitoCfop(QChar d)
{
    switch (d.unicode()) {
    case '5': return QLatin1Char('1');
    case '6': return QLatin1Char('2');
    case '7': return QLatin1Char('3');
    case '1': return QLatin1Char('5');
    case '2': return QLatin1Char('6');
    case '3': return QLatin1Char('7');
    default: return d;
    }
}

QStringList confereEstorno(int natureza, const QString& justificativa, const QList<LinhaEstorno>& linhas)
{
    QStringList r;
    if (natureza <= 0) r << kNaturezaEstorno;
    if (justificativa.trimmed().size() < 15) r << kJustificativaCurta;
    for (const LinhaEstorno& l : linhas)
        if (l.codNatInverso <= 0) r << kCfopInverso;
    return r;
}

} // namespace vk::notas
