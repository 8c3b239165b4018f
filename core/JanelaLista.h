#pragma once
// The frame the document lists share (CT-e, MDF-e, purchase notes): the main panel with its title
// bar, tool bar and bottom bar of moves, the order box and quick search on the tool bar, the tabs
// with the list first, the list's grid over its query, the read-only boxes of the current row,
// and the list's dress at the first showing (moves, title, quick search and quick menu, saved
// filters, the grids' stored layouts, the list read in its saved order and filters). A list
// derives from it, makes its own buttons, tabs and detail grids, and shows the current row in
// `mostraLinha`.
#include <data/Contexto.h>
#include <platform/ui/Align.h>
#include <platform/ui/DataGrid.h>
#include <platform/ui/NumberFormat.h>

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QToolButton;
class Tger_uteis;
namespace vk::db {
class Query;
}
namespace vk::ui {
class DBSearchEdit;
class DataSetModel;
} // namespace vk::ui

class JanelaLista : public QDialog {
public:
    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar, *tolBar_de_baixo;
    QToolButton *btnFirst, *btnPrior, *btnNext, *btnLast;
    QComboBox* edtOrdem;
    vk::ui::DBSearchEdit* edtPesquisa;
    QListWidget* listFiltro = nullptr;
    QTabWidget* Page;
    QWidget* tabLista = nullptr;

protected:
    // `chaveForm` is the key of the saved orders, filters and grid layouts.
    JanelaLista(const Contexto& ctx, const QString& chaveForm, QWidget* parent);

    static QFrame* painel(QWidget* pai, const char* nome, vk::ui::Align a);
    static QToolButton* botao(QWidget* pai, const char* nome, const QString& texto = QString());
    // A read-only grid of the list over its query (none: no rows), amounts in `formato`.
    static vk::ui::DataGrid* grade(QWidget* pai, const char* nome, vk::db::Query* q, const QList<vk::ui::DataGrid::Column>& colunas,
                                   const vk::ui::NumberFormat& formato);

    // The panels: the main one, its title bar, the tool bar and the bottom bar (the window's own
    // buttons go on the tool bar next).
    void criaPaineis();
    // The moves on the bottom bar, the order box and quick search, and the tabs' body.
    void criaBarras();
    QWidget* aba(const char* nome, const QString& titulo);
    // The list's grid and query on the list's tab; the search runs over it.
    void poeLista(vk::ui::DataGrid* grid, vk::db::Query* query);
    // Once the window is built: the list's current row shown when it moves; the order box,
    // Enter in the search and the moves act on the list.
    void ligaLista();

    // Read-only boxes of the current row's columns, caption beside box, in `colunas` columns
    // from line `linha0`; a column ending in "#" is shown in bold. `largura` gives a box's width.
    void criaCampos(QWidget* aba, QGridLayout* g, const QList<QPair<QString, QString>>& campos, int colunas,
                    const std::function<int(const QString&)>& largura, int linha0 = 0);

    // The dress after the window's own buttons: the moves, the title bar, the quick search at
    // `posicaoPesquisa` and the quick menu of `chaveMenu`, the saved filters and the grids'
    // stored layouts.
    void vesteLista(Tger_uteis& u, const QString& titulo, const QString& chaveMenu, int posicaoPesquisa, const QList<vk::ui::DataGrid*>& grades);
    // The list's statement in its saved order and filters (by the emission date without an order).
    void preparaLista(Tger_uteis* u, const QString& sql);
    // The list read again; the row `eraAtual` names is current again, else the first.
    void releLista(const std::function<bool(const vk::ui::DataSetModel&, int linha)>& eraAtual);
    // A column of the current row (none without a row).
    QVariant valorAtual(const QString& coluna) const;
    // Enter moves to the next control, except in the search, a memo, an open list and a grid.
    bool enterAvanca(QKeyEvent* e);

    void aviso(const QString& texto) const;
    bool pergunta(const QString& texto) const;

    virtual void mostraLinha() = 0;

    Contexto m_ctx;
    const QString m_chaveForm;
    QList<QPair<QString, QLineEdit*>> m_campos; // upper-case column and its read-only box
    QString m_campoBusca;

private:
    vk::ui::DataGrid* m_grade = nullptr;
    vk::db::Query* m_query = nullptr;
};
