/*
 * Shows the MDF-e manifests, which are the rows of table Cte with model 58, and lets the user
 * print, consult, end, delete or open as PDF the selected one. The constructor builds the widgets
 * and prepares the queries; the first show runs FormActivate, which creates the emitter window and
 * loads the list. mostraMdfe copies the selected row to the other tabs and reopens the three
 * detail queries for it. The actions read the manifest from the selected row, work through the
 * emitter over the shared m_registro, write the result back with the vk::mdfe functions and reload
 * the list, except the PDF, which stores nothing.
 */
#include "frmMDFe.h"

#include "EncenacaoCte.h"
#include "MdfeLista.h"
#include "PdfTransporte.h"
#include "frmCTE_2G.h"

#include <base/frmfuncvkq.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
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

namespace {

// Also the key under which the column layouts of the four grids are saved in done, so a new value
// would no longer find the stored ones.
const QString kChaveForm = QStringLiteral("frmMDFe");
// Fiscal model of the MDF-e, part of the number, series and model key used in the lookups below.
// sqlMdfe spells the same 58 inside its text, so the two must change together.
constexpr int kModelo = 58;

// The list: the manifests with their computed texts; the empty lines are the saved filters'.
QString sqlMdfe()
{
    // nro_cte is the internal code, not the fiscal number, which is in NRO_NOTA_CTE. The two cases
    // give null outside 1 and 2, so the box stays empty; a vlr_fre of 2 gives '02 - Toneladas'.
    // The "first 1" subselects keep one line per manifest even if a code is repeated in the joined
    // table, and give null when it is not found.
    return QString::fromUtf8(
        "Select m.* ,\n"
        " case m.tipo_serv when 1 then '1 - Prestador de serviço de transporte' when 2 then '2 - Transportador de carga própria' "
        "end as TipoEmissor,\n"
        " case cast(m.vlr_fre as integer) when 1 then '01 - Kilos' when 2 then '02 - Toneladas' end as TipoPeso,\n"
        " (select first 1 t.nome from clientesTmp t where t.codigo = m.cod_remet) as Contratante,\n"
        " (select first 1 e.nom_mec from mecanico e where e.cod_mec = m.cod_motorista) as nomeMotorista\n"
        "from Cte m\n"
        "where m.modelo_cte = 58 \n\n\n\n\n\n\n"
        "order by m.nro_cte");
}

using vk::nfe::coluna;

} // namespace

// Builds the window without opening a query: data is read only from FormActivate on, at the first
// show. Until then the caller can still replace the hooks abreArquivo, abreDigitacao, rodaEmissor
// and relogio.
TfrmMDFe::TfrmMDFe(const Contexto& ctx, QWidget* parent) : JanelaLista(ctx, kChaveForm, parent)
{
    setObjectName(QStringLiteral("frmMDFe"));
    setWindowTitle(QString::fromUtf8("Manifestação de Documento Fiscal - MDFe"));
    resize(1180, 640);
    m_registro.TipoDocumento = QStringLiteral("MDFE");
    // fromLocalFile is needed for plain paths: parsed as a URL, a drive letter such as C: would be
    // taken for the scheme.
    abreArquivo = [](const QString& arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    montaJanela();
}

// The emitter window has this window as its Qt parent and is also owned by m_emissor. Resetting it
// here takes it off the list of children before the base destructor deletes them, and ends it
// before the tables of m_registro, with which it was constructed, are closed.
TfrmMDFe::~TfrmMDFe()
{
    // The emitter window goes first; the detail queries close with the list.
    m_emissor.reset();
    m_registro.CloseFile_tbl();
}

// The order counts: the queries exist before the grids that receive their raw pointers, the tabs
// before the fields placed on them, and edtEmpresa is looked up only after criaCampos has made it.
void TfrmMDFe::montaJanela()
{
    criaPaineis();
    btnSair = botao(tolBar, "btnSair");
    btnSair->setToolTip(QStringLiteral("Fechar a janela"));
    btnIncluir = botao(tolBar, "btnIncluir", QStringLiteral("Incluir MDFe"));
    btnDelete = botao(tolBar, "btnDelete", QStringLiteral("Eliminar MDFe"));
    BtnImprime = botao(tolBar, "BtnImprime", QStringLiteral("Imprimir MDFe"));
    btnPdf = botao(tolBar, "btnPdf", QStringLiteral("PDF MDFe"));
    btnConsultarNfe = botao(tolBar, "btnConsultarNfe", QStringLiteral("Consultar MDFe"));
    btnConsultarNfe->setToolTip(QStringLiteral("Consultar MDFe na SEFAZ"));
    btnEncerraMdfe = botao(tolBar, "btnEncerraMdfe", QStringLiteral("Encerra MDFe"));
    criaBarras();
    tabLista = aba("tabLista", QStringLiteral("Lista de MDF-e"));
    tabDados = aba("tabDados", QStringLiteral("Dados"));
    tabValores = aba("tabValores", QStringLiteral("Valores do MDF-e"));
    tabItens = aba("tabItens", QStringLiteral("Notas / Veiculos / Seguro"));

    // The list and the three detail queries share the main database and its transaction, so a
    // manifest and its items are read in the same transaction.
    TdtmAplicativo& api = m_ctx.modAplicativo();
    m_mdfe = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    m_mdfe->setSql(sqlMdfe());
    // Only sets the text; mostraMdfe gives :nro_cte its value and opens the query when a manifest
    // is selected.
    auto detalhe = [&](const QString& sql) {
        auto q = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
        q->setSql(sql);
        return q;
    };
    // Notes, vehicles and insurance are all lines of cte_item, told apart by rotulo_item and kept
    // in typing order by nro_item.
    m_notas = detalhe(QStringLiteral("Select mod_nota, nro_nota, serie_nota, data_nota, cfop_nota, peso_nota, chave_nfe, vlr_prod, vlr_tot, vlr_bc, "
                                     "vlr_icm, vlr_bc_st, vlr_icm_st from cte_item where nro_cte = :nro_cte and rotulo_item = 'NOTA' order by nro_item"));
    // The left join keeps a vehicle line whose code is no longer in veiculos; it then shows
    // without description and plate.
    m_veiculos = detalhe(QStringLiteral("Select i.cod_veiculo, v.desc_vei, v.pla_vei from cte_item i left join veiculos v on i.cod_veiculo = v.cod_vei "
                                        "where i.nro_cte = :nro_cte and i.rotulo_item = 'VEICULO' order by i.nro_item"));
    // The insurance lines reuse columns made for other items: chave_nfe holds the endorsement
    // number and tipo_medida the insurer's CNPJ. The aliases are the names the grid below binds
    // to, so renaming one empties its column.
    m_seguros = detalhe(QStringLiteral("Select resp_seg, nome_seg, qv_carga, nro_apol, chave_nfe as Averbacao, tipo_medida as cnpjEmp, cpfcnpj_resp "
                                       "from cte_item where nro_cte = :nro_cte and rotulo_item = 'SEGURO' order by nro_item"));

    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    // Hides the base method of the same name to add the common number format, hence the qualified
    // call inside.
    auto grade = [&](QWidget* pai, const char* nome, vk::db::Query* q, const QList<vk::ui::DataGrid::Column>& cols) {
        return JanelaLista::grade(pai, nome, q, cols, formato);
    };
    // Titles carry accents and are decoded as UTF-8; field names are plain ASCII.
    const auto c = [](const char* titulo, const char* campo, int largura) { return coluna(QString::fromUtf8(titulo), QLatin1String(campo), largura); };
    // The column titled "MDF-e" is the internal code that codigoAtual reads; "Número" is the
    // fiscal number, which a manifest receives only at its first print.
    gridMDFe = grade(tabLista, "gridMDFe", m_mdfe.get(),
                     {c("MDF-e", "NRO_CTE", 60), c("Número", "NRO_NOTA_CTE", 60), c("Série", "SERIE_CTE", 45), c("Data de emissão", "DATA_EMI", 110),
                      c("Hora", "HORA_EMI", 60), c("Status", "STATUS", 100), c("Chave MDF-e", "CHAVE_CTE", 350), c("Peso / Volume", "VLR_PESO_VOL", 100),
                      c("Valor total", "VLR_TOT", 100), c("Cidade inicial", "CID_INI", 150), c("Estado", "UF_INI", 50),
                      c("Cidade final", "CID_FIM", 150), c("Estado", "UF_FIM", 50), c("Produto predominante", "PROD_PREDOM", 200)});
    poeLista(gridMDFe, m_mdfe.get());

    // "Dados": the loading and unloading towns side by side, then the long texts across.
    auto* vd = new QVBoxLayout(tabDados);
    auto* gd = new QGridLayout;
    vd->addLayout(gd);
    // Several columns of Cte have another meaning for a manifest: CARAC_SERV and CARAC_ADC are the
    // postal codes of the loading and unloading towns, CID_O_C_FRET and COD_NAT their town codes.
    // btnEncerraMdfeClick sends this COD_NAT.
    criaCampos(tabDados, gd,
               {{QString::fromUtf8("Município de carregamento"), QStringLiteral("CID_INI")}, {QStringLiteral("Estado"), QStringLiteral("UF_INI")},
                {QStringLiteral("Codigo"), QStringLiteral("CID_O_C_FRET")}, {QStringLiteral("CEP"), QStringLiteral("CARAC_SERV")},
                {QString::fromUtf8("Data de emissão"), QStringLiteral("DATA_EMI")}, {QString::fromUtf8("Hora da saída"), QStringLiteral("HORA_EMI")},
                {QStringLiteral("Data inicio da viagem"), QStringLiteral("DATA_PREV")},
                {QString::fromUtf8("Município de descarregamento"), QStringLiteral("CID_FIM")}, {QStringLiteral("Estado"), QStringLiteral("UF_FIM")},
                {QStringLiteral("Codigo"), QStringLiteral("COD_NAT")}, {QStringLiteral("CEP"), QStringLiteral("CARAC_ADC")},
                {QString::fromUtf8("Número do MDF-e"), QStringLiteral("NRO_NOTA_CTE")}, {QString::fromUtf8("Série"), QStringLiteral("SERIE_CTE")},
                {QStringLiteral("Status"), QStringLiteral("STATUS")}},
               2);
    gd->setColumnStretch(4, 1);
    auto* gl = new QGridLayout;
    vd->addLayout(gl);
    // These four fields take rows 0 to 3, one per row; the check box and the route are placed by
    // hand on rows 4 and 5, so a field added here must push them down.
    criaCampos(tabDados, gl,
               {{QStringLiteral("Contratante"), QStringLiteral("CONTRATANTE")},
                {QStringLiteral("Tipo de emissor de documento"), QStringLiteral("TIPOEMISSOR")},
                {QStringLiteral("Chave MDF-e"), QStringLiteral("CHAVE_CTE")}, {QStringLiteral("Empresa"), QStringLiteral("COD_EMP")}},
               1);
    chkImpresso = new QCheckBox(QStringLiteral("MDFe impresso"), tabDados);
    chkImpresso->setObjectName(QStringLiteral("chkImpresso"));
    // Display only: mostraMdfe sets it from CTE_IMP.
    chkImpresso->setEnabled(false);
    gl->addWidget(chkImpresso, 4, 1);
    gl->addWidget(new QLabel(QStringLiteral("Estados que fazem parte da rota"), tabDados), 5, 0);
    edtRota = new QPlainTextEdit(tabDados);
    edtRota->setObjectName(QStringLiteral("edtRota"));
    edtRota->setReadOnly(true);
    edtRota->setMaximumHeight(90);
    gl->addWidget(edtRota, 5, 1);
    gl->setColumnStretch(2, 1);
    vd->addStretch(1);
    // criaCampos names a box "edt" plus its column, which is how the company box is found again.
    // It is kept, with its label, because FormActivate shows or hides the pair.
    edtEmpresa = findChild<QLineEdit*>(QStringLiteral("edtCOD_EMP"));
    for (QLabel* l : tabDados->findChildren<QLabel*>())
        if (l->buddy() == edtEmpresa) lblEmpresa = l;

    // "Valores do MDF-e"
    auto* gv = new QGridLayout(tabValores);
    // Six fields on rows 0 to 5; the remarks follow on the fixed row 6, which takes the spare
    // height.
    criaCampos(tabValores, gv,
               {{QStringLiteral("Valor total da carga"), QStringLiteral("VLR_TOT")}, {QStringLiteral("Peso total da carga"), QStringLiteral("VLR_PESO_VOL")},
                {QStringLiteral("Tipo de peso"), QStringLiteral("TIPOPESO")}, {QStringLiteral("Produto predominante"), QStringLiteral("PROD_PREDOM")},
                {QStringLiteral("Tipo de carga"), QStringLiteral("OUTR_CARACT")}, {QStringLiteral("Motorista"), QStringLiteral("NOMEMOTORISTA")}},
               1);
    gv->addWidget(new QLabel(QString::fromUtf8("Observações gerais"), tabValores), 6, 0);
    edtObs = new QPlainTextEdit(tabValores);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setReadOnly(true);
    gv->addWidget(edtObs, 6, 1, 1, 2);
    gv->setRowStretch(6, 1);
    gv->setColumnStretch(2, 1);

    // "Notas / Veiculos / Seguro"
    auto* gi = new QVBoxLayout(tabItens);
    gi->addWidget(new QLabel(QStringLiteral("Notas fiscais / CT-e"), tabItens));
    gridNotas = grade(tabItens, "gridNotas", m_notas.get(),
                      {c("Modelo", "MOD_NOTA", 55), c("Nota Fiscal", "NRO_NOTA", 80), c("Série", "SERIE_NOTA", 45), c("Data", "DATA_NOTA", 85),
                       c("Chave NFE", "CHAVE_NFE", 350), c("Peso", "PESO_NOTA", 100), c("Total Produtos", "VLR_PROD", 110),
                       c("Total Nota", "VLR_TOT", 110)});
    gi->addWidget(gridNotas, 2);
    gi->addWidget(new QLabel(QString::fromUtf8("Veículos"), tabItens));
    gridVeiculos = grade(tabItens, "gridVeiculos", m_veiculos.get(),
                         {c("Código", "COD_VEICULO", 60), c("Veículo", "DESC_VEI", 300), c("Placa", "PLA_VEI", 100)});
    gi->addWidget(gridVeiculos, 1);
    gi->addWidget(new QLabel(QStringLiteral("Seguro"), tabItens));
    gridSeguro = grade(tabItens, "gridSeguro", m_seguros.get(),
                       {c("Responsável", "RESP_SEG", 90), c("CNPJ da seguradora", "CNPJEMP", 130), c("Seguradora", "NOME_SEG", 250),
                        c("Apólice", "NRO_APOL", 130), c("CNPJ /CPF do responsável", "CPFCNPJ_RESP", 170), c("Número de averbaçao", "AVERBACAO", 310)});
    gi->addWidget(gridSeguro, 1);

    connect(btnSair, &QToolButton::clicked, this, &TfrmMDFe::btnSairClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmMDFe::btnIncluirClick);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmMDFe::btnDeleteClick);
    connect(BtnImprime, &QToolButton::clicked, this, &TfrmMDFe::BtnImprimeClick);
    connect(btnPdf, &QToolButton::clicked, this, &TfrmMDFe::btnPdfClick);
    connect(btnConsultarNfe, &QToolButton::clicked, this, &TfrmMDFe::btnConsultarNfeClick);
    connect(btnEncerraMdfe, &QToolButton::clicked, this, &TfrmMDFe::btnEncerraMdfeClick);
    ligaLista();
}

// Read-only boxes of the selected manifest's columns; the key and the contracting party widest.
void TfrmMDFe::criaCampos(QWidget* aba, QGridLayout* g, const QList<QPair<QString, QString>>& campos, int colunas)
{
    JanelaLista::criaCampos(aba, g, campos, colunas, [](const QString& col) {
        // The match is on the upper-case column name. CID_INI gets 300, UF_INI 130, and CHAVE_CTE
        // gets 420 because the exact names are tested before the wide group.
        const bool largo = col.startsWith(QLatin1String("CHAVE")) || col.startsWith(QLatin1String("NOME")) || col.startsWith(QLatin1String("CID_")) ||
                           col == QLatin1String("CONTRATANTE") || col == QLatin1String("TIPOEMISSOR") || col == QLatin1String("PROD_PREDOM") ||
                           col == QLatin1String("OUTR_CARACT");
        return col == QLatin1String("CHAVE_CTE") || col == QLatin1String("CONTRATANTE") ? 420 : largo ? 300 : 130;
    });
}

// Qt sends this at each show, also after the window was hidden; FormActivate itself makes sure
// that its work runs once.
void TfrmMDFe::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Keys that enterAvanca does not take must still reach QDialog, which handles Escape among others.
void TfrmMDFe::keyPressEvent(QKeyEvent* e)
{
    if (!enterAvanca(e)) QDialog::keyPressEvent(e);
}

// Accepting, rejecting and closing the dialog all pass here, so it is the one place to save the
// layouts. A window whose FormActivate never ran saves nothing, since its grids still have only
// their built-in columns.
void TfrmMDFe::done(int r)
{
    // The grids' column layouts are kept for the next opening.
    if (!m_primeiraVez)
        if (Tger_uteis* u = m_ctx.dialogosEmUso()) {
            // The try surrounds the whole loop: a database error at one grid also skips the grids
            // after it, and the window closes all the same.
            try {
                for (vk::ui::DataGrid* g : {gridMDFe, gridNotas, gridVeiculos, gridSeguro}) u->ConfigColunasGrid(g, QStringLiteral("Save"), kChaveForm, true);
            } catch (const vk::db::DbError&) {
                // A layout not kept is no reason to keep the window open.
            }
        }
    QDialog::done(r);
}

// Creates the emitter window once and does nothing on later calls, so the actions can call it
// freely, including when the attempt in FormActivate failed. The clock and pastaPrograma are read
// at this moment; changing them afterwards has no effect on an emitter already made. Without
// relogio the real clock is used.
void TfrmMDFe::criaEmissor()
{
    if (m_emissor) return;
    m_emissor = std::make_unique<TfrmCTE_2G>(m_ctx.modNfe(), m_registro, relogio ? *relogio : vk::nfe::relogioReal(), pastaPrograma, this);
}

// First-show setup, guarded by m_primeiraVez, which is cleared at the start so that a second show
// during the setup does not repeat it. The columns and buttons are dressed before the list is read
// by reabre.
void TfrmMDFe::FormActivate()
{
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Without an entry window to call there is nothing the button could open.
    btnIncluir->setVisible(bool(abreDigitacao));
    ConfigGeralStore* cfg = m_ctx.atual(&Contexto::config);
    // Without a configuration store the answer is false and the company box stays hidden.
    const bool porEmpresa = cfg && TextoParaBooleano(cfg->Busca_Valor_Referencia(QStringLiteral("chkCtrl_x_Estoque")));
    if (edtEmpresa) edtEmpresa->setVisible(porEmpresa);
    if (lblEmpresa) lblEmpresa->setVisible(porEmpresa);
    try {
        // The connection comes before the emitter, which is built on this same module. If either
        // throws, m_emissor stays empty and estadoAtual answers 0 until an action creates it.
        m_ctx.modNfe().dtmConectBanco(true);
        criaEmissor();
    } catch (const vk::db::DbError&) {
        // No fiscal database: the list still lists; the emitter's buttons tell it when used.
    }
    if (u) {
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("MDFe"), btnIncluir, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("MDFe"), btnDelete, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Imprimir"), QStringLiteral("MDFe"), BtnImprime, 4, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("PDF"), QStringLiteral("MDFe"), btnPdf, 5, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Consultar"), QStringLiteral("MDFe"), btnConsultarNfe, 6, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Editar"), QStringLiteral("- Encerra MDFe"), btnEncerraMdfe, 7, tolBar, 0);
        vesteLista(*u, QStringLiteral("Lista de MDF-e"), kChaveForm, 12, {gridMDFe, gridNotas, gridVeiculos, gridSeguro});
    }
    preparaLista(u, sqlMdfe());
    reabre();
    gridMDFe->setFocus();
}

// Reloads the list and looks for the row to select by its internal code. A positive codigo wins:
// reabre(57) looks for manifest 57, just stored. Otherwise the code of the current row is used.
void TfrmMDFe::reabre(int codigo)
{
    // Read before the reload, which replaces the rows codigoAtual looks at, and captured by value
    // for the search.
    const int antes = codigo > 0 ? codigo : codigoAtual();
    releLista([antes](const vk::ui::DataSetModel& m, int r) { return m.value(r, QStringLiteral("NRO_CTE")).toInt() == antes; });
}

// Gives 0 when no manifest is selected or the column is empty; the actions test for that before
// doing anything.
int TfrmMDFe::codigoAtual() const
{
    return campo("NRO_CTE").toInt();
}

// Copies the current row to the read-only boxes and reopens the details. With an empty list or no
// current row it clears everything, so that nothing of the previous manifest stays on the tabs.
void TfrmMDFe::mostraMdfe()
{
    const int r = gridMDFe->currentRecordRow();
    const auto& m = gridMDFe->dataSetModel();
    const bool tem = r >= 0 && r < m.rowCount();
    const vk::ui::NumberFormat formato = vk::ui::regionalFormat();
    for (const auto& [col, caixa] : m_campos) {
        const QVariant v = tem ? m.value(r, col) : QVariant();
        QString t;
        // Only these two are formatted as numbers. With a row selected, a null amount becomes zero
        // and shows as such, while a null in another column leaves its box empty.
        const bool numero = col == QLatin1String("VLR_TOT") || col == QLatin1String("VLR_PESO_VOL");
        if (numero) caixa->setAlignment(Qt::AlignRight);
        // The weight keeps its four decimals, the value its cents.
        if (numero && tem) t = vk::ui::formatNumber(vk::decimalOf(v).value_or(vk::Decimal()), col == QLatin1String("VLR_TOT") ? 2 : 4, formato);
        else if (v.isNull()) t.clear();
        else if (v.typeId() == QMetaType::QDate) t = v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        else t = vk::db::Field::textOf(v).trimmed();
        caixa->setText(t);
        // setText leaves the cursor at the end, which would scroll a long text and hide its
        // beginning.
        caixa->setCursorPosition(0);
    }
    chkImpresso->setChecked(tem && vk::db::Field::textOf(m.value(r, QStringLiteral("CTE_IMP"))).trimmed() == QLatin1String("T"));
    // In a manifest OBS_ICMS holds the states of the route and OBS_FRETE the general remarks.
    edtRota->setPlainText(tem ? vk::db::Field::textOf(m.value(r, QStringLiteral("OBS_ICMS"))) : QString());
    edtObs->setPlainText(tem ? vk::db::Field::textOf(m.value(r, QStringLiteral("OBS_FRETE"))) : QString());
    // Each query is closed before it gets a new code. With no manifest it stays closed, and the
    // refresh after the loop then empties its grid.
    for (vk::db::Query* q : {m_notas.get(), m_veiculos.get(), m_seguros.get()}) {
        if (q->Active()) q->Close();
        if (!tem) continue;
        q->setParams({{QStringLiteral("nro_cte"), codigoAtual()}});
        q->Open();
    }
    for (vk::ui::DataGrid* g : {gridNotas, gridVeiculos, gridSeguro}) g->refresh();
}

// Empty when the functions module is not available; otherwise the CNPJ of the company stored on
// the manifest, which can differ between rows.
QString TfrmMDFe::cnpjDoMdfe() const
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    return f ? f->Load_CNPJ_Empresa(campo("COD_EMP").toInt()) : QString();
}

// Reads the status from the emitter's records, not from the list, so it reflects a command just
// run. It is 0 when the manifest has no fiscal number, the emitter was not created or no status is
// found, as an empty text converts to 0.
int TfrmMDFe::estadoAtual()
{
    const int numero = campo("NRO_NOTA_CTE").toInt();
    if (numero <= 0 || !m_emissor) return 0;
    QString estado;
    // Set before the lookup because the emitter also serves other document types.
    m_emissor->emissor().TipoDocumento = QStringLiteral("MDFE");
    m_emissor->emissor().Numero_do_Status(cnpjDoMdfe(), QStringLiteral("Status_CTE"), estado, {numero, campo("SERIE_CTE").toInt(), kModelo});
    return estado.toInt();
}

// The entry window returns the code of the stored manifest, which is then selected in the reloaded
// list; 0 or less leaves the list untouched.
void TfrmMDFe::btnIncluirClick()
{
    if (!abreDigitacao) return;
    const int codigo = abreDigitacao(0);
    if (codigo > 0) reabre(codigo);
}

// Numbers, stages, sends, records and cleans up, in that order. The two early exits reload the
// list because the number may already have been assigned. Once the emitter has run, a failure is
// only told and the cleanup still follows.
void TfrmMDFe::BtnImprimeClick()
{
    // Taken once at the start and used to the end, so the steps do not depend on which row is
    // current later.
    const int codigo = codigoAtual();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (codigo <= 0 || !f) return;
    criaEmissor();
    // 1. The MDF-e number, at the first print; kept even when the manifest is then not sent.
    const vk::cte::NumeroCte n = vk::cte::NumeraCte(m_ctx, *f, codigo, kModelo);
    if (!n) {
        aviso(n.motivo());
        reabre();
        return;
    }
    // 2. The staging and the document record.
    const QString cnpj = cnpjDoMdfe();
    // From here on the number and series come from this result, not from the row: the list was
    // read before NumeraCte, so at a first print its NRO_NOTA_CTE is still empty.
    const vk::cte::CteEncenado e = vk::mdfe::EncenaMdfe(m_ctx, codigo, cnpj);
    if (!e) {
        aviso(e.motivo());
        reabre();
        return;
    }
    // Must precede the emitter window, which works on what m_registro holds.
    vk::cte::RegistraCte(m_registro, e);
    // 3. The emitter window sends through ACBrMonitor, collects the replies and keeps DANFECTE.
    if (rodaEmissor) rodaEmissor(*m_emissor);
    else m_emissor->PrintMDFE();
    // 4. Valid: its key and status on the manifest.
    vk::cte::EmissorTransporte& emissor = m_emissor->emissor();
    emissor.TipoDocumento = QStringLiteral("MDFE");
    // When the MDF-e was not accepted, key and status on the manifest stay as they were; the reset
    // below runs in both cases.
    if (emissor.CteValido()) {
        QString chave, estado;
        emissor.Numero_do_Status(cnpj, QStringLiteral("Chave_CTE"), chave, {e.numero, e.serie, kModelo});
        emissor.Numero_do_Status(cnpj, QStringLiteral("Status_CTE"), estado, {e.numero, e.serie, kModelo});
        const vk::Gravacao g = vk::mdfe::MarcaMdfeEmitido(m_ctx, codigo, chave, estado.toInt());
        if (!g) aviso(g.motivo());
    }
    // 5. Nothing of it stays staged.
    emissor.ResetBancoDeDados(e.numero, e.serie, e.id, kModelo, cnpj);
    // Closed only after the reset, and before the list is read again.
    m_registro.CloseFile_tbl();
    reabre(codigo);
}

// Asks the authority through the emitter, then copies the status it left there to the manifest.
// Number and series are read from the row, so the list is reloaded only at the end.
void TfrmMDFe::btnConsultarNfeClick()
{
    const int codigo = codigoAtual(), numero = campo("NRO_NOTA_CTE").toInt();
    if (codigo <= 0 || numero <= 0) return; // never printed: nothing to ask
    criaEmissor();
    m_emissor->comandos().ConsultarCte(QStringLiteral("ENVIAR"), cnpjDoMdfe(), {numero, campo("SERIE_CTE").toInt(), kModelo});
    const vk::Gravacao g = vk::mdfe::GravaStatusMdfe(m_ctx, codigo, estadoAtual());
    if (!g) aviso(g.motivo());
    reabre(codigo);
}

// Sends the end of the trip with the code of the unloading town, then stores whatever status the
// emitter holds. A blank COD_NAT goes as "0".
void TfrmMDFe::btnEncerraMdfeClick()
{
    const int codigo = codigoAtual();
    if (codigo <= 0) return;
    if (!pergunta(QStringLiteral("Encerrar MDFe ?"))) return;
    criaEmissor();
    // The engine refuses a manifest not authorised or already ended; the state read decides.
    m_emissor->comandos().EncerraMDFE(QStringLiteral("ENVIAR"), cnpjDoMdfe(), QString::number(campo("COD_NAT").toInt()),
                                      {campo("NRO_NOTA_CTE").toInt(), campo("SERIE_CTE").toInt(), kModelo});
    const vk::Gravacao g = vk::mdfe::GravaStatusMdfe(m_ctx, codigo, estadoAtual());
    if (!g) aviso(g.motivo());
    reabre(codigo);
}

// Changes nothing on the manifest, so the list is not reloaded. The file is opened through
// abreArquivo; with that hook empty the callback answers false.
void TfrmMDFe::btnPdfClick()
{
    const int numero = campo("NRO_NOTA_CTE").toInt();
    if (codigoAtual() <= 0 || numero <= 0) return; // never printed: no PDF
    criaEmissor();
    vk::cte::Open_PDF_CTE_MDFE(m_emissor->emissor(), m_emissor->comandos(), QStringLiteral("ENVIAR"), cnpjDoMdfe(),
                               {numero, campo("SERIE_CTE").toInt(), kModelo}, [](const QString& t) { MensagemAtencao(t); },
                               [this](const QString& arquivo) { return abreArquivo && abreArquivo(arquivo); });
}

// Cancels at the authority first and deletes the manifest afterwards, never the other way round:
// the cancellation needs the number and series of the row.
void TfrmMDFe::btnDeleteClick()
{
    const int codigo = codigoAtual();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (codigo <= 0 || !f) return;
    // The number shown is the internal code of the first column: a manifest with code 40 and
    // fiscal number 12 is asked about as 40.
    if (!pergunta(QString::fromUtf8("Eliminar MDFE Nº ") + QString::number(codigo) + QStringLiteral(" ?"))) return;
    criaEmissor();
    // A cancellation that fails ends here, with the manifest and its number kept.
    if (!m_emissor->comandos().CancelarCTE(QStringLiteral("ENVIAR"), cnpjDoMdfe(),
                                           {campo("NRO_NOTA_CTE").toInt(), campo("SERIE_CTE").toInt(), kModelo}))
        return;
    // Read after the cancellation: one sent unconfirmed that the consult found authorised and
    // then cancelled keeps its number; only a number the authority never had goes back.
    const bool devolve = estadoAtual() < 2;
    // With a status of 0 or 1 devolve is true and the number returns; from 2 on it is false. A
    // manifest never printed has status 0.
    const vk::Gravacao g = vk::mdfe::EliminaMdfe(m_ctx, *f, codigo, devolve);
    if (!g) aviso(g.motivo());
    reabre();
}
