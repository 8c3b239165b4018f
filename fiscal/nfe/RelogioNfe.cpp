#include "RelogioNfe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vk::nfe {

void RelogioNfe::espera(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const qint64 falta = ms - t.elapsed();
        if (falta > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(falta, 20)));
    }
}

RelogioNfe& relogioReal()
{
    static RelogioNfe relogio;
    return relogio;
}

void RelogioTeste::espera(int ms)
{
    ++esperas;
    msVirtuais += ms;
    if (aoEsperar) aoEsperar(esperas, ms);
    if (m_msReais > 0) QThread::msleep(static_cast<unsigned long>(m_msReais));
    QCoreApplication::processEvents();
}

} // namespace vk::nfe
