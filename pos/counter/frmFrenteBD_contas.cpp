// Receivables charged by card (or settled with an NFC-e) through the counter: the amount is sold
// as one item of the configured charge product, paid as "Cartao Credito", so the ordinary close
// takes the card, emits the document and stores the sale. The receivables window opens the
// counter in the mode "DO_CONTAS" and learns from the mode it finds afterwards whether the charge
// was stored ("OPERACAO_CONFIRMADA"); the counter's own panel charges in the mode "INTERNO".
#include "frmFrenteBD.h"

#include <core/Uteis.h>
#include <core/ger_uteis.h>
#include <devices/frontend/LibFiscal.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using vk::Decimal;

namespace {

// The shared confirm dialog with its single button "Fechar".
void avisa(const Contexto& ctx, const QString& texto)
{
    if (ctx.dialogosEmUso()) ctx.dialogosEmUso()->Confirma(texto, QStringLiteral("Mensagem"), 3);
}

} // namespace

void TfrmFrenteBD::criaCobrancaContas()
{
    pnlTefContas = new QFrame(this);
    pnlTefContas->setObjectName(QStringLiteral("pnlTefContas"));
    pnlTefContas->setFrameShape(QFrame::Box);
    pnlTefContas->setAutoFillBackground(true);
    auto* raiz = new QVBoxLayout(pnlTefContas);
    auto* rotulo = new QLabel(QStringLiteral("Valor para pagamento com TEF"), pnlTefContas);
    rotulo->setObjectName(QStringLiteral("lblValorTef"));
    raiz->addWidget(rotulo);
    edtvalorTEF = new QLineEdit(pnlTefContas);
    edtvalorTEF->setObjectName(QStringLiteral("edtvalorTEF"));
    edtvalorTEF->setAlignment(Qt::AlignRight);
    QFont grande = edtvalorTEF->font();
    grande.setPointSize(grande.pointSize() + 4);
    edtvalorTEF->setFont(grande);
    raiz->addWidget(edtvalorTEF);
    auto* botoes = new QHBoxLayout;
    btnOkTef = new QPushButton(QStringLiteral("Confirma cobrançaa TEF"), pnlTefContas);
    btnOkTef->setObjectName(QStringLiteral("btnOkTef"));
    btnCancelTef = new QPushButton(QStringLiteral("Cancela combranca TEF"), pnlTefContas);
    btnCancelTef->setObjectName(QStringLiteral("btnCancelTef"));
    for (QPushButton* b : {btnOkTef, btnCancelTef}) {
        // Enter in the amount charges it; no button of the panel is the window's default.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    connect(btnOkTef, &QPushButton::clicked, this, &TfrmFrenteBD::btnOkTefClick);
    connect(btnCancelTef, &QPushButton::clicked, this, &TfrmFrenteBD::btnCancelTefClick);
    connect(edtvalorTEF, &QLineEdit::returnPressed, this, &TfrmFrenteBD::btnOkTefClick);
    pnlTefContas->adjustSize();
    pnlTefContas->move(340, 320);
    pnlTefContas->hide();
}

void TfrmFrenteBD::lanca_venda_recebe_TEF(const QString& modo, const vk::Decimal& valor)
{
    ModoAbertura = modo;
    insertLog_Tmp(QStringLiteral("cobranca de contas com TEF: ") + modo + QStringLiteral(" valor: ") + valor.round(2).toString());
    const int codigo = (QStringLiteral("0") + config(QStringLiteral("edtCodRefTefCR")).trimmed()).toInt();
    if (codigo < 1) {
        avisa(m_ctx, QStringLiteral("Produto para cobrança de contas com TEF não configurado."));
        return;
    }
    edtReduzido->setText(QString::number(codigo));
    if (!pesquisa(QStringLiteral("Cod_red"), QString::number(codigo), false)) {
        // A code that names no product is told: the charge cannot start without it.
        avisa(m_ctx, QStringLiteral("Produto para cobrança de contas com TEF não localizado (código reduzido %1).").arg(codigo));
        edtReduzido->clear();
        return;
    }
    ConsultaPrecos = false;
    ADDItem();
    LoadDadosMercadoria();
    const Decimal quantia = valor.round(2);
    for (const char* campo : {"vlr_uni", "vlr_uni_orig", "vlr_uni_arm_qtd", "sub_tot"})
        tblItensPacote.FieldByName(QLatin1String(campo)).setAsDecimal(quantia);
    tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).setAsDecimal(Decimal(1));
    // The item fields show the row: selling reads them back.
    mostraLinha();
    RecebimentoContasTef = true;
    UltimaTecla = 13;
    ImprimeMercadoria();
    edtReduzido->clear();
    VistaPrazo1Click();
    comboForma->setCurrentIndex(1);
    m_formaDigitada[0] = false;
    pnlTefContas->hide();
}

void TfrmFrenteBD::btnRecebecontaTefClick()
{
    pnlTefContas->setVisible(!pnlTefContas->isVisible());
    if (!pnlTefContas->isVisible()) return;
    if (tblItensPacote.RecordCount() > 0) {
        avisa(m_ctx, QStringLiteral("Não itens na lista de vendas, não permitindo realizar a operação"));
        pnlTefContas->hide();
        return;
    }
    pnlTefContas->raise();
    mostraValor(edtvalorTEF, Decimal());
    edtvalorTEF->setFocus();
    edtvalorTEF->selectAll();
}

void TfrmFrenteBD::btnOkTefClick()
{
    lanca_venda_recebe_TEF(QStringLiteral("INTERNO"), valorDe(edtvalorTEF));
}

void TfrmFrenteBD::btnCancelTefClick()
{
    pnlTefContas->hide();
    RecebimentoContasTef = false;
    focaMercadorias();
}

void TfrmFrenteBD::encerraCobrancaContas()
{
    pnlTefContas->hide();
    // An authorised NFC-e whose storing failed stays on the counter: F9 or the recovery stores it.
    if (!CupomFechadoPendente.isEmpty()) return;
    devolveNumeroNfce();
    // The charge's receipt is not left open on the printer when the charge is dropped.
    if (CupomAberto && modeloDoCodigo(modeloImpressora()) != ModeloImpressora::Nfce && LibFiscal) {
        MensagemAtencao(QStringLiteral("O cupom fiscal será cancelado."));
        LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
    }
    ZeraComponentes();
    ZeraVendas();
}
