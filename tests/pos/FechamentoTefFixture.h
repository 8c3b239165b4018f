#pragma once
// The close of a counter sale paid by card through TEF: the counter on the printer simulator, the
// workstation's TEF switched on for the kinds a test names, the kind selector the counter uses,
// the fake TEF manager of tests/support started on a kind's folders, and the TEF waits on a
// clock of the test's own that the fake manager follows. The counter's wiring is the program's:
// the pending check asks whether a document is a stored sale, and a stored sale whose payment
// was undone is reversed by the cash desk's cancellation.
#include "FechamentoFixture.h"

#include <devices/tef/Tef.h>
#include <devices/tef/TrocaTef.h>
#include <devices/tef/frmTEFSelect.h>
#include <pos/cashdesk/EstornoVenda.h>
#include <platform/os/Machine.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <list>

namespace vk::test {

class FechamentoTefFixture : public FechamentoFixture {
protected:
    // The fake manager of one kind and what it received.
    struct Gerenciador {
        QString tipo, registro;
        std::unique_ptr<QProcess> processo;
        // Every request, as field ("003-000") to value, in order.
        QList<QMap<QString, QString>> pedidos() const
        {
            QList<QMap<QString, QString>> r;
            QFile f(registro);
            if (!f.open(QIODevice::ReadOnly)) return r;
            for (const QString& l : QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (l.startsWith(QLatin1String("INICIADO"))) continue;
                QMap<QString, QString> m;
                for (const QString& c : l.split(QLatin1Char('|'))) m.insert(c.left(7), c.mid(10));
                r << m;
            }
            return r;
        }
        QStringList tipos() const
        {
            QStringList r;
            for (const auto& p : pedidos()) r << p.value(QStringLiteral("000-000"));
            return r;
        }
    };

    void SetUp() override
    {
        FechamentoFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        relogio = folder() + QStringLiteral("/relogio.txt");
        vk::tef::TrocaTef::esqueceIdentificadores();
        vk::tef::defineRelogioTef({[this](int ms) { espera(ms); },
                                   [this] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)).addMSecs(tempo()); }});
        vk::tef::vendaGravadaHook = [this](const QString& documento) { return TfrmFrenteBD::vendaGravadaNoBanco(contexto(), documento); };
        TfrmFrenteBD::estornaVendaGravada = [](const Contexto& ctx, int cupom, int caixa, const QDate& data, const QString& tipo) {
            return vk::caixa::estornaVendaGravada(ctx, *frmFuncoesAplicativo, {cupom, caixa, data}, tipo);
        };
        sim->define(QStringLiteral("modelo"), QStringLiteral("MP40FI II"));
    }
    void TearDown() override
    {
        for (Gerenciador& g : gerenciadores)
            if (g.processo) {
                g.processo->kill();
                g.processo->waitForFinished();
            }
        form.reset();
        frmTEFSelect = nullptr;
        seletor.reset();
        vk::tef::defineRelogioTef({});
        vk::tef::vendaGravadaHook = nullptr;
        TfrmFrenteBD::estornaVendaGravada = nullptr;
        FechamentoFixture::TearDown();
    }

    // Switches TEF on for the kinds given (receipt copies) and builds the kind selector.
    void ligaTef(const QStringList& tipos, int vias = 1, bool pixSitef = false)
    {
        aplicativo->AtivaConfiguracaoTEF();
        auto tf = [&](const char* t) { return tipos.contains(QLatin1String(t)) ? QStringLiteral("T") : QStringLiteral("F"); };
        sql(QStringLiteral("UPDATE CONFIGTEF SET TEF_HABILITADO = 'T', TEF_VISA_MASTER = :p, TEF_SITEF = :s, FORMA_CHQ = :m, "
                           "FORMA_CRT = :o, NUM_VIAS_CUPOM = :v, COD_FORMA_PRZ = :x"),
            {{"p", tf(vk::tef::kPaygo)}, {"s", tf(vk::tef::kSitef)}, {"m", tf(vk::tef::kMercadoPago)}, {"o", tf(vk::tef::kPos)},
             {"v", vias}, {"x", pixSitef ? QStringLiteral("T") : QStringLiteral("F")}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        aplicativo->AtivaConfiguracaoTEF();
        seletor = std::make_unique<TfrmTEFSelect>(contexto(), *front);
        frmTEFSelect = seletor.get();
    }

    // The test's clock: its milliseconds live in a file the fake manager reads.
    qint64 tempo() const
    {
        QFile f(relogio);
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
    }
    void espera(int ms)
    {
        const qint64 t = tempo() + ms;
        QSaveFile f(relogio);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::number(t));
        f.commit();
        if (gerenciadores.empty()) return;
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

    // Starts the fake manager of a kind with its script (one step a line).
    Gerenciador& iniciaGerenciador(const QString& tipo, const QString& roteiro = {})
    {
        QString raiz = vk::os::localPath(vk::tef::PastasTef::doTipo(tipo).raiz);
        while (raiz.endsWith(QLatin1Char('/'))) raiz.chop(1);
        const QString arquivo = folder() + QStringLiteral("/roteiro_") + tipo + QStringLiteral(".txt");
        QFile r(arquivo);
        r.open(QIODevice::WriteOnly | QIODevice::Truncate);
        r.write(roteiro.toUtf8());
        r.close();
        Gerenciador g;
        g.tipo = tipo;
        g.registro = folder() + QStringLiteral("/registro_") + tipo + QStringLiteral(".txt");
        g.processo = std::make_unique<QProcess>();
        g.processo->setProcessChannelMode(QProcess::ForwardedChannels);
        g.processo->start(QCoreApplication::applicationDirPath() + QStringLiteral("/gerenciador_tef"),
                          {QStringLiteral("--raiz"), raiz, QStringLiteral("--roteiro"), arquivo, QStringLiteral("--registro"), g.registro,
                           QStringLiteral("--relogio"), relogio});
        EXPECT_TRUE(g.processo->waitForStarted());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && !QFile::exists(g.registro)) QThread::msleep(5);
        gerenciadores.push_back(std::move(g));
        return gerenciadores.back();
    }

    // The requests the manager took, once it took one of that kind (the dial kind hands its
    // confirmation over without waiting for it to be taken).
    QStringList tiposRecebidos(const Gerenciador& g, const QString& ultimo)
    {
        QElapsedTimer t;
        t.start();
        while (!g.tipos().contains(ultimo) && t.elapsed() < 5000) espera(10);
        return g.tipos();
    }

    // The exchange files of a kind's payment left behind (none once it is confirmed or undone).
    QStringList arquivosDoPagamento(const QString& tipo) const
    {
        vk::tef::TrocaTef t;
        t.pastas = vk::tef::PastasTef::doTipo(tipo);
        QStringList r;
        for (const QString& a : {t.resposta001(), t.backup001(), t.backupBkp(), t.marcador(), t.multi(1), t.multi(2), t.requisicao001()})
            if (QFile::exists(a)) r << QFileInfo(a).fileName();
        return r;
    }

    // Two items (20.00) on the receipt and the payment panel open with the forms and amounts.
    void vendeComFormas(int forma1, const vk::Decimal& valor1, int forma2 = -1, const vk::Decimal& valor2 = {})
    {
        vendeDoisItens();
        form->VistaPrazo1Click();
        form->comboForma->setCurrentIndex(forma1);
        form->mostraValor(form->edtVlrPago1, valor1);
        if (forma2 >= 0) {
            form->comboForma2->setCurrentIndex(forma2);
            form->mostraValor(form->edtVlrPago2, valor2);
        }
    }

    int cuponsGravados() { return valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt(); }

    QString relogio;
    std::list<Gerenciador> gerenciadores;
    std::unique_ptr<TfrmTEFSelect> seletor;
};

} // namespace vk::test
