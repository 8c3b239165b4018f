#include "PrimeiroDia.h"

#include "tests/fiscal/ProcessoEmissor.h"
#include "tests/support/QtApp.h"
#include "tests/support/RegistroTef.h"

#include <data/TransacaoCurta.h>
#include <data/dtmAplicativo.h>
#include <devices/frontend/Espera.h>
#include <platform/db/Query.h>
#include <pos/counter/frmFrenteBD.h>
#include <platform/os/Drives.h>
#include <shell/Instalacao.h>
#include <shell/Programa.h>
#include <shell/frmPrincipal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The day is worked on a shop's screen of 1366x768, not on the 800x600 the offscreen platform
// gives by default: set before the test program makes its application (children inherit it).
const bool kTelaDaLoja = [] {
    const QByteArray plataforma = qgetenv("QT_QPA_PLATFORM");
    if (!plataforma.isEmpty() && plataforma != "offscreen") return false;
    const QByteArray tela = vk::test::offscreen1366x768(QDir::tempPath());
    if (!tela.isEmpty()) qputenv("QT_QPA_PLATFORM", tela);
    return !tela.isEmpty();
}();

// The receipt printer is a pseudo-terminal read as the bytes come: the pauses a real printer
// needs (half a second after each command the counter sends it) are not waited, in this program
// and in the children it starts.
const bool kImpressoraSemPausa = [] {
    vk::dispositivos::defineEsperaImpressora([](int) {});
    return true;
}();

// The key of a kept state: what makes it, as files with their size and time of change (the
// build's libraries, as a rebuilt library is not linked into the programs again, and the
// programs beside the test programs and the program's own, the peers among them), today's date
// (the day's sales carry it) and the rule the windows' writes run under. The same in every
// process of a build, whatever it loaded before.
QString chaveDoEstadoGuardado()
{
    const QDir testes(QCoreApplication::applicationDirPath());
    QStringList arquivos;
    QDirIterator bibliotecas(testes.filePath(QStringLiteral("..")), {QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files,
                             QDirIterator::Subdirectories);
    while (bibliotecas.hasNext()) arquivos << QDir::cleanPath(bibliotecas.next());
    for (const QString& pasta : {testes.path(), testes.filePath(QStringLiteral("../shell"))})
        for (const QFileInfo& f : QDir(pasta).entryInfoList(QDir::Files | QDir::Executable))
            arquivos << QDir::cleanPath(f.absoluteFilePath());
    arquivos.removeDuplicates();
    arquivos.sort();
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QString& a : arquivos) {
        const QFileInfo f(a);
        h.addData((testes.relativeFilePath(a) + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ')
                   + QString::number(f.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n'))
                      .toUtf8());
    }
    h.addData(QDate::currentDate().toString(Qt::ISODate).toLatin1());
    h.addData(qgetenv("VORLEN_ESCRITAS_SEM_OPERACAO"));
    return QString::fromLatin1(h.result().toHex().left(16));
}

// Copies a folder's files and folders into another (made when missing), over what is there.
bool copiaPasta(const QString& de, const QString& para)
{
    QDir().mkpath(para);
    QDirIterator it(de, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(f.filePath()));
        if (f.isDir()) {
            if (!QDir().mkpath(destino)) return false;
            continue;
        }
        QFile::remove(destino);
        if (!QFile::copy(f.filePath(), destino)) return false;
        QFile::setPermissions(destino, f.permissions() | QFile::WriteOwner);
    }
    return true;
}

QByteArray leArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool gravaArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

// Kept databases name the folder of the test that made them where a path was typed (the
// emitter's exchange folders): this test's folder takes its place in every text column, as if
// the work had been done here.
void trocaPastaNosBancos(const QString& dados, const QString& antiga, const QString& nova)
{
    QDirIterator it(dados, {QStringLiteral("*.vkq"), QStringLiteral("*.VKQ")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        vk::db::Database db;
        db.connect(parametrosConexao(it.next()));
        QStringList comandos;
        {
            vk::db::Query q(db,
                            QStringLiteral("SELECT TRIM(rf.RDB$RELATION_NAME), TRIM(rf.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS rf "
                                           "JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                                           "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                           "WHERE COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL AND f.RDB$COMPUTED_BLR IS NULL "
                                           "AND ((f.RDB$FIELD_TYPE IN (14, 37) AND f.RDB$CHARACTER_LENGTH >= :t) "
                                           "OR (f.RDB$FIELD_TYPE = 261 AND f.RDB$FIELD_SUB_TYPE = 1))"),
                            {{QStringLiteral("t"), antiga.size()}});
            for (q.Open(); !q.Eof(); q.Next())
                comandos << QStringLiteral("UPDATE \"%1\" SET \"%2\" = REPLACE(\"%2\", :a, :n) WHERE \"%2\" CONTAINING :a")
                                .arg(q.value(0).toString(), q.value(1).toString());
        }
        for (const QString& c : comandos) {
            vk::db::Query u(db, c, {{QStringLiteral("a"), antiga}, {QStringLiteral("n"), nova}});
            u.ExecSQL();
        }
        EXPECT_TRUE(db.transaction().commit());
        db.disconnect();
    }
}

} // namespace

namespace vk::test {

void PrimeiroDia::SetUp()
{
    DbFixture::SetUp();
    // The windows run under the program's rule: a write outside an operation is refused (a
    // developer's survey only notes it).
    if (qEnvironmentVariableIsEmpty("VORLEN_ESCRITAS_SEM_OPERACAO"))
        vk::dados::defineEscritaSemOperacao(vk::dados::EscritaSemOperacao::Recusada);
    // The makers' printer libraries are the simulator; its memory is a file of the test's own.
    m_simuladorAntes = qgetenv("VORLEN_SIMULADOR");
    qputenv("VORLEN_SIMULADOR", QDir(folder()).filePath(QStringLiteral("simulador_impressora.txt")).toLocal8Bit());
    iniciaPeers();
}

void PrimeiroDia::usaPastaDeInstalacao()
{
    // The installation's program folder: the program's own files only.
    const QString pasta = QDir(folder()).filePath(QStringLiteral("instalacao"));
    QDir().mkpath(pasta);
    const QDir origem(QCoreApplication::applicationDirPath() + QStringLiteral("/../shell"));
    for (const QFileInfo& f : origem.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (f.fileName() != QLatin1String("vorlen.conf")) QFile::link(f.absoluteFilePath(), QDir(pasta).filePath(f.fileName()));
    QFile conf(QDir(pasta).filePath(QStringLiteral("vorlen.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    QFile base(origem.filePath(QStringLiteral("vorlen.conf")));
    if (base.open(QIODevice::ReadOnly)) conf.write(base.readAll());
    // The makers' libraries are out of reach (the test programs' folder holds their
    // simulator); the machine's serial port COM1 is where its receipt printer is plugged.
    conf.write("\n[bibliotecas]\nBEMAFI32=/nao/instalada/libBEMAFI32.so\n[portas]\nCOM1=" + impressora->escravo.toLocal8Bit() + '\n');
    conf.close();
    vk::os::setProgramFolder(pasta);
}

void PrimeiroDia::TearDown()
{
    bancosAbertos.fecha();
    if (programa) programa.reset();
    paraPeers();
    vk::os::setProgramFolder(QString());
    if (m_simuladorAntes.isEmpty()) qunsetenv("VORLEN_SIMULADOR");
    else qputenv("VORLEN_SIMULADOR", m_simuladorAntes);
    vk::dados::defineEscritaSemOperacao(vk::dados::EscritaSemOperacao::Registrada);
    DbFixture::TearDown();
}

void PrimeiroDia::primeiroDia()
{
    passo1_PrimeiroInicio();
    ASSERT_FALSE(HasFatalFailure());
    passo2_Configuracoes();
    ASSERT_FALSE(HasFatalFailure());
    passo3_Cadastros();
    ASSERT_FALSE(HasFatalFailure());
    passo4_AberturaCaixa();
    ASSERT_FALSE(HasFatalFailure());
    passo5_VendaBalcao();
    ASSERT_FALSE(HasFatalFailure());
    passo6_VendasSeguintes();
    ASSERT_FALSE(HasFatalFailure());
    passo7_FechamentoEReinicio();
}

bool PrimeiroDia::copiaGuardado(const QString& nome, const std::function<void(const std::function<void()>& guarda)>& faz,
                                bool sempreFaz)
{
    const QString raiz = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("estados_guardados"));
    const QString chave = nome + QLatin1Char('-') + chaveDoEstadoGuardado();
    const QDir guardado(QDir(raiz).filePath(chave));
    const QString dados = QDir(folder()).filePath(QStringLiteral("C")); // drive C: of the test
    if (sempreFaz && guardado.exists()) {
        faz([] {});
        return false;
    }
    if (!guardado.exists()) {
        // The first test to get here makes it; a test that finds it being made does the work
        // whole itself, which costs no more than waiting.
        QDir().mkpath(raiz);
        QLockFile trava(QDir(raiz).filePath(chave + QStringLiteral(".lock")));
        trava.setStaleLockTime(0);
        if (!trava.tryLock(0)) {
            faz([] {});
            return false;
        }
        if (!guardado.exists()) {
            const QString novo = guardado.path() + QStringLiteral(".novo");
            QDir(novo).removeRecursively();
            bool copiado = false;
            faz([&] {
                copiado = copiaPasta(dados, QDir(novo).filePath(QStringLiteral("C")))
                    && gravaArquivo(QDir(novo).filePath(QStringLiteral("roteiro_emissor.txt")), leArquivo(roteiroEmissor))
                    && gravaArquivo(QDir(novo).filePath(QStringLiteral("roteiro_tef.txt")), leArquivo(roteiroTef))
                    && gravaArquivo(QDir(novo).filePath(QStringLiteral("caixa.txt")), QByteArray::number(numeroCaixa))
                    && gravaArquivo(QDir(novo).filePath(QStringLiteral("pasta.txt")), folder().toUtf8());
            });
            // Only what held throughout is kept. What earlier builds kept under this name goes
            // once no run can be copying it any more (a run ends within two hours).
            if (copiado && !HasFailure()) {
                QDir().rename(novo, guardado.path());
                const QDateTime antigo = QDateTime::currentDateTime().addSecs(-2 * 3600);
                for (const QFileInfo& velho : QDir(raiz).entryInfoList({nome + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
                    if (velho.fileName() != chave && velho.lastModified() < antigo) QDir(velho.filePath()).removeRecursively();
            } else {
                QDir(novo).removeRecursively();
            }
            return false;
        }
    }
    // The data folder as it was kept, and the peers' scripts as they were then.
    EXPECT_TRUE(copiaPasta(guardado.filePath(QStringLiteral("C")), dados));
    trocaPastaNosBancos(dados, QString::fromUtf8(leArquivo(guardado.filePath(QStringLiteral("pasta.txt")))), folder());
    EXPECT_TRUE(gravaArquivo(roteiroEmissor, leArquivo(guardado.filePath(QStringLiteral("roteiro_emissor.txt")))));
    iniciaGerenciadorTef(QString::fromUtf8(leArquivo(guardado.filePath(QStringLiteral("roteiro_tef.txt")))));
    numeroCaixa = leArquivo(guardado.filePath(QStringLiteral("caixa.txt"))).toInt();
    return true;
}

void PrimeiroDia::depoisDoPrimeiroDia(bool inteiro)
{
    // Kept while step 7 has the program closed; started again as step 7 does.
    const bool copiado = copiaGuardado(
        QStringLiteral("primeiro_dia"),
        [this](const std::function<void()>& guarda) {
            comProgramaFechado = guarda;
            primeiroDia();
            comProgramaFechado = nullptr;
        },
        inteiro);
    if (copiado && !HasFatalFailure()) iniciaPrograma(false);
}

// --- the program -------------------------------------------------------------------------------

void PrimeiroDia::iniciaPrograma(bool primeiraVez, const std::function<void()>& aposLogin)
{
    if (primeiraVez)
        dialogs.expect(QStringLiteral("Primeira execução"))
            .fill(QStringLiteral("edtEmpresa"), QLatin1String(kEmpresa))
            .fill(QStringLiteral("edtUsuario"), QLatin1String(kUsuario))
            .fill(QStringLiteral("edtSenha"), QLatin1String(kSenha))
            .fill(QStringLiteral("edtConfirma"), QLatin1String(kSenha))
            .inspect([this](QDialog& d) { foto(d, QStringLiteral("passo1_primeira_execucao")); })
            .click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Acesso ao sistema"))
        .fill(QStringLiteral("edtUsuario"), QLatin1String(kUsuario))
        .fill(QStringLiteral("edtSenha"), QLatin1String(kSenha))
        .click(QStringLiteral("Confirma"));
    if (primeiraVez)
        dialogs.expect(QStringLiteral("Dados da empresa"))
            .fill(QStringLiteral("edtEndereco"), QStringLiteral("Rua do Comércio, 150"))
            .fill(QStringLiteral("edtBairro"), QStringLiteral("Centro"))
            .fill(QStringLiteral("edtCidade"), QStringLiteral("Ijuí"))
            .inspect([](QDialog& d) { d.findChild<QComboBox*>(QStringLiteral("cbUf"))->setCurrentText(QStringLiteral("RS")); })
            .fill(QStringLiteral("edtCep"), QStringLiteral("98700-000"))
            .fill(QStringLiteral("edtFone1"), QStringLiteral("(55) 3332-1234"))
            .fill(QStringLiteral("edtCnpj"), QLatin1String(kCnpj))
            .inspect([this](QDialog& d) { foto(d, QStringLiteral("passo1_dados_da_empresa")); })
            .click(QStringLiteral("Salvar"));
    if (aposLogin) aposLogin();
    programa = std::make_unique<vk::shell::ProgramaVorlen>();
    vk::shell::OpcoesPrograma o;
    ASSERT_TRUE(programa->inicia(o)) << programa->erro().toStdString();
    ASSERT_NE(frmPrincipal, nullptr);
    frmPrincipal->setWindowState(Qt::WindowNoState);
    frmPrincipal->resize(1366, 768);
    QCoreApplication::processEvents();
    bancosAbertos.abre(vk::os::localPath(vk::shell::kPastaBancos));
}

void PrimeiroDia::encerraPrograma()
{
    ASSERT_TRUE(programa);
    bancosAbertos.fecha();
    programa->encerra();
}

void PrimeiroDia::abreJanela(const QString& itemMenu, const std::function<void(QDialog&)>& trabalho)
{
    ASSERT_NE(frmPrincipal, nullptr);
    QAction* acao = frmPrincipal->acao(itemMenu);
    ASSERT_NE(acao, nullptr) << itemMenu.toStdString();
    ASSERT_TRUE(acao->isEnabled()) << itemMenu.toStdString() << " is not available";
    ASSERT_TRUE(acao->isVisible()) << itemMenu.toStdString() << " is hidden from the administrator";
    const int antes = dialogs.pending();
    dialogs.inspect([trabalho](QDialog& janela) { trabalho(janela); }).respond([](QDialog& d) { return d.result(); });
    acao->trigger(); // the menu item as the user picks it
    ASSERT_EQ(dialogs.pending(), antes) << itemMenu.toStdString() << ": an expected window did not open";
}

void PrimeiroDia::abreFrente(const std::function<void(TfrmFrenteBD&)>& trabalho)
{
    abreJanela(QStringLiteral("PDV1"), [&](QDialog& j) {
        auto* frente = qobject_cast<TfrmFrenteBD*>(&j);
        ASSERT_NE(frente, nullptr);
        // The first activation runs from the event loop once the window is up.
        for (int i = 0; i < 20 && frente->PrimeiraAtivacao; ++i) QCoreApplication::processEvents();
        EXPECT_FALSE(frente->PrimeiraAtivacao);
        trabalho(*frente);
        if (frente->isVisible()) clica(*frente, QStringLiteral("btnSair"));
    });
}

void PrimeiroDia::itemDaJanela(QWidget& janela, const QString& nomeDaAcao)
{
    auto* a = janela.findChild<QAction*>(nomeDaAcao);
    ASSERT_NE(a, nullptr) << "no menu item " << nomeDaAcao.toStdString();
    ASSERT_TRUE(a->isVisible() && a->isEnabled()) << nomeDaAcao.toStdString() << " cannot be picked";
    a->trigger();
}

void PrimeiroDia::esperaJanela(const QString& texto, const std::function<void(QDialog&)>& trabalho)
{
    dialogs.expect(texto).inspect([trabalho](QDialog& janela) { trabalho(janela); }).respond([](QDialog& d) { return d.result(); });
}

void PrimeiroDia::esperaPreviaEmPdf(const QString& nomeFoto, const QString& pdf)
{
    esperaJanela(QString(), [this, nomeFoto, pdf](QDialog& previa) {
        foto(previa, nomeFoto);
        esperaJanela(QStringLiteral("Salvar PDF"), [pdf](QDialog& arquivo) {
            auto* nome = arquivo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(nome, nullptr);
            digita(nome, pdf, Qt::Key_Return);
        });
        clica(previa, QStringLiteral("btnPdf"));
        clica(previa, QStringLiteral("btnFechar"));
    });
}

// --- typing and clicking -------------------------------------------------------------------------

void PrimeiroDia::digita(QWidget* campo, const QString& texto, int tecla)
{
    ASSERT_NE(campo, nullptr);
    ASSERT_TRUE(campo->isEnabled()) << campo->objectName().toStdString() << " is disabled";
    // The window the user types in is the active one: leaving a field ends its edit.
    QApplication::setActiveWindow(campo->window());
    campo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(campo)) {
        ASSERT_FALSE(e->isReadOnly()) << campo->objectName().toStdString() << " is read-only";
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(campo)) {
        m->selectAll();
        QTest::keyClick(m, Qt::Key_Delete);
    }
    // Key by key as typed: a line break is Enter, a letter outside ASCII comes as its text.
    for (const QChar c : texto) {
        if (c == QLatin1Char('\r')) continue;
        if (c == QLatin1Char('\n')) QTest::keyClick(campo, Qt::Key_Return);
        else if (c.unicode() < 128) QTest::keyClicks(campo, QString(c));
        else QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    if (tecla) QTest::keyClick(campo, Qt::Key(tecla));
}

void PrimeiroDia::digita(QWidget& janela, const QString& nome, const QString& texto, int tecla)
{
    digita(campo<QWidget>(janela, nome), texto, tecla);
}

void PrimeiroDia::clica(QAbstractButton* botao)
{
    ASSERT_NE(botao, nullptr);
    ASSERT_TRUE(botao->isEnabled()) << botao->objectName().toStdString() << " is disabled";
    // A check box or radio button takes the click on its box, at its left.
    const bool caixa = botao->isCheckable() && !qobject_cast<QPushButton*>(botao);
    QTest::mouseClick(botao, Qt::LeftButton, {}, caixa ? QPoint(8, botao->height() / 2) : QPoint());
}

void PrimeiroDia::clica(QWidget& janela, const QString& nomeOuTexto)
{
    QAbstractButton* b = janela.findChild<QAbstractButton*>(nomeOuTexto);
    if (!b)
        for (QAbstractButton* c : janela.findChildren<QAbstractButton*>())
            if (c->isVisible() && c->text().remove(QLatin1Char('&')).trimmed() == nomeOuTexto) {
                b = c;
                break;
            }
    ASSERT_NE(b, nullptr) << "no button " << nomeOuTexto.toStdString() << " in " << janela.objectName().toStdString();
    clica(b);
}

void PrimeiroDia::escolhe(QWidget& janela, const QString& nome, const QString& texto)
{
    escolhe(campo<QComboBox>(janela, nome), texto);
}

void PrimeiroDia::escolhe(QComboBox* c, const QString& texto)
{
    ASSERT_NE(c, nullptr);
    const QString nome = c->objectName();
    int i = c->findText(texto, Qt::MatchStartsWith);
    if (i < 0) i = c->findText(texto, Qt::MatchContains);
    ASSERT_GE(i, 0) << "no item " << texto.toStdString() << " in " << nome.toStdString();
    c->setFocus();
    c->setCurrentIndex(i);
    c->activated(i);
    QTest::keyClick(c, Qt::Key_Tab);
}

// --- pictures ----------------------------------------------------------------------------------

QString PrimeiroDia::pastaFotos() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(pastaDasFotos);
}

void PrimeiroDia::foto(QWidget& janela, const QString& nome)
{
    QDir().mkpath(pastaFotos());
    QWidget& topo = *janela.window();
    if (topo.width() > 1366 || topo.height() > 768) topo.resize(qMin(topo.width(), 1366), qMin(topo.height(), 768));
    QCoreApplication::processEvents();
    EXPECT_TRUE(topo.grab().save(QDir(pastaFotos()).filePath(nome + QStringLiteral(".png")))) << nome.toStdString();
}

// --- the databases -------------------------------------------------------------------------------

QString PrimeiroDia::bancoArquivo(const QString& arquivo)
{
    return QDir(vk::os::localPath(vk::shell::kPastaBancos)).filePath(arquivo);
}

QList<QVariantList> PrimeiroDia::linhasSql(const QString& arquivo, const QString& sql, const QVariantMap& parametros)
{
    // A connection per question: it sees every commit so far and holds nothing afterwards.
    vk::db::Database db;
    db.connect(parametrosConexao(bancoArquivo(arquivo)));
    QList<QVariantList> linhas;
    {
        vk::db::Query q(db, sql, parametros);
        for (q.Open(); !q.Eof(); q.Next()) {
            QVariantList l;
            for (int i = 0; i < q.FieldCount(); ++i) l << q.value(i);
            linhas << l;
        }
    }
    db.disconnect();
    return linhas;
}

QVariant PrimeiroDia::valorSql(const QString& arquivo, const QString& sql, const QVariantMap& parametros)
{
    const auto l = linhasSql(arquivo, sql, parametros);
    return l.isEmpty() || l.first().isEmpty() ? QVariant() : l.first().first();
}

// --- the peers -----------------------------------------------------------------------------------

void PrimeiroDia::iniciaPeers()
{
    // The program folder of the installation: the build's files, and a vorlen.conf that maps the
    // serial ports to the pseudo-terminals.
    impressora = std::make_unique<TerminalImpressora>();
    ASSERT_TRUE(impressora->ok());
    balanca = std::make_unique<BalancaSimulada>('T', QByteArray("\x02" "01,250" "\x03", 8));
    ASSERT_FALSE(balanca->escravo.isEmpty());
    pastaPrograma = QDir(folder()).filePath(QStringLiteral("programa"));
    QDir().mkpath(pastaPrograma);
    const QDir origem(QCoreApplication::applicationDirPath());
    for (const QFileInfo& f : origem.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        if (f.fileName() != QLatin1String("vorlen.conf"))
            QFile::link(f.absoluteFilePath(), QDir(pastaPrograma).filePath(f.fileName()));
    QFile conf(QDir(pastaPrograma).filePath(QStringLiteral("vorlen.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    QFile base(origem.filePath(QStringLiteral("vorlen.conf")));
    if (base.open(QIODevice::ReadOnly)) conf.write(base.readAll());
    // The receipt printer's library is the program's own (ESC/POS on the port), not the simulator.
    conf.write("\n[bibliotecas]\nMP2032=" + origem.filePath(QStringLiteral("../shell/libMP2032.so")).toLocal8Bit());
    conf.write("\n[portas]\nCOM1=" + impressora->escravo.toLocal8Bit() + "\nCOM2=" + balanca->escravo.toLocal8Bit() + '\n');
    conf.close();
    vk::os::setProgramFolder(pastaPrograma);

    // The emitter's stand-in on its communication folder.
    pastaEmissor = QDir(folder()).filePath(QStringLiteral("emissor/com/"));
    QDir().mkpath(pastaEmissor + QStringLiteral("-fil"));
    QDir().mkpath(pastaEmissor + QStringLiteral("-resp"));
    roteiroEmissor = QDir(folder()).filePath(QStringLiteral("emissor/roteiro.txt"));
    nfe::iniciaProcessoEmissor(emissor, pastaEmissor, roteiroEmissor);

    // The fake TEF manager on the PayGo exchange folders.
    raizTef = vk::os::localPath(QStringLiteral("C:\\TEF_DIAL"));
    QDir().mkpath(raizTef);
    roteiroTef = QDir(folder()).filePath(QStringLiteral("tef_roteiro.txt"));
    registroTef = QDir(folder()).filePath(QStringLiteral("tef_registro.txt"));
    iniciaGerenciadorTef();
}

void PrimeiroDia::usaPeersDoPai()
{
    // The parent's program folder (its vorlen.conf maps the parent's terminals), emitter and
    // TEF manager, by the paths iniciaPeers gave them.
    pastaPrograma = QDir(folder()).filePath(QStringLiteral("programa"));
    vk::os::setProgramFolder(pastaPrograma);
    pastaEmissor = QDir(folder()).filePath(QStringLiteral("emissor/com/"));
    roteiroEmissor = QDir(folder()).filePath(QStringLiteral("emissor/roteiro.txt"));
    raizTef = vk::os::localPath(QStringLiteral("C:\\TEF_DIAL"));
    roteiroTef = QDir(folder()).filePath(QStringLiteral("tef_roteiro.txt"));
    registroTef = QDir(folder()).filePath(QStringLiteral("tef_registro.txt"));
    gerenciadorDoPai = true;
}

void PrimeiroDia::iniciaGerenciadorTef(const QString& roteiro)
{
    // Two managers on one exchange folder would race for each request.
    if (gerenciadorDoPai) return;
    if (gerenciadorTef) {
        gerenciadorTef->kill();
        gerenciadorTef->waitForFinished();
    }
    QFile f(roteiroTef);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(roteiro.toUtf8());
    f.close();
    QFile::remove(registroTef);
    gerenciadorTef = std::make_unique<QProcess>();
    gerenciadorTef->setProcessChannelMode(QProcess::ForwardedChannels);
    gerenciadorTef->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }); // never outlives a crashed test
    gerenciadorTef->start(QCoreApplication::applicationDirPath() + QStringLiteral("/gerenciador_tef"),
                          {QStringLiteral("--raiz"), raizTef, QStringLiteral("--roteiro"), roteiroTef, QStringLiteral("--registro"), registroTef});
    ASSERT_TRUE(gerenciadorTef->waitForStarted());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000 && !QFile::exists(registroTef)) QThread::msleep(5);
    ASSERT_TRUE(QFile::exists(registroTef)) << "the fake TEF manager did not start";
}

QList<QMap<QString, QString>> PrimeiroDia::pedidosTef() const
{
    return pedidosDoRegistroTef(registroTef, gerenciadorTef && gerenciadorTef->state() == QProcess::Running ? raizTef : QString());
}

void PrimeiroDia::linhaEmissor(const QString& chave, const QString& valor)
{
    nfe::linhaDoRoteiro(roteiroEmissor, chave, valor);
}

void PrimeiroDia::paraPeers()
{
    nfe::paraProcessoEmissor(emissor, roteiroEmissor);
    if (gerenciadorTef) {
        gerenciadorTef->kill();
        gerenciadorTef->waitForFinished();
        gerenciadorTef.reset();
    }
    balanca.reset();
    impressora.reset();
}

} // namespace vk::test
