/*
 * Builds a settings dialog from a catalogue of keys and moves each key's value between its control
 * and the settings store. The constructor creates tabs, pages and controls named after their keys,
 * and later steps find them by that name. Showing the dialog runs FormActivate, which calls
 * CarregaTudo when a reload is pending; starting values, a walk over the table, the area loads and
 * the direct reads then follow in that order. SalvarTudo checks password lengths, sets the coupon
 * generator and writes the areas as one operation. A snapshot of the controls, taken after loading
 * and saving, tells reject whether to ask about discarding changes.
 */
#include "frmConfigGeral.h"

#include "ConfigAreas.h"
#include "GradeCaixasUsuarios.h"

#include <core/DialogosArquivo.h>
#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>
#include <platform/os/Secrets.h>
#include <platform/ui/ModalDoor.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfrmConfigGeral* frmConfigGeral = nullptr;

using vk::config::Carga;
using vk::config::ChaveConfig;
using vk::config::Controle;
using vk::config::Gravacao;
using vk::config::GrupoRadio;

namespace vk::config {

GrupoRadio::GrupoRadio(const QString& titulo, const QStringList& itens, QWidget* parent)
    : QGroupBox(titulo, parent), m_grupo(new QButtonGroup(this))
{
    auto* l = new QVBoxLayout(this);
    int i = 0;
    for (const QString& item : itens) {
        auto* b = new QRadioButton(item, this);
        // Button ids are the item positions counted from 0, so the checked id is the item index
        // and -1 means that nothing is chosen.
        m_grupo->addButton(b, i++);
        l->addWidget(b);
    }
}

int GrupoRadio::ItemIndex() const { return m_grupo->checkedId(); }

// An index past the end is brought back to the last item and a negative one clears the choice.
// With 3 items, 7 checks item 2 and -1 unchecks the group; an empty group turns 0 into -1 and has
// nothing to uncheck.
void GrupoRadio::setItemIndex(int indice)
{
    if (indice >= count()) indice = count() - 1;
    if (indice < 0) {
        // A button group keeps one button checked unless it lets go for a moment.
        if (auto* b = m_grupo->checkedButton()) {
            m_grupo->setExclusive(false);
            b->setChecked(false);
            m_grupo->setExclusive(true);
        }
        return;
    }
    m_grupo->button(indice)->setChecked(true);
}

int GrupoRadio::count() const { return int(m_grupo->buttons().size()); }

QString GrupoRadio::itemText(int indice) const
{
    // button() gives null for an id the group does not have, so a wrong index reads as an empty
    // text.
    auto* b = m_grupo->button(indice);
    return b ? b->text() : QString();
}

} // namespace vk::config

namespace {

const QString kTabela = QStringLiteral("Config_Geral");

// The tabs with several pages, and their pages, in the form's order.
const QList<QPair<QString, QStringList>>& guiasFixas()
{
    // These names are compared exactly with the tab and page names passed to pagina(). A spelling
    // that differs from the catalogue's would produce an additional tab or page instead of using
    // the one listed here.
    static const QList<QPair<QString, QStringList>> g = {
        {QStringLiteral("Produtos"),
         {QStringLiteral("Guia 1 - Produtos"), QStringLiteral("Guia 2 - Produtos"),
          QStringLiteral("Guia 3 - Visualizacao de campos")}},
        {QStringLiteral("Cupom fiscal"),
         {QStringLiteral("Guia 1 - cupom fiscal"), QStringLiteral("Guia 2 - cupom fiscal - Mensagens"),
          QString::fromUtf8("Guia 3 - Balança de checkout")}},
        {QStringLiteral("Nota fiscal"),
         {QStringLiteral("Guia 1 - geral"), QString::fromUtf8("Guia 2 - Guia para cálculos de nota de importação"),
          QStringLiteral("Guia 3 - Dados para NFS-e"),
          QStringLiteral("Guia 4 - Guia para base de calculos da nota normal")}},
    };
    return g;
}

// Keys are looked up in upper case, both in the query of leChave and in the index of
// walkTodasLinhas.
QString chaveMaiuscula(const QString& k) { return k.toUpper(); }

// Numbers are written with "." decimals and no thousands separator; zero is an empty text.
// Number settings are exact: stored as typed ("." decimals, every digit), zero as an empty text;
// a whole number has its decimals cut.
QString numeroGravado(const QString& texto, bool inteiro)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Text that does not parse is stored empty, like zero. The zero test comes before the decimals
    // are cut: as a whole number "12,9" gives "12", while "0,4" is not zero and gives "0".
    const auto d = vk::Decimal::fromString(t);
    if (!d || d->isZero()) return {};
    return inteiro ? QString::number(d->toInt64(vk::Rounding::TowardZero)) : d->toShortString();
}

vk::Decimal numeroLido(const QString& valor)
{
    // The leading 0 lets an empty value read as "0" and leaves "12.5" the same number as "012.5".
    // Text that still does not parse gives a default Decimal.
    return vk::Decimal::fromString(QStringLiteral("0") + valor.trimmed()).value_or(vk::Decimal());
}

QString numeroMostrado(const vk::Decimal& d) { return d.toShortString(); }

// Memo lines are kept separated by CR LF.
QString memoGravado(const QString& texto)
{
    QString t = texto;
    // Pairs already present are reduced to LF first; otherwise the next replace would turn each CR
    // LF into CR CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

QString memoMostrado(const QString& valor)
{
    QString t = valor;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// A masked edit keeps its literals; one with nothing typed is stored empty.
QString textoMascara(const QLineEdit* e)
{
    const QString t = e->text();
    // Only letters and digits count as typed. A text of bare punctuation such as "()-" gives an
    // empty result, while "(11)-" is returned whole with its literals.
    for (QChar ch : t)
        if (ch.isLetterOrNumber()) return t;
    return {};
}

bool pergunta(const Contexto& ctx, const QString& texto)
{
    // The context's dialog object asks the question when there is one; otherwise a plain yes/no
    // box does, so callers get an answer either way.
    if (Tger_uteis* d = ctx.dialogosEmUso()) return d->Confirma(texto, QStringLiteral("Pergunta"), 12);
    return vk::ui::AskYesNo(texto, QStringLiteral("Pergunta"));
}

} // namespace

const QStringList& TfrmConfigGeral::abas()
{
    // The constructor opens the tabs in this order. A catalogue entry must use one of these texts
    // exactly, or pagina() adds a new tab after them.
    static const QStringList a = {
        QStringLiteral("Produtos"),
        QStringLiteral("Cupom fiscal"),
        QStringLiteral("Compras"),
        QString::fromUtf8("Condicional / Devoluçao"),
        QString::fromUtf8("Ordem de serviço"),
        QStringLiteral("Nota fiscal"),
        QStringLiteral("Movimento de caixa / caixa geral"),
        QStringLiteral("Contas a receber"),
        QStringLiteral("Mercado - Tela PDV"),
        QStringLiteral("Etiquetas"),
        QStringLiteral("Contas a pagar"),
        QString::fromUtf8("Automação de pista ( bombas )"),
        QStringLiteral("Configuracoes diversas"),
        QStringLiteral("Clientes"),
        QString::fromUtf8("Contrato de reserva de domínio"),
        QString::fromUtf8("Integração WEB - Contas a receber e Estoque"),
        QStringLiteral("Configuracao de Senhas"),
        QStringLiteral("Pacote de venda"),
        QStringLiteral("Configuracao TEF"),
    };
    return a;
}

const std::vector<TfrmConfigGeral::ListaImpressoras>& TfrmConfigGeral::listasImpressoras()
{
    // An entry's position plus one is the number ligaEventos passes to btnConfigImpPcClick, so the
    // first entry is list 1 and the last is list 5.
    static const std::vector<ListaImpressoras> l = {
        {QStringLiteral("edtPortaPacoteVda"), QStringLiteral("memo_imp_pcs_PedV"), QStringLiteral("btnConfigImpPc1")},
        {QStringLiteral("edtPrtCrnSpooler"), QStringLiteral("m_imp_pcs_Rec_Carne"), QStringLiteral("btnConfigImpPc2")},
        {QStringLiteral("edtPortaCondicional"), QStringLiteral("memo_imp_pcs_Cond"), QStringLiteral("btnConfigImpPc3")},
        {QStringLiteral("edtPortaMdCupom"), QStringLiteral("memo_imp_pcs_MdCupom"), QStringLiteral("btnConfigImpPc4")},
        {QStringLiteral("edtPortaDevolucao"), QStringLiteral("memo_imp_pcs_Devol"), QStringLiteral("btnConfigImpPc5")},
    };
    return l;
}

TfrmConfigGeral::TfrmConfigGeral(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_config(ctx.configuracao())
{
    setObjectName(QStringLiteral("frmConfigGeral"));
    setWindowTitle(QString::fromUtf8("Configurações Gerais do Sistema"));
    resize(1090, 690);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    montaBarras();
    raiz->addWidget(m_barra);
    m_paginas = new QTabWidget(this);
    m_paginas->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(m_paginas, 1);
    // The tabs are opened before any control asks for a page, so their order comes from abas() and
    // not from the order of the catalogue.
    for (const QString& aba : abas()) pagina(aba);
    montaPainelImpressoras();
    raiz->addWidget(m_painelImp, 1);
    // The printer panel shares the space below the bar with the tabs and starts hidden;
    // temAlteracoes treats it as an open edit while it is visible.
    m_painelImp->hide();

    // The order of these steps matters: the catalogue's controls must exist before an area's own
    // builder can look them up, and both sets must exist before ligaEventos connects them by name.
    montaControles();
    for (const auto& e : vk::config::extrasDasAreas())
        if (e.monta) e.monta(*this);
    ligaEventos();

    // FormCreate: the interest table is ready from the start.
    if (m_ctx.agora().aplicativo) CriarJurosParcela();

    frmConfigGeral = this;
}

// Left to the QWidget base destructor, the children would be deleted only after this class's
// members were gone.
TfrmConfigGeral::~TfrmConfigGeral()
{
    // Grids and look-ups over the form's in-memory tables go before the tables do.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // The global is cleared only while it still points here, so destroying an older form does not
    // drop the pointer to a newer one.
    if (frmConfigGeral == this) frmConfigGeral = nullptr;
}

void TfrmConfigGeral::montaBarras()
{
    m_barra = new QFrame(this);
    m_barra->setObjectName(QStringLiteral("tolBar"));
    auto* l = new QHBoxLayout(m_barra);
    auto botao = [&](const char* nome, const char* texto, auto handler) {
        auto* b = new QToolButton(m_barra);
        b->setObjectName(QLatin1String(nome));
        // Captions are read as Latin-1, so an accented caption would have to go through fromUtf8
        // as the tooltips do.
        b->setText(QLatin1String(texto));
        connect(b, &QToolButton::clicked, this, handler);
        l->addWidget(b);
        return b;
    };
    botao("btnVoltar", "Voltar", &TfrmConfigGeral::btnVoltarClick);
    botao("btnSave", "Salvar", &TfrmConfigGeral::btnSaveClick)->setToolTip(QString::fromUtf8("configurações do sistema"));
    botao("btnOk", "Confirmar", &TfrmConfigGeral::ConfirmarClick)->setToolTip(QString::fromUtf8("configurações do sistema"));
    l->addStretch();
}

// Finds the page for a tab and sub-page, creating what is missing. Pages are kept under
// "tab|page": asking for "Compras" alone uses the key "Compras|", while asking for "Produtos"
// alone takes its first fixed page, "Produtos|Guia 1 - Produtos".
QWidget* TfrmConfigGeral::pagina(const QString& aba, const QString& guia)
{
    auto fixa = std::find_if(guiasFixas().begin(), guiasFixas().end(), [&](const auto& p) { return p.first == aba; });
    QString g = guia;
    if (fixa != guiasFixas().end() && g.isEmpty()) g = fixa->second.first();
    const QString nome = aba + QLatin1Char('|') + g;
    if (auto it = m_paginasPorNome.constFind(nome); it != m_paginasPorNome.constEnd()) return it.value();
    if (auto it = m_paginasPorNome.constFind(aba + QLatin1Char('|')); !g.isEmpty() && it != m_paginasPorNome.constEnd())
        return it.value(); // a tab of one page takes every page asked of it

    // Each new page is registered under its key at once. Its layout is named "form" because
    // montaControles and botaoAoLado search for that name. The number in the page's object name is
    // the map size before the insert, so the first page is pag_0. The caller must add the returned
    // scroll area to a tab widget, which then owns it.
    auto novaPagina = [this](const QString& chave) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        auto* p = new QWidget;
        p->setObjectName(QStringLiteral("pag_") + QString::number(m_paginasPorNome.size()));
        auto* v = new QVBoxLayout(p);
        auto* f = new QFormLayout;
        f->setObjectName(QStringLiteral("form"));
        v->addLayout(f);
        scroll->setWidget(p);
        m_paginasPorNome.insert(chave, p);
        return std::make_pair(scroll, p);
    };

    // The tab itself.
    int indice = -1;
    for (int i = 0; i < m_paginas->count(); ++i)
        if (m_paginas->tabText(i) == aba) indice = i;
    if (indice < 0) {
        // With no sub-page asked for and none fixed for this tab, the tab holds the page directly.
        // In the other cases it holds a nested tab widget.
        if (g.isEmpty() && fixa == guiasFixas().end()) {
            auto [scroll, p] = novaPagina(nome);
            m_paginas->addTab(scroll, aba);
            return p;
        }
        auto* sub = new QTabWidget;
        sub->setObjectName(QStringLiteral("guias_") + QString::number(m_paginas->count()));
        m_paginas->addTab(sub, aba);
        indice = m_paginas->count() - 1;
        // All the fixed sub-pages are created together with their tab, which keeps them in the
        // listed order whichever one is asked for first.
        if (fixa != guiasFixas().end())
            for (const QString& fg : fixa->second) {
                auto [scroll, p] = novaPagina(aba + QLatin1Char('|') + fg);
                sub->addTab(scroll, fg);
            }
        // The page asked for is usually among those just created; a name outside the fixed list
        // falls through and is appended after them.
        if (auto it = m_paginasPorNome.constFind(nome); it != m_paginasPorNome.constEnd()) return it.value();
    }
    auto* sub = qobject_cast<QTabWidget*>(m_paginas->widget(indice));
    if (!sub) return m_paginasPorNome.value(aba + QLatin1Char('|'));
    auto [scroll, p] = novaPagina(nome);
    sub->addTab(scroll, g);
    return p;
}

void TfrmConfigGeral::montaControles()
{
    // One control is made per catalogue key, and the key becomes its object name. The controle
    // field picks the widget here, while the way a value is stored is handled by carregaChave and
    // valorDoControle.
    for (const ChaveConfig& c : vk::config::catalogo()) {
        if (findChild<QWidget*>(c.chave)) continue; // a key shared by two areas has one control
        QWidget* pag = pagina(c.aba, c.guia);
        auto* form = pag->findChild<QFormLayout*>(QStringLiteral("form"));
        QWidget* w = nullptr;
        bool comRotulo = true;
        switch (c.controle) {
        case Controle::Check:
            w = new QCheckBox(c.rotulo);
            // A check box and a radio group show their own caption, so they take a form row
            // without a label.
            comRotulo = false;
            break;
        case Controle::Numero: {
            auto* e = new QLineEdit;
            auto* v = new QDoubleValidator(e);
            // The C locale makes "." the decimal separator, the same one numeroMostrado and
            // numeroGravado work with.
            v->setLocale(QLocale::c());
            e->setValidator(v);
            e->setAlignment(Qt::AlignRight);
            e->setMaximumWidth(140);
            w = e;
            break;
        }
        case Controle::Texto:
        case Controle::Mascara:
        case Controle::Senha:
        case Controle::Conta: {
            auto* e = new QLineEdit;
            // A password is stored whole or not at all: its edit never cuts what is typed or pasted
            // (the save refuses one longer than its enciphered form fits, senhasCabem).
            if (c.tamanho > 0 && c.gravacao != Gravacao::Cifrada) e->setMaxLength(c.tamanho);
            // Only the part before the first ";" is used: "99/99;1;_" gives "99/99". Qt would take
            // what follows a ";" as the blank character.
            if (c.controle == Controle::Mascara) e->setInputMask(c.mascara.section(QLatin1Char(';'), 0, 0));
            if (c.controle == Controle::Senha) e->setEchoMode(QLineEdit::Password);
            if (c.controle == Controle::Conta) {
                // The code is not typed: it arrives from the stored value or from the account
                // search connected in ligaEventos, and reads 00.00.00 until then.
                e->setReadOnly(true);
                e->setText(QStringLiteral("00.00.00"));
            }
            w = e;
            break;
        }
        case Controle::Combo:
        case Controle::Lookup: {
            auto* cb = new QComboBox;
            cb->addItems(c.itens);
            // Free text is allowed only in a Combo without somenteLista. A Lookup is stored by its
            // item's key, and typed text would have no key.
            cb->setEditable(c.controle == Controle::Combo && !c.somenteLista);
            // escreveTexto reads this property to decide whether a stored key missing from the
            // list may be added as an item.
            cb->setProperty("lookup", c.controle == Controle::Lookup);
            w = cb;
            break;
        }
        case Controle::Radio:
            w = new GrupoRadio(c.rotulo, c.itens);
            comRotulo = false;
            break;
        case Controle::Memo: {
            auto* m = new QPlainTextEdit;
            m->setMaximumHeight(110);
            w = m;
            break;
        }
        }
        w->setObjectName(c.chave);
        if (!c.dica.isEmpty()) w->setToolTip(c.dica);
        // A hidden control still lives on the page under its key, so it is loaded and saved like
        // the others; it is just left out of the form's rows.
        if (c.oculto) {
            w->setParent(pag);
            w->hide();
        } else if (comRotulo) {
            form->addRow(c.rotulo, w);
        } else {
            form->addRow(w);
        }
    }

    // The number of the next non-fiscal coupon is the generator's, not a setting.
    auto* nro = new QLineEdit;
    // This edit has no catalogue entry, so CarregaTudo and SalvarTudo look for it by this name and
    // handle it themselves.
    nro->setObjectName(QStringLiteral("edtNroCNaoFiscal"));
    nro->setValidator(new QIntValidator(0, 2147483647, nro));
    nro->setMaximumWidth(140);
    pagina(QStringLiteral("Cupom fiscal"))->findChild<QFormLayout*>(QStringLiteral("form"))
        ->addRow(QString::fromUtf8("Número do cupom não fiscal"), nro);
}

// A button placed right of a control of the form (printer lists, file choosers).
// The account search of a nature ("C" or "D"); an account above 0 puts its dotted plan code in the edit.
static void LocalizaPlanoContas(const Contexto& ctx, const QString& natureza, QLineEdit* edit)
{
    Tger_uteis* d = ctx.dialogosEmUso();
    if (!d) return;
    const QString codigo = d->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), natureza, QStringLiteral("MultiSelect=Nao")});
    // An empty result becomes "0" and leaves the edit as it was; "37" becomes 37 and passes. The
    // text written is not the returned code but ContaPlano, read from the dialog object after the
    // search.
    if ((QStringLiteral("0") + codigo.trimmed()).toLongLong() > 0 && !d->ContaPlano.isEmpty())
        edit->setText(d->ContaPlano);
}

// Puts the control and a new button together in a holder widget that takes the control's place in
// its form row, so the row keeps its label. The button is returned unconnected, for the caller to
// wire.
static QToolButton* botaoAoLado(QWidget* alvo, const QString& nome, const QString& texto, const QString& dica)
{
    auto* b = new QToolButton;
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    QWidget* pai = alvo->parentWidget();
    auto* form = pai ? pai->findChild<QFormLayout*>(QStringLiteral("form")) : nullptr;
    // A hidden control is on the page but not in the form, so its button only becomes a child of
    // the same page and joins no row.
    if (!form || form->indexOf(alvo) < 0) {
        b->setParent(pai);
        return b;
    }
    auto* caixa = new QWidget;
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    // replaceWidget hands back the layout item that held the control, and the caller owns it.
    // Deleting it frees that item only; the control itself moves into the holder below.
    delete form->replaceWidget(alvo, caixa);
    caixa->setLayout(h);
    h->addWidget(alvo);
    h->addWidget(b);
    h->addStretch();
    return b;
}

void TfrmConfigGeral::ligaEventos()
{
    for (size_t i = 0; i < listasImpressoras().size(); ++i) {
        const auto& li = listasImpressoras()[i];
        if (auto* saida = findChild<QWidget*>(li.saida)) {
            auto* b = botaoAoLado(saida, li.botao, QStringLiteral("..."), QStringLiteral("Configura impressora por computador"));
            connect(b, &QToolButton::clicked, this, [this, i] { btnConfigImpPcClick(int(i) + 1); });
        }
    }
    // Logo files: the chosen file's full name goes into the edit; a cancelled chooser keeps it.
    auto logo = [this](const char* edit, const char* botao) {
        auto* e = controle<QLineEdit>(QLatin1String(edit));
        // When the catalogue gives the form no such edit, its button is not created either.
        if (!e) return;
        auto* b = botaoAoLado(e, QLatin1String(botao), QStringLiteral("..."), QString());
        connect(b, &QToolButton::clicked, this, [this, e] {
            const QStringList f = vk::core::escolheArquivosAbrir(QStringLiteral("Logo"), QString(),
                                                                 QStringLiteral("Imagens|*.bmp;*.jpg;*.png"), this);
            if (!f.isEmpty()) e->setText(f.first());
        });
    };
    logo("edtImagemOS", "SpeedButton1");
    logo("edtLogoNfce", "SpeedButton9");

    // Chart-of-accounts look-ups: the account search of the nature; a chosen account's dotted
    // plan code goes into the read-only edit.
    auto conta = [this](const char* botao, const char* natureza, const char* edit) {
        auto* e = controle<QLineEdit>(QLatin1String(edit));
        if (!e) return;
        auto* b = botaoAoLado(e, QLatin1String(botao), QStringLiteral("..."), QStringLiteral("Localizar plano de contas ..."));
        // The lambda keeps natureza as a bare pointer, which stays valid because the calls below
        // pass string literals.
        connect(b, &QToolButton::clicked, this, [this, e, natureza] { LocalizaPlanoContas(m_ctx, QLatin1String(natureza), e); });
    };
    conta("SpeedButton2", "C", "pc_Rec_Cli");
    conta("SpeedButton3", "D", "pc_Est_Rec_Cli");
    conta("SpeedButton4", "D", "pc_Pag_For");
    conta("SpeedButton5", "C", "pc_Est_Pag_For");
    conta("SpeedButton6", "C", "pc_Venda_Vista");
    conta("SpeedButton7", "D", "pc_Est_Venda_Vista");
    conta("SpeedButton8", "C", "pc_fecham_mercado");
    conta("SpeedButton10", "C", "pc_Venda_Prazo");
    conta("SpeedButton11", "D", "pc_Est_Venda_Prazo");

    // Printing the barcode and the reference on the invoice exclude each other.
    auto* codBar = controle<QCheckBox>(QStringLiteral("chkPrintCodBar_NFE"));
    auto* ref = controle<QCheckBox>(QStringLiteral("chkPrintRef_Nfe"));
    if (codBar && ref) {
        // Unticking the other box fires its toggled(false), which does nothing, so the two
        // handlers cannot chase each other. toggled also fires for setChecked, so the rule holds
        // during loading too: if both are stored as ticked, the one loaded later stays.
        connect(codBar, &QCheckBox::toggled, this, [ref](bool on) { if (on) ref->setChecked(false); });
        connect(ref, &QCheckBox::toggled, this, [codBar](bool on) { if (on) codBar->setChecked(false); });
    }
    // Without customer data at the counter there is no value limit for asking it.
    if (auto* cli = controle<QCheckBox>(QStringLiteral("chkinformardadoscli"))) {
        auto zera = [this, cli] {
            if (cli->isChecked()) return;
            if (auto* v = controle<QLineEdit>(QStringLiteral("edtValoracimade"))) v->setText(QStringLiteral("0"));
        };
        // clicked does not fire for setChecked, so loading an unticked box leaves the loaded limit
        // alone. A click on chkNroComanda runs the same test, which still looks at
        // chkinformardadoscli.
        connect(cli, &QCheckBox::clicked, this, zera);
        if (auto* cmd = controle<QCheckBox>(QStringLiteral("chkNroComanda"))) connect(cmd, &QCheckBox::clicked, this, zera);
    }
    if (auto* cb = controle<QComboBox>(QStringLiteral("edtComboCreditos"))) cb->installEventFilter(this);
}

bool TfrmConfigGeral::eventFilter(QObject* obj, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && obj->objectName() == QLatin1String("edtComboCreditos")) {
        auto* cb = static_cast<QComboBox*>(obj);
        // The current item goes to the end of the memo between two "^" marks, wherever the cursor
        // is: with "Valor" selected, "Total " becomes "Total ^Valor^".
        if (auto* memo = controle<QPlainTextEdit>(QStringLiteral("MemoCredito")))
            memo->setPlainText(memo->toPlainText() + QLatin1Char('^') + cb->currentText() + QLatin1Char('^'));
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

// ---- Reading and writing one catalogued key ----

QString TfrmConfigGeral::leChave(const QString& chave, bool& existe, bool longo)
{
    // Fetches one key straight from its row, with longo choosing the MEMO_CONTRATO column over
    // Campo_Valor. existe tells carregaChave whether to show the result or the catalogue's
    // default, and a row holding an empty text still counts as existing.
    TdtmAplicativo& aplic = m_ctx.modAplicativo();
    existe = aplic.SelectFileQry(aplic.qryConfigGeral, kTabela, QStringLiteral("Campo_Ref = :ref"), QString(),
                                 {{QStringLiteral("ref"), chaveMaiuscula(chave)}});
    if (existe)
        return aplic.qryConfigGeral
            .FieldByName(longo ? QStringLiteral("MEMO_CONTRATO") : QStringLiteral("Campo_Valor"))
            .AsString();
    // Long texts have no second source, so a missing row leaves existe false and the catalogue's
    // default applies.
    if (longo) return {};
    // The store creates the defaults some keys must never lack.
    const QString v = Busca_Valor_Referencia(chave);
    // An empty answer from this fallback counts as missing, unlike an empty value found in a row.
    existe = !v.isEmpty();
    return v;
}

static void escreveTexto(QWidget* w, const QString& v)
{
    // The widget's real type decides how the text is shown; a kind not handled here is left
    // untouched.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(v);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setPlainText(memoMostrado(v));
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // An item longer than a short value was stored cut to its first 50 characters.
        auto acha = [cb](const QString& t) {
            // An exact match is tried first. Only a text of 50 characters or more may then match
            // by its beginning, and the first such item wins; a shorter text that equals no item
            // stays unmatched.
            int i = cb->findText(t);
            for (int j = 0; i < 0 && t.size() >= 50 && j < cb->count(); ++j)
                if (cb->itemText(j).startsWith(t)) i = j;
            return i;
        };
        // An editable combo can hold text outside its list, so an unmatched value is shown as it
        // is.
        if (cb->isEditable()) {
            const int i = acha(v);
            if (i >= 0) cb->setCurrentIndex(i);
            else cb->setCurrentText(v);
            return;
        }
        // Items filled by preencheLookups carry the key as data and the name as text, so data is
        // tried before text. With no match at all, index -1 leaves the combo without a choice.
        int i = cb->findData(v);
        if (i < 0) i = acha(v);
        if (i < 0 && !v.isEmpty() && cb->property("lookup").toBool()) {
            cb->addItem(v, v); // a look-up key no longer in its table still shows
            i = cb->count() - 1;
        }
        cb->setCurrentIndex(i);
    } else if (auto* r = qobject_cast<GrupoRadio*>(w)) {
        int achado = -1;
        // The loop runs to the end, so of two equal captions the later is taken. No match passes
        // -1, which unchecks the group.
        for (int i = 0; i < r->count(); ++i)
            if (r->itemText(i) == v) achado = i;
        r->setItemIndex(achado);
    }
}

// Counterpart of escreveTexto: gives the text a control is stored as. Masked edits lose bare
// literals, memos get CR LF line ends, and a look-up gives the key of its item instead of the
// visible name.
static QString leTexto(const QWidget* w, const ChaveConfig& c)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return c.controle == Controle::Mascara ? textoMascara(e) : e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return memoGravado(m->toPlainText());
    if (auto* cb = qobject_cast<const QComboBox*>(w)) {
        if (c.controle == Controle::Lookup) return cb->currentIndex() < 0 ? QString() : cb->currentData().toString();
        return cb->currentText();
    }
    if (auto* r = qobject_cast<const GrupoRadio*>(w)) return r->currentText();
    return {};
}

// This and the next three helpers let carregaChave and valorDoControle treat a combo and a radio
// group alike, by item position. Any other widget reads as -1, zero items or an empty text.
static int indiceDe(const QWidget* w)
{
    if (auto* cb = qobject_cast<const QComboBox*>(w)) return cb->currentIndex();
    if (auto* r = qobject_cast<const GrupoRadio*>(w)) return r->ItemIndex();
    return -1;
}

static int contagem(const QWidget* w)
{
    if (auto* cb = qobject_cast<const QComboBox*>(w)) return cb->count();
    if (auto* r = qobject_cast<const GrupoRadio*>(w)) return r->count();
    return 0;
}

static QString textoItem(const QWidget* w, int i)
{
    if (auto* cb = qobject_cast<const QComboBox*>(w)) return cb->itemText(i);
    if (auto* r = qobject_cast<const GrupoRadio*>(w)) return r->itemText(i);
    return {};
}

static void escolhe(QWidget* w, int i)
{
    // An index past the end clears a combo, whereas setItemIndex brings it back to the last radio
    // button: with 3 items, 5 gives no choice in the first and item 2 in the second.
    if (auto* cb = qobject_cast<QComboBox*>(w)) cb->setCurrentIndex(i < cb->count() ? i : -1);
    if (auto* r = qobject_cast<GrupoRadio*>(w)) r->setItemIndex(i);
}

// Shows a value in its control according to the key's storage form. When existe is false the
// catalogue's default stands in; an existing empty value is shown as empty and does not fall back
// to it.
void TfrmConfigGeral::carregaChave(const ChaveConfig& c, const QString& valorLido, bool existe)
{
    QWidget* w = findChild<QWidget*>(c.chave);
    if (!w) return;
    const QString v = existe ? valorLido : c.padrao;
    switch (c.gravacao) {
    case Gravacao::Texto:
    case Gravacao::ItemTexto:
    case Gravacao::NumeroTexto:
    case Gravacao::DuasChaves:
        escreveTexto(w, v);
        break;
    case Gravacao::SimNao:
        if (auto* chk = qobject_cast<QCheckBox*>(w)) chk->setChecked(TextoParaBooleano(v));
        break;
    case Gravacao::Numero:
        escreveTexto(w, numeroMostrado(numeroLido(v)));
        break;
    case Gravacao::Inteiro:
        // Decimals are cut here as well: "12.9" shows as 12, and an empty value as 0.
        escreveTexto(w, QString::number(numeroLido(v).toInt64(vk::Rounding::TowardZero)));
        break;
    case Gravacao::PrefixoItem: {
        int achado = -1;
        // Only the first prefixo characters identify an item. With prefixo 2, a stored "02" finds
        // the first item beginning with "02", and valorDoControle stores those two characters
        // again. Without a match, an editable combo shows the raw value and any other control is
        // left with no choice.
        if (!v.isEmpty())
            for (int i = 0; i < contagem(w) && achado < 0; ++i)
                if (textoItem(w, i).left(c.prefixo) == v.left(c.prefixo)) achado = i;
        auto* cb = qobject_cast<QComboBox*>(w);
        if (achado < 0 && cb && cb->isEditable()) cb->setCurrentText(v);
        else escolhe(w, achado);
        break;
    }
    case Gravacao::IndiceItem:
        // An empty value in an existing row chooses the first item, while an empty default for a
        // missing row chooses none. Otherwise the number is the item's position, counted from 0.
        escolhe(w, v.trimmed().isEmpty() ? (existe ? 0 : -1) : int(numeroLido(SoNumeros(v)).toInt64(vk::Rounding::TowardZero)));
        break;
    case Gravacao::MarcadoDesmarcado: {
        const QString u = v.toUpper();
        escolhe(w, u == QLatin1String("MARCADO") ? 0 : u == QLatin1String("DESMARCADO") ? 1 : -1);
        break;
    }
    case Gravacao::Palavra: {
        // A word's position in valores is the position of its item. The search is in upper case,
        // so valores must hold upper-case words. An unknown word falls back to the default, and if
        // that is unknown too the control stays as it was.
        int i = c.valores.indexOf(v.toUpper());
        if (i < 0) i = c.valores.indexOf(c.padrao.toUpper());
        if (i >= 0) escolhe(w, i);
        break;
    }
    case Gravacao::Cifrada:
        // A stored password is never deciphered onto the screen: the edit is for a new one.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
        break;
    case Gravacao::Nenhuma:
        break;
    }
}

// The reverse of carregaChave: turns a control's state into the text to store. A password yields
// an empty text here because gravaChave enciphers and writes it without calling this method.
QString TfrmConfigGeral::valorDoControle(const ChaveConfig& c) const
{
    const QWidget* w = findChild<QWidget*>(c.chave);
    if (!w) return {};
    switch (c.gravacao) {
    case Gravacao::Texto:
    case Gravacao::ItemTexto:
    case Gravacao::NumeroTexto:
    case Gravacao::DuasChaves:
        return leTexto(w, c);
    case Gravacao::SimNao: {
        auto* chk = qobject_cast<const QCheckBox*>(w);
        return BooleanoParaSimNao(chk && chk->isChecked());
    }
    case Gravacao::Numero:
        return numeroGravado(leTexto(w, c), false);
    case Gravacao::Inteiro:
        return numeroGravado(leTexto(w, c), true);
    case Gravacao::PrefixoItem:
        return leTexto(w, c).left(c.prefixo);
    case Gravacao::IndiceItem: {
        const int i = indiceDe(w);
        return i < 0 ? QString() : QString::number(i);
    }
    case Gravacao::MarcadoDesmarcado: {
        const int i = indiceDe(w);
        return i == 0 ? QStringLiteral("MARCADO") : i == 1 ? QStringLiteral("DESMARCADO") : QString();
    }
    case Gravacao::Palavra: {
        const int i = indiceDe(w);
        // The word is taken by item position, so an item without a matching word in valores gives
        // an empty text.
        return i >= 0 && i < c.valores.size() ? c.valores[i] : QString();
    }
    case Gravacao::Cifrada:
    case Gravacao::Nenhuma:
        return {};
    }
    return {};
}

// Writes one key. Passwords, key pairs and unsaved controls are dealt with inside the switch and
// return there; the other forms leave it and share the write at the end, where longo chooses the
// long-text store.
void TfrmConfigGeral::gravaChave(const ChaveConfig& c)
{
    const QWidget* w = findChild<QWidget*>(c.chave);
    if (!w) return;
    switch (c.gravacao) {
    case Gravacao::Nenhuma:
        return;
    case Gravacao::Cifrada: {
        // An empty edit keeps the stored password; a password is written only enciphered.
        auto* e = qobject_cast<const QLineEdit*>(w);
        if (!e || e->text().isEmpty()) return;
        // A password tied to a check box is written only while that box is ticked, and a missing
        // box counts as unticked. senhasCabem applies the same conditions and must stay in step
        // with them.
        if (!c.somenteCom.isEmpty()) {
            auto* chk = controle<QCheckBox>(c.somenteCom);
            if (!chk || !chk->isChecked()) return;
        }
        // A long secret (an access token) is kept in the long-text pair, where its enciphered form fits.
        if (c.longo) Grava_Valor_ReferenciaMemo(c.chave, Trata_senha(e->text(), QStringLiteral("E")));
        else Grava_Valor_Referencia(c.chave, Trata_senha(e->text(), QStringLiteral("E")));
        return;
    }
    case Gravacao::DuasChaves:
        // The text is cut to 100 characters before it goes to its two keys, and Load_save reads it
        // back from the same pair. An entry with fewer than two keys writes nothing.
        if (c.chavesGravadas.size() >= 2)
            GravaTextoDuasChaves(c.chavesGravadas[0], c.chavesGravadas[1], leTexto(w, c).left(100));
        return;
    case Gravacao::Palavra:
        // Without this return, the empty text from valorDoControle would replace the stored word.
        if (indiceDe(w) < 0) return; // nothing chosen writes nothing
        break;
    default:
        break;
    }
    const QString v = valorDoControle(c);
    if (c.longo) Grava_Valor_ReferenciaMemo(c.chave, v);
    else Grava_Valor_Referencia(c.chave, v);
}

// ---- Areas ----

void TfrmConfigGeral::Load_save(const QString& area, const QString& modo)
{
    // Loads or saves one area: first its catalogue keys, then its extra code. A modo other than
    // SAVE or LOAD does nothing. Saving writes the area's keys whatever their carga, but loading
    // takes only those marked Carga::Area, since walkTodasLinhas and leiturasDiretas load the
    // others.
    const bool salvar = modo == QLatin1String("SAVE");
    if (!salvar && modo != QLatin1String("LOAD")) return;
    for (const ChaveConfig* c : vk::config::chavesDaArea(area)) {
        if (salvar) {
            gravaChave(*c);
        } else if (c->carga == Carga::Area) {
            bool existe = false;
            QString v;
            if (c->gravacao == Gravacao::DuasChaves && c->chavesGravadas.size() >= 2) {
                v = BuscaTextoDuasChaves(c->chavesGravadas[0], c->chavesGravadas[1]);
                // A pair always counts as existing, so an empty text is shown as empty and the
                // default is not used.
                existe = true;
            } else if (c->gravacao != Gravacao::Nenhuma) {
                v = leChave(c->chave, existe, c->longo);
            }
            carregaChave(*c, v, existe);
        }
    }
    // Extras come after the keys, so on loading they find the area's controls already filled, and
    // on saving its keys already written.
    for (const auto& e : vk::config::extrasDasAreas())
        if (e.area == area && e.carregaGrava) e.carregaGrava(*this, salvar);
}

// CarregaTudo loads just these areas, in this order. When two of them load the same key into its
// one control, the later area's value is the one left showing.
static const QStringList kOrdemCarga = {
    QStringLiteral("TEF"), QStringLiteral("Clientes"), QStringLiteral("Contrato_Reserva"), QStringLiteral("Opc_Cx"),
    QStringLiteral("OS"), QStringLiteral("Condicional"), QStringLiteral("NotaFiscal_NFSE"),
    QStringLiteral("Mercadorias"), QStringLiteral("Mercado"), QStringLiteral("Cupom_Fiscal"), QStringLiteral("Senha"),
    QStringLiteral("PacoteVenda"), QStringLiteral("Conta_Receber"), QStringLiteral("Diversos")};

// The same fourteen areas as in kOrdemCarga, in the order they are saved. A new area must be added
// to both lists, or it would be loaded without being saved or the reverse.
static const QStringList kOrdemGravacao = {
    QStringLiteral("Opc_Cx"), QStringLiteral("OS"), QStringLiteral("Diversos"), QStringLiteral("Conta_Receber"),
    QStringLiteral("Senha"), QStringLiteral("Cupom_Fiscal"), QStringLiteral("Condicional"),
    QStringLiteral("NotaFiscal_NFSE"), QStringLiteral("Mercadorias"), QStringLiteral("Mercado"),
    QStringLiteral("PacoteVenda"), QStringLiteral("TEF"), QStringLiteral("Clientes"),
    QStringLiteral("Contrato_Reserva")};

// Gives a set of controls a known state before stored values arrive. This matters when the form is
// opened again: walkTodasLinhas touches only keys that have a row, so a control without one would
// keep what the last opening left in it.
void TfrmConfigGeral::valoresIniciais()
{
    auto texto = [this](const char* nome, const QString& v) {
        if (auto* w = findChild<QWidget*>(QLatin1String(nome))) escreveTexto(w, v);
    };
    texto("edtNcodBar", QStringLiteral("00"));
    texto("edtTamCodBar", QStringLiteral("06"));
    texto("edtTamCodBarBal", QStringLiteral("04"));
    for (const char* n : {"edtb1", "edtb2", "edtb3", "edtb4", "edtValoracimade", "edtColunasEt", "edtAlturaEt",
                          "edtAlturaFl", "edtLeft", "edtTop", "edtSpace", "edtComissao1", "edtComissao2",
                          "edtComissao3", "edtPercDesc", "edtReais", "edtPontos", "edtPrazopontos"})
        texto(n, QStringLiteral("0"));
    texto("Linha_Eject_CNF", QStringLiteral("15"));
    texto("edtNroNiveisCaixa", QStringLiteral("01"));
    texto("edtImagemOS", QString());
    for (const char* n : {"ComboImagens", "edtModeloOS", "rdBaixaestoque", "chkPermiteDigCupom", "rdPendenteE",
                          "rdtipodeComprovante", "rdBaixaestoque2", "edtModeloImpressaoOS", "edtComissaoOS",
                          "edtEtiquetasOS"})
        if (auto* w = findChild<QWidget*>(QLatin1String(n))) escolhe(w, 0);
    // These selectors start with nothing chosen, unlike the group above, which starts at the first
    // item.
    for (const char* n : {"edtNat", "pc_Rec_Din", "pc_Pag_Din", "pc_ven_Din", "pc_fecham_din"})
        if (auto* w = findChild<QWidget*>(QLatin1String(n))) escolhe(w, -1);
    if (auto* chk = controle<QCheckBox>(QStringLiteral("chk_nota_Form_e_NFE"))) chk->setChecked(false);
    // Password edits start empty at every opening.
    for (const ChaveConfig& c : vk::config::catalogo())
        if (c.controle == Controle::Senha)
            if (auto* e = controle<QLineEdit>(c.chave)) e->clear();
}

// Look-ups over a table of the main database: key kept, name shown.
static void preencheLookups(TfrmConfigGeral& f)
{
    // Refills the look-up lists from their tables at each load. It must run before values are
    // read, since a key can be selected only once its item exists; clearing also drops keys that
    // escreveTexto added earlier.
    for (const ChaveConfig& c : vk::config::catalogo()) {
        if (c.controle != Controle::Lookup || c.lookupTabela.isEmpty()) continue;
        auto* cb = f.controle<QComboBox>(c.chave);
        if (!cb) continue;
        cb->clear();
        TdtmAplicativo& aplic = f.ctx().modAplicativo();
        vk::db::Query q(aplic.dtbAplicativo, &aplic.ibtAplicativo);
        // Table and column names cannot be bound as parameters, so each one passes through
        // checkName before it joins the statement. Column 2 is the name, so the list is sorted by
        // what the user sees.
        q.setSql(QStringLiteral("select ") + RecordApi::checkName(c.lookupChave) + QStringLiteral(", ")
                 + RecordApi::checkName(c.lookupNome) + QStringLiteral(" from ") + RecordApi::checkName(c.lookupTabela)
                 + QStringLiteral(" order by 2"));
        q.Open();
        for (; !q.Eof(); q.Next()) cb->addItem(q.Fields(1).AsString(), q.Fields(0).AsString());
        q.Close();
        // Adding to an empty combo selects its first item by itself; this undoes that, so a key
        // without a stored value shows no choice.
        cb->setCurrentIndex(-1);
    }
}

void TfrmConfigGeral::walkTodasLinhas()
{
    // Maps an upper-case key to its catalogue entries for Carga::Walk. A key can stand in the
    // catalogue more than once, hence a list for each key.
    QHash<QString, std::vector<const ChaveConfig*>> doWalk;
    for (const ChaveConfig& c : vk::config::catalogo())
        if (c.carga == Carga::Walk) doWalk[chaveMaiuscula(c.chave)].push_back(&c);
    struct Linha {
        QString chave, valor, memo;
    };
    std::vector<Linha> linhas;
    // The condition 1=1 selects the whole table, so one query serves all the keys loaded this way.
    const auto q = m_ctx.modAplicativo().abreSelecao(kTabela, QStringLiteral("1=1"));
    for (; !q->Eof(); q->Next())
        linhas.push_back({q->FieldByName(QStringLiteral("CAMPO_REF")).AsString().toUpper(),
                          q->FieldByName(QStringLiteral("CAMPO_VALOR")).AsString(),
                          q->FieldByName(QStringLiteral("MEMO_CONTRATO")).AsString()});
    // Values are applied only after the last row has been read. Should a key have two rows, the
    // later one wins; keys with no row keep their starting value.
    for (const Linha& l : linhas) {
        auto it = doWalk.constFind(l.chave);
        if (it == doWalk.constEnd()) continue;
        for (const ChaveConfig* c : it.value()) carregaChave(*c, c->longo ? l.memo : l.valor, true);
    }
}

void TfrmConfigGeral::leiturasDiretas()
{
    for (const ChaveConfig& c : vk::config::catalogo()) {
        if (c.carga != Carga::Direta) continue;
        const QString v = c.longo ? Busca_Valor_ReferenciaMemo(c.chave) : Busca_Valor_Referencia(c.chave);
        carregaChave(c, v, true); // a missing row reads as empty: unticked, empty, zero
    }
}

// Each step may overwrite the one before, so the order is part of the result: look-up lists,
// starting values, table walk, areas, direct reads. The snapshot comes last, so that loaded values
// do not count as changes by the user.
void TfrmConfigGeral::CarregaTudo()
{
    if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Aguarde(QStringLiteral("CRIAR"), QString::fromUtf8("Lendo configurações."));
    preencheLookups(*this);
    ForcaSeparadorPonto();
    m_paginas->setCurrentIndex(0);
    valoresIniciais();

    // The next non-fiscal coupon: the generator's current value.
    {
        TdtmAplicativo& aplic = m_ctx.modAplicativo();
        vk::db::Query q(aplic.dtbAplicativo, &aplic.ibtAplicativo);
        // An increment of 0 reads the generator without moving it. The inner Sum has no grouping
        // and gives exactly one row even over an empty table, so one number comes back.
        q.addLine(QStringLiteral("Select Gen_id(GERA_CODIGO_CUPOM_NF,0) codigo from "));
        q.addLine(QStringLiteral("(Select Sum(codigo) codigo From gerador )"));
        q.Open();
        if (auto* e = controle<QLineEdit>(QStringLiteral("edtNroCNaoFiscal")))
            e->setText(q.Eof() ? QStringLiteral("0") : q.Fields(0).AsString());
        q.Close();
    }
    walkTodasLinhas();
    for (const QString& area : kOrdemCarga) Load_save(area, QStringLiteral("LOAD"));
    leiturasDiretas();
    // FormActivate runs at each showing, and this keeps it from loading over the user's edits
    // until FormClose asks for a reload.
    m_recarregar = false;
    m_estadoGravado = estadoDosControles();
    if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Aguarde(QStringLiteral("FECHAR"));
}

void TfrmConfigGeral::gravaChavesDoForm()
{
    // The "Form" area is in neither order list; SalvarTudo writes its keys here, after the listed
    // areas and inside the same operation.
    for (const ChaveConfig* c : vk::config::chavesDaArea(QStringLiteral("Form"))) gravaChave(*c);
}

// Stops at the first typed password whose enciphered form would not fit its column. Those
// gravaChave would not write are passed over: empty edits and those whose companion box is
// unticked. Long ones are passed over too, as they go to the long-text store.
bool TfrmConfigGeral::senhasCabem()
{
    for (const ChaveConfig& c : vk::config::catalogo()) {
        if (c.gravacao != Gravacao::Cifrada || c.longo) continue;
        auto* e = controle<QLineEdit>(c.chave);
        if (!e || e->text().isEmpty() || vk::os::secretFits(e->text(), colunaSenha(c.chave))) continue;
        if (!c.somenteCom.isEmpty()) {
            auto* chk = controle<QCheckBox>(c.somenteCom);
            if (!chk || !chk->isChecked()) continue;
        }
        // The message says where the edit is, as "tab / page" or the tab alone when no page is
        // given, along with the longest length that fits.
        vk::ui::ShowMessage(QString::fromUtf8(kMsgSenhaConfigLonga).arg(c.guia.isEmpty() ? c.aba : c.aba + QStringLiteral(" / ") + c.guia)
                                .arg(vk::os::secretCapacity(colunaSenha(c.chave))));
        e->setFocus();
        return false;
    }
    return true;
}

// Returns true only once gravou(op) has accepted the operation. Callers renew the snapshot on true
// alone, so after a failed save the edits still count as unsaved.
bool TfrmConfigGeral::SalvarTudo()
{
    // A cut password would let its prefix pass: nothing is saved until every one fits whole.
    if (!senhasCabem()) return false;
    Tger_uteis* dialogos = m_ctx.dialogosEmUso();
    if (dialogos) dialogos->Aguarde(QStringLiteral("CRIAR"), QString::fromUtf8("Gravar configurações."));
    // Closes the wait notice on every way out from here on, including the two failing returns.
    // Without a dialog object it does nothing.
    struct FechaAguarde {
        Tger_uteis* d;
        ~FechaAguarde()
        {
            if (d) d->Aguarde(QStringLiteral("FECHAR"));
        }
    } fecha{dialogos};

    // The generator takes the number typed; the next coupon gets that number plus one.
    if (auto* e = controle<QLineEdit>(QStringLiteral("edtNroCNaoFiscal"))) {
        // The leading 0 makes an edit without digits read as 0 instead of failing to convert.
        const qint64 n = (QStringLiteral("0") + SoNumeros(e->text())).toLongLong();
        TdtmAplicativo& aplic = m_ctx.modAplicativo();
        vk::db::Query q(aplic.dtbAplicativo, &aplic.ibtAplicativo);
        q.setParamCheck(false);
        // The value is joined into the statement text, not bound as a parameter; n is already a
        // qint64, so only a number can end up there.
        q.setSql(QStringLiteral("SET GENERATOR GERA_CODIGO_CUPOM_NF TO ") + QString::number(n));
        q.ExecSQL();
    }
    ForcaSeparadorPonto();
    // One operation over every database the areas write (the main one, and the receivables
    // one through its rule): all of it is kept, or none.
    Operacao op(m_ctx);
    try {
        op.aplicativo();
        for (const QString& area : kOrdemGravacao) Load_save(area, QStringLiteral("SAVE"));
        gravaChavesDoForm();
    } catch (const std::exception& e) {
        // An exception from any area abandons the whole save. Undoing comes before the message, so
        // nothing is left pending while the user reads it.
        op.desfaz();
        Tger_uteis::mostraFalhaGravacao(QString::fromUtf8(kMsgTransacaoNaoEfetuada) + QStringLiteral("\r\n") +
                                        QString::fromUtf8(e.what()));
        return false;
    }
    if (!Tger_uteis::gravou(op)) return false;
    // Both steps come after the operation has been accepted, so a failed save leaves what they
    // produce as it was.
    CriarJurosParcela();
    CriarApelodoEmpresa();
    return true;
}

// ---- Life cycle and buttons ----

void TfrmConfigGeral::FormActivate()
{
    // This block runs at the first showing only; the flag is dropped at once so that later
    // showings skip it.
    if (m_vestir) {
        m_vestir = false;
        // The eight line choosers of the coupon's message offer the same items.
        if (auto* l1 = controle<QComboBox>(QStringLiteral("L_CF_01"))) {
            QStringList itens;
            for (int i = 0; i < l1->count(); ++i) itens << l1->itemText(i);
            for (int n = 2; n <= 8; ++n)
                if (auto* ln = controle<QComboBox>(QStringLiteral("L_CF_0") + QString::number(n))) {
                    // Clearing a combo loses its choice, so the visible text is noted and searched
                    // for again in the new list; if it is not there, nothing stays chosen.
                    const QString atual = ln->currentText();
                    ln->clear();
                    ln->addItems(itens);
                    ln->setCurrentIndex(ln->findText(atual));
                }
        }
        if (Tger_uteis* d = m_ctx.dialogosEmUso()) d->Configura_Page(m_paginas, 690, 1090);
        // Values loaded before the first showing are what the dressed controls show now.
        if (!m_recarregar) m_estadoGravado = estadoDosControles();
    }
    // Loading waits until the item lists above are complete, because a stored line is matched
    // against them.
    if (m_recarregar) CarregaTudo();
}

void TfrmConfigGeral::FormClose()
{
    // The invoice module is told only if it is already open in the context.
    if (TdtmNFE* nfe = m_ctx.agora().nfe) nfe->dtmNFEClose({QStringLiteral("ConfigNFE")});
    // The next showing reads everything again, so edits abandoned on closing do not reappear.
    m_recarregar = true;
}

// Qt can deliver this event again while the form is open, for instance on restoring a minimised
// window. The flags in FormActivate keep that from reloading the values.
void TfrmConfigGeral::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// QDialog::reject also ends here, so FormClose runs whether the form is confirmed, left or
// cancelled.
void TfrmConfigGeral::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TfrmConfigGeral::ConfirmarClick()
{
    if (!pergunta(m_ctx, QString::fromUtf8("Confirma configuração e sair?"))) return;
    // A failed save keeps the form open with the edits still in it.
    if (!SalvarTudo()) return;
    m_estadoGravado = estadoDosControles();
    done(QDialog::Accepted);
}

void TfrmConfigGeral::btnSaveClick()
{
    if (pergunta(m_ctx, QString::fromUtf8("Confirma configuração?")) && SalvarTudo()) m_estadoGravado = estadoDosControles();
}

// Esc and the window's close button arrive here. The question is asked only when there is
// something to lose, and a negative answer keeps the form open.
void TfrmConfigGeral::reject()
{
    if (temAlteracoes() && !pergunta(m_ctx, kPerguntaDescartar)) return;
    QDialog::reject();
}

// What the user can change on the form, control by control, in the form's order.
QStringList TfrmConfigGeral::estadoDosControles() const
{
    // Builds one "name=value" line per control, and one per row for lists and the user grid.
    // temAlteracoes compares the whole list, so a value put back by hand no longer counts as a
    // change.
    QStringList e;
    for (const QWidget* w : findChildren<QWidget*>()) {
        const QString n = w->objectName() + QLatin1Char('=');
        if (auto* l = qobject_cast<const QLineEdit*>(w)) e << n + l->text();
        else if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) e << n + m->toPlainText();
        else if (auto* cb = qobject_cast<const QComboBox*>(w)) e << n + QString::number(cb->currentIndex()) + cb->currentText();
        else if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable()) e << n + QString::number(b->isChecked());
        else if (auto* lw = qobject_cast<const QListWidget*>(w)) {
            for (int i = 0; i < lw->count(); ++i) e << n + QString::number(lw->item(i)->checkState()) + lw->item(i)->text();
        } else if (auto* g = qobject_cast<const vk::config::GradeCaixasUsuarios*>(w)) {
            // The table is read directly and not through linhas(), which would post the row being
            // edited. Such a row adds a line of its own, so typing that is not yet posted already
            // counts as a change.
            const auto& t = g->tblUsuarios;
            if (t.State() != vk::db::MemTable::DataSetState::Browse) e << n + QStringLiteral("em edição");
            for (int i = 0; i < t.RecordCount(); ++i)
                e << n + t.valueAt(i, 0).toString() + QLatin1Char('|') + t.valueAt(i, 1).toString();
        }
    }
    return e;
}

bool TfrmConfigGeral::temAlteracoes() const
{
    if (painelImpressorasVisivel()) return true;
    // An empty snapshot means that no state has been recorded yet, so there is nothing to compare
    // with.
    return !m_estadoGravado.isEmpty() && estadoDosControles() != m_estadoGravado;
}

void TfrmConfigGeral::btnVoltarClick()
{
    // done is called directly: going through reject could put a second question about discarding
    // changes.
    if (pergunta(m_ctx, QStringLiteral("Deseja sair sem gravar?"))) done(QDialog::Rejected);
}

void TfrmConfigGeral::btnSenhaLiberaVendasClick()
{
    // The current password is asked for before it may be changed.
    const auto q = m_ctx.modAplicativo().abreSelecao(QStringLiteral("CONFIG"), QStringLiteral("NRO_HD = :hd"), {{QStringLiteral("hd"), QStringLiteral("SENHA")}},
                                              {}, QStringLiteral("MENS_CUPOM1"));
    // Without a row there is no current password to ask for, and the step goes straight on.
    if (!q->Eof()) {
        const QString atual = Trata_senha(q->FieldByName(QStringLiteral("MENS_CUPOM1")).AsString(), QStringLiteral("D"));
        Tger_uteis* d = m_ctx.dialogosEmUso();
        // With no dialog object the password cannot be asked for, which counts as a refusal.
        if (!d || !d->pede_senha(QStringLiteral("Senha"), atual, QStringLiteral("OQUE_ENTRA"))) return;
    }
    if (abreSenhaLiberaVendas) abreSenhaLiberaVendas();
}
