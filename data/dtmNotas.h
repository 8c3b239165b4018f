#pragma once
// The standard invoice texts' register module: table HISTORICOS by the keyword "Historicos".
#include "TabelasPorPalavra.h"

class TdtmNotas {
public:
    TdtmNotas();
    ~TdtmNotas();

    void dtmNotasOpen(const QStringList& keywords);
    void dtmNotasClose(const QStringList& keywords);
    void dtmNotasClose_Control(const QString& id);

    vk::db::Table* tblHistoricos;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmNotasOpen")};
};

extern TdtmNotas* dtmNotas;
