/*
 * Lets the user pick sales deliveries from a grid, with the items of the current delivery in a
 * second grid below it. One of the filter methods writes its conditions into the lines of a SQL
 * statement; the first show then runs that statement once, copies the rows into an in-memory table
 * and applies sorting, filters and tick marks there. Each change of the current row reopens the
 * item query for that delivery number. Deleting and printing are delegated to callables held by
 * the window, and the ticked deliveries are read back as a list of numbers. Filters and callables
 * therefore have to be set before the window is first shown.
 */
#include "core/frmEntregaPedidos_V2_Busca.h"

#include "core/ger_uteis.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NumberFormat.h"

#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>

TfrmEntregaPedidos_V2_Busca* frmEntregaPedidos_V2_Busca = nullptr;

namespace {

// Key under which filters, sort orders and column layouts are looked up. Loading and saving the
// columns both use it, so a changed text would no longer find what was stored under the old one.
const QString kChave = QStringLiteral("frmEntregaPedidos_V2_Busca");

// Turns a missing data module into a DbError with a readable message instead of a null
// dereference. Both the constructor and montaLista go through it, so the window cannot even be
// built before the module exists.
TdtmAplicativo& principal()
{
    if (!dtmAplicativo)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));
    return *dtmAplicativo;
}

} // namespace

// Builds the controls, the memory table, the item query and the signal wiring, but reads no
// deliveries. That waits for FormActivate, which leaves room to choose a filter and set the
// callables in between.
TfrmEntregaPedidos_V2_Busca::TfrmEntregaPedidos_V2_Busca(QWidget* parent) : TJanelaBusca(parent, true)
{
    setObjectName(QStringLiteral("frmEntregaPedidos_V2_Busca"));
    setWindowTitle(QStringLiteral("Busca entregas"));
    resize(1000, 650);
    GridItens = cria<vk::ui::DataGrid>(pnlPrincipal, "GridItens");
    gridentrega = cria<vk::ui::DataGrid>(pnlPrincipal, "gridentrega");
    btnVoltar = cria<QToolButton>(tolBar, "btnVoltar");
    btnGeranota = cria<QToolButton>(tolBar, "btnGeranota");
    btnGeranota->setText(QStringLiteral("Gerar nota fiscal"));
    // Hidden by default; whoever opens the window shows it beforehand to get the invoice mode, and
    // FormActivate reads that state back.
    btnGeranota->hide();
    btntodos = cria<QToolButton>(tolBar, "btntodos");
    btnNenhum = cria<QToolButton>(tolBar, "btnNenhum");
    btnEliminar = cria<QToolButton>(tolBar, "btnEliminar");
    btnImprimir = cria<QToolButton>(tolBar, "btnImprimir");
    btnEliminar->hide();
    btnImprimir->hide();
    edtOrdem = cria<QComboBox>(tolBar, "edtOrdem");
    edtPesquisa = cria<vk::ui::DBSearchEdit>(tolBar, "edtPesquisa");

    // The statement is kept as numbered lines, and the empty ones are slots for conditions. Slot 5
    // lies between the inner FROM and GROUP BY, so it takes a WHERE; slot 12 follows the outer
    // join conditions, so it takes an AND. Adding or removing a line above them shifts these
    // indexes and breaks the filter methods. Slots left empty become blank lines in the SQL.
    linhasCupom = {QStringLiteral("Select * "),
                   QStringLiteral("from cupom_fiscal C, "),
                   QStringLiteral("( Select e.nro_ent, e.nro_cupom, e.nro_cx, e.data_entrega, e.NOTA_IMP "),
                   QStringLiteral("    from itens_entrega e"),
                   QString(),
                   QString(),
                   QString(),
                   QStringLiteral("    group by e.nro_ent, e.nro_cupom, e.nro_cx, e.data_entrega,"),
                   QStringLiteral(" e.nota_imp ) te"),
                   QString(),
                   QStringLiteral("where c.nro_cupom = te.nro_cupom"),
                   QStringLiteral("and     c.nro_cx        = te.nro_cx"),
                   QString(),
                   QString(),
                   QString(),
                   QString(),
                   QStringLiteral("order by te.data_entrega")};

    using vk::db::FieldType;
    // The order of these fields is a contract with AppendRecord in montaLista, which passes its
    // values by position. A field added or moved here needs the same change there.
    vk::db::MemTable& t = tblCupom_DataSet;
    for (const char* c : {"Nro_cupom", "Nro_cx"})
        t.addField(QLatin1String(c), FieldType::Integer);
    t.addField(QStringLiteral("Data_cupom"), FieldType::Date);
    for (const char* c : {"Cod_cli", "Cod_ven"})
        t.addField(QLatin1String(c), FieldType::Integer);
    for (const char* c : {"Vlr_pro", "Vlr_acr", "Vlr_des", "Sub_tot", "Vlr_pag", "vlr_tro"})
        t.addField(QLatin1String(c), FieldType::Numeric, 0, 2);
    t.addField(QStringLiteral("tip_ven"), FieldType::String, 5);
    t.addField(QStringLiteral("Nom_cli"), FieldType::String, 50);
    t.addField(QStringLiteral("End_cli"), FieldType::String, 50);
    t.addField(QStringLiteral("cpf_cli"), FieldType::String, 18);
    t.addField(QStringLiteral("operador"), FieldType::String, 30);
    t.addField(QStringLiteral("cid_cli"), FieldType::String, 30);
    t.addField(QStringLiteral("Entrega_pendente"), FieldType::String, 1);
    t.addField(QStringLiteral("Nro_ent"), FieldType::Integer);
    t.addField(QStringLiteral("Data_entrega"), FieldType::Date);
    t.addField(QStringLiteral("Ped_bon"), FieldType::String, 20);
    t.addField(QStringLiteral("nota_imp"), FieldType::String, 3);
    // The tick mark exists in memory only: it is not read from the database and starts as false
    // for each row loaded.
    t.addField(QStringLiteral("Select"), FieldType::Boolean);
    t.CreateDataSet();

    TdtmAplicativo& dm = principal();
    m_itens = std::make_unique<vk::db::Query>(dm.dtbAplicativo, &dm.ibtAplicativo);
    // Itens_entrega is matched to itenscupom on coupon, register, item number and date together,
    // so the grade comes from the very item that was sold. These are inner joins: a delivered item
    // without its product or its sale item does not appear.
    m_itens->setSql(QStringLiteral("select  i.COD_MER,  i.DATA_CUPOM,  i.DATA_ENTREGA, \n"
                                   " i.NRO_CUPOM,  i.NRO_CX,  i.NRO_ENT,  i.NRO_ITEM,  i.QTD_ENT,  \n"
                                   "i.SUB_TOT,  i.UNI_MER,  i.VLR_VEN, m.nom_mer, ic.grade, ic.id_grade\n"
                                   "from ITENS_entrega i, Mercadorias m,  itenscupom Ic\n"
                                   "where  i.nro_ent     = :Nro_ent \n"
                                   "and i.cod_mer        = m.cod_red \n"
                                   "and ic.nro_cupom   = i.nro_cupom \n"
                                   "and ic.nro_cx          = i.nro_cx \n"
                                   "and ic.nro_item       = i.nro_item \n"
                                   "and ic.data_cupom = i.data_cupom\n"
                                   "order by i.Nro_Item"));

    gridentrega->setDataSet(&tblCupom_DataSet);
    gridentrega->setGridColumns({{QStringLiteral("Cupom"), QStringLiteral("Nro_cupom"), 70, true, QColor()},
                                 {QString::fromUtf8("Entrega Nº"), QStringLiteral("Nro_ent"), 70, true, QColor()},
                                 {QStringLiteral("Data"), QStringLiteral("Data_cupom"), 80, true, QColor()},
                                 {QStringLiteral("Data da entrega"), QStringLiteral("Data_entrega"), 100, true, QColor()},
                                 {QStringLiteral("Cliente"), QStringLiteral("Nom_cli"), 320, true, QColor()},
                                 {QStringLiteral("Pendente"), QStringLiteral("Entrega_pendente"), 60, true, QColor()},
                                 {QStringLiteral("Selecionar"), QStringLiteral("Select"), 70, false, QColor()},
                                 {QStringLiteral("Nota impressa"), QStringLiteral("nota_imp"), 90, true, QColor()}});
    GridItens->setDataSet(m_itens.get());
    // Quantities and amounts read as the user writes them (17,50).
    GridItens->dataSetModel().setNumberFormat(vk::ui::regionalFormat(), {{QStringLiteral("QTD_ENT"), 3}, {QStringLiteral("VLR_VEN"), 2}, {QStringLiteral("SUB_TOT"), 2}});
    GridItens->setGridColumns({{QStringLiteral("Item"), QStringLiteral("NRO_ITEM"), 50, true, QColor()},
                               {QStringLiteral("Entrega"), QStringLiteral("NRO_ENT"), 70, true, QColor()},
                               {QStringLiteral("Reduzido"), QStringLiteral("COD_MER"), 70, true, QColor()},
                               {QStringLiteral("Produto"), QStringLiteral("NOM_MER"), 320, true, QColor()},
                               {QStringLiteral("Unidade"), QStringLiteral("UNI_MER"), 70, true, QColor()},
                               {QStringLiteral("Quantidade Entregue"), QStringLiteral("QTD_ENT"), 140, true, QColor()},
                               {QStringLiteral("Unitário"), QStringLiteral("VLR_VEN"), 100, true, QColor()},
                               {QStringLiteral("Sub total"), QStringLiteral("SUB_TOT"), 100, true, QColor()}});

    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnGeranota, &QToolButton::clicked, this, &TfrmEntregaPedidos_V2_Busca::btnGeranotaClick);
    connect(btntodos, &QToolButton::clicked, this, &TfrmEntregaPedidos_V2_Busca::btntodosClick);
    connect(btnNenhum, &QToolButton::clicked, this, &TfrmEntregaPedidos_V2_Busca::btnNenhumClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmEntregaPedidos_V2_Busca::btnEliminarClick);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmEntregaPedidos_V2_Busca::btnImprimirClick);
    // Only the column is passed on; the handler works on the table's current record, which the
    // click has to have made current already.
    connect(gridentrega, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { gridentregaCellClick(i.column()); });
    // This keeps the two grids in step: moving to another delivery reloads its items.
    connect(&gridentrega->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { abreItens(); });
    // The activated signal fires on a choice by the user, not when code changes the index, so
    // filling the combo does not trigger a sort.
    connect(edtOrdem, &QComboBox::activated, this, [this] {
        QString campo;
        ger_uteis->PesquisaOrdem_DataSet(kChave, edtOrdem->currentText(), &tblCupom_DataSet, edtPesquisa, campo);
    });
    connect(listFiltro, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Ticking a check box need not move the list's current row, so the changed item is made
        // current before the list is handed over.
        listFiltro->setCurrentItem(item);
        ger_uteis->AtivaFiltroSql(kChave, nullptr, &tblCupom_DataSet, gridentrega, listFiltro);
    });
    // The shared painter draws every cell first; cells of the Select column are then covered with
    // the base colour and given a check image, which hides the boolean's own text. If the image is
    // null the cell stays blank.
    gridentrega->setOnDrawColumnCell([](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        ger_uteis->gridDrawColumnCell(g, p, r, i, sel);
        const QString campo = g.dataSetModel().column(i.column()).fieldName;
        if (campo.compare(QLatin1String("Select"), Qt::CaseInsensitive) != 0)
            return;
        const bool marcada = g.dataSetModel().value(i.row(), campo).toBool();
        const QPixmap& figura = marcada ? ger_uteis->ImgCheck : ger_uteis->imgunCheck;
        p.fillRect(r, g.palette().color(QPalette::Base));
        if (!figura.isNull())
            p.drawPixmap(r.left() + 2, r.top() + 1, figura);
    });
}

// Defined here, where Query is a complete type, as destroying the smart pointer m_itens requires.
TfrmEntregaPedidos_V2_Busca::~TfrmEntregaPedidos_V2_Busca() = default;

// Restricts the list to one coupon number, on whatever register. It only rewrites slots 5 and 12,
// so it takes effect at the next montaLista, and a later call to any filter method replaces it.
void TfrmEntregaPedidos_V2_Busca::filtraVenda(int nroCupom)
{
    // The leading zero does not alter the value: coupon 123 gives "= 0123", which is still 123.
    // The inner condition limits the rows before grouping, the one in slot 12 limits the coupons
    // joined to them.
    linhasCupom[5] = QStringLiteral(" where e.nro_cupom = 0") + QString::number(nroCupom);
    linhasCupom[12] = QStringLiteral(" and c.nro_cupom = 0") + QString::number(nroCupom);
}

// Adds the register to the condition, for coupon numbers that occur on more than one register.
// Coupon 45 on register 2 gives "e.nro_cupom = 045 and e.nro_cx = 02" in the inner part.
void TfrmEntregaPedidos_V2_Busca::filtraVenda(int nroCupom, int nroCaixa)
{
    linhasCupom[5] = QStringLiteral(" where e.nro_cupom = 0%1 and e.nro_cx = 0%2").arg(nroCupom).arg(nroCaixa);
    linhasCupom[12] = QStringLiteral(" and c.nro_cupom = 0%1 and c.nro_cx = 0%2").arg(nroCupom).arg(nroCaixa);
}

// Restricts the list to one delivery. The outer condition uses te, since the delivery number comes
// from the grouped subquery; a delivery covering several coupons still gives one row for each.
void TfrmEntregaPedidos_V2_Busca::filtraEntrega(int nroEntrega)
{
    linhasCupom[5] = QStringLiteral(" where e.nro_ent=0") + QString::number(nroEntrega);
    linhasCupom[12] = QStringLiteral(" and     te.nro_ent=0") + QString::number(nroEntrega);
}

// Runs the assembled statement and replaces the memory table's contents, so earlier tick marks are
// lost. The query is local, and the grid keeps working from the copy after it is gone.
void TfrmEntregaPedidos_V2_Busca::montaLista()
{
    TdtmAplicativo& dm = principal();
    vk::db::Query tblCupom(dm.dtbAplicativo, &dm.ibtAplicativo);
    tblCupom.setSql(linhasCupom.join(QLatin1Char('\n')));
    tblCupom.Open();
    vk::db::MemTable& t = tblCupom_DataSet;
    // Controls stay detached while the rows are replaced, so the grid does not have to follow each
    // append.
    t.DisableControls();
    t.EmptyDataSet();
    auto f = [&tblCupom](const char* nome) { return tblCupom.FieldByName(QLatin1String(nome)); };
    for (; !tblCupom.Eof(); tblCupom.Next()) {
        // Values go in by position, in the order the constructor declared the fields. The dates
        // are passed as raw values rather than converted. The printed flag becomes display text:
        // "T", with surrounding blanks ignored, gives "Sim", and anything else, empty included,
        // gives "Não".
        t.AppendRecord({f("nro_cupom").AsInteger(), f("nro_cx").AsInteger(), f("data_cupom").value(), f("cod_cli").AsInteger(),
                        f("cod_ven").AsInteger(), f("vlr_pro").AsFloat(), f("vlr_acr").AsFloat(), f("vlr_des").AsFloat(),
                        f("sub_tot").AsFloat(), f("vlr_pag").AsFloat(), f("vlr_tro").AsFloat(), f("tip_ven").AsString(),
                        f("nom_cli").AsString(), f("end_cli").AsString(), f("cpf_cli").AsString(), f("operador").AsString(),
                        f("cid_cli").AsString(), f("entrega_pendente").AsString(), f("nro_ent").AsInteger(),
                        f("data_entrega").value(), f("ped_bon").AsString(),
                        f("nota_imp").AsString().trimmed() == QLatin1String("T") ? QStringLiteral("Sim") : QString::fromUtf8("Não"),
                        false});
    }
    t.First();
    t.EnableControls();
    // Called directly so that the item grid is also brought up to date when the list came back
    // empty.
    abreItens();
}

// Reloads the items for the current delivery. The query is closed first so the new number applies
// to a fresh run; with no current delivery it stays closed and the refresh leaves the grid without
// old items.
void TfrmEntregaPedidos_V2_Busca::abreItens()
{
    m_itens->Close();
    if (tblCupom_DataSet.Active() && !tblCupom_DataSet.IsEmpty()) {
        m_itens->setParam(QStringLiteral("Nro_ent"), tblCupom_DataSet.FieldByName(QStringLiteral("Nro_ent")).AsInteger());
        m_itens->Open();
    }
    GridItens->refresh();
}

// Reads the marks by row index, so the current record does not move. Numbers come in table order
// and are not made unique: a delivery ticked on two coupon rows is returned twice. With nothing
// ticked the list is empty.
QList<int> TfrmEntregaPedidos_V2_Busca::entregasSelecionadas() const
{
    QList<int> r;
    const int sel = tblCupom_DataSet.fieldIndex(QStringLiteral("Select"));
    const int ent = tblCupom_DataSet.fieldIndex(QStringLiteral("Nro_ent"));
    for (int i = 0; i < tblCupom_DataSet.rowCount(); ++i)
        if (tblCupom_DataSet.valueAt(i, sel).toBool())
            r << tblCupom_DataSet.valueAt(i, ent).toInt();
    return r;
}

void TfrmEntregaPedidos_V2_Busca::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Does the one-time setup and the first load. Later shows return at once and keep the rows and
// marks as they were. If ger_uteis is still null the flag stays untouched, so the next show tries
// again.
void TfrmEntregaPedidos_V2_Busca::FormActivate()
{
    if (!m_primeiraVez || !ger_uteis)
        return;
    m_primeiraVez = false;
    Tger_uteis& u = *ger_uteis;
    vesteTitulo(QStringLiteral("Busca Entrega de pedidos realizados"));
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 0);
    // The state is noted before the button is configured and put back afterwards. isHidden is used
    // because it reports an explicit hide, while isVisible also depends on the parent windows
    // being shown.
    const bool geraNota = !btnGeranota->isHidden();
    u.configuraBotoesSpeed(QStringLiteral("CONFIRMAR"), QStringLiteral("entrega selecionada"), btnGeranota, 2, tolBar, 0);
    btnGeranota->setVisible(geraNota);
    u.configuraBotoesSpeed(QStringLiteral("Todos"), QString(), btntodos, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Nenhum"), QString(), btnNenhum, 5, tolBar, 0);
    // Deleting is offered only outside the invoice mode and when there is a callable to carry it
    // out; printing depends on its callable alone.
    const bool elimina = !geraNota && eliminaEntrega;
    if (elimina) u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("entrega"), btnEliminar, 3, tolBar, 0);
    btnEliminar->setVisible(elimina);
    if (imprimeEntrega) u.configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("entrega"), btnImprimir, 6, tolBar, 0);
    btnImprimir->setVisible(bool(imprimeEntrega));
    // The item grid gets half the panel less 65 pixels, but at least 60: a panel 600 high gives
    // 235, one 200 high would give 35 and so gets 60. The delivery grid then fills the rest.
    GridItens->resize(GridItens->width(), std::max(60, pnlPrincipal->height() / 2 - 65));
    vk::ui::setAlign(GridItens, vk::ui::Align::Bottom);
    vk::ui::setAlign(gridentrega, vk::ui::Align::Client);
    vesteMenuRapido(kChave);
    edtPesquisa->setGrid(gridentrega);
    u.ConfiguraPesquisaRapida(this, kChave, tolBar, 7, edtOrdem, edtPesquisa);
    u.ConfigColunasGrid(gridentrega, QStringLiteral("load"), kChave, false);
    u.ConfigColunasGrid(GridItens, QStringLiteral("load"), kChave, true);
    montaLista();
    QString condicoes;
    u.AtivaComandoFiltroClientDataSet(kChave, QString(), condicoes, listFiltro, &tblCupom_DataSet, QString());
    vk::ui::realign(pnlPrincipal);
}

// Only closes the window with the accepted result; no invoice is produced here. Nothing checks the
// marks, so entregasSelecionadas may be empty after an accept.
void TfrmEntregaPedidos_V2_Busca::btnGeranotaClick() { accept(); }

// Works on the current row, not on the ticked ones. The row leaves the memory table only after the
// user confirms and eliminaEntrega returns true, so a refused or failed removal leaves the list
// unchanged.
void TfrmEntregaPedidos_V2_Busca::btnEliminarClick()
{
    vk::db::MemTable& t = tblCupom_DataSet;
    if (!eliminaEntrega || !t.Active() || t.IsEmpty() || !ger_uteis) return;
    if (!ger_uteis->Confirma(QStringLiteral("Confirma exclusao da entrega ?"), QStringLiteral("Pergunta"), 12)) return;
    const int numero = t.FieldByName(QStringLiteral("Nro_ent")).AsInteger();
    if (!eliminaEntrega(numero)) return;
    // The removed delivery leaves the list.
    t.Delete();
    // Shows the items of the row that is now current, or clears the item grid if the last delivery
    // is gone.
    abreItens();
}

void TfrmEntregaPedidos_V2_Busca::btnImprimirClick()
{
    vk::db::MemTable& t = tblCupom_DataSet;
    if (!imprimeEntrega || !t.Active() || t.IsEmpty()) return;
    imprimeEntrega(t.FieldByName(QStringLiteral("Nro_ent")).AsInteger());
}

// Flips the mark of the current record when the click fell in the Select column. The column is
// recognised by field name rather than by position, so it is still found in a rearranged layout.
void TfrmEntregaPedidos_V2_Busca::gridentregaCellClick(int coluna)
{
    vk::db::MemTable& t = tblCupom_DataSet;
    if (t.IsEmpty() || gridentrega->columnAt(coluna).fieldName.compare(QLatin1String("Select"), Qt::CaseInsensitive) != 0)
        return;
    const bool atual = t.FieldByName(QStringLiteral("Select")).AsBoolean();
    t.Edit();
    t.FieldByName(QStringLiteral("Select")).setValue(!atual);
    t.Post();
}

// Sets the same mark on the rows by walking the table, which moves the current record; it ends on
// the first row rather than where the user was. An empty table skips the loop.
void TfrmEntregaPedidos_V2_Busca::marcaTodos(bool valor)
{
    vk::db::MemTable& t = tblCupom_DataSet;
    t.DisableControls();
    for (t.First(); !t.Eof(); t.Next()) {
        t.Edit();
        t.FieldByName(QStringLiteral("Select")).setValue(valor);
        t.Post();
    }
    t.First();
    t.EnableControls();
}

void TfrmEntregaPedidos_V2_Busca::btntodosClick() { marcaTodos(true); }
void TfrmEntregaPedidos_V2_Busca::btnNenhumClick() { marcaTodos(false); }

// QDialog's accept and reject both end here, so the column layouts are saved whichever way the
// window closes. The flag check skips a window that was never activated: its columns were not
// loaded, and saving them would overwrite the stored layout with the defaults. Key and last
// argument match those of the load calls.
void TfrmEntregaPedidos_V2_Busca::done(int resultado)
{
    if (ger_uteis && !m_primeiraVez) {
        ger_uteis->ConfigColunasGrid(gridentrega, QStringLiteral("save"), kChave, false);
        ger_uteis->ConfigColunasGrid(GridItens, QStringLiteral("save"), kChave, true);
    }
    QDialog::done(resultado);
}
