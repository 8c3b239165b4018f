#pragma once
// The purchase suggestion's pages and sheet: by product (width 135) or by department (160),
// a product listed only when it sold in the period, the suggestion shown only above 0, and
// "Imprimir somente produtos para comprar" hiding the others (their sold and needed still summed).
#include <reports/stock/rules/SugestaoCompra.h>

#include <functional>

namespace vk::relatorios {
class Molde;
}

namespace vk::relatorios::estoque {

struct OpcoesSugestao {
    Periodo periodo;
    int diasVender = 0;
    bool somenteComprar = false;
    bool porDepartamento = false;
    QList<QPair<int, QString>> departamentos;   // in their order
    std::function<bool(int)> passa;             // the record test of the per-product model
};

bool imprimeSugestao(Molde& m, const QList<LinhaSugestao>& linhas, const OpcoesSugestao& o, const QDate& hoje = QDate::currentDate());

} // namespace vk::relatorios::estoque
