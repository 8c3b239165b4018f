#pragma once
// CT-e stores on the test's databases: the business library, two customers, an open desk and
// the cash book's accounts, and helpers that read back the rows a CT-e leaves in the three
// databases.
#include <tests/support/BusinessFixture.h>
#include <tests/support/DadosDoTeste.h>
#include <tests/support/Fiacao.h>

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmReceber.h>
#include <fiscal/cte/GravacaoCte.h>

namespace vk::test {

class CteFixture : public BusinessFixture {
protected:
    void SetUp() override
    {
        BusinessFixture::SetUp();
        if (HasFatalFailure()) return;
        criaBiblioteca();
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
        if (bancosDoPai()) return; // a child works on its parent's rows
        cliente(7, QStringLiteral("REMETENTE LTDA"));
        cliente(8, QStringLiteral("DESTINO SA"));
        abreCaixa();
    }
    void TearDown() override
    {
        fechaBiblioteca();
        BusinessFixture::TearDown();
    }
    void fechaModulos() override
    {
        fechaBiblioteca();
        BusinessFixture::fechaModulos();
    }
    void reabreModulos() override
    {
        BusinessFixture::reabreModulos();
        criaBiblioteca();
        receber->dtmConectBanco(true);
        caixaVKQ->dtmConectBanco(true);
    }
    void criaBiblioteca()
    {
        uteis = std::make_unique<Tger_uteis>(vk::test::contextoDaFiacao());
        ger_uteis = uteis.get();
        funcoes = std::make_unique<TfrmFuncoesAplicativo>(contexto());
        frmFuncoesAplicativo = funcoes.get();
    }
    void fechaBiblioteca()
    {
        frmFuncoesAplicativo = nullptr;
        funcoes.reset();
        ger_uteis = nullptr;
        uteis.reset();
    }
    void cliente(int codigo, const QString& nome)
    {
        rec(QStringLiteral("UPDATE OR INSERT INTO CLIENTES (CODIGO, NOME, ATIVO) VALUES (:c, :n, 'A') MATCHING (CODIGO)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("n"), nome}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    void abreCaixa()
    {
        sql(QStringLiteral("INSERT INTO MOVCAIXA (NRO_CAI, TIPO_CAIXA, DATA_AB, DATA_CAI, HORA_AB, OPERADOR, VLR_ABE, VLR_ENT, VLR_SAI, "
                           "VLR_FEC, VEN_VIS, VEN_PRA, VLR_CRE, VLR_CHE, VLR_CHE_P, VLR_CARTAO, SOMA_VEN, EST_CRE, EST_VEN, VEN_TIC, "
                           "VEN_OUT, VLR_PAG, EST_PAG, VLR_CARTAO_DEB, BAIXA_CREDITO, VLR_TROCO_AMIGO) VALUES (1, 'A', CURRENT_DATE, "
                           "CURRENT_DATE, '08:00', 'ANA', 500, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The cash book on, with the account 1.1.1 of cash sales.
    void caixaGeral()
    {
        for (const char* k : {"chkLib_Lanc_Cx_Geral", "chk4CaixaGeral"}) ajuste(QLatin1String(k), QStringLiteral("SIM"));
        {
            vk::test::DadosDoTeste dados{caixaVKQ.get()};
            caixaVKQ->INSERTFILE(QStringLiteral("CONTASC"), {"COD_CON", "11", "NOM_CON", "VENDAS", "TIP_CON", "C", "COD_N1", "1", "COD_N2", "1",
                                                             "COD_N3", "1", "COD_N4", "0", "COD_N5", "0", "COD_N6", "0"});
        }
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    }

public:
    // A CT-e that passes every check: one NF-e of 1,000.00, vehicles 1 and 3, two units, freight
    // 100.00, from customer 7 to customer 8.
    static vk::cte::CteDigitado cteValido(int formaPag)
    {
        vk::cte::CteDigitado c;
        c.codNat = 1;
        c.cfop = QStringLiteral("5353");
        c.dataEmi = QDate(2026, 12, 10);
        c.dataPrev = QDate(2026, 12, 11);
        c.horaEmi = QStringLiteral("10:20:30");
        c.ufIni = QStringLiteral("RS");
        c.cidIni = QStringLiteral("PORTO ALEGRE");
        c.ufFim = QStringLiteral("SC");
        c.cidFim = QStringLiteral("CHAPECO");
        c.codRemet = 7;
        c.nomeRemet = QStringLiteral("REMETENTE LTDA");
        c.codDesti = 8;
        c.nomeDesti = QStringLiteral("DESTINO SA");
        c.codMotor = 1;
        c.codVen = 2;
        c.prodPredom = QStringLiteral("GRAOS");
        vk::cte::NotaCte n;
        n.modelo = 55;
        n.numero = 123;
        n.data = QDate(2026, 12, 9);
        n.chave = QStringLiteral("43261211222333000181550010000001231000001230");
        n.vtot = 1000;
        n.vprod = 1000;
        c.notas << n;
        c.vlrTotMerc = 1000;
        c.unidades << vk::cte::UnidadeCte{1, QStringLiteral("PESO BRUTO"), vk::Decimal(500)} << vk::cte::UnidadeCte{3, QStringLiteral("VOLUMES"), vk::Decimal(10)};
        c.veiculos[0] = 1;
        c.veiculos[2] = 3;
        c.vlrFre = 100;
        c.formaPag = formaPag;
        c.primeiroVencimento = QDate(2027, 1, 9);
        c.vezes = 3;
        c.nomeSeg = QStringLiteral("SEGURADORA");
        c.nApol = QStringLiteral("AP-1");
        c.respSeguro = 4;
        c.vlrApol = 1000;
        c.planoContas = QStringLiteral("1.1.1");
        c.contaDinheiro = 5;
        return c;
    }
protected:
    // `anterior`: a CT-e stored before the entry's present checks (the list still takes it).
    vk::cte::CteGravado grava(vk::cte::CteDigitado c, bool regimeNormal = true, bool anterior = false)
    {
        if (!anterior) {
            EXPECT_EQ(vk::cte::validaCte(c, false), QStringList());
        } else {
            vk::cte::calculaTotal(c); // what the checks compute on the way
            vk::cte::calculaIcms(c);
        }
        return vk::cte::GravaCte(contexto(), *funcoes, c, 1, QStringLiteral("01"), regimeNormal);
    }

    // The desk entries: "kind|amount|text".
    QStringList lancamentos()
    {
        return linhas(QStringLiteral("SELECT TIP_LAN, CAST(CAST(VLR_LAN AS NUMERIC(15,2)) AS VARCHAR(20)), HIS_CAI FROM HISTORICOCAIXA ORDER BY RDB$DB_KEY"));
    }
    QStringList caixaGeralMovimentos()
    {
        return linhasEm(*caixaVKQ, QStringLiteral("SELECT CAST(CAST(VALOR AS NUMERIC(15,2)) AS VARCHAR(20)), CONTA_DIN, HISTORICO FROM MOV_CAIXA "
                                                  "ORDER BY NRO_MOV"));
    }
    QStringList titulos()
    {
        return linhasEm(*receber, QStringLiteral("SELECT COD_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_VEN, CAST(CAST(VLR_PAR AS NUMERIC(15,2)) AS "
                                                 "VARCHAR(20)), OBS_TIT, TIPO_OP, NUMERO_OP FROM CONTASARECEBER ORDER BY NRO_PAR"));
    }
    QStringList itens()
    {
        return linhas(QStringLiteral("SELECT ROTULO_ITEM, NRO_ITEM FROM CTE_ITEM ORDER BY ROTULO_ITEM, NRO_ITEM"));
    }

    std::unique_ptr<Tger_uteis> uteis;
    std::unique_ptr<TfrmFuncoesAplicativo> funcoes;
};

} // namespace vk::test
