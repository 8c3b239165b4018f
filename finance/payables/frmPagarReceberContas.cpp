/*
 * Pays a payee's open parcels one at a time or, in maintenance mode, deletes a parcel or reverses
 * a whole title. Choosing a payee or searching a title number reloads tblContasPagar; the grid's
 * current row then fills the payment fields through tomaParcela, and confirming gathers row and
 * fields into a Pagamento. m_devido and m_jurosCalc carry the amount due and its interest between
 * the field handlers and belong to the current parcel, which is why a reload ends in tomaParcela.
 * After a payment or removal the list and the balances are read again from the database rather
 * than adjusted in memory.
 */
#include "frmPagarReceberContas.h"

#include "CamposPagar.h"
#include "frmPagarGerarTitulosAlteracao.h"

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::pagar;

namespace {

// One list drives the table's fields, the values appended by recarrega and the map of
// parcelaAtual, so their order agrees by construction. A name added here is also read from the
// CONTASAPAGAR row, and its prefix decides its type in the constructor. BOLETO is the exception:
// recarrega derives its text from BOL_REC.
const QStringList kCampos = {QStringLiteral("NRO_TIT"),   QStringLiteral("NRO_PAR"),   QStringLiteral("DATA_EMI"),    QStringLiteral("DATA_VEN"),
                             QStringLiteral("VLR_PAR"),   QStringLiteral("VLR_SALDO"), QStringLiteral("TOT_PAR"),     QStringLiteral("VLR_TIT"),
                             QStringLiteral("TAX_JDIA"),  QStringLiteral("BOLETO"),    QStringLiteral("OBS_TIT"),     QStringLiteral("COD_BARRAS"),
                             QStringLiteral("COD_FOR"),   QStringLiteral("COD_IND"),   QStringLiteral("VLR_POR_IND"), QStringLiteral("BOL_REC"),
                             QStringLiteral("NOM_FOR"),   QStringLiteral("PLANO_CONTA")};

QString textoValorRotulo(const vk::Decimal& v) { return textoValor(v); }

} // namespace

// Creates the table and reads the settings before montaJanela, which binds the grid to the table
// and uses m_caixaGeral and m_manutencao to decide which panels show.
TfrmPagarReceberContas::TfrmPagarReceberContas(const Contexto& ctx, bool manutencao, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_manutencao(manutencao)
{
    setObjectName(QStringLiteral("frmPagarReceberContas"));
    setWindowTitle(manutencao ? QStringLiteral("Estorno de Titulos / Parcelas") : QStringLiteral("Pagar contas"));
    resize(1180, 660);
    using vk::db::FieldType;
    // The type follows the name: VLR_ gives a number with 2 decimals, DATA_ a date, COD_ an
    // integer, and what matches no test becomes text of 60. VLR_POR_IND starts like an amount but
    // holds a one-letter flag, so it is tested apart; TAX_JDIA keeps 4 decimals.
    for (const QString& c : kCampos) {
        if (c.startsWith(QLatin1String("VLR_"))) tblContasPagar.addField(c, c == QLatin1String("VLR_POR_IND") ? FieldType::String : FieldType::Numeric,
                                                                         c == QLatin1String("VLR_POR_IND") ? 1 : 18, 2);
        else if (c == QLatin1String("TAX_JDIA")) tblContasPagar.addField(c, FieldType::Numeric, 18, 4);
        else if (c.startsWith(QLatin1String("DATA_"))) tblContasPagar.addField(c, FieldType::Date);
        else if (c == QLatin1String("NRO_PAR") || c == QLatin1String("TOT_PAR") || c.startsWith(QLatin1String("COD_")))
            tblContasPagar.addField(c, FieldType::Integer);
        else tblContasPagar.addField(c, FieldType::String, 60);
    }
    tblContasPagar.CreateDataSet();
    // Only this exact text, apart from surrounding spaces, turns the cash posting on; an empty or
    // different setting leaves it off.
    m_lancaCaixa = config(QStringLiteral("edtPagarLancaCaixa")).trimmed() == QLatin1String("LANCA CAIXA");
    m_caixaGeral = TextoParaBooleano(config(QStringLiteral("chk4CaixaGeral")));
    montaJanela();
}

TfrmPagarReceberContas::~TfrmPagarReceberContas() = default;

// The context must already hold its functions object when the dialog is constructed, because the
// constructor reads settings through this reference.
TfrmFuncoesAplicativo& TfrmPagarReceberContas::funcoes() const { return *m_ctx.funcoesEmUso(); }
QString TfrmPagarReceberContas::config(const QString& chave) const { return funcoes().Busca_Valor_Referencia(chave); }

// Creates every panel once for both modes; the mode and the settings only show or hide them.
// Object names matter here, since btnConfirmaClick finds the field to focus by name.
void TfrmPagarReceberContas::montaJanela()
{
    pnlTopo = new QFrame(this);
    pnlTopo->setObjectName(QStringLiteral("pnlTopo"));
    pnlTopo->setGeometry(0, 0, 1180, 76);
    rotulo(pnlTopo, QStringLiteral("Cadastro de contas"), 8, 6, 150);
    edtCadastro = caixaBeneficiario(pnlTopo, "edtCadastro", 160, 6, 350);
    // Connected twice so that both picking from the list and typing a name take effect. The
    // handler may therefore run twice for one choice, which only reads the same rows again.
    connect(edtCadastro, &QComboBox::activated, this, &TfrmPagarReceberContas::edtCadastroClick);
    connect(edtCadastro->lineEdit(), &QLineEdit::editingFinished, this, &TfrmPagarReceberContas::edtCadastroClick);
    lblOrigem = rotulo(pnlTopo, QString(), 520, 6, 320);
    lblOrigem->setObjectName(QStringLiteral("lblOrigem"));
    rotulo(pnlTopo, QStringLiteral("Busca rápida de títulos"), 8, 40, 150);
    edtTitulo = campoTexto(pnlTopo, "edtTitulo", 160, 40, 150, 20);
    connect(edtTitulo, &QLineEdit::editingFinished, this, &TfrmPagarReceberContas::edtTituloExit);
    rdVencimento = new QRadioButton(QStringLiteral("Alterar Vencimento / Observação"), pnlTopo);
    rdVencimento->setObjectName(QStringLiteral("rdVencimento"));
    rdVencimento->setGeometry(318, 40, 220, 24);
    rdVencimento->setChecked(true);
    rdTodosDados = new QRadioButton(QStringLiteral("Alterar todos os dados do título"), pnlTopo);
    rdTodosDados->setObjectName(QStringLiteral("rdTodosDados"));
    rdTodosDados->setGeometry(546, 40, 226, 24);
    // Puts a tool button on the second line of the top panel; btnSair is moved up to the first
    // line afterwards.
    auto ferramenta = [&](const char* nome, const QString& texto, int x, int largura, const QString& dica) {
        auto* b = new QToolButton(pnlTopo);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setGeometry(x, 38, largura, 28);
        return b;
    };
    btnAlteraParcela = ferramenta("btnAlteraParcela", QStringLiteral("Alterar"), 778, 66,
                                  QStringLiteral("Alterar Vencimento / Observação / Boleto da Parcela Selecionada"));
    connect(btnAlteraParcela, &QToolButton::clicked, this, &TfrmPagarReceberContas::btnAlteraParcelaClick);
    btnDelParcela = ferramenta("btnDelParcela", QStringLiteral("Excluir parcela"), 850, 110, QString());
    connect(btnDelParcela, &QToolButton::clicked, this, &TfrmPagarReceberContas::btnDelParcelaClick);
    btnDelTitulo = ferramenta("btnDelTitulo", QStringLiteral("Estornar título"), 965, 110, QString());
    connect(btnDelTitulo, &QToolButton::clicked, this, &TfrmPagarReceberContas::btnDelTituloClick);
    btnSair = ferramenta("btnSair", QStringLiteral("Sair"), 1090, 80, QStringLiteral("Fechar Janela"));
    btnSair->move(1090, 6);
    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);
    // Deleting and reversing are offered only in maintenance mode, where the payment panel further
    // down is hidden in turn. Altering a parcel stays available in both modes.
    btnDelParcela->setVisible(m_manutencao);
    btnDelTitulo->setVisible(m_manutencao);

    Pancx = new QFrame(pnlTopo);
    Pancx->setObjectName(QStringLiteral("Pancx"));
    Pancx->setGeometry(850, 4, 235, 30);
    rotulo(Pancx, QStringLiteral("Caixa balcão"), 0, 2, 80);
    edtCX = new QComboBox(Pancx);
    edtCX->setObjectName(QStringLiteral("edtCX"));
    edtCX->setGeometry(82, 2, 150, 24);
    // Stays hidden until FormActivate knows whether there is a desk to choose.
    Pancx->hide();

    gridParcelas = new vk::ui::DataGrid(this);
    gridParcelas->setObjectName(QStringLiteral("gridParcelas"));
    gridParcelas->setGeometry(8, 80, 1164, 250);
    gridParcelas->setDataSet(&tblContasPagar);
    gridParcelas->setGridColumns({{QStringLiteral("Título"), QStringLiteral("NRO_TIT"), 130, true, {}},
                                  {QStringLiteral("Nº Parcela"), QStringLiteral("NRO_PAR"), 75, true, {}},
                                  {QStringLiteral("Emissão"), QStringLiteral("DATA_EMI"), 90, true, {}},
                                  {QStringLiteral("Vencimento"), QStringLiteral("DATA_VEN"), 90, true, {}},
                                  {QStringLiteral("Valor parcela"), QStringLiteral("VLR_PAR"), 105, true, {}},
                                  {QStringLiteral("Valor saldo"), QStringLiteral("VLR_SALDO"), 105, true, {}},
                                  {QStringLiteral("Parcelas"), QStringLiteral("TOT_PAR"), 65, true, {}},
                                  {QStringLiteral("Valor título"), QStringLiteral("VLR_TIT"), 105, true, {}},
                                  {QStringLiteral("% Juro"), QStringLiteral("TAX_JDIA"), 70, true, {}},
                                  {QStringLiteral("Boleto"), QStringLiteral("BOLETO"), 100, true, {}},
                                  {QStringLiteral("Observação"), QStringLiteral("OBS_TIT"), 200, true, {}}});
    gridParcelas->dataSetModel().setNumberFormat(vk::ui::regionalFormat());
    // Moving through the grid refills the payment fields. recarrega silences this signal while it
    // rebuilds the list and calls tomaParcela itself.
    connect(gridParcelas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { tomaParcela(); });

    pnlSaldos = new QFrame(this);
    pnlSaldos->setObjectName(QStringLiteral("pnlSaldos"));
    pnlSaldos->setGeometry(8, 334, 1164, 56);
    lblSaldo = rotulo(pnlSaldos, QString(), 0, 2, 380);
    lblAvencer = rotulo(pnlSaldos, QString(), 390, 2, 380);
    lblCreditos = rotulo(pnlSaldos, QString(), 780, 2, 380);
    lblVencidoSJ = rotulo(pnlSaldos, QString(), 0, 28, 380);
    lblVencidoCJ = rotulo(pnlSaldos, QString(), 390, 28, 380);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    lblAvencer->setObjectName(QStringLiteral("lblAvencer"));
    lblCreditos->setObjectName(QStringLiteral("lblCreditos"));
    lblVencidoSJ->setObjectName(QStringLiteral("lblVencidoSJ"));
    lblVencidoCJ->setObjectName(QStringLiteral("lblVencidoCJ"));

    pnlConfirma = new QFrame(this);
    pnlConfirma->setObjectName(QStringLiteral("pnlConfirma"));
    pnlConfirma->setGeometry(8, 394, 1164, 260);
    QWidget* c = pnlConfirma;
    rotulo(c, QStringLiteral("Histórico do pagamento"), 0, 4, 150);
    edtHis = campoTexto(c, "edtHis", 160, 4, 400, 50);
    // The cursor position is restored because setText moves it to the end, which would disturb
    // typing in the middle of the text.
    connect(edtHis, &QLineEdit::textEdited, edtHis, [this](const QString& s) {
        const int pos = edtHis->cursorPosition();
        edtHis->setText(s.toUpper());
        edtHis->setCursorPosition(pos);
    });
    rotulo(c, QStringLiteral("Data de pagamento"), 0, 34, 150);
    edtData = campoData(c, "edtData", 160, 34);
    connect(edtData, &QDateEdit::editingFinished, this, &TfrmPagarReceberContas::edtDataExit);
    rotulo(c, QStringLiteral("Taxa de juro ao dia"), 290, 34, 130);
    edtjuro = campoValor(c, "edtjuro", 420, 34, 80, 4);
    connect(edtjuro, &QLineEdit::editingFinished, this, &TfrmPagarReceberContas::edtjuroExit);
    JrCap = new QRadioButton(QStringLiteral("Juro capitalizado"), c);
    JrCap->setObjectName(QStringLiteral("JrCap"));
    JrCap->setGeometry(510, 34, 140, 24);
    JrCap->setChecked(true);
    jnCap = new QRadioButton(QStringLiteral("Juro não capitalizado"), c);
    jnCap->setObjectName(QStringLiteral("jnCap"));
    jnCap->setGeometry(650, 34, 170, 24);
    // clicked is used rather than toggled: switching toggles both buttons and would calculate the
    // interest twice. It also stays quiet when code sets the checked state.
    connect(JrCap, &QRadioButton::clicked, this, &TfrmPagarReceberContas::edtjuroExit);
    connect(jnCap, &QRadioButton::clicked, this, &TfrmPagarReceberContas::edtjuroExit);
    rotulo(c, QStringLiteral("Valor  pago"), 0, 64, 150);
    edtPago = campoValor(c, "edtPago", 160, 64, 120);
    connect(edtPago, &QLineEdit::editingFinished, this, &TfrmPagarReceberContas::atualizaRestante);
    rotulo(c, QStringLiteral("Valor do desconto"), 290, 64, 130);
    edtDesc = campoValor(c, "edtDesc", 420, 64, 100);
    connect(edtDesc, &QLineEdit::editingFinished, this, &TfrmPagarReceberContas::edtDescExit);
    rotulo(c, QStringLiteral("Valor restante"), 530, 64, 100);
    edtRest = campoValor(c, "edtRest", 630, 64, 100);
    // A result field, written by atualizaRestante. Without focus it is skipped when Enter walks
    // through the fields.
    edtRest->setReadOnly(true);
    edtRest->setFocusPolicy(Qt::NoFocus);

    pnlCaixaGeral = new QFrame(c);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setGeometry(0, 98, 1164, 64);
    rotulo(pnlCaixaGeral, QStringLiteral("Plano de contas"), 0, 4, 150);
    // Wide enough for the longest dotted code (NN.NNN.NNN.NNN.NNN.NNN), as the receipts show it.
    edtPlanoContas = campoTexto(pnlCaixaGeral, "edtPlanoContas", 160, 4, 205, 50);
    // The account code cannot be typed; it comes from tomaParcela or from the search button.
    edtPlanoContas->setReadOnly(true);
    SpeedButton1 = new QToolButton(pnlCaixaGeral);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Localizar plano de contas"));
    SpeedButton1->setGeometry(369, 4, 28, 24);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmPagarReceberContas::SpeedButton1Click);
    lblPlano = rotulo(pnlCaixaGeral, QString(), 405, 4, 500);
    lblPlano->setObjectName(QStringLiteral("lblPlano"));
    rotulo(pnlCaixaGeral, QStringLiteral("Conta bancária"), 0, 34, 150);
    pc_Pag_Din = new QComboBox(pnlCaixaGeral);
    pc_Pag_Din->setObjectName(QStringLiteral("pc_Pag_Din"));
    pc_Pag_Din->setGeometry(160, 34, 300, 24);
    // Without the general cash setting the panel stays hidden, FormActivate leaves the bank
    // account list empty, and btnConfirmaClick does not check the account plan.
    pnlCaixaGeral->setVisible(m_caixaGeral);

    btnConfirma = new QPushButton(QStringLiteral("Confirma pagamento"), c);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setGeometry(160, 172, 180, 34);
    connect(btnConfirma, &QPushButton::clicked, this, &TfrmPagarReceberContas::btnConfirmaClick);
    pnlConfirma->setVisible(!m_manutencao);

    // A small panel laid over the grid, not a separate dialog. Its filled background keeps the
    // grid from showing through, and it appears only while a due date or note is being altered.
    PanVencimento = new QFrame(this);
    PanVencimento->setObjectName(QStringLiteral("PanVencimento"));
    PanVencimento->setFrameShape(QFrame::Box);
    PanVencimento->setAutoFillBackground(true);
    PanVencimento->setGeometry(400, 60, 420, 170);
    lblPar = rotulo(PanVencimento, QString(), 8, 6, 400);
    lblPar->setObjectName(QStringLiteral("lblPar"));
    rotulo(PanVencimento, QStringLiteral("Observações"), 8, 36, 130);
    edtObs = campoTexto(PanVencimento, "edtObs", 140, 36, 270, 50);
    rotulo(PanVencimento, QStringLiteral("Data de vencimento"), 8, 66, 130);
    edtEmis = campoData(PanVencimento, "edtEmis", 140, 66);
    chkBoleto = new QCheckBox(QStringLiteral("Boleto recebido"), PanVencimento);
    chkBoleto->setObjectName(QStringLiteral("chkBoleto"));
    chkBoleto->setGeometry(140, 96, 200, 24);
    btnConfirmaAlterar = new QPushButton(QStringLiteral("Confirmar"), PanVencimento);
    btnConfirmaAlterar->setObjectName(QStringLiteral("btnConfirmaAlterar"));
    btnConfirmaAlterar->setToolTip(QStringLiteral("Confirmar Alteração de  Vencimento e Observação"));
    btnConfirmaAlterar->setGeometry(140, 128, 120, 30);
    connect(btnConfirmaAlterar, &QPushButton::clicked, this, &TfrmPagarReceberContas::btnConfirmaAlterarClick);
    btnCancelaAlterar = new QPushButton(QStringLiteral("Cancelar"), PanVencimento);
    btnCancelaAlterar->setObjectName(QStringLiteral("btnCancelaAlterar"));
    btnCancelaAlterar->setToolTip(QStringLiteral("Cancelar Alterar Vencimento e Observação"));
    btnCancelaAlterar->setGeometry(270, 128, 120, 30);
    connect(btnCancelaAlterar, &QPushButton::clicked, this, &TfrmPagarReceberContas::btnCancelaAlterarClick);
    PanVencimento->hide();
}

// Qt sends a show event each time the window appears; the flag limits the loading to the first
// one, so a later show keeps the payee and the typed fields.
void TfrmPagarReceberContas::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_ativada) {
        m_ativada = true;
        FormActivate();
    }
}

void TfrmPagarReceberContas::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next field, except while the payee list is dropped down, when it is left
    // to the normal handling.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !edtCadastro->view()->isVisible()) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Fills the choices before loading any parcel. edtCadastroClick comes last because it leads to
// tomaParcela, which looks up the default bank account in pc_Pag_Din and would find nothing in an
// empty list.
void TfrmPagarReceberContas::FormActivate()
{
    TdtmAplicativo& a = m_ctx.modAplicativo();
    carregaBeneficiarios(edtCadastro, a);
    // The desk chooser when several desks are open; it starts on the current desk.
    m_escolheCaixa = funcoes().SelecionarCx();
    if (m_escolheCaixa) {
        edtCX->clear();
        for (const QVariantMap& l : a.linhas(QStringLiteral("MOVCAIXA"), QStringLiteral("TIPO_CAIXA <> 'F'"), {}, QStringLiteral("NRO_CAI")))
            edtCX->addItem(QStringLiteral("%1 - %2").arg(l.value(QStringLiteral("NRO_CAI")).toInt()).arg(l.value(QStringLiteral("OPERADOR")).toString()),
                           l.value(QStringLiteral("NRO_CAI")).toInt());
        // findData gives -1 when the current desk is not among those listed; the first one is then
        // selected.
        const int atual = edtCX->findData(funcoes().caixaDoLancamento(false));
        edtCX->setCurrentIndex(atual < 0 ? 0 : atual);
    }
    Pancx->setVisible(m_escolheCaixa);
    if (m_caixaGeral && !m_manutencao) {
        TdtmCaixaVKQ& cx = m_ctx.modCaixa();
        cx.dtmConectBanco(true);
        pc_Pag_Din->clear();
        // The blank entry with value 0 stands for no account and takes index 0, the position
        // tomaParcela falls back to.
        pc_Pag_Din->addItem(QString(), 0);
        for (const QVariantMap& l : cx.linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("1 = 1"), {}, QStringLiteral("NOM_CON")))
            pc_Pag_Din->addItem(l.value(QStringLiteral("NOM_CON")).toString(), l.value(QStringLiteral("COD_CON")).toInt());
    }
    edtCadastroClick();
    edtCadastro->setFocus();
}

// Rebuilds the list for the chosen payee and places the cursor on the parcel with this COD_BARRAS,
// or on the first row when none is asked for or it is no longer there. With no payee chosen the
// list stays empty.
void TfrmPagarReceberContas::recarrega(int codBarras)
{
    const int cod = beneficiarioEscolhido(edtCadastro);
    // Emptying and refilling would otherwise fire row changes on a half-built list, each one
    // running tomaParcela with its settings and payee lookups.
    const QSignalBlocker bloqueio(gridParcelas->selectionModel());
    tblContasPagar.EmptyDataSet();
    if (cod > 0) {
        const auto linhas = m_ctx.modAplicativo().linhas(QStringLiteral("CONTASAPAGAR"), QStringLiteral("COD_FOR = :f"), {{QStringLiteral("f"), cod}},
                                                         QStringLiteral("COD_FOR, DATA_VEN, NRO_TIT, NRO_PAR"));
        for (const QVariantMap& l : linhas) {
            QVariantList v;
            for (const QString& c : kCampos) {
                if (c == QLatin1String("BOLETO"))
                    v << (l.value(QStringLiteral("BOL_REC")).toString() == QLatin1String("T") ? QStringLiteral("Recebido") : QStringLiteral("Não Recebido"));
                else v << l.value(c);
            }
            // The values are matched to fields by position, so each pass over kCampos must add
            // exactly one value, even when it is empty.
            tblContasPagar.AppendRecord(v);
        }
    }
    tblContasPagar.First();
    // RecNo counts from 1 while the grid's rows count from 0: a match in row 3 sets RecNo 4, and
    // the line below turns it back into row 3.
    if (codBarras > 0)
        for (int r = 0; r < tblContasPagar.RecordCount(); ++r)
            if (gridParcelas->dataSetModel().value(r, QStringLiteral("COD_BARRAS")).toInt() == codBarras) tblContasPagar.setRecNo(r + 1);
    // Row -1 means no current parcel, which makes parcelaAtual return an empty map.
    gridParcelas->setCurrentRecordRow(tblContasPagar.RecordCount() ? tblContasPagar.RecNo() - 1 : -1);
    // Called by hand because the selection signal is still blocked here.
    tomaParcela();
}

// Balances are taken as of today, not as of the payment date typed in edtData. The credits are
// also kept in m_creditos, because btnConfirmaClick asks about using them when they are above
// zero.
void TfrmPagarReceberContas::saldos()
{
    const Saldos s = saldosDoFornecedor(m_ctx.modAplicativo(), funcoes(), beneficiarioEscolhido(edtCadastro), QDate::currentDate());
    m_creditos = s.creditos;
    lblSaldo->setText(QStringLiteral("TOTAL DEVEDOR: R$ ") + textoValorRotulo(s.total));
    lblAvencer->setText(QStringLiteral("Total a Vencer: R$ ") + textoValorRotulo(s.aVencer));
    lblCreditos->setText(QStringLiteral("Créditos acumulados: R$ ") + textoValorRotulo(s.creditos));
    lblVencidoSJ->setText(QStringLiteral("Vencido: R$ ") + textoValorRotulo(s.vencido));
    lblVencidoCJ->setText(QStringLiteral("Vencido c/ juros: R$ ") + textoValorRotulo(s.vencidoComJuros));
}

// The common entry for a change of payee, whether by the user, the title search or the first
// activation. An unknown payee clears the origin label.
void TfrmPagarReceberContas::edtCadastroClick()
{
    const Beneficiario b = leBeneficiario(m_ctx.modAplicativo(), beneficiarioEscolhido(edtCadastro));
    lblOrigem->setText(b.codigo ? b.origem + QStringLiteral("   ") + b.cnpjCpf : QString());
    recarrega();
    saldos();
}

// Searches the open parcels of all payees. When several share the number, the parcel due first
// decides which payee is opened.
void TfrmPagarReceberContas::edtTituloExit()
{
    const QString t = edtTitulo->text().trimmed();
    if (t.isEmpty()) return;
    const QVariantMap l = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("CONTASAPAGAR"), QStringLiteral("NRO_TIT = :t"), {{QStringLiteral("t"), t}},
                                                              QStringLiteral("COD_FOR, NRO_PAR"), QStringLiteral("DATA_VEN, NRO_PAR"));
    if (l.isEmpty()) {
        MensagemAtencao(QStringLiteral("Título não localizado."));
        return;
    }
    escolheBeneficiario(edtCadastro, l.value(QStringLiteral("COD_FOR")).toInt());
    // Choosing the payee in code does not emit activated, so the handler is called directly. It
    // must run before vaiParaParcela, which searches only the rows already loaded.
    edtCadastroClick();
    vaiParaParcela(t, l.value(QStringLiteral("NRO_PAR")).toInt());
    gridParcelas->setFocus();
}

// Moves to the row with this title and parcel number, compared as exact text and number. When
// there is none it returns false and the current row stays where it was.
bool TfrmPagarReceberContas::vaiParaParcela(const QString& titulo, int parcela)
{
    for (int r = 0; r < tblContasPagar.RecordCount(); ++r)
        if (gridParcelas->dataSetModel().value(r, QStringLiteral("NRO_TIT")).toString() == titulo
            && gridParcelas->dataSetModel().value(r, QStringLiteral("NRO_PAR")).toInt() == parcela) {
            gridParcelas->setCurrentRecordRow(r);
            // Called explicitly because no row change is signalled when the parcel was already the
            // current one.
            tomaParcela();
            return true;
        }
    return false;
}

// Copies the current row into a map keyed by field name. An empty map means that no parcel is
// selected, and the handlers test for that before acting. The values date from the last reload, so
// the database may have moved on since.
QVariantMap TfrmPagarReceberContas::parcelaAtual()
{
    QVariantMap m;
    const int r = gridParcelas->currentRecordRow();
    if (r < 0 || r >= tblContasPagar.RecordCount()) return m;
    for (const QString& c : kCampos) m.insert(c, gridParcelas->dataSetModel().value(r, c));
    return m;
}

// Resets the payment fields for the parcel that has just become current. What was typed for the
// previous one is cleared first, so that a discount or interest cannot carry over.
void TfrmPagarReceberContas::tomaParcela()
{
    const QVariantMap p = parcelaAtual();
    pc_Pag_Din->setCurrentIndex(0);
    edtDesc->clear();
    edtRest->clear();
    m_jurosCalc = 0;
    if (p.isEmpty()) {
        m_devido = 0;
        edtPago->clear();
        return;
    }
    if (m_caixaGeral) {
        QString plano = p.value(QStringLiteral("PLANO_CONTA")).toString().trimmed();
        // The account is looked for in steps: the parcel's own, then the payee's, and the
        // configured pc_Pag_For when the result is not a valid plan code.
        if (plano.isEmpty()) plano = leBeneficiario(m_ctx.modAplicativo(), p.value(QStringLiteral("COD_FOR")).toInt()).codCtb;
        if (!TfrmFuncoesAplicativo::PlanoContasValido(plano)) plano = config(QStringLiteral("pc_Pag_For"));
        edtPlanoContas->setText(plano);
        QString nome;
        lblPlano->setText(funcoes().PlanoContas_NomeDoPlano(plano, nome));
        const int i = pc_Pag_Din->findData(config(QStringLiteral("pc_Pag_Din")).trimmed().toInt());
        // An account missing from the list selects the blank entry.
        pc_Pag_Din->setCurrentIndex(i < 0 ? 0 : i);
    }
    // The amount due starts without interest, even for an overdue parcel; edtjuroExit adds it once
    // the rate field is left. For index-linked parcels it may differ from VLR_SALDO.
    m_devido = funcoes().Pagar_ValorPorInd(p.value(QStringLiteral("COD_IND")).toInt(), p.value(QStringLiteral("VLR_SALDO")).value<vk::Decimal>());
    mostraValor(edtPago, m_devido);
    mostraValor(edtjuro, p.value(QStringLiteral("TAX_JDIA")).value<vk::Decimal>(), 4);
    edtData->setDate(QDate::currentDate());
    atualizaRestante();
}

// Recalculates the interest and replaces the amount paid and the amount due. It starts from the
// stored balance, not from edtPago, so running it repeatedly does not add interest upon interest.
void TfrmPagarReceberContas::edtjuroExit()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    m_jurosCalc = 0;
    const bool indexado = p.value(QStringLiteral("VLR_POR_IND")).toString() == QLatin1String("T");
    if (indexado) return; // an index-linked parcel is paid at its money value, without interest
    const vk::Decimal saldo = p.value(QStringLiteral("VLR_SALDO")).value<vk::Decimal>();
    const vk::Decimal pago = valorComJuros(saldo, p.value(QStringLiteral("DATA_VEN")).toDate(), edtData->date(), valorDe(edtjuro),
                                           JrCap->isChecked(), false);
    // With a balance of 100.00 and a result of 103.00, the interest kept for the payment is 3.00,
    // while the paid and due amounts both become 103.00.
    m_jurosCalc = pago - saldo;
    mostraValor(edtPago, pago);
    m_devido = pago;
    atualizaRestante();
    edtPago->setFocus();
}

// Interest figured for an earlier date no longer counts. A date after the due date leads to the
// rate field, whose exit calculates again: due on the 10th and paid on the 12th goes there, while
// paid on the 10th goes straight to the amount.
void TfrmPagarReceberContas::edtDataExit()
{
    m_jurosCalc = 0;
    const QVariantMap p = parcelaAtual();
    if (!p.isEmpty() && edtData->date() > p.value(QStringLiteral("DATA_VEN")).toDate()) edtjuro->setFocus();
    else edtPago->setFocus();
}

// The limit depends on the amount due and the amount currently typed as paid. Text that cannot be
// read as a number counts as a discount of zero.
void TfrmPagarReceberContas::edtDescExit()
{
    const vk::Decimal permitido = descontoPermitido(m_devido, valorDe(edtPago));
    const auto lido = vk::ui::parseDecimal(edtDesc->text().trimmed(), vk::ui::regionalFormat());
    const vk::Decimal desc = ArredondaCasas(2, lido.value_or(vk::Decimal(0)));
    // Both errors put the limit in the field: with 10.00 allowed, 12.50 becomes 10.00, and so does
    // -1.00. The focus returns there so the user can see and change it.
    if (desc > permitido || desc < 0) {
        MensagemAtencao(desc < 0 ? QStringLiteral("Desconto informado com valor negativo.") : QStringLiteral("Desconto informado maior que o permitido."));
        mostraValor(edtDesc, permitido);
        edtDesc->setFocus();
    }
    atualizaRestante();
}

// Must run after any change to the amount due, the payment or the discount, since the remaining
// value is derived from those three and nothing else refreshes it.
void TfrmPagarReceberContas::atualizaRestante() { mostraValor(edtRest, valorRestante(m_devido, valorDe(edtPago), valorDe(edtDesc))); }

// Joins the cash posting setting with the chosen desk. Desk 0 means that no choice was made here,
// either because the chooser is not in use or because its list is empty.
Caixa TfrmPagarReceberContas::caixa() const
{
    return {m_lancaCaixa, m_escolheCaixa && edtCX->currentIndex() >= 0 ? edtCX->currentData().toInt() : 0};
}

// Returns true when the operation failed, after telling the user, so callers stop on true. A
// transaction that was not carried out is recognised by its message text and goes to its own
// display; other reasons appear as a plain warning.
bool TfrmPagarReceberContas::mostraFalha(const vk::Gravacao& g)
{
    if (g) return false;
    if (g.motivo() == QString::fromUtf8(kMsgTransacaoNaoEfetuada)) Tger_uteis::mostraFalhaGravacao(g.motivo());
    else MensagemAtencao(g.motivo());
    return true;
}

void TfrmPagarReceberContas::SpeedButton1Click()
{
    Tger_uteis* d = m_ctx.dialogosEmUso();
    const int codigo = d->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), QStringLiteral("D"), QStringLiteral("MultiSelect=Nao")}).toInt();
    // The search gives back a numeric code, while the dotted account itself is read from
    // ContaPlano. Zero or less means nothing was chosen, and the present account stays.
    if (codigo <= 0) return;
    edtPlanoContas->setText(d->ContaPlano);
    QString nome;
    lblPlano->setText(funcoes().PlanoContas_NomeDoPlano(d->ContaPlano, nome));
}

// Checks the entries, asks the user, then passes the payment to pagaParcela. Until that call every
// return leaves the database and the typed fields as they were.
void TfrmPagarReceberContas::btnConfirmaClick()
{
    btnConfirma->setEnabled(false);
    // Enables the button again on every way out of the method, including the early returns; while
    // the method runs, a second click cannot start another payment.
    struct Reabilita {
        QPushButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{btnConfirma};
    ForcaSeparadorPonto();
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    const bool indexado = p.value(QStringLiteral("VLR_POR_IND")).toString() == QLatin1String("T");
    const vk::Decimal pago = valorDe(edtPago);
    const vk::Decimal desconto = valorDe(edtDesc);
    // The plan is checked only with the general cash setting on. Otherwise it counts as valid,
    // since the user has no visible field to fill.
    const bool plano = !m_caixaGeral || funcoes().tem_plano_de_Contas(edtPlanoContas->text());
    const QList<Recusa> recusas = conferePagamento({pago, desconto, m_devido, indexado, plano, edtData->date()});
    if (!recusas.isEmpty()) {
        // Every refusal is shown, but the focus can go to only one field, that of the first.
        for (const Recusa& r : recusas) MensagemAtencao(r.mensagem);
        if (auto* w = findChild<QWidget*>(recusas.first().campo)) w->setFocus();
        return;
    }
    atualizaRestante();
    bool usar = false;
    // Asked only when there are credits. Answering no does not cancel the payment, it merely
    // leaves them unused; the next question is the one that can stop it.
    if (m_creditos > 0)
        usar = ConfirmaSimNao(QStringLiteral("Fornecedor com ") + lblCreditos->text() + QStringLiteral("\r\nutilizar estes valores para pagamento da conta ?"));
    if (!ConfirmaSimNao(QStringLiteral("Confirma pagamento?"))) return;
    Pagamento pg;
    pg.codBarras = p.value(QStringLiteral("COD_BARRAS")).toInt();
    // The balance as it was shown to the user at the last reload, not a fresh reading.
    pg.saldoVisto = p.value(QStringLiteral("VLR_SALDO")).value<vk::Decimal>();
    pg.data = edtData->date();
    pg.pago = pago;
    pg.desconto = desconto;
    pg.devido = m_devido;
    pg.jurosCalculado = m_jurosCalc;
    pg.usarCreditos = usar;
    pg.historico = edtHis->text();
    pg.planoConta = edtPlanoContas->text();
    // Gives 0 for the blank entry and also when the list was never filled, because an invalid
    // value converts to 0.
    pg.contaDinheiro = pc_Pag_Din->currentData().toInt();
    pg.caixa = caixa();
    if (mostraFalha(pagaParcela(m_ctx, funcoes(), pg))) return; // the fields stay as typed
    edtHis->clear();
    // Cleared before recarrega, because tomaParcela fills in the account of the next current
    // parcel; in the opposite order that account would be wiped.
    edtPlanoContas->clear();
    recarrega();
    saldos();
    edtCadastro->setFocus();
}

// Takes one of two paths by the radio buttons: the small panel for due date, note and boleto of
// this parcel, or the full dialog that rewrites all open parcels of the title.
void TfrmPagarReceberContas::btnAlteraParcelaClick()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    if (rdVencimento->isChecked()) {
        edtEmis->setDate(p.value(QStringLiteral("DATA_VEN")).toDate());
        edtObs->setText(p.value(QStringLiteral("OBS_TIT")).toString());
        chkBoleto->setChecked(p.value(QStringLiteral("BOL_REC")).toString() == QLatin1String("T"));
        lblPar->setText(QStringLiteral("Alterar Parcela %1 do Título %2").arg(p.value(QStringLiteral("NRO_PAR")).toInt()).arg(p.value(QStringLiteral("NRO_TIT")).toString()));
        PanVencimento->move(400, 60);
        PanVencimento->show();
        PanVencimento->raise();
        edtObs->setFocus();
        return;
    }
    const int codFor = p.value(QStringLiteral("COD_FOR")).toInt();
    const QString nro = p.value(QStringLiteral("NRO_TIT")).toString();
    TdtmAplicativo& a = m_ctx.modAplicativo();
    // One payment recorded for this payee and title is enough to refuse, since the rewrite
    // replaces the title's header and parcel list as a whole.
    if (!a.primeiraLinha(QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"),
                         {{QStringLiteral("f"), codFor}, {QStringLiteral("t"), nro}}, QStringLiteral("COD_FOR"))
             .isEmpty()) {
        MensagemAtencao(kMsgTituloComBaixas);
        return;
    }
    TfrmPagarGerarTitulosAlteracao f(m_ctx, this);
    // False when the title has no open parcels left, which can happen because the list on screen
    // may be older than the database.
    if (!f.carregaTitulo(codFor, nro)) return;
    // A cancelled dialog changed nothing, so the list and the cursor are left alone.
    if (vk::ui::execModal(f) == QDialog::Accepted) {
        recarrega();
        saldos();
        gridParcelas->setFocus();
    }
}

void TfrmPagarReceberContas::btnConfirmaAlterarClick()
{
    PanVencimento->hide();
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    const int cod = p.value(QStringLiteral("COD_BARRAS")).toInt();
    mostraFalha(alteraParcela(m_ctx, cod, edtEmis->date(), edtObs->text(), chkBoleto->isChecked()));
    // Reloads after a failure too, so the grid shows what is stored. Passing the code keeps the
    // cursor on this parcel even when a new due date moves it elsewhere in the list.
    recarrega(cod);
}

void TfrmPagarReceberContas::btnCancelaAlterarClick() { PanVencimento->hide(); }

// Acts on the selected parcel alone, identified by COD_BARRAS, and sends along the balance the
// user saw and the desk. After a failure the list is not reloaded.
void TfrmPagarReceberContas::btnDelParcelaClick()
{
    ForcaSeparadorPonto();
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    if (!ConfirmaSimNao(QStringLiteral("Excluir parcela ? "))) return;
    if (mostraFalha(excluiParcela(m_ctx, funcoes(), p.value(QStringLiteral("COD_BARRAS")).toInt(),
                                  p.value(QStringLiteral("VLR_SALDO")).value<vk::Decimal>(), caixa())))
        return;
    recarrega();
    saldos();
}

// Works on the whole title of the selected parcel. Payee and number together identify it, since
// different payees may use the same title number.
void TfrmPagarReceberContas::btnDelTituloClick()
{
    ForcaSeparadorPonto();
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    const int codFor = p.value(QStringLiteral("COD_FOR")).toInt();
    const QString nro = p.value(QStringLiteral("NRO_TIT")).toString();
    // Looked up before the question, so the user is not asked to confirm a reversal that would be
    // refused: one payment on any parcel of the title blocks it.
    if (!m_ctx.modAplicativo()
             .primeiraLinha(QStringLiteral("CONTASPAGAS"), QStringLiteral("COD_FOR = :f AND NRO_TIT = :t"),
                            {{QStringLiteral("f"), codFor}, {QStringLiteral("t"), nro}}, QStringLiteral("COD_FOR"))
             .isEmpty()) {
        MensagemAtencao(kMsgTituloPago);
        return;
    }
    if (!ConfirmaSimNao(QStringLiteral("Estornar título? "))) return;
    if (mostraFalha(estornaTitulo(m_ctx, funcoes(), codFor, nro, p.value(QStringLiteral("NOM_FOR")).toString(), caixa()))) return;
    recarrega();
    saldos();
}
