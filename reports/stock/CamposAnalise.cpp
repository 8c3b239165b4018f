#include "CamposAnalise.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <QLineEdit>

namespace vk::relatorios::estoque {

std::optional<Recusa> lePeriodo(QLineEdit* de, QLineEdit* ate, const QString& rotulo, Periodo& p)
{
    const auto d1 = dataDigitada(de->text());
    if (!d1)
        return Recusa{de, rotulo + QString::fromUtf8(": informe a data inicial no formato dd/mm/aaaa.")};
    const auto d2 = dataDigitada(ate->text());
    if (!d2)
        return Recusa{ate, rotulo + QString::fromUtf8(": informe a data final no formato dd/mm/aaaa.")};
    if (*d2 < *d1)
        return Recusa{ate, rotulo + QString::fromUtf8(": a data final é anterior à inicial.")};
    p = {*d1, *d2};
    return std::nullopt;
}

std::optional<Recusa> leCodigos(QLineEdit* de, QLineEdit* ate, std::optional<std::pair<int, int>>& codigos)
{
    const auto c1 = inteiroDigitado(de->text());
    if (!c1)
        return Recusa{de, QString::fromUtf8("Código reduzido: informe o código inicial em números inteiros.")};
    const auto c2 = inteiroDigitado(ate->text());
    if (!c2)
        return Recusa{ate, QString::fromUtf8("Código reduzido: informe o código final em números inteiros.")};
    codigos = std::make_pair(*c1, *c2);
    return std::nullopt;
}

} // namespace vk::relatorios::estoque
