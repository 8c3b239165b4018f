#include "TextGuard.h"

#include <platform/db/ValueCheck.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/NumberFormat.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace vk::ui {

namespace {

constexpr char kGuarded[] = "vkTextGuard";
constexpr char kMaxChars[] = "vkMaxChars";
constexpr char kFieldName[] = "vkFieldName";
constexpr char kDateTyped[] = "vkDateTyped";   // what was typed into a date box, as typed
constexpr char kDateBefore[] = "vkDateBefore"; // the date it held before

QString textoDoRotulo(const QLabel* l)
{
    return l->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}

// Windows placed by coordinates name a box by the caption on its left on the same row, or right
// above it: the nearest such caption of the same panel.
QString rotuloAoLado(const QWidget* box)
{
    const QWidget* pai = box->parentWidget();
    if (!pai) return {};
    const QRect r = box->geometry();
    const QLabel* melhor = nullptr;
    int distancia = 0;
    for (const QLabel* l : pai->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (textoDoRotulo(l).isEmpty()) continue;
        const QRect g = l->geometry();
        int d = -1;
        if (g.right() <= r.left() && g.center().y() >= r.top() && g.center().y() <= r.bottom())
            d = r.left() - g.right();
        else if (g.bottom() <= r.top() && r.top() - g.bottom() <= 24 && g.left() <= r.left() + 8 && g.right() >= r.left())
            d = r.top() - g.bottom();
        if (d >= 0 && (!melhor || d < distancia)) {
            melhor = l;
            distancia = d;
        }
    }
    return melhor ? textoDoRotulo(melhor) : QString();
}

QString nomeNaMensagem(const QWidget* box)
{
    const QString nome = fieldNameOf(box);
    return nome.isEmpty() ? QStringLiteral("Este campo") : QStringLiteral("O campo \"%1\"").arg(nome);
}

void avisaCaractere(const QWidget* box, const QString& fora)
{
    ShowMessage(QStringLiteral("%1 não aceita o caractere \"%2\": emojis e símbolos especiais não podem ser gravados.\n"
                               "Ele foi retirado do texto.")
                    .arg(nomeNaMensagem(box), fora),
                QStringLiteral("Atenção"));
}

// Said at the box without stopping the typing, as a box that takes only numbers says a letter.
void balao(QWidget* box, const QString& texto)
{
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), texto, box, QRect(), 5000);
}

// A key at the box's limit: it does not go in, and the balloon says why.
void avisaTecla(QWidget* box, int limite)
{
    balao(box, QStringLiteral("%1 aceita até %2 caracteres.").arg(nomeNaMensagem(box)).arg(limite));
}

// A paste, a drop or the menu's insertion that does not fit: refused whole, never cut (a cut
// name or address would be stored as a prefix nobody typed).
void avisaTamanho(const QWidget* box, int limite)
{
    ShowMessage(QStringLiteral("%1 aceita até %2 caracteres: o texto não cabe e não foi incluído; o campo ficou como estava.")
                    .arg(nomeNaMensagem(box))
                    .arg(limite),
                QStringLiteral("Atenção"));
}

// What a line edit held before its last change: Qt's own insertion (the box's menu, a drop)
// cuts at maxLength and only then says so (inputRejected); the text is put back from here.
struct AntesDaLinha {
    QString texto;
    int cursor = 0;
    bool cortado = false; // an insertion was cut: put back when its change lands
};

void guardaLinha(QLineEdit* e)
{
    QPointer<QLineEdit> box(e);
    auto antes = std::make_shared<AntesDaLinha>(AntesDaLinha{e->text(), e->cursorPosition()});
    // The box's text, not the signal's: a handler before this one (upper case) may have set it.
    QObject::connect(e, &QLineEdit::textEdited, e, [box, antes] {
        QString fora;
        if (!box || antes->cortado) return;
        const QString t = box->text();
        if (vk::db::fitsWindows1252(t, &fora)) return;
        const int pos = box->cursorPosition();
        const QString limpo = vk::db::keepWindows1252(t);
        box->setText(limpo);
        box->setCursorPosition(std::max(0, pos - int(t.size() - limpo.size())));
        avisaCaractere(box, fora);
    });
    // Emitted when an insertion goes past the box's limit, cut there, and when a validator
    // refuses a text (which the box then undoes itself): a cut is put back when its change lands,
    // and said. Keys never get here at the limit.
    QObject::connect(e, &QLineEdit::inputRejected, e, [box, antes] {
        if (!box || !box->inputMask().isEmpty()) return;
        if (antes->cortado || box->text() == antes->texto) {
            // A cut the validator refuses too (the box undoes it), or a full box that took nothing.
            const bool disse = antes->cortado || antes->texto.size() >= box->maxLength();
            antes->cortado = false;
            if (disse) avisaTamanho(box, box->maxLength());
            return;
        }
        antes->cortado = box->text().size() >= box->maxLength();
    });
    // The box's text again: a change made inside another's handlers is told after it, stale.
    QObject::connect(e, &QLineEdit::textChanged, e, [box, antes] {
        if (!box) return;
        if (!antes->cortado) {
            antes->texto = box->text();
            return;
        }
        antes->cortado = false;
        box->setText(antes->texto);
        box->setCursorPosition(antes->cursor);
        avisaTamanho(box, box->maxLength());
    });
    QObject::connect(e, &QLineEdit::cursorPositionChanged, e, [antes](int, int agora) {
        if (!antes->cortado) antes->cursor = agora;
    });
}

// The characters a memo holds (its document ends in a paragraph mark of its own).
template <typename Memo>
int tamanhoDoMemo(const Memo* m)
{
    return m->document()->characterCount() - 1;
}

template <typename Memo>
void guardaMemo(Memo* m)
{
    QPointer<Memo> box(m);
    struct Estado {
        bool emCurso = false;
        QString antes; // the text before the change, kept for a box with a limit
    };
    auto st = std::make_shared<Estado>();
    if (m->property(kMaxChars).toInt() > 0) st->antes = m->document()->toPlainText();
    QObject::connect(m->document(), &QTextDocument::contentsChange, m, [box, st](int de, int removidos, int incluidos) {
        if (!box || st->emCurso) return;
        QTextDocument* doc = box->document();
        const int limite = box->property(kMaxChars).toInt();
        const auto copia = qScopeGuard([&] {
            if (limite > 0) st->antes = doc->toPlainText();
        });
        if (incluidos <= 0 || box->isReadOnly()) return;
        QTextCursor c(doc);
        c.setPosition(de);
        c.setPosition(std::min(de + incluidos, tamanhoDoMemo(box.data())), QTextCursor::KeepAnchor);
        // The selection marks paragraph and line breaks with separators of its own.
        const QString novo = c.selectedText()
                                 .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                 .replace(QChar::LineSeparator, QLatin1Char('\n'));
        QString fora;
        const bool cabe = vk::db::fitsWindows1252(novo, &fora);
        const bool passa = limite > 0 && tamanhoDoMemo(box.data()) > limite;
        if (cabe && !passa) return;
        st->emCurso = true;
        if (passa) {
            // Refused whole: what came in goes, what it replaced comes back.
            c.removeSelectedText();
            c.insertText(st->antes.mid(de, removidos));
        } else {
            c.insertText(vk::db::keepWindows1252(novo));
        }
        st->emCurso = false;
        if (passa) avisaTamanho(box, limite);
        else avisaCaractere(box, fora);
    });
}

void guarda(QObject* o)
{
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->property(kGuarded).toBool()) return;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->echoMode() != QLineEdit::Normal) return; // a password: hashed or sealed, never stored as typed
        w->setProperty(kGuarded, true);
        guardaLinha(e);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        w->setProperty(kGuarded, true);
        guardaMemo(p);
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        w->setProperty(kGuarded, true);
        guardaMemo(t);
    }
}

// A text box whose input the guard looks at: a line edit that shows what is typed, a memo that
// can be edited.
QWidget* caixaDeTexto(QObject* o)
{
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->echoMode() == QLineEdit::Normal && !e->isReadOnly() ? e : nullptr;
    // An editable list hands its keys to its line edit without the application seeing them.
    if (auto* c = qobject_cast<QComboBox*>(o); c && c->isEditable() && c->lineEdit()) return caixaDeTexto(c->lineEdit());
    if (auto* p = qobject_cast<QPlainTextEdit*>(o)) return p->isReadOnly() ? nullptr : p;
    if (auto* t = qobject_cast<QTextEdit*>(o)) return t->isReadOnly() ? nullptr : t;
    return nullptr;
}

// Puts the text where the box's cursor is, as a paste would.
void insere(QWidget* caixa, const QString& texto)
{
    if (auto* e = qobject_cast<QLineEdit*>(caixa)) e->insert(texto);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(caixa)) p->insertPlainText(texto);
    else if (auto* t = qobject_cast<QTextEdit*>(caixa)) t->insertPlainText(texto);
}

// The box's limit when `entra` characters put where its cursor is would pass it; 0 when they fit.
int passaDoLimite(QWidget* caixa, qsizetype entra)
{
    if (auto* e = qobject_cast<QLineEdit*>(caixa)) {
        if (!e->inputMask().isEmpty()) return 0; // a mask's box keeps its own length
        return e->text().size() - e->selectedText().size() + entra > e->maxLength() ? e->maxLength() : 0;
    }
    const int limite = caixa->property(kMaxChars).toInt();
    qsizetype fica = entra;
    if (auto* p = qobject_cast<QPlainTextEdit*>(caixa)) fica += tamanhoDoMemo(p) - p->textCursor().selectedText().size();
    else if (auto* t = qobject_cast<QTextEdit*>(caixa)) fica += tamanhoDoMemo(t) - t->textCursor().selectedText().size();
    return limite > 0 && fica > limite ? limite : 0;
}

// Why a number box refuses a text, to be said after the field's name; empty when it takes it.
QString numberRefusal(const QValidator& v, const QString& text)
{
    const auto refused = [&v](QString t) {
        int pos = int(t.size());
        return v.validate(t, pos) == QValidator::Invalid;
    };
    if (!refused(text)) return {};
    if (text.contains(QLatin1Char('-')) && !refused(QString(text).remove(QLatin1Char('-'))))
        return QStringLiteral("não aceita valores negativos");
    const auto only = [&text](const QString& allowed) {
        return std::all_of(text.begin(), text.end(), [&allowed](QChar c) { return c.isDigit() || allowed.contains(c); });
    };
    if (only(QStringLiteral("-"))) return QStringLiteral("não aceita um número tão grande");
    const bool integer = refused(QStringLiteral("1,1")) && refused(QStringLiteral("1.1"));
    if (only(QStringLiteral("-,."))) return integer ? QStringLiteral("aceita só números inteiros, sem vírgula nem ponto")
                                                    : QStringLiteral("aceita um só separador de decimais");
    return QStringLiteral("aceita só números");
}

// A box whose validator would refuse the text a key or a paste makes (a minus sign where no
// negative is taken, a letter in a number or a barcode, a comma in a count): the refusal is said
// with the field's name and, for numbers, why, in a balloon at the box (as an edit that takes
// only numbers does), so typing goes on; never swallowed without a word.
bool refusesValue(QLineEdit* e, const QString& inserted)
{
    const QValidator* v = e->validator();
    if (!v || inserted.isEmpty()) return false;
    QString t = e->text();
    const int from = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    t.replace(from, e->hasSelectedText() ? e->selectedText().size() : 0, inserted);
    QString candidate = t;
    int pos = int(candidate.size());
    if (v->validate(candidate, pos) != QValidator::Invalid) return false;
    const QString reason = dynamic_cast<const NumberValidator*>(v) ? numberRefusal(*v, t) : QString();
    const QString text = reason.isEmpty() ? QStringLiteral("%1 não aceita \"%2\".").arg(nomeNaMensagem(e), inserted)
                                          : QStringLiteral("%1 %2: \"%3\" não foi aceito.").arg(nomeNaMensagem(e), reason, inserted);
    balao(e, text);
    return true;
}

// Date boxes (day, month and year, in that order) take what is typed as a whole date: the
// digits go into a text of their own, and the date is set only when it exists. The box's own
// typing mends an impossible date without a word (31/02 became another day); here 31/02 is
// refused with the field's name and the box keeps the date it had.

QDateTimeEdit* dateBox(QObject* o)
{
    auto* d = qobject_cast<QDateTimeEdit*>(o);
    if (!d || d->isReadOnly() || !d->isEnabled() || d->sectionCount() != 3) return nullptr;
    if (d->sectionAt(0) != QDateTimeEdit::DaySection || d->sectionAt(1) != QDateTimeEdit::MonthSection ||
        d->sectionAt(2) != QDateTimeEdit::YearSection)
        return nullptr;
    return d;
}

// The blank of a box whose earliest date stands for "no date".
bool blank(const QDateTimeEdit* d)
{
    return !d->specialValueText().isEmpty() && d->date() == d->minimumDate();
}

void showTyped(QDateTimeEdit* d, const QString& typed)
{
    d->setProperty(kDateTyped, typed);
    if (auto* e = d->findChild<QLineEdit*>()) {
        const QSignalBlocker quiet(e);
        e->setText(typed);
        e->setCursorPosition(int(typed.size()));
    }
}

// The box at a date, its text too (the same date again would leave the typed text on show).
void setDate(QDateTimeEdit* d, const QDate& date)
{
    d->setProperty(kDateTyped, QVariant());
    if (auto* e = d->findChild<QLineEdit*>()) {
        const QSignalBlocker quiet(e);
        e->setText(!d->specialValueText().isEmpty() && date == d->minimumDate() ? d->specialValueText()
                                                                                 : date.toString(d->displayFormat()));
    }
    d->setDate(date);
}

// Ends what was typed: the date set when it exists and the box takes it; otherwise said, and the
// box back at the date it had. False when refused.
// The date a typed text stands for (what was not typed comes from the date the box held) and,
// when the box cannot take it, why; the reason is empty when it can.
QDate typedDate(const QDateTimeEdit* d, const QString& typed, QString& problem)
{
    const QDate before = d->property(kDateBefore).toDate().isValid() ? d->property(kDateBefore).toDate() : d->date();
    const QDate base = blank(d) || !before.isValid() ? QDate::currentDate() : before;
    const QStringList parts = typed.split(QLatin1Char('/'));
    const auto part = [&](int i, int fallback) {
        return i < parts.size() && !parts[i].isEmpty() ? parts[i].toInt() : fallback;
    };
    int year = part(2, base.year());
    const int yearDigits = parts.size() > 2 && !parts[2].isEmpty() ? int(parts[2].size()) : 4;
    if (yearDigits == 2) year += 2000;
    const QDate date(year, part(1, base.month()), part(0, base.day()));
    problem.clear();
    if ((yearDigits != 2 && yearDigits != 4) || !date.isValid())
        problem = QStringLiteral("não aceita a data \"%1\": essa data não existe.").arg(typed.endsWith(QLatin1Char('/')) ? typed.chopped(1) : typed);
    else if (date < d->minimumDate() || (blank(d) && date == d->minimumDate()) || date > d->maximumDate())
        problem = QStringLiteral("aceita datas de %1 a %2.")
                      .arg((d->specialValueText().isEmpty() ? d->minimumDate() : d->minimumDate().addDays(1)).toString(QStringLiteral("dd/MM/yyyy")),
                           d->maximumDate().toString(QStringLiteral("dd/MM/yyyy")));
    return date;
}

bool endDate(QDateTimeEdit* d)
{
    const QString typed = d->property(kDateTyped).toString();
    if (typed.isEmpty()) return true;
    QString problem;
    const QDate date = typedDate(d, typed, problem);
    if (!problem.isEmpty()) {
        const QDate before = d->property(kDateBefore).toDate().isValid() ? d->property(kDateBefore).toDate() : d->date();
        setDate(d, before);
        ShowMessage(QStringLiteral("%1 %2\nA data não foi alterada.").arg(nomeNaMensagem(d), problem), QStringLiteral("Atenção"));
        return false;
    }
    setDate(d, date);
    // The cursor in the year, where the box's own typing leaves it: a Tab then leaves the box
    // (and the window sees the date finished) instead of stepping back into the day.
    d->setCurrentSection(d->sectionAt(d->sectionCount() - 1));
    return true;
}

// A key in a date box; true when the guard took it.
bool dateKey(QDateTimeEdit* d, QKeyEvent* k)
{
    QString typed = d->property(kDateTyped).toString();
    const QString text = k->text();
    const bool ctrl = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!ctrl && text.size() == 1 && text[0].isDigit()) {
        if (typed.isEmpty()) {
            d->setProperty(kDateBefore, d->date());
            // From the section the cursor stands in: what comes before it stays.
            if (!blank(d))
                for (int i = 0; i < d->currentSectionIndex() && i < 2; ++i)
                    typed += d->sectionText(d->sectionAt(i)) + QLatin1Char('/');
        }
        const QStringList parts = typed.split(QLatin1Char('/'));
        if (parts.size() == 3 && parts[2].size() >= 4) return true; // a whole date already
        typed += text;
        const QStringList now = typed.split(QLatin1Char('/'));
        if (now.size() < 3 && now.last().size() == 2) typed += QLatin1Char('/');
        if (now.size() == 3 && now[2].size() == 4) {
            showTyped(d, typed);
            endDate(d);
            return true;
        }
        // A day or a month typed whole is the box's date at once when that date exists, as the
        // box's own typing did (the rest still typed over it); an impossible one waits.
        QString problem;
        if (typed.endsWith(QLatin1Char('/'))) {
            const QDate agora = typedDate(d, typed, problem);
            if (problem.isEmpty() && agora != d->date()) {
                const QSignalBlocker quieto(d->findChild<QLineEdit*>());
                d->setDate(agora);
            }
        }
        showTyped(d, typed);
        return true;
    }
    if (!ctrl && (text == QLatin1String("/") || text == QLatin1String(".") || text == QLatin1String("-"))) {
        if (typed.isEmpty()) return false;
        QStringList parts = typed.split(QLatin1Char('/'));
        if (parts.size() < 3 && !parts.last().isEmpty()) {
            if (parts.last().size() == 1) parts.last().prepend(QLatin1Char('0'));
            showTyped(d, parts.join(QLatin1Char('/')) + QLatin1Char('/'));
        }
        return true;
    }
    if (typed.isEmpty()) return false;
    switch (k->key()) {
    case Qt::Key_Backspace:
        typed.chop(typed.endsWith(QLatin1Char('/')) ? 2 : 1);
        if (typed.isEmpty()) setDate(d, d->property(kDateBefore).toDate());
        else showTyped(d, typed);
        return true;
    case Qt::Key_Escape:
        setDate(d, d->property(kDateBefore).toDate());
        return true;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        // Enter, Tab, the arrows...: the typed date first; a refused one keeps the key.
        return !endDate(d);
    }
}

class Guarda : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (QDateTimeEdit* d = dateBox(o); d) return dateKey(d, static_cast<QKeyEvent*>(e));
            guarda(o);
            // Before the box and the window see it: a key or a paste with a character the
            // databases cannot hold never reaches the text (nor a search the text starts).
            if (QWidget* caixa = caixaDeTexto(o)) return recusaTecla(caixa, static_cast<QKeyEvent*>(e));
            break;
        case QEvent::InputMethod:
            guarda(o);
            if (QWidget* caixa = caixaDeTexto(o)) {
                const QString t = static_cast<QInputMethodEvent*>(e)->commitString();
                QString fora;
                if (!vk::db::fitsWindows1252(t, &fora)) {
                    insere(caixa, vk::db::keepWindows1252(t));
                    avisaCaractere(caixa, fora);
                    return true;
                }
            }
            break;
        case QEvent::FocusOut:
            // A list or a message opening is no leaving of the box.
            if (QDateTimeEdit* d = dateBox(o); d && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason &&
                                                static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason)
                endDate(d);
            break;
        case QEvent::FocusIn:
            if (auto* d = qobject_cast<QDateTimeEdit*>(o); d && d->property(kDateTyped).toString().isEmpty())
                d->setProperty(kDateBefore, d->date());
            [[fallthrough]];
        case QEvent::Polish:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::DragEnter:
            guarda(o);
            // A memo's menus and clicks reach its viewport first.
            if (o->parent() && o->isWidgetType()) guarda(o->parent());
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool recusaTecla(QWidget* caixa, QKeyEvent* k)
    {
        QString fora;
        if (k->matches(QKeySequence::Paste)) {
            const QString colado = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->text() : QString();
            const bool cabe = vk::db::fitsWindows1252(colado, &fora);
            const QString entra = vk::db::keepWindows1252(colado);
            if (auto* e = qobject_cast<QLineEdit*>(caixa); e && refusesValue(e, entra)) return true;
            if (const int limite = passaDoLimite(caixa, entra.size())) {
                avisaTamanho(caixa, limite);
                return true;
            }
            if (cabe) return false;
            insere(caixa, entra);
            avisaCaractere(caixa, fora);
            return true;
        }
        if (k->text().isEmpty()) return false;
        if (!vk::db::fitsWindows1252(k->text(), &fora)) {
            avisaCaractere(caixa, fora);
            return true;
        }
        auto* e = qobject_cast<QLineEdit*>(caixa);
        const bool escreve = !(k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) &&
                             (k->text().at(0).isPrint() || (!e && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)));
        if (!escreve) return false;
        if (e && refusesValue(e, k->text())) return true;
        if (const int limite = passaDoLimite(caixa, k->text().size())) {
            avisaTecla(caixa, limite);
            return true;
        }
        return false;
    }
};

} // namespace

void installTextGuard()
{
    static QPointer<Guarda> guarda;
    if (guarda || !qApp) return;
    guarda = new Guarda(qApp);
    qApp->installEventFilter(guarda);
}

void setMaxChars(QWidget* memo, int maxChars)
{
    if (memo) memo->setProperty(kMaxChars, maxChars);
}

void setFieldName(QWidget* box, const QString& name)
{
    if (box) box->setProperty(kFieldName, name.trimmed());
}

QString fieldNameOf(const QWidget* box)
{
    // The line edit of a list or a number box is named by its owner.
    for (const QWidget* w = box; w; w = (qobject_cast<const QComboBox*>(w->parentWidget()) ||
                                         qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
                                            ? w->parentWidget()
                                            : nullptr) {
        const QString dado = w->property(kFieldName).toString();
        if (!dado.isEmpty()) return dado;
        for (const QLabel* l : w->window()->findChildren<QLabel*>())
            if (l->buddy() == w) {
                const QString t = textoDoRotulo(l);
                if (!t.isEmpty()) return t;
            }
    }
    if (const auto* e = qobject_cast<const QLineEdit*>(box); e && !e->placeholderText().trimmed().isEmpty())
        return e->placeholderText().trimmed();
    return rotuloAoLado(box);
}

} // namespace vk::ui
