#include "Uteis.h"

#include "Mensagens.h"
#include "base/Identificadores.h"
#include "base/frmfuncvkq.h"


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
    // Empty, or the registers' all-zero text that stands for "no document": nothing to check.
    const QString d = vk::ident::semPontuacao(numero);
    if (d.count(QLatin1Char('0')) == d.size()) return true;
    const bool cpf = tipo.trimmed().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    const bool valido = cpf ? vk::ident::cpfValido(numero) : vk::ident::cnpjValido(numero);
    if (!valido && mostraMensagem) MensagemAtencao(cpf ? QStringLiteral("CPF Inválido") : QStringLiteral("CNPJ Inválido"));
    return valido;
}
