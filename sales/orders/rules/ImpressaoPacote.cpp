/*
 * Turns a document already read into print lines, without touching the database or a printer. The
 * receipt and the pre-sale slip come out as marked lines of four "^" fields joined by CR LF;
 * linhasTexto gives fixed-width text in pages. The receipt and the text pages share the helpers
 * for name, complement and unit price, but each has its own rule for the item code. Both take the
 * title and the choice to show values from the document as given; tituloDocumento and
 * imprimeValores hold the rules for those.
 */
#include "ImpressaoPacote.h"

#include "RegrasPedido.h"

#include <core/rules/PacoteVenda.h>
#include <platform/db/Decimal.h>

#include <QRegularExpression>

using vk::Decimal;

namespace vk::pedido {

namespace {

QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(Decimal()); }
// Pads or cuts to exactly n characters, which keeps the columns to the right aligned.
QString L(const QString& t, int n) { return t.leftJustified(n, QLatin1Char(' '), true); }
QString R(const QString& t, int n) { return t.rightJustified(n, QLatin1Char(' ')); } // a longer text is not cut
// The order is position, text, command, alignment: "05", "Total", "+" and "C" give "05^Total^+^C".
QString linha(const QString& pos, const QString& texto, const QString& cmd, const QString& al)
{
    return pos + QLatin1Char('^') + texto + QLatin1Char('^') + cmd + QLatin1Char('^') + al;
}
QString data(const QVariantMap& c) { return c.value(QStringLiteral("DATA_PCTE")).toDate().toString(QStringLiteral("dd/MM/yyyy")); }
// The unit price is derived from the subtotal, not read from the item: 35.00 for 2 gives 17.50.
// The zero test also avoids a division by zero.
Decimal unitarioImpresso(const QVariantMap& i)
{
    const Decimal q = dec(i, "QTD_VEN"), s = dec(i, "SUB_TOT");
    return q == 0 || s == 0 ? Decimal() : s.divide(q, 2);
}

} // namespace

// Lower-case "n" leaves the choice to the document's own flag, "F" hides the values, and anything
// else, an empty flag included, prints them.
bool imprimeValores(const QString& flagValores, const QString& flagPcte)
{
    if (flagValores == QLatin1String("n")) return !vk::pacote::flagSemValores(flagPcte);
    return flagValores != QLatin1String("F");
}

// Either mark is enough: the sale type "-" or the payment text.
bool eDevolucao(const QVariantMap& c)
{
    return txt(c, "TIP_VEN") == QLatin1String("-") || txt(c, "FORMA_PAG") == QStringLiteral("Devolução");
}

QString tituloDocumento(const QString& tipo, const QString& tituloAjuste, bool usaTituloCond, const QVariantMap& c)
{
    if (tipo == QLatin1String("Pacote")) return tituloAjuste.isEmpty() ? QStringLiteral("Pedido de Venda") : tituloAjuste;
    if (tipo == QLatin1String("Devolucao")) return tituloAjuste.isEmpty() ? QStringLiteral("Devolução de produtos") : tituloAjuste;
    // Here usaTituloCond alone decides, so an empty tituloAjuste is used as it is, unlike in the
    // two types above.
    QString t = usaTituloCond ? tituloAjuste
                              : (vk::pacote::flagOrcamento(txt(c, "FLAG_PCTE")) ? QStringLiteral("O R C A M E N T O")
                                                                                 : QStringLiteral("C O N D I C I O N A L"));
    if (eDevolucao(c)) t += QStringLiteral(" - ( Devolução )");
    return t;
}

// A CB_GRADE replaces the whole code. Otherwise the product code leads, followed by the bar code
// or, without one, the reference: COD_MER 12 with COD_BAR 789 prints "12 - 789".
QString codigoItemRecibo(const QVariantMap& i)
{
    if (!txt(i, "CB_GRADE").isEmpty()) return txt(i, "CB_GRADE");
    const QString codigo = txt(i, "COD_MER");
    if (!txt(i, "COD_BAR").isEmpty()) return codigo + QStringLiteral(" - ") + txt(i, "COD_BAR");
    if (!txt(i, "REF_MER").isEmpty()) return codigo + QStringLiteral(" - ") + txt(i, "REF_MER");
    return codigo;
}

// Takes the first filled of the four codes, in this order, and fits it to 13 characters, so a
// longer one loses its end.
QString codigoItemTexto(const QVariantMap& i)
{
    QString c = txt(i, "CB_GRADE");
    if (c.isEmpty()) c = txt(i, "COD_BAR");
    if (c.isEmpty()) c = txt(i, "REF_MER");
    if (c.isEmpty()) c = txt(i, "COD_MER");
    return L(c, 13);
}

// An empty result tells the callers to print the complement in place of the name. Other items
// always give 28 characters, so even a blank NOM_MER does not read as empty.
QString nomeItem(const QVariantMap& i)
{
    if (vk::pacote::complementoF6(i.value(QStringLiteral("COPLEMENTO")).toString())) return QString();
    return L(txt(i, "NOM_MER"), 28);
}

QString complementoImpresso(const QVariantMap& i, bool gradePro)
{
    const QString c = vk::pacote::textoComplemento(i.value(QStringLiteral("COPLEMENTO")).toString());
    // The final trim removes the joining space when the item has a GRADE but no complement.
    if (gradePro && !txt(i, "GRADE").isEmpty()) return (txt(i, "GRADE") + QLatin1Char(' ') + c).trimmed();
    return c;
}

QString marcacaoRecibo(const DocumentoImpresso& d, const EmpresaImpressa& e, int modelo, const QString& logo, const QTime& hora)
{
    const QVariantMap& c = d.cabecalho;
    QStringList m;
    const auto l = [&](const char* pos, const QString& t, const char* cmd, const char* al) {
        m << linha(QLatin1String(pos), t, QLatin1String(cmd), QLatin1String(al));
    };
    // The logo line takes the place of the four company lines; model 10 without a logo still
    // prints them.
    if (modelo == 10 && !logo.isEmpty()) {
        l("01", logo, "I", "");
    } else {
        l("05", e.nome, "L", "C");
        l("05", e.endereco + QLatin1Char(' ') + e.bairro, "+", "C");
        l("05", e.cidadeUf + QStringLiteral(" - ") + e.cep + QStringLiteral("  ") + e.fone, "+", "C");
        l("05", QStringLiteral("CNPJ: ") + e.cnpj + QStringLiteral("  IE: ") + e.ie, "+", "C");
    }
    l("05", QStringLiteral("Data: ") + data(c) + QStringLiteral("  ") + hora.toString(QStringLiteral("HH:mm")), "=", "E");
    l("560", QStringLiteral("Numero: ") + txt(c, "NRO_PACOTE"), "+", "D");
    l("05", d.titulo, "+", "C");
    l("05", QStringLiteral("Codigo"), "=", "E");
    l("180", QStringLiteral("Descricao"), "L", "E");
    l("220", QStringLiteral("Quantidade"), "=", "D");
    l("340", QStringLiteral("Unitario"), "=", "D");
    l("560", QStringLiteral("Sub-Total"), "+", "D");
    if (modelo == 10) l("05", QStringLiteral(" "), "L", "E");
    else l("05", QString(56, QLatin1Char('-')), "+", "E");
    for (const QVariantMap& i : d.itens) {
        const QString codigo = codigoItemRecibo(i), nome = nomeItem(i);
        QString comp = complementoImpresso(i, d.gradePro);
        // Only a filled complement is fitted to 33, since padding an empty one would defeat the
        // isEmpty tests below.
        if (!comp.isEmpty()) comp = L(comp, 33);
        if (!nome.isEmpty()) {
            l("05", codigo + QLatin1Char(' ') + nome, "+", "E");
            if (!comp.isEmpty()) l("05", comp, "+", "E");
        } else {
            l("05", codigo + QLatin1Char(' ') + comp, "+", "E");
        }
        // The last entry of the row carries "+" and those before it "=", so the quantity changes
        // its command when no amounts follow.
        const QString qtd = textoQuantidade(dec(i, "QTD_VEN"));
        if (d.valores) {
            l("220", qtd, "=", "D");
            l("340", textoValorMilhar(unitarioImpresso(i)), "=", "D");
            l("560", textoValorMilhar(dec(i, "SUB_TOT")), "+", "D");
        } else {
            l("220", qtd, "+", "D");
        }
    }
    // Counts the item rows, not the sum of their quantities.
    l("05", QStringLiteral("Total de itens: ") + QString::number(d.itens.size()), "L", "E");
    if (d.valores) {
        l("150", QStringLiteral("Valor produtos:"), "=", "E");
        l("540", textoValor(dec(c, "VLR_PRO")), "+", "D");
        const Decimal acr = dec(c, "VLR_ACR"), des = dec(c, "VLR_DES"), frete = dec(c, "VLR_FRETE");
        // Without addition, discount or freight the product value stands alone and no total is
        // printed. The total is the stored SUB_TOT, not a sum made here.
        if (acr > 0 || frete > 0 || des > 0) {
            if (acr > 0) {
                l("200", QStringLiteral("Acréscimo + :"), "=", "E");
                l("540", textoValor(acr), "+", "D");
            }
            if (des > 0) {
                l("200", QStringLiteral("Desconto - :"), "=", "E");
                l("540", textoValor(des), "+", "D");
            }
            if (frete > 0) {
                l("200", QStringLiteral("Frete + :"), "=", "E");
                l("540", textoValor(frete), "+", "D");
            }
            l("150", QStringLiteral("Total:"), "=", "E");
            l("540", textoValor(dec(c, "SUB_TOT")), "+", "D");
        }
        // Payments belong to a sale, or to a "Condicional" whose TIP_VEN is "F"; other documents
        // skip both the forms and the change.
        if (d.tipo == QLatin1String("Pacote") || (d.tipo == QLatin1String("Condicional") && txt(c, "TIP_VEN") == QLatin1String("F"))) {
            l("150", QStringLiteral("Formas de pagamento:"), "+", "E");
            for (const QVariantMap& p : d.pagamentos) {
                l("200", txt(p, "FOR_NOM"), "=", "E");
                l("540", textoValor(dec(p, "VLR_PAGO")), "+", "D");
            }
            if (dec(c, "VLR_TRO") > 0) {
                l("150", QStringLiteral("Troco:"), "=", "E");
                l("540", textoValor(dec(c, "VLR_TRO")), "+", "D");
            }
        }
    } else {
        l("150", QStringLiteral("Valor produtos:"), "=", "E");
        l("540", QStringLiteral("0.00"), "+", "D");
    }
    l("05", QStringLiteral(" Cliente: ") + txt(c, "COD_CLI") + QLatin1Char('-') + txt(c, "NOM_CLI"), "L", "E");
    l("05", QStringLiteral("CPF/CNPJ: ") + txt(c, "CPF_CLI"), "+", "E");
    l("05", QStringLiteral("Endereco: ") + txt(c, "END_CLI"), "+", "E");
    // Blank notes are skipped so that they leave no empty lines on the paper.
    for (const char* col : {"LINHA_OBS3", "OBS1", "OBS2"})
        if (!txt(c, col).isEmpty()) l("05", txt(c, col), "+", "E");
    l("05", QStringLiteral("."), "+", "E");
    l("05", QStringLiteral("Assinatura"), "L", "E");
    l("05", QStringLiteral("Vendedor: ") + txt(c, "OPERADOR"), "+", "E");
    l("05", QStringLiteral("Documento sem Valor Fiscal"), "+", "C");
    // Accepts both CR LF and LF as line ends and drops the empty lines of the message.
    for (const QString& t : d.mensagem.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) l("05", t, "+", "C");
    if (eDevolucao(c)) l("05", QStringLiteral("D E V O L U C A O"), "+", "C");
    // One blank line more than configured, so 0 still gives one.
    for (int i = 0; i < d.linhasEject + 1; ++i) l("05", QStringLiteral("  "), "+", "E");
    return m.join(QStringLiteral("\r\n"));
}

// Builds pages of a six-line heading, a body of 15 lines and a footer. The two lambdas append to
// the same list, so their calls must follow page order.
QStringList linhasTexto(const DocumentoImpresso& d, const EmpresaImpressa& e)
{
    const QVariantMap& c = d.cabecalho;
    QStringList r;
    const auto cabecalho = [&] {
        r << QStringLiteral("  ") + L(e.nome, 62) + QStringLiteral("Data: ") + R(data(c), 10);
        r << QStringLiteral("  ") + L(e.endereco, 32) + L(e.cidadeUf, 30) + QStringLiteral(" Nro: ") + R(txt(c, "NRO_PACOTE"), 10);
        r << QStringLiteral("  ") + L(e.cnpj, 32) + L(e.ie, 12) + QString(13, QLatin1Char(' ')) + QStringLiteral(" Fone:") + L(e.fone, 20);
        r << QString(30, QLatin1Char(' ')) + d.titulo;
        r << L(QStringLiteral("Codigo"), 12) + L(QStringLiteral("  Descricao"), 14) +
                 (d.valores ? QStringLiteral("          Quantidade        Unitario       Sub-Total") : QStringLiteral("               Quantidade"));
        r << QString(80, QLatin1Char('-'));
    };
    const bool devolucao = eDevolucao(c);
    // fim is true only for the last page. Earlier pages carry "*.**" where the total would stand,
    // and a return prints its own mark with no total at all.
    const auto rodape = [&](bool fim) {
        if (!devolucao) {
            if (d.valores) {
                r << QString(60, QLatin1Char(' ')) + QString(20, QLatin1Char('-'));
                // With or without the discount, the text before it is 55 characters long, so the
                // total ends in the same column as long as the discount fits its 10.
                const QString total = R(textoValorMilhar(dec(c, "SUB_TOT")), 22);
                if (!fim) r << QString(74, QLatin1Char(' ')) + QStringLiteral("*.**");
                else if (dec(c, "VLR_DES") > 0)
                    r << QString(15, QLatin1Char(' ')) + QStringLiteral("Desconto: ") + R(textoValorMilhar(dec(c, "VLR_DES")), 10) +
                             QStringLiteral("     Total da Venda ") + total;
                else r << QString(35, QLatin1Char(' ')) + QStringLiteral("Total da Venda      ") + total;
            }
        } else {
            r << QStringLiteral(" D E V O L U C A O  ") + QString(40, QLatin1Char(' ')) + QString(20, QLatin1Char('-'));
        }
        r << QStringLiteral(" ") + L(QStringLiteral(" Cliente: ") + txt(c, "COD_CLI") + QLatin1Char('-') + txt(c, "NOM_CLI"), 70);
        r << QStringLiteral(" ") + L(QStringLiteral("CPF/CNPJ: ") + txt(c, "CPF_CLI"), 70);
        r << QStringLiteral(" ") + L(QStringLiteral("Endereco: ") + txt(c, "END_CLI"), 30);
        r << QStringLiteral(" ") + L(txt(c, "LINHA_OBS3"), 30) + QStringLiteral("   ") + d.mensagem.simplified();
        r << QStringLiteral(" ") + L(QStringLiteral("Vendedor: ") + txt(c, "OPERADOR"), 40) + QStringLiteral("    Documento sem valor fiscal");
        r << QStringLiteral(" ") + L(QStringLiteral("Obs: ") + txt(c, "OBS1"), 50);
        r << QStringLiteral(" ") + L(QStringLiteral("     ") + txt(c, "OBS2"), 50);
        r << QString(80, QLatin1Char('-'));
        r << QString(10, QLatin1Char(' '));
    };
    cabecalho();
    // contagem is the next body line to fill, from 1. It is tested before an item is printed, so
    // exactly 15 lines do not open an empty second page.
    int contagem = 1;
    for (const QVariantMap& i : d.itens) {
        if (contagem > 15) {
            rodape(false);
            cabecalho();
            contagem = 1;
        }
        const QString nome = nomeItem(i), comp = complementoImpresso(i, d.gradePro);
        // Code 13, space, name 28, quantity 4, space and unit 4 make 51 characters; the amounts
        // bring the row to 78. R does not cut, so a longer quantity pushes the rest to the right.
        QString t = codigoItemTexto(i) + QLatin1Char(' ') + (nome.isEmpty() ? L(comp, 28) : nome) +
                    R(textoQuantidade(dec(i, "QTD_VEN")), 4) + QLatin1Char(' ') + R(txt(i, "UNI_MER"), 4);
        if (d.valores) t += R(textoValorMilhar(unitarioImpresso(i)), 12) + R(textoValorMilhar(dec(i, "SUB_TOT")), 15);
        r << t;
        ++contagem;
        if (!nome.isEmpty() && !comp.isEmpty()) {
            r << QString(14, QLatin1Char(' ')) + L(comp, 50);
            ++contagem;
        }
    }
    // Fills the last body up to 15 lines so the footer keeps its height: after 3 lines contagem is
    // 4, and 12 blanks follow.
    while (contagem < 16) {
        r << QString(10, QLatin1Char(' '));
        ++contagem;
    }
    rodape(true);
    return r;
}

// The slip carries no items or amounts, just the customer and the number, which goes out under the
// command "bar" while the other lines use "+".
QString marcacaoPreVenda(int numero, const QString& cliente, int linhasEject)
{
    QStringList m;
    const QString tracos(42, QLatin1Char('-'));
    for (const QString& t : {tracos, QStringLiteral("      PRE VENDA"), QStringLiteral("     "), QStringLiteral("      ") + cliente, QStringLiteral("     ")})
        m << linha(QStringLiteral("05"), t, QStringLiteral("+"), QStringLiteral("E"));
    m << linha(QStringLiteral("05"), QString::number(numero), QStringLiteral("bar"), QStringLiteral("E"));
    for (const QString& t : {QStringLiteral("     "), tracos}) m << linha(QStringLiteral("05"), t, QStringLiteral("+"), QStringLiteral("E"));
    // Adds exactly linhasEject blank lines, without the extra one of the receipt.
    for (int i = 0; i < linhasEject; ++i) m << linha(QStringLiteral("05"), QStringLiteral("     "), QStringLiteral("+"), QStringLiteral("E"));
    return m.join(QStringLiteral("\r\n"));
}

} // namespace vk::pedido
