// Santander's remittance in CNAB 400 and CNAB 240 on the test's receivables database and a real
// folder: every field read at the position of Santander's layouts (400 transcribed, 240 the
// packaged public copy) and compared with what the bank must read; the names kept from the
// opening, two of one day apart.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Common ground for the three tests below. SetUp stores one set of Santander settings, and
// tresBoletos books the same three slips, so the 400 and 240 files are checked against the same
// input. A test first calls escolhe for a context, books slips under that context's Chave_Remessa,
// writes the file with ExportaRemessa and then reads it back from disk. Changing an amount, name
// or setting here shifts expected values in more than one test.
class RemessaSantanderTest : public RemessaBancosTest {
protected:
    // Runs before each test, so a test that needs other values calls ajuste again afterwards and
    // overrides just the keys it names, as the 240 tests do with SANT_CNAB.
    void SetUp() override
    {
        RemessaBancosTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the settings would still be written on a fixture that was not ready.
        if (HasFatalFailure()) return;
        // The values are written as a user would type them, and the tests expect them reshaped:
        // the CNPJ loses its punctuation, the account 013000456-7 is split into number and check
        // digit in the 240 file, and SANT_DP 5 lines up with the expected dias_protesto 05.
        // SANT_CNAB and SANT_COD_TRA240 are left out on purpose of the defaults, and the 240 tests
        // add them. SANT_DAR points at the test's folder, where the files are later opened.
        ajuste(QStringLiteral("1"), {{"SANT_ATIVO", QStringLiteral("SIM")},
                                     {"SANT_NOME", QStringLiteral("Papelaria Estrela")},
                                     {"SANT_AG", QStringLiteral("1234")},
                                     {"SANT_CTA", QStringLiteral("013000456-7")},
                                     {"SANT_COD_TRA", QStringLiteral("12340000000012345678")},
                                     {"SANT_CNPJ", QStringLiteral("12.345.678/0001-95")},
                                     {"SANT_AT", QStringLiteral("SIM")},
                                     {"SANT_PA", QStringLiteral("SIM")},
                                     {"SANT_DP", QStringLiteral("5")},
                                     {"SANT_MA", QStringLiteral("2")},
                                     {"SANT_JA", QStringLiteral("0.03")},
                                     {"SANT_DAR", pasta.path()}});
    }
    // Three slips: Ana (CPF), Bruno (CNPJ, a discount), Caio (CPF, interest of less than a cent).
    void tresBoletos(int remessa)
    {
        // Title 1520 with instalment 3 is expected as "1520-3" in the document fields and as
        // "15203" in the 400 file's seu_numero. The other two slips name no instalment and are
        // expected with "-1".
        boleto({.chave = 1, .banco = Santander, .remessa = remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
                .nn = QStringLiteral("12345678"), .valor = 1000.0_dec, .titulo = QStringLiteral("1520"), .parcela = 3});
        // A long accented name, every one of its 40 positions, and a discount of 1,50.
        boleto({.chave = 2, .banco = Santander, .remessa = remessa, .nome = QStringLiteral("Bruno Conceição de Albuquerque Maranhão"),
                .doc = QStringLiteral("11.222.333/0001-81"), .nn = QStringLiteral("12345686"), .valor = 20.5_dec, .titulo = QStringLiteral("77"),
                .desconto = 1.5_dec});
        // At 0.03 % a day, 0.99 gives 0.000297, which rounds to 0.00. This is the slip that
        // exercises the branch without interest.
        boleto({.chave = 3, .banco = Santander, .remessa = remessa, .nome = QStringLiteral("Caio"), .doc = QStringLiteral("123.456.789-09"),
                .nn = QStringLiteral("12345694"), .valor = 0.99_dec, .titulo = QStringLiteral("78")});
        // There is no WHERE, so the rate reaches every row in BOLETOS; it has to run after the
        // three inserts. It yields 1000.00 x 0.03 % = 0.30 for Ana and 20.50 x 0.03 % = 0.00615,
        // rounded to 0.01, for Bruno.
        rec(QStringLiteral("UPDATE BOLETOS SET PERCENTUALJUROS = 0.03"));
        // In a helper, a failed ASSERT leaves the helper and not the calling test, so after a
        // failed commit the test goes on and further failures follow from this one.
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
};

} // namespace

// Covers the whole life of one 400 file: its name, the stored remittance row, the raw bytes, the
// header, three details and trailer, then the name of the next remittance and a resend. The order
// matters, because the later steps rely on the first file having been written and recorded.
TEST_F(RemessaSantanderTest, Cnab400ThreeSlipsWithFineFieldByFieldAgainstTheBankLayout)
{
    int numero = 0;
    // The context comes before the slips because they are booked under its Chave_Remessa. The call
    // also fills numero, which is needed both for the first export and for the resend at the end.
    const ContextoBanco ctx = escolhe(Santander, QStringLiteral("1"), &numero);
    EXPECT_EQ(ctx.Cnab_Santander, 400); // an empty SANT_CNAB
    // Named with the wallet's last number before this remittance.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/Sant1215_0000.txt"));
    tresBoletos(ctx.Chave_Remessa);
    // The fixed time kAgora makes the result repeatable: it gives the 1215 in the file name and
    // the 151226 in the header. The true asks for a first write; the resend below passes false.
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // One row is expected, with 3 slips and their total: 1000.00 + 20.50 + 0.99 = 1021.49. The
    // discount of 1.50 is not subtracted.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|3|1021.49|Sant1215_0000.txt")});

    // Opened apart from linhasDoArquivo so that the bytes are compared as they lie on disk, before
    // any decoding into QString could hide a wrong character.
    QFile bruto(caminho(QStringLiteral("Sant1215_0000.txt")));
    ASSERT_TRUE(bruto.open(QIODevice::ReadOnly));
    EXPECT_EQ(bruto.read(26), QByteArray("01REMESSA01COBRANCA       ")); // the banks' character set: no cedilla
    const Layout layout = leLayout(QStringLiteral("santander-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("Sant1215_0000.txt")), 400);
    // One header, three details and one trailer. The ASSERT also protects the fixed indexes l[0]
    // to l[4] used below.
    ASSERT_EQ(l.size(), 5);
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"tipo_registro", QStringLiteral("0")}, {"operacao", QStringLiteral("1")}, {"literal_remessa", QStringLiteral("REMESSA")},
                     {"codigo_servico", QStringLiteral("01")}, {"literal_servico", QStringLiteral("COBRANCA       ")},
                     {"codigo_transmissao", QStringLiteral("12340000000012345678")}, {"nome_empresa", E(QStringLiteral("PAPELARIA ESTRELA"), 30)},
                     {"codigo_banco", QStringLiteral("033")}, {"nome_banco", E(QStringLiteral("SANTANDER"), 15)},
                     {"data_gravacao", QStringLiteral("151226")}, {"zeros_01", Z(16)}, {"mensagens", B(275)},
                     {"numero_versao", QStringLiteral("000")}, {"numero_sequencial", QStringLiteral("000001")}},
                    400);
    // What differs from slip to slip in a detail record; the fields common to the three are
    // written out in the loop. Amounts are in cents without a separator, so 20.50 becomes
    // 0000000002050. A CPF has type 01 and is filled with zeros to 14 digits, a CNPJ has type 02.
    // Names are expected in capitals without accents, and a slip without a discount has zeros in
    // both date and value.
    struct Pagador {
        QString nn, doc, seu, valor, juros, tipo, insc, nome, dataDesconto, desconto;
    } pagadores[] = {
        {QStringLiteral("12345678"), QStringLiteral("1520-3"), QStringLiteral("15203"), QStringLiteral("0000000100000"),
         QStringLiteral("0000000000030"), QStringLiteral("01"), QStringLiteral("00012345678909"), QStringLiteral("ANA"), Z(6), Z(13)},
        {QStringLiteral("12345686"), QStringLiteral("77-1"), QStringLiteral("771"), QStringLiteral("0000000002050"),
         QStringLiteral("0000000000001"), QStringLiteral("02"), QStringLiteral("11222333000181"),
         QStringLiteral("BRUNO CONCEICAO DE ALBUQUERQUE MARANHAO"), QStringLiteral("100127"), QStringLiteral("0000000000150")},
        {QStringLiteral("12345694"), QStringLiteral("78-1"), QStringLiteral("781"), QStringLiteral("0000000000099"), Z(13),
         QStringLiteral("01"), QStringLiteral("00012345678909"), QStringLiteral("CAIO"), Z(6), Z(13)},
    };
    for (int i = 0; i < 3; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // Shorter fields cut the text: the district keeps 12 characters here, "CENTRO HISTO", and
        // 15 in the 240 file. The complement 67 matches the end of the account 013000456-7, its
        // last digit and its check digit. The fine is a percentage with two decimals, so 2 % reads
        // 0200.
        confereRegistro(layout, "detalhe", l[1 + i],
                        {{"tipo_registro", QStringLiteral("1")}, {"codigo_inscricao", QStringLiteral("02")},
                         {"numero_inscricao", QStringLiteral("12345678000195")}, {"codigo_transmissao", QStringLiteral("12340000000012345678")},
                         {"uso_empresa", E(p.doc, 25)}, {"nosso_numero", p.nn}, {"data_segundo_desconto", Z(6)}, {"branco_01", B(1)},
                         // A fine of 2 %: "4" and 0200.
                         {"informacao_multa", QStringLiteral("4")}, {"percentual_multa", QStringLiteral("0200")}, {"unidade_valor", Z(2)},
                         {"valor_outra_unidade", Z(13)}, {"branco_02", B(4)}, {"data_multa", Z(6)}, {"codigo_carteira", QStringLiteral("1")},
                         {"codigo_ocorrencia", QStringLiteral("01")}, {"seu_numero", E(p.seu, 10)}, {"vencimento", QStringLiteral("100127")},
                         {"valor", p.valor}, {"codigo_banco", QStringLiteral("033")}, {"agencia_cobradora", Z(5)},
                         {"especie", QStringLiteral("01")}, {"aceite", QStringLiteral("A")}, {"data_emissao", QStringLiteral("011226")},
                         {"instrucao_1", QStringLiteral("06")}, {"instrucao_2", QStringLiteral("00")}, {"juros_um_dia", p.juros},
                         {"data_limite_desconto", p.dataDesconto}, {"valor_desconto", p.desconto}, {"valor_iof", Z(13)},
                         {"valor_abatimento", Z(13)},
                         {"codigo_inscricao_pagador", p.tipo}, {"numero_inscricao_pagador", p.insc}, {"nome_pagador", E(p.nome, 40)},
                         {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"bairro_pagador", QStringLiteral("CENTRO HISTO")},
                         {"cep_pagador", QStringLiteral("90010150")}, {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)},
                         {"uf_pagador", QStringLiteral("RS")}, {"sacador", B(30)}, {"branco_03", B(1)},
                         // The manual's capital "I".
                         {"identificador_complemento", QStringLiteral("I")}, {"complemento", QStringLiteral("67")}, {"branco_04", B(6)},
                         {"dias_protesto", QStringLiteral("05")}, {"branco_05", B(1)},
                         {"numero_sequencial", QString::number(2 + i).rightJustified(6, QLatin1Char('0'))}},
                        400);
    }
    // The count of 5 includes the header and the trailer itself, which is why it equals the
    // trailer's own sequence number. The total is again the face value, 1021.49 in cents.
    confereRegistro(layout, "trailer_arquivo", l[4],
                    {{"tipo_registro", QStringLiteral("9")}, {"quantidade_registros", QStringLiteral("000005")},
                     {"valor_total", QStringLiteral("0000000102149")}, {"zeros_01", Z(374)}, {"numero_sequencial", QStringLiteral("000005")}},
                    400);

    // The day's second remittance gets another name: the last number is 1 now.
    const ContextoBanco ctx2 = escolhe(Santander, QStringLiteral("1"));
    // The number in the name is the last one used before the remittance, so the first file ends in
    // 0000 and this one in 0001. Two files written on one day therefore do not overwrite each
    // other.
    EXPECT_EQ(ctx2.Arquivo_Remessa, pasta.path() + QStringLiteral("/Sant1215_0001.txt"));
    // Resend mode writes the first file again at its stored path.
    ASSERT_TRUE(QFile::remove(caminho(QStringLiteral("Sant1215_0000.txt"))));
    // Uses the first ctx and numero, not ctx2; the second escolhe was called without a pointer, so
    // numero still names the first remittance. The file was removed just before, so what is read
    // next can only come from this call.
    const ResultadoRemessa again = ExportaRemessa(contexto(), ctx, numero, false, kAgora);
    ASSERT_TRUE(again.gravado) << again.mensagem.toStdString();
    // Compares every line with those read before the removal. The same kAgora is passed, so the
    // dates in the records agree as well.
    EXPECT_EQ(linhasDoArquivo(caminho(QStringLiteral("Sant1215_0000.txt")), 400), l);
}

// The same three slips in the 240 layout, where a slip takes several records (segments) inside a
// batch with its own header and trailer. The fine is switched off here to check the shape with P
// and Q alone; the next test covers segment R.
TEST_F(RemessaSantanderTest, Cnab240ThreeSlipsFieldByFieldAgainstTheBankLayout)
{
    // Has to come before escolhe, whose context already carries the chosen layout, as
    // Cnab_Santander shows in the 400 test. SANT_MA 0 replaces the 2 from SetUp and so removes
    // segment R.
    ajuste(QStringLiteral("1"), {{"SANT_CNAB", QStringLiteral("240")}, {"SANT_MA", QStringLiteral("0")}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Santander, QStringLiteral("1"), &numero);
    tresBoletos(ctx.Chave_Remessa);
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();

    const Layout layout = leLayout(QStringLiteral("santander-cnab240/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("Sant1215_0000.txt")), 240);
    // Without a fine: file header, batch header, 3 x (P, Q), batch trailer (8), trailer (10).
    ASSERT_EQ(l.size(), 10);
    const QString nome = E(QStringLiteral("PAPELARIA ESTRELA"), 30);
    // The CNPJ takes 15 digits here, with a leading zero, against 14 in the 400 file, and dates
    // have a four-digit year. The sequence number is 000001 although the file name ends in 0000,
    // since the name uses the number before this remittance.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_banco", QStringLiteral("033")}, {"lote_servico", QStringLiteral("0000")}, {"tipo_registro", QStringLiteral("0")},
                     {"exclusivo_banco_01", B(8)}, {"tipo_inscricao", QStringLiteral("2")}, {"numero_inscricao", QStringLiteral("012345678000195")},
                     // The 15 characters of the 240 headers: the first 15 of the 20-character code.
                     {"codigo_transmissao", QStringLiteral("123400000000123")}, {"exclusivo_banco_02", B(25)}, {"nome_empresa", nome},
                     {"nome_banco", E(QStringLiteral("BANCO SANTANDER"), 30)}, {"exclusivo_banco_03", B(10)},
                     {"codigo_remessa_retorno", QStringLiteral("1")}, {"data_geracao", QStringLiteral("15122026")},
                     {"exclusivo_banco_04", B(6)}, {"numero_sequencial", QStringLiteral("000001")}, {"versao_layout", QStringLiteral("040")},
                     {"exclusivo_banco_05", B(74)}});
    // The batch header repeats the company data but numbers its batch 0001, where the file header
    // has 0000, and it has a layout version of its own, 030 against 040.
    confereRegistro(layout, "header_lote", l[1],
                    {{"codigo_banco", QStringLiteral("033")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("1")},
                     {"tipo_operacao", QStringLiteral("R")}, {"tipo_servico", QStringLiteral("01")}, {"exclusivo_banco_01", B(2)},
                     {"versao_layout", QStringLiteral("030")}, {"exclusivo_banco_02", B(1)}, {"tipo_inscricao", QStringLiteral("2")},
                     {"numero_inscricao", QStringLiteral("012345678000195")}, {"exclusivo_banco_03", B(20)},
                     {"codigo_transmissao", QStringLiteral("123400000000123")}, {"exclusivo_banco_04", B(5)}, {"nome_cedente", nome},
                     {"mensagem_01", B(40)}, {"mensagem_02", B(40)}, {"numero_sequencial", QStringLiteral("00000001")},
                     {"data_gravacao", QStringLiteral("15122026")}, {"exclusivo_banco_05", B(41)}});
    // Unlike the 400 record, segment P states interest and discount by a code, and date and value
    // must agree with it. Interest code 1 goes with the due date and a daily value; discount code
    // 1 goes with a date and 150 cents, code 0 with zeros in both.
    struct Pagador {
        QString doc, valor, codigoJuros, dataJuros, juros, tipo, insc, nome, codigoDesconto, dataDesconto, desconto;
    } pagadores[] = {
        {QStringLiteral("1520-3"), QStringLiteral("000000000100000"), QStringLiteral("1"), QStringLiteral("10012027"),
         QStringLiteral("000000000000030"), QStringLiteral("1"), QStringLiteral("000012345678909"), QStringLiteral("ANA"), QStringLiteral("0"),
         Z(8), Z(15)},
        {QStringLiteral("77-1"), QStringLiteral("000000000002050"), QStringLiteral("1"), QStringLiteral("10012027"),
         QStringLiteral("000000000000001"), QStringLiteral("2"), QStringLiteral("011222333000181"),
         QStringLiteral("BRUNO CONCEICAO DE ALBUQUERQUE MARANHAO"), QStringLiteral("1"), QStringLiteral("10012027"),
         QStringLiteral("000000000000150")},
        // Interest rounding to 0,00: the "no interest" code 3 with zeros.
        {QStringLiteral("78-1"), QStringLiteral("000000000000099"), QStringLiteral("3"), Z(8), Z(15), QStringLiteral("1"),
         QStringLiteral("000012345678909"), QStringLiteral("CAIO"), QStringLiteral("0"), Z(8), Z(15)},
    };
    // The numbers given in tresBoletos, filled with zeros on the left to 13 digits: 12345678
    // becomes 0000012345678.
    const QStringList nns{QStringLiteral("0000012345678"), QStringLiteral("0000012345686"), QStringLiteral("0000012345694")};
    // Two lines per slip after the two headers: slip i has its P at 2 + 2i and its Q at 3 + 2i, so
    // Bruno (i = 1) is at l[4] and l[5].
    for (int i = 0; i < 3; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // The record number counts segments within the batch, not slips, so P gets 1, 3 and 5. The
        // account is expected twice, for the account and for the collection account, and the
        // agency, set without a check digit, gets 0 for it.
        confereRegistro(layout, "segmento_p", l[2 + 2 * i],
                        {{"codigo_banco", QStringLiteral("033")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("3")},
                         {"numero_registro", QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0'))},
                         {"codigo_segmento", QStringLiteral("P")}, {"exclusivo_banco_01", B(1)}, {"codigo_movimento_remessa", QStringLiteral("01")},
                         {"agencia", QStringLiteral("1234")}, {"verificador_agencia", QStringLiteral("0")},
                         {"numero_conta", QStringLiteral("013000456")}, {"verificador_conta", QStringLiteral("7")},
                         {"conta_cobranca", QStringLiteral("013000456")}, {"verificador_conta_cobranca", QStringLiteral("7")},
                         {"exclusivo_banco_02", B(2)}, {"identificacao_titulo", nns[i]}, {"tipo_cobranca", QStringLiteral("1")},
                         {"forma_cadastro_titulo", QStringLiteral("1")}, {"tipo_documento", QStringLiteral("1")},
                         {"exclusivo_banco_03", B(1)}, {"exclusivo_banco_04", B(1)}, {"numero_documento", E(p.doc, 15)},
                         {"data_vencimento", QStringLiteral("10012027")}, {"valor_nominal", p.valor}, {"agencia_cobranca", Z(4)},
                         {"verificador_agencia_cobranca", QStringLiteral("0")}, {"exclusivo_banco_05", B(1)},
                         {"especie", QStringLiteral("01")}, {"aceite", QStringLiteral("A")}, {"data_emissao", QStringLiteral("01122026")},
                         {"codigo_juros_mora", p.codigoJuros}, {"data_juros_mora", p.dataJuros},
                         {"juros_mora_dia", p.juros}, {"codigo_desconto_01", p.codigoDesconto}, {"data_desconto_01", p.dataDesconto},
                         {"valor_desconto_01", p.desconto}, {"valor_iof", Z(15)}, {"valor_abatimento", Z(15)},
                         {"identificacao_titulo_empresa", E(p.doc, 25)}, {"codigo_protesto", QStringLiteral("1")},
                         {"dias_protesto", QStringLiteral("05")}, {"codigo_baixa_devolucao", QStringLiteral("0")},
                         {"exclusivo_banco_06", QStringLiteral("0")}, {"dias_baixa_devolucao", QStringLiteral("00")},
                         {"codigo_moeda", QStringLiteral("00")}, {"exclusivo_banco_07", B(11)}});
        // Q carries the payer and goes on with the same count, 2, 4 and 6. The postcode 90010150
        // is split into 90010 and 150.
        confereRegistro(layout, "segmento_q", l[3 + 2 * i],
                        {{"codigo_banco", QStringLiteral("033")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("3")},
                         {"numero_registro", QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0'))},
                         {"codigo_segmento", QStringLiteral("Q")}, {"exclusivo_banco_01", B(1)}, {"codigo_movimento", QStringLiteral("01")},
                         {"tipo_inscricao_pagador", p.tipo}, {"numero_inscricao_pagador", p.insc},
                         {"nome_pagador", E(p.nome, 40)}, {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)},
                         {"bairro_pagador", QStringLiteral("CENTRO HISTORIC")}, {"cep_pagador", QStringLiteral("90010")},
                         {"sufixo_cep_pagador", QStringLiteral("150")}, {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)},
                         {"uf_pagador", QStringLiteral("RS")}, {"tipo_inscricao_sacador", QStringLiteral("1")},
                         {"numero_inscricao_sacador", Z(15)}, {"nome_sacador", B(40)}, {"identificador_carne", Z(3)},
                         {"numero_parcela", Z(3)}, {"quantidade_parcelas", Z(3)}, {"numero_plano", Z(3)}, {"exclusivo_banco_02", B(19)}},
                        240);
    }
    // The batch trailer counts 8, the file trailer 10 (the public copy's batch trailer has a
    // malformed position, so these two are read by position).
    EXPECT_EQ(l[8].left(8), QStringLiteral("03300015"));
    // Batch header, six segments and this trailer: 1 + 6 + 1 = 8. The two file-level records are
    // not counted.
    EXPECT_EQ(l[8].mid(17, 6), QStringLiteral("000008"));
    EXPECT_EQ(l[8].mid(23), B(217));
    EXPECT_EQ(l[9].left(8), QStringLiteral("03399999"));
    // Two counts of six digits side by side: 000001 batch, then 000010 records, which is the
    // batch's 8 plus the file header and file trailer.
    EXPECT_EQ(l[9].mid(17, 12), QStringLiteral("000001000010"));
    EXPECT_EQ(l[9].mid(29), B(211));
}

// Keeps the 2 % fine from SetUp, so each slip grows to P, Q and R. It checks the first R and the
// counts that the extra segments change; the P and Q fields are left to the previous test.
TEST_F(RemessaSantanderTest, Cnab240WithAFineWritesSegmentRPerSlip)
{
    // The code for the 240 layout differs from the first 15 characters of SANT_COD_TRA,
    // 123400000000123, so the header check below can tell which of the two settings was used.
    ajuste(QStringLiteral("1"), {{"SANT_CNAB", QStringLiteral("240")}, {"SANT_COD_TRA240", QStringLiteral("123456789012345")}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Santander, QStringLiteral("1"), &numero);
    tresBoletos(ctx.Chave_Remessa);
    ASSERT_TRUE(ExportaRemessa(contexto(), ctx, numero, true, kAgora).gravado);
    const Layout layout = leLayout(QStringLiteral("santander-cnab240/cobranca.yml"));
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("Sant1215_0000.txt")), 240);
    // Two headers, three slips of three segments and two trailers: 2 + 9 + 2 = 13.
    ASSERT_EQ(l.size(), 13);
    EXPECT_EQ(l[0].mid(32, 15), QStringLiteral("123456789012345")); // its own setting
    // Ana's R is the third segment of the batch, after P at l[2] and Q at l[3], hence record
    // number 00003. The fine is code 2 with 2.00 % written as 200 in 15 digits, and its date is
    // the due date, whereas the 400 file leaves data_multa in zeros.
    confereRegistro(layout, "segmento_r", l[4],
                    {{"codigo_banco", QStringLiteral("033")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("3")},
                     {"numero_registro", QStringLiteral("00003")}, {"codigo_segmento", QStringLiteral("R")}, {"exclusivo_banco_01", B(1)},
                     {"codigo_movimento", QStringLiteral("01")}, {"codigo_desconto_02", QStringLiteral("0")}, {"data_desconto_02", Z(8)},
                     {"valor_desconto_02", Z(15)}, {"exclusivo_banco_02", Z(24)}, {"codigo_multa", QStringLiteral("2")},
                     {"data_multa", QStringLiteral("10012027")}, {"valor_multa", QStringLiteral("000000000000200")},
                     {"exclusivo_banco_03", B(10)}, {"mensagem_03", B(40)}, {"mensagem_04", B(40)}, {"exclusivo_banco_04", B(61)}});
    // Nine segments plus the batch's own header and trailer make 11; the next check adds the two
    // file-level records and reads 13, just after the six digits of the batch count.
    EXPECT_EQ(l[11].mid(17, 6), QStringLiteral("000011"));
    EXPECT_EQ(l[12].mid(23, 6), QStringLiteral("000013"));
}
