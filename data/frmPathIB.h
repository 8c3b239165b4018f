#pragma once
// Database locations by alias: table PATHIB of the management database holds, per alias and
// company, the server text and the path of each database of the installation.
#include "LocalizadorBancos.h"

#include <QString>
#include <functional>

class TdtmGerencia;

class TfrmPathIB : public LocalizadorBancos {
public:
    // The rows are read from, and appended to, the management database of that module.
    explicit TfrmPathIB(TdtmGerencia& gerencia) : m_gerencia(gerencia) {}

    // The location of the alias's database: SERVIDOR_IB followed by PATH_IB, with a "\" added
    // when the text does not name the file itself (".GDB" or ".VKQ"). When the alias has no
    // row, one is appended and the location form is shown, then the row is read again.
    QString LoadPathIb(const QString& alias) override;
    // The last four characters, upper-cased, of the first row's location; empty without a row.
    QString LoadExtensao(const QString& alias) override;

    // The database-location form of the shell; called with the alias and company whose row
    // was just appended. Unset in batch jobs and tests: the appended row stays empty.
    std::function<void(const QString& alias, int codEmp)> mostraFormulario;

private:
    TdtmGerencia& m_gerencia;
};

// Set by the program block (and by tests).
extern TfrmPathIB* frmPathIB;

// The name the database engine is given for a stored location: a "host:path" location goes
// to that server as it stands; a Windows path is mapped onto this machine's drive folders.
QString NomeBancoFirebird(const QString& location);

// Message shown when several rows exist for an alias but none for the current company.
inline const char* const kMsgEnderecoNaoLocalizado = "Endereço do banco de dados não localizado para esta empresa";
