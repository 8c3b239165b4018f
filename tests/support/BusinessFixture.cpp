/*
 * Brings up the business modules over the base fixture's ones and gives tests short helpers for
 * reading and writing their databases. Set-up records in PATHIB where each extra database lies,
 * commits that, and only then creates the modules that look themselves up there. Closing runs in
 * the reverse order of creation and ends with the base modules. The SQL helpers work inside a
 * module's open transaction, while produto, ajuste and regime also commit.
 */
#include "BusinessFixture.h"

#include <data/ConfigGeral.h>
#include <platform/db/Query.h>

namespace vk::test {

using vk::schema::DbKind;

void BusinessFixture::SetUp()
{
    DataModulesFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this test the
    // code below would go on with modules that were never created.
    if (HasFatalFailure()) return;
    receberPath = database(DbKind::Receber);
    caixaPath = database(DbKind::Caixa);
    danfePath = database(DbKind::Danfe);
    if (!bancosDoPai()) {
        vk::db::Query q(gerencia->mainDb);
        for (const auto& [alias, path] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath},
                                          std::pair{QStringLiteral("IBVORLEN_CX"), caixaPath},
                                          std::pair{QStringLiteral("IBAPLDANFE"), danfePath}}) {
            q.setSql(QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"));
            q.setParam(QStringLiteral("a"), alias);
            q.setParam(QStringLiteral("p"), path);
            q.ExecSQL();
        }
        // Has to come before criaModulosDeNegocio, whose first three modules find their databases
        // through these rows.
        ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    }
    criaModulosDeNegocio();
}

// Needs pathIB to exist already, since it is dereferenced here. A module added to this list also
// belongs in fechaModulos, at the mirrored position.
void BusinessFixture::criaModulosDeNegocio()
{
    receber = std::make_unique<TdtmReceber>(*pathIB);
    caixaVKQ = std::make_unique<TdtmCaixaVKQ>(*pathIB);
    nfe = std::make_unique<TdtmNFE>(*pathIB);
    movCaixa = std::make_unique<TdtmMovCaixa>();
    vendedores = std::make_unique<TdtmVendedores>();
    mercadorias = std::make_unique<TDtmMercadorias>();
    fornecedores = std::make_unique<TdtmFornecedores>();
    notas = std::make_unique<TdtmNotas>();
    retaguarda = std::make_unique<TdtmRetaguarda>();
    pagar = std::make_unique<TdtmPagar>();
    natureza = std::make_unique<TdtmNatureza>();
}

void BusinessFixture::reabreModulos()
{
    // The base modules come back first because the business ones are built on their pathIB.
    DataModulesFixture::reabreModulos();
    criaModulosDeNegocio();
}

void BusinessFixture::fechaModulos()
{
    natureza.reset();
    pagar.reset();
    retaguarda.reset();
    notas.reset();
    fornecedores.reset();
    mercadorias.reset();
    vendedores.reset();
    movCaixa.reset();
    nfe.reset();
    caixaVKQ.reset();
    receber.reset();
    DataModulesFixture::fechaModulos();
}

void BusinessFixture::TearDown()
{
    // The qualified name switches off virtual dispatch, so an override in a derived fixture is not
    // run from here.
    BusinessFixture::fechaModulos();
    DataModulesFixture::TearDown();
}

// The pointers are borrowed from the fixture: a Contexto taken before fechaModulos or
// reabreModulos must not be used afterwards.
Contexto BusinessFixture::contexto() const
{
    Contexto c = DataModulesFixture::contexto();
    c.receber = receber.get();
    c.caixa = caixaVKQ.get();
    c.nfe = nfe.get();
    // Like the program's library: the modules and dialogs a test makes later are found.
    c.emUso = &Contexto::doPrograma;
    return c;
}

// Does not commit; a caller that needs the change seen from another connection commits aplicativo
// itself, as produto does.
void BusinessFixture::sql(const QString& statement, const QVariantMap& params)
{
    vk::db::Query q(aplicativo->mainDb);
    q.setSql(statement);
    q.setParams(params);
    q.ExecSQL();
}

QVariant BusinessFixture::valor(const QString& query, const QVariantMap& params)
{
    vk::db::Query q(aplicativo->mainDb);
    q.setSql(query);
    q.setParams(params);
    q.Open();
    // With no row the result is an invalid QVariant, whose toInt() is 0, so a missing row can look
    // like a stored zero.
    return q.Eof() ? QVariant() : q.value(0);
}

QVariant BusinessFixture::rec(const QString& statement, const QVariantMap& params)
{
    vk::db::Query q(receber->mainDb);
    q.setSql(statement);
    q.setParams(params);
    // Only text beginning with SELECT in capitals is opened as a query; a lower-case select or a
    // leading blank takes the ExecSQL path and answers null.
    if (!statement.startsWith(QLatin1String("SELECT"))) {
        q.ExecSQL();
        return {};
    }
    q.Open();
    return q.Eof() ? QVariant() : q.value(0);
}

QStringList BusinessFixture::linhas(const QString& query, QChar separador)
{
    return linhasEm(*aplicativo, query, separador);
}

QStringList BusinessFixture::linhasEm(RecordApi& modulo, const QString& query, QChar separador)
{
    vk::db::Query q(modulo.mainDb, &modulo.mainTx);
    q.setSql(query);
    QStringList l;
    // Rows (1, A) and (2, B) become "1|A" and "2|B"; a separator inside a value is not escaped.
    for (q.Open(); !q.Eof(); q.Next()) {
        QStringList c;
        for (int i = 0; i < q.FieldCount(); ++i)
            c << q.Fields(i).AsString();
        l << c.join(separador);
    }
    return l;
}

void BusinessFixture::produto(int codigo, double estoque, const QString& servico, const QString& controla)
{
    // The single parameter :q fills both stock columns: produto(7, 10) stores "Produto 7" with 10
    // in each.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, QTD_EST_2, PRO_SERVICO, PRO_EST) VALUES (:c, :n, :q, :q, :s, :e)"),
        {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), QStringLiteral("Produto %1").arg(codigo)}, {QStringLiteral("q"), estoque},
         {QStringLiteral("s"), servico}, {QStringLiteral("e"), controla}});
    // A failure here leaves only this helper; the calling test runs on unless it checks
    // HasFatalFailure.
    ASSERT_TRUE(aplicativo->dtmCommit());
}

void BusinessFixture::ajuste(const QString& key, const QString& value)
{
    configGeral->Grava_Valor_Referencia(key, value);
    ASSERT_TRUE(aplicativo->dtmCommit());
}

void BusinessFixture::regime(int codigo)
{
    // The connection is opened before the query uses it. The statement inserts a row and does not
    // update one already there.
    nfe->dtmConectBanco(true);
    vk::db::Query q(nfe->mainDb);
    q.setSql(QStringLiteral("INSERT INTO CONFIGNFE (COD_REG_TRIB) VALUES (:r)"));
    q.setParam(QStringLiteral("r"), codigo);
    q.ExecSQL();
    ASSERT_TRUE(nfe->dtmNFECommit());
}

} // namespace vk::test
