#pragma once
// The menu rights of user levels (table NIVELMENU of the management database): a level may use
// a menu item of a system when a row names it. The administrators' level may use everything.
#include <data/Gravacao.h>

#include <QSet>
#include <QString>
#include <QStringList>

class TdtmGerencia;

class DireitosMenu {
public:
    // Loads the rights of the logged-in user's level.
    void carrega(TdtmGerencia& gerencia, int nivel, const QString& sistema);
    bool permite(const QString& item) const;
    int nivel() const { return m_nivel; }
    QString sistema() const { return m_sistema; }

    // The items a level may use, and their replacement (one operation: all the level's rows or
    // none).
    static QStringList itensDoNivel(TdtmGerencia& gerencia, int nivel, const QString& sistema);
    static vk::Gravacao gravaItensDoNivel(TdtmGerencia& gerencia, int nivel, const QString& sistema, const QStringList& itens);

private:
    int m_nivel = -1;
    QString m_sistema;
    QSet<QString> m_itens; // upper case
};

// The rights of the user logged in; set by the program block (and by tests).
extern DireitosMenu* direitosMenu;

// Message shown when a user's level does not grant a menu item.
inline const char* const kMsgSemPermissao = "Usuário sem permissão para acessar esta opção.";
