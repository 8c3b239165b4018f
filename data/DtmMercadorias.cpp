/*
 * Opens and closes the product-support tables by keyword and enters the tax rates and departments
 * in the management module's list of open files. The constructor ties keywords to tables; opening
 * treats those two tables itself and passes the other keywords to the shared keyword tables, which
 * also do the closing. dtmGerencia must exist before either of the two is opened.
 */
#include "DtmMercadorias.h"

#include "dtmGerencia.h"

TDtmMercadorias* DtmMercadorias = nullptr;

namespace {
const QStringList kSimples = {QStringLiteral("MercadoriasInventario"), QStringLiteral("SerialNumberIB"),
                              QStringLiteral("TributosIcmUf"), QStringLiteral("TributosIcm"),
                              QStringLiteral("TributosPC"), QStringLiteral("Similares")};
}

TDtmMercadorias::TDtmMercadorias()
{
    // The first instance becomes the global one; a later one leaves it alone, and the destructor
    // clears it only for the instance it points to.
    if (!DtmMercadorias) DtmMercadorias = this;
    tblAliquotasIB = m_tabelas.add(QStringLiteral("AliquotasIB"), QStringLiteral("ALIQUOTAS"));
    tblDepartamentosIB = m_tabelas.add(QStringLiteral("DepartamentosIB"), QStringLiteral("DEPARTAMENTOS"));
    m_tabelas.alias(QStringLiteral("Aliquotas"), tblAliquotasIB);
    m_tabelas.alias(QStringLiteral("Departamentos"), tblDepartamentosIB);
    m_tabelas.add(QStringLiteral("MercadoriasInventario"), QStringLiteral("MERCADORIAS_INVENTARIO"));
    m_tabelas.add(QStringLiteral("SerialNumberIB"), QStringLiteral("SERIALNUMBER"));
    m_tabelas.add(QStringLiteral("TributosIcmUf"), QStringLiteral("TRIBUTOS_ICM_UF"));
    m_tabelas.add(QStringLiteral("TributosIcm"), QStringLiteral("TRIBUTOS_ICM"));
    m_tabelas.add(QStringLiteral("TributosPC"), QStringLiteral("TRIBUTOS_PC"));
    m_tabelas.add(QStringLiteral("Similares"), QStringLiteral("SIMILARES"));
}

TDtmMercadorias::~TDtmMercadorias()
{
    if (DtmMercadorias == this) DtmMercadorias = nullptr;
}

void TDtmMercadorias::registra(const QString& keyword)
{
    // The list is opened before the line is added to it.
    dtmGerencia->ControlFileActive(QStringLiteral("open"), QString(), QString());
    dtmGerencia->ControlFileActive(QStringLiteral("add_line"), m_tabelas.tabelas.routine(), keyword);
}

void TDtmMercadorias::dtmMercadoriasOpen(const QStringList& keywords)
{
    if (KeywordTables::matches(keywords, QStringLiteral("Aliquotas"))) {
        // On a closed table this nested call opens it and registers both keywords; the line after
        // it then registers "Aliquotas" once more.
        dtmMercadoriasOpen({QStringLiteral("AliquotasIB")});
        registra(QStringLiteral("Aliquotas")); // also when the table was open already
    }
    if (KeywordTables::matches(keywords, QStringLiteral("Departamentos")))
        dtmMercadoriasOpen({QStringLiteral("DepartamentosIB")});
    QStringList simples;
    for (const QString& k : kSimples)
        if (KeywordTables::matches(keywords, k)) simples << k;
    if (!simples.isEmpty()) m_tabelas.tabelas.open(simples);
    // The Active test keeps a table that is already open from being opened and registered again.
    if (KeywordTables::matches(keywords, QStringLiteral("DepartamentosIB")) && !tblDepartamentosIB->Active()) {
        tblDepartamentosIB->Open();
        registra(QStringLiteral("DepartamentosIB"));
    }
    if (KeywordTables::matches(keywords, QStringLiteral("AliquotasIB")) && !tblAliquotasIB->Active()) {
        tblAliquotasIB->Open();
        registra(QStringLiteral("Aliquotas"));
        registra(QStringLiteral("AliquotasIB"));
    }
}

void TDtmMercadorias::dtmMercadoriasClose(const QStringList& keywords)
{
    m_tabelas.tabelas.close(keywords);
}

void TDtmMercadorias::dtmMercadoriasClose_Control(const QString& id)
{
    m_tabelas.tabelas.closeControl(id);
}
