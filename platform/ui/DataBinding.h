#pragma once
// Data-aware controls: edits, check boxes, combo boxes, radio groups, memos and labels bound to
// fields of a table's current row. `carrega` shows the row in the controls, `grava` writes the
// controls back into the row being edited; the register windows call them around Append/Edit/Post.
//
// An edit takes what its column can hold, set once from the open table: a text column's length
// as the database declares it; a number column only digits, the decimal separator and (where
// allowed) a minus sign. Numbers are shown and read with the user's separators
// (NumberFormat: "1.234,50"), never with the program's decimal point.
#include <platform/db/Table.h>
#include <platform/ui/NumberFormat.h>

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLineEdit;

namespace vk::ui {

// Keeps what the user types in upper case, the cursor where it was.
void keepUpperCase(QLineEdit* edit);

class DataBinding {
public:
    struct Opcoes {
        bool maiusculas = false;   // typed text kept in upper case
        QString marcado = QStringLiteral("T");    // value of a ticked check box
        QString desmarcado = QStringLiteral("F"); // value of an unticked one
        bool indiceDoCombo = false; // a combo box stores its item index, not its text
        bool dadoDoCombo = false;   // a look-up combo box stores its item's data (a code), shows its text
        int decimais = -1;          // numbers shown with this many decimals (-1: the column's scale)
        bool negativos = true;      // a number may be typed with a minus sign
        bool soDigitos = false;     // a text column that takes digits only (barcodes)
        int digitos = 0;            // an integer code of this many digits: typed as digits only, shown
                                    // zero-filled ("01012100"), 0 shown empty (the NCM's eight)
        QString legenda;            // the field's name in messages (the column's name when empty)
    };

    explicit DataBinding(vk::db::Table* tabela = nullptr) : m_tabela(tabela) {}
    void setTabela(vk::db::Table* tabela)
    {
        m_tabela = tabela;
        m_preparado = false;
    }
    vk::db::Table* tabela() const { return m_tabela; }
    // The separators numbers are shown and read with (a comma and a point unless set).
    void setFormato(const NumberFormat& formato) { m_formato = formato; }
    const NumberFormat& formato() const { return m_formato; }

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
    // list with no item chosen keeps the field's value. A number edit left as shown keeps the
    // stored value (shown rounded to its decimals, it would lose the rest). A text that is no
    // value of its column throws DbError naming the field.
    void grava() const;
    // One line per edited control whose text its column cannot take ("Estoque: '-' não é um
    // valor numérico válido"), so a save can refuse with the fields named; empty when all convert.
    QStringList rejeitados() const;
    // The field a control is bound to, or an empty text.
    QString campo(const QWidget* controle) const;
    // The control bound to a field (case-insensitive), or null.
    QWidget* controle(const QString& campo) const;
    // The text a control shows now, as it would be stored (numbers with the program's point).
    QString texto(const QWidget* controle) const;

private:
    struct Vinculo {
        QWidget* controle;
        QString campo;
        Opcoes opcoes;
        mutable QString mostrado; // an edit's text as last shown or written
    };
    void preparaControles() const;
    const Vinculo* vinculo(const QWidget* controle) const;
    vk::db::Field campoDe(const Vinculo& v) const;
    // The field's caption: the one given, else the text of the label beside the control.
    static QString legendaDe(const Vinculo& v);
    vk::db::Table* m_tabela;
    std::vector<Vinculo> m_vinculos;
    NumberFormat m_formato;
    mutable bool m_preparado = false;
};

} // namespace vk::ui
