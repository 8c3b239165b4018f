/*
 * Bills the open packages of one customer together. The chosen code becomes m_cliente,
 * btnSelecionarClick loads that customer's packages into m_lista, and mostraLista draws them so
 * that row r of GridC is m_lista[r]. Ticks go back into m_lista, which is what the billing reads;
 * the grid is only its picture. btnFaturarClick sums the selection, shows the closing dialog,
 * stores the result and takes the billed rows out of m_lista, so the index match must hold
 * throughout.
 */
#include "frmFaturarCondicional.h"

#include "GradesPedidos.h"
#include "frmFechamento.h"

#include <sales/orders/rules/ConsultasPedido.h>

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;
using vk::pedidos::celula;
using vk::pedidos::grade;

namespace {

QString dinheiro(const Decimal& v) { return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat()); }
QString quantidade(const Decimal& v) { return vk::ui::formatNumber(v, 3, vk::ui::regionalFormat()); }

} // namespace

TfrmFaturarCondicional::TfrmFaturarCondicional(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmFaturarCondicional"));
    setWindowTitle(QStringLiteral("Faturar cupom condicional"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    // QDialog makes its push buttons auto-default, so Enter in the code box would also click one
    // of them; setAutoDefault(false) leaves Enter to the returnPressed connection below.
    const auto botao = [&](QPushButton*& b, const char* nome, const QString& texto, QWidget* pai) {
        b = new QPushButton(texto, pai);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
    };
    botao(btnFechar, "btnFechar", QStringLiteral("Fechar Janela"), this);
    topo->addWidget(btnFechar);
    auto* rotulo = new QLabel(QStringLiteral("Cliente"), this);
    topo->addWidget(rotulo);
    edtCodigoCliente = new QLineEdit(this);
    edtCodigoCliente->setObjectName(QStringLiteral("edtCodigoCliente"));
    // Nine digits at most keep the code inside an int, so toInt() can't overflow; an empty box
    // reads as 0, which no lookup accepts.
    edtCodigoCliente->setValidator(new QIntValidator(0, 999999999, edtCodigoCliente));
    edtCodigoCliente->setMaxLength(9);
    edtCodigoCliente->setFixedWidth(100);
    rotulo->setBuddy(edtCodigoCliente);
    topo->addWidget(edtCodigoCliente);
    botao(btnPesquisaCliente, "btnPesquisaCliente", QStringLiteral("Pesquisar"), this);
    btnPesquisaCliente->setToolTip(QStringLiteral("Pesquisar Cliente"));
    topo->addWidget(btnPesquisaCliente);
    lblNomeCliente = new QLabel(this);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    topo->addWidget(lblNomeCliente, 1);
    botao(btnSelecionar, "btnSelecionar", QStringLiteral("Selecionar cupons"), this);
    topo->addWidget(btnSelecionar);
    v->addLayout(topo);

    pnlPacotes = new QFrame(this);
    pnlPacotes->setObjectName(QStringLiteral("pnlPacotes"));
    auto* p = new QVBoxLayout(pnlPacotes);
    p->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QHBoxLayout;
    botao(btnFaturar, "btnFaturar", QStringLiteral(" Faturar cupons"), pnlPacotes);
    botao(btnCancelar, "btnCancelar", QStringLiteral("Cancelar operação"), pnlPacotes);
    botao(btnMarcar, "btnMarcar", QStringLiteral("Marcar todos"), pnlPacotes);
    botao(btnDesmarcar, "btnDesmarcar", QStringLiteral("Desmarcar todos"), pnlPacotes);
    for (QPushButton* b : {btnFaturar, btnCancelar, btnMarcar, btnDesmarcar}) barra->addWidget(b);
    barra->addStretch();
    p->addLayout(barra);
    GridC = grade(pnlPacotes, "GridC", {QStringLiteral("Nro pacote"), QStringLiteral("Data"), QStringLiteral("Cliente"), QStringLiteral("Subtotal"),
                                        QStringLiteral("Operação"), QStringLiteral("Selecionar")});
    GridI = grade(pnlPacotes, "GridI", {QStringLiteral("Produto"), QStringLiteral("Complemento"), QString(), QStringLiteral("Quantidade"),
                                        QStringLiteral("Unitário"), QStringLiteral("Subtotal")});
    const int larguras[] = {90, 90, 320, 110, 110, 90};
    for (int i = 0; i < 6; ++i) GridC->setColumnWidth(i, larguras[i]);
    const int largurasI[] = {300, 260, 120, 110, 110, 110};
    for (int i = 0; i < 6; ++i) GridI->setColumnWidth(i, largurasI[i]);
    p->addWidget(GridC, 3);
    p->addWidget(GridI, 2);
    v->addWidget(pnlPacotes, 1);
    pnlPacotes->hide();
    resize(1000, 620);

    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPesquisaCliente, &QPushButton::clicked, this, &TfrmFaturarCondicional::btnPesquisaClienteClick);
    connect(edtCodigoCliente, &QLineEdit::returnPressed, this, [this] { escolheCliente(edtCodigoCliente->text().toInt()); });
    connect(btnSelecionar, &QPushButton::clicked, this, &TfrmFaturarCondicional::btnSelecionarClick);
    connect(btnFaturar, &QPushButton::clicked, this, &TfrmFaturarCondicional::btnFaturarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmFaturarCondicional::btnCancelarClick);
    connect(btnMarcar, &QPushButton::clicked, this, [this] { marcaTodos(true); });
    connect(btnDesmarcar, &QPushButton::clicked, this, [this] { marcaTodos(false); });
    // Fires on a move between columns too, so the items of the same package may be read again.
    connect(GridC, &QTableWidget::currentCellChanged, this, [this] { mostraItens(); });
    // Copies a tick made by the clerk into m_lista. Only column 5 carries a tick, and
    // m_preenchendo mutes the signals that mostraLista raises by placing cells. When marca changes
    // the box, this runs as well and stores the same value again.
    connect(GridC, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (m_preenchendo || i->column() != 5 || i->row() >= m_lista.size()) return;
        m_lista[i->row()].marcado = i->checkState() == Qt::Checked;
    });
}

TfrmFaturarCondicional::~TfrmFaturarCondicional() = default;

bool TfrmFaturarCondicional::escolheCliente(int codigo)
{
    // The old customer is dropped before the lookup, so a refused code leaves m_cliente at 0 and
    // not at the previous customer.
    m_cliente = 0;
    m_nome.clear();
    lblNomeCliente->clear();
    // A code of 0 or an absent m_ctx.receber gives an empty map and ends as a customer not found.
    const QVariantMap c = codigo > 0 && m_ctx.receber ? vk::pedido::clienteAtivo(*m_ctx.receber, codigo) : QVariantMap();
    if (c.isEmpty()) {
        // Another customer's packages never stay on screen under this one.
        m_lista.clear();
        mostraLista();
        pnlPacotes->hide();
        vk::ui::ShowMessage(QStringLiteral("Cliente não encontrado."));
        edtCodigoCliente->setFocus();
        return false;
    }
    m_cliente = codigo;
    m_nome = c.value(QStringLiteral("NOME")).toString().trimmed();
    // Writes the code back in plain form: "007" becomes "7".
    edtCodigoCliente->setText(QString::number(codigo));
    lblNomeCliente->setText(m_nome);
    return true;
}

void TfrmFaturarCondicional::btnPesquisaClienteClick()
{
    if (!m_ctx.dialogosEmUso()) return;
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    // A search that brings no positive code leaves the current customer as it was.
    if (codigo > 0) escolheCliente(codigo);
}

void TfrmFaturarCondicional::btnSelecionarClick()
{
    // The code typed and not yet confirmed counts as chosen.
    if (edtCodigoCliente->text().toInt() != m_cliente && !escolheCliente(edtCodigoCliente->text().toInt())) return;
    // Reached with an empty box and no customer: the 0 read from the box equals m_cliente, so the
    // lookup above is skipped and the message must come from here.
    if (m_cliente <= 0) {
        vk::ui::ShowMessage(QStringLiteral("Cliente não encontrado."));
        return;
    }
    // Replaces the whole list, so ticks made on an earlier selection are not carried over.
    m_lista = m_ctx.aplicativo ? vk::condicional::pacotesAbertos(*m_ctx.aplicativo, m_cliente) : QList<vk::condicional::Linha>();
    mostraLista();
    pnlPacotes->show();
}

void TfrmFaturarCondicional::mostraLista()
{
    // Placing a cell raises itemChanged; without this flag the handler would treat the filling as
    // ticks by the clerk.
    m_preenchendo = true;
    GridC->setRowCount(0);
    for (int r = 0; r < m_lista.size(); ++r) {
        const auto& l = m_lista[r];
        GridC->insertRow(r);
        GridC->setItem(r, 0, celula(QString::number(l.pacote)));
        GridC->setItem(r, 1, celula(l.data.toString(QStringLiteral("dd/MM/yyyy"))));
        GridC->setItem(r, 2, celula(l.cliente));
        GridC->setItem(r, 3, celula(dinheiro(l.subtotal), true));
        GridC->setItem(r, 4, celula(l.devolucao ? QStringLiteral("Devolução") : QStringLiteral("Venda")));
        auto* s = new QTableWidgetItem;
        // Without ItemIsEditable the cell can be ticked but not typed into.
        s->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        s->setCheckState(l.marcado ? Qt::Checked : Qt::Unchecked);
        GridC->setItem(r, 5, s);
    }
    m_preenchendo = false;
    if (!m_lista.isEmpty()) GridC->setCurrentCell(0, 0);
    // Called directly as well, because an empty list sets no current cell and GridI must still be
    // emptied.
    mostraItens();
}

void TfrmFaturarCondicional::mostraItens()
{
    GridI->setRowCount(0);
    const int r = GridC->currentRow();
    // The current row can be -1, or lie beyond m_lista while the grid is being rebuilt; GridI then
    // stays empty.
    if (r < 0 || r >= m_lista.size() || !m_ctx.aplicativo) return;
    vk::db::Query q(m_ctx.aplicativo->mainDb,
                    QStringLiteral("SELECT APE_MER, COPLEMENTO, GRADE, QTD_VEN, VLR_UNI, SUB_TOT FROM ITENSPACOTE WHERE NRO_PACOTE = :n ORDER BY NRO_ITEM"),
                    {{"n", m_lista[r].pacote}});
    int linha = 0;
    for (q.Open(); !q.Eof(); q.Next(), ++linha) {
        GridI->insertRow(linha);
        GridI->setItem(linha, 0, celula(q.value(0).toString().trimmed()));
        GridI->setItem(linha, 1, celula(q.value(1).toString().left(48).trimmed()));
        GridI->setItem(linha, 2, celula(q.value(2).toString().trimmed()));
        GridI->setItem(linha, 3, celula(quantidade(q.Fields(3).AsDecimal()), true));
        GridI->setItem(linha, 4, celula(dinheiro(q.Fields(4).AsDecimal()), true));
        GridI->setItem(linha, 5, celula(dinheiro(q.Fields(5).AsDecimal()), true));
    }
}

void TfrmFaturarCondicional::marca(int linha, bool marcado)
{
    if (linha < 0 || linha >= m_lista.size()) return;
    // m_lista is written first and the box follows, so the mark holds even if the row has no cell
    // yet. A row out of range is ignored.
    m_lista[linha].marcado = marcado;
    if (QTableWidgetItem* i = GridC->item(linha, 5)) i->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void TfrmFaturarCondicional::marcaTodos(bool marcado)
{
    for (int r = 0; r < m_lista.size(); ++r) marca(r, marcado);
}

// Only hides the panel; m_lista and its marks stay until the next btnSelecionarClick loads the
// list again.
void TfrmFaturarCondicional::btnCancelarClick() { pnlPacotes->hide(); }

void TfrmFaturarCondicional::btnFaturarClick()
{
    if (!m_ctx.aplicativo || !m_ctx.funcoesEmUso()) return;
    // s carries the totals for the dialog and, in s.linhas, the positions in m_lista of the
    // packages to bill. m_lista must not change until the removal below has used them.
    const vk::condicional::Selecao s = vk::condicional::seleciona(*m_ctx.aplicativo, m_lista);
    if (s.limitado) MensagemAtencao(QStringLiteral("Será faturado um grupo de 8 orçamentos"));
    if (s.valor <= Decimal()) {
        MensagemAtencao(QStringLiteral("Não há valores selecionados para faturar"));
        return;
    }
    TfrmFechamento f(this);
    f.ComissaoVenda = s.comissao;
    f.CodigoCliente = m_cliente;
    f.CodigoVendedor = s.vendedor;
    f.prepara(s.valor, m_nome, s.lista, s.data);
    if (antesDoFechamento) antesDoFechamento(f);
    // btnConfirmarClick ends with 1 and Cancelar with 2; Esc gives 0. Anything but 1 leaves
    // without storing, and f stays alive here so that fechamento() can still read its fields.
    if (vk::ui::execModal(f) != 1) return;
    const vk::Gravacao g = vk::condicional::fatura(m_ctx, *m_ctx.funcoesEmUso(), m_lista, s, f.fechamento(), m_cliente, m_nome, QDate::currentDate());
    if (!g) {
        // Nothing was kept: the list and its marks stay for another try.
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return;
    }
    // Goes from the last position to the first, because each removal shifts the rows after it.
    // With positions 0 and 2 of four rows, 2 goes first and then 0, leaving the old rows 1 and 3;
    // starting at 0 would make position 2 hit the old row 3. This relies on s.linhas being in
    // ascending order.
    for (int i = int(s.linhas.size()) - 1; i >= 0; --i) m_lista.removeAt(s.linhas[i]);
    mostraLista();
}
