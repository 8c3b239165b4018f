/*
 * Stores and reads the marked rows of a search in BUSCA_SELECAO, one table row per mark. Reads
 * query the table afresh each time, while changes go through grava inside an Operacao that marca
 * or marcaTodas opens and commits.
 */
#include "core/rules/BuscaMarcas.h"

#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

namespace vk::busca {

// Both values are cut to 50 characters and the option is lower-cased once here, so reads and
// writes use the same key and "Cliente" and "cliente" share their marks.
MarcasSelecao::MarcasSelecao(TdtmAplicativo& modulo, const QString& terminal, const QString& opcao)
    : m_dm(modulo), m_terminal(terminal.left(50)), m_opcao(opcao.toLower().left(50))
{
}

QSet<QString> MarcasSelecao::marcadas() const
{
    vk::db::Query q(m_dm.dtbAplicativo, &m_dm.ibtAplicativo);
    q.setSql(QStringLiteral("Select chave from BUSCA_SELECAO where terminal = :t and nome_opcao = :o"));
    q.setParam(QStringLiteral("t"), m_terminal);
    q.setParam(QStringLiteral("o"), m_opcao);
    q.Open();
    QSet<QString> r;
    for (; !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsString());
    return r;
}

bool MarcasSelecao::marcada(const QString& chave) const
{
    vk::db::Query q(m_dm.dtbAplicativo, &m_dm.ibtAplicativo);
    q.setSql(QStringLiteral("Select first 1 chave from BUSCA_SELECAO where terminal = :t and nome_opcao = :o and chave = :c"));
    q.setParam(QStringLiteral("t"), m_terminal);
    q.setParam(QStringLiteral("o"), m_opcao);
    // Cut to 100 characters as in grava, or a longer key would not match its stored mark.
    q.setParam(QStringLiteral("c"), chave.left(100));
    q.Open();
    return !q.IsEmpty();
}

// Deletes before inserting, so marking twice leaves one row, and unmarking is the delete alone. It
// does not commit, so the caller must have an Operacao open.
void MarcasSelecao::grava(const QString& chave, bool marcar)
{
    const QVariantMap p{{QStringLiteral("t"), m_terminal}, {QStringLiteral("o"), m_opcao}, {QStringLiteral("c"), chave.left(100)}};
    m_dm.DeleteRegistro(QStringLiteral("BUSCA_SELECAO"), QStringLiteral("terminal = :t and nome_opcao = :o and chave = :c"), p);
    if (!marcar)
        return;
    vk::db::Query q(m_dm.dtbAplicativo, &m_dm.ibtAplicativo);
    q.setSql(QStringLiteral("Insert into BUSCA_SELECAO (terminal, nome_opcao, chave) values (:t, :o, :c)"));
    q.setParams(p);
    q.ExecSQL();
}

void MarcasSelecao::marca(const QString& chave, bool marcar)
{
    Operacao op({.aplicativo = &m_dm});
    op.aplicativo();
    grava(chave, marcar);
    op.commit().exige();
}

void MarcasSelecao::marcaTodas(const QStringList& chaves, bool marcar)
{
    // Every mark or none.
    Operacao op({.aplicativo = &m_dm});
    op.aplicativo();
    for (const QString& c : chaves)
        grava(c, marcar);
    op.commit().exige();
}

} // namespace vk::busca
