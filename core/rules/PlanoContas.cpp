/*
 * Turns an account's six level codes into its dotted text, reads the chart's depth from the
 * settings and picks a grid colour by level; the functions share no state.
 */
#include "PlanoContas.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>

namespace vk::core {

QString codigoContaPontuado(const NiveisConta& n)
{
    QStringList partes;
    for (size_t i = 0; i < n.size(); ++i) {
        const int largura = i == 0 ? 2 : 3;
        const QString digitos = QString::number(n[i]);
        partes << (digitos.size() > largura ? digitos : PreencheZeros(n[i], largura));
    }
    return partes.join(QLatin1Char('.'));
}

int niveisDoPlanoDeContas()
{
    if (!configGeral)
        return 0;
    return (QStringLiteral("0") + configGeral->Busca_Valor_Referencia(QStringLiteral("edtNroNiveisCaixa")).trimmed()).toInt();
}

QColor corDoNivelConta(int nivel, int nivelLancamento)
{
    // Tested first so that the entry level wins over parity: with entries at level 4, level 4 is
    // green, not yellow.
    if (nivel == nivelLancamento)
        return QColor(190, 220, 190);
    if (nivel == 1 || nivel == 3 || nivel == 5)
        return QColor(255, 128, 128);
    if (nivel == 2 || nivel == 4 || nivel == 6)
        return QColor(255, 255, 128);
    return QColor();
}

} // namespace vk::core
