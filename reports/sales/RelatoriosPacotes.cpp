/*
 * Prints the package reports: the conference with or without items, the movement or totaliser by
 * product, and the composite products broken down into raw materials. Each imprime function opens
 * a run on the Molde, gives up with false when it does not open, then reads, prints and closes.
 * Text placed with em and ate waits for imprime, so some helpers leave a line for their caller to
 * complete. The product reports hold their rows in memory and walk them in runs of equal product
 * code, so they depend on the order of the query.
 */
#include "RelatoriosPacotes.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/rules/ConsultaItensCupom.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>
#include <sales/orders/rules/MateriaPrima.h>

#include <algorithm>
#include <map>

#include <QSet>
#include <vector>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// The empty date of the packages never written with one.
bool dataVazia(const QDate& d)
{
    // Besides an invalid date, 30 December 1899 also counts as empty, so that callers leave the
    // date column blank instead of printing that day.
    return !d.isValid() || d == QDate(1899, 12, 30);
}

// Running totals of the conference. Values and quantities go in through comSinal, so a package of
// 100 and a return of 30 leave 70.
struct Conferidos {
    Decimal quantidade, produtos, total;
};

// Prints one package, with a second line when observations are wanted and at least one of the two
// texts is filled. The count passed to TestaEnd is the number of lines about to be printed, so
// change both together.
void linhaPacote(Molde& m, const OpcoesPacotes& o, const Pacote& p)
{
    const bool obs = o.observacoes && (!p.obs1.isEmpty() || !p.obs2.isEmpty());
    m.TestaEnd(obs ? 2 : 1);
    m.em(1, QString::number(p.numero) + p.marca());
    m.em(10, p.operador.left(15));
    if (!dataVazia(p.data))
        m.em(27, data(p.data));
    // A package without a customer code still shows the name it carries.
    if (p.cliente)
        m.ate(42, QString::number(*p.cliente));
    m.em(44, p.nome.left(50));
    if (!o.semValores) {
        m.ate(105, valor(p.produtos));
        // The amount is printed as it comes and the sign follows as text. The arithmetic sign is
        // applied separately, where imprimePacotes sums.
        m.ate(133, valor(p.total) + (p.devolucao() ? QStringLiteral(" -") : QStringLiteral(" +")));
    }
    m.imprime();
    if (obs) {
        m.em(5, QStringLiteral("Obs: ") + p.obs1 + QStringLiteral(" / ") + p.obs2);
        m.imprime();
    }
}

void linhaItem(Molde& m, const OpcoesPacotes& o, const ItemPacote& i)
{
    m.TestaEnd(1);
    m.ate(10, QString::number(i.codigo));
    m.em(13, i.barras);
    // The cuts keep the columns apart: 30 characters, a space and 20 more starting at column 27
    // end at 77, just before the reference at 78.
    m.em(27, i.nome.left(30) + QLatin1Char(' ') + i.complemento.left(20));
    m.em(78, i.referencia);
    m.ate(95, curto(i.quantidade));
    m.em(97, i.unidade);
    if (!o.semValores) {
        m.ate(113, decimais(i.unitario, 3));
        m.ate(128, valor(i.subtotal));
    }
    m.imprime();
    // Trimming only decides whether a text counts as empty; what gets printed is the untrimmed
    // original. With both blank the item takes a single line.
    const QString a1 = i.aplicacao.trimmed(), a2 = i.aplicacao2.trimmed();
    if (a1.isEmpty() && a2.isEmpty())
        return;
    m.TestaEnd(1);
    m.em(16, QStringLiteral("Aplicacao: ") + (!a1.isEmpty() && !a2.isEmpty() ? i.aplicacao + QStringLiteral(" / ") + i.aplicacao2
                                              : !a1.isEmpty()                 ? i.aplicacao
                                                                              : i.aplicacao2));
    m.imprime();
}

// Closes the conference with a rule and the totals gathered in s. It prints even when no package
// was selected, showing the initial sums.
void linhaTotal(Molde& m, const OpcoesPacotes& o, const Conferidos& s)
{
    m.TestaEnd(2);
    m.regua();
    m.ate(63, QString::fromUtf8("Total de conferência:"));
    // The packages alone read no items: no quantity to show.
    if (o.comItens)
        m.ate(85, curto(s.quantidade));
    if (!o.semValores) {
        m.ate(105, decimais(s.produtos, 2, false));
        m.ate(133, decimais(s.total, 2, false));
    }
    m.imprime();
}

} // namespace

// Orders take precedence: with filtro.pedidos set the title is the same whether or not items are
// listed.
QString tituloPacotes(const OpcoesPacotes& o)
{
    if (o.filtro.pedidos)
        return QStringLiteral("Relatório de pedidos de venda");
    return o.comItens ? QString::fromUtf8("Relatório de conferência de cupom condicional com itens")
                      : QString::fromUtf8("Relatório de conferência de cupom condicional");
}

// Runs the conference in one pass, printing while the query is walked. Nothing is read until the
// frame has opened. A cancelled run leaves through the exception of passo, so neither the total
// line nor fecha is reached.
bool imprimePacotes(Molde& m, Base b, const OpcoesPacotes& o, const QDate& hoje)
{
    m.largura = 135;
    QList<std::tuple<int, QString, QString>> cab{{1, QStringLiteral("Cupom"), E},
                                                 {10, QStringLiteral("Vendedor"), E},
                                                 {27, QString::fromUtf8("Emissão"), E},
                                                 {45, QStringLiteral("Cliente"), E}};
    if (!o.semValores) {
        cab.append({105, QStringLiteral("Valor produtos"), D});
        cab.append({123, QStringLiteral("Valor total"), E});
    }
    if (!m.abre(135, tituloPacotes(o), m.blocoTitulo(cab), hoje))
        return false;
    Conferidos s;
    // Adds one package to the totals. It must be called once per package, not once per item row.
    auto soma = [&s](const Pacote& p) {
        s.produtos += p.comSinal(p.produtos);
        s.total += p.comSinal(p.total);
    };
    if (!o.comItens) {
        percorrePacotes(b.db, b.tr, consultaPacotes(o.filtro), [&](const Pacote& p) {
            m.passo();
            linhaPacote(m, o, p);
            soma(p);
        });
    } else {
        // Empty until the first package, so that no rule is drawn above it and no package number
        // has to be reserved to mean none.
        std::optional<int> anterior;
        percorrePacotesItens(b.db, b.tr, consultaPacotesItens(o.filtro), [&](const Pacote& p, const ItemPacote& i) {
            m.passo();
            // Every item row brings its package along; a change of number marks a new one. A
            // package with three items is therefore printed and summed once, as long as the query
            // delivers its items next to each other.
            if (anterior != p.numero) {
                if (anterior) {
                    m.TestaEnd(1);
                    m.regua();
                }
                linhaPacote(m, o, p);
                soma(p);
                anterior = p.numero;
            }
            linhaItem(m, o, i);
            // Every item printed counts, returned ones lowering the sum.
            s.quantidade += p.comSinal(i.quantidade);
        });
    }
    linhaTotal(m, o, s);
    m.fecha();
    return true;
}

// Works on amounts multiplied by 100 before dividing, with 6 passed as the precision. A sale of
// 150 against a cost of 120 gives (15000 - 12000) / 120 = 25, and a sale of 90 gives -25.
Decimal diferencaPercentual(const Decimal& venda, const Decimal& custo)
{
    return DivisaoSegura(venda * Decimal::fromUnits(100, 0) - custo * Decimal::fromUnits(100, 0), custo, 6);
}

namespace {

QString percentual(const Decimal& v)
{
    return decimais(v, 1) + QStringLiteral("%");
}

// A sale value and its cost, gathered side by side for a product, a department or the whole
// report. The value is net of returns.
struct Soma {
    Decimal valor, custo;
};

// Prints the report by product for both models. Call abre first, then grupos for each set of rows,
// with the department heading before and its total after, and totalFim last; closing the run is
// left to the caller. The report total builds up inside across all calls of grupos. The Molde and
// the options are held by reference and must outlive the object.
class ItensPorProduto {
public:
    ItensPorProduto(Molde& m, const OpcoesItensPacote& o) : m(m), o(o) {}

    bool abre(const QDate& hoje)
    {
        const QString titulo = o.totalizador ? (o.porDepartamento ? QStringLiteral("Totalizador por itens departamento ") : QStringLiteral("Totalizador por itens "))
                                             : (o.porDepartamento ? QString::fromUtf8("Relatório de movimento por itens departamento ")
                                                                  : QString::fromUtf8("Relatório de movimento por itens "));
        QList<std::tuple<int, QString, QString>> um{{1, QString::fromUtf8("Código"), E}, {30, QStringLiteral("produto"), E}, {135, QStringLiteral("% Dif."), D}};
        // The totaliser has one line per product, so quantity and subtotal belong to the product
        // heading. The movement puts them in a second heading line, for the rows under each
        // product.
        if (o.totalizador) {
            um.append({80, QStringLiteral("Quantidade"), D});
            if (!o.semValores)
                um.append({122, QStringLiteral("Subtotal"), D});
        }
        m.largura = 135;
        QStringList linhas{m.linhaTitulo(um)};
        if (!o.totalizador) {
            QList<std::tuple<int, QString, QString>> dois{{3, QStringLiteral("Cupom"), E},
                                                          {10, QStringLiteral("Vendedor"), E},
                                                          {30, QString::fromUtf8("Emissão"), E},
                                                          {45, QStringLiteral("Cliente"), E},
                                                          {85, QStringLiteral("Quantidade"), D}};
            if (!o.semValores) {
                dois.append({96, QString::fromUtf8("Unitário"), D});
                dois.append({122, QStringLiteral("Subtotal"), D});
            }
            // The column is headed by up to twelve characters of the chosen entry's text, starting
            // at the sixth; a shorter text gives a shorter or empty heading.
            if (o.comparar)
                dois.append({110, o.textoComparacao.mid(5, 12), D});
            linhas << QString() << m.linhaTitulo(dois);
        }
        linhas << QString(135, QLatin1Char('-'));
        return m.abre(135, titulo, linhas, hoje);
    }

    // The rows of one query, product group by product group; `departamento` is the total the
    // rows also go to in the model by department.
    void grupos(const std::vector<LinhaItemPacote>& linhas, const TesteItens* teste, Soma* departamento)
    {
        // Splits the rows into half-open ranges of one product: codes 7, 7, 9 give [0, 2) and [2,
        // 3). Equal codes must be adjacent, since a code that came back later would open a second
        // group. The inner loop first compares a row with itself, so each round advances by at
        // least one.
        for (size_t i = 0; i < linhas.size();) {
            size_t fim = i;
            while (fim < linhas.size() && linhas[fim].item.codigo == linhas[i].item.codigo)
                ++fim;
            grupo(linhas, i, fim, teste, departamento);
            i = fim;
        }
    }

    void totalDepartamento(const Grupo& g, const Soma& s)
    {
        m.TestaEnd(2);
        if (!o.semValores) {
            m.ate(10, QStringLiteral("Total do departamento: ") + QString::number(g.codigo) + QStringLiteral(" - ") + g.nome);
            m.ate(122, valor(s.valor));
            if (o.comparar)
                comparacao(s);
        }
        m.imprime();
    }

    void cabecalhoDepartamento(const Grupo& g)
    {
        // The underline below is two characters longer than the heading text.
        m.TestaEnd(4);
        m.branco();
        const QString t = QStringLiteral("Departamento: ") + QString::number(g.codigo) + QStringLiteral(" - ") + g.nome;
        m.em(5, t);
        m.imprime();
        m.em(5, QString(t.size() + 2, QLatin1Char('-')));
        m.imprime();
    }

    void totalFim()
    {
        // The movement has already drawn a rule after its last product, so a rule is added here
        // for the totaliser alone. The total covers every row taken, including those of
        // departments whose own total was not printed.
        m.TestaEnd(3);
        if (o.totalizador)
            m.regua();
        if (!o.semValores) {
            m.ate(15, QStringLiteral("Total final dos movimentos:"));
            m.ate(122, valor(relatorio.valor));
            if (o.comparar)
                comparacao(relatorio);
        }
        m.imprime();
    }

private:
    // Adds margin, markup and cost to the line being composed without printing it; the caller must
    // still call imprime.
    void comparacao(const Soma& s)
    {
        m.ate(60, QString::fromUtf8("Diferença: ") + curto(margem(s.valor, s.custo)) + QStringLiteral(" % <<<"));
        m.ate(80, curto(markup(s.valor, s.custo)) + QStringLiteral(" % >>>"));
        m.ate(110, valor(s.custo));
    }

    Decimal custoDaLinha(const LinhaItemPacote& l) const
    {
        // Without a comparison the cost is zero, which lets grupo add it up unconditionally.
        if (!o.comparar)
            return {};
        CustosItem c;
        c.quantidade = l.item.quantidade;
        c.custoMedio = l.custoMedio;
        c.custoOriginal = l.custoOriginal;
        c.compraCadastro = l.compraCadastro;
        return custoDoItem(*o.comparar, true, c);
    }

    // Prints one product from the rows [de, ate) and adds them to the product, report and, if
    // given, department sums. The heading waits for the first row that passes the test, so a
    // product with all its rows filtered out leaves no trace on paper.
    void grupo(const std::vector<LinhaItemPacote>& linhas, size_t de, size_t ate, const TesteItens* teste, Soma* departamento)
    {
        bool aberto = false;
        Decimal quantidade;
        Soma produto;
        int tomadas = 0;
        for (size_t k = de; k < ate; ++k) {
            const LinhaItemPacote& l = linhas[k];
            m.passo();
            // The test is null in the model by department, where the query itself was already
            // narrowed to one department.
            if (teste && !teste->passa(l.item.barras, l.departamento))
                continue;
            if (!aberto) {
                linhaProduto(l.item);
                aberto = true;
            }
            const Decimal custo = custoDaLinha(l);
            const Decimal v = l.pacote.comSinal(l.item.subtotal);
            if (!o.totalizador)
                movimento(l, custo);
            // A returned item lowers the value but its quantity adds up as any other.
            quantidade += l.item.quantidade;
            // The department pointer is null when the whole selection is printed; the check skips
            // it.
            for (Soma* s : {&produto, &relatorio, departamento})
                if (s) {
                    s->valor += v;
                    s->custo += custo;
                }
            ++tomadas;
        }
        if (!aberto)
            return;
        // The totaliser finishes the line that linhaProduto left open. The movement prints a total
        // only for more than one row and, over the whole selection, only if the net value is
        // positive: a sale of 50 and a return of 50 end with just the rule, while by department
        // the total line still appears.
        if (o.totalizador) {
            m.TestaEnd(3);
            m.ate(100, curto(quantidade));
            if (!o.semValores)
                m.ate(122, valor(produto.valor));
            if (o.comparar)
                m.ate(135, percentual(diferencaPercentual(produto.valor, produto.custo)));
            m.imprime();
        } else if (tomadas > 1 && (o.porDepartamento || produto.valor > Decimal())) {
            m.TestaEnd(3);
            m.ate(15, QStringLiteral("Total movimento p/ item:"));
            m.ate(100, curto(quantidade));
            if (!o.semValores)
                m.ate(122, valor(produto.valor));
            if (o.comparar)
                comparacao(produto);
            m.imprime();
            m.regua();
        } else {
            m.regua();
        }
    }

    void linhaProduto(const ItemPacote& i)
    {
        m.TestaEnd(1);
        m.em(1, QString::number(i.codigo));
        m.em(7, i.barras);
        m.em(25, i.referencia);
        m.em(40, i.nome.left(55) + QLatin1Char(' ') + i.complemento);
        // The totals complete the line.
        if (!o.totalizador)
            m.imprime();
    }

    // Prints one row of the movement. The subtotal appears without its sign, followed by a minus
    // for a return, whereas the sums in grupo use the signed value.
    void movimento(const LinhaItemPacote& l, const Decimal& custo)
    {
        const Pacote& p = l.pacote;
        m.TestaEnd(1);
        m.em(3, QString::number(p.numero) + p.marca());
        m.em(12, p.operador);
        if (!dataVazia(p.data))
            m.em(30, data(p.data));
        // Here a missing or zero customer code hides the name as well, unlike in the package
        // conference.
        if (p.cliente.value_or(0) > 0) {
            m.ate(40, QString::number(*p.cliente));
            m.em(44, p.nome);
        }
        m.ate(85, curto(l.item.quantidade));
        if (!o.semValores) {
            m.ate(96, decimais(l.item.unitario, 3));
            m.ate(122, valor(l.item.subtotal) + (p.devolucao() ? QStringLiteral(" -") : QStringLiteral(" +")));
        }
        if (o.comparar) {
            m.ate(110, valor(custo));
            m.ate(135, percentual(diferencaPercentual(l.item.subtotal, custo)));
        }
        m.imprime();
    }

    Molde& m;
    const OpcoesItensPacote& o;
    Soma relatorio;
};

std::vector<LinhaItemPacote> le(Base b, const ConsultaRelatorio& c)
{
    // The whole result is collected first because the grouping looks ahead to find where a product
    // ends.
    std::vector<LinhaItemPacote> r;
    percorreItensPacote(b.db, b.tr, c, [&r](const LinhaItemPacote& l) { r.push_back(l); });
    return r;
}

} // namespace

// Over the whole selection, sector and departments are checked row by row through TesteItens. By
// department there is one query for each, with its own heading and total, and the report total
// still runs through them all.
bool imprimeItensPacotes(Molde& m, Base b, const OpcoesItensPacote& o, const QDate& hoje)
{
    ItensPorProduto r(m, o);
    if (!r.abre(hoje))
        return false;
    if (!o.porDepartamento) {
        FiltroItens f;
        f.setor = o.filtro.setor;
        f.departamentos = o.filtro.departamentos;
        const TesteItens teste(b.db, b.tr, f);
        r.grupos(le(b, consultaItensPacote(o.filtro)), &teste, nullptr);
    } else {
        QList<Grupo> departamentos = leDepartamentos(b.db, b.tr, o.filtro.departamentos, o.filtro.setor);
        // Ordering by name keeps the sequence in which the departments were read; any other order
        // sorts them by code.
        if (o.filtro.ordem != OrdemItensPacote::Nome)
            std::sort(departamentos.begin(), departamentos.end(), [](const Grupo& a, const Grupo& g) { return a.codigo < g.codigo; });
        for (const Grupo& g : departamentos) {
            m.passo();
            const auto linhas = le(b, consultaItensPacote(o.filtro, g.codigo));
            if (linhas.empty())
                continue;
            r.cabecalhoDepartamento(g);
            Soma s;
            r.grupos(linhas, nullptr, &s);
            // A department whose returns match or exceed its sales gets no total line, though its
            // rows stay in the final total.
            if (s.valor > Decimal())
                r.totalDepartamento(g, s);
        }
    }
    r.totalFim();
    m.fecha();
    return true;
}

namespace {

// A raw material with nothing left, kept until the closing list. The map key is name then code,
// which gives the order by name and keeps two materials of equal name apart.
struct Falta {
    int codigo = 0;
    QString unidade;
    Decimal saldo;
};

// The raw materials of one composite product, each after its product line.
void materiasPrimas(Molde& m, Base b, vk::condicional::AprovacoesMateriaPrima& aprovacoes, int produto, const Decimal& quantidade,
                    std::map<std::pair<QString, int>, Falta>& faltas, QSet<int>& emFalta)
{
    // One raw material of the formula with its stock and purchase orders, copied out so that the
    // query's block ends before any balance is worked out.
    struct Formula {
        int codigo = 0;
        QString nome, unidade;
        Decimal comp, formula, estoque, pedido;
    };
    QList<Formula> formulas;
    {
        // The left join keeps a raw material in the list even when it has no product record. A
        // product without a formula yields no rows, and then only its own line is printed.
        vk::db::Query q(b.db,
                        QStringLiteral("SELECT P.COD_RED, P.NOM_MER, P.QTD_COMP, P.QTD_FORMULA, M.QTD_EST, M.EST_PED_COM, M.UNI_MER "
                                       "FROM PRODUTOCOMPOSTO P LEFT JOIN MERCADORIAS M ON M.COD_RED = P.COD_RED WHERE P.COD_COMP = :c"),
                        {{QStringLiteral("c"), produto}}, b.tr);
        for (q.Open(); !q.Eof(); q.Next())
            formulas << Formula{q.Fields(0).AsInteger(), q.Fields(1).AsString().trimmed(), q.Fields(6).AsString().trimmed(), q.Fields(2).AsDecimal(),
                                q.Fields(3).AsDecimal(), q.Fields(4).AsDecimal(), q.Fields(5).AsDecimal()};
    }
    for (const Formula& f : formulas) {
        // The selection is taken from the approvals it belongs to, whatever its packages' kind.
        const auto s = vk::condicional::saldoMateriaPrima(f.estoque, f.pedido, aprovacoes.quantidade(f.codigo),
                                                          vk::condicional::consumoFormula(f.comp, quantidade, f.formula), true);
        m.TestaEnd(1);
        m.em(5, QStringLiteral("->") + QString::number(f.codigo) + QStringLiteral(" - ") + f.nome);
        m.ate(65, curto(s.estoque));
        m.ate(75, curto(s.consumo));
        m.ate(95, curto(s.outras));
        m.ate(110, curto(s.pedido));
        m.ate(125, curto(s.saldo));
        m.em(127, f.unidade);
        m.imprime();
        // A raw material short in several products keeps its first balance.
        if (s.saldo <= Decimal() && !emFalta.contains(f.codigo)) {
            // The set goes by code alone, while the map key includes the name stored in the
            // formula. Without the set, one material named differently in two formulas would be
            // listed twice. A balance of exactly zero already counts as short.
            emFalta.insert(f.codigo);
            faltas[{f.nome, f.codigo}] = Falta{f.codigo, f.unidade, s.saldo};
        }
    }
}

} // namespace

// Sums each product over the selection and passes that quantity to materiasPrimas. The approvals
// object and the shortage list are created once and shared by all products, so the closing list
// covers the whole run.
bool imprimeComposto(Molde& m, Base b, const OpcoesItensPacote& o, const QDate& hoje)
{
    m.largura = 135;
    m.cabecalhoCurto = true;
    const QStringList titulo{m.linhaTitulo({{1, QStringLiteral("Mercadoria vendida"), E}, {130, QStringLiteral("Quantidade"), D}}),
                             m.linhaTitulo({{5, QStringLiteral("Materia prima"), E},
                                            {65, QStringLiteral("Estoque(+)"), D},
                                            {75, QStringLiteral("venda(-)"), D},
                                            {95, QStringLiteral("outras vendas(-)"), D},
                                            {110, QStringLiteral("Ped.compra(+)"), D},
                                            {130, QStringLiteral("Saldo estoque(=)"), D}}),
                             QString(135, QLatin1Char('-'))};
    if (!m.abre(135, QString::fromUtf8("Relatório de movimento por itens  -  ( Produto composto ) "), titulo, hoje))
        return false;
    FiltroItens fi;
    fi.setor = o.filtro.setor;
    fi.departamentos = o.filtro.departamentos;
    const TesteItens teste(b.db, b.tr, fi);
    const std::vector<LinhaItemPacote> linhas = le(b, consultaItensPacote(o.filtro));
    vk::condicional::AprovacoesMateriaPrima aprovacoes(b.db, b.tr);
    std::map<std::pair<QString, int>, Falta> faltas;
    QSet<int> emFalta;
    for (size_t i = 0; i < linhas.size();) {
        size_t fim = i;
        while (fim < linhas.size() && linhas[fim].item.codigo == linhas[i].item.codigo)
            ++fim;
        bool aberto = false;
        Decimal q;
        for (size_t k = i; k < fim; ++k) {
            const LinhaItemPacote& l = linhas[k];
            m.passo();
            if (!teste.passa(l.item.barras, l.departamento))
                continue;
            if (!aberto) {
                m.TestaEnd(2);
                // This text stays on an open line, because the quantity is known only after the
                // last row of the product.
                m.em(1, QString::number(l.item.codigo) + QStringLiteral(" - ") + l.item.barras + QStringLiteral(" - ") + l.item.nome +
                            QStringLiteral(" - ") + l.item.complemento + QLatin1Char(' ') + l.grade);
                aberto = true;
            }
            // Returns add up as any other row.
            q += l.item.quantidade;
        }
        // The product line has to be printed before the raw materials, which write lines of their
        // own. Products with no accepted row are skipped with their formulas.
        if (aberto) {
            m.ate(130, curto(q));
            // Rows of a group share the product code, so its first row supplies the unit even if
            // the test rejected that row.
            m.em(132, linhas[i].item.unidade);
            m.imprime();
            materiasPrimas(m, b, aprovacoes, linhas[i].item.codigo, q, faltas, emFalta);
        }
        i = fim;
    }
    if (!faltas.empty()) {
        m.TestaEnd(3);
        m.regua();
        m.em(1, QStringLiteral("Materia prima em falta"));
        m.imprime();
        for (const auto& [chave, f] : faltas) {
            m.TestaEnd(1);
            m.em(5, QString::number(f.codigo) + QStringLiteral(" - ") + chave.first);
            m.ate(95, curto(f.saldo));
            m.em(97, f.unidade);
            m.imprime();
        }
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas
