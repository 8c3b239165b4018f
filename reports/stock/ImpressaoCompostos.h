#pragma once
// The composite products' sales page (135 columns): a line per composite product that sold,
// its components under it when asked, the cost and difference columns filled only with the
// purchase comparison, and the "Totais".
#include <reports/stock/rules/ProdutosCompostos.h>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::estoque {

bool imprimeCompostos(Molde& m, const QList<LinhaComposto>& linhas, bool comparar, bool composicao, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::estoque
