/*
 * Runs a register window that is either in its list (mode 1) or in the edit of one record (mode
 * 2). The first showing lays out the bar, sets sort order and filters and opens the list. Incluir
 * and Editar put a table row in edit, load it into the bound edits and take a snapshot of them.
 * Salvar checks the texts, writes them to the row and posts it inside one Operacao, while
 * Cancelar, Escape, Voltar and closing first ask about unsaved changes. Hooks such as aoIncluir,
 * validaCampos and depoisDeGravar let a member act between these steps.
 */
#include "frmCadastroPadrao.h"
#include <platform/db/ValueCheck.h>

#include "core/ger_uteis.h"
#include "data/ChavesCadastro.h"
#include "data/Operacao.h"
#include "platform/db/DbError.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/Registry.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

using vk::ui::Align;

namespace {

QToolButton* botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(p, a);
    return p;
}

} // namespace

TfrmCadastroPadrao::TfrmCadastroPadrao(Parametros parametros, QWidget* parent)
    : QDialog(parent), m_p(std::move(parametros)), m_vinculos(m_p.tabela)
{
    setObjectName(m_p.chaveForm);
    setWindowTitle(m_p.titulo);
    resize(1000, 640);
    // Creates the grid, so it has to come before the number format is handed to the grid's model.
    montaJanela();
    m_vinculos.setFormato(formatoNumeros());
    grid->dataSetModel().setNumberFormat(m_vinculos.formato());
}

vk::ui::NumberFormat TfrmCadastroPadrao::formatoNumeros()
{
    return vk::ui::regionalFormat();
}

TfrmCadastroPadrao::~TfrmCadastroPadrao() = default;

// Runs the given writes as one operation: an exception from them undoes the lot and shows its
// text. True means the commit went through, so a caller can go on only then.
bool TfrmCadastroPadrao::gravaEmOperacao(const Contexto& ctx, const std::function<void(Operacao&)>& escrita)
{
    Operacao op(ctx);
    try {
        escrita(op);
    } catch (const std::exception& e) {
        op.desfaz();
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(kMsgTransacaoNaoEfetuada) + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
    return Tger_uteis::gravou(op);
}

// Only creates and connects the controls; their places, captions and pictures come in
// FormActivate.
void TfrmCadastroPadrao::montaJanela()
{
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painel(pnlPrincipal, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    tolBar_de_baixo = painel(pnlPrincipal, "tolBar_de_baixo", Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 30);
    pnlRegistro = painel(pnlPrincipal, "pnlRegistro", Align::Client);

    grid = new vk::ui::DataGrid(pnlPrincipal);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnVoltar = botao(tolBar, "btnVoltar");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnEditar = botao(tolBar, "btnEditar");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnSalvar = botao(tolBar, "btnSalvar");
    btnCancelar = botao(tolBar, "btnCancelar");
    btnFirst = botao(tolBar_de_baixo, "btnFirst");
    btnPrior = botao(tolBar_de_baixo, "btnPrior");
    btnNext = botao(tolBar_de_baixo, "btnNext");
    btnLast = botao(tolBar_de_baixo, "btnLast");
    edtOrdem = new QComboBox(tolBar);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(tolBar);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    edtPesquisa->setGrid(grid);

    // Only prepared here. It is opened in FormActivate, once sort order and filters have been set
    // on it.
    m_browse = std::make_unique<vk::db::Query>(m_p.conexao->mainDb, &m_p.conexao->mainTx);
    m_browse->setSql(m_p.sqlBrowse.join(QLatin1Char('\n')));
    grid->setDataSet(m_browse.get());
    if (!m_p.colunas.isEmpty())
        grid->setGridColumns(m_p.colunas);

    connect(btnVoltar, &QToolButton::clicked, this, &TfrmCadastroPadrao::btnVoltarClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmCadastroPadrao::btnIncluirClick);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmCadastroPadrao::btnEditarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmCadastroPadrao::btnEliminarClick);
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmCadastroPadrao::btnCancelarClick);
    connect(edtOrdem, &QComboBox::activated, this, [this](int) { edtOrdemChange(); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { btnEditarClick(); });
    vk::ui::connectMoveButtons(grid, btnFirst, btnPrior, btnNext, btnLast, [this] { atualizaNavegacao(); });
    // The cursor also moves by mouse and keyboard, not just by the four buttons, so their enabled
    // state follows the model as well.
    connect(&grid->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { atualizaNavegacao(); });
    // Enter in the search edit takes the user to the list.
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] {
        m_ultimaTecla = 13;
        grid->setFocus();
    });
}

void TfrmCadastroPadrao::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmCadastroPadrao::FormActivate()
{
    // A window gets a show event each time it appears again, and laying out the bar twice would
    // double its separators and connections.
    if (!m_primeiraAtivacao)
        return;
    m_primeiraAtivacao = false;
    // Comes before the search through pnlRegistro below, which finds only the edits that exist by
    // then.
    montaRegistro();
    m_vinculos.setTabela(m_p.tabela);
    vk::ui::setAlign(grid, Align::Client);
    // The list and the record panel fill the same area, so the list is put on top; from then on
    // the mode shows one and hides the other.
    grid->raise();
    Tger_uteis& u = *dialogos();
    // Slots 1 to 6 hold the buttons, with separators after 1, 4 and 6.
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Incluir"), m_p.palavra, btnIncluir, 2, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Editar"), m_p.palavra, btnEditar, 3, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), m_p.palavra, btnEliminar, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Salvar"), m_p.palavra, btnSalvar, 5, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), m_p.palavra, btnCancelar, 6, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 6, tolBar, 0);
    // Called once the pattern's bar is complete, so a member can move or hide what was laid above.
    montaBotoesExtras();
    u.configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnFirst, 1, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnPrior, 2, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnNext, 3, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnLast, 4, tolBar_de_baixo);
    QList<QWidget*> campos;
    // Only widgets bound to a column are given the field font; labels and helper controls are left
    // out.
    for (QWidget* w : pnlRegistro->findChildren<QWidget*>())
        if (!m_vinculos.campo(w).isEmpty())
            campos << w;
    u.ConfiguraFonte_TDBEdit(campos, 9, false, QString());
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, m_p.titulo);
    u.ConfiguraPesquisaRapida(this, m_p.chaveForm, tolBar, 11, edtOrdem, edtPesquisa);
    u.CriarMenuRapido(this, m_p.chaveForm);
    // Looked up by name only after the quick menu has been made. It may not exist, hence the tests
    // for null.
    listFiltro = findChild<QListWidget*>(QStringLiteral("listFiltro"));
    if (listFiltro)
        connect(listFiltro, &QListWidget::itemChanged, this, [this] {
            dialogos()->AtivaFiltroSql(m_p.chaveForm, m_browse.get(), nullptr, grid, listFiltro);
            atualizaNavegacao();
        });
    // Restores the column layout that FormClose saves under the same key.
    u.ConfigColunasGrid(grid, QStringLiteral("Load"), m_p.chaveForm, true);
    // The last sort order chosen on this terminal comes first in the combo.
    if (edtOrdem->count() > 0)
        u.PesquisaOrdem(m_p.chaveForm, edtOrdem->currentText(), m_browse.get(), edtPesquisa, m_campoBusca);
    // The filters ticked on this terminal apply from the opening on.
    if (listFiltro && listFiltro->count() > 0)
        u.AtivaFiltroSql(m_p.chaveForm, m_browse.get(), nullptr, grid, listFiltro);
    // Last of the steps on the query, so that the list is read with the sort order and filters
    // already in place.
    u.ReopenGrid(m_browse.get(), grid, edtPesquisa, false);
    Habilita_desabilita_painel(1);
    depoisDeAtivar();
    // A member may have moved or narrowed the list (a record left by another screen): the grid
    // follows the list's cursor.
    if (m_browse->Active() && (m_browse->RecordCount() != grid->dataSetModel().rowCount() ||
                               (!m_browse->IsEmpty() && m_browse->RecNo() - 1 != grid->dataSetModel().currentRow()))) {
        grid->refresh();
        atualizaNavegacao();
    }
}

// Switches between list and edit: 1 shows the grid and its navigation, another value shows the
// record panel. Every change of mode goes through here, so buttons, panels and m_modo stay in
// step.
void TfrmCadastroPadrao::Habilita_desabilita_painel(int modo)
{
    m_modo = modo;
    // An edit starts without a snapshot, and until one is taken alterado() counts it as changed.
    m_retratoInicial.clear();
    const bool navegando = modo == 1;
    QStringList tipos{QStringLiteral("Incluir"), QStringLiteral("Editar"), QStringLiteral("Eliminar"),
                      QStringLiteral("Cancelar"), QStringLiteral("Salvar"), QStringLiteral("Sair")};
    QList<QAbstractButton*> botoes{btnIncluir, btnEditar, btnEliminar, btnCancelar, btnSalvar, btnVoltar};
    // Kinds and buttons are paired by position, so tiposExtras and botoesExtras must give the same
    // number of entries in the same order.
    tipos << tiposExtras();
    botoes << botoesExtras();
    dialogos()->configuraEnableBotoesSpeed(tipos, botoes, navegando);
    grid->setVisible(navegando);
    tolBar_de_baixo->setVisible(navegando);
    pnlRegistro->setVisible(!navegando);
    edtOrdem->setEnabled(navegando);
    edtPesquisa->setEnabled(navegando);
    if (listFiltro)
        listFiltro->setEnabled(navegando);
    // The panels shown have changed, so the space has to be shared out again.
    vk::ui::realign(pnlPrincipal);
    atualizaNavegacao();
    // Comes last so that a member can override the states set above.
    aoMudarModo(modo);
}

void TfrmCadastroPadrao::atualizaNavegacao()
{
    const int n = grid->dataSetModel().rowCount();
    const int r = grid->dataSetModel().currentRow();
    // With 5 rows and the cursor on row 4, First and Prior are on and Next and Last off. An empty
    // list turns all four off.
    btnFirst->setEnabled(n > 0 && r > 0);
    btnPrior->setEnabled(n > 0 && r > 0);
    btnNext->setEnabled(n > 0 && r < n - 1);
    btnLast->setEnabled(n > 0 && r < n - 1);
}

void TfrmCadastroPadrao::keyPressEvent(QKeyEvent* e)
{
    // Kept as a code: 13 for Enter, 9 for Tab and 0 for any other key.
    m_ultimaTecla = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ? 13 : e->key() == Qt::Key_Tab ? 9 : 0;
    if (m_ultimaTecla == 13) {
        // Enter acts as Tab, except inside a memo where it breaks the line (and on the list,
        // where the search's Enter has just put the focus).
        if (!qobject_cast<QPlainTextEdit*>(focusWidget()) && focusWidget() != grid) {
            focusNextChild();
            return;
        }
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape leaves an edit as Cancelar does, after the same question; the window itself
        // closes only through Sair or its X.
        if (m_modo == 2 && confirmaDescarte()) {
            // The user has already answered, and this flag stops btnCancelarClick from asking
            // again. It is lowered right after, so the next discard asks as usual.
            m_descarteConfirmado = true;
            btnCancelarClick();
            m_descarteConfirmado = false;
        }
        // QDialog closes on Escape, so the key must not reach it.
        return;
    }
    QDialog::keyPressEvent(e);
}

// Answers 0 when there is no current row, which callers have to tell apart from a record whose
// code is 0.
int TfrmCadastroPadrao::chaveAtual() const
{
    const int r = grid->dataSetModel().currentRow();
    if (r < 0 || r >= grid->dataSetModel().rowCount())
        return 0;
    return grid->dataSetModel().value(r, m_p.campoChave).toInt();
}

void TfrmCadastroPadrao::focaPrimeiroCampo()
{
    if (auto* w = pnlRegistro->findChild<QWidget*>(m_p.primeiroCampo))
        w->setFocus();
}

// Lists the contents of the record panel's controls in the order findChildren gives them. Two
// snapshots compare by position, so they match only while the panel keeps the same controls.
QStringList TfrmCadastroPadrao::retratoDoRegistro() const
{
    QStringList r;
    for (const QWidget* w : pnlRegistro->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            r << e->text();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w))
            r << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        else if (auto* c = qobject_cast<const QComboBox*>(w))
            r << c->currentText();
        else if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
            r << m->toPlainText();
        else if (auto* t = qobject_cast<const QTextEdit*>(w))
            r << t->toPlainText();
    }
    return r;
}

bool TfrmCadastroPadrao::alterado() const
{
    // A missing snapshot counts as a change: better to ask once too often than to drop typed data
    // without a question.
    return m_modo == 2 && (m_retratoInicial.isEmpty() || retratoDoRegistro() != m_retratoInicial);
}

bool TfrmCadastroPadrao::confirmaDescarte()
{
    // Answers true without asking in the list, after the window has let go of the record, and when
    // Escape has already asked.
    if (m_modo != 2 || m_fechado || m_descarteConfirmado)
        return true;
    // Nothing typed or chosen since the edit began: nothing to lose, nothing to ask.
    if (!alterado())
        return true;
    return dialogos()->Confirma(kPerguntaDescartar, QStringLiteral("Pergunta"), 12);
}

void TfrmCadastroPadrao::btnVoltarClick()
{
    if (!confirmaDescarte())
        return;
    // Ends the edit before the dialog closes.
    FormClose();
    accept();
}

void TfrmCadastroPadrao::reject()
{
    if (!confirmaDescarte())
        return;
    FormClose();
    QDialog::reject();
}

void TfrmCadastroPadrao::closeEvent(QCloseEvent* e)
{
    // An ignored event keeps the window open and the edit as it was.
    if (!confirmaDescarte()) {
        e->ignore();
        return;
    }
    FormClose();
    QDialog::closeEvent(e); // its reject() finds the edit already let go
}

void TfrmCadastroPadrao::btnIncluirClick()
{
    Habilita_desabilita_painel(2);
    if (!m_p.tabela->Active())
        m_p.tabela->Open();
    m_p.tabela->Append();
    // With a generator the code is taken now and shown during the edit. An origin other than the
    // generator or the database puts 0, and MaximoMaisUm replaces it on saving. With Banco the
    // field is left for the database to fill.
    if (m_p.origemChave != OrigemChave::Banco) {
        const int chave = m_p.origemChave == OrigemChave::Gerador
                              ? vk::dados::proximaChaveLivre(*m_p.conexao, m_p.gerador, m_p.tabela->tableName(), m_p.campoChave)
                              : 0;
        m_p.tabela->FieldByName(m_p.campoChave).setValue(chave);
    }
    // Runs before the load below, so values a member puts in the new row reach the edits.
    aoIncluir();
    m_vinculos.carrega();
    focaPrimeiroCampo();
    // Taken after the load, so initial values do not count as changes by the user.
    m_retratoInicial = retratoDoRegistro();
}

void TfrmCadastroPadrao::btnEditarClick()
{
    // A double click on the grid also comes here, so the mode is tested and not left to the
    // button's state.
    if (m_modo != 1)
        return;
    if (!m_p.tabela->Active())
        m_p.tabela->Open();
    // The row is found in one of two ways: by the listed columns of the current grid row, or by
    // its code through Testa_edit.
    if (!m_p.camposLocalizacao.isEmpty()) {
        const int r = grid->dataSetModel().currentRow();
        if (r < 0 || r >= grid->dataSetModel().rowCount())
            return;
        QVariantList valores;
        for (const QString& c : m_p.camposLocalizacao)
            valores << grid->dataSetModel().value(r, c);
        // The table is read again first, so Locate searches current rows and the edit starts from
        // current values.
        m_p.tabela->Refresh();
        if (!m_p.tabela->Locate(m_p.camposLocalizacao.join(QLatin1Char(';')), valores))
            return;
        m_p.tabela->Edit();
    } else if (!dialogos()->Testa_edit(chaveAtual(), m_p.tabela, m_p.campoChave))
        return;
    // The mode changes only once the row is in edit; a row that is gone or refused leaves the user
    // in the list.
    Habilita_desabilita_painel(2);
    aoEditar();
    m_vinculos.carrega();
    focaPrimeiroCampo();
    m_retratoInicial = retratoDoRegistro();
}

// Saves in three stages: checks that can refuse with nothing written, the post and commit inside
// one operation, then the return to the list. A false answer leaves the window in edit, and true
// means the row is stored.
bool TfrmCadastroPadrao::btnSalvarClick()
{
    if (m_modo != 2)
        return false;
    if (!m_p.perguntaSalvar.isEmpty() && !dialogos()->Confirma(m_p.perguntaSalvar, QStringLiteral("Aviso"), 12))
        return false;
    // A typed text its column cannot take is refused with the field named, before anything is written.
    dialogos()->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // Tested on the edits, before grava moves their texts into the row.
    const QStringList invalidos = m_vinculos.rejeitados();
    for (const QString& linha : invalidos)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), linha);
    if (!invalidos.isEmpty()) {
        dialogos()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return false;
    }
    // From here on the checks read the row and not the edits, so this has to come before the
    // required columns are tested.
    m_vinculos.grava();
    for (const auto& o : m_p.obrigatorios)
        if (m_p.tabela->FieldByName(o.campo).AsString().trimmed().isEmpty())
            dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), o.mensagem);
    // Placed before the test below so that lines a member adds are shown together with the missing
    // required fields.
    validaCampos();
    if (!dialogos()->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return false;
    if (!confirmaGravacao())
        return false;
    // garanteChaveLivre sets this when it has to change the code; a value left from an earlier
    // attempt would bring up the wrong message.
    m_chaveDescartada = 0;
    if (!garanteChaveLivre())
        return false;
    bool chaveNova = false;
    bool postou = false;
    bool gravou = false;
    int chave = 0;
    LinhaPendente pendente;
    QString falha;
    {
        Operacao op(m_p.contexto);
        try {
            // Brings the register's connection into the operation before anything is written
            // through it.
            op.usa(*m_p.conexao);
            antesDeGravar(op);
            // The number is taken inside the operation and just before the post, to keep short the
            // time in which another workstation could take the same one.
            chaveNova = m_p.origemChave == OrigemChave::MaximoMaisUm && m_p.tabela->FieldByName(m_p.campoChave).AsInteger() == 0;
            if (chaveNova)
                m_p.tabela->FieldByName(m_p.campoChave).setValue(m_p.conexao->BuscaUltimo(m_p.campoChave, m_p.tabela->tableName()));
            chave = m_p.tabela->FieldByName(m_p.campoChave).AsInteger();
            // Must be taken before Post, which ends the edit and with it the difference between
            // old and new values.
            pendente = linhaPendente();
            m_p.tabela->Post();
            // Tells the failure path that the in-memory row has left its edit state and has to be
            // put back.
            postou = true;
            if (m_p.origemChave == OrigemChave::Banco) // read back with the row
                chave = m_p.tabela->FieldByName(m_p.campoChave).AsInteger();
            // Runs before the commit, so linked rows written here are stored together with the
            // record or not at all.
            depoisDeGravar(op);
            gravou = op.commit().gravou();
            if (!gravou)
                falha = op.erro();
        } catch (const vk::db::ValueRefused& e) {
            // A value its column cannot take: refused before its statement, the field named.
            falha = e.message();
        } catch (const std::exception& e) {
            // Committed already when a notice given to the operation failed: the row is saved.
            gravou = op.encerrada() && op.erro().isEmpty();
            falha = gravou ? QString::fromUtf8(e.what())
                           : QString::fromUtf8(kMsgTransacaoNaoEfetuada) + QStringLiteral("\r\n") + QString::fromUtf8(e.what());
        } catch (...) {
            // An operation that has ended without an error was committed, so the record counts as
            // saved and the message becomes only a notice.
            gravou = op.encerrada() && op.erro().isEmpty();
            falha = gravou ? QStringLiteral("Erro desconhecido.") : QString::fromUtf8(kMsgTransacaoNaoEfetuada);
        }
        // Leaving the scope uncommitted takes back whatever the save wrote, in every database.
    }
    if (!gravou) {
        // The row stays in edit with what was typed; the next Salvar takes the maximum afresh
        // (another workstation may have taken this number meanwhile).
        if (postou)
            voltaParaEdicao(pendente);
        if (chaveNova)
            m_p.tabela->FieldByName(m_p.campoChave).setValue(0);
        // A failed commit ended the transaction's locks: the edit takes its own again.
        m_p.conexao->retomaBloqueios();
        // Shown after the row, its code and the locks are restored, so the edit is whole again
        // when the user returns to it.
        Tger_uteis::mostraFalhaGravacao(falha);
        return false;
    }
    // Remembered before the list is read again, since that moves the cursor.
    const int linha = grid->dataSetModel().currentRow();
    dialogos()->ReopenGrid(m_browse.get(), grid, edtPesquisa, false);
    // Back on the saved record when it is in the list, else on the same row number.
    bool achou = false;
    for (int r = 0; r < grid->dataSetModel().rowCount() && !achou; ++r)
        if (grid->dataSetModel().value(r, m_p.campoChave).toInt() == chave) {
            grid->setCurrentRecordRow(r);
            achou = true;
        }
    // A filter may hide the saved record. The old row number is then used, cut to the last row:
    // row 9 of a list that now has 6 rows becomes row 5.
    if (!achou && linha >= 0 && grid->dataSetModel().rowCount() > 0)
        grid->setCurrentRecordRow(std::min(linha, grid->dataSetModel().rowCount() - 1));
    Habilita_desabilita_painel(1);
    // The user saw another code while typing, so the change is announced with both numbers.
    if (m_chaveDescartada > 0)
        dialogos()->Confirma(QString::fromUtf8("O código %1 já estava em uso por outro registro.\r\nO registro foi gravado com o código %2.")
                                .arg(m_chaveDescartada)
                                .arg(chave),
                            QStringLiteral("Mensagem"), 3);
    m_chaveDescartada = 0;
    // On this path a text means that something failed after the commit; the record itself is
    // stored.
    if (!falha.isEmpty())
        Tger_uteis::mostraFalhaGravacao(falha);
    // Called when the window is back in the list, with the code the row was stored under.
    depoisDeSalvar(chave);
    return true;
}

// Copies the row as it stands before the post, for voltaParaEdicao. An edited row gives two lists,
// the typed values and the stored ones; an inserted row has no stored values, so `antigos` stays
// empty.
TfrmCadastroPadrao::LinhaPendente TfrmCadastroPadrao::linhaPendente() const
{
    LinhaPendente l;
    const vk::db::MemTable& r = m_p.tabela->rows();
    l.insercao = r.State() == vk::db::DataSetState::Insert;
    const int atual = r.currentRow();
    for (int i = 0; i < r.FieldCount(); ++i) {
        l.novos << r.Fields(i).value();
        if (!l.insercao)
            l.antigos << r.valueAt(atual, i);
    }
    return l;
}

// Puts the in-memory row back in edit after a save that did not hold. It works on the table's rows
// in memory, and needs the copy linhaPendente took right before the same post.
void TfrmCadastroPadrao::voltaParaEdicao(const LinhaPendente& l)
{
    vk::db::MemTable& r = m_p.tabela->rows();
    if (r.State() != vk::db::DataSetState::Browse)
        return; // the post itself failed: the row never left the edit
    if (l.insercao) {
        // The database took the row back: so does the list, and the insert starts again.
        r.Delete();
        r.Append();
    } else {
        // The stored row is again the one the edit started from, so the next post writes every
        // change the user made.
        r.Edit();
        for (int i = 0; i < r.FieldCount() && i < l.antigos.size(); ++i)
            r.Fields(i).setValue(l.antigos[i]);
        // This post makes the old values the stored ones again. With 10 stored and 12 typed, the
        // next save then sees a change from 10 to 12; without it the row would already hold 12 and
        // no change would show.
        r.Post();
        r.Edit();
    }
    // The typed values go back last, so the user finds the record as it was when Salvar was
    // pressed.
    for (int i = 0; i < r.FieldCount() && i < l.novos.size(); ++i)
        r.Fields(i).setValue(l.novos[i]);
}

bool TfrmCadastroPadrao::garanteChaveLivre()
{
    // A new row keeps its code only while no row holds it: tables have no unique keys, and a
    // generator set back (or another program's rows) would otherwise store the code twice.
    if (m_p.origemChave != OrigemChave::Gerador || m_p.tabela->State() != vk::db::DataSetState::Insert)
        return true;
    const int chave = m_p.tabela->FieldByName(m_p.campoChave).AsInteger();
    // A code of 0 or less is not looked up: it goes straight to getting a new one.
    if (chave > 0 && !vk::dados::chaveEmUso(*m_p.conexao, m_p.tabela->tableName(), m_p.campoChave, chave))
        return true;
    const int nova = vk::dados::proximaChaveLivre(*m_p.conexao, m_p.gerador, m_p.tabela->tableName(), m_p.campoChave);
    m_p.tabela->FieldByName(m_p.campoChave).setValue(nova);
    // Kept for the message after saving, which appears only when the replaced code was above 0.
    m_chaveDescartada = chave;
    // Shows the new code in the edits. The typed texts are already in the row, so loading it again
    // loses none of them.
    m_vinculos.carrega();
    return true;
}

void TfrmCadastroPadrao::btnCancelarClick()
{
    if (!confirmaDescarte())
        return;
    // Cancels only a row in edit; the table may be closed or already back in browse.
    if (m_p.tabela->Active() && m_p.tabela->State() != vk::db::DataSetState::Browse)
        m_p.tabela->Cancel();
    Habilita_desabilita_painel(1);
}

// Looks in each guard table for rows that use the code and stops at the first one found, showing
// its message. A guard without a connection of its own uses the register's.
bool TfrmCadastroPadrao::podeEliminar(int chave)
{
    for (const auto& g : m_p.guardas) {
        RecordApi* c = g.conexao ? g.conexao : m_p.conexao;
        // The column name becomes part of the statement's text, so it goes through checkName,
        // while the code travels as a parameter.
        if (c->SelectFile(QStringLiteral("1"), g.tabela, RecordApi::checkName(g.campo) + QStringLiteral(" = :chave"),
                          {{QStringLiteral("chave"), chave}}) &&
            !c->qrySelect1.IsEmpty()) {
            dialogos()->Confirma(g.mensagem, QStringLiteral("Aviso"), 3);
            return false;
        }
    }
    return true;
}

// Relies on m_linhaEscolhida, which btnEliminarClick sets just before. The row key picks the exact
// row, and the condition on the code comes on top of it.
void TfrmCadastroPadrao::eliminaRegistro(Operacao& op, int chave)
{
    op.usa(*m_p.conexao).DeleteRegistroLinha(m_p.tabela->tableName(), m_linhaEscolhida,
                                             RecordApi::checkName(m_p.campoChave) + QStringLiteral(" = :chave"),
                                             {{QStringLiteral("chave"), chave}});
}

// Finds the key of the one row to delete, since codes may repeat. An invalid answer means no
// single row was found; the user has then been told and nothing may be deleted.
QVariant TfrmCadastroPadrao::linhaParaEliminar(int chave)
{
    const int r = grid->dataSetModel().currentRow();
    if (!m_p.campoLinha.isEmpty() && r >= 0 && r < grid->dataSetModel().rowCount()) {
        const QVariant linha = grid->dataSetModel().value(r, m_p.campoLinha);
        if (linha.isValid() && !linha.isNull())
            return linha;
    }
    // A list without row keys: the code's row, while it is the only one.
    vk::db::Query q(m_p.conexao->mainDb, &m_p.conexao->mainTx);
    // rdb$db_key is Firebird's own address of a row, so it tells apart two rows with the same
    // code.
    q.setSql(QStringLiteral("select rdb$db_key from ") + RecordApi::checkName(m_p.tabela->tableName()) + QStringLiteral(" where ")
             + RecordApi::checkName(m_p.campoChave) + QStringLiteral(" = :chave"));
    q.setParam(QStringLiteral("chave"), chave);
    QVariantList linhas;
    // Stops at the second row: two are enough to know that the code is not unique.
    for (q.Open(); !q.Eof() && linhas.size() < 2; q.Next())
        linhas << q.value(0);
    q.Close();
    if (linhas.size() == 1)
        return linhas.first();
    dialogos()->Confirma(linhas.isEmpty()
                            ? QString::fromUtf8("O registro de código %1 não foi encontrado; a lista será atualizada.").arg(chave)
                            : QString::fromUtf8("Há mais de um registro com o código %1: nada foi eliminado.").arg(chave),
                        QStringLiteral("Mensagem"), 3);
    return {};
}

void TfrmCadastroPadrao::btnEliminarClick()
{
    if (m_modo != 1)
        return;
    const int chave = chaveAtual();
    // A code of 0 stops the deletion only in an empty list, since a stored record may have 0 as
    // its code.
    if (chave == 0 && grid->dataSetModel().rowCount() == 0)
        return;
    if (!dialogos()->Confirma(m_p.perguntaEliminar, m_p.tituloEliminar, 12))
        return;
    if (!podeEliminar(chave))
        return;
    // Found before the operation starts, because it may show a message and end the deletion.
    m_linhaEscolhida = linhaParaEliminar(chave);
    if (m_linhaEscolhida.isValid()) {
        // One operation: the record and its linked rows go together or not at all.
        Operacao op(m_p.contexto);
        try {
            op.usa(*m_p.conexao);
            eliminaRegistro(op, chave);
            Tger_uteis::gravou(op);
        } catch (const std::exception& e) {
            // Undone before the message, so the writes are not left pending while the user reads
            // it.
            op.desfaz();
            Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(kMsgTransacaoNaoEfetuada) + QStringLiteral("\r\n") +
                                            QString::fromUtf8(e.what()));
        }
    }
    // Cleared on every path out of the operation, so a later deletion cannot meet this row's key.
    m_linhaEscolhida = QVariant();
    const int linha = grid->dataSetModel().currentRow();
    // Read again even when nothing was deleted, because the record may have been missing. Deleting
    // the last of 5 rows, number 4, leaves the cursor on row 3.
    dialogos()->ReopenGrid(m_browse.get(), grid, edtPesquisa, false);
    if (grid->dataSetModel().rowCount() > 0)
        grid->setCurrentRecordRow(std::clamp(linha, 0, grid->dataSetModel().rowCount() - 1));
    atualizaNavegacao();
}

void TfrmCadastroPadrao::edtOrdemChange()
{
    dialogos()->PesquisaOrdem(m_p.chaveForm, edtOrdem->currentText(), m_browse.get(), edtPesquisa, m_campoBusca);
    // A new order can change the current row, so the navigation buttons are set again.
    atualizaNavegacao();
}

void TfrmCadastroPadrao::FormClose()
{
    // Closing by the window's X comes here twice, from closeEvent and from the reject() it leads
    // to; only the first call does the work.
    if (m_fechado)
        return;
    m_fechado = true;
    // Lets go of a row still in edit, so that it does not outlive the window.
    if (m_p.tabela && m_p.tabela->Active() && m_p.tabela->State() != vk::db::DataSetState::Browse)
        m_p.tabela->Cancel();
    // A window that was never shown has loaded no columns, and saving then would overwrite the
    // user's layout with the initial one.
    if (!m_primeiraAtivacao)
        dialogos()->ConfigColunasGrid(grid, QStringLiteral("Save"), m_p.chaveForm, true);
}
