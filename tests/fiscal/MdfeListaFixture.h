#pragma once
// Stored MDF-e ready to be numbered, staged, emitted and deleted: the CT-e list's databases and
// emitting company (Porto Alegre), two more company vehicles (a hired traction unit whose plate
// is typed with a hyphen and a dot, an own trailer whose plate does not clean to seven
// characters) and manifests written row by row as the entry stores them: a CTE row of model 58
// with its NOTA, VEICULO and SEGURO lines.
#include "ChavesTeste.h"
#include "ListaCteFixture.h"

#include <fiscal/cte/MdfeLista.h>

namespace vk::test {

class MdfeListaFixture : public ListaCteFixture {
protected:
    void SetUp() override
    {
        ListaCteFixture::SetUp();
        if (HasFatalFailure() || bancosDoPai()) return;
        sql(QStringLiteral("UPDATE VEICULOS SET TP_VEIC = 1 WHERE COD_VEI IN (3, 4)"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, RENAVAN, TARA, CAP_KG, CAP_M3, TP_PRO_TER, TP_VEIC, "
                           "TP_RODA, TP_CARROC, CPF_CNPJ, IE_PROP, NOME_PROP, UF_PROP, RNTRC, TP_PROP) VALUES (5, 0, 'CAVALO', 'DDD-4.E44', 'SC', "
                           "'55566677788', 9000, 30000, 0, 'T', 0, 4, 0, '55.444.333/0001-22', '554433', 'FROTA TERCEIRA', 'SC', '11223344', 0)"));
        sql(QStringLiteral("INSERT INTO VEICULOS (COD_VEI, COD_CLI, DESC_VEI, PLA_VEI, UF_VEI, TP_PRO_TER, TP_VEIC) VALUES (6, 0, 'REBOQUE VELHO', "
                           "'XY-12', 'RS', 'P', 1)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    // A manifest's header as the entry writes it (Porto Alegre to Curitiba through SC, contracting
    // party 7, driver 1, one CT-e and one NF-e, 1,250.5 kg worth 15,000.50), with `ajustes` (a SET
    // list) applied after; the code is the next of GERA_CODIGO_CTE.
    int cabecalho(const QString& ajustes = QString())
    {
        const int codigo = aplicativo->BuscaGerador(QStringLiteral("GERA_CODIGO_CTE"));
        sql(QStringLiteral("INSERT INTO CTE (NRO_CTE, NRO_NOTA_CTE, SERIE_CTE, DATA_EMI, DATA_PREV, HORA_EMI, CTE_IMP, MODELO_CTE, COD_EMP, "
                           "TIPO_SERV, MOD_CTE, COD_REMET, CID_INI, UF_INI, CID_FIM, UF_FIM, CARAC_SERV, CARAC_ADC, OBS_ICMS, OBS_FRETE, "
                           "COD_EXPED, COD_RECEB, VLR_PESO_VOL, VLR_FRE, VLR_TOT, CID_O_C_FRET, COD_NAT, COD_MOTORISTA, PROD_PREDOM, STATUS, "
                           "OUTR_CARACT) VALUES (:c, 0, 1, '2026-12-10', '2026-12-11', '10:20:30', 'F', 58, 1, 1, 1, 7, 'PORTO ALEGRE', 'RS', "
                           "'CURITIBA', 'PR', '90.010-000', '80.010-000', 'SC', 'Carga lonada', 1, 1, 1250.5, 1, 15000.50, '4314902', 4106902, "
                           "1, 'SOJA EM GRAOS', '0-Aguardando', '05 - Carga Geral')"),
            {{QStringLiteral("c"), codigo}});
        if (!ajustes.isEmpty()) sql(QStringLiteral("UPDATE CTE SET %1 WHERE NRO_CTE = %2").arg(ajustes).arg(codigo));
        return codigo;
    }
    void nota(int codigo, int item, int modelo, const QString& chave)
    {
        sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, CHAVE_NFE, DATA_NOTA, NRO_NOTA, SERIE_NOTA, MOD_NOTA, PESO_NOTA) "
                           "VALUES (:c, 'NOTA', :i, :k, '2026-12-09', 321, 1, :m, 625.25)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("i"), item}, {QStringLiteral("k"), chave}, {QStringLiteral("m"), modelo}});
    }
    void veiculo(int codigo, int item, int veiculo)
    {
        sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, COD_VEICULO) VALUES (:c, 'VEICULO', :i, :v)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("i"), item}, {QStringLiteral("v"), veiculo}});
    }
    // The insurance line: by the contracting party (2), CPF/CNPJ and the insurer's CNPJ in digits.
    void seguro(int codigo, int responsavel = 2)
    {
        sql(QStringLiteral("INSERT INTO CTE_ITEM (NRO_CTE, ROTULO_ITEM, NRO_ITEM, NOME_SEG, NRO_APOL, RESP_SEG, CPFCNPJ_RESP, CHAVE_NFE, TIPO_MEDIDA) "
                           "VALUES (:c, 'SEGURO', 1, 'SEGURADORA DO SUL', 'AP-2026/77', :r, '33444555000166', 'AVERB-0001', '55666777000188')"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("r"), responsavel}});
    }
    // The usual manifest: a CT-e (item 1) and an NF-e (2), the own truck as traction ("99999") and
    // the hired trailer of a person (item 4), the insurance; committed.
    int manifesto(const QString& ajustes = QString())
    {
        const int codigo = cabecalho(ajustes);
        nota(codigo, 1, 57, vk::test::nfe::kChaveCte);
        nota(codigo, 2, 55, vk::test::nfe::kChaveNfe);
        veiculo(codigo, 99999, 1);
        veiculo(codigo, 4, 3);
        seguro(codigo);
        EXPECT_TRUE(aplicativo->dtmCommit());
        return codigo;
    }
    // "number|CTE_IMP|status|key" of a manifest ("-" for no key).
    QString mdfe(int codigo)
    {
        return linhas(QStringLiteral("SELECT NRO_NOTA_CTE, CTE_IMP, STATUS, COALESCE(CHAVE_CTE, '-') FROM CTE WHERE NRO_CTE = %1").arg(codigo)).value(0);
    }
    int linhasDoMdfe(int codigo)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM CTE WHERE NRO_CTE = %1").arg(codigo)).toInt() +
               valor(QStringLiteral("SELECT COUNT(*) FROM CTE_ITEM WHERE NRO_CTE = %1").arg(codigo)).toInt();
    }
    // The numbers given back under "MDFE": "number|series".
    QStringList repostos()
    {
        return linhas(QStringLiteral("SELECT NRO_NF, SERIE FROM NFE_REPOSITORIO WHERE TIPO_NOTA = 'MDFE' ORDER BY NRO_NF"));
    }
    vk::cte::NumeroCte numera(int codigo) { return vk::cte::NumeraCte(contexto(), *funcoes, codigo, 58); }
};

} // namespace vk::test
