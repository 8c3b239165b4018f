#pragma once
// The pages of the inventory book, composed through the shared frame: the book grouped by NFC-e
// taxation or by department (carried balance opening each page, the balance to carry before
// each break, group headers once a line is printable, group and book totals, optionally scaled
// to a final value), the stock totals, and the closing stock under tax substitution. The book
// models and the ST closing collect the inventory lines the window saves.
#include <reports/stock/RelatoriosEstoque.h>
#include <reports/stock/rules/GravacaoInventario.h>
#include <reports/stock/rules/LeiturasInventario.h>

#include <functional>

namespace vk::relatorios::inventario {

enum class ModeloLivro {
    PorTributacao,    // "Por produto": groups by NFC-e ICMS taxation
    PorDepartamento,  // "Por departamento"
    Totais,           // "Valores totais do estoque"
    EncerramentoSt,   // "Estoque ST - Encerramento"
};
enum class EstoqueTotais { Estoque, Estoque2 };
enum class CustoTotais { Compra, CompraEncargos, CustoMedio };
enum class VendaTotais { Venda, Venda2, Minimo };

struct OpcoesLivro {
    ModeloLivro modelo = ModeloLivro::PorTributacao;
    estoque::Valoracao valoracao = estoque::Valoracao::CustoMedio;
    bool somenteTotalizador = false;   // "Imprimir somente totalizador"
    bool negativos = false;            // "Considerar valores <0"
    int paginaInicial = 2;
    vk::Decimal valorInicial, valorFinal;
    QDate dataLivro;
    std::optional<QDate> dataRetroativa;
    bool semAjustes = false;           // "Nao processar movimento do log de estoque"
    bool estoque2 = false;             // "Considerar estoque 2"
    std::optional<int> empresa;        // "Ver somente estoque da empresa" (per-company stock on)
    EstoqueTotais estoqueTotais = EstoqueTotais::Estoque;
    CustoTotais custoTotais = CustoTotais::CompraEncargos;
    VendaTotais vendaTotais = VendaTotais::Venda;
    bool coletaLivro = false;          // the SPED setting: the book models collect their lines
};

// The caption of a valuation in the book's heading.
QString rotuloValoracao(estoque::Valoracao v);

struct FonteLivro {
    estoque::Leitura relatorio;   // products, departments, tax groups
    estoque::Leitura principal;   // the documents after the past date and the company stock
    std::function<bool(int)> noSetor;
};

// What a run did, for its caller and the benchmark.
struct ResultadoLivro {
    vk::Decimal total, fator, totalIcmsSt;
    QList<LinhaInventario> linhas;
};

// Runs the chosen model; false when the run did not open (the sheet not chosen).
bool imprimeLivro(Molde& m, const FonteLivro& fonte, const OpcoesLivro& o, const FiltroMercadorias& f, ResultadoLivro& r);

} // namespace vk::relatorios::inventario
