/*
 * Lists the model 57 CT-e and shows the selected one over several tabs, with buttons to include,
 * print, query, cancel and bill it. The constructor builds the widgets and prepares the queries;
 * the first show configures the buttons, loads the companies and opens the list. mostraCte then
 * fills the boxes and reopens the detail queries for the current row. The handlers take their CT-e
 * from that row, and those that may change data re-read the list afterwards. The emitter window
 * and these handlers share m_registro, which describes the document being sent.
 */
#include "frmCTE.h"

#include "EncenacaoCte.h"
#include "GravacaoCte.h"
#include "PdfTransporte.h"
#include "frmCTE_2G.h"
#include "frmCteDig.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/ColunasGrade.h>
#include <platform/db/DbError.h>
#include <platform/db/Field.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// Hooks shared by all windows of this class and empty until set from outside. The boletos button
// appears only when both are set and temBancoAtivo answers true for the context.
std::function<bool(const Contexto&)> TfrmCTE::temBancoAtivo;
std::function<void(const Contexto&, int, int, const QString&, const QString&, const QString&)> TfrmCTE::emiteBoletos;

namespace {

// Spelled with a lower-case "te", unlike the object name "frmCTE" set in the constructor; the two
// are separate texts.
const QString kChaveForm = QStringLiteral("frmCte");

// The list: the CT-e with their computed texts; the empty lines are the saved filters'.
QString sqlCte()
{
    // A code without a branch in its CASE gives NULL, shown as an empty text. "first 1" keeps each
    // lookup to a single row, as a subquery used as a column must return at most one. The aliases
    // are unquoted, so the database hands them back in upper case, and the grids and boxes ask for
    // TIPOCTE or NOMEMOTORISTA.
    return QStringLiteral(
        "Select c.* ,\n"
        " case c.tipo_serv when 0 then '0 - Normal' when 1 then '1 - Subcontratação' when 2 then '2 - Redespacho' "
        "when 3 then '3 - Redespacho intermediário' end as TipoServico,\n"
        " case c.tipo_cte when 0 then '0 - CT-e Normal' when 1 then '1 - CT-e de complemento de valores' "
        "when 2 then '2 - CT-e de anulação de débito' when 3 then '3 - CT-e substituto do CT-e anulado' end as TipoCte,\n"
        " (select first 1 n.nom_nat from natureza n where n.cod_nat = c.cod_nat) as nomeNatureza,\n"
        " (select first 1 v.nom_ven from vendedores v where v.cod_ven = c.cod_ven) as nomeVendedor,\n"
        " case c.tomador when 0 then '0 - Remetente' when 1 then '1 - Expedidor' when 2 then '2 - Recebedor' "
        "when 3 then '3 - Destinatário' end as nomeTomador,\n"
        " case c.quem_paga when 0 then '0 - Remetente' when 1 then '1 - Destinatário' end as quemPaga,\n"
        " (select first 1 m.nom_mec from mecanico m where m.cod_mec = c.cod_motorista) as nomeMotorista,\n"
        " case c.for_pag when 0 then '0 - CIF - pago' when 1 then '1 - FOB - a pagar' when 2 then '2 - Outros' end as FormaPgto,\n"
        " (select first 1 t.nome from clientesTmp t where t.codigo = c.cod_remet) as Remetente,\n"
        " (select first 1 t.nome from clientesTmp t where t.codigo = c.cod_Desti) as Destinatario\n"
        "from Cte C\n"
        "where c.modelo_cte = 57\n\n\n\n\n\n\n"
        "order by c.Data_emi desc");
}

using vk::nfe::coluna;

} // namespace

TfrmCTE::TfrmCTE(const Contexto& ctx, QWidget* parent) : JanelaLista(ctx, kChaveForm, parent)
{
    setObjectName(QStringLiteral("frmCTE"));
    setWindowTitle(QString::fromUtf8("Emissão de conhecimento de transporte eletrônico - CTe"));
    resize(1180, 640);
    // Set before the emitter window can exist, since criaEmissor hands this same record to it.
    m_registro.TipoDocumento = QStringLiteral("CTE");
    // The default opener uses the desktop's program for the file and tells whether it could be
    // started. It is a replaceable member, which btnPdfClick tests before calling.
    abreArquivo = [](const QString& arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    montaJanela();
}

// The emitter window is both owned by m_emissor and a Qt child of this window. Deleting it here
// takes it off the list of children, so the base destructor does not meet it again. It was also
// given m_registro, which is why the record's table closes after it.
TfrmCTE::~TfrmCTE()
{
    // The emitter window goes first; the detail queries close with the list.
    m_emissor.reset();
    m_registro.CloseFile_tbl();
}

// The order matters: panels before the buttons and tabs placed in them, queries before the grids
// that receive their pointers, and the signals last. The queries only get their text here; the
// details are opened by mostraCte, once a CT-e supplies :nro_cte.
void TfrmCTE::montaJanela()
{
    criaPaineis();
    btnSair = botao(tolBar, "btnSair");
    btnSair->setToolTip(QStringLiteral("Fechar a janela"));
    btnIncluir = botao(tolBar, "btnIncluir", QStringLiteral("Incluir CTE"));
    btnDelete = botao(tolBar, "btnDelete", QStringLiteral("Eliminar CTE"));
    BtnImprime = botao(tolBar, "BtnImprime", QStringLiteral("Imprimir CTE"));
    btnPdf = botao(tolBar, "btnPdf", QStringLiteral("Imprimir PDF"));
    btnBoletos = botao(tolBar, "btnBoletos", QStringLiteral("Imprimir boletos"));
    btnConsultaNFE = botao(tolBar, "btnConsultaNFE", QStringLiteral("Consulta CTE"));
    btnConsultaNFE->setToolTip(QStringLiteral("Consultar CTE na SEFAZ"));
    criaBarras();
    tabLista = aba("tabLista", QStringLiteral("Lista de CTE"));
    tabDados = aba("tabDados", QStringLiteral("Dados"));
    tabPartes = aba("tabPartes", QString::fromUtf8("Remetente / Destinatário / Expedidor / Recebedor"));
    tabNotas = aba("tabNotas", QStringLiteral("Notas Fiscais / Volumes / Unidades"));
    tabValores = aba("tabValores", QStringLiteral("Valores do CTE"));
    tabSeguro = aba("tabSeguro", QStringLiteral("Seguro / Veiculos"));
    tabComplementos = aba("tabComplementos", QStringLiteral("Complementos"));

    TdtmAplicativo& api = m_ctx.modAplicativo();
    m_cte = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    m_cte->setSql(sqlCte());
    // Each detail query runs on the same database and transaction as the list, so list and details
    // read through one transaction.
    auto detalhe = [&](const QString& sql) {
        auto q = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
        q->setSql(sql);
        return q;
    };
    // One table holds the four kinds of detail line, told apart by rotulo_item: NOTA, UNIDADE,
    // SEGURO and VEICULO. QV_CARGA changes its meaning with the kind, a quantity for a unit and
    // the value of the goods for an insurance.
    m_notas = detalhe(QStringLiteral("Select * from cte_item where nro_cte = :nro_cte and rotulo_item = 'NOTA' order by nro_item"));
    m_unidades = detalhe(QStringLiteral("Select cod_unidade, tipo_medida, qv_carga from cte_item where nro_cte = :nro_cte and rotulo_item = 'UNIDADE' "
                                        "order by nro_item"));
    m_seguros = detalhe(QStringLiteral("Select resp_seg, nome_seg, qv_carga, nro_apol from cte_item where nro_cte = :nro_cte and "
                                       "rotulo_item = 'SEGURO' order by nro_item"));
    // The left join keeps a vehicle line whose code is not in the register; it then shows the code
    // with an empty description and plate.
    m_veiculos = detalhe(QStringLiteral("Select i.cod_veiculo, v.desc_vei, v.pla_vei from cte_item i left join veiculos v on i.cod_veiculo = v.cod_vei "
                                        "where i.nro_cte = :nro_cte and i.rotulo_item = 'VEICULO' order by i.nro_item"));
    // The instalments live in the receivables database, on another connection. Without that module
    // m_parcelas stays null, the grid is built without a query and mostraCte skips it.
    if (TdtmReceber* rec = m_ctx.atual(&Contexto::receber)) {
        m_parcelas = std::make_unique<vk::db::Query>(rec->mainDb, &rec->mainTx);
        // Open and received instalments are two tables, joined so that a partly paid CT-e still
        // shows its whole plan. "union all" keeps rows that happen to be equal, and "order by 1"
        // sorts by the instalment number.
        m_parcelas->setSql(QStringLiteral("Select nro_par, data_ven, vlr_par from contasaReceber where tipo_op = 'CTE' and numero_op = :nro_cte\n"
                                          "union all\n"
                                          "Select nro_par, data_ven, vlr_par from contasRecebidas where tipo_op = 'CTE' and numero_op = :nro_cte\n"
                                          "order by 1"));
    }

    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    // Wraps the base method of the same name to give each grid the same regional format. The query
    // may be null, as for the instalments.
    auto grade = [&](QWidget* pai, const char* nome, vk::db::Query* q, const QList<vk::ui::DataGrid::Column>& cols) {
        return JanelaLista::grade(pai, nome, q, cols, formato);
    };
    const auto c = [](const char* titulo, const char* campo, int largura) { return coluna(QString::fromUtf8(titulo), QLatin1String(campo), largura); };
    gridCte = grade(tabLista, "gridCte", m_cte.get(),
                    {c("CTE", "NRO_CTE", 60), c("Emissão", "DATA_EMI", 80), c("Nota", "NRO_NOTA_CTE", 60), c("Chave CTE", "CHAVE_CTE", 330),
                     c("Valor do frete", "VLR_FRE", 90), c("Valor total", "VLR_TOT", 90), c("Remetente", "REMETENTE", 200),
                     c("Destinatário", "DESTINATARIO", 200), c("Cidade inicial", "CID_INI", 140), c("Cidade final", "CID_FIM", 140),
                     c("CFOP", "CFOP_NAT", 50), c("Tipo", "TIPOCTE", 160), c("Tomador", "NOMETOMADOR", 110), c("Quem paga", "QUEMPAGA", 110),
                     c("Motorista", "NOMEMOTORISTA", 160), c("CIF / FOB", "FORMAPGTO", 120)});
    poeLista(gridCte, m_cte.get());

    // "Dados"
    auto* gd = new QGridLayout(tabDados);
    criaCampos(tabDados, gd,
               {{QString::fromUtf8("Número do CTE"), QStringLiteral("NRO_CTE")}, {QString::fromUtf8("Operação"), QStringLiteral("NRO_NOTA_CTE")},
                {QStringLiteral("Modelo"), QStringLiteral("MODELO_CTE")}, {QString::fromUtf8("Série"), QStringLiteral("SERIE_CTE")},
                {QString::fromUtf8("Data de emissão"), QStringLiteral("DATA_EMI")}, {QStringLiteral("Hora"), QStringLiteral("HORA_EMI")},
                {QStringLiteral("Natureza"), QStringLiteral("NOMENATUREZA")}, {QStringLiteral("CFOP"), QStringLiteral("CFOP_NAT")},
                {QString::fromUtf8("Tipo do serviço"), QStringLiteral("TIPOSERVICO")}, {QStringLiteral("Tipo do CTE"), QStringLiteral("TIPOCTE")},
                {QStringLiteral("Chave CTE"), QStringLiteral("CHAVE_CTE")}, {QStringLiteral("Chave CTE referenciado"), QStringLiteral("CHAVE_CTE_REF")},
                {QStringLiteral("Vendedor"), QStringLiteral("NOMEVENDEDOR")}, {QString::fromUtf8("Comissão"), QStringLiteral("COM_VEN")},
                {QString::fromUtf8("Tomador do serviço"), QStringLiteral("NOMETOMADOR")}, {QStringLiteral("E-mail"), QStringLiteral("EMAIL_CTE")},
                {QStringLiteral("UF inicial"), QStringLiteral("UF_INI")}, {QStringLiteral("Cidade inicial"), QStringLiteral("CID_INI")},
                {QStringLiteral("UF final"), QStringLiteral("UF_FIM")}, {QStringLiteral("Cidade final"), QStringLiteral("CID_FIM")},
                {QStringLiteral("Empresa"), QStringLiteral("COD_EMP")}},
               2);
    chkImpresso = new QCheckBox(QStringLiteral("CTE impresso"), tabDados);
    chkImpresso->setObjectName(QStringLiteral("chkImpresso"));
    chkImpresso->setEnabled(false);
    // The 21 boxes above, two to a row, take rows 0 to 10, so the check box goes to row 11.
    // Another pair of fields there means moving this row and the stretch below it.
    gd->addWidget(chkImpresso, 11, 1);
    gd->setRowStretch(12, 1);
    gd->setColumnStretch(4, 1);
    // Found by object name, "edt" followed by the column, so the name depends on the COD_EMP entry
    // in the list above.
    edtEmpresa = findChild<QLineEdit*>(QStringLiteral("edtCOD_EMP"));
    lblEmpresa = nullptr;
    // The caption has no name to look for here; it is recognised as the label whose buddy is the
    // company box. It is kept so that FormActivate can hide it together with the box.
    for (QLabel* l : tabDados->findChildren<QLabel*>())
        if (l->buddy() == edtEmpresa) lblEmpresa = l;
    // The company by its name, its CNPJ beside it, as the entry offers them. Both share the
    // company's cell: a fifth column would squeeze the wide boxes over the second column's captions.
    lblCnpjEmpresa = new QLabel(tabDados);
    lblCnpjEmpresa->setObjectName(QStringLiteral("lblCnpjEmpresa"));
    int linhaEmp = 0, colunaEmp = 0, linhasEmp = 0, colunasEmp = 0;
    // The cell is read while the box is still in the grid; after removeWidget its index and
    // position would be gone. The new row layout with box and CNPJ then goes into that same cell.
    gd->getItemPosition(gd->indexOf(edtEmpresa), &linhaEmp, &colunaEmp, &linhasEmp, &colunasEmp);
    gd->removeWidget(edtEmpresa);
    auto* empresa = new QHBoxLayout;
    empresa->addWidget(edtEmpresa, 1);
    empresa->addWidget(lblCnpjEmpresa);
    gd->addLayout(empresa, linhaEmp, colunaEmp);

    // "Remetente / Destinatário / Expedidor / Recebedor"
    auto* gp = new QGridLayout(tabPartes);
    criaCampos(tabPartes, gp,
               {{QStringLiteral("Remetente"), QStringLiteral("REMETENTE")}, {QString::fromUtf8("Destinatário"), QStringLiteral("DESTINATARIO")},
                {QStringLiteral("Expedidor"), QStringLiteral("COD_EXPED")}, {QStringLiteral("Recebedor"), QStringLiteral("COD_RECEB")},
                {QStringLiteral("Produto predominante"), QStringLiteral("PROD_PREDOM")},
                {QString::fromUtf8("Outras características"), QStringLiteral("OUTR_CARACT")},
                {QStringLiteral("Valor total das mercadorias"), QStringLiteral("VLR_TOT_MERC")}},
               1);
    gp->setRowStretch(8, 1);
    gp->setColumnStretch(2, 1);

    // "Notas Fiscais / Volumes / Unidades"
    auto* gn = new QVBoxLayout(tabNotas);
    gn->addWidget(new QLabel(QStringLiteral("Notas fiscais"), tabNotas));
    gridNota = grade(tabNotas, "gridNota", m_notas.get(),
                     {c("Modelo", "MOD_NOTA", 55), c("Nota", "NRO_NOTA", 70), c("Série", "SERIE_NOTA", 45), c("Data", "DATA_NOTA", 80),
                      c("CFOP", "CFOP_NOTA", 50), c("Peso", "PESO_NOTA", 80), c("Chave NFE", "CHAVE_NFE", 330), c("Produtos", "VLR_PROD", 90),
                      c("Total", "VLR_TOT", 90), c("Base ICMS", "VLR_BC", 90), c("ICMS", "VLR_ICM", 80), c("Base ICMS ST", "VLR_BC_ST", 90),
                      c("ICMS ST", "VLR_ICM_ST", 80)});
    gn->addWidget(gridNota, 2);
    gn->addWidget(new QLabel(QStringLiteral("Unidades de carga"), tabNotas));
    gridUnidade = grade(tabNotas, "gridUnidade", m_unidades.get(),
                        {c("Unidade", "COD_UNIDADE", 60), c("Tipo de medida", "TIPO_MEDIDA", 200), c("Quantidade", "QV_CARGA", 100)});
    gn->addWidget(gridUnidade, 1);

    // "Valores do CTE"
    auto* gv = new QGridLayout(tabValores);
    criaCampos(tabValores, gv,
               {{QStringLiteral("Valor do frete"), QStringLiteral("VLR_FRE")}, {QStringLiteral("Valor do seguro"), QStringLiteral("VLR_SEG")},
                {QStringLiteral("Valor outros"), QStringLiteral("VLR_OUT")}, {QStringLiteral("Frete peso / volume"), QStringLiteral("VLR_PESO_VOL")},
                {QStringLiteral("Valor SEC/CAT"), QStringLiteral("VLR_SEC_CAT")}, {QStringLiteral("Valor despacho"), QStringLiteral("VLR_DESP")},
                {QString::fromUtf8("Valor pedágio"), QStringLiteral("VLR_PEDG")}, {QStringLiteral("Valor desconto"), QStringLiteral("VLR_DESC")},
                {QString::fromUtf8("Valor total da prestação"), QStringLiteral("VLR_TOT")}, {QStringLiteral("Valor a receber"), QStringLiteral("VLR_A_REC")},
                {QStringLiteral("CST ICMS"), QStringLiteral("CST_ICMS")}, {QStringLiteral("% da base do ICMS"), QStringLiteral("ALIQ_RED_BC")},
                {QStringLiteral("Base do ICMS"), QStringLiteral("VLR_BC_ICMS")}, {QString::fromUtf8("Alíquota ICMS"), QStringLiteral("ALIQ_ICMS")},
                {QStringLiteral("Valor do ICMS"), QStringLiteral("VLR_ICMS")}, {QStringLiteral("Forma de pagamento"), QStringLiteral("FORMAPGTO")},
                {QStringLiteral("Quem paga"), QStringLiteral("QUEMPAGA")}},
               2);
    gridParcelas = grade(tabValores, "gridParcelas", m_parcelas.get(),
                         {c("Parcela", "NRO_PAR", 60), c("Vencimento", "DATA_VEN", 90), c("Valor", "VLR_PAR", 100)});
    // The three columns add up to 250 pixels; the minimum of 290 keeps them in view beside the two
    // columns of boxes.
    gridParcelas->setMinimumWidth(290);
    gv->addWidget(new QLabel(QStringLiteral("Parcelas"), tabValores), 0, 4);
    gv->addWidget(gridParcelas, 1, 4, 8, 1);
    gv->setRowStretch(10, 1);
    gv->setColumnStretch(5, 1);

    // "Seguro / Veiculos"
    auto* gs = new QGridLayout(tabSeguro);
    gs->addWidget(new QLabel(QStringLiteral("Seguro"), tabSeguro), 0, 0);
    gridSeguro = grade(tabSeguro, "gridSeguro", m_seguros.get(),
                       {c("Responsável", "RESP_SEG", 90), c("Seguradora", "NOME_SEG", 220), c("Valor da mercadoria", "QV_CARGA", 130),
                        c("Apólice", "NRO_APOL", 140)});
    // Here QV_CARGA is an amount of money, so it gets two decimals. The units grid shows the same
    // column as a quantity and does not get this setting.
    gridSeguro->dataSetModel().setNumberFormat(formato, {{QStringLiteral("QV_CARGA"), 2}});
    gs->addWidget(gridSeguro, 1, 0);
    gs->addWidget(new QLabel(QStringLiteral("Veículos"), tabSeguro), 2, 0);
    gridVeiculos = grade(tabSeguro, "gridVeiculos", m_veiculos.get(),
                         {c("Código", "COD_VEICULO", 60), c("Veículo", "DESC_VEI", 260), c("Placa", "PLA_VEI", 90)});
    gs->addWidget(gridVeiculos, 3, 0);
    auto* gm = new QGridLayout;
    // The inner grid is attached to the tab's layout before it is filled. The driver is a column
    // of the CT-e itself, not one of its detail lines, hence a box and not a grid.
    gs->addLayout(gm, 4, 0);
    criaCampos(tabSeguro, gm, {{QStringLiteral("Motorista"), QStringLiteral("NOMEMOTORISTA")}}, 1);
    gm->setColumnStretch(2, 1);

    // "Complementos"
    auto* gc = new QGridLayout(tabComplementos);
    criaCampos(tabComplementos, gc,
               {{QString::fromUtf8("Características adicionais do transporte"), QStringLiteral("CARAC_ADC")},
                {QString::fromUtf8("Características adicionais do serviço"), QStringLiteral("CARAC_SERV")},
                {QString::fromUtf8("Funcionário emissor"), QStringLiteral("NOME_FUNC")},
                {QString::fromUtf8("Cidade de origem do cálculo do frete"), QStringLiteral("CID_O_C_FRET")},
                {QString::fromUtf8("Cidade de destino do cálculo do frete"), QStringLiteral("CID_D_C_FRET")},
                {QStringLiteral("Detalhes da retirada"), QStringLiteral("LOC_RETIRA")},
                {QStringLiteral("Data prevista de entrega"), QStringLiteral("DATA_PREV")}},
               1);
    // The seven boxes above take rows 0 to 6, which leaves row 7 to the notes.
    gc->addWidget(new QLabel(QString::fromUtf8("Observações"), tabComplementos), 7, 0);
    // The notes can run over several lines, so they get a text area of their own. It is not among
    // the boxes of m_campos, and mostraCte fills it separately.
    edtObs = new QPlainTextEdit(tabComplementos);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setReadOnly(true);
    gc->addWidget(edtObs, 7, 1, 1, 2);
    gc->setRowStretch(7, 1);
    gc->setColumnStretch(2, 1);

    connect(btnSair, &QToolButton::clicked, this, &TfrmCTE::btnSairClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmCTE::btnIncluirClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmCTE::btnDeleteClick);
    connect(BtnImprime, &QToolButton::clicked, this, &TfrmCTE::BtnImprimeClick);
    connect(btnPdf, &QToolButton::clicked, this, &TfrmCTE::btnPdfClick);
    connect(btnBoletos, &QToolButton::clicked, this, &TfrmCTE::btnBoletosClick);
    connect(btnConsultaNFE, &QToolButton::clicked, this, &TfrmCTE::btnConsultaNFEClick);
    ligaLista();
}

// Read-only boxes of the selected CT-e's columns; the keys, names and e-mail wide.
void TfrmCTE::criaCampos(QWidget* aba, QGridLayout* g, const QList<QPair<QString, QString>>& campos, int colunas)
{
    JanelaLista::criaCampos(aba, g, campos, colunas, [](const QString& col) {
        // The width follows the column's name: CHAVE_CTE and NOMENATUREZA get 380 pixels, VLR_TOT
        // and CID_INI 130. A new column with a long text needs a fitting prefix or its own test
        // here.
        const bool largo = col.startsWith(QLatin1String("CHAVE")) || col.startsWith(QLatin1String("NOME")) || col == QLatin1String("REMETENTE") ||
                           col == QLatin1String("DESTINATARIO") || col == QLatin1String("EMAIL_CTE");
        return largo ? 380 : 130;
    });
}

// Runs at every show, also when the window is restored; m_primeiraVez inside FormActivate keeps
// the set-up to the first one.
void TfrmCTE::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TfrmCTE::keyPressEvent(QKeyEvent* e)
{
    // enterAvanca sees the key first. Only a key it does not take reaches QDialog, where Enter
    // could press a default button and Esc closes the window.
    if (!enterAvanca(e)) QDialog::keyPressEvent(e);
}

// Builds the emitter window once and keeps it for later calls. FormActivate tries first, but the
// handlers call it again because that attempt may have failed for want of the fiscal database. A
// set relogio replaces the real clock.
void TfrmCTE::criaEmissor()
{
    if (m_emissor) return;
    m_emissor = std::make_unique<TfrmCTE_2G>(m_ctx.modNfe(), m_registro, relogio ? *relogio : vk::nfe::relogioReal(), pastaPrograma, this);
}

// The one-time set-up, in an order the first display relies on: visibility and company names
// first, then the emitter, the button looks and finally the list. A missing company register or
// fiscal database does not stop it, as both errors are caught here.
void TfrmCTE::FormActivate()
{
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Both hooks are tested before the call, since calling an empty std::function throws.
    btnBoletos->setVisible(temBancoAtivo && emiteBoletos && temBancoAtivo(m_ctx));
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    // Without a configuration store this is false, and the company's box, caption and CNPJ stay
    // hidden.
    const bool porEmpresa = cfg && TextoParaBooleano(cfg->Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")));
    if (edtEmpresa) edtEmpresa->setVisible(porEmpresa);
    if (lblEmpresa) lblEmpresa->setVisible(porEmpresa);
    lblCnpjEmpresa->setVisible(porEmpresa);
    // The names and CNPJ are read once and kept by company code, so changing the row costs no
    // query. A company registered later is not known to a window already set up. Only codes above
    // zero enter, which lets mostraCte use -1 for "no record".
    if (porEmpresa && m_ctx.gerencia) {
        try {
            for (const QVariantMap& l : m_ctx.gerencia->linhas(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("CODIGO"),
                                                               QStringLiteral("CODIGO, NOME, CNPJ")))
                m_empresas.insert(l.value(QStringLiteral("CODIGO")).toInt(),
                                  {l.value(QStringLiteral("NOME")).toString().trimmed(), l.value(QStringLiteral("CNPJ")).toString().trimmed()});
        } catch (const vk::db::DbError&) {
            // No company register: the code stays shown.
        }
    }
    try {
        m_ctx.modNfe().dtmConectBanco(true);
        criaEmissor();
    } catch (const vk::db::DbError&) {
        // No fiscal database: the list still lists; the emitter's buttons tell it when used.
    }
    // Without the dialogs module the buttons keep the captions given in montaJanela and the list
    // works as usual.
    if (u) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("CTe"), btnIncluir, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("CTe"), btnDelete, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("CTe"), BtnImprime, 4, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("PDF"), QStringLiteral("CTe"), btnPdf, 5, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("Boletos"), btnBoletos, 6, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("CTEe"), btnConsultaNFE, 7, tolBar, 0);
        vesteLista(*u, QStringLiteral("Lista de CTE"), QStringLiteral("frmCTE"), 12, {gridCte, gridNota, gridUnidade, gridParcelas, gridVeiculos, gridSeguro});
    }
    // The same statement as in montaJanela is passed in before the first opening. By now
    // m_empresas is loaded, so company names are ready when the boxes are filled.
    preparaLista(u, sqlCte());
    reabre();
    gridCte->setFocus();
}

// A positive code selects that CT-e after the re-read, such as one just included; otherwise the
// current one is selected again. The code is copied before the list is re-read, because afterwards
// the current row may be another. A CT-e deleted meanwhile simply matches no row.
void TfrmCTE::reabre(int codigo)
{
    const int antes = codigo > 0 ? codigo : codigoAtual();
    releLista([antes](const vk::ui::DataSetModel& m, int r) { return m.value(r, QStringLiteral("NRO_CTE")).toInt() == antes; });
}

// A missing or null value converts to 0, so the handlers take a code of 0 or less as "no CT-e
// selected".
int TfrmCTE::codigoAtual() const
{
    return campo("NRO_CTE").toInt();
}

// Brings the tabs in line with the current row: the text boxes first, then company, printed mark
// and notes, then the detail queries. Without a valid row it empties everything, so nothing of the
// previous CT-e remains on screen.
void TfrmCTE::mostraCte()
{
    const int r = gridCte->currentRecordRow();
    const auto& m = gridCte->dataSetModel();
    const bool tem = r >= 0 && r < m.rowCount();
    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    for (const auto& [col, caixa] : m_campos) {
        const QVariant v = tem ? m.value(r, col) : QVariant();
        QString t;
        // Amounts and rates are told by the column's name. On an existing CT-e a null VLR_SEG
        // shows as zero with two decimals, since this test comes before the one for null; without
        // a record the box stays empty.
        const bool dinheiro = col.startsWith(QLatin1String("VLR_")) || col.startsWith(QLatin1String("ALIQ_")) || col == QLatin1String("COM_VEN");
        if (dinheiro) caixa->setAlignment(Qt::AlignRight);
        if (dinheiro && tem) t = vk::ui::formatNumber(vk::decimalOf(v).value_or(vk::Decimal()), 2, formato);
        else if (v.isNull()) t.clear();
        else if (v.typeId() == QMetaType::QDate) t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else t = vk::db::Field::textOf(v).trimmed();
        caixa->setText(t);
        // Setting a text leaves the cursor at its end; moving it to the start shows the beginning
        // of a text longer than its box.
        caixa->setCursorPosition(0);
    }
    // The company by its name and CNPJ; a code the register lacks stays shown as it is.
    QString cnpj;
    // Runs after the loop, which has already written the plain code into the company box, and
    // replaces it with the name. When companies are not in use the table is empty and nothing is
    // replaced. The -1 for "no record" matches no key.
    if (const auto e = m_empresas.constFind(tem ? m.value(r, QStringLiteral("COD_EMP")).toInt() : -1); e != m_empresas.constEnd()) {
        if (auto* caixa = qobject_cast<QLineEdit*>(edtEmpresa)) {
            caixa->setText(e->first);
            caixa->setCursorPosition(0);
        }
        cnpj = e->second;
    }
    lblCnpjEmpresa->setText(cnpj.isEmpty() ? QString() : QStringLiteral("CNPJ: ") + cnpj);
    // Trimmed before comparing, as a text column padded with blanks would not equal "T".
    chkImpresso->setChecked(tem && vk::db::Field::textOf(m.value(r, QStringLiteral("CTE_IMP"))).trimmed() == QLatin1String("T"));
    edtObs->setPlainText(tem ? vk::db::Field::textOf(m.value(r, QStringLiteral("OBS_FRETE"))) : QString());
    for (vk::db::Query* q : {m_notas.get(), m_unidades.get(), m_seguros.get(), m_veiculos.get(), m_parcelas.get()}) {
        if (!q) continue;
        // Closed before the new code is bound, and left closed when there is no record, so its
        // grid has no lines of the previous CT-e to show.
        if (q->Active()) q->Close();
        if (!tem) continue;
        // The titles carry the code as text (NUMERO_OP); the lines as a number.
        q->setParams({{QStringLiteral("nro_cte"), q == m_parcelas.get() ? QVariant(QString::number(codigoAtual())) : QVariant(codigoAtual())}});
        q->Open();
    }
    // The grids are redrawn only after all the queries were reopened or closed. gridCte is left
    // out, since its rows did not change here.
    for (vk::ui::DataGrid* g : {gridNota, gridUnidade, gridParcelas, gridVeiculos, gridSeguro}) g->refresh();
}

// Gives the CNPJ of the selected CT-e's company, which the emitter calls take to tell whose
// document is meant. It reads the current row, so callers fetch it before re-reading the list.
// Empty when the functions module is not in use.
QString TfrmCTE::cnpjDoCte() const
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    return f ? f->Load_CNPJ_Empresa(campo("COD_EMP").toInt()) : QString();
}

void TfrmCTE::btnIncluirClick()
{
    // The value used when the fiscal database cannot be reached: the failed read is caught, and a
    // CT-e can still be entered. The lookup goes by the company of the CT-e selected at this
    // moment.
    int regime = 3;
    try {
        regime = m_ctx.modNfe().RegimeTributacao(cnpjDoCte());
    } catch (const vk::db::DbError&) {
    }
    TfrmCteDig form(m_ctx, regime, this);
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->ConfigFormVorlenModal(&form, geometry().y(), geometry().x(), height(), width(), QStringLiteral("formFilho"));
    // The list is re-read only when the entry was accepted, with the cursor going to the code just
    // stored.
    if (vk::ui::execModal(form) == QDialog::Accepted) reabre(form.codigoGravado());
}

// Takes the selected CT-e through number, staging, sending, storing the key and clean-up. The
// first two steps can stop the run; from the sending on there is no early return, so a refused
// CT-e is cleared from the staging like a confirmed one. A set rodaEmissor takes the place of the
// emitter's own PrintCte.
void TfrmCTE::BtnImprimeClick()
{
    const int codigo = codigoAtual();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (codigo <= 0 || !f) return;
    criaEmissor();
    // 1. The fiscal number, at the first print; kept even when the CT-e is then not sent.
    const vk::cte::NumeroCte n = vk::cte::NumeraCte(m_ctx, *f, codigo);
    // Nothing is staged yet, so stopping here needs no clean-up beyond telling the reason and
    // re-reading the list.
    if (!n) {
        aviso(n.motivo());
        reabre();
        return;
    }
    // 2. The staging and the document record.
    const QString cnpj = cnpjDoCte();
    const vk::cte::CteEncenado e = vk::cte::EncenaCte(m_ctx, codigo, cnpj);
    // The number from step 1 may already be stored on the CT-e; the re-read brings it into the
    // list although nothing was sent.
    if (!e) {
        aviso(e.motivo());
        reabre();
        return;
    }
    vk::cte::RegistraCte(m_registro, e);
    // 3. The emitter window sends, collects the replies and keeps DANFECTE.
    if (rodaEmissor) rodaEmissor(*m_emissor);
    else m_emissor->PrintCte();
    // 4. Confirmed: its key on the CT-e.
    vk::cte::EmissorTransporte& emissor = m_emissor->emissor();
    // Asked of the emitter only after its window has finished. Without a confirmation the CT-e
    // gets no key, but the clean-up below still runs.
    if (emissor.CteValido()) {
        QString chave;
        // The document is addressed by number, series and model 57, and the key comes back in the
        // third argument. It is read before ResetBancoDeDados runs for the same document.
        emissor.Numero_do_Status(cnpj, QStringLiteral("Chave_CTE"), chave, {e.numero, e.serie, 57});
        const vk::Gravacao g = vk::cte::MarcaCteEmitido(m_ctx, codigo, chave);
        // A failure to store the key is reported without returning, so the reset and the closing
        // of the record still follow.
        if (!g) aviso(g.motivo());
    }
    // 5. Nothing of it stays staged.
    emissor.ResetBancoDeDados(e.numero, e.serie, e.id, 57, cnpj);
    // The record is shared with the emitter window, which lives on after this print; closing its
    // table here ends this document's use of it.
    m_registro.CloseFile_tbl();
    reabre(codigo);
}

// Asks for the state of a CT-e that already has a fiscal number, then re-reads the list because
// the answer may have changed what is stored.
void TfrmCTE::btnConsultaNFEClick()
{
    const int numero = campo("NRO_NOTA_CTE").toInt();
    // NRO_NOTA_CTE is filled at the first print; until then it reads as 0 and there is nothing to
    // ask about.
    if (codigoAtual() <= 0 || numero <= 0) return;
    criaEmissor();
    m_emissor->comandos().ConsultarCte(QStringLiteral("ENVIAR"), cnpjDoCte(), {numero, campo("SERIE_CTE").toInt(), 57});
    reabre();
}

// Passes the emitter's two parts, a way to show messages and a way to open the file. The opener
// answers false when abreArquivo is not set. The list is not re-read afterwards.
void TfrmCTE::btnPdfClick()
{
    const int numero = campo("NRO_NOTA_CTE").toInt();
    if (codigoAtual() <= 0 || numero <= 0) return; // never printed: no PDF
    criaEmissor();
    vk::cte::Open_PDF_CTE_MDFE(m_emissor->emissor(), m_emissor->comandos(), QStringLiteral("ENVIAR"), cnpjDoCte(),
                               {numero, campo("SERIE_CTE").toInt(), 57}, [](const QString& t) { MensagemAtencao(t); },
                               [this](const QString& arquivo) { return abreArquivo && abreArquivo(arquivo); });
}

// Works from the least to the most binding step: question, check for received instalments,
// cancellation, and only then the deletion. A no at any of the first three leaves the CT-e in
// place. The checks come first because a cancellation at the authority cannot be undone by keeping
// the local record.
void TfrmCTE::btnDeleteClick()
{
    const int codigo = codigoAtual();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (codigo <= 0 || !f) return;
    if (!pergunta(QString::fromUtf8("Eliminar CTE Nº ") + QString::number(codigo))) return;
    // A received instalment keeps the CT-e: checked before the authority is asked to cancel it.
    {
        TdtmReceber& rec = m_ctx.modReceber();
        // NUMERO_OP holds the code as text, so it is bound as a string, as mostraCte does for the
        // instalments. TIPO_OP is needed because other kinds of operation may carry the same
        // number.
        vk::db::Query q(rec.mainDb, QStringLiteral("SELECT COUNT(*) FROM CONTASRECEBIDAS WHERE TIPO_OP = 'CTE' AND NUMERO_OP = :n"),
                        {{QStringLiteral("n"), QString::number(codigo)}}, &rec.mainTx);
        q.Open();
        const bool recebida = q.Fields(0).AsInteger() > 0;
        q.Close();
        if (recebida) {
            aviso(vk::cte::kCteComParcelaRecebida);
            return;
        }
    }
    criaEmissor();
    // Number, series and CNPJ are copied from the row now and serve both the cancellation and the
    // reading of the state that follows.
    const int numero = campo("NRO_NOTA_CTE").toInt(), serie = campo("SERIE_CTE").toInt();
    const QString cnpj = cnpjDoCte();
    // Without a successful answer the deletion does not go on, so a CT-e whose cancellation failed
    // keeps its local record.
    if (!m_emissor->comandos().CancelarCTE(QStringLiteral("ENVIAR"), cnpj, {numero, serie, 57})) return;
    // Only a number that never reached the authority goes back to be used again: the state is
    // read after the cancellation, which may have found a sent CT-e authorised and cancelled it.
    QString estado;
    m_emissor->emissor().Numero_do_Status(cnpj, QStringLiteral("Status_CTE"), estado, {numero, serie, 57});
    // An empty state converts to 0, so a CT-e with no recorded state gives its number back, as
    // does state 1. From 2 upwards the number stays used.
    const bool devolve = estado.toInt() < 2;
    const vk::Gravacao g = vk::cte::EliminaCte(m_ctx, *f, codigo, devolve);
    if (!g) aviso(g.motivo());
    // The deleted code is no longer in the list, so no row matches it and the previous selection
    // is not restored.
    reabre();
}

// Offers the bank slips only for FOR_PAG 1, the "FOB - a pagar" of the list's statement. A null
// FOR_PAG reads as 0 and is therefore turned away too.
void TfrmCTE::btnBoletosClick()
{
    const int codigo = codigoAtual();
    if (codigo <= 0 || !btnBoletos->isVisible() || !emiteBoletos || campo("FOR_PAG").toInt() != 1) return;
    if (!pergunta(QString::fromUtf8("Imprimir boletos bancários?"))) return;
    // Takes the open title with the lowest instalment number. If instalment 1 was received and 2
    // and 3 are open, the row of 2 supplies the title number and the customer.
    const QVariantMap t = m_ctx.modReceber().primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("TIPO_OP = 'CTE' AND NUMERO_OP = :n"),
                                                           {{QStringLiteral("n"), QString::number(codigo)}}, QStringLiteral("NRO_TIT, COD_CLI"),
                                                           QStringLiteral("NRO_PAR"));
    if (t.isEmpty()) return; // every title received
    // The hook gets the customer, the CT-e's code and this first open title, with "CTE" naming the
    // kind of operation as TIPO_OP does.
    emiteBoletos(m_ctx, t.value(QStringLiteral("COD_CLI")).toInt(), codigo, vk::db::Field::textOf(t.value(QStringLiteral("NRO_TIT"))).trimmed(),
                 QStringLiteral("CTE"), QStringLiteral("NULA"));
}
