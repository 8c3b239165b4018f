/*
 * Serves customer records over the connection of dtmReceber, having no database of its own:
 * dtmReceber must exist before this object is built and outlive it. The two register tables are
 * opened and closed through m_tables, while the BuscaCli search query is handled by hand beside
 * them and recorded in dtmGerencia's control table. Synchronised customers are written through
 * dtmReceber's record API, and posts on the customer table pass through a hook that fills the city
 * code.
 */
#include "dtmClientes.h"

#include "dtmGerencia.h"
#include "dtmReceber.h"

#include <base/AvisoAbertura.h>
#include <base/frmfuncvkq.h>

TdtmClientes* dtmClientes = nullptr;
// Called with city, state and postal code, in that order, and answers with the city code as text.
// While no function is assigned, each post of the customer table stores 0 in COD_IBGE, replacing
// whatever the record held.
std::function<QString(const QString&, const QString&, const QString&)> BuscaCidade_IBGE;

namespace {

const QString kBuscaCli = QStringLiteral("BuscaCli");

// "Clientes" and "CatClientes" stand for the register tables' own keywords.
QStringList comSinonimos(QStringList keywords)
{
    // The table's own keyword is added and the caller's stays in the list, so other entries such
    // as BuscaCli are still matched afterwards.
    if (KeywordTables::matches(keywords, QStringLiteral("Clientes"))) keywords << QStringLiteral("ClientesIb");
    if (KeywordTables::matches(keywords, QStringLiteral("CatClientes"))) keywords << QStringLiteral("CatClientesIB");
    return keywords;
}

// Replaces one line (1-based) of the query's text; the caller binds the values anew.
void trocaLinha(vk::db::Query& query, int linha, const QString& texto)
{
    QStringList linhas = query.lines();
    while (linhas.size() < linha) linhas << QString();
    linhas[linha - 1] = texto;
    // SelectCliente never closes the query itself; this Close is what lets it be called
    // repeatedly.
    query.Close();
    query.setSql(linhas.join(QLatin1Char('\n')));
}

} // namespace

TdtmClientes::TdtmClientes()
    : tblClientesIB(std::make_unique<vk::db::Table>(dtmReceber->dtbReceber, QStringLiteral("CLIENTES"))),
      tblCatClientesIB(std::make_unique<vk::db::Table>(dtmReceber->dtbReceber, QStringLiteral("CATCLIENTES"))),
      qryBuscaCli(std::make_unique<vk::db::Query>(dtmReceber->dtbReceber)),
      qryCliente(std::make_unique<vk::db::Query>(dtmReceber->dtbReceber))
{
    if (!dtmClientes) dtmClientes = this;
    m_tables.add(QStringLiteral("ClientesIb"), tblClientesIB.get());
    m_tables.add(QStringLiteral("CatClientesIB"), tblCatClientesIB.get());
    tblClientesIB->BeforePost = [this](vk::db::Table& t) { antesDeGravarCliente(t); };

    QStringList busca(kLinhasBusca, QString());
    busca[0] = QStringLiteral("Select ") + QLatin1String(kCamposBusca) + QStringLiteral(" from  Clientes");
    busca[1] = QStringLiteral("where codigo > 0");
    busca[kLinhasBusca - 1] = QStringLiteral("order by nome");
    qryBuscaCli->setSql(busca.join(QLatin1Char('\n')));

    QStringList cliente(6, QString());
    cliente[0] = QStringLiteral("Select * from  Clientes");
    qryCliente->setSql(cliente.join(QLatin1Char('\n')));
}

TdtmClientes::~TdtmClientes()
{
    try {
        qryBuscaCli->Close();
    } catch (const std::exception&) {
    }
    if (dtmClientes == this) dtmClientes = nullptr;
}

void TdtmClientes::dtmClientesOpen(const QStringList& keywords)
{
    const QStringList k = comSinonimos(keywords);
    m_tables.open(k);
    // A search query already open is neither reopened nor recorded a second time. The line added
    // to the control table carries this module's routine name and BuscaCli, the pair that
    // dtmClientesclose_Control later looks for.
    if (KeywordTables::matches(k, kBuscaCli) && !qryBuscaCli->Active()) {
        AvisoAberturaMostra();
        qryBuscaCli->Open();
        dtmGerencia->ControlFileActive(QStringLiteral("add_line"), m_tables.routine(), kBuscaCli);
        AvisoAberturaEsconde();
    }
}

void TdtmClientes::dtmClientesclose(const QStringList& keywords)
{
    const QStringList k = comSinonimos(keywords);
    m_tables.close(k);
    if (KeywordTables::matches(k, kBuscaCli)) qryBuscaCli->Close();
}

void TdtmClientes::dtmClientesclose_Control(const QString& id)
{
    // The search query is no table of the register: close it here, then let the register
    // close the tables and drop every row of the id.
    vk::db::MemTable& reg = dtmGerencia->tblControlFile;
    if (reg.Active()) {
        // The loop moves the control table's own cursor and leaves it at the end.
        for (reg.First(); !reg.Eof(); reg.Next())
            if (reg.FieldByName(QStringLiteral("Id")).AsString() == id
                && reg.FieldByName(QStringLiteral("form")).AsString() == m_tables.routine()
                && reg.FieldByName(QStringLiteral("file")).AsString() == kBuscaCli)
                qryBuscaCli->Close();
    }
    m_tables.closeControl(id);
}

// Status "T" finds the customer whatever its ativo value; any other status must equal it. The row
// stays open in qryCliente for the caller to read, until the next call replaces it.
bool TdtmClientes::SelectCliente(int codigo, const QString& status)
{
    // The code and the status are bound as values.
    if (status == QLatin1String("T")) {
        trocaLinha(*qryCliente, 4, QStringLiteral(" where codigo = :codigo"));
    } else {
        trocaLinha(*qryCliente, 4, QStringLiteral(" where codigo = :codigo and ativo = :ativo"));
        qryCliente->setParam(QStringLiteral("ativo"), status);
    }
    qryCliente->setParam(QStringLiteral("codigo"), codigo);
    qryCliente->Open();
    return !qryCliente->IsEmpty();
}

bool TdtmClientes::SelectFile(const QString& mode, const QString& table, const QString& where, const QVariantMap& params)
{
    return dtmReceber->SelectFile(mode, table, where, params);
}

// Only customers with ativo "A" are considered, so an inactive one gives an empty text even with
// addresses on file. Two addresses are joined by a semicolon, and a single one is returned without
// it. The call also repositions qryCliente.
void TdtmClientes::BuscaEmailCliente(int codigo, QString& email)
{
    email.clear();
    if (!SelectCliente(codigo, QStringLiteral("A"))) return;
    const QString e1 = qryCliente->FieldByName(QStringLiteral("EMAIL")).AsString().trimmed();
    const QString e2 = qryCliente->FieldByName(QStringLiteral("EMAIL2")).AsString().trimmed();
    if (!e1.isEmpty() && !e2.isEmpty())
        email = e1 + QLatin1Char(';') + e2;
    else
        email = e1.isEmpty() ? e2 : e1;
}

// Updates the customer when the code exists and inserts it otherwise. The insert receives only the
// pairs, not the bound code, so they must carry codigo themselves for a new row to get it. No
// commit is made here.
void TdtmClientes::SincClientes(int codigo, const QStringList& pares)
{
    const QString where = QStringLiteral("codigo = :codigo");
    const QVariantMap params{{QStringLiteral("codigo"), codigo}};
    if (!dtmReceber->primeiraLinha(QStringLiteral("Clientes"), where, params, QStringLiteral("codigo")).isEmpty())
        dtmReceber->UPDATEFILE_Matriz(QStringLiteral("Clientes"), where, pares, params);
    else
        dtmReceber->INSERTFILE(QStringLiteral("Clientes"), pares);
}

void TdtmClientes::Ativa_filtro_cliente(bool ativo)
{
    tblClientesIB->setFilter(ativo ? QStringLiteral("Ativo='A'") : QString());
    tblClientesIB->setFiltered(ativo);
}

// The code is looked up again at each post, so a changed city, state or postal code is followed.
// An answer of "1234567" becomes "01234567" and is stored as 1234567; an empty answer becomes "0".
void TdtmClientes::antesDeGravarCliente(vk::db::Table& t)
{
    const QString codigo =
        BuscaCidade_IBGE ? BuscaCidade_IBGE(t.FieldByName(QStringLiteral("CIDADE")).AsString(),
                                            t.FieldByName(QStringLiteral("UF")).AsString(),
                                            t.FieldByName(QStringLiteral("CEP")).AsString())
                         : QString();
    // "0" before the digits: a city that is not found stores 0.
    t.FieldByName(QStringLiteral("COD_IBGE")).setValue((QStringLiteral("0") + SoNumeros(codigo)).toLongLong());
}
