/*
 * Puts one amount field, filled at first with the whole change, into a modal dialog and hands back
 * the amount accepted. doacao builds the dialog on the stack, runs it and reads valor only after
 * an accept. btnOkClick decides what is accepted: the text must parse and doacaoValida must
 * approve it against m_maximo. Display, typing and parsing share the formatoNumeros settings, so
 * the text shown at first reads back as the same number format.
 */
#include "frmLerTroco.h"

#include <pos/sale/RegrasPagamento.h>

#include <core/Uteis.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

// The texts come here as title, programme, label, while doacao takes title, label, programme. All
// three are QString, so the compiler won't notice a swap.
TfrmLerTroco::TfrmLerTroco(const QString& titulo, const QString& programa, const QString& rotulo, const vk::Decimal& troco,
                           QWidget* parent)
    : QDialog(parent), m_maximo(troco)
{
    setObjectName(QStringLiteral("frmLerTroco"));
    setWindowTitle(titulo);
    auto* g = new QGridLayout(this);
    lblNome3 = new QLabel(programa, this);
    lblNome3->setObjectName(QStringLiteral("lblNome3"));
    QFont f = lblNome3->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    lblNome3->setFont(f);
    lblcod1 = new QLabel(rotulo, this);
    lblcod1->setObjectName(QStringLiteral("lblcod1"));
    edtTroco = new QLineEdit(this);
    edtTroco->setObjectName(QStringLiteral("edtTroco"));
    edtTroco->setAlignment(Qt::AlignRight);
    edtTroco->setValidator(new vk::ui::NumberValidator(edtTroco, TfrmCadastroPadrao::formatoNumeros(), vk::db::FieldType::Numeric, true));
    edtTroco->setText(vk::ui::formatNumber(troco, 2, TfrmCadastroPadrao::formatoNumeros()));
    edtTroco->installEventFilter(this);
    btnOk = new QPushButton(QStringLiteral("Confirma"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    // Without this QDialog would take one of the buttons as its default and an Enter reaching the
    // dialog would press it.
    for (QPushButton* b : {btnOk, btnCancela}) b->setAutoDefault(false);
    g->addWidget(lblNome3, 0, 0, 1, 2);
    g->addWidget(lblcod1, 1, 0);
    g->addWidget(edtTroco, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnOk);
    botoes->addWidget(btnCancela);
    g->addLayout(botoes, 2, 0, 1, 2);
    connect(btnOk, &QPushButton::clicked, this, &TfrmLerTroco::btnOkClick);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

vk::Decimal TfrmLerTroco::valor() const
{
    // Unreadable text gives a default Decimal. After an accept that can't happen, as btnOkClick
    // has parsed the same text.
    return vk::ui::parseDecimal(edtTroco->text(), TfrmCadastroPadrao::formatoNumeros()).value_or(vk::Decimal());
}

void TfrmLerTroco::btnOkClick()
{
    const auto typed = vk::ui::parseDecimal(edtTroco->text(), TfrmCadastroPadrao::formatoNumeros());
    // The parse result is tested first, because it may be dereferenced only when it holds a value.
    if (typed && vk::frente::doacaoValida(m_maximo, *typed)) {
        accept();
        return;
    }
    MensagemAtencao(QString::fromUtf8(vk::frente::kMsgTrocoInvalido));
    // A refused entry goes back to the full change and is selected, so the next key typed replaces
    // it and the dialog stays open.
    edtTroco->setText(vk::ui::formatNumber(m_maximo, 2, TfrmCadastroPadrao::formatoNumeros()));
    edtTroco->setFocus();
    edtTroco->selectAll();
}

bool TfrmLerTroco::eventFilter(QObject* o, QEvent* e)
{
    // Enter moves to the next control.
    if (e->type() == QEvent::KeyPress && !qobject_cast<QPlainTextEdit*>(o)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Returning true consumes the key, so the Enter that moves the focus doesn't also
            // reach the dialog.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmLerTroco::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    edtTroco->setFocus();
    edtTroco->selectAll();
}

vk::Decimal TfrmLerTroco::doacao(const QString& titulo, const QString& rotulo, const QString& programa,
                                 const vk::Decimal& troco)
{
    TfrmLerTroco d(titulo, programa, rotulo, troco);
    // Cancel, Esc and closing the window all end here, and the text left in the field is ignored.
    if (vk::ui::execModal(d) != QDialog::Accepted) return vk::Decimal();
    return d.valor();
}
