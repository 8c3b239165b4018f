#pragma once
// The pages of the item tab of the coupon sales report, composed through the shared frame:
// the movement and the totals per product (by product, department or supplier) with the
// purchase comparison, the contribution margin, the totals with the stock rolled back from the
// stock log, and the totals by NCM and by PIS/COFINS code. The item query is read once per run;
// the department and tax-code groups are made from that read.
#include <reports/sales/RelatoriosCupom.h>
#include <reports/sales/rules/ConsultaItensCupom.h>
#include <reports/sales/rules/LucroVenda.h>

namespace vk::relatorios::vendas {

enum class ModeloItem { Movimento, Totalizador, Pendentes };
enum class Agrupamento { Produto, Departamento, Fornecedor };

// What a run of the item tab takes besides its filters.
struct OpcoesItens {
    FiltroItens filtro;
    QString periodo;                       // "Periodo de: ... a ..." or empty
    QString textoFiltro;                   // printed after "Filtro selecionado: "
    QString fimPeriodo;                    // the last date as typed ("Estoque em: ")
    Agrupamento grupo = Agrupamento::Produto;
    bool complemento = false;              // "Imprimir complemento de mercadoria"
    bool imprimeNcm = false;               // "Imprimir NCM da mercadoria"
    bool comparar = false;                 // "Comparar compra"
    std::optional<BaseCusto> base;         // the cost basis chosen (none: purchase + charges)
    QString textoBase;                     // the basis entry's text
    bool custoCadastro = false;            // "Custos do cadastro"
    bool entregues = false;                // "Pedidos já entregue"
};

// Each answers false when the run did not open (the sheet not chosen).
bool imprimeMovimentoItens(Molde& m, Base b, ModeloItem modelo, const OpcoesItens& o, const TesteCategoria& teste,
                           const QDate& hoje = QDate::currentDate());
bool imprimeContribuicaoMarginal(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje = QDate::currentDate());
// Needs the period's last date ("Data de emissão") and the comparison.
bool imprimeEstoqueItens(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje = QDate::currentDate());
bool imprimeTotalNcm(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje = QDate::currentDate());
bool imprimeTotalPisCofins(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje = QDate::currentDate());

// Need the period ("Data de emissão"): per product and day, per day and tax code.
bool imprimeTotalData(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje = QDate::currentDate());
bool imprimeTotalDataTributo(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje = QDate::currentDate());
bool imprimeCfop(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje = QDate::currentDate());
// The deliveries by product, or by department under the other groupings.
bool imprimeEntregas(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje = QDate::currentDate());
// The club's discounted items, of the chosen promotion when one is.
bool imprimeClube(Molde& m, Base b, const OpcoesItens& o, std::optional<int> promocao, const TesteCategoria& teste,
                  const QDate& hoje = QDate::currentDate());

// The stock of each product with a stock-log row rolled back to the end of a day: the
// product's stock less the entries after it plus the exits after it. One grouped read.
QHash<int, vk::Decimal> estoquesAoFimDe(vk::db::Database& db, vk::db::Transaction* tr, const QDate& dia);

} // namespace vk::relatorios::vendas
