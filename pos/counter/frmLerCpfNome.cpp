/*
 * Asks for a customer name or CPF/CNPJ in a small dialog that checks nothing itself: its buttons
 * only end it as accepted or rejected, and the typed text stays in the two fields.
 */
#include "frmLerCpfNome.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmLerCpfNome::TfrmLerCpfNome(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLerCpfNome"));
    setWindowTitle(QStringLiteral("Selecionar por ..."));
    auto* g = new QGridLayout(this);
    edtCliente = new QLineEdit(this);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setMinimumWidth(320);
    edtCpf = new QLineEdit(this);
    edtCpf->setObjectName(QStringLiteral("edtCpf"));
    g->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 0, 0);
    g->addWidget(edtCliente, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("CPF/CNPJ:"), this), 1, 0);
    g->addWidget(edtCpf, 1, 1);
    btnOk = new QPushButton(QStringLiteral("Confirma"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancela = new QPushButton(QStringLiteral("Cancela"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* b : {btnOk, btnCancela}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one while the user is still typing.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    g->addLayout(botoes, 2, 0, 1, 2);
    // Without this registration eventFilter would not see the keys typed in the two fields.
    for (QWidget* w : {static_cast<QWidget*>(edtCliente), static_cast<QWidget*>(edtCpf)}) w->installEventFilter(this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancela, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmLerCpfNome::eventFilter(QObject* o, QEvent* e)
{
    // Enter moves to the next control.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main key and Key_Enter the keypad one.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so neither the field nor the dialog acts on it.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
