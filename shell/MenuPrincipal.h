#pragma once
// The main window's menu as data: every item the program offers, where it sits, the name its
// menu right is kept under and, for registers, its code for ChamaMenu. An item runs the action
// its feature registered; an item without one is shown disabled, so the menu always shows every
// item in its place, whether or not the program has that feature.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct ItemMenu {
    QString nome;    // the item's name: its objectName and the key of its menu right
    QString caminho; // the menus above it, separated by "|"
    QString titulo;  // the caption
    int codigo = -1; // ChamaMenu code, -1 for none
    QString chave;   // ChamaMenu key (compared without case), empty for none
    QString atalho;  // key sequence ("F3"), empty for none
    bool barra = false;       // also a tool-bar button
    bool semDireito = false;  // open to every level (support, leaving the program)
};

// The items in menu order; names are unique.
const std::vector<ItemMenu>& itensMenu();
const ItemMenu* itemMenu(const QString& nome);
// The item of a ChamaMenu code, or of its key when the code has none (code 0 with a key).
const ItemMenu* itemPorCodigo(int codigo, const QString& chave);
// The top-level menus in order.
QStringList menusPrincipais();

// What a feature runs when its item is chosen. Features register their items at start-up.
using AcaoMenu = std::function<void()>;
void RegistraAcaoMenu(const QString& nome, AcaoMenu acao);
void RemoveAcaoMenu(const QString& nome);
const AcaoMenu* acaoMenu(const QString& nome);

// The name a caption gets when the menu names none: its ASCII letters and digits.
QString nomeDoTitulo(const QString& titulo);
