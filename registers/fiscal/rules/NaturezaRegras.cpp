/*
 * Brings a typed CFOP to its stored form and weighs the CST inside a PIS/COFINS line against the
 * CFOP's first digit. The functions keep no state, and a refusal comes back as message text.
 */
#include "NaturezaRegras.h"

#include <base/frmfuncvkq.h>

namespace vk::natureza {

QString cfopNormalizado(const QString& digitado)
{
    const QString d = SoNumeros(digitado);
    if (d.size() < 4)
        return QString();
    return d.left(1) + QLatin1Char('.') + d.mid(1, 3);
}

int cstDaLinha(const QString& tipoPc)
{
    const QString texto = tipoPc.section(QLatin1Char('^'), 1, 1).trimmed();
    bool ok = false;
    const int cst = texto.toInt(&ok);
    return ok ? cst : -1;
}

QString cstContraDirecao(const QString& cfop, const QString& tipoPc)
{
    if (tipoPc.section(QLatin1Char('^'), 1, 1).trimmed() == QLatin1String("99"))
        return QString();
    const int cst = cstDaLinha(tipoPc);
    // A line without a readable CST passes here, and so does an empty CFOP, which has no first
    // character to read.
    if (cst < 0 || cfop.isEmpty())
        return QString();
    const QChar direcao = cfop.at(0);
    if ((direcao == u'1' || direcao == u'2' || direcao == u'3') && cst < 50)
        return QString::fromUtf8(kMsgCstEntrada);
    if ((direcao == u'5' || direcao == u'6' || direcao == u'7') && cst >= 50)
        return QString::fromUtf8(kMsgCstSaida);
    return QString();
}

} // namespace vk::natureza
