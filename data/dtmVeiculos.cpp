#include "dtmVeiculos.h"

TdtmVeiculos* dtmVeiculos = nullptr;

TdtmVeiculos::TdtmVeiculos()
{
    if (!dtmVeiculos) dtmVeiculos = this;
    tblVeiculosIB = m_tabelas.add(QStringLiteral("VeiculosIB"), QStringLiteral("VEICULOS_CLI"));
}

TdtmVeiculos::~TdtmVeiculos()
{
    if (dtmVeiculos == this) dtmVeiculos = nullptr;
}

void TdtmVeiculos::dtmVeiculosOpen(const QStringList& keywords)
{
    m_tabelas.tabelas.open(keywords);
}

void TdtmVeiculos::dtmVeiculosClose(const QStringList& keywords)
{
    m_tabelas.tabelas.close(keywords);
}

void TdtmVeiculos::dtmVeiculosClose_Control(const QString& id)
{
    m_tabelas.tabelas.closeControl(id);
}
