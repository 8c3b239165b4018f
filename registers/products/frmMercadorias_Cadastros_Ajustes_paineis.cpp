// The commission, purchase history, tax-benefit and similar-product panels of the product
// sub-register dialog.
#include "frmMercadorias_Cadastros_Ajustes.h"

#include "registers/products/rules/SubCadastrosProduto.h"
#include "frmMercadorias_V2.h"

#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "data/dtmGerencia.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Align.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalDoor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

using Align = vk::ui::Align;

// Position i belongs to edtComissao(i+1) and to m_comissaoAntes[i]. Loading, writing and
// cancelling all index these three in step, so a change of order here has to be made in the edit
// arrays too.
const char* const kCamposComissao[3] = {"COM_VLR_V1", "COM_VLR_V2", "COM_VLR_V3"};

// Makes a named frame and aligns it in its parent. A height of 0 leaves the frame's own height
// alone, as for the Client and None frames, while the Top strips pass the height they need.
QFrame* quadro(QWidget* pai, const char* nome, Align a, int altura = 0)
{
    auto* p = new QFrame(pai);
    p->setObjectName(QLatin1String(nome));
    if (altura > 0)
        p->resize(p->width(), altura);
    vk::ui::setAlign(p, a);
    return p;
}

// Makes a label 18 pixels high at a fixed position. A null name leaves the object unnamed, which
// is used for captions that are never filled in later.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int largura)
{
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    l->setGeometry(x, y, largura, 18);
    return l;
}

// Binds the grid to a table of the dialog by pointer, without copying rows, so what the handlers
// change in the table is what the grid works on.
vk::ui::DataGrid* lista(QWidget* pai, const char* nome, vk::db::MemTable* t, const QList<vk::ui::DataGrid::Column>& colunas)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setDataSet(t);
    g->setGridColumns(colunas);
    return g;
}

// The product register's row being edited (null while the register is closed).
vk::db::Table* registroProduto()
{
    // Looked up again at each use instead of being kept in a member, because the register can
    // close; every caller tests the result for null.
    return FrmMercadorias_V2 ? FrmMercadorias_V2->tblMercadorias() : nullptr;
}

// Guards every write these panels make to the register's row: the table must be open, hold a row
// and already be in Edit or Insert. The panels never put the register into edit themselves.
bool registroEditavel(vk::db::Table* t)
{
    return t && t->Active() && !t->IsEmpty() &&
           (t->State() == vk::db::DataSetState::Edit || t->State() == vk::db::DataSetState::Insert);
}

// Rounds to two decimals, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double duasCasas(double v) { return qRound64(v * 100.0) / 100.0; }

} // namespace

// Builds the four panels as children of pnlPrincipal, which must therefore exist already. Nothing
// is loaded here: ajustaPainelProduto picks the panel to show and the load methods fill it.
void TFrmMercadorias_Cadastros_Ajustes::montaPaineisProduto()
{
    // "Produto VORLEN:" with the name, code and barcode of the product being edited.
    const auto cabecalhoProduto = [this](QWidget* pai) {
        auto* c = quadro(pai, "pnlProdutoVorlen", Align::Top, 42);
        rotulo(c, nullptr, QStringLiteral("Produto VORLEN:"), 8, 2, 120);
        RotulosProduto r{rotulo(c, "lblProdutoNome", QString(), 130, 2, 400), rotulo(c, "lblProdutoCodigo", QString(), 130, 20, 100),
                         rotulo(c, "lblProdutoBarras", QString(), 240, 20, 200)};
        // Each panel has its own heading labels. Collecting them lets mostraProdutoVorlen fill all
        // the headings in one pass, whichever panel is showing.
        m_rotulosProduto.append(r);
    };

    // Commission by sale value.
    pnlComissao = quadro(pnlPrincipal, "pnlComissao", Align::None);
    cabecalhoProduto(pnlComissao);
    auto* corpoComissao = quadro(pnlComissao, "pnlCorpoComissao", Align::Client);
    // Addresses of the members, so that the loop below can assign the widgets it creates to
    // edtComissao1..3 and lblComissao1..3.
    QDoubleSpinBox** edits[3] = {&edtComissao1, &edtComissao2, &edtComissao3};
    QLabel** rotulos[3] = {&lblComissao1, &lblComissao2, &lblComissao3};
    // Each pass sits 50 pixels lower than the one before: the third caption is at y = 116 and its
    // edit at y = 134.
    for (int i = 0; i < 3; ++i) {
        *rotulos[i] = rotulo(corpoComissao, qPrintable(QStringLiteral("lblComissao%1").arg(i + 1)),
                             QString::fromUtf8("% Comissão"), 16, 16 + i * 50, 300);
        auto* e = new QDoubleSpinBox(corpoComissao);
        e->setObjectName(QStringLiteral("edtComissao%1").arg(i + 1));
        e->setDecimals(2);
        e->setRange(0, 9999999999999.99);
        e->setGeometry(16, 34 + i * 50, 120, 22);
        *edits[i] = e;
        // valueChanged also fires when code calls setValue, not only when the user types.
        // gravaComissao relies on m_carregando to ignore the values set during loading.
        connect(e, &QDoubleSpinBox::valueChanged, this, [this, i](double v) { gravaComissao(i, v); });
    }

    // Purchase history.
    pnlConsultaCompras = quadro(pnlPrincipal, "pnlConsultaCompras", Align::None);
    cabecalhoProduto(pnlConsultaCompras);
    vk::produto::criaTabelaConsultaCompras(tblConsultaCompras);
    gridConsultaCompras = lista(pnlConsultaCompras, "gridConsultaCompras", &tblConsultaCompras,
                                {{QStringLiteral("Fornecedor"), QStringLiteral("Fornecedor"), 200, true, {}},
                                 {QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), 120, true, {}},
                                 {QStringLiteral("Nota fiscal"), QStringLiteral("nro_not"), 80, true, {}},
                                 {QStringLiteral("Data"), QStringLiteral("DATA_EMI"), 80, true, {}},
                                 {QStringLiteral("Quantidade"), QStringLiteral("QTD_MER"), 80, true, {}},
                                 {QString::fromUtf8("Unitário"), QStringLiteral("VLR_UNI"), 80, true, {}},
                                 {QStringLiteral("% Frete"), QStringLiteral("p_frete"), 60, true, {}},
                                 {QStringLiteral("% IPI"), QStringLiteral("p_ipi"), 60, true, {}},
                                 {QString::fromUtf8("% Substituição"), QStringLiteral("p_st"), 80, true, {}},
                                 {QStringLiteral("% Outros"), QStringLiteral("p_outros"), 60, true, {}},
                                 {QStringLiteral("Total"), QStringLiteral("total"), 80, true, {}}});
    gridConsultaCompras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(gridConsultaCompras, Align::Client);

    // Tax-benefit codes per ICMS situation.
    pnlCbenef = quadro(pnlPrincipal, "pnlCbenef", Align::None);
    cabecalhoProduto(pnlCbenef);
    vk::produto::criaTabelaCbenef(tblCbenef);
    // The row's two codes, typed here or found with "Localizar".
    auto* codigosCbenef = quadro(pnlCbenef, "pnlCodigosCbenef", Align::Top, 44);
    rotulo(codigosCbenef, nullptr, QStringLiteral("Código / NFE").replace(QStringLiteral("Código"), QString::fromUtf8("Código")), 8, 2, 120);
    rotulo(codigosCbenef, nullptr, QString::fromUtf8("Código / NFC-e"), 140, 2, 120);
    edtCbenefNfe = new QLineEdit(codigosCbenef);
    edtCbenefNfe->setObjectName(QStringLiteral("edtCbenefNfe"));
    edtCbenefNfe->setGeometry(8, 18, 120, 22);
    edtCbenefNfce = new QLineEdit(codigosCbenef);
    edtCbenefNfce->setObjectName(QStringLiteral("edtCbenefNfce"));
    edtCbenefNfce->setGeometry(140, 18, 120, 22);
    for (QLineEdit* e : {edtCbenefNfe, edtCbenefNfce}) {
        // The same limit of ten characters that localizaCbenef applies to a code it found.
        e->setMaxLength(10);
        // textEdited fires only for the user's typing, not for setText, so carregaLinhaCbenef can
        // fill the edits without writing back to the row. The row gets the text trimmed and in
        // capitals: " ab12 " is kept as "AB12".
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& texto) {
            gravaCampo(tblCbenef, e == edtCbenefNfe ? "cBenef_nfe" : "cBenef_nfce", texto.trimmed().toUpper());
        });
    }
    gridCbenef = lista(pnlCbenef, "gridCbenef", &tblCbenef,
                       {{QStringLiteral("CST"), QStringLiteral("cst"), 50, true, {}},
                        {QStringLiteral("Código / NFE").replace(QStringLiteral("Código"), QString::fromUtf8("Código")),
                         QStringLiteral("cBenef_nfe"), 110, false, {}},
                        {QStringLiteral("Localizar"), QStringLiteral("load1"), 60, true, {}},
                        {QString::fromUtf8("Código / NFC-e"), QStringLiteral("cBenef_nfce"), 110, false, {}},
                        {QStringLiteral("Localizar"), QStringLiteral("load2"), 60, true, {}}});
    vk::ui::setAlign(gridCbenef, Align::Client);
    // The two "Localizar" cells show the search picture in place of their flag.
    gridCbenef->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool) {
        // 2 and 4 are the positions of load1 and load2 in the column list above. Moving a column
        // means changing these numbers here and in the click handler below.
        if (i.column() != 2 && i.column() != 4)
            return;
        p.fillRect(r, g.palette().base());
        // The button belongs to the similar panel and is created further down in this method. That
        // works because this function reads the pointer only when a cell is painted.
        btnBuscaSimilar->icon().paint(&p, r); // the search picture, dressed by AjustaPainel
    });
    // Keeps the two edits on the grid's current row; without this, typing after a move would start
    // from the codes of the row just left.
    connect(&gridCbenef->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] { carregaLinhaCbenef(); });
    // Column 4 asks for the NFC-e code and column 2 for the NF-e code; clicks on other columns
    // start no search.
    connect(gridCbenef, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == 2 || i.column() == 4)
            localizaCbenef(i.column() == 4);
    });

    // Similar products.
    pnlSimilar = quadro(pnlPrincipal, "pnlSimilar", Align::None);
    cabecalhoProduto(pnlSimilar);
    auto* edicaoSimilar = quadro(pnlSimilar, "pnlEdicaoSimilar", Align::Top, 44);
    cbProdutoSimilar = new QComboBox(edicaoSimilar);
    cbProdutoSimilar->setObjectName(QStringLiteral("cbProdutoSimilar"));
    rotulo(edicaoSimilar, nullptr, QStringLiteral("Mercadoria"), 8, 2, 200);
    cbProdutoSimilar->setGeometry(8, 18, 420, 22);
    btnBuscaSimilar = new QToolButton(edicaoSimilar);
    btnBuscaSimilar->setObjectName(QStringLiteral("btnBuscaSimilar"));
    btnBuscaSimilar->setGeometry(432, 18, 24, 22);
    connect(btnBuscaSimilar, &QToolButton::clicked, this, &TFrmMercadorias_Cadastros_Ajustes::btnBuscaSimilarClick);
    vk::produto::criaTabelaSimilar(tblSimilar);
    gridSimilar = lista(pnlSimilar, "gridSimilar", &tblSimilar,
                        {{QString::fromUtf8("Código"), QStringLiteral("cod_mer"), 80, true, {}},
                         {QStringLiteral("Mercadoria"), QStringLiteral("nome_Mer"), 400, true, {}}});
    gridSimilar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The upper list has a fixed height, set when the panel is opened, and the lower list takes
    // the space left under it.
    vk::ui::setAlign(gridSimilar, Align::Top);
    auto* tituloInverso = quadro(pnlSimilar, "pnlTituloSimilarInverso", Align::Top, 20);
    rotulo(tituloInverso, "lblSimilarInverso", QStringLiteral("Produtos que indicam este como similar"), 8, 1, 400);
    gridSimilarInverso = lista(pnlSimilar, "gridSimilarInverso", &tblSimilarInverso,
                               {{QStringLiteral("cod Reduzido"), QStringLiteral("COD_PRO_ORI"), 80, true, {}},
                                {QStringLiteral("Cod barra"), QStringLiteral("COD_BAR"), 120, true, {}},
                                {QString::fromUtf8("Referência"), QStringLiteral("REF_MER"), 100, true, {}},
                                {QStringLiteral("Nome"), QStringLiteral("NOM_MER"), 300, true, {}}});
    gridSimilarInverso->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(gridSimilarInverso, Align::Client);

}

// Sets up the toolbar and shows the panel for one of the four names handled here. The comparison
// is exact, so the name must arrive in lower case. For any other name it returns false with
// m_painel and the toolbar untouched, which leaves the name to the caller.
bool TFrmMercadorias_Cadastros_Ajustes::ajustaPainelProduto(const QString& n)
{
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    // The toolbar buttons are shared between panels, so each panel captions the ones it uses,
    // gives them a slot and makes them visible.
    const auto botao = [&](const char* tipo, const QString& texto, QToolButton* b, int slot) {
        u.configuraBotoesSpeed(QLatin1String(tipo), texto, b, slot, tolBar, 1);
        b->setVisible(true);
    };
    // A separator is given the slot number of the button it follows: in the similar panel, slots 2
    // and 3 are buttons, then comes a separator with 3, then buttons 4 and 5 and a separator with
    // 5.
    const auto separador = [&](int slot) { u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, slot, tolBar, 1); };
    if (n == QLatin1String("valores_de_comissao")) {
        // m_painel is set before the panel is shown because handlers such as gravaComissao,
        // localizaCbenef and btnBuscaSimilarClick do nothing unless it names their panel.
        m_painel = Painel::Comissao;
        const QString o = QString::fromUtf8("valores de comissão");
        botao("Confirmar", o, btnOk, 2);
        botao("Cancelar", o, btnCancel, 3);
        u.ConfiguraFonte_TDBEdit({edtComissao1, edtComissao2, edtComissao3}, 0, false, QString());
        mostraPainel(pnlComissao, QString::fromUtf8("Cadastro de comissão dos valores de venda"), 400, 450);
    } else if (n == QLatin1String("cbenef")) {
        m_painel = Painel::Cbenef;
        const QString o = QString::fromUtf8("ajuste de código de benefício fiscal");
        botao("Eliminar", o, btnEliminar, 2);
        separador(2);
        botao("Confirmar", o, btnOk, 3);
        botao("Cancelar", o, btnCancel, 4);
        // This panel has no search button of its own. The picture is loaded into the similar
        // panel's button, and the "Localizar" cells paint it from there.
        u.configuraImagemSpeed(btnBuscaSimilar, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar"));
        mostraPainel(pnlCbenef, QString::fromUtf8("Cadastro de código de benefício fiscal"), 480, 450);
    } else if (n == QLatin1String("consulta_compras")) {
        m_painel = Painel::ConsultaCompras;
        botao("Confirmar", QStringLiteral("consulta"), btnOk, 2);
        botao("Cancelar", QStringLiteral("consulta"), btnCancel, 3);
        mostraPainel(pnlConsultaCompras, QStringLiteral("Consulta de compra de fornecedores"), 500, 990);
    } else if (n == QLatin1String("similar")) {
        m_painel = Painel::Similar;
        const QString lista = QStringLiteral("lista de produtos similares");
        const QString item = QStringLiteral("produto similar");
        botao("Confirmar", lista, btnOk, 2);
        botao("Cancelar", lista, btnCancel, 3);
        separador(3);
        botao("Incluir", item, btnIncluir, 4);
        botao("Eliminar", item, btnEliminar, 5);
        separador(5);
        botao("Salvar", item, btnSalvar, 6);
        botao("Cancelar", item, btnCancelar, 7);
        separador(7);
        // The chooser lists every product by name.
        cbProdutoSimilar->clear();
        vk::db::Query q(m_ctx.atual(&Contexto::aplicativo)->mainDb, &m_ctx.atual(&Contexto::aplicativo)->mainTx);
        q.setSql(QStringLiteral("select COD_RED, NOM_MER from MERCADORIAS order by NOM_MER"));
        // The name is the visible text and COD_RED the item's data. salvarSimilar reads the code
        // back from that data and btnBuscaSimilarClick finds a product by it.
        for (q.Open(); !q.Eof(); q.Next())
            cbProdutoSimilar->addItem(q.Fields(1).AsString(), q.Fields(0).AsInteger());
        // A combo box selects its first item when it is filled from empty; this clears the
        // selection so that no product looks chosen before the user picks one.
        cbProdutoSimilar->setCurrentIndex(-1);
        u.configuraImagemSpeed(btnBuscaSimilar, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar produto similar"));
        gridSimilar->resize(gridSimilar->width(), 200);
        gridSimilarInverso->setMinimumHeight(180);
        mostraPainel(pnlSimilar, QStringLiteral("Cadastro de produtos similare"), 570, 700);
        // Starts in list mode: both lists visible, the chooser and its search button disabled
        // until Incluir is used.
        Habilita_desabilita_painel_similar(1);
    } else {
        return false;
    }
    mostraProdutoVorlen();
    return true;
}

// Fills every heading from the register's current row, not from m_codigo. With the register closed
// or without a row, the labels are blanked so that they can't keep an earlier product's data.
void TFrmMercadorias_Cadastros_Ajustes::mostraProdutoVorlen()
{
    vk::db::Table* t = registroProduto();
    const bool tem = t && t->Active() && !t->IsEmpty();
    const auto texto = [&](const char* c) { return tem ? t->FieldByName(QLatin1String(c)).AsString() : QString(); };
    for (const RotulosProduto& r : std::as_const(m_rotulosProduto)) {
        r.nome->setText(texto("NOM_MER"));
        r.codigo->setText(texto("COD_RED"));
        r.barras->setText(texto("COD_BAR"));
    }
}

// ---- Commission by sale value ----

void TFrmMercadorias_Cadastros_Ajustes::LoadDados_valor_comissa(const QString& codigo)
{
    m_codigo = codigo;
    // Filling the edits below fires valueChanged; while this is set, gravaComissao ignores it and
    // the row isn't written back to itself.
    m_carregando = true;
    vk::db::Table* t = registroProduto();
    const bool editavel = registroEditavel(t);
    QDoubleSpinBox* edits[3] = {edtComissao1, edtComissao2, edtComissao3};
    // Taken before the reference values are offered, so cancelaComissao also undoes those. With no
    // row to read, the three values are kept as 0.
    for (int i = 0; i < 3; ++i)
        m_comissaoAntes[i] = t && t->Active() && !t->IsEmpty() ? t->FieldByName(QLatin1String(kCamposComissao[i])).AsFloat() : 0.0;
    // The question comes last in the condition, so the user is asked only when the row can be
    // written and all three percentages are zero. A single filled percentage is enough to skip the
    // offer.
    if (editavel && m_comissaoAntes[0] == 0 && m_comissaoAntes[1] == 0 && m_comissaoAntes[2] == 0 &&
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Gravar valores de Referência?"), QStringLiteral("Pergunta"), 12)) {
        for (int i = 0; i < 3; ++i) {
            const QString ajuste = m_ctx.atual(&Contexto::config) ? m_ctx.atual(&Contexto::config)->Busca_Valor_Referencia(QStringLiteral("edtComissao%1").arg(i + 1)) : QString();
            QString numero = QStringLiteral("0") + ajuste.trimmed();
            bool ok = false;
            const double v = numero.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            t->FieldByName(QLatin1String(kCamposComissao[i])).setValue(ok ? v : 0.0);
        }
    }
    // The edits show the row and, while it is being edited, write into it as they change.
    for (int i = 0; i < 3; ++i) {
        edits[i]->setValue(t && t->Active() && !t->IsEmpty() ? t->FieldByName(QLatin1String(kCamposComissao[i])).AsFloat() : 0.0);
        // Outside an edit of the product the percentages can be read but not changed.
        edits[i]->setEnabled(editavel);
    }
    // Released only after all three edits are set; any earlier, the remaining setValue calls would
    // count as typing.
    m_carregando = false;
    mostraProdutoVorlen();
}

// Runs at each change of an edit and puts the value straight into the register's row, so
// confirming has nothing left to copy. The value is stored only when the register saves its row.
void TFrmMercadorias_Cadastros_Ajustes::gravaComissao(int indice, double valor)
{
    if (m_carregando || m_painel != Painel::Comissao)
        return;
    vk::db::Table* t = registroProduto();
    if (registroEditavel(t))
        t->FieldByName(QLatin1String(kCamposComissao[indice])).setValue(valor);
}

// Puts back the three values kept by LoadDados_valor_comissa, since the changes are already in the
// register's row: a percentage of 5 changed to 7 returns to 5. The load must have run first, or
// the initial zeros would be written. The row stays in edit.
void TFrmMercadorias_Cadastros_Ajustes::cancelaComissao()
{
    vk::db::Table* t = registroProduto();
    // If the row can't be edited, the panel couldn't write to it either, so there is nothing to
    // undo.
    if (!registroEditavel(t))
        return;
    for (int i = 0; i < 3; ++i)
        t->FieldByName(QLatin1String(kCamposComissao[i])).setValue(m_comissaoAntes[i]);
}

// ---- Purchase history ----

void TFrmMercadorias_Cadastros_Ajustes::loadDados_consultaCompras(const QString& codigo)
{
    m_codigo = codigo;
    m_carregando = true;
    // toInt gives 0 for a code that is empty or not a number.
    vk::produto::carregaConsultaCompras(*m_ctx.atual(&Contexto::aplicativo), codigo.toInt(), tblConsultaCompras);
    // Shown with two decimals.
    for (tblConsultaCompras.First(); !tblConsultaCompras.Eof(); tblConsultaCompras.Next()) {
        // Only the rows in memory are rounded. Quantity and unit price keep their decimals, and
        // the total is the loaded figure rounded, not worked out again from the rounded
        // percentages.
        tblConsultaCompras.Edit();
        for (const char* c : {"p_frete", "p_ipi", "p_st", "p_outros", "total"})
            tblConsultaCompras.FieldByName(QLatin1String(c)).setValue(duasCasas(tblConsultaCompras.FieldByName(QLatin1String(c)).AsFloat()));
        tblConsultaCompras.Post();
    }
    // The loop leaves the cursor past the last row; the list should open on its first one.
    tblConsultaCompras.First();
    gridConsultaCompras->setDataSet(&tblConsultaCompras);
    m_carregando = false;
    mostraProdutoVorlen();
}

// ---- Tax-benefit codes ----

void TFrmMercadorias_Cadastros_Ajustes::loadDados_cBenef(const QString& codigo)
{
    // The state's reference list the "Localizar" search offers.
    if (m_ctx.funcoesEmUso()) {
        // Without an open company table the state is empty and the name asked for below is just
        // the prefix. A state held as "sp " gives TAB_CBENEF_SP.
        const QString uf = m_ctx.atual(&Contexto::gerencia) && m_ctx.atual(&Contexto::gerencia)->tblEmpresa.Active()
                               ? m_ctx.atual(&Contexto::gerencia)->tblEmpresa.FieldByName(QStringLiteral("UF")).AsString()
                               : QString();
        const Veredicto v = m_ctx.funcoesEmUso()->create_table_Cst(QStringLiteral("TAB_CBENEF_") + uf.trimmed().toUpper());
        // A refusal is only reported. Loading continues, since the product's codes don't come from
        // this list and can still be typed by hand.
        if (!v.livre()) vk::ui::ShowMessage(v.texto);
    }
    m_codigo = codigo;
    m_carregando = true;
    vk::produto::carregaCbenef(m_ctx.atual(&Contexto::aplicativo), codigo.toInt(), tblCbenef);
    gridCbenef->setDataSet(&tblCbenef);
    m_carregando = false;
    // Fills the two edits from the row the load left current, or clears them when the product has
    // none.
    carregaLinhaCbenef();
    mostraProdutoVorlen();
}

// Copies the current row's codes into the edits. It is called after a load, a move, a search and a
// deletion, because a change in the table doesn't reach the edits by itself.
void TFrmMercadorias_Cadastros_Ajustes::carregaLinhaCbenef()
{
    m_mostrandoLinha = true;
    // Whether the table is open is tested first, so an unopened table simply counts as empty.
    const bool vazio = !tblCbenef.Active() || tblCbenef.IsEmpty();
    edtCbenefNfe->setText(vazio ? QString() : tblCbenef.FieldByName(QStringLiteral("cBenef_nfe")).AsString());
    edtCbenefNfce->setText(vazio ? QString() : tblCbenef.FieldByName(QStringLiteral("cBenef_nfce")).AsString());
    m_mostrandoLinha = false;
}

// Searches for a code and puts it into the current row: the NFC-e code when nfce is true, the NF-e
// code otherwise.
void TFrmMercadorias_Cadastros_Ajustes::localizaCbenef(bool nfce)
{
    if (m_painel != Painel::Cbenef || tblCbenef.IsEmpty())
        return;
    // The search narrows to the codes of the row's situation, named with two digits.
    const QString cst = QStringLiteral("%1").arg(tblCbenef.FieldByName(QStringLiteral("cst")).AsInteger(), 2, 10, QLatin1Char('0'));
    // The situation is padded only up to two digits: 5 searches as "05", 41 stays "41" and a
    // three-digit value isn't cut. A blank answer leaves the row as it was.
    const QString codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("cBenef"), cst}).trimmed();
    if (codigo.isEmpty())
        return;
    tblCbenef.Edit();
    tblCbenef.FieldByName(nfce ? QStringLiteral("cBenef_nfce") : QStringLiteral("cBenef_nfe")).setValue(codigo.left(10));
    tblCbenef.Post();
    // The new code went into the table directly, so the edits above the list have to be refreshed.
    carregaLinhaCbenef();
}

// Removes the row from the list in memory after a confirmation. The stored codes change only when
// okCbenef writes the whole list, so leaving without confirming keeps them.
void TFrmMercadorias_Cadastros_Ajustes::eliminarCbenef()
{
    if (tblCbenef.IsEmpty())
        return;
    const QString cst = QStringLiteral("%1").arg(tblCbenef.FieldByName(QStringLiteral("cst")).AsInteger(), 2, 10, QLatin1Char('0'));
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar CST ") + cst, QStringLiteral("Pergunta"), 12))
        return;
    tblCbenef.Delete();
    // Deleting makes another row current or empties the list; the edits must not go on showing the
    // deleted codes.
    carregaLinhaCbenef();
}

void TFrmMercadorias_Cadastros_Ajustes::okCbenef()
{
    // Ends an edit still open on the current row before the list is stored.
    tblCbenef.CheckBrowseMode();
    if (!m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Confirma gravação do código de benefício fiscal?"), QStringLiteral("Pergunta"), 12))
        return;
    // Stored at once, in an operation of its own (a product being edited keeps its lock).
    Operacao op(m_ctx);
    vk::produto::gravaCbenef(op.aplicativo(), m_codigo.toInt(), tblCbenef);
    // The dialog closes as accepted only if the operation was stored. Otherwise it stays open with
    // the rows still in memory, so the user can try again.
    if (Tger_uteis::gravou(op))
        done(QDialog::Accepted);
}

// ---- Similar products ----

void TFrmMercadorias_Cadastros_Ajustes::LoadDados_Similar(const QString& codigo)
{
    m_codigo = codigo;
    m_carregando = true;
    // The two lists are the two directions of one relation. If product 10 names 25 as similar,
    // opening 10 shows 25 in the upper list, and opening 25 shows 10 in the lower one.
    vk::produto::carregaSimilaresInversos(*m_ctx.atual(&Contexto::aplicativo), codigo.toInt(), tblSimilarInverso);
    gridSimilarInverso->setDataSet(&tblSimilarInverso);
    vk::produto::carregaSimilares(*m_ctx.atual(&Contexto::aplicativo), codigo.toInt(), tblSimilar);
    gridSimilar->setDataSet(&tblSimilar);
    m_carregando = false;
    mostraProdutoVorlen();
}

// Mode 1 is browsing the lists; mode 2 is choosing the product of a new row. Each change of
// tblSimilar's state in the handlers below goes with a call here, so the buttons match what the
// table can do.
void TFrmMercadorias_Cadastros_Ajustes::Habilita_desabilita_painel_similar(int modo)
{
    // The two lists run in parallel: each name gives the role of the button at the same position.
    // btnOk and btnCancel take the role "Sair", so they are switched together with the exit
    // button.
    m_ctx.dialogosEmUso()->configuraEnableBotoesSpeed(
        {QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Sair"), QStringLiteral("Incluir"),
         QStringLiteral("Eliminar"), QStringLiteral("Cancelar"), QStringLiteral("Salvar")},
        {btnSair, btnOk, btnCancel, btnIncluir, btnEliminar, btnCancelar, btnSalvar}, modo == 1);
    // With the lists hidden in mode 2, the user can't click onto another row while one is being
    // inserted.
    gridSimilar->setVisible(modo == 1);
    gridSimilarInverso->setVisible(modo == 1);
    cbProdutoSimilar->setEnabled(modo == 2);
    btnBuscaSimilar->setEnabled(modo == 2);
}

void TFrmMercadorias_Cadastros_Ajustes::incluirSimilar()
{
    // A row already being inserted has to be saved or cancelled before another can be started.
    if (tblSimilar.State() != vk::db::MemTable::DataSetState::Browse)
        return;
    // Has to come before setFocus below, because a disabled combo box can't take the focus.
    Habilita_desabilita_painel_similar(2);
    tblSimilar.Append();
    // Code 0 stands for "no product yet" until salvarSimilar or the search fills it in.
    tblSimilar.FieldByName(QStringLiteral("cod_mer")).setValue(0);
    // Clears the choice made for an earlier row, which salvarSimilar would otherwise take for this
    // one.
    cbProdutoSimilar->setCurrentIndex(-1);
    cbProdutoSimilar->setFocus();
}

void TFrmMercadorias_Cadastros_Ajustes::btnBuscaSimilarClick()
{
    if (m_painel != Painel::Similar || tblSimilar.State() == vk::db::MemTable::DataSetState::Browse || !m_ctx.funcoesEmUso())
        return;
    // A result of zero or less means no product was picked, and the row being inserted is left
    // alone.
    const int codigo = buscaProdutos(m_ctx.funcoesEmUso()->contexto(), {QStringLiteral("PRODUTO")});
    if (codigo <= 0)
        return;
    QVariant achados;
    // This first call looks the product up and gives how many were found. The two calls with
    // "Valores" then read the name and code of that result, so they must come after it.
    m_ctx.funcoesEmUso()->PesquisaMercadoria(QStringLiteral("Cod_Red"), QString::number(codigo), achados, {},
                                             QStringLiteral("Cod_Red,Cod_bar,Vlr_com,Nom_Mer"));
    if (achados.toInt() <= 0)
        return;
    QVariant nome, cod;
    m_ctx.funcoesEmUso()->PesquisaMercadoria(QStringLiteral("Nom_Mer"), QString(), nome, {}, QStringLiteral("Valores"));
    m_ctx.funcoesEmUso()->PesquisaMercadoria(QStringLiteral("Cod_Red"), QString(), cod, {}, QStringLiteral("Valores"));
    tblSimilar.FieldByName(QStringLiteral("nome_Mer")).setValue(nome.toString().left(60));
    tblSimilar.FieldByName(QStringLiteral("cod_mer")).setValue(cod.toInt());
    // The chooser has to follow the search, because salvarSimilar takes the product from the
    // chooser and overwrites the two fields just set.
    cbProdutoSimilar->setCurrentIndex(cbProdutoSimilar->findData(cod.toInt()));
}

void TFrmMercadorias_Cadastros_Ajustes::salvarSimilar()
{
    if (tblSimilar.State() == vk::db::MemTable::DataSetState::Browse)
        return;
    // The chooser's product is the row's.
    const int i = cbProdutoSimilar->currentIndex();
    tblSimilar.FieldByName(QStringLiteral("cod_mer")).setValue(i >= 0 ? cbProdutoSimilar->itemData(i).toInt() : 0);
    tblSimilar.FieldByName(QStringLiteral("nome_Mer")).setValue(i >= 0 ? cbProdutoSimilar->itemText(i).left(60) : QString());
    // Adds the row to the list in memory only; okSimilar stores the list.
    tblSimilar.Post();
    Habilita_desabilita_painel_similar(1);
}

// Drops the row being inserted and returns to the lists, which show again as they were before
// Incluir.
void TFrmMercadorias_Cadastros_Ajustes::cancelarSimilar()
{
    tblSimilar.Cancel();
    Habilita_desabilita_painel_similar(1);
}

void TFrmMercadorias_Cadastros_Ajustes::eliminarSimilar()
{
    // The state and the empty list are tested before the question, so the user is never asked to
    // confirm a deletion that can't happen. The row leaves only the list in memory until okSimilar
    // stores it.
    if (tblSimilar.State() != vk::db::MemTable::DataSetState::Browse || tblSimilar.IsEmpty() ||
        !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar produto similar ?"), QStringLiteral("Pergunta"), 12))
        return;
    tblSimilar.Delete();
}

void TFrmMercadorias_Cadastros_Ajustes::okSimilar()
{
    if (tblSimilar.State() != vk::db::MemTable::DataSetState::Browse)
        return; // a row is being edited: Salvar or Cancelar first
    if (!m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Confirma gravação do produtos similares ?"), QStringLiteral("Pergunta"), 12))
        return;
    // Opened only after the user has confirmed, so a refusal starts no operation.
    Operacao op(m_ctx);
    // Stores only the upper list. The lower one belongs to the other products and is changed by
    // opening their own panels.
    vk::produto::gravaSimilares(op.aplicativo(), m_codigo.toInt(), tblSimilar);
    if (Tger_uteis::gravou(op))
        done(QDialog::Accepted);
}
