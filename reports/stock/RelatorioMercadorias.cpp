#include "RelatorioMercadorias.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>
#include <platform/ui/NumberFormat.h>

using vk::Decimal;

namespace vk::relatorios::mercadorias {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString n(int v)
{
    return QString::number(v);
}

// Cut or padded with blanks to `tamanho` characters.
QString ajusta(const QString& t, int tamanho)
{
    return t.left(tamanho).leftJustified(tamanho);
}

// "#,##0.0000" in the user's separators.
QString valor4(const Decimal& v)
{
    return vk::ui::formatNumber(v.round(4), 4, formatoNumeros());
}

// "#,##0.000".
QString valor3(const Decimal& v)
{
    return vk::ui::formatNumber(v.round(3), 3, formatoNumeros());
}

// "#0.00" / "#0.0000": no thousands grouping.
QString simples(const Decimal& v, int casas)
{
    QString t = v.round(casas).toString();
    t.replace(QLatin1Char('.'), formatoNumeros().decimal);
    return t;
}

QString titulo(const Opcoes& o)
{
    const bool dep = o.porDepartamento;
    switch (o.modelo) {
    case Modelo::Lista: return dep ? u("Lista de preços por departamento") : u("Lista de preços");
    case Modelo::ListaIndice: return dep ? u("Lista de Preços por departamento") : u("Lista de preços");
    case Modelo::ConfEst:
    case Modelo::CompEst: return dep ? u("Conferência de estoque por departamento") : u("Conferência de estoque");
    case Modelo::ConferenciaEstRef: return u("Conferência de estoque por departamento");
    case Modelo::UltimasCompras:
        return dep ? u("Conferência de estoque com últimas compras departamento") : u("Conferência de estoque com últimas compras");
    case Modelo::ConfereEstLan:
        return dep ? u("Conferência de estoque p/ departamento para lançamentos") : u("Conferência de estoque para lançamentos");
    case Modelo::ConfCad: return dep ? u("Conferência de cadastro por departamento") : u("Conferência de cadastro");
    case Modelo::Sped: return dep ? u("Conferência dados para SPED por departamento") : u("Conferência dados para SPED");
    case Modelo::Lotes: return u("Conferência de lotes de compra");
    case Modelo::Grade: return u("Conferência de grade de produtos");
    case Modelo::Seriais: return u("Conferência de seriais");
    case Modelo::Formatado: return dep ? u("Relatório de produtos por departamento") : u("Relatório de produtos");
    }
    return {};
}

using Partes = QList<std::tuple<int, QString, QString>>;

// One run of the product report: the window's state, the frame and the running totals.
class Execucao {
public:
    Execucao(Molde& m, const FonteMercadorias& fonte, Configuracao& c, const Opcoes& o) : m(m), fonte(fonte), c(c), o(o) {}

    bool roda(const FiltroMercadorias& f, const QDate& hoje);

private:
    // The heading lines and the sheet's heading row of the chosen model; the empty names that
    // get a default are stored here.
    QList<Partes> cabecalhos(QStringList& planilha);
    void grupo(const Departamento& d);
    void linhaProduto(const Mercadoria& p, const QString& departamento);
    // The company stock of a product: the chosen company's written ending at `coluna` in the line
    // being built, or the line of all companies printed on its own.
    void estoqueEmpresa(int produto, int coluna);
    // The company stock read: the stock text ("0" without rows), the list of all companies.
    QString leEmpresa(int produto, QString& lista);
    bool porEmpresa() const { return c.estoqueEmpresa && o.empresa.has_value(); }
    bool todasEmpresas() const { return c.estoqueEmpresa && !o.empresa.has_value(); }
    QString precoVenda(const Mercadoria& p) const { return c.quatroCasas ? valor4(p.venda4) : valor(p.venda); }
    Decimal baseVenda(const Mercadoria& p) const { return c.quatroCasas ? p.venda4 : p.venda; }
    void totalDepartamento(const QString& nomeDep);
    void lotesDeCompra(const FiltroMercadorias& f);
    void grade(const FiltroMercadorias& f);
    void listaSeriais(const FiltroMercadorias& f);
    // The formatted report's heading (`p` null) or a product's line, cut in pieces of the
    // report's width; the sheet's cells (text, tag) in `celulas`.
    QStringList textoFormatado(bool cabecalho, const Mercadoria* p, const QString& departamento, QStringList& celulas);
    QStringList linhasFormatadas;
    NomesCodigos nomes;
    void totalGeral();

    Molde& m;
    const FonteMercadorias& fonte;
    Configuracao& c;
    const Opcoes& o;
    EstoquesEmpresa empresas;
    std::unique_ptr<UltimasCompras> compras;
    RegrasSped sped;
    QString textoEmpresa;
    Decimal numeroEmpresa;
    int linhasDepartamento = 0;
    // "Conferência de estoque": stock and fiscal stock; "com referência": value and quantity.
    Decimal estDep, est2Dep, estGeral, est2Geral;
    Decimal valorDep, qtdDep, valorGeral, qtdGeral;
};

QList<Partes> Execucao::cabecalhos(QStringList& p)
{
    const QString ref = c.rotuloReferencia();
    auto nome = [](QString& guardado, const QString& padrao) -> QString {
        if (guardado.isEmpty())
            guardado = padrao;
        return guardado;
    };
    QString dep = o.porDepartamento ? u("Departamento") : QString();
    switch (o.modelo) {
    case Modelo::Lista: {
        Partes l{{1, u("Reduzido"), E}, {10, u("Barras"), E}, {30, u("Unidade"), E}, {38, u("Produto"), E}};
        if (o.referencia)
            l << Partes::value_type{70, ref, E};
        l << Partes::value_type{100, nome(c.nomeVenda[0], u("Vlr venda")), D};
        if (o.venda2)
            l << Partes::value_type{115, nome(c.nomeVenda[1], u("Vlr venda 2")), D};
        if (o.vendaMinimo)
            l << Partes::value_type{133, nome(c.nomeVenda[2], u("Vlr mínimo")), D};
        if (o.porDepartamento)
            p << u("Departamentos");
        p << u("Reduzido") << u("Barras") << u("Unidade") << u("Produto") << u("Referência") << c.nomeVenda[0] << c.nomeVenda[1]
          << c.nomeVenda[2];
        return {l};
    }
    case Modelo::ListaIndice: {
        const QString preco = c.nomeVenda[0].isEmpty() ? u(" Vlr Venda") : c.nomeVenda[0].left(10);
        if (!dep.isEmpty())
            p << dep;
        p << u("Reduzido") << u("Barras") << u("Unidade") << u("Produto") << preco;
        for (const QString& d : c.dataIndice)
            p << d;
        return {{{1, u("Reduzido Barras       Unid Produto"), E}, {m.largura, preco + u(" ") + c.cabecalhoIndices(), D}}};
    }
    case Modelo::ConfEst: {
        Partes l{{1, u("Produto"), E}};
        if (o.referencia)
            l << Partes::value_type{62, ref, E};
        l << Partes::value_type{88, nome(c.nomeVenda[0], u("Valor de venda")), D} << Partes::value_type{100, u("Est.mínimo"), D}
          << Partes::value_type{112, u("Est.máximo"), D};
        if (o.estoque2)
            l << Partes::value_type{135, nome(c.nomeEstoqueFiscal, u("Estoque2")), D};
        l << Partes::value_type{122, u("Estoque"), D};
        if (!dep.isEmpty())
            p << dep;
        p << u("Reduzido") << u("Barras") << u("Produto") << u("Unidade") << u("Referencia") << c.nomeVenda[0] << u("Estoque mínimo")
          << u("Estoque máximo") << u("Estoque") << c.nomeEstoqueFiscal
          << (todasEmpresas() ? u("Estoque Unidades") : porEmpresa() ? u("Estoque Unidade ") + n(*o.empresa) : QString());
        return {l};
    }
    case Modelo::CompEst: {
        Partes l{{1, u("Produto"), E}};
        if (o.referencia)
            l << Partes::value_type{70, ref, E};
        if (c.estoqueFiscal)
            l << Partes::value_type{80, c.nomeEstoqueFiscal, D};
        l << Partes::value_type{115, u("Est fisico"), D} << Partes::value_type{135, u("Diferença"), D};
        if (!dep.isEmpty())
            p << dep;
        p << u("Reduzido") << u("Barras") << u("Produto") << u("Unidade") << u("Referencia") << c.nomeEstoqueFiscal << u("Est fisico")
          << QString() << u("Diferença") << (todasEmpresas() ? u("Estoque Unidades") : QString());
        return {l};
    }
    case Modelo::ConferenciaEstRef: {
        Partes l{{1, u("Codigo barras"), E}, {20, u("Referência"), E}};
        if (o.mostrarNome)
            l << Partes::value_type{40, u("Produto"), E} << Partes::value_type{80, nome(c.nomeVenda[0], u("Valor venda")), D};
        else
            l << Partes::value_type{80, u("Valor custo"), D};
        l << Partes::value_type{95, u("Estoque"), D};
        p << u("Departamento") << u("Código de barras") << u(" Referência") << u("Produto") << c.nomeVenda[0] << u("Valor custo")
          << u("Estoque") << (todasEmpresas() ? u("Estoque Unidades") : QString());
        return {l};
    }
    case Modelo::ConfereEstLan:
        if (!dep.isEmpty())
            p << dep;
        p << u("Reduzido") << u("Barras") << u("Produto") << u("Unidade") << u("Estoque") << u("Nova quantidade") << u("Valor custo")
          << u("Novo custo");
        return {{{1, u("Produto"), E},
                 {66, u("Unidade"), E},
                 {80, u("Estoque"), D},
                 {100, u("Nova quantidade"), D},
                 {120, u("Valor de custo"), D},
                 {135, u("Novo custo"), D}}};
    case Modelo::ConfCad: {
        Partes l1{{1, u("Produto"), E},
                  {60, u("Referencia"), E},
                  {100, nome(c.nomeVenda[0], u("Valor de venda")), D},
                  {117, u("Localizacao"), E},
                  {130, u("ICMS"), E}};
        Partes l2{{15, u("Valor de compra"), D}, {30, u("Valor de custo"), D}, {42, u("Est.minimo"), D}, {55, u("Est.máximo"), D},
                  {68, u("Estoque"), D}};
        if (c.estoqueFiscal)
            l2 << Partes::value_type{80, c.nomeEstoqueFiscal, D};
        l2 << Partes::value_type{85, u("Ult.compra"), E} << Partes::value_type{98, u("Ult.venda"), E}
           << Partes::value_type{112, u("Garantia"), E} << Partes::value_type{122, u("Cód.anterior"), E};
        if (!dep.isEmpty())
            p << dep;
        p << u("Reduzido") << u("Barras") << u("Produto") << u("unidade") << u("Referencia") << c.nomeVenda[0] << u("Valor em letras")
          << u("Localização") << u("ICMS") << u("Valor de compra") << u("Valor de custo") << u("Est.minimo") << u("Est.máximo")
          << u("Estoque") << c.nomeEstoqueFiscal << u("Ult.compra") << u("Ult.venda") << u("Garantia") << u("Código anterior")
          << (todasEmpresas() ? u("Estoque Unidades") : QString());
        return {l1, l2};
    }
    case Modelo::Sped:
        if (!dep.isEmpty())
            p << dep;
        p << u("Reduzido") << u(" Barras") << u("Produto") << u("CST ICM") << u("% ICMS") << u("% B.C.") << u("% MVA") << u("% ICM.ST.")
          << u("%IPI") << u("VENDA") << u("COMPRA") << u("VENDA N.T.") << u("COMPRA N.T.") << u("CST PC - ECF") << u("% PIS")
          << u("% COFINS") << u("CFOP-ECF") << u("CST-ECF") << u("NCM") << u("Nat.Rec.");
        return {{{1, u("Reduzido"), E},
                 {10, u("Barras"), E},
                 {40, u("Produto"), E},
                 {90, u("|"), E},
                 {92, u("CST ICM"), E},
                 {108, u("% ICMS"), D},
                 {116, u("% B.C."), D},
                 {124, u("% MVA"), D},
                 {135, u("% ICM.ST."), D}},
                {{8, u("%IPI"), D},
                 {10, u("CST do IPI"), E},
                 {21, u("VENDA"), E},
                 {28, u("COMPRA"), E},
                 {36, u("VENDA N.T."), E},
                 {48, u("COMPRA N.T."), E},
                 {61, u("|"), E},
                 {63, u("CST PC - ECF"), E},
                 {88, u("% PIS"), D},
                 {98, u("% COFINS"), D},
                 {103, u("CFOP-ECF"), E},
                 {113, u("CST-ECF"), E},
                 {125, u("NCM"), D},
                 {135, u("Nat.Rec."), D}}};
    case Modelo::Lotes:
        p << u("Código") << u("Produto") << u("Nome genérico") << u("N.resgistro") << u("Apresentação da quantidade") << u("Valor venda")
          << u("Valor custo") << u("Nota fiscal") << u("Data nota") << u("Fornecedor") << u("Lote") << u("Fabricação") << u("Validade")
          << u("Qtd recebida") << u("Qtd disponível");
        return {{{1, u("Código"), E},
                 {10, u("Produto"), E},
                 {40, u("Nome genérico"), E},
                 {70, u("N.resgistro"), E},
                 {85, u("Apresentação da quantidade"), E},
                 {133, u("Estoque"), D},
                 {147, u("Valor venda"), D},
                 {160, u("Valor custo"), D}},
                {{5, u("Nota fiscal"), E},
                 {17, u("Data nota"), E},
                 {28, u("Fornecedor"), E},
                 {70, u("Lote"), E},
                 {90, u("Fabricação"), E},
                 {105, u("Validade"), E},
                 {132, u("Qtd recebida"), D},
                 {155, u("Qtd disponível"), D}}};
    case Modelo::Formatado:
        // Printed in pieces of the report's width.
        for (const QString& t : textoFormatado(true, nullptr, {}, p))
            linhasFormatadas << t;
        return {};
    case Modelo::Seriais: {
        Partes l{{2, u("Código de barras"), E}, {25, u("Produto"), E}, {60, u("Estoque"), E}};
        if (c.estoqueFiscal)
            l << Partes::value_type{70, c.nomeEstoqueFiscal, E};
        p << u("Código de barras") << u(" Produto") << u("Estoque") << c.nomeEstoqueFiscal << u("Serial") << u("DataCompra")
          << (todasEmpresas() ? u("Estoque Unidades") : porEmpresa() ? u("Estoque Unidade ") + n(*o.empresa) : QString());
        return {l};
    }
    case Modelo::Grade:
        p << u("Reduzido") << u("Barras") << u("Produto") << u("Estoque produto") << u("Valor venda") << u("Codigo barra grade")
          << u("Referência grade") << u("Nome grade") << u("Quantidade grade");
        return {{{1, u("Produto"), E}, {90, u("Estoque produto"), D}, {125, u("Valor venda"), D}},
                {{25, u("Codigo barra grade"), E}, {45, u("Referência grade"), E}, {65, u("Nome grade"), E}, {100, u("Quantidade grade"), D}}};
    case Modelo::UltimasCompras:
        if (o.porDepartamento)
            p << u("Departamentos");
        p << u("Reduzido") << u("Barras") << u("Unidade") << u("Produto") << u("Estoque") << u("Compra+Enc.") << u("Últimas compras");
        return {{{1, u("Reduzido"), E},
                 {10, u("Barras"), E},
                 {25, u("Unid"), E},
                 {31, u("Produto"), E},
                 {85, u("Estoque"), D},
                 {98, u("Compra+Enc."), D},
                 {100, u("Últimas compras"), E}}};
    }
    return {};
}

QString Execucao::leEmpresa(int produto, QString& lista)
{
    numeroEmpresa = Decimal(0);
    QString estoque = u("0");
    for (const auto& [empresa, qtd] : empresas.value(produto)) {
        lista += n(empresa) + u(" = ") + curto(qtd) + u(" / ");
        numeroEmpresa = qtd;
        estoque = curto(qtd);
    }
    if (porEmpresa())
        textoEmpresa = estoque == QLatin1String("0") ? QString() : estoque;
    return estoque;
}

void Execucao::estoqueEmpresa(int produto, int coluna)
{
    QString lista;
    const QString estoque = leEmpresa(produto, lista);
    if (porEmpresa()) {
        m.ate(coluna, estoque);
    } else if (!lista.isEmpty()) {
        m.TestaEnd(1);
        m.ate(coluna, u("( ") + lista + u(" )"));
        m.imprime();
        textoEmpresa = lista;
    }
}

void Execucao::grupo(const Departamento& d)
{
    m.TestaEnd(4);
    m.branco();
    const QString t = u("Departamento: ") + n(d.codigo) + u(" - ") + d.nome;
    m.em(5, t);
    m.imprime();
    m.em(5, QString(int(t.size()) + 2, QLatin1Char('-')));
    m.imprime();
}

void Execucao::linhaProduto(const Mercadoria& p, const QString& departamento)
{
    const bool dep = o.porDepartamento;
    auto inicioPlanilha = [&] {
        if (dep)
            m.texto(departamento);
    };
    switch (o.modelo) {
    case Modelo::Lista:
        m.TestaEnd(1);
        m.em(38, QString(60, QLatin1Char('.')));
        if (o.referencia)
            m.em(70, p.referencia);
        m.em(1, n(p.codigo));
        m.em(10, p.barras);
        m.ate(30, p.unidade);
        m.em(38, p.nome.left(32));
        m.ate(100, precoVenda(p));
        if (o.venda2)
            m.ate(115, valor(p.venda2));
        if (o.vendaMinimo)
            m.ate(133, valor(p.venda3));
        m.imprime();
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.unidade, p.nome, p.referencia})
                m.texto(t);
            m.numero(baseVenda(p));
            m.numero(p.venda2);
            m.numero(p.venda3);
            m.gravaLinha();
        }
        return;
    case Modelo::ListaIndice: {
        m.TestaEnd(1);
        m.em(1, n(p.codigo));
        m.em(8, p.barras);
        m.em(23, p.unidade);
        m.em(28, QString(130, QLatin1Char('.')));
        m.em(28, p.nome.left(45));
        const Decimal base = baseVenda(p);
        QString precos = simples(base, c.quatroCasas ? 4 : 2).rightJustified(10);
        std::array<Decimal, 8> indices{};
        for (int i = 0; i < 8; ++i)
            if (c.indiceAtivo(i)) {
                indices[size_t(i)] = ArredondaCasas(2, base * c.fatorIndice[size_t(i)]);
                precos += simples(indices[size_t(i)], 2).rightJustified(10);
            }
        m.ate(m.largura, precos);
        m.imprime();
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.unidade, p.nome})
                m.texto(t);
            m.numero(base);
            for (const Decimal& v : indices)
                m.numero(v);
            m.gravaLinha();
        }
        return;
    }
    case Modelo::ConfEst:
        m.TestaEnd(1);
        textoEmpresa.clear();
        m.em(1, n(p.codigo));
        m.em(7, p.barras);
        m.em(22, ajusta(p.nome, 35));
        m.em(58, ajusta(p.unidade, 3));
        if (o.referencia)
            m.em(62, ajusta(p.referencia, 15));
        m.ate(88, precoVenda(p));
        m.ate(100, curto(p.minimo));
        m.ate(112, curto(p.maximo));
        if (porEmpresa())
            estoqueEmpresa(p.codigo, 122);
        else
            m.ate(122, curto(p.estoque));
        if (o.estoque2)
            m.ate(135, curto(p.estoque2));
        m.imprime();
        if (todasEmpresas())
            estoqueEmpresa(p.codigo, 115);
        // The totals sum the register's stock, also where a company's stock was printed.
        estDep += p.estoque;
        if (o.estoque2)
            est2Dep += p.estoque2;
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.nome, p.unidade, p.referencia})
                m.texto(t);
            for (const Decimal& v : {baseVenda(p), p.minimo, p.maximo, p.estoque, p.estoque2})
                m.numero(v);
            m.texto(textoEmpresa);
            m.gravaLinha();
        }
        return;
    case Modelo::CompEst: {
        const Decimal diferenca = p.estoque2 - p.estoque;
        textoEmpresa.clear();
        if ((o.selecao == Selecao::Sobra && !(diferenca > Decimal(0))) || (o.selecao == Selecao::Falta && !(diferenca < Decimal(0))))
            return;
        m.TestaEnd(1);
        m.em(1, n(p.codigo));
        m.em(7, p.barras);
        m.em(25, ajusta(p.nome, 38));
        m.em(64, ajusta(p.unidade, 3));
        if (o.referencia)
            m.em(70, ajusta(p.referencia, 28));
        m.ate(100, curto(p.estoque2));
        if (porEmpresa())
            estoqueEmpresa(p.codigo, 115);
        else
            m.ate(115, curto(p.estoque));
        QString marca;
        if (diferenca > Decimal(0)) {
            marca = u("Sobrando");
            m.em(118, marca);
            m.ate(135, curto(diferenca));
        } else if (diferenca < Decimal(0)) {
            marca = u("Faltando");
            m.em(118, marca);
            m.ate(135, u(" ") + curto(diferenca));
        }
        m.imprime();
        if (todasEmpresas())
            estoqueEmpresa(p.codigo, 100);
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.nome, p.unidade, p.referencia})
                m.texto(t);
            m.numero(p.estoque2);
            m.numero(p.estoque);
            m.texto(marca);
            m.numero(diferenca);
            m.texto(textoEmpresa);
            m.gravaLinha();
        }
        return;
    }
    case Modelo::ConferenciaEstRef: {
        m.TestaEnd(1);
        textoEmpresa.clear();
        Decimal quantidade = p.estoque;
        if (porEmpresa()) {
            // The chosen company's stock counts; nothing of it is written here.
            QString lista;
            leEmpresa(p.codigo, lista);
            quantidade = numeroEmpresa;
        }
        m.em(1, p.barras);
        m.em(20, p.referencia);
        Decimal preco, valorLinha;
        if (o.mostrarNome) {
            m.em(40, ajusta(p.nome, 30));
            preco = baseVenda(p);
            m.ate(80, precoVenda(p));
            valorLinha = ArredondaCasas(2, quantidade * preco);
        } else {
            m.ate(80, valor(p.custo));
            valorLinha = ArredondaCasas(2, p.custo * quantidade);
        }
        // Only positive values make the value total; every quantity counts.
        if (valorLinha > Decimal(0))
            valorDep += valorLinha;
        m.ate(95, curto(quantidade));
        if (!o.totalizador) {
            m.imprime();
            if (todasEmpresas())
                estoqueEmpresa(p.codigo, 95);
        } else {
            m.em(1, QString(m.largura, QLatin1Char(' ')));
        }
        qtdDep += quantidade;
        est2Dep += p.estoque2;
        if (m.planilha()) {
            for (const QString& t : {departamento, p.barras, p.referencia, p.nome})
                m.texto(t);
            m.numero(preco);
            m.numero(p.custo);
            m.numero(quantidade);
            m.texto(textoEmpresa);
            m.gravaLinha();
        }
        return;
    }
    case Modelo::ConfereEstLan:
        m.TestaEnd(1);
        m.em(1, n(p.codigo));
        m.em(7, p.barras);
        m.em(25, p.nome.left(40));
        m.em(66, p.unidade);
        m.ate(80, curto(p.estoque));
        m.ate(100, u("-----------"));
        m.ate(120, valor(p.custo));
        m.ate(135, u("-----------"));
        m.imprime();
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.nome, p.unidade})
                m.texto(t);
            m.numero(p.estoque);
            m.texto(QString());
            m.numero(p.custo);
            m.texto(QString());
            m.gravaLinha();
        }
        return;
    case Modelo::ConfCad: {
        m.TestaEnd(2);
        textoEmpresa.clear();
        // The register's own form: an empty date shows as the zero date.
        auto dataCadastro = [](const QDate& d) { return data(d.isValid() ? d : QDate(1899, 12, 30)); };
        m.ate(6, n(p.codigo));
        m.em(8, p.barras);
        m.em(23, p.nome);
        m.em(55, p.unidade);
        m.em(60, p.referencia);
        m.ate(100, c.quatroCasas ? valor4(p.venda4) : valor3(p.venda));
        m.em(110, p.valorLetras);
        m.em(117, p.localizacao);
        m.em(130, p.icmProg);
        m.imprime();
        m.ate(15, valor3(p.compra));
        m.ate(30, valor3(p.custo));
        m.ate(42, curto(p.minimo));
        m.ate(55, curto(p.maximo));
        if (porEmpresa())
            estoqueEmpresa(p.codigo, 65);
        else
            m.ate(68, curto(p.estoque));
        if (c.estoqueFiscal)
            m.ate(80, curto(p.estoque2));
        m.em(85, dataCadastro(p.ultimaCompra));
        m.em(98, dataCadastro(p.ultimaVenda));
        m.em(112, n(p.garantia));
        m.em(122, p.codAnterior);
        m.imprime();
        if (todasEmpresas())
            estoqueEmpresa(p.codigo, 63);
        m.regua();
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.nome, p.unidade, p.referencia})
                m.texto(t);
            m.numero(baseVenda(p));
            for (const QString& t : {p.valorLetras, p.localizacao, p.icmProg})
                m.texto(t);
            for (const Decimal& v : {p.compra, p.custo, p.minimo, p.maximo, p.estoque, p.estoque2})
                m.numero(v);
            for (const QString& t : {data(p.ultimaCompra), data(p.ultimaVenda), n(p.garantia), p.codAnterior, textoEmpresa})
                m.texto(t);
            m.gravaLinha();
        }
        return;
    }
    case Modelo::Sped: {
        // A rule that is not found gives a blank CST and zero values, never another product's;
        // without its NFC-e rule a product shows its NF-e rule on both lines.
        const RegraIcms nenhuma;
        const auto nfe = sped.icms.constFind(p.triIcm);
        const auto nfce = sped.icms.constFind(p.triNfce);
        const RegraIcms& regra = nfce != sped.icms.cend() ? *nfce : nfe != sped.icms.cend() ? *nfe : nenhuma;
        const QString cstNfe = nfe != sped.icms.cend() ? nfe->cst.left(5) : QString();
        const QString cstNfce = regra.cst.left(5);
        const RegraPisCofins pc = sped.pisCofins.value(p.triPc);
        m.TestaEnd(4);
        m.em(1, n(p.codigo));
        m.em(8, p.barras);
        m.em(40, p.nome);
        m.em(90, u("|"));
        m.em(92, cstNfe);
        m.ate(108, valor(regra.icms));
        m.ate(116, valor(regra.base));
        m.ate(124, valor(regra.mva));
        m.ate(135, valor(regra.icmsSt));
        m.imprime();
        m.ate(8, valor(regra.ipi));
        m.em(21, regra.cstIpi.left(5));
        m.em(28, regra.cstIpiCompra.left(5));
        m.em(36, regra.cstIpiNtVenda.left(5));
        m.em(48, regra.cstIpiNtCompra.left(5));
        m.em(61, u("|"));
        m.em(63, pc.pcEcf.left(20));
        m.ate(88, valor(pc.pis));
        m.ate(98, valor(pc.cofins));
        m.em(103, pc.cfopEcf);
        m.em(113, cstNfce);
        m.ate(127, n(p.ncm));
        m.ate(135, n(p.naturezaReceita));
        m.imprime();
        m.regua();
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.nome, cstNfe})
                m.texto(t);
            for (const Decimal& v : {regra.icms, regra.base, regra.mva, regra.icmsSt, regra.ipi})
                m.celula(v.toShortString(), u("N"));
            for (const QString& t : {regra.cstIpi.left(5), regra.cstIpiCompra.left(5), regra.cstIpiNtVenda.left(5), regra.cstIpiNtCompra.left(5),
                                     pc.pcEcf.left(20)})
                m.texto(t);
            m.numero(pc.pis);
            m.numero(pc.cofins);
            for (const QString& t : {pc.cfopEcf, cstNfce, n(p.ncm), n(p.naturezaReceita)})
                m.texto(t);
            m.gravaLinha();
        }
        return;
    }
    case Modelo::Formatado: {
        QStringList celulas;
        const QStringList pedacos = textoFormatado(false, &p, departamento, celulas);
        for (const QString& t : pedacos) {
            m.TestaEnd(1);
            m.em(1, t);
            m.imprime();
        }
        if (m.planilha()) {
            for (qsizetype i = 0; i + 1 < celulas.size(); i += 2)
                m.celula(celulas[i], celulas[i + 1]);
            m.gravaLinha();
        }
        return;
    }
    case Modelo::Lotes:
    case Modelo::Grade:
    case Modelo::Seriais:
        // Their own walks.
        return;
    case Modelo::UltimasCompras: {
        const QList<Compra> ultimas = compras->de(p.codigo);
        m.TestaEnd(1);
        m.em(1, n(p.codigo));
        m.em(10, p.barras);
        m.ate(25, p.unidade);
        m.em(31, p.nome.left(32));
        m.ate(85, u(" ") + curto(p.estoque));
        m.ate(96, curto(p.compra));
        const int colunas[] = {115, 135, 155};
        for (qsizetype i = 0; i < ultimas.size() && i < 3; ++i)
            m.ate(colunas[i], curto(ultimas[i].quantidade) + u(" = ") + data(ultimas[i].entrada));
        m.imprime();
        if (m.planilha()) {
            inicioPlanilha();
            for (const QString& t : {n(p.codigo), p.barras, p.unidade, p.nome})
                m.texto(t);
            m.numero(p.estoque);
            m.numero(p.compra);
            for (qsizetype i = 0; i < 3; ++i) {
                if (i < ultimas.size()) {
                    m.numero(ultimas[i].quantidade);
                    m.texto(data(ultimas[i].entrada));
                } else {
                    m.texto(QString());
                    m.texto(QString());
                }
            }
            m.gravaLinha();
        }
        return;
    }
    }
}

void Execucao::totalDepartamento(const QString& nomeDep)
{
    if (o.modelo == Modelo::ConfEst && linhasDepartamento > 0) {
        m.TestaEnd(2);
        m.regua();
        m.ate(90, u("Total do estoque departamento: ") + nomeDep);
        m.ate(115, curto(estDep));
        if (o.estoque2)
            m.ate(125, curto(est2Dep));
        m.imprime();
    }
    if (o.modelo == Modelo::ConferenciaEstRef) {
        m.TestaEnd(3);
        if (linhasDepartamento > 0) {
            if (o.totalizador) {
                m.ate(80, valor(valorDep));
                m.ate(95, curto(qtdDep));
                m.imprime();
            } else {
                m.ate(95, u("Total: ") + QString(35, QLatin1Char('-')));
                m.imprime();
                m.ate(80, valor(valorDep));
                m.ate(95, curto(qtdDep));
                m.imprime();
                m.regua();
            }
        }
        valorGeral += valorDep;
        qtdGeral += qtdDep;
        valorDep = qtdDep = Decimal(0);
    }
    estGeral += estDep;
    est2Geral += est2Dep;
    estDep = est2Dep = Decimal(0);
}

void Execucao::totalGeral()
{
    if (o.modelo == Modelo::ConfEst) {
        m.TestaEnd(2);
        m.regua();
        m.ate(90, u("Total do estoque geral: "));
        m.ate(115, curto(estGeral));
        if (o.estoque2)
            m.ate(125, curto(est2Geral));
        m.imprime();
    }
    if (o.modelo == Modelo::ConferenciaEstRef && o.porDepartamento) {
        m.TestaEnd(2);
        m.branco();
        m.ate(60, u("Total geral:"));
        m.ate(80, valor(valorGeral));
        m.ate(95, curto(qtdGeral));
        m.imprime();
    }
}

void Execucao::lotesDeCompra(const FiltroMercadorias& f)
{
    // The register's own form: an empty date shows as the zero date.
    auto dataLote = [](const QDate& d) { return data(d.isValid() ? d : QDate(1899, 12, 30)); };
    const QList<Lote> ls = lotes(fonte.relatorio.db, fonte.relatorio.tr, f);
    for (qsizetype i = 0; i < ls.size(); ++i) {
        const Lote& l = ls[i];
        m.passo();
        if (i == 0 || ls[i - 1].codigo != l.codigo) {
            m.TestaEnd(1);
            m.em(1, n(l.codigo));
            m.em(10, l.nome.left(40));
            m.em(40, l.generico.left(30));
            m.em(70, l.registro);
            m.em(85, l.apresentacao.left(40));
            m.ate(133, curto(l.estoque));
            m.ate(147, c.quatroCasas ? valor4(l.venda4) : valor(l.venda));
            m.ate(160, valor(l.custo));
            m.imprime();
        }
        m.TestaEnd(2);
        m.em(5, n(l.nota));
        m.em(17, dataLote(l.compra));
        m.em(28, n(l.fornecedor) + u("-") + l.nomeFornecedor);
        m.em(70, l.lote);
        m.em(90, dataLote(l.fabricacao));
        m.em(105, dataLote(l.validade));
        m.ate(132, curto(l.recebida));
        m.ate(155, curto(l.disponivel));
        m.imprime();
        if (m.planilha()) {
            for (const QString& t : {n(l.codigo), l.nome, l.generico, l.registro})
                m.texto(t);
            for (const Decimal& v : {l.estoque, l.venda, l.custo})
                m.numero(v);
            for (const QString& t : {n(l.nota), data(l.compra), l.nomeFornecedor, l.lote, data(l.fabricacao), data(l.validade)})
                m.texto(t);
            m.numero(l.recebida);
            m.numero(l.disponivel);
            m.gravaLinha();
        }
        if (i + 1 == ls.size() || ls[i + 1].codigo != l.codigo)
            m.regua();
    }
}

QStringList Execucao::textoFormatado(bool cabecalho, const Mercadoria* p, const QString&, QStringList& celulas)
{
    std::vector<vk::etiquetas::CampoLayout> campos;
    for (const auto& x : o.campos)
        if (x.imprimir)
            campos.push_back(x);
    std::stable_sort(campos.begin(), campos.end(), [](const auto& a, const auto& b) { return a.ordem < b.ordem; });
    QString texto;
    for (const auto& x : campos) {
        if (cabecalho) {
            QString t = x.titulo;
            if (t == QLatin1String("Valor de Venda"))
                t = c.nomeVenda[0].isEmpty() ? u("Valor de venda") : c.nomeVenda[0];
            else if (t == QLatin1String("Valor de Venda2"))
                t = c.nomeVenda[1].isEmpty() ? u("Valor de venda 2") : c.nomeVenda[1];
            else if (t == QLatin1String("Valor de Venda3"))
                t = c.nomeVenda[2].isEmpty() ? u("Valor de venda 3") : c.nomeVenda[2];
            texto += ajusta(t, x.tamanho);
            celulas << t;
            continue;
        }
        const QString nome = x.nome.toUpper();
        QString v;
        QString tag = u("A");
        bool conhecido = true;
        if (nome == QLatin1String("CODIGO REDUZIDO")) v = n(p->codigo);
        else if (nome == QLatin1String("CODIGO DE BARRAS")) v = p->barras;
        else if (nome == QLatin1String("NOME")) v = p->nome;
        else if (nome == QLatin1String("APELIDO CUPOM")) v = p->apelido;
        else if (nome == QLatin1String("DEPARTAMENTO")) v = nomes.departamentos.value(p->departamento);
        else if (nome == QLatin1String("ICMS PROGRAMADO")) { v = nomes.aliquotas.value(p->icmProg); tag = u("N"); }
        else if (nome == QLatin1String("ESTOQUE")) { v = curto(p->estoque); tag = u("N"); }
        else if (nome == QLatin1String("ESTOQUE2")) { v = curto(p->estoque2); tag = u("N"); }
        else if (nome == QLatin1String("UNIDADE")) v = p->unidade;
        else if (nome == QLatin1String("VALOR DE VENDA")) { v = simples(p->venda, 2); tag = u("N"); }
        else if (nome == QLatin1String("VALOR DE VENDA2")) { v = simples(p->venda2, 2); tag = u("N"); }
        else if (nome == QLatin1String("VALOR DE VENDA3")) { v = simples(p->venda3, 2); tag = u("N"); }
        else if (nome == QLatin1String("REFERENCIA")) v = p->referencia;
        else if (nome == QLatin1String("LOCALIZACAO")) v = p->localizacao;
        else if (nome == QLatin1String("ESTOQUE MINIMO")) { v = curto(p->minimo); tag = u("N"); }
        else if (nome == QLatin1String("VALOR DE COMPRA")) { v = simples(p->custoOperacional, 2); tag = u("N"); }
        else if (nome == QLatin1String("VALOR DE CUSTO")) { v = simples(p->custo, 2); tag = u("N"); }
        else if (nome == QLatin1String("S.T.")) v = p->sitTrib;
        else if (nome == QLatin1String("C.F.")) v = p->classeFiscal;
        else if (nome == QLatin1String("ULTIMA COMPRA")) v = data(p->ultimaCompra);
        else if (nome == QLatin1String("DATA DE VALIDADE")) v = data(p->validade);
        else if (nome == QLatin1String("ULTIMA VENDA")) v = data(p->ultimaVenda);
        else if (nome == QLatin1String("GARANTIA")) v = n(p->garantia);
        else if (nome == QLatin1String("ICMS")) v = curto(p->aliquotaIcms);
        else if (nome == QLatin1String("VALOR LETRAS")) v = p->valorLetras;
        else if (nome == QLatin1String("CODIGO NCM")) v = n(p->ncm);
        else if (nome == QLatin1String("COMPRA+ENCARGO")) { v = simples(p->compra, 2); tag = u("N"); }
        else if (nome == QLatin1String("MARGEM 1")) { v = simples(p->lucro, 2); tag = u("N"); }
        else if (nome == QLatin1String("MARGEM 2")) { v = simples(p->lucro2, 2); tag = u("N"); }
        else if (nome == QLatin1String("MARGEM 3")) { v = simples(p->lucro3, 2); tag = u("N"); }
        else if (nome == QLatin1String("ESTOQUE MAXIMO")) { v = simples(p->maximo, 2); tag = u("N"); }
        else if (nome == QLatin1String("CODIGO NAT RECEITA")) v = n(p->naturezaReceita);
        else if (nome == QLatin1String("NOME FORNECEDOR")) v = nomes.fornecedores.value(p->fornecedor);
        else conhecido = false;
        // A code not in the table takes no width.
        const QString valorCampo = conhecido ? ajusta(v, x.tamanho) : QString();
        texto += valorCampo;
        celulas << valorCampo << tag;
    }
    QStringList pedacos;
    for (qsizetype i = 0; i < texto.size(); i += m.largura)
        pedacos << texto.mid(i, m.largura);
    return pedacos;
}

void Execucao::listaSeriais(const FiltroMercadorias& f)
{
    const QList<Mercadoria> produtos = mercadorias(fonte.relatorio.db, fonte.relatorio.tr, f);
    const QHash<int, QList<Serial>> todos = seriais(fonte.relatorio.db, fonte.relatorio.tr);
    // Every serial of the products the filter lines choose: the record test does not apply.
    for (qsizetype i = 0; i < produtos.size(); ++i) {
        const Mercadoria& p = produtos[i];
        m.passo();
        const auto it = todos.constFind(p.codigo);
        if (it == todos.cend())
            continue;
        m.TestaEnd(5);
        textoEmpresa.clear();
        if (i > 0)
            m.regua();
        m.em(2, p.barras);
        m.em(25, p.nome);
        if (porEmpresa())
            estoqueEmpresa(p.codigo, 60);
        else
            m.em(60, valor3(p.estoque));
        if (c.estoqueFiscal)
            m.em(70, valor3(p.estoque2));
        m.imprime();
        if (todasEmpresas())
            estoqueEmpresa(p.codigo, 67);
        m.em(5, u("Número do serial"));
        m.em(30, u("Data da compra"));
        m.imprime();
        m.em(5, QString(40, QLatin1Char('-')));
        m.imprime();
        for (const Serial& s : *it) {
            m.TestaEnd(2);
            m.em(5, s.numero);
            m.em(30, data(s.compra));
            m.imprime();
            if (m.planilha()) {
                m.texto(p.barras);
                m.texto(p.nome);
                m.numero(p.estoque);
                m.numero(p.estoque2);
                m.texto(s.numero);
                m.texto(data(s.compra));
                m.texto(textoEmpresa);
                m.gravaLinha();
            }
        }
    }
}

void Execucao::grade(const FiltroMercadorias& f)
{
    const QList<ItemGrade> itens = itensGrade(fonte.relatorio.db, fonte.relatorio.tr, f);
    Decimal total;
    for (qsizetype i = 0; i < itens.size(); ++i) {
        const ItemGrade& g = itens[i];
        m.passo();
        // Each product's stock counts once, whatever the number of its items.
        if (i == 0 || itens[i - 1].produtoDoItem != g.produtoDoItem) {
            m.TestaEnd(1);
            m.em(1, n(g.codigo));
            m.em(10, g.barras.left(40));
            m.em(30, g.nome.left(40));
            m.ate(90, curto(g.estoque));
            m.ate(125, valor(g.venda));
            m.imprime();
            total += g.estoque;
        }
        m.TestaEnd(1);
        m.em(25, g.barrasItem);
        m.em(45, g.referencia);
        m.em(65, g.nomeItem);
        m.ate(100, curto(g.quantidade));
        m.imprime();
        if (m.planilha()) {
            for (const QString& t : {n(g.codigo), g.barras, g.nome})
                m.texto(t);
            m.numero(g.estoque);
            m.numero(g.venda);
            for (const QString& t : {g.barrasItem, g.referencia, g.nomeItem, curto(g.quantidade)})
                m.texto(t);
            m.gravaLinha();
        }
        if (i + 1 == itens.size() || itens[i + 1].produtoDoItem != g.produtoDoItem)
            m.regua();
    }
    m.TestaEnd(1);
    m.ate(60, u("Total do estoque: "));
    m.ate(90, curto(total));
    m.imprime();
}

bool Execucao::roda(const FiltroMercadorias& f, const QDate& hoje)
{
    if (o.modelo == Modelo::Lotes || o.modelo == Modelo::Grade || o.modelo == Modelo::Seriais) {
        // Their own walks, whatever the grouping.
        m.largura = larguraModelo(c, o);
        if (o.modelo == Modelo::Seriais && c.estoqueEmpresa)
            empresas = estoquesEmpresa(fonte.relatorio.db, fonte.relatorio.tr, o.empresa);
        m.repeteTituloNaPlanilha = false;
        QStringList linhas;
        if (!o.textoFiltro.isEmpty())
            linhas << m.linhaTitulo({{1, o.textoFiltro, E}});
        QStringList planilha;
        for (const Partes& l : cabecalhos(planilha))
            linhas << m.linhaTitulo(l);
        linhas << QString(m.largura, QLatin1Char('-'));
        if (!m.abre(m.largura, titulo(o), linhas, hoje))
            return false;
        if (m.planilha()) {
            for (const QString& t : planilha)
                m.texto(t);
            m.gravaLinha();
        }
        if (o.modelo == Modelo::Lotes)
            lotesDeCompra(f);
        else if (o.modelo == Modelo::Grade)
            grade(f);
        else
            listaSeriais(f);
        m.fecha();
        return true;
    }
    const QList<Mercadoria> produtos = mercadorias(fonte.relatorio.db, fonte.relatorio.tr, f);
    const TesteRegistro teste = preparaTeste(fonte.relatorio.db, fonte.relatorio.tr, f, fonte.noSetor);
    const bool estoques = o.modelo == Modelo::ConfEst || o.modelo == Modelo::CompEst || o.modelo == Modelo::ConferenciaEstRef ||
                          o.modelo == Modelo::ConfCad;
    if (o.modelo == Modelo::Sped)
        sped = regrasSped(fonte.principal.db, fonte.principal.tr);
    if (o.modelo == Modelo::Formatado)
        nomes = nomesCodigos(fonte.relatorio.db, fonte.relatorio.tr);
    if (c.estoqueEmpresa && estoques)
        empresas = estoquesEmpresa(fonte.relatorio.db, fonte.relatorio.tr, o.empresa);
    if (o.modelo == Modelo::UltimasCompras)
        compras = std::make_unique<UltimasCompras>(fonte.principal.db, fonte.principal.tr);

    m.largura = larguraModelo(c, o);
    m.repeteTituloNaPlanilha = false;
    QStringList linhas;
    if (!o.textoFiltro.isEmpty() && o.modelo != Modelo::UltimasCompras)
        linhas << m.linhaTitulo({{1, o.textoFiltro, E}});
    QStringList planilha;
    for (const Partes& l : cabecalhos(planilha))
        linhas << m.linhaTitulo(l);
    linhas << linhasFormatadas;
    linhas << QString(m.largura, QLatin1Char('-'));
    if (!m.abre(m.largura, titulo(o), linhas, hoje))
        return false;
    if (m.planilha()) {
        for (const QString& t : planilha)
            m.texto(t);
        m.gravaLinha();
    }

    if (!o.porDepartamento) {
        for (const Mercadoria& p : produtos) {
            m.passo();
            // By product this model prints its title block alone.
            if (o.modelo != Modelo::ConferenciaEstRef && passaRegistro(p, f, teste, true))
                linhaProduto(p, QString());
        }
        estGeral = estDep;
        est2Geral = est2Dep;
    } else {
        // The selection read once; each department takes its products in the chosen order.
        QHash<int, QList<qsizetype>> porDep;
        for (qsizetype i = 0; i < produtos.size(); ++i)
            porDep[produtos[i].departamento] << i;
        for (const Departamento& d : departamentos(fonte.relatorio.db, fonte.relatorio.tr, f)) {
            m.passo();
            linhasDepartamento = 0;
            bool cabecalho = false;
            for (qsizetype i : porDep.value(d.codigo)) {
                const Mercadoria& p = produtos[i];
                if (!passaRegistro(p, f, teste, false))
                    continue;
                // The heading goes before the department's first product that passes.
                if (!cabecalho) {
                    grupo(d);
                    cabecalho = true;
                }
                linhaProduto(p, d.nome);
                if (o.modelo == Modelo::ConfEst || o.modelo == Modelo::ConferenciaEstRef)
                    ++linhasDepartamento;
            }
            m.passo();
            totalDepartamento(d.nome);
        }
    }
    totalGeral();
    m.fecha();
    return true;
}

} // namespace

QString Configuracao::cabecalhoIndices() const
{
    QString t;
    for (int i = 0; i < 8; ++i)
        if (indiceAtivo(i))
            t += u("  ") + dataIndice[size_t(i)];
    return t;
}

QString Configuracao::rotuloReferencia() const
{
    return loteCompra ? u("N.registro") : u("Referência");
}

std::optional<Decimal> fatorIndice(const QString& texto)
{
    return Decimal::fromString(u("0") + texto.trimmed());
}

QString dataIndice(const QString& texto)
{
    return texto.left(6) + texto.mid(8, 2);
}

int larguraModelo(const Configuracao& c, const Opcoes& o)
{
    switch (o.modelo) {
    case Modelo::ListaIndice: return c.cabecalhoIndices().size() <= 45 ? 135 : 160;
    case Modelo::UltimasCompras:
    case Modelo::Lotes:
    case Modelo::Grade: return 160;
    case Modelo::Seriais: return 80;
    case Modelo::Formatado: return o.larguraLayout > 0 ? o.larguraLayout : 135;
    case Modelo::ConferenciaEstRef: return o.porDepartamento ? 95 : 135;
    default: return 135;
    }
}

bool imprimeMercadorias(Molde& m, const FonteMercadorias& fonte, Configuracao& c, const Opcoes& o, const FiltroMercadorias& f,
                        const QDate& hoje)
{
    Execucao e(m, fonte, c, o);
    return e.roda(f, hoje);
}

} // namespace vk::relatorios::mercadorias
