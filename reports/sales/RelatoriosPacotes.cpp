#include "RelatoriosPacotes.h"

#include <reports/common/MoldeRelatorio.h>

using vk::Decimal;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// The empty date of the packages never written with one.
bool dataVazia(const QDate& d)
{
    return !d.isValid() || d == QDate(1899, 12, 30);
}

struct Conferidos {
    Decimal quantidade, produtos, total;
};

void linhaPacote(Molde& m, const OpcoesPacotes& o, const Pacote& p)
{
    const bool obs = o.observacoes && (!p.obs1.isEmpty() || !p.obs2.isEmpty());
    m.TestaEnd(obs ? 2 : 1);
    m.em(1, QString::number(p.numero) + p.marca());
    m.em(10, p.operador.left(15));
    if (!dataVazia(p.data))
        m.em(27, data(p.data));
    if (p.cliente)
        m.ate(42, QString::number(*p.cliente));
    m.em(44, p.nome.left(50));
    if (!o.semValores) {
        m.ate(105, valor(p.produtos));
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
    m.em(27, i.nome.left(30) + QLatin1Char(' ') + i.complemento.left(20));
    m.em(78, i.referencia);
    m.ate(95, curto(i.quantidade));
    m.em(97, i.unidade);
    if (!o.semValores) {
        m.ate(113, decimais(i.unitario, 3));
        m.ate(128, valor(i.subtotal));
    }
    m.imprime();
    const QString a1 = i.aplicacao.trimmed(), a2 = i.aplicacao2.trimmed();
    if (a1.isEmpty() && a2.isEmpty())
        return;
    m.TestaEnd(1);
    m.em(16, QStringLiteral("Aplicacao: ") + (!a1.isEmpty() && !a2.isEmpty() ? i.aplicacao + QStringLiteral(" / ") + i.aplicacao2
                                              : !a1.isEmpty()                 ? i.aplicacao
                                                                              : i.aplicacao2));
    m.imprime();
}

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

QString tituloPacotes(const OpcoesPacotes& o)
{
    if (o.filtro.pedidos)
        return QStringLiteral("Relatório de pedidos de venda");
    return o.comItens ? QString::fromUtf8("Relatório de conferência de cupom condicional com itens")
                      : QString::fromUtf8("Relatório de conferência de cupom condicional");
}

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
        std::optional<int> anterior;
        percorrePacotesItens(b.db, b.tr, consultaPacotesItens(o.filtro), [&](const Pacote& p, const ItemPacote& i) {
            m.passo();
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

} // namespace vk::relatorios::vendas
