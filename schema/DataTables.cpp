// Tables of the data-access layer: the one-row generator table, the settings store, the
// per-workstation rows and the management database's locations, companies and settings.
#include "StructureParts.h"

namespace vk::schema {

void addDataTables(Structure& s)
{
    // Every database made from the template has the one-row table GERADOR, so a generator can
    // be read with a SELECT over a table that always has exactly one row.
    for (DbKind k : {DbKind::Gerencia, DbKind::Aplicativo, DbKind::Receber, DbKind::Caixa, DbKind::Danfe})
        s.tables.push_back({k, "GERADOR", {{"CODIGO", "INTEGER"}}});

    s.tables.push_back({DbKind::Aplicativo, "CONFIG_GERAL", {
        {"CAMPO_REF", "ALFA20"},
        {"CAMPO_VALOR", "ALFA50"},
        {"MEMO_CONTRATO", "MEMO240"},
        {"CAMPO_INTEGER", "INTEGER", 500},
        {"CAMPO_DATE", "DATE", 500},
    }});
    s.indexes.push_back({DbKind::Aplicativo, "IDX_CONFIG_GERAL_REF", "CONFIG_GERAL", "CAMPO_REF"});

    s.tables.push_back({DbKind::Aplicativo, "CONFIG", {
        {"NRO_HD", "VARCHAR(10)"},
        {"MENS_CUPOM1", "VARCHAR(40)"},
        {"MENS_CUPOM2", "VARCHAR(40)"},
        {"MENS_CONDICIONAL", "VARCHAR(150)"},
        {"COD_BAR", "VARCHAR(1)"},
        {"MOD_IMP_F", "INTEGER"},
        {"PORTA_COM", "VARCHAR(25)"},
        {"PORTA_LPT", "VARCHAR(5)"},
        {"CONTROLE_C", "INTEGER"},
        {"CUPOM_NFISCAL", "INTEGER"},
        {"MODELO_CONDICIONAL", "INTEGER"},
        {"LINHA_EJECT_CNF", "INTEGER"},
        {"TABELALETRAS", "VARCHAR(12)"},
        {"NRO_PARCELAS", "INTEGER"},
        {"PERIODO_MEDIO", "INTEGER"},
        {"TAXA_JD", "NUMERIC(18,4)"},
        {"CAIXA_POR_HD", "VARCHAR(1)"},
        {"IP_REDE", "VARCHAR(20)"},
    }});

    s.tables.push_back({DbKind::Aplicativo, "CONFIGTEF", {
        {"SERIE_HD", "VARCHAR(10)"},
        {"TEF_HABILITADO", "VARCHAR(1)"},
        {"TEF_VISA_MASTER", "VARCHAR(1)"},
        {"TEF_BANRISUL", "VARCHAR(1)"},
        {"NUM_VIAS_CUPOM", "INTEGER"},
        {"ECF_TERMICA", "VARCHAR(1)"},
        {"FORMA_CHQ", "VARCHAR(20)"},
        {"FORMA_CRT", "VARCHAR(20)"},
        {"FORMA_PRZ", "VARCHAR(20)"},
        {"COD_FORMA_CHQ", "VARCHAR(2)"},
        {"COD_FORMA_PRZ", "VARCHAR(2)"},
        {"COD_FORMA_CRT", "VARCHAR(2)"},
        {"TEF_SITEF", "VARCHAR(1)"},
    }});

    // Management database: database locations by alias and company, companies, and the
    // settings shared by every company of the installation.
    s.tables.push_back({DbKind::Gerencia, "PATHIB", {
        {"ALIAS_IB", "VARCHAR(15)"},
        {"COD_EMP", "INTEGER"},
        {"SERVIDOR_IB", "VARCHAR(60)"},
        {"PATH_IB", "VARCHAR(200)"},
    }});
    s.tables.push_back({DbKind::Gerencia, "CONFIG_GERAL", {
        {"CAMPO_REF", "VARCHAR(30)"},
        {"CAMPO_VALOR", "VARCHAR(100)"},
    }});
    s.tables.push_back({DbKind::Gerencia, "EMPRESA", {
        {"CODIGO", "INTEGER"},
        {"NOME", "VARCHAR(60)"},
        {"ENDERECO", "VARCHAR(50)"},
        {"BAIRRO", "VARCHAR(40)"},
        {"CIDADEUF", "VARCHAR(33)"},
        {"CIDADE", "VARCHAR(30)"},
        {"NOME_CID", "VARCHAR(30)"},
        {"CEP", "VARCHAR(10)"},
        {"CNPJ", "VARCHAR(18)"},
        {"IE", "VARCHAR(18)"},
        {"UF", "VARCHAR(2)"},
        {"FONE1", "VARCHAR(16)"},
        {"FONE2", "VARCHAR(16)"},
        {"FAX", "VARCHAR(16)"},
        {"RODAPE", "VARCHAR(60)"},
        {"EMAIEL", "VARCHAR(40)"},
    }});
}

} // namespace vk::schema
