/*
 * Shows a message in a fixed-size dialog made of a banner, a message panel and a button bar. The
 * constructor builds the controls with the buttons, the wait label and the progress bar hidden,
 * and setMensagem fills the text. The first show runs FormActivate, which loads pictures, applies
 * the theme, places the inner controls and freezes the size, so a different width must be set
 * before then. posicionaControles lays out the three bands and runs again on each resize. Every
 * way of closing by button or Escape goes through done() with one of two results.
 */
#include "core/ger_Confirma.h"

#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>

#include <utility>

namespace {

constexpr int alturaBanner = 70;
constexpr int alturaBarra = 40;
constexpr int larguraBotao = 80;
constexpr int alturaBotao = 25;

// Half of a difference of widths, rounded with ties to even.
int metadeArredondada(int diferenca)
{
    // 5 gives 2 (2.5 goes to the even 2) and 7 gives 4 (3.5 goes to the even 4). Integer division
    // cuts toward zero, so an odd quotient is moved one step away from it, downward for a negative
    // difference.
    int q = diferenca / 2;
    if (diferenca % 2 != 0 && q % 2 != 0)
        q += diferenca > 0 ? 1 : -1;
    return q;
}

QPixmap carregaImagem(const QString& arquivo)
{
    // A missing or unreadable file leaves the pixmap null, which FormActivate tests before using
    // it.
    QPixmap p;
    if (QFile::exists(arquivo))
        p.load(arquivo);
    return p;
}

} // namespace

Tger_Confirma::Tger_Confirma(TemaConfirma tema, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_tema(std::move(tema))
{
    setObjectName(QStringLiteral("ger_Confirma"));

    imgSobre = new QLabel(this);
    imgSobre->setObjectName(QStringLiteral("imgSobre"));
    imgSobre->setAlignment(Qt::AlignCenter);

    pnlBase = new QFrame(this);
    pnlBase->setObjectName(QStringLiteral("pnlBase"));
    // A plain child frame does not paint its palette's window colour unless this is on.
    pnlBase->setAutoFillBackground(true);
    QPalette branco = pnlBase->palette();
    branco.setColor(QPalette::Window, Qt::white);
    pnlBase->setPalette(branco);
    // Disabled until the message needs scrolling, so the memo takes no focus.
    pnlBase->setEnabled(false);

    memoMensagem = new QTextEdit(pnlBase);
    memoMensagem->setObjectName(QStringLiteral("memoMensagem"));
    memoMensagem->setReadOnly(true);
    memoMensagem->setFrameShape(QFrame::NoFrame);
    memoMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memoMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The option belongs to the document, so text set later by setMensagem is centred too.
    QTextOption centrado(Qt::AlignHCenter);
    centrado.setWrapMode(QTextOption::WordWrap);
    memoMensagem->document()->setDefaultTextOption(centrado);
    // The disabled panel must not grey the message out.
    QPalette pm = memoMensagem->palette();
    for (auto role : {QPalette::Text, QPalette::Base, QPalette::WindowText})
        pm.setColor(QPalette::Disabled, role, pm.color(QPalette::Active, role));
    memoMensagem->setPalette(pm);

    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), pnlBase);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    imagem = new QProgressBar(pnlBase);
    imagem->setObjectName(QStringLiteral("imagem"));
    imagem->setTextVisible(false);
    imagem->setFixedSize(160, 16);

    tolBar = new QFrame(this);
    tolBar->setObjectName(QStringLiteral("tolBar"));

    ImgDegrade = new QLabel(tolBar);
    ImgDegrade->setObjectName(QStringLiteral("ImgDegrade"));
    ImgDegrade->setScaledContents(true);

    btnConfirma1 = new QPushButton(QStringLiteral("Confirma"), tolBar);
    btnConfirma1->setObjectName(QStringLiteral("btnConfirma1"));
    btnCancela2 = new QPushButton(QStringLiteral("Cancela"), tolBar);
    btnCancela2->setObjectName(QStringLiteral("btnCancela2"));
    btnFechar3 = new QPushButton(QStringLiteral("Fechar"), tolBar);
    btnFechar3->setObjectName(QStringLiteral("btnFechar3"));
    connect(btnConfirma1, &QPushButton::clicked, this, &Tger_Confirma::btnConfirma1Click);
    connect(btnCancela2, &QPushButton::clicked, this, &Tger_Confirma::btnCancela2Click);
    connect(btnFechar3, &QPushButton::clicked, this, &Tger_Confirma::btnFechar3Click);

    // Creation: everything but the memo hidden, the animation stopped, width 350.
    btnConfirma1->hide();
    btnCancela2->hide();
    btnFechar3->hide();
    lblAguarde->hide();
    // A range of 0 to 0 would make the bar run as a busy indicator; 0 to 1 keeps it still.
    imagem->setRange(0, 1);
    imagem->hide();
    resize(350, 237);
    // Qt holds back the resize event of a hidden window until it is shown, so the first layout is
    // asked for directly.
    posicionaControles();
}

void Tger_Confirma::setMensagem(const QString& message)
{
    // m_mensagem keeps the caller's text unchanged. The memo gets plain line feeds and two empty
    // lines on top: "A\r\nB" is shown as "\n\nA\nB".
    m_mensagem = message;
    QString linhas = message;
    linhas.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memoMensagem->setPlainText(QStringLiteral("\n\n") + linhas);
}

void Tger_Confirma::btnConfirma1Click() { done(ResultConfirma); }
void Tger_Confirma::btnCancela2Click() { done(ResultCancela); }
// "Fechar" gives the same result as "Cancela", so a caller has only two answers to handle.
void Tger_Confirma::btnFechar3Click() { done(ResultCancela); }
// Escape arrives here; without this override the dialog would end with Qt's own rejected code
// instead of ResultCancela.
void Tger_Confirma::reject() { done(ResultCancela); }

void Tger_Confirma::showEvent(QShowEvent* event)
{
    // Theme and size are settled once, before the base class handles the event. Later shows keep
    // them, so a changed theme would not be picked up.
    if (m_primeiraAtivacao) {
        m_primeiraAtivacao = false;
        FormActivate();
    }
    QDialog::showEvent(event);
}

void Tger_Confirma::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    posicionaControles();
}

void Tger_Confirma::posicionaControles()
{
    const int w = width();
    const int h = height();
    imgSobre->setGeometry(0, 0, w, alturaBanner);
    tolBar->setGeometry(0, h - alturaBarra, w, alturaBarra);
    // At the starting height of 237 the panel gets 127; below 110 it would turn negative, hence
    // the floor of 0.
    pnlBase->setGeometry(0, alturaBanner, w, qMax(0, h - alturaBanner - alturaBarra));
    // The memo fills the whole panel. The wait label and the progress bar were created after it
    // and so lie on top.
    memoMensagem->setGeometry(0, 0, pnlBase->width(), pnlBase->height());
    ImgDegrade->setGeometry(0, 0, w, alturaBarra);
}

void Tger_Confirma::FormActivate()
{
    // Pictures (absent ones are simply not shown) and theme.
    const QString pasta = m_tema.pastaImagens;
    // The names are joined without a separator, so pastaImagens must end with one.
    const QPixmap sobre = carregaImagem(pasta + QStringLiteral("sobre.bmp"));
    if (!sobre.isNull()) {
        imgSobre->setPixmap(sobre);
        // A picture wider than 420 is stretched or squeezed to the banner; a narrower one keeps
        // its size and is centred.
        imgSobre->setScaledContents(sobre.width() > 420);
    }
    const QPixmap degrade = carregaImagem(pasta + QStringLiteral("degradesobre.bmp"));
    if (!degrade.isNull())
        ImgDegrade->setPixmap(degrade);
    // Keeps the gradient behind the buttons, its siblings in tolBar.
    ImgDegrade->lower();

    pnlBase->setFrameShape(QFrame::NoFrame);
    tolBar->setFrameShape(QFrame::NoFrame);
    QPalette grade = pnlBase->palette();
    grade.setColor(QPalette::Window, m_tema.corGrade);
    pnlBase->setPalette(grade);
    memoMensagem->setFont(m_tema.fonte);
    lblAguarde->setFont(m_tema.fonteAguarde);
    // The label must be measured after its font is set, because the placing below relies on its
    // width and height.
    lblAguarde->adjustSize();

    // Centre the label; a window narrower than it grows to the label plus 10.
    const int topoLabel = 15;
    // A label 360 wide in a window of 350 is put at 1 and the window grows to 370. A label 95 wide
    // leaves 255, and its left edge falls on 128.
    if (width() <= lblAguarde->width()) {
        lblAguarde->move(1, topoLabel);
        resize(lblAguarde->width() + 10, height());
    } else {
        lblAguarde->move(metadeArredondada(width() - lblAguarde->width()), topoLabel);
    }
    const int topoAnimacao = topoLabel + lblAguarde->height() + 10;
    if (width() > imagem->width())
        imagem->move(metadeArredondada(width() - imagem->width()), topoAnimacao);
    else
        imagem->move(0, topoAnimacao);

    // Buttons around the centre: "Confirma" and "Cancela" 40 apart, "Fechar" alone centred.
    const int centro = (width() + 1) / 2;
    const int topoBotao = (alturaBarra - alturaBotao) / 2;
    btnConfirma1->setGeometry(centro - 100, topoBotao, larguraBotao, alturaBotao);
    btnCancela2->setGeometry(centro + 20, topoBotao, larguraBotao, alturaBotao);
    btnFechar3->setGeometry(centro - 40, topoBotao, larguraBotao, alturaBotao);

    // Single border: the size is fixed from here on.
    setFixedSize(size());
    // The window may have grown above, and the three bands must take the new width.
    posicionaControles();
}
