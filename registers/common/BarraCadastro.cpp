/*
 * Reshapes a register's tool bar after the buttons have been laid out. Hiding and moving a button
 * both begin by removing the picture behind it, which is found by name among the button's
 * siblings. barraSoEdicao combines these steps into one fixed layout.
 */
#include "BarraCadastro.h"

#include "core/ger_uteis.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>

namespace vk::produto {

namespace {

// The disabled picture the window dress lays behind a record button.
void escondeFundo(QAbstractButton* botao)
{
    if (!botao || !botao->parentWidget())
        return;
    const QString nome = QStringLiteral("imgDesabilitado_") + botao->objectName();
    for (QLabel* l : botao->parentWidget()->findChildren<QLabel*>(nome, Qt::FindDirectChildrenOnly)) {
        // Hidden at once because deleteLater removes it only when control returns to the event
        // loop.
        l->hide();
        l->deleteLater();
    }
}

} // namespace

void escondeBotaoBarra(QAbstractButton* botao)
{
    if (!botao)
        return;
    escondeFundo(botao);
    botao->hide();
}

void moveBotaoBarra(const QString& tipo, const QString& palavra, QAbstractButton* botao, int slot, QFrame* barra)
{
    if (!botao || !barra)
        return;
    // The picture belongs to the old place, so it goes before the button is laid in the new slot.
    escondeFundo(botao);
    ger_uteis->configuraBotoesSpeed(tipo, palavra, botao, slot, barra, 0);
    botao->show();
}

void escondeSeparadorBarra(QFrame* barra, int slot)
{
    if (!barra)
        return;
    // Where the window dress draws it: after the slot's button, the bar's height apart.
    const int x = slot * (barra->height() + 10) + 5;
    // The separator is known only by its exact x: in a bar 30 high, slot 6 gives 6 * 40 + 5 = 245.
    for (QFrame* f : barra->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->frameShape() == QFrame::VLine && f->x() == x)
            f->hide();
}

void barraSoEdicao(QAbstractButton* incluir, QAbstractButton* eliminar, QAbstractButton* editar, QAbstractButton* salvar,
                   QAbstractButton* cancelar, const QString& palavra, QFrame* barra)
{
    // Taking these two away frees the slots that the three moves below close up.
    escondeBotaoBarra(incluir);
    escondeBotaoBarra(eliminar);
    escondeSeparadorBarra(barra, 6);
    moveBotaoBarra(QStringLiteral("Editar"), palavra, editar, 2, barra);
    moveBotaoBarra(QStringLiteral("Salvar"), palavra, salvar, 3, barra);
    moveBotaoBarra(QStringLiteral("Cancelar"), palavra, cancelar, 4, barra);
}

void escondePesquisaRapida(QFrame* barra)
{
    if (!barra)
        return;
    for (const char* nome : {"lblLocalizar", "edtOrdem", "edtPesquisa"})
        if (QWidget* w = barra->findChild<QWidget*>(QLatin1String(nome), Qt::FindDirectChildrenOnly))
            w->hide();
}

} // namespace vk::produto
