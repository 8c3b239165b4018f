/*
 * Provides the clock, the waits and the hooks that the card-payment code shares. They are held
 * once for the whole process, so setting one affects every TEF form, and an unset one falls back
 * to a default.
 */
#include "devices/tef/Tef.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vk::tef {

std::function<bool(const QString&)> vendaGravadaHook;
std::function<std::optional<bool>(const QString&)> recebimentoGravadoHook;
std::function<bool(const QString&)> vendaEmRecuperacaoHook;

namespace {
// Built on first use, so it is ready even when called while other global objects are still being
// set up.
RelogioTef& relogio()
{
    static RelogioTef r;
    return r;
}
std::function<void(const QString&)>& ponto()
{
    static std::function<void(const QString&)> p;
    return p;
}
} // namespace

void EsperaTef(int milissegundos)
{
    // A replaced wait takes over completely: no events are processed here.
    if (relogio().espera) {
        relogio().espera(milissegundos);
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milissegundos) {
        // Paint events and timers run; keyboard and mouse wait for the end of the exchange.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Sleeps between 1 and 20 ms: with 500 ms left it takes 20, with 7 left it takes 7.
        QThread::msleep(static_cast<unsigned long>(qBound<qint64>(qint64(1), qint64(milissegundos) - t.elapsed(), qint64(20))));
    }
}

QDateTime AgoraTef()
{
    return relogio().agora ? relogio().agora() : QDateTime::currentDateTime();
}

void defineRelogioTef(RelogioTef r)
{
    relogio() = std::move(r);
}

bool vendaGravada(const QString& documento)
{
    // A stored answer of false is final too; only an empty one passes the question on to the
    // sale's hook.
    if (recebimentoGravadoHook)
        if (const std::optional<bool> recebimento = recebimentoGravadoHook(documento)) return *recebimento;
    return vendaGravadaHook && vendaGravadaHook(documento);
}

bool vendaEmRecuperacao(const QString& documento)
{
    // A blank document is never in recovery, and the hook is not asked.
    return !documento.trimmed().isEmpty() && vendaEmRecuperacaoHook && vendaEmRecuperacaoHook(documento);
}

QString avisoVendaEmRecuperacao(const QString& documento)
{
    return QStringLiteral("O pagamento com cartão do documento %1 aguarda a venda interrompida,\r\n"
                          "que será resolvida na abertura da frente de caixa.")
        .arg(documento.trimmed());
}

void definePontoTef(std::function<void(const QString&)> p)
{
    ponto() = std::move(p);
}

void pontoTef(const QString& nome)
{
    if (ponto()) ponto()(nome);
}

} // namespace vk::tef
