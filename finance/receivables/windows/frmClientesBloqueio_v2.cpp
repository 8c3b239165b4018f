/*
 * Runs two passes that change customers' credit status, one driven by a process date with three
 * day limits, the other by an amount beyond the credit limit. Each button handler checks its
 * input, hides its button, opens one Operacao and hands it to the matching rule function, with
 * avanca as the progress callback. The flag gravado carries the outcome out of the operation's
 * block, so the count is told after the operation object is gone. A DbError leaves the flag false
 * and shows the reading failure instead.
 */
#include "frmClientesBloqueio_v2.h"

#include "finance/receivables/BloqueioRegras.h"

#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QToolButton>

using namespace vk::receber;

namespace {

// Both widgets are children of pai, which deletes them; the caller keeps just the edit. The object
// name goes to the edit alone, so the label cannot be looked up by it.
QLineEdit* campo(QWidget* pai, const char* nome, const QString& legenda, int y, const QString& valor)
{
    auto* l = new QLabel(legenda, pai);
    l->setGeometry(10, y, 300, 24);
    auto* e = new QLineEdit(valor, pai);
    e->setObjectName(QLatin1String(nome));
    e->setGeometry(320, y, 120, 24);
    return e;
}

QToolButton* executa(QWidget* pai, const char* nome, const QString& dica, int y)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("Processar"));
    b->setToolTip(dica);
    b->setGeometry(460, y, 110, 30);
    return b;
}

// Days typed: a whole number from 0 (0 switches the rule off).
std::optional<int> dias(const QLineEdit* e)
{
    // The text must be a whole number once trimmed: "30" gives 30 and "0" gives 0, while "", "3,5"
    // and "-1" give nullopt. Callers must test the result before using it.
    bool ok = false;
    const int n = e->text().trimmed().toInt(&ok);
    if (!ok || n < 0) return std::nullopt;
    return n;
}

// These literals hold UTF-8 bytes, so they are turned into text with QString::fromUtf8 where they
// are shown; a Latin-1 conversion would garble the accents.
constexpr const char* kDiasInvalidos = "Dias informados não são válidos.";
constexpr const char* kValorInvalido = "Valor informado não é válido.";
constexpr const char* kFalhaLeitura = "Não foi possível concluir o processo: um cliente está em uso em outro terminal. Nada foi gravado; tente novamente.";

} // namespace

TfrmClientesBloqueio_v2::TfrmClientesBloqueio_v2(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmClientesBloqueio_v2"), QStringLiteral("Bloquear cliente"), parent), m_ctx(ctx)
{
    resize(640, 420);
    btnVoltar = botao("btnVoltar");
    pgcBloqueio = new QTabWidget(corpo);
    pgcBloqueio->setObjectName(QStringLiteral("pgcBloqueio"));
    pgcBloqueio->setGeometry(10, 10, 610, 260);
    // The page has no parent here; addTab below hands it to the tab widget, which then owns it and
    // its fields.
    auto* data = new QWidget;
    edtData = campo(data, "edtData", QStringLiteral("Data do processo:"), 14, QString());
    // With this mask an untouched box still returns its two slashes, so an empty date is found by
    // the failed parse in btnProcessarClick and not by an isEmpty test.
    edtData->setInputMask(QStringLiteral("99/99/9999;_"));
    edtDiasBloqueio = campo(data, "edtDiasBloqueio", QStringLiteral("Dias para bloqueio (3) :"), 50, QStringLiteral("60"));
    edtDiasRestrito = campo(data, "edtDiasRestrito", QStringLiteral("Dias para restrito (2) :"), 86, QStringLiteral("30"));
    edtDiasNegativar = campo(data, "edtDiasNegativar", QStringLiteral("Dias para negativar SPC (4) :"), 122, QStringLiteral("90"));
    // Five digits keep the largest entry at 99999, well inside an int.
    for (QLineEdit* e : {edtDiasBloqueio, edtDiasRestrito, edtDiasNegativar}) e->setMaxLength(5);
    btnProcessar = executa(data, "btnProcessar", QStringLiteral("Processar por data"), 160);
    pgcBloqueio->addTab(data, QStringLiteral("Por data"));
    auto* limite = new QWidget;
    edtLimite = campo(limite, "edtLimite", QString::fromUtf8("Limite de crédito superado acima de:"), 14, textoValor(vk::Decimal()));
    dinheiro(edtLimite);
    SpeedButton1 = executa(limite, "SpeedButton1", QString::fromUtf8("Processar por limite de crédito"), 50);
    pgcBloqueio->addTab(limite, QString::fromUtf8("Por limite de crédito"));
    ProgressBar1 = new QProgressBar(corpo);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(10, 290, 610, 20);
    ProgressBar1->setRange(0, 500);
    ProgressBar1->setValue(0);
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnProcessar, &QToolButton::clicked, this, &TfrmClientesBloqueio_v2::btnProcessarClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmClientesBloqueio_v2::SpeedButton1Click);
}

void TfrmClientesBloqueio_v2::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Bloqueio de clientes"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar}, {QStringLiteral("Pipe"), QString(), nullptr}});
    m_ctx.modReceber().dtmConectBanco(true);
    edtData->setFocus();
}

void TfrmClientesBloqueio_v2::avanca()
{
    // The bar counts steps, not a share of the work, since the total is not known here. It wraps
    // before its maximum: 498 goes to 499, and 499 goes back to 0.
    ProgressBar1->setValue(ProgressBar1->value() + 1 >= 500 ? 0 : ProgressBar1->value() + 1);
}

void TfrmClientesBloqueio_v2::btnProcessarClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    BloqueioPorData p;
    p.data = QDate::fromString(edtData->text(), QStringLiteral("dd/MM/yyyy"));
    if (!p.data.isValid()) {
        g.Confirma(QString::fromUtf8(kDataProcessoInvalida), QStringLiteral("Mensagem"), 3);
        edtData->setFocus();
        return;
    }
    // All three limits are parsed before any is used, so one bad field stops the run before an
    // operation is opened.
    const auto n = dias(edtDiasNegativar), b = dias(edtDiasBloqueio), r = dias(edtDiasRestrito);
    if (!n || !b || !r) {
        g.Confirma(QString::fromUtf8(kDiasInvalidos), QStringLiteral("Mensagem"), 3);
        return;
    }
    p.negativar = *n;
    p.bloqueio = *b;
    p.restrito = *r;
    ProgressBar1->setValue(0);
    // Hidden while the run lasts, so it cannot be started again from this button; it is shown
    // again after the block whether the run was kept or failed.
    btnProcessar->hide();
    ContagemBloqueio c;
    bool gravado = false;
    {
        Operacao op(m_ctx);
        try {
            c = bloqueiaPorData(op, p, [this] { avanca(); });
            gravado = Tger_uteis::gravou(op);
        } catch (const vk::db::DbError&) {
            g.Confirma(QString::fromUtf8(kFalhaLeitura), QStringLiteral("Mensagem"), 3);
        }
    }
    btnProcessar->show();
    if (gravado) g.Confirma(textoBloqueioPorData(c), QStringLiteral("Mensagem"), 3);
}

void TfrmClientesBloqueio_v2::SpeedButton1Click()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    // An empty box is no amount: the run must be asked for with a figure, 0 included.
    const auto x = edtLimite->text().trimmed().isEmpty() ? std::nullopt : valorDigitado(edtLimite);
    if (!x || *x < vk::Decimal()) {
        g.Confirma(QString::fromUtf8(kValorInvalido), QStringLiteral("Mensagem"), 3);
        return;
    }
    SpeedButton1->hide();
    ProgressBar1->setValue(0);
    int n = 0;
    bool gravado = false;
    {
        Operacao op(m_ctx);
        try {
            n = bloqueiaPorLimite(op, *x, [this] { avanca(); });
            // With no customer changed there is nothing to keep, so gravou is not called and the
            // message still reports 0. With n above 0 the message depends on gravou.
            gravado = n == 0 || Tger_uteis::gravou(op);
        } catch (const vk::db::DbError&) {
            g.Confirma(QString::fromUtf8(kFalhaLeitura), QStringLiteral("Mensagem"), 3);
        }
    }
    SpeedButton1->show();
    if (gravado) g.Confirma(textoBloqueioPorLimite(n), QStringLiteral("Mensagem"), 3);
}
