/*
 * Lists bank remittances in an upper grid and the slips of the current one in a lower grid, and
 * lets the user delete a slip, delete a remittance or write its file again. Two vectors, remessas
 * and boletos, hold what was last read, and a grid row number is also the index into its vector.
 * The constructor loads both grids; the first showing then applies saved layouts, order and
 * filters to qryRemessa and loads them again. After a deletion abreRemessas rereads the upper
 * list, and that in turn refills the lower one through abreBoletos.
 */
#include "frmBoletosEliminar_v2.h"
#include <core/LayoutGrade.h>

#include <core/ger_uteis.h>
#include <data/dtmReceber.h>
#include <finance/slips/rules/RemessaBoletos.h>

#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace vk::boletos;

namespace {

// Clears just the editable flag, so the cell can still be selected and become the current one,
// which the row lookups depend on. The caller gives the new item to a table through setItem, and
// the table then owns it.
QTableWidgetItem* celula(const QString& t, bool direita = false)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// An invalid date gives an empty cell instead of a made-up day; 5 March 2024 gives "05/03/2024".
QString dataBR(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Single selection of whole rows matters here, because the actions work on currentRow alone. The
// table starts with no rows and is owned by pai. The number of columns comes from the captions, so
// a new column needs a caption, a field name in nomeiaColunas and a setItem in the matching load
// method.
QTableWidget* grade(QWidget* pai, const char* nome, const QStringList& colunas)
{
    auto* g = new QTableWidget(0, int(colunas.size()), pai);
    g->setObjectName(QLatin1String(nome));
    g->setHorizontalHeaderLabels(colunas);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setAlternatingRowColors(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setWordWrap(false); // a long line scrolls, never wraps into a cut cell
    return g;
}

} // namespace

TfrmBoletosEliminar_v2::TfrmBoletosEliminar_v2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmBoletosEliminar_v2"));
    setWindowTitle(QStringLiteral("Eliminar Boletos..."));
    resize(1100, 640);
    // The remittance list: its empty lines take the saved filters, its last the order.
    qryRemessa = std::make_unique<vk::db::Query>(m_ctx.modReceber().mainDb, &m_ctx.modReceber().mainTx);
    qryRemessa->setSql(QStringLiteral("select * from EXPORTACAO\nWhere ( CHAVECONTACORRENTE >0 )\n\n\n\n\n\n\n\n"
                                      "Order by dataExportacao, CHAVECONTACORRENTE"));
    // The quick side menu goes left of the window's body at the first showing.
    m_fora = new QHBoxLayout(this);
    auto* raiz = new QVBoxLayout;
    // The stretch of 1 lets the body take the width left over once the side menu, with no stretch
    // of its own, is inserted beside it.
    m_fora->addLayout(raiz, 1);
    auto* titulo = new QLabel(QStringLiteral("Exclusão / reenvio de boletos bancários"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);

    auto* barra = new QHBoxLayout;
    // Buttons join the bar in the order of the calls, so the sequence below is the sequence on
    // screen. The stretch added after the last one keeps them to the left.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(dica);
        barra->addWidget(b);
        return b;
    };
    btnVoltar = botao("btnVoltar", QStringLiteral("Voltar"), QString());
    btnEliminarRem = botao("btnEliminarRem", QStringLiteral("Eliminar remessa"), QStringLiteral("remessa selecionada"));
    btnExportFile = botao("btnExportFile", QStringLiteral("Exporta"), QStringLiteral("Gerar arquivo de envio da remessa selecionada"));
    btnEliminarBol = botao("btnEliminarBol", QStringLiteral("Eliminar boleto"), QStringLiteral("boleto selecionado"));
    barra->addStretch(1);
    raiz->addLayout(barra);
    pnlPesquisa = new QFrame(this);
    pnlPesquisa->setObjectName(QStringLiteral("pnlPesquisa"));
    pnlPesquisa->setFixedHeight(34);
    edtOrdem = new QComboBox(pnlPesquisa);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(pnlPesquisa);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->hide(); // the list is a plain table: only the order is chosen here
    raiz->addWidget(pnlPesquisa);

    gridRemessa = grade(this, "gridRemessa",
                        {QStringLiteral("Exportação"), QStringLiteral("Data"), QStringLiteral("Remessa ativa"), QStringLiteral("Banco"),
                         QStringLiteral("Carteira"), QStringLiteral("Nº da remessa"), QStringLiteral("Valor"), QStringLiteral("Nº de boletos"),
                         QStringLiteral("Arquivo")});
    // Field names run parallel to the captions above, nine of each, and abreRemessas fills the
    // cells by the same positions 0 to 8. A change of order has to be made in all three places.
    nomeiaColunas(gridRemessa, {QStringLiteral("CHAVECONTACORRENTE"), QStringLiteral("DATAEXPORTACAO"), QStringLiteral("REMESSA_ATIVA"),
                                QStringLiteral("NRO_BANCO"), QStringLiteral("COD_CARTEIRA"), QStringLiteral("NRO_REMESSA"),
                                QStringLiteral("VLR_REMESSA"), QStringLiteral("QTDBOLETOS"), QStringLiteral("PATHARQDESTINO")});
    raiz->addWidget(gridRemessa, 1);
    gridboletos = grade(this, "gridboletos",
                        {QStringLiteral("Data Emissão"), QStringLiteral("Boleto impresso"), QStringLiteral("Nro. Nota"), QStringLiteral("Parcela"),
                         QStringLiteral("Cliente"), QStringLiteral("Valor Parcela"), QStringLiteral("Data Vencimento"),
                         QStringLiteral("Nosso Numero"), QStringLiteral("Linha digitável")});
    // The same agreement holds for the slips: nine captions, nine field names, and the cell
    // positions written in abreBoletos.
    nomeiaColunas(gridboletos, {QStringLiteral("DATAEMISSAO"), QStringLiteral("BOLETOIMPRESSO"), QStringLiteral("NRO_TIT"),
                                QStringLiteral("NRO_PAR"), QStringLiteral("NOMESACADO"), QStringLiteral("VALORBOLETO"),
                                QStringLiteral("DATAVENCIMENTO"), QStringLiteral("NOSSONUMERO"), QStringLiteral("LINHADIGITAVEL")});
    raiz->addWidget(gridboletos, 1);
    gridboletos->horizontalHeader()->setStretchLastSection(false); // the typeable line whole, scrolled to

    // Leaving through done, and not by hiding the window, is what gets the grid layouts saved.
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnEliminarRem, &QPushButton::clicked, this, &TfrmBoletosEliminar_v2::btnEliminarRemClick);
    connect(btnExportFile, &QPushButton::clicked, this, &TfrmBoletosEliminar_v2::btnExportFileClick);
    connect(btnEliminarBol, &QPushButton::clicked, this, &TfrmBoletosEliminar_v2::btnEliminarBolClick);
    // The signal also comes when the current cell moves sideways within one row, so the slips are
    // then read again for the same remittance.
    connect(gridRemessa, &QTableWidget::currentCellChanged, this, [this] { abreBoletos(); });
    // Loads the lists before any saved filter or order is applied; this is what stays on screen if
    // the first showing finds no dialog helper or gets no menu.
    abreRemessas();
}

// Defined here, where Query.h is included, because the header only forward-declares Query and
// unique_ptr needs the complete type to destroy it.
TfrmBoletosEliminar_v2::~TfrmBoletosEliminar_v2() = default;

// Does the setup that needs the dialog helper, once. The steps build on one another: the menu
// supplies the filter list, the order combo is set up before its text is used, and the reload
// comes last so that it reads with both order and filters in place.
void TfrmBoletosEliminar_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Qt sends a show event at each showing; without this flag a second one would insert another
    // menu and connect the signals twice.
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    menuRapido = u->CriarMenuRapido(this, QStringLiteral("frmBoletosEliminar_v2"));
    if (!menuRapido) return;
    // Here the body is a layout: the menu takes its place in it instead of docking.
    vk::ui::setAlign(menuRapido, vk::ui::Align::None);
    // Fixes the menu at the width it was created with, since the layout would otherwise be free to
    // resize it.
    menuRapido->setFixedWidth(menuRapido->width());
    m_fora->insertWidget(0, menuRapido);
    // The list is looked up by object name and may be absent; then no tick signal is connected and
    // a null pointer goes on to AtivaFiltroSql.
    listFiltro = menuRapido->findChild<QListWidget*>(QStringLiteral("listFiltro"));
    if (listFiltro) connect(listFiltro, &QListWidget::itemChanged, this, &TfrmBoletosEliminar_v2::listFiltroClickCheck);
    carregaLayoutGrade(m_ctx, gridRemessa, QStringLiteral("frmBoletosEliminar_v2"));
    carregaLayoutGrade(m_ctx, gridboletos, QStringLiteral("frmBoletosEliminar_v2_bol"));
    u->ConfiguraPesquisaRapida(this, QStringLiteral("frmBoletosEliminar_v2"), pnlPesquisa, 1, edtOrdem, edtPesquisa);
    // Hidden again after the quick-search setup, which was handed this field, so that it stays out
    // of sight.
    edtPesquisa->hide();
    if (edtOrdem->count() > 0)
        u->PesquisaOrdem(QStringLiteral("frmBoletosEliminar_v2"), edtOrdem->currentText(), qryRemessa.get(), nullptr, m_campoBusca);
    // Connected after the setup above, so changes made to the combo while it is being prepared do
    // not trigger edtOrdemChange and extra reads.
    connect(edtOrdem, &QComboBox::currentIndexChanged, this, &TfrmBoletosEliminar_v2::edtOrdemChange);
    u->AtivaFiltroSql(QStringLiteral("frmBoletosEliminar_v2"), qryRemessa.get(), nullptr, nullptr, listFiltro);
    abreRemessas();
}

// QDialog's accept and reject also end in this virtual method, so closing by Esc saves the layouts
// just as the Voltar button does. The saving comes before the base call, which hides the window. A
// dialog closed without ever being shown skips it, as its grids never received the saved widths.
void TfrmBoletosEliminar_v2::done(int r)
{
    // Both grids' layouts are kept when the window closes, once it has been shown.
    if (!m_primeiraAtivacao) {
        gravaLayoutGrade(m_ctx, gridRemessa, QStringLiteral("frmBoletosEliminar_v2"));
        gravaLayoutGrade(m_ctx, gridboletos, QStringLiteral("frmBoletosEliminar_v2_bol"));
    }
    QDialog::done(r);
}

// Rewrites the order in the query through the helper and then reads again; without a helper the
// list is simply reread in its present order.
void TfrmBoletosEliminar_v2::edtOrdemChange()
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->PesquisaOrdem(QStringLiteral("frmBoletosEliminar_v2"), edtOrdem->currentText(), qryRemessa.get(), nullptr, m_campoBusca);
    abreRemessas();
}

// The helper receives the whole filter list and not the item that changed, so the query is set
// from all the ticks together before the reload.
void TfrmBoletosEliminar_v2::listFiltroClickCheck()
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->AtivaFiltroSql(QStringLiteral("frmBoletosEliminar_v2"), qryRemessa.get(), nullptr, nullptr, listFiltro);
    abreRemessas();
}

// Turns the current row into a pointer into remessas, or null when no row is current or the row
// lies outside the vector. The pointer dies as soon as abreRemessas replaces the vector, so
// callers must finish with it before reloading.
const RemessaLista* TfrmBoletosEliminar_v2::remessaEscolhida() const
{
    const int i = gridRemessa->currentRow();
    return i >= 0 && i < int(remessas.size()) ? &remessas[size_t(i)] : nullptr;
}

void TfrmBoletosEliminar_v2::abreRemessas()
{
    const RemessaLista* antes = remessaEscolhida();
    // The key is copied out now because the assignment to remessas below leaves the pointer
    // dangling. Zero stands for no choice and matches no row, as the query asks for keys above 0.
    const int chaveAntes = antes ? antes->CHAVECONTACORRENTE : 0;
    qryRemessa->Close();
    remessas = RemessasDaConsulta(*qryRemessa);
    // Keeps currentCellChanged quiet while rows are replaced and the current cell is set.
    // Otherwise abreBoletos could run in the middle of the refill; it is called once, explicitly,
    // at the end.
    const QSignalBlocker bloqueio(gridRemessa);
    gridRemessa->setRowCount(int(remessas.size()));
    // Falls back to the first row, or to -1 for an empty list. With key 15 chosen, a new list of
    // 10, 12, 15 gives row 2, while a list of 12, 18 gives row 0.
    int linha = remessas.empty() ? -1 : 0;
    for (int i = 0; i < int(remessas.size()); ++i) {
        const RemessaLista& r = remessas[size_t(i)];
        if (r.CHAVECONTACORRENTE == chaveAntes) linha = i;
        gridRemessa->setItem(i, 0, celula(QString::number(r.CHAVECONTACORRENTE), true));
        gridRemessa->setItem(i, 1, celula(dataBR(r.DATAEXPORTACAO)));
        gridRemessa->setItem(i, 2, celula(r.ativa ? QStringLiteral("Sim") : QStringLiteral("Não")));
        gridRemessa->setItem(i, 3, celula(QString::number(r.NRO_BANCO), true));
        gridRemessa->setItem(i, 4, celula(QString::number(r.COD_CARTEIRA), true));
        gridRemessa->setItem(i, 5, celula(QString::number(r.NRO_REMESSA), true));
        gridRemessa->setItem(i, 6, celula(ValorBR(r.VLR_REMESSA), true));
        gridRemessa->setItem(i, 7, celula(QString::number(r.QTDBOLETOS), true));
        gridRemessa->setItem(i, 8, celula(r.PATHARQDESTINO));
    }
    if (!gridRemessa->property("layoutGuardado").toBool()) gridRemessa->resizeColumnsToContents(); // the saved widths stay
    // With linha at -1 this leaves no current cell, so remessaEscolhida returns null and
    // abreBoletos empties the lower grid.
    gridRemessa->setCurrentCell(linha, 0);
    abreBoletos();
}

// Reads the slips of the current remittance from the database on every call; with none chosen the
// vector and the grid become empty, so no slips of an earlier choice remain.
void TfrmBoletosEliminar_v2::abreBoletos()
{
    const RemessaLista* r = remessaEscolhida();
    boletos = r ? BoletosDaRemessaLista(m_ctx.modReceber(), r->CHAVECONTACORRENTE) : std::vector<BoletoLista>{};
    gridboletos->setRowCount(int(boletos.size()));
    for (int i = 0; i < int(boletos.size()); ++i) {
        const BoletoLista& b = boletos[size_t(i)];
        gridboletos->setItem(i, 0, celula(dataBR(b.DATAEMISSAO)));
        // Just the exact value "T" reads as printed; an empty or different value shows "Não".
        gridboletos->setItem(i, 1, celula(b.BOLETOIMPRESSO == QLatin1String("T") ? QStringLiteral("Sim") : QStringLiteral("Não")));
        gridboletos->setItem(i, 2, celula(b.NRO_TIT));
        gridboletos->setItem(i, 3, celula(QString::number(b.NRO_PAR), true));
        gridboletos->setItem(i, 4, celula(b.NOMESACADO));
        gridboletos->setItem(i, 5, celula(ValorBR(b.VALORBOLETO), true));
        gridboletos->setItem(i, 6, celula(dataBR(b.DATAVENCIMENTO)));
        gridboletos->setItem(i, 7, celula(b.NOSSONUMERO));
        gridboletos->setItem(i, 8, celula(b.LINHADIGITAVEL));
    }
    if (!gridboletos->property("layoutGuardado").toBool()) gridboletos->resizeColumnsToContents(); // the saved widths stay
    // After each load the first slip becomes the current one, whichever was chosen before.
    if (!boletos.empty()) gridboletos->setCurrentCell(0, 0);
}

// Needs both a remittance and a slip row. A slip of an open remittance takes one confirmation, a
// slip of a closed one takes two, and a "no" at either leaves everything as it was.
void TfrmBoletosEliminar_v2::btnEliminarBolClick()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    const int i = gridboletos->currentRow();
    const RemessaLista* r = remessaEscolhida();
    if (!r || i < 0 || i >= int(boletos.size())) {
        dialogos.Confirma(QStringLiteral("Selecione um boleto da remessa."), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!dialogos.Confirma(QStringLiteral("Eliminar boleto selecionado ?"), QStringLiteral("Pergunta"), 12)) return;
    // The bank already holds a slip of a closed remittance: deleting it here does not take it
    // back from the bank.
    if (!r->ativa && !dialogos.Confirma(QStringLiteral("Este boleto já foi enviado ao banco na remessa %1. Eliminá-lo aqui não o retira "
                                                       "do banco. Eliminar mesmo assim ?")
                                            .arg(r->NRO_REMESSA),
                                        QStringLiteral("Pergunta"), 12))
        return;
    // Index i still fits here because boletos is not reloaded until the deletion is over.
    const ResultadoAcao a = EliminaBoletoDaRemessa(m_ctx.modReceber(), boletos[size_t(i)].CHAVEBOLETO);
    // A refusal by the rules is reported first; the state of the database write is looked at only
    // when there was no refusal.
    if (!a.recusa.isEmpty()) dialogos.Confirma(a.recusa, QStringLiteral("Mensagem"), 3);
    else if (!a.gravacao) dialogos.Confirma(a.gravacao.motivo(), QStringLiteral("Mensagem"), 3);
    // Reloads from the remittances and not just the slips, because the upper grid shows each
    // remittance's value and number of slips.
    abreRemessas();
}

void TfrmBoletosEliminar_v2::btnEliminarRemClick()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    const RemessaLista* r = remessaEscolhida();
    if (!r) {
        dialogos.Confirma(QStringLiteral("Selecione uma remessa."), QStringLiteral("Mensagem"), 3);
        return;
    }
    // Three cases: an open remittance warns that its slips go too and carries on, a closed one
    // with slips stops here, and a closed one without slips goes straight to the question. The
    // boletos vector can be tested because it holds the slips of the current row.
    if (r->ativa) {
        dialogos.Confirma(QStringLiteral("Eliminando esta remessa todos os boletos adicionados a ela serão eliminados."), QStringLiteral("Mensagem"), 3);
    } else if (!boletos.empty()) {
        dialogos.Confirma(QStringLiteral("Esta remessa não pode ser eliminada porque seus boletos ja foram enviados."), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!dialogos.Confirma(QStringLiteral("Eliminar remessa selecionada ?"), QStringLiteral("Pergunta"), 12)) return;
    const ResultadoAcao a = EliminaRemessa(m_ctx.modReceber(), r->CHAVECONTACORRENTE);
    if (!a.recusa.isEmpty()) dialogos.Confirma(a.recusa, QStringLiteral("Mensagem"), 3);
    else if (!a.gravacao) dialogos.Confirma(a.gravacao.motivo(), QStringLiteral("Mensagem"), 3);
    // The deleted key is no longer found, so the first remaining remittance becomes the current
    // one.
    abreRemessas();
}

// Writes the file of the chosen remittance again after a confirmation. The lists are not read
// again afterwards, and a message appears only if ReenviaRemessa returned one.
void TfrmBoletosEliminar_v2::btnExportFileClick()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    const RemessaLista* r = remessaEscolhida();
    if (!r) {
        dialogos.Confirma(QStringLiteral("Selecione uma remessa."), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!dialogos.Confirma(QStringLiteral("Exportar arquivo de remessa ?"), QStringLiteral("Pergunta"), 12)) return;
    const ResultadoRemessa res = ReenviaRemessa(m_ctx, m_ctx.atual(&Contexto::nfe), r->CHAVECONTACORRENTE);
    if (!res.mensagem.isEmpty()) dialogos.Confirma(res.mensagem, QStringLiteral("Mensagem"), 3);
}
