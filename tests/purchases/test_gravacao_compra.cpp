// Storing a purchase note on real databases: the parcels (equal parts, the last the rest, due
// dates by period), the store's stock moves, costs and logs, the edit that moves only the
// differences, the payables kept while one is paid, the duplicate refusals, the lots the stock
// is aligned with, and a failure at each step of storing or at its commit keeping nothing.
#include "ComprasFixture.h"

#include <purchases/rules/GravacaoCompra.h>
#include <purchases/rules/ParcelasCompra.h>

#include <base/frmfuncvkq.h>
#include <data/VezGerador.h>
#include <tests/support/FalhaCommit.h>
#include <tests/support/Estacoes.h>
#include <tests/support/ProcessoFilho.h>

#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

using namespace vk::compras;
using vk::Decimal;
using namespace vk::literals;

// ---- parcels ----

struct CasoParcelas {
    const char* fatura;
    int n, periodo;
    QDate inicio;
    QList<QPair<QDate, const char*>> esperado;
};

TEST(ParcelasCompra, EqualPartsTheLastTakesTheRestDueOnePeriodApart)
{
    const CasoParcelas casos[] = {
        {"100.00", 3, 30, QDate(2026, 1, 10), {{QDate(2026, 2, 9), "33.33"}, {QDate(2026, 3, 11), "33.33"}, {QDate(2026, 4, 10), "33.34"}}},
        {"100.00", 3, 30, QDate(2024, 1, 10), {{QDate(2024, 2, 9), "33.33"}, {QDate(2024, 3, 10), "33.33"}, {QDate(2024, 4, 9), "33.34"}}},
        {"10.00", 1, 0, QDate(2026, 5, 5), {{QDate(2026, 5, 5), "10.00"}}},
        {"0.05", 2, 15, QDate(2026, 5, 5), {{QDate(2026, 5, 20), "0.02"}, {QDate(2026, 6, 4), "0.03"}}},
        {"100.00", 0, 30, QDate(2026, 5, 5), {}},
        {"0", 3, 30, QDate(2026, 5, 5), {}},
    };
    for (const CasoParcelas& c : casos) {
        const QList<ParcelaCompra> p = geraParcelas(Decimal::parse(QLatin1String(c.fatura)), c.n, c.periodo, c.inicio);
        ASSERT_EQ(p.size(), c.esperado.size()) << c.fatura << " " << c.n;
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].nroPar, i + 1);
            EXPECT_EQ(p[i].datVen, c.esperado[i].first) << i;
            EXPECT_EQ(p[i].vlrPar, Decimal::parse(QLatin1String(c.esperado[i].second))) << i;
        }
        // Generating again gives the same parcels (the window replaces the list).
        EXPECT_EQ(geraParcelas(Decimal::parse(QLatin1String(c.fatura)), c.n, c.periodo, c.inicio), p);
    }
}

TEST(ParcelasCompra, TheCheckBeforeStoring)
{
    const QDate emi(2026, 1, 10);
    struct Caso {
        const char* nome;
        int n, periodo;
        QList<ParcelaCompra> parcelas;
        QStringList esperado;
    };
    const QList<ParcelaCompra> certas = geraParcelas(100.00_dec, 3, 30, emi);
    QList<ParcelaCompra> menos = certas;
    menos[2].vlrPar = 33.33_dec;
    QList<ParcelaCompra> antes = certas;
    antes[0].datVen = emi.addDays(-1);
    const Caso casos[] = {
        {"certas", 3, 30, certas, {}},
        {"99.99 de 100.00", 3, 30, menos, {kMsgSomaParcelas}},
        {"periodo 0", 3, 0, certas, {kMsgParcelasSemPeriodo}},
        {"sem numero", 0, 30, certas, {kMsgParcelasSemNumero}},
        {"nao geradas", 3, 30, {}, {kMsgParcelasNaoGeradas}},
        {"vencimento antes", 3, 30, antes, {kMsgVencimentoMenor}},
    };
    for (Caso c : casos) EXPECT_EQ(TestaParcelas(c.parcelas, c.n, c.periodo, 100.00_dec, emi), c.esperado) << c.nome;
}

// ---- storing ----

class GravacaoCompraBanco : public vk::test::ComprasFixture {
protected:
    void SetUp() override
    {
        ComprasFixture::SetUp();
        if (HasFatalFailure() || bancosDoPai()) return;
        // Product 601: 10 in stock at an average cost of 5.00, prices set, margins 0 and 30.
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, QTD_EST_2, VLR_CUS, VLR_VEN, LUCRO, VLR_VEN_2, LUCRO2, "
                           "PRO_SERVICO, PRO_EST, COD_NCM, DATA_ULTCOM) VALUES (601, 'PARAFUSO', 10, 10, 5, 12, 0, 15, 30, 'F', 'T', "
                           "'73181500', '2026-03-01')"));
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, QTD_EST_2, VLR_CUS, PRO_SERVICO, PRO_EST) VALUES "
                           "(602, 'PORCA', -3, 0, 4, 'F', 'T')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }

    static ItemCompra item(int nro, int codMer, const Decimal& qtd, const Decimal& total)
    {
        ItemCompra i;
        i.nroItem = nro;
        i.codMer = codMer;
        i.qtdMer = qtd;
        i.qtdTotal = qtd;
        i.subTot = total;
        i.vlrUni = total.divide(qtd, 3);
        i.nomeMerca = QStringLiteral("Produto %1").arg(codMer);
        i.cstItem = QStringLiteral("000");
        i.ncm = QStringLiteral("84719012");
        return i;
    }
    static NotaCompra nota(int numero, QList<ItemCompra> itens)
    {
        NotaCompra n;
        n.cab.codFor = 1;
        n.cab.nroNot = numero;
        n.cab.serie = QStringLiteral("1");
        n.cab.codNat = 10;
        n.cab.dataEmi = QDate(2026, 1, 10);
        n.cab.dataEnt = QDate(2026, 1, 12);
        n.cab.integrador = 3600 + numero;
        n.itens = itens;
        for (const ItemCompra& i : itens) n.cab.vlrPro += i.subTot;
        n.cab.vlrTot = n.cab.vlrPro;
        n.cab.vlrFatura = n.cab.vlrTot;
        return n;
    }
    OpcoesGravacao opcoes() const
    {
        OpcoesGravacao o;
        o.nomeFornecedor = QStringLiteral("DISTRIBUIDORA SUL");
        o.chkAtualizaCusto_Venda = true;
        return o;
    }
    // A note with everything: two products, a lot, a serial number and two payables.
    static NotaCompra notaCompleta()
    {
        NotaCompra n = nota(700, {item(1, 601, 10_dec, 70.00_dec), item(2, 602, 2_dec, 8.00_dec)});
        n.itens[0].temLote = true;
        n.lotes = {{601, 1, QStringLiteral("L1"), QDate(2026, 1, 1), QDate(2027, 1, 1), 10_dec}};
        n.itens[1].temSerial = true;
        n.seriais = {{0, QStringLiteral("S1"), 602, 2, 4.00_dec}};
        n.parcelas = geraParcelas(78.00_dec, 2, 30, n.cab.dataEmi);
        return n;
    }
    OpcoesGravacao opcoesCompletas() const
    {
        OpcoesGravacao o = opcoes();
        o.chkParcelas = true;
        o.nParcelas = 2;
        o.controlaLotes = true;
        o.chkFornec = true;
        return o;
    }
    vk::Gravacao grava(NotaCompra& n, const OpcoesGravacao& o) { return GravaCompra(contexto(), *funcoes, n, o); }
    Decimal campo(int cod, const char* coluna)
    {
        return valor(QStringLiteral("SELECT %1 FROM MERCADORIAS WHERE COD_RED = %2").arg(QLatin1String(coluna)).arg(cod)).value<Decimal>();
    }
    int conta(const QString& tabela, const QString& onde = QStringLiteral("1 = 1"))
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela + QStringLiteral(" WHERE ") + onde).toInt();
    }
    QStringList logs(int cod)
    {
        return linhas(QStringLiteral("SELECT TRIM(HIS_LOG), OPER, QTD_EST_LOG FROM LOGESTOQUE WHERE COD_MER = %1 ORDER BY RDB$DB_KEY").arg(cod));
    }
    // Everything a note leaves, to compare before and after a failure.
    QStringList retrato()
    {
        QStringList r;
        for (const char* t : {"COMPRAS", "ITENSCOMPRA", "LOTES_COMPRA", "SERIALNUMBER", "DE_PARA", "CONTASAPAGAR", "LOGESTOQUE"})
            r << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(conta(QLatin1String(t)));
        r << linhas(QStringLiteral("SELECT COD_RED, QTD_EST, QTD_EST_2, VLR_CUS, VLR_COM, CUSTO_OPE FROM MERCADORIAS ORDER BY COD_RED"));
        r << linhas(QStringLiteral("SELECT CAMPO_REF, CAMPO_VALOR FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) LIKE 'COMPRA_CHK%' ORDER BY 1"));
        return r;
    }
};

TEST_F(GravacaoCompraBanco, OpeningStockWithoutAverageCostIsWorthItsPurchaseValue)
{
    // Stock typed in the register: 46 with a purchase value of 11.50 ("Valor de compra" or
    // "Valor original compra") and no average cost yet. Bought again at 11.50 it keeps 11.50 (not
    // (46 x 0 + 24 x 11.50) / 70 = 3.943); bought at 14.00 it averages at the purchase value. An
    // average cost of its own wins over the values.
    struct Caso {
        const char* nome;
        Decimal custo, compra, original, unitario, esperado;
    };
    const Caso casos[] = {
        {"same cost", Decimal(), 11.50_dec, Decimal(), 11.50_dec, 11.50_dec},
        {"same cost, original value", Decimal(), Decimal(), 11.50_dec, 11.50_dec, 11.50_dec},
        {"dearer", Decimal(), 11.50_dec, 9_dec, 14.00_dec, 12.357_dec}, // (46 x 11.50 + 24 x 14) / 70
        {"own average", 10_dec, 11.50_dec, 11.50_dec, 11.50_dec, 10.514_dec}, // (46 x 10 + 24 x 11.50) / 70
        {"nothing known", Decimal(), Decimal(), Decimal(), 11.50_dec, 3.943_dec},
    };
    int numero = 900;
    for (const Caso& c : casos) {
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 46, QTD_EST_2 = 46, VLR_CUS = :c, VLR_COM = :v, CUSTO_OPE = :o WHERE COD_RED = 601"),
            {{QStringLiteral("c"), c.custo}, {QStringLiteral("v"), c.compra}, {QStringLiteral("o"), c.original}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        NotaCompra n = nota(++numero, {item(1, 601, 24_dec, c.unitario * 24_dec)});
        ASSERT_TRUE(grava(n, opcoes())) << c.nome;
        EXPECT_EQ(campo(601, "QTD_EST"), 70_dec) << c.nome;
        EXPECT_EQ(campo(601, "VLR_CUS"), c.esperado) << c.nome;
    }
}

TEST_F(GravacaoCompraBanco, ANewNoteMovesStockAndCostsOncePerItem)
{
    // 10 at 5.00 plus 10 costing 70.00: average 6.000, purchase value 7.000; a stock of -3 counts
    // as none: 10 costing 70.00 gives 7.000 and the stock moves by +10.
    NotaCompra n = nota(123, {item(1, 601, 10_dec, 70.00_dec), item(2, 602, 10_dec, 70.00_dec)});
    ASSERT_TRUE(grava(n, opcoes()));
    EXPECT_EQ(campo(601, "QTD_EST"), 20_dec);
    EXPECT_EQ(campo(601, "VLR_CUS"), 6_dec);
    EXPECT_EQ(campo(601, "VLR_COM"), 7_dec);
    EXPECT_EQ(campo(601, "CUSTO_OPE"), 7_dec);
    EXPECT_EQ(campo(602, "QTD_EST"), 7_dec);
    EXPECT_EQ(campo(602, "VLR_CUS"), 7_dec);
    EXPECT_EQ(campo(601, "QTD_EST_2"), 20_dec); // a regular entry (not by purchase order) moves it too
    // The margin set stays; the margin 0 of a set price is filled; the NCM the product has stays.
    EXPECT_EQ(campo(601, "LUCRO2"), 30_dec);
    EXPECT_NE(campo(601, "LUCRO"), Decimal());
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(COD_NCM) FROM MERCADORIAS WHERE COD_RED = 601")).toString(), QStringLiteral("73181500"));
    // The last purchase date never goes back (the product had a later one).
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ULTCOM FROM MERCADORIAS WHERE COD_RED = 601")).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ULTCOM FROM MERCADORIAS WHERE COD_RED = 602")).toDate(), QDate(2026, 1, 12));
    EXPECT_EQ(logs(601), QStringList{QStringLiteral("NC. de DISTRIBUIDORA SUL|+|10")});
    EXPECT_EQ(conta(QStringLiteral("COMPRAS")), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENSCOMPRA")), 2);
    EXPECT_EQ(conta(QStringLiteral("DE_PARA"), QStringLiteral("COD_FOR = 1")), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM COMPRAS")).toString().trimmed(), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(CAMPO_VALOR) FROM CONFIG_GERAL WHERE UPPER(CAMPO_REF) = 'COMPRA_CHK_AT_CUSTO'")).toString(), QStringLiteral("SIM"));
}

// Every column the store writes in the header and the items, read back as stored: a note with
// every header value typed (key, taxes, transport, purchase order, extra expenses, situation)
// and items with their taxes, grid, lot and serial marks.
TEST_F(GravacaoCompraBanco, EveryColumnOfTheHeaderAndItemsAsStored)
{
    NotaCompra n = notaCompleta();
    CabecalhoCompra& c = n.cab;
    c.chaveNfe = QStringLiteral("43260111222333000181550010000007001000007005");
    c.baseIcms = 78.00_dec;
    c.vlrIcms = 9.36_dec;
    c.baseIcmsS = 10.50_dec;
    c.vlrIcmsS = 1.05_dec;
    c.vlrFre = 3.10_dec;
    c.vlrSeg = 0.90_dec;
    c.vlrOut = 1.25_dec;
    c.vlrIpi = 2.40_dec;
    c.vlrDes = 0.75_dec;
    c.vlrPis = 0.51_dec;
    c.vlrCofins = 2.37_dec;
    c.pedido = true;
    c.nomeTra = QStringLiteral("TRANSPORTES RAPIDO");
    c.cnpjTra = QStringLiteral("22.333.444/0001-55");
    c.nomResp = QStringLiteral("MARIA CONFERENTE");
    c.dataPedC = QDate(2026, 1, 5);
    c.difIcms = 18_dec;
    c.codEmp = 1;
    c.ieTra = QStringLiteral("1234567890");
    c.endTra = QStringLiteral("RUA DAS CARGAS, 10");
    c.cidTra = QStringLiteral("PORTO ALEGRE");
    c.ufTra = QStringLiteral("RS");
    c.confere = 2;
    c.vlrExtra = 4.20_dec;
    c.situacao = situacoesDocumento().value(1);
    c.codTra = 7;
    ItemCompra& i = n.itens[0];
    i.multi = 2_dec;
    i.qtdMer = 5_dec;
    i.desconto = 0.50_dec;
    i.pIcms = 12_dec;
    i.vlrIcms = 8.40_dec;
    i.bcIcms = 70_dec;
    i.pIpi = 5_dec;
    i.vlrIpi = 2.40_dec;
    i.bcIcmsSt = 10.50_dec;
    i.vlrIcmsSt = 1.05_dec;
    i.pIcmsSt = 17_dec;
    i.pMva = 35.1234_dec;
    i.pSt = 17.5_dec;
    i.vbcIcmsStRet = 9.99_dec;
    i.vlrIcmStRet = 1.75_dec;
    i.difalIcms = 6_dec;
    i.codCest = QStringLiteral("0100100");
    i.uniMer = QStringLiteral("CX");
    i.refMer = QStringLiteral("PAR-10");
    i.grade = QStringLiteral("AZUL 10");
    i.idGrade = 3;
    i.cfop = QStringLiteral("1.102");
    i.cfopCod = 10;
    i.tipoPc = QStringLiteral("50");
    i.aliqPis = 1.65_dec;
    i.aliqCofins = 7.6_dec;
    i.vlrPis = 1.16_dec;
    i.vlrCofins = 5.32_dec;
    OpcoesGravacao o = opcoesCompletas();
    o.quatroCasas = true;
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(colunas(QStringLiteral("SELECT * FROM COMPRAS")),
              QStringList{QStringLiteral("NRO_NOT=700|COD_FOR=1|DATA_EMI=10/01/2026|SERIE=1|DATA_ENT=12/01/2026|"
                                         "CHAVE_NFE=43260111222333000181550010000007001000007005|VLR_PRO=78|VLR_TOT=78|INTEGRADOR=4300|"
                                         "VLR_FRE=3.1|VLR_SEG=0.9|VLR_OUT=1.25|COD_NAT=10|E_NFE=T|TIPO_COMPRA=P|COD_EMP=1|"
                                         "DATA_PED=05/01/2026|VLR_FATURA=78|BASE_ICMS=78|VLR_ICMS=9.36|BASE_ICMS_S=10.5|VLR_ICMS_S=1.05|"
                                         "VLR_IPI=2.4|VLR_PIS=0.51|DIF_ICMS=18|VLR_COFINS=2.37|ENTRADA_PEDIDO=T|VLR_EXTRA=4.2|COD_TRA=7|"
                                         "NOME_TRA=TRANSPORTES RAPIDO|END_TRA=RUA DAS CARGAS, 10|CID_TRA=PORTO ALEGRE|UF_TRA=RS|"
                                         "IE_TRA=1234567890|NOME_RESP=MARIA CONFERENTE|CONFERE=2|CNPJ_TRA=22.333.444/0001-55|"
                                         "NOTA_IMOBIL=F|SITUACAO_DOC=1|VLR_DES=0.75|MANIFESTO=NULL")});
    EXPECT_EQ(colunas(QStringLiteral("SELECT * FROM ITENSCOMPRA ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("QTD_TOTAL=10|VLR_UNI=7|SUB_TOT=70|COD_MER=601|COD_NCM=84719012|GRADE=AZUL 10|COD_FOR=1|"
                                          "NRO_NOT=700|SERIE=1|INTEGRADOR=4300|QTD_MER=5|P_IPI=5|VLR_ICMS_ST=1.05|ID_GRADE=3|CONTROL=0|"
                                          "NRO_ITEM=1|MULTI=2|P_ICMS=12|VLR_IPI=2.4|DESCONTO=0.5|VLR_COM_4=7|CFOP_ITEM=1.102|CST_ITEM=000|"
                                          "TIPO_PC=50|ALIQ_PIS=1.65|ALIQ_COFINS=7.6|VLR_PIS=1.16|VLR_COFINS=5.32|BC_ICMS=70|"
                                          "BC_ICMS_ST=10.5|VLR_ICMS=8.4|P_ICMS_ST=17|P_MVA=35.1234|COD_CEST=NULL|PST=17.5|VBCSTRET=9.99|"
                                          "VICMSSTRET=1.75|DIFAL_ICMS=6"),
                           QStringLiteral("QTD_TOTAL=2|VLR_UNI=4|SUB_TOT=8|COD_MER=602|COD_NCM=84719012|GRADE=NULL|COD_FOR=1|NRO_NOT=700|"
                                          "SERIE=1|INTEGRADOR=4300|QTD_MER=2|P_IPI=0|VLR_ICMS_ST=0|ID_GRADE=0|CONTROL=0|NRO_ITEM=2|"
                                          "MULTI=1|P_ICMS=0|VLR_IPI=0|DESCONTO=0|VLR_COM_4=4|CFOP_ITEM=NULL|CST_ITEM=000|TIPO_PC=NULL|"
                                          "ALIQ_PIS=0|ALIQ_COFINS=0|VLR_PIS=0|VLR_COFINS=0|BC_ICMS=0|BC_ICMS_ST=0|VLR_ICMS=0|P_ICMS_ST=0|"
                                          "P_MVA=0|COD_CEST=NULL|PST=0|VBCSTRET=0|VICMSSTRET=0|DIFAL_ICMS=0")}));
}

TEST_F(GravacaoCompraBanco, TwoItemsOfOneProductMoveStockTwiceAndTheVariantsOfTheClosingTab)
{
    struct Caso {
        const char* nome;
        bool imobilizado, pedido, ncm;
        const char* estoque;
        const char* estoque2;
        int logs;
        const char* codNcm;
    };
    const Caso casos[] = {
        // A regular entry (pedido "F") moves both stocks; an entry by purchase order only the first.
        {"normal", false, false, false, "20", "20", 2, "73181500"},
        {"imobilizado", true, false, false, "10", "10", 0, "73181500"},
        {"pedido T", false, true, false, "20", "10", 2, "73181500"},
        {"NCM", false, false, true, "20", "20", 2, "84719012"},
    };
    int numero = 200;
    for (const Caso& c : casos) {
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 10, QTD_EST_2 = 10, COD_NCM = '73181500' WHERE COD_RED = 601"));
        sql(QStringLiteral("DELETE FROM LOGESTOQUE"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        NotaCompra n = nota(++numero, {item(1, 601, 4_dec, 20.00_dec), item(2, 601, 6_dec, 30.00_dec)});
        n.cab.imobilizado = c.imobilizado;
        n.cab.pedido = c.pedido;
        OpcoesGravacao o = opcoes();
        o.chkAjustaNCM = c.ncm;
        ASSERT_TRUE(grava(n, o)) << c.nome;
        EXPECT_EQ(campo(601, "QTD_EST"), Decimal::parse(QLatin1String(c.estoque))) << c.nome;
        EXPECT_EQ(campo(601, "QTD_EST_2"), Decimal::parse(QLatin1String(c.estoque2))) << c.nome;
        EXPECT_EQ(logs(601).size(), c.logs) << c.nome;
        EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(COD_NCM) FROM MERCADORIAS WHERE COD_RED = 601")).toString(), QLatin1String(c.codNcm)) << c.nome;
    }
}

TEST_F(GravacaoCompraBanco, AnEditMovesOnlyTheDifferences)
{
    NotaCompra n = nota(300, {item(1, 601, 10_dec, 50.00_dec), item(2, 602, 5_dec, 20.00_dec)});
    ASSERT_TRUE(grava(n, opcoes()));
    ASSERT_EQ(campo(601, "QTD_EST"), 20_dec);
    ASSERT_EQ(campo(602, "QTD_EST"), 2_dec);
    OpcoesGravacao o = opcoes();
    o.emAlteracao = true;
    o.anterior = n.id();
    // 10 to 12: +2 "NC.Alt."; the item of 602 removed: -5.
    NotaCompra e = n;
    e.itens = {item(1, 601, 12_dec, 60.00_dec)};
    e.cab.vlrPro = e.cab.vlrTot = e.cab.vlrFatura = 60.00_dec;
    ASSERT_TRUE(grava(e, o));
    EXPECT_EQ(campo(601, "QTD_EST"), 22_dec);
    EXPECT_EQ(campo(602, "QTD_EST"), -3_dec);
    EXPECT_EQ(logs(601).last(), QStringLiteral("NC.Alt.DISTRIBUIDORA SUL|+|2"));
    EXPECT_EQ(logs(602).last(), QStringLiteral("NC.Alt.DISTRIBUIDORA SUL|-|5"));
    // A removal keeps the purchase costs of the product.
    EXPECT_EQ(campo(602, "VLR_COM"), 4_dec);
    // 12 to 10: -2; then unchanged: nothing.
    e.itens = {item(1, 601, 10_dec, 50.00_dec)};
    ASSERT_TRUE(grava(e, o));
    EXPECT_EQ(campo(601, "QTD_EST"), 20_dec);
    EXPECT_EQ(logs(601).last(), QStringLiteral("NC.Alt.DISTRIBUIDORA SUL|-|2"));
    const int antes = logs(601).size();
    ASSERT_TRUE(grava(e, o));
    EXPECT_EQ(campo(601, "QTD_EST"), 20_dec);
    EXPECT_EQ(logs(601).size(), antes);
    EXPECT_EQ(conta(QStringLiteral("COMPRAS")), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENSCOMPRA")), 1);
}

TEST_F(GravacaoCompraBanco, PayablesOnePerParcelAndAnEditKeepsThemWhileOneIsPaid)
{
    NotaCompra n = nota(400, {item(1, 601, 10_dec, 100.00_dec)});
    n.parcelas = geraParcelas(100.00_dec, 3, 30, n.cab.dataEmi);
    OpcoesGravacao o = opcoes();
    o.chkParcelas = true;
    o.nParcelas = 3;
    o.emissaoParcelas = n.cab.dataEmi;
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_PAR, DATA_VEN, VLR_PAR, TRIM(NRO_TIT), NRO_NOTA, TIP_TIT FROM CONTASAPAGAR ORDER BY NRO_PAR")),
              (QStringList{QStringLiteral("1|09/02/2026|33.33|400 1|400|FO"), QStringLiteral("2|11/03/2026|33.33|400 1|400|FO"),
                           QStringLiteral("3|10/04/2026|33.34|400 1|400|FO")}));
    // A title typed by hand with the same invoice number is not the note's own.
    const int favorecido = valor(QStringLiteral("SELECT FIRST 1 COD_FOR FROM CONTASAPAGAR")).toInt();
    sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, VLR_PAR, VLR_SALDO) VALUES (:f, 'AVULSO', 1, 400, 5, 5)"),
        {{QStringLiteral("f"), favorecido}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    o.emAlteracao = true;
    o.anterior = n.id();
    n.parcelas = geraParcelas(100.00_dec, 2, 30, n.cab.dataEmi);
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR"), QStringLiteral("NRO_TIT = '400 1'")), 2);
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR"), QStringLiteral("NRO_TIT = 'AVULSO'")), 1);
    // A paid instalment keeps every payable as it is.
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, VLR_PAR) VALUES (:f, '400 1', 1, 50)"), {{QStringLiteral("f"), favorecido}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    n.parcelas = geraParcelas(100.00_dec, 4, 30, n.cab.dataEmi);
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR"), QStringLiteral("NRO_TIT = '400 1'")), 2);
}

TEST_F(GravacaoCompraBanco, DuplicatesAreRefusedNamingWhatIsStored)
{
    NotaCompra n = nota(500, {item(1, 601, 2_dec, 10.00_dec)});
    n.cab.chaveNfe = QStringLiteral("43260111222333000181550010000005001123456789");
    n.itens[0].temSerial = true;
    n.seriais = {{0, QStringLiteral("SN-1"), 601, 1, 5.00_dec}, {0, QStringLiteral("SN-2"), 601, 1, 5.00_dec}};
    ASSERT_TRUE(grava(n, opcoes()));
    const QStringList depois = retrato();

    NotaCompra mesmaChave = nota(501, {item(1, 601, 1_dec, 5.00_dec)});
    mesmaChave.cab.chaveNfe = n.cab.chaveNfe;
    NotaCompra mesmoNumero = nota(500, {item(1, 601, 1_dec, 5.00_dec)});
    mesmoNumero.cab.integrador = 1;
    NotaCompra serialGravado = nota(502, {item(1, 601, 1_dec, 5.00_dec)});
    serialGravado.itens[0].temSerial = true;
    serialGravado.seriais = {{0, QStringLiteral("SN-1"), 601, 1, 5.00_dec}};
    NotaCompra serialDuasVezes = nota(503, {item(1, 602, 2_dec, 5.00_dec)});
    serialDuasVezes.itens[0].temSerial = true;
    serialDuasVezes.seriais = {{0, QStringLiteral("X"), 602, 1, 2.50_dec}, {0, QStringLiteral("X"), 602, 1, 2.50_dec}};
    NotaCompra semLote = nota(504, {item(1, 602, 2_dec, 5.00_dec)});
    semLote.itens[0].temLote = true;
    OpcoesGravacao lotes = opcoes();
    lotes.controlaLotes = true;
    struct Caso {
        const char* nome;
        NotaCompra* n;
        OpcoesGravacao o;
        QString motivo;
    };
    const Caso casos[] = {
        {"chave", &mesmaChave, opcoes(), msgChaveGravada(500, 1)},
        {"numero e serie", &mesmoNumero, opcoes(), msgNotaGravada(500, QStringLiteral("1"))},
        {"serial gravado", &serialGravado, opcoes(), msgSerialGravado(QStringLiteral("SN-1"), 601)},
        {"serial duas vezes", &serialDuasVezes, opcoes(), msgSerialRepetido(QStringLiteral("X"), 602)},
        {"item com lotes sem lote", &semLote, lotes, kMsgItemSemLote + QStringLiteral("Produto 602")},
    };
    for (const Caso& c : casos) {
        const vk::Gravacao g = grava(*c.n, c.o);
        EXPECT_FALSE(g) << c.nome;
        EXPECT_EQ(g.motivo(), c.motivo) << c.nome;
        EXPECT_EQ(retrato(), depois) << c.nome;
    }
    // The stored serial is accepted for another product; its Control follows the largest.
    NotaCompra outro = nota(505, {item(1, 602, 1_dec, 5.00_dec)});
    outro.itens[0].temSerial = true;
    outro.seriais = {{0, QStringLiteral("SN-1"), 602, 1, 5.00_dec}};
    ASSERT_TRUE(grava(outro, opcoes()));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CONTROL, TRIM(SERIALNUMBER), COD_MER FROM SERIALNUMBER ORDER BY CONTROL")),
              (QStringList{QStringLiteral("1|SN-1|601"), QStringLiteral("2|SN-2|601"), QStringLiteral("3|SN-1|602")}));
    // Editing the stored note itself is no duplicate.
    OpcoesGravacao o = opcoes();
    o.emAlteracao = true;
    o.anterior = n.id();
    EXPECT_TRUE(grava(n, o));
}

TEST_F(GravacaoCompraBanco, WithLotsTheStockEqualsTheLotsAfterStoring)
{
    NotaCompra n = nota(600, {item(1, 601, 10_dec, 50.00_dec)});
    n.itens[0].temLote = true;
    n.lotes = {{601, 1, QStringLiteral("L1"), QDate(2026, 1, 1), QDate(2027, 1, 1), 4_dec},
               {601, 1, QStringLiteral("L2"), QDate(2026, 1, 1), QDate(2027, 6, 1), 6_dec}};
    OpcoesGravacao o = opcoes();
    o.controlaLotes = true;
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(campo(601, "QTD_EST"), 10_dec); // the 10 before had no lots
    EXPECT_EQ(logs(601).last(), QStringLiteral("Ajuste de Lotes|-|10"));
    EXPECT_EQ(conta(QStringLiteral("LOTES_COMPRA"), QStringLiteral("TIPO_OPE = 'C'")), 2);
}

// A statement failing at each step in turn, or a refused commit, keeps nothing; storing again works.
TEST_F(GravacaoCompraBanco, AFailureAtAnyStepOrAtTheCommitKeepsNothing)
{
    auto nova = [this] { return notaCompleta(); };
    const OpcoesGravacao o = opcoesCompletas();
    const QStringList antes = retrato();
    const QStringList marcas{QStringLiteral("vez"), QStringLiteral("cab"), QStringLiteral("item 1"), QStringLiteral("item 2"),
                             QStringLiteral("itens"), QStringLiteral("lotes"), QStringLiteral("alinhamento"),
                             QStringLiteral("parcela 1"), QStringLiteral("parcela 2"), QStringLiteral("fim")};
    for (const QString& m : marcas) {
        OpcoesGravacao falha = o;
        falha.marca = [m](const QString& aqui) {
            if (aqui == m) throw vk::db::DbError(QStringLiteral("falha de teste"));
        };
        NotaCompra n = nova();
        const vk::Gravacao g = grava(n, falha);
        EXPECT_FALSE(g) << m.toStdString();
        EXPECT_FALSE(g.motivo().contains(QStringLiteral("falha de teste"))) << "no engine text reaches the user";
        EXPECT_EQ(n, nova()) << "the note stays as it was typed";
        EXPECT_EQ(retrato(), antes) << m.toStdString();
    }
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    const QStringList comMarca = retrato();
    NotaCompra n = nova();
    const vk::Gravacao g = grava(n, o);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    EXPECT_EQ(retrato(), comMarca);
    vk::test::aceitaCommits(*aplicativo);
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(campo(601, "QTD_EST"), 10_dec);
    EXPECT_EQ(campo(602, "QTD_EST"), -1_dec);
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR")), 2);
    EXPECT_EQ(conta(QStringLiteral("SERIALNUMBER")), 1);
}

// Storing killed (SIGKILL) at a step of storing or right after its commit: the next start finds
// the note whole or absent, and storing it again stores it once.
class GravacaoInterrompida : public GravacaoCompraBanco, public ::testing::WithParamInterface<const char*> {};

TEST_P(GravacaoInterrompida, TheNoteIsWholeOrAbsentAtTheNextStart)
{
    const QStringList antes = retrato();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("GravacaoFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(GetParam())}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(GetParam()))) << fim.saida.toStdString();
    reabreModulos();
    const bool gravada = conta(QStringLiteral("COMPRAS")) == 1;
    if (!gravada) {
        EXPECT_EQ(retrato(), antes);
    } else {
        EXPECT_EQ(conta(QStringLiteral("ITENSCOMPRA")), 2);
        EXPECT_EQ(conta(QStringLiteral("LOTES_COMPRA")), 1);
        EXPECT_EQ(conta(QStringLiteral("SERIALNUMBER")), 1);
        EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR")), 2);
        EXPECT_EQ(campo(601, "QTD_EST"), 10_dec);
        EXPECT_EQ(campo(602, "QTD_EST"), -1_dec);
    }
    // Storing it again: a note stored is refused, one absent is stored; either way one note.
    NotaCompra n = notaCompleta();
    const vk::Gravacao g = grava(n, opcoesCompletas());
    EXPECT_EQ(bool(g), !gravada) << g.motivo().toStdString();
    EXPECT_EQ(conta(QStringLiteral("COMPRAS")), 1);
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR")), 2);
    EXPECT_EQ(campo(602, "QTD_EST"), -1_dec);
}

const char* const kPontosCompra[] = {"vez", "cab", "item 1", "item 2", "itens", "lotes", "alinhamento", "parcela 1", "fim", "depois"};

INSTANTIATE_TEST_SUITE_P(Marcas, GravacaoInterrompida, ::testing::ValuesIn(kPontosCompra),
                         [](const ::testing::TestParamInfo<const char*>& i) { return QString::fromLatin1(i.param).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString(); });

class GravacaoFilho : public vk::test::SoComoFilho<GravacaoCompraBanco> {};

TEST_F(GravacaoFilho, StoresAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    const auto morre = [ponto] {
        std::printf("MORREU %s\n", qPrintable(ponto));
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    OpcoesGravacao o = opcoesCompletas();
    o.marca = [ponto, morre](const QString& aqui) {
        if (aqui == ponto) morre();
    };
    NotaCompra n = notaCompleta();
    const vk::Gravacao g = grava(n, o);
    if (g && ponto == QLatin1String("depois")) morre();
    ADD_FAILURE() << "storing ended without stopping at " << ponto.toStdString() << ": " << g.motivo().toStdString();
}

// Two workstations, one note: while one holds the turn the other's store gives up and keeps
// nothing; once the first has stored it, the second is refused by its access key.
TEST_F(GravacaoCompraBanco, TwoWorkstationsOneKeyOneNote)
{
    criaEstacao2();
    NotaCompra n = notaCompleta();
    n.cab.chaveNfe = QStringLiteral("43260111222333000181550010000007001123456789");
    NotaCompra n2 = n;
    n2.cab.integrador = 99; // begun on the other workstation
    aguardaVezGerador(aplicativo2->mainDb, aplicativo2->mainTx);
    const QStringList antes = retrato();
    const vk::Gravacao g = grava(n, opcoesCompletas());
    EXPECT_FALSE(g);
    EXPECT_EQ(retrato(), antes);
    ASSERT_TRUE(aplicativo2->mainTx.commitRetaining());
    Contexto c2 = contexto();
    c2.aplicativo = aplicativo2.get();
    const vk::Gravacao g2 = naEstacao2([&](TfrmFuncoesAplicativo& f) { return GravaCompra(c2, f, n2, opcoesCompletas()); });
    ASSERT_TRUE(g2) << g2.motivo().toStdString();
    const vk::Gravacao g1 = grava(n, opcoesCompletas());
    EXPECT_FALSE(g1);
    EXPECT_EQ(g1.motivo(), msgChaveGravada(700, 1));
    EXPECT_EQ(conta(QStringLiteral("COMPRAS")), 1);
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR")), 2);
}

} // namespace

namespace {

// The tax groups of a purchase with retained ICMS-ST: a rate of 0 leaves them; a group of no
// substitution moves the product to one of CST x60 (regime normal) or x500 made with the highest
// code + 1; a substitution group of rate 0 takes the rate; the PIS/COFINS group goes to CFOP 5.405.
TEST_F(GravacaoCompraBanco, RetainedStMovesTheProductToItsTaxGroups)
{
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, DESC_TRIB, CST, ICMS_ST) VALUES (20, 'NFCE', 'NORMAL', '000', 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_ICM (COD_TRIB, TIPO_IMP, DESC_TRIB, CST, ICMS_ST) VALUES (21, 'NFCE', 'ST', '060', 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V) VALUES (7, 'TRIB', '01 = Tributada', '5.102', 1.65, 7.6)"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_NFCE = 20, COD_TRI_PC = 7 WHERE COD_RED = 601"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_TRI_NFCE = 21, COD_TRI_PC = 7 WHERE COD_RED = 602"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    OpcoesGravacao o = opcoes();
    o.chkAjustaAliqSt = true;
    o.regimeNormal = true;
    // Rate 0: nothing moves.
    NotaCompra zero = nota(800, {item(1, 601, 1_dec, 10.00_dec)});
    ASSERT_TRUE(grava(zero, o));
    EXPECT_EQ(valor(QStringLiteral("SELECT COD_TRI_NFCE FROM MERCADORIAS WHERE COD_RED = 601")).toInt(), 20);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRIBUTOS_ICM")).toInt(), 3);
    NotaCompra n = nota(801, {item(1, 601, 1_dec, 10.00_dec), item(2, 602, 1_dec, 10.00_dec)});
    n.itens[0].pSt = n.itens[1].pSt = 12_dec;
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(linhas(QStringLiteral("SELECT M.COD_RED, T.COD_TRIB, TRIM(T.CST), T.ICMS_ST, TRIM(T.TIPO_IMP) FROM MERCADORIAS M JOIN TRIBUTOS_ICM T "
                                    "ON T.COD_TRIB = M.COD_TRI_NFCE WHERE M.COD_RED IN (601, 602) ORDER BY 1")),
              (QStringList{QStringLiteral("601|22|060|12|NFCE"), QStringLiteral("602|21|060|12|NFCE")}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT T.COD_TRIB, TRIM(T.CFOP_ECF), TRIM(T.PC_ECF), T.ALIQ_PIS_V FROM MERCADORIAS M JOIN TRIBUTOS_PC T "
                                    "ON T.COD_TRIB = M.COD_TRI_PC WHERE M.COD_RED IN (601, 602)")),
              QStringList{QStringLiteral("8|5.405|01|1.65")});
}

} // namespace

#include <purchases/rules/FormulaPreco.h>

namespace {

TEST(FormulaPreco, CostStepSaleStepAndTheCostAddOn)
{
    ComposicaoVenda c;
    c.vCompra = 100.00_dec;
    c.vFrete = 5_dec;
    c.vIpi = 10_dec;
    c.pIcmsC = 12_dec;
    Ativa1(c);
    EXPECT_EQ(c.vFrete2, 5_dec);
    EXPECT_EQ(c.vIpi2, 10_dec);
    EXPECT_EQ(c.subTotalC, 103.00_dec);
    struct Caso {
        std::array<const char*, 11> p;
        const char* fator;
        const char* preco;
    };
    const Caso casos[] = {
        {{"18", "1.65", "7.6", "0", "0", "2.75", "0", "0", "0", "0", "0"}, "0.7", "147.14"},
        {{"50", "50", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "0", "0"},
        {{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "1", "103"},
    };
    for (const Caso& k : casos) {
        for (int i = 0; i < 11; ++i) c.percentuais[i] = Decimal::parse(QLatin1String(k.p[i]));
        Ativa2(c);
        EXPECT_EQ(c.pFatorV, Decimal::parse(QLatin1String(k.fator))) << k.preco;
        EXPECT_EQ(c.vlrVenda, Decimal::parse(QLatin1String(k.preco)));
    }
    // "Others" unflagged: the add-on is the sum of the other ten values.
    for (int i = 0; i < 11; ++i) c.percentuais[i] = 2_dec;
    Ativa2(c);
    Decimal dez;
    for (int i = 0; i < 11; ++i)
        if (i != 7) dez += c.valores[i];
    EXPECT_EQ(adicionalCusto(c, flagsCustoPadrao()), dez);
    EXPECT_NE(dez, c.vSubTotV);
}

// With the formula on, a purchase recomputes the composition with the new unit cost and sets the
// operational cost from it; a product without one keeps its purchase value rule off.
TEST_F(GravacaoCompraBanco, TheFormulaSetsTheOperationalCostOfAProductThatHasOne)
{
    sql(QStringLiteral("INSERT INTO LINKVALORES (COD_MER, V_FRETE, V_IPI, P_ICMSC, P_ICMSV, P_OUTROS) VALUES (601, 5, 10, 12, 20, 10)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    OpcoesGravacao o = opcoes();
    o.usaFormula = true;
    NotaCompra n = nota(900, {item(1, 601, 1_dec, 100.00_dec), item(2, 602, 1_dec, 50.00_dec)});
    ASSERT_TRUE(grava(n, o));
    // 103.00 / 0.7 = 147.14: ICMS 29.43 counts, others (14.71) does not.
    EXPECT_EQ(valor(QStringLiteral("SELECT SUB_TOTALC FROM LINKVALORES WHERE COD_MER = 601")).value<Decimal>(), 103_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT VLR_VENDA FROM LINKVALORES WHERE COD_MER = 601")).value<Decimal>(), 147.14_dec);
    EXPECT_EQ(campo(601, "CUSTO_OPE"), 132.43_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM LINKVALORES WHERE COD_MER IN (-111, -112)")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(CUSTO_OPE, 0) FROM MERCADORIAS WHERE COD_RED = 602")).value<Decimal>(), Decimal());
}

} // namespace

#include <purchases/rules/LotesSeriaisCompra.h>

namespace {

TEST(LotesCompra, TheChecksOfTheLotPanel)
{
    ItemCompra i;
    i.codMer = 601;
    i.nroItem = 1;
    i.qtdMer = 1;
    i.multi = 10;
    i.qtdTotal = qtdTotal(i.qtdMer, i.multi);
    const QDate fab(2026, 1, 1), val(2027, 1, 1);
    auto lote = [&](const char* q, QDate f = QDate(2026, 1, 1), QDate v = QDate(2027, 1, 1), const char* tipo = "0 = Similar") {
        return LoteCompra{601, 1, QStringLiteral("L"), f, v, Decimal::parse(QLatin1String(q)), QLatin1String(tipo)};
    };
    struct Caso {
        const char* nome;
        QList<LoteCompra> lotes;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"4 + 6 de 1 x 10", {lote("4"), lote("6")}, {}},
        {"4 + 5", {lote("4"), lote("5")}, {kMsgLoteSoma}},
        {"validade igual a fabricacao", {lote("10", fab, fab)}, {kMsgLoteValidade}},
        {"quantidade 0", {lote("0")}, {kMsgLoteQuantidade}},
        {"tipo invalido", {lote("10", fab, val, "7 = X")}, {kMsgLoteTipo}},
        {"nenhum lote", {}, {}},
        {"lote de outro item", {LoteCompra{601, 2, QStringLiteral("L"), fab, val, 3_dec}}, {}},
    };
    for (const Caso& c : casos) EXPECT_EQ(TestaLotes(i, c.lotes), c.esperado) << c.nome;
    EXPECT_TRUE(loteCompleto(lote("1")));
    EXPECT_FALSE(loteCompleto(lote("0")));
    EXPECT_FALSE(loteCompleto(lote("1", fab, QDate())));
}

TEST_F(GravacaoCompraBanco, ASerialIsTakenOncePerProduct)
{
    NotaCompra n = nota(950, {item(1, 601, 1_dec, 5.00_dec)});
    n.itens[0].temSerial = true;
    n.seriais = {{0, QStringLiteral("ABC"), 601, 1, 5.00_dec}};
    ASSERT_TRUE(grava(n, opcoes()));
    NotaCompra nova = nota(951, {item(1, 601, 2_dec, 10.00_dec), item(2, 602, 1_dec, 5.00_dec)});
    nova.seriais = {{0, QStringLiteral("XYZ"), 601, 1, 5.00_dec}};
    struct Caso {
        int codMer;
        const char* serial;
        bool aceito;
    };
    const Caso casos[] = {{601, "ABC", false}, {602, "ABC", true}, {601, "XYZ", false}, {601, " XYZ ", false},
                          {602, "XYZ", true},  {601, "", false},   {601, "NOVO", true}};
    for (const Caso& c : casos)
        EXPECT_EQ(serialAceito(*aplicativo, nova, {}, c.codMer, QLatin1String(c.serial)), c.aceito) << c.codMer << " " << c.serial;
    // The note being edited may keep its own serial.
    EXPECT_TRUE(serialAceito(*aplicativo, NotaCompra{}, n.id(), 601, QStringLiteral("ABC")));
}

} // namespace

#include <purchases/rules/RevisaoPrecos.h>

namespace {

TEST(RevisaoPrecos, ThePurchaseValueKeepsThreeDecimalsOnlyWhenTheThirdIsNotZero)
{
    EXPECT_EQ(valorCompraRevisao(3.336_dec, 3_dec), 1.112_dec);
    EXPECT_EQ(valorCompraRevisao(3.330_dec, 3_dec), 1.11_dec);
    EXPECT_EQ(valorCompraRevisao(10_dec, 0_dec), Decimal());
}

// The review after a store: one row per item (the same product twice gives two), a retyped
// price recomputing its margin, a margin recomputing only the suggestion, a suggestion applied
// to price 2 only, a price retyped to its old value writing and logging nothing.
TEST_F(GravacaoCompraBanco, ThePriceReviewAndItsStore)
{
    QList<LinhaAtualizacao> linhas;
    OpcoesGravacao o = opcoes();
    o.revisao = &linhas;
    NotaCompra n = nota(990, {item(1, 601, 10_dec, 70.00_dec), item(2, 602, 5_dec, 20.00_dec), item(3, 601, 10_dec, 70.00_dec)});
    ASSERT_TRUE(grava(n, o));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].nomMer, QStringLiteral("PARAFUSO"));
    EXPECT_EQ(linhas[0].precoAnt[0], 12_dec);
    EXPECT_EQ(linhas[0].vlrCom, 7_dec);
    EXPECT_EQ(linhas[0].vlrComA, 7_dec);
    EXPECT_EQ(linhas[2].vlrCustoMed, campo(601, "VLR_CUS"));
    EXPECT_EQ(linhas[0].sugerido[1], funcoes->CalculaLucro(linhas[0].vlrCom, linhas[0].vlrCustoMed, linhas[0].vlrComA, 30_dec));
    // A retyped price recomputes its margin; a retyped margin changes only the suggestion.
    LinhaAtualizacao& l = linhas[1];
    editaPreco(l, *funcoes, 0, 9.90_dec);
    EXPECT_EQ(l.lucro[0], funcoes->CalculaLucroInverso(l.vlrCom, l.vlrCustoMed, l.vlrComA, 9.90_dec));
    const Decimal precoAntes = l.preco[1];
    l.lucro[1] = 50_dec;
    recalculaSugestao(linhas, *funcoes);
    EXPECT_EQ(l.sugerido[1], funcoes->CalculaLucro(l.vlrCom, l.vlrCustoMed, l.vlrComA, 50_dec));
    EXPECT_EQ(l.preco[1], precoAntes);
    // The suggestion applied to sale price 2 only.
    const Decimal preco1 = linhas[0].preco[0];
    aplicaSugestao(linhas, *funcoes, 1);
    EXPECT_EQ(linhas[0].preco[1], linhas[0].sugerido[1]);
    EXPECT_EQ(linhas[0].preco[0], preco1);
    // Product 601 twice: its first row retyped back to the old price, the second row's price 2 stays.
    editaPreco(linhas[0], *funcoes, 1, linhas[0].precoAnt[1]);
    linhas[0].lucro[1] = linhas[0].lucroAnt[1];
    editaPreco(linhas[2], *funcoes, 1, linhas[2].precoAnt[1]);
    linhas[2].lucro[1] = linhas[2].lucroAnt[1];
    const int logsAntes = conta(QStringLiteral("LOGPRECOS"));
    ASSERT_TRUE(gravaPrecos(contexto(), *funcoes, linhas, false, funcoes->Load_Cod_Empresa()));
    EXPECT_EQ(conta(QStringLiteral("LOG_AT_ESTOQUE")), 0); // two prices of one product changed in one update
    EXPECT_EQ(campo(602, "VLR_VEN"), 9.90_dec);
    EXPECT_EQ(campo(601, "VLR_VEN_2"), 15_dec);
    EXPECT_EQ(conta(QStringLiteral("LOGPRECOS")) - logsAntes, 2); // price 1 and price 2 of 602
    EXPECT_EQ(conta(QStringLiteral("LOGPRECOS"), QStringLiteral("COD_MER = 601")), 0);
}

} // namespace

namespace {

// chkCusto: the stored average cost stays, and the review reads that one, not a stale value.
TEST_F(GravacaoCompraBanco, WithCostsNotToChangeTheStoredAverageCostIsTheOneRead)
{
    QList<LinhaAtualizacao> linhas;
    OpcoesGravacao o = opcoes();
    o.naoAlterarCusto = true;
    o.revisao = &linhas;
    NotaCompra n = nota(995, {item(1, 601, 10_dec, 70.00_dec)});
    ASSERT_TRUE(grava(n, o));
    EXPECT_EQ(campo(601, "VLR_CUS"), 5_dec);
    EXPECT_EQ(campo(601, "VLR_COM"), 7_dec);
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0].vlrCustoMed, 5_dec);
}

} // namespace

namespace {

// With the cash log on, each changed price leaves the decision behind it in the general log;
// a price left as it was leaves none.
class RevisaoComLog : public GravacaoCompraBanco {
protected:
    void antesDaBiblioteca() override { ajuste(QStringLiteral("chkLog_de_caixa"), QStringLiteral("SIM")); }
};

TEST_F(RevisaoComLog, EachChangedPriceLogsItsDecision)
{
    QList<LinhaAtualizacao> rev;
    OpcoesGravacao o = opcoes();
    o.revisao = &rev;
    NotaCompra n = nota(996, {item(1, 601, 10_dec, 70.00_dec), item(2, 602, 5_dec, 20.00_dec)});
    ASSERT_TRUE(grava(n, o));
    ASSERT_EQ(rev.size(), 2);
    editaPreco(rev[0], *funcoes, 0, 13.50_dec);
    editaPreco(rev[0], *funcoes, 2, 11_dec);
    const LinhaAtualizacao& l = rev[0];
    ASSERT_TRUE(gravaPrecos(contexto(), *funcoes, rev, false, funcoes->Load_Cod_Empresa()));
    // Values as the engine's texts with a decimal point; a log line ends at 100 characters.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(OPERACAO), TRIM(LOG) FROM LOG_GERAL WHERE OPERACAO SIMILAR TO 'CM[123] %' ORDER BY OPERACAO")),
              (QStringList{QStringLiteral("CM1 601|1 com=7.00 comA=7.000000 cstM=6.000 Va=12.000 Mg=%1 sug=%2 Vat=13.50")
                               .arg(l.lucro[0].toString(), l.sugerido[0].toString()),
                           QStringLiteral("CM3 601|3 com=7.00 comA=7.000000 cstM=6.000 Va=0 Mg=%1 sug=%2 Vat=11")
                               .arg(l.lucro[2].toString(), l.sugerido[2].toString())}));
}

} // namespace

namespace {

// An edit keeps a serial number sold meanwhile with its sale; one still in stock is written again.
TEST_F(GravacaoCompraBanco, AnEditKeepsASerialNumberSoldMeanwhile)
{
    NotaCompra n = notaCompleta();
    n.seriais.append({0, QStringLiteral("S2"), 602, 2, 4.00_dec});
    ASSERT_TRUE(grava(n, opcoesCompletas()));
    sql(QStringLiteral("UPDATE SERIALNUMBER SET ATIVO = 'F', NRO_CUPOM = 55 WHERE SERIALNUMBER = 'S1'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    OpcoesGravacao o = opcoesCompletas();
    o.emAlteracao = true;
    o.anterior = n.id();
    NotaCompra e = n;
    ASSERT_TRUE(grava(e, o));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(SERIALNUMBER), ATIVO, NRO_CUPOM, NRO_NOT FROM SERIALNUMBER ORDER BY SERIALNUMBER")),
              (QStringList{QStringLiteral("S1|F|55|700"), QStringLiteral("S2|T|0|700")}));
}

} // namespace

#include <purchases/ExclusaoCompra.h>

namespace {

// Deleting a stored note.
class ExclusaoCompraBanco : public GravacaoCompraBanco {
protected:
    vk::Gravacao exclui(const NotaCompra& n, const OpcoesExclusao& o = {}) { return ExcluiCompra(contexto(), *funcoes, n.id(), o); }
    // The note with everything, stored.
    NotaCompra gravada()
    {
        NotaCompra n = notaCompleta();
        EXPECT_TRUE(grava(n, opcoesCompletas()));
        return n;
    }
    QStringList produtos() { return linhas(QStringLiteral("SELECT COD_RED, QTD_EST, QTD_EST_2, VLR_CUS, TRIM(VALORLETRAS) FROM MERCADORIAS ORDER BY COD_RED")); }
};

// Stock, costs, lots, serial numbers, payables, items and header back as before the note: the
// average cost without the note's value, an "Excl. NC. de " log per item; a second delete finds nothing.
TEST_F(ExclusaoCompraBanco, ADeleteGivesEverythingBack)
{
    const NotaCompra n = gravada();
    ASSERT_EQ(campo(601, "QTD_EST"), 10_dec);
    ASSERT_EQ(campo(601, "VLR_CUS"), 6_dec);
    // Another note of product 601, kept: its stock and value stay after the delete.
    NotaCompra outra = nota(701, {item(1, 601, 10_dec, 40.00_dec)});
    ASSERT_TRUE(grava(outra, opcoes()));
    ASSERT_EQ(campo(601, "QTD_EST"), 20_dec); // 10 at 6.000 + 10 at 4.000: 5.000
    ASSERT_EQ(campo(601, "VLR_CUS"), 5_dec);
    const QStringList logs602 = logs(602);
    ASSERT_TRUE(exclui(n));
    EXPECT_EQ(conta(QStringLiteral("COMPRAS")), 1);
    EXPECT_EQ(conta(QStringLiteral("ITENSCOMPRA")), 1);
    for (const char* t : {"LOTES_COMPRA", "SERIALNUMBER", "CONTASAPAGAR"}) EXPECT_EQ(conta(QLatin1String(t)), 0) << t;
    // 601: 20 in stock at 5.000 less 10 that cost 70.00: 10 at 3.000; its lots gone, the stock follows.
    EXPECT_EQ(campo(601, "VLR_CUS"), 3_dec);
    EXPECT_EQ(campo(601, "QTD_EST"), 0_dec);
    EXPECT_EQ(logs(601).mid(logs(601).size() - 2),
              (QStringList{QStringLiteral("Excl. NC. de DISTRIBUIDORA SUL|-|10"), QStringLiteral("Ajuste de Lotes|-|10")}));
    // 602: a stock of -1 less 2 leaves nothing at a cost: the cost stays and so do its letters.
    EXPECT_EQ(campo(602, "QTD_EST"), -3_dec);
    EXPECT_EQ(campo(602, "QTD_EST_2"), 0_dec);
    EXPECT_EQ(campo(602, "VLR_CUS"), 4_dec);
    EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(VALORLETRAS) FROM MERCADORIAS WHERE COD_RED = 602")).toString(), funcoes->ConverteRL(QStringLiteral("4.000")));
    EXPECT_EQ(logs(602).size(), logs602.size() + 1);
    EXPECT_EQ(logs(602).last(), QStringLiteral("Excl. NC. de DISTRIBUIDORA SUL|-|2"));
    // Gone already: nothing more is taken.
    const QStringList depois = produtos();
    const vk::Gravacao g = exclui(n);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), kMsgNotaNaoEncontrada);
    EXPECT_EQ(produtos(), depois);
}

// An edited or deleted note leaves the average cost and the purchase values that its final
// version stored alone leaves: for each case a product gets an earlier note, the stored version
// and then the final one (an edit through the store, or the list's delete), and its twin the
// earlier note and the final version alone. Both start with 10 in stock at 5.00 and a typed
// purchase value; every note pays a freight of a sixth of its products' value, so an item lands
// at 7/6 of its value, not at its value. The costs are checked against the twin and against what the test works out.
TEST_F(ExclusaoCompraBanco, EditedOrDeletedTheCostsAreThoseOfTheFinalVersionAlone)
{
    enum class Fim { Edita, SemOProduto, Exclui };
    struct Caso {
        const char* nome;
        Fim fim;
        Decimal qtd, valor; // the final version's item of the product (none for the other two)
        bool imobilizado = false; // fixed assets: the cost averages the units, the stock keeps none
    };
    const Caso casos[] = {
        {"stored again unchanged", Fim::Edita, 10_dec, 60.00_dec},
        {"raised from 10 to 12", Fim::Edita, 12_dec, 72.00_dec},
        {"lowered from 10 to 8", Fim::Edita, 8_dec, 48.00_dec},
        {"dearer", Fim::Edita, 10_dec, 90.00_dec},
        {"fixed assets stored again unchanged", Fim::Edita, 10_dec, 60.00_dec, true},
        {"fixed assets deleted", Fim::Exclui, {}, {}, true},
        {"the product taken out of the note", Fim::SemOProduto, {}, {}},
        {"deleted", Fim::Exclui, {}, {}},
    };
    const auto comFrete = [](NotaCompra n) {
        const Decimal frete = n.cab.vlrPro.divide(6_dec, 2);
        n.cab.vlrFre = frete;
        n.cab.vlrTot = n.cab.vlrFatura = n.cab.vlrPro + frete;
        return n;
    };
    int cod = 620, numero = 800;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int produto = ++cod, gemeo = ++cod;
        for (int m : {produto, gemeo})
            sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, QTD_EST, QTD_EST_2, VLR_CUS, VLR_COM, CUSTO_OPE, PRO_SERVICO, PRO_EST) "
                               "VALUES (:m, 'ARRUELA', 10, 10, 5, 4.5, 4.5, 'F', 'T')"),
                {{QStringLiteral("m"), m}});
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The earlier note: 10 costing 36.00 + 6.00 of freight, the same for both.
        for (int m : {produto, gemeo}) {
            NotaCompra antes = comFrete(nota(++numero, {item(1, m, 10_dec, 36.00_dec)}));
            ASSERT_TRUE(grava(antes, opcoes()));
        }
        // The stored version: 10 costing 60.00 + 10.00, with another product beside it.
        NotaCompra v = comFrete(nota(++numero, {item(1, produto, 10_dec, 60.00_dec), item(2, 501, 2_dec, 12.00_dec)}));
        v.cab.imobilizado = c.imobilizado;
        ASSERT_TRUE(grava(v, opcoes()));
        ASSERT_EQ(campo(produto, "VLR_CUS"), 5.4_dec); // (20 x 4.600 + 70.00) / 30
        ASSERT_EQ(campo(produto, "VLR_COM"), 7_dec);
        QList<ItemCompra> versaoFinal;
        if (c.fim == Fim::Edita) versaoFinal << item(1, produto, c.qtd, c.valor);
        versaoFinal << item(2, 501, 2_dec, 12.00_dec);
        if (c.fim == Fim::Exclui) {
            ASSERT_TRUE(exclui(v));
        } else {
            OpcoesGravacao o = opcoes();
            o.emAlteracao = true;
            o.anterior = v.id();
            NotaCompra e = v;
            e.itens = versaoFinal;
            e.cab.vlrPro = Decimal();
            for (const ItemCompra& i : versaoFinal) e.cab.vlrPro += i.subTot;
            e = comFrete(e);
            ASSERT_TRUE(grava(e, o));
        }
        // The twin: the final version alone.
        if (c.fim == Fim::Edita) {
            NotaCompra so = comFrete(nota(++numero, {item(1, gemeo, c.qtd, c.valor)}));
            so.cab.imobilizado = c.imobilizado;
            ASSERT_TRUE(grava(so, opcoes()));
        }
        // Worked out here: 20 at 4.600 (92.00) and the final item's landed value; without it, the
        // earlier note's purchase values (10 costing 36.00 + 6.00: 4.200 a unit, 3.600 without
        // the freight).
        const bool edita = c.fim == Fim::Edita;
        const Decimal qtd = edita ? c.qtd : Decimal(), custoItem = edita ? c.valor + c.valor.divide(6_dec, 2) : Decimal();
        const Decimal medio = (92.00_dec + custoItem).divide(20_dec + qtd, 3);
        const Decimal compra = edita ? custoItem.divide(qtd, 3) : 4.2_dec;
        const Decimal original = edita ? c.valor.divide(qtd, 3) : 3.6_dec;
        EXPECT_EQ(campo(produto, "QTD_EST"), c.imobilizado ? 20_dec : 20_dec + qtd);
        EXPECT_EQ(campo(produto, "VLR_CUS"), medio);
        EXPECT_EQ(campo(produto, "VLR_COM"), compra);
        EXPECT_EQ(campo(produto, "CUSTO_OPE"), original);
        EXPECT_EQ(valor(QStringLiteral("SELECT TRIM(VALORLETRAS) FROM MERCADORIAS WHERE COD_RED = %1").arg(produto)).toString(),
                  funcoes->ConverteRL(ArredondaCasas(3, medio).toString()));
        for (const char* coluna : {"QTD_EST", "VLR_CUS", "VLR_COM", "CUSTO_OPE", "VLR_COM_4"})
            EXPECT_EQ(campo(produto, coluna), campo(gemeo, coluna)) << coluna;
    }
}

// What a delete leaves: paid instalments and a hand-typed title of the same invoice number; a
// sold serial number without its purchase; and for fixed assets the stock, its logs and serials.
TEST_F(ExclusaoCompraBanco, WhatADeleteLeaves)
{
    NotaCompra n = gravada();
    // The first instalment paid; a title typed by hand for the same invoice number.
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, VLR_PAR) "
                       "SELECT COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, VLR_PAR FROM CONTASAPAGAR WHERE NRO_PAR = 1"));
    sql(QStringLiteral("DELETE FROM CONTASAPAGAR WHERE NRO_PAR = 1"));
    sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR, NRO_TIT, NRO_PAR, NRO_NOTA, VLR_PAR, VLR_SALDO) "
                       "SELECT COD_FOR, 'FRETE 700', 1, 700, 12, 12 FROM CONTASAPAGAR WHERE NRO_PAR = 2"));
    // The serial number sold meanwhile.
    sql(QStringLiteral("UPDATE SERIALNUMBER SET ATIVO = 'F', NRO_CUPOM = 55"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    ASSERT_TRUE(exclui(n));
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(NRO_TIT), NRO_PAR FROM CONTASPAGAS")), QStringList{QStringLiteral("700 1|1")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(NRO_TIT) FROM CONTASAPAGAR")), QStringList{QStringLiteral("FRETE 700")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT TRIM(SERIALNUMBER), COD_MER, COD_FOR, NRO_NOT, VLR_COM, INTEGRADORC, NRO_CUPOM FROM SERIALNUMBER")),
              QStringList{QStringLiteral("S1|602|0|0|0|0|55")});

    // Fixed assets: no stock, no log, the serial numbers stay; the rest goes.
    NotaCompra imob = notaCompleta();
    imob.cab.nroNot = 710;
    imob.cab.integrador = 4710;
    imob.cab.imobilizado = true;
    imob.seriais[0].serial = QStringLiteral("S2");
    ASSERT_TRUE(grava(imob, opcoesCompletas()));
    const QStringList antes = produtos();
    const int logsAntes = conta(QStringLiteral("LOGESTOQUE"));
    ASSERT_TRUE(exclui(imob));
    EXPECT_EQ(produtos(), antes);
    EXPECT_EQ(conta(QStringLiteral("LOGESTOQUE")), logsAntes);
    EXPECT_EQ(conta(QStringLiteral("SERIALNUMBER"), QStringLiteral("SERIALNUMBER = 'S2' AND NRO_NOT = 710")), 1);
    for (const char* t : {"COMPRAS", "ITENSCOMPRA", "LOTES_COMPRA"}) EXPECT_EQ(conta(QLatin1String(t)), 0) << t;
    EXPECT_EQ(conta(QStringLiteral("CONTASAPAGAR"), QStringLiteral("TRIM(NRO_TIT) = '710 1'")), 0);
}

// A statement failing at each step in turn, or a refused commit, keeps nothing; the next delete works.
TEST_F(ExclusaoCompraBanco, AFailureAtAnyStepOrAtTheCommitKeepsNothing)
{
    const NotaCompra n = gravada();
    const QStringList antes = retrato();
    for (const char* m : {"cab", "parcelas", "lotes", "item 1", "item 2", "seriais", "fim"}) {
        OpcoesExclusao o;
        o.marca = [m](const QString& aqui) {
            if (aqui == QLatin1String(m)) throw vk::db::DbError(QStringLiteral("falha de teste"));
        };
        const vk::Gravacao g = exclui(n, o);
        EXPECT_FALSE(g) << m;
        EXPECT_FALSE(g.motivo().contains(QStringLiteral("falha de teste"))) << "no engine text reaches the user";
        EXPECT_EQ(retrato(), antes) << m;
    }
    vk::test::preparaFalhaCommit(*aplicativo);
    vk::test::recusaCommits(*aplicativo);
    const QStringList comMarca = retrato();
    const vk::Gravacao g = exclui(n);
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    EXPECT_EQ(retrato(), comMarca);
    vk::test::aceitaCommits(*aplicativo);
    ASSERT_TRUE(exclui(n));
    EXPECT_EQ(conta(QStringLiteral("COMPRAS")), 0);
}

// A delete killed (SIGKILL) at a step, or right after its commit: the next start finds the note
// whole or gone, never half.
class ExclusaoInterrompida : public ExclusaoCompraBanco, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExclusaoInterrompida, TheNoteIsWholeOrGoneAtTheNextStart)
{
    gravada();
    const QStringList comNota = retrato();
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("ExclusaoFilho.*"), {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PONTO"), QLatin1String(GetParam())}});
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    ASSERT_TRUE(fim.saida.contains(QStringLiteral("MORREU ") + QLatin1String(GetParam()))) << fim.saida.toStdString();
    reabreModulos();
    if (conta(QStringLiteral("COMPRAS")) == 1) {
        EXPECT_EQ(retrato(), comNota);
    } else {
        for (const char* t : {"ITENSCOMPRA", "LOTES_COMPRA", "SERIALNUMBER", "CONTASAPAGAR"}) EXPECT_EQ(conta(QLatin1String(t)), 0) << t;
        EXPECT_EQ(campo(601, "QTD_EST"), 0_dec);
        EXPECT_EQ(campo(602, "QTD_EST"), -3_dec);
    }
}

const char* const kPontosExclusao[] = {"cab", "parcelas", "item 1", "item 2", "seriais", "fim", "depois"};

INSTANTIATE_TEST_SUITE_P(Marcas, ExclusaoInterrompida, ::testing::ValuesIn(kPontosExclusao),
                         [](const ::testing::TestParamInfo<const char*>& i) { return QString::fromLatin1(i.param).replace(QLatin1Char(' '), QLatin1Char('_')).toStdString(); });

class ExclusaoFilho : public vk::test::SoComoFilho<ExclusaoCompraBanco> {};

TEST_F(ExclusaoFilho, DeletesAndDiesAtTheGivenPoint)
{
    const QString ponto = qEnvironmentVariable("VORLEN_TESTE_PONTO");
    const auto morre = [ponto] {
        std::printf("MORREU %s\n", qPrintable(ponto));
        std::fflush(stdout);
        std::raise(SIGKILL);
    };
    OpcoesExclusao o;
    o.marca = [ponto, morre](const QString& aqui) {
        if (aqui == ponto) morre();
    };
    const vk::Gravacao g = exclui(notaCompleta(), o);
    if (g && ponto == QLatin1String("depois")) morre();
    ADD_FAILURE() << "the delete ended without stopping at " << ponto.toStdString() << ": " << g.motivo().toStdString();
}

} // namespace
