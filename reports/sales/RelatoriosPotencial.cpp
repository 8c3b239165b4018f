/*
 * Works out what each customer, customer city or product bought in a period and lays it out as a
 * 135-column listing or a sheet. The two calculating functions take the sales summed by customer
 * or product, match them to the customer or catalogue list, drop rows without a positive value,
 * then set shares and order. The two printing functions open the layout through abre first, then
 * walk those rows as ordered and add up the totals they print at the end.
 */
#include "RelatoriosPotencial.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

#include <QHash>

#include <algorithm>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

void ordena(QList<LinhaPotencial>& l, bool porValor)
{
    // Rows with equal values or equal names keep the order they were read in. Names compare by
    // character code, so plain capitals come before small letters and accented letters after both.
    std::stable_sort(l.begin(), l.end(), [porValor](const LinhaPotencial& a, const LinhaPotencial& b) {
        return porValor ? a.valor > b.valor : a.nome < b.nome;
    });
}

bool abre(Molde& m, const OpcoesPotencial& o, bool produtos, const QDate& hoje)
{
    m.largura = 135;
    m.cabecalhoCurto = true;
    m.repeteTituloNaPlanilha = false;
    QStringList titulo;
    if (!o.periodo.isEmpty())
        titulo << m.linhaTitulo({{104, o.periodo, E}});
    QList<std::tuple<int, QString, QString>> cab;
    if (produtos)
        cab = {{1, QStringLiteral("Produto"), E}, {70, QStringLiteral("Qtd vendida"), E}};
    else if (!o.porCidade)
        cab = {{1, QStringLiteral("Cliente"), E}, {70, QStringLiteral("Cidade"), E}};
    else
        cab = {{1, QStringLiteral("Cidade"), E}};
    cab << std::tuple{105, QStringLiteral("Custo Total"), D} << std::tuple{125, QStringLiteral("Valor Vendido"), D} << std::tuple{135, QStringLiteral("%"), D};
    titulo << m.linhaTitulo(cab) << QString(135, QLatin1Char('-'));
    if (!m.abre(135, QString::fromUtf8("Relatório de análise de potencial"), titulo, hoje))
        return false;
    // The sheet has six columns in both reports. Rows and totals written later must fill all six
    // cells, blanks included, to keep the value in the fifth and the share in the sixth.
    if (m.planilha()) {
        for (const char* t : {produtos ? "Produto" : "Cliente", produtos ? "Nome" : "Cidade", "Quantidade", "Custo total", "Valor Vendido", "%"})
            m.texto(QString::fromUtf8(t));
        m.gravaLinha();
    }
    return true;
}

QString percentual(const Decimal& v)
{
    return valor(v) + QStringLiteral(" %");
}

} // namespace

Decimal partePotencial(const Decimal& v, const Decimal& total)
{
    // The quotient is taken to 6 decimals before the final rounding: 1 out of 3 gives 33.333333,
    // then 33.33.
    return ArredondaCasas(2, DivisaoSegura(v * Decimal(100), total, 6));
}

Potencial potencialClientes(Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPotencial& o)
{
    FiltroVendas f = o.vendas;
    // Without the split by salesperson the sales are looked up under seller 0. A salesperson set
    // in the filter stays in force here.
    f.porVendedor = false;
    const QHash<ChaveVendedor, VendasCliente> vendas = vendasPorCliente(b.db, b.tr, f);
    Potencial r;
    Decimal t;
    QList<LinhaPotencial> todas;
    for (const ClienteVenda& c : clientesVenda(receber, trReceber, std::nullopt, o.cidade)) {
        const Decimal v = vendas.value(ChaveVendedor{0, c.codigo}).total();
        // The total takes in each customer read, before the test for a positive value. With
        // customers at 300 and -100 it is 200, and the one listed gets a share of 150 %.
        t += v;
        if (v > Decimal())
            todas << LinhaPotencial{c.codigo, c.nome, c.cidade, v, {}, {}, {}};
    }
    if (!o.porCidade) {
        for (LinhaPotencial& l : todas)
            l.parte = partePotencial(l.valor, t);
        ordena(todas, o.porValor);
        r.linhas = todas;
        r.total = t;
        return r;
    }
    // The cities as stored: two spellings are two cities.
    QHash<QString, qsizetype> indice;
    for (const LinhaPotencial& l : std::as_const(todas)) {
        const auto i = indice.constFind(l.cidade);
        if (i == indice.cend()) {
            // Positions are kept rather than references, because the list may move its rows as it
            // grows.
            indice.insert(l.cidade, r.linhas.size());
            // The city goes into nome as well, since that is the field ordena compares when
            // sorting by name.
            r.linhas << LinhaPotencial{0, l.cidade, l.cidade, l.valor, {}, {}, {}};
        } else {
            r.linhas[*i].valor += l.valor;
        }
        // By city the total adds only the customers kept above, so 300 and -100 give 300 here, not
        // 200, and the shares add up to 100 % but for rounding.
        r.total += l.valor;
    }
    for (LinhaPotencial& l : r.linhas)
        l.parte = partePotencial(l.valor, r.total);
    ordena(r.linhas, o.porValor);
    return r;
}

Potencial potencialProdutos(Base b, const OpcoesPotencial& o)
{
    FiltroVendas f = o.vendas;
    f.porVendedor = false;
    // The salesperson option is for customers; left in the filter it would narrow the product
    // figures too.
    f.vendedor.reset();
    const QHash<ChaveVendedor, VendasProduto> vendas = vendasPorProduto(b.db, b.tr, f);
    Potencial r;
    for (const ProdutoVenda& p : produtosVenda(b.db, b.tr, o.produtos)) {
        const VendasProduto s = vendas.value(ChaveVendedor{0, p.codigo});
        // Counted before the test below: a product with a value but a quantity of 0 or less enters
        // the total and still gets no row.
        r.total += s.valor;
        if (s.valor <= Decimal() || s.quantidade <= Decimal())
            continue;
        // The unit cost comes from the product record, not from the sale, and falls to custoMedio
        // unless one of the two other bases is chosen. 4 units at 2.50 cost 10.00.
        const Decimal unitario = o.base == BaseCusto::Original ? p.custoOriginal : o.base == BaseCusto::CompraEncargos ? p.compraCadastro : p.custoMedio;
        r.linhas << LinhaPotencial{p.codigo, p.nome, {}, s.valor, s.quantidade, s.quantidade * unitario, {}};
    }
    for (LinhaPotencial& l : r.linhas)
        l.parte = partePotencial(l.valor, r.total);
    ordena(r.linhas, o.porValor);
    return r;
}

bool imprimePotencialClientes(Molde& m, Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPotencial& o,
                              const QDate& hoje)
{
    // Opening comes before the reading, so a run that does not open ends here without querying any
    // sales.
    if (!abre(m, o, false, hoje))
        return false;
    const Potencial p = potencialClientes(b, receber, trReceber, o);
    Decimal impresso;
    for (const LinhaPotencial& l : p.linhas) {
        m.passo();
        m.TestaEnd(1);
        // Adds the rows printed instead of taking p.total, which is lower when customers with
        // negative values count in it.
        impresso += l.valor;
        if (o.porCidade) {
            m.em(1, l.cidade);
            m.texto({});
            m.texto({});
            m.texto(l.cidade);
        } else {
            m.em(1, QString::number(l.codigo));
            m.em(10, l.nome);
            m.em(70, l.cidade);
            m.texto(QString::number(l.codigo));
            m.texto(l.nome);
            m.texto(l.cidade);
        }
        m.ate(115, valor(l.valor));
        m.ate(135, percentual(l.parte));
        m.imprime();
        m.texto({});
        m.numero(l.valor);
        m.numero(l.parte);
        m.gravaLinha();
    }
    if (m.planilha()) {
        m.texto({});
        m.texto({});
        m.texto(QStringLiteral("Total final"));
        m.texto({});
        m.numero(impresso);
        m.texto({});
        m.gravaLinha();
    }
    m.TestaEnd(3);
    m.branco();
    m.ate(115, QStringLiteral("Total Final: R$ ") + valor(impresso));
    m.imprime();
    m.regua();
    m.fecha();
    return true;
}

bool imprimePotencialProdutos(Molde& m, Base b, const OpcoesPotencial& o, const QDate& hoje)
{
    if (!abre(m, o, true, hoje))
        return false;
    const Potencial p = potencialProdutos(b, o);
    Decimal custos, valores;
    for (const LinhaPotencial& l : p.linhas) {
        m.passo();
        m.TestaEnd(1);
        m.em(1, QString::number(l.codigo));
        m.em(10, l.nome);
        m.em(70, curto(l.quantidade));
        m.ate(105, valor(l.custo));
        m.ate(125, valor(l.valor));
        m.ate(135, percentual(l.parte));
        m.imprime();
        // Both sums cover the listed products only, so valores may differ from the p.total behind
        // the shares.
        custos += l.custo;
        valores += l.valor;
        m.texto(QString::number(l.codigo));
        m.texto(l.nome);
        m.numero(l.quantidade);
        m.numero(l.custo);
        m.numero(l.valor);
        m.numero(l.parte);
        m.gravaLinha();
    }
    m.TestaEnd(2);
    m.em(5, QStringLiteral("--"));
    m.imprime();
    if (m.planilha()) {
        m.texto({});
        m.texto(QStringLiteral("Total Vendido"));
        m.texto({});
        m.numero(custos);
        m.numero(valores);
        m.texto({});
        m.gravaLinha();
    }
    m.ate(90, QStringLiteral("Total vendido:"));
    m.ate(105, valor(custos));
    m.ate(125, valor(valores));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas
