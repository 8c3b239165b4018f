#include "core/frmAvisoAbertura.h"

#include "base/AvisoAbertura.h"
#include "core/ger_uteis.h"
#include "platform/ui/ModalDoor.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

TfrmAvisoAbertura* frmAvisoAbertura = nullptr;

TfrmAvisoAbertura::TfrmAvisoAbertura(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmAvisoAbertura"));
    // The data modules reach this notice through the hook, as they come before the forms.
    avisoAberturaHook = [](bool mostra) {
        if (!frmAvisoAbertura) return;
        if (mostra) vk::ui::showNow(*frmAvisoAbertura);
        else frmAvisoAbertura->hide();
    };

    pnlAviso = new QFrame(this);
    pnlAviso->setObjectName(QStringLiteral("pnlAviso"));
    pnlAviso->setFrameShape(QFrame::Box);

    imgAviso = new QLabel(pnlAviso);
    imgAviso->setObjectName(QStringLiteral("imgAviso"));
    imgAviso->setGeometry(10, 10, 48, 48);
    imgAviso->setScaledContents(true);
    const QString pasta = ger_uteis ? ger_uteis->pastaImagens() : Tger_uteis::pastaImagensPadrao();
    const QString figura = pasta + QStringLiteral("aguarde.bmp");
    if (QFile::exists(figura))
        imgAviso->setPixmap(QPixmap(figura));

    lbltexto = new QLabel(QStringLiteral("Aguarde ..."), pnlAviso);
    lbltexto->setObjectName(QStringLiteral("lbltexto"));
    lbltexto->setAlignment(Qt::AlignCenter);
    if (ger_uteis)
        lbltexto->setFont(ger_uteis->fonteTema(ger_uteis->tamanhoFonte + 3));

    pbAviso = new QProgressBar(pnlAviso);
    pbAviso->setObjectName(QStringLiteral("pbAviso"));
    pbAviso->setTextVisible(false);
    pbAviso->setRange(0, 0); // busy: animates while shown

    // Fixed placement: callers that widen the window set the panel's and the label's widths.
    resize(380, 90);
    pnlAviso->setGeometry(0, 0, 380, 90);
    lbltexto->setGeometry(68, 10, 302, 40);
    pbAviso->setGeometry(68, 58, 302, 16);
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (tela) {
        const QRect area = tela->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}
