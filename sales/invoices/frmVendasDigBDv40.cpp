/*
 * Runs the typing of a sales invoice in a dialog with a header page, an items page and a closing
 * page that stays hidden until it is asked for. The window opens with its pages disabled;
 * btnIncluirClick resets the in-memory tables, posts one tblNota row of defaults and enables them.
 * From then on eventFilter turns Enter, Tab and mouse moves into a field's leaving step, which
 * checks the text and writes it to the tables. btnItensClick checks the header as a whole before
 * the items open. The nature's CFOP and the customer decide whether DIFAL applies, kept in
 * m_difal. The flags m_emDigitacao, m_cabecalhoNovo, m_movendo and m_fechando tell the handlers
 * which stage they run in.
 */
#include "frmVendasDigBDv40.h"

#include <platform/ui/TextGuard.h>

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/Table.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>
#include <sales/invoices/rules/RegistroNota.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::FieldType;

namespace {

// The main window's menu codes of the registers this window opens.
constexpr int kMenuClientes = 8;
constexpr int kMenuProdutos = 1;
constexpr int kMenuNaturezas = 3;
constexpr int kMenuVendedores = 7;

// A button made here does not take the focus when clicked, so the click alone sends no FocusOut to
// eventFilter and the field being typed stays focused.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setFocusPolicy(Qt::NoFocus); // the keyboard goes from field to field
    return b;
}

QLineEdit* edit(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->resize(largura, 22);
    return e;
}

// A QDateEdit has no empty state, so the header's dates always hold some date; btnIncluirClick
// sets the current day for each new invoice.
QDateEdit* campoData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->resize(110, 22);
    return d;
}

} // namespace

// The order of the steps matters: tables and settings first, then the bar and the pages, then the
// lists that fill their combo boxes, and the keyboard filter last. The fields that depend on the
// first activation are finished later, in FormActivate.
TfrmVendasDigBDv40::TfrmVendasDigBDv40(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_painel(m_vinculos, {8, 24, 8, 260, 22}), m_formato(TfrmCadastroPadrao::formatoNumeros())
{
    setObjectName(QStringLiteral("frmVendasDigBDv40"));
    setWindowTitle(QStringLiteral("Notas de venda"));
    resize(1340, 690);
    // The settings must be read before the pages are built, because montaCabecalho and
    // montaFechamento ask liga() which fields to show, and a setting not read yet counts as off.
    criaTabelas();
    leConfiguracoes();

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 0, 4, 4);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    actClientes = menuBar->addAction(QStringLiteral("Clientes"));
    actProdutos = menuBar->addAction(QStringLiteral("Produtos"));
    actNaturezas = menuBar->addAction(QString::fromUtf8("Natureza de operações"));
    // The invoice asks for a salesperson: the register is reached from here.
    actVendedores = menuBar->addAction(QStringLiteral("Vendedores"));
    connect(actClientes, &QAction::triggered, this, [this] { menuCadastro(kMenuClientes); });
    connect(actProdutos, &QAction::triggered, this, [this] { menuCadastro(kMenuProdutos); });
    connect(actNaturezas, &QAction::triggered, this, [this] { menuCadastro(kMenuNaturezas); });
    connect(actVendedores, &QAction::triggered, this, [this] { menuCadastro(kMenuVendedores); });
    v->setMenuBar(menuBar);
    montaBarra();
    v->addWidget(pnlBarra);
    pgcNota = new QTabWidget(this);
    pgcNota->setObjectName(QStringLiteral("pgcNota"));
    v->addWidget(pgcNota, 1);
    montaCabecalho();
    montaItens();
    montaFechamento();
    // Needs the four combo boxes that montaCabecalho creates, so it cannot move above the page
    // building.
    carregaListas();
    // Switching back to the header or items hides the closing page; the totals button is
    // not on the header page.
    connect(pgcNota, &QTabWidget::currentChanged, this, [this](int i) {
        // The signal is connected after the pages are in place: adding the first tab to an empty
        // QTabWidget already emits currentChanged, and this handler needs tabFechamento and
        // tabItens to exist.
        if (i != pgcNota->indexOf(tabFechamento)) pgcNota->setTabVisible(pgcNota->indexOf(tabFechamento), false);
        btnTotais->setVisible(m_emDigitacao && pgcNota->currentWidget() == tabItens);
    });

    // The regime of the emitting company: 3 the normal regime, any other Simples Nacional.
    if (TdtmNFE* nfe = m_ctx.atual(&Contexto::nfe)) m_simples = nfe->RegimeTributacao(QString()) != 3;
    // The same item field carries two meanings. Regime 3 leaves it as the percentage of the ICMS
    // base; regime 1, for example, sets m_simples and turns it into the ICMS credit percentage.
    lblBaseIcms->setText(m_simples ? QStringLiteral("% Cred.de ICMS") : QStringLiteral("% Base de ICMS"));

    // Runs after all pages are built, since findChildren returns only widgets that exist at this
    // moment. A field created later needs its own instalaTeclado call, or Enter and the leaving
    // steps will not work for it.
    for (QWidget* w : findChildren<QWidget*>()) instalaTeclado(w);
    // Idle: the include tool bar on, the pages off until an invoice begins.
    paginasHabilitadas(false);
    btnConfirmar->setEnabled(false);
    btnTotais->setVisible(false);
}

TfrmVendasDigBDv40::~TfrmVendasDigBDv40() = default;

TdtmAplicativo& TfrmVendasDigBDv40::api() const { return m_ctx.modAplicativo(); }

// Asks the settings store at each call, unlike liga(), which answers from values read earlier.
// Without a store the result is an empty text, and the numeric readers below then fall back with
// value_or.
QString TfrmVendasDigBDv40::config(const QString& chave) const
{
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    return c ? c->Busca_Valor_Referencia(chave).trimmed() : QString();
}

// Answers from m_cfg, which leConfiguracoes and FormActivate fill. A key missing from their lists
// is reported as off even when the store has it on, so a new setting has to be added to one of
// them before it is asked for here.
bool TfrmVendasDigBDv40::liga(const QString& chave) const { return m_cfg.value(chave, false); }

// Defines the columns of the in-memory tables that hold the invoice while it is typed. The other
// methods find columns by these names as plain text, so a renamed column is noticed only when the
// lookup runs, not by the compiler.
void TfrmVendasDigBDv40::criaTabelas()
{
    struct Def {
        const char* nome;
        FieldType tipo;
        int tamanho;
        int escala;
    };
    // The fields must all be added before CreateDataSet, which builds the table from them and
    // opens it.
    const auto cria = [](vk::db::MemTable& t, std::initializer_list<Def> defs) {
        for (const Def& d : defs) t.addField(QLatin1String(d.nome), d.tipo, d.tamanho, d.escala);
        t.CreateDataSet();
    };
    const FieldType S = FieldType::String, I = FieldType::Integer, N = FieldType::Numeric, B = FieldType::Boolean, D = FieldType::Date;
    // tblNota holds the header as a single row. Money columns keep 2 decimals, weights 3, and
    // IND_BC_ICMS and ALIQ_FCP keep 4. HORA_SAI is text of 5 letters because the time is stored as
    // "HH:mm".
    cria(tblNota, {{"NRO_VEN", I, 0, 0},       {"COD_CLI", I, 0, 0},        {"NRO_NOT", I, 0, 0},        {"COD_SER", I, 0, 0},
                   {"COD_NAT", I, 0, 0},       {"COD_VEN", I, 0, 0},        {"DATA_EMI", D, 0, 0},       {"DATA_SAI", D, 0, 0},
                   {"HORA_SAI", S, 5, 0},      {"CFOP_NAT", S, 5, 0},       {"NROTITULO", S, 20, 0},     {"VLR_PRO", N, 18, 2},
                   {"VLR_TOTAL", N, 18, 2},    {"BASE_ICMS", N, 18, 2},     {"VLR_ICMS", N, 18, 2},      {"BASE_ICMS_S", N, 18, 2},
                   {"VLR_ICMS_S", N, 18, 2},   {"VLR_IPI", N, 18, 2},       {"VLR_FRE", N, 18, 2},       {"VLR_SEG", N, 18, 2},
                   {"VLR_OUT", N, 18, 2},      {"VLR_DES", N, 18, 2},       {"VLR_SER", N, 18, 2},       {"ALIQ_ISS", N, 18, 2},
                   {"ALIQ_ICMS", N, 18, 2},    {"PERC_COM", N, 18, 2},      {"IND_BC_ICMS", N, 18, 4},   {"TIPO_NOTA", S, 1, 0},
                   {"INTEGRADOR", I, 0, 0},    {"COD_TRA", I, 0, 0},        {"NOME_TRA", S, 50, 0},      {"END_TRA", S, 50, 0},
                   {"CID_TRA", S, 40, 0},      {"UF_TRA", S, 2, 0},         {"CNPJ_TRA", S, 20, 0},      {"IE_TRA", S, 20, 0},
                   {"PLA_VEI", S, 10, 0},      {"UF_VEI", S, 2, 0},         {"FRE_CTA", S, 2, 0},        {"QUANTIDADE", N, 18, 2},
                   {"ESPECIE", S, 20, 0},      {"MARCA", S, 20, 0},         {"NUMERO", N, 18, 2},        {"PESO_BRUTO", N, 18, 3},
                   {"PESO_LIQUIDO", N, 18, 3}, {"LINHA_OBS1", S, 100, 0},   {"LINHA_OBS2", S, 100, 0},   {"LINHA_OBS3", S, 100, 0},
                   {"LINHA_OBS4", S, 100, 0},  {"LINHA_OBS5", S, 100, 0},   {"GRAVA_ESTOQUE", B, 0, 0},  {"NRO_TIT", I, 0, 0},
                   {"COD_EMP", I, 0, 0},       {"RESPONSAVEL", S, 30, 0},   {"DATA_PEDIDO", D, 0, 0},    {"NRO_PEDIDO", S, 11, 0},
                   {"ICMS_INTER", N, 18, 2},   {"ICMS_UF_DEST", N, 18, 2},  {"ALIQ_FCP", N, 18, 4},      {"VLR_BC_PC", N, 18, 2},
                   {"VLR_FCP", N, 18, 2},      {"VLR_FCP_ST", N, 18, 2},    {"VLR_FCP_RET", N, 18, 2},   {"IND_FINAL", S, 10, 0},
                   {"DIFERIMENTO", B, 0, 0},   {"P_DIFERIMENTO", N, 18, 2}, {"NFE_RENDIMENTO", B, 0, 0}, {"NOTA_SERVICO", B, 0, 0},
                   {"E_NOTA_DIFAL", B, 0, 0}});
    // The scales differ by purpose: quantities and weights keep 3 decimals, the unit value 4 and
    // the line's amounts 2. A calculation that writes here has to be rounded to the scale of its
    // target column.
    cria(tblItens,
         {{"control", I, 0, 0},        {"COD_MER", I, 0, 0},         {"nome_Mercadoria", S, 50, 0}, {"uni_Mer", S, 10, 0},
          {"QTD_MER", N, 18, 3},       {"VLR_UNI", N, 18, 4},        {"SUB_TOT", N, 18, 2},         {"BASE_ICMS", N, 18, 2},
          {"VLR_ICMS", N, 18, 2},      {"VLR_IPI", N, 18, 2},        {"P_ICMS", N, 18, 2},          {"P_IPI", N, 18, 2},
          {"P_BASE_ICM", N, 18, 4},    {"cst", S, 15, 0},            {"cfop", S, 5, 0},             {"cod_cfop", I, 0, 0},
          {"base_mva", N, 18, 4},      {"p_icms_st", N, 18, 4},      {"base_icms_st", N, 18, 2},    {"vlr_icms_st", N, 18, 2},
          {"st_pauta", B, 0, 0},       {"Icms_pauta_inc", N, 18, 4}, {"fcp_ler", N, 18, 4},         {"aliq_fcp", N, 18, 4},
          {"aliq_fcp_st", N, 18, 4},   {"bc_fcp", N, 18, 2},         {"bc_fcp_st", N, 18, 2},       {"vlr_fcp", N, 18, 2},
          {"vlr_fcp_st", N, 18, 2},    {"chkDifalSt", B, 0, 0},      {"vlr_adc_b_Icm", N, 18, 2},   {"vlr_outros", N, 18, 2},
          {"cfop_ok", B, 0, 0},        {"P_DESC", N, 18, 4},         {"VLR_DESC", N, 18, 2},        {"TIPO_NOTA", S, 1, 0},
          {"LINHA_LIVRE1", S, 50, 0},  {"LINHA_LIVRE2", S, 50, 0},   {"LINHA_LIVRE3", S, 10, 0},    {"TIPO_ITEM", S, 5, 0},
          {"INTEGRADOR", I, 0, 0},     {"COD_CLI", I, 0, 0},         {"NRO_VEN", I, 0, 0},          {"COD_SER", I, 0, 0},
          {"NRO_TAB", S, 5, 0},        {"Grade", S, 30, 0},          {"id_grade", I, 0, 0},         {"peso_bru", N, 18, 3},
          {"peso_liq", N, 18, 3},      {"item_pedido", I, 0, 0},     {"ato_c", B, 0, 0},            {"pro_composto", B, 0, 0},
          {"base_icm_st_ret", N, 18, 4},
          {"ADC1", S, 50, 0},          {"ADC2", S, 50, 0},           {"ADC3", S, 50, 0},            {"ADC4", S, 50, 0},
          {"ADC5", S, 50, 0},          {"ADC6", S, 50, 0},           {"ADC7", S, 50, 0},            {"ADC8", S, 50, 0},
          {"ADC9", S, 50, 0},          {"ADC10", S, 50, 0},          {"chkItem", B, 0, 0},
          {"tpop", S, 1, 0},           {"chassi", S, 17, 0},         {"ccor", S, 4, 0},             {"xCor", S, 40, 0},
          {"pot", S, 4, 0},            {"cilin", S, 4, 0},           {"pesoL", S, 9, 0},            {"pesob", S, 9, 0},
          {"nSerie", S, 9, 0},         {"tpComb", S, 2, 0},          {"nMotor", S, 21, 0},          {"cmt", S, 9, 0},
          {"dist", S, 4, 0},           {"anomod", I, 0, 0},          {"anofab", I, 0, 0},           {"tpPint", S, 1, 0},
          {"tpVeic", S, 2, 0},         {"espVeic", S, 1, 0},         {"vin", S, 1, 0},              {"condVeic", S, 1, 0},
          {"cmod", S, 6, 0},           {"ccordenatran", S, 2, 0},    {"lota", S, 3, 0},             {"tpRest", S, 1, 0},
          {"e_veiculo", B, 0, 0},      {"Cod_ANP", S, 10, 0},        {"Registro_CODIF", S, 21, 0},  {"Qtd_temp_cons", N, 18, 4},
          {"Sigla_uf_cons", S, 2, 0},  {"e_combustivel", B, 0, 0},   {"e_lote", B, 0, 0},           {"e_serial", B, 0, 0},
          {"nro_serie", S, 30, 0}});
    cria(tblLotes, {{"COD_MER", I, 0, 0},
                    {"control", I, 0, 0},
                    {"NLote", S, 20, 0},
                    {"QtdLote", N, 18, 3},
                    {"Data_fab", D, 0, 0},
                    {"Data_val", D, 0, 0},
                    {"tp_prod", S, 1, 0},
                    {"id_cod", I, 0, 0},
                    {"QTD_MER", N, 18, 3}});
    cria(tblProdutos, {{"Cod_pro", I, 0, 0}});
    cria(tblRef, {{"Nro_N_C_Ref", I, 0, 0}, {"Ser_ref", S, 5, 0}, {"chave_Ref", S, 44, 0}});
}

// Fills m_cfg with the settings that the page building needs. Settings changed while the window is
// open are not seen through liga(), because these keys are read a single time.
void TfrmVendasDigBDv40::leConfiguracoes()
{
    // Read once when the form is created; the first activation reads its own.
    for (const char* k : {"chkNatOpe", "chkPrint_desc_NFE", "chkVlrFlex", "chkMostrarPedido", "chkCalcularjuros", "chkAlerta",
                          "chkTotQuantidade", "chkLerFCP", "chk_ler_ind_BC_icms", "chkLerBCPIS_COFINS", "chkCalc_icms_Frete",
                          "chkCtrl_x_Estoque", "chkAto", "chkDescItemValor", "chkEstoque", "chkObsAdcItem", "chkSenhaEstoqueVenda",
                          "chk_e_combustivel", "chk_e_veiculo", "chkSerialNF", "chkLoteCompra", "chk4casas", "chkIcms_Uf",
                          "chkBotaoRegraCST", "chk_difal_Icm_St"})
        m_cfg.insert(QLatin1String(k), TextoParaBooleano(config(QLatin1String(k))));
    m_nomesVenda = {config(QStringLiteral("edtVenda1")), config(QStringLiteral("edtVenda2")), config(QStringLiteral("edtVenda3"))};
}

// Builds the bar with the import buttons, the new-invoice button, the totals button and the cancel
// button. paginasHabilitadas later switches the import and new-invoice buttons off while an
// invoice is being typed.
void TfrmVendasDigBDv40::montaBarra()
{
    pnlBarra = new QFrame(this);
    pnlBarra->setObjectName(QStringLiteral("pnlBarra"));
    auto* h = new QHBoxLayout(pnlBarra);
    h->setContentsMargins(0, 2, 0, 2);
    btnSair = botao(pnlBarra, "btnSair", QStringLiteral("Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    h->addWidget(btnSair);
    const char* const importa[][2] = {{"btnPacote", "Incluir nota de um pacote de venda"},
                                      {"btnCupom", "Incluir nota de um cupom fiscal"},
                                      {"btnCompra", "Incluir nota de uma compra"},
                                      {"btnEntrega", "Incluir nota de uma entrega"},
                                      {"btnOrdem", "Incluir nota de uma Ordem Serviço"}};
    // These captions run parallel to the rows of importa and must keep the same order. They go
    // through QLatin1String, so they have to stay plain ASCII; the tooltips contain accents and
    // are converted with fromUtf8 instead.
    const char* const rotulos[] = {"Pacote", "Cupom", "Compra", "Entrega", "O.S."};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = botao(pnlBarra, importa[i][0], QLatin1String(rotulos[i]));
        b->setToolTip(QString::fromUtf8(importa[i][1]));
        btnImportar << b;
        h->addWidget(b);
    }
    // The buttons are tied to their handlers by position in btnImportar, 0 for the package up to 4
    // for the service order. Reordering the rows of importa without reordering these connections
    // would make a button open the wrong import.
    connect(btnImportar[0], &QPushButton::clicked, this, &TfrmVendasDigBDv40::edtBuscaPacoteClick);
    connect(btnImportar[1], &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnBuscaCupClick);
    connect(btnImportar[2], &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnBuscaCompraClick);
    connect(btnImportar[3], &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnBuscaEntClick);
    connect(btnImportar[4], &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnBuscaOSClick);
    btnIncluir = botao(pnlBarra, "btnIncluir", QStringLiteral("Nova nota"));
    btnIncluir->setToolTip(QStringLiteral("Incluir nova nota fiscal"));
    h->addWidget(btnIncluir);
    chkDigitarNumero = new QCheckBox(QString::fromUtf8("Digitar número da nota fiscal"), pnlBarra);
    chkDigitarNumero->setObjectName(QStringLiteral("chkDigitarNumero"));
    chkDigitarNumero->setFocusPolicy(Qt::NoFocus);
    h->addWidget(chkDigitarNumero);
    btnTotais = botao(pnlBarra, "btnTotais", QStringLiteral("Totais - Fechamento da nota >>"));
    h->addWidget(btnTotais);
    connect(btnTotais, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnTotaisClick);
    h->addStretch();
    btnCancelarNota = botao(pnlBarra, "btnCancelarNota", QStringLiteral("Cancelar nota"));
    h->addWidget(btnCancelarNota);
    connect(btnSair, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnSairClick);
    connect(btnIncluir, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnIncluirClick);
    connect(btnCancelarNota, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnCancelarNotaClick);
    // The clicked signal comes from the user only, not from setChecked. Code that changes the box
    // itself must call chkDigitarNumeroClick afterwards, as btnCancelarNotaClick does.
    connect(chkDigitarNumero, &QCheckBox::clicked, this, &TfrmVendasDigBDv40::chkDigitarNumeroClick);
}

// Lays out the header page. The column name given to m_painel.line becomes the key under which the
// control and its caption are found again, so the same text serves to hide, show and lay out the
// field here, in FormActivate and in chkDigitarNumeroClick.
void TfrmVendasDigBDv40::montaCabecalho()
{
    tabCabecalho = new QWidget;
    tabCabecalho->setObjectName(QStringLiteral("tabCabecalho"));
    pgcNota->addTab(tabCabecalho, QString::fromUtf8("Cabeçalho"));
    QWidget* p = tabCabecalho;
    const auto combo = [p](const char* nome, int largura) {
        auto* c = new QComboBox(p);
        c->setObjectName(QLatin1String(nome));
        c->resize(largura, 22);
        return c;
    };
    // A nature's name (50 letters) shows whole; the tooltip tells it when it is wider still.
    edtNat = combo("edtNat", qMax(380, p->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('N'))) + 30));
    connect(edtNat, &QComboBox::currentTextChanged, edtNat, &QComboBox::setToolTip);
    m_painel.line(p, QString::fromUtf8("Natureza da operação"), edtNat, QStringLiteral("COD_NAT"));
    lblCfopNat = new QLabel(p);
    lblCfopNat->setObjectName(QStringLiteral("lblCfopNat"));
    lblCfopNat->resize(80, 22);
    m_painel.beside(edtNat, lblCfopNat, 8);
    edtCliente = combo("edtCliente", 380);
    m_painel.line(p, QStringLiteral("Cliente"), edtCliente, QStringLiteral("COD_CLI"));
    btnCadastroClientes = new QToolButton(p);
    btnCadastroClientes->setObjectName(QStringLiteral("btnCadastroClientes"));
    btnCadastroClientes->setText(QStringLiteral("..."));
    btnCadastroClientes->setToolTip(QStringLiteral("Cadastro de Clientes"));
    btnCadastroClientes->setFocusPolicy(Qt::NoFocus);
    btnCadastroClientes->resize(26, 22);
    m_painel.beside(edtCliente, btnCadastroClientes);
    lblDadosCliente = new QLabel(p);
    lblDadosCliente->setObjectName(QStringLiteral("lblDadosCliente"));
    lblDadosCliente->resize(560, 22);
    m_painel.beside(btnCadastroClientes, lblDadosCliente, 8);
    edtEmpresa = combo("edtEmpresa", 380);
    m_painel.line(p, QStringLiteral("Empresa"), edtEmpresa, QStringLiteral("COD_EMP"));
    lblCnpjEmpresa = new QLabel(p);
    lblCnpjEmpresa->setObjectName(QStringLiteral("lblCnpjEmpresa"));
    lblCnpjEmpresa->resize(200, 22);
    m_painel.beside(edtEmpresa, lblCnpjEmpresa, 8);
    edtDataEmi = campoData(p, "edtDataEmi");
    m_painel.line(p, QString::fromUtf8("Data de emissão"), edtDataEmi, QStringLiteral("DATA_EMI"));
    edtDataSai = campoData(p, "edtDataSai");
    m_painel.line(p, QString::fromUtf8("Data da saída"), edtDataSai, QStringLiteral("DATA_SAI"));
    edtHoraSai = new QTimeEdit(p);
    edtHoraSai->setObjectName(QStringLiteral("edtHoraSai"));
    edtHoraSai->setDisplayFormat(QStringLiteral("HH:mm"));
    edtHoraSai->resize(80, 22);
    m_painel.line(p, QString::fromUtf8("Hora da saída"), edtHoraSai, QStringLiteral("HORA_SAI"));
    edtVendedor = combo("edtVendedor", 380);
    m_painel.line(p, QStringLiteral("Vendedor"), edtVendedor, QStringLiteral("COD_VEN"));
    edtComissao = edit(p, "edtComissao", 80);
    m_painel.line(p, QString::fromUtf8("Comissão:"), edtComissao, QStringLiteral("PERC_COM"));
    chkGravaEstoque = new QCheckBox(p);
    chkGravaEstoque->setObjectName(QStringLiteral("chkGravaEstoque"));
    chkGravaEstoque->resize(200, 22);
    m_painel.line(p, QStringLiteral("Alterar estoque das mercadorias"), chkGravaEstoque, QStringLiteral("GRAVA_ESTOQUE"));
    chkDiferimento = new QCheckBox(p);
    chkDiferimento->setObjectName(QStringLiteral("chkDiferimento"));
    chkDiferimento->resize(24, 22);
    m_painel.line(p, QStringLiteral("Calcular diferimento de ICMS"), chkDiferimento, QStringLiteral("DIFERIMENTO"));
    chkDiferimento->resize(24, 22); // its percentage right beside it
    edtPDiferimento = edit(p, "edtPDiferimento", 80);
    m_painel.beside(chkDiferimento, edtPDiferimento);
    pnlIndicador = new QFrame(p);
    pnlIndicador->setObjectName(QStringLiteral("pnlIndicador"));
    pnlIndicador->resize(300, 22);
    auto* hi = new QHBoxLayout(pnlIndicador);
    hi->setContentsMargins(0, 0, 0, 0);
    rbRevenda = new QRadioButton(QStringLiteral("Revenda"), pnlIndicador);
    rbRevenda->setObjectName(QStringLiteral("rbRevenda"));
    rbConsumidor = new QRadioButton(QStringLiteral("Consumidor final"), pnlIndicador);
    rbConsumidor->setObjectName(QStringLiteral("rbConsumidor"));
    hi->addWidget(rbRevenda);
    hi->addWidget(rbConsumidor);
    hi->addStretch();
    m_painel.line(p, QStringLiteral("Indicador final"), pnlIndicador, QStringLiteral("IND_FINAL"));
    chkRendimento = new QCheckBox(p);
    chkRendimento->setObjectName(QStringLiteral("chkRendimento"));
    chkRendimento->resize(200, 22);
    m_painel.line(p, QStringLiteral("NFE a rendimento"), chkRendimento, QStringLiteral("NFE_RENDIMENTO"));
    edtPedido = edit(p, "edtPedido", 110);
    edtPedido->setMaxLength(11);
    // Eleven digits do not fit a 32-bit integer: 99999999999 is far above 2147483647. The field is
    // therefore checked as Int64, and btnItensClick stores it as text in NRO_PEDIDO instead of
    // converting it.
    edtPedido->setValidator(new vk::ui::NumberValidator(edtPedido, m_formato, FieldType::Int64, false));
    m_painel.line(p, QStringLiteral("Pedido"), edtPedido, QStringLiteral("NRO_PEDIDO"));
    edtDataPedido = campoData(p, "edtDataPedido");
    m_painel.line(p, QStringLiteral("Data do pedido "), edtDataPedido, QStringLiteral("DATA_PEDIDO"));
    edtResponsavel = edit(p, "edtResponsavel", 240);
    edtResponsavel->setMaxLength(30);
    m_painel.line(p, QString::fromUtf8("Responsável "), edtResponsavel, QStringLiteral("RESPONSAVEL"));
    edtNroNota = edit(p, "edtNroNota", 110);
    // The number is limited to an Integer because edtNroNotaExit and btnItensClick read it with
    // toInt, where an empty or unreadable text gives 0, taken as no number typed.
    edtNroNota->setValidator(new vk::ui::NumberValidator(edtNroNota, m_formato, FieldType::Integer, false));
    m_painel.line(p, QString::fromUtf8("Número da nota fiscal"), edtNroNota, QStringLiteral("NRO_NOT"));
    chkNotaServico = new QCheckBox(QString::fromUtf8("Nota de serviço"), p);
    chkNotaServico->setObjectName(QStringLiteral("chkNotaServico"));
    chkNotaServico->resize(140, 22);
    m_painel.beside(edtNroNota, chkNotaServico, 8);
    edtIndiceBcIcms = edit(p, "edtIndiceBcIcms", 110);
    edtIndiceBcIcms->setValidator(new vk::ui::NumberValidator(edtIndiceBcIcms, m_formato, FieldType::Numeric, true));
    m_painel.line(p, QString::fromUtf8("Indice do ICMS para base de Cálculo:"), edtIndiceBcIcms, QStringLiteral("IND_BC_ICMS"));
    btnItens = botao(p, "btnItens", QString::fromUtf8("Itens - digitação de itens >>"));
    btnItens->resize(240, 26);
    m_painel.line(p, QString(), btnItens);
    // A minus sign is taken as typed and refused by name when the header is checked (never
    // turned into a positive value by dropping it).
    for (QLineEdit* e : {edtComissao, edtPDiferimento})
        e->setValidator(new vk::ui::NumberValidator(e, m_formato, FieldType::Numeric, true));
    // The path that Enter follows through the header. proximoCampo skips entries that are hidden
    // or disabled, so optional fields can stay listed, and after the last usable one it calls
    // btnItensClick. Only rbRevenda of the radio pair is listed.
    m_ordemCabecalho = {edtNat,      edtCliente,      edtEmpresa,    edtDataEmi, edtDataSai,    edtHoraSai,     edtVendedor,
                        edtComissao, chkGravaEstoque, chkDiferimento, edtPDiferimento, rbRevenda, chkRendimento, edtPedido,
                        edtDataPedido, edtResponsavel, edtNroNota,    chkNotaServico, edtIndiceBcIcms};

    // What the settings do not offer stays hidden.
    const auto esconde = [this](const char* campo, bool mostra) {
        // Hides or shows a line by its column name. The control and the caption are looked up and
        // tested separately, since a column may have just one of them.
        if (QWidget* c = m_painel.control(QLatin1String(campo))) c->setVisible(mostra);
        if (QLabel* l = m_painel.caption(QLatin1String(campo))) l->setVisible(mostra);
    };
    // Hiding the company does more than tidy the page. ufEmpresa, edtNatExit and btnItensClick
    // test edtEmpresa->isHidden() to know whether the company is chosen on the header or taken
    // from the one in use.
    esconde("COD_EMP", liga(QStringLiteral("chkCtrl_x_Estoque")));
    lblCnpjEmpresa->setVisible(liga(QStringLiteral("chkCtrl_x_Estoque")));
    esconde("NRO_PEDIDO", liga(QStringLiteral("chkMostrarPedido")));
    // The batch panel ("Responsável ", "Data do pedido ") goes with the purchase batches,
    // unless the serial numbers are on too.
    const bool painelLotes = !liga(QStringLiteral("chk_e_combustivel")) && !liga(QStringLiteral("chk_e_veiculo")) &&
                             liga(QStringLiteral("chkLoteCompra")) && !liga(QStringLiteral("chkSerialNF"));
    // With batches on and fuel, vehicles and serial numbers all off, both lines show. Turning on
    // any one of those three hides them again, even with batches still on.
    esconde("DATA_PEDIDO", painelLotes);
    esconde("RESPONSAVEL", painelLotes);
    // The number and the service box start hidden and appear through chkDigitarNumeroClick, when
    // the user ticks the box on the bar.
    esconde("NRO_NOT", false);
    chkNotaServico->setVisible(false);
    esconde("IND_BC_ICMS", liga(QStringLiteral("chk_ler_ind_BC_icms")));
    // The configured index is placed in the field once, while the page is built; btnIncluirClick
    // does not put it back for a new invoice.
    edtIndiceBcIcms->setText(config(QStringLiteral("edt_ler_ind_BC_icms")));
    // Shown at the first activation when its settings say so.
    esconde("DIFERIMENTO", false);
    edtPDiferimento->setVisible(false);
    esconde("NFE_RENDIMENTO", false);
    // Comes after the visibility changes so the lines are placed according to what is really
    // shown; FormActivate and chkDigitarNumeroClick do the same after their own changes.
    m_painel.relayout();

    connect(btnItens, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnItensClick);
    connect(btnCadastroClientes, &QToolButton::clicked, this, &TfrmVendasDigBDv40::btnCadastroClientesClick);
    // Clicking a nature shows its CFOP at once.
    connect(edtNat, &QComboBox::activated, this, [this](int) { lblCfopNat->setText(vk::notas::cfopDaNatureza(api(), edtNat->currentData().toInt())); });
}

// Builds the closing page and its inner tabs. The tax tab is made here, with the tax figures above
// the DIFAL panel; the other tabs are filled by their own methods. The whole page stays hidden at
// the end, so it cannot be reached by clicking its tab.
void TfrmVendasDigBDv40::montaFechamento()
{
    tabFechamento = new QWidget;
    tabFechamento->setObjectName(QStringLiteral("tabFechamento"));
    pgcNota->addTab(tabFechamento, QStringLiteral("Fechamento"));
    auto* v = new QVBoxLayout(tabFechamento);
    pgcFechamento = new QTabWidget(tabFechamento);
    pgcFechamento->setObjectName(QStringLiteral("pgcFechamento"));
    // The inner tabs are addressed by position: leDifal goes to 0, proximoCampo goes to 2, and the
    // calls at the end fill 1 to 4. A tab inserted in the middle shifts all of these.
    for (const char* aba : {"Cálculo do imposto", "Transportador - Volumes transportados", "Observações / Dados adicionais",
                            "Documento referenciado", "Fechamento da nota"})
        pgcFechamento->addTab(new QWidget, QString::fromUtf8(aba));
    // The DIFAL group of the tax tab (an interstate sale to a final consumer without
    // registration): its visibility follows the nature and the customer; the totals run
    // proposes its rates from the state-pair table, typed over where the table lacks them.
    QWidget* impostos = pgcFechamento->widget(0);
    auto* vi = new QVBoxLayout(impostos);
    pnlDifal = new QFrame(impostos);
    pnlDifal->setObjectName(QStringLiteral("pnlDifal"));
    pnlDifal->setFrameShape(QFrame::StyledPanel);
    auto* gd = new QGridLayout(pnlDifal);
    auto* titulo = new QLabel(QStringLiteral("DIFAL - venda a consumidor final de outro estado"), pnlDifal);
    titulo->setObjectName(QStringLiteral("lblDifal"));
    gd->addWidget(titulo, 0, 0, 1, 3);
    // Counts the DIFAL fields and picks their name and caption. The grid row is linha + 1 because
    // the title already fills row 0, so "% ICMS para fora do estado" sits in row 1.
    int linha = 0;
    for (QLineEdit** e : {&edtIcmsInter, &edtIcmsUfDest, &edtAliqFcp}) {
        // Both lists must keep the order of the member pointers in the loop; a swap here would
        // label one rate with the caption of another while its value still went to the old column.
        static const char* const nomes[] = {"edtIcmsInter", "edtIcmsUfDest", "edtAliqFcp"};
        static const char* const rotulos[] = {"% ICMS para fora do estado", "% ICMS do estado de destino", "Fundo de combate a pobreza"};
        *e = new QLineEdit(pnlDifal);
        (*e)->setObjectName(QLatin1String(nomes[linha]));
        (*e)->setFixedWidth(90);
        (*e)->setAlignment(Qt::AlignRight);
        (*e)->setValidator(new vk::ui::NumberValidator(*e, m_formato, FieldType::Numeric, true)); // a negative rate is refused by leDifal
        (*e)->setMaxLength(8);
        auto* l = new QLabel(QString::fromUtf8(rotulos[linha]), pnlDifal);
        l->setBuddy(*e);
        gd->addWidget(l, linha + 1, 0);
        gd->addWidget(*e, linha + 1, 1);
        ++linha;
    }
    gd->setColumnStretch(2, 1);
    // The note's tax figures, as the printed note's "Cálculo do imposto" box shows them.
    auto* calculo = new QWidget(impostos);
    calculo->setObjectName(QStringLiteral("pnlCalculoImposto"));
    auto* gc = new QGridLayout(calculo);
    gc->setContentsMargins(0, 0, 0, 0);
    // The first text of each pair is a tblNota column and also forms the object name, as in
    // edtCalc_VLR_FRE. It decides whether the field is typed, by its presence in
    // kDespesasDigitadas, so a wrong spelling would turn a typed field into a read-only one.
    static const std::pair<const char*, const char*> figuras[] = {
        {"BASE_ICMS", "Base de cálculo do ICMS"}, {"VLR_ICMS", "Valor do ICMS"},
        {"BASE_ICMS_S", "Base de cálculo do ICMS ST"}, {"VLR_ICMS_S", "Valor do ICMS ST"},
        {"VLR_PRO", "Valor total dos produtos"}, {"VLR_FRE", "Valor do frete"},
        {"VLR_SEG", "Valor do seguro"}, {"VLR_DES", "Desconto"},
        {"VLR_OUT", "Outras despesas acessórias"}, {"VLR_IPI", "Valor do IPI"},
        {"VLR_TOTAL", "Valor total da nota"}, {"ALIQ_ICMS", "% ICMS do frete"}};
    int n = 0;
    for (const auto& [coluna, rotulo] : figuras) {
        auto* e = new QLineEdit(calculo);
        e->setObjectName(QStringLiteral("edtCalc_") + QLatin1String(coluna));
        // Freight, insurance, other expenses and the rate over them are typed; the rest the
        // totals find.
        const bool digitado = kDespesasDigitadas.contains(QLatin1String(coluna));
        // A calculated figure is shown read-only, and without focus further down, so that Tab
        // passes over it and only the typed expenses are stops.
        e->setReadOnly(!digitado);
        if (digitado) {
            e->setValidator(new vk::ui::NumberValidator(e, m_formato, FieldType::Numeric, true)); // below 0 refused by leDespesas
            e->setMaxLength(15);
            // eventFilter consumes Enter before the line edit sees it. The signal therefore comes
            // from the focus moving on to the next field, which covers Enter, Tab and the mouse
            // alike.
            connect(e, &QLineEdit::editingFinished, this, [this] { leDespesas(); });
        } else {
            e->setFocusPolicy(Qt::NoFocus);
        }
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(130);
        auto* l = new QLabel(QString::fromUtf8(rotulo), calculo);
        l->setObjectName(QStringLiteral("lblCalc_") + QLatin1String(coluna));
        l->setBuddy(e);
        // Places two figures in each row. For VLR_FRE, n is 5: row 5 / 2 = 2, caption in column (5
        // % 2) * 2 = 2 and field in column 3, just right of VLR_PRO, whose n is 4.
        gc->addWidget(l, n / 2, (n % 2) * 2);
        gc->addWidget(e, n / 2, (n % 2) * 2 + 1);
        // Keeps each field together with its column name, so that code handling the figures can go
        // through the list without knowing the widgets.
        m_calculoImposto.append({QLatin1String(coluna), e});
        ++n;
    }
    // The rate over the expenses only when the settings offer it.
    for (QWidget* w : {static_cast<QWidget*>(calculo->findChild<QLineEdit*>(QStringLiteral("edtCalc_ALIQ_ICMS"))),
                       static_cast<QWidget*>(calculo->findChild<QLabel*>(QStringLiteral("lblCalc_ALIQ_ICMS")))})
        w->setVisible(liga(QStringLiteral("chkCalc_icms_Frete")));
    // Columns 0 to 3 hold the captions and fields. The empty column 4 takes the spare width, which
    // keeps the figures together on the left when the window grows.
    gc->setColumnStretch(4, 1);
    vi->addWidget(calculo);
    vi->addWidget(pnlDifal);
    vi->addStretch();
    // Starts hidden; testa_se_tem_difal shows it when the nature and the customer call for it.
    pnlDifal->setVisible(false);
    montaTransporte(pgcFechamento->widget(1));
    montaObservacoes(pgcFechamento->widget(2));
    montaReferencias(pgcFechamento->widget(3));
    montaPagamento(pgcFechamento->widget(4));
    v->addWidget(pgcFechamento);
    pgcNota->setTabVisible(pgcNota->indexOf(tabFechamento), false);
}

// Fills the combo boxes with the code of each record as item data. Each list begins with a blank
// item of code 0, so index 0 and code 0 both mean nothing chosen, which the header checks rely on.
// Clearing a list drops its selection, so a caller in the middle of an invoice must keep the
// chosen codes and set them again.
void TfrmVendasDigBDv40::carregaListas()
{
    // Active natures by name; active customers by name; salespeople by name.
    edtNat->clear();
    edtNat->addItem(QString(), 0);
    for (const QVariantMap& n : api().linhas(QStringLiteral("NATUREZA"), QStringLiteral("NAT_ATIVA = 'T'"), {}, QStringLiteral("NOM_NAT"),
                                             QStringLiteral("COD_NAT, NOM_NAT")))
        edtNat->addItem(n.value(QStringLiteral("NOM_NAT")).toString().trimmed(), n.value(QStringLiteral("COD_NAT")));
    edtCliente->clear();
    edtCliente->addItem(QString(), 0);
    // Without the receivables module the customer list holds just the blank item, and the same
    // goes for the company list without the management module.
    if (TdtmReceber* r = m_ctx.atual(&Contexto::receber))
        for (const QVariantMap& c : r->linhas(QStringLiteral("CLIENTES"), QStringLiteral("ATIVO = 'A'"), {}, QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO, NOME")))
            edtCliente->addItem(c.value(QStringLiteral("NOME")).toString().trimmed(), c.value(QStringLiteral("CODIGO")));
    edtVendedor->clear();
    edtVendedor->addItem(QString(), 0);
    for (const QVariantMap& v : api().linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {}, QStringLiteral("NOM_VEN"),
                                             QStringLiteral("COD_VEN, NOM_VEN")))
        edtVendedor->addItem(v.value(QStringLiteral("NOM_VEN")).toString().trimmed(), v.value(QStringLiteral("COD_VEN")));
    edtEmpresa->clear();
    edtEmpresa->addItem(QString(), 0);
    if (TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia))
        for (const QVariantMap& e : g->linhas(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO > 0"), {}, QStringLiteral("NOME"),
                                              QStringLiteral("CODIGO, NOME")))
            edtEmpresa->addItem(e.value(QStringLiteral("NOME")).toString().trimmed(), e.value(QStringLiteral("CODIGO")));
}

// Finishes the set-up at the first showing. showEvent calls it each time, and PrimeiraAtivacao
// makes the later calls return at once.
void TfrmVendasDigBDv40::FormActivate()
{
    if (!PrimeiraAtivacao) return;
    PrimeiraAtivacao = false;
    btnConfirmar->setEnabled(false);
    // These keys are read here and not in the constructor, so liga() answers off for them until
    // the window has been shown once.
    for (const char* k : {"chkDifer_de_icms", "chkNfeRendimento", "chkLib_Lanc_Cx_Geral", "chkvlrOutrosNoItem", "chkCompostoDetalhe",
                          "chkBotaoFichaProduto"})
        m_cfg.insert(QLatin1String(k), TextoParaBooleano(config(QLatin1String(k))));
    const bool diferimento = liga(QStringLiteral("chkDifer_de_icms"));
    m_painel.control(QStringLiteral("DIFERIMENTO"))->setVisible(diferimento);
    m_painel.caption(QStringLiteral("DIFERIMENTO"))->setVisible(diferimento);
    edtPDiferimento->setVisible(diferimento);
    m_painel.control(QStringLiteral("NFE_RENDIMENTO"))->setVisible(liga(QStringLiteral("chkNfeRendimento")));
    m_painel.caption(QStringLiteral("NFE_RENDIMENTO"))->setVisible(liga(QStringLiteral("chkNfeRendimento")));
    m_painel.relayout();
    // The mode is looked at when the window is first shown, so a mode set after construction still
    // counts. It comes last, when the optional fields already have their final visibility.
    if (modo == Modo::CreditoIcms) creditoIcms();
}

// Used by showEvent to register the fields and by fecha to remove them, so both always name the
// same set. The order matches the getters in showEvent: customer, nature, product.
QStringList TfrmVendasDigBDv40::camposAcessoRapido()
{
    return {QStringLiteral("COD_CLI"), QStringLiteral("COD_NAT"), QStringLiteral("COD_MER")};
}

// Runs at every showing of the window. The getters handed over read the widgets when they are
// called, so they give the value chosen at that time and not the one present now.
void TfrmVendasDigBDv40::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
    // Every activation: the quick-access fields of the window (customer, nature, product).
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Add_matriz_Acesso_rapido(QStringLiteral("frmVendasDigBDv40"), QStringLiteral("Add"),
                                    {[this] { return edtCliente->currentData().toString(); }, [this] { return edtNat->currentData().toString(); },
                                     [this] { return edtCodReduzido->text(); }},
                                    camposAcessoRapido());
}

// The two groups are kept opposite: with an invoice in progress the header and items are enabled
// and the ways to start another are not. Without this, a second start would empty the tables under
// the invoice being typed.
void TfrmVendasDigBDv40::paginasHabilitadas(bool on)
{
    tabCabecalho->setEnabled(on);
    tabItens->setEnabled(on);
    for (QPushButton* b : btnImportar) b->setEnabled(!on);
    btnIncluir->setEnabled(!on);
}

// Starts a new invoice in a fixed order: pages enabled, tables emptied, header row posted with its
// defaults, widgets set to match that row, and the typing flags raised at the end.
void TfrmVendasDigBDv40::btnIncluirClick()
{
    m_integrador = vk::notas::integradorDoMomento(QTime::currentTime());
    paginasHabilitadas(true);
    for (vk::db::MemTable* t : {&tblItens, &tblProdutos, &tblLotes, &tblRef}) {
        // A row still being inserted or edited is cancelled first, so that the table is back in
        // browse state when it is emptied.
        if (t->State() != vk::db::DataSetState::Browse) t->Cancel();
        t->EmptyDataSet();
    }
    if (tblNota.State() != vk::db::DataSetState::Browse) tblNota.Cancel();
    tblNota.EmptyDataSet();
    tblNota.Append();
    // Columns are found by type, so a numeric or integer column added in criaTabelas starts at 0
    // without a change here. Text, date and boolean columns hold a value only where the lines
    // below set one.
    for (const vk::db::FieldDef& d : tblNota.FieldDefs()) {
        vk::db::Field f = tblNota.FieldByName(d.name);
        if (d.type == FieldType::Numeric) f.setValue(Decimal(0));
        else if (d.type == FieldType::Integer) f.setValue(0);
    }
    const QDate hoje = QDate::currentDate();
    tblNota.FieldByName(QStringLiteral("DATA_EMI")).setValue(hoje);
    tblNota.FieldByName(QStringLiteral("DATA_SAI")).setValue(hoje);
    tblNota.FieldByName(QStringLiteral("HORA_SAI")).setValue(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    tblNota.FieldByName(QStringLiteral("NRO_TIT")).setValue(1);
    // Starts as "S"; edtNatExit replaces it with the type derived from the CFOP once a nature is
    // chosen.
    tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).setValue(QStringLiteral("S"));
    tblNota.FieldByName(QStringLiteral("INTEGRADOR")).setValue(m_integrador);
    // Without the management module the company is 0, and the company box then falls on its blank
    // item.
    const int empresa = m_ctx.atual(&Contexto::gerencia) ? m_ctx.atual(&Contexto::gerencia)->CodigoEmpresa() : 0;
    tblNota.FieldByName(QStringLiteral("COD_EMP")).setValue(empresa);
    tblNota.FieldByName(QStringLiteral("FRE_CTA")).setValue(QStringLiteral("1"));
    tblNota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).setValue(true);
    // The poverty fund's last rate is kept x 100.
    const Decimal fcp = vk::decimalOf(config(QStringLiteral("Aliq_FCP"))).value_or(Decimal(0));
    // A kept value of 200 becomes 200 / 100 = 2.0000, that is 2 percent. The 4 decimals match the
    // scale of ALIQ_FCP, and a missing or unreadable setting counts as 0.
    tblNota.FieldByName(QStringLiteral("ALIQ_FCP")).setValue(fcp.divide(100, 4));
    tblNota.FieldByName(QStringLiteral("E_NOTA_DIFAL")).setValue(false);
    tblNota.Post();
    // Shows the rates of the row just posted: 0 for both ICMS rates and the last used one for the
    // poverty fund.
    mostraDifal();
    m_notaDiferimento.clear();

    edtNat->setCurrentIndex(0);
    edtCliente->setCurrentIndex(0);
    edtVendedor->setCurrentIndex(0);
    // findData gives -1 for a company that is not in the list; the box then goes to the blank item
    // instead of having no item selected.
    edtEmpresa->setCurrentIndex(edtEmpresa->findData(empresa) < 0 ? 0 : edtEmpresa->findData(empresa));
    lblCfopNat->clear();
    lblDadosCliente->clear();
    lblDescontoCliente->clear();
    edtDataEmi->setDate(hoje);
    edtDataSai->setDate(hoje);
    edtDataPedido->setDate(hoje);
    // The time is taken back from the row instead of asking the clock again, so the field and
    // HORA_SAI agree even if the minute changes in between.
    edtHoraSai->setTime(QTime::fromString(tblNota.FieldByName(QStringLiteral("HORA_SAI")).AsString(), QStringLiteral("HH:mm")));
    edtComissao->setText(QStringLiteral("0"));
    chkGravaEstoque->setChecked(true);
    chkGravaEstoque->setEnabled(true);
    // The last final-consumer choice of this user.
    const QString usuario = m_ctx.atual(&Contexto::gerencia) ? m_ctx.atual(&Contexto::gerencia)->Usuario : QString();
    // The choice is kept per user, with the user's name as part of the key. Only the exact text
    // "Consumo" selects the final consumer; a user with no stored choice gets "Revenda".
    // btnItensClick writes the same two words to IND_FINAL.
    const bool consumo = config(QStringLiteral("IndFinal_") + usuario) == QLatin1String("Consumo");
    (consumo ? rbConsumidor : rbRevenda)->setChecked(true);
    chkDiferimento->setChecked(false);
    // The configured percentage is offered although the box starts unticked. Leaving the box
    // unticked sets it to 0 in chkDiferimentoExit, and choosing a customer replaces it with that
    // customer's own.
    edtPDiferimento->setText(config(QStringLiteral("edtDifer_de_icms")));
    chkRendimento->setChecked(false);
    edtPedido->clear();
    edtResponsavel->clear();
    edtNroNota->clear();
    m_descontoCliente = 0;
    m_clienteCoop = false;
    m_somas = {};
    // Marks an invoice typed by hand. edtVendedorExit compares this text with the import origins
    // to decide whether the salesperson's commission may replace the one in the field.
    m_origem = QStringLiteral("ADD NEW");
    importacao.limpa();
    parcelasOrigem.clear();
    memoObs->clear();
    chkAdicionarObs->setChecked(false);
    cbTipoReferencia->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when the index is already 0, and the
    // fields that depend on the type must be reset in either case.
    cbTipoReferenciaChange(0);
    cbFinalidade->setCurrentIndex(0);
    // Raised when the row and the fields already agree. The leaving steps return early while it is
    // false, and confirmaDescarte asks its question only while it is true.
    m_emDigitacao = true;
    // While this is true, entering a date field proposes a date again; btnItensClick lowers it
    // once the header has been accepted.
    m_cabecalhoNovo = true;
    // "Confirmar nota fiscal" stores the invoice: it is enabled with the store, which wires it.
    pgcNota->setTabVisible(pgcNota->indexOf(tabFechamento), false);
    // Undoes the disabling done by btnCancelarNotaClick, which would otherwise leave the closing
    // tabs unusable.
    for (int i = 0; i < pgcFechamento->count(); ++i) pgcFechamento->setTabEnabled(i, true);
    pgcNota->setCurrentWidget(tabCabecalho);
    btnTotais->setVisible(false);
    btnTotaisItens->setVisible(false);
    mostraItem();
    edtNat->setFocus();
}

// Shows or hides the number, its caption and the service box together, following the box on the
// bar. It only changes what is seen; the number itself is tested in edtNroNotaExit.
void TfrmVendasDigBDv40::chkDigitarNumeroClick()
{
    const bool mostra = chkDigitarNumero->isChecked();
    m_painel.control(QStringLiteral("NRO_NOT"))->setVisible(mostra);
    m_painel.caption(QStringLiteral("NRO_NOT"))->setVisible(mostra);
    chkNotaServico->setVisible(mostra);
    m_painel.relayout();
}

// ---- header ----

QVariantMap TfrmVendasDigBDv40::cliente() const
{
    TdtmReceber* r = m_ctx.atual(&Contexto::receber);
    const int codigo = edtCliente->currentData().toInt();
    // No module or no customer gives an empty map, so callers read empty texts and zeros from it
    // or test isEmpty(). Otherwise the row is queried at each call, and changes made in the
    // register are seen without reloading anything.
    if (!r || codigo <= 0) return {};
    return r->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}},
                            QStringLiteral("CODIGO, NOME, CNPJ, CPF, IE, UF, TIPOCLI, DESCONTO, COD_VEN, ATO_COOP, CARTAO_C1, COD_PAIS"));
}

// Reduces the customer to the four texts the invoice rules work with. With no customer chosen all
// four are empty. The state is put in upper case because calculaDifal uses it as a key in the
// state-pair table.
vk::notas::ClienteNota TfrmVendasDigBDv40::clienteNota() const
{
    const QVariantMap c = cliente();
    return {c.value(QStringLiteral("UF")).toString().trimmed().toUpper(), c.value(QStringLiteral("TIPOCLI")).toString().trimmed(),
            c.value(QStringLiteral("IE")).toString().trimmed(), c.value(QStringLiteral("CARTAO_C1")).toString().trimmed()};
}

// Finds the state the goods leave from, in upper case. The result is empty when it cannot be told,
// and calculaDifal then finds no rate for the pair and does not fail.
QString TfrmVendasDigBDv40::ufEmpresa() const
{
    TdtmGerencia* g = m_ctx.atual(&Contexto::gerencia);
    if (!g) return {};
    // With the company chosen on the header (stock per company), that company's state.
    if (!edtEmpresa->isHidden() && edtEmpresa->currentData().toInt() > 0)
        return g->primeiraLinha(QStringLiteral("EMPRESA"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), edtEmpresa->currentData().toInt()}},
                                QStringLiteral("UF"))
            .value(QStringLiteral("UF"))
            .toString()
            .trimmed()
            .toUpper();
    // Falls back on the company record already open in the management module; a closed or empty
    // table is tested first, since there would be no row to read.
    if (!g->tblEmpresa.Active() || g->tblEmpresa.IsEmpty()) return {};
    return g->tblEmpresa.FieldByName(QStringLiteral("UF")).AsString().trimmed().toUpper();
}

// Serves as leaving step of both the nature and the company, as saiDoCampo shows, which is why
// COD_EMP is written here too. It stores the CFOP and the type first, and then lets the items and
// the DIFAL panel follow them.
void TfrmVendasDigBDv40::edtNatExit()
{
    if (!m_emDigitacao) return;
    const int natureza = edtNat->currentData().toInt();
    const QString cfop = vk::notas::cfopDaNatureza(api(), natureza);
    lblCfopNat->setText(cfop);
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("COD_NAT")).setValue(natureza);
    tblNota.FieldByName(QStringLiteral("CFOP_NAT")).setValue(cfop);
    // The type follows from the CFOP alone, so changing the nature can turn the invoice from an
    // exit into an entry. The value "E" triggers the warning below when chkAlerta is on.
    const QString tipo = vk::notas::tipoNotaDoCfop(cfop);
    tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).setValue(tipo);
    if (!edtEmpresa->isHidden() && edtEmpresa->currentData().toInt() > 0)
        tblNota.FieldByName(QStringLiteral("COD_EMP")).setValue(edtEmpresa->currentData().toInt());
    tblNota.Post();
    if (natureza > 0 && tipo == QLatin1String("E") && liga(QStringLiteral("chkAlerta")))
        vk::ui::ShowMessage(vk::notas::kAvisoCfopEntrada, QStringLiteral("Mensagem"));
    // The items follow a changed nature only while the closing page is not showing. The ICMS
    // credit mode is the exception and adjusts them in either case.
    if (!pgcNota->isTabVisible(pgcNota->indexOf(tabFechamento)) || modo == Modo::CreditoIcms) AjustaCfop();
    // Must come after the Post, because the test reads CFOP_NAT from tblNota and not from the
    // label.
    testa_se_tem_difal();
}

// Stores the customer and takes over what depends on him: his salesperson, the cooperative mark,
// the discount, the deferral and the DIFAL test. The row is written before the customer is tested,
// so going back to the blank item stores code 0.
void TfrmVendasDigBDv40::edtClienteExit()
{
    if (!m_emDigitacao) return;
    const QVariantMap c = cliente();
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("COD_CLI")).setValue(edtCliente->currentData().toInt());
    tblNota.Post();
    // With no customer found, what the previous one left is cleared; otherwise his discount and
    // cooperative mark would stay on the invoice. The DIFAL test still runs, since it depends on
    // the customer's data.
    if (c.isEmpty()) {
        lblDadosCliente->clear();
        lblDescontoCliente->clear();
        m_descontoCliente = 0;
        m_clienteCoop = false;
        testa_se_tem_difal();
        return;
    }
    const auto t = [&c](const char* k) { return c.value(QLatin1String(k)).toString().trimmed(); };
    lblDadosCliente->setText(QStringLiteral("Código: %1   CNPJ: %2   CPF: %3   IE: %4").arg(t("CODIGO"), t("CNPJ"), t("CPF"), t("IE")));
    // The customer's salesperson, else the one chosen.
    const int vendedor = c.value(QStringLiteral("COD_VEN")).toInt();
    // A salesperson missing from the list is passed over and the present choice stays. Changing
    // the index from code is not a field being left, so edtVendedorExit is called directly to
    // store the code and bring the commission.
    if (vendedor > 0 && edtVendedor->findData(vendedor) >= 0) {
        edtVendedor->setCurrentIndex(edtVendedor->findData(vendedor));
        edtVendedorExit();
    }
    // Only "F" means no here: an empty ATO_COOP counts as yes.
    m_clienteCoop = t("ATO_COOP") != QLatin1String("F");
    m_descontoCliente = vk::decimalOf(c.value(QStringLiteral("DESCONTO"))).value_or(Decimal(0));
    if (m_descontoCliente > 0)
        lblDescontoCliente->setText(QStringLiteral("Cliente com desconto de: ") + vk::ui::formatNumber(m_descontoCliente, 2, m_formato) +
                                    QStringLiteral(" %"));
    else
        lblDescontoCliente->clear();
    // The customer's deferral, kept by the last invoice stored for him.
    if (!chkDiferimento->isHidden()) {
        // The deferral lives in DE_PARA under the customer's code with its sign turned: customer
        // 37 is searched as -37 in both COD_FOR and COD_MER_FOR. With no such row the rate is 0
        // and the box is left unticked.
        const int codigo = c.value(QStringLiteral("CODIGO")).toInt();
        const Decimal p = vk::decimalOf(api().primeiraLinha(QStringLiteral("DE_PARA"), QStringLiteral("COD_FOR = :c AND COD_MER_FOR = :c AND COD_MER_VORLEN = -12345"),
                                                            {{QStringLiteral("c"), -codigo}}, QStringLiteral("P_ICM"))
                                            .value(QStringLiteral("P_ICM")))
                              .value_or(Decimal(0));
        edtPDiferimento->setText(vk::ui::formatNumber(p, 2, m_formato));
        chkDiferimento->setChecked(p > 0);
    }
    testa_se_tem_difal();
}

// The code is stored for any origin, before the test that protects the commission of imported
// invoices. For the others, leaving this field again loads the register's rate once more and
// replaces one typed by hand.
void TfrmVendasDigBDv40::edtVendedorExit()
{
    if (!m_emDigitacao) return;
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("COD_VEN")).setValue(edtVendedor->currentData().toInt());
    tblNota.Post();
    // An invoice made from packages, a purchase or deliveries keeps the rate the import set.
    if (m_origem == QLatin1String("PACOTE") || m_origem == QLatin1String("COMPRA") || m_origem == QLatin1String("ENTREGA")) return;
    // Reached only for origins other than the three tested above. A salesperson without a row,
    // such as code 0, gives a commission of 0.
    const QVariantMap v = api().primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :c"),
                                              {{QStringLiteral("c"), edtVendedor->currentData().toInt()}}, QStringLiteral("COM_VEN"));
    edtComissao->setText(vk::ui::formatNumber(vk::decimalOf(v.value(QStringLiteral("COM_VEN"))).value_or(Decimal(0)), 2, m_formato));
}

// The result tells saiDoCampo whether the field may be left; false keeps the focus on the number.
// With the box unticked, or with an empty or zero number, there is nothing to test and it returns
// true.
bool TfrmVendasDigBDv40::edtNroNotaExit()
{
    // The typed number's test: a number the company already stored is refused.
    const int numero = edtNroNota->text().trimmed().toInt();
    if (!chkDigitarNumero->isChecked() || numero <= 0) return true;
    const int empresa = edtEmpresa->currentData().toInt() > 0 ? edtEmpresa->currentData().toInt()
                                                              : tblNota.FieldByName(QStringLiteral("COD_EMP")).AsInteger();
    if (!vk::notas::numeroNotaJaGravado(api(), numero, empresa)) return true;
    vk::ui::ShowMessage(vk::notas::kNumeroJaGravado, QStringLiteral("Mensagem"));
    return false;
}

// Acts when the box is left, not when it is clicked, so ticking and unticking it while it has the
// focus does not lose the percentage.
void TfrmVendasDigBDv40::chkDiferimentoExit()
{
    if (!chkDiferimento->isChecked()) edtPDiferimento->setText(QStringLiteral("0"));
}

// Copies the three rates from the row to the fields. The way back is through difalDigitado, used
// by calculaDifal and leDifal.
void TfrmVendasDigBDv40::mostraDifal()
{
    const auto m = [this](const char* c) { return vk::ui::formatNumber(tblNota.FieldByName(QLatin1String(c)).AsDecimal(), 2, m_formato); };
    edtIcmsInter->setText(m("ICMS_INTER"));
    edtIcmsUfDest->setText(m("ICMS_UF_DEST"));
    edtAliqFcp->setText(m("ALIQ_FCP"));
}

// Reads the three rates without storing them. An empty field counts as 0, but a single unreadable
// one makes the whole result empty, so a caller never gets a partly filled set.
std::optional<vk::notas::AliquotasDifal> TfrmVendasDigBDv40::difalDigitado() const
{
    vk::notas::AliquotasDifal a;
    // Each field is paired with the address of its target inside a, so the loop writes straight
    // into the struct that is returned.
    for (const auto& [e, v] : {std::pair{edtIcmsInter, &a.inter}, std::pair{edtIcmsUfDest, &a.ufDest}, std::pair{edtAliqFcp, &a.fcp}}) {
        const std::optional<Decimal> d = e->text().trimmed().isEmpty() ? std::optional<Decimal>(Decimal(0)) : vk::ui::parseDecimal(e->text(), m_formato);
        if (!d) return std::nullopt;
        *v = *d;
    }
    return a;
}

// Works out the DIFAL rates and stores them. The present values and a lookup by state pair go to
// the rule, and its answer is written to the row together with the DIFAL flag and shown again in
// the fields.
void TfrmVendasDigBDv40::calculaDifal()
{
    // Runs before the empty test on purpose of order: the panel's visibility and m_difal are
    // brought up to date even when there is no row to write to.
    const bool mostrado = testa_se_tem_difal();
    if (tblNota.IsEmpty()) return;
    // Reads the rates already stored in the row. They stand in for the typed ones when
    // difalDigitado gives no result because a field cannot be read.
    const auto d = [this](const char* c) { return tblNota.FieldByName(QLatin1String(c)).AsDecimal(); };
    // What was typed counts where the state table has no rate.
    const vk::notas::AliquotasDifal atuais = difalDigitado().value_or(vk::notas::AliquotasDifal{d("ICMS_INTER"), d("ICMS_UF_DEST"), d("ALIQ_FCP")});
    TfrmFuncoesAplicativo* fa = m_ctx.funcoesEmUso();
    // The state-pair table is loaded again only when DIFAL applies; for other invoices the rates
    // from it are of no interest.
    if (fa && mostrado) fa->create_table_Cst(QStringLiteral("ICMSXUF")); // the settings as they are now
    // Looks up the rate for goods going from origem to destino, so the pair has a direction. A
    // missing helper module, an empty state or a pair not in the table gives no value, which is
    // not the same as a rate of 0.
    const auto aliquota = [fa](const QString& origem, const QString& destino) -> std::optional<Decimal> {
        if (!fa || origem.isEmpty() || destino.isEmpty() || !fa->tblIcmsXuf.Locate(QStringLiteral("uf_ori;uf_dest"), {origem, destino})) return std::nullopt;
        return vk::decimalOf(fa->tblIcmsXuf.FieldByName(QStringLiteral("aliquota")).value());
    };
    const vk::notas::AliquotasDifal a = vk::notas::aliquotasDifal(mostrado, atuais, ufEmpresa(), clienteNota().uf, aliquota);
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("ICMS_INTER")).setValue(a.inter);
    tblNota.FieldByName(QStringLiteral("ICMS_UF_DEST")).setValue(a.ufDest);
    tblNota.FieldByName(QStringLiteral("ALIQ_FCP")).setValue(a.fcp);
    tblNota.FieldByName(QStringLiteral("E_NOTA_DIFAL")).setValue(mostrado);
    tblNota.Post();
    mostraDifal();
}

// Checks the typed rates and stores them; false means the caller must stop. An invoice without
// DIFAL passes at once, whatever the hidden fields contain.
bool TfrmVendasDigBDv40::leDifal()
{
    if (!m_difal) return true;
    const std::optional<vk::notas::AliquotasDifal> a = difalDigitado();
    // An unreadable rate gives one message of its own, because verificaDifal can only judge
    // numbers that were read.
    const QStringList faltas = a ? vk::notas::verificaDifal(*a) : QStringList{QString::fromUtf8("Alíquota do DIFAL inválida.")};
    if (!faltas.isEmpty()) {
        for (const QString& f : faltas) vk::ui::ShowMessage(f, QStringLiteral("Mensagem"));
        // Brings the tax tab forward before setting the focus, since a field on a tab that is not
        // showing cannot take it. The first rate gets the focus whichever of them failed.
        pgcFechamento->setCurrentIndex(0);
        edtIcmsInter->setFocus();
        return false;
    }
    tblNota.Edit();
    tblNota.FieldByName(QStringLiteral("ICMS_INTER")).setValue(a->inter);
    tblNota.FieldByName(QStringLiteral("ICMS_UF_DEST")).setValue(a->ufDest);
    tblNota.FieldByName(QStringLiteral("ALIQ_FCP")).setValue(a->fcp);
    tblNota.FieldByName(QStringLiteral("E_NOTA_DIFAL")).setValue(true);
    tblNota.Post();
    return true;
}

// Decides from the stored CFOP and the customer's type and registration whether DIFAL applies, and
// adjusts the panel and the item's FCP field. The rule it calls has the same name, so the
// vk::notas:: prefix is needed; without it the name would mean this method.
bool TfrmVendasDigBDv40::testa_se_tem_difal()
{
    const vk::notas::ClienteNota c = clienteNota();
    const bool difal = vk::notas::testa_se_tem_difal(tblNota.IsEmpty() ? QString() : tblNota.FieldByName(QStringLiteral("CFOP_NAT")).AsString(),
                                                     c.tipoCli, c.ie);
    pnlDifal->setVisible(difal);
    // Kept for leDifal, which relies on the last test made. Whatever changes the nature or the
    // customer has to run this method again.
    m_difal = difal;
    // The item's FCP field: with FCP reading on and no DIFAL.
    const bool fcp = liga(QStringLiteral("chkLerFCP")) && !difal;
    // The item's FCP and the FCP rate in the DIFAL panel exclude each other: with DIFAL the field
    // is hidden even when chkLerFCP is on.
    edtFcp->setVisible(fcp);
    if (QLabel* l = findChild<QLabel*>(QStringLiteral("lblFcp"))) l->setVisible(fcp);
    return difal;
}

// The gate between the header and the items. It checks the required choices, then the signs of the
// rates, then the customer's country, and only then copies the widgets into tblNota; a refusal at
// any point leaves the row as it was.
void TfrmVendasDigBDv40::btnItensClick()
{
    if (!m_emDigitacao) return;
    // Every failing message is shown before the header refuses.
    const QStringList falhas = vk::notas::verificaCabecalho(edtNat->currentData().toInt(), edtCliente->currentData().toInt(),
                                                            edtVendedor->currentData().toInt(), !edtEmpresa->isHidden(),
                                                            edtEmpresa->currentData().toInt());
    for (const QString& f : falhas) vk::ui::ShowMessage(f, QStringLiteral("Mensagem"));
    if (!falhas.isEmpty()) return;
    // The header's rates: none below 0.
    for (QLineEdit* e : {edtComissao, edtPDiferimento, edtIndiceBcIcms})
        if (recusaNegativo(e, e->objectName())) {
            // Stops at the first negative rate and puts the cursor on it, unlike the checks above,
            // which show all their messages together.
            e->setFocus();
            return;
        }
    // Compares the CFOP on the label with the customer's country code. A customer without a
    // country code is passed as 0.
    if (const QString m = vk::notas::verificaClienteExterior(lblCfopNat->text(), cliente().value(QStringLiteral("COD_PAIS")).toInt()); !m.isEmpty()) {
        vk::ui::ShowMessage(m, QStringLiteral("Mensagem"));
        edtCliente->setFocus();
        return;
    }
    tblNota.Edit();
    // A company chosen in the list wins; with the blank item the row keeps the company that
    // btnIncluirClick gave it, so 0 does not overwrite it.
    tblNota.FieldByName(QStringLiteral("COD_EMP")).setValue(edtEmpresa->currentData().toInt() > 0 ? edtEmpresa->currentData().toInt()
                                                                                                  : tblNota.FieldByName(QStringLiteral("COD_EMP")).AsInteger());
    tblNota.FieldByName(QStringLiteral("DATA_EMI")).setValue(edtDataEmi->date());
    tblNota.FieldByName(QStringLiteral("DATA_SAI")).setValue(edtDataSai->date());
    tblNota.FieldByName(QStringLiteral("HORA_SAI")).setValue(edtHoraSai->time().toString(QStringLiteral("HH:mm")));
    // An empty or unreadable rate is stored as 0. Negative ones cannot get here, since the loop
    // above has refused them already.
    tblNota.FieldByName(QStringLiteral("PERC_COM")).setValue(vk::ui::parseDecimal(edtComissao->text(), m_formato).value_or(Decimal(0)));
    tblNota.FieldByName(QStringLiteral("GRAVA_ESTOQUE")).setValue(chkGravaEstoque->isChecked());
    tblNota.FieldByName(QStringLiteral("DIFERIMENTO")).setValue(chkDiferimento->isChecked());
    tblNota.FieldByName(QStringLiteral("P_DIFERIMENTO")).setValue(vk::ui::parseDecimal(edtPDiferimento->text(), m_formato).value_or(Decimal(0)));
    // IND_FINAL stores the word itself. It must stay the same as the one btnIncluirClick compares
    // with when it restores the user's last choice.
    tblNota.FieldByName(QStringLiteral("IND_FINAL")).setValue(rbConsumidor->isChecked() ? QStringLiteral("Consumo") : QStringLiteral("Revenda"));
    tblNota.FieldByName(QStringLiteral("NFE_RENDIMENTO")).setValue(chkRendimento->isChecked());
    tblNota.FieldByName(QStringLiteral("NRO_PEDIDO")).setValue(edtPedido->text().trimmed());
    tblNota.FieldByName(QStringLiteral("DATA_PEDIDO")).setValue(edtDataPedido->date());
    tblNota.FieldByName(QStringLiteral("RESPONSAVEL")).setValue(edtResponsavel->text());
    tblNota.FieldByName(QStringLiteral("NRO_NOT")).setValue(edtNroNota->text().trimmed().toInt());
    tblNota.FieldByName(QStringLiteral("NOTA_SERVICO")).setValue(chkNotaServico->isChecked());
    tblNota.FieldByName(QStringLiteral("IND_BC_ICMS")).setValue(vk::ui::parseDecimal(edtIndiceBcIcms->text(), m_formato).value_or(Decimal(0)));
    tblNota.Post();
    // From now on the dates belong to the user: returning to the header and entering a date field
    // no longer replaces its content.
    m_cabecalhoNovo = false;
    // Changing the page runs the currentChanged handler, which hides the closing page again if the
    // user came back from it to alter the header.
    pgcNota->setCurrentWidget(tabItens);
    btnTotais->setVisible(true);
    btnTotaisItens->setVisible(true);
    edtCodBarras->setFocus();
    // The credit's single item is typed already: the closing opens at once.
    if (modo == Modo::CreditoIcms) btnTotaisClick();
}

void TfrmVendasDigBDv40::btnCadastroClientesClick()
{
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (!u) return;
    // The search gives 0 or an empty value when nothing was chosen, and the present customer is
    // then left alone.
    const int codigo = u->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    if (codigo <= 0) return;
    if (edtCliente->findData(codigo) < 0) carregaListas();
    edtCliente->setCurrentIndex(qMax(0, edtCliente->findData(codigo)));
    // Choosing from code does not pass through the keyboard filter, so the leaving step is run
    // here to store the customer and bring his salesperson, discount and deferral.
    edtClienteExit();
}

// Opens a register through the main menu and afterwards loads the lists again. The chosen codes
// are kept by value and not by position, because an added or renamed record can shift the
// positions.
void TfrmVendasDigBDv40::menuCadastro(int codigo)
{
    if (Tger_uteis* u = m_ctx.dialogosEmUso()) u->ChamaMenu(codigo, QString(), QStringLiteral("frmVendasDigBDv40"));
    // A register may have added or changed customers, products or natures: the lists again,
    // keeping what the invoice holds.
    const QVariant nat = edtNat->currentData(), cli = edtCliente->currentData(), ven = edtVendedor->currentData();
    carregaListas();
    // The item's CFOP list is refilled as well, since the natures register may have changed what
    // it offers.
    preencheCfopItem();
    // A nature, customer or salesperson that is no longer listed gives -1, which qMax turns into
    // 0, the blank item.
    edtNat->setCurrentIndex(qMax(0, edtNat->findData(nat)));
    edtCliente->setCurrentIndex(qMax(0, edtCliente->findData(cli)));
    edtVendedor->setCurrentIndex(qMax(0, edtVendedor->findData(ven)));
}

// ---- keyboard ----

void TfrmVendasDigBDv40::instalaTeclado(QWidget* w)
{
    // Date and time fields come in as QAbstractSpinBox, and check boxes, radio and push buttons as
    // QAbstractButton. Other widgets, such as labels and panels, are left without the filter.
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w))
        w->installEventFilter(this);
}

// Moves the focus after Enter. Two fields have fixed jumps; the others follow the item or header
// order, and a widget in neither list follows Qt's own tab order.
void TfrmVendasDigBDv40::proximoCampo(QWidget* w)
{
    // Leaving the net weight goes on to the observations.
    if (w == edtTransporte.value(QStringLiteral("PESO_LIQUIDO"))) {
        pgcFechamento->setCurrentIndex(2);
        memoObs->setFocus(Qt::TabFocusReason);
        return;
    }
    // Leaving the down payment goes back to "Parcelas:" (edtEntradaExit).
    if (w == edtEntrada && edtParcelas->isVisibleTo(this)) {
        edtParcelas->setFocus(Qt::TabFocusReason);
        return;
    }
    // Must stay a reference to the member list: the last line compares addresses to know whether
    // the header was being walked, and a copy would never match.
    const QList<QWidget*>& ordem = m_ordemItem.contains(w) ? m_ordemItem : m_ordemCabecalho;
    const int i = ordem.indexOf(w);
    if (i < 0) {
        focusNextChild();
        return;
    }
    // Goes past entries that are hidden or disabled. With edtPedido hidden, for example, Enter on
    // chkRendimento looks at the order date next and so on, until a usable field is found.
    for (int k = i + 1; k < ordem.size(); ++k) {
        QWidget* p = ordem.at(k);
        if (p->isVisibleTo(this) && p->isEnabled()) {
            p->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // Only the end of the header leads on to the items. At the end of the item order nothing
    // happens here and the focus stays.
    if (&ordem == &m_ordemCabecalho) btnItensClick();
}

// Returns true when the text is a negative number and has been refused with a message. It judges
// only the sign: an empty or unreadable text and 0 all return false, while "-2" returns true.
bool TfrmVendasDigBDv40::recusaNegativo(QLineEdit* e, const QString& semNome)
{
    const QString t = e->text().trimmed();
    const std::optional<Decimal> v = t.isEmpty() ? std::nullopt : vk::ui::parseDecimal(t, m_formato);
    if (!v || *v >= Decimal()) return false;
    // A name such as "Comissão:" is shown without its colon. When the field has no name to show,
    // the message uses semNome, which the callers fill with the column or the object name.
    const QString nome = vk::ui::fieldNameOf(e).remove(QLatin1Char(':')).trimmed();
    vk::ui::ShowMessage(QString::fromUtf8("O campo \"%1\" não aceita valor negativo: \"%2\".").arg(nome.isEmpty() ? semNome : nome, t),
                        QStringLiteral("Mensagem"));
    return true;
}

// Runs the leaving step that belongs to a field. True lets eventFilter go on to the next field.
// False keeps it from doing so, either because the value was refused or, for the product fields
// and edtPIpi, because their own steps are in charge of what follows.
bool TfrmVendasDigBDv40::saiDoCampo(QWidget* w)
{
    // An item's quantity, amount or rate below 0 (only the unit value may be) is refused by name.
    for (const CampoItem& c : m_camposItem)
        if (c.edit == w && w != edtVlrUni && recusaNegativo(c.edit, c.campo)) return false;
    // The product fields further down search only when Enter was the last key, so leaving them by
    // Tab or the mouse does not start a search. The last branch stores any other line edit of the
    // item order.
    if (w == edtNat || w == edtEmpresa) edtNatExit();
    else if (w == edtCliente) edtClienteExit();
    else if (w == edtVendedor) edtVendedorExit();
    else if (w == chkDiferimento) chkDiferimentoExit();
    else if (w == edtNroNota) return edtNroNotaExit();
    else if (w == edtCodBarras) { if (ultimaTecla == Tecla::Enter) edtCodBarrasExit(); return false; }
    else if (w == edtReferencia) { if (ultimaTecla == Tecla::Enter) edtReferenciaExit(); return false; }
    else if (w == edtCodReduzido) { if (ultimaTecla == Tecla::Enter) edtCodReduzidoExit(); return false; }
    else if (w == edtQtd) return edtQtdExit();
    else if (w == edtVlrUni) return edtVlrUniExit();
    else if (w == edtSubTot) return edtSubTotExit();
    else if (w == edtCst) edtcstcompra_Exit();
    else if (w == edtPIcmsSt) edtIcmsStExit();
    else if (w == chkDifalSt) chkDifalStExit();
    else if (w == edtCfopItem) edtCfopItemExit();
    else if (w == edtPIpi) { edtIpiExit(); return false; }
    else if (auto* e = qobject_cast<QLineEdit*>(w); e && m_ordemItem.contains(w)) gravaCampoItem(e);
    // Reached by fields without a step of their own and by those whose step cannot refuse, so the
    // focus may move on.
    return true;
}

// The single place where keys and focus changes become leaving steps. Enter runs the step and
// moves on itself; Tab and the mouse run it as the focus goes away; entering certain fields
// prepares them. Returning true keeps the event from the widget.
bool TfrmVendasDigBDv40::eventFilter(QObject* obj, QEvent* ev)
{
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return QDialog::eventFilter(obj, ev);
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Recorded before the step runs, because saiDoCampo lets the product fields search
            // only after Enter.
            ultimaTecla = Tecla::Enter;
            auto* combo = qobject_cast<QComboBox*>(w);
            // An open combo list needs Enter to take the marked item, and the observations need it
            // for a new line, so both keep the key.
            if (qobject_cast<QPlainTextEdit*>(w) || (combo && combo->view() && combo->view()->isVisible())) return false;
            // Push buttons outside the two orders keep Enter for themselves. Boxes that are part
            // of an order go on to the next field instead.
            if (qobject_cast<QAbstractButton*>(w) && !m_ordemCabecalho.contains(w) && !m_ordemItem.contains(w)) return false;
            // Enter runs the field's leaving step; a field that refuses keeps the focus.
            m_movendo = true;
            // m_movendo is up during the step: the focus changes it causes send FocusOut, which
            // would otherwise run leaving steps a second time.
            const bool segue = saiDoCampo(w);
            // The next field is sought only if the step left the focus where it was. A step that
            // sent the cursor somewhere itself, as btnItensClick does at the end of the header, is
            // not overruled.
            if (segue && focusWidget() == w) proximoCampo(w);
            m_movendo = false;
            // Enter is used up here. Passed on, it could reach the dialog, where Qt presses the
            // default button.
            return true;
        }
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) ultimaTecla = Tecla::Tab;
        else if (k->key() == Qt::Key_F6) {
            alternaSomenteComplemento();
            return true;
        } else
            ultimaTecla = Tecla::Outra;
    } else if (ev->type() == QEvent::FocusOut && !m_movendo && !m_fechando) {
        // Only the reasons tested below count as leaving. A focus lost to another window, to a
        // popup or by a plain setFocus() from code has a different reason and runs no step.
        const auto motivo = static_cast<QFocusEvent*>(ev)->reason();
        // Leaving by Tab or the mouse runs the leaving step (the product fields do not search).
        if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason) {
            // Clears a remembered Enter, so that clicking away from a product field is not taken
            // for a search.
            if (motivo == Qt::MouseFocusReason) ultimaTecla = Tecla::Outra;
            m_movendo = true;
            const bool segue = saiDoCampo(w);
            m_movendo = false;
            // These fields get false from saiDoCampo even when nothing was refused, so they are
            // left out of the return of the focus below; otherwise the user could not leave them
            // by Tab or mouse.
            const bool campoDoProduto = w == edtCodBarras || w == edtReferencia || w == edtCodReduzido || w == edtPIpi;
            // At this point the focus is still on its way to the other widget, so taking it back
            // waits until the event loop runs again. Giving w as context drops the call if the
            // field is destroyed before that.
            if (!segue && !campoDoProduto) QTimer::singleShot(0, w, [w] { w->setFocus(); });
        }
    } else if (ev->type() == QEvent::FocusIn) {
        if (w == edtCodBarras || w == edtReferencia || w == edtCodReduzido) {
            // Entering a product field begins an item and empties the field.
            if (!itemEmEdicao() && m_emDigitacao) ADDItem();
            // Done after ADDItem, so that the field is empty whatever beginning the item put in
            // it.
            qobject_cast<QLineEdit*>(w)->clear();
        } else if (w == edtQtd) edtQtdEnter();
        else if (w == edtSubTot) edtSubTotEnter();
        else if (w == edtDataEmi || w == edtDataPedido) {
            // Applies while the header has not been accepted yet: each entry proposes the current
            // day, also over a date already there.
            if (m_emDigitacao && m_cabecalhoNovo) static_cast<QDateEdit*>(w)->setDate(QDate::currentDate());
        } else if (w == edtDataSai) {
            // The exit date starts from the emission date and not from today: with the emission
            // changed to the 10th, entering this field proposes the 10th.
            if (m_emDigitacao && m_cabecalhoNovo) edtDataSai->setDate(edtDataEmi->date());
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// ---- closing ----

bool TfrmVendasDigBDv40::confirmaDescarte()
{
    // Nothing is asked when no invoice is in progress or when the window is already closing, so a
    // close that passes here twice shows the question once.
    if (!m_emDigitacao || m_fechando) return true;
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // Uses the application's own question when that module is present and a plain yes/no box
    // otherwise; both return true to discard.
    return u ? u->Confirma(kPerguntaDescartar, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(kPerguntaDescartar, QStringLiteral("Pergunta"));
}

void TfrmVendasDigBDv40::btnSairClick()
{
    if (!confirmaDescarte()) return;
    // Closes with OK; the invoice typed is discarded by the closing step.
    fecha(QDialog::Accepted);
}

void TfrmVendasDigBDv40::reject()
{
    // Escape closes as "Fechar a Janela" does.
    if (m_fechando) {
        // While closing, the request goes straight to the base class; calling btnSairClick again
        // would start the closing a second time.
        QDialog::reject();
        return;
    }
    btnSairClick();
}

void TfrmVendasDigBDv40::closeEvent(QCloseEvent* e)
{
    // The window's X too.
    if (m_fechando) {
        // Qt may send a close event as part of the closing that fecha started; it is then handled
        // by the base class without asking.
        QDialog::closeEvent(e);
        return;
    }
    if (!confirmaDescarte()) {
        // Ignoring the event is what keeps the window open after the user decides not to discard.
        e->ignore();
        return;
    }
    fecha(QDialog::Accepted);
    e->accept();
}

// The common end of btnSairClick, closeEvent and btnCancelarNotaClick. The question, where there
// is one, has been answered before; nothing in here can stop the closing.
void TfrmVendasDigBDv40::fecha(int resultado)
{
    // Must be set first: it silences the FocusOut steps in eventFilter and the question in
    // confirmaDescarte, both of which can be reached while the window goes away.
    m_fechando = true;
    // An unstored header is cancelled and the tables emptied; the quick-access entries go.
    for (vk::db::MemTable* t : {&tblItens, &tblNota})
        if (t->Active() && t->State() != vk::db::DataSetState::Browse) t->Cancel();
    // The leaving steps of nature, customer and salesperson test this flag, so none of them writes
    // to tables whose edits have just been cancelled.
    m_emDigitacao = false;
    if (Tger_uteis* u = m_ctx.dialogosEmUso())
        u->Add_matriz_Acesso_rapido(QStringLiteral("frmVendasDigBDv40"), QStringLiteral("zerar"), {}, camposAcessoRapido());
    // Calls the base class by name to end the dialog with the given result. The quick-access
    // entries are removed before this, while the window they refer to is still open.
    QDialog::done(resultado);
}

// Drops the invoice without asking and closes with Rejected, whereas btnSairClick asks first and
// closes with Accepted. A caller can tell the two apart by the result.
void TfrmVendasDigBDv40::btnCancelarNotaClick()
{
    // An item still being typed is cancelled before the table is emptied, the same order that
    // btnIncluirClick uses.
    if (tblItens.State() != vk::db::DataSetState::Browse) tblItens.Cancel();
    tblItens.EmptyDataSet();
    tblProdutos.EmptyDataSet();
    pgcNota->setTabVisible(pgcNota->indexOf(tabFechamento), false);
    // The closing tabs stay disabled until btnIncluirClick enables them for the next invoice.
    for (int i = 0; i < pgcFechamento->count(); ++i) pgcFechamento->setTabEnabled(i, false);
    btnTotais->setText(QStringLiteral("Fechamento da nota >>"));
    btnTotais->setVisible(false);
    chkGravaEstoque->setVisible(true);
    chkDigitarNumero->setChecked(false);
    // setChecked sends no clicked signal, so the method is called to hide the number and the
    // service box again.
    chkDigitarNumeroClick();
    if (tblNota.State() != vk::db::DataSetState::Browse) tblNota.Cancel();
    tblNota.EmptyDataSet();
    // Lowered before fecha, so that nothing on the way out still takes the invoice as being typed.
    m_emDigitacao = false;
    paginasHabilitadas(false);
    fecha(QDialog::Rejected);
}
