/*
 * Prints the receivables still to come in two layouts over one page frame; the one by due day can
 * also feed a spreadsheet. Both open the frame first, then read the instalments as a single list
 * and walk it once, closing a subtotal when the next row leaves the current day or period. The
 * totals therefore rest on that list being sorted by due date. The totals-only option drops the
 * detail lines but adds up the same rows.
 */
#include "PrevisaoReceber.h"

#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>

#include <QSet>

namespace vk::relatorios::receber {

namespace {

// A sum as the forecast's total lines show it: "  R$ 1.234,50".
QString reais(const vk::Decimal& v)
{
    return QStringLiteral("  R$ ") + valor(v);
}

} // namespace

// Keeps two sums over the same rows: soma restarts with each closed day, acumulado runs to the
// end. With 100,00 and 50,00 due on one day and 30,00 on the next, the day totals are 150,00 and
// 30,00 and the running total ends at 180,00.
bool imprimePrevisaoData(Molde& m, Leitura l, const OpcoesPrevisaoData& o, const QDate& hoje)
{
    const bool relatorio = !o.totalizador;
    const QString faixa = data(o.de) + QStringLiteral(" a ") + data(o.ate);
    const QStringList titulo{
        m.linhaTitulo({{135, QStringLiteral("  Periodo de: ") + faixa + QStringLiteral("  "), D}}),
        m.linhaTitulo({{1, QStringLiteral("Cliente"), E},
                       {50, QString::fromUtf8("Título"), E},
                       {65, QStringLiteral("Parcela"), E},
                       {75, QString::fromUtf8("Emissão"), E},
                       {90, QStringLiteral("Vencimento"), E},
                       {115, QStringLiteral("Valor parcela"), D},
                       {135, QStringLiteral("Saldo acumulado"), D}}),
        QString(135, QLatin1Char('-'))};
    // Opened before the receivables are read, so a sheet that does not open costs no query.
    if (!m.abre(135, QStringLiteral("Previsão de recebimentos"), titulo, hoje))
        return false;
    if (m.planilha()) {
        // The headings must match the cells written further down in number and order: eight per
        // instalment in the report, three per day total in the totals-only form, whose first
        // heading is blank.
        const QStringList cabecalho = relatorio ? QStringList{QStringLiteral("codigo"), QStringLiteral("Cliente"), QString::fromUtf8("Título"),
                                                              QStringLiteral("Parcela"), QString::fromUtf8("Emissão"), QStringLiteral("Vencimento"),
                                                              QStringLiteral("Valor parcela"), QStringLiteral("Valor acumulado")}
                                                : QStringList{QString(), QStringLiteral("Valor parcela"), QStringLiteral("Valor acumulado")};
        for (const QString& c : cabecalho)
            m.texto(c);
        m.gravaLinha();
    }
    FiltroPrevisao f = o.filtro;
    // Both value filters given: the equality stands alone.
    if (f.igualA)
        f.acimaDe.reset();
    const QList<ParcelaPrevista> parcelas = parcelasPrevistas(l, f, o.de, o.ate, o.ordem);
    // Without a state this stays unset and no customer is tested. A state with no customers gives
    // an empty set instead, which leaves every row out.
    const std::optional<QSet<int>> doEstado = o.uf ? std::optional(clientesDoEstado(l, *o.uf)) : std::nullopt;

    // A day ends only once its sum is above zero; a row left out still moves the current date,
    // the one its total names.
    vk::Decimal soma, acumulado;
    // Stays true until a row passes the state test, so a day whose rows are all left out gets no
    // heading.
    bool novoDia = true;
    QDate primeiro;
    for (qsizetype i = 0; i < parcelas.size(); ++i) {
        const ParcelaPrevista& x = parcelas.at(i);
        m.passo();
        const QDate atual = x.vencimento;
        if (!doEstado || doEstado->contains(x.codCli)) {
            if (novoDia) {
                novoDia = false;
                primeiro = atual;
                if (relatorio) {
                    // Asks for two lines, so the heading keeps its first instalment below it on
                    // the page.
                    m.TestaEnd(2);
                    m.em(5, QStringLiteral("Data: ") + data(atual));
                    m.imprime();
                    if (m.planilha()) {
                        m.texto(QStringLiteral("Data: ") + data(atual));
                        m.gravaLinha();
                    }
                }
            }
            soma += x.saldo;
            acumulado += x.saldo;
            if (relatorio) {
                m.TestaEnd(1);
                m.em(1, n(x.codCli) + QLatin1Char(' '));
                if (o.fone) {
                    m.em(7, x.nome.left(30));
                    m.em(32, x.fone.left(15));
                } else {
                    m.em(7, x.nome.left(32));
                }
                m.em(50, x.nroTit);
                // Padded to two digits: instalment 3 prints as 03, 12 as 12.
                m.em(70, QStringLiteral("%1").arg(x.nroPar, 2, 10, QLatin1Char('0')));
                m.em(75, data(x.emissao));
                m.em(90, data(x.vencimento));
                m.ate(115, valor(x.saldo));
                m.ate(135, valor(acumulado));
                m.imprime();
                if (m.planilha()) {
                    m.texto(n(x.codCli));
                    m.texto(x.nome.left(32));
                    m.texto(x.nroTit);
                    m.texto(QStringLiteral("%1").arg(x.nroPar, 2, 10, QLatin1Char('0')));
                    m.texto(data(x.emissao));
                    m.texto(data(x.vencimento));
                    m.numero(x.saldo);
                    m.numero(acumulado);
                    m.gravaLinha();
                }
            }
        }
        const bool fim = i + 1 == parcelas.size();
        // The next row is looked at only when there is one, as fim is tested first. If the rows
        // due on the 5th are all left out and one of 80,00 is due on the 10th, soma is still zero
        // at the change of date: nothing closes, and the 10th opens its own heading and total. The
        // last row closes whatever is pending.
        if (fim || (parcelas.at(i + 1).vencimento != atual && soma > vk::Decimal())) {
            if (soma > vk::Decimal()) {
                m.TestaEnd(2);
                // The total line of "Totalizador" begins with its day's "Data: " text.
                if (!relatorio)
                    m.em(5, QStringLiteral("Data: ") + data(primeiro));
                m.ate(95, QStringLiteral("Total na data: ") + data(atual));
                m.ate(115, valor(soma));
                // In the report the instalment lines already carry the running total.
                if (!relatorio)
                    m.ate(135, valor(acumulado));
                m.imprime();
                if (relatorio) {
                    m.regua();
                } else if (m.planilha()) {
                    m.texto(QStringLiteral("Total na data: ") + data(atual));
                    m.texto(valor(soma));
                    m.numero(acumulado);
                    m.gravaLinha();
                }
            }
            soma = vk::Decimal();
            novoDia = true;
        }
    }
    // Printed even when there are no instalments, then with a zero total. It goes to the page
    // only, not to the spreadsheet.
    m.TestaEnd(2);
    m.branco();
    m.ate(95, QStringLiteral("Total entre as datas: ") + faixa);
    m.ate(135, valor(acumulado));
    m.imprime();
    m.fecha();
    return true;
}

// Adds up x.parcela, where the forecast by day adds up x.saldo, and hands the value filters to the
// read as given.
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
    // Empty periods set neither end: de comes from the first period that has days, ate from the
    // last one.
    for (const Periodo& p : periodos.lista) {
        if (p.vazio())
            continue;
        if (!de.isValid())
            de = p.de;
        ate = p.ate;
    }
    // If every period is empty, de stays invalid: nothing is read and the page shows just a final
    // total of zero.
    const QList<ParcelaPrevista> parcelas = de.isValid() ? parcelasPrevistas(l, o.filtro, de, ate) : QList<ParcelaPrevista>{};
    qsizetype i = 0;
    vk::Decimal total;
    for (const Periodo& p : periodos.lista) {
        if (p.vazio())
            continue;
        // Days between two periods belong to neither, so instalments due there are passed over and
        // enter no total.
        while (i < parcelas.size() && parcelas.at(i).vencimento < p.de)
            ++i;
        vk::Decimal soma;
        bool algum = false;
        // Leaves i on the first instalment past the period's end, where the next period takes
        // over. Resetting it between periods would walk the list again from the start.
        for (; i < parcelas.size() && parcelas.at(i).vencimento <= p.ate; ++i) {
            const ParcelaPrevista& x = parcelas.at(i);
            m.passo();
            if (!o.totalizador) {
                // algum is set only after this block, so the heading comes once, before the
                // period's first instalment. A period without instalments prints neither heading
                // nor total.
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
            // Built from the period sums just printed: 300,00 and 200,00 give a final 500,00.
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
