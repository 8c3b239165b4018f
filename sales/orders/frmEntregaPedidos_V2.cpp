/*
 * Shows the sales that still have goods to hand over, and records their deliveries in full, item
 * by item, or by switching the pending state off. abreLista reads the sales into m_todas,
 * mostraLista filters them into m_vendas, and the current grid row picks the sale whose items
 * mostraItens loads into m_itens. A grid row is an index into its list, so grid and list are
 * refilled together. For a partial delivery, btnGeraClick lays m_itens out in gridEntrega with a
 * parallel m_entrega of typed quantities, which btnConfirmaEntregaClick checks and sends.
 * m_preenchendo is set while code fills a grid, so that the grid signals are not taken for user
 * input.
 */
#include "frmEntregaPedidos_V2.h"

#include "GradesPedidos.h"
#include "ReciboEntrega.h"

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/frmEntregaPedidos_V2_Busca.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::pedidos::celula;
using vk::pedidos::grade;
namespace ent = vk::entrega;

namespace {

// Backgrounds in gridEntrega: kVerde marks the cell to type in, kVermelho the cells that are just
// shown.
const QColor kVerde(128, 255, 128);
const QColor kVermelho(255, 128, 128);

// A value that does not convert to a Decimal counts as zero, so the sums and comparisons below
// need no check of their own.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }
QString dinheiro(const Decimal& v) { return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat()); }
// Three places, the same precision defineEntrega accepts, so a stored quantity is shown without
// loss.
QString quantidade(const Decimal& v) { return vk::ui::formatNumber(v, 3, vk::ui::regionalFormat()); }
// A column missing from the row gives an empty string, not an error.
QString texto(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

} // namespace

TfrmEntregaPedidos_V2::TfrmEntregaPedidos_V2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmEntregaPedidos_V2"));
    setWindowTitle(QStringLiteral("Entrega de pedidos pendentes"));
    auto* v = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    // Creates the button into the member passed by reference. Auto-default is switched off because
    // in a QDialog the Enter key would otherwise click a button; here Enter in edtPesquisa just
    // moves the focus to the list.
    const auto botao = [](QPushButton*& b, const char* nome, const QString& t, QWidget* pai, QHBoxLayout* l, const QString& dica = {}) {
        b = new QPushButton(t, pai);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        if (!dica.isEmpty()) b->setToolTip(dica);
        l->addWidget(b);
    };
    botao(btnVoltar, "btnVoltar", QStringLiteral("Voltar"), this, barra);
    botao(btnMarcaEntrgue, "btnMarcaEntrgue", QStringLiteral("Desativa entrega pendente"), this, barra, QStringLiteral("Cancelar entrega pendente"));
    btnConsultaEntrega = new QToolButton(this);
    btnConsultaEntrega->setObjectName(QStringLiteral("btnConsultaEntrega"));
    btnConsultaEntrega->setText(QStringLiteral("Consultar entregas"));
    btnConsultaEntrega->setToolTip(QStringLiteral("Consultar entregas"));
    // The button has no action of its own: a click opens the menu straight away, and the choice
    // there decides between one sale and all of them.
    btnConsultaEntrega->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnConsultaEntrega);
    menu->addAction(QStringLiteral("Pedido selecionado"), this, [this] { consultaEntregas(true); });
    menu->addAction(QStringLiteral("Todos os pedidos"), this, [this] { consultaEntregas(false); });
    btnConsultaEntrega->setMenu(menu);
    barra->addWidget(btnConsultaEntrega);
    botao(btnEntregatodos, "btnEntregatodos", QStringLiteral("Entregar todos os itens"), this, barra,
          QStringLiteral("Confirmar entrega de todos os itens do pedido selecionado"));
    botao(btnGera, "btnGera", QStringLiteral("Baixar itens"), this, barra, QStringLiteral("Lista entrega de itens do pedido selecionado"));
    barra->addSpacing(16);
    botao(btnPrimeiro, "btnPrimeiro", QStringLiteral("Primeiro"), this, barra);
    botao(btnAnterior, "btnAnterior", QStringLiteral("Anterior"), this, barra);
    botao(btnProximo, "btnProximo", QString::fromUtf8("Próximo"), this, barra);
    botao(btnUltimo, "btnUltimo", QString::fromUtf8("Último"), this, barra);
    auto* rotulo = new QLabel(QStringLiteral("Localizar cliente"), this);
    edtPesquisa = new QLineEdit(this);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(50);
    rotulo->setBuddy(edtPesquisa);
    barra->addWidget(rotulo);
    barra->addWidget(edtPesquisa, 1);
    v->addLayout(barra);
    gridPedidos = grade(this, "gridPedidos",
                        {{QStringLiteral("Cupom"), 80}, {QStringLiteral("Data do pedido"), 110}, {QStringLiteral("Cliente"), 300}, {QStringLiteral("Venda"), 60},
                         {QStringLiteral("Valor produtos"), 110}, {QStringLiteral("Valor total"), 110}, {QStringLiteral("Observações"), 200}});
    v->addWidget(gridPedidos, 3);
    gridItens = grade(this, "gridItens",
                      {{QStringLiteral("Item"), 50}, {QStringLiteral("Código"), 70}, {QStringLiteral("Código de barras"), 130}, {QStringLiteral("Produto"), 330},
                       {QStringLiteral("Unidade"), 70}, {QStringLiteral("Quantidade"), 100}, {QStringLiteral("Pendente"), 100},
                       {QStringLiteral("Unitário"), 100}, {QStringLiteral("Sub total"), 100}});
    v->addWidget(gridItens, 2);

    pnlEntrega = new QFrame(this);
    pnlEntrega->setObjectName(QStringLiteral("pnlEntrega"));
    auto* pe = new QVBoxLayout(pnlEntrega);
    pe->setContentsMargins(0, 0, 0, 0);
    auto* be = new QHBoxLayout;
    botao(btnVoltarEntrega, "btnVoltarEntrega", QStringLiteral("Voltar"), pnlEntrega, be);
    botao(btnCancelaEntrega, "btnCancelaEntrega", QStringLiteral("Cancelar"), pnlEntrega, be, QStringLiteral("Cancelar entrega"));
    botao(btnConfirmaEntrega, "btnConfirmaEntrega", QStringLiteral("Confirmar"), pnlEntrega, be, QStringLiteral("Confirmar entrega os itens selecionados"));
    be->addStretch();
    pe->addLayout(be);
    // The order of these columns is relied on by number: "Entrega" is column 9 in the itemChanged
    // handler, in btnGeraClick and in defineEntrega. Inserting a column before it means changing
    // all three.
    gridEntrega = grade(pnlEntrega, "gridEntrega",
                        {{QStringLiteral("Item"), 50}, {QStringLiteral("Reduzido"), 70}, {QStringLiteral("Barras"), 130}, {QStringLiteral("Produto"), 300},
                         {QStringLiteral("Unidade"), 70}, {QStringLiteral("Unitário"), 90}, {QStringLiteral("Sub total"), 90},
                         {QStringLiteral("Quantidade"), 90}, {QStringLiteral("Pendente"), 90}, {QStringLiteral("Entrega"), 90}});
    // Cells are selected singly here, since the work is done in one column.
    gridEntrega->setSelectionBehavior(QAbstractItemView::SelectItems);
    pe->addWidget(gridEntrega);
    // The panel and gridItens take turns: btnGeraClick shows the panel in place of the item grid,
    // and btnCancelaEntregaClick swaps them back.
    pnlEntrega->hide();
    v->addWidget(pnlEntrega, 2);
    resize(1200, 650);

    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnMarcaEntrgue, &QPushButton::clicked, this, &TfrmEntregaPedidos_V2::btnMarcaEntrgueClick);
    connect(btnEntregatodos, &QPushButton::clicked, this, &TfrmEntregaPedidos_V2::btnEntregatodosClick);
    connect(btnGera, &QPushButton::clicked, this, &TfrmEntregaPedidos_V2::btnGeraClick);
    // "Voltar" and "Cancelar" in the panel do the same: both drop what was typed.
    connect(btnVoltarEntrega, &QPushButton::clicked, this, &TfrmEntregaPedidos_V2::btnCancelaEntregaClick);
    connect(btnCancelaEntrega, &QPushButton::clicked, this, &TfrmEntregaPedidos_V2::btnCancelaEntregaClick);
    connect(btnConfirmaEntrega, &QPushButton::clicked, this, &TfrmEntregaPedidos_V2::btnConfirmaEntregaClick);
    connect(btnPrimeiro, &QPushButton::clicked, this, [this] { if (!m_vendas.isEmpty()) gridPedidos->setCurrentCell(0, 0); });
    connect(btnUltimo, &QPushButton::clicked, this, [this] { if (!m_vendas.isEmpty()) gridPedidos->setCurrentCell(int(m_vendas.size()) - 1, 0); });
    // The row is clamped at both ends, so the buttons stop instead of wrapping. With three sales
    // and row 2 current, "Próximo" computes qMin(2, 3) and stays on row 2.
    connect(btnAnterior, &QPushButton::clicked, this, [this] { gridPedidos->setCurrentCell(qMax(0, gridPedidos->currentRow() - 1), 0); });
    connect(btnProximo, &QPushButton::clicked, this, [this] { gridPedidos->setCurrentCell(qMin(int(m_vendas.size()) - 1, gridPedidos->currentRow() + 1), 0); });
    // Filtering works on m_todas in memory; typing does not read the list of sales again, though
    // the items of the sale that becomes current are read.
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this] { mostraLista(); });
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { gridPedidos->setFocus(); });
    // Selecting a sale by mouse, keyboard, button or posiciona goes through this one signal to
    // reach the items.
    connect(gridPedidos, &QTableWidget::currentCellChanged, this, [this] { mostraItens(); });
    // Reacts to edits in "Entrega" alone. Changes made by code are skipped through m_preenchendo;
    // without that, filling the grid or writing a value back would be handled as typing.
    connect(gridEntrega, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (m_preenchendo || i->column() != 9) return;
        defineEntrega(i->row(), i->text());
    });
    // Default way to print a receipt, held in a replaceable member. It runs after the delivery has
    // been written, so a printing error is shown and does not undo the delivery.
    imprimeRecibo = [this](int numero) {
        QString erro;
        if (!ent::imprimeRecibo(m_ctx, numero, QString(), &erro)) vk::ui::ShowMessage(erro);
    };
    // Comes last because it uses the search box and both upper grids, and depends on the
    // connections made above.
    abreLista();
}

TfrmEntregaPedidos_V2::~TfrmEntregaPedidos_V2() = default;

void TfrmEntregaPedidos_V2::abreLista()
{
    // The sale is noted by its keys before reloading, because row numbers may shift once sales
    // have left the list.
    const ent::Venda atual = vendaAtual();
    // Without a data module the list is simply empty.
    m_todas = m_ctx.aplicativo ? ent::pendentes(*m_ctx.aplicativo) : QList<QVariantMap>();
    mostraLista();
    posiciona(atual.cupom, atual.caixa);
}

void TfrmEntregaPedidos_V2::mostraLista()
{
    // Must be read before m_vendas is cleared, as vendaAtual looks the current row up in that
    // list.
    const ent::Venda atual = vendaAtual();
    const QString busca = edtPesquisa->text().trimmed();
    m_vendas.clear();
    // An empty search keeps all sales; otherwise the text may occur anywhere in the customer's
    // name, in either case: "pad" finds "Nova PADARIA".
    for (const QVariantMap& l : m_todas)
        if (busca.isEmpty() || texto(l, "NOM_CLI").contains(busca, Qt::CaseInsensitive)) m_vendas << l;
    // Emptying and refilling the grid can move its current cell; the flag keeps mostraItens from
    // running against a half-built grid.
    m_preenchendo = true;
    gridPedidos->setRowCount(0);
    for (int r = 0; r < m_vendas.size(); ++r) {
        const QVariantMap& l = m_vendas[r];
        gridPedidos->insertRow(r);
        gridPedidos->setItem(r, 0, celula(texto(l, "NRO_CUPOM")));
        gridPedidos->setItem(r, 1, celula(l.value(QStringLiteral("DATA_CUPOM")).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
        gridPedidos->setItem(r, 2, celula(texto(l, "NOM_CLI")));
        gridPedidos->setItem(r, 3, celula(texto(l, "TIP_VEN")));
        gridPedidos->setItem(r, 4, celula(dinheiro(dec(l.value(QStringLiteral("VLR_PRO")))), true));
        gridPedidos->setItem(r, 5, celula(dinheiro(dec(l.value(QStringLiteral("SUB_TOT")))), true));
        gridPedidos->setItem(r, 6, celula((texto(l, "OBS_1") + QLatin1Char(' ') + texto(l, "OBS_2")).trimmed()));
    }
    m_preenchendo = false;
    posiciona(atual.cupom, atual.caixa);
    // Needed for an empty result: posiciona then selects nothing, no signal arrives, and the items
    // of the previous sale would stay on screen.
    mostraItens();
}

// Goes to the sale with this receipt number and register; both must match, as the number alone is
// not treated as unique. A sale that is no longer listed falls back to the first row, and an empty
// list leaves the selection alone.
void TfrmEntregaPedidos_V2::posiciona(int cupom, int caixa)
{
    int linha = m_vendas.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_vendas.size(); ++r)
        if (m_vendas[r].value(QStringLiteral("NRO_CUPOM")).toInt() == cupom && m_vendas[r].value(QStringLiteral("NRO_CX")).toInt() == caixa) linha = r;
    if (linha >= 0) gridPedidos->setCurrentCell(linha, 0);
}

// The sale under the cursor, or a default Venda when no valid row is current. Callers test cupom >
// 0 before acting on it.
ent::Venda TfrmEntregaPedidos_V2::vendaAtual() const
{
    const int r = gridPedidos ? gridPedidos->currentRow() : -1;
    if (r < 0 || r >= m_vendas.size()) return {};
    const QVariantMap& l = m_vendas[r];
    return {l.value(QStringLiteral("NRO_CUPOM")).toInt(), l.value(QStringLiteral("NRO_CX")).toInt(), l.value(QStringLiteral("DATA_CUPOM")).toDate()};
}

void TfrmEntregaPedidos_V2::mostraItens()
{
    if (m_preenchendo) return;
    gridItens->setRowCount(0);
    const ent::Venda v = vendaAtual();
    // m_itens is replaced even when there is no sale, so it never keeps the items of an earlier
    // one.
    m_itens = v.cupom > 0 && m_ctx.aplicativo ? ent::itens(*m_ctx.aplicativo, v) : QList<QVariantMap>();
    for (int r = 0; r < m_itens.size(); ++r) {
        const QVariantMap& i = m_itens[r];
        gridItens->insertRow(r);
        gridItens->setItem(r, 0, celula(texto(i, "NRO_ITEM")));
        gridItens->setItem(r, 1, celula(texto(i, "COD_MER")));
        gridItens->setItem(r, 2, celula(texto(i, "COD_BAR")));
        gridItens->setItem(r, 3, celula(texto(i, "NOM_MER")));
        gridItens->setItem(r, 4, celula(texto(i, "UNI_MER")));
        gridItens->setItem(r, 5, celula(quantidade(dec(i.value(QStringLiteral("QTD_VEN")))), true));
        gridItens->setItem(r, 6, celula(quantidade(dec(i.value(QStringLiteral("QTD_PEND")))), true));
        gridItens->setItem(r, 7, celula(dinheiro(dec(i.value(QStringLiteral("VLR_UNI")))), true));
        gridItens->setItem(r, 8, celula(dinheiro(dec(i.value(QStringLiteral("SUB_TOT")))), true));
    }
}

// Opens the partial delivery panel for the current sale. It uses the items already loaded by
// mostraItens and does not read them again.
void TfrmEntregaPedidos_V2::btnGeraClick()
{
    if (vendaAtual().cupom <= 0) return;
    // Every item of the sale, also those with nothing pending; only "Entrega" is typed.
    m_entrega.clear();
    m_preenchendo = true;
    gridEntrega->setRowCount(0);
    for (int r = 0; r < m_itens.size(); ++r) {
        const QVariantMap& i = m_itens[r];
        // One zero per item keeps m_entrega the same length as m_itens and the grid, so row r
        // means the same item in all three.
        m_entrega << Decimal();
        gridEntrega->insertRow(r);
        const QStringList t{texto(i, "NRO_ITEM"), texto(i, "COD_MER"), texto(i, "COD_BAR"), texto(i, "NOM_MER").left(40), texto(i, "UNI_MER")};
        for (int c = 0; c < t.size(); ++c) gridEntrega->setItem(r, c, celula(t[c], false, kVermelho));
        gridEntrega->setItem(r, 5, celula(dinheiro(dec(i.value(QStringLiteral("VLR_UNI")))), true, kVermelho));
        gridEntrega->setItem(r, 6, celula(dinheiro(dec(i.value(QStringLiteral("SUB_TOT")))), true, kVermelho));
        gridEntrega->setItem(r, 7, celula(quantidade(dec(i.value(QStringLiteral("QTD_VEN")))), true, kVermelho));
        gridEntrega->setItem(r, 8, celula(quantidade(dec(i.value(QStringLiteral("QTD_PEND")))), true, kVermelho));
        // A plain QTableWidgetItem is editable by default, which this cell needs.
        auto* e = new QTableWidgetItem(quantidade(Decimal()));
        e->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setBackground(kVerde);
        gridEntrega->setItem(r, 9, e);
    }
    m_preenchendo = false;
    gridItens->hide();
    pnlEntrega->show();
    // btnCancelaEntregaClick enables this same set of widgets again. A widget added to one list
    // and not the other would stay disabled or never be locked.
    for (QWidget* w : {static_cast<QWidget*>(btnMarcaEntrgue), static_cast<QWidget*>(btnConsultaEntrega), static_cast<QWidget*>(btnEntregatodos),
                       static_cast<QWidget*>(btnGera), static_cast<QWidget*>(btnVoltar), static_cast<QWidget*>(gridPedidos)})
        w->setEnabled(false);
    // Puts the cursor on the first quantity, ready for typing.
    if (!m_itens.isEmpty()) gridEntrega->setCurrentCell(0, 9);
}

// Takes the text typed for one row into m_entrega and returns whether it was accepted. A refused
// text leaves the stored quantity as it was: with 2 stored, typing "abc" shows the message and the
// cell goes back to 2 with three decimals. The pending balance is not compared here but in
// btnConfirmaEntregaClick.
bool TfrmEntregaPedidos_V2::defineEntrega(int linha, const QString& t)
{
    if (linha < 0 || linha >= m_entrega.size()) return false;
    // A cleared cell means zero, not an error; other text is read in the regional number format.
    const std::optional<Decimal> q = t.trimmed().isEmpty() ? std::optional<Decimal>(Decimal()) : vk::ui::parseDecimal(t, vk::ui::regionalFormat());
    // What is no number, or negative, is refused where it was typed.
    const bool aceito = q && *q >= Decimal() && q->round(3) == *q;
    if (aceito) m_entrega[linha] = *q;
    else vk::ui::ShowMessage(QStringLiteral("Quantidade inválida."));
    // The value is written back in both cases, so the cell shows what is stored. setText raises
    // itemChanged again, and the flag stops that from calling this method a second time.
    m_preenchendo = true;
    gridEntrega->item(linha, 9)->setText(quantidade(m_entrega[linha]));
    m_preenchendo = false;
    return aceito;
}

// Closes the panel and forgets the typed quantities. It also serves as the clean-up after a
// successful delivery.
void TfrmEntregaPedidos_V2::btnCancelaEntregaClick()
{
    pnlEntrega->hide();
    gridItens->show();
    m_entrega.clear();
    for (QWidget* w : {static_cast<QWidget*>(btnMarcaEntrgue), static_cast<QWidget*>(btnConsultaEntrega), static_cast<QWidget*>(btnEntregatodos),
                       static_cast<QWidget*>(btnGera), static_cast<QWidget*>(btnVoltar), static_cast<QWidget*>(gridPedidos)})
        w->setEnabled(true);
}

void TfrmEntregaPedidos_V2::btnConfirmaEntregaClick()
{
    const ent::Venda v = vendaAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (v.cupom <= 0 || !u) return;
    QList<ent::Linha> linhas;
    Decimal soma;
    for (int r = 0; r < m_itens.size() && r < m_entrega.size(); ++r) {
        // The first item above its balance stops the whole confirmation before anything is sent.
        // With 5 pending, a typed 6 passes defineEntrega and is refused here, with the product
        // named and the panel left open for correction.
        if (m_entrega[r] > dec(m_itens[r].value(QStringLiteral("QTD_PEND")))) {
            MensagemBotao(QStringLiteral("Menssgem"),
                          QStringLiteral("Quantidade do produto ") + texto(m_itens[r], "NOM_MER") + QStringLiteral("\r\né maior que o Saldo Disponivel"), 3, 0);
            return;
        }
        soma = ArredondaCasas(2, soma + m_entrega[r]);
        // Rows left at zero are included as well, so the delivery call receives a line for each
        // item checked.
        linhas << ent::Linha{m_itens[r].value(QStringLiteral("NRO_ITEM")).toInt(), m_entrega[r]};
    }
    if (soma.isZero()) {
        MensagemBotao(QStringLiteral("Menssgem"), QStringLiteral("Nenhuma entrega informada."), 3, 0);
        return;
    }
    const bool confirma = u->Confirma(QStringLiteral("Confirma entrega de todos os itens ?"), QStringLiteral("Pergunta"), 12);
    if (!confirma) {
        abreLista();
        return;
    }
    // Starts at zero, and recibo prints nothing for zero, so a receipt needs a number set by the
    // delivery.
    int numero = 0;
    const vk::Gravacao g = ent::entrega(m_ctx, v, linhas, &numero);
    if (!g) {
        // Nothing was written: the panel stays with what was typed.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return;
    }
    recibo(numero);
    // Closing comes before reloading: m_entrega is emptied before abreLista replaces the m_itens
    // it runs parallel to.
    btnCancelaEntregaClick();
    abreLista();
}

// Delivers the current sale without opening the panel, so no quantities are passed. The list is
// read again whether the user declines, the write fails or it succeeds.
void TfrmEntregaPedidos_V2::btnEntregatodosClick()
{
    const ent::Venda v = vendaAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (v.cupom <= 0 || !u) return;
    if (u->Confirma(QStringLiteral("Confirma entrega de todos os itens ?"), QStringLiteral("Pergunta"), 12)) {
        int numero = 0;
        const vk::Gravacao g = ent::entregaTodos(m_ctx, v, &numero);
        if (g) recibo(numero);
        else Tger_uteis::mostraFalhaGravacao(g.motivo());
    }
    abreLista();
}

void TfrmEntregaPedidos_V2::btnMarcaEntrgueClick()
{
    const ent::Venda v = vendaAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (v.cupom <= 0 || !u) return;
    // Declining here returns at once, without reading the list again; after a confirmed attempt it
    // is reread even if the write failed.
    if (!u->Confirma(QStringLiteral("Deseja marcar o pedido como entregue ?"), QStringLiteral("Pergunta"), 12)) return;
    const vk::Gravacao g = ent::desativaPendente(m_ctx, v);
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
    abreLista();
}

// Shared by new deliveries and by reprints from the search window. An empty imprimeRecibo turns
// printing off.
void TfrmEntregaPedidos_V2::recibo(int numero)
{
    if (numero > 0 && imprimeRecibo) imprimeRecibo(numero);
}

// Called from the search window, which gets the result back. The list of sales is not refreshed
// here but once, when that window closes.
bool TfrmEntregaPedidos_V2::removeEntrega(int numero)
{
    const vk::Gravacao g = ent::removeEntrega(m_ctx, numero);
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
    return bool(g);
}

// Opens the delivery search, limited to the current sale or over all of them. Only the first case
// needs a sale to be selected.
void TfrmEntregaPedidos_V2::consultaEntregas(bool pedidoSelecionado)
{
    const ent::Venda v = vendaAtual();
    if (pedidoSelecionado && v.cupom <= 0) return;
    TfrmEntregaPedidos_V2_Busca busca(this);
    if (pedidoSelecionado) busca.filtraVenda(v.cupom, v.caixa);
    busca.btnGeranota->hide();
    // The search window calls back into this one to remove and print. The callbacks are set before
    // execModal, which does not return until the window closes.
    busca.eliminaEntrega = [this](int numero) { return removeEntrega(numero); };
    busca.imprimeEntrega = [this](int numero) { recibo(numero); };
    busca.setGeometry(geometry());
    // Optional hook that receives the window fully set up, just before it is shown.
    if (aoConsultar) aoConsultar(busca);
    vk::ui::execModal(busca);
    // A removed delivery can make a sale pending again.
    abreLista();
}
