#pragma once
// The printer simulator seen from a test: its state file in the test's folder (named to the
// simulator libraries by VORLEN_SIMULADOR), the state as a map, the calls it received and the
// paper it printed.
#include <devices/drivers/Drivers.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <tests/support/BusinessFixture.h>

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace vk::test {

class SimuladorTeste {
public:
    // A child process keeps its parent's printer (VORLEN_SIMULADOR already set by the parent).
    explicit SimuladorTeste(const QString& pasta)
    {
        if (qEnvironmentVariableIsSet("VORLEN_SIMULADOR_PAI")) {
            m_arquivo = qEnvironmentVariable("VORLEN_SIMULADOR_PAI");
        } else {
            m_arquivo = pasta + QStringLiteral("/impressora.txt");
            QFile::remove(m_arquivo);
        }
        qputenv("VORLEN_SIMULADOR", m_arquivo.toLocal8Bit());
    }
    const QString& arquivo() const { return m_arquivo; }

    QMap<QString, QString> estado() const
    {
        QMap<QString, QString> m;
        for (const QString& l : linhas(m_arquivo)) m.insert(l.section(QLatin1Char('='), 0, 0), l.section(QLatin1Char('='), 1));
        return m;
    }
    QString valor(const QString& chave) const { return estado().value(chave); }
    qint64 numero(const QString& chave) const { return valor(chave).toLongLong(); }
    // Sets a key of the state (faults, the printer model, programmed rates...).
    void define(const QString& chave, const QString& v) const
    {
        auto m = estado();
        m.insert(chave, v);
        QFile f(m_arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (auto it = m.cbegin(); it != m.cend(); ++it) f.write((it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toLatin1());
    }
    // The calls received, "Function(arg|arg)", control bytes as "<27>"; only those of one
    // function when named.
    QStringList chamadas(const QString& funcao = QString()) const
    {
        QStringList r;
        for (const QString& l : linhas(m_arquivo + QStringLiteral(".log")))
            if (funcao.isEmpty() || l.startsWith(funcao + QLatin1Char('('))) r << l;
        return r;
    }
    // The arguments of the calls of one function.
    QList<QStringList> argumentos(const QString& funcao) const
    {
        QList<QStringList> r;
        for (const QString& l : chamadas(funcao)) {
            const QString dentro = l.mid(funcao.size() + 1, l.size() - funcao.size() - 2);
            r << dentro.split(QLatin1Char('|'));
        }
        return r;
    }
    void limpaChamadas() const { QFile::remove(m_arquivo + QStringLiteral(".log")); }
    QString papel() const
    {
        QFile f(m_arquivo + QStringLiteral(".papel"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

private:
    static QStringList linhas(const QString& arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString m_arquivo;
};

// A test of the makers' printers: the simulator in the test's folder (which is also the program
// folder, for mp2032.ini and vorlen.conf), a front end with every driver installed, its warnings
// recorded, its waits instant.
class ImpressoraSimulada : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        sim = std::make_unique<SimuladorTeste>(folder());
        vk::os::setProgramFolder(folder());
        vk::dispositivos::defineEsperaImpressora([](int) {});
        front = std::make_unique<TLibFiscal>(contexto(), QStringList{});
        front->mensagem = [this](const QString& t) { mensagens << t; };
        vk::dispositivos::instalaDrivers(*front);
        vk::dispositivos::instalaDriversFabricantes(*front);
    }
    void TearDown() override
    {
        front.reset();
        vk::dispositivos::defineEsperaImpressora({});
        vk::os::setProgramFolder(QString());
        BusinessFixture::TearDown();
    }

    std::unique_ptr<SimuladorTeste> sim;
    std::unique_ptr<TLibFiscal> front;
    QStringList mensagens;
};

} // namespace vk::test
