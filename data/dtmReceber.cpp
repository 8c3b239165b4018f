/*
 * Manages the two connections to the receivables database, its keyword tables and its own settings
 * table. The constructor locates the file, points both connections at it and leaves them
 * disconnected, so dtmConectBanco(true) has to precede work on the data. Queries and tables on the
 * main connection share one transaction: the writes stay pending until dtmReceberCommit, and
 * disconnecting discards them. The selection modes map short texts to the queries that the
 * inherited record API works with.
 */
#include "dtmReceber.h"

#include "ConfigGeral.h"
#include "dtmAplicativo.h"
#include "frmPathIB.h"

#include <base/frmfuncvkq.h>

TdtmReceber* dtmReceber = nullptr;

namespace {
// Goes up with each module built and never down, so a replaced module is noticed even when the new
// one lands at the same address.
int g_geracaoReceber = 0;
}

int geracaoDtmReceber() { return g_geracaoReceber; }

TdtmReceber::TdtmReceber(LocalizadorBancos& locais)
    : RecordApi(QStringLiteral("dtmReceber")),
      qryGeral(mainDb),
      qryDelReceber(mainDb),
      qryDelCheque(mainDb),
      qryDelBoleto(mainDb)
{
    ++g_geracaoReceber;
    if (!dtmReceber) dtmReceber = this;
    // Values keep their double quotes and empty values are written as empty texts.
    m_insertRules.keepEmptyValues = true;
    m_insertRules.keepDoubleQuotes = true;
    // m_owned keeps the table alive while m_tables holds a bare pointer to it. A keyword must be
    // added once only: a repeat would free the earlier table while its pointer is still
    // registered.
    auto add = [this](const char* keyword, const char* table, const QString& order = {}) {
        auto t = std::make_unique<vk::db::Table>(mainDb, QLatin1String(table));
        m_tables.add(QLatin1String(keyword), t.get(), {}, order);
        m_owned[QLatin1String(keyword)] = std::move(t);
    };
    add("Config", "CONFIG");
    add("Mov_cartao_fidelidade", "MOV_CARTAO_FIDELIDADE");
    add("ConfigBoletos", "CONFIG_BOLETOS");
    add("ContasaReceber", "CONTASARECEBER", QStringLiteral("COD_CLI;DATA_EMI"));
    add("ContasRecebidas", "CONTASRECEBIDAS", QStringLiteral("COD_CLI;NRO_TIT;NRO_PAR"));
    add("BOLETOS", "BOLETOS", QStringLiteral("CHAVEBOLETO"));
    add("EXPORTACAO", "EXPORTACAO", QStringLiteral("CHAVECONTACORRENTE;DATAEXPORTACAO"));
    add("CREDITOS", "CREDITOS", QStringLiteral("COD_CLI"));
    add("Cheques", "CHEQUES");

    PathBanco = localizaBanco(locais, QLatin1String(kAlias), QLatin1String(kArquivo));
    // Each connection is dropped before its parameters are set, so the next connect uses the new
    // path.
    for (vk::db::Database* db : {&dtbReceber, &dtbReceberMrg}) {
        db->disconnect();
        db->setParams(parametrosConexao(NomeBancoFirebird(PathBanco)));
    }
    dtmConectBanco(false);
    dtmConectBancoMrg(false);
}

TdtmReceber::~TdtmReceber()
{
    // An exception leaving a destructor would end the program, so a failure while closing is
    // swallowed and the global pointer is still cleared below.
    try {
        for (const char* k : {"Config", "ContasaReceber", "ContasRecebidas"}) m_tables.table(QLatin1String(k))->Close();
        dtmConectBanco(false);
        dtmConectBancoMrg(false);
    } catch (const std::exception&) {
    }
    if (dtmReceber == this) dtmReceber = nullptr;
}

void TdtmReceber::dtmConectBanco(bool conecta)
{
    if (!conecta) {
        // Uncommitted receivables work is discarded with the connection.
        for (const auto& e : m_tables.entries()) e.table->Close();
        // Order matters: datasets are closed first, then the transaction is rolled back, and the
        // connection goes last.
        ibtReceber.rollback();
        dtbReceber.disconnect();
        return;
    }
    conectaGarantindoGerador();
}

void TdtmReceber::dtmConectBancoMrg(bool conecta)
{
    conectaRelatorio(conecta);
}

vk::Gravacao TdtmReceber::dtmReceberCommit(vk::db::Table* table)
{
    return commitConvention(table); // this module never audits (LogAtivo stays off)
}

void TdtmReceber::dtmReceberRollback()
{
    rollbackConvention();
}

void TdtmReceber::DtmReceberRefresh()
{
    for (const char* k : {"Config", "ContasaReceber", "ContasRecebidas"}) {
        vk::db::Table* t = m_tables.table(QLatin1String(k));
        // A closed table is skipped, and so is one being edited or inserted into, so a refresh
        // does not disturb a row the user has not yet posted.
        if (t->Active() && t->State() == vk::db::DataSetState::Browse) t->Refresh(); // keeps the current row
    }
}

void TdtmReceber::dtmReceberOpen(const QStringList& keywords)
{
    m_tables.open(keywords);
}

void TdtmReceber::dtmReceberclose(const QStringList& keywords)
{
    m_tables.close(keywords);
}

void TdtmReceber::dtmReceberclose_Control(const QString& id)
{
    m_tables.closeControl(id);
}

// Modes are compared exactly, case included, and an unknown one gives nullptr. Note that "3" is
// the report query here but qrySelect3 in ordemCampoQuery.
vk::db::Query* TdtmReceber::selectQuery(const QString& mode)
{
    if (mode == QLatin1String("UM_REG") || mode == QLatin1String("1")) return &qrySelect1;
    if (mode == QLatin1String("2")) return &qrySelect2;
    if (mode == QLatin1String("33")) return &qrySelect3;
    if (mode == QLatin1String("3")) return &qrySelectMrg;
    if (mode == QLatin1String("G")) return &qryGeral;
    return nullptr;
}

vk::db::Query* TdtmReceber::ordemCampoQuery(const QString& mode)
{
    if (mode == QLatin1String("1")) return &qrySelect1;
    if (mode == QLatin1String("2")) return &qrySelect2;
    if (mode == QLatin1String("3")) return &qrySelect3;
    if (mode == QLatin1String("MRG")) return &qrySelectMrg;
    return nullptr;
}

QList<vk::db::Query*> TdtmReceber::selectionQueries()
{
    return {&qrySelect1, &qrySelect2, &qrySelect3, &qrySelectMrg, &qryGeral};
}

bool TdtmReceber::SelectFileQry(vk::db::Query& query, const QString& table, const QString& where, const QString& order,
                                const QString& fields, const QVariantMap& params)
{
    // Condition, order and field list enter the statement as written, so values belong in params.
    // The condition is required, because empty parentheses are not valid SQL.
    query.setSql(QStringLiteral("Select ") + (fields.isEmpty() ? QStringLiteral("*") : fields) + QStringLiteral(" From ")
                 + checkName(table) + QStringLiteral(" Where ( ") + where + QStringLiteral(" )"));
    if (!order.isEmpty()) query.addLine(QStringLiteral("Order By ") + order);
    query.setParams(params);
    query.Open();
    // The query stays open on its first row, so the caller can read the fields at once when this
    // is true.
    return !query.IsEmpty();
}

void TdtmReceber::Grava_Valor_Referencia(const QString& name, const QString& value)
{
    // Names are stored in upper case, so a setting is found however its name is typed: "Taxa" and
    // "TAXA" are one row.
    const QString key = name.left(20).toUpper();
    const QString v = value.left(50);
    const QVariantMap ref{{QStringLiteral("ref"), key}};
    // Asks for the key column and not the value, so a setting whose value is empty still counts as
    // present and is updated instead of inserted twice.
    if (!primeiraLinha(QStringLiteral("Config_Geral_Rec"), QStringLiteral("Campo_Ref = :ref"), ref, QStringLiteral("Campo_Ref")).isEmpty()) {
        UPDATEFILE(QStringLiteral("CONFIG_GERAL_REC"), QStringLiteral("Campo_Valor = :valor"), QStringLiteral("Campo_Ref = :ref"),
                   {{QStringLiteral("ref"), key}, {QStringLiteral("valor"), v}});
    } else {
        // The list alternates column name and value.
        INSERTFILE(QStringLiteral("CONFIG_GERAL_REC"), {QStringLiteral("Campo_Ref"), key, QStringLiteral("Campo_Valor"), v});
    }
}

QString TdtmReceber::Busca_Valor_Referencia(const QString& name)
{
    // A missing setting reads as an empty text, the same as one stored empty; callers cannot tell
    // the two apart.
    return primeiraLinha(QStringLiteral("Config_Geral_Rec"), QStringLiteral("Campo_Ref = :ref"), {{QStringLiteral("ref"), name.toUpper()}},
                         QStringLiteral("Campo_Valor"))
        .value(QStringLiteral("CAMPO_VALOR"))
        .toString();
}
