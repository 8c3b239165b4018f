/*
 * Lists, salesperson by salesperson, which customers bought or which products were sold, with the
 * value and a yes or no. The two positivacao functions read sales keyed by salesperson and
 * customer or product, join them with the registers in memory and return sorted rows. The imprime
 * functions open the run, obtain those rows and hand them to the shared lista, which prints the
 * groups and closes the run. Since lista finds a new salesperson by comparing neighbouring rows,
 * ordena must come before it.
 */
#include "RelatoriosPositivacao.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

#include <QSet>

#include <algorithm>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// Sorts by salesperson, then by row name, and applies the yes or no selection. When ordering by
// salesperson name, the code breaks ties, so two people of the same name do not get their rows
// mixed and split into many groups.
void ordena(QList<LinhaPositivacao>& l, const OpcoesPositivacao& o)
{
    std::stable_sort(l.begin(), l.end(), [&o](const LinhaPositivacao& a, const LinhaPositivacao& b) {
        if (o.porNomeVendedor ? a.nomeVendedor != b.nomeVendedor : a.vendedor != b.vendedor)
            return o.porNomeVendedor ? a.nomeVendedor < b.nomeVendedor : a.vendedor < b.vendedor;
        if (a.vendedor != b.vendedor)
            return a.vendedor < b.vendedor;
        return a.nome < b.nome;
    });
    // "Selecionar" with no entry chosen keeps every row.
    if (o.selecionar == 0 || o.selecionar == 1) {
        // Entry 0 keeps the positive rows and entry 1 the others. As lista counts what is left,
        // its percentage refers to the listed rows, not to the full set.
        const bool sim = *o.selecionar == 0;
        l.erase(std::remove_if(l.begin(), l.end(), [sim](const LinhaPositivacao& r) { return r.positivo != sim; }), l.end());
    }
}

// Sets up the page and its headings, shared by both reports; column 70 holds the quantity for
// products and the city for customers. The period line is added only when there is one.
bool abre(Molde& m, const OpcoesPositivacao& o, bool produtos, const QDate& hoje)
{
    m.largura = 135;
    m.cabecalhoCurto = true;
    QStringList titulo;
    if (!o.periodo.isEmpty())
        titulo << m.linhaTitulo({{104, o.periodo, E}});
    titulo << m.linhaTitulo({{1, QStringLiteral("Cliente"), E},
                             {70, produtos ? QStringLiteral("Qtd vendida") : QStringLiteral("Cidade"), E},
                             {115, QStringLiteral("Valor Vendido"), D},
                             {125, QStringLiteral("Positivado"), E}})
           << QString(135, QLatin1Char('-'));
    return m.abre(135, QString::fromUtf8("Relatório de positivação vendedores"), titulo, hoje);
}

// Prints the rows in salesperson groups, each with a heading and a total; with the totaliser on,
// the rows are counted but not printed. An empty list prints no group, but the product report
// still shows its grand total and the run is closed.
void lista(Molde& m, const QList<LinhaPositivacao>& linhas, const OpcoesPositivacao& o, bool produtos)
{
    Decimal soma, geral;
    int listados = 0, vendidos = 0;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const LinhaPositivacao& l = linhas[i];
        m.passo();
        if (i == 0 || linhas[i - 1].vendedor != l.vendedor) {
            m.TestaEnd(2);
            // The value restarts at the heading, while the two counters restart after the footer;
            // geral runs on through all groups.
            soma = Decimal();
            const QString t = QStringLiteral("Vendedor: ") + QString::number(l.vendedor) + QStringLiteral(" - ") + l.nomeVendedor;
            m.em(5, t);
            m.imprime();
            m.em(5, QString(t.size() + 2, QLatin1Char('-')));
            m.imprime();
        }
        if (!o.totalizador) {
            m.TestaEnd(1);
            m.em(1, QString::number(l.codigo));
            m.em(8, l.nome);
            m.em(70, produtos ? curto(l.quantidade) : l.cidade);
            m.ate(115, valor(l.valor));
            m.em(125, l.positivo ? QStringLiteral("Sim") : QStringLiteral("Nao"));
            m.imprime();
        }
        soma += l.valor;
        geral += l.valor;
        ++listados;
        // A customer found in the documents with a value of 0 shows "Sim" but sold nothing.
        if (l.valor > Decimal())
            ++vendidos;
        if (i + 1 == linhas.size() || linhas[i + 1].vendedor != l.vendedor) {
            // Share of listed rows with a value above zero: 3 of 8 gives 37.5. The divisor is at
            // least 1, as the current row was just counted.
            const Decimal parte = ArredondaCasas(2, DivisaoSegura(Decimal(vendidos) * Decimal(100), Decimal(listados), 6));
            m.TestaEnd(2);
            if (!o.totalizador)
                m.branco();
            m.ate(100, QStringLiteral("Total vendido: R$ ") + valor(soma));
            m.ate(135, QString::number(listados) + (produtos ? QStringLiteral(" Produtos ") : QStringLiteral(" Clientes ")) + QString::number(vendidos) +
                           QStringLiteral(" Vendas ") + curto(parte) + QLatin1Char('%'));
            m.imprime();
            if (!produtos)
                m.regua();
            listados = vendidos = 0;
        }
    }
    if (produtos) {
        m.TestaEnd(2);
        m.regua();
        m.ate(100, QStringLiteral("Total geral vendido: R$ ") + valor(geral));
        m.imprime();
    }
    m.fecha();
}

} // namespace

// Builds the rows from each salesperson's own customers, then from others who bought from that
// person. A customer can thus appear under several salespeople, each time with the value of that
// salesperson's sales.
QList<LinhaPositivacao> positivacaoClientes(Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPositivacao& o)
{
    const QList<VendedorLista> vs = vendedores(b.db, b.tr, o.vendas.vendedor);
    const QHash<ChaveVendedor, VendasCliente> vendas = vendasPorCliente(b.db, b.tr, o.vendas);
    const QList<ClienteVenda> clientes = clientesVenda(receber, trReceber, o.cliente, o.cidade);
    // Both indexes point into clientes, which must stay alive and unchanged while they are used.
    QHash<int, QList<const ClienteVenda*>> porVendedor;
    QHash<int, const ClienteVenda*> porCodigo;
    for (const ClienteVenda& c : clientes) {
        porVendedor[c.vendedor] << &c;
        porCodigo.insert(c.codigo, &c);
    }
    // The other customers who bought from a salesperson, grouped by salesperson.
    const bool outros = !o.cliente && !o.cidade && o.selecionar != 1;
    // Customers of other salespeople are added only without a customer or city filter. Their rows
    // are always positive, so they are not gathered when just the negative ones are wanted.
    QHash<int, QList<int>> compraramDe;
    if (outros)
        for (auto i = vendas.cbegin(); i != vendas.cend(); ++i)
            compraramDe[i.key().first] << i.key().second;
    QList<LinhaPositivacao> r;
    for (const VendedorLista& v : vs) {
        QSet<int> listados;
        for (const ClienteVenda* c : porVendedor.value(v.codigo)) {
            const Decimal valor = vendas.value(ChaveVendedor{v.codigo, c->codigo}).total();
            // Noted before the inactive check, so the second loop does not take up a customer
            // already handled here. An inactive customer is dropped only when the value is zero.
            listados.insert(c->codigo);
            if (c->ativo == QLatin1String("I") && valor.isZero())
                continue;
            r << LinhaPositivacao{v.codigo, v.nome, c->codigo, c->nome, c->cidade, valor, {}, valor > Decimal()};
        }
        if (!outros)
            continue;
        QList<int> codigos = compraramDe.value(v.codigo);
        // A hash has no defined order; sorting by code, followed by the stable sort in ordena,
        // keeps rows with equal names in a repeatable sequence.
        std::sort(codigos.begin(), codigos.end());
        for (int codigo : codigos) {
            if (listados.contains(codigo))
                continue;
            // Only a customer on record and active.
            const ClienteVenda* c = porCodigo.value(codigo);
            if (!c || c->ativo != QLatin1String("A"))
                continue;
            // Only the sources marked as present are added up. One mark is enough for a positive
            // row, even if the value comes to zero.
            const VendasCliente& s = vendas[ChaveVendedor{v.codigo, codigo}];
            if (!s.emNotas && !s.emCupons && !s.emPedidosFaturados)
                continue;
            Decimal valor;
            if (s.emNotas)
                valor += s.notas;
            if (s.emCupons)
                valor += s.cupons;
            if (s.emPedidosFaturados)
                valor += s.pedidos;
            r << LinhaPositivacao{v.codigo, v.nome, c->codigo, c->nome, c->cidade, valor, {}, true};
        }
    }
    ordena(r, o);
    return r;
}

// Pairs every salesperson with every selected product, so unsold products appear too, with a value
// of zero. Without grouping, the formulas stay empty and the loop over components does nothing.
QList<LinhaPositivacao> positivacaoProdutos(Base b, const OpcoesPositivacao& o)
{
    const QList<VendedorLista> vs = vendedores(b.db, b.tr, o.vendas.vendedor);
    const QHash<ChaveVendedor, VendasProduto> vendas = vendasPorProduto(b.db, b.tr, o.vendas);
    const QList<ProdutoVenda> produtos = produtosVenda(b.db, b.tr, o.produtos);
    QHash<int, QList<ComponenteVenda>> formulas;
    QSet<int> componentes;
    if (o.agruparComposto) {
        formulas = formulasCompostos(b.db, b.tr);
        for (const QList<ComponenteVenda>& f : std::as_const(formulas))
            for (const ComponenteVenda& c : f)
                componentes.insert(c.componente);
    }
    QList<LinhaPositivacao> r;
    for (const VendedorLista& v : vs)
        for (const ProdutoVenda& p : produtos) {
            // Grouped: a component counts inside its composite.
            if (o.agruparComposto && componentes.contains(p.codigo))
                continue;
            // A copy, because the component sales are added to it. Values are summed directly,
            // while quantities are first converted by quantidadeNoComposto.
            VendasProduto s = vendas.value(ChaveVendedor{v.codigo, p.codigo});
            for (const ComponenteVenda& c : formulas.value(p.codigo)) {
                const VendasProduto k = vendas.value(ChaveVendedor{v.codigo, c.componente});
                s.valor += k.valor;
                s.quantidade += quantidadeNoComposto(k.quantidade, c);
            }
            // Tested after the components were added, so a product marked F stays in the list if
            // its components brought in value.
            if (p.ativo == QLatin1String("F") && s.valor.isZero())
                continue;
            r << LinhaPositivacao{v.codigo, v.nome, p.codigo, p.nome, {}, s.valor, s.quantidade, s.valor > Decimal()};
        }
    ordena(r, o);
    return r;
}

bool imprimePositivacaoClientes(Molde& m, Base b, vk::db::Database& receber, vk::db::Transaction* trReceber, const OpcoesPositivacao& o,
                                const QDate& hoje)
{
    // The run is opened before anything is read, so a run that does not open costs no queries.
    if (!abre(m, o, false, hoje))
        return false;
    lista(m, positivacaoClientes(b, receber, trReceber, o), o, false);
    return true;
}

bool imprimePositivacaoProdutos(Molde& m, Base b, const OpcoesPositivacao& o, const QDate& hoje)
{
    if (!abre(m, o, true, hoje))
        return false;
    lista(m, positivacaoProdutos(b, o), o, true);
    return true;
}

} // namespace vk::relatorios::vendas
