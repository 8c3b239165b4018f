#pragma once
// The item cancel pick list of the counter documents: the owner's own item table shown in a
// grid; Enter (or "Confirmar") answers 1 for the row under the cursor, Esc, F10 or "Cancelar"
// answer 2. It changes nothing itself.
#include <platform/db/MemTable.h>
#include <platform/ui/DataGrid.h>

#include <QDialog>
#include <QStringList>

class QPushButton;
class Tger_uteis;

class Tfrm_pdv_CancelaItem : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_pdv_CancelaItem(QWidget* parent = nullptr);
    // The window dress whose saved column layout ("frm_pdv_CancelaItem") the grid takes.
    Tger_uteis* dialogos = nullptr;

    // The owner's five field names: item number, description, quantity, unit price, subtotal.
    QStringList CamposDaGrade = QStringList(10, QString());
    vk::db::MemTable* dtsItens = nullptr;

    vk::ui::DataGrid* grid_Produtos = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnConfirmar = nullptr;

    // The window's height and top by the number of items.
    static std::pair<int, int> alturaETopo(int itens);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool m_primeira = true;
};
