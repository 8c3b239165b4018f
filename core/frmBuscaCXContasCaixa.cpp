/*
 * Loads the cash accounts into an in-memory table, shows them as an indented tree in a grid and
 * hands the chosen account, or the checked ones, back through public fields. OpenFile has to run
 * before the window is shown: it fills the table and sets NivelLancamento, which the OK test and
 * the row colours use. Showing the window runs FormActivate, which fits the grid to MultiSelecao.
 * A click in the check column spreads the mark through m_nivel, m_codigos and m_estado. Closing
 * ends in done, which writes the results and switches MultiSelecao off.
 */
#include "core/frmBuscaCXContasCaixa.h"

#include "core/rules/BuscaTipos.h"
#include "core/rules/PlanoContas.h"
#include "core/ger_uteis.h"
#include "platform/ui/Align.h"
#include "platform/ui/DataGrid.h"

#include <data/ConfigGeral.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QKeyEvent>
#include <algorithm>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kChave = QStringLiteral("frmBuscaCXContasCaixa");
const QString kSelect = QStringLiteral("Select_multi");

QString campoN(int k) { return QStringLiteral("cod_n") + QString::number(k); }

} // namespace

TfrmBuscaCXContasCaixa::TfrmBuscaCXContasCaixa(QWidget* parent) : TJanelaBusca(parent, true)
{
    setObjectName(QStringLiteral("frmBuscaCXContasCaixa"));
    resize(900, 640);
    if (ger_uteis)
        ger_uteis->ConfiguraPadraoModal(this, true);
    tolBar_de_baixo = cria<QFrame>(pnlPrincipal, "tolBar_de_baixo");
    gridContas = cria<vk::ui::DataGrid>(pnlPrincipal, "gridContas");
    btnVoltar = cria<QToolButton>(tolBar, "btnVoltar");
    btnok = cria<QToolButton>(tolBar, "btnok");
    btnCancelar = cria<QToolButton>(tolBar, "btnCancelar");
    btnFirst = cria<QToolButton>(tolBar_de_baixo, "btnFirst");
    btnPrior = cria<QToolButton>(tolBar_de_baixo, "btnPrior");
    btnNext = cria<QToolButton>(tolBar_de_baixo, "btnNext");
    btnLast = cria<QToolButton>(tolBar_de_baixo, "btnLast");
    vk::ui::setAlign(tolBar_de_baixo, vk::ui::Align::Bottom);
    vk::ui::setAlign(gridContas, vk::ui::Align::Client);

    using vk::db::FieldType;
    // The order of these fields matters: OpenFile appends each row as a plain list of values in
    // this order, and done reads the account code as column 0. A field added or moved here has to
    // follow there too.
    tblPcContas.addField(QStringLiteral("cod_con"), FieldType::Integer);
    for (int k = 1; k <= 6; ++k)
        tblPcContas.addField(campoN(k), FieldType::Integer);
    tblPcContas.addField(QStringLiteral("nivel"), FieldType::Integer);
    tblPcContas.addField(QStringLiteral("desc_PC"), FieldType::String, 30);
    tblPcContas.addField(QStringLiteral("Nome_con"), FieldType::String, 60);
    tblPcContas.addField(QStringLiteral("tip_con"), FieldType::String, 1);
    tblPcContas.addField(kSelect, FieldType::Boolean);
    tblPcContas.CreateDataSet();
    gridContas->setDataSet(&tblPcContas);

    connect(btnVoltar, &QToolButton::clicked, this, &TfrmBuscaCXContasCaixa::btnVoltarClick);
    connect(btnok, &QToolButton::clicked, this, &TfrmBuscaCXContasCaixa::btnOk_Click);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmBuscaCXContasCaixa::btnCancelarClick);
    connect(btnFirst, &QToolButton::clicked, this, [this] { tblPcContas.First(); });
    connect(btnPrior, &QToolButton::clicked, this, [this] { tblPcContas.Prior(); });
    connect(btnNext, &QToolButton::clicked, this, [this] { tblPcContas.Next(); });
    connect(btnLast, &QToolButton::clicked, this, [this] { tblPcContas.Last(); });
    connect(gridContas, &QAbstractItemView::doubleClicked, this, [this] { gridContasDblClick(); });
    connect(gridContas, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { gridContasCellClick(i.column()); });
    // listFiltroClickCheck passes on just the list and not the item, so the item whose box changed
    // is first made the current one.
    connect(listFiltro, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        listFiltro->setCurrentItem(item);
        listFiltroClickCheck();
    });
    // Tints rows by level and draws the check column as a picture. Selected cells are left alone,
    // so the tint does not cover the selection.
    gridContas->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        if (sel)
            return;
        const vk::ui::DataSetModel& m = g.dataSetModel();
        const QColor cor = corDoNivel(m.value(i.row(), QStringLiteral("nivel")).toInt());
        const QString campo = m.column(i.column()).fieldName;
        if (cor.isValid())
            p.fillRect(r, cor);
        // The fills cover what the cell showed. The check column then gets its picture on a plain
        // or tinted ground, a tinted text cell is drawn again, and an untinted one has lost
        // nothing.
        if (campo.compare(kSelect, Qt::CaseInsensitive) == 0) {
            if (!cor.isValid())
                p.fillRect(r, g.palette().color(QPalette::Base));
            const bool marcada = m.value(i.row(), campo).toBool();
            const QPixmap& figura = marcada ? ger_uteis->ImgCheck : ger_uteis->imgunCheck;
            if (!figura.isNull())
                p.drawPixmap(r.left() + 2, r.top() + 1, figura);
        } else if (cor.isValid()) {
            g.DefaultDrawColumnCell(p, r, i);
        }
    });
    gridContas->installEventFilter(this);
}

TfrmBuscaCXContasCaixa::~TfrmBuscaCXContasCaixa() = default;

QColor TfrmBuscaCXContasCaixa::corDoNivel(int nivel) const
{
    return vk::core::corDoNivelConta(nivel, NivelLancamento);
}

// Fills the in-memory table from ContasC down to the configured posting level. Raises DbError when
// the cash data module is not there; without configGeral the level is 0. Each row comes in
// unchecked, so marks from an earlier search do not survive.
void TfrmBuscaCXContasCaixa::OpenFile(const QString& tipo)
{
    NivelLancamento = configGeral ? int(configGeral->BuscaNumero(QStringLiteral("edtNroNiveisCaixa"))) : 0;
    if (!dtmCaixaVKQ)
        throw vk::db::DbError(QStringLiteral("O módulo do caixa geral não está aberto."));
    dtmCaixaVKQ->dtmConectBanco(true);
    vk::db::Query q(dtmCaixaVKQ->dtbCaixaVKQ, &dtmCaixaVKQ->ibtCaixaVKQ);
    QString sql = QStringLiteral("Select * from ContasC\nWhere Cod_nivel<= :nivel");
    if (!tipo.trimmed().isEmpty())
        sql += QStringLiteral(" and Tip_con = :tipo");
    q.setSql(sql + QStringLiteral("\nOrder by cod_n1,cod_n2,cod_n3,cod_n4,cod_n5,cod_n6,nom_con"));
    q.setParam(QStringLiteral("nivel"), NivelLancamento);
    if (!tipo.trimmed().isEmpty())
        q.setParam(QStringLiteral("tipo"), tipo.trimmed());
    q.Open();

    // The grid is kept from following the load row by row. An index or filter left from the last
    // search is dropped first, so rows go in as the query orders them and none is hidden.
    tblPcContas.DisableControls();
    tblPcContas.setIndexFieldNames(QString());
    tblPcContas.setFiltered(false);
    tblPcContas.CreateDataSet();
    for (; !q.Eof(); q.Next()) {
        QList<int> codigos;
        for (int k = 1; k <= 6; ++k)
            codigos << q.FieldByName(campoN(k)).AsInteger();
        const int nivel = q.FieldByName(QStringLiteral("cod_nivel")).AsInteger();
        QVariantList linha{q.FieldByName(QStringLiteral("cod_con")).AsInteger()};
        for (int c : codigos)
            linha << c;
        // The name is indented three spaces for each level below the first: level 3 gives 3 * (3 -
        // 1) = 6 spaces, levels 0 and 1 give none. done trims this off again.
        linha << nivel << vk::busca::codigoPlano(codigos, nivel)
              << QString(3 * std::max(0, nivel - 1), QLatin1Char(' ')) + q.FieldByName(QStringLiteral("nom_con")).AsString()
              << q.FieldByName(QStringLiteral("tip_con")).AsString() << false;
        tblPcContas.AppendRecord(linha);
    }
    tblPcContas.First();
    // Sorting by the six codes keeps a branch together under its head, which has zeros below its
    // own level: 1,2,0,0,0,0 comes before 1,2,5,0,0,0.
    tblPcContas.setIndexFieldNames(QStringLiteral("cod_n1;cod_n2;cod_n3;cod_n4;cod_n5;cod_n6"));
    tblPcContas.First();
    tblPcContas.EnableControls();
}

void TfrmBuscaCXContasCaixa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Buttons, menu and columns are set up once, and not before ger_uteis exists. The rest runs at
// each showing, because MultiSelecao may differ from the last time.
void TfrmBuscaCXContasCaixa::FormActivate()
{
    if (PrimeiraVez && ger_uteis) {
        Tger_uteis& u = *ger_uteis;
        vesteTitulo(QStringLiteral("Consulta de contas de caixa"));
        u.configuraBotoesSpeed(QStringLiteral("Sair"), QString(), btnVoltar, 1, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("consulta da conta"), btnok, 2, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("consulta da conta"), btnCancelar, 3, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 3, tolBar, 0);
        u.configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnFirst, 1, tolBar_de_baixo);
        u.configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnPrior, 2, tolBar_de_baixo);
        u.configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnNext, 3, tolBar_de_baixo);
        u.configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnLast, 4, tolBar_de_baixo);
        vesteMenuRapido(kChave);
        gridContas->setGridColumns({{QString(), kSelect, 40, false, QColor()},
                                    {QString::fromUtf8("Código do plano"), QStringLiteral("desc_PC"), 133, true, QColor()},
                                    {QString::fromUtf8("Nível"), QStringLiteral("nivel"), 31, true, QColor()},
                                    {QStringLiteral("Conta"), QStringLiteral("Nome_con"), 320, true, QColor()},
                                    {QStringLiteral("D / C"), QStringLiteral("tip_con"), 40, true, QColor()}});
        // Comes before the loop over the columns, so the check column follows MultiSelecao
        // whatever the loaded layout holds.
        u.ConfigColunasGrid(gridContas, QStringLiteral("load"), kChave, false);
        PrimeiraVez = false;
    }
    // The check column only in multi-selection.
    for (int i = 0; i < gridContas->columnCountShown(); ++i)
        gridContas->setColumnHidden(i, !MultiSelecao && gridContas->columnAt(i).fieldName.compare(kSelect, Qt::CaseInsensitive) == 0);
    CodigoConta = QStringLiteral("0");
    PlanoConta = QStringLiteral("0");
    vk::ui::realign(pnlPrincipal);
    gridContas->setFocus();
}

QList<int> TfrmBuscaCXContasCaixa::codigosAtuais() const
{
    QList<int> c;
    for (int k = 1; k <= 6; ++k)
        c << tblPcContas.FieldByName(campoN(k)).AsInteger();
    return c;
}

bool TfrmBuscaCXContasCaixa::localizaCodigos(const QList<int>& codigos)
{
    QVariantList valores;
    for (int c : codigos)
        valores << c;
    return tblPcContas.Locate(QStringLiteral("cod_n1;cod_n2;cod_n3;cod_n4;cod_n5;cod_n6"), valores);
}

// Works on the current row, so the caller must have moved there first. The check field is not part
// of the index, so posting it does not re-sort the row while selectPraFrente walks the table.
void TfrmBuscaCXContasCaixa::marcaLinha(bool valor)
{
    tblPcContas.Edit();
    tblPcContas.FieldByName(kSelect).setValue(valor);
    tblPcContas.Post();
}

// Flips the clicked row and, in multi-selection, carries the new state through its branch.
// Checking the level 2 row 1,2 calls selectPraFrente(3) for what lies below and selectPraTraz(1)
// for its head.
void TfrmBuscaCXContasCaixa::gridContasCellClick(int coluna)
{
    if (tblPcContas.IsEmpty() || gridContas->columnAt(coluna).fieldName.compare(kSelect, Qt::CaseInsensitive) != 0)
        return;
    m_estado = !tblPcContas.FieldByName(kSelect).AsBoolean();
    marcaLinha(m_estado);
    // Taken before the cascade, which moves the table's cursor and compares other rows with these
    // values.
    m_nivel = tblPcContas.FieldByName(QStringLiteral("nivel")).AsInteger();
    m_codigos = codigosAtuais();
    if (!MultiSelecao)
        return;
    gridContas->hide();
    tblPcContas.DisableControls();
    // Checking or unchecking a group does the same to everything under it; checking also
    // checks its ancestors, unchecking leaves them as they are.
    selectPraFrente(m_nivel + 1);
    if (m_estado)
        for (int k = 1; k < m_nivel; ++k)
            selectPraTraz(k);
    // The cascade leaves the cursor elsewhere, so the clicked row is found again by its codes
    // before the grid follows the table once more.
    localizaCodigos(m_codigos);
    tblPcContas.EnableControls();
    gridContas->show();
}

// Gives m_estado to the rows at this level or deeper whose first nivel - 1 codes equal those of
// the clicked row. After a click on 1,2 nivel is 3 and two codes are compared: 1,2,5 matches,
// 1,3,1 fails on the second.
void TfrmBuscaCXContasCaixa::selectPraFrente(int nivel)
{
    const int prefixo = nivel - 1;
    for (tblPcContas.First(); !tblPcContas.Eof(); tblPcContas.Next()) {
        if (tblPcContas.FieldByName(QStringLiteral("nivel")).AsInteger() < nivel)
            continue;
        const QList<int> c = codigosAtuais();
        bool mesmoRamo = true;
        for (int k = 0; k < prefixo && mesmoRamo; ++k)
            mesmoRamo = c[k] == m_codigos.value(k);
        if (mesmoRamo && tblPcContas.FieldByName(kSelect).AsBoolean() != m_estado)
            marcaLinha(m_estado);
    }
}

// The ancestor's codes are the clicked row's first nivel codes with zeros after them: for 1,2,5
// and nivel 2 that is 1,2,0,0,0,0. An ancestor that was not loaded, for instance because OpenFile
// was limited to another account type, is passed over silently.
void TfrmBuscaCXContasCaixa::selectPraTraz(int nivel)
{
    QList<int> ancestral;
    for (int k = 0; k < 6; ++k)
        ancestral << (k < nivel ? m_codigos.value(k) : 0);
    if (localizaCodigos(ancestral) && tblPcContas.FieldByName(QStringLiteral("nivel")).AsInteger() == nivel)
        marcaLinha(true);
}

// A single account is accepted only at the posting level: with NivelLancamento 4 a level 3 row
// brings the message and the window stays open. Multi-selection takes any level and does not ask
// whether something is checked. An empty table is refused in both modes.
void TfrmBuscaCXContasCaixa::btnOk_Click()
{
    if (!tblPcContas.IsEmpty()
        && (MultiSelecao || tblPcContas.FieldByName(QStringLiteral("nivel")).AsInteger() == NivelLancamento)) {
        accept();
        return;
    }
    ger_uteis->Confirma(QString::fromUtf8("Nível da conta selecionada não permite digitação de movimento."),
                        QStringLiteral("Mensagem"), 3);
    gridContas->setFocus();
}

// Enter in the grid confirms like the OK button. Returning true keeps the key from the grid
// itself.
bool TfrmBuscaCXContasCaixa::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == gridContas && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            btnOk_Click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmBuscaCXContasCaixa::gridContasDblClick()
{
    if (!MultiSelecao)
        btnOk_Click();
}

void TfrmBuscaCXContasCaixa::btnCancelarClick() { reject(); }
void TfrmBuscaCXContasCaixa::btnVoltarClick() { reject(); }

void TfrmBuscaCXContasCaixa::listFiltroClickCheck()
{
    if (ger_uteis)
        ger_uteis->AtivaFiltroSql(kChave, nullptr, &tblPcContas, gridContas, listFiltro);
}

// Clears the results first, so a cancelled search or an empty table yields "0" codes and blank
// texts, not an earlier choice. Since MultiSelecao is switched off here, the caller has to set it
// before each multi-selection.
void TfrmBuscaCXContasCaixa::done(int resultado)
{
    PlanoConta = QStringLiteral("0");
    CodigoConta = QStringLiteral("0");
    NomeConta.clear();
    TipoConta.clear();
    if (resultado == QDialog::Accepted && !tblPcContas.IsEmpty()) {
        PlanoConta = vk::busca::codigoPlano(codigosAtuais(), 6);
        CodigoConta = tblPcContas.FieldByName(QStringLiteral("cod_con")).AsString();
        TipoConta = tblPcContas.FieldByName(QStringLiteral("tip_con")).AsString();
        NomeConta = tblPcContas.FieldByName(QStringLiteral("Nome_con")).AsString().trimmed();
        // Rows are read by index, without moving the cursor. Only CodigoConta changes to the
        // checked accounts; plan, name and type stay those of the current row.
        if (MultiSelecao) {
            QStringList marcadas;
            for (int i = 0; i < tblPcContas.rowCount(); ++i)
                if (tblPcContas.valueAt(i, tblPcContas.fieldIndex(kSelect)).toBool())
                    marcadas << vk::db::Field::textOf(tblPcContas.valueAt(i, 0));
            CodigoConta = vk::busca::retornoContasMulti(marcadas);
        }
    }
    MultiSelecao = false;
    QDialog::done(resultado);
}
