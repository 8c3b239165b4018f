#pragma once
// The stock movement analysis: for each product of the selection and a period, how the stock
// moved, once with the fiscal documents on the second stock (coupons of the fiscal printer,
// numbered invoices, purchases not entered from an order) and once with every operation on the
// stock (coupons, every invoice, purchases, manual adjustments): the balance at the start, the
// purchases and sales of the period and the stock at its end, worked back from the stock now by
// the documents after the period; and the gap between the two stocks. Every figure rounded to 3.
// Fourteen grouped reads whatever the number of products, every value bound.
#include <reports/stock/rules/MovimentoPeriodo.h>

namespace vk::relatorios::estoque {

enum class OrdemAnalise { Codigo, Barras, Nome, Referencia };

// The selection, each as its filter line reads it (nothing: off).
struct FiltroAnalise {
    std::optional<std::pair<int, int>> codigos;                 // "Código reduzido"
    std::optional<QString> barras;                              // "Código de barras igual a": the start
    std::optional<QString> diferente;                           // "Diferente de"
    std::optional<QString> nome, referencia, localizacao;       // the starts
    std::optional<QList<int>> departamentos;                    // "Departamento ( exato )"; empty selects none
    std::optional<int> fornecedor;
    std::optional<bool> deEstoque;                              // "Produto de estoque": PRO_EST 'T' or 'F'
    std::optional<bool> ativos;                                 // "Produtos": PRO_ATIVO 'T' or 'F'
    bool abaixoDoMinimo = false;                                // "Quantidade estoque  < quantidade mínima"
    bool vendaPositiva = false, vendaZero = false;              // "Valor de venda > 0", "Valor de venda = 0"
    bool codigosGerados = false;                                // "Códigos gerados": barcodes of 1 to 6 digits
    std::optional<std::pair<QString, QString>> faixaBarras;     // "Código de barras ( por intervalo )"
    std::optional<QString> departamentoComposto;                // "Departamento ( composto )": names that start so
    std::optional<std::pair<int, QString>> pisCofins;           // "Tributação de PIS e COFINS": code and its text
    std::optional<QString> icms;                                // "Tributação ICMS": COD_PROG
    std::optional<QString> subClasse;
    OrdemAnalise ordem = OrdemAnalise::Codigo;
};

struct FigurasEstoque {
    vk::Decimal saldo, compras, ajustes, vendas, estoque;
};

struct LinhaAnalise {
    int codigo = 0, departamento = 0;
    QString barras, referencia, nome;
    FigurasEstoque fiscal, total;   // "Operação com nota" (no adjustments), "Operações totais"
    vk::Decimal diferenca;          // total stock - fiscal stock
};

// The products that pass the selection and its record test, in its order.
QList<LinhaAnalise> linhasAnalise(vk::db::Database& db, vk::db::Transaction* tr, const Periodo& p, const FiltroAnalise& f);

} // namespace vk::relatorios::estoque
