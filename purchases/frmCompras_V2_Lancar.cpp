/*
 * Drives the entry window for a purchase note, whose header, items, lots, serial numbers and
 * totals live in m_nota while the controls show and edit them. leCabecalho copies the boxes into
 * m_nota.cab, and mostraCabecalho, mostraItens and mostraTotais copy the note back out, so a
 * change made in code must be shown before the next read. The first showing runs FormActivate;
 * then btnIncluirClick, btnincluirXmlClick or carregaNota supplies a note, PageChange checks the
 * header, btntotalNotaClick totals the items, and btnSalvarClick stores through the gravacao
 * callback. Instalments are the exception: they stay in tblParcelas and are gathered at saving.
 * m_mostrando marks changes of tab or check box made by the code itself, so that their signals are
 * not taken for the clerk's.
 */
#include "frmCompras_V2_Lancar.h"

#include "frmCompras_V2_Lancar_Item.h"
#include "purchases/rules/GravacaoCompra.h"
#include "PainelAtualizacaoPrecos.h"

#include <algorithm>
#include <purchases/frmCompras_V2_Lancar_Xml.h>
#include <purchases/rules/LotesSeriaisCompra.h>
#include <purchases/rules/ParcelasCompra.h>

#include <base/Identificadores.h>
#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/frmBuscaCidades.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/ValueCheck.h>
#include <platform/ui/Align.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ItemGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::compras;

namespace {

// FormActivate loads the item grid's column layout under this key and done() saves it under the
// same one; changing it in one place alone would lose the clerk's layout.
const QString kChaveForm = QStringLiteral("frmComprasLancar");
// The company list keeps each company's CNPJ under this role.
constexpr int kPapelCnpj = Qt::UserRole + 1;

// These frames are placed by vk::ui alignment and not by a Qt layout, which is why FormActivate
// calls realign once the tool bars have been filled.
QFrame* painel(QWidget* pai, const char* nome, vk::ui::Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

// Strict reading: a half-filled mask or an impossible day such as 31/02/2024 gives an invalid
// QDate, not a nearby date. Callers must test isValid or pass the date on to rules that do.
QDate dataDoTexto(const QString& t)
{
    return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Whether a masked date box holds any typed digit.
bool digitouAlgo(const QString& t)
{
    // A masked box with nothing typed still returns its slashes, so isEmpty cannot tell whether
    // the clerk entered something; looking for a digit can.
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

// Counterpart of dataDoTexto. An invalid date becomes empty text, which leaves the mask blank, so
// "no date" survives being shown and read again.
QString textoDaData(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace

// Builds the controls first and reads the settings afterwards, because several settings show or
// hide controls that must exist by then. The supplier, nature and index lists are left to
// FormActivate, so a window that is never shown does not query them.
TfrmCompras_V2_Lancar::TfrmCompras_V2_Lancar(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmCompras_V2_Lancar"));
    setWindowTitle(QStringLiteral("Compras"));
    resize(1180, 640);
    m_base = painel(this, "pnlBase", vk::ui::Align::Client);
    m_titulo = painel(m_base, "pnlTolBarTitulo", vk::ui::Align::Top);
    m_barra = painel(m_base, "tolBar", vk::ui::Align::Top);
    m_barra->resize(m_barra->width(), 30);
    auto botao = [](QWidget* pai, const char* nome) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnSair2 = botao(m_barra, "btnSair2");
    btnIncluir = botao(m_barra, "btnIncluir");
    btnincluirXml = botao(m_barra, "btnincluirXml");
    btnSalvar = botao(m_barra, "btnSalvar");
    btnCancelar = botao(m_barra, "btnCancelar");
    auto* corpo = painel(m_base, "pnlCorpo", vk::ui::Align::Client);
    auto* v = new QVBoxLayout(corpo);
    v->setContentsMargins(4, 4, 4, 4);
    Page = new QTabWidget(corpo);
    Page->setObjectName(QStringLiteral("Page"));
    v->addWidget(Page);
    tabCabecalho = new QWidget;
    tabCabecalho->setObjectName(QStringLiteral("tabCabecalho"));
    tabItens = new QWidget;
    tabItens->setObjectName(QStringLiteral("tabItens"));
    tabFechamento = new QWidget;
    tabFechamento->setObjectName(QStringLiteral("tabFechamento"));
    Page->addTab(tabCabecalho, QString::fromUtf8("Cabeçalho da nota"));
    Page->addTab(tabItens, QStringLiteral("Itens da nota"));
    Page->addTab(tabFechamento, QStringLiteral("Fechamento da nota"));
    criaCabecalho();
    criaItens();
    criaFechamento();
    // Shares the layout with the tabs but stays hidden; mostraRevisao later hides Page and shows
    // this panel in the same space.
    pnlAtualizacao = new PainelAtualizacaoPrecos(m_ctx, corpo);
    pnlAtualizacao->setVisible(false);
    v->addWidget(pnlAtualizacao);

    // Settings read once.
    SpedHabilitado = ligado("s_p_c_Habilitado");
    QuatroCasas = ligado("chk4casas");
    ControlaLotes = ligado("chkLoteCompra");
    ControlaSerial = ligado("chkSerial");
    NaoAlterarCusto = ligado("chkCusto");
    chkPedido->setVisible(ligado("chkestoquefiscal"));
    // Without control by company the choice is hidden, and leCabecalho then keeps the company code
    // the note already has instead of reading the combo.
    const bool porEmpresa = ligado("chkCtrl_x_Estoque");
    edtEmpresa->setVisible(porEmpresa);
    lblEmpresa->setVisible(porEmpresa);
    lblCnpjEmpresa->setVisible(porEmpresa);
    pnlCaixaGeral->setVisible(ligado("chk4CaixaGeral"));
    // Hidden for now; FormActivate decides by the lot and SPED settings whether the carrier panel
    // is shown.
    pnlTransportador->setVisible(false);

    connect(btnSair2, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::SpeedButton4Click);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnIncluirClick);
    connect(btnincluirXml, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnincluirXmlClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnSalvarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnCancelarClick);
    // Connected after the tabs were added, since adding the first tab already emits currentChanged
    // and PageChange would then run on a window still being built.
    connect(Page, &QTabWidget::currentChanged, this, &TfrmCompras_V2_Lancar::PageChange);
    ligaGravacao();
}

TfrmCompras_V2_Lancar::~TfrmCompras_V2_Lancar() = default;

// Reads a yes/no setting by its key. Without a configuration object the answer is false, so each
// option read through here is simply off.
bool TfrmCompras_V2_Lancar::ligado(const char* chave) const
{
    return m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)));
}

// An amount as typed, at the two decimals of its column (half to even).
Decimal TfrmCompras_V2_Lancar::valor(QLineEdit* e) const
{
    // Empty or unreadable text counts as zero here. Where a bad entry must be refused instead of
    // being stored as 0, numerosRecusados has to run on the box before this is called.
    return ArredondaCasas(2, vk::ui::parseDecimal(e->text(), vk::ui::regionalFormat()).value_or(Decimal()));
}

namespace {

QString moeda(const vk::Decimal& v)
{
    return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat());
}

vk::Decimal r2Moeda(const vk::Decimal& v)
{
    return ArredondaCasas(2, v);
}

} // namespace

// Writes with the same regional format that valor reads, so an amount put into a box can be read
// back from it. The number of decimals only affects the text; the value in the note is not rounded
// here.
void TfrmCompras_V2_Lancar::mostra(QLineEdit* e, const vk::Decimal& v, int casas)
{
    e->setText(vk::ui::formatNumber(v, casas, vk::ui::regionalFormat()));
}

// ---- building the tabs ----

void TfrmCompras_V2_Lancar::criaCabecalho()
{
    // Lays the header out row by row, with linha as the running row. The boxes that need handling
    // on entry or exit get this window as event filter; without it eventFilter would not call
    // their handlers.
    auto* g = new QGridLayout(tabCabecalho);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(4);
    int linha = 0;
    // The label's object name is derived from its control, edtNota giving lbledtNota, so the
    // control must have its own name before it is passed in.
    auto rotulo = [this](const QString& t, QWidget* dono) {
        auto* l = new QLabel(t, tabCabecalho);
        l->setBuddy(dono);
        l->setObjectName(QStringLiteral("lbl") + dono->objectName());
        return l;
    };
    auto edit = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(tabCabecalho);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        e->installEventFilter(this);
        return e;
    };
    // Nine characters at most keep the number inside an int: the largest, 999999999, is below
    // 2147483647, so toInt in leCabecalho cannot overflow.
    auto inteiro = [&](const char* nome) {
        QLineEdit* e = edit(nome, 9);
        // A typed minus stays, to be refused by name (never dropped).
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), e));
        e->setMaximumWidth(120);
        return e;
    };
    // The mask fixes the places of the slashes but not the validity of the day or month;
    // 99/99/9999 can be typed and is caught only when dataDoTexto reads it.
    auto data = [&](const char* nome) {
        QLineEdit* e = edit(nome, 10);
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setMaximumWidth(120);
        return e;
    };
    edtFornec = new QComboBox(tabCabecalho);
    edtFornec->setObjectName(QStringLiteral("edtFornec"));
    edtFornec->setMinimumWidth(380);
    edtFornec->installEventFilter(this);
    btnFornecedor = new QToolButton(tabCabecalho);
    btnFornecedor->setObjectName(QStringLiteral("btnFornecedor"));
    btnFornecedor->setText(QStringLiteral("..."));
    btnFornecedor->setToolTip(QStringLiteral("Localizar fornecedor"));
    lblCnpjFornecedor = new QLabel(tabCabecalho);
    lblCnpjFornecedor->setObjectName(QStringLiteral("lblCnpjFornecedor"));
    g->addWidget(rotulo(QStringLiteral("Fornecedor"), edtFornec), linha, 0);
    g->addWidget(edtFornec, linha, 1, 1, 3);
    g->addWidget(btnFornecedor, linha, 4);
    g->addWidget(lblCnpjFornecedor, linha, 5, 1, 2);
    ++linha;
    // The nature comes before the number and series: leaving those checks the header, and a
    // clerk typing from the top has chosen it by then.
    edtNat = new QComboBox(tabCabecalho);
    edtNat->setObjectName(QStringLiteral("edtNat"));
    edtNat->setMinimumWidth(380);
    edtNat->installEventFilter(this);
    btnNatureza = new QToolButton(tabCabecalho);
    btnNatureza->setObjectName(QStringLiteral("btnNatureza"));
    btnNatureza->setText(QStringLiteral("..."));
    btnNatureza->setToolTip(QStringLiteral("Localizar natureza"));
    lblCfop = new QLabel(tabCabecalho);
    lblCfop->setObjectName(QStringLiteral("lblCfop"));
    g->addWidget(rotulo(QStringLiteral("Natureza de operação"), edtNat), linha, 0);
    g->addWidget(edtNat, linha, 1, 1, 3);
    g->addWidget(btnNatureza, linha, 4);
    g->addWidget(lblCfop, linha, 5, 1, 2);
    ++linha;
    edtNota = inteiro("edtNota");
    edtSerie = edit("edtSerie", 5);
    edtSerie->setMaximumWidth(80);
    g->addWidget(rotulo(QString::fromUtf8("Número da nota"), edtNota), linha, 0);
    g->addWidget(edtNota, linha, 1);
    g->addWidget(rotulo(QString::fromUtf8("Série"), edtSerie), linha, 2);
    g->addWidget(edtSerie, linha, 3);
    ++linha;
    edtDtEmis = data("edtDtEmis");
    edtDtaEntr = data("edtDtaEntr");
    g->addWidget(rotulo(QString::fromUtf8("Data de emissão"), edtDtEmis), linha, 0);
    g->addWidget(edtDtEmis, linha, 1);
    g->addWidget(rotulo(QStringLiteral("Data de entrada"), edtDtaEntr), linha, 2);
    g->addWidget(edtDtaEntr, linha, 3);
    ++linha;
    // The limit of 54 is the 44 characters of the key plus the 10 dots of the mask. The mask's
    // leading > turns typed letters into capitals, and leCabecalho strips the punctuation before
    // the key goes into the note.
    edtChaveNfe = edit("edtChaveNfe", 54);
    // The issuer's CNPJ (characters 7 to 20) may hold letters since the alphanumeric CNPJ.
    edtChaveNfe->setInputMask(QStringLiteral(">9999.99NN.NNNN.NNNN.NN99.9999.9999.9999.9999.9999.9999;_"));
    edtChaveNfe->setMinimumWidth(420);
    g->addWidget(rotulo(QStringLiteral("Chave de acesso da NF-e"), edtChaveNfe), linha, 0);
    g->addWidget(edtChaveNfe, linha, 1, 1, 4);
    ++linha;
    edtSit = new QComboBox(tabCabecalho);
    edtSit->setObjectName(QStringLiteral("edtSit"));
    edtSit->addItems(situacoesDocumento());
    edtSit->installEventFilter(this);
    g->addWidget(rotulo(QString::fromUtf8("Situação do documento"), edtSit), linha, 0);
    g->addWidget(edtSit, linha, 1, 1, 3);
    ++linha;
    edtEmpresa = new QComboBox(tabCabecalho);
    edtEmpresa->setObjectName(QStringLiteral("edtEmpresa"));
    edtEmpresa->installEventFilter(this);
    // Without dtmGerencia the list stays empty; the combo then has no current row and leCabecalho
    // leaves the note's company code alone.
    if (m_ctx.gerencia)
        for (const QVariantMap& l : m_ctx.gerencia->linhas(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("CODIGO"),
                                                           QStringLiteral("CODIGO, NOME, CNPJ"))) {
            edtEmpresa->addItem(l.value(QStringLiteral("NOME")).toString().trimmed(), l.value(QStringLiteral("CODIGO")));
            // addItem takes a single data value, used for the company code, so the CNPJ is
            // attached afterwards under its own role to the row just added.
            edtEmpresa->setItemData(edtEmpresa->count() - 1, l.value(QStringLiteral("CNPJ")).toString().trimmed(), kPapelCnpj);
        }
    lblEmpresa = rotulo(QStringLiteral("Empresa"), edtEmpresa);
    g->addWidget(lblEmpresa, linha, 0);
    g->addWidget(edtEmpresa, linha, 1, 1, 3);
    // The chosen company's CNPJ beside it, as the supplier's is shown.
    lblCnpjEmpresa = new QLabel(tabCabecalho);
    lblCnpjEmpresa->setObjectName(QStringLiteral("lblCnpjEmpresa"));
    g->addWidget(lblCnpjEmpresa, linha, 5, 1, 2);
    auto mostraCnpj = [this] {
        const QString cnpj = edtEmpresa->currentData(kPapelCnpj).toString();
        lblCnpjEmpresa->setText(cnpj.isEmpty() ? QString() : QStringLiteral("CNPJ: ") + cnpj);
    };
    // Called once by hand because the companies were added before the signal is connected;
    // otherwise the first one would show no CNPJ until the choice changed.
    mostraCnpj();
    connect(edtEmpresa, &QComboBox::currentIndexChanged, this, mostraCnpj);
    ++linha;
    edtConf = inteiro("edtConf");
    g->addWidget(rotulo(QString::fromUtf8("Log de conferência"), edtConf), linha, 0);
    g->addWidget(edtConf, linha, 1);
    ++linha;
    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    auto dinheiro = [&](QWidget* pai, const char* nome) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(18);
        e->setMaximumWidth(140);
        e->setValidator(new vk::ui::NumberValidator(e, formato, vk::db::FieldType::Numeric, true));
        e->installEventFilter(this);
        return e;
    };
    // These two are the amounts that leCabecalho reads. edtValorProdutos and edtValorTotalNota on
    // the closing tab show the same two fields of the note, so code that changes the total has to
    // write it to both tabs.
    edtVlrProdutos = dinheiro(tabCabecalho, "edtVlrProdutos");
    edtVlrTotalNota = dinheiro(tabCabecalho, "edtVlrTotalNota");
    g->addWidget(rotulo(QStringLiteral("Valor dos produtos"), edtVlrProdutos), linha, 0);
    g->addWidget(edtVlrProdutos, linha, 1);
    g->addWidget(rotulo(QStringLiteral("Valor total da nota"), edtVlrTotalNota), linha, 2);
    g->addWidget(edtVlrTotalNota, linha, 3);
    ++linha;
    chkPedido = new QCheckBox(QStringLiteral("Entrada por pedido"), tabCabecalho);
    chkPedido->setObjectName(QStringLiteral("chkPedido"));
    chkNotaImobilizado = new QCheckBox(QStringLiteral("Nota fiscal para Imobilizado"), tabCabecalho);
    chkNotaImobilizado->setObjectName(QStringLiteral("chkNotaImobilizado"));
    // Filtered because leaving this box by keyboard carries the clerk on to the items tab; it has
    // to remain the last stop of the header for that to make sense.
    chkNotaImobilizado->installEventFilter(this);
    g->addWidget(chkPedido, linha, 1, 1, 2);
    g->addWidget(chkNotaImobilizado, linha, 3, 1, 3);
    g->setRowStretch(linha + 1, 1);
    g->setColumnStretch(6, 1);

    connect(btnFornecedor, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnFornecedorClick);
    connect(btnNatureza, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnNaturezaClick);
    // Looks the supplier up in the database at each change of row. Code that refills or sets the
    // combo blocks this signal, and mostraCabecalho therefore writes the label itself.
    connect(edtFornec, &QComboBox::currentIndexChanged, this, [this] {
        const FornecedorCompra f = fornecedor();
        lblCnpjFornecedor->setText(f.pessoa() ? QStringLiteral("CPF: ") + f.cpf : QStringLiteral("CNPJ: ") + f.cnpj);
    });
    // Row i of edtNat corresponds to m_naturezas[i]. The bounds are tested because the index is -1
    // when no nature is chosen.
    connect(edtNat, &QComboBox::currentIndexChanged, this, [this](int i) {
        lblCfop->setText(i >= 0 && i < m_naturezas.size() ? QStringLiteral("CFOP: ") + m_naturezas[i].cfop : QString());
    });
}

// Sets up the item table, its grid and the buttons, and puts the lot and serial panels into the
// same layout so that painelItem can swap them with the grid.
void TfrmCompras_V2_Lancar::criaItens()
{
    auto* v = new QVBoxLayout(tabItens);
    v->setContentsMargins(4, 4, 4, 4);
    m_barraItens = new QFrame(tabItens);
    m_barraItens->setObjectName(QStringLiteral("tol_Bar_Item"));
    m_barraItens->setMinimumHeight(30);
    btnIncluirItem = new QToolButton(m_barraItens);
    btnIncluirItem->setObjectName(QStringLiteral("btnIncluirItem"));
    btnEditarItem = new QToolButton(m_barraItens);
    btnEditarItem->setObjectName(QStringLiteral("btnEditarItem"));
    btnEliminarItem = new QToolButton(m_barraItens);
    btnEliminarItem->setObjectName(QStringLiteral("btnEliminarItem"));
    btntotalNota = new QToolButton(m_barraItens);
    btntotalNota->setObjectName(QStringLiteral("btntotalNota"));
    v->addWidget(m_barraItens);
    using vk::db::FieldType;
    struct Campo {
        const char* nome;
        FieldType tipo;
        int tamanho, casas;
    };
    // mostraItens appends its values by position, so the order here is a contract: inserting or
    // moving a field needs the same change in the AppendRecord call there.
    for (const Campo& c : {Campo{"nro_item", FieldType::Integer, 0, 0}, Campo{"cod_mer", FieldType::Integer, 0, 0},
                           Campo{"nome_merca", FieldType::String, 50, 0}, Campo{"uni_mer", FieldType::String, 5, 0},
                           Campo{"qtd_mer", FieldType::Numeric, 18, 3}, Campo{"Multi", FieldType::Numeric, 18, 3},
                           Campo{"qtdTotal", FieldType::Numeric, 18, 3}, Campo{"vlr_uni", FieldType::Numeric, 18, 4},
                           Campo{"Desconto", FieldType::Numeric, 18, 2}, Campo{"sub_tot", FieldType::Numeric, 18, 2},
                           Campo{"cst_item", FieldType::String, 5, 0}, Campo{"cfop", FieldType::String, 5, 0},
                           Campo{"p_icms", FieldType::Numeric, 18, 2}, Campo{"bc_icms", FieldType::Numeric, 18, 2},
                           Campo{"vlr_icms", FieldType::Numeric, 18, 2}, Campo{"p_mva", FieldType::Numeric, 18, 4},
                           Campo{"p_icms_st", FieldType::Numeric, 18, 2}, Campo{"bc_icms_st", FieldType::Numeric, 18, 2},
                           Campo{"vlr_icms_st", FieldType::Numeric, 18, 2}, Campo{"p_ipi", FieldType::Numeric, 18, 2},
                           Campo{"vlr_ipi", FieldType::Numeric, 18, 2}, Campo{"tipo_pc", FieldType::String, 100, 0},
                           Campo{"aliq_pis", FieldType::Numeric, 18, 4}, Campo{"aliq_cofins", FieldType::Numeric, 18, 4},
                           Campo{"NCM", FieldType::String, 8, 0}, Campo{"tem_lote", FieldType::String, 3, 0},
                           Campo{"tem_serial", FieldType::String, 3, 0}})
        tblItensNota.addField(QLatin1String(c.nome), c.tipo, c.tamanho, c.casas);
    tblItensNota.CreateDataSet();
    dbgItensCompra = new vk::ui::DataGrid(tabItens);
    dbgItensCompra->setObjectName(QStringLiteral("dbgItensCompra"));
    // Items are changed through the item dialog, not in the cells: the table is only a picture of
    // m_nota.itens, and a value typed into it would be lost at the next mostraItens.
    dbgItensCompra->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgItensCompra->setDataSet(&tblItensNota);
    constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;
    dbgItensCompra->setGridColumns({coluna(QStringLiteral("Item"), QStringLiteral("nro_item"), 40),
                                    coluna(QString::fromUtf8("Código"), QStringLiteral("cod_mer"), 60),
                                    coluna(QStringLiteral("Produto"), QStringLiteral("nome_merca"), 240),
                                    coluna(QStringLiteral("Un"), QStringLiteral("uni_mer"), 36),
                                    coluna(QStringLiteral("Qtde"), QStringLiteral("qtd_mer"), 70),
                                    coluna(QStringLiteral("Mult."), QStringLiteral("Multi"), 60),
                                    coluna(QString::fromUtf8("Unitário"), QStringLiteral("vlr_uni"), 80),
                                    coluna(QStringLiteral("Subtotal"), QStringLiteral("sub_tot"), 85),
                                    coluna(QStringLiteral("CST"), QStringLiteral("cst_item"), 44),
                                    coluna(QStringLiteral("CFOP"), QStringLiteral("cfop"), 50),
                                    coluna(QStringLiteral("% ICMS"), QStringLiteral("p_icms"), 60),
                                    coluna(QStringLiteral("Vlr ICMS"), QStringLiteral("vlr_icms"), 70),
                                    coluna(QStringLiteral("Vlr ST"), QStringLiteral("vlr_icms_st"), 70),
                                    coluna(QStringLiteral("% IPI"), QStringLiteral("p_ipi"), 50),
                                    coluna(QStringLiteral("Vlr IPI"), QStringLiteral("vlr_ipi"), 65),
                                    coluna(QStringLiteral("PIS/COFINS"), QStringLiteral("tipo_pc"), 90),
                                    coluna(QStringLiteral("% PIS"), QStringLiteral("aliq_pis"), 60),
                                    coluna(QStringLiteral("% COFINS"), QStringLiteral("aliq_cofins"), 65),
                                    coluna(QStringLiteral("Lote"), QStringLiteral("tem_lote"), 40),
                                    coluna(QStringLiteral("Serial"), QStringLiteral("tem_serial"), 45)});
    dbgItensCompra->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("VLR_UNI"), 3}});
    v->addWidget(dbgItensCompra, 1);
    connect(btnIncluirItem, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnIncluirItemClick);
    connect(btnEditarItem, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnEditarItemClick);
    connect(btnEliminarItem, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnEliminarItemClick);
    // Changing the tab is enough: currentChanged reaches PageChange, which checks the header and
    // then totals the note, exactly as if the clerk had clicked the tab.
    connect(btntotalNota, &QToolButton::clicked, this, [this] { Page->setCurrentWidget(tabFechamento); });
    connect(dbgItensCompra, &QAbstractItemView::doubleClicked, this, &TfrmCompras_V2_Lancar::btnEditarItemClick);
    criaPaineisLoteSerial(v);
    // A click on the item's lot or serial cell opens its panel.
    connect(dbgItensCompra, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The clicked column is recognised by its field name, not by its position, so the test
        // still holds when columns are added or arranged differently.
        const QList<vk::ui::DataGrid::Column> c = dbgItensCompra->gridColumns();
        if (i.column() < 0 || i.column() >= c.size()) return;
        if (c[i.column()].fieldName.compare(QStringLiteral("tem_lote"), Qt::CaseInsensitive) == 0 && ControlaLotes) abreLotes();
        else if (c[i.column()].fieldName.compare(QStringLiteral("tem_serial"), Qt::CaseInsensitive) == 0 && ControlaSerial) abreSeriais();
    });
}

void TfrmCompras_V2_Lancar::criaFechamento()
{
    auto* g = new QGridLayout(tabFechamento);
    g->setContentsMargins(12, 10, 12, 10);
    g->setVerticalSpacing(4);
    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    // Each call fills two neighbouring grid columns, the label in coluna and the box in coluna +
    // 1, hence the starting columns 0 and 2. Boxes made with leitura set show figures that
    // leCabecalho does not read back.
    auto dinheiro = [&](const char* nome, const QString& rotulo, int linha, int coluna, bool leitura = false) {
        auto* e = new QLineEdit(tabFechamento);
        e->setObjectName(QLatin1String(nome));
        e->setAlignment(Qt::AlignRight);
        e->setMaxLength(18);
        e->setMinimumWidth(100);
        e->setMaximumWidth(140);
        e->setValidator(new vk::ui::NumberValidator(e, formato, vk::db::FieldType::Numeric, true));
        e->setReadOnly(leitura);
        e->installEventFilter(this);
        auto* l = new QLabel(rotulo, tabFechamento);
        l->setObjectName(QStringLiteral("lbl") + e->objectName());
        l->setBuddy(e);
        g->addWidget(l, linha, coluna);
        g->addWidget(e, linha, coluna + 1);
        return e;
    };
    edtValorProdutos = dinheiro("edtValorProdutos", QStringLiteral("Valor dos produtos"), 0, 0, true);
    edtBaseIcms = dinheiro("edtBaseIcms", QStringLiteral("Base do ICMS"), 1, 0, true);
    edtValorIcms = dinheiro("edtValorIcms", QStringLiteral("Valor do ICMS"), 2, 0, true);
    edtBaseSubst = dinheiro("edtBaseSubst", QStringLiteral("Base do ICMS ST"), 3, 0, true);
    edtValorSubst = dinheiro("edtValorSubst", QStringLiteral("Valor do ICMS ST"), 4, 0);
    edtValorIpi = dinheiro("edtValorIpi", QStringLiteral("Valor do IPI"), 5, 0);
    edtValorPis = dinheiro("edtValorPis", QStringLiteral("Valor do PIS"), 6, 0, true);
    edtValorCofins = dinheiro("edtValorCofins", QStringLiteral("Valor do COFINS"), 7, 0, true);
    edtFrete = dinheiro("edtFrete", QStringLiteral("Valor do frete"), 0, 2);
    edtSeguro = dinheiro("edtSeguro", QStringLiteral("Valor do seguro"), 1, 2);
    edtOutras = dinheiro("edtOutras", QStringLiteral("Outras despesas"), 2, 2);
    edtDesconto = dinheiro("edtDesconto", QStringLiteral("Desconto"), 3, 2);
    edtDespExtras = dinheiro("edtDespExtras", QStringLiteral("Despesas Extras"), 4, 2);
    edtDifIcms = dinheiro("edtDifIcms", QStringLiteral("% ICMS final"), 5, 2);
    edtValorTotalNota = dinheiro("edtValorTotalNota", QStringLiteral("Valor total da nota"), 7, 2);
    QFont negrito = edtValorTotalNota->font();
    negrito.setBold(true);
    edtValorTotalNota->setFont(negrito);

    auto check = [this](const char* nome, const QString& t) {
        auto* c = new QCheckBox(t, tabFechamento);
        c->setObjectName(QLatin1String(nome));
        c->installEventFilter(this);
        return c;
    };
    chkParcelas = check("chkParcelas", QString::fromUtf8("Lançar parcelas contas pagar"));
    chkAtualizaCusto_Venda = check("chkAtualizaCusto_Venda", QStringLiteral("Atualizar valores de custo e venda"));
    chkFornec = check("chkFornec", QStringLiteral("Atualizar fornecedor nos produtos da nota "));
    chkAjustaAliqSt = check("chkAjustaAliqSt", QString::fromUtf8("Ajustar alíquotas ICMS-ST"));
    chkAjustaNCM = check("chkAjustaNCM", QString::fromUtf8("Atualizar códigos NCM"));
    int l = 0;
    // The check boxes run down from row 0 in column 4, beside the amounts, and span two columns
    // because their texts are long.
    for (QCheckBox* c : {chkParcelas, chkAtualizaCusto_Venda, chkFornec, chkAjustaAliqSt, chkAjustaNCM}) g->addWidget(c, l++, 4, 1, 2);

    pnlTransportador = new QFrame(tabFechamento);
    pnlTransportador->setObjectName(QStringLiteral("pnlTransportador"));
    pnlTransportador->setFrameShape(QFrame::StyledPanel);
    auto* gt = new QGridLayout(pnlTransportador);
    gt->setVerticalSpacing(3);
    // vao is the number of grid columns the box spans. The name and address take 3, so they reach
    // as far as the second pair of label and box in the other rows.
    auto campo = [this, gt](const char* nome, const QString& rotulo, int tamanho, int linha, int coluna, int vao = 1) {
        auto* e = new QLineEdit(pnlTransportador);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(tamanho);
        e->installEventFilter(this);
        auto* r = new QLabel(rotulo, pnlTransportador);
        r->setObjectName(QStringLiteral("lbl") + e->objectName());
        r->setBuddy(e);
        gt->addWidget(r, linha, coluna);
        gt->addWidget(e, linha, coluna + 1, 1, vao);
        return e;
    };
    edtTransp = campo("edtTransp", QStringLiteral("Transportador"), 50, 0, 0, 3);
    btnBuscaTransportador = new QToolButton(pnlTransportador);
    btnBuscaTransportador->setObjectName(QStringLiteral("btnBuscaTransportador"));
    btnBuscaTransportador->setText(QStringLiteral("..."));
    btnBuscaTransportador->setToolTip(QStringLiteral("Localizar transportador"));
    gt->addWidget(btnBuscaTransportador, 0, 4);
    edtCnpjtra = campo("edtCnpjtra", QStringLiteral("CNPJ"), 20, 1, 0);
    edtIE = campo("edtIE", QStringLiteral("Inscr. estadual"), 20, 1, 2);
    edtEnd = campo("edtEnd", QString::fromUtf8("Endereço"), 40, 2, 0, 3);
    edtCid = campo("edtCid", QStringLiteral("Cidade"), 40, 3, 0);
    edtUF = campo("edtUF", QStringLiteral("UF"), 2, 3, 2);
    btnBuscaCidades = new QToolButton(pnlTransportador);
    btnBuscaCidades->setObjectName(QStringLiteral("btnBuscaCidades"));
    btnBuscaCidades->setText(QStringLiteral("..."));
    btnBuscaCidades->setToolTip(QStringLiteral("Localizar busca cidades"));
    gt->addWidget(btnBuscaCidades, 3, 4);
    edtResponsavel = campo("edtResponsavel", QStringLiteral("Recebido por"), 30, 4, 0);
    edtDatapedido = campo("edtDatapedido", QStringLiteral("Data do pedido"), 10, 4, 2);
    edtDatapedido->setInputMask(QStringLiteral("99/99/9999;_"));
    // Restricts the characters only; whether the number is a valid CNPJ is decided by
    // edtCnpjtraExit when the field is left.
    edtCnpjtra->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./-]{0,20}")), edtCnpjtra));
    g->addWidget(pnlTransportador, 9, 0, 1, 6);
    // The instalment panel goes into row 10, under the carrier panel of row 9; row 11 then takes
    // the spare height so that neither is stretched.
    criaParcelas(g);
    g->setRowStretch(11, 1);
    g->setColumnStretch(6, 1);
    connect(btnBuscaTransportador, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnBuscaTransportadorClick);
    connect(btnBuscaCidades, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnBuscaCidadesClick);
}

// ---- activation ----

void TfrmCompras_V2_Lancar::showEvent(QShowEvent* e)
{
    // A show event can come more than once. FormActivate's flag lets its body run the first time
    // only, while the quick-access values are registered again at each showing.
    QDialog::showEvent(e);
    FormActivate();
    Ajusta_matriz_de_acesso();
}

void TfrmCompras_V2_Lancar::Ajusta_matriz_de_acesso()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    // Hands over three functions in the order of the three names: supplier, nature and product.
    // Each reads the screen when it is called, and gives "0" when nothing is chosen. They capture
    // this window, so done() sends "Zerar" before it closes.
    u->Add_matriz_Acesso_rapido(QStringLiteral("frmCompras_V2_Lancar_Xml"), QStringLiteral("Add"),
                                {[this] { return QString::number(edtFornec->currentData().toInt()); },
                                 [this] { return QString::number(edtNat->currentIndex() >= 0 ? edtNat->currentData().toInt() : 0); },
                                 [this] {
                                     const int l = dbgItensCompra->currentRecordRow();
                                     return QString::number(l >= 0 && l < m_nota.itens.size() ? m_nota.itens[l].codMer : 0);
                                 }},
                                {QStringLiteral("acs_fornecedor"), QStringLiteral("acs_natureza"), QStringLiteral("acs_produtos")});
}

void TfrmCompras_V2_Lancar::carregaFornecedores()
{
    // The suppliers of the look-up: the active ones, by name; the one chosen stays chosen.
    const int escolhido = edtFornec->currentData().toInt();
    // Clearing and filling the combo would otherwise emit currentIndexChanged along the way, and
    // each emission looks a supplier up in the database.
    const QSignalBlocker b(edtFornec);
    edtFornec->clear();
    // The first row is blank and carries code 0, which the rest of the window reads as "no
    // supplier chosen".
    edtFornec->addItem(QString(), 0);
    for (const QVariantMap& l : m_ctx.modAplicativo().linhas(QStringLiteral("FORNECEDORES"), QStringLiteral("ATIVO = 'T'"), {},
                                                             QStringLiteral("NOME"), QStringLiteral("CODIGO, NOME")))
        edtFornec->addItem(l.value(QStringLiteral("NOME")).toString().trimmed(), l.value(QStringLiteral("CODIGO")));
    // The choice is restored by code because its row may have moved. A supplier no longer in the
    // active list gives -1, which max turns into 0, the blank row.
    edtFornec->setCurrentIndex(std::max(0, edtFornec->findData(escolhido)));
}

void TfrmCompras_V2_Lancar::atualizaListas()
{
    // Before the first activation there is nothing to refresh, as FormActivate loads the lists
    // itself. The suppliers are read first, because the natures offered depend on the state of the
    // chosen supplier.
    if (m_primeiraAtivacao) return;
    carregaFornecedores();
    Ajusta_Cfop_de_compra();
}

// Finishes the window at its first showing: fills the bars, applies the settings to the grid,
// loads the lists, and leaves the tabs disabled until a note is begun. For an existing note
// EmAlteracao has to be set before the window is shown, since it is examined here.
void TfrmCompras_V2_Lancar::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair2, 1, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("nova compra"), btnIncluir, 2, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Xml"), QStringLiteral("Incluir nova compra de uma XML"), btnincluirXml, 3, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Salvar"), QStringLiteral("nota de compra"), btnSalvar, 4, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("nota de compra"), btnCancelar, 5, m_barra, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("item"), btnIncluirItem, 1, m_barraItens, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), QStringLiteral("item"), btnEditarItem, 2, m_barraItens, 0);
        u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("item"), btnEliminarItem, 3, m_barraItens, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, m_barraItens, 0);
        u->configuraBotoesSpeed(QStringLiteral("Proximo"), QStringLiteral(": fechamento da nota de compra"), btntotalNota, 4, m_barraItens, 0);
        u->Criar_Tol_Bar_titulo(m_base, m_titulo, m_barra, QString::fromUtf8("Lançamento de nova nota de compra"));
        for (QToolButton* b : {btnBuscaTransportador, btnBuscaCidades, btnFornecedor, btnNatureza})
            u->configuraImagemSpeed(b, QStringLiteral("ico-search.bmp"), b->toolTip());
        u->CriarMenuRapido(this, kChaveForm);
        // Loaded before the columns are hidden by the settings below, so that the settings have
        // the last word over a saved layout.
        u->ConfigColunasGrid(dbgItensCompra, QStringLiteral("Load"), kChaveForm, true);
    }
    vk::ui::realign(this);
    vk::ui::realign(m_base);
    // Columns by the settings: lots (and the carrier panel) with lots or SPED, serial numbers,
    // PIS/COFINS when its credits are kept.
    auto coluna = [this](const QString& campo) {
        const QList<vk::ui::DataGrid::Column> c = dbgItensCompra->gridColumns();
        for (int i = 0; i < c.size(); ++i)
            if (c[i].fieldName.toLower() == campo.toLower()) return i;
        return -1;
    };
    auto esconde = [&](const char* campo, bool esconder) {
        const int i = coluna(QLatin1String(campo));
        if (i >= 0) dbgItensCompra->setColumnHidden(i, esconder);
    };
    // SPED alone is enough to show the lot column and the carrier panel, but a click on the lot
    // cell opens the lots only when ControlaLotes is on.
    const bool lotes = ControlaLotes || SpedHabilitado;
    esconde("tem_lote", !lotes);
    pnlTransportador->setVisible(lotes);
    esconde("tem_serial", !ControlaSerial);
    // The leading "0" keeps the text numeric when the setting is empty: an empty value reads as 0
    // and means no credits, while a setting of 2 becomes 02 and reads as 2. The result goes on to
    // the item dialog, the XML window and the totals.
    CreditaPisCofins = SpedHabilitado && m_ctx.config &&
                       SoNumeros(QStringLiteral("0") + m_ctx.config->Busca_Valor_Referencia(QStringLiteral("s_p_c_Tipo_de_Saida")).left(2)).toInt() == 2;
    for (const char* c : {"tipo_pc", "aliq_pis", "aliq_cofins"}) esconde(c, !SpedHabilitado);
    // The settings give the starting state of these options. btnIncluirClick and edtNatExit may
    // still switch the cost update off for a particular note.
    chkAtualizaCusto_Venda->setChecked(ligado("COMPRA_CHK_AT_CUSTO"));
    chkFornec->setChecked(ligado("COMPRA_CHK_AT_FORN"));
    chkAjustaNCM->setChecked(ligado("COMPRA_CHK_AT_NCM"));
    carregaFornecedores();
    Ajusta_Cfop_de_compra();
    carregaIndices();
    botoesEdicao(false);
    Page->setCurrentWidget(tabCabecalho);
    // Nothing can be typed until btnIncluirClick starts a note or, just below, an existing note is
    // being altered.
    Page->setEnabled(false);
    // Supplier, number and series are fixed while a stored note is altered. Salvar stays off here
    // too, until the closing tab has totalled the note.
    if (EmAlteracao) {
        edtFornec->setEnabled(false);
        edtNota->setReadOnly(true);
        edtSerie->setReadOnly(true);
        Page->setEnabled(true);
        botoesEdicao(true);
        btnSalvar->setEnabled(false);
        Ajusta_Cfop_de_compra();
    }
    // One dialog serves all items; until it exists chamaItem does nothing. It has both a Qt parent
    // and a unique_ptr, which is sound because members are destroyed before the QDialog base
    // deletes its children, and the dialog leaves its parent's list when destroyed.
    m_itemDlg = std::make_unique<TFrmCompras_V2_Lancar_Item>(m_ctx, this);
    // Code 3 gives the normal regime; any other code, or no NF-e module at all, counts as SIMPLES.
    // gravaNota looks only at the leading digit of this text, so that digit must stay in front.
    RegimeTributario = m_ctx.nfe && m_ctx.nfe->RegimeTributacao(QString()) == 3 ? QStringLiteral("3-NORMAL") : QStringLiteral("1-SIMPLES");
    // Shown again now that the supplier list is filled: had the note been loaded before the window
    // appeared, its supplier would not have been found in the empty combo.
    if (EmAlteracao) mostraCabecalho();
}

// Salvar is off in both states. Starting a note is not enough to store it; the closing tab has to
// accept the totals first.
void TfrmCompras_V2_Lancar::botoesEdicao(bool editando)
{
    btnIncluir->setEnabled(!editando);
    btnincluirXml->setEnabled(!editando && !EmAlteracao);
    btnSair2->setEnabled(!editando);
    btnCancelar->setEnabled(editando);
    btnSalvar->setEnabled(false);
}

void TfrmCompras_V2_Lancar::AtivarBotoes(bool ativa)
{
    // Turned off for a note taken from XML, whose items are meant to match the file; editing alone
    // can be let through by chkAlterarXML.
    btnIncluirItem->setEnabled(ativa);
    btnEditarItem->setEnabled(ativa || ligado("chkAlterarXML"));
    btnEliminarItem->setEnabled(ativa);
}

// ---- a new note ----

void TfrmCompras_V2_Lancar::btnIncluirClick()
{
    // Starts from a clean slate: whatever an earlier note could have left in m_nota, the
    // instalments, the index and the remembered tax data is reset here. btnincluirXmlClick relies
    // on this before it loads an import.
    Page->setEnabled(true);
    botoesEdicao(true);
    NroIntegrador = integradorAgora();
    ProximoNroItem = 1;
    // The whole note is replaced first and the defaults are set afterwards; the reference c points
    // into the new header, so the lines below fill m_nota directly.
    m_nota = NotaCompra{};
    CabecalhoCompra& c = m_nota.cab;
    c.dataEmi = c.dataEnt = QDate::currentDate();
    c.serie = QStringLiteral("0");
    c.codEmp = m_ctx.gerencia ? m_ctx.gerencia->CodigoEmpresa() : 0;
    c.situacao = kSituacaoNovaNota;
    c.integrador = NroIntegrador;
    // The option was preset from its own setting at activation; the rule against changing costs
    // overrides it for each new note.
    if (NaoAlterarCusto) chkAtualizaCusto_Venda->setChecked(false);
    chkParcelas->setChecked(false);
    tblParcelas.EmptyDataSet();
    for (QLineEdit* e : {edtPar, edtPer, edtDiasAlt, edtVlrFatura, edtEmis}) e->clear();
    edtPlanoContas->setText(QStringLiteral("00.000.000"));
    lblPlano->clear();
    chkInd->setChecked(false);
    // Called directly because setChecked does not emit clicked, the signal that normally runs this
    // handler; without it the index combo could stay enabled.
    chkIndClick();
    edtInd->setCurrentIndex(-1);
    NotaDeXml = false;
    UltimoTipoPC.clear();
    // Starting rates offered for the first item, 1.65 and 7.6 per cent. After each confirmed item
    // chamaItem replaces them with that item's own rates, so the next one starts from those.
    UltimaAliqPis = Decimal::parse(QStringLiteral("1.65"));
    UltimaAliqCofins = Decimal::parse(QStringLiteral("7.6"));
    PedidoPadrao = ligado("Chkpedido_FRMCOMPRA");
    c.pedido = PedidoPadrao;
    chkNotaImobilizado->setChecked(false);
    CorrigirSt = false;
    TotalStItens = TotalIpiItens = Decimal();
    mostraCabecalho();
    mostraItens();
    mostraTotais();
    // Remembers the proposed entry date as text, after mostraCabecalho has written it. While the
    // box still holds this text, edtDtaEntrEnter knows the clerk has not chosen a date and may let
    // it follow the issue date.
    m_entradaProposta = edtDtaEntr->text();
    Page->setCurrentWidget(tabCabecalho);
    if (!EmAlteracao) edtFornec->setFocus();
    AtivarBotoes(true);
}

// A note from a supplier's NF-e XML file: the import window over this one; after its
// confirmation a new note is begun with the import's header, items, lots and instalments, and
// the item list stays fixed (unless chkAlterarXML lets items be altered).
void TfrmCompras_V2_Lancar::btnincluirXmlClick()
{
    TfrmCompras_V2_Lancar_Xml janela(m_ctx, this);
    janela.setGeometry(geometry());
    janela.CreditaPisCofins = CreditaPisCofins;
    janela.RegimeTributario = RegimeTributario;
    // When mostraImportacao is set it runs in place of the modal loop; either way the answer 1
    // means the import was confirmed.
    const int r = mostraImportacao ? mostraImportacao(janela) : vk::ui::execModal(janela);
    // Nothing of this window has been touched so far, so giving up the import leaves it as it was.
    // The new note is begun only below, once there is something to load.
    if (r != 1) return;
    const vk::compras::ImportacaoXml& imp = janela.importacao();
    btnIncluirClick();
    NotaDeXml = true;
    ArquivoXml = imp.caminho;
    // A supplier the import registered is not in the list read at activation yet.
    if (edtFornec->findData(imp.codFornecedor) < 0) {
        const vk::compras::FornecedorCompra f = vk::compras::fornecedorCompra(m_ctx.modAplicativo(), imp.codFornecedor);
        edtFornec->addItem(f.nome.trimmed(), imp.codFornecedor);
    }
    // The import supplies the note's contents, while company, document situation and integrator
    // number come from the note just begun by btnIncluirClick. A date the import lacks becomes
    // today.
    NotaCompra n = vk::compras::notaDaImportacao(imp);
    n.cab.dataEmi = n.cab.dataEmi.isValid() ? n.cab.dataEmi : QDate::currentDate();
    n.cab.dataEnt = n.cab.dataEnt.isValid() ? n.cab.dataEnt : QDate::currentDate();
    n.cab.codEmp = m_nota.cab.codEmp;
    n.cab.situacao = m_nota.cab.situacao;
    n.cab.integrador = NroIntegrador;
    // Kept off while the header is shown; carregaParcelas ticks the option afterwards if the
    // import really brought instalments.
    n.cab.lancaParcelas = false;
    // With lot control off the lots are dropped together with the items' flags; clearing only one
    // of the two would leave items that claim lots the note does not hold.
    if (!ControlaLotes) {
        n.lotes.clear();
        for (ItemCompra& i : n.itens) i.temLote = false;
    }
    carregaNota(n);
    NroIntegrador = n.cab.integrador;
    edtPar->setText(QStringLiteral("0"));
    // carregaNota has just replaced m_nota, so the invoice value is put in now, and before
    // carregaParcelas, which shows it from m_nota.cab.
    if (!n.parcelas.isEmpty()) {
        m_nota.cab.vlrFatura = imp.cab.vlrFatura;
        carregaParcelas(n.parcelas, false);
        edtPer->setText(QStringLiteral("30"));
    }
    // Has to come after btnIncluirClick, which enables the item buttons for a note typed by hand.
    AtivarBotoes(false);
}

int TfrmCompras_V2_Lancar::integradorAgora()
{
    // Seconds since midnight, from 0 to 86399: 14:30:05 gives 14 x 3600 + 30 x 60 + 5 = 52205. The
    // numbers come round again each day, so a note is identified by this together with its
    // supplier and number, as in IdCompra.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

// Takes a copy of a complete note and shows it. The instalments are not put on screen here; they
// need a separate call of carregaParcelas.
void TfrmCompras_V2_Lancar::carregaNota(const vk::compras::NotaCompra& n)
{
    m_nota = n;
    NroIntegrador = n.cab.integrador;
    ProximoNroItem = 1;
    // The next number follows the highest in use and not the count: items 1, 2 and 5 give 6. Lots
    // and serial numbers refer to items by this number, so a repeated one would mix them up.
    for (const ItemCompra& i : n.itens) ProximoNroItem = std::max(ProximoNroItem, i.nroItem + 1);
    mostraCabecalho();
    mostraItens();
    mostraTotais();
}

// Reads the boxes first so that the caller sees what is on screen. The result is a reference to
// the live note, unchecked, and it changes as the clerk goes on typing.
const vk::compras::NotaCompra& TfrmCompras_V2_Lancar::nota()
{
    leCabecalho();
    return m_nota;
}

// ---- the header in its controls ----

void TfrmCompras_V2_Lancar::leCabecalho()
{
    // Overwrites the header fields from the boxes without checking them. After m_nota.cab is
    // changed in code, the matching boxes must be written before the next call, or the old text on
    // screen would replace the new values.
    CabecalhoCompra& c = m_nota.cab;
    c.codFor = edtFornec->currentData().toInt();
    c.nroNot = edtNota->text().trimmed().toInt();
    c.serie = edtSerie->text().trimmed();
    c.codNat = edtNat->currentIndex() >= 0 ? edtNat->currentData().toInt() : 0;
    c.dataEmi = dataDoTexto(edtDtEmis->text());
    c.dataEnt = dataDoTexto(edtDtaEntr->text());
    c.chaveNfe = vk::ident::semPontuacao(edtChaveNfe->text());
    c.situacao = edtSit->currentText();
    // isVisible is also false while another tab is in front, so from the items or closing tab the
    // company read earlier is kept.
    if (edtEmpresa->isVisible() && edtEmpresa->currentIndex() >= 0) c.codEmp = edtEmpresa->currentData().toInt();
    c.confere = edtConf->text().trimmed().toInt();
    c.vlrPro = valor(edtVlrProdutos);
    // The total is taken from the header tab's box; edtValorTotalNotaEnter writes the adjusted
    // total there as well for this reason.
    c.vlrTot = valor(edtVlrTotalNota);
    c.pedido = chkPedido->isChecked();
    c.imobilizado = chkNotaImobilizado->isChecked();
    c.vlrFre = valor(edtFrete);
    c.vlrSeg = valor(edtSeguro);
    c.vlrOut = valor(edtOutras);
    c.vlrDes = valor(edtDesconto);
    c.vlrExtra = valor(edtDespExtras);
    c.difIcms = valor(edtDifIcms);
    c.vlrIcmsS = valor(edtValorSubst);
    c.vlrIpi = valor(edtValorIpi);
    c.lancaParcelas = chkParcelas->isChecked();
    c.vlrFatura = valor(edtVlrFatura);
    c.nomeTra = edtTransp->text().trimmed();
    c.cnpjTra = edtCnpjtra->text().trimmed();
    c.ieTra = edtIE->text().trimmed();
    c.endTra = edtEnd->text().trimmed();
    c.cidTra = edtCid->text().trimmed();
    c.ufTra = edtUF->text().trimmed().toUpper();
    c.nomResp = edtResponsavel->text().trimmed();
    c.dataPedC = dataDoTexto(edtDatapedido->text());
    c.integrador = NroIntegrador;
}

void TfrmCompras_V2_Lancar::mostraCabecalho()
{
    const CabecalhoCompra& c = m_nota.cab;
    // The supplier is set without its signal and the CNPJ label is written below, which saves a
    // second look-up and lets a note with no supplier show an empty label.
    const QSignalBlocker b1(edtFornec);
    edtFornec->setCurrentIndex(std::max(0, edtFornec->findData(c.codFor)));
    const FornecedorCompra f = fornecedor();
    lblCnpjFornecedor->setText(f.codigo == 0 ? QString() : f.pessoa() ? QStringLiteral("CPF: ") + f.cpf : QStringLiteral("CNPJ: ") + f.cnpj);
    edtNota->setText(c.nroNot > 0 ? QString::number(c.nroNot) : QString());
    edtSerie->setText(c.serie);
    // Has to follow the supplier, whose state decides which natures are offered. It also selects
    // the nature, so edtNat is not set separately here.
    Ajusta_Cfop_de_compra();
    edtDtEmis->setText(textoDaData(c.dataEmi));
    edtDtaEntr->setText(textoDaData(c.dataEnt));
    edtChaveNfe->setText(c.chaveNfe);
    const int s = edtSit->findText(c.situacao);
    // A situation text that is not in the list is translated through its digit to the list's own
    // wording for the same situation.
    edtSit->setCurrentIndex(s >= 0 ? s : edtSit->findText(situacaoDoDigito(digitoSituacao(c.situacao))));
    edtEmpresa->setCurrentIndex(edtEmpresa->findData(c.codEmp));
    edtConf->setText(c.confere > 0 ? QString::number(c.confere) : QString());
    mostra(edtVlrProdutos, c.vlrPro);
    mostra(edtVlrTotalNota, c.vlrTot);
    chkPedido->setChecked(c.pedido);
    chkNotaImobilizado->setChecked(c.imobilizado);
    chkParcelas->setChecked(c.lancaParcelas);
    mostra(edtVlrFatura, c.vlrFatura);
    pnlParcelas->setVisible(chkParcelas->isChecked());
    edtTransp->setText(c.nomeTra);
    edtCnpjtra->setText(c.cnpjTra);
    edtIE->setText(c.ieTra);
    edtEnd->setText(c.endTra);
    edtCid->setText(c.cidTra);
    edtUF->setText(c.ufTra);
    edtResponsavel->setText(c.nomResp);
    edtDatapedido->setText(textoDaData(c.dataPedC));
    mostraTotais();
}

void TfrmCompras_V2_Lancar::mostraTotais()
{
    // Refreshes the closing tab only. The header tab's own product and total boxes are written by
    // mostraCabecalho or by the caller.
    const CabecalhoCompra& c = m_nota.cab;
    mostra(edtValorProdutos, c.vlrPro);
    mostra(edtBaseIcms, c.baseIcms);
    mostra(edtValorIcms, c.vlrIcms);
    mostra(edtBaseSubst, c.baseIcmsS);
    mostra(edtValorSubst, c.vlrIcmsS);
    mostra(edtValorIpi, c.vlrIpi);
    mostra(edtValorPis, c.vlrPis);
    mostra(edtValorCofins, c.vlrCofins);
    mostra(edtFrete, c.vlrFre);
    mostra(edtSeguro, c.vlrSeg);
    mostra(edtOutras, c.vlrOut);
    mostra(edtDesconto, c.vlrDes);
    mostra(edtDespExtras, c.vlrExtra);
    mostra(edtDifIcms, c.difIcms);
    mostra(edtValorTotalNota, c.vlrTot);
}

void TfrmCompras_V2_Lancar::mostraItens()
{
    // Rebuilds the table from m_nota.itens in the same order, so a row of the grid is also the
    // item's index in the list; the item handlers depend on this. The current row is noted before
    // the table is emptied, as emptying loses it.
    const int atual = std::max(0, dbgItensCompra->currentRecordRow());
    tblItensNota.EmptyDataSet();
    auto sim = [](bool b) { return b ? QStringLiteral("Sim") : QString::fromUtf8("Não"); };
    for (const ItemCompra& i : m_nota.itens)
        tblItensNota.AppendRecord({i.nroItem, i.codMer, i.nomeMerca, i.uniMer, QVariant(i.qtdMer), QVariant(i.multi), QVariant(i.qtdTotal),
                                   QVariant(i.vlrUni), QVariant(i.desconto), QVariant(i.subTot), i.cstItem, i.cfop, QVariant(i.pIcms),
                                   QVariant(i.bcIcms), QVariant(i.vlrIcms), QVariant(i.pMva), QVariant(i.pIcmsSt), QVariant(i.bcIcmsSt),
                                   QVariant(i.vlrIcmsSt), QVariant(i.pIpi), QVariant(i.vlrIpi), i.tipoPc, QVariant(i.aliqPis),
                                   QVariant(i.aliqCofins), i.ncm, sim(i.temLote), sim(i.temSerial)});
    tblItensNota.First();
    // Keeps the selection near where it was. With three items and row 2 removed, min(2, 1) selects
    // row 1, the new last one.
    if (!m_nota.itens.isEmpty()) dbgItensCompra->setCurrentRecordRow(std::min(atual, int(m_nota.itens.size()) - 1));
}

FornecedorCompra TfrmCompras_V2_Lancar::fornecedor()
{
    // Queries the database at each call, so a caller that needs several of the supplier's fields
    // should keep the result. The blank row passes code 0.
    return fornecedorCompra(m_ctx.modAplicativo(), edtFornec->currentData().toInt());
}

QString TfrmCompras_V2_Lancar::ufEmpresa()
{
    return m_ctx.gerencia ? ufDaEmpresa(*m_ctx.gerencia, m_ctx.gerencia->CodigoEmpresa()) : QString();
}

// ---- messages ----

bool TfrmCompras_V2_Lancar::mostraRejeitados(const QStringList& linhas)
{
    // Returns true when there is nothing to refuse, so a check can end with this call and pass its
    // answer on.
    if (linhas.isEmpty()) return true;
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
        // The dialog is used in three steps, in this order: empty the list, add the lines, then
        // show them under the heading. Skipping the first would leave lines of an earlier refusal.
        u->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        for (const QString& l : linhas) u->MensagemObrigatorio(QStringLiteral("Montar"), l);
        u->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
    }
    // The refusal stands even when no dialogs were available to tell it.
    return false;
}

// A date typed that is no date (31/02) is told as such, with what was typed, not as missing.
QStringList TfrmCompras_V2_Lancar::datasInvalidas(QStringList rejeitados) const
{
    const auto troca = [&](const QString& faltando, QLineEdit* caixa, const QString& rotulo) {
        // An untouched box keeps its original message. Only a box with digits in it is reported as
        // invalid, as in "Data de emissão inválida: 31/02/2024".
        if (!digitouAlgo(caixa->text())) return;
        const int i = rejeitados.indexOf(faltando);
        if (i >= 0) rejeitados[i] = rotulo + QString::fromUtf8(" inválida: ") + caixa->text();
    };
    troca(vk::compras::kMsgSemEmissao, edtDtEmis, QString::fromUtf8("Data de emissão"));
    troca(vk::compras::kMsgSemEntrada, edtDtaEntr, QStringLiteral("Data de entrada"));
    return rejeitados;
}

void TfrmCompras_V2_Lancar::aviso(const QString& texto)
{
    // Purely informative: the answer is ignored, and with no dialogs available the text is dropped
    // and work goes on.
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

// ---- header handlers ----

bool TfrmCompras_V2_Lancar::TestaSerie_dados_inicias()
{
    // A number or amount typed below 0 or as no number is refused by name first.
    if (const QStringList r = vk::compras::numerosRecusados(*this, {edtNota, edtConf, edtVlrProdutos, edtVlrTotalNota, edtValorSubst, edtValorIpi,
                                                                    edtFrete, edtSeguro, edtOutras, edtDesconto, edtDespExtras, edtDifIcms,
                                                                    edtValorTotalNota});
        !r.isEmpty())
        return mostraRejeitados(r);
    // Read only after the numbers have passed, since valor would turn an unreadable amount into 0
    // and hide the mistake.
    leCabecalho();
    // The rules work on the header and get the supplier and the access-key check as arguments, so
    // they need nothing from this window. Their answer is a list of messages, empty when the
    // header is accepted.
    const QStringList r = vk::compras::TestaSerie_dados_inicias(
        m_ctx.modAplicativo(), m_nota.cab, EmAlteracao, fornecedor(),
        [](const QString& c, const QString& n, const QString& d, const QString& cnpj, const QString& s) {
            return vk::nfe::Verifica_Chave_NFE(c, n, d, cnpj, s);
        });
    // The check works on m_nota.cab itself, so the situation box is set from it again afterwards
    // and screen and note agree.
    edtSit->setCurrentIndex(edtSit->findText(m_nota.cab.situacao));
    return mostraRejeitados(datasInvalidas(r));
}

// The dates are proposed, never typed over: the issue date is today when none was given, the
// entry date the issue date while it still holds what was proposed.
void TfrmCompras_V2_Lancar::edtDtEmisEnter()
{
    if (!EmAlteracao && !digitouAlgo(edtDtEmis->text())) edtDtEmis->setText(textoDaData(QDate::currentDate()));
}

void TfrmCompras_V2_Lancar::edtDtaEntrEnter()
{
    const QString atual = edtDtaEntr->text();
    // For example, a new note proposes 10/05 for both dates and the clerk changes the issue date
    // to 03/05: the entry box still holds the proposal and becomes 03/05. Had 06/05 been typed
    // there, it would differ from the proposal and stay. An incomplete or impossible date is
    // replaced too.
    if (dataDoTexto(atual).isValid() && atual != m_entradaProposta) return;
    edtDtaEntr->setText(edtDtEmis->text());
    m_entradaProposta = edtDtaEntr->text();
}

void TfrmCompras_V2_Lancar::edtSerieExit()
{
    // The answer is not used: leaving the field shows what is wrong but does not hold the clerk
    // there. Changing tab or saving is what a refused header blocks.
    TestaSerie_dados_inicias();
}

void TfrmCompras_V2_Lancar::edtFornecExit()
{
    // Another supplier may be in another state, which changes the natures on offer.
    Ajusta_Cfop_de_compra();
}

void TfrmCompras_V2_Lancar::Ajusta_Cfop_de_compra()
{
    // The choice is remembered by code, since its row number means nothing once the list is
    // rebuilt. With nothing chosen on screen, the nature stored in the note is used.
    const int escolhida = edtNat->currentIndex() >= 0 ? edtNat->currentData().toInt() : m_nota.cab.codNat;
    m_naturezas = naturezasDeCompra(m_ctx.modAplicativo(), fornecedor().uf, ufEmpresa());
    // m_naturezas and the combo are rebuilt together so that their rows keep matching. The signal
    // is blocked meanwhile, and the CFOP label is therefore written at the end.
    const QSignalBlocker b(edtNat);
    edtNat->clear();
    for (const NaturezaCompra& n : m_naturezas) edtNat->addItem(n.nome, n.codNat);
    // If the remembered nature is not among those for the supplier's state, findData gives -1: no
    // nature stays selected and the CFOP label is emptied.
    edtNat->setCurrentIndex(edtNat->findData(escolhida > 0 ? escolhida : m_nota.cab.codNat));
    const int i = edtNat->currentIndex();
    lblCfop->setText(i >= 0 ? QStringLiteral("CFOP: ") + m_naturezas[i].cfop : QString());
}

void TfrmCompras_V2_Lancar::edtNatEnter()
{
    Ajusta_Cfop_de_compra();
    const int i = edtNat->currentIndex();
    // The CFOP on entry is kept so that edtNatExit can tell whether the clerk really changed it.
    CfopAnterior = i >= 0 ? m_naturezas[i].cfop : QString();
}

void TfrmCompras_V2_Lancar::edtNatExit()
{
    const int i = edtNat->currentIndex();
    if (i < 0) return;
    const NaturezaCompra& n = m_naturezas[i];
    // When altering, the question comes only if the CFOP changed since the field was entered. On a
    // new note it comes whenever SPED is off, because items then take their CFOP from the header;
    // with SPED each item has its own.
    const bool pergunta = EmAlteracao ? n.cfop != CfopAnterior : !SpedHabilitado;
    if (pergunta && !m_nota.itens.isEmpty()) {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        if (u && u->Confirma(QStringLiteral("Deseja alterar o CFOP dos itens da nota?"), QStringLiteral("Pergunta"), 12)) {
            for (ItemCompra& it : m_nota.itens) {
                // Both the CFOP text and the nature's code are changed, as they describe the same
                // choice. Without a yes, or without a dialog to ask in, the items keep what they
                // had.
                it.cfop = n.cfop;
                it.cfopCod = n.codNat;
            }
            mostraItens();
        }
    }
    // Taken as the new starting point, so that leaving the field again during an alteration does
    // not repeat the question.
    CfopAnterior = n.cfop;
    // The nature can only switch the cost update off. Choosing another one later does not tick the
    // option again.
    if (!n.atualizaCompra) chkAtualizaCusto_Venda->setChecked(false);
}

void TfrmCompras_V2_Lancar::edtChaveNfeExit()
{
    // The key has to be in the header first, since marcaNotaEletronica works from the header it is
    // given.
    m_nota.cab.chaveNfe = vk::ident::semPontuacao(edtChaveNfe->text());
    marcaNotaEletronica(m_nota.cab);
}

bool TfrmCompras_V2_Lancar::edtCnpjtraExit()
{
    const QString cnpj = edtCnpjtra->text().trimmed();
    // The CNPJ is optional, so an empty box passes; anything typed must be a valid company number.
    if (cnpj.isEmpty() || ValidaCpfCnpj(cnpj, QStringLiteral("J"), true)) return true;
    // The focus is given back after the current event, because during the focus change itself the
    // move to the next field would still win. With the box as context object, the call is dropped
    // if the box has been destroyed by then.
    QTimer::singleShot(0, edtCnpjtra, [this] { edtCnpjtra->setFocus(); });
    return false;
}

void TfrmCompras_V2_Lancar::btnFornecedorClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int codigo = u ? u->Busca_dados_padrao({QStringLiteral("Fornecedor")}).toInt() : 0;
    // An abandoned search, or no dialogs at all, ends up as 0, and the supplier chosen before
    // stays.
    if (codigo <= 0) return;
    // A supplier registered from the search's quick menu is not in the list yet.
    if (edtFornec->findData(codigo) < 0) carregaFornecedores();
    // The signal is left active here, unlike in the refills, so the CPF or CNPJ label follows the
    // new supplier.
    edtFornec->setCurrentIndex(edtFornec->findData(codigo));
    Ajusta_Cfop_de_compra();
}

void TfrmCompras_V2_Lancar::btnNaturezaClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int codigo = u ? u->Busca_dados_padrao({QStringLiteral("Natureza")}).toInt() : 0;
    if (codigo <= 0) return;
    // The list is read again: the nature may have been registered from the search's quick menu.
    Ajusta_Cfop_de_compra();
    if (edtNat->findData(codigo) < 0) {
        // Only the natures of the supplier's side of the border are offered (1.xxx in the
        // state, 2.xxx outside it): the one chosen before stays.
        const QVariantMap n = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("NATUREZA"), QStringLiteral("COD_NAT = :c"),
                                                                  {{QStringLiteral("c"), codigo}}, QStringLiteral("CFOP"));
        vk::ui::ShowMessage(QString::fromUtf8("A natureza escolhida (CFOP %1) não é de compra para o estado deste fornecedor.")
                                .arg(n.value(QStringLiteral("CFOP")).toString().trimmed()));
        return;
    }
    m_nota.cab.codNat = codigo;
    edtNat->setCurrentIndex(edtNat->findData(codigo));
}

void TfrmCompras_V2_Lancar::btnBuscaTransportadorClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    const int codigo = u ? u->Busca_dados_padrao({QStringLiteral("Transportador")}).toInt() : 0;
    if (codigo <= 0) return;
    const QVariantMap t = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("TRANSPORTADORES"), QStringLiteral("COD_TRA = :c"),
                                                              {{QStringLiteral("c"), codigo}});
    if (t.isEmpty()) return;
    // The carrier's code goes straight into the note because no box holds it and leCabecalho does
    // not touch it. The remaining data go into the boxes, where the clerk can still correct them.
    m_nota.cab.codTra = codigo;
    edtTransp->setText(t.value(QStringLiteral("NOME_TRA")).toString().trimmed());
    edtEnd->setText(t.value(QStringLiteral("END_TRA")).toString().trimmed());
    edtCnpjtra->setText(t.value(QStringLiteral("CNPJ_TRA")).toString().trimmed());
    edtIE->setText(t.value(QStringLiteral("IE_TRA")).toString().trimmed());
    edtUF->setText(t.value(QStringLiteral("UF_TRA")).toString().trimmed());
    edtCid->setText(t.value(QStringLiteral("CID_TRA")).toString().trimmed());
}

void TfrmCompras_V2_Lancar::btnBuscaCidadesClick()
{
    TfrmBuscaCidades busca(this);
    // The dialog receives what is already typed as its starting point and returns the choice in
    // the same two fields.
    busca.ModoBusca = QStringLiteral("C");
    busca.CidadeEscolhida = edtCid->text().trimmed();
    busca.UfEscolhida = edtUF->text().trimmed();
    if (vk::ui::execModal(busca) != QDialog::Accepted) return;
    // Cut to the lengths of the two boxes, 40 and 2 characters.
    edtCid->setText(busca.CidadeEscolhida.left(40));
    edtUF->setText(busca.UfEscolhida.left(2));
}

// ---- items ----

vk::compras::ItemCompra& TfrmCompras_V2_Lancar::addItem()
{
    // The number comes from a counter that is not lowered when an item is deleted, so within a
    // note a number is not handed out twice. The returned reference points into the list and is
    // good only until items are next added or removed.
    ItemCompra i;
    i.nroItem = ProximoNroItem++;
    m_nota.itens.push_back(i);
    return m_nota.itens.last();
}

// Runs the whole course of one item: check the header, prepare the data, show the dialog, and
// write the result into the note only after it was accepted.
void TfrmCompras_V2_Lancar::chamaItem(bool novo)
{
    // The header comes first because the dialog needs the supplier and the item takes its CFOP
    // from the header's nature.
    if (!TestaSerie_dados_inicias() || !m_itemDlg) return;
    const int atual = dbgItensCompra->currentRecordRow();
    if (!novo && (atual < 0 || atual >= m_nota.itens.size())) return;
    const int n = edtNat->currentIndex();
    const QString cfopNat = n >= 0 ? m_naturezas[n].cfop : QString();
    const int codNat = n >= 0 ? m_naturezas[n].codNat : 0;
    ItemCompra dados;
    if (novo) {
        // A new item is offered the PIS/COFINS type and rates of the last confirmed one, as
        // consecutive items often share them, and the CFOP of the header's nature.
        dados.aliqPis = UltimaAliqPis;
        dados.aliqCofins = UltimaAliqCofins;
        dados.tipoPc = UltimoTipoPC;
        dados.cfop = cfopNat;
        dados.cfopCod = codNat;
    } else {
        dados = m_nota.itens[atual];
    }
    TFrmCompras_V2_Lancar_Item& d = *m_itemDlg;
    // The dialog is reused between items, so these settings are passed again each time and not
    // just when it is created.
    d.SpedHabilitado = SpedHabilitado;
    d.RegimeTributario = RegimeTributario;
    d.MostraPisCofins = CreditaPisCofins;
    d.CodFornecedor = m_nota.cab.codFor;
    d.QuatroCasas = QuatroCasas;
    d.LoadDadosDoItem(novo, dados);
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->ConfigFormVorlenModal(&d, geometry().top(), geometry().left(), height(), width(), QStringLiteral("formFilho"));
    // Leaving by Cancel changes nothing, not even the item counter, because addItem is called only
    // on the next line.
    if (vk::ui::execModal(d) != QDialog::Accepted) return;
    ItemCompra& alvo = novo ? addItem() : m_nota.itens[atual];
    const ItemCompra v = d.item();
    // Copied field by field and not as a whole, so that what belongs to this window, such as
    // nroItem, temLote and temSerial, is kept when an existing item is edited.
    alvo.codMer = v.codMer;
    alvo.nomeMerca = v.nomeMerca;
    alvo.qtdMer = v.qtdMer;
    alvo.qtdTotal = v.qtdTotal;
    alvo.multi = v.multi;
    alvo.vlrIpi = v.vlrIpi;
    alvo.ncm = v.ncm;
    alvo.codCest = v.codCest;
    alvo.cBenef.clear(); // a corrected item takes its benefit code again from the product
    alvo.subTot = v.subTot;
    alvo.pIcms = v.pIcms;
    alvo.pIpi = v.pIpi;
    alvo.vlrUni = v.vlrUni;
    alvo.vlrIcms = v.vlrIcms;
    alvo.desconto = v.desconto;
    // Without SPED the dialog's CFOP is disregarded and the item follows the nature of the note.
    alvo.cfop = SpedHabilitado ? v.cfop : cfopNat;
    alvo.cfopCod = SpedHabilitado ? v.cfopCod : codNat;
    alvo.tipoPc = v.tipoPc;
    alvo.aliqPis = v.aliqPis;
    alvo.aliqCofins = v.aliqCofins;
    alvo.pMva = v.pMva;
    alvo.pIcmsSt = v.pIcmsSt;
    alvo.grade = v.grade;
    alvo.idGrade = v.idGrade;
    alvo.uniMer = v.uniMer;
    alvo.refMer = v.refMer;
    alvo.cstItem = v.cstItem;
    alvo.eMed = false;
    alvo.vbcIcmsStRet = v.vbcIcmsStRet;
    alvo.pSt = v.pSt;
    alvo.vlrIcmStRet = v.vlrIcmStRet;
    UltimoTipoPC = v.tipoPc;
    UltimaAliqPis = v.aliqPis;
    UltimaAliqCofins = v.aliqCofins;
    mostraItens();
    Ajusta_matriz_de_acesso();
    const int linha = novo ? int(m_nota.itens.size()) - 1 : atual;
    // Moves on to the next item, so that a clerk can correct them one after another. After editing
    // row 1 of 4, row 2 is selected; after the last row, or a new item, min keeps the selection on
    // the last one.
    dbgItensCompra->setCurrentRecordRow(std::min(linha + 1, int(m_nota.itens.size()) - 1));
}

void TfrmCompras_V2_Lancar::btnIncluirItemClick()
{
    chamaItem(true);
}

void TfrmCompras_V2_Lancar::btnEditarItemClick()
{
    // A double click on the grid calls this directly and does not pass through the button, so the
    // lock on a note from XML has to be tested here as well.
    if (!btnEditarItem->isEnabled()) return;
    chamaItem(false);
}

void TfrmCompras_V2_Lancar::btnEliminarItemClick()
{
    const int atual = dbgItensCompra->currentRecordRow();
    // The grid may have no current row; the same test protects the name shown in the question and
    // the removal below.
    if (atual < 0 || atual >= m_nota.itens.size()) return;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u || !u->Confirma(QStringLiteral("Eliminar item ") + m_nota.itens[atual].nomeMerca + QStringLiteral(" ?"), QStringLiteral("Pergunta"), 12))
        return;
    m_nota.itens.removeAt(atual);
    mostraItens();
}

// ---- tabs, totals, closing ----

void TfrmCompras_V2_Lancar::PageChange(int aba)
{
    // The code's own tab changes also emit currentChanged. Without this guard the return to the
    // header below would come back here.
    if (m_mostrando) return;
    // Each tab change by the clerk withdraws the permission to save, since items or header may be
    // altered next; btntotalNotaClick grants it again.
    btnSalvar->setEnabled(false);
    QWidget* w = Page->widget(aba);
    if (w == tabCabecalho) return;
    if (!TestaSerie_dados_inicias()) {
        m_mostrando = true;
        // A header that does not pass sends the clerk back to it, so items and totals are not
        // worked on with an incomplete header.
        Page->setCurrentWidget(tabCabecalho);
        m_mostrando = false;
        return;
    }
    if (w == tabFechamento) btntotalNotaClick();
}

void TfrmCompras_V2_Lancar::btntotalNotaClick()
{
    // Totals the note on the way to the closing tab. The sequence matters: read what was typed,
    // remember it, let totalizaNota work on the note, then show warnings, refusals or results.
    leCabecalho();
    const FornecedorCompra f = fornecedor();
    propoePlanoContas(f);
    ParametrosTotais p;
    p.notaDeXml = NotaDeXml;
    p.creditaPisCofins = CreditaPisCofins;
    p.controlaLotes = ControlaLotes;
    p.fornecedorPessoa = f.pessoa();
    p.ufEmpresa = ufEmpresa();
    p.ufFornecedor = f.uf;
    if (frmFuncoesAplicativo) {
        // The CFOP table is created before the look-up is handed over, since tem_Cfop is to find
        // it ready. Without frmFuncoesAplicativo the look-up stays unset.
        frmFuncoesAplicativo->create_table_Cst(QStringLiteral("CFOP"));
        p.temCfop = [](const QString& c) { return frmFuncoesAplicativo->tem_Cfop(c); };
    }
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    // A product counts as having lots as soon as one row for it exists in LOTES_COMPRA. The rules
    // get this as a function and so need no database of their own.
    p.produtoComLotes = [&ap](int codigo) {
        return !ap.primeiraLinha(QStringLiteral("LOTES_COMPRA"), QStringLiteral("COD_MER = :c"), {{QStringLiteral("c"), codigo}},
                                 QStringLiteral("COD_MER"))
                    .isEmpty();
    };
    // What was typed, for the message that tells a sum that did not close.
    const vk::Decimal produtosDigitados = m_nota.cab.vlrPro;
    // Must be worked out before totalizaNota, which may replace the products value; afterwards it
    // could no longer be told whether the clerk's own figures agreed.
    const bool totalFechava = r2Moeda(m_nota.cab.vlrTot) == totalDaNota(m_nota.cab);
    const vk::Decimal totalDigitado = m_nota.cab.vlrTot;
    const ResultadoTotais r = totalizaNota(m_nota, p);
    // totalizaNota was given the whole note and may have altered items, so the grid is rebuilt
    // even if the note is then refused.
    mostraItens();
    // Sends the clerk to the items with PageChange silenced and leaves Salvar off.
    auto volta = [this] {
        m_mostrando = true;
        Page->setCurrentWidget(tabItens);
        m_mostrando = false;
        btnSalvar->setEnabled(false);
    };
    for (const QString& a : r.avisos)
        if (a != kMsgSomaItens) aviso(a);
    if (!r.aceito) {
        mostraRejeitados(r.rejeitados);
        volta();
        return;
    }
    if (r.avisos.contains(kMsgSomaItens)) {
        // Told once, with the values. A typed total that closed with the typed products differs
        // by the same amount now: it follows the products here instead of being told again.
        QString texto = kMsgSomaItens + QStringLiteral("\nSoma dos itens: %1 - valor dos produtos informado: %2")
                                            .arg(moeda(m_nota.cab.vlrPro), moeda(produtosDigitados));
        // For example, products of 100.00 and a total of 110.00 agreed with each other, but the
        // items add up to 98.00: the total becomes 108.00 and one message tells both changes. A
        // total left at zero, or one that did not agree before, is not adjusted here.
        if (totalFechava && !totalDigitado.isZero()) {
            ajustaTotalNota(m_nota.cab);
            texto += QStringLiteral("\nO valor total da nota passa de %1 a %2.").arg(moeda(totalDigitado), moeda(m_nota.cab.vlrTot));
        }
        aviso(texto);
    }
    // The sums of the items are kept so that edtValorSubstExit and the saving can compare the ST
    // typed on the closing tab with them.
    TotalStItens = r.totalStItens;
    TotalIpiItens = r.totalIpiItens;
    CorrigirSt = false;
    // Needed before anything reads the boxes again; otherwise leCabecalho would put the old
    // amounts back over the new totals.
    mostraCabecalho();
    m_mostrando = true;
    Page->setCurrentWidget(tabFechamento);
    m_mostrando = false;
    // The note is ready to be stored, provided a storing function is connected.
    btnSalvar->setEnabled(bool(gravacao));
    edtValorProdutos->setFocus();
}

void TfrmCompras_V2_Lancar::edtValorTotalNotaEnter()
{
    // Recalculates the total from the amounts now in the boxes. It runs on entering the field and
    // again from btnSalvarClick, so a freight or discount changed last is also included in what is
    // stored.
    leCabecalho();
    const vk::Decimal digitado = m_nota.cab.vlrTot;
    const QString msg = ajustaTotalNota(m_nota.cab);
    // Both tabs show the total and leCabecalho reads the header's box, so both are written.
    mostra(edtValorTotalNota, m_nota.cab.vlrTot);
    mostra(edtVlrTotalNota, m_nota.cab.vlrTot);
    if (!msg.isEmpty())
        aviso(msg + QStringLiteral("\nSoma dos valores: %1 - valor total informado: %2").arg(moeda(m_nota.cab.vlrTot), moeda(digitado)));
}

void TfrmCompras_V2_Lancar::edtValorSubstExit()
{
    m_nota.cab.vlrIcmsS = valor(edtValorSubst);
    // Withdrawn before the comparison, so that an earlier yes does not remain when the clerk has
    // put the value back to the sum of the items.
    CorrigirSt = false;
    if (!stDigitadoDifere(m_nota.cab, TotalStItens)) return;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Only the decision is kept here. The items themselves are corrected in btnSalvarClick, once
    // the note is otherwise ready.
    CorrigirSt = u && u->Confirma(kPerguntaCorrigeSt, QStringLiteral("Pergunta"), 12);
}

void TfrmCompras_V2_Lancar::btnSalvarClick()
{
    // The conditions are tested from left to right, and the first refusal ends the attempt with
    // its own message and the window still open.
    if (!gravacao || !TestaSerie_dados_inicias() || !TestaParcelas()) return;
    edtValorTotalNotaEnter();
    // Spreads the typed ST over the items after the total is settled, using the items' own ST sum
    // as the reference.
    if (CorrigirSt) espalhaStDigitado(m_nota, TotalStItens);
    // The instalments are taken from the table now. With the option off an empty list replaces any
    // left in the note, so none are passed on.
    m_nota.parcelas = chkParcelas->isChecked() ? parcelas() : QList<ParcelaCompra>{};
    m_revisao.clear();
    // A refusal or a failed store leaves everything on screen for another try.
    if (!gravacao(m_nota)) return;
    // The price panel opens only if the option is ticked and gravaNota brought lines back;
    // otherwise the window closes with 1, the answer for a stored note.
    if (chkAtualizaCusto_Venda->isChecked() && !m_revisao.isEmpty()) mostraRevisao(m_revisao);
    else done(1);
}

// The note is stored: the price review takes the tabs' place, and only Voltar is left.
void TfrmCompras_V2_Lancar::mostraRevisao(const QList<vk::compras::LinhaAtualizacao>& linhas)
{
    Page->hide();
    for (QToolButton* b : {btnIncluir, btnincluirXml, btnCancelar, btnSalvar}) b->setEnabled(false);
    btnSair2->setEnabled(true);
    pnlAtualizacao->rdp = rdp;
    // Uses the company the note was stored under, remembered by gravaNota, and asks for the
    // current one only if that is empty.
    pnlAtualizacao->carrega(linhas, m_empresaGravada.isEmpty() && m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_Cod_Empresa()
                                                                                          : m_empresaGravada);
    // The panel being visible is also the sign by which SpeedButton4Click answers 1 instead of 2,
    // so it must not be shown before the note is stored.
    pnlAtualizacao->show();
    pnlAtualizacao->gridAtualizacao->setFocus();
}

// ---- payable parcels ----

// The supplier's own account, else the setting for supplier payments.
void TfrmCompras_V2_Lancar::propoePlanoContas(const FornecedorCompra& f)
{
    // isHidden reports only whether the settings hid the panel. isVisible would also be false
    // while the instalment panel around it is closed, and no account would be proposed then.
    if (pnlCaixaGeral->isHidden()) return;
    QString plano = f.codCtb;
    if (!TfrmFuncoesAplicativo::PlanoContasValido(plano) && m_ctx.config)
        plano = m_ctx.config->Busca_Valor_Referencia(QStringLiteral("pc_Pag_For")).trimmed();
    // 00.000.000 stands for no account in the box, when neither the supplier nor the setting gives
    // one.
    edtPlanoContas->setText(plano.isEmpty() ? QStringLiteral("00.000.000") : plano);
    QString nome;
    if (TfrmFuncoesAplicativo* fa = m_ctx.funcoesEmUso()) lblPlano->setText(fa->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome));
}

void TfrmCompras_V2_Lancar::btnbuscaPlanoContasClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    const QString cod =
        u->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("D"), QStringLiteral("MultiSelect=Nao")});
    if (cod.toInt() <= 0) return;
    // The search returns just a code; the name and the account number are left in the dialog
    // object and are collected here at once, before another search can replace them.
    lblPlano->setText(u->ContaNome);
    edtPlanoContas->setText(u->ContaPlano);
}

void TfrmCompras_V2_Lancar::criaParcelas(QGridLayout* g)
{
    pnlParcelas = new QFrame(tabFechamento);
    pnlParcelas->setObjectName(QStringLiteral("pnlParcelas"));
    pnlParcelas->setFrameShape(QFrame::StyledPanel);
    auto* gp = new QGridLayout(pnlParcelas);
    gp->setVerticalSpacing(3);
    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    auto campo = [this, gp](const char* nome, const QString& rotulo, int linha, int coluna, QValidator* v) {
        auto* e = new QLineEdit(pnlParcelas);
        e->setObjectName(QLatin1String(nome));
        e->setMinimumWidth(100);
        e->setMaximumWidth(110);
        e->setValidator(v);
        // The validator is created without a parent and handed to its box here, so it is deleted
        // together with the box. The caller must therefore pass a validator of its own for each
        // field, and not a null one.
        v->setParent(e);
        e->installEventFilter(this);
        auto* r = new QLabel(rotulo, pnlParcelas);
        r->setObjectName(QStringLiteral("lbl") + e->objectName());
        r->setBuddy(e);
        gp->addWidget(r, linha, coluna);
        gp->addWidget(e, linha, coluna + 1);
        return e;
    };
    edtVlrFatura = campo("edtVlrFatura", QStringLiteral("Valor da Fatura:"), 0, 0,
                         new vk::ui::NumberValidator(nullptr, formato, vk::db::FieldType::Numeric, true));
    edtVlrFatura->setMaxLength(18);
    edtVlrFatura->setAlignment(Qt::AlignRight);
    edtPar = campo("edtPar", QStringLiteral("Parcelas:"), 1, 0, new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,3}"))));
    edtPer = campo("edtPer", QStringLiteral("Periodicidade:"), 1, 2, new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,4}"))));
    // The pattern accepts anything because campo requires a validator; the form of the date is
    // enforced by the input mask on the next line.
    edtEmis = campo("edtEmis", QString::fromUtf8("Data emissão:"), 2, 0, new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".*"))));
    edtEmis->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDiasAlt = campo("edtDiasAlt", QStringLiteral("Alterar vencimentos em xx dias"), 2, 2,
                       new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,4}"))));
    auto botao = [this, gp](const char* nome, const QString& texto, int linha, int coluna) {
        auto* b = new QToolButton(pnlParcelas);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        gp->addWidget(b, linha, coluna);
        return b;
    };
    btnGerarParcela = botao("btnGerarParcela", QStringLiteral("Parcelas"), 0, 2);
    btnCancelaParcela = botao("btnCancelaParcela", QStringLiteral("Cancela"), 0, 3);
    btnAlteraVen = botao("btnAlteraVen", QStringLiteral("Alterar"), 3, 3);
    chkBoletos = new QCheckBox(QStringLiteral("Com boletos recebidos"), pnlParcelas);
    chkBoletos->setObjectName(QStringLiteral("chkBoletos"));
    gp->addWidget(chkBoletos, 3, 0, 1, 2);
    // The payables' chart-of-accounts account, with the general cash book only.
    pnlCaixaGeral = new QFrame(pnlParcelas);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    auto* gc = new QHBoxLayout(pnlCaixaGeral);
    gc->setContentsMargins(0, 0, 0, 0);
    edtPlanoContas = new QLineEdit(QStringLiteral("00.000.000"), pnlCaixaGeral);
    edtPlanoContas->setObjectName(QStringLiteral("edtPlanoContas"));
    edtPlanoContas->setReadOnly(true);
    edtPlanoContas->setMaximumWidth(110);
    auto* rp = new QLabel(QStringLiteral("Plano de contas:"), pnlCaixaGeral);
    rp->setBuddy(edtPlanoContas);
    btnbuscaPlanoContas = new QToolButton(pnlCaixaGeral);
    btnbuscaPlanoContas->setObjectName(QStringLiteral("btnbuscaPlanoContas"));
    btnbuscaPlanoContas->setText(QStringLiteral("..."));
    btnbuscaPlanoContas->setToolTip(QStringLiteral("Plano de contas"));
    lblPlano = new QLabel(pnlCaixaGeral);
    lblPlano->setObjectName(QStringLiteral("lblPlano"));
    gc->addWidget(rp);
    gc->addWidget(edtPlanoContas);
    gc->addWidget(btnbuscaPlanoContas);
    gc->addWidget(lblPlano, 1);
    gp->addWidget(pnlCaixaGeral, 5, 0, 1, 4);
    // The payables' adjustment index, chosen from the index table.
    chkInd = new QCheckBox(QStringLiteral("Indices"), pnlParcelas);
    chkInd->setObjectName(QStringLiteral("chkInd"));
    gp->addWidget(chkInd, 4, 0);
    edtInd = new QComboBox(pnlParcelas);
    edtInd->setObjectName(QStringLiteral("edtInd"));
    edtInd->setEnabled(false);
    edtInd->installEventFilter(this);
    gp->addWidget(edtInd, 4, 1, 1, 2);
    vlrind = new QLineEdit(pnlParcelas);
    vlrind->setObjectName(QStringLiteral("vlrind"));
    vlrind->setReadOnly(true);
    vlrind->setEnabled(false);
    vlrind->setAlignment(Qt::AlignRight);
    vlrind->setMaximumWidth(110);
    gp->addWidget(vlrind, 4, 3);
    connect(chkInd, &QCheckBox::clicked, this, &TfrmCompras_V2_Lancar::chkIndClick);
    // The index value travels with the row under a second role. A row without a value, or no row
    // at all, empties the box instead of showing 0.
    connect(edtInd, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant v = edtInd->currentData(Qt::UserRole + 1);
        if (edtInd->currentIndex() < 0 || v.isNull()) vlrind->clear();
        else mostra(vlrind, v.value<Decimal>(), 4);
    });
    connect(btnbuscaPlanoContas, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnbuscaPlanoContasClick);

    using vk::db::FieldType;
    // mostraParcelas fills these three fields by position, so their order must match the record
    // appended there.
    tblParcelas.addField(QStringLiteral("NRO_PAR"), FieldType::Integer, 0, 0);
    tblParcelas.addField(QStringLiteral("DAT_VEN"), FieldType::Date, 0, 0);
    tblParcelas.addField(QStringLiteral("VLR_PAR"), FieldType::Numeric, 18, 2);
    tblParcelas.CreateDataSet();
    GridParcelas = new vk::ui::DataGrid(pnlParcelas);
    GridParcelas->setObjectName(QStringLiteral("GridParcelas"));
    // The grid works directly on tblParcelas, and parcelas() reads that same table at saving.
    // m_nota.parcelas is not kept in step in the meantime.
    GridParcelas->setDataSet(&tblParcelas);
    constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;
    GridParcelas->setGridColumns({coluna(QStringLiteral("Parcela"), QStringLiteral("NRO_PAR"), 60),
                                  coluna(QStringLiteral("Vencimento"), QStringLiteral("DAT_VEN"), 100),
                                  coluna(QStringLiteral("Valor R$"), QStringLiteral("VLR_PAR"), 110)});
    GridParcelas->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {});
    GridParcelas->setMinimumHeight(130);
    GridParcelas->setMinimumWidth(300);
    gp->addWidget(GridParcelas, 0, 4, 6, 1);
    gp->setColumnStretch(4, 1);
    pnlParcelas->setVisible(false);
    g->addWidget(pnlParcelas, 10, 0, 1, 6);

    // Bound to toggled and not to clicked, so ticking the box in code opens or closes the panel as
    // well; m_mostrando then prevents new values from being proposed.
    connect(chkParcelas, &QCheckBox::toggled, this, [this] { chkParcelasClick(); });
    connect(btnGerarParcela, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnGerarParcelaClick);
    connect(btnCancelaParcela, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnCancelaParcelaClick);
    connect(btnAlteraVen, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnAlteraVenClick);
}

void TfrmCompras_V2_Lancar::chkParcelasClick()
{
    const bool visivel = chkParcelas->isChecked();
    pnlParcelas->setVisible(visivel);
    // LancaParcelas is 0 once an instalment has been paid: the panel can then be seen but not
    // changed.
    pnlParcelas->setEnabled(LancaParcelas == 1);
    if (!visivel || m_mostrando) return;
    leCabecalho();
    // On a new note the invoice value follows the note's total each time the option is ticked.
    // When altering, a value already there is kept and only a zero is filled in.
    if (!EmAlteracao || valor(edtVlrFatura).isZero()) mostra(edtVlrFatura, m_nota.cab.vlrTot);
    if (!dataDoTexto(edtEmis->text()).isValid()) edtEmis->setText(edtDtEmis->text());
}

void TfrmCompras_V2_Lancar::mostraParcelas(const QList<ParcelaCompra>& p)
{
    tblParcelas.EmptyDataSet();
    for (const ParcelaCompra& x : p) tblParcelas.AppendRecord({x.nroPar, x.datVen, QVariant::fromValue(x.vlrPar)});
    tblParcelas.First();
}

// Shows existing instalments. m_nota.cab must already hold the invoice value and issue date, as
// both are displayed from there.
void TfrmCompras_V2_Lancar::carregaParcelas(const QList<ParcelaCompra>& p, bool algumaPaga)
{
    LancaParcelas = algumaPaga ? 0 : 1;
    // Ticking the box emits toggled, and chkParcelasClick would then propose values of its own
    // over those being loaded. The flag limits it to the panel's visibility and lock.
    m_mostrando = true;
    chkParcelas->setChecked(!p.isEmpty());
    m_mostrando = false;
    // Repeated here because toggled is not emitted when the box already had the wanted state.
    pnlParcelas->setVisible(!p.isEmpty());
    pnlParcelas->setEnabled(LancaParcelas == 1);
    edtPar->setText(QString::number(p.size()));
    mostra(edtVlrFatura, m_nota.cab.vlrFatura);
    edtEmis->setText(textoDaData(m_nota.cab.dataEmi));
    mostraParcelas(p);
}

QList<ParcelaCompra> TfrmCompras_V2_Lancar::parcelas() const
{
    QList<ParcelaCompra> r;
    // Reading the table means moving its cursor, which a const object does not allow. The rows are
    // not changed, and the cursor is put on the first one at the end, so a caller must not count
    // on the previous position.
    auto& t = const_cast<vk::db::MemTable&>(tblParcelas);
    for (t.First(); !t.Eof(); t.Next())
        r.append({t.FieldByName(QStringLiteral("NRO_PAR")).AsInteger(), t.FieldByName(QStringLiteral("DAT_VEN")).AsDate(),
                  t.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()});
    t.First();
    return r;
}

void TfrmCompras_V2_Lancar::btnGerarParcelaClick()
{
    const int n = edtPar->text().toInt();
    // Empty text reads as 0 and is refused together with negative numbers.
    if (n <= 0) {
        aviso(vk::compras::kMsgParcelasSemNumero);
        edtPar->setFocus();
        return;
    }
    const Decimal fatura = valor(edtVlrFatura);
    if (!(fatura > 0)) {
        aviso(vk::compras::kMsgFaturaSemValor);
        return;
    }
    // Replaces the whole table, including due dates moved by hand. The calculation starts from the
    // issue date on the header tab, and an empty interval is passed as 0 days.
    mostraParcelas(vk::compras::geraParcelas(fatura, n, edtPer->text().toInt(), dataDoTexto(edtDtEmis->text())));
}

void TfrmCompras_V2_Lancar::btnCancelaParcelaClick()
{
    tblParcelas.EmptyDataSet();
    edtPar->setText(QStringLiteral("0"));
    edtPer->clear();
}

// The index table, by name, each with its current value.
void TfrmCompras_V2_Lancar::carregaIndices()
{
    edtInd->clear();
    for (const QVariantMap& l : m_ctx.modAplicativo().linhas(QStringLiteral("INDICES"), QStringLiteral("1 = 1"), {}, QStringLiteral("NOME_IND"),
                                                             QStringLiteral("COD_IND, NOME_IND, VLR_IND"))) {
        edtInd->addItem(l.value(QStringLiteral("NOME_IND")).toString().trimmed(), l.value(QStringLiteral("COD_IND")).toInt());
        const QVariant v = l.value(QStringLiteral("VLR_IND"));
        // A null in the table stays an empty QVariant, so "no value" can be told from a value of 0
        // when the index is shown.
        edtInd->setItemData(edtInd->count() - 1, v.isNull() ? QVariant() : QVariant::fromValue(vk::decimalOf(v).value_or(Decimal())),
                            Qt::UserRole + 1);
    }
    // A combo selects its first row by itself once items are added; this returns it to no
    // selection, so an index is used only if the clerk picks one.
    edtInd->setCurrentIndex(-1);
}

void TfrmCompras_V2_Lancar::chkIndClick()
{
    const bool liga = chkInd->isChecked();
    edtInd->setEnabled(liga);
    vlrind->setEnabled(liga);
    if (liga) edtInd->setFocus();
}

void TfrmCompras_V2_Lancar::btnAlteraVenClick()
{
    const int dias = edtDiasAlt->text().toInt();
    QList<ParcelaCompra> p = parcelas();
    // Shifts each due date relative to what the table holds now, so repeated presses add up: 10/05
    // with 5 days becomes 15/05 and then 20/05. A negative number brings the dates forward and an
    // empty box changes nothing.
    for (ParcelaCompra& x : p) x.datVen = x.datVen.addDays(dias);
    mostraParcelas(p);
}

bool TfrmCompras_V2_Lancar::TestaParcelas()
{
    // Instalments that are not wanted, or that are locked because one was paid, are not tested and
    // do not stop the saving.
    if (!chkParcelas->isChecked() || LancaParcelas != 1) return true;
    if (const QStringList r = vk::compras::numerosRecusados(*this, {edtVlrFatura, edtPar, edtPer}); !r.isEmpty()) return mostraRejeitados(r);
    QList<ParcelaCompra> p = parcelas();
    const QStringList r = vk::compras::TestaParcelas(p, edtPar->text().toInt(), edtPer->text().toInt(), valor(edtVlrFatura),
                                                     dataDoTexto(edtDtEmis->text()));
    // p is a working copy of the table. After a refusal it is shown as the rules left it, so the
    // clerk goes on from that state; an empty list would only clear the grid.
    if (!r.isEmpty() && !p.isEmpty()) mostraParcelas(p);
    return mostraRejeitados(r);
}

void TfrmCompras_V2_Lancar::ligaGravacao()
{
    // The saving goes through a callback and not a direct call, so it can be exchanged. An unset
    // callback is respected throughout: Salvar stays disabled and btnSalvarClick returns at once.
    gravacao = [this](NotaCompra& n) { return gravaNota(n); };
}

bool TfrmCompras_V2_Lancar::gravaNota(NotaCompra& n)
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // Without the dialogs or the application functions nothing is stored, because neither the
    // confirmation nor the saving could take place.
    if (!u || !f || !u->Confirma(QStringLiteral("Confirma nota de compra ?"), QStringLiteral("Pergunta"), 12)) return false;
    vk::compras::OpcoesGravacao o;
    o.emAlteracao = EmAlteracao;
    // Identifies the note as it was before this edit, by supplier, number and integrator, so it
    // can be found even though the note itself is passed separately.
    o.anterior = {CodForAnterior, NroNotaAnterior, NroIntegrador};
    o.lancaParcelas = LancaParcelas == 1;
    o.chkParcelas = chkParcelas->isChecked();
    o.chkAtualizaCusto_Venda = chkAtualizaCusto_Venda->isChecked();
    o.chkFornec = chkFornec->isChecked();
    o.chkAjustaNCM = chkAjustaNCM->isChecked();
    o.chkPedido = chkPedido->isChecked();
    o.chkBoletos = chkBoletos->isChecked();
    o.nParcelas = edtPar->text().toInt();
    o.emissaoParcelas = dataDoTexto(edtEmis->text());
    o.planoContas = edtPlanoContas->text().trimmed();
    o.codEmpresa = edtEmpresa->isVisible() ? QStringLiteral("0") + QString::number(n.cab.codEmp) : QString();
    o.nomeFornecedor = edtFornec->currentText().trimmed();
    o.controlaLotes = ControlaLotes;
    o.quatroCasas = QuatroCasas;
    o.naoAlterarCusto = NaoAlterarCusto;
    o.chkAjustaAliqSt = chkAjustaAliqSt->isChecked();
    o.usaFormula = ligado("chkBotao_Formula");
    // Depends on the text set in FormActivate, where 3-NORMAL is the one regime that starts with
    // 3.
    o.regimeNormal = RegimeTributario.startsWith(QLatin1Char('3'));
    // The index counts only when the box is ticked and a row is chosen; 0 means that none applies.
    o.codIndice = chkInd->isChecked() && edtInd->currentIndex() >= 0 ? edtInd->currentData().toInt() : 0;
    m_revisao.clear();
    // The storing writes the lines for the price panel directly into m_revisao. Without the cost
    // update no pointer is given, the list stays empty, and btnSalvarClick closes the window.
    if (o.chkAtualizaCusto_Venda) o.revisao = &m_revisao;
    // Kept for mostraRevisao, which opens after this method has returned and must work on the same
    // company.
    m_empresaGravada = !o.codEmpresa.isEmpty() ? o.codEmpresa : f->Load_Cod_Empresa();
    const vk::Gravacao g = vk::compras::GravaCompra(m_ctx, *f, n, o);
    // The result converts to false on failure and carries the reason, which is shown before the
    // window goes back to editing.
    if (!g) {
        aviso(g.motivo());
        return false;
    }
    return true;
}

void TfrmCompras_V2_Lancar::btnCancelarClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u || !u->Confirma(QString::fromUtf8("Cancelar lançamento da nota ?"), QStringLiteral("Pergunta"), 12)) return;
    botoesEdicao(false);
    AtivarBotoes(true);
    // The window answers 2 when it is left without storing and 1 when a note was stored, so
    // callers can tell whether to refresh.
    done(2);
}

void TfrmCompras_V2_Lancar::SpeedButton4Click()
{
    done(pnlAtualizacao->isVisible() ? 1 : 2); // after the review the note is stored
}

void TfrmCompras_V2_Lancar::done(int r)
{
    // Accept and reject of a QDialog also end here, so the clean-up is placed in this method;
    // m_fechado keeps it from running twice. A window that was never activated did not load the
    // column layout and must not save its defaults over the stored one.
    if (!m_fechado && !m_primeiraAtivacao) {
        m_fechado = true;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            u->ConfigColunasGrid(dbgItensCompra, QStringLiteral("Save"), kChaveForm, true);
            // Clears the quick-access functions registered by Ajusta_matriz_de_acesso, which
            // capture this window and must not be called after it is gone.
            u->Add_matriz_Acesso_rapido(QStringLiteral("frmCompras_V2_Lancar_Xml"), QStringLiteral("Zerar"), {}, {});
        }
    }
    QDialog::done(r);
}

// ---- the keyboard ----

void TfrmCompras_V2_Lancar::keyPressEvent(QKeyEvent* e)
{
    const int k = e->key();
    // Keeps the last key as its character code, 13 for Enter and 9 for Tab, with the numeric
    // keypad's Enter counted as the same key.
    UltimaTecla = k == Qt::Key_Return || k == Qt::Key_Enter ? 13 : k == Qt::Key_Tab ? 9 : 0;
    // The item grid and the price grid keep their own Enter; elsewhere it serves to move between
    // fields.
    if (UltimaTecla == 13 && focusWidget() != dbgItensCompra && focusWidget() != pnlAtualizacao->gridAtualizacao) {
        focusNextChild(); // Enter moves on as Tab does
        return;
    }
    if (k == Qt::Key_Escape) return; // the window closes through Voltar or Cancelar
    QDialog::keyPressEvent(e);
}

bool TfrmCompras_V2_Lancar::eventFilter(QObject* o, QEvent* e)
{
    // Sees the keys and focus changes of the filtered boxes before they do, and turns focus
    // changes into the edt...Enter and edt...Exit handlers. The events are passed on in all cases;
    // nothing is swallowed here.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        UltimaTecla = k == Qt::Key_Return || k == Qt::Key_Enter ? 13 : k == Qt::Key_Tab ? 9 : 0;
        auto* combo = qobject_cast<QComboBox*>(o);
        if (UltimaTecla == 13 && combo && combo->view()->isVisible()) return false; // an open list takes its Enter
    } else if (e->type() == QEvent::FocusIn) {
        // A list closing or a message gone hands the focus back: no entering of the field (the
        // natures read again there would drop the row just picked).
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        if (razao == Qt::PopupFocusReason || razao == Qt::ActiveWindowFocusReason) return QDialog::eventFilter(o, e);
        if (o == edtDtEmis) edtDtEmisEnter();
        else if (o == edtDtaEntr) edtDtaEntrEnter();
        else if (o == edtNat) edtNatEnter();
        else if (o == edtValorTotalNota) edtValorTotalNotaEnter();
    } else if (e->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // A list opening or a message shown is no leaving of the field.
        if (razao != Qt::PopupFocusReason && razao != Qt::ActiveWindowFocusReason) {
            // Number and series are checked only when left by keyboard. A mouse click elsewhere in
            // a half-filled header is thus not answered with a list of refusals.
            if ((o == edtNota || o == edtSerie) && (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason)) edtSerieExit();
            else if (o == edtFornec) edtFornecExit();
            else if (o == edtNat || o == edtEmpresa) edtNatExit();
            else if (o == edtChaveNfe || o == edtTransp || o == edtResponsavel) edtChaveNfeExit();
            else if (o == edtCnpjtra || o == edtIE || o == edtEnd || o == edtCid || o == edtUF) edtCnpjtraExit();
            else if (o == edtValorSubst) edtValorSubstExit();
            // focusNextChild also reports a Tab reason, so moving on with Enter counts as keyboard
            // here just like Tab itself.
            const bool teclado = razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason;
            // The keyboard's way through: the last header box goes on to the items, the last
            // closing box stores the note.
            if (teclado && o == chkNotaImobilizado && TestaSerie_dados_inicias()) {
                // The header was checked in the condition above, so PageChange is silenced to
                // avoid doing it a second time.
                m_mostrando = true;
                Page->setCurrentWidget(tabItens);
                m_mostrando = false;
            }
            // Which box is last depends on the carrier panel: with it the order date, without it
            // the supplier check box. Salvar must be enabled, so the short way cannot skip the
            // totals.
            if (teclado && (o == edtDatapedido || (o == chkFornec && !pnlTransportador->isVisible())) && btnSalvar->isEnabled())
                btnSalvarClick();
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- lots and serial numbers ----

void TfrmCompras_V2_Lancar::criaPaineisLoteSerial(QVBoxLayout* v)
{
    using vk::db::FieldType;
    // Both panels are built once, hidden, in the layout of the items tab. The note's lots and
    // serial numbers stay in m_nota; the two tables only hold those of the item whose panel is
    // open.
    constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;
    auto botao = [](QWidget* pai, QHBoxLayout* h, const char* nome, const QString& texto) {
        auto* b = new QToolButton(pai);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        h->addWidget(b);
        return b;
    };
    auto rotulo = [](QWidget* pai, QGridLayout* g, QWidget* e, const QString& t, int l, int c) {
        auto* r = new QLabel(t, pai);
        r->setObjectName(QStringLiteral("lbl") + e->objectName());
        r->setBuddy(e);
        g->addWidget(r, l, c);
        g->addWidget(e, l, c + 1);
    };

    PanLote = new QFrame(tabItens);
    PanLote->setObjectName(QStringLiteral("PanLote"));
    auto* vl = new QVBoxLayout(PanLote);
    auto* bl = new QHBoxLayout;
    btnvoltarLote = botao(PanLote, bl, "btnvoltarLote", QStringLiteral("Voltar"));
    btnconfirmaLotes = botao(PanLote, bl, "btnconfirmaLotes", QStringLiteral("Confirmar"));
    btnIncluirLote = botao(PanLote, bl, "btnIncluirLote", QStringLiteral("Incluir"));
    btnEliminarLote = botao(PanLote, bl, "btnEliminarLote", QStringLiteral("Eliminar"));
    btnCancelarLote = botao(PanLote, bl, "btnCancelarLote", QStringLiteral("Cancelar"));
    bl->addStretch(1);
    vl->addLayout(bl);
    auto* gl = new QGridLayout;
    edtLote = new QLineEdit(PanLote);
    edtLote->setObjectName(QStringLiteral("edtLote"));
    // Matches the 20 characters of the nro_lot field, so that a lot number fits the table without
    // being cut.
    edtLote->setMaxLength(20);
    edtQtdLot = new QLineEdit(PanLote);
    edtQtdLot->setObjectName(QStringLiteral("edtQtdLot"));
    edtQtdLot->setMaxLength(18);
    edtQtdLot->setAlignment(Qt::AlignRight);
    edtQtdLot->setValidator(new vk::ui::NumberValidator(edtQtdLot, vk::ui::regionalFormat(), vk::db::FieldType::Numeric, false));
    edtFabric = new QLineEdit(PanLote);
    edtFabric->setObjectName(QStringLiteral("edtFabric"));
    edtFabric->setInputMask(QStringLiteral("99/99/9999;_"));
    edtVal = new QLineEdit(PanLote);
    edtVal->setObjectName(QStringLiteral("edtVal"));
    edtVal->setInputMask(QStringLiteral("99/99/9999;_"));
    edttpProd = new QComboBox(PanLote);
    edttpProd->setObjectName(QStringLiteral("edttpProd"));
    edttpProd->addItems(vk::compras::tiposProdutoLote());
    for (QLineEdit* e : {edtLote, edtQtdLot, edtFabric, edtVal}) e->setMinimumWidth(110);
    rotulo(PanLote, gl, edtLote, QStringLiteral("Lote"), 0, 0);
    rotulo(PanLote, gl, edtQtdLot, QStringLiteral("Quantidade"), 0, 2);
    rotulo(PanLote, gl, edtFabric, QString::fromUtf8("Fabricação"), 1, 0);
    rotulo(PanLote, gl, edtVal, QStringLiteral("Validade"), 1, 2);
    rotulo(PanLote, gl, edttpProd, QStringLiteral("Tipo de produto"), 2, 0);
    lblQtdItem = new QLabel(PanLote);
    lblQtdItem->setObjectName(QStringLiteral("lblQtdItem"));
    gl->addWidget(lblQtdItem, 2, 2, 1, 3);
    gl->setColumnStretch(5, 1);
    vl->addLayout(gl);
    // mostraLotes appends by position: number, quantity, manufacture, expiry and type. A change of
    // order has to be made in both places.
    tblLotes.addField(QStringLiteral("nro_lot"), FieldType::String, 20, 0);
    tblLotes.addField(QStringLiteral("qtd_lote"), FieldType::Numeric, 18, 3);
    tblLotes.addField(QStringLiteral("data_fab"), FieldType::Date, 0, 0);
    tblLotes.addField(QStringLiteral("data_val"), FieldType::Date, 0, 0);
    tblLotes.addField(QStringLiteral("tp_prod"), FieldType::String, 25, 0);
    tblLotes.CreateDataSet();
    gridLote = new vk::ui::DataGrid(PanLote);
    gridLote->setObjectName(QStringLiteral("gridLote"));
    gridLote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridLote->setDataSet(&tblLotes);
    gridLote->setGridColumns({coluna(QStringLiteral("Lote"), QStringLiteral("nro_lot"), 160), coluna(QStringLiteral("Quantidade"), QStringLiteral("qtd_lote"), 100),
                              coluna(QString::fromUtf8("Fabricação"), QStringLiteral("data_fab"), 100),
                              coluna(QStringLiteral("Validade"), QStringLiteral("data_val"), 100),
                              coluna(QStringLiteral("Tipo"), QStringLiteral("tp_prod"), 160)});
    gridLote->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {{QStringLiteral("QTD_LOTE"), 3}});
    vl->addWidget(gridLote, 1);
    PanLote->setVisible(false);
    v->addWidget(PanLote, 1);

    pnlSerial = new QFrame(tabItens);
    pnlSerial->setObjectName(QStringLiteral("pnlSerial"));
    auto* vs = new QVBoxLayout(pnlSerial);
    auto* bs = new QHBoxLayout;
    btnvoltarSerial = botao(pnlSerial, bs, "btnvoltarSerial", QStringLiteral("Voltar"));
    btnConfirmaSerial = botao(pnlSerial, bs, "btnConfirmaSerial", QStringLiteral("Confirmar"));
    btnEliminaSerial = botao(pnlSerial, bs, "btnEliminaSerial", QStringLiteral("Eliminar"));
    bs->addStretch(1);
    vs->addLayout(bs);
    auto* gs = new QGridLayout;
    edtserialNumber = new QLineEdit(pnlSerial);
    edtserialNumber->setObjectName(QStringLiteral("edtserialNumber"));
    // The same 30 characters as the SERIALNUMBER field below.
    edtserialNumber->setMaxLength(30);
    edtserialNumber->setMinimumWidth(240);
    rotulo(pnlSerial, gs, edtserialNumber, QString::fromUtf8("Número de Série"), 0, 0);
    lblItemSerial = new QLabel(pnlSerial);
    lblItemSerial->setObjectName(QStringLiteral("lblItemSerial"));
    gs->addWidget(lblItemSerial, 0, 2);
    gs->setColumnStretch(3, 1);
    vs->addLayout(gs);
    tblSerial.addField(QStringLiteral("SERIALNUMBER"), FieldType::String, 30, 0);
    tblSerial.addField(QStringLiteral("VLR_COM"), FieldType::Numeric, 18, 2);
    tblSerial.CreateDataSet();
    gridserial = new vk::ui::DataGrid(pnlSerial);
    gridserial->setObjectName(QStringLiteral("gridserial"));
    gridserial->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridserial->setDataSet(&tblSerial);
    gridserial->setGridColumns({coluna(QString::fromUtf8("Número de Série"), QStringLiteral("SERIALNUMBER"), 260),
                                coluna(QStringLiteral("Valor"), QStringLiteral("VLR_COM"), 100)});
    gridserial->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros(), {});
    vs->addWidget(gridserial, 1);
    pnlSerial->setVisible(false);
    v->addWidget(pnlSerial, 1);

    connect(btnIncluirLote, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnIncluirLoteClick);
    connect(btnEliminarLote, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnEliminarLoteClick);
    connect(btnCancelarLote, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnCancelarLoteClick);
    connect(btnconfirmaLotes, &QToolButton::clicked, this, [this] { btnconfirmaLotesClick(); });
    // Voltar does the same as Confirmar: the lots go through TestaLotes either way, so the panel
    // cannot be left with lots that would be refused.
    connect(btnvoltarLote, &QToolButton::clicked, this, [this] { btnconfirmaLotesClick(); });
    // Enter on the quantity posts the lot and the next one starts at its number.
    connect(edtQtdLot, &QLineEdit::returnPressed, this, &TfrmCompras_V2_Lancar::btnIncluirLoteClick);
    connect(edtserialNumber, &QLineEdit::returnPressed, this, &TfrmCompras_V2_Lancar::edtserialNumberExit);
    connect(btnEliminaSerial, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnEliminaSerialClick);
    connect(btnConfirmaSerial, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnConfirmaSerialClick);
    // As with the lots, both buttons end in the same handler, which brings the item's flag up to
    // date before the list returns.
    connect(btnvoltarSerial, &QToolButton::clicked, this, &TfrmCompras_V2_Lancar::btnConfirmaSerialClick);
}

// A panel covers the item list; the note's Salvar and Cancelar wait while it is open.
void TfrmCompras_V2_Lancar::painelItem(QFrame* painel, bool abre)
{
    painel->setVisible(abre);
    dbgItensCompra->setVisible(!abre);
    m_barraItens->setVisible(!abre);
    btnSalvar->setEnabled(!abre && bool(gravacao));
    btnCancelar->setEnabled(!abre);
    // -1 means that no panel is open, and the lot and serial handlers return at once on it. The
    // opening side sets the row before calling this, as the contents are filled by then.
    if (!abre) m_itemPainel = -1;
}

void TfrmCompras_V2_Lancar::abreLotes()
{
    const int l = dbgItensCompra->currentRecordRow();
    if (l < 0 || l >= m_nota.itens.size()) return;
    // The row is remembered because the grid is hidden while the panel is open; the handlers use
    // this index and not the grid's selection.
    m_itemPainel = l;
    ItemCompra& it = m_nota.itens[l];
    // Provisional while the panel is open; btnconfirmaLotesClick sets the flag according to
    // whether the item has a lot in the end.
    it.temLote = true;
    // Shows the three quantities as the item holds them, such as 2 x 12 = 24. The product is not
    // calculated here; it comes from qtdTotal.
    lblQtdItem->setText(QStringLiteral("Quantidade do Item: ") + vk::ui::formatNumber(it.qtdMer, 3, vk::ui::regionalFormat()) + QStringLiteral(" x ") +
                        vk::ui::formatNumber(it.multi, 3, vk::ui::regionalFormat()) + QStringLiteral(" = ") +
                        vk::ui::formatNumber(it.qtdTotal, 3, vk::ui::regionalFormat()));
    btnCancelarLoteClick();
    mostraLotes();
    painelItem(PanLote, true);
    edtLote->setFocus();
}

void TfrmCompras_V2_Lancar::mostraLotes()
{
    tblLotes.EmptyDataSet();
    if (m_itemPainel < 0) return;
    // All lots of the note share one list. A lot belongs to an item only if both product and item
    // number agree, because the same product can appear in two items.
    const ItemCompra& it = m_nota.itens[m_itemPainel];
    for (const LoteCompra& x : m_nota.lotes)
        if (x.codMer == it.codMer && x.nroItem == it.nroItem)
            tblLotes.AppendRecord({x.nroLote, QVariant::fromValue(x.qtdLote), x.dataFab, x.dataVal, x.tpProd});
    tblLotes.Last();
}

void TfrmCompras_V2_Lancar::btnIncluirLoteClick()
{
    if (m_itemPainel < 0) return;
    const ItemCompra& it = m_nota.itens[m_itemPainel];
    LoteCompra l;
    l.codMer = it.codMer;
    l.nroItem = it.nroItem;
    l.nroLote = edtLote->text().trimmed();
    // Unreadable or empty text becomes zero and is left to loteCompleto to judge along with the
    // other fields.
    l.qtdLote = ArredondaCasas(3, vk::ui::parseDecimal(edtQtdLot->text(), vk::ui::regionalFormat()).value_or(Decimal()));
    l.dataFab = dataDoTexto(edtFabric->text());
    l.dataVal = dataDoTexto(edtVal->text());
    l.tpProd = edttpProd->currentText();
    // An incomplete lot is not added, and the boxes keep what was typed so that it can be
    // completed.
    if (!vk::compras::loteCompleto(l)) {
        aviso(vk::compras::kMsgLoteCampos);
        edtLote->setFocus();
        return;
    }
    m_nota.lotes.append(l);
    mostraLotes();
    btnCancelarLoteClick();
    edtLote->setFocus();
}

void TfrmCompras_V2_Lancar::btnCancelarLoteClick()
{
    edtLote->clear();
    edtQtdLot->clear();
    // Today is proposed as the manufacture date; the expiry date is left blank for the clerk to
    // give.
    edtFabric->setText(textoDaData(QDate::currentDate()));
    edtVal->clear();
    edttpProd->setCurrentIndex(0);
}

void TfrmCompras_V2_Lancar::btnEliminarLoteClick()
{
    const int linha = gridLote->currentRecordRow();
    if (m_itemPainel < 0 || linha < 0) return;
    const ItemCompra& it = m_nota.itens[m_itemPainel];
    int n = -1;
    // The grid shows only this item's lots, so its row has to be counted out in the full list.
    // With lots A and C of this item and B of another stored as A, B, C, row 1 means C at index 2.
    // n advances only on a match, because ++n comes last in the condition.
    for (int i = 0; i < m_nota.lotes.size(); ++i) {
        const LoteCompra& x = m_nota.lotes[i];
        if (x.codMer == it.codMer && x.nroItem == it.nroItem && ++n == linha) {
            Tger_uteis* u = m_ctx.dialogosEmUso();
            if (!u || !u->Confirma(QStringLiteral("Eliminar lote ") + x.nroLote + QStringLiteral(" ?"), QStringLiteral("Pergunta"), 12)) return;
            m_nota.lotes.removeAt(i);
            // Stops at once, since x refers to the removed entry and the following ones have moved
            // up.
            break;
        }
    }
    mostraLotes();
}

bool TfrmCompras_V2_Lancar::btnconfirmaLotesClick()
{
    // Returns true only when the lots were accepted and the panel was closed.
    if (m_itemPainel < 0) return false;
    ItemCompra& it = m_nota.itens[m_itemPainel];
    // On refusal the panel stays open with the focus on the lot number, and the lots already
    // entered are kept.
    if (!mostraRejeitados(vk::compras::TestaLotes(it, m_nota.lotes))) {
        edtLote->setFocus();
        return false;
    }
    bool tem = false;
    // Sets the flag from what is in the list, so an item whose panel was opened but left without
    // lots is shown as having none.
    for (const LoteCompra& x : m_nota.lotes) tem = tem || (x.codMer == it.codMer && x.nroItem == it.nroItem);
    it.temLote = tem;
    painelItem(PanLote, false);
    mostraItens();
    return true;
}

void TfrmCompras_V2_Lancar::abreSeriais()
{
    const int l = dbgItensCompra->currentRecordRow();
    if (l < 0 || l >= m_nota.itens.size()) return;
    m_itemPainel = l;
    ItemCompra& it = m_nota.itens[l];
    // Provisional, like temLote in abreLotes; btnConfirmaSerialClick settles it when the panel
    // closes.
    it.temSerial = true;
    lblItemSerial->setText(it.nomeMerca);
    mostraSeriais();
    painelItem(pnlSerial, true);
    edtserialNumber->clear();
    edtserialNumber->setFocus();
}

void TfrmCompras_V2_Lancar::mostraSeriais()
{
    tblSerial.EmptyDataSet();
    if (m_itemPainel < 0) return;
    // Same matching as for the lots: product and item number together. The order of m_nota.seriais
    // is kept, which btnEliminaSerialClick depends on to find the row again.
    const ItemCompra& it = m_nota.itens[m_itemPainel];
    for (const SerialCompra& x : m_nota.seriais)
        if (x.codMer == it.codMer && x.nroItem == it.nroItem) tblSerial.AppendRecord({x.serial, QVariant::fromValue(x.vlrCom)});
    tblSerial.Last();
}

void TfrmCompras_V2_Lancar::edtserialNumberExit()
{
    const QString s = edtserialNumber->text().trimmed();
    // Runs when Enter is pressed in the box. Blank text is passed over without a message.
    if (m_itemPainel < 0 || s.isEmpty()) return;
    const ItemCompra& it = m_nota.itens[m_itemPainel];
    // When altering, this names the stored note being edited, for serialAceito to tell its serial
    // numbers from those of other purchases; a new note has no predecessor and passes -1 in all
    // three places.
    const vk::compras::IdCompra anterior = EmAlteracao ? vk::compras::IdCompra{CodForAnterior, NroNotaAnterior, NroIntegrador}
                                                       : vk::compras::IdCompra{-1, -1, -1};
    if (vk::compras::serialAceito(m_ctx.modAplicativo(), m_nota, anterior, it.codMer, s)) {
        // Each serial number stands for a single unit, so it receives the item's unit price,
        // rounded to the two decimals of VLR_COM.
        m_nota.seriais.append({0, s, it.codMer, it.nroItem, ArredondaCasas(2, it.vlrUni)});
        mostraSeriais();
    } else {
        aviso(vk::compras::kMsgSerialCadastrado);
    }
    // Cleared after a refusal as well as after an acceptance, so the next number can be entered at
    // once.
    edtserialNumber->clear();
    edtserialNumber->setFocus();
}

void TfrmCompras_V2_Lancar::btnEliminaSerialClick()
{
    const int linha = gridserial->currentRecordRow();
    if (m_itemPainel < 0 || linha < 0) return;
    const ItemCompra& it = m_nota.itens[m_itemPainel];
    // Finds the list entry behind the grid row as btnEliminarLoteClick does, counting only the
    // numbers that belong to this item.
    int n = -1;
    for (int i = 0; i < m_nota.seriais.size(); ++i) {
        const SerialCompra& x = m_nota.seriais[i];
        if (x.codMer == it.codMer && x.nroItem == it.nroItem && ++n == linha) {
            Tger_uteis* u = m_ctx.dialogosEmUso();
            if (!u || !u->Confirma(QStringLiteral("Eliminar serial ") + x.serial + QStringLiteral(" ?"), QStringLiteral("Pergunta"), 12)) return;
            m_nota.seriais.removeAt(i);
            break;
        }
    }
    mostraSeriais();
}

void TfrmCompras_V2_Lancar::btnConfirmaSerialClick()
{
    if (m_itemPainel < 0) return;
    ItemCompra& it = m_nota.itens[m_itemPainel];
    bool tem = false;
    // Recomputed from the list, so opening the panel and leaving it without a number takes the
    // provisional flag back.
    for (const SerialCompra& x : m_nota.seriais) tem = tem || (x.codMer == it.codMer && x.nroItem == it.nroItem);
    it.temSerial = tem;
    painelItem(pnlSerial, false);
    // Rebuilds the grid after the flag is settled, so that the Serial column shows Sim or Não as
    // decided here.
    mostraItens();
}

