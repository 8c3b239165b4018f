/*
 * Prints the invoice reports: the invoice check with its items or CFOP sums, the sales
 * commissions, and the product pages with their NCM totals and sold lots. Each entry point reads
 * what it needs into memory, sets the frame's width and titles, calls abre, prints line by line
 * and ends with fecha; a refused abre returns false before anything is printed. A page line is
 * built with em and ate and released by imprime, while the sheet gets separate cells through texto
 * and numero, closed by gravaLinha. Page columns are fixed numbers repeated in headings and rows,
 * so the two must change together.
 */
#include "RelatoriosNotas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/sales/TotalNcm.h>
#include <reports/sales/rules/ConsultaItensCupom.h>

#include <base/frmfuncvkq.h>
#include <platform/db/Query.h>

#include <QMap>
#include <QSet>

#include <algorithm>
#include <map>

using vk::Decimal;

namespace vk::relatorios::notas {

namespace {

// Last field of a heading tuple, which the title builder receives along with the column and the
// text.
const QString E = QStringLiteral("E");
// The mark of an invoice that is no sale yet (NF-e never authorised, NFS-e never sent).
const QString kMarcaPendente = QString::fromUtf8(" NF-e não autorizada (pendente)");
// In kCabecalhoSped the entries with this mark carry the very column that linhaSped passes to ate,
// so the heading and the figure below it share one end column.
const QString D = QStringLiteral("D");

using Titulos = QList<std::tuple<int, QString, QString>>;

// The columns belong to linhaNota: products end at 105 there too, while the total ends at 133
// under a heading that starts at 123.
const Titulos kCabecalhoNotas{{1, QStringLiteral("Nota / Venda"), E},
                              {19, QString::fromUtf8("Emissão"), E},
                              {33, QStringLiteral("Cliente"), E},
                              {105, QStringLiteral("Valor produto"), D},
                              {123, QStringLiteral("Valor total"), E}};
// Used both as a title line and, through totalConfere, as the heading above the final sums. Moving
// a column here means moving it in linhaSped and totalConfere as well.
const Titulos kCabecalhoSped{{60, QStringLiteral("Base ICMS"), D},    {75, QStringLiteral("Valor ICMS"), D},
                             {90, QStringLiteral("Base ICMS ST"), D}, {105, QStringLiteral("Valor ICMS ST"), D},
                             {120, QStringLiteral("Valor PIS"), D},   {135, QStringLiteral("Valor COFINS"), D}};

// Writes one text cell per heading and closes the row. Nothing ties the list to the data rows, so
// the order and number of cells must match whichever routine writes the rows. Call it after abre
// and only when m.planilha() holds.
void cabecalhoPlanilha(Molde& m, const QStringList& titulos)
{
    for (const QString& t : titulos)
        m.texto(t);
    m.gravaLinha();
}

// The conference sums.
struct Somas {
    // The first two sums are added by imprimeNotas for each listed invoice; the other six grow
    // only in linhaSped and so stay at zero when that line is not printed.
    Decimal produtos, total, baseIcms, icms, baseSt, icmsSt, pis, cofins;
};

// Hides the function of the same name in the outer namespace, so the call has to stay qualified or
// it would recurse. An invalid date gives an empty text, which leaves the column or the cell
// blank.
QString data(const QDate& d)
{
    return d.isValid() ? vk::relatorios::data(d) : QString();
}

// Invoice 120 of sale 4531 gives "120 / 4531". Page and sheet both use this text, so the sheet
// cell is text and not a number.
QString numeroNota(const Nota& n)
{
    return QString::number(n.numero) + QStringLiteral(" / ") + QString::number(n.venda);
}

// The invoice line: number / sale, date, customer, city when asked, products and total.
void linhaNota(Molde& m, const Nota& n, const OpcoesNotas& o, const Clientes& clientes)
{
    m.em(1, numeroNota(n));
    m.em(19, data(n.emissao));
    m.ate(34, QString::number(n.cliente));
    // With the city asked for, the name is cut to 30 characters: 36 + 30 = 66, which stays clear
    // of the city at column 68. Without it the name is not cut here.
    m.em(36, o.cidade ? n.nome.left(30) : n.nome);
    if (o.cidade)
        m.em(68, clientes.cidade(n.cliente).left(30));
    m.ate(105, valor(n.produtos));
    m.ate(133, valor(n.total));
    m.imprime();
}

// The invoice's SPED line; its values go to the sums.
void linhaSped(Molde& m, const Nota& n, const OpcoesNotas& o, Somas& s, bool planilha)
{
    // PIS and COFINS are not read from the invoice: they are worked out from its product value and
    // the rates given for the run. linhasItem does the same from each item's subtotal, so the two
    // are separate calculations and not a sum of one another.
    const Decimal pis = valorTributo(n.produtos, o.aliqPis);
    const Decimal cofins = valorTributo(n.produtos, o.aliqCofins);
    m.ate(60, valor(n.baseIcms));
    m.ate(75, valor(n.icms));
    m.ate(90, valor(n.baseSt));
    m.ate(105, valor(n.icmsSt));
    m.ate(120, valor(pis));
    m.ate(135, valor(cofins));
    m.imprime();
    // The caller chooses the target: the run's totals, or the separate sums of the invoices that
    // are not yet sales.
    s.baseIcms += n.baseIcms;
    s.icms += n.icms;
    s.baseSt += n.baseSt;
    s.icmsSt += n.icmsSt;
    s.pis += pis;
    s.cofins += cofins;
    // The flag is a parameter because the item report prints this line on the page but writes its
    // sheet rows per item; passing true there would mix whole-invoice rows among the item rows.
    if (planilha) {
        m.texto(numeroNota(n));
        m.texto(data(n.emissao));
        m.texto(n.nome);
        // The order of these eight values follows the heading row of the SPED check in
        // imprimeNotas.
        for (const Decimal& v : {n.produtos, n.total, n.baseIcms, n.icms, n.baseSt, n.icmsSt, pis, cofins})
            m.numero(v);
        m.gravaLinha();
    }
}

// The five cells answer to the heading row written without SPED. The name arrives uncut, with the
// pending mark already added when there is one.
void linhaPlanilhaNota(Molde& m, const Nota& n)
{
    m.texto(numeroNota(n));
    m.texto(data(n.emissao));
    m.texto(n.nome);
    m.numero(n.produtos);
    m.numero(n.total);
    m.gravaLinha();
}

// Every instalment is closed with " - ", the last one included, so the text ends in a dash. The
// leading blank separates it from the label or the down payment before it.
QString textoAbertas(const QList<Parcela>& abertas)
{
    QString l = QStringLiteral(" ");
    for (const Parcela& p : abertas)
        l += QString::number(p.numero) + QStringLiteral("  ") + data(p.vencimento) + QLatin1Char(' ') + valor(p.valor) + QStringLiteral(" - ");
    return l;
}

// "Vencimentos = ...": the open instalments, after the down payment when one was received; no
// line without open ones.
void linhaParcelas(Molde& m, const QList<Parcela>& recebidas, const QList<Parcela>& abertas, bool comEntrada)
{
    // This test comes before the down payment is looked at, so an invoice with nothing left open
    // prints no line even when a payment was received.
    if (abertas.isEmpty())
        return;
    QString texto = QStringLiteral("Vencimentos = ");
    // Only the first received instalment is shown as the down payment; later received ones are not
    // listed.
    if (comEntrada && !recebidas.isEmpty()) {
        const Parcela& e = recebidas.first();
        texto += QStringLiteral("Entrada ") + QString::number(e.numero) + QLatin1Char(' ') + data(e.vencimento) + QLatin1Char(' ') + valor(e.valor) +
                 QStringLiteral("  ");
    }
    m.TestaEnd(1);
    m.em(5, texto + textoAbertas(abertas));
    m.imprime();
}

// Closes the invoice reports with the sums it is handed, and writes nothing to the sheet. The SPED
// block follows only when asked for.
void totalConfere(Molde& m, const Somas& s, bool sped)
{
    m.TestaEnd(1);
    m.branco();
    m.ate(63, QString::fromUtf8("Total de conferência:"));
    m.ate(105, valor(s.produtos));
    m.ate(133, valor(s.total));
    m.imprime();
    if (!sped)
        return;
    // The 3 matches what follows: the blank line, the headings and the figures.
    m.TestaEnd(3);
    m.branco();
    m.ate(40, QStringLiteral("Valores totais de sped: "));
    // The headings are placed with ate whatever their alignment mark says, so they end where the
    // sums below them end.
    for (const auto& [coluna, texto, alinhamento] : kCabecalhoSped)
        m.ate(coluna, texto);
    m.imprime();
    m.ate(60, valor(s.baseIcms));
    m.ate(75, valor(s.icms));
    m.ate(90, valor(s.baseSt));
    m.ate(105, valor(s.icmsSt));
    m.ate(120, valor(s.pis));
    m.ate(135, valor(s.cofins));
    m.imprime();
}

// The item's lines: the item with its complement, the SPED line.
void linhasItem(Molde& m, const Nota& n, const ItemNota& i, const OpcoesNotas& o, const Complementos& complementos,
                const QHash<int, Natureza>& naturezas)
{
    m.TestaEnd(2);
    m.ate(10, QString::number(i.codigo));
    m.em(13, i.barras);
    // The name is fitted to 39 characters, and 25 + 39 = 64 is exactly where the complement may
    // start. The complement's 20 characters then run up to 84.
    m.em(25, AjustaLargura(i.nome, 39, true));
    m.ate(85, curto(i.quantidade));
    m.em(90, i.unidade);
    m.ate(105, decimais(i.unitario, 3));
    m.ate(125, valor(i.subtotal));
    // Long complements are gathered here because the item's own line is still being built; they
    // can only be printed after its imprime.
    QStringList linhasComplemento;
    if (o.complemento) {
        // Three cases follow. Without a record the item's free line goes on the item's line; with
        // a record whose second field is empty, the first field goes there. Otherwise the ten
        // fields are joined in pairs, giving up to five lines of their own: the first pair always,
        // a later one only when its first half is filled. Fields 0, 1 and 4 filled give two lines,
        // from pairs 0-1 and 4-5.
        const Complemento* c = complementos.de(n.venda, i.integrador, i.controle, i.codigo);
        if (!c)
            m.em(64, AjustaLargura(i.linhaLivre, 20, true));
        else if (c->campos.value(1).isEmpty())
            m.em(64, AjustaLargura(c->campos.value(0), 20, true));
        else
            for (int k = 0; k < 10; k += 2)
                if (k == 0 || !c->campos.value(k).isEmpty())
                    linhasComplemento << AjustaLargura(c->campos.value(k) + QStringLiteral("  ") + c->campos.value(k + 1), 130, true);
    }
    m.imprime();
    for (const QString& l : linhasComplemento) {
        m.TestaEnd(1);
        m.em(25, l);
        m.imprime();
    }
    const Decimal pis = valorTributo(i.subtotal, o.aliqPis);
    const Decimal cofins = valorTributo(i.subtotal, o.aliqCofins);
    // The natures are loaded only for a SPED run. Otherwise, or for an unknown code, value() hands
    // back an empty record; the result is used only in the SPED parts below.
    const QString tipoPc = segundoCampo(naturezas.value(i.naturezaCfop).tipoPc);
    if (o.sped) {
        m.TestaEnd(1);
        m.em(6, i.cfop);
        m.em(13, i.cst.left(5));
        m.em(20, i.ncm);
        m.ate(37, valor(i.baseIcms));
        m.ate(48, valor(i.icms));
        m.ate(59, valor(i.baseSt));
        m.ate(70, valor(i.icmsSt));
        m.ate(78, valor(i.mva));
        m.ate(86, valor(i.aliqSt));
        m.em(91, tipoPc.left(2));
        m.ate(102, valor(o.aliqPis));
        m.ate(113, valor(o.aliqCofins));
        m.ate(124, valor(pis));
        m.ate(135, valor(cofins));
        m.imprime();
    }
    // The sheet row repeats invoice number, date and customer for every item, so each row stands
    // alone, and it carries the full name instead of the fitted one. Nine cells come first, and
    // SPED adds twelve, in the order of the heading row built in imprimeNotas.
    if (m.planilha()) {
        m.texto(numeroNota(n));
        m.texto(data(n.emissao));
        m.texto(n.nome);
        m.texto(QString::number(i.codigo));
        m.texto(i.barras);
        m.texto(i.nome);
        m.numero(i.quantidade);
        m.numero(i.unitario);
        m.numero(i.subtotal);
        if (o.sped) {
            m.texto(i.cfop);
            m.texto(i.cst);
            m.texto(i.ncm);
            for (const Decimal& v : {i.baseIcms, i.icms, i.baseSt, i.icmsSt, i.mva, i.aliqSt})
                m.numero(v);
            m.texto(tipoPc);
            m.numero(pis);
            m.numero(cofins);
        }
        m.gravaLinha();
    }
}

// One column of the listed invoices (their sale numbers, their customers).
QList<int> coluna(const QList<Nota>& notas, int Nota::*campo)
{
    // Keeps the order of the invoices and any repeated values, so a customer with three invoices
    // appears three times in the list.
    QList<int> r;
    r.reserve(notas.size());
    for (const Nota& n : notas)
        r << n.*campo;
    return r;
}

} // namespace

// Runs the three invoice models over one loop. All reading is done before abre, and the customer
// filter is applied only while printing, so the lists read here may hold invoices that are never
// listed.
bool imprimeNotas(Molde& m, Base principal, Base receber, ModeloNotas modelo, const OpcoesNotas& o, const QDate& hoje)
{
    // The selection first, then what its invoices need, each in one read.
    QList<Nota> notas;
    // Runs parallel to the invoice list: itens[k] holds the items of notas[k]. It is filled only
    // for the item model and must not be indexed in the others.
    QList<QList<ItemNota>> itens;
    if (modelo == ModeloNotas::Itens) {
        percorreItensNotas(principal.db, principal.tr, consultaItensNotas(o.filtro), [&](const Nota& n, const ItemNota& i) {
            // A new invoice starts whenever the sale or the customer differs from the last row.
            // Rows with sale and customer (10, 1), (10, 1), (10, 2) make two invoices, with two
            // items and one. The query must therefore deliver an invoice's items together, or the
            // invoice would be listed and summed again.
            if (notas.isEmpty() || notas.last().venda != n.venda || notas.last().cliente != n.cliente) {
                notas << n;
                itens << QList<ItemNota>();
            }
            itens.last() << i;
        });
    } else {
        percorreNotas(principal.db, principal.tr, consultaNotas(o.filtro), [&](const Nota& n) { notas << n; });
    }
    const QList<int> vendas = coluna(notas, &Nota::venda);
    // Customers and instalments come from the receivables base, while invoices, complements and
    // natures come from the main one. The city filter goes in here and takes effect through passa
    // in the loop.
    const Clientes clientes(receber.db, receber.tr, coluna(notas, &Nota::cliente), o.cidade, false, o.filtro.cidade);
    Parcelas parcelas;
    // The CFOP model never prints instalments, so nothing is read for it. The last argument is
    // true only for the check model, the one that also asks for the received instalments to show
    // the down payment.
    if (o.parcelas && modelo != ModeloNotas::Cfop)
        parcelas = Parcelas(receber.db, receber.tr, vendas, modelo == ModeloNotas::Conferencia);
    // Stays empty unless the complement was asked for, which is the same condition under which
    // linhasItem looks into it.
    Complementos complementos;
    QHash<int, Natureza> nats;
    if (modelo == ModeloNotas::Itens) {
        if (o.complemento)
            complementos = Complementos(principal.db, principal.tr, vendas);
        if (o.sped)
            nats = naturezas(principal.db, principal.tr);
    }
    // Looked up by sale number in the loop; a sale without an entry yields an empty list and
    // prints no CFOP lines.
    QHash<int, QList<std::pair<QString, Decimal>>> cfops;
    if (modelo == ModeloNotas::Cfop)
        cfops = somasCfop(principal.db, principal.tr, vendas);

    // The title block and the sheet's heading row.
    m.largura = 135;
    // The sheet gets its own heading row from cabecalhoPlanilha after abre. Like the width, this
    // has to be set before the frame is opened.
    m.repeteTituloNaPlanilha = false;
    QStringList titulo;
    // The title lines are stacked in the order in which an invoice prints its own: invoice, item
    // and SPED headings, then the item's SPED columns. The period line exists only when a period
    // was given.
    if (!o.periodo.isEmpty())
        titulo << m.linhaTitulo({{1, o.periodo, E}});
    titulo << m.linhaTitulo(kCabecalhoNotas);
    if (modelo == ModeloNotas::Itens)
        titulo << m.linhaTitulo({{10, QStringLiteral("Produto"), E},
                                 {85, QStringLiteral("Quantidade"), D},
                                 {105, QString::fromUtf8("Unitário"), D},
                                 {125, QStringLiteral("Subtotal"), D}});
    if (o.sped)
        titulo << m.linhaTitulo(kCabecalhoSped);
    if (modelo == ModeloNotas::Itens && o.sped) {
        // Starts at column 10 with 120 dashes, the same line that the loop prints under each
        // invoice's heading.
        titulo << m.linhaTitulo({{10, QString(120, QLatin1Char('-')), E}});
        titulo << m.linhaTitulo({{6, QStringLiteral("CFOP"), E},
                                 {13, QStringLiteral("CST"), E},
                                 {20, QStringLiteral("NCM"), E},
                                 {37, QStringLiteral("BC ICMS"), D},
                                 {48, QStringLiteral("V.ICMS"), D},
                                 {59, QStringLiteral("BC Icm ST"), D},
                                 {70, QStringLiteral("V.Subst"), D},
                                 {78, QStringLiteral("% MVA"), D},
                                 {86, QStringLiteral("% I.ST"), D},
                                 {91, QStringLiteral("CST"), E},
                                 {102, QStringLiteral("% PIS"), D},
                                 {113, QStringLiteral("% COFINS"), D},
                                 {124, QStringLiteral("V.PIS"), D},
                                 {135, QStringLiteral("V.COFINS"), D}});
    }
    titulo << QString(135, QLatin1Char('-'));
    const QString nomeTitulo = modelo == ModeloNotas::Cfop    ? QString::fromUtf8("Relatório de conferência de CFOP")
                               : modelo == ModeloNotas::Itens ? QString::fromUtf8("Relatório de conferência de notas com itens")
                                                              : QString::fromUtf8("Relatório de conferência de notas");
    // On false the reads are already done but nothing has been printed, and fecha is not called.
    if (!m.abre(135, nomeTitulo, titulo, hoje))
        return false;
    if (m.planilha()) {
        if (modelo == ModeloNotas::Itens) {
            // Must keep step with the cells of linhasItem: nine here, and twelve more with SPED.
            QStringList h{o.sped ? QStringLiteral("Nota") : QStringLiteral("Nota / Vanda"), QString::fromUtf8("Emissão"), QStringLiteral("Cliente"),
                          QStringLiteral("Reduzido"), QStringLiteral("Barras"), QStringLiteral("Produto"), QStringLiteral("Quantidade"),
                          QString::fromUtf8("Unitário"), QStringLiteral("Subtotal")};
            if (o.sped)
                h << QStringList{QStringLiteral("CFOP"),      QStringLiteral("CST"),     QStringLiteral("NCM"),    QStringLiteral("BC ICMS"),
                                 QStringLiteral("V.ICMS"),    QStringLiteral("BC Icm ST"), QStringLiteral("V.Subst"), QStringLiteral("% MVA"),
                                 QStringLiteral("% I.ST"),    QStringLiteral("CST"),     QStringLiteral("V.PIS"),  QStringLiteral("V.COFINS")};
            cabecalhoPlanilha(m, h);
        } else if (!o.sped) {
            // Serves both the check and the CFOP model, whose rows then come from
            // linhaPlanilhaNota. The CFOP model with SPED gets no heading here and writes no sheet
            // rows in the loop either.
            cabecalhoPlanilha(m, {QStringLiteral("Nota / Venda"), QString::fromUtf8("Emissão"), QStringLiteral("Cliente"), QStringLiteral("Valor produto"),
                                  QStringLiteral("Valor total")});
        } else if (modelo == ModeloNotas::Conferencia) {
            cabecalhoPlanilha(m, {QStringLiteral("Nota"), QString::fromUtf8("Emissão"), QStringLiteral("Cliente"), QStringLiteral("Valor produto"),
                                  QStringLiteral("Valor Total"), QStringLiteral("Base ICMS"), QStringLiteral("Valor ICMS"),
                                  QStringLiteral("Base ICMS ST"), QStringLiteral("Valor ICMS ST"), QStringLiteral("Valor PIS"),
                                  QStringLiteral("Valor COFINS")});
        }
    }

    // The first holds what the totals show, the second the invoices that are not yet sales. Every
    // listed invoice goes to exactly one of them.
    Somas s, fora;
    QMap<QString, Decimal> totaisCfop; // in CFOP text order
    bool primeira = true;
    for (qsizetype k = 0; k < notas.size(); ++k) {
        const Nota& lida = notas[k];
        // Called before the customer filter, so skipped invoices count as steps too.
        m.passo();
        if (!clientes.passa(lida.cliente))
            continue;
        // An invoice that is no sale yet is listed with its mark and kept out of the totals.
        const bool pendente = std::any_of(o.pendentes.cbegin(), o.pendentes.cend(),
                                          [&](const vk::vendas::ChaveNota& c) { return c.nroVen == lida.venda && c.codCli == lida.cliente; });
        // A copy, because the mark is appended to the customer's name and the list itself is const
        // within the loop. Only the sheet takes the mark in the name; on the page it gets a line
        // of its own, where the name's column could cut it.
        Nota marcada = lida;
        if (pendente && m.planilha())
            marcada.nome += kMarcaPendente;
        const Nota& n = marcada;
        // Bound once and also handed to linhaSped, so the SPED values of a pending invoice land
        // beside its product value and total instead of in the run's sums.
        Somas& soma = pendente ? fora : s;
        soma.produtos += n.produtos;
        soma.total += n.total;
        // Prints a whole line, so it must come after linhaNota has released the invoice's own
        // line. In a sheet run it does nothing, since the name already carries the mark.
        const auto marca = [&] {
            if (!pendente || m.planilha())
                return;
            m.TestaEnd(1);
            m.em(5, QStringLiteral("***") + kMarcaPendente + QStringLiteral(": fora dos totais ***"));
            m.imprime();
        };
        switch (modelo) {
        case ModeloNotas::Conferencia:
            m.TestaEnd(5);
            linhaNota(m, n, o, clientes);
            marca();
            // Exactly one sheet row per invoice results: linhaSped writes the long one itself, and
            // linhaPlanilhaNota writes the short one when there is no SPED.
            if (o.sped)
                linhaSped(m, n, o, soma, m.planilha());
            else if (m.planilha())
                linhaPlanilhaNota(m, n);
            if (o.parcelas)
                linhaParcelas(m, parcelas.recebidas(n.venda, n.cliente), parcelas.abertas(n.venda, n.cliente), true);
            break;
        case ModeloNotas::Itens:
            // A rule separates invoices and is left out before the first. The flag falls at the
            // end of the loop body, which filtered invoices never reach, so skipping the first
            // invoices read does not bring a rule to the top.
            if (!primeira) {
                m.TestaEnd(1);
                m.regua();
            }
            m.TestaEnd(5);
            linhaNota(m, n, o, clientes);
            marca();
            // The false keeps the sheet free of invoice rows, as linhasItem writes one row per
            // item.
            if (o.sped)
                linhaSped(m, n, o, soma, false);
            if (o.parcelas)
                linhaParcelas(m, {}, parcelas.abertas(n.venda, n.cliente), false);
            m.em(10, QString(120, QLatin1Char('-')));
            m.imprime();
            // The index is the position in the list as read, not a count of invoices printed.
            // Dropping filtered invoices from the list without doing the same to the items would
            // put items under the wrong invoice.
            for (const ItemNota& i : itens[k])
                linhasItem(m, n, i, o, complementos, nats);
            break;
        case ModeloNotas::Cfop:
            m.TestaEnd(3);
            linhaNota(m, n, o, clientes);
            marca();
            if (m.planilha() && !o.sped)
                linhaPlanilhaNota(m, n);
            // A pending invoice still shows its sums by CFOP, but they do not enter the closing
            // CFOP totals, in line with the invoice totals.
            for (const auto& [cfop, total] : cfops.value(n.venda)) {
                if (!pendente)
                    totaisCfop[cfop] += total;
                m.TestaEnd(2);
                m.em(100, QStringLiteral("CFOP:  ") + cfop);
                m.ate(133, QStringLiteral("Total: ") + valor(total));
                m.imprime();
            }
            m.branco();
            break;
        }
        primeira = false;
    }
    totalConfere(m, s, o.sped);
    // Either sum being nonzero is enough for the line. The test looks at the sums and not at
    // whether there were pending invoices, so ones that add up to zero leave no line.
    if (!fora.total.isZero() || !fora.produtos.isZero()) {
        m.TestaEnd(1);
        m.ate(63, QString::fromUtf8("NF-e não autorizadas (fora dos totais):"));
        m.ate(105, valor(fora.produtos));
        m.ate(133, valor(fora.total));
        m.imprime();
    }
    if (modelo == ModeloNotas::Cfop) {
        m.TestaEnd(1);
        m.branco();
        m.ate(63, QStringLiteral("Totais CFOP:  "));
        m.imprime();
        for (auto it = totaisCfop.cbegin(); it != totaisCfop.cend(); ++it) {
            m.TestaEnd(1);
            m.em(100, QStringLiteral("CFOP: ") + it.key());
            m.ate(133, valor(it.value()));
            m.imprime();
        }
    }
    m.fecha();
    return true;
}

// Prints a block per salesperson with the invoices, a total and one line per nature, then the
// grand total. It gives the frame a title but writes no sheet cells of its own.
bool imprimeComissao(Molde& m, Base principal, Base receber, const OpcoesNotas& o, const QDate& hoje)
{
    // The salespeople above 0 in code order, their selected invoices in one read, the customers'
    // names and the natures once.
    QList<std::pair<int, QString>> vendedores;
    {
        // This list drives the printing: an invoice whose salesperson is not in it is read below
        // but enters no block and no total. The surrounding braces end the query's life before the
        // next read begins.
        vk::db::Query q(principal.db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by COD_VEN"), {}, principal.tr);
        for (q.Open(); !q.Eof(); q.Next())
            vendedores.append({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    }
    // Groups the single read by salesperson and keeps the query's order within each group, which
    // avoids one query per salesperson.
    QHash<int, QList<Nota>> porVendedor;
    QList<int> codigosClientes;
    percorreComissao(principal.db, principal.tr, consultaComissao(o.filtro), [&](const Nota& n) {
        porVendedor[n.vendedor] << n;
        codigosClientes << n.cliente;
    });
    const Clientes clientes(receber.db, receber.tr, codigosClientes, false, true, std::nullopt);
    const QHash<int, Natureza> nats = naturezas(principal.db, principal.tr);

    m.largura = 135;
    m.cabecalhoCurto = true;
    QStringList titulo;
    if (!o.periodo.isEmpty())
        titulo << m.linhaTitulo({{1, o.periodo, E}});
    titulo << m.linhaTitulo({{1, QString::fromUtf8("Nº Nota"), E},
                             {11, QString::fromUtf8("Nº Pedido"), E},
                             {31, QStringLiteral("Cliente"), E},
                             {78, QString::fromUtf8("Data Emissão"), E},
                             {93, QStringLiteral("Valor Nota"), E},
                             {107, QString::fromUtf8("% Comissão"), E},
                             {120, QString::fromUtf8("Valor Comissão"), E}});
    if (o.sped)
        titulo << m.linhaTitulo(kCabecalhoSped);
    titulo << QString(135, QLatin1Char('-'));
    if (!m.abre(135, QString::fromUtf8("Relatório de Comissão de Vendedores"), titulo, hoje))
        return false;

    Decimal finalNotas, finalComissao;
    for (const auto& [codigo, nome] : vendedores) {
        m.passo();
        // Taken with value(), so a salesperson without invoices adds no entry to the hash; the
        // block is then skipped whole, heading included.
        const QList<Nota> notas = porVendedor.value(codigo);
        if (notas.isEmpty())
            continue;
        const QString cabecalho = QStringLiteral("Vendedor: ") + QString::number(codigo) + QStringLiteral(" - ") + nome;
        // Three lines are reserved: the heading, its underline and the first invoice.
        m.TestaEnd(3);
        m.em(5, cabecalho);
        m.imprime();
        // The underline is two dashes longer than the text: "Vendedor: 7 - ANA" has 17 characters
        // and gets 19.
        m.em(5, QString(int(cabecalho.size()) + 2, QLatin1Char('-')));
        m.imprime();
        Decimal somaNotas, somaComissao;
        // One line per nature, in code order.
        struct PorNatureza {
            Decimal notas, comissao;
        };
        QMap<int, PorNatureza> porNatureza;
        for (const Nota& n : notas) {
            m.TestaEnd(1);
            m.em(2, QString::number(n.numero));
            m.em(11, n.pedido.left(16));
            m.em(31, clientes.nome(n.cliente));
            m.em(78, data(n.emissao));
            m.ate(102, valor(n.produtos));
            m.ate(116, valor(n.percComissao));
            m.ate(133, valor(n.comissao));
            m.imprime();
            somaNotas += n.total;
            somaComissao += n.comissao;
            // The first use of a nature creates its entry with zero sums. These sums are rounded
            // to two places after each addition, while the salesperson's are not. Two commissions
            // of 1.004 leave 2.00 here and 2.008 there, so the nature lines need not add up
            // exactly to the block's total.
            PorNatureza& p = porNatureza[n.natureza];
            p.comissao = ArredondaCasas(2, p.comissao + n.comissao);
            p.notas = ArredondaCasas(2, p.notas + n.total);
        }
        m.TestaEnd(2);
        m.regua();
        m.ate(55, QStringLiteral("Total do Vendedor:"));
        m.ate(102, valor(somaNotas));
        m.ate(133, valor(somaComissao));
        m.imprime();
        for (auto it = porNatureza.cbegin(); it != porNatureza.cend(); ++it) {
            // An unknown nature yields an empty record: its line still prints with the sums, only
            // without name and CFOP.
            const Natureza nat = nats.value(it.key());
            m.TestaEnd(1);
            m.em(50, QStringLiteral("Natureza: ") + nat.nome + QStringLiteral(" CFOP ") + nat.cfop + QStringLiteral(" - Notas: ") +
                         valor(it.value().notas) + QStringLiteral(" Comissao: ") + valor(it.value().comissao));
            m.imprime();
        }
        finalNotas += somaNotas;
        finalComissao += somaComissao;
    }
    m.TestaEnd(2);
    m.regua();
    m.ate(55, QString::fromUtf8("Total Final das Comissões:"));
    m.ate(102, valor(finalNotas));
    m.ate(133, valor(finalComissao));
    m.imprime();
    m.fecha();
    return true;
}

// ---- the product tab ----

namespace {

using vk::relatorios::vendas::BaseCusto;
using vk::relatorios::vendas::CustosItem;

// The sale against the same quantity at the product's current cost by the chosen basis.
Decimal comparacaoDe(const OpcoesProdutos& o, const ItemProduto& i)
{
    // Only the quantity and the three costs carried by the row are filled in; any other field
    // keeps its default. With no basis chosen, CompraEncargos applies.
    CustosItem c;
    c.quantidade = i.quantidade;
    c.custoMedio = i.custoMedio;
    c.custoOriginal = i.custoOriginal;
    c.compraCadastro = i.compraCadastro;
    return vk::relatorios::vendas::custoDoItem(o.base.value_or(BaseCusto::CompraEncargos), true, c);
}

// The difference over the comparison, in percent (0 when either is 0).
Decimal percentual(const Decimal& venda, const Decimal& custo)
{
    return vk::relatorios::vendas::margemSobreCusto(venda, custo);
}

QString umaCasa(const Decimal& v)
{
    return decimais(v, 1);
}

// The comparison's heading: 12 characters from the sixth of the basis entry.
QString rotuloComparacao(const OpcoesProdutos& o)
{
    // A basis text of five characters or fewer leaves the heading empty.
    return o.textoBase.mid(5, 12);
}

// The comparison of a sum: margin "<<<" ending at `coluna`, markup ">>>" 15 further, the
// comparison sum at 117 and the difference at 150.
void comparacaoSoma(Molde& m, int coluna, const Decimal& v, const Decimal& comp)
{
    using namespace vk::relatorios::vendas;
    // Only places texts on the current line; the caller adds the rest and prints it. With coluna
    // at 65 the markup ends at 80, clear of the quantity that total() ends at 88, so a larger
    // start column needs checking against what the caller puts there.
    m.ate(coluna, QString::fromUtf8("Diferença: ") + curto(margem(v, comp)) + QStringLiteral(" % <<<"));
    m.ate(coluna + 15, curto(markup(v, comp)) + QStringLiteral(" % >>>"));
    m.ate(117, valor(comp));
    m.ate(150, valor(v - comp));
}

// Prints the product pages for both models. The caller opens the frame with titulo(), then feeds
// runs of rows to produtos(), which splits them by product and hands each to the counting
// produto(); that one calls the heading, item and total printers and adds to the caller's sums.
// totalFinal() comes last. The movement writes its sheet rows per item, the totaliser per product.
class PorProduto {
public:
    // The frame, options and complements are kept by reference and must outlive this object.
    // Complements must be loaded before the first item is printed.
    PorProduto(Molde& m, ModeloProdutos modelo, const OpcoesProdutos& o, const Complementos& c)
        : m(m), movimento(modelo == ModeloProdutos::Movimento), o(o), compl_(c)
    {
    }

    // The dashed line takes its length from m.largura, so the width has to be set before this is
    // called.
    QStringList titulo()
    {
        QStringList l;
        if (!o.periodo.isEmpty())
            l << m.linhaTitulo({{1, o.periodo, E}});
        Titulos t1{{1, QString::fromUtf8("Código"), E}, {30, QStringLiteral("Produto"), E}};
        Titulos t2;
        // The value headings go on whichever line carries the values: the second line in the
        // movement, where they sit beside the invoice, and the only line in the totaliser.
        Titulos& valores = movimento ? t2 : t1;
        if (movimento)
            t2 = {{1, QStringLiteral("Nota"), E}, {18, QString::fromUtf8("Emissão"), E}, {32, QStringLiteral("Cliente"), E}};
        valores << std::tuple{88, QStringLiteral("Quantidade"), E} << std::tuple{101, QString::fromUtf8("Unitário"), E};
        if (o.comparar)
            valores << std::tuple{117, rotuloComparacao(o), D} << std::tuple{150, QStringLiteral("Dif. valor R$"), D};
        valores << std::tuple{120, QStringLiteral("Subtotal"), E} << std::tuple{130, QStringLiteral("% Dif."), E};
        l << m.linhaTitulo(t1);
        if (movimento)
            l << m.linhaTitulo(t2);
        l << QString(m.largura, QLatin1Char('-'));
        return l;
    }

    void cabecalhoPlanilha()
    {
        // The first cell is always present, and is blank unless the grouping is by department, so
        // the columns after it do not shift between groupings. The data rows fill it from the
        // departamento field.
        QStringList t{o.grupo == GrupoProdutos::Departamento ? QStringLiteral("Departamento") : QString(), QStringLiteral("Reduzido"), QStringLiteral("Barras"), QStringLiteral("Produto")};
        if (movimento)
            t << QStringLiteral("Nota") << QString::fromUtf8("Emissão") << QStringLiteral("Cliente");
        t << QStringLiteral("Quantidade") << QString::fromUtf8("Unitário");
        if (o.comparar)
            t << QStringLiteral("Valor comparar") << QStringLiteral("Subtotal") << (movimento ? QStringLiteral("% Dif.") : QStringLiteral("% Dif"))
              << QStringLiteral("Dif. valor R$");
        else if (movimento)
            t << QStringLiteral("Subtotal") << QStringLiteral("% Dif.") << QStringLiteral("Dif. em valor R$");
        else
            t << QStringLiteral("Subtotal");
        for (const QString& c : t)
            m.texto(c);
        m.gravaLinha();
    }

    // In the movement the product gets a line of its own. In the totaliser the line is left open
    // on purpose: total() adds quantity, average and value to it and then prints it, so nothing
    // else may be printed in between.
    void produto(const ItemProduto& i)
    {
        m.TestaEnd(1);
        m.em(1, QString::number(i.codigo));
        m.em(7, i.barras);
        m.em(30, i.nome);
        if (movimento)
            m.imprime();
    }

    void item(const ItemProduto& i, const Decimal& comp)
    {
        m.TestaEnd(1);
        // A row without an invoice number shows its sale instead: number 0 with sale 4531 prints
        // 4531, on the page and in the sheet.
        const int numero = i.numero < 1 ? i.venda : i.numero;
        m.ate(8, QString::number(numero));
        m.em(18, data(i.emissao));
        m.ate(34, QString::number(i.cliente));
        // With the complement the name stops at 29 characters, as 36 + 29 = 65 and the complement
        // starts at 66. Without it the name may run on to just before the quantity.
        m.em(36, i.nomeCliente.left(o.complemento ? 29 : 51));
        if (o.complemento) {
            // Falls back to the item's free line when there is no record. Unlike the invoice
            // report, only the first field is shown and no extra lines follow.
            const Complemento* c = compl_.de(i.venda, i.integrador, i.controle, i.codigo);
            m.em(66, (c ? c->campos.value(0) : i.linhaLivre).left(20));
        }
        m.ate(88, curto(i.quantidade));
        m.em(91, i.unidade);
        m.ate(108, decimais(i.unitario, 3));
        if (o.comparar) {
            m.ate(117, valor(comp));
            m.ate(135, umaCasa(percentual(i.subtotal, comp)) + QStringLiteral("%"));
            m.ate(150, umaCasa(ArredondaCasas(2, i.subtotal - comp)));
        }
        m.ate(127, valor(i.subtotal));
        m.imprime();
        if (m.planilha()) {
            for (const QString& t : {departamento, QString::number(i.codigo), i.barras, i.nome, QString::number(numero), data(i.emissao), i.nomeCliente})
                m.texto(t);
            m.numero(i.quantidade);
            m.numero(i.unitario);
            if (o.comparar) {
                m.numero(comp);
                m.numero(i.subtotal);
                // Worked out here with more places than the page shows: a subtotal of 100 against
                // a comparison of 30 gives 70 * 100 / 30 = 233.333333, while the page rounds to
                // one place. The comparison can be 0, for which no quotient exists, hence
                // DivisaoSegura and not a plain division.
                m.numero(DivisaoSegura((i.subtotal - comp) * Decimal(100), comp, 6));
                m.numero(ArredondaCasas(2, i.subtotal - comp));
            } else {
                m.numero(i.subtotal);
            }
            m.gravaLinha();
        }
    }

    void total(const ItemProduto& p, const Decimal& qtd, const Decimal& v, const Decimal& comp, const QString& unidade)
    {
        using namespace vk::relatorios::vendas;
        // The movement returns before the sheet part because item() has already written a row for
        // each sale; a total row here would count the values twice for anyone summing the column.
        if (movimento) {
            m.TestaEnd(2);
            m.ate(35, QStringLiteral("Total movimento p/ item:"));
            m.ate(127, valor(v));
            if (o.comparar)
                comparacaoSoma(m, 65, v, comp);
            m.ate(88, curto(qtd));
            m.em(91, unidade);
            m.imprime();
            m.regua();
            return;
        }
        m.TestaEnd(1);
        // The average price actually charged, not a mean of the unit prices: 10.00 for 3 units
        // gives 3.333.
        const Decimal medio = DivisaoSegura(v, qtd, 3);
        m.ate(89, curto(qtd));
        m.em(93, unidade);
        m.ate(106, decimais(medio, 3));
        if (o.comparar) {
            m.ate(117, valor(comp));
            m.ate(150, umaCasa(v - comp));
        }
        m.ate(127, valor(v));
        if (o.comparar)
            m.ate(135, umaCasa(percentual(v, comp)) + QStringLiteral("%"));
        m.imprime();
        // Here the product's total is its only sheet row, so identification and figures are
        // written together.
        if (m.planilha()) {
            for (const QString& t : {departamento, QString::number(p.codigo), p.barras, p.nome})
                m.texto(t);
            m.numero(qtd);
            m.numero(medio);
            if (o.comparar) {
                m.numero(comp);
                m.numero(v);
                m.numero(percentual(v, comp));
                m.numero(v - comp);
            } else {
                m.numero(v);
            }
            m.gravaLinha();
        }
    }

    void totalFinal(const Decimal& v, const Decimal& comp)
    {
        using namespace vk::relatorios::vendas;
        m.TestaEnd(2);
        // In the movement each product block already closes with a rule, so the blank line and
        // rule are added only for the totaliser.
        if (!movimento) {
            m.branco();
            m.regua();
        }
        m.ate(35, QStringLiteral("Total final dos movimentos:"));
        if (o.comparar)
            comparacaoSoma(m, 70, v, comp);
        m.ate(134, valor(v));
        m.imprime();
    }

    // A product's rows: the heading, the items, the total or a rule; answers the rows counted.
    int produto(const ItemProduto* const* a, const ItemProduto* const* b, const TesteSetor* setor, Decimal& valorGrupo, Decimal& compGrupo)
    {
        Decimal qtd, v, comp;
        int contados = 0;
        // The pointers bound a half-open range in which all rows have the same product code.
        for (auto k = a; k != b; ++k) {
            m.passo();
            const ItemProduto& i = **k;
            // A null test means that no row is filtered here. Rejected rows are neither counted
            // nor summed, and since the heading waits for the first accepted row, a product with
            // none leaves no trace on the page.
            if (setor && !setor->passa(i.departamento))
                continue;
            if (contados == 0)
                produto(i);
            Decimal c;
            if (o.comparar) {
                c = comparacaoDe(o, i);
                comp += c;
            }
            if (movimento)
                item(i, c);
            qtd += i.quantidade;
            v += i.subtotal;
            ++contados;
        }
        if (contados == 0)
            return 0;
        // Added whether or not the product's total line is printed, so group and final totals
        // include products closed by just a rule.
        valorGrupo += v;
        compGrupo += comp;
        // By product a value of 0 or below gets the rule; in a group the totaliser prints every product.
        const bool agrupado = o.grupo != GrupoProdutos::Produto;
        // In the movement a total needs at least two rows, since a single row already shows it.
        // Ungrouped, rows of 50 and -50 sum to 0 and get the rule; inside a department the same
        // two rows do get their total line.
        const bool comTotal = (agrupado || v > Decimal()) && (!movimento || contados > 1);
        if (comTotal)
            total(**a, qtd, v, comp, (*(b - 1))->unidade);
        else
            m.regua();
        return contados;
    }

    // The products of a run of rows in the query's order.
    void produtos(const std::vector<const ItemProduto*>& itens, const TesteSetor* setor, Decimal& valor, Decimal& comp)
    {
        // Splits the rows wherever the product code changes. Rows of one product must be adjacent,
        // otherwise it would get two headings and two partial totals. The parameter valor hides
        // the formatting function of that name within this method.
        for (std::size_t a = 0; a < itens.size();) {
            std::size_t b = a;
            while (b < itens.size() && itens[b]->codigo == itens[a]->codigo)
                ++b;
            produto(itens.data() + a, itens.data() + b, setor, valor, comp);
            a = b;
        }
    }

    Molde& m;
    // Fixed for the whole run, as titles, sheet headings, rows and totals all have to agree on it.
    const bool movimento;
    const OpcoesProdutos& o;
    const Complementos& compl_;
    QString departamento;   // the sheet's first cell
};

} // namespace

bool imprimePorProduto(Molde& m, Base principal, ModeloProdutos modelo, const OpcoesProdutos& o, const QDate& hoje)
{
    // Owns the rows for the whole run. The grouping below stores only pointers into this vector,
    // so it must not be changed or reordered afterwards.
    const std::vector<ItemProduto> itens = leItensProduto(principal.db, principal.tr, consultaItensProduto(o.filtro));
    const TesteSetor setor(principal.db, principal.tr, o.filtro.setor);
    Complementos complementos;
    if (o.complemento) {
        QList<int> vendas;
        for (const ItemProduto& i : itens)
            vendas << i.venda;
        complementos = Complementos(principal.db, principal.tr, vendas);
    }
    // The comparison puts its difference at column 150, beyond the normal 135. The width is set
    // before titulo() is called, which uses it for the dashed line.
    m.largura = o.comparar ? 160 : 135;
    PorProduto p(m, modelo, o, complementos);
    const bool movimento = modelo == ModeloProdutos::Movimento;
    const QString titulo = o.grupo == GrupoProdutos::Produto
                               ? (movimento ? QString::fromUtf8("Relatório de movimento por itens ") : QStringLiteral("Totalizador por itens "))
                               : (movimento ? QString::fromUtf8("Relatório de movimento por itens / departamento ")
                                            : QStringLiteral("Totalizador por itens / departamento "));
    if (!m.abre(m.largura, titulo, p.titulo(), hoje))
        return false;
    if (m.planilha())
        p.cabecalhoPlanilha();

    Decimal totalValor, totalComparacao;
    if (o.grupo == GrupoProdutos::Produto) {
        std::vector<const ItemProduto*> todos;
        for (const ItemProduto& i : itens)
            todos.push_back(&i);
        // Ungrouped rows carry the sector test with them, as no list of groups narrows them down.
        p.produtos(todos, &setor, totalValor, totalComparacao);
    } else {
        // Each item under its product's current department or supplier, the groups by name.
        const bool porDepartamento = o.grupo == GrupoProdutos::Departamento;
        std::map<int, std::vector<const ItemProduto*>> porGrupo;
        QSet<int> fornecedores;
        for (const ItemProduto& i : itens) {
            // Each list keeps the query's order, so the rows of a product stay adjacent inside its
            // group, as produtos() requires. The map's order by code is not the printing order.
            porGrupo[porDepartamento ? i.departamento : i.fornecedor].push_back(&i);
            if (i.fornecedor > 0)
                fornecedores.insert(i.fornecedor);
        }
        using vk::relatorios::vendas::Grupo;
        // This list decides what is printed, and in which order: rows whose group is not in it
        // enter neither a block nor the final total. The department list is also the place where
        // the sector filter applies in that grouping.
        const QList<Grupo> grupos = porDepartamento ? vk::relatorios::vendas::leDepartamentos(principal.db, principal.tr, o.filtro.departamentos, o.filtro.setor)
                                                    : vk::relatorios::vendas::leFornecedores(principal.db, principal.tr, fornecedores);
        const QString rotulo = porDepartamento ? QStringLiteral("Departamento: ") : QStringLiteral("Fornecedor: ");
        const QString rotuloTotal = porDepartamento ? QStringLiteral("Total do departamento: ") : QStringLiteral("Total do fornecedor: ");
        for (const Grupo& g : grupos) {
            const auto it = porGrupo.find(g.codigo);
            if (it == porGrupo.end())
                continue;
            const QString nome = QString::number(g.codigo) + QStringLiteral(" - ") + g.nome;
            m.TestaEnd(4);
            m.em(5, rotulo + nome);
            m.imprime();
            m.em(5, QString(int((rotulo + nome).size()) + 2, QLatin1Char('-')));
            m.imprime();
            // Must be set before the products are printed, because the sheet rows take their first
            // cell from it. By supplier it stays empty, like that column's heading.
            p.departamento = porDepartamento ? g.nome : QString();
            Decimal v, comp;
            p.produtos(it->second, nullptr, v, comp);
            // A group of 0 or below gets no total line, yet its sums are still added to the final
            // ones after this block.
            if (v > Decimal()) {
                using namespace vk::relatorios::vendas;
                m.TestaEnd(2);
                m.ate(40, rotuloTotal + nome);
                if (o.comparar)
                    comparacaoSoma(m, 75, v, comp);
                m.ate(133, valor(v));
                m.imprime();
                m.branco();
            }
            totalValor += v;
            totalComparacao += comp;
        }
    }
    p.totalFinal(totalValor, totalComparacao);
    m.fecha();
    return true;
}

// Reuses the product query and the sector test but keeps only the NCM, quantity and subtotal of
// each row. totalizaNcm does the rest, and its answer is passed on as this function's own.
bool imprimeNcmProdutos(Molde& m, Base principal, const OpcoesProdutos& o, const QDate& hoje)
{
    const std::vector<ItemProduto> itens = leItensProduto(principal.db, principal.tr, consultaItensProduto(o.filtro));
    const TesteSetor setor(principal.db, principal.tr, o.filtro.setor);
    std::vector<vk::relatorios::vendas::ItemNcm> ncm;
    for (const ItemProduto& i : itens)
        if (setor.passa(i.departamento))
            ncm.push_back({i.ncm, i.quantidade, i.subtotal});
    return vk::relatorios::vendas::totalizaNcm(m, principal, o.periodo, ncm, hoje);
}

// Lists sold lots under their product, two lines per lot. It prints no totals.
bool imprimeLotesProduto(Molde& m, Base principal, Base receber, const OpcoesProdutos& o, const QDate& hoje)
{
    const std::vector<LoteVendido> lotes = leLotesProduto(principal.db, principal.tr, consultaLotesProduto(o.filtro));
    const TesteSetor setor(principal.db, principal.tr, o.filtro.setor);
    // The customers' names and addresses, read once; each printed whatever its status.
    QList<int> codigos;
    for (const LoteVendido& l : lotes)
        codigos << l.cliente;
    const Clientes clientes(receber.db, receber.tr, codigos, true, true, std::nullopt, true);

    m.largura = 160;
    QStringList titulo;
    if (!o.periodo.isEmpty())
        titulo << m.linhaTitulo({{1, o.periodo, E}});
    // The first heading line belongs to the product, the other two to the pair of lines printed
    // for each lot.
    titulo << m.linhaTitulo({{1, QString::fromUtf8("Código"), E},
                             {8, QStringLiteral("Cod barra"), E},
                             {25, QStringLiteral("Nro registro anvisa"), E},
                             {55, QStringLiteral("Produto"), E},
                             {95, QString::fromUtf8("Nome genérico"), E},
                             {127, QString::fromUtf8("Apresentação de quantidades"), E}})
           << m.linhaTitulo({{5, QStringLiteral("Nota F."), E},
                             {15, QString::fromUtf8("Emissão N.F."), E},
                             {30, QStringLiteral("Cliente"), E},
                             {70, QStringLiteral("Endereco"), E},
                             {100, QStringLiteral("Cidade"), E},
                             {127, QStringLiteral("Numero do lote"), E},
                             {160, QStringLiteral("Quantidade"), D}})
           << m.linhaTitulo({{10, QStringLiteral("Forma de pagamento"), E},
                             {35, QStringLiteral("Transportadora"), E},
                             {75, QStringLiteral("Cnpj/CPF"), E},
                             {95, QStringLiteral("Data pedido"), E},
                             {110, QStringLiteral("Data saida"), E},
                             {125, QString::fromUtf8("Responsável"), E}})
           << QString(m.largura, QLatin1Char('-'));
    if (!m.abre(m.largura, QString::fromUtf8("Relatório de movimento por lotes de venda "), titulo, hoje))
        return false;
    for (std::size_t a = 0; a < lotes.size();) {
        // Finds the end of the run of lots with the same product code; the query has to deliver
        // them together for each product to get a single heading.
        std::size_t b = a;
        while (b < lotes.size() && lotes[b].codigo == lotes[a].codigo)
            ++b;
        bool impresso = false;
        for (std::size_t k = a; k < b; ++k) {
            m.passo();
            const LoteVendido& l = lotes[k];
            if (!setor.passa(l.departamento))
                continue;
            // The product's heading waits for the first lot that passes the sector test, and the
            // flag also decides the closing rule, so a product with no accepted lot prints
            // nothing.
            if (!impresso) {
                m.TestaEnd(1);
                m.em(1, QString::number(l.codigo));
                m.em(8, l.barras);
                m.em(25, l.referencia);
                m.em(55, l.nome.left(40));
                m.em(95, l.generico.left(30));
                m.em(127, l.apresentacao.left(35));
                m.imprime();
                m.branco();
                impresso = true;
            }
            // Each lot takes two lines, reserved together.
            m.TestaEnd(2);
            const bool cadastrado = clientes.cadastrado(l.cliente);
            const auto [endereco, uf] = clientes.endereco(l.cliente);
            m.em(5, QString::number(l.numero));
            m.em(15, data(l.emissao));
            // The code is left out for a customer who is not registered, but the dash stays: code
            // 15 named ANA prints "15-ANA", and an unregistered one starts with "-".
            m.em(30, (cadastrado ? QString::number(l.cliente) : QString()) + QStringLiteral("-") + clientes.nome(l.cliente).left(35));
            m.em(70, endereco.left(30));
            m.em(100, clientes.cidade(l.cliente).left(25) + QStringLiteral("-") + uf);
            m.em(127, l.lote);
            m.ate(158, curto(l.quantidade));
            m.imprime();
            m.em(10, l.pagamento);
            m.em(35, l.transportador.left(40));
            m.em(75, l.documentoTransportador);
            // An order date never typed reads as the zero date.
            if (l.pedido.isValid() && l.pedido != QDate(1899, 12, 30))
                m.em(95, data(l.pedido));
            // An invalid exit date prints as an empty text through data().
            m.em(110, data(l.saida));
            m.em(125, l.responsavel);
            m.imprime();
        }
        if (impresso)
            m.regua();
        a = b;
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::notas
