/*
 * Edits the resale tax rule kept for one combination of product, current CST and current ICMS
 * rate. The constructor builds the controls and fills the two CFOP lists; the caller then has to
 * run LoadDados, which sets the key and the regime that all later steps depend on. Confirming
 * stores the rule under that key and Eliminar removes it, both through
 * TfrmCadastroPadrao::gravaEmOperacao, and the dialog closes as accepted only when the operation
 * succeeds. The regime decides which of two overlaid lists, CST or CSOSN, is shown, checked and
 * stored.
 */
#include "frmMercadorias_RegrasCst.h"

#include "registers/common/frmCadastroPadrao.h"

#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/Query.h>
#include <platform/ui/Align.h>
#include <platform/ui/NumberFormat.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using vk::Decimal;
using vk::ui::Align;

namespace {

const QString kPalavra = QStringLiteral("regras de CST / ICMS");

// btnOkClick reads the rates back from the edits, so what is shown here with two decimals is also
// what a later confirmation stores.
QString numero(const Decimal& v)
{
    return vk::ui::formatNumber(v, 2, TfrmCadastroPadrao::formatoNumeros());
}

// A rate typed with the user's separators; empty is 0, anything unreadable too.
Decimal lido(const QLineEdit* e)
{
    return vk::ui::parseDecimal(e->text().trimmed(), TfrmCadastroPadrao::formatoNumeros()).value_or(Decimal());
}

} // namespace

TFrmMercadorias_RegrasCst::TFrmMercadorias_RegrasCst(const Contexto& ctx, TdtmAplicativo& aplicativo, QWidget* parent)
    : QDialog(parent), m_aplicativo(aplicativo), m_ctx(ctx)
{
    setObjectName(QStringLiteral("FrmMercadorias_RegrasCst"));
    setWindowTitle(QStringLiteral("Regras de CST / Icms"));
    // The window comes first because abreNaturezas fills combo boxes that montaJanela creates.
    montaJanela();
    abreNaturezas();
    if (m_ctx.dialogosEmUso())
        m_ctx.dialogosEmUso()->ConfiguraPadraoModal(this, false); // before the first show: it sets the window's flags
}

void TFrmMercadorias_RegrasCst::montaJanela()
{
    resize(640, 400);
    auto* pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    auto* pnlTitulo = new QFrame(pnlPrincipal);
    pnlTitulo->setObjectName(QStringLiteral("pnlTitulo"));
    pnlTitulo->resize(pnlTitulo->width(), 26);
    vk::ui::setAlign(pnlTitulo, Align::Top);
    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    tolBar->resize(tolBar->width(), 30);
    vk::ui::setAlign(tolBar, Align::Top);
    auto* pnlRegra = new QFrame(pnlPrincipal);
    pnlRegra->setObjectName(QStringLiteral("pnlRegra"));
    vk::ui::setAlign(pnlRegra, Align::Client);
    // The buttons get only a name here; their captions and places are set in showEvent, which
    // finds them through the member pointers.
    auto botao = [this](const char* nome) {
        auto* b = new QToolButton(tolBar);
        b->setObjectName(QLatin1String(nome));
        return b;
    };
    btnSair = botao("btnSair");
    btnEliminar = botao("btnEliminar");
    btnOk = botao("btnOk");
    btnCancelar = botao("btnCancelar");
    if (m_ctx.dialogosEmUso())
        m_ctx.dialogosEmUso()->Criar_Tol_Bar_titulo_Consulta(pnlPrincipal, pnlTitulo, tolBar, QStringLiteral("Configura regras de CST / ICMS"));

    auto rotulo = [pnlRegra](const QString& texto, int x, int y, int largura) {
        auto* l = new QLabel(texto, pnlRegra);
        l->setGeometry(x, y, largura, 20);
        return l;
    };
    lblCstAtual = rotulo(QString(), 16, 12, 280);
    lblCstAtual->setObjectName(QStringLiteral("lblCstAtual"));
    lblIcmsAtual = rotulo(QString(), 300, 12, 300);
    lblIcmsAtual->setObjectName(QStringLiteral("lblIcmsAtual"));
    rotulo(QStringLiteral("CST p/ Revenda"), 16, 50, 140);
    // The two lists share one place; the regime's list is shown.
    edtCst = new QComboBox(pnlRegra);
    edtCst->setObjectName(QStringLiteral("edtCst"));
    // Being editable lets LoadDados show a situation that is not in the list and lets the user
    // type a code. The text is therefore checked in btnOkClick and not assumed to be a list entry.
    edtCst->setEditable(true);
    edtCst->addItems(vk::regrascst::itensCst());
    edtCst->setGeometry(160, 48, 440, 24);
    edtCsosn = new QComboBox(pnlRegra);
    edtCsosn->setObjectName(QStringLiteral("edtCsosn"));
    edtCsosn->setEditable(true);
    edtCsosn->addItems(vk::regrascst::itensCsosn());
    edtCsosn->setGeometry(160, 48, 440, 24);
    auto edit = [pnlRegra](const char* nome, int y) {
        auto* e = new QLineEdit(pnlRegra);
        e->setObjectName(QLatin1String(nome));
        e->setGeometry(160, y, 100, 24);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    rotulo(QStringLiteral("% Icms p/ Revenda"), 16, 84, 140);
    edtIcmsRevenda = edit("edtIcmsRevenda", 82);
    rotulo(QStringLiteral("% MVA p/ Revenda"), 16, 116, 140);
    edtMvaRevenda = edit("edtMvaRevenda", 114);
    rotulo(QStringLiteral("% Icms ST p/ Revenda"), 16, 148, 140);
    edtIcmsStRevenda = edit("edtIcmsStRevenda", 146);
    // Builds a CFOP list with its detail label. The label comes back through the reference
    // parameter, while the inner handler copies the pointer, so the label must exist before the
    // connect.
    auto natureza = [&](const char* nome, const char* nomeRotulo, const QString& titulo, int y, QLabel*& detalhe) {
        rotulo(titulo, 16, y, 300);
        auto* c = new QComboBox(pnlRegra);
        c->setObjectName(QLatin1String(nome));
        c->setGeometry(16, y + 20, 330, 24);
        detalhe = new QLabel(pnlRegra);
        detalhe->setObjectName(QLatin1String(nomeRotulo));
        detalhe->setGeometry(352, y + 22, 260, 20);
        connect(c, &QComboBox::currentIndexChanged, this, [c, detalhe] {
            // An entry carries two data values: the nature's code under the default role and, one
            // role higher, its CFOP and TIPO_PC. The empty entry has no second value, so choosing
            // it clears the label.
            const QStringList d = c->currentData(Qt::UserRole + 1).toStringList();
            detalhe->setText(d.join(QStringLiteral("  ")));
        });
        return c;
    };
    edtNaturezaEstado = natureza("edtNaturezaEstado", "lblNaturezaEstado", QStringLiteral("CFOP para o estado:"), 184, lblNaturezaEstado);
    edtNaturezaFora = natureza("edtNaturezaFora", "lblNaturezaFora", QStringLiteral("CFOP para fora do estado:"), 234, lblNaturezaFora);

    connect(btnSair, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnCancelar, &QToolButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QToolButton::clicked, this, &TFrmMercadorias_RegrasCst::btnOkClick);
    connect(btnEliminar, &QToolButton::clicked, this, &TFrmMercadorias_RegrasCst::btnEliminarClick);
}

// Saving and deleting must run on the application module given to the constructor, so a copy of
// the context is pointed at it and m_ctx stays as received.
Contexto TFrmMercadorias_RegrasCst::contexto() const
{
    Contexto c = m_ctx;
    c.aplicativo = &m_aplicativo;
    return c;
}

void TFrmMercadorias_RegrasCst::abreNaturezas()
{
    // Fills one list with the active natures whose CFOP begins with the digit: "5" becomes the
    // pattern "5%", which takes 5102 and leaves out 6102. By the CFOP convention, 5 is an outgoing
    // operation within the state and 6 one to another state.
    const auto enche = [this](QComboBox* c, const QString& digito) {
        c->clear();
        // This entry must stay first and carry 0: escolheNatureza falls back to index 0, and
        // btnOkClick stores its 0 as "no nature".
        c->addItem(QString(), 0); // no nature
        vk::db::Query q(m_aplicativo.mainDb, &m_aplicativo.mainTx);
        q.setSql(QStringLiteral("Select * from Natureza where cfop like :d and nat_ativa = 'T' order by nom_nat"));
        q.setParam(QStringLiteral("d"), digito + QLatin1Char('%'));
        for (q.Open(); !q.Eof(); q.Next()) {
            c->addItem(q.FieldByName(QStringLiteral("NOM_NAT")).AsString().trimmed(), q.FieldByName(QStringLiteral("COD_NAT")).AsInteger());
            // addItem appends, so the entry just added is at count() - 1. The role must match the
            // one read by the handler in montaJanela.
            c->setItemData(c->count() - 1,
                           QStringList{q.FieldByName(QStringLiteral("CFOP")).AsString().trimmed(),
                                       q.FieldByName(QStringLiteral("TIPO_PC")).AsString().trimmed()},
                           Qt::UserRole + 1);
        }
    };
    enche(edtNaturezaEstado, QStringLiteral("5"));
    enche(edtNaturezaFora, QStringLiteral("6"));
}

// Code 0 finds the empty entry. A code missing from the list, such as that of a nature no longer
// active, selects the empty entry too.
void TFrmMercadorias_RegrasCst::escolheNatureza(QComboBox* c, int codigo)
{
    const int i = c->findData(codigo);
    c->setCurrentIndex(i >= 0 ? i : 0);
}

void TFrmMercadorias_RegrasCst::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The toolbar is set up only at the first show, as a second pass would configure the same
    // buttons again. Without a dialog helper the flag is left set, so a later show can still do
    // it.
    if (!m_primeiraAtivacao || !m_ctx.dialogosEmUso())
        return;
    m_primeiraAtivacao = false;
    Tger_uteis& u = *m_ctx.dialogosEmUso();
    u.configuraBotoesSpeed(QStringLiteral("Voltar"), QString(), btnSair, 1, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 1, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Eliminar"), kPalavra, btnEliminar, 2, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("pipe"), QString(), nullptr, 2, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Confirmar"), kPalavra, btnOk, 3, tolBar, 1);
    u.configuraBotoesSpeed(QStringLiteral("Cancelar"), kPalavra, btnCancelar, 4, tolBar, 1);
}

// Must run before the user can confirm or delete, since it fixes m_chave and m_regime. A product
// text that is not a number becomes 0 in the key.
void TFrmMercadorias_RegrasCst::LoadDados(const QString& produto, const QString& cstAtual, int regime, double aliquotaAtual)
{
    m_regime = regime;
    // The key keeps the rate as loaded. Typing another value in edtIcmsRevenda changes the stored
    // rule's content, not the combination it applies to.
    m_chave = vk::regrascst::chaveDe(produto.trimmed().toInt(), cstAtual, vk::Decimal::fromDouble(aliquotaAtual));
    vk::regrascst::Regra r;
    m_temRegra = vk::regrascst::leRegra(m_aplicativo, m_chave, r);
    if (m_temRegra) {
        edtIcmsRevenda->setText(numero(r.aliquotaRevenda));
        edtIcmsStRevenda->setText(numero(r.icmsSt));
        edtMvaRevenda->setText(numero(r.mva));
        escolheNatureza(edtNaturezaEstado, r.naturezaEstado);
        escolheNatureza(edtNaturezaFora, r.naturezaFora);
        (simples() ? edtCsosn : edtCst)->setEditText(vk::regrascst::textoSituacao(r.situacaoRevenda, simples()));
    } else {
        // With no rule yet, the form proposes the current rate and CST, zero MVA and ST, and no
        // natures. Nothing is stored until btnOkClick.
        edtIcmsRevenda->setText(numero(m_chave.aliquota));
        edtIcmsStRevenda->setText(numero(Decimal()));
        edtMvaRevenda->setText(numero(Decimal()));
        escolheNatureza(edtNaturezaEstado, 0);
        escolheNatureza(edtNaturezaFora, 0);
        // Both lists get the current code, which saves a choice by regime: only the one made
        // visible below is read on confirmation.
        edtCst->setEditText(cstAtual);
        edtCsosn->setEditText(cstAtual);
    }
    lblCstAtual->setText(QStringLiteral("CST Atual = ") + cstAtual);
    lblIcmsAtual->setText(QStringLiteral("ICMS Atual = ") +
                          vk::ui::formatNumber(m_chave.aliquota, 2, TfrmCadastroPadrao::formatoNumeros()) + QStringLiteral(" %"));
    // The lists occupy the same rectangle, so exactly one may be visible. simples() gives the
    // right answer only after the regime was set at the top.
    edtCsosn->setVisible(simples());
    edtCst->setVisible(!simples());
}

// Works in the order question, check, write, close. Each early return leaves the dialog open with
// the typed values, so the user can correct them and try again.
void TFrmMercadorias_RegrasCst::btnOkClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Confirma gravação de regras de CST / ICMS ?"), QStringLiteral("Pergunta"), 12))
        return;
    // Only a code of the regime's list is stored, chosen or typed.
    const QString texto = (simples() ? edtCsosn : edtCst)->currentText();
    // A negative result means the text matches no code of the regime's list, and the rule is not
    // written.
    const int situacao = vk::regrascst::situacaoDoTexto(texto, simples());
    if (situacao < 0) {
        m_ctx.dialogosEmUso()->Confirma(simples() ? QStringLiteral("CSOSN p/ revenda inválido: escolha um código da lista.")
                                      : QStringLiteral("CST p/ revenda inválido: escolha um código da lista."),
                            QStringLiteral("Mensagem"), 3);
        return;
    }
    vk::regrascst::Regra r;
    r.situacaoRevenda = situacao;
    r.aliquotaRevenda = lido(edtIcmsRevenda);
    r.mva = lido(edtMvaRevenda);
    r.icmsSt = lido(edtIcmsStRevenda);
    // currentData() reads the default role, that is COD_NAT, or 0 for the empty entry.
    r.naturezaEstado = edtNaturezaEstado->currentData().toInt();
    r.naturezaFora = edtNaturezaFora->currentData().toInt();
    // m_chave was fixed by LoadDados, so the rule goes to the combination shown in the two labels
    // at the top. m_temRegra changes only after the operation succeeded.
    if (!TfrmCadastroPadrao::gravaEmOperacao(contexto(), [&](Operacao& op) { vk::regrascst::gravaRegra(op.aplicativo(), m_chave, r); }))
        return;
    m_temRegra = true;
    accept();
}

// Removes the rule of the loaded key, whatever has been typed in the fields since. A refused
// question or a failed operation leaves the dialog open.
void TFrmMercadorias_RegrasCst::btnEliminarClick()
{
    if (!m_ctx.dialogosEmUso()->Confirma(QStringLiteral("Eliminar regras de CST / ICMS"), QStringLiteral("Pergunta"), 12))
        return;
    if (!TfrmCadastroPadrao::gravaEmOperacao(contexto(), [&](Operacao& op) { vk::regrascst::eliminaRegra(op.aplicativo(), m_chave); }))
        return;
    m_temRegra = false;
    // Closes with the same result as a save, so the dialog's result code alone does not tell the
    // two apart; m_temRegra is false here and true after a save.
    accept();
}
