/*
 * Builds the whole chooser in its constructor: a title, a list in larger type, an e-mail check box
 * and two buttons, with the dialog as parent of the controls. It keeps no result of its own; it
 * ends through accept or reject and leaves the list and the box for the caller to read.
 */
#include "frmBoletosSelect.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBoletosSelect::TfrmBoletosSelect(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBoletosSelect"));
    setWindowTitle(QStringLiteral("Selecionar banco para emissão de boletos"));
    auto* layout = new QVBoxLayout(this);

    auto* titulo = new QLabel(QStringLiteral("Selecionar Banco"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    layout->addWidget(titulo);

    edtBanco = new QListWidget(this);
    edtBanco->setObjectName(QStringLiteral("edtBanco"));
    // The bigger type starts from the list's own font and adds four points, so it follows the size
    // the application already uses.
    QFont grande = edtBanco->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    edtBanco->setFont(grande);
    edtBanco->setMinimumSize(720, 240);
    layout->addWidget(edtBanco, 1);

    chkEmail = new QCheckBox(QStringLiteral("Enviar boletos por email ?"), this);
    chkEmail->setObjectName(QStringLiteral("chkEmail"));
    layout->addWidget(chkEmail);

    auto* botoes = new QHBoxLayout;
    btnVoltar = new QPushButton(QStringLiteral("voltar"), this);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnConfirmar->setToolTip(QStringLiteral("banco selecionado"));
    btnConfirmar->setDefault(true);
    botoes->addWidget(btnVoltar);
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    layout->addLayout(botoes);

    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    // The signal hands over an item, which the lambda drops: the double click has already made
    // that row the current one.
    connect(edtBanco, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}
