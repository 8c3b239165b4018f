// Storing a sales invoice on real databases: the rows of the three databases by payment kind,
// "NFE a rendimento", the stock flags, product 0, the complements, the links, the packages and
// deliveries, and the store failing at each of its statements or at its commit: each database
// with the whole invoice or none of it, and the next store clean.
#include "LinhasCompletas.h"
#include "LinhasNotaReferencia.h"
#include "MovimentosReferencia.h"
#include "NotaFixture.h"

#include <data/Operacao.h>
#include <platform/db/DbError.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <platform/db/Query.h>
#include <tests/support/FalhaCommit.h>

namespace {

using namespace vk::notas;
using vk::Decimal;
using vk::test::NotaFixture;

// An empty subclass, there to give the suite its own name; the invoice builder, grava, the row
// readers and the database handles all come from NotaFixture.
class GravacaoNota : public NotaFixture {};

// The basic cash sale: two products at 3 units each, 60.00 in total. The stock starts at 100, so
// 100 - 3 leaves 97.000 in both stock columns.
TEST_F(GravacaoNota, StoresHeaderItemsObservationsAndMovesStockWithItsLog)
{
    NotaParaGravar n = notaDoTeste();
    n.observacao = QStringLiteral("ENTREGAR NA PORTA");
    // It sits between the two real items on purpose. If product 0 took a row or used up a
    // position, the second product would come out as 2|3|3 instead of the 2|2|2 expected below.
    n.itens.insert(1, QVariantMap{{QStringLiteral("COD_MER"), 0}, {QStringLiteral("QTD_MER"), QStringLiteral("1")}}); // skipped
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_GT(g.nroVen, 0);
    EXPECT_EQ(g.integrador, 36000);
    // NRO_NOTA is still 0 because no number was typed, although NRO_VEN has already been assigned.
    // NROTITULO holds the text of the payment kind, not a title number, and both stock flags are T
    // for a typed invoice that moves stock.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_NOTA, CAST(VLR_TOTAL AS VARCHAR(20)), NROTITULO, GRAVA_ESTOQUE, GRAVA_ESTOQUE_2, NOTA_IMP FROM NOTA_FISCAL")),
              QStringList{QStringLiteral("0|60.00|VENDA A VISTA|T|T|F")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, NRO_ITEM, CONTROL FROM ITENS_NOTA ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("1|1|1"), QStringLiteral("2|2|2")}));
    // The one observation goes to two columns, HIST7 and OBS_GERAL, and HIST1 stays empty.
    EXPECT_EQ(linhas(QStringLiteral("SELECT HIST7, HIST1, OBS_GERAL FROM OBSCORPONOTA")), QStringList{QStringLiteral("ENTREGAR NA PORTA||ENTREGAR NA PORTA")});
    for (int p : {1, 2}) {
        EXPECT_EQ(estoque(p), QStringLiteral("97.000"));
        EXPECT_EQ(estoque(p, "QTD_EST_2"), QStringLiteral("97.000"));
        // The quantity on the product row has to agree with the one derived from the stock log, so
        // a movement without its log line, or a log line without its movement, fails here.
        EXPECT_EQ(estoque(p), estoquePeloLog(p));
    }
    // The "S" after "NF-" follows TIPO_NOTA; an entry invoice is logged as "NF-E" in
    // StockFlagsByOrigin.
    EXPECT_EQ(valor(QStringLiteral("SELECT HIS_LOG FROM LOGESTOQUE WHERE COD_MER = 1")).toString(), QStringLiteral("NF-S CFOP=5102 de JOAO DA SILVA"));
    // Storing also leaves a setting behind, so the effect of a store is not limited to the
    // invoice's own tables.
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("IndFinal_ADMIN")), QStringLiteral("Consumo"));
}

// Names into the invoice's columns. The customer register holds 60 characters and the invoice's
// NOM_CLI 50: the window is told which name and to what, and exactly that is stored (the
// receivables alike). An item complement has 50 everywhere: a longer one is refused by name and
// nothing is kept; one of 50 is stored whole.
TEST_F(GravacaoNota, ALongCustomerNameIsStoredAsToldAndALongComplementIsRefused)
{
    const QString nome = QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E FERRAGENS SAO JOAO"); // 56
    // The long name goes into the customer register and not into the invoice passed to grava, so
    // the shortened text checked at the end shows that the store takes the name from the register.
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = :n WHERE CODIGO = 7"), {{QStringLiteral("n"), nome}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The first 50 characters exactly. The cut falls inside "SAO" and leaves "SA": it goes by
    // length and takes no notice of word boundaries.
    const QString curto = QStringLiteral("COMERCIO DE MATERIAIS DE CONSTRUCAO E FERRAGENS SA");
    EXPECT_EQ(avisoNomeClienteEncurtado(nome),
              QString::fromUtf8("O nome do cliente \"%1\" tem 56 caracteres e a nota guarda até 50: será gravado como \"%2\". Confirma a nota?")
                  .arg(nome, curto));
    // Names that fit give no question: 13 characters, exactly 50 (the limit itself is allowed) and
    // an empty name.
    for (const QString& cabe : {QStringLiteral("JOAO DA SILVA"), QString(50, QLatin1Char('A')), QString()})
        EXPECT_TRUE(avisoNomeClienteEncurtado(cabe).isEmpty()) << cabe.size();

    NotaParaGravar n = notaDoTeste();
    // A credit sale, so that CONTASARECEBER gets rows and its NOM_CLI can be checked too. The two
    // instalments of 30 close the 60.00 of the invoice.
    n.forma = FormaPagamento::APrazo;
    n.parcelasDigitadas = 2;
    n.parcelas = {{1, QDate(2027, 1, 1), Decimal(30)}, {2, QDate(2027, 2, 1), Decimal(30)}};
    // The refusal quotes this name, so the user can tell which item to shorten.
    n.itens[1][QStringLiteral("nome_Mercadoria")] = QStringLiteral("PARAFUSO 6MM");
    struct Caso {
        int tamanho;
        const char* motivo; // empty: stored
    };
    // The refused lengths come first: they must leave the tables empty, and the zero counts would
    // fail if the 50-character case had already stored its invoice. 51 and 50 are the two sides of
    // the limit.
    const Caso casos[] = {
        {300, "O campo \"Complemento\" do item 2 (PARAFUSO 6MM) aceita até 50 caracteres: o digitado tem 300."},
        {51, "O campo \"Complemento\" do item 2 (PARAFUSO 6MM) aceita até 50 caracteres: o digitado tem 51."},
        {50, ""},
    };
    receber->dtmConectBanco(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tamanho);
        // Index 1 is the second item, which the message calls "item 2": positions are told to the
        // user counting from one.
        n.itens[1][QStringLiteral("LINHA_LIVRE1")] = QString(c.tamanho, QLatin1Char('X'));
        const NotaGravada g = grava(n);
        // An empty expected text marks the case that must be stored; the others must fail with
        // exactly this message.
        if (*c.motivo) {
            EXPECT_FALSE(g);
            EXPECT_EQ(g.motivo(), QString::fromUtf8(c.motivo));
            EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
            EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 0);
            // The receivables live in another database than the invoice, so the refusal has to be
            // checked in both.
            EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
            continue;
        }
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_EQ(linhas(QStringLiteral("SELECT LINHA_LIVRE1 FROM ITENS_NOTA WHERE COD_MER = 2")), QStringList{QString(50, QLatin1Char('X'))});
        EXPECT_EQ(linhas(QStringLiteral("SELECT NOM_CLI FROM OBSCORPONOTA")), QStringList{curto});
        // DISTINCT folds the two instalments into one line. A single line back means that both
        // carry the same shortened name.
        EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT DISTINCT NOM_CLI FROM CONTASARECEBER")), QStringList{curto});
    }
}

// The stock flags: "Alterar estoque" off moves only qtd_est_2 for an invoice from a service
// order, nothing for a typed one; an entry invoice brings stock in.
TEST_F(GravacaoNota, StockFlagsByOrigin)
{
    // The input is the origin, the "Alterar estoque" choice and TIPO_NOTA. The expected values are
    // QTD_EST, QTD_EST_2 and the two stored flags, written as GRAVA_ESTOQUE|GRAVA_ESTOQUE_2.
    struct Caso {
        const char* origem;
        bool altera;
        const char* tipo;
        const char* est, *est2, *flags;
    } casos[] = {
        {"ADD NEW", false, "S", "100.000", "100.000", "F|F"},
        {"OS", false, "S", "100.000", "97.000", "F|T"},
        {"ADD NEW", true, "E", "103.000", "103.000", "T|T"},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.origem);
        // The invoices of earlier cases stay in the database, so the stock is put back to 100
        // before each store. That makes the expected figures independent: 100 - 3 = 97 for an exit
        // and 100 + 3 = 103 for the entry.
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100, QTD_EST_2 = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        NotaParaGravar n = notaDoTeste();
        n.origem = QLatin1String(c.origem);
        n.alterarEstoque = c.altera;
        n.cab[QStringLiteral("TIPO_NOTA")] = QLatin1String(c.tipo);
        const NotaGravada g = grava(n);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        ++i;
        EXPECT_EQ(estoque(1), QLatin1String(c.est));
        EXPECT_EQ(estoque(1, "QTD_EST_2"), QLatin1String(c.est2));
        // Read by NRO_VEN because the invoices of the previous cases are still in the table.
        EXPECT_EQ(valor(QStringLiteral("SELECT GRAVA_ESTOQUE || '|' || GRAVA_ESTOQUE_2 FROM NOTA_FISCAL WHERE NRO_VEN = :n"), {{QStringLiteral("n"), g.nroVen}})
                      .toString(),
                  QLatin1String(c.flags));
    }
    // the log tells only what moved qtd_est: the entry, "+"
    EXPECT_EQ(linhas(QStringLiteral("SELECT OPER, HIS_LOG FROM LOGESTOQUE WHERE COD_MER = 1")), QStringList{QStringLiteral("+|NF-E CFOP=5102 de JOAO DA SILVA")});
}

// The reversal (LoadMercadoria undone) gives back only qtd_est_2 when only that moved, and the
// whole stock with its log when the invoice moved it.
TEST_F(GravacaoNota, TheStockReversalGivesBackWhatMoved)
{
    // Both passes use a service order, the origin that moves QTD_EST_2 even with "Alterar estoque"
    // off. Without it the first pass would have nothing to give back.
    for (bool altera : {false, true}) {
        SCOPED_TRACE(altera);
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100, QTD_EST_2 = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        NotaParaGravar n = notaDoTeste();
        n.origem = QStringLiteral("OS");
        n.alterarEstoque = altera;
        const NotaGravada g = grava(n);
        ASSERT_TRUE(g) << g.motivo().toStdString();
        EXPECT_EQ(estoque(1), altera ? QStringLiteral("97.000") : QStringLiteral("100.000"));
        EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("97.000"));
        // The two flags are read back from the stored invoice and reduced to one yes or no: the
        // map has the key "e" when both are T and is empty otherwise.
        const QVariantMap cab = valor(QStringLiteral("SELECT GRAVA_ESTOQUE || GRAVA_ESTOQUE_2 FROM NOTA_FISCAL WHERE NRO_VEN = :n"),
                                      {{QStringLiteral("n"), g.nroVen}})
                                    .toString() == QLatin1String("TT")
                                    ? QVariantMap{{QStringLiteral("e"), true}}
                                    : QVariantMap{};
        EstoqueNota e;
        // The reversal is told what the invoice recorded, not what the test asked for. A wrongly
        // stored flag would therefore give back the wrong stock and fail the checks after the
        // commit.
        e.gravaEstoque = cab.contains(QStringLiteral("e"));
        // True in both passes, since an invoice from a service order lowers QTD_EST_2 whichever
        // way "Alterar estoque" is set.
        e.gravaEstoque2 = true;
        e.cliente = QStringLiteral("JOAO DA SILVA");
        {
            // The inner block ends the operation before the stock is read again.
            Operacao op(contexto());
            // Gives back the 3 units of product 1 alone, which is why the checks that follow look
            // at product 1 and leave product 2 out.
            LoadMercadoria(*funcoes, e, 1, 0, Decimal(3), QDate(2026, 12, 1), {}, QStringLiteral("5102"), g.nroVen, true);
            ASSERT_TRUE(op.commit());
        }
        // The first pass was at 100 already and must stay there; 103.000 here would mean that the
        // reversal returned stock the invoice never took. The second pass goes from 97 back to
        // 100.
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
        EXPECT_EQ(estoque(1, "QTD_EST_2"), QStringLiteral("100.000"));
    }
    // After the second pass the log holds the exit and its reversal, which cancel out, so the
    // quantity derived from it must again match the product row.
    EXPECT_EQ(estoque(1), estoquePeloLog(1));
}

// With NFE_RENDIMENTO on, the amounts given are replaced by zero in the header and items, and the
// instalments are dropped even though the payment kind is a credit sale.
TEST_F(GravacaoNota, RendimentoStoresMoneyAsZeroAndNoInstalments)
{
    NotaParaGravar n = notaDoTeste();
    n.cab[QStringLiteral("NFE_RENDIMENTO")] = true;
    n.forma = FormaPagamento::APrazo;
    n.parcelasDigitadas = 2;
    // Valid instalments that close the 60.00, so the zero count at the end shows that the store
    // left them out, not that there was nothing to store.
    n.parcelas = {{1, QDate(2027, 1, 1), Decimal(30)}, {2, QDate(2027, 2, 1), Decimal(30)}};
    receber->dtmConectBanco(true);
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(VLR_TOTAL AS VARCHAR(20)), CAST(VLR_PRO AS VARCHAR(20)) FROM NOTA_FISCAL")), QStringList{QStringLiteral("0.00|0.00")});
    // One line from DISTINCT means that both items were zeroed. VLR_UNI has three decimals and
    // SUB_TOT two, hence the two spellings of zero.
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT CAST(VLR_UNI AS VARCHAR(20)) || '|' || CAST(SUB_TOT AS VARCHAR(20)) FROM ITENS_NOTA")),
              QStringList{QStringLiteral("0.000|0.00")});
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
}

// Complements: free text, fuel with batches (keeps the fuel row and still records the sale
// batches, lowering the purchase batch), serial number (its register row sold), and the F6 mark.
TEST_F(GravacaoNota, ComplementsBatchesSerialAndF6Mark)
{
    // The purchase batch the sale draws on: 10 bought and 10 available. Its ID_COD 5 is the id_cod
    // given with the batch typed on the invoice.
    sql(QStringLiteral("INSERT INTO LOTES_COMPRA (ID_COD, COD_MER, NRO_LOTE, TIPO_OPE, QTD_LOTE, QTD_DISP, DATA_FAB, DATA_VAL) "
                       "VALUES (5, 1, 'L1', 'C', 10, 10, '2026-01-01', '2027-01-01')"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (CONTROL, COD_MER, SERIALNUMBER, ATIVO) VALUES (1, 2, 'SN-9', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaDoTeste();
    // The first item is fuel and has a batch at once, to show which of the two fills its single
    // INFO_ADC_ITEM row.
    n.itens[0][QStringLiteral("e_combustivel")] = true;
    n.itens[0][QStringLiteral("e_lote")] = true;
    n.itens[0][QStringLiteral("Cod_ANP")] = QStringLiteral("210203001");
    n.itens[1][QStringLiteral("e_serial")] = true;
    n.itens[1][QStringLiteral("nro_serie")] = QStringLiteral("SN-9");
    n.itens[1][QStringLiteral("COD_SER")] = 1; // F6
    // A typed batch finds its item by product and control, here the first item, and its purchase
    // batch through id_cod.
    n.lotes << QVariantMap{{QStringLiteral("COD_MER"), 1}, {QStringLiteral("control"), 1}, {QStringLiteral("NLote"), QStringLiteral("L1")},
                           {QStringLiteral("QtdLote"), QStringLiteral("3")}, {QStringLiteral("id_cod"), 5},
                           {QStringLiteral("Data_fab"), QDate(2026, 1, 1)}, {QStringLiteral("Data_val"), QDate(2027, 1, 1)}};
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // Product 1 keeps the ANP code and the fuel mark, so fuel wins over the batch for the
    // complement row. Product 2 carries the serial mark followed by the number itself.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, ADC_ITEM1, ADC_ITEM10 FROM INFO_ADC_ITEM ORDER BY COD_MER")),
              (QStringList{QStringLiteral("1|210203001|") + kMarcaCombustivel, QStringLiteral("2||") + kMarcaNumeroSerie + QStringLiteral("SN-9")}));
    // The sale of 3 leaves 10 - 3 = 7 available on the purchase row "C" and adds a sale row "V" of
    // 3, whose QTD_DISP stays empty.
    EXPECT_EQ(linhas(QStringLiteral("SELECT TIPO_OPE, CAST(QTD_LOTE AS INTEGER), CAST(QTD_DISP AS INTEGER) FROM LOTES_COMPRA ORDER BY TIPO_OPE")),
              (QStringList{QStringLiteral("C|10|7"), QStringLiteral("V|3|")}));
    // The sold serial is switched off and tied to customer 7, with the invoice number in
    // NRO_CUPOM.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_CEL, ATIVO, COD_CLI, NRO_CUPOM FROM SERIALNUMBER")),
              QStringList{QStringLiteral("NOTA VENDA|F|7|%1").arg(g.nroVen)});
    // The F6 mark is stored for the item that has it; the other item gets 0.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, COD_SER FROM ITENS_NOTA ORDER BY COD_MER")), (QStringList{QStringLiteral("1|0"), QStringLiteral("2|1")}));
}

// The item columns: the printed discount, the single-phase rate, the DIFAL ST swap and the
// header's DIFAL rates on every item; and the flex row of a typed invoice.
TEST_F(GravacaoNota, ItemColumnsDifalAndFlexRow)
{
    for (const char* k : {"chkPrint_desc_NFE", "chk_difal_Icm_St", "chkVlrFlex"}) ajuste(QLatin1String(k), QStringLiteral("SIM"));
    // A register price below the 10 charged gives the flex row something to record. The 6 units
    // are worth 6 x 9 = 54.00 at register price against 60.00 sold, so the balance is 6.00.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_VEN = 9"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaDoTeste();
    n.cab[QStringLiteral("E_NOTA_DIFAL")] = true;
    n.cab[QStringLiteral("ICMS_INTER")] = QStringLiteral("12");
    n.cab[QStringLiteral("ICMS_UF_DEST")] = QStringLiteral("17");
    n.cab[QStringLiteral("ALIQ_FCP")] = QStringLiteral("2");
    QVariantMap& a = n.itens[0];
    // 10 % of the item's 30.00 is the 3.00 expected in VLR_DESC; chkPrint_desc_NFE is on in this
    // test.
    a[QStringLiteral("P_DESC")] = QStringLiteral("10");
    a[QStringLiteral("P_ICMS")] = QStringLiteral("18");
    a[QStringLiteral("p_icms_st")] = QStringLiteral("12");
    a[QStringLiteral("base_mva")] = QStringLiteral("40");
    // This mark, with chk_difal_Icm_St on, changes the stored rates. The 18 and 12 given above
    // become P_ICMS 0.00 and P_ICMS_ST 6.00, their difference, and P_MVA is 0.00 in spite of the
    // 40.
    a[QStringLiteral("chkDifalSt")] = true;
    QVariantMap& b = n.itens[1];
    // With this CST the 1.5 given as p_icms_st is stored twice, in P_ICMS_ST and in P_ICMS_MONO;
    // the first item, with another tax setup, keeps 0.0000 there.
    b[QStringLiteral("cst")] = QStringLiteral("061");
    b[QStringLiteral("p_icms_st")] = QStringLiteral("1.5");
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // The last three columns are the DIFAL rates, typed once on the header and copied to both
    // items: 12, 17 and 2.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(VLR_DESC AS VARCHAR(20)), CAST(P_ICMS AS VARCHAR(20)), CAST(P_ICMS_ST AS VARCHAR(20)), "
                                    "CAST(P_MVA AS VARCHAR(20)), CAST(P_ICMS_MONO AS VARCHAR(20)), CAST(ICMS_INTER AS VARCHAR(20)), "
                                    "CAST(ICMS_UF_DEST AS VARCHAR(20)), CAST(ALIQ_FCP AS VARCHAR(20)) FROM ITENS_NOTA ORDER BY NRO_ITEM")),
              (QStringList{QStringLiteral("3.00|0.00|6.00|0.00|0.0000|12.00|17.00|2.00"), QStringLiteral("0.00|0.00|1.50|0.00|1.5000|12.00|17.00|2.00")}));
    EXPECT_EQ(valor(QStringLiteral("SELECT E_NOTA_DIFAL FROM NOTA_FISCAL")).toString(), QStringLiteral("T"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAST(VLR_VENDA AS VARCHAR(20)), CAST(VLR_VENDA_ORIG AS VARCHAR(20)), CAST(VLR_SALDO_FLEX AS VARCHAR(20)), HISTORICO "
                                    "FROM MOV_SALDO_FLEX")),
              QStringList{QStringLiteral("60.00|54.00|6.00|Nota Fiscal - Venda Nr.%1").arg(g.nroVen)});
}

// Every column of the header and the items as the entry stores them: taxes, DIFAL, a typed
// number, a reference, a credit sale with a down payment, texts with commas and quotes (a comma
// becomes a point, a quote a blank) and values left empty (the column's default).
TEST_F(GravacaoNota, EveryColumnOfTheHeaderAndItemsAsStored)
{
    for (const char* k : {"chkPrint_desc_NFE", "chk_difal_Icm_St", "chk4casas"}) ajuste(QLatin1String(k), QStringLiteral("SIM"));
    NotaParaGravar n = notaDoTeste();
    n.cab[QStringLiteral("E_NOTA_DIFAL")] = true;
    n.cab[QStringLiteral("ICMS_INTER")] = QStringLiteral("12");
    n.cab[QStringLiteral("ICMS_UF_DEST")] = QStringLiteral("17");
    n.cab[QStringLiteral("ALIQ_FCP")] = QStringLiteral("2");
    // Typed with a decimal comma while the other amounts use a point, so both spellings go through
    // the store.
    n.cab[QStringLiteral("VLR_FRE")] = QStringLiteral("4,50");
    n.cab[QStringLiteral("BASE_ICMS")] = QStringLiteral("60.00");
    n.cab[QStringLiteral("VLR_ICMS")] = QStringLiteral("10.80");
    // An apostrophe and a comma in one text; the carrier's name below has double quotes. Both
    // kinds of quote and the comma are thus covered in header texts.
    n.cab[QStringLiteral("RESPONSAVEL")] = QStringLiteral("D'AVILA, JOSE");
    n.cab[QStringLiteral("NOME_TRA")] = QStringLiteral("TRANSPORTES \"RAPIDO\"");
    n.cab[QStringLiteral("COD_TRA")] = 4;
    n.cab[QStringLiteral("NRO_PEDIDO")] = QStringLiteral("PED-0042");
    n.cab[QStringLiteral("DATA_PEDIDO")] = QDate(2026, 11, 28);
    n.cab[QStringLiteral("PERC_COM")] = QStringLiteral("2.5");
    n.cab[QStringLiteral("COD_SER")] = 1;
    // The flag goes together with the number: this invoice has a typed 321, where the first test
    // leaves NRO_NOTA at 0.
    n.digitarNumero = true;
    n.nroNotaDigitado = 321;
    n.finalidade = 2;
    n.tipoReferencia = QStringLiteral("NFP");
    n.referencias = {{123, QStringLiteral("1"), {}}};
    n.forma = FormaPagamento::APrazo;
    // 1000 units at two decimals are 10.00. With the single instalment of 50.00 they close the
    // 60.00. The instalment is numbered 2 because the down payment counts as the first.
    n.entrada = Decimal::fromUnits(1000, 2);
    n.parcelasDigitadas = 1;
    n.parcelas = {{2, QDate(2027, 1, 1), Decimal::fromUnits(5000, 2)}};
    QVariantMap& a = n.itens[0];
    a[QStringLiteral("P_DESC")] = QStringLiteral("10");
    a[QStringLiteral("P_ICMS")] = QStringLiteral("18");
    a[QStringLiteral("BASE_ICMS")] = QStringLiteral("30");
    a[QStringLiteral("VLR_ICMS")] = QStringLiteral("5.40");
    a[QStringLiteral("p_icms_st")] = QStringLiteral("12");
    a[QStringLiteral("base_mva")] = QStringLiteral("40");
    a[QStringLiteral("chkDifalSt")] = true;
    a[QStringLiteral("LINHA_LIVRE1")] = QStringLiteral("PECA 1,5 D'AGUA \"NOVA\"");
    a[QStringLiteral("Grade")] = QStringLiteral("AZUL");
    a[QStringLiteral("id_grade")] = 3;
    a[QStringLiteral("ato_c")] = true;
    a[QStringLiteral("item_pedido")] = 7;
    QVariantMap& b = n.itens[1];
    b[QStringLiteral("cst")] = QStringLiteral("061");
    b[QStringLiteral("p_icms_st")] = QStringLiteral("1.5");
    b[QStringLiteral("COD_SER")] = 1;
    b[QStringLiteral("TIPO_ITEM")] = QStringLiteral("S");
    // A free line that is present but empty, as opposed to one that is absent from the map.
    b[QStringLiteral("LINHA_LIVRE3")] = QString();
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    // All columns are compared as one text with the reference rows, so a change in how any of them
    // is stored shows up here and the reference has to be changed with it.
    EXPECT_EQ(vk::test::linhasDaNota(*aplicativo, g.nroVen).toStdString(), std::string(vk::test::kLinhasEntrada));
    // No cash-book database is passed: this test does not call financeiroLigado, unlike those that
    // hand over caixaVKQ.
    vk::test::confereMovimentos(QStringLiteral("entrada/colunas"), *aplicativo, *receber, nullptr);
}

TEST_F(GravacaoNota, LinksOfServiceOrdersAndPurchase)
{
    for (int o : {11, 12, 13})
        sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, STATUS_ORD) VALUES (:o, 7, 3)"), {{QStringLiteral("o"), o}});
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaDoTeste();
    n.origem = QStringLiteral("OS");
    // The 0 stands among real orders and must give no link row; three rows are expected from four
    // entries.
    n.ordens = {11, 0, 12, 13};
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    EXPECT_EQ(linhas(QStringLiteral("SELECT MANDA_OPER, RECEB_OPER, RECEB_NRO_OPE FROM LINK_OPERACAO ORDER BY RECEB_NRO_OPE")),
              (QStringList{QStringLiteral("NOTA FISCAL|ORDEM SERVICO|11"), QStringLiteral("NOTA FISCAL|ORDEM SERVICO|12"),
                           QStringLiteral("NOTA FISCAL|ORDEM SERVICO|13")}));
}

// Packages: kept and marked billed with chkFaturarPed, deleted without it; deliveries marked.
TEST_F(GravacaoNota, PackagesKeptOrDeletedAndDeliveriesMarked)
{
    for (bool faturar : {true, false}) {
        SCOPED_TRACE(faturar);
        // The first pass keeps package 40, so it has to go before the same number is inserted
        // again.
        sql(QStringLiteral("DELETE FROM PACOTEVENDA"));
        sql(QStringLiteral("INSERT INTO PACOTEVENDA (NRO_PACOTE, TIP_VEN) VALUES (40, 'P')"));
        sql(QStringLiteral("INSERT INTO ITENSPACOTE (NRO_PACOTE, COD_MER) VALUES (40, 1)"));
        sql(QStringLiteral("INSERT INTO PARCELAS_TMP (NRO_DOC, TIPO_DOC) VALUES (40, 'PACOTE')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        ajuste(QStringLiteral("chkFaturarPed"), faturar ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        NotaParaGravar n = notaDoTeste();
        n.origem = QStringLiteral("PACOTE");
        n.pacotes = {40};
        ASSERT_TRUE(grava(n));
        // A kept package changes from "P" to "F"; a deleted one leaves no row at all.
        EXPECT_EQ(linhas(QStringLiteral("SELECT TIP_VEN FROM PACOTEVENDA")), faturar ? QStringList{QStringLiteral("F")} : QStringList{});
        EXPECT_EQ(conta(QStringLiteral("ITENSPACOTE")), faturar ? 1 : 0);
        // The temporary instalments of the package go in both cases, whether it is kept or
        // deleted.
        EXPECT_EQ(conta(QStringLiteral("PARCELAS_TMP")), 0);
    }
    // Two deliveries, of which the invoice names just 70. Delivery 71 is the control: it must
    // still be "F" afterwards.
    sql(QStringLiteral("INSERT INTO ITENS_ENTREGA (NRO_ENT, COD_MER, NOTA_IMP) VALUES (70, 1, 'F')"));
    sql(QStringLiteral("INSERT INTO ITENS_ENTREGA (NRO_ENT, COD_MER, NOTA_IMP) VALUES (71, 1, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    NotaParaGravar n = notaDoTeste();
    n.origem = QStringLiteral("ENTREGA");
    n.entregas = {70};
    ASSERT_TRUE(grava(n));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_ENT, NOTA_IMP FROM ITENS_ENTREGA ORDER BY NRO_ENT")), (QStringList{QStringLiteral("70|T"), QStringLiteral("71|F")}));
}

// ---- the payment kinds: each database's rows ----

struct Forma {
    // More than a label: it is the test's name suffix, it selects the deposit variant in the test
    // body and it forms the key of the reference movements. Renaming a case means changing all
    // three.
    const char* nome;
    FormaPagamento forma;
    // Turns on chkGrvRec_V_Vista, with which a cash sale is also recorded as a paid title.
    bool vistaPaga;
    bool entradaNota; // TIPO_NOTA "E"
    // Expected row counts in CONTASARECEBER, CONTASRECEBIDAS and CHEQUES, in that order.
    int titulos, pagos, cheques;
    QStringList caixa; // desk entries, "%1" the invoice number
    QStringList livro; // cash-book movements
    QStringList chequesGravados; // history, emission and due dates of the cheques
};

// GoogleTest finds this by argument-dependent lookup. Without it, a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Forma& f, std::ostream* os)
{
    *os << f.nome;
}

// The customer's name as it ends most of the expected texts, with its two leading blanks. It must
// stay above kFormas, which builds its texts from it: globals of one source file are initialised
// in the order they are written.
const QString C = QStringLiteral("  JOAO DA SILVA");

class FormasPagamento : public NotaFixture, public ::testing::WithParamInterface<Forma> {};

// One store for each row of kFormas: fill in what the kind needs, store, then compare the row
// counts, the desk, the cash book, the cheques and the complete movements.
TEST_P(FormasPagamento, RowsOfEachDatabase)
{
    const Forma& f = GetParam();
    financeiroLigado();
    if (f.vistaPaga) ajuste(QStringLiteral("chkGrvRec_V_Vista"), QStringLiteral("SIM"));
    NotaParaGravar n = notaDoTeste();
    n.forma = f.forma;
    n.planoContas = QStringLiteral("1.1.1");
    n.contaBancaria = 5;
    if (f.entradaNota) n.cab[QStringLiteral("TIPO_NOTA")] = QStringLiteral("E");
    // Just the kinds that need more than the common fields have a branch; the others are stored
    // from the values set above.
    switch (f.forma) {
    case FormaPagamento::APrazo:
        // 10 down and two instalments of 25 close the 60.00; the instalments start at number 2.
        n.entrada = Decimal(10);
        n.parcelasDigitadas = 2;
        n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
        break;
    case FormaPagamento::Deposito:
        // Both deposit cases share one enum value, so the case name decides whether the money goes
        // to the desk or becomes a receivable.
        n.depositoNoCaixa = QLatin1String(f.nome) == QLatin1String("DepositoNoCaixa");
        n.depositoVencimento = QDate(2026, 12, 31);
        break;
    case FormaPagamento::ChequePre:
        // 10 paid on the spot and a cheque of 50 close the 60.00. The desk then receives the 10.00
        // alone.
        n.entradaCheque = Decimal(10);
        n.cheques = {{1, 123, 55, QDate(2027, 1, 5), Decimal(50), QStringLiteral("9876"), QStringLiteral("JOAO")}};
        break;
    case FormaPagamento::Extra: n.nomeFormaExtra = QStringLiteral("TICKET"); break;
    default: break;
    }
    const NotaGravada g = grava(n);
    ASSERT_TRUE(g) << g.motivo().toStdString();
    const QString nv = QString::number(g.nroVen);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER"), QStringLiteral("TIPO_OP = 'NF'")), f.titulos);
    EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), f.pagos);
    EXPECT_EQ(contaRec(QStringLiteral("CHEQUES")), f.cheques);
    QStringList caixa, livro;
    // The invoice number is known only after the store, so the expected texts hold %1 until this
    // point. QString::arg replaces all occurrences of %1, which the cheque text relies on because
    // it has two.
    for (const QString& s : f.caixa) caixa << s.arg(nv);
    for (const QString& s : f.livro) livro << s.arg(nv);
    EXPECT_EQ(lancamentos(), caixa);
    EXPECT_EQ(livroCaixa(), livro);
    QStringList cheques;
    for (const QString& s : f.chequesGravados) cheques << s.arg(nv);
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT TIPO_OPE, NRO_OPE, OBSERV1, DATA_EMI, DATA_VEN FROM CHEQUES")).join(QLatin1Char(';')).toStdString(),
              cheques.join(QLatin1Char(';')).toStdString());
    // The expected text comes from the same function the code offers, so this shows just that the
    // column and the function agree. The literal texts are fixed in the TextoFormaPagamento test.
    EXPECT_EQ(valor(QStringLiteral("SELECT NROTITULO FROM NOTA_FISCAL")).toString(), textoFormaPagamento(f.forma, n.nomeFormaExtra, n.depositoNoCaixa));
    // Keeps the comparison above from passing with an empty text on both sides.
    EXPECT_FALSE(textoFormaPagamento(f.forma, n.nomeFormaExtra, n.depositoNoCaixa).isEmpty());
    vk::test::confereMovimentos(QStringLiteral("entrada/") + QLatin1String(f.nome), *aplicativo, *receber, caixaVKQ.get());
}

// Desk texts read kind|amount|text and cash-book texts account|amount|money account|text. Members
// left out at the end of a row are empty lists, which the test takes as "no such rows". In the
// credit sale the desk shows the full 60.00 and the 10.00 received, but the cash book just the
// 10.00 that came in.
const Forma kFormas[] = {
    {"AVista", FormaPagamento::AVista, false, false, 0, 0, 0, {"3|60.00|V.vista %1" + C}, {"11|60.00|5|Venda %1" + C}},
    {"AVistaRecebida", FormaPagamento::AVista, true, false, 0, 1, 0, {"7|60.00|Rec. %1 / 1 - JOAO DA SILVA"}, {"11|60.00|5|Venda %1" + C}},
    {"APrazoComEntrada", FormaPagamento::APrazo, false, false, 2, 1, 0,
     {"4|60.00|V.prazo %1" + C, "7|10.00|Rec. ENTRADA %1 / 1 -JOAO DA SILVA"}, {"13|10.00|6|Entrada da venda %1" + C}},
    {"DepositoNoCaixa", FormaPagamento::Deposito, false, false, 0, 0, 0, {QString::fromUtf8("3|60.00|Deposito bancário da venda: %1") + C},
     {QString::fromUtf8("11|60.00|5|Dep. bancário %1") + C}},
    {"DepositoAReceber", FormaPagamento::Deposito, false, false, 1, 0, 0, {}, {}},
    // The cheque carries the invoice's number and emission date, not today.
    {"ChequePre", FormaPagamento::ChequePre, false, false, 0, 0, 1, {"3|10.00|Entrada venda cheque: %1" + C}, {"11|10.00|5|Entrada venda cheque %1" + C},
     {"NF|%1|Lancamento de cheque da venda: %1|01/12/2026|05/01/2027"}},
    {"Cheque", FormaPagamento::Cheque, false, false, 0, 0, 0, {"10|60.00|V.cheque %1" + C}, {"11|60.00|5|Venda. cheque %1" + C}},
    {"CartaoCredito", FormaPagamento::Credito, false, false, 0, 0, 0, {QString::fromUtf8("18|60.00|V.Cartão Crédito %1") + C},
     {"11|60.00|5|Venda. Credito %1" + C}},
    {"CartaoDebito", FormaPagamento::Debito, false, false, 0, 0, 0, {QString::fromUtf8("25|60.00|V.Cartão Débito %1") + C},
     {"11|60.00|5|Venda. Debito %1" + C}},
    {"FormaExtra", FormaPagamento::Extra, false, false, 0, 0, 0, {"13|60.00|V.TICKET %1" + C}, {"11|60.00|5|Venda. TICKET %1" + C}},
    {"OutrasOperacoes", FormaPagamento::Outras, false, false, 0, 0, 0, {}, {}},
    {"NotaDeEntrada", FormaPagamento::AVista, true, true, 0, 1, 0, {"2|60.00|NFE de compra: %1" + C}, {"11|60.00|5|NFE de compra: %1" + C}},
};

// Names the instances after the case instead of an index. GoogleTest requires such names to be
// unique and made of plain letters and digits, which limits what nome may hold.
INSTANTIATE_TEST_SUITE_P(Formas, FormasPagamento, ::testing::ValuesIn(kFormas),
                         [](const ::testing::TestParamInfo<Forma>& info) { return std::string(info.param.nome); });

// The texts the invoice list and the document read back from NROTITULO.
TEST(TextoFormaPagamento, AsTheListAndTheDocumentReadThem)
{
    // The desk flag matters for the deposit alone: "DEPÓSITO" with the accent went to the desk,
    // "DEPOSITO" without it is a receivable. The accent is the whole difference between the two
    // texts, so it must not be normalised away.
    const struct {
        FormaPagamento f;
        bool noCaixa;
        const char* texto;
    } casos[] = {
        {FormaPagamento::AVista, true, "VENDA A VISTA"},     {FormaPagamento::APrazo, true, "VENDA A PRAZO"},
        {FormaPagamento::Outras, true, "OUTRAS OPERACOES"},  {FormaPagamento::Deposito, true, "DEPÓSITO BANCARIO"},
        {FormaPagamento::Deposito, false, "DEPOSITO BANCARIO"}, {FormaPagamento::Cheque, true, "CHEQUE"},
        {FormaPagamento::ChequePre, true, "CHEQUE PRE"},     {FormaPagamento::Credito, true, "CREDITO"},
        {FormaPagamento::Debito, true, "DEBITO"},            {FormaPagamento::Extra, true, "TICKET"},
    };
    // "TICKET" is passed for all kinds, so the table also shows that a name given for the extra
    // kind does not leak into the others.
    for (const auto& c : casos) EXPECT_EQ(textoFormaPagamento(c.f, QStringLiteral("TICKET"), c.noCaixa), QString::fromUtf8(c.texto));
}

// ---- failures ----

// An instalment sale with a desk entry and a cash-book movement touches the three databases.
NotaParaGravar notaCompleta()
{
    NotaParaGravar n = NotaFixture::notaDoTeste();
    n.forma = FormaPagamento::APrazo;
    // 10 down plus 25 and 25 make 60.00. The store then writes two receivables, one paid title,
    // two desk entries and one cash-book movement, the counts tudoGravado expects.
    n.entrada = Decimal(10);
    n.parcelasDigitadas = 2;
    n.parcelas = {{2, QDate(2027, 1, 1), Decimal(25)}, {3, QDate(2027, 2, 1), Decimal(25)}};
    return n;
}

// Adds the two outcomes a failing store may be compared with, nothing at all or the complete
// invoice, each checked across the three databases.
class FalhasNota : public NotaFixture {
protected:
    void nadaGravado()
    {
        EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
        EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 0);
        EXPECT_EQ(conta(QStringLiteral("OBSCORPONOTA")), 0);
        EXPECT_EQ(conta(QStringLiteral("LOGESTOQUE")), 0);
        EXPECT_EQ(estoque(1), QStringLiteral("100.000"));
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 0);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 0);
        EXPECT_TRUE(lancamentos().isEmpty());
        EXPECT_TRUE(livroCaixa().isEmpty());
    }
    // Exact counts rather than "at least one", so rows left over from an earlier failed attempt
    // are noticed as well.
    void tudoGravado()
    {
        EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
        EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 2);
        EXPECT_EQ(estoque(1), QStringLiteral("97.000"));
        EXPECT_EQ(estoque(1), estoquePeloLog(1));
        EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
        EXPECT_EQ(contaRec(QStringLiteral("CONTASRECEBIDAS")), 1);
        EXPECT_EQ(lancamentos().size(), 2);
        EXPECT_EQ(livroCaixa().size(), 1);
    }
};

// A first store counts its statements. Then the same invoice is stored once per statement, with
// that one statement failing, and the databases are inspected after each attempt. A last store
// without failures must come out complete.
TEST_F(FalhasNota, FailingAtEachStatementLeavesNothingAndTheNextStoreIsClean)
{
    financeiroLigado();
    // Empties what a successful store wrote, database by database, each with its own commit. An
    // ASSERT in here leaves just the lambda, so the caller goes on and must look at HasFailure
    // itself.
    const auto limpa = [this] {
        for (const char* t : {"NOTA_FISCAL", "ITENS_NOTA", "OBSCORPONOTA", "LOGESTOQUE", "HISTORICOCAIXA", "LINK_OPERACAO", "LOG_AT_ESTOQUE"})
            sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        sql(QStringLiteral("UPDATE MERCADORIAS SET QTD_EST = 100, QTD_EST_2 = 100"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        rec(QStringLiteral("DELETE FROM CONTASARECEBER"));
        rec(QStringLiteral("DELETE FROM CONTASRECEBIDAS"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        vk::test::executaNoModulo(*caixaVKQ, QStringLiteral("DELETE FROM MOV_CAIXA"));
        ASSERT_TRUE(caixaVKQ->dtmGestaoCommit());
    };
    // Count the statements of a whole store, then undo it by hand.
    int total = 0;
    QStringList vistos;
    // The hook runs for each statement and keeps the first 60 characters of its text, so that a
    // later failure can name the statement it was injected into.
    vk::db::setStatementHook([&total, &vistos](const QString&, const QString& s, const QVariantMap&) {
        ++total;
        vistos << s.left(60);
    });
    {
        const NotaGravada g = grava(notaCompleta());
        // Taken off before anything else runs: the clean-up must not be counted, and the hook
        // holds references to local variables.
        vk::db::setStatementHook({});
        ASSERT_TRUE(g) << g.motivo().toStdString();
    }
    // A guard against an empty test: had the hook seen next to nothing, the loop below would pass
    // without trying much.
    ASSERT_GT(total, 10);
    limpa();
    int falhas = 0;
    for (int k = 1; k <= total; ++k) {
        // The list starts at 0 and k at 1. value gives an empty text where there is no such
        // position, so the trace itself cannot go out of range.
        SCOPED_TRACE(vistos.value(k - 1).toStdString());
        int visto = 0;
        vk::db::setStatementHook([&visto, k](const QString&, const QString&, const QVariantMap&) {
            // Equality, not "from k on": one statement fails, and whatever runs after it, such as
            // undoing the work, goes through.
            if (++visto == k) throw vk::db::DbError(QStringLiteral("falha de teste"));
        });
        const NotaGravada g = grava(notaCompleta());
        vk::db::setStatementHook({});
        if (!g) {
            ++falhas;
            EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada)); // no engine text
            nadaGravado();
        } else {
            // A product row that cannot be updated waits whole in the stock queue (the
            // business library's rule); everything else of the invoice is stored.
            EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 1);
            EXPECT_EQ(conta(QStringLiteral("ITENS_NOTA")), 2);
            EXPECT_EQ(contaRec(QStringLiteral("CONTASARECEBER")), 2);
            EXPECT_EQ(lancamentos().size(), 2);
            EXPECT_EQ(livroCaixa().size(), 1);
            // Either both products were lowered or at least one entry waits in LOG_AT_ESTOQUE.
            // Unmoved stock with an empty queue would be a lost movement.
            EXPECT_TRUE((estoque(1) == QLatin1String("97.000") && estoque(2) == QLatin1String("97.000")) || conta(QStringLiteral("LOG_AT_ESTOQUE")) > 0);
            // Needed in this branch because the invoice was stored. After a real failure
            // nadaGravado has already shown the tables to be empty.
            limpa();
        }
        // Stops at the first broken statement, since rows it left behind would make all later
        // rounds fail too and hide the cause.
        if (HasFailure()) return;
    }
    // Keeps the tolerant branch from taking over: with 21 statements, 21 / 2 is 10, so at least 11
    // must have made the store fail.
    EXPECT_GT(falhas, total / 2);
    const NotaGravada g = grava(notaCompleta());
    ASSERT_TRUE(g) << g.motivo().toStdString();
    tudoGravado();
}

// All statements succeed here and just the receivables database refuses its commit. The other two
// must be left without the invoice as well.
TEST_F(FalhasNota, ARefusedCommitLeavesNothingInAnyDatabase)
{
    financeiroLigado();
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber);
    const NotaGravada g = grava(notaCompleta());
    EXPECT_FALSE(g);
    EXPECT_EQ(g.motivo(), QString::fromUtf8(kMsgTransacaoNaoEfetuada));
    nadaGravado();
    // The second store runs on the same connections, so anything the refused one left pending
    // would show up in the exact counts of tudoGravado.
    vk::test::aceitaCommits(*receber);
    const NotaGravada g2 = grava(notaCompleta());
    ASSERT_TRUE(g2) << g2.motivo().toStdString();
    tudoGravado();
}

} // namespace
