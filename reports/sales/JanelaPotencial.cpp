/*
 * Compares sales potential by customer, by city or by product, on paper or in a spreadsheet. The
 * constructor builds one tab for customers and cities and one for products, and padroes loads the
 * look-ups and brings the customer tab to the front. When a run starts, executa asks leOpcoes for
 * the options of the tab on top, renews the report connections and passes the options to the
 * matching report function. An empty answer from leOpcoes ends the run before any connection is
 * touched.
 */
#include "JanelaPotencial.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>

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
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

TmrgAnalisedepotencial::TmrgAnalisedepotencial(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaVendasPeriodo(ctx, rdp, QStringLiteral("mrgAnalisedepotencial"), QString::fromUtf8("Análise de potencial"), true, parent),
      m_aplicativo(aplicativo), m_receber(receber)
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabClientes = abaClientes();
    TabProdutos = abaProdutos();
    PageControl1->addTab(TabClientes, QStringLiteral("Relatorio por clientes"));
    PageControl1->addTab(TabProdutos, QString::fromUtf8("Relatório por produtos"));
    corpo->addWidget(PageControl1, 1);
    resize(1000, 620);
}

// Of each pair of radio buttons leOpcoes reads only one, rdvalor for the order and rdTotalizador2
// for the model. When that one is off, the report goes by name and by customer.
QWidget* TmrgAnalisedepotencial::abaClientes()
{
    rdcliente = opcao(this, "rdcliente", QStringLiteral("Nome do cliente/cidade "));
    rdvalor = opcao(this, "rdvalor", QStringLiteral("Valor comprado"));
    rdRelatorio2 = opcao(this, "rdRelatorio2", QString::fromUtf8("Relatório por cliente"));
    rdTotalizador2 = opcao(this, "rdTotalizador2", QString::fromUtf8("Relatório por cidade"));
    Aba a = abaComSelecao("TabClientes", {grupo(this, QStringLiteral("Ordem de listagem"), {rdcliente, rdvalor}),
                                          grupo(this, QString::fromUtf8("Modelo de impressão"), {rdRelatorio2, rdTotalizador2})});
    chkVendedor2 = filtroVendedor(a, "chkVendedor2", "edtVendedor2", edtVendedor2);
    processa2 = caixasProcessa(a.grade->parentWidget(), a.grade, a.linha, "2", "edtData11", "edtData22");
    chkCidade = filtroCidade(a, edtCidade);
    return a.fecha();
}

QWidget* TmrgAnalisedepotencial::abaProdutos()
{
    rdproduto = opcao(this, "rdproduto", QStringLiteral("Produto"));
    rdvalorp = opcao(this, "rdvalorp", QStringLiteral("Valor vendido"));
    rdRelatorio = opcao(this, "rdRelatorio", QString::fromUtf8("Relatório"));
    auto* custos = new QGroupBox(QStringLiteral("Valor comparativo de custos"), this);
    auto* vc = new QVBoxLayout(custos);
    // The row order is tied to the choice of cost basis in leOpcoes, which tests row numbers 1 and
    // 2. A text inserted above them would shift the meaning of both.
    lstCompararCompra = listaFixa(custos, "lstCompararCompra",
                                  {QString::fromUtf8("Custo médio"), QStringLiteral("Valor original compra"), QStringLiteral("Valor Compra + Encargos")});
    // Starts on the average cost, so a basis is marked even if the user never touches the list.
    lstCompararCompra->setCurrentRow(0);
    vc->addWidget(lstCompararCompra);
    Aba a = abaComSelecao("TabProdutos", {grupo(this, QStringLiteral("Ordem de listagem"), {rdproduto, rdvalorp}),
                                          grupo(this, QString::fromUtf8("Modelo de impressão"), {rdRelatorio}), custos});
    QWidget* selecao = a.grade->parentWidget();
    processa = caixasProcessa(selecao, a.grade, a.linha, "", "edtData1", "edtData2");
    // The departments are shown in a label, not picked in a combo box. leOpcoes therefore takes
    // them from departamentos() and can pass on several at once.
    lblDep = new QLabel(selecao);
    lblDep->setObjectName(QStringLiteral("lblDep"));
    chkSetor2 = filtroDepartamentos(selecao, lblDep);
    a.filtro(chkSetor2, lblDep);
    edtProduto2 = edita(selecao, "edtProduto2", 300, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", QStringLiteral("Nome do produto"), {edtProduto2});
    a.filtro(chkNomePro2, edtProduto2);
    edtSubc = lista(selecao, "edtSubc", {});
    rdSubC = filtro(selecao, "rdSubC", QString::fromUtf8("Sub classifiação"), {edtSubc});
    a.filtro(rdSubC, edtSubc);
    return a.fecha();
}

void TmrgAnalisedepotencial::padroes()
{
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    // Only the customer tab has a seller box here, so this list is loaded once, unlike the sub
    // classes below, which serve the product tab.
    recarrega(edtVendedor2, itens(db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN")));
    recarrega(edtSubc, itens(db, QStringLiteral("select distinct SUB_CLASSE, SUB_CLASSE from MERCADORIAS where SUB_CLASSE is not null order by 1")));
    // Applying the defaults also puts the customer tab back on top, whichever tab was showing, and
    // executa follows the tab on top.
    PageControl1->setCurrentWidget(TabClientes);
}

// The period is read first because both tabs need it; the rest depends on the tab. Only the first
// problem found is reported.
std::optional<OpcoesPotencial> TmrgAnalisedepotencial::leOpcoes(bool produtos)
{
    OpcoesPotencial o;
    auto recusa = [this](QCheckBox* k, const char* texto) -> std::optional<OpcoesPotencial> {
        avisa(msgFiltro(k->text(), texto));
        return std::nullopt;
    };
    const auto f = leProcessa(produtos ? processa : processa2, o.periodo);
    if (!f)
        return std::nullopt;
    // This replaces the whole of o.vendas, so the seller has to be stored after it, as the
    // customer branch does.
    o.vendas = *f;
    if (produtos) {
        o.porValor = rdvalorp->isChecked();
        if (chkSetor2->isChecked())
            o.produtos.departamentos = departamentos();
        if (chkNomePro2->isChecked())
            o.produtos.nome = edtProduto2->text().trimmed();
        if (rdSubC->isChecked()) {
            // An index below 0 means nothing is selected. Without this test the filter would go
            // out with the empty text of an unselected box.
            if (edtSubc->currentIndex() < 0)
                return recusa(rdSubC, "escolha a sub classificação.");
            o.produtos.subClasse = edtSubc->currentText();
        }
        const int e = lstCompararCompra->currentRow();
        // Row 1 gives the original value and row 2 the purchase with charges. Row 0 falls through
        // to the average cost, and so does -1, which Qt returns when no row is current.
        o.base = e == 1 ? BaseCusto::Original : e == 2 ? BaseCusto::CompraEncargos : BaseCusto::Medio;
    } else {
        o.porValor = rdvalor->isChecked();
        o.porCidade = rdTotalizador2->isChecked();
        if (chkVendedor2->isChecked() && !(o.vendas.vendedor = escolhido(edtVendedor2)))
            return recusa(chkVendedor2, "escolha o vendedor.");
        if (chkCidade->isChecked())
            o.cidade = edtCidade->text().trimmed();
    }
    return o;
}

void TmrgAnalisedepotencial::executa(bool planilha)
{
    const bool produtos = PageControl1->currentWidget() == TabProdutos;
    const auto o = leOpcoes(produtos);
    if (!o)
        return;
    // Done only once the options are accepted, so a refused filter leaves the previous report
    // connections alone.
    novoRetrato(m_aplicativo);
    m_receber.dtmConectBancoMrg(false);
    m_receber.dtmConectBancoMrg(true);
    // The spreadsheet object is handed over only for an Excel run; a null pointer makes the same
    // report code print instead.
    Molde m(m_rdp, planilha ? &excel : nullptr, porcento);
    preparaMolde(m);
    const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    // The customer report gets the receivables database as well, with its own transaction; the
    // product report needs only the application one.
    if (produtos)
        imprimePotencialProdutos(m, b, *o);
    else
        imprimePotencialClientes(m, b, m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg, *o);
}
