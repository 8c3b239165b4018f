/*
 * Collects the data of a new cash desk, checks it and hands it to the rules in vk::caixa, which
 * open the desk. FormActivate fills in today's defaults and decides from the user whether the kind
 * of desk is fixed or chosen with the radio buttons. btnSalvarClick gathers the refusals first,
 * shows them together, asks for confirmation and only then calls abreCaixa. The test for a desk
 * already open is made on activation, to disable Salvar early, and again on saving, because the
 * answer may have changed in between.
 */
#include "frmAberturaCx.h"

#include "pos/cashdesk/rules/CaixaRegras.h"

#include <core/ger_uteis.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>
#include <QToolButton>

namespace {

const char* kAberto = "Há um caixa aberto. Você deve fechá-lo";
const char* kGerenteAberto = "Há um caixa GERENTE aberto. Você deve fechá-lo";

// Picks the refusal by the kind of desk already open: "A" is the first operator's, "2" the
// second's and "G" the manager's. Another kind, such as a user's own, gets the general text.
QString recusaDoTipo(const QString& tipo)
{
    if (tipo == QLatin1String("A"))
        return QString::fromUtf8("Há um caixa do operador 1 aberto. Você deve fechá-lo");
    if (tipo == QLatin1String("2"))
        return QString::fromUtf8("Há um caixa do operador 2 aberto. Você deve fechá-lo");
    if (tipo == QLatin1String("G"))
        return QString::fromUtf8(kGerenteAberto);
    return QString::fromUtf8(kAberto);
}

} // namespace

TfrmAberturaCx::TfrmAberturaCx(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmAberturaCx"), QStringLiteral("Abertura de caixa"), parent), m_ctx(ctx)
{
    resize(760, 360);
    btnVoltar = botao("btnVoltar");
    btnSalvar = botao("btnSalvar");
    auto rotulo = [this](const QString& t, int y) {
        auto* l = new QLabel(t, corpo);
        l->setGeometry(20, y, 170, 22);
    };
    rotulo(QStringLiteral("Data de abertura"), 14);
    edtData_Ab = new QDateEdit(corpo);
    edtData_Ab->setObjectName(QStringLiteral("edtData_Ab"));
    edtData_Ab->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData_Ab->setCalendarPopup(true);
    edtData_Ab->setGeometry(200, 14, 120, 24);
    rotulo(QStringLiteral("Hora de abertura"), 44);
    edtHoraAB = new QLineEdit(corpo);
    edtHoraAB->setObjectName(QStringLiteral("edtHoraAB"));
    edtHoraAB->setGeometry(200, 44, 120, 24);
    rotulo(QStringLiteral("Operador"), 74);
    edtOperador = new QLineEdit(corpo);
    edtOperador->setObjectName(QStringLiteral("edtOperador"));
    edtOperador->setMaxLength(30);
    edtOperador->setGeometry(200, 74, 320, 24);
    maiusculas(edtOperador);
    rotulo(QStringLiteral("Valor de abertura"), 104);
    edtValor = new QLineEdit(corpo);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setAlignment(Qt::AlignRight);
    edtValor->setGeometry(200, 104, 120, 24);
    dinheiro(edtValor);
    rotulo(QStringLiteral("Caixa do dia"), 134);
    edtData = new QDateEdit(corpo);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtData->setCalendarPopup(true);
    edtData->setGeometry(200, 134, 120, 24);
    chkCaixa1 = new QRadioButton(QString::fromUtf8("Caixa do 1º operador"), corpo);
    chkCaixa1->setObjectName(QStringLiteral("chkCaixa1"));
    chkCaixa1->setGeometry(200, 168, 200, 22);
    // One of the two is checked from the start, so a kind is chosen even if the user touches
    // neither; btnSalvarClick reads only chkCaixa2.
    chkCaixa1->setChecked(true);
    chkCaixa2 = new QRadioButton(QString::fromUtf8("Caixa do 2º operador"), corpo);
    chkCaixa2->setObjectName(QStringLiteral("chkCaixa2"));
    chkCaixa2->setGeometry(200, 192, 200, 22);
    // Takes the same place as chkCaixa1. FormActivate shows either this label or the two radio
    // buttons, so they do not overlap.
    lblTipo = new QLabel(QStringLiteral("Tipo de caixa"), corpo);
    lblTipo->setObjectName(QStringLiteral("lblTipo"));
    lblTipo->setGeometry(200, 168, 200, 22);
    lblTipo->hide();
    connect(btnVoltar, &QToolButton::clicked, this, &TfrmAberturaCx::btnSairClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmAberturaCx::btnSalvarClick);
}

// Resets the dates, the time and the amount, then enables Salvar before the checks below, which
// may disable it again. That order matters: enabling it last would undo their result.
void TfrmAberturaCx::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QString::fromUtf8("Abertura de caixa diário"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar}, {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Salvar"), QStringLiteral("abertura"), btnSalvar}});
    edtData_Ab->setDate(QDate::currentDate());
    edtData->setDate(QDate::currentDate());
    edtHoraAB->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    edtValor->setText(textoValor(vk::Decimal()));
    const vk::caixa::UsuarioCaixa u = vk::caixa::usuarioCaixa(m_ctx);
    TdtmAplicativo& api = m_ctx.modAplicativo();
    btnSalvar->setEnabled(true);
    // A user with his own desk has no kind to choose: the label replaces the radio buttons, and
    // the return skips the part that would show them again.
    if (u.porUsuario) {
        lblTipo->setText(QStringLiteral("Tipo de Caixa= ") + u.tipoUsuario);
        lblTipo->show();
        chkCaixa1->hide();
        chkCaixa2->hide();
        if (vk::caixa::caixaAberto(api, u.tipoUsuario) > 0) {
            m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(kAberto), QStringLiteral("Mensagem"), 3);
            btnSalvar->setEnabled(false);
        }
        return;
    }
    chkCaixa1->show();
    chkCaixa2->show();
    // Only the manager's kind is tested here. For the first and second operators the kind depends
    // on the radio button, so that test waits for btnSalvarClick.
    if (u.gerente && vk::caixa::caixaAberto(api, QStringLiteral("G")) > 0) {
        m_ctx.dialogosEmUso()->Confirma(QString::fromUtf8(kGerenteAberto), QStringLiteral("Mensagem"), 3);
        btnSalvar->setEnabled(false);
    }
}

// The refusals go through one shared list: "Limpar" empties it, "Montar" adds a text and "Testar"
// reports them and returns false to stop the saving. Clearing must come first, or texts from an
// earlier try would show again.
void TfrmAberturaCx::btnSalvarClick()
{
    Tger_uteis& g = *m_ctx.dialogosEmUso();
    const vk::caixa::UsuarioCaixa u = vk::caixa::usuarioCaixa(m_ctx);
    TdtmAplicativo& api = m_ctx.modAplicativo();
    const QString tipo = vk::caixa::tipoDaAbertura(u, chkCaixa2->isChecked());
    g.MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    // One open desk of a kind, for a manager too: the kind this opening would take is tested.
    if (vk::caixa::caixaAberto(api, tipo) > 0)
        g.MensagemObrigatorio(QStringLiteral("Montar"), u.porUsuario ? QString::fromUtf8(kAberto) : recusaDoTipo(tipo));
    const QDate hoje = QDate::currentDate();
    // Another date is allowed, but only after a yes; a no becomes one more refusal in the list
    // instead of leaving at once. The desk's own date below is handled the same way.
    if (edtData_Ab->date() != hoje
        && !g.Confirma(QStringLiteral("Data de abertura diferente da data do dia, confirmar?"), QStringLiteral("Aviso"), 12))
        g.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Data de abertura diferente da data do dia"));
    if (edtData->date() != hoje
        && !g.Confirma(QStringLiteral("Data do caixa diferente da data do dia, confirmar?"), QStringLiteral("Aviso"), 12))
        g.MensagemObrigatorio(QStringLiteral("Montar"), QStringLiteral("Data do caixa diferente da data do dia"));
    const auto valor = valorDigitado(edtValor);
    // The seconds that FormActivate put in the field are cut off: "14:30:25" goes on as "14:30".
    // An amount that cannot be read is passed as -1, so that it is not mistaken for an opening
    // with zero.
    vk::caixa::Abertura a{edtData_Ab->date(), edtData->date(), edtHoraAB->text().left(5), edtOperador->text(),
                          valor.value_or(vk::Decimal(-1))};
    for (const QString& r : vk::caixa::recusasDaAbertura(a))
        g.MensagemObrigatorio(QStringLiteral("Montar"), r);
    if (!g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:")))
        return;
    if (!g.Confirma(QStringLiteral("Confirma abertura do caixa ?"), QStringLiteral("Aviso"), 12))
        return;
    vk::caixa::Resultado r;
    // The questions above may have stayed on screen for a while, so abreCaixa gets the refusal
    // text for this kind too. A database error is turned into a refusal, and both outcomes are
    // shown by the same code below.
    try {
        r = vk::caixa::abreCaixa(m_ctx, tipo, a, u.porUsuario ? QString::fromUtf8(kAberto) : recusaDoTipo(tipo));
    } catch (const vk::db::DbError& e) { // another workstation held its turn too long
        r.recusa = QString::fromUtf8(e.what());
    }
    if (!r.ok()) {
        g.MensagemObrigatorio(QStringLiteral("Montar"), r.recusa);
        g.MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
        return;
    }
    // One showing of the form opens at most one desk.
    btnSalvar->setEnabled(false);
}

void TfrmAberturaCx::btnSairClick()
{
    accept();
}
