/*
 * Keeps the cash-book tables registered by keyword over a connection that comes and goes.
 * dtmSuporteOpen connects before opening tables, and dtmConectBanco(false) undoes it all, so
 * anything not yet committed through dtmGestaoCommit is lost at that point. The selection queries
 * are handed to the base class by mode.
 */
#include "dtmCaixaVKQ.h"

#include "dtmAplicativo.h"
#include "frmPathIB.h"

TdtmCaixaVKQ* dtmCaixaVKQ = nullptr;

TdtmCaixaVKQ::TdtmCaixaVKQ(LocalizadorBancos& locais) : RecordApi(QStringLiteral("dtmCaixaVKQ"))
{
    if (!dtmCaixaVKQ) dtmCaixaVKQ = this;
    m_insertRules.keepEmptyValues = true;
    m_insertRules.keepDoubleQuotes = true;
    m_tables.setAviso(false); // this module opens its tables without the please-wait window
    auto add = [this](const char* keyword, const char* table) {
        auto t = std::make_unique<vk::db::Table>(mainDb, QLatin1String(table));
        m_tables.add(QLatin1String(keyword), t.get());
        m_owned[QLatin1String(keyword)] = std::move(t);
    };
    add("CONTASCAIXA", "CONTASC");
    add("ORCAMENTO", "ORCAMENTO");
    add("MOVCAIXA", "MOV_CAIXA");
    add("Contasdinheiro", "CONTAS_DINHEIRO");

    PathBanco = localizaBanco(locais, QLatin1String(kAlias), QLatin1String(kArquivo));
    dtbCaixaVKQ.disconnect();
    dtbCaixaVKQ.setParams(parametrosConexao(NomeBancoFirebird(PathBanco)));
    dtmConectBanco(false);
}

TdtmCaixaVKQ::~TdtmCaixaVKQ()
{
    // The disconnect includes a rollback, which may throw, and an exception must not leave a
    // destructor.
    try {
        dtmConectBanco(false);
    } catch (const std::exception&) {
    }
    if (dtmCaixaVKQ == this) dtmCaixaVKQ = nullptr;
}

void TdtmCaixaVKQ::dtmConectBanco(bool conecta)
{
    if (!conecta) {
        // Tables are closed first, while their transaction and connection still exist; the
        // rollback follows, and the connection goes last.
        for (const auto& e : m_tables.entries()) e.table->Close();
        ibtCaixaVKQ.rollback(); // uncommitted cash-book work is discarded
        dtbCaixaVKQ.disconnect();
        return;
    }
    conectaGarantindoGerador();
}

vk::Gravacao TdtmCaixaVKQ::dtmGestaoCommit(vk::db::Table* table)
{
    return commitConvention(table);
}

void TdtmCaixaVKQ::dtmGestaoRollback()
{
    rollbackConvention();
}

void TdtmCaixaVKQ::dtmSuporteOpen(const QStringList& keywords)
{
    dtmConectBanco(true);
    m_tables.open(keywords);
}

// Closes tables only: the connection and any uncommitted work stay until dtmConectBanco(false).
void TdtmCaixaVKQ::dtmSuporteClose(const QStringList& keywords)
{
    m_tables.close(keywords);
}

void TdtmCaixaVKQ::dtmSuporteClose_Control(const QString& id)
{
    m_tables.closeControl(id);
}

// Any other mode, "CLOSE" included, yields nullptr, so the result needs a test before use.
vk::db::Query* TdtmCaixaVKQ::selectQuery(const QString& mode)
{
    if (mode == QLatin1String("1")) return &qrySelect1;
    if (mode == QLatin1String("2")) return &qrySelect2;
    if (mode == QLatin1String("3")) return &qrySelect3;
    return nullptr;
}

QList<vk::db::Query*> TdtmCaixaVKQ::selectionQueries()
{
    // qrySelect3Mrg is a reference to qrySelect3, so it is already covered by this list.
    return {&qrySelect1, &qrySelect2, &qrySelect3};
}
