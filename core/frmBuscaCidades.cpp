/*
 * Lets the user pick a city, a country or an entry of the shop's city list on three tab pages and
 * leaves the choice in public fields, with ModoBusca telling which kind it is. The constructor
 * loads the IBGE tables, opens the list and links the cities to the current state, so moving in
 * the state grid refilters the city grid. FormActivate moves the tables to the values the caller
 * preset, and btnOkClick copies the current row of the page in view. The IBGE tables may be shared
 * with other screens, so done and the destructor undo the link.
 */
#include "core/frmBuscaCidades.h"

#include "core/negocio/TabelasIbge.h"
#include "base/frmfuncvkq.h"
#include "core/ger_uteis.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalDoor.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/Table.h>

#include <QEvent>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A search box types in upper case, as the lists are kept.
void emMaiusculas(vk::ui::DBSearchEdit* e)
{
    // textEdited reports typing by the user and not setText, so the correction does not trigger
    // itself again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper())
            e->setText(t.toUpper());
    });
}

} // namespace

TfrmBuscaCidades::TfrmBuscaCidades(QWidget* parent) : TJanelaBusca(parent, false)
{
    setObjectName(QStringLiteral("frmBuscaCidades"));
    resize(900, 600);
    if (ger_uteis)
        ger_uteis->ConfiguraPadraoModal(this, false);
    // Has to come before the list table is built below, which dereferences dtmAplicativo.
    if (!dtmAplicativo)
        throw vk::db::DbError(QStringLiteral("O módulo de dados principal não está aberto."));

    btnSair = cria<QToolButton>(tolBar, "btnSair");
    btnOk = cria<QToolButton>(tolBar, "btnOk");
    btnEliminaCidade = cria<QToolButton>(tolBar, "btnEliminaCidade");
    btnCancelar = cria<QToolButton>(tolBar, "btnCancelar");
    page = cria<QTabWidget>(pnlPrincipal, "page");
    vk::ui::setAlign(page, vk::ui::Align::Client);
    tabCidades = cria<QWidget>(nullptr, "tabCidades");
    tabPaises = cria<QWidget>(nullptr, "tabPaises");
    tabListaCidade = cria<QWidget>(nullptr, "tabListaCidade");
    page->addTab(tabCidades, QStringLiteral("Cidades - Tabela do IBGE"));
    page->addTab(tabPaises, QString::fromUtf8("Países - Tabela do IBGE"));
    page->addTab(tabListaCidade, QStringLiteral("Lista de cidades e CEPs - Tabela do VORLEN"));

    gridEst = cria<vk::ui::DataGrid>(tabCidades, "gridEst");
    gridEst->setGeometry(5, 40, 250, 450);
    gridCid = cria<vk::ui::DataGrid>(tabCidades, "gridCid");
    gridCid->setGeometry(260, 40, 420, 450);
    edtpescidade = cria<vk::ui::DBSearchEdit>(tabCidades, "edtpescidade");
    edtpescidade->setGeometry(260, 8, 250, 24);
    gridPais = cria<vk::ui::DataGrid>(tabPaises, "gridPais");
    gridPais->setGeometry(5, 40, 500, 450);
    edtpespais = cria<vk::ui::DBSearchEdit>(tabPaises, "edtpespais");
    edtpespais->setGeometry(5, 8, 250, 24);
    gridLista = cria<vk::ui::DataGrid>(tabListaCidade, "gridLista");
    gridLista->setGeometry(5, 40, 500, 450);
    edtpescidadecep = cria<vk::ui::DBSearchEdit>(tabListaCidade, "edtpescidadecep");
    edtpescidadecep->setGeometry(5, 8, 250, 24);
    edtpescep = cria<vk::ui::DBSearchEdit>(tabListaCidade, "edtpescep");
    edtpescep->setGeometry(260, 8, 150, 24);

    // Creation: the IBGE tables loaded once, cities shown as details of their state.
    if (!tabelasIbge) {
        // Without the shared tables the window makes its own set and frees it with itself. m_ibge
        // points to whichever is in use and must not be deleted.
        m_ibgeProprio = std::make_unique<TabelasIbge>();
        m_ibge = m_ibgeProprio.get();
    } else {
        m_ibge = tabelasIbge;
    }
    // A failed load shows its message but does not stop the window, which is why later code asks
    // Active() before it reads a table.
    if (const Veredicto v = m_ibge->CreateFileEstadoCidade(); !v.livre()) vk::ui::ShowMessage(v.texto);
    if (const Veredicto v = m_ibge->CreateFilePais(); !v.livre()) vk::ui::ShowMessage(v.texto);
    // posiciona searches by exact key, so each table needs the index its key is made of: UF here,
    // Uf and Cidade for the cities, nome_pais for the countries.
    m_ibge->tblEstados.setIndexFieldNames(QStringLiteral("UF"));
    ligaCidadesAoEstado(true);
    m_ibge->tblPaises.setIndexFieldNames(QStringLiteral("nome_pais"));
    m_lista = std::make_unique<vk::db::Table>(dtmAplicativo->dtbAplicativo, QStringLiteral("CIDADES"), &dtmAplicativo->ibtAplicativo);
    m_lista->setIndexFieldNames(QStringLiteral("CIDADE;UF;CEP"));
    m_lista->Open();

    gridEst->setDataSet(&m_ibge->tblEstados);
    gridEst->setGridColumns({{QStringLiteral("UF"), QStringLiteral("UF"), 40, true, QColor()},
                             {QStringLiteral("Estado"), QStringLiteral("Nome"), 180, true, QColor()}});
    gridCid->setDataSet(&m_ibge->tblCidades);
    gridCid->setGridColumns({{QStringLiteral("Cidade"), QStringLiteral("Cidade"), 280, true, QColor()},
                             {QStringLiteral("UF"), QStringLiteral("uf"), 40, true, QColor()},
                             {QString::fromUtf8("Código IBGE"), QStringLiteral("cod_ibge"), 80, true, QColor()}});
    gridPais->setDataSet(&m_ibge->tblPaises);
    gridPais->setGridColumns({{QString::fromUtf8("País"), QStringLiteral("nome_pais"), 300, true, QColor()},
                              {QString::fromUtf8("Código"), QStringLiteral("cod_pais"), 80, true, QColor()}});
    gridLista->setDataSet(&m_lista->rows());
    gridLista->setGridColumns({{QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 280, true, QColor()},
                               {QStringLiteral("UF"), QStringLiteral("UF"), 40, true, QColor()},
                               {QStringLiteral("CEP"), QStringLiteral("CEP"), 100, true, QColor()}});
    edtpescidade->setGrid(gridCid);
    edtpescidade->setDataField(QStringLiteral("Cidade"));
    edtpespais->setGrid(gridPais);
    edtpespais->setDataField(QStringLiteral("nome_pais"));
    edtpescidadecep->setGrid(gridLista);
    edtpescidadecep->setDataField(QStringLiteral("CIDADE"));
    edtpescep->setGrid(gridLista);
    edtpescep->setDataField(QStringLiteral("CEP"));
    for (auto* e : {edtpescidade, edtpespais, edtpescidadecep, edtpescep})
        emMaiusculas(e);
    // Both boxes search the same grid by different columns, so the list is reordered when one of
    // them gets the focus.
    edtpescidadecep->installEventFilter(this);
    edtpescep->installEventFilter(this);
    page->setCurrentWidget(tabCidades);

    connect(btnSair, &QToolButton::clicked, this, &TfrmBuscaCidades::btnSairClick);
    connect(btnOk, &QToolButton::clicked, this, &TfrmBuscaCidades::btnOkClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmBuscaCidades::btnCancelarClick);
    connect(btnEliminaCidade, &QToolButton::clicked, this, &TfrmBuscaCidades::btnEliminaCidadeClick);
    connect(page, &QTabWidget::currentChanged, this, [this] { pageChange(); });
    // The state grid is left out: its current row decides which cities are shown and is not a
    // result in itself.
    for (auto* g : {gridCid, gridPais, gridLista})
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { btnOkClick(); });
}

// Name and state are preset but no IBGE code, so posiciona searches by name. The window is local
// to this call, so the results are copied into Escolha before it goes.
std::optional<TfrmBuscaCidades::Escolha> TfrmBuscaCidades::escolheCidade(QWidget* pai, const QString& cidade, const QString& uf)
{
    TfrmBuscaCidades busca(pai);
    busca.ModoBusca = QStringLiteral("C");
    busca.CidadeEscolhida = cidade;
    busca.UfEscolhida = uf;
    busca.DeixarVisivel(QStringLiteral("Cidades"));
    if (vk::ui::execModal(busca) != QDialog::Accepted) return std::nullopt;
    return Escolha{busca.CidadeEscolhida, busca.UfEscolhida, busca.CodIbgeEscolhido};
}

// Covers a window destroyed without going through done. The tables are still alive here, as
// members are destroyed after this body.
TfrmBuscaCidades::~TfrmBuscaCidades()
{
    ligaCidadesAoEstado(false);
}

// The cities follow the current state while the window is open; other screens use the city
// table unlinked, ordered by name.
void TfrmBuscaCidades::ligaCidadesAoEstado(bool liga)
{
    vk::db::MemTable& cid = m_ibge->tblCidades;
    vk::db::MemTable& est = m_ibge->tblEstados;
    // An earlier listener goes first, so linking twice does not leave two of them; 0 stands for
    // none.
    if (m_ouvinteEstado) {
        est.removeChangeListener(m_ouvinteEstado);
        m_ouvinteEstado = 0;
    }
    if (!liga) {
        // The filter refers to the state table and, left in place, would go on hiding cities from
        // other users of a shared table.
        cid.setFilterFunction(nullptr);
        cid.setFiltered(false);
        cid.setIndexFieldNames(QStringLiteral("Cidade"));
        return;
    }
    cid.setIndexFieldNames(QStringLiteral("Uf;Cidade"));
    // With the states closed or empty no city passes; with SP as the current state only the cities
    // of SP do.
    cid.setFilterFunction([&est](const vk::db::MemTable& t) {
        return est.Active() && !est.IsEmpty()
               && t.FieldByName(QStringLiteral("uf")).AsString() == est.FieldByName(QStringLiteral("UF")).AsString();
    });
    cid.setFiltered(true);
    // The filter depends on the current row of the state table, so it has to be evaluated anew
    // when that table changes; switching it off and on does this.
    m_ouvinteEstado = est.addChangeListener([&cid](vk::db::MemTable::Change, int) {
        if (cid.Active()) {
            cid.setFiltered(false);
            cid.setFiltered(true);
        }
    });
}

// The names are looked for as parts of the text, ignoring case. "Lista_Cidade" does not contain
// "Cidades", so it shows the list alone, while "Cidades;Paises" shows two pages. The tabs
// themselves stay; only their grids and boxes are hidden.
void TfrmBuscaCidades::DeixarVisivel(const QString& paginas)
{
    const bool cidades = paginas.contains(QLatin1String("Cidades"), Qt::CaseInsensitive);
    const bool paises = paginas.contains(QLatin1String("Paises"), Qt::CaseInsensitive);
    const bool lista = paginas.contains(QLatin1String("Lista_Cidade"), Qt::CaseInsensitive);
    for (QWidget* w : {static_cast<QWidget*>(gridEst), static_cast<QWidget*>(gridCid), static_cast<QWidget*>(edtpescidade)})
        w->setVisible(cidades);
    gridPais->setVisible(paises);
    edtpespais->setVisible(paises);
    gridLista->setVisible(lista);
    edtpescidadecep->setVisible(lista);
    edtpescep->setVisible(lista);
}

void TfrmBuscaCidades::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// The setup needs ger_uteis and runs once. Positioning, page and boxes are redone at each showing,
// since the caller may have preset other values and btnOkClick disables the boxes.
void TfrmBuscaCidades::FormActivate()
{
    if (PrimeiraVez && ger_uteis) {
        Tger_uteis& u = *ger_uteis;
        vesteTitulo(QString::fromUtf8("Consulta de Cidades - Estados - Países"));
        u.configuraBotoesSpeed(QStringLiteral("Sair"), QString(), btnSair, 1, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("consulta"), btnOk, 2, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 2, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("Cidade / CEP da lista"), btnEliminaCidade, 3, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("consulta "), btnCancelar, 4, tolBar, 0);
        u.ConfiguraFonte_TDBSearchEdit({edtpescidade, edtpescidadecep, edtpescep, edtpespais});
        vesteMenuRapido(QStringLiteral("frmBuscaCidades"));
        for (auto* g : {gridEst, gridCid, gridPais, gridLista})
            u.ConfigColunasGrid(g, QStringLiteral("load"), QStringLiteral("frmBuscaCidades"), true);
        PrimeiraVez = false;
    }
    posiciona();
    page->setCurrentWidget(ModoBusca == QLatin1String("P") ? tabPaises : tabCidades);
    // currentChanged is not sent when the page is already the current one, so the button is hidden
    // here and not left to pageChange.
    btnEliminaCidade->hide();
    for (auto* e : {edtpescidade, edtpescidadecep, edtpescep, edtpespais})
        e->setEnabled(true);
    vk::ui::realign(pnlPrincipal);
}

// Each table is positioned on the preset by an exact key search; a value not found leaves the
// table where it was.
void TfrmBuscaCidades::posiciona()
{
    TabelasIbge& t = *m_ibge;
    if (!t.tblEstados.Active())
        return;
    if (CodIbgeEscolhido < 1) {
        // A record without a state yet opens at the shop's own state, where most of its
        // customers and suppliers are.
        QString uf = UfEscolhida.trimmed();
        if (uf.isEmpty() && dtmGerencia)
            uf = dtmGerencia->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), dtmGerencia->CodigoEmpresa()}},
                                            QStringLiteral("UF"))
                     .value(QStringLiteral("UF"))
                     .toString()
                     .trimmed();
        // The state comes first: moving to it refilters the cities, and a city of another state
        // would be hidden from the search that follows.
        if (!uf.isEmpty())
            t.tblEstados.FindKey({uf.toUpper()});
        if (t.tblCidades.Active() && !CidadeEscolhida.isEmpty())
            t.tblCidades.FindKey({UfEscolhida.toUpper(), CidadeEscolhida.toUpper()});
        if (t.tblPaises.Active() && !PaisEscolhido.isEmpty())
            t.tblPaises.FindKey({PaisEscolhido.toUpper()});
        return;
    }
    // The first two of the seven digits are the state: 3550308 gives 35, which BuscaEstado turns
    // into the UF for the key. Padding keeps the digits in place for a shorter number: 123456
    // becomes 0123456 and gives 1.
    const QString uf = TabelasIbge::BuscaEstado(QString::number(CodIbgeEscolhido).rightJustified(7, QLatin1Char('0')).left(2).toInt());
    t.tblEstados.FindKey({uf});
    if (t.tblCidades.Active())
        t.tblCidades.Locate(QStringLiteral("cod_ibge"), {CodIbgeEscolhido});
    // An IBGE city code belongs to a Brazilian city, so the country needs no preset.
    if (t.tblPaises.Active())
        t.tblPaises.FindKey({QStringLiteral("BRASIL")});
}

void TfrmBuscaCidades::pageChange()
{
    btnEliminaCidade->setVisible(page->currentWidget() == tabListaCidade);
}

void TfrmBuscaCidades::edtpescidadecepEnter() { m_lista->rows().setIndexFieldNames(QStringLiteral("CIDADE")); }
void TfrmBuscaCidades::edtpescepEnter() { m_lista->rows().setIndexFieldNames(QStringLiteral("CEP")); }

bool TfrmBuscaCidades::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == edtpescidadecep)
            edtpescidadecepEnter();
        else if (objeto == edtpescep)
            edtpescepEnter();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Takes the result from the page in view. Each branch sets or clears all the result fields, so a
// preset or an earlier choice of another kind does not stay mixed in. A page without a row to take
// does not close the window.
void TfrmBuscaCidades::btnOkClick()
{
    for (auto* e : {edtpescidade, edtpescidadecep, edtpescep, edtpespais})
        e->setEnabled(false);
    TabelasIbge& t = *m_ibge;
    QWidget* atual = page->currentWidget();
    if (atual == tabCidades) {
        if (!t.tblCidades.Active() || t.tblCidades.IsEmpty())
            return;
        CidadeEscolhida = t.tblCidades.FieldByName(QStringLiteral("Cidade")).AsString();
        UfEscolhida = t.tblCidades.FieldByName(QStringLiteral("uf")).AsString();
        CodIbgeEscolhido = t.tblCidades.FieldByName(QStringLiteral("cod_ibge")).AsInteger();
        CepEscolhido.clear();
        PaisEscolhido.clear();
        CodPaisEscolhido = 0;
        ModoBusca = QStringLiteral("C");
        // A city of the shop's list comes with its postal code.
        vk::db::Query q(dtmAplicativo->dtbAplicativo, &dtmAplicativo->ibtAplicativo);
        // When the list has the same city and state, ModoBusca changes from "C" to "L" and the
        // postal code is filled in; otherwise it stays "C" with the code cleared above.
        if (dtmAplicativo->SelectFileQry(q, QStringLiteral("CIDADES"), QStringLiteral("cidade = :c and uf = :u"),
                                         QStringLiteral("cep"),
                                         {{QStringLiteral("c"), CidadeEscolhida}, {QStringLiteral("u"), UfEscolhida}})) {
            ModoBusca = QStringLiteral("L");
            CepEscolhido = q.FieldByName(QStringLiteral("cep")).AsString();
        }
    } else if (atual == tabListaCidade) {
        vk::db::MemTable& l = m_lista->rows();
        if (l.IsEmpty())
            return;
        CidadeEscolhida = l.FieldByName(QStringLiteral("CIDADE")).AsString();
        UfEscolhida = l.FieldByName(QStringLiteral("UF")).AsString();
        CepEscolhido = l.FieldByName(QStringLiteral("CEP")).AsString();
        CodIbgeEscolhido = t.tblCidades.Active() && !t.tblCidades.IsEmpty()
                               ? t.tblCidades.FieldByName(QStringLiteral("cod_ibge")).AsInteger()
                               : 0;
        PaisEscolhido.clear();
        CodPaisEscolhido = 0;
        ModoBusca = QStringLiteral("L");
    } else {
        if (!t.tblPaises.Active() || t.tblPaises.IsEmpty())
            return;
        CidadeEscolhida.clear();
        UfEscolhida.clear();
        CepEscolhido.clear();
        CodIbgeEscolhido = 0;
        PaisEscolhido = t.tblPaises.FieldByName(QStringLiteral("nome_pais")).AsString();
        CodPaisEscolhido = t.tblPaises.FieldByName(QStringLiteral("cod_pais")).AsInteger();
        ModoBusca = QStringLiteral("P");
    }
    // Comes last, because done closes the list and reorders the cities, so the current rows have
    // to be copied before it.
    accept();
}

// The result fields keep the caller's presets after a cancel, so the caller must look at the
// dialog result before using them.
void TfrmBuscaCidades::btnSairClick() { reject(); }
void TfrmBuscaCidades::btnCancelarClick() { reject(); }

void TfrmBuscaCidades::btnEliminaCidadeClick()
{
    // isVisible is false while another page is in front or DeixarVisivel has hidden the grid, so
    // no row is deleted that the user cannot see.
    if (!gridLista->isVisible() || m_lista->IsEmpty())
        return;
    if (!ger_uteis->Confirma(QStringLiteral("Eliminar cidade da lista?"), QStringLiteral("Pergunta"), 12))
        return;
    // The operation is set up only after the user has agreed; the Delete has to stand between
    // op.aplicativo() and gravou, which receives the same operation.
    Operacao op({.aplicativo = dtmAplicativo});
    op.aplicativo();
    m_lista->Delete();
    Tger_uteis::gravou(op);
}

void TfrmBuscaCidades::done(int resultado)
{
    // Closing: the cities are unlinked from the states and the shop's list closed.
    ligaCidadesAoEstado(false);
    // The grid lets go of the list before it is closed, so it is not left showing rows of a closed
    // table.
    gridLista->dataSetModel().clearDataSet();
    m_lista->Close();
    QDialog::done(resultado);
}
