#pragma once
// The data modules the business library works with, on the test's own databases: the
// DataModulesFixture's modules plus the receivables, cash-book and fiscal-document modules
// (located through PATHIB like the main one), the register modules and the payables module,
// all set as the program's globals.
#include "DbFixture.h"

#include <data/DtmMercadorias.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmFornecedores.h>
#include <data/dtmMovCaixa.h>
#include <data/dtmNFE.h>
#include <data/dtmNatureza.h>
#include <data/dtmNotas.h>
#include <data/dtmPagar.h>
#include <data/dtmReceber.h>
#include <data/dtmRetaguarda.h>
#include <data/dtmVendedores.h>

namespace vk::test {

class BusinessFixture : public DataModulesFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    void fechaModulos() override;
    void reabreModulos() override;
    Contexto contexto() const override; // with the receivables, cash-book and fiscal modules

    // Runs a statement on the main database in the first workstation's transaction.
    void sql(const QString& statement, const QVariantMap& params = {});
    // The first column of the first row of a query on the main database (null when none).
    QVariant valor(const QString& query, const QVariantMap& params = {});
    // A statement on the receivables module's connection: a SELECT answers the first column of
    // its first row (null when none), any other statement is run.
    QVariant rec(const QString& statement, const QVariantMap& params = {});
    // Every row of a query on the main database, its columns joined by the separator.
    QStringList linhas(const QString& query, QChar separador = QLatin1Char('|'));
    // The same on a module's own connection (the receivables, cash-book or fiscal database).
    static QStringList linhasEm(RecordApi& modulo, const QString& query, QChar separador = QLatin1Char('|'));
    // A product row with the given stock (a plain product that keeps stock).
    void produto(int codigo, double estoque, const QString& servico = QStringLiteral("F"), const QString& controla = QStringLiteral("T"));
    void ajuste(const QString& key, const QString& value); // writes and commits a setting
    // The company's tax regime code (CONFIGNFE.COD_REG_TRIB), committed.
    void regime(int codigo);

    QString receberPath, caixaPath, danfePath;
    std::unique_ptr<TdtmReceber> receber;
    std::unique_ptr<TdtmCaixaVKQ> caixaVKQ;
    std::unique_ptr<TdtmNFE> nfe;
    std::unique_ptr<TdtmMovCaixa> movCaixa;
    std::unique_ptr<TdtmVendedores> vendedores;
    std::unique_ptr<TDtmMercadorias> mercadorias;
    std::unique_ptr<TdtmFornecedores> fornecedores;
    std::unique_ptr<TdtmNotas> notas;
    std::unique_ptr<TdtmNatureza> natureza;
    std::unique_ptr<TdtmRetaguarda> retaguarda;
    std::unique_ptr<TdtmPagar> pagar;

private:
    void criaModulosDeNegocio();
};

} // namespace vk::test
