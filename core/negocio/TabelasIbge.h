#pragma once
// The IBGE reference tables of the fiscal-document settings: states, cities and countries,
// loaded once per run from the text files of the program folder ("Tabela_Cidades_IBGE.txt",
// "tabela_de_paises.txt") into in-memory tables that the city search and the fiscal forms
// show. The program's instance is the global tabelasIbge (set by the shell; a window that finds
// it unset loads a copy of its own).
#include <base/Veredicto.h>
#include <platform/db/MemTable.h>

#include <QHash>
#include <QString>

class TabelasIbge {
public:
    TabelasIbge();

    // Loads tblEstados (Estado, Nome, UF) and tblCidades (Estado, Cidade, cod_ibge, uf) when not
    // loaded yet; answers the refusal "Tabela de cidades não localizada" for the window to tell
    // when the file is missing (once: the tables stay empty).
    Veredicto CreateFileEstadoCidade();
    // Loads tblPaises (cod_pais, nome_pais) when not loaded yet, ordered by name; answers the
    // refusal "Tabela de paises não localizada" when the file is missing.
    Veredicto CreateFilePais();
    // The UF letters of an IBGE state number ("RS" for 43); empty for an unknown number.
    static QString BuscaEstado(int estado);
    // The IBGE municipality code of a city, "0" when not found: the city's name (capitals,
    // accents left out, as the list keeps it) within the state; failing that, the cities the
    // fiscal database's postal-code table names for that postal code and state. Loads the list
    // first.
    QString BuscaCidade_IBGE(const QString& cidade, const QString& uf, const QString& cep);
    // With a code above 0 the same; with 0 the two-digit code of the letters (compared exactly,
    // upper case: "RS" gives "43", "rs" gives "0"), "0" for letters of no state.
    static QString BuscaEstado(int estado, const QString& uf);
    // Whether the number is the IBGE code of one of the 27 federal units.
    static bool codigoEstadoValido(int estado) { return !BuscaEstado(estado).isEmpty(); }

    vk::db::MemTable tblEstados, tblCidades, tblPaises;

private:
    QHash<QString, int> m_codigoCidade; // "UF|CITY" -> IBGE code, filled with tblCidades
};

extern TabelasIbge* tabelasIbge;

// Points the customer data module's city look-up (BuscaCidade_IBGE of data/) at the program's
// list; set at start-up, since the data layer is built before the lists.
void instalaBuscaCidadeIbge(TabelasIbge& tabelas);
// The lines of a reference file of the program folder (UTF-8 when it reads as such, else
// Windows-1252; empty lines left out); `achou` false when the file cannot be opened.
QStringList linhasArquivoReferencia(const QString& caminho, bool* achou);
