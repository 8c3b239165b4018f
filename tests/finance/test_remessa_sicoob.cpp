// Sicoob's CNAB 240 remittance on the test's receivables database and a real folder, every
// field of every record read at the position of Sicoob's public CNAB 240 layout (packaged in
// tests/finance/layouts) and compared with what the bank must read.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Puts the bank's settings under portfolio 1 on top of what the base fixture prepares. Both tests
// start from these values: the first uses them as they stand, the second overwrites the four for
// protest, days, interest and fine in its cases.
class RemessaSicoobTest : public RemessaBancosTest {
protected:
    void SetUp() override
    {
        RemessaBancosTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function and control comes back here,
        // so without this return the settings would be written on a setup that did not finish.
        if (HasFatalFailure()) return;
        // The values go in masked and unpadded, so the records show the formatting at work: branch
        // 3069 comes out as 03069, account 123456 as 000000123456, and 123.456.789-09 loses its
        // mask and gains leading zeros. With SICB_MA at 2 and SICB_JA at 0 the slips carry a fine
        // and no interest.
        ajuste(QStringLiteral("1"), {{"SICB_ATIVO", QStringLiteral("SIM")},
                                     {"SICB_NOME", QStringLiteral("Maria José Artesanato")},
                                     {"SICB_AG", QStringLiteral("3069")},
                                     {"SICB_CC", QStringLiteral("123456")},
                                     {"SICB_CC_DV", QStringLiteral("7")},
                                     {"SICB_TIPO_CRT", QStringLiteral("1")},
                                     {"SICB_TIPOCLIENTE", QStringLiteral("F")},
                                     {"SICB_CNPJ", QStringLiteral("123.456.789-09")},
                                     {"SICB_DISTRIB", QStringLiteral("CLIENTE")},
                                     {"SICB_AT", QStringLiteral("NAO")},
                                     {"SICB_JA", QStringLiteral("0")},
                                     {"SICB_PA", QStringLiteral("NEG")},
                                     {"SICB_DP", QStringLiteral("10")},
                                     {"SICB_MA", QStringLiteral("2")},
                                     {"SICB_DAR", pasta.path()}});
    }
};

} // namespace

// Sends two slips chosen to differ where the records branch: a company payer with a discount, and
// a person payer without one on installment 2. The records are then compared in file order, so a
// shift of one line shows up as a mismatch in the record type or the sequence number.
TEST_F(RemessaSicoobTest, DiscountFineAndAPersonBeneficiaryFieldByFieldAgainstTheBankLayout)
{
    int numero = 0;
    // The first remittance of the portfolio gets number 1, which is also the six-digit part of the
    // file name. The slips below are tied to it through ctx.Chave_Remessa.
    const ContextoBanco ctx = escolhe(Sicoob, QStringLiteral("1"), &numero);
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/SICOOB000001.txt"));
    // Fields left out here come from the fixture's defaults, which the expected records rely on:
    // due on 10/01/2027, issued on 01/12/2026, installment 1 and the address in segment Q.
    boleto({.chave = 1, .banco = Sicoob, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("98.765.432/0001-10"),
            .nn = QStringLiteral("0000001234"), .valor = 100.0_dec, .titulo = QStringLiteral("500"), .desconto = 5.0_dec});
    boleto({.chave = 2, .banco = Sicoob, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Bruno"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("0000001235"), .valor = 20.5_dec, .titulo = QStringLiteral("501"), .parcela = 2});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // The remittance is closed (F) with the count and total of its slips: 100 + 20.5 = 120.5.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|2|120.5|SICOOB000001.txt")});

    const Layout layout = leLayout(QStringLiteral("sicoob-cnab240/cobranca.yml"));
    // An empty layout would leave the field comparisons without positions to read, so the test
    // stops here and says why.
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("SICOOB000001.txt")), 240);
    // Two headers, three segments for each of the two slips, and two trailers: 2 + 2 * 3 + 2 = 10.
    // It is an ASSERT because the code below indexes up to l[9].
    ASSERT_EQ(l.size(), 10);
    // The name set as "Maria José Artesanato" is expected in capitals and without the accent, in
    // the 30 columns both headers give it.
    const QString nome = E(QStringLiteral("MARIA JOSE ARTESANATO"), 30);
    // A person beneficiary: type 1 and "000" before the CPF in both headers.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_banco", QStringLiteral("756")}, {"lote_servico", QStringLiteral("0000")}, {"tipo_registro", QStringLiteral("0")},
                     {"exclusivo_febraban_01", B(9)}, {"tipo_inscricao", QStringLiteral("1")},
                     {"numero_inscricao", QStringLiteral("00012345678909")}, {"convenio", B(20)}, {"agencia", QStringLiteral("03069")},
                     {"verificador_agencia", QStringLiteral("0")}, {"conta", QStringLiteral("000000123456")},
                     {"verificador_conta", QStringLiteral("7")}, {"verificador_agencia_conta", QStringLiteral("0")}, {"nome_empresa", nome},
                     {"nome_banco", E(QStringLiteral("SICOOB"), 30)}, {"exclusivo_febraban_02", B(10)},
                     {"codigo_remessa_retorno", QStringLiteral("1")}, {"data_geracao", QStringLiteral("15122026")},
                     {"hora_geracao", QStringLiteral("090807")}, {"numero_sequencial", QStringLiteral("000001")},
                     {"versao_layout", QStringLiteral("081")}, {"densidade_gravacao", Z(5)}, {"reservado_banco", B(20)},
                     {"reservado_empresa", B(20)}, {"exclusivo_febraban_03", B(29)}});
    // The batch header repeats the beneficiary with small differences from the file header: the
    // document takes 15 digits instead of 14, the check digit of branch and account together is
    // blank instead of 0, and the sequence number has eight digits instead of six.
    confereRegistro(layout, "header_lote", l[1],
                    {{"codigo_banco", QStringLiteral("756")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("1")},
                     {"tipo_operacao", QStringLiteral("R")}, {"tipo_servico", QStringLiteral("01")}, {"exclusivo_febraban_01", B(2)},
                     {"versao_layout", QStringLiteral("040")}, {"exclusivo_febraban_02", B(1)}, {"tipo_inscricao", QStringLiteral("1")},
                     {"numero_inscricao", QStringLiteral("000012345678909")}, {"convenio", B(20)}, {"agencia", QStringLiteral("03069")},
                     {"verificador_agencia", QStringLiteral("0")}, {"conta", QStringLiteral("000000123456")},
                     {"verificador_conta", QStringLiteral("7")}, {"verificador_agencia_conta", B(1)}, {"nome_empresa", nome},
                     {"mensagem_01", B(40)}, {"mensagem_02", B(40)}, {"numero_sequencial", QStringLiteral("00000001")},
                     {"data_gravacao", QStringLiteral("15122026")}, {"data_credito", Z(8)}, {"exclusivo_febraban_03", B(33)}});
    // What varies between the two slips; the rest is the same in both and stands inside the loop.
    // Amounts are in cents over 15 digits, so 100.00 is 10000 and 20.5 is 2050 after the zeros.
    // The document number joins title and installment, 501 and 2 giving 501-2. Type 2 goes with
    // the company's document and type 1 with the person's, both filled to 15 digits. Without a
    // discount, its code, date and amount are zeros.
    struct Pagador {
        QString nn, doc, valor, codDesconto, dataDesconto, desconto, tipo, insc, nome;
    } pagadores[] = {
        {QStringLiteral("0000001234"), QStringLiteral("500-1"), QStringLiteral("000000000010000"), QStringLiteral("1"),
         QStringLiteral("10012027"), QStringLiteral("000000000000500"), QStringLiteral("2"), QStringLiteral("098765432000110"),
         QStringLiteral("ANA")},
        {QStringLiteral("0000001235"), QStringLiteral("501-2"), QStringLiteral("000000000002050"), QStringLiteral("0"), Z(8), Z(15),
         QStringLiteral("1"), QStringLiteral("000012345678909"), QStringLiteral("BRUNO")},
    };
    for (int i = 0; i < 2; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // The sequence runs on through the batch and does not restart with the next slip: the
        // first slip has 00001 to 00003, the second, with i = 1, has 3 * 1 + 1 = 00004 to 00006.
        const auto seq = [&](int k) { return QString::number(3 * i + k).rightJustified(5, QLatin1Char('0')); };
        // The fields that segments P, Q and R have in common. Each segment below starts from a
        // copy and appends its own, so this list must stay unchanged through the iteration.
        const Esperado inicio{{"codigo_banco", QStringLiteral("756")}, {"lote_servico", QStringLiteral("0001")},
                              {"tipo_registro", QStringLiteral("3")}, {"exclusivo_febraban_01", B(1)},
                              {"codigo_movimento", QStringLiteral("01")}};
        Esperado pe = inicio;
        pe.insert(pe.end(), {{"numero_registro", seq(1)}, {"codigo_segmento", QStringLiteral("P")}, {"agencia", QStringLiteral("03069")},
                             {"verificador_agencia", QStringLiteral("0")}, {"conta", QStringLiteral("000000123456")},
                             {"verificador_conta", QStringLiteral("7")}, {"verificador_agencia_conta", B(1)}, {"nosso_numero", E(p.nn, 20)},
                             {"codigo_carteira", QStringLiteral("1")}, {"forma_cadastramento_titulo", QStringLiteral("0")},
                             {"tipo_documento", B(1)}, {"identificacao_emissao", QStringLiteral("2")},
                             {"identificacao_distribuicao", QStringLiteral("2")}, {"numero_documento", E(p.doc, 15)},
                             {"vencimento", QStringLiteral("10012027")}, {"valor", p.valor}, {"agencia_cobradora", Z(5)},
                             {"verificador_agencia_cobradora", B(1)}, {"especie", QStringLiteral("02")}, {"aceite", QStringLiteral("N")},
                             {"data_emissao", QStringLiteral("01122026")},
                             // No interest: the code, the date and the amount are zeros.
                             {"codigo_juros", QStringLiteral("0")}, {"data_juros_mora", Z(8)}, {"juros_mora", Z(15)},
                             {"codigo_desconto_01", p.codDesconto}, {"data_desconto_01", p.dataDesconto}, {"valor_desconto_01", p.desconto},
                             {"valor_iof", Z(15)}, {"valor_abatimento", Z(15)}, {"identificacao_titulo_empresa", E(p.doc, 25)},
                             // "NEG" with 10 days: negative listing instead of protest.
                             {"codigo_protesto", QStringLiteral("8")}, {"dias_protesto", QStringLiteral("10")},
                             {"codigo_baixa_devolucao", QStringLiteral("0")}, {"dias_baixa_devolucao", B(3)},
                             {"codigo_moeda", QStringLiteral("09")}, {"numero_contrato", Z(10)}, {"exclusivo_febraban_02", B(1)}});
        // Two header lines come first and each slip takes three, so segment P of the second slip
        // is l[2 + 3 * 1] = l[5], followed by its Q at l[6] and its R at l[7].
        confereRegistro(layout, "segmento_p", l[2 + 3 * i], pe);
        // Segment Q carries the payer. The district is cut at the 15 columns of its field, which
        // is why it ends in HISTORIC, and the CEP is split into 90010 and 150. With no guarantor,
        // that group is zeros and blanks.
        Esperado qe = inicio;
        qe.insert(qe.end(), {{"numero_registro", seq(2)}, {"codigo_segmento", QStringLiteral("Q")}, {"tipo_inscricao_pagador", p.tipo},
                             {"numero_inscricao_pagador", p.insc}, {"nome_pagador", E(p.nome, 40)},
                             {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"bairro_pagador", QStringLiteral("CENTRO HISTORIC")},
                             {"cep_pagador", QStringLiteral("90010")}, {"sufixo_cep_pagador", QStringLiteral("150")},
                             {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)}, {"uf_pagador", QStringLiteral("RS")},
                             {"tipo_inscricao_sacador", QStringLiteral("0")}, {"numero_inscricao_sacador", Z(15)}, {"nome_sacador", B(40)},
                             {"codigo_banco_correspondente", QStringLiteral("000")}, {"nosso_numero_banco_correspondente", B(20)},
                             {"exclusivo_febraban_02", B(8)}});
        confereRegistro(layout, "segmento_q", l[3 + 3 * i], qe);
        // Segment R is in the file because SICB_MA is not zero; the other test sets it to 0 and
        // expects no such record. The fine is 200, that is 2.00, for both the 100.00 and the 20.50
        // slip, so it is the rate from the setting and not an amount worked out from the slip.
        Esperado re = inicio;
        re.insert(re.end(), {{"numero_registro", seq(3)}, {"codigo_segmento", QStringLiteral("R")}, {"codigo_desconto_02", QStringLiteral("0")},
                             {"data_desconto_02", Z(8)}, {"valor_desconto_02", Z(15)}, {"codigo_desconto_03", QStringLiteral("0")},
                             {"data_desconto_03", Z(8)}, {"valor_desconto_03", Z(15)}, {"codigo_multa", QStringLiteral("2")},
                             // The fine from the day after the due date.
                             {"data_multa", QStringLiteral("11012027")}, {"valor_multa", QStringLiteral("000000000000200")},
                             {"informacao_pagador", B(10)}, {"mensagem_03", B(40)}, {"mensagem_04", B(40)}, {"exclusivo_febraban_02", B(20)},
                             {"codigo_ocorrencia_pagador", Z(8)}, {"banco_debito", Z(3)}, {"agencia_debito", Z(5)},
                             {"verificador_agencia_debito", B(1)}, {"conta_debito", Z(12)}, {"verificador_conta_debito", B(1)},
                             {"verificador_agencia_conta_debito", B(1)}, {"aviso_debito", QStringLiteral("0")},
                             {"exclusivo_febraban_03", B(9)}});
        confereRegistro(layout, "segmento_r", l[4 + 3 * i], re);
    }
    // The batch trailer counts the lines of the batch, its own header and itself included: 1 + 6 +
    // 1 = 8. The two file records stay out of this count. The two slips are counted under the
    // simple kind and the other kinds stay at zero.
    confereRegistro(layout, "trailer_lote", l[8],
                    {{"codigo_banco", QStringLiteral("756")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("5")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_registros", QStringLiteral("000008")},
                     {"quantidade_titulos_simples", QStringLiteral("000002")}, {"valor_total_titulos_simples", Z(17)},
                     {"quantidade_titulos_vinculada", Z(6)}, {"valor_total_titulos_vinculada", Z(17)},
                     {"quantidade_titulos_caucionada", Z(6)}, {"valor_total_titulos_caucionada", Z(17)},
                     {"quantidade_titulos_descontada", Z(6)}, {"valor_total_titulos_descontada", Z(17)}, {"numero_aviso", B(8)},
                     {"exclusivo_febraban_02", B(117)}});
    // This count takes in the whole file, so it is 10 where the batch trailer has 8. The batch
    // number here is the fixed 9999, and the last field mixes six zeros with 199 blanks.
    confereRegistro(layout, "trailer_arquivo", l[9],
                    {{"codigo_banco", QStringLiteral("756")}, {"lote_servico", QStringLiteral("9999")}, {"tipo_registro", QStringLiteral("9")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_lotes", QStringLiteral("000001")},
                     {"quantidade_registros", QStringLiteral("000010")}, {"quantidade_contas_conciliacao", Z(6)},
                     {"exclusivo_febraban_02", Z(6) + B(199)}});
}

// Runs one remittance per case and reads two stretches of segment P directly, without the layout
// file. The first case has interest and protest, the second has neither.
TEST_F(RemessaSicoobTest, InterestFromTheDayAfterTheDueDateAndProtestCodes)
{
    // Expected values are adjoining fields joined together. "105" is protest code 1 with 05 days;
    // "300" is code 3 with 00 days, although SICB_DP is still 5, so the days are dropped when
    // there is no protest. The interest text is the code, the eight-digit date and the 15-digit
    // amount, 1 + 8 + 15 = 24 characters.
    struct Caso {
        const char* pa;
        const char* dp;
        const char* ja;
        QString protesto, juros;
    } casos[] = {
        // 0.5 % a day of 33.33: 0.16665, 17 cents.
        {"SIM", "5", "0.5", QStringLiteral("105"), QStringLiteral("1") + QStringLiteral("11012027") + QStringLiteral("000000000000017")},
        {"NAO", "5", "0", QStringLiteral("300"), Z(9) + Z(15)},
    };
    // Both cases write to the same database, so the slip key must go on rising across them.
    int chave = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pa);
        // Overwrites the values from SetUp, and from the case before, so the four keys are set
        // again in every case. SICB_MA at 0 takes segment R out of the file.
        ajuste(QStringLiteral("1"), {{"SICB_PA", QString::fromLatin1(c.pa)}, {"SICB_DP", QString::fromLatin1(c.dp)},
                                     {"SICB_JA", QString::fromLatin1(c.ja)}, {"SICB_MA", QStringLiteral("0")}});
        int numero = 0;
        const ContextoBanco ctx = escolhe(Sicoob, QStringLiteral("1"), &numero);
        boleto({.chave = chave++, .banco = Sicoob, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .nn = QStringLiteral("1"),
                .valor = 33.33_dec, .titulo = QStringLiteral("1")});
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        // The first send closes its remittance, so the second case gets another number. The name
        // is therefore built from numero, zero-filled to six digits.
        const QStringList l = linhasDoArquivo(caminho(QStringLiteral("SICOOB%1.txt").arg(numero, 6, 10, QLatin1Char('0'))), 240);
        ASSERT_EQ(l.size(), 6); // no segment R without a fine
        // mid counts from zero: 117 is position 118 of the record, where the interest code starts,
        // and 220 below is position 221, the protest code. l[2] is segment P, right after the two
        // headers.
        EXPECT_EQ(l[2].mid(117, 24), c.juros);
        EXPECT_EQ(l[2].mid(220, 3), c.protesto);
    }
}
