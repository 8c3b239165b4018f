/*
 * Builds the window that asks for the cheques report, turns its boxes into a FiltroCheques and
 * hands that to imprimeCheques. The constructor lays out one row per filter and ties each input to
 * its check box, so the input is enabled only while the box is ticked. FormActivate connects to
 * the database and fills the customer chooser, which is empty until then. On print, filtro() reads
 * the ticked boxes and stops at the first that does not read, while modelo() and ordem() read the
 * two radio groups.
 */
#include "MrgChequesReceber.h"

#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace vk::receber;

namespace {

// These four texts are UTF-8 bytes, so they must be decoded with QString::fromUtf8, as falha() in
// filtro() does; read as Latin-1 the accents would come out garbled.
constexpr const char* kNumeroInvalido = "Número informado não é válido.";
constexpr const char* kFiltroVazio = "Filtro marcado sem valor informado.";
constexpr const char* kEmissaoInvalida = "Período de emissão não é válido.";
constexpr const char* kVencimentoInvalido = "Período de vencimento não é válido.";

// A whole number from 0, as the agency, lot and bank boxes take it.
std::optional<int> numero(const QLineEdit* e)
{
    bool ok = false;
    // toInt clears ok on empty text, on letters and on numbers beyond the int range. " 12 " gives
    // 12, while "", "1a" and "-1" give no value. Zero is accepted, so the boxes that start at "0"
    // read even when the user types nothing.
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

} // namespace

TMrgChequesReceber::TMrgChequesReceber(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("MrgChequesReceber"), QStringLiteral("Cheques"), parent), m_ctx(ctx)
{
    resize(760, 600);
    btnVoltar = botao("btnVoltar");
    btnImprimir = botao("btnImprimir");
    int y = 10;
    // Places the check box at the current y but does not move y on: edita() must still put the
    // input on the same row. Rows without an input have to advance y themselves.
    const auto marca = [&](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, corpo);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(10, y, 230, 24);
        return c;
    };
    // Call it after marca(), since it uses the same y and then moves to the next row. It also
    // gives the input its parent, as the inputs are created without one. `foco` is for the
    // periods: there `w` is a plain container that does nothing with typing, so the first date
    // takes the focus instead.
    const auto edita = [&](QCheckBox* c, QWidget* w, int largura, QWidget* foco = nullptr) {
        w->setParent(corpo);
        w->setGeometry(250, y, largura, 24);
        // toggled is emitted only on a change, so the starting state has to be set by hand to
        // match the unticked box. Disabling a container disables both of its dates.
        w->setEnabled(false);
        connect(c, &QCheckBox::toggled, w, [w, foco](bool on) {
            w->setEnabled(on);
            if (on) (foco ? foco : w)->setFocus();
        });
        y += 32;
    };
    const auto caixa = [](const char* nome, const QString& texto, int maximo) {
        auto* e = new QLineEdit(texto);
        e->setObjectName(QLatin1String(nome));
        e->setMaxLength(maximo);
        return e;
    };
    // Returns one container holding both dates, so that edita() can enable the period as a single
    // input; the date boxes themselves go back through `a` and `b` into the window's fields. The
    // container has no parent until edita() gives it one.
    const auto periodo = [&](const char* ini, const char* fim, QDateEdit*& a, QDateEdit*& b) {
        auto* w = new QWidget;
        a = new QDateEdit(QDate::currentDate(), w);
        b = new QDateEdit(QDate::currentDate(), w);
        a->setObjectName(QLatin1String(ini));
        b->setObjectName(QLatin1String(fim));
        for (QDateEdit* d : {a, b}) {
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            d->setCalendarPopup(true);
        }
        a->setGeometry(0, 0, 130, 24);
        b->setGeometry(140, 0, 130, 24);
        return w;
    };
    chkCliente = marca("chkCliente", QStringLiteral("Cliente"));
    edtCliente = new QComboBox;
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edita(chkCliente, edtCliente, 420);
    chkDataEmi = marca("chkDataEmi", QString::fromUtf8("Data de emissão"));
    QWidget* emissao = periodo("edtEmiIni", "edtEmiFim", edtEmiIni, edtEmiFim);
    edita(chkDataEmi, emissao, 280, edtEmiIni);
    chkDataVen = marca("chkDataVen", QStringLiteral("Data de vencimento"));
    QWidget* vencimento = periodo("edtVenIni", "edtVenFim", edtVenIni, edtVenFim);
    edita(chkDataVen, vencimento, 280, edtVenIni);
    chkAgencia = marca("chkAgencia", QString::fromUtf8("Agência"));
    edtAgencia = caixa("edtAgencia", QStringLiteral("0"), 9);
    edita(chkAgencia, edtAgencia, 100);
    chkNroCta = marca("chkNroCta", QStringLiteral("Nro da conta"));
    edtNroCta = caixa("edtNroCta", QString(), 15);
    edita(chkNroCta, edtNroCta, 200);
    // This box and the next two are plain yes or no filters without an input, so y is moved on by
    // hand, 28 at a time.
    chkBaixa = marca("chkBaixa", QStringLiteral("Somente cheques baixados"));
    y += 28;
    chkAtivo = marca("chkAtivo", QStringLiteral("Somente cheques ativos"));
    y += 28;
    chkRetorno = marca("chkRetorno", QStringLiteral("Somente cheques retornados"));
    y += 28;
    ChkLote = marca("ChkLote", QStringLiteral("Nro do lote"));
    edtLote = caixa("edtLote", QStringLiteral("0"), 9);
    edita(ChkLote, edtLote, 100);
    chkEmitente = marca("chkEmitente", QStringLiteral("Emitente"));
    edtEmitente = caixa("edtEmitente", QString(), 50);
    edita(chkEmitente, edtEmitente, 420);
    chkentregue = marca("chkentregue", QStringLiteral("Entregue a..."));
    edtEntregue = caixa("edtEntregue", QString(), 50);
    edita(chkentregue, edtEntregue, 420);
    chkBanco = marca("chkBanco", QStringLiteral("Nro do banco"));
    edtBanco = caixa("edtBanco", QStringLiteral("0"), 9);
    edita(chkBanco, edtBanco, 100);
    // The names are kept in upper case, as the register keeps them.
    maiusculas(edtEmitente);
    maiusculas(edtEntregue);
    auto* modelos = new QGroupBox(QStringLiteral("Modelo"), corpo);
    modelos->setGeometry(10, y, 300, 110);
    rdConferencia = new QRadioButton(QString::fromUtf8("Conferência de digitação"), modelos);
    rdBanco = new QRadioButton(QStringLiteral("Relatório p/ banco"), modelos);
    rdVencimento = new QRadioButton(QStringLiteral("Relatório p/ vencimento"), modelos);
    auto* ordens = new QGroupBox(QStringLiteral("Ordem de listagem"), corpo);
    ordens->setGeometry(320, y, 300, 110);
    rdOrdemEmissao = new QRadioButton(QString::fromUtf8("Data de emissão"), ordens);
    rdOrdemVencimento = new QRadioButton(QStringLiteral("Data de vencimento"), ordens);
    rdOrdemEmitente = new QRadioButton(QStringLiteral("Emitente"), ordens);
    // The three buttons sit at 24, 50 and 76; the last one ends at 100, inside the 110 high group
    // box. A fourth would need a taller box and a larger final height below.
    int yy = 24;
    for (QRadioButton* r : {rdConferencia, rdBanco, rdVencimento}) {
        r->setGeometry(10, yy, 270, 24);
        yy += 26;
    }
    yy = 24;
    for (QRadioButton* r : {rdOrdemEmissao, rdOrdemVencimento, rdOrdemEmitente}) {
        r->setGeometry(10, yy, 270, 24);
        yy += 26;
    }
    // Radio buttons exclude each other within their own group box, so one is checked in each group
    // and the model and the order always have a choice.
    rdConferencia->setChecked(true);
    rdOrdemVencimento->setChecked(true);
    // The height follows the rows laid out: y ends at 382 (10, nine rows of 32 and three of 28),
    // plus 110 for the group boxes and 80 of margin, which makes 572. This replaces the size set
    // at the top.
    resize(760, y + 110 + 80);
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnImprimir, &QToolButton::clicked, this, &TMrgChequesReceber::btnImprimirClick);
}

void TMrgChequesReceber::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Relatório de cheques"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Imprimir"), QString(), btnImprimir},
           {QStringLiteral("Pipe"), QString(), nullptr}});
    m_ctx.modReceber().dtmConectBanco(true);
    carregaClientes(m_ctx, edtCliente);
}

ModeloCheques TMrgChequesReceber::modelo() const
{
    // Conferencia, the button checked at the start, is the fallback when neither of the other two
    // is checked.
    return rdBanco->isChecked() ? ModeloCheques::PorBanco : rdVencimento->isChecked() ? ModeloCheques::PorVencimento : ModeloCheques::Conferencia;
}

OrdemCheques TMrgChequesReceber::ordem() const
{
    // Works like modelo(), with Vencimento as the fallback.
    return rdOrdemEmissao->isChecked() ? OrdemCheques::Emissao : rdOrdemEmitente->isChecked() ? OrdemCheques::Emitente : OrdemCheques::Vencimento;
}

std::optional<FiltroCheques> TMrgChequesReceber::filtro(QString* erro) const
{
    FiltroCheques f;
    // Stores the reason only if the caller passed a place for it, and gives back the empty result,
    // so each failing test can end filtro() in one statement.
    const auto falha = [&](const char* t) -> std::optional<FiltroCheques> {
        if (erro) *erro = QString::fromUtf8(t);
        return std::nullopt;
    };
    // Text made only of blanks counts as empty, so it fails the filter just as an untouched box
    // does.
    const auto texto = [](const QLineEdit* e) -> std::optional<QString> {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) return std::nullopt;
        return t;
    };
    if (chkCliente->isChecked()) {
        // The index is -1 when the chooser has no selected item, for example when no customer was
        // loaded.
        if (edtCliente->currentIndex() < 0) return falha(kFiltroVazio);
        f.cliente = edtCliente->currentData().toInt();
    }
    if (chkDataEmi->isChecked()) {
        // Equal dates pass, so a single day can be asked for; 10/05 to 09/05 is refused.
        if (edtEmiIni->date() > edtEmiFim->date()) return falha(kEmissaoInvalida);
        f.emissaoDe = edtEmiIni->date();
        f.emissaoAte = edtEmiFim->date();
    }
    if (chkDataVen->isChecked()) {
        if (edtVenIni->date() > edtVenFim->date()) return falha(kVencimentoInvalido);
        f.vencimentoDe = edtVenIni->date();
        f.vencimentoAte = edtVenFim->date();
    }
    // The assignment inside the condition is intended: it stores the optional and then tests
    // whether it holds a value, not whether the value is non-zero. Agency "0" therefore passes as
    // 0. The same pattern serves the account, lot, names and bank below.
    if (chkAgencia->isChecked() && !(f.agencia = numero(edtAgencia))) return falha(kNumeroInvalido);
    if (chkNroCta->isChecked() && !(f.conta = texto(edtNroCta))) return falha(kFiltroVazio);
    f.baixados = chkBaixa->isChecked();
    f.ativos = chkAtivo->isChecked();
    f.retornados = chkRetorno->isChecked();
    if (ChkLote->isChecked() && !(f.lote = numero(edtLote))) return falha(kNumeroInvalido);
    if (chkEmitente->isChecked() && !(f.emitente = texto(edtEmitente))) return falha(kFiltroVazio);
    if (chkentregue->isChecked() && !(f.entregueA = texto(edtEntregue))) return falha(kFiltroVazio);
    if (chkBanco->isChecked() && !(f.banco = numero(edtBanco))) return falha(kNumeroInvalido);
    return f;
}

void TMrgChequesReceber::btnImprimirClick()
{
    QString erro;
    const auto f = filtro(&erro);
    if (!f) {
        m_ctx.dialogosEmUso()->Confirma(erro, QStringLiteral("Mensagem"), 3);
        return;
    }
    // Checked after the filter, so a box that does not read is told even when there is no report
    // window; with a good filter the click then simply ends.
    if (!frmRdp) return;
    imprimeCheques(*frmRdp, m_ctx.modReceber(), *f, modelo(), ordem());
}
