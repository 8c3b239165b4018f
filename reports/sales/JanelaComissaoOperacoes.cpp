/*
 * Prints, for the selected salespeople, the sums of invoices, receipts and coupons by kind of
 * operation with the commission their rates give, and edits those rates in a panel laid over the
 * same window. For the report, executa reads the filters with leOpcoes and hands both databases to
 * imprimeComissaoOperacoes, which loads natures, rates and sums before it walks the salespeople.
 * The panel works in two steps, choosing a salesperson and then editing his grid.
 * m_vendedorCarregado and m_grade hold what is loaded, with grid row i standing for m_grade[i],
 * and escolhaDoVendedor clears them to return to the first step.
 */
#include "JanelaComissaoOperacoes.h"
#include "PecasJanelaVendas.h"

#include <reports/common/MoldeRelatorio.h>
#include <reports/common/RetratoReceber.h>
#include <reports/common/rules/ConsultaRelatorio.h>
#include <reports/common/rules/ValoresDigitados.h>

#include <core/Mensagens.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using vk::Decimal;
using namespace vk::relatorios;
using namespace vk::relatorios::vendas;

namespace vk::relatorios::vendas {

namespace {

const QString E = QStringLiteral("E");
const QString D = QStringLiteral("D");

// One row of NATUREZA as the report uses it: codigo finds the salesperson's sums, cfop leads to
// the rate, and nome is the printed label.
struct Natureza {
    int codigo;
    QString nome, cfop;
};

// Gives the natures in the order they print under NOTA FISCAL: by name, with the code settling
// equal names so that two runs list them alike. Rows with code 0 or below are left out, and the
// CFOP loses its outer blanks before it is printed or turned into a rate code.
QList<Natureza> naturezas(Base b)
{
    QList<Natureza> r;
    vk::db::Query q(b.db, QStringLiteral("select COD_NAT, NOM_NAT, CFOP from NATUREZA where (COD_NAT > 0) order by NOM_NAT, COD_NAT"), {}, b.tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.append({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString().trimmed()});
    return r;
}

// The operation column: the description gives way, the CFOP at its end is never cut.
class RotuloOperacao final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Replaces the text prepared by the base class with one already cut to the cell's width. The
    // CFOP comes from Qt::UserRole, where btnCarregarClick stores it; rows without one, and cells
    // that have no width yet, keep Qt's normal elision.
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        const QString cfop = i.data(Qt::UserRole).toString();
        if (cfop.isEmpty() || o->rect.width() <= 0)
            return;
        const QStyle* st = o->widget ? o->widget->style() : QApplication::style();
        // Item text is drawn inside a margin on both sides, so the usable width is less than the
        // text rectangle. With a frame margin of 2 it loses 2 * (2 + 1) = 6 pixels.
        const int margens = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o->widget) + 1);
        const int largura = st->subElementRect(QStyle::SE_ItemViewItemText, o, o->widget).width() - margens;
        o->text = rotuloOperacao(o->text, cfop, o->fontMetrics, largura);
        // The cut is already made; letting the view elide again at the right edge would take away
        // the CFOP.
        o->textElideMode = Qt::ElideNone;
    }
};

// A rate still being typed counts: each open editor hands its text to the grid, as leaving
// the cell would, before the rates are read.
void encerraEdicao(QTableWidget* g)
{
    for (int i = 0; i < g->rowCount(); ++i) {
        const QModelIndex c = g->model()->index(i, 1);
        if (QWidget* ed = g->indexWidget(c)) {
            QAbstractItemDelegate* d = g->itemDelegateForIndex(c);
            // commitData must come first: it moves the editor's text into the model, while closing
            // the editor alone would lose what was typed.
            emit d->commitData(ed);
            emit d->closeEditor(ed, QAbstractItemDelegate::NoHint);
        }
    }
}

void linhaValor(Molde& m, const QString& rotulo, const Decimal& base, const Decimal& comissao)
{
    m.em(20, rotulo);
    m.ate(70, valor(base));
    m.ate(80, valor(comissao));
    m.imprime();
}

} // namespace

// Cuts the description and puts the suffix back whole. If the cell has 100 pixels and " - 5102"
// takes 40 of them, the description is elided to 60 and the suffix follows it. A name that does
// not end in exactly that suffix is returned uncut.
QString rotuloOperacao(const QString& nome, const QString& cfop, const QFontMetrics& fm, int largura)
{
    const QString fim = QStringLiteral(" - ") + cfop;
    if (cfop.isEmpty() || !nome.endsWith(fim) || fm.horizontalAdvance(nome) <= largura)
        return nome;
    // When the suffix alone is wider than the cell, the room for the description is held at 0
    // instead of going negative. The CFOP is still appended in full, so the result can then be
    // wider than largura.
    return fm.elidedText(nome.chopped(fim.size()), Qt::ElideRight, std::max(0, largura - fm.horizontalAdvance(fim))) + fim;
}

// Lists the chosen salespeople, those without movement included, since missing sums read as zero
// and the heading prints regardless. When abre fails nothing has been queried yet and the caller
// gets false; after it succeeds, the run has to end in fecha.
bool imprimeComissaoOperacoes(Molde& m, Base principal, Base receber, const OpcoesComissaoOperacoes& o, const QDate& hoje)
{
    m.largura = 80;
    m.cabecalhoCurto = true;
    QStringList titulo;
    if (o.periodo)
        titulo << m.linhaTitulo({{1, o.textoPeriodo, E}});
    if (!m.abre(80, QString::fromUtf8("Relatorio totalizador de operações"), titulo, hoje))
        return false;
    ConsultaRelatorio c({QStringLiteral("Select v.cod_ven, v.nom_ven, v.com_ven"), QStringLiteral("from Vendedores v"), QStringLiteral("where (v.cod_ven>0)"),
                         QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                         QString(), QString()});
    // Both ends are included: 3 to 7 takes 3 and 7. The range is joined by AND with the single
    // salesperson below, so salesperson 9 together with that range lists nobody.
    if (o.codigos)
        c.linha(5, QStringLiteral(" AND v.cod_ven >= :cod1 AND v.cod_ven <= :cod2"),
                {{QStringLiteral("cod1"), o.codigos->first}, {QStringLiteral("cod2"), o.codigos->second}});
    if (o.vendedor)
        c.linha(8, QStringLiteral("AND (V.COD_VEN = :ven)"), {{QStringLiteral("ven"), *o.vendedor}});
    c.linha(15, o.porNome ? QStringLiteral("ORDER BY V.NOM_VEN") : QStringLiteral("ORDER BY V.COD_VEN"));

    // Everything the pages need, read once: the natures, the rates, the grouped sums.
    const QList<Natureza> nats = o.notas ? naturezas(principal) : QList<Natureza>{};
    const TaxasOperacao taxas = TaxasOperacao::le(principal.db, principal.tr);
    const SomasOperacoes s = somasOperacoes(principal.db, principal.tr, receber.db, receber.tr, o.periodo, o.notas, o.cupons, o.recebimentos);

    vk::db::Query q(principal.db, c.sql(), c.parametros(), principal.tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        m.passo();
        const int ven = q.Fields(0).AsInteger();
        m.TestaEnd(8);
        m.branco();
        m.TestaEnd(3);
        const QString cabecalho = QStringLiteral("Vendedor: ") + QString::number(ven) + QStringLiteral(" - ") + q.Fields(1).AsString();
        m.em(5, cabecalho);
        m.ate(80, QString::fromUtf8("Comissão"));
        m.imprime();
        m.em(5, QString(cabecalho.size() + 2, QLatin1Char('-')));
        m.imprime();

        // Declared outside the invoice block because the ENTRADAS and RECEBIMENTOS figures below
        // need it; it stays zero when invoices are not requested.
        Decimal entradasNotas;
        if (o.notas) {
            m.em(10, QStringLiteral("NOTA FISCAL"));
            m.imprime();
            const QHash<int, SomaNatureza> porNatureza = s.notas.value(ven);
            for (const Natureza& n : nats) {
                const SomaNatureza sn = porNatureza.value(n.codigo);
                // Added before the test below, so a nature that prints no line still counts. With
                // total 300 and entradas 300 the net is 0 and the line is skipped, yet the 300
                // reach entradasNotas.
                entradasNotas += sn.entradas;
                const Decimal liquido = sn.total - sn.entradas;
                if (liquido <= Decimal())
                    continue;
                m.TestaEnd(2);
                // The name is padded or cut to exactly 25 characters, so the cfop texts line up.
                // The commission is taken on the net amount, at the rate filed under the code
                // derived from the CFOP.
                linhaValor(m, n.nome.leftJustified(25, QLatin1Char(' '), true) + QStringLiteral(" cfop:") + n.cfop, liquido,
                           taxas.comissao(ven, codigoNatureza(n.cfop), liquido));
            }
        }
        if (o.cupons || o.recebimentos) {
            const SomaCupons cp = s.cupons.value(ven);
            const Decimal recebido = s.recebidos.value(ven);
            if (o.cupons)
                linhaValor(m, QStringLiteral("ENTRADAS"), entradasNotas, taxas.comissao(ven, QStringLiteral("NFE"), entradasNotas));
            // The entradas of invoices and coupons have rates of their own, so they come out of
            // the receipts; otherwise they would earn commission twice. With 1000 received, 200 of
            // invoice entradas and 100 of coupon entradas, the REC rate applies to 700.
            const Decimal baseRecebidos = recebido - (entradasNotas + cp.entradas);
            if (o.recebimentos) {
                m.branco();
                m.em(10, QStringLiteral("RECEBIMENTOS"));
                m.ate(70, valor(baseRecebidos));
                m.ate(80, valor(taxas.comissao(ven, QStringLiteral("REC"), baseRecebidos)));
                m.imprime();
            }
            if (o.cupons) {
                m.branco();
                m.em(10, QStringLiteral("CUPOM FISCAL"));
                m.imprime();
                linhaValor(m, QStringLiteral("A Vista"), cp.vista, taxas.comissao(ven, QStringLiteral("CFV"), cp.vista));
                linhaValor(m, QStringLiteral("ENTRADAS"), cp.entradas, taxas.comissao(ven, QStringLiteral("CFE"), cp.entradas));
                // The entradas are part of prazo and were printed just above at their own rate.
                // For prazo 500 and entradas 100, CFE applies to 100 and CFP to 400, so the two
                // lines add up to 500.
                const Decimal prazo = cp.prazo - cp.entradas;
                linhaValor(m, QStringLiteral("A Prazo"), prazo, taxas.comissao(ven, QStringLiteral("CFP"), prazo));
            }
        }
    }
    m.fecha();
    return true;
}

} // namespace vk::relatorios::vendas

// Builds the filters inside the base window's layout and the rate panel as a free child of the
// window. Fields are created before the filtro call that ties them to their check box, because it
// takes their pointers. Both salesperson combos start empty and are filled by padroes.
TMrgComissaoOpe::TMrgComissaoOpe(const Contexto& ctx, TfrmRdp& rdp, TdtmAplicativo& aplicativo, TdtmReceber& receber, QWidget* parent)
    : JanelaRelatorio(ctx, rdp, QStringLiteral("MrgComissaoOpe"), QString::fromUtf8("Comissão de operações"), false, parent, Vestido::Vestido,
                      QString::fromUtf8("Relatório de comissão de mecânicos")),
      m_aplicativo(aplicativo),
      m_receber(receber)
{
    btnConfigUf = new QToolButton(tolBar);
    btnConfigUf->setObjectName(QStringLiteral("btnConfigUf"));
    btnConfigUf->setText(QString::fromUtf8("Configurar comissões"));
    btnConfigUf->setToolTip(QString::fromUtf8("Configurar comissões"));
    // Placed by hand from the print button's position at this moment; moving btnImprimir later
    // would not carry this button along.
    btnConfigUf->setGeometry(btnImprimir->geometry().right() + 90, 2, 150, 26);
    connect(btnConfigUf, &QToolButton::clicked, this, &TMrgComissaoOpe::btnConfigUfClick);

    QWidget* area = corpo->parentWidget();
    auto* h = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    rdCodigo = opcao(area, "rdCodigo", QString::fromUtf8("Código do vendedor"));
    rdNome = opcao(area, "rdNome", QStringLiteral("Nome do vendedor"));
    esquerda->addWidget(grupo(area, QStringLiteral("Ordem de listagem"), {rdCodigo, rdNome}));
    rdTotalizaOpe = opcao(area, "rdTotalizaOpe", QString::fromUtf8("Totalizador de operações"));
    esquerda->addWidget(grupo(area, QString::fromUtf8("Modelo de impressão"), {rdTotalizaOpe}));
    esquerda->addStretch();
    h->addLayout(esquerda);

    auto* sel = new QGroupBox(QString::fromUtf8("Seleção de dados"), area);
    auto* g = new QGridLayout(sel);
    int l = 0;
    // Puts a label and its fields on one grid row; l advances in the second call, once both are
    // placed. The check boxes further down go on with the same counter, so rows follow the order
    // of the calls.
    auto linha = [&](QWidget* rotulo, const QList<QWidget*>& campos) {
        g->addWidget(rotulo, l, 0);
        g->addWidget(emLinha(sel, campos), l++, 1);
    };
    edtCodVen1 = edita(sel, "edtCodVen1", 80, 9);
    edtCodVen2 = edita(sel, "edtCodVen2", 80, 9);
    chkCodigo = filtro(sel, "chkCodigo", QString::fromUtf8("Código"), {edtCodVen1, edtCodVen2});
    linha(chkCodigo, {edtCodVen1, new QLabel(QStringLiteral("A"), sel), edtCodVen2});
    edtVendedor = lista(sel, "edtVendedor", {});
    chkVendedor = filtro(sel, "chkVendedor", QStringLiteral("Vendedor"), {edtVendedor});
    linha(chkVendedor, {edtVendedor});
    edtData1 = edita(sel, "edtData1", 100, 10);
    edtData2 = edita(sel, "edtData2", 100, 10);
    chkData = filtro(sel, "chkData", QString::fromUtf8("Data de emissão"), {edtData1, edtData2});
    linha(chkData, {edtData1, new QLabel(QStringLiteral("A"), sel), edtData2});
    auto caixa = [sel](const char* nome, const char* legenda) {
        auto* k = new QCheckBox(QString::fromUtf8(legenda), sel);
        k->setObjectName(QLatin1String(nome));
        k->setChecked(true);
        return k;
    };
    chknotas = caixa("chknotas", "Nota fiscal");
    chkCupons = caixa("chkCupons", "Cupom fiscal");
    chkRcebimentos = caixa("chkRcebimentos", "Recebimentos");
    for (QCheckBox* k : {chknotas, chkCupons, chkRcebimentos})
        g->addWidget(k, l++, 1);
    g->setRowStretch(l, 1);
    h->addWidget(sel, 1);
    corpo->addLayout(h, 1);

    // The rate panel, over the whole window while it is open.
    pnlCom = new QFrame(this);
    pnlCom->setObjectName(QStringLiteral("pnlCom"));
    // The panel must paint its own background, or the filters beneath it would show through.
    pnlCom->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(pnlCom);
    PanVen = new QFrame(pnlCom);
    PanVen->setObjectName(QStringLiteral("PanVen"));
    auto* hv = new QHBoxLayout(PanVen);
    edtVend = lista(PanVen, "edtVend", {}, 320);
    btnCarregar = new QPushButton(QString::fromUtf8("Carregar controle de comissões"), PanVen);
    btnCarregar->setObjectName(QStringLiteral("btnCarregar"));
    btnRet = new QPushButton(QStringLiteral("Retornar"), PanVen);
    btnRet->setObjectName(QStringLiteral("btnRet"));
    hv->addWidget(new QLabel(QStringLiteral("Vendedor"), PanVen));
    hv->addWidget(edtVend);
    hv->addWidget(btnCarregar);
    hv->addWidget(btnRet);
    hv->addStretch();
    v->addWidget(PanVen);
    PanDados = new QFrame(pnlCom);
    PanDados->setObjectName(QStringLiteral("PanDados"));
    auto* vd = new QVBoxLayout(PanDados);
    lblVendedor = new QLabel(PanDados);
    lblVendedor->setObjectName(QStringLiteral("lblVendedor"));
    vd->addWidget(lblVendedor);
    gridicm = new QTableWidget(0, 2, PanDados);
    gridicm->setObjectName(QStringLiteral("gridicm"));
    gridicm->setHorizontalHeaderLabels({QString::fromUtf8("Operação"), QString::fromUtf8("Comissão")});
    // The grid does not take ownership of a column delegate, so the parent given here is what
    // frees it.
    gridicm->setItemDelegateForColumn(0, new RotuloOperacao(gridicm));
    gridicm->horizontalHeader()->setMinimumSectionSize(100);
    gridicm->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gridicm->setColumnWidth(1, 110);
    gridicm->verticalHeader()->setVisible(false);
    gridicm->setMinimumWidth(360);
    gridicm->setMaximumWidth(640);
    vd->addWidget(gridicm, 1);
    auto* botoes = new QHBoxLayout;
    btnConfirma = new QPushButton(QStringLiteral("Confirmar"), PanDados);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnEliminatab = new QPushButton(QStringLiteral("Eliminar tabela"), PanDados);
    btnEliminatab->setObjectName(QStringLiteral("btnEliminatab"));
    btncancelar = new QPushButton(QStringLiteral("Cancelar"), PanDados);
    btncancelar->setObjectName(QStringLiteral("btncancelar"));
    for (QPushButton* b : {btnConfirma, btnEliminatab, btncancelar})
        botoes->addWidget(b);
    botoes->addStretch();
    vd->addLayout(botoes);
    v->addWidget(PanDados, 1);
    v->addStretch();
    pnlCom->hide();
    connect(btnCarregar, &QPushButton::clicked, this, &TMrgComissaoOpe::btnCarregarClick);
    connect(btnRet, &QPushButton::clicked, this, &TMrgComissaoOpe::btnRetClick);
    connect(btnConfirma, &QPushButton::clicked, this, &TMrgComissaoOpe::btnConfirmaClick);
    connect(btnEliminatab, &QPushButton::clicked, this, &TMrgComissaoOpe::btnEliminatabClick);
    connect(btncancelar, &QPushButton::clicked, this, &TMrgComissaoOpe::btncancelarClick);
    resize(1000, 560);
}

// The panel is in no layout, so it is resized by hand to go on covering the window. pnlCom is used
// without a null test, which relies on the constructor having created it.
void TMrgComissaoOpe::resizeEvent(QResizeEvent* e)
{
    JanelaRelatorio::resizeEvent(e);
    pnlCom->setGeometry(rect());
}

// Fills the report's combo and the panel's from one query, so both offer the same salespeople.
void TMrgComissaoOpe::padroes()
{
    const auto vendedores = itens(m_aplicativo.dtbAplicativo, QStringLiteral("select COD_VEN, NOM_VEN from VENDEDORES where COD_VEN > 0 order by NOM_VEN"));
    recarrega(edtVendedor, vendedores);
    recarrega(edtVend, vendedores);
}

// Opens the panel above the window's other children and starts from the choice of salesperson, so
// nothing from an earlier visit is left on show.
void TMrgComissaoOpe::btnConfigUfClick()
{
    pnlCom->setGeometry(rect());
    pnlCom->show();
    pnlCom->raise();
    escolhaDoVendedor();
}

// Drops whatever was typed but not saved. The grid and m_grade are emptied together because their
// rows are matched by index, and m_vendedorCarregado at 0 makes the confirm and delete handlers do
// nothing.
void TMrgComissaoOpe::escolhaDoVendedor()
{
    edtVend->setCurrentIndex(-1);
    gridicm->setRowCount(0);
    m_grade.clear();
    m_vendedorCarregado = 0;
    PanDados->hide();
    lblVendedor->hide();
    PanVen->show();
    edtVend->setFocus();
}

// Loads the chosen salesperson's rates, or does nothing while no one is chosen. His code is kept
// apart from the combo, so saving and deleting follow the person loaded here.
void TMrgComissaoOpe::btnCarregarClick()
{
    if (edtVend->currentIndex() < 0)
        return;
    m_vendedorCarregado = edtVend->currentData().toInt();
    m_grade = gradeTaxas(m_aplicativo.dtbAplicativo, nullptr, m_vendedorCarregado);
    gridicm->setRowCount(int(m_grade.size()));
    for (int i = 0; i < m_grade.size(); ++i) {
        auto* nome = new QTableWidgetItem(m_grade[i].nome);
        nome->setFlags(nome->flags() & ~Qt::ItemIsEditable);
        // The column's delegate needs the CFOP by itself to know which part to keep; the tooltip
        // shows the full name when the cell shows a cut one.
        nome->setData(Qt::UserRole, m_grade[i].cfop);
        nome->setToolTip(m_grade[i].nome);
        gridicm->setItem(i, 0, nome);
        auto* taxa = new QTableWidgetItem(valor(m_grade[i].taxa));
        taxa->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridicm->setItem(i, 1, taxa);
    }
    lblVendedor->setText(QStringLiteral("VENDEDOR: ") + edtVend->currentText());
    lblVendedor->show();
    PanVen->hide();
    PanDados->show();
    gridicm->setFocus();
    if (gridicm->rowCount() > 0)
        gridicm->setCurrentCell(0, 1);
}

// Checks the whole grid, asks, then saves it in one call. Rows that pass are copied to m_grade at
// once; if a later row fails, the database is untouched and the next confirmation reads the grid
// again from the top.
void TMrgComissaoOpe::btnConfirmaClick()
{
    if (m_vendedorCarregado <= 0)
        return;
    encerraEdicao(gridicm);
    // Every rate typed must read, a percentage from 0 to 100, before anything is written.
    for (int i = 0; i < m_grade.size(); ++i) {
        const QTableWidgetItem* it = gridicm->item(i, 1);
        const auto taxa = valorDigitado(it ? it->text() : QString());
        // Both limits are accepted: 0 and 100 pass, 101 does not. The refused row is named in the
        // message and made current so that it can be corrected.
        if (!taxa || *taxa < Decimal() || *taxa > Decimal(100)) {
            avisa(m_grade[i].nome + QString::fromUtf8(": informe a comissão em percentual de 0 a 100, com até duas casas (2,50)."));
            gridicm->setCurrentCell(i, 1);
            return;
        }
        m_grade[i].taxa = *taxa;
    }
    if (!ConfirmaSimNao(QStringLiteral("Confirmar?")))
        return;
    const vk::Gravacao g = gravaTaxas(m_ctx, m_vendedorCarregado, m_grade);
    // On failure the grid and the loaded salesperson stay as they are, so the user can try again
    // without retyping.
    if (!g) {
        avisa(g.motivo());
        return;
    }
    escolhaDoVendedor();
}

// Deletes the stored rates of the loaded salesperson, whatever the grid shows. The test for a
// loaded salesperson comes first, so no question is asked when none is loaded.
void TMrgComissaoOpe::btnEliminatabClick()
{
    if (m_vendedorCarregado <= 0 || !ConfirmaSimNao(QStringLiteral("Eliminar?")))
        return;
    const vk::Gravacao g = eliminaTaxas(m_ctx, m_vendedorCarregado);
    if (!g) {
        avisa(g.motivo());
        return;
    }
    escolhaDoVendedor();
}

void TMrgComissaoOpe::btncancelarClick()
{
    escolhaDoVendedor();
}

// Leaves the panel's state alone; btnConfigUfClick resets it at the next opening.
void TMrgComissaoOpe::btnRetClick()
{
    pnlCom->hide();
}

// Reads the fields of ticked filters; an unticked one keeps its optional empty and adds no
// condition. The first invalid field ends the reading: the user is told which filter to correct
// and the caller gets nullopt.
std::optional<OpcoesComissaoOperacoes> TMrgComissaoOpe::leOpcoes()
{
    OpcoesComissaoOperacoes o;
    auto recusa = [this](const QString& texto) -> std::optional<OpcoesComissaoOperacoes> {
        avisa(texto);
        return std::nullopt;
    };
    if (chkCodigo->isChecked()) {
        const auto c1 = inteiroDigitado(edtCodVen1->text());
        const auto c2 = inteiroDigitado(edtCodVen2->text());
        if (!c1 || !c2)
            return recusa(msgFiltro(chkCodigo->text(), "informe os dois códigos em números inteiros."));
        o.codigos = std::pair{*c1, *c2};
    }
    if (chkVendedor->isChecked()) {
        if (edtVendedor->currentIndex() < 0)
            return recusa(msgFiltro(chkVendedor->text(), "escolha o vendedor."));
        o.vendedor = edtVendedor->currentData().toInt();
    }
    if (chkData->isChecked()) {
        const auto d1 = dataDigitada(edtData1->text());
        const auto d2 = dataDigitada(edtData2->text());
        if (!d1 || !d2)
            return recusa(msgFiltro(chkData->text(), "informe datas válidas no formato dd/mm/aaaa."));
        o.periodo = std::pair{*d1, *d2};
        o.textoPeriodo = QStringLiteral("Periodo: ") + edtData1->text().trimmed() + QStringLiteral(" a ") + edtData2->text().trimmed();
    }
    o.porNome = rdNome->isChecked();
    o.notas = chknotas->isChecked();
    o.cupons = chkCupons->isChecked();
    o.recebimentos = chkRcebimentos->isChecked();
    return o;
}

// The options are checked before either module is touched, so a refused filter starts no run.
// novoRetrato is called on both modules before the report reads through their databases and
// transactions.
void TMrgComissaoOpe::executa(bool)
{
    const auto o = leOpcoes();
    if (!o)
        return;
    novoRetrato(m_aplicativo);
    novoRetrato(m_receber);
    Molde m(m_rdp, nullptr, porcento);
    preparaMolde(m);
    imprimeComissaoOperacoes(m, Base{m_aplicativo.dtbAplicativoMrg, &m_aplicativo.ibtAplicativoMrg},
                             Base{m_receber.dtbReceberMrg, &m_receber.ibtReceberMrg}, *o);
}
