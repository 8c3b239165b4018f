#include "RelatoriosEstoque.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

using vk::Decimal;

namespace vk::relatorios::estoque {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

QString n(int v)
{
    return QString::number(v);
}

} // namespace

bool imprimeLogPrecos(Molde& m, Leitura l, const FiltroProdutos& f, const QDate& de, const QDate& ate, const QDate& hoje)
{
    const QList<Produto> produtos = produtosDoLog(l.db, l.tr, Log::Precos, f);
    const auto alteracoes = alteracoesDePreco(l.db, l.tr, f, de, ate);
    m.largura = 135;
    if (!m.abre(135, QString::fromUtf8("Movimento de log de preço"),
                m.blocoTitulo({{7, QStringLiteral("Codigo de barras"), E},
                               {23, QStringLiteral("Mercadoria"), E},
                               {105, QString::fromUtf8("Data alteração"), D},
                               {120, QStringLiteral("Valor velho"), D},
                               {135, QStringLiteral("Valor novo"), D}}),
                hoje))
        return false;
    for (const Produto& p : produtos) {
        m.passo();
        const QList<AlteracaoPreco> linhas = alteracoes.value(p.codigo);
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            // The product's columns share the line of its first change.
            if (i == 0) {
                m.TestaEnd(1);
                m.ate(5, n(p.codigo));
                m.em(7, p.barras);
                m.em(23, p.nome);
            }
            m.TestaEnd(1);
            m.ate(105, data(linhas[i].data));
            m.ate(120, valor(linhas[i].velho));
            m.ate(135, valor(linhas[i].novo));
            m.imprime();
        }
        if (!linhas.isEmpty()) {
            m.TestaEnd(1);
            m.regua();
        }
    }
    m.fecha();
    return true;
}

bool imprimeLogEstoque(Molde& m, Leitura l, const FiltroProdutos& f, const FiltroMovimentos& mov, const QDate& de, const QDate& ate,
                       const QDate& hoje)
{
    const QList<Produto> produtos = produtosDoLog(l.db, l.tr, Log::Estoque, f);
    const auto movimentos = movimentosDeEstoque(l.db, l.tr, f, mov, de, ate);
    const auto anteriores = saldosAnteriores(l.db, l.tr, f, de);
    m.largura = 135;
    if (!m.abre(135, QStringLiteral("Movimento de log do estoque"),
                m.blocoTitulo({{1, QStringLiteral("Data"), E},
                               {12, QStringLiteral("Documento"), E},
                               {25, QString::fromUtf8("Histórico"), E},
                               {105, QStringLiteral("Quantidade"), D},
                               {107, QStringLiteral("+/-"), E},
                               {120, QStringLiteral("Saldo"), D}}),
                hoje))
        return false;
    for (const Produto& p : produtos) {
        m.passo();
        const QList<MovimentoEstoque> linhas = movimentos.value(p.codigo);
        if (linhas.isEmpty())
            continue;
        Decimal saldo = anteriores.value(p.codigo);
        m.TestaEnd(2);
        m.em(5, QStringLiteral("Mercadoria: ") + n(p.codigo) + QStringLiteral(" / ") + p.barras + QStringLiteral(" / ") + p.nome);
        m.ate(125, QStringLiteral("Saldo anterior: ") + valor(saldo));
        m.imprime();
        for (const MovimentoEstoque& x : linhas) {
            // "+" adds; any other letter takes off.
            saldo = x.operacao == QLatin1String("+") ? saldo + x.quantidade : saldo - x.quantidade;
            m.TestaEnd(1);
            m.em(1, data(x.data));
            m.em(12, curto(x.documento));
            m.em(25, x.historico);
            m.ate(105, curto(x.quantidade));
            m.em(107, x.operacao);
            m.ate(125, curto(saldo));
            m.em(127, x.usuario);
            m.imprime();
        }
        m.TestaEnd(2);
        m.branco();
        m.ate(80, QStringLiteral("Estoque cadastro: ") + curto(p.estoque));
        m.ate(120, QStringLiteral("Estoque LOG: ") + curto(saldo));
        m.imprime();
        m.regua();
    }
    m.fecha();
    return true;
}

bool imprimeTrocas(Molde& m, Leitura l, Troca t, const FiltroTrocas& f, const QDate& hoje)
{
    const QList<LinhaTroca> linhas = linhasDeTroca(l.db, l.tr, t, f);
    const bool perdas = t == Troca::Perdas;
    const bool trocas = t == Troca::Trocas;
    const bool valores = !trocas;
    const int largura = trocas ? 95 : 135;
    m.largura = largura;
    QList<std::tuple<int, QString, QString>> titulos;
    QString titulo;
    if (perdas) {
        titulo = QStringLiteral("Relatorio de perdas e sobras do estoque");
        titulos = {{10, QStringLiteral("Data"), E},
                   {35, QStringLiteral("Quantidade"), D},
                   {55, QStringLiteral("Custo"), D},
                   {70, QStringLiteral("Venda"), D},
                   {75, QStringLiteral("Motivo"), E}};
    } else if (trocas) {
        titulo = QStringLiteral("Relatorio trocas de estoque entre empresas");
        titulos = {{1, QStringLiteral("Documento"), E},
                   {12, QStringLiteral("Data"), E},
                   {32, QStringLiteral("Quantidade"), D},
                   {53, QStringLiteral("Emp.baixa => Recebe"), D},
                   {55, QStringLiteral("Motivo"), E}};
    } else {
        titulo = QString::fromUtf8("Relatorio produção do estoque");
        titulos = {{1, QStringLiteral("Documento"), E},
                   {12, QStringLiteral("Data"), E},
                   {32, QStringLiteral("Quantidade"), D},
                   {50, QStringLiteral("Custo"), D},
                   {65, QStringLiteral("Venda"), D},
                   {70, QString::fromUtf8("Observação"), E}};
    }
    if (!m.abre(largura, titulo, m.blocoTitulo(titulos), hoje))
        return false;
    // Columns of the amounts and totals: losses, then production.
    const int colQtd = perdas ? 35 : 32;
    const int colCusto = perdas ? 55 : 50;
    const int colVenda = perdas ? 70 : 65;
    Decimal qtdProduto, custoProduto, vendaProduto, custoGeral, vendaGeral;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const LinhaTroca& x = linhas[i];
        m.passo();
        if (i == 0 || linhas[i - 1].codigo != x.codigo) {
            m.TestaEnd(1);
            m.em(1, QStringLiteral("Produto: ") + n(x.codigo) + QLatin1Char(' '));
            if (!perdas)
                m.em(23, x.nome + QLatin1Char(' '));
            m.ate(perdas ? 85 : 90, QStringLiteral("Valor custo: ") + valor(x.custo));
            if (valores)
                m.ate(130, QStringLiteral("Valor venda: ") + valor(x.venda));
            // In the losses the name comes last and wins where it meets the cost.
            if (perdas)
                m.em(23, x.nome + QLatin1Char(' '));
            m.imprime();
        }
        const Decimal custo = ArredondaCasas(2, x.quantidade * x.custo);
        const Decimal venda = ArredondaCasas(2, x.quantidade * x.venda);
        m.TestaEnd(1);
        if (perdas) {
            m.em(10, data(x.data));
            m.ate(35, curto(x.quantidade));
            m.ate(55, valor(custo));
            m.ate(70, valor(venda));
            m.em(75, x.motivo);
        } else if (trocas) {
            m.em(1, n(x.documento));
            m.em(12, data(x.data));
            m.ate(32, curto(x.quantidade));
            m.em(43, n(x.empresaBaixa));
            m.em(45, QStringLiteral("=>"));
            m.em(48, n(x.empresaRecebe));
            m.em(55, x.motivo);
        } else {
            m.em(1, n(x.documento));
            m.em(12, data(x.data));
            m.ate(32, curto(x.quantidade));
            m.ate(50, valor(custo));
            m.ate(65, valor(venda));
            m.em(70, x.motivo);
        }
        m.imprime();
        qtdProduto += x.quantidade;
        if (valores) {
            custoProduto += custo;
            vendaProduto += venda;
            custoGeral += custo;
            vendaGeral += venda;
        }
        if (i + 1 == linhas.size() || linhas[i + 1].codigo != x.codigo) {
            m.TestaEnd(2);
            if (trocas)
                m.reguaAte(32, 20);
            else
                m.reguaAte(perdas ? 75 : 65, 60);
            m.ate(colQtd, QStringLiteral("Total: ") + QStringLiteral("  ") + curto(qtdProduto));
            if (valores) {
                m.ate(colCusto, valor(custoProduto));
                m.ate(colVenda, valor(vendaProduto));
            }
            m.imprime();
            m.regua();
            qtdProduto = custoProduto = vendaProduto = Decimal();
        }
    }
    if (valores) {
        // The report total checks the page like every other line, so it never prints over the
        // footer.
        m.TestaEnd(1);
        m.ate(colQtd, QStringLiteral("Total Geral: "));
        m.ate(colCusto, valor(custoGeral));
        m.ate(colVenda, valor(vendaGeral));
        m.imprime();
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::estoque
