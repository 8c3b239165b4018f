/*
 * Collects one invoice item with its ICMS or IPI credit from typed boxes and hands it over as a
 * Credito. The event filter drives the entry: Enter in a product box runs that box's search, and
 * Enter elsewhere moves the focus on. The product searches end in escolheProduto, which sets
 * m_codigo and fills the product boxes. Confirma closes the dialog when leCampos can read every
 * number, and the fields stay in the widgets, so the caller runs leCampos again on its own Credito
 * after the dialog is accepted.
 */
#include "frmDig_Item.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>
#include <registers/common/frmCadastroPadrao.h>
#include <registers/products/EntradasEstoque.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using vk::Decimal;
using vk::db::FieldType;

namespace {

// Both text searches, by bar code and by reference, hand this same column list to produtoDoTexto,
// so a change here affects the two of them.
const QString kColunasProduto = QStringLiteral("Cod_Red,Cod_bar,Nom_Mer,Uni_mer,Ref_mer");

} // namespace

// Builds the widgets and then installs the event filter. The widgets must all exist before that
// last step, because the filter is installed on those found at that moment.
TfrmDig_Item::TfrmDig_Item(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_formato(TfrmCadastroPadrao::formatoNumeros())
{
    setObjectName(QStringLiteral("frmDig_Item"));
    setWindowTitle(QString::fromUtf8("Digitar ítem da nota "));
    resize(720, 460);
    auto* v = new QVBoxLayout(this);
    // Makes a box owned by the dialog; a layout set on a tab page later moves it to that page.
    // Numeric boxes get a validator while typing, yet a half-typed number can remain in the box,
    // so leCampos parses the text again.
    const auto edit = [this](const char* nome, int largura, bool numero) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setMinimumWidth(largura);
        if (numero) {
            e->setValidator(new vk::ui::NumberValidator(e, m_formato, FieldType::Numeric, false));
            e->setAlignment(Qt::AlignRight);
        }
        return e;
    };
    auto* g = new QGridLayout;
    edtCodBarras = edit("edtCodBarras", 160, false);
    edtReferencia = edit("edtReferencia", 110, false);
    edtCodReduzido = edit("edtCodReduzido", 80, false);
    edtCodReduzido->setValidator(new vk::ui::NumberValidator(edtCodReduzido, m_formato, FieldType::Integer, false));
    btnPesquisaProduto = new QPushButton(QStringLiteral("Pesquisa Produto"), this);
    btnPesquisaProduto->setObjectName(QStringLiteral("btnPesquisaProduto"));
    // Without focus the button stays out of the Enter and Tab chain, and clicking it does not take
    // the focus from the box being typed in.
    btnPesquisaProduto->setFocusPolicy(Qt::NoFocus);
    g->addWidget(new QLabel(QStringLiteral("Cód.Barras / Nome"), this), 0, 0);
    g->addWidget(new QLabel(QString::fromUtf8("Referência"), this), 0, 1);
    g->addWidget(new QLabel(QString::fromUtf8("Cód.Reduzido"), this), 0, 2);
    g->addWidget(edtCodBarras, 1, 0);
    g->addWidget(edtReferencia, 1, 1);
    g->addWidget(edtCodReduzido, 1, 2);
    g->addWidget(btnPesquisaProduto, 1, 3);
    lblNome = new QLabel(this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblNome->setStyleSheet(QStringLiteral("font-weight: bold"));
    g->addWidget(lblNome, 2, 0, 1, 4);
    edtQtd = edit("edtQtd", 90, true);
    edtVlrUni = edit("edtVlrUni", 100, true);
    edtSubTot = edit("edtSubTot", 100, true);
    g->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 3, 0);
    g->addWidget(new QLabel(QString::fromUtf8("Valor unitário"), this), 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Subtotal"), this), 3, 2);
    g->addWidget(edtQtd, 4, 0);
    g->addWidget(edtVlrUni, 4, 1);
    g->addWidget(edtSubTot, 4, 2);
    v->addLayout(g);

    auto* f = new QFormLayout;
    chkTotaliza = new QCheckBox(QStringLiteral("Totalizar a soma dos produtos"), this);
    chkTotaliza->setObjectName(QStringLiteral("chkTotaliza"));
    f->addRow(QString(), chkTotaliza);
    cbFinalidade = new QComboBox(this);
    cbFinalidade->setObjectName(QStringLiteral("cbFinalidade"));
    cbFinalidade->addItems({QStringLiteral("1 - Normal"), QStringLiteral("2 - Complementar"), QStringLiteral("3 - Ajuste"), QString::fromUtf8("4 - Devolução")});
    f->addRow(QStringLiteral("Finalidade da NFE"), cbFinalidade);
    edtSerie = edit("edtSerie", 60, false);
    // The series is shown from the settings and cannot be typed here. Without a settings store the
    // box stays empty.
    edtSerie->setReadOnly(true);
    if (ConfigGeralStore* c = m_ctx.atual(&Contexto::config)) edtSerie->setText(c->Busca_Valor_Referencia(QStringLiteral("EdtSerieNFE")).trimmed());
    f->addRow(QString::fromUtf8("Série da NFE"), edtSerie);
    v->addLayout(f);

    pgcCredito = new QTabWidget(this);
    pgcCredito->setObjectName(QStringLiteral("pgcCredito"));
    auto* icms = new QWidget;
    auto* gi = new QGridLayout(icms);
    edtPIcms = edit("edtPIcms", 70, true);
    edtVlrIcms = edit("edtVlrIcms", 100, true);
    edtBaseIcms = edit("edtBaseIcms", 100, true);
    edtPIcmsSt = edit("edtPIcmsSt", 70, true);
    edtBaseIcmsSt = edit("edtBaseIcmsSt", 100, true);
    edtMva = edit("edtMva", 70, true);
    edtVlrIcmsSt = edit("edtVlrIcmsSt", 100, true);
    cbCst = new QComboBox(this);
    cbCst->setObjectName(QStringLiteral("cbCst"));
    cbCst->addItems({QStringLiteral("010"), QStringLiteral("090"), QStringLiteral("0900")});
    // Index 1 makes "090" the CST proposed when the dialog opens.
    cbCst->setCurrentIndex(1);
    int col = 0;
    for (const auto& [rotulo, w] : std::initializer_list<std::pair<const char*, QWidget*>>{{"% ICMS", edtPIcms},
                                                                                         {"Valor do ICMS", edtVlrIcms},
                                                                                         {"Base do ICMS", edtBaseIcms},
                                                                                         {"CST", cbCst},
                                                                                         {"% ICMS ST", edtPIcmsSt},
                                                                                         {"Base do ICMS ST", edtBaseIcmsSt},
                                                                                         {"% MVA", edtMva},
                                                                                         {"Valor do ICMS ST", edtVlrIcmsSt}}) {
        // Four pairs fit on a line, and each line of pairs takes two grid rows, the caption above
        // its box. For col = 5, the "Base do ICMS ST" pair, the caption goes to row (5 / 4) * 2 =
        // 2, column 5 % 4 = 1, and the box to row 3 of the same column.
        gi->addWidget(new QLabel(QString::fromUtf8(rotulo), icms), (col / 4) * 2, col % 4);
        gi->addWidget(w, (col / 4) * 2 + 1, col % 4);
        ++col;
    }
    // The eight pairs fill rows 0 to 3, so the empty row 4 takes the spare height and keeps the
    // boxes together at the top.
    gi->setRowStretch(4, 1);
    pgcCredito->addTab(icms, QString::fromUtf8("Crédito de ICMS"));
    auto* ipi = new QWidget;
    auto* gp = new QGridLayout(ipi);
    edtPIpi = edit("edtPIpi", 70, true);
    edtVlrIpi = edit("edtVlrIpi", 100, true);
    gp->addWidget(new QLabel(QStringLiteral("% IPI"), ipi), 0, 0);
    gp->addWidget(new QLabel(QStringLiteral("Valor do IPI"), ipi), 0, 1);
    gp->addWidget(edtPIpi, 1, 0);
    gp->addWidget(edtVlrIpi, 1, 1);
    gp->setColumnStretch(2, 1);
    gp->setRowStretch(2, 1);
    // The IPI page must stay the second tab: leCampos tells the kind of credit from tab index 1.
    pgcCredito->addTab(ipi, QStringLiteral("Crédito de IPI"));
    v->addWidget(pgcCredito, 1);

    auto* h = new QHBoxLayout;
    h->addStretch();
    btnConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnFechar = new QPushButton(QStringLiteral("Fechar a Janela"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    for (QPushButton* b : {btnConfirma, btnCancela, btnFechar}) {
        // Push buttons in a QDialog are auto-default, so Enter could press one. Turning that off,
        // and refusing the focus, leaves Enter to the event filter.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(btnConfirma, &QPushButton::clicked, this, [this] {
        // This Credito is thrown away. The read is a check that keeps the dialog open, with its
        // message shown, while a number is invalid.
        Credito c;
        if (leCampos(c)) accept();
    });
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnPesquisaProduto, &QPushButton::clicked, this, &TfrmDig_Item::btnPesquisaProdutoClick);
    // findChildren searches the whole tree, so the boxes that now belong to the tab pages are
    // found too. A box created after this loop would get neither the Enter handling nor the
    // proposed subtotal.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)) w->installEventFilter(this);
}

// Returning true consumes Enter, so it reaches neither the box nor the dialog. Other events,
// including the focus that triggers the subtotal, go on to the widget as usual.
bool TfrmDig_Item::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        auto* combo = qobject_cast<QComboBox*>(obj);
        // While a combo's list is open, Enter has to pick the highlighted entry, so it is left to
        // the combo.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(combo && combo->view() && combo->view()->isVisible())) {
            // The product fields search when left with Enter.
            if (obj == edtCodBarras) edtCodBarrasExit();
            else if (obj == edtReferencia) edtReferenciaExit();
            else if (obj == edtCodReduzido) edtCodReduzidoExit();
            else focusNextChild();
            return true;
        }
    } else if (ev->type() == QEvent::FocusIn && obj == edtSubTot) {
        edtSubTotEnter();
    }
    return QDialog::eventFilter(obj, ev);
}

// Makes a product the current one. A code without a row in MERCADORIAS changes nothing, so the
// previous product and its texts stay. The unit value is cleared so that the price of the product
// chosen before is not carried over, and the focus goes to the quantity, the next thing to type.
void TfrmDig_Item::escolheProduto(int codigo)
{
    const QVariantMap p = m_ctx.modAplicativo().primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                                                              QStringLiteral("COD_RED, COD_BAR, REF_MER, NOM_MER"));
    if (p.isEmpty()) return;
    m_codigo = codigo;
    edtCodBarras->setText(p.value(QStringLiteral("COD_BAR")).toString().trimmed());
    edtReferencia->setText(p.value(QStringLiteral("REF_MER")).toString().trimmed());
    edtCodReduzido->setText(QString::number(codigo));
    lblNome->setText(p.value(QStringLiteral("NOM_MER")).toString().trimmed());
    edtVlrUni->clear();
    edtQtd->setFocus(Qt::OtherFocusReason);
}

// An empty box passes the focus to the reference, whose own handler passes it to the reduced code.
// Pressing Enter on empty boxes thus walks through the three ways of finding a product and ends in
// the search window.
void TfrmDig_Item::edtCodBarrasExit()
{
    const QString t = edtCodBarras->text().trimmed();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (t.isEmpty() || !f) {
        edtReferencia->setFocus(Qt::OtherFocusReason);
        return;
    }
    escolheProduto(vk::estoque::produtoDoTexto(*f, QStringLiteral("Cod_bar"), t, QStringLiteral("nom_mer"), {QStringLiteral("S"), QStringLiteral("S")},
                                               kColunasProduto));
}

void TfrmDig_Item::edtReferenciaExit()
{
    const QString t = edtReferencia->text().trimmed();
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    if (t.isEmpty() || !f) {
        edtCodReduzido->setFocus(Qt::OtherFocusReason);
        return;
    }
    escolheProduto(vk::estoque::produtoDoTexto(*f, QStringLiteral("Ref_mer"), t, QStringLiteral("Ref_mer"), {QStringLiteral("S"), QStringLiteral("S")},
                                               kColunasProduto));
}

// Empty text and text that is no number both read as 0 and go straight to the search window. A
// positive code is looked up first because escolheProduto is silent when the row does not exist;
// an unknown code gets the message and then the search window.
void TfrmDig_Item::edtCodReduzidoExit()
{
    const int codigo = edtCodReduzido->text().trimmed().toInt();
    if (codigo > 0) {
        if (!m_ctx.modAplicativo().primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), codigo}},
                                                 QStringLiteral("COD_RED"))
                 .isEmpty()) {
            escolheProduto(codigo);
            return;
        }
        vk::ui::ShowMessage(QString::fromUtf8("Produto não localizado"), QStringLiteral("Mensagem"));
    }
    btnPesquisaProdutoClick();
}

// A result of 0, also used when there is no functions object, keeps the product already chosen.
void TfrmDig_Item::btnPesquisaProdutoClick()
{
    TfrmFuncoesAplicativo* f = m_ctx.funcoesEmUso();
    const int codigo = f ? buscaProdutos(f->contexto(), {QStringLiteral("PRODUTO")}) : 0;
    if (codigo > 0) escolheProduto(codigo);
}

// Runs each time the subtotal gains the focus, so it replaces what the box held, even a value
// typed by hand. An empty or unreadable factor counts as zero. With quantity 3 and unit value
// 1.333 the product is 3.999, shown with two decimals as 4.00.
void TfrmDig_Item::edtSubTotEnter()
{
    // The subtotal proposed: round2(unit x quantity).
    const Decimal q = vk::ui::parseDecimal(edtQtd->text(), m_formato).value_or(Decimal());
    const Decimal u = vk::ui::parseDecimal(edtVlrUni->text(), m_formato).value_or(Decimal());
    edtSubTot->setText(vk::ui::formatNumber(ArredondaCasas(2, q * u), 2, m_formato));
}

// Reads the boxes in list order and stops at the first bad number, so one message is shown per
// attempt. By then c already holds the earlier fields; use it only when the result is true. Both
// credit pages are read, whichever tab is showing, so a bad number on the other page also stops
// the confirmation.
bool TfrmDig_Item::leCampos(Credito& c) const
{
    const auto le = [this](QLineEdit* e, Decimal& d) {
        const QString t = e->text().trimmed();
        // An empty box is a valid zero; text that does not parse and values below zero are
        // refused.
        if (t.isEmpty()) {
            d = Decimal();
            return true;
        }
        const std::optional<Decimal> v = vk::ui::parseDecimal(t, m_formato);
        if (!v || *v < Decimal()) {
            vk::ui::ShowMessage(QString::fromUtf8("Valor inválido: ") + t, QStringLiteral("Mensagem"));
            e->setFocus();
            return false;
        }
        d = *v;
        return true;
    };
    // The code comes from the last product accepted by escolheProduto, not from the text now in
    // edtCodReduzido. It is 0 while no product has been chosen.
    c.codigo = m_codigo;
    c.nome = lblNome->text();
    for (const auto& [e, d] : std::initializer_list<std::pair<QLineEdit*, Decimal*>>{
             {edtQtd, &c.quantidade}, {edtVlrUni, &c.unitario}, {edtSubTot, &c.subtotal}, {edtPIcms, &c.pIcms}, {edtVlrIcms, &c.vlrIcms},
             {edtBaseIcms, &c.baseIcms}, {edtPIcmsSt, &c.pIcmsSt}, {edtBaseIcmsSt, &c.baseIcmsSt}, {edtMva, &c.mva},
             {edtVlrIcmsSt, &c.vlrIcmsSt}, {edtPIpi, &c.pIpi}, {edtVlrIpi, &c.vlrIpi}})
        if (!le(e, *d)) return false;
    c.totaliza = chkTotaliza->isChecked();
    // The list starts at index 0 and the codes at 1: "4 - Devolução" is index 3 and gives 4.
    // Reordering the entries would change the code stored.
    c.finalidade = cbFinalidade->currentIndex() + 1;
    c.ipi = pgcCredito->currentIndex() == 1;
    c.cst = cbCst->currentText();
    return true;
}
