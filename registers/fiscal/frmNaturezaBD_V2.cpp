/*
 * Maintains the operation natures on top of the generic register form, with one extra step: a new
 * nature starts from a CFOP picked in a list. btnIncluirClick opens that list, btnOkNewClick
 * remembers the chosen line and starts the base form's inclusion, and aoIncluir copies the choice
 * into the new row. On saving, validaCampos normalises the CFOP, derives the situation text from
 * the CST and checks the two against each other. The CFOP list is a table of the shared library,
 * so the filter set on it here has to be removed when the form closes or is destroyed.
 */
#include "frmNaturezaBD_V2.h"

#include "registers/fiscal/rules/NaturezaRegras.h"

#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "platform/ui/DBSearchEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using vk::ui::Align;

namespace {

// Also the key under which both CFOP grids load and save their columns, so the two calls must go
// on using the same value.
const QString kChaveForm = QStringLiteral("frmNatureza");
// Serves both as the combo's first item and as the default of a new row; sharing the constant
// keeps the stored text equal to an item.
const QString kModeloPadrao = QString::fromUtf8("01 = BC = Padrão");

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// Describes the register to the base form. The table and the application are passed by address and
// must outlive it.
TfrmCadastroPadrao::Parametros parametrosNatureza(const Contexto& ctx, TdtmAplicativo& a, vk::db::Table& tabela)
{
    TfrmCadastroPadrao::Parametros p;
    p.chaveForm = kChaveForm;
    p.titulo = QString::fromUtf8("Cadastro de natureza de operação");
    p.palavra = QStringLiteral("natureza");
    p.conexao = &a;
    p.contexto = ctx;
    p.contexto.aplicativo = &a;
    p.tabela = &tabela;
    p.sqlBrowse = {QStringLiteral("Select n.rdb$db_key chave_linha, n.* From natureza n   "), QStringLiteral("where (1=1)"),
                   {}, {}, {}, {}, {}, QStringLiteral("order by  n.nom_nat")};
    p.campoChave = QStringLiteral("COD_NAT");
    p.origemChave = TfrmCadastroPadrao::OrigemChave::MaximoMaisUm;
    // This is the object name montaRegistro gives the name edit; the two strings have to stay
    // equal.
    p.primeiroCampo = QStringLiteral("edtNome");
    p.perguntaSalvar = QStringLiteral("Confirma natureza?");
    p.perguntaEliminar = QStringLiteral("Eliminar natureza?");
    // The name is required through this entry alone: validaCampos looks only at the CFOP and the
    // situation.
    p.obrigatorios = {{QStringLiteral("NOM_NAT"), QString::fromUtf8(vk::natureza::kMsgNomeNatureza)}};
    // The situation needs no join, because validaCampos stores its text in TIPO_PC beside the
    // code.
    p.colunas = {coluna(QString::fromUtf8("Código"), QStringLiteral("COD_NAT"), 60),
                 // NOM_NAT holds 50 letters: the column shows them whole at 1366.
                 coluna(QStringLiteral("Nome"), QStringLiteral("NOM_NAT"), 430),
                 coluna(QStringLiteral("CFOP"), QStringLiteral("CFOP"), 60),
                 coluna(QStringLiteral("Tipo"), QStringLiteral("TIPO_PC"), 300),
                 coluna(QString::fromUtf8("Base de cálculo PC"), QStringLiteral("MOD_CALC_PC"), 220)};
    return p;
}

// Both grids take the same columns since they show the same table; cod_cst and des_cst are also
// the fields the two searches use.
QList<vk::ui::DataGrid::Column> colunasCfop()
{
    return {coluna(QStringLiteral("CFOP"), QStringLiteral("cod_cst"), 60),
            coluna(QString::fromUtf8("Descrição"), QStringLiteral("des_cst"), 700)};
}

} // namespace

TfrmNaturezaBD_V2::TfrmNaturezaBD_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, vk::db::Table& tblNaturezaIB, QWidget* parent)
    : TfrmCadastroPadrao(parametrosNatureza(ctx, aplicativo, tblNaturezaIB), parent), m_aplicativo(aplicativo)
{
    setWindowTitle(QString::fromUtf8("Natureza de operações"));
    // Closing by any button ends in this signal. A form destroyed without it still releases the
    // CFOP list through the destructor, but does not save the grid columns.
    connect(this, &QDialog::finished, this, [this] { fechaJanela(); });
}

TfrmNaturezaBD_V2::~TfrmNaturezaBD_V2()
{
    liberaListaCfop();
}

// Builds the record panel and the CFOP list, which stays hidden until an inclusion. The situation
// lines are loaded before the combo is bound, so a stored code has items to match.
void TfrmNaturezaBD_V2::montaRegistro()
{
    auto* l = new QFormLayout(pnlRegistro);
    lblCodigo = new QLabel(pnlRegistro);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    edtNome = new QLineEdit(pnlRegistro);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtCfop = new QLineEdit(pnlRegistro);
    edtCfop->setObjectName(QStringLiteral("edtCfop"));
    // In a Qt mask "0" allows a digit without requiring it, so an incomplete CFOP can be typed;
    // validaCampos is what refuses it.
    edtCfop->setInputMask(QStringLiteral("0.000"));
    edtCfop->setMaximumWidth(80);
    edtTipoPC = new QComboBox(pnlRegistro);
    edtTipoPC->setObjectName(QStringLiteral("edtTipoPC"));
    chkAtiva = new QCheckBox(QStringLiteral("Ativa"), pnlRegistro);
    chkAtiva->setObjectName(QStringLiteral("chkAtiva"));
    chkAtualizarCompra = new QCheckBox(QStringLiteral("Atualizar valores na nota de compra"), pnlRegistro);
    chkAtualizarCompra->setObjectName(QStringLiteral("chkAtualizarCompra"));
    edtModCalcPC = new QComboBox(pnlRegistro);
    edtModCalcPC->setObjectName(QStringLiteral("edtModCalcPC"));
    edtModCalcPC->addItems({kModeloPadrao, QStringLiteral("02 = BC = Valor de Venda - Valor Compra")});
    chkPcIsento = new QCheckBox(QString::fromUtf8("Isento do cálculo de PIS/COFINS"), pnlRegistro);
    chkPcIsento->setObjectName(QStringLiteral("chkPcIsento"));
    l->addRow(QString::fromUtf8("Código"), lblCodigo);
    l->addRow(QStringLiteral("Nome da natureza"), edtNome);
    l->addRow(QStringLiteral("CFOP"), edtCfop);
    l->addRow(QStringLiteral("PIS / COFINS"), edtTipoPC);
    l->addRow(QString(), chkAtiva);
    l->addRow(QString(), chkAtualizarCompra);
    l->addRow(QStringLiteral("Modelo da base de calculo PIS/COFINS"), edtModCalcPC);
    l->addRow(QString(), chkPcIsento);

    // The PIS/COFINS situation lines, each kept under its CST.
    if (biblioteca()) {
        // Without the library the combo stays empty, and validaCampos then refuses every record
        // because no situation line can be found.
        biblioteca()->create_table_Cst(QStringLiteral("CST_PC2"));
        vk::db::MemTable& cst = biblioteca()->tblCstPC;
        // The code is kept as the text of its integer, so "01" becomes "1". validaCampos builds
        // its search key in the same way, and the two must agree.
        for (cst.First(); !cst.Eof(); cst.Next())
            edtTipoPC->addItem(cst.FieldByName(QStringLiteral("desc_cst")).AsString(),
                               QString::number(cst.FieldByName(QStringLiteral("cod_cst")).AsInteger()));
    }
    vinculos().vincula(lblCodigo, QStringLiteral("COD_NAT"));
    vinculos().vincula(edtNome, QStringLiteral("NOM_NAT"), true);
    vinculos().vincula(edtCfop, QStringLiteral("CFOP"));
    // Makes the combo exchange its item data with the row instead of the visible text, so
    // COD_TIPO_PC receives the CST code.
    vk::ui::DataBinding::Opcoes porCodigo;
    porCodigo.dadoDoCombo = true;
    vinculos().vincula(edtTipoPC, QStringLiteral("COD_TIPO_PC"), porCodigo);
    vinculos().vincula(chkAtiva, QStringLiteral("NAT_ATIVA"));
    vinculos().vincula(chkAtualizarCompra, QStringLiteral("ATUALIZAR_COMPRA"));
    vinculos().vincula(edtModCalcPC, QStringLiteral("MOD_CALC_PC"));
    vinculos().vincula(chkPcIsento, QStringLiteral("PC_ISENTO"));

    // The CFOP list: its own bar (two rows: buttons, then the two searches) and a page each
    // for the entry and the exit CFOPs.
    pnlNewCfop = new QFrame(pnlPrincipal);
    pnlNewCfop->setObjectName(QStringLiteral("pnlNewCfop"));
    vk::ui::setAlign(pnlNewCfop, Align::Client);
    pnlNewCfop->hide();
    tolBarNewCfop = new QFrame(pnlNewCfop);
    tolBarNewCfop->setObjectName(QStringLiteral("tolBarNewCfop"));
    vk::ui::setAlign(tolBarNewCfop, Align::Top);
    btnOkNew = new QToolButton(tolBarNewCfop);
    btnOkNew->setObjectName(QStringLiteral("btnOkNew"));
    btnCancelNew = new QToolButton(tolBarNewCfop);
    btnCancelNew->setObjectName(QStringLiteral("btnCancelNew"));
    auto* lblCfop = new QLabel(QStringLiteral("CFOP:"), tolBarNewCfop);
    edtPesqCfop = new vk::ui::DBSearchEdit(tolBarNewCfop);
    edtPesqCfop->setObjectName(QStringLiteral("edtPesqCfop"));
    edtPesqCfop->setDataField(QStringLiteral("cod_cst"));
    auto* lblDesc = new QLabel(QString::fromUtf8("Descrição:"), tolBarNewCfop);
    edtPesquisaDesc = new vk::ui::DBSearchEdit(tolBarNewCfop);
    edtPesquisaDesc->setObjectName(QStringLiteral("edtPesquisaDesc"));
    edtPesquisaDesc->setDataField(QStringLiteral("des_cst"));
    lblCfop->setGeometry(10, 36, 40, 22);
    edtPesqCfop->setGeometry(52, 34, 90, 24);
    lblDesc->setGeometry(160, 36, 70, 22);
    edtPesquisaDesc->setGeometry(232, 34, 320, 24);
    // Watched for focus, so that eventFilter can reorder the list before a search begins.
    edtPesqCfop->installEventFilter(this);
    edtPesquisaDesc->installEventFilter(this);

    pgcCfop = new QTabWidget(pnlNewCfop);
    pgcCfop->setObjectName(QStringLiteral("pgcCfop"));
    vk::ui::setAlign(pgcCfop, Align::Client);
    gridCfop_E = new vk::ui::DataGrid;
    gridCfop_E->setObjectName(QStringLiteral("gridCfop_E"));
    gridCfop_S = new vk::ui::DataGrid;
    gridCfop_S->setObjectName(QStringLiteral("gridCfop_S"));
    pgcCfop->addTab(gridCfop_E, QStringLiteral("CFOP de entrada"));
    pgcCfop->addTab(gridCfop_S, QStringLiteral("CFOP de saida"));
    // Both pages show one table, so they also share its filter and order. Changing the page means
    // changing the filter, not the data.
    for (vk::ui::DataGrid* g : {gridCfop_E, gridCfop_S}) {
        // Keeps the shared list from being edited in the grid and leaves the double click free to
        // confirm a line.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        if (biblioteca())
            g->setDataSet(&biblioteca()->tblCfop);
        g->setGridColumns(colunasCfop());
        connect(g, &QAbstractItemView::doubleClicked, this, [this] { btnOkNewClick(); });
    }
    // Connected only after the pages exist: adding the first tab already emits currentChanged,
    // which would run pgcCfopChange before the grids had their table.
    connect(pgcCfop, &QTabWidget::currentChanged, this, [this] { pgcCfopChange(); });
    connect(btnOkNew, &QToolButton::clicked, this, &TfrmNaturezaBD_V2::btnOkNewClick);
    connect(btnCancelNew, &QToolButton::clicked, this, &TfrmNaturezaBD_V2::btnCancelNewClick);
}

void TfrmNaturezaBD_V2::depoisDeAtivar()
{
    Tger_uteis& u = *dialogos();
    u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("CFOP"), btnOkNew, 1, tolBarNewCfop, 1);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("CFOP"), btnCancelNew, 2, tolBarNewCfop, 1);
    // The search row starts at 34 and is 24 high, ending at 58, so 62 shows it whole below the
    // buttons.
    tolBarNewCfop->setFixedHeight(62);
    u.ConfigColunasGrid(gridCfop_E, QStringLiteral("Load"), kChaveForm, true);
    u.ConfigColunasGrid(gridCfop_S, QStringLiteral("Load"), kChaveForm, true);
    // Another screen may have left a nature to open on.
    if (parametros().contexto.atual(&Contexto::config)) {
        // The default "0" means nothing was requested; only a positive value is used, as the
        // cod_nat to look for.
        const int direto = parametros().contexto.atual(&Contexto::config)->Busca_Acesso_direto(QStringLiteral("acs_natureza"), QStringLiteral("0"), QStringLiteral("Buscar_Zerar"));
        if (direto > 0)
            u.Faz_pesquisa_direta(browse(), listFiltro, direto, QStringLiteral("cod_nat"), kChaveForm);
    }
}

bool TfrmNaturezaBD_V2::eventFilter(QObject* objeto, QEvent* evento)
{
    // Each search runs over the list ordered by its own column.
    if (evento->type() == QEvent::FocusIn && biblioteca()) {
        if (objeto == edtPesqCfop)
            biblioteca()->tblCfop.setIndexFieldNames(QStringLiteral("cod_cst"));
        else if (objeto == edtPesquisaDesc)
            biblioteca()->tblCfop.setIndexFieldNames(QStringLiteral("des_cst"));
    }
    // The focus event is not consumed: the base form still sees it and decides the result.
    return TfrmCadastroPadrao::eventFilter(objeto, evento);
}

// Relies on the order in which montaRegistro adds the pages: index 1 is the exit list, and any
// other index falls back to the entry list.
vk::ui::DataGrid* TfrmNaturezaBD_V2::gridCfopAtual() const
{
    return pgcCfop->currentIndex() == 1 ? gridCfop_S : gridCfop_E;
}

// Swaps the CFOP list with the main tool bar. Hiding the list does not bring the record panel
// back; that is left to the caller's next step, the inclusion or the change of mode.
void TfrmNaturezaBD_V2::mostraEscolhaCfop(bool mostra)
{
    pnlNewCfop->setVisible(mostra);
    tolBar->setVisible(!mostra);
    if (mostra)
        pnlRegistro->hide();
    // The outer panel is laid out first, because the list's bar and pages are placed inside the
    // size it gives them.
    vk::ui::realign(pnlPrincipal);
    vk::ui::realign(pnlNewCfop);
    if (mostra)
        gridCfopAtual()->setFocus();
}

// Applies the filter of the current page and points both searches at its grid. It is also called
// directly on inclusion, since reopening the list on the same page emits no signal.
void TfrmNaturezaBD_V2::pgcCfopChange()
{
    if (!biblioteca())
        return;
    vk::db::MemTable& cfop = biblioteca()->tblCfop;
    const bool entrada = pgcCfop->currentIndex() == 0;
    // The first digit decides: 1, 2 and 3 are entries, 5, 6 and 7 exits, so 5102 shows only on the
    // exit page. An empty code gives a null character and fits neither. The page is captured by
    // value because the table keeps the function after this call returns.
    cfop.setFilterFunction([entrada](const vk::db::MemTable& t) {
        const QString cod = t.FieldByName(QStringLiteral("cod_cst")).AsString();
        const QChar d = cod.isEmpty() ? QChar() : cod.at(0);
        return entrada ? (d == u'1' || d == u'2' || d == u'3') : (d == u'5' || d == u'6' || d == u'7');
    });
    cfop.setFiltered(true);
    vk::ui::DataGrid* g = gridCfopAtual();
    edtPesqCfop->setGrid(g);
    edtPesquisaDesc->setGrid(g);
    // Puts the cursor on the first line, so confirming at once has a record to take; an empty list
    // keeps no selection.
    if (g->dataSetModel().rowCount() > 0)
        g->setCurrentRecordRow(0);
}

// Starts only from mode 1, the one the form returns to on cancelling, and does nothing without the
// library. The mode changes before the list is shown, because mostraEscolhaCfop has to hide the
// record panel afterwards.
void TfrmNaturezaBD_V2::btnIncluirClick()
{
    if (modo() != 1 || !biblioteca())
        return;
    biblioteca()->create_table_Cst(QStringLiteral("CFOP"));
    biblioteca()->tblCfop.setIndexFieldNames(QStringLiteral("cod_cst"));
    Habilita_desabilita_painel(2);
    pgcCfopChange();
    mostraEscolhaCfop(true);
}

// Runs for the button and for a double click on either grid. A hidden list or a row outside the
// grid's range is ignored, which leaves the choice open.
void TfrmNaturezaBD_V2::btnOkNewClick()
{
    if (pnlNewCfop->isHidden())
        return;
    vk::ui::DataGrid* g = gridCfopAtual();
    const int r = g->dataSetModel().currentRow();
    if (r < 0 || r >= g->dataSetModel().rowCount())
        return;
    // Both values are copied before the base inclusion starts, since aoIncluir reads them from
    // these members and not from the grid.
    m_cfopEscolhido = g->dataSetModel().value(r, QStringLiteral("cod_cst")).toString();
    m_descricaoEscolhida = g->dataSetModel().value(r, QStringLiteral("des_cst")).toString();
    mostraEscolhaCfop(false);
    TfrmCadastroPadrao::btnIncluirClick();
}

void TfrmNaturezaBD_V2::btnCancelNewClick()
{
    // Hidden before the mode changes, so that aoMudarModo finds nothing left to close.
    mostraEscolhaCfop(false);
    Habilita_desabilita_painel(1);
}

// Fills the new row with its defaults and the chosen CFOP line. The user can still change the name
// and the CFOP, which are bound to edits.
void TfrmNaturezaBD_V2::aoIncluir()
{
    vk::db::Table& t = *parametros().tabela;
    t.FieldByName(QStringLiteral("PC_ISENTO")).setValue(QStringLiteral("F"));
    t.FieldByName(QStringLiteral("NAT_ATIVA")).setValue(QStringLiteral("T"));
    t.FieldByName(QStringLiteral("ATUALIZAR_COMPRA")).setValue(QStringLiteral("T"));
    t.FieldByName(QStringLiteral("MOD_CALC_PC")).setValue(kModeloPadrao);
    const int tamanho = t.textSize(QStringLiteral("NOM_NAT"));
    // Upper case comes before the cut because it can lengthen a text, as when "ß" becomes "SS".
    // With a size of 50, a description of 70 letters keeps its first 50; a size of zero or less
    // means no cut.
    const QString nome = m_descricaoEscolhida.toUpper();
    t.FieldByName(QStringLiteral("NOM_NAT")).setValue(tamanho > 0 ? nome.left(tamanho) : nome);
    t.FieldByName(QStringLiteral("CFOP")).setValue(m_cfopEscolhido);
}

void TfrmNaturezaBD_V2::aoMudarModo(int modo)
{
    // Covers a return to the list by another way than the cancel button. The null test allows for
    // a mode change before the panel has been built.
    if (modo == 1 && pnlNewCfop && !pnlNewCfop->isHidden())
        mostraEscolhaCfop(false);
}

// Checks the row and writes the normalised CFOP and the situation text into it directly, without
// waiting for the save to pass.
void TfrmNaturezaBD_V2::validaCampos()
{
    using namespace vk::natureza;
    vk::db::Table& t = *parametros().tabela;
    // The CFOP as stored; one without its four digits is refused and kept as typed.
    const QString cfop = cfopNormalizado(t.FieldByName(QStringLiteral("CFOP")).AsString());
    // A refused CFOP does not end the checks, so a missing situation is reported in the same pass.
    if (cfop.isEmpty())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgCfopIncompleto));
    else
        t.FieldByName(QStringLiteral("CFOP")).setValue(cfop);
    // The situation line shown for the nature's CST (none when no line has it).
    const int indice = edtTipoPC->findData(QString::number(t.FieldByName(QStringLiteral("COD_TIPO_PC")).AsInteger()));
    // The null test keeps an unset code from finding a line through its integer reading.
    const QString tipoPc = t.FieldByName(QStringLiteral("COD_TIPO_PC")).IsNull() || indice < 0 ? QString() : edtTipoPC->itemText(indice);
    // Written even when empty, so the text of a former situation does not remain beside a code
    // that no longer has a line.
    t.FieldByName(QStringLiteral("TIPO_PC")).setValue(tipoPc);
    if (tipoPc.trimmed().isEmpty()) {
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgCstObrigatorio));
        // The direction check compares the CFOP with the situation line, so it has no meaning
        // without one.
        return;
    }
    const QString direcao = cstContraDirecao(cfop, tipoPc);
    if (!direcao.isEmpty())
        dialogos()->MensagemObrigatorio(QStringLiteral("Montar"), direcao);
}

bool TfrmNaturezaBD_V2::podeEliminar(int chave)
{
    using namespace vk::natureza;
    // Every link is told at once.
    Tger_uteis& u = *dialogos();
    // Clears the collected messages first; otherwise leftovers from an earlier check would count
    // against this nature. "Montar" then adds to them, and "Testar" at the end gives the answer.
    u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // Only the existence of a row matters, hence the constant "1" as the selected column. The key
    // travels as a parameter, and the table and field names are literals from the calls below.
    auto existe = [this, chave](const char* tabela, const char* campo) {
        return m_aplicativo.SelectFile(QStringLiteral("1"), QLatin1String(tabela), QLatin1String(campo) + QStringLiteral(" = :c"),
                                       {{QStringLiteral("c"), chave}});
    };
    if (existe("COMPRAS", "cod_nat"))
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgVinculoCompras));
    // Both tables lead to the same message, so the second is queried only when the first has no
    // link.
    if (existe("ITENS_NOTA", "cod_cfop_item") || existe("NOTA_FISCAL", "cod_nat"))
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgVinculoVendas));
    if (existe("MERCADORIAS", "cfop_est") || existe("MERCADORIAS", "cfop_fora"))
        u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8(kMsgVinculoMercadorias));
    return u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

// Saves the grid columns, restores the edit table's order and releases the CFOP list. The flag
// makes the work happen once, even if the signal comes again.
void TfrmNaturezaBD_V2::fechaJanela()
{
    if (m_fechou)
        return;
    m_fechou = true;
    if (gridCfop_E && dialogos()) {
        dialogos()->ConfigColunasGrid(gridCfop_E, QStringLiteral("Save"), kChaveForm, true);
        dialogos()->ConfigColunasGrid(gridCfop_S, QStringLiteral("Save"), kChaveForm, true);
    }
    // The edit table belongs to the caller, so it is left ordered by name whatever order was in
    // use here.
    parametros().tabela->setIndexFieldNames(QStringLiteral("NOM_NAT"));
    liberaListaCfop();
}

// May run twice, on closing and again in the destructor, with the same result. The sort order is
// not reset; btnIncluirClick sets its own each time the list opens.
void TfrmNaturezaBD_V2::liberaListaCfop()
{
    // The CFOP list is the library's: it is left unfiltered for the next screen.
    if (biblioteca() && gridCfop_E) {
        biblioteca()->tblCfop.setFilterFunction(nullptr);
        biblioteca()->tblCfop.setFiltered(false);
    }
}
