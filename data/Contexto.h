#pragma once
// What a rule or a window works with, handed to it by reference: the data modules and the
// settings store. The program's globals (dtmAplicativo, configGeral, ...) are its wiring, set
// once at start-up; `Contexto::doPrograma()` reads them there, and code below the shell takes
// the context it is given instead of reaching the globals.
#include <QString>

class RecordApi;
class TdtmAplicativo;
class TdtmGerencia;
class TdtmReceber;
class TdtmCaixaVKQ;
class TdtmNFE;
class ConfigGeralStore;

struct Contexto {
    TdtmAplicativo* aplicativo = nullptr; // main database
    TdtmGerencia* gerencia = nullptr;     // management database (companies, users, locations)
    TdtmReceber* receber = nullptr;       // receivables database
    TdtmCaixaVKQ* caixa = nullptr;        // cash-book database
    TdtmNFE* nfe = nullptr;               // fiscal-document database
    ConfigGeralStore* config = nullptr;   // the one settings store

    // The modules by reference; a module the program did not create throws DbError naming it.
    TdtmAplicativo& modAplicativo() const;
    TdtmGerencia& modGerencia() const;
    TdtmReceber& modReceber() const;
    TdtmCaixaVKQ& modCaixa() const;
    TdtmNFE& modNfe() const;
    ConfigGeralStore& configuracao() const;

    // A context of the fiscal database alone, for code handed only that module.
    static Contexto daNfe(TdtmNFE& nfe)
    {
        Contexto c;
        c.nfe = &nfe;
        return c;
    }

    // The program's context, read from its wiring.
    static Contexto doPrograma();
};
