/*
 * Runs two database connections side by side: the module's own, inherited from RecordApi, and the
 * emitter's, held by the nested Emissor object. The constructor builds the tables and sets the
 * fiscal connection's parameters without connecting; dtmNFEOpen and the numbered select slots
 * connect on demand. The emitter's location must come through setBancoEmissor before
 * dtmConectBancoEmissor is called. Each connection has its own transaction and its own commit, and
 * disconnecting either one rolls back what was not committed.
 */
#include "dtmNFE.h"

#include "dtmAplicativo.h"
#include "frmPathIB.h"

#include <base/frmfuncvkq.h>

TdtmNFE* dtmNFE = nullptr;

// The emitter's database: the same record API on a connection of its own. Its INSERTFILE keeps
// every named pair (an empty value written as ''); its UPDATEFILE_Matriz leaves empty values out.
class TdtmNFE::Emissor : public RecordApi {
public:
    Emissor() : RecordApi(QStringLiteral("dtmNFE_emissor"))
    {
        m_insertRules.keepEmptyValues = true;
        m_insertRules.keepValues = true;
        m_insertRules.keepDoubleQuotes = true;
        m_insertRules.skipEmptyUpdates = true;
    }
    // Gives the outer class the commit of this connection, with no table passed along.
    vk::Gravacao commit() { return commitConvention(nullptr); }
};

namespace {

// Whether aviso is set decides how dtmNFEOpen treats a failure: message kept, or exception passed
// on.
struct TabelaNfe {
    const char* palavra;
    const char* tabela;
    const char* aviso; // the message when it cannot be opened; nullptr: the error goes to the caller
};

// Tables are opened in this order. The spelling "ConfigNFE" is also used by the constructor and by
// tblConfigNFE(), so it has to change in all of them together.
const TabelaNfe kTabelas[] = {
    {"ConfigNFE", "CONFIGNFE", "Sera necessário criar as variaveis do Arquivo de Configuração da NFE."},
    {"Carta", "CARTA_CORRECAO", "Sera necessário criar o arquivo carta de correção."},
    {"ItensCarta", "CARTA_ITENS", "Sera necessário criar o arquivo itens carta."},
    {"NcmImposto", "NCMIMPOSTO", "Sera necessário criar o arquivo NCM Imposto."},
    {"EventoNFE", "EVENTOS_NFE", "Sera necessário criar o arquivo Eventos da NFE."},
    {"DanfeNFE", "DANFENFE", nullptr},
    {"Cep", "CEP", nullptr},
    {"DanfeCte", "DANFECTE", nullptr},
};

} // namespace

// The three emitter references bind to members of *m_emissor, so m_emissor must stay declared
// ahead of them in the class and must not be replaced later.
TdtmNFE::TdtmNFE(LocalizadorBancos& locais)
    : RecordApi(QStringLiteral("dtmNFE")),
      m_emissor(std::make_unique<Emissor>()),
      dtbNfeEmissor(m_emissor->mainDb),
      ibtNfeEmissor(m_emissor->mainTx),
      qryProcessoEmissor(m_emissor->qryprocesso)
{
    if (!dtmNFE) dtmNFE = this;
    m_insertRules.keepValues = true;
    m_insertRules.skipEmptyUpdates = true;
    for (const TabelaNfe& t : kTabelas) {
        auto tabela = std::make_unique<vk::db::Table>(mainDb, QLatin1String(t.tabela));
        const QString palavra = QLatin1String(t.palavra);
        // m_tables gets the bare pointer while m_owned owns the table. The pointer is taken before
        // the move, which leaves tabela null; the table itself stays at its address.
        m_tables.add(palavra, tabela.get(), {}, palavra == QLatin1String("ConfigNFE") ? QStringLiteral("NOM_EMI") : QString());
        m_owned[palavra] = std::move(tabela);
    }
    using vk::db::FieldType;
    tblListPrint.addField(QStringLiteral("nCopia"), FieldType::Integer);
    tblListPrint.addField(QStringLiteral("printSetup"), FieldType::String, 100);

    PathBanco = localizaBanco(locais, QLatin1String(kAlias), QLatin1String(kArquivo));
    dtbNFE.setParams(parametrosConexao(NomeBancoFirebird(PathBanco)));
}

TdtmNFE::~TdtmNFE()
{
    try {
        dtmConectBanco(false);
        dtmConectBancoEmissor(false);
    } catch (const std::exception&) {
    }
    if (dtmNFE == this) dtmNFE = nullptr;
}

// On closing, tables and queries go first, then the rollback discards uncommitted work, and the
// disconnect comes last. Connecting again while connected does nothing, so a running transaction
// is kept.
void TdtmNFE::dtmConectBanco(bool conecta)
{
    if (!conecta) {
        for (const auto& e : m_tables.entries()) e.table->Close();
        for (vk::db::Query* q : selectionQueries()) q->Close();
        mainTx.rollback();
        dtbNFE.disconnect();
        return;
    }
    if (!dtbNFE.connected()) {
        dtbNFE.connect();
        mainTx.start();
    }
}

// An open connection would stay on the old database, so it is closed first. Nothing reconnects
// here; the next dtmConectBancoEmissor(true) uses the new location.
void TdtmNFE::setBancoEmissor(const QString& local)
{
    if (dtbNfeEmissor.connected()) dtmConectBancoEmissor(false);
    dtbNfeEmissor.setParams(parametrosConexao(NomeBancoFirebird(local)));
}

bool TdtmNFE::dtmConectBancoEmissor(bool conecta)
{
    if (!conecta) {
        qryProcessoEmissor.Close();
        ibtNfeEmissor.rollback();
        dtbNfeEmissor.disconnect();
        return true;
    }
    if (dtbNfeEmissor.connected()) return true;
    try {
        dtbNfeEmissor.connect();
        ibtNfeEmissor.start();
        return true;
    } catch (const std::exception&) {
        // If the connection succeeded but the transaction did not start, the database would stay
        // connected, and the next call would answer true with no transaction running.
        // Disconnecting prevents that.
        try {
            dtbNfeEmissor.disconnect();
        } catch (const std::exception&) {
        }
        return false;
    }
}

vk::Gravacao TdtmNFE::dtmNFECommit(vk::db::Table* table)
{
    return commitConvention(table);
}

vk::Gravacao TdtmNFE::dtmNFECommit_emissor()
{
    return m_emissor->commit();
}

RecordApi& TdtmNFE::emissor()
{
    return *m_emissor;
}

void TdtmNFE::dtmNFERollback()
{
    rollbackConvention();
}

void TdtmNFE::dtmNFERefresh()
{
    vk::db::Table& t = tblConfigNFE();
    if (t.Active() && t.State() == vk::db::DataSetState::Browse) t.Refresh();
}

QList<vk::db::Query*> TdtmNFE::selectionQueries()
{
    return {&qrySelect1, &qrySelect2, &qrySelect3};
}

// Modes are compared exactly, so "e" or "4" gives nullptr. "E" returns the emitter's query without
// connecting it, while "1" to "3" connect the fiscal database first.
vk::db::Query* TdtmNFE::selectQuery(const QString& mode)
{
    if (mode == QLatin1String("E")) return &qryProcessoEmissor;
    if (mode != QLatin1String("1") && mode != QLatin1String("2") && mode != QLatin1String("3")) return nullptr;
    dtmConectBanco(true);
    return RecordApi::selectQuery(mode);
}

// "E" is refused here, which keeps these selections on the fiscal slots.
vk::db::Query* TdtmNFE::ordemCampoQuery(const QString& mode)
{
    return mode == QLatin1String("E") ? nullptr : selectQuery(mode);
}

bool TdtmNFE::SelectFileOrdem(const QString& mode, const QString& table, const QString& where, const QString& order,
                              const QVariantMap& params)
{
    return SelectFileOrdemCampo(mode, table, where, order, QString(), params);
}

// Names stand at even positions, each followed by its value. For {"", "5", "A", "1"} the loop
// finds "A" and passes on the whole list; a lone name without a value runs nothing.
void TdtmNFE::INSERTFILE_emissor(const QString& table, const QStringList& pairs)
{
    // Runs only when at least one pair names a column.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (!pairs[i].isEmpty()) return m_emissor->INSERTFILE(table, pairs);
}

// The emitter's twins hand their arguments on unchanged, so the rules set in Emissor's constructor
// apply to them, not those of this module.
void TdtmNFE::UPDATEFILE_Emissor(const QString& table, const QString& set, const QString& where, const QVariantMap& params)
{
    m_emissor->UPDATEFILE(table, set, where, params);
}

void TdtmNFE::UPDATEFILE_Matriz_Emissor(const QString& table, const QString& where, const QStringList& pairs,
                                        const QVariantMap& params)
{
    m_emissor->UPDATEFILE_Matriz(table, where, pairs, params);
}

void TdtmNFE::DeleteRegistro_Emissor(const QString& table, const QString& where, const QVariantMap& params)
{
    m_emissor->DeleteRegistro(table, where, params);
}

int TdtmNFE::BuscaGerador_Emissor(const QString& generator)
{
    return m_emissor->BuscaGerador(generator);
}

// The messages kept are those of this call alone. Tables already open are skipped, and a failure
// that has a message does not stop the remaining ones.
void TdtmNFE::dtmNFEOpen(const QStringList& keywords)
{
    dtmConectBanco(true);
    m_avisos.clear();
    for (const TabelaNfe& t : kTabelas) {
        const QString palavra = QLatin1String(t.palavra);
        if (!KeywordTables::matches(keywords, palavra) || tabela(palavra)->Active()) continue;
        if (!t.aviso) {
            // An exception here leaves the method, so tables further down the list are not tried:
            // if "DanfeNFE" fails, "Cep" stays unopened.
            m_tables.open({palavra});
            continue;
        }
        try {
            m_tables.open({palavra});
        } catch (const std::exception&) {
            m_avisos << QString::fromUtf8(t.aviso);
        }
    }
    // Runs whenever the settings table is open, even if this call asked for other tables, and
    // moves it back to its first row.
    if (tblConfigNFE().Active()) tblConfigNFE().First();
}

void TdtmNFE::dtmNFEClose(const QStringList& keywords)
{
    m_tables.close(keywords);
}

void TdtmNFE::dtmNFEClose_Control(const QString& id)
{
    m_tables.closeControl(id);
}

// The SQL strips dots, slashes and hyphens from the stored value, so "12.345.678/0001-00" matches
// the digits 12345678000100. A missing row yields an empty QVariant, whose toInt gives 0.
int TdtmNFE::RegimeTributacao(const QString& cnpj)
{
    // Settings rows keep the CNPJ masked; older rows (and a person's CPF) may hold other forms,
    // so the row is found by the digits of both.
    const QString digitos = SoNumeros(cnpj);
    const QVariantMap linha =
        cnpj.isEmpty() ? primeiraLinha(QStringLiteral("ConfigNfe"), QStringLiteral("1=1"), {}, QStringLiteral("Cod_reg_Trib"))
                       : primeiraLinha(QStringLiteral("ConfigNfe"),
                                       QStringLiteral("REPLACE(REPLACE(REPLACE(cnpj_emi, '.', ''), '/', ''), '-', '') = :c"),
                                       {{QStringLiteral("c"), digitos}}, QStringLiteral("Cod_reg_Trib"));
    return linha.value(QStringLiteral("COD_REG_TRIB")).toInt();
}

// The state is checked so that Cancel drops only a row still being inserted; with ListPrintMontada
// false, rows are accepted.
void TdtmNFE::tblListPrintAfterInsert()
{
    if (ListPrintMontada && tblListPrint.State() == vk::db::MemTable::DataSetState::Insert) tblListPrint.Cancel();
}
