#include "frmSplash.h"

#include "Instalacao.h"

#include <QGuiApplication>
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
    auto* l = new QVBoxLayout(this);
    l->addStretch();
    l->addWidget(lblPrograma, 0, Qt::AlignCenter);
    l->addWidget(lblVersao, 0, Qt::AlignCenter);
    l->addStretch();
    resize(420, 220);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
}

QString TfrmSplash::tituloPrincipal() const
{
    return lblPrograma->text() + QStringLiteral(" - ") + lblVersao->text();
}
