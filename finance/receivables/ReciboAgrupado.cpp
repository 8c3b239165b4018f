/*
 * Reads the chosen receipt layout from the settings and prints one receipt for several instalments
 * on the text report. Printing runs straight down the page: shop, amount in figures and words,
 * history, sorted instalments, then date and signature. Two local helpers share one line counter:
 * one prints and steps down, the other starts a new page when a block would not fit, so room is
 * asked for before a block is printed.
 */
#include "ReciboAgrupado.h"

#include <base/ValorPorExtenso.h>
#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/dtmReceber.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <algorithm>

namespace vk::receber {

int tipoRecibo(TdtmReceber& receber)
{
    // Text that is blank or not a number becomes 0 through toInt and is passed over like a real 0,
    // while " 5 " gives 5.
    for (const QVariantMap& c : receber.linhas(QStringLiteral("CONFIG"), QStringLiteral("TIPO_REC IS NOT NULL"), {}, {}, QStringLiteral("TIPO_REC")))
        if (const int t = c.value(QStringLiteral("TIPO_REC")).toString().trimmed().toInt(); t > 0) return t;
    return 0;
}

void imprimeReciboAgrupado(TfrmRdp& r, const Loja& loja, const QString& cliente, const vk::Decimal& pago, const QString& historico,
                           const QDate& data, QList<LinhaRecibo> linhas)
{
    const QString E = QStringLiteral("E"), D = QStringLiteral("D");
    const auto reais = [](const vk::Decimal& v) {
        return QStringLiteral("R$ ") + vk::ui::formatNumber(v.round(2), 2, TfrmCadastroPadrao::formatoNumeros());
    };
    const QString titulo = QStringLiteral("Recibo");
    r.RDPAbrir(true, 6, 80, 1, 66, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    r.RDPCabecalho_G(titulo, false);
    int linha = 4;
    // A new page with the same header when the lines asked for would pass the page.
    const auto TestaEnd = [&](int n) {
        if (r.LinhasPorPagina() - n < linha) {
            r.RDPSaltaPagina();
            r.RDPCabecalho_G(titulo, false);
            linha = 4;
        }
    };
    // Prints and moves down one line. Where several texts share a line, the earlier ones go
    // through RDPLinha directly and only the last one uses poe.
    const auto poe = [&](int coluna, const QString& t, const QString& alinhamento = QStringLiteral("E")) {
        r.RDPLinha(linha++, coluna, false, alinhamento, t);
    };

    // Sixteen is the number of line steps from here to the rule under the column headings.
    TestaEnd(16);
    poe(10, QStringLiteral(" Empresa:  ") + loja.nome);
    poe(10, QString::fromUtf8("Endereço:  ") + loja.endereco);
    poe(21, loja.cidadeUf);
    r.RDPLinha(linha, 10, false, E, QStringLiteral("   CNPJ:   ") + loja.cnpj);
    poe(45, QStringLiteral("IE:   ") + loja.ie);
    ++linha;
    poe(1, QString(80, QLatin1Char('-')));
    poe(36, QStringLiteral("R E C I B O"));
    poe(38, QString(12, QLatin1Char('-')));
    poe(75, reais(pago), D);
    poe(10, QStringLiteral("Recebi(emos) de ") + cliente);
    // The filler adds 160 characters, so the pieces of 60 and 75 cut below are always full and
    // leave no blank space after the words.
    const QString extenso = ValorPorExtenso(pago) + QStringLiteral(" *").repeated(80);
    poe(5, QStringLiteral("a quantia de ") + extenso.left(60));
    poe(5, extenso.mid(60, 75));
    poe(5, QStringLiteral("proveniente ao pagamento de, ") + AjustaLargura(historico, 75, true));
    ++linha;
    r.RDPLinha(linha, 10, false, E, QStringLiteral("Titulo"));
    r.RDPLinha(linha, 30, false, E, QStringLiteral("Parcela"));
    r.RDPLinha(linha, 40, false, E, QStringLiteral("Vencimento"));
    poe(65, QStringLiteral("Valor Pago"), D);
    poe(10, QString(62, QLatin1Char('-')));
    // linhas is a copy, so the caller's list keeps its order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const LinhaRecibo& a, const LinhaRecibo& b) {
        return std::tie(a.titulo, a.parcela, a.vencimento) < std::tie(b.titulo, b.parcela, b.vencimento);
    });
    for (const LinhaRecibo& l : linhas) {
        TestaEnd(1);
        r.RDPLinha(linha, 10, false, E, l.titulo);
        r.RDPLinha(linha, 30, false, E, l.parcela);
        r.RDPLinha(linha, 40, false, E, l.vencimento);
        poe(65, reais(l.valor), D);
    }
    // The place, the date and the signature.
    TestaEnd(9);
    // Room for the whole block was asked for at once, so the date and the signature stay on one
    // page.
    ++linha;
    poe(65, DataPorExtenso(loja.cidadeUf + QLatin1Char(','), data), D);
    ++linha;
    poe(10, QString(60, QLatin1Char('-')));
    poe(10, loja.nome);
    r.RDPFechar();
}

} // namespace vk::receber
