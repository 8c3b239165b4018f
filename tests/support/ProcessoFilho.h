#pragma once
// A test that must see its program die (a process stopped halfway through a commit) runs this
// test program again as a child process: one test chosen by a filter, extra environment
// variables, without ctest's sharding (the child must run the one test it is given).
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace vk::test {

struct FimDoFilho {
    bool terminou = false; // ended within the time given
    bool morto = false;    // ended by a signal (SIGKILL, a crash)
    int codigo = 0;        // exit code of a normal end
    QString saida;         // what it printed, standard output and error together
};

FimDoFilho rodaTesteFilho(const QString& filtro, const QMap<QString, QString>& ambiente, int segundos = 180);
// The same, killed `ms` milliseconds after it started (a kill at a chosen moment).
FimDoFilho rodaTesteFilhoMs(const QString& filtro, const QMap<QString, QString>& ambiente, int ms);

// Starts the child without waiting (several at once): this process's environment without
// ctest's sharding, plus `ambiente`; standard output and error together.
void iniciaTesteFilho(QProcess& p, const QString& filtro, const QMap<QString, QString>& ambiente);

} // namespace vk::test
