#include "base/Rateio.h"

#include <algorithm>
#include <utility>

QList<vk::Decimal> RateiaCentavos(const vk::Decimal& total, const QList<vk::Decimal>& pesos)
{
    QList<vk::Decimal> partes(pesos.size());
    vk::Decimal soma;
    for (const vk::Decimal& p : pesos)
        if (p.sign() > 0) soma += p;
    const vk::Decimal alvo = total.round(2, vk::Rounding::HalfEven);
    if (soma.sign() <= 0 || alvo.isZero()) return partes;
    const vk::Decimal tamanho = alvo.abs();
    QList<std::pair<vk::Decimal, qsizetype>> restos;
    vk::Decimal repartido;
    for (qsizetype k = 0; k < pesos.size(); ++k) {
        if (pesos[k].sign() <= 0) continue;
        const vk::Decimal exato = (tamanho * pesos[k]).divide(soma, 12, vk::Rounding::TowardZero);
        partes[k] = exato.round(2, vk::Rounding::TowardZero);
        repartido += partes[k];
        restos.append({exato - partes[k], k});
    }
    // Each cut lost less than a cent, so fewer cents are left than shares: one to each of the
    // largest remainders; of equal ones the later item first, as the last item always took the rest.
    std::sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second > b.second; });
    qint64 faltam = (tamanho - repartido).round(2).units();
    for (qsizetype i = 0; faltam > 0 && i < restos.size(); ++i, --faltam) partes[restos[i].second] += vk::Decimal::fromUnits(1, 2);
    if (alvo.sign() < 0)
        for (vk::Decimal& p : partes) p = -p;
    return partes;
}
