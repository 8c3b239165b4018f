#pragma once
// Workstations as processes on one set of databases. The embedded engine opens a database file
// for one process only, unless it runs in its shared mode; these helpers make a Firebird root
// of the test run whose configuration says so (the system's files, ServerMode SuperClassic,
// its own lock folder) and start the test program again under it: as the test's own process
// (`rodaEmMotorCompartilhado`) and as worker processes on the test's folder (`Estacao`).
#include <QMap>
#include <QProcess>
#include <QString>
#include <memory>

namespace vk::test {

// The variables that put a child process under the shared engine (FIREBIRD, FIREBIRD_LOCK); the
// root is made once per run. None inside a process already under it (its children inherit
// them); none with `erro` set when the system's root cannot be found.
QMap<QString, QString> variaveisMotorCompartilhado(QString* erro = nullptr);
// Whether this process runs under the shared engine.
bool emMotorCompartilhado();

// Runs the current test again in a child process under the shared engine and answers its
// exit code (its output is passed on). Call it first in a test that needs several processes:
//     if (!emMotorCompartilhado()) { ASSERT_EQ(rodaEmMotorCompartilhado(), 0); return; }
int rodaEmMotorCompartilhado();

// A worker: the test program started under the shared engine with the filter of one worker
// test, on the databases of `pasta` (VORLEN_TESTE_BANCOS, see DbFixture::bancosDoPai), with extra environment values.
class Estacao {
public:
    Estacao(const QString& testeTrabalhador, const QString& pasta, const QMap<QString, QString>& ambiente = {});
    bool espera(int ms); // true when it ended with exit code 0 in time
    QString saida() const { return m_saida; }

private:
    std::unique_ptr<QProcess> m_p;
    QString m_saida;
};

// The folder whose databases a worker process works on (empty outside a worker).
QString pastaDaEstacao();

} // namespace vk::test
