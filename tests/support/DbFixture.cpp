#include "DbFixture.h"

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>
#include <schema/Creator.h>

#include <QDir>
#include <QFile>
#include <map>

namespace vk::test {

using vk::schema::DbKind;

QString templateDatabase(DbKind kind)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorlen-templates-XXXXXX"));
    static std::map<DbKind, QString> made;
    auto it = made.find(kind);
    if (it != made.end()) return it->second;
    const QString path = dir.filePath(QString::fromLatin1(vk::schema::kindName(kind)) + QStringLiteral(".fdb"));
    vk::schema::createDatabase(kind, parametrosConexao(path));
    made[kind] = path;
    return path;
}

void DbFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_oldData = qgetenv("VORLEN_DATA");
    qputenv("VORLEN_DATA", QDir(m_dir.path()).filePath(QStringLiteral("C")).toUtf8());
    QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("C")));
}

void DbFixture::TearDown()
{
    if (m_oldData.isEmpty()) qunsetenv("VORLEN_DATA");
    else qputenv("VORLEN_DATA", m_oldData);
}

QString DbFixture::database(DbKind kind, const QString& name)
{
    const QString file = QDir(m_dir.path()).filePath(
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

    gerencia = std::make_unique<TdtmGerencia>();
    dtmGerencia = gerencia.get();
    gerencia->mainDb.connect(parametrosConexao(gerenciaPath));
    vk::db::Query q(gerencia->mainDb);
    q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME, CNPJ, UF) VALUES (1, 'Loja Teste', '12.345.678/0001-90', 'RS')"));
    q.ExecSQL();
    q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES ('IBVORLEN_A', 1, '', :p)"));
    q.setParam(QStringLiteral("p"), aplicativoPath);
    q.ExecSQL();
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    gerencia->CarregaEmpresas(1);
    gerencia->Usuario = QStringLiteral("TESTE");

    pathIB = std::make_unique<TfrmPathIB>();
    frmPathIB = pathIB.get();
    config = std::make_unique<ConfigGeralStore>();
    configGeral = config.get();
    aplicativo = std::make_unique<TdtmAplicativo>();
    dtmAplicativo = aplicativo.get();
}

void DataModulesFixture::TearDown()
{
    aplicativo.reset();
    dtmAplicativo = nullptr;
    configGeral = nullptr;
    config.reset();
    frmPathIB = nullptr;
    pathIB.reset();
    dtmGerencia = nullptr;
    gerencia.reset();
    DbFixture::TearDown();
}

std::unique_ptr<TdtmAplicativo> DataModulesFixture::segundaEstacao()
{
    auto other = std::make_unique<TdtmAplicativo>();
    dtmAplicativo = aplicativo.get(); // the first workstation stays the program's own
    return other;
}

} // namespace vk::test
