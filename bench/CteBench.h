#pragma once
// The databases of the CT-e benchmarks: main, receivables and fiscal databases of one company,
// with the emitter's settings row, two customers, a nature, a driver and two vehicles (one
// hired), and a CT-e of the main database written with its lines and titles by one statement.
#include "BancosBench.h"

#include <data/Contexto.h>
#include <data/TransacaoCurta.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>

#include <memory>

class CteBench {
public:
    CteBench()
    {
        TdtmAplicativo& api = *b.aplicativo;
        const QString receberPath = b.dir.filePath(QStringLiteral("receber.vkq")), danfePath = b.dir.filePath(QStringLiteral("danfe.vkq"));
        vk::schema::createDatabase(vk::schema::DbKind::Receber, parametrosConexao(receberPath));
        vk::schema::createDatabase(vk::schema::DbKind::Danfe, parametrosConexao(danfePath));
        for (const auto& [alias, caminho] : {std::pair{QStringLiteral("IBVORLEN_R"), receberPath}, std::pair{QStringLiteral("IBAPLDANFE"), danfePath}}) {
            vk::db::Query q(b.gerencia->mainDb, QStringLiteral("INSERT INTO PATHIB (ALIAS_IB, COD_EMP, SERVIDOR_IB, PATH_IB) VALUES (:a, 1, '', :p)"),
                            {{QStringLiteral("a"), alias}, {QStringLiteral("p"), caminho}});
            q.ExecSQL();
        }
        exigeGravado(b.gerencia->dtmGerenciaCommit(), "CteBench");
        receber = std::make_unique<TdtmReceber>(*b.pathIB);
        dtmReceber = receber.get();
        receber->dtmConectBanco(true);
        for (const char* c : {"(7, 'COOPERATIVA AGRICOLA LTDA', 'A', 'J', '33.444.555/0001-66', '1234567890', 'RS', 'PORTO ALEGRE', 1058, 'BRASIL')",
                              "(8, 'DISTRIBUIDORA SA', 'A', 'J', '55.666.777/0001-88', 'ISENTO', 'SC', 'CHAPECO', 1058, 'BRASIL')"})
            execBench(receber->mainDb, QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CNPJ, IE, UF, CIDADE, COD_PAIS, NOME_PAIS) VALUES ") +
                                           QLatin1String(c));
        exigeGravado(receber->dtmReceberCommit(), "CteBench");
        nfe = std::make_unique<TdtmNFE>(*b.pathIB);
        dtmNFE = nfe.get();
        nfe->dtmConectBanco(true);
        {
            TransacaoCurta dados(*nfe, "dados do benchmark");
            nfe->INSERTFILE(QStringLiteral("CONFIGNFE"), {"NOM_EMI", "TRANSPORTES", "CNPJ_EMI", "11.222.333/0001-81", "MUN_EMI",
                                                          "PORTO ALEGRE", "UF_EMI", "RS", "COD_REG_TRIB", "3", "TIPO_EMISSOR", "VKQ"});
            exigeGravado(nfe->dtmNFECommit(), "CteBench");
        }
        execBench(api.mainDb, QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (1, 'PRESTACAO DE SERVICO DE TRANSPORTE', '5.353', 'T')"));
        execBench(api.mainDb, QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, CPF_FUN) VALUES (1, 'JOAO MOTORISTA', '123.456.789-09')"));
        execBench(api.mainDb, QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (2, 'CARLA')"));
        execBench(api.mainDb, QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (7, 'COOPERATIVA AGRICOLA LTDA')"));
        execBench(api.mainDb, QStringLiteral("INSERT INTO CLIENTESTMP (CODIGO, NOME) VALUES (8, 'DISTRIBUIDORA SA')"));
        execBench(api.mainDb, QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, RENAVAN, TARA, CAP_KG, CAP_M3, TP_PRO_TER) "
                                             "VALUES (1, 0, 'TRUCK', 'ABC-1234', 'RS', '12345678901', 8000, 25000, 80, 'P')"));
        execBench(api.mainDb, QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_PRO_TER, CPF_CNPJ, NOME_PROP, UF_PROP) "
                                             "VALUES (2, 0, 'CARRETA', 'BBB2C22', 'SC', 'T', '77.666.555/0001-44', 'DONO FROTA', 'PR')"));
        exigeGravado(api.dtmCommit(), "CteBench");
    }
    ~CteBench()
    {
        dtmNFE = nullptr;
        dtmReceber = nullptr;
    }
    Contexto contexto() const
    {
        Contexto c = Contexto::doPrograma();
        c.receber = receber.get();
        c.nfe = nfe.get();
        return c;
    }
    // CT-e `codigo` numbered `numero`: `notas` lines of notes (every other one a paper note with
    // its values), the two vehicles, two units, the insurance and, for `titulos`, three titles.
    void cte(int codigo, int numero, int notas, bool titulos)
    {
        TdtmAplicativo& api = *b.aplicativo;
        execBench(api.mainDb,
                  QStringLiteral("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, HORA_EMI, CTE_IMP, COD_NAT, CFOP_NAT, MODELO_CTE, COD_EMP, "
                                 "TIPO_CTE, MOD_CTE, FOR_PAG, TIPO_SERV, TOMADOR, QUEM_PAGA, COD_REMET, COD_DESTI, COD_MOTORISTA, COD_VEN, CST_ICMS, "
                                 "VLR_FRE, VLR_TOT, VLR_A_REC, VLR_TOT_MERC, VLR_BC_ICMS, ALIQ_ICMS, VLR_ICMS, ALIQ_RED_BC, CID_INI, UF_INI, CID_FIM, "
                                 "UF_FIM, PROD_PREDOM, EMAIL_CTE) VALUES (%1, %2, 1, DATEADD(-MOD(%1, 700) DAY TO DATE '2026-12-10'), '10:20:30', 'F', 1, "
                                 "'5.353', 57, 1, 0, 1, 1, 0, 0, 0, 7, 8, 1, 2, 0, 1000, 1000, 1000, 50000, 1000, 12, 120, 100, 'PORTO ALEGRE', 'RS', "
                                 "'CHAPECO', 'SC', 'GRAOS', 'frete@cliente.com.br')")
                      .arg(codigo)
                      .arg(numero));
        if (notas > 0)
            execBench(api.mainDb,
                      QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %2) DO BEGIN "
                                     "IF (MOD(i, 2) = 1) THEN INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, MOD_NOTA, CHAVE_NFE, NRO_NOTA, "
                                     "DATA_NOTA, VLR_TOT, VLR_PROD) VALUES (%1, 'NOTA', :i, 55, '4326121122233300018155001' || LPAD(:i, 19, '0'), :i, "
                                     "DATE '2026-12-09', 100, 100); ELSE INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, MOD_NOTA, NRO_NOTA, "
                                     "SERIE_NOTA, DATA_NOTA, CFOP_NOTA, PESO_NOTA, VLR_BC, VLR_ICM, VLR_PROD, VLR_TOT) VALUES (%1, 'NOTA', :i, 1, :i, 1, "
                                     "DATE '2026-12-09', '5102', 12.5, 100, 12, 100, 100); i = i + 1; END END")
                          .arg(codigo)
                          .arg(notas));
        for (const QString& l : {QStringLiteral("'VEICULO', %1, NULL, NULL, NULL, 1").arg(notas + 1), QStringLiteral("'VEICULO', %1, NULL, NULL, NULL, 2").arg(notas + 2),
                                 QStringLiteral("'UNIDADE', %1, 1, 'PESO BRUTO', 500, NULL").arg(notas + 3),
                                 QStringLiteral("'UNIDADE', %1, 3, 'VOLUMES', 10, NULL").arg(notas + 4), QStringLiteral("'SEGURO', 1, NULL, NULL, 50000, NULL")})
            execBench(api.mainDb, QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_UNIDADE, TIPO_MEDIDA, QV_CARGA, COD_VEICULO) "
                                                 "VALUES (%1, %2)")
                                      .arg(codigo)
                                      .arg(l));
        exigeGravado(api.dtmCommit(), "CteBench");
        if (titulos) {
            for (int p = 1; p <= 3; ++p)
                execBench(receber->mainDb, QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, DATA_VEN, VLR_PAR, TIPO_OP, NUMERO_OP) "
                                                          "VALUES (7, '%1', %2, DATE '2027-01-09', 333.33, 'CTE', '%1')")
                                              .arg(codigo)
                                              .arg(p));
            exigeGravado(receber->dtmReceberCommit(), "CteBench");
        }
    }

    BancosBench b;
    std::unique_ptr<TdtmReceber> receber;
    std::unique_ptr<TdtmNFE> nfe;
};
