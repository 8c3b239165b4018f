#pragma once
// The saved grid layouts (MENU_GRID_RAPIDO_ORDEM rows whose script_2 is "e_grade"): listed by
// form and grid, and deleted one at a time, which brings that grid back to its designed columns
// the next time its window opens. Sort orders and the other rows of the table are left alone.
#include "data/Contexto.h"

#include <QDialog>

#include <memory>

class TdtmAplicativo;
class QFrame;
class QToolButton;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DataGrid;
}

class TfrmConfigGrades_V2 : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConfigGrades_V2(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent = nullptr);
    ~TfrmConfigGrades_V2() override;

    void FormActivate();
    // Deletes the chosen layout after "Eliminar padrao de grade?".
    void btnEliminarClick();
    void btnVoltarClick();

    QFrame *pnlPrincipal = nullptr, *pnlTolBarTitulo = nullptr, *tolBar = nullptr, *tolBar_de_baixo = nullptr;
    QToolButton *btnVoltar = nullptr, *btnEliminar = nullptr;
    vk::ui::DataGrid* grid = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TdtmAplicativo& m_aplicativo;
    Contexto m_ctx;
    std::unique_ptr<vk::db::Query> m_qry;
    bool m_primeiraAtivacao = true;
};
