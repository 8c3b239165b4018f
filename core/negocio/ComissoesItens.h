#pragma once
// The commission of each item of a sale or an invoice for its salesperson, its rates read
// together for the whole document instead of three look-ups per item: the salesperson's rate
// for the product (COMISSAOPRO), else the product's own (MERCADORIAS.COMISSAO), else the
// salesperson's (read once, through the salespeople module in use), as
// TfrmFuncoesAplicativo::Calcular_valor_da_comissao takes them one item at a time. The amounts
// are the same.
#include <platform/db/Decimal.h>

#include <QHash>
#include <QList>

#include <optional>

class TfrmFuncoesAplicativo;

namespace vk::precos {

class ComissoesItens {
public:
    ComissoesItens(TfrmFuncoesAplicativo& funcoes, int vendedor, const QList<int>& produtos);
    // The commission on `valor` sold of `produto` (one of the products given, or read alone).
    vk::Decimal valor(int produto, const vk::Decimal& valor);

private:
    struct Taxas {
        vk::Decimal vendedorProduto, produto;
    };
    void le(const QList<int>& produtos);

    TfrmFuncoesAplicativo& m_funcoes;
    int m_vendedor;
    QHash<int, Taxas> m_taxas;
    std::optional<vk::Decimal> m_taxaVendedor;
};

} // namespace vk::precos
