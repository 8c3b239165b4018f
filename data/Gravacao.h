#pragma once
// "Stored, or why not": the one answer of a commit, a business operation and every store built on
// them. A store that was kept answers a default Gravacao; one that was not carries the text the
// user reads ("Transação não efetuada, será revertida, favor tentar novamente.", or the rule's own
// refusal). The answer must be used: a store whose outcome nobody looks at does not compile
// quietly.
//
//     const vk::Gravacao g = op.commit();
//     if (!g) ui.mostra(g.motivo());
//     g.exige();                    // a rule hands a failure up as a DbError with the same text
#include "platform/db/DbError.h"

#include <QString>
#include <utility>

namespace vk {

class [[nodiscard]] Gravacao {
public:
    Gravacao() = default;
    static Gravacao falha(QString motivo)
    {
        Gravacao g;
        g.m_gravou = false;
        g.m_motivo = std::move(motivo);
        return g;
    }

    bool gravou() const { return m_gravou; }
    explicit operator bool() const { return m_gravou; }
    // Why it was not stored (empty when it was).
    const QString& motivo() const { return m_motivo; }
    // A failure becomes a DbError with its text, which the window that called the rule shows.
    void exige() const
    {
        if (!m_gravou) throw vk::db::DbError(m_motivo);
    }

private:
    bool m_gravou = true;
    QString m_motivo;
};

} // namespace vk
