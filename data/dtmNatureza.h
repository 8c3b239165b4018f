#pragma once
// The natures of operation's module: table NATUREZA of the main database by the keywords
// "NaturezaIB" and "Natureza" (the same table; the register, the purchases and the invoices
// open it under either).
#include "TabelasPorPalavra.h"

class TdtmNatureza {
public:
    TdtmNatureza();
    ~TdtmNatureza();

    void dtmNaturezaOpen(const QStringList& keywords);
    void dtmNaturezaClose(const QStringList& keywords);
    void dtmNaturezaClose_Control(const QString& id);

    vk::db::Table* tblNaturezaIB;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmNaturezaOpen")};
};

extern TdtmNatureza* dtmNatureza;
