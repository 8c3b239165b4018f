/*
 * Builds the shell that the desk windows derive from and holds their small amount helpers. A
 * derived constructor creates its buttons with botao and places its own controls in corpo. The
 * first showEvent then calls FormActivate once, and there the window may pass those buttons to
 * veste for the title bar, tool bar and quick menu. Amounts are read and written through the
 * single number format that formato returns.
 */
#include "JanelaCaixa.h"

#include <platform/ui/DataBinding.h>
#include <core/ger_uteis.h>
#include <platform/ui/Align.h>
#include <registers/common/frmCadastroPadrao.h>

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using vk::ui::Align;

JanelaCaixa::JanelaCaixa(const QString& nomeForm, const QString& legenda, QWidget* parent) : QDialog(parent), m_nomeForm(nomeForm)
{
    setObjectName(nomeForm);
    setWindowTitle(legenda);
    pnlPrincipal = new QFrame(this);
    pnlPrincipal->setObjectName(QStringLiteral("pnlPrincipal"));
    vk::ui::setAlign(pnlPrincipal, Align::Client);
    pnlTolBarTitulo = new QFrame(pnlPrincipal);
    pnlTolBarTitulo->setObjectName(QStringLiteral("pnlTolBarTitulo"));
    vk::ui::setAlign(pnlTolBarTitulo, Align::Top);
    tolBar = new QFrame(pnlPrincipal);
    tolBar->setObjectName(QStringLiteral("tolBar"));
    tolBar->resize(tolBar->width(), 30);
    vk::ui::setAlign(tolBar, Align::Top);
    corpo = new QFrame(pnlPrincipal);
    corpo->setObjectName(QStringLiteral("pnlCorpo"));
    vk::ui::setAlign(corpo, Align::Client);
}

QToolButton* JanelaCaixa::botao(const char* nome)
{
    auto* b = new QToolButton(tolBar);
    b->setObjectName(QLatin1String(nome));
    return b;
}

void JanelaCaixa::veste(Tger_uteis& u, const QString& tituloBarra, const QList<Botao>& botoes)
{
    int slot = 1;
    for (const Botao& b : botoes) {
        // The slot advances only for entries that carry a button, so a separator gets the number
        // of the button after it: Voltar, Pipe, Imprimir are passed slots 1, 2 and 2.
        u.configuraBotoesSpeed(b.tipo, b.dica, b.botao, slot, tolBar, 0);
        if (b.botao) ++slot;
    }
    u.Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, tituloBarra);
    u.CriarMenuRapido(this, m_nomeForm);
    vk::ui::realign(pnlPrincipal);
}

void JanelaCaixa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_primeiraAtivacao)
        return;
    // Cleared before FormActivate runs, so a further show event raised from inside it does not
    // start the set-up again.
    m_primeiraAtivacao = false;
    FormActivate();
}

void JanelaCaixa::keyPressEvent(QKeyEvent* e)
{
    // Enter moves to the next control and is swallowed, except in a memo.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        // Returning here keeps Enter from QDialog, which would otherwise click the default button.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

vk::ui::NumberFormat JanelaCaixa::formato()
{
    return TfrmCadastroPadrao::formatoNumeros();
}

std::optional<vk::Decimal> JanelaCaixa::valorDigitado(const QLineEdit* edit)
{
    const QString t = edit->text().trimmed();
    // An empty field is a valid zero; only text that parseDecimal rejects gives an empty optional.
    if (t.isEmpty())
        return vk::Decimal();
    return vk::ui::parseDecimal(t, formato());
}

QString JanelaCaixa::textoValor(const vk::Decimal& v)
{
    return vk::ui::formatNumber(v, 2, formato());
}

void JanelaCaixa::dinheiro(QLineEdit* edit)
{
    // Digits, the user's decimal and thousands separators and a leading sign (a negative amount
    // is the window's own refusal); a letter is never taken.
    edit->setValidator(new vk::ui::NumberValidator(edit, formato(), vk::db::FieldType::Numeric, true));
}

void JanelaCaixa::maiusculas(QLineEdit* edit)
{
    vk::ui::keepUpperCase(edit);
}
