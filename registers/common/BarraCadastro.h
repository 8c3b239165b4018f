#pragma once
// The tool bar of a register window for members that offer fewer record buttons than the
// pattern lays out: a button hidden with its disabled picture, a button moved to another slot,
// a separator taken away (from montaBotoesExtras, while the bar still has the height its buttons
// were laid in), the quick search left out (from depoisDeAtivar, once the pattern has laid it).
#include <QString>

class QAbstractButton;
class QFrame;

namespace vk::produto {

void escondeBotaoBarra(QAbstractButton* botao);
// Dresses the button again in the slot (kind and object word as the pattern gives them).
void moveBotaoBarra(const QString& tipo, const QString& palavra, QAbstractButton* botao, int slot, QFrame* barra);
// The separator drawn after a slot.
void escondeSeparadorBarra(QFrame* barra, int slot);
// The bar of a register whose rows are edited but never added or deleted: Voltar, Editar,
// Salvar and Cancelar in slots 1 to 4.
void barraSoEdicao(QAbstractButton* incluir, QAbstractButton* eliminar, QAbstractButton* editar, QAbstractButton* salvar,
                   QAbstractButton* cancelar, const QString& palavra, QFrame* barra);
// A register without quick search: its caption, sort-order combo and search edit hidden.
void escondePesquisaRapida(QFrame* barra);

} // namespace vk::produto
