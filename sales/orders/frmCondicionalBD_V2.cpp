/*
 * Closes an approval or a return at the counter. The base form collects the items in
 * tblItensPacote, Fecharpagamento1Click() hands the total to the payment dialog, and documento()
 * then joins both into one value that is checked, stored and printed. The dialog is built at the
 * first activation and not in the constructor, so closing a sale needs the form to have been
 * shown, while printing needs only a package number. UltimoPacote carries that number from the
 * store to the print questions, and the mode given at construction steers titles, hidden boxes,
 * required fields and credit.
 */
#include "frmCondicionalBD_V2.h"

#include "RelatorioComposto.h"
#include "frm_PDV_Fechamento.h"

#include <sales/orders/rules/ConsultasPedido.h>
#include <sales/orders/rules/RegrasPedido.h>

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using vk::Decimal;

namespace {

TEntradaItensPacote::Parametros parametrosCondicional()
{
    TEntradaItensPacote::Parametros p;
    p.pedido = false;
    p.chaveQuantidade = QStringLiteral("chkLerQtd_Cond");
    p.mensagemVendedor = QStringLiteral("Vendedor não informado");
    p.perguntaSair = QStringLiteral("Venda condicional aberta. Deseja cancelar ?");
    p.sempreTestaEstoque = false; // set by the form: chkEstNegCondi, never for returns
    return p;
}

} // namespace

// The body replaces the stock-test flag that parametrosCondicional() left false, because the
// settings can be read only after the base is built.
TfrmCondicionalBD_V2::TfrmCondicionalBD_V2(const Contexto& ctx, bool devolucao, QWidget* parent)
    : TEntradaItensPacote(ctx, parametrosCondicional(), parent), m_impressor(ctx, LibFiscal), m_devolucao(devolucao)
{
    setObjectName(QStringLiteral("frmCondicionalBD_V2"));
    setWindowTitle(devolucao ? QStringLiteral("Devolução de produtos") : QStringLiteral("Venda condicional"));
    m_p.sempreTestaEstoque = !devolucao && marcado("chkEstNegCondi");
    // The heading and the three boxes of the document, above the item entry.
    auto* linha = new QHBoxLayout;
    Et_titulo_do_condicional = new QLabel(this);
    Et_titulo_do_condicional->setObjectName(QStringLiteral("Et_titulo_do_condicional"));
    QFont f = Et_titulo_do_condicional->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    Et_titulo_do_condicional->setFont(f);
    // Takes the pointer by reference so that it fills the member itself. Without a focus policy a
    // click on a box leaves the cursor in the item entry.
    const auto caixa = [&](QCheckBox*& c, const char* nome, const QString& texto) {
        c = new QCheckBox(texto, this);
        c->setObjectName(QLatin1String(nome));
        c->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(c);
    };
    linha->addWidget(Et_titulo_do_condicional);
    linha->addStretch();
    caixa(chkOrcamen, "chkOrcamen", QStringLiteral("Orçamento"));
    caixa(chkValor, "chkValor", QStringLiteral("Não imprimir valor"));
    caixa(chk_cond_Faturado, "chk_cond_Faturado", QStringLiteral("Faturar venda condicional ?"));
    // The row goes in as the second entry of the vertical layout held first in layoutExterno, so
    // the base must have filled layoutExterno before. If that first entry is another kind of
    // layout, the cast gives null and the row is not inserted.
    if (auto* v = qobject_cast<QVBoxLayout*>(layoutExterno->itemAt(0)->layout())) v->insertLayout(1, linha);
    m_semCredito = marcado("chkCred_devolucao");
}

TfrmCondicionalBD_V2::~TfrmCondicionalBD_V2() = default;

void TfrmCondicionalBD_V2::showEvent(QShowEvent* e)
{
    TEntradaItensPacote::showEvent(e);
    FormActivate();
}

// Runs at each show. The dialog, the clearing and the starting seller belong to the first one
// only, so showing the form again does not clear a document here.
void TfrmCondicionalBD_V2::FormActivate()
{
    if (m_primeira) {
        m_primeira = false;
        montaAcessoRapido(QStringLiteral("frmCondicionalBD_V2"));
        m_fechamento = std::make_unique<Tfrm_PDV_Fechamento>(m_ctx, this);
        m_fechamento->TipoFechamento = m_devolucao ? QStringLiteral("Devolucao") : QStringLiteral("Condicional");
        m_fechamento->ZeraComponentes();
        ZeraComponentes();
        // Index -1 leaves no seller chosen, by setting or because the list is empty, and
        // documento() then reads the code as 0.
        edtVendedor->setCurrentIndex(marcado("chkVend_zero_cond") ? -1 : (edtVendedor->count() > 0 ? 0 : -1));
    }
    // A return always brings its goods back: the box is ticked and hidden.
    chk_cond_Faturado->setVisible(!m_devolucao);
    chkOrcamen->setVisible(!m_devolucao);
    chkValor->setVisible(!m_devolucao);
    Et_titulo_do_condicional->setText(m_devolucao ? QStringLiteral("Devolução") : QStringLiteral("Condicional"));
    focaMercadorias();
}

// Puts the boxes back to the shop's settings after the items are gone. A return ignores the
// settings: no quotation, values printed, always billed.
void TfrmCondicionalBD_V2::ZeraComponentes()
{
    ZeraItens();
    chkOrcamen->setChecked(!m_devolucao && marcado("chkTituloCond"));
    chkValor->setChecked(!m_devolucao && marcado("chkVlrUniCond"));
    chk_cond_Faturado->setChecked(m_devolucao || marcado("chkCondFaturado"));
}

// Gathers the document without writing anything. It runs twice in one close, for the check and for
// the store, and needs the dialog made by FormActivate(). The const_casts are there because
// walking the item table moves its cursor, which ends past the last row.
vk::condicional::Documento TfrmCondicionalBD_V2::documento() const
{
    const Tfrm_PDV_Fechamento& f = *m_fechamento;
    auto& t = const_cast<vk::db::MemTable&>(tblItensPacote);
    const auto c = [&](const char* n) { return t.FieldByName(QLatin1String(n)); };
    vk::condicional::Documento d;
    d.devolucao = m_devolucao;
    d.faturar = m_devolucao || chk_cond_Faturado->isChecked();
    d.orcamento = chkOrcamen->isChecked();
    d.semValor = chkValor->isChecked();
    d.comoPacote = !m_devolucao && marcado("chkGrv_Cond_Pcte");
    d.gravaFlex = marcado("chkVlrFlex");
    auto& h = d.cabecalho;
    const vk::pedido::Totais& tt = f.totais();
    h.data = QDate::currentDate();
    h.empresa = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt() : 0;
    h.cliente = f.edtCodigoCliente->text().toInt();
    h.vendedor = edtVendedor->currentData().toInt();
    h.produtos = TotalProdutos;
    // The dialog has one adjustment value and a kind: 5.00 marked as Desconto gives desconto 5.00
    // and acrescimo 0, and the reverse for Acrescimo.
    h.acrescimo = f.ajuste() == vk::pedido::Ajuste::Acrescimo ? tt.valor : Decimal();
    h.desconto = f.ajuste() == vk::pedido::Ajuste::Desconto ? tt.valor : Decimal();
    h.subtotal = tt.subtotal;
    h.pago = tt.pago;
    h.troco = tt.troco;
    h.frete = tt.frete;
    h.comissao = vk::ui::parseDecimal(f.edtComissao->text(), vk::ui::regionalFormat()).value_or(Decimal());
    h.nome = f.edtCliente->text();
    h.endereco = f.edtEndereco->text();
    h.cidade = f.edtCidade->text();
    h.cpf = f.edtCpfCnpj->text();
    h.obs1 = f.edtObs1->text();
    h.obs2 = f.edtObs2->text();
    h.operador = edtVendedor->currentText();
    // The price table is the first character of the label, so a text starting with 2 gives table 2
    // and one that starts with no digit gives 0.
    h.tabela = lblpreco->text().left(1).toInt();
    if (marcado("chkTransportadorCond")) h.transportador = f.edtTransportador->currentData().toInt();
    if (h.cliente > 0 && m_ctx.receber)
        h.fone = vk::pedido::clienteAtivo(*m_ctx.receber, h.cliente).value(QStringLiteral("FONE1")).toString().trimmed();
    const bool serial = marcado("chkSerial");
    for (t.First(); !t.Eof(); t.Next()) {
        // Rows without a positive item number stay out of the document.
        if (c("Nro_Item").AsInteger() <= 0) continue;
        vk::pacote::Item i;
        i.numero = c("Nro_Item").AsInteger();
        i.produto = c("cod_MEr").AsInteger();
        i.apelido = c("Ape_Mer").AsString();
        i.grade = c("grade").AsString();
        i.idGrade = c("ID_GRADE").AsInteger();
        i.quantidade = c("qtd_ven").AsDecimal();
        i.unitario = c("vlr_uni").AsDecimal();
        i.subtotal = c("sub_tot").AsDecimal();
        i.complemento = serial ? vk::pacote::complementoItem(c("serialnumber").AsString(), c("F6").AsBoolean()) : QString();
        i.aliquota = c("aliquota").AsString();
        i.tabela = c("nro_Tab").AsInteger();
        d.itens << i;
    }
    // Payment forms left at zero are not stored, and an empty instalment mark is written as N.
    for (const vk::pedido::Forma& fp : const_cast<Tfrm_PDV_Fechamento&>(f).formas())
        if (fp.valor > 0) d.pagamentos << vk::pacote::Pagamento{fp.codigo, fp.valor, fp.temParcelas.isEmpty() ? QStringLiteral("N") : fp.temParcelas};
    return d;
}

// A return asks for the customer whatever chkCliente says; the setting for returns without one
// goes along as a separate flag for the rule to weigh.
QStringList TfrmCondicionalBD_V2::podeGravar_condicional() const
{
    vk::condicional::Exigencias e;
    e.clienteObrigatorio = m_devolucao || marcado("chkCliente");
    e.devolucaoSemCliente = marcado("chkDevol_s_Cli");
    e.transportador = marcado("chkTransportadorCond");
    return vk::condicional::podeGravar(documento(), e);
}

// The steps depend on their order: copy seller and customer to the dialog, take the payment, copy
// the choices back, check, store, print, clear. Each exit before the clearing leaves the posted
// items on screen.
void TfrmCondicionalBD_V2::Fecharpagamento1Click()
{
    if (!(TotalProdutos > 0)) {
        MensagemBotao(QStringLiteral("Aviso"), QStringLiteral("Não há nenhum item vendido."), 3, 0);
        return;
    }
    // A row still being typed is dropped, so documento() walks posted rows only.
    if (editando()) tblItensPacote.Cancel();
    Tfrm_PDV_Fechamento& f = *m_fechamento;
    const int vendedor = edtVendedor->currentData().toInt();
    f.edtVendedor->setCurrentIndex(f.edtVendedor->findData(vendedor));
    if (CodCliente > 0) {
        f.edtCodigoCliente->setText(QString::number(CodCliente));
        // Setting the text by code does not leave the field, so the exit handler is called by
        // hand.
        f.edtCodigoClienteExit();
    }
    f.edtTotalProdutos->setText(textoValor(TotalProdutos));
    f.Calcula_totais(true);
    painel("print_l", QString());
    painel("print_d", QStringLiteral("Sub-total: ") + TotalProdutos.round(2).toString());
    f.chk_cond_Faturado->setVisible(chk_cond_Faturado->isVisible());
    f.chk_cond_Faturado->setChecked(chk_cond_Faturado->isChecked());
    if (vk::ui::execModal(f) != 1) {
        focaMercadorias();
        return;
    }
    // The seller may have been changed in the dialog. It is copied back because documento() reads
    // it from this form, and only if this form's list has it. The check below must therefore come
    // after these two lines.
    if (edtVendedor->findData(f.edtVendedor->currentData()) >= 0) edtVendedor->setCurrentIndex(edtVendedor->findData(f.edtVendedor->currentData()));
    chk_cond_Faturado->setChecked(m_devolucao || f.chk_cond_Faturado->isChecked());
    if (const QStringList rejeitados = podeGravar_condicional(); !rejeitados.isEmpty()) {
        MensagemBotao(QStringLiteral("Aviso"), QStringLiteral("Campos rejeitados:\r\n") + rejeitados.join(QStringLiteral("\r\n")), 3, 0);
        focaMercadorias();
        return;
    }
    if (!Grava_condicional()) {
        // The document stays on screen as it was typed.
        focaMercadorias();
        return;
    }
    f.painelNfce_fechar(QStringLiteral("Condicional"), memoPainel);
    Tger_uteis* u = m_ctx.dialogosEmUso();
    if (u) {
        if (!m_devolucao) {
            if (u->Confirma(QStringLiteral("Imprimir cupom condicional ?"), QStringLiteral("Pergunta"), 12))
                Print_Documento_Condicional(UltimoPacote, QStringLiteral("n"), QStringLiteral("Condicional"));
            if (marcado("chkBotaoFichaProduto") && u->Confirma(QStringLiteral("Imprimir condicional composto?"), QStringLiteral("Pergunta"), 12))
                PrintCondicional_Produto_Composto(UltimoPacote);
        } else if (u->Confirma(QStringLiteral("Imprimir devolução ?"), QStringLiteral("Pergunta"), 12)) {
            Print_Documento_Condicional(UltimoPacote, QStringLiteral("n"), QStringLiteral("Devolucao"));
        }
    }
    // Cleared last, once the printing is done. UltimoPacote is not reset, so the last number can
    // still be read.
    f.ZeraComponentes();
    ZeraComponentes();
    focaMercadorias();
}

bool TfrmCondicionalBD_V2::Grava_condicional()
{
    if (!m_ctx.aplicativo || !m_ctx.funcoesEmUso()) return false;
    vk::condicional::Documento d = documento();
    d.registraCliente = !m_devolucao;
    // A return's credit is offered for a registered customer unless the shop never gives one.
    Tger_uteis* u = m_ctx.dialogosEmUso();
    // The conditions are tested from left to right, so the question appears only when a credit is
    // possible. Without the dialogs service no credit is given.
    d.lancaCredito = m_devolucao && !m_semCredito && d.cabecalho.cliente > 0 && u &&
                     u->Confirma(QStringLiteral("Lancar crédito para o cliente ?"), QStringLiteral("Pergunta"), 12);
    int numero = 0;
    const vk::Gravacao g = vk::condicional::grava(m_ctx, *m_ctx.funcoesEmUso(), d, &numero);
    if (!g) {
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return false;
    }
    // Set only after a successful store; after a failure it still holds the previous document's
    // number.
    UltimoPacote = numero;
    return true;
}

// The kind chooses which settings give the model, the port and the copy text; the model then
// chooses between the two print routines.
void TfrmCondicionalBD_V2::Print_Documento_Condicional(int numero, const QString& flagValores, const QString& tipo)
{
    const bool devolve = tipo == QLatin1String("Devolucao");
    const auto s = devolve ? m_impressor.saida(QStringLiteral("edtModeloDevolucao"), QStringLiteral("edtPortaDevolucao"), QStringLiteral("memo_imp_pcs_Devol"))
                           : m_impressor.saida(QStringLiteral("Modelo_condicional"), QStringLiteral("edtPortaCondicional"), QStringLiteral("memo_imp_pcs_Cond"));
    if (s.modelo == 2 || s.modelo == 3 || s.modelo == 8 || s.modelo == 9) {
        m_impressor.PrintCondicional_Local(numero, s.modelo, flagValores, tipo, s.porta);
    } else {
        const QString mensagem = devolve || !m_ctx.config ? QString() : m_ctx.config->Busca_Valor_ReferenciaMemo(QStringLiteral("Mens_condicional"));
        // A modeloPc above zero takes the place of the model: with model 5 and modeloPc 0 the roll
        // print gets 5, with modeloPc 4 it gets 4.
        m_impressor.Print_Pacote_ou_Condicional_em_bobina(numero, s.modeloPc > 0 ? s.modeloPc : s.modelo, mensagem, flagValores, tipo, s.porta,
                                                          marcado("chkPrintCopia_Cond") ? 2 : 1);
    }
    if (!m_impressor.erro.isEmpty()) vk::ui::ShowMessage(m_impressor.erro);
}

// A report set in relatorio is preferred to the program's own; with neither, or without the
// database, nothing is printed and nothing is said.
void TfrmCondicionalBD_V2::PrintCondicional_Produto_Composto(int numero)
{
    TfrmRdp* r = relatorio ? relatorio : frmRdp;
    if (!r || !m_ctx.aplicativo) return;
    vk::condicional::imprimeComposto(*r, *m_ctx.aplicativo, m_ctx.config, numero, true);
}
