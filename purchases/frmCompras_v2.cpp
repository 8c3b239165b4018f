/*
 * Runs the purchases list window: it lists the stored notes, shows the current one on read-only
 * tabs and starts entry, change, deletion, labels and the NF-e manifestation. The constructor only
 * builds the widgets and queries; data is first read by FormActivate on the first show. From then
 * on the actions that may change notes end in reabre, which rereads the list and tries to return
 * to the same note. notaAtual names the note to act on, and a codFor of 0 means there is none.
 * mostraNota leaves that note's rows open in m_itens and m_contas, which the label and change
 * actions read again instead of querying anew.
 */
#include "frmCompras_v2.h"
#include "ExclusaoCompra.h"
#include "purchases/rules/GravacaoCompra.h"
#include "frmCompras_V2_Lancar.h"
#include "frmCompras_V2_Lancar_Xml_Ajustes.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>
#include <registers/labels/mrgEtiquetas.h>
#include <registers/labels/rules/FilaEtiquetas.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using vk::Decimal;
using namespace vk::compras;

namespace {

// One key serves the base class, the dressing of the grids in FormActivate and the saving of their
// columns in done, so all three must keep using the same text.
const QString kChaveForm = QStringLiteral("frmCompras");

// The left joins keep a purchase in the list even when its supplier or nature row is gone; those
// columns then come back null. The condition (1=1) accepts every row, so the statement runs as it
// stands and stays valid with further "and" conditions placed after it. Both montaJanela and
// preparaLista take their text from here.
QString sqlCompras()
{
    return QStringLiteral("Select c.*, n.NOM_NAT, n.CFOP, f.nome, f.endereco, f.cnpj, f.ie, f.nom_cidade, f.cpf_for, f.uf_cidade\n"
                          "From Compras c\n"
                          "     left join fornecedores f on f.codigo    = c.cod_for\n"
                          "     left join natureza n       on n.cod_nat = c.cod_nat\n"
                          "where (1=1)\n\n\n\n\n\n\n"
                          "order by  c.data_emi desc");
}

// Titles carry accents and are decoded as UTF-8; column names are plain ASCII, for which Latin-1
// is enough.
vk::ui::DataGrid::Column coluna(const char* titulo, const char* campo, int largura)
{
    return TfrmCadastroPadrao::colunaGrade(QString::fromUtf8(titulo), QLatin1String(campo), largura);
}

} // namespace

// No data is read here: the queries get their SQL but stay closed until the first show, so
// building the window does not wait for the list.
TfrmCompras_v2::TfrmCompras_v2(const Contexto& ctx, QWidget* parent) : JanelaLista(ctx, kChaveForm, parent)
{
    setObjectName(QStringLiteral("frmCompras_v2"));
    setWindowTitle(QStringLiteral("Compras"));
    resize(1180, 640);
    montaJanela();
}

TfrmCompras_v2::~TfrmCompras_v2() = default;

void TfrmCompras_v2::montaJanela()
{
    // The panels come first because the buttons below are placed on tolBar.
    criaPaineis();
    btnSair = botao(tolBar, "btnSair");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnEditar = botao(tolBar, "btnEditar");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnEtiquetas = botao(tolBar, "btnEtiquetas");
    btnCienciaNfe = botao(tolBar, "btnCienciaNfe");
    auto* menuCiencia = new QMenu(btnCienciaNfe);
    menuCiencia->setObjectName(QStringLiteral("menuCiencia"));
    connect(menuCiencia->addAction(QString::fromUtf8("Informar ciência do XML")), &QAction::triggered, this,
            [this] { Ciencia_NFE(QStringLiteral("AJUSTE")); });
    connect(menuCiencia->addAction(QStringLiteral("Incluir novo XML")), &QAction::triggered, this, [this] { Ciencia_NFE(QStringLiteral("NOVA")); });
    btnCienciaNfe->setMenu(menuCiencia);
    // With InstantPopup a press opens the menu at once and the button triggers no action of its
    // own; the two menu entries are the way into Ciencia_NFE.
    btnCienciaNfe->setPopupMode(QToolButton::InstantPopup);
    criaBarras();
    tabLista = aba("tabLista", QStringLiteral("Lista de notas"));
    tabCabecalho = aba("tabCabecalho", QString::fromUtf8("Cabeçalho da nota"));
    tabItens = aba("tabItens", QStringLiteral("Itens da nota"));
    tabFechamento = aba("tabFechamento", QStringLiteral("Fechamento da nota"));

    TdtmAplicativo& api = m_ctx.modAplicativo();
    // The members own the queries and the grids below only receive plain pointers, so each query
    // must exist before its grid is made and must not be replaced afterwards.
    m_compras = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    m_compras->setSql(sqlCompras());
    m_itens = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // The four parameters are set by mostraNota for each note. The left join keeps items whose
    // product no longer exists. cod_bar and vlr_ven have no column in the items grid: they are
    // selected for btnEtiquetasClick.
    m_itens->setSql(QStringLiteral("Select i.*, m.Nom_mer, m.ref_mer, m.cod_bar, m.vlr_ven From ItensCompra i\n"
                                   "     left join Mercadorias m on m.cod_red = i.cod_mer\n"
                                   "where i.cod_for = :cod_for and i.nro_not = :nro_not and i.serie = :serie and i.integrador = :integrador\n"
                                   "order by i.nro_item"));
    // The note's payables, open and paid, through the supplier's payee row.
    m_contas = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // Both halves must give the same columns in the same order for the union. The constant in tipo
    // is the one thing that tells an open instalment from a paid one, and preparaAlteracao tests
    // that text, so a change of wording here must be carried there. "order by 2" sorts by nro_par
    // across both halves.
    m_contas->setSql(QStringLiteral(
        "Select c.nro_tit, c.nro_par, c.data_ven, c.vlr_par, 'A pagar' as tipo From contasapagar c\n"
        "     join cad_contas_pagar p on p.cod_cad = c.cod_for\n"
        "where p.cod_cad_for = :cod_for and c.nro_nota = :nro_not\n"
        "union all\n"
        "Select c.nro_tit, c.nro_par, c.data_ven, c.vlr_par, 'Paga' as tipo From contaspagas c\n"
        "     join cad_contas_pagar p on p.cod_cad = c.cod_for\n"
        "where p.cod_cad_for = :cod_for and c.nro_nota = :nro_not\n"
        "order by 2"));

    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    // Binds the number format once, so that the three grids of the window show figures alike.
    auto grade = [&](QWidget* pai, const char* nome, vk::db::Query* q, const QList<vk::ui::DataGrid::Column>& cols) {
        return JanelaLista::grade(pai, nome, q, cols, formato);
    };
    gridCompras = grade(tabLista, "gridCompras", m_compras.get(),
                        {coluna("Fornecedor", "NOME", 220), coluna("Nota fiscal", "NRO_NOT", 80), coluna("Série", "SERIE", 45),
                         coluna("Data emissão", "DATA_EMI", 85), coluna("Data entrada", "DATA_ENT", 85), coluna("Chave NFE", "CHAVE_NFE", 300),
                         coluna("Manifesto", "MANIFESTO", 120), coluna("Natureza da compra", "NOM_NAT", 200), coluna("Cfop", "CFOP", 50),
                         coluna("Valor produtos", "VLR_PRO", 95), coluna("Total nota", "VLR_TOT", 95), coluna("Base icms", "BASE_ICMS", 90),
                         coluna("Valor icms", "VLR_ICMS", 90), coluna("Base icms ST", "BASE_ICMS_S", 90),
                         coluna("Valor icms ST", "VLR_ICMS_S", 90), coluna("Valor IPI", "VLR_IPI", 90), coluna("Seguro", "VLR_SEG", 80),
                         coluna("Outras depesas", "VLR_OUT", 90), coluna("Frete", "VLR_FRE", 80), coluna("Desconto", "VLR_DES", 80),
                         coluna("Valor extras", "VLR_EXTRA", 80), coluna("Valor COFINS", "VLR_COFINS", 90), coluna("Valor PIS", "VLR_PIS", 80),
                         coluna("Transportador", "NOME_TRA", 200), coluna("CNPJ fornecedor", "CNPJ", 130), coluna("IE fornecedor", "IE", 110),
                         coluna("Log Confere", "CONFERE", 100)});
    // Ties the list grid to its query in the base class; the items and payables grids are refilled
    // by mostraNota instead.
    poeLista(gridCompras, m_compras.get());

    // The header tab: the stored values, read-only.
    auto* gc = new QGridLayout(tabCabecalho);
    // Each pair is a label and the column it shows. The boxes stay empty here; mostraNota fills
    // them by column name from the current row, so a column named here must be one that sqlCompras
    // returns.
    criaCampos(tabCabecalho,
               {{QStringLiteral("Fornecedor"), QStringLiteral("NOME")}, {QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOT")},
                {QString::fromUtf8("Série"), QStringLiteral("SERIE")}, {QStringLiteral("Natureza"), QStringLiteral("NOM_NAT")},
                {QStringLiteral("CFOP"), QStringLiteral("CFOP")}, {QString::fromUtf8("Data emissão"), QStringLiteral("DATA_EMI")},
                {QStringLiteral("Data entrada"), QStringLiteral("DATA_ENT")}, {QStringLiteral("Chave NFE"), QStringLiteral("CHAVE_NFE")},
                {QString::fromUtf8("Nota fiscal eletrônica"), QStringLiteral("E_NFE")},
                {QStringLiteral("Entrada por pedido"), QStringLiteral("ENTRADA_PEDIDO")},
                {QStringLiteral("Nota fiscal para Imobilizado"), QStringLiteral("NOTA_IMOBIL")}, {QStringLiteral("Empresa"), QStringLiteral("COD_EMP")},
                {QStringLiteral("Log Confere"), QStringLiteral("CONFERE")}, {QString::fromUtf8("Situação"), QStringLiteral("SITUACAO_DOC")},
                {QStringLiteral("Manifesto"), QStringLiteral("MANIFESTO")}, {QStringLiteral("Valor produtos"), QStringLiteral("VLR_PRO")},
                {QStringLiteral("Total nota"), QStringLiteral("VLR_TOT")}},
               2, gc, 0);
    // The 17 boxes in two columns need about nine rows, so the stretch on row 20 lies below them
    // and keeps them packed at the top.
    gc->setRowStretch(20, 1);
    gc->setColumnStretch(4, 1);

    dbgItensCompra = grade(tabItens, "dbgItensCompra", m_itens.get(),
                           {coluna("Código", "COD_MER", 60), coluna("NCM", "COD_NCM", 80), coluna("Referência", "REF_MER", 90),
                            coluna("Produtos", "NOM_MER", 230), coluna("Grade", "GRADE", 80), coluna("Quantidade", "QTD_MER", 80),
                            coluna("x", "MULTI", 40), coluna("Total", "QTD_TOTAL", 70), coluna("Unitário", "VLR_UNI", 85),
                            coluna("Desconto", "DESCONTO", 75), coluna("Subtotal", "SUB_TOT", 90), coluna("CST do Item", "CST_ITEM", 70),
                            coluna("% ICMS", "P_ICMS", 60), coluna("% Difal ICMS", "DIFAL_ICMS", 80), coluna("Valor ICMS", "VLR_ICMS", 80),
                            coluna("% MVA", "P_MVA", 60), coluna("% ICMS ST", "P_ICMS_ST", 70), coluna("Valor ICMS ST", "VLR_ICMS_ST", 90),
                            coluna("% IPI", "P_IPI", 55), coluna("CFOP Item", "CFOP_ITEM", 60), coluna("Tipo PIS/COFINS", "TIPO_PC", 120),
                            coluna("% PIS", "ALIQ_PIS", 55), coluna("% COFINS", "ALIQ_COFINS", 65), coluna("Valor PIS", "VLR_PIS", 75),
                            coluna("Valor COFINS", "VLR_COFINS", 85), coluna("CEST", "COD_CEST", 70), coluna("BC ICMS ST Ret", "VBCSTRET", 95),
                            coluna("% Ret", "PST", 50), coluna("Valor ICMS ST Ret", "VICMSSTRET", 110)});
    auto* vi = new QVBoxLayout(tabItens);
    vi->setContentsMargins(0, 0, 0, 0);
    vi->addWidget(dbgItensCompra);

    // The closing tab: the note's values, its payables and its carrier.
    auto* gf = new QGridLayout(tabFechamento);
    // Sixteen boxes in two columns take eight rows, which is what the fixed row numbers further
    // down build on. Adding boxes here means moving the carrier panel too.
    criaCampos(tabFechamento,
               {{QStringLiteral("Valor dos produtos"), QStringLiteral("VLR_PRO")}, {QStringLiteral("Base do ICMS"), QStringLiteral("BASE_ICMS")},
                {QStringLiteral("Valor do ICMS"), QStringLiteral("VLR_ICMS")}, {QStringLiteral("Base do ICMS ST"), QStringLiteral("BASE_ICMS_S")},
                {QStringLiteral("Valor do ICMS ST"), QStringLiteral("VLR_ICMS_S")}, {QStringLiteral("Valor do IPI"), QStringLiteral("VLR_IPI")},
                {QStringLiteral("Valor do PIS"), QStringLiteral("VLR_PIS")}, {QStringLiteral("Valor do COFINS"), QStringLiteral("VLR_COFINS")},
                {QStringLiteral("Valor do frete"), QStringLiteral("VLR_FRE")}, {QStringLiteral("Valor do seguro"), QStringLiteral("VLR_SEG")},
                {QStringLiteral("Outras despesas"), QStringLiteral("VLR_OUT")}, {QStringLiteral("Desconto"), QStringLiteral("VLR_DES")},
                {QStringLiteral("Despesas Extra"), QStringLiteral("VLR_EXTRA")}, {QString::fromUtf8("% Diferença de ICMS"), QStringLiteral("DIF_ICMS")},
                {QStringLiteral("Valor total da nota"), QStringLiteral("VLR_TOT#")}, {QStringLiteral("Valor da fatura:"), QStringLiteral("VLR_FATURA")}},
               2, gf, 0);
    auto* lp = new QLabel(QStringLiteral("Parcelas do contas a pagar"), tabFechamento);
    gf->addWidget(lp, 0, 4);
    gridParcelas = grade(tabFechamento, "gridParcelas", m_contas.get(),
                         {coluna("Título", "NRO_TIT", 110), coluna("Parcela", "NRO_PAR", 55), coluna("Vencimento", "DATA_VEN", 85),
                          coluna("Valor", "VLR_PAR", 90), coluna("Lançamento", "TIPO", 80)});
    gridParcelas->setMinimumWidth(440);
    // Starts under its label in row 0 and spans rows 1 to 8, beside the value boxes; the carrier
    // panel follows in row 9 across the whole width and row 10 takes the spare height.
    gf->addWidget(gridParcelas, 1, 4, 8, 1);
    // The carrier boxes sit in a frame of their own so that FormActivate can show or hide them
    // together.
    pnlLotes_adc = new QFrame(tabFechamento);
    pnlLotes_adc->setObjectName(QStringLiteral("pnlLotes_adc"));
    pnlLotes_adc->setFrameShape(QFrame::StyledPanel);
    auto* gt = new QGridLayout(pnlLotes_adc);
    criaCampos(pnlLotes_adc,
               {{QStringLiteral("Transportador"), QStringLiteral("NOME_TRA")}, {QStringLiteral("CNPJ"), QStringLiteral("CNPJ_TRA")},
                {QStringLiteral("Inscr. estadual"), QStringLiteral("IE_TRA")}, {QString::fromUtf8("Endereço"), QStringLiteral("END_TRA")},
                {QStringLiteral("Cidade"), QStringLiteral("CID_TRA")}, {QStringLiteral("UF"), QStringLiteral("UF_TRA")},
                {QString::fromUtf8("Responsável pelo recebimento"), QStringLiteral("NOME_RESP")},
                {QStringLiteral("Data do pedido da compra"), QStringLiteral("DATA_PED")}},
               2, gt, 0);
    gf->addWidget(pnlLotes_adc, 9, 0, 1, 5);
    gf->setRowStretch(10, 1);
    gf->setColumnStretch(5, 1);

    connect(btnSair, &QToolButton::clicked, this, &TfrmCompras_v2::btnSair_Click);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmCompras_v2::btnIncluirClick);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmCompras_v2::btnEditarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmCompras_v2::btnEliminarClick);
    connect(btnEtiquetas, &QToolButton::clicked, this, &TfrmCompras_v2::btnEtiquetasClick);
    // A double click on a note is the same as the Editar button, confirmation question included.
    connect(gridCompras, &QAbstractItemView::doubleClicked, this, [this] { btnEditarClick(); });
    // Comes last, when the grids and boxes that the list's events work on exist.
    ligaLista();
}

// Read-only boxes for columns of the note; a column ending in "#" is shown in bold.
void TfrmCompras_v2::criaCampos(QWidget* aba, const QList<QPair<QString, QString>>& campos, int colunas, QGridLayout* g, int linha0)
{
    // The NF-e key and the supplier name get 320 pixels because their text is long; the other
    // boxes get 120.
    JanelaLista::criaCampos(aba, g, campos, colunas, [](const QString& coluna) {
        return coluna == QLatin1String("CHAVE_NFE") || coluna == QLatin1String("NOME") ? 320 : 120;
    }, linha0);
}

void TfrmCompras_v2::showEvent(QShowEvent* e)
{
    // Every show passes through here, but FormActivate does its work on the first one only.
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmCompras_v2::FormActivate()
{
    // The flag is also read by done: while it is still true the grids were never dressed, and
    // their columns must not be saved.
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // The carrier panel appears when either of the two settings is on. Without a configuration
    // both this and the next flag are false, so the optional parts stay hidden.
    const bool lotes = m_ctx.config && (TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("chkLoteCompra"))) ||
                                        TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("s_p_c_Habilitado"))));
    pnlLotes_adc->setVisible(lotes);
    const bool sped = m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("s_p_c_Habilitado")));
    const QList<vk::ui::DataGrid::Column> cols = dbgItensCompra->gridColumns();
    // Columns are found by field name and not by position, so the items grid may be reordered
    // without touching this loop. The names are put in upper case before the comparison.
    for (int i = 0; i < cols.size(); ++i)
        if (QStringList{QStringLiteral("CFOP_ITEM"), QStringLiteral("TIPO_PC"), QStringLiteral("ALIQ_PIS"), QStringLiteral("ALIQ_COFINS"), QStringLiteral("VLR_PIS")}
                .contains(cols[i].fieldName.toUpper()))
            dbgItensCompra->setColumnHidden(i, !sped);
    // Without a dialogs object the buttons and grids stay undressed, but the list below is still
    // prepared and read.
    if (u) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("compra"), btnIncluir, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), QStringLiteral("compra"), btnEditar, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("compra"), btnEliminar, 4, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 4, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("etiquetas das compras"), btnEtiquetas, 5, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Xml"), QString::fromUtf8("Confirma/rejeitar ciência do XML da NFE"), btnCienciaNfe, 6, tolBar, 0);
        vesteLista(*u, QStringLiteral("Movimento de notas de compra"), kChaveForm, 11, {gridCompras, dbgItensCompra});
    }
    // The statement must be in place before reabre reads the list; the focus goes to the grid
    // last, so the arrow keys work on the notes from the start.
    preparaLista(u, sqlCompras());
    reabre();
    gridCompras->setFocus();
}

void TfrmCompras_v2::reabre()
{
    // The current note is taken before the reread, since afterwards the row number may belong to
    // another note. The lambda copies it and compares supplier, number and integrador on each row
    // it is given. On the first load there is no current note and the values compared are zeros.
    const IdCompra antes = notaAtual();
    releLista([antes](const vk::ui::DataSetModel& m, int r) {
        return m.value(r, QStringLiteral("COD_FOR")).toInt() == antes.codFor && m.value(r, QStringLiteral("NRO_NOT")).toInt() == antes.nroNot &&
               m.value(r, QStringLiteral("INTEGRADOR")).toInt() == antes.integrador;
    });
}

IdCompra TfrmCompras_v2::notaAtual() const
{
    const int r = gridCompras->currentRecordRow();
    const auto& m = gridCompras->dataSetModel();
    // No current row, or a row number beyond the rows now present, gives an empty id. Callers test
    // codFor against 0 for this case before they do anything.
    if (r < 0 || r >= m.rowCount()) return {};
    return {m.value(r, QStringLiteral("COD_FOR")).toInt(), m.value(r, QStringLiteral("NRO_NOT")).toInt(),
            m.value(r, QStringLiteral("INTEGRADOR")).toInt()};
}

// The current note's boxes, items and payables.
void TfrmCompras_v2::mostraNota()
{
    const int r = gridCompras->currentRecordRow();
    const auto& m = gridCompras->dataSetModel();
    // With an empty list tem is false: the boxes are cleared and the two detail queries stay
    // closed.
    const bool tem = r >= 0 && r < m.rowCount();
    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    for (const auto& [col, caixa] : m_campos) {
        const QVariant v = tem ? m.value(r, col) : QVariant();
        QString t;
        // Money is recognised by the column name. DIF_ICMS is named apart because it has neither
        // prefix; a new money column needs one of the prefixes or a mention here, or it falls
        // through to plain text.
        const bool dinheiro = col.startsWith(QLatin1String("VLR_")) || col.startsWith(QLatin1String("BASE_")) || col == QLatin1String("DIF_ICMS");
        if (dinheiro) caixa->setAlignment(Qt::AlignRight);
        if (dinheiro && tem) t = vk::ui::formatNumber(vk::decimalOf(v).value_or(Decimal()), 2, formato); // none stored reads 0,00
        else if (v.isNull()) t.clear();
        else if (v.typeId() == QMetaType::QDate) t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else if (col == QLatin1String("E_NFE") || col == QLatin1String("ENTRADA_PEDIDO") || col == QLatin1String("NOTA_IMOBIL"))
            t = v.toString().trimmed() == QLatin1String("T") ? QStringLiteral("Sim") : QString::fromUtf8("Não");
        else if (col == QLatin1String("SITUACAO_DOC"))
            t = situacaoDoDigito(v.toString().trimmed().toInt());
        else t = v.toString().trimmed();
        caixa->setText(t);
        // setText leaves the cursor at the end, which would show the tail of a text longer than
        // its box; going back to 0 shows its beginning.
        caixa->setCursorPosition(0);
    }
    // Both queries are closed before they get new parameters, and they stay closed when there is
    // no note, so no rows of the previous one remain.
    for (vk::db::Query* q : {m_itens.get(), m_contas.get()})
        if (q->Active()) q->Close();
    if (tem) {
        const IdCompra id = notaAtual();
        // The series is read from the row because notaAtual does not fill it in, and it goes in
        // untrimmed, exactly as stored.
        m_itens->setParams({{QStringLiteral("cod_for"), id.codFor}, {QStringLiteral("nro_not"), id.nroNot},
                            {QStringLiteral("serie"), m.value(r, QStringLiteral("SERIE")).toString()}, {QStringLiteral("integrador"), id.integrador}});
        m_itens->Open();
        m_contas->setParams({{QStringLiteral("cod_for"), id.codFor}, {QStringLiteral("nro_not"), id.nroNot}});
        m_contas->Open();
    }
    // The queries were reopened behind the grids' backs, so the grids have to be told to read them
    // again.
    dbgItensCompra->refresh();
    gridParcelas->refresh();
}

void TfrmCompras_v2::aviso(const QString& texto)
{
    // Without a dialogs object the message is dropped silently, so callers must not count on the
    // user having seen it.
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

// The entry form over the list, as the list lies; true when it closed with a note stored.
bool TfrmCompras_v2::abreLancamento(const std::function<void(TfrmCompras_V2_Lancar&)>& prepara)
{
    // The form lives for this call only. prepara runs after rdp is set and before the form is
    // shown, so it can load a note into it; btnIncluirClick passes an empty function and gets a
    // blank entry.
    TfrmCompras_V2_Lancar form(m_ctx, this);
    form.rdp = rdp;
    if (prepara) prepara(form);
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->ConfigFormVorlenModal(&form, geometry().y(), geometry().x(), height(), width(), QStringLiteral("formFilho"));
    // Result 1 stands for a stored note. Any other result leaves the list as it was, without a
    // reread.
    const bool gravou = vk::ui::execModal(form) == 1;
    if (gravou) reabre();
    return gravou;
}

void TfrmCompras_v2::btnIncluirClick()
{
    abreLancamento({});
}

void TfrmCompras_v2::preparaAlteracao(TfrmCompras_V2_Lancar& form, const NotaCompra& nota)
{
    // The change mode is set before the form is activated and put into entry, so both steps
    // already run knowing that a stored note is being changed.
    form.EmAlteracao = true;
    form.FormActivate(); // its lists filled first: the note's supplier and nature are found in them
    // This is the entry form's own method, not the one of this list. It comes before the loading,
    // so that the note's values are put into a form already open for entry.
    form.btnIncluirClick();
    form.NotaDeXml = nota.cab.nfe;
    // The number and supplier as stored are handed over apart from the note's contents, before
    // carregaNota fills the form.
    form.NroNotaAnterior = nota.cab.nroNot;
    form.CodForAnterior = nota.cab.codFor;
    form.carregaNota(nota);
    form.chkNotaImobilizado->setChecked(nota.cab.imobilizado);
    // Every instalment of the note, open or paid: a paid one keeps the payables as they are.
    QList<ParcelaCompra> parcelas;
    bool paga = false;
    // Reads the rows mostraNota opened for the current note, so the list must still stand on the
    // note being changed. They arrive in instalment order from the query.
    for (m_contas->First(); !m_contas->Eof(); m_contas->Next()) {
        parcelas.append({m_contas->FieldByName(QStringLiteral("NRO_PAR")).AsInteger(), m_contas->FieldByName(QStringLiteral("DATA_VEN")).AsDate(),
                         m_contas->FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()});
        // One paid instalment is enough. "A pagar" contains "A Pagar" when case is ignored and
        // leaves the flag alone; "Paga" does not contain it and sets the flag for good.
        paga = paga || !m_contas->FieldByName(QStringLiteral("TIPO")).AsString().contains(QLatin1String("A Pagar"), Qt::CaseInsensitive);
    }
    form.carregaParcelas(parcelas, paga);
}

void TfrmCompras_v2::btnEditarClick()
{
    const IdCompra id = notaAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Ends quietly when no note is current or when there is no way to ask the user.
    if (id.codFor == 0 || !u) return;
    const int r = gridCompras->currentRecordRow();
    const QString nome = gridCompras->dataSetModel().value(r, QStringLiteral("NOME")).toString().trimmed();
    if (!u->Confirma(QString::fromUtf8("Alterar nota de compra Nº ") + QString::number(id.nroNot) + QStringLiteral("\ndo fornecedor: ") + nome,
                     QStringLiteral("Pergunta"), 12))
        return;
    // The note is read from the database again instead of from the list, which may be out of date.
    // A codFor of 0 means that it is no longer there; the reread then brings the list up to date.
    const NotaCompra nota = leNota(m_ctx.modAplicativo(), id);
    if (nota.cab.codFor == 0) {
        aviso(kMsgNotaNaoEncontrada);
        reabre();
        return;
    }
    // The lambda holds nota by reference. That is sound because abreLancamento calls it before
    // returning, while nota is still alive.
    abreLancamento([&](TfrmCompras_V2_Lancar& form) { preparaAlteracao(form, nota); });
}

void TfrmCompras_v2::btnEliminarClick()
{
    const IdCompra id = notaAtual();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    // The functions object is required as well, because ExcluiCompra takes it by reference.
    if (id.codFor == 0 || !u || !f) return;
    const int r = gridCompras->currentRecordRow();
    const QString nome = gridCompras->dataSetModel().value(r, QStringLiteral("NOME")).toString().trimmed();
    if (!u->Confirma(QString::fromUtf8("Eliminar nota de compra Nº ") + QString::number(id.nroNot) + QStringLiteral("\ndo fornecedor: ") + nome,
                     QStringLiteral("Pergunta"), 12))
        return;
    OpcoesExclusao o;
    // Without a configuration the option is false.
    o.naoAlterarCusto = m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QStringLiteral("chkCusto")));
    const vk::Gravacao g = ExcluiCompra(m_ctx, *f, id, o);
    // A refused deletion carries its reason, which is shown as it is. The list is reread in both
    // cases, so it shows what the database holds.
    if (!g) aviso(g.motivo());
    reabre();
}

// The labels of the current note's items: the queue holds one row per item at its product's price.
void TfrmCompras_v2::btnEtiquetasClick()
{
    if (notaAtual().codFor == 0) return;
    std::vector<vk::etiquetas::LinhaFila> fila;
    for (m_itens->First(); !m_itens->Eof(); m_itens->Next()) {
        const int cod = m_itens->FieldByName(QStringLiteral("COD_MER")).AsInteger();
        // Items with no product code have no label to print and are left out.
        if (cod <= 0) continue;
        const Decimal qtd = m_itens->FieldByName(QStringLiteral("QTD_TOTAL")).AsDecimal();
        // The total quantity goes into two places of the row: an item with QTD_TOTAL 12 enters
        // with 12 in both. Bar code, name and price come from the product and not from the note,
        // so the label carries today's sale price.
        fila.push_back({cod, m_itens->FieldByName(QStringLiteral("COD_BAR")).AsString().trimmed(),
                        m_itens->FieldByName(QStringLiteral("NOM_MER")).AsString().trimmed(), qtd,
                        m_itens->FieldByName(QStringLiteral("VLR_VEN")).AsDecimal(), qtd, QString(), QDate()});
    }
    // The loop left the query at its end; it is the same one the items grid shows, so it is put
    // back on the first row.
    m_itens->First();
    try {
        // The operation is confined to the try block, so it has ended before the label window
        // opens and is not held while the user works there.
        Operacao op(m_ctx);
        vk::etiquetas::preparaFila(op.aplicativo(), fila);
        if (!Tger_uteis::gravou(op)) return;
    } catch (const vk::etiquetas::FilaEmUso& e) {
        // A queue in use brings its own message for the user; database errors get the general one
        // of a failed save. In both cases the label window is not opened.
        aviso(e.mensagem());
        return;
    } catch (const vk::db::DbError&) {
        Tger_uteis::mostraFalhaGravacao(QString());
        return;
    }
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // When this returns true nothing more is to be done here and the label window is skipped.
    if (u && u->Etiqueta_acesso_direto()) return;
    TmrgEtiquetas etiquetas(m_ctx, this);
    if (u) u->ConfigFormVorlenModal(&etiquetas, geometry().y(), geometry().x(), height(), width(), QStringLiteral("formFilho"));
    vk::ui::execModal(etiquetas);
}

QString TfrmCompras_v2::textoCiencia(int indice)
{
    static const QString textos[4] = {QString::fromUtf8("1 - Ciência"), QString::fromUtf8("2 - Confirmação"),
                                      QStringLiteral("3 - Desconhcimento"), QString::fromUtf8("4 - Não realizada")};
    // An index outside 0 to 3 is pulled to the nearest end, so -1 gives the first text and 7 the
    // last. The leading digit is the index plus one. Ciencia_NFE stores the text in MANIFESTO and
    // reads that digit back, so the digits must keep their places.
    return textos[std::clamp(indice, 0, 3)];
}

// Works in two modes: "AJUSTE" manifests on the current note and updates its row, and any other
// value takes a typed or imported note and stores it as a new purchase. The modes also differ on a
// refusal by the manifesto callback: the first stores nothing, the second stores the note marked
// as rejected.
void TfrmCompras_v2::Ciencia_NFE(const QString& modo)
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    const bool ajuste = modo == QLatin1String("AJUSTE");
    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    TFrmCompras_V2_Lancar_Xml_Ajustes d(m_ctx, this);
    // The panel is prepared before any value is set, since the starting values and the choice
    // below belong to the panel made ready here.
    d.AjustaPainel(ajuste ? QStringLiteral("CIENCIA_XML_EDIT") : QStringLiteral("CIENCIA_XML_NEW"));
    IdCompra id;
    QString serie, chave;
    if (ajuste) {
        id = notaAtual();
        if (id.codFor == 0) return;
        const auto& m = gridCompras->dataSetModel();
        const int r = gridCompras->currentRecordRow();
        chave = m.value(r, QStringLiteral("CHAVE_NFE")).toString().trimmed();
        // An NF-e key has 44 digits. Only the digits are counted, so a key stored with separators
        // passes, but chave itself keeps the stored text because the UPDATE below compares it with
        // the column.
        if (SoNumeros(chave).size() != 44) {
            u->Confirma(QString::fromUtf8("Chave da NFE não informada"), QStringLiteral("Mensagem"), 3);
            return;
        }
        // Kept untrimmed for the UPDATE condition; only the text shown in the box is trimmed.
        serie = m.value(r, QStringLiteral("SERIE")).toString();
        d.edtFornecedor->setText(m.value(r, QStringLiteral("NOME")).toString().trimmed());
        d.edtChave->setText(chave);
        d.edtnota->setText(QString::number(id.nroNot) + QStringLiteral(" - ") + serie.trimmed());
        d.edtDatanota->setText(m.value(r, QStringLiteral("DATA_EMI")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        d.edtValorNota->setText(vk::ui::formatNumber(vk::decimalOf(m.value(r, QStringLiteral("VLR_TOT"))).value_or(Decimal()), 2, formato));
        const QString antes = m.value(r, QStringLiteral("MANIFESTO")).toString().trimmed();
        // Preselects the earlier choice from the leading digit: "2 - Confirmação" gives 2 and so
        // index 1. An empty text or another first character leaves the dialog's own starting
        // choice.
        if (!antes.isEmpty() && antes.at(0) >= QLatin1Char('1') && antes.at(0) <= QLatin1Char('4')) d.setCiencia(antes.at(0).digitValue() - 1);
    }
    // Centres the dialog across the list and sets it 60 pixels below its top: a list 1180 wide and
    // a dialog 600 wide give an offset of 290.
    if (u) u->ConfigFormVorlenModal(&d, geometry().y() + 60, geometry().x() + (width() - d.width()) / 2, d.height(), d.width(), QStringLiteral("formFilho"));
    if (vk::ui::execModal(d) != 1) return;
    QString evento = textoCiencia(d.ciencia());
    const QString justificativa = d.edtJustifica->text().trimmed();
    if (ajuste) {
        // The callback comes before the database, so MANIFESTO changes only after the event went
        // through. With no callback set nothing is stored either.
        if (!manifesto || !manifesto(chave, evento, justificativa)) return; // the emitter told why
        try {
            Operacao op(m_ctx);
            vk::db::Query q(op.aplicativo().mainDb, &op.aplicativo().mainTx);
            // The NF-e key is part of the condition, so a row whose key was changed while the
            // dialog was open is not updated.
            q.setSql(QStringLiteral("UPDATE COMPRAS SET MANIFESTO = :e WHERE COD_FOR = :f AND NRO_NOT = :n AND SERIE = :s AND CHAVE_NFE = :k"));
            q.setParams({{QStringLiteral("e"), evento}, {QStringLiteral("f"), id.codFor}, {QStringLiteral("n"), id.nroNot},
                         {QStringLiteral("s"), serie}, {QStringLiteral("k"), chave}});
            q.ExecSQL();
            if (!Tger_uteis::gravou(op)) return;
        } catch (const vk::db::DbError&) {
            Tger_uteis::mostraFalhaGravacao(QString());
            return;
        }
        reabre();
        return;
    }
    // A new key: its series and number are the key's own.
    chave = SoNumeros(d.edtChave->text());
    // The name is put in upper case because it is then looked up by equality and, when not found,
    // stored in this form.
    const QString fornecedor = d.edtFornecedor->text().trimmed().toUpper();
    // A text that cannot be read as a number becomes zero, which the check on the total below
    // rejects.
    const Decimal valor = vk::ui::parseDecimal(d.edtValorNota->text(), formato).value_or(Decimal());
    const QDate data = QDate::fromString(d.edtDatanota->text(), QStringLiteral("dd/MM/yyyy"));
    // Clears the collected messages first. Each failed check then adds one with "MONTAR" and
    // "TESTAR" closes the round, so the user gets all the problems at once and not one per
    // attempt.
    u->MensagemObrigatorio(QStringLiteral("LIMPAR"), QString());
    TdtmAplicativo& api = m_ctx.modAplicativo();
    // An empty key is not looked up; it is reported by the length check below. An empty result
    // means that no purchase has this key yet.
    if (!chave.isEmpty() && !api.primeiraLinha(QStringLiteral("COMPRAS"), QStringLiteral("CHAVE_NFE = :k"), {{QStringLiteral("k"), chave}},
                                               QStringLiteral("NRO_NOT"))
                                .isEmpty())
        u->MensagemObrigatorio(QStringLiteral("MONTAR"), QString::fromUtf8("Chave de NFE já lançada."));
    if (fornecedor.isEmpty()) u->MensagemObrigatorio(QStringLiteral("MONTAR"), QString::fromUtf8("Fornecedor não informado"));
    // A key that is not whole would store a number and series that are none.
    if (chave.size() != 44) u->MensagemObrigatorio(QStringLiteral("MONTAR"), QString::fromUtf8("Chave de NFE não informada."));
    // The number box only has to be filled in: what is stored is taken from the key.
    if (d.edtnota->text().trimmed().isEmpty()) u->MensagemObrigatorio(QStringLiteral("MONTAR"), QString::fromUtf8("Número da nota não informado."));
    // Written as a negation of "greater than zero", so zero, negative and unreadable totals are
    // all refused.
    if (!(valor > 0)) u->MensagemObrigatorio(QStringLiteral("MONTAR"), QString::fromUtf8("Valor total da nota não informado."));
    if (!u->MensagemObrigatorio(QStringLiteral("TESTAR"), QStringLiteral("Campos rejeitados:"))) return;
    // A refusal does not stop the entry here. The first four characters stay, so "1 - Ciência"
    // becomes "1 - Rejeição", and the digit still tells a later "AJUSTE" which choice was made.
    if (!manifesto || !manifesto(chave, evento, justificativa)) evento = evento.left(4) + QString::fromUtf8("Rejeição");
    try {
        Operacao op(m_ctx);
        TdtmAplicativo& a = op.aplicativo();
        // When no supplier has this name the row is empty and its code converts to 0, which is the
        // sign to create one.
        int codFor = a.primeiraLinha(QStringLiteral("FORNECEDORES"), QStringLiteral("NOME = :n"), {{QStringLiteral("n"), fornecedor}},
                                     QStringLiteral("CODIGO"))
                         .value(QStringLiteral("CODIGO"))
                         .toInt();
        vk::db::Query q(a.mainDb, &a.mainTx);
        if (codFor == 0) {
            // RDB$DATABASE has exactly one row, so the generator advances once. Firebird
            // generators stand outside transactions: a save that fails leaves a gap in the codes,
            // but the number is not handed out twice.
            q.setSql(QStringLiteral("SELECT GEN_ID(GERA_COD_FORNECEDOR, 1) FROM RDB$DATABASE"));
            q.Open();
            codFor = q.Fields(0).AsInteger();
            q.Close();
            // The name is cut to 50 characters. The supplier is written under the same operation
            // as the purchase, before the single call to gravou that ends both.
            q.setSql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, ATIVO, TIPO) VALUES (:c, :n, 'T', 'J')"));
            q.setParams({{QStringLiteral("c"), codFor}, {QStringLiteral("n"), fornecedor.left(50)}});
            q.ExecSQL();
        }
        // Needs the final codFor, so the supplier is settled first; evento already holds either
        // the manifestation or its rejection.
        escreveCompra(op, linhaCompraDaChave(codFor, chave, evento, data, valor));
        if (!Tger_uteis::gravou(op)) return;
    } catch (const vk::db::DbError&) {
        Tger_uteis::mostraFalhaGravacao(QString());
        return;
    }
    reabre();
}

void TfrmCompras_v2::btnSair_Click()
{
    // Leaves through done and not by hiding the window, so the grid columns are saved on the way
    // out.
    done(1);
}

void TfrmCompras_v2::keyPressEvent(QKeyEvent* e)
{
    // In the list grid Enter is not turned into Tab and goes on to the dialog's normal handling.
    // Elsewhere it is stopped here, because QDialog would otherwise press its default button.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() != gridCompras) {
        focusNextChild(); // Enter moves on as Tab does
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmCompras_v2::done(int r)
{
    // Saves the grid columns once, however often the dialog is told to close, and only if
    // FormActivate ran: a window never shown has only its built-in columns, which must not replace
    // the user's saved ones.
    if (!m_fechado && !m_primeiraVez) {
        m_fechado = true;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            u->ConfigColunasGrid(gridCompras, QStringLiteral("Save"), kChaveForm, true);
            u->ConfigColunasGrid(dbgItensCompra, QStringLiteral("Save"), kChaveForm, true);
        }
    }
    // The base call comes last, so the grids are saved before the dialog is hidden and its result
    // is delivered.
    QDialog::done(r);
}
