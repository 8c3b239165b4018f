// The closing page of the invoice entry form: the totals run, the payment page ("Fechamento
// da nota": payment kind, instalments, cheques, deposit, cash-book account) and the store.
#include "frmVendasDigBDv40.h"

#include <QSet>

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmConfig.h>
#include <data/dtmReceber.h>
#include <platform/db/Field.h>
#include <platform/ui/ModalDoor.h>
#include <data/dtmGerencia.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ItemGrid.h>
#include <sales/invoices/rules/TotaisNota.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::FieldType;
using vk::notas::FormaPagamento;

namespace {

// Copies the row under the cursor into a map keyed by field name. The map is a snapshot: later
// edits or cursor moves in the table do not reach it, so the caller must place the cursor first.
QVariantMap linhaAtual(const vk::db::MemTable& t)
{
    QVariantMap r;
    for (int i = 0; i < t.FieldCount(); ++i) r.insert(t.Fields(i).name(), t.Fields(i).value());
    return r;
}

// The parent owns the box, so no caller deletes it. The object name is set from the same text as
// the member's name, which lets the box be found by name.
QLineEdit* campo(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setFixedWidth(largura);
    return e;
}
QPushButton* botaoFechamento(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}
void aviso(const QString& texto)
{
    vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

} // namespace

// Builds the whole payment page on the given tab. The two memory tables get their fields before
// CreateDataSet and are bound to their grids only afterwards. All panels must exist before the
// closing escolheForma call, because that method shows or hides each of them through its pointer.
void TfrmVendasDigBDv40::montaPagamento(QWidget* aba)
{
    auto* v = new QVBoxLayout(aba);
    lblTotais = new QLabel(aba);
    lblTotais->setObjectName(QStringLiteral("lblTotais"));
    v->addWidget(lblTotais);
    auto* hf = new QHBoxLayout;
    auto* lblFinalidade = new QLabel(QStringLiteral("Finalidade da NFE"), aba);
    lblFinalidade->setObjectName(QStringLiteral("lblFinalidade"));
    cbFinalidade = new QComboBox(aba);
    cbFinalidade->setObjectName(QStringLiteral("cbFinalidade"));
    // The order of the entries carries meaning: notaParaGravar stores the index plus one, and
    // devolucaoReferida recognises a return by index 3. The fourth entry thus has index 3 and is
    // stored as 4. An entry inserted in the middle would shift both.
    cbFinalidade->addItems({QStringLiteral("1 - Normal"), QStringLiteral("2 - Complementar"), QStringLiteral("3 - Ajuste"), QString::fromUtf8("4 - Devolução")});
    hf->addWidget(lblFinalidade);
    hf->addWidget(cbFinalidade);
    hf->addStretch();
    v->addLayout(hf);
    auto* h = new QHBoxLayout;
    v->addLayout(h, 1);

    auto* formas = new QFrame(aba);
    formas->setObjectName(QStringLiteral("pnlFormaPagamento"));
    formas->setFrameShape(QFrame::StyledPanel);
    auto* vf = new QVBoxLayout(formas);
    vf->addWidget(new QLabel(QStringLiteral("Forma de Pagamento"), formas));
    auto* grupo = new QButtonGroup(formas);
    // The outer lambda captures by reference and is used only while this method runs. The inner
    // one outlives it, so it copies the payment kind. It is tied to clicked, which fires for the
    // user's click but not for setChecked called from code.
    const auto radio = [&](QRadioButton*& r, const char* nome, const QString& texto, FormaPagamento f) {
        r = new QRadioButton(texto, formas);
        r->setObjectName(QLatin1String(nome));
        grupo->addButton(r);
        vf->addWidget(r);
        connect(r, &QRadioButton::clicked, this, [this, f] { escolheForma(f); });
    };
    radio(rdAVista, "rdAVista", QStringLiteral("Venda a vista"), FormaPagamento::AVista);
    radio(rdAPrazo, "rdAPrazo", QStringLiteral("Venda a prazo"), FormaPagamento::APrazo);
    radio(rdOutro, "rdOutro", QString::fromUtf8("Outras operações"), FormaPagamento::Outras);
    radio(rdDeposito, "rdDeposito", QString::fromUtf8("Depósito bancário"), FormaPagamento::Deposito);
    radio(rdCheque, "rdCheque", QStringLiteral("Cheque"), FormaPagamento::Cheque);
    radio(rdChequePre, "rdChequePre", QStringLiteral("Cheque - Pre"), FormaPagamento::ChequePre);
    radio(rdCredito, "rdCredito", QStringLiteral("Cartão Credito"), FormaPagamento::Credito);
    radio(rdDebito, "rdDebito", QString::fromUtf8("Cartão Débito"), FormaPagamento::Debito);
    radio(rdExtra, "rdExtra", QStringLiteral("OUTROS"), FormaPagamento::Extra);
    // Hidden until calcula_valores_totais_da_nota reads the name of the extra form and finds one
    // other than "OUTROS".
    rdExtra->setVisible(false);
    vf->addStretch();
    h->addWidget(formas);

    auto* paineis = new QVBoxLayout;
    h->addLayout(paineis, 1);

    // Instalments.
    pnlParcelas = new QFrame(aba);
    pnlParcelas->setObjectName(QStringLiteral("pnlParcelas"));
    auto* gp = new QGridLayout(pnlParcelas);
    edtParcelas = campo(pnlParcelas, "edtParcelas", 60);
    edtPeriodicidade = campo(pnlParcelas, "edtPeriodicidade", 60);
    edtEntrada = campo(pnlParcelas, "edtEntrada", 100);
    edtTaxaJuro = campo(pnlParcelas, "edtTaxaJuro", 100);
    gp->addWidget(new QLabel(QStringLiteral("Parcelas:"), pnlParcelas), 0, 0);
    gp->addWidget(edtParcelas, 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Periodicidade:"), pnlParcelas), 0, 2);
    gp->addWidget(edtPeriodicidade, 0, 3);
    gp->addWidget(new QLabel(QStringLiteral("Entrada:"), pnlParcelas), 1, 0);
    gp->addWidget(edtEntrada, 1, 1);
    gp->addWidget(new QLabel(QStringLiteral("Taxa juro ao dia:"), pnlParcelas), 1, 2);
    gp->addWidget(edtTaxaJuro, 1, 3);
    btnGerarParcelas = botaoFechamento(pnlParcelas, "btnGerarParcelas", QStringLiteral("Parcelas"));
    btnCancelaPar = botaoFechamento(pnlParcelas, "btnCancelaPar", QStringLiteral("Cancela"));
    gp->addWidget(btnGerarParcelas, 0, 4);
    gp->addWidget(btnCancelaPar, 1, 4);
    // These rows are made by btnGerarParcelasClick, corrected by verificaSomaParcelas and read by
    // notaParaGravar. The three find the fields by these names, so a rename has to be made in all
    // of them.
    tblParcelas.addField(QStringLiteral("NRO_PED"), FieldType::Integer);
    tblParcelas.addField(QStringLiteral("NRO_PAR"), FieldType::Integer);
    tblParcelas.addField(QStringLiteral("DAT_VEN"), FieldType::Date);
    tblParcelas.addField(QStringLiteral("VLR_PAR"), FieldType::Numeric, 18, 2);
    tblParcelas.addField(QStringLiteral("taxa_jd"), FieldType::Numeric, 18, 4);
    tblParcelas.CreateDataSet();
    grdParcelas = new vk::ui::ItemGrid(pnlParcelas);
    grdParcelas->setObjectName(QStringLiteral("grdParcelas"));
    grdParcelas->setDataSet(&tblParcelas);
    grdParcelas->setGridColumns({{QStringLiteral("Parcela"), QStringLiteral("NRO_PAR"), 60, true, {}},
                                 {QStringLiteral("Vencimento"), QStringLiteral("DAT_VEN"), 100, false, {}},
                                 {QStringLiteral("Valor"), QStringLiteral("VLR_PAR"), 100, false, {}}});
    // The number of rows belongs to btnGerarParcelasClick, so the grid neither adds nor removes
    // any. The user may still change due dates and values, which is why the sum is checked again
    // at confirmation.
    grdParcelas->setAllowInsert(false);
    grdParcelas->setAllowDelete(false);
    grdParcelas->setNumberFormat(m_formato);
    // Returns an empty text for an acceptable value and the message otherwise. 0.01 passes; zero,
    // a negative number or something that cannot be read as a decimal gets the message.
    grdParcelas->setCellValidator(QStringLiteral("VLR_PAR"), [](int, const QVariant& v) {
        const std::optional<Decimal> d = vk::decimalOf(v);
        return d && *d > Decimal() ? QString() : QString::fromUtf8("Valor não informado.");
    });
    grdParcelas->setMinimumHeight(150);
    gp->addWidget(grdParcelas, 2, 0, 1, 5);
    paineis->addWidget(pnlParcelas);
    connect(btnGerarParcelas, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnGerarParcelasClick);
    connect(btnCancelaPar, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnCancelaPArClick);

    // Post-dated cheques: typed in the grid, one row each.
    pnlCheques = new QFrame(aba);
    pnlCheques->setObjectName(QStringLiteral("pnlCheques"));
    auto* gc = new QGridLayout(pnlCheques);
    edtEntradaCheque = campo(pnlCheques, "edtEntradaCheque", 100);
    gc->addWidget(new QLabel(QStringLiteral("Valor de entrada:"), pnlCheques), 0, 0);
    gc->addWidget(edtEntradaCheque, 0, 1);
    btnMaisCheque = botaoFechamento(pnlCheques, "btnMaisCheque", QStringLiteral("Incluir cheque"));
    btnMenosCheque = botaoFechamento(pnlCheques, "btnMenosCheque", QStringLiteral("Eliminar cheque"));
    gc->addWidget(btnMaisCheque, 0, 2);
    gc->addWidget(btnMenosCheque, 0, 3);
    tblCheques.addField(QStringLiteral("Banco"), FieldType::Integer);
    tblCheques.addField(QStringLiteral("Agencia"), FieldType::Integer);
    tblCheques.addField(QStringLiteral("Conta"), FieldType::String, 20);
    tblCheques.addField(QStringLiteral("Cheque"), FieldType::Integer);
    tblCheques.addField(QStringLiteral("Data_Ven"), FieldType::Date);
    tblCheques.addField(QStringLiteral("vlr_che"), FieldType::Numeric, 18, 2);
    tblCheques.addField(QStringLiteral("Emitente"), FieldType::String, 50);
    tblCheques.CreateDataSet();
    grdCheques = new vk::ui::ItemGrid(pnlCheques);
    grdCheques->setObjectName(QStringLiteral("grdCheques"));
    grdCheques->setDataSet(&tblCheques);
    grdCheques->setGridColumns({{QStringLiteral("Banco"), QStringLiteral("Banco"), 50, false, {}},
                                {QStringLiteral("Agencia"), QStringLiteral("Agencia"), 60, false, {}},
                                {QStringLiteral("Conta"), QStringLiteral("Conta"), 90, false, {}},
                                {QStringLiteral("Cheque"), QStringLiteral("Cheque"), 70, false, {}},
                                {QStringLiteral("Vencimento"), QStringLiteral("Data_Ven"), 90, false, {}},
                                {QStringLiteral("Valor"), QStringLiteral("vlr_che"), 90, false, {}},
                                {QStringLiteral("Emitente"), QStringLiteral("Emitente"), 360, false, {}}});
    grdCheques->setNumberFormat(m_formato);
    // Unlike the instalments, cheques are not generated: the user adds and removes the rows, from
    // the grid or with the two buttons above it.
    grdCheques->setAllowInsert(true);
    grdCheques->setAllowDelete(true);
    grdCheques->setDeleteQuestion(QStringLiteral("Eliminar cheque ?"));
    grdCheques->setMinimumHeight(150);
    gc->addWidget(grdCheques, 1, 0, 1, 4);
    paineis->addWidget(pnlCheques);
    connect(btnMaisCheque, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnMaisChequeClick);
    connect(btnMenosCheque, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnMenosChequeClick);

    // Deposit.
    pnlDeposito = new QFrame(aba);
    pnlDeposito->setObjectName(QStringLiteral("pnlDeposito"));
    auto* hd = new QHBoxLayout(pnlDeposito);
    rbLancarCaixa = new QRadioButton(QStringLiteral("Lançar no caixa"), pnlDeposito);
    rbLancarCaixa->setObjectName(QStringLiteral("rbLancarCaixa"));
    rbLancarReceber = new QRadioButton(QStringLiteral("Lançar contas a receber  para:"), pnlDeposito);
    rbLancarReceber->setObjectName(QStringLiteral("rbLancarReceber"));
    // The cash book is the default. These two buttons have pnlDeposito as parent, not the frame of
    // payment kinds, so choosing one of them leaves the chosen payment kind alone.
    rbLancarCaixa->setChecked(true);
    edtDataDeposito = new QDateEdit(pnlDeposito);
    edtDataDeposito->setObjectName(QStringLiteral("edtDataDeposito"));
    edtDataDeposito->setCalendarPopup(true);
    edtDataDeposito->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    hd->addWidget(rbLancarCaixa);
    hd->addWidget(rbLancarReceber);
    hd->addWidget(edtDataDeposito);
    hd->addStretch();
    paineis->addWidget(pnlDeposito);

    // Other operations: the instalments stored for the source document (none for a new invoice).
    pnlOutras = new QFrame(aba);
    pnlOutras->setObjectName(QStringLiteral("pnlOutras"));
    auto* ho = new QHBoxLayout(pnlOutras);
    ho->addWidget(new QLabel(QStringLiteral("Parcelas já armazenadas pelo sistema"), pnlOutras));
    // No member points to this table. Its panel owns it, and the object name below is the way to
    // reach it from elsewhere.
    auto* grdOrigem = new QTableWidget(0, 3, pnlOutras);
    grdOrigem->setObjectName(QStringLiteral("grdParcelasOrigem"));
    grdOrigem->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    grdOrigem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrigem->setFocusPolicy(Qt::NoFocus);
    grdOrigem->verticalHeader()->setVisible(false);
    grdOrigem->setMinimumWidth(360);
    ho->addWidget(grdOrigem, 1);
    paineis->addWidget(pnlOutras);

    // The cash book's account.
    pnlPlano = new QFrame(aba);
    pnlPlano->setObjectName(QStringLiteral("pnlPlano"));
    auto* hp = new QHBoxLayout(pnlPlano);
    edtPlanoContas = campo(pnlPlano, "edtPlanoContas", 120);
    edtContaBancaria = campo(pnlPlano, "edtContaBancaria", 80);
    hp->addWidget(new QLabel(QStringLiteral("Plano de contas"), pnlPlano));
    hp->addWidget(edtPlanoContas);
    hp->addWidget(new QLabel(QString::fromUtf8("Conta bancária"), pnlPlano));
    hp->addWidget(edtContaBancaria);
    hp->addStretch();
    paineis->addWidget(pnlPlano);
    paineis->addStretch();

    btnConfirmar = botaoFechamento(aba, "btnConfirmar", QStringLiteral("Confirmar nota fiscal"));
    btnConfirmar->setMinimumHeight(30);
    auto* hb = new QHBoxLayout;
    hb->addStretch();
    hb->addWidget(btnConfirmar);
    v->addLayout(hb);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmVendasDigBDv40::btnConfirma1Click);
    // setChecked does not emit clicked, so the panels would stay as they were built, all of them
    // shown, without the explicit call that follows.
    rdAVista->setChecked(true);
    escolheForma(FormaPagamento::AVista);
}

// Cash sale is the fallback and has no test of its own: it is the answer when none of the other
// buttons is checked. A payment kind added to montaPagamento needs a line here too, or it would be
// taken for a cash sale.
FormaPagamento TfrmVendasDigBDv40::formaEscolhida() const
{
    if (rdAPrazo->isChecked()) return FormaPagamento::APrazo;
    if (rdOutro->isChecked()) return FormaPagamento::Outras;
    if (rdDeposito->isChecked()) return FormaPagamento::Deposito;
    if (rdCheque->isChecked()) return FormaPagamento::Cheque;
    if (rdChequePre->isChecked()) return FormaPagamento::ChequePre;
    if (rdCredito->isChecked()) return FormaPagamento::Credito;
    if (rdDebito->isChecked()) return FormaPagamento::Debito;
    if (rdExtra->isChecked()) return FormaPagamento::Extra;
    return FormaPagamento::AVista;
}

// Rewrites the tax boxes from the current row of tblNota, with two decimals. Text typed in a box
// and not yet taken over by leDespesas is replaced, so reading has to come before showing.
void TfrmVendasDigBDv40::mostraCalculoImposto()
{
    for (const auto& [coluna, caixa] : m_calculoImposto)
        caixa->setText(vk::ui::formatNumber(tblNota.FieldByName(coluna).AsDecimal(), 2, m_formato));
}

// Takes the expenses typed in the boxes into tblNota and reruns the totals if one of them changed.
// Returns false only when a value is refused, so the caller must stop there. With no invoice being
// entered there is nothing to read, and the answer is true.
bool TfrmVendasDigBDv40::leDespesas()
{
    if (!m_emDigitacao || tblNota.IsEmpty()) return true;
    bool mudou = false;
    for (const auto& [coluna, caixa] : m_calculoImposto) {
        // m_calculoImposto also holds boxes that only show results. Reading those back would turn
        // a calculated and rounded figure into an input, so only visible boxes of the typed
        // columns are taken.
        if (!kDespesasDigitadas.contains(coluna) || !caixa->isVisibleTo(this)) continue;
        const QString texto = caixa->text().trimmed();
        // An empty box means zero, whereas text that cannot be parsed leaves the optional empty
        // and is refused below. Without the distinction, clearing a freight value would be
        // reported as an error.
        const std::optional<Decimal> v = texto.isEmpty() ? std::optional<Decimal>(Decimal(0)) : vk::ui::parseDecimal(texto, m_formato);
        if (!v || *v < Decimal() || (coluna == QLatin1String("ALIQ_ICMS") && *v > Decimal(100))) {
            // The message names the box by its label, found through the object name "lblCalc_"
            // plus the column. If there is no such label, the column name stands in.
            const QLabel* rotulo = caixa->parentWidget()->findChild<QLabel*>(QStringLiteral("lblCalc_") + coluna);
            aviso(QString::fromUtf8("%1 inválido: \"%2\".").arg(rotulo ? rotulo->text() : coluna, texto));
            // The box goes back to the stored value, so screen and table agree again. The refused
            // text has already been quoted in the message.
            caixa->setText(vk::ui::formatNumber(tblNota.FieldByName(coluna).AsDecimal(), 2, m_formato));
            pgcFechamento->setCurrentIndex(0);
            caixa->setFocus();
            return false;
        }
        // Rounding comes before the comparison, so digits beyond the cents do not count as a
        // change. With 1.23 stored, a typed 1.234 rounds to 1.23 and is skipped, which spares a
        // full rerun of the totals.
        const Decimal valor = v->round(2);
        if (valor == tblNota.FieldByName(coluna).AsDecimal()) continue;
        tblNota.Edit();
        tblNota.FieldByName(coluna).setValue(valor);
        tblNota.Post();
        mudou = true;
    }
    // The items' shares and bases follow the new expenses.
    if (mudou && pgcNota->isTabVisible(pgcNota->indexOf(tabFechamento))) calcula_valores_totais_da_nota();
    else if (mudou) mostraCalculoImposto();
    return true;
}

// Shows the panels that belong to the chosen payment kind and hides the others. Hiding clears
// nothing: instalments or cheques entered earlier stay in their tables, and the checks at
// confirmation look at the chosen kind to decide whether they matter.
void TfrmVendasDigBDv40::escolheForma(FormaPagamento f)
{
    pnlParcelas->setVisible(f == FormaPagamento::APrazo);
    pnlCheques->setVisible(f == FormaPagamento::ChequePre);
    pnlDeposito->setVisible(f == FormaPagamento::Deposito);
    pnlOutras->setVisible(f == FormaPagamento::Outras && modo != Modo::CreditoIcms);
    // The account panel goes with these five kinds only. Sales on instalments, post-dated cheques,
    // deposits and other operations do not show it, and even for these five the setting tested
    // below must be on.
    const bool livro = f == FormaPagamento::AVista || f == FormaPagamento::Cheque || f == FormaPagamento::Credito ||
                       f == FormaPagamento::Debito || f == FormaPagamento::Extra;
    pnlPlano->setVisible(livro && liga(QStringLiteral("chkLib_Lanc_Cx_Geral")));
    if (f == FormaPagamento::APrazo) {
        // Stays zero when the shop's configuration is not open or has no row. The box is refilled
        // each time this kind is chosen, so a rate typed earlier is replaced by the configured
        // one.
        Decimal taxa;
        if (TdtmConfig* c = m_ctx.atual(&Contexto::configLoja))
            if (c->tblConfig.Active() && !c->tblConfig.IsEmpty()) taxa = c->tblConfig.FieldByName(QStringLiteral("TAXA_JD")).AsDecimal();
        edtTaxaJuro->setText(vk::ui::formatNumber(taxa, 4, m_formato));
    }
}

// The amount the payment has to add up to. It is the title's value once btnGerarParcelasClick has
// set one, which may include interest, and the invoice total while none is held.
Decimal TfrmVendasDigBDv40::totalPagamento() const
{
    return m_totalPagamento.value_or(tblNota.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal());
}

// Checks the typed terms, has the rules work out the instalments and replaces the grid's rows with
// them. Each refused term gives its message, puts the focus on its box and returns before
// tblParcelas is touched.
void TfrmVendasDigBDv40::btnGerarParcelasClick()
{
    m_totalPagamento = tblNota.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal();
    bool ok = false;
    const int vezes = edtParcelas->text().trimmed().toInt(&ok);
    // An empty box fails the conversion and gets the same message as zero or a negative number.
    if (!ok || vezes <= 0) {
        aviso(QString::fromUtf8("Número de parcelas não informado"));
        edtParcelas->setFocus();
        return;
    }
    if (vezes > 360) {
        aviso(QStringLiteral("Número de parcelas inválido."));
        edtParcelas->setFocus();
        return;
    }
    const QString periodoTexto = edtPeriodicidade->text().trimmed();
    // An empty period is accepted as zero days. The conversion result is looked at only when
    // something was typed, so 0 to 3650 pass and letters or 3651 are refused.
    const int periodo = periodoTexto.isEmpty() ? 0 : periodoTexto.toInt(&ok);
    if (!periodoTexto.isEmpty() && (!ok || periodo < 0 || periodo > 3650)) {
        aviso(QString::fromUtf8("Período de dias não informado."));
        edtPeriodicidade->setFocus();
        return;
    }
    Decimal entrada;
    // leCampo reports text it cannot read, and a negative down payment is refused with the same
    // message.
    if (!leCampo(edtEntrada, entrada) || entrada < Decimal()) {
        aviso(QStringLiteral("Valor de entrada inválido."));
        edtEntrada->setFocus();
        return;
    }
    vk::notas::TermosNota t;
    t.total = tblNota.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal();
    t.entrada = entrada;
    t.vezes = vezes;
    t.periodo = periodo;
    t.emissao = tblNota.FieldByName(QStringLiteral("DATA_EMI")).AsDate();
    // Interest applies only with this setting on and the general configuration available.
    // Otherwise t.juros keeps its initial value. The table is copied to a plain list first, so the
    // rule that picks the rate for the number of instalments needs no dataset.
    if (liga(QStringLiteral("chkCalcularjuros"))) {
        if (ConfigGeralStore* c = m_ctx.atual(&Contexto::config)) {
            c->CriarJurosParcela();
            QList<QPair<int, Decimal>> tabela;
            for (c->tblJuros.First(); !c->tblJuros.Eof(); c->tblJuros.Next())
                tabela.append({c->tblJuros.FieldByName(QStringLiteral("parcela")).AsInteger(), c->tblJuros.FieldByName(QStringLiteral("valor")).AsDecimal()});
            t.juros = vk::frente::jurosDaTabela(tabela, vezes);
        }
    }
    // The customer's due day, held to two digits. The leading zero keeps the text from being
    // empty: no day gives "0" and so 0, "5" gives "05" and 5, "15" gives "015" and 15. Longer
    // input is cut, so "1234" becomes "012" and 12.
    t.diaVencimento = (QStringLiteral("0") + SoNumeros(cliente().value(QStringLiteral("DIA_VENCIMENTO")).toString())).left(3).toInt();
    const vk::frente::ParcelasGeradas g = vk::notas::geraParcelasNota(t);
    // The value the instalments were worked out from, which interest can take away from VLR_TOTAL.
    // The sum check and the credit limit test use it through totalPagamento; comparing with the
    // invoice total would refuse correct instalments with interest.
    m_totalPagamento = g.valorTitulo;
    // Generating again starts from nothing, so dates and values the user had changed in the grid
    // are replaced.
    tblParcelas.EmptyDataSet();
    for (const vk::frente::Parcela& p : g.parcelas) {
        tblParcelas.Append();
        tblParcelas.FieldByName(QStringLiteral("NRO_PED")).setValue(tblNota.FieldByName(QStringLiteral("NRO_NOT")).AsInteger());
        tblParcelas.FieldByName(QStringLiteral("NRO_PAR")).setValue(p.numero);
        tblParcelas.FieldByName(QStringLiteral("DAT_VEN")).setValue(p.vencimento);
        tblParcelas.FieldByName(QStringLiteral("VLR_PAR")).setValue(p.valor);
        tblParcelas.Post();
    }
    tblParcelas.First();
}

// Empties the instalments and sets their number to zero, which btnGerarParcelasClick refuses, so a
// new number must be typed before generating again. The down payment and the daily rate are left
// as typed.
void TfrmVendasDigBDv40::btnCancelaPArClick()
{
    tblParcelas.EmptyDataSet();
    edtParcelas->setText(QStringLiteral("0"));
    edtPeriodicidade->clear();
}

void TfrmVendasDigBDv40::btnMaisChequeClick()
{
    // A new cheque row, proposing the bank, agency and account of the current one.
    QVariantList proposta;
    // Read before the append, because afterwards the current row is the new, blank one. With no
    // cheque yet there is nothing to propose and the list stays empty.
    if (!tblCheques.IsEmpty())
        proposta = {tblCheques.FieldByName(QStringLiteral("Banco")).value(), tblCheques.FieldByName(QStringLiteral("Agencia")).value(),
                    tblCheques.FieldByName(QStringLiteral("Conta")).value()};
    // When the grid does not add a row, the method must stop, since the assignments below would
    // otherwise land in the row that was current before.
    if (!grdCheques->appendRow()) return;
    if (!proposta.isEmpty()) {
        tblCheques.FieldByName(QStringLiteral("Banco")).setValue(proposta[0]);
        tblCheques.FieldByName(QStringLiteral("Agencia")).setValue(proposta[1]);
        tblCheques.FieldByName(QStringLiteral("Conta")).setValue(proposta[2]);
    }
    // The due date starts at the invoice's issue date, for the user to move forward. Cheque number
    // and value are not proposed, since they differ from one cheque to the next.
    tblCheques.FieldByName(QStringLiteral("Data_Ven")).setValue(tblNota.FieldByName(QStringLiteral("DATA_EMI")).AsDate());
    // Cut to 50 characters, the size given to the Emitente field in montaPagamento.
    tblCheques.FieldByName(QStringLiteral("Emitente")).setValue(edtCliente->currentText().left(50));
    grdCheques->setFocus();
}

// Does nothing without a cheque. The deletion goes through the grid, which was given its question
// in montaPagamento, and not straight to the table.
void TfrmVendasDigBDv40::btnMenosChequeClick()
{
    if (tblCheques.IsEmpty()) return;
    grdCheques->deleteRow();
}

// Tests the instalments against the amount due, the down payment, the typed terms and the
// customer's credit limit. Other payment kinds pass at once. The flag mostra only decides whether
// the message about the sum is shown; the result is the same either way.
bool TfrmVendasDigBDv40::verificaSomaParcelas(bool mostra)
{
    if (formaEscolhida() != FormaPagamento::APrazo) return true;
    // A cell still being edited is not in the table yet. Posting it first makes the check see what
    // the user sees, and a row the grid refuses ends the check.
    if (!grdParcelas->postRow()) return false;
    QList<vk::frente::Parcela> parcelas;
    for (tblParcelas.First(); !tblParcelas.Eof(); tblParcelas.Next())
        parcelas.append({tblParcelas.FieldByName(QStringLiteral("NRO_PAR")).AsInteger(), tblParcelas.FieldByName(QStringLiteral("DAT_VEN")).AsDate(),
                         tblParcelas.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()});
    Decimal entrada;
    leCampo(edtEntrada, entrada);
    // Stays true when the functions object or the dialogs object is not available, so the limit is
    // tested only with both. The amount tested is the one to be paid, interest included.
    bool credito = true;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (Tger_uteis* d = m_ctx.dialogosEmUso(); f && d)
        credito = f->TestaLimCredito(tblNota.FieldByName(QStringLiteral("COD_CLI")).AsInteger(), totalPagamento(), *d);
    const vk::notas::ChecagemParcelas c =
        vk::notas::verificaSomaParcelas(parcelas, totalPagamento(), entrada, edtParcelas->text().trimmed().toInt(),
                                        edtPeriodicidade->text().trimmed().toInt(), tblNota.FieldByName(QStringLiteral("DATA_EMI")).AsDate(), credito);
    for (const QString& a : c.avisos)
        if (mostra || a != QString::fromUtf8("A soma das parcelas não fecha com o valor total da nota")) aviso(a);
    // The corrected last instalment, shown for the next confirmation.
    if (!parcelas.isEmpty()) {
        tblParcelas.Last();
        tblParcelas.Edit();
        tblParcelas.FieldByName(QStringLiteral("VLR_PAR")).setValue(parcelas.last().valor);
        tblParcelas.Post();
    }
    if (!c.ok) grdParcelas->setFocus();
    return c.ok;
}

// Applies to post-dated cheques only; other kinds pass. No cheque at all is a refusal, a sum that
// does not match is left to the user's yes or no, and any other message blocks the confirmation.
bool TfrmVendasDigBDv40::verificaSomacheques()
{
    if (formaEscolhida() != FormaPagamento::ChequePre) return true;
    if (!grdCheques->postRow()) return false;
    // Uses the same reading of the grid that the store uses, so the cheques checked here and those
    // written later are built by the same code.
    const vk::notas::NotaParaGravar n = notaParaGravar();
    const vk::notas::ChecagemCheques c = vk::notas::verificaSomacheques(n.cheques, tblNota.FieldByName(QStringLiteral("VLR_TOTAL")).AsDecimal(), n.entradaCheque,
                                                                       tblNota.FieldByName(QStringLiteral("DATA_EMI")).AsDate());
    for (const QString& a : c.avisos) aviso(a);
    // Tested before the sum, since with no cheques the question about the difference must not be
    // offered as a way through.
    if (c.semCheques) return false;
    if (c.naoFecha) return vk::ui::AskYesNo(vk::notas::kPerguntaCheques, QStringLiteral("Pergunta"));
    return c.avisos.isEmpty();
}

void TfrmVendasDigBDv40::btnTotaisClick()
{
    const int i = pgcNota->indexOf(tabFechamento);
    const bool mostra = !pgcNota->isTabVisible(i);
    if (mostra) {
        // The tab has to be visible before the calculation, which takes its visibility as the sign
        // that the closing page is open and would otherwise return to the items.
        pgcNota->setTabVisible(i, true);
        pgcNota->setCurrentWidget(tabFechamento);
    }
    calcula_valores_totais_da_nota();
}

// Recalculates the invoice from its items: drops empty items, checks the ICMS rates, shares the
// expenses, works out and posts each item's taxes, then sums them into the header. It can run
// repeatedly, since each run starts its sums afresh. Every early exit for a missing item or a bad
// rate closes the page and disables the confirm button.
void TfrmVendasDigBDv40::calcula_valores_totais_da_nota()
{
    if (!m_emDigitacao) return;
    const int aba = pgcNota->indexOf(tabFechamento);
    // The common way out when the totals cannot stand: hides the page, returns to the items,
    // restores both button texts and disables confirming. btnConfirma1Click relies on that
    // disabled state to notice a failed run.
    const auto fechaPagina = [&] {
        pgcNota->setTabVisible(aba, false);
        pgcNota->setCurrentWidget(tabItens);
        btnConfirmar->setEnabled(false);
        btnTotais->setText(QStringLiteral("Totais - Fechamento da nota >>"));
        btnTotaisItens->setText(QStringLiteral("Totais - Fechamento da nota >>"));
    };
    // The DIFAL rates first, whether the closing page opens or not.
    calculaDifal();
    if (!pgcNota->isTabVisible(aba)) {
        fechaPagina();
        edtCodBarras->setFocus();
        return;
    }
    // An item still open for editing is cancelled and not taken into the totals. It has to be
    // closed first because the loops below move the cursor of tblItens and edit its rows.
    if (itemEmEdicao()) btnCancelarItemClick();
    const auto m = [this](const Decimal& v) { return vk::ui::formatNumber(v, 2, m_formato); };
    if (modo == Modo::CreditoIcms) {
        // The credit's values are the ones typed for its item.
        if (tblItens.IsEmpty()) {
            aviso(QStringLiteral("Nenhum item foi digitado"));
            fechaPagina();
            return;
        }
        const auto c = [this](const char* k) { return tblNota.FieldByName(QLatin1String(k)).AsDecimal(); };
        lblTotais->setText(QString::fromUtf8("Produtos: %1    ICMS: %2    ICMS ST: %3    IPI: %4    Total da nota: %5")
                               .arg(m(c("VLR_PRO")), m(c("VLR_ICMS")), m(c("VLR_ICMS_S")), m(c("VLR_IPI")), m(c("VLR_TOTAL"))));
        mostraCalculoImposto();
        btnTotais->setText(QStringLiteral("<< Retornar"));
        btnTotaisItens->setText(QStringLiteral("<< Retornar"));
        btnTotais->setVisible(true);
        btnConfirmar->setEnabled(true);
        // The sharing, the tax calculation and the header sums below are skipped in this mode.
        // They would overwrite the typed values.
        return;
    }
    // Items without a product go.
    for (tblItens.First(); !tblItens.Eof();) {
        if (tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger() < 1) tblItens.Delete();
        else tblItens.Next();
    }
    if (tblItens.IsEmpty()) {
        aviso(QStringLiteral("Nenhum item foi digitado"));
        fechaPagina();
        return;
    }
    // All items are checked before any tax is written, so a bad rate leaves the items' taxes as
    // they were. Every failure is told, not just the first, before the page closes.
    QList<vk::notas::ItemTributos> paraVerificar;
    for (tblItens.First(); !tblItens.Eof(); tblItens.Next()) paraVerificar << itemTributos();
    const QStringList falhas = vk::notas::Verifica_aliquotas_de_Icms(paraVerificar, m_simples);
    if (!falhas.isEmpty()) {
        for (const QString& f : falhas) aviso(f);
        fechaPagina();
        return;
    }
    // CalculaTributos receives these sums for item after item, and the deferral note prints them.
    // Without the reset, a second run would start from the amounts of the first.
    m_somas = {};
    const QString regime = m_simples ? QStringLiteral("S") : QStringLiteral("N");
    // Anything other than "E" counts as outgoing. The flag chooses which of the product's two IPI
    // situation codes is read further down.
    const bool saida = tblNota.FieldByName(QStringLiteral("TIPO_NOTA")).AsString() != QLatin1String("E");
    // Each item's share of the header's expenses, known before its taxes: the shares enter its
    // bases.
    QList<Decimal> valores;
    for (tblItens.First(); !tblItens.Eof(); tblItens.Next()) valores << tblItens.FieldByName(QStringLiteral("SUB_TOT")).AsDecimal();
    const auto cabDec = [this](const char* c) { return tblNota.FieldByName(QLatin1String(c)).AsDecimal(); };
    // The shares come back as a list and are matched to the items by position, so the third item
    // takes entry 2. Both passes over tblItens must therefore visit the same rows in the same
    // order, with none added or deleted between them.
    const QList<vk::notas::DespesasItem> despesas = vk::notas::rateiaDespesas(valores, cabDec("VLR_FRE"), cabDec("VLR_SEG"), cabDec("VLR_OUT"));
    const vk::notas::CabecalhoTributos cabecalho = cabecalhoTributos();
    // A return gives back the taxes the documents it references carried (purchases, or the
    // shop's own sale).
    m_devolucaoCalculada = devolucaoReferida();
    const QHash<int, vk::notas::TributosReferenciados> referenciados =
        m_devolucaoCalculada.isEmpty() ? QHash<int, vk::notas::TributosReferenciados>()
                                       : vk::notas::tributosReferenciados(api(), m_devolucaoCalculada.split(QLatin1Char(' ')));
    QSet<int> ipiDevolvido;
    QList<vk::notas::ItemTotal> itens;
    int posicao = 0;
    for (tblItens.First(); !tblItens.Eof(); tblItens.Next(), ++posicao) {
        vk::notas::ItemTributos t = itemTributos();
        // Set before CalculaTributos is called, because freight, insurance and other expenses
        // enter the bases it works out.
        t.despesas = despesas.value(posicao).soma();
        int codigo = 0;
        if (modo == Modo::CreditoIcms) {
            codigo = vk::notas::Cst_int_sem_origem(tblItens.FieldByName(QStringLiteral("cst")).AsString(), regime);
        } else {
            tblItens.Edit();
            codigo = vk::notas::CalculaTributos(t, cabecalho, m_somas);
            // The referenced taxes are applied after the normal calculation and before
            // gravaTributos, so they are what the row stores. Items whose product is not in the
            // referenced documents keep the calculated taxes.
            if (const auto c = referenciados.constFind(t.codMer); c != referenciados.constEnd() && vk::notas::aplicaTributosReferenciados(t, *c))
                ipiDevolvido.insert(posicao);
            gravaTributos(t);
            tblItens.Post();
        }
        // The figures are read from the posted row and not from t, so the header adds up what the
        // item really holds, including the rounding of its fields.
        const auto d = [this](const char* c) { return tblItens.FieldByName(QLatin1String(c)).AsDecimal(); };
        vk::notas::ItemTotal i;
        i.codMer = tblItens.FieldByName(QStringLiteral("COD_MER")).AsInteger();
        i.qtd = d("QTD_MER");
        i.vlrUni = d("VLR_UNI");
        i.subTot = d("SUB_TOT");
        i.pDesc = d("P_DESC");
        i.pesoLiq = d("peso_liq");
        i.pesoBru = d("peso_bru");
        i.codigo = codigo;
        i.baseIcms = d("BASE_ICMS");
        i.vlrIcms = d("VLR_ICMS");
        i.baseIcmsSt = d("base_icms_st");
        i.vlrIcmsSt = d("vlr_icms_st");
        i.vlrFcp = d("vlr_fcp");
        i.vlrFcpSt = d("vlr_fcp_st");
        i.vlrIpi = d("VLR_IPI");
        // The IPI a return gives back is part of its total (vIPIDevol), whatever the product's
        // situation.
        if (ipiDevolvido.contains(posicao)) i.cstIpi = 50;
        else if (i.vlrIpi > Decimal()) {
            const QVariantMap p = produto(i.codMer);
            const QString cst = SoNumeros(p.value(saida ? QStringLiteral("CST_IPI") : QStringLiteral("CST_IPI_C")).toString());
            i.cstIpi = cst.toInt();
        }
        const QVariantMap vol = api().primeiraLinha(QStringLiteral("VOLUMES"), QStringLiteral("COD_MER = :c"), {{QStringLiteral("c"), i.codMer}},
                                                    QStringLiteral("QTD_VOL"));
        // A product with no row in VOLUMES keeps the default of volumesPorUnidade; a row whose
        // quantity cannot be read gives zero.
        if (!vol.isEmpty()) i.volumesPorUnidade = vk::decimalOf(vol.value(QStringLiteral("QTD_VOL"))).value_or(Decimal());
        itens << i;
    }
    vk::notas::RegrasTotais r;
    r.simples = m_simples;
    r.totalizaQuantidade = liga(QStringLiteral("chkTotQuantidade"));
    r.descontoImpresso = liga(QStringLiteral("chkPrint_desc_NFE"));
    r.descontoEmValor = liga(QStringLiteral("chkDescItemValor"));
    r.frete = tblNota.FieldByName(QStringLiteral("VLR_FRE")).AsDecimal();
    r.seguro = tblNota.FieldByName(QStringLiteral("VLR_SEG")).AsDecimal();
    r.outros = tblNota.FieldByName(QStringLiteral("VLR_OUT")).AsDecimal();
    const vk::notas::TotaisNota t = vk::notas::calculaTotaisNota(itens, r);
    // All header totals go in under one edit and one post. VLR_TOTAL is the amount the instalments
    // and cheques are later checked against.
    tblNota.Edit();
    const auto poe = [this](const char* c, const Decimal& v) { tblNota.FieldByName(QLatin1String(c)).setValue(v); };
    poe("VLR_ICMS", t.vlrIcms);
    poe("VLR_IPI", t.vlrIpi);
    poe("BASE_ICMS", t.baseIcms);
    poe("BASE_ICMS_S", t.baseIcmsSt);
    poe("VLR_ICMS_S", t.vlrIcmsSt);
    poe("VLR_FCP", t.vlrFcp);
    poe("VLR_FCP_ST", t.vlrFcpSt);
    poe("VLR_FCP_RET", t.vlrFcpRet);
    poe("PESO_LIQUIDO", t.pesoLiquido);
    poe("PESO_BRUTO", t.pesoBruto);
    poe("QUANTIDADE", t.quantidade);
    poe("VLR_PRO", t.vlrPro);
    poe("VLR_DES", t.vlrDes);
    poe("VLR_TOTAL", t.vlrTot);
    tblNota.Post();
    lblTotais->setText(QString::fromUtf8("Produtos: %1    Desconto: %2    ICMS: %3    ICMS ST: %4    IPI: %5    Total da nota: %6")
                           .arg(m(t.vlrPro), m(t.vlrDes), m(t.vlrIcms), m(t.vlrIcmsSt), m(t.vlrIpi), m(t.vlrTot)));
    // Has to follow the post, as it shows what tblNota holds.
    mostraCalculoImposto();
    // The desk's extra cash form, offered when it has a name of its own.
    if (TfrmFuncoesAplicativo* fa = m_ctx.funcoesEmUso()) {
        QString nome;
        fa->Nome_forma_Cx_outros(nome);
        // The caption is also data: notaParaGravar takes the extra form's name from the button's
        // text.
        rdExtra->setText(nome);
        rdExtra->setVisible(nome.toUpper() != QLatin1String("OUTROS"));
    }
    // Comes after the loop over the items, because the note prints the sums gathered there.
    escreveNotaDiferimento();
    mostraTransporte();
    btnTotais->setText(QStringLiteral("<< Retornar"));
    btnTotaisItens->setText(QStringLiteral("<< Retornar"));
    btnTotais->setVisible(true);
    // Reached only when the run got through all its steps. This enabled state is what
    // btnConfirma1Click accepts as proof of valid totals.
    btnConfirmar->setEnabled(true);
}

// Keeps the tax deferral note at the top of the remarks. m_notaDiferimento holds the exact text
// last inserted, which is how the note is told from the user's own words. With deferral off or a
// percentage of zero, the old note is removed and none is written.
void TfrmVendasDigBDv40::escreveNotaDiferimento()
{
    // The note of the last run goes and the new one comes first; the user's own text stays.
    QString texto = memoObs->toPlainText();
    if (!m_notaDiferimento.isEmpty()) {
        // The search is for the whole text, letter by letter. A note the user has altered is no
        // longer found and stays as part of the user's own text.
        const qsizetype i = texto.indexOf(m_notaDiferimento);
        if (i >= 0) texto.remove(i, m_notaDiferimento.size());
    }
    m_notaDiferimento.clear();
    const Decimal p = vk::ui::parseDecimal(edtPDiferimento->text(), m_formato).value_or(Decimal(0));
    if (chkDiferimento->isChecked() && p > Decimal()) {
        // Each text kept in two halves of 50 characters.
        ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
        const auto mensagem = [c](const char* chave) {
            // The halves are joined before trimming, so a blank at the seam between them survives.
            // Without the general configuration, the text is empty and the note consists of the
            // amounts alone.
            return c ? (c->Busca_Valor_Referencia(QLatin1String(chave) + QStringLiteral("_1")) +
                        c->Busca_Valor_Referencia(QLatin1String(chave) + QStringLiteral("_2")))
                           .trimmed()
                     : QString();
        };
        const auto m = [this](const Decimal& v) { return vk::ui::formatNumber(v, 2, m_formato); };
        QString primeira = mensagem("edtMsnDif1");
        if (!primeira.isEmpty()) primeira += QLatin1Char(' ');
        // The amount is the difference between the sums before and after the deferral. With 200
        // before, 150 after and 25 typed, the note says 50 ( 25 % de 200 ), each amount printed
        // with two decimals. The percentage appears as typed, not as parsed.
        m_notaDiferimento = primeira + QStringLiteral("valor de R$ ") + m(m_somas.antes - m_somas.depois) + QStringLiteral(" ( ") +
                            edtPDiferimento->text().trimmed() + QStringLiteral(" % de R$ ") + m(m_somas.antes) + QStringLiteral(" )\n") +
                            mensagem("edtMsnDif2");
        // The separating line break is added only if text follows, and it goes into
        // m_notaDiferimento, so the next run removes it along with the note. Otherwise a blank
        // line would pile up with each calculation.
        if (!texto.trimmed().isEmpty()) m_notaDiferimento += QLatin1Char('\n');
        texto.prepend(m_notaDiferimento);
    }
    memoObs->setPlainText(texto);
}

// Gathers the tables and the form's boxes into one value for the store. It checks nothing: a
// number that cannot be read becomes zero, so the callers' checks must come first. It walks items,
// lots, instalments, cheques and references to their ends, so no caller may count on the cursor
// positions afterwards.
vk::notas::NotaParaGravar TfrmVendasDigBDv40::notaParaGravar()
{
    vk::notas::NotaParaGravar n;
    n.cab = linhaAtual(tblNota);
    for (tblItens.First(); !tblItens.Eof(); tblItens.Next()) n.itens << linhaAtual(tblItens);
    for (tblLotes.First(); !tblLotes.Eof(); tblLotes.Next()) n.lotes << linhaAtual(tblLotes);
    n.forma = formaEscolhida();
    n.nomeFormaExtra = rdExtra->text();
    for (tblParcelas.First(); !tblParcelas.Eof(); tblParcelas.Next())
        n.parcelas.append({tblParcelas.FieldByName(QStringLiteral("NRO_PAR")).AsInteger(), tblParcelas.FieldByName(QStringLiteral("DAT_VEN")).AsDate(),
                           tblParcelas.FieldByName(QStringLiteral("VLR_PAR")).AsDecimal()});
    n.parcelasDigitadas = edtParcelas->text().trimmed().toInt();
    leCampo(edtEntrada, n.entrada);
    leCampo(edtTaxaJuro, n.taxaJuroDia);
    for (tblCheques.First(); !tblCheques.Eof(); tblCheques.Next())
        n.cheques.append({tblCheques.FieldByName(QStringLiteral("Banco")).AsInteger(), tblCheques.FieldByName(QStringLiteral("Agencia")).AsInteger(),
                          tblCheques.FieldByName(QStringLiteral("Cheque")).AsInteger(), tblCheques.FieldByName(QStringLiteral("Data_Ven")).AsDate(),
                          tblCheques.FieldByName(QStringLiteral("vlr_che")).AsDecimal(),
                          QStringLiteral("0") + SoNumeros(tblCheques.FieldByName(QStringLiteral("Conta")).AsString()),
                          tblCheques.FieldByName(QStringLiteral("Emitente")).AsString()});
    leCampo(edtEntradaCheque, n.entradaCheque);
    n.depositoNoCaixa = rbLancarCaixa->isChecked();
    n.depositoVencimento = edtDataDeposito->date();
    n.planoContas = edtPlanoContas->text().trimmed();
    // Nine digits at most, because the largest such number, 999999999, still fits an int. A longer
    // one could overflow, and toInt would then return 0. An empty box also gives 0.
    n.contaBancaria = SoNumeros(edtContaBancaria->text()).left(9).toInt();
    n.digitarNumero = chkDigitarNumero->isChecked();
    n.nroNotaDigitado = edtNroNota->text().trimmed().toInt();
    n.alterarEstoque = chkGravaEstoque->isChecked();
    n.origem = m_origem;
    // Whatever this sets in the purpose, the remarks, the reference type or the user is
    // overwritten by the lines below, so the form has the last word on those.
    importacao.aplica(n);
    n.finalidade = cbFinalidade->currentIndex() + 1;
    n.observacao = memoObs->toPlainText();
    n.tipoReferencia = tipoReferencia();
    // The reference rows are copied only when a reference type is chosen. Rows left in the table
    // from an earlier choice do not reach the store.
    if (n.tipoReferencia != QLatin1String("Nenhum"))
        for (tblRef.First(); !tblRef.Eof(); tblRef.Next())
            n.referencias.append({tblRef.FieldByName(QStringLiteral("Nro_N_C_Ref")).AsInteger(), tblRef.FieldByName(QStringLiteral("Ser_ref")).AsString().trimmed(),
                                  tblRef.FieldByName(QStringLiteral("chave_Ref")).AsString().trimmed()});
    n.usuario = m_ctx.gerencia ? m_ctx.gerencia->Usuario : QString();
    return n;
}

// Gives the keys of the referenced documents joined by blanks, or an empty text when the purpose
// is not a return. The same text serves as the list for the tax query and as the mark that shows
// whether the references changed since the last calculation.
QString TfrmVendasDigBDv40::devolucaoReferida()
{
    if (cbFinalidade->currentIndex() != 3) return {};
    QStringList chaves;
    for (tblRef.First(); !tblRef.Eof(); tblRef.Next()) {
        const QString k = tblRef.FieldByName(QStringLiteral("chave_Ref")).AsString().trimmed();
        // A key with a blank inside would fall into two pieces when the joined text is split
        // again, so it is left out, as are empty ones.
        if (!k.isEmpty() && !k.contains(QLatin1Char(' '))) chaves << k;
    }
    return chaves.join(QLatin1Char(' '));
}

// Runs the checks, stores the invoice and closes the form. The order matters: expenses and
// references can change the totals, so they come before the checks of instalments and cheques. Any
// refusal returns with the form still open and the entry as it stands.
void TfrmVendasDigBDv40::btnConfirma1Click()
{
    if (!m_emDigitacao || !btnConfirmar->isEnabled()) return;
    if (!leDespesas()) return;
    // A return's purchases named after the totals: the items take their taxes before the store.
    if (devolucaoReferida() != m_devolucaoCalculada) calcula_valores_totais_da_nota();
    // Asked a second time because the recalculations above may have closed the page and disabled
    // the button, for example over a bad ICMS rate.
    if (!btnConfirmar->isEnabled()) return;
    if (!verificaSomaParcelas(true)) return;
    if (!leTransporte()) return;
    if (!leDifal()) return;
    if (!TestaSerie()) return;
    if (!verificaSomacheques()) return;
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (!f) return;
    // Taken only after the checks, because some of them change what will be stored;
    // verificaSomaParcelas, for one, writes the corrected last instalment back to the table.
    const vk::notas::NotaParaGravar n = notaParaGravar();
    // A customer name longer than the invoice's column is told, with what will be stored.
    if (const QString a = vk::notas::avisoNomeClienteEncurtado(cliente().value(QStringLiteral("NOME")).toString()); !a.isEmpty()) {
        Tger_uteis* u = m_ctx.dialogosEmUso();
        // Uses the application's own dialog when there is one and the plain yes or no question
        // otherwise. A no stops before anything is stored.
        if (!(u ? u->Confirma(a, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(a, QStringLiteral("Pergunta")))) return;
    }
    const vk::notas::NotaGravada g = vk::notas::GravaNota(m_ctx, *f, n);
    if (!g) {
        // Nothing was kept: the invoice stays in memory, the form open.
        aviso(g.motivo());
        return;
    }
    // The number is kept before closing, so it is still there for whoever opened the form. With
    // m_emDigitacao off, leDespesas and the totals do nothing if called during the closing.
    NroVenGravado = g.nroVen;
    m_emDigitacao = false;
    fecha(QDialog::Accepted);
}
