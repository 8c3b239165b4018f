/*
 * Guides the user through issuing bank slips in three steps: choose a bank and wallet, mark the
 * instalments, then print, email, discount or export the slips of the remittance.
 * Ativa_painel_de_acesso switches between the steps by showing one tool bar and one tab at a time.
 * The chosen bank lives in banco, whose Chave_Remessa selects the slips that the third step loads,
 * so escolheBanco has to succeed before the later steps have anything to work on. The vectors
 * titulos and boletos mirror gridParcelas and gridBoletos row by row. Rules and database writes
 * are left to called functions, whose results are shown here as messages before the grids are
 * refreshed.
 */
#include "frmBoletosEmitir_v2.h"

#include "frmBoletosImprimir.h"

#include <core/rules/NfePendente.h>
#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/dtmReceber.h>
#include <platform/ui/Align.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <finance/slips/rules/RemessaCnab.h>
#include <platform/os/Drives.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace vk::boletos;

namespace {

// The tooltip is set only when a text is given, so the Voltar buttons have none.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    if (!dica.isEmpty()) b->setToolTip(dica);
    return b;
}

// The alignment, not a layout, decides the panel's place within its parent, so after panels are
// shown or hidden realign has to be called on that parent.
QFrame* painel(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

// Takes away editing alone; the cell can still be current and selected, which the deletion and
// discount of a single slip need.
QTableWidgetItem* celula(const QString& texto, bool direita = false)
{
    auto* i = new QTableWidgetItem(texto);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// Leaves the cell blank for an invalid date; 31 December 2024 gives "31/12/2024".
QString dataBR(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The amount the user typed: digits with at most two decimals after "," (or ".").
std::optional<vk::Decimal> valorDigitado(const QString& texto)
{
    // One to nine digits, then optionally a separator with one or two decimals. "1234,5" and
    // "5.00" pass; "1.234,50", "1.234", "5,", ",50" and "-5" do not, so thousands separators and
    // negative amounts are turned away here.
    static const QRegularExpression forma(QStringLiteral("^\\d{1,9}([,.]\\d{1,2})?$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    // The comma becomes a point before parsing: "5,00" is read as 5.00.
    return vk::Decimal::fromString(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
}

} // namespace

// Builds the widgets, connects them and ends on the bank choice. The configuration reader m_config
// is made first because the bank list and the promotional lines are taken from it below. Pictures,
// title and quick menu wait for showEvent.
TfrmBoletosEmitir_v2::TfrmBoletosEmitir_v2(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_config(std::make_unique<TfrmConfigBoletos>(ctx.modReceber()))
{
    setObjectName(QStringLiteral("frmBoletosEmitir_v2"));
    setWindowTitle(QStringLiteral("Gerar Arquivo de Remessa "));
    resize(1180, 680);
    using vk::ui::Align;
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    // The title and the three tool bars all dock at the top. Ativa_painel_de_acesso shows one bar
    // at a time, so they take turns in the same strip.
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    pnlTolBarTitulo->resize(pnlTolBarTitulo->width(), 29);

    // Tool bar 1: the bank choice. The buttons take their pictures and places at the first
    // activation (the shared dress); until then they keep their captions.
    barra1 = painel(pnlPrincipal, "tolBar1", Align::Top);
    barra1->resize(barra1->width(), 30);
    btnVoltar1 = botao(barra1, "btnVoltar1", QStringLiteral("Voltar"));
    btnIncluir = botao(barra1, "btnIncluir", QStringLiteral("Incluir"), QStringLiteral("boleto bancário"));
    btnCancelar = botao(barra1, "btnCancelar", QStringLiteral("Cancelar"), QStringLiteral("boleto bancário"));

    // Tool bar 2: the instalments' marks and the chosen bank.
    barra2 = painel(pnlPrincipal, "tolBar2", Align::Top);
    barra2->resize(barra2->width(), 30);
    btnVoltar2 = botao(barra2, "btnVoltar2", QStringLiteral("Voltar"));
    btnTodos = botao(barra2, "btnTodos", QStringLiteral("todos"), QStringLiteral("os boletos"));
    btnNenhum = botao(barra2, "btnNenhum", QStringLiteral("Nenhum"), QStringLiteral("os boletos"));
    lblBancoSelecionado = new QLabel(barra2);
    lblBancoSelecionado->setObjectName(QStringLiteral("lblBancoSelecionado"));
    QFont negrito = lblBancoSelecionado->font();
    negrito.setBold(true);
    lblBancoSelecionado->setFont(negrito);

    // Tool bar 3: the slips of the open remittance.
    barra3 = painel(pnlPrincipal, "tolBar3", Align::Top);
    barra3->resize(barra3->width(), 30);
    btnVoltar3 = botao(barra3, "btnVoltar3", QStringLiteral("Voltar"));
    btnEliminar = botao(barra3, "btnEliminar", QStringLiteral("Eliminar"), QStringLiteral("boleto selecionado"));
    btnImprimir = botao(barra3, "btnImprimir", QStringLiteral("Imprimir"), QStringLiteral("boletos"));
    btnPdf = botao(barra3, "btnPdf", QStringLiteral("Pdf"), QStringLiteral("boletos"));
    btnEmail = botao(barra3, "btnEmail", QStringLiteral("Email"), QStringLiteral("boletos"));
    // Printing and emailing offer the same three choices and differ in the caption and the email
    // flag. The flag is captured by value, as the loop's variables are gone by the time an action
    // is triggered.
    for (const auto& [b, nome, email] : {std::tuple{btnImprimir, "Imprimir", false}, std::tuple{btnEmail, "Email", true}}) {
        auto* menu = new QMenu(b);
        menu->setObjectName(QStringLiteral("menuPrintEmail"));
        const QString n = QLatin1String(nome);
        connect(menu->addAction(n + QStringLiteral(" - boletos novos")), &QAction::triggered, this, [this, email] { print_email_boleto(QStringLiteral("novos"), email, false); });
        connect(menu->addAction(n + QStringLiteral(" - boletos já impressos")), &QAction::triggered, this,
                [this, email] { print_email_boleto(QStringLiteral("ja_impressos"), email, false); });
        connect(menu->addAction(n + QStringLiteral(" - todos os boletos")), &QAction::triggered, this, [this, email] { print_email_boleto(QStringLiteral("todos"), email, false); });
        // A button that has a menu opens it when pressed, which is why neither of these two gets a
        // clicked connection further down.
        b->setMenu(menu);
    }
    btnGerarRemessa = botao(barra3, "btnGerarRemessa", QStringLiteral("Exporta"), QStringLiteral("Exportar remessa dos boletos"));
    lblOrdem = new QLabel(QStringLiteral("Ordenar por"), barra3);
    lblOrdem->setObjectName(QStringLiteral("lblOrdem"));
    edtOrdem = new QComboBox(barra3);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    // abreBoletos hands the chosen caption itself to OrdemDaEscolha, so these texts are also keys:
    // rewording one here calls for a matching change there.
    edtOrdem->addItems({QStringLiteral("Nome do cliente"), QStringLiteral("Data de emissão"), QStringLiteral("Data de vencimento")});
    lblOrdem->setGeometry(290, 6, 80, 20);
    edtOrdem->setGeometry(372, 3, 190, 24);
    // Before the dress the captions stand in a row.
    for (QWidget* barra : {static_cast<QWidget*>(barra1), static_cast<QWidget*>(barra2), static_cast<QWidget*>(barra3)}) {
        int x = 2;
        // Direct children come in the order they were created, and each button is 80 wide with a
        // gap of 2, so they start at x 2, 84, 166 and so on.
        for (QPushButton* b : barra->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            b->setGeometry(x, 2, 80, 26);
            x += 82;
        }
    }
    lblBancoSelecionado->setGeometry(460, 6, 600, 20);

    // This panel gets no alignment, so realign does not give it a strip: it floats over the others
    // at the place btnIncluirClick sets, and the filled background keeps what lies beneath from
    // showing through.
    pnlBancos = new QFrame(pnlPrincipal);
    pnlBancos->setObjectName(QStringLiteral("pnlBancos"));
    pnlBancos->setFrameShape(QFrame::StyledPanel);
    pnlBancos->setAutoFillBackground(true);
    auto* lb = new QVBoxLayout(pnlBancos);
    lb->addWidget(new QLabel(QStringLiteral("Selecionar Banco"), pnlBancos));
    lstBancos = new QListWidget(pnlBancos);
    lstBancos->setObjectName(QStringLiteral("lstBancos"));
    lb->addWidget(lstBancos);
    pnlBancos->resize(420, 260);
    pnlBancos->hide();

    pnlBoletos = new QTabWidget(pnlPrincipal);
    pnlBoletos->setObjectName(QStringLiteral("pnlBoletos"));
    vk::ui::setAlign(pnlBoletos, Align::Client);

    // "Selecionar boletos".
    tabSelect = new QWidget;
    tabSelect->setObjectName(QStringLiteral("tabSelect"));
    auto* ls = new QVBoxLayout(tabSelect);
    auto* filtros = new QGridLayout;
    chkCliente = new QCheckBox(QStringLiteral("Selecionar por Cliente"), tabSelect);
    chkCliente->setObjectName(QStringLiteral("chkCliente"));
    edtCliente = new QLineEdit(tabSelect);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setPlaceholderText(QStringLiteral("código do cliente"));
    edtCliente->setMaximumWidth(110);
    btnBuscaCliente = botao(tabSelect, "btnBuscaCliente", QStringLiteral("Localizar"), QStringLiteral("Localizar cliente"));
    lblNomeCliente = new QLabel(tabSelect);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    lblNomeCliente->setMinimumWidth(260);
    chkPeriodo = new QCheckBox(QStringLiteral("Selecionar por Emissão"), tabSelect);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    // Of the three filters, the issue period is the one switched on at the start.
    chkPeriodo->setChecked(true);
    chkVenc = new QCheckBox(QStringLiteral("Selecionar por Vencimento"), tabSelect);
    chkVenc->setObjectName(QStringLiteral("chkVenc"));
    const auto dataEdit = [&](const char* nome) {
        auto* d = new QDateEdit(tabSelect);
        d->setObjectName(QLatin1String(nome));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        return d;
    };
    edtDatain = dataEdit("edtDatain");
    edtDataFim = dataEdit("edtDataFim");
    edtDataV1 = dataEdit("edtDataV1");
    edtDataV2 = dataEdit("edtDataV2");
    edtDataFim->setDate(QDate::currentDate());
    // The issue period runs from 30 days ago to today, the due period from today to 30 days ahead.
    // On 31 March that is 1 to 31 March for issue and 31 March to 30 April for due dates.
    edtDatain->setDate(QDate::currentDate().addDays(-30));
    edtDataV1->setDate(QDate::currentDate());
    edtDataV2->setDate(QDate::currentDate().addDays(30));
    btnSelect = botao(tabSelect, "btnSelect", QStringLiteral("Seleciona boletos"), QStringLiteral("Selecionar boletos"));
    btnGeraBoletos = botao(tabSelect, "btnGeraBoletos", QStringLiteral("Gerar boletos"), QStringLiteral("Gerar boletos bancário"));
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edtCliente);
    cliente->addWidget(btnBuscaCliente);
    cliente->addWidget(lblNomeCliente, 1);
    filtros->addWidget(chkCliente, 0, 0);
    filtros->addLayout(cliente, 0, 1, 1, 3);
    filtros->addWidget(chkPeriodo, 1, 0);
    filtros->addWidget(edtDatain, 1, 1);
    filtros->addWidget(edtDataFim, 1, 2);
    filtros->addWidget(chkVenc, 2, 0);
    filtros->addWidget(edtDataV1, 2, 1);
    filtros->addWidget(edtDataV2, 2, 2);
    filtros->addWidget(btnSelect, 1, 4);
    filtros->addWidget(btnGeraBoletos, 2, 4);
    filtros->setColumnStretch(3, 1);
    ls->addLayout(filtros);
    // Ten columns, filled by position in mostraTitulos. Column 0 carries the mark, and the click,
    // keyboard and leMarcas code all count on finding it there.
    gridParcelas = new QTableWidget(0, 10, tabSelect);
    gridParcelas->setObjectName(QStringLiteral("gridParcelas"));
    // Captions in the clerk's words, never a column's name.
    gridParcelas->setHorizontalHeaderLabels({QStringLiteral("Selecionar"), QStringLiteral("Cliente"), QStringLiteral("Banco"),
                                             QStringLiteral("Título"), QStringLiteral("NP"), QStringLiteral("Emissão"),
                                             QStringLiteral("Vencimento"), QStringLiteral("Valor da parcela"), QStringLiteral("Parcelas"),
                                             QStringLiteral("Valor do título")});
    gridParcelas->setWordWrap(false);
    gridParcelas->horizontalHeader()->setStretchLastSection(true);
    gridParcelas->verticalHeader()->hide();
    ls->addWidget(gridParcelas, 1);
    pnlBoletos->addTab(tabSelect, QStringLiteral("Selecionar boletos"));

    // "Emitir remessa de boletos".
    tabRemessa = new QWidget;
    tabRemessa->setObjectName(QStringLiteral("tabRemessa"));
    auto* lr = new QVBoxLayout(tabRemessa);
    auto* topo = new QHBoxLayout;
    auto* rotulos = new QGridLayout;
    const auto rotulo = [&](const char* nome, const QString& texto) {
        auto* l = new QLabel(texto, tabRemessa);
        l->setObjectName(QLatin1String(nome));
        return l;
    };
    lblValor = rotulo("lblValor", QStringLiteral("R$ 0,00"));
    lblRemessa = rotulo("lblRemessa", QString());
    lblArquivo = rotulo("lblArquivo", QString());
    lblPath = rotulo("lblPath", QString());
    lblTitulos = rotulo("lblTitulos", QStringLiteral("000"));
    rotulos->addWidget(new QLabel(QStringLiteral("Valor da Remessa:"), tabRemessa), 0, 0);
    rotulos->addWidget(lblValor, 0, 1);
    rotulos->addWidget(new QLabel(QStringLiteral("Remessa:"), tabRemessa), 1, 0);
    rotulos->addWidget(lblRemessa, 1, 1);
    rotulos->addWidget(new QLabel(QStringLiteral("Arquivo:"), tabRemessa), 2, 0);
    rotulos->addWidget(lblArquivo, 2, 1);
    rotulos->addWidget(lblPath, 3, 0, 1, 2);
    rotulos->addWidget(new QLabel(QStringLiteral("Títulos Exportados:"), tabRemessa), 4, 0);
    rotulos->addWidget(lblTitulos, 4, 1);
    topo->addLayout(rotulos, 1);
    pgMemos = new QTabWidget(tabRemessa);
    mmoDetalhes = new QPlainTextEdit(pgMemos);
    mmoDetalhes->setObjectName(QStringLiteral("mmoDetalhes"));
    // The log can be read but not edited, while the promotional message beside it stays open to
    // changes, which print_email_boleto picks up from the memo.
    mmoDetalhes->setReadOnly(true);
    MemoMensagem = new QPlainTextEdit(pgMemos);
    MemoMensagem->setObjectName(QStringLiteral("MemoMensagem"));
    pgMemos->addTab(mmoDetalhes, QStringLiteral("Detalhes do Processo"));
    pgMemos->addTab(MemoMensagem, QStringLiteral("Mensagem promocional"));
    pgMemos->setMaximumHeight(150);
    topo->addWidget(pgMemos, 2);
    auto* acoes = new QVBoxLayout;
    btnValidSicredi = botao(tabRemessa, "btnValidSicredi", QStringLiteral("Validar boletos antes de exportar"));
    btnDesconto = botao(tabRemessa, "btnDesconto", QStringLiteral("Conceder desconto no boleto"), QStringLiteral("Conceder desconto no boletos"));
    acoes->addWidget(btnValidSicredi);
    acoes->addWidget(btnDesconto);
    acoes->addStretch(1);
    topo->addLayout(acoes);
    lr->addLayout(topo);

    pnlDesconto = new QFrame(tabRemessa);
    pnlDesconto->setObjectName(QStringLiteral("pnlDesconto"));
    pnlDesconto->setFrameShape(QFrame::StyledPanel);
    auto* ld = new QHBoxLayout(pnlDesconto);
    cmbTipoDesconto = new QComboBox(pnlDesconto);
    cmbTipoDesconto->setObjectName(QStringLiteral("cmbTipoDesconto"));
    // btnSaveDescClick tests the position and not the text: index 1 means a percentage, index 0 an
    // amount. Reordering these entries would swap the two meanings.
    cmbTipoDesconto->addItems({QStringLiteral("Valor"), QStringLiteral("%Percentual")});
    edtDesconto = new QLineEdit(pnlDesconto);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    edtDesconto->setPlaceholderText(QStringLiteral("0,00"));
    chkTodosDesconto = new QCheckBox(QStringLiteral("Aplicar a todos boletos"), pnlDesconto);
    chkTodosDesconto->setObjectName(QStringLiteral("chkTodosDesconto"));
    // Starts ticked, so a discount goes to every listed slip unless the user clears this box.
    chkTodosDesconto->setChecked(true);
    btnSaveDesc = botao(pnlDesconto, "btnSaveDesc", QStringLiteral("Confirmar"), QStringLiteral("Confirma desconto"));
    btnCancelDesc = botao(pnlDesconto, "btnCancelDesc", QStringLiteral("Cancelar"), QStringLiteral("Cancela desconto"));
    ld->addWidget(new QLabel(QStringLiteral("Tipo de desconto"), pnlDesconto));
    ld->addWidget(cmbTipoDesconto);
    ld->addWidget(new QLabel(QStringLiteral("Desconto:"), pnlDesconto));
    ld->addWidget(edtDesconto);
    ld->addWidget(chkTodosDesconto);
    ld->addStretch(1);
    ld->addWidget(btnSaveDesc);
    ld->addWidget(btnCancelDesc);
    pnlDesconto->hide();
    lr->addWidget(pnlDesconto);

    // Eleven columns in the order of the textos list in abreBoletos. Column 7 has an empty caption
    // and carries the typeable line.
    gridBoletos = new QTableWidget(0, 11, tabRemessa);
    gridBoletos->setObjectName(QStringLiteral("gridBoletos"));
    gridBoletos->setHorizontalHeaderLabels({QStringLiteral("Cliente"), QStringLiteral("Data Emissão"), QStringLiteral("Titulo"),
                                            QStringLiteral("N.P."), QStringLiteral("Valor Parcela"), QStringLiteral("Data Vencimento"),
                                            QStringLiteral("Nosso número"), QString(), QStringLiteral("Tipo Desconto"),
                                            QStringLiteral("Valor Desconto"), QStringLiteral("% Desconto")});
    gridBoletos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridBoletos->setSelectionMode(QAbstractItemView::SingleSelection);
    gridBoletos->setWordWrap(false);
    gridBoletos->horizontalHeader()->setStretchLastSection(true);
    gridBoletos->verticalHeader()->hide();
    lr->addWidget(gridBoletos, 1);
    pnlBoletos->addTab(tabRemessa, QStringLiteral("Emitir remessa de boletos"));

    // The promotional lines go to printing with the slips.
    for (const char* k : {"LINHAM1", "LINHAM2", "LINHAM3"}) MemoMensagem->appendPlainText(m_config->Busca_Valor_Referencia(QLatin1String(k)));

    connect(btnVoltar1, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnIncluirClick);
    connect(btnCancelar, &QPushButton::clicked, this, [this] { pnlBancos->hide(); });
    // Activation covers the keyboard and itemClicked the mouse. Both read the bank number and the
    // wallet that montaBancos stored in the item.
    connect(lstBancos, &QListWidget::itemActivated, this, [this](QListWidgetItem* i) {
        escolheBanco(i->data(Qt::UserRole).toInt(), i->data(Qt::UserRole + 1).toString());
    });
    connect(lstBancos, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        escolheBanco(i->data(Qt::UserRole).toInt(), i->data(Qt::UserRole + 1).toString());
    });
    // Going back passes false, so the instalments are not selected again: returning from the
    // remittance keeps the list and its marks.
    connect(btnVoltar2, &QPushButton::clicked, this, [this] { Ativa_painel_de_acesso(1, false); });
    connect(btnVoltar3, &QPushButton::clicked, this, [this] { Ativa_painel_de_acesso(2, false); });
    connect(btnTodos, &QPushButton::clicked, this, [this] { Selecionar(true); });
    connect(btnNenhum, &QPushButton::clicked, this, [this] { Selecionar(false); });
    connect(btnSelect, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnSelectClick);
    connect(btnBuscaCliente, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnBuscaClienteClick);
    connect(edtCliente, &QLineEdit::editingFinished, this, &TfrmBoletosEmitir_v2::mostraNomeCliente);
    // Clicks and the space bar end in the same method; the event filter installed next supplies
    // the keyboard half.
    connect(gridParcelas, &QTableWidget::cellClicked, this, &TfrmBoletosEmitir_v2::gridParcelasCellClick);
    gridParcelas->installEventFilter(this);
    connect(btnGeraBoletos, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnGeraBoletosClick);
    connect(btnGerarRemessa, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnGerarRemessaClick);
    // The Pdf button goes through the same path with email and pdf both true, and always for all
    // slips, without a menu.
    connect(btnPdf, &QPushButton::clicked, this, [this] { print_email_boleto(QStringLiteral("todos"), true, true); });
    connect(btnEliminar, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnEliminaboletosClick);
    connect(btnValidSicredi, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnValidSicredi_Click);
    connect(btnDesconto, &QPushButton::clicked, this, [this] { pnlDesconto->show(); });
    connect(btnCancelDesc, &QPushButton::clicked, this, [this] { pnlDesconto->hide(); });
    connect(btnSaveDesc, &QPushButton::clicked, this, &TfrmBoletosEmitir_v2::btnSaveDescClick);
    // The activated signal comes from a choice by the user, not from changes made in code, and
    // picking the same entry again also reloads the list.
    connect(edtOrdem, &QComboBox::activated, this, [this] { edtOrdemClick(); });
    // Clicking a tab has to bring the matching tool bar along: tab 0 is step 2 and tab 1 is step
    // 3. With no bank chosen nothing is switched.
    connect(pnlBoletos, &QTabWidget::currentChanged, this, [this](int i) {
        if (banco.Banco_Selecionado) Ativa_painel_de_acesso(i == 0 ? 2 : 3, false);
    });

    montaBancos();
    Ativa_painel_de_acesso(1, false);
}

TfrmBoletosEmitir_v2::~TfrmBoletosEmitir_v2() = default;

// Rebuilds the list from the candidates the configuration offers. The number and wallet travel in
// the item's data, so the visible text never has to be parsed; passing lstBancos as parent also
// adds the item to the list.
void TfrmBoletosEmitir_v2::montaBancos()
{
    lstBancos->clear();
    for (const CandidatoBanco& c : CandidatosEmissao(*m_config)) {
        auto* i = new QListWidgetItem(c.texto, lstBancos);
        i->setData(Qt::UserRole, c.banco);
        i->setData(Qt::UserRole + 1, c.carteira);
    }
}

// Step 1 is the bank choice, 2 the marking of instalments, 3 the remittance. The refaz flag
// matters only for step 2, where it asks for a fresh selection; step 3 reloads its slips on each
// entry, since they may just have been created.
void TfrmBoletosEmitir_v2::Ativa_painel_de_acesso(int painel, bool refaz)
{
    // Any change of step closes the floating bank list, which would otherwise stay on top of the
    // new page.
    pnlBancos->hide();
    barra1->setVisible(painel == 1);
    barra2->setVisible(painel == 2);
    barra3->setVisible(painel == 3);
    pnlBoletos->setVisible(painel != 1);
    // Changing the page in code would emit currentChanged, whose handler calls this method again;
    // the blocker stops that loop.
    const QSignalBlocker bloqueio(pnlBoletos);
    if (painel == 2) {
        pnlBoletos->setCurrentWidget(tabSelect);
        if (refaz) btnSelectClick();
    } else if (painel == 3) {
        pnlBoletos->setCurrentWidget(tabRemessa);
        abreBoletos();
    }
    // Hidden bars leave gaps and newly shown ones need room, so the aligned panels are placed
    // again after visibility has settled.
    vk::ui::realign(pnlPrincipal);
    const bool sicredi = banco.Banco_Selecionado == Sicredi;
    btnValidSicredi->setVisible(sicredi);
    const int b = banco.Banco_Selecionado;
    // The discount button is offered for these four banks only, the check of slips for Sicredi
    // alone. Both follow the current bank, so this has to run after banco has changed.
    btnDesconto->setVisible(b == Sicredi || b == Bradesco || b == Cressol || b == Sicoob);
}

// Loads the bank into the local c and n and copies them to the members only when everything
// worked, so a failed choice leaves the earlier bank and the labels as they were. Returns whether
// the choice was taken over.
bool TfrmBoletosEmitir_v2::escolheBanco(int numero, const QString& carteira)
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    ContextoBanco c;
    QString falhaRemessa;
    int n = 0;
    // The callback works on the context being loaded and opens a remittance only if Remessa_Nova
    // is set; otherwise n stays 0. Its failure text goes to a separate string, because the
    // loader's own return value does not carry it.
    const QString falha = carregaContextoBanco(c, *m_config, numero, carteira, {}, [&](ContextoBanco& x) {
        if (Remessa_Nova) falhaRemessa = AbreRemessaDoBanco(m_ctx.modReceber(), *m_config, x, n);
    });
    // Either text means failure. When both are filled, the one from loading the bank is shown.
    if (!falha.isEmpty() || !falhaRemessa.isEmpty()) {
        dialogos.Confirma(falha.isEmpty() ? falhaRemessa : falha, QStringLiteral("Mensagem"), 3);
        return false;
    }
    banco = c;
    Numero_Remessa = n;
    lblBancoSelecionado->setText(banco.lblBancoSelecionado);
    lblPath->setText(banco.Arquivo_Remessa);
    // The stored path is converted to a local one first, and the label then shows just the file
    // name; lblPath keeps the path as stored.
    lblArquivo->setText(QFileInfo(vk::os::localPath(banco.Arquivo_Remessa)).fileName());
    lblRemessa->setText(QString::number(Numero_Remessa));
    // Passing true runs btnSelectClick at once, so the user arrives at a list already filled with
    // the current filters for this bank.
    Ativa_painel_de_acesso(2, true);
    return true;
}

void TfrmBoletosEmitir_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Show events repeat, while the dressing below must happen once: a second pass would create
    // the title bar and the quick menu again.
    if (!Primeira_Ativacao) return;
    Primeira_Ativacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Without a helper the window stays usable with the captions and positions the constructor
    // gave the buttons.
    if (!u) return;
    // The shared dress: tool-bar buttons by kind, picture buttons, the title bar and the quick menu.
    u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar1, 1, barra1, 0);
    // A "Pipe" entry has no button, hence the null pointer, and repeats the number of the button
    // it follows, as it does on the other two bars.
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, barra1, 0);
    u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("boleto bancário"), btnIncluir, 2, barra1, 0);
    u->configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("boleto bancário"), btnCancelar, 3, barra1, 0);
    u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar2, 1, barra2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, barra2, 0);
    u->configuraBotoesSpeed(QStringLiteral("todos"), QStringLiteral("os boletos"), btnTodos, 10, barra2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Nenhum"), QStringLiteral("os boletos"), btnNenhum, 11, barra2, 0);
    u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar3, 1, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("boleto selecionado"), btnEliminar, 2, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 2, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("boletos"), btnImprimir, 3, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pdf"), QStringLiteral("boletos"), btnPdf, 4, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Email"), QStringLiteral("boletos"), btnEmail, 5, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 5, barra3, 0);
    u->configuraBotoesSpeed(QStringLiteral("Exporta"), QStringLiteral("Exportar remessa dos boletos"), btnGerarRemessa, 6, barra3, 0);
    // The menu's arrow would take the picture's room; the menu still opens under the button.
    for (QPushButton* b : {btnImprimir, btnEmail}) b->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { width: 0px; }"));
    // Moves the bank label to x 480 and widens it to 700, replacing the 460 and 600 that went with
    // the row of captioned buttons.
    lblBancoSelecionado->setGeometry(12 * 40, 6, 700, 20);
    u->configuraImagemSpeed(btnSaveDesc, QStringLiteral("ico-ok.bmp"), QStringLiteral("Confirma desconto"));
    u->configuraImagemSpeed(btnCancelDesc, QStringLiteral("ico-cancel.bmp"), QStringLiteral("Cancela desconto"));
    u->configuraImagemSpeed(btnBuscaCliente, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cliente"));
    u->configuraImagemSpeed(btnSelect, QStringLiteral("ico-reload.bmp"), QStringLiteral("Selecionar boletos"));
    u->configuraImagemSpeed(btnGeraBoletos, QStringLiteral("ico-export.bmp"), QStringLiteral("Gerar boletos bancário"));
    u->configuraImagemSpeed(btnDesconto, QStringLiteral("ico-dinheiro.bmp"), QStringLiteral("Conceder desconto no boletos"));
    lblTitulo = u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, nullptr, QStringLiteral("Emissão de boletos bancários"));
    u->CriarMenuRapido(this, QStringLiteral("frmBoletosEmitir_v2"));
    // The outer window is realigned first, so that pnlPrincipal has its new size before its own
    // bars and pages are placed inside it.
    vk::ui::realign(this);
    vk::ui::realign(pnlPrincipal);
}

// Works as a toggle: a second click on the button closes the list again.
void TfrmBoletosEmitir_v2::btnIncluirClick()
{
    // The bank list drops under tool bar 1 at the "Incluir" button.
    if (pnlBancos->isVisible()) {
        pnlBancos->hide();
        return;
    }
    // Places the list 3 pixels below the bar. With the bar at y 29 and 30 high, the list starts at
    // y 62.
    pnlBancos->move(btnIncluir->x(), barra1->y() + barra1->height() + 3);
    pnlBancos->show();
    // The tool bars and the tab widget are siblings of this panel, so it has to be raised to lie
    // above them.
    pnlBancos->raise();
}

void TfrmBoletosEmitir_v2::btnBuscaClienteClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // A missing helper, a cancelled search or a text that is no number all come out as 0 and end
    // at the test below.
    const int cod = u ? u->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt() : 0;
    // No code chosen leaves the filter as it was.
    if (cod <= 0) return;
    // Choosing a client also switches the client filter on, as btnSelectClick reads the code only
    // when this box is ticked.
    chkCliente->setChecked(true);
    edtCliente->setText(QString::number(cod));
    // Called directly because setText does not emit editingFinished, the signal that refreshes the
    // name after typing.
    mostraNomeCliente();
}

// Shows the name belonging to the typed code and serves the display alone; btnSelectClick checks
// the code for itself. Empty text, "12a", zero or a negative number skip the database and blank
// the label.
void TfrmBoletosEmitir_v2::mostraNomeCliente()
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

// Flips the mark of one instalment, in the cell and in titulos together, so the two agree
// whichever is read next. Clicks outside column 0, or on a row without a title, do nothing.
void TfrmBoletosEmitir_v2::gridParcelasCellClick(int linha, int coluna)
{
    if (coluna != 0 || linha < 0 || linha >= int(titulos.size())) return;
    QTableWidgetItem* i = gridParcelas->item(linha, 0);
    if (!i) return;
    const bool marca = i->checkState() != Qt::Checked;
    // Only setting a mark is refused, with a message telling a pending NF-e from one without
    // effect; clearing a mark is always allowed.
    if (marca && titulos[size_t(linha)].semBoleto()) {
        m_ctx.dialogosEmUso()->Confirma(titulos[size_t(linha)].nfePendente ? kBoletoNfePendente : kBoletoNfeSemEfeito,
                                        QStringLiteral("Mensagem"), 3);
        return;
    }
    i->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    titulos[size_t(linha)].SELECAO = marca;
}

// Gives the space bar the effect of a click while the current cell is in the mark column.
// Returning true uses up the key, so the table does not handle it as well; other events go on to
// the base class.
bool TfrmBoletosEmitir_v2::eventFilter(QObject* o, QEvent* e)
{
    if (o == gridParcelas && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
        gridParcelas->currentColumn() == 0) {
        gridParcelasCellClick(gridParcelas->currentRow(), 0);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmBoletosEmitir_v2::btnSelectClick()
{
    // Takes the grid's marks into titulos first, so the vector and the screen agree if the client
    // check below ends the method early.
    leMarcas();
    FiltrosBoletos f;
    // Both date ranges are always passed on, and the two flags say which of them should count.
    // With both boxes clear neither period is asked for.
    f.porEmissao = chkPeriodo->isChecked();
    f.emissaoDe = edtDatain->date();
    f.emissaoAte = edtDataFim->date();
    f.porVencimento = chkVenc->isChecked();
    f.vencimentoDe = edtDataV1->date();
    f.vencimentoAte = edtDataV2->date();
    if (chkCliente->isChecked()) {
        bool ok = false;
        const int cli = edtCliente->text().trimmed().toInt(&ok);
        // A ticked client filter with no usable code stops the selection and leaves the present
        // list on screen, instead of quietly selecting for all clients.
        if (!ok || cli <= 0) {
            m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Informe o código do cliente (um número maior que zero)."), QStringLiteral("Mensagem"), 3);
            return;
        }
        f.cliente = cli;
    }
    // The notes left out of sales are read anew for each selection and travel with the filters in
    // two groups, pending and without effect.
    const vk::vendas::NotasForaDasVendas fora = vk::vendas::notasForaDasVendas(m_ctx);
    f.nfePendentes = fora.pendentes;
    f.nfeSemEfeito = fora.semEfeito;
    // Replaces the whole list, so marks made on the earlier one do not carry over by themselves;
    // the new marks are those the returned titles bring.
    titulos = SelecionarBoletos(m_ctx.modReceber(), banco.Banco_Selecionado, 0, 0, {}, {}, f);
    mostraTitulos();
}

// Redraws the grid from titulos, row for row. Marks held in the cells alone would be lost, which
// is why they are written to titulos beforehand.
void TfrmBoletosEmitir_v2::mostraTitulos()
{
    gridParcelas->setRowCount(int(titulos.size()));
    for (int r = 0; r < int(titulos.size()); ++r) {
        const TituloBoleto& t = titulos[size_t(r)];
        auto* marca = new QTableWidgetItem;
        // The mark flips by a click anywhere in its cell or the space bar (gridParcelasCellClick).
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marca->setCheckState(t.SELECAO ? Qt::Checked : Qt::Unchecked);
        gridParcelas->setItem(r, 0, marca);
        gridParcelas->setItem(r, 1, celula(t.CLIENTE));
        gridParcelas->setItem(r, 2, celula(QString::number(t.nro_Banco)));
        gridParcelas->setItem(r, 3, celula(t.nro_tit));
        gridParcelas->setItem(r, 4, celula(QString::number(t.parcela)));
        gridParcelas->setItem(r, 5, celula(dataBR(t.DATA_EMI)));
        gridParcelas->setItem(r, 6, celula(dataBR(t.DATA_VEN)));
        gridParcelas->setItem(r, 7, celula(ValorBR(t.VLR_PAR), true));
        gridParcelas->setItem(r, 8, celula(QString::number(t.NRO_PARC)));
        gridParcelas->setItem(r, 9, celula(ValorBR(t.vlr_tit), true));
        if (t.semBoleto()) {
            // The title of an NF-e never authorised, cancelled or denied: marked, and left out of the slips.
            gridParcelas->item(r, 1)->setText(t.CLIENTE + (t.nfePendente ? QString::fromUtf8(" (NF-e não autorizada)")
                                                                         : QString::fromUtf8(" (NF-e sem efeito)")));
            // Colours the whole row, mark cell included, once its ten cells exist; the suffix in
            // the client column gives the reason in words.
            for (int c = 0; c < gridParcelas->columnCount(); ++c)
                if (QTableWidgetItem* i = gridParcelas->item(r, c)) i->setBackground(QColor(255, 200, 160));
        }
    }
    // Every column reads whole: names, numbers and the typeable line are never cut.
    gridParcelas->resizeColumnsToContents();
}

// Copies the visible marks back to titulos. The loop stops at the shorter of grid and vector, and
// a row without a mark cell keeps the value it had.
void TfrmBoletosEmitir_v2::leMarcas()
{
    for (int r = 0; r < gridParcelas->rowCount() && r < int(titulos.size()); ++r)
        if (auto* i = gridParcelas->item(r, 0)) titulos[size_t(r)].SELECAO = i->checkState() == Qt::Checked;
}

void TfrmBoletosEmitir_v2::Selecionar(bool marca)
{
    for (TituloBoleto& t : titulos) t.SELECAO = marca && !t.semBoleto();
    mostraTitulos();
}

// Hands the marked instalments to GeraBoletos and moves on to the remittance only if it neither
// refused nor failed to write. On a refusal or a failure the user stays in step 2 with the marks
// in place.
void TfrmBoletosEmitir_v2::btnGeraBoletosClick()
{
    leMarcas();
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    const ResultadoEmissao r = GeraBoletos(m_ctx, *m_config, banco, titulos);
    // Notices are shown whatever the outcome, before the refusal or the write result is looked at.
    for (const QString& m : r.mensagens) dialogos.Confirma(m, QStringLiteral("Mensagem"), 3);
    if (!r.recusa.isEmpty()) {
        dialogos.Confirma(r.recusa, QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!r.gravacao) {
        Tger_uteis::mostraFalhaGravacao(r.gravacao.motivo());
        return;
    }
    // Redraws step 2 from titulos before leaving it, so the grid matches the vector when the user
    // comes back with Voltar. Step 3 then loads the slips itself.
    mostraTitulos();
    Ativa_painel_de_acesso(3, false);
}

// Reads the slips of the current bank and remittance, in the order picked in edtOrdem, and
// rebuilds grid and total from them. Actions that may change slips end here, so the screen shows
// what the database holds and not what was assumed.
void TfrmBoletosEmitir_v2::abreBoletos()
{
    boletos = BoletosDaLista(m_ctx.modReceber(), banco.Banco_Selecionado, banco.Chave_Remessa, OrdemDaEscolha(edtOrdem->currentText()));
    gridBoletos->setRowCount(int(boletos.size()));
    for (int r = 0; r < int(boletos.size()); ++r) {
        const BoletoLista& b = boletos[size_t(r)];
        const QStringList textos{b.NOMESACADO,
                                 dataBR(b.DATAEMISSAO),
                                 b.NRO_TIT,
                                 QString::number(b.NRO_PAR),
                                 ValorBR(b.VALORBOLETO),
                                 dataBR(b.DATAVENCIMENTO),
                                 b.NOSSONUMERO,
                                 b.LINHADIGITAVEL,
                                 b.TIPO_DESC,
                                 ValorBR(b.VALORDESCONTO),
                                 ValorBR(b.PERCENTUALDESCONTO)};
        // Printed slips light green, slips not printed yet light red.
        const QColor cor = b.BOLETOIMPRESSO != QLatin1String("F") ? QColor(190, 220, 190) : QColor(255, 128, 128);
        // The list has one text for each of the eleven columns, so its position is the column
        // number. Columns 4, 9 and 10, the value, the discount and its percentage, are aligned to
        // the right.
        for (int c = 0; c < textos.size(); ++c) {
            auto* i = celula(textos[c], c == 4 || c == 9 || c == 10);
            i->setBackground(cor);
            gridBoletos->setItem(r, c, i);
        }
    }
    gridBoletos->resizeColumnsToContents();
    // The total is taken from the same vector as the rows, so it always covers exactly the slips
    // listed.
    lblValor->setText(SomaBoletos(boletos));
}

// Needs no more than the reload, since abreBoletos reads the chosen order from the combo by
// itself.
void TfrmBoletosEmitir_v2::edtOrdemClick() { abreBoletos(); }

void TfrmBoletosEmitir_v2::btnEliminaboletosClick()
{
    const int r = gridBoletos->currentRow();
    // With no current row the button does nothing and shows no message; the upper bound keeps the
    // index within boletos.
    if (r < 0 || r >= int(boletos.size())) return;
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    if (!dialogos.Confirma(QStringLiteral("Eliminar boleto selecionado ?"), QStringLiteral("Pergunta"), 12)) return;
    const ResultadoAcao a = EliminaBoleto(m_ctx.modReceber(), boletos[size_t(r)]);
    if (!a.gravacao) Tger_uteis::mostraFalhaGravacao(a.gravacao.motivo());
    // The list is read again after a failed write too, so it shows what is really stored.
    abreBoletos();
}

// Applies one discount either to all listed slips or to the current one. An invalid number or a
// refusal leaves the panel open for correction; in the remaining cases the slips are reloaded and
// the panel closes.
void TfrmBoletosEmitir_v2::btnSaveDescClick()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    const auto valor = valorDigitado(edtDesconto->text());
    if (!valor) {
        dialogos.Confirma(QStringLiteral("Desconto inválido: informe um número como 5,00."), QStringLiteral("Mensagem"), 3);
        return;
    }
    std::vector<BoletoLista> alvo;
    // With the box ticked the whole list is copied. Otherwise the current row alone is taken, and
    // with no current row alvo stays empty, so nothing is written although the panel still closes.
    if (chkTodosDesconto->isChecked()) {
        alvo = boletos;
    } else if (const int r = gridBoletos->currentRow(); r >= 0 && r < int(boletos.size())) {
        alvo.push_back(boletos[size_t(r)]);
    }
    if (!alvo.empty()) {
        // The same typed number serves both kinds: "5,00" means 5.00 as an amount with index 0 and
        // 5.00 percent with index 1.
        const ResultadoAcao a = Aplica_Desconto(m_ctx.modReceber(), alvo, cmbTipoDesconto->currentIndex() == 1, *valor);
        if (!a.recusa.isEmpty()) {
            dialogos.Confirma(a.recusa, QStringLiteral("Mensagem"), 3);
            return;
        }
        if (!a.gravacao) Tger_uteis::mostraFalhaGravacao(a.gravacao.motivo());
    }
    abreBoletos();
    pnlDesconto->hide();
}

// Checks the loaded slips against Sicredi's rules before an export and reports the outcome;
// nothing is changed in the list.
void TfrmBoletosEmitir_v2::btnValidSicredi_Click()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    QStringList documentos;
    const QStringList faltas = ValidaBoletosSicredi(m_ctx.modNfe(), boletos, &documentos);
    mmoDetalhes->appendPlainText(QStringLiteral(">>> Validação concluída! <<<"));
    // The texts are joined and trimmed before the test, so a list holding nothing but blank
    // entries counts as free of faults.
    if (faltas.join(QString()).trimmed().isEmpty()) {
        dialogos.Confirma(QStringLiteral("Validação concluída / sem erros"), QStringLiteral("Mensagem"), 3);
        return;
    }
    dialogos.Confirma(QStringLiteral("Validação concluída / com erros"), QStringLiteral("Mensagem"), 3);
    dialogos.Confirma(faltas.join(QStringLiteral("\r\n")), QStringLiteral("Mensagem"), 3);
}

// Exports the open remittance and ends in one of three ways: written without faults returns to the
// bank choice, faults keep the user in step 3 with the refused slips, and neither leaves the page
// as it is after any message.
void TfrmBoletosEmitir_v2::btnGerarRemessaClick()
{
    Tger_uteis& dialogos = *m_ctx.dialogosEmUso();
    if (!dialogos.Confirma(QStringLiteral("Exportar arquivo de remessa ?"), QStringLiteral("Pergunta"), 12)) return;
    // Disabled for the length of the export, so a second click cannot start another one; it is
    // enabled again before the results are shown.
    btnGerarRemessa->setEnabled(false);
    const ResultadoRemessa r =
        ExportaRemessa(m_ctx, banco, Numero_Remessa, Remessa_Nova, QDateTime::currentDateTime(), m_ctx.atual(&Contexto::nfe));
    btnGerarRemessa->setEnabled(true);
    for (const QString& l : r.progresso) mmoDetalhes->appendPlainText(l);
    // The count is updated only when the file was written, padded to the three digits the label
    // starts with.
    if (r.gravado) lblTitulos->setText(PreencheZeros(r.quantidade, 3));
    if (!r.mensagem.isEmpty()) dialogos.Confirma(r.mensagem, QStringLiteral("Mensagem"), 3);
    if (!r.faltas.isEmpty()) {
        // Sicredi's refused slips: the fault list, then the wallet's new open remittance where
        // they wait to be corrected.
        for (const QString& l : r.faltas) mmoDetalhes->appendPlainText(l);
        dialogos.Confirma(r.faltas.join(QStringLiteral("\r\n")), QStringLiteral("Mensagem"), 3);
        int n = 0;
        // An empty text means the remittance was opened. Here banco itself is passed, so its key
        // and path can move to the new remittance, and the labels follow; on failure number and
        // labels stay as they were.
        if (AbreRemessaDoBanco(m_ctx.modReceber(), *m_config, banco, n).isEmpty()) {
            Numero_Remessa = n;
            lblPath->setText(banco.Arquivo_Remessa);
            lblArquivo->setText(QFileInfo(vk::os::localPath(banco.Arquivo_Remessa)).fileName());
            lblRemessa->setText(QString::number(Numero_Remessa));
        }
        // Runs after the attempt to open the new remittance, because the slips are looked up by
        // the key banco holds at that moment. The return then skips the way back to step 1.
        abreBoletos();
        return;
    }
    // Back to the bank choice: picking a bank again runs escolheBanco, which loads a fresh context
    // and, with Remessa_Nova set, opens a remittance for it.
    if (r.gravado) Ativa_painel_de_acesso(1, false);
}

// Prints, emails or saves as PDF through a TfrmBoletosImprimir made just for this call and never
// shown from here. It receives the promotional text as it stands in the memo, with any changes the
// user typed.
void TfrmBoletosEmitir_v2::print_email_boleto(const QString& tipo, bool email, bool pdf)
{
    const QString t = tipo.toLower();
    TfrmBoletosImprimir impressao(m_ctx);
    impressao.MemoMensagem->setPlainText(MemoMensagem->toPlainText());
    impressao.Modo_Pdf = pdf;
    // The folder and the opening callback are handed over only when set here, so the printing form
    // otherwise keeps its own.
    if (!pastaPdf.isEmpty()) impressao.pastaPdf = pastaPdf;
    if (abrePdf) impressao.abrePdf = abrePdf;
    impressao.Emprimir_Boleto_Direto(banco.Banco_Selecionado, 0, banco.Chave_Remessa, {},
                                     t == QLatin1String("todos") ? QStringLiteral("A") : t == QLatin1String("novos") ? QStringLiteral("F") : QStringLiteral("T"),
                                     email ? 1 : 0);
    // Printing can change which slips count as printed, and the row colours depend on that, so the
    // list is read again.
    abreBoletos();
}
