#pragma once
// The register module of the shop's separate desk programs: card brands, tax positions, desks
// and payment forms per desk, by keyword.
#include "TabelasPorPalavra.h"

class TdtmRetaguarda {
public:
    TdtmRetaguarda();
    ~TdtmRetaguarda();

    void dtmRetaguardaOpen(const QStringList& keywords);
    void dtmRetaguardaClose(const QStringList& keywords);
    void dtmRetaguardaClose_Control(const QString& id);

    vk::db::Table* tblBandCartao;
    vk::db::Table* tblTributacao;
    vk::db::Table* tblCaixas;
    vk::db::Table* tblFormas;

    // The look-up text of a desk row (the calculated field Desc_cai of MER_CAIXAS): the desk
    // number with at least two digits, " - " and the operator.
    static QString Desc_cai(int nroCai, const QString& operador);

private:
    TabelasPorPalavra m_tabelas{QStringLiteral("dtmRetaguardaOpen")};
};

extern TdtmRetaguarda* dtmRetaguarda;
