#pragma once
// This workstation's settings row (table CONFIG, keyed by the volume serial of drive C:):
// receipt printer model and port, receipt messages and credit-sale defaults. A workstation
// without a row of its own uses the default row, whose key is eight blanks.
#include <platform/db/Table.h>

#include <QString>

class TdtmConfig {
public:
    TdtmConfig();  // dtmConfigCreate
    ~TdtmConfig();

    vk::db::Table tblConfig;

    // Appends a CONFIG row with the given key and the defaults, and commits.
    void NOVOREGISTRO(const QString& key);
    // Reloads the row when it is not being edited.
    void dtmConfigRefresh();

    static inline const QString kChavePadrao = QStringLiteral("        ");
};

extern TdtmConfig* dtmConfig;

inline const char* const kMsgErroAbrirConfig = "Erro ao abrir config";
