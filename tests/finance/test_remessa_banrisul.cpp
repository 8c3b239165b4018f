// Banrisul's remittance in CNAB 400 and CNAB 240 on the test's receivables database and a real
// folder, every field read at the position of Banrisul's public layouts (transcribed in
// tests/finance/layouts) and compared with what the bank must read; both wallet types; the day's
// nine names all taken.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Drives the exporter from settings to finished file: settings are stored, escolhe returns a
// context with the remittance key and file name, boleto adds slips under that key, and
// ExportaRemessa writes the file, whose lines are then compared by field or by column. The order
// matters, because slips need the key from the context, and the context already reflects the
// settings. SetUp stores a common base, and a test that needs other values overrides only those
// before it calls escolhe. State lives in the database and in the folder pasta, so files already
// there change the next name chosen.
class RemessaBanrisulTest : public RemessaBancosTest {
protected:
    void SetUp() override
    {
        RemessaBancosTest::SetUp();
        // A fatal assertion only leaves the function it stands in, so a failed base SetUp would
        // still return here. Without this check the settings would be written to a fixture that
        // was not fully prepared.
        if (HasFatalFailure()) return;
        // These settings are the base for the whole class. BAN_CNAB and BAN_TIPOCART are left out
        // on purpose of the defaults: the first test relies on their absence to get 400 columns
        // and wallet type 1. BAN_DAR must point at the test's folder, since the expected path is
        // built from it.
        ajuste({}, {{"BAN_ATIVO", QStringLiteral("SIM")},
                    {"BAN_NOME", QStringLiteral("Agropecuária Pampa")},
                    {"BAN_CC_FB", QStringLiteral("0010123456789")},
                    {"BAN_CNPJ", QStringLiteral("12.345.678/0001-95")},
                    {"BAN_DISTRIB", QStringLiteral("BANCO")},
                    {"BAN_AT", QStringLiteral("NAO")},
                    {"BAN_JA_MES", QStringLiteral("3")},
                    {"BAN_MA", QStringLiteral("2")},
                    {"BAN_PA", QStringLiteral("SIM")},
                    {"BAN_DP", QStringLiteral("5")},
                    {"BAN_COD_OFFICE_BANK", QStringLiteral("OFC123")},
                    {"BAN_DAR", pasta.path()}});
    }
};

// The name stored as "Agropecuária Pampa" must reach the file in capitals and without its accent.
// The CNAB 400 header and both CNAB 240 headers are compared with this one value, so it has to
// change together with BAN_NOME.
const QString kNome = E(QStringLiteral("AGROPECUARIA PAMPA"), 30);

} // namespace

// Covers the default format with two slips chosen to differ: one with a valid document and no
// discount, the other with an accented name, no document digits, a second instalment and a
// discount.
TEST_F(RemessaBanrisulTest, Cnab400SimpleWalletFieldByFieldAgainstTheBankLayout)
{
    int numero = 0;
    // The call comes before the slips because they need its Chave_Remessa, and numero, passed by
    // address, is handed on to ExportaRemessa.
    const ContextoBanco ctx = escolhe(Banrisul, {}, &numero);
    EXPECT_EQ(ctx.Cnab_Banrisul, 400); // an empty BAN_CNAB
    // The name carries the day as DDMMYYYY: 15 December 2026 gives Ban15122026.txt. The first file
    // of a day has no digit after the extension.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/Ban15122026.txt"));
    // The slip is tied to the remittance through its key. Title 500 with no instalment given is
    // expected in the file as 500-1, while the next slip, with instalment 2, becomes 501-2.
    boleto({.chave = 1, .banco = Banrisul, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("0000012345"), .valor = 10.0_dec, .titulo = QStringLiteral("500")});
    // An accented payer and a discount of 2,50 up to the due date.
    boleto({.chave = 2, .banco = Banrisul, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("João da Conceição"), .doc = QStringLiteral("isento"),
            .nn = QStringLiteral("0000012346"), .valor = 20.5_dec, .titulo = QStringLiteral("501"), .parcela = 2, .desconto = 2.5_dec});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // After a successful export the row holds F, the number of slips and their sum: 10.00 + 20.50
    // = 30.5. The 2.50 discount is not taken off.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|2|30.5|Ban15122026.txt")});

    // The expected columns come from the layout file, not from the exporter, so a field written
    // one column off fails here even if its value is right. An empty layout would leave nothing to
    // compare, hence the fatal check.
    const Layout layout = leLayout(QStringLiteral("banrisul-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("Ban15122026.txt")), 400);
    // One header, two details and one trailer. The check is fatal because the lines are indexed up
    // to l[3] below.
    ASSERT_EQ(l.size(), 4);
    // With the simple wallet the service code, processing type and office banking code stay blank,
    // even though BAN_COD_OFFICE_BANK is set to OFC123. The discount wallet test shows the same
    // columns filled.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"tipo_registro", QStringLiteral("0")}, {"codigo_remessa", QStringLiteral("1")}, {"literal_remessa", QStringLiteral("REMESSA")},
                     {"brancos_01", B(17)}, {"codigo_cedente", QStringLiteral("0010123456789")}, {"brancos_02", B(7)},
                     {"nome_empresa", kNome}, {"codigo_banco", QStringLiteral("041")}, {"nome_banco", QStringLiteral("BANRISUL")},
                     {"brancos_03", B(7)}, {"data_gravacao", QStringLiteral("151226")}, {"brancos_04", B(9)}, {"codigo_servico", B(4)},
                     {"brancos_05", B(1)}, {"tipo_processamento", B(1)}, {"brancos_06", B(1)}, {"codigo_office_banking", B(10)},
                     {"brancos_07", B(268)}, {"numero_sequencial", QStringLiteral("000001")}},
                    400);
    // Holds only what differs between the two payers; the loop spells out what they share. Amounts
    // are in cents without a separator, so 20.50 is 0000000002050 and the 2.50 discount is
    // 0000000000250. The discount date equals the due date, 100127, and is zero when there is no
    // discount.
    struct Pagador {
        QString nn, doc, valor, tipo, insc, nome, dataDesconto, desconto;
    } pagadores[] = {
        {QStringLiteral("0000012345"), QStringLiteral("500-1"), QStringLiteral("0000000001000"), QStringLiteral("01"),
         QStringLiteral("00012345678909"), QStringLiteral("ANA"), Z(6), Z(13)},
        // No document digits: type 99, "000" and blanks.
        {QStringLiteral("0000012346"), QStringLiteral("501-2"), QStringLiteral("0000000002050"), QStringLiteral("99"),
         QStringLiteral("000") + B(11), QStringLiteral("JOAO DA CONCEICAO"), QStringLiteral("100127"), QStringLiteral("0000000000250")},
    };
    for (int i = 0; i < 2; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // Interest is written as the rate, not as an amount: both slips expect 000000000300, that
        // is 3.00, although their values differ. The fine has one decimal place, so 2 % is 020,
        // and BAN_DP gives the 05 of the protest term. The last argument names the payer's
        // document number for the second slip only, since its value there is not all digits.
        confereRegistro(layout, "detalhe", l[1 + i],
                        {{"tipo_registro", QStringLiteral("1")}, {"brancos_01", B(16)}, {"codigo_cedente", QStringLiteral("0010123456789")},
                         {"brancos_02", B(7)}, {"identificacao_titulo_empresa", E(p.doc, 25)}, {"nosso_numero", p.nn},
                         {"mensagem_bloqueto", B(32)}, {"brancos_03", B(3)}, {"tipo_carteira", QStringLiteral("1")},
                         {"codigo_ocorrencia", QStringLiteral("01")}, {"seu_numero", E(p.doc, 10)}, {"vencimento", QStringLiteral("100127")},
                         {"valor", p.valor}, {"codigo_banco", QStringLiteral("041")}, {"brancos_04", B(5)},
                         {"tipo_documento", QStringLiteral("06")}, {"aceite", QStringLiteral("N")}, {"data_emissao", QStringLiteral("011226")},
                         // Protest (09), the fine's instruction 18, interest of 3 % a month.
                         {"instrucao_1", QStringLiteral("09")}, {"instrucao_2", QStringLiteral("18")}, {"codigo_mora", QStringLiteral("1")},
                         {"valor_juros", QStringLiteral("000000000300")}, {"data_desconto", p.dataDesconto}, {"valor_desconto", p.desconto},
                         {"valor_iof", Z(13)}, {"valor_abatimento", Z(13)}, {"tipo_inscricao_pagador", p.tipo},
                         {"numero_inscricao_pagador", p.insc}, {"nome_pagador", E(p.nome, 35)}, {"brancos_05", B(5)},
                         {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"brancos_06", B(7)},
                         {"percentual_multa", QStringLiteral("020")}, {"dias_multa", QStringLiteral("01")},
                         {"cep_pagador", QStringLiteral("90010150")}, {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)},
                         {"uf_pagador", QStringLiteral("RS")}, {"brancos_07", B(18)}, {"prazo_protesto", QStringLiteral("05")},
                         {"brancos_08", B(23)}, {"numero_sequencial", QString::number(2 + i).rightJustified(6, QLatin1Char('0'))}},
                        400, i == 1 ? QStringList{QStringLiteral("numero_inscricao_pagador")} : QStringList{});
    }
    // The total repeats the gross sum, 30.50, as 0000000003050. The sequence number counts the
    // trailer itself: header 1, details 2 and 3, trailer 4.
    confereRegistro(layout, "trailer_arquivo", l[3],
                    {{"tipo_registro", QStringLiteral("9")}, {"brancos_01", B(26)}, {"valor_total", QStringLiteral("0000000003050")},
                     {"brancos_02", B(354)}, {"numero_sequencial", QStringLiteral("000004")}},
                    400);
}

// Checks only the columns that change with wallet R and with protest and fine switched off; the
// full record is covered by the test above.
TEST_F(RemessaBanrisulTest, Cnab400DiscountWalletWithoutProtestOrFineLeavesItsFieldsBlank)
{
    // Only these three settings change and the rest of SetUp stays in force. BAN_DP is still 5 and
    // BAN_JA_MES still 3, so the blanks expected below for the protest term and the interest are
    // not due to empty settings.
    ajuste({}, {{"BAN_TIPOCART", QStringLiteral("R")}, {"BAN_PA", QStringLiteral("NAO")}, {"BAN_MA", QStringLiteral("0")}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Banrisul, {}, &numero);
    boleto({.chave = 1, .banco = Banrisul, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("0000012345"), .valor = 10.0_dec, .titulo = QStringLiteral("500")});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("Ban15122026.txt")), 400);
    // A single slip gives header, detail and trailer.
    ASSERT_EQ(l.size(), 3);
    // mid counts from zero, so this reads columns 110 to 126: service code 0808, a blank,
    // processing type P, a blank, then OFC123 filled up to ten columns. In the simple wallet the
    // whole stretch is blank.
    EXPECT_EQ(l[0].mid(109, 17), QStringLiteral("0808 P OFC123    "));
    // Columns are 1-based and inclusive, as in the bank's layout. In order they are the wallet
    // type, document type, first and second instruction, interest code with its value, fine rate
    // with its days, and protest term.
    struct Campo {
        int de, ate;
        QString valor;
    } campos[] = {{108, 108, QStringLiteral("R")}, {148, 149, B(2)}, {157, 158, B(2)}, {159, 160, B(2)},
                  {161, 173, B(13)},           {322, 326, B(5)},  {370, 371, B(2)}};
    // Turns a 1-based inclusive range into a zero-based start and a length: 161 to 173 becomes
    // mid(160, 13). The range is printed on failure because the loop would otherwise hide which
    // field was wrong.
    for (const Campo& c : campos) EXPECT_EQ(l[1].mid(c.de - 1, c.ate - c.de + 1), c.valor) << c.de << "-" << c.ate;
}

// Follows one slip through all seven records of a CNAB 240 file, then exports a second remittance
// the same day to check the codes for no protest, no interest and no discount.
TEST_F(RemessaBanrisulTest, Cnab240FieldByFieldAgainstTheBankLayout)
{
    // Protest stays on from SetUp, but with 0 days. This is a different case from BAN_PA set to
    // NAO, tested at the end: here the code is 0 with 00, there it is 3 with blanks.
    ajuste({}, {{"BAN_CNAB", QStringLiteral("240")}, {"BAN_DP", QStringLiteral("0")}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Banrisul, {}, &numero);
    boleto({.chave = 1, .banco = Banrisul, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("98.765.432/0001-10"),
            .nn = QStringLiteral("0000012345"), .valor = 100.0_dec, .titulo = QStringLiteral("500"), .desconto = 1.25_dec});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();

    const Layout layout = leLayout(QStringLiteral("banrisul-cnab240/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("Ban15122026.txt")), 240);
    // The order is file header, lot header, segments P, Q and R, lot trailer and file trailer. The
    // fixed indexes below depend on it.
    ASSERT_EQ(l.size(), 7);
    // The beneficiary code fills the agreement field; agency and account, numeric, are zeros.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_banco", QStringLiteral("041")}, {"lote_servico", QStringLiteral("0000")}, {"tipo_registro", QStringLiteral("0")},
                     {"exclusivo_febraban_01", B(9)}, {"tipo_inscricao", QStringLiteral("2")}, {"numero_inscricao", QStringLiteral("12345678000195")},
                     {"codigo_convenio", E(QStringLiteral("0010123456789"), 20)}, {"agencia", Z(5)}, {"verificador_agencia", B(1)},
                     {"conta", Z(12)}, {"verificador_conta", B(1)}, {"verificador_agencia_conta", B(1)}, {"nome_empresa", kNome},
                     {"nome_banco", E(QStringLiteral("BANRISUL"), 30)}, {"exclusivo_febraban_02", B(10)},
                     {"codigo_remessa_retorno", QStringLiteral("1")}, {"data_geracao", QStringLiteral("15122026")},
                     {"hora_geracao", QStringLiteral("090807")}, {"numero_sequencial", QStringLiteral("000001")},
                     {"versao_layout", QStringLiteral("103")}, {"densidade_gravacao", QStringLiteral("01600")}, {"reservado_banco", B(20)},
                     {"reservado_empresa", B(20)}, {"exclusivo_febraban_03", B(29)}},
                    240);
    // The same CNPJ is 15 digits wide here, with a leading zero, against 14 in the file header.
    // The remittance number also widens, from six digits to eight.
    confereRegistro(layout, "header_lote", l[1],
                    {{"codigo_banco", QStringLiteral("041")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("1")},
                     {"tipo_operacao", QStringLiteral("R")}, {"tipo_servico", QStringLiteral("01")}, {"exclusivo_febraban_01", B(2)},
                     {"versao_layout", QStringLiteral("060")}, {"exclusivo_febraban_02", B(1)}, {"tipo_inscricao", QStringLiteral("2")},
                     {"numero_inscricao", QStringLiteral("012345678000195")}, {"codigo_convenio", E(QStringLiteral("0010123456789"), 20)},
                     {"agencia", Z(5)}, {"verificador_agencia", B(1)}, {"conta", Z(12)}, {"verificador_conta", B(1)},
                     {"verificador_agencia_conta", B(1)}, {"nome_empresa", kNome}, {"mensagem_01", B(40)}, {"mensagem_02", B(40)},
                     {"numero_sequencial", QStringLiteral("00000001")}, {"data_gravacao", QStringLiteral("15122026")},
                     {"data_credito", Z(8)}, {"exclusivo_febraban_03", B(33)}},
                    240);
    // Fields shared by the three segments of the slip. Each segment starts from a copy and appends
    // its own, so a change of lot or movement code is made once. The record number is left out
    // because it runs on within the lot: 00001 for P, 00002 for Q, 00003 for R.
    const Esperado inicio{{"codigo_banco", QStringLiteral("041")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("3")},
                          {"exclusivo_febraban_01", B(1)}, {"codigo_movimento", QStringLiteral("01")}};
    Esperado p = inicio;
    // Amounts have 15 digits with two decimals, so 100.00 is 000000000010000. Interest is expected
    // as money per day, unlike the CNAB 400 record, which carries the monthly rate: 100.00 x 3 % /
    // 30 = 0.10, written as 10 cents.
    p.insert(p.end(), {{"numero_registro", QStringLiteral("00001")}, {"codigo_segmento", QStringLiteral("P")}, {"agencia", Z(5)},
                       {"verificador_agencia", B(1)}, {"conta", Z(12)}, {"verificador_conta", B(1)}, {"verificador_agencia_conta", B(1)},
                       {"nosso_numero", E(QStringLiteral("0000012345"), 20)}, {"codigo_carteira", QStringLiteral("1")},
                       {"forma_cadastramento_titulo", QStringLiteral("1")}, {"tipo_documento", QStringLiteral("1")},
                       {"identificacao_emissao", QStringLiteral("1")}, {"identificacao_distribuicao", QStringLiteral("1")},
                       {"numero_documento", E(QStringLiteral("500-1"), 15)}, {"vencimento", QStringLiteral("10012027")},
                       {"valor", QStringLiteral("000000000010000")}, {"agencia_cobradora", Z(5)}, {"verificador_agencia_cobradora", B(1)},
                       {"especie", QStringLiteral("02")}, {"aceite", QStringLiteral("N")}, {"data_emissao", QStringLiteral("01122026")},
                       // 3 % a month of 100.00 over 30 days: 0.10 a day, from the day after the due date.
                       {"codigo_juros", QStringLiteral("1")}, {"data_juros_mora", QStringLiteral("11012027")},
                       {"juros_mora", QStringLiteral("000000000000010")},
                       // The slip's discount of 1,25 up to the due date.
                       {"codigo_desconto_01", QStringLiteral("1")}, {"data_desconto_01", QStringLiteral("10012027")},
                       {"valor_desconto_01", QStringLiteral("000000000000125")}, {"valor_iof", Z(15)}, {"valor_abatimento", Z(15)},
                       {"identificacao_titulo_empresa", E(QStringLiteral("500-1"), 25)},
                       // Protest with 0 days: code 0 and "00".
                       {"codigo_protesto", QStringLiteral("0")}, {"dias_protesto", QStringLiteral("00")},
                       {"codigo_baixa_devolucao", QStringLiteral("0")}, {"dias_baixa_devolucao", QStringLiteral("000")},
                       {"codigo_moeda", QStringLiteral("09")}, {"numero_contrato", QStringLiteral("0000805076")},
                       {"uso_livre_banco", QStringLiteral("1")}});
    confereRegistro(layout, "segmento_p", l[2], p, 240);
    Esperado q = inicio;
    // A 14-digit CNPJ gets a leading zero and payer type 2. The district is cut at 15 characters,
    // which is why it ends in HISTORIC, and the postal code 90010150 is split into 90010 and 150.
    q.insert(q.end(), {{"numero_registro", QStringLiteral("00002")}, {"codigo_segmento", QStringLiteral("Q")},
                       {"tipo_inscricao_pagador", QStringLiteral("2")}, {"numero_inscricao_pagador", QStringLiteral("098765432000110")},
                       {"nome_pagador", E(QStringLiteral("ANA"), 40)}, {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)},
                       {"bairro_pagador", QStringLiteral("CENTRO HISTORIC")}, {"cep_pagador", QStringLiteral("90010")},
                       {"sufixo_cep_pagador", QStringLiteral("150")}, {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)},
                       {"uf_pagador", QStringLiteral("RS")}, {"tipo_inscricao_sacador", QStringLiteral("0")}, {"numero_inscricao_sacador", Z(15)},
                       {"nome_sacador", B(40)}, {"codigo_banco_correspondente", Z(3)}, {"nosso_numero_banco_correspondente", B(20)},
                       {"exclusivo_febraban_02", B(8)}});
    confereRegistro(layout, "segmento_q", l[3], q, 240);
    Esperado rr = inicio;
    // Segment R carries the fine: code 2 with 200, meaning 2.00 %, from 11012027, the day after
    // the due date. The slip's only discount is already in segment P, so the second and third stay
    // at code 0.
    rr.insert(rr.end(), {{"numero_registro", QStringLiteral("00003")}, {"codigo_segmento", QStringLiteral("R")},
                         {"codigo_desconto_02", QStringLiteral("0")}, {"data_desconto_02", Z(8)}, {"valor_desconto_02", Z(15)},
                         {"codigo_desconto_03", QStringLiteral("0")}, {"data_desconto_03", Z(8)}, {"valor_desconto_03", Z(15)},
                         {"codigo_multa", QStringLiteral("2")}, {"data_multa", QStringLiteral("11012027")},
                         {"valor_multa", QStringLiteral("000000000000200")}, {"informacao_pagador", B(10)}, {"mensagem_03", B(40)},
                         {"mensagem_04", B(40)}, {"exclusivo_febraban_02", B(20)}, {"codigo_ocorrencia_pagador", Z(8)},
                         {"banco_debito", Z(3)}, {"agencia_debito", Z(5)}, {"verificador_agencia_debito", B(1)}, {"conta_debito", Z(12)},
                         {"verificador_conta_debito", B(1)}, {"verificador_agencia_conta_debito", B(1)}, {"aviso_debito", Z(1)},
                         {"exclusivo_febraban_03", B(9)}});
    confereRegistro(layout, "segmento_r", l[4], rr, 240);
    // The record count covers the lot alone, its header and trailer included: 1 + 3 segments + 1 =
    // 5. The slip itself counts once, under the simple wallet, however many segments it takes.
    confereRegistro(layout, "trailer_lote", l[5],
                    {{"codigo_banco", QStringLiteral("041")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("5")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_registros", QStringLiteral("000005")},
                     {"quantidade_titulos_simples", QStringLiteral("000001")}, {"valor_total_titulos_simples", Z(17)},
                     {"quantidade_titulos_vinculada", Z(6)}, {"valor_total_titulos_vinculada", Z(17)},
                     {"quantidade_titulos_caucionada", Z(6)}, {"valor_total_titulos_caucionada", Z(17)},
                     {"quantidade_titulos_descontada", Z(6)}, {"valor_total_titulos_descontada", Z(17)}, {"numero_aviso", Z(8)},
                     {"exclusivo_febraban_02", B(117)}});
    // Here the count covers every line of the file: the lot's 5 records plus the file's own header
    // and trailer make 7. The lot number is 9999, not that of the single lot.
    confereRegistro(layout, "trailer_arquivo", l[6],
                    {{"codigo_banco", QStringLiteral("041")}, {"lote_servico", QStringLiteral("9999")}, {"tipo_registro", QStringLiteral("9")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_lotes", QStringLiteral("000001")},
                     {"quantidade_registros", QStringLiteral("000007")}, {"quantidade_contas_conciliacao", Z(6)},
                     {"exclusivo_febraban_02", Z(6) + B(199)}});

    // Without protest: code 3 and two blanks. Without interest: code 3 ("no interest") and
    // zeros, never code 1 with 0,00; without a discount: code 0 and zeros.
    ajuste({}, {{"BAN_PA", QStringLiteral("NAO")}, {"BAN_JA_MES", QStringLiteral("0")}});
    // The first file is still in the folder, so this second context gets the next name of the day.
    // No number is requested from escolhe, and the export below is given 2 directly.
    const ContextoBanco ctx2 = escolhe(Banrisul);
    boleto({.chave = 2, .banco = Banrisul, .remessa = ctx2.Chave_Remessa, .nome = QStringLiteral("Ana"), .nn = QStringLiteral("1"),
            .valor = 1.0_dec, .titulo = QStringLiteral("1")});
    ASSERT_TRUE(ExportaRemessa(contexto(), ctx2, 2, true, kAgora).gravado);
    // The day's second file has a 2 added after the extension, and the name without a digit still
    // belongs to the first export.
    const QStringList l2 = linhasDoArquivo(caminho(QStringLiteral("Ban15122026.txt2")), 240);
    // Only segment P, the third line, is read below, so three lines are enough.
    ASSERT_GE(l2.size(), 3);
    // Columns 221 to 223: the protest code and its two-digit term.
    EXPECT_EQ(l2[2].mid(220, 3), QStringLiteral("3  "));
    // One code, an eight-digit date and a 15-digit amount: 1 + 8 + 15 = 24 columns. The discount
    // group read next has the same shape.
    EXPECT_EQ(l2[2].mid(117, 24), QStringLiteral("3") + Z(23)); // 118-141
    EXPECT_EQ(l2[2].mid(141, 24), QStringLiteral("0") + Z(23)); // 142-165
}

// With every candidate name in use, the export must be refused without touching a file or closing
// the remittance.
TEST_F(RemessaBanrisulTest, WhenTheDaysNineNamesAreTakenTheEarlierFileStaysAndTheRemittanceOpen)
{
    // The day's names in order: the first has no digit and the others end in 2 to 9, so there is
    // no tenth to fall back on.
    const QStringList nomes{QStringLiteral("Ban15122026.txt"),  QStringLiteral("Ban15122026.txt2"), QStringLiteral("Ban15122026.txt3"),
                            QStringLiteral("Ban15122026.txt4"), QStringLiteral("Ban15122026.txt5"), QStringLiteral("Ban15122026.txt6"),
                            QStringLiteral("Ban15122026.txt7"), QStringLiteral("Ban15122026.txt8"), QStringLiteral("Ban15122026.txt9")};
    for (const QString& n : nomes) {
        QFile f(caminho(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file holds its own name, so an overwrite can be told apart from the original
        // content later. The QFile goes out of scope at the end of each pass, which closes it and
        // puts the text on disk before the export runs.
        f.write("remessa anterior " + n.toLatin1());
    }
    int numero = 0;
    const ContextoBanco ctx = escolhe(Banrisul, {}, &numero);
    // Choosing the context does not fail when the names run out: it still returns the ninth,
    // although that file exists. The refusal comes only when the file is to be written.
    EXPECT_TRUE(ctx.Arquivo_Remessa.endsWith(QLatin1String("Ban15122026.txt9")));
    boleto({.chave = 1, .banco = Banrisul, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .nn = QStringLiteral("1"),
            .valor = 10.0_dec, .titulo = QStringLiteral("1")});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    EXPECT_FALSE(r.gravado);
    // The user sees this text, so the test looks for the words saying that the names have run out
    // and not just for a failed result.
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("se esgotaram"))) << r.mensagem.toStdString();
    QFile f(caminho(QStringLiteral("Ban15122026.txt9")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier remittance may not have been sent yet, so its content must survive byte for
    // byte.
    EXPECT_EQ(f.readAll(), QByteArray("remessa anterior Ban15122026.txt9"));
    // The row keeps T with zero slips and a zero total, where a successful export leaves F with
    // the count and sum. The slip added above is therefore not counted as sent.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|T|0|0|Ban15122026.txt9")});
}
