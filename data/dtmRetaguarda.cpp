#include "dtmRetaguarda.h"

TdtmRetaguarda* dtmRetaguarda = nullptr;

TdtmRetaguarda::TdtmRetaguarda()
{
    if (!dtmRetaguarda) dtmRetaguarda = this;
    tblBandCartao = m_tabelas.add(QStringLiteral("BandCartao"), QStringLiteral("MER_BAND_CRT"));
    tblTributacao = m_tabelas.add(QStringLiteral("Tributacao"), QStringLiteral("MER_TRIBUTACAO"));
    tblCaixas = m_tabelas.add(QStringLiteral("Caixas"), QStringLiteral("MER_CAIXAS"));
    tblFormas = m_tabelas.add(QStringLiteral("Formas"), QStringLiteral("MER_FORMAS"));
}

TdtmRetaguarda::~TdtmRetaguarda()
{
    try {
        for (vk::db::Table* t : {tblBandCartao, tblTributacao, tblCaixas, tblFormas}) t->Close();
    } catch (const std::exception&) {
    }
    if (dtmRetaguarda == this) dtmRetaguarda = nullptr;
}

void TdtmRetaguarda::dtmRetaguardaOpen(const QStringList& keywords) { m_tabelas.tabelas.open(keywords); }
void TdtmRetaguarda::dtmRetaguardaClose(const QStringList& keywords) { m_tabelas.tabelas.close(keywords); }
void TdtmRetaguarda::dtmRetaguardaClose_Control(const QString& id) { m_tabelas.tabelas.closeControl(id); }

QString TdtmRetaguarda::Desc_cai(int nroCai, const QString& operador)
{
    return QString::number(nroCai).rightJustified(2, QLatin1Char('0')) + QStringLiteral(" - ") + operador;
}
