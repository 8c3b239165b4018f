// The main database's copy of the customers, refreshed from the receivables database.
#include "core/ger_uteis.h"
#include "tests/support/BusinessFixture.h"

#include <platform/db/Query.h>
#include <tests/support/Fiacao.h>

namespace {

// Seeds three customers in the receivables database, two persons and one company, with their
// documents as bare digits, so that the masks seen later must come from the refresh.
class SincronizaTest : public vk::test::BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the seeding would go on over a half-built fixture.
        if (HasFatalFailure())
            return;
        ger_uteis = &uteis;
        receber->dtmConectBanco(true);
        cliente(1, "Ana", "F", "12345678901", "");
        cliente(2, "Loja X", "J", "", "12345678000190");
        cliente(3, "Bia", "F", "98765432100", "");
    }
    void TearDown() override
    {
        // The global points at a member of this fixture, so it is cleared before the fixture goes
        // away.
        ger_uteis = nullptr;
        BusinessFixture::TearDown();
    }
    void cliente(int codigo, const char* nome, const char* tipo, const char* cpf, const char* cnpj)
    {
        vk::db::Query q(receber->dtbReceber, &receber->ibtReceber);
        q.setSql(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, CNPJ, ATIVO) VALUES (:c, :n, :t, :p, :j, 'S')"));
        q.setParam(QStringLiteral("c"), codigo);
        q.setParam(QStringLiteral("n"), QLatin1String(nome));
        q.setParam(QStringLiteral("t"), QLatin1String(tipo));
        q.setParam(QStringLiteral("p"), QLatin1String(cpf));
        q.setParam(QStringLiteral("j"), QLatin1String(cnpj));
        q.ExecSQL();
    }
    Tger_uteis uteis{vk::test::contextoDaFiacao()};
};

} // namespace

TEST_F(SincronizaTest, CopiesTheCustomersWithTheirDocumentMaskedByKind)
{
    uteis.Sincroniza_clientes(QStringLiteral("TODOS"), QStringLiteral("0"), true);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTESTMP")).toInt(), 3);
    // The kind chooses the mask: for J the 14 digits 12345678000190 become 12.345.678/0001-90, and
    // for F the 11 digits become 123.456.789-01.
    EXPECT_EQ(valor(QStringLiteral("SELECT cpf_cnpj FROM CLIENTESTMP WHERE codigo = 2")).toString(),
              QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(valor(QStringLiteral("SELECT cpf_cnpj FROM CLIENTESTMP WHERE codigo = 1")).toString(),
              QStringLiteral("123.456.789-01"));

    // One customer refreshed; a range without customers leaves the old copies.
    vk::db::Query q(receber->dtbReceber, &receber->ibtReceber);
    q.setSql(QStringLiteral("UPDATE CLIENTES SET NOME = 'Ana Paula' WHERE CODIGO = 1"));
    q.ExecSQL();
    // The two texts are the first and last code of the range, so 1 to 1 refreshes Ana alone.
    uteis.Sincroniza_clientes(QStringLiteral("1"), QStringLiteral("1"), false);
    EXPECT_EQ(valor(QStringLiteral("SELECT nome FROM CLIENTESTMP WHERE codigo = 1")).toString(), QStringLiteral("Ana Paula"));
    uteis.Sincroniza_clientes(QStringLiteral("50"), QStringLiteral("60"), false);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTESTMP")).toInt(), 3);
    uteis.Sincroniza_clientes(QStringLiteral("1 or 1=1"), QStringLiteral("1"), false); // a number or nothing
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTESTMP")).toInt(), 3);
}
