#pragma once
// What steps 2 and 3 of the month share: the company customers, the drinks under the ST rule
// and the rule's name, as step 2 registers them.
#include <QList>
#include <QString>

namespace vk::test::vendas {

inline constexpr const char* kRegraSt = "BEBIDAS SN 201 COM ST";

struct Cliente {
    QString nome, cnpj, ie, endereco, bairro, cep, cidade, uf;
};
// The company of the state (the order's) and the one of Santa Catarina (the approval's).
const QList<Cliente>& clientes();

struct ProdutoSt {
    QString barras, nome, ncm, custo, margem, preco, estoque;
};
const QList<ProdutoSt>& produtosSt();

// An amount as the windows show it: "62,40".
inline QString virgula(double v)
{
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace vk::test::vendas
