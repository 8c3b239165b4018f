/*
 * Registers customers' cheques and settles them in batches, either clearing open ones or taking
 * back cleared ones. Operacao chooses the mode and has to be set before the first show, when
 * FormActivate reads it to build the toolbar, title and query. In INCLUIR mode a cheque goes from
 * the fields through chequeDigitado and the rejection rules to INSERTCHEQUE. In the other modes
 * the register gives way to a selection grid whose marks are stored in the table, then summed and
 * settled. Writes go through executa, and the list concerned is reopened after them. With
 * ChamadoPorVenda at 1 the dialog checks one cheque and closes without storing it.
 */
#include "frmReceberChequeDig_V2.h"

#include "PaineisReceber.h"
#include "RelatorioCheques.h"

#include <platform/ui/DataBinding.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/SqlDireto.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/DBSearchEdit.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

using vk::ui::Align;

namespace {

// The saved column layout, the quick search and the filters are all looked up under this key, so a
// new value would leave the layouts already saved behind.
const QString kChaveForm = QStringLiteral("frmReceberChequeDig_V2");
// The selection grid starts with a different column from the register's, so its layout is kept
// under a key of its own; with a shared key each grid would overwrite the other's layout.
const QString kChaveSelecao = QStringLiteral("frmReceberChequeDig_V2_Bx_Ret");
constexpr auto coluna = &TfrmCadastroPadrao::colunaGrade;

// The parent owns the button, so nothing here deletes it. It has no place or caption yet: the
// toolbar buttons are set up in FormActivate, the small "..." ones by hand in montaJanela.
QToolButton* botao(QWidget* pai, const char* nome)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QLineEdit* edit(QWidget* pai, const char* nome, int x, int y, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y, largura, 24);
    return e;
}

QDateEdit* campoData(QWidget* pai, const char* nome, int x, int y)
{
    auto* d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QLatin1String(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setGeometry(x, y, 120, 24);
    return d;
}

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int largura = 150)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, largura, 24);
    return l;
}

// Empty or non-numeric text gives 0, which the callers treat as "no code"; " 0012 " gives 12.
int inteiro(const QLineEdit* e) { return e->text().trimmed().toInt(); }

// The flags show as marks: "Ativo" ticked while not compensated, "Retornado" and "Selecionar"
// while "T"; the zebra and the current row as every grid of the system. Set after the grid's
// layout is loaded, which installs the plain zebra drawing.
void pintaMarcas(vk::ui::DataGrid* g)
{
    // The common drawing runs first for the cell, then a flag cell is painted over. The background
    // has to be filled again before the mark is drawn, or the raw letter T or F would show through
    // beneath it.
    g->setOnDrawColumnCell([](vk::ui::DataGrid& grid, QPainter& p, const QRect& r, const QModelIndex& i, bool sel) {
        ger_uteis->gridDrawColumnCell(grid, p, r, i, sel);
        const QString campo = grid.columnAt(i.column()).fieldName.toUpper();
        if (campo != QLatin1String("CHQ_COMP") && campo != QLatin1String("CHQ_RETORNADO") && campo != QLatin1String("SELECAO")) return;
        const QString v = grid.dataSetModel().value(i.row(), campo).toString();
        // An empty or null flag equals neither letter, so it gets the red cross in all three
        // columns, "Ativo" included.
        const bool marcado = campo == QLatin1String("CHQ_COMP") ? v == QLatin1String("F") : v == QLatin1String("T");
        const QColor fundo = ger_uteis->corDaCelula(grid, i, sel);
        // The colour helper may return an invalid colour, meaning that the cell has none of its
        // own; the grid's normal background is used then.
        p.fillRect(r, fundo.isValid() ? fundo : grid.palette().base().color());
        p.setPen(marcado ? QColor(0, 128, 0) : QColor(192, 0, 0));
        p.drawText(r, Qt::AlignCenter, marcado ? QStringLiteral("✔") : QStringLiteral("✘"));
    });
}

// One list serves both grids; the first column and two captions differ. The selection grid has no
// column for COD_CHEQUE, yet its query must still return that field, because marcaLinha,
// marcaTodos and codigosMarcados read it by name from the data set.
QList<vk::ui::DataGrid::Column> colunasCheques(bool selecao)
{
    QList<vk::ui::DataGrid::Column> c;
    if (selecao) c << coluna(QStringLiteral("Selecionar"), QStringLiteral("SELECAO"), 80);
    else c << coluna(QStringLiteral("Lançamento"), QStringLiteral("COD_CHEQUE"), 85);
    c << coluna(QStringLiteral("Ativo"), QStringLiteral("CHQ_COMP"), 45) << coluna(QStringLiteral("Retornado"), QStringLiteral("CHQ_RETORNADO"), 65)
      << coluna(QStringLiteral("Cliente"), QStringLiteral("NOME"), 200) << coluna(QStringLiteral("Valor"), QStringLiteral("VLR_CHQ"), 90)
      << coluna(QStringLiteral("Data emissão"), QStringLiteral("DATA_EMI"), 85) << coluna(QStringLiteral("Banco"), QStringLiteral("COD_BAN"), 50)
      << coluna(selecao ? QStringLiteral("Agencia") : QStringLiteral("Agência"), QStringLiteral("NRO_AGE"), 60)
      << coluna(QStringLiteral("Conta"), QStringLiteral("NRO_CTA"), 100) << coluna(QStringLiteral("Nome do cheque"), QStringLiteral("NOM_CHQ"), 200)
      << coluna(selecao ? QStringLiteral("Repassado para...") : QStringLiteral("Repassado para...."), QStringLiteral("REPASSADO_A"), 150)
      << coluna(QStringLiteral("Data vencimento"), QStringLiteral("DATA_VEN"), 95)
      << coluna(QStringLiteral("Data Compensado"), QStringLiteral("DATA_COMP"), 95)
      << coluna(QStringLiteral("Data retorno"), QStringLiteral("DATA_RET"), 85)
      << coluna(QStringLiteral("Observação"), QStringLiteral("OBSERV1"), 200);
    return c;
}

} // namespace

// The widgets must exist before zeraDados writes to them. Whatever depends on the mode waits for
// FormActivate, so Operacao, ChamadoPorVenda and field values set between construction and the
// first show are respected. For the same reason the fields are blanked here and not at the first
// show.
TfrmReceberChequeDig_V2::TfrmReceberChequeDig_V2(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmReceberChequeDig_V2"));
    setWindowTitle(QStringLiteral("Lançamento de cheques"));
    resize(1100, 620);
    montaJanela();
    zeraDados();
}

// Defined where Query's header is included, because a smart pointer needs the complete type to
// delete what it owns.
TfrmReceberChequeDig_V2::~TfrmReceberChequeDig_V2() = default;

// Creates the widgets, both queries and the connections, but opens no query. The selection toolbar
// and the settlement panel start hidden since the dialog begins on the register;
// btnSelecionaChequeClick and estadoSelecao bring them up.
void TfrmReceberChequeDig_V2::montaJanela()
{
    pnlPrincipal = painelAlinhado(this, "pnlPrincipal", Align::Client);
    pnlTolBarTitulo = painelAlinhado(pnlPrincipal, "pnlTolBarTitulo", Align::Top);
    tolBar = painelAlinhado(pnlPrincipal, "tolBar", Align::Top);
    tolBar->resize(tolBar->width(), 30);
    tolBarSelecao = painelAlinhado(pnlPrincipal, "tolBarSelecao", Align::Top);
    tolBarSelecao->resize(tolBarSelecao->width(), 30);
    tolBarSelecao->hide();
    pnlBaixa = painelAlinhado(pnlPrincipal, "pnlBaixa", Align::Top);
    pnlBaixa->resize(pnlBaixa->width(), 120);
    pnlBaixa->hide();
    tolBar_de_baixo = painelAlinhado(pnlPrincipal, "tolBar_de_baixo", Align::Bottom);
    tolBar_de_baixo->resize(tolBar_de_baixo->width(), 30);
    pnlDados = painelAlinhado(pnlPrincipal, "pnlDados", Align::Client);

    btnVoltar = botao(tolBar, "btnVoltar");
    btnIncluir = botao(tolBar, "btnIncluir");
    btnEditar = botao(tolBar, "btnEditar");
    btnEliminar = botao(tolBar, "btnEliminar");
    btnSelecionaCheque = botao(tolBar, "btnSelecionaCheque");
    btnSalvar = botao(tolBar, "btnSalvar");
    btnCancela = botao(tolBar, "btnCancela");
    btnFirst = botao(tolBar_de_baixo, "btnFirst");
    btnPrior = botao(tolBar_de_baixo, "btnPrior");
    btnNext = botao(tolBar_de_baixo, "btnNext");
    btnLast = botao(tolBar_de_baixo, "btnLast");
    edtOrdem = new QComboBox(tolBar);
    edtOrdem->setObjectName(QStringLiteral("edtOrdem"));
    edtPesquisa = new vk::ui::DBSearchEdit(tolBar);
    edtPesquisa->setObjectName(QStringLiteral("edtPesquisa"));

    btnVoltarGrupo = botao(tolBarSelecao, "btnVoltarGrupo");
    btnOkGrupo = botao(tolBarSelecao, "btnOkGrupo");
    btntodosGrupo = botao(tolBarSelecao, "btntodosGrupo");
    btnNenhumGrupo = botao(tolBarSelecao, "btnNenhumGrupo");
    btnSomaSelecao = botao(tolBarSelecao, "btnSomaSelecao");
    btnSalvaBx = botao(tolBarSelecao, "btnSalvaBx");
    btnCancelVBx = botao(tolBarSelecao, "btnCancelVBx");
    lblSoma = new QLabel(tolBarSelecao);
    lblSoma->setObjectName(QStringLiteral("lblSoma"));

    // The record.
    QWidget* d = pnlDados;
    const int x = 200;
    rotulo(d, QStringLiteral("Cliente"), 20, 20);
    edtCliente = edit(d, "edtCliente", x, 20, 80);
    btnCliente = botao(d, "btnCliente");
    btnCliente->setGeometry(x + 84, 20, 24, 24);
    btnCliente->setText(QStringLiteral("..."));
    lblNomeCliente = rotulo(d, QString(), x + 114, 20, 400);
    lblNomeCliente->setObjectName(QStringLiteral("lblNomeCliente"));
    rotulo(d, QStringLiteral("Vendedor"), 20, 50);
    edtVend = edit(d, "edtVend", x, 50, 80);
    btnVendedor = botao(d, "btnVendedor");
    btnVendedor->setGeometry(x + 84, 50, 24, 24);
    btnVendedor->setText(QStringLiteral("..."));
    lblNomeVendedor = rotulo(d, QString(), x + 114, 50, 400);
    lblNomeVendedor->setObjectName(QStringLiteral("lblNomeVendedor"));
    rotulo(d, QStringLiteral("Data de emissão"), 20, 80);
    edtEmis = campoData(d, "edtEmis", x, 80);
    rotulo(d, QStringLiteral("Leitura do cheque (CMC7)"), 20, 110, 175);
    edttrilha = edit(d, "edttrilha", x, 110, 400);
    rotulo(d, QStringLiteral("Emitente"), 20, 140);
    edtemitente = edit(d, "edtemitente", x, 140, 400);
    edtemitente->setMaxLength(50);
    rotulo(d, QStringLiteral("Banco"), 20, 170);
    edtBanco = edit(d, "edtBanco", x, 170, 80);
    rotulo(d, QStringLiteral("Agência"), 300, 170, 60);
    edtAgencia = edit(d, "edtAgencia", 360, 170, 80);
    rotulo(d, QStringLiteral("Conta"), 460, 170, 50);
    edtConta = edit(d, "edtConta", 510, 170, 180);
    edtConta->setMaxLength(20);
    rotulo(d, QStringLiteral("Número do cheque"), 20, 200);
    edtchq = edit(d, "edtchq", x, 200, 100);
    rotulo(d, QStringLiteral("Bom para"), 20, 230);
    edtVencimento = campoData(d, "edtVencimento", x, 230);
    rotulo(d, QStringLiteral("Valor"), 20, 260);
    edtValor = edit(d, "edtValor", x, 260, 120);
    rotulo(d, QStringLiteral("Observação"), 20, 290);
    edtObs = edit(d, "edtObs", x, 290, 490);
    edtObs->setMaxLength(60);
    // The pattern allows from zero to n digits, so a field may be left empty. Nine is the longest
    // length that always fits an int: 999999999 is below 2147483647, while ten digits may exceed
    // it. A validator restrains typing, not setText, so values set by code in btnEditarClick or
    // edttrilhaExit are not held to these lengths.
    const auto digitos = [this](QLineEdit* e, int n) {
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(n)), e));
    };
    digitos(edtCliente, 9);
    digitos(edtVend, 9);
    digitos(edtBanco, 4);
    digitos(edtAgencia, 6);
    digitos(edtchq, 9);
    edtValor->setValidator(new vk::ui::NumberValidator(edtValor, TfrmCadastroPadrao::formatoNumeros(), vk::db::FieldType::Numeric, false));
    // The account is kept in capitals, as the banks print it.
    vk::ui::keepUpperCase(edtConta);

    // The settlement panel.
    QWidget* b = pnlBaixa;
    rotulo(b, QStringLiteral("Total dos cheques:"), 10, 8, 165);
    edtTotalBx = edit(b, "edtTotalBx", 180, 8, 120);
    edtTotalBx->setReadOnly(true);
    edtQtdBx = edit(b, "edtQtdBx", 310, 8, 60);
    edtQtdBx->setReadOnly(true);
    lblDataBx = rotulo(b, QStringLiteral("Data da baixa"), 390, 8, 110);
    lblDataBx->setObjectName(QStringLiteral("lblDataBx"));
    edtDataBx = campoData(b, "edtDataBx", 500, 8);
    auto* lblRep = rotulo(b, QStringLiteral("Cheques repassados a:"), 10, 38, 165);
    lblRep->setObjectName(QStringLiteral("lblRepassado"));
    edtRepassado = edit(b, "edtRepassado", 180, 38, 440);
    edtRepassado->setMaxLength(50);
    chkExporta = new QCheckBox(QStringLiteral("Gerar arquivo de exportação para matriz ?"), b);
    chkExporta->setObjectName(QStringLiteral("chkExporta"));
    chkExporta->setGeometry(640, 38, 320, 24);
    pnlCaixaGeral = new QFrame(b);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setGeometry(0, 66, 1000, 54);
    rotulo(pnlCaixaGeral, QStringLiteral("Plano de contas"), 10, 2, 165);
    edtPlano = edit(pnlCaixaGeral, "edtPlano", 180, 2, 170);
    edtPlano->setReadOnly(true);
    btnbuscaPlano = botao(pnlCaixaGeral, "btnbuscaPlano");
    btnbuscaPlano->setGeometry(354, 2, 24, 24);
    btnbuscaPlano->setText(QStringLiteral("..."));
    lblPlano = rotulo(pnlCaixaGeral, QString(), 384, 2, 400);
    lblPlano->setObjectName(QStringLiteral("lblPlano"));
    rotulo(pnlCaixaGeral, QStringLiteral("Conta caixa dinheiro"), 10, 28, 165);
    cmbContaDin = new QComboBox(pnlCaixaGeral);
    cmbContaDin->setObjectName(QStringLiteral("cmbContaDin"));
    cmbContaDin->setGeometry(180, 28, 300, 24);

    // Both lists read the receivables database through its main transaction, while changes are
    // made by an Operacao in executa. A list therefore shows a change after its query is reopened,
    // not before. The grids get plain pointers; the queries stay owned by this dialog.
    m_cheques = std::make_unique<vk::db::Query>(m_ctx.modReceber().mainDb, &m_ctx.modReceber().mainTx);
    m_cheques->setSql(sqlRegistro());
    m_selecao = std::make_unique<vk::db::Query>(m_ctx.modReceber().mainDb, &m_ctx.modReceber().mainTx);
    gridCheques = new vk::ui::DataGrid(pnlPrincipal);
    gridCheques->setObjectName(QStringLiteral("gridCheques"));
    gridCheques->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCheques->setDataSet(m_cheques.get());
    gridCheques->setGridColumns(colunasCheques(false));
    gridCheques->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    edtPesquisa->setGrid(gridCheques);
    GridSelecao = new vk::ui::DataGrid(pnlPrincipal);
    GridSelecao->setObjectName(QStringLiteral("GridSelecao"));
    GridSelecao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSelecao->setDataSet(m_selecao.get());
    GridSelecao->setGridColumns(colunasCheques(true));
    GridSelecao->dataSetModel().setNumberFormat(TfrmCadastroPadrao::formatoNumeros());
    GridSelecao->hide();
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnVoltarClick);
    connect(btnIncluir, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnIncluirClick);
    connect(btnEditar, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnEditarClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnEliminarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnSalvarClick);
    connect(btnCancela, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnCancelaClick);
    connect(btnSelecionaCheque, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnSelecionaChequeClick);
    connect(btnCliente, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnClienteClick);
    connect(btnVendedor, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnVendedorClick);
    connect(edtCliente, &QLineEdit::editingFinished, this, &TfrmReceberChequeDig_V2::edtClienteExit);
    connect(edtVend, &QLineEdit::editingFinished, this, &TfrmReceberChequeDig_V2::mostraNomes);
    connect(edttrilha, &QLineEdit::editingFinished, this, &TfrmReceberChequeDig_V2::edttrilhaExit);
    connect(btnVoltarGrupo, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnVoltarGrupoClick);
    connect(btnOkGrupo, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnOkGrupoClick);
    connect(btntodosGrupo, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btntodosGrupoClick);
    connect(btnNenhumGrupo, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnNenhumGrupoClick);
    connect(btnSomaSelecao, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnSomaSelecaoClick);
    connect(btnSalvaBx, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnSalvaBxClick);
    connect(btnCancelVBx, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnCancelVBxClick);
    connect(btnbuscaPlano, &QToolButton::clicked, this, &TfrmReceberChequeDig_V2::btnbuscaPlanoClick);
    // A click toggles the mark when it falls on the mark column; elsewhere it just moves the
    // current row. The grid itself cannot be edited, so the new value goes through marcaLinha to
    // the table and comes back with the reopened query.
    connect(GridSelecao, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        if (GridSelecao->columnAt(i.column()).fieldName.compare(QLatin1String("SELECAO"), Qt::CaseInsensitive) == 0) marcaLinha(i.row());
    });
    // Opening a record for editing belongs to the register. While clearing or returning, a double
    // click does nothing, in line with the edit button being hidden there.
    connect(gridCheques, &QAbstractItemView::doubleClicked, this, [this] {
        if (Operacao == QLatin1String("INCLUIR")) btnEditarClick();
    });
    // The activated signal comes from the user's choice and not from changes made by code, so
    // filling the combo during set-up does not reorder the list. FormActivate applies the first
    // order itself.
    connect(edtOrdem, &QComboBox::activated, this, [this](int) {
        ger_uteis->PesquisaOrdem(kChaveForm, edtOrdem->currentText(), m_cheques.get(), edtPesquisa, m_campoBusca);
    });
    connect(edtPesquisa, &QLineEdit::returnPressed, this, [this] { gridCheques->setFocus(); });
    vk::ui::connectMoveButtons(gridCheques, btnFirst, btnPrior, btnNext, btnLast);
}

// Each restriction ends in "and", so a condition must always follow it. For BAIXA_CHQ the clause
// reads "where ch.chq_comp = 'F' and ch.cod_cheque >0"; for INCLUIR nothing is added and cleared
// cheques are listed too. The left join keeps a cheque whose customer has no record, with an empty
// name.
QString TfrmReceberChequeDig_V2::sqlRegistro() const
{
    // The operation's restriction goes before the query's own condition.
    QString restricao;
    if (Operacao == QLatin1String("RETORNA_CHQ")) restricao = QStringLiteral("ch.chq_comp = 'T' and ch.chq_retornado = 'F' and ");
    else if (Operacao == QLatin1String("BAIXA_CHQ")) restricao = QStringLiteral("ch.chq_comp = 'F' and ");
    return QStringLiteral("Select cl.nome , ch.*  from cheques ch\nleft join clientes cl on ch.cod_cli = cl.codigo\nwhere ") + restricao +
           QStringLiteral("ch.cod_cheque >0\norder by ch.data_emi ");
}

void TfrmReceberChequeDig_V2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

// The body runs once, at the first show. A later show must not repeat it, or the filter list would
// be connected a second time. The order counts: settings and mode first, then the toolbars, then
// quick search and filters, and the query is opened after all of them.
void TfrmReceberChequeDig_V2::FormActivate()
{
    if (!m_primeiraVez) return;
    m_primeiraVez = false;
    ConfigGeralStore& config = m_ctx.configuracao();
    m_naoLanCheque = TextoParaBooleano(config.Busca_Valor_Referencia(QStringLiteral("chkNaoLanCheque")));
    m_caixaGeral = TextoParaBooleano(config.Busca_Valor_Referencia(QStringLiteral("chk4CaixaGeral")));
    pnlCaixaGeral->setVisible(m_caixaGeral);
    edtPlano->clear();
    lblPlano->clear();
    cmbContaDin->clear();
    // The blank entry carries code 0, which liquidacao passes on when no account is chosen. It
    // also gives the combo a current entry when the general cash book is off and no account is
    // loaded.
    cmbContaDin->addItem(QString(), 0);
    if (m_caixaGeral && m_ctx.caixa) {
        m_ctx.caixa->dtmConectBanco(true);
        for (const QVariantMap& c : m_ctx.caixa->linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {},
                                                       QStringLiteral("NOM_CON"), QStringLiteral("COD_CON,NOM_CON")))
            cmbContaDin->addItem(c.value(QStringLiteral("NOM_CON")).toString(), c.value(QStringLiteral("COD_CON")).toInt());
        // An empty or non-numeric setting becomes 0 and finds the blank entry. A code that is not
        // among the accounts makes findData return -1, which max turns into index 0, so the blank
        // entry is shown in that case too.
        const int padrao = config.Busca_Valor_Referencia(QStringLiteral("pc_Rec_din")).trimmed().toInt();
        cmbContaDin->setCurrentIndex(std::max(0, cmbContaDin->findData(padrao)));
    }
    // A call from a sale overrides the mode set by the caller. This must come before the flags
    // below and before sqlRegistro, since both read Operacao.
    if (ChamadoPorVenda == 1) Operacao = QStringLiteral("INCLUIR");
    const bool incluir = Operacao == QLatin1String("INCLUIR");
    const bool retorno = Operacao == QLatin1String("RETORNA_CHQ");

    Tger_uteis& u = *ger_uteis;
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnVoltar, 1, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 1, tolBar, 0);
    if (incluir) {
        u.configuraBotoesSpeed(QStringLiteral("Incluir"), QStringLiteral("cheque"), btnIncluir, 2, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Editar"), QStringLiteral("cheque"), btnEditar, 3, tolBar, 0);
        u.configuraBotoesSpeed(QStringLiteral("Eliminar"), QStringLiteral("cheque"), btnEliminar, 4, tolBar, 0);
        btnSelecionaCheque->hide();
    } else {
        u.configuraBotoesSpeed(QStringLiteral("Agrupar"), QStringLiteral("Selecionar cheques"), btnSelecionaCheque, 2, tolBar, 0);
        for (QToolButton* b : {btnIncluir, btnEditar, btnEliminar}) b->hide();
    }
    u.configuraBotoesSpeed(QStringLiteral("Pipe"), QString(), nullptr, 4, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Salvar"), QStringLiteral("cheque"), btnSalvar, 5, tolBar, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), QStringLiteral("cheque"), btnCancela, 6, tolBar, 0);
    u.configuraBotoesSpeedBD(QStringLiteral("Primeiro"), btnFirst, 1, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Anterior"), btnPrior, 2, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Proximo"), btnNext, 3, tolBar_de_baixo);
    u.configuraBotoesSpeedBD(QStringLiteral("Ultimo"), btnLast, 4, tolBar_de_baixo);
    const QString run = retorno ? QStringLiteral("retorno de cheques") : QStringLiteral("baixa de cheques");
    u.configuraBotoesSpeed(QStringLiteral("voltar"), QStringLiteral("da seleção de cheques"), btnVoltarGrupo, 1, tolBarSelecao, 0);
    u.configuraBotoesSpeed(QStringLiteral("Confirmar"), QStringLiteral("seleção de cheques"), btnOkGrupo, 2, tolBarSelecao, 0);
    u.configuraBotoesSpeed(QStringLiteral("Todos"), QString(), btntodosGrupo, 3, tolBarSelecao, 0);
    u.configuraBotoesSpeed(QStringLiteral("Nenhum"), QString(), btnNenhumGrupo, 4, tolBarSelecao, 0);
    u.configuraBotoesSpeed(QStringLiteral("Calculadora"), QStringLiteral("somar cheques selecionados"), btnSomaSelecao, 5, tolBarSelecao, 0);
    u.configuraBotoesSpeed(QStringLiteral("Salvar"), run, btnSalvaBx, 6, tolBarSelecao, 0);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), run, btnCancelVBx, 7, tolBarSelecao, 0);
    // The label starts 10 pixels after the last button, so it has to be placed after the call that
    // sets that button up.
    lblSoma->setGeometry(btnCancelVBx->geometry().right() + 10, 4, 400, 22);

    const QString titulo = incluir ? QStringLiteral("Cadastro de cheques")
                           : retorno ? QStringLiteral("Retorno de cheques compensados")
                                     : QStringLiteral("Compensar cheques");
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, titulo);
    lblDataBx->setText(retorno ? QStringLiteral("Data do retorno") : QStringLiteral("Data da baixa"));
    // Clearing has a receiver and an export file; a return has neither. The fields are hidden and
    // not removed, so liquidacao still reads them, empty and unticked, on a return.
    edtRepassado->setVisible(!retorno);
    // This label is kept in no member and is found by the object name given in montaJanela. If the
    // two names stopped matching, the result would be a null pointer.
    findChild<QLabel*>(QStringLiteral("lblRepassado"))->setVisible(!retorno);
    chkExporta->setVisible(!retorno);

    u.ConfiguraPesquisaRapida(this, kChaveForm, tolBar, 11, edtOrdem, edtPesquisa);
    u.CriarMenuRapido(this, kChaveForm);
    // montaJanela does not create the filter list, so it is looked up by name after the quick
    // search and the quick menu are set up. It may be absent, and for that reason each use of
    // listFiltro tests it first.
    listFiltro = findChild<QListWidget*>(QStringLiteral("listFiltro"));
    if (listFiltro)
        connect(listFiltro, &QListWidget::itemChanged, this,
                [this] { ger_uteis->AtivaFiltroSql(kChaveForm, m_cheques.get(), nullptr, gridCheques, listFiltro); });
    u.ConfigColunasGrid(gridCheques, QStringLiteral("Load"), kChaveForm, true);
    pintaMarcas(gridCheques);
    vk::ui::setAlign(gridCheques, Align::Client);
    vk::ui::setAlign(GridSelecao, Align::Client);
    gridCheques->raise();
    // The text set in montaJanela was built before the mode was settled, so it is built again
    // here. The order and filter helpers work on this query and must come after it; setting the
    // text later would replace theirs.
    m_cheques->setSql(sqlRegistro());
    if (edtOrdem->count() > 0) u.PesquisaOrdem(kChaveForm, edtOrdem->currentText(), m_cheques.get(), edtPesquisa, m_campoBusca);
    if (listFiltro && listFiltro->count() > 0) u.AtivaFiltroSql(kChaveForm, m_cheques.get(), nullptr, gridCheques, listFiltro);
    reabre();
    estadoRegistro(false);

    if (ChamadoPorVenda == 1) {
        // The sale's customer, seller and date stand; the cheque's own fields are typed.
        for (QLineEdit* e : {edtCliente, edtVend}) e->setReadOnly(true);
        edtEmis->setReadOnly(true);
        btnCliente->hide();
        btnVendedor->hide();
        // The codes were put in the fields by code, which triggers no lookup. Without this call
        // the names would stay empty, and chequeDigitado would report no customer and no seller.
        mostraNomes();
        estadoRegistro(true);
        edtemitente->setFocus();
    }
}

void TfrmReceberChequeDig_V2::reabre()
{
    ger_uteis->ReopenGrid(m_cheques.get(), gridCheques, edtPesquisa, false);
}

// Switches between the list and the record, which share the same space. Not editing shows the grid
// and editing shows the fields; during a selection the register's grid stays hidden either way, so
// m_selecionando must be cleared before calling this on the way back. m_editando also decides what
// Escape does.
void TfrmReceberChequeDig_V2::estadoRegistro(bool editando)
{
    m_editando = editando;
    // Names and buttons are paired by position in the two lists, so a button added to one needs
    // its name at the same place in the other. The last argument is the state for "not editing".
    ger_uteis->configuraEnableBotoesSpeed({QStringLiteral("Incluir"), QStringLiteral("Editar"), QStringLiteral("Eliminar"),
                                           QStringLiteral("Cancelar"), QStringLiteral("Salvar"), QStringLiteral("Sair"),
                                           QStringLiteral("Agrupar")},
                                          {btnIncluir, btnEditar, btnEliminar, btnCancela, btnSalvar, btnVoltar, btnSelecionaCheque},
                                          !editando);
    gridCheques->setVisible(!editando && !m_selecionando);
    tolBar_de_baixo->setVisible(!editando && !m_selecionando);
    pnlDados->setVisible(editando);
    edtOrdem->setEnabled(!editando);
    edtPesquisa->setEnabled(!editando);
    if (listFiltro) listFiltro->setEnabled(!editando);
    // Showing and hiding panels changes the space left for the others, so the layout is worked out
    // again at the end.
    vk::ui::realign(pnlPrincipal);
}

// Puts the form back to a new cheque. A zero m_codCheque means "not stored yet" and is how
// btnSalvarClick tells a new cheque from an edited one, so leaving it set would turn the next new
// cheque into a change of the last one edited.
void TfrmReceberChequeDig_V2::zeraDados()
{
    for (QLineEdit* e : {edtCliente, edtVend}) e->clear();
    for (QLineEdit* e : {edtObs, edtemitente, edttrilha, edtConta}) e->clear();
    for (QLineEdit* e : {edtBanco, edtchq, edtAgencia}) e->setText(QStringLiteral("0"));
    edtValor->setText(vk::ui::formatNumber(vk::Decimal(), 2, TfrmCadastroPadrao::formatoNumeros()));
    edtEmis->setDate(QDate::currentDate());
    edtVencimento->setDate(QDate::currentDate());
    lblNomeCliente->clear();
    lblNomeVendedor->clear();
    m_codCheque = 0;
    m_tipoOpe.clear();
    m_nroOpe = 0;
}

// The names also prove that the codes exist. If 57 is typed and no customer has that code, the
// lookup finds no row, the label ends up empty and chequeDigitado counts the customer as 0. Codes
// of zero or less clear the label without a query. Customers come from the receivables module,
// sellers from the application module.
void TfrmReceberChequeDig_V2::mostraNomes()
{
    const int cli = inteiro(edtCliente), ven = inteiro(edtVend);
    lblNomeCliente->setText(cli > 0 ? m_ctx.modReceber()
                                          .primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), cli}},
                                                         QStringLiteral("NOME"))
                                          .value(QStringLiteral("NOME"))
                                          .toString()
                                    : QString());
    lblNomeVendedor->setText(ven > 0 ? m_ctx.modAplicativo()
                                           .primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :c"),
                                                          {{QStringLiteral("c"), ven}}, QStringLiteral("NOM_VEN"))
                                           .value(QStringLiteral("NOM_VEN"))
                                           .toString()
                                     : QString());
}

// Judges the codes by the name labels and not by the database, so mostraNomes must have run since
// the codes last changed; btnSalvarClick calls it first for that reason.
vk::receber::ChequeDigitado TfrmReceberChequeDig_V2::chequeDigitado() const
{
    vk::receber::ChequeDigitado c;
    // A code that names no customer or seller counts as none.
    c.cliente = lblNomeCliente->text().isEmpty() ? 0 : inteiro(edtCliente);
    c.vendedor = lblNomeVendedor->text().isEmpty() ? 0 : inteiro(edtVend);
    c.banco = inteiro(edtBanco);
    c.agencia = inteiro(edtAgencia);
    c.cheque = inteiro(edtchq);
    c.conta = edtConta->text().trimmed();
    c.emitente = edtemitente->text().trimmed();
    c.obs = edtObs->text().trimmed();
    // Text that cannot be read as a number counts as 0. The rounding to two places happens here,
    // so the rejection rules and the write see the same amount.
    c.valor = vk::ui::parseDecimal(edtValor->text(), TfrmCadastroPadrao::formatoNumeros()).value_or(vk::Decimal()).round(2);
    c.emissao = edtEmis->date();
    c.vencimento = edtVencimento->date();
    return c;
}

// The focus is set last because the record panel has to be visible to take it.
void TfrmReceberChequeDig_V2::btnIncluirClick()
{
    estadoRegistro(true);
    zeraDados();
    edtCliente->setFocus();
}

// The grid supplies just the code; the cheque is read again from the table, since the list may be
// older than what is stored.
void TfrmReceberChequeDig_V2::btnEditarClick()
{
    const int row = gridCheques->currentRecordRow();
    if (row < 0) return;
    const int cod = gridCheques->dataSetModel().value(row, QStringLiteral("COD_CHEQUE")).toInt();
    const QVariantMap c = m_ctx.modReceber().primeiraLinha(QStringLiteral("CHEQUES"), QStringLiteral("cod_cheque = :c"), {{QStringLiteral("c"), cod}});
    if (c.isEmpty()) return; // no longer stored
    estadoRegistro(true);
    // Clearing comes before filling because zeraDados also resets the code and the origin fields.
    // Called after the lines below, it would lose m_codCheque and the edit would be stored as a
    // new cheque.
    zeraDados();
    m_codCheque = cod;
    m_tipoOpe = c.value(QStringLiteral("TIPO_OPE")).toString();
    m_nroOpe = c.value(QStringLiteral("NRO_OPE")).toInt();
    edtCliente->setText(c.value(QStringLiteral("COD_CLI")).toString());
    edtVend->setText(c.value(QStringLiteral("COD_VEN")).toString());
    edtObs->setText(c.value(QStringLiteral("OBSERV1")).toString());
    edtemitente->setText(c.value(QStringLiteral("NOM_CHQ")).toString());
    edtConta->setText(c.value(QStringLiteral("NRO_CTA")).toString());
    edtBanco->setText(c.value(QStringLiteral("COD_BAN")).toString());
    edtchq->setText(c.value(QStringLiteral("NRO_CHQ")).toString());
    edtAgencia->setText(c.value(QStringLiteral("NRO_AGE")).toString());
    edtValor->setText(vk::ui::formatNumber(vk::decimalOf(c.value(QStringLiteral("VLR_CHQ"))).value_or(vk::Decimal()), 2,
                                           TfrmCadastroPadrao::formatoNumeros()));
    // QDateEdit ignores an invalid date, so a date with no stored value stays at the one zeraDados
    // put there, today's.
    edtEmis->setDate(c.value(QStringLiteral("DATA_EMI")).toDate());
    edtVencimento->setDate(c.value(QStringLiteral("DATA_VEN")).toDate());
    // Setting text by code does not fire editingFinished, so the names have to be looked up
    // explicitly.
    mostraNomes();
    edtCliente->setFocus();
}

// The path is lookup, check, confirm, write. A rejection, a refused confirmation or a failed write
// returns early with the typed values still in the fields; they are cleared after a successful
// write.
void TfrmReceberChequeDig_V2::btnSalvarClick()
{
    if (Operacao != QLatin1String("INCLUIR")) return;
    mostraNomes();
    const vk::receber::ChequeDigitado c = chequeDigitado();
    Tger_uteis& u = *ger_uteis;
    // The message helper is shared and keeps its lines between calls, so it is emptied first. Each
    // rejection then adds a line, and the final test stops the save when there are any.
    u.MensagemObrigatorio(QStringLiteral("LIMPAR"), QString());
    for (const QString& linha : vk::receber::rejeicoesCheque(m_ctx.modReceber(), c, m_codCheque == 0))
        u.MensagemObrigatorio(QStringLiteral("MONTAR"), linha);
    if (!u.MensagemObrigatorio(QStringLiteral("TESTAR"), QStringLiteral("Campos rejeitados:"))) return;
    // For a sale the cheque is checked but neither confirmed nor written here. The fields are not
    // cleared on this path, so the accepted dialog still holds the cheque.
    if (ChamadoPorVenda == 1) {
        accept();
        return;
    }
    if (!u.Confirma(QStringLiteral("Confirma cheque? "), QStringLiteral("Pergunta"), 12)) return;
    // An edit keeps the cheque's origin: a sale's cheque stays tied to its sale.
    const bool gravou = executa([&](::Operacao& op) {
        // A new cheque goes with origin number 0, an empty origin type and code 0. An edit of
        // cheque 512 goes with code 512 and the TIPO_OPE and NRO_OPE that btnEditarClick read from
        // the table.
        op.receber().INSERTCHEQUE(c.cliente, c.vendedor, c.banco, c.agencia, c.cheque, m_codCheque ? m_nroOpe : 0, c.conta, c.emitente,
                                  c.obs, lblNomeCliente->text(), m_codCheque ? m_tipoOpe : QString(), c.emissao, c.vencimento, c.valor,
                                  true, m_codCheque);
    });
    if (!gravou) return; // the typed cheque stays on screen
    zeraDados();
    estadoRegistro(false);
    reabre();
}

// The fields are cleared before the dialog is rejected, so a cancelled call from a sale leaves no
// half-typed cheque in them. In the register it returns to the list, which needs no reopening as
// nothing was written.
void TfrmReceberChequeDig_V2::btnCancelaClick()
{
    zeraDados();
    if (ChamadoPorVenda == 1) {
        reject();
        return;
    }
    estadoRegistro(false);
}

void TfrmReceberChequeDig_V2::btnVoltarClick()
{
    reject();
}

// The first question is always asked; the second appears when the stored cheque has restrictions
// and lists them. They warn and do not forbid: a second yes deletes the cheque all the same. The
// row is read again so that the restrictions are judged on the stored state.
void TfrmReceberChequeDig_V2::btnEliminarClick()
{
    const int row = gridCheques->currentRecordRow();
    if (row < 0) return;
    const int cod = gridCheques->dataSetModel().value(row, QStringLiteral("COD_CHEQUE")).toInt();
    const QVariantMap c = m_ctx.modReceber().primeiraLinha(QStringLiteral("CHEQUES"), QStringLiteral("cod_cheque = :c"), {{QStringLiteral("c"), cod}});
    if (c.isEmpty()) return;
    Tger_uteis& u = *ger_uteis;
    if (!u.Confirma(QStringLiteral("Eliminar o cheque Nº ") + c.value(QStringLiteral("NRO_CHQ")).toString(), QStringLiteral("Pergunta"), 12)) return;
    const QStringList restricoes = vk::receber::restricoesEliminacao(c);
    if (!restricoes.isEmpty() &&
        !u.Confirma(QStringLiteral("Ha as seguintes restriçôes com o cheque:\r\n") + restricoes.join(QStringLiteral("\r\n")) +
                        QStringLiteral("\r\n\r\nDeseja eliminar o cheque ?"),
                    QStringLiteral("Pergunta"), 12))
        return;
    if (executa([&](::Operacao& op) { vk::receber::eliminaCheque(op.receber(), cod); })) reabre();
}

// A search that brings no positive code leaves the fields as they were. Since setText does not
// fire editingFinished, the work of edtClienteExit, finding the name and proposing it as the
// issuer, is done here.
void TfrmReceberChequeDig_V2::btnClienteClick()
{
    const int cod = ger_uteis->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    if (cod <= 0) return;
    edtCliente->setText(QString::number(cod));
    mostraNomes();
    edtemitente->setText(lblNomeCliente->text());
    edtCliente->setFocus();
}

void TfrmReceberChequeDig_V2::btnVendedorClick()
{
    const int cod = ger_uteis->Busca_dados_padrao({QStringLiteral("Vendedor")}).toInt();
    if (cod <= 0) return;
    edtVend->setText(QString::number(cod));
    mostraNomes();
    edtVend->setFocus();
}

// A known customer replaces whatever the issuer field holds. An unknown code leaves the issuer
// alone, so a name already typed is not wiped.
void TfrmReceberChequeDig_V2::edtClienteExit()
{
    mostraNomes();
    if (!lblNomeCliente->text().isEmpty()) edtemitente->setText(lblNomeCliente->text());
}

// An empty line changes nothing; otherwise the four fields are overwritten by what was read. Bank,
// branch and cheque number pass through integers and lose leading zeros, so 001 shows as 1, while
// the account stays text.
void TfrmReceberChequeDig_V2::edttrilhaExit()
{
    if (edttrilha->text().isEmpty()) return;
    const vk::receber::TrilhaCmc7 t = vk::receber::lerTrilhaCmc7(edttrilha->text());
    edtBanco->setText(QString::number(t.banco));
    edtAgencia->setText(QString::number(t.agencia));
    edtchq->setText(QString::number(t.cheque));
    edtConta->setText(t.conta.toUpper());
}

// ---- Selection and settlement ----

void TfrmReceberChequeDig_V2::btnSelecionaChequeClick()
{
    // From here on the selection takes the register's place: one query is closed, the other
    // opened, and the toolbars and grids are exchanged. btnVoltarGrupoClick undoes these steps, so
    // something added here usually needs its opposite there.
    if (Operacao == QLatin1String("INCLUIR")) return;
    m_selecionando = true;
    edtPesquisa->setEnabled(false);
    if (listFiltro) listFiltro->setEnabled(false);
    pnlBaixa->hide();
    // The selection lists what the register lists now: the operation and the filters ticked.
    m_selecao->Close();
    m_selecao->setSql(m_cheques->sql());
    // The query text holds just the names of its parameters. Their values have to be copied one by
    // one, or a filtered list would open without the values it filters by.
    for (const QString& nome : m_cheques->paramNames()) m_selecao->setParam(nome, m_cheques->param(nome));
    m_cheques->Close();
    gridCheques->refresh();
    m_selecao->Open();
    GridSelecao->refresh();
    tolBar->hide();
    tolBar_de_baixo->hide();
    gridCheques->hide();
    tolBarSelecao->show();
    GridSelecao->show();
    ger_uteis->ConfigColunasGrid(GridSelecao, QStringLiteral("Load"), kChaveSelecao, true);
    pintaMarcas(GridSelecao);
    vk::ui::realign(pnlPrincipal);
    estadoSelecao(false);
}

// The selection has two stages, marking and settling, and the two groups of buttons are enabled in
// turn. m_liquidando is also what btnSalvaBxClick tests before it does anything.
void TfrmReceberChequeDig_V2::estadoSelecao(bool liquidando)
{
    m_liquidando = liquidando;
    for (QToolButton* b : {btnOkGrupo, btnVoltarGrupo, btntodosGrupo, btnNenhumGrupo, btnSomaSelecao}) b->setEnabled(!liquidando);
    for (QToolButton* b : {btnSalvaBx, btnCancelVBx}) b->setEnabled(liquidando);
    pnlBaixa->setVisible(liquidando);
    vk::ui::realign(pnlPrincipal);
}

// Serves the back button and is also the last step of a successful settlement. The layout is saved
// while the grid is still open. The flags are cleared before estadoRegistro, which would otherwise
// keep the register hidden, and reabre opens the query that was closed on entering the selection.
void TfrmReceberChequeDig_V2::btnVoltarGrupoClick()
{
    ger_uteis->ConfigColunasGrid(GridSelecao, QStringLiteral("Save"), kChaveSelecao, true);
    m_selecionando = false;
    m_liquidando = false;
    m_selecao->Close();
    GridSelecao->refresh();
    GridSelecao->hide();
    tolBarSelecao->hide();
    pnlBaixa->hide();
    tolBar->show();
    edtPesquisa->setEnabled(true);
    if (listFiltro) listFiltro->setEnabled(true);
    reabre();
    estadoRegistro(false);
}

// Writes the opposite of the mark shown in the grid: T becomes F, and anything else, empty
// included, becomes T. If the write fails the grid is left as it was.
void TfrmReceberChequeDig_V2::marcaLinha(int linha)
{
    const int cod = GridSelecao->dataSetModel().value(linha, QStringLiteral("COD_CHEQUE")).toInt();
    const bool marcado = GridSelecao->dataSetModel().value(linha, QStringLiteral("SELECAO")).toString() == QLatin1String("T");
    // The marks live in the table, shared by every workstation, and are committed at once.
    if (!executa([&](::Operacao& op) { vk::receber::marca(op.receber(), {cod}, marcado ? QStringLiteral("F") : QStringLiteral("T")); })) return;
    ger_uteis->ReopenGrid(m_selecao.get(), GridSelecao, nullptr, false);
    // The query was opened again, so the clicked row is made current by its number for the user to
    // go on from there.
    GridSelecao->setCurrentRecordRow(linha);
}

// Takes the codes from the rows listed, so cheques left out by the mode or the filters keep their
// marks. All codes go in one operation, which is kept whole or not at all.
void TfrmReceberChequeDig_V2::marcaTodos(const QString& marca)
{
    QList<int> codigos;
    for (int r = 0; r < GridSelecao->dataSetModel().rowCount(); ++r)
        codigos << GridSelecao->dataSetModel().value(r, QStringLiteral("COD_CHEQUE")).toInt();
    if (!executa([&](::Operacao& op) { vk::receber::marca(op.receber(), codigos, marca); })) return;
    ger_uteis->ReopenGrid(m_selecao.get(), GridSelecao, nullptr, false);
}

void TfrmReceberChequeDig_V2::btntodosGrupoClick()
{
    marcaTodos(QStringLiteral("T"));
}

void TfrmReceberChequeDig_V2::btnNenhumGrupoClick()
{
    marcaTodos(QStringLiteral("F"));
}

// Reads the grid's rows and not the table, so the result is as fresh as the last opening of the
// query. Marks on 31, 12 and 25 come back as 12, 25, 31.
QList<int> TfrmReceberChequeDig_V2::codigosMarcados()
{
    QList<int> codigos;
    for (int r = 0; r < GridSelecao->dataSetModel().rowCount(); ++r)
        if (GridSelecao->dataSetModel().value(r, QStringLiteral("SELECAO")).toString() == QLatin1String("T"))
            codigos << GridSelecao->dataSetModel().value(r, QStringLiteral("COD_CHEQUE")).toInt();
    std::sort(codigos.begin(), codigos.end()); // in the order they were entered, whatever the list's order
    return codigos;
}

// The total starts from zero each time, so it can be asked for again after the marks change. A
// cheque without an amount adds nothing but is still counted: 100.00, 250.50 and an empty one give
// 350.50 and 3.
void TfrmReceberChequeDig_V2::btnSomaSelecaoClick()
{
    m_soma = vk::Decimal();
    m_qtd = 0;
    for (int r = 0; r < GridSelecao->dataSetModel().rowCount(); ++r)
        if (GridSelecao->dataSetModel().value(r, QStringLiteral("SELECAO")).toString() == QLatin1String("T")) {
            m_soma += vk::decimalOf(GridSelecao->dataSetModel().value(r, QStringLiteral("VLR_CHQ"))).value_or(vk::Decimal());
            ++m_qtd;
        }
    const QString soma = vk::ui::formatNumber(m_soma, 2, TfrmCadastroPadrao::formatoNumeros());
    edtTotalBx->setText(soma);
    edtQtdBx->setText(QString::number(m_qtd));
    lblSoma->setText(QStringLiteral("Soma dos cheques selecionados: ") + soma);
}

// The sum is taken afresh, so the decision does not depend on the sum button having been pressed.
// A total above zero opens the settlement panel, dated today.
void TfrmReceberChequeDig_V2::btnOkGrupoClick()
{
    btnSomaSelecaoClick();
    if (m_soma > vk::Decimal()) {
        edtDataBx->setDate(QDate::currentDate());
        estadoSelecao(true);
        edtDataBx->setFocus();
    } else {
        ger_uteis->Confirma(QStringLiteral("Nenhum cheque foi selecionado"), QStringLiteral("Mensagem"), 3);
    }
}

void TfrmReceberChequeDig_V2::btnCancelVBxClick()
{
    estadoSelecao(false);
}

// The kind of account searched for depends on the mode: D for a return, C for clearing. The search
// leaves the name and the plan in the shared helper, so they are copied at once, before another
// search replaces them.
void TfrmReceberChequeDig_V2::btnbuscaPlanoClick()
{
    const bool retorno = Operacao == QLatin1String("RETORNA_CHQ");
    const QString cod = ger_uteis->Busca_dados_padrao(
        {QStringLiteral("ContasCaixaGeral"), retorno ? QStringLiteral("D") : QStringLiteral("C"), QStringLiteral("MultiSelect=Nao")});
    if (cod.toInt() <= 0) return;
    lblPlano->setText(ger_uteis->ContaNome);
    edtPlano->setText(ger_uteis->ContaPlano);
}

// Copies the panel into one value, so what the rejection rules check is exactly what is settled.
// With the general cash book off its panel is hidden, and the plan goes empty and the account as
// 0.
vk::receber::Liquidacao TfrmReceberChequeDig_V2::liquidacao() const
{
    vk::receber::Liquidacao l;
    l.data = edtDataBx->date();
    l.repassadoA = edtRepassado->text().trimmed();
    l.exportar = chkExporta->isChecked();
    l.caixaGeral = m_caixaGeral;
    l.planoContas = edtPlano->text().trimmed();
    l.contaDinheiro = cmbContaDin->currentData().toInt();
    l.naoLancaCaixa = m_naoLanCheque;
    return l;
}

// The order is confirm, check the panel, read the marks again, write, and then export and print.
// The file and the printout come last because neither can be rolled back; they follow a committed
// clearing, and a return produces none.
void TfrmReceberChequeDig_V2::btnSalvaBxClick()
{
    if (!m_liquidando) return;
    const bool compensacao = Operacao == QLatin1String("BAIXA_CHQ");
    Tger_uteis& u = *ger_uteis;
    if (!u.Confirma(compensacao ? QStringLiteral("Confirma baixa de cheques?") : QStringLiteral("Confirma retorno de cheques ?"),
                    QStringLiteral("Pergunra"), 12))
        return;
    const vk::receber::Liquidacao l = liquidacao();
    u.MensagemObrigatorio(QStringLiteral("LIMPAR"), QString());
    for (const QString& linha : vk::receber::rejeicoesLiquidacao(l, compensacao)) u.MensagemObrigatorio(QStringLiteral("MONTAR"), linha);
    if (!u.MensagemObrigatorio(QStringLiteral("TESTAR"), QStringLiteral("Campos rejeitados:"))) return;
    // The marks may have changed on another workstation since they were shown.
    ger_uteis->ReopenGrid(m_selecao.get(), GridSelecao, nullptr, false);
    const QList<int> codigos = codigosMarcados();
    if (codigos.isEmpty()) {
        u.Confirma(QStringLiteral("Nenhum cheque foi selecionado"), QStringLiteral("Mensagem"), 3);
        return;
    }
    // Filled inside the operation but declared outside it, since the batch number and the export
    // content are needed after the commit.
    vk::receber::ResultadoLote lote;
    {
        // Main, receivables and cash book are kept together or not at all.
        std::unique_ptr<TfrmFuncoesAplicativo> propria;
        TfrmFuncoesAplicativo* funcoes = frmFuncoesAplicativo;
        // The application's shared form is used when there is one. Otherwise a private one is
        // made; propria owns it and has to outlive the operation that works with it, so both stand
        // in the same block.
        if (!funcoes) funcoes = (propria = std::make_unique<TfrmFuncoesAplicativo>(m_ctx)).get();
        const bool gravou = executa([&](::Operacao& op) {
            lote = compensacao ? vk::receber::compensaCheques(op, *funcoes, codigos, l) : vk::receber::retornaCheques(op, *funcoes, codigos, l);
        });
        if (!gravou) return; // the panel stays, to be confirmed again
    }
    if (compensacao) {
        m_ultimoLote = lote.lote;
        // Empty content means that there is nothing to export. A file that cannot be written is
        // reported with its reason, but the clearing is already committed and stands.
        if (!lote.arquivoXml.isEmpty()) {
            QString erro;
            const QString caminho = vk::receber::Gera_file_xm_cheques(m_ctx.modReceber(), vk::receber::destinoXmlCheques(m_ctx.configuracao()),
                                                                      lote.arquivoXml, lote.lote, &erro);
            if (caminho.isEmpty())
                u.Confirma(QStringLiteral("Arquivo de exportação não gravado: ") + erro, QStringLiteral("Mensagem"), 3);
            else
                u.Confirma(QStringLiteral("Exportação concluída para o arquivo \r\n") + caminho, QStringLiteral("Mensagem"), 3);
        }
        // Printing is skipped when the report form does not exist; the settlement does not depend
        // on it.
        if (frmRdp) vk::receber::imprimeLoteCheques(*frmRdp, m_ctx.modReceber(), lote.lote);
    }
    btnVoltarGrupoClick();
}

// The common path for writes: returns true when the work ran and was committed. Callers must test
// the result before clearing fields or reopening lists. If the work throws, op is destroyed before
// the handler runs, so it no longer exists while the user reads the message. The leading :: is
// needed because the member Operacao hides the class of that name here.
bool TfrmReceberChequeDig_V2::executa(const std::function<void(::Operacao&)>& trabalho)
{
    // The work and its commit are one: a failure in either keeps nothing in any database.
    try {
        ::Operacao op(m_ctx);
        trabalho(op);
        return Tger_uteis::gravou(op);
    } catch (const std::exception& e) {
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(kMsgTransacaoNaoEfetuada) + QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Enter moves to the next field as Tab does, except in multi-line text and grids, where it goes on
// to the base class. Handling it here also keeps QDialog from pressing a default button while a
// cheque is being typed.
void TfrmReceberChequeDig_V2::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QWidget* f = focusWidget();
        if (f == edtPesquisa) return; // the search's own Enter takes the user to the list
        if (!qobject_cast<QPlainTextEdit*>(f) && !qobject_cast<vk::ui::DataGrid*>(f)) {
            focusNextChild();
            return;
        }
    }
    if (e->key() == Qt::Key_Escape) {
        // Escape leaves an edit the way Cancelar does.
        if (m_editando) btnCancelaClick();
        else reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Accepting, rejecting and closing the window all end here in QDialog, so the register's layout is
// saved in one place. It is saved once, and not if the dialog was never shown: no layout was
// loaded then, and the initial columns would overwrite the user's.
void TfrmReceberChequeDig_V2::done(int r)
{
    if (!m_fechado && !m_primeiraVez) {
        m_fechado = true;
        ger_uteis->ConfigColunasGrid(gridCheques, QStringLiteral("Save"), kChaveForm, true);
    }
    QDialog::done(r);
}
