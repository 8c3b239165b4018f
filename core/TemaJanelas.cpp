// The theme: its font and pictures, and the dressing of controls of each kind.
#include "core/TemaJanelas.h"

#include "base/frmfuncvkq.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

QString fonteInstalada()
{
    const QStringList instaladas = QFontDatabase::families();
    for (const char* nome : {"Segoe UI", "DejaVu Sans", "Liberation Sans", "Noto Sans", "FreeSans"})
        if (instaladas.contains(QLatin1String(nome)))
            return QLatin1String(nome);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

TemaJanelas::TemaJanelas()
    : nomeFonte(fonteInstalada())
    , corGrade(QApplication::palette().color(QPalette::Button))
    , pastaPrograma(QCoreApplication::applicationDirPath() + QLatin1Char('/'))
{
}

bool TemaJanelas::modoIgual(const QString& modo, const char* nome)
{
    return modo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0;
}

QFont TemaJanelas::fonteTema(int tamanho) const
{
    return QFont(nomeFonte, tamanho != 0 ? tamanho : tamanhoFonte);
}

QString TemaJanelas::pastaImagens() const { return pastaPrograma + QStringLiteral("Imagens_New_Viewer/"); }

QString TemaJanelas::pastaImagensPadrao()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Imagens_New_Viewer/");
}

// ---- The ConfiguraFonte family ----

void TemaJanelas::configuraFonte(const QList<QWidget*>& c, const QColor& cor, int tamanho, bool semTresD)
{
    for (QWidget* w : c) {
        if (!w)
            continue;
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
            p.setColor(role, corGrade);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            p.setColor(role, cor);
        w->setPalette(p);
        w->setFont(fonteTema(tamanho));
        if (semTresD)
            if (auto* f = qobject_cast<QFrame*>(w); f && !qobject_cast<QLabel*>(w))
                f->setFrameShadow(QFrame::Plain);
    }
}

// Modes other than "config": "troca_linha" moves every control by the value; any other
// mode changes nothing. Answers whether the controls are to be dressed.
bool TemaJanelas::aplicaModo(const QList<QWidget*>& c, const QString& modo, int deslocamento)
{
    if (modoIgual(modo, "config"))
        return true;
    if (modoIgual(modo, "troca_linha"))
        for (QWidget* w : c)
            if (w)
                w->move(w->x(), w->y() + deslocamento);
    return false;
}

// Look-up combos drop down ten rows; some drop down half as wide again as the control.
void TemaJanelas::dropDown(const QList<QWidget*>& c, bool largura)
{
    for (QWidget* w : c)
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setMaxVisibleItems(10);
            if (largura)
                combo->view()->setMinimumWidth(int(ArredondaCasas(0, combo->width() * 1.5)));
        }
}

void TemaJanelas::ConfiguraFonte_TSpeedButton(const QList<QWidget*>& c, int valor, const QString& modo)
{
    aplicaModo(c, modo, valor);
}

void TemaJanelas::ConfiguraFonte_TLabel(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (!aplicaModo(c, modo, valor))
        return;
    configuraFonte(c, corFonte, 0, false);
    // Labels lie on their panel: no background of their own.
    for (QWidget* w : c)
        if (w)
            w->setAutoFillBackground(false);
}

void TemaJanelas::ConfiguraFonte_TDBListBox(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void TemaJanelas::ConfiguraFonte_TDBLookupListBox(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void TemaJanelas::ConfiguraFonte_TDBRadioGroup(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void TemaJanelas::ConfiguraFonte_TEdit(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void TemaJanelas::ConfiguraFonte_TListBox(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void TemaJanelas::ConfiguraFonte_TMaskEdit(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void TemaJanelas::ConfiguraFonte_TDateEdit(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void TemaJanelas::ConfiguraFonte_TDBSearchEdit(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void TemaJanelas::ConfiguraFonte_TCheckBox(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void TemaJanelas::ConfiguraFonte_TMemo(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonte, t, true); }
void TemaJanelas::ConfiguraFonte_TDbMemo(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void TemaJanelas::ConfiguraFonte_TRadioGroup(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void TemaJanelas::ConfiguraFonte_TRadioButon(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void TemaJanelas::ConfiguraFonte_TCheckListBox(const QList<QWidget*>& c) { configuraFonte(c, corFonte, 0, false); }

void TemaJanelas::ConfiguraFonte_TComboBox(const QList<QWidget*>& c, int t)
{
    configuraFonte(c, corFonteEdicao(), t, true);
    for (QWidget* w : c)
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setFrame(false); // flat bevel
}

void TemaJanelas::ConfiguraFonte_TRxDBLookupCombo(const QList<QWidget*>& c, int t)
{
    configuraFonte(c, corFonteEdicao(), t, true);
    dropDown(c, true);
}

void TemaJanelas::ConfiguraFonte_TRxDBComboBox(const QList<QWidget*>& c, int t)
{
    configuraFonte(c, corFonteEdicao(), t, true);
    dropDown(c, false);
}

void TemaJanelas::ConfiguraFonte_TDBCheckBox(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), 0, true);
}

void TemaJanelas::ConfiguraFonte_TDBComboBox(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), 0, true);
}

void TemaJanelas::ConfiguraFonte_TDBLookupComboBox(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (!aplicaModo(c, modo, valor))
        return;
    configuraFonte(c, corFonteEdicao(), valor, true);
    dropDown(c, true);
}

void TemaJanelas::ConfiguraFonte_TDBText(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), 0, false);
}

void TemaJanelas::ConfiguraFonte_TPanel(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonte, 0, false);
}

void TemaJanelas::ConfiguraFonte_TCurrencyEdit(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), valor, true);
}

void TemaJanelas::ConfiguraFonte_TDBDataEdit(const QList<QWidget*>& c)
{
    configuraFonte(c, corFonteEdicao(), 0, true);
    // As tall as a plain edit dressed with the theme size.
    QLineEdit medida;
    ConfiguraFonte_TEdit({&medida}, 0);
    const int altura = medida.sizeHint().height();
    for (QWidget* w : c) {
        if (auto* data = qobject_cast<QDateEdit*>(w))
            data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        if (w)
            w->resize(w->width(), altura);
    }
}

void TemaJanelas::ConfiguraFonte_TDBEdit(const QList<QWidget*>& c, int tamanho, bool somenteLeituraComoLabel,
                                        const QString& modo)
{
    if (!aplicaModo(c, modo, tamanho))
        return;
    configuraFonte(c, corFonteEdicao(), tamanho, true);
    if (!somenteLeituraComoLabel)
        return;
    // A read-only edit reads better as a label at the same place that follows its text;
    // numbers (right-aligned edits) stay right-aligned.
    for (QWidget* w : c) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit || !edit->isReadOnly() || !edit->parentWidget())
            continue;
        edit->hide();
        auto* label = new QLabel(edit->text(), edit->parentWidget());
        label->setObjectName(edit->objectName() + QStringLiteral("_label"));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, corFonteEdicao());
        label->setPalette(p);
        label->setFont(QFont(nomeFonte, edit->font().pointSize()));
        const bool direita = edit->alignment() & Qt::AlignRight;
        label->adjustSize();
        label->setAlignment((direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        label->move(edit->x() + (direita ? edit->width() - label->width() : 0), edit->y());
        label->show();
        QObject::connect(edit, &QLineEdit::textChanged, label, [label, edit, direita](const QString& t) {
            label->setText(t);
            label->adjustSize();
            label->move(edit->x() + (direita ? edit->width() - label->width() : 0), edit->y());
        });
    }
}
