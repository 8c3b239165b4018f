#include "DireitosMenu.h"

#include "Usuarios.h"

#include <data/Operacao.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>

DireitosMenu* direitosMenu = nullptr;

void DireitosMenu::carrega(TdtmGerencia& gerencia, int nivel, const QString& sistema)
{
    m_nivel = nivel;
    m_sistema = sistema;
    m_itens.clear();
    for (const QString& item : itensDoNivel(gerencia, nivel, sistema)) m_itens.insert(item.toUpper());
}

bool DireitosMenu::permite(const QString& item) const
{
    if (m_nivel == kNivelAdministrador) return true;
    return m_itens.contains(item.trimmed().toUpper());
}

QStringList DireitosMenu::itensDoNivel(TdtmGerencia& gerencia, int nivel, const QString& sistema)
{
    vk::db::Query q(gerencia.mainDb);
    q.setSql(QStringLiteral("SELECT NOME_MENU FROM NIVELMENU WHERE NIVEL = :n AND SISTEMA = :s ORDER BY NOME_MENU"));
    q.setParam(QStringLiteral("n"), nivel);
    q.setParam(QStringLiteral("s"), sistema);
    QStringList out;
    for (q.Open(); !q.Eof(); q.Next()) out << q.FieldByName(QStringLiteral("NOME_MENU")).AsString().trimmed();
    return out;
}

vk::Gravacao DireitosMenu::gravaItensDoNivel(TdtmGerencia& gerencia, int nivel, const QString& sistema,
                                             const QStringList& itens)
{
    Operacao op({.gerencia = &gerencia});
    op.gerencia();
    vk::db::Query q(gerencia.mainDb);
    q.setSql(QStringLiteral("DELETE FROM NIVELMENU WHERE NIVEL = :n AND SISTEMA = :s"));
    q.setParam(QStringLiteral("n"), nivel);
    q.setParam(QStringLiteral("s"), sistema);
    q.ExecSQL();
    q.setSql(QStringLiteral("INSERT INTO NIVELMENU (NIVEL, SISTEMA, NOME_MENU) VALUES (:n, :s, :m)"));
    for (const QString& item : itens) {
        q.setParam(QStringLiteral("n"), nivel);
        q.setParam(QStringLiteral("s"), sistema);
        q.setParam(QStringLiteral("m"), item.left(60));
        q.ExecSQL();
    }
    return op.commit();
}
