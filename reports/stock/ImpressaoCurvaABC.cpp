/*
 * Prints a ready ABC table, t, in one of two layouts. Both take their rows from linhasDaCurva and
 * write them with linhaABC, which shares a set of flags with its caller; both end in totalFinal.
 * Class totals come from t.classes and are not summed from the printed rows, so limiting the print
 * to one curve does not change them.
 */
#include "ImpressaoCurvaABC.h"

#include <reports/common/MoldeRelatorio.h>

using vk::Decimal;

namespace vk::relatorios::estoque {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

QString pct(const Decimal& v)
{
    return valor(v) + QStringLiteral(" %");
}

// Cuts or pads to exactly n characters, so "Sal" with n = 5 becomes Sal and two spaces.
QString ajusta(const QString& s, int n)
{
    return s.left(n).leftJustified(n, QLatin1Char(' '));
}

// Writes one product row. marcas holds one flag per class and is changed here: the first row of a
// class prints classificacao2 and clears its flag, and later rows leave that column blank. The
// caller decides where a block starts by supplying fresh flags.
void linhaABC(Molde& m, const LinhaABC& l, std::array<bool, 3>& marcas)
{
    m.em(1, QString::number(l.cod_red));
    m.em(6, l.cod_bar);
    m.em(20, ajusta(l.nom_mer, 50));
    m.ate(74, QStringLiteral(" ") + decimais(l.cus_uni, 2, false));
    m.ate(86, curto(l.qtd_vendido));
    m.ate(98, decimais(l.cus_tot, 2, false));
    m.ate(110, decimais(l.vlr_vendido, 2, false));
    bool& marca = marcas[indiceClasse(l.class_abc)];
    if (marca) {
        m.ate(120, pct(l.classificacao2));
        marca = false;
    }
    m.ate(130, pct(l.classificacao));
    m.ate(134, QString(l.class_abc));
    m.imprime();
}

// Only places the text; the caller must follow with imprime.
void totalClasse(Molde& m, const QString& rotulo, const EstatisticaClasse& e)
{
    m.ate(80, rotulo);
    m.ate(98, valor(e.custo));
    m.ate(110, valor(e.vendas));
    m.ate(120, pct(e.itens));
    m.ate(130, pct(e.valores));
}

void totalFinal(Molde& m, const TabelaABC& t)
{
    // Six lines are asked for at once: the heading, three classes, a blank and the final total.
    m.TestaEnd(6);
    m.ate(98, QStringLiteral("Custo total"));
    m.ate(110, QStringLiteral("Venda"));
    m.ate(120, QStringLiteral("% Itens"));
    m.ate(130, QStringLiteral("% Valores"));
    m.imprime();
    const char* rotulos[] = {"Total A:", "Total B:", "Total C:"};
    Decimal custo(0), vendas(0);
    for (int c = 0; c < 3; ++c) {
        totalClasse(m, QLatin1String(rotulos[c]), t.classes[c]);
        m.imprime();
        custo += t.classes[c].custo;
        vendas += t.classes[c].vendas;
    }
    m.branco();
    m.ate(80, QStringLiteral("Total final:"));
    m.ate(98, valor(custo));
    m.ate(110, valor(vendas));
    m.imprime();
}

} // namespace

bool imprimeCurvaABC(Molde& m, const TabelaABC& t, const OpcoesImpressaoABC& o, const QDate& hoje)
{
    m.largura = 135;
    QStringList titulo{m.linhaTitulo({{10, QStringLiteral("Movimento do dia ") + data(o.periodo.de) + QStringLiteral(" a ") + data(o.periodo.ate), E}})};
    titulo += m.blocoTitulo({{1, QStringLiteral("Produto"), E},
                             {74, QStringLiteral("Custo"), D},
                             {86, QStringLiteral("Quantidade"), D},
                             {98, QStringLiteral("Custo total"), D},
                             {110, QStringLiteral("Venda total"), D},
                             {120, QStringLiteral("% Itens"), D},
                             {130, QStringLiteral("% Valores"), D},
                             {135, QStringLiteral("ABC"), D}});
    if (!m.abre(135, QStringLiteral("Curva ABC"), titulo, hoje))
        return false;
    const QList<LinhaABC> linhas = linhasDaCurva(t, o.curva);
    if (!o.porDepartamento) {
        std::array<bool, 3> marcas{true, true, true};
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            m.passo();
            m.TestaEnd(1);
            linhaABC(m, linhas[i], marcas);
            // Closes a class when the next row has another letter, which relies on the rows being
            // grouped by class. The end test comes first so that linhas[i + 1] is not read past
            // the list; A, A, B closes after the second and third rows.
            if (i + 1 == linhas.size() || linhas[i + 1].class_abc != linhas[i].class_abc) {
                m.TestaEnd(4);
                m.branco();
                totalClasse(m, QStringLiteral("Total ") + linhas[i].class_abc, t.classes[indiceClasse(linhas[i].class_abc)]);
                m.imprime();
                m.reguaAte(134, 30);
                m.branco();
            }
        }
    } else {
        for (const auto& [codigo, nome] : o.departamentos) {
            // Fresh flags per department make the item share show again on its first row of each
            // class.
            std::array<bool, 3> marcas{true, true, true};
            bool primeira = true;
            for (const LinhaABC& l : linhas) {
                if (l.cod_dep != codigo)
                    continue;
                m.passo();
                // The heading waits for the first matching row, so a department without rows
                // prints nothing.
                if (primeira) {
                    m.TestaEnd(4);
                    const QString cab = QStringLiteral("Departamento: ") + QString::number(codigo) + QStringLiteral(" - ") + nome;
                    m.em(5, cab);
                    m.imprime();
                    m.em(5, QString(cab.size() + 2, QLatin1Char('-')));
                    m.imprime();
                    primeira = false;
                }
                m.TestaEnd(1);
                linhaABC(m, l, marcas);
            }
        }
    }
    totalFinal(m, t);
    m.fecha();
    return true;
}

} // namespace vk::relatorios::estoque
