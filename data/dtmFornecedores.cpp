/*
 * Registers FORNECEDORES and CATFORNECEDOR under their keywords in m_tabelas and passes the open
 * and close calls on to it. Each table gets a callback that connects through dtmAplicativo, so
 * that module must exist when the callback runs.
 */
#include "dtmFornecedores.h"

#include "dtmAplicativo.h"

TdtmFornecedores* dtmFornecedores = nullptr;

TdtmFornecedores::TdtmFornecedores()
{
    if (!dtmFornecedores) dtmFornecedores = this;
    auto conecta = [](vk::db::Table&) { dtmAplicativo->dtmConectBanco(true); };
    tblFornecedores = m_tabelas.add(QStringLiteral("Fornecedores"), QStringLiteral("FORNECEDORES"), conecta, QStringLiteral("CNPJ"));
    tblCatFornecedor =
        m_tabelas.add(QStringLiteral("CatFornecedor"), QStringLiteral("CATFORNECEDOR"), conecta, QStringLiteral("NOM_CAT"));
}

TdtmFornecedores::~TdtmFornecedores()
{
    // An exception leaving a destructor would end the program, so a failed close is swallowed.
    try {
        tblFornecedores->Close();
    } catch (const std::exception&) {
    }
    if (dtmFornecedores == this) dtmFornecedores = nullptr;
}

void TdtmFornecedores::dtmFornecedoresOpen(const QStringList& keywords) { m_tabelas.tabelas.open(keywords); }
void TdtmFornecedores::dtmFornecedoresClose(const QStringList& keywords) { m_tabelas.tabelas.close(keywords); }
void TdtmFornecedores::dtmFornecedoresClose_Control(const QString& id) { m_tabelas.tabelas.closeControl(id); }
