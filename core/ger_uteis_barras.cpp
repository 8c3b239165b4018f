// Title bars and tool bars: the named button kinds with their pictures, hints and slots, the
// data-navigation buttons, and enabling buttons by editing state.
#include "core/ger_uteis.h"

#include "base/frmfuncvkq.h"
#include "platform/ui/Align.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// The white bold caption of a title bar.
QLabel* rotuloDoTitulo(Tger_uteis& uteis, QFrame* titulo, const QString& texto)
{
    // The label belongs to titulo, which deletes it with the rest of its children, so callers can
    // keep the returned pointer only while that panel lives.
    auto* rotulo = new QLabel(texto, titulo);
    rotulo->setObjectName(QStringLiteral("lblTitulo"));
    uteis.ConfiguraFonte_TLabel({rotulo}, 0, QStringLiteral("config"));
    // Bold is added to a copy of the font that ConfiguraFonte_TLabel has just set. Done the other
    // way round, that call could replace the bold font.
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    QPalette pr = rotulo->palette();
    pr.setColor(QPalette::WindowText, Qt::white);
    rotulo->setPalette(pr);
    // The size is taken after the text and the bold font are in place, because bold glyphs are
    // wider and an earlier measure could clip the caption.
    rotulo->adjustSize();
    rotulo->move(10, 7);
    rotulo->raise();
    // Qt keeps a child hidden when it is created under a parent that is already visible, so each
    // widget built at run time here needs its own show().
    rotulo->show();
    return rotulo;
}

// One row per button kind. The texts in dica end with a blank because the caller's text is
// appended directly: "Incluir " plus "cliente" gives "Incluir cliente".
struct TipoBotao {
    const char* tipo;
    const char* imagem;
    const char* desabilitado; // picture behind a disabled button, or null
    const char* dica;         // hint before the caller's text; null: the text alone
};

// Kinds are written in upper case because the lookup is case-sensitive. The kind and file names
// are read as Latin-1 but the hints as UTF-8, so accents belong only in the hints.
const TipoBotao kTiposBotao[] = {
    {"SAIR", "ico-sair.bmp", "ico-sair-desable.bmp", "Sair "},
    {"VOLTAR", "ico-back.bmp", "ico-back-desable.bmp", "Voltar "},
    {"PROXIMO", "ico-proximo.bmp", "ico-proximo-desable.bmp", "Próximo "},
    {"INCLUIR", "ico-add.bmp", "ico-add-desable.bmp", "Incluir "},
    {"ELIMINAR", "ico-delete.bmp", "ico-delete-desable.bmp", "Eliminar "},
    {"EDITAR", "ico-edit.bmp", "ico-edit-desable.bmp", "Editar "},
    {"SALVAR", "ico-save.bmp", "ico-save-desable.bmp", "Salvar "},
    {"CANCELAR", "ico-cancel.bmp", "ico-cancel-desable.bmp", "Cancelar "},
    {"IMPRIMIR", "ico-print.bmp", "ico-print-desable.bmp", "Imprimir "},
    {"PDF", "ico-pdf3.bmp", nullptr, "Visualizar PDF "},
    {"LISTA", "ico-list.bmp", nullptr, nullptr},
    {"AGRUPAR", "ico-Agrupar.bmp", nullptr, nullptr},
    {"PAGINA", "ico-page.bmp", nullptr, nullptr},
    {"CONSULTAR", "ico-search.bmp", nullptr, "Consultar "},
    {"COPIAR", "ico-copiar.bmp", "ico-copiar-desable.bmp", "Copiar "},
    {"CONFIRMAR", "ico-ok.bmp", "ico-ok-desable.bmp", "Confirmar "},
    {"DEFAULT", "ico-default.bmp", nullptr, nullptr},
    {"EXPORTA", "ico-export.bmp", nullptr, nullptr},
    {"IMPORTA", "ico-import.bmp", nullptr, nullptr},
    {"RELOAD", "ico-reload.bmp", nullptr, nullptr},
    {"CONFIG", "ico-config.bmp", nullptr, nullptr},
    {"GRAFICO", "ico-grafico.bmp", nullptr, nullptr},
    {"HELP", "ico-help.bmp", nullptr, nullptr},
    {"XML", "ico-xml.bmp", "ico-xml-desable.bmp", nullptr},
    {"DOWNLOAD", "ico-download.bmp", nullptr, nullptr},
    {"CLIENTE", "ico-cliente.bmp", nullptr, nullptr},
    {"DINHEIRO", "ico-dinheiro.bmp", nullptr, nullptr},
    {"CALCULADORA", "ico-calculadora.bmp", nullptr, nullptr},
    {"EMAIL", "ico-email.bmp", nullptr, nullptr},
    {"EXCEL", "ico-excel.bmp", nullptr, nullptr},
    {"TODOS", "ico-check.bmp", nullptr, "marcar todos "},
    {"NENHUM", "ico-uncheck.bmp", nullptr, "desmarcar todos "},
};

// The data-navigation bar has its own table since a kind can look different there: PROXIMO shows
// ico-navbar-next.bmp here and ico-proximo.bmp in the general table. These hints have no trailing
// blank, as nothing is appended to them.
const struct {
    const char* tipo;
    const char* imagem;
    const char* dica;
} kTiposBotaoBD[] = {
    {"ELIMINAR", "ico-delete.bmp", "Eliminar"},   {"SALVAR", "ico-save.bmp", "Salvar"},
    {"EDITAR", "ico-edit.bmp", "Editar"},         {"PRIMEIRO", "ico-navbar-first.bmp", "Primeiro"},
    {"PROXIMO", "ico-navbar-next.bmp", "Próximo"}, {"ANTERIOR", "ico-navbar-prior.bmp", "Anterior"},
    {"ULTIMO", "ico-navbar-last.bmp", "Último"},  {"CANCELAR", "ico-cancel.bmp", "Cancelar"},
};

// Expects the kind already in upper case. The result points into the static table, so it stays
// valid for the whole run and must not be freed; null means an unknown kind.
const TipoBotao* tipoBotao(const QString& tipo)
{
    for (const TipoBotao& t : kTiposBotao)
        if (tipo == QLatin1String(t.tipo))
            return &t;
    return nullptr;
}

void barraComRelevo(QFrame* painel)
{
    painel->setFrameShape(QFrame::Panel);
    painel->setFrameShadow(QFrame::Raised);
    painel->setLineWidth(1);
    painel->setMidLineWidth(0);
}

// The flat picture-button look of every tool-bar button.
void botaoPlano(QAbstractButton* b, const QPixmap& figura, const QString& dica)
{
    QIcon icone;
    if (!figura.isNull()) {
        // Only the Normal and Disabled modes are given. Without an explicit Disabled picture Qt
        // would derive a greyed copy of the normal one and draw it over the picture placed behind
        // the button.
        icone.addPixmap(figura, QIcon::Normal);
        // Disabled, the button shows nothing of its own: the disabled-look picture behind it does.
        QPixmap vazio(figura.size());
        // A new QPixmap has undefined contents, so it must be filled before it can serve as an
        // invisible icon.
        vazio.fill(Qt::transparent);
        icone.addPixmap(vazio, QIcon::Disabled);
    }
    b->setIcon(icone);
    b->setIconSize(figura.isNull() ? QSize(24, 24) : figura.size());
    b->setText(QString());
    b->setToolTip(dica);
    b->setCursor(Qt::PointingHandCursor);
    b->setAttribute(Qt::WA_TranslucentBackground);
    if (auto* t = qobject_cast<QToolButton*>(b))
        t->setAutoRaise(true);
    else if (auto* p = qobject_cast<QPushButton*>(b))
        p->setFlat(true);
}

void preenchePreto(QWidget* w)
{
    // A plain child widget does not paint its Window colour unless this is on, so the black set
    // below would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    w->setPalette(p);
}

} // namespace

// Stretches a picture over the whole of pai, behind its other children. The object name is the
// file name without ".bmp" and hyphens: "titlebar-main-3.bmp" becomes "imgtitlebarmain3". The
// label is owned by pai.
QLabel* Tger_uteis::criaImagemDeFundo(QWidget* pai, const QString& arquivo)
{
    auto* fundo = new QLabel(pai);
    fundo->setObjectName(QStringLiteral("img") + QString(arquivo).remove(QStringLiteral(".bmp")).remove(QLatin1Char('-')));
    fundo->setScaledContents(true);
    fundo->setPixmap(imagem(arquivo));
    vk::ui::setAlign(fundo, vk::ui::Align::Client);
    // Sent to the bottom of the stacking order, so that children created before it are not
    // covered.
    fundo->lower();
    fundo->show();
    return fundo;
}

// Places one button of a given kind in a numbered slot of the bar. tipoLinha picks the row and
// also resizes the panel, so calls for one bar should agree on its height. The button is not
// reparented: its coordinates are worked out for painel, which should already be its parent.
void Tger_uteis::configuraBotoesSpeed(const QString& tipoInformado, const QString& texto, QAbstractButton* botao,
                                      int slot, QFrame* painel, int tipoLinha)
{
    if (!painel)
        return;
    barraComRelevo(painel);
    const QString tipo = tipoInformado.toUpper();

    int v = 30, deslocamento = 0;
    switch (tipoLinha) {
    case 0:
        painel->resize(painel->width(), 30);
        v = painel->height();
        break;
    case 2:
        painel->resize(painel->width(), 60);
        deslocamento = 30;
        break;
    case 3:
        painel->resize(painel->width(), 90);
        deslocamento = 60;
        break;
    default:
        break;
    }
    vk::ui::realign(painel->parentWidget());
    // Read after the realign, since aligning may change the panel's position and width, and the
    // right-hand slots are counted from this edge.
    const int direita = painel->x() + painel->width();

    if (tipo == QLatin1String("PIPE")) {
        auto* sep = new QFrame(painel);
        sep->setFrameShape(QFrame::VLine);
        sep->setFrameShadow(QFrame::Sunken);
        // Falls in the middle of the gap after the slot: with v = 30, slot 2 holds a button from
        // 50 to 80, slot 3 starts at 90, and the line stands at 85.
        sep->setGeometry(slot * (v + 10) + 5, deslocamento + 1, 2, v - 3);
        sep->show();
        return;
    }
    if (tipo == QLatin1String("MINIMIZAR")) {
        // This kind creates its own button and ignores both botao and slot; its place is fixed
        // from the right edge.
        auto* min = new QToolButton(painel);
        min->setObjectName(QStringLiteral("btnMinimizar"));
        botaoPlano(min, imagem(QStringLiteral("ico-sair.bmp")), QStringLiteral("Minimizar sistema"));
        min->setGeometry(direita - v - 60, 2, v, v - 3);
        QObject::connect(min, &QToolButton::clicked, [this] { MinimizarSistema(); });
        min->show();
        return;
    }

    // Slots up to 90 count from the left, higher ones back from the right edge. With v = 30, slot
    // 1 starts at 10 and slot 2 at 50, while slot 99 starts 40 pixels before the right edge and
    // slot 98 80 pixels before it.
    const int x = slot <= 90 ? slot * (v + 10) - v : direita - (100 - slot) * (v + 10);
    const TipoBotao* t = tipoBotao(tipo);
    QString dica;
    if (t)
        dica = t->dica ? QString::fromUtf8(t->dica) + texto : texto;
    // The picture sits inside the button's rectangle and shows through once the button is disabled
    // and its icon turns transparent. It is a separate label, so moving the button later does not
    // move it.
    if (t && t->desabilitado) {
        auto* fundo = new QLabel(painel);
        fundo->setObjectName(QStringLiteral("imgDesabilitado_") + (botao ? botao->objectName() : QString()));
        fundo->setPixmap(imagem(QString::fromLatin1(t->desabilitado)));
        fundo->setAlignment(Qt::AlignCenter);
        fundo->setGeometry(x + 1, deslocamento + 3, v - 2, v - 4);
        fundo->lower();
        fundo->show();
    }
    if (!botao)
        return;
    // An unknown kind still gets the flat look and its place, but with no picture and an empty
    // hint; texto is dropped too.
    botaoPlano(botao, t ? imagem(QString::fromLatin1(t->imagem)) : QPixmap(), dica);
    botao->setGeometry(x, deslocamento + 2, v, v - 3);
    botao->raise();
}

// Same idea for the data-navigation bar, always 33 pixels high and in a single row. Without a
// button nothing changes, not even the panel.
void Tger_uteis::configuraBotoesSpeedBD(const QString& tipoInformado, QAbstractButton* botao, int slot, QFrame* painel)
{
    if (!painel || !botao)
        return;
    painel->resize(painel->width(), 33);
    barraComRelevo(painel);
    vk::ui::realign(painel->parentWidget());
    const QString tipo = tipoInformado.toUpper();
    const int h = painel->height();
    for (const auto& t : kTiposBotaoBD)
        if (tipo == QLatin1String(t.tipo))
            botaoPlano(botao, imagem(QString::fromLatin1(t.imagem)), QString::fromUtf8(t.dica));
    // With h = 33, slot 1 starts at 10 and slot 2 at 50, each button 30 by 27, the same grid as
    // the left slots of configuraBotoesSpeed.
    botao->setGeometry(slot * (h + 7) - h + 3, 2, h - 3, h - 6);
    botao->setProperty("tag", slot);
}

// Dresses a register window: base fills its parent, titulo gets a black strip, a background
// picture and the caption, and barra, which may be null, its own strip. base and titulo are
// required. Returns the caption label so the caller can change its text.
QLabel* Tger_uteis::Criar_Tol_Bar_titulo(QFrame* base, QFrame* titulo, QFrame* barra, const QString& texto)
{
    Definir_borda_de_painel({base, titulo, barra});
    base->setAutoFillBackground(true);
    QPalette p = base->palette();
    p.setColor(QPalette::Window, corGrade);
    base->setPalette(p);
    vk::ui::setAlign(base, vk::ui::Align::Client);

    titulo->resize(titulo->width(), 29);
    auto* preta = new QFrame(titulo);
    preta->setObjectName(QStringLiteral("pnlBarraPreta"));
    preta->resize(titulo->width(), 3);
    preenchePreto(preta);
    vk::ui::setAlign(preta, vk::ui::Align::Top);
    preta->show();

    if (barra) {
        barra->resize(barra->width(), 33);
        auto* preta2 = new QFrame(barra);
        preta2->setObjectName(QStringLiteral("pnlBarraPreta2"));
        Definir_borda_de_painel_preto({preta2});
        preta2->show();
    }
    criaImagemDeFundo(titulo, QStringLiteral("titlebar-main-3.bmp"));

    // Created after the background and raised, so the caption stays on top of the picture.
    auto* rotulo = rotuloDoTitulo(*this, titulo, texto);
    vk::ui::realign(base->parentWidget());
    return rotulo;
}

// The search-window variant: a lower title, a picture behind the tool bar instead of black strips,
// and base is neither aligned to its parent nor realigned, so its placement stays with the caller.
QLabel* Tger_uteis::Criar_Tol_Bar_titulo_Consulta(QFrame* base, QFrame* titulo, QFrame* barra, const QString& texto)
{
    Definir_borda_de_painel({base, titulo, barra});
    base->setAutoFillBackground(true);
    QPalette p = base->palette();
    p.setColor(QPalette::Window, corGrade);
    base->setPalette(p);

    titulo->resize(titulo->width(), 26);
    if (barra) {
        barra->resize(barra->width(), 33);
        criaImagemDeFundo(barra, QStringLiteral("degradesobre.bmp"));
    }
    criaImagemDeFundo(titulo, QStringLiteral("titlebar-main-3.bmp"));

    auto* rotulo = rotuloDoTitulo(*this, titulo, texto);
    return rotulo;
}

// A null button is harmless here: configuraImagemBit returns at once and qobject_cast on null
// gives null, so neither branch runs.
void Tger_uteis::configuraImagemSpeed(QAbstractButton* botao, const QString& arquivo, const QString& dica)
{
    configuraImagemBit(botao, arquivo, dica);
    if (auto* t = qobject_cast<QToolButton*>(botao))
        t->setAutoRaise(true);
    else if (auto* p = qobject_cast<QPushButton*>(botao))
        p->setFlat(true);
}

// An empty file name keeps the picture the button already has. An empty hint, by contrast, erases
// the old one, though the cursor is left as it was.
void Tger_uteis::configuraImagemBit(QAbstractButton* botao, const QString& arquivo, const QString& dica)
{
    if (!botao)
        return;
    if (!arquivo.isEmpty()) {
        const QPixmap figura = imagem(arquivo);
        botao->setIcon(QIcon(figura));
        botao->setIconSize(figura.size());
    }
    botao->setToolTip(QString());
    if (!dica.isEmpty()) {
        botao->setToolTip(dica);
        botao->setCursor(Qt::PointingHandCursor);
    }
}

// tipos and botoes are paired by position, and the extra entries of the longer list are ignored. A
// null button skips its kind without shifting the others. Kinds outside these groups keep their
// state: with navegando false, EDITAR is disabled, SALVAR enabled and HELP untouched.
void Tger_uteis::configuraEnableBotoesSpeed(const QStringList& tipos, const QList<QAbstractButton*>& botoes,
                                            bool navegando)
{
    static const QStringList emNavegacao{"SAIR", "VOLTAR", "ELIMINAR", "IMPRIMIR", "INCLUIR", "PAGINA", "LISTA", "EDITAR"};
    for (int i = 0; i < tipos.size() && i < botoes.size(); ++i) {
        QAbstractButton* b = botoes[i];
        if (!b)
            continue;
        const QString tipo = tipos[i].toUpper();
        if (emNavegacao.contains(tipo))
            b->setEnabled(navegando);
        else if (tipo == QLatin1String("SALVAR") || tipo == QLatin1String("CANCELAR"))
            b->setEnabled(!navegando);
        else if (tipo == QLatin1String("HABILITADO"))
            b->setEnabled(true);
        else if (tipo == QLatin1String("DESABILITADO"))
            b->setEnabled(false);
    }
    ForcaSeparadorPonto();
}

void Tger_uteis::MinimizarSistema() {}
