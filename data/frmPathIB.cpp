#include "frmPathIB.h"

#include "Aviso.h"
#include "Operacao.h"
#include "dtmGerencia.h"

#include <platform/db/Database.h>
#include <platform/os/Drives.h>

TfrmPathIB* frmPathIB = nullptr;

namespace {

QString aliasKey(const QString& alias)
{
    return alias.toUpper().left(15);
}

bool namesFile(const QString& location)
{
    const QString ext = location.right(4).toUpper();
    return ext == QLatin1String(".GDB") || ext == QLatin1String(".VKQ");
}

void appendRow(TdtmGerencia& gerencia, const QString& alias, const QVariant& codEmp)
{
    Operacao op({.gerencia = &gerencia});
    vk::db::Query q(op.gerencia().mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, :e, '', '')"),
                    {{QStringLiteral("a"), aliasKey(alias)}, {QStringLiteral("e"), codEmp}});
    q.ExecSQL();
    op.commit().exige();
}

} // namespace

QString TfrmPathIB::LoadPathIb(const QString& alias)
{
    const QString key = aliasKey(alias);
    auto rows = [&]() {
        vk::db::Query q(m_gerencia.mainDb, QStringLiteral("SELECT COD_EMP, SERVIDOR_IB, PATH_IB FROM PATHIB WHERE ALIAS_IB = :a"),
                        {{QStringLiteral("a"), key}});
        q.Open();
        QList<QPair<int, QString>> out;
        for (; !q.Eof(); q.Next())
            out.append({q.FieldByName(QStringLiteral("COD_EMP")).AsInteger(),
                        q.FieldByName(QStringLiteral("SERVIDOR_IB")).AsString()
                            + q.FieldByName(QStringLiteral("PATH_IB")).AsString()});
        return out;
    };
    const int empresa = m_gerencia.CodigoEmpresa();
    auto pick = [&](const QList<QPair<int, QString>>& list, bool& found) -> QString {
        found = true;
        if (list.size() == 1) return list.first().second;
        for (const auto& r : list)
            if (r.first == empresa) return r.second;
        found = false;
        return {};
    };

    QList<QPair<int, QString>> list = rows();
    bool found = false;
    QString location = pick(list, found);
    if (!found) {
        if (list.size() > 1) {
            vk::dados::avisa(QString::fromUtf8(kMsgEnderecoNaoLocalizado));
            appendRow(m_gerencia, key, empresa);
        } else {
            appendRow(m_gerencia, key, empresa ? QVariant(empresa) : QVariant());
        }
        if (mostraFormulario) mostraFormulario(key, empresa);
        list = rows();
        location = pick(list, found);
    }
    if (!namesFile(location) && !location.endsWith(QLatin1Char('\\'))) location += QLatin1Char('\\');
    return location;
}

QString TfrmPathIB::LoadExtensao(const QString& alias)
{
    vk::db::Query q(m_gerencia.mainDb, QStringLiteral("SELECT FIRST 1 SERVIDOR_IB, PATH_IB FROM PATHIB WHERE ALIAS_IB = :a"),
                    {{QStringLiteral("a"), aliasKey(alias)}});
    q.Open();
    if (q.Eof()) return {};
    const QString location = q.FieldByName(QStringLiteral("SERVIDOR_IB")).AsString() + q.FieldByName(QStringLiteral("PATH_IB")).AsString();
    return location.right(4).toUpper();
}

QString NomeBancoFirebird(const QString& location)
{
    if (vk::db::Database::isRemote(location)) return location;
    return vk::os::localPath(location);
}
