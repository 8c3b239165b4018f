#pragma once
// The progress strip of an EFD run: the bar of 500 steps, the label "Linhas processadas: " with
// the lines done in steps of 500, and "Cancelar". The writer's frame steps it once per line;
// the bar is drawn and window events are processed at the first step and then at most every
// 50 ms (`vk::ui::PacedBar`), so "Cancelar" or Escape stops the run at the next paced step (the
// frame then ends the run without a file).
#include <platform/ui/PacedBar.h>

#include <QWidget>

class QLabel;
class QPushButton;

namespace vk::sped {
class EscritorEfd;
}

class FaixaProgressoEfd : public QWidget {
    Q_OBJECT
public:
    explicit FaixaProgressoEfd(QWidget* parent = nullptr);

    // The writer's progress goes to this strip from now on.
    void acompanha(vk::sped::EscritorEfd& escritor);
    bool cancelado() const { return m_cancelado; }
    // A new run: the bar at 0, the label cleared, the stop forgotten.
    void reinicia();

    vk::ui::PacedBar* p;
    QLabel* lblLin;
    QPushButton* btnCancelar;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool passo(QChar modo, int posicao, int linhas);
    bool m_cancelado = false;
};
