#pragma once
// The vehicles data module of the workshop: the customers' vehicles (VEICULOS_CLI of the main
// database), opened by keyword ("VeiculosIB") by the screens that list or edit them and closed
// by the screen's id.
#include "TabelasPorPalavra.h"

class TdtmVeiculos {
public:
    // Needs the main module (dtmAplicativo).
    TdtmVeiculos();
    ~TdtmVeiculos();
    TdtmVeiculos(const TdtmVeiculos&) = delete;
    TdtmVeiculos& operator=(const TdtmVeiculos&) = delete;

    void dtmVeiculosOpen(const QStringList& keywords);
    void dtmVeiculosClose(const QStringList& keywords);
    void dtmVeiculosClose_Control(const QString& id);

    vk::db::Table* tblVeiculosIB;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmVeiculosOpen")};
};

// Set by the shell (and by tests).
extern TdtmVeiculos* dtmVeiculos;
