#include "ImpressaoAnalise.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

using vk::Decimal;

namespace vk::relatorios::estoque {

namespace {

struct Soma {
    FigurasEstoque fiscal, total;
    void soma(const LinhaAnalise& l)
    {
        for (auto [a, b] : {std::pair{&fiscal, &l.fiscal}, {&total, &l.total}}) {
            a->saldo += b->saldo;
            a->compras += b->compras;
            a->ajustes += b->ajustes;
            a->vendas += b->vendas;
            a->estoque += b->estoque;
        }
    }
    // A figure other than the adjustments above 0.
    bool movimentou() const
    {
        const Decimal z(0);
        return fiscal.saldo > z || fiscal.compras > z || fiscal.vendas > z || fiscal.estoque > z || total.saldo > z || total.compras > z ||
               total.vendas > z || total.estoque > z;
    }
};

void figuras(Molde& m, const FigurasEstoque& n, const FigurasEstoque& t, const Decimal& diferenca)
{
    m.ate(61, curto(n.saldo));
    m.ate(69, curto(n.compras));
    m.ate(77, curto(n.vendas));
    m.ate(85, curto(n.estoque));
    m.em(87, QStringLiteral("|"));
    m.ate(95, curto(t.saldo));
    m.ate(103, curto(t.compras));
    m.ate(111, curto(t.ajustes));
    m.ate(119, curto(t.vendas));
    m.ate(127, curto(t.estoque));
    m.ate(135, curto(diferenca));
}

void produto(Molde& m, const LinhaAnalise& l)
{
    m.TestaEnd(1);
    m.em(1, QString::number(l.codigo));
    m.em(10, l.barras.left(13));
    m.em(25, l.referencia.left(10));
    m.em(36, l.nome.left(29));
    figuras(m, l.fiscal, l.total, l.diferenca);
    m.imprime();
}

} // namespace

bool imprimeAnalise(Molde& m, const QList<LinhaAnalise>& linhas, const OpcoesAnalise& o, const QDate& hoje)
{
    m.largura = 135;
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const QStringList titulo{
        m.linhaTitulo({{135, QStringLiteral("  Periodo de: ") + o.textoDe + QStringLiteral(" a ") + o.textoAte, D}}),
        m.linhaTitulo({{1, QStringLiteral("Reduzido"), E},
                       {10, QString::fromUtf8("Código barra"), E},
                       {25, QString::fromUtf8("Referência"), E},
                       {36, QStringLiteral("Produto"), E},
                       {85, QString::fromUtf8("Operação com nota"), D},
                       {87, QStringLiteral("|"), E},
                       {127, QString::fromUtf8("Operações totais"), D}}),
        m.linhaTitulo({{61, QStringLiteral("Saldo"), D},
                       {69, QStringLiteral("Compra"), D},
                       {77, QStringLiteral("Venda"), D},
                       {85, QStringLiteral("Estoque"), D},
                       {87, QStringLiteral("|"), E},
                       {95, QStringLiteral("Saldo"), D},
                       {103, QStringLiteral("Compra"), D},
                       {111, QStringLiteral("Ajustes"), D},
                       {119, QStringLiteral("Venda"), D},
                       {127, QStringLiteral("Estoque"), D},
                       {135, QStringLiteral("Dif"), D}}),
        QString(m.largura, QLatin1Char('-'))};
    if (!m.abre(m.largura, QString::fromUtf8("Análise do movimento de estoque"), titulo, hoje))
        return false;
    if (!o.porDepartamento) {
        for (const LinhaAnalise& l : linhas) {
            m.passo();
            if (o.passa && !o.passa(l.departamento))
                continue;
            produto(m, l);
        }
    } else {
        for (const auto& [codigo, nome] : o.departamentos) {
            m.passo();
            Soma s;
            bool cabecalho = false;
            const QString texto = QString::number(codigo) + QStringLiteral(" - ") + nome;
            for (const LinhaAnalise& l : linhas) {
                if (l.departamento != codigo)
                    continue;
                if (!o.somenteTotais) {
                    if (!cabecalho) {
                        m.TestaEnd(2);
                        m.branco();
                        m.em(5, QStringLiteral("Departamento: ") + texto);
                        m.imprime();
                        m.em(5, QString(int(texto.size()) + 16, QLatin1Char('-')));
                        m.imprime();
                        cabecalho = true;
                    }
                    produto(m, l);
                }
                s.soma(l);
            }
            if (!s.movimentou())
                continue;
            m.TestaEnd(2);
            if (!o.somenteTotais)
                m.regua();
            m.em(7, texto);
            figuras(m, s.fiscal, s.total, ArredondaCasas(3, s.total.estoque - s.fiscal.estoque));
            m.imprime();
        }
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::estoque
