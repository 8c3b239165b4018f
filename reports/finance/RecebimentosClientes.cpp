/*
 * Prints what customers have paid, either grouped by payment date or customer, or listed under the
 * products sold. The grouped print reads the payments as one ordered list, drops rows by tests on
 * sets loaded beforehand, and keeps group sums and grand sums while it walks; each result can go
 * to the page, the spreadsheet and, when a sender is given, a paper roll. The product print
 * instead joins four separate reads in memory, from product to documents to their paid
 * instalments. Both need the frame opened before anything is written.
 */
#include "RecebimentosClientes.h"

#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/finance/rules/PrevisaoReceber.h>

#include <base/frmfuncvkq.h>

using vk::Decimal;

namespace vk::relatorios::receber {

namespace {

// Marks for the roll's pieces. In the sends below, igual stands on a piece that has another after
// it in the same send; the last piece carries mais or traco.
const QString mais = QStringLiteral("+"), igual = QStringLiteral("="), traco = QStringLiteral("L"), C = QStringLiteral("C");

// The customer as the grouping by customer names it: the title's name and the register's
// document.
QString textoCliente(const RecebimentoCliente& x)
{
    // The type is trimmed before the test, so a padded "J" still counts as a company. Any other
    // type, a blank one included, is shown with the CPF.
    return x.cliente.tipocli.trimmed() == QLatin1String("J") ? x.nome + QStringLiteral("       CNPJ: ") + x.cliente.cnpj
                                                             : x.nome + QStringLiteral("        CPF: ") + x.cliente.cpf;
}

} // namespace

// One loop serves four layouts: by date or by customer, each as a report with a line per payment
// or as totals only. A null rolo means no roll output.
bool imprimeRecebimentos(Molde& m, Leitura receber, Leitura aplicativo, const OpcoesRecebimentos& o, const EnvioRolo* rolo,
                         const EmpresaRolo& empresa, const QDate& hoje)
{
    const bool porData = !o.porCliente;
    const bool relatorio = !o.totalizador;
    const FiltroRecebimentos& f = o.filtro;
    const QString tituloColuna = f.boletos ? QString::fromUtf8("Nosso número") : QString::fromUtf8("Título");
    const QString periodo = QStringLiteral("     Periodo de: ") + o.textoDe + QStringLiteral(" a ") + o.textoAte;
    // Does nothing without a roll, so the code below can send at each step without testing for it.
    const auto envia = [&](const QList<GrupoRolo>& g) {
        if (rolo)
            (*rolo)(g);
    };

    // Set before the titles because the rule under them is drawn to this width. Only the report by
    // date needs 160 columns: its lines end with the customer's outstanding balance at column 160.
    m.largura = porData && relatorio ? 160 : 135;
    const QStringList titulo{
        m.linhaTitulo({{1, periodo, E}}),
        m.linhaTitulo({{porData ? 1 : 30, porData ? QStringLiteral("Cliente") : QStringLiteral("Data"), E},
                       {75, tituloColuna, E},
                       {90, QStringLiteral("Parc"), D},
                       {100, porData ? QStringLiteral("Parcela") : QStringLiteral("Vlr parcela"), D},
                       {110, QStringLiteral("Vlr pago"), D},
                       {120, QStringLiteral("Creditos"), D},
                       {132, QStringLiteral("Saldo pagto"), D}}),
        QString(m.largura, QLatin1Char('-'))};
    // A sheet that does not open ends the call before anything reaches the roll or the databases
    // are read.
    if (!m.abre(m.largura, QStringLiteral("Recebimento de clientes"), titulo, hoje))
        return false;
    envia({{QStringLiteral("05"), QStringLiteral("Recebimento de clientes"), mais, C}});
    envia({{QStringLiteral("05"), QStringLiteral(" Empresa: ") + empresa.nome, mais, E}});
    envia({{QStringLiteral("05"), QStringLiteral("Endereco: ") + empresa.endereco, igual, E},
           {QStringLiteral("580"), QStringLiteral(" ") + data(hoje), mais, D}});
    envia({{QStringLiteral("05"), QStringLiteral("  Cidade: ") + empresa.cidadeUf, igual, E},
           {QStringLiteral("580"), QStringLiteral("P.N.: ") + n(m.primeiraPagina), mais, D}});
    envia({{QStringLiteral("05"), periodo, traco, E}});
    envia({{QStringLiteral("05"), porData ? QStringLiteral("Cliente") : QStringLiteral("Data"), igual, E},
           {QStringLiteral("490"), QStringLiteral("Valor"), igual, D},
           {QStringLiteral("580"), QStringLiteral("Credito"), mais, D}});
    if (m.planilha()) {
        // The totals-only form heads seven columns: the group, Jr, Dc and the four amounts. The
        // cells of each group total further down follow this order.
        QStringList cabecalho{porData ? QStringLiteral("Data") : QStringLiteral("Cliente")};
        cabecalho << (relatorio ? QStringList{porData ? QStringLiteral("cliente") : QStringLiteral("Data"), tituloColuna, QStringLiteral("Parcela")}
                                : QStringList{QStringLiteral("Jr"), QStringLiteral("Dc")});
        cabecalho << QStringLiteral("Valor parcela") << QStringLiteral("Valor pago") << QStringLiteral("Creditos") << QStringLiteral("Saldo pagamento");
        for (const QString& c : cabecalho)
            m.texto(c);
        m.gravaLinha();
    }

    // Each set the per-row tests need, read once for the run.
    const QList<RecebimentoCliente> lista = recebimentosClientes(receber, f, o.porCliente);
    // The totals by date show no customer balance, so that layout skips the read.
    const bool comSaldos = porData ? relatorio : true;
    const QHash<int, Decimal> saldos = comSaldos ? saldosDevedores(receber) : QHash<int, Decimal>{};
    const std::optional<QSet<int>> doEstado = o.uf ? std::optional(clientesDoEstado(receber, *o.uf)) : std::nullopt;
    const QSet<std::pair<int, int>> comNota = o.notasFiscais ? cuponsComNota(aplicativo) : QSet<std::pair<int, int>>{};
    const bool testaVendedor = o.porCliente && f.vendedor.has_value();
    // The seller is checked against the register only when grouping by customer with a seller
    // chosen; otherwise the map stays empty and is not consulted.
    const QHash<int, int> vendedores = testaVendedor ? vendedoresDosClientesAtivos(receber) : QHash<int, int>{};
    const auto passa = [&](const RecebimentoCliente& x) {
        if (doEstado && !doEstado->contains(x.codCli))
            return false;
        // With this option an "NF" row passes at once, and a "CF" row only if its number and
        // customer are both found together among the coupons that have an invoice. A row of any
        // other type is left out.
        if (o.notasFiscais && x.tipoOp != QLatin1String("NF") &&
            !(x.tipoOp == QLatin1String("CF") && comNota.contains({x.numeroOp, x.codCli})))
            return false;
        // contains is needed as well as value: for a missing customer value gives 0, which would
        // match a row whose seller code is 0.
        if (testaVendedor && (!vendedores.contains(x.codCli) || vendedores.value(x.codCli) != x.codVen))
            return false;
        return true;
    };

    // The sums with the g prefix belong to the open group and are cleared when it closes. Those
    // below them run over the whole report and are never cleared.
    Decimal gParcela, gPago, gCredito, gDesconto, gJuro;
    Decimal acumulado, totCredito, totDesconto, totJuro;
    bool novoGrupo = true;
    const auto cabecalhoCliente = [&](const RecebimentoCliente& x) {
        // Six lines are the customer line plus the five register lines of the expanded heading,
        // kept on one page. The short heading asks for two, itself and the line that follows.
        m.TestaEnd(o.cabecalhoExpandido ? 6 : 2);
        // A customer missing from the balances is shown with a zero balance.
        m.em(5, QStringLiteral("Cliente: ") + textoCliente(x) + QStringLiteral("    Saldo devedor: ") + semMilhar(saldos.value(x.codCli)));
        m.imprime();
        if (o.cabecalhoExpandido) {
            const Cliente& c = x.cliente;
            for (const QString& l : {QStringLiteral("Fantasia: ") + c.fantasia, QString::fromUtf8("Endereço: ") + c.endereco,
                                     QStringLiteral("Bairro: ") + c.bairro,
                                     QStringLiteral("Cidade: ") + c.cidade + QStringLiteral(" / UF: ") + c.uf + QStringLiteral(" / Cep: ") + c.cep,
                                     QStringLiteral("Telefones: ") + c.fone2 + QStringLiteral(" / ") + c.celular + QStringLiteral(" / ") + c.fax1 +
                                         QStringLiteral("  ") + c.fax2}) {
                m.em(10, l);
                m.imprime();
            }
        }
        envia({{QStringLiteral("05"), QStringLiteral("."), traco, E}});
        envia({{QStringLiteral("05"), QStringLiteral("Cliente: ") + textoCliente(x), mais, E}});
    };

    for (qsizetype i = 0; i < lista.size(); ++i) {
        const RecebimentoCliente& x = lista.at(i);
        m.passo();
        if (passa(x)) {
            if (novoGrupo) {
                novoGrupo = false;
                if (porData) {
                    m.TestaEnd(2);
                    // "Totalizador" shows the day on its total line only.
                    if (relatorio) {
                        m.em(5, QStringLiteral("Data: ") + data(x.pagamento));
                        m.imprime();
                    }
                    envia({{QStringLiteral("05"), QStringLiteral("."), traco, E}});
                    if (relatorio)
                        envia({{QStringLiteral("05"), QStringLiteral("Data: ") + data(x.pagamento), mais, E}});
                } else {
                    cabecalhoCliente(x);
                }
            } else if (!porData && o.cabecalhoExpandido) {
                // With the expanded heading, each further payment of the same customer repeats the
                // whole heading, and a blank line closes each one below.
                cabecalhoCliente(x);
            }
            // Added up before the test for the report, so both forms reach the same totals.
            gParcela += x.parcela;
            gPago += x.pago;
            gCredito += x.credito;
            gDesconto += x.desconto;
            gJuro += x.juro;
            // Runs across groups and counts the amount paid, not the instalment's value. Payments
            // of 100,00 and 50,00 on one day and 30,00 on the next show 100,00, 150,00 and 180,00.
            acumulado += x.pago;
            totCredito += x.credito;
            // Must follow the same choice as tituloColuna, which heads this column.
            const QString titulo = f.boletos ? x.nossoNumero : x.nroTit;
            if (relatorio) {
                const bool historico = o.historico && (!x.obsPag.isEmpty() || !x.obsTit.isEmpty());
                // Asks for both lines at once, so the notes stay on the page of their payment. The
                // room is asked for even when this row has no notes.
                m.TestaEnd(o.historico ? 2 : 1);
                if (porData) {
                    m.em(1, n(x.codCli));
                    const QString documento = x.cliente.tipocli.trimmed() == QLatin1String("J") ? QStringLiteral(" / CNPJ: ") + x.cliente.cnpj
                                                                                                : QStringLiteral(" / CPF: ") + x.cliente.cpf;
                    // Starting at column 7, 68 characters end at column 74, just before the title
                    // number at 75.
                    m.em(7, (x.nome.left(40) + documento).left(68));
                } else {
                    m.em(30, data(x.pagamento));
                }
                m.em(75, titulo);
                m.ate(90, PreencheZeros(x.nroPar, 2));
                m.ate(100, valor(x.parcela));
                m.ate(110, valor(x.pago));
                if (x.credito > Decimal())
                    m.ate(120, valor(x.credito));
                m.ate(132, valor(acumulado));
                if (porData)
                    m.ate(160, QStringLiteral("Sld Dev.: ") + semMilhar(saldos.value(x.codCli)));
                m.imprime();
                if (historico) {
                    m.em(1, QStringLiteral("Obs Pagto: ") + x.obsPag);
                    m.em(70, QStringLiteral("Obs Titulo: ") + x.obsTit);
                    m.imprime();
                }
                // The code and name are cut to 23 characters here, while the page keeps up to 40
                // of the name.
                envia({{QStringLiteral("05"), porData ? (n(x.codCli) + QStringLiteral(" - ") + x.nome).left(23) : data(x.pagamento), igual, E},
                       {QStringLiteral("490"), QStringLiteral(" ") + valor(x.pago), igual, D},
                       {QStringLiteral("580"), x.credito.isZero() ? QString() : valor(x.credito), mais, D}});
                if (m.planilha()) {
                    if (porData) {
                        m.texto(data(x.pagamento));
                        m.texto(x.nome);
                    } else {
                        m.texto(textoCliente(x));
                        m.texto(data(x.pagamento));
                    }
                    m.texto(titulo);
                    m.texto(n(x.nroPar));
                    m.numero(x.parcela);
                    m.numero(x.pago);
                    m.numero(x.credito);
                    m.numero(acumulado);
                    m.texto(QStringLiteral("Obs Pagto: ") + x.obsPag);
                    m.texto(QStringLiteral("Obs Titulo: ") + x.obsTit);
                    m.gravaLinha();
                }
            }
            if (!porData && o.cabecalhoExpandido)
                m.branco();
        }
        // A group ends once its instalments sum above zero: a row left out still moves the
        // date (or customer) the group's total names.
        const bool fim = i + 1 == lista.size();
        // Only the next row is compared, so the list must arrive already grouped by date or by
        // customer; that is why the read is told which grouping is wanted.
        const bool muda = !fim && (porData ? lista.at(i + 1).pagamento != x.pagamento : lista.at(i + 1).codCli != x.codCli);
        // The test is on the instalment values, not on what was paid. If all rows of a day are
        // left out, gParcela is zero at the change of date, the group stays unopened, and the next
        // row that passes writes the heading with its own date. The last row closes the group in
        // any case.
        if (fim || (muda && gParcela > Decimal())) {
            // Interest and discount reach the grand totals here, unlike payments and credits,
            // which are added row by row. It must happen before the sums are cleared and outside
            // the test below, so that a final group with no instalment value still counts.
            totDesconto += gDesconto;
            totJuro += gJuro;
            if (gParcela > Decimal()) {
                m.TestaEnd(1);
                if (porData)
                    m.ate(40, QStringLiteral("Total na Data: ") + data(x.pagamento));
                m.ate(58, QStringLiteral(" Jr. ") + valor(gJuro));
                m.ate(70, QStringLiteral("Dc. ") + valor(gDesconto));
                m.ate(100, valor(gParcela));
                m.ate(110, valor(gPago));
                if (gCredito > Decimal())
                    m.ate(120, valor(gCredito));
                // In the report each payment line already shows the running total.
                if (!relatorio)
                    m.ate(132, valor(acumulado));
                m.imprime();
                if (relatorio)
                    m.regua();
                envia({porData ? GrupoRolo{QStringLiteral("15"), QStringLiteral("Total na Data: ") + data(x.pagamento), igual, E}
                               : GrupoRolo{QStringLiteral("15"), QStringLiteral("Total: "), igual, E},
                       {QStringLiteral("490"), (porData ? QStringLiteral(" ") : QString()) + valor(gPago), igual, D},
                       {QStringLiteral("580"), valor(gCredito), mais, D}});
                // The spreadsheet gets group totals only in the totals-only form; in the report it
                // holds the payment rows instead.
                if (!relatorio && m.planilha()) {
                    m.texto(porData ? data(x.pagamento) : textoCliente(x));
                    m.numero(gJuro);
                    m.numero(gDesconto);
                    m.numero(gParcela);
                    m.numero(gPago);
                    m.numero(gCredito);
                    m.numero(acumulado);
                    m.gravaLinha();
                }
            }
            // Cleared only when a group closes. Clearing at each change of date or customer would
            // lose the amounts of a group whose instalments still sum to zero.
            gParcela = gPago = gCredito = gDesconto = gJuro = Decimal();
            novoGrupo = true;
        }
    }

    // Room for the blank line, the totals and the final balance, which may not be needed.
    m.TestaEnd(3);
    m.branco();
    m.ate(40, porData ? QStringLiteral("Total entre as datas: ") + o.textoDe + QStringLiteral(" a ") + o.textoAte : QStringLiteral("Total Clientes: "));
    m.ate(58, QStringLiteral("Juros. ") + valor(totJuro));
    m.ate(70, QStringLiteral("Desc. ") + valor(totDesconto));
    m.ate(105, valor(acumulado));
    m.ate(118, valor(totCredito));
    m.imprime();
    // The final balance takes the credits off what was paid: 1.000,00 paid with 150,00 in credits
    // gives 850,00. Without credits it would repeat the total, so it is left out, here and on the
    // roll.
    if (totCredito > Decimal()) {
        m.ate(118, QStringLiteral("Saldo final em R$: ") + valor(acumulado - totCredito));
        m.imprime();
    }
    m.branco();
    envia({{QStringLiteral("05"), QStringLiteral("."), traco, E}});
    envia({porData ? GrupoRolo{QStringLiteral("15"), QStringLiteral("Total datas: ") + o.textoDe + QStringLiteral(" a ") + o.textoAte, igual, E}
                   : GrupoRolo{QStringLiteral("15"), QStringLiteral("Total Clientes:"), igual, E},
           {QStringLiteral("490"), QStringLiteral(" ") + valor(acumulado), igual, D},
           {QStringLiteral("580"), valor(totCredito), mais, D}});
    if (totCredito > Decimal())
        envia({{QStringLiteral("150"), QStringLiteral("Saldo final em R$"), igual, E},
               {QStringLiteral("580"), valor(acumulado - totCredito), mais, D}});
    // On the roll the text report is dropped with the frame.
    if (!rolo)
        m.fecha();
    return true;
}

// Prints one line per paid instalment of each document holding the product. A document with a
// quantity of 5 and two such instalments gives two lines, both showing 5 and the product's cost,
// so the quantity column cannot be added up.
bool imprimeRecebimentosPorProduto(Molde& m, Leitura receber, Leitura aplicativo, const OpcoesRecebimentosProdutos& o, const QDate& hoje)
{
    FiltroPorProdutos f = o.filtro;
    // Dropped from a copy of the filter, so due dates limit neither the products nor the items;
    // the payment range given to the instalment read does the limiting.
    f.vencimento.reset();
    const QList<ProdutoReceber> produtos = produtosPorNome(aplicativo, f);
    const QHash<int, ItensDoProduto> itens = itensPorProduto(aplicativo, f);
    // Keyed by document, which is how the items read from the other database find their
    // instalments.
    const QHash<Documento, QList<ParcelaDocumento>> parcelas = parcelasRecebidasDosDocumentos(receber, o.pagamento);
    const QHash<int, QString> nomes = nomesDosClientesDasNotas(receber, itens);
    m.largura = 135;
    if (!m.abre(135, QString::fromUtf8("Relatório por produtos"),
                {tituloProduto(m),
                 m.linhaTitulo({{5, QString::fromUtf8("Emissão"), E},
                                {20, QStringLiteral("Cliente"), E},
                                {80, QStringLiteral("Valor parcela"), D},
                                {90, QStringLiteral("Custo"), D},
                                {102, QStringLiteral("Quantidade"), D},
                                {110, QStringLiteral("Nota"), D},
                                {113, QStringLiteral("Pagamento"), E}})},
                hoje))
        return false;
    if (m.planilha()) {
        for (const char* c : {"Produto", "Estoque atual", "Valor 1", "Valor 2", "Valor 3", "Emissão", "Cliente", "Valor parcela", "Custo",
                              "Quantidade", "Nota", "Pagamento"})
            m.texto(QString::fromUtf8(c));
        m.gravaLinha();
    }
    // A new page starts under a rule after the title lines.
    const auto testaEnd = [&](int linhas) {
        // The page number before and after the call tells whether a new page was started.
        const int pagina = m.pagina();
        m.TestaEnd(linhas);
        if (m.pagina() != pagina)
            m.regua();
    };
    for (const ProdutoReceber& p : produtos) {
        m.passo();
        // Shared by the coupon and invoice passes below, so the product's heading is printed once,
        // before its first line, and a product without paid instalments leaves no trace.
        bool cabecalho = false;
        // A product with no items gets empty lists here, and both passes do nothing.
        const ItensDoProduto doProduto = itens.value(p.codigo);
        // A document holding the product in several item rows is one visit, its quantities summed.
        const auto linhas = [&](const QList<ItemDocumento>& docs, bool nota) {
            for (const ItemDocumento& d : docs) {
                // A document without paid instalments in the range yields an empty list and is
                // skipped.
                for (const ParcelaDocumento& x : parcelas.value(d.doc)) {
                    if (!cabecalho) {
                        cabecalho = true;
                        testaEnd(3);
                        cabecalhoProduto(m, p, 7);
                    }
                    // Coupons carry the customer's name themselves. Invoices carry the code,
                    // looked up in the names read above, and the name is blank if the code is
                    // missing there.
                    const QString nome = nota ? nomes.value(d.cliente) : d.nomeCliente;
                    testaEnd(1);
                    m.em(5, data(d.data));
                    m.em(20, nome.left(50));
                    m.ate(80, valor(x.valor));
                    m.ate(90, valor(p.custo));
                    m.ate(100, curto(d.quantidade));
                    m.ate(110, n(d.doc.numero));
                    m.em(113, data(x.vencimento));
                    m.imprime();
                    if (m.planilha()) {
                        // Leaves the five product columns blank, from "Produto" to "Valor 3", so
                        // the issue date falls under "Emissão", the sixth heading.
                        for (int k = 0; k < 5; ++k)
                            m.texto(QString());
                        m.texto(data(d.data));
                        m.texto(nome);
                        m.numero(x.valor);
                        m.numero(p.custo);
                        m.numero(d.quantidade);
                        m.celula(n(d.doc.numero), QStringLiteral("N"));
                        m.texto(data(x.vencimento));
                        m.gravaLinha();
                    }
                }
            }
        };
        // Coupons come before invoices, so the lines of a product are not in one date order across
        // the two.
        linhas(doProduto.cupons, false);
        linhas(doProduto.notas, true);
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::receber
