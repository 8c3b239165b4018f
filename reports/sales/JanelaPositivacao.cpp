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

namespace {

// The order and model boxes on the left of a tab.
QVBoxLayout* esquerda(QGroupBox* ordem, QGroupBox* modelo)
{
    auto* v = new QVBoxLayout;
    v->addWidget(ordem);
    v->addWidget(modelo);
    return v;
}

} // namespace

QWidget* TmrgPositivacaoVendedores::abaClientes()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabClientes"));
    auto* h = new QHBoxLayout(aba);
    rdCodVendedor = opcao(aba, "rdCodVendedor", QString::fromUtf8("Código do vendedor"));
    rdNomeVendedor = opcao(aba, "rdNomeVendedor", QStringLiteral("Nome do vendedor"));
    rdRelatorio2 = opcao(aba, "rdRelatorio2", QString::fromUtf8("Relatório"));
    rdTotalizador2 = opcao(aba, "rdTotalizador2", QStringLiteral("Totalizador"));
    auto* v = esquerda(grupo(aba, QStringLiteral("Ordem de listagem"), {rdCodVendedor, rdNomeVendedor}),
                       grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdRelatorio2, rdTotalizador2}));
    v->addStretch();
    h->addLayout(v);
    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), aba);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    edtVendedor2 = lista(selecao, "edtVendedor2", {});
    chkVendedor2 = filtro(selecao, "chkVendedor2", QStringLiteral("Vendedor"), {edtVendedor2});
    g->addWidget(chkVendedor2, l, 0);
    g->addWidget(edtVendedor2, l++, 1);
    processa2 = caixasProcessa(selecao, g, l, "2", "edtData11", "edtData22");
    edtCliente2 = lista(selecao, "edtCliente2", {});
    chkCliente2 = filtro(selecao, "chkCliente2", QStringLiteral("Cliente"), {edtCliente2});
    g->addWidget(chkCliente2, l, 0);
    g->addWidget(edtCliente2, l++, 1);
    edtCidade = edita(selecao, "edtCidade", 300, 40);
    maiusculas(edtCidade);
    chkCidade = filtro(selecao, "chkCidade", QStringLiteral("Cidade"), {edtCidade});
    g->addWidget(chkCidade, l, 0);
    g->addWidget(edtCidade, l++, 1);
    edtTipo2 = listaFixa(selecao, "edtTipo2", {QString::fromUtf8("Só vendidos"), QString::fromUtf8("Só não vendidos")});
    chktipo2 = filtro(selecao, "chktipo2", QStringLiteral("Selecionar"), {edtTipo2});
    g->addWidget(chktipo2, l, 0);
    g->addWidget(edtTipo2, l++, 1);
    g->setRowStretch(l, 1);
    g->setColumnStretch(2, 1);
    h->addWidget(selecao, 1);
    return aba;
}

QWidget* TmrgPositivacaoVendedores::abaProdutos()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProdutos"));
    auto* h = new QHBoxLayout(aba);
    rdCodigo = opcao(aba, "rdCodigo", QString::fromUtf8("Código do vendedor"));
    rdNome = opcao(aba, "rdNome", QStringLiteral("Nome do vendedor"));
    rdRelatorio = opcao(aba, "rdRelatorio", QString::fromUtf8("Relatório"));
    rdTotalizador = opcao(aba, "rdTotalizador", QStringLiteral("Totalizador"));
    auto* v = esquerda(grupo(aba, QStringLiteral("Ordem de listagem"), {rdCodigo, rdNome}),
                       grupo(aba, QString::fromUtf8("Modelo de impressão"), {rdRelatorio, rdTotalizador}));
    chkEComposto = new QCheckBox(QStringLiteral("Agrupar produto composto"), aba);
    chkEComposto->setObjectName(QStringLiteral("chkEComposto"));
    v->addWidget(chkEComposto);
    v->addStretch();
    h->addLayout(v);
    auto* selecao = new QGroupBox(QString::fromUtf8("Seleção"), aba);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    auto linha = [&](QWidget* k, QWidget* campo) {
        g->addWidget(k, l, 0);
        g->addWidget(campo, l++, 1);
    };
    edtVendedor = lista(selecao, "edtVendedor", {});
    chkVendedor = filtro(selecao, "chkVendedor", QStringLiteral("Vendedor"), {edtVendedor});
    linha(chkVendedor, edtVendedor);
    processa = caixasProcessa(selecao, g, l, "", "edtData1", "edtData2");
    edtSetor2 = lista(selecao, "edtSetor2", {});
    chkSetor2 = filtro(selecao, "chkSetor2", QStringLiteral("Departamento"), {edtSetor2});
    linha(chkSetor2, edtSetor2);
    edtProduto2 = edita(selecao, "edtProduto2", 300, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", QStringLiteral("Nome do produto"), {edtProduto2});
    linha(chkNomePro2, edtProduto2);
    edtSubc = lista(selecao, "edtSubc", {});
    rdSubC = filtro(selecao, "rdSubC", QString::fromUtf8("Sub classifiação"), {edtSubc});
    linha(rdSubC, edtSubc);
    edtTipo = listaFixa(selecao, "edtTipo", {QString::fromUtf8("Só vendidos"), QString::fromUtf8("Só não vendidos")});
    chkTipo = filtro(selecao, "chkTipo", QStringLiteral("Selecionar"), {edtTipo});
    linha(chkTipo, edtTipo);
    g->setRowStretch(l, 1);
    g->setColumnStretch(2, 1);
    h->addWidget(selecao, 1);
    return aba;
}

void TmrgPositivacaoVendedores::padroes()
{
    // The look-ups in name order, read again at every activation.
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    const auto vendedores = itens(db, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES order by NOM_VEN"));
    recarrega(edtVendedor2, vendedores);
    recarrega(edtVendedor, vendedores);
    recarrega(edtSetor2, itens(db, QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP")));
    recarrega(edtSubc, itens(db, QStringLiteral("select distinct SUB_CLASSE, SUB_CLASSE from MERCADORIAS where SUB_CLASSE is not null order by 1")));
    m_receber.dtmConectBanco(true);
    recarrega(edtCliente2, itens(m_receber.dtbReceber, QStringLiteral("select CODIGO, NOME from CLIENTES order by NOME")));
}

std::optional<OpcoesPositivacao> TmrgPositivacaoVendedores::leOpcoes(bool produtos)
{
    OpcoesPositivacao o;
    auto recusa = [this](QCheckBox* k, const char* texto) -> std::optional<OpcoesPositivacao> {
        avisa(msgFiltro(k->text(), texto));
        return std::nullopt;
    };
    QCheckBox* chkVen = produtos ? chkVendedor : chkVendedor2;
    std::optional<int> vendedor;
    if (chkVen->isChecked() && !(vendedor = escolhido(produtos ? edtVendedor : edtVendedor2)))
        return recusa(chkVen, "escolha o vendedor.");
    const auto f = leProcessa(produtos ? processa : processa2, o.periodo);
    if (!f)
        return std::nullopt;
    o.vendas = *f;
    o.vendas.vendedor = vendedor;
    QCheckBox* chkSel = produtos ? chkTipo : chktipo2;
    QListWidget* sel = produtos ? edtTipo : edtTipo2;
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
    const bool produtos = PageControl1->currentWidget() == TabProdutos;
    const auto o = leOpcoes(produtos);
    if (!o)
        return;
    novoRetrato(m_aplicativo);
    m_receber.dtmConectBancoMrg(false);
    m_receber.dtmConectBancoMrg(true);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    const Base b{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg};
    if (produtos)
        imprimePositivacaoProdutos(m, b, *o);
    else
        imprimePositivacaoClientes(m, b, m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg, *o);
}
