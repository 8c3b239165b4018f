/*
 * Takes a service order's total, lets the operator add or discount, split the amount over payment
 * forms and pick a salesperson, and leaves the result in `fechamento` and three output strings.
 * The constructor loads settings and lists, and prepara fills in one order. Typed text is parsed
 * into the struct first, and the grid, paid total and change are then redrawn from the struct.
 * Confirming repeats the addition and discount check, then tests the payment sum and the cheques.
 * An amount on credit also passes through the instalment dialog before confirmaGravacao validates
 * everything and accepts.
 */
#include "frmFechamentoOs.h"
#include "frmGeraParcelas.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <platform/ui/ModalDoor.h>
#include <pos/counter/frmReceberChequeDig_doCupom.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;
using namespace vk::os;

namespace {

const QString kValorInvalido = QString::fromUtf8("Valor inválido.");
// Column numbers of the grid; their order must match the header labels set in the constructor, and
// a new one also needs the column count of 5 raised there.
enum Coluna { Marca, Nome, Valor, Plano, Banco };

// Uses the same regional format that le parses, because the dialog writes amounts into its fields
// and later reads them back from there.
QString mostra(const Decimal& v)
{
    return vk::ui::formatNumber(v, 2, vk::ui::regionalFormat());
}

// A blank field reads as zero, so clearing a discount or a payment is accepted. Text that cannot
// be parsed gives no value, and callers must test for that before using the result.
std::optional<Decimal> le(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return Decimal();
    return vk::ui::parseDecimal(t, vk::ui::regionalFormat());
}

} // namespace

// The settings go into `fechamento` before the widgets are built, because caixaGeral decides the
// hidden columns, the sizes and whether the money accounts are loaded. mostraFormas comes last,
// since it needs both the grid and the cheque button.
TfrmFechamentoOs::TfrmFechamentoOs(Contexto ctx, QWidget* parent) : QDialog(parent), m_ctx(std::move(ctx))
{
    setObjectName(QStringLiteral("frmFechamentoOs"));
    setWindowTitle(QStringLiteral("Fechamento"));
    // Without a configuration store each setting reads as an empty string, so the constructor
    // still runs to its end.
    auto ajuste = [this](const char* k) {
        ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
        return c ? c->Busca_Valor_Referencia(QLatin1String(k)) : QString();
    };
    fechamento.cartoes = TextoParaBooleano(ajuste("chkCartaocredito"));
    fechamento.caixaGeral = TextoParaBooleano(ajuste("chkLib_Lanc_Cx_Geral"));
    fechamento.planoRecCli = ajuste("pc_Rec_Cli");
    // The leading "0" gives toInt a digit to read even when the setting is empty; digits "12"
    // become "012", which is still 12 in base 10.
    fechamento.contaRecDin = (QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(ajuste("pc_Rec_din"))).toInt();
    fechamento.lancaChequePre = TextoParaBooleano(ajuste("chkLancaChqPre"));
    QList<CartaoCadastro> cartoes;
    TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo);
    // With cards switched off the list stays empty, and formasIniciais builds the payment forms
    // without any registered card.
    if (fechamento.cartoes && m)
        for (const QVariantMap& c : m->linhas(QStringLiteral("CARTAO_CREDITO"), QStringLiteral("COD_CAR > 0"), {}, QStringLiteral("COD_CAR"),
                                              QStringLiteral("COD_CAR, NOM_CAR, TIPO_CAR")))
            cartoes << CartaoCadastro{c.value(QStringLiteral("COD_CAR")).toInt(), c.value(QStringLiteral("NOM_CAR")).toString().trimmed(),
                                      c.value(QStringLiteral("TIPO_CAR")).toString()};
    fechamento.formas = formasIniciais(cartoes);

    auto* campos = new QGridLayout;
    auto rotulo = [&](const QString& t, int l, int c) { campos->addWidget(new QLabel(t, this), l, c); };
    // Fields made here start at zero and have the dialog as their event filter; a field built
    // without it would not move on with Enter.
    auto edit = [&](const char* nome, int l, int c) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->installEventFilter(this);
        e->setText(mostra(Decimal()));
        campos->addWidget(e, l, c);
        return e;
    };
    rotulo(QStringLiteral("Cliente"), 0, 0);
    edtCliente = new QLabel(this);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    campos->addWidget(edtCliente, 0, 1, 1, 3);
    rotulo(QStringLiteral("Total"), 1, 0);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    campos->addWidget(lblTotal, 1, 1);
    rotulo(QStringLiteral("Vendedor"), 2, 0);
    edtVend = new QComboBox(this);
    edtVend->setObjectName(QStringLiteral("edtVend"));
    // The blank first entry carries code 0, which btnConfirmarClick refuses, so a salesperson has
    // to be picked on purpose.
    edtVend->addItem(QString(), 0);
    if (m)
        for (const QVariantMap& v : m->linhas(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN > 0"), {}, QStringLiteral("NOM_VEN"),
                                              QStringLiteral("COD_VEN, NOM_VEN")))
            edtVend->addItem(v.value(QStringLiteral("NOM_VEN")).toString().trimmed(), v.value(QStringLiteral("COD_VEN")).toInt());
    campos->addWidget(edtVend, 2, 1, 1, 3);
    const QString acres = ajuste("edtDescicaoAcres").trimmed();
    rotulo(acres.isEmpty() ? QString::fromUtf8("Acréscimo/Desconto") : acres, 3, 0);
    rotulo(QStringLiteral("Acréscimo %"), 4, 0);
    edtAc = edit("edtAc", 4, 1);
    rotulo(QStringLiteral("Valor"), 4, 2);
    edtVlrAc = edit("edtVlrAc", 4, 3);
    rotulo(QStringLiteral("Desconto %"), 5, 0);
    edtDes = edit("edtDes", 5, 1);
    rotulo(QStringLiteral("Valor"), 5, 2);
    edtVlrDes = edit("edtVlrDes", 5, 3);
    rotulo(QStringLiteral("Subtotal"), 6, 0);
    lblsub = new QLabel(this);
    lblsub->setObjectName(QStringLiteral("lblsub"));
    campos->addWidget(lblsub, 6, 1);
    rotulo(QStringLiteral("Valor pago"), 7, 0);
    edtVlrPago = edit("edtVlrPago", 7, 1);
    edtVlrPago->setReadOnly(true); // the sum of the rows
    rotulo(QStringLiteral("Troco"), 7, 2);
    lblTroco = new QLabel(this);
    lblTroco->setObjectName(QStringLiteral("lblTroco"));
    campos->addWidget(lblTroco, 7, 3);

    grid = new QTableWidget(0, 5, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QString(), QStringLiteral("Forma de pagamento"), QStringLiteral("Valor"), QStringLiteral("Plano de contas"),
                                     QStringLiteral("Conta")});
    grid->verticalHeader()->hide();
    grid->setColumnWidth(Marca, 22);
    grid->setColumnWidth(Nome, 170);
    grid->setColumnWidth(Valor, 90);
    grid->setColumnWidth(Plano, 110);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnHidden(Plano, !fechamento.caixaGeral);
    grid->setColumnHidden(Banco, !fechamento.caixaGeral);
    grid->setMinimumWidth(fechamento.caixaGeral ? 560 : 300);
    // Takes up only changes to the amount, and only those made while mostraFormas is not filling
    // the grid.
    connect(grid, &QTableWidget::cellChanged, this, [this](int l, int c) {
        if (!m_montando && c == Valor) valorDigitado(l);
    });
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { gridDblClick(); });

    pnlCaixaGeral = new QFrame(this);
    pnlCaixaGeral->setObjectName(QStringLiteral("pnlCaixaGeral"));
    pnlCaixaGeral->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QGridLayout(pnlCaixaGeral);
    pl->addWidget(new QLabel(QStringLiteral("Plano de contas"), pnlCaixaGeral), 0, 0);
    edtPlanoContas = new QLineEdit(pnlCaixaGeral);
    edtPlanoContas->setObjectName(QStringLiteral("edtPlanoContas"));
    edtPlanoContas->setMaxLength(25);
    pl->addWidget(edtPlanoContas, 0, 1);
    lblPlano2 = new QLabel(pnlCaixaGeral);
    lblPlano2->setObjectName(QStringLiteral("lblPlano2"));
    pl->addWidget(lblPlano2, 0, 2);
    pl->addWidget(new QLabel(QStringLiteral("Conta"), pnlCaixaGeral), 1, 0);
    pc_Rec_Din = new QComboBox(pnlCaixaGeral);
    pc_Rec_Din->setObjectName(QStringLiteral("pc_Rec_Din"));
    // The blank entry carries code 0 and must stay at index 0: clearing the panel selects it, and
    // btnConfirmaPlaClick reads that index as no account.
    pc_Rec_Din->addItem(QString(), 0);
    if (fechamento.caixaGeral)
        if (TdtmCaixaVKQ* cx = m_ctx.atual(&Contexto::caixa))
            for (const QVariantMap& c : cx->linhas(QStringLiteral("CONTAS_DINHEIRO"), QStringLiteral("COD_CON > 0"), {}, QStringLiteral("COD_CON"),
                                                   QStringLiteral("COD_CON, NOM_CON")))
                pc_Rec_Din->addItem(c.value(QStringLiteral("NOM_CON")).toString().trimmed(), c.value(QStringLiteral("COD_CON")).toInt());
    pl->addWidget(pc_Rec_Din, 1, 1, 1, 2);
    btnConfirmaPla = new QPushButton(QStringLiteral("Confirma"), pnlCaixaGeral);
    btnConfirmaPla->setObjectName(QStringLiteral("btnConfirmaPla"));
    btnCancelapla = new QPushButton(QStringLiteral("Cancela"), pnlCaixaGeral);
    btnCancelapla->setObjectName(QStringLiteral("btnCancelapla"));
    pl->addWidget(btnConfirmaPla, 2, 1);
    pl->addWidget(btnCancelapla, 2, 2);
    pnlCaixaGeral->hide();
    connect(btnConfirmaPla, &QPushButton::clicked, this, [this] { btnConfirmaPlaClick(); });
    // Cancelling touches only the panel, so the row keeps the accounts it already had in
    // fechamento.formas.
    connect(btnCancelapla, &QPushButton::clicked, this, [this] {
        edtPlanoContas->clear();
        pc_Rec_Din->setCurrentIndex(0);
        pnlCaixaGeral->hide();
    });

    btnConfirmar = new QPushButton(QStringLiteral("Confirmar "), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmaFormas = new QPushButton(QStringLiteral("Confirma formas pagamento"), this);
    btnConfirmaFormas->setObjectName(QStringLiteral("btnConfirmaFormas"));
    btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnLancaCheque = new QPushButton(QString::fromUtf8("Lançar cheques"), this);
    btnLancaCheque->setObjectName(QStringLiteral("btnLancaCheque"));
    btnLancaCheque->hide(); // only while "CHEQUE PRE" has a value
    connect(btnLancaCheque, &QPushButton::clicked, this, [this] { btnLancaChequeClick(); });
    // QDialog would otherwise treat one of these as the default button, and an Enter meant for a
    // field or a grid cell could start a confirmation.
    for (QPushButton* b : {btnConfirmar, btnConfirmaFormas, btnCancel, btnConfirmaPla, btnCancelapla, btnLancaCheque}) b->setAutoDefault(false);
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btnConfirmaFormas, &QPushButton::clicked, this, [this] { btnConfirmaFormasClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // editingFinished also fires when a field loses focus. As eventFilter consumes Enter and moves
    // the focus, the check runs through that focus change, for Tab and mouse clicks as well.
    for (QLineEdit* e : {edtAc, edtVlrAc, edtDes, edtVlrDes})
        connect(e, &QLineEdit::editingFinished, this, [this] { acrescimoDescontoExit(); });

    auto* direita = new QVBoxLayout;
    direita->addWidget(grid, 1);
    direita->addWidget(pnlCaixaGeral);
    auto* topo = new QHBoxLayout;
    topo->addLayout(campos);
    topo->addLayout(direita, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnLancaCheque);
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnConfirmaFormas);
    botoes->addWidget(btnCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(botoes);
    resize(fechamento.caixaGeral ? 1000 : 760, 460);

    // One instalment dialog is made here, owned by this one and reused at each confirmation, so
    // what was typed in it is still there when it opens again.
    parcelas = new TfrmGeraParcelas(m_ctx, this);
    mostraFormas();
}

TfrmFechamentoOs::~TfrmFechamentoOs() = default;

// Loads one order by filling the text fields and letting acrescimoDescontoExit parse them, so the
// same checks apply as for typed values. The order of the last calls matters: pagoEmDinheiro needs
// the subtotal with the addition and discount already stored, and the grid and paid total are
// drawn from what it leaves.
void TfrmFechamentoOs::prepara(const Decimal& total, const Decimal& descAcre, int codCliente, const QString& cliente, int nroOrdem,
                               const QDate& fechamentoOrdem, const QDate& entrada, const Decimal& descontoCliente)
{
    fechamento.total = total;
    m_codCliente = codCliente;
    m_cliente = cliente;
    m_ordem = nroOrdem;
    m_fechamento = fechamentoOrdem;
    m_entrada = entrada;
    edtCliente->setText(cliente);
    lblTotal->setText(QStringLiteral("R$ ") + mostra(total));
    // The order's own addition or discount comes in as one or the other.
    edtVlrAc->setText(mostra(descAcre > Decimal() ? descAcre : Decimal()));
    // With descAcre at -15 the addition shows zero and the discount 15; with +15 it is the other
    // way round.
    edtVlrDes->setText(mostra(descAcre < Decimal() ? -descAcre : Decimal()));
    // A customer percentage replaces the discount amount that the order itself brought in, but
    // leaves the order's addition in its field.
    if (descontoCliente > Decimal()) {
        edtDes->setText(mostra(descontoCliente));
        edtVlrDes->setText(mostra(valorDoPercentual(descontoCliente, total)));
    }
    acrescimoDescontoExit();
    pagoEmDinheiro(fechamento, subTotal(fechamento));
    mostraFormas();
    atualizaPago();
}

// Percentages are checked first, and one above zero overwrites the amount beside it, while zero
// leaves a typed amount alone. Both are taken from fechamento.total, so neither builds on the
// other. The struct changes only after all four fields have passed; on false it keeps its earlier
// figures and the focus goes to the refused field.
bool TfrmFechamentoOs::acrescimoDescontoExit()
{
    const auto pa = le(edtAc->text()), pd = le(edtDes->text());
    if (!pa || *pa < Decimal() || *pa > Decimal(100)) {
        avisa(kValorInvalido, edtAc);
        return false;
    }
    if (!pd || *pd < Decimal() || *pd > Decimal(100)) {
        avisa(kValorInvalido, edtDes);
        return false;
    }
    if (*pa > Decimal()) edtVlrAc->setText(mostra(valorDoPercentual(*pa, fechamento.total)));
    if (*pd > Decimal()) edtVlrDes->setText(mostra(valorDoPercentual(*pd, fechamento.total)));
    const auto a = le(edtVlrAc->text()), d = le(edtVlrDes->text());
    if (!a || *a < Decimal()) {
        avisa(kValorInvalido, edtVlrAc);
        return false;
    }
    // The discount may use up the total and the addition but no more: with a total of 100 and an
    // addition of 10, 110 passes and 110,01 is refused.
    if (!d || *d < Decimal() || *d > fechamento.total + *a) {
        avisa(kValorInvalido, edtVlrDes);
        return false;
    }
    // Both amounts are rounded to two places before they are netted, and the fields are rewritten
    // from ac and de, so the screen shows what the struct holds.
    Decimal ac = a->round(2), de = d->round(2);
    netaAcrescimoDesconto(ac, de);
    fechamento.acrescimo = ac;
    fechamento.desconto = de;
    edtVlrAc->setText(mostra(ac));
    edtVlrDes->setText(mostra(de));
    lblsub->setText(QStringLiteral("R$ ") + mostra(subTotal(fechamento)));
    atualizaPago();
    return true;
}

// Redraws the whole grid from fechamento.formas in list order. Row number and list index are
// therefore the same, which valorDigitado and the account panel depend on; sorting the grid would
// break that.
void TfrmFechamentoOs::mostraFormas()
{
    // setItem raises cellChanged. Without the flag, filling the amount column would call
    // valorDigitado, which redraws the grid again from inside this loop.
    m_montando = true;
    grid->setRowCount(int(fechamento.formas.size()));
    for (int i = 0; i < fechamento.formas.size(); ++i) {
        const FormaPagamento& f = fechamento.formas[i];
        // Cells made by this helper are read-only, which leaves the amount as the one column the
        // user can type in. The tick is not a control: it follows from an amount above zero.
        auto fixo = [](const QString& t) {
            auto* it = new QTableWidgetItem(t);
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            return it;
        };
        grid->setItem(i, Marca, fixo(f.valor > Decimal() ? QStringLiteral("✓") : QString()));
        grid->setItem(i, Nome, fixo(f.nome));
        auto* v = new QTableWidgetItem(mostra(f.valor));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(i, Valor, v);
        grid->setItem(i, Plano, fixo(f.plano));
        grid->setItem(i, Banco, fixo(f.banco));
    }
    m_montando = false;
    // Checked at each redraw, so the button comes and goes as the cheque amount is typed or
    // cleared.
    btnLancaCheque->setVisible(fechamento.lancaChequePre && valorDaForma(fechamento, QStringLiteral("CHEQUE PRE")) > Decimal());
}

void TfrmFechamentoOs::btnLancaChequeClick()
{
    // The cheque dialog is supplied from outside and may not be set. It receives the salesperson
    // selected at this moment, which is 0 while none has been picked.
    if (!chequesPre) return;
    chequesPre->CodCliente = m_codCliente;
    chequesPre->CodVendedor = edtVend->currentData().toInt();
    chequesPre->NomeCliente = m_cliente;
    vk::ui::execModal(*chequesPre);
}

void TfrmFechamentoOs::valorDigitado(int linha)
{
    // The amount is parsed out before any redraw, because mostraFormas replaces the grid items and
    // the old item pointers are deleted.
    const auto v = le(grid->item(linha, Valor)->text());
    if (!v || *v < Decimal() || *v > Decimal(999999999)) {
        avisa(kValorInvalido, grid);
        mostraFormas(); // the row keeps what it had
        grid->setCurrentCell(linha, Valor);
        return;
    }
    // The redraw after storing also updates the tick, the number format and the cheque button;
    // atualizaPago must follow the store, as it sums the list.
    fechamento.formas[linha].valor = v->round(2);
    mostraFormas();
    atualizaPago();
}

// The change is the paid sum minus the subtotal, so it is negative while money is still owed: 80
// paid against 100 shows -20, and 120 shows 20.
void TfrmFechamentoOs::atualizaPago()
{
    fechamento.pago = somaPaga(fechamento);
    edtVlrPago->setText(mostra(fechamento.pago));
    lblTroco->setText(QStringLiteral("R$ ") + mostra(fechamento.pago - subTotal(fechamento)));
}

// The focus is set after the message call, so the message window does not decide where the cursor
// ends up. Without dialogos only the focus moves.
void TfrmFechamentoOs::avisa(const QString& texto, QWidget* foco)
{
    if (m_ctx.dialogos) m_ctx.dialogos->Confirma(texto, QString::fromUtf8("Atenção"), 3);
    if (foco) foco->setFocus();
}

// Tests whether the payment covers the order. Too little is refused outright, 99,99 against 100
// for instance, while too much passes and counts as change. Cheques that differ are put to the
// operator as a question and do not block by themselves.
bool TfrmFechamentoOs::testaFormas()
{
    PrimeiraForma = primeiraForma(fechamento);
    if (somaPaga(fechamento) < subTotal(fechamento)) {
        avisa(kPagoMenor, grid);
        return false;
    }
    atualizaPago();
    // The cheque list is copied afresh at each test, since the operator may have edited it after
    // an earlier attempt; with no cheque dialog it is empty.
    fechamento.cheques = chequesPre ? chequesPre->cheques() : QList<vk::frente::ChequeDigitado>();
    // With no dialogos there is nobody to accept the difference, so the result is false.
    if (chequesDiferem(fechamento)) return m_ctx.dialogos && m_ctx.dialogos->Confirma(kChequesDiferentes, QString::fromUtf8("Atenção"), 12);
    return true;
}

// Opens the account panel for the current row, with the cash book on and an amount above zero;
// otherwise it hides it. The panel starts from the configured defaults, not from the accounts
// stored on the row.
void TfrmFechamentoOs::gridDblClick()
{
    edtPlanoContas->clear();
    pc_Rec_Din->setCurrentIndex(0);
    const int l = grid->currentRow();
    // The negative row test must come before formas[l], because currentRow is -1 when no cell is
    // current.
    if (!fechamento.caixaGeral || l < 0 || !(fechamento.formas[l].valor > Decimal())) {
        pnlCaixaGeral->hide();
        return;
    }
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    edtPlanoContas->setText(c ? c->Busca_Valor_Referencia(QStringLiteral("pc_Venda_Vista")) : QString());
    QString nome;
    if (TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso()) f->PlanoContas_NomeDoPlano(edtPlanoContas->text(), nome);
    lblPlano2->setText(nome);
    const int din = (QStringLiteral("0") + TfrmFuncoesAplicativo::soNumero(c ? c->Busca_Valor_Referencia(QStringLiteral("pc_Ven_din")) : QString())).toInt();
    // findData gives -1 for an account not in the list, and the blank entry is selected instead.
    const int i = pc_Rec_Din->findData(din);
    pc_Rec_Din->setCurrentIndex(i < 0 ? 0 : i);
    pnlCaixaGeral->show();
    edtPlanoContas->setFocus();
}

// Stores the accounts on the row that is current at the click, not on one remembered from when the
// panel opened. Nothing is stored unless the chart account is known.
void TfrmFechamentoOs::btnConfirmaPlaClick()
{
    const int l = grid->currentRow();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const QString conta = edtPlanoContas->text().trimmed();
    // Without the functions object the account cannot be checked, so it is refused like an unknown
    // one.
    if (l < 0 || !f || conta.isEmpty() || !f->tem_plano_de_Contas(conta)) {
        avisa(kPlanoInvalido, edtPlanoContas);
        return;
    }
    fechamento.formas[l].plano = conta;
    fechamento.formas[l].codBan = pc_Rec_Din->currentData().toInt();
    // Index 0 is the blank entry, so the name stays empty to go with code 0.
    fechamento.formas[l].banco = pc_Rec_Din->currentIndex() > 0 ? pc_Rec_Din->currentText() : QString();
    mostraFormas();
    pnlCaixaGeral->hide();
}

// Without credit this asks once and saves; with credit it checks the customer's limit and hands
// over to btnConfirmaFormasClick, which asks its own question after the instalments.
void TfrmFechamentoOs::btnConfirmarClick()
{
    if (edtVend->currentData().toInt() <= 0) {
        avisa(kVendedorNaoInformado, edtVend);
        return;
    }
    // The fields are parsed again here so that `fechamento` holds what is on screen; the payment
    // test must come second, as it compares against the resulting subtotal.
    if (!acrescimoDescontoExit() || !testaFormas()) return;
    const Decimal prazo = valorDaForma(fechamento, kVendaAPrazo);
    if (prazo > Decimal()) {
        TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
        Tger_uteis* d = m_ctx.dialogosEmUso();
        if (f && d && !f->TestaLimCredito(m_codCliente, Decimal(), *d)) return;
        btnConfirmaFormasClick();
        return;
    }
    // Unlike the cheque question, a missing dialogos counts as a yes here, and the closing goes
    // ahead.
    if (m_ctx.dialogos && !m_ctx.dialogos->Confirma(QStringLiteral("confirma pagamento ? "), QStringLiteral("Confirma"), 12)) return;
    confirmaGravacao();
}

// With nothing on credit there are no instalments to enter, so this only tests the forms and moves
// the focus to btnConfirmar. Otherwise it runs the instalment dialog, and cancelling that returns
// to this one with nothing saved.
void TfrmFechamentoOs::btnConfirmaFormasClick()
{
    if (!acrescimoDescontoExit() || !testaFormas()) return;
    const Decimal prazo = valorDaForma(fechamento, kVendaAPrazo);
    if (!(prazo > Decimal())) {
        btnConfirmar->setFocus();
        return;
    }
    // Disabled while the instalments are open and enabled again on each path after that, so a
    // cancelled attempt can be repeated.
    btnConfirmar->setEnabled(false);
    parcelas->prepara(prazo, QStringLiteral("OS.") + QString::number(m_ordem), m_fechamento);
    if (vk::ui::execModal(*parcelas) == QDialog::Accepted) {
        // Copied before saving, because confirmaGravacao validates `fechamento` and not the
        // instalment dialog.
        fechamento.parcelamento = parcelas->parcelamento;
        if (!m_ctx.dialogos || m_ctx.dialogos->Confirma(QStringLiteral("confirma pagamento ?"), QStringLiteral("Confirma"), 12)) confirmaGravacao();
    }
    btnConfirmar->setEnabled(true);
}

// Completes the struct, validates it and sets the output strings. accept comes last so the caller
// finds them filled when the dialog closes; false leaves the dialog open for correction.
bool TfrmFechamentoOs::confirmaGravacao()
{
    fechamento.vendedor = edtVend->currentData().toInt();
    // A salesperson without a row, or with a commission that gives no number, gets a commission of
    // zero.
    if (TdtmAplicativo* m = m_ctx.atual(&Contexto::aplicativo))
        fechamento.comissaoVendedor = vk::decimalOf(m->primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                                 {{QStringLiteral("v"), fechamento.vendedor}}, QStringLiteral("COM_VEN"))
                                                    .value(QStringLiteral("COM_VEN")))
                                          .value_or(Decimal());
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const QStringList erros = validaFechamento(fechamento, [f](const QString& p) { return f && f->tem_plano_de_Contas(p); });
    if (!erros.isEmpty()) {
        // Only the first error is shown. The cast gives both branches of the conditional one
        // pointer type, as QLineEdit and QTableWidget do not convert to each other.
        avisa(erros.first(), erros.first() == kInformeValorPago ? static_cast<QWidget*>(edtVlrPago) : grid);
        return false;
    }
    memoFormas = vk::os::memoFormas(fechamento);
    PrimeiraForma = primeiraForma(fechamento);
    // Order 1234 gives "OS.1234"; an empty string tells the caller that nothing was sold on
    // credit.
    TituloGerado = valorDaForma(fechamento, kVendaAPrazo) > Decimal() ? QStringLiteral("OS.") + QString::number(m_ordem) : QString();
    accept();
    return true;
}

// Enter acts like Tab in the fields. The key is consumed here, so it does not reach the dialog's
// own handling of Enter.
bool TfrmFechamentoOs::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
