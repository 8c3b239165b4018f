/*
 * Builds a frameless window centred on the primary screen, with fixed labels for name and version
 * and a step area that stays hidden until mostraEtapa is first called. mostraEtapa paints within
 * the call itself, so progress shows even before the event loop runs. tituloPrincipal joins the
 * texts of the two fixed labels, so the caption follows what they show.
 */
#include "frmSplash.h"

#include "Instalacao.h"

#include <platform/ui/ModalDoor.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressBar>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    lblPrograma = new QLabel(vk::shell::kNomePrograma, this);
    lblPrograma->setObjectName(QStringLiteral("lblPrograma"));
    QFont f = lblPrograma->font();
    f.setPointSize(20);
    f.setBold(true);
    lblPrograma->setFont(f);
    lblVersao = new QLabel(QStringLiteral("Versão ") + vk::shell::kVersaoPrograma, this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    lblEtapa = new QLabel(this);
    lblEtapa->setObjectName(QStringLiteral("lblEtapa"));
    pbEtapa = new QProgressBar(this);
    pbEtapa->setObjectName(QStringLiteral("pbEtapa"));
    lblEtapa->hide();
    pbEtapa->hide();
    auto* l = new QVBoxLayout(this);
    l->addStretch();
    l->addWidget(lblPrograma, 0, Qt::AlignCenter);
    l->addWidget(lblVersao, 0, Qt::AlignCenter);
    l->addStretch();
    l->addWidget(lblEtapa, 0, Qt::AlignCenter);
    l->addWidget(pbEtapa);
    resize(420, 220);
    // Without a screen the pointer is null and the position is left alone. For an available area
    // of 1920 x 1040 at 0,0 the window goes to 750,410.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

void TfrmSplash::mostraEtapa(int feito, int total, const QString& texto)
{
    lblEtapa->setText(texto);
    lblEtapa->show();
    // A total of 0 makes Qt show a busy bar with no percentage.
    pbEtapa->setRange(0, total);
    pbEtapa->setValue(feito);
    pbEtapa->show();
    if (isVisible()) repaint();
    else vk::ui::showNow(*this);
    // Lets pending paint and window events through; clicks and keys wait in the queue, so no user
    // action can run in the middle of the start.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TfrmSplash::tituloPrincipal() const
{
    return lblPrograma->text() + QStringLiteral(" - ") + lblVersao->text();
}
