/*
 * Runs the seller coverage window, from its widgets to the printed report. The constructor
 * assembles two tabs, padroes fills their combo boxes from the application and receivables
 * databases, and executa prints the tab on top. In between, leOpcoes copies the widgets of that
 * tab into one OpcoesPositivacao, or returns nothing, and then the report connections are left as
 * they were. Both tabs share the same options type but own separate widgets, so a new filter needs
 * a widget in its tab builder and a read in the matching branch of leOpcoes.
 */
#include "JanelaPositivacao.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

// The two tab builders assign the member pointers that padroes and leOpcoes dereference. The
// pointers are null until then, so both tabs are built here, whichever one the user goes on to
// print.
TmrgPositivacaoVendedores::TmrgPositivacaoVendedores(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber,
                                                     QWidget* parent)
    : JanelaVendasPeriodo(ctx, rdp, QStringLiteral("mrgPositivacaoVendedores"), QString::fromUtf8("Positivação de Vendedores"), false, parent,
                          Vestido::Classico),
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

// Each filter is made in the same steps: create the input, tie it to a check box, then hand the
// pair to the Aba as a row. Apart from the period boxes, leOpcoes looks at an input only when its
// check box is checked.
QWidget* TmrgPositivacaoVendedores::abaClientes()
{
    rdCodVendedor = opcao(this, "rdCodVendedor", QString::fromUtf8("Código do vendedor"));
    rdNomeVendedor = opcao(this, "rdNomeVendedor", QStringLiteral("Nome do vendedor"));
    rdRelatorio2 = opcao(this, "rdRelatorio2", QString::fromUtf8("Relatório"));
    rdTotalizador2 = opcao(this, "rdTotalizador2", QStringLiteral("Totalizador"));
    Aba a = abaComSelecao("TabClientes", {grupo(this, QStringLiteral("Ordem de listagem"), {rdCodVendedor, rdNomeVendedor}),
                                          grupo(this, QString::fromUtf8("Modelo de impressão"), {rdRelatorio2, rdTotalizador2})});
    // The widget that holds the grid becomes the parent of the filter widgets, so Qt deletes them
    // together with it.
    QWidget* selecao = a.grade->parentWidget();
    chkVendedor2 = filtroVendedor(a, "chkVendedor2", "edtVendedor2", edtVendedor2);
    processa2 = caixasProcessa(selecao, a.grade, a.linha, "2", "edtData11", "edtData22");
    edtCliente2 = lista(selecao, "edtCliente2", {});
    chkCliente2 = filtro(selecao, "chkCliente2", QStringLiteral("Cliente"), {edtCliente2});
    a.filtro(chkCliente2, edtCliente2);
    chkCidade = filtroCidade(a, edtCidade);
    // The order of these texts matters: leOpcoes passes on the row number, 0 for sold and 1 for
    // not sold, not the text.
    edtTipo2 = listaFixa(selecao, "edtTipo2", {QString::fromUtf8("Só vendidos"), QString::fromUtf8("Só não vendidos")});
    chktipo2 = filtro(selecao, "chktipo2", QStringLiteral("Selecionar"), {edtTipo2});
    a.filtro(chktipo2, edtTipo2);
    return a.fecha();
}

// The suffix 2 does not tell the tabs apart: edtVendedor2 belongs to the customer tab, while
// edtSetor2 and edtProduto2 sit here beside edtVendedor.
QWidget* TmrgPositivacaoVendedores::abaProdutos()
{
    rdCodigo = opcao(this, "rdCodigo", QString::fromUtf8("Código do vendedor"));
    rdNome = opcao(this, "rdNome", QStringLiteral("Nome do vendedor"));
    rdRelatorio = opcao(this, "rdRelatorio", QString::fromUtf8("Relatório"));
    rdTotalizador = opcao(this, "rdTotalizador", QStringLiteral("Totalizador"));
    chkEComposto = new QCheckBox(QStringLiteral("Agrupar produto composto"), this);
    chkEComposto->setObjectName(QStringLiteral("chkEComposto"));
    Aba a = abaComSelecao("TabProdutos", {grupo(this, QStringLiteral("Ordem de listagem"), {rdCodigo, rdNome}),
                                          grupo(this, QString::fromUtf8("Modelo de impressão"), {rdRelatorio, rdTotalizador}), chkEComposto});
    QWidget* selecao = a.grade->parentWidget();
    chkVendedor = filtroVendedor(a, "chkVendedor", "edtVendedor", edtVendedor);
    processa = caixasProcessa(selecao, a.grade, a.linha, "", "edtData1", "edtData2");
    edtSetor2 = lista(selecao, "edtSetor2", {});
    chkSetor2 = filtro(selecao, "chkSetor2", QStringLiteral("Departamento"), {edtSetor2});
    a.filtro(chkSetor2, edtSetor2);
    edtProduto2 = edita(selecao, "edtProduto2", 300, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", QStringLiteral("Nome do produto"), {edtProduto2});
    a.filtro(chkNomePro2, edtProduto2);
    edtSubc = lista(selecao, "edtSubc", {});
    rdSubC = filtro(selecao, "rdSubC", QString::fromUtf8("Sub classifiação"), {edtSubc});
    a.filtro(rdSubC, edtSubc);
    edtTipo = listaFixa(selecao, "edtTipo", {QString::fromUtf8("Só vendidos"), QString::fromUtf8("Só não vendidos")});
    chkTipo = filtro(selecao, "chkTipo", QStringLiteral("Selecionar"), {edtTipo});
    a.filtro(chkTipo, edtTipo);
    return a.fecha();
}

void TmrgPositivacaoVendedores::padroes()
{
    // The look-ups in name order, read again at every activation.
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    // One query feeds the seller boxes of both tabs, so the two lists hold the same sellers.
    const auto vendedores = itens(db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    recarrega(edtVendedor2, vendedores);
    recarrega(edtVendedor, vendedores);
    recarrega(edtSetor2, itens(db, QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP")));
    // The list takes a code column and a text column. A sub class has no code of its own, so it is
    // selected twice, and leOpcoes reads it back by its text.
    recarrega(edtSubc, itens(db, QStringLiteral("select distinct SUB_CLASSE, SUB_CLASSE from MERCADORIAS where SUB_CLASSE is not null order by 1")));
    // Customers are kept in the receivables database, so its connection is asked for before the
    // query below uses it.
    m_receber.dtmConectBanco(true);
    recarrega(edtCliente2, itens(m_receber.dtbReceber, QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME")));
}

// The checks stop at the first refusal, with the seller tested before the period. A filter left
// unchecked keeps the default value of OpcoesPositivacao.
std::optional<OpcoesPositivacao> TmrgPositivacaoVendedores::leOpcoes(bool produtos)
{
    OpcoesPositivacao o;
    auto recusa = [this](QCheckBox* k, const char* texto) -> std::optional<OpcoesPositivacao> {
        avisa(msgFiltro(k->text(), texto));
        return std::nullopt;
    };
    QCheckBox* chkVen = produtos ? chkVendedor : chkVendedor2;
    std::optional<int> vendedor;
    // The assignment inside the condition is intended. The test asks whether a seller was chosen,
    // not whether the code is nonzero, so a chosen code 0 would pass.
    if (chkVen->isChecked() && !(vendedor = escolhido(produtos ? edtVendedor : edtVendedor2)))
        return recusa(chkVen, "escolha o vendedor.");
    const auto f = leProcessa(produtos ? processa : processa2, o.periodo);
    if (!f)
        return std::nullopt;
    o.vendas = *f;
    // Set only now because the line above replaces the whole of o.vendas and would wipe a seller
    // stored earlier.
    o.vendas.vendedor = vendedor;
    QCheckBox* chkSel = produtos ? chkTipo : chktipo2;
    QListWidget* sel = produtos ? edtTipo : edtTipo2;
    // A checked box with no row selected is not refused; selecionar just keeps its default.
    if (chkSel->isChecked() && sel->currentRow() >= 0)
        o.selecionar = sel->currentRow();
    if (produtos) {
        o.porNomeVendedor = rdNome->isChecked();
        o.totalizador = rdTotalizador->isChecked();
        if (chkSetor2->isChecked()) {
            const auto d = escolhido(edtSetor2);
            if (!d)
                return recusa(chkSetor2, "escolha o departamento.");
            o.produtos.departamentos = QList<int>{*d};
        }
        // A blank name is trimmed to an empty string and passed on, whereas a missing department
        // or sub class is refused.
        if (chkNomePro2->isChecked())
            o.produtos.nome = edtProduto2->text().trimmed();
        if (rdSubC->isChecked()) {
            if (edtSubc->currentIndex() < 0)
                return recusa(rdSubC, "escolha a sub classificação.");
            o.produtos.subClasse = edtSubc->currentText();
        }
        o.agruparComposto = chkEComposto->isChecked();
    } else {
        o.porNomeVendedor = rdNomeVendedor->isChecked();
        o.totalizador = rdTotalizador2->isChecked();
        if (chkCliente2->isChecked() && !(o.cliente = escolhido(edtCliente2)))
            return recusa(chkCliente2, "escolha o cliente.");
        if (chkCidade->isChecked())
            o.cidade = edtCidade->text().trimmed();
    }
    return o;
}

void TmrgPositivacaoVendedores::executa(bool)
{
    // The tab on top decides both which widgets are read and which report is printed.
    const bool produtos = PageControl1->currentWidget() == TabProdutos;
    const auto o = leOpcoes(produtos);
    if (!o)
        return;
    novoRetrato(m_aplicativo);
    // Switched off and on again so that this run does not go on with the receivables connection of
    // an earlier one.
    m_receber.dtmConectBancoMrg(false);
    m_receber.dtmConectBancoMrg(true);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    // The product report works from this pair alone. The customer report is also given the
    // receivables database and its transaction.
    const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    if (produtos)
        imprimePositivacaoProdutos(m, b, *o);
    else
        imprimePositivacaoClientes(m, b, m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg, *o);
}
