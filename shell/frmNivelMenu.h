#pragma once
// The menu rights of user levels: for a level, the menu items it may use, ticked in the tree
// of the main menu. TestaNivelUsuario is the check every menu handler and tool-bar button runs.
#include <QDialog>

class QSpinBox;
class QStandardItemModel;
class QTreeView;
class QPushButton;
class TdtmGerencia;

class TfrmNivelMenu : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNivelMenu(TdtmGerencia& gerencia, QWidget* parent = nullptr);

    QSpinBox* spnNivel;
    QTreeView* trvMenu;
    QPushButton* btnSalvar;
    QPushButton* btnFechar;

    void spnNivelChange();
    void btnSalvarClick();
    // The items ticked now.
    QStringList itensMarcados() const;
    // Ticks or clears one item (for the keyboard and tests).
    void marcaItem(const QString& nome, bool marcado);

    // True when the logged-in user's level may use the menu item of the system; with
    // mensagem "T" a refusal is told to the user. Without a logged-in user nothing is allowed.
    static bool TestaNivelUsuario(const QString& item, const QString& sistema, const QString& mensagem);

private:
    TdtmGerencia& m_ger;
    QStandardItemModel* m_modelo;
};

extern TfrmNivelMenu* frmNivelMenu;
