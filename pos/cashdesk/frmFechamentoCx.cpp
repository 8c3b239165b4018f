/*
 * Lists the cash desks, shows the totals, entries and payment forms of the current one, and closes
 * a desk. The constructor builds the widgets and three queries; FormActivate applies the user's
 * restriction, the saved layouts and the order before it opens the list. From then on a change of
 * row runs mostraCaixaAtual, which reloads the details. "Editar" keeps the desk's number in
 * m_nroEscolhido and swaps the list for the closing fields; saving and the withdrawal buttons work
 * on that number, not on the grid row. After a write, reabreCaixas reads the list again and
 * returns to the same desk.
 */
#include "frmFechamentoCx.h"

#include "pos/cashdesk/rules/CaixaRegras.h"
#include "RelatorioCaixa.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTime>
#include <QToolButton>

using vk::ui::Align;

namespace {

// Key for the window's saved grid layouts, filter and search order. The detail grids add "_itens"
// and "_formas"; loading and saving must use the same keys, or a layout is not found again.
const QString kChaveForm = QStringLiteral("frmFechamentoCx");

vk::ui::DataGrid::Column coluna(const QString& titulo, const QString& campo, int largura)
{
    vk::ui::DataGrid::Column c;
    c.caption = titulo;
    c.fieldName = campo;
    c.width = largura;
    c.readOnly = true;
    return c;
}


} // namespace

TfrmFechamentoCx::TfrmFechamentoCx(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(kChaveForm, QStringLiteral("Fechamento de caixa"), parent), m_ctx(ctx)
{
    resize(1180, 680);
    btnVoltar = botao("btnVoltar");
    btnEditar = botao("btnEditar");
    btnSalvar = botao("btnSalvar");
    btnCancelar = botao("btnCancelar");
    btnImprimir = botao("btnImprimir");
    // The toolbar options get no position here: FormActivate places them to the right of
    // btnImprimir once veste has laid out the buttons.
    chkPrintItens = new QCheckBox(QStringLiteral("Imprimir itens da venda"), tolBar);
    chkPrintItens->setObjectName(QStringLiteral("chkPrintItens"));
    chkDepartamento = new QCheckBox(QString::fromUtf8("Departamento ( seleção para imprimir )"), tolBar);
    chkDepartamento->setObjectName(QStringLiteral("chkDepartamento"));
    edtDepartamento = new QComboBox(tolBar);
    edtDepartamento->setObjectName(QStringLiteral("edtDepartamento"));
    edtDepartamento->setEnabled(false);
    // The list is read once, when the window is built. The code travels as the item's data, and
    // imprime reads it back from there to select the department.
    for (const QVariantMap& d : ctx.modAplicativo().linhas(QStringLiteral("DEPARTAMENTOS"), QStringLiteral("COD_DEP > 0"), {}, QStringLiteral("NOM_DEP")))
        edtDepartamento->addItem(d.value(QStringLiteral("NOM_DEP")).toString().trimmed(), d.value(QStringLiteral("COD_DEP")).toInt());

    TdtmAplicativo& api = ctx.modAplicativo();
    qryCaixa = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // The line breaks matter: FormActivate replaces the second line, "where (1=1)", with the
    // user's restriction. Moving the condition to another line would make it overwrite the wrong
    // text.
    qryCaixa->setSql(QStringLiteral("Select * From MOVCAIXA\nwhere (1=1)\n\norder by nro_cai"));
    qryHistoricos = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // The left join keeps entries whose payment form has no match in FORMAPAGAMENTO; they appear
    // with an empty name instead of vanishing from the list.
    qryHistoricos->setSql(QStringLiteral("Select h.*, f.for_nom From HISTORICOCAIXA h\n"
                                         "left join FORMAPAGAMENTO f on f.for_cod = h.cod_for\nwhere h.nro_cai = :nro_cai"));
    qryformas = std::make_unique<vk::db::Query>(api.mainDb, &api.mainTx);
    // One row per payment form of the desk. The aliases are the field names the columns of
    // gridformas ask for, so the two must change together.
    qryformas->setSql(QStringLiteral("Select h.cod_for, f.for_nom, sum(h.vlr_ent) Entradas, sum(h.vlr_sai) saidas, sum(h.vlr_neutro) neutro\n"
                                     "From HISTORICOCAIXA h left join FORMAPAGAMENTO f on f.for_cod = h.cod_for\n"
                                     "where h.nro_cai = :nro_cai group by h.cod_for, f.for_nom"));

    // Totals of the chosen desk on the right.
    pnlTotais = new QFrame(corpo);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    pnlTotais->resize(330, 400);
    vk::ui::setAlign(pnlTotais, Align::Right);
    QString outros;
    if (m_ctx.funcoesEmUso())
        m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
    else
        outros = QStringLiteral("Outros");
    // Caption and MOVCAIXA field of the rows in the totals panel. mostraCaixaAtual formats by the
    // field name: a "DATA" prefix is a date, HORA_AB is plain text and the rest are amounts. A new
    // field of another sort needs its own case there.
    const QList<QPair<QString, QString>> totais = {
        {QStringLiteral("Abertura"), QStringLiteral("VLR_ABE")}, {QStringLiteral("Entradas"), QStringLiteral("VLR_ENT")},
        {QString::fromUtf8("Saídas"), QStringLiteral("VLR_SAI")}, {QStringLiteral("Saldo do caixa"), QStringLiteral("VLR_FEC")},
        {QString::fromUtf8("Venda à vista"), QStringLiteral("VEN_VIS")}, {QString::fromUtf8("Venda à prazo"), QStringLiteral("VEN_PRA")},
        {QStringLiteral("Total de vendas"), QStringLiteral("SOMA_VEN")}, {QString::fromUtf8("Recebido crediário"), QStringLiteral("VLR_CRE")},
        {QString::fromUtf8("Estorno do crediário"), QStringLiteral("EST_CRE")}, {QStringLiteral("Estorno de vendas"), QStringLiteral("EST_VEN")},
        {QStringLiteral("Venda cheque"), QStringLiteral("VLR_CHE")}, {QString::fromUtf8("Venda cheque pré"), QStringLiteral("VLR_CHE_P")},
        {QStringLiteral("Venda ticket"), QStringLiteral("VEN_TIC")}, {QStringLiteral("Venda ") + outros, QStringLiteral("VEN_OUT")},
        {QString::fromUtf8("Venda cartão Crédito"), QStringLiteral("VLR_CARTAO")}, {QString::fromUtf8("Venda cartão Débito"), QStringLiteral("VLR_CARTAO_DEB")},
        {QStringLiteral("Pagamentos"), QStringLiteral("VLR_PAG")}, {QStringLiteral("Estorno de pagamentos"), QStringLiteral("EST_PAG")},
        {QString::fromUtf8("Baixa de créditos"), QStringLiteral("BAIXA_CREDITO")}, {QStringLiteral("Data de abertura"), QStringLiteral("DATA_AB")},
        {QStringLiteral("Hora de abertura"), QStringLiteral("HORA_AB")},
    };
    int y = 6;
    for (const auto& [titulo, campo] : totais) {
        auto* l = new QLabel(titulo, pnlTotais);
        l->setGeometry(8, y, 170, 18);
        auto* v = new QLabel(pnlTotais);
        v->setObjectName(QStringLiteral("lbl") + campo);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setGeometry(180, y, 130, 18);
        // Pairs the value label with its field, so that mostraCaixaAtual can fill the panel in one
        // loop without knowing the rows.
        m_totais.append({v, campo});
        y += 19;
    }
    // This row exists only when the option is on. It continues below the 21 fixed rows: y starts
    // at 6 and grows by 19 a row, so it lands at 6 + 21 * 19 = 405.
    if (vk::caixa::ligado(ctx, "chkTrocoAmigo")) {
        QString titulo = ctx.config->Busca_Valor_Referencia(QStringLiteral("edtTituloTroco")).trimmed();
        // An empty configured title would leave the caption as a bare "Valor ", hence the default.
        if (titulo.isEmpty())
            titulo = QStringLiteral("Troco amigo");
        auto* l = new QLabel(QStringLiteral("Valor ") + titulo, pnlTotais);
        l->setGeometry(8, y, 170, 18);
        auto* v = new QLabel(pnlTotais);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setGeometry(180, y, 130, 18);
        m_totais.append({v, QStringLiteral("VLR_TROCO_AMIGO")});
    }

    // The grids and the closing fields on the left; the totals take the body's whole height.
    pnlDados = new QFrame(corpo);
    pnlDados->setObjectName(QStringLiteral("pnlDados"));
    vk::ui::setAlign(pnlDados, Align::Client);
    // The desk grid's navigation at the bottom.
    pnlNavegacao = new QFrame(pnlDados);
    pnlNavegacao->setObjectName(QStringLiteral("pnlNavegacao"));
    pnlNavegacao->resize(pnlNavegacao->width(), 30);
    vk::ui::setAlign(pnlNavegacao, Align::Bottom);
    const std::pair<const char*, const char*> navegacao[] = {{"btnPrimeiro", "Primeiro"}, {"btnAnterior", "Anterior"},
                                                             {"btnProximo", "Proximo"}, {"btnUltimo", "Ultimo"}};
    int x = 4;
    for (const auto& [nome, texto] : navegacao) {
        auto* b = new QToolButton(pnlNavegacao);
        b->setObjectName(QLatin1String(nome));
        b->setText(QLatin1String(texto));
        b->setGeometry(x, 3, 80, 24);
        x += 84;
        // The lambda keeps its own copy of the button name, which tells it the step. gridCaixa is
        // created further down, which works because the member is read at the click and not here.
        connect(b, &QToolButton::clicked, this, [this, passo = QByteArray(nome)] {
            const int linhas = gridCaixa->dataSetModel().rowCount();
            const int atual = gridCaixa->dataSetModel().currentRow();
            if (linhas == 0)
                return;
            // The target is held inside the list: with 5 rows, "Proximo" on row 4 gives min(4, 5)
            // = 4 and "Anterior" on row 0 gives max(0, -1) = 0. The empty list has already
            // returned, since linhas - 1 would be -1.
            const int destino = passo == "btnPrimeiro" ? 0 : passo == "btnUltimo" ? linhas - 1
                              : passo == "btnAnterior" ? std::max(0, atual - 1) : std::min(linhas - 1, atual + 1);
            // The direct call to mostraCaixaAtual refreshes the details even when the target is
            // the row already current.
            gridCaixa->setCurrentRecordRow(destino);
            mostraCaixaAtual();
        });
    }
    gridformas = new vk::ui::DataGrid(pnlDados);
    gridformas->setObjectName(QStringLiteral("gridformas"));
    gridformas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridformas->resize(gridformas->width(), 90);
    vk::ui::setAlign(gridformas, Align::Bottom);
    gridItens = new vk::ui::DataGrid(pnlDados);
    gridItens->setObjectName(QStringLiteral("gridItens"));
    gridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridItens->resize(gridItens->width(), 170);
    vk::ui::setAlign(gridItens, Align::Bottom);

    // The closing fields take the desk grid's place in closing mode.
    pnlFechamento = new QFrame(pnlDados);
    pnlFechamento->setObjectName(QStringLiteral("pnlFechamento"));
    // Shares the client area of pnlDados with gridCaixa. Habilita_desabilita_painel keeps one of
    // the two visible at a time.
    vk::ui::setAlign(pnlFechamento, Align::Client);
    auto rotulo = [this](const QString& t, int y) {
        auto* l = new QLabel(t, pnlFechamento);
        l->setGeometry(20, y, 200, 22);
    };
    auto data = [this](const char* nome, int y) {
        auto* d = new QDateEdit(pnlFechamento);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setGeometry(230, y, 120, 24);
        return d;
    };
    rotulo(QStringLiteral("Data do fechamento"), 14);
    edtDataF = data("edtDataF", 14);
    rotulo(QStringLiteral("Hora do fechamento"), 44);
    edtHoraF = new QLineEdit(pnlFechamento);
    edtHoraF->setObjectName(QStringLiteral("edtHoraF"));
    edtHoraF->setGeometry(230, 44, 120, 24);
    rotulo(QString::fromUtf8("Data do próximo caixa"), 74);
    edtDataCx = data("edtDataCx", 74);
    rotulo(QString::fromUtf8("Operador do próximo caixa"), 104);
    edtOperador = new QLineEdit(pnlFechamento);
    edtOperador->setObjectName(QStringLiteral("edtOperador"));
    edtOperador->setMaxLength(30);
    edtOperador->setGeometry(230, 104, 300, 24);
    rotulo(QStringLiteral("Valor de Sangria do caixa"), 134);
    edtVlrSangria = new QLineEdit(pnlFechamento);
    edtVlrSangria->setObjectName(QStringLiteral("edtVlrSangria"));
    edtVlrSangria->setAlignment(Qt::AlignRight);
    edtVlrSangria->setGeometry(230, 134, 120, 24);
    btnMais = new QToolButton(pnlFechamento);
    btnMais->setObjectName(QStringLiteral("btnMais"));
    btnMais->setText(QString::fromUtf8("Lançar crédito no caixa"));
    btnMais->setGeometry(230, 164, 170, 24); // under the amount: the row fits beside the totals
    btnMenos = new QToolButton(pnlFechamento);
    btnMenos->setObjectName(QStringLiteral("btnMenos"));
    btnMenos->setText(QString::fromUtf8("Lançar débito no caixa"));
    btnMenos->setGeometry(410, 164, 170, 24);
    chkGerente = new QCheckBox(QStringLiteral("Caixa gerente"), pnlFechamento);
    chkGerente->setObjectName(QStringLiteral("chkGerente"));
    chkGerente->setEnabled(false); // shows the desk's kind; never changed by hand
    chkGerente->setGeometry(230, 196, 200, 22);
    pnlFechamento->hide();

    // The quick search sits over the desk grid and goes with it in closing mode.
    pnlBusca = new QFrame(pnlDados);
    pnlBusca->setObjectName(QStringLiteral("pnlBusca"));
    pnlBusca->resize(pnlBusca->width(), 34);
    vk::ui::setAlign(pnlBusca, Align::Top);
    edtOrdem = new QComboBox(pnlBusca);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(pnlBusca);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));

    gridCaixa = new vk::ui::DataGrid(pnlDados);
    gridCaixa->setObjectName(QStringLiteral("gridCaixa"));
    gridCaixa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vk::ui::setAlign(gridCaixa, Align::Client);
    // Ties the quick search to the desk grid; the field it searches follows the order chosen in
    // edtOrdem, through PesquisaOrdem.
    edtPesquisa->setGrid(gridCaixa);

    gridCaixa->setDataSet(qryCaixa.get());
    gridCaixa->setGridColumns({coluna(QStringLiteral("Caixa"), QStringLiteral("NRO_CAI"), 50),
                               coluna(QStringLiteral("Data do caixa"), QStringLiteral("DATA_CAI"), 85),
                               coluna(QStringLiteral("Operador"), QStringLiteral("OPERADOR"), 150),
                               coluna(QString(), QStringLiteral("TIPO_CAIXA"), 25),
                               coluna(QStringLiteral("Valor abertura"), QStringLiteral("VLR_ABE"), 90),
                               coluna(QStringLiteral("(+) Entradas"), QStringLiteral("VLR_ENT"), 90),
                               coluna(QStringLiteral("(-) Saidas"), QStringLiteral("VLR_SAI"), 90),
                               coluna(QStringLiteral("(=) Saldo"), QStringLiteral("VLR_FEC"), 90),
                               coluna(QStringLiteral("Aberto em"), QStringLiteral("DATA_AB"), 85),
                               coluna(QStringLiteral("Fechado em"), QStringLiteral("DATA_FE"), 85),
                               coluna(QStringLiteral("Soma das vendas"), QStringLiteral("SOMA_VEN"), 100),
                               coluna(QStringLiteral("Recebido crediario"), QStringLiteral("VLR_CRE"), 100)});
    gridItens->setDataSet(qryHistoricos.get());
    gridItens->setGridColumns({coluna(QString::fromUtf8("Histórico"), QStringLiteral("HIS_CAI"), 360),
                               coluna(QString::fromUtf8("Valor do lançamento"), QStringLiteral("VLR_LAN"), 140),
                               coluna(QString::fromUtf8("Tipo do lançamento"), QStringLiteral("TIP_LAN"), 140),
                               coluna(QStringLiteral("Operacao"), QStringLiteral("TIPO_VLR"), 70),
                               coluna(QStringLiteral("Forma pagamento"), QStringLiteral("FOR_NOM"), 160)});
    gridformas->setDataSet(qryformas.get());
    gridformas->setGridColumns({coluna(QStringLiteral("Codigo"), QStringLiteral("COD_FOR"), 60),
                                coluna(QStringLiteral("Forma de pagamento"), QStringLiteral("FOR_NOM"), 200),
                                coluna(QStringLiteral("Valor de entradas"), QStringLiteral("ENTRADAS"), 120),
                                coluna(QStringLiteral("Valor de saidas"), QStringLiteral("SAIDAS"), 120),
                                coluna(QStringLiteral("Valores neutros"), QStringLiteral("NEUTRO"), 120)});
    // The three grids use the window's number format, so their amounts read like those in the
    // totals panel.
    for (vk::ui::DataGrid* g : {gridCaixa, gridItens, gridformas})
        g->dataSetModel().setNumberFormat(formato());

    // Moving to another desk in the grid is enough to reload the totals and both detail grids;
    // code that moves the row relies on this as well.
    connect(&gridCaixa->dataSetModel(), &vk::ui::DataSetModel::currentRowChanged, this, [this](int) { mostraCaixaAtual(); });
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmFechamentoCx::btnEditarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmFechamentoCx::btnSalvarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmFechamentoCx::btnCancelarClick);
    connect(btnImprimir, &QToolButton::clicked, this, &TfrmFechamentoCx::BtnImprimirClick);
    connect(btnMais, &QToolButton::clicked, this, &TfrmFechamentoCx::btnMaisClick);
    connect(btnMenos, &QToolButton::clicked, this, &TfrmFechamentoCx::btnMenosClick);
    connect(chkDepartamento, &QCheckBox::clicked, this, &TfrmFechamentoCx::chkDepartamentoClick);
    // The activated signal comes from a choice by the user, not from filling the list in code.
    // That is why FormActivate calls edtOrdemClick itself for the initial order.
    connect(edtOrdem, &QComboBox::activated, this, [this](int) { edtOrdemClick(); });
}

TfrmFechamentoCx::~TfrmFechamentoCx()
{
    // Before the first activation the grids still have the constructor's columns, and saving those
    // would replace the user's stored layout. The keys match the "Load" calls in FormActivate. The
    // grids are child widgets and still exist while this body runs.
    if (!m_primeiraAtivacao && m_ctx.dialogosEmUso()) {
        m_ctx.dialogosEmUso()->ConfigColunasGrid(gridCaixa, QStringLiteral("Save"), kChaveForm, true);
        m_ctx.dialogosEmUso()->ConfigColunasGrid(gridItens, QStringLiteral("Save"), kChaveForm + QStringLiteral("_itens"), true);
        m_ctx.dialogosEmUso()->ConfigColunasGrid(gridformas, QStringLiteral("Save"), kChaveForm + QStringLiteral("_formas"), true);
    }
}

// The order of the steps counts: toolbar first, then the desk totals, the user's restriction, the
// saved layouts and the search order, and only then the opening of the list. Browsing mode is set
// at the end, when the panels it shows and hides are ready.
void TfrmFechamentoCx::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QString::fromUtf8("Fechamento de caixa diário"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar}, {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Editar"), QStringLiteral("fechar caixa diario"), btnEditar},
           {QStringLiteral("Salvar"), QStringLiteral("fechamento"), btnSalvar},
           {QStringLiteral("Cancelar"), QStringLiteral("fechamento"), btnCancelar},
           {QStringLiteral("Imprimir"), QStringLiteral("caixa"), btnImprimir}});
    chkPrintItens->adjustSize();
    // Placed from left to right, each control starting from the width of the one before it, so
    // adjustSize has to come before the move. The last term centres it in the toolbar's height.
    chkPrintItens->move(btnImprimir->x() + btnImprimir->width() + 50, (tolBar->height() - chkPrintItens->height()) / 2);
    chkPrintItens->show();
    chkDepartamento->adjustSize();
    chkDepartamento->move(chkPrintItens->x() + chkPrintItens->width() + 30, (tolBar->height() - chkDepartamento->height()) / 2);
    chkDepartamento->show();
    edtDepartamento->resize(220, edtDepartamento->sizeHint().height());
    edtDepartamento->move(chkDepartamento->x() + chkDepartamento->width() + 6, (tolBar->height() - edtDepartamento->height()) / 2);
    edtDepartamento->show();
    TdtmAplicativo& api = m_ctx.modAplicativo();
    // This and SomaMovimento run before the list is read, so that what they change is already in
    // the first listing. A database error in SomaMovimento is shown, and the window still opens
    // with the figures stored so far.
    if (m_ctx.funcoesEmUso())
        m_ctx.funcoesEmUso()->Ajusta_Caixas_do_Log();
    try {
        vk::caixa::SomaMovimento(api);
    } catch (const vk::db::DbError& e) {
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
    }
    const vk::caixa::UsuarioCaixa u = vk::caixa::usuarioCaixa(m_ctx);
    if (u.porUsuario) {
        // A user with his own desk sees only his desk.
        QStringList linhas = qryCaixa->lines();
        // Index 1 is the "where (1=1)" line of the constructor's statement. The kind goes in as a
        // parameter, set after setSql because it belongs to the new text.
        linhas[1] = QStringLiteral("where ( tipo_caixa = :tipo )");
        qryCaixa->setSql(linhas.join(QLatin1Char('\n')));
        qryCaixa->setParam(QStringLiteral("tipo"), u.tipoUsuario);
    }
    // Looked up by object name, and it may not be there; the connection below and
    // Habilita_desabilita_painel test the pointer before using it.
    m_listFiltro = findChild<QListWidget*>(QStringLiteral("listFiltro"));
    if (m_listFiltro)
        connect(m_listFiltro, &QListWidget::itemChanged, this,
                [this] { m_ctx.dialogosEmUso()->AtivaFiltroSql(kChaveForm, qryCaixa.get(), nullptr, gridCaixa, m_listFiltro); });
    // Loaded after the constructor has defined the columns, since the stored layout applies to
    // columns that already exist.
    m_ctx.dialogosEmUso()->ConfigColunasGrid(gridCaixa, QStringLiteral("Load"), kChaveForm, true);
    m_ctx.dialogosEmUso()->ConfigColunasGrid(gridItens, QStringLiteral("Load"), kChaveForm + QStringLiteral("_itens"), true);
    m_ctx.dialogosEmUso()->ConfigColunasGrid(gridformas, QStringLiteral("Load"), kChaveForm + QStringLiteral("_formas"), true);
    m_ctx.dialogosEmUso()->ConfiguraPesquisaRapida(this, kChaveForm, pnlBusca, 1, edtOrdem, edtPesquisa);
    // The order remembered for this window and workstation, or the default one.
    if (edtOrdem->count() > 0)
        edtOrdemClick();
    reabreCaixas();
    Habilita_desabilita_painel(1);
}

// Changes the order of the list and keeps the same desk selected. When that desk is not found, the
// details follow whatever row is current now.
void TfrmFechamentoCx::edtOrdemClick()
{
    // Remembers the desk by its number, because its row changes with the order.
    const int nro = atual("NRO_CAI").toInt();
    try {
        m_ctx.dialogosEmUso()->PesquisaOrdem(kChaveForm, edtOrdem->currentText(), qryCaixa.get(), edtPesquisa, m_campoBusca);
    } catch (const vk::db::DbError& e) {
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
    }
    gridCaixa->refresh();
    if (!posicionaCaixa(nro))
        mostraCaixaAtual();
}

// The department list can be used only while the box is checked; imprime also reads the box, so a
// department left selected has no effect once it is unchecked.
void TfrmFechamentoCx::chkDepartamentoClick()
{
    edtDepartamento->setEnabled(chkDepartamento->isChecked());
    if (chkDepartamento->isChecked())
        edtDepartamento->setFocus();
}

// Reads the list again with the current filter and goes back to the desk that was selected. It
// runs after activation, a closing and a withdrawal, so the totals on screen come from the
// database again.
void TfrmFechamentoCx::reabreCaixas()
{
    // Must be read before the list is reopened, while the current row still belongs to the old
    // listing.
    const int nro = atual("NRO_CAI").toInt();
    QString condicoes;
    m_ctx.dialogosEmUso()->AtivaComandoFiltroSql(kChaveForm, QString(), condicoes, m_listFiltro, qryCaixa.get(), QString());
    m_ctx.dialogosEmUso()->ReopenGrid(qryCaixa.get(), gridCaixa, nullptr, false);
    // If the desk is no longer listed, the last row is taken. On the first opening there is no
    // current desk, the number is 0 and the last row is chosen too: in the constructor's order,
    // the desk with the highest number.
    if (!posicionaCaixa(nro) && gridCaixa->dataSetModel().rowCount() > 0)
        gridCaixa->setCurrentRecordRow(gridCaixa->dataSetModel().rowCount() - 1);
    // Also needed when the list comes back empty: the totals then return to zero and the details
    // of the former desk go away.
    mostraCaixaAtual();
}

// Searches the rows of the grid's model from the top and returns whether the desk was found. The
// number 0 stands for no desk, so it never matches, not even a row whose NRO_CAI is null and reads
// as 0.
bool TfrmFechamentoCx::posicionaCaixa(int nro)
{
    const auto& m = gridCaixa->dataSetModel();
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.value(r, QStringLiteral("NRO_CAI")).toInt() == nro && nro > 0) {
            gridCaixa->setCurrentRecordRow(r);
            mostraCaixaAtual();
            return true;
        }
    return false;
}

// Reads a field of the current desk. Without a valid row it returns an empty QVariant, which
// callers see as 0, an empty text or isNull(), so they need no row check of their own.
QVariant TfrmFechamentoCx::atual(const char* campo) const
{
    const auto& m = gridCaixa->dataSetModel();
    const int r = m.currentRow();
    if (r < 0 || r >= m.rowCount())
        return {};
    return m.value(r, QLatin1String(campo));
}

void TfrmFechamentoCx::mostraCaixaAtual()
{
    // Without a current desk this is 0, and the loops below still run, so that the panel does not
    // keep the values of another desk.
    const int nro = atual("NRO_CAI").toInt();
    for (const auto& [rotulo, campo] : m_totais) {
        const QVariant v = atual(campo.toLatin1().constData());
        // An empty date gives an empty text here, while a null amount below is shown as zero.
        if (campo.startsWith(QLatin1String("DATA")))
            rotulo->setText(v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        else if (campo == QLatin1String("HORA_AB"))
            rotulo->setText(v.toString());
        else
            rotulo->setText(textoValor(vk::decimalOf(v).value_or(vk::Decimal())));
    }
    // The parameter is changed between Close and Open, so the query runs again for this desk. The
    // grids are refreshed only after both queries are open.
    for (vk::db::Query* q : {qryHistoricos.get(), qryformas.get()}) {
        q->Close();
        q->setParam(QStringLiteral("nro_cai"), nro);
        q->Open();
    }
    gridItens->refresh();
    gridformas->refresh();
    // In closing mode this field holds the operator typed for the next desk. A withdrawal reloads
    // the list in that mode and ends up here, and without the test it would overwrite the typed
    // name.
    if (!pnlFechamento->isVisible())
        edtOperador->setText(atual("OPERADOR").toString());
}

// Mode 1 is browsing and another value is closing. The two sets of buttons are exact opposites, so
// the window cannot be left or printed from while a closing is in progress.
void TfrmFechamentoCx::Habilita_desabilita_painel(int modo)
{
    const bool navegando = modo == 1;
    btnImprimir->setEnabled(navegando);
    btnEditar->setEnabled(navegando);
    btnVoltar->setEnabled(navegando);
    btnSalvar->setEnabled(!navegando);
    btnCancelar->setEnabled(!navegando);
    gridCaixa->setVisible(navegando);
    pnlNavegacao->setVisible(navegando);
    pnlBusca->setVisible(navegando);
    pnlFechamento->setVisible(!navegando);
    if (m_listFiltro)
        m_listFiltro->setEnabled(navegando);
    // Showing and hiding panels changes the room they share, so the layout is computed again,
    // first for the body and then for pnlDados inside it.
    vk::ui::realign(corpo);
    vk::ui::realign(pnlDados);
}

// Starts the closing of the current desk. The refusals are shown already here; a user who is not a
// manager stops at them, while a manager goes on with Salvar disabled.
void TfrmFechamentoCx::btnEditarClick()
{
    if (atual("NRO_CAI").isNull())
        return;
    const vk::caixa::UsuarioCaixa u = vk::caixa::usuarioCaixa(m_ctx);
    const QString tipo = atual("TIPO_CAIXA").toString().trimmed();
    const QStringList recusas = vk::caixa::recusasDoFechamento(u, tipo);
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& r : recusas)
        g.MensagemObrigatorio(QStringLiteral("Montar"), r);
    const bool pode = g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
    // A manager whose checks fail still sees the closing, without Salvar.
    if (!pode && !u.gerente)
        return;
    // From here on this number identifies the desk: btnSalvarClick and lancaSangria use it instead
    // of the grid's current row.
    m_nroEscolhido = atual("NRO_CAI").toInt();
    edtDataF->setDate(QDate::currentDate());
    // The next desk is proposed for tomorrow: a closing on 31 March suggests 1 April. The operator
    // of the current desk is proposed for it as well.
    edtDataCx->setDate(QDate::currentDate().addDays(1));
    edtHoraF->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    edtOperador->setText(atual("OPERADOR").toString());
    chkGerente->setChecked(tipo == QLatin1String("G"));
    Habilita_desabilita_painel(2);
    // Has to follow Habilita_desabilita_painel, which enables Salvar in closing mode and would
    // undo a refusal.
    btnSalvar->setEnabled(pode);
}

// Only returns to the list. Withdrawals already entered through lancaSangria were recorded at once
// and are not undone here.
void TfrmFechamentoCx::btnCancelarClick()
{
    Habilita_desabilita_painel(1);
}

void TfrmFechamentoCx::btnSalvarClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    const vk::caixa::UsuarioCaixa u = vk::caixa::usuarioCaixa(m_ctx);
    TdtmAplicativo& api = m_ctx.modAplicativo();
    // Reads the kind and date of the desk again from the database, since the values in the grid
    // date from the last listing and the desk may have changed on another workstation.
    const QVariantMap caixa = api.primeiraLinha(QStringLiteral("MOVCAIXA"), QStringLiteral("NRO_CAI = :n"), {{QStringLiteral("n"), m_nroEscolhido}},
                                                QStringLiteral("TIPO_CAIXA, DATA_CAI"));
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    const QStringList recusas = vk::caixa::recusasDoFechamento(u, caixa.value(QStringLiteral("TIPO_CAIXA")).toString().trimmed());
    for (const QString& r : recusas)
        g.MensagemObrigatorio(QStringLiteral("Montar"), r);
    // Asked only when nothing else refuses the closing, to spare the user a useless question. For
    // a desk dated 10/05, a next desk on 09/05 needs a yes, while 10/05 itself passes without
    // asking.
    if (recusas.isEmpty() && edtDataCx->date() < caixa.value(QStringLiteral("DATA_CAI")).toDate()
        && !g.Confirma(QString::fromUtf8("Confirma data do próximo caixa?"), QStringLiteral("Pergunta"), 12)) {
        g.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Data do próximo caixa não cofirmada."));
        edtDataCx->setFocus();
    }
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return;
    if (!g.Confirma(QStringLiteral("Confirma fechamento do caixa ?"), QStringLiteral("Pergunta"), 12))
        return;
    vk::caixa::Resultado r;
    try {
        // The time is cut to five characters, as in "18:45", and the operator's name goes trimmed
        // and in capitals. A DbError becomes the refusal text, so it is reported in the same way
        // as a refusal by fechaCaixa.
        r = vk::caixa::fechaCaixa(m_ctx, u, m_nroEscolhido,
                                  {edtDataF->date(), edtHoraF->text().left(5), edtDataCx->date(), edtOperador->text().trimmed().toUpper()});
    } catch (const vk::db::DbError& e) {
        r.recusa = QString::fromUtf8(e.what());
    }
    if (r.ok()) {
        // Prints with the toolbar options as they stand, using the number that fechaCaixa
        // returned.
        imprime(r.numero);
    } else {
        Tger_uteis::mostraFalhaGravacao(r.recusa);
    }
    // Done after a failure too: the list shows the state actually stored, and the user is back in
    // browsing mode, where the closing can be started again.
    reabreCaixas();
    Habilita_desabilita_painel(1);
}

void TfrmFechamentoCx::BtnImprimirClick()
{
    // The number is 0 when the list has no current row, and then nothing is printed.
    const int nro = atual("NRO_CAI").toInt();
    if (nro > 0)
        imprime(nro);
}

// Common to the print button and the closing. It does nothing when there is no report form to
// print on.
void TfrmFechamentoCx::imprime(int nro)
{
    if (!frmRdp)
        return;
    // Stays empty unless a department was asked for, which leaves the report without that
    // selection. The index test covers a department list with no entries.
    std::optional<vk::caixa::DepartamentoRelatorio> departamento;
    if (chkDepartamento->isChecked() && edtDepartamento->currentIndex() >= 0)
        departamento = vk::caixa::DepartamentoRelatorio{edtDepartamento->currentData().toInt(), edtDepartamento->currentText()};
    vk::caixa::ImprimirCaixa(*frmRdp, m_ctx, nro, chkPrintItens->isChecked(), departamento);
}

// Records the typed amount as an entry of the desk being closed, 1 for the credit button and 2 for
// the debit one, and updates the totals. The window stays in closing mode, so several entries can
// follow one another.
void TfrmFechamentoCx::lancaSangria(int tipo)
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    const auto valor = valorDigitado(edtVlrSangria);
    // An amount that is empty, unreadable, zero or negative ends here without a message.
    if (!valor || *valor <= vk::Decimal())
        return;
    // Only the open desk "Editar" chose takes a withdrawal: none chosen, or closed meanwhile, is
    // refused with the amount kept.
    const QString tipoCaixa = m_nroEscolhido > 0
        ? m_ctx.modAplicativo()
              .primeiraLinha(QStringLiteral("MOVCAIXA"), QStringLiteral("NRO_CAI = :n"), {{QStringLiteral("n"), m_nroEscolhido}}, QStringLiteral("TIPO_CAIXA"))
              .value(QStringLiteral("TIPO_CAIXA"))
              .toString()
              .trimmed()
        : QString();
    // An empty kind covers both cases of having no desk: none chosen, or none found under that
    // number. "F" marks a desk that is already closed.
    if (tipoCaixa.isEmpty() || tipoCaixa == QLatin1String("F")) {
        g.Confirma(QString::fromUtf8(vk::caixa::kSemCaixaAberto), QStringLiteral("Mensagem"), 3);
        return;
    }
    // The totals are summed after the entry is written, so that they include it. Both calls must
    // succeed before the field is cleared below; after an error the typed amount stays.
    try {
        m_ctx.funcoesEmUso()->GravaHistorico_(tipo, *valor, QStringLiteral("Sangria de fechamento de caixa"), QString(), false, true, 0, m_nroEscolhido);
        vk::caixa::SomaMovimento(m_ctx.modAplicativo());
    } catch (const vk::db::DbError& e) {
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
        return;
    }
    edtVlrSangria->clear();
    // Brings the new totals and the new entry to the screen. It finds the same desk again by its
    // number, and the closing fields keep what was typed.
    reabreCaixas();
}

void TfrmFechamentoCx::btnMaisClick()
{
    lancaSangria(1);
}

void TfrmFechamentoCx::btnMenosClick()
{
    lancaSangria(2);
}
