/*
 * Runs an administrative request from a button click to its printed receipt, leaving the steps
 * that differ between TEF managers to virtual methods. A click opens the printer's port, checks
 * the printer, then the manager, sends the request, and either confirms it at once or prints its
 * receipt under a notice. Each showing of the window hides the notice and has the pending
 * transactions checked.
 */
#include "devices/tef/JanelaAdmTef.h"

#include "devices/tef/frmTEFSelect.h"

#include <core/Uteis.h>
#include <devices/frontend/LibFiscal.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

JanelaAdmTef::JanelaAdmTef(const QString& nome, const QString& titulo, int topoAviso, TfrmTEFSelect& seletor, TLibFiscal& lib,
                           QWidget* parent)
    : QDialog(parent), m_seletor(seletor), m_lib(lib)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    resize(560, 380);
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addStretch();
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setFlat(true);
    btnSair->setToolTip(QStringLiteral("Fechar a Janela"));
    barra->addWidget(btnSair);
    layout->addLayout(barra);
    btnADM = new QPushButton(QStringLiteral("ADM - Funções administrativas"), this);
    btnADM->setObjectName(QStringLiteral("btnADM"));
    btnADM->setMinimumHeight(48);
    layout->addWidget(btnADM);
    layout->addStretch();
    // The panel is placed by hand and left out of the layout, so it lies over the window at
    // topoAviso without moving the buttons. Its parent owns it, as with the other widgets.
    pnlTef = new QWidget(this);
    pnlTef->setObjectName(QStringLiteral("pnlTef"));
    pnlTef->setGeometry(72, topoAviso, 400, 180);
    auto* painel = new QVBoxLayout(pnlTef);
    memoTef = new QTextEdit(pnlTef);
    memoTef->setObjectName(QStringLiteral("memoTef"));
    memoTef->setReadOnly(true);
    memoTef->setStyleSheet(QStringLiteral("color: #8b0000; font-size: 16pt; font-weight: bold;"));
    painel->addWidget(memoTef);
    pnlTef->hide();
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnADM, &QPushButton::clicked, this, &JanelaAdmTef::btnADMClick);
}

void JanelaAdmTef::btnADMClick()
{
    m_seletor.InitCom(m_seletor.PortaImpressora);
    btnADM->setEnabled(false);
    btnSair->setEnabled(false);
    if (m_lib.Fiscal_ImpressoraEstaAtiva_TEF() != 1) {
        MensagemAtencao(QStringLiteral("Impressora não responde."));
    } else {
        m_lib.Fiscal_FechaRelatorioGerencial();
        // The request goes out only after the manager's check gave 0. Any other result of either
        // step skips printing and confirming, with no message from this method.
        if (gerenciadorAtivo() == 0 && pedidoAdministrativo() == 0) {
            if (semComprovante()) {
                confirma();
            } else {
                QString aviso = mensagemOperador();
                if (aviso.isEmpty()) aviso = QStringLiteral("AGUARDE IMPRESSÃO");
                memoTef->clear();
                memoTef->append(aviso);
                pnlTef->show();
                // Painted at once, because the printing below runs before control returns to the
                // event loop.
                pnlTef->repaint();
                imprimeAdministrativo(m_seletor.NumViasCupom);
                pnlTef->hide();
            }
        }
    }
    // No path above returns early, so the buttons come back and the communication is ended after a
    // failure too.
    btnADM->setEnabled(true);
    btnSair->setEnabled(true);
    m_lib.Fiscal_EndComm();
}

// The pending check cannot move to the constructor: the derived class does not exist yet there,
// and its verificaPendentes could not be reached.
void JanelaAdmTef::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    pnlTef->hide();
    verificaPendentes();
}
