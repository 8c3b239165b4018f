/*
 * Lets the user pick a bank, a remittance and filters, lists the matching slips with tick marks,
 * and sends the ticked ones to a preview, a PDF or an e-mail. The first view collects the filters;
 * btnSelecionarClick turns them into a query and opens the second view. SelecionarBoletos fills
 * the same list from parameters, for printing without the filter view. The list lives in two
 * parallel vectors, boletos and selecao, where one index means one slip, so whatever replaces or
 * reorders one must rebuild the other. Output goes through btnPrint_Click, which afterwards has
 * the slips marked as printed.
 */
#include "frmBoletosImprimir.h"
#include <core/LayoutGrade.h>

#include <core/frmEnviarEmail.h>
#include <core/ger_uteis.h>
#include <platform/db/Query.h>
#include <data/dtmAplicativo.h>
#include <data/Operacao.h>
#include <platform/os/Drives.h>
#include <platform/os/Machine.h>
#include <data/dtmReceber.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <finance/slips/rules/ContextoBanco.h>
#include <finance/slips/rules/EmissaoBoletos.h>
#include <finance/slips/rules/RemessaBoletos.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/Align.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QHash>
#include <QFrame>
#include <QGridLayout>
#include <QDateEdit>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace vk::boletos;

namespace {

// Two keys, one per grid, so that the saved columns of the slip list and of the remittance list do
// not overwrite each other. The same key has to be used in showEvent to load and in done to save.
const QString kLayoutBoletos = QStringLiteral("frmBoletosImprimir");
const QString kLayoutRemessas = QStringLiteral("frmBoletosImprimir_rem");

} // namespace

namespace {

// Builds a read-only grid cell; the table takes ownership of it through setItem. Clearing the
// editable flag matters because the texts are copies of database values and an edit in the grid
// would go nowhere.
QTableWidgetItem* celula(const QString& t, bool direita = false)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// An invalid date, such as the one a null database field converts to, becomes an empty cell.
QString dataBR(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

} // namespace

// Builds both views and fills the bank list. The order matters near the end: the signals are
// connected before the first bank is selected, because that selection is what loads the remittance
// grid. Saved grid layouts and button pictures wait for showEvent.
TfrmBoletosImprimir::TfrmBoletosImprimir(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_config(std::make_unique<TfrmConfigBoletos>(ctx.modReceber()))
{
    setObjectName(QStringLiteral("frmBoletosImprimir"));
    setWindowTitle(QStringLiteral("Impressão de Boletos"));
    resize(1280, 660);
    // The PDFs stay where the shop keeps its data, never in a temporary folder the system empties;
    // without a viewer to open it, the user is told where the file is.
    pastaPdf = QDir(vk::os::dataFolder()).filePath(QStringLiteral("Boletos"));
    // The default way to open a PDF; a caller may replace it. The message with the path appears
    // only when the desktop refuses to open the file and there is a dialog helper to show it.
    abrePdf = [this](const QString& f) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(f))) return;
        if (Tger_uteis* u = m_ctx.dialogosEmUso())
            u->Confirma(QStringLiteral("PDF dos boletos gravado em:\n") + QDir::toNativeSeparators(f), QStringLiteral("Mensagem"), 3);
    };
    // The work panel fills the window beside the quick menu the dress puts on its left.
    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, vk::ui::Align::Client);
    auto* raiz = new QVBoxLayout(pnlPrincipal);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    pnlTolBarTitulo->setFixedHeight(29);
    raiz->addWidget(pnlTolBarTitulo);

    // Tool bars: their buttons take pictures and places at the first activation (the shared
    // dress); until then they keep their captions in a row.
    const auto barra = [&](QWidget* pai, const char* nome) {
        auto* b = new QFrame(pai);
        b->setObjectName(QLatin1String(nome));
        b->setFixedHeight(30);
        return b;
    };
    // Places a button by counting the ones already in the bar. The new button is already a child
    // when the count is made, hence the minus one: the third button gives n = 2 and x = 2 + 2 * 92
    // = 186, which leaves 2 pixels between buttons 90 wide.
    const auto botao = [&](QFrame* b, const char* nome, const QString& texto, const QString& dica = {}) {
        auto* x = new QPushButton(texto, b);
        x->setObjectName(QLatin1String(nome));
        if (!dica.isEmpty()) x->setToolTip(dica);
        const int n = int(b->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size()) - 1;
        x->setGeometry(2 + n * 92, 2, 90, 26);
        return x;
    };

    // View 1: the selection panel.
    pnlSelecao = new QWidget(this);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto* ls = new QVBoxLayout(pnlSelecao);
    ls->setContentsMargins(0, 0, 0, 0);
    tolBar1 = barra(pnlSelecao, "tolBar1");
    btnVoltar = botao(tolBar1, "btnVoltar", QStringLiteral("Voltar"));
    btnSelecionar = botao(tolBar1, "btnSelecionar", QStringLiteral("Selecionar Boletos >>>"), QStringLiteral("Selecionar boletos"));
    // The long caption does not fit the standard 90 pixels, so the width is set again; 94 is the x
    // the helper had already computed for the second button.
    btnSelecionar->setGeometry(94, 2, 170, 26);
    ls->addWidget(tolBar1);

    auto* topo = new QHBoxLayout;
    auto* colBanco = new QVBoxLayout;
    colBanco->addWidget(new QLabel(QStringLiteral("Nome do Banco"), pnlSelecao));
    edtBanco = new QListWidget(pnlSelecao);
    edtBanco->setObjectName(QStringLiteral("edtBanco"));
    edtBanco->setMaximumHeight(170);
    edtBanco->setMinimumWidth(280);
    colBanco->addWidget(edtBanco);
    topo->addLayout(colBanco, 1);
    auto* grupo = new QGroupBox(QStringLiteral("Boletos"), pnlSelecao);
    grupo->setObjectName(QStringLiteral("rdImpresso"));
    auto* lg = new QVBoxLayout(grupo);
    rdPendentes = new QRadioButton(QStringLiteral("Boletos pendentes para impressão"), grupo);
    rdImpressos = new QRadioButton(QStringLiteral("Boletos já impressos"), grupo);
    rdTodos = new QRadioButton(QStringLiteral("Todos os boletos"), grupo);
    // With no other choice made, btnSelecionarClick asks for printed and pending slips alike.
    rdTodos->setChecked(true);
    lg->addWidget(rdPendentes);
    lg->addWidget(rdImpressos);
    lg->addWidget(rdTodos);
    topo->addWidget(grupo);
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), pnlSelecao);
    auto* lf = new QGridLayout(filtros);
    chkcli = new QCheckBox(QStringLiteral("Clientes"), filtros);
    chkcli->setObjectName(QStringLiteral("chkcli"));
    edtCliente = new QLineEdit(filtros);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setPlaceholderText(QStringLiteral("código do cliente"));
    edtCliente->setMaximumWidth(110);
    edtCliente->setEnabled(false);
    btnLoadcliente = new QPushButton(QStringLiteral("Localizar"), filtros);
    btnLoadcliente->setObjectName(QStringLiteral("btnLoadcliente"));
    btnLoadcliente->setToolTip(QStringLiteral("Localizar cliente"));
    btnLoadcliente->setEnabled(false);
    lblNomeCliente = new QLabel(filtros);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    lblNomeCliente->setMinimumWidth(220);
    ChkDataEmi = new QCheckBox(QStringLiteral("Data de Emissão"), filtros);
    ChkDataEmi->setObjectName(QStringLiteral("ChkDataEmi"));
    const auto data = [&](const char* nome, const QDate& d) {
        auto* e = new QDateEdit(d, filtros);
        e->setObjectName(QLatin1String(nome));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return e;
    };
    // The dates start as the last 30 days, but they have no effect until "Data de Emissão" is
    // ticked.
    edtDataIn = data("edtDataIn", QDate::currentDate().addDays(-30));
    edtDataFim = data("edtDataFim", QDate::currentDate());
    chkExportacao = new QCheckBox(QStringLiteral("Exportação de Arquivos"), filtros);
    chkExportacao->setObjectName(QStringLiteral("chkExportacao"));
    chkExportacao->setChecked(true);
    lf->addWidget(chkcli, 0, 0);
    lf->addWidget(edtCliente, 0, 1);
    lf->addWidget(btnLoadcliente, 0, 2);
    lf->addWidget(lblNomeCliente, 0, 3);
    lf->addWidget(ChkDataEmi, 1, 0);
    lf->addWidget(edtDataIn, 1, 1);
    lf->addWidget(edtDataFim, 1, 2);
    lf->addWidget(chkExportacao, 2, 0, 1, 2);
    lf->setColumnStretch(3, 1);
    topo->addWidget(filtros, 2);
    ls->addLayout(topo);

    // Column 0 carries the remittance key, which btnSelecionarClick reads back from the cell text.
    // Keep it at index 0 and as a plain number, or the slips of the chosen remittance can no
    // longer be found. A user dragging the columns does no harm, since items are addressed by
    // logical index.
    gridExportacao = new QTableWidget(0, 8, pnlSelecao);
    gridExportacao->setObjectName(QStringLiteral("gridExportacao"));
    gridExportacao->setHorizontalHeaderLabels({QStringLiteral("Exportação"), QStringLiteral("Data"), QStringLiteral("Banco"),
                                               QStringLiteral("Carteira"), QStringLiteral("Nº da Remessa"), QStringLiteral("Valor"),
                                               QStringLiteral("Nº Boletos"), QStringLiteral("Arquivo")});
    gridExportacao->verticalHeader()->hide();
    gridExportacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridExportacao->setSelectionMode(QAbstractItemView::SingleSelection);
    gridExportacao->horizontalHeader()->setStretchLastSection(true);
    // These names go by position, so they must stay in the same order as the headers above and the
    // cells bancoClick writes.
    nomeiaColunas(gridExportacao, {QStringLiteral("CHAVECONTACORRENTE"), QStringLiteral("DATAEXPORTACAO"), QStringLiteral("NRO_BANCO"),
                                   QStringLiteral("COD_CARTEIRA"), QStringLiteral("NRO_REMESSA"), QStringLiteral("VLR_REMESSA"),
                                   QStringLiteral("QTDBOLETOS"), QStringLiteral("PATHARQDESTINO")});
    ls->addWidget(gridExportacao, 1);
    // Adding the panel to this layout also moves it from the dialog to pnlPrincipal, the widget
    // that owns the layout. The same happens to the list panel and to the message box below.
    raiz->addWidget(pnlSelecao, 1);

    // View 2: the slip list.
    pnlLista = new QWidget(this);
    pnlLista->setObjectName(QStringLiteral("pnlLista"));
    auto* ll = new QVBoxLayout(pnlLista);
    ll->setContentsMargins(0, 0, 0, 0);
    tolBar2 = barra(pnlLista, "tolBar2");
    btnvoltar2 = botao(tolBar2, "btnvoltar2", QStringLiteral("Voltar"));
    btntodos = botao(tolBar2, "btntodos", QStringLiteral("todos"), QStringLiteral("boletos"));
    btnnenhum = botao(tolBar2, "btnnenhum", QStringLiteral("nenhum"), QStringLiteral("boletos"));
    btnImprimeBol = botao(tolBar2, "btnImprimeBol", QStringLiteral("Imprimir"), QStringLiteral("boletos"));
    btnEmail = botao(tolBar2, "btnEmail", QStringLiteral("Email"), QStringLiteral("Enviar boletos para email "));
    btnPdf = botao(tolBar2, "btnPdf", QStringLiteral("Pdf"), QStringLiteral("boletos"));
    auto* lblOrdem = new QLabel(QStringLiteral("Ordenar por:"), tolBar2);
    lblOrdem->setGeometry(560, 6, 85, 20);
    EdtOrdem = new QComboBox(tolBar2);
    EdtOrdem->setObjectName(QStringLiteral("EdtOrdem"));
    // The caption itself, not the index, is handed to OrdenaImpressao. Changing one of these texts
    // therefore means checking the sorting rule as well.
    EdtOrdem->addItems({QStringLiteral("Data de emissão"), QStringLiteral("Data de vencimento"), QStringLiteral("Nosso número"), QStringLiteral("Cliente")});
    // Due date is the starting order. It is set before the combo box is connected, so the reorder
    // handler does not run during construction.
    EdtOrdem->setCurrentIndex(1);
    EdtOrdem->setGeometry(648, 3, 180, 24);
    ll->addWidget(tolBar2);
    // Column 0 holds the tick mark and is the one the click handler reacts to; the other eight are
    // plain text. A column added here needs its header, its name and its cell in mostraBoletos.
    gridBoletos = new QTableWidget(0, 9, pnlLista);
    gridBoletos->setObjectName(QStringLiteral("gridBoletos"));
    gridBoletos->setHorizontalHeaderLabels({QStringLiteral("Seleção"), QStringLiteral("Data Emissão"), QStringLiteral("Data Vencimento"),
                                            QStringLiteral("Nro. Título"), QStringLiteral("Parcela"), QStringLiteral("Valor Parcela"),
                                            QStringLiteral("Nosso Numero"), QStringLiteral("Cliente"), QStringLiteral("Linha")});
    gridBoletos->verticalHeader()->hide();
    gridBoletos->setWordWrap(false);
    nomeiaColunas(gridBoletos, {QStringLiteral("SELECAO"), QStringLiteral("DATAEMISSAO"), QStringLiteral("DATAVENCIMENTO"), QStringLiteral("NRO_TIT"),
                                QStringLiteral("NRO_PAR"), QStringLiteral("VALORBOLETO"), QStringLiteral("NOSSONUMERO"), QStringLiteral("NOMESACADO"),
                                QStringLiteral("LINHADIGITAVEL")});
    ll->addWidget(gridBoletos, 1);
    raiz->addWidget(pnlLista, 1);

    auto* lm = new QLabel(QStringLiteral("Mensagem promocional"), this);
    raiz->addWidget(lm);
    MemoMensagem = new QPlainTextEdit(this);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    MemoMensagem->setMaximumHeight(70);
    raiz->addWidget(MemoMensagem);
    // The three configured lines are only a starting text. The user may edit it, and the edited
    // version is what goes on the page and into the e-mail body; nothing here writes it back to
    // the configuration.
    for (const char* k : {"LINHAM1", "LINHAM2", "LINHAM3"}) MemoMensagem->appendPlainText(m_config->Busca_Valor_Referencia(QLatin1String(k)));

    // A bank that works by wallet is identified by bank number and wallet together, so both travel
    // with the list item. bancoClick needs the wallet to narrow the remittances, and
    // btnSelecionarClick takes the bank from the same item.
    for (const CandidatoBanco& c : CandidatosEmissao(*m_config)) {
        auto* i = new QListWidgetItem(c.texto, edtBanco);
        i->setData(Qt::UserRole, c.banco);
        i->setData(Qt::UserRole + 1, c.carteira);
    }
    connect(edtBanco, &QListWidget::currentRowChanged, this, [this] { bancoClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnvoltar2, &QPushButton::clicked, this, [this] { Ver_grades(1); });
    connect(btnSelecionar, &QPushButton::clicked, this, &TfrmBoletosImprimir::btnSelecionarClick);
    // Unticking leaves the typed code in place but inactive: btnSelecionarClick reads the field
    // only while the box is ticked.
    connect(chkcli, &QCheckBox::toggled, this, [this](bool on) {
        edtCliente->setEnabled(on);
        btnLoadcliente->setEnabled(on);
    });
    connect(btnLoadcliente, &QPushButton::clicked, this, &TfrmBoletosImprimir::btnLoadclienteClick);
    connect(edtCliente, &QLineEdit::editingFinished, this, &TfrmBoletosImprimir::mostraNomeCliente);
    connect(chkExportacao, &QCheckBox::toggled, gridExportacao, &QWidget::setVisible);
    // Sorting moves the slips but not selecao, so the marks are first saved by slip key and then
    // rebuilt. For example, with keys 11, 12, 13 and 12 unticked, leSelecao keeps {12}; if the new
    // order is 13, 11, 12, the marks become true, true, false. Calling leSelecao after the sort
    // would pin the old marks on the wrong slips.
    connect(EdtOrdem, &QComboBox::currentIndexChanged, this, [this] {
        leSelecao();
        OrdenaImpressao(boletos, EdtOrdem->currentText());
        // The marks follow their slips into the new order.
        std::vector<bool> s;
        for (const BoletoImpressao& b : boletos) s.push_back(!m_desmarcados.contains(b.chaveBoleto));
        selecao = s;
        mostraBoletos();
    });
    // Flips the mark in selecao first and then copies it to the check box, so the vector stays the
    // source that printing reads. Clicks in other columns are ignored, and the range test keeps a
    // row without a mark from being touched.
    connect(gridBoletos, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna != 0 || linha < 0 || linha >= int(selecao.size())) return;
        selecao[size_t(linha)] = !selecao[size_t(linha)];
        if (auto* i = gridBoletos->item(linha, 0)) i->setCheckState(selecao[size_t(linha)] ? Qt::Checked : Qt::Unchecked);
    });
    connect(btntodos, &QPushButton::clicked, this, [this] {
        // Sizing by boletos restores one mark per slip, which mostraBoletos and btnPrint_Click
        // rely on when they index selecao.
        selecao.assign(boletos.size(), true);
        mostraBoletos();
    });
    connect(btnnenhum, &QPushButton::clicked, this, [this] {
        selecao.assign(boletos.size(), false);
        mostraBoletos();
    });
    connect(btnImprimeBol, &QPushButton::clicked, this, [this] { btnPrint_Click(0, true); });
    connect(btnEmail, &QPushButton::clicked, this, [this] { btnPrint_Click(1, true); });
    connect(btnPdf, &QPushButton::clicked, this, [this] {
        // PDF and e-mail share mode 1; this flag is what tells them apart. It must be set before
        // the call, and btnPrint_Click clears it when the output is done, so that the next e-mail
        // is not taken for a PDF.
        Modo_Pdf = true;
        btnPrint_Click(1, true);
    });
    // Triggers bancoClick through the signal connected above, so the window opens with the first
    // bank's remittances already loaded. With no candidate bank nothing is selected, and
    // btnSelecionarClick returns at once.
    if (edtBanco->count() > 0) edtBanco->setCurrentRow(0);
    Ver_grades(1);
}

TfrmBoletosImprimir::~TfrmBoletosImprimir() = default;

// Reloads the remittance grid for the bank under the cursor. The grid is emptied first, so a bank
// without remittances, or no bank at all, leaves no rows of the previous one behind.
void TfrmBoletosImprimir::bancoClick()
{
    gridExportacao->setRowCount(0);
    auto* item = edtBanco->currentItem();
    if (!item) return;
    const int banco = item->data(Qt::UserRole).toInt();
    const QString carteira = item->data(Qt::UserRole + 1).toString();
    QString onde = QStringLiteral("NRO_BANCO IN (:b0, :b1)");
    // Cressol remittances may be stored under either of two bank numbers, so both are searched.
    // For any other bank b0 and b1 are equal and the IN clause matches just that one number.
    QVariantMap p{{QStringLiteral("b0"), banco}, {QStringLiteral("b1"), banco == Cressol ? int(CressolCompensacao) : banco}};
    if (porCarteira(banco)) {
        onde += QStringLiteral(" AND COD_CARTEIRA = :c");
        p.insert(QStringLiteral("c"), carteira.toInt());
    }
    // Ordering by key is what makes the last row the highest key, and the preselection at the end
    // of this method depends on it.
    const QList<QVariantMap> linhas = m_ctx.modReceber().linhas(QStringLiteral("EXPORTACAO"), onde, p, QStringLiteral("CHAVECONTACORRENTE"));
    gridExportacao->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r) {
        const QVariantMap& l = linhas[r];
        gridExportacao->setItem(r, 0, celula(l.value(QStringLiteral("CHAVECONTACORRENTE")).toString()));
        gridExportacao->setItem(r, 1, celula(dataBR(l.value(QStringLiteral("DATAEXPORTACAO")).toDate())));
        gridExportacao->setItem(r, 2, celula(l.value(QStringLiteral("NRO_BANCO")).toString()));
        gridExportacao->setItem(r, 3, celula(l.value(QStringLiteral("COD_CARTEIRA")).toString()));
        gridExportacao->setItem(r, 4, celula(l.value(QStringLiteral("NRO_REMESSA")).toString()));
        // A value that is null or cannot be read as a decimal is shown as zero.
        gridExportacao->setItem(r, 5, celula(ValorBR(vk::decimalOf(l.value(QStringLiteral("VLR_REMESSA"))).value_or(vk::Decimal())), true));
        gridExportacao->setItem(r, 6, celula(l.value(QStringLiteral("QTDBOLETOS")).toString()));
        gridExportacao->setItem(r, 7, celula(l.value(QStringLiteral("PATHARQDESTINO")).toString()));
    }
    if (!gridExportacao->property("layoutGuardado").toBool()) gridExportacao->resizeColumnsToContents(); // the saved widths stay
    // The last remittance is the one usually printed.
    if (!linhas.isEmpty()) gridExportacao->selectRow(int(linhas.size()) - 1);
}

// Checks the filters, then loads the slips and switches to the list. Each refusal returns before
// Ver_grades(2), so the user stays on the filters and the previous list remains unchanged.
void TfrmBoletosImprimir::btnSelecionarClick()
{
    auto* item = edtBanco->currentItem();
    if (!item) return;
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    FiltroImpressao f;
    // The print state goes to the query as a letter: F for slips still to print, T for those
    // already printed, A for both.
    f.impresso = rdPendentes->isChecked() ? QStringLiteral("F") : rdImpressos->isChecked() ? QStringLiteral("T") : QStringLiteral("A");
    if (chkcli->isChecked()) {
        bool ok = false;
        // An empty or non-numeric text fails the conversion and is refused together with zero and
        // negative codes, rather than searching for a customer that cannot exist.
        f.cliente = edtCliente->text().trimmed().toInt(&ok);
        if (!ok || f.cliente <= 0) {
            dialogos.Confirma(QStringLiteral("Informe o código do cliente (um número maior que zero)."), QStringLiteral("Mensagem"), 3);
            return;
        }
    }
    f.porEmissao = ChkDataEmi->isChecked();
    f.emissaoDe = edtDataIn->date();
    f.emissaoAte = edtDataFim->date();
    // The dates are compared only when the emission filter is on. Equal dates pass and select a
    // single day.
    if (f.porEmissao && f.emissaoDe > f.emissaoAte) {
        dialogos.Confirma(QStringLiteral("A data inicial de emissão é maior que a final."), QStringLiteral("Mensagem"), 3);
        return;
    }
    // With "Exportação de Arquivos" and no remittance, only slips of no remittance (key 0).
    const int linha = gridExportacao->currentRow();
    f.porRemessa = chkExportacao->isChecked();
    f.chaveRemessa = f.porRemessa && linha >= 0 ? gridExportacao->item(linha, 0)->text().toInt() : 0;
    Ver_grades(2);
    // The bank is remembered with the list it produced. Printing uses m_banco, so moving the
    // cursor in the bank list later does not change the bank of the slips already loaded.
    m_banco = item->data(Qt::UserRole).toInt();
    boletos = BoletosDaSelecao(m_ctx.modReceber(), m_banco, f);
    OrdenaImpressao(boletos, EdtOrdem->currentText());
    selecao.assign(boletos.size(), true);
    mostraBoletos();
}

// View 1 is the filters and view 2 the slip list. Both panels share one layout, so hiding one
// gives its space to the other, while the promotional message stays visible under either.
void TfrmBoletosImprimir::Ver_grades(int vista)
{
    pnlSelecao->setVisible(vista == 1);
    pnlLista->setVisible(vista == 2);
}

// Runs the standard customer search. A result that is not a positive number, as when nothing was
// chosen, keeps the code already typed.
void TfrmBoletosImprimir::btnLoadclienteClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int cod = u ? u->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt() : 0;
    if (cod <= 0) return;
    edtCliente->setText(QString::number(cod));
    // Setting the text from code does not emit editingFinished, so the name has to be refreshed
    // here.
    mostraNomeCliente();
}

// Shows the name for the typed code. A text that is not a positive number clears the label without
// a query, so an old name never stays beside a new code.
void TfrmBoletosImprimir::mostraNomeCliente()
{
    bool ok = false;
    const int cod = edtCliente->text().trimmed().toInt(&ok);
    QString nome;
    if (ok && cod > 0)
        nome = m_ctx.modReceber()
                   .primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), cod}}, QStringLiteral("NOME"))
                   .value(QStringLiteral("NOME"))
                   .toString();
    lblNomeCliente->setText(nome);
}

// Saves the unticked slips by key, because positions lose their meaning once the list is sorted.
// Only the exceptions are kept: a key absent from the set counts as ticked.
void TfrmBoletosImprimir::leSelecao()
{
    m_desmarcados.clear();
    for (size_t i = 0; i < boletos.size() && i < selecao.size(); ++i)
        if (!selecao[i]) m_desmarcados.insert(boletos[i].chaveBoleto);
}

// Both "Voltar" and the window's close button end up here through reject. A window that was never
// shown has not loaded its saved layouts, so saving then would replace them with the default
// columns.
void TfrmBoletosImprimir::done(int r)
{
    // The grids' layouts are kept when the window closes, once it has been shown.
    if (!m_primeiraAtivacao) {
        gravaLayoutGrade(m_ctx, gridExportacao, kLayoutRemessas);
        gravaLayoutGrade(m_ctx, gridBoletos, kLayoutBoletos);
    }
    QDialog::done(r);
}

// Does the dressing once, on the first activation. The flag is cleared before anything else, so
// later show events leave the buttons and column widths alone.
void TfrmBoletosImprimir::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar1, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar1, 0);
    u->configuraBotoesSpeed(QStringLiteral("Exporta"), QStringLiteral("Selecionar boletos"), btnSelecionar, 2, tolBar1, 0);
    u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnvoltar2, 1, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("todos"), QStringLiteral("boletos"), btntodos, 2, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("nenhum"), QStringLiteral("boletos"), btnnenhum, 3, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("boletos"), btnImprimeBol, 4, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Email"), QStringLiteral("Enviar boletos para email "), btnEmail, 5, tolBar2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pdf"), QStringLiteral("boletos"), btnPdf, 6, tolBar2, 0);
    u->configuraImagemSpeed(btnLoadcliente, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cliente"));
    for (QFrame* b : {tolBar1, tolBar2}) b->setFixedHeight(30);
    lblTitulo = u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, nullptr, QStringLiteral("Impressão de boletos bancários"));
    u->CriarMenuRapido(this, QStringLiteral("frmBoletosImprimir"));
    carregaLayoutGrade(m_ctx, gridExportacao, kLayoutRemessas);
    carregaLayoutGrade(m_ctx, gridBoletos, kLayoutBoletos);
    // Comes last because the quick menu and the title bar have just been created, and the work
    // panel must be fitted to the space they leave.
    vk::ui::realign(this);
}

// Loads the list from parameters instead of the filters on screen, with every slip ticked. It sets
// m_banco too, which printing needs, and does not switch the view.
void TfrmBoletosImprimir::SelecionarBoletos(int banco, int cod_cli, int chaveRemessa, const QString& nro_tit, const QString& impresso)
{
    m_banco = banco;
    boletos = BoletosParaImpressao(m_ctx.modReceber(), banco, cod_cli, chaveRemessa, nro_tit, impresso);
    OrdenaImpressao(boletos, EdtOrdem->currentText());
    selecao.assign(boletos.size(), true);
    mostraBoletos();
}

// Redraws the whole grid from boletos and selecao, which must have the same length here. Signals
// are blocked while the rows are replaced.
void TfrmBoletosImprimir::mostraBoletos()
{
    const QSignalBlocker b(gridBoletos);
    gridBoletos->setRowCount(int(boletos.size()));
    for (int r = 0; r < int(boletos.size()); ++r) {
        const BoletoImpressao& x = boletos[size_t(r)];
        // The item is deliberately not user-checkable. If it were, the space bar could change the
        // box without going through the click handler, and selecao would no longer match what is
        // shown.
        auto* m = new QTableWidgetItem;
        // A click anywhere in the cell flips the mark (the column opens no editor).
        m->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m->setCheckState(selecao[size_t(r)] ? Qt::Checked : Qt::Unchecked);
        gridBoletos->setItem(r, 0, m);
        gridBoletos->setItem(r, 1, celula(dataBR(x.DATA_EMI)));
        gridBoletos->setItem(r, 2, celula(dataBR(x.DATA_VEN)));
        gridBoletos->setItem(r, 3, celula(x.Titulo));
        gridBoletos->setItem(r, 4, celula(QString::number(x.NRO_PAR)));
        gridBoletos->setItem(r, 5, celula(ValorBR(x.VLR_PAR), true));
        gridBoletos->setItem(r, 6, celula(x.NOSSONUMERO));
        gridBoletos->setItem(r, 7, celula(x.NOME_CLI));
        gridBoletos->setItem(r, 8, celula(x.LINHADIGITAVEL));
    }
    if (!gridBoletos->property("layoutGuardado").toBool()) gridBoletos->resizeColumnsToContents(); // the saved widths stay
}

// Gathers the issuer data printed on the slips, and returns the Caixa layout and the Itaú and BRD
// wallets through its reference parameters. As a side effect it sets m_modeloCarne, so it has to
// run before btnPrint_Click chooses the page form.
Beneficiario TfrmBoletosImprimir::beneficiario(int banco, QString& layoutCef, QString& carteiraItau, QString& carteiraBrd)
{
    // The wallet of the first slip's remittance serves the whole print.
    QString carteira;
    if (!boletos.empty() && porCarteira(banco)) {
        const QVariantMap e = m_ctx.modReceber().primeiraLinha(QStringLiteral("EXPORTACAO"), QStringLiteral("CHAVECONTACORRENTE = :k"),
                                                               {{QStringLiteral("k"), boletos.front().chaveRemessa}}, QStringLiteral("COD_CARTEIRA"));
        carteira = QString::number(e.value(QStringLiteral("COD_CARTEIRA")).toInt());
    }
    ContextoBanco c;
    const QString falha = carregaContextoBanco(c, *m_config, banco, carteira);
    // The Caixa wallet and the Banrisul bank choose between the A4 page and the carnê form.
    m_modeloCarne = banco == Caixa   ? m_config->Busca_Valor_Referencia_Carteira(carteira, QStringLiteral("CX_MOD_IMP")).trimmed() == QLatin1String("CA")
                    : banco == Banrisul ? !ImpressoPeloEnviador(Banrisul, m_config->Busca_Valor_Referencia(QStringLiteral("BAN_MOD_IMP")))
                                        : false;
    Beneficiario b;
    if (!falha.isEmpty()) return b;
    b.nome = c.Nome_Cedente;
    b.cnpj = c.Cnpj_Cedente;
    // Joins agency and account, leaving out an agency digit of 0. Agency 1234 with digit 5 and
    // account 6789 with digit 0 give "1234-5 / 6789-0"; without an agency digit the result is
    // "1234 / 6789-0".
    b.agenciaCodigo = QString::number(c.Agencia) + (c.Agencia_DV ? QLatin1Char('-') + QString::number(c.Agencia_DV) : QString()) +
                      QStringLiteral(" / ") + QString::number(c.Conta) + QLatin1Char('-') + QString::number(c.Conta_DV);
    // Banco do Brasil is formatted from the text fields when they are long enough, since the digit
    // is then cut out as text. Agency "012345" and account "0000001234567" give "1234-5 /
    // 123456-7": the conversion to a number drops the leading zeros, and the last part is copied
    // unchanged.
    if (banco == BancoDoBrasil && c.Agencia_Txt.size() == 6 && c.Conta_Txt.size() >= 13)
        b.agenciaCodigo = QString::number(c.Agencia_Txt.left(5).toInt()) + QLatin1Char('-') + c.Agencia_Txt.right(1) + QStringLiteral(" / ") +
                          QString::number(c.Conta_Txt.left(12).toLongLong()) + QLatin1Char('-') + c.Conta_Txt.mid(12);
    b.carteira = banco == BancoDoBrasil ? c.Carteira_BB : banco == Itau ? c.Tipo_Carteira_Itau : c.Tipo_Carteira;
    b.pastaLogos = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("logos"));
    // A Caixa setup without a layout is treated as SICOB.
    layoutCef = c.Layout_Cef.isEmpty() ? QStringLiteral("SICOB") : c.Layout_Cef;
    carteiraItau = c.Tipo_Carteira_Itau;
    carteiraBrd = c.Tipo_Carteira_Brd;
    return b;
}

// Prints without the user choosing slips: everything found is ticked and sent, and the slips are
// marked as printed without a question. Mode 0 opens the preview; mode 1 prepares an e-mail, or
// opens the PDF if Modo_Pdf was set beforehand.
void TfrmBoletosImprimir::Emprimir_Boleto_Direto(int banco, int cod_cli, int chaveRemessa, const QString& nro_tit, const QString& impresso, int modo)
{
    SelecionarBoletos(banco, cod_cli, chaveRemessa, nro_tit, impresso);
    btnPrint_Click(modo, false);
}

// Sends the ticked slips out, in mode 0 to paper and in mode 1 to a PDF or an e-mail. It tries the
// outside sender first and falls through to the program's own pages when that does not apply or
// fails. In both routes marking comes last, so slips whose output failed stay as they were.
void TfrmBoletosImprimir::btnPrint_Click(int modo, bool pergunta)
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    std::vector<BoletoImpressao> marcados;
    for (size_t i = 0; i < boletos.size(); ++i)
        if (selecao[i]) marcados.push_back(boletos[i]);
    std::vector<int> chaves;
    for (const BoletoImpressao& b : marcados) chaves.push_back(b.chaveBoleto);
    // The e-mail goes to the first ticked slip's customer.
    const int cliente = marcados.empty() ? 0 : marcados.front().CLIENTE;
    const auto emailDoCliente = [&] {
        const QVariantMap c = m_ctx.modReceber().primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"),
                                                               {{QStringLiteral("c"), cliente}}, QStringLiteral("EMAIL, EMAIL2"));
        const QString e1 = c.value(QStringLiteral("EMAIL")).toString().trimmed(), e2 = c.value(QStringLiteral("EMAIL2")).toString().trimmed();
        // Two addresses are joined with a semicolon, a single one is used alone whichever field
        // holds it, and with none the recipient stays empty for the user to fill in.
        return !e1.isEmpty() && !e2.isEmpty() ? e1 + QLatin1Char(';') + e2 : (e1.isEmpty() ? e2 : e1);
    };

    // A shop with the outside mail sender beside the program hands it the banks it prints;
    // when the hand-off fails, or without the sender, the program's own page prints them.
    if (ImpressoPeloEnviador(m_banco, m_config->Busca_Valor_Referencia(QStringLiteral("BAN_MOD_IMP"))) && TfrmEnviarEmail::temEnviador()) {
        TfrmEnviarEmail email(this);
        email.edtDestinatarios->setText(modo == 1 ? emailDoCliente() : QString());
        const bool entregue =
            email.enviarEmail_PDF_ou_print(SqlDoEnviador(m_banco, chaves), MemoMensagem->toPlainText(), modo == 1 ? QStringLiteral("email") : QStringLiteral("print"));
        if (entregue) {
            if (modo == 1) {
                // The sender leaves the path of its PDF in the attachment field, so it is read
                // from there before the file is opened or the dialog shown.
                ultimoPdf = email.edtAnexos->text();
                if (Modo_Pdf) {
                    if (abrePdf && !ultimoPdf.isEmpty()) abrePdf(ultimoPdf);
                } else {
                    email.mostra();
                }
                Modo_Pdf = false;
            }
            marcaImpressos(chaves, pergunta);
            return;
        }
    }

    QString layoutCef, carteiraItau, carteiraBrd;
    const Beneficiario ben = beneficiario(m_banco, layoutCef, carteiraItau, carteiraBrd);
    // m_modeloCarne was set by the beneficiario call just above, so these two steps cannot be
    // swapped. The carnê form takes no promotional message. Banrisul slips meant for the sender
    // arrive here as the A4 page, because the carnê form is chosen for that bank only when the
    // sender is not.
    const vk::report::Document doc = m_modeloCarne ? PaginasBoletoCarne(marcados, ben, layoutCef)
                                                   : PaginasBoleto(marcados, ben, MemoMensagem->toPlainText(), layoutCef, carteiraItau, carteiraBrd);

    bool saiu = true;
    if (modo == 0) {
        vk::report::PreviewWindow previa(doc, this);
        vk::ui::execModal(previa);
    } else {
        // The folder may not exist yet, since the constructor only computes its path; the PDF
        // could not be written without it.
        QDir().mkpath(pastaPdf);
        // The name joins the first ticked slip's customer and the current time in milliseconds:
        // customer 57 gives "Boletos_57_" plus the time. Later prints for the same customer thus
        // get their own file instead of replacing an earlier one that may still be attached or
        // open.
        ultimoPdf = QDir(pastaPdf).filePath(QStringLiteral("Boletos_%1_%2.pdf").arg(cliente).arg(QDateTime::currentMSecsSinceEpoch()));
        QString erro;
        saiu = vk::report::writePdf(doc, ultimoPdf, &erro);
        if (!saiu) {
            dialogos.Confirma(QStringLiteral("Não foi possível gerar o PDF dos boletos."), QStringLiteral("Mensagem"), 3);
        } else if (Modo_Pdf) {
            if (abrePdf) abrePdf(ultimoPdf);
        } else {
            TfrmEnviarEmail email(this);
            email.edtDestinatarios->setText(emailDoCliente());
            email.edtAssunto->setText(QStringLiteral("Boletos"));
            email.edtMensagem->setPlainText(MemoMensagem->toPlainText());
            email.edtAnexos->setText(ultimoPdf);
            email.mostra();
        }
        Modo_Pdf = false;
    }

    // saiu turns false only when writing the PDF fails. Closing the preview counts as output even
    // if nothing was sent to a printer, which is why the question in marcaImpressos matters for
    // that mode.
    if (saiu) marcaImpressos(chaves, pergunta);
}

// Records the slips as printed, which moves them from the pending filter to the printed one. With
// nothing ticked it does nothing. When pergunta is set, a refusal leaves the slips unchanged; a
// failed write is shown to the user with its reason.
void TfrmBoletosImprimir::marcaImpressos(const std::vector<int>& chaves, bool pergunta)
{
    if (chaves.empty()) return;
    if (pergunta && !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirma a impressão dos boletos ?"), QStringLiteral("Pergunta"), 12)) return;
    const vk::Gravacao g = MarcaImpressos(m_ctx.modReceber(), chaves);
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
}
