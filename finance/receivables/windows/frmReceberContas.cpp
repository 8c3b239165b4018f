/*
 * Receives payment of a customer's instalments. Each way in (code, name, barcode, title, service
 * order) ends in edtClienteClick, which reloads m_parcelas, the totals and the credits; choosing a
 * row then leads to recalcula, which sets the amount due. btnConfirmaClick validates, charges a
 * card if needed, stores the receipt in one Operacao, settles the card by the outcome, prints and
 * reloads. Grid rows and m_parcelas share their index, and m_descontoAntecipado keeps the usual
 * recalculation from overwriting an early-payment discount.
 */
#include "frmReceberContas.h"

#include "frmGerarTitulosAlteracao.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <finance/receivables/frmClientesContasJaPagas_V2.h>
#include <platform/db/DbError.h>
#include <devices/tef/Tef.h>
#include <platform/ui/ModalDoor.h>
#include <pos/cashdesk/frmRecibos_v2.h>

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {

// Used both to create the grid and to fill it, so headings and values stay aligned. COD_BARRAS is
// not shown; code that needs it takes it from m_parcelas.
const QList<ColunaGrade> kColunas{{"NRO_TIT", "Título"},      {"NRO_PAR", "Nº Parcela"},   {"DATA_EMI", "Emissão"},
                                  {"DATA_VEN", "Vencimento"}, {"VLR_PAR", "Valor parcela"}, {"VLR_SALDO", "Valor saldo"},
                                  {"TOT_PAR", "Parcelas"},    {"VLR_TIT", "Valor título"}, {"TAX_JDIA", "% Juro"},
                                  {"COD_EMP", "Empresa"},     {"OBS_TIT", "Observação"}};

// The query in btnVerCreditoClick selects exactly these three fields; a column added here must be
// added there too.
const QList<ColunaGrade> kColunasCreditos{{"DATA_EMI", "Emissão"}, {"VALOR_CRE", "Valor do crédito"}, {"OBS_CRE", "Observação"}};

// Null or missing amounts count as zero, so sums and comparisons need no separate test.
vk::Decimal dec(const QVariantMap& m, const char* c) { return vk::decimalOf(m.value(QLatin1String(c))).value_or(vk::Decimal()); }

QLabel* rotulo(QWidget* pai, const QString& texto, int x, int y, int w = 150)
{
    auto* l = new QLabel(texto, pai);
    l->setGeometry(x, y, w, 22);
    return l;
}

QLineEdit* edit(QWidget* pai, const char* nome, int x, int y, int w)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(x, y, w, 24);
    return e;
}

} // namespace

TfrmReceberContas::TfrmReceberContas(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceberContas"), QStringLiteral("Receber contas"), parent), m_ctx(ctx)
{
    resize(1110, 660);
    btnVoltar = botao("btnVoltar");
    btnConsulta = botao("btnConsulta");
    btnVerCredito = botao("btnVerCredito");
    btnConfirmaReceber = botao("btnConfirmaReceber");
    btnAlteraParcela1 = botao("btnAlteraParcela1");
    btnAlteraParcela2 = botao("btnAlteraParcela2");

    rotulo(corpo, QStringLiteral("Cliente"), 10, 4);
    edtCodCli = edit(corpo, "edtCodCli", 10, 26, 70);
    edtCliente = new QComboBox(corpo);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setGeometry(86, 26, 380, 24);
    rotulo(corpo, QStringLiteral("Código de barras"), 480, 4);
    edtBarras = edit(corpo, "edtBarras", 480, 26, 150);
    rotulo(corpo, QString::fromUtf8("Busca rápida de títulos"), 646, 4, 200);
    edtTitulo = edit(corpo, "edtTitulo", 646, 26, 200);

    rotulo(corpo, QStringLiteral("Busca rápida p/ Ficha de OS"), 860, 4, 220);
    edtBuscaOS = edit(corpo, "edtBuscaOS", 860, 26, 150);
    gridParcelas = novaGrade(corpo, "gridParcelas", kColunas);
    gridParcelas->setGeometry(10, 58, 1090, 250);
    gridCreditos = novaGrade(corpo, "gridCreditos", kColunasCreditos);
    // Lies exactly over the instalments and starts hidden; btnVerCreditoClick switches between the
    // two.
    gridCreditos->setGeometry(gridParcelas->geometry());
    gridCreditos->hide();

    lblSaldo = rotulo(corpo, QString(), 10, 312, 270);
    lblAvencer = rotulo(corpo, QString(), 280, 312, 270);
    lblVencidoSJ = rotulo(corpo, QString(), 550, 312, 270);
    lblCreditos = rotulo(corpo, QString(), 820, 312, 280);

    // The panel creates the payment widgets and these members just point at them. The last two
    // names given here become the discount and remainder fields of this window.
    const PainelPagamento painel = criaPainelPagamento(
        corpo, {QStringLiteral("Data de pagamento"), QStringLiteral("Valor do desconto"), QString::fromUtf8("Histórico  do pagamento"), "edtDesc", "edtRest"});
    pnlConfirma = painel.pnlConfirma;
    edtData = painel.edtData;
    edtjuro = painel.edtjuro;
    JrCap = painel.JrCap;
    jnCap = painel.jnCap;
    lblMulta = painel.lblMulta;
    edtPago = painel.edtPago;
    edtDesc = painel.edtDesconto;
    edtRest = painel.edtRestante;
    edtForma = painel.edtForma;
    edtHis = painel.edtHis;
    Pancx = painel.Pancx;
    edtCX = painel.edtCX;
    pnlCaixaGeral = painel.pnlCaixaGeral;
    edtPlanoContas = painel.edtPlanoContas;
    lblPlano = painel.lblPlano;
    pc_Rec_Din = painel.pc_Rec_Din;
    btnCalculoDesc = new QToolButton(pnlConfirma);
    btnCalculoDesc->setObjectName(QStringLiteral("btnCalculoDesc"));
    btnCalculoDesc->setText(QStringLiteral("Calcular descontos"));
    btnCalculoDesc->setGeometry(700, 38, 150, 28);
    PanDesc = new QFrame(pnlConfirma);
    PanDesc->setObjectName(QStringLiteral("PanDesc"));
    PanDesc->setFrameShape(QFrame::StyledPanel);
    PanDesc->setGeometry(10, 150, 380, 70);
    rotulo(PanDesc, QStringLiteral("Calcular desconto "), 6, 2, 200);
    rotulo(PanDesc, QStringLiteral("Taxa desconto ao dia:"), 6, 36, 160);
    edtDesconto = edit(PanDesc, "edtDesconto", 170, 36, 80);
    auto* btnConfirmaDesc = new QToolButton(PanDesc);
    btnConfirmaDesc->setObjectName(QStringLiteral("btnConfirmaDesc"));
    btnConfirmaDesc->setText(QStringLiteral("Ok"));
    btnConfirmaDesc->setGeometry(260, 34, 50, 28);
    auto* btnCancelaDesc = new QToolButton(PanDesc);
    btnCancelaDesc->setObjectName(QStringLiteral("btnCancelaDesc"));
    btnCancelaDesc->setText(QStringLiteral("Cancelar"));
    btnCancelaDesc->setGeometry(314, 34, 60, 28);
    PanDesc->hide();

    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    // Connected to finished, so the column layout is stored on accept and on reject alike. The key
    // must equal the one FormActivate loads, and the result is ignored so that a failed store does
    // not hold up closing.
    connect(this, &QDialog::finished, this, [this] { (void)gravaLayoutGrade(m_ctx, gridParcelas, QStringLiteral("frmReceberContas")); });
    connect(btnConfirmaReceber, &QToolButton::clicked, this, &TfrmReceberContas::btnConfirmaClick);
    connect(btnAlteraParcela1, &QToolButton::clicked, this, &TfrmReceberContas::btnAlteraParcela1Click);
    connect(btnAlteraParcela2, &QToolButton::clicked, this, &TfrmReceberContas::btnAlteraParcela2Click);
    connect(btnConsulta, &QToolButton::clicked, this, &TfrmReceberContas::btnConsultaClick);
    connect(btnVerCredito, &QToolButton::clicked, this, &TfrmReceberContas::btnVerCreditoClick);
    connect(edtCodCli, &QLineEdit::editingFinished, this, &TfrmReceberContas::edtCodCliExit);
    // activated is emitted for a choice by the user and not for setCurrentIndex, so code that
    // moves the combo has to call edtClienteClick itself.
    connect(edtCliente, &QComboBox::activated, this, [this] { edtClienteClick(); });
    connect(edtBarras, &QLineEdit::editingFinished, this, &TfrmReceberContas::edtBarrasExit);
    connect(edtTitulo, &QLineEdit::editingFinished, this, &TfrmReceberContas::edtTituloExit);
    // The row is -1 when the grid loses its current cell, for example when it is emptied; there is
    // no instalment to show then.
    connect(gridParcelas, &QTableWidget::currentCellChanged, this, [this](int r) { if (r >= 0) gridParcelasExit(); });
    connect(edtjuro, &QLineEdit::editingFinished, this, &TfrmReceberContas::edtjuroExit);
    connect(JrCap, &QRadioButton::clicked, this, &TfrmReceberContas::edtjuroExit);
    connect(jnCap, &QRadioButton::clicked, this, &TfrmReceberContas::edtjuroExit);
    // The early discount was worked out for the former date, so a new date drops it and goes back
    // to the normal calculation.
    connect(edtData, &QDateEdit::editingFinished, this, [this] {
        m_descontoAntecipado = false;
        recalcula();
    });
    connect(edtPago, &QLineEdit::editingFinished, this, &TfrmReceberContas::edtPagoExit);
    connect(btnCalculoDesc, &QToolButton::clicked, this, &TfrmReceberContas::btnCalculoDescClick);
    connect(btnConfirmaDesc, &QToolButton::clicked, this, [this] {
        const QVariantMap p = parcelaAtual();
        if (p.isEmpty()) return;
        const vk::Decimal saldo = dec(p, "VLR_SALDO");
        // Days from the payment date to the due date: paying on the 1st what is due on the 11th
        // gives 10.
        const int dias = static_cast<int>(edtData->date().daysTo(p.value(QStringLiteral("DATA_VEN")).toDate()));
        const vk::Decimal taxa = valorDigitado(edtDesconto).value_or(vk::Decimal());
        // The interest for the days in advance, turned into a discount: CalculaJuros returns the
        // balance with interest, and taking the balance off leaves the interest alone. If it
        // returns 101.00 for a balance of 100.00, the discount is 1.00, the payment 99.00 and the
        // remainder 0.00.
        const vk::Decimal desconto = ArredondaCasas(2, CalculaJuros(false, saldo, dias, taxa) - saldo);
        edtDesc->setText(textoValor(desconto));
        edtPago->setText(textoValor(saldo - desconto));
        edtRest->setText(textoValor(vk::Decimal(0).round(2)));
        // An early payment carries no fine, and the amount due is the bare balance, which payment
        // and discount add up to. m_descontoAntecipado stays true, so leaving the amount fields
        // does not undo these figures.
        m_valorMulta = {};
        m_valorDevido = saldo;
        PanDesc->hide();
        edtHis->setFocus();
    });
    // Clearing the flag gives the interest, payment and discount fields their usual checks back;
    // the amounts already shown are not changed here.
    connect(btnCancelaDesc, &QToolButton::clicked, this, [this] {
        PanDesc->hide();
        m_descontoAntecipado = false;
    });
    // This search starts on Enter alone, unlike the barcode and title searches, which also start
    // when the field is left.
    connect(edtBuscaOS, &QLineEdit::returnPressed, this, &TfrmReceberContas::edtBuscaOSExit);
    connect(edtDesc, &QLineEdit::editingFinished, this, &TfrmReceberContas::edtDescExit);
    criaPainelTef(this, pnlTef, memoTef);
}

// Chooses the document number sent with a card operation. An instalment of type "NF" with
// NUMERO_OP 1520 gives "1520"; one of another type with COD_BARRAS 873 gives "873".
QString TfrmReceberContas::documentoTef(const QVariantMap& parcela)
{
    const QString tipo = parcela.value(QStringLiteral("TIPO_OP")).toString().trimmed();
    if (tipo == QLatin1String("CF") || tipo == QLatin1String("NF")) return parcela.value(QStringLiteral("NUMERO_OP")).toString().trimmed();
    return parcela.value(QStringLiteral("COD_BARRAS")).toString().trimmed();
}

void TfrmReceberContas::AtivaMemoTef(bool mostra, const QString& texto) { mostraPainelTef(pnlTef, memoTef, mostra, texto, 200); }

bool TfrmReceberContas::ExecutarOperacaoTEF(const vk::Decimal& valor)
{
    // The namespace is spelled out because this method has the same name as the free function and
    // would hide it. The outcome is left in m_tef.
    return vk::receber::ExecutarOperacaoTEF(m_ctx, valor, documentoTef(parcelaAtual()), {parcelaAtual().value(QStringLiteral("COD_BARRAS")).toInt()}, m_tef,
                                            [this](bool m, const QString& t) { AtivaMemoTef(m, t); });
}

// Settings are read before the customer list, because edtClienteClick at the end depends on the
// visibility of the general cash panel, on m_naoLancaCaixaGeral and on the fine settings.
void TfrmReceberContas::FormActivate()
{
    carregaLayoutGrade(m_ctx, gridParcelas, QStringLiteral("frmReceberContas"));
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Receber contas"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Consultar"), QStringLiteral("contas ja pagas"), btnConsulta},
           {QStringLiteral("Consultar"), QString::fromUtf8("créditos do cliente"), btnVerCredito},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Confirmar"), QString::fromUtf8("recebimento de títulos"), btnConfirmaReceber},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Editar"), QStringLiteral("Alterar vencimento / Observação"), btnAlteraParcela1},
           {QStringLiteral("Editar"), QString::fromUtf8("Alterar todos os dados do título"), btnAlteraParcela2}});
    m_ctx.modReceber().dtmConectBanco(true);
    pnlCaixaGeral->setVisible(ligado(m_ctx, "chk4CaixaGeral"));
    m_naoLancaCaixaGeral = ligado(m_ctx, "chkNaocxGeral");
    m_cobrarMulta = ligado(m_ctx, "chkMulta");
    // The leading "0" turns a blank setting into "0" and leaves a number's value unchanged: "2"
    // becomes "02", still 2.
    m_percentualMulta = vk::decimalOf(QStringLiteral("0") + ajuste(m_ctx, "edtMulta").trimmed()).value_or(vk::Decimal());
    Pancx->setVisible(m_ctx.funcoesEmUso()->SelecionarCx());
    // The registers are loaded when one has to be chosen; with the panel hidden the receipt
    // carries register 0.
    if (Pancx->isVisible()) carregaCaixas(m_ctx, edtCX);
    carregaFormas(m_ctx, edtForma);
    carregaContas(m_ctx, pc_Rec_Din, QString());
    edtData->setDate(QDate::currentDate());
    carregaClientes(m_ctx, edtCliente);
    // Filling the combo does not emit activated, so the first customer's instalments are loaded by
    // this call.
    edtClienteClick();
    edtCliente->setFocus();
}

int TfrmReceberContas::clienteAtual() const { return edtCliente->currentData().toInt(); }

// The grid row is used directly as an index into m_parcelas, so the grid must keep the order in
// which it was filled. With no current row the result is an empty map, which callers test with
// isEmpty.
QVariantMap TfrmReceberContas::parcelaAtual() const
{
    const int r = gridParcelas->currentRow();
    return r >= 0 && r < m_parcelas.size() ? m_parcelas[r] : QVariantMap();
}

void TfrmReceberContas::escolheParcela(int linha)
{
    gridParcelas->setCurrentCell(linha, 0);
    // setCurrentCell gives no signal when that cell is already current, so the amounts are
    // refreshed by a direct call.
    gridParcelasExit();
}

void TfrmReceberContas::edtCodCliExit()
{
    // Text that is not a number becomes 0 and goes through the same lookup as any other code.
    if (selecionaCliente(edtCliente, edtCodCli->text().trimmed().toInt())) {
        edtClienteClick();
        gridParcelas->setFocus();
        return;
    }
    m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Cliente não localizado"), QStringLiteral("Mensagem"), 3);
    edtCodCli->setText(QStringLiteral("0"));
    // An unknown code falls back to the first entry, and edtClienteClick then writes that entry's
    // code into the field, so code, name and grid agree again.
    if (edtCliente->count() > 0) edtCliente->setCurrentIndex(0);
    edtClienteClick();
    edtCliente->setFocus();
}

// The one place where a customer's data is reloaded, used after a choice, a search, a receipt or a
// change to an instalment. It also sets edtCodCli, so the code follows the combo.
void TfrmReceberContas::edtClienteClick()
{
    m_valorMulta = {};
    const int cli = clienteAtual();
    edtCodCli->setText(QString::number(cli));
    TdtmReceber& receber = m_ctx.modReceber();
    // Replaced before the grid is refilled, because a row change signalled during the refill looks
    // up m_parcelas through parcelaAtual. The order by due date also makes the searches below stop
    // at the earliest match.
    m_parcelas = receber.linhas(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), cli}},
                                QStringLiteral("DATA_VEN, NRO_TIT, NRO_PAR"));
    preencheGrade(gridParcelas, kColunas, m_parcelas);
    vk::Decimal saldo, aVencer, vencido;
    const QDate hoje = QDate::currentDate();
    // The totals add bare balances, without interest or fine. An instalment due today still counts
    // as "a vencer"; one due yesterday counts as "vencido".
    for (const QVariantMap& p : m_parcelas) {
        saldo += dec(p, "VLR_SALDO");
        (p.value(QStringLiteral("DATA_VEN")).toDate() >= hoje ? aVencer : vencido) += dec(p, "VLR_SALDO");
    }
    // No credits are looked up without a real customer code. The sum is kept because
    // btnConfirmaClick offers it as payment.
    m_creditos = cli > 0 ? m_ctx.funcoesEmUso()->SomarCreditosCliente(receber, QString::number(cli)) : vk::Decimal();
    lblSaldo->setText(QStringLiteral("Total devedor: R$ ") + textoValor(saldo));
    lblAvencer->setText(QStringLiteral("Total a Vencer: R$ ") + textoValor(aVencer));
    lblVencidoSJ->setText(QStringLiteral("Vencido: R$ ") + textoValor(vencido));
    lblCreditos->setText(QString::fromUtf8("Créditos acumulados: R$ ") + textoValor(m_creditos));
    lblMulta->clear();
    // Account plan and bank account are suggested when the receipt will be posted to the general
    // cash; otherwise the plan is left blank.
    if (pnlCaixaGeral->isVisible() && !m_naoLancaCaixaGeral) {
        QString plano = ajuste(m_ctx, "pc_Rec_Cli").trimmed();
        edtPlanoContas->setText(plano);
        QString nome;
        // The name is looked up for a valid plan alone; otherwise nome stays empty and the label
        // is cleared, not left with the former name.
        if (TfrmFuncoesAplicativo::PlanoContasValido(plano)) m_ctx.funcoesEmUso()->PlanoContas_NomeDoPlano(plano, nome);
        lblPlano->setText(nome);
        carregaContas(m_ctx, pc_Rec_Din, ajuste(m_ctx, "pc_Rec_Din"));
    } else {
        edtPlanoContas->clear();
    }
    // With no instalments the payment fields are zeroed, so the former customer's amounts do not
    // stay on screen.
    if (!m_parcelas.isEmpty()) gridParcelasExit();
    else limpaPagamento();
}

void TfrmReceberContas::edtBarrasExit()
{
    const QString t = edtBarras->text().trimmed();
    if (t.isEmpty()) return;
    // Cleared before the search: the message box or the focus change can end the editing again,
    // and that second call then finds an empty field and returns.
    edtBarras->clear();
    bool ok = false;
    // The stored code is an integer, so leading zeros do not matter: "000873" finds 873. Text that
    // is no positive whole number skips the query and counts as not found.
    const int cb = t.toInt(&ok);
    const QVariantMap p = ok && cb > 0 ? m_ctx.modReceber().primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("COD_BARRAS = :cb"),
                                                                          {{QStringLiteral("cb"), cb}})
                                       : QVariantMap();
    // Finding the row is not enough: its customer must also be in the combo, or the code is
    // reported as not found.
    if (p.isEmpty() || !selecionaCliente(edtCliente, p.value(QStringLiteral("COD_CLI")).toInt())) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Código não localizado..."), QStringLiteral("Mensagem"), 3);
        edtBarras->setFocus();
        return;
    }
    edtClienteClick();
    for (int i = 0; i < m_parcelas.size(); ++i)
        if (m_parcelas[i].value(QStringLiteral("COD_BARRAS")).toInt() == cb) escolheParcela(i);
    // Remembered so that, after a receipt, the focus goes back to the barcode field for the next
    // reading.
    m_origemBusca = QStringLiteral("BARRAS");
}

void TfrmReceberContas::edtTituloExit()
{
    const QString t = edtTitulo->text().trimmed();
    if (t.isEmpty()) return;
    // The first row found decides the customer; that customer's whole list is then loaded and
    // searched for the title.
    const QVariantMap p = m_ctx.modReceber().primeiraLinha(QStringLiteral("CONTASARECEBER"), QStringLiteral("NRO_TIT = :t"), {{QStringLiteral("t"), t}});
    if (p.isEmpty() || !selecionaCliente(edtCliente, p.value(QStringLiteral("COD_CLI")).toInt())) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Título não localizado..."), QStringLiteral("Mensagem"), 3);
        return;
    }
    edtClienteClick();
    for (int i = 0; i < m_parcelas.size(); ++i)
        if (m_parcelas[i].value(QStringLiteral("NRO_TIT")).toString().trimmed() == t) {
            escolheParcela(i);
            // Stops at the first match, which is the title's instalment with the earliest due
            // date.
            break;
        }
    gridParcelas->setFocus();
}

void TfrmReceberContas::limpaPagamento()
{
    for (QLineEdit* e : {edtPago, edtDesc, edtRest}) e->setText(textoValor(vk::Decimal(0).round(2)));
    // The amount due goes to zero along with the fields, since the discount and remainder checks
    // compare against it.
    m_valorDevido = {};
    m_valorMulta = {};
    lblMulta->clear();
}

// Prepares the payment for the current row: today as the date, the instalment's own daily rate, no
// early discount. A date or rate typed for another row is therefore not carried over.
void TfrmReceberContas::gridParcelasExit()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    m_descontoAntecipado = false; // another instalment: its own amounts
    PanDesc->hide();
    edtData->setDate(QDate::currentDate());
    edtjuro->setText(vk::ui::formatNumber(dec(p, "TAX_JDIA"), 4, formato()));
    // Comes last because it reads the date and the rate from the fields just set.
    recalcula();
}

void TfrmReceberContas::edtjuroExit()
{
    // While an early discount is open or applied, a change of rate or interest mode must not
    // replace its amounts.
    if (!m_descontoAntecipado) recalcula();
}

void TfrmReceberContas::btnCalculoDescClick()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    // The payment date has to be before the due date. For a title due on the 10th, paying on the
    // 9th gives one day of discount, while the 10th itself is refused.
    if (edtData->date() >= p.value(QStringLiteral("DATA_VEN")).toDate()) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Desconto não permitido"), QStringLiteral("Mensagem"), 3);
        return;
    }
    // Set when the panel opens, not when it is confirmed, so moving the focus between fields does
    // not recalculate in the meantime.
    m_descontoAntecipado = true;
    edtDesconto->clear();
    PanDesc->show();
    edtDesconto->setFocus();
}

void TfrmReceberContas::edtBuscaOSExit()
{
    const QString ficha = edtBuscaOS->text().trimmed();
    if (ficha.isEmpty()) return;
    // The order is looked up by its form number, but its title is built from COD_ORD: the two are
    // separate fields and may differ.
    const QVariantMap os = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("ORDEM_SERVICO"), QStringLiteral("COD_FICHA = :f"),
                                                               {{QStringLiteral("f"), ficha}}, QString(), QStringLiteral("COD_CLI, COD_ORD"));
    if (os.isEmpty() || !selecionaCliente(edtCliente, os.value(QStringLiteral("COD_CLI")).toInt())) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8("Ficha não localizada..."), QStringLiteral("Mensagem"), 3);
        return;
    }
    edtClienteClick();
    // Titles of service orders are recognised by this prefix: COD_ORD 45 is searched as "OS.45".
    const QString titulo = QStringLiteral("OS.") + os.value(QStringLiteral("COD_ORD")).toString().trimmed();
    for (int i = 0; i < m_parcelas.size(); ++i)
        if (m_parcelas[i].value(QStringLiteral("NRO_TIT")).toString().trimmed() == titulo) {
            escolheParcela(i);
            break;
        }
    gridParcelas->setFocus();
}

// The amount due at the payment date: balance, interest at the rate typed in the mode chosen, fine.
void TfrmReceberContas::recalcula()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    const vk::Decimal saldo = dec(p, "VLR_SALDO");
    const QDate venc = p.value(QStringLiteral("DATA_VEN")).toDate();
    // Worked out before the amount due, which takes it as a parameter, and kept in the member so
    // the label shows the same figure.
    m_valorMulta = multa(m_cobrarMulta, m_percentualMulta, saldo, venc, edtData->date());
    lblMulta->setText(m_valorMulta > vk::Decimal() ? QStringLiteral("Multa = ") + m_percentualMulta.toShortString() + QStringLiteral(" %  = R$ ")
                                                           + textoValor(m_valorMulta)
                                                     : QString());
    const vk::Decimal taxa = valorDigitado(edtjuro).value_or(vk::Decimal());
    // Rounded to cents, so the later discount and remainder checks work against the figure the
    // user sees.
    m_valorDevido = ArredondaCasas(2, valorDevido(saldo, venc, edtData->date(), taxa, JrCap->isChecked(), m_valorMulta));
    // Full payment is the starting proposal, hence a zero discount and a zero remainder.
    edtPago->setText(textoValor(m_valorDevido));
    edtDesc->setText(textoValor(vk::Decimal(0).round(2)));
    edtRest->setText(textoValor(vk::Decimal(0).round(2)));
}

void TfrmReceberContas::edtPagoExit()
{
    if (m_descontoAntecipado) return;
    // The permitted discount depends on the amount paid, so the former discount is dropped before
    // the check and the whole difference first appears as remainder.
    edtDesc->setText(textoValor(vk::Decimal(0).round(2)));
    edtDescExit();
}

void TfrmReceberContas::edtDescExit()
{
    if (m_descontoAntecipado) return;
    const vk::Decimal pago = valorDigitado(edtPago).value_or(vk::Decimal());
    const vk::Decimal permitido = descontoPermitido(m_valorDevido, pago);
    const auto desc = valorDigitado(edtDesc);
    // An unreadable, negative or too large discount is replaced by the permitted one and the focus
    // goes back to the field. The first test also protects the two that read the value behind it.
    if (!desc || ArredondaCasas(2, *desc) > permitido || *desc < vk::Decimal()) {
        m_ctx.dialogosEmUso()->Confirma(desc && *desc < vk::Decimal() ? QString::fromUtf8("Desconto informado com valor negativo...")
                                                                     : QString::fromUtf8("Desconto informado maior que o permitido..."),
                                        QStringLiteral("Mensagem"), 3);
        edtDesc->setText(textoValor(permitido));
        edtDesc->setFocus();
    }
    // Read again from the field, because it may just have been corrected; the remainder must match
    // what is shown.
    const vk::Decimal d = valorDigitado(edtDesc).value_or(vk::Decimal());
    edtRest->setText(textoValor(restante(m_valorDevido, pago, d)));
}

// The order matters: validation and questions first, then the card, then the database, then
// confirming or undoing the card, and printing last. A refusal before the card step leaves neither
// a charge nor a record.
void TfrmReceberContas::btnConfirmaClick()
{
    // A copy of the row, so it still describes the paid instalment in the steps that follow the
    // store.
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    btnConfirmaReceber->setEnabled(false);
    // Enables the button again when the method ends, whichever return is taken, so an early return
    // added later needs no care for it.
    struct Reabilita {
        QToolButton* b;
        ~Reabilita() { b->setEnabled(true); }
    } reabilita{btnConfirmaReceber};

    Recebimento r;
    r.codBarras = p.value(QStringLiteral("COD_BARRAS")).toInt();
    r.data = edtData->date();
    r.pago = valorDigitado(edtPago).value_or(vk::Decimal());
    r.desconto = valorDigitado(edtDesc).value_or(vk::Decimal());
    r.restante = valorDigitado(edtRest).value_or(vk::Decimal());
    r.forma = edtForma->currentText();
    r.historico = edtHis->text();
    // isVisible decides here and below, so values left in a hidden panel do not get into the
    // receipt: register 0 and an empty plan instead.
    r.caixa = Pancx->isVisible() ? edtCX->currentData().toInt() : 0;
    r.planoContas = pnlCaixaGeral->isVisible() ? edtPlanoContas->text().trimmed() : QString();
    r.contaBanco = pc_Rec_Din->currentData().toInt();
    // Posting to the general cash is turned off by the setting or by the panel being hidden;
    // either one is enough.
    r.naoLancaCaixaGeral = m_naoLancaCaixaGeral || !pnlCaixaGeral->isVisible();
    r.nomeCliente = edtCliente->currentText();

    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // Complaints are gathered first and shown by "Testar" further down, so the user sees them
    // together. The last argument says whether the account plan matters for this receipt.
    for (const QString& t : rejeicoesRecebimento(f, p, r, pnlCaixaGeral->isVisible() && !m_naoLancaCaixaGeral))
        g.MensagemObrigatorio(QStringLiteral("Montar"), t);
    if (m_creditos > vk::Decimal())
        r.usaCreditos = g.Confirma(QStringLiteral("Cliente com ") + lblCreditos->text() + QStringLiteral("\r\nutilizar estes valores para pagamento da conta ?"),
                                   QStringLiteral("Pergunta"), 12);
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"))) return;
    if (!g.Confirma(QStringLiteral("Confirma receber conta ?"), QStringLiteral("Pergunta"), 12)) return;
    // Card and PIX: the money first; nothing is written when it was not taken.
    bool cobrado = false;
    const MemoTef memo = [this](bool m, const QString& t) { AtivaMemoTef(m, t); };
    // False means the payment was not taken, and the method ends before any operation is opened.
    // cobrado tells apart a real charge from a form of payment that needs none, which matters if
    // the store fails later.
    if (!cobraCartao(m_ctx, this, r.forma, r.pago, &cobrado, documentoTef(p), {r.codBarras}, m_tef, memo)) {
        edtPago->setFocus();
        return;
    }
    if (m_tef.aprovada) vk::tef::pontoTef(QStringLiteral("recebimento_aprovado"));
    // Declared outside the block because its interest figure is needed after the operation has
    // ended.
    ResultadoRecebimento res;
    {
        Operacao op(m_ctx);
        try {
            res = recebeParcela(op, f, r);
        } catch (const vk::db::DbError& e) {
            // The card is undone before the messages open, so this does not wait for the user to
            // close them. The result goes into the text, which names the title, the instalment and
            // the amount.
            const bool desfeito = concluiTef(m_tef, false, memo);
            g.Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
            if (cobrado) g.Confirma(textoCartaoSemBaixa(desfeito, p.value(QStringLiteral("NRO_TIT")).toString().trimmed() + QStringLiteral(" / ") + p.value(QStringLiteral("NRO_PAR")).toString(), textoValor(r.pago)), QStringLiteral("Mensagem"), 3);
            return;
        }
        // The outcome is fetched once and used three times: for the marker, for settling the card
        // and for deciding whether to go on.
        const bool gravou = Tger_uteis::gravou(op);
        if (gravou && m_tef.aprovada) vk::tef::pontoTef(QStringLiteral("recebimento_gravado"));
        // The card payment follows the store: confirmed with it, undone without it.
        const bool desfeito = concluiTef(m_tef, gravou, memo);
        if (!gravou) {
            if (cobrado) g.Confirma(textoCartaoSemBaixa(desfeito, p.value(QStringLiteral("NRO_TIT")).toString().trimmed() + QStringLiteral(" / ") + p.value(QStringLiteral("NRO_PAR")).toString(), textoValor(r.pago)), QStringLiteral("Mensagem"), 3);
            return;
        }
    }
    const vk::Decimal restanteValor = r.restante;
    // From here the receipt is kept and the operation is over, so declining a print does not undo
    // it.
    autentica(m_ctx, this, edtData->date().toString(QStringLiteral("dd/MM/yyyy")), res.juros, r.pago);
    if (ligado(m_ctx, "chkPrintRecibo") && g.Confirma(QStringLiteral("Imprimir recibo ?"), QStringLiteral("Pergunta"), 12)) {
        // The form is not shown: its fields are filled and its print handler is called directly.
        TfrmRecibos_v2 recibo(m_ctx, this);
        recibo.CodigoCliente = p.value(QStringLiteral("COD_CLI")).toInt();
        recibo.edtCliente->setText(r.nomeCliente);
        recibo.edtValor->setText(textoValor(r.pago));
        recibo.edtData->setDate(r.data);
        recibo.edtH1->setText(QStringLiteral("Titulo = ") + p.value(QStringLiteral("NRO_TIT")).toString().trimmed() + QStringLiteral(" / Parcela = ")
                              + p.value(QStringLiteral("NRO_PAR")).toString());
        recibo.edtH2->setText(r.historico);
        recibo.TextoAdicional = p.value(QStringLiteral("OBS_TIT")).toString().trimmed();
        if (ligado(m_ctx, "chkPrintSaldoDev")) {
            // Asked after the store, so the balance printed already takes this payment into
            // account.
            const vk::Decimal saldo = f.Saldo_devedor_cliente(QString::number(recibo.CodigoCliente));
            // Left out when nothing is owed. The " / " is put in when the title's observation
            // already supplied some text.
            if (saldo > vk::Decimal())
                recibo.TextoAdicional += (recibo.TextoAdicional.isEmpty() ? QStringLiteral("Saldo em aberto: ") : QStringLiteral(" / Saldo em aberto: "))
                    + saldo.toString();
        }
        recibo.btnImprimirClick();
    }
    // Offered for a partial payment alone: with 100.00 due, 80.00 paid and no discount, the
    // declaration is for the remaining 20.00.
    if (restanteValor > vk::Decimal() && g.Confirma(QString::fromUtf8("Imprimir declaração de dívida ?"), QStringLiteral("Pergunta"), 12)) {
        TfrmRecibos_v2 recibo(m_ctx, this);
        recibo.CodigoCliente = p.value(QStringLiteral("COD_CLI")).toInt();
        recibo.edtCliente->setText(r.nomeCliente);
        recibo.edtValor->setText(textoValor(restanteValor));
        recibo.edtData->setDate(r.data);
        recibo.edtH1->setText(QStringLiteral("Referente valor restante de pagamento parcial da "));
        recibo.edtH2->setText(QStringLiteral("conta: Titulo = ") + p.value(QStringLiteral("NRO_TIT")).toString().trimmed() + QStringLiteral(" / Parcela = ")
                              + p.value(QStringLiteral("NRO_PAR")).toString());
        recibo.btnPrintDeclaracaoClick();
    }
    edtHis->clear();
    edtForma->setCurrentIndex(0);
    // The early-payment discount was this receipt's only: the next one starts without it.
    m_descontoAntecipado = false;
    // The customer's credit state may be released once the debt is paid (where the register is open).
    if (Tger_uteis* d = m_ctx.dialogosEmUso(); d && m_ctx.atual(&Contexto::clientes))
        f.LiberarCredito(p.value(QStringLiteral("COD_CLI")).toInt(), *d);
    // Reloads the balances, credits and totals, and clears the paid amounts by choosing an
    // instalment again or finding none.
    edtClienteClick();
    if (m_origemBusca == QLatin1String("BARRAS")) edtBarras->setFocus();
    else edtCliente->setFocus();
}

// Changes the due date and observation of one instalment through a small dialog built here. The
// dialog writes nothing itself; the values are read from its fields after it was accepted.
void TfrmReceberContas::btnAlteraParcela1Click()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("PanVencimento"));
    d.setWindowTitle(QStringLiteral("Alterar parcela ") + p.value(QStringLiteral("NRO_PAR")).toString() + QString::fromUtf8(" do Título ")
                     + p.value(QStringLiteral("NRO_TIT")).toString().trimmed());
    d.resize(420, 150);
    rotulo(&d, QStringLiteral("Vencimento"), 10, 10);
    auto* edtEmis = new QDateEdit(&d);
    edtEmis->setObjectName(QStringLiteral("edtEmis"));
    edtEmis->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtEmis->setGeometry(160, 10, 130, 24);
    edtEmis->setDate(p.value(QStringLiteral("DATA_VEN")).toDate());
    rotulo(&d, QString::fromUtf8("Observações"), 10, 44);
    QLineEdit* edtObs = edit(&d, "edtObs", 160, 44, 250);
    edtObs->setMaxLength(50);
    edtObs->setText(p.value(QStringLiteral("OBS_TIT")).toString().trimmed());
    auto* ok = new QToolButton(&d);
    ok->setObjectName(QStringLiteral("btnConfirmaAlterar"));
    ok->setText(QStringLiteral("Confirmar"));
    ok->setGeometry(160, 90, 110, 30);
    auto* cancela = new QToolButton(&d);
    cancela->setObjectName(QStringLiteral("btnCancelaAlterar"));
    cancela->setText(QStringLiteral("Cancelar"));
    cancela->setGeometry(280, 90, 110, 30);
    connect(ok, &QToolButton::clicked, &d, &QDialog::accept);
    connect(cancela, &QToolButton::clicked, &d, &QDialog::reject);
    if (vk::ui::execModal(d) != QDialog::Accepted) return;
    {
        // Opened after the dialog has closed, so nothing is pending while the user types. The
        // block ends it before the list is read again.
        Operacao op(m_ctx);
        try {
            alteraVencimento(op, p.value(QStringLiteral("COD_BARRAS")).toInt(), edtEmis->date(), edtObs->text());
        } catch (const vk::db::DbError& e) {
            m_ctx.dialogosEmUso()->Confirma(textoParaUsuario(e), QStringLiteral("Mensagem"), 3);
            return;
        }
        if (!Tger_uteis::gravou(op)) return;
    }
    // The new due date can move the row, as the list is ordered by date, and can shift its balance
    // between the two totals.
    edtClienteClick();
}

void TfrmReceberContas::btnAlteraParcela2Click()
{
    const QVariantMap p = parcelaAtual();
    if (p.isEmpty()) return;
    const QString titulo = p.value(QStringLiteral("NRO_TIT")).toString().trimmed();
    const int cli = p.value(QStringLiteral("COD_CLI")).toInt();
    // Asked before the form is built: a non-empty text is the reason why this title cannot be
    // changed, and it is shown as it is.
    const QString impedimento = impedimentoAlteracao(*m_ctx.funcoesEmUso(), m_ctx.modReceber(), titulo, cli);
    if (!impedimento.isEmpty()) {
        m_ctx.dialogosEmUso()->Confirma(impedimento, QStringLiteral("Mensagem"), 3);
        return;
    }
    TfrmGerarTitulosAlteracao form(m_ctx, this);
    form.carregaTitulo(cli, edtCliente->currentText(), titulo);
    // 1 is the form's result for a kept save; after any other result the list is still current and
    // is not read again.
    if (vk::ui::execModal(form) == 1) {
        edtClienteClick();
        gridParcelas->setFocus();
    }
}

void TfrmReceberContas::btnConsultaClick()
{
    TfrmClientesContasJaPagas_V2 form(m_ctx, this);
    // The customer has to be set before the form runs, since it is modal and nothing after
    // execModal could reach it in time.
    form.CodCliente = clienteAtual();
    form.lblCliente->setText(edtCliente->currentText());
    vk::ui::execModal(form);
}

// Works as a switch: the first click shows the credits, the next one goes back. The payment panel
// is hidden meanwhile, so no receipt is filled in while the instalments are covered.
void TfrmReceberContas::btnVerCreditoClick()
{
    if (gridCreditos->isVisible()) {
        gridCreditos->hide();
        gridCreditos->setRowCount(0);
        pnlConfirma->show();
        return;
    }
    preencheGrade(gridCreditos, kColunasCreditos,
                  m_ctx.modReceber().linhas(QStringLiteral("CREDITOS"), QStringLiteral("COD_CLI = :c"), {{QStringLiteral("c"), clienteAtual()}},
                                            QStringLiteral("DATA_EMI"), QStringLiteral("DATA_EMI, VALOR_CRE, OBS_CRE")));
    // Both grids have the same geometry, so the credits must be raised or they could stay behind
    // the instalments.
    gridCreditos->raise();
    gridCreditos->show();
    pnlConfirma->hide();
}
