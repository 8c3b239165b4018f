/*
 * Opens and closes the HISTORICOS table by keyword through m_tabelas; the first instance built
 * becomes the global dtmNotas, and the destructor clears that pointer only if it is its own.
 */
#include "dtmNotas.h"

TdtmNotas* dtmNotas = nullptr;

TdtmNotas::TdtmNotas()
{
    if (!dtmNotas) dtmNotas = this;
    tblHistoricos = m_tabelas.add(QStringLiteral("Historicos"), QStringLiteral("HISTORICOS"));
}

TdtmNotas::~TdtmNotas()
{
    if (dtmNotas == this) dtmNotas = nullptr;
}

void TdtmNotas::dtmNotasOpen(const QStringList& keywords) { m_tabelas.tabelas.open(keywords); }
void TdtmNotas::dtmNotasClose(const QStringList& keywords) { m_tabelas.tabelas.close(keywords); }
void TdtmNotas::dtmNotasClose_Control(const QString& id) { m_tabelas.tabelas.closeControl(id); }
