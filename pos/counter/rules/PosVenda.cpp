/*
 * Builds the texts of a promissory note from an amount and a due date, without touching a database
 * or a widget. The month name feeds the line in words, and the amount in words is padded and cut
 * into two printed lines.
 */
#include "PosVenda.h"

#include <base/ValorPorExtenso.h>

namespace vk::frente {

QString nomeDoMes(int mes)
{
    static const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                                         "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    // The range test comes before the table is indexed: 5 reads kMeses[4], "Maio", while 0 or 13
    // gives an empty text.
    return mes >= 1 && mes <= 12 ? QString::fromUtf8(kMeses[mes - 1]) : QString();
}

TextosNotaPromissoria textosNotaPromissoria(const vk::Decimal& valor, const QDate& vencimento, QChar separadorDecimal)
{
    TextosNotaPromissoria t;
    t.lblDia = QStringLiteral("%1").arg(vencimento.day(), 2, 10, QLatin1Char('0'));
    t.lblMes = nomeDoMes(vencimento.month());
    t.lblAno = QStringLiteral("%1").arg(vencimento.year(), 4, 10, QLatin1Char('0'));
    // The year in words is the year's amount in words less "Reais" (its last five characters),
    // so the blank before it stays.
    const QString ano = ValorPorExtenso(vk::Decimal(vencimento.year()));
    t.lblDiaExtenso = QStringLiteral("Aos ") + t.lblDia + QStringLiteral(" dias do mes de ") + t.lblMes + QStringLiteral(" do ano de ") +
                      ano.left(qMax(0, int(ano.size()) - 5));
    t.lblValor = valor.round(2, vk::Rounding::HalfAwayFromZero).toString().replace(QLatin1Char('.'), separadorDecimal);
    // Eighty fillers are 160 characters, so both lines come out full even for short words; words
    // beyond 160 are cut.
    const QString extenso = ValorPorExtenso(valor) + QStringLiteral(" *").repeated(80);
    t.lblExtenso1 = extenso.left(80);
    t.lblExtenso2 = extenso.mid(80, 80);
    return t;
}

} // namespace vk::frente
