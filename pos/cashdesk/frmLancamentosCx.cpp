/*
 * Builds the dialog that records one manual cash entry or withdrawal and carries out its save.
 * Activation dresses the buttons, reads two settings and tries to open the cash drawer. The save
 * checks the typed fields, asks for confirmation, makes sure a desk is open, writes through
 * GravaHistorico_ and may then print a receipt through TfrmRecibos_v2. Enter on a kind button
 * reaches that same save when the desk choice is hidden. A successful save empties the fields and
 * keeps the dialog open for the next entry, while a refused one leaves the typed text in place.
 */
#include "frmLancamentosCx.h"

#include "pos/cashdesk/rules/CaixaRegras.h"
#include "frmRecibos_v2.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/db/DbError.h>

#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>


TfrmLancamentosCx::TfrmLancamentosCx(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmLancamentosCx"), QString::fromUtf8("Lançamentos de caixa"), parent), m_ctx(ctx)
{
    resize(820, 340);
    btnVoltar = botao("btnVoltar");
    btnSalvar = botao("btnSalvar");
    auto* l = new QLabel(QString::fromUtf8("Valor do lançamento"), corpo);
    l->setGeometry(20, 14, 200, 22);
    edtValor = new QLineEdit(corpo);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    edtValor->setGeometry(220, 14, 130, 24);
    dinheiro(edtValor);
    l = new QLabel(QString::fromUtf8("Histórico do lançamento"), corpo);
    l->setGeometry(20, 44, 200, 22);
    edtHistorico = new QLineEdit(corpo);
    edtHistorico->setObjectName(QStringLiteral("edtHistorico"));
    edtHistorico->setMaxLength(60);
    edtHistorico->setGeometry(220, 44, 350, 24);
    maiusculas(edtHistorico);
    edtTipo = new QGroupBox(QString::fromUtf8("Tipo de lançamento"), corpo);
    edtTipo->setObjectName(QStringLiteral("edtTipo"));
    edtTipo->setGeometry(20, 80, 180, 80);
    edtEntrada = new QRadioButton(QStringLiteral("Entrada"), edtTipo);
    edtEntrada->setObjectName(QStringLiteral("edtEntrada"));
    edtEntrada->setGeometry(12, 22, 150, 22);
    edtEntrada->setChecked(true);
    edtSaida = new QRadioButton(QString::fromUtf8("Saída"), edtTipo);
    edtSaida->setObjectName(QStringLiteral("edtSaida"));
    edtSaida->setGeometry(12, 48, 150, 22);
    // Qt makes radio buttons exclusive among those with the same parent, so the desk buttons need
    // a container apart from edtTipo. With one shared parent, choosing a desk would uncheck the
    // kind.
    auto* caixas = new QWidget(corpo);
    caixas->setGeometry(220, 86, 300, 80);
    chkCaixa1 = new QRadioButton(QString::fromUtf8("Caixa do 1º operador"), caixas);
    chkCaixa1->setObjectName(QStringLiteral("chkCaixa1"));
    chkCaixa1->setGeometry(0, 0, 250, 22);
    chkCaixa2 = new QRadioButton(QString::fromUtf8("Caixa do 2º operador"), caixas);
    chkCaixa2->setObjectName(QStringLiteral("chkCaixa2"));
    chkCaixa2->setGeometry(0, 26, 250, 22);
    chkCaixaG = new QRadioButton(QStringLiteral("Caixa do gerente"), caixas);
    chkCaixaG->setObjectName(QStringLiteral("chkCaixaG"));
    chkCaixaG->setGeometry(0, 52, 250, 22);
    // Only the two kind buttons are watched; eventFilter turns Enter on them into a save.
    edtEntrada->installEventFilter(this);
    edtSaida->installEventFilter(this);
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmLancamentosCx::btnSairClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmLancamentosCx::btnSalvarClick);
}

void TfrmLancamentosCx::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QString::fromUtf8("Lançamento de caixa"), {{QStringLiteral("Voltar"), QString(), btnVoltar},
                                                      {QStringLiteral("Pipe"), QString(), nullptr},
                                                      {QStringLiteral("Salvar"), QString::fromUtf8("lançamento"), btnSalvar}});
    chkCaixa1->setChecked(true);
    // With control per user switched on, the three desk buttons are hidden while chkCaixa1 stays
    // checked. That hidden state is also what eventFilter tests to learn that there is no desk
    // left to choose.
    const bool porUsuario = vk::caixa::ligado(m_ctx, "chk_ctrl_cx_p_Usu");
    for (QRadioButton* r : {chkCaixa1, chkCaixa2, chkCaixaG})
        r->setVisible(!porUsuario);
    // Read again at each activation; the save uses it to put the user's name before the history,
    // so "TROCO" is stored as "(NAME) TROCO".
    m_prefixoUsuario = vk::caixa::ligado(m_ctx, "chkUsuario_F2");
    // The drawer opens for the money to go in or out.
    if (LibFiscal && LibFiscal->Fiscal_InitComm(vk::dispositivos::colunaDaEstacao(m_ctx, QStringLiteral("PORTA_COM")), 0) == 1) {
        // Only a result of 1 from opening the port leads here, and the port is released right
        // after the command. With any other result the form goes on without the drawer.
        LibFiscal->Fiscal_OpenCash();
        LibFiscal->Fiscal_EndComm();
    }
    edtValor->setFocus();
}

bool TfrmLancamentosCx::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the kind with Enter while the desk choice is hidden saves at once.
    if ((o == edtEntrada || o == edtSaida) && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // isHidden reflects the explicit setVisible(false) made in FormActivate, not whether the
        // window happens to be on screen.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && chkCaixa1->isHidden()) {
            btnSalvarClick();
            return true;
        }
    }
    return JanelaCaixa::eventFilter(o, e);
}

void TfrmLancamentosCx::btnSalvarClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    // The required-field check is a fixed sequence on one object: "Limpar" first, one "Montar" for
    // each field that fails, and "Testar" last, whose false result stops the save. Both fields are
    // examined before the test, so one missing field does not hide the other.
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    const auto valor = valorDigitado(edtValor);
    if (!valor || *valor <= vk::Decimal())
        g.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Valor não informado..."));
    if (edtHistorico->text().trimmed().isEmpty())
        g.MensagemObrigatorio(QStringLiteral("Montar"), QString::fromUtf8("Histórico não informado..."));
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return;
    if (!g.Confirma(QString::fromUtf8("Confirma lançamento ?"), QStringLiteral("Pergunta"), 12))
        return;
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    // A choice that is not visible must not count, so the second operator's desk is used only when
    // its button is both checked and shown.
    const bool segundo = chkCaixa2->isChecked() && chkCaixa2->isVisible();
    // An entry with no open desk would be written nowhere: it is refused and stays typed.
    if (f.caixaDoLancamento(segundo) == 0) {
        g.Confirma(QString::fromUtf8(vk::caixa::kSemCaixaAberto), QStringLiteral("Mensagem"), 3);
        return;
    }
    const QString historico = m_prefixoUsuario ? QStringLiteral("(") + vk::caixa::usuarioCaixa(m_ctx).nome + QStringLiteral(") ") + edtHistorico->text()
                                               : edtHistorico->text();
    try {
        // The direction travels only in the kind, 1 for an entry and 2 for a withdrawal. The
        // amount is positive in both cases because the check above refuses zero and negative
        // values.
        f.GravaHistorico_(edtSaida->isChecked() ? 2 : 1, *valor, historico, QStringLiteral("Dinheiro"), segundo, true, 0, 0);
    } catch (const vk::db::DbError& e) {
        // The return comes before the receipt and before the fields are cleared, so nothing is
        // printed for an entry that failed and the same text can be saved again.
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
        return;
    }
    if (vk::caixa::ligado(m_ctx, "chkPrintRecibo") && g.Confirma(QStringLiteral("Imprimir recibo ?"), QStringLiteral("Pergunta"), 12)) {
        // The receipt form is used without being shown: its fields are filled and its print is
        // called directly. ReciboCaixa selects the cash wording, which has no "Recebi(emos) de"
        // name, so no client is passed; the history goes without the user prefix.
        TfrmRecibos_v2 recibo(m_ctx, this);
        recibo.edtValor->setText(textoValor(*valor));
        recibo.edtData->setDate(QDate::currentDate());
        recibo.edtH1->setText(edtHistorico->text());
        recibo.ReciboCaixa = true;
        recibo.btnImprimirClick();
    }
    edtValor->clear();
    edtHistorico->clear();
    edtValor->setFocus();
}

void TfrmLancamentosCx::btnSairClick()
{
    accept();
}
