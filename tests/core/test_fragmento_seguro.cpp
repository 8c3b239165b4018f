// Fragments read back from the setting tables (stored conditions, sort orders, lists'
// SELECTs) are applied only in the shapes the program writes.
#include "core/rules/FiltroCondicao.h"

#include <gtest/gtest.h>

using vk::core::fragmentoSqlSeguro;

// Runs the checker for stored SQL texts over two tables, one of texts that must be refused and one
// of texts that must pass. The tables answer each other: words and marks refused as code in the
// first come back inside quoted literals in the second, where they are plain data. A mismatch
// prints its fragment and the loop goes on, so one run shows every failing row.
TEST(FragmentoSeguroTest, HostileFragmentsAreRefusedAndTheProgramsOwnShapesPass)
{
    // Counting parentheses is not enough: "1=1) or (1=1" has one of each, but it closes a group it
    // never opened and would break out of the parentheses put around it.
    for (const char* hostil : {
             "(a = 1); delete from clientes",
             "(a = 1) or 1 = (select count(*) from clientes where 0 = 1) and (delete from x)",
             "update clientes set nome = 'x'",
             "(c.codigo = gen_id(gen_clientes, 1))",
             "(c.codigo = GEN_ID (gen_clientes, 1))",
             "(c.codigo = next value for gen_clientes)",
             "(c.codigo = NEXT\nVALUE FOR gen_clientes)",
             "(1 = 1) union all select rdb$relation_name from rdb$relations",
             "(1 = 1) UNION select 1 from rdb$database",
             "execute procedure apaga_tudo",
             "(exists (select 1 from apaga_tudo(1)))",
             "(c.codigo in (select r from p_apaga (1)))",
             "(c.codigo = \"P_APAGA\"(1))",
             "(c.codigo = minha_funcao(1))",
             "(a = 1) -- resto",
             "(a = 1) /* x */",
             "order by 1; drop table t",
             "(a = 'x)",
             "1=1) or (1=1",
             "select * from clientes with lock",
             "insert into clientes (codigo) values (1)",
             "(a = 1) returning a",
         })
        EXPECT_FALSE(fragmentoSqlSeguro(QLatin1String(hostil))) << hostil;

    // A name before a parenthesis is no ground for refusal by itself, since upper, coalesce and
    // cast pass while minha_funcao does not. The doubled quote in O''BRIEN keeps the literal open.
    for (const char* bom : {
             "",
             "(upper(c.nome) like '%O''BRIEN%')",
             "((c.data >= '03/05/2024') and (c.data <= '03/31/2024'))",
             "(c.ativo = 'S' )",
             "order by c.nome, c.codigo",
             "Order by c.data_emi desc, c.nro_cupom desc",
             "(x = 'a;b -- c union delete gen_id(g, 1)')",
             "(c.valor > 1234.5) and  \n(c.codigo <> 7)",
             "(c.cod_cli in (1, 2, 3))",
             "(c.nome containing 'execute')",
             "(coalesce(c.saldo, 0) > 0) and (extract(year from c.data) = 2024)",
             "(c.codigo in (select v.codigo from vendedores v where v.ativo = 'S'))",
             "select codigo, nome from vendedores order by nome",
             "select d.cod_dep \"Codigo\", d.nom_dep \"Nome\" from departamentos d",
             "(cast(c.data as date) = current_date) or (substring(c.nome from 1 for 3) = 'ABC')",
         })
        EXPECT_TRUE(fragmentoSqlSeguro(QLatin1String(bom))) << bom;
}
