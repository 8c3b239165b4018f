#include "TextGuard.h"

#include <platform/db/ValueCheck.h>
#include <platform/ui/ModalDoor.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace vk::ui {

namespace {

constexpr char kGuarded[] = "vkTextGuard";
constexpr char kMaxChars[] = "vkMaxChars";
constexpr char kFieldName[] = "vkFieldName";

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

void avisaTamanho(const QWidget* box, int limite)
{
    ShowMessage(QStringLiteral("%1 aceita até %2 caracteres: o que passou disso não foi incluído.")
                    .arg(nomeNaMensagem(box))
                    .arg(limite),
                QStringLiteral("Atenção"));
}

void guardaLinha(QLineEdit* e)
{
    QPointer<QLineEdit> box(e);
    QObject::connect(e, &QLineEdit::textEdited, e, [box](const QString& t) {
        QString fora;
        if (!box || vk::db::fitsWindows1252(t, &fora)) return;
        const int pos = box->cursorPosition();
        const QString limpo = vk::db::keepWindows1252(t);
        box->setText(limpo);
        box->setCursorPosition(std::max(0, pos - int(t.size() - limpo.size())));
        avisaCaractere(box, fora);
    });
    // Emitted when a key, a paste (keys, menu, mouse) or a drop goes past the box's limit, and
    // when a validator refuses a key: whatever did not fit is said, naming the field.
    QObject::connect(e, &QLineEdit::inputRejected, e, [box] {
        if (box && box->text().size() >= box->maxLength()) avisaTamanho(box, box->maxLength());
    });
}

template <typename Memo>
void guardaMemo(Memo* m)
{
    QPointer<Memo> box(m);
    auto emCurso = std::make_shared<bool>(false);
    QObject::connect(m->document(), &QTextDocument::contentsChange, m, [box, emCurso](int de, int, int incluidos) {
        if (!box || *emCurso || incluidos <= 0 || box->isReadOnly()) return;
        QTextDocument* doc = box->document();
        QTextCursor c(doc);
        c.setPosition(de);
        c.setPosition(std::min(de + incluidos, doc->characterCount() - 1), QTextCursor::KeepAnchor);
        // The selection marks paragraph and line breaks with separators of its own.
        const QString novo = c.selectedText()
                                 .replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                                 .replace(QChar::LineSeparator, QLatin1Char('\n'));
        QString fora;
        const bool cabe = vk::db::fitsWindows1252(novo, &fora);
        const int limite = box->property(kMaxChars).toInt();
        const int excesso = limite > 0 ? doc->characterCount() - 1 - limite : 0;
        if (cabe && excesso <= 0) return;
        *emCurso = true;
        if (!cabe) c.insertText(vk::db::keepWindows1252(novo));
        const int agora = doc->characterCount() - 1;
        if (limite > 0 && agora > limite) {
            QTextCursor corte(doc);
            corte.setPosition(limite);
            corte.setPosition(agora, QTextCursor::KeepAnchor);
            corte.removeSelectedText();
        }
        *emCurso = false;
        if (!cabe) avisaCaractere(box, fora);
        if (limite > 0 && agora > limite) avisaTamanho(box, limite);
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

class Guarda : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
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
        case QEvent::Polish:
        case QEvent::FocusIn:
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
            if (cabe) return false;
            insere(caixa, vk::db::keepWindows1252(colado));
            if (!cabe) avisaCaractere(caixa, fora);
            return true;
        }
        if (k->text().isEmpty() || vk::db::fitsWindows1252(k->text(), &fora)) return false;
        avisaCaractere(caixa, fora);
        return true;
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
