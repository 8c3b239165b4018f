/*
 * Shows the printers in a grid where the user types the copies for each one, and closes with
 * accept. The rows live in the fiscal module's table and not in the dialog, so the caller finds
 * the typed copies there afterwards. The settings window, when there is one, rebuilds that table
 * before the grid is attached to it.
 */
#include "frmListPrint.h"

#include "frmConfiNFE.h"

#include <data/dtmNFE.h>
#include <platform/os/Drives.h>
#include <platform/ui/ItemGrid.h>

#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmListPrint* frmListPrint = nullptr;

TfrmListPrint::TfrmListPrint(TdtmNFE& nfe, QWidget* parent) : QDialog(parent), m_nfe(nfe)
{
    if (!frmListPrint) frmListPrint = this;
    setObjectName(QStringLiteral("frmListPrint"));
    setWindowTitle(QStringLiteral("Lista de impressoras"));
    if (frmConfiNFE) frmConfiNFE->CreatListPrint();
    grdImpressoras = new vk::ui::ItemGrid(this);
    grdImpressoras->setObjectName(QStringLiteral("grdImpressoras"));
    grdImpressoras->setAllowInsert(false);
    grdImpressoras->setAllowDelete(false);
    // With no settings window the table may not exist yet; creating it empty gives the grid an
    // open table to attach to.
    if (!nfe.tblListPrint.Active()) nfe.tblListPrint.CreateDataSet();
    grdImpressoras->setDataSet(&nfe.tblListPrint);
    grdImpressoras->setGridColumns({{QString::fromUtf8("Cópias"), QStringLiteral("nCopia"), 60, false, QColor()},
                                    {QStringLiteral("Impressora"), QStringLiteral("printSetup"), 380, true, QColor()}});
    btnConfirma = new QPushButton(QStringLiteral("Confirma impressoras"), this);
    btnConfirma->setObjectName(QStringLiteral("btnConfirma"));
    btnConfirma->setAutoDefault(false);
    // The picture is optional: without the file the button shows its text only.
    const QString figura = vk::os::localPath(vk::os::programFolder() + QStringLiteral("ImagensFrente\\OkVerde.gif"));
    if (QFile::exists(figura)) btnConfirma->setIcon(QIcon(figura));
    auto* l = new QVBoxLayout(this);
    l->addWidget(grdImpressoras, 1);
    l->addWidget(btnConfirma);
    resize(500, 320);
    connect(btnConfirma, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmListPrint::~TfrmListPrint()
{
    if (frmListPrint == this) frmListPrint = nullptr;
}

void TfrmListPrint::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Done at each showing, so a dialog that is reused starts again on the first printer.
    if (m_nfe.tblListPrint.Active()) m_nfe.tblListPrint.First();
}

void TfrmListPrint::keyPressEvent(QKeyEvent* e)
{
    // The row is posted before accept, or a number still being typed would not reach the table.
    // When the grid itself has the focus, Enter skips this branch. Other keys go to QDialog, which
    // keeps Escape closing the window as a refusal.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !grdImpressoras->hasFocus()) {
        grdImpressoras->postRow();
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
