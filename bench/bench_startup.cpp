// The program's start on a shop's databases: a year of a busy shop (200,000 products, a year of
// counter sales with their items, credit titles, cash-book entries and NFC-e records) is built
// once in a folder beside the benchmark (built again when the structure version changes). Then
// the program block starts as a clerk sees it, in a fresh process state a few times:
//   - from the start to the login window on the screen (goal: under 0.5 s);
//   - from the login's confirmation to the main window after its first activation (goal: 1 s).
// The first start of a new installation (five databases created, the defaults and reference
// lists written) is timed apart, in an empty data folder. The starts in their own process run
// offscreen and, when Xvfb and openbox are installed, again on a screen with a window manager:
// there a window counts once the server has exposed it and it is painted. The close-down with
// its backups is timed last, on a screen when there is one.
#include <data/dtmAplicativo.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>
#include <schema/Structure.h>
#include <shell/AplicacaoVorlen.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>
#include <shell/frmPrincipal.h>

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QProcess>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProdutos = 200000;
constexpr int kCuponsPorDia = 300;
constexpr int kItensPorCupom = 3;
const char* const kUsuario = "bench";
const char* const kSenha = "bench-senha";

QString banco(const char* arquivo) { return QDir(vk::os::localPath(vk::shell::kPastaBancos)).filePath(QLatin1String(arquivo)); }

// Runs one statement for each row the filler gives, in one transaction, prepared once.
void enche(const char* arquivo, const QString& sql, int linhas, const std::function<QVariantMap(int)>& linha)
{
    vk::db::Database db;
    db.connect(parametrosConexao(banco(arquivo)));
    vk::db::Transaction tx(db);
    tx.start();
    vk::db::Query q(db, &tx);
    q.setSql(sql);
    for (int i = 0; i < linhas; ++i) {
        q.setParams(linha(i));
        q.ExecSQL();
    }
    if (!tx.commit()) std::fprintf(stderr, "%s: nothing to commit\n", arquivo);
    db.disconnect();
}

// The shop's year, written straight into the five databases the installation made.
void criaLoja()
{
    const QDate inicio = QDate::currentDate().addDays(-365);
    enche("Aplicativo.vkq",
          QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, APE_CUP, COD_BAR, REF_MER, UNI_MER, VLR_VEN, QTD_EST, "
                         "DEP_MER) VALUES (:c, :n, :a, :b, :r, 'UN', :v, :e, 1)"),
          kProdutos, [](int i) {
              return QVariantMap{{QStringLiteral("c"), i + 1},
                                 {QStringLiteral("n"), QStringLiteral("PRODUTO DE TESTE NUMERO %1 EMBALAGEM").arg(i + 1)},
                                 {QStringLiteral("a"), QStringLiteral("PRODUTO %1").arg(i + 1)},
                                 {QStringLiteral("b"), QStringLiteral("789%1").arg(i + 1, 10, 10, QLatin1Char('0'))},
                                 {QStringLiteral("r"), QStringLiteral("REF%1").arg(i + 1)},
                                 {QStringLiteral("v"), vk::Decimal::fromUnits(1000 + i % 9000, 2)},
                                 {QStringLiteral("e"), vk::Decimal(i % 500)}};
          });
    const int cupons = 365 * kCuponsPorDia;
    enche("Aplicativo.vkq",
          QStringLiteral("INSERT INTO CUPOM_FISCAL (NRO_CUPOM, NRO_CX, DATA_CUPOM, VLR_PRO, SUB_TOT, FORMA_PAG) "
                         "VALUES (:n, 1, :d, :v, :v, 'DINHEIRO')"),
          cupons, [&](int i) {
              return QVariantMap{{QStringLiteral("n"), i + 1},
                                 {QStringLiteral("d"), inicio.addDays(i / kCuponsPorDia)},
                                 {QStringLiteral("v"), vk::Decimal::fromUnits(3 * (1000 + i % 9000), 2)}};
          });
    enche("Aplicativo.vkq",
          QStringLiteral("INSERT INTO ITENSCUPOM (NRO_CUPOM, NRO_CX, NRO_ITEM, COD_MER, QTD_VEN, VLR_UNI, SUB_TOT, DATA_CUPOM) "
                         "VALUES (:n, 1, :i, :m, 1, :v, :v, :d)"),
          cupons * kItensPorCupom, [&](int i) {
              const int cupom = i / kItensPorCupom;
              return QVariantMap{{QStringLiteral("n"), cupom + 1},
                                 {QStringLiteral("i"), i % kItensPorCupom + 1},
                                 {QStringLiteral("m"), (i * 7919) % kProdutos + 1},
                                 {QStringLiteral("v"), vk::Decimal::fromUnits(1000 + cupom % 9000, 2)},
                                 {QStringLiteral("d"), inicio.addDays(cupom / kCuponsPorDia)}};
          });
    // One sale in five on credit, in three instalments; a cash-book entry and an NFC-e per sale.
    enche("RECEBER.VKQ",
          QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_EMI, DATA_VEN, VLR_PAR, "
                         "VLR_SALDO, VLR_TIT, TIPO_OP, NUMERO_OP, COD_EMP) VALUES (:c, :t, :p, 3, :e, :ven, :v, :s, :tit, "
                         "'CUPOM', :op, 1)"),
          cupons / 5 * 3, [&](int i) {
              const int venda = i / 3 * 5;
              const QDate emissao = inicio.addDays(venda / kCuponsPorDia);
              const QDate vencimento = emissao.addDays(30 * (i % 3 + 1));
              const vk::Decimal parcela = vk::Decimal::fromUnits(1000 + venda % 9000, 2);
              return QVariantMap{{QStringLiteral("c"), venda % 5000 + 1},
                                 {QStringLiteral("t"), QString::number(venda + 1)},
                                 {QStringLiteral("p"), i % 3 + 1},
                                 {QStringLiteral("e"), emissao},
                                 {QStringLiteral("ven"), vencimento},
                                 {QStringLiteral("v"), parcela},
                                 {QStringLiteral("s"), vencimento < QDate::currentDate() ? vk::Decimal() : parcela},
                                 {QStringLiteral("tit"), parcela * vk::Decimal(3)},
                                 {QStringLiteral("op"), venda + 1}};
          });
    enche("CAIXAVKQ.VKQ",
          QStringLiteral("INSERT INTO MOV_CAIXA (NRO_MOV, CONTA, HISTORICO, DATA, VALOR, TIPO, MES, ANO, COD_N1) "
                         "VALUES (:n, 1, :h, :d, :v, 'C', :m, :a, 1)"),
          cupons, [&](int i) {
              const QDate d = inicio.addDays(i / kCuponsPorDia);
              return QVariantMap{{QStringLiteral("n"), i + 1},
                                 {QStringLiteral("h"), QStringLiteral("VENDA CUPOM %1").arg(i + 1)},
                                 {QStringLiteral("d"), d},
                                 {QStringLiteral("v"), vk::Decimal::fromUnits(3 * (1000 + i % 9000), 2)},
                                 {QStringLiteral("m"), d.month()},
                                 {QStringLiteral("a"), d.year()}};
          });
    enche("Danfe.vkq",
          QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, RESULTADO, STATUS_NFE, MODELO_NF, CHAVE_NFE, "
                         "DES_STATUS_NFE, DATA_ENVIO, NPROTOCOLO, MEMO_RESP) VALUES (:n, '1', 100, 100, 65, :k, 'Autorizado', "
                         ":d, :p, :r)"),
          cupons, [&](int i) {
              return QVariantMap{{QStringLiteral("n"), i + 1},
                                 {QStringLiteral("k"), QStringLiteral("4326%1").arg(i + 1, 40, 10, QLatin1Char('0'))},
                                 {QStringLiteral("d"), inicio.addDays(i / kCuponsPorDia)},
                                 {QStringLiteral("p"), QStringLiteral("14326%1").arg(i + 1, 10, 10, QLatin1Char('0'))},
                                 {QStringLiteral("r"), QStringLiteral("Autorizado o uso da NF-e; protocolo %1").arg(i + 1)}};
          });
}

// With VORLEN_BENCH_SEM_MARCA set, every timed start finds the shop's databases without their
// structure markers and does the whole structure work, as each start did before the markers:
// the same benchmark measures both.
void apagaMarcasSePedido()
{
    if (qEnvironmentVariableIsEmpty("VORLEN_BENCH_SEM_MARCA")) return;
    for (const char* arquivo : {"Aplicativo.vkq", "RECEBER.VKQ", "CAIXAVKQ.VKQ", "Danfe.vkq"}) {
        vk::db::Database db;
        db.connect(parametrosConexao(banco(arquivo)));
        db.executeImmediate(QStringLiteral("COMMENT ON DATABASE IS NULL"));
        db.disconnect();
    }
}

// The process's processor time so far, user and system, in seconds.
double processador()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Waits until the window server has exposed the shown window, then paints it (offscreen a
// window is exposed when shown).
void naTela(QWidget& w)
{
    QElapsedTimer limite;
    limite.start();
    QCoreApplication::sendPostedEvents();
    while ((!w.windowHandle() || !w.windowHandle()->isExposed()) && limite.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents, 20);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Answers the start's windows as a clerk would: the login with the bench's user, anything else
// acknowledged (and listed, since a start on a shop's data should show none).
struct Balcao : vk::ui::ModalHook {
    QElapsedTimer* relogio = nullptr;
    double login = -1;
    double confirmado = -1;
    double cpuLogin = 0, cpuConfirmado = 0;
    int answer(QDialog& d) override
    {
        if (d.objectName() == QLatin1String("frmLogin")) {
            // On the screen: shown and painted (the posted events; the timers come after).
            d.show();
            naTela(d);
            login = relogio->nsecsElapsed() / 1e9;
            cpuLogin = processador();
            QCoreApplication::processEvents();
            d.findChild<QLineEdit*>(QStringLiteral("edtUsuario"))->setText(QLatin1String(kUsuario));
            d.findChild<QLineEdit*>(QStringLiteral("edtSenha"))->setText(QLatin1String(kSenha));
            confirmado = relogio->nsecsElapsed() / 1e9;
            cpuConfirmado = processador();
            d.findChild<QPushButton*>(QStringLiteral("btnConfirma"))->click();
            return d.result();
        }
        std::fprintf(stderr, "window during the start: %s\n", qPrintable(vk::ui::dialogText(d)));
        return QDialog::Accepted;
    }
};

double melhor(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.front();
}
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

// One start in this process as a clerk sees it, on the shop's databases: prints the moments
// (milliseconds since the epoch) the login window was on the screen and the main window was
// ready after the login's confirmation.
int partida(int argc, char** argv)
{
    AplicacaoVorlen app(argc, argv);
    apagaMarcasSePedido(); // a start run alone (under a profiler) as before the markers
    QElapsedTimer t;
    t.start();
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch();
    Balcao balcao;
    balcao.relogio = &t;
    vk::ui::setModalHook(&balcao);
    vk::shell::OpcoesPrograma o;
    o.copiaAoEncerrar = argc > 2 && qstrcmp(argv[2], "--copia") == 0;
    vk::shell::ProgramaVorlen p;
    if (!p.inicia(o)) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(p.erro()));
        return 1;
    }
    p.principal()->FormActivate();
    naTela(*p.principal());
    const double fim = t.nsecsElapsed() / 1e9;
    const double cpuFim = processador();
    QElapsedTimer fecho;
    fecho.start();
    p.encerra();
    if (!p.copia().ok) std::fprintf(stderr, "backup: %s\n", qPrintable(p.copia().erros.join(QLatin1Char(' '))));
    // The moments, the processor time to the login window and from its confirmation to the main
    // window, and the close-down's time (with its backups when asked), in milliseconds.
    std::printf("%lld %lld %lld %lld %lld %lld\n", inicio + qint64(balcao.login * 1000), inicio + qint64(balcao.confirmado * 1000),
                inicio + qint64(fim * 1000), qint64(balcao.cpuLogin * 1000), qint64((cpuFim - balcao.cpuConfirmado) * 1000),
                fecho.elapsed());
    std::fflush(stdout);
    vk::ui::setModalHook(nullptr);
    return 0;
}

namespace {

// A screen for the starts: Xvfb at 1366x768 with openbox over it, while this object lives.
struct Tela {
    QProcess servidor, gerente;
    QString display;
    Tela()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) return;
        // The server picks a free display and writes its number on the descriptor it is given.
        servidor.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!servidor.waitForStarted(5000)) return;
        QElapsedTimer t;
        t.start();
        while (!servidor.canReadLine() && t.elapsed() < 10000) servidor.waitForReadyRead(200);
        const QByteArray n = servidor.readLine().trimmed();
        if (n.isEmpty()) return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(n));
        gerente.setProcessEnvironment(env);
        gerente.start(openbox, {});
        if (!gerente.waitForStarted(5000)) return;
        QThread::msleep(1000); // the window manager takes the screen
        display = QLatin1Char(':') + QString::fromLatin1(n);
    }
    ~Tela()
    {
        for (QProcess* p : {&gerente, &servidor})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) p->kill();
                p->waitForFinished(1000);
            }
    }
};

struct Partida {
    double login = 0, principal = 0, cpuLogin = 0, cpuPrincipal = 0, fecho = 0;
};

// One start in a new process: offscreen, or on `display` with the X11 platform.
bool partidaNova(const QString& display, bool copia, Partida& r)
{
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    filho.setProcessEnvironment(env);
    QStringList args{QStringLiteral("--partida")};
    if (copia) args << QStringLiteral("--copia");
    apagaMarcasSePedido();
    const qint64 antes = QDateTime::currentMSecsSinceEpoch();
    filho.start(QCoreApplication::applicationFilePath(), args);
    if (!filho.waitForFinished(300000) || filho.exitCode() != 0) return false;
    const QList<QByteArray> m = filho.readAllStandardOutput().trimmed().split(' ');
    if (m.size() != 6) return false;
    r.login = (m[0].toLongLong() - antes) / 1000.0;
    r.principal = (m[2].toLongLong() - m[1].toLongLong()) / 1000.0;
    r.cpuLogin = m[3].toLongLong() / 1000.0;
    r.cpuPrincipal = m[4].toLongLong() / 1000.0;
    r.fecho = m[5].toLongLong() / 1000.0;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--partida") == 0) return partida(argc, argv);
    QTemporaryDir novo;
    qputenv("VORLEN_DATA", novo.path().toUtf8());
    AplicacaoVorlen app(argc, argv);

    vk::shell::OpcoesPrograma smoke;
    smoke.smoke = true;
    smoke.usuario = QLatin1String(kUsuario);
    smoke.senha = QLatin1String(kSenha);
    smoke.empresa = QStringLiteral("Mercado do Bench");
    smoke.copiaAoEncerrar = false;

    // The first start of a new installation: databases, defaults, reference lists, main window.
    QElapsedTimer t;
    t.start();
    {
        vk::shell::ProgramaVorlen p;
        if (!p.inicia(smoke)) {
            std::fprintf(stderr, "first start failed: %s\n", qPrintable(p.erro()));
            return 1;
        }
        p.encerra();
    }
    const double primeira = t.nsecsElapsed() / 1e9;

    // The shop's databases, kept beside the benchmark for the next runs.
    const QString loja = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("loja_bench"));
    const QString marca = QDir(loja).filePath(QStringLiteral("completa_%1").arg(vk::schema::kVersaoAtual));
    qputenv("VORLEN_DATA", loja.toUtf8());
    if (!QFile::exists(marca)) {
        QDir(loja).removeRecursively();
        QDir().mkpath(loja);
        t.restart();
        {
            vk::shell::ProgramaVorlen p; // the installation and its first start
            if (!p.inicia(smoke)) {
                std::fprintf(stderr, "shop's first start failed: %s\n", qPrintable(p.erro()));
                return 1;
            }
            p.encerra();
        }
        criaLoja();
        QFile f(marca);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        std::printf("shop's databases built in %.1f s\n", t.nsecsElapsed() / 1e9);
    }

    vk::shell::OpcoesPrograma o;
    o.copiaAoEncerrar = false;
    constexpr int kVezes = 5;
    std::vector<double> login, principal;
    for (int i = 0; i < kVezes; ++i) {
        Balcao balcao;
        balcao.relogio = &t;
        vk::ui::ModalHook* antes = vk::ui::modalHook();
        vk::ui::setModalHook(&balcao);
        vk::shell::ProgramaVorlen p;
        apagaMarcasSePedido();
        t.restart();
        const bool ok = p.inicia(o);
        if (ok) p.principal()->FormActivate();
        const double fim = t.nsecsElapsed() / 1e9;
        vk::ui::setModalHook(antes);
        if (!ok) {
            std::fprintf(stderr, "start failed: %s\n", qPrintable(p.erro()));
            return 1;
        }
        login.push_back(balcao.login);
        principal.push_back(fim - balcao.confirmado);
        p.encerra();
    }
    // A new process each time, as a clerk starts the program: the engine and libraries load too;
    // offscreen, then on a screen.
    std::vector<Partida> frias;
    for (int i = 0; i < kVezes; ++i) {
        Partida r;
        if (!partidaNova(QString(), false, r)) {
            std::fprintf(stderr, "the start in its own process failed\n");
            return 1;
        }
        frias.push_back(r);
    }
    Tela tela;
    std::vector<Partida> naTelaFrias;
    for (int i = 0; i < kVezes && !tela.display.isEmpty(); ++i) {
        Partida r;
        if (!partidaNova(tela.display, false, r)) {
            std::fprintf(stderr, "the start on the screen failed\n");
            return 1;
        }
        naTelaFrias.push_back(r);
    }
    // The day's first start on this workstation also reads the secondary databases whole.
    double primeiraDoDia = 0;
    {
        QFile::remove(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\conferencia_bancos.ini")));
        Partida r;
        if (!partidaNova(QString(), false, r)) return 1;
        primeiraDoDia = r.principal;
    }
    // The close-down with its backups of the shop's databases.
    Partida comCopia;
    if (!partidaNova(tela.display, true, comCopia)) {
        std::fprintf(stderr, "the start with the close-down's backups failed\n");
        return 1;
    }
    const auto coluna = [](const std::vector<Partida>& v, double Partida::*c) {
        std::vector<double> r;
        for (const Partida& p : v) r.push_back(p.*c);
        return r;
    };
    const std::vector<double> loginFrio = coluna(frias, &Partida::login), principalFrio = coluna(frias, &Partida::principal);
    std::printf("shop: %d products, %d sales with %d items, %d credit instalments, %d cash-book entries, %d NFC-e\n", kProdutos,
                365 * kCuponsPorDia, 365 * kCuponsPorDia * kItensPorCupom, 365 * kCuponsPorDia / 5 * 3, 365 * kCuponsPorDia,
                365 * kCuponsPorDia);
    std::printf("same process, start to the login window: %.3f s (best %.3f, median of %d; goal 0.5 s)\n", mediana(login), melhor(login), kVezes);
    std::printf("same process, login to the main window: %.3f s (best %.3f, median of %d; goal 1 s)\n", mediana(principal), melhor(principal),
                kVezes);
    std::printf("new process, start to the login window: %.3f s (best %.3f, median of %d)\n", mediana(loginFrio), melhor(loginFrio),
                kVezes);
    std::printf("new process, login to the main window: %.3f s (best %.3f, median of %d)\n", mediana(principalFrio),
                melhor(principalFrio), kVezes);
    std::printf("new process, processor time to the login window: %.3f s; login to the main window: %.3f s (medians)\n",
                mediana(coluna(frias, &Partida::cpuLogin)), mediana(coluna(frias, &Partida::cpuPrincipal)));
    if (naTelaFrias.empty()) {
        std::printf("on a screen: not measured (Xvfb and openbox are not installed)\n");
    } else {
        std::printf("on a screen (Xvfb 1366x768, openbox), new process, start to the login window: %.3f s (best %.3f, median of %d; "
                    "goal 0.5 s), processor %.3f s\n",
                    mediana(coluna(naTelaFrias, &Partida::login)), melhor(coluna(naTelaFrias, &Partida::login)), kVezes,
                    mediana(coluna(naTelaFrias, &Partida::cpuLogin)));
        std::printf("on a screen (Xvfb 1366x768, openbox), new process, login to the main window: %.3f s (best %.3f, median of %d; "
                    "goal 1 s), processor %.3f s\n",
                    mediana(coluna(naTelaFrias, &Partida::principal)), melhor(coluna(naTelaFrias, &Partida::principal)), kVezes,
                    mediana(coluna(naTelaFrias, &Partida::cpuPrincipal)));
    }
    std::printf("close-down with the backups of the shop's databases%s: %.3f s\n",
                tela.display.isEmpty() ? "" : " (on the screen, its progress on the splash)", comCopia.fecho);
    std::printf("new process, the day's first start (secondary databases read whole), login to the main window: %.3f s\n",
                primeiraDoDia);
    std::printf("first start of a new installation (five databases, defaults, lists): %.3f s\n", primeira);
    return 0;
}
