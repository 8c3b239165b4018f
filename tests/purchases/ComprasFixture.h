#pragma once
// The purchases on the test's databases: the business library and the window dress, the
// company's code lists as a new installation has them, two suppliers (one of the company's
// state, one person of another), natures of entry and sale, and three products (one inactive).
#include <tests/core/FuncoesFixture.h>

#include <platform/db/Query.h>
#include <schema/AtualizacaoDados.h>

#include <QCoreApplication>
#include <QFile>

namespace vk::test {

class ComprasFixture : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        // What the first start writes: the CST list and the federal PIS/COFINS situations.
        config->Grava_Valor_ReferenciaMemo(QStringLiteral("MEMOCSTRN2"), vk::schema::AtualizacaoDados::listaOrigemCst());
        for (const char* chave : {"MemoCstPc2", "memoCfop"}) {
            QFile f(QStringLiteral(":/tabelas/%1.txt").arg(QLatin1String(chave)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << chave;
            config->Grava_Valor_ReferenciaMemo(QLatin1String(chave), QString::fromUtf8(f.readAll()));
        }
        // A child run on its parent's databases finds them filled already.
        if (bancosDoPai()) return;
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ, TIPO, UF_CIDADE, ATIVO, COD_CTB) VALUES "
                           "(1, 'DISTRIBUIDORA SUL', '11.222.333/0001-81', 'J', 'RS', 'T', '')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CPF_FOR, TIPO, UF_CIDADE, ATIVO) VALUES "
                           "(2, 'JOAO PRODUTOR', '123.456.789-09', 'F', 'SC', 'T')"));
        const char* naturezas[] = {"(10, 'COMPRA DENTRO DO ESTADO', '1.102', 'T', 'T')", "(11, 'COMPRA FORA DO ESTADO', '2.102', 'T', 'T')",
                                   "(12, 'IMPORTACAO', '3.102', 'T', 'F')",               "(13, 'VENDA', '5.102', 'T', 'T')",
                                   "(14, 'COMPRA INATIVA', '1.403', 'F', 'T')",           "(15, '999 COMPRA TESTE', '1.102', 'T', 'T')",
                                   "(16, 'COMPRA ST', '1.403', 'T', 'T')"};
        for (const char* n : naturezas)
            sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA, ATUALIZAR_COMPRA) VALUES ") + QLatin1String(n));
        sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, DESC_TRIB, CST, IPI) VALUES (5, 'NFE', 'NORMAL', '000', 5)"));
        const char* produtos[] = {
            "(501, '7891000100103', 'ARZ-5', 'ARROZ TIPO 1 5KG', 'FD', 'T', 21.5, 21.4567, 5, 10063021, '')",
            "(502, '7891000100110', 'FEJ-1', 'FEIJAO PRETO 1KG', 'UN', 'T', 7.25, 0, 5, 7133319, '')",
            "(503, '7891000100127', 'OLD-1', 'PRODUTO FORA DE LINHA', 'UN', 'F', 3, 0, 5, NULL, '')"};
        for (const char* p : produtos)
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, REF_MER, NOM_MER, UNI_MER, PRO_ATIVO, CUSTO_OPE, VLR_COM_4, "
                               "COD_TRI_ICM, COD_NCM, COD_CEST) VALUES ") +
                QLatin1String(p));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    // Every column of each row a query answers, "NAME=value" joined by "|", a null as "NULL":
    // a column that moves from null to empty or changes its form shows.
    QStringList colunas(const QString& query)
    {
        vk::db::Query q(aplicativo->mainDb, &aplicativo->mainTx);
        q.setSql(query);
        QStringList r;
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList c;
            for (int i = 0; i < q.FieldCount(); ++i) {
                vk::db::Field f = q.Fields(i);
                c << f.name() + QLatin1Char('=') + (f.IsNull() ? QStringLiteral("NULL") : f.AsString());
            }
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
};

} // namespace vk::test
