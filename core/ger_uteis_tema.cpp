// The theme: creation of the library, the dressing of controls of each kind, panel borders,
// page controls and the placement of modal boxes and feature windows.
#include "core/ger_uteis.h"

#include "base/frmfuncvkq.h"
#include "platform/ui/Align.h"
#include "platform/ui/ModalDoor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>

namespace {

bool modoIgual(const QString& modo, const char* nome) { return modo.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0; }

} // namespace

QString Tger_uteis::terminalKey()
{
    return NomeDoUsuarioWindows() + QLatin1Char('_') + SerialDoVolume(QStringLiteral("C:\\"));
}

void Tger_uteis::FormCreate()
{
    if (pastaPrograma.isEmpty())
        pastaPrograma = PastaDoPrograma();
    if (!pastaPrograma.endsWith(QLatin1Char('/')) && !pastaPrograma.endsWith(QLatin1Char('\\')))
        pastaPrograma += QLatin1Char('/');
    chaveTerminal = terminalKey();

    imgBulet = imgBuletmais = imgBuletmenos = ImgCheck = imgunCheck = QPixmap();
    if (QFile::exists(pastaImagens() + QStringLiteral("bullet.bmp"))) {
        imgBulet = imagem(QStringLiteral("bullet.bmp"));
        imgBuletmais = imagem(QStringLiteral("bullet-mais.bmp"));
        imgBuletmenos = imagem(QStringLiteral("bullet-menos.bmp"));
        ImgCheck = imagem(QStringLiteral("ico-check.bmp"));
        imgunCheck = imagem(QStringLiteral("ico-uncheck.bmp"));
    } else {
        vk::ui::ShowMessage(QStringLiteral("Sera necessario enviar a pasta \\Imagens_New_Viewer"));
    }
    m_camposRejeitados.clear();
}

QPixmap Tger_uteis::imagem(const QString& arquivo) const
{
    QPixmap p;
    p.load(pastaImagens() + arquivo);
    return p;
}

// ---- The ConfiguraFonte family ----

void Tger_uteis::configuraFonte(const QList<QWidget*>& c, const QColor& cor, int tamanho, bool semTresD)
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
bool Tger_uteis::aplicaModo(const QList<QWidget*>& c, const QString& modo, int deslocamento)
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
void Tger_uteis::dropDown(const QList<QWidget*>& c, bool largura)
{
    for (QWidget* w : c)
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setMaxVisibleItems(10);
            if (largura)
                combo->view()->setMinimumWidth(int(ArredondaCasas(0, combo->width() * 1.5)));
        }
}

void Tger_uteis::ConfiguraFonte_TSpeedButton(const QList<QWidget*>& c, int valor, const QString& modo)
{
    aplicaModo(c, modo, valor);
}

void Tger_uteis::ConfiguraFonte_TLabel(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (!aplicaModo(c, modo, valor))
        return;
    configuraFonte(c, corFonte, 0, false);
    // Labels lie on their panel: no background of their own.
    for (QWidget* w : c)
        if (w)
            w->setAutoFillBackground(false);
}

void Tger_uteis::ConfiguraFonte_TDBListBox(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void Tger_uteis::ConfiguraFonte_TDBLookupListBox(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void Tger_uteis::ConfiguraFonte_TDBRadioGroup(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void Tger_uteis::ConfiguraFonte_TEdit(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void Tger_uteis::ConfiguraFonte_TListBox(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void Tger_uteis::ConfiguraFonte_TMaskEdit(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void Tger_uteis::ConfiguraFonte_TDateEdit(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void Tger_uteis::ConfiguraFonte_TDBSearchEdit(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void Tger_uteis::ConfiguraFonte_TCheckBox(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonteEdicao(), t, true); }
void Tger_uteis::ConfiguraFonte_TMemo(const QList<QWidget*>& c, int t) { configuraFonte(c, corFonte, t, true); }
void Tger_uteis::ConfiguraFonte_TDbMemo(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void Tger_uteis::ConfiguraFonte_TRadioGroup(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void Tger_uteis::ConfiguraFonte_TRadioButon(const QList<QWidget*>& c) { configuraFonte(c, corFonteEdicao(), 0, true); }
void Tger_uteis::ConfiguraFonte_TCheckListBox(const QList<QWidget*>& c) { configuraFonte(c, corFonte, 0, false); }

void Tger_uteis::ConfiguraFonte_TComboBox(const QList<QWidget*>& c, int t)
{
    configuraFonte(c, corFonteEdicao(), t, true);
    for (QWidget* w : c)
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setFrame(false); // flat bevel
}

void Tger_uteis::ConfiguraFonte_TRxDBLookupCombo(const QList<QWidget*>& c, int t)
{
    configuraFonte(c, corFonteEdicao(), t, true);
    dropDown(c, true);
}

void Tger_uteis::ConfiguraFonte_TRxDBComboBox(const QList<QWidget*>& c, int t)
{
    configuraFonte(c, corFonteEdicao(), t, true);
    dropDown(c, false);
}

void Tger_uteis::ConfiguraFonte_TDBCheckBox(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), 0, true);
}

void Tger_uteis::ConfiguraFonte_TDBComboBox(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), 0, true);
}

void Tger_uteis::ConfiguraFonte_TDBLookupComboBox(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (!aplicaModo(c, modo, valor))
        return;
    configuraFonte(c, corFonteEdicao(), valor, true);
    dropDown(c, true);
}

void Tger_uteis::ConfiguraFonte_TDBText(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), 0, false);
}

void Tger_uteis::ConfiguraFonte_TPanel(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonte, 0, false);
}

void Tger_uteis::ConfiguraFonte_TCurrencyEdit(const QList<QWidget*>& c, int valor, const QString& modo)
{
    if (aplicaModo(c, modo, valor))
        configuraFonte(c, corFonteEdicao(), valor, true);
}

void Tger_uteis::ConfiguraFonte_TDBDataEdit(const QList<QWidget*>& c)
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

void Tger_uteis::ConfiguraFonte_TDBEdit(const QList<QWidget*>& c, int tamanho, bool somenteLeituraComoLabel,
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

// ---- Panels, pages and windows ----

void Tger_uteis::Definir_borda_de_painel(const QList<QFrame*>& paineis)
{
    for (QFrame* p : paineis)
        if (p) {
            p->setFrameShape(QFrame::NoFrame);
            p->setLineWidth(0);
        }
}

void Tger_uteis::Definir_borda_de_painel_preto(const QList<QFrame*>& paineis)
{
    for (QFrame* p : paineis) {
        if (!p)
            continue;
        p->setFrameShape(QFrame::NoFrame);
        p->setLineWidth(0);
        p->resize(p->width(), 3);
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::black);
        p->setPalette(pal);
        vk::ui::setAlign(p, vk::ui::Align::Bottom);
    }
}

void Tger_uteis::Configura_Page(QTabWidget* page, int alturaMinima, int larguraMinima)
{
    if (!page)
        return;
    page->setTabPosition(QTabWidget::North);
    page->setDocumentMode(false);
    // A page its window's layout places keeps that place: docked over the whole window it
    // would cover the window's button bar.
    const QWidget* pai = page->parentWidget();
    if (pai && pai->layout() && pai->layout()->indexOf(page) >= 0)
        return;
    vk::ui::setAlign(page, vk::ui::Align::Client);
    if (page->height() < alturaMinima || page->width() < larguraMinima) {
        vk::ui::setAlign(page, vk::ui::Align::None);
        page->resize(qMax(page->width(), larguraMinima), qMax(page->height(), alturaMinima));
    }
}

void Tger_uteis::ConfiguraPadraoModal(QWidget* form, bool telaCheia)
{
    if (!form)
        return;
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->setWindowTitle(QString());
    const QScreen* tela = QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->geometry() : QRect(0, 0, 1024, 768);
    form->move(area.x() + (area.width() - form->width()) / 2, area.y() + (area.height() - form->height()) / 2);
    if (telaCheia)
        form->setGeometry(area.x() + 5, area.y() + 30, area.width() - 10, area.height() - 70);
}

void Tger_uteis::ConfigFormVorlenModal(QWidget* form, int top, int left, int height, int width, const QString& modo)
{
    if (!form)
        return;
    if (modoIgual(modo, "formfilho")) {
        form->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        form->setWindowState(Qt::WindowNoState);
    } else if (modoIgual(modo, "showmodal")) {
        form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        form->setWindowTitle(QString());
    }
    form->setGeometry(left, top, width, height);
}
