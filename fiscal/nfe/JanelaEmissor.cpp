/*
 * Builds the widgets and timers of an emitter window as children of the object passed in, so Qt
 * deletes them with it; no signal is connected here.
 */
#include "JanelaEmissor.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vk::nfe {

vk::ui::DataGrid* gradeDoLote(QWidget* pai, const char* nome, const QList<vk::ui::DataGrid::Column>& colunas)
{
    auto* g = new vk::ui::DataGrid(pai);
    g->setObjectName(QLatin1String(nome));
    g->setGridColumns(colunas);
    return g;
}

QFrame* painelDeMensagens(QWidget* pai, QPlainTextEdit*& memo, QPushButton*& fechar)
{
    // The panel is added to no layout of the parent, so its position and size are left to the
    // caller.
    auto* painel = new QFrame(pai);
    painel->setObjectName(QStringLiteral("pnlErro"));
    painel->setFrameShape(QFrame::Box);
    painel->setAutoFillBackground(true);
    auto* lp = new QVBoxLayout(painel);
    memo = new QPlainTextEdit(painel);
    memo->setObjectName(QStringLiteral("memoerro"));
    memo->setReadOnly(true);
    fechar = new QPushButton(QStringLiteral("Ok - Fechar Painel de Mensagens"), painel);
    fechar->setObjectName(QStringLiteral("Panel2"));
    lp->addWidget(memo, 1);
    lp->addWidget(fechar);
    painel->hide();
    return painel;
}

TimersEmissor timersDoEmissor(QObject* dono)
{
    TimersEmissor t{new QTimer(dono), new QTimer(dono), new QTimer(dono), new QTimer(dono)};
    for (QTimer* r : {t.nota, t.danfe, t.email}) r->setInterval(1000);
    t.fecha->setInterval(5000);
    return t;
}

void ligaTimer(QTimer* t, bool ativo)
{
    // QTimer::start() on a running timer begins its interval again, so calls arriving faster than
    // the interval would keep it from ever firing.
    if (ativo && !t->isActive()) t->start();
    if (!ativo) t->stop();
}

} // namespace vk::nfe
