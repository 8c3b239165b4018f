// The rules of the document text file one at a time, on small documents: the final-consumer
// and contributor indicators, the times, the shares, the NCM end, the plate, the instalments,
// the exclusion file, the mono-phase totals, and the documents that must not be written.
#include "TextoNfeFixture.h"

#include <platform/os/Drives.h>

#include <QTemporaryDir>

using namespace vk::test::nfe;
using vk::nfe::TextoNota;

namespace {

// Documents here are defaults plus the fields a rule depends on, under key 9. A test that goes
// through several cases calls reg.OpenFile() before each one, because they reuse the same key and
// expect values from a single document.
class TextoNfeRegras : public TextoNfeFixture {
protected:
    // One document of key 9, number 90, with the fields given over plain defaults.
    void documento(const QVariantMap& extra = {})
    {
        // The products total of 300.00 is three default items of 100.00. Shared amounts are
        // divided in proportion to it, so a test with another number of items sets vlr_tot_pro_not
        // where the shares matter.
        QVariantMap m = {{"Modelo", 55}, {"nat_not", "VENDA"}, {"nro_serie_not", 1}, {"nro_not", "90"}, {"Dat_emi_not", "05/03/2024"},
                         {"cfop_not", "5.102"}, {"finalidade_nfe", 1}, {"nom_not", "Cliente"}, {"cnpj_not", "11.444.777/0001-61"},
                         {"uf_not", "RS"}, {"mun_not", "Pelotas"}, {"vlr_tot_pro_not", "300.00"}, {"vlr_total_not", "300.00"}};
        // A given field replaces the default or is added. An empty string blanks a default but
        // leaves the field in the map.
        for (auto it = extra.begin(); it != extra.end(); ++it) m.insert(it.key(), it.value());
        nota(9, m);
    }
    // Each call adds one more item to document 9. The line total is not worked out from quantity
    // and unit value, so a test that changes the price sets sub_tot_pro too.
    void produto(const QVariantMap& extra = {})
    {
        // CST 40 is exempt, so an item with no extra fields adds no ICMS base of its own to the
        // totals.
        QVariantMap m = {{"cod_pro", "1"}, {"nom_pro", "Item"}, {"cfop_item", "5102"}, {"un_pro", "UN"}, {"qtd_pro", "1"},
                         {"vlr_uni_pro", "100"}, {"sub_tot_pro", "100.00"}, {"st_pro", "040"}};
        for (auto it = extra.begin(); it != extra.end(); ++it) m.insert(it.key(), it.value());
        item(9, m);
    }
    // The default arguments are evaluated at each call, so a test may change only the settings or
    // only the clock. The options stay at their defaults; a test that needs them calls escreve
    // directly.
    TextoNota escreve9(const QVariantMap& config = configuracao(), const QDateTime& quando = agora())
    {
        return escreve(9, config, {}, quando);
    }
};

TEST_F(TextoNfeRegras, ContributorIndicatorOfACnpjWithoutRegistrationByCfopAndState)
{
    // Without a registration the buyer is 9, a non-contributor, on an interstate CFOP or in a
    // state such as SP, and 2, exempt, in SC; in both cases a final consumer. A registration makes
    // it 1 whatever the state.
    const struct {
        const char* cfop;
        const char* uf;
        const char* ie;
        bool teste;
        const char* indIeDest;
        const char* indFinal;
    } casos[] = {
        {"6.102", "SC", "", false, "9", "1"},          {"5.102", "SC", "", false, "2", "1"},
        {"5.102", "SP", "", false, "9", "1"},          {"5.102", "RS", "1234", false, "1", "0"},
        {"5.102", "SP", "1234", true, "1", "1"}, // the test environment's states take the CNPJ as a final consumer
        {"5.102", "SC", "1234", true, "1", "0"},
    };
    for (const auto& c : casos) {
        // Starts the case on fresh tables, since the previous one also used key 9.
        reg.OpenFile();
        // A town of the state: one the IBGE list does not hold there stops the document.
        const char* cidade = QLatin1String(c.uf) == QLatin1String("SC") ? "Joinville" : QLatin1String(c.uf) == QLatin1String("SP") ? "Campinas" : "Pelotas";
        documento({{"cfop_not", c.cfop}, {"uf_not", c.uf}, {"IE_not", c.ie}, {"mun_not", cidade}});
        produto();
        QVariantMap config = configuracao();
        // The same 100 that stands for the test environment in the whole-document tests.
        if (c.teste) config.insert(QStringLiteral("NRO_COPIAS2"), 100);
        const TextoNota t = escreve9(config);
        ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
        // valores returns every value of a key in the order written, so comparing with a list of
        // one also checks that the key appears once.
        EXPECT_EQ(valores(t, QStringLiteral("indIeDest")), QStringList{c.indIeDest}) << c.cfop << c.uf << c.ie;
        EXPECT_EQ(valores(t, QStringLiteral("indFinal")), QStringList{c.indFinal}) << c.cfop << c.uf << c.ie;
    }
}

TEST_F(TextoNfeRegras, TimeZoneMovesTheEmissionAndForwardAlsoTheExit)
{
    // The issue time is 10:00:07. One hour back gives 09:00:07 and leaves the exit alone. One hour
    // forward adds 3599 seconds, not 3600, to both: 10:00:07 becomes 11:00:06 and 08:30:00 becomes
    // 09:29:59. The date 30/12/1899 is day zero of a Delphi date and counts as no exit, like an
    // empty text.
    const struct {
        int fuso;
        const char* saida;
        const char* dhemi;
        const char* dhsaient; // "" when no exit is written
    } casos[] = {
        {-1, "06/03/2024", "2024-03-05T09:00:07", "2024-03-06T08:30:00"},
        {1, "06/03/2024", "2024-03-05T11:00:06", "2024-03-06T09:29:59"},
        {0, "30/12/1899", "2024-03-05T10:00:07", ""},
        {-1, "", "2024-03-05T09:00:07", ""},
    };
    for (const auto& c : casos) {
        reg.OpenFile();
        // The hour is filled in even in the cases without an exit date: an hour alone must not
        // produce an exit.
        documento({{"dat_sai_not", c.saida}, {"hora_sai_not", "08:30"}});
        produto();
        QVariantMap config = configuracao();
        config.insert(QStringLiteral("FUSO_HORARIO"), c.fuso);
        const TextoNota t = escreve9(config);
        ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
        EXPECT_EQ(valores(t, QStringLiteral("dhemi")), QStringList{c.dhemi}) << c.fuso << c.saida;
        // An empty list means the key is absent, which is not the same as a key written with an
        // empty value.
        EXPECT_EQ(valores(t, QStringLiteral("dhsaient")), *c.dhsaient ? QStringList{c.dhsaient} : QStringList()) << c.fuso << c.saida;
    }
}

TEST_F(TextoNfeRegras, TheRandomCodeHasEightDigitsAndIsNeverTheNumberNorARefusedOne)
{
    // A refused code moves up by one. November 11th at 00:18:31 is second 1111, which gives
    // 11111111 and so 11111112. January 23rd at 01:16:07 is second 4567, which gives 01234567 and
    // so 01234568.
    const struct {
        QDateTime quando;
        const char* numero;
        int reenvio;
        const char* cnf;
    } casos[] = {
        {agora(), "90", 0, "03056007"},             // month, day and the seconds' last four digits
        {agora(), "3056007", 0, "03056008"},        // the clock's code is the document's number
        {QDateTime(QDate(2024, 11, 11), QTime(0, 18, 31)), "90", 0, "11111112"}, // all one digit
        {QDateTime(QDate(2024, 1, 23), QTime(1, 16, 7)), "90", 0, "01234568"},   // a run of digits (01234567)
        {agora(), "90", 3056007, "03056007"},       // a resend keeps the code, eight digits
    };
    for (const auto& c : casos) {
        reg.OpenFile();
        documento({{"nro_not", c.numero}});
        produto();
        vk::nfe::OpcoesTexto opcoes;
        // 0 means there is no code to repeat, and the writer makes one from the clock.
        opcoes.codigoAleatorio = c.reenvio;
        const TextoNota t = escreve(9, configuracao(), opcoes, c.quando);
        ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
        // Compared as text because the leading zero counts: the number 3056007 is written with
        // eight digits.
        EXPECT_EQ(valores(t, QStringLiteral("cnf")), QStringList{QLatin1String(c.cnf)}) << c.numero << c.reenvio;
    }
}

TEST_F(TextoNfeRegras, DiscountSharedOverThreeEqualItemsLeavesTheRemainderToTheLast)
{
    // 10.00 over three equal items is 3.33, 3.33 and 3.34; 0.10 is 0.03, 0.03 and 0.04. Rounding
    // each share on its own would give 9.99 and 0.09, and the items would no longer add up to the
    // total.
    documento({{"vlr_desc_not", "10.00"}, {"vlr_fre_not", "0.10"}});
    for (int i = 1; i <= 3; ++i) produto({{"nro_item", i}});
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok());
    // The document's own total first ([ICMStot] stands before the items), then each item's share.
    EXPECT_EQ(valores(t, QStringLiteral("vdesc")), (QStringList{"10.00", "3.33", "3.33", "3.34"}));
    // Three values and not four: valores tells upper from lower case, and the total's key is
    // spelled differently from the items' vFrete.
    EXPECT_EQ(valores(t, QStringLiteral("vFrete")), (QStringList{"0.03", "0.03", "0.04"}));
}

TEST_F(TextoNfeRegras, AnItemsOwnDiscountStopsTheSharingOfTheDiscountButNotOfTheFreight)
{
    // With two items the products total has to be 200.00, or the freight of 10.00 would not split
    // into 5.00 and 5.00.
    documento({{"vlr_desc_not", "10.00"}, {"vlr_fre_not", "10.00"}, {"vlr_tot_pro_not", "200.00"}});
    // One item with a discount of its own is enough to set aside the header's 10.00, for the
    // second item too.
    produto({{"vlr_desconto", 4.0}});
    produto();
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok());
    // The total is the sum of the items' discounts (the first item's own; the second has none).
    EXPECT_EQ(valores(t, QStringLiteral("vdesc")), (QStringList{"4.00", "4.00"}));
    // The freight has no value on either item, so it is still shared.
    EXPECT_EQ(valores(t, QStringLiteral("vFrete")), (QStringList{"5.00", "5.00"}));
}

TEST_F(TextoNfeRegras, EndedNcmIsWrittenAsZerosFromItsLastDay)
{
    documento();
    produto({{"cod_ncm", "02109900"}});
    // The clock decides, not the document's date: Dat_emi_not stays at 05/03/2024 in both calls
    // and only the time given to the writer moves from June 29th to June 30th.
    EXPECT_EQ(valores(escreve9(configuracao(), QDateTime(QDate(2018, 6, 29), QTime(12, 0))), QStringLiteral("ncm")),
              QStringList{"02109900"});
    EXPECT_EQ(valores(escreve9(configuracao(), QDateTime(QDate(2018, 6, 30), QTime(12, 0))), QStringLiteral("ncm")),
              QStringList{"00000000"});
}

TEST_F(TextoNfeRegras, VehicleOnlyWithAPlateOfSevenCharacters)
{
    // Blanks are taken out before the length is counted, but a hyphen is not: ABC 1234 becomes
    // seven characters and ABC-1234 remains eight. An interstate CFOP on the item leaves the
    // vehicle out even with a good plate.
    const struct {
        const char* placa;
        const char* cfop;
        bool veiculo;
    } casos[] = {{"ABC-1234", "5102", false}, {"ABC 1234", "5102", true}, {"ABC1234", "5102", true}, {"ABC1234", "6102", false}};
    for (const auto& c : casos) {
        reg.OpenFile();
        // The document keeps its in-state CFOP in all four cases; the one that varies is the
        // item's.
        documento({{"t_fre_ct_not", "1"}, {"t_pla_vei_not", c.placa}, {"t_uf_vei_not", "SC"}});
        produto({{"cfop_item", c.cfop}});
        const TextoNota t = escreve9();
        EXPECT_EQ(temGrupo(t, QStringLiteral("[Veictransp]")), c.veiculo) << c.placa << c.cfop;
        if (c.veiculo) {
            EXPECT_EQ(valores(t, QStringLiteral("placa")), QStringList{"ABC1234"});
        }
    }
}

TEST_F(TextoNfeRegras, NfceInstalmentsTakeTheirOwnNumbers)
{
    // The counter's payment rows (tag, value, a "TROCO" row) are the NFC-e's payments, one
    // group each, never billing instalments; what was paid less the change is the document's value.
    documento({{"Modelo", 65}, {"cnpj_not", ""}, {"nom_not", ""}});
    produto({{"vlr_uni_pro", "300"}, {"sub_tot_pro", "300.00"}});
    // Three payments of 100.00 less 100.00 of change leave 200.00, which does not cover the 300.00
    // of the document, so the first attempt must fail.
    for (const char* n : {"pgt-nfce-CREDLOJA", "pgt-nfce-CREDLOJA", "pgt-nfce-DINHEIRO", "TROCO"})
        linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 4, 5)}, {"nro_fat", n}, {"valor_fat", 100.0}});
    TextoNota t = escreve9();
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.erro->campo, QStringLiteral("Pagamentos"));
    // A fourth payment brings it to 400.00 less 100.00, the document's 300.00, and the same tables
    // can now be written.
    linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 4, 5)}, {"nro_fat", "pgt-nfce-PIX"}, {"valor_fat", 100.0}});
    t = escreve9();
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    EXPECT_TRUE(valores(t, QStringLiteral("ndup")).isEmpty());
    EXPECT_FALSE(temGrupo(t, QStringLiteral("[Fat]")));
    // The end of the tag gives the payment code: CREDLOJA 05, DINHEIRO 01, PIX 17. The two equal
    // rows stay two payments, in the order of the table, and TROCO is not one of them but the
    // value of vTroco.
    EXPECT_EQ(valores(t, QStringLiteral("tPag")), (QStringList{"05", "05", "01", "17"}));
    EXPECT_EQ(valores(t, QStringLiteral("vTroco")), QStringList{"100.00"});
    EXPECT_EQ(valores(t, QStringLiteral("indPag")), QStringList(4, QStringLiteral("0")));
    // With neither a name nor a document the consumer's group is left out altogether.
    EXPECT_FALSE(temGrupo(t, QStringLiteral("[dest]")));
}

TEST_F(TextoNfeRegras, TheBillIsTheSumOfItsInstalmentsToTheCent)
{
    documento();
    produto();
    // Thirty instalments of 10.11 to 10.40: 307.65, not a sum a double would have to round.
    for (int k = 1; k <= 30; ++k)
        linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 4, 5).addMonths(k)}, {"nro_fat", QString::number(k)},
                              {"valor_fat", vk::Decimal::fromUnits(1010 + k, 2)}});
    // The products are 300.00 while the instalments add up to 307.65: the bill follows the
    // instalments, not the document's total.
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(valores(t, QStringLiteral("vOrig")), QStringList{"307.65"});
    EXPECT_EQ(valores(t, QStringLiteral("vLiq")), QStringList{"307.65"});
    const QStringList parcelas = valores(t, QStringLiteral("vdup"));
    // An assertion that ends the test, so that front and back below are never called on an empty
    // list.
    ASSERT_EQ(parcelas.size(), 30);
    EXPECT_EQ(parcelas.front(), QStringLiteral("10.11"));
    EXPECT_EQ(parcelas.back(), QStringLiteral("10.40"));
}

TEST_F(TextoNfeRegras, TheExclusionFileLeavesOutTheBillingDiscount)
{
    documento();
    produto();
    linha(reg.tblFatura, {{"nota", 9}, {"data", QDate(2024, 4, 5)}, {"nro_fat", "1"}, {"valor_fat", 300.0}});
    // The key is there before the exclusion, so its absence further down can be put down to the
    // file alone.
    EXPECT_EQ(valores(escreve9(), QStringLiteral("vDesc")), QStringList{"0.00"});

    QTemporaryDir pasta;
    QFile f(pasta.filePath(QStringLiteral("Exclui_rotulo_NFE.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The group and the key are written in other cases than the document's [Fat] and vDesc, and
    // still match.
    f.write("[FAT]=Vdesc\r\n");
    // Closed so that the line is on disk before the writer looks for it.
    f.close();
    // The writer looks for the file in the program folder while it is being constructed, so the
    // folder has to be set before that. The path ends with a slash.
    vk::os::setProgramFolder(pasta.path() + QLatin1Char('/'));
    vk::nfe::EscritorTextoNfe escritor(*nfe, *ibge, [] { return agora(); });
    // The setting belongs to the program and not to the writer, so it is cleared at once, ahead of
    // the assertions that could end the test. The exclusions already read stay in the writer.
    vk::os::setProgramFolder(QString());
    EXPECT_TRUE(escritor.exclusaoAtiva());
    const TextoNota t = escritor.escreve(reg, 9, configuracao());
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(valores(t, QStringLiteral("vDesc")).isEmpty());
    // Only the discount line goes; the net value of the bill is written as before.
    EXPECT_EQ(valores(t, QStringLiteral("vLiq")), QStringList{"300.00"});
}

TEST_F(TextoNfeRegras, MonoPhaseTotalsAreTheSumsOfWhatTheItemsWrite)
{
    documento();
    // In these groups the tax is a quantity times an amount per unit: 100.5 x 1.2571 is 126.34.
    // CST 53, deferred, gives 20.25 x 1.2571 = 25.46, and CST 61, withheld earlier, gives 10 x
    // 0.9456 = 9.46.
    produto({{"st_pro", "002"}, {"bc_icms_s", 100.5}, {"icm_pro_st", 1.2571}});
    produto({{"st_pro", "053"}, {"bc_icms_s", 20.25}, {"icm_pro_st", 1.2571}});
    produto({{"st_pro", "061"}, {"bc_icms_s", 10.0}, {"icm_pro_st", 0.9456}});
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok());
    // The item's key and the total's qBCMono differ by one capital letter, and in decimals too:
    // three on the items, two on the total.
    EXPECT_EQ(valores(t, QStringLiteral("qbcMono")), (QStringList{"100.500", "20.250"}));
    // The totals first, then what the items write.
    EXPECT_EQ(valores(t, QStringLiteral("vIcmsMono")), (QStringList{"126.34", "126.34"})); // CST 53 writes its own key
    EXPECT_EQ(valores(t, QStringLiteral("qBCMono")), QStringList{"120.75"}); // both items' quantities
    EXPECT_EQ(valores(t, QStringLiteral("vIcmsMonoDif")), QStringList{"25.46"});
    // The total and the one item of CST 61. It is kept apart from vIcmsMono, which therefore stays
    // at 126.34.
    EXPECT_EQ(valores(t, QStringLiteral("vIcmsMonoRet")), (QStringList{"9.46", "9.46"}));
    EXPECT_EQ(valores(t, QStringLiteral("qBCMonoRet")), QStringList{"10.00"});
}

TEST_F(TextoNfeRegras, ADocumentThatCannotBeWrittenAsItStandsGivesNoBytesAndNamesTheField)
{
    // Each case breaks one field of a document that is otherwise good. A freight with products of
    // zero has nothing to be shared over, 1435 has no colon, and the check mark does not exist in
    // Latin-1. The CNPJ ending in 62 should end in 61, and the one with letters has thirteen
    // characters instead of fourteen.
    const struct {
        QVariantMap nota;
        QVariantMap item;
        const char* campo;
    } casos[] = {
        {{{"vlr_desc_not", "-5,00"}}, {}, "vlr_desc_not"},
        {{{"dat_sai_not", "05/03/2024"}, {"hora_sai_not", "1435"}}, {}, "hora_sai_not"},
        {{{"Dat_emi_not", "2024-03-05"}}, {}, "Dat_emi_not"},
        {{{"vlr_tot_pro_not", "0"}, {"vlr_fre_not", "10.00"}}, {}, "vlr_tot_pro_not"},
        {{{"nro_not", "A90"}}, {}, "nro_not"},
        {{}, {{"sub_tot_pro", "-100.00"}}, "sub_tot_pro (item 1)"},
        {{{"nat_not", QString::fromUtf8("VENDA ✓")}}, {}, "natop"},
        // Values that cannot give a valid document, named in the user's words.
        {{{"mun_not", "Cidade Nenhuma"}}, {}, "Cidade do destinatário"},
        {{{"cnpj_not", "11.444.777/0001-62"}}, {}, "CNPJ/CPF do destinatário"},
        {{{"cnpj_not", "00.000.000/0000-00"}}, {}, "CNPJ/CPF do destinatário"},
        {{{"cnpj_not", "111.111.111-11"}}, {}, "CNPJ/CPF do destinatário"},
        {{{"cnpj_not", "12.ABC.345/01DE-3"}}, {}, "CNPJ/CPF do destinatário"},
        {{{"t_cnpj_not", "07.526.557/0001-01"}}, {}, "CNPJ/CPF do transportador"},
        {{{"t_qtd_not", "2,5"}}, {}, "Quantidade de volumes"},
        {{{"desc_porc_senar", "IPI_IS"}}, {{"cst_IPI", 7}}, "CST do IPI (item 1)"},
    };
    for (const auto& c : casos) {
        reg.OpenFile();
        documento(c.nota);
        produto(c.item);
        produto(); // a second item, so the first shares
        const TextoNota t = escreve9();
        ASSERT_FALSE(t.ok()) << c.campo;
        // A refused document leaves nothing that could be taken for a file.
        EXPECT_TRUE(t.bytes.isEmpty());
        EXPECT_EQ(t.erro->campo, QString::fromUtf8(c.campo));
        EXPECT_TRUE(t.erro->texto().contains(QStringLiteral("nota %1").arg(t.erro->numero))) << t.erro->texto().toStdString();
    }
}

TEST_F(TextoNfeRegras, FuelOfAnNfceWritesTheOriginAndThePumpFromTheSameFields)
{
    // On an NFC-e adc6 to adc9 are the pump: the reading goes into its nested group.
    documento({{"Modelo", 65}, {"cnpj_not", ""}, {"nom_not", ""}});
    // The mark in adc10 makes the adc fields fuel data. adc1 is a name followed by key=value parts
    // split by ^, with a decimal comma allowed; adc4 is the temperature, adc6 the pump, and adc8
    // and adc9 its readings before and after.
    produto({{"printAdc", true}, {"adc10", "123 VKQ E COMBUSTIVEL 123"}, {"adc1", "GLP^pGLP=50^pGNn=30^pGNi=20^vPart=1,5"},
             {"adc2", "210203001"}, {"adc4", "100,5"}, {"adc5", "RS"}, {"adc6", "43"}, {"adc7", "0"}, {"adc8", "100"}, {"adc9", "1234,5"},
             {"desc_anp", "GLP"}});
    TextoNota t = escreve9();
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[COMB]")));
    EXPECT_EQ(valores(t, QStringLiteral("QTEMP")), QStringList{"100.5000"});
    EXPECT_EQ(valores(t, QStringLiteral("pGlp")), QStringList{"50.0000"});
    EXPECT_EQ(valores(t, QStringLiteral("vPart")), QStringList{"1.50"});
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[encerrante]")));
    EXPECT_EQ(valores(t, QStringLiteral("nBomba")), QStringList{"43"});
    EXPECT_EQ(valores(t, QStringLiteral("vEncIni")), QStringList{"100.000"});
    EXPECT_EQ(valores(t, QStringLiteral("vEncFin")), QStringList{"1234.500"});
    // The origin's group must be missing, because the same four fields have been used for the
    // pump.
    EXPECT_FALSE(temGrupo(t, QStringLiteral("[origComb]")));
    // The adc texts must not also come out as the item's additional information.
    EXPECT_TRUE(valores(t, QStringLiteral("infadprod")).isEmpty());

    // On an NF-e they are the origin, nested too; a temperature and a biodiesel share of 0 are
    // left out (the layout refuses 0), as is a pump without a reading.
    reg.OpenFile();
    documento();
    // The same values read as an origin: adc6 is the state code 43 and adc8 its share of 100 %.
    // adc9 is 0 here, so there is no final reading.
    produto({{"printAdc", true}, {"adc10", "123 VKQ E COMBUSTIVEL 123"}, {"adc2", "320102001"}, {"adc4", "0"}, {"adc5", "RS"},
             {"adc6", "43"}, {"adc7", "0"}, {"adc8", "100"}, {"adc9", "0"}, {"desc_anp", "GASOLINA C COMUM"}});
    t = escreve9();
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[origComb]")));
    EXPECT_EQ(valores(t, QStringLiteral("cUFOrig")), QStringList{"43"});
    EXPECT_EQ(valores(t, QStringLiteral("pOrig")), QStringList{"100.0000"});
    EXPECT_TRUE(valores(t, QStringLiteral("QTEMP")).isEmpty());
    EXPECT_TRUE(valores(t, QStringLiteral("pBio")).isEmpty());
    EXPECT_FALSE(temGrupo(t, QStringLiteral("[encerrante]")));
}

TEST_F(TextoNfeRegras, VehicleDeliveredToTheBuyerWritesItsGroupAndTheDeliveryPlace)
{
    // The address is given because the delivery place is written from it.
    documento({{"end_not", "Av. Brasil"}, {"bai_not", "Centro"}, {"cep_not", "96010-000"}});
    // The parts are taken by position: the chassis is the second of adc2 and the colour's name
    // comes from adc3. A part missing at the end gives an empty value, not an error.
    produto({{"printAdc", true}, {"adc10", "123 VKQ E VEICULO 123"}, {"adc2", "2^9BWZZZ377VT004251^1"}, {"adc3", "PRATA^100"},
             {"adc6", "1^06^1^N^1^123456"}});
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok());
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[veicProd]")));
    EXPECT_EQ(valores(t, QStringLiteral("chassi")), QStringList{"9BWZZZ377VT004251"});
    EXPECT_EQ(valores(t, QStringLiteral("xCor")), QStringList{"PRATA"});
    EXPECT_EQ(valores(t, QStringLiteral("tpRest")), QStringList{""}); // a part the text does not have
    ASSERT_TRUE(temGrupo(t, QStringLiteral("[entrega]")));
    // cmun also appears in groups that come earlier, so the delivery's is the last one; 4314407 is
    // the IBGE code of Pelotas.
    EXPECT_EQ(valores(t, QStringLiteral("cmun")).last(), QStringLiteral("4314407"));
    EXPECT_TRUE(valores(t, QStringLiteral("infadprod")).isEmpty());
}

TEST_F(TextoNfeRegras, IndirectExportTakesTheLastReferencedKey)
{
    // A buyer abroad: an operation with another country names it by its foreign document.
    documento({{"cfop_not", "7.101"}, {"nfp_ref", 1}, {"ser_nfp_ref", "memo"}, {"cod_pais", 5860}, {"nome_pais", "PARAGUAI"},
               {"cnpj_not", "AB1234567"}, {"IE_not", ""}, {"uf_not", "EX"}, {"mun_not", "EXTERIOR"},
               {"notas_refer", QByteArray("REFNFE^" + kChaveFilial2.toLatin1() + "^1\nREFNFE^" + kChaveNfe.toLatin1() + "^1\nOUTRO^1^1")}});
    // Only this item has an export registration, so nre is written once, while both items get a
    // key and a quantity.
    produto({{"qtd_pro", "2"}, {"vlr_uni_pro", "50"}, {"NRE", 123.0}});
    produto();
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok());
    // Both REFNFE lines are references, in the order of the memo, and the OUTRO line is passed
    // over. Each item then takes the later of the two keys, kChaveNfe. The lines end in a bare
    // line feed here and the marker is in lower case.
    EXPECT_EQ(valores(t, QStringLiteral("refNfe")), (QStringList{kChaveFilial2, kChaveNfe}));
    EXPECT_EQ(valores(t, QStringLiteral("chnfe")), (QStringList{kChaveNfe, kChaveNfe}));
    EXPECT_EQ(valores(t, QStringLiteral("nre")), QStringList{"123"});
    EXPECT_EQ(valores(t, QStringLiteral("qexport")), (QStringList{"2.0000", "1.0000"}));
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[DETEXPORT]")));
    for (const QString& k : valores(t, QStringLiteral("chnfe"))) EXPECT_TRUE(chaveValida(k));
}

TEST_F(TextoNfeRegras, ImportEntryWritesTheDeclarationFromTheItemsImportLines)
{
    documento({{"cfop_not", "3.102"}, {"desc_senar", "IE"}, {"desc_comerc", "5.00"}, {"desp_staxa", "30.00"}, {"tpViaTransporte", 1},
               {"tpIntermedio", 1}, {"cod_pais", 1600}, {"nome_pais", "CHINA"}, {"cnpj_not", "CN913301008"}, {"IE_not", ""},
               {"uf_not", "EX"}, {"mun_not", "EXTERIOR"}});
    // The two items are 100.00 and 200.00 of the 300.00 total, which gives the proportions for the
    // shared amount of 30.00. The import duty is on this one alone.
    produto({{"cfop_item", "3102"}, {"nro_item", 1}, {"vlr_ii", 5.0}, {"cst_IPI", 3}});
    produto({{"cfop_item", "3102"}, {"nro_item", 2}, {"sub_tot_pro", "200.00"}, {"vlr_uni_pro", "200"}, {"cst_IPI", 3}});
    // The declaration is spread over several rows, each a list of key=value parts split by ^.
    // Their nota is 9001, the document's 9 times 1000 plus the item's 1.
    for (const char* l : {"NDI=1234567890^dDi=01/02/2024^dDes=03/02/2024^nAdc=1^nSeq=1", "LD=Porto de Santos^uf=SP", "CEXP=EXP01",
                          "CFAB=FAB01"})
        linha(reg.tblObsCorpo, {{"nota", 9001}, {"observacao", l}});
    // An imported item without its declaration has no dates: the document stops there.
    const TextoNota semDeclaracao = escreve9();
    ASSERT_FALSE(semDeclaracao.ok());
    EXPECT_EQ(semDeclaracao.erro->campo, QStringLiteral("NDI= (item 2)"));
    // Completes item 2 through the key 9002. The lower-case ndi= is recognised like the NDI= of
    // item 1.
    linha(reg.tblObsCorpo, {{"nota", 9002}, {"observacao", "ndi=2222222222^dDi=01/02/2024^dDes=04/02/2024^nAdc=2^nSeq=1"}});
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    EXPECT_EQ(valores(t, QStringLiteral("ndi")), (QStringList{"1234567890", "2222222222"}));
    // Dates come in as day/month/year and go out in ISO order. value(0) gives an empty text when
    // the list is empty, so a missing key fails the comparison instead of crashing the run.
    EXPECT_EQ(valores(t, QStringLiteral("ddi")).value(0), QStringLiteral("2024-02-01"));
    EXPECT_EQ(valores(t, QStringLiteral("dDesemb")).value(0), QStringLiteral("2024-02-03"));
    EXPECT_EQ(valores(t, QStringLiteral("xLocDesemb")).value(0), QStringLiteral("Porto de Santos"));
    // RS is not in the import lines: their uf=SP is the state of the clearance.
    EXPECT_EQ(valores(t, QStringLiteral("ufTerceiro")).value(0), QStringLiteral("RS"));
    EXPECT_EQ(valores(t, QStringLiteral("vafrmm")), (QStringList{"10.00", "20.00"})); // 30.00 over 100 and 200 of 300
    EXPECT_EQ(valores(t, QStringLiteral("vIOF")), (QStringList{"0.00", "0.00"}));
    EXPECT_EQ(valores(t, QStringLiteral("vii")), QStringList{"5.00"});
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[IPINT]")));
}

TEST_F(TextoNfeRegras, LotsOfAMedicineWriteTheirGroupAndTheLotText)
{
    documento();
    // The lots are found through the document, cod_mer and nro_item, so these two must match the
    // row of tblLotesMed. The mark in adc10 is what asks for them.
    produto({{"printAdc", true}, {"adc10", "123 VKQ [LOTES VENDA] 123"}, {"cod_mer", 77}, {"nro_item", 1}});
    linha(reg.tblLotesMed, {{"nota", 9}, {"cod_mer", 77}, {"nro_item", 1}, {"nLote", "L1"}, {"qLote", 10.0}, {"dFab", QDate(2024, 1, 1)},
                            {"dVal", QDate(2025, 1, 1)}, {"vpmc", 12.5}, {"tipo_lote", "[MED]"}});
    // A medicine without its ANVISA code cannot be written.
    const TextoNota semAnvisa = escreve9();
    ASSERT_FALSE(semAnvisa.ok());
    EXPECT_EQ(semAnvisa.erro->campo, QString::fromUtf8("Código ANVISA do medicamento (item 1)"));
    // The table has one row and it is still the current one, so no search is needed before editing
    // it.
    reg.tblLotesMed.Edit();
    reg.tblLotesMed.FieldByName(QStringLiteral("cProdAnvisa")).setValue(QStringLiteral("1234567890123"));
    reg.tblLotesMed.Post();
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    // The lot in the traceability group, the medicine's own group after it.
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[rastro]")));
    EXPECT_TRUE(temGrupo(t, QStringLiteral("[MED]")));
    EXPECT_EQ(valores(t, QStringLiteral("qLote")), QStringList{"10.000"});
    EXPECT_EQ(valores(t, QStringLiteral("dVal")), QStringList{"2025-01-01"});
    EXPECT_EQ(valores(t, QStringLiteral("cProdANVISA")), QStringList{"1234567890123"});
    EXPECT_EQ(valores(t, QStringLiteral("vPMC")), QStringList{"12.50"});
    // The item's text repeats the lot for the reader, in another form than the group: quantity 10
    // and not 10.000, and the date as day/month/year.
    EXPECT_EQ(valores(t, QStringLiteral("infadprod")), QStringList{"Lote: L1 Qtd: 10 Val: 01/01/2025|||"});
}

TEST_F(TextoNfeRegras, ExpensesTaxedAtTheDocumentsRateGoIntoTheIcmsGroups)
{
    // With the setting on, an exempt item with 10.00 of freight turns into [ICMS90], with the
    // freight alone as base and the document's 12 %: 1.20. Its bc_icms of 100.00 is not used. With
    // the setting off it stays in [ICMS40] at zero.
    const struct {
        const char* cst;
        double frete, desconto;
        bool somaDespesas;
        const char* grupo;
        const char* vbc; // the item's, then the document's ICMS base
        const char* vicms;
    } casos[] = {
        // The document's totals are the sums of the items' groups.
        {"040", 10, 0, true, "[ICMS90]", "10.00|10.00", "1.20|1.20"},
        {"040", 10, 0, false, "[ICMS40]", "0.00", "0.00"},
        // The discount beyond the freight makes the expense negative: no value in the group.
        {"040", 10, 20, true, "[ICMS40]", "0.00", "0.00"},
        // The freight joins the item's base at the item's rate: 18 % of 110.00.
        {"000", 10, 0, true, "[ICMS00]", "110.00|110.00", "19.80|19.80"},
    };
    for (const auto& c : casos) {
        reg.OpenFile();
        reg.SomaDespesasNoIcms = c.somaDespesas;
        documento({{"desc_porc_cota", "12.00"}, {"base_icm_not", "100.00"}, {"vlr_icm_not", "12.00"}});
        // The freight and the discount are the item's own, so nothing is shared out from the
        // header.
        produto({{"st_pro", c.cst}, {"bc_icms", 100.0}, {"icm_pro", "18"}, {"vlr_frete", c.frete}, {"vlr_desconto", c.desconto}});
        const TextoNota t = escreve9();
        ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
        EXPECT_TRUE(temGrupo(t, QString::fromLatin1(c.grupo))) << c.cst << c.somaDespesas;
        // [ICMStot] comes before the items: its values stand first.
        QStringList vbc = valores(t, QStringLiteral("vbc")), vicms = valores(t, QStringLiteral("vicms"));
        // Puts the document's total after the item's value, to match the order of the expected
        // text. With a single value the move changes nothing, which is how the [ICMS40] cases
        // pass.
        vbc.move(0, vbc.size() - 1);
        vicms.move(0, vicms.size() - 1);
        EXPECT_EQ(vbc.join(QLatin1Char('|')), QString::fromLatin1(c.vbc)) << c.cst << c.frete << c.desconto << c.somaDespesas;
        EXPECT_EQ(vicms.join(QLatin1Char('|')), QString::fromLatin1(c.vicms)) << c.cst << c.frete << c.desconto << c.somaDespesas;
    }
    reg.SomaDespesasNoIcms = true;
}

TEST_F(TextoNfeRegras, ReadyMadeCodesAndServiceListItems)
{
    documento({{"finalidade_nfe", 2}});
    // With code 99 the bc_icms field is the ICMS value itself: 5.40 is written with base and rate
    // at zero. The FCP of 1.00 must not appear, as the document is complementary.
    produto({{"st_pro", "099"}, {"bc_icms", 5.4}, {"vlr_fcp", 1.0}});
    // Code 98 gives an [ICMS10] group from the fields given: 50.00 at 15 % is 7.50.
    produto({{"st_pro", "098"}, {"adc1", "10"}, {"adc2", "7,5"}, {"bc_icms", 50.0}, {"icm_pro", "15"}});
    // The service code 701 is padded and written as 07.01. The ISS base of 100.00 is also the
    // value of the services.
    produto({{"st_pro", "000"}, {"iss_aliq", 2.0}, {"iss_vbc", 100.0}, {"iss_clisTserv", 701.0}});
    const TextoNota t = escreve9();
    ASSERT_TRUE(t.ok()) << t.erro->texto().toStdString();
    const QString texto = QString::fromLatin1(t.bytes);
    // The layout of a line inside a nested group: eight blanks, the key padded to fifteen
    // characters and a CRLF ending.
    const QString sp = QStringLiteral("        %1 = %2\r\n");
    // Within this test the name hides the fixture's linha, which adds table rows.
    const auto linha = [&](const char* chave, const char* valor) { return sp.arg(QString::fromLatin1(chave).leftJustified(15), QLatin1String(valor)); };
    // Compared as one block, so the order of the keys counts. Ending on the next [det] also proves
    // that nothing follows vicms, the FCP keys included.
    EXPECT_TRUE(texto.contains(QStringLiteral("      [ICMS90]\r\n") + linha("orig", "0") + linha("cst", "90") + linha("modbc", "3")
                               + linha("vbc", "0.00") + linha("picms", "0.00") + linha("vicms", "5.40") + QStringLiteral("\r\n[det]")));
    EXPECT_TRUE(texto.contains(QStringLiteral("      [ICMS10]\r\n") + linha("orig", "0") + linha("modbc", "3") + linha("cst", "10")
                               + linha("vbc", "50.00") + linha("picms", "15.00") + linha("vicms", "7.50") + linha("modbcST", "3")));
    EXPECT_TRUE(valores(t, QStringLiteral("vFcp")) == QStringList{"0.00"}); // complementary: no poverty-fund keys
    EXPECT_EQ(valores(t, QStringLiteral("cListServ")), QStringList{"07.01"});
    EXPECT_EQ(valores(t, QStringLiteral("vServ")), QStringList{"100.00"});
    // Only items that count in the total (indTot 1) and are no service: the two ready-made ones
    // (codes 99 and 98) do not count, the third is a service.
    EXPECT_EQ(valores(t, QStringLiteral("vprod")).first(), QStringLiteral("0.00"));
}

// The file read back as the authority adds it up: each total of [ICMStot] and the sum of its key
// over the item groups, vprod only of the items with indTot 1 and no service group.
struct TotaisLidos {
    // Both maps use the total's key in lower case. total is what the file states and itens is what
    // its item lines add up to; a total that the file does not state is missing from the first and
    // still present, at zero, in the second.
    QMap<QString, vk::Decimal> total, itens;
};
// Reads the text from top to bottom, keeping the current group and opening an item at each [det].
// Keys and groups are put in lower case first, since the file spells the same key in several ways.
TotaisLidos totaisLidos(const TextoNota& t)
{
    // Total key -> the item group (its name's start) and the item key it sums.
    static const QMap<QString, QPair<QString, QString>> somas = {
        {"vprod", {"prod", "vprod"}},    {"vfrete", {"prod", "vfrete"}}, {"vseg", {"prod", "vseg"}},
        {"vdesc", {"prod", "vdesc"}},    {"voutro", {"prod", "voutro"}}, {"vbc", {"icms", "vbc"}},
        {"vicms", {"icms", "vicms"}},    {"vbcst", {"icms", "vbcst"}},   {"vst", {"icms", "vicmsst"}},
        {"vipi", {"ipitrib", "vipi"}},   {"vfcp", {"icms", "vfcp"}},     {"vfcpst", {"icms", "vfcpst"}}};
    TotaisLidos r;
    // conta and servico are known only once the whole item has been read, so the values are
    // gathered per item and added up at the end.
    struct Item {
        QMap<QString, vk::Decimal> v;
        bool conta = false, servico = false;
    };
    QList<Item> itens;
    QString grupo;
    for (const QByteArray& l : t.bytes.split('\n')) {
        // Trimming removes the indent and also the carriage return that splitting on the line feed
        // leaves behind.
        const QString linha = QString::fromLatin1(l).trimmed();
        if (linha.startsWith(QLatin1Char('['))) {
            grupo = linha.mid(1, linha.size() - 2).toLower();
            if (grupo == QLatin1String("det")) itens.append(Item{});
            if (grupo == QLatin1String("issqn")) itens.last().servico = true;
            continue;
        }
        // The key ends at the first equals sign and the value is the rest of the line, so a value
        // may contain one itself.
        const QString chave = linha.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString valor = linha.section(QLatin1Char('='), 1).trimmed();
        if (grupo == QLatin1String("icmstot") && somas.contains(chave)) r.total[chave] = vk::Decimal::parse(valor);
        // Before the first [det] there is no item to add to. This also keeps the lines of
        // [icmstot], whose name starts with icms like the item groups, out of the item sums.
        if (itens.isEmpty()) continue;
        if (grupo == QLatin1String("prod") && chave == QLatin1String("indtot")) itens.last().conta = valor == QLatin1String("1");
        // Matching on the start of the name covers all the ICMS groups, whichever the CST. The
        // destination's sharing group starts the same way and is excluded by name, since it is not
        // part of these totals.
        for (auto s = somas.begin(); s != somas.end(); ++s)
            if (grupo.startsWith(s->first) && grupo != QLatin1String("icmsufdest") && chave == s->second)
                itens.last().v[s.key()] += vk::Decimal::parse(valor);
    }
    // Every sum starts at zero, so a total without matching item lines is still compared, and must
    // be zero.
    for (const QString& k : somas.keys()) r.itens[k] = vk::Decimal();
    for (const Item& i : itens)
        for (auto v = i.v.begin(); v != i.v.end(); ++v)
            if (v.key() != QLatin1String("vprod") || (i.conta && !i.servico)) r.itens[v.key()] += v.value();
    return r;
}

TEST_F(TextoNfeRegras, EachTotalIsTheSumOfTheItemLinesAsWrittenNotTheRoundedSum)
{
    // Rounding per item and rounding the sum give different cents. 10.005 is written as 10.01
    // three times, hence 30.03. ICMS of 18 % on 10.25 is 1.845, or 1.85 on each of three items:
    // 5.55, against 5.54 for 18 % of 30.75.
    const struct {
        const char* caso;
        QVariantMap nota;
        QList<QVariantMap> itens;
        const char* chave; // one total checked by its value too
        const char* valor;
    } casos[] = {
        // Each item's value rounds up on its own: 3 x 10.01, not 30.015 rounded.
        {"products of three decimals", {}, {{{"vlr_uni_pro", "10.005"}, {"sub_tot_pro", "10.005"}}, {{"vlr_uni_pro", "10.005"}, {"sub_tot_pro", "10.005"}},
          {{"vlr_uni_pro", "10.005"}, {"sub_tot_pro", "10.005"}}}, "vprod", "30.03"},
        // Shared amounts with a remainder left to the last item.
        {"shared discount and freight", {{"vlr_desc_not", "10.00"}, {"vlr_fre_not", "0.10"}, {"vlr_seg_not", "0.05"}, {"vlr_out_not", "1.00"}},
         {{}, {}, {}}, "vdesc", "10.00"},
        // The ICMS of each item rounded to the cent, and the ST groups.
        {"icms per item", {}, {{{"st_pro", "000"}, {"bc_icms", 10.25}, {"icm_pro", "18"}}, {{"st_pro", "000"}, {"bc_icms", 10.25}, {"icm_pro", "18"}},
          {{"st_pro", "010"}, {"bc_icms", 10.25}, {"icm_pro", "18"}, {"bc_icms_s", 13.33}, {"icm_pro_st", 18.0}}}, "vbc", "30.75"},
        // An item outside the total (code 99) and a service add no products value.
        {"outside the total", {}, {{{"st_pro", "099"}, {"bc_icms", 5.4}}, {}, {{"iss_aliq", 2.0}, {"iss_vbc", 100.0}, {"iss_clisTserv", 701.0}}},
         "vprod", "100.00"},
    };
    for (const auto& c : casos) {
        reg.OpenFile();
        documento(c.nota);
        int k = 0;
        // The item is copied because nro_item is added to it and the table of cases is constant.
        for (QVariantMap i : c.itens) {
            i.insert(QStringLiteral("nro_item"), ++k);
            produto(i);
        }
        const TextoNota t = escreve9();
        ASSERT_TRUE(t.ok()) << c.caso << ": " << t.erro->texto().toStdString();
        const TotaisLidos l = totaisLidos(t);
        // A total missing from the file reads as -1, which no sum here gives, so an absent key
        // fails even where the items add up to zero.
        for (auto it = l.itens.begin(); it != l.itens.end(); ++it)
            EXPECT_EQ(l.total.value(it.key(), vk::Decimal(-1)), it.value()) << c.caso << ": " << it.key().toStdString();
        // Total and items could agree and both be wrong, so one total per case is also held
        // against a value worked out by hand.
        EXPECT_EQ(l.total.value(QString::fromLatin1(c.chave)), vk::Decimal::parse(QString::fromLatin1(c.valor))) << c.caso;
    }
}

} // namespace
