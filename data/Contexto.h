#pragma once
// What a rule or a window works with, handed to it by reference: the data modules, the
// settings store and the dialogs. The program's globals (dtmAplicativo, configGeral, ...) are
// its wiring, set once at start-up; `Contexto::doPrograma()` reads them there, and code below
// the shell takes the context it is given instead of reaching the globals.
#include <QString>

#include <functional>

class RecordApi;
class TdtmAplicativo;
class TdtmGerencia;
class TdtmReceber;
class TdtmCaixaVKQ;
class TdtmNFE;
class TdtmMovCaixa;
class TdtmVendedores;
class TdtmPagar;
class TdtmClientes;
class TdtmConfig;
class ConfigGeralStore;
class Tger_uteis;
class TfrmFuncoesAplicativo;

struct Contexto {
    TdtmAplicativo* aplicativo = nullptr; // main database
    TdtmGerencia* gerencia = nullptr;     // management database (companies, users, locations)
    TdtmReceber* receber = nullptr;       // receivables database
    TdtmCaixaVKQ* caixa = nullptr;        // cash-book database
    TdtmNFE* nfe = nullptr;               // fiscal-document database
    TdtmMovCaixa* movCaixa = nullptr;     // cash-desk periods and their totals
    TdtmVendedores* vendedores = nullptr; // salespeople
    TdtmPagar* pagar = nullptr;           // payables (payees)
    TdtmClientes* clientes = nullptr;     // customer register
    TdtmConfig* configLoja = nullptr;     // the workstation's CONFIG row
    ConfigGeralStore* config = nullptr;   // the one settings store
    Tger_uteis* dialogos = nullptr;       // messages, questions, passwords, searches
    TfrmFuncoesAplicativo* funcoes = nullptr; // the business library the windows call

    // Modules a window makes and drops during the run (receivables, cash book, customers...)
    // are not there yet when a user that lives for the whole run is made: the wiring hands
    // the source of the ones in use now. A module set in the context itself wins.
    std::function<Contexto()> emUso;
    template <class T>
    T* atual(T* Contexto::*modulo) const
    {
        if (this->*modulo || !emUso) return this->*modulo;
        return emUso().*modulo;
    }

    // The window dress and the business library in use now (null where the program made none).
    Tger_uteis* dialogosEmUso() const { return atual(&Contexto::dialogos); }
    TfrmFuncoesAplicativo* funcoesEmUso() const { return atual(&Contexto::funcoes); }

    // The context with the modules in use now put in the places left empty.
    Contexto agora() const;

    // The modules by reference (in use now); a module the program did not create throws
    // DbError naming it.
    TdtmAplicativo& modAplicativo() const;
    TdtmGerencia& modGerencia() const;
    TdtmReceber& modReceber() const;
    TdtmCaixaVKQ& modCaixa() const;
    TdtmNFE& modNfe() const;
    TdtmMovCaixa& modMovCaixa() const;
    TdtmClientes& modClientes() const;
    TdtmPagar& modPagar() const;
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
    // The same for a user that lives for the whole run (the business library): the modules
    // and dialogs made after it are read from the wiring when used.
    static Contexto doProgramaEmUso();
};
