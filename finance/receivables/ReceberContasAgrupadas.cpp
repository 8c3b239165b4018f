#include "ReceberContasAgrupadas.h"

bool TfrmReceberContasAgrupadas::ExecutarOperacaoTEF_NFCE(const vk::Decimal& valor, QWidget* pai)
{
    if (!abreFrenteCaixa) return false;
    return abreFrenteCaixa(valor, pai) == QLatin1String("OPERACAO_CONFIRMADA");
}
