#pragma once
// Builds a register's record panel line by line, so windows do not place their controls by hand:
// each line has a caption on the left and a control bound to its column on the right, one line
// under the other. Controls carry the system's names ("edt", "chk", "cmb" + the column; the
// caption "lbl" + the column) and are found again by column. A control may sit beside another
// (it moves with that line), and relayout() closes the gap of hidden lines.
//
//   vk::ui::RecordPanelBuilder painel(vinculos());
//   painel.edit(aba, "Nome do produto", "NOM_MER", 50, maiusculas);
//   painel.check(aba, "Produto ativo", "PRO_ATIVO");
//   QComboBox* dep = painel.combo(aba, "Departamento de estoque", "DEP_MER");
//   painel.beside(dep, btnLocalizaDepartamento);
//   ...
//   painel.control("COMPLEMENTO_NOME")->setVisible(false);
//   painel.relayout();
#include "platform/ui/DataBinding.h"

#include <QHash>
#include <QList>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace vk::ui {

class RecordPanelBuilder {
public:
    struct Layout {
        int top = 8;           // the first line
        int step = 24;         // from one line to the next
        int captionLeft = 8;   // captions run from here to the controls
        int controlLeft = 230; // left of the controls
        int height = 22;       // of captions and one-line controls
    };

    explicit RecordPanelBuilder(DataBinding& binding);
    RecordPanelBuilder(DataBinding& binding, const Layout& layout);
    DataBinding& binding() const { return m_binding; }
    const Layout& layout() const { return m_layout; }

    // Places a caption and a control on the panel's next line; with a column, the control and
    // its caption are found by it. A control narrower than 60 or wider than 600 gets 200.
    QWidget* line(QWidget* panel, const QString& caption, QWidget* control, const QString& field = QString());
    // An edit bound to a column; `chars` sets its width only (8 a character, 80 to 420): what it
    // takes comes from the column.
    QLineEdit* edit(QWidget* panel, const QString& caption, const QString& field, int chars = 0,
                    const DataBinding::Opcoes& options = DataBinding::Opcoes());
    QCheckBox* check(QWidget* panel, const QString& caption, const QString& field);
    // A look-up list: shows its items' texts, stores the chosen item's data (a code), unless
    // the options say otherwise.
    QComboBox* combo(QWidget* panel, const QString& caption, const QString& field,
                     std::optional<DataBinding::Opcoes> options = std::nullopt);
    // A date edit (dd/mm/yyyy, empty shown blank) on a line, or unplaced to go beside another.
    QDateEdit* date(QWidget* panel, const QString& caption, const QString& field);
    QDateEdit* dateEdit(QWidget* panel, const QString& field);
    // A memo of several lines (it takes the height of that many lines when laid out again).
    QPlainTextEdit* memo(QWidget* panel, const QString& caption, const QString& field, int width = 420, int height = 70);
    // Leaves lines empty under a control taller than a line (a memo); laid out again, that
    // control takes its own height instead.
    void skip(QWidget* panel, int lines) { m_next[panel] += lines; }
    // Places a widget right of another, on its line (it moves with the line).
    void beside(QWidget* reference, QWidget* widget, int gap = 4);
    // Lays each panel's lines out again from the top: a hidden line gives its place to the lines
    // below it.
    void relayout();

    QWidget* control(const QString& field) const { return m_controls.value(field.toUpper(), nullptr); }
    QLabel* caption(const QString& field) const { return m_captions.value(field.toUpper(), nullptr); }
    // Every control placed for a column (upper-case column -> control).
    const QHash<QString, QWidget*>& controls() const { return m_controls; }

private:
    struct Line {
        QLabel* caption;
        QWidget* control;
        QList<QWidget*> extras; // placed beside it
    };
    DataBinding& m_binding;
    Layout m_layout;
    QHash<QString, QWidget*> m_controls;
    QHash<QString, QLabel*> m_captions;
    QHash<QWidget*, int> m_next; // next free line of each panel
    QHash<QWidget*, QList<Line>> m_lines;
};

} // namespace vk::ui
