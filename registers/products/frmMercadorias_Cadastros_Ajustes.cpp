/*
 * Edits the data attached to one product (stock per company, serial numbers, size and colour grid,
 * lots and some further panels) in a dialog that shows one panel at a time. AjustaPainel chooses
 * the panel and its buttons, the matching LoadDados method fills an in-memory table, and the
 * editors change the current row of it. The buttons act according to m_painel, and accepting
 * leaves totals in members for the caller. gravaDadosVinculados then stores the stock, grid, lot
 * and serial tables. The flags m_carregando and m_mostrandoLinha keep values set by code from
 * being taken for typing.
 */
#include "frmMercadorias_Cadastros_Ajustes.h"

#include "registers/products/rules/GradeProduto.h"
#include "registers/products/rules/LotesProduto.h"
#include "registers/products/rules/ProdutoGravacao.h"

#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "platform/db/Query.h"
#include "platform/ui/Align.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalDoor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTime>
#include <QToolButton>

namespace {

using Align = vk::ui::Align;
// Key under which showEvent asks for the column settings of the grids. Another text here would no
// longer find settings kept under this one.
const QString kChaveForm = QStringLiteral("FrmMercadorias_Cadastros_Ajustes");

// The alignment is set at creation, but a frame given Align::None takes no place in the layout
// until mostraPainel gives it the client area.
QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(p, a);
    return p;
}

// Buttons start hidden; AjustaPainel shows those that the chosen panel uses.
QToolButton* botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setVisible(false);
    return b;
}

// The grid keeps a pointer to the table, so the table has to live as long as the grid is in use.
// The tables passed here are members of the dialog.
vk::ui::DataGrid* grade(QWidget* pai, const char* nome, vk::db::MemTable* t, const QList<vk::ui::DataGrid::Column>& colunas)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setDataSet(t);
    g->setGridColumns(colunas);
    return g;
}

// Puts a label at y and the editor 16 pixels under it, 22 high. With y = 2 the editor covers 18 to
// 40, which fits the 44-pixel headers; with y = 46 it ends at 84, inside the 100 pixels of the
// size and colour header.
template <class W>
W* campo(QWidget* pai, const char* nome, const QString& rotulo, int x, int y, int largura)
{
    auto* l = new QLabel(rotulo, pai);
    l->move(x, y);
    auto* w = new W(pai);
    w->setObjectName(QLatin1String(nome));
    w->setGeometry(x, y + 16, largura, 22);
    return w;
}

// A QDoubleSpinBox goes from 0 to 99.99 by default and would clamp larger or negative values
// loaded from a row, hence the wide range. The box also rounds to its decimals: 3 are passed for
// quantities and 2 for money.
QDoubleSpinBox* numero(QWidget* pai, const char* nome, const QString& rotulo, int x, int y, int decimais)
{
    auto* e = campo<QDoubleSpinBox>(pai, nome, rotulo, x, y, 110);
    e->setDecimals(decimais);
    e->setRange(-1e12, 1e12);
    return e;
}

QDateEdit* dataCampo(QWidget* pai, const char* nome, const QString& rotulo, int x, int y)
{
    auto* e = campo<QDateEdit>(pai, nome, rotulo, x, y, 110);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

// Sets the text and replaces all parameters. The default empty map suits a query prepared once and
// given its values later with setParam, as the stock per company does.
void consultaPrincipal(vk::db::Query& q, const QString& sql, const QVariantMap& params = {})
{
    q.setSql(sql);
    q.setParams(params);
}

} // namespace

// The caller then runs AjustaPainel, the matching LoadDados method and the modal loop, in that
// order. The grid and lot tables are created before montaPaineis because the grids are attached to
// them there; the serial and company tables get their fields only when they are loaded.
TFrmMercadorias_Cadastros_Ajustes::TFrmMercadorias_Cadastros_Ajustes(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmMercadorias_Cadastros_Ajustes"));
    if (m_ctx.dialogosEmUso())
        m_ctx.dialogosEmUso()->ConfiguraPadraoModal(this, false);
    vk::produto::criaTabelaGrade(tblEstoqueGrade);
    vk::produto::criaTabelaLotes(tblEstoqueLote);
    montaPaineis();
}

TFrmMercadorias_Cadastros_Ajustes::~TFrmMercadorias_Cadastros_Ajustes() = default;

// Builds the panels once, whatever the dialog is opened for, and hides them at the end. The
// editors are wired to the tables here, so the LoadDados methods only have to fill the tables.
void TFrmMercadorias_Cadastros_Ajustes::montaPaineis()
{
    resize(850, 500);
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    pnlTitulo = painel(pnlPrincipal, "pnlTitulo", Align::Top);
    pnlTitulo->resize(pnlTitulo->width(), 26);
    tolBar = painel(pnlPrincipal, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    tolBar_de_baixo = painel(pnlPrincipal, "tolBar_de_baixo", Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 33);
    btnSair = botao(tolBar, "btnSair");
    btnSair->setVisible(true);
    btnOk = botao(tolBar, "btnOk");
    btnCancel = botao(tolBar, "btnCancel");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnEditar = botao(tolBar, "btnEditar");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnSalvar = botao(tolBar, "btnSalvar");
    btnCancelar = botao(tolBar, "btnCancelar");
    // Leaves without the confirmation that btnCancelClick asks for lots; LoadDados_Lotes hides
    // this button while lots can be edited.
    connect(btnSair, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(btnOk, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnOkClick);
    connect(btnCancel, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnCancelClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnIncluirClick);
    connect(btnEditar, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnEditarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnEliminarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnSalvarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnCancelarClick);

    // Stock per company.
    pnlEstoqueEmpresa = painel(pnlPrincipal, "pnlEstoqueEmpresa", Align::None);
    gridEstoqueEmpresa = grade(pnlEstoqueEmpresa, "gridEstoqueEmpresa", &tblEstoqueEmpresa,
                               {{QStringLiteral("Empresa"), QStringLiteral("Cod_emp"), 60, true, {}},
                                {QStringLiteral("Estoque"), QStringLiteral("qtd_est"), 90, false, {}},
                                {QStringLiteral("Apelido"), QStringLiteral("Apelido"), 90, true, {}}});
    vk::ui::setAlign(gridEstoqueEmpresa, Align::Client);
    auto* topoEmpresa = painel(pnlEstoqueEmpresa, "pnlTopoEmpresa", Align::Top);
    topoEmpresa->resize(topoEmpresa->width(), 44);
    edtEstoqueEmpresa = numero(topoEmpresa, "edtEstoqueEmpresa", QStringLiteral("Estoque"), 8, 2, 3);
    // m_pedindoSenha stops a second round: the password prompt takes the focus, which makes the
    // field report its edit again while the first call is still waiting. After a refusal the box
    // goes back to the quantity stored in the row.
    connect(edtEstoqueEmpresa, &QDoubleSpinBox::editingFinished, this, [this] {
        if (m_mostrandoLinha || m_pedindoSenha || tblEstoqueEmpresa.IsEmpty()) return;
        if (!alteraEstoqueEmpresa(edtEstoqueEmpresa->value())) {
            m_mostrandoLinha = true;
            edtEstoqueEmpresa->setValue(tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat());
            m_mostrandoLinha = false;
        }
    });
    // The single box serves all rows, so it is refilled whenever the current company changes; an
    // empty table shows 0.
    connect(&gridEstoqueEmpresa->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] {
        m_mostrandoLinha = true;
        edtEstoqueEmpresa->setValue(tblEstoqueEmpresa.IsEmpty() ? 0 : tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat());
        m_mostrandoLinha = false;
    });

    // Serial numbers.
    pnlSerial = painel(pnlPrincipal, "pnlSerial", Align::None);
    gridSerial = grade(pnlSerial, "gridSerial", &tblSerial,
                       {{QStringLiteral("Serial"), QStringLiteral("nroSerial"), 160, false, {}},
                        {QStringLiteral("Valor compra"), QStringLiteral("vl_com"), 90, false, {}},
                        {QStringLiteral("Valor venda "), QStringLiteral("vl_ven"), 90, false, {}},
                        {QStringLiteral("Data compra"), QStringLiteral("dt_com"), 90, false, {}},
                        {QStringLiteral("Data venda"), QStringLiteral("dt_ven"), 90, false, {}},
                        {QStringLiteral("Ativo"), QStringLiteral("ativo"), 50, false, {}}});
    vk::ui::setAlign(gridSerial, Align::Client);
    auto* topoSerial = painel(pnlSerial, "pnlTopoSerial", Align::Top);
    topoSerial->resize(topoSerial->width(), 44);
    edtSerial = campo<QLineEdit>(topoSerial, "edtSerial", QStringLiteral("Serial"), 8, 2, 200);
    // The same length as the nroSerial field created in LoadDados_serial; the two have to change
    // together.
    edtSerial->setMaxLength(30);
    edtSerialVlCom = numero(topoSerial, "edtSerialVlCom", QStringLiteral("Valor compra"), 216, 2, 2);
    edtSerialVlVen = numero(topoSerial, "edtSerialVlVen", QStringLiteral("Valor venda "), 334, 2, 2);
    chkSerialAtivo = new QCheckBox(QStringLiteral("Ativo"), topoSerial);
    chkSerialAtivo->setObjectName(QStringLiteral("chkSerialAtivo"));
    chkSerialAtivo->setGeometry(452, 18, 80, 22);
    // textEdited comes only from typing, whereas valueChanged and toggled also come when code sets
    // the value. That is why carregaLinhaSerial raises m_mostrandoLinha, which gravaCampo checks:
    // without it, showing a row would write to it.
    connect(edtSerial, &QLineEdit::textEdited, this, [this](const QString& s) { gravaCampo(tblSerial, "nroSerial", s.trimmed()); });
    connect(edtSerialVlCom, &QDoubleSpinBox::valueChanged, this, [this](double v) { gravaCampo(tblSerial, "vl_com", v); });
    connect(edtSerialVlVen, &QDoubleSpinBox::valueChanged, this, [this](double v) { gravaCampo(tblSerial, "vl_ven", v); });
    connect(chkSerialAtivo, &QCheckBox::toggled, this, [this](bool on) { gravaCampo(tblSerial, "ativo", on); });
    connect(&gridSerial->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { carregaLinhaSerial(); });

    // Size/colour grid: header, the row's editors, then the list.
    pnlGrade = painel(pnlPrincipal, "pnlGrade", Align::None);
    auto* topoGrade = painel(pnlGrade, "pnlTopoGrade", Align::Top);
    topoGrade->resize(topoGrade->width(), 100);
    lblNomeGrade = new QLabel(topoGrade);
    lblNomeGrade->setObjectName(QStringLiteral("lblNomeGrade"));
    lblNomeGrade->setGeometry(8, 4, 500, 18);
    lblCodigosGrade = new QLabel(topoGrade);
    lblCodigosGrade->setObjectName(QStringLiteral("lblCodigosGrade"));
    lblCodigosGrade->setGeometry(8, 22, 300, 18);
    cbOrdemGrade = new QComboBox(topoGrade);
    cbOrdemGrade->setObjectName(QStringLiteral("cbOrdemGrade"));
    cbOrdemGrade->addItems(vk::produto::opcoesOrdemGrade());
    cbOrdemGrade->setGeometry(520, 4, 200, 22);
    // activated comes only from a choice by the user and not from setCurrentIndex, so
    // LoadDados_Grade has to call ordemGradeEscolhida itself.
    connect(cbOrdemGrade, &QComboBox::activated, this, &TFrmMercadorias_Cadastros_Ajustes::ordemGradeEscolhida);
    chkImportBarras = new QCheckBox(QString::fromUtf8("Importar código de barras dos produtos"), topoGrade);
    chkImportBarras->setObjectName(QStringLiteral("chkImportBarras"));
    chkImportBarras->setGeometry(520, 28, 300, 20);
    edtGradeTam = campo<QLineEdit>(topoGrade, "edtGradeTam", QStringLiteral("Nome grade tamanho"), 8, 46, 120);
    edtGradeCor = campo<QLineEdit>(topoGrade, "edtGradeCor", QStringLiteral("Nome grade cor"), 136, 46, 120);
    edtGradeQtd = numero(topoGrade, "edtGradeQtd", QStringLiteral("Quantidade"), 264, 46, 3);
    edtGradeCodBar = campo<QLineEdit>(topoGrade, "edtGradeCodBar", QStringLiteral("Codigo de barras"), 382, 46, 130);
    edtGradeRef = campo<QLineEdit>(topoGrade, "edtGradeRef", QString::fromUtf8("Referência"), 520, 46, 110);
    edtGradeValor = numero(topoGrade, "edtGradeValor", QStringLiteral("Valor grade"), 638, 46, 2);
    for (QLineEdit* e : {edtGradeTam, edtGradeCor, edtGradeCodBar, edtGradeRef})
        e->setMaxLength(30);
    // Sizes, colours and references are stored in upper case, barcodes only trimmed. Each
    // keystroke is posted to the row at once, so there is no pending edit to save on leaving the
    // field.
    connect(edtGradeTam, &QLineEdit::textEdited, this, [this](const QString& s) { gravaCampoGrade("nome_tam", s.toUpper()); });
    connect(edtGradeCor, &QLineEdit::textEdited, this, [this](const QString& s) { gravaCampoGrade("nome_cor", s.toUpper()); });
    connect(edtGradeCodBar, &QLineEdit::textEdited, this, [this](const QString& s) { gravaCampoGrade("cod_bar", s.trimmed()); });
    connect(edtGradeRef, &QLineEdit::textEdited, this, [this](const QString& s) { gravaCampoGrade("ref_mer", s.toUpper()); });
    connect(edtGradeQtd, &QDoubleSpinBox::valueChanged, this, [this](double v) { gravaCampoGrade("qtd_est", v); });
    connect(edtGradeValor, &QDoubleSpinBox::valueChanged, this, [this](double v) { gravaCampoGrade("vlr_grade", v); });
    // AjustaPainel hides "condicional" by its position, 3. A column put in before it would shift
    // that number.
    gridGrade = grade(pnlGrade, "gridGrade", &tblEstoqueGrade,
                      {{QStringLiteral("Nome grade tamanho"), QStringLiteral("nome_tam"), 140, false, {}},
                       {QStringLiteral("Nome grade cor"), QStringLiteral("nome_cor"), 140, false, {}},
                       {QStringLiteral("Quantidade"), QStringLiteral("qtd_est"), 80, false, {}},
                       {QStringLiteral("Condicional"), QStringLiteral("condicional"), 80, true, {}},
                       {QStringLiteral("Codigo de barras"), QStringLiteral("cod_bar"), 130, false, {}},
                       {QString::fromUtf8("Referência"), QStringLiteral("ref_mer"), 110, false, {}},
                       {QStringLiteral("Valor grade"), QStringLiteral("vlr_grade"), 90, false, {}}});
    vk::ui::setAlign(gridGrade, Align::Client);
    // The filter sees the keys before the grid handles them; eventFilter relies on that to stop a
    // deletion and to accept a choice.
    gridGrade->installEventFilter(this);
    // gravaCampo has already posted the typed values, so a change of row only needs the editors
    // refilled.
    connect(&gridGrade->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] {
        // Leaving a row keeps what was typed in it.
        carregaLinhaGrade();
    });

    // Lots: the fields of the row, the list under them.
    pnlLotes = painel(pnlPrincipal, "pnlLotes", Align::None);
    auto* camposLote = painel(pnlLotes, "pnlCamposLote", Align::Client);
    lblNomeLote = new QLabel(camposLote);
    lblNomeLote->setObjectName(QStringLiteral("lblNomeLote"));
    lblNomeLote->setGeometry(8, 4, 600, 18);
    cbFornecedor = campo<QComboBox>(camposLote, "cbFornecedor", QStringLiteral("Fornecedor:"), 8, 24, 300);
    btnBuscaFornecedor = new QToolButton(camposLote);
    btnBuscaFornecedor->setObjectName(QStringLiteral("btnBuscaFornecedor"));
    btnBuscaFornecedor->setGeometry(312, 40, 24, 22);
    btnBuscaFornecedor->setToolTip(QStringLiteral("Localizar fornecedor"));
    connect(btnBuscaFornecedor, &QToolButton::clicked, this, [this] {
        const int cod = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Fornecedor")}).toInt();
        if (cod > 0) {
            // A supplier that is not in the list gives -1, and the present selection stays. The
            // list is as fresh as the last LoadDados_Lotes.
            const int i = cbFornecedor->findData(cod);
            if (i >= 0) cbFornecedor->setCurrentIndex(i);
        }
    });
    edtDataCompra = dataCampo(camposLote, "edtDataCompra", QStringLiteral("Data da compra:"), 350, 24);
    edtNota = campo<QSpinBox>(camposLote, "edtNota", QStringLiteral("Nota fiscal:"), 470, 24, 110);
    // A QSpinBox stops at 99 by default and would cut off the invoice number.
    edtNota->setRange(0, 999999999);
    edtDataFab = dataCampo(camposLote, "edtDataFab", QString::fromUtf8("Data fabricação:"), 8, 66);
    edtDataVal = dataCampo(camposLote, "edtDataVal", QStringLiteral("Data validade:"), 128, 66);
    edtNroLote = campo<QLineEdit>(camposLote, "edtNroLote", QString::fromUtf8("Número do lote:"), 248, 66, 150);
    edtNroLote->setMaxLength(20);
    edtQtdLote = numero(camposLote, "edtQtdLote", QStringLiteral("Quantidade do lote:"), 410, 66, 3);
    edtQtdDisp = numero(camposLote, "edtQtdDisp", QString::fromUtf8("Quantidade do disponível:"), 530, 66, 3);
    cbTipoProduto = campo<QComboBox>(camposLote, "cbTipoProduto", QStringLiteral("Tipo do produto:"), 8, 108, 200);
    // The digit in front of each text equals its position in the list. carregaCamposLote turns
    // that digit back into an index, so new types have to keep the numbering without gaps.
    cbTipoProduto->addItems({QStringLiteral("0 = SIMILAR"), QStringLiteral("1 = GENERICO"), QStringLiteral("2 = ETICO OU DE MARCA")});
    gridLotes = grade(pnlLotes, "gridLotes", &tblEstoqueLote,
                      {{QStringLiteral("Fornecedor"), QStringLiteral("nome_for"), 180, true, {}},
                       {QStringLiteral("Data da compra"), QStringLiteral("data_compra"), 90, true, {}},
                       {QStringLiteral("Nota fiscal"), QStringLiteral("nro_nota"), 80, true, {}},
                       {QString::fromUtf8("Data fabricação"), QStringLiteral("data_fab"), 90, true, {}},
                       {QStringLiteral("Data validade"), QStringLiteral("data_val"), 90, true, {}},
                       {QString::fromUtf8("Número do lote"), QStringLiteral("nro_lote"), 110, true, {}},
                       {QStringLiteral("Quantidade do lote"), QStringLiteral("qtd_lote"), 90, true, {}},
                       {QString::fromUtf8("Quantidade disponível"), QStringLiteral("qtd_disp"), 90, true, {}},
                       {QStringLiteral("Tipo"), QStringLiteral("tp_prod"), 140, true, {}}});
    // A lot is edited through the fields above the list, between btnEditarClick or btnIncluirClick
    // and btnSalvarClick, so that its checks run before the row is posted.
    gridLotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLotes->resize(gridLotes->width(), 300);
    vk::ui::setAlign(gridLotes, Align::Bottom);

    // Has to come before the loop below, which also hides pnlComissao, pnlConsultaCompras,
    // pnlCbenef and pnlSimilar, panels that are not created in this method.
    montaPaineisProduto();
    for (QFrame* p : {pnlEstoqueEmpresa, pnlSerial, pnlGrade, pnlLotes, pnlComissao, pnlConsultaCompras, pnlCbenef, pnlSimilar})
        p->setVisible(false);
}

// Takes the height before the width, the reverse of resize(): the call with 500, 850 gives a
// window 850 wide and 500 high.
void TFrmMercadorias_Cadastros_Ajustes::mostraPainel(QFrame* p, const QString& titulo, int altura, int largura)
{
    // The title bar is made anew for each panel, so the former one is removed first; on the first
    // call the pointer is expected to be null, and deleting null does nothing.
    delete m_titulo;
    m_titulo = m_ctx.dialogosEmUso()->Criar_Tol_Bar_titulo_Consulta(pnlPrincipal, pnlTitulo, tolBar_de_baixo, titulo);
    vk::ui::setAlign(p, Align::Client);
    p->setVisible(true);
    resize(largura, altura);
    // The alignment and visibility have just changed, so the children of pnlPrincipal are laid out
    // again for the new size.
    vk::ui::realign(pnlPrincipal);
}

// Resets the dialog and sets it up for one panel, compared without regard to case. Call it before
// the LoadDados method: it makes the buttons visible, and the load then hides those that do not
// suit a read-only view.
void TFrmMercadorias_Cadastros_Ajustes::AjustaPainel(const QString& nome)
{
    // Taking the alignment away matters as much as hiding: two panels left as Client would compete
    // for the same area.
    for (QFrame* p : {pnlEstoqueEmpresa, pnlSerial, pnlGrade, pnlLotes, pnlComissao, pnlConsultaCompras, pnlCbenef, pnlSimilar}) {
        p->setVisible(false);
        vk::ui::setAlign(p, Align::None);
    }
    for (QToolButton* b : {btnEliminar, btnIncluir, btnEditar, btnSalvar, btnCancelar, btnOk, btnCancel})
        b->setVisible(false);
    // A name handled by none of the branches below goes on to ajustaPainelProduto, which receives
    // it in lower case. Until a branch sets another value, the OK button does nothing.
    m_painel = Painel::Nenhum;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    // Configures a button for its slot on the toolbar and makes it visible, undoing the hiding
    // just above. Inside this method it takes the place of the free function of the same name.
    const auto botao = [&](const char* tipo, const char* texto, QToolButton* b, int slot) {
        u.configuraBotoesSpeed(QLatin1String(tipo), QString::fromUtf8(texto), b, slot, tolBar, 1);
        b->setVisible(true);
    };
    const QString n = nome.toLower();
    if (n == QLatin1String("grade_de_mercadorias")) {
        m_painel = Painel::Grade;
        // Each opening starts with no base barcode; the text is handed to proximoCodBarGrade when
        // rows are added.
        codBarBase.clear();
        botao("Eliminar", "item da grade", btnEliminar, 2);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 2, tolBar, 1);
        botao("Confirmar", "grade", btnOk, 3);
        botao("Cancelar", "grade", btnCancel, 4);
        // The record buttons of the grid (visible only for editing, see LoadDados_Grade).
        botao("Incluir", "item da grade", btnIncluir, 5);
        gridGrade->setColumnHidden(3, true); // "Condicional"
        mostraPainel(pnlGrade, QStringLiteral("Cadastro de grade de produtos"), 500, 850);
    } else if (n == QLatin1String("serial")) {
        m_painel = Painel::Serial;
        botao("Eliminar", "serial de produtos", btnEliminar, 2);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 2, tolBar, 1);
        botao("Confirmar", "serial de produtos", btnOk, 3);
        botao("Cancelar", "serial de produtos", btnCancel, 4);
        botao("Incluir", "serial de produtos", btnIncluir, 5);
        mostraPainel(pnlSerial, QStringLiteral("Cadastro de número serial de produtos").replace(QStringLiteral("número"), QString::fromUtf8("número")), 400, 650);
    } else if (n == QLatin1String("estoqueempresa")) {
        m_painel = Painel::EstoqueEmpresa;
        botao("Confirmar", "estoque por empresa", btnOk, 2);
        botao("Cancelar", "estoque por empresa", btnCancel, 3);
        mostraPainel(pnlEstoqueEmpresa, QStringLiteral("Cadastro de estoque por empresas"), 400, 340);
    } else if (n == QLatin1String("lotes")) {
        m_painel = Painel::Lotes;
        botao("Confirmar", "ajuste de lotes", btnOk, 2);
        botao("Cancelar", "ajsute de lotes", btnCancel, 3);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 3, tolBar, 1);
        botao("Incluir", "lote", btnIncluir, 4);
        botao("Editar", "lote", btnEditar, 5);
        botao("Eliminar", "lote", btnEliminar, 6);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 6, tolBar, 1);
        botao("Salvar", "lote", btnSalvar, 7);
        botao("Cancelar", "lote", btnCancelar, 8);
        u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 8, tolBar, 1);
        configuraImagemLote();
        mostraPainel(pnlLotes, QStringLiteral("Cadastro de lotes de produtos"), 500, 990);
        // Starts in list mode, with the fields disabled, until a lot is added or edited.
        Habilita_desabilita_painel_lotes(1);
    } else {
        ajustaPainelProduto(n);
    }
}

// The toolbar and the column settings are prepared on the first display only. Qt sends a show
// event each time the window appears again, and repeating the set-up would configure the back
// button and the separator anew and load the columns over any change made meanwhile.
void TFrmMercadorias_Cadastros_Ajustes::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao)
        return;
    m_primeiraAtivacao = false;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 1);
    u.ConfigColunasGrid(gridEstoqueEmpresa, QStringLiteral("Load"), kChaveForm, false);
    u.ConfigColunasGrid(gridSerial, QStringLiteral("Load"), kChaveForm, false);
    u.ConfigColunasGrid(gridGrade, QStringLiteral("Load"), kChaveForm, true);
    u.ConfigColunasGrid(gridLotes, QStringLiteral("Load"), kChaveForm, true);
    u.ConfigColunasGrid(gridCbenef, QStringLiteral("Load"), kChaveForm, false);
    u.ConfigColunasGrid(gridConsultaCompras, QStringLiteral("Load"), kChaveForm, true);
    u.ConfigColunasGrid(gridSimilar, QStringLiteral("Load"), kChaveForm, true);
    u.ConfigColunasGrid(gridSimilarInverso, QStringLiteral("Load"), kChaveForm, true);
    // Lets the arrow keys and Enter work at once when the dialog serves to choose a variant.
    if (m_painel == Painel::Grade)
        gridGrade->setFocus();
}

// Enter moves to the next field, as Tab does. The exception is the choice of a variant, where
// Enter has to accept the row; eventFilter takes care of that while the grid has the focus.
void TFrmMercadorias_Cadastros_Ajustes::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        done(QDialog::Rejected);
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(m_painel == Painel::Grade && m_escolha)) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Returning true ends the handling of the key, so neither the grid nor keyPressEvent gets it.
bool TFrmMercadorias_Cadastros_Ajustes::eventFilter(QObject* o, QEvent* e)
{
    if (o == gridGrade && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
            return true; // rows are never deleted from the keyboard
        // Both flags are needed: Enter accepts only while choosing in a read-only grid. In an
        // editable grid it keeps its usual course.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && m_escolha && m_somenteLeitura) {
            done(QDialog::Accepted);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Fills the header from the product in m_codigo, so the load method sets that member first.
// codigos may be null, as for lots, which show the name alone. An unknown product clears the
// labels, so that the previous one does not stay on screen; product 15 with barcode 789 reads "15
// - 789".
void TFrmMercadorias_Cadastros_Ajustes::cabecalho(QLabel* nome, QLabel* codigos)
{
    vk::db::Query q(m_ctx.atual(&Contexto::aplicativo)->mainDb, &m_ctx.atual(&Contexto::aplicativo)->mainTx);
    consultaPrincipal(q, QStringLiteral("select cod_Red, cod_bar, nom_mer from Mercadorias where COD_Red = :c"),
                                        {{QStringLiteral("c"), m_codigo.toInt()}});
    q.Open();
    if (q.Eof()) {
        nome->clear();
        if (codigos) codigos->clear();
        return;
    }
    nome->setText(q.FieldByName(QStringLiteral("nom_mer")).AsString());
    if (codigos)
        codigos->setText(q.FieldByName(QStringLiteral("cod_red")).AsString() + QStringLiteral(" - ") +
                         q.FieldByName(QStringLiteral("cod_bar")).AsString());
}

// ---- Stock per company ----

void TFrmMercadorias_Cadastros_Ajustes::LoadDados_Estoque_empresa(const QString& codigo)
{
    // Builds one row for each company, with its stock of the product. The companies come from the
    // management connection and the quantities from the application connection, so they are
    // matched here by a query per company instead of a join.
    m_codigo = codigo;
    m_carregando = true;
    tblEstoqueEmpresa.Close();
    // Without this, a second load would add the same fields to the definitions left by the first.
    tblEstoqueEmpresa.clearFields();
    tblEstoqueEmpresa.addField(QStringLiteral("Cod_emp"), vk::db::FieldType::Integer);
    tblEstoqueEmpresa.addField(QStringLiteral("qtd_est"), vk::db::FieldType::Float);
    tblEstoqueEmpresa.addField(QStringLiteral("Apelido"), vk::db::FieldType::String, 5);
    tblEstoqueEmpresa.CreateDataSet();
    gridEstoqueEmpresa->setDataSet(&tblEstoqueEmpresa);
    m_qtdOriginalEmpresa.clear();
    // Prepares the short names of the companies, which the loop below looks up in tblApelido.
    // Without a configuration object the rows keep "..." as the name.
    if (m_ctx.atual(&Contexto::config))
        m_ctx.atual(&Contexto::config)->CriarApelodoEmpresa();
    vk::db::Query empresas(m_ctx.atual(&Contexto::gerencia)->mainDb, &m_ctx.atual(&Contexto::gerencia)->mainTx);
    empresas.setSql(QStringLiteral("select CODIGO from EMPRESA order by CODIGO"));
    vk::db::Query estoque(m_ctx.atual(&Contexto::aplicativo)->mainDb, &m_ctx.atual(&Contexto::aplicativo)->mainTx);
    consultaPrincipal(estoque, QStringLiteral("select QTD_EST from ESTOQUE_EMPRESA where cod_mer = :m and cod_emp = :e"));
    for (empresas.Open(); !empresas.Eof(); empresas.Next()) {
        const int emp = empresas.Fields(0).AsInteger();
        QString apelido = QStringLiteral("...");
        if (m_ctx.atual(&Contexto::config) && m_ctx.atual(&Contexto::config)->tblApelido.Active() &&
            m_ctx.atual(&Contexto::config)->tblApelido.Locate(QStringLiteral("Codigo"), {emp}))
            apelido = m_ctx.atual(&Contexto::config)->tblApelido.FieldByName(QStringLiteral("Apel")).AsString();
        // Closed before the parameters change, so that Open runs the query again for this company.
        estoque.Close();
        estoque.setParam(QStringLiteral("m"), codigo.toInt());
        estoque.setParam(QStringLiteral("e"), emp);
        estoque.Open();
        // A company with no stock record for the product still gets a row, with 0, so that a
        // quantity can be entered for it.
        const double qtd = estoque.Eof() ? 0 : estoque.Fields(0).AsFloat();
        // Cut to 5 characters, the size given to the Apelido field above.
        tblEstoqueEmpresa.AppendRecord({emp, qtd, apelido.left(5)});
        // The quantity as loaded, by company, kept apart because the table takes the edits.
        m_qtdOriginalEmpresa.insert(emp, qtd);
    }
    tblEstoqueEmpresa.First();
    m_carregando = false;
}

// The stock of the current company as typed: a change needs the stock password when the
// caller asks for it; a refused password keeps the stored value.
bool TFrmMercadorias_Cadastros_Ajustes::alteraEstoqueEmpresa(double qtd)
{
    // Returns true when the quantity is in the row and false when the table is empty or the
    // password was refused. It does not touch the box: on false, the caller puts the old quantity
    // back.
    if (tblEstoqueEmpresa.IsEmpty())
        return false;
    // With 5 stored, a 5 passes without a prompt, while a 6 asks when senhaEstoque is set. Filling
    // the table never asks, because of m_carregando.
    if (!m_carregando && senhaEstoque && qtd != tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat()) {
        // The prompt takes the focus from the quantity field, which reports its edit again.
        m_pedindoSenha = true;
        const bool liberada = m_ctx.dialogosEmUso()->pede_senha(
            QString::fromUtf8("Senha de liberação do crédito"),
            m_ctx.atual(&Contexto::config) ? m_ctx.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("edtSenhaEstoque")) : QString(),
            QStringLiteral("OQUE_ENTRA_CIFRADA"));
        m_pedindoSenha = false;
        if (!liberada)
            return false;
    }
    tblEstoqueEmpresa.Edit();
    tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).setValue(qtd);
    tblEstoqueEmpresa.Post();
    return true;
}

// ---- Serial numbers ----

void TFrmMercadorias_Cadastros_Ajustes::LoadDados_serial(const QString& codigo)
{
    // Copies the serial numbers of the product into the in-memory table, where they are edited
    // until gravaSerial stores them. m_carregando covers the fill, since the grid is attached
    // already and its signals could otherwise lead to writes.
    m_codigo = codigo;
    m_carregando = true;
    tblSerial.Close();
    tblSerial.clearFields();
    tblSerial.addField(QStringLiteral("Control"), vk::db::FieldType::Integer);
    tblSerial.addField(QStringLiteral("nroSerial"), vk::db::FieldType::String, 30);
    tblSerial.addField(QStringLiteral("vl_com"), vk::db::FieldType::Float);
    tblSerial.addField(QStringLiteral("vl_ven"), vk::db::FieldType::Float);
    tblSerial.addField(QStringLiteral("dt_com"), vk::db::FieldType::Date);
    tblSerial.addField(QStringLiteral("dt_ven"), vk::db::FieldType::Date);
    tblSerial.addField(QStringLiteral("ativo"), vk::db::FieldType::Boolean);
    tblSerial.CreateDataSet();
    gridSerial->setDataSet(&tblSerial);
    vk::db::Query q(m_ctx.atual(&Contexto::aplicativo)->mainDb, &m_ctx.atual(&Contexto::aplicativo)->mainTx);
    consultaPrincipal(q, QStringLiteral("select * from SERIALNUMBER where cod_mer = :c order by Control"),
                                        {{QStringLiteral("c"), codigo.toInt()}});
    // The dates are copied as raw values, which lets an empty date stay empty. The letter T in
    // Ativo becomes true and anything else, an empty field included, becomes false.
    for (q.Open(); !q.Eof(); q.Next())
        tblSerial.AppendRecord({q.FieldByName(QStringLiteral("Control")).AsInteger(),
                                q.FieldByName(QStringLiteral("SerialNumber")).AsString(),
                                q.FieldByName(QStringLiteral("vlr_com")).AsFloat(),
                                q.FieldByName(QStringLiteral("vlr_ven")).AsFloat(),
                                q.FieldByName(QStringLiteral("data_compra")).value(),
                                q.FieldByName(QStringLiteral("data_venda")).value(),
                                q.FieldByName(QStringLiteral("Ativo")).AsString() == QLatin1String("T")});
    tblSerial.First();
    m_carregando = false;
    // Called once the flag is down, so that the editors show the first row even if no change of
    // row was signalled.
    carregaLinhaSerial();
}

// Shows the current row in the editors, or blanks and zeros when there is none. The flag stays up
// for the whole fill: setValue and setChecked send the same signals as the user's edits, and these
// would be written back to the row.
void TFrmMercadorias_Cadastros_Ajustes::carregaLinhaSerial()
{
    m_mostrandoLinha = true;
    const bool vazio = !tblSerial.Active() || tblSerial.IsEmpty();
    edtSerial->setText(vazio ? QString() : tblSerial.FieldByName(QStringLiteral("nroSerial")).AsString());
    edtSerialVlCom->setValue(vazio ? 0 : tblSerial.FieldByName(QStringLiteral("vl_com")).AsFloat());
    edtSerialVlVen->setValue(vazio ? 0 : tblSerial.FieldByName(QStringLiteral("vl_ven")).AsFloat());
    chkSerialAtivo->setChecked(!vazio && tblSerial.FieldByName(QStringLiteral("ativo")).AsBoolean());
    m_mostrandoLinha = false;
}

// Single way from the serial and grid editors into their tables. It ignores values set by code,
// read-only views and empty tables; otherwise it opens, changes and posts the row in one go, so
// that no row is left in edit between two keystrokes.
void TFrmMercadorias_Cadastros_Ajustes::gravaCampo(vk::db::MemTable& t, const char* campo, const QVariant& valor)
{
    if (m_mostrandoLinha || m_carregando || m_somenteLeitura || !t.Active() || t.IsEmpty())
        return;
    t.Edit();
    t.FieldByName(QLatin1String(campo)).setValue(valor);
    t.Post();
}

// ---- Size/colour grid ----

void TFrmMercadorias_Cadastros_Ajustes::LoadDados_Grade(const QString& codigo, bool somenteLeitura, bool escolha)
{
    // Loads the variants of a product for editing or, with escolha, for picking one. The steps
    // depend on each other: the quantities are recorded after the load, the sort order is set
    // before the cursor goes to the first row, and m_carregando falls only when the flags and
    // editors are ready.
    m_codigo = codigo;
    m_carregando = true;
    m_contadorLinhas = 0;
    const QString ordem = m_ctx.atual(&Contexto::config) ? m_ctx.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("Ordem_Grade_busca")) : QString();
    const int indice = vk::produto::indiceOrdemGrade(ordem);
    vk::produto::criaTabelaGrade(tblEstoqueGrade);
    gridGrade->setDataSet(&tblEstoqueGrade);
    const vk::produto::CargaGrade c = vk::produto::carregaGrade(*m_ctx.atual(&Contexto::aplicativo), codigo.toInt(), tblEstoqueGrade);
    // Starting values for new rows: the line count is passed on when a barcode is made, and the
    // order number is raised by one for each row added.
    m_contadorLinhas = c.linhas;
    m_contadorOrdem = c.ordem;
    // Quantities by variant id, for estoqueGradeAlterado to compare with when the user confirms.
    m_qtdOriginalGrade.clear();
    // The filter is lifted for the walk so that the rows it hides are recorded as well, and put
    // back afterwards.
    tblEstoqueGrade.setFiltered(false);
    for (tblEstoqueGrade.First(); !tblEstoqueGrade.Eof(); tblEstoqueGrade.Next())
        m_qtdOriginalGrade.insert(tblEstoqueGrade.FieldByName(QStringLiteral("id_grade")).AsInteger(),
                                  tblEstoqueGrade.FieldByName(QStringLiteral("qtd_est")).AsFloat());
    tblEstoqueGrade.setFiltered(true);
    // A negative index means that the stored text is no known order; the table then keeps the one
    // it has.
    if (indice >= 0) {
        cbOrdemGrade->setCurrentIndex(indice);
        // Called by hand, since setCurrentIndex does not send the activated signal that the combo
        // is connected to.
        ordemGradeEscolhida(indice);
    }
    tblEstoqueGrade.First();
    cabecalho(lblNomeGrade, lblCodigosGrade);
    chkImportBarras->setChecked(m_ctx.atual(&Contexto::config) && m_ctx.atual(&Contexto::config)->BuscaSimNao(QStringLiteral("chkImportBarras_fgp_")));
    m_somenteLeitura = somenteLeitura;
    m_escolha = escolha;
    gridGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Undoes for a read-only view what AjustaPainel made visible.
    for (QWidget* w : std::initializer_list<QWidget*>{btnEliminar, btnIncluir, btnOk, btnCancel, chkImportBarras})
        w->setVisible(!somenteLeitura);
    for (QWidget* w : std::initializer_list<QWidget*>{edtGradeTam, edtGradeCor, edtGradeQtd, edtGradeCodBar, edtGradeRef, edtGradeValor})
        w->setEnabled(!somenteLeitura);
    // Choosing is done on a read-only grid, whose OK button has just been hidden, so it is brought
    // back for this case.
    if (escolha)
        btnOk->setVisible(true);
    m_carregando = false;
    carregaLinhaGrade();
}

void TFrmMercadorias_Cadastros_Ajustes::ordemGradeEscolhida(int indice)
{
    // An index without a field gives an empty name, and the present order stays.
    const QString campo = vk::produto::campoOrdemGrade(indice);
    if (!campo.isEmpty())
        tblEstoqueGrade.setIndexFieldNames(campo);
}

void TFrmMercadorias_Cadastros_Ajustes::carregaLinhaGrade()
{
    // Outside the grid panel, a load in progress does not touch these editors. In the grid panel
    // they may be filled during a load, as m_mostrandoLinha keeps the values from being written
    // back.
    if (m_painel != Painel::Grade && m_carregando)
        return;
    m_mostrandoLinha = true;
    vk::db::MemTable& t = tblEstoqueGrade;
    const bool vazio = !t.Active() || t.IsEmpty();
    const auto texto = [&](const char* c) { return vazio ? QString() : t.FieldByName(QLatin1String(c)).AsString(); };
    const auto num = [&](const char* c) { return vazio ? 0.0 : t.FieldByName(QLatin1String(c)).AsFloat(); };
    edtGradeTam->setText(texto("nome_tam"));
    edtGradeCor->setText(texto("nome_cor"));
    edtGradeQtd->setValue(num("qtd_est"));
    edtGradeCodBar->setText(texto("cod_bar"));
    edtGradeRef->setText(texto("ref_mer"));
    edtGradeValor->setValue(num("vlr_grade"));
    m_mostrandoLinha = false;
}

void TFrmMercadorias_Cadastros_Ajustes::gravaCampoGrade(const char* c, const QVariant& valor)
{
    gravaCampo(tblEstoqueGrade, c, valor);
}

// Tells btnOkClick whether the stock password is needed. A row that was loaded is compared with
// its recorded quantity, and a new row, whose id is 0, with zero: 5 changed to 7 counts, a new row
// with 3 counts, a new row left at 0 does not.
bool TFrmMercadorias_Cadastros_Ajustes::estoqueGradeAlterado()
{
    bool alterado = false;
    // The walk moves the cursor, so the user's row is remembered here and restored before
    // returning.
    const auto marca = tblEstoqueGrade.bookmark();
    for (tblEstoqueGrade.First(); !tblEstoqueGrade.Eof() && !alterado; tblEstoqueGrade.Next()) {
        const int id = tblEstoqueGrade.FieldByName(QStringLiteral("id_grade")).AsInteger();
        const double antes = id > 0 ? m_qtdOriginalGrade.value(id) : 0.0;
        alterado = tblEstoqueGrade.FieldByName(QStringLiteral("qtd_est")).AsFloat() != antes;
    }
    tblEstoqueGrade.gotoBookmark(marca);
    return alterado;
}

// ---- Lots ----

void TFrmMercadorias_Cadastros_Ajustes::configuraImagemLote()
{
    m_ctx.dialogosEmUso()->configuraImagemSpeed(btnBuscaFornecedor, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar fornecedor"));
}

// Loads the lots of a product and the list of suppliers, then goes to list mode. The suppliers
// have to be in the combo before the last call, because carregaCamposLote finds the supplier of
// the row by its code there.
void TFrmMercadorias_Cadastros_Ajustes::LoadDados_Lotes(const QString& codigo, bool somenteLeitura)
{
    m_codigo = codigo;
    m_carregando = true;
    // Collects the lots removed in this session for gravaLotes; entries left from another product
    // must not reach it.
    memoDeleteLote.clear();
    vk::produto::criaTabelaLotes(tblEstoqueLote);
    gridLotes->setDataSet(&tblEstoqueLote);
    vk::produto::carregaLotes(*m_ctx.atual(&Contexto::aplicativo), codigo.toInt(), tblEstoqueLote);
    cabecalho(lblNomeLote, nullptr);
    cbFornecedor->clear();
    vk::db::Query f(m_ctx.atual(&Contexto::aplicativo)->mainDb, &m_ctx.atual(&Contexto::aplicativo)->mainTx);
    consultaPrincipal(f, QStringLiteral("select Codigo, Nome from FORNECEDORES order by Nome"));
    // The name is shown and the code is kept as item data, which is what the row stores.
    for (f.Open(); !f.Eof(); f.Next())
        cbFornecedor->addItem(f.Fields(1).AsString(), f.Fields(0).AsInteger());
    m_somenteLeitura = somenteLeitura;
    for (QWidget* w : std::initializer_list<QWidget*>{btnIncluir, btnEditar, btnEliminar, btnSalvar, btnCancelar, btnOk, btnCancel})
        w->setVisible(!somenteLeitura);
    // While lots can be edited the plain exit is hidden, so the buttons left for closing are OK
    // and Cancel, and both ask for confirmation.
    btnSair->setVisible(somenteLeitura);
    m_carregando = false;
    Habilita_desabilita_painel_lotes(1);
}

// Mode 1 shows the list with the fields disabled; mode 2 hides the list and enables the fields.
// Hiding the list also keeps the user from moving to another row while one is open for editing.
void TFrmMercadorias_Cadastros_Ajustes::Habilita_desabilita_painel_lotes(int modo)
{
    // The two lists are matched by position, so a button added to one needs its kind at the same
    // place in the other. OK and Cancel go under the kind "Sair" and so follow the exit button.
    m_ctx.dialogosEmUso()->configuraEnableBotoesSpeed(
        {QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Incluir"),
         QStringLiteral("Editar"), QStringLiteral("Eliminar"), QStringLiteral("Cancelar"), QStringLiteral("Salvar")},
        {btnSair, btnOk, btnCancel, btnIncluir, btnEditar, btnEliminar, btnCancelar, btnSalvar}, modo == 1);
    gridLotes->setVisible(modo == 1);
    for (QWidget* w : std::initializer_list<QWidget*>{cbFornecedor, btnBuscaFornecedor, edtDataCompra, edtNota, edtDataFab,
                                                      edtDataVal, edtNroLote, edtQtdLote, edtQtdDisp, cbTipoProduto})
        w->setEnabled(modo == 2);
    // Only list mode reloads the fields from the row. In mode 2 the caller decides, since a new
    // lot needs its defaults set first.
    if (modo == 1)
        carregaCamposLote();
}

void TFrmMercadorias_Cadastros_Ajustes::carregaCamposLote()
{
    vk::db::MemTable& t = tblEstoqueLote;
    const bool vazio = !t.Active() || t.IsEmpty();
    // A date editor cannot be empty, so a missing date is shown as today.
    const auto data = [&](const char* c) {
        const QDate d = vazio ? QDate() : t.FieldByName(QLatin1String(c)).AsDate();
        return d.isValid() ? d : QDate::currentDate();
    };
    // findData gives -1 for a code that is not in the list, which leaves the combo blank.
    cbFornecedor->setCurrentIndex(vazio ? -1 : cbFornecedor->findData(t.FieldByName(QStringLiteral("cod_for")).AsInteger()));
    edtDataCompra->setDate(data("data_compra"));
    edtNota->setValue(vazio ? 0 : t.FieldByName(QStringLiteral("nro_nota")).AsInteger());
    edtDataFab->setDate(data("data_fab"));
    edtDataVal->setDate(data("data_val"));
    edtNroLote->setText(vazio ? QString() : t.FieldByName(QStringLiteral("nro_lote")).AsString());
    edtQtdLote->setValue(vazio ? 0 : t.FieldByName(QStringLiteral("qtd_lote")).AsFloat());
    edtQtdDisp->setValue(vazio ? 0 : t.FieldByName(QStringLiteral("qtd_disp")).AsFloat());
    const QString tipo = vazio ? QStringLiteral("0") : t.FieldByName(QStringLiteral("tp_prod")).AsString().left(1);
    // Takes the digit in front of the text: "1 = GENERICO" gives index 1. An empty or non-numeric
    // text gives 0, and a digit above 2 is held at 2.
    cbTipoProduto->setCurrentIndex(qBound(0, tipo.toInt(), 2));
}

// Copies the fields into the row without posting, so the table has to be in edit or insert
// already. btnSalvarClick checks the row afterwards and posts it. A blank supplier is stored as 0,
// which shows as blank again unless a supplier has that code.
void TFrmMercadorias_Cadastros_Ajustes::gravaCamposLote()
{
    vk::db::MemTable& t = tblEstoqueLote;
    t.FieldByName(QStringLiteral("cod_for")).setValue(cbFornecedor->currentIndex() >= 0 ? cbFornecedor->currentData().toInt() : 0);
    t.FieldByName(QStringLiteral("data_compra")).setValue(edtDataCompra->date());
    t.FieldByName(QStringLiteral("nro_nota")).setValue(edtNota->value());
    t.FieldByName(QStringLiteral("data_fab")).setValue(edtDataFab->date());
    t.FieldByName(QStringLiteral("data_val")).setValue(edtDataVal->date());
    t.FieldByName(QStringLiteral("nro_lote")).setValue(edtNroLote->text().trimmed());
    t.FieldByName(QStringLiteral("qtd_lote")).setValue(edtQtdLote->value());
    t.FieldByName(QStringLiteral("qtd_disp")).setValue(edtQtdDisp->value());
    t.FieldByName(QStringLiteral("tp_prod")).setValue(cbTipoProduto->currentText().toUpper());
}

// ---- Buttons ----

void TFrmMercadorias_Cadastros_Ajustes::btnOkClick()
{
    // Checks the current panel and closes the dialog as accepted, or returns with the dialog still
    // open when a check fails. The company, lot and grid panels also leave the total stock in
    // totalQuantidade for the caller.
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    switch (m_painel) {
    case Painel::EstoqueEmpresa: {
        // A quantity typed and not yet left is the row's too (the tool buttons take no focus),
        // through the same password check: a refusal keeps the dialog open.
        if (!tblEstoqueEmpresa.IsEmpty() &&
            edtEstoqueEmpresa->value() != tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat() &&
            !alteraEstoqueEmpresa(edtEstoqueEmpresa->value())) {
            m_mostrandoLinha = true;
            edtEstoqueEmpresa->setValue(tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat());
            m_mostrandoLinha = false;
            return;
        }
        // Started again from zero, since the total may hold a value from an earlier confirmation.
        // Companies with 5, 3 and 0 give 8.
        totalQuantidade = 0;
        for (tblEstoqueEmpresa.First(); !tblEstoqueEmpresa.Eof(); tblEstoqueEmpresa.Next())
            totalQuantidade += tblEstoqueEmpresa.FieldByName(QStringLiteral("qtd_est")).AsFloat();
        done(QDialog::Accepted);
        return;
    }
    case Painel::Lotes:
        if (!u.Confirma(QString::fromUtf8("Confirma gravação dos lotes?"), QStringLiteral("Pergunta"), 12))
            return;
        // Taken from the lots as they now stand in the table, after additions and removals.
        totalQuantidade = vk::produto::totalLotes(tblEstoqueLote).toDouble();
        done(QDialog::Accepted);
        return;
    case Painel::Serial: {
        u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        // Walks all rows before showing anything, so the user gets the whole list at once; a
        // single row can add three messages. An empty table adds none.
        for (tblSerial.First(); !tblSerial.Eof(); tblSerial.Next()) {
            if (tblSerial.FieldByName(QStringLiteral("nroSerial")).AsString().trimmed().isEmpty())
                u.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Serial deve ser informado"));
            if (tblSerial.FieldByName(QStringLiteral("vl_com")).AsFloat() == 0)
                u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Valor de compra não informado"));
            if (tblSerial.FieldByName(QStringLiteral("vl_ven")).AsFloat() == 0)
                u.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Valor de venda não informado"));
        }
        if (u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
            done(QDialog::Accepted);
        return;
    }
    case Painel::Grade: {
        // Choosing changes nothing in the grid, so the password and barcode checks are skipped.
        if (m_escolha) {
            done(QDialog::Accepted);
            return;
        }
        // The order of the conditions saves work: the rows are compared only when the caller asks
        // for the password, and the prompt opens only when a quantity differs.
        if (senhaEstoque && estoqueGradeAlterado() &&
            !u.pede_senha(QString(), QString(), QStringLiteral("SenhaEstoque")))
            return;
        // A barcode twice in the grid, or already another product's, would make the barcode
        // look-up find the wrong item: refused like the other rejected fields.
        u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        for (const QString& m : vk::produto::codBarDuplicadosGrade(*m_ctx.atual(&Contexto::aplicativo), m_codigo.toInt(), tblEstoqueGrade))
            u.MensagemObrigatorio(QStringLiteral("Montar"), m);
        if (!u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
            return;
        // The totals are taken after the checks, so a refused grid leaves the caller's values as
        // they were.
        const vk::produto::TotalGrade r = vk::produto::totalGrade(tblEstoqueGrade);
        totalQuantidade = r.total.toDouble();
        temGrade = r.temGrade ? QStringLiteral("T") : QStringLiteral("F");
        // The same two keys that LoadDados_Grade reads, so the next grid opens with these choices.
        // They are kept only when the grid is confirmed.
        if (m_ctx.atual(&Contexto::config)) {
            m_ctx.atual(&Contexto::config)->Grava_Valor_Referencia(QStringLiteral("chkImportBarras_fgp_"),
                                                chkImportBarras->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NAO"));
            m_ctx.atual(&Contexto::config)->Grava_Valor_Referencia(QStringLiteral("Ordem_Grade_busca"), cbOrdemGrade->currentText());
        }
        done(QDialog::Accepted);
        return;
    }
    case Painel::Comissao:
        done(QDialog::Accepted); // the percentages are saved with the product
        return;
    // A look-up panel has no changes to hand over, hence the rejected result even from OK.
    case Painel::ConsultaCompras:
        done(QDialog::Rejected);
        return;
    case Painel::Cbenef:
        // Closing the dialog is left to the method of the panel, as in the next case.
        okCbenef();
        return;
    case Painel::Similar:
        okSimilar();
        return;
    case Painel::Nenhum:
        break;
    }
}

// The commission panel takes its changes back before the dialog closes. For lots, a "no" to the
// question returns and leaves the dialog open with the table untouched.
void TFrmMercadorias_Cadastros_Ajustes::btnCancelClick()
{
    if (m_painel == Painel::Comissao)
        cancelaComissao();
    if (m_painel == Painel::Lotes &&
        !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Deseja sair ? \nAs alterações não serao salvas.").replace(QStringLiteral("alterações"), QString::fromUtf8("alterações")),
                             QStringLiteral("Pergunta"), 12))
        return;
    done(QDialog::Rejected);
}

void TFrmMercadorias_Cadastros_Ajustes::btnIncluirClick()
{
    switch (m_painel) {
    case Painel::Grade: {
        if (m_somenteLeitura)
            return;
        QString codBar;
        // Worked out before Append, while the table has no half-made row, because the function is
        // given the table as well. Without the option the new row starts with an empty barcode.
        if (chkImportBarras->isChecked())
            codBar = vk::produto::proximoCodBarGrade(*m_ctx.atual(&Contexto::aplicativo), m_codigo.toInt(), codBarBase, m_contadorLinhas, tblEstoqueGrade);
        // Gives the new row an order number of its own: if the load ended at 4, the row gets 5 and
        // is found below by the pair 5 and 0.
        ++m_contadorOrdem;
        tblEstoqueGrade.Append();
        tblEstoqueGrade.FieldByName(QStringLiteral("cod_mer")).setValue(m_codigo.toInt());
        tblEstoqueGrade.FieldByName(QStringLiteral("qtd_est")).setValue(0.0);
        tblEstoqueGrade.FieldByName(QStringLiteral("vlr_grade")).setValue(0.0);
        // An id of 0 marks a row that was not loaded from the database; estoqueGradeAlterado
        // relies on it to compare the quantity with zero.
        tblEstoqueGrade.FieldByName(QStringLiteral("id_grade")).setValue(0);
        tblEstoqueGrade.FieldByName(QStringLiteral("ordem")).setValue(m_contadorOrdem);
        tblEstoqueGrade.FieldByName(QStringLiteral("Ativo")).setValue(QStringLiteral("T"));
        tblEstoqueGrade.FieldByName(QStringLiteral("cod_bar")).setValue(codBar);
        tblEstoqueGrade.Post();
        // The sort order may move the cursor: back to the new row (its entry order is its own).
        tblEstoqueGrade.Locate(QStringLiteral("ordem;id_grade"), {m_contadorOrdem, 0});
        carregaLinhaGrade();
        edtGradeTam->setFocus();
        return;
    }
    case Painel::Similar:
        incluirSimilar();
        return;
    case Painel::Serial:
        // The leading 0 fills Control, the key that loaded rows bring from the database. The
        // serial starts active, with both dates empty.
        tblSerial.AppendRecord({0, QString(), 0.0, 0.0, QVariant(), QVariant(), true});
        // The grid may pull the cursor back to the row it shows while the row goes in: the
        // new row is the last one and the one to type into.
        tblSerial.Last();
        carregaLinhaSerial();
        edtSerial->setFocus();
        return;
    case Painel::Lotes:
        // The list is hidden before the row is opened. The new lot then stays in insert until
        // btnSalvarClick posts it or btnCancelarClick drops it.
        Habilita_desabilita_painel_lotes(2);
        tblEstoqueLote.Append();
        for (const char* c : {"cod_for_B", "nro_nota_B", "integradorC", "id_cod", "cod_for", "nro_nota"})
            tblEstoqueLote.FieldByName(QLatin1String(c)).setValue(0);
        tblEstoqueLote.FieldByName(QStringLiteral("cod_mer")).setValue(m_codigo.toInt());
        tblEstoqueLote.FieldByName(QStringLiteral("qtd_lote")).setValue(0.0);
        tblEstoqueLote.FieldByName(QStringLiteral("qtd_disp")).setValue(0.0);
        for (const char* c : {"data_compra", "data_fab", "data_val"})
            tblEstoqueLote.FieldByName(QLatin1String(c)).setValue(QDate::currentDate());
        // Has to be one of the texts in cbTipoProduto, since its first character selects the
        // entry.
        tblEstoqueLote.FieldByName(QStringLiteral("tp_prod")).setValue(QStringLiteral("0 = SIMILAR"));
        // Mode 2 does not fill the fields, so the defaults just set are shown from here; otherwise
        // the values of the previous lot would stay and be saved with this one.
        carregaCamposLote();
        cbFornecedor->setFocus();
        return;
    default:
        return;
    }
}

void TFrmMercadorias_Cadastros_Ajustes::btnEditarClick()
{
    // Only lots have an edit step of their own; the serial and grid rows take each change as it is
    // typed.
    if (m_painel != Painel::Lotes || tblEstoqueLote.IsEmpty())
        return;
    Habilita_desabilita_painel_lotes(2);
    tblEstoqueLote.Edit();
    cbFornecedor->setFocus();
}

void TFrmMercadorias_Cadastros_Ajustes::btnSalvarClick()
{
    if (m_painel == Painel::Similar) {
        salvarSimilar();
        return;
    }
    // In Browse no lot is open, so there is nothing to save.
    if (m_painel != Painel::Lotes || tblEstoqueLote.State() == vk::db::MemTable::DataSetState::Browse)
        return;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    // The fields go into the row first because rejeitadosLote checks the row and not the editors.
    // After a rejection the row stays open with these values, ready for correction or cancelling.
    gravaCamposLote();
    u.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& m : vk::produto::rejeitadosLote(tblEstoqueLote))
        u.MensagemObrigatorio(QStringLiteral("Montar"), m);
    if (!u.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return;
    // The supplier's name is kept beside the code because the list shows it from the row. It is
    // cut to 50 characters.
    tblEstoqueLote.FieldByName(QStringLiteral("nome_for")).setValue(cbFornecedor->currentText().left(50));
    tblEstoqueLote.Post();
    Habilita_desabilita_painel_lotes(1);
}

void TFrmMercadorias_Cadastros_Ajustes::btnCancelarClick()
{
    if (m_painel == Painel::Similar) {
        cancelarSimilar();
        return;
    }
    if (m_painel != Painel::Lotes)
        return;
    // Cancelled before the return to list mode, which reloads the fields: the other way round they
    // would show the abandoned values.
    tblEstoqueLote.Cancel();
    Habilita_desabilita_painel_lotes(1);
}

// Removal differs by panel: a variant is only marked, a serial is deleted from the table, and a
// lot is deleted with a note of it kept. Grid, serial and lot rows are touched only after the user
// confirms.
void TFrmMercadorias_Cadastros_Ajustes::btnEliminarClick()
{
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    switch (m_painel) {
    case Painel::Grade:
        if (m_somenteLeitura || tblEstoqueGrade.IsEmpty() ||
            !u.Confirma(QStringLiteral("Eliminar item de grade ?"), QStringLiteral("Pergunta"), 12))
            return;
        tblEstoqueGrade.Edit();
        // The row stays in the table with F, so that gravaGrade still receives it and can tell it
        // from the active ones.
        tblEstoqueGrade.FieldByName(QStringLiteral("Ativo")).setValue(QStringLiteral("F"));
        tblEstoqueGrade.Post();
        carregaLinhaGrade();
        return;
    case Painel::Serial:
        if (tblSerial.IsEmpty() ||
            !u.Confirma(QStringLiteral("Eliminar serial ") + tblSerial.FieldByName(QStringLiteral("nroSerial")).AsString(),
                        QStringLiteral("Pergunta"), 12))
            return;
        tblSerial.Delete();
        carregaLinhaSerial();
        return;
    case Painel::Cbenef:
        eliminarCbenef();
        return;
    case Painel::Similar:
        eliminarSimilar();
        return;
    case Painel::Lotes:
        if (tblEstoqueLote.IsEmpty() || !u.Confirma(QStringLiteral("Eliminar lote ?"), QStringLiteral("Pergunta"), 12))
            return;
        // Written down before Delete, because it is made from the current row; afterwards the
        // cursor stands on another lot or on none.
        memoDeleteLote << vk::produto::linhaEliminaLote(tblEstoqueLote);
        tblEstoqueLote.Delete();
        carregaCamposLote();
        return;
    default:
        return;
    }
}

// ---- Storing and the variant picker ----

namespace vk::produto {

// Stores what the dialogs hold under the product code given by the caller. A dialog that was not
// created, or whose table is not open, is skipped, so that part of the product's data is left
// alone. Nothing here commits or catches: an exception ends the sequence, with the later tables
// not stored.
void gravaDadosVinculados(TdtmAplicativo& api, int codigo, const DialogosVinculados& d)
{
    if (d.estoqueEmpresa && d.estoqueEmpresa->tblEstoqueEmpresa.Active())
        gravaEstoqueEmpresa(api, codigo, d.estoqueEmpresa->tblEstoqueEmpresa);
    if (d.grade && d.grade->tblEstoqueGrade.Active())
        gravaGrade(api, codigo, d.grade->tblEstoqueGrade);
    // The removed lots go along with the table, since they are no longer among its rows.
    if (d.lotes && d.lotes->tblEstoqueLote.Active())
        gravaLotes(api, codigo, d.lotes->tblEstoqueLote, d.lotes->memoDeleteLote);
    if (d.serial && d.serial->tblSerial.Active())
        gravaSerial(api, codigo, d.serial->tblSerial);
}

// Installs the function that other code calls to let the user pick a variant. The context is moved
// into the function object, so it lasts as long as the registration; a new dialog is built for
// each call.
void registraEscolhaGrade(Contexto ctx)
{
    escolheGradeMercadoria = [ctx = std::move(ctx)](int codigo, QString& nomeGrade, int& idGrade) {
        TFrmMercadorias_Cadastros_Ajustes f(ctx);
        // The panel comes first: the load that follows hides the editing buttons shown here and
        // leaves OK. The two true arguments ask for a read-only grid in choosing mode.
        f.AjustaPainel(QStringLiteral("grade_de_mercadorias"));
        f.LoadDados_Grade(QString::number(codigo), true, true);
        vk::ui::execModal(f);
        // Whatever the result, the row current when the window closed is the one chosen.
        if (f.tblEstoqueGrade.IsEmpty())
            return false;
        // Read while the dialog still exists, as its table goes with it. When false is returned,
        // both output arguments keep the caller's values.
        nomeGrade = f.tblEstoqueGrade.FieldByName(QStringLiteral("nome_gra")).AsString();
        idGrade = f.tblEstoqueGrade.FieldByName(QStringLiteral("id_grade")).AsInteger();
        return true;
    };
}

} // namespace vk::produto
