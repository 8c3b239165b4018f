/*
 * Asks for a filter value, a password or a number in one small window that holds six panels in the
 * same place. Each time it is shown, FormActivate clears the previous answer and shows the panel
 * chosen by the caller's fields: by tipo_dado when tem_sql is "F", otherwise by tem_sql itself.
 * Confirming looks for the panel that is not hidden and, for filters, builds resultado before
 * closing with Accepted. The caller must therefore fill the fields before showing the window and
 * read resultado only after it was accepted. Password and number prompts leave resultado empty;
 * the number stays in edtValor1.
 */
#include "core/ger_Selecionar_Filtros.h"

#include "core/rules/FiltroCondicao.h"
#include "base/Interlocutor.h"
#include "base/frmfuncvkq.h"
#include "core/TemaJanelas.h"
#include "platform/ui/Align.h"

#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextEdit>

// The constructor does not set this pointer; whoever creates the shared instance must. The
// destructor puts it back to null.
Tger_Selecionar_Filtros* ger_Selecionar_Filtros = nullptr;

namespace {

// Fixed size in pixels. The picture takes the top 70 and the button bar the bottom 40, which
// leaves 262 - 70 - 40 = 152 for the panels.
constexpr int kLargura = 334;
constexpr int kAltura = 262;

// The parent given here owns the widget and deletes it, so the class keeps plain pointers. The
// object name repeats the member's name and has to be Latin-1 text.
template <class W>
W* cria(QWidget* pai, const char* nome)
{
    auto* w = new W(pai);
    w->setObjectName(QLatin1String(nome));
    return w;
}

// Hidden explicitly, so that showing the dialog does not bring the panel up with it. This explicit
// state is what isHidden reports later, when btnConfirmaClick looks for the panel in use.
QFrame* painel(QWidget* pai, const char* nome)
{
    auto* p = cria<QFrame>(pai, nome);
    p->setFrameShape(QFrame::NoFrame);
    p->hide();
    return p;
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool mesmaSenha(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // The lengths go into the result first: "ab" against "abc" starts with 2 ^ 3 = 1 and can no
    // longer come out equal. Without it, a missing byte, read as 0 below, would match a real zero
    // byte at the end of the other text.
    unsigned diferenca = unsigned(x.size() ^ y.size());
    // Runs to the longer of the two lengths, with 0 standing for the bytes the shorter text lacks,
    // so neither array is read past its end.
    for (qsizetype i = 0; i < qMax(x.size(), y.size()); ++i)
        diferenca |= unsigned(uchar(i < x.size() ? x[i] : 0) ^ uchar(i < y.size() ? y[i] : 0));
    return diferenca == 0;
}

} // namespace

// Builds every panel once and leaves them all hidden; the choice waits for FormActivate. The
// window flags ask for a title bar without the usual buttons, so the ways out are the two buttons
// and the keyboard.
Tger_Selecionar_Filtros::Tger_Selecionar_Filtros(TemaJanelas& tema, Interlocutor& avisos, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_tema(tema), m_avisos(avisos)
{
    setObjectName(QStringLiteral("ger_Selecionar_Filtros"));
    setFixedSize(kLargura, kAltura);

    imgSobre = cria<QLabel>(this, "imgSobre");
    imgSobre->setGeometry(0, 0, kLargura, 70);
    imgSobre->setScaledContents(true);

    pnlEntrada = cria<QFrame>(this, "pnlEntrada");
    pnlEntrada->setGeometry(0, 70, kLargura, kAltura - 70 - 40);

    pnlString_igual = painel(pnlEntrada, "pnlString_igual");
    lblString1 = cria<QLabel>(pnlString_igual, "lblString1");
    edtString1 = cria<QLineEdit>(pnlString_igual, "edtString1");
    lblString2 = cria<QLabel>(pnlString_igual, "lblString2");
    edtString2 = cria<QLineEdit>(pnlString_igual, "edtString2");

    pnlData = painel(pnlEntrada, "pnlData");
    lblData1 = cria<QLabel>(pnlData, "lblData1");
    edtData1 = cria<QDateEdit>(pnlData, "edtData1");
    lblData2 = cria<QLabel>(pnlData, "lblData2");
    edtData2 = cria<QDateEdit>(pnlData, "edtData2");
    // Today's date is set only here. FormActivate clears the text and number fields but not these,
    // so a later showing starts from the dates last picked.
    for (QDateEdit* d : {edtData1, edtData2}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate());
    }

    pnlCodigo = painel(pnlEntrada, "pnlCodigo");
    lblcod1 = cria<QLabel>(pnlCodigo, "lblcod1");
    edtcodigo1 = cria<QDoubleSpinBox>(pnlCodigo, "edtcodigo1");
    lblcod2 = cria<QLabel>(pnlCodigo, "lblcod2");
    edtcodigo2 = cria<QDoubleSpinBox>(pnlCodigo, "edtcodigo2");

    pnlSql = painel(pnlEntrada, "pnlSql");
    lblCombo = cria<QLabel>(pnlSql, "lblCombo");
    lblCombo->setText(QString::fromUtf8("Selecione a opção"));
    edtcombo = cria<QComboBox>(pnlSql, "edtcombo");
    edtcombo->setMaxVisibleItems(8);

    pnlOpcao = painel(pnlEntrada, "pnlOpcao");
    rdListopc = cria<QGroupBox>(pnlOpcao, "rdListopc");
    // FormActivate casts this layout to QGridLayout without checking, so the group box must keep a
    // layout of that type.
    rdListopc->setLayout(new QGridLayout);
    // The group is not a widget and draws nothing. It keeps the options exclusive and gives each
    // one its index as id.
    rdListopcItens = new QButtonGroup(this);

    pnlSenha = painel(pnlEntrada, "pnlSenha");
    lblSenha1 = cria<QLabel>(pnlSenha, "lblSenha1");
    edtSenha1 = cria<QLineEdit>(pnlSenha, "edtSenha1");
    edtSenha1->setEchoMode(QLineEdit::Password);
    // Shares the panel with edtSenha1; FormActivate shows one of the two and hides the other.
    edtValor1 = cria<QDoubleSpinBox>(pnlSenha, "edtValor1");

    // A QDoubleSpinBox starts with a range of 0 to 99.99 and would clamp larger or negative
    // values, hence the wide range on both sides of zero.
    for (QDoubleSpinBox* n : {edtcodigo1, edtcodigo2, edtValor1}) {
        n->setRange(-1e12, 1e12);
        n->setButtonSymbols(QAbstractSpinBox::NoButtons);
        n->setAlignment(Qt::AlignRight);
        n->setLocale(QLocale::c()); // a decimal point, whatever the machine's language
        n->setGroupSeparatorShown(false);
    }
    for (QFrame* p : {pnlString_igual, pnlData, pnlCodigo, pnlSql, pnlOpcao, pnlSenha})
        vk::ui::setAlign(p, vk::ui::Align::Client);
    // Two rows of label and field.
    const int largura = kLargura - 40;
    // The text, date and number panels share one layout, so the second row can be hidden without
    // moving the first. Only the first tuple spells out its type; the others take it from there.
    for (auto [l1, e1, l2, e2] : {std::tuple<QLabel*, QWidget*, QLabel*, QWidget*>{lblString1, edtString1, lblString2, edtString2},
                                  {lblData1, edtData1, lblData2, edtData2},
                                  {lblcod1, edtcodigo1, lblcod2, edtcodigo2}}) {
        l1->setGeometry(20, 12, largura, 18);
        e1->setGeometry(20, 32, largura, 24);
        l2->setGeometry(20, 70, largura, 18);
        e2->setGeometry(20, 90, largura, 24);
    }
    lblCombo->setGeometry(20, 12, largura, 18);
    edtcombo->setGeometry(20, 32, largura, 24);
    rdListopc->setGeometry(10, 5, kLargura - 20, kAltura - 70 - 40 - 10);
    lblSenha1->setGeometry(20, 30, largura, 18);
    edtSenha1->setGeometry(20, 50, largura, 24);
    edtValor1->setGeometry(20, 50, 150, 24);

    // Never shown: it only receives a copy of the option list in mode "O".
    memoTmp = cria<QTextEdit>(this, "memoTmp");
    memoTmp->hide();

    tolBar = cria<QFrame>(this, "tolBar");
    tolBar->setGeometry(0, kAltura - 40, kLargura, 40);
    ImgDegrade = cria<QLabel>(tolBar, "ImgDegrade");
    ImgDegrade->setGeometry(0, 0, kLargura, 40);
    ImgDegrade->setScaledContents(true);
    btnConfirma = cria<QPushButton>(tolBar, "btnConfirma");
    btnConfirma->setText(QStringLiteral("Confirma"));
    btnConfirma->setGeometry(kLargura / 2 - 100, 8, 80, 25);
    btnCancela = cria<QPushButton>(tolBar, "btnCancela");
    btnCancela->setText(QStringLiteral("Cancela"));
    btnCancela->setGeometry(kLargura / 2 + 20, 8, 80, 25);
    // With both settings off, a focused button does not react to Enter and the key reaches
    // keyPressEvent, which uses it to move between fields. Otherwise Enter could confirm a filter
    // half filled in.
    for (QPushButton* b : {btnConfirma, btnCancela}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(btnConfirma, &QPushButton::clicked, this, &Tger_Selecionar_Filtros::btnConfirmaClick);
    connect(btnCancela, &QPushButton::clicked, this, &Tger_Selecionar_Filtros::btnCancelaClick);
}

// Clears the global only when it points to this very object, so destroying a second instance
// leaves the shared one reachable.
Tger_Selecionar_Filtros::~Tger_Selecionar_Filtros()
{
    if (ger_Selecionar_Filtros == this)
        ger_Selecionar_Filtros = nullptr;
}

// The base class runs first. By then the dialog counts as visible, so the focus steps in
// FormActivate take effect; called directly on a hidden dialog, FormActivate skips them.
void Tger_Selecionar_Filtros::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_emPreparacao)
        FormActivate();
}

// Must run before a panel is chosen: the instance is reused, and a panel left from the previous
// showing would be found first by btnConfirmaClick.
void Tger_Selecionar_Filtros::escondePaineis()
{
    for (QFrame* p : {pnlString_igual, pnlData, pnlCodigo, pnlSql, pnlOpcao, pnlSenha})
        p->hide();
    memoTmp->hide();
}

// Showing the panel also marks it as the one in use for btnConfirmaClick. The realign comes after
// it, once the set of shown panels has changed.
void Tger_Selecionar_Filtros::mostra(QFrame* p)
{
    p->show();
    vk::ui::realign(pnlEntrada);
}

// Reads the third part of script_tmp, split at "^", in any letter case: "a^b^CaseSensitive"
// answers true. With fewer parts value(2) is empty and the answer is false. In mode "T" the same
// field names a data module instead.
bool Tger_Selecionar_Filtros::caseSensitive() const
{
    return script_tmp.split(QLatin1Char('^')).value(2).toUpper() == QLatin1String("CASESENSITIVE");
}

// Only the logical operators "01" and "02" bring in a second value. FormActivate uses the answer
// to show the second row and the confirm steps use it to build the second condition, so the two
// stay in agreement.
bool Tger_Selecionar_Filtros::comSegundoCampo() const
{
    const QString l = operador_logico.left(2);
    return l == QLatin1String("01") || l == QLatin1String("02");
}

// With its panel hidden again no panel is in use, so "Confirma" finds nothing to do and the user
// can only cancel.
void Tger_Selecionar_Filtros::mostraOperadorInvalido(QFrame* p)
{
    p->hide();
    m_avisos.confirma(QString::fromUtf8("Operador relacional não habilitado para o tipo de dado"), QString(), 3);
}

// Prepares the window for one request. The order matters: first the leftovers of the last request
// are cleared, then the type or mode selects a panel, then that panel is filled and given the
// focus.
void Tger_Selecionar_Filtros::FormActivate()
{
    // The pictures are loaded on the first activation only. A missing file just leaves its label
    // without a picture.
    if (Primeira_Ativacao) {
        Primeira_Ativacao = false;
        const QString pasta = m_tema.pastaImagens();
        if (QFile::exists(pasta + QStringLiteral("sobre.bmp")))
            imgSobre->setPixmap(QPixmap(pasta + QStringLiteral("sobre.bmp")));
        if (QFile::exists(pasta + QStringLiteral("degradesobre.bmp")))
            ImgDegrade->setPixmap(QPixmap(pasta + QStringLiteral("degradesobre.bmp")));
        ImgDegrade->lower();
    }
    // This title serves the filter modes; the password and number modes replace it further down.
    setWindowTitle(QStringLiteral("Filtrar por: ") + nome_filtro);

    QList<QWidget*> campos{pnlString_igual, pnlData, pnlCodigo, pnlSql, pnlOpcao, pnlSenha};
    m_tema.ConfiguraFonte_TPanel(campos, 0, QStringLiteral("config"));
    m_tema.ConfiguraFonte_TLabel({lblString1, lblString2, lblData1, lblData2, lblcod1, lblcod2, lblCombo, lblSenha1}, 0,
                                  QStringLiteral("config"));
    m_tema.ConfiguraFonte_TEdit({edtString1, edtString2, edtSenha1, edtcodigo1, edtcodigo2, edtValor1, edtcombo}, 0);
    m_tema.ConfiguraFonte_TDBDataEdit({edtData1, edtData2});
    edtString1->clear();
    edtString2->clear();
    edtcodigo1->setValue(0);
    edtcodigo2->setValue(0);
    escondePaineis();
    // Emptied at every activation, so after a cancel the caller does not find the condition of an
    // earlier filter.
    resultado.clear();
    m_tentativas = 0;
    // Only the first letter counts, and the caller's field itself is shortened. An empty type
    // gives a null character, which matches no panel.
    tipo_dado = tipo_dado.left(1);
    const QChar tipo = tipo_dado.isEmpty() ? QChar() : tipo_dado[0].toUpper();

    if (tem_sql == QLatin1String("F")) {
        // The operator fields start with a two-character code, and the rest is cut off in place.
        // This is done inside mode "F" because mode "T" uses two of these fields for column names,
        // which must stay whole.
        operador_filtro = operador_filtro.left(2);
        operador_filtro_2 = operador_filtro_2.left(2);
        operador_logico = operador_logico.left(2);
        const bool segundo = comSegundoCampo();
        QFrame* p = nullptr;
        QLabel *l1 = nullptr, *l2 = nullptr;
        QWidget* e2 = nullptr;
        if (tipo == QLatin1Char('A')) {
            p = pnlString_igual, l1 = lblString1, l2 = lblString2, e2 = edtString2;
        } else if (tipo == QLatin1Char('I') || tipo == QLatin1Char('N')) {
            p = pnlCodigo, l1 = lblcod1, l2 = lblcod2, e2 = edtcodigo2;
            // Type "I" takes whole numbers, type "N" two decimals. The setting has to be renewed
            // each time because both types share these fields.
            for (QDoubleSpinBox* n : {edtcodigo1, edtcodigo2})
                n->setDecimals(tipo == QLatin1Char('I') ? 0 : 2);
        } else if (tipo == QLatin1Char('D')) {
            p = pnlData, l1 = lblData1, l2 = lblData2, e2 = edtData2;
        }
        // An unknown type leaves every panel hidden, so nothing can be confirmed.
        if (!p)
            return;
        mostra(p);
        l2->setVisible(segundo);
        e2->setVisible(segundo);
        // Only the first operator can refuse the whole filter. One not allowed for the second
        // value merely leaves that value's label empty.
        if (!vk::core::operadorPermitido(tipo, operador_filtro)) {
            mostraOperadorInvalido(p);
            return;
        }
        l1->setText(nome_filtro + vk::core::sufixoOperador(operador_filtro));
        l2->setText(vk::core::operadorPermitido(tipo, operador_filtro_2)
                        ? nome_filtro + vk::core::sufixoOperador(operador_filtro_2)
                        : QString());
        if (isVisible())
            focusNextChild();
        return;
    }

    // From here on the mode is compared in upper case, so the caller may write it in either case.
    const QString modo = tem_sql.toUpper();
    if (modo == QLatin1String("S")) {
        mostra(pnlSenha);
        edtSenha1->show();
        edtValor1->hide();
        edtSenha1->move(20, 50);
        lblSenha1->setText(Texto_Solicitacao);
        setWindowTitle(QStringLiteral("Senha"));
        edtSenha1->clear();
        if (isVisible())
            edtSenha1->setFocus();
    } else if (modo == QLatin1String("V_$$$") || modo == QLatin1String("V_INT")) {
        mostra(pnlSenha);
        edtSenha1->hide();
        edtValor1->show();
        edtValor1->move(100, 50);
        lblSenha1->move(100, 30);
        lblSenha1->setText(QStringLiteral("Digite: ") + Texto_Solicitacao);
        setWindowTitle(Texto_Solicitacao);
        // Two decimals for "V_$$$", none for "V_INT". The caller reads the number from edtValor1,
        // as no condition is built from it.
        edtValor1->setDecimals(modo == QLatin1String("V_$$$") ? 2 : 0);
        edtValor1->setValue(0);
        if (isVisible())
            edtValor1->setFocus();
    } else if (modo == QLatin1String("O")) {
        mostra(pnlOpcao);
        operador_filtro = operador_filtro.left(2);
        memoTmp->setPlainText(script_sql);
        // Removes the options of the previous request. buttons() returns a copy of the list, so
        // deleting inside the loop does not disturb it, and a deleted button also leaves the grid
        // layout.
        for (QAbstractButton* b : rdListopcItens->buttons()) {
            rdListopcItens->removeButton(b);
            delete b;
        }
        QStringList itens;
        for (const QString& linha : script_sql.split(QRegularExpression(QStringLiteral("\r?\n"))))
            if (!linha.trimmed().isEmpty())
                itens << linha;
        // Up to 7 options stand in one column, 8 to 15 in two, more in three.
        const int colunas = itens.size() <= 7 ? 1 : itens.size() <= 15 ? 2 : 3;
        // Rows are rounded up: 10 options in 2 columns give (10 + 1) / 2 = 5 rows. An empty list
        // gives 0 rows, which is harmless because the loop that divides by it does not run.
        const int linhas = (int(itens.size()) + colunas - 1) / qMax(1, colunas);
        auto* grade = static_cast<QGridLayout*>(rdListopc->layout());
        for (int i = 0; i < itens.size(); ++i) {
            auto* r = new QRadioButton(TextoAntesDe(itens[i], QLatin1Char('=')), rdListopc);
            // The button shows the part before "=" and carries the part after it as a property,
            // where btnOpcaoClick picks it up.
            r->setProperty("valor", TextoDepoisDe(itens[i], QLatin1Char('=')));
            rdListopcItens->addButton(r, i);
            // Fills downwards, then across: with 5 rows, option 7 goes to row 7 % 5 = 2, column 7
            // / 5 = 1.
            grade->addWidget(r, i % linhas, i / linhas);
        }
        rdListopc->setProperty("colunas", colunas);
        if (!itens.isEmpty())
            rdListopcItens->button(0)->setChecked(true);
    } else if (modo == QLatin1String("T")) {
        mostra(pnlSql);
        edtcombo->clear();
        // The list's SELECT comes from the filter's definition; it is run only when it has
        // the shape the program writes.
        const QString banco = script_tmp.trimmed().toUpper();
        // In this mode script_tmp names the module whose database is read. Any other name gives
        // null, and the list stays empty.
        RecordApi* modulo = banco == QLatin1String("DO_VORLEN")    ? static_cast<RecordApi*>(dtmAplicativo)
                            : banco == QLatin1String("DO_RECEBER") ? static_cast<RecordApi*>(dtmReceber)
                                                                   : nullptr;
        // All three conditions must hold, and the module is tested first because it is
        // dereferenced below. A refused text shows no message; the list simply stays empty.
        if (modulo && script_sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)
            && vk::core::fragmentoSqlSeguro(script_sql)) {
            vk::db::Query q(modulo->mainDb, &modulo->mainTx);
            q.setParamCheck(false);
            q.setSelectOnly(true);
            q.setSql(script_sql);
            q.Open();
            while (!q.Eof()) {
                // Here operador_filtro_2 holds the name of the column to show and operador_logico
                // that of the column whose value goes into the condition. The second travels as
                // item data, for btnSqlClick.
                edtcombo->addItem(q.FieldByName(operador_filtro_2.trimmed()).AsString(),
                                  q.FieldByName(operador_logico.trimmed()).AsString());
                q.Next();
            }
        }
        if (edtcombo->count() > 0)
            edtcombo->setCurrentIndex(0);
        if (isVisible())
            edtcombo->setFocus();
    }
}

// Tests isHidden rather than isVisible, so it also works while the dialog itself is not on screen.
// At most one panel is in use, so the order of the tests does not matter; with none, the window
// stays open.
void Tger_Selecionar_Filtros::btnConfirmaClick()
{
    if (!pnlString_igual->isHidden())
        btnStringClick();
    else if (!pnlData->isHidden())
        btnDataClick();
    else if (!pnlCodigo->isHidden())
        btncodigoClick();
    else if (!pnlSql->isHidden())
        btnSqlClick();
    else if (!pnlOpcao->isHidden())
        btnOpcaoClick();
    else if (!pnlSenha->isHidden())
        confirmaSenha();
}

// Leaves resultado as FormActivate emptied it, since each step that builds a condition also closes
// the window.
void Tger_Selecionar_Filtros::btnCancelaClick() { done(QDialog::Rejected); }

void Tger_Selecionar_Filtros::btnStringClick()
{
    const bool cs = caseSensitive();
    const QString c1 = vk::core::condicaoTexto(var_filtro, operador_filtro, edtString1->text(), cs);
    // The second condition is built only when its field was shown; otherwise an empty text goes to
    // the join.
    const QString c2 = comSegundoCampo() ? vk::core::condicaoTexto(var_filtro, segundoOperador(), edtString2->text(), cs)
                                         : QString();
    resultado = vk::core::juntaCondicoes(c1, c2, operador_logico);
    done(QDialog::Accepted);
}

void Tger_Selecionar_Filtros::btnDataClick()
{
    // Filters over in-memory datasets read dates day first.
    const bool diaPrimeiro = nome_form.contains(QLatin1String("frmBoletosLerRetorno_V2"), Qt::CaseInsensitive);
    // The flag depends on the calling form's name, found anywhere in nome_form and in any letter
    // case, and applies to both dates.
    const QString c1 = vk::core::condicaoData(var_filtro, operador_filtro, edtData1->date(), diaPrimeiro);
    const QString c2 = comSegundoCampo()
                           ? vk::core::condicaoData(var_filtro, segundoOperador(), edtData2->date(), diaPrimeiro)
                           : QString();
    resultado = vk::core::juntaCondicoes(c1, c2, operador_logico);
    done(QDialog::Accepted);
}

void Tger_Selecionar_Filtros::btncodigoClick()
{
    // The value already has the decimals FormActivate set for the type: none for "I", two for "N".
    const QString c1 = vk::core::condicaoNumero(var_filtro, operador_filtro, edtcodigo1->value());
    const QString c2 = comSegundoCampo() ? vk::core::condicaoNumero(var_filtro, segundoOperador(), edtcodigo2->value())
                                         : QString();
    resultado = vk::core::juntaCondicoes(c1, c2, operador_logico);
    done(QDialog::Accepted);
}

void Tger_Selecionar_Filtros::btnSqlClick()
{
    // Takes the hidden value of the chosen row, not its caption. With an empty list the value is
    // an empty text. The last argument is true for type "I" only.
    resultado = vk::core::condicaoIgual(var_filtro, edtcombo->currentData().toString(),
                                        tipo_dado.left(1).toUpper() == QLatin1String("I"));
    done(QDialog::Accepted);
}

void Tger_Selecionar_Filtros::btnOpcaoClick()
{
    // Null only when the definition gave no options, because FormActivate checks the first one;
    // the value is then empty.
    QAbstractButton* escolhido = rdListopcItens->checkedButton();
    const QString valor = escolhido ? escolhido->property("valor").toString() : QString();
    // The type decides how a "00" fragment is used. For "I" or "N", a var_filtro of TOTAL and a
    // value of "> 0" give "(TOTAL > 0)"; for the other types the value is taken unchanged as the
    // whole condition.
    const QString tipo = tipo_dado.left(1).toUpper();
    // Options with operator "00" hold a fragment of the definition (an operator and operand,
    // or the whole condition); the engine applies it only when it has the program's shape.
    if (operador_filtro.left(2) == QLatin1String("00"))
        resultado = (tipo == QLatin1String("I") || tipo == QLatin1String("N"))
                        ? QLatin1Char('(') + var_filtro + QLatin1Char(' ') + valor + QLatin1Char(')')
                        : valor;
    else
        resultado = vk::core::condicaoIgual(var_filtro, valor, tipo == QLatin1String("I"));
    done(QDialog::Accepted);
}

// Reached from the "Confirma" button and from Enter in the prompt's field, so both ways count
// attempts alike.
void Tger_Selecionar_Filtros::confirmaSenha()
{
    const QString modo = tem_sql.toUpper();
    // The number prompts have nothing to check: they are accepted as they stand.
    if (modo != QLatin1String("S")) {
        done(QDialog::Accepted);
        return;
    }
    // With senhaIlegivel set, the comparison is not even made and whatever is typed counts as a
    // wrong answer.
    const bool confere = !senhaIlegivel && mesmaSenha(edtSenha1->text(), Senha_Esperada);
    if (confere) {
        done(QDialog::Accepted);
        return;
    }
    // Counted before the message, so tentativas() is up to date while it is open. With a limit of
    // 3, the third wrong answer still gets its message and then closes the window as rejected;
    // with 0 the user may go on trying.
    ++m_tentativas;
    m_avisos.confirma(QString::fromUtf8("Senha inválida"), QStringLiteral("Senha"), 3);
    edtSenha1->clear();
    // Guessing stops after a few wrong answers: the operation is refused.
    if (limiteTentativas > 0 && m_tentativas >= limiteTentativas) {
        done(QDialog::Rejected);
        return;
    }
    edtSenha1->setFocus();
}

// Enter confirms only from the password or number field; on the filter panels it moves to the next
// field, as Tab does.
void Tger_Selecionar_Filtros::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* foco = focusWidget();
        // The number field has an editor inside it that may be the focused widget, so its children
        // count too.
        const bool noPrompt = foco && (foco == edtSenha1 || foco == edtValor1 || edtValor1->isAncestorOf(foco));
        if (noPrompt && !pnlSenha->isHidden())
            confirmaSenha();
        else if (pnlSenha->isHidden())
            focusNextChild();
        // Accepted here so that QDialog does not act on Enter as well. Other keys still reach it,
        // among them Esc, which rejects.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
