/*
 * Lists the stored sales invoices and shows header, items, taxes, carrier, notes and instalments
 * of the current one in tabs; new invoices and bank slips start here too. The constructor creates
 * the queries, then the widgets bound to them. The first show dresses the toolbars, applies the
 * chosen order and saved filters and opens the list. Moving to another row leads to
 * qryNotaFiscalAfterScroll, which reloads the details from the current row of m_notas, the state
 * most methods share. done() stores the grid layouts on closing.
 */
#include "frmVendasBDv40_v2.h"

#include "DuplicatasNota.h"
#include "GravacaoNota.h"
#include "frmVendasDigBDv40.h"
#include "frmVendasDBv40_Dig_Nfse.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::ui::Align;

namespace {

// Key under which the order, filters, quick access entries and column layouts of this form are
// kept. The layouts are loaded in FormActivate and saved in done(), so both must use the same key.
const QString kChaveForm = QStringLiteral("frmVendasBDv40_v2");
// The quick search of the items has a key of its own, so its order does not mix with that of the
// invoice list. The column layout of the items grid still goes under kChaveForm.
const QString kChaveItens = QStringLiteral("frmVendasBDv40_v2_itens");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The parent owns the returned frame, so callers keep plain pointers. The object name matters
// beyond styling: FormActivate looks up some widgets with findChild.
QFrame* painel(QWidget* pai, const char* nome, Align a)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    vk::ui::setAlign(f, a);
    return f;
}

QToolButton* botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// Shared setup of the four grids: read-only for the user, with numbers in the same format the
// registration forms use. The caller still has to give it a data set and columns.
vk::ui::DataGrid* grade(QWidget* pai, const char* nome)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    return g;
}

// The texts the detail tabs show for the coded columns.
QString textoCodigo(const QString& campo, const QString& v)
{
    // Whatever is not "E" reads as an outgoing invoice, so an unexpected code is not shown raw
    // here, unlike in the cases below.
    if (campo == QLatin1String("TIPO_NOTA")) return v == QLatin1String("E") ? QStringLiteral("Nota de entrada") : QString::fromUtf8("Nota de saída");
    if (campo == QLatin1String("FINALIDADE_NFE")) {
        static const QStringList f{QStringLiteral("1 - Normal"), QStringLiteral("2 - Complementar"), QStringLiteral("3 - Ajuste"),
                                   QString::fromUtf8("4 - Devolução")};
        // The codes count from 1 and the list from 0: "4" gives i = 4 and f.at(3), "4 -
        // Devolução". Text that is no number gives 0, fails the range test and is shown as stored.
        const int i = v.toInt();
        return i >= 1 && i <= 4 ? f.at(i - 1) : v;
    }
    if (campo == QLatin1String("FRE_CTA")) {
        // A map and not a list, because the codes have a gap between 5 and 9. A code without an
        // entry, such as "0", comes back unchanged through the default of value().
        static const QMap<QString, QString> f{{QStringLiteral("1"), QStringLiteral("1 - Remetente - CIF")},
                                              {QStringLiteral("2"), QString::fromUtf8("2 - Destinatário - FOB")},
                                              {QStringLiteral("3"), QStringLiteral("3 - Terceiro")},
                                              {QStringLiteral("4"), QStringLiteral("4 - Proprio remetente")},
                                              {QStringLiteral("5"), QString::fromUtf8("5 - Proprio destinatário")},
                                              {QStringLiteral("9"), QStringLiteral("9 - Sem frete")}};
        return f.value(v, v);
    }
    if (campo == QLatin1String("TIPO_NREF")) {
        static const QMap<QString, QString> f{{QStringLiteral("REFNFE"), QString::fromUtf8("NFE - Nota eletrônica")},
                                              {QStringLiteral("REFCTE"), QString::fromUtf8("CTE - Nota transporte eletrônico")},
                                              {QStringLiteral("REFNFP"), QStringLiteral("NFP - Nota de produtor rural")},
                                              {QStringLiteral("REFECF"), QStringLiteral("ECF - Cupom fiscal")}};
        return f.value(v, v);
    }
    // These two flags hold "T" for yes, and anything else counts as no. A null field does not get
    // this far: textoDetalhe has already returned an empty text for it.
    if (campo == QLatin1String("NOTA_IMP") || campo == QLatin1String("GRAVA_ESTOQUE")) return v == QLatin1String("T") ? QStringLiteral("Sim") : QString::fromUtf8("Não");
    return v;
}

} // namespace

// The order in the body matters: montaJanela hands the three queries and qryParcelas to the grids,
// so they must exist before it runs.
TfrmVendasBDv40_v2::TfrmVendasBDv40_v2(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_formato(TfrmCadastroPadrao::formatoNumeros())
{
    setObjectName(QStringLiteral("frmVendasBDv40_v2"));
    setWindowTitle(QStringLiteral("Notas de venda"));
    resize(1340, 700);
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    // The three queries share the application's main connection and transaction, so they see the
    // same data as the rest of the program working on that transaction.
    m_notas = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    // Empty lines before the order keep the place of the saved filters' conditions.
    m_notas->setSql(QStringLiteral("Select n.* , o.*, nt.nom_nat\nfrom nota_Fiscal n\n"
                                   "left join obsCorpoNota o on o.nro_ven = n.Nro_ven and o.nro_Nota = n.Nro_ven and o.cod_cli = n.Cod_Cli\n"
                                   "left join natureza nt on nt.cod_nat = n.cod_nat\nwhere n.nro_ven > 0\n\n\n\norder by n.data_emi desc"));
    m_itens = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    // Runs once per invoice, with Nro_ven and Integrador set by qryNotaFiscalAfterScroll. The join
    // with Mercadorias is an inner one: an item whose product is no longer registered does not
    // appear in the grid.
    m_itens->setSql(QStringLiteral("Select i.*, M.NOM_MER, m.uni_mer, i.grade, m.cod_bar, m.ref_mer, m.cod_ncm, m.cod_cest from Itens_nota I, "
                                   "Mercadorias M where i.nro_ven = :Nro_ven and i.integrador = :Integrador and i.cod_mer = M.cod_red "
                                   "order by i.control"));
    m_ref = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    // Takes the same two parameters as the items query, so both can be reloaded in one loop. The
    // subselect repeats the number of references of the invoice on each row as TotalRef.
    m_ref->setSql(QStringLiteral("Select R.*, ( Select count(S.nro_ven ) from NOTAFISCAL_REF S where S.NRO_VEN = R.Nro_ven and "
                                 "S.integrador = R.Integrador ) TotalRef from NOTAFISCAL_REF R where R.NRO_VEN = :Nro_ven and "
                                 "R.integrador = :Integrador order by R.Nro_VEN"));
    // The instalments have no SQL of their own: they live in this in-memory set, refilled for the
    // current invoice. The fields must be declared before CreateDataSet, and their order is the
    // order of the values given to AppendRecord later.
    qryParcelas.addField(QStringLiteral("nro_par"), vk::db::FieldType::Integer);
    qryParcelas.addField(QStringLiteral("data_ven"), vk::db::FieldType::Date);
    qryParcelas.addField(QStringLiteral("vlr_par"), vk::db::FieldType::Numeric, 18, 2);
    qryParcelas.CreateDataSet();
    montaJanela();
    // "Nota fiscal - Serviço": the service invoice form laid over the list.
    actServico->setEnabled(true);
    // montaJanela creates this action disabled and without a handler, which is why enabling and
    // connecting it must come after that call.
    connect(actServico, &QAction::triggered, this, [this] { abreNotaServico(m_ctx, *this); });
}

// Defined here, where Query.h is included, because destroying a unique_ptr member needs the
// complete type of what it holds.
TfrmVendasBDv40_v2::~TfrmVendasBDv40_v2() = default;

// Creates the widgets and connections once, without reading any data. Icons, captions and
// positions of the tool buttons are left to FormActivate, so the buttons are bare until the first
// show.
void TfrmVendasBDv40_v2::montaJanela()
{
    pnlPrincipal = painel(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painel(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painel(pnlPrincipal, "tolBar", Align::Top);
    // The height holds two rows of buttons. The check box of the second row is placed at y = 33
    // with a height of 26 and so ends at 59, inside the 62.
    tolBar->resize(tolBar->width(), 62);
    tolBar_de_baixo = painel(pnlPrincipal, "tolBar_de_baixo", Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 33);
    btnSair = botao(tolBar, "btnSair");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnCarta = botao(tolBar, "btnCarta");
    btnEditar = botao(tolBar, "btnEditar");
    btnEditarNI = botao(tolBar, "btnEditarNI");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnConsultarNfe = botao(tolBar, "btnConsultarNfe");
    btnPrintNfe = botao(tolBar, "btnPrintNfe");
    btnPrintPdf = botao(tolBar, "btnPrintPdf");
    btnPrintboletos = botao(tolBar, "btnPrintboletos");
    btnPrintCopiaNota = botao(tolBar, "btnPrintCopiaNota");
    btnNfe = botao(tolBar, "btnNfe");
    btnNfe->hide();
    chkPendentes = new QCheckBox(QStringLiteral("Notas Pendentes"), tolBar);
    chkPendentes->setObjectName(QStringLiteral("chkPendentes"));
    btnPrimeiro = botao(tolBar_de_baixo, "btnPrimeiro");
    btnAnterior = botao(tolBar_de_baixo, "btnAnterior");
    btnProximo = botao(tolBar_de_baixo, "btnProximo");
    btnUltimo = botao(tolBar_de_baixo, "btnUltimo");
    // The operations on a stored invoice come with their own work.
    for (QWidget* w : {static_cast<QWidget*>(btnEditar), static_cast<QWidget*>(btnEditarNI)})
        w->setEnabled(false);

    // The form owns both menus. They are not attached to the buttons: the click handlers pop them
    // up, which lets btnPrintboletosClick refuse before its menu appears.
    MenuIncluir = new QMenu(this);
    MenuIncluir->setObjectName(QStringLiteral("MenuIncluir"));
    actNotaFiscal = MenuIncluir->addAction(QStringLiteral("Nota fiscal"), this, &TfrmVendasBDv40_v2::NotaFiscal1Click);
    actServico = MenuIncluir->addAction(QString::fromUtf8("Nota fiscal - Serviço"));
    actImportacao = MenuIncluir->addAction(QString::fromUtf8("Nota fiscal - Importação"));
    actCreditoIcms = MenuIncluir->addAction(QString::fromUtf8("Nota fiscal - Crédito ICMS"), this, &TfrmVendasBDv40_v2::NotafiscalCrditoICMS1Click);
    actEstorno = MenuIncluir->addAction(QStringLiteral("Nota fiscal - Estorno"), this, &TfrmVendasBDv40_v2::NotaFiscalEstorno1Click);
    // These two have no handler at this point. The constructor enables and connects the service
    // action afterwards.
    for (QAction* a : {actServico, actImportacao}) a->setEnabled(false);
    // Hidden until FormActivate has read the configuration that decides whether import invoices
    // are offered.
    actImportacao->setVisible(false);
    menuboletos = new QMenu(this);
    menuboletos->setObjectName(QStringLiteral("menuboletos"));
    actImprimirBoletos = menuboletos->addAction(QStringLiteral("Imprimir boletos"), this, &TfrmVendasBDv40_v2::Imprimirboletos1Click);
    actEmailBoletos = menuboletos->addAction(QStringLiteral("Enviar boletos por e-mail"), this, &TfrmVendasBDv40_v2::Enviarboletosparaemail1Click);
    actPdfBoletos = menuboletos->addAction(QStringLiteral("Abri PDF dos boletos"), this, &TfrmVendasBDv40_v2::AbriPDFdosboletos1Click);

    PageFechamento = new QTabWidget(pnlPrincipal);
    PageFechamento->setObjectName(QStringLiteral("PageFechamento"));
    vk::ui::setAlign(PageFechamento, Align::Client);

    // The list, with its quick search above.
    auto* lista = new QWidget;
    auto* vl = new QVBoxLayout(lista);
    vl->setContentsMargins(2, 2, 2, 2);
    pnlBusca = new QFrame(lista);
    pnlBusca->setObjectName(QStringLiteral("pnlBusca"));
    pnlBusca->setFixedHeight(30);
    edtOrdem = new QComboBox(pnlBusca);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(pnlBusca);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));
    vl->addWidget(pnlBusca);
    gridnotas = grade(lista, "gridnotas");
    // The grid gets a bare pointer; the query stays owned by the form. The current row of m_notas
    // is what the detail tabs, the slips and the stock update read from.
    gridnotas->setDataSet(m_notas.get());
    // Field names must match columns of the list query. pintaGrade also depends on NOTA_IMP and
    // GRAVA_ESTOQUE here, since it picks the columns to draw as marks by field name and not by
    // position.
    gridnotas->setGridColumns({coluna(QString::fromUtf8("Venda Nº"), QStringLiteral("NRO_VEN"), 70), coluna(QStringLiteral("Cliente"), QStringLiteral("NOM_CLI"), 220),
                               coluna(QStringLiteral("Nota Fiscal"), QStringLiteral("NRO_NOTA"), 75), coluna(QStringLiteral("NFS-e"), QStringLiteral("NRO_NFSE"), 70),
                               coluna(QString::fromUtf8("Série"), QStringLiteral("SERIE_NFE"), 45), coluna(QString::fromUtf8("Data emissão"), QStringLiteral("DATA_EMI"), 90),
                               coluna(QString::fromUtf8("Data saída"), QStringLiteral("DATA_SAI"), 90), coluna(QStringLiteral("Impressa"), QStringLiteral("NOTA_IMP"), 60),
                               coluna(QString::fromUtf8("Operação"), QStringLiteral("NROTITULO"), 130), coluna(QStringLiteral("Indicador final"), QStringLiteral("IND_FINAL"), 95),
                               coluna(QStringLiteral("CFOP"), QStringLiteral("CFOP_NAT"), 55), coluna(QStringLiteral("Valor produtos"), QStringLiteral("VLR_PRO"), 100),
                               coluna(QStringLiteral("Total da nota"), QStringLiteral("VLR_TOTAL"), 100), coluna(QStringLiteral("Base ICMS"), QStringLiteral("BASE_ICMS"), 90),
                               coluna(QStringLiteral("Valor ICMS"), QStringLiteral("VLR_ICMS"), 90), coluna(QStringLiteral("Base ICMS ST"), QStringLiteral("BASE_ICMS_S"), 95),
                               coluna(QStringLiteral("Valor ICMS ST"), QStringLiteral("VLR_ICMS_S"), 95), coluna(QStringLiteral("Valor IPI"), QStringLiteral("VLR_IPI"), 85),
                               coluna(QStringLiteral("Seguro"), QStringLiteral("VLR_SEG"), 80), coluna(QStringLiteral("Outras"), QStringLiteral("VLR_OUT"), 80),
                               coluna(QStringLiteral("Frete"), QStringLiteral("VLR_FRE"), 80), coluna(QStringLiteral("Finalidade"), QStringLiteral("FINALIDADE_NFE"), 70),
                               coluna(QStringLiteral("Estoque"), QStringLiteral("GRAVA_ESTOQUE"), 55), coluna(QStringLiteral("Transportador"), QStringLiteral("NOM_TRA1"), 180),
                               coluna(QStringLiteral("Vendedor"), QStringLiteral("NOM_VEN"), 150), coluna(QStringLiteral("Cidade tranposrtador"), QStringLiteral("CID_TRA"), 150),
                               coluna(QStringLiteral("UF"), QStringLiteral("UF_TRA"), 35), coluna(QStringLiteral("Placa"), QStringLiteral("PLA_VEI"), 75),
                               coluna(QStringLiteral("UF placa"), QStringLiteral("UF_VEI"), 60), coluna(QStringLiteral("CNPJ"), QStringLiteral("CNPJ_CPF_TRA"), 130),
                               coluna(QStringLiteral("IE"), QStringLiteral("IE_TRA"), 100), coluna(QStringLiteral("Marca"), QStringLiteral("MARCA"), 90),
                               coluna(QString::fromUtf8("Espécie"), QStringLiteral("ESPECIE"), 90), coluna(QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE"), 80),
                               coluna(QString::fromUtf8("Número"), QStringLiteral("NUMERO"), 70), coluna(QStringLiteral("Peso bruto"), QStringLiteral("PESO_BRUTO"), 80),
                               coluna(QString::fromUtf8("Peso líquido"), QStringLiteral("PESO_LIQUIDO"), 80)});
    // Ties the search box to the list it moves through. Row changes made while it has the focus do
    // not reload the details until Enter is pressed.
    edtPesquisa->setGrid(gridnotas);
    vl->addWidget(gridnotas, 1);
    PageFechamento->addTab(lista, QStringLiteral("Lista de notas"));

    // The labels made here are filled by column name. A field should appear in one tab only,
    // because a second label for the same name would replace the first in detalhes and the first
    // would stay blank.
    PageFechamento->addTab(abaDetalhes(QString(), {{QString::fromUtf8("Venda Nº"), QStringLiteral("NRO_VEN")},
                                                   {QStringLiteral("Nota fiscal"), QStringLiteral("NRO_NOTA")},
                                                   {QString::fromUtf8("Série"), QStringLiteral("SERIE_NFE")},
                                                   {QStringLiteral("Cliente"), QStringLiteral("NOM_CLI")},
                                                   {QString::fromUtf8("Natureza da operação"), QStringLiteral("NOM_NAT")},
                                                   {QStringLiteral("CFOP"), QStringLiteral("CFOP_NAT")},
                                                   {QStringLiteral("Tipo da nota"), QStringLiteral("TIPO_NOTA")},
                                                   {QStringLiteral("Finalidade da NFE"), QStringLiteral("FINALIDADE_NFE")},
                                                   {QString::fromUtf8("Data de emissão"), QStringLiteral("DATA_EMI")},
                                                   {QString::fromUtf8("Data da saída"), QStringLiteral("DATA_SAI")},
                                                   {QString::fromUtf8("Hora da saída"), QStringLiteral("HORA_SAI")},
                                                   {QStringLiteral("Vendedor"), QStringLiteral("NOM_VEN")},
                                                   {QStringLiteral("Nota impressa"), QStringLiteral("NOTA_IMP")},
                                                   {QStringLiteral("Alterar estoque das mercadorias"), QStringLiteral("GRAVA_ESTOQUE")},
                                                   {QStringLiteral("Indicador final"), QStringLiteral("IND_FINAL")}}),
                           QString::fromUtf8("Cabeçalho da Nota"));

    auto* itens = new QWidget;
    auto* vi = new QVBoxLayout(itens);
    auto* buscaIt = new QFrame(itens);
    // FormActivate finds this panel by its object name, starting from the parent of gridItens, so
    // the name and the common parent must be kept.
    buscaIt->setObjectName(QStringLiteral("pnlBuscaIt"));
    buscaIt->setFixedHeight(30);
    edtOrdemIt = new QComboBox(buscaIt);
    edtOrdemIt->setObjectName(QStringLiteral("edtOrdemIt"));
    edtPesquisaIt = new vk::ui::DBSearchEdit(buscaIt);
    edtPesquisaIt->setObjectName(QStringLiteral("edtPesquisaIt"));
    vi->addWidget(buscaIt);
    gridItens = grade(itens, "gridItens");
    gridItens->setDataSet(m_itens.get());
    // NOM_MER, COD_BAR and REF_MER come from the product as registered today, while quantities,
    // prices and taxes come from the stored item.
    gridItens->setGridColumns({coluna(QString::fromUtf8("Nº Item"), QStringLiteral("NRO_ITEM"), 55), coluna(QStringLiteral("Codigo"), QStringLiteral("COD_MER"), 65),
                               coluna(QStringLiteral("Codigo Barras"), QStringLiteral("COD_BAR"), 110), coluna(QStringLiteral("Referencia"), QStringLiteral("REF_MER"), 90),
                               coluna(QStringLiteral("Produto"), QStringLiteral("NOM_MER"), 250), coluna(QStringLiteral("Complemtento"), QStringLiteral("LINHA_LIVRE1"), 150),
                               coluna(QStringLiteral("Grade"), QStringLiteral("GRADE"), 80), coluna(QStringLiteral("Quantidade"), QStringLiteral("QTD_MER"), 85),
                               coluna(QString::fromUtf8("Unitário"), QStringLiteral("VLR_UNI"), 85), coluna(QStringLiteral("% Desc."), QStringLiteral("P_DESC"), 60),
                               coluna(QStringLiteral("Sub Total"), QStringLiteral("SUB_TOT"), 90), coluna(QStringLiteral("% Icms"), QStringLiteral("P_ICMS"), 60),
                               coluna(QStringLiteral("% IPI"), QStringLiteral("P_IPI"), 55), coluna(QStringLiteral("Valor do Ipi"), QStringLiteral("VLR_IPI"), 85),
                               coluna(QStringLiteral("CFOP"), QStringLiteral("CFOP_ITEM"), 55), coluna(QStringLiteral("CST"), QStringLiteral("CST_ITEM"), 50),
                               coluna(QStringLiteral("Valor Icms"), QStringLiteral("VLR_ICMS"), 85), coluna(QStringLiteral("% Mva"), QStringLiteral("BASE_MVA_ITEM"), 60),
                               coluna(QStringLiteral("Valor Icms ST"), QStringLiteral("VLR_ICMS_ST"), 90)});
    edtPesquisaIt->setGrid(gridItens);
    vi->addWidget(gridItens, 1);
    PageFechamento->addTab(itens, QStringLiteral("Itens da Nota"));

    QWidget* imposto = abaDetalhes(QString(), {{QStringLiteral("Valor produtos"), QStringLiteral("VLR_PRO")},
                                               {QStringLiteral("Base ICMS"), QStringLiteral("BASE_ICMS")},
                                               {QStringLiteral("Valor ICMS"), QStringLiteral("VLR_ICMS")},
                                               {QStringLiteral("Base ICMS ST"), QStringLiteral("BASE_ICMS_S")},
                                               {QStringLiteral("Valor ICMS ST"), QStringLiteral("VLR_ICMS_S")},
                                               {QStringLiteral("Valor IPI"), QStringLiteral("VLR_IPI")},
                                               {QStringLiteral("Frete"), QStringLiteral("VLR_FRE")},
                                               {QStringLiteral("Seguro"), QStringLiteral("VLR_SEG")},
                                               {QStringLiteral("Outras"), QStringLiteral("VLR_OUT")},
                                               {QStringLiteral("Desconto"), QStringLiteral("VLR_DES")},
                                               {QStringLiteral("Total da nota"), QStringLiteral("VLR_TOTAL")}});
    gridParcelas = grade(imposto, "gridParcelas");
    // Bound to the address of the member, not to a query: this set stays open for the life of the
    // form and is emptied and refilled instead of being reopened.
    gridParcelas->setDataSet(&qryParcelas);
    gridParcelas->setGridColumns({coluna(QStringLiteral("Parcela"), QStringLiteral("nro_par"), 60), coluna(QStringLiteral("Data"), QStringLiteral("data_ven"), 90),
                                  coluna(QStringLiteral("Valor"), QStringLiteral("vlr_par"), 100)});
    gridParcelas->setFixedWidth(300);
    // The cast holds because abaDetalhes gives its page a QHBoxLayout as top layout. Changing the
    // layout type there would break the casts here and in the notes tab.
    static_cast<QHBoxLayout*>(imposto->layout())->addWidget(gridParcelas);
    static_cast<QHBoxLayout*>(imposto->layout())->addStretch();
    edtChaveNFE = new QLabel(imposto);
    edtChaveNFE->setObjectName(QStringLiteral("edtChaveNFE"));
    edtChaveNFE->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // At this point the layout has three entries: form, grid and stretch. Inserting at count() - 1
    // = 2 puts the key before the stretch, so it stays next to the instalments instead of being
    // pushed to the right edge.
    static_cast<QHBoxLayout*>(imposto->layout())->insertWidget(imposto->layout()->count() - 1, edtChaveNFE);
    PageFechamento->addTab(imposto, QString::fromUtf8("Cálculo do imposto"));

    PageFechamento->addTab(abaDetalhes(QString(), {{QStringLiteral("Transportador"), QStringLiteral("NOM_TRA1")},
                                                   {QString::fromUtf8("Endereço"), QStringLiteral("END_TRA")},
                                                   {QStringLiteral("Cidade"), QStringLiteral("CID_TRA")},
                                                   {QStringLiteral("UF"), QStringLiteral("UF_TRA")},
                                                   {QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_TRA")},
                                                   {QStringLiteral("IE"), QStringLiteral("IE_TRA")},
                                                   {QStringLiteral("Placa"), QStringLiteral("PLA_VEI")},
                                                   {QStringLiteral("UF placa"), QStringLiteral("UF_VEI")},
                                                   {QStringLiteral("Frete por conta"), QStringLiteral("FRE_CTA")},
                                                   {QStringLiteral("Quantidade"), QStringLiteral("QUANTIDADE")},
                                                   {QString::fromUtf8("Espécie"), QStringLiteral("ESPECIE")},
                                                   {QStringLiteral("Marca"), QStringLiteral("MARCA")},
                                                   {QString::fromUtf8("Número"), QStringLiteral("NUMERO")},
                                                   {QStringLiteral("Peso bruto"), QStringLiteral("PESO_BRUTO")},
                                                   {QString::fromUtf8("Peso líquido"), QStringLiteral("PESO_LIQUIDO")}}),
                           QStringLiteral("Transportador / Volumes"));

    // A single label on the left; the rest of the page is a column of its own with the notes above
    // the referenced documents, sharing the height equally.
    QWidget* obs = abaDetalhes(QString(), {{QStringLiteral("Tipo de documento"), QStringLiteral("TIPO_NREF")}});
    auto* vo = new QVBoxLayout;
    memoObs = new QPlainTextEdit(obs);
    memoObs->setObjectName(QStringLiteral("memoObs"));
    memoObs->setReadOnly(true);
    gridReferencias = grade(obs, "gridReferencias");
    gridReferencias->setDataSet(m_ref.get());
    gridReferencias->setGridColumns({coluna(QString::fromUtf8("Número do documento"), QStringLiteral("NRO_N_C_REF"), 140),
                                     coluna(QString::fromUtf8("Série"), QStringLiteral("SERIE_NREF"), 60),
                                     coluna(QStringLiteral("Chave NFE"), QStringLiteral("CHAVE_NREF"), 330)});
    vo->addWidget(memoObs, 1);
    vo->addWidget(gridReferencias, 1);
    static_cast<QHBoxLayout*>(obs->layout())->addLayout(vo, 1);
    PageFechamento->addTab(obs, QString::fromUtf8("Observações adicionais / Referências"));
    PageFechamento->addTab(abaDetalhes(QString(), {{QStringLiteral("Nota de importação / exportação"), QStringLiteral("NOTA_IMP_EXP")}}),
                           QString::fromUtf8("Dados Importação / Exportação"));

    connect(btnSair, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnSairClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnIncluirClick);
    connect(btnPrintboletos, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnPrintboletosClick);
    connect(btnPrintNfe, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnPrintNfeClick);
    connect(btnConsultarNfe, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnConsultarNfeClick);
    connect(btnPrintPdf, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnPrintPdfClick);
    connect(btnCarta, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnCartaClick);
    connect(btnPrintCopiaNota, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnPrintCopiaNotaClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmVendasBDv40_v2::btnEliminarClick);
    connect(btnPrimeiro, &QToolButton::clicked, this, [this] { gridnotas->dataSetModel().setCurrentRow(0); });
    // Clamped at the first row: from row 0 the candidate is -1 and qMax gives 0.
    connect(btnAnterior, &QToolButton::clicked, this, [this] { gridnotas->dataSetModel().setCurrentRow(qMax(0, gridnotas->dataSetModel().currentRow() - 1)); });
    connect(btnProximo, &QToolButton::clicked, this, [this] {
        // Clamped at the last row: with 10 rows and the current one at 9, qMin(9, 10) stays at 9.
        gridnotas->dataSetModel().setCurrentRow(qMin(gridnotas->dataSetModel().rowCount() - 1, gridnotas->dataSetModel().currentRow() + 1));
    });
    connect(btnUltimo, &QToolButton::clicked, this, [this] { gridnotas->dataSetModel().setCurrentRow(gridnotas->dataSetModel().rowCount() - 1); });
    // The path by which the tabs follow the list, whether the row changes by click, key or
    // navigation button. A change costs several reads, as the items, references and instalments
    // are loaded again.
    connect(&gridnotas->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this] {
        // While the quick search is being typed the details wait for its Enter.
        if (!edtPesquisa->hasFocus()) qryNotaFiscalAfterScroll();
    });
    // Catches up on the row changes skipped during typing. The focus moves to the grid after the
    // load, and from then on row changes refresh the details at once.
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] {
        qryNotaFiscalAfterScroll();
        gridnotas->setFocus();
    });
    // The activated signal comes from a choice by the user and not from code filling the box, so
    // FormActivate has to apply the initial order itself. A new order can leave another invoice
    // current, hence the reload of the details.
    connect(edtOrdem, &QComboBox::activated, this, [this](int) {
        if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->PesquisaOrdem(kChaveForm, edtOrdem->currentText(), m_notas.get(), edtPesquisa, m_campoBusca);
        qryNotaFiscalAfterScroll();
    });
    // Reordering the items leaves the current invoice as it was, so the other details need no
    // reload.
    connect(edtOrdemIt, &QComboBox::activated, this, [this](int) {
        if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->PesquisaOrdem(kChaveItens, edtOrdemIt->currentText(), m_itens.get(), edtPesquisaIt, m_campoBuscaIt);
    });
    ligaAlteracoes();
}

// Builds a page of caption and value pairs from column names and records the labels in detalhes.
// The page has no parent yet; the tab widget takes ownership when the caller adds it.
QWidget* TfrmVendasBDv40_v2::abaDetalhes(const QString&, const QList<QPair<QString, QString>>& campos)
{
    auto* aba = new QWidget;
    auto* h = new QHBoxLayout(aba);
    auto* f = new QFormLayout;
    for (const auto& [rotulo, campo] : campos) {
        auto* l = new QLabel(aba);
        // For NRO_VEN the label is named det_NRO_VEN, which lets it be found by column name.
        l->setObjectName(QStringLiteral("det_") + campo);
        // Keeps the value column from collapsing while the labels are still empty.
        l->setMinimumWidth(220);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        f->addRow(rotulo, l);
        // The key serves twice: it finds the label and it is the field name textoDetalhe reads.
        detalhes.insert(campo, l);
    }
    h->addLayout(f);
    return aba;
}

// Runs at each show. FormActivate guards itself against a second run, whereas the quick access
// entries are registered again every time, since done() clears them.
void TfrmVendasBDv40_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
    Ajusta_matriz_de_acesso();
}

void TfrmVendasBDv40_v2::Ajusta_matriz_de_acesso()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // The dialog helper may be absent. The methods here then skip its work or fall back to a plain
    // version, so the list remains usable without it.
    if (!u) return;
    // The three functions and the three names match by position: client, operation, product. They
    // are passed as functions so that the value can be read when needed, from whatever row is
    // current by then. An empty text stands for no record.
    u->Add_matriz_Acesso_rapido(kChaveForm, QStringLiteral("Add"),
                                {[this] { return m_notas->Active() && !m_notas->IsEmpty() ? m_notas->FieldByName(QStringLiteral("COD_CLI")).AsString() : QString(); },
                                 [this] {
                                     // The operation code comes from the current item and not from
                                     // the invoice header, so it depends on the row chosen in the
                                     // items grid.
                                     return m_itens->Active() && !m_itens->IsEmpty() ? m_itens->FieldByName(QStringLiteral("COD_CFOP_ITEM")).AsString() : QString();
                                 },
                                 [this] { return m_itens->Active() && !m_itens->IsEmpty() ? m_itens->FieldByName(QStringLiteral("COD_MER")).AsString() : QString(); }},
                                {QStringLiteral("acs_clientes"), QStringLiteral("acs_natureza"), QStringLiteral("acs_produtos")});
}

// One-time preparation at the first show. The toolbar must be set up before positions are measured
// from it, and order and filters must be applied before the list is opened and its details loaded.
void TfrmVendasBDv40_v2::FormActivate()
{
    if (!PrimeiraAtivacao) return;
    // Cleared before the work begins, so a show event raised during the setup cannot start it a
    // second time.
    PrimeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) {
        u->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, QStringLiteral("Movimento de notas de venda"));
        u->configuraBotoesSpeed(QStringLiteral("voltar"), QString(), btnSair, 1, tolBar, 0);
        // A "Pipe" entry has no button, hence the null pointer, and repeats the slot number of the
        // button it follows. Renumbering a button means renumbering its separator too.
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("nota fiscal"), btnIncluir, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QString::fromUtf8("carta de correção"), btnCarta, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), QStringLiteral("nota fiscal"), btnEditar, 4, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), QString::fromUtf8("nota fiscal de impottação"), btnEditarNI, 5, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 5, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("nota fiscal"), btnEliminar, 6, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("NFE"), btnConsultarNfe, 7, tolBar, 0);
        // The second row starts one slot later: "Notas Pendentes" takes its first slots whole.
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("nota fiscal"), btnPrintNfe, 5, tolBar, 2);
        // The last argument separates the rows: 0 for the buttons above and 2 for those below.
        // Slot numbers may therefore repeat between them, as 6 does for deleting and for the PDF.
        u->configuraBotoesSpeed(QStringLiteral("Pdf"), QStringLiteral("nota fiscal"), btnPrintPdf, 6, tolBar, 2);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 6, tolBar, 2);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("boletos"), btnPrintboletos, 7, tolBar, 2);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("documentos auxiliares da nota fiscal"), btnPrintCopiaNota, 8, tolBar, 2);
        u->configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnPrimeiro, 1, tolBar_de_baixo);
        u->configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnAnterior, 2, tolBar_de_baixo);
        u->configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnProximo, 3, tolBar_de_baixo);
        u->configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnUltimo, 4, tolBar_de_baixo);
        u->CriarMenuRapido(this, kChaveForm);
        // Looked up after CriarMenuRapido, by name, because this form does not create the list
        // itself. It may be missing, so its uses are guarded.
        listFiltro = findChild<QListWidget*>(QStringLiteral("listFiltro"));
        if (listFiltro)
            connect(listFiltro, &QListWidget::itemChanged, this, [this] {
                // Ticking or clearing a filter changes which invoices are listed, and with that
                // possibly the current one; the details are reloaded right after.
                if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->AtivaFiltroSql(kChaveForm, m_notas.get(), nullptr, gridnotas, listFiltro);
                qryNotaFiscalAfterScroll();
            });
        u->ConfiguraPesquisaRapida(this, kChaveForm, pnlBusca, 1, edtOrdem, edtPesquisa);
        // The items panel has no member variable, so it is found through the parent of the grid
        // and the name given in montaJanela.
        u->ConfiguraPesquisaRapida(this, kChaveItens, gridItens->parentWidget()->findChild<QFrame*>(QStringLiteral("pnlBuscaIt")), 1, edtOrdemIt,
                                   edtPesquisaIt);
        // Counterpart of the saves in done(). The grids already have their columns from
        // montaJanela, so a stored layout has something to be applied to.
        for (vk::ui::DataGrid* g : {gridnotas, gridItens, gridParcelas, gridReferencias}) u->ConfigColunasGrid(g, QStringLiteral("Load"), kChaveForm, true);
    }
    // "Notas Pendentes" sits at the left edge of the exit button, on the second row.
    const int espaco = btnPrintNfe->x() > btnSair->x() ? btnPrintNfe->x() - btnSair->x() - 4 : chkPendentes->sizeHint().width() + 4;
    // espaco is the room up to the print button. With the exit button at 4 and the print button at
    // 204 it is 196: a box wanting 144 gets 144, one wanting 234 is cut to 196. If the buttons
    // were not laid out, both share one x and the box takes its own width.
    chkPendentes->setGeometry(btnSair->x(), 33, qMin(chkPendentes->sizeHint().width() + 4, espaco), 26);
    // Set again after the helper has worked on the toolbar, and before realign, which spreads the
    // panels by their sizes.
    tolBar->resize(tolBar->width(), 62);
    vk::ui::realign(pnlPrincipal);
    pintaGrade();

    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    // Reads a yes/no setting. Without a configuration store the answer is no, so optional
    // functions stay hidden.
    const auto liga = [c](const char* k) { return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(k))); };
    const bool importacao = liga("chkNotaImp_Exp");
    actImportacao->setVisible(importacao);
    btnEditarNI->setVisible(importacao);
    // The button has a companion widget named after it. It must be hidden as well, or it would
    // remain in the toolbar without its button. It may not exist, for example when the helper was
    // absent.
    if (QWidget* fundo = tolBar->findChild<QWidget*>(QStringLiteral("imgDesabilitado_btnEditarNI"))) fundo->setVisible(importacao);
    // The leading "0" makes an empty setting give 0, and left(9) keeps the number within the
    // integer range. With the digits "55" the text is "055", read in base 10 as 55.
    m_modelo = c ? (QStringLiteral("0") + SoNumeros(c->Busca_Valor_Referencia(QStringLiteral("edtModeloNota")))).left(9).toInt() : 0;
    const bool boletos = temBancoAtivo && temBancoAtivo(m_ctx);
    // This visibility is more than looks: boletosDoMenu and enviar_boletos_direto stop when the
    // button is hidden, so a form without an active bank issues no slips. An unset temBancoAtivo
    // counts as no bank.
    btnPrintboletos->setVisible(boletos);
    if (QWidget* fundo = tolBar->findChild<QWidget*>(QStringLiteral("imgDesabilitado_btnPrintboletos"))) fundo->setVisible(boletos);

    // The order goes first and the filters second, both on the same query. Either step may already
    // have opened it, which is why the Open below is conditional.
    if (u && edtOrdem->count() > 0) u->PesquisaOrdem(kChaveForm, edtOrdem->currentText(), m_notas.get(), edtPesquisa, m_campoBusca);
    if (u && listFiltro && listFiltro->count() > 0) u->AtivaFiltroSql(kChaveForm, m_notas.get(), nullptr, gridnotas, listFiltro);
    if (!m_notas->Active()) m_notas->Open();
    gridnotas->refresh();
    // Called directly so that the tabs are filled even if no row change was signalled while
    // opening.
    qryNotaFiscalAfterScroll();
    PageFechamento->setCurrentIndex(0);
}

void TfrmVendasBDv40_v2::pintaGrade()
{
    // The printed and stock columns show a mark ('T' yes, anything else no); the rest as every
    // grid of the system.
    gridnotas->setOnDrawColumnCell([this](vk::ui::DataGrid& g, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        // The common drawing runs for each cell first; the two flag columns are then painted over
        // it, so they keep the grid lines and selection handling of the rest.
        if (u) u->gridDrawColumnCell(g, p, r, i, sel);
        // The comparison is in upper case because a column may carry its field name in another
        // case.
        const QString campo = g.columnAt(i.column()).fieldName.toUpper();
        if (campo != QLatin1String("NOTA_IMP") && campo != QLatin1String("GRAVA_ESTOQUE")) return;
        const bool sim = g.dataSetModel().value(i.row(), campo).toString().trimmed() == QLatin1String("T");
        const QColor fundo = u ? u->corDaCelula(g, i, sel) : QColor();
        // Covers the letter the common drawing has put in the cell, or the mark would be drawn on
        // top of it. The helper's colour keeps the row and selection shading; without a valid one
        // the palette's base colour is used.
        p.fillRect(r, fundo.isValid() ? fundo : g.palette().base().color());
        p.setPen(sim ? QColor(0, 128, 0) : QColor(192, 0, 0));
        p.drawText(r, Qt::AlignCenter, sim ? QStringLiteral("✔") : QStringLiteral("✘"));
    });
}

// Turns a field of the current invoice into the text of its label. A closed or empty list, an
// unknown field and a null value give an empty text, so callers need no checks of their own.
QString TfrmVendasBDv40_v2::textoDetalhe(const QString& campo) const
{
    if (!m_notas->Active() || m_notas->IsEmpty() || m_notas->Eof()) return {};
    const vk::db::Field f = m_notas->FindField(campo);
    if (!f.valid() || f.IsNull()) return {};
    const QVariant v = f.value();
    // Dates must be caught before the generic conversion at the end, which would give the ISO form
    // 2024-03-05 instead of 05/03/2024.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The type test keeps whole numbers out: sale 1234 is shown as 1234 and not as an amount. At
    // least two decimals are used: scale 0 or 2 gives two, scale 3 gives three.
    if (const std::optional<Decimal> d = vk::decimalOf(v); d && f.def().type == vk::db::FieldType::Numeric)
        return vk::ui::formatNumber(*d, f.def().scale > 2 ? f.def().scale : 2, m_formato);
    return textoCodigo(campo, v.toString().trimmed());
}

// Brings the tabs in line with the current row of m_notas. Code that moves, reorders, filters or
// reopens the list calls this afterwards, because the row signal may be held back or not come at
// all.
void TfrmVendasBDv40_v2::qryNotaFiscalAfterScroll()
{
    // Decides between a real invoice and none. With none the keys are 0, while listed sale numbers
    // start at 1, so the queries still run and the grids come out empty instead of keeping the
    // former invoice.
    const bool tem = m_notas->Active() && !m_notas->IsEmpty() && !m_notas->Eof();
    const QVariantMap chave{{QStringLiteral("Nro_ven"), tem ? m_notas->FieldByName(QStringLiteral("NRO_VEN")).value() : QVariant(0)},
                            {QStringLiteral("Integrador"), tem ? m_notas->FieldByName(QStringLiteral("INTEGRADOR")).value() : QVariant(0)}};
    for (vk::db::Query* q : {m_itens.get(), m_ref.get()}) {
        // The parameters are replaced while the query is closed; the new key takes effect with the
        // Open that follows.
        q->Close();
        q->setParams(chave);
        q->Open();
    }
    gridItens->refresh();
    gridReferencias->refresh();
    // The instalments of the invoice, open and received.
    qryParcelas.EmptyDataSet();
    // Without the receivables module or a current invoice the set stays empty, which boletosDoMenu
    // later reads as an invoice without instalments.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber); r && tem) {
        const auto t = [this](const char* c) { return m_notas->FieldByName(QLatin1String(c)); };
        // A plain copy of the keys by which instalments can be found: the sale, the invoice number
        // and the coupon numbers. The search itself lies in parcelasDaNota and does not depend on
        // this form's query.
        vk::notas::NotaEmitida n;
        n.nroVen = t("NRO_VEN").AsInteger();
        n.codCli = t("COD_CLI").AsInteger();
        n.nroNota = t("NRO_NOTA").AsInteger();
        n.nroCf = t("NRO_CF").AsInteger();
        n.nroCfCx = t("NRO_CF_CX").AsInteger();
        n.nroTitulo = t("NROTITULO").AsString();
        n.tipoNref = t("TIPO_NREF").AsString();
        n.vlrTotal = t("VLR_TOTAL").AsDecimal();
        // The values follow the order of the addField calls in the constructor: number, due date,
        // amount.
        for (const vk::notas::ParcelaNota& p : vk::notas::parcelasDaNota(m_ctx.modAplicativo(), *r, n))
            qryParcelas.AppendRecord({p.numero, p.vencimento, QVariant::fromValue(p.valor)});
        // Appending leaves the set on the last instalment; the grid should start at the first.
        qryParcelas.First();
    }
    gridParcelas->refresh();
    // Visits the labels of all detail tabs in one pass, since abaDetalhes has put them in one map.
    // A new label needs no code here, just a field the list query returns.
    for (auto it = detalhes.begin(); it != detalhes.end(); ++it) it.value()->setText(textoDetalhe(it.key()));
    memoObs->setPlainText(tem ? m_notas->FieldByName(QStringLiteral("OBS_GERAL")).AsString() : QString());
    edtChaveNFE->setText(tem ? chaveDaNotaAtual() : QString());
}

// Reads the list again and goes to the given sale. An empty text is allowed and means reload
// without searching.
void TfrmVendasBDv40_v2::ReopenGrid_LocateNota(const QString& nroVen)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ReopenGrid(m_notas.get(), gridnotas, edtPesquisa, false);
    else {
        m_notas->Close();
        m_notas->Open();
        gridnotas->refresh();
    }
    // A text that is no sale number (or beyond the integer range) locates nothing.
    bool ok = false;
    // The "0" in front lets an empty text convert cleanly to 0, which the test below rejects.
    // "123" becomes "0123" and gives 123; "12a" and "99999999999" fail to convert and leave ok
    // false.
    const int alvo = (QStringLiteral("0") + nroVen.trimmed()).toInt(&ok);
    if (ok && alvo > 0) {
        int linha = 0;
        // Walks the set from the start and counts along, because the grid model needs a row index
        // and not a key. The cost grows with the length of the list.
        for (m_notas->First(); !m_notas->Eof(); m_notas->Next(), ++linha)
            if (m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger() == alvo) break;
        // The sale may be missing from the list, for instance when an active filter leaves it out.
        // The walk has then run off the end, so the query is put back on a valid row.
        if (m_notas->Eof()) m_notas->First();
        else gridnotas->dataSetModel().setCurrentRow(linha);
    }
    // The details are reloaded explicitly: setCurrentRow may stay on the same row, and its signal
    // is ignored while the search box has the focus.
    qryNotaFiscalAfterScroll();
}

// Collects what the stock routine needs from the current invoice and passes it on. The product,
// its grade and the quantity come from the caller; company, client, date and sale number come from
// the row m_notas stands on.
void TfrmVendasBDv40_v2::LoadMercadoria(int produto, int idGrade, const Decimal& quantidade, const QString& grade)
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f || !m_notas->Active() || m_notas->IsEmpty()) return;
    const auto t = [this](const char* c) { return m_notas->FieldByName(QLatin1String(c)).AsString().trimmed(); };
    vk::notas::EstoqueNota e;
    e.gravaEstoque = t("GRAVA_ESTOQUE") == QLatin1String("T");
    // The first flag implies the second: with GRAVA_ESTOQUE "T" both are true, while "F" with
    // GRAVA_ESTOQUE_2 "T" sets just the second.
    e.gravaEstoque2 = e.gravaEstoque || t("GRAVA_ESTOQUE_2") == QLatin1String("T");
    e.entrada = t("TIPO_NOTA") == QLatin1String("E");
    // A zero is put before the number whatever its length: company 1 becomes "01" and company 10
    // becomes "010".
    e.empresa = QStringLiteral("0") + QString::number(m_notas->FieldByName(QStringLiteral("COD_EMP")).AsInteger());
    e.cliente = t("NOM_CLI");
    // Taken from the current row of the items query, not looked up by produto. A caller going
    // through several items must move m_itens along, or the wrong CFOP is passed.
    const QString cfop = m_itens->Active() && !m_itens->IsEmpty() ? m_itens->FieldByName(QStringLiteral("CFOP_ITEM")).AsString().trimmed() : QString();
    // The qualified name is needed: inside this method the plain name would mean the member
    // itself.
    vk::notas::LoadMercadoria(*f, e, produto, idGrade, quantidade, m_notas->FieldByName(QStringLiteral("DATA_EMI")).AsDate(), grade, cfop,
                              m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), true);
}

void TfrmVendasBDv40_v2::btnIncluirClick()
{
    // Below the button, past the side panel.
    const QPoint p = btnIncluir->mapToGlobal(QPoint(0, btnIncluir->height() + 4));
    // popup takes screen coordinates, hence mapToGlobal, and returns at once; the chosen action
    // runs its own handler later.
    MenuIncluir->popup(p);
}

// Common path of the normal and the ICMS credit invoice: 1 selects the credit mode, any other
// value the normal one.
void TfrmVendasBDv40_v2::abreEntrada(int modo)
{
    TfrmVendasDigBDv40 form(m_ctx, this);
    form.modo = modo == 1 ? TfrmVendasDigBDv40::Modo::CreditoIcms : TfrmVendasDigBDv40::Modo::Normal;
    // Laid over the list, with its size and place.
    if (isVisible()) form.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
    // Blocks until the entry form is closed. The form is a local object, so its result must be
    // read before this method ends.
    vk::ui::execModal(form);
    // The list is read again even if nothing was saved. NroVenGravado above 0 is the new sale to
    // go to; otherwise the empty text skips the search.
    ReopenGrid_LocateNota(form.NroVenGravado > 0 ? QString::number(form.NroVenGravado) : QString());
}

void TfrmVendasBDv40_v2::NotaFiscal1Click() { abreEntrada(0); }

void TfrmVendasBDv40_v2::NotafiscalCrditoICMS1Click() { abreEntrada(1); }

// Goes through done() like the other ways of closing, so the layouts are saved here too.
void TfrmVendasBDv40_v2::btnSairClick() { done(QDialog::Accepted); }

// Accepting, rejecting and closing the window by its frame all end here in a QDialog, which makes
// it the one place for the closing work.
void TfrmVendasBDv40_v2::done(int r)
{
    // done() can be reached more than once for one closing; the flag keeps the layouts from being
    // saved again.
    if (!m_fechado) {
        m_fechado = true;
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            u->ConfigColunasGrid(gridnotas, QStringLiteral("Save"), kChaveForm, true);
            u->ConfigColunasGrid(gridItens, QStringLiteral("Save"), kChaveForm, true);
            u->ConfigColunasGrid(gridParcelas, QStringLiteral("save"), kChaveForm, true);
            u->ConfigColunasGrid(gridReferencias, QStringLiteral("save"), kChaveForm, true);
            // The functions registered in Ajusta_matriz_de_acesso hold a pointer to this form, so
            // their entries are cleared before it goes away. The names must be the same three.
            u->Add_matriz_Acesso_rapido(kChaveForm, QStringLiteral("zerar"), {},
                                        {QStringLiteral("acs_clientes"), QStringLiteral("acs_natureza"), QStringLiteral("acs_produtos")});
        }
        m_ref->Close();
    }
    QDialog::done(r);
}

// ---- bank slips ----

void TfrmVendasBDv40_v2::btnPrintboletosClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    // A slip refers to an issued invoice. A sale whose invoice number is still 0 or null is turned
    // down with a message before the menu opens.
    if (m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger() <= 0) {
        vk::ui::ShowMessage(QStringLiteral("Emita da Nota fiscal antes de emitir os Boletos"), QStringLiteral("Mensagem"));
        return;
    }
    menuboletos->popup(btnPrintboletos->mapToGlobal(QPoint(0, btnPrintboletos->height() + 4)));
}

// Common path of the three menu actions. It repeats the checks of the button because an action can
// be triggered without passing through it.
void TfrmVendasBDv40_v2::boletosDoMenu(const QString& modo)
{
    if (btnPrintboletos->isHidden() || !m_notas->Active() || m_notas->IsEmpty()) return;
    // A credit sale goes on even without loaded instalments; other sales need at least one. "VENDA
    // A VISTA" with an empty qryParcelas stops here, and with one instalment it continues.
    if (m_notas->FieldByName(QStringLiteral("NROTITULO")).AsString().trimmed() != QLatin1String("VENDA A PRAZO") && qryParcelas.IsEmpty()) return;
    enviar_boletos_direto(m_notas->FieldByName(QStringLiteral("COD_CLI")).AsInteger(), m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), modo);
}

// The three modes are told apart by these texts, which enviar_boletos_direto compares literally
// after converting them to upper case.
void TfrmVendasBDv40_v2::Imprimirboletos1Click() { boletosDoMenu(QStringLiteral("PRINT")); }
void TfrmVendasBDv40_v2::Enviarboletosparaemail1Click() { boletosDoMenu(QStringLiteral("EMAIL")); }
void TfrmVendasBDv40_v2::AbriPDFdosboletos1Click() { boletosDoMenu(QStringLiteral("PDF")); }

// Works from the given client and sale, not from the current row, and reads the invoice and its
// titles from the database. The order is: log the request, find the titles, ask the user, log the
// issue, hand over to emiteBoletos.
void TfrmVendasBDv40_v2::enviar_boletos_direto(int cliente, int nroVen, const QString& modoInformado)
{
    // emiteBoletos is a function set from outside. If it is unset there is nothing to call, so
    // this returns before any log row is written.
    if (btnPrintboletos->isHidden() || !emiteBoletos) return;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const QString chave = QStringLiteral("nro_ven=%1 cod_cli=%2").arg(nroVen).arg(cliente);
    if (f) f->GravaLog_Geral(QStringLiteral("Bol.Selec"), chave, false);
    // The log rows are kept whatever the answer.
    const auto gravaLog = [f] {
        // Every way out after the first log row calls this: no titles, question refused, and just
        // before issuing. A new return added below needs the call as well.
        if (f) f->GravaLog_Geral(QStringLiteral("COMMIT"), QStringLiteral("COMMIT"), false);
    };
    // Sale and client must both match. If they do not belong together the row is empty, no titles
    // are searched, and the method ends at the check that follows.
    const QVariantMap nota = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("NOTA_FISCAL"), QStringLiteral("NRO_VEN = :v AND COD_CLI = :c"),
                                                                {{QStringLiteral("v"), nroVen}, {QStringLiteral("c"), cliente}},
                                                                QStringLiteral("NROTITULO, COD_CLI, NRO_VEN, NRO_CF, NRO_CF_CX"));
    TdtmReceber* r = m_ctx.atual(&Contexto::receber);
    QList<QVariantMap> titulos;
    if (r && !nota.isEmpty()) {
        // The connection is requested before the titles are read from the receivables module.
        r->dtmConectBanco(true);
        // Finds titles made by the sale itself ('NF') or by the coupon it came from ('CF'). The
        // tests above 0 matter for a sale without a coupon: cf and cx are then 0, and without them
        // titles stored with zeros would match. Sorted by due date, the first row is the earliest
        // title.
        titulos = r->linhas(QStringLiteral("CONTASARECEBER"),
                            QStringLiteral("(COD_CLI = :c AND TIPO_OP = 'NF' AND NUMERO_OP = :v) OR (NUMERO_OP > 0 AND NUMERO_CX > 0 AND "
                                           "NUMERO_OP = :cf AND COD_CLI = :c AND NUMERO_CX = :cx AND TIPO_OP = 'CF')"),
                            {{QStringLiteral("c"), cliente},
                             {QStringLiteral("v"), nroVen},
                             {QStringLiteral("cf"), nota.value(QStringLiteral("NRO_CF")).toInt()},
                             {QStringLiteral("cx"), nota.value(QStringLiteral("NRO_CF_CX")).toInt()}},
                            QStringLiteral("DATA_VEN, NRO_PAR"), QStringLiteral("NRO_TIT, TIPO_OP, NUMERO_OP, NUMERO_CX"));
    }
    // The rule of boletosDoMenu again, now against the stored titles. A credit sale without titles
    // still passes, and then goes on with an empty title number.
    if (nota.value(QStringLiteral("NROTITULO")).toString().trimmed() != QLatin1String("VENDA A PRAZO") && titulos.isEmpty()) {
        gravaLog();
        return;
    }
    const QString modo = modoInformado.toUpper();
    const QString pergunta = modo == QLatin1String("PRINT") ? QString::fromUtf8("Imprimir boletos bancários?")
                             : modo == QLatin1String("EMAIL") ? QString::fromUtf8("Enviar boletos bancários por email?")
                             : modo == QLatin1String("PDF")   ? QString::fromUtf8("Abrir PDF de boletos bancários?")
                                                              : QString();
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // An unknown mode leaves the question empty and ends like a refusal, without asking. The plain
    // yes/no box stands in when the helper is absent.
    if (pergunta.isEmpty() || !(u ? u->Confirma(pergunta, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(pergunta, QStringLiteral("Pergunta")))) {
        gravaLog();
        return;
    }
    // value(0) gives an empty map when there are no titles, so the title number is empty and the
    // coupon test below is false, with no need for a separate check.
    const QVariantMap primeiro = titulos.value(0);
    const QString titulo = primeiro.value(QStringLiteral("NRO_TIT")).toString().trimmed();
    if (f) f->GravaLog_Geral(QStringLiteral("Bol.Gera"), chave + QStringLiteral(" titulo=") + titulo, false);
    // Committed before the issuing starts, so the log shows the attempt whatever comes of it.
    gravaLog();
    // A coupon's titles are found by their number; the sale's by the sale.
    const bool cupom = primeiro.value(QStringLiteral("TIPO_OP")).toString().trimmed() == QLatin1String("CF") &&
                       primeiro.value(QStringLiteral("NUMERO_CX")).toInt() > 0;
    // The first title decides for the whole set. If it is 'CF' with NUMERO_OP 812 and NUMERO_CX 3,
    // the call gets 812 and an empty type; for sale 500 with its own titles it gets 500 and "NF".
    if (cupom) emiteBoletos(m_ctx, cliente, primeiro.value(QStringLiteral("NUMERO_OP")).toInt(), titulo, QString(), modo);
    else emiteBoletos(m_ctx, cliente, nroVen, titulo, QStringLiteral("NF"), modo);
}

