/*
 * Gathers the parts of every subsystem into one Structure, built on first use and then shared
 * read-only. The view and trigger lookups search that same object, so the first of them may
 * trigger the build. The domain list is built separately in the same way.
 */
#include "Structure.h"

#include "StructureParts.h"

namespace vk::schema {

const Structure& structure()
{
    // Initialised once, even with several threads. The functions called inside must not call
    // structure(), viewSql() or triggerSql(), which would re-enter this unfinished initialisation.
    static const Structure all = [] {
        Structure s;
        // Each subsystem adds its own tables, in the order of building.
        addDataTables(s);
        addMainRegisterTables(s);
        addCoreTables(s);
        addRegisterTables(s);
        addPosTables(s);
        addSalesInvoiceTables(s);
        addSalesOrderTables(s);
        addPayablesTables(s);
        addPurchaseTables(s);
        addTransportTables(s);
        addWorkshopTables(s);
        addTaxFileTables(s);
        addIntegrationTables(s);
        addUpgradeTables(s);
        addReceivablesTables(s);
        addCashBookTables(s);
        addFiscalTables(s);
        addShellTables(s);
        addBusinessTables(s);
        return s;
    }();
    return all;
}

const std::vector<DomainDef>& domains()
{
    static const std::vector<DomainDef> list = [] {
        // DomainDef holds bare pointers, so these static lists own the text and must stay
        // unchanged afterwards.
        static std::vector<QByteArray> names, types;
        std::vector<DomainDef> d;
        names.reserve(90);
        types.reserve(90);
        for (int n = 1; n <= 80; ++n) {
            names.push_back("ALFA" + QByteArray::number(n));
            types.push_back("VARCHAR(" + QByteArray::number(n) + ")");
        }
        // Pointers are taken after both lists are full. Entry 0 is ALFA1 with VARCHAR(1); with the
        // three below there are 83 domains.
        for (size_t i = 0; i < names.size(); ++i) d.push_back({names[i].constData(), types[i].constData()});
        d.push_back({"NUMERIC152", "NUMERIC(15,2)"});
        d.push_back({"DATA", "DATE"});
        d.push_back({"MEMO240", "BLOB SUB_TYPE TEXT SEGMENT SIZE 240"});
        return d;
    }();
    return list;
}

const char* viewSql(DbKind db, const char* name)
{
    // Names match in any letter case; an unknown name gives a null pointer, which callers must
    // handle.
    for (const ViewDef& v : structure().views)
        if (v.db == db && qstricmp(v.name, name) == 0) return v.sql;
    return nullptr;
}

const char* triggerSql(DbKind db, const char* name)
{
    for (const TriggerDef& t : structure().triggers)
        if (t.db == db && qstricmp(t.name, name) == 0) return t.sql;
    return nullptr;
}

QString defaultFileName(DbKind kind)
{
    // A new DbKind needs a case here and in kindName(), or it gets an empty name.
    switch (kind) {
    case DbKind::Gerencia: return QStringLiteral("GERENCIA.VKQ");
    case DbKind::Aplicativo: return QStringLiteral("Aplicativo.vkq");
    case DbKind::Receber: return QStringLiteral("RECEBER.VKQ");
    case DbKind::Caixa: return QStringLiteral("CAIXAVKQ.VKQ");
    case DbKind::Danfe: return QStringLiteral("Danfe.vkq");
    }
    return {};
}

const char* kindName(DbKind kind)
{
    switch (kind) {
    case DbKind::Gerencia: return "gerencia";
    case DbKind::Aplicativo: return "aplicativo";
    case DbKind::Receber: return "receber";
    case DbKind::Caixa: return "caixa";
    case DbKind::Danfe: return "danfe";
    }
    return "";
}

} // namespace vk::schema
