#include "PrevisaoComissao.h"

#include "Comissao.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

void percorreParcelasPrevisao(vk::db::Database& db, vk::db::Transaction* tr, const FiltroPrevisaoComissao& f,
                              const std::function<void(const ParcelaPrevisao&)>& passo)
{
    QVariantMap p{{QStringLiteral("v1"), f.vencimento.first}, {QStringLiteral("v2"), f.vencimento.second}};
    QString sql = QStringLiteral("select c.COD_CLI, c.NOM_CLI, c.NRO_TIT, c.NRO_PAR, c.DATA_EMI, c.DATA_VEN, c.VLR_SALDO, c.COMISSAO "
                                 "from CONTASARECEBER c, CLIENTES cl where (c.COD_CLI = cl.CODIGO) and (c.DATA_VEN >= :v1) and (c.DATA_VEN <= :v2)");
    if (f.emissao) {
        sql += QStringLiteral(" and (c.DATA_EMI >= :e1) and (c.DATA_EMI <= :e2)");
        p.insert(QStringLiteral("e1"), f.emissao->first);
        p.insert(QStringLiteral("e2"), f.emissao->second);
    }
    if (f.vendedor) {
        sql += QStringLiteral(" and (c.COD_VEN = :ven)");
        p.insert(QStringLiteral("ven"), *f.vendedor);
    }
    if (f.nome) {
        sql += QStringLiteral(" and (c.NOM_CLI like :nome)");
        p.insert(QStringLiteral("nome"), *f.nome + QLatin1Char('%'));
    }
    if (f.titulo) {
        sql += QStringLiteral(" and (c.NRO_TIT = :tit)");
        p.insert(QStringLiteral("tit"), *f.titulo);
    }
    if (f.empresa) {
        sql += QStringLiteral(" and (c.COD_EMP = :emp)");
        p.insert(QStringLiteral("emp"), *f.empresa);
    }
    if (f.ativos)
        sql += *f.ativos ? QStringLiteral(" and cl.ATIVO = 'A'") : QStringLiteral(" and cl.ATIVO = 'I'");
    if (f.uf) {
        sql += QStringLiteral(" and (cl.UF = :uf)");
        p.insert(QStringLiteral("uf"), *f.uf);
    }
    sql += f.ordem == OrdemPrevisao::Titulo    ? QStringLiteral(" order by c.DATA_VEN, c.NRO_TIT")
           : f.ordem == OrdemPrevisao::Cliente ? QStringLiteral(" order by c.DATA_VEN, c.NOM_CLI")
                                               : QStringLiteral(" order by c.DATA_VEN, c.DATA_EMI");
    vk::db::Query q(db, sql, p, tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        ParcelaPrevisao r;
        r.cliente = q.Fields(0).AsInteger();
        r.nomeCliente = q.Fields(1).AsString();
        r.titulo = q.Fields(2).AsString();
        r.parcela = q.Fields(3).AsInteger();
        r.emissao = q.Fields(4).AsDate();
        r.vencimento = q.Fields(5).AsDate();
        r.saldo = q.Fields(6).AsDecimal();
        r.taxa = q.Fields(7).AsDecimal();
        r.comissao = comissao(r.taxa, r.saldo);
        passo(r);
    }
}

} // namespace vk::relatorios::vendas
