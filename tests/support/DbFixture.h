#pragma once
// Database fixtures. Each kind of database is created once per test run from the structure
// description; every test gets its own copies in a folder of its own, which is also the data
// folder (drive C:) while the test runs, and is removed at teardown.
#include "ScriptedDialogs.h"

#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/frmPathIB.h>
#include <schema/Structure.h>

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>


namespace vk::test {

// The path of the run's template of a kind of database, created on first use.
QString templateDatabase(vk::schema::DbKind kind);

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh copy of a kind of database in the test's folder (the same file on every call
    // with the same name).
    QString database(vk::schema::DbKind kind, const QString& name = QString());
    // A connection to a copy, as a workstation would open it.
    std::unique_ptr<vk::db::Database> connect(const QString& path);
    // The test's folder; a worker process of a test (see Estacoes.h) works in its test's.
    QString folder() const { return m_pasta; }
    // True in a worker process: the databases and their rows are the test's, made already.
    bool reutilizaPasta() const { return m_reutiliza; }

    ScriptedDialogs dialogs; // any window a test did not expect fails it

private:
    QTemporaryDir m_dir;
    QString m_pasta;
    bool m_reutiliza = false;
    QByteArray m_oldData;
};

// The data modules of a running program on the test's own databases: the management module
// with one company and the location of the main database, the location rules, the settings
// store and the main data module, all set as the program's globals.
class DataModulesFixture : public DbFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Another workstation on the same databases (its own connections).
    std::unique_ptr<TdtmAplicativo> segundaEstacao();
    void ligaModulos(); // the company, the location rules, the settings and the main module

    QString gerenciaPath;
    QString aplicativoPath;
    std::unique_ptr<TdtmGerencia> gerencia;
    std::unique_ptr<TfrmPathIB> pathIB;
    std::unique_ptr<ConfigGeralStore> config;
    std::unique_ptr<TdtmAplicativo> aplicativo;
};

} // namespace vk::test
