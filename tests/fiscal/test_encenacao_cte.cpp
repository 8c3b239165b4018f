// A stored CT-e handed to the emitter: its number drawn at the first print and kept, its staging
// rows field by field in the fiscal database, a party or plate that would stage a document the
// authority refuses stopping it whole, an earlier staging replaced, and a staging killed midway
// leaving nothing of it.
#include "ListaCteFixture.h"

#include <data/dtmAplicativo.h>
#include <fiscal/cte/EncenacaoCte.h>
#include <fiscal/nfe/RegistroDocumento.h>
#include <platform/db/Query.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

namespace {

using namespace vk::cte;

class EncenacaoCte : public vk::test::ListaCteFixture {
protected:
    CteEncenado encena(int codigo)
    {
        const NumeroCte n = NumeraCte(contexto(), *funcoes, codigo);
        EXPECT_TRUE(n) << n.motivo().toStdString();
        return EncenaCte(contexto(), codigo, QString());
    }
};

TEST_F(EncenacaoCte, TheFirstPrintNumbersTheCteAndASecondKeepsItsNumber)
{
    const int a = salva(), b = salva();
    EXPECT_EQ(valor(QStringLiteral("SELECT NRO_NOTA_CTE FROM CTE WHERE NRO_CTE = %1").arg(a)).toInt(), 0);
    const NumeroCte primeiro = NumeraCte(contexto(), *funcoes, a);
    ASSERT_TRUE(primeiro) << primeiro.motivo().toStdString();
    EXPECT_TRUE(primeiro.novo);
    EXPECT_EQ(primeiro.numero, 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NOTA_CTE, CTE_IMP FROM CTE WHERE NRO_CTE = %1").arg(a)), QStringList{QStringLiteral("1|F")});
    const NumeroCte segundo = NumeraCte(contexto(), *funcoes, a);
    EXPECT_EQ(segundo.numero, 1);
    EXPECT_FALSE(segundo.novo);
    // A number given back is taken first by the next CT-e.
    funcoes->Repor_Numero_NF(QStringLiteral("CTE"), 7, 0, 1);
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(NumeraCte(contexto(), *funcoes, b).numero, 7);
    EXPECT_EQ(NumeraCte(contexto(), *funcoes, 999).gravou(), false);
}

TEST_F(EncenacaoCte, EveryStagedRowFieldByField)
{
    const int codigo = salva();
    // The first instalment already received: only the open ones are billed.
    rec(QStringLiteral("DELETE FROM CONTASARECEBER WHERE NRO_PAR = 1"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const CteEncenado e = encena(codigo);
    ASSERT_TRUE(e) << e.motivo().toStdString();
    ASSERT_GT(e.id, 0);
    EXPECT_EQ(e.numero, 1);
    EXPECT_EQ(e.serie, 1);
    EXPECT_EQ(e.total.round(2).toString(), QStringLiteral("100.00"));

    EXPECT_EQ(encenadas("CTE", "NCT, SERIE, COALESCE(CNPJ_CTE, '-'), DATACTE, STATUSCTE, COALESCE(CHAVECTE, '-'), EMAIL_1, COALESCE(EMAIL_2, '-'), CUF, "
                               "CFOP, NATOP, FORPAG, MOD, DHEMI, TPIMP, TPCTE, VERPROC, COALESCE(REFCTE, '-'), CMUNENV, XMUNENV, UFENV, MODAL, TPSERV, "
                               "CMUNINI, XMUNINI, UFINI, CMUNFIM, XMUNFIM, UFFIM, RETIRA, COALESCE(XDETRETIRA, '-'), TOMA",
                        e.id),
              QStringList{QStringLiteral("1|1|-|10/12/2026|0|-|frete@cliente.com.br|-|0|5353|PRESTACAO DE SERVICO DE TRANSPORTE|1|57|"
                                         "2026-12-10T10:20:30|0|0|0|-|0|X|X|1|0|0|PORTO ALEGRE|RS|0|CHAPECO|SC|1|-|0")});
    EXPECT_EQ(encenadas("CTE_COMPLEMENTO", "COALESCE(XEMI, '-'), PRODPRED, DPREV, XOBS, COALESCE(XOBSFISCO, '-')", e.id),
              QStringList{QStringLiteral("-|GRAOS|11/12/2026|linha 1\nlinha 2|-")});
    // Totals only above 0, CSTICMS and the eight components always, ICMS twice; the paper note's
    // values named by its line; the open instalments.
    EXPECT_EQ(encenadas("CTE_VALORES", "ROTULO_CAB, CAMPO_VLR, CAST(VLR_FLT AS NUMERIC(18,2)), VLR_INT, COALESCE(VLR_STR, '-')", e.id),
              (QStringList{"TOTAIS|VCarga|2000|0|-", "TOTAIS|VTPREST|100|0|-", "TOTAIS|VREC|100|0|-", "TOTAIS|VTOTTRIB|12|0|-", "TOTAIS|CSTICMS|0|0|CST",
                           "TOTAIS-ADC|VTPREST-COMP|100|0|Valor Frete", "TOTAIS-ADC|VTPREST-COMP|0|0|Valor Seguro",
                           "TOTAIS-ADC|VTPREST-COMP|0|0|Valor Pedagio", "TOTAIS-ADC|VTPREST-COMP|0|0|SEC/CAT",
                           "TOTAIS-ADC|VTPREST-COMP|0|0|Valor Despacho", "TOTAIS-ADC|VTPREST-COMP|0|0|Valor Outros",
                           "TOTAIS-ADC|VTPREST-COMP|0|0|Desconto", "TOTAIS-ADC|VTPREST-COMP|0|0|Frete/Peso/Vol.",
                           "IMPOSTOS|VBC|100|0|-", "IMPOSTOS|PICMS|12|0|-", "IMPOSTOS|VICMS|12|0|-", "IMPOSTOS|PREDBC|100|0|-",
                           "IMPOSTOS|VBCSTRET|100|0|-", "IMPOSTOS|PICMSSTRET|12|0|-", "IMPOSTOS|VICMSSTRET|12|0|-",
                           "FATURA|09/02/2027|33.33|2|1 - 2", "FATURA|09/03/2027|33.34|3|1 - 3", "VLR-ITENS|VBC2|100|0|-",
                           "VLR-ITENS|vicms2|12|0|-", "VLR-ITENS|vprod2|1000|0|-", "VLR-ITENS|vnf2|1000|0|-"}));
    // The parties, the driver in the emitter's town, the owners of the hired vehicles (11 digits a
    // person, 14 a company).
    EXPECT_EQ(encenadas("CTE_CAB", "ROTULO_CAB, COALESCE(CNPJ, '-'), COALESCE(CPF, '-'), TIPO, COALESCE(IE, '-'), COALESCE(EMAIL, '-'), XNOME, "
                                   "COALESCE(XFANT, '-'), COALESCE(FONE, '-'), COALESCE(XLGR, '-'), COALESCE(NRO, '-'), COALESCE(XBAIRRO, '-'), CMUN, "
                                   "COALESCE(XMUN, '-'), COALESCE(UF, '-'), COALESCE(CEP, '-'), CPAIS, COALESCE(XPAIS, '-')",
                        e.id),
              (QStringList{"REMET|33444555000166|-|J|123/4567890|r@x.com;s@x.com|REMETENTE LTDA|REM|(51)1111-2222|RUA A|.|CENTRO|0|PORTO ALEGRE|RS|"
                           "90010-000|1058|BRASIL",
                           "DESTI|-|11122233396|F|ISENTO|-|DESTINO SA|-|-|-|.|-|0|CHAPECO|SC|89800-000|1058|BRASIL",
                           "MOTORISTA|-|12345678909|F|-|-|JOAO MOTORISTA|-|-|-|-|-|0|PORTO ALEGRE|RS|-|1058|BRASIL",
                           "VEIC4|77666555000144|-|J|1234|-|DONO FROTA|-|-|-|-|-||-|PR|87654321|0|-",
                           "VEIC3|-|98765432100|F|ISENTO|-|DONO PESSOA|-|-|-|-|-||-|SC|12345678|1|-"}));
    // The lines in their order: the NF-e without values, the paper note, the vehicles with their
    // plates cleaned, the units and the insurance.
    EXPECT_EQ(encenadas("CTE_ITENS", "ROTULO_CAB, COALESCE(NRO_ITEM, 0), COALESCE(MOD, -1), COALESCE(SERIE, '-'), COALESCE(NDOC, '-'), "
                                     "COALESCE(CAST(DEMI AS VARCHAR(10)), '-'), COALESCE(NCFOP, '-'), COALESCE(CHAVE, '-'), "
                                     "COALESCE(CAST(NPESO AS NUMERIC(18,2)), 0), COALESCE(CINT, 0), COALESCE(PLACA, '-'), COALESCE(RENAVAM, '-'), "
                                     "COALESCE(CAST(CAPM3 AS NUMERIC(18,2)), 0), COALESCE(TPPROP, '-'), COALESCE(CUNID, 0), COALESCE(TPMED, '-'), "
                                     "COALESCE(CAST(QV_CARGA AS NUMERIC(18,2)), 0), COALESCE(RESPSEG, 0), COALESCE(XSEG, '-'), COALESCE(NAPOL, '-')",
                        e.id),
              (QStringList{"NOTAS|1|55|-|-|-|-|43261211222333000181550010000001231000001230|0|0|-|-|0|-|0|-|0|0|-|-",
                           "SEGURO|0|-1|-|-|-|-|-|0|0|-|-|0|-|0|-|1000|4|SEGURADORA|AP-1",
                           "NOTAS|2|1|1|555|2026-12-08|5102|-|120.5|0|-|-|0|-|0|-|0|0|-|-",
                           "VEICULO|0|-1|-|-|-|-|-|0|1|ABC1234|12345678901|80.5|P|0|-|0|0|-|-",
                           "VEICULO|0|-1|-|-|-|-|-|0|4|CCC3333|-|0|T|0|-|0|0|-|-",
                           "UNIDADE|0|-1|-|-|-|-|-|0|0|-|-|0|-|1|PESO BRUTO|500|0|-|-",
                           "VEICULO|0|-1|-|-|-|-|-|0|3|BBB2C22|-|0|T|0|-|0|0|-|-",
                           "UNIDADE|0|-1|-|-|-|-|-|0|0|-|-|0|-|3|VOLUMES|10|0|-|-"}));

    // The document record's row for the emitter window.
    vk::nfe::RegistroDocumento r;
    RegistraCte(r, e);
    EXPECT_EQ(r.tblNotas.RecordCount(), 1);
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("nota")).AsInteger(), e.id);
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("nro_not")).AsString(), QStringLiteral("1"));
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("Modelo")).AsInteger(), 57);
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("Dat_emi_not")).AsString(), QStringLiteral("10/12/2026"));
    EXPECT_EQ(r.tblNotas.FieldByName(QStringLiteral("vlr_total_not")).AsString(), QStringLiteral("100.00"));
}

TEST_F(EncenacaoCte, AStagingReplacesTheEarlierOneAndRefusesWhatTheAuthorityWould)
{
    const int codigo = salva(), outro = salva();
    const CteEncenado doOutro = encena(outro);
    ASSERT_TRUE(doOutro);
    const int doOutroLinhas = totalEncenado();
    const CteEncenado primeiro = encena(codigo);
    ASSERT_TRUE(primeiro);
    const int porDocumento = totalEncenado() - doOutroLinhas;
    const CteEncenado segundo = encena(codigo);
    ASSERT_TRUE(segundo);
    EXPECT_NE(segundo.id, primeiro.id);
    EXPECT_TRUE(encenadas("CTE", "NCT", primeiro.id).isEmpty());
    EXPECT_EQ(totalEncenado(), doOutroLinhas + porDocumento);

    struct Caso {
        const char* nome;
        const char* sqlPrincipal;
        const char* sqlReceber;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"inactive recipient", nullptr, "UPDATE CLIENTES SET ATIVO = 'I' WHERE CODIGO = 8",
         "Cliente 8 (destinatário) não localizado ou inativo: o documento não foi enviado."},
        {"missing sender", nullptr, "DELETE FROM CLIENTES WHERE CODIGO = 7",
         "Cliente 7 (remetente) não localizado ou inativo: o documento não foi enviado."},
        {"plate that does not clean to seven", "UPDATE VEICULOS SET PLA_VEI = 'AB-12' WHERE COD_VEI = 3", nullptr,
         "A placa do veículo 3 (AB-12) não tem sete letras e números: corrija-a no cadastro de veículos."},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        if (k.sqlPrincipal) {
            sql(QString::fromUtf8(k.sqlPrincipal));
            ASSERT_TRUE(aplicativo->dtmCommit());
        }
        if (k.sqlReceber) {
            rec(QString::fromUtf8(k.sqlReceber));
            ASSERT_TRUE(receber->dtmReceberCommit());
        }
        const CteEncenado r = EncenaCte(contexto(), codigo, QString());
        EXPECT_FALSE(r);
        EXPECT_EQ(r.motivo(), QString::fromUtf8(k.mensagem));
        // Whole or absent: the earlier staging of this CT-e and the other's rows stand.
        EXPECT_EQ(totalEncenado(), doOutroLinhas + porDocumento);
        EXPECT_EQ(encenadas("CTE", "NCT", segundo.id), QStringList{QStringLiteral("2")});
        if (k.sqlPrincipal) sql(QStringLiteral("UPDATE VEICULOS SET PLA_VEI = 'BBB2C22' WHERE COD_VEI = 3"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        cliente(7, QStringLiteral("REMETENTE LTDA"));
        cliente(8, QStringLiteral("DESTINO SA"));
    }
}

// ---- killed while staging ----

TEST_F(EncenacaoCte, KilledWhileStagingLeavesTheEarlierStagingWhole)
{
    const int codigo = salva();
    const CteEncenado antes = encena(codigo);
    ASSERT_TRUE(antes);
    const int linhasAntes = totalEncenado();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(QStringLiteral("EncenacaoCteFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("PARADA CTE_ITENS"))) << fim.saida.toStdString();
    reabreModulos();
    nfe->dtmConectBanco(true);
    EXPECT_EQ(totalEncenado(), linhasAntes);
    EXPECT_EQ(encenadas("CTE", "NCT", antes.id), QStringList{QStringLiteral("1")});
    // And staged again at once.
    const CteEncenado depois = EncenaCte(contexto(), codigo, QString());
    ASSERT_TRUE(depois) << depois.motivo().toStdString();
    EXPECT_EQ(totalEncenado(), linhasAntes);
}

class EncenacaoCteFilho : public vk::test::SoComoFilho<vk::test::ListaCteFixture> {};

TEST_F(EncenacaoCteFilho, DiesAtTheFirstLine)
{
    const int codigo = valor(QStringLiteral("SELECT MAX(NRO_CTE) FROM CTE")).toInt();
    vk::db::setStatementHook([](const QString&, const QString& sql, const QVariantMap&) {
        if (sql.contains(QLatin1String("INSERT INTO CTE_ITENS"), Qt::CaseInsensitive)) {
            std::printf("PARADA CTE_ITENS\n");
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
    });
    const CteEncenado e = EncenaCte(contexto(), codigo, QString());
    ADD_FAILURE() << "the staging went through without stopping: " << e.motivo().toStdString();
}

} // namespace
