#include "ComissaoReceber.h"

#include "Comissao.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

namespace {

void intervalo(QString& w, QVariantMap& p, const QString& campo, const std::optional<std::pair<QDate, QDate>>& d, const QString& nome)
{
    if (!d)
        return;
    w += QStringLiteral(" and %1 >= :%2a and %1 <= :%2b").arg(campo, nome);
    p.insert(nome + QLatin1Char('a'), d->first);
    p.insert(nome + QLatin1Char('b'), d->second);
}

// The filters both groupings share, over the rows' alias `a`.
QString comuns(const FiltroComissaoReceber& f, const QString& a, QVariantMap& p)
{
    QString w;
    if (f.vendedor) {
        w += QStringLiteral(" and %1.COD_VEN = :ven").arg(a);
        p.insert(QStringLiteral("ven"), *f.vendedor);
    }
    intervalo(w, p, a + QStringLiteral(".DATA_EMI"), f.emissao, QStringLiteral("emi"));
    if (f.nome) {
        w += QStringLiteral(" and %1.NOM_CLI like :nome").arg(a);
        p.insert(QStringLiteral("nome"), *f.nome + QLatin1Char('%'));
    }
    if (f.titulo) {
        w += QStringLiteral(" and %1.NRO_TIT = :tit").arg(a);
        p.insert(QStringLiteral("tit"), *f.titulo);
    }
    if (f.empresa) {
        w += QStringLiteral(" and %1.COD_EMP = :emp").arg(a);
        p.insert(QStringLiteral("emp"), *f.empresa);
    }
    if (f.ativos)
        w += *f.ativos ? QStringLiteral(" and cl.ATIVO = 'A'") : QStringLiteral(" and cl.ATIVO = 'I'");
    return w;
}

} // namespace

void percorreComissaoReceber(vk::db::Database& db, vk::db::Transaction* tr, const FiltroComissaoReceber& f,
                             const std::function<void(const TituloComissao&)>& passo)
{
    QVariantMap p;
    QString sql;
    if (!f.porEmissao) {
        sql = QStringLiteral("select c.COD_VEN, c.COD_CLI, c.NOM_CLI, c.NRO_TIT, c.NRO_PAR, c.DATA_EMI, c.DATA_PAG, c.VLR_PAG, c.COMISSAO "
                             "from CONTASRECEBIDAS c, CLIENTES cl where c.COD_CLI = cl.CODIGO") +
              comuns(f, QStringLiteral("c"), p);
        intervalo(sql, p, QStringLiteral("c.DATA_PAG"), f.pagamento, QStringLiteral("pag"));
        intervalo(sql, p, QStringLiteral("c.DATA_VEN"), f.vencimento, QStringLiteral("ven"));
        sql += QStringLiteral(" order by c.COD_VEN, c.DATA_PAG, c.NRO_TIT, c.NRO_PAR");
    } else {
        sql = QStringLiteral("select distinct t.COD_VEN, t.COD_CLI, t.NOM_CLI, t.NRO_TIT, t.TOT_PAR, t.DATA_EMI, cast(null as date), t.VLR_TIT, "
                             "t.COMISSAO from (select c.COD_CLI, c.NRO_TIT, c.DATA_EMI, c.VLR_TIT, c.TOT_PAR, c.COD_EMP, c.COD_VEN, c.NOM_CLI, "
                             "c.COMISSAO from CONTASARECEBER c union select r.COD_CLI, r.NRO_TIT, r.DATA_EMI, r.VLR_TIT, r.TOT_PAR, r.COD_EMP, "
                             "r.COD_VEN, r.NOM_CLI, r.COMISSAO from CONTASRECEBIDAS r) t, CLIENTES cl where t.COD_CLI = cl.CODIGO") +
              comuns(f, QStringLiteral("t"), p);
        if (f.vencimento) {
            sql += QStringLiteral(" and (exists (select 1 from CONTASARECEBER a where a.COD_CLI = t.COD_CLI and a.NRO_TIT = t.NRO_TIT "
                                  "and a.DATA_VEN >= :vena and a.DATA_VEN <= :venb) or exists (select 1 from CONTASRECEBIDAS b where "
                                  "b.COD_CLI = t.COD_CLI and b.NRO_TIT = t.NRO_TIT and b.DATA_VEN >= :vena and b.DATA_VEN <= :venb))");
            p.insert(QStringLiteral("vena"), f.vencimento->first);
            p.insert(QStringLiteral("venb"), f.vencimento->second);
        }
        sql += QStringLiteral(" order by 1, 6, 4, 2");
    }
    vk::db::Query q(db, sql, p, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        TituloComissao t;
        t.vendedor = q.Fields(0).AsInteger();
        t.cliente = q.Fields(1).AsInteger();
        t.nomeCliente = q.Fields(2).AsString();
        t.titulo = q.Fields(3).AsString();
        t.parcela = q.Fields(4).AsInteger();
        t.emissao = q.Fields(5).AsDate();
        if (!q.Fields(6).IsNull())
            t.pagamento = q.Fields(6).AsDate();
        t.base = q.Fields(7).AsDecimal();
        t.taxa = q.Fields(8).AsDecimal();
        t.comissao = comissao(t.taxa, t.base);
        passo(t);
    }
}

} // namespace vk::relatorios::vendas
