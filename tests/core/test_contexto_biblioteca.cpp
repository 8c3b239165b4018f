// The library of the program is made before the modules a window makes and drops: it reaches
// the one in use when asked, through the source its context carries.
#include "FuncoesFixture.h"

#include <data/dtmReceber.h>
#include <platform/db/DbError.h>

namespace {

class ContextoBiblioteca : public vk::test::FuncoesFixture {};

TEST_F(ContextoBiblioteca, AModuleMadeAfterTheLibraryIsReachedThroughItsSourceAndAMissingOneIsNamed)
{
    receber->dtmConectBanco(true);
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, VLR_SALDO, DATA_VEN) VALUES (10, 42.5, :d)"),
        {{QStringLiteral("d"), QDate::currentDate()}});

    Contexto c = contexto();
    c.receber = nullptr;
    c.emUso = nullptr;
    TfrmFuncoesAplicativo semFonte(c);
    EXPECT_THROW(semFonte.Saldo_devedor_cliente(QStringLiteral("10")), vk::db::DbError);

    TdtmReceber* emUso = nullptr;
    c.emUso = [&emUso] {
        Contexto e;
        e.receber = emUso;
        return e;
    };
    TfrmFuncoesAplicativo biblioteca(c);
    EXPECT_THROW(biblioteca.Saldo_devedor_cliente(QStringLiteral("10")), vk::db::DbError); // none in use yet
    emUso = receber.get();
    EXPECT_EQ(biblioteca.Saldo_devedor_cliente(QStringLiteral("10")), vk::Decimal::parse(QStringLiteral("42.5")));
}

} // namespace
