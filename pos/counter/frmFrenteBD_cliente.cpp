// The customer of a counter sale: chosen by code, by CPF/CNPJ or by loyalty card in the payment
// panel, loaded into its fields, offered its credits and tested against its credit limit.
#include "frmFrenteBD.h"

#include <pos/counter/rules/ConsultasFrente.h>

#include <core/Mensagens.h>
#include <core/Uteis.h>
#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmReceber.h>
#include <finance/receivables/frmClientesContasJaPagas_V2.h>
#include <platform/db/Query.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using vk::Decimal;

// Keeps the payment panel and the sale in step, and brings a customer row into both. Signal
// connections copy edits of the panel's fields into the sale. The exit handlers of the code,
// document and card fields find a row, store it in the sale's registro and let LoadDadosCliente
// spread it over the fields. Depending on a flag, that load also offers credit, tests the limit
// and moves the focus. The lambdas hold references into m_venda, so its customer and payment
// objects must stay in place while the connections live.
void TfrmFrenteBD::ligaPainelAVenda()
{
    // Whatever puts a text in these fields (the cashier, a customer or package loaded, the
    // reprint, a reset) puts it in the sale, which the stored sale and the NFC-e are filled from.
    vk::frente::ClienteVenda& c = m_venda.cliente();
    vk::frente::PagamentoVenda& p = m_venda.pagamento();
    connect(edtCod, &QLineEdit::textChanged, this, [&c](const QString& t) { c.codigo = t.trimmed().toInt(); });
    connect(edtCliente, &QLineEdit::textChanged, this, [&c](const QString& t) { c.nome = t; });
    connect(edtCpf, &QLineEdit::textChanged, this, [&c](const QString& t) { c.documento = t; });
    connect(edtend, &QLineEdit::textChanged, this, [&c](const QString& t) { c.endereco = t; });
    connect(edtEnd2, &QLineEdit::textChanged, this, [&c](const QString& t) { c.cidade = t; });
    connect(comboForma, &QComboBox::currentTextChanged, this, [&p](const QString& t) { p.forma1 = t; });
    connect(comboForma2, &QComboBox::currentTextChanged, this, [&p](const QString& t) { p.forma2 = t; });
    connect(comboForma, &QComboBox::currentIndexChanged, this, [&p](int i) { p.indice1 = i; });
    connect(comboForma2, &QComboBox::currentIndexChanged, this, [&p](int i) { p.indice2 = i; });
    // The signals report only later changes, so what the fields already hold is copied once by
    // hand.
    c.codigo = edtCod->text().trimmed().toInt();
    c.nome = edtCliente->text();
    c.documento = edtCpf->text();
    c.endereco = edtend->text();
    c.cidade = edtEnd2->text();
    p.forma1 = comboForma->currentText();
    p.forma2 = comboForma2->currentText();
    p.indice1 = comboForma->currentIndex();
    p.indice2 = comboForma2->currentIndex();
}

// Returns false for a code without a row and leaves the sale and the fields as they were.
// Otherwise the row goes into registro first, because LoadDadosCliente takes its data from there.
bool TfrmFrenteBD::carregaClienteDoPainel(int codigo, bool comVerificacoes)
{
    const QVariantMap c = cliente(codigo);
    if (c.isEmpty()) return false;
    m_venda.cliente().registro = c;
    LoadDadosCliente(comVerificacoes);
    return true;
}

// Expects registro to be filled by the caller. With comVerificacoes false it only fills fields: no
// message, credit question, limit test or focus change.
void TfrmFrenteBD::LoadDadosCliente(bool comVerificacoes)
{
    const QVariantMap& c = m_venda.cliente().registro;
    const auto texto = [&c](const char* coluna) { return c.value(QLatin1String(coluna)).toString(); };
    m_venda.carregaCliente(c);
    const vk::frente::ClienteVenda& cv = m_venda.cliente();
    edtCod->setText(texto("CODIGO"));
    edtCliente->setText(cv.nome);
    const int vendedor = c.value(QStringLiteral("COD_VEN")).toInt();
    if (vendedor > 0) {
        if (comVerificacoes && vendedor != edtVendedor->currentData().toInt()) vk::ui::ShowMessage(QStringLiteral("Vendedor alterado."));
        // findData gives -1 for a salesperson missing from the list; qMax turns that into 0, the
        // first entry, in both boxes.
        edtVendedor->setCurrentIndex(qMax(0, edtVendedor->findData(vendedor)));
        edtVend->setCurrentIndex(qMax(0, edtVend->findData(vendedor)));
    }
    edtCpf->setText(cv.documento);
    edtend->setText(cv.endereco);
    EDTIE->setText(texto("IE"));
    edtEnd2->setText(cv.cidade);
    const int codigo = c.value(QStringLiteral("CODIGO")).toInt();
    // Outside a credit sale the customer's credit is offered at once and the limit is not tested.
    if (!formaPrazo()) {
        if (!comVerificacoes) return;
        ofereceCredito(codigo);
        if (PanelFec->isVisible()) foca(edtObs1);
        return;
    }
    if (!comVerificacoes) return;
    // In a credit sale the credit is offered only when a second payment form is in use with an
    // amount above zero.
    if (marcado(QStringLiteral("chkSegunda_forma_pag")) && valorDe(edtVlrPago2) > 0) ofereceCredito(codigo);
    // Without the functions or the dialogs there is nothing to test with, and the sale counts as
    // allowed. The test runs even with the panel hidden; only the focus and the instalments depend
    // on its visibility.
    const bool podeVender = !m_ctx.funcoesEmUso() || !m_ctx.dialogosEmUso()
                            || m_ctx.funcoesEmUso()->TestaLimCredito(codigo, Subtotal, *m_ctx.dialogosEmUso());
    if (!PanelFec->isVisible()) return;
    // The customer accepted, the credit sale shows its instalments at once.
    if (podeVender && estacao(QStringLiteral("CONTROLE_C")).toInt() == 1) mostraParcelas();
    else foca(podeVender ? edtObs1 : edtCod);
}

// The customer is first set with zero credit, so an early return cannot leave the previous
// customer's balance in the sale. The rounded sum of credits then replaces it, and the credit is
// used only after a yes. A balance of 0.00 or below asks nothing.
void TfrmFrenteBD::ofereceCredito(int codigo)
{
    m_venda.defineCliente(codigo, Decimal());
    if (!m_ctx.funcoesEmUso() || !m_ctx.receber) return;
    m_venda.defineCliente(codigo, ArredondaCasas(2, m_ctx.funcoesEmUso()->SomarCreditosCliente(*m_ctx.receber, QString::number(codigo))));
    const Decimal& disponivel = m_venda.cliente().creditoDisponivel;
    if (!(disponivel > 0)) return;
    if (ConfirmaSimNao(QStringLiteral("Cliente com crédito disponivel de ") + vk::ui::formatNumber(disponivel, 2, TfrmCadastroPadrao::formatoNumeros()) +
                       QStringLiteral("\r\nDeseja utilizar para pagamento desta venda?")))
        m_venda.usaCredito();
}

// Repeats the limit test for a credit sale or for index 5 of the first payment form. Other forms,
// a code of zero or less, and missing functions or dialogs let the close go on. A refusal returns
// false with the focus on the customer code.
bool TfrmFrenteBD::TestaCreditoNoFechamento()
{
    // The customer's credit may have changed since it was chosen (other sales, payments).
    if (!formaPrazo() && comboForma->currentIndex() != 5) return true;
    const int codigo = edtCod->text().toInt();
    if (codigo <= 0 || !m_ctx.funcoesEmUso() || !m_ctx.dialogosEmUso()) return true;
    if (m_ctx.funcoesEmUso()->TestaLimCredito(codigo, Subtotal, *m_ctx.dialogosEmUso())) return true;
    foca(edtCod);
    return false;
}

// Acts only when the last key recorded is 13, so leaving the field in another way loads nothing
// and warns of nothing.
void TfrmFrenteBD::edtCodExit()
{
    if (UltimaTecla != 13) return;
    const int codigo = edtCod->text().toInt();
    if (codigo > 0) {
        // The suggested customer already has a row in the sale; loading it again would repeat the
        // credit question and the limit test.
        if (CodClienteSugerido > 0 && CodClienteSugerido == codigo && !m_venda.cliente().registro.isEmpty()) return;
        if (carregaClienteDoPainel(codigo, true)) return;
        MensagemAtencao(QStringLiteral("Cliente não localizado"));
        if (CodClienteSugerido == 0) btnLockClick(); // a customer chosen there is loaded by its own exit
        return;
    }
    // An empty or non-numeric code reads as 0 and arrives here. A credit sale needs a customer, so
    // the focus goes back to the code.
    if (formaPrazo()) {
        MensagemAtencao(QStringLiteral("Venda a prazo. Cliente deve ser informado."));
        if (PanelFec->isVisible()) foca(edtCod);
        return;
    }
    if (!marcado(QStringLiteral("chkCadAutoPDV")) && PanelFec->isVisible()) foca(edtObs1);
}

// The blank document warning does not stop the flow. The lookup runs only with chkCadAutoPDV
// marked, digits in the document and no customer code yet, so a customer already chosen is not
// replaced.
void TfrmFrenteBD::edtCpfExit()
{
    if (marcado(QStringLiteral("chAvisaCpfBranco")) && edtCpf->text().trimmed().isEmpty())
        MensagemAtencao(QStringLiteral("CPF ou CNPJ não foi informado."));
    if (!marcado(QStringLiteral("chkCadAutoPDV"))) {
        if (PanelFec->isVisible()) foca(edtObs1);
        return;
    }
    if (SoNumeros(edtCpf->text()).isEmpty() || edtCod->text().toInt() != 0 || !m_ctx.receber) return;
    // The register keeps the document with its mask.
    const vk::frente::DocumentoBusca doc = vk::frente::documentoParaBusca(edtCpf->text());
    if (doc.coluna.isEmpty()) return;
    const vk::frente::Consulta consulta = vk::frente::consultaClientesPorDocumento(m_ctx.receber->dtbReceber, doc.coluna, doc.valor);
    vk::db::Query& q = *consulta;
    q.Open();
    // An unknown document is no error: what was typed stays in the panel.
    if (q.Eof()) return;
    const int codigo = q.FieldByName(QStringLiteral("CODIGO")).AsInteger();
    edtCod->setText(QString::number(codigo));
    // Loaded without checks, so a customer found by document brings no credit question or limit
    // test at this point.
    carregaClienteDoPainel(codigo, false);
}

// The card lookup returns the whole row, so it goes straight into registro without a second search
// by code. An unknown card sets the code to 0, which the textChanged connection carries into the
// sale.
void TfrmFrenteBD::edtcartaoExit()
{
    const QString cartao = edtcartao->text().trimmed();
    if (cartao.isEmpty() || !m_ctx.receber) return;
    const QVariantMap c = vk::frente::linhaClientePorCartao(*m_ctx.receber, cartao);
    if (c.isEmpty()) {
        edtCod->setText(QStringLiteral("0"));
        edtcartao->clear();
        MensagemAtencao(QStringLiteral("Cliente não Localizado"));
        if (PanelFec->isVisible()) foca(edtCod);
        return;
    }
    m_venda.cliente().registro = c;
    LoadDadosCliente(true);
}

// Suggests a customer, with the discount from its row, before the payment panel is filled. A
// missing or unreadable DESCONTO counts as zero, and the answer of sugereCliente decides whether
// the label shows the discount or is cleared. The focus returns to the goods even when nobody was
// chosen.
void TfrmFrenteBD::btnClienteDesClick()
{
    const int codigo = m_ctx.dialogosEmUso() ? m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Cliente")}).toInt() : 0;
    if (codigo > 0) {
        const QVariantMap c = cliente(codigo);
        const Decimal desconto = Decimal::fromString(c.value(QStringLiteral("DESCONTO")).toString()).value_or(Decimal());
        if (m_venda.sugereCliente(codigo, desconto))
            lblDesconto->setText(QStringLiteral("Cliente com desconto de: ") + desconto.toShortString() + QStringLiteral(" %"));
        else
            lblDesconto->clear();
    }
    focaMercadorias();
}

void TfrmFrenteBD::btnPositivoclienteClick()
{
    const int codigo = edtCod->text().toInt();
    if (codigo <= 0) {
        if (m_ctx.dialogosEmUso()) m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Código de cliente não informado"), QStringLiteral("Mensagem"), 3);
        return;
    }
    // The window lives only for this call; it needs the code and the name before execModal shows
    // it.
    TfrmClientesContasJaPagas_V2 contas(m_ctx, this);
    contas.lblCliente->setText(edtCliente->text());
    contas.CodCliente = codigo;
    if (m_ctx.dialogosEmUso()) m_ctx.dialogosEmUso()->ConfiguraPadraoModal(&contas, false);
    vk::ui::execModal(contas);
}
