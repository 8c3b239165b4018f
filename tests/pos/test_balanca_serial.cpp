// The serial scale over a pseudo-terminal pair: the test plays the scale on the master side
// (Toledo and Urano answer ENQ, Filizola sends by itself) and the counter's scale reads the slave
// as its COM1.
#include <pos/counter/LibTimerBalanca.h>

#include "BalancaSimulada.h"

#include <tests/devices/PortasTeste.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using vk::test::BalancaSimulada;

QString memo(const char* habilitado, const char* tipo)
{
    return QStringLiteral("%1\r\nCOM      = 00\r\nBAUDRAT  = 06\r\nDATABITS = 04\r\nPARITY   = 00\r\nSTOPBIT  = 00\r\nFLOW     = 00\r\n"
                          "CORTA_STR= 00\r\nTIPO_BAL = %2   ( T Toledo / F filizola / U = urano )")
        .arg(QLatin1String(habilitado), QLatin1String(tipo));
}

class BalancaSerial : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { vk::os::setProgramFolder(QString()); }
    // Points COM1 at the scale and polls as the counter does until a weight comes.
    std::optional<vk::Decimal> pesa(TLibTimerBal& bal, BalancaSimulada& s, const QString& config)
    {
        vk::test::mapeiaPortas(m_dir.path(), {{QStringLiteral("COM1"), s.escravo}});
        avisos.clear();
        if (!bal.AtivaBalanca(config, [this](const QString& t) { avisos << t; })) return std::nullopt;
        for (int i = 0; i < 40; ++i) {
            if (bal.protocolo() != u'F') bal.SolicitaPesoBalanca();
            QThread::msleep(50);
            QCoreApplication::processEvents();
            QString digitos;
            bal.LePesoBalanca(digitos);
            if (const auto p = vk::frente::pesoBalanca(bal.protocolo(), digitos)) return p;
        }
        return std::nullopt;
    }
    QTemporaryDir m_dir;
    QStringList avisos;
};

TEST_F(BalancaSerial, EachProtocolGivesItsWeightFromACompleteAnswer)
{
    struct Caso {
        char protocolo;
        QByteArray resposta;
        const char* peso;
    };
    const Caso casos[] = {
        {'T', QByteArray("\x02" "01234\x03"), "1.234"},
        {'T', QByteArray("\x02" "0123456\x03"), "1.234"},
        {'F', QByteArray("\x02" "01500\x03"), "1.5"},
        {'U', QByteArray("PESO: 1,250 kg\r\n"), "1.25"},
    };
    for (const Caso& c : casos) {
        BalancaSimulada s(c.protocolo, c.resposta);
        ASSERT_FALSE(s.escravo.isEmpty());
        TLibTimerBal bal;
        const auto p = pesa(bal, s, memo("SIM HABILITADO", QByteArray(1, c.protocolo).constData()));
        ASSERT_TRUE(p.has_value()) << c.protocolo << avisos.join(' ').toStdString();
        EXPECT_EQ(*p, vk::Decimal::parse(QLatin1String(c.peso))) << c.protocolo;
        if (c.protocolo != 'F') {
            EXPECT_GE(s.pedidos.load(), 1);
        }
    }
}

TEST_F(BalancaSerial, LowerCaseEnableLeavesTheScaleOffAndAChangedSettingTakesEffect)
{
    BalancaSimulada toledo('T', QByteArray("\x02" "02000\x03"));
    TLibTimerBal bal;
    EXPECT_FALSE(pesa(bal, toledo, memo("sim habilitado", "T")).has_value());
    EXPECT_FALSE(bal.habilitada());
    EXPECT_TRUE(avisos.isEmpty());
    EXPECT_EQ(pesa(bal, toledo, memo("SIM HABILITADO", "T")).value_or(vk::Decimal()), vk::Decimal(2));
    // The same port, now an Urano scale: the next activation reads the new setting.
    BalancaSimulada urano('U', QByteArray("PESO: 0,750 kg\r\n"));
    EXPECT_EQ(pesa(bal, urano, memo("SIM HABILITADO", "U")).value_or(vk::Decimal()), vk::Decimal::parse(QStringLiteral("0.75")));
    // A value line without digits turns the scale off with a message.
    QString errado = memo("SIM HABILITADO", "U");
    errado.replace(QStringLiteral("BAUDRAT  = 06"), QStringLiteral("BAUDRAT  = "));
    EXPECT_FALSE(pesa(bal, urano, errado).has_value());
    EXPECT_FALSE(bal.habilitada());
    EXPECT_EQ(avisos.size(), 1);
    // A port that does not open is told once.
    vk::test::mapeiaPortas(m_dir.path(), {{QStringLiteral("COM1"), m_dir.filePath(QStringLiteral("nao_existe"))}});
    avisos.clear();
    EXPECT_FALSE(bal.AtivaBalanca(memo("SIM HABILITADO", "T"), [this](const QString& t) { avisos << t; }));
    EXPECT_EQ(avisos, QStringList{QStringLiteral("ATENÇÃO ! ...  Balança não Conectada...")});
}

} // namespace
