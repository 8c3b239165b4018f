#pragma once
// Lists the general configuration form builds from its settings: the cash desk assigned to a
// user (rows of the key EDT_NOME_USU, "USER^desk"), the interest percentage per number of
// instalments (memo Memojuros, "3=2,5") and the companies' short names (memo MemoApeEmp,
// "1=Matriz"). The settings store derives from this class; the configuration form rebuilds the
// lists of the store it edits. The in-memory tables are read directly by the sales features,
// the per-company stock screen and the product search.
#include <platform/db/MemTable.h>

#include <QString>

class ConfigGeralListas {
public:
    ConfigGeralListas();
    virtual ~ConfigGeralListas() = default;

    // The desk type of a user; "A" when no row names the user. Uses the main module's query 1.
    static QString Busca_Nro_Caixa(const QString& usuario);

    // tblJuros (parcela, valor) from Memojuros; tblApelido (Codigo, Apel) from MemoApeEmp.
    // Lines shorter than two characters are skipped; a part that is no number reads as 0.
    void CriarJurosParcela();
    void CriarApelodoEmpresa();

    vk::db::MemTable tblJuros;
    vk::db::MemTable tblApelido;
};
