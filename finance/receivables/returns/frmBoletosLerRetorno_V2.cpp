/*
 * Drives the reading and settling of a bank return file from a modal window. A chosen path goes
 * through `btnExecutClick` and `btnLerClick` into `leitura`, which holds the records, and
 * `mostraLinhas` copies them to the table. Table row r stands for `leitura.linhas[r]`, so sorting,
 * ticking and settling change the records first and the cells afterwards. Settlement hands the
 * same `leitura` to `baixaRetorno`, redraws it and ends with the report. The constructor must have
 * built the widgets before any of these methods run, as they use them without checks.
 */
#include "frmBoletosLerRetorno_V2.h"

#include "BaixaRetorno.h"
#include "RelatorioRetorno.h"

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <core/LayoutGrade.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <platform/report/PreviewWindow.h>
#include <platform/ui/Align.h>
#include <platform/ui/ModalDoor.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace vk::retorno;

namespace {

// Makes a cell that can't be typed into but still accepts a check mark, since only the editable
// flag is removed. The item has no owner until `setItem` hands it to the table.
QTableWidgetItem* celula(const QString& t, bool direita = false)
{
    auto* i = new QTableWidgetItem(t);
    i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    if (direita) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

// These are logical column numbers. They must agree with `kCampos`, the header labels and the
// `textos` array of `mostraLinhas`, which all list the 20 columns in the same order.
constexpr int kColBaixar = 4;
constexpr int kColBaixa = 10;
constexpr int kColunas = 20;
// The field of each column: the key of the saved layouts.
constexpr const char* kCampos[kColunas] = {"cod_cli",    "nome_cli",  "nossonumero", "Valor_tit", "Select",       "cod_Ocorrencia", "cod_ocorrencia2",
                                           "Ocorrencia", "data_pagto", "vlr_pago",   "BAIXA_TMP", "plano_conta", "Motivo1",        "Motivo2",
                                           "Motivo3",    "Motivo4",    "Motivo5",    "Obs_boleto", "Ocorrencia2", "Ocorrenciaa001"};
// `showEvent` loads the column layout and `done` saves it under this one key; a different text in
// either would lose the user's layout.
const QString kJanela = QStringLiteral("frmBoletosLerRetorno_V2");

// The columns the quick search orders by (grid column).
const QList<int> kOrdens = {1, 2, 0, 8, 9, 5};

// Orders two rows by a grid column: numbers, amounts and dates by value, texts by their letters.
bool antes(const LinhaRetorno& a, const LinhaRetorno& b, int coluna)
{
    // Each column in `kOrdens` except the customer name has its own case; the name is the default.
    // A new entry there needs a case here, or it would silently sort by name. The comparisons are
    // strict, as `std::stable_sort` requires.
    switch (coluna) {
    case 0: return a.codCli < b.codCli;
    case 2: return a.nossoNumero < b.nossoNumero;
    case 5: return a.codOcorrencia < b.codOcorrencia;
    case 8: return a.dataPagto < b.dataPagto;
    case 9: return a.vlrPago < b.vlrPago;
    default: return a.nomeCli.compare(b.nomeCli, Qt::CaseInsensitive) < 0;
    }
}

// The bank-account setting of each bank key (none for Bradesco, HSBC and Santander, whose
// settings hold their own keys).
QString chaveContaDoBanco(const QString& banco)
{
    // Built on the first call and kept. The lookup is case sensitive, and a bank outside the table
    // gives an empty text, on which `ZeraV` skips the settings.
    static const QHash<QString, QString> c = {{QStringLiteral("BB"), QStringLiteral("bb_ct_din")},       {QStringLiteral("BANRISUL"), QStringLiteral("ban_ct_din")},
                                              {QStringLiteral("CEF"), QStringLiteral("cef_ct_din")},     {QStringLiteral("SICREDI"), QStringLiteral("sc_ct_din")},
                                              {QStringLiteral("ITAU"), QStringLiteral("it_ct_din")},     {QStringLiteral("CRESSOL"), QStringLiteral("crs_ct_din")},
                                              {QStringLiteral("SICOB"), QStringLiteral("sicb_ct_din")},  {QStringLiteral("BRADESCO"), QStringLiteral("brd_ct_din")},
                                              {QStringLiteral("HSBC"), QStringLiteral("HSBC_ct_din")},   {QStringLiteral("SANTANDER"), QStringLiteral("Sant_ct_din")}};
    return c.value(banco);
}

} // namespace

// Builds the window in code, then fills it, then connects the signals, so filling the order list
// doesn't set off a sort. `ZeraV` comes last because it needs the account list, the bank label and
// the table.
TfrmBoletosLerRetorno_V2::TfrmBoletosLerRetorno_V2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmBoletosLerRetorno_V2"));
    setWindowTitle(QStringLiteral("Leitura de Arquivos de Retorno"));
    resize(1280, 660);
    pastaCodigos = QCoreApplication::applicationDirPath();
    // Starts in the folder of the file chosen last. Cancelling gives an empty text, which
    // `btnExecutClick` takes as keeping the present path.
    escolheArquivo = [this] {
        QFileDialog dialog(this, QStringLiteral("Localizar arquivo de retorno..."));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (!edtEnd->text().isEmpty()) dialog.setDirectory(QFileInfo(edtEnd->text()).absolutePath());
        if (vk::ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    };
    // `btnPrintClick` goes through this member, so replacing it redirects the print button and the
    // report shown after a settlement alike.
    mostraRelatorio = [this](const vk::report::Document& d) {
        vk::report::PreviewWindow p(d, this);
        vk::ui::execModal(p);
    };

    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, vk::ui::Align::Client);
    auto* raiz = new QVBoxLayout(pnlPrincipal);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    pnlTolBarTitulo->setFixedHeight(29);
    raiz->addWidget(pnlTolBarTitulo);

    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    tolBar->setFixedHeight(30);
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* x = new QPushButton(texto, tolBar);
        x->setObjectName(QLatin1String(nome));
        x->setToolTip(dica);
        // The new button is already a child of `tolBar` and counts itself, hence the minus one.
        // The first gets n = 0 and x = 2, the third n = 2 and x = 186. The order of the calls
        // below is therefore the order on the bar.
        const int n = int(tolBar->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size()) - 1;
        x->setGeometry(2 + n * 92, 2, 90, 26);
        return x;
    };
    btnVoltar = botao("btnVoltar", QStringLiteral("Voltar"), QString());
    btnPrint = botao("btnPrint", QStringLiteral("Imprimir"), QStringLiteral("relatório de ocorrencias"));
    btnBaixa = botao("btnBaixa", QStringLiteral("Confirmar"), QStringLiteral("baixa de contas recebidas"));
    btnCancela = botao("btnCancela", QStringLiteral("Cancelar"), QStringLiteral("relatório"));
    btnTodos = botao("btnTodos", QStringLiteral("Todos"), QStringLiteral("Marcar todos"));
    btnNenhum = botao("btnNenhum", QStringLiteral("Nenhum"), QStringLiteral("Desmarcar todos"));
    raiz->addWidget(tolBar);

    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(new QLabel(QStringLiteral("Endereço do arquivo"), pnlPrincipal));
    edtEnd = new QLineEdit(pnlPrincipal);
    edtEnd->setObjectName(QStringLiteral("edtEnd"));
    edtEnd->setReadOnly(true);
    linhaArquivo->addWidget(edtEnd, 1);
    btnExecut = new QPushButton(QStringLiteral("..."), pnlPrincipal);
    btnExecut->setObjectName(QStringLiteral("btnExecut"));
    btnExecut->setToolTip(QStringLiteral("Localizar arquivo de retorno..."));
    linhaArquivo->addWidget(btnExecut);
    lblBanco = new QLabel(pnlPrincipal);
    lblBanco->setObjectName(QStringLiteral("lblBanco"));
    lblBanco->setMinimumWidth(160);
    linhaArquivo->addWidget(lblBanco);
    raiz->addLayout(linhaArquivo);

    // The cash-book panel: shown only while the general cash book is in use.
    pnlCaixaGeral = new QFrame(pnlPrincipal);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    auto* lc = new QHBoxLayout(pnlCaixaGeral);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(new QLabel(QStringLiteral("Plano de Contas"), pnlCaixaGeral));
    // This text stays until a valid default or a search replaces it. `btnBaixaClick` takes the
    // account plan straight from this field.
    edtPlanoContas = new QLineEdit(QStringLiteral("00.000.000.000.000.000"), pnlCaixaGeral);
    edtPlanoContas->setObjectName(QStringLiteral("edtPlanoContas"));
    edtPlanoContas->setReadOnly(true);
    edtPlanoContas->setMaximumWidth(180);
    lc->addWidget(edtPlanoContas);
    btnbuscaPlano = new QToolButton(pnlCaixaGeral);
    btnbuscaPlano->setObjectName(QStringLiteral("btnbuscaPlano"));
    btnbuscaPlano->setText(QStringLiteral("..."));
    btnbuscaPlano->setToolTip(QStringLiteral("Localizar plano de contas"));
    lc->addWidget(btnbuscaPlano);
    lblPlano = new QLabel(pnlCaixaGeral);
    lblPlano->setObjectName(QStringLiteral("lblPlano"));
    lblPlano->setMinimumWidth(220);
    lc->addWidget(lblPlano);
    lc->addWidget(new QLabel(QStringLiteral("Conta bancária"), pnlCaixaGeral));
    pc_Rec_Din = new QComboBox(pnlCaixaGeral);
    pc_Rec_Din->setObjectName(QStringLiteral("pc_Rec_Din"));
    pc_Rec_Din->setMinimumWidth(220);
    lc->addWidget(pc_Rec_Din);
    lc->addStretch(1);
    raiz->addWidget(pnlCaixaGeral);

    auto* linhaBusca = new QHBoxLayout;
    linhaBusca->addWidget(new QLabel(QStringLiteral("Ordem"), pnlPrincipal));
    edtOrdem = new QComboBox(pnlPrincipal);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    linhaBusca->addWidget(edtOrdem);
    linhaBusca->addWidget(new QLabel(QStringLiteral("Pesquisa"), pnlPrincipal));
    edtBusca = new QLineEdit(pnlPrincipal);
    edtBusca->setObjectName(QStringLiteral("edtBusca"));
    edtBusca->setMaxLength(50);
    linhaBusca->addWidget(edtBusca, 1);
    Porcento = new QProgressBar(pnlPrincipal);
    Porcento->setObjectName(QStringLiteral("Porcento"));
    Porcento->setRange(0, 50);
    Porcento->setValue(0);
    Porcento->setTextVisible(false);
    Porcento->setMaximumWidth(200);
    linhaBusca->addWidget(Porcento);
    raiz->addLayout(linhaBusca);

    Grid = new QTableWidget(0, kColunas, pnlPrincipal);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Nosso Numero"), QStringLiteral("Valor"),
                                     QStringLiteral("Baixar"), QStringLiteral("Cod.Ocor."), QStringLiteral("cod_Ocor2"), QStringLiteral("Ocorrência"),
                                     QStringLiteral("Data Pagto"), QStringLiteral("Valor Pago"), QStringLiteral("Baixa"), QStringLiteral("Plano de contas"),
                                     QStringLiteral("Motivo1"), QStringLiteral("Motivo2"), QStringLiteral("Motivo3"), QStringLiteral("Motivo4"),
                                     QStringLiteral("Motivo5"), QStringLiteral("Observações"), QStringLiteral("Ocorrência 2"),
                                     QStringLiteral("Ocorrência do sacado")});
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(false);
    // Ties each header to its field name, so a column can be recognised by its key rather than by
    // its caption or position.
    for (int c = 0; c < kColunas; ++c) Grid->horizontalHeaderItem(c)->setData(Qt::UserRole, QLatin1String(kCampos[c]));
    // Dragging a header changes only the visual order. Logical numbers stay, so `kColBaixar` and
    // the column reported by `cellClicked` remain right.
    Grid->horizontalHeader()->setSectionsMovable(true);
    // Reads the captions from the header, so the labels must be set by now. The item data is the
    // logical column, which sorting and searching use; the first entry, the customer, becomes the
    // current one.
    for (int c : kOrdens) edtOrdem->addItem(Grid->horizontalHeaderItem(c)->text(), c);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    raiz->addWidget(Grid, 1);

    // The cash book in use: the panel, the customers' default account, the money accounts.
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // Without the functions object the test stops at `f`, and the panel is treated as not in use.
    const bool caixaGeral = f && TextoParaBooleano(f->Busca_Valor_Referencia(QStringLiteral("chk4CaixaGeral")));
    pnlCaixaGeral->setVisible(caixaGeral);
    // The blank entry holds account 0 and must stay at index 0: `ZeraV` falls back to it, and
    // `btnBaixaClick` reads 0 as no account chosen.
    pc_Rec_Din->addItem(QString(), 0);
    if (caixaGeral) {
        const QString plano = f->Busca_Valor_Referencia(QStringLiteral("pc_Rec_Cli")).trimmed();
        // A default that isn't a valid plan is ignored, leaving the zeros in the field and the
        // name empty.
        if (TfrmFuncoesAplicativo::PlanoContasValido(plano)) {
            edtPlanoContas->setText(plano);
            QString nome;
            f->PlanoContas_NomeDoPlano(plano, nome);
            lblPlano->setText(nome);
        }
        try {
            TdtmCaixaVKQ& caixa = m_ctx.modCaixa();
            caixa.dtmConectBanco(true);
            // Only codes above 0 are listed, which keeps 0 free for the blank entry. If the query
            // fails the list holds just that entry, and a settlement with the cash-book panel in
            // use stops at the missing bank account.
            for (const QVariantMap& c : caixa.linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {}, QStringLiteral("NOM_CON"),
                                                     QStringLiteral("COD_CON, NOM_CON")))
                pc_Rec_Din->addItem(c.value(QStringLiteral("NOM_CON")).toString().trimmed(), c.value(QStringLiteral("COD_CON")).toInt());
        } catch (const std::exception&) {
            // No cash-book database here: no money account to choose.
        }
    }

    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExecut, &QPushButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnExecutClick);
    connect(btnBaixa, &QPushButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnBaixaClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnPrintClick);
    connect(btnCancela, &QPushButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnCancelaClick);
    connect(btnTodos, &QPushButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnTodosClick);
    connect(btnNenhum, &QPushButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnNenhumClick);
    connect(btnbuscaPlano, &QToolButton::clicked, this, &TfrmBoletosLerRetorno_V2::btnbuscaPlanoClick);
    connect(edtOrdem, &QComboBox::currentIndexChanged, this, &TfrmBoletosLerRetorno_V2::edtOrdemChange);
    connect(edtBusca, &QLineEdit::textChanged, this, &TfrmBoletosLerRetorno_V2::edtBuscaChange);
    // The record decides and the cell follows. A click anywhere in the "Baixar" cell toggles the
    // record once and then writes its state to the check box, so both agree even when the click
    // fell on the box itself. Clicks in other columns change no tick.
    connect(Grid, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna != kColBaixar || linha < 0 || linha >= int(leitura.linhas.size())) return;
        leitura.linhas[linha].selecionada = !leitura.linhas[linha].selecionada;
        if (auto* i = Grid->item(linha, kColBaixar)) i->setCheckState(leitura.linhas[linha].selecionada ? Qt::Checked : Qt::Unchecked);
        pintaLinha(linha);
    });
    ZeraV();
}

// The setup below runs on the first showing only; hiding and showing the window again must not
// configure the bar or load the layout a second time.
void TfrmBoletosLerRetorno_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    // Done before the test for the dialogs object, so a saved layout is applied even when that
    // object is absent.
    try {
        carregaLayoutGrade(m_ctx, Grid, kJanela);
    } catch (const std::exception&) {
        // No layout store here: the columns as built.
    }
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Without it the buttons keep the plain look given by the constructor and `lblTitulo` stays
    // null.
    if (!u) return;
    u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("relatório de ocorrencias"), btnPrint, 2, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("baixa de contas recebidas"), btnBaixa, 3, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("relatório"), btnCancela, 4, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Todos"), QStringLiteral("Marcar todos"), btnTodos, 5, tolBar, 0);
    u->configuraBotoesSpeed(QStringLiteral("Nenhum"), QStringLiteral("Desmarcar todos"), btnNenhum, 6, tolBar, 0);
    u->configuraImagemSpeed(btnExecut, QStringLiteral("ico-download.bmp"), QStringLiteral("Localizar arquivo de retorno..."));
    tolBar->setFixedHeight(30);
    lblTitulo = u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, nullptr, QStringLiteral("Leitura de arquivo de retorno de bancos"));
    u->CriarMenuRapido(this, QStringLiteral("frmBoletosLerRetorno_V2"));
    u->configuraImagemSpeed(btnbuscaPlano, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar plano de contas"));
    vk::ui::realign(this);
}

// `reject()` ends here too, so "Voltar" and the Esc key save the column layout just as a normal
// closing does.
void TfrmBoletosLerRetorno_V2::done(int r)
{
    try {
        gravaLayoutGrade(m_ctx, Grid, kJanela);
    } catch (const std::exception&) {
        // The layout is a convenience: a failed write never keeps the window open.
    }
    QDialog::done(r);
}

void TfrmBoletosLerRetorno_V2::btnbuscaPlanoClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    // The returned code only tells whether something was picked: empty or non-numeric text
    // converts to 0 and leaves the fields alone. The plan and its name are then taken from `u`, so
    // they must be read before another search runs.
    const QString cod = u->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("C"), QStringLiteral("MultiSelect=Nao")});
    if (cod.toInt() <= 0) return;
    edtPlanoContas->setText(u->ContaPlano);
    lblPlano->setText(u->ContaNome);
}

// Sorts the records, not the table, so row r keeps meaning `leitura.linhas[r]` and ticks travel
// with their records. The sort is stable: ordering by customer and then by date leaves the
// customers in name order within each date. A file just read shows its records in the order
// received until another order is chosen.
void TfrmBoletosLerRetorno_V2::edtOrdemChange()
{
    const int coluna = edtOrdem->currentData().toInt();
    std::stable_sort(leitura.linhas.begin(), leitura.linhas.end(), [coluna](const LinhaRetorno& a, const LinhaRetorno& b) { return antes(a, b, coluna); });
    mostraLinhas();
    edtBuscaChange();
}

// Moves the current row and filters nothing. With no match, or an empty text, the current row
// stays where it was.
void TfrmBoletosLerRetorno_V2::edtBuscaChange()
{
    const QString texto = edtBusca->text().trimmed();
    if (texto.isEmpty()) return;
    const int coluna = edtOrdem->currentData().toInt();
    for (int r = 0; r < Grid->rowCount(); ++r) {
        // Compares with the text as displayed, so in the date column "05/" finds the first payment
        // of a 5th day of the month. Each cell must exist, which `mostraLinhas` ensures by filling
        // all columns.
        if (Grid->item(r, coluna)->text().startsWith(texto, Qt::CaseInsensitive)) {
            Grid->setCurrentCell(r, coluna);
            Grid->scrollToItem(Grid->item(r, coluna));
            return;
        }
    }
}

// Zebra rows: an even record not ticked gets the shared zebra colour.
void TfrmBoletosLerRetorno_V2::pintaLinha(int r)
{
    // `r` must be a valid index of `leitura.linhas`. Missing cells are tolerated, but the record
    // is read without a check.
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const QColor zebra = u ? u->corZebra : QColor(190, 220, 190);
    // `r` counts from 0, so r = 1, the second row, is the first one coloured. The other rows get
    // an empty brush, which also removes the colour from a row that has just been ticked.
    const bool pinta = (r + 1) % 2 == 0 && !leitura.linhas[r].selecionada;
    for (int c = 0; c < kColunas; ++c)
        if (QTableWidgetItem* i = Grid->item(r, c)) i->setBackground(pinta ? QBrush(zebra) : QBrush());
}

// Empties the rows and brings label and account into line with `leitura.banco`, so callers set the
// bank beforehand. The bank, error and notices in `leitura` are left as they are, and an account
// picked by hand gives way to the default.
void TfrmBoletosLerRetorno_V2::ZeraV()
{
    leitura.linhas.clear();
    const QString chave = chaveContaDoBanco(leitura.banco);
    // With no key for the bank, `m_contaPadrao` keeps the value it had.
    if (!chave.isEmpty()) {
        TfrmConfigBoletos config(m_ctx.modReceber());
        m_contaPadrao = config.Busca_Valor_Referencia(chave).trimmed();
    }
    // The list index is not the account code: default "7" with accounts 3 and 7 listed gives index
    // 2. An account not found gives -1, which becomes the blank entry, and an empty default
    // converts to 0 and finds the blank entry itself.
    const int i = pc_Rec_Din->findData(m_contaPadrao.toInt());
    pc_Rec_Din->setCurrentIndex(i > 0 ? i : 0);
    lblBanco->setText(QStringLiteral("Banco: ") + leitura.banco);
    mostraLinhas();
}

// An empty path or a file that no longer exists ends without reading, and the rows on screen stay.
void TfrmBoletosLerRetorno_V2::btnExecutClick()
{
    const QString escolhido = escolheArquivo ? escolheArquivo() : QString();
    // Cancelled: the file chosen last is read again.
    if (!escolhido.isEmpty()) edtEnd->setText(escolhido);
    if (!edtEnd->text().isEmpty() && QFileInfo::exists(edtEnd->text())) btnLerClick();
}

void TfrmBoletosLerRetorno_V2::btnLerClick()
{
    const QString caminho = edtEnd->text();
    if (caminho.isEmpty()) return;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Kept aside because the reading below replaces `leitura` whole, its bank included.
    const QString anterior = leitura.banco;
    // Looks at the first line alone, to know before the full reading whether the code lists
    // matter. A file that can't be opened gives an empty line here. Latin-1 turns each byte into
    // one character, so character positions equal byte positions.
    const QString banco = identificaBanco([&] {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()) : QString();
    }());
    if (banco == QLatin1String("BB") || banco == QLatin1String("CEF")) {
        // A missing list is told, one message each, but doesn't stop the reading.
        for (const QString& falta : ListasCodigos(pastaCodigos).faltando())
            if (u) u->Confirma(QStringLiteral("Arquivo de ocorrências não localizado = ") + falta, QStringLiteral("Mensagem"), 3);
    }
    // The bar steps once per line and starts again after 50.
    Porcento->setValue(0);
    passosLeitura = 0;
    // The bar goes from 49 back to 0, so it never rests on 50: after 120 calls it stands at 20,
    // while `passosLeitura` holds 120.
    leitura = leArquivo(m_ctx.modReceber(), caminho, pastaCodigos, {}, [this] {
        Porcento->setValue(Porcento->value() + 1 >= Porcento->maximum() ? 0 : Porcento->value() + 1);
        ++passosLeitura;
    });
    if (!leitura.ok()) {
        // When no bank was recognised, the former one returns, so `ZeraV` shows its name and
        // default account again.
        if (leitura.banco == QLatin1String(kSemBanco)) leitura.banco = anterior;
        if (u) u->Confirma(leitura.erro, QStringLiteral("Mensagem"), 3);
    } else if (!leitura.avisos.isEmpty() && u) {
        // Records of other kinds passed over are told, so no line of the file goes unsaid.
        u->Confirma(leitura.avisos.join(QLatin1Char('\n')), QStringLiteral("Mensagem"), 3);
    }
    // `ZeraV` clears the list, so the rows are held in a copy while the label and account are set,
    // then put back and drawn. Without the copy a successful reading would show an empty table.
    const QList<LinhaRetorno> linhas = leitura.linhas;
    ZeraV();
    leitura.linhas = linhas;
    mostraLinhas();
}

// Rebuilds the table from the records. It must run after any change to the order, number or
// content of `leitura.linhas`, or row numbers and records would no longer match.
void TfrmBoletosLerRetorno_V2::mostraLinhas()
{
    Grid->setRowCount(int(leitura.linhas.size()));
    for (int r = 0; r < int(leitura.linhas.size()); ++r) {
        const LinhaRetorno& l = leitura.linhas[r];
        // Listed in the order of `kCampos`. The fifth text is empty because that column shows only
        // a check box.
        const QString textos[] = {QString::number(l.codCli), l.nomeCli, l.nossoNumero, valorTexto(l.valorTit), QString(),
                                  QString::number(l.codOcorrencia), QString::number(l.codOcorrencia2), l.ocorrencia,
                                  l.dataPagto.isValid() ? l.dataPagto.toString(QStringLiteral("dd/MM/yyyy")) : QString(), valorTexto(l.vlrPago),
                                  l.baixaTmp, l.planoConta, l.motivo[0], l.motivo[1], l.motivo[2], l.motivo[3], l.motivo[4], l.obsBoleto,
                                  l.ocorrencia2, l.ocorrenciaA001};
        // `setItem` deletes the item it replaces, so pointers to cells don't survive a redraw.
        // Columns 3 and 9, the two amounts, are aligned to the right.
        for (int c = 0; c < kColunas; ++c) Grid->setItem(r, c, celula(textos[c], c == 3 || c == 9));
        // An item shows a check box only once its state has been set, so unticked rows need this
        // call too.
        Grid->item(r, kColBaixar)->setCheckState(l.selecionada ? Qt::Checked : Qt::Unchecked);
        pintaLinha(r);
    }
    // A saved layout keeps its widths.
    if (!Grid->property("layoutGuardado").toBool()) Grid->resizeColumnsToContents();
    // The settlement's word ("Ja baixado", "Parcial") is written after the widths were taken:
    // its column only ever widens to show it whole.
    const int largura = Grid->columnWidth(kColBaixa);
    Grid->resizeColumnToContents(kColBaixa);
    // A column at 80 whose contents need 60 goes back to 80; one whose contents need 110 stays at
    // 110.
    if (Grid->columnWidth(kColBaixa) < largura) Grid->setColumnWidth(kColBaixa, largura);
}

// Checks first, asks next, settles last: each early return leaves the records untouched. The grid
// is redrawn before the result message, so the new states are already visible behind it, and the
// report then uses the same updated records.
void TfrmBoletosLerRetorno_V2::btnBaixaClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!u || !f) return;
    // Nothing to settle is told as such, never asked as "Confirma baixa" of no row.
    if (linhasParaBaixar(leitura) == 0) {
        u->Confirma(leitura.linhas.isEmpty()
                        ? QStringLiteral("Nenhum arquivo de retorno lido: leia o arquivo do banco antes de baixar.")
                        : QStringLiteral("Nenhuma linha deste retorno pode ser baixada: nenhuma linha marcada é de um boleto localizado, "
                                         "com ocorrência de liquidação e valor pago, ainda não baixado."),
                    QStringLiteral("Mensagem"), 3);
        return;
    }
    OpcoesBaixa o;
    // `isVisibleTo` tells whether the panel would show with its window, so the answer holds even
    // while the dialog itself is hidden; `isVisible` would then give false.
    o.caixaGeral = pnlCaixaGeral->isVisibleTo(this);
    o.contaBanco = pc_Rec_Din->currentData().toInt();
    o.planoContas = edtPlanoContas->text();
    // The bank account is demanded only with the general cash book in use, while the plan below is
    // checked in either case.
    if (o.caixaGeral && o.contaBanco <= 0) {
        u->Confirma(QStringLiteral("Você precisa informar a conta bancária na configuração de boletos"), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!f->tem_plano_de_Contas(o.planoContas)) {
        u->Confirma(QStringLiteral("Plano de contas não localizado."), QStringLiteral("Mensagem"), 3);
        return;
    }
    if (!u->Confirma(QStringLiteral("Confirma baixa de títulos ?"), QStringLiteral("Pergunta"), 12)) return;
    // Passed as a callback, so the question is put with the row and title at hand during the
    // settlement. If `VLR_PAR` gives no decimal, zero goes into the text.
    o.baixaParcial = [](const LinhaRetorno& l, const QVariantMap& titulo) {
        return ConfirmaSimNao(textoPagamentoInferior(l, vk::decimalOf(titulo.value(QStringLiteral("VLR_PAR"))).value_or(vk::Decimal())));
    };
    const ResultadoBaixa r = baixaRetorno(m_ctx, *f, leitura, o);
    mostraLinhas();
    u->Confirma(r.mensagem, QStringLiteral("Mensagem"), 3);
    btnPrintClick();
}

// Builds the report anew at each call, so it reflects the present order and state of the rows. An
// empty `mostraRelatorio` makes this do nothing.
void TfrmBoletosLerRetorno_V2::btnPrintClick()
{
    if (mostraRelatorio) mostraRelatorio(relatorioRetorno(leitura));
}

void TfrmBoletosLerRetorno_V2::btnCancelaClick()
{
    // Set before `ZeraV`, which takes the label and the settings key from it. The path in `edtEnd`
    // remains, so the same file can be read again.
    leitura.banco = QString::fromLatin1(kSemBanco);
    ZeraV();
}

// Ticks each record, whether or not it can be settled; `linhasParaBaixar` makes that count when
// the settlement is asked for.
void TfrmBoletosLerRetorno_V2::btnTodosClick()
{
    for (LinhaRetorno& l : leitura.linhas) l.selecionada = true;
    mostraLinhas();
}

// Unticks the records and redraws, which also brings the zebra colour back to the even rows.
void TfrmBoletosLerRetorno_V2::btnNenhumClick()
{
    for (LinhaRetorno& l : leitura.linhas) l.selecionada = false;
    mostraLinhas();
}
