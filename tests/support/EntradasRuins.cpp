#include "tests/support/EntradasRuins.h"

#include <platform/db/ValueCheck.h>
#include <platform/ui/ModalDoor.h>
#include <platform/ui/TextGuard.h>

#include <QApplication>
#include <QClipboard>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>

namespace vk::test {

const QList<EntradaRuim>& entradasRuins()
{
    static const QList<EntradaRuim> e = {
        {"emoji", QString::fromUtf8("Jo\xF0\x9F\x98\x80o")},
        {"chinês", QString::fromUtf8("漢字")},
        {"fora do WIN1252", QString::fromUtf8("Ωmega ŁÓDŹ")},
        {"aspas", QString::fromUtf8("D'Ávila \"x\" ' OR '1'='1")},
        {"10.000 caracteres", QString(10000, QLatin1Char('A'))},
        {"10.000 aspas", QString(10000, QLatin1Char('\''))},
        {"70.000 bytes", QString(35000, QChar(0x00E7))}, // ç: two bytes each in UTF-8
    };
    return e;
}

bool temTextoDoMotor(const QString& t)
{
    for (const char* s : {"Cannot transliterate", "arithmetic exception", "string truncation", "String literal",
                          "Dynamic SQL", "SQL error", "INSERT INTO", "UPDATE ", "SELECT ", "Table unknown",
                          "Column unknown", "violation of", "Engine Code", "lock conflict", "character set"})
        if (t.contains(QLatin1String(s), Qt::CaseInsensitive)) return true;
    return false;
}

QList<QWidget*> caixasEditaveis(QWidget& janela)
{
    QList<QWidget*> caixas;
    for (QWidget* w : janela.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&janela) || !w->isEnabled()) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // An editable list's line edit is tried too (its keys are the list's); a number box's
            // takes only digits.
            if (qobject_cast<QAbstractSpinBox*>(e->parentWidget())) continue;
            if (e->echoMode() != QLineEdit::Normal || e->isReadOnly()) continue;
            caixas << e;
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly()) {
            caixas << p;
        } else if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly()) {
            caixas << t;
        }
    }
    return caixas;
}

namespace {

// Answers every window with its first button (or closes it), keeping its text.
class Responde final : public vk::ui::ModalHook {
public:
    int answer(QDialog& d) override
    {
        textos << vk::ui::dialogText(d);
        // A question is answered "no": typing never agrees to anything.
        if (auto* m = qobject_cast<QMessageBox*>(&d)) return m->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        return QDialog::Rejected;
    }
    QStringList textos;
};

QString textoDe(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    return {};
}

void poeTexto(QWidget* w, const QString& t)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(t);
    else if (auto* x = qobject_cast<QTextEdit*>(w)) x->setPlainText(t);
}

QString nomeDe(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty() && w->parentWidget()) n = w->parentWidget()->objectName() + QStringLiteral("/(edição)");
    return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
}

} // namespace

ResultadoCaixas colaEmTodas(QWidget& janela)
{
    ResultadoCaixas r;
    Responde responde;
    vk::ui::ModalHook* antes = vk::ui::modalHook();
    vk::ui::setModalHook(&responde);
    const QList<QWidget*> caixas = caixasEditaveis(janela);
    r.caixas = int(caixas.size());
    for (QWidget* caixa : caixas) {
        const QString guardado = textoDe(caixa);
        const int limite = qobject_cast<QLineEdit*>(caixa) ? qobject_cast<QLineEdit*>(caixa)->maxLength()
                                                            : caixa->property("vkMaxChars").toInt();
        const QString campo = vk::ui::fieldNameOf(caixa);
        for (const EntradaRuim& e : entradasRuins()) {
            // Pasted with the keys, pasted from the box's menu, typed.
            for (const int modo : {0, 1, 2}) {
                const bool colado = modo < 2;
                if (!colado && e.texto.size() > 40) continue; // typing key by key: the short ones
                poeTexto(caixa, QString());
                caixa->setFocus();
                const qsizetype avisos = responde.textos.size();
                // A balloon's text outlives it: a mark of no balloon first.
                const QString semBalao = QStringLiteral("(sem balão)");
                QToolTip::showText(caixa->mapToGlobal(QPoint()), semBalao, caixa);
                if (modo == 0) {
                    QApplication::clipboard()->setText(e.texto);
                    QKeyEvent colar(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                    QApplication::sendEvent(caixa, &colar);
                } else if (modo == 1) {
                    QApplication::clipboard()->setText(e.texto);
                    if (auto* l = qobject_cast<QLineEdit*>(caixa)) l->paste();
                    else if (auto* p = qobject_cast<QPlainTextEdit*>(caixa)) p->paste();
                    else if (auto* t = qobject_cast<QTextEdit*>(caixa)) t->paste();
                } else {
                    // Characters as a keyboard sends them: a surrogate pair in one key.
                    for (qsizetype i = 0; i < e.texto.size(); ++i) {
                        const bool par = e.texto[i].isHighSurrogate() && i + 1 < e.texto.size();
                        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, e.texto.mid(i, par ? 2 : 1));
                        QApplication::sendEvent(caixa, &k);
                        if (par) ++i;
                    }
                }
                const QString ficou = textoDe(caixa);
                const QString onde = nomeDe(caixa) + QStringLiteral(": ") + QLatin1String(e.nome) +
                                     (modo == 0 ? QStringLiteral(" colado") : modo == 1 ? QStringLiteral(" colado pelo menu") : QStringLiteral(" digitado"));
                QString fora;
                if (!vk::db::fitsWindows1252(ficou, &fora)) r.falhas << onde + QStringLiteral(": ficou \"") + fora + QLatin1Char('"');
                if (limite > 0 && ficou.size() > limite) r.falhas << onde + QStringLiteral(": passou do limite");
                // A box with a mask or a validator takes only its own kind of text.
                const auto* linha = qobject_cast<QLineEdit*>(caixa);
                const bool formatada = linha && (linha->validator() || !linha->inputMask().isEmpty());
                // A paste that does not fit is refused whole: the (emptied) box stays empty.
                if (colado && !formatada && limite > 0 && vk::db::keepWindows1252(e.texto).size() > limite && !ficou.isEmpty())
                    r.falhas << onde + QStringLiteral(": ficou uma parte do texto colado");
                // What could not go in as given (past the limit, outside the character set) is
                // said, naming the field when the box has a name.
                const bool naoCabe = !vk::db::fitsWindows1252(e.texto) || (limite > 0 && e.texto.size() > limite);
                if (naoCabe && !formatada && ficou != e.texto) {
                    // A key at the limit is said in a balloon at the box.
                    QStringList novos = responde.textos.mid(avisos);
                    if (!colado && !QToolTip::text().isEmpty() && QToolTip::text() != semBalao) novos << QToolTip::text();
                    if (novos.isEmpty()) r.falhas << onde + QStringLiteral(": mudou sem aviso");
                    else if (!campo.isEmpty() && !novos.join(QLatin1Char('\n')).contains(campo))
                        r.falhas << onde + QStringLiteral(": o aviso não nomeia o campo \"") + campo + QLatin1Char('"');
                }
            }
        }
        poeTexto(caixa, guardado);
    }
    QToolTip::hideText();
    vk::ui::setModalHook(antes);
    r.mensagens = responde.textos;
    for (const QString& m : r.mensagens)
        if (temTextoDoMotor(m)) r.falhas << QStringLiteral("mensagem com texto do motor: ") + m.left(300);
    return r;
}

} // namespace vk::test
