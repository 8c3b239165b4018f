#include "ValoresTexto.h"

#include <algorithm>

#include <base/frmfuncvkq.h>

namespace vk::nfe {

QString Sp(int indent, const QString& chave, QStringView valor)
{
    // One allocation per line, filled in place: a document writes tens of thousands of them.
    const qsizetype largura = chave.isEmpty() ? 0 : std::max<qsizetype>(chave.size(), 15) + 3;
    QString r(indent + largura + valor.size(), Qt::Uninitialized);
    QChar* c = r.data();
    c = std::fill_n(c, indent, QLatin1Char(' '));
    if (!chave.isEmpty()) {
        c = std::copy_n(chave.constData(), chave.size(), c);
        c = std::fill_n(c, largura - 3 - chave.size(), QLatin1Char(' '));
        *c++ = QLatin1Char(' ');
        *c++ = QLatin1Char('=');
        *c++ = QLatin1Char(' ');
    }
    std::copy_n(valor.data(), valor.size(), c);
    return r;
}

QString AjData(const QDate& data)
{
    if (!data.isValid()) throw ErroValorTexto(QStringLiteral("data inválida"));
    return QStringLiteral("%1-%2-%3")
        .arg(data.year(), 4, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.day(), 2, 10, QLatin1Char('0'));
}

std::optional<QDate> leData(const QString& ddmmaaaa)
{
    const QStringList p = ddmmaaaa.trimmed().split(QLatin1Char('/'));
    if (p.size() != 3) return std::nullopt;
    bool ok[3];
    const int d = p[0].toInt(&ok[0]), m = p[1].toInt(&ok[1]), a = p[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || p[2].size() != 4) return std::nullopt;
    const QDate data(a, m, d);
    if (!data.isValid()) return std::nullopt;
    return data;
}

QString AjData(const QString& ddmmaaaa)
{
    const auto data = leData(ddmmaaaa);
    if (!data) throw ErroValorTexto(QStringLiteral("\"%1\" não é uma data (DD/MM/AAAA)").arg(ddmmaaaa));
    return AjData(*data);
}

QString AjHora(const QString& hora)
{
    const QString horas = hora.section(QLatin1Char(':'), 0, 0);
    const QString minutos = hora.section(QLatin1Char(':'), 1, 1);
    const auto numero = [&](const QString& parte) {
        const QString d = SoNumeros(parte);
        return d.isEmpty() ? 0LL : (d.size() > 9 ? 1000000000LL : d.toLongLong());
    };
    const qint64 h = numero(horas), m = numero(minutos);
    if (h > 23 || m > 59) throw ErroValorTexto(QStringLiteral("\"%1\" não é uma hora do dia").arg(hora));
    return QStringLiteral("%1:%2:00").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

vk::Decimal numeroTexto(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.contains(QLatin1Char('-'))) throw ErroValorTexto(QStringLiteral("valor negativo \"%1\"").arg(texto));
    int casas = 0;
    for (auto i = t.size() - 1; i >= 0; --i) {
        if (t[i] == QLatin1Char(',') || t[i] == QLatin1Char('.')) {
            casas = int(t.size() - 1 - i);
            break;
        }
    }
    QString digitos = SoNumeros(t);
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0'))) digitos.remove(0, 1);
    if (digitos.isEmpty()) return vk::Decimal();
    if (digitos.size() > 18 || casas > vk::Decimal::kMaxScale)
        throw ErroValorTexto(QStringLiteral("número grande demais \"%1\"").arg(texto));
    return vk::Decimal::fromUnits(digitos.toLongLong(), casas);
}

QString FtDc(const vk::Decimal& valor, int casas)
{
    if (valor.sign() < 0) throw ErroValorTexto(QStringLiteral("valor negativo %1").arg(valor.toString()));
    return valor.round(casas, vk::Rounding::HalfAwayFromZero).toString();
}

QString FtDc(const QString& texto, const QString& padrao)
{
    return FtDc(numeroTexto(texto), int(padrao.size()));
}

vk::Decimal valorReal(const QString& texto, const QString& separadorDecimal)
{
    QString t = texto.trimmed();
    if (separadorDecimal == QLatin1String(".")) {
        t.remove(QLatin1Char(','));
    } else {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    const auto v = vk::Decimal::fromString(QStringLiteral("0") + t);
    if (!v) throw ErroValorTexto(QStringLiteral("\"%1\" não é um número").arg(texto));
    return *v;
}

QString ChrEsp(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('"'), QLatin1Char(' '));
    t = RemoveAcentos(t);
    static const QString removidos = QString::fromUtf8("\r\n&*<>?^~§ºª@");
    QString r;
    r.reserve(t.size());
    for (QChar c : t) {
        if (removidos.contains(c)) continue;
        r += c == QLatin1Char('\\') ? QLatin1Char('/') : c;
    }
    return r;
}

QString BuscaSerieNota(const QString& serie)
{
    return SoNumeros(serie);
}

} // namespace vk::nfe
