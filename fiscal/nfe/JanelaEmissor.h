#pragma once
// What the emitter windows of the NF-e and of the transport documents share: the grids of a
// batch's lists, the message panel over them, the four reply timers and their switching from
// the engine's state.
#include <platform/ui/DataGrid.h>

#include <QList>

class QFrame;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace vk::nfe {

// A read-only list of the batch.
vk::ui::DataGrid* gradeDoLote(QWidget* pai, const char* nome, const QList<vk::ui::DataGrid::Column>& colunas);

// The message panel ("pnlErro", hidden): its read-only memo and the button that closes it.
QFrame* painelDeMensagens(QWidget* pai, QPlainTextEdit*& memo, QPushButton*& fechar);

// The send, print and e-mail reply timers (1 s) and the closing one (5 s), of `dono`.
struct TimersEmissor {
    QTimer *nota, *danfe, *email, *fecha;
};
TimersEmissor timersDoEmissor(QObject* dono);

// Starts a timer the engine wants running (not restarting a running one) and stops one it does not.
void ligaTimer(QTimer* t, bool ativo);

} // namespace vk::nfe
