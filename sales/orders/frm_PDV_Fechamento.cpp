/*
 * Builds the payment dialog that closes a sale, a conditional sale or a return, and keeps the
 * figures of that close. The amounts live twice: as text in the fields and in gridPgto, and as
 * numbers in m_totais and m_formas. Calcula_totais reads the fields, hands the numbers to
 * calculaTotais and writes the result back through mostraTotais, while leGrade must bring the grid
 * amounts into m_formas first. Leaving a field runs its exit method from eventFilter, which also
 * drives Enter, F9, F10 and Escape. The dialog ends with result 1 only through fechaConfirmado;
 * the buttons and keys that give up end it with 2.
 */
#include "frm_PDV_Fechamento.h"

#include <sales/orders/rules/ConsultasPedido.h>

#include <base/frmfuncvkq.h>
#include <core/Mensagens.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/PainelCupom.h>
#include <core/ger_uteis.h>
#include <core/rules/PacoteVenda.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::pedido;

namespace {

QLineEdit* edit(QWidget* pai, const char* nome, bool leitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(leitura);
    e->setFixedHeight(24);
    return e;
}

} // namespace

Tfrm_PDV_Fechamento::Tfrm_PDV_Fechamento(const Contexto& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frm_PDV_Fechamento"));
    auto* v = new QVBoxLayout(this);
    v->setSpacing(4);
    auto* barra = new QHBoxLayout;
    // The buttons take no focus, so clicking one leaves the cursor in the current field and does
    // not run that field's exit method. With autoDefault off, Enter in a field does not press a
    // button either; Enter is left to eventFilter.
    const auto botao = [&](QPushButton*& b, const char* nome, const char* texto) {
        b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    };
    botao(btnVoltar, "btnVoltar", "Voltar");
    botao(btnConfirma, "btnConfirma", "Confirma pagamento");
    botao(btnCancela, "btnCancela", "Cancela pagamento");
    for (QPushButton* b : {btnVoltar, btnConfirma, btnCancela}) barra->addWidget(b);
    barra->addStretch();
    v->addLayout(barra);

    auto* g = new QGridLayout;
    g->setVerticalSpacing(2);
    v->addLayout(g);
    int linha = 0;
    // Adds one labelled row and moves linha on. The label and the field go into m_linhas as a
    // pair, which is how Ajustar_Linhas_do_form later hides or shows both. The extra widget is not
    // in the pair, so a button beside a hidden field has to be hidden by itself.
    const auto poe = [&](const char* rotulo, QWidget* w, QWidget* extra = nullptr) {
        auto* l = new QLabel(QString::fromUtf8(rotulo), this);
        l->setBuddy(w);
        g->addWidget(l, linha, 0);
        g->addWidget(w, linha, 1, 1, extra ? 1 : 2);
        if (extra) g->addWidget(extra, linha, 2);
        m_linhas << QPair<QWidget*, QWidget*>(l, w);
        ++linha;
        return l;
    };
    edtTotalProdutos = edit(this, "edtTotalProdutos", true);
    poe("Total dos produtos", edtTotalProdutos);
    edtDescAcres = new QComboBox(this);
    edtDescAcres->setObjectName(QStringLiteral("edtDescAcres"));
    // The order of these entries is a contract: ajuste() and the captions in edtDescAcresChange
    // both go by the index, 0 for none, 1 for discount, 2 for surcharge.
    edtDescAcres->addItems({QStringLiteral("n/d"), QStringLiteral("Desc"), QStringLiteral("Acres")});
    edt_p_D_A = edit(this, "edt_p_D_A");
    edtVlr_D_A = edit(this, "edtVlr_D_A");
    auto* ajusteLinha = new QWidget(this);
    auto* h = new QHBoxLayout(ajusteLinha);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edtDescAcres);
    h->addWidget(new QLabel(QStringLiteral("%"), ajusteLinha));
    h->addWidget(edt_p_D_A);
    h->addWidget(new QLabel(QStringLiteral("Valor"), ajusteLinha));
    h->addWidget(edtVlr_D_A);
    lblDescAcres = poe("Acréscimo  / Desconto", ajusteLinha);
    edtFrete = edit(this, "edtFrete");
    poe("Frete", edtFrete);
    edtSubtotal = edit(this, "edtSubtotal", true);
    poe("Sub total", edtSubtotal);
    // Kept out of the grid layout and hidden: it holds the paid sum as text for mostraTotais and
    // ZeraComponentes without showing it to the user.
    edtSomaValorPago = edit(this, "edtSomaValorPago", true);
    edtSomaValorPago->hide();
    gridPgto = new QTableWidget(this);
    gridPgto->setObjectName(QStringLiteral("gridPgto"));
    gridPgto->setColumnCount(3);
    gridPgto->horizontalHeader()->hide();
    gridPgto->verticalHeader()->hide();
    gridPgto->setShowGrid(false);
    gridPgto->setFixedSize(395, 202);
    gridPgto->setColumnWidth(0, 30);
    gridPgto->setColumnWidth(1, 220);
    gridPgto->setColumnWidth(2, 120);
    QFont fg = gridPgto->font();
    fg.setPointSize(13);
    gridPgto->setFont(fg);
    gridPgto->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
    gridPgto->setTabKeyNavigation(true);
    gridPgto->installEventFilter(this);
    g->addWidget(gridPgto, linha++, 1, 1, 2);
    edtTroco = edit(this, "edtTroco", true);
    poe("Troco", edtTroco);
    edtComissao = edit(this, "edtComissao");
    poe("Comissão %", edtComissao);
    edtComanda = edit(this, "edtComanda");
    lblComanda = poe("Comanda", edtComanda);
    edtCartaoFidelidade = edit(this, "edtCartaoFidelidade");
    poe("Cartão fidelidade", edtCartaoFidelidade);
    edtCodigoCliente = edit(this, "edtCodigoCliente");
    btnLocalizarCliente = new QPushButton(QStringLiteral("Localizar cliente"), this);
    btnLocalizarCliente->setObjectName(QStringLiteral("btnLocalizarCliente"));
    poe("Código do cliente", edtCodigoCliente, btnLocalizarCliente);
    edtCpfCnpj = edit(this, "edtCpfCnpj");
    poe("CPF/CNPJ", edtCpfCnpj);
    edtCliente = edit(this, "edtCliente");
    poe("Cliente", edtCliente);
    edtEndereco = edit(this, "edtEndereco");
    poe("Endereço", edtEndereco);
    edtCidade = edit(this, "edtCidade");
    poe("Cidade", edtCidade);
    edtObs1 = edit(this, "edtObs1");
    poe("Observação", edtObs1);
    edtObs2 = edit(this, "edtObs2");
    poe("", edtObs2);
    edtVendedor = new QComboBox(this);
    edtVendedor->setObjectName(QStringLiteral("edtVendedor"));
    btnLocalizarVendedor = new QPushButton(QStringLiteral("Localizar vendedor"), this);
    btnLocalizarVendedor->setObjectName(QStringLiteral("btnLocalizarVendedor"));
    poe("Vendedor", edtVendedor, btnLocalizarVendedor);
    edtTransportador = new QComboBox(this);
    edtTransportador->setObjectName(QStringLiteral("edtTransportador"));
    btnLocalizarTransportador = new QPushButton(QStringLiteral("Localizar transportador"), this);
    btnLocalizarTransportador->setObjectName(QStringLiteral("btnLocalizarTransportador"));
    poe("Transportador", edtTransportador, btnLocalizarTransportador);
    chk_cond_Faturado = new QCheckBox(QStringLiteral("Faturar venda condicional ?"), this);
    chk_cond_Faturado->setObjectName(QStringLiteral("chk_cond_Faturado"));
    g->addWidget(chk_cond_Faturado, linha++, 1, 1, 2);
    for (QPushButton* b : {btnLocalizarCliente, btnLocalizarVendedor, btnLocalizarTransportador}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The order in which Enter walks the fields, used by proximo. The event filter is installed on
    // these same widgets, so a new field needs an entry here to get Enter, F9 and its exit
    // handling.
    m_ordem = {edtTotalProdutos, edtDescAcres, edt_p_D_A, edtVlr_D_A, edtFrete, gridPgto, edtComissao, edtComanda, edtCartaoFidelidade,
               edtCodigoCliente, edtCpfCnpj, edtCliente, edtEndereco, edtCidade, edtObs1, edtObs2, edtVendedor, edtTransportador};
    for (QWidget* w : m_ordem) w->installEventFilter(this);

    // The lists: payment forms (read once, when the dialog is made), salespeople, carriers.
    if (m_ctx.aplicativo) {
        // Stays empty when no functions object is in use, and the payment forms are then read with
        // an empty name.
        QString outros;
        if (m_ctx.funcoesEmUso()) m_ctx.funcoesEmUso()->Nome_forma_Cx_outros(outros);
        m_formas = formasPagamento(*m_ctx.aplicativo, outros);
        // The code travels as the item's data, so findData and currentData work with codes and not
        // with positions. There is no blank entry here, so Qt selects the first salesperson by
        // itself as soon as the list has one.
        for (const auto& [codigo, nome] : vendedores(*m_ctx.aplicativo)) edtVendedor->addItem(nome, codigo);
        // The blank carrier with code 0 sits at index 0, the position ZeraComponentes goes back to
        // for "no carrier".
        edtTransportador->addItem(QString(), 0);
        for (const auto& [codigo, nome] : transportadores(*m_ctx.aplicativo)) edtTransportador->addItem(nome, codigo);
    }
    // Grid row i stands for m_formas[i] from here on. leGrade, mostraTotais and defineValorForma
    // rely on it, so neither side may be sorted, filtered or resized alone. Without an application
    // database there are no forms and the grid stays empty.
    gridPgto->setRowCount(int(m_formas.size()));
    for (int i = 0; i < m_formas.size(); ++i) {
        auto* c = new QTableWidgetItem(QString::number(m_formas[i].codigo));
        // Enabled without the editable flag makes the code and the name read-only. The amount item
        // in column 2 keeps the default flags and so can be typed into.
        c->setFlags(Qt::ItemIsEnabled);
        auto* n = new QTableWidgetItem(m_formas[i].nome);
        n->setFlags(Qt::ItemIsEnabled);
        gridPgto->setItem(i, 0, c);
        gridPgto->setItem(i, 1, n);
        gridPgto->setItem(i, 2, new QTableWidgetItem);
        gridPgto->item(i, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Connected after the rows are filled, so building the grid does not start a computation.
    connect(gridPgto, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // mostraTotais writes the amounts into this same column. Without the m_preenchendo test
        // each of those writes would come back here, recalculate and write again.
        if (m_preenchendo || it->column() != 2) return;
        leGrade();
        // Typing another form's amount takes back the remainder the computation put in form 1,
        // so that form 1 gets the new remainder (card 30 of 100 leaves 70 in cash).
        const int linha = it->row();
        for (vk::pedido::Forma& um : m_formas)
            if (um.codigo == 1 && linha >= 0 && linha < m_formas.size() && m_formas[linha].codigo != 1) {
                // Takes off just the automatic part and keeps what the user typed: if form 1 shows
                // 100 of which 80 were automatic, 20 remain before the new computation.
                um.valor = um.valor - m_totais.automaticoFormaUm;
                if (um.valor < 0) um.valor = Decimal();
            }
        // Cleared also when form 1 itself was typed. Its amount is then the user's own, and a
        // later entry in another form must not subtract an old remainder from it.
        m_totais.automaticoFormaUm = Decimal();
        Calcula_totais(false);
    });
    // Changing the kind of adjustment redraws only the caption; the totals follow when a field is
    // left, on Enter, or at the confirmation.
    connect(edtDescAcres, &QComboBox::currentIndexChanged, this, [this] { edtDescAcresChange(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnCancela, &QPushButton::clicked, this, [this] { done(2); });
    connect(btnConfirma, &QPushButton::clicked, this, &Tfrm_PDV_Fechamento::btnConfirmaClick);
    connect(btnLocalizarCliente, &QPushButton::clicked, this, &Tfrm_PDV_Fechamento::btnLocalizarClienteClick);
    connect(btnLocalizarVendedor, &QPushButton::clicked, this, [this] {
        if (!m_ctx.dialogosEmUso()) return;
        // A search given up or without a numeric answer converts to 0, and the current salesperson
        // then stays.
        const int c = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Vendedor")}).toInt();
        if (c > 0) escolheVendedor(c);
    });
    connect(btnLocalizarTransportador, &QPushButton::clicked, this, [this] {
        if (!m_ctx.dialogosEmUso()) return;
        const int c = m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("Transportador")}).toInt();
        if (c > 0 && edtTransportador->findData(c) >= 0) edtTransportador->setCurrentIndex(edtTransportador->findData(c));
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex, which is
    // why escolheVendedor fills the commission itself.
    connect(edtVendedor, &QComboBox::activated, this, [this] {
        if (edtComissao->isVisible() && m_ctx.aplicativo)
            poeValor(edtComissao, comissaoVendedor(*m_ctx.aplicativo, edtVendedor->currentData().toInt()));
    });
    setFixedWidth(650);
}

// Empty or unreadable text counts as zero, so callers get a usable number and no sign that the
// typing was wrong.
Decimal Tfrm_PDV_Fechamento::valor(QLineEdit* e) const
{
    return vk::ui::parseDecimal(e->text(), TfrmCadastroPadrao::formatoNumeros()).value_or(Decimal());
}

// Two decimals are written, and Calcula_totais later reads this text back. Finer digits are
// therefore lost on the way: a percentage of 3.333 goes on as 3.33.
void Tfrm_PDV_Fechamento::poeValor(QLineEdit* e, const Decimal& v) const
{
    e->setText(vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros()));
}

vk::pedido::Ajuste Tfrm_PDV_Fechamento::ajuste() const
{
    switch (edtDescAcres->currentIndex()) {
    case 1: return Ajuste::Desconto;
    case 2: return Ajuste::Acrescimo;
    default: return Ajuste::Nenhum;
    }
}

// Prepares the dialog for the next document. It also zeroes edtTotalProdutos, from which
// Calcula_totais takes the product total, so the caller must fill that field after this call and
// not before. The chosen salesperson is kept.
void Tfrm_PDV_Fechamento::ZeraComponentes()
{
    ComandaLocalizada = false;
    NroPacoteComanda = 0;
    edtComanda->setText(QStringLiteral("0"));
    lblComanda->setText(QStringLiteral("Comanda"));
    for (QLineEdit* e : {edtComissao, edtTotalProdutos, edt_p_D_A, edtVlr_D_A, edtFrete, edtSubtotal, edtSomaValorPago, edtTroco}) poeValor(e, Decimal());
    edtCodigoCliente->setText(QStringLiteral("0"));
    edtDescAcres->setCurrentIndex(0);
    for (QLineEdit* e : {edtCartaoFidelidade, edtCpfCnpj, edtCliente, edtEndereco, edtCidade, edtObs1, edtObs2}) e->clear();
    edtTransportador->setCurrentIndex(0);
    // A credit approval is for one document: the next starts without it.
    ClienteLiberado = 0;
    // Drops the automatic remainder of form 1 together with the totals; otherwise the first amount
    // typed in the next document would have the old remainder subtracted from form 1.
    m_totais = {};
    for (Forma& f : m_formas) f.valor = Decimal();
    mostraTotais();
}

// Copies the whole amount column into m_formas, with an empty, missing or unreadable cell as zero.
// Calcula_totais does not do this itself, so a caller that depends on the grid text calls this one
// first.
void Tfrm_PDV_Fechamento::leGrade()
{
    for (int i = 0; i < m_formas.size(); ++i) {
        const QTableWidgetItem* it = gridPgto->item(i, 2);
        m_formas[i].valor = it ? vk::ui::parseDecimal(it->text(), TfrmCadastroPadrao::formatoNumeros()).value_or(Decimal()) : Decimal();
    }
}

// Writes without raising m_preenchendo, so a changed amount goes through the itemChanged handler
// just like typing: the grid is read, the remainder of form 1 is taken back and the totals are
// computed. Text equal to the present one raises no signal and recalculates nothing. A row outside
// the grid is ignored.
void Tfrm_PDV_Fechamento::defineValorForma(int linha, const Decimal& v)
{
    if (linha < 0 || linha >= m_formas.size()) return;
    gridPgto->item(linha, 2)->setText(vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros()));
}

// One full round from the fields to the totals and back to the fields. The form amounts come from
// m_formas as they stand, and completaFalta goes on to calculaTotais unchanged.
void Tfrm_PDV_Fechamento::Calcula_totais(bool completaFalta)
{
    m_totais.produtos = valor(edtTotalProdutos);
    m_totais.percentual = valor(edt_p_D_A);
    m_totais.valor = valor(edtVlr_D_A);
    m_totais.frete = valor(edtFrete);
    calculaTotais(m_totais, ajuste(), UsaFrete, m_formas, completaFalta);
    TemFormaAPrazo = m_totais.temFormaAPrazo;
    // Selecionacliente hands this amount to the credit limit test, so the totals have to be
    // current before a customer is tested.
    ValorAPrazo = m_totais.valorAPrazo;
    mostraTotais();
}

// Shows m_totais and m_formas without touching them. The guard must be raised before the first
// grid write and lowered after the last, or the writes would be taken for typing.
void Tfrm_PDV_Fechamento::mostraTotais()
{
    m_preenchendo = true;
    poeValor(edt_p_D_A, m_totais.percentual);
    poeValor(edtVlr_D_A, m_totais.valor);
    poeValor(edtFrete, m_totais.frete);
    poeValor(edtSubtotal, m_totais.subtotal);
    poeValor(edtSomaValorPago, m_totais.pago);
    poeValor(edtTroco, m_totais.troco);
    // A form without an amount shows an empty cell instead of a zero; leGrade reads the empty cell
    // as zero again, so nothing changes on the round trip.
    for (int i = 0; i < m_formas.size(); ++i)
        gridPgto->item(i, 2)->setText(m_formas[i].valor > 0 ? vk::ui::formatNumber(m_formas[i].valor, 2, TfrmCadastroPadrao::formatoNumeros()) : QString());
    m_preenchendo = false;
}

// Hides the optional rows first and then shows those the mode and the settings ask for. It relies
// on flags that showEvent has just read, and it changes some of them, so it is meant to run once
// per dialog.
void Tfrm_PDV_Fechamento::Ajustar_Linhas_do_form()
{
    const auto mostra = [this](QWidget* w, bool sim) {
        // A row is found by the very widget given to poe. The grid and the conditional check box
        // were placed without it and cannot be switched this way.
        for (auto& [l, c] : m_linhas)
            if (c == w) {
                l->setVisible(sim);
                c->setVisible(sim);
            }
    };
    for (QWidget* w : {static_cast<QWidget*>(edtComissao), static_cast<QWidget*>(edtComanda), static_cast<QWidget*>(edtCartaoFidelidade),
                       static_cast<QWidget*>(edtFrete), static_cast<QWidget*>(edtTransportador)})
        mostra(w, false);
    chk_cond_Faturado->hide();
    btnLocalizarTransportador->hide();
    if (modo() == QLatin1String("pacote_venda")) {
        UsaTransportador = false;
        mostra(edtFrete, UsaFrete);
        mostra(edtComanda, UsaComanda);
        mostra(edtCartaoFidelidade, UsaCartaoFidelidade);
    } else {
        mostra(edtComissao, true);
        chk_cond_Faturado->setVisible(modo() == QLatin1String("condicional"));
        mostra(edtTransportador, UsaTransportador);
        btnLocalizarTransportador->setVisible(UsaTransportador);
        // Cleared only after the row and its button have used it. Later code asks edtTransportador
        // for its visibility instead of this flag, as the Enter handling does.
        UsaTransportador = false;
        // Must come before the row is shown or hidden. The flag also goes to calculaTotais, so a
        // return drops the freight there as well as on screen.
        if (modo() == QLatin1String("devolucao")) UsaFrete = false;
        mostra(edtFrete, UsaFrete);
    }
    adjustSize();
}

// The mode, the title and the settings are read on the first show only; a later change of the
// configuration needs a new dialog. The later part runs on each show.
void Tfrm_PDV_Fechamento::showEvent(QShowEvent* e)
{
    if (m_primeira) {
        m_primeira = false;
        const QString m = modo();
        setWindowTitle(m == QLatin1String("condicional")  ? QStringLiteral("Fechamento Condicional")
                       : m == QLatin1String("devolucao") ? QStringLiteral("Fechamento de Devolução")
                                                          : QStringLiteral("Fechamento Pedido de venda"));
        // Without a configuration object each option counts as switched off.
        const auto marcado = [this](const char* chave) {
            return m_ctx.config && TextoParaBooleano(m_ctx.config->Busca_Valor_Referencia(QLatin1String(chave)));
        };
        UsaTransportador = marcado("chkTransportadorCond");
        UsaFrete = marcado("chkFrete");
        UsaComanda = marcado("chkComanda");
        UsaCartaoFidelidade = marcado("chkcartao_fid");
        Ajustar_Linhas_do_form();
    }
    // While this is false the exit methods of the customer code, the card and the document return
    // at once, so unlocking the fields cannot start a customer search.
    CamposLiberados = false;
    camposCliente(true, false);
    CamposLiberados = true;
    // A comanda number already in the field is looked up now, so its customer and notes are on
    // screen from the start. The focus that the lookup may give to the customer name is taken over
    // by the last line of this method.
    if (modo() == QLatin1String("pacote_venda") && UsaComanda && edtComanda->text().toInt() > 0) edtComandaExit();
    QDialog::showEvent(e);
    edtTotalProdutos->setFocus();
}

// Locks or opens the four fields that describe the customer. The code and the card number are left
// alone, because they are the way to choose another customer.
void Tfrm_PDV_Fechamento::camposCliente(bool editaveis, bool limpa)
{
    for (QLineEdit* e : {edtCpfCnpj, edtCliente, edtEndereco, edtCidade}) {
        e->setReadOnly(!editaveis);
        if (limpa) e->clear();
    }
}

void Tfrm_PDV_Fechamento::escolheVendedor(int codigo)
{
    const int i = edtVendedor->findData(codigo);
    // A code missing from the list, such as a salesperson no longer offered, leaves the present
    // choice and commission as they are.
    if (i < 0) return;
    edtVendedor->setCurrentIndex(i);
    if (edtComissao->isVisible() && m_ctx.aplicativo) poeValor(edtComissao, comissaoVendedor(*m_ctx.aplicativo, codigo));
}

// Loads an active customer into the fields and decides whether the document may go to that
// customer. False has two meanings: the customer was not found, and the fields are cleared, or the
// credit test refused, and the data stay on screen. Callers that must tell them apart need to look
// at the fields.
bool Tfrm_PDV_Fechamento::Selecionacliente(int codigo)
{
    const QVariantMap c = m_ctx.receber ? clienteAtivo(*m_ctx.receber, codigo) : QVariantMap();
    if (c.isEmpty()) {
        MensagemBotao(QStringLiteral("Mensagem"), QStringLiteral("Cliente não localizado"), 3, 0);
        edtCodigoCliente->setText(QStringLiteral("0"));
        edtCartaoFidelidade->clear();
        camposCliente(true, true);
        return false;
    }
    const auto t = [&](const char* col) { return c.value(QLatin1String(col)).toString().trimmed(); };
    edtCodigoCliente->setText(QString::number(codigo));
    edtCpfCnpj->setText(t("TIPOCLI") == QLatin1String("J") ? t("CNPJ") : t("CPF"));
    edtCliente->setText(t("NOME"));
    edtEndereco->setText(t("ENDERECO"));
    // The state is appended only when there is one: "Recife / PE", otherwise just "Recife".
    edtCidade->setText(t("UF").isEmpty() ? t("CIDADE") : t("CIDADE") + QStringLiteral(" / ") + t("UF"));
    if (c.value(QStringLiteral("COD_VEN")).toInt() > 0) escolheVendedor(c.value(QStringLiteral("COD_VEN")).toInt());
    if (edtCartaoFidelidade->isVisible()) edtCartaoFidelidade->setText(t("NRO_CARTAO"));
    // Outside approval mode finding the customer is enough, and the code is recorded as approved
    // so that fechaConfirmado does not look it up again.
    if (!modoAprovacao()) {
        ClienteLiberado = codigo;
        return true;
    }
    if (codigo == ClienteLiberado) return true;
    // Withdrawn before the test, so a refusal leaves no earlier approval standing. A missing
    // functions or dialogs object also ends as a refusal.
    ClienteLiberado = 0;
    if (m_ctx.funcoesEmUso() && m_ctx.dialogosEmUso() && m_ctx.funcoesEmUso()->TestaLimCredito(codigo, ValorAPrazo, *m_ctx.dialogosEmUso())) {
        ClienteLiberado = codigo;
        return true;
    }
    return false;
}

// Decides between a registered customer and typed data. A code that is accepted locks the customer
// fields; one that fails goes back to 0 and leaves them open, and an empty or zero code also
// clears them.
void Tfrm_PDV_Fechamento::edtCodigoClienteExit()
{
    if (!CamposLiberados) return;
    const int codigo = edtCodigoCliente->text().trimmed().toInt();
    if (codigo > 0) {
        if (Selecionacliente(codigo)) {
            camposCliente(false, false);
            edtCidade->setFocus();
        } else {
            edtCodigoCliente->setText(QStringLiteral("0"));
            camposCliente(true, false);
            edtCpfCnpj->setFocus();
        }
        return;
    }
    edtCodigoCliente->setText(QStringLiteral("0"));
    camposCliente(true, true);
    edtCpfCnpj->setFocus();
}

void Tfrm_PDV_Fechamento::edtCartaoFidelidadeExit()
{
    if (!CamposLiberados || !UsaCartaoFidelidade) return;
    if (edtCartaoFidelidade->text().trimmed().isEmpty()) {
        // No card is not an error: the fields open for typing and what they hold is kept.
        camposCliente(true, false);
        return;
    }
    // The card is bound, never spliced into the search.
    const int codigo = m_ctx.receber ? clientePorCartao(*m_ctx.receber, edtCartaoFidelidade->text().trimmed()) : 0;
    if (codigo > 0) {
        edtCodigoCliente->setText(QString::number(codigo));
        Selecionacliente(codigo);
        edtCidade->setFocus();
        camposCliente(false, false);
    } else {
        edtCodigoCliente->setText(QStringLiteral("0"));
        edtCartaoFidelidade->clear();
        edtCodigoCliente->setFocus();
        camposCliente(true, true);
    }
}

void Tfrm_PDV_Fechamento::edtCpfCnpjExit()
{
    // A customer already chosen by code wins over the document, so leaving this field cannot
    // replace that customer.
    if (!CamposLiberados || edtCodigoCliente->text().toInt() > 0 || SoNumeros(edtCpfCnpj->text()).isEmpty() || !m_ctx.receber) return;
    const auto documento = documentoCliente(edtCpfCnpj->text());
    if (!documento) return;
    const int codigo = clientePorDocumento(*m_ctx.receber, *documento);
    // An unknown document leaves the typed data in place with code 0, so the sale can go on with a
    // customer who is not registered.
    if (codigo <= 0) return;
    edtCodigoCliente->setText(QString::number(codigo));
    Selecionacliente(codigo);
}

void Tfrm_PDV_Fechamento::btnLocalizarClienteClick()
{
    if (!m_ctx.dialogosEmUso()) return;
    QStringList argumentos{QStringLiteral("Cliente")};
    const QString doc = edtCpfCnpj->text().trimmed(), nome = edtCliente->text().trimmed();
    // The name goes before the document as the search key. A document counts as CPF with up to 11
    // digits and no point in third place: "123.456" is searched as CPF, while "12.345" has only 5
    // digits but the point of a CNPJ mask, so it is searched as CNPJ.
    if (!nome.isEmpty()) argumentos << QStringLiteral("nome") << nome;
    else if (!doc.isEmpty()) argumentos << (SoNumeros(doc).size() <= 11 && doc.mid(2, 1) != QLatin1String(".") ? QStringLiteral("cpf") : QStringLiteral("Cnpj")) << doc;
    const int codigo = m_ctx.dialogosEmUso()->Busca_dados_padrao(argumentos).toInt();
    if (codigo <= 0) return;
    edtCodigoCliente->setText(QString::number(codigo));
    edtCodigoClienteExit();
}

void Tfrm_PDV_Fechamento::edtComandaExit()
{
    if (!edtComanda->isVisible() && !UsaComanda) return;
    // Both results are reset before anything else, so each early return below leaves "no package"
    // and not the package of a comanda typed earlier.
    ComandaLocalizada = false;
    NroPacoteComanda = 0;
    // Only the digits count. A number too large for an int converts to 0 and is treated like no
    // comanda.
    const int comanda = SoNumeros(edtComanda->text()).toInt();
    if (comanda <= 0) {
        edtComanda->setText(QStringLiteral("0"));
        lblComanda->setText(QStringLiteral("Comanda"));
        return;
    }
    const int pacote = m_ctx.aplicativo ? vk::pacote::pacoteDaComanda(*m_ctx.aplicativo, comanda) : 0;
    if (pacote <= 0) {
        lblComanda->setText(QStringLiteral("Comanda (nova)"));
        return;
    }
    // The database pointer needs no test here: without it pacote is 0 and the method has already
    // returned.
    const QVariantMap c = vk::pacote::cabecalho(*m_ctx.aplicativo, pacote);
    const auto t = [&](const char* col) { return c.value(QLatin1String(col)).toString().trimmed(); };
    NroPacoteComanda = pacote;
    ComandaLocalizada = true;
    // The customer comes from the package's own header and not from the customer record, so
    // Selecionacliente does not run and ClienteLiberado is unchanged. A code that differs from it
    // is still checked when the close is confirmed.
    edtCodigoCliente->setText(QString::number(c.value(QStringLiteral("COD_CLI")).toInt()));
    edtCpfCnpj->setText(t("CPF_CLI"));
    edtCliente->setText(t("NOM_CLI"));
    edtEndereco->setText(t("END_CLI"));
    edtCidade->setText(t("LINHA_OBS3"));
    edtObs1->setText(t("OBS1"));
    edtObs2->setText(t("OBS2"));
    lblComanda->setText(QStringLiteral("Comanda (localizada)"));
    edtCliente->setFocus();
}

void Tfrm_PDV_Fechamento::edtDescAcresChange()
{
    static const char* const rotulos[] = {"Acréscimo  / Desconto", "(-) Desconto", "(+) Acréscimo"};
    // qBound turns the index -1 of a box without selection into the neutral caption instead of
    // reading outside the array.
    lblDescAcres->setText(QString::fromUtf8(rotulos[qBound(0, edtDescAcres->currentIndex(), 2)]));
}

void Tfrm_PDV_Fechamento::edtPercentualExit()
{
    // The amount is derived from the percentage only when a discount or surcharge is chosen; the
    // totals are computed in either case.
    if (ajuste() != Ajuste::Nenhum) poeValor(edtVlr_D_A, valorDoPercentual(valor(edtTotalProdutos), valor(edt_p_D_A)));
    Calcula_totais(false);
}

void Tfrm_PDV_Fechamento::edtValorExit()
{
    if (ajuste() != Ajuste::Nenhum) poeValor(edt_p_D_A, percentualDoValor(valor(edtVlr_D_A), valor(edtSubtotal)));
    Calcula_totais(false);
}

// Returns the text of what is missing, or an empty string when the close may go on. A box without
// selection gives code 0 and is refused too.
QString Tfrm_PDV_Fechamento::Confere_fechamentos()
{
    if (edtVendedor->currentData().toInt() <= 0 || edtVendedor->currentText().trimmed().isEmpty()) return QStringLiteral("Vendedor não informado");
    return {};
}

void Tfrm_PDV_Fechamento::btnConfirmaClick()
{
    const QString falta = Confere_fechamentos();
    if (!falta.isEmpty()) {
        if (m_ctx.dialogosEmUso()) {
            // The three calls belong together and in this order: empty the list, add the missing
            // field, then show it under the heading.
            m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("LIMPAR"), QString());
            m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("MONTAR"), falta);
            m_ctx.dialogosEmUso()->MensagemObrigatorio(QStringLiteral("TESTAR"), QStringLiteral("Campos rejeitados:"));
        } else {
            vk::ui::ShowMessage(QStringLiteral("Campos rejeitados:\r\n") + falta);
        }
        return;
    }
    // Only the button asks this question; F9 and Enter on the last field go straight to
    // fechaConfirmado. Without a dialogs object the close goes on unasked.
    if (m_ctx.dialogosEmUso() && !m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirma fechamento ?"), QStringLiteral("Pergunta"), 12)) return;
    fechaConfirmado();
}

// The common end of the confirming paths. It returns true after closing with result 1; on false
// the dialog stays open with the focus on the field to correct.
bool Tfrm_PDV_Fechamento::fechaConfirmado()
{
    // Every confirming path (button, F9, Enter on the last field) needs the salesperson.
    if (!Confere_fechamentos().isEmpty()) {
        vk::ui::ShowMessage(QStringLiteral("Campos rejeitados:\r\n") + Confere_fechamentos());
        edtVendedor->setFocus();
        return false;
    }
    // A click or F9 may come while a field still has the focus and its exit method has not run, so
    // the grid and the fields are read again before the check. The grid comes first because
    // Calcula_totais works on m_formas.
    leGrade();
    Calcula_totais(false);
    const int cliente = edtCodigoCliente->text().toInt();
    // The test of the customer is passed as a function, so confereFechamento decides whether it is
    // needed. An approved code passes without a new search or credit question; another one goes
    // through Selecionacliente. An empty message means the close is accepted.
    const QString m = confereFechamento(m_totais, m_formas, cliente, [&] { return cliente == ClienteLiberado || Selecionacliente(cliente); });
    if (!m.isEmpty()) {
        MensagemBotao(QString(), m, 3, 0);
        edtCodigoCliente->setFocus();
        camposCliente(true, false);
        return false;
    }
    done(1);
    return true;
}

// Writes the close to the receipt panel from the last computed totals, so Calcula_totais must have
// run before. Without a memo it does nothing.
void Tfrm_PDV_Fechamento::painelNfce_fechar(const QString&, QPlainTextEdit* memo)
{
    if (!memo) return;
    const auto v = [](const Decimal& d) { return textoValor(d); };
    // The total line is printed only together with an adjustment. Which of the two captions is
    // used depends on the box, since the amount itself is positive for both.
    if (m_totais.valor > 0) {
        painelNfce(m_ctx, QStringLiteral("print_d"), (ajuste() == Ajuste::Acrescimo ? QStringLiteral("Acréscimo + : ") : QStringLiteral("Desconto - : ")) + v(m_totais.valor), memo);
        painelNfce(m_ctx, QStringLiteral("print_d"), QStringLiteral("Total: ") + v(m_totais.subtotal), memo);
    }
    if (m_totais.frete > 0) painelNfce(m_ctx, QStringLiteral("print_d"), QStringLiteral("Frete: ") + v(m_totais.frete), memo);
    painelNfce(m_ctx, QStringLiteral("print_d"), QStringLiteral("Formas de pagamento: --------------------"), memo);
    for (const Forma& fo : m_formas)
        if (fo.valor > 0) painelNfce(m_ctx, QStringLiteral("print_d"), fo.nome + QStringLiteral(": ") + v(fo.valor), memo);
    if (m_totais.troco > 0) {
        painelNfce(m_ctx, QStringLiteral("print_d"), QStringLiteral("--------------------"), memo);
        painelNfce(m_ctx, QStringLiteral("print_d"), QStringLiteral("Troco: ") + v(m_totais.troco), memo);
    }
    painelNfce(m_ctx, QStringLiteral("print_l"), QString(), memo);
    // The second note is indented by 12 spaces, the length of "Observação: ", so it starts under
    // the first one. A change of that caption needs a new count.
    painelNfce(m_ctx, QStringLiteral("print_e"),
               QStringLiteral("Cliente: ") + edtCliente->text() + QStringLiteral("\r\nCPF/CNPJ: ") + edtCpfCnpj->text() +
                      QStringLiteral("\r\nEndereço: ") + edtEndereco->text() + QStringLiteral("\r\nCidade: ") + edtCidade->text() +
                      QStringLiteral("\r\nObservação: ") + edtObs1->text() + QStringLiteral("\r\n") + QString(12, QLatin1Char(' ')) + edtObs2->text(),
                  memo);
    painelNfce(m_ctx, QStringLiteral("print_l"), QString(), memo);
}

// Stores the forms that have an amount and skips the rest. A form without an instalment flag is
// stored with "N". The deletion of earlier rows and the total v are left to gravaPagamentos.
void Tfrm_PDV_Fechamento::Grava_formas_pgto(RecordApi& api, int documento, const QString& serie, const Decimal& v, const QString& modelo,
                                            bool apagaAntes)
{
    (void)serie; // the package's series is always 0
    QList<vk::pacote::Pagamento> linhas;
    for (const Forma& f : m_formas)
        if (f.valor > 0) linhas << vk::pacote::Pagamento{f.codigo, f.valor, f.temParcelas.isEmpty() ? QStringLiteral("N") : f.temParcelas};
    vk::pacote::gravaPagamentos(api, documento, modelo, linhas, apagaAntes, v);
}

// Moves to the next field of m_ordem that is visible, enabled and open for typing. With the
// customer fields locked, the search from edtCodigoCliente lands on edtObs1. A widget outside the
// list gives index -1, so the search starts at the first field. When nothing follows, the focus
// stays.
void Tfrm_PDV_Fechamento::proximo(QWidget* atual)
{
    int i = m_ordem.indexOf(atual);
    for (++i; i < m_ordem.size(); ++i)
        if (m_ordem[i]->isVisible() && m_ordem[i]->isEnabled() &&
            !(qobject_cast<QLineEdit*>(m_ordem[i]) && static_cast<QLineEdit*>(m_ordem[i])->isReadOnly() && m_ordem[i] != edtTotalProdutos)) {
            m_ordem[i]->setFocus();
            if (m_ordem[i] == gridPgto) {
                // The cursor goes to the amount of the first form with one.
                int linha = 0;
                for (int k = 0; k < m_formas.size(); ++k)
                    if (m_formas[k].valor > 0) {
                        linha = k;
                        break;
                    }
                gridPgto->setCurrentCell(linha, 2);
            }
            return;
        }
}

bool Tfrm_PDV_Fechamento::eventFilter(QObject* o, QEvent* e)
{
    auto* w = qobject_cast<QWidget*>(o);
    // The exit methods run here and the event is not consumed, so the widget still handles its own
    // loss of focus.
    if (e->type() == QEvent::FocusOut && w) {
        if (w == edtCodigoCliente) edtCodigoClienteExit();
        else if (w == edtCartaoFidelidade) edtCartaoFidelidadeExit();
        else if (w == edtCpfCnpj) edtCpfCnpjExit();
        else if (w == edtComanda) edtComandaExit();
        else if (w == edt_p_D_A) edtPercentualExit();
        else if (w == edtVlr_D_A) edtValorExit();
        else if (w == edtFrete) Calcula_totais(false);
    }
    if (e->type() != QEvent::KeyPress || !w) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Combinations with Ctrl keep their normal meaning and leave UltimaTecla as it was.
    if (k->modifiers() & Qt::ControlModifier) return QDialog::eventFilter(o, e);
    const int tecla = k->key();
    // Records Enter as 13, Tab as 9 and other keys as 0, for both Enter keys of the keyboard.
    UltimaTecla = (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) ? 13 : tecla == Qt::Key_Tab ? 9 : 0;
    if (tecla == Qt::Key_F9) {
        fechaConfirmado();
        return true;
    }
    if (tecla == Qt::Key_F10 || tecla == Qt::Key_Escape) {
        done(2);
        return true;
    }
    if (UltimaTecla != 13) return QDialog::eventFilter(o, e);
    // Enter leaving the last field closes: the carrier, or the second note when the carrier is
    // hidden.
    if (w == edtTransportador || (w == edtObs2 && !edtTransportador->isVisible())) {
        fechaConfirmado();
        return true;
    }
    // With no adjustment chosen, the percentage and the amount have nothing to receive. The search
    // starts from edtVlr_D_A, so the focus goes to the freight, or to the grid when the freight is
    // hidden.
    if (w == edtDescAcres && ajuste() == Ajuste::Nenhum) {
        Calcula_totais(false);
        proximo(edtVlr_D_A);
        return true;
    }
    proximo(w);
    // Enter is consumed, so the grid and the combo boxes do not react to it as well.
    return true;
}

// Catches the same keys when they reach the dialog itself, for example from a widget without the
// filter. Keys consumed in eventFilter do not arrive here, so the close does not run twice.
void Tfrm_PDV_Fechamento::keyPressEvent(QKeyEvent* e)
{
    if (!(e->modifiers() & Qt::ControlModifier)) {
        if (e->key() == Qt::Key_F9) return (void)fechaConfirmado();
        // Handled before QDialog, whose own Escape would end with result 0 instead of 2.
        if (e->key() == Qt::Key_F10 || e->key() == Qt::Key_Escape) return done(2);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    }
    QDialog::keyPressEvent(e);
}
