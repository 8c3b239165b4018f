#pragma once
// The report preview: one page at a time, as wide as the window (which opens within the
// screen), white paper, with buttons to print, save as
// PDF, send by e-mail (when the caller gives a handler) and close. Shown through the modal door.
#include "platform/report/ReportDocument.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace vk::report {

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const Document& doc, QWidget* parent = nullptr);

    // Called by the e-mail button; the button is hidden while there is none.
    void setEmailHandler(std::function<void()> handler);

    void showPage(int index);
    int currentPage() const { return m_page; }

    QPushButton* btnImprimir;
    QPushButton* btnPdf;
    QPushButton* btnEmail;
    QPushButton* btnAnterior;
    QPushButton* btnProxima;
    QPushButton* btnFechar;
    QLabel* lblPagina;
    QLabel* imgPagina;

    // The scale of the page on the screen (1 = 96 dots per inch). With `ajustaLargura` the page
    // takes the window's width, and follows it when the window is resized.
    double zoom = 1.4;
    bool ajustaLargura = true;
    // A print from the window went to the printer (a document that must be printed, not only
    // seen, asks this after the window closed).
    bool imprimiu = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void imprimir();
    void salvarPdf();
    void desenhaPagina();

    Document m_doc; // a copy: callers hand documents made for the call
    int m_page = 0;
    std::function<void()> m_email;
    QScrollArea* m_scroll;
    int m_larguraVista = -1; // the viewport width the page was last fitted to
    bool m_paginaPendente = false; // the page shown changed and is not drawn yet
};

} // namespace vk::report
