#pragma once
// The management data module: the connection to the management database (users, companies,
// database locations, installation-wide settings), the current company, the logged-in user
// and the open-table register every data module files its tables in.
#include "RecordApi.h"

#include <platform/db/MemTable.h>

class TdtmGerencia : public RecordApi {
public:
    TdtmGerencia();
    ~TdtmGerencia();

    vk::db::Database& dtbGerencia = mainDb;

    // The open-table register: actions "open", "add_id" (returns the new current id) and
    // "add_line" (files routine and keyword under the current id).
    QString ControlFileActive(const QString& action, const QString& routine, const QString& keyword);
    vk::db::MemTable tblControlFile;
    QString currentControlId() const { return m_currentId; }

    // Installation-wide settings of the management database's Config_Geral.
    QString Busca_Valor_Referencia(const QString& key);
    void Grava_Valor_Referencia(const QString& key, const QString& value);
    vk::Gravacao dtmGerenciaCommit(vk::db::Table* table = nullptr);

    // The company chosen at login (one row) and the list of all companies.
    vk::db::MemTable tblEmpresa;
    vk::db::MemTable tblEmpresaMulti;
    // Loads both from the EMPRESA table; the current company is `codigo`, or the first one.
    void CarregaEmpresas(int codigo = 0);
    int CodigoEmpresa();

    // The name of the user logged in, set by the program block from the login.
    QString Usuario;

private:
    QString m_currentId;
    QString m_lastIdBase;
    int m_idRepeat = 0;
};

// Set by the program block (and by tests).
extern TdtmGerencia* dtmGerencia;
