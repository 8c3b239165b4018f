/*
 * Two-page dialog over supplier credits: the first page browses and edits them, the second writes
 * one payee's credits off. The first page's table holds the credits of all payees and the second's
 * those of the chosen payee, both filled by the same query and copy helpers. m_estado tells
 * browsing from inserting and editing and drives which buttons work, while m_carregando keeps
 * fills made by the code from counting as typing. Saves, deletions and write-offs go through the
 * rule functions, and the lists are then read again from the database, so the tables are never
 * patched by hand.
 */
#include "frmCreditosFor.h"

#include "CamposPagar.h"
#include "finance/payables/rules/EstornoCreditosPagar.h"

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace vk::pagar;

namespace {

// Both tables get this one layout, so preenche can fill either. Its AppendRecord list is
// positional: a field added or moved here must be added or moved there too.
void criaTabela(vk::db::MemTable& t)
{
    using vk::db::FieldType;
    t.addField(QStringLiteral("COD_CRE"), FieldType::Integer);
    t.addField(QStringLiteral("COD_FOR"), FieldType::Integer);
    t.addField(QStringLiteral("NOME_CAD"), FieldType::String, 50);
    t.addField(QStringLiteral("DATA_EMI"), FieldType::Date);
    t.addField(QStringLiteral("VLR_CRE"), FieldType::Numeric, 18, 2);
    t.addField(QStringLiteral("OBS_CRE"), FieldType::String, 50);
    t.addField(QStringLiteral("VLR_ORIGINAL"), FieldType::Numeric, 18, 2);
    t.CreateDataSet();
}

// A codFor above 0 reads that payee's credits, oldest first; 0 reads those of all payees by code.
// The LEFT JOIN keeps a credit whose payee has no row in CAD_CONTAS_PAGAR, with NOME_CAD null.
QList<QVariantMap> creditos(RecordApi& a, int codFor)
{
    const QString sql = QStringLiteral("SELECT C.COD_CRE, C.COD_FOR, P.NOME_CAD, C.DATA_EMI, C.VLR_CRE, C.OBS_CRE, C.VLR_ORIGINAL "
                                       "FROM CREDITO_FORNECEDOR C LEFT JOIN CAD_CONTAS_PAGAR P ON P.COD_CAD = C.COD_FOR ")
                        + (codFor > 0 ? QStringLiteral("WHERE C.COD_FOR = :f ORDER BY C.DATA_EMI, C.COD_CRE") : QStringLiteral("ORDER BY C.COD_CRE"));
    // The parameter is bound only when the SQL has its :f, so both conditions on codFor must stay
    // the same.
    vk::db::Query q(a.mainDb, sql, codFor > 0 ? QVariantMap{{QStringLiteral("f"), codFor}} : QVariantMap{});
    QList<QVariantMap> l;
    for (q.Open(); !q.Eof(); q.Next()) l.append(RecordApi::linhaAtual(q));
    return l;
}

// Replaces the whole content, so an empty list leaves an empty table. Values are taken by column
// name but appended in criaTabela's field order.
void preenche(vk::db::MemTable& t, const QList<QVariantMap>& linhas)
{
    t.EmptyDataSet();
    for (const QVariantMap& l : linhas)
        t.AppendRecord({l.value(QStringLiteral("COD_CRE")), l.value(QStringLiteral("COD_FOR")), l.value(QStringLiteral("NOME_CAD")),
                        l.value(QStringLiteral("DATA_EMI")), l.value(QStringLiteral("VLR_CRE")), l.value(QStringLiteral("OBS_CRE")),
                        l.value(QStringLiteral("VLR_ORIGINAL"))});
    t.First();
}

// The parent page owns the button, so nothing here deletes it.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, largura, 30);
    return b;
}

} // namespace

// Builds the widgets and their connections only; no credit is read until the window is first shown
// and FormActivate runs.
TfrmCreditosFor::TfrmCreditosFor(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmCreditosFor"));
    setWindowTitle(QStringLiteral("Créditos do fornecedor"));
    resize(1100, 590);
    // The tables get their fields before the grids below are bound to them.
    criaTabela(TBLCreditos_for);
    criaTabela(tblCreditos);

    btnSair = new QToolButton(this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    btnSair->setGeometry(1012, 4, 80, 28);
    // Goes through this class's own reject, so a pending insert or change is dropped here too.
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 40, 1084, 544);
    auto* p1 = new QWidget;
    p1->setObjectName(QStringLiteral("TabSheet1"));
    auto* p2 = new QWidget;
    p2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(p1, QStringLiteral("Cadastrar créditos"));
    PageControl1->addTab(p2, QStringLiteral("Baixar créditos"));

    // "Cadastrar créditos"
    gridCadastro = new vk::ui::DataGrid(p1);
    gridCadastro->setObjectName(QStringLiteral("gridCadastro"));
    gridCadastro->setGeometry(8, 8, 1064, 270);
    gridCadastro->setDataSet(&TBLCreditos_for);
    gridCadastro->setGridColumns({{QStringLiteral("Cadastro de contas"), QStringLiteral("NOME_CAD"), 340, true, {}},
                                  {QStringLiteral("Data"), QStringLiteral("DATA_EMI"), 90, true, {}},
                                  {QStringLiteral("Valor"), QStringLiteral("VLR_CRE"), 110, true, {}},
                                  {QStringLiteral("Observação"), QStringLiteral("OBS_CRE"), 380, true, {}},
                                  {QStringLiteral("Valor Original"), QStringLiteral("VLR_ORIGINAL"), 110, true, {}}});
    gridCadastro->dataSetModel().setNumberFormat(vk::ui::regionalFormat());
    // Moving in the grid loads the row into the edits, but not during an insert or change, where
    // it would overwrite what was typed.
    connect(gridCadastro->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!editando()) mostraAtual();
    });
    rotulo(p1, QStringLiteral("Cadastro de contas"), 8, 290, 150);
    edtCadastro = caixaBeneficiario(p1, "edtCadastro", 160, 290, 400);
    rotulo(p1, QStringLiteral("Data emissão"), 8, 320, 150);
    edtData = campoData(p1, "edtData", 160, 320);
    rotulo(p1, QStringLiteral("Valor crédito"), 8, 350, 150);
    edtcRED = campoValor(p1, "edtcRED", 160, 350, 120);
    rotulo(p1, QStringLiteral("Observação"), 8, 380, 150);
    edtOBS = campoTexto(p1, "edtOBS", 160, 380, 400, 50);
    // setText puts the cursor at the end, so its position is restored; otherwise typing in the
    // middle of the text would jump. textEdited does not fire for setText, so the handler does not
    // call itself.
    connect(edtOBS, &QLineEdit::textEdited, edtOBS, [this](const QString& s) {
        const int pos = edtOBS->cursorPosition();
        edtOBS->setText(s.toUpper());
        edtOBS->setCursorPosition(pos);
    });
    // The box and the date signal changes made by code as well as by the user, which is why
    // alterado has to look at m_carregando. The two line edits use textEdited, which only the
    // user's typing sets off.
    connect(edtCadastro, &QComboBox::currentTextChanged, this, &TfrmCreditosFor::alterado);
    connect(edtData, &QDateEdit::dateChanged, this, &TfrmCreditosFor::alterado);
    connect(edtcRED, &QLineEdit::textEdited, this, &TfrmCreditosFor::alterado);
    connect(edtOBS, &QLineEdit::textEdited, this, &TfrmCreditosFor::alterado);
    btnNew = botao(p1, "btnNew", QStringLiteral("Incluir"), 8, 424, 100);
    btnDelete = botao(p1, "btnDelete", QStringLiteral("Eliminar"), 114, 424, 100);
    btnSave = botao(p1, "btnSave", QStringLiteral("Salvar"), 220, 424, 100);
    btnCancel = botao(p1, "btnCancel", QStringLiteral("Cancelar"), 326, 424, 100);
    btnFirst = botao(p1, "btnFirst", QStringLiteral("Primeiro"), 460, 424, 90);
    btnPrior = botao(p1, "btnPrior", QStringLiteral("Anterior"), 556, 424, 90);
    btnNext = botao(p1, "btnNext", QStringLiteral("Próximo"), 652, 424, 90);
    btnLast = botao(p1, "btnLast", QStringLiteral("Último"), 748, 424, 90);
    connect(btnNew, &QPushButton::clicked, this, &TfrmCreditosFor::btnNewClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfrmCreditosFor::btnDeleteClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmCreditosFor::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCreditosFor::btnCancelClick);
    connect(btnFirst, &QPushButton::clicked, this, [this] { vaiPara(0); });
    // Previous and next may ask for a row just outside the list; vaiPara brings it back in range.
    connect(btnPrior, &QPushButton::clicked, this, [this] { vaiPara(linhaAtual() - 1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { vaiPara(linhaAtual() + 1); });
    connect(btnLast, &QPushButton::clicked, this, [this] { vaiPara(TBLCreditos_for.RecordCount() - 1); });

    // "Baixar créditos"
    rotulo(p2, QStringLiteral("Cadastro de contas"), 8, 8, 150);
    edtCadastro2 = caixaBeneficiario(p2, "edtCadastro2", 160, 8, 400);
    // A payee can be picked from the list or typed and left with Enter or Tab, so both signals
    // lead to the same reload.
    connect(edtCadastro2, &QComboBox::activated, this, &TfrmCreditosFor::edtCadastro2Click);
    connect(edtCadastro2->lineEdit(), &QLineEdit::editingFinished, this, &TfrmCreditosFor::edtCadastro2Click);
    lblOrigem2 = rotulo(p2, QString(), 570, 8, 300);
    lblOrigem2->setObjectName(QStringLiteral("lblOrigem2"));
    LBLSALDO = rotulo(p2, QString(), 8, 40, 500);
    LBLSALDO->setObjectName(QStringLiteral("LBLSALDO"));
    gridCreditos = new vk::ui::DataGrid(p2);
    gridCreditos->setObjectName(QStringLiteral("gridCreditos"));
    gridCreditos->setGeometry(8, 70, 1064, 300);
    gridCreditos->setDataSet(&tblCreditos);
    gridCreditos->setGridColumns({{QStringLiteral("Data"), QStringLiteral("DATA_EMI"), 100, true, {}},
                                  {QStringLiteral("Valor"), QStringLiteral("VLR_CRE"), 120, true, {}},
                                  {QStringLiteral("Observação"), QStringLiteral("OBS_CRE"), 400, true, {}},
                                  {QStringLiteral("Valor Original"), QStringLiteral("VLR_ORIGINAL"), 120, true, {}}});
    gridCreditos->dataSetModel().setNumberFormat(vk::ui::regionalFormat());
    rotulo(p2, QStringLiteral("Valor da baixa"), 8, 384, 150);
    edtValor = campoValor(p2, "edtValor", 160, 384, 120);
    // Lets eventFilter see the moment the value edit gains focus.
    edtValor->installEventFilter(this);
    rdParcial = new QRadioButton(QStringLiteral("Baixar parcial"), p2);
    rdParcial->setObjectName(QStringLiteral("rdParcial"));
    rdParcial->setGeometry(300, 384, 140, 24);
    // The two options share the page as parent, which makes them exclude each other. Partial is
    // the starting choice.
    rdParcial->setChecked(true);
    rdTotal = new QRadioButton(QStringLiteral("Baixar total"), p2);
    rdTotal->setObjectName(QStringLiteral("rdTotal"));
    rdTotal->setGeometry(450, 384, 140, 24);
    connect(rdTotal, &QRadioButton::clicked, this, &TfrmCreditosFor::rdBaixaClick);
    btnok = botao(p2, "btnok", QStringLiteral("Confirmar baixa"), 160, 424, 180);
    connect(btnok, &QPushButton::clicked, this, &TfrmCreditosFor::btnokClick);
    // Connected after the pages were added, since adding the first one already changes the current
    // index and would run the handler on a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TfrmCreditosFor::PageControl1Change);
    ajustaBotoes();
}

// The member tables are destroyed before the base class deletes the child widgets, so a signal
// sent during that teardown would arrive at tables that no longer exist.
TfrmCreditosFor::~TfrmCreditosFor()
{
    // The boxes' last focus-out comes while the window goes: it reaches none of its tables.
    for (QObject* o : findChildren<QObject*>()) QObject::disconnect(o, nullptr, this, nullptr);
}

// The context must have one in use by the time a write-off is confirmed, as the pointer is
// dereferenced directly.
TfrmFuncoesAplicativo& TfrmCreditosFor::funcoes() const { return *m_ctx.funcoesEmUso(); }

// A window can be shown more than once, but the boxes and list are loaded only the first time. The
// flag goes up before FormActivate, so a show event arriving during the load does not start it
// again.
void TfrmCreditosFor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_ativada) {
        m_ativada = true;
        FormActivate();
    }
}

void TfrmCreditosFor::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field like Tab, except while a payee list is open, where it picks
    // the entry, or on a button, where it presses it. Returning early also keeps QDialog from
    // pressing its default button.
    const bool lista = edtCadastro->view()->isVisible() || edtCadastro2->view()->isVisible();
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !lista && !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The value is filled on each entry into the edit, so a partial amount typed earlier gives way to
// the balance: with 100,00 on the row, 40,00 typed, left and entered again shows 100,00.
bool TfrmCreditosFor::eventFilter(QObject* o, QEvent* e)
{
    // Entering the value shows the current credit's balance, to be written off or lowered.
    if (o == edtValor && e->type() == QEvent::FocusIn && gridCreditos->currentRecordRow() >= 0)
        mostraValor(edtValor, gridCreditos->dataSetModel().value(gridCreditos->currentRecordRow(), QStringLiteral("VLR_CRE")).value<vk::Decimal>());
    // The event is passed on, so the edit still gets its focus as usual.
    return QDialog::eventFilter(o, e);
}

// QDialog sends Esc and the window's close button here as well, so each way of leaving ends in the
// browsing state.
void TfrmCreditosFor::reject()
{
    // A pending insert or change is dropped with the window.
    m_estado = Estado::Navegando;
    QDialog::reject();
}

// The payee boxes are loaded before the credits, because showing the first credit selects its
// payee in edtCadastro.
void TfrmCreditosFor::FormActivate()
{
    carregaBeneficiarios(edtCadastro, m_ctx.modAplicativo());
    carregaBeneficiarios(edtCadastro2, m_ctx.modAplicativo());
    PageControl1->setCurrentIndex(0);
    recarregaCadastro();
    btnNew->setFocus();
}

int TfrmCreditosFor::linhaAtual() const { return gridCadastro->currentRecordRow(); }

// The empty table has to leave first: std::clamp needs a lower bound no greater than the upper
// one, and with no records the upper one would be -1. With 5 records, "Próximo" on row 4 asks for
// 5 and stays on 4.
void TfrmCreditosFor::vaiPara(int linha)
{
    if (editando() || TBLCreditos_for.RecordCount() == 0) return;
    gridCadastro->setCurrentRecordRow(std::clamp(linha, 0, TBLCreditos_for.RecordCount() - 1));
    mostraAtual();
}

// Reads all credits again and stands on the one with this code; with 0, or a code no longer in the
// list, on the first row, and on -1 when the list is empty.
void TfrmCreditosFor::recarregaCadastro(int codigo)
{
    {
        // Emptying and refilling can move the grid's current row, which would show fields from a
        // half-filled table. The block ends with the braces, so the row chosen below is signalled
        // normally.
        const QSignalBlocker b(gridCadastro->selectionModel());
        preenche(TBLCreditos_for, creditos(m_ctx.modAplicativo(), 0));
    }
    int linha = TBLCreditos_for.RecordCount() ? 0 : -1;
    for (int r = 0; codigo > 0 && r < TBLCreditos_for.RecordCount(); ++r)
        if (gridCadastro->dataSetModel().value(r, QStringLiteral("COD_CRE")).toInt() == codigo) linha = r;
    gridCadastro->setCurrentRecordRow(linha);
    // Called directly because setting a row that is already current sends no signal, yet its
    // values may be new.
    mostraAtual();
}

// Copies the current row into the edits, or clears them and sets today's date when there is none.
// The flag covers the whole fill, or setting the box and date would put the credit into edit.
void TfrmCreditosFor::mostraAtual()
{
    m_carregando = true;
    const int r = linhaAtual();
    const auto& m = gridCadastro->dataSetModel();
    if (r >= 0 && r < TBLCreditos_for.RecordCount()) {
        escolheBeneficiario(edtCadastro, m.value(r, QStringLiteral("COD_FOR")).toInt());
        edtData->setDate(m.value(r, QStringLiteral("DATA_EMI")).toDate());
        mostraValor(edtcRED, m.value(r, QStringLiteral("VLR_CRE")).value<vk::Decimal>());
        edtOBS->setText(m.value(r, QStringLiteral("OBS_CRE")).toString());
    } else {
        escolheBeneficiario(edtCadastro, 0);
        edtData->setDate(QDate::currentDate());
        edtcRED->clear();
        edtOBS->clear();
    }
    m_carregando = false;
    ajustaBotoes();
}

// Has to run after each change of m_estado or of the record count. With no credits and nothing
// being edited, only "Incluir" is left enabled among these buttons.
void TfrmCreditosFor::ajustaBotoes()
{
    const bool e = editando();
    const bool tem = TBLCreditos_for.RecordCount() > 0;
    btnNew->setEnabled(!e);
    btnDelete->setEnabled(!e && tem);
    btnSave->setEnabled(e);
    btnCancel->setEnabled(e);
    for (QPushButton* b : {btnFirst, btnPrior, btnNext, btnLast}) b->setEnabled(!e && tem);
    // The grid is locked during an edit, so the current row stays the credit whose code
    // btnSaveClick reads.
    gridCadastro->setEnabled(!e);
}

// Does nothing during a fill, when already inserting or editing, or with no current row; in an
// empty list a new credit therefore starts with "Incluir", not by typing.
void TfrmCreditosFor::alterado()
{
    // Typing into the current credit puts it into edit.
    if (m_carregando || editando() || linhaAtual() < 0) return;
    m_estado = Estado::Editando;
    ajustaBotoes();
}

// The grid keeps its current row during the insert, so cancelling can show that credit again.
void TfrmCreditosFor::btnNewClick()
{
    m_carregando = true;
    m_estado = Estado::Incluindo;
    escolheBeneficiario(edtCadastro, 0);
    edtData->setDate(QDate::currentDate());
    mostraValor(edtcRED, vk::Decimal(0));
    edtOBS->clear();
    m_carregando = false;
    ajustaBotoes();
    edtCadastro->setFocus();
}

// Returns true when the operation failed, after telling the user why. A transaction that did not
// go through has its own failure display; other reasons are shown as a plain warning.
bool TfrmCreditosFor::mostraFalha(const vk::Gravacao& g)
{
    if (g) return false;
    if (g.motivo() == QString::fromUtf8(kMsgTransacaoNaoEfetuada)) Tger_uteis::mostraFalhaGravacao(g.motivo());
    else MensagemAtencao(g.motivo());
    return true;
}

void TfrmCreditosFor::btnSaveClick()
{
    if (!editando()) return;
    CreditoFornecedor c;
    // Only a change takes its code from the grid; an insert gets its number back through novo.
    if (m_estado == Estado::Editando) c.codigo = gridCadastro->dataSetModel().value(linhaAtual(), QStringLiteral("COD_CRE")).toInt();
    c.codFor = beneficiarioEscolhido(edtCadastro);
    c.data = edtData->date();
    c.valor = valorDe(edtcRED);
    c.obs = edtOBS->text();
    int novo = 0;
    if (mostraFalha(gravaCredito(m_ctx, c, &novo))) return; // what was typed stays
    // Back to browsing before the reload, since the reload sets the buttons from this state. A
    // changed credit 42 is then found again by 42, and an inserted one by the number in novo.
    m_estado = Estado::Navegando;
    recarregaCadastro(c.codigo > 0 ? c.codigo : novo);
    btnNew->setFocus();
}

void TfrmCreditosFor::btnDeleteClick()
{
    const int r = linhaAtual();
    if (editando() || r < 0) return;
    if (!ConfirmaSimNao(QStringLiteral("Eliminar o crédito ?"))) return;
    const auto& m = gridCadastro->dataSetModel();
    // The value shown on screen goes along with the code. The list is read again whether or not
    // the deletion worked, so it shows what the database holds now.
    mostraFalha(excluiCredito(m_ctx, m.value(r, QStringLiteral("COD_CRE")).toInt(), m.value(r, QStringLiteral("VLR_CRE")).value<vk::Decimal>()));
    recarregaCadastro();
    btnNew->setFocus();
}

// Nothing is read from the database: the row in the table still has the values from before the
// typing.
void TfrmCreditosFor::btnCancelClick()
{
    m_estado = Estado::Navegando;
    mostraAtual();
    btnNew->setFocus();
}

void TfrmCreditosFor::PageControl1Change()
{
    if (PageControl1->currentIndex() == 0) {
        btnNew->setFocus();
        return;
    }
    if (editando()) btnCancelClick(); // a pending insert or change is dropped, as leaving the page
    const int r = linhaAtual();
    // The second page opens on the payee of the credit current on the first; with no credit there,
    // the box keeps its choice.
    if (r >= 0) escolheBeneficiario(edtCadastro2, gridCadastro->dataSetModel().value(r, QStringLiteral("COD_FOR")).toInt());
    // Choosing a payee by code does not send activated, so the list and balance are loaded here.
    edtCadastro2Click();
    edtCadastro2->setFocus();
}

void TfrmCreditosFor::edtCadastro2Click()
{
    const int cod = beneficiarioEscolhido(edtCadastro2);
    const Beneficiario b = leBeneficiario(m_ctx.modAplicativo(), cod);
    lblOrigem2->setText(b.codigo ? b.origem : QString());
    // With no payee chosen the query must be skipped, because creditos takes 0 to mean all payees
    // and the balance would add up everyone's credits.
    const QList<QVariantMap> l = cod > 0 ? creditos(m_ctx.modAplicativo(), cod) : QList<QVariantMap>();
    vk::Decimal saldo;
    for (const QVariantMap& c : l) saldo += c.value(QStringLiteral("VLR_CRE")).value<vk::Decimal>();
    preenche(tblCreditos, l);
    // With no credits the row is -1, and btnokClick and rdBaixaClick then do nothing.
    gridCreditos->setCurrentRecordRow(l.isEmpty() ? -1 : 0);
    LBLSALDO->setText(QStringLiteral("SALDO CRÉDITOS: R$ ") + textoValor(saldo));
    // The amount belonged to the credit selected before the reload.
    edtValor->clear();
}

// Searches only the credits loaded for the payee now in edtCadastro2, so that list must be loaded
// first. Of equal balances the earliest issued is taken; with no match the current row stays.
bool TfrmCreditosFor::vaiParaCredito(const vk::Decimal& saldo)
{
    for (int r = 0; r < tblCreditos.RecordCount(); ++r)
        if (gridCreditos->dataSetModel().value(r, QStringLiteral("VLR_CRE")).value<vk::Decimal>() == saldo) {
            gridCreditos->setCurrentRecordRow(r);
            return true;
        }
    return false;
}

// Replaces whatever was typed with the full balance of the current credit.
void TfrmCreditosFor::rdBaixaClick()
{
    const int r = gridCreditos->currentRecordRow();
    if (r >= 0) mostraValor(edtValor, gridCreditos->dataSetModel().value(r, QStringLiteral("VLR_CRE")).value<vk::Decimal>());
}

void TfrmCreditosFor::btnokClick()
{
    const int r = gridCreditos->currentRecordRow();
    if (r < 0) return;
    ForcaSeparadorPonto();
    const auto& m = gridCreditos->dataSetModel();
    const vk::Decimal saldo = m.value(r, QStringLiteral("VLR_CRE")).value<vk::Decimal>();
    const bool total = rdTotal->isChecked();
    const vk::Decimal valor = valorDe(edtValor);
    // An empty text means the write-off is accepted. The check comes before the question, so the
    // user is never asked to confirm an amount that would be refused.
    if (const QString recusa = confereBaixaCredito(total, valor, saldo); !recusa.isEmpty()) {
        MensagemAtencao(recusa);
        edtValor->setFocus();
        return;
    }
    if (!ConfirmaSimNao(QStringLiteral("Confirma baixa de crédito ?"))) return;
    // The balance as shown on screen is passed together with the amount. Success or failure, both
    // lists are read again below.
    mostraFalha(baixaCredito(m_ctx, funcoes(), m.value(r, QStringLiteral("COD_CRE")).toInt(), saldo, valor, total));
    edtCadastro2->setFocus();
    edtCadastro2Click();
    // The first page lists the same credits, so it would go on showing the old value without its
    // own reload.
    recarregaCadastro();
}
