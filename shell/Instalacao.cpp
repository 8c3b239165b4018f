#include "Instalacao.h"

#include <algorithm>

#include "Usuarios.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <data/Operacao.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/os/Secrets.h>
#include <schema/Creator.h>
#include <schema/MarcaEstrutura.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace vk::shell {

namespace {

const QString kSecao = QStringLiteral("IBGERENCIA");
const QString kChavePath = QStringLiteral("PATH IB");
const QString kChaveUnidade = QStringLiteral("UNIDADE SERVIDOR");

bool criaSeFalta(vk::schema::DbKind kind, const QString& arquivoWindows)
{
    const QString local = vk::os::localPath(arquivoWindows);
    if (QFile::exists(local)) return false;
    QDir().mkpath(QFileInfo(local).absolutePath());
    vk::schema::createDatabase(kind, parametrosConexao(local));
    return true;
}

// A new main database starts with the month of its creation taken as posted for the recurring
// payables: none can be registered before the first start, which would post nothing and only
// tell it. They are posted from the next month on.
void marcaMesDasContasFixas(const QString& arquivoWindows, const QDate& hoje)
{
    vk::db::Database db;
    db.connect(parametrosConexao(vk::os::localPath(arquivoWindows)));
    db.executeImmediate(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES ('NMES_LANCADO_CP', '%1')").arg(hoje.month()));
    db.executeImmediate(QStringLiteral("INSERT INTO CONFIG_GERAL (CAMPO_REF, CAMPO_VALOR) VALUES ('NANO_LANCADO_CP', '%1')").arg(hoje.year()));
    db.disconnect();
}

} // namespace

QString ArquivoIni()
{
    QString pasta = LocalizaPastaIni();
    if (!QFile::exists(vk::os::localPath(pasta + QStringLiteral("VKQAplic.ini")))) pasta = GaranteIniPadrao();
    return pasta + QStringLiteral("VKQAplic.ini");
}

QString LocalBancoGerencial()
{
    return IniLeValor(ArquivoIni(), kSecao, kChavePath).trimmed();
}

void GravaLocalBancoGerencial(const QString& pathIb, const QString& unidadeServidor)
{
    const QString ini = ArquivoIni();
    IniGravaValor(ini, kSecao, kChavePath, pathIb);
    IniGravaValor(ini, kSecao, kChaveUnidade, unidadeServidor);
}

void CriaInstalacao(const DadosPrimeiroUso& dados, const QString& pastaDada,
                    const std::function<void(int, int, const QString&)>& progresso)
{
    int passo = 0;
    const auto etapa = [&](const char* texto) {
        if (progresso) progresso(++passo, 6, QString::fromUtf8(texto));
    };
    using vk::schema::DbKind;
    QString pasta = pastaDada;
    if (!pasta.endsWith(QLatin1Char('\\'))) pasta += QLatin1Char('\\');
    const QString gerencial = pasta + vk::schema::defaultFileName(DbKind::Gerencia);
    // A new installation gets the one key for the passwords it will keep. Where the databases
    // already are, their passwords need the shop's key: a new one is never made for them.
    if (!QFile::exists(vk::os::localPath(gerencial))
        && !QFile::exists(vk::os::localPath(pasta + vk::schema::defaultFileName(DbKind::Aplicativo))))
        vk::os::createSecretKey();
    etapa("Criando o banco de dados gerencial");
    criaSeFalta(DbKind::Gerencia, gerencial);
    etapa("Criando o banco de dados principal");
    if (criaSeFalta(DbKind::Aplicativo, pasta + vk::schema::defaultFileName(DbKind::Aplicativo)))
        marcaMesDasContasFixas(pasta + vk::schema::defaultFileName(DbKind::Aplicativo), QDate::currentDate());
    etapa("Criando o banco de dados de contas a receber");
    criaSeFalta(DbKind::Receber, pasta + vk::schema::defaultFileName(DbKind::Receber));
    etapa("Criando o banco de dados do caixa");
    criaSeFalta(DbKind::Caixa, pasta + vk::schema::defaultFileName(DbKind::Caixa));
    etapa("Criando o banco de dados da NF-e");
    criaSeFalta(DbKind::Danfe, pasta + vk::schema::defaultFileName(DbKind::Danfe));
    etapa("Gravando a empresa e o administrador");

    TdtmGerencia ger;
    ger.mainDb.connect(parametrosConexao(NomeBancoFirebird(gerencial)));
    {
        // The company and the database locations together, or neither.
        Operacao op({.gerencia = &ger});
        op.gerencia();
        vk::db::Query q(ger.mainDb);
        q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM EMPRESA"));
        q.Open();
        const bool semEmpresa = q.FieldByName(QStringLiteral("N")).AsInteger() == 0;
        q.Close();
        if (semEmpresa) {
            q.setSql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, NOME) VALUES (1, :n)"));
            q.setParam(QStringLiteral("n"), dados.empresa.trimmed().left(60));
            q.ExecSQL();
        }
        for (const AliasBanco& a : kAliases) {
            q.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM PATHIB WHERE ALIAS_IB = :a"));
            q.setParam(QStringLiteral("a"), QLatin1String(a.alias));
            q.Open();
            const bool falta = q.FieldByName(QStringLiteral("N")).AsInteger() == 0;
            q.Close();
            if (!falta) continue;
            q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"));
            q.setParam(QStringLiteral("a"), QLatin1String(a.alias));
            q.setParam(QStringLiteral("p"), pasta);
            q.ExecSQL();
        }
        if (!op.commit()) throw std::runtime_error("the management database could not be written");
    }
    Usuarios usuarios(ger);
    if (usuarios.vazio()) usuarios.inclui(dados.usuario, dados.senha, kNivelAdministrador, true);
    ger.mainDb.disconnect();
    GravaLocalBancoGerencial(gerencial);
}

QString LocalBancoDoAlias(TfrmPathIB& pathIB, const AliasBanco& alias)
{
    const QString nome = QLatin1String(alias.alias);
    const QString local = pathIB.LoadPathIb(nome);
    const QString ext = pathIB.LoadExtensao(nome);
    if (ext == QLatin1String(".GDB") || ext == QLatin1String(".VKQ")) return local;
    return local + QLatin1String(alias.arquivo);
}

int VersaoDaEstrutura(const QString& local, QString* marca)
{
    // Only the version is read: no statement of the program writes to a database it may refuse.
    // (The engine's own bookkeeping of an attachment is no change of the data.)
    const QString nome = NomeBancoFirebird(local);
    if (!vk::db::Database::isRemote(nome) && !QFile::exists(nome))
        throw vk::db::DbError(QStringLiteral("Banco de dados não encontrado: %1").arg(nome));
    vk::db::Database db;
    db.connect(parametrosConexao(nome));
    int versao = 0;
    {
        vk::db::Query q(db);
        q.setSql(QStringLiteral("SELECT GEN_ID(CONTROLA_ATUALIZACAO_DADOS, 0) FROM RDB$DATABASE"));
        q.Open();
        versao = q.value(0).toInt();
    }
    // A start stopped between a step's commit and the generator left its mark row ahead.
    try {
        vk::db::Query q(db, QStringLiteral("SELECT MAX(CAST(CAMPO_VALOR AS INTEGER)) FROM CONFIG_GERAL WHERE CAMPO_REF = 'VERSAO_ESTRUTURA'"), {});
        q.Open();
        versao = std::max(versao, q.value(0).toInt());
    } catch (const vk::db::DbError&) {
    }
    if (marca) *marca = vk::schema::marcaGravada(db);
    db.disconnect();
    return versao;
}

bool ServidorLocal(const QString& local)
{
    if (!vk::db::Database::isRemote(local)) return false;
    const QString host = local.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('/'), 0, 0).toLower();
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

bool ReiniciaServidorFirebird()
{
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (systemctl.isEmpty()) return false;
    return QProcess::execute(systemctl, {QStringLiteral("restart"), QStringLiteral("firebird3.0.service")}) == 0;
}

void ConectaGerencia(TdtmGerencia& gerencia, const QString& local)
{
    const auto params = parametrosConexao(NomeBancoFirebird(local));
    try {
        gerencia.mainDb.connect(params);
    } catch (const vk::db::DbError&) {
        if (!ServidorLocal(local) || !ReiniciaServidorFirebird()) throw;
        gerencia.mainDb.connect(params);
    }
}

} // namespace vk::shell
