/*
 * Turns the filters of a window into one of five printed sheets of sales documents, products or
 * receivable titles. A run starts in executa: leOpcoes reads the controls into an OpcoesPlanilhas
 * or refuses, then imprimePlanilha loads the customers once and calls the sheet function of the
 * chosen model. The sheet functions follow one path: open the Molde with title and headings, leave
 * if abre refuses, print sorted rows with breaks on seller or city, and close with fecha. padroes
 * fills the customer, seller and carrier lists that leOpcoes later reads codes from.
 */
#include "PlanilhasCarga.h"
#include "PecasJanela.h"
#include "TextosRelatorio.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>
#include <reports/sales/rules/Comissao.h>

#include <core/frmBuscaCidades.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

using vk::Decimal;
using namespace vk::relatorios;
using namespace vk::relatorios::planilhas;

namespace vk::relatorios::planilhas {

namespace {

using receber::D;
using receber::E;

// The literals hold accented letters as UTF-8 bytes; read as Latin-1, an "ó" would come out as two
// characters.
QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// The empty date of the old registers (30/12/1899) prints no date.
QString dataDoc(const QDate& d)
{
    return d == QDate(1899, 12, 30) ? QString() : data(d);
}

void cabecalhoVendedor(Molde& m, const VendedorPlanilha& v)
{
    // TestaEnd runs before anything is placed on the line, here and in the row printers below;
    // keep it ahead of the first em or ate of a block.
    m.TestaEnd(3);
    const QString texto = u("Vendedor: ") + QString::number(v.codigo) + u(" - ") + v.nome;
    m.em(5, texto);
    m.imprime();
    // The underline is two dashes longer than the text: "Vendedor: 7 - ANA" has 17 characters and
    // gets 19 dashes.
    m.em(5, QString(int(texto.size()) + 2, QLatin1Char('-')));
    m.imprime();
}

// Closes a seller with one line and a rule. A `colValor` of 0 leaves the value out and an empty
// `comissao` leaves the commission out, so the caller decides which columns the total shows to
// match its own rows.
void totalVendedor(Molde& m, const VendedorPlanilha& v, int coluna, const Decimal& valor, int colValor, const std::optional<Decimal>& comissao,
                   int colComissao)
{
    m.TestaEnd(2);
    m.ate(coluna, u("Total vendedor: ") + QString::number(v.codigo) + u(" - ") + v.nome);
    if (colValor)
        m.ate(colValor, receber::semMilhar(valor));
    if (comissao)
        m.ate(colComissao, receber::semMilhar(*comissao));
    m.imprime();
    m.regua();
}

// Picks one seller's documents out of the list read for all sellers, in the order they came.
// Without `cidade` no city is refused; with it the match is a case-sensitive prefix, so "SAO"
// keeps both "SAO PAULO" and "SAO CARLOS".
QList<DocPlanilha> doVendedor(const QList<DocPlanilha>& docs, int vendedor, const std::optional<QString>& cidade)
{
    QList<DocPlanilha> r;
    for (const DocPlanilha& d : docs)
        if (d.vendedor == vendedor && (!cidade || d.cidade.startsWith(*cidade)))
            r.append(d);
    return r;
}

void sheetCidades(Molde& m, Leitura principal, const QHash<int, ClientePlanilha>& clientes, const OpcoesPlanilhas& o, const QDate& hoje)
{
    // The value and commission headings exist only when their option is on. The rows and totals
    // below test the same two options and use the same columns, 120 and 134, so change them
    // together.
    QList<std::tuple<int, QString, QString>> t{{1, u("Data"), E}, {13, u("Pedido / cliente"), E}};
    if (o.valores)
        t.append({120, u("Total de pedidos"), D});
    if (o.comissao)
        t.append({134, u("Vlr comissão"), D});
    if (!m.abre(135, u("Relatório de pedidos / vendedor"), m.blocoTitulo(t), hoje))
        return;
    const bool comItens = o.modelo == ModeloPlanilha::CidadeItens;
    // Documents and items are read once for the whole sheet and then split by seller in memory.
    // The item query is skipped for the sheet without items.
    const QList<DocPlanilha> docs = documentosPlanilha(principal, clientes, o.filtro);
    const QHash<QString, QList<ItemDoc>> itens = comItens ? itensDocumentos(principal, o.filtro) : QHash<QString, QList<ItemDoc>>{};
    for (const VendedorPlanilha& v : vendedoresPlanilha(principal, o.filtro)) {
        m.passo();
        QList<DocPlanilha> linhas = doVendedor(docs, v.codigo, o.cidade);
        // A seller left without documents, for instance by the city prefix, gets neither heading
        // nor total.
        if (linhas.isEmpty())
            continue;
        // The city breaks below compare neighbouring rows, so the documents of one city must stand
        // together. Being stable, the sort keeps the incoming order among documents of the same
        // city and customer name.
        std::stable_sort(linhas.begin(), linhas.end(), [](const DocPlanilha& a, const DocPlanilha& b) {
            return std::tie(a.cidade, a.nomeCliente) < std::tie(b.cidade, b.nomeCliente);
        });
        cabecalhoVendedor(m, v);
        // Two pairs of sums run side by side: the seller's live for the whole loop, the city's
        // start again at each city heading.
        Decimal valorVend, comissaoVend, valorCid, comissaoCid;
        QString anterior;
        for (qsizetype i = 0; i < linhas.size(); ++i) {
            const DocPlanilha& d = linhas[i];
            // A new city prints its heading and clears the city sums. A blank city sorts first and
            // equals the empty starting `anterior`, so its rows follow the seller's heading
            // directly and its sums start from the zeros they were created with.
            if (d.cidade != anterior) {
                anterior = d.cidade;
                m.TestaEnd(1);
                m.em(5, u("Cidade: ") + d.cidade);
                m.imprime();
                valorCid = comissaoCid = Decimal();
            }
            // The commission is worked out per document from that document's own rate. The totals
            // add these same figures instead of applying a rate to the summed value, because the
            // rate may differ between documents.
            const Decimal comissao = vendas::comissao(d.taxa, d.total);
            m.TestaEnd(comItens ? 3 : 1);
            m.em(1, QString::number(d.pedido));
            m.em(10, d.oper);
            m.em(15, dataDoc(d.data));
            m.em(30, d.nomeCliente);
            if (o.valores)
                m.ate(120, valor(d.total));
            if (o.comissao)
                m.ate(134, valor(comissao));
            m.imprime();
            // The items are looked up by the document's key. A document with no entry yields an
            // empty list and prints just its own line.
            if (comItens)
                for (const ItemDoc& it : itens.value(chaveDoc(d))) {
                    m.TestaEnd(1);
                    m.em(5, QString::number(it.produto) + u(" - ") + it.barras);
                    m.em(25, it.nome);
                    m.ate(93, curto(it.quantidade));
                    m.em(95, it.unidade);
                    m.ate(112, receber::semMilhar(it.unitario));
                    m.ate(125, receber::semMilhar(it.total));
                    m.imprime();
                }
            valorCid += d.total;
            comissaoCid += comissao;
            valorVend += d.total;
            comissaoVend += comissao;
            // The city closes at the last row or when the next row has another city. The size test
            // must come first, since it keeps linhas[i + 1] from reading past the end.
            if (i + 1 == linhas.size() || linhas[i + 1].cidade != d.cidade) {
                m.TestaEnd(2);
                // Fifty dashes from column 85 end at column 134, under the commission column.
                m.em(85, QString(50, QLatin1Char('-')));
                m.imprime();
                m.ate(100, u("Total Cidade: ") + d.cidade);
                if (o.valores)
                    m.ate(120, valor(valorCid));
                if (o.comissao)
                    m.ate(134, valor(comissaoCid));
                m.imprime();
            }
        }
        // The options become the "leave out" values of totalVendedor: column 0 for the value,
        // nullopt for the commission.
        totalVendedor(m, v, 100, valorVend, o.valores ? 120 : 0, o.comissao ? std::optional{comissaoVend} : std::nullopt, 134);
    }
    m.fecha();
}

// Lists per seller the sales documents, then the titles, each with its rate and commission. Values
// and commissions print here whatever `valores` and `comissao` say, and the typed city is not
// applied.
void sheetComissao(Molde& m, Leitura principal, Leitura receber, const QHash<int, ClientePlanilha>& clientes, const OpcoesPlanilhas& o,
                   const QDate& hoje)
{
    if (!m.abre(135, u("Relatório de comissão das vendas / contas"),
                m.blocoTitulo({{1, u("Pedido / Titulo"), E}, {24, u("Data"), E}, {35, u("Cliente / Cidade"), E}, {115, u("Valor conta"), D},
                               {135, u("Valor comissão"), D}}),
                hoje))
        return;
    const QList<DocPlanilha> docs = documentosPlanilha(principal, clientes, o.filtro);
    for (const VendedorPlanilha& v : vendedoresPlanilha(principal, o.filtro)) {
        m.passo();
        // The rows of a seller come from three sources, any of which may be empty. The heading
        // therefore waits for the first row, and the flag, still true at the end, tells that
        // nothing was printed and no total is due.
        bool pendente = true;
        Decimal valorVend, comissaoVend;
        // Shared by the three sources so that they print and add up alike. It captures the flag
        // and the sums by reference, which is why all of them are declared anew for each seller.
        auto linha = [&](const QString& numero, const QString& tipo, const QDate& d, const QString& nome, const QString& cidade, const Decimal& valorLinha,
                         const Decimal& taxa) {
            if (pendente) {
                pendente = false;
                cabecalhoVendedor(m, v);
            }
            const Decimal comissao = vendas::comissao(taxa, valorLinha);
            m.TestaEnd(1);
            m.em(1, numero);
            m.em(18, tipo);
            m.em(24, dataDoc(d));
            m.em(35, nome);
            m.em(80, cidade);
            m.ate(115, receber::semMilhar(valorLinha));
            // The commission ends at column 127 and the rate at 135, both under the one heading
            // "Valor comissão" that ends at 135. The seller's total goes to 127 to line up with
            // the amounts.
            m.ate(127, receber::semMilhar(comissao));
            m.ate(135, receber::semMilhar(taxa) + u("%"));
            m.imprime();
            valorVend += valorLinha;
            comissaoVend += comissao;
        };
        QList<DocPlanilha> linhas = doVendedor(docs, v.codigo, std::nullopt);
        // Sorts only the sales documents by date. The titles are added after them in the order
        // titulosVendedor returns, so the dates of the whole block do not run in one sequence.
        std::stable_sort(linhas.begin(), linhas.end(), [](const DocPlanilha& a, const DocPlanilha& b) { return a.data < b.data; });
        for (const DocPlanilha& d : linhas)
            linha(QString::number(d.pedido), d.oper, d.data, d.nomeCliente, d.cidade, d.total, d.taxa);
        // Two passes over the receivables, told apart by the last argument: false gives the rows
        // marked "a.Rec", true those marked "Pagto". Both add to the same seller sums as the
        // sales.
        for (const TituloPlanilha& t : titulosVendedor(receber, v.codigo, o.filtro, false))
            linha(t.numero, u("a.Rec"), t.data, t.nome, t.cidade, t.valor, t.taxa);
        for (const TituloPlanilha& t : titulosVendedor(receber, v.codigo, o.filtro, true))
            linha(t.numero, u("Pagto"), t.data, t.nome, t.cidade, t.valor, t.taxa);
        if (!pendente)
            totalVendedor(m, v, 95, valorVend, 115, comissaoVend, 127);
    }
    m.fecha();
}

// Prints either kind of LinhaProduto. A unit total starts at column 50 with its unit, a product at
// column 1 with its key; quantity, unit and value share their columns so that both kinds line up.
// `milhares` picks the number format of the value.
void linhaProduto(Molde& m, const LinhaProduto& l, bool valores, bool milhares)
{
    m.TestaEnd(1);
    if (l.totalUnidade) {
        m.em(50, u("Total ") + l.unidade);
        m.em(65, l.nome);
    } else {
        m.em(1, l.chave);
        m.em(10, l.nome);
    }
    m.ate(78, curto(l.quantidade));
    m.em(80, l.unidade);
    if (valores)
        m.ate(95, milhares ? valor(l.total) : receber::semMilhar(l.total));
    m.imprime();
}

void sheetProdutos(Molde& m, Leitura principal, const QHash<int, ClientePlanilha>& clientes, const OpcoesPlanilhas& o, const QDate& hoje)
{
    QList<std::tuple<int, QString, QString>> t{{1, u("Produtos"), E}, {80, u("Quantidade"), D}};
    if (o.valores)
        t.append({95, u("Sub Total"), D});
    if (!m.abre(95, u("Planilha de carga / produtos"), m.blocoTitulo(t), hoje))
        return;
    const bool porCidade = o.modelo == ModeloPlanilha::ProdutoCidade;
    // The result mixes product rows and unit totals, told apart by `totalUnidade`. The code below
    // goes over it twice: products first, unit totals under the rule.
    QList<LinhaProduto> linhas = somaProdutos(principal, clientes, o.filtro, porCidade);
    // The sheet by city lists the cities typed; the unit totals, which have none, leave with it.
    if (porCidade && o.cidade)
        linhas.removeIf([&](const LinhaProduto& l) { return !l.cidade.startsWith(*o.cidade); });
    // Copied after the city filter, so rows it removed are gone from both the product lines and
    // the unit totals.
    QList<LinhaProduto> porNome = linhas;
    std::stable_sort(porNome.begin(), porNome.end(), [](const LinhaProduto& a, const LinhaProduto& b) { return a.nome < b.nome; });
    if (porCidade) {
        QList<LinhaProduto> ordem = linhas;
        std::stable_sort(ordem.begin(), ordem.end(),
                         [](const LinhaProduto& a, const LinhaProduto& b) { return std::tie(a.cidade, a.nome) < std::tie(b.cidade, b.nome); });
        QString anterior;
        for (const LinhaProduto& l : ordem) {
            m.passo();
            // Unit totals must be passed over before the city test; otherwise their empty city
            // would take part in the heading breaks.
            if (l.totalUnidade)
                continue;
            if (l.cidade != anterior) {
                anterior = l.cidade;
                m.TestaEnd(1);
                m.em(5, u("Cidade: ") + l.cidade);
                m.imprime();
            }
            linhaProduto(m, l, o.valores, true);
        }
    } else {
        for (const LinhaProduto& l : porNome) {
            m.passo();
            if (!l.totalUnidade)
                linhaProduto(m, l, o.valores, false);
        }
    }
    m.regua();
    // Unit totals follow the name order on both sheets. Their number format is the opposite of the
    // product lines': on the sheet by city products pass true and totals false, on the plain
    // product sheet the reverse.
    for (const LinhaProduto& l : porNome)
        if (l.totalUnidade)
            linhaProduto(m, l, o.valores, !porCidade);
    m.fecha();
}

} // namespace

void imprimePlanilha(Molde& m, Leitura principal, Leitura receber, const OpcoesPlanilhas& o, const QDate& hoje)
{
    // The customers live on the receivables connection while documents and products come from
    // `principal`, so the customers are read here once and handed to each sheet as a hash by code.
    const QHash<int, ClientePlanilha> clientes = clientesAtivos(receber);
    // Models that differ only in detail share a function, which looks at `o.modelo` again for
    // items or for the city split. A new model needs its own case, as there is no default.
    switch (o.modelo) {
    case ModeloPlanilha::Cidade:
    case ModeloPlanilha::CidadeItens:
        sheetCidades(m, principal, clientes, o, hoje);
        break;
    case ModeloPlanilha::Comissao:
        sheetComissao(m, principal, receber, clientes, o, hoje);
        break;
    case ModeloPlanilha::Produto:
    case ModeloPlanilha::ProdutoCidade:
        sheetProdutos(m, principal, clientes, o, hoje);
        break;
    }
}

} // namespace vk::relatorios::planilhas

TmrgPlanilhas_v2::TmrgPlanilhas_v2(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("mrgPlanilhas_v2"), QString::fromUtf8("Relatório de planilhas de carga - pedidos"), false, parent,
                      Vestido::Vestido, QString::fromUtf8("Relatório de planilhas de carga - pedidos")),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    btnImprimir->setToolTip(QString::fromUtf8("Imprimir Relatório"));
    QWidget* area = corpo->parentWidget();
    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    // leOpcoes asks only rdNroNota, so listing by date is simply what happens when that button is
    // not checked.
    rdData = opcao(area, "rdData", QString::fromUtf8("Data de emissão"));
    rdNroNota = opcao(area, "rdNroNota", QString::fromUtf8("Número do pedido"));
    esquerda->addWidget(grupo(area, QStringLiteral(" Ordem de listagem"), {rdData, rdNroNota}));
    rdConfNotaItens = opcao(area, "rdConfNotaItens", QString::fromUtf8("Relatório por produto"));
    rdConfNotas = opcao(area, "rdConfNotas", QString::fromUtf8("Relatório por cidade"));
    rdProdutoXCidade = opcao(area, "rdProdutoXCidade", QString::fromUtf8("Relatório por produto p Cidade"));
    rdConfNotasItem = opcao(area, "rdConfNotasItem", QString::fromUtf8("Relatório por cidade / com Itens"));
    rdComissaoVenda = opcao(area, "rdComissaoVenda", QString::fromUtf8("Relatório para comissão"));
    esquerda->addWidget(grupo(area, QString::fromUtf8("Modelo de impressão"), {rdConfNotaItens, rdConfNotas, rdProdutoXCidade, rdConfNotasItem, rdComissaoVenda}));
    // The same sheet that OpcoesPlanilhas starts with and that leOpcoes falls back to when none of
    // the other four is checked.
    rdConfNotasItem->setChecked(true);
    auto caixa = [](QWidget* pai, const char* nome, const char* legenda, bool marcada) {
        auto* k = new QCheckBox(QString::fromUtf8(legenda), pai);
        k->setObjectName(QLatin1String(nome));
        k->setChecked(marcada);
        return k;
    };
    // In practice this box decides only for the two product sheets: leOpcoes ticks it for the
    // other three.
    chkprintVlr = caixa(area, "chkprintVlr", "Imprimir valores", false);
    chkPrintcom = caixa(area, "chkPrintcom", "Imprimir comissão", true);
    chkNota = caixa(area, "chkNota", "Processar notas", true);
    chkCupom = caixa(area, "chkCupom", "Processar cupons", true);
    for (QCheckBox* k : {chkprintVlr, chkPrintcom, chkNota, chkCupom})
        esquerda->addWidget(k);
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    auto* g = new QGridLayout(sel);
    // The grid line counter lives in `grade`, so the order of the linha calls below is the order
    // of the filters on screen.
    vk::relatorios::receber::Grade grade{g, sel};
    // Makes the callback for a search button: it selects the row with the code found. A code that
    // is not in the list leaves the current choice as it was.
    auto escolhe = [](QComboBox* c) {
        return [c](int codigo) {
            const int i = c->findData(codigo);
            if (i >= 0)
                c->setCurrentIndex(i);
        };
    };
    // Created empty here, like the seller and carrier lists; padroes loads the rows.
    edtCliente1 = lista(sel, "edtCliente1", {});
    btnCliente1 = botaoBusca(sel, "btnCliente1", QStringLiteral("Localizar cliente"), QStringLiteral("Cliente"), escolhe(edtCliente1));
    chkCliente1 = filtro(sel, "chkCliente1", QStringLiteral("Cliente"), {edtCliente1, btnCliente1});
    grade.linha(chkCliente1, {edtCliente1, btnCliente1});
    edtVendedor1 = lista(sel, "edtVendedor1", {});
    btnVendedor1 = botaoBusca(sel, "btnVendedor1", QStringLiteral("Localizar vendedor"), QStringLiteral("Vendedor"), escolhe(edtVendedor1));
    chkVendedor1 = filtro(sel, "chkVendedor1", QStringLiteral("Vendedor"), {edtVendedor1, btnVendedor1});
    grade.linha(chkVendedor1, {edtVendedor1, btnVendedor1});
    edtCidade = edita(sel, "edtCidade", 250, 30);
    maiusculas(edtCidade);
    btnCidade = new QToolButton(sel);
    btnCidade->setObjectName(QStringLiteral("btnCidade"));
    btnCidade->setToolTip(QStringLiteral("Localizar cidade"));
    if (Tger_uteis* d = m_ctx.dialogosEmUso())
        d->configuraImagemSpeed(btnCidade, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cidade"));
    // The text already typed is passed to the city search. If it returns nothing, the box keeps
    // its text; a chosen city is put in upper case to match the prefix leOpcoes builds.
    connect(btnCidade, &QToolButton::clicked, this, [this] {
        if (const auto e = TfrmBuscaCidades::escolheCidade(this, edtCidade->text(), QString()))
            edtCidade->setText(e->cidade.toUpper());
    });
    chkCidade = filtro(sel, "chkCidade", QStringLiteral("Cidade"), {edtCidade, btnCidade});
    grade.linha(chkCidade, {edtCidade, btnCidade});
    // Builds one period filter. The pointers come in by reference because the members themselves
    // are assigned, and both boxes must exist before filtro receives them.
    auto datas = [&](QCheckBox*& k, QLineEdit*& a, QLineEdit*& b, const char* nome, const char* nomeA, const char* nomeB, const char* legenda, bool foca) {
        a = edita(sel, nomeA, 100, 10);
        b = edita(sel, nomeB, 100, 10);
        k = filtro(sel, nome, QString::fromUtf8(legenda), {a, b}, foca);
        grade.linha(k, {a, new QLabel(QStringLiteral("A"), sel), b});
    };
    datas(chkDataEmi, edtData1, edtData2, "chkDataEmi", "edtData1", "edtData2", "Data de emissão - das vendas", true);
    datas(chkDataEmiCt, edtEmiCt1, edtEmiCt2, "chkDataEmiCt", "edtEmiCt1", "edtEmiCt2", "Data de emissão ( contas a receber )", false);
    datas(chkVencimento, edtVenc1, edtVenc2, "chkVencimento", "edtVenc1", "edtVenc2", "Data de vencimento ( contas a receber )", false);
    datas(chkPagamento, edtPgto1, edtPgto2, "chkPagamento", "edtPgto1", "edtPgto2", "Data de pagamento ( contas a receber )", false);
    auto listaFixa = [sel](const char* nome, const QStringList& itens) {
        auto* l = new QListWidget(sel);
        l->setObjectName(QLatin1String(nome));
        l->addItems(itens);
        l->setFixedSize(140, 44);
        return l;
    };
    // The order of the entries counts: leOpcoes takes row 0 as true, here "Faturado" and in edtOpe
    // "Venda". Swapping them would turn the filter round.
    edtFat = listaFixa("edtFat", {QStringLiteral("Faturado"), QString::fromUtf8("Não faturado")});
    chkFat = filtro(sel, "chkFat", QStringLiteral("Faturamento"), {edtFat});
    grade.linha(chkFat, {edtFat});
    edtOpe = listaFixa("edtOpe", {QStringLiteral("Venda"), QString::fromUtf8("Devolução")});
    chkOpe = filtro(sel, "chkOpe", QString::fromUtf8("Operação"), {edtOpe});
    grade.linha(chkOpe, {edtOpe});
    edtTransp1 = lista(sel, "edtTransp1", {});
    btnLoadTransp1 = botaoBusca(sel, "btnLoadTransp1", QStringLiteral("Localizar transportador"), QStringLiteral("Transportador"), escolhe(edtTransp1));
    chkTransp1 = filtro(sel, "chkTransp1", QStringLiteral("Transportador"), {edtTransp1, btnLoadTransp1}, false);
    grade.linha(chkTransp1, {edtTransp1, btnLoadTransp1});
    g->setRowStretch(grade.l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);
    resize(1000, 640);
}

void TmrgPlanilhas_v2::padroes()
{
    recarrega(edtVendedor1, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by NOM_VEN")));
    recarrega(edtTransp1, itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_TRA, NOME_TRA from TRANSPORTADORES order by NOME_TRA")));
    // The customer list comes from the receivables connection, which may not be open yet, so it is
    // opened before the query below.
    if (!m_receber.dtbReceber.connected())
        m_receber.dtmConectBanco(true);
    recarrega(edtCliente1, itens(m_receber.dtbReceber, QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME")));
}

// Builds the options from the controls. The first filter that cannot be read shows a message and
// ends with nullopt, so the caller prints nothing and later filters are not examined.
std::optional<OpcoesPlanilhas> TmrgPlanilhas_v2::leOpcoes()
{
    using namespace vk::relatorios::receber;
    OpcoesPlanilhas o;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesPlanilhas> {
        avisa(texto);
        return std::nullopt;
    };
    // Returns false only for a ticked filter with nothing selected. An unticked one returns true
    // and leaves `destino` empty, which means no restriction.
    auto codigo = [](QCheckBox* k, QComboBox* c, std::optional<int>& destino) {
        if (!k->isChecked())
            return true;
        if (c->currentIndex() < 0)
            return false;
        destino = c->currentData().toInt();
        return true;
    };
    if (!codigo(chkCliente1, edtCliente1, o.filtro.cliente))
        return recusa(chkCliente1->text() + QString::fromUtf8(": escolha o cliente."));
    if (!codigo(chkVendedor1, edtVendedor1, o.filtro.vendedor))
        return recusa(chkVendedor1->text() + QString::fromUtf8(": escolha o vendedor."));
    if (!codigo(chkTransp1, edtTransp1, o.filtro.transportador))
        return recusa(chkTransp1->text() + QString::fromUtf8(": escolha o transportador."));
    // Trimmed and in upper case because the sheets compare by exact prefix: " são p" becomes "SÃO
    // P" and finds "SÃO PAULO".
    if (chkCidade->isChecked())
        o.cidade = edtCidade->text().trimmed().toUpper();
    // Pairs each check box with its two date boxes and the filter field to fill. An unticked
    // period stays empty; a ticked one needs both dates, and a single unreadable date refuses the
    // run.
    for (auto [k, a, b, destino] : {std::tuple{chkDataEmi, edtData1, edtData2, &o.filtro.vendas}, {chkDataEmiCt, edtEmiCt1, edtEmiCt2, &o.filtro.emissaoTitulos},
                                    {chkVencimento, edtVenc1, edtVenc2, &o.filtro.vencimento}, {chkPagamento, edtPgto1, edtPgto2, &o.filtro.pagamento}}) {
        if (!k->isChecked())
            continue;
        const auto d1 = dataDigitada(a->text());
        const auto d2 = dataDigitada(b->text());
        if (!d1 || !d2)
            return recusa(msgData(k->text()));
        *destino = std::pair{*d1, *d2};
    }
    // With nothing chosen these two filter as "Não faturado" and "Devolução".
    if (chkFat->isChecked())
        o.filtro.faturado = edtFat->currentRow() == 0 && edtFat->currentItem() && edtFat->currentItem()->isSelected();
    if (chkOpe->isChecked())
        o.filtro.venda = edtOpe->currentRow() == 0 && edtOpe->currentItem() && edtOpe->currentItem()->isSelected();
    o.filtro.notas = chkNota->isChecked();
    o.filtro.cupons = chkCupom->isChecked();
    o.filtro.porNumero = rdNroNota->isChecked();
    o.modelo = rdConfNotaItens->isChecked()    ? ModeloPlanilha::Produto
               : rdConfNotas->isChecked()      ? ModeloPlanilha::Cidade
               : rdProdutoXCidade->isChecked() ? ModeloPlanilha::ProdutoCidade
               : rdComissaoVenda->isChecked()  ? ModeloPlanilha::Comissao
                                               : ModeloPlanilha::CidadeItens;
    // The document sheets print their values; the commission sheet its commission too.
    if (o.modelo == ModeloPlanilha::Comissao) {
        // Ticking the box changes the window itself, so the mark stays after the run, also when
        // another sheet is chosen next.
        o.filtro.soVista = true;
        chkPrintcom->setChecked(true);
    }
    if (o.modelo == ModeloPlanilha::Cidade || o.modelo == ModeloPlanilha::CidadeItens || o.modelo == ModeloPlanilha::Comissao)
        chkprintVlr->setChecked(true);
    // Read only after the two forced ticks above; read earlier, the options would miss them.
    o.valores = chkprintVlr->isChecked();
    o.comissao = chkPrintcom->isChecked();
    return o;
}

// The parameter is ignored: the sheet goes to the Molde whatever the caller passes. Refused
// options end the run before the Molde is created.
void TmrgPlanilhas_v2::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    // The snapshot the menu item took when it opened the window: no reconnection per run.
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimePlanilha(m, Leitura{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg}, Leitura{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg},
                    *o);
}
