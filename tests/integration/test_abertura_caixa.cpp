// The pieces of the desk opening: the pattern copy between real folders, the desk's tax code map
// and its key payment forms.
#include "integration/desks/rules/AberturaCaixas.h"
#include "integration/desks/rules/FormasCaixa.h"

#include "data/Operacao.h"
#include "data/dtmAplicativo.h"
#include "tests/support/BusinessFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vk::caixas;

namespace {

void escreve(const QString& caminho, const QByteArray& bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

TEST(CopiaPadrao, CopiesTheTableWithItsCompanionFilesOnly)
{
    QTemporaryDir fora;
    QTemporaryDir base, caixa;
    const QString b = base.path() + QLatin1Char('/'), c = caixa.path() + QLatin1Char('/');
    escreve(b + QStringLiteral("Formas.dbf"), "tabela");
    escreve(b + QStringLiteral("FORMAS.MDX"), "indice");
    escreve(b + QStringLiteral("FormasX.dbf"), "outra");       // another table
    escreve(b + QStringLiteral("Vendas.dbf"), "vendas");
    QDir(base.path()).mkdir(QStringLiteral("Formas.dir"));      // a folder
    escreve(fora.filePath(QStringLiteral("segredo")), "fora");
    QFile::link(fora.filePath(QStringLiteral("segredo")), b + QStringLiteral("Formas.lnk")); // a link leading out
    escreve(c + QStringLiteral("formas.dbf"), "velha");         // replaced keeping its spelling

    QStringList erros;
    EXPECT_TRUE(CopiaPadrao(b, QStringLiteral("Formas"), c, &erros));
    EXPECT_TRUE(erros.isEmpty());
    QStringList nomes = QDir(caixa.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("FORMAS.MDX"), QStringLiteral("formas.dbf")}));
    EXPECT_EQ(le(c + QStringLiteral("formas.dbf")), QByteArray("tabela"));

    // Nothing to copy is no failure; a target that cannot be written is named.
    EXPECT_TRUE(CopiaPadrao(b, QStringLiteral("Nada"), c, &erros));
    EXPECT_FALSE(CopiaPadrao(b, QStringLiteral("Vendas"), c + QStringLiteral("nao_existe/"), &erros));
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].contains(QStringLiteral("Vendas.dbf")));
}

class PecasAbertura : public vk::test::BusinessFixture {};

TEST_F(PecasAbertura, TaxCodeMapAndKeyForms)
{
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('01', 18)"));
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('02', 0)"));
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('03', 25)"));  // the desk lacks it
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, ALIQUOTA) VALUES ('04', 7)"));
    sql(QStringLiteral("INSERT INTO MER_TRIBUTACAO (COD_TRI, NRO_CAI, PRO_ICM, ALI_ICM) VALUES (1, 3, 'T2', 7)"));
    sql(QStringLiteral("INSERT INTO MER_TRIBUTACAO (COD_TRI, NRO_CAI, PRO_ICM, ALI_ICM) VALUES (2, 3, 'T1', 18)"));
    sql(QStringLiteral("INSERT INTO MER_TRIBUTACAO (COD_TRI, NRO_CAI, PRO_ICM, ALI_ICM) VALUES (3, 3, 'T0', 18)"));
    sql(QStringLiteral("INSERT INTO MER_TRIBUTACAO (COD_TRI, NRO_CAI, PRO_ICM, ALI_ICM) VALUES (4, 4, 'T9', 25)")); // another desk
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QVector<QString> mapa = MapaTributos(*aplicativo, 3);
    ASSERT_EQ(mapa.size(), 15);
    EXPECT_EQ(mapa[0], QStringLiteral("T0")); // the first in PRO_ICM order
    EXPECT_EQ(mapa[1], QStringLiteral("02")); // rate 0: the code
    EXPECT_EQ(mapa[2], QStringLiteral("  ")); // a rate the desk lacks
    EXPECT_EQ(mapa[3], QStringLiteral("T2"));
    EXPECT_EQ(mapa[14], QStringLiteral("15")); // missing from ALIQUOTAS
    EXPECT_EQ(CodigoDoCaixa(mapa, QStringLiteral("16")), QStringLiteral("16"));
    EXPECT_EQ(CodigoDoCaixa(mapa, QStringLiteral("03")), QStringLiteral("  "));
    EXPECT_EQ(CodigoDoCaixa(mapa, QStringLiteral("FF")), QStringLiteral("FF"));

    {
        Operacao op(contexto());
        op.usa(*aplicativo);
        for (const char* c : {"01", "02", "03"}) AtivaFormaPgto(*aplicativo, QString::fromLatin1(c), 3);
        ASSERT_TRUE(op.commit());
    }
    sql(QStringLiteral("UPDATE MER_FORMAS SET LOAD_CHQ = 'T' WHERE COD_FOR = '01'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    bool cheque = true;
    EXPECT_EQ(LoadForma(*aplicativo, 3, QStringLiteral("1"), &cheque), QString()); // no cash form: empty Btn_Din
    EXPECT_FALSE(cheque);
    EXPECT_EQ(LoadForma(*aplicativo, 3, QStringLiteral("2"), &cheque), QStringLiteral("01"));
    EXPECT_TRUE(cheque);
    EXPECT_EQ(LoadForma(*aplicativo, 3, QStringLiteral("3")), QStringLiteral("03"));
}

} // namespace
