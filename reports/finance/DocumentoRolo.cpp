#include "DocumentoRolo.h"

#include <devices/nfce/frmPrintNFC_E.h>

namespace vk::relatorios::receber {

QStringList valoresRolo(const QList<GrupoRolo>& grupos)
{
    QStringList v;
    for (const GrupoRolo& g : grupos)
        v << g.posicao << g.texto << g.fim << g.alinhamento;
    return v;
}

bool enviaAoRolo(const std::function<void(const EnvioRolo&)>& compoe)
{
    if (!frmPrintNFC_E)
        return false;
    const QString marca = QStringLiteral("SPOOLER");
    QString impressora;
    frmPrintNFC_E->Setup_de_impressora(impressora);
    frmPrintNFC_E->Imprimir_Documento_Extra(marca, impressora, QStringLiteral("Abrir"), {});
    try {
        compoe([&](const QList<GrupoRolo>& grupos) {
            frmPrintNFC_E->Imprimir_Documento_Extra(marca, impressora, QStringLiteral("Print"), valoresRolo(grupos));
        });
    } catch (...) {
        frmPrintNFC_E->Imprimir_Documento_Extra(marca, impressora, QStringLiteral("CANCELA"), {});
        throw;
    }
    frmPrintNFC_E->Imprimir_Documento_Extra(marca, impressora, QStringLiteral("Fechar"), {});
    return true;
}

} // namespace vk::relatorios::receber
