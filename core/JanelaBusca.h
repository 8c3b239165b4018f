#pragma once
// The frame every search window shares: the quick-menu side panel (quick access, support and,
// where the window has them, saved filters) and the main panel with its title and tool bars.
// A search window derives from it, places its own grids and buttons, and dresses the frame at
// its first showing.
#include <QDialog>
#include <QString>

class QFrame;
class QListWidget;
class QTreeWidget;

class TJanelaBusca : public QDialog {
public:
    QFrame *pnlBase, *pnlAcesso, *pnlSuporte, *pnlFiltro;
    QTreeWidget *menuRapido, *menuSuporte;
    QListWidget* listFiltro = nullptr; // null for a window without saved filters
    QFrame *pnlPrincipal, *pnlTolBarTitulo, *tolBar;

protected:
    TJanelaBusca(QWidget* parent, bool comFiltros);

    // A child widget with its object name.
    template <class W>
    static W* cria(QWidget* pai, const char* nome)
    {
        auto* w = new W(pai);
        w->setObjectName(QLatin1String(nome));
        return w;
    }

    // The title bar with the tool bar under it, both on top of the main panel.
    void vesteTitulo(const QString& titulo);
    // The quick-menu side panel of the window's key.
    void vesteMenuRapido(const QString& chave);
};
