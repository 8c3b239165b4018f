#include "dtmNatureza.h"

#include "dtmAplicativo.h"

#include <limits>

TdtmNatureza* dtmNatureza = nullptr;

TdtmNatureza::TdtmNatureza() : qryNatureza(dtmAplicativo->mainDb)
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

void TdtmNatureza::BuscaNatureza(const QString& codigo)
{
    // The code is bound as a number: a typed text never reaches the statement, and one that is
    // not a number finds no nature instead of failing in the engine.
    bool numero = false;
    const qint64 cod = (QStringLiteral("0") + codigo.trimmed()).toLongLong(&numero);
    qryNatureza.setSql(QStringLiteral("Select * from Natureza"));
    qryNatureza.addLine(QString());
    qryNatureza.addLine(numero && cod <= std::numeric_limits<qint32>::max() ? QStringLiteral("Where cod_nat = :cod")
                                                                            : QStringLiteral("Where 1 = 0"));
    if (numero && cod <= std::numeric_limits<qint32>::max()) qryNatureza.setParam(QStringLiteral("cod"), static_cast<int>(cod));
    qryNatureza.Open();
}
