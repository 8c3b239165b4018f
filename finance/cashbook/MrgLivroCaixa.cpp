/*
 * Builds the two report windows of the cash book and turns what the user ticks and types into the
 * options handed to the report routines. The base window creates the shared controls but leaves
 * their layout to each derived constructor, which adds rows of its own. Work that needs the
 * derived part, such as the title and the extra buttons, waits for the first showing. At a print
 * the period is read first, then the account, then the remaining filters, and the first refusal
 * shows a message and stops before the report routine is called. Tick boxes react to clicks only,
 * so code that ticks a box must call its handler itself.
 */
#include "MrgLivroCaixa.h"

#include "RelatoriosLivroCaixa.h"

#include <platform/ui/DataBinding.h>
#include <core/ger_uteis.h>
#include <core/frmRdp.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/ui/Align.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using vk::ui::Align;
using namespace vk::livrocaixa;

namespace {

QCheckBox* caixaMarca(QWidget* pai, const char* nome, const QString& texto)
{
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

QRadioButton* opcao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* r = new QRadioButton(texto, pai);
    r->setObjectName(QLatin1String(nome));
    return r;
}

// Minimum and maximum width are set to the same value, so a layout can neither stretch nor shrink
// the field; tamanho limits the characters typed, for example 10 for a dd/mm/aaaa date.
QLineEdit* edita(QWidget* pai, const char* nome, int largura, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaximumWidth(largura);
    e->setMinimumWidth(largura);
    e->setMaxLength(tamanho);
    return e;
}

} // namespace

// ---- the frame ----

JanelaLivroCaixa::JanelaLivroCaixa(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, const QString& nomeForm,
                                   const QString& legenda, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_caixa(caixa), m_rdp(rdp), m_nomeForm(nomeForm)
{
    // m_ctx is this window's own copy, so pointing it at the given data module leaves the caller's
    // context as it was and keeps m_ctx and m_caixa on the same module.
    m_ctx.caixa = &caixa;
    setObjectName(nomeForm);
    setWindowTitle(legenda);
    resize(900, 600);
    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    tolBar->resize(tolBar->width(), 30);
    vk::ui::setAlign(tolBar, Align::Top);
    corpo = new QFrame(pnlPrincipal);
    corpo->setObjectName(QStringLiteral("pnlCorpo"));
    vk::ui::setAlign(corpo, Align::Client);
    btnSaida = new QToolButton(tolBar);
    btnSaida->setObjectName(QStringLiteral("btnSaida"));
    btnImprime = new QToolButton(tolBar);
    btnImprime->setObjectName(QStringLiteral("btnImprime"));
    connect(btnSaida, &QToolButton::clicked, this, &JanelaLivroCaixa::btnSaidaClick);

    // The selection shared by both forms.
    m_selecao = new QGroupBox(QString::fromUtf8("Seleção de dados"), corpo);
    m_selecao->setObjectName(QStringLiteral("grpSelecao"));
    edtMes = new QComboBox(m_selecao);
    edtMes->setObjectName(QStringLiteral("edtMes"));
    edtMes->setEditable(true);
    // Two digits with a zero in front: 7 is offered as "07", 12 as "12".
    for (int m = 1; m <= 12; ++m)
        edtMes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    edtMes->lineEdit()->setMaxLength(2);
    edtMes->setMaximumWidth(70);
    edtAno = edita(m_selecao, "edtAno", 70, 4);
    chkData = caixaMarca(m_selecao, "chkData", QStringLiteral("Periodo"));
    edtData1 = edita(m_selecao, "edtData1", 110, 10);
    edtData2 = edita(m_selecao, "edtData2", 110, 10);
    edtData1->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    edtData2->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    chkconta = caixaMarca(m_selecao, "chkconta", QStringLiteral("Conta"));
    ComboConta = new QComboBox(m_selecao);
    ComboConta->setObjectName(QStringLiteral("ComboConta"));
    ComboConta->setMinimumWidth(360);
    chkDC = caixaMarca(m_selecao, "chkDC", QString::fromUtf8("Débitos / Créditos"));
    ComboD = opcao(m_selecao, "ComboD", QString::fromUtf8("Débitos"));
    ComboC = opcao(m_selecao, "ComboC", QString::fromUtf8("Créditos"));
    ComboD->setChecked(true);
    chkMultiContas = caixaMarca(m_selecao, "chkMultiContas", QStringLiteral("Selecionar multi contas"));
    // These start disabled to match their unticked boxes; the click handlers below switch them on
    // and off from then on.
    for (QWidget* w : QList<QWidget*>{edtData1, edtData2, ComboConta, ComboD, ComboC})
        w->setEnabled(false);

    // The signal is clicked, not toggled, so setChecked from code does not run these handlers.
    // Code that changes a box has to call the matching handler afterwards, as chkPMClick does with
    // chkDataClick.
    connect(chkconta, &QCheckBox::clicked, this, &JanelaLivroCaixa::chkcontaClick);
    connect(chkData, &QCheckBox::clicked, this, &JanelaLivroCaixa::chkDataClick);
    connect(chkDC, &QCheckBox::clicked, this, &JanelaLivroCaixa::chkDCClick);
    connect(chkMultiContas, &QCheckBox::clicked, this, &JanelaLivroCaixa::chkMultiContasClick);

    // Default search, kept in a replaceable member. Without dialogs it answers "0", the same as no
    // choice, which the single search turns into code 0 and so leaves the account list as it is.
    buscaContas = [this](bool multi) {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        return u ? u->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QString(),
                                          multi ? QStringLiteral("MultiSelect=Sim") : QStringLiteral("MultiSelect=Nao")})
                 : QStringLiteral("0");
    };
}

// Puts the controls side by side in one new widget, which becomes their parent. Labels created
// without a parent thus get an owner here, and the two debit and credit radio buttons share a
// parent, which keeps them exclusive between themselves.
QWidget* JanelaLivroCaixa::linha(QWidget* pai, const QList<QWidget*>& controles)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : controles) {
        c->setParent(w);
        l->addWidget(c);
    }
    l->addStretch();
    return w;
}

// Runs at every showing, including a return from being minimised; the flag tested in FormActivate
// limits the set-up to the first.
void JanelaLivroCaixa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void JanelaLivroCaixa::FormActivate()
{
    if (!m_primeiraAtivacao)
        return;
    // Cleared before the work starts, so a showing or a call that arrives during the set-up does
    // not begin it again.
    m_primeiraAtivacao = false;
    carregaContas();
    // The pointer is dereferenced directly, so the context must be able to give its dialogs by the
    // time of the first showing.
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("VOLTAR"), QString(), btnSaida, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("IMPRIMIR"), QStringLiteral("relatório"), btnImprime, 2, tolBar, 0);
    // The extra buttons follow the print button, which has 2. The derived class's buttons can be
    // asked for here but not in the base constructor, where the virtual call would reach the empty
    // base version. Their tooltips are passed on as text, so they must be set in the derived
    // constructor.
    int slot = 3;
    for (const auto& [tipo, botao] : botoesExtras())
        u.configuraBotoesSpeed(tipo, botao->toolTip(), botao, slot++, tolBar, 0);
    u.ConfiguraFonte_TDBComboBox({edtMes, ComboConta}, 0, QStringLiteral("config"));
    // m_titulo is filled by the derived constructor, after the base one has ended, which is why
    // the title bar is made only now.
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, m_titulo);
    u.CriarMenuRapido(this, m_nomeForm);
    vk::ui::realign(pnlPrincipal);
    // Last step, so the derived class's hook finds the accounts loaded and the bars in place.
    depoisDeAtivar();
}

// Enter on the main or the numeric keypad moves the focus and ends here, so QDialog does not take
// it as a press of a default button. Other keys go on to QDialog, which keeps Escape closing the
// window.
void JanelaLivroCaixa::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Fills the list with the names shown and the account code as item data, which is what the search
// result and the print look up. Any earlier selection is lost.
void JanelaLivroCaixa::carregaContas()
{
    std::vector<Conta> plano = planoDeContas(m_caixa);
    // A stable sort, so accounts with the same name stay in the order in which planoDeContas gave
    // them.
    std::stable_sort(plano.begin(), plano.end(), [](const Conta& a, const Conta& b) { return a.nome < b.nome; });
    ComboConta->clear();
    for (const Conta& c : plano)
        ComboConta->addItem(c.nome, c.codigo);
    // Qt selects the first item when an empty combo box is filled. Going back to -1 keeps an
    // account nobody picked from being taken as the choice.
    ComboConta->setCurrentIndex(-1);
}

void JanelaLivroCaixa::avisa(const QString& texto)
{
    m_ctx.dialogosEmUso()->Confirma(texto, QStringLiteral("Aviso"), 3);
}

// Ticking the box opens the single-choice search at once. Unticking only disables the list: its
// selection stays, but contaEscolhida ignores it while the box is off.
void JanelaLivroCaixa::chkcontaClick()
{
    ComboConta->setEnabled(chkconta->isChecked());
    if (!chkconta->isChecked())
        return;
    ComboConta->setFocus();
    // Text that is not a number gives 0, as does "0" for no choice, and both leave the current
    // selection alone.
    const int codigo = buscaContas ? buscaContas(false).trimmed().toInt() : 0;
    if (codigo > 0) {
        // A code that is not in the list yet, such as an account added since it was filled, makes
        // the list load again before the selection. If it is still not found, findData gives -1
        // and nothing is selected.
        if (ComboConta->findData(codigo) < 0)
            carregaContas();
        ComboConta->setCurrentIndex(ComboConta->findData(codigo));
    }
}

void JanelaLivroCaixa::chkDataClick()
{
    edtData1->setEnabled(chkData->isChecked());
    edtData2->setEnabled(chkData->isChecked());
    if (chkData->isChecked())
        edtData1->setFocus();
}

void JanelaLivroCaixa::chkDCClick()
{
    ComboD->setEnabled(chkDC->isChecked());
    ComboC->setEnabled(chkDC->isChecked());
    if (chkDC->isChecked())
        ComboD->setFocus();
}

// Ticking runs the multiple-choice search and keeps its answer in m_multi. Unticking drops the
// answer, so ticking again asks again.
void JanelaLivroCaixa::chkMultiContasClick()
{
    if (!chkMultiContas->isChecked()) {
        m_multi.reset();
        return;
    }
    // "0" is stored too: a ticked box with nothing chosen stays distinct from an unticked one,
    // which has no value at all.
    m_multi = buscaContas ? buscaContas(true) : QStringLiteral("0");
}

// Copies the fields as typed and lets confere judge them; on an error the user is told, false is
// returned and the caller must stop.
bool JanelaLivroCaixa::lePeriodo(Periodo& p)
{
    // The monthly trial balance hides the period box, and a hidden box does not count. isHidden
    // looks at the box's own state, whereas isVisible would also be false whenever the window
    // itself is not showing.
    p.porData = chkData->isChecked() && !chkData->isHidden();
    // The combo box is editable, so the text counts and not the selected index; a month typed by
    // hand or set with setEditText is read the same way.
    p.mes = edtMes->currentText();
    p.ano = edtAno->text();
    p.data1 = edtData1->text();
    p.data2 = edtData2->text();
    if (const auto erro = confere(p)) {
        avisa(*erro);
        return false;
    }
    return true;
}

// An empty result has two meanings, told apart by recusada: false means the box is off and no
// account is wanted, true means the box is on without a valid account and the user has been told.
// Callers must test recusada before using the result.
std::optional<Conta> JanelaLivroCaixa::contaEscolhida(bool& recusada)
{
    recusada = false;
    if (!chkconta->isChecked())
        return std::nullopt;
    // No selection becomes code 0. The code is then looked up in the chart again, so the account
    // returned comes from the data module and not from the list filled earlier.
    const int codigo = ComboConta->currentIndex() < 0 ? 0 : ComboConta->currentData().toInt();
    auto c = contaDoPlano(m_caixa, codigo);
    if (!c) {
        // The message quotes the box's own caption, because the cash-book form changes it.
        avisa(QString::fromUtf8("Escolha a conta ou desmarque a opção \"%1\".").arg(chkconta->text().trimmed()));
        recusada = true;
    }
    return c;
}

// An empty string means the box is off and no side was chosen; otherwise "C" or "D", with D as the
// starting choice.
QString JanelaLivroCaixa::tipoEscolhido() const
{
    if (!chkDC->isChecked())
        return {};
    return ComboC->isChecked() ? QStringLiteral("C") : QStringLiteral("D");
}

// ---- the cash-book report ----

TMrgMovCaixaGeral::TMrgMovCaixaGeral(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, QWidget* parent)
    : JanelaLivroCaixa(ctx, caixa, rdp, QStringLiteral("mrgMovCaixaGeral"), QStringLiteral("Movimento de caixa"), parent)
{
    m_titulo = QStringLiteral("Relatório de movimento de caixa geral");
    chkconta->setText(QStringLiteral("Conta receita/despesas"));
    chkDC->setText(QString::fromUtf8("débitos / créditos"));
    chkMultiContas->setText(QStringLiteral("Selecionar multicontas"));
    btnSaldo = new QToolButton(tolBar);
    btnSaldo->setObjectName(QStringLiteral("btnSaldo"));
    btnSaldo->setToolTip(QStringLiteral("Consulta saldo atual"));

    auto* modelo = new QGroupBox(QString::fromUtf8("Modelo de impressão"), corpo);
    chkAnalitico = opcao(modelo, "chkAnalitico", QString::fromUtf8("Analitíco"));
    chkSintetico = opcao(modelo, "chkSintetico", QString::fromUtf8("Sintético "));
    chkAnalitico->setChecked(true);
    auto* lm = new QHBoxLayout(modelo);
    lm->addWidget(chkAnalitico);
    lm->addWidget(chkSintetico);
    lm->addStretch();
    auto* ordem = new QGroupBox(QStringLiteral("Ordem de listagem"), corpo);
    OrdemData = caixaMarca(ordem, "OrdemData", QString::fromUtf8("Data de lançamento"));
    OrdemData->setChecked(true);
    // Ticked and disabled: the listing order is shown to the user but cannot be changed.
    OrdemData->setEnabled(false);
    (new QHBoxLayout(ordem))->addWidget(OrdemData);

    chkL1 = caixaMarca(m_selecao, "chkL1", QStringLiteral("Historico "));
    edtL1 = edita(m_selecao, "edtL1", 320, 40);
    edtL1->setEnabled(false);
    chkHisCom = caixaMarca(m_selecao, "chkHisCom", QStringLiteral("Imprimir historico complementar"));
    connect(chkL1, &QCheckBox::clicked, this, &TMrgMovCaixaGeral::chkL1Click);
    vk::ui::keepUpperCase(edtL1);

    // Column 0 holds the tick boxes and captions, column 1 their fields. r grows only with the
    // last widget of a row, so a new row must keep that pattern or it will overlap its neighbour.
    auto* g = new QGridLayout(m_selecao);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Mes"), m_selecao), r, 0);
    g->addWidget(linha(m_selecao, {edtMes, new QLabel(QStringLiteral("Ano")), edtAno}), r++, 1);
    g->addWidget(chkData, r, 0);
    g->addWidget(linha(m_selecao, {edtData1, new QLabel(QStringLiteral("A")), edtData2}), r++, 1);
    g->addWidget(chkconta, r, 0);
    g->addWidget(ComboConta, r++, 1, Qt::AlignLeft);
    g->addWidget(chkDC, r, 0);
    g->addWidget(linha(m_selecao, {ComboD, ComboC}), r++, 1);
    g->addWidget(chkL1, r, 0);
    g->addWidget(edtL1, r++, 1, Qt::AlignLeft);
    g->addWidget(chkHisCom, r++, 0, 1, 2);
    g->addWidget(chkMultiContas, r++, 0, 1, 2);

    lblSaldo = new QLabel(corpo);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    QFont f = lblSaldo->font();
    f.setBold(true);
    f.setPointSize(12);
    lblSaldo->setFont(f);
    // Hidden until the balance button is first clicked.
    lblSaldo->hide();

    auto* l = new QVBoxLayout(corpo);
    auto* topo = new QHBoxLayout;
    topo->addWidget(modelo);
    topo->addWidget(ordem);
    topo->addStretch();
    l->addLayout(topo);
    l->addWidget(m_selecao);
    l->addWidget(lblSaldo);
    l->addStretch();

    // Today's month without a leading zero, and the year.
    const QDate hoje = QDate::currentDate();
    edtMes->setEditText(QString::number(hoje.month()));
    edtAno->setText(QString::number(hoje.year()));

    // The print button belongs to the base window, but each form connects it to its own handler.
    connect(btnImprime, &QToolButton::clicked, this, &TMrgMovCaixaGeral::btnImprimeClick);
    connect(btnSaldo, &QToolButton::clicked, this, &TMrgMovCaixaGeral::btnSaldoClick);
}

QList<std::pair<QString, QToolButton*>> TMrgMovCaixaGeral::botoesExtras()
{
    return {{QStringLiteral("CONSULTAR"), btnSaldo}};
}

void TMrgMovCaixaGeral::chkL1Click()
{
    edtL1->setEnabled(chkL1->isChecked());
    if (chkL1->isChecked())
        edtL1->setFocus();
}

// The balance is computed anew at each click and does not depend on the period or filters chosen.
// The label keeps that figure until the next click.
void TMrgMovCaixaGeral::btnSaldoClick()
{
    lblSaldo->setText(QStringLiteral("SALDO DE CAIXA: ") + valorRelatorio(saldoAtual(m_caixa)));
    lblSaldo->show();
}

// lePeriodo and contaEscolhida show their own messages, so a refusal from them just returns; the
// check of the filters only gives back its text, which is shown here.
void TMrgMovCaixaGeral::btnImprimeClick()
{
    OpcoesLivro o;
    if (!lePeriodo(o.periodo))
        return;
    bool recusada = false;
    const auto conta = contaEscolhida(recusada);
    if (recusada)
        return;
    o.sintetico = chkSintetico->isChecked();
    o.historicoComplementar = chkHisCom->isChecked();
    // Code 0 stands for no account filter.
    o.filtros.conta = conta ? conta->codigo : 0;
    o.filtros.tipo = tipoEscolhido();
    // The text stays in the field when the box is unticked, so the box decides whether it is used.
    o.filtros.historico = chkL1->isChecked() ? edtL1->text().trimmed() : QString();
    o.filtros.multi = chkMultiContas->isChecked() ? m_multi : std::nullopt;
    if (const auto erro = confere(o.filtros)) {
        avisa(*erro);
        return;
    }
    imprimeLivroCaixa(m_rdp, m_caixa, o);
}

// ---- the trial balance ----

TmrgBalanceteGerencial::TmrgBalanceteGerencial(const Contexto& ctx, TdtmCaixaVKQ& caixa, TfrmRdp& rdp, QWidget* parent)
    : JanelaLivroCaixa(ctx, caixa, rdp, QStringLiteral("mrgBalanceteGerencial"), QStringLiteral("Balancete gerencial do plano de contas"),
                       parent)
{
    m_titulo = QStringLiteral("Relatório de balancete gerencial do plano de contas");
    btnExcel = new QToolButton(tolBar);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    btnExcel->setToolTip(QStringLiteral("Gerar Arquivo Excel"));

    auto* modelo = new QGroupBox(QString::fromUtf8("Modelo de impressão"), corpo);
    chkBalancete = opcao(modelo, "chkBalancete", QStringLiteral("Balancete"));
    rdplano = opcao(modelo, "rdplano", QStringLiteral("Balancete c/ movimento"));
    rdBalMes = opcao(modelo, "rdBalMes", QString::fromUtf8("Balancete por mês"));
    chkBalancete->setChecked(true);
    auto* lm = new QVBoxLayout(modelo);
    lm->addWidget(chkBalancete);
    lm->addWidget(rdplano);
    lm->addWidget(rdBalMes);
    auto* ordem = new QGroupBox(QStringLiteral("Ordem de listagem"), corpo);
    OrdemData = caixaMarca(ordem, "OrdemData", QString::fromUtf8("Data de lançamento"));
    OrdemData->setChecked(true);
    (new QHBoxLayout(ordem))->addWidget(OrdemData);

    chkPM = caixaMarca(m_selecao, "chkPM", QString::fromUtf8("Para os próximos meses"));
    // The user cannot tick this box; it mirrors the chosen model and drives chkPMClick.
    chkPM->setEnabled(false); // set by the model buttons
    comboPM = new QComboBox(m_selecao);
    comboPM->setObjectName(QStringLiteral("comboPM"));
    comboPM->setEditable(true);
    // These are numbers of months, not calendar months: imprime reads the text as a count from 1
    // to 12. The first item is selected on filling, so the starting value is one month.
    for (int m = 1; m <= 12; ++m)
        comboPM->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    comboPM->lineEdit()->setMaxLength(2);
    comboPM->setMaximumWidth(70);
    comboPM->setEnabled(false);

    auto* g = new QGridLayout(m_selecao);
    int r = 0;
    g->addWidget(new QLabel(QStringLiteral("Mes"), m_selecao), r, 0);
    g->addWidget(linha(m_selecao, {edtMes, new QLabel(QStringLiteral("Ano")), edtAno}), r++, 1);
    g->addWidget(chkData, r, 0);
    auto* datas = linha(m_selecao, {edtData1, new QLabel(QStringLiteral("A")), edtData2});
    // chkPMClick finds the row by this name to hide the dates together with the label between
    // them; renaming it here alone would leave the row showing.
    datas->setObjectName(QStringLiteral("pnlDatas"));
    g->addWidget(datas, r++, 1);
    g->addWidget(chkPM, r, 0);
    g->addWidget(comboPM, r++, 1, Qt::AlignLeft);
    g->addWidget(chkconta, r, 0);
    g->addWidget(ComboConta, r++, 1, Qt::AlignLeft);
    g->addWidget(chkDC, r, 0);
    g->addWidget(linha(m_selecao, {ComboD, ComboC}), r++, 1);
    g->addWidget(chkMultiContas, r++, 0, 1, 2);

    auto* l = new QVBoxLayout(corpo);
    auto* topo = new QHBoxLayout;
    topo->addWidget(modelo);
    topo->addWidget(ordem);
    topo->addStretch();
    l->addLayout(topo);
    l->addWidget(m_selecao);
    l->addStretch();

    // Today's month zero-filled, and the year.
    const QDate hoje = QDate::currentDate();
    edtMes->setEditText(QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0')));
    edtAno->setText(QString::number(hoje.year()));

    // setChecked does not emit clicked, hence the direct call of chkPMClick after it, here and in
    // the two handlers that follow.
    connect(chkBalancete, &QRadioButton::clicked, this, [this] {
        chkPM->setChecked(false);
        chkPMClick();
        btnExcel->show();
    });
    connect(rdplano, &QRadioButton::clicked, this, [this] {
        chkPM->setChecked(false);
        chkPMClick();
    });
    connect(rdBalMes, &QRadioButton::clicked, this, [this] {
        chkPM->setChecked(true);
        chkPMClick();
    });
    connect(btnImprime, &QToolButton::clicked, this, &TmrgBalanceteGerencial::btnImprimeClick);
    connect(btnExcel, &QToolButton::clicked, this, &TmrgBalanceteGerencial::btnExcelClick);
}

QList<std::pair<QString, QToolButton*>> TmrgBalanceteGerencial::botoesExtras()
{
    return {{QStringLiteral("EXCEL"), btnExcel}};
}

void TmrgBalanceteGerencial::depoisDeAtivar()
{
    // The number of levels is read from the configuration at the first activation and kept for
    // later prints.
    m_niveis = niveisDoPlano(m_ctx.atual(&Contexto::config));
}

// Adapts the options to the model: monthly enables the month count and hides the date range, the
// others do the reverse. The period is unticked in every case, so changing between two models that
// accept dates also means ticking it again.
void TmrgBalanceteGerencial::chkPMClick()
{
    const bool ligado = chkPM->isChecked();
    comboPM->setEnabled(ligado);
    if (ligado)
        comboPM->setFocus();
    // The monthly table has no date range.
    chkData->setChecked(false);
    // Unticking from code does not run the click handler; without this call the two date fields
    // would stay enabled.
    chkDataClick();
    chkData->setVisible(!ligado);
    if (QWidget* datas = findChild<QWidget*>(QStringLiteral("pnlDatas")))
        datas->setVisible(!ligado);
}

void TmrgBalanceteGerencial::btnImprimeClick()
{
    imprime(false);
}

void TmrgBalanceteGerencial::btnExcelClick()
{
    imprime(true);
}

// Common path of the print and Excel buttons, with the same checks and options for both.
void TmrgBalanceteGerencial::imprime(bool exporta)
{
    // A print asked for before the window was ever shown still needs the set-up, since m_niveis is
    // 0 until depoisDeAtivar has run. The later first showing then skips it.
    if (m_primeiraAtivacao)
        FormActivate();
    OpcoesBalancete o;
    if (!lePeriodo(o.periodo))
        return;
    bool recusada = false;
    o.conta = contaEscolhida(recusada);
    if (recusada)
        return;
    // The monthly model is tested first, then the one with entries; anything else is the plain
    // trial balance.
    o.modelo = rdBalMes->isChecked() ? OpcoesBalancete::Modelo::PorMes
               : rdplano->isChecked() ? OpcoesBalancete::Modelo::ComMovimento
                                      : OpcoesBalancete::Modelo::Balancete;
    // The month count is checked for the monthly model only. "03" gives 3 and "12" passes, while
    // an empty text, "0" and "13" are refused with a message.
    if (o.modelo == OpcoesBalancete::Modelo::PorMes) {
        const QString t = comboPM->currentText().trimmed();
        bool ok = false;
        o.meses = t.toInt(&ok);
        if (!ok || o.meses < 1 || o.meses > 12) {
            avisa(QString::fromUtf8("Informe de 1 a 12 meses em \"Para os próximos meses\"."));
            return;
        }
    }
    o.niveis = m_niveis;
    o.tipo = tipoEscolhido();
    o.multi = chkMultiContas->isChecked() ? m_multi : std::nullopt;
    // The form's own FileExcel goes along only for the Excel button; the print button passes a
    // null pointer.
    imprimeBalancete(m_rdp, m_caixa, o, exporta ? &excel : nullptr);
}
