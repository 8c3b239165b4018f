/*
 * A three-step wizard that turns a sales invoice into an agronomic prescription: choose the
 * invoice, review its items, then complete and save the prescription. btnProximoClick carries the
 * data forward, from the current grid row to m_itens and from m_itens to m_linhas, and
 * btnSalvarClick gathers m_linhas and the form fields for gravaReceita. The tables are views
 * redrawn from these two lists by mostraItens and mostraLinhas, so changes belong in the lists and
 * not in the cells. m_passo holds the current step, and mostraPasso sets it together with the page
 * and the enabled buttons. Until the final save, edits to items and lines stay in memory.
 */
#include "frmReceituarioCad_Receitas_Dig_v2.h"

#include "agro/ListasReceita.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/CamposCadastro.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Step 1 is the sales invoice list: its form key keeps the saved orders, filters and quick search.
const QString kChaveNotas = QStringLiteral("frmVendasBDv40_v2");
// Passed to Busca_Acesso_direto with the product code before the product's prescription
// registration is opened.
const QString kAcessoDireto = QStringLiteral("acs_Receita_mercador");

// A table the user can select by whole rows but not type into; changes go through the buttons and
// the lists behind it. The parent widget owns it.
QTableWidget* tabela(QWidget* pai, const char* nome, const QStringList& titulos)
{
    auto* t = new QTableWidget(pai);
    t->setObjectName(QLatin1String(nome));
    t->setColumnCount(int(titulos.size()));
    t->setHorizontalHeaderLabels(titulos);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    return t;
}

// setItem takes ownership and deletes the item that was in the cell, so the table can be refilled
// on each redraw without clearing it first.
void poe(QTableWidget* t, int linha, int coluna, const QString& texto, bool numero = false)
{
    auto* i = new QTableWidgetItem(texto);
    if (numero) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(linha, coluna, i);
}

} // namespace

// Only builds the window; the invoices and the combo lists are loaded by FormActivate at the first
// show. The query has to exist before montaJanela, which ties gridNotas to it.
TfrmReceituarioCad_Receitas_Dig_v2::TfrmReceituarioCad_Receitas_Dig_v2(const Contexto& ctx, QWidget* parent)
    : JanelaLista(ctx, kChaveNotas, parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceituarioCad_Receitas_Dig_v2"));
    setWindowTitle(QStringLiteral("Incluir Receituario Agronomico"));
    resize(1340, 700);
    TdtmAplicativo& ap = m_ctx.modAplicativo();
    m_notas = std::make_unique<vk::db::Query>(ap.mainDb, &ap.mainTx);
    montaJanela();
}

// Defined here, where vk::db::Query is a complete type, as the unique_ptr needs to delete it.
TfrmReceituarioCad_Receitas_Dig_v2::~TfrmReceituarioCad_Receitas_Dig_v2() = default;

void TfrmReceituarioCad_Receitas_Dig_v2::montaJanela()
{
    criaPaineis();
    btnSair = botao(tolBar, "btnSair");
    btnVoltar = botao(tolBar, "btnVoltar");
    btnProximo = botao(tolBar, "btnProximo");
    btnSalvar = botao(tolBar, "btnSalvar");
    criaBarras();
    // The tabs are the steps. With the bar hidden the user cannot jump to a page whose data
    // btnProximoClick has not prepared.
    Page->tabBar()->hide();
    tabLista = aba("tabLista", QStringLiteral("Notas"));
    tabItens = aba("tabItens", QStringLiteral("Itens"));
    tabReceita = aba("tabReceita", QStringLiteral("Receita"));

    const vk::ui::NumberFormat formato = TfrmCadastroPadrao::formatoNumeros();
    QList<vk::ui::DataGrid::Column> colunas;
    // Heading, field of the query opened in FormActivate, and width in pixels. The field names
    // must match columns of that select; NROTITULO and the others are looked up by name.
    const std::tuple<const char*, const char*, int> cols[] = {
        {"Venda Nº", "NRO_VEN", 70},         {"Cliente", "NOM_CLI", 260},       {"Nota Fiscal", "NRO_NOTA", 80},
        {"NFS-e", "NRO_NFSE", 70},           {"Série", "SERIE_NFE", 45},        {"Data emissão", "DATA_EMI", 95},
        {"Data saída", "DATA_SAI", 95},      {"Impressa", "NOTA_IMP", 60},      {"Operação", "NROTITULO", 130},
        {"CFOP", "CFOP_NAT", 55},            {"Valor produtos", "VLR_PRO", 100}, {"Total da nota", "VLR_TOTAL", 100}};
    for (const auto& [titulo, campo, largura] : cols)
        colunas << TfrmCadastroPadrao::colunaGrade(QString::fromUtf8(titulo), QLatin1String(campo), largura);
    gridNotas = grade(tabLista, "gridNotas", m_notas.get(), colunas, formato);
    poeLista(gridNotas, m_notas.get());

    // Step 2: the invoice's items.
    auto* v2 = new QVBoxLayout(tabItens);
    grid2 = tabela(tabItens, "grid2",
                   {QStringLiteral("Mercadoria"), QStringLiteral("-"), QStringLiteral("Quantidade"), QStringLiteral("Sub - total"),
                    QStringLiteral("Tem cadastro de receita"), QStringLiteral("Gera receita"), QStringLiteral("Receitura impresso")});
    grid2->setColumnWidth(0, 80);
    grid2->setColumnWidth(1, 360);
    grid2->setColumnWidth(4, 160);
    grid2->setColumnWidth(6, 200);
    v2->addWidget(grid2);
    auto* botoes2 = new QHBoxLayout;
    btnTrocaMercadoria = botao(tabItens, "btnTrocaMercadoria", QStringLiteral("Trocar produto"));
    btnTrocaMercadoria->setToolTip(QString::fromUtf8("Alterar produto do receituário"));
    btnAjusteCadastro = botao(tabItens, "btnAjusteCadastro", QString::fromUtf8("Ajustar cadastro do  receituário"));
    btnAjusteCadastro->setToolTip(QString::fromUtf8("Ajustar cadastro da receita"));
    for (QToolButton* b : {btnTrocaMercadoria, btnAjusteCadastro}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        botoes2->addWidget(b);
    }
    botoes2->addStretch();
    v2->addLayout(botoes2);
    // A click anywhere in column 5 counts, on the check box or beside it. The choice is kept in
    // m_itens, and the redraw sets the box from there, so the state the click itself left on the
    // cell does not matter.
    connect(grid2, &QTableWidget::cellClicked, this, [this](int linha, int coluna) {
        if (coluna == 5) alternaGera(linha);
    });

    // Step 3: the lines on top, the prescription's fields under them.
    auto* v3 = new QVBoxLayout(tabReceita);
    // Columns 6 to 8 show the three remarks of a line; the last two have no heading.
    gridLinhas = tabela(tabReceita, "gridLinhas",
                        {QStringLiteral("Produto"), QStringLiteral("-"), QStringLiteral("Quantidade"), QStringLiteral("Area tratar"),
                         QStringLiteral("Cultura"), QString::fromUtf8("Diagnóstico"), QString::fromUtf8("Observações"), QString(), QString()});
    gridLinhas->setFixedHeight(240);
    gridLinhas->setColumnWidth(1, 300);
    gridLinhas->setColumnWidth(4, 160);
    gridLinhas->setColumnWidth(5, 200);
    v3->addWidget(gridLinhas);
    auto* campos = new QWidget(tabReceita);
    auto* g = new QGridLayout(campos);
    g->setContentsMargins(4, 4, 4, 4);
    edtDataReceita = new QDateEdit(campos);
    edtDataReceita->setObjectName(QStringLiteral("edtDataReceita"));
    edtDataReceita->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataReceita->setCalendarPopup(true);
    cmbTecnico = new QComboBox(campos);
    cmbTecnico->setObjectName(QStringLiteral("cmbTecnico"));
    cmbTecnico->setMinimumWidth(320);
    edtCliente = new QLineEdit(campos);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    // Filled from the invoice in btnProximoClick. The ART and invoice numbers below are read-only
    // for the same reason: they come from the data and are not typed.
    edtCliente->setReadOnly(true);
    edtCliente->setMinimumWidth(320);
    cmbLogradouro = new QComboBox(campos);
    cmbLogradouro->setObjectName(QStringLiteral("cmbLogradouro"));
    cmbLogradouro->setMinimumWidth(240);
    edtNroArt = new QLineEdit(campos);
    edtNroArt->setObjectName(QStringLiteral("edtNroArt"));
    edtNroArt->setReadOnly(true);
    edtNroArt->setMaximumWidth(120);
    edtNroNota = new QLineEdit(campos);
    edtNroNota->setObjectName(QStringLiteral("edtNroNota"));
    edtNroNota->setReadOnly(true);
    edtNroNota->setMaximumWidth(120);
    chkSomenteBaixa = new QCheckBox(QString::fromUtf8("Receituário somente para baixa de estoque"), campos);
    chkSomenteBaixa->setObjectName(QStringLiteral("chkSomenteBaixa"));
    g->addWidget(new QLabel(QStringLiteral("Data receita"), campos), 0, 0);
    g->addWidget(edtDataReceita, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QString::fromUtf8("Técnico agrícola"), campos), 1, 0);
    g->addWidget(cmbTecnico, 1, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Cliente"), campos), 2, 0);
    g->addWidget(edtCliente, 2, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Tipo de logradouro"), campos), 3, 0);
    g->addWidget(cmbLogradouro, 3, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Nro ART"), campos), 0, 2);
    g->addWidget(edtNroArt, 0, 3, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Nro nota"), campos), 1, 2);
    g->addWidget(edtNroNota, 1, 3, Qt::AlignLeft);
    g->addWidget(chkSomenteBaixa, 2, 3);
    btnAjustaItem = botao(campos, "btnAjustaItem", QStringLiteral("Ajustar dados do item da receita"));
    btnAjustaItem->setToolButtonStyle(Qt::ToolButtonTextOnly);
    g->addWidget(btnAjustaItem, 3, 3, Qt::AlignLeft);
    g->setColumnStretch(4, 1);
    v3->addWidget(campos);
    v3->addStretch();

    // The item panel, over the lines.
    pnlItem = new QFrame(tabReceita);
    pnlItem->setObjectName(QStringLiteral("pnlItem"));
    pnlItem->setFrameShape(QFrame::Box);
    // The panel lies on top of the lines table; without its own background the table would show
    // through.
    pnlItem->setAutoFillBackground(true);
    auto* gi = new QGridLayout(pnlItem);
    lblItem = new QLabel(pnlItem);
    lblItem->setObjectName(QStringLiteral("lblItem"));
    gi->addWidget(new QLabel(QStringLiteral("Dados do Item:"), pnlItem), 0, 0);
    gi->addWidget(lblItem, 0, 1, 1, 3);
    const vk::ui::NumberFormat f = formato;
    edtQuantidade = new QLineEdit(pnlItem);
    edtQuantidade->setObjectName(QStringLiteral("edtQuantidade"));
    edtQuantidade->setValidator(new vk::ui::NumberValidator(edtQuantidade, f, vk::db::FieldType::Numeric, false));
    edtArea = new QLineEdit(pnlItem);
    edtArea->setObjectName(QStringLiteral("edtArea"));
    edtArea->setValidator(new vk::ui::NumberValidator(edtArea, f, vk::db::FieldType::Numeric, false));
    gi->addWidget(new QLabel(QStringLiteral("Quantidade:"), pnlItem), 1, 0);
    gi->addWidget(edtQuantidade, 1, 1);
    gi->addWidget(new QLabel(QStringLiteral("Area tratar:"), pnlItem), 1, 2);
    gi->addWidget(edtArea, 1, 3);
    cmbDiagnostico = new QComboBox(pnlItem);
    cmbDiagnostico->setObjectName(QStringLiteral("cmbDiagnostico"));
    cmbCultura = new QComboBox(pnlItem);
    cmbCultura->setObjectName(QStringLiteral("cmbCultura"));
    lblDiagComum = new QLabel(pnlItem);
    lblDiagComum->setObjectName(QStringLiteral("lblDiagComum"));
    gi->addWidget(new QLabel(QString::fromUtf8("Diagnóstico:"), pnlItem), 2, 0);
    gi->addWidget(cmbDiagnostico, 2, 1, 1, 3);
    gi->addWidget(lblDiagComum, 3, 1, 1, 3);
    gi->addWidget(new QLabel(QStringLiteral("Cultura:"), pnlItem), 4, 0);
    gi->addWidget(cmbCultura, 4, 1, 1, 3);
    gi->addWidget(new QLabel(QString::fromUtf8("Observações:"), pnlItem), 5, 0);
    // Also the row counter of the loop below: the remarks go to rows 5, 6 and 7, and l leaves it
    // as 8, the row of the save and cancel buttons. A fourth remark would move the buttons down by
    // itself.
    int l = 5;
    // Goes through pointers to the members, so each new edit is stored in edtObs1 to edtObs3. The
    // object names are set after the loop, when all three exist.
    for (QLineEdit** e : {&edtObs1, &edtObs2, &edtObs3}) {
        *e = new QLineEdit(pnlItem);
        (*e)->setMaxLength(50);
        gi->addWidget(*e, l++, 1, 1, 3);
    }
    edtObs1->setObjectName(QStringLiteral("edtObs1"));
    edtObs2->setObjectName(QStringLiteral("edtObs2"));
    edtObs3->setObjectName(QStringLiteral("edtObs3"));
    btnSaveItem = botao(pnlItem, "btnSaveItem");
    btnSaveItem->setToolTip(QStringLiteral("Salvar ajuste do item"));
    btnCancelItem = botao(pnlItem, "btnCancelItem");
    btnCancelItem->setToolTip(QStringLiteral("Cancelar ajuste do item"));
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(btnSaveItem);
    hb->addWidget(btnCancelItem);
    gi->addLayout(hb, l, 0, 1, 4);
    // Outside the tab's layout on purpose: it floats over the lines, so its place and size are
    // given by hand.
    pnlItem->setGeometry(40, 10, 640, 300);
    pnlItem->hide();
    // The label under the list follows the chosen diagnosis with its common name. Without the
    // functions object it is blank.
    connect(cmbDiagnostico, &QComboBox::currentIndexChanged, this, [this] {
        TfrmFuncoesAplicativo* fa = m_ctx.funcoesEmUso();
        lblDiagComum->setText(fa ? vk::agro::nomeComumDiagnostico(*fa, cmbDiagnostico->currentData().toInt()) : QString());
    });

    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_Dig_v2::btnVoltarClick);
    connect(btnProximo, &QToolButton::clicked, this, [this] { btnProximoClick(); });
    connect(btnSalvar, &QToolButton::clicked, this, [this] { btnSalvarClick(); });
    connect(btnTrocaMercadoria, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_Dig_v2::btnTrocaMercadoriaClick);
    connect(btnAjusteCadastro, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_Dig_v2::btnAjusteCadastroClick);
    connect(btnAjustaItem, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_Dig_v2::btnAjustaItemClick);
    connect(btnSaveItem, &QToolButton::clicked, this, [this] { btnSaveItemClick(); });
    connect(btnCancelItem, &QToolButton::clicked, this, &TfrmReceituarioCad_Receitas_Dig_v2::btnCancelItemClick);
    ligaLista();
}

// Qt calls this at every show, so the run-once guard is inside FormActivate.
void TfrmReceituarioCad_Receitas_Dig_v2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// Loads what the window needs, once. A second call returns at the flag, so showing the window
// again keeps the step, the lists and what was typed.
void TfrmReceituarioCad_Receitas_Dig_v2::FormActivate()
{
    if (!m_primeiraAtivacao) return;
    m_primeiraAtivacao = false;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Without the dialogs object the buttons get no captions or images here, but the lists and the
    // invoices below are still loaded.
    if (u) {
        u->configuraBotoesSpeed(QStringLiteral("sair"), QString(), btnSair, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Voltar"), QStringLiteral("retornar tela anterior"), btnVoltar, 2, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Proximo"), QStringLiteral(": selecionar produtos da receita"), btnProximo, 3, tolBar, 0);
        u->configuraBotoesSpeed(QStringLiteral("Salvar"), QStringLiteral("receita agronomica"), btnSalvar, 4, tolBar, 0);
        u->configuraImagemSpeed(btnSaveItem, QStringLiteral("ico-save.bmp"), QStringLiteral("Salvar ajuste do item"));
        u->configuraImagemSpeed(btnCancelItem, QStringLiteral("ico-cancel.bmp"), QStringLiteral("Cancelar ajuste do item"));
        vesteLista(*u, QString::fromUtf8("Movimento de receituario agronômico - Digitação"), kChaveNotas, 6, {});
    }
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) {
        vk::agro::encheLista(*f, QStringLiteral("REC_LOGRADOURO"), cmbLogradouro);
        vk::agro::encheLista(*f, QStringLiteral("REC_DIAGNOSTICO"), cmbDiagnostico);
        vk::agro::encheLista(*f, QStringLiteral("REC_CULTURA"), cmbCultura);
        // Names by code. btnProximoClick hands them to montaLinhas, and btnSaveItemClick uses them
        // to turn the chosen codes back into text.
        m_listas = vk::agro::listasReceita(*f);
    }
    cmbTecnico->clear();
    // A blank first entry with code 0, so no technician is chosen until the user picks one. The
    // COD_TEC > 0 condition keeps a registered row from sharing that code.
    cmbTecnico->addItem(QString(), 0);
    for (const QVariantMap& t : m_ctx.modAplicativo().linhas(QStringLiteral("TECNICOAGRICOLA"), QStringLiteral("COD_TEC > 0"), {},
                                                            QStringLiteral("NOM_TEC"), QStringLiteral("COD_TEC, NOM_TEC")))
        cmbTecnico->addItem(t.value(QStringLiteral("NOM_TEC")).toString(), t.value(QStringLiteral("COD_TEC")).toInt());
    preparaLista(u, QStringLiteral("Select n.* , o.*, nt.nom_nat\nfrom nota_Fiscal n\n"
                                   "left join obsCorpoNota o on o.nro_ven = n.Nro_ven and o.nro_Nota = n.Nro_ven and o.cod_cli = n.Cod_Cli\n"
                                   "left join natureza nt on nt.cod_nat = n.cod_nat\nwhere n.nro_ven > 0\n\n\n\norder by n.data_emi desc"));
    // With no order to choose from, a quick search left on the issue date is moved to the client's
    // name; a search on another field is kept.
    if (edtPesquisa->dataField() == QLatin1String("DATA_EMI") && edtOrdem->count() == 0) edtPesquisa->setDataField(QStringLiteral("NOM_CLI"));
    releLista([](const vk::ui::DataSetModel&, int) { return false; });
    // Last, so the enabled state set for step 1 has the final word over the button setup above.
    mostraPasso(1);
}

// A key that enterAvanca takes stops here; the others get the normal dialog handling, such as
// Escape calling reject().
void TfrmReceituarioCad_Receitas_Dig_v2::keyPressEvent(QKeyEvent* e)
{
    if (enterAvanca(e)) return;
    QDialog::keyPressEvent(e);
}

// Makes the invoice with this sale number the current row, as btnProximoClick reads its values
// from there. It searches the rows already in the grid, so the list must be loaded first. When the
// number is not among them it returns false and the current row stays as it was.
bool TfrmReceituarioCad_Receitas_Dig_v2::localizaNota(int nroVen)
{
    const auto& m = gridNotas->dataSetModel();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("NRO_VEN")).toInt() == nroVen) {
            gridNotas->setCurrentRecordRow(r);
            return true;
        }
    return false;
}

// The one place where the step changes. It stores m_passo, which the click handlers check, and
// then sets the page and the buttons from it, so setting m_passo elsewhere would leave the window
// out of step with the handlers.
void TfrmReceituarioCad_Receitas_Dig_v2::mostraPasso(int passo)
{
    m_passo = passo;
    Page->setCurrentWidget(passo == 1 ? tabLista : passo == 2 ? tabItens : tabReceita);
    // Quick search, order and filters belong to step 1.
    edtOrdem->setEnabled(passo == 1);
    edtPesquisa->setEnabled(passo == 1);
    // The filter list may not exist, unlike the other step 1 controls.
    if (listFiltro) listFiltro->setEnabled(passo == 1);
    tolBar_de_baixo->setVisible(passo == 1);
    btnSair->setEnabled(passo == 1);
    btnVoltar->setEnabled(passo > 1);
    btnProximo->setEnabled(passo < 3);
    // An open item panel holds values not yet in m_linhas, so saving stays off until it is closed.
    btnSalvar->setEnabled(passo == 3 && !pnlItem->isVisible());
}

// Returns false in each case, so a handler can warn and refuse in one statement: return
// aviso(text).
bool TfrmReceituarioCad_Receitas_Dig_v2::aviso(const QString& texto)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    return false;
}

void TfrmReceituarioCad_Receitas_Dig_v2::rejeita(const QStringList& linhas)
{
    vk::produto::semVinculos(m_ctx, linhas);
}

// Moves one step on and returns true when it did. From step 1 it reads the invoice, from step 2 it
// builds the prescription lines, and on step 3 it does nothing. When something is refused the
// wizard stays where it is.
bool TfrmReceituarioCad_Receitas_Dig_v2::btnProximoClick()
{
    if (m_passo == 1) {
        if (gridNotas->currentRecordRow() < 0) return false;
        auto v = [this](const char* c) { return valorAtual(QLatin1String(c)); };
        m_nroVen = v("NRO_VEN").toInt();
        m_nroNota = v("NRO_NOTA").toInt();
        m_codCli = v("COD_CLI").toInt();
        edtCliente->setText(v("NOM_CLI").toString());
        m_linhas.clear();
        // The items are read again each time step 1 is left, so going back to the invoice list and
        // forward again drops switched products and changed check marks, even for the same
        // invoice.
        m_itens = vk::agro::itensDaNota(m_ctx.modAplicativo(), m_nroVen, v("INTEGRADOR").toInt(), m_nroNota, m_codCli);
        mostraItens();
        mostraPasso(2);
        grid2->setFocus();
        return true;
    }
    if (m_passo != 2) return false;
    // The street type used last is offered again.
    const int logr = (QStringLiteral("0") + m_ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("cod_tipo_logra"))).toInt();
    // The "0" in front makes an empty setting read as 0, while "7" becomes "07" and still reads as
    // 7. Anything below 1 falls back to code 1.
    vk::agro::escolheCodigo(cmbLogradouro, logr < 1 ? 1 : logr);
    // Read again on each pass because the ART number may have moved on since the last one. The
    // item limit for montaLinhas and the range checked on saving come from here as well.
    m_config = vk::agro::leConfigReceita(m_ctx.modAplicativo());
    const vk::agro::MontagemLinhas m = vk::agro::montaLinhas(m_itens, m_config.nroItens, m_listas);
    // Rebuilt from the items: returning to step 2 and coming forward again discards the
    // adjustments made to the lines in step 3.
    m_linhas = m.linhas;
    if (!m.rejeitados.isEmpty()) {
        rejeita(m.rejeitados);
        return false;
    }
    // A refusal by montaLinhas comes either as a list, handled above, or as a single message; both
    // keep the wizard on step 2.
    if (!m.mensagem.isEmpty()) return aviso(m.mensagem);
    edtNroNota->setText(QString::number(m_nroNota));
    edtNroArt->setText(QString::number(m_config.artAtual));
    edtDataReceita->setDate(QDate::currentDate());
    mostraLinhas();
    const QString faixa = vk::agro::avisoFaixaArt(m_config.artAtual, m_config.artFin);
    // A warning that does not stop the wizard: the result of aviso is ignored and step 3 opens.
    // The same range values are given to conferenciaReceita on saving.
    if (!faixa.isEmpty()) aviso(faixa);
    mostraPasso(3);
    edtDataReceita->setFocus();
    return true;
}

void TfrmReceituarioCad_Receitas_Dig_v2::btnVoltarClick()
{
    if (m_passo <= 1) return;
    // Hidden explicitly: as a child of tabReceita the panel would otherwise come back with the
    // page, showing an old line and keeping btnSalvar disabled.
    pnlItem->hide();
    mostraPasso(m_passo - 1);
}

// Redraws the whole table from m_itens, so a caller changes the list first and then calls this.
void TfrmReceituarioCad_Receitas_Dig_v2::mostraItens()
{
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    // Taken before the refill so the user stays on the same row after a toggle or a product
    // switch.
    const int atual = grid2->currentRow();
    grid2->setRowCount(int(m_itens.size()));
    for (int r = 0; r < m_itens.size(); ++r) {
        const vk::agro::ItemNotaReceita& it = m_itens[r];
        poe(grid2, r, 0, QString::number(it.codMer), true);
        poe(grid2, r, 1, it.nomMer);
        // Item quantities show three decimals; the prescription lines in mostraLinhas show two, as
        // they are stored with two.
        poe(grid2, r, 2, vk::ui::formatNumber(it.qtdMer, 3, f), true);
        poe(grid2, r, 3, vk::ui::formatNumber(it.subTot, 2, f), true);
        poe(grid2, r, 4, it.temCadRec ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        auto* gera = new QTableWidgetItem;
        // Checkable but without ItemIsEditable, so the cell offers the box and no text editor.
        gera->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        gera->setCheckState(it.gera ? Qt::Checked : Qt::Unchecked);
        grid2->setItem(r, 5, gera);
        poe(grid2, r, 6, it.imprimiu ? vk::agro::kJaImpresso : vk::agro::kNaoImpressa);
    }
    // On the first fill there is no current row, so -1 becomes 0; with three items a former row 5
    // becomes 2. The test for an empty list is needed because std::clamp requires the upper bound
    // not to be below the lower, and here it would be -1.
    if (!m_itens.isEmpty()) grid2->setCurrentCell(std::clamp(atual, 0, int(m_itens.size()) - 1), 0);
}

// Table rows and m_itens share the same index, so the row clicked is the item to change.
void TfrmReceituarioCad_Receitas_Dig_v2::alternaGera(int linha)
{
    if (linha < 0 || linha >= m_itens.size()) return;
    m_itens[linha].gera = !m_itens[linha].gera;
    mostraItens();
}

void TfrmReceituarioCad_Receitas_Dig_v2::btnTrocaMercadoriaClick()
{
    if (grid2->currentRow() < 0) return;
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Receita_Agro_Mercadoria")}).toInt();
    // A cancelled or unreadable choice that converts to 0 leaves the item as it is.
    if (codigo > 0) trocaProduto(codigo);
}

// Replaces the product of the current item, in memory only: the item's quantity and subtotal are
// not touched here, and the invoice is not written. It checks row and code itself, so it does not
// rely on the button handler.
void TfrmReceituarioCad_Receitas_Dig_v2::trocaProduto(int codigo)
{
    const int r = grid2->currentRow();
    if (r < 0 || r >= m_itens.size() || codigo <= 0) return;
    // The switched product brings its own name and prescription data: a line never carries one
    // product's code with another's MAPA code, diagnosis or units.
    vk::agro::ItemNotaReceita& it = m_itens[r];
    RecordApi& api = m_ctx.modAplicativo();
    it.codMer = codigo;
    it.nomMer = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                                  QStringLiteral("NOM_MER"))
                    .value(QStringLiteral("NOM_MER"))
                    .toString()
                    .left(40);
    // After codMer is set, since the item is the only thing that tells it which product to load.
    vk::agro::carregaDadosReceituario(api, it);
    mostraItens();
}

// Opens the registration of the current item's product. The product code travels through the
// direct access call, not the menu call, so that call must succeed first; on a database error the
// user is told and the menu is not opened.
void TfrmReceituarioCad_Receitas_Dig_v2::btnAjusteCadastroClick()
{
    const int r = grid2->currentRow();
    if (r < 0 || r >= m_itens.size()) return;
    try {
        m_ctx.configuracao().Busca_Acesso_direto(kAcessoDireto, QString::number(m_itens[r].codMer), QStringLiteral("Salvar"));
    } catch (const vk::db::DbError& e) {
        Tger_uteis::mostraFalhaGravacao(textoParaUsuario(e));
        return;
    }
    // The menu hook may be unset, and then nothing opens.
    if (Tger_uteis* u = m_ctx.dialogosEmUso(); u && u->chamaMenuPrincipal) u->chamaMenuPrincipal(10, QStringLiteral("ReceituarioCad_mercadoria"));
}

void TfrmReceituarioCad_Receitas_Dig_v2::mostraLinhas()
{
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    gridLinhas->setRowCount(int(m_linhas.size()));
    for (int r = 0; r < m_linhas.size(); ++r) {
        const vk::agro::LinhaReceita& l = m_linhas[r];
        poe(gridLinhas, r, 0, QString::number(l.codMer), true);
        poe(gridLinhas, r, 1, l.nomMer);
        poe(gridLinhas, r, 2, vk::ui::formatNumber(l.qtdRec, 2, f), true);
        poe(gridLinhas, r, 3, vk::ui::formatNumber(l.areaTra, 2, f), true);
        poe(gridLinhas, r, 4, l.cultura);
        poe(gridLinhas, r, 5, l.diagnostico);
        poe(gridLinhas, r, 6, l.obs1);
        poe(gridLinhas, r, 7, l.obs2);
        poe(gridLinhas, r, 8, l.obs3);
    }
    // Picks the first line only when no row is current, so the redraw after an adjusted item
    // leaves the user on that item.
    if (!m_linhas.isEmpty() && gridLinhas->currentRow() < 0) gridLinhas->setCurrentCell(0, 0);
}

// Copies the current line into the panel's fields. The line itself is not changed until
// btnSaveItemClick, which is why cancelling has nothing to undo.
void TfrmReceituarioCad_Receitas_Dig_v2::btnAjustaItemClick()
{
    const int r = gridLinhas->currentRow();
    if (m_passo != 3 || r < 0 || r >= m_linhas.size()) return;
    const vk::agro::LinhaReceita& l = m_linhas[r];
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    lblItem->setText(QString::number(l.codMer) + QStringLiteral(" - ") + l.nomMer);
    edtObs1->setText(l.obs1);
    edtObs2->setText(l.obs2);
    edtObs3->setText(l.obs3);
    edtArea->setText(vk::ui::formatNumber(l.areaTra, 2, f));
    edtQuantidade->setText(vk::ui::formatNumber(l.qtdRec, 2, f));
    // Selects by code, not by text; if this changes the selection, the common name label is
    // updated through the connection made in montaJanela.
    vk::agro::escolheCodigo(cmbDiagnostico, l.codDiag);
    vk::agro::escolheCodigo(cmbCultura, l.codCult);
    pnlItem->show();
    pnlItem->raise();
    btnSalvar->setEnabled(false);
    edtQuantidade->setFocus();
}

// Checks the panel and, if it holds, writes it to the current line. Both numbers are read into
// locals first, so one bad value leaves the whole line unchanged and the panel open for
// correction.
bool TfrmReceituarioCad_Receitas_Dig_v2::btnSaveItemClick()
{
    const int r = gridLinhas->currentRow();
    if (!pnlItem->isVisible() || r < 0 || r >= m_linhas.size()) return false;
    const vk::ui::NumberFormat f = TfrmCadastroPadrao::formatoNumeros();
    // Area and quantity are NUMERIC(15,2): a value they cannot hold is refused, never cut.
    const vk::Decimal limite = vk::Decimal::parse(QStringLiteral("9999999999999.99"));
    auto le = [&](QLineEdit* e, const QString& nome, vk::Decimal& destino, QStringList& rejeitados) {
        // An empty field counts as zero; text that is not a number gives no value and is refused
        // below.
        const auto d = e->text().trimmed().isEmpty() ? std::optional<vk::Decimal>(vk::Decimal()) : vk::ui::parseDecimal(e->text(), f);
        // Comparing with the rounded value finds extra decimals: 1.234 rounds to 1.23 and is
        // refused, while 1.20 equals its rounding and passes. Zero is accepted, negatives are not.
        if (!d || d->sign() < 0 || *d > limite || d->round(2) != *d) rejeitados << nome + QString::fromUtf8(" inválida: ") + e->text();
        else destino = *d;
    };
    vk::Decimal area, quantidade;
    QStringList rejeitados;
    // Both fields are read before deciding, so the user sees both refusals at once.
    le(edtQuantidade, QStringLiteral("Quantidade"), quantidade, rejeitados);
    le(edtArea, QStringLiteral("Area a tratar"), area, rejeitados);
    if (!rejeitados.isEmpty()) {
        rejeita(rejeitados);
        return false;
    }
    vk::agro::LinhaReceita& l = m_linhas[r];
    l.obs1 = edtObs1->text();
    l.obs2 = edtObs2->text();
    l.obs3 = edtObs3->text();
    l.areaTra = area;
    l.qtdRec = quantidade;
    l.codDiag = cmbDiagnostico->currentData().toInt();
    l.codCult = cmbCultura->currentData().toInt();
    // The texts are taken again from the new codes, so code and name on the line agree. A code not
    // in the list gives an empty name.
    l.diagnostico = m_listas.diagnosticos.value(l.codDiag);
    l.cultura = m_listas.culturas.value(l.codCult);
    pnlItem->hide();
    mostraLinhas();
    btnSalvar->setEnabled(true);
    return true;
}

// Drops what was typed; the next btnAjustaItemClick fills the fields again from the line.
void TfrmReceituarioCad_Receitas_Dig_v2::btnCancelItemClick()
{
    pnlItem->hide();
    btnSalvar->setEnabled(m_passo == 3);
}

bool TfrmReceituarioCad_Receitas_Dig_v2::somenteBaixa() const { return chkSomenteBaixa->isChecked(); }

// Checks, asks and then writes, in that order, so the user is not asked to confirm a prescription
// that would be refused. It returns true only after the record is stored and the dialog accepted;
// on any other path the window stays open with its data.
bool TfrmReceituarioCad_Receitas_Dig_v2::btnSalvarClick()
{
    if (m_passo != 3 || pnlItem->isVisible()) return false;
    vk::agro::ReceitaParaGravar r;
    r.nroVenNota = m_nroVen;
    r.nroNota = m_nroNota;
    r.data = edtDataReceita->date();
    // The client comes from the first line, and from the invoice when there are no lines.
    r.codCli = m_linhas.isEmpty() ? m_codCli : m_linhas.first().codCli;
    r.nomCli = edtCliente->text();
    r.codTec = cmbTecnico->currentData().toInt();
    r.codLogr = cmbLogradouro->currentData().toInt();
    r.somenteBaixa = chkSomenteBaixa->isChecked();
    r.linhas = m_linhas;
    // Uses the ART range read on leaving step 2, which may be out of date by now; a refusal from
    // gravaReceita is therefore handled separately below.
    const QStringList faltas = vk::agro::conferenciaReceita(r, m_config.artAtual, m_config.artFin);
    if (!faltas.isEmpty()) {
        rejeita(faltas);
        return false;
    }
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirmar receita ?"), QStringLiteral("Pergunta"), 12)) return false;
    const vk::agro::ResultadoReceita res = vk::agro::gravaReceita(m_ctx, r);
    if (!res.rejeitados.isEmpty()) {
        // Another workstation used the last number meanwhile.
        m_config = vk::agro::leConfigReceita(m_ctx.modAplicativo());
        // Shows the number just read, and the next attempt is checked against it, so the user can
        // try again without going back a step.
        edtNroArt->setText(QString::number(m_config.artAtual));
        rejeita(res.rejeitados);
        return false;
    }
    if (!res.gravacao) {
        // Nothing was stored: the wizard stays on this step with what was typed.
        Tger_uteis::mostraFalhaGravacao(res.gravacao.motivo());
        return false;
    }
    // Stored before accept(), which ends the dialog, so the number is already there when the modal
    // call returns.
    m_nroRec = res.nroRec;
    accept();
    return true;
}
