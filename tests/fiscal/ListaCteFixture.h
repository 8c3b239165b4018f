#pragma once
// A stored CT-e ready to be staged and emitted: the CT-e stores' databases with a nature, a
// driver, three company vehicles (own "ABC-1234", a hired one of a person, a hired one of a
// company), two customers with their full data and the emitting company's settings row, whose
// CT-e communication folder lies in the test's folder (the own emitter).
#include "CteFixture.h"
#include <tests/support/DadosDoTeste.h>

#include <data/dtmNFE.h>
#include <fiscal/cte/EncenacaoCte.h>

#include <QDir>

namespace vk::test {

inline const QString kCnpjEmitente = QStringLiteral("11222333000181");

class ListaCteFixture : public CteFixture {
protected:
    void SetUp() override
    {
        CteFixture::SetUp();
        if (HasFatalFailure()) return;
        com = folder() + QStringLiteral("/com/");
        QDir().mkpath(com + QStringLiteral("-fil"));
        QDir().mkpath(com + QStringLiteral("-resp"));
        nfe->dtmConectBanco(true);
        if (bancosDoPai()) return;
        {
            vk::test::DadosDoTeste dados{nfe.get()};
            nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "TRANSPORTES MODELO", "CNPJ_EMI", "11.222.333/0001-81", "PATH_COMUNICACAO",
                                                          folder() + QStringLiteral("/nfe/"), "PATH_COMUNICACAO_CTE", com, "TIPO_EMISSOR", "VKQ",
                                                          "MUN_EMI", "PORTO ALEGRE", "UF_EMI", "RS", "COD_UF_EMI", "43", "COD_MUN_EMI", "4314902",
                                                          "COD_REG_TRIB", "3", "TIPO_EMI", "J", "CONTINGENCIA", "1"});
        }
        ASSERT_TRUE(nfe->dtmNFECommit());
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, NAT_ATIVA, CFOP) VALUES (1, 'PRESTACAO DE SERVICO DE TRANSPORTE', 'T', '5.353')"));
        sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, CPF_FUN) VALUES (1, 'JOAO MOTORISTA', '123.456.789-09')"));
        sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (2, 'CARLA', 1.5)"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, RENAVAN, TARA, CAP_KG, CAP_M3, TP_PRO_TER, TP_VEIC, "
                           "TP_RODA, TP_CARROC) VALUES (1, 0, 'TRUCK', 'ABC-1234', 'RS', '12345678901', 8000, 25000, 80.5, 'P', 0, 3, 2)"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_PRO_TER, CPF_CNPJ, IE_PROP, NOME_PROP, UF_PROP, "
                           "RNTRC, TP_PROP) VALUES (3, 0, 'CARRETA', 'BBB2C22', 'SC', 'T', '987.654.321-00', 'ISENTO', 'DONO PESSOA', 'SC', "
                           "'12345678', 1)"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_PRO_TER, CPF_CNPJ, IE_PROP, NOME_PROP, UF_PROP, "
                           "RNTRC, TP_PROP) VALUES (4, 0, 'REBOQUE', 'CCC/3333', 'PR', 'T', '77.666.555/0001-44', '1234', 'DONO FROTA', 'PR', "
                           "'87654321', 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'J', CNPJ = '33.444.555/0001-66', IE = '123/4567890', EMAIL = 'r@x.com', EMAIL2 = 's@x.com', "
                           "FANTASIA = 'REM', FONE1 = '(51)1111-2222', ENDERECO = 'RUA A', BAIRRO = 'CENTRO', CIDADE = 'PORTO ALEGRE', UF = 'RS', "
                           "CEP = '90010-000', COD_PAIS = 1058 WHERE CODIGO = 7"));
        rec(QStringLiteral("UPDATE CLIENTES SET TIPOCLI = 'F', CPF = '111.222.333-96', IE = '999', CIDADE = 'CHAPECO', UF = 'SC', "
                           "CEP = '89800-000', COD_PAIS = 1058 WHERE CODIGO = 8"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }

    // A CT-e of the fixture stored: an NF-e (line 1), a paper note (line 2, base 100.00 and ICMS
    // 12.00), vehicles 1, 3 and 4, two units, three instalments of 100.00 for FOB. The entry no
    // longer takes the two kinds together; such a CT-e stored before is still listed and staged.
    int salva(int formaPag = 1)
    {
        vk::cte::CteDigitado c = cteValido(formaPag);
        vk::cte::NotaCte papel;
        papel.modelo = 1;
        papel.numero = 555;
        papel.serie = 1;
        papel.data = QDate(2026, 12, 8);
        papel.cfop = QStringLiteral("5102");
        papel.peso = vk::Decimal::parse("120.5");
        papel.vbc = 100;
        papel.vicms = 12;
        papel.vprod = 1000;
        papel.vtot = 1000;
        c.notas << papel;
        c.vlrTotMerc = 2000;
        c.veiculos[1] = 4;
        c.cstIcms = 0;
        c.aliqIcms = 12;
        c.emailCte = QStringLiteral("frete@cliente.com.br");
        c.obs = QStringLiteral("linha 1\nlinha 2");
        const vk::cte::CteGravado g = grava(c, true, true);
        EXPECT_TRUE(g) << g.motivo().toStdString();
        return g.codigo;
    }
    // The staged rows of a table for a staging id, in the order written.
    QStringList encenadas(const char* tabela, const char* colunas, int id)
    {
        return linhasEm(*nfe, QStringLiteral("SELECT %1 FROM %2 WHERE ID_CTE = %3 ORDER BY RDB$DB_KEY").arg(QLatin1String(colunas), QLatin1String(tabela)).arg(id));
    }
    int totalEncenado()
    {
        int n = 0;
        for (const char* t : {"CTE", "CTE_CAB", "CTE_COMPLEMENTO", "CTE_VALORES", "CTE_ITENS"})
            n += linhasEm(*nfe, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).value(0).toInt();
        return n;
    }

    QString com;
};

} // namespace vk::test
