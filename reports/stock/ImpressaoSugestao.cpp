/*
 * Prints purchase suggestions from rows already computed and, when the frame has a sheet, writes
 * the same products there. Both layouts send each product with sales above 0 to linha, which does
 * the summing, the hiding and the printing; the department layout then folds each block's Totais
 * into a grand total. The sheet's heading row has to be written after abre and before the first
 * linha, with its cells in the same order.
 */
#include "ImpressaoSugestao.h"

#include <reports/common/MoldeRelatorio.h>

using vk::Decimal;

namespace vk::relatorios::estoque {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// soma adds all four figures, so linha must already have left out the stock and suggestion of
// hidden rows.
struct Totais {
    Decimal vendido, necessario, estoque, sugestao;
    void soma(const Totais& o)
    {
        vendido += o.vendido;
        necessario += o.necessario;
        estoque += o.estoque;
        sugestao += o.sugestao;
    }
};

void linha(Molde& m, const LinhaSugestao& l, const QString& grupo, const OpcoesSugestao& o, Totais& t)
{
    // Must stay above the filter: stock and suggestion, added after it, cover printed rows only.
    t.vendido += l.vendido;
    t.necessario += l.necessario;
    if (o.somenteComprar && !(l.sugestao > Decimal(0)))
        return;
    // Two lines are asked for because a name over 40 characters takes one of its own.
    m.TestaEnd(2);
    m.em(1, QString::number(l.codigo));
    m.em(8, l.barras);
    if (l.nome.size() > 40) {
        // A long name whole on its own line, the figures on the next.
        m.em(22, l.nome);
        m.imprime();
    } else {
        m.em(22, l.nome);
    }
    m.ate(70, curto(l.vendido));
    m.ate(85, decimais(l.media, 3));
    m.ate(100, curto(l.estoque));
    m.ate(120, valor(l.necessario));
    // A suggestion of 0 or less leaves the column blank here, while the sheet gets a 0.
    if (l.sugestao > Decimal(0))
        m.ate(135, valor(l.sugestao));
    m.imprime();
    t.estoque += l.estoque;
    // A negative suggestion does not reduce the total: 10 and -4 give 10.
    if (l.sugestao > Decimal(0))
        t.sugestao += l.sugestao;
    // The nine cells follow the order of the heading row in imprimeSugestao; change both together.
    // grupo is empty in the product layout, which keeps the first column in place.
    if (m.planilha()) {
        m.texto(grupo);
        m.texto(QString::number(l.codigo));
        m.texto(l.barras);
        m.texto(l.nome);
        m.celula(l.vendido.toShortString(), QStringLiteral("N"));
        m.celula(l.media.toShortString(), QStringLiteral("N"));
        m.celula(l.estoque.toShortString(), QStringLiteral("N"));
        m.celula(l.necessario.toShortString(), QStringLiteral("N"));
        m.celula(l.sugestao > Decimal(0) ? l.sugestao.toShortString() : QStringLiteral("0"), QStringLiteral("N"));
        m.gravaLinha();
    }
}

// The average has no total. colunaVendido places the sold figure, at 77 in the product layout and
// 70 by department.
void totais(Molde& m, const QString& rotulo, const Totais& t, int colunaVendido)
{
    m.ate(55, rotulo);
    m.ate(colunaVendido, curto(t.vendido));
    m.ate(100, curto(t.estoque));
    m.ate(120, valor(t.necessario));
    m.ate(135, valor(t.sugestao));
    m.imprime();
}

} // namespace

bool imprimeSugestao(Molde& m, const QList<LinhaSugestao>& linhas, const OpcoesSugestao& o, const QDate& hoje)
{
    const int largura = o.porDepartamento ? 160 : 135;
    m.largura = largura;
    m.repeteTituloNaPlanilha = false;
    const QString dias = QString::number(diasDoPeriodo(o.periodo.de, o.periodo.ate));
    const QStringList titulo{
        m.linhaTitulo({{1, QStringLiteral("Periodo de analise das vendas: ") + data(o.periodo.de) + QStringLiteral(" a ") + data(o.periodo.ate), E},
                       {70, QStringLiteral("Quantidade de"), D},
                       {85, QString::fromUtf8("Média venda"), D},
                       {120, QString::fromUtf8("Necessário p/ vender"), D},
                       {135, QString::fromUtf8("Sugestão"), D}}),
        m.linhaTitulo({{1, QStringLiteral("Produto"), E},
                       {70, QStringLiteral("venda no periodo"), D},
                       {85, QStringLiteral("em ") + dias + QStringLiteral(" dias"), D},
                       {100, QStringLiteral("Estoque atual"), D},
                       {120, QStringLiteral("em ") + QString::number(o.diasVender) + QStringLiteral(" dias"), D},
                       {135, QStringLiteral("de compras"), D}}),
        QString(largura, QLatin1Char('-'))};
    if (!m.abre(largura,
                o.porDepartamento ? QStringLiteral("Relatório de Sugestão de compras / departamento ") : QStringLiteral("Relatório de Sugestão de compras"),
                titulo, hoje))
        return false;
    // One cell per field that linha writes, the first being the department, left without a heading
    // in the product layout.
    if (m.planilha()) {
        m.texto(o.porDepartamento ? QStringLiteral("Departamento") : QString());
        for (const QString& c : {QStringLiteral("Reduzido"), QStringLiteral("Barra"), QStringLiteral("Nome"), QStringLiteral("Quantidade de venda no periodo"),
                                 QStringLiteral("Média vendaem ") + dias + QStringLiteral(" dias"), QStringLiteral("Estoque atual"),
                                 QString::fromUtf8("Necessário p/ venderem ") + QString::number(o.diasVender) + QStringLiteral(" dias"),
                                 QString::fromUtf8("Sugestão de compras")})
            m.texto(c);
        m.gravaLinha();
    }
    if (!o.porDepartamento) {
        Totais t;
        for (const LinhaSugestao& l : linhas) {
            m.passo();
            if (o.passa && !o.passa(l.departamento))
                continue;
            // Zero and negative sales are both skipped, before linha can sum them.
            if (!(l.vendido > Decimal(0)))
                continue;
            linha(m, l, QString(), o, t);
        }
        m.TestaEnd(2);
        m.regua();
        totais(m, QStringLiteral("Totais"), t, 77);
    } else {
        Totais geral;
        for (const auto& [codigo, nome] : o.departamentos) {
            Totais t;
            bool cabecalho = false;
            const QString texto = QStringLiteral("Departamento: ") + QString::number(codigo) + QStringLiteral(" - ") + nome;
            for (const LinhaSugestao& l : linhas) {
                if (l.departamento != codigo || !(l.vendido > Decimal(0)))
                    continue;
                m.passo();
                // The heading depends on a sale, not on a printed line: with somenteComprar a
                // department may show its heading and total with no product between them.
                if (!cabecalho) {
                    m.TestaEnd(4);
                    m.em(5, texto);
                    m.imprime();
                    m.em(5, QString(texto.size() + 2, QLatin1Char('-')));
                    m.imprime();
                    cabecalho = true;
                }
                linha(m, l, texto, o, t);
            }
            // No heading means no product sold, so t is still zero and geral loses nothing.
            if (!cabecalho)
                continue;
            m.TestaEnd(2);
            totais(m, QStringLiteral("Total do departamento: ") + QString::number(codigo) + QStringLiteral(" - ") + nome, t, 70);
            m.regua();
            geral.soma(t);
        }
        m.TestaEnd(2);
        totais(m, QStringLiteral("Total dos departamentos"), geral, 70);
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::estoque
