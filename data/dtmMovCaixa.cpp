/*
 * Registers the four cash-desk tables under their keywords in m_tabelas, which does the opening
 * and closing behind the three public calls. MOVCAIXA and HISTORICOCAIXA are registered with a
 * callback that connects through dtmAplicativo. The first instance built becomes the global
 * dtmMovCaixa.
 */
#include "dtmMovCaixa.h"

#include "dtmAplicativo.h"

TdtmMovCaixa* dtmMovCaixa = nullptr;

TdtmMovCaixa::TdtmMovCaixa()
{
    if (!dtmMovCaixa) dtmMovCaixa = this;
    auto conecta = [](vk::db::Table&) { dtmAplicativo->dtmConectBanco(true); };
    tblCartao_credito = m_tabelas.add(QStringLiteral("cartao_credito"), QStringLiteral("CARTAO_CREDITO"));
    tblFormasPgto = m_tabelas.add(QStringLiteral("Formas_Pgto"), QStringLiteral("FORMAPAGAMENTO"));
    tblMovCaixa = m_tabelas.add(QStringLiteral("MovCaixa"), QStringLiteral("MOVCAIXA"), conecta, QStringLiteral("TIPO_CAIXA"));
    tblHistoricoCaixa =
        m_tabelas.add(QStringLiteral("HistoricoCaixa"), QStringLiteral("HISTORICOCAIXA"), conecta, QStringLiteral("NRO_CAI"));
    UsuarioGerente = false;
}

TdtmMovCaixa::~TdtmMovCaixa()
{
    // m_tabelas is destroyed only after this body, so the table pointers can still be used. Errors
    // must not leave a destructor.
    try {
        tblMovCaixa->Close();
        tblHistoricoCaixa->Close();
    } catch (const std::exception&) {
    }
    if (dtmMovCaixa == this) dtmMovCaixa = nullptr;
}

void TdtmMovCaixa::dtmMovCaixaOpen(const QStringList& keywords)
{
    m_tabelas.tabelas.open(keywords);
}

void TdtmMovCaixa::dtmMovCaixaClose(const QStringList& keywords)
{
    m_tabelas.tabelas.close(keywords);
}

void TdtmMovCaixa::dtmMovCaixaClose_Control(const QString& id)
{
    m_tabelas.tabelas.closeControl(id);
}
