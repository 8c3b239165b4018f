/*
 * Gives access to the supplier tables through plain pointers, which the constructor takes from
 * m_tabelas, and opens or closes them by keyword or by control id.
 */
#pragma once
// The suppliers' register module: suppliers and supplier categories by keyword.
#include "TabelasPorPalavra.h"

class TdtmFornecedores {
public:
    TdtmFornecedores();
    ~TdtmFornecedores();

    void dtmFornecedoresOpen(const QStringList& keywords);
    void dtmFornecedoresClose(const QStringList& keywords);
    void dtmFornecedoresClose_Control(const QString& id);

    vk::db::Table* tblFornecedores;
    vk::db::Table* tblCatFornecedor;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmFornecedoresOpen")};
};

extern TdtmFornecedores* dtmFornecedores;
