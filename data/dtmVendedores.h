#pragma once
// The sellers' register module: table VENDEDORES by keyword ("Vendedoresib", "Vendedores"),
// optionally showing only active sellers, and the look-up of one seller.
#include "TabelasPorPalavra.h"

#include <platform/db/Query.h>

class TdtmVendedores {
public:
    TdtmVendedores();
    ~TdtmVendedores();

    // With somenteAtivos, the table shows only rows whose VEN_ATIVO is "T".
    void dtmVendedoresOpen(bool somenteAtivos, const QStringList& keywords);
    // "Vendedores" closes as "Vendedoresib"; closing clears the active-seller filter.
    void dtmVendedoresclose(const QStringList& keywords);
    void dtmVendedoresclose_Control(const QString& id);
    // Opens qryVendedor on the seller with that code; the caller reads the row from it.
    void SelectVendedor(const QString& codigo);

    vk::db::Table* tblVendedoresIB;
    vk::db::Query qryVendedor;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmVendedoresOpen")};
    bool m_somenteAtivos = false;
};

extern TdtmVendedores* dtmVendedores;
