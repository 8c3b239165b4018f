/*
 * Gathers a period's movement per product, ranks it into classes A, B and C, and either prints the
 * result or draws it as a curve. A run goes through executa: leSelecao turns the fields into a
 * selection and a period, processa fills m_tabela from the movement sources, and then
 * mostraGrafico or imprimeCurvaABC uses that table. The same class serves sales and purchases;
 * m_compras picks the sources, and the widgets of the sales side stay null on the purchase side.
 * The chart panel's visibility is itself state: while it shows, executa prints the chart and reads
 * no field.
 */
#include "JanelaCurvaABC.h"

#include "CamposAnalise.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressBar>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

using namespace vk::relatorios;
using namespace vk::relatorios::estoque;
using vk::Decimal;

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString pct(const Decimal& v)
{
    return valor(v) + QStringLiteral(" %");
}

} // namespace

// The compras flag decides which widgets exist. With it set, edtTipoCusto, the processing check
// boxes and the two search buttons are not created and keep their null defaults, so code that both
// windows run must test them first, as padroes and processa do.
JanelaCurvaABC::JanelaCurvaABC(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, bool compras, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, compras ? QStringLiteral("mrgCurvaABC_Compras") : QStringLiteral("mrgCurvaABC"),
                      compras ? u("Curva ABC de compras") : u("Curva ABC de vendas"), false, parent, Vestido::Vestido,
                      compras ? u("Relatório de curva ABC de compras") : u("Relatório de Curva ABC")),
      m_aplicativo(aplicativo),
      m_compras(compras)
{
    setObjectName(compras ? QStringLiteral("mrgCurvaABC_Compras") : QStringLiteral("mrgCurvaABC"));
    btnGrafico = new QToolButton(tolBar);
    btnGrafico->setObjectName(QStringLiteral("btnGrafico"));
    btnGrafico->setText(QStringLiteral("Grafico"));
    btnGrafico->setToolTip(QStringLiteral("Grafico"));
    btnGrafico->setGeometry(btnImprimir->geometry().right() + 4, btnImprimir->y(), btnImprimir->width(), btnImprimir->height());
    connect(btnGrafico, &QToolButton::clicked, this, &JanelaCurvaABC::btnGraficoClick);

    auto* colunas = new QHBoxLayout;
    corpo->addLayout(colunas, 1);
    corpo->setContentsMargins(4, 4, 4, 4);

    auto* esquerda = new QVBoxLayout;
    rdNome = opcao(this, "rdNome", u("Nome do produto"));
    rdBarras = opcao(this, "rdBarras", u("Código de barras"));
    rdCodigo = opcao(this, "rdCodigo", u("Código reduzido"));
    esquerda->addWidget(grupo(this, u("Ordem de listagem"), {rdNome, rdBarras, rdCodigo}));
    rdProduto = opcao(this, "rdProduto", u("Por produto"));
    rdDepartamento = opcao(this, "rdDepartamento", u("Por departamento"));
    esquerda->addWidget(grupoEmLinha(this, {rdProduto, rdDepartamento}));
    if (!compras) {
        auto* custo = new QGroupBox(u("Campo de custo para cálculo do relatório"), this);
        auto* lc = new QVBoxLayout(custo);
        edtTipoCusto = new QComboBox(custo);
        edtTipoCusto->setObjectName(QStringLiteral("edtTipoCusto"));
        edtTipoCusto->addItems({u("Valor de compra"), u("Compra mais encargos"), u("Valor de custo médio")});
        lc->addWidget(edtTipoCusto);
        esquerda->addWidget(custo);
        auto caixa = [this](const char* nome, const QString& legenda, bool marcado) {
            auto* c = new QCheckBox(legenda, this);
            c->setObjectName(QLatin1String(nome));
            c->setChecked(marcado);
            return c;
        };
        chkCupons = caixa("chkCupons", u("Processar cupons"), true);
        chkNotas = caixa("chkNotas", u("Processar notas"), true);
        chkOS = caixa("chkOS", u("Processar ordem de servico"), false);
        chkFaturados = caixa("chkFaturados", u("Processa pedido / condicional faturados"), false);
        chkNaoFaturados = caixa("chkNaoFaturados", u("Processa condicional não faturados"), false);
        chkQuantidade = caixa("chkQuantidade", u("Analisar Curva por quantidade"), false);
        chkTotalizarDep = caixa("chkTotalizarDep", u("Totalizar pelo departamento"), false);
        chkQualquerPosicao = caixa("chkQualquerPosicao", u("Selecionar nome em qualquer posição"), false);
        for (QCheckBox* c : {chkCupons, chkNotas, chkOS, chkFaturados, chkNaoFaturados, chkQuantidade, chkTotalizarDep, chkQualquerPosicao})
            esquerda->addWidget(c);
    }
    auto* periodo = new QGroupBox(u("Periodo de processamento"), this);
    auto* lp = new QHBoxLayout(periodo);
    edtData1 = edita(periodo, "edtData1", 95, 10);
    edtData2 = edita(periodo, "edtData2", 95, 10);
    lp->addWidget(edtData1);
    lp->addWidget(new QLabel(QStringLiteral("a"), periodo));
    lp->addWidget(edtData2);
    lp->addStretch();
    esquerda->addWidget(periodo);
    esquerda->addStretch();
    colunas->addLayout(esquerda);

    auto* selecao = new QGroupBox(u("Seleção de dados"), this);
    auto* g = new QGridLayout(selecao);
    g->setVerticalSpacing(4);
    int l = 0;
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(selecao, campos), l++, 1);
    };
    edtNome = edita(selecao, "edtNome", 300, 50);
    maiusculas(edtNome);
    chkNome = filtro(selecao, "chkNome", u("Nome do produto"), {edtNome});
    if (!compras) {
        // Fills in the name of the product picked by code. A code with no row leaves the typed
        // name as it was, and the name is trimmed so that padding does not become part of the
        // filter.
        btnLocalizarProduto = botaoBusca(selecao, "btnLocalizarProduto", u("Localizar produto"), QStringLiteral("Produto"), [this](int codigo) {
            vk::db::Query q(m_aplicativo.dtbAplicativo, QStringLiteral("select NOM_MER from MERCADORIAS where COD_RED=:c"),
                            {{QStringLiteral("c"), codigo}}, &m_aplicativo.ibtAplicativo);
            q.Open();
            if (!q.Eof())
                edtNome->setText(q.Fields(0).AsString().trimmed());
        });
        linha(chkNome, {edtNome, btnLocalizarProduto});
    } else {
        linha(chkNome, {edtNome});
    }
    edtBarras = edita(selecao, "edtBarras", 160, 30);
    chkBarras = filtro(selecao, "chkBarras", u("Código de barras"), {edtBarras});
    linha(chkBarras, {edtBarras});
    edtCod1 = edita(selecao, "edtCod1", 80, 10);
    edtCod2 = edita(selecao, "edtCod2", 80, 10);
    edtCod1->setText(QStringLiteral("0"));
    edtCod2->setText(QStringLiteral("0"));
    chkCodigo = filtro(selecao, "chkCodigo", u("Código reduzido"), {edtCod1, edtCod2});
    linha(chkCodigo, {edtCod1, new QLabel(QStringLiteral("a"), selecao), edtCod2});
    edtFornecedor = lista(selecao, "edtFornecedor", {}, 260);
    chkFornecedor = filtro(selecao, "chkFornecedor", u("Fornecedor"), {edtFornecedor});
    if (!compras) {
        btnLocalizarFornecedor = botaoBusca(selecao, "btnLocalizarFornecedor", u("Localizar fornecedor"), QStringLiteral("Fornecedor"),
                                            [this](int codigo) {
                                                // Finds the supplier by the code stored as item
                                                // data, which leSelecao later reads back. findData
                                                // gives -1 for a code that is not in the list, and
                                                // the current choice then stays.
                                                const int i = edtFornecedor->findData(codigo);
                                                if (i >= 0)
                                                    edtFornecedor->setCurrentIndex(i);
                                            });
        linha(chkFornecedor, {edtFornecedor, btnLocalizarFornecedor});
    } else {
        linha(chkFornecedor, {edtFornecedor});
    }
    edtSetor = lista(selecao, "edtSetor", {}, 200);
    chkSetor = filtro(selecao, "chkSetor", u("Setor"), {edtSetor});
    linha(chkSetor, {edtSetor});
    lblDep = new QLabel(selecao);
    chkDepartamento = filtroDepartamentos(selecao, lblDep);
    linha(chkDepartamento, {lblDep});
    edtCurva = new QComboBox(selecao);
    edtCurva->setObjectName(QStringLiteral("edtCurva"));
    // executa takes the first character of the chosen text as the class letter, so each item must
    // go on starting with A, B or C.
    edtCurva->addItems({QStringLiteral("A - Curva A"), QStringLiteral("B - Curva B"), QStringLiteral("C - Curva C")});
    chkCurva = filtro(selecao, "chkCurva", u("Curva - A / B / C"), {edtCurva}, false);
    linha(chkCurva, {edtCurva});
    g->setRowStretch(l, 1);
    colunas->addWidget(selecao, 1);

    // ---- the chart panel, over the body while shown ----
    pnlGrafico = new QFrame(this);
    // The panel is a child of the window and sits in no layout, so posicionaGrafico has to place
    // it. The filled background hides the fields beneath it.
    pnlGrafico->setObjectName(QStringLiteral("pnlGrafico"));
    pnlGrafico->setAutoFillBackground(true);
    auto* pg = new QVBoxLayout(pnlGrafico);
    pg->setContentsMargins(4, 4, 4, 4);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Curva ABC"));
    QFont ft(QStringLiteral("Arial"), 14, QFont::Bold, true);
    chart->setTitleFont(ft);
    chart->setTitleBrush(QBrush(Qt::blue));
    chart->setBackgroundBrush(QColor(192, 192, 192));
    chart->legend()->hide();
    BarSeries1 = new QLineSeries(chart);
    BarSeries1->setObjectName(QStringLiteral("BarSeries1"));
    m_area = new QAreaSeries(BarSeries1);
    m_area->setColor(QColor(255, 128, 128));
    m_area->setBorderColor(QColor(255, 128, 128).darker());
    m_area->setPointLabelsVisible(true);
    m_area->setPointLabelsFormat(QStringLiteral("@yPoint"));
    m_area->setPointsVisible(false);
    chart->addSeries(m_area);
    auto* eixoY = new QValueAxis;
    eixoY->setTitleText(QStringLiteral("% Valores"));
    eixoY->setRange(0, 100);
    eixoY->setLabelFormat(QStringLiteral("%d"));
    auto* eixoX = new QCategoryAxis;
    eixoX->setTitleText(QStringLiteral("% Quantidade de itens"));
    eixoX->setRange(0, 100);
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(eixoY, Qt::AlignLeft);
    chart->addAxis(eixoX, Qt::AlignBottom);
    // attachAxis works only when the chart already holds both the series and the axis, hence the
    // order addSeries, addAxis, attachAxis.
    m_area->attachAxis(eixoY);
    m_area->attachAxis(eixoX);
    grafico = new QChartView(chart, pnlGrafico);
    grafico->setObjectName(QStringLiteral("grafico"));
    grafico->setRenderHint(QPainter::Antialiasing);
    pg->addWidget(grafico, 1);
    auto* totais = new QGridLayout;
    totais->addWidget(new QLabel(QStringLiteral("Venda total       % de Itens           % de Valores"), pnlGrafico), 0, 1, 1, 3);
    auto rotulo = [this](const char* nome) {
        auto* r = new QLabel(pnlGrafico);
        r->setObjectName(QLatin1String(nome));
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r->setMinimumWidth(110);
        return r;
    };
    vlra = rotulo("vlra"), ita = rotulo("ita"), vlrPa = rotulo("vlrPa");
    vlrb = rotulo("vlrb"), itb = rotulo("itb"), vlrPb = rotulo("vlrPb");
    vlrc = rotulo("vlrc"), itc = rotulo("itc"), vlrPc = rotulo("vlrPc");
    const QList<QList<QLabel*>> linhasTotais{{vlra, ita, vlrPa}, {vlrb, itb, vlrPb}, {vlrc, itc, vlrPc}};
    const char* classes[] = {"Total A", "Total B", "Total C"};
    for (int i = 0; i < 3; ++i) {
        totais->addWidget(new QLabel(QLatin1String(classes[i]), pnlGrafico), i + 1, 0);
        for (int j = 0; j < 3; ++j)
            totais->addWidget(linhasTotais[i][j], i + 1, j + 1);
    }
    totais->setColumnStretch(4, 1);
    pg->addLayout(totais);
    // Starts hidden, since a visible panel makes executa print the chart instead of running the
    // report.
    pnlGrafico->hide();
    resize(1000, 640);
}

// Sets the period to the thirty days up to today (on 31 March it starts on 1 March) and reloads
// the supplier and sector lists. Cost item 1 is the compra mais encargos choice, the same cost
// processa uses when the window has no cost list.
void JanelaCurvaABC::padroes()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    if (d)
        d->configuraBotoesSpeed(QStringLiteral("GRAFICO"), QStringLiteral("Grafico"), btnGrafico, 3, tolBar, 0);
    porcento->move(btnGrafico->geometry().right() + 20, porcento->y());
    if (edtTipoCusto)
        edtTipoCusto->setCurrentIndex(1);
    edtData1->setText(vk::relatorios::data(QDate::currentDate().addDays(-30)));
    edtData2->setText(vk::relatorios::data(QDate::currentDate()));
    vk::db::Database& db = m_aplicativo.dtbAplicativo;
    recarrega(edtFornecedor, itens(db, QStringLiteral("select CODIGO, NOME from FORNECEDORES order by NOME")));
    recarrega(edtSetor, itens(db, QStringLiteral("Select Distinct nom_setor from departamentos where nom_setor is not null order by nom_setor")));
}

void JanelaCurvaABC::resizeEvent(QResizeEvent* e)
{
    JanelaRelatorio::resizeEvent(e);
    posicionaGrafico();
}

// Does nothing while the panel or the body's parent widget is missing. mapTo turns the parent's
// top left corner into window coordinates, which the panel needs as a direct child of the window.
void JanelaCurvaABC::posicionaGrafico()
{
    // The panel takes the body's place, under the title and tool bars, beside the side menu.
    QWidget* area = corpo ? corpo->parentWidget() : nullptr;
    if (!pnlGrafico || !area)
        return;
    pnlGrafico->setGeometry(QRect(area->mapTo(this, QPoint(0, 0)), area->size()));
}

// Fills the selection and the period from the ticked filters; an unticked filter leaves its member
// untouched. The first refused field gets the message and the focus, and the method returns false
// with s and p possibly half filled, so the caller must drop them.
bool JanelaCurvaABC::leSelecao(SelecaoProdutos& s, Periodo& p)
{
    auto recusa = [&](QWidget* e, const QString& texto) {
        avisa(texto);
        e->setFocus();
        return false;
    };
    // lePeriodo and leCodigos return something only on refusal: a filled result holds the field
    // and the text to show.
    if (const auto r = lePeriodo(edtData1, edtData2, u("Periodo de processamento"), p))
        return recusa(r->campo, r->texto);
    if (chkCodigo->isChecked())
        if (const auto r = leCodigos(edtCod1, edtCod2, s.codigos))
            return recusa(r->campo, r->texto);
    if (chkFornecedor->isChecked()) {
        // With no current item, currentData would be an invalid QVariant and toInt would give 0,
        // so this is refused rather than read as supplier 0.
        if (edtFornecedor->currentIndex() < 0)
            return recusa(edtFornecedor, u("Fornecedor: escolha um fornecedor da lista."));
        s.fornecedor = edtFornecedor->currentData().toInt();
    }
    if (chkSetor->isChecked()) {
        if (edtSetor->currentText().isEmpty())
            return recusa(edtSetor, u("Setor: escolha um setor da lista."));
        s.departamentos = departamentosDoSetor(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg, edtSetor->currentText());
    }
    if (chkDepartamento->isChecked()) {
        // Both choices: the departments in both.
        QList<int> d;
        // With sector departments 1, 2, 3 and ticked ones 2, 3, 5, d becomes 2, 3. Without the
        // sector filter the ticked list is taken whole. If nothing is common, the list is empty
        // but still set, which differs from having no department filter.
        for (int c : departamentos())
            if (!s.departamentos || s.departamentos->contains(c))
                d << c;
        s.departamentos = d;
    }
    if (chkNome->isChecked()) {
        s.nome = edtNome->text();
        s.nomeEmQualquerPosicao = chkQualquerPosicao && chkQualquerPosicao->isChecked();
    }
    if (chkBarras->isChecked())
        s.barras = edtBarras->text();
    return true;
}

// Builds m_tabela in a fixed order: one movement map per source, then the data of the products
// found, then the accumulation of the maps into one table, and last the classes. The classes must
// come last because a product's rank depends on its total over the chosen sources: 30 in coupons
// and 50 in invoices have to compete as 80.
void JanelaCurvaABC::processa(const SelecaoProdutos& s, const Periodo& p)
{
    vk::db::Database& db = m_aplicativo.dtbAplicativoMrg;
    vk::db::Transaction* tr = &m_aplicativo.ibtAplicativoMrg;
    QList<MovimentoPorProduto> fontes;
    if (m_compras) {
        fontes << movimentoCompras(db, tr, p, s);
    } else {
        if (chkCupons->isChecked())
            fontes << movimentoCupons(db, tr, p, s);
        if (chkNotas->isChecked())
            fontes << movimentoNotas(db, tr, p, s);
        if (chkOS->isChecked())
            fontes << movimentoOrdens(db, tr, p, s);
        // Two check boxes make one source: both ticked give Ambos, one gives its own kind, and
        // none gives Nenhum, which skips the query. Both kinds therefore come from a single call.
        const Pacotes pac = chkFaturados->isChecked() ? (chkNaoFaturados->isChecked() ? Pacotes::Ambos : Pacotes::Faturados)
                            : chkNaoFaturados->isChecked() ? Pacotes::NaoFaturados
                                                           : Pacotes::Nenhum;
        if (pac != Pacotes::Nenhum)
            fontes << movimentoPacotes(db, tr, p, s, pac);
    }
    QList<int> codigos;
    for (const MovimentoPorProduto& f : fontes)
        codigos += f.keys();
    const QHash<int, ProdutoAnalise> produtos = produtosAnalise(db, tr, codigos);
    const QHash<int, QString> deps = nomesDepartamentos(db, tr);
    // Item 0 is the purchase value and item 2 the average cost; item 1, no choice at all and the
    // purchase window give CompraEncargos. The order of the items added in the constructor is part
    // of this rule.
    const CampoCusto custo = !edtTipoCusto                       ? CampoCusto::CompraEncargos
                             : edtTipoCusto->currentIndex() == 0 ? CampoCusto::Compra
                             : edtTipoCusto->currentIndex() == 2 ? CampoCusto::CustoMedio
                                                                 : CampoCusto::CompraEncargos;
    const bool porDep = chkTotalizarDep && chkTotalizarDep->isChecked();
    // Emptied first, so that the figures of the previous run are not added to those of this one.
    m_tabela = {};
    for (const MovimentoPorProduto& f : fontes)
        acumulaABC(m_tabela, f, produtos, deps, custo, porDep);
    classificaABC(m_tabela, chkQuantidade && chkQuantidade->isChecked());
}

// Has three outcomes: print the chart on show, draw the chart, or print the report. The
// spreadsheet flag is ignored. A refused field ends the run before processa, so m_tabela keeps the
// previous result.
void JanelaCurvaABC::executa(bool)
{
    if (pnlGrafico->isVisible()) {
        imprimeGrafico();
        return;
    }
    // Read and cleared in one step, before leSelecao can refuse, so a refused chart run does not
    // turn the next print into a chart.
    const bool paraGrafico = std::exchange(m_paraGrafico, false);
    SelecaoProdutos s;
    Periodo p;
    if (!leSelecao(s, p))
        return;
    if (!m_aplicativo.dtbAplicativoMrg.connected())
        m_aplicativo.dtmConectBancoMrg(true);
    processa(s, p);
    if (paraGrafico) {
        mostraGrafico();
        return;
    }
    OpcoesImpressaoABC o;
    o.periodo = p;
    o.porDepartamento = rdDepartamento->isChecked();
    // The curve filter only limits the printing; by now processa has classified the whole
    // selection.
    if (chkCurva->isChecked())
        o.curva = edtCurva->currentText().at(0);
    if (o.porDepartamento) {
        const QHash<int, QString> nomes = nomesDepartamentos(m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg);
        // Takes the ticked departments, or the whole list of names without that filter. rdCodigo
        // sorts by code; the other two orders sort by name, and the code decides between equal
        // names so that the order is always definite.
        QList<int> codigos = chkDepartamento->isChecked() ? departamentos() : nomes.keys();
        std::sort(codigos.begin(), codigos.end(), [&](int a, int b) {
            if (rdCodigo->isChecked())
                return a < b;
            return nomes.value(a) != nomes.value(b) ? nomes.value(a) < nomes.value(b) : a < b;
        });
        for (int c : codigos)
            o.departamentos << qMakePair(c, nomes.value(c));
    }
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeCurvaABC(m, m_tabela, o);
}

// Toggles the panel. Hiding it drops the table; showing it starts a normal run through
// btnImprimirClick with m_paraGrafico raised, which relies on executa being reached inside that
// call. Clearing the flag afterwards covers a run that ends before executa, so that a later print
// does not draw the chart.
void JanelaCurvaABC::btnGraficoClick()
{
    if (rodando())
        return;
    if (pnlGrafico->isVisible()) {
        pnlGrafico->hide();
        m_tabela = {};
        return;
    }
    m_paraGrafico = true;
    btnImprimirClick();
    m_paraGrafico = false;
}

// Draws the cumulative curve from the class shares. With A at 20 % of the items and 80 % of the
// values, B at 30 and 15, and C at 50 and 5, the points are (0, 0), (20, 80), (50, 95) and (100,
// 100). A label shows the class's own share, so the point at 50 is labelled with 30.
void JanelaCurvaABC::mostraGrafico()
{
    const auto& c = m_tabela.classes;
    struct Ponto {
        Decimal x, y;
        QString rotulo;
        QColor cor;
    };
    // The last height is fixed at 100 instead of being summed, so rounding in the three value
    // shares cannot leave the curve short of the top.
    const QList<Ponto> pontos{
        {Decimal(0), Decimal(0), QStringLiteral("0"), QColor(0, 255, 255)},
        {c[0].itens, c[0].valores, curto(c[0].itens), QColor(132, 254, 129)},
        {c[0].itens + c[1].itens, c[0].valores + c[1].valores, curto(c[1].itens), QColor(255, 255, 128)},
        {c[0].itens + c[1].itens + c[2].itens, Decimal(100), curto(c[2].itens), QColor(242, 124, 121)},
    };
    BarSeries1->clear();
    auto* eixoX = qobject_cast<QCategoryAxis*>(grafico->chart()->axes(Qt::Horizontal).value(0));
    // categoriesLabels returns a list of its own, so removing labels from the axis does not
    // disturb the loop. Old labels have to go before the new ones are appended.
    for (const QString& r : eixoX->categoriesLabels())
        eixoX->remove(r);
    QStringList usados;
    for (int i = 0; i < pontos.size(); ++i) {
        const Ponto& pt = pontos[i];
        BarSeries1->append(pt.x.toString().toDouble(), pt.y.toString().toDouble());
        BarSeries1->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, pt.cor);
        // The axis takes each label once: an equal one gets a trailing space.
        QString r = pt.rotulo;
        while (usados.contains(r))
            r += QLatin1Char(' ');
        usados << r;
        // QCategoryAxis accepts an end value only if it is above the previous one, so a class
        // without items, whose x repeats the last point, gets no label.
        eixoX->append(r, pt.x.toString().toDouble());
    }
    eixoX->setStartValue(0);
    vlra->setText(valor(c[0].vendas));
    vlrb->setText(valor(c[1].vendas));
    vlrc->setText(valor(c[2].vendas));
    ita->setText(pct(c[0].itens));
    itb->setText(pct(c[1].itens));
    itc->setText(pct(c[2].itens));
    vlrPa->setText(pct(c[0].valores));
    vlrPb->setText(pct(c[1].valores));
    vlrPc->setText(pct(c[2].valores));
    posicionaGrafico();
    pnlGrafico->show();
    pnlGrafico->raise();
}

// Prints the chart on show in landscape. The totals are copied from the panel's labels, which
// mostraGrafico filled, so paper and screen give the same figures even if the fields have changed
// since.
void JanelaCurvaABC::imprimeGrafico()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialogo(&printer, this);
    // A cancelled set-up prints nothing.
    if (vk::ui::execModal(dialogo) != QDialog::Accepted)
        return;
    QPainter p;
    // begin fails when the output cannot be opened, and nothing may be drawn on the painter after
    // that.
    if (!p.begin(&printer)) {
        avisa(u("Não foi possível imprimir o gráfico. Verifique a impressora escolhida."));
        return;
    }
    // The chart drawn as lines and text (not a picture of the screen), the totals under it.
    const QRect pagina = p.viewport();
    // The bottom fifth of the page is kept for five lines of text. With a height of 5000 the strip
    // is 1000, the line step 200 and the font 142 pixels, and the chart gets the upper 4000. The
    // lower limit of 8 keeps the font size positive on a very small page.
    const int rodape = pagina.height() / 5;
    const QRectF area(pagina.left(), pagina.top(), pagina.width(), pagina.height() - rodape);
    grafico->scene()->render(&p, area, grafico->sceneRect(), Qt::KeepAspectRatio);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(8, rodape / 7));
    p.setFont(f);
    // Columns start a tenth in from the left and follow in steps of a sixth: a width of 6000 puts
    // the row names at 600 and the figures at 1600, 2600 and 3600.
    const int alt = rodape / 5, x0 = pagina.left() + pagina.width() / 10, passo = pagina.width() / 6;
    int y = int(area.bottom()) + alt;
    p.drawText(QPoint(x0 + passo, y), QStringLiteral("% Quantidade de itens"));
    y += alt;
    const QStringList cab{QStringLiteral("Venda total"), QStringLiteral("% de Itens"), QStringLiteral("% de Valores")};
    for (int j = 0; j < 3; ++j)
        p.drawText(QPoint(x0 + passo * (j + 1), y), cab[j]);
    const QList<QList<QLabel*>> linhas{{vlra, ita, vlrPa}, {vlrb, itb, vlrPb}, {vlrc, itc, vlrPc}};
    const char* classes[] = {"Total A", "Total B", "Total C"};
    for (int i = 0; i < 3; ++i) {
        y += alt;
        p.drawText(QPoint(x0, y), QLatin1String(classes[i]));
        for (int j = 0; j < 3; ++j)
            p.drawText(QPoint(x0 + passo * (j + 1), y), linhas[i][j]->text());
    }
    p.end();
}
