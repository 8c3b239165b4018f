/*
 * Lays out three receivables reports on a Molde page 135 columns wide, and in its sheet when one
 * is in use. The reports follow one path: read the rows first, open the page with its column
 * titles, print in a loop while summing Decimal totals, print the closing totals and close the
 * page. If the page does not open they return false before printing a row. The receivables report
 * keeps its sums in a small class whose methods print one block each, so its loop must update
 * those sums before calling them and clear the customer's sums before the next customer.
 */
#include "RelatoriosReceber.h"
#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>

#include <base/frmfuncvkq.h>

#include <algorithm>

using vk::Decimal;

namespace vk::relatorios::receber {

namespace {

// ---- "Contas a receber": "Relatório" and "Totalizador" ----

class ContasAReceber {
public:
    // Both arguments are kept as references, so the page and the options must outlive this object.
    ContasAReceber(Molde& m, const OpcoesAtraso& o) : m(m), o(o) {}

    // Opens the page with its column titles and, when there is a sheet, writes the sheet's heading
    // row. It has to run before the other methods, and a false result means that nothing may be
    // printed.
    bool titulos(const QDate& hoje)
    {
        if (!m.abre(135, QStringLiteral("Contas a receber"),
               {m.linhaTitulo({{1, QStringLiteral("Codigo / nome cliente"), E}, {135, QStringLiteral(" Data limite: ") + data(o.dataLimite), D}}),
                m.linhaTitulo({{15, QString::fromUtf8("Título"), E},
                               {40, QStringLiteral("NP"), E},
                               {45, QString::fromUtf8("Emissão"), E},
                               {60, QStringLiteral("Vencimento"), E},
                               {73, QStringLiteral("Atrasos"), E},
                               {87, QStringLiteral("Vencer"), D},
                               {101, QStringLiteral("Vencido"), D},
                               {118, QStringLiteral("Corrigido"), D},
                               {135, QStringLiteral("Saldo cliente"), D}}),
                QString(135, QLatin1Char('-'))},
               hoje))
            return false;
        if (!m.planilha())
            return true;
        // The sheet has two layouts. The totals layout has nine columns, the first five for the
        // customer's data with only the first one titled; the detailed one has ten.
        // linhaTotalizador and parcela write their cells in these same orders, so a column added
        // here must be added there too.
        const QStringList cab = o.totalizador ? QStringList{QStringLiteral("Cliente"), {}, {}, {}, {}, QStringLiteral("Vencer"), QStringLiteral("Vencido"),
                                                            QStringLiteral("Saldo cliente"), QString::fromUtf8("Crédito")}
                                              : QStringList{QString::fromUtf8("Título"), QStringLiteral("NP"), QString::fromUtf8("Emissão"),
                                                            QStringLiteral("Vencimento"), QStringLiteral("Atrasos"), QStringLiteral("Vencer"),
                                                            QStringLiteral("Vencido"), QStringLiteral("Corrigido"), QStringLiteral("Saldo cliente"),
                                                            QString::fromUtf8("Histórico")};
        for (const QString& c : cab)
            m.texto(c);
        m.gravaLinha();
        return true;
    }

    // The customer header ("Relatório" only).
    void cabecalho(const Cliente& c)
    {
        // The expanded heading takes 7 lines, the customer line and the six below it. The others
        // count one line more than the heading itself, 2 + 1 with the address and 1 + 1 without,
        // which leaves a line for the first instalment.
        m.TestaEnd(o.cabecalhoExpandido ? 7 : o.enderecoDocumento ? 3 : 2);
        m.em(1, n(c.codigo));
        m.em(7, c.nome);
        m.em(48, QStringLiteral("Telefone: ") + c.fone1);
        // Filled only in the address branch. The expanded heading wins when both options are on,
        // and then the document is printed on paper but its sheet cell stays empty; the cell is
        // still written, so the row keeps its five cells.
        QString doc;
        if (o.cabecalhoExpandido) {
            m.imprime();
            m.TestaEnd(6);
            for (const QString& l : {QStringLiteral("Fantasia: ") + c.fantasia, QString::fromUtf8("Endereço: ") + c.endereco,
                                     QStringLiteral("Bairro: ") + c.bairro,
                                     QStringLiteral("Cidade: ") + c.cidade + QStringLiteral(" / UF: ") + c.uf + QStringLiteral(" / Cep: ") + c.cep,
                                     c.documento(),
                                     QStringLiteral("Telefones: ") + c.fone2 + QStringLiteral(" / ") + c.celular + QStringLiteral(" / ") + c.fax1 +
                                         QStringLiteral("  ") + c.fax2}) {
                m.em(10, l);
                m.imprime();
            }
        } else if (o.enderecoDocumento) {
            doc = c.documento();
            m.em(78, doc);
            m.imprime();
            m.em(10, QString::fromUtf8("Endereço: ") + c.endereco);
            m.imprime();
        } else {
            m.imprime();
        }
        if (m.planilha()) {
            m.texto(n(c.codigo));
            m.texto(c.nome);
            m.texto(c.fone1);
            m.texto(c.endereco);
            m.texto(doc);
            m.gravaLinha();
        }
    }

    // Prints one instalment. The caller must already have added v to corrigidoCliente, because the
    // last column shows the customer's running balance: corrected values of 100 and then 50 show
    // 100 and then 150.
    void parcela(const Titulo& t, int dias, const Decimal& v)
    {
        m.TestaEnd(1);
        m.em(15, t.nroTit);
        m.em(40, n(t.nroPar));
        m.em(45, data(t.emissao));
        m.em(60, data(t.vencimento));
        // Empty for an instalment that is not overdue. A due date equal to the limit date gives 0
        // days and counts as still to fall due.
        const QString textoDias = dias > 0 ? AjustaLargura(n(dias), 6, false) : QString();
        if (dias > 0) {
            m.em(73, textoDias);
            m.ate(101, valor(t.saldo));
        } else {
            m.ate(87, valor(t.saldo));
        }
        m.ate(118, valor(v));
        m.ate(135, valor(corrigidoCliente));
        m.imprime();
        // On paper the note needs the option and some text other than blanks. The sheet row below
        // carries it in its last column whatever the option says.
        if (o.historico && !t.obs.trimmed().isEmpty()) {
            m.TestaEnd(1);
            m.em(5, QStringLiteral("obs: ") + t.obs);
            m.imprime();
        }
        if (m.planilha()) {
            m.texto(t.nroTit);
            m.texto(n(t.nroPar));
            m.texto(data(t.emissao));
            m.texto(data(t.vencimento));
            m.texto(textoDias);
            // The balance goes into just one of these two columns and the other gets zero, so each
            // column can be summed by itself in the sheet.
            m.numero(dias > 0 ? Decimal() : t.saldo);
            m.numero(dias > 0 ? t.saldo : Decimal());
            m.numero(v);
            m.numero(corrigidoCliente);
            m.texto(t.obs);
            m.gravaLinha();
        }
    }

    // Closes a customer in the detailed report, listing the credits first if their sum is above
    // zero. The label is placed before the credit lines, so it shares a printed line with their
    // heading; without credits it shares the line of the totals.
    void totalRelatorio(const Cliente& c, const QList<Credito>& lista)
    {
        m.TestaEnd(1);
        m.ate(30, QStringLiteral("Total do cliente: ") + c.nome);
        if (creditosCliente > Decimal()) {
            m.TestaEnd(5);
            linhasDeCredito(m, lista, true);
            m.TestaEnd(1);
        }
        // The balance shown is net of credits: 500 corrected with 120 of credits shows 380. The
        // member itself stays untouched.
        Decimal mostrado = corrigidoCliente;
        if (!creditosCliente.isZero()) {
            m.ate(67, QStringLiteral("Creditos: ") + valor(creditosCliente));
            mostrado -= creditosCliente;
        }
        m.ate(87, valor(vencerCliente));
        m.ate(101, valor(vencidoCliente));
        m.ate(135, valor(mostrado));
        m.imprime();
    }

    // Prints the customer's only line in the totals report, or two lines when the address is asked
    // for; the amounts then fall on the second one.
    void linhaTotalizador(const Cliente& c)
    {
        const bool temCreditos = !creditosCliente.isZero();
        m.TestaEnd(o.enderecoDocumento && temCreditos ? 3 : !o.enderecoDocumento && !temCreditos ? 1 : 2);
        m.em(1, n(c.codigo) + QLatin1Char(' '));
        m.em(7, c.nome + QLatin1Char(' '));
        m.em(48, QStringLiteral("Telefone: ") + c.fone1);
        QString doc;
        if (o.enderecoDocumento) {
            doc = c.documento();
            m.em(78, doc);
            m.imprime();
            m.em(10, QString::fromUtf8("Endereço: ") + c.endereco);
        }
        Decimal mostrado = corrigidoCliente;
        if (temCreditos) {
            m.ate(120, QStringLiteral("Creditos: ") + valor(creditosCliente));
            mostrado -= creditosCliente;
        }
        m.ate(87, valor(vencerCliente));
        m.ate(101, valor(vencidoCliente));
        m.ate(135, valor(mostrado));
        m.imprime();
        if (m.planilha()) {
            m.texto(n(c.codigo));
            m.texto(c.nome);
            m.texto(c.fone1);
            m.texto(doc);
            m.texto(c.endereco);
            m.numero(vencerCliente);
            m.numero(vencidoCliente);
            // The sheet gets the corrected balance before credits, with the credits in their own
            // column, while the paper line shows the balance with the credits already taken off.
            m.numero(corrigidoCliente);
            m.numero(creditosCliente);
            m.gravaLinha();
        }
    }

    // Prints the sold items under the customer's total. A document without items in the hash gives
    // an empty list and so no line.
    void itens(const QList<Documento>& docs, const QHash<Documento, QList<ItemVenda>>& itens)
    {
        for (const Documento& d : docs) {
            for (const ItemVenda& i : itens.value(d)) {
                m.TestaEnd(1);
                m.em(25, d.tipo);
                m.em(30, n(d.numero));
                m.em(40, i.nome);
                m.ate(88, curto(i.quantidade));
                m.em(90, QStringLiteral("X"));
                m.ate(103, valor(i.unitario));
                m.em(105, QStringLiteral("="));
                m.ate(118, valor(i.subtotal));
                m.imprime();
                if (m.planilha()) {
                    // Nine empty cells move the item to the tenth column onwards, clear of the
                    // amount columns, so that summing those does not pick up quantities or item
                    // values.
                    for (int k = 0; k < 9; ++k)
                        m.texto(QString());
                    m.texto(d.tipo);
                    m.texto(n(d.numero));
                    m.texto(i.nome);
                    m.numero(i.quantidade);
                    m.texto(QStringLiteral("X"));
                    m.numero(i.unitario);
                    m.texto(QStringLiteral("="));
                    m.numero(i.subtotal);
                    m.gravaLinha();
                }
            }
        }
    }

    // Prints the sums of the whole run. The corrected total is shown without taking off credits;
    // they come off the total without interest instead. With 300 to fall due, 200 overdue and 50
    // of credits, the last two totals are 500 and 450.
    void totaisFinais()
    {
        m.TestaEnd(3);
        m.branco();
        m.ate(72, QStringLiteral("T O T A L    F I N A L: "));
        m.ate(87, valor(vencer));
        m.ate(101, valor(vencido));
        m.ate(135, valor(corrigidoTotal));
        m.imprime();
        m.ate(135, QStringLiteral("TOTAL SEM JUROS: ") + valor(vencer + vencido));
        m.imprime();
        m.ate(87, QString::fromUtf8("CRÉDITOS ") + valor(creditos));
        m.ate(135, QString::fromUtf8("TOTAL MENOS CRÉDITOS: ") + valor(creditos > Decimal() ? vencer + vencido - creditos : vencer + vencido));
        m.imprime();
        // Titles of pending invoices were left out of the sums above, so their amount gets its own
        // line, and only when there is some.
        if (nfePendentes > Decimal()) {
            m.ate(135, QString::fromUtf8("TÍTULOS DE NF-E PENDENTE (NÃO AUTORIZADA), FORA DOS TOTAIS: ") + valor(nfePendentes));
            m.imprime();
        }
    }

    Molde& m;
    const OpcoesAtraso& o;
    // Sums of the customer being printed. The caller clears them after each customer, even one
    // that printed nothing.
    Decimal vencerCliente, vencidoCliente, corrigidoCliente, creditosCliente;
    // Sums of the whole run, which are never cleared. The customer's credits are added only once
    // that customer's block is done.
    Decimal vencer, vencido, corrigidoTotal, creditos, nfePendentes;
};

// The coupons' and invoices' documents of a customer's instalments, in the key's order.
QList<Documento> documentosDe(const QList<Titulo>& titulos)
{
    // Titles of other operation types are passed over. Several instalments can come from one
    // document, so it is kept once; otherwise its items would be printed again for each
    // instalment.
    QList<Documento> r;
    for (const Titulo& t : titulos)
        if (t.tipoOp == QLatin1String("CF") || t.tipoOp == QLatin1String("NF")) {
            const Documento d{t.tipoOp, t.numeroOp, t.numeroCx, t.codCli};
            if (!r.contains(d))
                r << d;
        }
    // The order is customer, number, till and then type, so the items come out the same way
    // whatever order the titles were read in.
    std::sort(r.begin(), r.end(), [](const Documento& a, const Documento& b) {
        return std::tie(a.cliente, a.numero, a.caixa, a.tipo) < std::tie(b.cliente, b.numero, b.caixa, b.tipo);
    });
    return r;
}

} // namespace

// Reads everything first, then prints customer by customer. Each title passes through the filters
// in turn, and only those that remain enter the corrected, due and overdue sums.
bool imprimeContasAReceber(Molde& m, Leitura receber, Leitura aplicativo, const OpcoesAtraso& o, int* clienteAtual, const QDate& hoje)
{
    // The minimum total balance is applied through this read alone; the loop below does not test
    // it again.
    const QList<Cliente> lista = clientes(receber, o.clientes, o.titulos, o.saldoAcima);
    const QHash<int, QList<Titulo>> titulos = titulosAbertos(receber, o.clientes, o.titulos);
    const QHash<int, QList<Credito>> creditosPorCliente = creditos(receber, o.clientes);
    QHash<Documento, QList<ItemVenda>> itens;
    // The items come from the other data source and are read only when they are to be printed, in
    // one call for the documents of all the listed customers.
    if (o.produtosVenda) {
        QList<Documento> docs;
        for (const Cliente& c : lista)
            docs << documentosDe(titulos.value(c.codigo));
        itens = itensDosDocumentos(aplicativo, docs);
    }
    ContasAReceber r(m, o);
    m.largura = 135;
    if (!r.titulos(hoje))
        return false;
    for (const Cliente& c : lista) {
        // Set before any line of the customer is printed, so that the caller can name this
        // customer if the run fails from here on.
        if (clienteAtual)
            *clienteAtual = c.codigo;
        m.passo();
        // Tells whether the customer has been started. It also decides below whether there is a
        // closing block and whether the credits enter the final total.
        bool cabecalho = false;
        const QList<Titulo> doCliente = titulos.value(c.codigo);
        const QList<Credito> creditosDoCliente = creditosPorCliente.value(c.codigo);
        for (const Titulo& t : doCliente) {
            // Positive when the due date is before the limit date: due on the 10th with a limit on
            // the 15th gives 5 days.
            const int dias = int(t.vencimento.daysTo(o.dataLimite));
            // The tolerance counts only with the overdue filter on. With a tolerance of 5, a title
            // 5 days late is skipped and one 6 days late stays.
            if (o.titulos.vencidosAntes && dias <= o.tolerancia)
                continue;
            // Tested before the heading is printed, so a customer with nothing but pending
            // invoices gets no block, though the balances still reach the separate sum.
            if (vk::vendas::tituloDasNotas(o.nfePendentes, t.tipoOp, t.numeroOp, t.numeroCx, t.codCli)) {
                r.nfePendentes += t.saldo;
                continue;
            }
            // The expanded heading is repeated before each instalment, the others are printed
            // once. The credits are assigned rather than added, so the repetition does not count
            // them twice.
            if (!cabecalho || o.cabecalhoExpandido) {
                if (!o.totalizador)
                    r.cabecalho(c);
                r.creditosCliente = somaCreditos(creditosDoCliente);
                cabecalho = true;
            }
            // A rate above zero in the options replaces the one stored in the title; zero means
            // that each title keeps its own.
            const Decimal taxa = o.taxa > Decimal() ? o.taxa : t.taxa;
            const Decimal v = corrigido(o.juros, t.saldo, dias, taxa);
            // Both value filters look at the corrected value, not at the open balance. A value
            // equal to this limit stays, since only a greater limit skips it.
            if (o.parcelasAcimaDe && *o.parcelasAcimaDe > v)
                continue;
            // Both sides are rounded to two places because interest can leave more decimals:
            // 100.004 matches a requested 100.00.
            if (o.parcelasIguais && ArredondaCasas(2, v) != ArredondaCasas(2, *o.parcelasIguais))
                continue;
            // Must come before parcela, which prints this sum as the running balance.
            r.corrigidoCliente += v;
            if (!o.totalizador)
                r.parcela(t, dias, v);
            if (dias > 0) {
                r.vencidoCliente += t.saldo;
                r.vencido += t.saldo;
            } else {
                r.vencerCliente += t.saldo;
                r.vencer += t.saldo;
            }
            r.corrigidoTotal += v;
            // Separates the instalment from the expanded heading that comes before the next one.
            if (o.cabecalhoExpandido)
                m.branco();
        }
        if (cabecalho) {
            if (o.totalizador)
                r.linhaTotalizador(c);
            else
                r.totalRelatorio(c, creditosDoCliente);
            if (o.produtosVenda)
                r.itens(documentosDe(doCliente), itens);
            if (!o.totalizador) {
                m.TestaEnd(1);
                m.regua();
            }
            r.creditos += r.creditosCliente;
        }
        // Outside the condition above, so that no customer starts with the sums of the one before.
        r.vencerCliente = r.vencidoCliente = r.corrigidoCliente = r.creditosCliente = Decimal();
    }
    r.totaisFinais();
    m.fecha();
    return true;
}

// ---- "Boletos em aberto" ----

bool imprimeBoletosEmAberto(Molde& m, Leitura receber, const FiltroClientes& fc, const FiltroTitulos& ft, const std::optional<int>& banco,
                            const QDate& hoje)
{
    // The customer, title and bank filters all act in this read; the loop prints every slip it
    // returns and adds it to the total.
    const QList<Boleto> boletos = boletosEmAberto(receber, fc, ft, banco);
    m.largura = 135;
    if (!m.abre(135, QStringLiteral("Boletos em aberto"),
                m.blocoTitulo({{1, QStringLiteral("Cliente"), E},
                               {40, QStringLiteral("Fantasia"), E},
                               {65, QStringLiteral("Banco"), E},
                               {72, QStringLiteral("Nosso Numero"), E},
                               {95, QString::fromUtf8("Emissão"), E},
                               {110, QStringLiteral("Vencimento"), E},
                               {135, QStringLiteral("Valor Boleto"), D}}),
                hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Cliente", "Fantasia", "Banco", "Nosso Numero", "Emissão", "Vencimento", "Valor Boleto"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    Decimal total;
    for (const Boleto& b : boletos) {
        m.passo();
        m.TestaEnd(1);
        const QString cliente = n(b.codigo) + QLatin1Char(' ') + b.nome.left(40);
        m.em(1, cliente);
        // Cut to 24 characters so that the text from column 40 ends before the bank at column 65.
        // The sheet has no such limit and gets the whole name.
        m.em(40, b.fantasia.left(24));
        m.em(65, n(b.banco));
        m.em(72, b.nossoNumero);
        m.em(95, data(b.emissao));
        m.em(110, data(b.vencimento));
        m.ate(135, valor(b.valor));
        m.imprime();
        if (m.planilha()) {
            m.texto(cliente);
            m.texto(b.fantasia);
            m.texto(n(b.banco));
            m.texto(b.nossoNumero);
            m.texto(data(b.emissao));
            m.texto(data(b.vencimento));
            m.numero(b.valor);
            m.gravaLinha();
        }
        total += b.valor;
    }
    m.TestaEnd(2);
    m.regua();
    m.ate(135, QStringLiteral("Total: ") + valor(total));
    m.imprime();
    m.fecha();
    return true;
}

// ---- "Relatório por produtos" ----

bool imprimePorProdutos(Molde& m, Leitura receber, Leitura aplicativo, const FiltroPorProdutos& f, const QDate& hoje)
{
    const QList<ProdutoReceber> produtos = produtosPorNome(aplicativo, f);
    const QHash<int, ItensDoProduto> itens = itensPorProduto(aplicativo, f);
    const QHash<Documento, QList<ParcelaDocumento>> parcelas = parcelasDosDocumentos(receber, f);
    // Needs the items just read, since it looks up the names of the customers found in their
    // invoices.
    const QHash<int, QString> nomes = nomesDosClientesDasNotas(receber, itens);
    m.largura = 135;
    if (!m.abre(135, QString::fromUtf8("Relatório por produtos"),
                {tituloProduto(m),
                 m.linhaTitulo({{5, QString::fromUtf8("Emissão"), E},
                                {20, QStringLiteral("Cliente"), E},
                                {65, QStringLiteral("Valor parcela"), D},
                                {77, QStringLiteral("Rateio"), D},
                                {90, QStringLiteral("Custo"), D},
                                {102, QStringLiteral("Quantidade"), D},
                                {110, QStringLiteral("Nota"), D},
                                {113, QStringLiteral("Vencimento"), E}}),
                 QString(135, QLatin1Char('-'))},
                hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Produto", "Estoque atual", "Valor 1", "Valor 2", "Valor 3"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
        // The sheet has two heading rows: the product's five columns, then the instalment's, moved
        // five cells to the right. The detail rows start with the same five empty cells.
        for (int k = 0; k < 5; ++k)
            m.texto(QString());
        for (const char* c : {"Data", "Cliente", "Valor parcela", "Custo", "Rateio", "Quantidade", "Nota", "Vencimento"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    Decimal geral;
    for (const ProdutoReceber& p : produtos) {
        m.passo();
        bool cabecalho = false;
        Decimal quantidade, rateado;
        const ItensDoProduto doProduto = itens.value(p.codigo);
        // Prints the instalments of one kind of document for the current product. It shares the
        // heading flag and the sums by reference, so coupons and invoices add up under a single
        // heading.
        auto linhas = [&](const QList<ItemDocumento>& docs, bool nota) {
            for (const ItemDocumento& d : docs) {
                bool primeira = true;
                for (const ParcelaDocumento& x : parcelas.value(d.doc)) {
                    // The heading waits for the first instalment. A product whose documents have
                    // no instalments in the hash leaves no trace on the page.
                    if (!cabecalho) {
                        m.TestaEnd(2);
                        cabecalhoProduto(m, p);
                        cabecalho = true;
                    }
                    const Decimal parte = rateio(x.valor, d.subtotal, d.totalProdutos);
                    rateado += parte;
                    // A coupon item brings its customer's name with it; for an invoice the name is
                    // looked up by customer code and is empty if the code is not found.
                    const QString nome = nota ? nomes.value(d.cliente) : d.nomeCliente;
                    m.TestaEnd(1);
                    m.em(5, data(d.data));
                    m.em(20, AjustaLargura(nome, 35, true));
                    m.ate(65, valor(x.valor));
                    m.ate(77, valor(parte));
                    m.ate(90, valor(p.custo));
                    // A document paid in several instalments counts its quantity once.
                    if (primeira) {
                        m.ate(100, curto(d.quantidade));
                        quantidade += d.quantidade;
                    }
                    m.ate(110, n(d.doc.numero));
                    m.em(113, data(x.vencimento));
                    m.imprime();
                    if (m.planilha()) {
                        for (int k = 0; k < 5; ++k)
                            m.texto(QString());
                        m.texto(data(d.data));
                        m.texto(nome);
                        m.numero(x.valor);
                        // The sheet has cost before share, the reverse of the paper columns, to
                        // match its own heading row.
                        m.numero(p.custo);
                        m.numero(parte);
                        // Later instalments of the same document write zero here, so the column
                        // adds up to the product's quantity: 10 units in three instalments give
                        // 10, 0 and 0.
                        m.numero(primeira ? d.quantidade : Decimal());
                        m.texto(n(d.doc.numero));
                        m.texto(data(x.vencimento));
                        m.gravaLinha();
                    }
                    primeira = false;
                }
            }
        };
        linhas(doProduto.cupons, false);
        linhas(doProduto.notas, true);
        if (cabecalho) {
            m.TestaEnd(1);
            m.ate(60, QStringLiteral("Total de rateio do produto: "));
            m.ate(77, valor(rateado));
            m.ate(100, curto(quantidade));
            m.imprime();
            geral += rateado;
        }
    }
    // The grand total is left out when no share was added up, as when no product had an
    // instalment.
    if (geral > Decimal()) {
        m.TestaEnd(2);
        m.branco();
        m.ate(60, QStringLiteral("Total: "));
        m.ate(77, valor(geral));
        m.imprime();
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::receber
