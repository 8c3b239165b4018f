/*
 * Maintains a chart of accounts in which each account has a type, a level and six level codes that
 * place it under its parent. Choosing a level starts the numbering: level 2 is numbered at once
 * under the group on screen, while deeper levels first open a list of possible parents, whose
 * codes are copied before the next free one is taken. poeCodigo writes the codes to the table and
 * the screen together, because the numbering reads them back from the screen. On saving, the codes
 * are checked for repetition, turned into the dotted accounting code, and the group and level are
 * remembered for the next account. A chart of one level hides all this and uses the account's own
 * key as its group.
 */
#include "frmCxGeralContasCaixa_V2.h"

#include "registers/desks/rules/PlanoContasRegras.h"

#include "core/ger_uteis.h"
#include "data/dtmCaixaVKQ.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

using vk::ui::Align;
using namespace vk::planocontas;

namespace {

// The layout of the parent list is loaded in depoisDeAtivar and saved in fechaJanela under this
// key, so both have to use the same one.
const QString kChaveForm = QStringLiteral("frmCxGeralContasCaixa");
// The name column of the chart's record holds 40 characters.
constexpr int kTamanhoNome = 40;

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Gives the field name of a level, for example COD_N3 for 3. Levels run from 1 to 6, while the
// arrays of codes and edits start at 0, hence the k - 1 found throughout.
QString campoN(int nivel)
{
    return QStringLiteral("COD_N%1").arg(nivel);
}

TfrmCadastroPadrao::Parametros parametrosPlano(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QStringLiteral("Cadastro de plano de contas");
    p.palavra = QStringLiteral("plano de contas");
    p.conexao = &caixa;
    p.contexto = ctx;
    p.contexto.caixa = &caixa;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select c.rdb$db_key chave_linha, c.* From ContasC c"), QStringLiteral("where (1=1)"), {}, {}, {}, {},
                   QStringLiteral("order by Cod_ctb")};
    p.campoChave = QStringLiteral("COD_CON");
    // New keys come from a database generator. validaCampos and antesDeGravar both read COD_CON,
    // and in a one-level chart it becomes the group code, so the key has to be in the row before
    // they run.
    p.origemChave = TfrmCadastroPadrao::OrigemChave::Gerador;
    p.gerador = QStringLiteral("GEN_COD_CONC");
    p.primeiroCampo = QStringLiteral("edtConta");
    p.perguntaSalvar = QStringLiteral("Confirma plano de conta?");
    p.perguntaEliminar = QStringLiteral("Eliminar plano de conta ?");
    p.obrigatorios = {{QStringLiteral("NOM_CON"), QString::fromUtf8(kMsgNomeConta)}};
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_CON"), 60),
                 coluna(QStringLiteral("Conta"), QStringLiteral("NOM_CON"), 280),
                 coluna(QStringLiteral("D / C"), QStringLiteral("TIP_CON"), 45),
                 coluna(QString::fromUtf8("Nível da conta"), QStringLiteral("COD_NIVEL"), 90)};
    // Columns are declared for the six levels whatever the depth of the chart, since m_niveis is
    // not known yet; depoisDeAtivar hides those not in use.
    for (int k = 1; k <= 6; ++k)
        p.colunas << coluna(QStringLiteral("N %1").arg(k), campoN(k), 45);
    p.colunas << coluna(QString::fromUtf8("Código contábil"), QStringLiteral("COD_CTB"), 170);
    return p;
}

} // namespace

TfrmCxGeralContasCaixa_V2::TfrmCxGeralContasCaixa_V2(const Contexto& ctx, TdtmCaixaVKQ& caixa, vk::db::Table& tblContasCaixa, QWidget* parent)
    : TfrmCadastroPadrao(parametrosPlano(ctx, caixa, tblContasCaixa), parent), m_caixa(caixa)
{
    setWindowTitle(QStringLiteral("Plano de contas"));
    grid->setObjectName(QStringLiteral("gridConta1"));
    // The parent query shares the module's connection and transaction, so the module must outlive
    // the form. qryN2 is a plain pointer to the same object, which m_qryN2 owns.
    m_qryN2 = std::make_unique<vk::db::Query>(caixa.dtbCaixaVKQ, &caixa.ibtCaixaVKQ);
    qryN2 = m_qryN2.get();
    connect(this, &QDialog::finished, this, [this] { fechaJanela(); });
}

// Defined here because the unique_ptr needs the complete Query type to destroy it, and this file
// includes that header.
TfrmCxGeralContasCaixa_V2::~TfrmCxGeralContasCaixa_V2() = default;

void TfrmCxGeralContasCaixa_V2::montaRegistro()
{
    // The depth is read first, as the level list, the visible codes and the level panel below all
    // depend on it.
    m_niveis = vk::core::niveisDoPlanoDeContas();
    auto* l = new QFormLayout(pnlRegistro);
    edtCod = new QLabel(pnlRegistro);
    edtCod->setObjectName(QStringLiteral("edtCod"));
    edtConta = new QLineEdit(pnlRegistro);
    edtConta->setObjectName(QStringLiteral("edtConta"));
    edtConta->setMaxLength(kTamanhoNome);
    edtTipoLanca = new QGroupBox(QString::fromUtf8("Tipo de lançamento"), pnlRegistro);
    edtTipoLanca->setObjectName(QStringLiteral("edtTipoLanca"));
    rbCredito = new QRadioButton(QString::fromUtf8("Crédito"), edtTipoLanca);
    rbCredito->setObjectName(QStringLiteral("rbCredito"));
    rbDebito = new QRadioButton(QString::fromUtf8("Débito"), edtTipoLanca);
    rbDebito->setObjectName(QStringLiteral("rbDebito"));
    auto* tipos = new QHBoxLayout(edtTipoLanca);
    tipos->addWidget(rbCredito);
    tipos->addWidget(rbDebito);
    tipos->addStretch();
    edtTipoLanca->setMaximumWidth(260);

    // The level and the six codes, shown only in charts of two or more levels.
    pnlNivel = new QFrame(pnlRegistro);
    pnlNivel->setObjectName(QStringLiteral("pnlNivel"));
    auto* ln = new QFormLayout(pnlNivel);
    ln->setContentsMargins(0, 0, 0, 0);
    edtnivel = new QComboBox(pnlNivel);
    edtnivel->setObjectName(QStringLiteral("edtnivel"));
    edtnivel->setMaximumWidth(80);
    // Offers only levels the chart has: a depth of 4 gives 1 to 4. The upper bound of 6 matches
    // the number of code fields.
    for (int k = 1; k <= std::min(m_niveis, 6); ++k)
        edtnivel->addItem(QString::number(k));
    auto* codigos = new QWidget(pnlNivel);
    auto* lc = new QHBoxLayout(codigos);
    lc->setContentsMargins(0, 0, 0, 0);
    // Six edits are created even in a shallow chart and the surplus is just hidden, so loops over
    // edtn and the bindings need no test for null. With a depth of 3, edtn1 to edtn3 are visible.
    // They start disabled, since codes are normally proposed and not typed.
    for (int k = 1; k <= 6; ++k) {
        auto* e = new QLineEdit(codigos);
        e->setObjectName(QStringLiteral("edtn%1").arg(k));
        e->setMaximumWidth(70);
        e->setEnabled(false);
        e->setVisible(k == 1 || k <= m_niveis);
        lc->addWidget(e);
        edtn[size_t(k - 1)] = e;
    }
    lc->addStretch();
    chkHabil = new QCheckBox(QString::fromUtf8("Habilita digitação dos códigos"), pnlNivel);
    chkHabil->setObjectName(QStringLiteral("chkHabil"));
    chkHabil->hide();
    ln->addRow(QString::fromUtf8("Nível da conta"), edtnivel);
    ln->addRow(QStringLiteral("Plano de contas"), codigos);
    ln->addRow(QString(), chkHabil);
    pnlNivel->setVisible(m_niveis > 1);

    l->addRow(QString::fromUtf8("Código"), edtCod);
    l->addRow(QStringLiteral("Nome da conta"), edtConta);
    l->addRow(QString(), edtTipoLanca);
    l->addRow(pnlNivel);
    // The type is missing from these bindings: mostraTipo takes TIP_CON to the buttons and
    // edtTipoLancaExit takes it back.
    vinculos().vincula(edtCod, QStringLiteral("COD_CON"));
    vinculos().vincula(edtConta, QStringLiteral("NOM_CON"));
    vinculos().vincula(edtnivel, QStringLiteral("COD_NIVEL"));
    for (int k = 1; k <= 6; ++k)
        vinculos().vincula(edtn[size_t(k - 1)], campoN(k));

    // clicked is emitted for the user's clicks and not for setChecked, so mostraTipo can set the
    // buttons without writing the type and group back to the row.
    connect(rbCredito, &QRadioButton::clicked, this, &TfrmCxGeralContasCaixa_V2::edtTipoLancaExit);
    connect(rbDebito, &QRadioButton::clicked, this, &TfrmCxGeralContasCaixa_V2::edtTipoLancaExit);
    // activated comes only from a choice by the user, so showing a stored level does not renumber
    // the account. It also comes when the same level is picked again, which lets the user reopen
    // the parent list.
    connect(edtnivel, &QComboBox::activated, this, [this](int) { edtnivelChange(); });
    connect(chkHabil, &QCheckBox::clicked, this, &TfrmCxGeralContasCaixa_V2::chkHabilClick);

    // The parent list: it takes the place of the tool bar and the record while a parent is chosen.
    pnlInsert = new QFrame(pnlPrincipal);
    pnlInsert->setObjectName(QStringLiteral("pnlInsert"));
    vk::ui::setAlign(pnlInsert, Align::Client);
    pnlInsert->hide();
    tolBar2 = new QFrame(pnlInsert);
    tolBar2->setObjectName(QStringLiteral("tolBar2"));
    vk::ui::setAlign(tolBar2, Align::Top);
    btnOkSelecionada = new QToolButton(tolBar2);
    btnOkSelecionada->setObjectName(QStringLiteral("btnOkSelecionada"));
    btnCancelar2 = new QToolButton(tolBar2);
    btnCancelar2->setObjectName(QStringLiteral("btnCancelar2"));
    gridConta2 = new vk::ui::DataGrid(pnlInsert);
    gridConta2->setObjectName(QStringLiteral("gridConta2"));
    gridConta2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(gridConta2, Align::Client);
    // The query has no SQL yet; edtnivelChange sets it according to the level chosen, and the list
    // stays empty until then.
    gridConta2->setDataSet(qryN2);
    QList<vk::ui::DataGrid::Column> colunas2;
    // Five levels are enough here, because a parent lies at least one level above the deepest, 6.
    for (int k = 1; k <= 5; ++k)
        colunas2 << coluna(QStringLiteral("N %1").arg(k), campoN(k), 45);
    colunas2 << coluna(QString::fromUtf8("Código"), QStringLiteral("COD_CON"), 60)
             << coluna(QStringLiteral("Conta"), QStringLiteral("NOM_CON"), 300);
    gridConta2->setGridColumns(colunas2);
    connect(btnOkSelecionada, &QToolButton::clicked, this, &TfrmCxGeralContasCaixa_V2::btnOkSelecionadaClick);
    connect(btnCancelar2, &QToolButton::clicked, this, &TfrmCxGeralContasCaixa_V2::btnCancelar2Click);
    connect(gridConta2, &QAbstractItemView::doubleClicked, this, [this] { btnOkSelecionadaClick(); });
}

void TfrmCxGeralContasCaixa_V2::montaBotoesExtras()
{
    btnBuscaPlano = new QToolButton(tolBar);
    btnBuscaPlano->setObjectName(QStringLiteral("btnBuscaPlano"));
    dialogos()->configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("plano de contas"), btnBuscaPlano, 7, tolBar, 0);
    btnBuscaPlano->show(); // the bar is already shown
    connect(btnBuscaPlano, &QToolButton::clicked, this, &TfrmCxGeralContasCaixa_V2::btnBuscaPlanoClick);
}

// Runs parallel to tiposExtras: the button and its type stand at the same position in the two
// lists.
QList<QAbstractButton*> TfrmCxGeralContasCaixa_V2::botoesExtras() const
{
    return {btnBuscaPlano};
}

QStringList TfrmCxGeralContasCaixa_V2::tiposExtras() const
{
    // Enabled in browse only, as Incluir.
    return {QStringLiteral("Incluir")};
}

QColor TfrmCxGeralContasCaixa_V2::corDoNivel(int nivel) const
{
    return vk::core::corDoNivelConta(nivel, m_niveis);
}

void TfrmCxGeralContasCaixa_V2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("conta"), btnOkSelecionada, 1, tolBar2, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("conta"), btnCancelar2, 2, tolBar2, 0);
    u.ConfiguraFonte_TDBRadioGroup({edtTipoLanca, rbCredito, rbDebito}, 0);
    u.ConfiguraFonte_TDBCheckBox({chkHabil}, 0, QStringLiteral("config"));
    u.ConfiguraFonte_TDBComboBox({edtnivel}, 0, QStringLiteral("config"));
    // Loads the columns of the parent list as the user left them; fechaJanela is the counterpart
    // that saves them.
    u.ConfigColunasGrid(gridConta2, QStringLiteral("Load"), kChaveForm, true);
    // The list keeps the level colours instead of the zebra, so the accounts that take entries
    // stand out.
    grid->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool selecionada) {
        // A selected cell is left as the grid draws it, so the selection stays visible over the
        // level colours.
        if (selecionada)
            return;
        const QColor cor = corDoNivel(g.dataSetModel().value(i.row(), QStringLiteral("COD_NIVEL")).toInt());
        if (!cor.isValid())
            return;
        // The fill covers whatever was in the cell, so the text has to be drawn again after it.
        p.fillRect(r, cor);
        g.DefaultDrawColumnCell(p, r, i);
    });
    // The level columns below the chart's depth are hidden, found by their fields in the layout.
    const QList<vk::ui::DataGrid::Column> colunas = grid->gridColumns();
    // COD_N1 is not tested and stays as it is. With a depth of 3, the columns COD_N4 to COD_N6 are
    // hidden.
    for (int i = 0; i < colunas.size(); ++i)
        for (int k = 2; k <= 6; ++k)
            if (colunas[i].fieldName.compare(campoN(k), Qt::CaseInsensitive) == 0)
                grid->setColumnHidden(i, k > m_niveis);
}

QString TfrmCxGeralContasCaixa_V2::tipoEscolhido() const
{
    return rbCredito->isChecked() ? QStringLiteral("C") : QStringLiteral("D");
}

// Any value other than "C", an empty one included, shows as debit. The value is trimmed so that
// padding from the database does not spoil the comparison.
void TfrmCxGeralContasCaixa_V2::mostraTipo()
{
    const bool credito = parametros().tabela->FieldByName(QStringLiteral("TIP_CON")).AsString().trimmed() == QLatin1String("C");
    rbCredito->setChecked(credito);
    rbDebito->setChecked(!credito);
}

// Sets both the field and the edit, so a following codigosNaTela sees the new value without
// waiting for the binding. The level must be from 1 to 6, as it is used as an index unchecked.
void TfrmCxGeralContasCaixa_V2::poeCodigo(int nivel, int valor)
{
    parametros().tabela->FieldByName(campoN(nivel)).setValue(valor);
    edtn[size_t(nivel - 1)]->setText(QString::number(valor));
}

// Blank or non-numeric text gives 0, the value that stands for an unused level.
int TfrmCxGeralContasCaixa_V2::codigoNaTela(int nivel) const
{
    return edtn[size_t(nivel - 1)]->text().trimmed().toInt();
}

vk::core::NiveisConta TfrmCxGeralContasCaixa_V2::codigosNaTela() const
{
    vk::core::NiveisConta n{};
    for (int k = 1; k <= 6; ++k)
        n[size_t(k - 1)] = codigoNaTela(k);
    return n;
}

// Reads the codes of a row in the browse list, not those of the record being edited; podeEliminar
// needs them while no record is open.
vk::core::NiveisConta TfrmCxGeralContasCaixa_V2::codigosDaLinha(int linha) const
{
    vk::core::NiveisConta n{};
    for (int k = 1; k <= 6; ++k)
        n[size_t(k - 1)] = grid->dataSetModel().value(linha, campoN(k)).toInt();
    return n;
}

void TfrmCxGeralContasCaixa_V2::btnIncluirClick()
{
    TfrmCadastroPadrao::btnIncluirClick();
    edtConta->setMaxLength(kTamanhoNome); // the edit took the database column's length
}

// Starts a credit account with the codes 1, 0, 0, 0, 0, 0 and proposes the level of the last
// account saved, which suits entering several of the same level in a row. The parent list is
// closed in case it was left open.
void TfrmCxGeralContasCaixa_V2::aoIncluir()
{
    chkHabil->hide();
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("TIP_CON")).setValue(QStringLiteral("C"));
    t.FieldByName(QStringLiteral("COD_NIVEL")).setValue(m_nivelNovo);
    t.FieldByName(campoN(1)).setValue(1);
    for (int k = 2; k <= 6; ++k)
        t.FieldByName(campoN(k)).setValue(0);
    for (QLineEdit* e : edtn)
        e->setEnabled(false);
    Habilita_painel_Insert(false);
    mostraTipo();
}

void TfrmCxGeralContasCaixa_V2::btnEditarClick()
{
    TfrmCadastroPadrao::btnEditarClick();
    // Mode 2 is the one in which the record is shown for editing. If the base class did not enter
    // it, there is no row to prepare and the rest must not run.
    if (modo() != 2)
        return;
    edtConta->setMaxLength(kTamanhoNome);
    Habilita_painel_Insert(false);
    mostraTipo();
    // setChecked does not emit clicked, so chkHabilClick is called by hand below to lock the
    // codes. Typing them is offered for existing accounts only; aoIncluir hides this box.
    chkHabil->setChecked(false);
    chkHabil->setVisible(true);
    chkHabilClick();
    edtConta->setFocus();
}

void TfrmCxGeralContasCaixa_V2::chkHabilClick()
{
    for (QLineEdit* e : edtn)
        e->setEnabled(chkHabil->isChecked());
}

// Stores the chosen type and moves the account to the group last saved for that type. If the last
// debit account saved was in group 2, choosing debit puts 2 in COD_N1.
void TfrmCxGeralContasCaixa_V2::edtTipoLancaExit()
{
    if (modo() != 2)
        return;
    const QString letra = tipoEscolhido();
    parametros().tabela->FieldByName(QStringLiteral("TIP_CON")).setValue(letra);
    poeCodigo(1, letra == QLatin1String("C") ? m_grupoCredito : m_grupoDebito);
}

// Clears the codes below the chosen level and then finds the account's own code. Level 1 needs
// nothing more, as its group code stands; level 2 is numbered directly; from level 3 on the parent
// has to be known first, so the work continues in btnOkSelecionadaClick.
void TfrmCxGeralContasCaixa_V2::edtnivelChange()
{
    if (modo() != 2)
        return;
    const int nivel = edtnivel->currentText().toInt();
    for (int k = 2; k <= 6; ++k)
        edtn[size_t(k - 1)]->setEnabled(false);
    // An empty combo gives 0 and stops here, before the level is used as an index or stored.
    if (nivel < 1 || nivel > 6)
        return;
    parametros().tabela->FieldByName(QStringLiteral("COD_NIVEL")).setValue(nivel);
    // An account of level L has no codes below its own.
    for (int k = nivel + 1; k <= 6; ++k)
        poeCodigo(k, 0);
    if (nivel == 2) {
        edtn[1]->setEnabled(true);
        // The group comes from the screen through codigosNaTela, and the lower codes are already 0
        // by now, so the search for the next code starts from a clean set.
        poeCodigo(2, proximoCodigo(m_caixa, 2, codigosNaTela()));
        edtn[1]->setFocus();
    } else if (nivel >= 3) {
        edtn[size_t(nivel - 1)]->setEnabled(true);
        // Remembers the level for the confirmation, which happens later in another event.
        m_nivelEscolhido = nivel;
        qryN2->Close();
        qryN2->setSql(QStringLiteral("Select * From ContasC\n\nwhere Cod_Nivel = :nivel and tip_con = :tipo  \n\n\norder by NOM_CON"));
        // A parent is one level above and of the same type: for a credit account of level 4, the
        // list holds the credit accounts of level 3. Both parameters are set before
        // Habilita_painel_Insert opens the query.
        qryN2->setParam(QStringLiteral("nivel"), nivel - 1);
        qryN2->setParam(QStringLiteral("tipo"), tipoEscolhido());
        Habilita_painel_Insert(true);
        gridConta2->setFocus();
    }
}

// Swaps the tool bar and the record for the parent list, or back. The query is open only while the
// list is shown, so rows have to be read before calling this with false.
void TfrmCxGeralContasCaixa_V2::Habilita_painel_Insert(bool mostra)
{
    if (mostra) {
        tolBar->hide();
        pnlRegistro->hide();
        pnlInsert->show();
        qryN2->Open();
        gridConta2->refresh();
    } else {
        // Brings the tool bar and record back only if the list was really up; other callers use
        // false just to make sure it is closed and must not disturb the screen. isHidden tells
        // whether the panel itself was hidden, even if the window is not visible yet, so it has to
        // be asked before the hide below.
        if (!pnlInsert->isHidden()) {
            tolBar->show();
            pnlRegistro->setVisible(modo() == 2);
        }
        pnlInsert->hide();
        qryN2->Close();
        gridConta2->refresh();
    }
    // The panels are placed by alignment, so the space is shared out again after some of them were
    // shown or hidden.
    vk::ui::realign(pnlPrincipal);
    vk::ui::realign(pnlInsert);
}

void TfrmCxGeralContasCaixa_V2::btnOkSelecionadaClick()
{
    if (pnlInsert->isHidden())
        return;
    const int nivel = m_nivelEscolhido;
    const int r = gridConta2->dataSetModel().currentRow();
    // With no current row, as in an empty list, no code is changed and the list simply closes.
    if (nivel >= 3 && nivel <= 6 && r >= 0 && r < gridConta2->dataSetModel().rowCount()) {
        vk::core::NiveisConta pai{};
        // Copies the parent's codes down to the level above the new account. For level 4 and a
        // parent 2, 5, 1, levels 1 to 3 become 2, 5, 1 and proximoCodigo supplies the fourth; the
        // entries from level 4 on are still 0 in pai.
        for (int k = 1; k < nivel; ++k) {
            pai[size_t(k - 1)] = gridConta2->dataSetModel().value(r, campoN(k)).toInt();
            poeCodigo(k, pai[size_t(k - 1)]);
        }
        poeCodigo(nivel, proximoCodigo(m_caixa, nivel, pai));
    }
    m_nivelEscolhido = 0;
    Habilita_painel_Insert(false);
    edtConta->setFocus();
}

// Closes the list without copying a parent; the level to be numbered is forgotten, so a later
// confirmation cannot use it.
void TfrmCxGeralContasCaixa_V2::btnCancelar2Click()
{
    m_nivelEscolhido = 0;
    Habilita_painel_Insert(false);
    edtConta->setFocus();
}

// Judges the values in the table, codes typed by hand included. The messages are only added to the
// rejections here, so a repeated code and one that is too long can both be reported.
void TfrmCxGeralContasCaixa_V2::validaCampos()
{
    vk::db::Table& t = *parametros().tabela;
    vk::core::NiveisConta n{};
    for (int k = 1; k <= 6; ++k)
        n[size_t(k - 1)] = t.FieldByName(campoN(k)).AsInteger();
    const int codigo = t.FieldByName(QStringLiteral("COD_CON")).AsInteger();
    // Charts of two or more levels name each account by its six codes alone.
    if (m_niveis > 1 && codigosEmUso(m_caixa, n, codigo))
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgCodigoRepetido));
    // Puts into the local copy the group that antesDeGravar will store, so the length is measured
    // on the code as it will be written.
    if (m_niveis == 1 && t.FieldByName(QStringLiteral("COD_NIVEL")).AsInteger() == 1)
        n[0] = codigo;
    if (vk::core::codigoContaPontuado(n).size() > kTamanhoCodigoContabil)
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgCodigoLongo));
}

void TfrmCxGeralContasCaixa_V2::antesDeGravar(Operacao&)
{
    vk::db::Table& t = *parametros().tabela;
    for (int k = 2; k <= 6; ++k)
        edtn[size_t(k - 1)]->setEnabled(false);
    // Read before the one-level rule below may overwrite COD_N1, so the group remembered for this
    // type is the one the user worked with.
    const int n1 = t.FieldByName(campoN(1)).AsInteger();
    if (t.FieldByName(QStringLiteral("TIP_CON")).AsString().trimmed() == QLatin1String("C"))
        m_grupoCredito = n1;
    else
        m_grupoDebito = n1;
    const int nivel = t.FieldByName(QStringLiteral("COD_NIVEL")).AsInteger();
    // In a one-level chart every account is its own group.
    if (nivel == 1 && m_niveis == 1)
        t.FieldByName(campoN(1)).setValue(t.FieldByName(QStringLiteral("COD_CON")).AsInteger());
    vk::core::NiveisConta n{};
    for (int k = 1; k <= 6; ++k)
        n[size_t(k - 1)] = t.FieldByName(campoN(k)).AsInteger();
    // Has to come after the one-level rule, because the dotted code is built from the final
    // COD_N1.
    t.FieldByName(QStringLiteral("COD_CTB")).setValue(vk::core::codigoContaPontuado(n));
    // The next insertion proposes this level; a missing level, read as 0, counts as 1.
    m_nivelNovo = nivel > 0 ? nivel : 1;
}

void TfrmCxGeralContasCaixa_V2::depoisDeSalvar(int)
{
    chkHabil->hide();
}

void TfrmCxGeralContasCaixa_V2::aoMudarModo(int modo)
{
    // Mode 1 is browsing: whatever the edit left open or enabled is closed again. The test of
    // pnlInsert skips a mode change that comes before montaRegistro has built these controls.
    if (modo == 1 && pnlInsert) {
        Habilita_painel_Insert(false);
        chkHabil->hide();
        for (QLineEdit* e : edtn)
            e->setEnabled(false);
    }
}

// Refuses an account that has entries or accounts below it, and gathers both reasons before the
// final test gives the answer.
bool TfrmCxGeralContasCaixa_V2::podeEliminar(int chave)
{
    Tger_uteis& u = *dialogos();
    u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    if (contaComMovimento(m_caixa, chave))
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgContaComMovimento));
    // The key comes from the caller but the level and codes from the current row, so that row must
    // be the account being deleted.
    const int r = grid->dataSetModel().currentRow();
    const int nivel = grid->dataSetModel().value(r, QStringLiteral("COD_NIVEL")).toInt();
    if (contaComNiveis(m_caixa, nivel, codigosDaLinha(r), chave))
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgContaComNiveis));
    return u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

void TfrmCxGeralContasCaixa_V2::btnBuscaPlanoClick()
{
    // A result that is not a positive number, such as an empty answer, means nothing was chosen
    // and leaves the list where it is.
    const int codigo = dialogos()->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QString(), QStringLiteral("MultiSelect=Nao")}).toInt();
    if (codigo <= 0)
        return;
    // The search covers the rows loaded in the list; if the account is not among them, the current
    // row does not change.
    for (int r = 0; r < grid->dataSetModel().rowCount(); ++r)
        if (grid->dataSetModel().value(r, QStringLiteral("COD_CON")).toInt() == codigo) {
            grid->setCurrentRecordRow(r);
            return;
        }
}

// Runs when the dialog finishes. The flag makes it act once, so a window that is closed more than
// once does not save the layout again.
void TfrmCxGeralContasCaixa_V2::fechaJanela()
{
    if (m_fechou)
        return;
    m_fechou = true;
    qryN2->Close();
    if (pnlInsert && dialogos())
        dialogos()->ConfigColunasGrid(gridConta2, QStringLiteral("Save"), kChaveForm, true);
}
