#pragma once
// Data-aware controls: edits, check boxes, combo boxes, memos and labels bound to fields of a
// table's current row. `carrega` shows the row in the controls, `grava` writes the controls
// back into the row being edited; the register windows call them around Append/Edit/Post.
#include <platform/db/Table.h>

#include <QString>
#include <QWidget>
#include <vector>

namespace vk::ui {

class DataBinding {
public:
    struct Opcoes {
        bool maiusculas = false;   // typed text kept in upper case
        QString marcado = QStringLiteral("T");    // value of a ticked check box
        QString desmarcado = QStringLiteral("F"); // value of an unticked one
        bool indiceDoCombo = false; // a combo box stores its item index, not its text
        bool dadoDoCombo = false;   // a look-up combo box stores its item's data (a code), shows its text
        int decimais = -1;          // numbers shown with this many decimals (-1: as stored)
    };

    explicit DataBinding(vk::db::Table* tabela = nullptr) : m_tabela(tabela) {}
    void setTabela(vk::db::Table* tabela) { m_tabela = tabela; }
    vk::db::Table* tabela() const { return m_tabela; }

    void vincula(QWidget* controle, const QString& campo, const Opcoes& opcoes);
    void vincula(QWidget* controle, const QString& campo, bool maiusculas = false)
    {
        Opcoes o;
        o.maiusculas = maiusculas;
        vincula(controle, campo, o);
    }
    // Shows the current row (an empty row when the table has none).
    void carrega() const;
    // Writes every control into the row in edit or insert state; a label is read-only and a
    // list with no item chosen keeps the field's value.
    void grava() const;
    // The field a control is bound to, or an empty text.
    QString campo(const QWidget* controle) const;
    // The control bound to a field (case-insensitive), or null.
    QWidget* controle(const QString& campo) const;
    // The text a control shows now, as it would be stored.
    QString texto(const QWidget* controle) const;

private:
    struct Vinculo {
        QWidget* controle;
        QString campo;
        Opcoes opcoes;
    };
    vk::db::Table* m_tabela;
    std::vector<Vinculo> m_vinculos;
};

} // namespace vk::ui
