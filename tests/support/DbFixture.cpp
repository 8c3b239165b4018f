#include "DbFixture.h"

#include <data/Aviso.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <platform/os/Secrets.h>
#include <platform/ui/ModalDoor.h>
#include <schema/Creator.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QFile>
#include <map>

class Tger_uteis;
class TfrmFuncoesAplicativo;
extern Tger_uteis* ger_uteis;
extern TfrmFuncoesAplicativo* frmFuncoesAplicativo;

namespace vk::test {

using vk::schema::DbKind;

namespace {

// The templates are shared by every test process of a run (each test runs in a process of its
// own): they live in a folder named after a digest of the structure and its version, so a changed structure
// gets new templates, and they are made once under a lock.
QString templateFolder()
{
    QCryptographicHash digest(QCryptographicHash::Sha1);
    digest.addData(QByteArray::number(vk::schema::kVersaoAtual)); // the version a new database records
    for (DbKind k : {DbKind::Gerencia, DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe}) {
        for (const QString& sql : vk::schema::structureStatements(k)) digest.addData(sql.toUtf8());
        for (const vk::schema::SeedDef& seed : vk::schema::structure().seeds)
            if (seed.db == k) digest.addData(QByteArray(seed.sql));
    }
    const QString root = qEnvironmentVariableIsSet("VORLEN_TEST_TEMPLATES")
                             ? qEnvironmentVariable("VORLEN_TEST_TEMPLATES")
                             : QCoreApplication::applicationDirPath() + QStringLiteral("/test-templates");
    return QDir(root).filePath(QString::fromLatin1(digest.result().toHex().left(16)));
}

} // namespace

QString templateDatabase(DbKind kind)
{
    static const QString folder = templateFolder();
    static std::map<DbKind, QString> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QString::fromLatin1(vk::schema::kindName(kind)) + QStringLiteral(".vkq"));
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.lock()) throw std::runtime_error("could not lock the template folder");
    if (!QFile::exists(path)) {
        const QString building = path + QStringLiteral(".novo");
        QFile::remove(building);
        vk::db::ConnectParams params = parametrosConexao(building);
        params.forcedWrites = 0; // tests need no synchronous writes
        vk::schema::createDatabase(kind, params);
        if (!QFile::rename(building, path)) throw std::runtime_error("could not keep the template database");
    }
    made[kind] = path;
    return path;
}

QString copiaDoModelo(DbKind kind, const QString& pasta)
{
    const QString destino = QDir(pasta).filePath(QString::fromLatin1(vk::schema::kindName(kind)) + QStringLiteral(".vkq"));
    QFile::remove(destino);
    if (!QFile::copy(templateDatabase(kind), destino)) throw std::runtime_error("could not copy the template database");
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    return destino;
}

bool DbFixture::bancosDoPai()
{
    return !qEnvironmentVariableIsEmpty("VORLEN_TESTE_BANCOS");
}

void DbFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    // A child works in its parent's folder; its own goes at once, as a killed child never
    // removes it.
    if (bancosDoPai()) m_dir.remove();
    m_pasta = bancosDoPai() ? qEnvironmentVariable("VORLEN_TESTE_BANCOS") : m_dir.path();
    m_oldData = qgetenv("VORLEN_DATA");
    qputenv("VORLEN_DATA", QDir(m_pasta).filePath(QStringLiteral("C")).toUtf8());
    QDir().mkpath(QDir(m_pasta).filePath(QStringLiteral("C")));
    // Each test is an installation with its own key for the passwords it keeps.
    vk::os::createSecretKey();
}

void DbFixture::TearDown()
{
    if (m_oldData.isEmpty()) qunsetenv("VORLEN_DATA");
    else qputenv("VORLEN_DATA", m_oldData);
}

QString DbFixture::database(DbKind kind, const QString& name)
{
    const QString file = QDir(m_pasta).filePath(
        (name.isEmpty() ? QString::fromLatin1(vk::schema::kindName(kind)) : name) + QStringLiteral(".vkq"));
    if (!QFile::exists(file)) {
        const QString tpl = templateDatabase(kind);
        if (!QFile::copy(tpl, file)) throw std::runtime_error("could not copy the template database");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    return file;
}

std::unique_ptr<vk::db::Database> DbFixture::connect(const QString& path)
{
    auto db = std::make_unique<vk::db::Database>();
    db->connect(parametrosConexao(path));
    return db;
}

void DataModulesFixture::SetUp()
{
    DbFixture::SetUp();
    gerenciaPath = database(DbKind::Gerencia);
    aplicativoPath = database(DbKind::Aplicativo);

    if (!bancosDoPai()) {
        auto db = connect(gerenciaPath);
        vk::db::Query q(*db);
        q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, UF) VALUES (1, 'Loja Teste', '12.345.678/0001-90', 'RS')"));
        q.ExecSQL();
        q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_A', 1, '', :p)"));
        q.setParam(QStringLiteral("p"), aplicativoPath);
        q.ExecSQL();
        q.Close();
        ASSERT_TRUE(db->transaction().commit());
    }
    DataModulesFixture::reabreModulos();
}

void DataModulesFixture::reabreModulos()
{
    gerencia = std::make_unique<TdtmGerencia>();
    dtmGerencia = gerencia.get();
    gerencia->mainDb.connect(parametrosConexao(gerenciaPath));
    gerencia->CarregaEmpresas(1);
    gerencia->Usuario = QStringLiteral("TESTE");

    // The data layer's notices as the program shows them: the scripted dialogs see them.
    vk::dados::avisoHook = [](const QString& texto) { vk::ui::ShowMessage(texto); };
    pathIB = std::make_unique<TfrmPathIB>(*gerencia);
    frmPathIB = pathIB.get();
    config = std::make_unique<ConfigGeralStore>([] { return dtmAplicativo; }); // the wiring, as the program sets it
    configGeral = config.get();
    aplicativo = std::make_unique<TdtmAplicativo>(*pathIB);
    dtmAplicativo = aplicativo.get();
}

void DataModulesFixture::fechaModulos()
{
    aplicativo.reset();
    dtmAplicativo = nullptr;
    configGeral = nullptr;
    config.reset();
    frmPathIB = nullptr;
    pathIB.reset();
    dtmGerencia = nullptr;
    gerencia.reset();
    vk::dados::avisoHook = nullptr;
}

void DataModulesFixture::TearDown()
{
    DataModulesFixture::fechaModulos();
    DbFixture::TearDown();
}

Contexto DataModulesFixture::contexto() const
{
    Contexto c;
    c.aplicativo = aplicativo.get();
    c.gerencia = gerencia.get();
    c.config = config.get();
    // The window dress and the library a test sets up, found when used as the program's are.
    c.emUso = [] {
        Contexto w;
        w.dialogos = ger_uteis;
        w.funcoes = frmFuncoesAplicativo;
        return w;
    };
    return c;
}

std::unique_ptr<TdtmAplicativo> DataModulesFixture::segundaEstacao()
{
    auto other = std::make_unique<TdtmAplicativo>(*pathIB);
    dtmAplicativo = aplicativo.get(); // the first workstation stays the program's own
    return other;
}

} // namespace vk::test
