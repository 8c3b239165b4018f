#pragma once
// Card-payment tests: the printer simulator (a Bematech fiscal printer, model 1, on COM1), the
// TEF settings of this workstation, the fake TEF manager of tests/support started per test in
// the test's data folder, and the TEF waits on a clock of the test's own that the fake manager
// follows (it acts on a step of the clock before the step ends). `TefTesteSobre` puts the same
// over any fixture with the printer simulator (the counter's, for card payments at its close).
#include "SimuladorTeste.h"

#include <tests/support/RegistroTef.h>

#include <devices/tef/Tef.h>
#include <devices/tef/TrocaTef.h>
#include <devices/tef/frmTEF.h>
#include <devices/tef/frmTEFSelect.h>
#include <devices/tef/frmTEFSitef.h>
#include <base/frmfuncvkq.h>
#include <platform/os/Machine.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <list>

namespace vk::test {

template <class Base>
class TefTesteSobre : public Base {
protected:
    using Base::aplicativo;
    using Base::contexto;
    using Base::folder;
    using Base::front;
    using Base::sim;
    using Base::sql;
    struct Gerenciador {
        QString tipo, raiz, registro;
        std::unique_ptr<QProcess> processo;
        // Every request received, as field ("001-000") to value.
        QList<QMap<QString, QString>> pedidos() const
        {
            return pedidosDoRegistroTef(registro, processo && processo->state() == QProcess::Running ? raiz : QString());
        }
        // The kinds of the requests received, in order.
        QStringList tipos() const
        {
            QStringList r;
            for (const auto& p : pedidos()) r << p.value(QStringLiteral("000-000"));
            return r;
        }
    };

    void SetUp() override
    {
        Base::SetUp();
        if (qEnvironmentVariableIsSet("VORLEN_TEF_PAI")) qputenv("VORLEN_DATA", qgetenv("VORLEN_TEF_PAI"));
        relogio = qEnvironmentVariableIsSet("VORLEN_TEF_RELOGIO") ? qEnvironmentVariable("VORLEN_TEF_RELOGIO")
                                                                   : vk::os::dataFolder() + QStringLiteral("/relogio.txt");
        vk::tef::TrocaTef::esqueceIdentificadores();
        vk::tef::defineRelogioTef({[this](int ms) { espera(ms); },
                                   [this] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 0)).addMSecs(tempo()); }});
        sim->define(QStringLiteral("modelo"), QStringLiteral("MP40FI II"));
        sql(QStringLiteral("UPDATE OR INSERT INTO CONFIG (NRO_HD, MOD_IMP_F, PORTA_COM) VALUES (:k, 1, 'COM1') MATCHING (NRO_HD)"),
            {{"k", SerialDoVolume(QStringLiteral("C:\\"))}});
        LibFiscal = front.get();
    }

    void TearDown() override
    {
        for (Gerenciador& g : gerenciadores)
            if (g.processo) {
                g.processo->kill();
                g.processo->waitForFinished();
            }
        for (qint64 pid : iniciados) ::kill(pid_t(pid), SIGKILL);
        seletor.reset();
        vk::tef::defineRelogioTef({});
        vk::tef::vendaGravadaHook = nullptr;
        vk::tef::definePontoTef({});
        LibFiscal = nullptr;
        Base::TearDown();
    }

    // Switches card payments on for the kinds given and builds the selector.
    void ligaTef(const QStringList& tipos, int vias = 1, bool habilitado = true)
    {
        aplicativo->AtivaConfiguracaoTEF();
        auto tf = [&](const char* t) { return tipos.contains(QLatin1String(t)) ? QStringLiteral("T") : QStringLiteral("F"); };
        sql(QStringLiteral("UPDATE CONFIGTEF SET TEF_HABILITADO = :h, TEF_VISA_MASTER = :p, TEF_SITEF = :s, FORMA_CHQ = :m, "
                           "FORMA_CRT = :o, NUM_VIAS_CUPOM = :v"),
            {{"h", habilitado ? QStringLiteral("T") : QStringLiteral("F")}, {"p", tf(vk::tef::kPaygo)}, {"s", tf(vk::tef::kSitef)},
             {"m", tf(vk::tef::kMercadoPago)}, {"o", tf(vk::tef::kPos)}, {"v", vias}});
        aplicativo->AtivaConfiguracaoTEF();
        seletor = std::make_unique<TfrmTEFSelect>(contexto(), *front);
    }
    TfrmTEFSitef& sitef() { return *seletor->formSitef(); }
    TfrmTEF& discado() { return *seletor->formTef(); }

    // The test's clock: its milliseconds live in a file the fake managers read.
    qint64 tempo() const
    {
        QFile f(relogio);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    void espera(int ms)
    {
        esperas << ms;
        const qint64 t = tempo() + ms;
        QSaveFile f(relogio);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::number(t));
        f.commit();
        if (gerenciadores.empty() && iniciados.isEmpty() && !qEnvironmentVariableIsSet("VORLEN_TEF_RELOGIO")) return;
        QElapsedTimer limite;
        limite.start();
        for (;;) {
            QFile v(relogio + QStringLiteral(".visto"));
            if (v.open(QIODevice::ReadOnly) && v.readAll().trimmed().toLongLong() >= t) return;
            if (limite.elapsed() > 10000) {
                ADD_FAILURE() << "the fake TEF manager did not follow the clock to " << t;
                return;
            }
            QThread::msleep(1);
        }
    }

    static QString programaGerenciador()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/gerenciador_tef");
    }
    QString raizLocal(const QString& tipo) const
    {
        QString r = vk::os::localPath(vk::tef::PastasTef::doTipo(tipo).raiz);
        while (r.endsWith(QLatin1Char('/'))) r.chop(1);
        return r;
    }
    // The arguments that start the fake manager of a kind on its script.
    QStringList argumentos(const QString& tipo, const QString& roteiro) const
    {
        const QString arquivo = folder() + QStringLiteral("/roteiro_") + tipo + QStringLiteral(".txt");
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(roteiro.toUtf8());
        return {QStringLiteral("--raiz"), raizLocal(tipo), QStringLiteral("--roteiro"), arquivo, QStringLiteral("--registro"),
                folder() + QStringLiteral("/registro_") + tipo + QStringLiteral(".txt"), QStringLiteral("--relogio"), relogio};
    }
    // Starts the fake manager of a kind with its script (one step a line).
    Gerenciador& iniciaGerenciador(const QString& tipo, const QString& roteiro = {})
    {
        Gerenciador g;
        g.tipo = tipo;
        g.raiz = raizLocal(tipo);
        g.registro = folder() + QStringLiteral("/registro_") + tipo + QStringLiteral(".txt");
        g.processo = std::make_unique<QProcess>();
        g.processo->setProcessChannelMode(QProcess::ForwardedChannels);
        g.processo->start(programaGerenciador(), argumentos(tipo, roteiro));
        EXPECT_TRUE(g.processo->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && !QFile::exists(g.registro)) QThread::msleep(5);
        gerenciadores.push_back(std::move(g));
        return gerenciadores.back();
    }

    // The exchange files of a kind left behind.
    QStringList arquivosDoPagamento(const QString& tipo) const
    {
        vk::tef::TrocaTef t;
        t.pastas = vk::tef::PastasTef::doTipo(tipo);
        QStringList r;
        for (const QString& a : {t.resposta001(), t.backup001(), t.backupBkp(), t.marcador(), t.esgotado(), t.multi(1),
                                 t.multi(2), t.multi(3), t.requisicao001()})
            if (QFile::exists(a)) r << QFileInfo(a).fileName();
        return r;
    }

    QString relogio;
    QList<int> esperas;
    std::list<Gerenciador> gerenciadores;
    QList<qint64> iniciados; // managers the program under test started (their ids, to end them)
    std::unique_ptr<TfrmTEFSelect> seletor;
};

class TefTeste : public TefTesteSobre<ImpressoraSimulada> {};

} // namespace vk::test
