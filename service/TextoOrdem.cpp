/*
 * Prints one service order as fixed-column text on the report engine: an authorization with the
 * work to do, the order or budget at 135 or 95 columns, and a 33-line form. Each public function
 * opens the report, writes the header block, then the body from the order, client, product and
 * service maps in the receipt data, and closes it at the end. The first three keep their position
 * in a Texto, while the form carries its own line counter and page break. Fields of a line are
 * gathered first and printed together, so a line must be flushed before the next one is begun.
 * Room is tested before lines are written, and the signature block sits on fixed lines at the
 * foot.
 */
#include "TextoOrdem.h"

#include <core/frmRdp.h>

#include <QRegularExpression>

using vk::Decimal;

namespace vk::os {

namespace {

// Alignment codes for the report engine: with kE a text starts at the given column, with kD it
// ends there. Amounts use kD so that their decimals line up.
const QString kE = QStringLiteral("E");
const QString kD = QStringLiteral("D");

// A missing key or a value that can't be read as a number counts as zero, so sums and comparisons
// need no test of their own.
Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(Decimal()); }
// Halves go away from zero on both sides: 2.345 gives 2.35 and -2.345 gives -2.35.
Decimal r2(const Decimal& v) { return v.round(2, vk::Rounding::HalfAwayFromZero); }
// "#,##0.00"
QString milhar(const Decimal& v)
{
    // Rounds first, then cuts the text at the decimal point, so the text must carry that point.
    // 1234567.5 becomes "1234567.50" and leaves as "1.234.567,50".
    QString s = r2(v).toString();
    const bool negativo = s.startsWith(QLatin1Char('-'));
    // The sign is taken off before grouping, otherwise -123456 would get a point right after the
    // minus: "-.123.456".
    if (negativo) s.remove(0, 1);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = s.left(ponto);
    // Works from right to left, so that a point already inserted doesn't move the places still to
    // come: for "1234567" the points go in at 4 and then at 1.
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3) inteiro.insert(i, QLatin1Char('.'));
    return (negativo ? QStringLiteral("-") : QString()) + inteiro + QLatin1Char(',') + s.mid(ponto + 1);
}
QString real(const Decimal& v) { return QStringLiteral("R$ ") + milhar(v); }
QString quantidade(const Decimal& v) { return milhar(v); }
// Exactly ten characters, cut or padded, so a long name can't run into the next column.
QString dezLetras(const QString& t) { return t.left(10).leftJustified(10, QLatin1Char(' ')); }

// Null and missing values give an empty text, which the callers test to leave out optional fields.
QString txt(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }
// An invalid or missing date gives an empty text rather than a false date; callers test isEmpty()
// to drop the whole "Data:" field.
QString data(const QVariantMap& m, const char* c)
{
    const QDate d = m.value(QLatin1String(c)).toDate();
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// The print position of the engine-headed layouts. linha is the next free line; campo and direita
// only gather fields for it, and imprime prints them all there and moves on. direto prints one
// text at once and also takes a line, so it should not come between gathering fields and their
// imprime.
struct Texto {
    TfrmRdp& r;
    int ultima = 63;
    QString continuacao;
    int linha = 4;
    // The next n lines past the last body line: the closing rule and the header again.
    void TestaEnd(int n)
    {
        if (linha + n <= ultima) return;
        r.RDPRodape();
        r.RDPCabecalho_U(continuacao);
        linha = 4;
    }
    // Gathers only: nothing is printed, and linha doesn't move, until imprime.
    void campo(int coluna, const QString& t) { r.RDPAjustaLinha(coluna, t, kE); }
    void direita(int coluna, const QString& t) { r.RDPAjustaLinha(coluna, t, kD); }
    void imprime() { r.RDPPrintAjuste(linha++); }
    // Takes its line number straight from linha and advances it; no room is tested here, so
    // callers do that first with TestaEnd.
    void direto(int coluna, const QString& t) { r.RDPLinha(linha++, coluna, false, kE, t); }
};

QStringList linhasDe(const QString& texto)
{
    // "\r\n" stands first in the pattern so that a Windows line break counts once; matched as two
    // breaks it would add an empty line after each line of text.
    QStringList l = texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Drops one empty entry at the end: "a\nb\n" gives two lines and an empty text gives none,
    // while blank lines inside the text stay and keep their space on paper.
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

} // namespace

void imprimeAutorizacaoTexto(TfrmRdp& r, const DadosRecibo& d, bool meiaFolha, const QDate& hoje)
{
    const QVariantMap& o = d.ordem;
    const QVariantMap& c = d.cliente;
    r.RDPAbrir(true, 6, 135, 1, meiaFolha ? 33 : 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The body limit stays three lines below the 33 or 66 lines given to the engine, which leaves
    // room for the footer that TestaEnd prints.
    Texto t{r, meiaFolha ? 30 : 63};
    // Must be set before the first TestaEnd, since a page break prints whatever it holds as the
    // title.
    t.continuacao = d.mecanica ? QStringLiteral("A U T O R I Z A C A O  D O  M E C A N I C O")
                               : QStringLiteral("A U T O R I Z A C A O  D O  T E C N I C O");
    r.RDPCabecalho_U(d.mecanica ? QStringLiteral("A U T O R I Z A C A O   D O   M E C A N I C O")
                                : QStringLiteral("A U T O R I Z A C A O   D O   T E C N I C O"));
    t.linha = 4;
    // Six is the longer header, the one with the product and its purchase line; the vehicle
    // variant takes five.
    t.TestaEnd(6);
    t.campo(1, QStringLiteral("Ordem: ") + txt(o, "COD_ORD") + QStringLiteral(" - ") + txt(o, "DES_ORD"));
    if (!txt(o, "COD_FICHA").isEmpty()) t.campo(62, QStringLiteral("Ficha: ") + txt(o, "COD_FICHA"));
    t.imprime();
    t.campo(1, QStringLiteral("Cliente: ") + txt(c, "CODIGO") + QStringLiteral(" - ") + txt(c, "NOME"));
    t.imprime();
    t.campo(1, QStringLiteral("Endereco: ") + txt(c, "ENDERECO") + QStringLiteral(" - ") + txt(c, "BAIRRO"));
    t.imprime();
    t.campo(1, QStringLiteral("Cidade: ") + txt(c, "CIDADE"));
    t.campo(35, QStringLiteral("Fone: ") + txt(c, "FONE1") + QLatin1Char('-') + txt(c, "CELULAR"));
    if (!data(o, "DATA_ORD").isEmpty()) t.campo(60, QStringLiteral("Data: ") + data(o, "DATA_ORD") + QStringLiteral(" / ") + txt(o, "HORA_ABE"));
    t.imprime();
    if (d.mecanica) {
        t.campo(1, QString::fromUtf8("Veículo: ") + txt(o, "NOM_VEI"));
        t.campo(30, QStringLiteral("Placa: ") + txt(o, "PLA_VEI"));
        t.campo(47, QStringLiteral("Km: ") + txt(o, "KM_VEI"));
        t.campo(61, QStringLiteral("Frota: ") + txt(o, "FROTA_VEI"));
        t.imprime();
    } else {
        t.campo(1, QStringLiteral("Produto: ") + txt(o, "NOM_VEI"));
        t.campo(30, QStringLiteral("Marca: ") + txt(o, "MARCA"));
        t.campo(47, QStringLiteral("Modelo: ") + txt(o, "MODELO"));
        t.campo(61, QString::fromUtf8("N. série: ") + txt(o, "NRO_SERIE"));
        t.imprime();
        t.campo(1, (QStringLiteral("Revendedor: ") + d.revendedor).left(30));
        t.campo(50, (QStringLiteral("Nota: ") + d.notaCompra).left(20));
        t.campo(65, QStringLiteral("Compra: ") + d.dataCompra);
        t.imprime();
    }
    ++t.linha; // a blank line
    t.direto(5, QStringLiteral("Servicos a fazer"));
    t.direto(5, QStringLiteral("----------------"));
    for (const QString& l : linhasDe(o.value(QStringLiteral("DES_SER")).toString())) {
        t.TestaEnd(1);
        t.direto(1, l);
    }
    // Ends the report opened by RDPAbrir; no field may be gathered after it.
    r.RDPFechar();
}

// The wide layout of an order or, with op.orcamento, of a budget. The sections come in a fixed
// order, and the three running totals filled by the products, extras and services are what the
// closing block prints, so those loops must run before it.
void imprimeOrdemTexto135(TfrmRdp& r, const DadosRecibo& d, const OpcoesTexto& op, const QList<Parcela>& parcelas,
                          const Entrada& entrada, const QDate& hoje)
{
    const QVariantMap& o = d.ordem;
    const QVariantMap& c = d.cliente;
    r.RDPAbrir(true, 6, 135, 1, op.meiaFolha ? 33 : 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Texto t{r, op.meiaFolha ? 30 : 63};
    t.continuacao = op.orcamento ? QStringLiteral("O R C A M E N T O ") : QStringLiteral("O R D E M   S E R V I C O");
    r.RDPCabecalho_U(op.orcamento ? QStringLiteral("O R C A M E N T O") : QStringLiteral("O R D E M  D E  S E R V I C O "));
    t.linha = 4;
    // Name of the person on a line. Codes of zero or less mean nobody, and a code without an entry
    // in d.nomes gives an empty text.
    const auto nome = [&](const QVariantMap& l) {
        const int cod = l.value(QStringLiteral("COD_MEC")).toInt();
        return cod > 0 ? d.nomes.value(cod) : QString();
    };
    // Header block.
    t.TestaEnd(5);
    t.campo(1, QStringLiteral("Ordem: ") + txt(o, "COD_ORD") + QStringLiteral(" - ") + txt(o, "DES_ORD"));
    if (!data(o, "DATA_ORD").isEmpty()) t.campo(105, QStringLiteral("Data: ") + data(o, "DATA_ORD") + QStringLiteral(" / ") + txt(o, "HORA_ABE"));
    t.imprime();
    // The record number takes a line of its own only when there is one; everything below is placed
    // by t.linha and moves down with it.
    if (!txt(o, "COD_FICHA").isEmpty()) {
        t.campo(105, QStringLiteral("Ficha: ") + txt(o, "COD_FICHA"));
        t.imprime();
    }
    // Only type "J" shows the CNPJ; any other type, an empty one included, shows the CPF.
    t.campo(50, txt(c, "TIPOCLI") == QLatin1String("J") ? QStringLiteral("CNPJ: ") + txt(c, "CNPJ") : QStringLiteral("CPF: ") + txt(c, "CPF"));
    t.campo(80, QStringLiteral("Telefone: ") + txt(c, "FONE1"));
    t.campo(100, QStringLiteral(" - ") + txt(c, "CELULAR"));
    t.campo(117, QStringLiteral("Cep: ") + txt(c, "CEP"));
    // Kept because imprime advances the counter: the client's name is printed afterwards on this
    // same line through RDPLinha, whose flag the gathered fields have no way to pass.
    const int linhaCliente = t.linha;
    t.imprime();
    r.RDPLinha(linhaCliente, 1, true, kE, QStringLiteral("Cliente: ") + txt(c, "CODIGO") + QStringLiteral(" - ") + txt(c, "NOME"));
    t.campo(1, QString::fromUtf8("Endereço: ") + txt(c, "ENDERECO").left(40));
    t.campo(52, QStringLiteral("Bairro: ") + txt(c, "BAIRRO").left(25));
    t.campo(90, QStringLiteral("Cidade: ") + txt(c, "CIDADE") + QLatin1Char(' ') + txt(c, "UF"));
    t.imprime();
    if (d.mecanica) {
        t.campo(1, QString::fromUtf8("Veículo: ") + txt(o, "NOM_VEI"));
        t.campo(45, QStringLiteral("Placa: ") + txt(o, "PLA_VEI"));
        t.campo(65, QStringLiteral("Km: ") + txt(o, "KM_VEI"));
        t.campo(85, QStringLiteral("Frota: ") + txt(o, "FROTA_VEI"));
    } else {
        // The cut is measured against the next column: nine characters of label and up to twenty
        // of text fill columns 1 to 29, and the brand starts at 30.
        t.campo(1, QStringLiteral("Produto: ") + txt(o, "NOM_VEI").left(20));
        t.campo(30, QStringLiteral("Marca: ") + txt(o, "MARCA").left(20));
        t.campo(45, QStringLiteral("Modelo: ") + txt(o, "MODELO").left(12));
        t.campo(65, QStringLiteral("Serie: ") + txt(o, "NRO_SERIE").left(6));
        // Here the cut covers label and text together: 25 characters from column 79 end at 103,
        // before the invoice at 105, whose 12 end at 116, before the purchase date at 117.
        t.campo(79, (QStringLiteral("Revendedor: ") + d.revendedor).left(25));
        t.campo(105, (QStringLiteral("Nota: ") + d.notaCompra).left(12));
        t.campo(117, QStringLiteral("Compra: ") + d.dataCompra);
        // The company vehicle ends at the last column, over what reaches it.
        if (op.veiculoEmpresa && !d.veiculoEmpresa.isEmpty()) t.direita(135, QString::fromUtf8("Veículo: ") + d.veiculoEmpresa);
    }
    t.imprime();
    t.campo(1, QStringLiteral("Quem recebeu: ") + d.recebeu);
    t.campo(75, QStringLiteral("Quem concluiu: ") + d.concluiu);
    t.imprime();
    // Products, extra lines, services: each total rounded after every line.
    Decimal totProdutos, totDiversos, totServicos;
    // The section title is printed with the first line found, so a section without lines leaves no
    // title. The flag stays set across page breaks, so the title isn't repeated on a continuation
    // page.
    bool titulo = false;
    for (const QVariantMap& p : d.produtos) {
        if (!titulo) {
            t.TestaEnd(2);
            const std::pair<int, const char*> tit[] = {{1, "Produto--------------------------------------------"}, {52, "NCM-------------------"},
                                                       {74, "Lancamento---"}, {88, "Quantidade---------"}, {107, "Valor unitário------"}, {127, "Subtotal"}};
            // All the column titles share one line number, so linha moves once, after the loop.
            for (const auto& [col, texto] : tit) r.RDPLinha(t.linha, col, false, kE, QString::fromUtf8(texto));
            ++t.linha;
            titulo = true;
        }
        t.TestaEnd(1);
        const QString compl_ = txt(p, "COMPL_MERCA");
        // The complement replaces the name only if the option is on and there is one; otherwise a
        // product without a complement would print with no description.
        const QString desc = op.somenteComplemento && !compl_.isEmpty() ? compl_ : txt(p, "NOM_MER") + QLatin1Char(' ') + compl_;
        t.campo(1, txt(p, "COD_MER"));
        t.campo(7, txt(p, "COD_BAR"));
        t.campo(21, desc.left(30));
        t.campo(52, txt(p, "COD_NCM"));
        // Shares the stretch between the NCM at 52 and the date at 74: ten letters from column 62
        // end at 71.
        if (p.value(QStringLiteral("COD_MEC")).toInt() > 0) t.campo(62, dezLetras(nome(p)));
        t.campo(74, data(p, "DATA_LAN"));
        t.direita(95, quantidade(dec(p, "QTD_ORD")));
        t.campo(98, txt(p, "UNI_MER"));
        t.direita(120, milhar(dec(p, "VLR_UNI")));
        t.direita(135, milhar(dec(p, "SUB_TOTAL")));
        t.imprime();
        // For amounts of one sign this makes the total equal the sum of the printed subtotals. Two
        // lines of 0.335 print as 0,34 each and total 0.68, where rounding only at the end would
        // give 0.67.
        totProdutos = r2(totProdutos + dec(p, "SUB_TOTAL"));
    }
    // Reset so that the next section prints its own title.
    titulo = false;
    for (const QVariantMap& s : d.servicos) {
        // Extras and services come in one list, walked twice: type 2 here and type 1 below. A line
        // of another type is neither printed nor added to a total.
        if (s.value(QStringLiteral("TIP_SER")).toInt() != 2) continue;
        if (!titulo) {
            t.TestaEnd(2);
            t.direto(10, QStringLiteral("Produtos diversos") + QString(106, QLatin1Char('-')));
            titulo = true;
        }
        t.TestaEnd(1);
        t.campo(15, txt(s, "DES_SER"));
        t.campo(73, data(s, "DATA_LAN"));
        t.direita(92, quantidade(dec(s, "QTD_SER")));
        t.campo(94, txt(s, "UNI_SER"));
        t.direita(112, milhar(dec(s, "VLR_UNI")));
        t.direita(135, milhar(dec(s, "SUB_TOT")));
        t.imprime();
        totDiversos = r2(totDiversos + dec(s, "SUB_TOT"));
    }
    titulo = false;
    for (const QVariantMap& s : d.servicos) {
        if (s.value(QStringLiteral("TIP_SER")).toInt() != 1) continue;
        if (!titulo) {
            t.TestaEnd(2);
            // The title's 20 characters and 81 dashes, starting at 35, end exactly at column 135.
            // Reading the literal as UTF-8 matters here, because each accented letter must count
            // as one character.
            t.direto(35, QString::fromUtf8("Descrição do serviço") + QString(81, QLatin1Char('-')));
            titulo = true;
        }
        t.TestaEnd(1);
        t.campo(40, txt(s, "DES_SER"));
        // The guard leaves the column out when nobody is set, instead of gathering ten blanks.
        if (s.value(QStringLiteral("COD_MEC")).toInt() > 0) t.campo(90, dezLetras(nome(s)));
        t.direita(135, milhar(dec(s, "SUB_TOT")));
        t.imprime();
        totServicos = r2(totServicos + dec(s, "SUB_TOT"));
    }
    // The report (order only), the totals and the final line.
    const QStringList laudo = linhasDe(o.value(QStringLiteral("LAUDO_ORD")).toString());
    // Tested on the trimmed text, so a report of blanks or empty lines prints no title; the lines
    // themselves are printed untrimmed. A budget leaves the report out even when the order has
    // one.
    if (!op.orcamento && !o.value(QStringLiteral("LAUDO_ORD")).toString().trimmed().isEmpty()) {
        t.direto(50, QStringLiteral("Laudo conclusivo"));
        t.direto(50, QStringLiteral("----------------"));
        for (const QString& l : laudo) {
            t.TestaEnd(1);
            t.direto(50, l);
        }
    }
    t.TestaEnd(2);
    t.direto(1, QString(135, QLatin1Char('-')));
    // Signed: a discount is negative and a surcharge positive, so it is simply added. Totals of
    // 100 with -10 give a final total of 90.
    const Decimal descAcre = dec(o, "DESC_ACRE");
    const Decimal totalFinal = r2(totProdutos + totServicos + totDiversos + descAcre);
    // Five lines at most follow as one block: up to three section totals, the rule and the final
    // total.
    t.TestaEnd(5);
    const std::pair<const char*, Decimal> totais[] = {
        {"Total de produtos: ", totProdutos}, {"Total de diversos: ", totDiversos}, {"Total de serviços: ", totServicos}};
    for (const auto& [rotulo, v] : totais) {
        // A total that isn't above zero gets no line, yet the final total was computed from all
        // three.
        if (!(v > Decimal())) continue;
        t.direita(110, QString::fromUtf8(rotulo));
        t.direita(135, real(v));
        t.imprime();
    }
    t.direto(95, QString(40, QLatin1Char('-')));
    // From here to the imprime below the fields are only gathered: payment, adjustment and final
    // total end up side by side on one line.
    if (!txt(o, "NRO_TIT").isEmpty()) t.campo(1, QStringLiteral("Forma de pagamento: VENDA A PRAZO"));
    if (descAcre != Decimal()) {
        t.direita(75, d.descricaoAcrescimo);
        // The sign is dropped for printing, so -10 shows as "R$ 10,00"; the text beside it has to
        // tell discount from surcharge.
        t.direita(90, real(descAcre < Decimal() ? -descAcre : descAcre));
    }
    t.direita(110, QStringLiteral("Total Final: "));
    t.direita(135, real(totalFinal));
    t.imprime();
    // Instalments, 1 to 12, four to a line.
    if (!parcelas.isEmpty()) {
        // Keyed by instalment number, so the list may come in any order; if a number comes twice,
        // the last one stays.
        QMap<int, QString> pedaco;
        for (const Parcela& p : parcelas) {
            // The rows below have places for 12 instalments; any other number is left out.
            if (p.numero < 1 || p.numero > 12) continue;
            // Number and padding take five characters with one digit or two, which keeps the dates
            // aligned. With 12 for the date, 12 for the amount and three blanks a piece is 32
            // wide, and four from column 5 end at 132. leftJustified pads but doesn't cut, so a
            // longer amount pushes the rest to the right.
            pedaco[p.numero] = QString::number(p.numero) + (p.numero < 10 ? QStringLiteral("    ") : QStringLiteral("   ")) +
                               p.vencimento.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) + QLatin1Char(' ') +
                               real(p.valor).leftJustified(12, QLatin1Char(' ')) + QStringLiteral("  ");
        }
        // A number that isn't there adds nothing, not even blanks, so the last row may simply be
        // short.
        const auto junta = [&](int de) { return pedaco.value(de) + pedaco.value(de + 1) + pedaco.value(de + 2) + pedaco.value(de + 3); };
        t.TestaEnd(4);
        t.direto(5, QStringLiteral("Parcelamento"));
        // The down payment's date and amount are read only when there is one.
        if (entrada.existe)
            t.direto(5, QStringLiteral("Entarda: ") + entrada.data.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) +
                            QStringLiteral("  ") + real(entrada.valor).leftJustified(12, QLatin1Char(' ')));
        t.direto(5, junta(1));
        for (int de : {5, 9}) {
            // A row is printed when its first number exists, 5 or 9, so the numbers are expected
            // to run without gaps.
            if (!pedaco.contains(de)) continue;
            t.TestaEnd(1);
            t.direto(5, junta(de));
        }
    }
    // The signature block on its lines; a body that reached them moves it to a new page.
    const int assinatura = op.meiaFolha ? 27 : 59;
    // linha is the next free line, so a body ending just above the block still fits and only a
    // greater value breaks the page. The break is written out here because TestaEnd measures
    // against the end of the body, not against the signature.
    if (t.linha > assinatura) {
        r.RDPRodape();
        r.RDPCabecalho_U(t.continuacao);
    }
    // Jumps down to the fixed place whatever the length of the body. On a full page the rule goes
    // on 59, the signature lines on 61 and the names on 62; on a half sheet on 27, 29 and 30.
    t.linha = assinatura;
    t.direto(1, QString(135, QLatin1Char('-')));
    ++t.linha;
    t.campo(5, QString(45, QLatin1Char('-')));
    // A budget has the date it is valid until where an order has the seller's signature line, and
    // below it leaves out the seller's caption.
    if (op.orcamento) t.direita(135, QString::fromUtf8("Orcamento válido até: ") + data(o, "DATA_VENC"));
    else t.direita(130, QString(45, QLatin1Char('-')));
    t.imprime();
    t.campo(5, txt(c, "NOME"));
    if (!op.orcamento) t.campo(88, QStringLiteral("VENDEDOR"));
    t.imprime();
    r.RDPFechar();
}

// The narrow counterpart of the 135-column layout, with the same order of sections and the same
// totals. It has no NCM column, gives the discount or surcharge a line of its own and prints three
// instalments to a row. The columns are set separately in each layout, so a change in one doesn't
// reach the other.
void imprimeOrdemTexto95(TfrmRdp& r, const DadosRecibo& d, const OpcoesTexto& op, const QList<Parcela>& parcelas,
                         const Entrada& entrada, const QDate& hoje)
{
    const QVariantMap& o = d.ordem;
    const QVariantMap& c = d.cliente;
    r.RDPAbrir(true, 6, 95, 1, op.meiaFolha ? 33 : 66, hoje.toString(QStringLiteral("dd/MM/yyyy")));
    Texto t{r, op.meiaFolha ? 30 : 63};
    t.continuacao = op.orcamento ? QStringLiteral("O R C A M E N T O ") : QStringLiteral("O R D E M   S E R V I C O");
    r.RDPCabecalho_U(op.orcamento ? QStringLiteral("O R C A M E N T O") : QStringLiteral("O R D E M   S E R V I C O"));
    t.linha = 4;
    const auto nome = [&](const QVariantMap& l) {
        const int cod = l.value(QStringLiteral("COD_MEC")).toInt();
        return cod > 0 ? d.nomes.value(cod) : QString();
    };
    t.TestaEnd(5);
    t.campo(1, QStringLiteral("Ordem: ") + txt(o, "COD_ORD") + QStringLiteral(" - ") + txt(o, "DES_ORD"));
    if (!data(o, "DATA_ORD").isEmpty()) t.campo(72, QStringLiteral("Data: ") + data(o, "DATA_ORD") + QStringLiteral(" / ") + txt(o, "HORA_ABE"));
    t.imprime();
    if (!txt(o, "COD_FICHA").isEmpty()) {
        t.campo(72, QStringLiteral("Ficha: ") + txt(o, "COD_FICHA"));
        t.imprime();
    }
    t.campo(57, txt(c, "TIPOCLI") == QLatin1String("J") ? QStringLiteral("CNPJ: ") + txt(c, "CNPJ") : QStringLiteral("CPF: ") + txt(c, "CPF"));
    // The line number is kept for the client's name, which goes on it after the gathered fields
    // are printed.
    const int linhaCliente = t.linha;
    t.imprime();
    // Cut to 55 characters because the CNPJ or CPF starts at column 57 of the same line.
    r.RDPLinha(linhaCliente, 1, true, kE, (QStringLiteral("Cliente: ") + txt(c, "CODIGO") + QStringLiteral(" - ") + txt(c, "NOME")).left(55));
    t.campo(1, QString::fromUtf8("Endereço: ") + txt(c, "ENDERECO").left(30) + QLatin1Char(' ') + txt(c, "BAIRRO").left(25));
    t.campo(60, QStringLiteral("Fone:") + txt(c, "FONE1") + QLatin1Char('-') + txt(c, "CELULAR"));
    t.imprime();
    t.campo(1, QStringLiteral("Cidade: ") + txt(c, "CIDADE") + QLatin1Char(' ') + txt(c, "UF"));
    t.campo(75, QStringLiteral("Cep: ") + txt(c, "CEP"));
    t.imprime();
    if (d.mecanica) {
        t.campo(1, QString::fromUtf8("Veículo: ") + txt(o, "NOM_VEI"));
        t.campo(35, QStringLiteral("Placa: ") + txt(o, "PLA_VEI"));
        t.campo(50, QStringLiteral("Km: ") + txt(o, "KM_VEI"));
        t.campo(65, QStringLiteral("Frota: ") + txt(o, "FROTA_VEI"));
        t.imprime();
    } else {
        t.campo(1, QStringLiteral("Produto: ") + txt(o, "NOM_VEI"));
        t.campo(35, QStringLiteral("Marca: ") + txt(o, "MARCA"));
        t.campo(50, QStringLiteral("Modelo ") + txt(o, "MODELO"));
        t.campo(65, QString::fromUtf8("N. série: ") + txt(o, "NRO_SERIE"));
        t.imprime();
        // 35 characters end at column 35, right before the invoice at 36, which is cut to 15 and
        // ends at 50, before the purchase date at 55.
        t.campo(1, (QStringLiteral("Revendedor: ") + d.revendedor).left(35));
        t.campo(36, (QStringLiteral("Nota: ") + d.notaCompra).left(15));
        t.campo(55, QStringLiteral("Compra: ") + d.dataCompra);
        t.imprime();
        // At this width the company vehicle gets its own line, printed only when the option is on
        // and there is a text, so no blank line is left otherwise.
        if (op.veiculoEmpresa && !d.veiculoEmpresa.isEmpty()) {
            t.direita(95, QString::fromUtf8("Veículo: ") + d.veiculoEmpresa);
            t.imprime();
        }
    }
    t.campo(1, QStringLiteral("Quem recebeu: ") + d.recebeu);
    t.campo(55, QStringLiteral("Quem concluiu: ") + d.concluiu);
    t.imprime();
    Decimal totProdutos, totDiversos, totServicos;
    // One flag serves the three sections in turn; it is cleared before each of the next two loops.
    bool titulo = false;
    for (const QVariantMap& p : d.produtos) {
        if (!titulo) {
            t.TestaEnd(2);
            const std::pair<int, const char*> tit[] = {{1, "Produto--------------------------------------------"}, {51, "Data lan----"},
                                                       {64, "Quant---"}, {73, "Unitário-----"}, {87, "Subtotal"}};
            for (const auto& [col, texto] : tit) r.RDPLinha(t.linha, col, false, kE, QString::fromUtf8(texto));
            ++t.linha;
            titulo = true;
        }
        t.TestaEnd(1);
        const QString compl_ = txt(p, "COMPL_MERCA");
        const QString desc = op.somenteComplemento && !compl_.isEmpty() ? compl_ : txt(p, "NOM_MER") + QLatin1Char(' ') + compl_;
        t.campo(1, txt(p, "COD_MER"));
        t.campo(8, txt(p, "COD_BAR"));
        // Twenty characters from column 20 end at 39, clear of the name at 42, which in turn ends
        // at 51, before the date at 54.
        t.campo(20, desc.left(20).leftJustified(20, QLatin1Char(' ')));
        if (p.value(QStringLiteral("COD_MEC")).toInt() > 0) t.campo(42, dezLetras(nome(p)));
        t.campo(54, data(p, "DATA_LAN"));
        t.direita(67, quantidade(dec(p, "QTD_ORD")));
        t.campo(69, txt(p, "UNI_MER"));
        t.direita(80, milhar(dec(p, "VLR_UNI")));
        t.direita(95, milhar(dec(p, "SUB_TOTAL")));
        t.imprime();
        totProdutos = r2(totProdutos + dec(p, "SUB_TOTAL"));
    }
    titulo = false;
    for (const QVariantMap& s : d.servicos) {
        // Type 2 lines are the extras; the type 1 services are picked from the same list by the
        // next loop.
        if (s.value(QStringLiteral("TIP_SER")).toInt() != 2) continue;
        if (!titulo) {
            t.TestaEnd(2);
            t.direto(10, QStringLiteral("Produtos diversas") + QString(67, QLatin1Char('-')));
            titulo = true;
        }
        t.TestaEnd(1);
        t.campo(10, txt(s, "DES_SER"));
        t.campo(50, data(s, "DATA_LAN"));
        t.direita(63, quantidade(dec(s, "QTD_SER")));
        t.campo(66, txt(s, "UNI_SER"));
        t.direita(80, milhar(dec(s, "VLR_UNI")));
        t.direita(95, milhar(dec(s, "SUB_TOT")));
        t.imprime();
        totDiversos = r2(totDiversos + dec(s, "SUB_TOT"));
    }
    titulo = false;
    for (const QVariantMap& s : d.servicos) {
        if (s.value(QStringLiteral("TIP_SER")).toInt() != 1) continue;
        if (!titulo) {
            t.TestaEnd(2);
            t.direto(25, QString::fromUtf8("Descricao do serviço") + QString(50, QLatin1Char('-')));
            titulo = true;
        }
        t.TestaEnd(1);
        t.campo(25, txt(s, "DES_SER"));
        // The name goes uncut here, since only the amount follows it on the line.
        if (s.value(QStringLiteral("COD_MEC")).toInt() > 0) t.campo(65, nome(s));
        t.direita(95, milhar(dec(s, "SUB_TOT")));
        t.imprime();
        totServicos = r2(totServicos + dec(s, "SUB_TOT"));
    }
    if (!op.orcamento && !o.value(QStringLiteral("LAUDO_ORD")).toString().trimmed().isEmpty()) {
        t.direto(30, QStringLiteral("Laudo conclusivo"));
        t.direto(30, QStringLiteral("----------------"));
        // Each line tests for room, so a long report continues on the next page.
        for (const QString& l : linhasDe(o.value(QStringLiteral("LAUDO_ORD")).toString())) {
            t.TestaEnd(1);
            t.direto(32, l);
        }
    }
    t.TestaEnd(2);
    t.direto(1, QString(95, QLatin1Char('-')));
    const Decimal descAcre = dec(o, "DESC_ACRE");
    const Decimal totalFinal = r2(totProdutos + totServicos + totDiversos + descAcre);
    t.TestaEnd(5);
    const std::pair<const char*, Decimal> totais[] = {
        {"Total de produtos: ", totProdutos}, {"Total de diversos: ", totDiversos}, {"Total de serviços: ", totServicos}};
    for (const auto& [rotulo, v] : totais) {
        // Sections without a positive total are left out of the list, though not out of the final
        // total.
        if (!(v > Decimal())) continue;
        t.direita(70, QString::fromUtf8(rotulo));
        t.direita(95, real(v));
        t.imprime();
    }
    t.direto(70, QString(25, QLatin1Char('-')));
    // The payment on credit goes on the first of the closing lines.
    if (!txt(o, "NRO_TIT").isEmpty()) t.campo(1, QStringLiteral("Forma de pagamento: VENDA A PRAZO"));
    // This imprime also takes along the payment text gathered just above. Without an adjustment
    // that text stays pending and comes out on the line of the final total.
    if (descAcre != Decimal()) {
        // The label follows the sign: -5 prints as "Desconto: " with "R$ 5,00", while a positive
        // value takes the description from the receipt data.
        t.direita(70, descAcre > Decimal() ? d.descricaoAcrescimo : QStringLiteral("Desconto: "));
        t.direita(95, real(descAcre < Decimal() ? -descAcre : descAcre));
        t.imprime();
    }
    t.direita(70, QStringLiteral("Total final: "));
    t.direita(95, real(totalFinal));
    t.imprime();
    if (!parcelas.isEmpty()) {
        QMap<int, QString> pedaco;
        for (const Parcela& p : parcelas) {
            if (p.numero < 1 || p.numero > 12) continue;
            pedaco[p.numero] = QString::number(p.numero) + (p.numero < 10 ? QStringLiteral("    ") : QStringLiteral("   ")) +
                               p.vencimento.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) + QLatin1Char(' ') +
                               real(p.valor).leftJustified(12, QLatin1Char(' ')) + QStringLiteral("  ");
        }
        // Three pieces to a row, so the later rows start at 4, 7 and 10; this step and the list of
        // starts below must change together.
        const auto junta = [&](int de) { return pedaco.value(de) + pedaco.value(de + 1) + pedaco.value(de + 2); };
        t.TestaEnd(5);
        t.direto(5, QStringLiteral("Parcelamento"));
        if (entrada.existe)
            t.direto(5, QStringLiteral("Entarda: ") + entrada.data.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) +
                            QStringLiteral("  ") + real(entrada.valor).leftJustified(12, QLatin1Char(' ')));
        t.direto(5, junta(1));
        for (int de : {4, 7, 10}) {
            if (!pedaco.contains(de)) continue;
            t.TestaEnd(1);
            t.direto(5, junta(de));
        }
    }
    const int assinatura = op.meiaFolha ? 27 : 59;
    // As the rule goes on line assinatura itself, a body whose next free line is exactly that one
    // stays on the page.
    if (t.linha > assinatura) {
        r.RDPRodape();
        r.RDPCabecalho_U(t.continuacao);
    }
    t.linha = assinatura;
    t.direto(1, QString(95, QLatin1Char('-')));
    ++t.linha;
    t.campo(5, QString(45, QLatin1Char('-')));
    if (op.orcamento) t.direita(95, QString::fromUtf8("Orcamento válido Ate: ") + data(o, "DATA_VENC"));
    else t.direita(95, QString(45, QLatin1Char('-')));
    t.imprime();
    t.campo(5, txt(c, "NOME"));
    if (!op.orcamento) t.campo(70, QStringLiteral("VENDEDOR"));
    t.imprime();
    r.RDPFechar();
}

// Prints on a form of 33 lines with mostly bare values at fixed columns, so the columns are part
// of the form's layout. autorizacao gives the version with only notes and work to do; otherwise
// instalments come first, then products, extras, services, totals and signatures. No date is
// passed in, so the report takes today's from the clock.
void imprimeFormulario01(TfrmRdp& r, const DadosRecibo& d, const OpcoesTexto& op, bool autorizacao, const QList<Parcela>& parcelas)
{
    const QVariantMap& o = d.ordem;
    const QVariantMap& c = d.cliente;
    r.RDPAbrir(true, 6, 135, 1, 33, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    int linha = 6;
    const auto cabecalho = [&] {
        // The mark's line depends on the document: 3 for a budget, 1 for an order. An
        // authorization gets none.
        if (!autorizacao) r.RDPLinha(op.orcamento ? 3 : 1, 104, false, kE, QStringLiteral("XX"));
        linha = 6;
        const int concluiu = o.value(QStringLiteral("QUEM_CON")).toInt();
        // The name is printed only when the order itself holds a positive code for who concluded
        // it.
        if (concluiu > 0) r.RDPAjustaLinha(74, d.concluiu, kE);
        r.RDPAjustaLinha(12, txt(o, "COD_ORD") + QStringLiteral(" - ") + txt(o, "DES_ORD"), kE);
        if (!data(o, "DATA_ORD").isEmpty()) r.RDPAjustaLinha(105, data(o, "DATA_ORD"), kE);
        if (!txt(o, "COD_FICHA").isEmpty()) r.RDPAjustaLinha(130, QStringLiteral("Ficha: ") + txt(o, "COD_FICHA"), kD);
        r.RDPPrintAjuste(linha++);
        r.RDPLinha(linha++, 12, true, kE, txt(c, "CODIGO") + QStringLiteral(" - ") + txt(c, "NOME"));
        r.RDPAjustaLinha(12, txt(c, "ENDERECO") + QLatin1Char(' ') + txt(c, "BAIRRO"), kE);
        r.RDPAjustaLinha(74, txt(c, "CIDADE"), kE);
        r.RDPAjustaLinha(94, txt(c, "UF"), kE);
        r.RDPAjustaLinha(98, txt(c, "CEP"), kE);
        r.RDPAjustaLinha(110, txt(c, "FONE1") + QStringLiteral(" - ") + txt(c, "CELULAR"), kE);
        r.RDPPrintAjuste(linha++);
        // Only type "F" shows CPF and identity; any other type shows CNPJ and IE.
        const bool fisica = txt(c, "TIPOCLI") == QLatin1String("F");
        r.RDPAjustaLinha(12, fisica ? txt(c, "CPF") : txt(c, "CNPJ"), kE);
        r.RDPAjustaLinha(74, fisica ? txt(c, "IDENTIDADE") : txt(c, "IE"), kE);
        r.RDPPrintAjuste(linha++);
    };
    // Past line 31: a new form with its header.
    const auto TestaEnd = [&](int n) {
        if (linha + n <= 31) return;
        r.RDPSaltaPagina();
        cabecalho();
    };
    // Prints at once on its own line and moves on, like the member of the same name in Texto, with
    // the alignment as an option.
    const auto direto = [&](int coluna, const QString& t, const QString& al = QStringLiteral("E")) { r.RDPLinha(linha++, coluna, false, al, t); };
    cabecalho();
    if (autorizacao) {
        direto(5, QString::fromUtf8("Observações: ") + txt(o, "OBS"));
        direto(5, QStringLiteral("Servicos a fazer"));
        direto(5, QStringLiteral("----------------"));
        for (const QString& l : linhasDe(o.value(QStringLiteral("DES_SER")).toString())) {
            TestaEnd(1);
            direto(1, l);
        }
        // This path returns early and has to close the report itself.
        r.RDPFechar();
        return;
    }
    if (!parcelas.isEmpty()) {
        QMap<int, QString> pedaco;
        for (const Parcela& p : parcelas) {
            if (p.numero < 1 || p.numero > 12) continue;
            // Pieces of the same widths as in the 135-column layout, but the amount goes without
            // "R$ ".
            pedaco[p.numero] = QString::number(p.numero) + (p.numero < 10 ? QStringLiteral("    ") : QStringLiteral("   ")) +
                               p.vencimento.toString(QStringLiteral("dd/MM/yyyy")).leftJustified(12, QLatin1Char(' ')) + QLatin1Char(' ') +
                               milhar(p.valor).leftJustified(12, QLatin1Char(' ')) + QStringLiteral("  ");
        }
        const auto junta = [&](int de) { return pedaco.value(de) + pedaco.value(de + 1) + pedaco.value(de + 2) + pedaco.value(de + 3); };
        TestaEnd(1);
        // The first row is printed whenever the list isn't empty; the other two depend on their
        // first number.
        direto(5, junta(1));
        for (int de : {5, 9}) {
            if (!pedaco.contains(de)) continue;
            TestaEnd(1);
            direto(5, junta(de));
        }
    }
    Decimal totProdutos, totDiversos, totServicos;
    bool titulo = false;
    for (const QVariantMap& p : d.produtos) {
        if (!titulo) {
            TestaEnd(2);
            r.RDPLinha(linha, 1, false, kE, QStringLiteral("Produto") + QString(54, QLatin1Char('-')));
            r.RDPLinha(linha, 63, false, kE, QStringLiteral("NCM") + QString(8, QLatin1Char('-')));
            r.RDPLinha(linha, 73, false, kE, QStringLiteral("Lancamento") + QString(4, QLatin1Char('-')));
            r.RDPLinha(linha, 86, false, kE, QStringLiteral("Quantidade") + QString(6, QLatin1Char('-')));
            r.RDPLinha(linha, 103, false, kE, QString::fromUtf8("Valor unitário") + QString(10, QLatin1Char('-')));
            // The titles before this one share the line; only the last advances it.
            r.RDPLinha(linha++, 135, false, kD, QStringLiteral("Subtotal"));
            titulo = true;
        }
        TestaEnd(1);
        // Same choice as in the other layouts: the complement alone only when asked for and
        // present, otherwise name and complement together.
        const QString compl_ = txt(p, "COMPL_MERCA");
        const QString desc = op.somenteComplemento && !compl_.isEmpty() ? compl_ : txt(p, "NOM_MER") + QLatin1Char(' ') + compl_;
        r.RDPAjustaLinha(3, txt(p, "COD_MER") + QLatin1Char(' ') + txt(p, "COD_BAR"), kE);
        r.RDPAjustaLinha(21, desc.left(40), kE);
        r.RDPAjustaLinha(62, txt(p, "COD_NCM"), kE);
        r.RDPAjustaLinha(73, data(p, "DATA_LAN"), kE);
        r.RDPAjustaLinha(92, quantidade(dec(p, "QTD_ORD")), kD);
        r.RDPAjustaLinha(94, txt(p, "UNI_MER"), kE);
        r.RDPAjustaLinha(115, milhar(dec(p, "VLR_UNI")), kD);
        r.RDPAjustaLinha(135, milhar(dec(p, "SUB_TOTAL")), kD);
        r.RDPPrintAjuste(linha++);
        // Rounded at each step, so the total agrees with the subtotals printed above it.
        totProdutos = r2(totProdutos + dec(p, "SUB_TOTAL"));
    }
    titulo = false;
    for (const QVariantMap& s : d.servicos) {
        if (s.value(QStringLiteral("TIP_SER")).toInt() != 2) continue;
        if (!titulo) {
            TestaEnd(2);
            direto(10, QStringLiteral("Produtos diversas") + QString(107, QLatin1Char('-')));
            titulo = true;
        }
        TestaEnd(1);
        r.RDPAjustaLinha(15, txt(s, "DES_SER"), kE);
        r.RDPAjustaLinha(72, data(s, "DATA_LAN"), kE);
        r.RDPAjustaLinha(92, quantidade(dec(s, "QTD_SER")), kD);
        r.RDPAjustaLinha(94, txt(s, "UNI_SER"), kE);
        r.RDPAjustaLinha(112, milhar(dec(s, "VLR_UNI")), kD);
        r.RDPAjustaLinha(135, milhar(dec(s, "SUB_TOT")), kD);
        r.RDPPrintAjuste(linha++);
        totDiversos = r2(totDiversos + dec(s, "SUB_TOT"));
    }
    titulo = false;
    for (const QVariantMap& s : d.servicos) {
        // Services show only description and amount; the person who did them isn't printed on this
        // form.
        if (s.value(QStringLiteral("TIP_SER")).toInt() != 1) continue;
        if (!titulo) {
            TestaEnd(2);
            direto(35, QString::fromUtf8("Descricao do serviço") + QString(80, QLatin1Char('-')));
            titulo = true;
        }
        TestaEnd(1);
        r.RDPAjustaLinha(40, txt(s, "DES_SER"), kE);
        r.RDPAjustaLinha(135, milhar(dec(s, "SUB_TOT")), kD);
        r.RDPPrintAjuste(linha++);
        totServicos = r2(totServicos + dec(s, "SUB_TOT"));
    }
    // Three lines kept together: the rule, the adjustment if there is one, and the line with all
    // the totals.
    TestaEnd(3);
    direto(1, QString(135, QLatin1Char('-')));
    const Decimal descAcre = dec(o, "DESC_ACRE");
    // Flushed on its own line, before the totals are gathered, so that both can use columns 115
    // and 135.
    if (descAcre != Decimal()) {
        r.RDPAjustaLinha(115, descAcre > Decimal() ? d.descricaoAcrescimo : QStringLiteral("Desconto: "), kD);
        r.RDPAjustaLinha(135, real(descAcre < Decimal() ? -descAcre : descAcre), kD);
        r.RDPPrintAjuste(linha++);
    }
    // Each entry has the column where its label ends and the one where its value ends. All three
    // share the line with the final total, so one that isn't above zero leaves its place blank and
    // the others don't move.
    const std::tuple<const char*, Decimal, int, int> totais[] = {
        {"Produtos: ", totProdutos, 13, 27}, {"Diversos: ", totDiversos, 40, 55}, {"Servicos: ", totServicos, 70, 90}};
    for (const auto& [rotulo, v, cr, cv] : totais) {
        if (!(v > Decimal())) continue;
        r.RDPAjustaLinha(cr, QString::fromUtf8(rotulo), kD);
        r.RDPAjustaLinha(cv, real(v), kD);
    }
    r.RDPAjustaLinha(115, QStringLiteral("Total final: "), kD);
    r.RDPAjustaLinha(135, real(r2(totProdutos + totServicos + totDiversos + descAcre)), kD);
    r.RDPPrintAjuste(linha++);
    if (!txt(o, "OBS").isEmpty()) direto(1, QString::fromUtf8("Observação: ") + txt(o, "OBS"));
    // The signatures on lines 25 to 28; a body that reached them gets them on a new form.
    TestaEnd(4);
    // Any line up to 25 stays on this form. If the test above already changed the form, linha is
    // back at 10 and this one can't skip a second.
    if (linha > 25) {
        r.RDPSaltaPagina();
        cabecalho();
    }
    if (op.orcamento) r.RDPAjustaLinha(135, QString::fromUtf8("Orcamento válido até: ") + data(o, "DATA_VENC"), kD);
    else r.RDPAjustaLinha(130, QString(45, QLatin1Char('-')), kD);
    // A fixed line number instead of linha: the signature goes on 27 and the names on 28 however
    // short the body is.
    r.RDPPrintAjuste(27);
    r.RDPAjustaLinha(5, txt(c, "NOME"), kE);
    if (!op.orcamento) r.RDPAjustaLinha(88, QStringLiteral("VENDEDOR"), kE);
    r.RDPPrintAjuste(28);
    r.RDPFechar();
}

} // namespace vk::os
