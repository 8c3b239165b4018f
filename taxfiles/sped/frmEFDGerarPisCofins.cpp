/*
 * Builds the window that generates and merges the SPED files, and drives each run from the button
 * click to the text in the result memo. A generation copies the widgets into one set of choices,
 * settles the period, fills the writer's parameters, lets the gatherers load the writer's
 * registers, and then calls the driver of the chosen output with the critique and commit steps
 * hooked in. The writer, kept in m_escritor, is shared by the gatherers, the critique and the
 * critique grid. Runs block in the window's own thread, so cancelling is a flag that the progress
 * callback reports back to the writer.
 */
#include "frmEFDGerarPisCofins.h"

#include "CriticaSped.h"

#include <base/MesAnterior.h>
#include <core/DialogosArquivo.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmGerencia.h>
#include <platform/db/DbError.h>
#include <platform/db/MemTable.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <platform/ui/PacedBar.h>
#include <platform/ui/TextGuard.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/Align.h>
#include <taxfiles/registers/frmLancamentosEfd.h>
#include <taxfiles/sectioned/ExportacaoAlfasig.h>
#include <taxfiles/sped/rules/dtmSped.h>
#include <taxfiles/writers/frmEFD_PC_Txt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The position in this list is the month number less one, which the constructor and escolhas()
// both count on. The accented names are UTF-8, so they are read with fromUtf8.
const char* const kMeses[] = {"01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",   "05 - Maio",      "06 - Junho",
                              "07 - Julho",   "08 - Agosto",    "09 - Setembro", "10 - Outubro", "11 - Novembro", "12 - Dezembro"};

// The object name is passed beside the text because the two differ: code that looks widgets up by
// name needs the first, the user sees the second.
QCheckBox* caixa(const char* nome, const QString& texto, QWidget* pai)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QRadioButton* radio(const char* nome, const QString& texto, QWidget* pai)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

} // namespace

// Must be called while the row is still empty: the panel is added before Page1 and so stands to
// its left. Without dialogs in use, or when no panel is made, the row simply keeps the tabs.
void TFrmEFDGerarPisCofins::montaAcessoRapido(QHBoxLayout* linha)
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    QFrame* rapido = u ? u->CriarMenuRapido(this, objectName()) : nullptr;
    if (!rapido) return;
    // The panel takes its place in the window's layout; its four entries open the hand-entered
    // registers, anything else goes to the main menu.
    vk::ui::setAlign(rapido, vk::ui::Align::None);
    // Freezes the width the panel was created with; the row's layout could otherwise resize it
    // when the window changes size.
    rapido->setFixedWidth(rapido->width());
    linha->addWidget(rapido);
    auto* tree = rapido->findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    if (!tree) return;
    tree->setProperty("cliquePadrao", false);
    // The handler keeps the raw pointers u and tree, neither owned here. Ids 1001 to 1004 are
    // handled by this window, so the main menu's own click routine must not get them as well.
    connect(tree, &QTreeWidget::itemClicked, this, [this, u, tree] {
        const int id = u->coleta_opcao_do_menu_TreeView(tree);
        if (id >= 1001 && id <= 1004) abreLancamento(id);
        else u->menuRapidoClick(tree);
    });
}

// Turns a menu id into a register type, builds the matching window and runs it modally, returning
// when the user closes it.
void TFrmEFDGerarPisCofins::abreLancamento(int id)
{
    // The order follows the menu ids, not the order of the switch below: id 1003 gives index 2,
    // Luz. Reordering this table would open the wrong register without any error.
    static const vk::efd::Lancamento tipos[] = {vk::efd::Lancamento::Fretes, vk::efd::Lancamento::Comunicacao, vk::efd::Lancamento::Luz,
                                                vk::efd::Lancamento::Imobilizados};
    // Keeps the index below within the table's four entries; any other id does nothing.
    if (id < 1001 || id > 1004) return;
    const vk::efd::Lancamento tipo = tipos[id - 1001];
    // The pointer owns the window although it is also given this dialog as its parent. Leaving the
    // function deletes it, and Qt then takes it off the parent's list, so it is not deleted twice.
    std::unique_ptr<JanelaLancamentoEfd> janela;
    switch (tipo) {
    case vk::efd::Lancamento::Fretes: janela = std::make_unique<TfrmEFD_D100_fretes>(m_ctx, m_sped, this); break;
    case vk::efd::Lancamento::Luz: janela = std::make_unique<TfrmEFD_PC_C500_Luz>(m_ctx, m_sped, this); break;
    case vk::efd::Lancamento::Comunicacao: janela = std::make_unique<TfrmEFD_PC_D500_Comunicacao>(m_ctx, m_sped, this); break;
    case vk::efd::Lancamento::Imobilizados: janela = std::make_unique<TfrmEFD_F120_Imobilizados>(m_ctx, m_sped, this); break;
    }
    // The supplier query is prepared before the window runs, and just for the types that have a
    // participant.
    if (vk::efd::temParticipante(tipo)) janela->MontaSqlFornecedores(m_ctx.modAplicativo().mainDb);
    vk::ui::execModal(*janela);
}

// Builds the widgets first and applies the defaults from the date and the settings afterwards. The
// event filter goes in at the end, because it is installed on the widgets that exist at that
// moment.
TFrmEFDGerarPisCofins::TFrmEFDGerarPisCofins(const Contexto& ctx, TdtmSped& sped, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_sped(sped)
{
    setObjectName(QStringLiteral("FrmEFDGerarPisCofins"));
    setWindowTitle(QStringLiteral("Gerador de arquivo EFD PIS/COFINS e EFD Fiscal"));
    auto* corpo = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Gerador de arquivo EFD PIS / COFINS"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titulo->setFont(f);
    corpo->addWidget(titulo);

    Page1 = new QTabWidget(this);
    auto* linha = new QHBoxLayout;
    corpo->addLayout(linha, 1);
    montaAcessoRapido(linha);
    linha->addWidget(Page1, 1);

    // ---- Generation ----
    auto* tabGera = new QWidget;
    auto* g = new QGridLayout(tabGera);
    // The tab order carries meaning: escolhas() takes index 0 as month and year and the other tab
    // as two typed dates.
    page = new QTabWidget(tabGera);
    auto* tabmes = new QWidget;
    auto* lm = new QFormLayout(tabmes);
    edtMes = new QComboBox(tabmes);
    edtMes->setObjectName(QStringLiteral("edtMes"));
    for (const char* m : kMeses) edtMes->addItem(QString::fromUtf8(m));
    edtAno = new QSpinBox(tabmes);
    edtAno->setObjectName(QStringLiteral("edtAno"));
    edtAno->setRange(2000, 2100);
    lm->addRow(QString::fromUtf8("Mês"), edtMes);
    lm->addRow(QStringLiteral("Ano"), edtAno);
    page->addTab(tabmes, QString::fromUtf8("Envio de dados do mês"));
    auto* tabData = new QWidget;
    auto* ld = new QFormLayout(tabData);
    edtDataIn = new QDateEdit(tabData);
    edtDataIn->setObjectName(QStringLiteral("edtDataIn"));
    edtDataFim = new QDateEdit(tabData);
    edtDataFim->setObjectName(QStringLiteral("edtDataFim"));
    for (QDateEdit* d : {edtDataIn, edtDataFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    ld->addRow(QStringLiteral("Data incial"), edtDataIn);
    ld->addRow(QStringLiteral("Data final"), edtDataFim);
    page->addTab(tabData, QString::fromUtf8("Envio de dados do período"));
    g->addWidget(page, 0, 0);

    auto* grpTipo = new QGroupBox(QStringLiteral("Arquivo"), tabGera);
    auto* lt = new QVBoxLayout(grpTipo);
    // Radio buttons exclude each other within the same parent. The group box as parent keeps the
    // kind of file, the output and the original/rectifying choice independent of one another.
    rdSpedPC = radio("rdSpedPC", QStringLiteral("SPED PIS / COFINS"), grpTipo);
    rdSpedFiscal = radio("rdSpedFiscal", QStringLiteral("SPED FISCAL"), grpTipo);
    rdExpCtb = radio("rdExpCtb", QString::fromUtf8("Exportar arquivos contábeis"), grpTipo);
    for (QRadioButton* r : {rdSpedPC, rdSpedFiscal, rdExpCtb}) lt->addWidget(r);
    rdSpedPC->setChecked(true);
    g->addWidget(grpTipo, 0, 1);

    auto* grpSaida = new QGroupBox(QStringLiteral("Saida do SPED"), tabGera);
    auto* ls = new QVBoxLayout(grpSaida);
    s_p_c_chkSaidaPVA = radio("s_p_c_chkSaidaPVA", QStringLiteral("PVA - VKQ"), grpSaida);
    s_p_c_chkSaidaEFD = radio("s_p_c_chkSaidaEFD", QStringLiteral("EFD"), grpSaida);
    ls->addWidget(s_p_c_chkSaidaPVA);
    ls->addWidget(s_p_c_chkSaidaEFD);
    g->addWidget(grpSaida, 0, 2);

    auto* grpEsc = new QGroupBox(QString::fromUtf8("Tipo de Escrituração"), tabGera);
    auto* le = new QGridLayout(grpEsc);
    rdOriginal = radio("rdOriginal", QStringLiteral("Original"), grpEsc);
    rdRetifica = radio("rdRetifica", QString::fromUtf8("Retificadora - Número do recibo:"), grpEsc);
    edtNroRecibo = new QLineEdit(grpEsc);
    edtNroRecibo->setObjectName(QStringLiteral("edtNroRecibo"));
    edtNroRecibo->setMaxLength(41);
    edtNroRecibo->hide();
    rdOriginal->setChecked(true);
    le->addWidget(rdOriginal, 0, 0);
    le->addWidget(rdRetifica, 1, 0);
    le->addWidget(edtNroRecibo, 1, 1);
    g->addWidget(grpEsc, 1, 0, 1, 2);
    // One connection is enough, since the two buttons exclude each other and rdOriginal toggles on
    // either click. It is made after rdOriginal was checked, so the receipt box needed its own
    // hide() above.
    connect(rdOriginal, &QRadioButton::toggled, this, [this](bool on) { edtNroRecibo->setVisible(!on); });

    pnlMultiEmpresa = new QWidget(tabGera);
    auto* lme = new QFormLayout(pnlMultiEmpresa);
    edtEmpresa = new QComboBox(pnlMultiEmpresa);
    edtEmpresa->setObjectName(QStringLiteral("edtEmpresa"));
    lme->addRow(QStringLiteral("Empresa"), edtEmpresa);
    g->addWidget(pnlMultiEmpresa, 1, 2);

    auto* grpDocs = new QGroupBox(QStringLiteral("Documentos"), tabGera);
    auto* lDocs = new QGridLayout(grpDocs);
    rdTodos = caixa("rdTodos", QStringLiteral("Todos os documentos"), grpDocs);
    rdVenda = caixa("rdVenda", QStringLiteral("Vendas"), grpDocs);
    rdCompra = caixa("rdCompra", QStringLiteral("Compras"), grpDocs);
    rdCupom = caixa("rdCupom", QStringLiteral("Cupom fiscal"), grpDocs);
    rdNfce = caixa("rdNfce", QStringLiteral("NFC-e"), grpDocs);
    rdInventario = caixa("rdInventario", QString::fromUtf8("Inventário do estoque"), grpDocs);
    rdLmc = caixa("rdLmc", QStringLiteral("LMC"), grpDocs);
    rdBlocoK = caixa("rdBlocoK", QStringLiteral("Bloco K - do estoque"), grpDocs);
    rdextemporaneo = caixa("rdextemporaneo", QString::fromUtf8("NFE extemporâneo"), grpDocs);
    rdInventarioST = caixa("rdInventarioST", QString::fromUtf8("Inventário do estoque ST"), grpDocs);
    rdInventarioh020 = caixa("rdInventarioh020", QString::fromUtf8("Inventário do estoque ( + H020 )"), grpDocs);
    chkInverteCST = caixa("chkInverteCST", QStringLiteral("Trocar CST 10/30/70/201/202/203 para ?60"), grpDocs);
    chkRotSt = caixa("chkRotSt", QStringLiteral("ROT - ST"), grpDocs);
    chk0145 = caixa("chk0145", QString::fromUtf8("Gerar rótulo 0145 para os rótulos P100 ( PIS / COFINS )"), grpDocs);
    chkverDados = caixa("chkverDados", QStringLiteral("Visualizar grade de dados"), grpDocs);
    rdTodos->setChecked(true);
    const QList<QCheckBox*> docs{rdTodos, rdVenda, rdCompra, rdCupom, rdNfce, rdInventario, rdLmc, rdBlocoK, rdextemporaneo,
                                 rdInventarioST, rdInventarioh020, chkInverteCST, chkRotSt, chk0145, chkverDados};
    // Fills five rows downwards, then moves to the next column: rdBlocoK, at index 7, lands in row
    // 2 of column 1. The order of the list is therefore the order on screen.
    for (int i = 0; i < docs.size(); ++i) lDocs->addWidget(docs[i], i % 5, i / 5);
    g->addWidget(grpDocs, 2, 0, 1, 3);

    auto* lAdc = new QFormLayout;
    edtAdc = new QLineEdit(tabGera);
    edtAdc->setObjectName(QStringLiteral("edtAdc"));
    lAdc->addRow(QStringLiteral("Texto adicional ao nome do arquivo"), edtAdc);
    // The previous month's credits: amounts typed with the user's separators, shown with 2
    // decimals once left ("17.5" becomes "17,50").
    const auto valorCredor = [&](const char* nome, const char* rotulo) {
        auto* v = new QLineEdit(tabGera);
        v->setObjectName(QLatin1String(nome));
        v->setAlignment(Qt::AlignRight);
        v->setMaxLength(18);
        v->setMaximumWidth(160);
        v->setValidator(new vk::ui::NumberValidator(v, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
        connect(v, &QLineEdit::editingFinished, v, [v] {
            const auto n = vk::ui::parseDecimal(v->text().trimmed(), vk::ui::regionalFormat());
            // Rewrites the text just when it is a non-negative amount that rounding to 2 decimals
            // leaves unchanged. Something like 10,555 stays as typed, and creditosDigitados()
            // refuses it when the run starts.
            if (n && *n >= 0 && n->round(2) == *n) v->setText(vk::ui::formatNumber(*n, 2, vk::ui::regionalFormat()));
        });
        lAdc->addRow(QString::fromUtf8(rotulo), v);
        return v;
    };
    edtVlrCredIcms = valorCredor("edtVlrCredIcms", "Valor credor de ICMS do mês anterior");
    edtVlrCredIcmsSt = valorCredor("edtVlrCredIcmsSt", "Valor credor de ICMS-ST do mês anterior");
    g->addLayout(lAdc, 3, 0, 1, 3);

    lblprocesso = new QLabel(tabGera);
    p = new vk::ui::PacedBar(tabGera);
    // The bar works on a scale of 0 to 500; the positions come from the writer through its
    // progress callback.
    p->setRange(0, 500);
    p->setValue(0);
    g->addWidget(lblprocesso, 4, 0, 1, 3);
    g->addWidget(p, 5, 0, 1, 3);
    memoRes = new QPlainTextEdit(tabGera);
    memoRes->setObjectName(QStringLiteral("memoRes"));
    memoRes->setReadOnly(true);
    memoRes->setPlaceholderText(QString::fromUtf8("Resultado de apuração"));
    g->addWidget(memoRes, 6, 0, 1, 3);
    g->setRowStretch(6, 1);
    Page1->addTab(tabGera, QString::fromUtf8("Geração de arquivos"));

    // ---- Consolidation: several EFD files merged into one ----
    auto* tabCons = new QWidget;
    auto* lc = new QVBoxLayout(tabCons);
    auto* lcTipo = new QHBoxLayout;
    rdConsolidaPC = new QRadioButton(QStringLiteral("Consolidar SPED PIS / COFINS"), tabCons);
    rdConsolidaPC->setObjectName(QStringLiteral("rdConsolidaPC"));
    rdConsolidaPC->setChecked(true);
    RdConsolidaFiscal = new QRadioButton(QStringLiteral("Consolidar SPED FISCAL"), tabCons);
    RdConsolidaFiscal->setObjectName(QStringLiteral("RdConsolidaFiscal"));
    lcTipo->addWidget(rdConsolidaPC);
    lcTipo->addWidget(RdConsolidaFiscal);
    lcTipo->addStretch(1);
    lc->addLayout(lcTipo);
    files = new QPlainTextEdit(tabCons);
    files->setObjectName(QStringLiteral("files"));
    files->setPlaceholderText(QString::fromUtf8("Arquivos a consolidar, um por linha"));
    lc->addWidget(files, 1);
    auto* lcb = new QHBoxLayout;
    btnAddFile = new QPushButton(QStringLiteral("Adicionar"), tabCons);
    btnAddFile->setObjectName(QStringLiteral("btnAddFile"));
    btnAddFile->setToolTip(QStringLiteral("Adicionar arquivos na lista para consolidar"));
    btnClearList = new QPushButton(QStringLiteral("Limpar"), tabCons);
    btnClearList->setObjectName(QStringLiteral("btnClearList"));
    btnClearList->setToolTip(QStringLiteral("Limpar lista de arquivos"));
    lcb->addWidget(btnAddFile);
    lcb->addWidget(btnClearList);
    lcb->addStretch(1);
    lc->addLayout(lcb);
    p2 = new vk::ui::PacedBar(tabCons);
    p2->setObjectName(QStringLiteral("p2"));
    p2->setRange(0, 500);
    p2->setValue(0);
    lc->addWidget(p2);
    memores2 = new QPlainTextEdit(tabCons);
    memores2->setObjectName(QStringLiteral("memores2"));
    memores2->setReadOnly(true);
    memores2->setPlaceholderText(QString::fromUtf8("Resultado de apuração"));
    lc->addWidget(memores2, 1);
    Page1->addTab(tabCons, QString::fromUtf8("Consolidação de arquivos"));
    connect(btnAddFile, &QPushButton::clicked, this, [this] {
        // The chooser gives back an empty text when nothing was picked, and then no blank line is
        // added to the list.
        const QString f = vk::core::escolheArquivoAbrir(QStringLiteral("Adicionar arquivo"), QString(), QStringLiteral("TXT|*.txt"), this);
        if (!f.isEmpty()) files->appendPlainText(f);
    });
    connect(btnClearList, &QPushButton::clicked, files, &QPlainTextEdit::clear);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    btnGerar = new QPushButton(QStringLiteral("Gerar"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnGerar->setToolTip(QStringLiteral("Gerar arquivo SPEED"));
    btnConsolida = new QPushButton(QStringLiteral("Consolidar"), this);
    btnConsolida->setObjectName(QStringLiteral("btnConsolida"));
    btnConsolida->setToolTip(QStringLiteral("Gerar arquivo consolidado do SPEED"));
    // Starts hidden because the generation tab opens first; the tab handler below swaps the two
    // buttons.
    btnConsolida->hide();
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    // The visibility of this button also marks a run in progress: reject() and closeEvent() test
    // it. Showing it outside a run would keep the window from closing.
    btnCancelar->hide();
    // Just raises the flag. The run notices at its next progress step, when the callback returns
    // false to the writer.
    connect(btnCancelar, &QPushButton::clicked, this, [this] { m_cancelado = true; });
    for (QPushButton* b : {btnCancelar, btnGerar, btnConsolida, btnVoltar}) {
        // In a dialog, buttons are auto-default, so Enter in a field could press one of them.
        // Turning that off leaves Enter free to move the focus.
        b->setAutoDefault(false);
        rodape->addWidget(b);
    }
    corpo->addLayout(rodape);
    connect(btnGerar, &QPushButton::clicked, this, &TFrmEFDGerarPisCofins::btnGerarClick);
    connect(btnConsolida, &QPushButton::clicked, this, &TFrmEFDGerarPisCofins::btnConsolidaClick);
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(1); });
    // Index 0 is generation and 1 is consolidation, the order in which the tabs were added; a tab
    // inserted before them would show the wrong button.
    connect(Page1, &QTabWidget::currentChanged, this, [this](int i) {
        btnGerar->setVisible(i == 0);
        btnConsolida->setVisible(i == 1);
    });

    // The file writers, the consolidation and the other gatherers are still to come.
    for (QWidget* w : std::initializer_list<QWidget*>{rdInventario, rdLmc, rdBlocoK,
                                                     rdextemporaneo, rdInventarioST, rdInventarioh020})
        w->setEnabled(false);

    // Defaults: the previous calendar month (the one the files are made for), the saved output,
    // multi-company list when stock is controlled per company.
    const QDate ref = vk::inicioDoMesAnterior(QDate::currentDate());
    // The list counts from 0 and months from 1. A reference date in December 2023 gives index 11
    // and year 2023, with the dates 01/12/2023 to 31/12/2023.
    edtMes->setCurrentIndex(ref.month() - 1);
    edtAno->setValue(ref.year());
    edtDataIn->setDate(QDate(ref.year(), ref.month(), 1));
    // The last day comes from the calendar, so February 2024 ends on the 29th.
    edtDataFim->setDate(QDate(ref.year(), ref.month(), ref.daysInMonth()));
    ConfigGeralStore& c = m_ctx.configuracao();
    // The output follows the SPED settings; the validation program's file when none is set.
    const QString saidaEfd = c.Busca_Valor_Referencia(QStringLiteral("s_p_c_chkSaidaEFD"));
    (saidaEfd == QLatin1String("SIM") || saidaEfd == QLatin1String("T") ? s_p_c_chkSaidaEFD : s_p_c_chkSaidaPVA)->setChecked(true);
    rdBlocoK->setVisible(false);
    const QString multi = c.Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque"));
    // A setting counts as on when its text is exactly "SIM" or "T"; an empty or missing text means
    // off.
    pnlMultiEmpresa->setVisible(multi == QLatin1String("SIM") || multi == QLatin1String("T"));
    // isVisible() would be false here, because the dialog itself has not been shown yet.
    // isVisibleTo(this) asks whether the panel would show once the window does.
    if (pnlMultiEmpresa->isVisibleTo(this)) {
        // The first entry is blank with code 0, so a user who picks nothing yields company 0
        // instead of the first company of the table.
        edtEmpresa->addItem(QString(), 0);
        vk::db::MemTable& m = m_ctx.modGerencia().tblEmpresaMulti;
        // Walks the table with its own cursor, which is left at the end afterwards. The company's
        // code is stored as the item's data, so the choice does not depend on the row position.
        for (m.First(); !m.Eof(); m.Next())
            edtEmpresa->addItem(m.FieldByName(QStringLiteral("nome")).AsString(), m.FieldByName(QStringLiteral("codigo")).AsInteger());
    }
    Page1->setCurrentIndex(0);
    // Must stay after the last widget is created, since findChildren sees just those that exist
    // now. The memos are skipped so that Enter still breaks a line in them.
    for (QWidget* w : findChildren<QWidget*>())
        if (!qobject_cast<QPlainTextEdit*>(w)) w->installEventFilter(this);
    resize(1000, 700);
}

// Defined here, where the writer's class is complete, as deleting m_escritor needs. Members go
// before the QDialog base, so the writer is already gone when the base deletes its remaining
// children.
TFrmEFDGerarPisCofins::~TFrmEFDGerarPisCofins() = default;

bool TFrmEFDGerarPisCofins::eventFilter(QObject* obj, QEvent* ev)
{
    // Enter moves on, as Tab does (not in the memos).
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Push buttons are left out so that they get their own Enter key. In the credit boxes the
        // focus change also fires editingFinished, so Enter formats the amount as Tab does.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(obj)) {
            focusNextChild();
            // Swallows the key, so neither the field nor the dialog acts on the same Enter again.
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Esc arrives here. During a run it becomes a request to cancel, because gera() or consolida() is
// still on the stack and using this window; the user can leave once the run has ended.
void TFrmEFDGerarPisCofins::reject()
{
    if (btnCancelar->isVisible()) {
        m_cancelado = true;
        return;
    }
    QDialog::reject();
}

// The window's close button gets the same treatment as Esc. The event has to be ignored
// explicitly, or Qt would go on and close the window under the running job.
void TFrmEFDGerarPisCofins::closeEvent(QCloseEvent* ev)
{
    if (btnCancelar->isVisible()) {
        m_cancelado = true;
        ev->ignore();
        return;
    }
    QDialog::closeEvent(ev);
}

// Copies the widgets into a plain structure that the rules can use without knowing the window. The
// kind of file and the output are not part of it; gera() reads those radio buttons itself.
vk::sped::EscolhasGeracao TFrmEFDGerarPisCofins::escolhas() const
{
    vk::sped::EscolhasGeracao e;
    e.porMes = page->currentIndex() == 0;
    // Index 2, March, becomes month 3. A list with nothing selected has index -1 and gives 0,
    // which lies outside the months 1 to 12.
    e.mes = edtMes->currentIndex() + 1;
    e.ano = edtAno->value();
    e.dataIn = edtDataIn->date();
    e.dataFim = edtDataFim->date();
    e.retificadora = rdRetifica->isChecked();
    e.nroRecibo = edtNroRecibo->text();
    // The same test the constructor used to fill the list, so it does not depend on which tab is
    // in front.
    e.multiEmpresa = pnlMultiEmpresa->isVisibleTo(this);
    // Reads the code stored with the entry, not its position. An empty list has no data and gives
    // 0, like the blank entry.
    e.empresa = edtEmpresa->currentData().toInt();
    e.todos = rdTodos->isChecked();
    e.venda = rdVenda->isChecked();
    e.compra = rdCompra->isChecked();
    e.cupom = rdCupom->isChecked();
    e.nfce = rdNfce->isChecked();
    // Stock, fuel book and block K: gathered by an EFD ICMS/IPI run.
    e.inventario = rdInventario->isChecked();
    e.lmc = rdLmc->isChecked();
    e.blocoK = rdBlocoK->isChecked();
    e.inventarioSt = rdInventarioST->isChecked();
    e.extemporaneo = rdextemporaneo->isChecked();
    e.inverteCst = chkInverteCST->isChecked();
    e.rotSt = chkRotSt->isChecked();
    e.textoAdicional = edtAdc->text();
    return e;
}

// Reads both credit boxes into the two amounts. False means a box was refused and has the focus;
// the caller must then stop and not use the amounts, since the second may not have been read.
bool TFrmEFDGerarPisCofins::creditosDigitados(vk::Decimal& icms, vk::Decimal& icmsSt)
{
    const auto le = [this](QLineEdit* v, vk::Decimal& valor) {
        const QString t = v->text().trimmed();
        if (t.isEmpty()) {
            // An empty box is accepted and counts as zero, which lets the carry stored for the
            // previous month apply.
            valor = vk::Decimal();
            return true;
        }
        const auto n = vk::ui::parseDecimal(t, vk::ui::regionalFormat());
        // Zero is accepted, negative amounts are not. Comparing with the rounded value refuses
        // extra decimals instead of dropping them: 10,555 fails, while 1.523,40 passes.
        if (n && *n >= 0 && n->round(2) == *n) {
            valor = *n;
            return true;
        }
        if (Tger_uteis* d = m_ctx.dialogosEmUso())
            d->Confirma(QString::fromUtf8("%1: informe um valor positivo com até 2 casas decimais, como 1.523,40.")
                            .arg(vk::ui::fieldNameOf(v)),
                        QStringLiteral("Mensagem"), 3);
        v->setFocus();
        v->selectAll();
        return false;
    };
    // The && stops at the first refused box, so the user gets one message at a time and the focus
    // stays on the box it speaks of.
    return le(edtVlrCredIcms, icms) && le(edtVlrCredIcmsSt, icmsSt);
}

void TFrmEFDGerarPisCofins::SayProcesso(const QString& texto)
{
    lblprocesso->setText(QString(17, QLatin1Char(' ')) + texto);
    // The run does not return to the event loop between steps, so a plain setText could stay
    // unseen; repaint() draws the label at once.
    lblprocesso->repaint();
}

// Asks before running. When no dialogs are in use there is nobody to ask and the run starts
// directly.
void TFrmEFDGerarPisCofins::btnGerarClick()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    if (d && !d->Confirma(QStringLiteral("Gerar arquivo ?"), QStringLiteral("Pergunta"), 12)) return;
    gera();
}

void TFrmEFDGerarPisCofins::btnConsolidaClick()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    if (d && !d->Confirma(QStringLiteral("Gerar arquivo ?"), QStringLiteral("Pergunta"), 12)) return;
    consolida();
}

// Merges the listed files into one with a fresh writer. The button is off during the run because
// the progress steps let clicks through, and a second run would replace the writer in use.
void TFrmEFDGerarPisCofins::consolida()
{
    btnConsolida->setEnabled(false);
    memores2->clear();
    // Assigning the new writer deletes that of the run before, along with its registers. The
    // reference w below stays valid until another run assigns m_escritor again.
    m_escritor = std::make_unique<TFrmEFD_PC_Txt>(m_ctx, m_sped, this);
    TFrmEFD_PC_Txt& w = *m_escritor;
    // Cleared before the callback is in place; a flag left over from an earlier cancelled run
    // would stop this one at its first step.
    m_cancelado = false;
    btnCancelar->show();
    p2->restart();
    // Mode 'Z' puts the bar back to 0, other modes move it to the given position. The return value
    // is the answer to "go on?", and a cancelled run ends in the catch below.
    w.progresso = [this](QChar modo, int posicao, int) {
        p2->step(modo == QLatin1Char('Z') ? 0 : posicao);
        return !m_cancelado;
    };
    try {
        w.Open_File();
        ConfigGeralStore& c = m_ctx.configuracao();
        // The two settings are joined as they stand, with nothing between them: "abc" and "def"
        // give "abcdef". The folder below is also read from a pair of keys.
        w.parametros.EmailCtb =
            c.Busca_Valor_Referencia(QStringLiteral("s_p_c_EmailCtb1")) + c.Busca_Valor_Referencia(QStringLiteral("s_p_c_EmailCtb2"));
        const QString pasta = c.BuscaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2"));
        if (RdConsolidaFiscal->isChecked()) w.GeraFile_FISCAL_PVA_Consolida(pasta, files->toPlainText());
        else w.GeraFile_PC_PVA_Consolida(pasta, files->toPlainText());
        // An empty result leaves both the memo and the bar as they are.
        if (!w.parametros.Resultado.isEmpty()) {
            memores2->appendPlainText(w.parametros.Resultado);
            p2->setValue(p2->maximum());
        }
    } catch (const vk::sped::ExecucaoCancelada&) {
        memores2->appendPlainText(QString::fromUtf8("Consolidação cancelada pelo usuário."));
    } catch (const vk::sped::ExecucaoEmAndamento&) {
        if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Confirma(QString::fromUtf8(vk::sped::kMsgExecucaoEmAndamento), QStringLiteral("Mensagem"), 3);
    }
    w.Close_File();
    btnCancelar->hide();
    btnConsolida->setEnabled(true);
}

// Runs one generation from start to end. The refusals come first, while there is nothing to undo.
// From the moment the button is disabled, the handled failures come down to the closing lines
// after the catches, which close the writer and restore the buttons.
void TFrmEFDGerarPisCofins::gera()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    // Without dialogs in use the message is dropped, so the refusals that matter after the start
    // are also written to the memo.
    const auto diz = [&](const QString& t) {
        if (d) d->Confirma(t, QStringLiteral("Mensagem"), 3);
    };
    const vk::sped::EscolhasGeracao e = escolhas();
    QDate inicio, fim;
    // The rule fills both dates and answers with the refusal in one call. Month 2 of 2024 gives
    // 01/02/2024 to 29/02/2024.
    if (const QString recusa = vk::sped::periodoDasEscolhas(e, inicio, fim); !recusa.isEmpty()) {
        diz(recusa);
        return;
    }
    // Puts the dates the run will use back into the boxes; a run by month leaves the typed dates
    // alone.
    if (!e.porMes) {
        edtDataIn->setDate(inicio);
        edtDataFim->setDate(fim);
    }
    ConfigGeralStore& cfg = m_ctx.configuracao();
    const auto ligadoCfg = [&](const char* k) {
        const QString v = cfg.Busca_Valor_Referencia(QLatin1String(k));
        return v == QLatin1String("SIM") || v == QLatin1String("T");
    };
    // The accounting export ignores the output choice: with rdExpCtb checked this is false even
    // when the EFD output is selected.
    const bool saidaEfd = s_p_c_chkSaidaEFD->isChecked() && !rdExpCtb->isChecked();
    if (saidaEfd) {
        // February's export waits for the previous year's inventory to be recorded.
        const QString recusa =
            vk::efd::recusaFevereiroAlfasig(m_ctx.modAplicativo(), ligadoCfg("s_p_c_chkSpedFiscal"), fim.month(), fim.year());
        if (!recusa.isEmpty()) {
            diz(recusa);
            return;
        }
    }
    // The typed credits only serve the EFD ICMS/IPI file (the accounting export carries none).
    vk::Decimal caixaIcms, caixaIcmsSt;
    const bool arquivoFiscal = rdSpedFiscal->isChecked() && !saidaEfd;
    // Checked before the button is disabled and the writer created, so returning here leaves the
    // window ready for another try.
    if (arquivoFiscal && !creditosDigitados(caixaIcms, caixaIcmsSt)) return;
    // Clicks are handled at the progress steps, so a second "Gerar" must be impossible until the
    // end.
    btnGerar->setEnabled(false);
    memoRes->clear();
    // A new writer starts with registers of its own, and the critiques of the previous run go away
    // with the old one. It is a member because mostraCriticas() reads those registers.
    m_escritor = std::make_unique<TFrmEFD_PC_Txt>(m_ctx, m_sped, this);
    TFrmEFD_PC_Txt& w = *m_escritor;
    // The window answers at the paced steps, so "Cancelar" stops the run within 50 ms.
    m_cancelado = false;
    btnCancelar->show();
    p->restart();
    w.progresso = [this](QChar modo, int posicao, int) {
        p->step(modo == QLatin1Char('Z') ? 0 : posicao);
        return !m_cancelado;
    };
    try {
        w.Open_File();
        w.parametros.IcmsRateioDespesas = false;
        w.parametros.RotST = e.rotSt;
        ConfigGeralStore& c = m_ctx.configuracao();
        // The CFOP lists of the settings, for the writers.
        const auto lista = [&c](const char* k) { return c.Busca_Valor_ReferenciaMemo(QLatin1String(k)).split(QLatin1Char('\n')); };
        // Splitting an empty setting gives a list with one empty text, not an empty list. Code
        // that reads these lists has to expect that entry.
        w.parametros.memoCfopExcecaoPC = lista("s_p_c_ExcecaoCFOP_PC");
        w.parametros.s_p_c_ExcluiBC_C190 = lista("s_p_c_ExcluiBC_C190");
        w.parametros.s_p_c_Nao_gera_PC = lista("s_p_c_Nao_gera_PC");
        w.parametros.s_p_c_cfop_X_E115 = lista("s_p_c_cfop_X_E115");
        // A regime with a non-cumulative part (incidence 1 or 3) takes credits: its run gathers every
        // note and the purchases.
        const QString incidencia = c.Busca_Valor_Referencia(QStringLiteral("s_p_c_cod_inc_trib")).trimmed().left(1);
        // Gives 2 when the output type setting starts with the number 2 or the incidence is 1 or
        // 3, else 1. Setting "01" with incidence "3" gives 2; "01" with incidence "2" gives 1.
        w.parametros.Tipo_de_Saida = c.Busca_Valor_Referencia(QStringLiteral("s_p_c_Tipo_de_Saida")).left(2).toInt() == 2
                                             || incidencia == QLatin1String("1") || incidencia == QLatin1String("3")
                                         ? 2
                                         : 1;
        w.Porcento(QLatin1Char('Z'));
        const vk::sped::VersoesLayout versoes = vk::sped::versoesLayout(m_ctx, inicio);
        // The period and settings are filled in before the company rows and the gatherers, which
        // work from this structure.
        vk::sped::VariaveisExecucao vars;
        vars.inicio = inicio;
        vars.fim = fim;
        vars.chkInverteCST = e.inverteCst;
        vars.chkRotSt = e.rotSt;
        const auto ligado = [&](const char* k) {
            const QString v = c.Busca_Valor_Referencia(QLatin1String(k));
            return v == QLatin1String("SIM") || v == QLatin1String("T");
        };
        // On when either start month is on; the two are also passed separately further down, for
        // the rules that need to know which one.
        vars.IcmsStInicio = ligado("IcmsStMarco") || ligado("IcmsStJunho");
        vars.LoteCompra_Sped = ligado("chkLoteCompra_Sped");
        vars.BC_PC_adcFrete = ligado("chkBC_PC_adcFrete");
        vars.IncCodMer = ligado("s_p_c_chkInc_cod_Mer");
        // An empty or non-numeric setting becomes 0.
        vars.CodMerInc = c.Busca_Valor_Referencia(QStringLiteral("s_p_c_Cod_Mer_Inc")).toLongLong();
        // The coupon, stock and fuel gatherers' settings.
        vars.RdzSimulada = ligado("s_p_c_chk_rdzSimul");
        vars.UsaTribProduto = ligado("s_p_c_chk_usa_trib_p");
        vars.PostoComb = ligado("s_p_c_chkPostoComb");
        vars.IcmsStMarco = ligado("IcmsStMarco");
        vars.IcmsStJunho = ligado("IcmsStJunho");
        vars.IcmsFimSt = ligado("IcmsFimSt");
        SayProcesso(QStringLiteral("Dados da empresa"));
        // Has to precede the branches below: the regime test reads CrtEmpresa, and the keys of the
        // carried credits are built from CnpjEmpresa.
        vk::sped::Dados_da_Empresa_Contador(m_ctx, w, e, inicio, fim, vars);
        // Declared at this level because it is needed after gathering too: the fiscal commit step
        // uses it while the file is being put in place.
        vk::sped::ColetaSped coleta(m_ctx, w, vars);
        coleta.etapa = [this](const QString& t) { SayProcesso(t); };
        SayProcesso(QStringLiteral("Nota fiscal NFE"));
        // Stays true except in the sectioned export, whose coupon gatherer can refuse to go on.
        bool continua = true;
        // Together with saidaEfd this picks one of three paths. The accounting export and SPED
        // FISCAL with the PVA output are fiscal, either SPED kind with the EFD output is the
        // sectioned export, and PIS/COFINS with the PVA output is what remains.
        const bool fiscal = rdExpCtb->isChecked() || (rdSpedFiscal->isChecked() && !saidaEfd);
        if (fiscal) {
            if (rdExpCtb->isChecked()) diz(QString::fromUtf8("Opção utilizada para exportar arquivos contábeis."));
            w.parametros.GeraBlocoKEstoque = ligado("s_p_c_chkGeraBlocoK") && (e.todos || e.blocoK);
            vk::sped::coletaFiscal(coleta, e, vars, ligado("s_p_c_chkGeraBlocoK"), fim.month(), fim.year());
        } else if (saidaEfd) {
            vars.Controle = 0;
            vars.GeraFiscal = rdSpedFiscal->isChecked();
            // Takes the month of the period's first day, while the fiscal gatherers above are
            // given that of its last day.
            continua = vk::sped::coletaAlfasig(coleta, e, vars, inicio.month(), inicio.year());
        } else {
            // A Simples Nacional company files no EFD-Contribuições, whatever rates it holds.
            if (const QString recusa = vk::sped::recusaContribuicoesPeloRegime(w.parametros.CrtEmpresa); !recusa.isEmpty())
                throw vk::sped::ColetaInterrompida(recusa);
            // Listed before gathering, so the user learns what is left out even if the run stops
            // later. The refusal above throws instead, which skips the gathering and the file and
            // shows its text through the catch.
            for (const QString& fora : vk::sped::documentosForaDoArquivo(e, w.parametros.Tipo_de_Saida, incidencia)) memoRes->appendPlainText(fora);
            vk::sped::coletaContribuicoes(coleta, e, w.parametros.Tipo_de_Saida);
        }
        vk::sped::CriticaSped critica(w, m_sped);
        // The drivers run the critique before their file; a refusal shows its grid and writes nothing.
        const auto criticaAntes = [this, &critica, &w] {
            // True lets the driver write its file. The test must run after gathering, since it
            // judges the registers the gatherers filled.
            if (critica.Testa_Campos_Obrigatorios()) return true;
            memoRes->appendPlainText(QString::fromUtf8("Críticas: %1. Corrija os cadastros e documentos e gere novamente.")
                                         .arg(w.registros.tblCriticas.RecordCount()));
            // Modal and called from inside the driver, which waits until the grid is closed and
            // then gets the refusal.
            mostraCriticas();
            return false;
        };
        // The rate and CFOP tables of the business library (files of the program folder).
        if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
            // Both tables are loaded before they are handed over. The critique keeps a pointer to
            // the first and calls f for the second, so f has to outlive it.
            f->create_table_Cst(QStringLiteral("ALIQ_PC"));
            f->create_table_Cst(QStringLiteral("CFOP"));
            critica.aliquotasPc = &f->tblAliquotas_PC;
            // Without its table (file missing) no CFOP is judged.
            if (f->tblCfop.Active() && !f->tblCfop.IsEmpty())
                critica.temCfop = [f](const QString& cfop) { return f->tem_Cfop(cfop); };
        }
        // The same setting that filled the writer's exception list, so the critique and the
        // writers go by one list.
        critica.listas.memoCfopExcecaoPC = c.Busca_Valor_ReferenciaMemo(QStringLiteral("s_p_c_ExcecaoCFOP_PC")).split(QLatin1Char('\n'));
        // Counts what was gathered before any file is attempted, so the numbers are in the memo
        // even when the critique then refuses.
        memoRes->appendPlainText(QStringLiteral("Documentos: %1 notas, %2 itens, %3 notas de serviço.")
                                     .arg(w.registros.tblB_C100.RecordCount())
                                     .arg(w.registros.tblB_C170.RecordCount())
                                     .arg(w.registros.tblB_A100.RecordCount()));
        // With a Z reduction missing, neither the critique nor the export runs; the user is told
        // what to enter first.
        if (saidaEfd && !continua) {
            memoRes->appendPlainText(QString::fromUtf8("Exportação não gerada: falta a redução Z de uma impressora fiscal no período. "
                                                      "Lance-a em \"Lançamento de redução Z\" e gere novamente."));
        } else if (saidaEfd) {
            critica.execucaoPC = rdSpedPC->isChecked();
            critica.exportacao = true;
            critica.CreditoIcmsST = ligadoCfg("s_p_c_chkG_Cr_Icm_ST");
            vk::efd::ExportacaoAlfasig exportacao(w, m_sped);
            // Remembers why the export stopped. Without it a refusal by the critique could not be
            // told from a run that just gave no result text.
            bool criticou = false;
            // The critique is hooked in to run inside the export, before its files. Here the grid
            // opens after the export has returned, unlike criticaAntes, which opens it while the
            // driver waits.
            exportacao.critica = [&] {
                criticou = !critica.Testa_Campos_Obrigatorios();
                return !criticou;
            };
            // The setting s_p_c_chkSobreFile is passed negated: when it is on, the argument is
            // false.
            exportacao.GeraFile_Alfasig(cfg.BuscaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2")),
                                        rdSpedPC->isChecked() ? QStringLiteral("PC") : QStringLiteral("FISCAL"), chkverDados->isChecked(),
                                        !ligadoCfg("s_p_c_chkSobreFile"), false, critica.CreditoIcmsST);
            if (criticou) {
                memoRes->appendPlainText(QString::fromUtf8("Críticas: %1. Corrija os cadastros e documentos e gere novamente.")
                                             .arg(w.registros.tblCriticas.RecordCount()));
                mostraCriticas();
            } else if (!w.parametros.Resultado.isEmpty()) {
                resultadoDoArquivo(w.parametros.Resultado);
                // Where the sections went: the export's folder and its PIS/COFINS folder (none
                // when the folder was refused before any file).
                const vk::efd::ArquivosAlfasig& a = exportacao.arquivos();
                if (!a.pasta.isEmpty())
                    memoRes->appendPlainText(QString::fromUtf8("Arquivos salvos na pasta %1 (PIS/COFINS na pasta %2).")
                                             .arg(QDir::toNativeSeparators(a.pasta), QDir::toNativeSeparators(a.pastaPisCofins)));
            }
        } else if (fiscal) {
            critica.execucaoPC = false;
            // The accounting export takes the ST credit whatever the setting says; the critique
            // must agree with the flag passed to the driver below.
            critica.CreditoIcmsST = rdExpCtb->isChecked() || ligado("s_p_c_chkG_Cr_Icm_ST");
            // Set before the driver is called, since the driver runs it. It refers to locals of
            // this function, so the hook is of no use once gera() has returned.
            w.critica = criticaAntes;
            const QString pasta = c.BuscaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2"));
            if (rdExpCtb->isChecked()) {
                // The accountant's file: every credit flag on, no carry read or kept.
                SayProcesso(QStringLiteral("Gerando arquivo SPED FISCAL"));
                w.GeraFile_FISCAL_PVA(versoes.fiscal, pasta, chkverDados->isChecked(), true, true, {});
            } else {
                const QString cnpj = w.parametros.CnpjEmpresa;
                // Reads what the previous month left. For a period starting 01/03/2024, five days
                // back is 25/02/2024, so the key begins with "022024", and an amount typed above
                // zero wins over the stored one.
                const vk::efd::CreditosAnteriores anterior = vk::sped::creditosAnteriores(
                    m_ctx, inicio, cnpj, caixaIcms, caixaIcmsSt);
                // The credits to carry, the out-of-period marks and the stock's ST credit are kept
                // with the file, or none of them.
                w.confirmaFiscal = [this, &w, &coleta, inicio, cnpj](const QString& credito) {
                    // Stores under the period's own month, "032024" in the same example, which is
                    // where April's run will look. It holds coleta by reference, so it may be
                    // called just during the driver call below.
                    vk::sped::confirmaArquivoFiscal(m_ctx, w, w.fiscal, coleta, vk::sped::chaveCreditoDoMes(inicio, cnpj), credito);
                };
                SayProcesso(QStringLiteral("Gerando arquivo SPED FISCAL"));
                w.GeraFile_FISCAL_PVA(versoes.fiscal, pasta, chkverDados->isChecked(), false, ligado("s_p_c_chkG_Cr_Icm_ST"), anterior);
            }
            resultadoDoArquivo(w.parametros.Resultado);
        } else {
            w.critica = criticaAntes;
            // The earlier credits come from the month before's file; the month's are kept with its file.
            const QString cnpj = w.parametros.CnpjEmpresa;
            // Captures the date and the CNPJ by value, so the hook does not depend on this
            // function's locals.
            w.confirmaContribuicoes = [this, inicio, cnpj](const QString& creditos) {
                vk::sped::confirmaArquivoContribuicoes(m_ctx, inicio, cnpj, creditos);
            };
            SayProcesso(QStringLiteral("Gerando arquivo SPED PIS / COFINS"));
            // The earlier credits are an argument, so they are read before the driver starts and
            // before the commit step stores this month's.
            w.GeraFile_PC_PVA(versoes.pc, c.BuscaTextoDuasChaves(QStringLiteral("s_p_c_PathFile1"), QStringLiteral("s_p_c_PathFile2")),
                              chkverDados->isChecked(), ligado("s_p_c_chkG_Cr_Icm_ST"), chk0145->isChecked(),
                              vk::sped::creditosPcAnteriores(m_ctx, inicio, cnpj));
            resultadoDoArquivo(w.parametros.Resultado);
        }
    } catch (const vk::sped::ExecucaoCancelada&) {
        memoRes->appendPlainText(QString::fromUtf8("Geração cancelada pelo usuário."));
    } catch (const vk::sped::ColetaInterrompida& falha) {
        // These specific catches stand before the one for std::exception, whose handler would put
        // the general database message in place of their own text.
        memoRes->appendPlainText(falha.texto());
        diz(falha.texto());
    } catch (const vk::sped::ExecucaoEmAndamento&) {
        diz(QString::fromUtf8(vk::sped::kMsgExecucaoEmAndamento));
    } catch (const std::exception& falha) {
        // The engine's text stays out of the user's sight; it goes to the program's log.
        qWarning("SPED: %s", falha.what());
        const QString t = QString::fromUtf8("Não foi possível reunir os dados do período: a leitura do banco de dados falhou. "
                                            "Nada foi gravado; tente novamente.");
        memoRes->appendPlainText(t);
        diz(t);
    }
    // Always: the writer closed and "Gerar" back.
    w.Close_File();
    // Hiding the button ends the running state: from here on Esc and the close button close the
    // window again.
    btnCancelar->hide();
    SayProcesso(QString());
    // Comes last, when the writer is closed, so a new run cannot start on one still open.
    btnGerar->setEnabled(true);
}

// Reports the text the driver left in the writer's parameters. The bar is filled by the start of
// that text, so a change in the success message has to be made here as well.
void TFrmEFDGerarPisCofins::resultadoDoArquivo(const QString& resultado)
{
    // A run refused by the critique may leave no text; its own message is already in the memo
    // then.
    if (resultado.isEmpty()) return;
    memoRes->appendPlainText(resultado);
    // A file written: the bar says so; a run that stopped keeps its bar where it stopped and says why.
    if (resultado.startsWith(QStringLiteral("Arquivo gerado com sucesso"))) p->setValue(p->maximum());
}

// Shows the critiques of the current writer, so m_escritor must exist and keep its registers while
// the window is open. The callers run it with "Gerar" disabled, which keeps the writer from being
// replaced.
void TFrmEFDGerarPisCofins::mostraCriticas()
{
    QDialog janela(this);
    janela.setWindowTitle(QString::fromUtf8("Críticas"));
    auto* l = new QVBoxLayout(&janela);
    auto* grade = new vk::ui::DataGrid(&janela);
    grade->setObjectName(QStringLiteral("gridcriticas"));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid shows the writer's own table and does not own it; the dialog, a local, is gone
    // before the writer is.
    grade->setDataSet(&m_escritor->registros.tblCriticas);
    grade->setGridColumns({{QString::fromUtf8("Rótulo"), QStringLiteral("Rotulo"), 160},
                           {QStringLiteral("Campo"), QStringLiteral("campo"), 260},
                           {QStringLiteral("de Quem"), QStringLiteral("item"), 330},
                           {QStringLiteral("Problema"), QStringLiteral("problema"), 520}});
    grade->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(grade, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    auto* imprime = new QPushButton(QStringLiteral("Imprime Relatorio de Criticas"), &janela);
    imprime->setObjectName(QStringLiteral("btnPrint"));
    b->addWidget(imprime);
    connect(imprime, &QPushButton::clicked, &janela, [this] {
        // Stands in when the global report window does not exist. It lives until the click handler
        // ends, so the report has to be finished within the call.
        TfrmRdp local;
        vk::sped::imprimeCriticas(frmRdp ? *frmRdp : local, m_escritor->registros.tblCriticas, QDate::currentDate());
    });
    auto* sair = new QPushButton(QStringLiteral("Fechar"), &janela);
    b->addWidget(sair);
    l->addLayout(b);
    connect(sair, &QPushButton::clicked, &janela, &QDialog::accept);
    // Takes the larger of each side: a 1000 x 700 window gives 1024 x 700. As the dialog opens
    // maximized, this is the size it returns to when restored.
    janela.resize(window()->size().expandedTo(QSize(1024, 600)));
    janela.setWindowState(Qt::WindowMaximized);
    vk::ui::execModal(janela);
}
