/*
 * Builds the supplier query as numbered lines of SQL with bound parameters, then runs it and
 * copies the rows into records. The two functions are tied by column order: the select list
 * written in the first is read back by position in the second, so a column added or moved in one
 * must change in the other too.
 */
#include "ConsultaFornecedores.h"

#include <platform/db/Database.h>
#include <platform/db/Query.h>

namespace vk::relatorios::cadastros {

ConsultaRelatorio consultaFornecedores(const FiltroFornecedores& f, OrdemFornecedores ordem)
{
    QStringList l{QStringLiteral("select F.CODIGO, F.NOME, F.FAN_FOR, F.ENDERECO, F.BAIRRO, F.NOM_CIDADE, F.UF_CIDADE, F.CEP, F.FONE1, F.FONE2,"),
                  QStringLiteral("F.FAX, F.FAX2_FOR, F.CEL_FOR, F.CONTATO, F.EMAIEL, F.SITE_FOR, F.CNPJ, F.IE, F.CPF_FOR, F.TIPO from FORNECEDORES F"),
                  QStringLiteral("where"), QStringLiteral("(F.CODIGO > 0)")};
    while (l.size() < 34)
        l << QString();
    ConsultaRelatorio c(l);
    if (f.codigos)
        c.linha(5, QStringLiteral("AND F.CODIGO >= :cod1 AND F.CODIGO <= :cod2"),
                {{QStringLiteral("cod1"), f.codigos->first}, {QStringLiteral("cod2"), f.codigos->second}});
    const std::pair<int, std::pair<const std::optional<QString>*, const char*>> prefixos[] = {
        {6, {&f.nome, "F.NOME"}},        {7, {&f.fantasia, "F.FAN_FOR"}}, {8, {&f.bairro, "F.BAIRRO"}}, {9, {&f.cidade, "F.NOM_CIDADE"}},
        {10, {&f.contato, "F.CONTATO"}}, {11, {&f.email, "F.EMAIEL"}},    {12, {&f.site, "F.SITE_FOR"}}};
    for (const auto& [n, p] : prefixos)
        if (*p.first)
            c.linha(n, QStringLiteral("AND %1 STARTING WITH :p%2").arg(QLatin1String(p.second)).arg(n),
                    {{QStringLiteral("p%1").arg(n), **p.first}});
    if (f.ativos)
        c.linha(13, QStringLiteral("AND (F.ATIVO = :ativo)"), {{QStringLiteral("ativo"), *f.ativos ? QStringLiteral("T") : QStringLiteral("F")}});
    if (f.categoria)
        c.linha(14, QStringLiteral("AND F.CAT_FOR = :cat"), {{QStringLiteral("cat"), *f.categoria}});
    c.linha(18, ordem == OrdemFornecedores::Nome       ? QStringLiteral("order by F.NOME")
                : ordem == OrdemFornecedores::Fantasia ? QStringLiteral("order by F.FAN_FOR")
                                                       : QStringLiteral("order by F.CODIGO"));
    return c;
}

std::vector<Fornecedor> leFornecedores(vk::db::Database& db, vk::db::Transaction* tr, const ConsultaRelatorio& c)
{
    std::vector<Fornecedor> v;
    vk::db::Query q(db, c.sql(), c.parametros(), tr);
    for (q.Open(); !q.Eof(); q.Next()) {
        auto s = [&q](int i) { return q.Fields(i).AsString(); };
        // Columns 0 to 19 follow the member order of Fornecedor. TIPO is trimmed because
        // pessoaJuridica compares it with exactly "J".
        v.push_back({q.Fields(0).AsInteger(), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9), s(10), s(11), s(12), s(13), s(14),
                     s(15), s(16), s(17), s(18), s(19).trimmed()});
    }
    return v;
}

} // namespace vk::relatorios::cadastros
