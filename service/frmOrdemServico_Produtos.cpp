/*
 * Two dialogs over the products registered to a customer: one maintains them, the other only picks
 * one. In the first, showing the window loads the customer list, and choosing a row fixes
 * `m_cliente` and lays the product panel over that list. The product table is then filled for that
 * customer, and the current row drives the edit fields and `m_produto`. Saving and deleting work
 * from those two codes, not from the grid cursors, and reload the table afterwards. The chooser
 * fills its table when built; its caller reads `produtoEscolhido` once the dialog is accepted.
 */
#include "frmOrdemServico_Produtos.h"

#include "frmBuscaOrdem.h"

#include <core/ger_uteis.h>
#include <data/dtmReceber.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;
using vk::db::FieldType;

// The parent widget owns the button and the layout only places it, so nothing here needs deleting.
QPushButton* botao(QWidget* pai, QLayout* l, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    l->addWidget(b);
    return b;
}

// `tamanho` caps the typed text. The callers pass the width the same column has in
// `camposProdutos` (30 for the brand, 50 for the name), so a change to one belongs in the other
// too.
QLineEdit* campo(QWidget* pai, QFormLayout* l, const char* nome, const QString& rotulo, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(tamanho);
    l->addRow(rotulo, e);
    return e;
}

// Both dialogs build their table here. The order of the fields is a contract with `enche`, which
// appends its values by position: a field added or moved here must be added or moved there as
// well.
void camposProdutos(vk::db::MemTable& t)
{
    for (const auto& [n, tipo, tam] : QList<std::tuple<const char*, FieldType, int>>{
             {"COD_PRO", FieldType::Integer, 0}, {"NOM_PRO", FieldType::String, 50}, {"MODELO", FieldType::String, 50},
             {"MARCA", FieldType::String, 30}, {"NRO_SERIE", FieldType::String, 30}, {"DATA_COM", FieldType::Date, 0},
             {"NRO_NOTA", FieldType::Integer, 0}, {"REVENDEDOR", FieldType::String, 50}, {"NRO_NI", FieldType::String, 50},
             {"NRO_FABR", FieldType::String, 50}, {"PNC", FieldType::String, 50}})
        t.addField(QLatin1String(n), tipo, tam, tipo == FieldType::Numeric ? 2 : 0);
    t.CreateDataSet();
}

// Replaces the whole content of the table with the list. Controls are disabled meanwhile so that
// the grid does not follow each appended row, and the cursor is put on the first row before they
// are enabled again.
void enche(vk::db::MemTable& t, const QList<vk::os::ProdutoCliente>& l)
{
    t.DisableControls();
    t.EmptyDataSet();
    // The values follow the field order of `camposProdutos`. A product without a purchase date
    // gets a null QVariant, which leaves the cell empty, and the invoice number goes in as a plain
    // integer.
    for (const vk::os::ProdutoCliente& p : l)
        t.AppendRecord({p.codPro, p.nome, p.modelo, p.marca, p.serie, p.dataCompra.isValid() ? QVariant(p.dataCompra) : QVariant(),
                        QVariant(p.nota.toInt64()), p.revendedor, p.ni, p.fabricante, p.pnc});
    t.First();
    t.EnableControls();
}

} // namespace

TfrmOrdemServico_Produtos::TfrmOrdemServico_Produtos(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmOrdemServico_Produtos"));
    setWindowTitle(QStringLiteral("Produtos do Cliente"));
    resize(1000, 640);
    auto* raiz = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(new QLabel(QStringLiteral("Localizar:"), this));
    schLocaliza = new vk::ui::DBSearchEdit(this);
    schLocaliza->setObjectName(QStringLiteral("schLocaliza"));
    barra->addWidget(schLocaliza, 1);
    RadioButton2 = new QRadioButton(QStringLiteral("Nome"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1 = new QRadioButton(QString::fromUtf8("Código"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton3 = new QRadioButton(QStringLiteral("Fantasia"), this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    for (QRadioButton* r : {RadioButton2, RadioButton1, RadioButton3}) barra->addWidget(r);
    btnSeleciona = botao(this, barra, "btnSeleciona", QStringLiteral("Selecionar Produtos"));
    btnSair = botao(this, barra, "btnSair", QStringLiteral("Fechar Janela"));
    raiz->addLayout(barra);

    tblClientes.addField(QStringLiteral("CODIGO"), FieldType::Integer);
    tblClientes.addField(QStringLiteral("NOME"), FieldType::String, 60);
    tblClientes.addField(QStringLiteral("FANTASIA"), FieldType::String, 60);
    tblClientes.CreateDataSet();
    DBGrid2 = new vk::ui::DataGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setDataSet(&tblClientes);
    DBGrid2->setGridColumns({coluna(QString::fromUtf8("Código"), QStringLiteral("CODIGO"), 70), coluna(QStringLiteral("Nome"), QStringLiteral("NOME"), 400),
                             coluna(QStringLiteral("Fantasia"), QStringLiteral("FANTASIA"), 300)});
    raiz->addWidget(DBGrid2, 1);
    // The search box works on the customer grid and starts on NOME, the order in which `showEvent`
    // reads the customers; `escolheBusca` changes the field and the order together.
    schLocaliza->setGrid(DBGrid2);
    schLocaliza->setDataField(QStringLiteral("NOME"));

    // The chosen customer's products, laid over the customer list.
    Panpro = new QFrame(this);
    // The panel is a child of the dialog but is in no layout: `showEvent` and `btnSelecionaClick`
    // place it by hand over the customer list.
    Panpro->setObjectName(QStringLiteral("Panpro"));
    Panpro->setFrameShape(QFrame::StyledPanel);
    // Without a filled background the customer grid underneath would show through the panel.
    Panpro->setAutoFillBackground(true);
    auto* lp = new QVBoxLayout(Panpro);
    Cliente = new QLabel(Panpro);
    Cliente->setObjectName(QStringLiteral("Cliente"));
    QFont negrito = Cliente->font();
    negrito.setBold(true);
    Cliente->setFont(negrito);
    lp->addWidget(Cliente);
    camposProdutos(tblProdutos_cli);
    DBGrid1 = new vk::ui::DataGrid(Panpro);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setDataSet(&tblProdutos_cli);
    DBGrid1->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    DBGrid1->setGridColumns({coluna(QStringLiteral("Nome do Produto"), QStringLiteral("NOM_PRO"), 200), coluna(QStringLiteral("Modelo"), QStringLiteral("MODELO"), 110),
                             coluna(QStringLiteral("Marca"), QStringLiteral("MARCA"), 100), coluna(QString::fromUtf8("Série"), QStringLiteral("NRO_SERIE"), 100),
                             coluna(QStringLiteral("Data"), QStringLiteral("DATA_COM"), 80), coluna(QStringLiteral("Nota"), QStringLiteral("NRO_NOTA"), 60),
                             coluna(QStringLiteral("Revendedor"), QStringLiteral("REVENDEDOR"), 110), coluna(QStringLiteral("NI"), QStringLiteral("NRO_NI"), 60),
                             coluna(QStringLiteral("Nro Fabric"), QStringLiteral("NRO_FABR"), 70), coluna(QStringLiteral("PNC"), QStringLiteral("PNC"), 60)});
    lp->addWidget(DBGrid1, 1);
    auto* campos = new QHBoxLayout;
    auto* f1 = new QFormLayout;
    auto* f2 = new QFormLayout;
    edtNome = campo(Panpro, f1, "edtNome", QStringLiteral("Produto:"), 50);
    edtMarca = campo(Panpro, f1, "edtMarca", QStringLiteral("Marca:"), 30);
    edtModelo = campo(Panpro, f1, "edtModelo", QStringLiteral("Modelo:"), 50);
    edtSerie = campo(Panpro, f1, "edtSerie", QString::fromUtf8("Nro. Série:"), 30);
    edtNota = campo(Panpro, f1, "edtNota", QStringLiteral("Nro. Nota:"), 9);
    // Together with the limit of 9 characters, this keeps the number at 999999999 or less, which
    // fits a 32-bit integer.
    edtNota->setValidator(new QIntValidator(0, 999999999, edtNota));
    edtRev = campo(Panpro, f2, "edtRev", QStringLiteral("Revendedor:"), 50);
    edtDataC = new QDateEdit(Panpro);
    edtDataC->setObjectName(QStringLiteral("edtDataC"));
    edtDataC->setCalendarPopup(true);
    edtDataC->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // A QDateEdit cannot be empty, so its minimum date, 01/01/1900, stands for "no date": Qt shows
    // the special text in place of the minimum. The text is one space because an empty one would
    // switch the feature off. `mostraProduto` and `BtnSaveClick` translate to and from this value.
    edtDataC->setSpecialValueText(QStringLiteral(" "));
    edtDataC->setMinimumDate(QDate(1900, 1, 1));
    f2->addRow(QStringLiteral("Data da Compra:"), edtDataC);
    edtFab = campo(Panpro, f2, "edtFab", QStringLiteral("Nro Fabricante:"), 50);
    edtNI = campo(Panpro, f2, "edtNI", QStringLiteral("Nro NI:"), 50);
    edtPNC = campo(Panpro, f2, "edtPNC", QStringLiteral("PNC:"), 50);
    campos->addLayout(f1, 1);
    campos->addLayout(f2, 1);
    lp->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    BtnAppend = botao(Panpro, botoes, "BtnAppend", QStringLiteral("Incluir"));
    Btndelete = botao(Panpro, botoes, "Btndelete", QStringLiteral("Excluir"));
    BtnSave = botao(Panpro, botoes, "BtnSave", QStringLiteral("Salvar"));
    BtnCancel = botao(Panpro, botoes, "BtnCancel", QStringLiteral("Cancelar"));
    SpeedButton2 = botao(Panpro, botoes, "SpeedButton2", QString::fromUtf8("Consulta Ordens de Serviço"));
    btnRet = botao(Panpro, botoes, "btnRet", QStringLiteral("Retornar para Clientes"));
    lp->addLayout(botoes);
    Panpro->setVisible(false);

    // `clicked` fires only on a user's click, so the `setChecked` in `showEvent` marks "Nome"
    // without running `escolheBusca`.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { escolheBusca(QStringLiteral("CODIGO")); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { escolheBusca(QStringLiteral("NOME")); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { escolheBusca(QStringLiteral("FANTASIA")); });
    connect(btnSeleciona, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::btnSelecionaClick);
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { btnSelecionaClick(); });
    connect(BtnAppend, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::BtnAppendClick);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::BtnSaveClick);
    connect(Btndelete, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::BtnDeleteClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::BtnCancelClick);
    connect(btnRet, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::btnRetClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmOrdemServico_Produtos::SpeedButton2Click);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    // Keeps the fields and `m_produto` on the current grid row. Moving to another row therefore
    // replaces whatever was typed and not saved.
    tblProdutos_cli.addChangeListener([this](vk::db::MemTable::Change c, int) {
        if (c != vk::db::MemTable::Change::RowChanged) mostraProduto();
    });
}

// Places the panel at each show but loads the customers only at the first one, so showing the
// window again keeps the list and its cursor.
void TfrmOrdemServico_Produtos::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The top 50 pixels stay free for the search bar: in a window of 1000 by 640 the panel takes
    // 1000 by 590.
    Panpro->setGeometry(0, 50, width(), height() - 50);
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    tblClientes.DisableControls();
    for (const QVariantMap& c : m_ctx.modReceber().linhas(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                                          QStringLiteral("CODIGO, NOME, FANTASIA")))
        tblClientes.AppendRecord({c.value(QStringLiteral("CODIGO")), c.value(QStringLiteral("NOME")), c.value(QStringLiteral("FANTASIA"))});
    tblClientes.First();
    tblClientes.EnableControls();
    DBGrid2->refresh();
    RadioButton2->setChecked(true);
    // `Locate` must come first, since `btnSelecionaClick` takes the customer from the current row.
    // If the preselected code is not in the list, the window opens as usual on the search box.
    if (ClientePreSelecionado > 0 && tblClientes.Locate(QStringLiteral("CODIGO"), {ClientePreSelecionado})) btnSelecionaClick();
    else schLocaliza->setFocus();
}

// `campo` is CODIGO, NOME or FANTASIA. The table's order and the search field have to change
// together, so that the typed text is looked up in the column the rows are sorted by.
void TfrmOrdemServico_Produtos::escolheBusca(const QString& campo)
{
    tblClientes.setIndexFieldNames(campo);
    schLocaliza->setDataField(campo);
    DBGrid2->refresh();
    schLocaliza->setText(tblClientes.IsEmpty() ? QString() : tblClientes.FieldByName(campo).AsString());
    schLocaliza->setFocus();
}

// Code of the customer under the cursor, or 0 when the list is empty; callers treat 0 as nobody
// chosen.
int TfrmOrdemServico_Produtos::clienteAtual() const
{
    return tblClientes.IsEmpty() ? 0 : tblClientes.FieldByName(QStringLiteral("CODIGO")).AsInteger();
}

// Copies the customer's code into `m_cliente`, and from here on the product panel uses that copy.
// An empty list gives 0 and the panel stays closed.
void TfrmOrdemServico_Produtos::btnSelecionaClick()
{
    m_cliente = clienteAtual();
    if (m_cliente <= 0) return;
    Panpro->setGeometry(0, 50, width(), height() - 50);
    Panpro->setVisible(true);
    // The panel overlaps its siblings, so it has to be brought to the front to cover the customer
    // grid.
    Panpro->raise();
    Cliente->setText(tblClientes.FieldByName(QStringLiteral("NOME")).AsString());
    carregaProdutos();
    BtnAppend->setFocus();
}

// Reads the products of `m_cliente` again, which must already be set. It leaves the cursor on the
// first product and fills the fields itself, so they are right for an empty list too.
void TfrmOrdemServico_Produtos::carregaProdutos()
{
    enche(tblProdutos_cli, vk::os::produtosDoCliente(m_ctx.modAplicativo(), m_cliente));
    DBGrid1->refresh();
    mostraProduto();
}

// Takes only the code from the grid row and reads the product again from the database, so the
// fields show what is stored now and not what the list held when it was loaded. With no rows, a
// default product empties them.
void TfrmOrdemServico_Produtos::mostraProduto()
{
    const vk::os::ProdutoCliente p = tblProdutos_cli.IsEmpty()
                                         ? vk::os::ProdutoCliente{}
                                         : vk::os::produtoCliente(m_ctx.modAplicativo(), tblProdutos_cli.FieldByName(QStringLiteral("COD_PRO")).AsInteger());
    // This is the code that the next save or delete will act on.
    m_produto = p.codPro;
    edtNome->setText(p.nome);
    edtMarca->setText(p.marca);
    edtModelo->setText(p.modelo);
    edtSerie->setText(p.serie);
    // Zero means no invoice number and is shown as an empty field.
    edtNota->setText(p.nota.isZero() ? QString() : QString::number(p.nota.toInt64()));
    edtRev->setText(p.revendedor);
    edtDataC->setDate(p.dataCompra.isValid() ? p.dataCompra : edtDataC->minimumDate());
    edtFab->setText(p.fabricante);
    edtNI->setText(p.ni);
    edtPNC->setText(p.pnc);
}

// Starts a new product by setting `m_produto` to 0 and emptying the fields. Nothing is written
// until `BtnSaveClick`, and the grid cursor does not move, so `BtnCancelClick` can go back to the
// product it stands on.
void TfrmOrdemServico_Produtos::BtnAppendClick()
{
    m_produto = 0;
    for (QLineEdit* e : {edtNome, edtMarca, edtModelo, edtSerie, edtNota, edtRev, edtFab, edtNI, edtPNC}) e->clear();
    edtDataC->setDate(edtDataC->minimumDate());
    edtNome->setFocus();
}

// Builds the record from the fields and writes it under `m_produto`: 0 for a product begun with
// `BtnAppendClick`, otherwise the code of the one on screen.
void TfrmOrdemServico_Produtos::BtnSaveClick()
{
    if (m_cliente <= 0) return;
    vk::os::ProdutoCliente p;
    p.codPro = m_produto;
    p.codCli = m_cliente; // the customer selected when the product was begun
    p.nome = edtNome->text();
    p.marca = edtMarca->text();
    p.modelo = edtModelo->text();
    p.serie = edtSerie->text();
    p.nota = vk::Decimal(TFrmBuscaOrdem::numeroDigitado(edtNota->text()));
    p.revendedor = edtRev->text();
    // The minimum date is the blank shown to the user, so it goes back to an invalid QDate and is
    // not saved as 01/01/1900.
    p.dataCompra = edtDataC->date() == edtDataC->minimumDate() ? QDate() : edtDataC->date();
    p.fabricante = edtFab->text();
    p.ni = edtNI->text();
    p.pnc = edtPNC->text();
    const vk::Gravacao g = vk::os::gravaProdutoCliente(m_ctx, p);
    // Returns before the reload on purpose: reloading would refill the fields and lose what was
    // typed, while this way the user can correct it and save again.
    if (!g) {
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return;
    }
    carregaProdutos();
    // The reload left the cursor on the first row, so the saved product is looked up again by its
    // code.
    tblProdutos_cli.Locate(QStringLiteral("COD_PRO"), {p.codPro});
    BtnAppend->setFocus();
}

void TfrmOrdemServico_Produtos::BtnDeleteClick()
{
    // Nothing to delete while a new product is being typed, as `m_produto` is then 0.
    if (m_produto <= 0) return;
    const vk::Gravacao g = vk::os::excluiProdutoCliente(m_ctx, m_produto);
    if (!g) Tger_uteis::mostraFalhaGravacao(g.motivo());
    // Runs after a failure as well, so the grid and the fields show what is really stored.
    carregaProdutos();
    BtnAppend->setFocus();
}

// Drops the typed values by reading the product of the current grid row again, which also restores
// `m_produto` after an unfinished inclusion.
void TfrmOrdemServico_Produtos::BtnCancelClick()
{
    mostraProduto();
    BtnAppend->setFocus();
}

void TfrmOrdemServico_Produtos::btnRetClick()
{
    Panpro->setVisible(false);
    // With the customer cleared, `BtnSaveClick` and `SpeedButton2Click` do nothing until another
    // one is selected.
    m_cliente = 0;
    DBGrid2->setFocus();
}

// Shows the service orders of the selected customer for consultation. The result of the list is
// not used here, so its `btnLoad` and `btnPacote` buttons are hidden.
void TfrmOrdemServico_Produtos::SpeedButton2Click()
{
    if (m_cliente <= 0) return;
    TFrmBuscaOrdem lista(m_ctx, this);
    lista.ClienteFixo = m_cliente;
    lista.filtro.status = 0;
    lista.btnLoad->setVisible(false);
    lista.btnPacote->setVisible(false);
    vk::ui::execModal(lista);
}

void TfrmOrdemServico_Produtos::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses a focused button, opens the products when the customer grid has the focus,
        // and elsewhere goes to the next control.
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
        else if (focusWidget() == DBGrid2) btnSelecionaClick();
        else focusNextChild();
        // The key must not reach QDialog, which would answer Enter by clicking the dialog's
        // default button.
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- the chooser ----

TfrmOrdemservico_BuscaProdutocli::TfrmOrdemservico_BuscaProdutocli(const Contexto& ctx, int cliente, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdemservico_BuscaProdutocli"));
    setWindowTitle(QStringLiteral("Busca Produto"));
    resize(900, 400);
    auto* raiz = new QVBoxLayout(this);
    camposProdutos(tblProdutos_cli);
    // The products are read once, here; the dialog stays with this list until it is closed.
    enche(tblProdutos_cli, vk::os::produtosDoCliente(ctx.modAplicativo(), cliente));
    Busca = new vk::ui::DataGrid(this);
    Busca->setObjectName(QStringLiteral("Busca"));
    Busca->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Busca->setDataSet(&tblProdutos_cli);
    Busca->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    Busca->setGridColumns({coluna(QStringLiteral("Data da Compra"), QStringLiteral("DATA_COM"), 90), coluna(QStringLiteral("Produto"), QStringLiteral("NOM_PRO"), 200),
                           coluna(QStringLiteral("Modelo"), QStringLiteral("MODELO"), 100), coluna(QStringLiteral("Serie"), QStringLiteral("NRO_SERIE"), 90),
                           coluna(QStringLiteral("Marca"), QStringLiteral("MARCA"), 90), coluna(QStringLiteral("Nota"), QStringLiteral("NRO_NOTA"), 60),
                           coluna(QStringLiteral("PNC"), QStringLiteral("PNC"), 60), coluna(QStringLiteral("Fabricante"), QStringLiteral("NRO_FABR"), 70),
                           coluna(QStringLiteral("NI"), QStringLiteral("NRO_NI"), 50), coluna(QStringLiteral("Revendedor"), QStringLiteral("REVENDEDOR"), 100)});
    raiz->addWidget(Busca, 1);
    btnSair = new QPushButton(QStringLiteral("Fechar Janela"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    raiz->addWidget(btnSair, 0, Qt::AlignRight);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    // The grid has the focus and would handle the keys itself, so they are caught before they get
    // to it.
    Busca->installEventFilter(this);
}

// Gives the current row even if the dialog was closed without a choice, so the caller must check
// that it was accepted first. It is 0 when the customer has no products, which can also follow an
// accepted dialog, as Enter accepts an empty grid too.
int TfrmOrdemservico_BuscaProdutocli::produtoEscolhido() const
{
    return tblProdutos_cli.IsEmpty() ? 0 : tblProdutos_cli.FieldByName(QStringLiteral("COD_PRO")).AsInteger();
}

bool TfrmOrdemservico_BuscaProdutocli::eventFilter(QObject* o, QEvent* e)
{
    // Any character key in the grid, Enter included, takes the current product.
    if (o == Busca && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Arrow and page keys carry no text, so they pass on and move through the grid. A letter,
        // a digit or the space bar has text and chooses.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || !k->text().isEmpty()) {
            // Escape does carry a text character, so without this test it would choose the product
            // instead of closing the window.
            if (k->key() == Qt::Key_Escape) return QDialog::eventFilter(o, e);
            accept();
            // Reports the key as handled, which keeps the grid from also using it, for instance
            // for its own search by typed letter.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
