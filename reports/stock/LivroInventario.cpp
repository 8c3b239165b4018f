#include "LivroInventario.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

namespace vk::relatorios::inventario {

using estoque::Valoracao;
using vk::Decimal;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString plano(const Decimal& v)
{
    return v.toShortString();
}

// The quantities of a run: the base stock (second stock, the typed company's, or the stock)
// rolled back to the past date when there is one.
class Quantidades {
public:
    Quantidades(const FonteLivro& fonte, const OpcoesLivro& o) : m_o(o)
    {
        if (o.empresa) {
            const auto e = mercadorias::estoquesEmpresa(fonte.principal.db, fonte.principal.tr, *o.empresa);
            for (auto it = e.cbegin(); it != e.cend(); ++it)
                if (!it->isEmpty())
                    m_empresa.insert(it.key(), it->first().second);
        }
        if (o.dataRetroativa)
            m_somas = estoque::somasPosteriores(fonte.principal.db, fonte.principal.tr, {*o.dataRetroativa, o.empresa, o.semAjustes});
    }
    Decimal base(const ProdutoInventario& p) const
    {
        if (m_o.estoque2)
            return p.m.estoque2;
        if (m_o.empresa)
            return m_empresa.value(p.m.codigo, Decimal(0));
        return p.m.estoque;
    }
    // The book models: the stock at the past date, else the base.
    Decimal livro(const ProdutoInventario& p) const
    {
        return m_o.dataRetroativa ? estoque::estoqueNaData(base(p), p.m.codigo, m_somas) : base(p);
    }
    // The ST closing: the stock at the past date, else QTD_EST.
    Decimal encerramento(const ProdutoInventario& p) const { return m_o.dataRetroativa ? livro(p) : p.m.estoque; }

private:
    const OpcoesLivro& m_o;
    QHash<int, Decimal> m_empresa;
    estoque::SomasPosteriores m_somas;
};

struct Grupo {
    QString cabecalho;   // "Tributação: ..." or "Departamento: ..."
    QString total;       // "Total da tributação: ..." or "Total do departamento: ..."
    QList<const ProdutoInventario*> produtos;
};

// The groups of a book model, each with its products in the query's order.
QList<Grupo> grupos(const FonteLivro& fonte, const OpcoesLivro& o, const FiltroMercadorias& f, const QList<ProdutoInventario>& produtos)
{
    QList<Grupo> r;
    QHash<int, QList<const ProdutoInventario*>> porChave;
    const bool porTrib = o.modelo == ModeloLivro::PorTributacao;
    for (const ProdutoInventario& p : produtos)
        porChave[porTrib ? p.m.triNfce : p.m.departamento] << &p;
    if (porTrib) {
        for (const Tributacao& t : tributacoesNfce(fonte.relatorio.db, fonte.relatorio.tr))
            r << Grupo{u("Tributação: ") + t.descricao, u("Total da tributação: ") + t.descricao, porChave.value(t.codigo)};
    } else {
        for (const mercadorias::Departamento& d : mercadorias::departamentos(fonte.relatorio.db, fonte.relatorio.tr, f))
            r << Grupo{u("Departamento: ") + QString::number(d.codigo) + u(" - ") + d.nome, u("Total do departamento: ") + d.nome,
                       porChave.value(d.codigo)};
    }
    return r;
}

class Livro {
public:
    Livro(Molde& m, const FonteLivro& fonte, const OpcoesLivro& o, const FiltroMercadorias& f, ResultadoLivro& r)
        : m(m), fonte(fonte), o(o), f(f), res(r), qtd(fonte, o)
    {
        produtos = produtosInventario(fonte.relatorio.db, fonte.relatorio.tr, f);
        teste = mercadorias::preparaTeste(fonte.relatorio.db, fonte.relatorio.tr, f, fonte.noSetor);
        m.repeteTituloNaPlanilha = false;
        m.primeiraPagina = o.paginaInicial;
    }

    bool livro();
    bool totais();
    bool encerramentoSt();

private:
    bool passa(const ProdutoInventario& p, bool setorPorProduto) const { return mercadorias::passaRegistro(p.m, f, teste, setorPorProduto); }
    // The page check, one line kept for the balance to carry; a page opened by it starts with
    // the carried balance.
    void testa(int n)
    {
        const int pagina = m.pagina();
        m.TestaEnd(n + 1);
        if (m.pagina() != pagina && saldoTransportado)
            saldoTransportado();
    }
    void linhaSaldo(const QString& texto, bool comIcms)
    {
        m.ate(115, texto);
        m.ate(133, valor(res.total));
        if (comIcms) {
            m.ate(160, valor(res.totalIcmsSt));
            m.imprimeNegrito();
        } else {
            m.imprime();
        }
    }
    // The carried balance under the first title block, and the sheet's heading row.
    void abreLivro(const QStringList& planilha, bool comIcms)
    {
        m.linhaTransporte = [this, comIcms](Molde&) { linhaSaldo(u("Saldo a transportar"), comIcms); };
        saldoTransportado = [this] { linhaSaldo(u("Saldo transportado"), false); };
        saldoTransportado();
        for (const QString& c : planilha)
            m.texto(c);
        m.gravaLinha();
    }
    // A product line in the buffer (printed by the caller) and its first sheet cells.
    void linhaProduto(const ProdutoInventario& p, const Decimal& preco, const Decimal& q, const Decimal& v);
    void totalLivro(bool comIcms)
    {
        testa(2);
        m.regua();
        m.ate(110, u("Total do inventario"));
        m.ate(133, valor(res.total));
        if (comIcms)
            m.ate(160, valor(res.totalIcmsSt));
        m.imprimeNegrito();
    }

    Molde& m;
    const FonteLivro& fonte;
    const OpcoesLivro& o;
    const FiltroMercadorias& f;
    ResultadoLivro& res;
    Quantidades qtd;
    QList<ProdutoInventario> produtos;
    mercadorias::TesteRegistro teste;
    std::function<void()> saldoTransportado;
};

void Livro::linhaProduto(const ProdutoInventario& p, const Decimal& preco, const Decimal& q, const Decimal& v)
{
    testa(1);
    m.em(1, QString::number(p.m.codigo));
    m.em(7, p.m.barras);
    m.em(30, AjustaLargura(p.m.nome, 40, true));
    m.em(75, p.m.referencia);
    m.ate(100, decimais(preco, 3));
    m.ate(115, curto(q));
    m.em(117, p.m.unidade);
    m.ate(133, valor(v));
    m.texto({});
    m.texto(QString::number(p.m.codigo));
    m.texto(p.m.barras);
    m.texto(p.m.nome);
    m.texto(p.m.referencia);
    m.celula(plano(preco), QStringLiteral("N"));
    m.celula(plano(q), QStringLiteral("N"));
}

bool Livro::livro()
{
    const bool porTrib = o.modelo == ModeloLivro::PorTributacao;
    const QList<Grupo> gs = grupos(fonte, o, f, produtos);
    const bool custoMedio = o.valoracao == Valoracao::CustoMedio;
    // Scaling: pass 1 sums the same walk at average cost, the initial value included.
    res.fator = Decimal(0);
    if (custoMedio && o.valorFinal > Decimal(0)) {
        Decimal soma = o.valorInicial;
        for (const Grupo& g : gs) {
            m.passo();
            for (const ProdutoInventario* p : g.produtos) {
                m.passo();
                if (!passa(*p, porTrib))
                    continue;
                const Decimal v = estoque::valorLinha(Valoracao::CustoMedio, p->precos(), qtd.livro(*p));
                if (estoque::imprimivel(v, o.negativos))
                    soma += v;
            }
        }
        res.fator = estoque::fatorEscala(o.valorFinal, soma);
    }
    res.total = o.valorInicial;
    const QString rotulo = rotuloValoracao(o.valoracao);
    m.largura = 135;
    if (!m.abre(135, u("Livro registro de inventário"),
                m.blocoTitulo({{1, u("Produto"), u("E")}, {90, rotulo, u("E")}, {110, u("Estoque"), u("E")}, {120, u("Valor do estoque"), u("E")}}),
                o.dataLivro))
        return false;
    abreLivro({QString(), u("Reduzido"), u("Cod.Barras"), u("Nome"), u("Referencia"), rotulo, u("Estoque"), u("Valor do estoque")},
              false);
    for (const Grupo& g : gs) {
        m.passo();
        Decimal totalGrupo;
        bool cabecalho = false;
        for (const ProdutoInventario* p : g.produtos) {
            m.passo();
            if (!passa(*p, porTrib))
                continue;
            const Decimal q = qtd.livro(*p);
            const Decimal v = estoque::valorLinha(o.valoracao, p->precos(), q, res.fator);
            if (o.coletaLivro)
                res.linhas << linhaInventario(p->m.codigo, q, v);
            if (!estoque::imprimivel(v, o.negativos))
                continue;
            if (!cabecalho) {
                cabecalho = true;
                testa(porTrib ? 2 : 4);
                if (!porTrib)
                    m.branco();
                m.em(5, g.cabecalho);
                m.imprime();
                if (!porTrib || custoMedio) {
                    m.em(5, QString(int(g.cabecalho.size()) + 2, QLatin1Char('-')));
                    m.imprime();
                }
                m.texto(g.cabecalho);
                m.gravaLinha();
            }
            totalGrupo += v;
            res.total += v;
            if (o.somenteTotalizador)
                continue;
            linhaProduto(*p, estoque::precoUnitario(o.valoracao, p->precos(), res.fator), q, v);
            m.imprime();
            m.numero(v);
            m.gravaLinha();
        }
        if (estoque::imprimivel(totalGrupo, o.negativos)) {
            testa(2);
            if (custoMedio) {
                m.em(80, QString(m.largura - 81, QLatin1Char('-')));
                m.imprime();
            }
            m.ate(110, g.total);
            m.ate(133, valor(totalGrupo));
            m.imprimeNegrito();
        }
    }
    totalLivro(false);
    m.fecha();
    return true;
}

bool Livro::totais()
{
    m.largura = 160;   // the title block is built at the report's width
    if (!m.abre(160, u("Relatorio de totais do estoque"),
                m.blocoTitulo({{1, u("Produto"), u("E")},
                               {105, u("Estoque"), u("D")},
                               {118, u("Vlr.Custo"), u("D")},
                               {133, u("Total Custo"), u("D")},
                               {145, u("Vlr.Venda"), u("D")},
                               {160, u("Total Venda"), u("D")}}),
                o.dataLivro))
        return false;
    for (const char* c : {"", "Reduzido", "Cod.Barras", "Nome", "Referencia", "Estoque", "Valor Custo", "total Custo", "Valor Venda", "Total Venda"})
        m.texto(u(c));
    m.gravaLinha();
    Decimal totalQtd, totalCusto, totalVenda;
    for (const ProdutoInventario& p : produtos) {
        m.passo();
        if (!passa(p, true))
            continue;
        const Decimal q = o.estoqueTotais == EstoqueTotais::Estoque2 ? p.m.estoque2 : p.m.estoque;
        const Decimal k = o.custoTotais == CustoTotais::Compra           ? p.m.custoOperacional
                          : o.custoTotais == CustoTotais::CompraEncargos ? p.m.compra
                                                                         : p.custoEstoque;
        const Decimal v = o.vendaTotais == VendaTotais::Venda2 ? p.m.venda2 : o.vendaTotais == VendaTotais::Minimo ? p.m.venda3 : p.m.venda;
        const Decimal tc = ArredondaCasas(2, q * k);
        const Decimal tv = ArredondaCasas(2, q * v);
        totalQtd = ArredondaCasas(3, totalQtd + q);
        totalCusto = ArredondaCasas(2, totalCusto + tc);
        totalVenda = ArredondaCasas(2, totalVenda + tv);
        testa(1);
        m.em(1, QString::number(p.m.codigo));
        m.em(7, p.m.barras);
        m.em(30, AjustaLargura(p.m.nome, 40, true));
        m.em(75, p.m.referencia);
        m.ate(105, u("  ") + curto(q));
        m.ate(118, decimais(k, 2, false));
        m.ate(133, decimais(tc, 2, false));
        m.ate(145, decimais(v, 2, false));
        m.ate(160, decimais(tv, 2, false));
        m.imprime();
        m.texto({});
        m.texto(QString::number(p.m.codigo));
        m.texto(p.m.barras);
        m.texto(p.m.nome);
        m.texto(p.m.referencia);
        for (const Decimal& x : {q, k, tc, v, tv})
            m.celula(plano(x), QStringLiteral("N"));
        m.gravaLinha();
    }
    testa(2);
    m.regua();
    m.ate(80, u("Total do estoque"));
    m.ate(105, curto(totalQtd));
    m.ate(133, valor(totalCusto));
    m.ate(160, valor(totalVenda));
    m.imprimeNegrito();
    for (int i = 0; i < 4; ++i)
        m.texto({});
    m.texto(u("Total do estoque"));
    for (const Decimal& x : {totalQtd, Decimal(0), totalCusto, Decimal(0), totalVenda})
        m.celula(plano(x), QStringLiteral("N"));
    m.gravaLinha();
    res.total = totalCusto;
    m.fecha();
    return true;
}

bool Livro::encerramentoSt()
{
    res.total = o.valorInicial;
    res.totalIcmsSt = Decimal(0);
    m.largura = 160;
    if (!m.abre(160, u("Livro registro de inventário"),
                m.blocoTitulo({{1, u("Produto"), u("E")},
                               {90, u("BC ST Retida"), u("E")},
                               {110, u("Estoque"), u("E")},
                               {120, u("Valor do estoque"), u("E")},
                               {145, u("% Icms ST"), u("D")},
                               {160, u("Valor ICMS ST"), u("D")}}),
                o.dataLivro))
        return false;
    abreLivro({QString(), u("Reduzido"), u("Cod.Barras"), u("Nome"), u("Referencia"), u("BC ST Retida"), u("Estoque"), u("Valor do estoque"),
               u("% Icms ST"), u("Valor ICMS ST")},
              true);
    for (const ProdutoInventario& p : produtos) {
        m.passo();
        if (!cstEncerramentoSt(p.cst))
            continue;
        const Decimal q = qtd.encerramento(p);
        if (!(q > Decimal(0)))
            continue;
        const Decimal v = ArredondaCasas(2, p.baseStRet * q);
        const Decimal icms = ArredondaCasas(2, PorCento(v, p.icmsSt));
        res.total += v;
        res.totalIcmsSt += icms;
        linhaProduto(p, p.baseStRet, q, v);
        m.ate(145, decimais(p.icmsSt, 0, false));
        m.ate(160, valor(icms));
        m.imprime();
        m.numero(v);
        m.celula(plano(p.icmsSt), QStringLiteral("N"));
        m.numero(icms);
        m.gravaLinha();
        res.linhas << linhaInventario(p.m.codigo, q, v);
    }
    totalLivro(true);
    m.fecha();
    return true;
}

} // namespace

QString rotuloValoracao(Valoracao v)
{
    switch (v) {
    case Valoracao::CustoMedio: return u("Custo médio");
    case Valoracao::CompraOriginal: return u("Valor compra");
    case Valoracao::CompraEncargos: return u("Valor compra + enc");
    case Valoracao::Venda: return u("Valor venda");
    case Valoracao::StRetido: return u("Valor ST Retido");
    }
    return {};
}

bool imprimeLivro(Molde& m, const FonteLivro& fonte, const OpcoesLivro& o, const FiltroMercadorias& f, ResultadoLivro& r)
{
    r = ResultadoLivro{};
    Livro l(m, fonte, o, f, r);
    switch (o.modelo) {
    case ModeloLivro::Totais: return l.totais();
    case ModeloLivro::EncerramentoSt: return l.encerramentoSt();
    default: return l.livro();
    }
}

} // namespace vk::relatorios::inventario
