#include "RelatoriosItensCupom.h"
#include "TotalNcm.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <map>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

using Titulos = QList<std::tuple<int, QString, QString>>;

QString zeros(int v, int casas)
{
    return QStringLiteral("%1").arg(v, casas, 10, QLatin1Char('0'));
}

// "#,#0.0": a percentage with one decimal.
QString umaCasa(const Decimal& v)
{
    return decimais(v, 1);
}

// "#0.00": two decimals, no thousands.
QString semMilhar(const Decimal& v)
{
    return decimais(v, 2, false);
}

Decimal tres(const Decimal& v)
{
    return ArredondaCasas(3, v);
}

// The date of a row, blank for the empty one.
QString dataOuBranco(const QDate& d)
{
    return d.isValid() && d != QDate(1899, 12, 30) ? data(d) : QString();
}

// The title lines: the period on its own line, the heading lines, the filter text cut as wide
// as the report after "Filtro selecionado: ", and the rule.
QStringList bloco(Molde& m, const QString& periodo, const QList<Titulos>& cabecalhos, const QString& filtro)
{
    QStringList l;
    if (!periodo.isEmpty())
        l << m.linhaTitulo({{1, periodo, E}});
    for (const Titulos& t : cabecalhos)
        l << m.linhaTitulo(t);
    if (!filtro.isEmpty()) {
        const QString texto = QStringLiteral("Filtro selecionado: ") + filtro;
        for (qsizetype i = 0; i < texto.size(); i += m.largura)
            l << m.linhaTitulo({{1, texto.mid(i, m.largura), E}});
    }
    l << QString(m.largura, QLatin1Char('-'));
    return l;
}

// The comparison's heading: 12 characters from the sixth of the basis entry.
QString textoComparacao(const OpcoesItens& o)
{
    return o.textoBase.mid(5, 12);
}

BaseCusto baseDe(const OpcoesItens& o)
{
    return o.base.value_or(BaseCusto::CompraEncargos);
}

Decimal custoDaLinha(const OpcoesItens& o, const LinhaItem& i)
{
    if (!o.comparar)
        return {};
    return custoDoItem(baseDe(o), o.custoCadastro,
                       {i.quantidade, i.custoItem, i.compraItem, i.custoMedio, i.custoOriginal, i.compraCadastro});
}

// The texts of the product header, kept for its total and the sheet.
struct Produto {
    QString codigo, barras, ncmOuReferencia, nome, unidade;
    Decimal quantidade, subtotal, custo, pendente;
    int linhas = 0;
    bool novo = true;
    void zera(const LinhaItem& i, bool ncm)
    {
        codigo = QString::number(i.codigo);
        barras = i.barras;
        ncmOuReferencia = ncm ? QString::number(i.ncm) : i.referencia;
        nome = i.nome;
        quantidade = subtotal = custo = pendente = Decimal();
        linhas = 0;
        novo = true;
    }
};

struct Totais {
    Decimal subtotal, custo, quantidade, pendente;
};

// A walk of the item rows of one product after another: `linha` for each row, `fecha` when a
// product with an accepted row ends.
template <class Linha, class Fecha>
void porProduto(const std::vector<const LinhaItem*>& itens, Molde& m, Produto& p, bool ncm, Linha&& linha, Fecha&& fecha)
{
    for (size_t k = 0; k < itens.size(); ++k) {
        const LinhaItem& i = *itens[k];
        m.passo();
        if (k == 0 || itens[k - 1]->codigo != i.codigo)
            p.zera(i, ncm);
        linha(i);
        if (p.novo)
            continue;
        if (k + 1 < itens.size() && itens[k + 1]->codigo == i.codigo)
            continue;
        fecha();
    }
}

std::vector<const LinhaItem*> todos(const std::vector<LinhaItem>& v)
{
    std::vector<const LinhaItem*> r;
    r.reserve(v.size());
    for (const LinhaItem& i : v)
        r.push_back(&i);
    return r;
}

// The rows grouped by a key, each group in the query's order.
template <class Chave>
std::map<int, std::vector<const LinhaItem*>> agrupa(const std::vector<LinhaItem>& v, Chave&& chave)
{
    std::map<int, std::vector<const LinhaItem*>> r;
    for (const LinhaItem& i : v)
        r[chave(i)].push_back(&i);
    return r;
}

QList<Grupo> grupos(Base b, const OpcoesItens& o, const std::vector<LinhaItem>& itens)
{
    if (o.grupo == Agrupamento::Fornecedor) {
        QSet<int> codigos;
        for (const LinhaItem& i : itens)
            codigos.insert(i.fornecedor);
        return leFornecedores(b.db, b.tr, codigos);
    }
    // The sector restricts the department list under "Por departamento" only.
    return leDepartamentos(b.db, b.tr, o.filtro.departamentos,
                           o.grupo == Agrupamento::Departamento ? o.filtro.setor : std::optional<QString>());
}

int chaveGrupo(const OpcoesItens& o, const LinhaItem& i)
{
    return o.grupo == Agrupamento::Fornecedor ? i.fornecedor : i.departamento;
}

QString rotuloGrupo(const OpcoesItens& o)
{
    return o.grupo == Agrupamento::Fornecedor ? QStringLiteral("Fornecedor: ") : QStringLiteral("Departamento: ");
}

QString rotuloTotalGrupo(const OpcoesItens& o)
{
    return o.grupo == Agrupamento::Fornecedor ? QStringLiteral("Total do fornecedor: ") : QStringLiteral("Total do departamento: ");
}

// The group header: its text at column 5 and a rule two characters longer under it.
void cabecalhoGrupo(Molde& m, const OpcoesItens& o, const Grupo& g)
{
    m.TestaEnd(4);
    const QString t = rotuloGrupo(o) + QString::number(g.codigo) + QStringLiteral(" - ") + g.nome;
    m.em(5, t);
    m.imprime();
    m.em(5, QString(t.size() + 2, QLatin1Char('-')));
    m.imprime();
}

QString comparacao(const Decimal& venda, const Decimal& custo)
{
    return umaCasa(margem(venda, custo)) + QStringLiteral("% / ") + umaCasa(markup(venda, custo)) + QStringLiteral("%");
}

void diferenca(Molde& m, const Decimal& venda, const Decimal& custo)
{
    m.ate(55, QString::fromUtf8("Diferença: ") + curto(margem(venda, custo)) + QStringLiteral(" % <<<"));
    m.ate(70, curto(markup(venda, custo)) + QStringLiteral(" % >>>"));
}

// ---- movement and totals per product ----

class Movimento {
public:
    Movimento(Molde& m, ModeloItem modelo, const OpcoesItens& o) : m(m), modelo(modelo), o(o) {}

    bool abre(const QDate& hoje)
    {
        m.largura = 160;
        const bool porProduto = o.grupo == Agrupamento::Produto;
        const bool total = modelo == ModeloItem::Totalizador;
        const QString titulo = total ? (porProduto ? QStringLiteral("Totalizador por itens ") : QStringLiteral("Totalizador por itens / departamento "))
                                     : (porProduto ? QString::fromUtf8("Relatório de movimento por itens ")
                                                   : QString::fromUtf8("Relatório de movimento por itens / departamento "));
        Titulos produto{{1, QString::fromUtf8("Código"), E}, {8, QString::fromUtf8("Barras / referência"), E}, {40, QStringLiteral("Produtos"), E}};
        QList<Titulos> cab;
        if (total) {
            produto << std::tuple{85, QStringLiteral("Quantidade"), E} << std::tuple{101, QString::fromUtf8("Média unitário"), E};
            if (o.comparar)
                produto << std::tuple{130, textoComparacao(o), D};
            produto << std::tuple{145, QStringLiteral("SubTotal"), D} << std::tuple{160, QStringLiteral("% Dif."), D};
            cab << produto;
        } else {
            Titulos mov{{3, QStringLiteral("Cupom"), E}, {10, QStringLiteral("Cx/Ven"), E}, {18, QString::fromUtf8("Emissão"), E},
                        {29, QStringLiteral("Placa"), E}, {38, QStringLiteral("Cliente"), E}, {68, QStringLiteral("Forma pag"), E},
                        {85, QStringLiteral("Quant"), E}};
            if (modelo == ModeloItem::Pendentes)
                mov << std::tuple{94, QStringLiteral("Pendente"), E};
            mov << std::tuple{115, QString::fromUtf8("Unitário"), D};
            if (o.comparar)
                mov << std::tuple{130, textoComparacao(o), D};
            mov << std::tuple{145, QStringLiteral("Subtotal"), D} << std::tuple{160, QStringLiteral("% Dif."), D};
            cab << produto << mov;
        }
        m.largura = 160;
        if (!m.abre(160, titulo, bloco(m, o.periodo, cab, o.textoFiltro), hoje))
            return false;
        if (m.planilha()) {
            QStringList h{QStringLiteral("Departamento"), QString::fromUtf8("Código"), QStringLiteral("Barras"),
                          o.imprimeNcm ? QStringLiteral("NCM") : QString::fromUtf8("Referência"), QStringLiteral("Produto"), QStringLiteral("Complemento"),
                          QStringLiteral("Cupom"), QStringLiteral("Caixa"), QStringLiteral("Vendedor"), QString::fromUtf8("Emissão")};
            if (porProduto)
                h << QStringLiteral("Placa");
            h << QStringLiteral("Cliente") << QStringLiteral("Forma pagamento") << QStringLiteral("Quantidade") << QStringLiteral("Unidade")
              << (modelo == ModeloItem::Pendentes ? QStringLiteral("Quantidade Pendente") : QString()) << QString::fromUtf8("Unitário")
              << QStringLiteral("Subtotal") << textoComparacao(o) << QStringLiteral("% Dif.");
            for (const QString& c : h)
                m.texto(c);
            m.gravaLinha();
        }
        return true;
    }

    // One accepted row: header, detail line, sums.
    void aceita(const LinhaItem& i, Produto& p, Totais* grupo)
    {
        if (p.novo)
            cabecalho(p);
        const Decimal custo = custoDaLinha(o, i);
        p.custo += custo;
        fim.custo += custo;
        if (modelo != ModeloItem::Totalizador)
            detalhe(i, p, custo);
        p.quantidade = tres(p.quantidade + i.quantidade);
        fim.quantidade = tres(fim.quantidade + i.quantidade);
        p.pendente = tres(p.pendente + i.pendente);
        fim.pendente = tres(fim.pendente + i.pendente);
        p.subtotal += i.subtotal;
        fim.subtotal += i.subtotal;
        if (grupo) {
            grupo->custo += custo;
            grupo->quantidade = tres(grupo->quantidade + i.quantidade);
            grupo->subtotal += i.subtotal;
        }
        p.unidade = i.unidade;
        p.novo = false;
    }

    void fechaProduto(const Produto& p, bool variasLinhas)
    {
        if (modelo == ModeloItem::Totalizador && p.subtotal > Decimal())
            totalizador(p);
        else if (modelo != ModeloItem::Totalizador && variasLinhas && p.subtotal > Decimal())
            totalProduto(p);
        else
            m.regua();
    }

    void totalGrupo(const Grupo& g, const Totais& t)
    {
        m.TestaEnd(o.comparar ? 4 : 3);
        m.ate(40, rotuloTotalGrupo(o) + QString::number(g.codigo) + QStringLiteral(" - ") + g.nome);
        // The comparison's texts start before column 40: the label keeps its own line.
        if (o.comparar)
            m.imprime();
        m.ate(90, curto(t.quantidade));
        if (o.comparar) {
            diferenca(m, t.subtotal, t.custo);
            m.ate(130, valor(t.custo));
            m.ate(160, valor(t.subtotal - t.custo));
        }
        m.ate(145, valor(t.subtotal));
        m.imprime();
        m.regua();
    }

    void totalFinal()
    {
        m.TestaEnd(2);
        if (modelo == ModeloItem::Totalizador && o.grupo == Agrupamento::Produto) {
            m.branco();
            m.regua();
        }
        m.ate(25, QStringLiteral("Total final dos movimentos:"));
        if (o.comparar) {
            m.ate(130, valor(fim.custo));
            diferenca(m, fim.subtotal, fim.custo);
        } else {
            m.ate(90, QStringLiteral("Total da quantidade:  ") + curto(fim.quantidade));
            if (modelo == ModeloItem::Pendentes)
                m.ate(115, curto(fim.pendente));
        }
        m.ate(145, valor(fim.subtotal));
        m.imprime();
        if (o.comparar) {
            m.ate(160, QString::fromUtf8("Diferença de valor: ") + valor(fim.subtotal - fim.custo));
            m.imprime();
        }
    }

    QString nomeGrupo; // the sheet's first cell under "Por departamento"

private:
    void cabecalho(const Produto& p)
    {
        m.TestaEnd(1);
        m.em(1, p.codigo);
        m.em(8, p.barras + QStringLiteral("  ") + p.ncmOuReferencia);
        m.em(40, p.nome);
        // The totaliser completes the header's line with the product's total.
        if (modelo != ModeloItem::Totalizador)
            m.imprime();
    }

    void primeiraCelula()
    {
        m.texto(o.grupo == Agrupamento::Departamento ? nomeGrupo : QString());
    }

    void detalhe(const LinhaItem& i, const Produto& p, const Decimal& custo)
    {
        const bool pendentes = modelo == ModeloItem::Pendentes;
        m.TestaEnd(1);
        m.ate(8, QString::number(i.cupom));
        m.ate(11, zeros(i.caixa, 2));
        m.em(12, QStringLiteral("/") + zeros(i.vendedor, 3));
        m.em(18, dataOuBranco(i.data));
        m.em(29, i.placa);
        m.em(38, i.nomeCliente.left(30));
        if (o.complemento)
            m.em(65, i.complemento);
        m.em(68, i.forma);
        m.ate(90, curto(i.quantidade) + QLatin1Char(' ') + i.unidade);
        if (pendentes)
            m.ate(100, curto(i.pendente));
        m.ate(115, decimais(i.unitario, 3));
        if (o.comparar) {
            m.ate(130, valor(custo));
            m.ate(160, comparacao(i.subtotal, custo));
        }
        m.ate(145, valor(i.subtotal));
        m.imprime();
        if (!m.planilha())
            return;
        primeiraCelula();
        for (const QString& t : {p.codigo, p.barras, p.ncmOuReferencia, p.nome, o.complemento ? i.complemento : QString(),
                                 QString::number(i.cupom), QString::number(i.caixa), QString::number(i.vendedor), dataOuBranco(i.data)})
            m.texto(t);
        if (o.grupo == Agrupamento::Produto)
            m.texto(i.placa);
        m.texto(i.nomeCliente);
        m.texto(i.forma);
        m.numero(i.quantidade);
        m.texto(i.unidade);
        if (pendentes)
            m.numero(i.pendente);
        else
            m.texto(QString());
        m.numero(i.unitario);
        m.numero(i.subtotal);
        m.numero(custo);
        m.numero(o.comparar ? margem(i.subtotal, custo) : Decimal());
        m.numero(o.comparar ? markup(i.subtotal, custo) : Decimal());
        m.gravaLinha();
    }

    void totalProduto(const Produto& p)
    {
        m.TestaEnd(2);
        m.ate(25, QStringLiteral("Total movimento p/ item:"));
        m.ate(145, valor(p.subtotal));
        if (o.comparar) {
            diferenca(m, p.subtotal, p.custo);
            m.ate(130, valor(p.custo));
            m.ate(160, valor(p.subtotal - p.custo));
        }
        m.ate(90, curto(p.quantidade) + QLatin1Char(' ') + p.unidade);
        if (modelo == ModeloItem::Pendentes)
            m.ate(100, curto(p.pendente));
        m.imprime();
        m.regua();
    }

    void totalizador(const Produto& p)
    {
        m.TestaEnd(2);
        const Decimal media = DivisaoSegura(p.subtotal, p.quantidade, 3);
        m.ate(90, curto(p.quantidade));
        m.em(93, p.unidade);
        m.ate(106, decimais(media, 3));
        if (o.comparar)
            m.ate(130, valor(p.custo));
        m.ate(145, valor(p.subtotal));
        if (o.comparar) {
            m.ate(160, comparacao(p.subtotal, p.custo));
            m.imprime();
            m.ate(160, QStringLiteral("R$:  ") + semMilhar(p.subtotal - p.custo));
        }
        m.imprime();
        if (!m.planilha())
            return;
        primeiraCelula();
        for (const QString& t : {p.codigo, p.barras, p.ncmOuReferencia, p.nome})
            m.texto(t);
        for (int k = 0; k < (o.grupo == Agrupamento::Produto ? 8 : 7); ++k)
            m.texto(QString());
        m.numero(p.quantidade);
        m.texto(p.unidade);
        m.numero(p.pendente);
        m.numero(media);
        m.numero(p.subtotal);
        m.numero(p.custo);
        m.numero(o.comparar ? margem(p.subtotal, p.custo) : Decimal());
        m.numero(o.comparar ? markup(p.subtotal, p.custo) : Decimal());
        m.gravaLinha();
    }

    Molde& m;
    ModeloItem modelo;
    const OpcoesItens& o;
    Totais fim;
};

ModeloItens modeloDaConsulta(ModeloItem modelo, const OpcoesItens& o)
{
    ModeloItens mi;
    if (modelo == ModeloItem::Pendentes)
        mi.entregues = o.grupo == Agrupamento::Produto && o.entregues;
    return mi;
}

} // namespace

bool imprimeMovimentoItens(Molde& m, Base b, ModeloItem modelo, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje)
{
    const std::vector<LinhaItem> itens = leItens(b.db, b.tr, consultaItens(o.filtro, modeloDaConsulta(modelo, o)));
    Movimento mov(m, modelo, o);
    if (!mov.abre(hoje))
        return false;
    Produto p;
    if (o.grupo == Agrupamento::Produto) {
        const TesteItens teste2(b.db, b.tr, o.filtro);
        porProduto(
            todos(itens), m, p, o.imprimeNcm,
            [&](const LinhaItem& i) {
                if (teste.passa(i.cliente) && teste2.passa(i.barras, i.departamento)) {
                    mov.aceita(i, p, nullptr);
                    ++p.linhas;
                }
            },
            [&] { mov.fechaProduto(p, p.linhas > 1); });
    } else {
        const auto porGrupo = agrupa(itens, [&](const LinhaItem& i) { return chaveGrupo(o, i); });
        for (const Grupo& g : grupos(b, o, itens)) {
            m.passo();
            const auto it = porGrupo.find(g.codigo);
            if (it == porGrupo.end())
                continue;
            mov.nomeGrupo = g.nome;
            bool cabecalhoDevido = true;
            Totais t;
            porProduto(
                it->second, m, p, o.imprimeNcm,
                [&](const LinhaItem& i) {
                    // Every row counts for the product's total, accepted or not.
                    ++p.linhas;
                    if (!teste.passa(i.cliente))
                        return;
                    if (cabecalhoDevido) {
                        cabecalhoGrupo(m, o, g);
                        cabecalhoDevido = false;
                    }
                    mov.aceita(i, p, &t);
                },
                [&] { mov.fechaProduto(p, p.linhas > 1); });
            // A group whose sum is not above 0 prints no total and carries nothing on.
            if (t.subtotal > Decimal())
                mov.totalGrupo(g, t);
        }
    }
    mov.totalFinal();
    m.fecha();
    return true;
}

// ---- contribution margin ----

bool imprimeContribuicaoMarginal(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje)
{
    const std::vector<LinhaItem> itens = leItens(b.db, b.tr, consultaItens(o.filtro));
    m.largura = 135;
    const Titulos cab{{3, QString::fromUtf8("Código"), E}, {10, QStringLiteral("Barras"), E},     {25, QStringLiteral("Nome"), E},
                      {91, QStringLiteral("Quantidade"), D}, {103, QStringLiteral("Venda"), D}, {115, QStringLiteral("Custo"), D},
                      {127, QStringLiteral("Lucro"), D},     {135, QStringLiteral("Margem"), D}};
    if (!m.abre(135, QString::fromUtf8("Relatório de contribuição marginal das vendas"), bloco(m, QString(), {cab}, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Departamento", "Código", "Barras", "Produto", "Quantidade", "Venda", "Custo", "Lucro", "Margem"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    const TesteItens teste2(b.db, b.tr, o.filtro);
    Totais fim;
    QString nomeGrupo;
    auto passagem = [&](const std::vector<const LinhaItem*>& linhas, const Grupo* g, Totais* t) {
        bool cabecalhoDevido = g != nullptr;
        Produto p;
        porProduto(
            linhas, m, p, false,
            [&](const LinhaItem& i) {
                if (!teste.passa(i.cliente) || !teste2.passa(i.barras, i.departamento))
                    return;
                if (cabecalhoDevido) {
                    cabecalhoGrupo(m, o, *g);
                    cabecalhoDevido = false;
                }
                const Decimal custo = custoDaLinha(o, i);
                p.custo += custo;
                p.quantidade = tres(p.quantidade + i.quantidade);
                p.subtotal += i.subtotal;
                fim.custo += custo;
                fim.quantidade = tres(fim.quantidade + i.quantidade);
                fim.subtotal += i.subtotal;
                if (t) {
                    t->custo += custo;
                    t->subtotal += i.subtotal;
                }
                ++p.linhas;
                p.novo = false;
            },
            [&] {
                // A product whose sale sums to 0 prints nothing; its cost stays in the totals.
                if (p.subtotal <= Decimal())
                    return;
                m.TestaEnd(2);
                const Decimal l = lucro(p.subtotal, p.custo);
                const Decimal pc = margemSobreCusto(p.subtotal, p.custo);
                m.em(3, p.codigo);
                m.em(10, p.barras);
                m.em(25, p.nome);
                m.ate(91, curto(p.quantidade));
                m.ate(103, semMilhar(p.subtotal));
                m.ate(115, semMilhar(p.custo));
                m.ate(127, semMilhar(l));
                m.ate(135, umaCasa(pc) + QStringLiteral("%"));
                m.imprime();
                if (m.planilha()) {
                    for (const QString& c : {nomeGrupo, p.codigo, p.barras, p.nome})
                        m.texto(c);
                    for (const Decimal& v : {p.quantidade, p.subtotal, p.custo, l, pc})
                        m.numero(v);
                    m.gravaLinha();
                }
            });
        return !cabecalhoDevido;
    };
    if (o.grupo == Agrupamento::Departamento) {
        const auto porDep = agrupa(itens, [](const LinhaItem& i) { return i.departamento; });
        for (const Grupo& g : leDepartamentos(b.db, b.tr, o.filtro.departamentos, o.filtro.setor)) {
            m.passo();
            const auto it = porDep.find(g.codigo);
            if (it == porDep.end())
                continue;
            nomeGrupo = g.nome;
            Totais t;
            if (!passagem(it->second, &g, &t))
                continue;
            m.TestaEnd(3);
            const Decimal l = lucro(t.subtotal, t.custo);
            const Decimal pc = margemSobreCusto(t.subtotal, t.custo);
            m.ate(50, QStringLiteral("Total do departamento: ") + QString::number(g.codigo) + QStringLiteral(" - ") + g.nome);
            m.ate(103, semMilhar(t.subtotal));
            m.ate(115, semMilhar(t.custo));
            m.ate(127, semMilhar(l));
            m.ate(135, umaCasa(pc) + QStringLiteral("%"));
            m.imprime();
            m.regua();
            if (m.planilha()) {
                for (const QString& c : {QStringLiteral("Total do departamento: "), QString::number(g.codigo), g.nome, QString()})
                    m.texto(c);
                for (const Decimal& v : {Decimal(), t.subtotal, t.custo, l, pc})
                    m.numero(v);
                m.gravaLinha();
                for (int k = 0; k < 9; ++k)
                    m.texto(QString());
                m.gravaLinha();
            }
        }
    } else {
        passagem(todos(itens), nullptr, nullptr);
    }
    m.TestaEnd(2);
    m.branco();
    m.regua();
    const Decimal l = lucro(fim.subtotal, fim.custo);
    const Decimal pc = margemSobreCusto(fim.subtotal, fim.custo);
    m.em(20, QStringLiteral("Total final dos movimentos:"));
    m.ate(103, semMilhar(fim.subtotal));
    m.ate(115, semMilhar(fim.custo));
    m.ate(127, semMilhar(l));
    m.ate(135, umaCasa(pc) + QStringLiteral("%"));
    m.imprime();
    if (m.planilha()) {
        for (const QString& c : {QStringLiteral("Total final"), QString(), QString(), QString()})
            m.texto(c);
        for (const Decimal& v : {Decimal(), fim.subtotal, fim.custo, l, pc})
            m.numero(v);
        m.gravaLinha();
    }
    m.fecha();
    return true;
}

// ---- totals with the stock rolled back ----

QHash<int, Decimal> estoquesAoFimDe(vk::db::Database& db, vk::db::Transaction* tr, const QDate& dia)
{
    // A product with no stock-log row at all has no stock here (0), as the report always had.
    vk::db::Query q(db,
                    QStringLiteral("select L.COD_MER, max(M.QTD_EST), "
                                   "sum(case when L.OPER = '+' and L.DATA_ALT > :dia then L.QTD_EST_LOG else 0 end), "
                                   "sum(case when L.OPER = '-' and L.DATA_ALT > :dia then L.QTD_EST_LOG else 0 end) "
                                   "from LOGESTOQUE L left join MERCADORIAS M on M.COD_RED = L.COD_MER group by L.COD_MER"),
                    {{QStringLiteral("dia"), dia}}, tr);
    QHash<int, Decimal> r;
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), tres(q.Fields(1).AsDecimal() - q.Fields(2).AsDecimal() + q.Fields(3).AsDecimal()));
    return r;
}

bool imprimeEstoqueItens(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje)
{
    const std::vector<LinhaItem> itens = leItens(b.db, b.tr, consultaItens(o.filtro));
    const QHash<int, Decimal> estoques = o.filtro.datas ? estoquesAoFimDe(b.db, b.tr, o.filtro.datas->second) : QHash<int, Decimal>();
    QHash<int, QString> departamentos;
    if (o.grupo == Agrupamento::Departamento)
        for (const Grupo& g : leDepartamentos(b.db, b.tr, std::nullopt, std::nullopt))
            departamentos.insert(g.codigo, g.nome);
    m.largura = 135;
    const QList<Titulos> cab{{{1, QString::fromUtf8("Código"), E},
                              {8, QString::fromUtf8("Barras / referência"), E},
                              {30, QStringLiteral("Produtos"), E},
                              {100, QStringLiteral("Est.Inicial"), D},
                              {110, QStringLiteral("Vendas"), D},
                              {135, QStringLiteral("Estoque em: ") + o.fimPeriodo, D}},
                             {{75, QStringLiteral("Estoque vendido (%)"), D},
                              {90, QStringLiteral("Sub Total"), D},
                              {105, QStringLiteral("Custos"), D},
                              {120, QStringLiteral("Lucro"), D},
                              {135, QStringLiteral("Margem"), D}}};
    if (!m.abre(135, QStringLiteral("Totalizador por itens c/ movimento do estoque "), bloco(m, QString(), cab, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const QString& c : {QStringLiteral("Departamento"), QString::fromUtf8("Código"), QStringLiteral("Barras"),
                                 o.imprimeNcm ? QStringLiteral("NCM") : QString::fromUtf8("Referência"), QStringLiteral("Produto"),
                                 QStringLiteral("Estoque inicial"), QStringLiteral("Venda"), QStringLiteral("Unidade"), QStringLiteral("Estoque final"),
                                 QStringLiteral("% Estoque vendido"), QStringLiteral("Subtotal"), textoComparacao(o), QStringLiteral("Lucro bruto"),
                                 QStringLiteral("% Margem")})
            m.texto(c);
        m.gravaLinha();
    }
    const TesteItens teste2(b.db, b.tr, o.filtro);
    Totais fim;
    Produto p;
    int departamento = 0;
    porProduto(
        todos(itens), m, p, o.imprimeNcm,
        [&](const LinhaItem& i) {
            if (!teste.passa(i.cliente) || !teste2.passa(i.barras, i.departamento))
                return;
            if (p.novo) {
                m.em(1, p.codigo);
                m.em(8, p.barras + QStringLiteral("  ") + p.ncmOuReferencia);
                m.em(40, p.nome);
            }
            const Decimal custo = custoDaLinha(o, i);
            p.custo += custo;
            fim.custo += custo;
            p.quantidade = tres(p.quantidade + i.quantidade);
            fim.quantidade = tres(fim.quantidade + i.quantidade);
            p.subtotal += i.subtotal;
            fim.subtotal += i.subtotal;
            p.unidade = i.unidade;
            departamento = i.departamento;
            p.novo = false;
        },
        [&] {
            m.TestaEnd(3);
            const Decimal final = estoques.value(p.codigo.toInt());
            const Decimal inicial = tres(final + p.quantidade);
            // Nothing in stock at the start: no share to show.
            const Decimal vendido = DivisaoSegura(p.quantidade * Decimal::fromUnits(100, 0), inicial, 2);
            const Decimal l = p.subtotal - p.custo;
            const Decimal pc = margemSobreCusto(p.subtotal, p.custo);
            m.ate(100, QStringLiteral("  ") + curto(inicial));
            m.ate(110, curto(p.quantidade));
            m.em(112, p.unidade);
            m.ate(134, curto(final));
            m.imprime();
            m.ate(75, decimais(vendido, 2) + QStringLiteral(" (%)"));
            m.ate(90, semMilhar(p.subtotal));
            m.ate(105, semMilhar(p.custo));
            m.ate(120, umaCasa(l));
            m.ate(135, umaCasa(pc) + QStringLiteral("%"));
            m.imprime();
            m.regua();
            if (m.planilha() && o.grupo != Agrupamento::Fornecedor) {
                m.texto(o.grupo == Agrupamento::Departamento ? departamentos.value(departamento) : QString());
                for (const QString& c : {p.codigo, p.barras, p.ncmOuReferencia, p.nome})
                    m.texto(c);
                m.numero(inicial);
                m.numero(p.quantidade);
                m.texto(p.unidade);
                for (const Decimal& v : {final, vendido, p.subtotal, p.custo, l, pc})
                    m.numero(v);
                m.gravaLinha();
            }
        });
    m.TestaEnd(2);
    m.ate(25, QStringLiteral("Total final dos movimentos:"));
    m.ate(75, QStringLiteral("Vendas= ") + curto(fim.quantidade));
    m.ate(90, semMilhar(fim.subtotal));
    m.ate(105, semMilhar(fim.custo));
    m.ate(120, umaCasa(fim.subtotal - fim.custo));
    m.ate(135, umaCasa(margem(fim.subtotal, fim.custo)) + QStringLiteral("%"));
    m.imprime();
    m.fecha();
    return true;
}

// ---- totals by NCM and by PIS/COFINS code ----

bool imprimeTotalNcm(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje)
{
    std::vector<ItemNcm> contados;
    for (const LinhaItem& i : leItens(b.db, b.tr, consultaItens(o.filtro)))
        if (teste.passa(i.cliente))
            contados.push_back({i.ncm, i.quantidade, i.subtotal});
    return totalizaNcm(m, b, o.periodo, contados, hoje);
}

bool totalizaNcm(Molde& m, Base b, const QString& periodo, const std::vector<ItemNcm>& itens, const QDate& hoje)
{
    m.largura = 95;
    const Titulos cab{{1, QString::fromUtf8("Código NCM - descrição"), E}, {80, QStringLiteral("Quantidade"), D}, {95, QStringLiteral("Valor total"), D}};
    if (!m.abre(95, QString::fromUtf8("Relatório de movimento totalizado por NCM"), bloco(m, periodo, {cab}, QString()), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Código NCM", "descrição", "Quantidade", "Valor total"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    struct Ncm {
        Decimal quantidade, valor;
    };
    std::map<int, Ncm> ncms;
    for (const ItemNcm& i : itens) {
        m.passo();
        Ncm& n = ncms[i.ncm];
        n.quantidade += i.quantidade;
        n.valor += i.valor;
    }
    // The descriptions, read once: by the code, else by the generic code.
    QHash<int, QString> porCodigo, porGenero;
    {
        vk::db::Query q(b.db, QStringLiteral("select COD_NCM, COD_GEN, NOM_NCM from NCM"), {}, b.tr);
        for (q.Open(); !q.Eof(); q.Next()) {
            const int c = q.Fields(0).AsInteger(), g = q.Fields(1).AsInteger();
            if (ncms.count(c) && !porCodigo.contains(c))
                porCodigo.insert(c, q.Fields(2).AsString());
            if (ncms.count(g) && !porGenero.contains(g))
                porGenero.insert(g, q.Fields(2).AsString());
        }
    }
    Decimal total;
    for (const auto& [codigo, n] : ncms) {
        const QString descricao = porCodigo.contains(codigo) ? porCodigo.value(codigo) : porGenero.value(codigo);
        m.TestaEnd(1);
        m.ate(10, QString::number(codigo));
        m.em(13, descricao.left(57));
        m.ate(80, decimais(n.quantidade, 3));
        m.ate(95, valor(n.valor));
        m.imprime();
        total += n.valor;
        if (m.planilha()) {
            m.texto(QString::number(codigo));
            m.texto(descricao);
            m.numero(n.quantidade);
            m.numero(n.valor);
            m.gravaLinha();
        }
    }
    m.branco();
    m.regua();
    m.ate(80, QStringLiteral("Total final: "));
    m.ate(95, valor(total));
    m.imprime();
    m.fecha();
    return true;
}

bool imprimeTotalPisCofins(Molde& m, Base b, const OpcoesItens& o, const TesteCategoria& teste, const QDate& hoje)
{
    const std::vector<LinhaItem> itens = leItens(b.db, b.tr, consultaItens(o.filtro));
    m.largura = 135;
    const Titulos cab{{10, QStringLiteral("CST PIS / COFINS"), E},
                      {100, QStringLiteral("% PIS"), D},
                      {110, QStringLiteral("% COFINS"), D},
                      {130, QStringLiteral("Valor acumulado"), D}};
    if (!m.abre(135, QString::fromUtf8("Relatório totalizador de CST de PIS / COFINS - vendas cupom fiscal "), bloco(m, QString(), {cab}, QString()),
                hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"CST PIS/COFINS", "% PIS", "% COFINS", "Valor acumulado"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    std::map<int, Decimal> porCodigo;
    for (const LinhaItem& i : itens)
        if (teste.passa(i.cliente))
            porCodigo[i.tributoPC] += i.subtotal;
    Decimal total;
    vk::db::Query q(b.db, QStringLiteral("select COD_TRIB, DESC_TRIB, ALIQ_PIS_V, ALIQ_COFINS_V from TRIBUTOS_PC order by PC_ECF, COD_TRIB"), {}, b.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        m.passo();
        const auto it = porCodigo.find(q.Fields(0).AsInteger());
        const Decimal soma = it == porCodigo.end() ? Decimal() : it->second;
        total += soma;
        if (soma <= Decimal())
            continue;
        m.em(10, q.Fields(1).AsString());
        m.ate(100, valor(q.Fields(2).AsDecimal()));
        m.ate(110, valor(q.Fields(3).AsDecimal()));
        m.ate(125, valor(soma));
        m.imprime();
        if (m.planilha()) {
            m.texto(q.Fields(1).AsString());
            m.numero(q.Fields(2).AsDecimal());
            m.numero(q.Fields(3).AsDecimal());
            m.numero(soma);
            m.gravaLinha();
        }
    }
    m.branco();
    m.ate(35, QStringLiteral("Total final dos movimentos:"));
    m.ate(125, valor(total));
    m.imprime();
    m.fecha();
    return true;
}

// ---- totals by date, and by date and tax code ----

namespace {

struct Cadastro {
    QString barras, referencia, unidade;
};

QHash<int, Cadastro> cadastros(Base b)
{
    QHash<int, Cadastro> r;
    vk::db::Query q(b.db, QStringLiteral("select COD_RED, COD_BAR, REF_MER, UNI_MER from MERCADORIAS"), {}, b.tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), {q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString()});
    return r;
}

// Left-aligned, padded with blanks and cut to the width.
QString ajusta(const QString& t, int largura)
{
    return t.left(largura).leftJustified(largura, QLatin1Char(' '));
}

struct Aliquota {
    QString codigo, nome;
    Decimal taxa;
};

} // namespace

bool imprimeTotalData(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje)
{
    const QHash<int, Cadastro> produtos = cadastros(b);
    vk::db::Query q(b.db, consultaItensPorData(o.filtro).sql(), consultaItensPorData(o.filtro).parametros(), b.tr);
    m.largura = 135;
    const Titulos cab{{1, QString::fromUtf8("Código"), E}, {10, QStringLiteral("Barras"), E}, {25, QString::fromUtf8("Referência"), E},
                      {40, QStringLiteral("Produto"), E},  {85, QStringLiteral("Data"), E},   {110, QStringLiteral("Quantidade"), D},
                      {130, QStringLiteral("Sub total"), D}};
    if (!m.abre(135, QStringLiteral("Totalizador por data"), bloco(m, o.periodo, {cab}, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Código", "Barras", "Referência", "Produto", "Unidade", "Data", "Quantidade", "Sub total"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    Decimal produto, geral;
    int anterior = -1;
    q.Open();
    while (!q.Eof()) {
        m.passo();
        m.TestaEnd(1);
        const Decimal total = q.Fields(0).AsDecimal();
        const Decimal quantidade = q.Fields(1).AsDecimal();
        const QDate dia = q.Fields(2).AsDate();
        const QString nome = q.Fields(3).AsString();
        const int codigo = q.Fields(4).AsInteger();
        const Cadastro c = produtos.value(codigo);
        if (codigo != anterior) {
            m.em(1, QString::number(codigo));
            m.em(10, ajusta(c.barras, 15));
            m.em(25, ajusta(c.referencia, 15));
            m.em(40, ajusta(nome, 40));
            m.em(80, c.unidade);
        }
        anterior = codigo;
        m.em(85, dataOuBranco(dia));
        m.ate(110, curto(quantidade));
        m.ate(130, valor(total));
        m.imprime();
        if (m.planilha()) {
            for (const QString& t : {QString::number(codigo), c.barras, c.referencia, nome, c.unidade, dataOuBranco(dia)})
                m.texto(t);
            m.numero(quantidade);
            m.numero(total);
            m.gravaLinha();
        }
        produto += total;
        geral += total;
        q.Next();
        if (q.Eof() || q.Fields(4).AsInteger() != codigo) {
            m.TestaEnd(2);
            m.ate(130, QStringLiteral("Total do produto: ") + valor(produto));
            m.imprime();
            m.regua();
            produto = Decimal();
        }
    }
    m.TestaEnd(1);
    m.ate(130, QStringLiteral("Total do geral: ") + valor(geral));
    m.imprime();
    m.fecha();
    return true;
}

bool imprimeTotalDataTributo(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje)
{
    // The tax codes, read once; every code keeps its own totals.
    QList<Aliquota> aliquotas;
    QHash<QString, Aliquota> porCodigo;
    {
        vk::db::Query a(b.db, QStringLiteral("select COD_PROG, NOM_ALI, ALIQUOTA from ALIQUOTAS order by COD_PROG"), {}, b.tr);
        for (a.Open(); !a.Eof(); a.Next()) {
            const Aliquota x{a.Fields(0).AsString(), a.Fields(1).AsString(), a.Fields(2).AsDecimal()};
            aliquotas << x;
            if (!porCodigo.contains(x.codigo))
                porCodigo.insert(x.codigo, x);
        }
    }
    const ConsultaRelatorio consulta = consultaItensPorDataTributo(o.filtro);
    vk::db::Query q(b.db, consulta.sql(), consulta.parametros(), b.tr);
    m.largura = 95;
    const Titulos cab{{10, QStringLiteral("Data"), E}, {25, QString::fromUtf8("Tributação"), E}, {55, QStringLiteral("% Icms"), E},
                      {70, QStringLiteral("Base Calculo"), D}, {85, QStringLiteral("Valor Icms"), D}};
    if (!m.abre(95, QStringLiteral("Totalizador por data"), bloco(m, o.periodo, {cab}, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Data", "Tributação", "% Icms", "Base Calculo", "Valor Icms"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    struct Soma {
        Decimal base, icms;
    };
    QHash<QString, Soma> porTributo;
    Soma dia, geral;
    q.Open();
    while (!q.Eof()) {
        m.passo();
        m.TestaEnd(1);
        const Decimal total = q.Fields(0).AsDecimal();
        const QDate data = q.Fields(2).AsDate();
        const QString codigo = q.Fields(3).AsString();
        const Aliquota a = porCodigo.value(codigo);
        const Decimal icms = a.taxa > Decimal() ? ArredondaCasas(2, PorCento(total, a.taxa)) : Decimal();
        m.em(10, dataOuBranco(data));
        m.em(25, a.nome);
        m.em(55, curto(a.taxa) + QStringLiteral(" %"));
        m.ate(70, valor(total));
        m.ate(85, valor(icms));
        m.imprime();
        if (m.planilha()) {
            m.texto(dataOuBranco(data));
            m.texto(a.nome);
            m.texto(curto(a.taxa) + QStringLiteral(" %"));
            m.numero(total);
            m.numero(icms);
            m.gravaLinha();
        }
        Soma& t = porTributo[codigo];
        t.base += total;
        t.icms += icms;
        dia.base += total;
        dia.icms += icms;
        q.Next();
        if (q.Eof() || q.Fields(2).AsDate() != data) {
            m.TestaEnd(2);
            m.ate(55, QStringLiteral("Total na data: ") + vk::relatorios::data(data));
            m.ate(70, valor(dia.base));
            m.ate(85, valor(dia.icms));
            m.imprime();
            m.branco();
            if (m.planilha()) {
                m.texto(QString());
                m.texto(QString());
                m.texto(QStringLiteral("Total na data: ") + vk::relatorios::data(data));
                m.numero(dia.base);
                m.numero(dia.icms);
                m.gravaLinha();
            }
            geral.base += dia.base;
            geral.icms += dia.icms;
            dia = Soma();
        }
    }
    m.TestaEnd(3);
    // "Total final: " stands on the left of the first summary line.
    m.ate(20, QStringLiteral("Total final: "));
    if (m.planilha()) {
        m.texto(QStringLiteral("Total final: "));
        for (int k = 0; k < 4; ++k)
            m.texto(QString());
        m.gravaLinha();
    }
    for (const Aliquota& a : aliquotas) {
        const Soma t = porTributo.value(a.codigo);
        if (a.nome.trimmed().isEmpty() || t.base <= Decimal())
            continue;
        m.TestaEnd(1);
        if (m.planilha()) {
            m.texto(QString());
            m.texto(a.nome);
            m.texto(curto(a.taxa) + QStringLiteral(" %"));
            m.numero(t.base);
            m.numero(t.icms);
            m.gravaLinha();
        }
        m.em(25, a.nome);
        m.em(55, curto(a.taxa) + QStringLiteral(" %"));
        m.ate(70, valor(t.base));
        m.ate(85, valor(t.icms));
        m.imprime();
    }
    m.branco();
    if (m.planilha()) {
        m.texto(QStringLiteral("Total final: "));
        m.texto(QString());
        m.texto(QString());
        m.numero(geral.base);
        m.numero(geral.icms);
        m.gravaLinha();
    }
    m.ate(70, valor(geral.base));
    m.ate(85, valor(geral.icms));
    m.imprime();
    m.fecha();
    return true;
}

// ---- CFOP/ICMS of the NFC-e items ----

bool imprimeCfop(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje)
{
    const std::vector<LinhaCfop> linhas = leCfop(b.db, b.tr, consultaCfop(o.filtro));
    m.largura = 135;
    const Titulos cab{{3, QString::fromUtf8("Código"), E}, {10, QStringLiteral("Barras"), E},      {25, QStringLiteral("Nome"), E},
                      {95, QStringLiteral("Total Venda"), D}, {105, QStringLiteral("CFOP"), D},    {115, QStringLiteral("CST"), D},
                      {120, QStringLiteral("ICMS"), D},       {135, QStringLiteral("Valor ICMS"), D}};
    if (!m.abre(135, QString::fromUtf8("Relatório de produtos CFOP/ICMS"), bloco(m, QString(), {cab}, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Código", "Barras", "Nome", "Total Venda", "CFOP", "CST", "ICMS/ST", "Valor ICMS/ST"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    Decimal vendido, icms, icmsSt;
    // The summary per fiscal combination, from the same rows.
    std::map<std::tuple<QString, QString, Decimal, Decimal>, Decimal> resumo;
    for (const LinhaCfop& l : linhas) {
        m.passo();
        m.TestaEnd(1);
        m.em(3, QString::number(l.codigo));
        m.em(10, l.barras);
        m.em(25, l.nome);
        m.ate(95, valor(l.total));
        m.ate(105, l.cfop);
        m.ate(115, l.cst);
        Decimal taxa, imposto;
        if (l.aliquota > Decimal()) {
            taxa = l.aliquota;
            imposto = PorCento(l.total, l.aliquota);
            icms += imposto;
        }
        // With both rates the line shows the ST figures.
        if (l.aliquotaSt > Decimal()) {
            taxa = l.aliquotaSt;
            imposto = PorCento(l.total, l.aliquotaSt);
            icmsSt += imposto;
        }
        m.ate(120, curto(taxa));
        m.ate(135, semMilhar(imposto));
        m.imprime();
        vendido += l.total;
        resumo[{l.cfop, l.cst, l.aliquota, l.aliquotaSt}] += l.total;
        if (m.planilha()) {
            m.texto(QString::number(l.codigo));
            m.texto(l.barras);
            m.texto(l.nome);
            m.numero(l.total);
            m.texto(l.cfop);
            m.texto(l.cst);
            m.numero(taxa);
            m.numero(ArredondaCasas(2, imposto));
            m.gravaLinha();
        }
    }
    m.TestaEnd(3);
    m.regua();
    m.ate(80, QStringLiteral("TOTAIS"));
    m.ate(95, semMilhar(vendido));
    m.ate(115, QStringLiteral("Icms ST: ") + semMilhar(icmsSt));
    m.ate(135, QStringLiteral("Icms: ") + semMilhar(icms));
    m.imprime();
    m.branco();
    if (m.planilha()) {
        m.texto(QStringLiteral("Totais"));
        m.gravaLinha();
    }
    // The summary: the ICMS rate first, rounded per combination.
    for (const auto& [chave, total] : resumo) {
        const auto& [cfop, cst, aliquota, aliquotaSt] = chave;
        m.TestaEnd(1);
        m.ate(95, valor(total));
        m.ate(105, cfop);
        m.ate(115, cst);
        const Decimal taxa = aliquota > Decimal() ? aliquota : aliquotaSt;
        const Decimal imposto = taxa > Decimal() ? ArredondaCasas(2, PorCento(total, taxa)) : Decimal();
        if (taxa > Decimal())
            m.ate(120, curto(taxa));
        m.ate(135, semMilhar(imposto));
        m.imprime();
        if (m.planilha()) {
            for (int k = 0; k < 3; ++k)
                m.texto(QString());
            m.numero(total);
            m.texto(cfop);
            m.texto(cst);
            m.texto(curto(taxa));
            m.numero(imposto);
            m.gravaLinha();
        }
    }
    m.fecha();
    return true;
}

// ---- deliveries ----

bool imprimeEntregas(Molde& m, Base b, const OpcoesItens& o, const QDate& hoje)
{
    const std::vector<LinhaEntrega> entregas = leEntregas(b.db, b.tr, consultaEntregas(o.filtro));
    const bool porProduto = o.grupo == Agrupamento::Produto;
    m.largura = porProduto ? 135 : 160;
    const QList<Titulos> cab{{{1, QString::fromUtf8("Código"), E}, {8, QString::fromUtf8("Barras / referência"), E}, {40, QStringLiteral("Produtos"), E}},
                             {{3, QStringLiteral("Cupom"), E},
                              {10, QStringLiteral("Cx/Ven"), E},
                              {18, QString::fromUtf8("Emissão"), E},
                              {30, QStringLiteral("Entrega"), E},
                              {79, QStringLiteral("Quant Entregue"), E},
                              {110, QString::fromUtf8("Unitário"), D},
                              {127, QStringLiteral("Subtotal"), D}}};
    if (!m.abre(m.largura, QStringLiteral("Entregas efetuadas"), bloco(m, o.periodo, cab, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Departamento", "Código", "Barras", "Referência", "Produto", "Cupom", "Caixa", "Emissão", "Entrega", "Quantidade",
                              "Unidade", "Unitário", "Subtotal"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    Decimal geralQtd, geralSub;
    QString nomeGrupo;
    auto passagem = [&](const std::vector<const LinhaEntrega*>& linhas, const std::function<void()>& antes, Decimal* grupoQtd, Decimal* grupoSub) {
        Decimal qtd, sub;
        QString unidade;
        int contagem = 0;
        for (size_t k = 0; k < linhas.size(); ++k) {
            const LinhaEntrega& e = *linhas[k];
            m.passo();
            if (k == 0 || linhas[k - 1]->codigo != e.codigo) {
                qtd = sub = Decimal();
                contagem = 0;
                if (antes)
                    antes();
                m.TestaEnd(1);
                m.em(1, QString::number(e.codigo));
                m.em(8, e.barras + QStringLiteral("  ") + e.referencia);
                m.em(40, e.nome);
                m.imprime();
            }
            m.TestaEnd(1);
            m.ate(8, QString::number(e.cupom));
            m.ate(11, zeros(e.caixa, 2));
            m.em(18, dataOuBranco(e.data));
            m.em(30, dataOuBranco(e.entrega));
            m.ate(84, curto(e.quantidade) + QLatin1Char(' ') + e.unidade);
            m.ate(110, decimais(e.unitario, 3));
            m.ate(127, valor(e.subtotal));
            m.imprime();
            if (m.planilha() && o.grupo != Agrupamento::Fornecedor) {
                m.texto(porProduto ? QString() : nomeGrupo);
                for (const QString& t : {QString::number(e.codigo), e.barras, e.referencia, e.nome, QString::number(e.cupom), QString::number(e.caixa),
                                         dataOuBranco(e.data), dataOuBranco(e.entrega)})
                    m.texto(t);
                m.numero(e.quantidade);
                m.texto(e.unidade);
                m.numero(e.unitario);
                m.numero(e.subtotal);
                m.gravaLinha();
            }
            qtd = tres(qtd + e.quantidade);
            geralQtd = porProduto ? tres(geralQtd + e.quantidade) : geralQtd + e.quantidade;
            sub += e.subtotal;
            geralSub += e.subtotal;
            if (grupoQtd) {
                *grupoQtd = tres(*grupoQtd + e.quantidade);
                *grupoSub += e.subtotal;
            }
            unidade = e.unidade;
            ++contagem;
            if (k + 1 < linhas.size() && linhas[k + 1]->codigo == e.codigo)
                continue;
            if (contagem < 2) {
                m.regua();
                continue;
            }
            m.TestaEnd(2);
            m.ate(35, QStringLiteral("Total movimento p/ item:"));
            m.ate(127, valor(sub));
            m.ate(84, curto(qtd) + QLatin1Char(' ') + unidade);
            m.imprime();
            m.regua();
        }
    };
    if (porProduto) {
        std::vector<const LinhaEntrega*> todas;
        for (const LinhaEntrega& e : entregas)
            todas.push_back(&e);
        passagem(todas, {}, nullptr, nullptr);
    } else {
        std::map<int, std::vector<const LinhaEntrega*>> porDep;
        for (const LinhaEntrega& e : entregas)
            porDep[e.departamento].push_back(&e);
        for (const Grupo& g : leDepartamentos(b.db, b.tr, o.filtro.departamentos,
                                              o.grupo == Agrupamento::Departamento ? o.filtro.setor : std::optional<QString>())) {
            m.passo();
            const auto it = porDep.find(g.codigo);
            if (it == porDep.end())
                continue;
            nomeGrupo = g.nome;
            bool devido = true;
            Decimal qtd, sub;
            const Grupo grupo{g.codigo, g.nome};
            OpcoesItens comoDepartamento = o;
            comoDepartamento.grupo = Agrupamento::Departamento;
            passagem(
                it->second,
                [&] {
                    if (devido) {
                        cabecalhoGrupo(m, comoDepartamento, grupo);
                        devido = false;
                    }
                },
                &qtd, &sub);
            if (sub > Decimal()) {
                m.TestaEnd(3);
                m.ate(40, QStringLiteral("Total do departamento: ") + QString::number(g.codigo) + QStringLiteral(" - ") + g.nome);
                m.ate(84, curto(qtd));
                m.ate(127, valor(sub));
                m.imprime();
                m.regua();
            }
        }
    }
    m.TestaEnd(2);
    m.ate(25, QStringLiteral("Total final dos movimentos:"));
    m.ate(84, QStringLiteral("Total da quantidade:  ") + curto(geralQtd));
    m.ate(130, valor(geralSub));
    m.imprime();
    m.fecha();
    return true;
}

// ---- the promotion club ----

bool imprimeClube(Molde& m, Base b, const OpcoesItens& o, std::optional<int> promocao, const TesteCategoria& teste, const QDate& hoje)
{
    ModeloItens mi;
    mi.clube = true;
    mi.promocao = promocao;
    const std::vector<LinhaItem> itens = leItens(b.db, b.tr, consultaItens(o.filtro, mi));
    QHash<int, QString> titulos;
    {
        vk::db::Query q(b.db, QStringLiteral("select ID_PROM, TIT_PROM from SCANTECH_PROMO"), {}, b.tr);
        for (q.Open(); !q.Eof(); q.Next())
            titulos.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    }
    m.largura = 135;
    const QList<Titulos> cab{{{1, QString::fromUtf8("Código"), E}, {8, QString::fromUtf8("Barras / referência"), E}, {30, QStringLiteral("Produtos"), E}},
                             {{10, QStringLiteral("Cupom"), E},
                              {18, QStringLiteral("Caixa"), E},
                              {25, QString::fromUtf8("Emissão"), E},
                              {38, QString::fromUtf8("Promoçao"), E},
                              {100, QStringLiteral("Quantidade"), D},
                              {130, QStringLiteral("Desconto"), D}}};
    if (!m.abre(135, QStringLiteral("Relatorio de conferencias - Clube Scanntech "), bloco(m, QString(), cab, o.textoFiltro), hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Código", "Barras", "Produto", "Cupom", "Caixa", "Emissão", "Promoção", "Quantidade", "Unidade", "Desconto"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    const TesteItens teste2(b.db, b.tr, o.filtro);
    Decimal periodo;
    Produto p;
    porProduto(
        todos(itens), m, p, false,
        [&](const LinhaItem& i) {
            if (!teste.passa(i.cliente) || !teste2.passa(i.barras, i.departamento))
                return;
            if (p.novo) {
                m.TestaEnd(1);
                m.em(1, p.codigo);
                m.em(8, p.barras + QStringLiteral("  ") + p.ncmOuReferencia);
                m.em(40, p.nome);
                m.imprime();
            }
            const QString titulo = titulos.value(i.promocao);
            m.TestaEnd(1);
            m.ate(10, QString::number(i.cupom));
            m.ate(18, QString::number(i.caixa));
            m.em(25, data(i.data));
            m.em(38, titulo);
            m.ate(100, curto(i.quantidade) + QLatin1Char(' ') + i.unidade);
            m.ate(130, valor(i.descontoClube));
            m.imprime();
            if (m.planilha()) {
                // The barcode goes as a text cell: its leading zeros stay.
                for (const QString& t : {QString::number(i.codigo), i.barras, i.nome, QString::number(i.cupom), QString::number(i.caixa)})
                    m.texto(t);
                m.texto(data(i.data));
                m.texto(titulo);
                m.numero(i.quantidade);
                m.texto(i.unidade);
                m.numero(i.descontoClube);
                m.gravaLinha();
            }
            p.quantidade = tres(p.quantidade + i.quantidade);
            p.subtotal += i.descontoClube;
            periodo += i.descontoClube;
            ++p.linhas;
            p.novo = false;
        },
        [&] {
            if (p.linhas > 1 && p.subtotal > Decimal()) {
                m.TestaEnd(2);
                m.ate(35, QStringLiteral("Total de desconto do item:"));
                m.ate(95, curto(p.quantidade));
                m.ate(125, valor(p.subtotal));
                m.imprime();
            }
            m.regua();
        });
    m.TestaEnd(2);
    m.branco();
    m.ate(100, QStringLiteral("Total de descontos no periodo:"));
    m.ate(125, valor(periodo));
    m.imprime();
    if (m.planilha()) {
        for (int k = 0; k < 6; ++k)
            m.texto(QString());
        m.texto(QStringLiteral("Total de descontos no periodo:"));
        m.texto(QString());
        m.texto(QString());
        m.numero(periodo);
        m.gravaLinha();
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas
