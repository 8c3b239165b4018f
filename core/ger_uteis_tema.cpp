// Creation of the library, panel borders, page controls and the placement of modal boxes and
// feature windows (the dressing of controls is the theme's, core/TemaJanelas.cpp).
#include "core/ger_uteis.h"

#include "base/frmfuncvkq.h"
#include "platform/ui/Align.h"
#include "platform/ui/ModalDoor.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTabWidget>

// Identifies a user on a computer: user "ana" and volume serial "1234" give "ana_1234". The
// remembered orders are stored under this text, so a change of its format would leave the stored
// rows unread.
QString Tger_uteis::terminalKey()
{
    return NomeDoUsuarioWindows() + QLatin1Char('_') + SerialDoVolume(QStringLiteral("C:\\"));
}

void Tger_uteis::FormCreate()
{
    // A folder set before the call is kept; an empty one is replaced by the program's own. Either
    // way the path ends in a separator, so that names can be appended to it.
    if (pastaPrograma.isEmpty())
        pastaPrograma = PastaDoPrograma();
    if (!pastaPrograma.endsWith(QLatin1Char('/')) && !pastaPrograma.endsWith(QLatin1Char('\\')))
        pastaPrograma += QLatin1Char('/');
    chaveTerminal = terminalKey();

    // Emptied first, so that without the image folder the pixmaps are null rather than left from
    // an earlier call.
    imgBulet = imgBuletmais = imgBuletmenos = ImgCheck = imgunCheck = QPixmap();
    // bullet.bmp stands for the whole set: when it exists the other four are loaded without a test
    // of their own.
    if (QFile::exists(pastaImagens() + QStringLiteral("bullet.bmp"))) {
        imgBulet = imagem(QStringLiteral("bullet.bmp"));
        imgBuletmais = imagem(QStringLiteral("bullet-mais.bmp"));
        imgBuletmenos = imagem(QStringLiteral("bullet-menos.bmp"));
        ImgCheck = imagem(QStringLiteral("ico-check.bmp"));
        imgunCheck = imagem(QStringLiteral("ico-uncheck.bmp"));
    } else {
        vk::ui::ShowMessage(QStringLiteral("Sera necessario enviar a pasta \\Imagens_New_Viewer"));
    }
    m_camposRejeitados.clear();
}

// A file that cannot be loaded gives a null pixmap, not an error.
QPixmap Tger_uteis::imagem(const QString& arquivo) const
{
    QPixmap p;
    p.load(pastaImagens() + arquivo);
    return p;
}

// ---- Panels, pages and windows ----

void Tger_uteis::Definir_borda_de_painel(const QList<QFrame*>& paineis)
{
    for (QFrame* p : paineis)
        if (p) {
            p->setFrameShape(QFrame::NoFrame);
            p->setLineWidth(0);
        }
}

void Tger_uteis::Definir_borda_de_painel_preto(const QList<QFrame*>& paineis)
{
    for (QFrame* p : paineis) {
        if (!p)
            continue;
        p->setFrameShape(QFrame::NoFrame);
        p->setLineWidth(0);
        p->resize(p->width(), 3);
        // Without the automatic fill the palette's window colour might not be painted.
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::black);
        p->setPalette(pal);
        vk::ui::setAlign(p, vk::ui::Align::Bottom);
    }
}

void Tger_uteis::Configura_Page(QTabWidget* page, int alturaMinima, int larguraMinima)
{
    if (!page)
        return;
    page->setTabPosition(QTabWidget::North);
    page->setDocumentMode(false);
    // A page its window's layout places keeps that place: docked over the whole window it
    // would cover the window's button bar.
    const QWidget* pai = page->parentWidget();
    if (pai && pai->layout() && pai->layout()->indexOf(page) >= 0)
        return;
    vk::ui::setAlign(page, vk::ui::Align::Client);
    // A page smaller than the minimum after docking is undocked and enlarged: at 800 wide and 300
    // high, with minimums of 600 and 400, it becomes 800 by 400. The larger of each pair wins, so
    // no side shrinks.
    if (page->height() < alturaMinima || page->width() < larguraMinima) {
        vk::ui::setAlign(page, vk::ui::Align::None);
        page->resize(qMax(page->width(), larguraMinima), qMax(page->height(), alturaMinima));
    }
}

void Tger_uteis::ConfiguraPadraoModal(QWidget* form, bool telaCheia)
{
    if (!form)
        return;
    // In Qt a change of window flags hides a visible window, so this belongs before the form is
    // shown.
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->setWindowTitle(QString());
    const QScreen* tela = QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->geometry() : QRect(0, 0, 1024, 768);
    form->move(area.x() + (area.width() - form->width()) / 2, area.y() + (area.height() - form->height()) / 2);
    // Replaces the centred position: on a screen of 1024 by 768 the form starts at 5, 30 and
    // measures 1014 by 698.
    if (telaCheia)
        form->setGeometry(area.x() + 5, area.y() + 30, area.width() - 10, area.height() - 70);
}

// Any mode other than the two tested keeps the form's flags and title; the geometry is applied in
// every case. The parameters come as top, left, height, width, the reverse of the pairs
// setGeometry takes.
void Tger_uteis::ConfigFormVorlenModal(QWidget* form, int top, int left, int height, int width, const QString& modo)
{
    if (!form)
        return;
    if (modoIgual(modo, "formfilho")) {
        form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        form->setWindowState(Qt::WindowNoState);
    } else if (modoIgual(modo, "showmodal")) {
        form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        form->setWindowTitle(QString());
    }
    form->setGeometry(left, top, width, height);
}
