#pragma once
// The emitter's stand-in (`emissor_falso`, beside the test programs) as a process of the test:
// started on a communication folder with its script, stopped, and its script written line by
// line. The fiscal tests and the counter's NFC-e tests share it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <memory>

#include <csignal>
#include <sys/prctl.h>

namespace vk::test::nfe {

// One line of the stand-in's script.
inline void linhaDoRoteiro(const QString& roteiroPath, const QString& chave, const QString& valor)
{
    QFile f(roteiroPath);
    f.open(QIODevice::Append);
    f.write((chave + QLatin1Char('=') + valor + QLatin1Char('\n')).toUtf8());
}

// Starts the stand-in answering the communication folder (and the queue of `banco`) and waits
// until it is ready.
inline void iniciaProcessoEmissor(std::unique_ptr<QProcess>& processo, const QString& com, const QString& roteiroPath,
                                  const QString& banco = QString())
{
    QFile::remove(roteiroPath + QStringLiteral(".parar"));
    QFile::remove(roteiroPath + QStringLiteral(".pronto"));
    if (!QFile::exists(roteiroPath)) linhaDoRoteiro(roteiroPath, QStringLiteral("inicio"), QStringLiteral("1"));
    processo = std::make_unique<QProcess>();
    QStringList args{com, roteiroPath};
    if (!banco.isEmpty()) args << banco;
    processo->setProcessChannelMode(QProcess::ForwardedChannels);
    // The stand-in never outlives a test program that died.
    processo->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    processo->start(QCoreApplication::applicationDirPath() + QStringLiteral("/emissor_falso"), args);
    ASSERT_TRUE(processo->waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(roteiroPath + QStringLiteral(".pronto")) && t.elapsed() < 20000) QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(roteiroPath + QStringLiteral(".pronto")));
}

// Asks the stand-in to stop (killed when it does not within five seconds).
inline void paraProcessoEmissor(std::unique_ptr<QProcess>& processo, const QString& roteiroPath)
{
    if (!processo) return;
    QFile f(roteiroPath + QStringLiteral(".parar"));
    if (f.open(QIODevice::WriteOnly)) f.close();
    if (!processo->waitForFinished(5000)) {
        processo->kill();
        processo->waitForFinished();
    }
    processo.reset();
}

} // namespace vk::test::nfe
