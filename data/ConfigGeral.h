#pragma once
// The key/value settings store of the main database (table CONFIG_GERAL), shared by every
// workstation: the key is the name of the control that edits the setting, upper-cased; short
// values of up to 50 characters, long ones in MEMO_CONTRATO. It also keeps the quick-access
// values one screen hands to another, and enciphers the supervisor passwords kept as settings.
// One instance per run, made by the shell (`configGeral`); the general configuration form edits
// that instance and never replaces it.
#include "ConfigGeralListas.h"

#include <platform/db/Decimal.h>

#include <QString>
#include <functional>

// The lists built from the settings (desks per user, interest per instalment, company short
// names) belong to the same library, so one global instance carries both.
class ConfigGeralStore : public ConfigGeralListas {
public:
    using ConfigGeralListas::ConfigGeralListas;

    QString Busca_Valor_Referencia(const QString& name);
    void Grava_Valor_Referencia(const QString& name, const QString& value);
    QString Busca_Valor_ReferenciaMemo(const QString& name);
    void Grava_Valor_ReferenciaMemo(const QString& name, const QString& text);

    // Quick-access values: modes containing "Buscar", "Salvar" and/or "Zerar".
    int Busca_Acesso_direto(const QString& key, const QString& value, const QString& mode);
    // One step: "salvar", "buscar" or "zerar"; the result of "buscar" is the value or "0".
    QString Valor_Click_menu(const QString& mode, const QString& key, const QString& value);

    // Mode "E" enciphers, "D" deciphers a supervisor password; other modes give an empty text.
    // A value that does not decipher gives an empty text, so a comparison never passes.
    QString Trata_senha(const QString& text, const QString& mode);

    // Number settings are read with "0" in front, so an empty setting counts as 0; a stored
    // text that is no number also reads as 0.
    double BuscaNumero(const QString& name); // double: counts and indexes; amounts are BuscaValor
    // An amount or rate setting, exact, read as BuscaNumero reads it (the configuration form
    // stores numbers exactly: numeroGravado of data/ConfigRegrasVendas.h).
    vk::Decimal BuscaValor(const QString& name);
    bool BuscaSimNao(const QString& name); // ticked for "SIM" or "T"

    // A text of up to 100 characters kept under two keys of 50 (paths, logo file names):
    // characters 1 to 50 under the first key, 51 to 100 under the second.
    void GravaTextoDuasChaves(const QString& key1, const QString& key2, const QString& text);
    QString BuscaTextoDuasChaves(const QString& key1, const QString& key2);

    // The window from which a menu function was last opened (set by the window dress).
    QString MenuAtual;
    // The product field registered for direct access by the window dress, when any.
    std::function<QString()> campoProdutoAcessoDireto;
};

// The settings store in use; set by the program block (and by tests).
extern ConfigGeralStore* configGeral;
