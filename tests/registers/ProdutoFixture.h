#pragma once
// The product register on the test's databases: the department, fiscal-printer rate and ICMS
// profile that a saved product needs, and the register window opened on demand.
#include "registers/products/frmMercadorias_V2.h"
#include "tests/core/FuncoesFixture.h"

#include <QCoreApplication>

#include <memory>

namespace vk::test {

class ProdutoFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure())
            return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (3, 'MERCEARIA')"));
        sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('01', 'TRIBUTADO 18', 18)"));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, DESC_TRIB, CST) VALUES (5, 'NFE', 'NORMAL', '000')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    void TearDown() override
    {
        form.reset();
        FuncoesFixture::TearDown();
    }
    void abre()
    {
        form = std::make_unique<TFrmMercadorias_V2>(contexto(), *aplicativo);
        form->show();
    }

    std::unique_ptr<TFrmMercadorias_V2> form;
};

} // namespace vk::test
