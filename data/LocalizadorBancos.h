#pragma once
// Where a data module finds its database: the stored location of an alias. The program's
// locations (TfrmPathIB over table PATHIB) are handed to each module when it is created, so the
// record API reaches nothing beside it:
//
//     TdtmAplicativo aplicativo(*pathIB); // locates "IBVORLEN_A" through it, then connects
#include <QString>

class LocalizadorBancos {
public:
    // The stored location of the alias (a folder ending in "\" or a file).
    virtual QString LoadPathIb(const QString& alias) = 0;
    // The last four characters, upper-cased, of the alias's location; empty without a row.
    virtual QString LoadExtensao(const QString& alias) = 0;

protected:
    ~LocalizadorBancos() = default;
};
