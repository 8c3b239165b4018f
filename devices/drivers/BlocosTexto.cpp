#include "devices/drivers/BlocosTexto.h"

namespace vk::dispositivos {

int enviaEmBlocos(const QString& texto, int linhas, const std::function<bool(const QString&)>& envia)
{
    QString bloco;
    int contadas = 0;
    for (const QChar c : texto) {
        bloco += c;
        if (c == QLatin1Char('\n') && ++contadas == linhas) {
            if (!envia(bloco)) return 1;
            bloco.clear();
            contadas = 0;
        }
    }
    if (!bloco.isEmpty() && !envia(bloco)) return 1;
    return 0;
}

int enviaEmBlocosNfce(const QString& texto, int linhas, const std::function<bool(const QString&)>& envia)
{
    return enviaEmBlocos(texto, linhas, [&envia](const QString& b) {
        QString bloco = b;
        if (bloco.endsWith(QLatin1Char('\n'))) bloco.chop(1);
        if (bloco.endsWith(QLatin1Char('\r'))) bloco.chop(1);
        return envia(bloco);
    });
}

} // namespace vk::dispositivos
