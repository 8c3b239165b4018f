#pragma once
// The window dress on the test's own databases: the data modules of DataModulesFixture and a
// library instance set as the global ger_uteis, reading its pictures from the test folder.
#include "core/ger_uteis.h"
#include "tests/support/DbFixture.h"

#include <platform/db/Query.h>

#include <QCoreApplication>
#include <tests/support/Fiacao.h>

namespace vk::test {

class DressFixture : public DataModulesFixture {
protected:
    void SetUp() override
    {
        DataModulesFixture::SetUp();
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        ger_uteis = uteis.get();
    }
    void TearDown() override
    {
        ger_uteis = nullptr;
        uteis.reset();
        DataModulesFixture::TearDown();
    }

    void exec(const QString& sql, const QVariantMap& params = {})
    {
        vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        q.setSql(sql);
        q.setParams(params);
        q.ExecSQL();
    }
    QString value(const QString& sql, const QVariantMap& params = {})
    {
        vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        q.setSql(sql);
        q.setParams(params);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }
    int count(const QString& sql, const QVariantMap& params = {}) { return value(sql, params).toInt(); }

    std::unique_ptr<Tger_uteis> uteis;
};

} // namespace vk::test
