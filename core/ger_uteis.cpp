/*
 * Shows the user messages, questions, lists of refused fields and the please-wait notice, and
 * turns the answers into true or false. Confirma builds a window for a single call and waits for
 * its button; apresenta and MensagemObrigatorio go through it, while mostra, simOuNao and save
 * failures use the plain platform boxes. Two things outlive a call: the notice in m_aguarde, which
 * stays until Aguarde is called again, and the refused fields, which gather until they are tested
 * or cleared.
 */
#include "core/ger_uteis.h"

#include "core/DialogosArquivo.h"
#include "core/ger_Confirma.h"
#include "core/ger_Selecionar_Filtros.h"
#include "data/Operacao.h"
#include "data/RecordApi.h"
#include "platform/ui/ModalDoor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

// The global `ger_uteis` is defined with the rest of the wiring, in data/Contexto.cpp.

QStringList definicoesMenuRapido(); // the quick-menu definitions

namespace {

// The values follow the field order of TemaConfirma, so the two must change together. The
// please-wait font is three sizes above the theme's: 13 for a theme of 10.
TemaConfirma temaConfirma(const Tger_uteis& u)
{
    return {u.pastaImagens(), u.corGrade, u.fonteTema(), u.fonteTema(u.tamanhoFonte + 3)};
}

} // namespace

// terminalKey is static, so it can be called here before the other members exist.
Tger_uteis::Tger_uteis(Contexto ctx)
    : chaveTerminal(terminalKey())
    , memoMenuRapido(definicoesMenuRapido())
    , m_ctx(std::move(ctx))
{
}

// Defined here and not in the header because the unique_ptr members need the complete window types
// to delete them, and the header only declares those.
Tger_uteis::~Tger_uteis() = default;

bool Tger_uteis::gravou(Operacao& op)
{
    if (op.commit())
        return true;
    mostraFalhaGravacao(op.erro());
    return false;
}

void Tger_uteis::mostraFalhaGravacao(const QString& erro)
{
    // A failure without a text of its own still gets a message, the general one.
    vk::ui::ShowMessage(erro.isEmpty() ? QString::fromUtf8(kMsgTransacaoNaoEfetuada) : erro);
}

bool Tger_uteis::apresenta(const Veredicto& v)
{
    switch (v.tipo) {
    case Veredicto::Tipo::Segue:
        return true;
    case Veredicto::Tipo::Aviso:
        Confirma(v.texto, QStringLiteral("Mensagem"), 3);
        return true;
    // The digits 1 and 2 bring up "Confirma" and "Cancela"; only the first lets the operation go
    // on.
    case Veredicto::Tipo::Pergunta:
        return Confirma(v.texto, QStringLiteral("Pergunta"), 12);
    // Looks the same as a notice; the difference is the false, which stops the caller.
    case Veredicto::Tipo::Recusa:
        Confirma(v.texto, QStringLiteral("Mensagem"), 3);
        return false;
    }
    // A value outside the four kinds counts as a refusal.
    return false;
}

void Tger_uteis::mostra(const QString& texto)
{
    vk::ui::ShowMessage(texto);
}

bool Tger_uteis::simOuNao(const QString& pergunta)
{
    return vk::ui::AskYesNo(pergunta, QStringLiteral("Confirmação"));
}

bool Tger_uteis::pedeTexto(const QString& titulo, const QString& rotulo, const QString& inicial, QString& resposta)
{
    bool ok = false;
    // The answer is overwritten even when the user cancels, so the caller must look at the
    // returned value before using it.
    resposta = vk::core::pedeTexto(titulo, rotulo, inicial, &ok);
    return ok;
}

void Tger_uteis::aguarde(const QString& texto)
{
    // An empty text closes the notice. "Fechar" has no meaning of its own: Aguarde closes on
    // anything but "CRIAR".
    if (texto.isEmpty()) Aguarde(QStringLiteral("Fechar"));
    else Aguarde(QStringLiteral("Criar"), texto);
}

bool Tger_uteis::Confirma(const QString& message, const QString& caption, int buttons)
{
    Tger_Confirma janela(temaConfirma(*this));
    janela.setMensagem(message);

    // Grow the window to the text. The two empty lines above the message are measured with it,
    // so a message of a few lines is never cut at the bottom of the memo.
    QString linhas = message;
    // Line breaks are reduced to LF for measuring only, so the CR does not count as a character;
    // the window keeps the original message.
    linhas.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QSize texto = QFontMetrics(fonteTema()).size(0, QStringLiteral("\n\n") + linhas);
    const int larguraMemo = janela.width();
    const int alturaMemo = janela.height() - 70 - 40;
    int largura = janela.width();
    int altura = janela.height();
    // The 30 extra pixels are a margin: a window 400 wide with a text of 520 grows by 120 + 30 to
    // 550. A text that fits leaves the size alone.
    if (larguraMemo < texto.width())
        largura += texto.width() - larguraMemo + 30;
    if (alturaMemo < texto.height())
        altura += texto.height() - alturaMemo + 30;

    // Keep it on the screen; what does not fit scrolls.
    const QScreen* tela = QGuiApplication::primaryScreen();
    // Without a screen, an area of 1024 by 768 is assumed, which limits the window to 1004 by 718.
    const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
    bool rolar = false;
    if (altura > area.height() - 50) {
        altura = area.height() - 50;
        rolar = true;
    }
    if (largura > area.width() - 20) {
        largura = area.width() - 20;
        rolar = true;
    }
    if (rolar) {
        // Lines must not wrap here, or the horizontal bar would have nothing to scroll.
        janela.memoMensagem->setLineWrapMode(QTextEdit::NoWrap);
        janela.memoMensagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        janela.memoMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Children of a disabled widget take no mouse input, so the scroll bars need the panel
        // enabled.
        janela.pnlBase->setEnabled(true);
    }
    janela.resize(largura, altura);
    janela.move(area.x() + (area.width() - largura) / 2, area.y() + (area.height() - altura) / 2);

    // Each decimal digit asks for one button: 12 shows "Confirma" and "Cancela", 3 only "Fechar".
    // Other digits are ignored.
    for (const QChar digito : QString::number(buttons)) {
        if (digito == QLatin1Char('1'))
            janela.btnConfirma1->show();
        else if (digito == QLatin1Char('2'))
            janela.btnCancela2->show();
        else if (digito == QLatin1Char('3'))
            janela.btnFechar3->show();
    }
    janela.setWindowTitle(caption);
    return vk::ui::execModal(janela) == Tger_Confirma::ResultConfirma;
}

void Tger_uteis::Aguarde(const QString& mode, const QString& text)
{
    // One notice at a time: a second "CRIAR" replaces the first instead of leaving it behind.
    m_aguarde.reset();
    if (mode.toUpper() != QLatin1String("CRIAR"))
        return;

    // Held by a member, since the notice must stay open after this call returns.
    m_aguarde = std::make_unique<Tger_Confirma>(temaConfirma(*this));
    Tger_Confirma& janela = *m_aguarde;
    janela.setWindowTitle(QString());
    janela.lblAguarde->setText(text.isEmpty() ? QStringLiteral("Aguarde...")
                                              : QStringLiteral("Aguarde...\n") + text);
    janela.lblAguarde->show();
    janela.memoMensagem->hide();
    janela.imagem->setRange(0, 0); // busy: animates while shown
    janela.imagem->show();
    const QScreen* tela = QGuiApplication::primaryScreen();
    if (tela) {
        const QRect area = tela->availableGeometry();
        janela.move(area.x() + (area.width() - janela.width()) / 2,
                    area.y() + (area.height() - janela.height()) / 2);
    }
    vk::ui::showNow(janela);
}

// Made for a sequence: "LIMPAR", one "MONTAR" per refused field, then "TESTAR". The list is shared
// by all callers of this instance, so two checks must not overlap.
bool Tger_uteis::MensagemObrigatorio(const QString& mode, const QString& text)
{
    const QString modo = mode.toUpper();
    if (modo == QLatin1String("LIMPAR")) {
        m_camposRejeitados.clear();
        return true;
    }
    if (modo == QLatin1String("MONTAR")) {
        m_camposRejeitados << text;
        return true;
    }
    if (modo == QLatin1String("TESTAR")) {
        if (m_camposRejeitados.isEmpty())
            return true;
        const QString mensagem =
            text + QStringLiteral("\r\n\r\n") + m_camposRejeitados.join(QStringLiteral("\r\n"));
        // Emptied before the message opens, so the next check starts clean even without a
        // "LIMPAR"; the text was already joined above.
        m_camposRejeitados.clear();
        Confirma(mensagem, QStringLiteral("Mensagem"), 3); // a list of refusals asks nothing
        return false;
    }
    // An unknown mode answers false, which a caller cannot tell from a refusal.
    return false;
}
