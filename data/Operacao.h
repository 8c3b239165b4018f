#pragma once
// One business operation: every database it writes is made permanent together, or nothing is.
//
//     Operacao op(ctx);
//     op.aplicativo().INSERTFILE(...);        // main database
//     op.receber().INSERTCONTA(...);          // receivables database
//     op.aoConfirmar([&] { grade.refresh(); });
//     const vk::Gravacao g = op.commit();
//     if (!g) ui.mostra(g.motivo());          // nothing was kept in any database
//
// A module takes part from its first use through the operation (`aplicativo()`, `receber()`,
// ..., or `usa(module)`): a savepoint is set in its working transaction. `commit()` ends every
// participant together: one database with a retaining commit, several with a two-phase commit
// (vk::db::commitTogether). Leaving the scope without commit() rolls the work of the operation
// back to its savepoints, keeping what the transactions held before (an edit lock). Notices
// given to aoConfirmar run only after a successful commit. A failed commit rolls every
// participant back, is audited as "COMMITERRO" and is answered as a failed Gravacao (its text
// also in `erro()`): the window shows it, the data layer never does.
//
// While an operation holds a module, that module's own commit (dtmCommit...) is refused with a
// DbError: it would end the operation's savepoints and keep half of its work.
//
// An operation opened while another is open on the same thread is part of it: its commit
// releases its savepoints and hands its notices to the outer operation, which decides. One already
// committed or undone is no longer open, even while its scope goes on.
#include "Contexto.h"
#include "Gravacao.h"

#include <QString>
#include <functional>
#include <vector>

class Operacao {
public:
    explicit Operacao(const Contexto& ctx);
    ~Operacao();
    Operacao(const Operacao&) = delete;
    Operacao& operator=(const Operacao&) = delete;

    const Contexto& contexto() const { return m_ctx; }

    // The modules, joined to the operation on first use.
    TdtmAplicativo& aplicativo();
    TdtmGerencia& gerencia();
    TdtmReceber& receber();
    TdtmCaixaVKQ& caixa();
    TdtmNFE& nfe();
    RecordApi& usa(RecordApi& modulo);

    // Runs after a successful commit (of the outermost operation), in the order given.
    void aoConfirmar(std::function<void()> aviso);

    vk::Gravacao commit();
    // Undoes the operation's work now (the destructor does it when nothing was decided).
    void desfaz();
    bool encerrada() const { return m_encerrada; }
    const QString& erro() const { return m_erro; }
    bool aninhada() const { return m_externa != nullptr; }
    // The operation this one is part of (none: nullptr).
    Operacao* externa() const { return m_externa; }
    // The innermost operation open on this thread (none: nullptr). A service that commits on its
    // own when called alone joins this one instead, so the caller's commit decides.
    static Operacao* aberta();
    // Whether an open operation of this thread holds the module: its own commit is then refused.
    static bool segura(const RecordApi& modulo);

private:
    struct Participante {
        RecordApi* modulo;
        QString savepoint;
    };
    Contexto m_ctx;
    Operacao* m_externa = nullptr;
    std::vector<Participante> m_participantes;
    std::vector<std::function<void()>> m_avisos;
    bool m_encerrada = false;
    QString m_erro;
};
