#pragma once
// A step of the month killed (SIGKILL) while it is stored: the parent test brings the books up to
// the step and closes the program; a child (this test program run again on the same data folder,
// with the parent's peers) starts the program, works the step and dies at one point; the parent
// starts the program again through the login and checks what the restart finds.
#include "UmMes.h"

#include <platform/db/Query.h>
#include <platform/db/TwoPhase.h>

#include <QMap>

#include <span>

namespace vk::test {

// Where the child dies.
struct PontoDeParada {
    const char* nome;
    const char* comando;   // the statement after which it dies (none: once the step returned, or in its commit)
    bool gravado;          // what the restart finds: the step's work whole, or nothing of it
    int vez = 1;           // at the statement's n-th run
    bool emCommit = false; // in the commit over two databases, once the first one committed
};

// Whether a statement is `comando` (its table's name whole; any case and spacing).
bool ehComando(const QString& sql, const char* comando);

class UmMesInterrompido : public UmMes {
protected:
    // The parent: the program closed as the user does, the child test `filtro` run on this
    // data folder with the point's name (and `ambiente`) until it dies there, then the program
    // started again through the login.
    void interrompeNoFilho(const QString& filtro, const PontoDeParada& p, const QMap<QString, QString>& ambiente = {},
                           int segundos = 180);

    // The child: the point its parent named (VORLEN_TESTE_PONTO) among `pontos`; null when none.
    static const PontoDeParada* pontoDoPai(std::span<const PontoDeParada> pontos);
    // Dies after the n-th run of the point's statement, counted from now or, with `inicio`, from
    // the first run of that statement; a point in the commit dies there.
    static void armaParada(const PontoDeParada& p, const char* inicio = nullptr);
    // A point of neither kind dies here, once the step returned.
    static void paraAoRetornar(const PontoDeParada& p);
    // Where the child's pictures go.
    virtual QString pastaDoFilho() const { return QStringLiteral("um_mes/interrompido"); }
};

// The child's fixture over a step's fixture: it runs only when its parent test started it, on
// the parent's data folder and peers (run on its own it is skipped).
template <class Passo> class FilhoInterrompido : public Passo {
protected:
    void SetUp() override
    {
        if (!DbFixture::bancosDoPai()) GTEST_SKIP() << "runs only as the child of its test";
        this->DbFixture::SetUp();
        this->usaPeersDoPai();
        this->pastaDasFotos = this->pastaDoFilho();
    }
    void TearDown() override
    {
        vk::db::setStatementHook({});
        vk::db::setTwoPhaseHook({});
        if (DbFixture::bancosDoPai()) this->UmMes::TearDown();
    }
};

} // namespace vk::test
