#include "PrevisaoReceber.h"

#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>

namespace vk::relatorios::receber {

namespace {

// A sum as the forecast's total lines show it: "  R$ 1.234,50".
QString reais(const vk::Decimal& v)
{
    return QStringLiteral("  R$ ") + valor(v);
}

} // namespace

bool imprimePrevisaoPeriodos(Molde& m, Leitura l, const OpcoesPrevisaoPeriodos& o, const QDate& hoje)
{
    const Periodos periodos = periodosDeApuracao(o.inicio, o.linhas);
    if (periodos.recusada >= 0)
        return false;
    QString dias;
    for (const QString& linha : o.linhas)
        dias += QLatin1Char('/') + linha;
    const QStringList titulo{
        m.linhaTitulo({{133, QStringLiteral("A Partir da Data de ") + data(o.inicio) + QStringLiteral(" Em") + dias + QStringLiteral(" Dias"), D}}),
        m.linhaTitulo({{10, QStringLiteral("Cliente"), E}, {60, QString::fromUtf8("Título"), E}, {80, QStringLiteral("Vencimento"), E}, {129, QStringLiteral("Valor"), E}}),
        QString(135, QLatin1Char('-'))};
    if (!m.abre(135, QString::fromUtf8("Projeção de Vendas a Prazo"), titulo, hoje))
        return false;

    // The periods never overlap and go forward: one read over all of them, walked once.
    QDate de, ate;
    for (const Periodo& p : periodos.lista) {
        if (p.vazio())
            continue;
        if (!de.isValid())
            de = p.de;
        ate = p.ate;
    }
    const QList<ParcelaPrevista> parcelas = de.isValid() ? parcelasPrevistas(l, o.filtro, de, ate) : QList<ParcelaPrevista>{};
    qsizetype i = 0;
    vk::Decimal total;
    for (const Periodo& p : periodos.lista) {
        if (p.vazio())
            continue;
        while (i < parcelas.size() && parcelas.at(i).vencimento < p.de)
            ++i;
        vk::Decimal soma;
        bool algum = false;
        for (; i < parcelas.size() && parcelas.at(i).vencimento <= p.ate; ++i) {
            const ParcelaPrevista& x = parcelas.at(i);
            m.passo();
            if (!o.totalizador) {
                if (!algum) {
                    m.TestaEnd(3);
                    m.branco();
                    m.em(5, QStringLiteral("Em  ") + n(p.dias) + QStringLiteral("  Dias"));
                    m.imprime();
                }
                m.TestaEnd(1);
                m.em(1, n(x.codCli) + QLatin1Char(' '));
                if (o.fone) {
                    m.em(10, x.nome.left(40));
                    m.em(42, x.fone);
                } else {
                    m.em(10, x.nome.left(58));
                }
                m.em(60, x.nroTit);
                m.em(80, data(x.vencimento) + QLatin1Char(' '));
                m.ate(134, valor(x.parcela).rightJustified(15));
                m.imprime();
            }
            algum = true;
            soma += x.parcela;
        }
        if (algum) {
            // Both models break the page before a total: a long memo never runs off the page.
            m.TestaEnd(1);
            m.ate(133, QStringLiteral("Total em  ") + n(p.dias) + QStringLiteral("  Dias") + reais(soma));
            m.imprime();
            total += soma;
        }
    }
    m.TestaEnd(2);
    m.regua();
    m.ate(133, QStringLiteral("Total Final  ") + reais(total));
    m.imprime();
    m.fecha();
    return true;
}

} // namespace vk::relatorios::receber
