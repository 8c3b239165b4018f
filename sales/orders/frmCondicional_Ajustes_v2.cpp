/*
 * Lists the open approvals and settles them: correcting items and customer, deleting, printing,
 * and turning one, a part of one, or several into sale packages. Each grid is filled row for row
 * from a list in memory (m_lista, m_itens, m_parcial, m_agrupar), so a grid row is an index into
 * its list and the two must change together. pacoteAtual() turns the current cell into the package
 * number on which the operations act. The writing is left to the cond functions, and after a
 * success the list is read again and positioned. Habilita_desabilita_painel() switches between
 * browsing and working on a package, and m_preenchendo keeps the code's own filling from acting as
 * the user's input.
 */
#include "frmCondicional_Ajustes_v2.h"

#include "GradesPedidos.h"
#include "ImpressorPacote.h"
#include "RelatorioComposto.h"
#include "frmCondicionalBD_V2.h"

#include <sales/orders/rules/ConsultasPedido.h>

#include <base/frmfuncvkq.h>
#include <core/DialogosArquivo.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;
using vk::pedidos::celula;
using vk::pedidos::grade;
using vk::pedidos::marca;
namespace cond = vk::condicional;

namespace {

const char* const kPergunta = "Pergunta";
// Names this window's saved filters. Loading, positioning and applying them must all use the same
// key.
const QString kChave = QStringLiteral("frmCondicional_Ajustes_v2");

// A value that has no decimal reading counts as zero, so callers need no test of their own.
Decimal dec(const QVariant& v) { return vk::decimalOf(v).value_or(Decimal()); }
QString dinheiro(const Decimal& v) { return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat()); }
// Three places, the same precision to which quantities are rounded before they are stored.
QString quantidade(const Decimal& v) { return vk::ui::formatNumber(v, 3, vk::ui::regionalFormat()); }
// The rows are stored under upper-case column names, so the name passed here must be upper case
// too. An absent column gives an empty text.
QString texto(const QVariantMap& m, const char* c) { return m.value(QLatin1String(c)).toString().trimmed(); }

} // namespace

// Builds the widgets and the connections but reads no data; the query is made by FormActivate() at
// the first show. The grids' column order matters beyond the looks, since the handlers and the
// filling methods address columns by number.
TfrmCondicional_Ajustes_v2::TfrmCondicional_Ajustes_v2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmCondicional_Ajustes_v2"));
    setWindowTitle(QStringLiteral("Ajustes e acertos de venda condicional"));
    auto* v = new QVBoxLayout(this);
    const auto botao = [](QPushButton*& b, const char* nome, const QString& t, QWidget* pai, QHBoxLayout* l, const QString& dica = {}) {
        b = new QPushButton(t, pai);
        b->setObjectName(QLatin1String(nome));
        // In a dialog a push button is auto-default and would react to Enter typed in a field;
        // this turns that off.
        b->setAutoDefault(false);
        if (!dica.isEmpty()) b->setToolTip(dica);
        l->addWidget(b);
    };
    const QString dica = QStringLiteral("venda condicional");
    // The main bar in two rows: the settlement's operations, then printing on the right.
    barraPrincipal = new QWidget(this);
    auto* bpv = new QVBoxLayout(barraPrincipal);
    bpv->setContentsMargins(0, 0, 0, 0);
    auto* bp = new QHBoxLayout;
    auto* bimp = new QHBoxLayout;
    bpv->addLayout(bp);
    bpv->addLayout(bimp);
    botao(btnVoltar, "btnVoltar", QStringLiteral("Voltar"), barraPrincipal, bp);
    botao(btnEditar, "btnEditar", QStringLiteral("Editar"), barraPrincipal, bp, dica);
    botao(btnEliminar, "btnEliminar", QStringLiteral("Eliminar"), barraPrincipal, bp, dica);
    botao(btnSalvar, "btnSalvar", QStringLiteral("Salvar"), barraPrincipal, bp, dica);
    botao(btnCancelar, "btnCancelar", QStringLiteral("Cancelar"), barraPrincipal, bp, dica);
    botao(btnGerarPacote, "btnGerarPacote", QStringLiteral("Gerar pacote de venda"), barraPrincipal, bp);
    botao(btnGerarParcial, "btnGerarParcial", QStringLiteral("Gerar pacote de venda parcial"), barraPrincipal, bp);
    botao(btnAgrupar, "btnAgrupar", QStringLiteral(" - gerar pacote de venda agrupado"), barraPrincipal, bp);
    bp->addStretch();
    bimp->addStretch();
    chkValores = new QCheckBox(QStringLiteral("Imprimir valores dos itens"), barraPrincipal);
    chkValores->setObjectName(QStringLiteral("chkValores"));
    chkObservacoes = new QCheckBox(QStringLiteral("Imprimir observações"), barraPrincipal);
    chkObservacoes->setObjectName(QStringLiteral("chkObservacoes"));
    chkObservacoes->setChecked(true);
    bimp->addWidget(chkValores);
    bimp->addWidget(chkObservacoes);
    botao(btnImprimir, "btnImprimir", QStringLiteral("Imprimir"), barraPrincipal, bimp);
    botao(btnEmail, "btnEmail", QStringLiteral("Email"), barraPrincipal, bimp);
    botao(btnPdf, "btnPdf", QStringLiteral("Pdf"), barraPrincipal, bimp);
    v->addWidget(barraPrincipal);

    barraAgrupar = new QWidget(this);
    auto* ba = new QHBoxLayout(barraAgrupar);
    ba->setContentsMargins(0, 0, 0, 0);
    botao(btnConfirmaAgrupar, "btnConfirmaAgrupar", QStringLiteral("Confirma agrupar"), barraAgrupar, ba, QStringLiteral("agrupamento de condicional"));
    botao(btnCancelaAgrupar, "btnCancelaAgrupar", QStringLiteral("Cancela agrupar"), barraAgrupar, ba);
    botao(btnVoltarAgrupar, "btnVoltarAgrupar", QStringLiteral("Voltar"), barraAgrupar, ba);
    botao(btnSomarAgrupados, "btnSomarAgrupados", QStringLiteral("Somar condicional agrupados"), barraAgrupar, ba);
    lblTotalAgrupados = new QLabel(QStringLiteral("Total de condicional agrupados: 0.00"), barraAgrupar);
    lblTotalAgrupados->setObjectName(QStringLiteral("lblTotalAgrupados"));
    ba->addWidget(lblTotalAgrupados);
    ba->addStretch();
    chkMesmoCodigo = new QCheckBox(QStringLiteral("Agrupar produtos com mesmo código"), barraAgrupar);
    chkMesmoCodigo->setObjectName(QStringLiteral("chkMesmoCodigo"));
    chkMesmoCodigo->setChecked(true);
    ba->addWidget(chkMesmoCodigo);
    barraAgrupar->hide();
    v->addWidget(barraAgrupar);

    barraNavegacao = new QWidget(this);
    auto* bn = new QHBoxLayout(barraNavegacao);
    bn->setContentsMargins(0, 0, 0, 0);
    botao(btnPrimeiro, "btnPrimeiro", QStringLiteral("Primeiro"), barraNavegacao, bn);
    botao(btnAnterior, "btnAnterior", QStringLiteral("Anterior"), barraNavegacao, bn);
    botao(btnProximo, "btnProximo", QString::fromUtf8("Próximo"), barraNavegacao, bn);
    botao(btnUltimo, "btnUltimo", QString::fromUtf8("Último"), barraNavegacao, bn);
    bn->addSpacing(20);
    auto* pesq = new QLabel(QStringLiteral("Localizar cliente"), barraNavegacao);
    edtPesquisa = new QLineEdit(barraNavegacao);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setMaxLength(50);
    pesq->setBuddy(edtPesquisa);
    bn->addWidget(pesq);
    bn->addWidget(edtPesquisa, 1);
    v->addWidget(barraNavegacao);

    // The edit panel: the package, the item bar, the return boxes, the item and customer panels.
    pnlEdicao = new QFrame(this);
    pnlEdicao->setObjectName(QStringLiteral("pnlEdicao"));
    pnlEdicao->setFrameShape(QFrame::StyledPanel);
    auto* pe = new QVBoxLayout(pnlEdicao);
    lblPacote = new QLabel(pnlEdicao);
    lblPacote->setObjectName(QStringLiteral("lblPacote"));
    lblPacote->setWordWrap(true);
    pe->addWidget(lblPacote);
    auto* bi = new QHBoxLayout;
    botao(btnVoltarItem, "btnVoltarItem", QStringLiteral("Voltar"), pnlEdicao, bi);
    botao(btnIncluirItem, "btnIncluirItem", QStringLiteral("Incluir"), pnlEdicao, bi, QStringLiteral("item"));
    botao(btnEditarItem, "btnEditarItem", QStringLiteral("Editar"), pnlEdicao, bi, QStringLiteral("item"));
    botao(btnClienteItem, "btnClienteItem", QStringLiteral("Editar cliente / vendedor"), pnlEdicao, bi, QStringLiteral("cliente / vendedor"));
    botao(btnEliminarItem, "btnEliminarItem", QStringLiteral("Eliminar"), pnlEdicao, bi, QStringLiteral("item"));
    botao(btnSalvarItem, "btnSalvarItem", QStringLiteral("Salvar"), pnlEdicao, bi, QStringLiteral("item"));
    botao(btnCancelarItem, "btnCancelarItem", QStringLiteral("Cancelar"), pnlEdicao, bi, QStringLiteral("item"));
    bi->addSpacing(16);
    auto* lb = new QLabel(QStringLiteral("Eliminar item por código de barras"), pnlEdicao);
    edtEliminaBarras = new QLineEdit(pnlEdicao);
    edtEliminaBarras->setObjectName(QStringLiteral("edtEliminaBarras"));
    edtEliminaBarras->setMaxLength(20);
    lb->setBuddy(edtEliminaBarras);
    auto* lr = new QLabel(QStringLiteral("Eliminar item por referência"), pnlEdicao);
    edtEliminaReferencia = new QLineEdit(pnlEdicao);
    edtEliminaReferencia->setObjectName(QStringLiteral("edtEliminaReferencia"));
    edtEliminaReferencia->setMaxLength(20);
    lr->setBuddy(edtEliminaReferencia);
    bi->addWidget(lb);
    bi->addWidget(edtEliminaBarras, 1);
    bi->addWidget(lr);
    bi->addWidget(edtEliminaReferencia, 1);
    pe->addLayout(bi);

    // Makes the edit fields of both panels. The numeric ones get a validator for the regional
    // format, the same format with which numero() reads them back.
    const auto edit = [](QWidget* pai, const char* nome, int tamanho, bool num) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        if (num) {
            e->setAlignment(Qt::AlignRight);
            e->setValidator(new vk::ui::NumberValidator(e, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
        }
        return e;
    };
    pnlItem = new QFrame(pnlEdicao);
    pnlItem->setObjectName(QStringLiteral("pnlItem"));
    auto* gi = new QGridLayout(pnlItem);
    gi->setContentsMargins(0, 0, 0, 0);
    edtMercadorias = edit(pnlItem, "edtMercadorias", 50, false);
    edtReferencia = edit(pnlItem, "edtReferencia", 20, false);
    edtReduzido = edit(pnlItem, "edtReduzido", 9, false);
    // A product code is a plain integer. Nine digits at most keep it inside an int, which is what
    // the look-up converts it to.
    edtReduzido->setValidator(new QIntValidator(0, 999999999, edtReduzido));
    edtQuantidade = edit(pnlItem, "edtQuantidade", 12, true);
    edtUnitario = edit(pnlItem, "edtUnitario", 12, true);
    edtTotal = edit(pnlItem, "edtTotal", 14, true);
    const QStringList rotulos{QStringLiteral("Código de barras / Nome"), QStringLiteral("Referência"), QStringLiteral("Código"),
                              QStringLiteral("Quantidade"), QStringLiteral("Valor unitário"), QStringLiteral("Total")};
    // Must stay in the same order as the labels above, since both are walked by one index.
    QLineEdit* const eds[] = {edtMercadorias, edtReferencia, edtReduzido, edtQuantidade, edtUnitario, edtTotal};
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(rotulos[i], pnlItem);
        l->setBuddy(eds[i]);
        gi->addWidget(l, 0, i);
        gi->addWidget(eds[i], 1, i);
    }
    gi->setColumnStretch(0, 3);
    lblProduto = new QLabel(pnlItem);
    lblProduto->setObjectName(QStringLiteral("lblProduto"));
    gi->addWidget(lblProduto, 2, 0, 1, 6);
    pnlItem->hide();
    pe->addWidget(pnlItem);

    pnlCliente = new QFrame(pnlEdicao);
    pnlCliente->setObjectName(QStringLiteral("pnlCliente"));
    auto* gc = new QGridLayout(pnlCliente);
    gc->setContentsMargins(0, 0, 0, 0);
    cmbCliente = new QComboBox(pnlCliente);
    cmbCliente->setObjectName(QStringLiteral("cmbCliente"));
    cmbVendedor = new QComboBox(pnlCliente);
    cmbVendedor->setObjectName(QStringLiteral("cmbVendedor"));
    cmbTransportador = new QComboBox(pnlCliente);
    cmbTransportador->setObjectName(QStringLiteral("cmbTransportador"));
    edtObs1 = edit(pnlCliente, "edtObs1", 80, false);
    edtObs2 = edit(pnlCliente, "edtObs2", 80, false);
    edtComissao = edit(pnlCliente, "edtComissao", 6, true);
    const QList<QPair<QString, QWidget*>> campos{{QStringLiteral("Cliente"), cmbCliente}, {QStringLiteral("Vendedor"), cmbVendedor},
                                                 {QStringLiteral("Transportador"), cmbTransportador}, {QStringLiteral("Comissão %"), edtComissao},
                                                 {QStringLiteral("Observação 1"), edtObs1}, {QStringLiteral("Observação 2"), edtObs2}};
    // Two fields to a row, each a label and its widget: field 3 goes to row 1, with the label in
    // column 2 and the widget in column 3. The label is remembered by its widget so that
    // btnClienteClick() can hide both.
    for (int i = 0; i < campos.size(); ++i) {
        auto* l = new QLabel(campos[i].first, pnlCliente);
        l->setBuddy(campos[i].second);
        m_rotulosCliente.insert(campos[i].second, l);
        gc->addWidget(l, i / 2, (i % 2) * 2);
        gc->addWidget(campos[i].second, i / 2, (i % 2) * 2 + 1);
    }
    gc->setColumnStretch(1, 1);
    gc->setColumnStretch(3, 1);
    pnlCliente->hide();
    pe->addWidget(pnlCliente);
    pnlEdicao->hide();
    v->addWidget(pnlEdicao);

    // The pages are the list at index 0, the partial sale at 1 and the grouping at 2.
    // btnGerarParcialClick() selects its page by number, so a page put in before it would change
    // what opens.
    paginas = new QStackedWidget(this);
    paginas->setObjectName(QStringLiteral("paginas"));
    GridCondicional = grade(paginas, "GridCondicional",
                            {{QStringLiteral("Número"), 80}, {QStringLiteral("Data"), 90}, {QStringLiteral("Codigo"), 70}, {QStringLiteral("Cliente"), 330},
                             {QStringLiteral("Sub total"), 100}, {QString(), 180}, {QStringLiteral("Comissão %"), 90}, {QStringLiteral("Vendedor"), 200}});
    paginas->addWidget(GridCondicional);
    auto* parcial = new QWidget(paginas);
    auto* pp = new QVBoxLayout(parcial);
    pp->setContentsMargins(0, 0, 0, 0);
    auto* ordens = new QHBoxLayout;
    rbOrdemNome = new QRadioButton(QStringLiteral("Ordem nome"), parcial);
    rbOrdemNome->setObjectName(QStringLiteral("rbOrdemNome"));
    rbOrdemNome->setChecked(true);
    rbOrdemCodigo = new QRadioButton(QStringLiteral("Ordem código"), parcial);
    rbOrdemCodigo->setObjectName(QStringLiteral("rbOrdemCodigo"));
    ordens->addWidget(rbOrdemNome);
    ordens->addWidget(rbOrdemCodigo);
    ordens->addStretch();
    pp->addLayout(ordens);
    // Columns 3 (partial quantity), 6 (whole item) and 7 (part of it) are read and written by
    // number in the change handler and in marcaParcial().
    GridItensNovo = grade(parcial, "GridItensNovo",
                          {{QStringLiteral("Código de barras"), 140}, {QStringLiteral("Produto"), 330}, {QStringLiteral("Quantidade"), 100},
                           {QStringLiteral("Qtd parcial"), 100}, {QStringLiteral("Unitário"), 100}, {QStringLiteral("Sub total"), 100},
                           {QStringLiteral("Total"), 60}, {QStringLiteral("Parcial"), 60}});
    pp->addWidget(GridItensNovo);
    paginas->addWidget(parcial);
    // Column 5 holds the tick that chooses a package for grouping. The change handler and
    // marcaAgrupar() know it by that number.
    GridAgrupar = grade(paginas, "GridAgrupar",
                        {{QStringLiteral("Número"), 80}, {QStringLiteral("Data"), 90}, {QStringLiteral("Cliente"), 330}, {QStringLiteral("Sub total"), 100},
                         {QString(), 150}, {QStringLiteral("Selecionar"), 80}, {QStringLiteral("Comissão %"), 90}, {QStringLiteral("Vendedor"), 200}});
    paginas->addWidget(GridAgrupar);
    // The saved filters beside the list, as on the other lists of the program.
    auto* centro = new QHBoxLayout;
    pnlFiltros = new QFrame(this);
    pnlFiltros->setObjectName(QStringLiteral("pnlFiltros"));
    pnlFiltros->setFixedWidth(190);
    auto* pf = new QVBoxLayout(pnlFiltros);
    pf->setContentsMargins(0, 0, 0, 0);
    pf->addWidget(new QLabel(QStringLiteral("Filtrar por..."), pnlFiltros));
    listFiltro = new QListWidget(pnlFiltros);
    listFiltro->setObjectName(QStringLiteral("listFiltro"));
    listFiltro->setToolTip(QStringLiteral("Filtrar por..."));
    pf->addWidget(listFiltro, 1);
    pf->addStretch(0);
    centro->addWidget(pnlFiltros);
    centro->addWidget(paginas, 1);
    v->addLayout(centro, 3);
    GridItens = grade(this, "GridItens",
                      {{QStringLiteral("Código"), 70}, {QStringLiteral("Código de barras"), 130}, {QStringLiteral("Referencia"), 100},
                       {QStringLiteral("Produto"), 300}, {QString(), 120}, {QStringLiteral("Quantidade"), 100}, {QStringLiteral("Valor Unitário"), 110},
                       {QStringLiteral("Subtotal"), 100}});
    v->addWidget(GridItens, 2);
    resize(1200, 660);

    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnEditar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnEditarClick);
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnEliminarClick);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnCancelarClick);
    connect(btnGerarPacote, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnGerarPacoteClick);
    connect(btnGerarParcial, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnGerarParcialClick);
    connect(btnAgrupar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnAgruparClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnImprimirClick);
    connect(btnEmail, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnEmailClick);
    connect(btnPdf, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnPdfClick);
    connect(btnConfirmaAgrupar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnConfirmaAgruparClick);
    connect(btnCancelaAgrupar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnCancelaAgruparClick);
    connect(btnVoltarAgrupar, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnCancelaAgruparClick);
    connect(btnSomarAgrupados, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnSomarAgrupadosClick);
    // Leaves the package edit altogether, unlike btnCancelarItem, which only closes the item or
    // customer panel.
    connect(btnVoltarItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnCancelarClick);
    connect(btnIncluirItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnIncluirItemClick);
    connect(btnEditarItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnEditarItemClick);
    connect(btnClienteItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnClienteClick);
    connect(btnEliminarItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnEliminarItemClick);
    connect(btnSalvarItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnSalvarItemClick);
    connect(btnCancelarItem, &QPushButton::clicked, this, &TfrmCondicional_Ajustes_v2::btnCancelarItemClick);
    connect(edtEliminaBarras, &QLineEdit::returnPressed, this, &TfrmCondicional_Ajustes_v2::eliminaPorBarras);
    connect(edtEliminaReferencia, &QLineEdit::returnPressed, this, &TfrmCondicional_Ajustes_v2::eliminaPorReferencia);
    connect(edtMercadorias, &QLineEdit::returnPressed, this, [this] { carregaProduto(QStringLiteral("COD_BAR"), edtMercadorias->text()); });
    connect(edtReferencia, &QLineEdit::returnPressed, this, [this] { carregaProduto(QStringLiteral("REF_MER"), edtReferencia->text()); });
    // With a validator set, returnPressed comes only for acceptable input, so Enter in an empty
    // code field starts no look-up.
    connect(edtReduzido, &QLineEdit::returnPressed, this, [this] { carregaProduto(QStringLiteral("COD_RED"), edtReduzido->text()); });
    for (QLineEdit* e : {edtQuantidade, edtUnitario}) connect(e, &QLineEdit::editingFinished, this, &TfrmCondicional_Ajustes_v2::recalculaTotal);
    connect(btnPrimeiro, &QPushButton::clicked, this, [this] { if (!m_lista.isEmpty()) GridCondicional->setCurrentCell(0, 0); });
    connect(btnUltimo, &QPushButton::clicked, this, [this] { if (!m_lista.isEmpty()) GridCondicional->setCurrentCell(int(m_lista.size()) - 1, 0); });
    // Held at the first row. With no current row the grid reports -1, and the step leads to row 0
    // as well.
    connect(btnAnterior, &QPushButton::clicked, this, [this] { GridCondicional->setCurrentCell(qMax(0, GridCondicional->currentRow() - 1), 0); });
    connect(btnProximo, &QPushButton::clicked, this,
            [this] { GridCondicional->setCurrentCell(qMin(int(m_lista.size()) - 1, GridCondicional->currentRow() + 1), 0); });
    connect(edtPesquisa, &QLineEdit::textChanged, this, [this](const QString& t) {
        // The quick search positions on the first customer whose name holds the text.
        const QString busca = t.trimmed();
        if (busca.isEmpty()) return;
        // Searches from the top at each keystroke, so further letters can move the position in
        // either direction. Without a match the current row stays.
        for (int r = 0; r < m_lista.size(); ++r)
            if (texto(m_lista[r], "NOM_CLI").contains(busca, Qt::CaseInsensitive)) {
                GridCondicional->setCurrentCell(r, 0);
                return;
            }
    });
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { GridCondicional->setFocus(); });
    connect(listFiltro, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_ctx.dialogosEmUso() || !qryPacote) return;
        // The number is taken before the list is replaced. If the new filter leaves that package
        // out, posiciona() goes to the first row.
        const int manter = pacoteAtual();
        listFiltro->setCurrentItem(item);
        m_ctx.dialogosEmUso()->AtivaFiltroSql(kChave, qryPacote.get(), nullptr, nullptr, listFiltro);
        leLista();
        mostraLista();
        posiciona(manter);
    });
    connect(GridCondicional, &QTableWidget::currentCellChanged, this, [this] { mostraItens(); });
    connect(GridAgrupar, &QTableWidget::currentCellChanged, this, [this] { mostraItens(); });
    // Keeps m_agruparMarcado in step with the ticks. The test of m_preenchendo matters while the
    // grid is being built, when each new cell raises this signal too.
    connect(GridAgrupar, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (m_preenchendo || i->column() != 5 || i->row() >= m_agruparMarcado.size()) return;
        m_agruparMarcado[i->row()] = i->checkState() == Qt::Checked;
    });
    // Turns the user's change in a row into one consistent state through marcaParcial(). Ticking
    // one box clears the other, and unticking either clears both along with the typed quantity.
    connect(GridItensNovo, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (m_preenchendo || i->row() >= m_parcial.size()) return;
        const int r = i->row();
        if (i->column() == 6) marcaParcial(r, i->checkState() == Qt::Checked, false);
        else if (i->column() == 7) marcaParcial(r, false, i->checkState() == Qt::Checked);
        else if (i->column() == 3) {
            // Text that is no number, or a negative one, unmarks the row. The upper limit is not
            // tested here but in btnSalvarClick().
            const std::optional<Decimal> q = vk::ui::parseDecimal(i->text(), vk::ui::regionalFormat());
            if (!q || *q < Decimal()) {
                vk::ui::ShowMessage(QStringLiteral("Quantidade parcial não permitida."));
                marcaParcial(r, false, false);
                return;
            }
            // Stored before marcaParcial() is called, because that method writes the list's value
            // back into the cell. Typing 2.5 shows 2.500 and ticks the partial box; typing 0
            // leaves the row unmarked.
            m_parcial[r].parcial = q->round(3);
            marcaParcial(r, false, *q > Decimal());
        }
    });
    for (QRadioButton* r : {rbOrdemNome, rbOrdemCodigo}) connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the order raises this signal for both buttons; the one switched off is
            // ignored so that the sort runs once. The list itself is sorted and the grid redrawn
            // from it, which keeps row numbers and list indexes equal.
            if (!on) return;
            std::sort(m_parcial.begin(), m_parcial.end(), [this](const LinhaParcial& a, const LinhaParcial& b) {
                return rbOrdemNome->isChecked() ? a.nome < b.nome : a.barras < b.barras;
            });
            mostraParcial();
        });
}

TfrmCondicional_Ajustes_v2::~TfrmCondicional_Ajustes_v2() = default;

// A setting counts as off when there is no configuration store.
bool TfrmCondicional_Ajustes_v2::marcado(const char* chave) const
{
    return m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)));
}

// Empty or unreadable text counts as zero; the tests for values above zero in btnSalvarItemClick()
// rely on that.
Decimal TfrmCondicional_Ajustes_v2::numero(QLineEdit* e) const
{
    return vk::ui::parseDecimal(e->text(), vk::ui::regionalFormat()).value_or(Decimal());
}

void TfrmCondicional_Ajustes_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Does its work at the first show only, so hiding and showing the window again keeps the list and
// the filters. Without the database the window still opens, with an empty list.
void TfrmCondicional_Ajustes_v2::FormActivate()
{
    if (!m_primeira) return;
    m_primeira = false;
    // The setting is worded the other way round, as in the counter form's box for not printing
    // values, hence the negation.
    chkValores->setChecked(!marcado("chkVlrUniCond"));
    if (m_ctx.aplicativo) {
        // The open approvals (returns hidden by chkDevolucao); the saved filters add their
        // conditions below the WHERE line.
        qryPacote = std::make_unique<vk::db::Query>(m_ctx.aplicativo->mainDb);
        // Forma_Pag2 adds the billed mark to the payment form, so a billed package paid as X shows
        // "X / Faturado". The left join keeps packages whose seller is no longer registered; their
        // seller column stays blank.
        qryPacote->setSql(QStringList{QStringLiteral("select p.*, "),
                                      QStringLiteral("Iif (p.tip_ven = 'F', p.forma_pag || ' / Faturado' , p.forma_pag ) Forma_Pag2,"),
                                      QStringLiteral("v.nom_ven "), QStringLiteral("from PacoteVenda p"),
                                      QStringLiteral("left join vendedores v on p.cod_ven = v.cod_ven"),
                                      marcado("chkDevolucao") ? QStringLiteral("where (p.condicional='T') and (not p.Forma_pag Like 'Devolução%')")
                                                              : QStringLiteral("where (p.condicional='T') "),
                                      QStringLiteral("order by p.data_pcte, p.nro_pacote")}
                              .join(QLatin1Char('\n')));
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            u->LoadOpcoes_do_Filtro(kChave, listFiltro);
            // The date filter starts on the last 45 days.
            const QDate hoje = QDate::currentDate();
            // The range is handed over as two dates joined by a circumflex, the first day and then
            // the last. It can be set only after the options are loaded, and must be set before
            // the command below builds the conditions.
            u->Posicionar_Filtro(kChave, QStringLiteral("data_pcte"), listFiltro,
                                 hoje.addDays(-45).toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('^') + hoje.toString(QStringLiteral("dd/MM/yyyy")));
            QString condicoes;
            u->AtivaComandoFiltroSql(kChave, QString(), condicoes, listFiltro, qryPacote.get(), QString());
        }
    }
    abreLista();
    // Comes after the filters are loaded, because the side panel is shown only when listFiltro has
    // entries.
    Habilita_desabilita_painel(1);
}

// Copies the whole result into memory, so the rest of the class works on m_lista and not on an
// open cursor. Closing first makes Open() run the command again with the current data and filters.
// Without a query the list is just emptied.
void TfrmCondicional_Ajustes_v2::leLista()
{
    m_lista.clear();
    if (!qryPacote) return;
    qryPacote->Close();
    for (qryPacote->Open(); !qryPacote->Eof(); qryPacote->Next()) {
        QVariantMap l;
        for (int i = 0; i < qryPacote->FieldCount(); ++i) l.insert(qryPacote->fieldDef(i).name.toUpper(), qryPacote->value(i));
        m_lista << l;
    }
}

// Reads the list again and returns to the package given, or to the current one when 0 is passed.
// The number has to be taken before leLista() replaces the rows from which it is read.
void TfrmCondicional_Ajustes_v2::abreLista(int manter)
{
    if (!manter) manter = pacoteAtual();
    leLista();
    mostraLista();
    // Needed although mostraLista() also positions: that method takes its number from the old grid
    // row in the new list. If a new package pushed ours from row 3 to row 4, it would settle on
    // the wrong one, and this call corrects it.
    posiciona(manter);
}

// Redraws the grid from m_lista. The items are shown by an explicit call at the end, because an
// empty list raises no cell change after the filling and the items of the former package would
// stay on screen.
void TfrmCondicional_Ajustes_v2::mostraLista()
{
    const int manter = pacoteAtual();
    m_preenchendo = true;
    GridCondicional->setRowCount(0);
    for (int r = 0; r < m_lista.size(); ++r) {
        const QVariantMap& l = m_lista[r];
        GridCondicional->insertRow(r);
        GridCondicional->setItem(r, 0, celula(texto(l, "NRO_PACOTE")));
        GridCondicional->setItem(r, 1, celula(l.value(QStringLiteral("DATA_PCTE")).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
        GridCondicional->setItem(r, 2, celula(texto(l, "COD_CLI")));
        GridCondicional->setItem(r, 3, celula(texto(l, "NOM_CLI")));
        GridCondicional->setItem(r, 4, celula(dinheiro(dec(l.value(QStringLiteral("SUB_TOT")))), true));
        GridCondicional->setItem(r, 5, celula(texto(l, "FORMA_PAG2")));
        GridCondicional->setItem(r, 6, celula(dinheiro(dec(l.value(QStringLiteral("COM_VEN")))), true));
        GridCondicional->setItem(r, 7, celula(texto(l, "NOM_VEN")));
    }
    m_preenchendo = false;
    posiciona(manter);
    mostraItens();
}

// Goes to the row of the package, or to the first row when it is not in the list, as after a
// deletion. With an empty list nothing is selected.
void TfrmCondicional_Ajustes_v2::posiciona(int pacote)
{
    int linha = m_lista.isEmpty() ? -1 : 0;
    for (int r = 0; r < m_lista.size(); ++r)
        if (m_lista[r].value(QStringLiteral("NRO_PACOTE")).toInt() == pacote) linha = r;
    if (linha >= 0) GridCondicional->setCurrentCell(linha, 0);
}

// The row under the cursor, or an empty map when there is none. Callers test isEmpty(), or rely on
// a missing value reading as 0 or as empty text.
QVariantMap TfrmCondicional_Ajustes_v2::linhaAtual() const
{
    const int r = GridCondicional->currentRow();
    return r >= 0 && r < m_lista.size() ? m_lista[r] : QVariantMap();
}

// The answer depends on the page: on the grouping page it is that grid's row, on the list and the
// partial sale page it is the list's row. 0 means no package, and the callers that write test for
// it or for an empty row.
int TfrmCondicional_Ajustes_v2::pacoteAtual() const
{
    if (paginas && paginas->currentWidget() == GridAgrupar) {
        const int r = GridAgrupar->currentRow();
        return r >= 0 && r < m_agrupar.size() ? m_agrupar[r] : 0;
    }
    return linhaAtual().value(QStringLiteral("NRO_PACOTE")).toInt();
}

// Loads and shows the items of the current package. Both the grid and m_itens are emptied first,
// so without a package no earlier item can be edited or deleted. While a grid is being filled the
// call is ignored, since the rows then change under it.
void TfrmCondicional_Ajustes_v2::mostraItens()
{
    if (m_preenchendo) return;
    GridItens->setRowCount(0);
    m_itens.clear();
    const int n = pacoteAtual();
    if (n <= 0 || !m_ctx.aplicativo) return;
    // The left join keeps an item whose product is gone from the catalogue: its bar code and
    // reference stay blank, while name, quantity and price come from the item itself.
    vk::db::Query q(m_ctx.aplicativo->mainDb,
                    QStringLiteral("SELECT i.NRO_ITEM, i.COD_MER, m.COD_BAR, m.REF_MER, i.APE_MER, i.GRADE, i.ID_GRADE, i.QTD_VEN, i.VLR_UNI, i.SUB_TOT "
                                   "FROM ITENSPACOTE i LEFT JOIN MERCADORIAS m ON i.COD_MER = m.COD_RED WHERE i.NRO_PACOTE = :n ORDER BY i.NRO_ITEM"),
                    {{"n", n}});
    for (q.Open(); !q.Eof(); q.Next()) {
        QVariantMap m;
        for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        m_itens << m;
    }
    for (int r = 0; r < m_itens.size(); ++r) {
        const QVariantMap& i = m_itens[r];
        GridItens->insertRow(r);
        GridItens->setItem(r, 0, celula(texto(i, "COD_MER")));
        GridItens->setItem(r, 1, celula(texto(i, "COD_BAR")));
        GridItens->setItem(r, 2, celula(texto(i, "REF_MER")));
        GridItens->setItem(r, 3, celula(texto(i, "APE_MER")));
        GridItens->setItem(r, 4, celula(texto(i, "GRADE")));
        GridItens->setItem(r, 5, celula(quantidade(dec(i.value(QStringLiteral("QTD_VEN")))), true));
        GridItens->setItem(r, 6, celula(dinheiro(dec(i.value(QStringLiteral("VLR_UNI")))), true));
        GridItens->setItem(r, 7, celula(dinheiro(dec(i.value(QStringLiteral("SUB_TOT")))), true));
    }
    // The first item becomes current after each reading, so a method that is to act on another one
    // has to select it afterwards.
    if (!m_itens.isEmpty()) GridItens->setCurrentCell(0, 0);
}

// Shows the reason of a failed operation and returns whether it succeeded, which lets callers
// write and leave in one line.
bool TfrmCondicional_Ajustes_v2::mostra(const vk::Gravacao& g)
{
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
    return bool(g);
}

// State 1 is browsing the list; the other value in use, 2, is working on one package. Saving and
// cancelling are enabled exactly when the remaining buttons are not, so a second operation cannot
// be started on top of an open one.
void TfrmCondicional_Ajustes_v2::Habilita_desabilita_painel(int estado)
{
    const bool navega = estado == 1;
    for (QPushButton* b : {btnEditar, btnEliminar, btnVoltar, btnImprimir, btnEmail, btnPdf, btnGerarPacote, btnGerarParcial, btnAgrupar})
        b->setEnabled(navega);
    btnSalvar->setEnabled(!navega);
    btnCancelar->setEnabled(!navega);
    for (QWidget* w : {static_cast<QWidget*>(chkValores), static_cast<QWidget*>(chkObservacoes), static_cast<QWidget*>(edtPesquisa),
                       static_cast<QWidget*>(listFiltro)})
        w->setEnabled(navega);
    barraNavegacao->setVisible(navega);
    // The filters beside the list only while it is browsed, and only when the window has some.
    pnlFiltros->setVisible(navega && listFiltro->count() > 0);
    // Going back to browsing undoes what either working mode changed: modes, panels, page and the
    // items grid. The ways out of a mode therefore only need to call this. Entering state 2 leaves
    // the modes alone, so the caller sets ModoAjuste itself.
    if (navega) {
        ModoAjuste.clear();
        ModoItem.clear();
        pnlEdicao->hide();
        pnlItem->hide();
        pnlCliente->hide();
        paginas->setCurrentWidget(GridCondicional);
        paginas->show();
        GridItens->show();
    }
}

// ---- Editing ----

void TfrmCondicional_Ajustes_v2::btnEditarClick()
{
    // Also called by btnSalvarItemClick() after each stored change, so it has to work while the
    // edit is already open.
    const QVariantMap l = linhaAtual();
    if (l.isEmpty()) return;
    // btnSalvarClick() compares the mode only with PACOTE_PARCIAL; this value takes its other way,
    // which just closes the edit.
    ModoAjuste = QStringLiteral("CONDICINAL");
    Habilita_desabilita_painel(2);
    // The items take the list's place while the package is edited.
    paginas->hide();
    lblPacote->setText(QStringLiteral("Número: %1   Data: %2   Cliente: %3   Sub total: %4   Vendedor: %5   Obs: %6 %7")
                           .arg(texto(l, "NRO_PACOTE"), l.value(QStringLiteral("DATA_PCTE")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                texto(l, "NOM_CLI"), dinheiro(dec(l.value(QStringLiteral("SUB_TOT")))), texto(l, "NOM_VEN"), texto(l, "OBS1"),
                                texto(l, "OBS2")));
    // The highest item number, not the count: with items 1, 2 and 5 it becomes 5 and the next item
    // is proposed as 6.
    UltimoItem = 0;
    for (const QVariantMap& i : m_itens) UltimoItem = qMax(UltimoItem, i.value(QStringLiteral("NRO_ITEM")).toInt());
    pnlEdicao->show();
    edtEliminaBarras->setFocus();
}

// Serves both working modes. For a partial sale it checks the marks, asks, and writes; the checks
// all come before the question, and a refusal or a failure leaves the marks on screen to be
// corrected.
void TfrmCondicional_Ajustes_v2::btnSalvarClick()
{
    if (ModoAjuste == QLatin1String("PACOTE_PARCIAL")) {
        // Partial sale: the marked rows go to a new sale package.
        QList<cond::Parte> partes;
        // A whole item is passed with quantity zero, since its own mark says that everything goes;
        // only a partly sold one carries a quantity.
        for (const LinhaParcial& l : m_parcial)
            if (l.total || l.emParte) partes << cond::Parte{l.item, l.total, l.emParte ? l.parcial : Decimal()};
        // A part must be above zero and below the item's quantity. Of 5.000 one may sell 2.000,
        // while 5.000 is refused because selling everything has its own mark.
        for (const LinhaParcial& l : m_parcial)
            if (l.emParte && (l.parcial <= Decimal() || l.parcial >= l.quantidade)) {
                vk::ui::ShowMessage(QStringLiteral("Quantidade parcial não permitida."));
                return;
            }
        int totais = 0;
        for (const LinhaParcial& l : m_parcial) totais += l.total ? 1 : 0;
        // Something has to stay on approval. With two items, both marked whole are refused, but
        // one whole and one in part pass, because a remainder is left. The ordinary sale package
        // serves for selling everything.
        if (!m_parcial.isEmpty() && totais == m_parcial.size()) {
            vk::ui::ShowMessage(QStringLiteral("Não é possivel marcar todos os itens"));
            return;
        }
        if (partes.isEmpty()) {
            vk::ui::ShowMessage(QStringLiteral("Nenhum item foi selecionado."));
            return;
        }
        if (!m_ctx.dialogosEmUso() || !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirma pacote de venda parcial?"), QLatin1String(kPergunta), 12))
            return;
        // On the partial sale page this still reads the list's row, which is the package the marks
        // were made for. The number also brings the list back to the approval that keeps the
        // remainder.
        const int n = pacoteAtual();
        if (!mostra(cond::vendaParcial(m_ctx, n, partes))) return;
        vk::ui::ShowMessage(QStringLiteral("Pacote de venda gerado com sucesso."));
        Habilita_desabilita_painel(1);
        abreLista(n);
        return;
    }
    // Each item change was kept when saved: leaving the edit writes nothing more.
    Habilita_desabilita_painel(1);
    abreLista();
}

// Returns to the list without writing. Marks of a partial sale are dropped, but item changes
// already saved stay, since each was stored at once.
void TfrmCondicional_Ajustes_v2::btnCancelarClick()
{
    Habilita_desabilita_painel(1);
    abreLista();
}

// Ends the entry of an item or a customer. An empty ModoItem makes btnSalvarItemClick() store
// nothing, and a zero m_produto keeps the last product from being added by mistake.
void TfrmCondicional_Ajustes_v2::fechaItem()
{
    ModoItem.clear();
    pnlItem->hide();
    pnlCliente->hide();
    m_produto = 0;
}

void TfrmCondicional_Ajustes_v2::itemRecusado(const QString& t)
{
    vk::ui::ShowMessage(t);
}

// Opens the empty item panel. A billed package, TIP_VEN 'F', accepts no item change: adding,
// editing and deleting an item are each refused with the same test.
void TfrmCondicional_Ajustes_v2::btnIncluirItemClick()
{
    if (linhaAtual().value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F")) {
        itemRecusado(QStringLiteral("Este cupom condicional já foi faturado."));
        return;
    }
    ModoItem = QStringLiteral("ADD");
    pnlCliente->hide();
    pnlItem->show();
    // An earlier edit leaves these fields read-only, so they are opened again as well as cleared.
    for (QLineEdit* e : {edtMercadorias, edtReferencia, edtReduzido}) {
        e->clear();
        e->setReadOnly(false);
    }
    // The price starts at zero, and btnSalvarItemClick() refuses a zero price, so nothing can be
    // stored until a product or a price is given.
    edtQuantidade->setText(vk::ui::formatNumber(Decimal(1), 3, vk::ui::regionalFormat()));
    edtUnitario->setText(dinheiro(Decimal()));
    edtTotal->setText(dinheiro(Decimal()));
    lblProduto->clear();
    m_produto = 0;
    edtMercadorias->setFocus();
}

// Looks a product up by bar code, reference or code and fills the panel and the m_ fields that
// btnSalvarItemClick() stores. Outside the adding mode it does nothing, so Enter in the read-only
// fields of an edit cannot replace the product. It returns true only when a product was loaded.
bool TfrmCondicional_Ajustes_v2::carregaProduto(const QString& coluna, const QString& valor)
{
    if (!m_ctx.aplicativo || ModoItem != QLatin1String("ADD")) return false;
    const QString v = valor.trimmed();
    QVariantMap m;
    if (!v.isEmpty()) {
        // The column is one of the program's own; the typed text is a bound value.
        const QString col = coluna == QLatin1String("REF_MER") ? QStringLiteral("REF_MER")
                            : coluna == QLatin1String("COD_RED") ? QStringLiteral("COD_RED")
                                                                 : QStringLiteral("COD_BAR");
        // A code is bound as a number. Text that is no number, or does not fit an int, becomes -1,
        // so the search still runs with a number.
        QVariant chave = v;
        if (col == QLatin1String("COD_RED")) {
            bool ok = false;
            chave = v.toInt(&ok);
            if (!ok) chave = -1;
        }
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
            // The program's product look-up: a grid item's bar code or reference finds its
            // product with the grid item current; a product with several grid items asks which.
            QVariant achados;
            // The first call searches and reports how many were found. The calls after it pass no
            // key and only fetch single values of that result, so they must follow it directly.
            // The names are put in upper case because texto() asks for them that way.
            f->PesquisaMercadoria(col, chave.toString(), achados, {QStringLiteral("S"), QStringLiteral("S")},
                                  QStringLiteral("Cod_Red,Cod_bar,Vlr_Ven,Vlr_Ven_2,Vlr_ven_3,Nom_Mer,Ape_cup,icm_prog,qtd_est"));
            if (achados.toInt() > 0)
                for (const char* c : {"COD_RED", "COD_BAR", "VLR_VEN", "VLR_VEN_2", "VLR_VEN_3", "NOM_MER", "APE_CUP", "ICM_PROG", "QTD_EST",
                                      "TEM_GRADE", "grade", "id_grade", "vlr_grade"}) {
                    QVariant x;
                    f->PesquisaMercadoria(QLatin1String(c), QString(), x, {}, QStringLiteral("Valores"));
                    m.insert(QString::fromLatin1(c).toUpper(), x);
                }
        } else {
            // The plain way when the look-up service is absent. It brings no grid columns, so such
            // a product is loaded without a grid item and at its catalogue price.
            vk::db::Query q(m_ctx.aplicativo->mainDb,
                            QStringLiteral("SELECT COD_RED, COD_BAR, VLR_VEN, VLR_VEN_2, VLR_VEN_3, NOM_MER, APE_CUP, ICM_PROG, QTD_EST, TEM_GRADE "
                                           "FROM MERCADORIAS WHERE %1 = :v").arg(col),
                            {{"v", chave}});
            q.Open();
            if (!q.Eof())
                for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.fieldDef(i).name.toUpper(), q.value(i));
        }
    }
    // Only the first field takes a name as well as a bar code. The chosen product is loaded by
    // calling this method again with its code; that call cannot come back here, because this
    // branch asks for COD_BAR. Giving up the search shows no message.
    if (m.isEmpty() && coluna == QLatin1String("COD_BAR") && !v.isEmpty() && m_ctx.dialogosEmUso() && m_ctx.funcoesEmUso()) {
        // Not a barcode: the product search on the typed name.
        const int codigo = buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO"), QStringLiteral("nom_mer"), v});
        if (codigo > 0) return carregaProduto(QStringLiteral("COD_RED"), QString::number(codigo));
        return false;
    }
    if (m.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("Produto não localizado."));
        return false;
    }
    m_produto = m.value(QStringLiteral("COD_RED")).toInt();
    // Name and tax code are cut to 30 and 2 characters before they go into the item, and the name
    // loses its accents.
    m_apelido = RemoveAcentos(texto(m, "APE_CUP")).left(30);
    m_aliquota = texto(m, "ICM_PROG").left(2);
    // A grid product brings its grid item (size/colour) along.
    const bool temGrade = texto(m, "TEM_GRADE") == QLatin1String("T") && !texto(m, "GRADE").isEmpty();
    m_grade = temGrade ? texto(m, "GRADE").left(30) : QString();
    m_idGrade = temGrade ? m.value(QStringLiteral("ID_GRADE")).toInt() : 0;
    edtReduzido->setText(QString::number(m_produto));
    edtMercadorias->setText(texto(m, "COD_BAR"));
    lblProduto->setText(texto(m, "NOM_MER") + (temGrade ? QStringLiteral("  ") + m_grade : QString()));
    // The grid item's own price when it has one; else the price of the package's table, through
    // the promotion check.
    Decimal preco = temGrade ? dec(m.value(QStringLiteral("VLR_GRADE"))).round(2) : Decimal();
    // A grid price other than zero is final: it passes neither the price table nor the promotion
    // check.
    if (preco == Decimal()) {
        const int tabela = linhaAtual().value(QStringLiteral("NRO_TAB")).toInt();
        // Table 1 takes VLR_VEN, table 2 VLR_VEN_2, and other numbers VLR_VEN_3. That would send a
        // package without a table to the third price, so the next line puts 0 and below back to
        // VLR_VEN and must stay after this one.
        preco = dec(m.value(tabela == 1 ? QStringLiteral("VLR_VEN") : tabela == 2 ? QStringLiteral("VLR_VEN_2") : QStringLiteral("VLR_VEN_3")));
        if (tabela <= 0) preco = dec(m.value(QStringLiteral("VLR_VEN")));
        if (m_ctx.funcoesEmUso()) preco = m_ctx.funcoesEmUso()->Pagar_Promocao(m_produto, preco);
    }
    edtUnitario->setText(dinheiro(preco));
    // Text set by code does not raise editingFinished, so the total has to be worked out by hand.
    recalculaTotal();
    edtQuantidade->setFocus();
    return true;
}

// The total stays at zero until both quantity and price are above zero. Otherwise it is their
// product to two places: 1.333 at 4.99 makes 6.65167 and shows 6.65.
void TfrmCondicional_Ajustes_v2::recalculaTotal()
{
    const Decimal q = numero(edtQuantidade), u = numero(edtUnitario);
    edtTotal->setText(dinheiro(q > Decimal() && u > Decimal() ? ArredondaCasas(2, q * u) : Decimal()));
}

// Opens the current item for a change of quantity and price. The three product fields are shown
// but locked, because alteraItem() receives only the item number, the quantity and the price;
// another product means deleting the item and adding a new one.
void TfrmCondicional_Ajustes_v2::btnEditarItemClick()
{
    if (linhaAtual().value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F")) {
        itemRecusado(QStringLiteral("Este cupom condicional já foi faturado."));
        return;
    }
    const int r = GridItens->currentRow();
    if (r < 0 || r >= m_itens.size()) return;
    const QVariantMap& i = m_itens[r];
    ModoItem = QStringLiteral("EDIT");
    pnlCliente->hide();
    pnlItem->show();
    for (QLineEdit* e : {edtMercadorias, edtReferencia, edtReduzido}) e->setReadOnly(true);
    edtMercadorias->setText(texto(i, "COD_BAR"));
    edtReferencia->setText(texto(i, "REF_MER"));
    edtReduzido->setText(texto(i, "COD_MER"));
    lblProduto->setText(texto(i, "APE_MER"));
    edtQuantidade->setText(quantidade(dec(i.value(QStringLiteral("QTD_VEN")))));
    edtUnitario->setText(dinheiro(dec(i.value(QStringLiteral("VLR_UNI")))));
    recalculaTotal();
    edtQuantidade->setFocus();
}

// Opens the customer panel with the package's present data. The lists are read again each time,
// customers from the receivables database, sellers and carriers from the application's, so either
// may be missing and leave its lists empty.
void TfrmCondicional_Ajustes_v2::btnClienteClick()
{
    const QVariantMap l = linhaAtual();
    if (l.isEmpty()) return;
    ModoItem = QStringLiteral("CLIENTE");
    pnlItem->hide();
    m_preenchendo = true;
    cmbCliente->clear();
    if (m_ctx.receber) {
        vk::db::Query q(m_ctx.receber->mainDb, QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES ORDER BY NOME"), {});
        for (q.Open(); !q.Eof(); q.Next()) cmbCliente->addItem(q.value(1).toString().trimmed(), q.Fields(0).AsInteger());
    }
    cmbVendedor->clear();
    cmbTransportador->clear();
    if (m_ctx.aplicativo) {
        for (const auto& [c, n] : vk::pedido::vendedores(*m_ctx.aplicativo)) cmbVendedor->addItem(n, c);
        for (const auto& [c, n] : vk::pedido::transportadores(*m_ctx.aplicativo)) cmbTransportador->addItem(n, c);
    }
    m_preenchendo = false;
    // The codes are kept as int item data and searched as int. A code that is not in the list
    // gives index -1, which shows no choice.
    cmbCliente->setCurrentIndex(cmbCliente->findData(l.value(QStringLiteral("COD_CLI")).toInt()));
    cmbVendedor->setCurrentIndex(cmbVendedor->findData(l.value(QStringLiteral("COD_VEN")).toInt()));
    cmbTransportador->setCurrentIndex(cmbTransportador->findData(l.value(QStringLiteral("COD_TRA")).toInt()));
    // Without carriers on approvals the carrier and commission row is not shown at all.
    const bool transp = marcado("chkTransportadorCond");
    // The label is a separate widget and does not follow its field, so it is hidden through
    // m_rotulosCliente.
    for (QWidget* w : {static_cast<QWidget*>(cmbTransportador), static_cast<QWidget*>(edtComissao)}) {
        w->setVisible(transp);
        if (QWidget* rotulo = m_rotulosCliente.value(w)) rotulo->setVisible(transp);
    }
    edtObs1->setText(texto(l, "OBS1"));
    edtObs2->setText(texto(l, "OBS2"));
    edtComissao->setText(dinheiro(dec(l.value(QStringLiteral("COM_VEN")))));
    pnlCliente->show();
}

// Returns one item from the approval after the user agrees. It acts on the current row of the
// items grid, which the two methods that delete by a read code set before calling it.
void TfrmCondicional_Ajustes_v2::btnEliminarItemClick()
{
    const int r = GridItens->currentRow();
    if (r < 0 || r >= m_itens.size()) return;
    const int n = pacoteAtual();
    if (linhaAtual().value(QStringLiteral("TIP_VEN")).toString() == QLatin1String("F")) {
        itemRecusado(QStringLiteral("Este cupom condicional já foi faturado"));
        return;
    }
    // The last item cannot be taken out this way, so a package never ends up empty here; removing
    // it whole is btnEliminarClick(), which also asks for the password.
    if (m_itens.size() < 2) {
        itemRecusado(QStringLiteral("Este cupom condicional só tem um produto"));
        return;
    }
    if (!m_ctx.dialogosEmUso() ||
        !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Deseja eliminar o produto ") + texto(m_itens[r], "APE_MER"), QLatin1String(kPergunta), 12))
        return;
    // UltimoItem is not lowered afterwards: if item 5 was the highest and is deleted, the next one
    // added in this edit is still proposed as 6.
    if (!mostra(cond::devolveItem(m_ctx, n, m_itens[r].value(QStringLiteral("NRO_ITEM")).toInt()))) return;
    abreLista(n);
}

// Finds the product in the catalogue first and then the item by product code, so a code that does
// not exist and one that is only absent from this package give different messages. The refusals
// and the question come from btnEliminarItemClick().
void TfrmCondicional_Ajustes_v2::eliminaPorBarras()
{
    const QString v = edtEliminaBarras->text().trimmed();
    if (v.isEmpty() || !m_ctx.aplicativo) return;
    const QVariantMap p = m_ctx.aplicativo->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_BAR = :b"), {{"b", v}});
    if (p.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("Produto não encontrado"));
        return;
    }
    // If the product appears twice, the item with the lowest number is taken, since the list is in
    // item order. The field is emptied before the question, ready for the next reading; when
    // nothing matches, the text stays to be corrected.
    for (int r = 0; r < m_itens.size(); ++r)
        if (m_itens[r].value(QStringLiteral("COD_MER")).toInt() == p.value(QStringLiteral("COD_RED")).toInt()) {
            GridItens->setCurrentCell(r, 0);
            edtEliminaBarras->clear();
            btnEliminarItemClick();
            return;
        }
    vk::ui::ShowMessage(QStringLiteral("Produto não encontrado neste condicional"));
}

// Takes the same way as eliminaPorBarras(), with the product found by its reference, and leaves
// the refusals and the question to btnEliminarItemClick() too.
void TfrmCondicional_Ajustes_v2::eliminaPorReferencia()
{
    const QString v = edtEliminaReferencia->text().trimmed();
    if (v.isEmpty() || !m_ctx.aplicativo) return;
    const QVariantMap p = m_ctx.aplicativo->primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("REF_MER = :r"), {{"r", v}});
    if (p.isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("Produto não encontrado"));
        return;
    }
    for (int r = 0; r < m_itens.size(); ++r)
        if (m_itens[r].value(QStringLiteral("COD_MER")).toInt() == p.value(QStringLiteral("COD_RED")).toInt()) {
            GridItens->setCurrentCell(r, 0);
            edtEliminaReferencia->clear();
            btnEliminarItemClick();
            return;
        }
    vk::ui::ShowMessage(QStringLiteral("Produto não encontrado neste condicional"));
}

// One button for the three entries, told apart by ModoItem. Each failed check or refused store
// returns before the panel is closed, so what was typed can be corrected and saved again.
void TfrmCondicional_Ajustes_v2::btnSalvarItemClick()
{
    const int n = pacoteAtual();
    if (n <= 0) return;
    recalculaTotal();
    const Decimal q = numero(edtQuantidade), u = numero(edtUnitario);
    if (ModoItem == QLatin1String("ADD")) {
        // Only a product loaded by carregaProduto() counts. A code that was typed but not
        // confirmed with Enter leaves m_produto at 0 and is refused.
        if (m_produto <= 0) {
            vk::ui::ShowMessage(QStringLiteral("Produto não localizado."));
            edtMercadorias->setFocus();
            return;
        }
        if (!(q > Decimal()) || !(u > Decimal())) {
            // A total typed with a price: the quantity follows from them.
            const Decimal t = numero(edtTotal);
            if (u > Decimal() && t > Decimal()) edtQuantidade->setText(quantidade(ArredondaCasas(3, DivisaoSegura(t, u, 6))));
            vk::ui::ShowMessage(QStringLiteral("Informe a quantidade e o valor do produto."));
            edtTotal->setFocus();
            return;
        }
        vk::pacote::Item i;
        // This is a proposal; the number the store reports is taken into account below.
        i.numero = UltimoItem + 1;
        i.produto = m_produto;
        i.apelido = m_apelido;
        i.grade = m_grade;
        i.idGrade = m_idGrade;
        i.aliquota = m_aliquota;
        i.quantidade = q.round(3);
        i.unitario = u;
        // Worked out from the rounded quantity, so the stored quantity times the price gives the
        // stored subtotal.
        i.subtotal = ArredondaCasas(2, i.quantidade * u);
        int numeroItem = 0;
        if (!mostra(cond::incluiItem(m_ctx, n, i, &numeroItem))) return;
        // Takes the higher of the proposed and the reported number. From 5, a reported 8 gives 8,
        // while a reported 0 still gives 6, so the next proposal does not repeat a number.
        UltimoItem = qMax(UltimoItem + 1, numeroItem);
    } else if (ModoItem == QLatin1String("EDIT")) {
        const int r = GridItens->currentRow();
        if (r < 0 || r >= m_itens.size()) return;
        // The item number comes from the row and not from the typed fields. Only quantity and
        // price are handed over, and no subtotal.
        if (!mostra(cond::alteraItem(m_ctx, n, m_itens[r].value(QStringLiteral("NRO_ITEM")).toInt(), q.round(3), u))) return;
    } else if (ModoItem == QLatin1String("CLIENTE")) {
        if (!m_ctx.dialogosEmUso() || !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirma alteração?"), QLatin1String(kPergunta), 12)) return;
        cond::DadosCliente d;
        d.cliente = cmbCliente->currentData().toInt();
        d.vendedor = cmbVendedor->currentData().toInt();
        d.nomeVendedor = cmbVendedor->currentText();
        d.trocaTransportador = marcado("chkTransportadorCond");
        d.transportador = cmbTransportador->currentData().toInt();
        d.obs1 = edtObs1->text();
        d.obs2 = edtObs2->text();
        // Without carriers the commission field is hidden, so the package's stored commission is
        // passed on unchanged instead of the field's text.
        d.comissao = d.trocaTransportador ? numero(edtComissao) : dec(linhaAtual().value(QStringLiteral("COM_VEN")));
        if (!mostra(cond::alteraCliente(m_ctx, n, d))) return;
    } else {
        // No panel is open, so there is nothing to store.
        return;
    }
    // The order matters: the reload makes package n current again, and btnEditarClick() then
    // builds the heading and the highest item number from the fresh rows.
    fechaItem();
    abreLista(n);
    // The edit stays on the package.
    btnEditarClick();
}

// Drops what was typed in the panel; the package itself stays open for editing.
void TfrmCondicional_Ajustes_v2::btnCancelarItemClick() { fechaItem(); }

// ---- Deletion, printing ----

void TfrmCondicional_Ajustes_v2::btnEliminarClick()
{
    // Deletes the whole package. Each question the rules raise for it must be confirmed in turn,
    // and the first refusal ends it before anything is written.
    const int n = pacoteAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (n <= 0 || !u || !m_ctx.aplicativo || !m_ctx.receber || !m_ctx.funcoesEmUso()) return;
    for (const QString& pergunta : cond::perguntasExclusao(*m_ctx.aplicativo, *m_ctx.receber, n))
        if (!u->Confirma(pergunta, QLatin1String(kPergunta), 12)) return;
    // The supervisor's password: refused or given up, nothing is deleted.
    const vk::Gravacao g = cond::eliminaPacote(m_ctx, *m_ctx.funcoesEmUso(), n, [u] { return u->pede_senha(QString(), QString(), QStringLiteral("senhacondicional")); });
    // An empty reason is how a refused or abandoned password comes back, and it ends without a
    // message. Other failures are shown by mostra().
    if (!g && g.motivo().isEmpty()) return;
    if (!mostra(g)) return;
    // The deleted number is no longer found, so the list settles on its first row.
    abreLista();
}

void TfrmCondicional_Ajustes_v2::btnImprimirClick()
{
    const QVariantMap l = linhaAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (l.isEmpty() || !u || !u->Confirma(QStringLiteral("Deseja imprimir cupom condicional?"), QLatin1String(kPergunta), 12)) return;
    const int n = l.value(QStringLiteral("NRO_PACOTE")).toInt();
    // Made only for its print method and never shown. Its activation therefore does not run and no
    // payment dialog is built; the method needs just the printer object and the settings.
    TfrmCondicionalBD_V2 impressao(m_ctx, false);
    impressao.impressor().observacoes = chkObservacoes->isChecked();
    // The choice about item values travels as the text T or F, not as a boolean.
    impressao.Print_Documento_Condicional(n, chkValores->isChecked() ? QStringLiteral("T") : QStringLiteral("F"), QStringLiteral("Condicional"));
    if (marcado("chkBotaoFichaProduto") && u->Confirma(QStringLiteral("Imprimir condicional composto?"), QLatin1String(kPergunta), 12)) {
        TfrmRdp* r = relatorio ? relatorio : frmRdp;
        if (r && m_ctx.aplicativo) cond::imprimeComposto(*r, *m_ctx.aplicativo, m_ctx.config, n, true);
    }
}

void TfrmCondicional_Ajustes_v2::btnEmailClick()
{
    const int n = pacoteAtual();
    if (n <= 0) return;
    // A fresh printer object for this one sending, so the error read below belongs to it. A
    // failure that gives no text is passed over in silence.
    TImpressorPacote impressor(m_ctx, LibFiscal);
    if (!impressor.chamaformEmail_print(QStringLiteral("cond_email"), n, QStringLiteral("Condicional"), chkValores->isChecked()) && !impressor.erro.isEmpty())
        vk::ui::ShowMessage(impressor.erro);
}

void TfrmCondicional_Ajustes_v2::btnPdfClick()
{
    const int n = pacoteAtual();
    if (n <= 0) return;
    // A file name set beforehand in arquivoPdf skips the dialog. An empty result means that the
    // user gave up, and nothing is produced.
    const QString arquivo = !arquivoPdf.isEmpty() ? arquivoPdf
                                                  : vk::core::escolheArquivoSalvar(QStringLiteral("Salvar PDF"), QString(), QStringLiteral("PDF|*.pdf"),
                                                                         QStringLiteral("pdf"), this);
    if (arquivo.isEmpty()) return;
    TImpressorPacote impressor(m_ctx, LibFiscal);
    impressor.observacoes = chkObservacoes->isChecked();
    if (!impressor.PrintCondicionalGrafico(n, QStringLiteral("Condicional"), chkValores->isChecked() ? QStringLiteral("T") : QStringLiteral("F"), arquivo))
        vk::ui::ShowMessage(impressor.erro.isEmpty() ? QStringLiteral("O PDF não foi gerado.") : impressor.erro);
    // Copied after a failure too, so it reflects the last attempt and not the last success.
    ultimoPdf = impressor.ultimoGrafico;
}

// ---- Sale packages ----

void TfrmCondicional_Ajustes_v2::btnGerarPacoteClick()
{
    // Turns the whole approval into a sale package. If it then no longer meets the query's
    // condition condicional='T', it leaves the list and the first row becomes current.
    const int n = pacoteAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (n <= 0 || !u || !u->Confirma(QStringLiteral("Confirma pacote de venda?"), QLatin1String(kPergunta), 12)) return;
    if (!mostra(cond::geraPacoteVenda(m_ctx, n))) return;
    vk::ui::ShowMessage(QStringLiteral("Pacote de venda gerado com sucesso."));
    abreLista();
}

// Prepares the choice of what is sold. It copies the current items into m_parcial and only shows
// them; nothing is written until btnSalvarClick() sees the mode set here.
void TfrmCondicional_Ajustes_v2::btnGerarParcialClick()
{
    if (linhaAtual().isEmpty()) return;
    ModoAjuste = QStringLiteral("PACOTE_PARCIAL");
    Habilita_desabilita_painel(2);
    m_parcial.clear();
    for (const QVariantMap& i : m_itens) {
        LinhaParcial l;
        // The item number is what identifies the row later, because sorting moves the rows away
        // from the order of m_itens.
        l.item = i.value(QStringLiteral("NRO_ITEM")).toInt();
        l.barras = texto(i, "COD_BAR").left(13);
        l.nome = texto(i, "APE_MER").left(30);
        l.quantidade = dec(i.value(QStringLiteral("QTD_VEN")));
        l.unitario = dec(i.value(QStringLiteral("VLR_UNI")));
        l.subtotal = dec(i.value(QStringLiteral("SUB_TOT")));
        m_parcial << l;
    }
    rbOrdemNome->setChecked(true);
    // Sorted here as well, because the button above raises its signal only when it was not already
    // checked.
    std::sort(m_parcial.begin(), m_parcial.end(), [](const LinhaParcial& a, const LinhaParcial& b) { return a.nome < b.nome; });
    mostraParcial();
    paginas->setCurrentIndex(1);
    // The same items are now in the partial grid. The items grid comes back when the state returns
    // to browsing.
    GridItens->hide();
}

// Rebuilds the grid from m_parcial, row for row. The flag around the loop is needed because each
// cell set raises itemChanged, which the handler would take for the user's marks.
void TfrmCondicional_Ajustes_v2::mostraParcial()
{
    m_preenchendo = true;
    GridItensNovo->setRowCount(0);
    for (int r = 0; r < m_parcial.size(); ++r) {
        const LinhaParcial& l = m_parcial[r];
        GridItensNovo->insertRow(r);
        GridItensNovo->setItem(r, 0, celula(l.barras));
        GridItensNovo->setItem(r, 1, celula(l.nome));
        GridItensNovo->setItem(r, 2, celula(quantidade(l.quantidade), true));
        // Made directly, so it keeps the default flags of a table item and can be typed in; the
        // pale yellow marks it as the place for the quantity.
        auto* p = new QTableWidgetItem(quantidade(l.parcial));
        p->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p->setBackground(QColor(255, 255, 192));
        GridItensNovo->setItem(r, 3, p);
        GridItensNovo->setItem(r, 4, celula(dinheiro(l.unitario), true));
        GridItensNovo->setItem(r, 5, celula(dinheiro(l.subtotal), true));
        GridItensNovo->setItem(r, 6, marca(l.total));
        GridItensNovo->setItem(r, 7, marca(l.emParte));
    }
    m_preenchendo = false;
}

// The one place where the marks of a row change, so that the list and its three cells agree. It
// does not test for both marks at once; its callers here pass at most one as true. The row must
// have been drawn by mostraParcial() before.
void TfrmCondicional_Ajustes_v2::marcaParcial(int linha, bool total, bool parcial)
{
    if (linha < 0 || linha >= m_parcial.size()) return;
    LinhaParcial& l = m_parcial[linha];
    l.total = total;
    l.emParte = parcial;
    // The quantity belongs to the partial mark only. Without that mark it goes back to zero, so an
    // old figure cannot return with a later tick.
    if (total || !parcial) l.parcial = Decimal();
    // Without the flag each of the three changes below would raise itemChanged and come back into
    // this method.
    m_preenchendo = true;
    GridItensNovo->item(linha, 3)->setText(quantidade(l.parcial));
    GridItensNovo->item(linha, 6)->setCheckState(total ? Qt::Checked : Qt::Unchecked);
    GridItensNovo->item(linha, 7)->setCheckState(parcial ? Qt::Checked : Qt::Unchecked);
    m_preenchendo = false;
}

// Opens the grouping with the packages now in the list, so the active filters limit what can be
// grouped. Numbers and marks are two lists in step with the grid rows, and no mark is carried over
// from an earlier grouping.
void TfrmCondicional_Ajustes_v2::btnAgruparClick()
{
    barraPrincipal->hide();
    barraAgrupar->show();
    m_agrupar.clear();
    m_agruparMarcado.clear();
    m_preenchendo = true;
    GridAgrupar->setRowCount(0);
    for (const QVariantMap& l : m_lista) {
        const int r = int(m_agrupar.size());
        m_agrupar << l.value(QStringLiteral("NRO_PACOTE")).toInt();
        m_agruparMarcado << false;
        GridAgrupar->insertRow(r);
        GridAgrupar->setItem(r, 0, celula(texto(l, "NRO_PACOTE")));
        GridAgrupar->setItem(r, 1, celula(l.value(QStringLiteral("DATA_PCTE")).toDate().toString(QStringLiteral("dd/MM/yyyy"))));
        GridAgrupar->setItem(r, 2, celula(texto(l, "NOM_CLI").left(30)));
        GridAgrupar->setItem(r, 3, celula(dinheiro(dec(l.value(QStringLiteral("SUB_TOT")))), true));
        GridAgrupar->setItem(r, 4, celula(texto(l, "FORMA_PAG2").left(15)));
        GridAgrupar->setItem(r, 5, marca(false));
        GridAgrupar->setItem(r, 6, celula(dinheiro(dec(l.value(QStringLiteral("COM_VEN")))), true));
        GridAgrupar->setItem(r, 7, celula(texto(l, "NOM_VEN")));
    }
    m_preenchendo = false;
    barraNavegacao->hide();
    // From here on pacoteAtual() reads this grid. The page must change before a cell is selected,
    // or the items shown would be those of the main list's package.
    paginas->setCurrentWidget(GridAgrupar);
    if (!m_agrupar.isEmpty()) GridAgrupar->setCurrentCell(0, 0);
    lblTotalAgrupados->setText(QStringLiteral("Total de condicional agrupados: 0.00"));
    // Also covers an empty grouping list, where no cell is selected and the old items would stay.
    mostraItens();
}

// Marks a package from code. Setting the tick raises the change handler, which writes the same
// value again; a row outside the list is ignored.
void TfrmCondicional_Ajustes_v2::marcaAgrupar(int linha, bool marcado)
{
    if (linha < 0 || linha >= m_agruparMarcado.size()) return;
    m_agruparMarcado[linha] = marcado;
    GridAgrupar->item(linha, 5)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

// The sum is worked out only on this button, so a tick changed later does not alter the label
// until it is pressed again. The result is rounded to two places and its point replaced by a
// comma: 12.34 shows as 12,34.
void TfrmCondicional_Ajustes_v2::btnSomarAgrupadosClick()
{
    QList<int> escolhidos;
    for (int r = 0; r < m_agrupar.size(); ++r)
        if (m_agruparMarcado[r]) escolhidos << m_agrupar[r];
    const Decimal soma = m_ctx.aplicativo ? cond::somaAgrupados(*m_ctx.aplicativo, escolhidos) : Decimal();
    lblTotalAgrupados->setText(QStringLiteral("Total de condicional agrupados: ") + soma.round(2).toString().replace(QLatin1Char('.'), QLatin1Char(',')));
}

// Joins the marked packages into one sale package, merging equal products if the box asks for it.
// The question comes before the marks are gathered, so it appears even when none is set.
void TfrmCondicional_Ajustes_v2::btnConfirmaAgruparClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u || !m_ctx.funcoesEmUso() || !u->Confirma(QStringLiteral("Confirma agrupar pacote de venda?"), QLatin1String(kPergunta), 12)) return;
    QList<int> escolhidos;
    for (int r = 0; r < m_agrupar.size(); ++r)
        if (m_agruparMarcado[r]) escolhidos << m_agrupar[r];
    // With nothing chosen nothing is written and nothing said.
    if (escolhidos.isEmpty()) return;
    int novo = 0;
    const vk::Gravacao g = cond::agrupa(m_ctx, *m_ctx.funcoesEmUso(), escolhidos, chkMesmoCodigo->isChecked(), &novo);
    if (!g) {
        // The grouping stays open with nothing written.
        vk::ui::ShowMessage(g.motivo());
        // The specific reason is shown first and the general text second; the comparison avoids
        // the same message twice when the reason already is that text.
        if (g.motivo() != QLatin1String(cond::kNaoAgrupados)) vk::ui::ShowMessage(QString::fromUtf8(cond::kNaoAgrupados));
        return;
    }
    vk::ui::ShowMessage(QStringLiteral("Pacotes agrupados com sucesso."));
    // Goes back to the main page first, because abreLista() takes the position to keep from the
    // page that is shown.
    btnCancelaAgruparClick();
    abreLista();
}

// Also ends a successful grouping. The marks need no clearing, since btnAgruparClick() builds them
// anew.
void TfrmCondicional_Ajustes_v2::btnCancelaAgruparClick()
{
    barraAgrupar->hide();
    barraPrincipal->show();
    barraNavegacao->show();
    paginas->setCurrentWidget(GridCondicional);
    // Returning does not move the main list's cursor, so no signal comes and the items of its
    // package have to be read here.
    mostraItens();
}

void TfrmCondicional_Ajustes_v2::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field; it never closes the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // The other keys keep the dialog's usual handling, so Escape still closes the window.
    QDialog::keyPressEvent(e);
}
