#pragma once
// The user/desk list of the cash tab: one row per user and the desk type that user's cash desk
// is opened and posted under. Edited in a grid; the cash-desk area loads and saves it.
#include <data/ConfigRegrasVendas.h>
#include <platform/db/MemTable.h>

#include <QWidget>

namespace vk::ui {
class DataGrid;
}

namespace vk::config {

class GradeCaixasUsuarios : public QWidget {
    Q_OBJECT
public:
    explicit GradeCaixasUsuarios(QWidget* parent = nullptr);
    ~GradeCaixasUsuarios() override;

    // Empties the list and fills it with these rows, in order.
    void carrega(const std::vector<regras::CaixaUsuario>& lista);
    // The rows as they stand (a row being edited is posted first).
    std::vector<regras::CaixaUsuario> linhas();

    // Usuario (text 30) and Caixa (text 1).
    vk::db::MemTable tblUsuarios;
    vk::ui::DataGrid* grade() const { return m_grade; }

    void insereLinha();
    void apagaLinha();

private:
    vk::ui::DataGrid* m_grade = nullptr;
};

} // namespace vk::config
