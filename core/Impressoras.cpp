#include "core/Impressoras.h"

#include <core/Uteis.h>

#include <QPrinterInfo>

namespace {

QString g_impressoraAtual;

} // namespace

int SelecionaImpressoraDaLista(const QStringList& impressoras, const QString& nome, bool mostraMensagem)
{
    if (nome.trimmed().isEmpty()) {
        if (mostraMensagem) MensagemAtencao(QStringLiteral("Impressora para gerar PDF não informada."));
        return -1;
    }
    for (int i = 0; i < impressoras.size(); ++i)
        if (impressoras.at(i).contains(nome.trimmed(), Qt::CaseInsensitive)) {
            g_impressoraAtual = impressoras.at(i);
            return i;
        }
    if (mostraMensagem)
        MensagemAtencao(QStringLiteral("Impressora: ") + nome + QStringLiteral(", não foi localizada no spooler do windows"));
    return -1;
}

int SelecionaImpressora(const QString& nome, bool mostraMensagem)
{
    return SelecionaImpressoraDaLista(QPrinterInfo::availablePrinterNames(), nome, mostraMensagem);
}

QString ImpressoraAtual()
{
    return g_impressoraAtual;
}
