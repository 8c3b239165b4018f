#include "dtmVendedores.h"

#include "dtmAplicativo.h"

TdtmVendedores* dtmVendedores = nullptr;

namespace {
QStringList comSinonimo(QStringList keywords)
{
    if (KeywordTables::matches(keywords, QStringLiteral("Vendedores"))) keywords << QStringLiteral("Vendedoresib");
    return keywords;
}
} // namespace

TdtmVendedores::TdtmVendedores() : qryVendedor(dtmAplicativo->mainDb)
{
    if (!dtmVendedores) dtmVendedores = this;
    tblVendedoresIB = m_tabelas.add(QStringLiteral("Vendedoresib"), QStringLiteral("VENDEDORES"),
                                    [this](vk::db::Table& t) {
                                        if (!m_somenteAtivos) return;
                                        t.setFilter(QStringLiteral("Ven_ativo='T'"));
                                        t.setFiltered(true);
                                    },
                                    {}, true);
}

TdtmVendedores::~TdtmVendedores()
{
    if (dtmVendedores == this) dtmVendedores = nullptr;
}

void TdtmVendedores::dtmVendedoresOpen(bool somenteAtivos, const QStringList& keywords)
{
    m_somenteAtivos = somenteAtivos;
    m_tabelas.tabelas.open(comSinonimo(keywords));
}

void TdtmVendedores::dtmVendedoresclose(const QStringList& keywords)
{
    m_tabelas.tabelas.close(comSinonimo(keywords));
}

void TdtmVendedores::dtmVendedoresclose_Control(const QString& id)
{
    m_tabelas.tabelas.closeControl(id);
}

void TdtmVendedores::SelectVendedor(const QString& codigo)
{
    qryVendedor.setSql(QStringLiteral("Select * from  Vendedores"));
    qryVendedor.addLine(QStringLiteral(" where cod_ven = :cod"));
    qryVendedor.setParam(QStringLiteral("cod"), QStringLiteral("0") + codigo.trimmed());
    qryVendedor.Open();
}
