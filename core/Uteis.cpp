#include "Uteis.h"

#include "Mensagens.h"
#include "base/frmfuncvkq.h"

namespace {

bool digitosConferem(const QString& d, const std::initializer_list<int>& pesos1, const std::initializer_list<int>& pesos2)
{
    auto digito = [&](const std::initializer_list<int>& pesos) {
        int soma = 0, i = 0;
        for (int p : pesos) soma += d.at(i++).digitValue() * p;
        const int resto = soma % 11;
        return resto < 2 ? 0 : 11 - resto;
    };
    const int n = d.size();
    return digito(pesos1) == d.at(n - 2).digitValue() && digito(pesos2) == d.at(n - 1).digitValue();
}

} // namespace

bool MensagemAtencao(const QString& texto)
{
    return MensagemBotao(QStringLiteral("ATENÇÃO"), QStringLiteral("ATENÇÃO ! ...  \r\n") + texto, 1, 3)
           == QLatin1String("OK");
}

QString SomenteNumeros(const QString& texto)
{
    return SoNumeros(texto);
}

QString EspacosBrancos(int quantidade)
{
    return Espacos(quantidade);
}

bool ValidaCpfCnpj(const QString& numero, const QString& tipo, bool mostraMensagem)
{
    const QString d = SomenteNumeros(numero);
    if (d.isEmpty()) return true;
    const bool cpf = tipo.trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    bool valido;
    if (cpf)
        valido = d.size() == 11 && digitosConferem(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    else
        valido = d.size() == 14
                 && digitosConferem(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    if (!valido && mostraMensagem) MensagemAtencao(cpf ? QStringLiteral("CPF Inválido") : QStringLiteral("CNPJ Inválido"));
    return valido;
}
