#pragma once
// A shop's month after its first day, driven through the program's windows as the first day is
// (see PrimeiroDia.h): the same program, peers, scripted dialogs and checks on the databases.
// Each step of the month has its source file (UmMes_<step>.cpp); each starts where the one
// before left the program, and its checks are computed from what is stored, so they hold
// whatever the steps before it added.
#include "PrimeiroDia.h"

#include <QTableView>

namespace vk::test {

class UmMes : public PrimeiroDia {
public:
    // The first day, whole, as its own test runs it: the month starts with its desk closed and
    // the program started again.
    void primeiroDia();
    // A working morning: the desk opened with its float.
    void abreCaixa() { passo4_AberturaCaixa(); }

protected:
    void SetUp() override;

    // --- grids -----------------------------------------------------------------------------
    // The column of a grid whose header reads `titulo` (-1 when none).
    static int coluna(QTableView* grade, const QString& titulo);
    // Clicks a cell (double-clicks it when `duplo`), as the user points at it.
    static void clicaCelula(QTableView* grade, int linha, int coluna, bool duplo = false);
    // Types into a cell: the cell clicked, its editor opened (F2), the text typed over what it
    // held and the editor left with a key (Enter by default).
    static void digitaCelula(QTableView* grade, int linha, int coluna, const QString& texto, int tecla = Qt::Key_Return);
};

} // namespace vk::test
