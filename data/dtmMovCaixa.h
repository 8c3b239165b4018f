#pragma once
// The cash-desk movement register module: card types, payment forms, desk periods (MOVCAIXA)
// and desk entries (HISTORICOCAIXA) by keyword, and whether the logged-in user is a manager.
#include "TabelasPorPalavra.h"

class TdtmMovCaixa {
public:
    TdtmMovCaixa();
    ~TdtmMovCaixa();

    void dtmMovCaixaOpen(const QStringList& keywords);
    void dtmMovCaixaClose(const QStringList& keywords);
    void dtmMovCaixaClose_Control(const QString& id);

    vk::db::Table* tblCartao_credito;
    vk::db::Table* tblFormasPgto;
    vk::db::Table* tblMovCaixa;
    vk::db::Table* tblHistoricoCaixa;

    // Set by the program block from the login: the user may use the manager functions.
    bool UsuarioGerente = false;

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmMovCaixaOpen")};
};

extern TdtmMovCaixa* dtmMovCaixa;
