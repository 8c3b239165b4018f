#pragma once
// Database fixtures. Each kind of database is created once per test run from the structure
// description; every test gets its own copies in a folder of its own, which is also the data
// folder (drive C:) while the test runs, and is removed at teardown.
#include "ScriptedDialogs.h"

#include <data/ConfigGeral.h>
#include <data/Contexto.h>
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
// A copy of the kind's template in the folder `pasta`: a test attaches copies only, never the
// shared template, whose header an attach may write while another test process copies it.
QString copiaDoModelo(vk::schema::DbKind kind, const QString& pasta);

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh copy of a kind of database in the test's folder (the same file on every call
    // with the same name).
    QString database(vk::schema::DbKind kind, const QString& name = QString());
    // A connection to a copy, as a workstation would open it.
    std::unique_ptr<vk::db::Database> connect(const QString& path);
    QString folder() const { return m_pasta; }

    // A test program run again by its own test (runTestChild) works on its parent's databases:
    // the folder named by VORLEN_TESTE_BANCOS is the test's folder, and the fixtures open what
    // is there instead of making and filling new copies.
    static bool bancosDoPai();

    ScriptedDialogs dialogs; // any window a test did not expect fails it

private:
    QTemporaryDir m_dir;
    QString m_pasta;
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
    // The program ends (or dies): every module is closed, so no connection of this process
    // holds the databases. Then its next start: the modules open again on the same databases.
    virtual void fechaModulos();
    virtual void reabreModulos();
    // The modules and the store above as a context, as the program hands them to its code.
    virtual Contexto contexto() const;

    QString gerenciaPath;
    QString aplicativoPath;
    std::unique_ptr<TdtmGerencia> gerencia;
    std::unique_ptr<TfrmPathIB> pathIB;
    std::unique_ptr<ConfigGeralStore> config;
    std::unique_ptr<TdtmAplicativo> aplicativo;
};

// The fixture of a child test: it runs only when its parent test started this program again on
// the parent's databases (bancosDoPai); run on its own it is skipped.
template <typename Base> class SoComoFilho : public Base {
protected:
    void SetUp() override
    {
        if (!DbFixture::bancosDoPai()) GTEST_SKIP() << "runs only as the child of its test";
        Base::SetUp();
    }
    void TearDown() override
    {
        if (DbFixture::bancosDoPai()) Base::TearDown();
    }
};

} // namespace vk::test
