/*
 * Builds the window for the composite products' sales report, turns what is ticked and typed into
 * a filter and a set of options, and prints the rows they select. The constructor lays out the
 * fields but leaves three lists empty; padroes fills those from the main connection. executa makes
 * its checks first, then takes a new snapshot, reads the rows from it and hands them to the
 * printer, so a refused value ends the run before the report connection is read.
 */
#include "JanelaProdutosCompostos.h"

#include "CamposAnalise.h"
#include "ImpressaoCompostos.h"

#include <reports/common/MoldeRelatorio.h>

#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::estoque;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TMrgProdutosCompostos::TMrgProdutosCompostos(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgProdutosCompostos"), u("Relatório de produtos compostos"), false, parent, Vestido::Classico),
      m_aplicativo(aplicativo)
{
    setObjectName(QStringLiteral("MrgProdutosCompostos"));
    PageCompras = new QTabWidget(this);
    PageCompras->setObjectName(QStringLiteral("PageCompras"));
    TabProd = new QWidget(PageCompras);
    TabProd->setObjectName(QStringLiteral("TabProd"));
    PageCompras->addTab(TabProd, u("Relatório por produtos"));
    corpo->addWidget(PageCompras, 1);
    auto* colunas = new QHBoxLayout(TabProd);
    auto* esquerda = new QVBoxLayout;
    rdProduto = opcao(TabProd, "rdProduto", u("Nome do produto"));
    rdCodBar = opcao(TabProd, "rdCodBar", u("Código de barras"));
    rdCodRed = opcao(TabProd, "rdCodRed", u("Código reduzido"));
    esquerda->addWidget(grupo(TabProd, u(" Ordem de listagem"), {rdProduto, rdCodBar, rdCodRed}));
    rdVendaprodutosCompostos = opcao(TabProd, "rdVendaprodutosCompostos", u("Relatório venda produtos compostos"));
    esquerda->addWidget(grupo(TabProd, u("Modelo de impressão"), {rdVendaprodutosCompostos}));
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto* selecao = new QGroupBox(u("Seleção"), TabProd);
    auto* g = new QGridLayout(selecao);
    int l = 0;
    // l is the next free grid row, shared by reference with marcado. Only the second addWidget
    // moves it on, so the label and its fields land in the same row.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    // A box that stands alone on its row, across both columns. It starts ticked, so an untouched
    // window counts coupons and invoices and prints the composition.
    const auto marcado = [&](const char* nome, const char* legenda) {
        auto* c = new QCheckBox(u(legenda), selecao);
        c->setObjectName(QLatin1String(nome));
        c->setChecked(true);
        g->addWidget(c, l++, 0, 1, 2);
        return c;
    };
    chkPC = marcado("chkPC", "Processa cupom");
    chkPN = marcado("chkPN", "Processa nota fiscal");
    // executa decides by position in this list, not by the number stored with each entry, so
    // reordering the entries means changing the choice there too.
    lstCompararCompra = lista(selecao, "lstCompararCompra",
                              {{0, u("Custo médio")}, {1, u("Valor original compra")}, {2, u("Valor Compra + Encargos")}}, 220);
    lstCompararCompra->setCurrentIndex(0);
    chkCompararCompra = filtro(selecao, "chkCompararCompra", u("Comparar compra"), {lstCompararCompra});
    chkCompararCompra->setChecked(true);
    linha(chkCompararCompra, {lstCompararCompra});
    chkComp = marcado("chkComp", "Imprimir composição do produto");
    edtDataEmi1 = edita(selecao, "edtDataEmi1", 95, 10);
    edtDataEmi2 = edita(selecao, "edtDataEmi2", 95, 10);
    chkDataEmi2 = filtro(selecao, "chkDataEmi2", u("Data de emissão"), {edtDataEmi1, edtDataEmi2});
    linha(chkDataEmi2, {edtDataEmi1, new QLabel(QStringLiteral("a"), selecao), edtDataEmi2});
    edtProduto2 = edita(selecao, "edtProduto2", 300, 50);
    maiusculas(edtProduto2);
    chkNomePro2 = filtro(selecao, "chkNomePro2", u("Nome do produto"), {edtProduto2});
    linha(chkNomePro2, {edtProduto2});
    edtCodBar2 = edita(selecao, "edtCodBar2", 160, 30);
    chkCodBar2 = filtro(selecao, "chkCodBar2", u("Código de barras"), {edtCodBar2});
    linha(chkCodBar2, {edtCodBar2});
    edtCodRed2 = edita(selecao, "edtCodRed2", 80, 10);
    edtcodRed22 = edita(selecao, "edtcodRed22", 80, 10);
    edtCodRed2->setText(QStringLiteral("0"));
    edtcodRed22->setText(QStringLiteral("0"));
    chkCodRed2 = filtro(selecao, "chkCodRed2", u("Código reduzido"), {edtCodRed2, edtcodRed22});
    linha(chkCodRed2, {edtCodRed2, new QLabel(QStringLiteral("a"), selecao), edtcodRed22});
    edtSetor2 = lista(selecao, "edtSetor2", {}, 260);
    chkSetor2 = filtro(selecao, "chkSetor2", u("Departamento"), {edtSetor2});
    linha(chkSetor2, {edtSetor2});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 260);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    linha(chkFornecedor, {edtFornecedor});
    edtTrib = lista(selecao, "edtTrib", {}, 260);
    chkTrib = filtro(selecao, "chkTrib", u("Tributação"), {edtTrib});
    linha(chkTrib, {edtTrib});
    // Eleven rows are in use, so l is now 11, an empty row; it takes the spare height and keeps
    // the filters together at the top.
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);
    resize(1000, 600);
}

void TMrgProdutosCompostos::padroes()
{
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtSetor2, itens(db, QStringLiteral("select COD_DEP, NOM_DEP from DEPARTAMENTOS order by NOM_DEP")));
    // A rate of 0 still enters the list when its cod_prog reaches '16'. This code stays text in
    // the filter, while the supplier and department codes are read as integers.
    recarrega(edtTrib, itens(db, QStringLiteral("select COD_PROG, NOM_ALI from ALIQUOTAS where Aliquota>0 or cod_prog>='16' order by COD_PROG")));
}

void TMrgProdutosCompostos::executa(bool)
{
    // Gives back nothing, so the void executa can leave with "return recusa(...)". The focus moves
    // after the notice, to the box that has to be corrected.
    auto recusa = [&](QWidget* e, const QString& texto) {
        avisa(texto);
        e->setFocus();
    };
    OpcoesCompostos o;
    if (chkDataEmi2->isChecked()) {
        Periodo p;
        // lePeriodo fills p and gives back a value only on refusal, with the field and the text to
        // show. Without the tick, o.periodo keeps its default.
        if (const auto r = lePeriodo(edtDataEmi1, edtDataEmi2, u("Data de emissão"), p))
            return recusa(r->campo, r->texto);
        o.periodo = p;
    }
    FiltroSugestao f;
    // rdProduto is not asked: when neither of the other two is marked, the order falls to the
    // name.
    f.ordem = rdCodBar->isChecked() ? OrdemSugestao::Barras : rdCodRed->isChecked() ? OrdemSugestao::Codigo : OrdemSugestao::Nome;
    if (chkCodRed2->isChecked())
        if (const auto r = leCodigos(edtCodRed2, edtcodRed22, f.codigos))
            return recusa(r->campo, r->texto);
    // The three lists pass the same check before their current data is read below. Only the first
    // entry names std::tuple; the list takes its type from it and the other braces follow.
    for (const auto& [c, l, oq] : {std::tuple{chkSetor2, edtSetor2, "um departamento"}, {chkFornecedor, edtFornecedor, "um fornecedor"},
                                   {chkTrib, edtTrib, "uma tributação"}})
        if (const auto r = leEscolha(c, l, oq))
            return recusa(r->campo, r->texto);
    // The filter takes a list of departments, so the single choice becomes a list of one:
    // department 7 gives {7}.
    if (chkSetor2->isChecked())
        f.departamentos = QList<int>{edtSetor2->currentData().toInt()};
    if (chkFornecedor->isChecked())
        f.fornecedor = edtFornecedor->currentData().toInt();
    if (chkTrib->isChecked())
        f.tributacao = edtTrib->currentData().toString();
    if (chkNomePro2->isChecked())
        f.nomeInicio = edtProduto2->text();
    if (chkCodBar2->isChecked())
        f.barras = edtCodBar2->text();
    o.cupons = chkPC->isChecked();
    o.notas = chkPN->isChecked();
    const bool comparar = chkCompararCompra->isChecked();
    // o.custo points to the ProdutoAnalise member that holds the cost to compare: position 1 picks
    // compra, 2 picks compraEncargos, and anything else custoMedio. With the box off it keeps its
    // default.
    if (comparar)
        o.custo = lstCompararCompra->currentIndex() == 1   ? &ProdutoAnalise::compra
                  : lstCompararCompra->currentIndex() == 2 ? &ProdutoAnalise::compraEncargos
                                                           : &ProdutoAnalise::custoMedio;

    // Has to stay after the last refusal and before linhasCompostos, which reads through this
    // connection and transaction.
    novoRetrato(m_aplicativo);
    const QList<LinhaComposto> linhas = linhasCompostos(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, f, o);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    // The options in o go to the reading step only, so the printer is told apart whether to
    // compare and whether to show the composition.
    imprimeCompostos(m, linhas, comparar, chkComp->isChecked());
}
