#include "platform/report/PreviewWindow.h"

#include "platform/report/PageRenderer.h"
#include "platform/ui/ModalDoor.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vk::report {

namespace {
// Room left beside the page in the scroll area (its frame and the vertical scroll bar).
constexpr int kMargemPagina = 12;

QPushButton* button(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    bar->addWidget(b);
    return b;
}
} // namespace

PreviewWindow::PreviewWindow(const Document& doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(doc.title.isEmpty() ? QStringLiteral("Visualização") : doc.title);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnImprimir = button(this, bar, "btnImprimir", QStringLiteral("Imprimir"));
    btnPdf = button(this, bar, "btnPdf", QStringLiteral("PDF"));
    btnEmail = button(this, bar, "btnEmail", QStringLiteral("Email"));
    btnAnterior = button(this, bar, "btnAnterior", QStringLiteral("<"));
    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    bar->addWidget(lblPagina);
    btnProxima = button(this, bar, "btnProxima", QStringLiteral(">"));
    bar->addStretch();
    btnFechar = button(this, bar, "btnFechar", QStringLiteral("Fechar"));
    btnEmail->setVisible(false);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    imgPagina = new QLabel;
    imgPagina->setObjectName(QStringLiteral("imgPagina"));
    m_scroll->setWidget(imgPagina);
    m_scroll->setAlignment(Qt::AlignHCenter);
    layout->addWidget(m_scroll);
    m_scroll->viewport()->installEventFilter(this);
    // Within the screen, whatever its size (1366x768 included), the frame and title bar too.
    QSize tamanho(1000, 800);
    if (const QScreen* tela = screen()) {
        const QRect livre = tela->availableGeometry();
        tamanho = tamanho.boundedTo(QSize(livre.width() - 40, livre.height() - 100));
    }
    resize(tamanho);

    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnAnterior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(btnProxima, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(btnImprimir, &QPushButton::clicked, this, &PreviewWindow::imprimir);
    connect(btnPdf, &QPushButton::clicked, this, &PreviewWindow::salvarPdf);
    connect(btnEmail, &QPushButton::clicked, this, [this] {
        if (m_email)
            m_email();
    });
    showPage(0);
}

void PreviewWindow::setEmailHandler(std::function<void()> handler)
{
    m_email = std::move(handler);
    btnEmail->setVisible(bool(m_email));
}

void PreviewWindow::showPage(int index)
{
    const int count = m_doc.pageCount();
    if (count == 0) {
        lblPagina->setText(QStringLiteral("Página 0 de 0"));
        return;
    }
    m_page = std::clamp(index, 0, count - 1);
    if (ajustaLargura) {
        // The page as wide as the window: no sideways scrolling to read a line.
        const double largura = m_doc.pageSizeOf(m_page).width() * 96.0 / 25.4;
        // Room for the vertical scroll bar, shown or not: the page never needs the sideways one.
        const QScrollBar* barra = m_scroll->verticalScrollBar();
        const int livre = m_scroll->width() - 2 * m_scroll->frameWidth() - barra->sizeHint().width() - kMargemPagina;
        if (largura > 0 && livre > 0) zoom = livre / largura;
    }
    // The page is drawn once the window shows, at the width it is shown in; while it is hidden
    // (built, its size not yet given) the drawing waits instead of being done twice.
    m_paginaPendente = true;
    if (isVisible())
        desenhaPagina();
    lblPagina->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(count));
    btnAnterior->setEnabled(m_page > 0);
    btnProxima->setEnabled(m_page + 1 < count);
}

void PreviewWindow::desenhaPagina()
{
    m_paginaPendente = false;
    imgPagina->setPixmap(QPixmap::fromImage(pageImage(m_doc, m_page, zoom)));
    imgPagina->adjustSize();
}

void PreviewWindow::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (m_paginaPendente)
        desenhaPagina();
}

bool PreviewWindow::eventFilter(QObject* objeto, QEvent* evento)
{
    // The page follows the width it is shown in, once the layout has given it.
    if (objeto == m_scroll->viewport() && evento->type() == QEvent::Resize && ajustaLargura && m_doc.pageCount() > 0) {
        const int largura = m_scroll->viewport()->width();
        if (largura != m_larguraVista) {
            m_larguraVista = largura;
            showPage(m_page);
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void PreviewWindow::imprimir()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (vk::ui::execModal(dialog) != QDialog::Accepted)
        return;
    QString error;
    if (printDocument(m_doc, printer, &error))
        imprimiu = true;
    else
        vk::ui::ShowMessage(error);
}

void PreviewWindow::salvarPdf()
{
    QFileDialog dialog(this, QStringLiteral("Salvar PDF"));
    dialog.setObjectName(QStringLiteral("dlgSalvarPdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (vk::ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString error;
    if (!writePdf(m_doc, dialog.selectedFiles().first(), &error))
        vk::ui::ShowMessage(error);
}

} // namespace vk::report
