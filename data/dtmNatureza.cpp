#include "dtmNatureza.h"

TdtmNatureza* dtmNatureza = nullptr;

TdtmNatureza::TdtmNatureza()
{
    if (!dtmNatureza) dtmNatureza = this;
    tblNaturezaIB = m_tabelas.add(QStringLiteral("NaturezaIB"), QStringLiteral("NATUREZA"), {}, QStringLiteral("NOM_NAT"));
    m_tabelas.alias(QStringLiteral("Natureza"), tblNaturezaIB);
}

TdtmNatureza::~TdtmNatureza()
{
    if (dtmNatureza == this) dtmNatureza = nullptr;
}

void TdtmNatureza::dtmNaturezaOpen(const QStringList& keywords) { m_tabelas.tabelas.open(keywords); }
void TdtmNatureza::dtmNaturezaClose(const QStringList& keywords) { m_tabelas.tabelas.close(keywords); }
void TdtmNatureza::dtmNaturezaClose_Control(const QString& id) { m_tabelas.tabelas.closeControl(id); }
