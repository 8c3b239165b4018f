#pragma once
// What the payables' stores share: statements with bound values on the main module, its rows
// as maps, and the one operation a store runs in (a refusal, a value the databases cannot hold
// or an engine error undoes it all and answers the text to show; never the engine's text).
#include "TitulosPagar.h"

#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>
#include <platform/db/ValueCheck.h>

namespace vk::pagar::interno {

using Linha = QVariantMap;

inline QVariantMap p(std::initializer_list<std::pair<QString, QVariant>> l)
{
    QVariantMap m;
    for (const auto& [k, v] : l) m.insert(k, v);
    return m;
}

inline void executa(RecordApi& m, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(m.mainDb, sql, params);
    q.ExecSQL();
}

inline int executaContando(RecordApi& m, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(m.mainDb, sql, params);
    q.ExecSQL();
    return static_cast<int>(q.RowsAffected());
}

inline QList<Linha> le(RecordApi& m, const QString& sql, const QVariantMap& params)
{
    vk::db::Query q(m.mainDb, sql, params);
    QList<Linha> linhas;
    for (q.Open(); !q.Eof(); q.Next()) linhas.append(RecordApi::linhaAtual(q));
    return linhas;
}

inline vk::Decimal dec(const Linha& l, const char* coluna) { return l.value(QLatin1String(coluna)).value<vk::Decimal>(); }
inline int inteiro(const Linha& l, const char* coluna) { return l.value(QLatin1String(coluna)).toInt(); }
inline QString texto(const Linha& l, const char* coluna) { return l.value(QLatin1String(coluna)).toString(); }

// Runs the work in one operation; a refusal or a thrown error of the data layer undoes it all
// and answers its text (the commit's failure answers its own reason). `conflito` is the text
// of a row another workstation holds.
template <class F>
vk::Gravacao emOperacao(const Contexto& ctx, F trabalho, const QString& conflito = kMsgParcelaMudou)
{
    Operacao op(ctx.agora());
    try {
        if (QString recusa = trabalho(op); !recusa.isEmpty()) {
            op.desfaz();
            return vk::Gravacao::falha(recusa);
        }
    } catch (const vk::db::ValueRefused& e) {
        op.desfaz();
        return vk::Gravacao::falha(e.message()); // names the field, in the user's words
    } catch (const vk::db::DbError& e) {
        op.desfaz();
        return vk::Gravacao::falha(e.isLockConflict() ? conflito : QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    }
    return op.commit();
}

} // namespace vk::pagar::interno
