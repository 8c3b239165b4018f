#pragma once
// The product-support register module: tax rates, departments, inventory, serial numbers,
// tax rules and similar products by keyword. The tax rates and the departments each answer to
// two keywords; opening by either registers both where the module always did.
#include "TabelasPorPalavra.h"

class TDtmMercadorias {
public:
    TDtmMercadorias();
    ~TDtmMercadorias();

    void dtmMercadoriasOpen(const QStringList& keywords);
    void dtmMercadoriasClose(const QStringList& keywords);
    void dtmMercadoriasClose_Control(const QString& id);
    vk::db::Table* tabela(const QString& keyword) const { return m_tabelas.tabelas.table(keyword); }

    vk::db::Table* tblAliquotasIB;
    vk::db::Table* tblDepartamentosIB;

private:
    void registra(const QString& keyword);
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmMercadoriasOpen")};
};

extern TDtmMercadorias* DtmMercadorias;
