#pragma once
// The business library on the test's databases for the toolbox jobs: the warning dialog
// as the closing message, the installation's vorlen.conf (with the maintenance password's hash)
// in a program folder of the test's own, and another connection that holds row locks so a job
// meets a database error halfway.
#include <tests/core/FuncoesFixture.h>

#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <schema/toolbox/TarefaManutencao.h>
#include <core/Uteis.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vk::test {

class ToolboxFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        vk::toolbox::mensagemAtencaoHook = &::MensagemAtencao;
        const QString pasta = QDir(folder()).filePath(QStringLiteral("programa"));
        QDir().mkpath(pasta);
        // The configuration file shipped with the installation, which the build puts beside the tests.
        const QString conf = QCoreApplication::applicationDirPath() + QStringLiteral("/vorlen.conf");
        ASSERT_TRUE(QFile::copy(conf, QDir(pasta).filePath(QStringLiteral("vorlen.conf")))) << conf.toStdString();
        vk::os::setProgramFolder(pasta);
    }
    void TearDown() override
    {
        m_outra.reset();
        vk::os::setProgramFolder(QString());
        vk::toolbox::mensagemAtencaoHook = nullptr;
        FuncoesFixture::TearDown();
    }

    // Runs a statement on another connection and keeps it uncommitted: the rows it touched stay
    // locked for the job.
    void trava(const QString& caminho, const QString& sqlTexto)
    {
        m_outra = connect(caminho);
        vk::db::Query q(*m_outra);
        q.setSql(sqlTexto);
        q.ExecSQL();
    }
    QVariant valorReceber(const QString& query, const QVariantMap& params = {})
    {
        receber->dtmConectBanco(true);
        vk::db::Query q(receber->mainDb);
        q.setSql(query);
        q.setParams(params);
        q.Open();
        return q.Eof() ? QVariant() : q.value(0);
    }
    int conta(const QString& query, const QVariantMap& params = {}) { return valor(query, params).toInt(); }

    std::unique_ptr<vk::db::Database> m_outra;
};

} // namespace vk::test
