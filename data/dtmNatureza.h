#pragma once
// The natures of operation's module: table NATUREZA of the main database by the keywords
// "NaturezaIB" and "Natureza" (the same table; the register, the purchases and the invoices
// open it under either).
#include "TabelasPorPalavra.h"

#include <platform/db/Query.h>

class TdtmNatureza {
public:
    TdtmNatureza();
    ~TdtmNatureza();

    void dtmNaturezaOpen(const QStringList& keywords);
    void dtmNaturezaClose(const QStringList& keywords);
    void dtmNaturezaClose_Control(const QString& id);
    // Positions qryNatureza on the nature with that code (its CFOP, name, PIS/COFINS kind); a
    // code no nature has, or one that is not a number, leaves it empty (CFOP reads empty).
    void BuscaNatureza(const QString& codigo);

    vk::db::Table* tblNaturezaIB;
    vk::db::Query qryNatureza;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmNaturezaOpen")};
};

extern TdtmNatureza* dtmNatureza;
