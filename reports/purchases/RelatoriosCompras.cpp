/*
 * Turns purchase rows into printed reports and, when the run also feeds a spreadsheet, into sheet
 * rows. Each print function builds its title lines, opens the form through Molde and returns false
 * if that fails; then it streams the rows of a query through percorre into a lambda, writes the
 * closing totals and calls fecha. Notes and items move through Pagina, which repeats long titles
 * after a page change, while lots, CST totals and suppliers use Molde directly. Groups are found
 * by comparing a row with the one before, so the reports depend on the order in which the queries
 * deliver rows.
 */
#include "RelatoriosCompras.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>

#include <QHash>

using vk::Decimal;

namespace vk::relatorios::compras {

namespace {

// E and D go with the title entries: a column marked D is headed at the same position where the
// body ends its value with m.ate, as with 115 for the products' value of a note. N goes with the
// sheet cells written through celula.
const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");
const QString A = QStringLiteral("A");
const QString N = QStringLiteral("N");

using Titulos = QList<std::tuple<int, QString, QString>>;

// Headings hold accented letters in plain literals, so they are decoded as UTF-8 here; the source
// must stay saved in that encoding or the accents print garbled.
QString t(const char* s)
{
    return QString::fromUtf8(s);
}

// "#0.00" and "#0.0000": fixed decimals in the user's separator, no thousands.
QString f2(const Decimal& v)
{
    return decimais(v, 2, false);
}

QString f4(const Decimal& v)
{
    return decimais(v, 4, false);
}

// A date as the notes print it: an empty date, stored or as the old zero date, prints blank.
QString dia(const QDate& d)
{
    return d == QDate(1899, 12, 30) ? QString() : data(d);
}

QString tracos(int n)
{
    return QString(n, QLatin1Char('-'));
}

// A multiplier of exactly 1 adds nothing to a printed line, so the paper leaves out the "x" and
// the factor. The sheets write both regardless, because their columns must stay under the
// headings.
bool umMulti(const Decimal& multi)
{
    return multi == Decimal::fromUnits(1, 0);
}

// The title block: the frame repeats at most five lines after a page's header; the lines past
// the fifth are printed here after every page change, the same way.
class Pagina {
public:
    // Keeps references to the form and the printer, so both must outlive the Pagina; here they
    // share the scope of one print function.
    Pagina(Molde& m, TfrmRdp& r) : m(m), r(r) {}
    bool abre(int largura, const QString& titulo, const QList<Titulos>& linhas, const QDate& hoje)
    {
        m.largura = largura;
        QStringList l;
        // A title line made of a single entry with the text "--" stands for a rule across the full
        // width; other lines are laid out by linhaTitulo. The width is set first because the rule
        // is cut to it.
        for (const Titulos& x : linhas)
            l << (x.size() == 1 && std::get<1>(x[0]) == QLatin1String("--") ? QString(largura, QLatin1Char('-')) : m.linhaTitulo(x));
        // Lines from the sixth on become extras. The note title has 2 lines, plus 1 for sped, 2
        // for items and 1 more for both together: with both options that makes 6, so the item tax
        // headings end up here, while the other combinations stay within five.
        m_extras = l.mid(5);
        if (!m.abre(largura, titulo, l.mid(0, 5), hoje))
            return false;
        imprimeExtras();
        return true;
    }
    void testa(int n)
    {
        const bool vira = m.linha > r.UltimaLinha - n;
        m.TestaEnd(n);
        if (vira)
            imprimeExtras();
    }

private:
    void imprimeExtras()
    {
        for (const QString& x : m_extras) {
            m.em(1, x);
            m.imprime();
        }
    }
    Molde& m;
    TfrmRdp& r;
    QStringList m_extras;
};

// The full-width rule of a title block.
const Titulos kRegua{{1, QStringLiteral("--"), E}};

// ---------------------------------------------------------------- note conference

struct TotaisNotas {
    Decimal produtos, total, baseIcms, icms, baseIcmsSt, icmsSt, pis, cofins;
    // Meant to be called once per note, not once per row: in the report with items the note's
    // values come again on each item row, so a note of 100 with three items would otherwise count
    // as 300. The tax sums stay at zero without sped, and totaisNotas does not print them then.
    void soma(const LinhaCompra& n, bool sped)
    {
        produtos += n.produtos;
        total += n.total;
        if (!sped)
            return;
        baseIcms += n.baseIcms;
        icms += n.icms;
        baseIcmsSt += n.baseIcmsSt;
        icmsSt += n.icmsSt;
        pis += n.pis;
        cofins += n.cofins;
    }
};

// These 14 headings must keep the order of the cells in celulasNota: five texts, then nine values
// from the products to the total.
const char* kCabecalhoNotas[] = {"Nota fiscal",    "Serie",          "Data de emissão", "Data de entrada", "Fornecedor",
                                 "Valor dos produtos", "Base de ICMS", "Valor de ICMS",   "Valor de frete",  "Valor de seguro",
                                 "Valor despesas", "Valor de IPI",   "Valor de desconto", "Valor total"};

void celulasNota(Molde& m, const LinhaCompra& n)
{
    m.texto(QString::number(n.numero));
    m.texto(n.serie);
    m.texto(data(n.emissao));
    m.texto(data(n.entrada));
    m.texto(n.nome);
    for (const Decimal& v : {n.produtos, n.baseIcms, n.icms, n.frete, n.seguro, n.outras, n.ipi, n.desconto, n.total})
        m.numero(v);
}

// Heading row of the sheet, which must match the cells written later. A note sheet has 14 columns,
// or 19 with sped, filled by blocoNota; an item sheet has 24, or 38 with sped, filled by itemNota.
// A column added here needs its cell there, at the same place.
void cabecalhoPlanilhaNotas(Molde& m, const OpcoesNotas& o)
{
    for (const char* h : kCabecalhoNotas)
        m.texto(t(h));
    if (o.itens) {
        // The items' sheet names the products' column as the paper does.
        for (const char* h : {"Reduzido", "Barras", "Nome", "Quantidade", "X", "Mult", "Unid", "Unitario", "Subtotal", "P_ICMS"})
            m.texto(t(h));
        if (o.sped)
            for (const char* h : {"CFOP_ITEM", "CST_ITEM", "Cod_NCM", "BC_ICMS", "VLR_ICMS", "BC_ICMS_ST", "VLR_ICMS_ST", "p_MVA", "p_ICMS_ST",
                                  "tipo_pc", "ALIQ_PIS", "ALIQ_COFINS", "VLR_PIS", "VLR_COFINS"})
                m.texto(t(h));
    } else if (o.sped) {
        for (const char* h : {"Chave NFE", "Base ICMS_ST", "Valor ICMS_ST", "Valor PIS", "Valor COFINS"})
            m.texto(t(h));
    }
    m.gravaLinha();
}

// Builds the title from the same options that steer blocoNota and itemNota, and its columns repeat
// the positions used there. Moving a value in the body means moving its heading here too.
QList<Titulos> tituloNotas(const OpcoesNotas& o)
{
    QList<Titulos> l{{{10, t("Nota fiscal"), D}, {20, t("Data de emissão"), E}, {37, t("Data de entrada"), E}, {55, t("Fornecedor"), E},
                      {115, t("Valor dos produtos"), D}},
                     {{17, t("Base de ICMS"), D}, {33, t("Valor de ICMS"), D}, {50, t("Valor de frete"), D}, {68, t("Valor de seguro"), D},
                      {84, t("Valor despesas"), D}, {99, t("Valor de IPI"), D}, {117, t("Valor de desconto"), D}, {133, t("Valor total"), D}}};
    if (o.sped)
        l.append({{5, t("Chave NFE"), E}, {80, t("Base ICMS_ST"), D}, {95, t("Valor ICMS_ST"), D}, {110, t("Valor PIS"), D}, {125, t("Valor COFINS"), D}});
    if (o.itens) {
        l.append({{10, tracos(120), E}});
        l.append({{10, t("Codigo red"), E}, {13, t("Codigo barras"), E}, {33, t("Nome"), E}, {90, t("Quantidade"), D}, {97, t("unidade"), E},
                  {113, t("Unitario"), D}, {128, t("Subtotal"), D}, {131, t("% ICMS"), E}});
        if (o.sped)
            l.append({{6, t("CFOP"), E}, {13, t("CST"), E}, {20, t("NCM"), E}, {37, t("BC ICMS"), D}, {48, t("V.ICMS"), D}, {59, t("BC Icm ST"), D},
                      {70, t("V.Subst"), D}, {78, t("% MVA"), D}, {86, t("% I.ST"), D}, {91, t("CST"), E}, {102, t("% PIS"), D},
                      {113, t("% COFINS"), D}, {124, t("V.PIS"), D}, {135, t("V.COFINS"), D}});
    }
    return l;
}

// Prints the head of one note: two fixed lines, then the sped line, the instalments and the dashes
// over the items as the options ask. In the report with items it runs when a new note begins, and
// itemNota follows for each row.
void blocoNota(Molde& m, Pagina& p, const OpcoesNotas& o, const LinhaCompra& n, const Favorecido& favorecido, Base b)
{
    p.testa(o.itens ? 3 : 4);
    m.regua();
    m.ate(8, QString::number(n.numero));
    m.em(10, n.serie);
    m.em(20, data(n.emissao));
    m.em(37, data(n.entrada));
    m.em(55, n.nome);
    m.ate(115, f2(n.produtos));
    m.imprime();
    const std::pair<int, Decimal> segunda[] = {{17, n.baseIcms}, {33, n.icms}, {50, n.frete}, {68, n.seguro},
                                               {84, n.outras},  {99, n.ipi},  {117, n.desconto}, {133, n.total}};
    for (const auto& [coluna, v] : segunda)
        m.ate(coluna, f2(v));
    m.imprime();
    if (o.sped) {
        m.em(5, n.chave);
        m.ate(80, f2(n.baseIcmsSt));
        m.ate(95, f2(n.icmsSt));
        m.ate(110, f2(n.pis));
        m.ate(125, f2(n.cofins));
        m.imprime();
    }
    // Without items the note itself is the sheet row. With items nothing is written here, because
    // itemNota repeats the note's cells in front of each item.
    if (!o.itens && m.planilha()) {
        celulasNota(m, n);
        if (o.sped) {
            m.texto(n.chave);
            for (const Decimal& v : {n.baseIcmsSt, n.icmsSt, n.pis, n.cofins})
                m.numero(v);
        }
        m.gravaLinha();
    }
    // The instalments are looked up by note number and by the payee that the callback gives for
    // the supplier. The callback may create that payee, so it is called just when the line was
    // asked for; an empty callback drops the line.
    if (o.parcelas && favorecido) {
        QString texto;
        for (const Parcela& x : parcelasNota(b.db, b.tr, n.numero, favorecido(n.fornecedor)))
            texto += QString::number(x.numero) + QStringLiteral("  ") + data(x.vencimento) + QLatin1Char(' ') + f2(x.valor) + QStringLiteral(" - ");
        if (!texto.isEmpty()) {
            // Instalments are strung together on one line, each as number, due date and value with
            // a dash after it, and the text is cut at the paper width. At 135 columns the label
            // takes the first 8, so a note with many instalments loses the last ones. They do not
            // go to the sheet.
            m.em(1, (QStringLiteral("Vctos = ") + texto).left(m.largura));
            m.imprime();
        }
    }
    if (o.itens) {
        m.em(10, tracos(120));
        m.imprime();
    }
}

// Prints one item in one line, or two with sped; room for two is asked first so that the tax line
// is not parted from its item. The sheet row follows from the same data.
void itemNota(Molde& m, Pagina& p, const OpcoesNotas& o, const LinhaCompra& i)
{
    p.testa(2);
    m.ate(10, QString::number(i.mercadoria));
    m.em(13, i.barras);
    m.em(33, i.produto);
    m.ate(90, curto(i.quantidade));
    if (!umMulti(i.multi)) {
        m.ate(92, QStringLiteral("x"));
        m.em(93, curto(i.multi));
    }
    m.em(97, i.unidade);
    m.ate(113, f4(i.unitario));
    m.ate(128, f2(i.subtotal));
    m.em(131, curto(i.pIcms));
    m.imprime();
    if (o.sped) {
        m.em(6, i.cfop);
        // The paper cuts the codes to their columns: five characters from 13 end at 17, before the
        // NCM at 20. The sheet receives them whole.
        m.em(13, i.cst.left(5));
        m.em(20, i.ncm);
        m.ate(37, f2(i.bcIcms));
        m.ate(48, f2(i.icmsItem));
        m.ate(59, f2(i.bcIcmsSt));
        m.ate(70, f2(i.icmsStItem));
        m.ate(78, f4(i.pMva));
        m.ate(86, f2(i.pIcmsSt));
        m.em(91, i.tipoPc.left(2));
        m.ate(102, curto(i.aliqPis));
        m.ate(113, curto(i.aliqCofins));
        m.ate(124, f2(i.pisItem));
        m.ate(135, f2(i.cofinsItem));
        m.imprime();
    }
    if (!m.planilha())
        return;
    // The row carries the note's data beside the item's, so each sheet row repeats the note and
    // can be sorted or filtered alone.
    celulasNota(m, i);
    m.texto(QString::number(i.mercadoria));
    m.texto(i.barras);
    m.texto(i.produto);
    m.celula(i.quantidade.toShortString(), N);
    m.texto(QStringLiteral("x"));
    m.celula(i.multi.toShortString(), N);
    m.texto(i.unidade);
    m.celula(i.unitario.toShortString(), N);
    m.numero(i.subtotal);
    m.celula(i.pIcms.toShortString(), N);
    if (o.sped) {
        m.texto(i.cfop);
        m.texto(i.cst);
        m.texto(i.ncm);
        for (const Decimal& v : {i.bcIcms, i.icmsItem, i.bcIcmsSt, i.icmsStItem})
            m.numero(v);
        m.celula(i.pMva.toShortString(), N);
        m.numero(i.pIcmsSt);
        m.texto(i.tipoPc);
        m.celula(i.aliqPis.toShortString(), N);
        m.celula(i.aliqCofins.toShortString(), N);
        m.numero(i.pisItem);
        m.numero(i.cofinsItem);
    }
    m.gravaLinha();
}

// The closing block needs five lines with sped: rule, conference total, blank line, headings and
// values. They are reserved together so the values do not land on another page than their
// headings. The two conference sums stand at 115 and 133, the columns of the same values in the
// note block.
void totaisNotas(Molde& m, Pagina& p, const OpcoesNotas& o, const TotaisNotas& s)
{
    p.testa(5);
    m.regua();
    m.ate(95, t("Total de conferência:"));
    m.ate(115, f2(s.produtos));
    m.ate(133, f2(s.total));
    m.imprime();
    if (!o.sped)
        return;
    m.branco();
    const std::pair<int, const char*> cab[] = {{40, "Valores totais de Sped: "}, {60, "Base ICMS"}, {75, "Valor ICMS"}, {90, "Base ICMS ST"},
                                               {105, "Valor ICMS ST"},          {120, "Valor PIS"}, {135, "Valor COFINS"}};
    for (const auto& [coluna, texto] : cab)
        m.ate(coluna, t(texto));
    m.imprime();
    const std::pair<int, Decimal> val[] = {{60, s.baseIcms}, {75, s.icms}, {90, s.baseIcmsSt}, {105, s.icmsSt}, {120, s.pis}, {135, s.cofins}};
    for (const auto& [coluna, v] : val)
        m.ate(coluna, f2(v));
    m.imprime();
}

// ---------------------------------------------------------------- items

QString tituloItens(const OpcoesItens& o)
{
    if (o.tipo == TipoItens::Movimento)
        return o.porDepartamento ? t("Relatório de movimento por itens / departamento ") : t("Relatório de movimento por itens ");
    return o.porDepartamento ? t("Totalizador por itens / departamento ") : t("Totalizador por itens ");
}

// Groups the item rows by product and, if asked, by department while they stream past. Call
// cabecalhoPlanilha first, linha for each row and fim once at the end. Rows of one group must
// arrive together. Headers wait for the first row that passes the test, so a group without such a
// row leaves no trace.
class WalkItens {
public:
    WalkItens(Molde& m, TfrmRdp& r, Pagina& p, const OpcoesItens& o) : m(m), r(r), p(p), o(o) {}

    // The columns depend on the type: the movement sheet has 14, or 16 with the department in
    // front, and is filled by linhaItem; the totaliser sheet has 5 and is filled by fimProduto.
    // Without departments the totaliser keeps its first column under a blank heading, so the later
    // columns do not shift.
    void cabecalhoPlanilha()
    {
        if (!m.planilha())
            return;
        QStringList h;
        if (o.tipo == TipoItens::Movimento) {
            if (o.porDepartamento)
                h << t("Código dep") << t("Departamento");
            h << t("Reduzido") << t("Barras") << t("Produto") << t("Nota fiscal") << t("Série") << t("Data de emissão") << t("Nome")
              << t("Quantidade") << t("X") << t("Multi") << t("Unid") << t("Unitário") << t("Subtotal") << t("ICMS");
        } else {
            h << (o.porDepartamento ? t("Departamento") : QString()) << t("Reduzido") << t("Produto") << t("Quantidade") << t("Subtotal");
        }
        for (const QString& x : h)
            m.texto(x);
        m.gravaLinha();
    }

    // A row of the walk: `passa` the record test.
    void linha(const LinhaCompra& l, bool passa)
    {
        // A new department closes the open product first and then the department, while m_produto
        // and m_dep still describe the old groups. If the product changes too, the fimProduto
        // below does nothing, since the first call cleared m_produtoImpresso.
        if (!m_primeira && o.porDepartamento && l.departamento != m_dep.departamento) {
            fimProduto();
            fimDepartamento();
        }
        if (m_primeira || l.reduzido != m_produto.reduzido) {
            if (!m_primeira)
                fimProduto();
            // Taken over only after fimProduto has printed from the old copy; swapping the two
            // would put the new product's unit on the previous total.
            m_produto = l;
            m_qtdProduto = m_vlrProduto = Decimal();
            m_linhas = 0;
            m_produtoImpresso = false;
        }
        if (m_primeira || (o.porDepartamento && l.departamento != m_dep.departamento)) {
            m_dep = l;
            m_qtdDep = m_vlrDep = Decimal();
            m_depImpresso = false;
        }
        m_primeira = false;
        // A refused row has already moved the group limits above, but prints nothing and adds to
        // no total. The limits must therefore be checked before this return.
        if (!passa)
            return;
        if (o.porDepartamento && !m_depImpresso) {
            cabecalhoDepartamento();
            m_depImpresso = true;
        }
        if (!m_produtoImpresso) {
            linhaProduto();
            m_produtoImpresso = true;
        }
        if (o.tipo == TipoItens::Movimento)
            linhaItem(l);
        // Sums use quantidadeTotal, while the printed line shows quantidade and its multiplier.
        // The quantities seen on the lines need not add up to the total below them.
        m_qtdProduto += l.quantidadeTotal;
        m_vlrProduto += l.subtotal;
        m_qtdDep += l.quantidadeTotal;
        m_vlrDep += l.subtotal;
        m_qtd += l.quantidadeTotal;
        m_vlr += l.subtotal;
        ++m_linhas;
    }

    // No further row comes to close the last groups, so they are closed here, product before
    // department. Without rows there is nothing to close, and the final line still prints with
    // zeros.
    void fim()
    {
        if (!m_primeira) {
            fimProduto();
            if (o.porDepartamento)
                fimDepartamento();
        }
        p.testa(2);
        if (o.tipo == TipoItens::Totalizador) {
            m.branco();
            m.regua();
        }
        m.ate(80, t("Total final dos movimentos:"));
        m.ate(87, curto(m_qtd));
        m.ate(125, f2(m_vlr));
        r.RDPPrintAjusteNegrito(m.linha);
        m.branco();
    }

private:
    void cabecalhoDepartamento()
    {
        // Asks for two lines beyond the heading and its dashes, so the heading does not stand
        // alone at the foot of a page without the product below it.
        p.testa(4);
        const QString texto = t("Departamento: ") + QString::number(m_dep.departamento) + t(" - ") + m_dep.nomeDepartamento;
        m.em(5, texto);
        m.imprime();
        m.em(5, tracos(int(texto.size()) + 2));
        m.imprime();
    }
    void fimDepartamento()
    {
        // A department without a listed row printed nothing; one summing 0 or less gets no total.
        if (!m_depImpresso || !(m_vlrDep > Decimal()))
            return;
        p.testa(2);
        m.ate(80, t("Total do departamento: ") + QString::number(m_dep.departamento) + t(" - ") + m_dep.nomeDepartamento);
        m.ate(87, curto(m_qtdDep));
        m.ate(126, f2(m_vlrDep));
        m.imprime();
    }
    void linhaProduto()
    {
        p.testa(1);
        m.ate(5, QString::number(m_produto.reduzido));
        m.em(7, m_produto.barras);
        m.em(23, m_produto.produto);
        // The totaliser completes this line with the product's total.
        if (o.tipo == TipoItens::Movimento)
            m.imprime();
    }
    void linhaItem(const LinhaCompra& l)
    {
        p.testa(1);
        m.ate(15, QString::number(l.numero));
        m.em(17, l.serie);
        m.em(24, dia(l.emissao));
        m.em(36, l.nome);
        m.ate(87, curto(l.quantidade));
        if (!umMulti(l.multi)) {
            m.ate(89, QStringLiteral("x"));
            m.em(91, curto(l.multi));
        }
        m.em(94, l.unidade);
        m.ate(112, f4(l.unitario));
        m.ate(126, f2(l.subtotal));
        m.ate(133, curto(l.pIcms));
        m.imprime();
        if (!m.planilha())
            return;
        // The department comes from m_dep and the rest from the row itself, so the product's code
        // and name are repeated on each sheet row although the paper shows them once.
        if (o.porDepartamento) {
            m.celula(QString::number(m_dep.departamento), N);
            m.texto(m_dep.nomeDepartamento);
        }
        m.celula(QString::number(l.reduzido), N);
        m.texto(l.barras);
        m.texto(l.produto);
        m.celula(QString::number(l.numero), N);
        m.texto(l.serie);
        m.texto(dia(l.emissao));
        m.texto(l.nome);
        m.celula(l.quantidade.toShortString(), N);
        m.texto(QStringLiteral("x"));
        m.celula(l.multi.toShortString(), N);
        m.texto(l.unidade);
        m.celula(l.unitario.toShortString(), N);
        m.numero(l.subtotal);
        m.celula(l.pIcms.toShortString(), N);
        m.gravaLinha();
    }
    void fimProduto()
    {
        // A product none of whose rows passed the record test never started.
        if (!m_produtoImpresso)
            return;
        // Cleared before printing, so a second call for the same product does nothing; linha
        // relies on this when department and product change together.
        m_produtoImpresso = false;
        if (o.tipo == TipoItens::Totalizador) {
            // Nothing was printed since linhaProduto made the same test, so the page cannot turn
            // between the product's name and the totals that complete its line.
            p.testa(1);
            m.ate(87, curto(m_qtdProduto));
            m.em(92, m_produto.unidade);
            m.ate(125, f2(m_vlrProduto));
            m.imprime();
            if (m.planilha()) {
                m.texto(o.porDepartamento ? m_dep.nomeDepartamento : QString());
                m.celula(QString::number(m_produto.reduzido), N);
                m.texto(m_produto.produto);
                m.celula(m_qtdProduto.toShortString(), N);
                m.numero(m_vlrProduto);
                m.gravaLinha();
            }
            return;
        }
        // By product a total needs two rows and a value above 0; by department two rows.
        const bool total = m_linhas > 1 && (o.porDepartamento || m_vlrProduto > Decimal());
        // A single row already shows its own value. Two rows of 50 and -50 give no total by
        // product, since the sum is 0, but do give one by department.
        if (total) {
            p.testa(2);
            m.ate(80, t("Total movimento p/ item:"));
            m.ate(87, curto(m_qtdProduto));
            m.em(92, m_produto.unidade);
            m.ate(126, f2(m_vlrProduto));
            m.imprime();
        }
        m.regua();
    }

    Molde& m;
    TfrmRdp& r;
    Pagina& p;
    const OpcoesItens& o;
    bool m_primeira = true;
    // Copies of the row that opened the current product and department. Closing lines print from
    // them, because by then the walk already holds a row of the next group.
    LinhaCompra m_produto, m_dep;
    // Set once the group's header is on paper. They decide whether the header is still due and
    // whether the group has anything to close.
    bool m_produtoImpresso = false, m_depImpresso = false;
    int m_linhas = 0;
    // Three pairs of quantity and value: the product's and the department's restart with their
    // group, while m_qtd and m_vlr run through to the final line.
    Decimal m_qtdProduto, m_vlrProduto, m_qtdDep, m_vlrDep, m_qtd, m_vlr;
};

} // namespace

bool imprimeNotas(Molde& m, TfrmRdp& r, Base b, const OpcoesNotas& o, const Favorecido& favorecido, const QDate& hoje)
{
    Pagina p(m, r);
    if (!p.abre(135, o.itens ? t("Relatório de conferência de notas com itens") : t("Relatório de conferência de notas"), tituloNotas(o), hoje))
        return false;
    if (m.planilha())
        cabecalhoPlanilhaNotas(m, o);
    TotaisNotas s;
    // The row that opened the current note, empty before the first one. An item row of another
    // note prints a new block and adds that note to the totals, so the items of a note must arrive
    // together or it would be printed and counted twice.
    std::optional<LinhaCompra> nota;
    const ConsultaRelatorio c = o.itens ? consultaNotasItens(o.filtro) : consultaNotas(o.filtro);
    percorre(b.db, b.tr, c, [&](const LinhaCompra& l) {
        m.passo();
        if (!o.itens) {
            blocoNota(m, p, o, l, favorecido, b);
            s.soma(l, o.sped);
            return true;
        }
        if (!nota || !nota->mesmaNota(l)) {
            blocoNota(m, p, o, l, favorecido, b);
            s.soma(l, o.sped);
            nota = l;
        }
        itemNota(m, p, o, l);
        return true;
    });
    totaisNotas(m, p, o, s);
    m.fecha();
    return true;
}

bool imprimeItens(Molde& m, TfrmRdp& r, Base b, const OpcoesItens& o, const std::function<bool(int)>& noSetor, const QDate& hoje)
{
    Pagina p(m, r);
    QList<Titulos> titulo{{{1, t("Código"), E}, {23, t("Produto"), E}}};
    if (o.tipo == TipoItens::Totalizador)
        titulo[0] << Titulos{{88, t("Quantidade"), E}, {119, t("Subtotal"), E}};
    else
        titulo.append({{16, t("Nota fiscal"), E}, {29, t("Data de emissão"), E}, {46, t("Fornecedor"), E}, {88, t("Quantidade"), E},
                       {104, t("Unitário"), E}, {119, t("Subtotal"), E}, {129, t("ICMS"), E}});
    titulo.append(kRegua);
    if (!p.abre(135, tituloItens(o), titulo, hoje))
        return false;
    WalkItens w(m, r, p, o);
    w.cabecalhoPlanilha();
    // By product the sector is the record test, asked once per department.
    QHash<int, bool> setores;
    // The sector is tested row by row just in the report by product; by department the rows are
    // passed on without this test.
    const bool testaSetor = o.filtro.setor && !o.porDepartamento;
    percorre(b.db, b.tr, consultaItens(o.filtro, o.porDepartamento), [&](const LinhaCompra& l) {
        m.passo();
        bool passa = true;
        if (testaSetor) {
            auto it = setores.constFind(l.departamento);
            // Without a callback the answer is false, so a sector filter then refuses the rows and
            // the report shows a zero total. The answer is kept for later rows of that department.
            if (it == setores.cend())
                it = setores.insert(l.departamento, noSetor && noSetor(l.departamento));
            passa = *it;
        }
        w.linha(l, passa);
        return true;
    });
    w.fim();
    m.fecha();
    return true;
}

// Lists lots under their product, two lines per lot, on paper 160 wide. The title has four lines,
// within the five the frame repeats, so no Pagina is needed here.
bool imprimeLotes(Molde& m, Base b, const FiltroProdutos& f, const QDate& hoje)
{
    m.largura = 160;
    const QStringList titulo{
        m.linhaTitulo({{1, t("Código"), E}, {8, t("Cod barra"), E}, {25, t("Nro registro"), E}, {55, t("Produto"), E}, {95, t("Nome genérico"), E},
                       {127, t("Apresentacao de quantidades"), E}}),
        m.linhaTitulo({{5, t("Nota fiscal"), E}, {20, t("Fornecedor"), E}, {58, t("Endereco"), E}, {85, t("Cidade"), E}, {113, t("Numero do lote"), E},
                       {138, t("Validade"), E}, {160, t("Quantidade"), D}}),
        m.linhaTitulo({{5, t("Emissão N.F."), E}, {35, t("Transportadora"), E}, {75, t("Cnpj/CPF"), E}, {95, t("Data pedido"), E},
                       {110, t("Data entrada"), E}, {125, t("Responsável"), E}}),
        tracos(160)};
    if (!m.abre(160, t("Relatório de movimento por lotes de compra "), titulo, hoje))
        return false;
    if (m.planilha()) {
        for (const char* h : {"Nota fiscal", "Codigo", "Fornecedor", "Endereco", "Cidade", "UF", "Numero do lote", "Validade", "Quantidade", "Emissão",
                              "Transportadora", "Cnpj/CPF", "Data pedido", "Data entrada", "Responsável"})
            m.texto(t(h));
        m.gravaLinha();
    }
    bool primeira = true;
    int produto = 0;
    percorre(b.db, b.tr, consultaLotes(f), [&](const LinhaCompra& l) {
        m.passo();
        if (primeira || l.reduzido != produto) {
            // The rule goes between products, so the first one gets none; the last is closed after
            // the reading, and an empty run draws no rule.
            if (!primeira)
                m.regua();
            primeira = false;
            produto = l.reduzido;
            m.TestaEnd(1);
            m.em(1, QString::number(l.reduzido));
            m.em(8, l.barras);
            m.em(25, l.referencia);
            // The cuts keep neighbours apart: 40 characters from column 55 end at 94, just before
            // the generic name at 95, which is cut to 30 and ends at 124.
            m.em(55, l.produto.left(40));
            m.em(95, l.apelido.left(30));
            m.em(127, l.aplicacao.left(35));
            m.imprime();
            m.branco();
        }
        m.TestaEnd(2);
        m.em(5, QString::number(l.numero));
        m.em(15, QString::number(l.codigo) + QLatin1Char('-') + l.nome.left(40));
        m.em(58, l.endereco.left(25));
        // City and state fill their space exactly: from column 85, 25 characters, the dash and a
        // two-letter state end at 112, and the lot number starts at 113.
        m.em(85, l.cidade.left(25) + QLatin1Char('-') + l.uf);
        m.em(113, l.lote);
        m.em(138, dia(l.validade));
        m.ate(158, curto(l.quantidadeLote));
        m.imprime();
        m.em(5, dia(l.emissao));
        m.em(35, l.nomeTransportador);
        m.em(75, l.cnpjTransportador);
        m.em(95, dia(l.pedido));
        m.em(110, dia(l.entrada));
        m.em(125, l.responsavel);
        m.imprime();
        if (m.planilha()) {
            // The sheet takes names and addresses uncut, in the order of the 15 headings: eight
            // texts, the quantity, then six more.
            for (const QString& x : {QString::number(l.numero), QString::number(l.codigo), l.nome, l.endereco, l.cidade, l.uf, l.lote, dia(l.validade)})
                m.texto(x);
            m.celula(l.quantidadeLote.toShortString(), N);
            for (const QString& x : {dia(l.emissao), l.nomeTransportador, l.cnpjTransportador, dia(l.pedido), dia(l.entrada), l.responsavel})
                m.texto(x);
            m.gravaLinha();
        }
        return true;
    });
    if (!primeira)
        m.regua();
    m.fecha();
    return true;
}

bool imprimeTotaisCst(Molde& m, TfrmRdp& r, Base b, const FiltroProdutos& f, const QList<SituacaoPc>& entradas, const QDate& hoje)
{
    m.largura = 135;
    const QStringList titulo{m.linhaTitulo({{10, t("CST PIS / COFINS"), E}, {90, t("% PIS"), D}, {100, t("% COFINS"), D},
                                            {120, t("Valor acumulado"), D}, {135, t("Valor ICMS"), D}}),
                             tracos(135)};
    if (!m.abre(135, t("Relatório totalizador de CST de PIS / COFINS - compras "), titulo, hoje))
        return false;
    if (m.planilha()) {
        for (const char* h : {"CFOP", "CST PIS / COFINS", "% PIS", "% COFINS", "Valor acumulado", "Valor ICMS"})
            m.texto(t(h));
        m.gravaLinha();
    }
    // One read in CFOP order; the items of each code kept apart, in that order.
    struct Item {
        QString cfop;
        Decimal valor, icms, pis, cofins;
    };
    QHash<QString, QList<Item>> porCodigo;
    QSet<QString> pedidos;
    for (const SituacaoPc& s : entradas)
        pedidos.insert(QStringLiteral("%1").arg(s.codigo, 2, 10, QLatin1Char('0')));
    percorre(b.db, b.tr, consultaItensCst(f), [&](const LinhaCompra& l) {
        const QString codigo = l.tipoPc.left(2);
        // Items of codes that were not asked for are dropped at once and do not reach the final
        // sums.
        if (pedidos.contains(codigo))
            porCodigo[codigo].append({l.cfop, l.subtotal, l.icmsItem, l.aliqPis, l.aliqCofins});
        return true;
    });
    Decimal valor, icms;
    // The report follows the order of the entries, not that of the rows. A code without items
    // prints nothing, and an entry listed twice would be printed and summed twice.
    for (const SituacaoPc& s : entradas) {
        m.passo();
        const QList<Item> itens = porCodigo.value(QStringLiteral("%1").arg(s.codigo, 2, 10, QLatin1Char('0')));
        // The inner loop moves i past one run of equal CFOPs. It takes at least the item it
        // started from, so the outer loop advances although it has no step of its own.
        for (qsizetype i = 0; i < itens.size();) {
            const QString cfop = itens[i].cfop;
            Decimal gv, gi, pis, cofins;
            for (; i < itens.size() && itens[i].cfop == cfop; ++i) {
                m.passo();
                gv += itens[i].valor;
                gi += itens[i].icms;
                // Rates are not summed and do not split the group: the line shows those of the
                // last item read for that CFOP.
                pis = itens[i].pis;
                cofins = itens[i].cofins;
            }
            // A group summing 0 or less prints nothing but still counts in the final line.
            valor += gv;
            icms += gi;
            if (!(gv > Decimal()))
                continue;
            m.TestaEnd(1);
            const QString descricao = AjustaLargura(s.descricao, 70, true);
            m.em(1, t("CFOP: ") + cfop);
            m.em(15, descricao);
            m.ate(90, f2(pis));
            m.ate(100, f2(cofins));
            m.ate(120, f2(gv));
            m.ate(135, f2(gi));
            m.imprime();
            if (m.planilha()) {
                m.texto(cfop);
                m.texto(descricao);
                m.celula(pis.toShortString(), N);
                m.celula(cofins.toShortString(), N);
                m.numero(gv);
                m.numero(gi);
                m.gravaLinha();
            }
        }
    }
    m.TestaEnd(2);
    // The run's quantity is not summed by this model: it reads 0.
    m.ate(80, t("Total final dos movimentos:"));
    m.ate(87, curto(Decimal()));
    m.ate(120, f2(valor));
    m.ate(135, f2(icms));
    r.RDPPrintAjusteNegrito(m.linha);
    m.branco();
    m.fecha();
    return true;
}

// Prints purchases under their supplier, with a total for each and one for the run. It writes no
// sheet rows.
bool imprimeFornecedores(Molde& m, Base b, const FiltroFornecedores& f, const QDate& hoje)
{
    m.largura = 135;
    const QStringList titulo{m.linhaTitulo({{10, t("Produtos"), E}, {80, t("Data de emissão"), E}, {100, t("Quantidade"), E},
                                            {115, t("Unitário"), E}, {126, t("Subtotal"), E}})};
    if (!m.abre(135, t("Relatório análise compra"), titulo, hoje))
        return false;
    Decimal qtdFor, vlrFor, qtd, vlr;
    std::optional<int> fornecedor;
    QString rotulo;
    // Prints the open supplier's total and restarts its sums. It runs when the supplier changes
    // and once more after the reading, provided there was a row.
    auto fechaFornecedor = [&] {
        m.TestaEnd(1);
        m.ate(134, rotulo + QStringLiteral(":   ") + curto(qtdFor) + QStringLiteral(" = ") + f2(vlrFor));
        m.imprime();
        qtdFor = vlrFor = Decimal();
    };
    percorre(b.db, b.tr, consultaFornecedores(f), [&](const LinhaCompra& l) {
        m.passo();
        if (!fornecedor || *fornecedor != l.fornecedor) {
            if (fornecedor)
                fechaFornecedor();
            fornecedor = l.fornecedor;
            m.TestaEnd(4);
            const QString texto = t("Fornecedor: ") + QString::number(l.codigo) + t(" - ") + l.nome;
            m.em(5, texto);
            m.imprime();
            m.em(5, tracos(int(texto.size()) + 2));
            m.imprime();
            // The label is built when the supplier opens, because at closing time the row at hand
            // already belongs to the next one.
            rotulo = t("Total fornecedor: ") + QString::number(l.codigo) + t(" - ") + l.nome;
        }
        m.TestaEnd(1);
        m.em(10, QString::number(l.reduzido));
        m.em(20, l.barras);
        m.em(40, l.produto);
        m.em(85, dia(l.emissao));
        m.ate(110, curto(l.quantidade));
        m.ate(123, f2(l.unitario));
        m.ate(134, f2(l.subtotal));
        m.imprime();
        // The totals are in stock units (QTD_TOTAL), the lines as bought.
        qtdFor += l.quantidadeTotal;
        vlrFor += l.subtotal;
        qtd += l.quantidadeTotal;
        vlr += l.subtotal;
        return true;
    });
    if (fornecedor)
        fechaFornecedor();
    // The final total is left out when the run is empty or sums to 0 or less; the suppliers' own
    // totals print whatever their value.
    if (vlr > Decimal()) {
        m.branco();
        m.TestaEnd(2);
        m.ate(134, tracos(20));
        m.imprime();
        m.ate(134, t("Total final:   ") + curto(qtd) + QStringLiteral(" = ") + f2(vlr));
        m.imprime();
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::compras
