#include "ConsultaVendedores.h"

#include <base/frmfuncvkq.h>
#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::vendas {

using vk::Decimal;

namespace {

QStringList linhas(const QString& l0, const QString& l1)
{
    QStringList l{l0, l1};
    while (l.size() < 27)
        l << QString();
    return l;
}

// Lines 3 to 7 of both queries; `v` is the register's alias ("" or "V.").
void filtros(ConsultaRelatorio& c, const FiltroVendedores& f, const QString& v, bool comPeriodo)
{
    if (f.codigos)
        c.linha(3, QStringLiteral(" and %1Cod_Ven>=:cod1 and %1Cod_Ven<=:cod2").arg(v),
                {{QStringLiteral("cod1"), f.codigos->first}, {QStringLiteral("cod2"), f.codigos->second}});
    if (f.nome)
        c.linha(4, QStringLiteral(" and %1Nom_Ven like :nome").arg(v), {{QStringLiteral("nome"), *f.nome + QLatin1Char('%')}});
    if (f.cidade)
        c.linha(5, QStringLiteral(" and %1Cidade like :cidade").arg(v), {{QStringLiteral("cidade"), *f.cidade + QLatin1Char('%')}});
    if (f.comissao)
        c.linha(6, QStringLiteral(" and %1Com_Ven=:com").arg(v), {{QStringLiteral("com"), QVariant(*f.comissao)}});
    if (comPeriodo && f.periodo)
        c.linha(7, QStringLiteral(" and M.Data>=:d1 and M.Data<=:d2"), {{QStringLiteral("d1"), f.periodo->first}, {QStringLiteral("d2"), f.periodo->second}});
}

Decimal soma(vk::db::Database& db, vk::db::Transaction* tr, const QString& sql, const QVariantMap& p)
{
    vk::db::Query q(db, sql, p, tr);
    q.Open();
    return q.Eof() ? Decimal() : ArredondaCasas(2, q.Fields(0).AsDecimal());
}

} // namespace

ConsultaRelatorio consultaVendedores(const FiltroVendedores& f)
{
    ConsultaRelatorio c(linhas(QStringLiteral("Select COD_VEN, NOM_VEN, END_VEN, BAI_VEN, CIDADE, UF, CEP_VEN, FONE1_VEN, FONE2_VEN, "
                                              "CEL_VEN, CPF_VEN, RG_VEN, EMAIL_VEN, COM_VEN from Vendedores"),
                               QStringLiteral("where cod_ven>0")));
    filtros(c, f, QString(), false);
    c.linha(10, f.porCodigo ? QStringLiteral("ORDER BY COD_VEN") : QStringLiteral("ORDER BY NOM_VEN"));
    return c;
}

ConsultaRelatorio consultaSaldoFlex(const FiltroVendedores& f)
{
    ConsultaRelatorio c(linhas(QStringLiteral("Select M.COD_VEN, V.NOM_VEN, M.NRO_VENDA, M.NRO_CX, M.DATA, M.COD_CLI, M.HISTORICO, "
                                              "M.VLR_SALDO_FLEX from MOV_SALDO_FLEX M, VENDEDORES V"),
                               QStringLiteral("where (m.cod_ven=v.cod_ven)")));
    filtros(c, f, QStringLiteral("v."), true);
    c.linha(10, QStringLiteral("ORDER BY m.cod_ven,m.data"));
    return c;
}

void percorreVendedores(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c, const std::function<void(const Vendedor&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        Vendedor v;
        v.codigo = q.Fields(0).AsInteger();
        QString* textos[] = {&v.nome, &v.endereco, &v.bairro, &v.cidade, &v.uf, &v.cep, &v.fone1, &v.fone2, &v.celular, &v.cpf, &v.rg, &v.email};
        for (int i = 0; i < 12; ++i)
            *textos[i] = q.Fields(i + 1).AsString();
        v.comissao = q.Fields(13).AsDecimal();
        f(v);
    }
}

void percorreSaldoFlex(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c,
                       const std::function<void(const MovimentoFlex&)>& f)
{
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        MovimentoFlex m;
        m.vendedor = q.Fields(0).AsInteger();
        m.nomeVendedor = q.Fields(1).AsString();
        m.venda = q.Fields(2).AsInteger();
        m.caixa = q.Fields(3).AsInteger();
        m.data = q.Fields(4).AsDate();
        if (!q.Fields(5).IsNull())
            m.cliente = q.Fields(5).AsInteger();
        m.historico = q.Fields(6).AsString();
        m.saldo = q.Fields(7).AsDecimal();
        f(m);
    }
}

Decimal saldoFlexAnterior(vk::db::Database& db, vk::db::Transaction* tr, int vendedor, const QDate& antes)
{
    return soma(db, tr, QStringLiteral("Select Sum(vlr_saldo_flex) from MOV_SALDO_FLEX Where (cod_ven=:ven) and (DATA<:d)"),
                {{QStringLiteral("ven"), vendedor}, {QStringLiteral("d"), antes}});
}

Decimal saldoFlexNaoFaturado(vk::db::Database& db, vk::db::Transaction* tr, int vendedor)
{
    return soma(db, tr,
                QStringLiteral("select sum(s.vlr_saldo_flex) from mov_saldo_flex s, pacotevenda p where s.cod_ven = :ven "
                               "and s.nro_venda = p.nro_pacote and s.nro_cx = 999 and p.Tip_Ven = '+' and p.Forma_pag = 'Condicional'"),
                {{QStringLiteral("ven"), vendedor}});
}

QHash<int, QString> nomesClientes(vk::db::Database& db, vk::db::Transaction* tr)
{
    QHash<int, QString> r;
    vk::db::Query q(db, QStringLiteral("select CODIGO, NOME from CLIENTES"), {}, tr);
    for (q.Open(); !q.Eof(); q.Next())
        r.insert(q.Fields(0).AsInteger(), q.Fields(1).AsString());
    return r;
}

} // namespace vk::relatorios::vendas
