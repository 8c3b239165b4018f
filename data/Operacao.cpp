#include "Operacao.h"
#include "platform/db/EngineError.h"

#include "RecordApi.h"
#include "dtmAplicativo.h"
#include "dtmCaixaVKQ.h"
#include "dtmGerencia.h"
#include "dtmNFE.h"
#include "dtmReceber.h"

#include <platform/db/TwoPhase.h>

#include <atomic>
#include <exception>

namespace {
thread_local Operacao* t_aberta = nullptr; // the innermost open operation of this thread
std::atomic<unsigned> s_numero{0};
} // namespace

namespace {
// The innermost operation from op outwards that is still undecided: one already committed or
// undone, though its scope has not ended, takes no more work (work joined to it would never be
// committed).
Operacao* indecisa(Operacao* op)
{
    while (op && op->encerrada()) op = op->externa();
    return op;
}
} // namespace

Operacao::Operacao(const Contexto& ctx) : m_ctx(ctx), m_externa(indecisa(t_aberta))
{
    t_aberta = this;
}

Operacao* Operacao::aberta()
{
    return indecisa(t_aberta);
}

Operacao::~Operacao()
{
    if (!m_encerrada) {
        try {
            desfaz();
        } catch (...) {
        }
    }
    t_aberta = m_externa;
}

TdtmAplicativo& Operacao::aplicativo() { return static_cast<TdtmAplicativo&>(usa(m_ctx.modAplicativo())); }
TdtmGerencia& Operacao::gerencia() { return static_cast<TdtmGerencia&>(usa(m_ctx.modGerencia())); }
TdtmReceber& Operacao::receber() { return static_cast<TdtmReceber&>(usa(m_ctx.modReceber())); }
TdtmCaixaVKQ& Operacao::caixa() { return static_cast<TdtmCaixaVKQ&>(usa(m_ctx.modCaixa())); }
TdtmNFE& Operacao::nfe() { return static_cast<TdtmNFE&>(usa(m_ctx.modNfe())); }

RecordApi& Operacao::usa(RecordApi& modulo)
{
    for (const Participante& p : m_participantes)
        if (p.modulo == &modulo) return modulo;
    if (m_encerrada) throw vk::db::DbError(QStringLiteral("Operação já encerrada."));
    if (m_externa) m_externa->usa(modulo);
    Participante p{&modulo, QStringLiteral("VK_OP_%1").arg(++s_numero)};
    modulo.mainTx.savepoint(p.savepoint);
    m_participantes.push_back(std::move(p));
    return modulo;
}

void Operacao::aoConfirmar(std::function<void()> aviso)
{
    m_avisos.push_back(std::move(aviso));
}

bool Operacao::segura(const RecordApi& modulo)
{
    for (const Operacao* op = t_aberta; op; op = op->m_externa) {
        if (op->m_encerrada) continue;
        for (const Participante& p : op->m_participantes)
            if (p.modulo == &modulo) return true;
    }
    return false;
}

vk::Gravacao Operacao::commit()
{
    if (m_encerrada) return m_erro.isEmpty() ? vk::Gravacao() : vk::Gravacao::falha(m_erro);
    m_encerrada = true;
    if (m_externa) {
        // Part of an outer operation: it decides. Its savepoints already cover this work.
        for (const Participante& p : m_participantes) p.modulo->mainTx.releaseSavepoint(p.savepoint);
        for (auto& aviso : m_avisos) m_externa->aoConfirmar(std::move(aviso));
        m_avisos.clear();
        return {};
    }
    std::vector<vk::db::Transaction*> transacoes;
    for (const Participante& p : m_participantes) transacoes.push_back(&p.modulo->mainTx);
    try {
        vk::db::commitTogether(transacoes);
    } catch (const std::exception& e) {
        for (const Participante& p : m_participantes) {
            try {
                p.modulo->mainTx.rollbackRetaining();
            } catch (const std::exception&) {
            }
            if (p.modulo->LogAtivo) p.modulo->audit(QStringLiteral("COMMITERRO"), QString(), QString());
        }
        // A full or read-only disk is told by its cause: trying again cannot help while it lasts.
        m_erro = vk::db::diskFaultMessage(e);
        if (m_erro.isEmpty()) m_erro = QString::fromUtf8(kMsgTransacaoNaoEfetuada);
        return vk::Gravacao::falha(m_erro);
    }
    for (const Participante& p : m_participantes) p.modulo->retomaBloqueios();
    for (auto& aviso : m_avisos) aviso();
    m_avisos.clear();
    return {};
}

void Operacao::desfaz()
{
    if (m_encerrada) return;
    m_encerrada = true;
    m_avisos.clear();
    // In reverse order of joining; each module back to where it stood when it joined. One that
    // fails does not keep the others' work, which their next commit would make permanent.
    std::exception_ptr primeiroErro;
    for (auto it = m_participantes.rbegin(); it != m_participantes.rend(); ++it) {
        try {
            it->modulo->mainTx.rollbackToSavepoint(it->savepoint);
        } catch (...) {
            if (!primeiroErro) primeiroErro = std::current_exception();
        }
    }
    if (primeiroErro) std::rethrow_exception(primeiroErro);
}
