/*
 * Collects the data of a free receipt, prints it through a short-lived TfrmRecibos_v2 and, when
 * asked, posts the amount to the open desk. The payer is typed or comes from one of two searches,
 * which keep a code in m_cliente or m_cadastro and zero the other. The print button and the
 * question asked on leaving the second history line both end in btnPrintClick, which checks for an
 * open desk, prints and then posts, in that order. A completed run clears the texts and codes so
 * the next receipt does not inherit the previous payer.
 */
#include "frmRecibosCx_V2.h"

#include "pos/cashdesk/rules/CaixaRegras.h"
#include "frmRecibos_v2.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/ui/RadioGroup.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TfrmRecibosCx_V2::TfrmRecibosCx_V2(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmRecibosCx_v2"), QStringLiteral("Recibos"), parent), m_ctx(ctx)
{
    resize(860, 400);
    btnVoltar = botao("btnVoltar");
    btnPrint = botao("btnPrint");
    auto rotulo = [this](const QString& t, int y) {
        auto* l = new QLabel(t, corpo);
        l->setGeometry(20, y, 100, 22);
    };
    auto edit = [this](const char* nome, int y, int largura) {
        auto* e = new QLineEdit(corpo);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(120, y, largura, 24);
        return e;
    };
    rotulo(QStringLiteral("Cliente"), 14);
    edtCliente = edit("edtCliente", 14, 400);
    edtCliente->setMaxLength(60);
    btnCli = new QToolButton(corpo);
    btnCli->setObjectName(QStringLiteral("btnCli"));
    btnCli->setGeometry(526, 14, 26, 24);
    btnfor = new QToolButton(corpo);
    btnfor->setObjectName(QStringLiteral("btnfor"));
    btnfor->setGeometry(556, 14, 26, 24);
    rotulo(QString::fromUtf8("Emissão"), 44);
    edtData = new QDateEdit(corpo);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtData->setGeometry(120, 44, 120, 24);
    rotulo(QStringLiteral("Valor"), 74);
    edtValor = edit("edtValor", 74, 130);
    edtValor->setAlignment(Qt::AlignRight);
    rotulo(QStringLiteral("Historico"), 104);
    edtH1 = edit("edtH1", 104, 460);
    edtH1->setMaxLength(80);
    edtH2 = edit("edtH2", 134, 460);
    edtH2->setMaxLength(80);
    edtCxa = new vk::ui::RadioGroup(QString(), corpo);
    edtCxa->setObjectName(QStringLiteral("edtCxa"));
    edtCxa->setItens({{QStringLiteral("Pagamento"), QStringLiteral("0")}, {QStringLiteral("Recebimento"), QStringLiteral("1")}}, 2);
    edtCxa->setGeometry(120, 168, 300, 50);
    edtCxa->setCurrentIndex(1);
    chkCxa = new QCheckBox(QString::fromUtf8("Lançar no caixa"), corpo);
    chkCxa->setObjectName(QStringLiteral("chkCxa"));
    chkCxa->setGeometry(440, 184, 160, 22);
    // The line edit is watched through its focus event because editingFinished does not carry the
    // reason for which the focus left.
    edtH2->installEventFilter(this);
    connect(btnVoltar, &QToolButton::clicked, this, &QDialog::accept);
    connect(btnPrint, &QToolButton::clicked, this, &TfrmRecibosCx_V2::btnPrintClick);
    connect(btnCli, &QToolButton::clicked, this, &TfrmRecibosCx_V2::btnCliClick);
    connect(btnfor, &QToolButton::clicked, this, &TfrmRecibosCx_V2::btnforClick);
}

void TfrmRecibosCx_V2::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QString::fromUtf8("Emissão de recibos"), {{QStringLiteral("Voltar"), QString(), btnVoltar},
                                                     {QStringLiteral("Pipe"), QString(), nullptr},
                                                     {QStringLiteral("Imprimir"), QStringLiteral("recibo de caixa"), btnPrint}});
    m_ctx.dialogosEmUso()->configuraImagemSpeed(btnCli, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cliente"));
    m_ctx.dialogosEmUso()->configuraImagemSpeed(btnfor, QStringLiteral("ico-search.bmp"), QStringLiteral("Localizar cadastros diversos"));
    edtData->setDate(QDate::currentDate());
    edtCliente->clear();
    edtCliente->setFocus();
    // The codes are reset together with the name, since the receipt form fetches the phone and
    // address lines from them. A leftover code would print the old address under a new name.
    m_cliente = 0;
    m_cadastro = 0;
}

bool TfrmRecibosCx_V2::eventFilter(QObject* o, QEvent* e)
{
    // Leaving the second line with the keyboard (Enter, Tab) offers the print; a click on the
    // print button prints once, and a question window taking the focus asks nothing.
    if (o == edtH2 && e->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
        if (r == Qt::TabFocusReason || r == Qt::BacktabFocusReason)
            edtH2Exit();
    }
    // The question does not consume the event; the base filter still receives it and the focus
    // change goes on.
    return JanelaCaixa::eventFilter(o, e);
}

void TfrmRecibosCx_V2::btnCliClick()
{
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt();
    // A search result that does not convert to a positive number leaves the current payer, name
    // and codes as they were.
    if (codigo <= 0)
        return;
    // At most one of the two codes may be set. The receipt form looks up every code above zero,
    // and the lines of the second lookup replace those of the first.
    m_cliente = codigo;
    m_cadastro = 0;
    if (m_ctx.receber)
        edtCliente->setText(m_ctx.receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), codigo}},
                                                         QStringLiteral("NOME"))
                                .value(QStringLiteral("NOME"))
                                .toString());
}

void TfrmRecibosCx_V2::btnforClick()
{
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Diversos")}).toInt();
    if (codigo <= 0)
        return;
    m_cadastro = codigo;
    m_cliente = 0;
    // The counterpart of btnCliClick over the CAD_CONTAS_PAGAR register. When no row matches, the
    // missing map key converts to empty text and the name field is emptied.
    edtCliente->setText(m_ctx.modAplicativo()
                            .primeiraLinha(QStringLiteral("CAD_CONTAS_PAGAR"), QStringLiteral("COD_CAD = :c"), {{QStringLiteral("c"), codigo}},
                                           QStringLiteral("NOME_CAD"))
                            .value(QStringLiteral("NOME_CAD"))
                            .toString());
}

void TfrmRecibosCx_V2::edtH2Exit()
{
    if (m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Imprimir recibo ?"), QStringLiteral("Pergunta"), 12))
        btnPrintClick();
}

void TfrmRecibosCx_V2::btnPrintClick()
{
    // This value is for the posting only; the receipt form receives the typed text and parses it
    // again with the same function.
    const vk::Decimal valor = valorDigitado(edtValor).value_or(vk::Decimal());
    TfrmFuncoesAplicativo& f = *m_ctx.funcoesEmUso();
    // A posting that would find no open desk is refused before anything is printed, and what
    // was typed stays for when the desk is open.
    if (chkCxa->isChecked() && f.caixaDoLancamento(false) == 0) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(vk::caixa::kSemCaixaAberto), QStringLiteral("Mensagem"), 3);
        return;
    }
    {
        // The inner block ends the receipt form's life before the posting begins. The codes have
        // to be set before btnImprimirClick, which loads the address lines from them and zeroes
        // them in the receipt form when it finishes, leaving this dialog's own copies untouched.
        TfrmRecibos_v2 recibo(m_ctx, this);
        recibo.CodigoCliente = m_cliente;
        recibo.CodigoCadastro = m_cadastro;
        recibo.edtCliente->setText(edtCliente->text());
        recibo.edtValor->setText(edtValor->text());
        recibo.edtData->setDate(edtData->date());
        recibo.edtH1->setText(edtH1->text());
        recibo.edtH2->setText(edtH2->text());
        // Both forms build this group with the same two items in the same order, so the index can
        // be copied as it is.
        recibo.edtCxa->setCurrentIndex(edtCxa->currentIndex());
        recibo.btnImprimirClick();
    }
    if (chkCxa->isChecked()) {
        // The name and both history lines are joined by single spaces: "LOJA", "ALUGUEL" and
        // "MAIO" give "Recibo LOJA ALUGUEL MAIO".
        const QString historico = QStringLiteral("Recibo ") + edtCliente->text() + QLatin1Char(' ') + edtH1->text() + QLatin1Char(' ') + edtH2->text();
        try {
            // Index 1, "Recebimento", is posted as kind 1, money coming in; otherwise kind 2,
            // money going out. These are the same kinds the manual entry form writes.
            f.GravaHistorico_(edtCxa->currentIndex() == 1 ? 1 : 2, valor, historico, QStringLiteral("Dinheiro"), false, true, 0, 0);
        } catch (const vk::db::DbError& e) {
            // The print step has already run when the posting can fail. The texts and codes are
            // kept for another attempt, and that attempt goes through the print step again too.
            Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(e.what()));
            return;
        }
    }
    // The payer goes with his codes: a name typed afterwards never prints another's address.
    edtCliente->clear();
    edtH1->clear();
    edtH2->clear();
    edtValor->clear();
    m_cliente = 0;
    m_cadastro = 0;
}
