// Caixa's CNAB 240 remittance in its two layouts, on the test's receivables database and a real
// folder: every field of every record is read at the position Caixa's public layouts give
// (SIGCB: the packaged public layout file; SICOB: Caixa's SICOB layout transcribed), and
// compared with what the bank must read.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// The fixture base supplies the database, the folder and the field comparison; this class adds
// Caixa's wallet settings. Each test runs in the same order: write the settings, let escolhe pick
// the remittance, enter slips under the key in ctx.Chave_Remessa, then export and look at the
// result. The slips come after escolhe because they need that key.
class RemessaCaixaTest : public RemessaBancosTest {
protected:
    // Fills in what the tests have in common and leaves the layout and the fine to the caller.
    // CEF_CC is not set here, since its length depends on the layout, so each test adds it with
    // ajuste. A later ajuste must replace a value set here: the SICOB test turns CEF_AG_DV from 5
    // into 0 and expects 0 in the file.
    void carteira(const QString& c, const QString& layout, const QString& multa)
    {
        // The name has accents and lower case and the CNPJ has punctuation on purpose, because the
        // records must carry neither. CEF_PA decides what the days in CEF_DP mean: NAO with 30
        // gives a write-off after 30 days, SIM with 5 gives a protest after 5. CEF_AT becomes the
        // acceptance letter, A for SIM and N for NAO.
        ajuste(c, {{"CEF_ATIVO", QStringLiteral("SIM")},
                   {"CEF_NOME", QStringLiteral("Ferragem Conceição Ltda")},
                   {"CEF_LAYOUT_COB", layout},
                   {"CEF_AG", QStringLiteral("1234")},
                   {"CEF_AG_DV", QStringLiteral("5")},
                   {"CEF_CNPJ", QStringLiteral("12.345.678/0001-95")},
                   {"CEF_AT", QStringLiteral("SIM")},
                   {"CEF_JA", QStringLiteral("1")},
                   {"CEF_PA", QStringLiteral("NAO")},
                   {"CEF_DP", QStringLiteral("30")},
                   {"CEF_MA", multa},
                   {"CEF_DAR", pasta.path()}});
    }
};

// The CNPJ of the settings reduced to its 14 digits. The file header takes it as it is; the batch
// headers have a field of 15, so the tests put a zero in front.
const QString kCnpj = QStringLiteral("12345678000195");
const QString kNome = E(QStringLiteral("FERRAGEM CONCEICAO LTDA"), 30);

} // namespace

// Two slips that differ in payer type, instalment and discount go through one remittance with a
// fine, so every slip takes three detail records. The database row, the progress messages and each
// record are checked, then the numbering of the following remittance.
TEST_F(RemessaCaixaTest, SigcbWithFineFieldByFieldAgainstTheBankLayout)
{
    carteira(QStringLiteral("1"), QStringLiteral("SIGCB"), QStringLiteral("2"));
    // In SIGCB this setting is the six-digit beneficiary code. It is expected in the file header,
    // twice in the batch header and again in each segment P, as codigo_beneficiario or
    // codigo_convenio.
    ajuste(QStringLiteral("1"), {{"CEF_CC", QStringLiteral("654321")}});
    // Starts at 0 so that the check for 1 proves escolhe wrote the number through the pointer.
    int numero = 0;
    const ContextoBanco ctx = escolhe(Caixa, QStringLiteral("1"), &numero);
    EXPECT_EQ(numero, 1);
    // The name carries the last number before this remittance's.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/E1500000.REM"));
    // The 17 digits of .nn are split in the file: the first two, 14, go to the field carteira and
    // the other 15 to nosso_numero. No instalment is given, and the document number then ends in
    // -1, as in 500-1. The due date, issue date and address expected further down are also not
    // given here, so they depend on the fixture's defaults.
    boleto({.chave = 1, .banco = Caixa, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana Comércio Ltda"),
            .doc = QStringLiteral("98.765.432/0001-10"), .nn = QStringLiteral("14000000000000001"), .valor = 100.0_dec,
            .titulo = QStringLiteral("500")});
    // The second slip takes the other branches: a CPF gives registration type 1 instead of 2 and
    // is filled with zeros to 15 digits, instalment 2 gives 501-2, and the discount fills the
    // first discount group of segment P.
    boleto({.chave = 2, .banco = Caixa, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Bruno Dias"),
            .doc = QStringLiteral("123.456.789-09"), .nn = QStringLiteral("14000000000000002"), .valor = 50.5_dec,
            .titulo = QStringLiteral("501"), .parcela = 2, .desconto = 5.05_dec});
    // Another bank's slip under the same key is passed over.
    boleto({.chave = 3, .banco = Sicoob, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Aaron"), .nn = QStringLiteral("1"),
            .valor = 9.0_dec, .titulo = QStringLiteral("9")});

    // Passing a fixed moment as the current time lets the headers be compared exactly: 15122026
    // for the date and 090807 for the time.
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    // The rest of the test reads the written file, so a refused export ends the test here and
    // shows the exporter's own message.
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(r.mensagem, QStringLiteral("Exportação de remessa concluida."));
    // The whole list is compared, so order counts, and so does the empty entry before the closing
    // message. Slips add no message of their own.
    EXPECT_EQ(r.progresso, (QStringList{QStringLiteral(">>> Criando Header de arquivo <<<"), QStringLiteral(">>> Criando Header de lote <<<"),
                                        QStringLiteral(">>> Criando Trailer de Lote <<<"), QStringLiteral(">>> Criando Trailer de Arquivo <<<"),
                                        QString(), QStringLiteral(">>> Exportação concluída! <<<")}));
    // After a written export the row holds the slip count and the total: 100.00 + 50.50 = 150.5.
    // The 9.00 of the other bank's slip would show here if it were taken in. The second column is
    // F, against T in the refused export of the last test.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|2|150.5|E1500000.REM")});

    const Layout layout = leLayout(QStringLiteral("cef-cnab240/cobranca_sigcb.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("E1500000.REM")), 240);
    // The checks below index up to l[9], and QStringList must not be indexed past its end, so a
    // wrong count has to stop the test at this point.
    ASSERT_EQ(l.size(), 10); // header, batch header, 2 x (P, Q, R), batch trailer, trailer
    // The file header belongs to no batch, hence batch 0000. The agency 1234 is widened to five
    // digits with its check digit in a field of its own. The sequence number is the remittance's
    // number, 1, although the file name carries 0.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0000")}, {"tipo_registro", QStringLiteral("0")},
                     {"exclusivo_febraban_01", B(9)}, {"tipo_inscricao", QStringLiteral("2")}, {"numero_inscricao", kCnpj},
                     {"exclusivo_banco_01", Z(20)}, {"agencia", QStringLiteral("01234")}, {"verificador_agencia", QStringLiteral("5")},
                     {"codigo_beneficiario", QStringLiteral("654321")}, {"exclusivo_banco_02", Z(7)}, {"exclusivo_banco_03", QStringLiteral("0")},
                     {"nome_empresa", kNome}, {"nome_banco", E(QStringLiteral("CAIXA ECONOMICA FEDERAL"), 30)},
                     {"exclusivo_febraban_02", B(10)}, {"codigo_remessa_retorno", QStringLiteral("1")},
                     {"data_geracao", QStringLiteral("15122026")}, {"hora_geracao", QStringLiteral("090807")},
                     {"numero_sequencial", QStringLiteral("000001")}, {"versao_layout", QStringLiteral("050")},
                     {"densidade_gravacao", Z(5)}, {"exclusivo_banco_04", B(20)},
                     {"reservado_empresa_01", QStringLiteral("REMESSA-PRODUCAO    ")}, {"versao_aplicativo", B(4)},
                     {"exclusivo_febraban_03", B(25)}});
    // Compared with the file header, the batch number becomes 0001, the CNPJ gains a leading zero
    // and the layout version is 030 instead of 050. The sequence number is the same remittance
    // number, here in eight digits.
    confereRegistro(layout, "header_lote", l[1],
                    {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("1")},
                     {"tipo_operacao", QStringLiteral("R")}, {"tipo_servico", QStringLiteral("01")}, {"exclusivo_febraban_01", QStringLiteral("00")},
                     {"versao_layout", QStringLiteral("030")}, {"exclusivo_febraban_02", B(1)}, {"tipo_inscricao", QStringLiteral("2")},
                     {"numero_inscricao", QStringLiteral("0") + kCnpj}, {"codigo_beneficiario", QStringLiteral("654321")},
                     {"exclusivo_banco_01", Z(14)}, {"agencia", QStringLiteral("01234")}, {"verificador_agencia", QStringLiteral("5")},
                     {"codigo_convenio", QStringLiteral("654321")}, {"codigo_modelo_boleto", Z(7)}, {"exclusivo_banco_02", QStringLiteral("0")},
                     {"nome_empresa", kNome}, {"mensagem_01", B(40)}, {"mensagem_02", B(40)},
                     {"numero_sequencial", QStringLiteral("00000001")}, {"data_gravacao", QStringLiteral("15122026")},
                     {"data_credito", Z(8)}, {"exclusivo_febraban_03", B(33)}});
    // Holds what differs between the two slips, already in the form the file must show; what they
    // share is written inside the loop. Amounts are in cents with 15 digits, so 50.50 is 5050
    // after the zeros. A new slip needs a row here, a higher loop limit and new trailer totals.
    struct Pagador {
        QString nn, doc, valor, juros, tipo, insc, nome, codigoDesconto, dataDesconto, desconto;
    } pagadores[] = {
        // 1 % a day (CEF_JA 1) of 100.00 is 1.00; of 50.50 it is 0.505, rounded to the even cent.
        {QStringLiteral("000000000000001"), QStringLiteral("500-1"), QStringLiteral("000000000010000"), QStringLiteral("000000000000100"),
         QStringLiteral("2"), QStringLiteral("098765432000110"), QStringLiteral("ANA COMERCIO LTDA"), QStringLiteral("0"), Z(8), Z(15)},
        // The slip's discount of 5,05 up to the due date.
        {QStringLiteral("000000000000002"), QStringLiteral("501-2"), QStringLiteral("000000000005050"), QStringLiteral("000000000000050"),
         QStringLiteral("1"), QStringLiteral("000012345678909"), QStringLiteral("BRUNO DIAS"), QStringLiteral("1"), QStringLiteral("10012027"),
         QStringLiteral("000000000000505")},
    };
    // Slip i occupies records 2 + 3i to 4 + 3i, after the two headers: 2, 3 and 4 for the first,
    // 5, 6 and 7 for the second. The step of 3 holds because the fine adds a segment R to each
    // slip.
    for (int i = 0; i < 2; ++i) {
        const Pagador& p = pagadores[i];
        // Names the payer in any failure message, since both passes run the same checks.
        SCOPED_TRACE(p.nome.toStdString());
        // The record number runs on through the batch and does not start again with each slip:
        // segment Q of the second slip, i = 1 and k = 2, is 3 + 2 = 5, written 00005.
        const auto seq = [&](int k) { return QString::number(3 * i + k).rightJustified(5, QLatin1Char('0')); };
        // The fields that segments P, Q and R share. Each segment starts from a copy and adds its
        // own, so a change here reaches all three.
        const Esperado inicio{{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0001")},
                              {"tipo_registro", QStringLiteral("3")}, {"exclusivo_febraban_01", B(1)},
                              {"codigo_movimento", QStringLiteral("01")}};
        Esperado pe = inicio;
        // Interest begins the day after the due date, 11012027 against 10012027, and is an amount
        // of money per day under code 1. The slip's document number appears twice, in a field of
        // 11 and in one of 25 characters.
        pe.insert(pe.end(), {{"numero_registro", seq(1)}, {"codigo_segmento", QStringLiteral("P")}, {"agencia", QStringLiteral("01234")},
                             {"verificador_agencia", QStringLiteral("5")}, {"codigo_convenio", QStringLiteral("654321")},
                             {"exclusivo_banco_01", Z(8)}, {"exclusivo_febraban_02", Z(3)}, {"carteira", QStringLiteral("14")},
                             {"nosso_numero", p.nn}, {"codigo_carteira", QStringLiteral("1")}, {"forma_cadastramento_titulo", QStringLiteral("1")},
                             {"tipo_documento", QStringLiteral("2")}, {"identificacao_emissao", QStringLiteral("2")},
                             {"identificacao_distribuicao", QStringLiteral("0")}, {"numero_documento", E(p.doc, 11)},
                             {"exclusivo_banco_02", B(4)}, {"vencimento", QStringLiteral("10012027")}, {"valor", p.valor},
                             {"agencia_cobradora", Z(5)}, {"verificador_agencia_cobradora", QStringLiteral("0")},
                             {"especie", QStringLiteral("02")}, {"aceite", QStringLiteral("A")}, {"data_emissao", QStringLiteral("01122026")},
                             {"codigo_juros", QStringLiteral("1")}, {"data_juros_mora", QStringLiteral("11012027")}, {"juros_mora", p.juros},
                             {"codigo_desconto_01", p.codigoDesconto}, {"data_desconto_01", p.dataDesconto}, {"valor_desconto_01", p.desconto},
                             {"valor_iof", Z(15)}, {"valor_abatimento", Z(15)}, {"identificacao_titulo_empresa", E(p.doc, 25)},
                             // No protest, 30 days: protest "3" "00", write-off "1" "030".
                             {"codigo_protesto", QStringLiteral("3")}, {"dias_protesto", QStringLiteral("00")},
                             {"codigo_baixa_devolucao", QStringLiteral("1")}, {"dias_baixa_devolucao", QStringLiteral("030")},
                             {"codigo_moeda", QStringLiteral("09")}, {"numero_contrato", Z(10)}, {"exclusivo_febraban_03", B(1)}});
        confereRegistro(layout, "segmento_p", l[2 + 3 * i], pe);
        Esperado qe = inicio;
        // The text fields are cut to their width: the district keeps 15 characters, which is why
        // it ends in HISTORIC. The postal code is split into five digits and a suffix of three.
        qe.insert(qe.end(), {{"numero_registro", seq(2)}, {"codigo_segmento", QStringLiteral("Q")}, {"tipo_inscricao_pagador", p.tipo},
                             {"numero_inscricao_pagador", p.insc}, {"nome_pagador", E(p.nome, 40)},
                             {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"bairro_pagador", QStringLiteral("CENTRO HISTORIC")},
                             {"cep_pagador", QStringLiteral("90010")}, {"sufixo_cep_pagador", QStringLiteral("150")},
                             {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)}, {"uf_pagador", QStringLiteral("RS")},
                             {"tipo_inscricao_sacador", QStringLiteral("0")}, {"numero_inscricao_sacador", Z(15)}, {"nome_sacador", B(40)},
                             {"codigo_banco_correspondente", Z(3)}, {"nosso_numero_banco_correspondente", B(20)},
                             {"exclusivo_febraban_02", B(8)}});
        confereRegistro(layout, "segmento_q", l[3 + 3 * i], qe, 240);
        Esperado re = inicio;
        // The fine is a percentage, not an amount: both slips show 200, that is 2.00 %, though
        // their values differ. It counts from the due date itself, one day before the interest.
        // The slip's own discount is in segment P, so the second and third discounts stay zero
        // here.
        re.insert(re.end(), {{"numero_registro", seq(3)}, {"codigo_segmento", QStringLiteral("R")}, {"codigo_desconto_02", QStringLiteral("0")},
                             {"data_desconto_02", Z(8)}, {"valor_desconto_02", Z(15)}, {"codigo_desconto_03", QStringLiteral("0")},
                             {"data_desconto_03", Z(8)}, {"valor_desconto_03", Z(15)}, {"codigo_multa", QStringLiteral("2")},
                             {"data_multa", QStringLiteral("10012027")}, {"valor_multa", QStringLiteral("000000000000200")},
                             {"informacao_pagador", B(10)}, {"mensagem_03", B(40)}, {"mensagem_04", B(40)}, {"email_pagador", B(50)},
                             {"exclusivo_febraban_02", B(11)}});
        confereRegistro(layout, "segmento_r", l[4 + 3 * i], re);
    }
    // The batch count includes its own header and trailer: 1 + 6 segments + 1 = 8. The total is
    // 100.00 + 50.50 in cents, in 17 digits, under the simple wallet; the other kinds of wallet
    // stay zero.
    confereRegistro(layout, "trailer_lote", l[8],
                    {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("5")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_registros", QStringLiteral("000008")},
                     {"quantidade_titulos_simples", QStringLiteral("000002")},
                     {"valor_total_titulos_simples", QStringLiteral("00000000000015050")}, {"quantidade_titulos_caucionada", Z(6)},
                     {"valor_total_titulos_caucionada", Z(17)}, {"quantidade_titulos_descontada", Z(6)},
                     {"valor_total_titulos_descontada", Z(17)}, {"exclusivo_febraban_02", B(31)}, {"exclusivo_febraban_03", B(117)}});
    // This count covers the whole file, so it adds the file header and this trailer to the batch's
    // 8 and gives 10.
    confereRegistro(layout, "trailer_arquivo", l[9],
                    {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("9999")}, {"tipo_registro", QStringLiteral("9")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_lotes", QStringLiteral("000001")},
                     {"quantidade_registros", QStringLiteral("000010")}, {"exclusivo_febraban_02", B(6)}, {"exclusivo_febraban_03", B(205)}});

    // The wallet's next remittance is number 2, named with the last number, 1.
    int numero2 = 0;
    const ContextoBanco ctx2 = escolhe(Caixa, QStringLiteral("1"), &numero2);
    EXPECT_EQ(numero2, 2);
    EXPECT_TRUE(ctx2.Arquivo_Remessa.endsWith(QLatin1String("E1500001.REM"))) << ctx2.Arquivo_Remessa.toStdString();
}

// A fine of 0 must drop segment R altogether, not write it with zeros, and the record counts in
// both trailers must shrink with it.
TEST_F(RemessaCaixaTest, WithoutAFineNoSegmentRAndTwoRecordsASlip)
{
    carteira(QStringLiteral("1"), QStringLiteral("SIGCB"), QStringLiteral("0"));
    ajuste(QStringLiteral("1"), {{"CEF_CC", QStringLiteral("654321")}});
    const ContextoBanco ctx = escolhe(Caixa, QStringLiteral("1"));
    // Two slips are needed to see that P and Q alternate slip by slip; with one slip, a file that
    // wrote every P before every Q would look the same.
    for (int k = 1; k <= 2; ++k)
        boleto({.chave = k, .banco = Caixa, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Pagador %1").arg(k),
                .doc = QStringLiteral("123.456.789-09"), .nn = QStringLiteral("1400000000000000%1").arg(k), .valor = 10.0_dec,
                .titulo = QString::number(k)});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, 1, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("E1500000.REM")), 240);
    // Two headers, two slips of two records each and two trailers.
    ASSERT_EQ(l.size(), 8);
    QString segmentos;
    // Reduces each record to one character. Index 7 is the record type; for type 3, a detail
    // record, the segment letter at index 13 is taken instead. The result reads as file header 0,
    // batch header 1, P and Q twice, batch trailer 5 and file trailer 9.
    for (const QString& x : l) segmentos += x.at(7) == QLatin1Char('3') ? x.at(13) : x.at(7);
    EXPECT_EQ(segmentos, QStringLiteral("01PQPQ59"));
    EXPECT_EQ(l[6].mid(17, 6), QStringLiteral("000006")); // batch header, 4 segments, batch trailer
    // The file's count adds its own header and trailer to the batch's 6.
    EXPECT_EQ(l[7].mid(23, 6), QStringLiteral("000008"));
}

// The older account-based form of the file, with settings opposite to the SIGCB test: a discounted
// wallet, slips issued by the bank, no acceptance, a protest instead of a write-off and a
// fractional fine.
TEST_F(RemessaCaixaTest, SicobDiscountedWalletFieldByFieldAgainstTheBankLayout)
{
    carteira(QStringLiteral("2"), QStringLiteral("SICOB"), QStringLiteral("1.5"));
    // Must come after carteira, since it replaces several of its values. Here CEF_CC is an account
    // number, and the agreement code comes from CEF_CC_FB instead. CEF_DISTRIB set to BANCO turns
    // both the issue and the distribution codes of segment P into 1, where the SIGCB test, which
    // leaves it unset, expects 2 and 0.
    ajuste(QStringLiteral("2"), {{"CEF_CC", QStringLiteral("12345678")},
                                 {"CEF_AG_DV", QStringLiteral("0")},
                                 {"CEF_CC_FB", QStringLiteral("1234567890123456")},
                                 {"CEF_TIPO_CRT_SR", QStringLiteral("CD")},
                                 {"CEF_DISTRIB", QStringLiteral("BANCO")},
                                 {"CEF_AT", QStringLiteral("NAO")},
                                 {"CEF_JA", QStringLiteral("0.02")},
                                 {"CEF_PA", QStringLiteral("SIM")},
                                 {"CEF_DP", QStringLiteral("5")}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Caixa, QStringLiteral("2"), &numero);
    // SICOB keeps the 11 digits of .nn together in nosso_numero, with no separate wallet field.
    boleto({.chave = 1, .banco = Caixa, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("82000000001"), .valor = 1234.56_dec, .titulo = QStringLiteral("77")});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();

    const Layout layout = leLayout(QStringLiteral("cef-cnab240/cobranca_sicob.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("E1500000.REM")), 240);
    ASSERT_EQ(l.size(), 7);
    // Account 12345678 of agency 1234: digit 9 of the account, 1 of agency and account (8
    // digits), 5 of agency and account in 12 digits (Caixa's modulo 11).
    const Esperado conta{{"agencia", QStringLiteral("01234")}, {"verificador_agencia", QStringLiteral("0")},
                         {"conta", QStringLiteral("000012345678")}, {"verificador_conta", QStringLiteral("9")},
                         {"codigo_convenio", QStringLiteral("1234567890123456")}, {"nome_empresa", kNome}};
    Esperado h = conta;
    // The joint digit of agency and account is 1 in the two headers, the one worked out on the
    // eight-digit account. The layout version is 030 here and 020 in the batch header, both
    // different from SIGCB's.
    h.insert(h.end(), {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0000")}, {"tipo_registro", QStringLiteral("0")},
                       {"exclusivo_febraban_01", B(9)}, {"tipo_inscricao", QStringLiteral("2")}, {"numero_inscricao", kCnpj},
                       {"exclusivo_caixa_01", B(4)}, {"verificador_agencia_conta", QStringLiteral("1")},
                       {"nome_banco", E(QStringLiteral("CAIXA ECONOMICA FEDERAL"), 30)}, {"exclusivo_febraban_02", B(10)},
                       {"codigo_remessa_retorno", QStringLiteral("1")}, {"data_geracao", QStringLiteral("15122026")},
                       {"hora_geracao", QStringLiteral("090807")}, {"numero_sequencial", QStringLiteral("000001")},
                       {"versao_layout", QStringLiteral("030")}, {"densidade_gravacao", Z(5)}, {"reservado_banco", B(20)},
                       {"reservado_empresa", QStringLiteral("REMESSA-PRODUCAO    ")}, {"versao_aplicativo", B(4)},
                       {"exclusivo_febraban_03", B(25)}});
    confereRegistro(layout, "header_arquivo", l[0], h);
    Esperado hl = conta;
    hl.insert(hl.end(), {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("1")},
                         {"tipo_operacao", QStringLiteral("R")}, {"tipo_servico", QStringLiteral("01")},
                         {"exclusivo_febraban_01", QStringLiteral("00")}, {"versao_layout", QStringLiteral("020")},
                         {"exclusivo_febraban_02", B(1)}, {"tipo_inscricao", QStringLiteral("2")},
                         {"numero_inscricao", QStringLiteral("0") + kCnpj}, {"exclusivo_caixa_01", B(4)},
                         {"verificador_agencia_conta", QStringLiteral("1")}, {"mensagem_01", B(40)}, {"mensagem_02", B(40)},
                         {"numero_sequencial", QStringLiteral("00000001")}, {"data_gravacao", QStringLiteral("15122026")},
                         {"data_credito", Z(8)}, {"exclusivo_febraban_03", B(33)}});
    confereRegistro(layout, "header_lote", l[1], hl);
    const Esperado inicio{{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("3")},
                          {"exclusivo_febraban_01", B(1)}, {"codigo_movimento", QStringLiteral("01")}};
    Esperado p = inicio;
    // The joint digit is 5 here, not the headers' 1, because it is worked out on the account in 12
    // digits. Interest is a rate under code 2, so 60 means 0.60 % a month and does not depend on
    // the slip's value, unlike SIGCB's daily amount. CEF_PA SIM with 5 days gives protest 1 and
    // 05, and the write-off changes to 2 and 000.
    p.insert(p.end(), {{"numero_registro", QStringLiteral("00001")}, {"codigo_segmento", QStringLiteral("P")},
                       {"agencia", QStringLiteral("01234")}, {"verificador_agencia", QStringLiteral("0")},
                       {"conta", QStringLiteral("000012345678")}, {"verificador_conta", QStringLiteral("9")},
                       {"verificador_agencia_conta", QStringLiteral("5")}, {"exclusivo_caixa_01", B(9)},
                       {"nosso_numero", QStringLiteral("82000000001")},
                       {"codigo_carteira", QStringLiteral("4")}, // a discounted ("CD") wallet
                       {"forma_cadastramento_titulo", QStringLiteral("1")}, {"tipo_documento", QStringLiteral("2")},
                       {"identificacao_emissao", QStringLiteral("1")}, {"identificacao_distribuicao", QStringLiteral("1")},
                       {"numero_documento", E(QStringLiteral("77-1"), 11)}, {"exclusivo_caixa_02", B(4)},
                       {"vencimento", QStringLiteral("10012027")}, {"valor", QStringLiteral("000000000123456")}, {"agencia_cobradora", Z(5)},
                       {"verificador_agencia_cobradora", QStringLiteral("0")}, {"especie", QStringLiteral("02")},
                       {"aceite", QStringLiteral("N")}, {"data_emissao", QStringLiteral("01122026")},
                       // The monthly rate: 0.02 % x 100 = 2 a day, x 30.
                       {"codigo_juros", QStringLiteral("2")}, {"data_juros_mora", QStringLiteral("11012027")},
                       {"juros_mora", QStringLiteral("000000000000060")}, {"codigo_desconto_01", QStringLiteral("0")},
                       {"data_desconto_01", Z(8)}, {"valor_desconto_01", Z(15)}, {"valor_iof", Z(15)}, {"valor_abatimento", Z(15)},
                       {"identificacao_titulo_empresa", E(QStringLiteral("77-1"), 25)}, {"codigo_protesto", QStringLiteral("1")},
                       {"dias_protesto", QStringLiteral("05")}, {"codigo_baixa_devolucao", QStringLiteral("2")},
                       {"dias_baixa_devolucao", QStringLiteral("000")}, {"codigo_moeda", QStringLiteral("09")},
                       {"numero_contrato", Z(10)}, {"exclusivo_febraban_02", B(1)}});
    confereRegistro(layout, "segmento_p", l[2], p);
    Esperado q = inicio;
    // The guarantor's registration type is 1 in this layout, where SIGCB expects 0, though its
    // number is zero and its name blank in both.
    q.insert(q.end(), {{"numero_registro", QStringLiteral("00002")}, {"codigo_segmento", QStringLiteral("Q")},
                       {"tipo_inscricao_pagador", QStringLiteral("1")}, {"numero_inscricao_pagador", QStringLiteral("000012345678909")},
                       {"nome_pagador", E(QStringLiteral("ANA"), 40)}, {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)},
                       {"bairro_pagador", QStringLiteral("CENTRO HISTORIC")}, {"cep_pagador", QStringLiteral("90010")},
                       {"sufixo_cep_pagador", QStringLiteral("150")}, {"cidade_pagador", E(QStringLiteral("PORTO ALEGRE"), 15)},
                       {"uf_pagador", QStringLiteral("RS")}, {"tipo_inscricao_sacador", QStringLiteral("1")},
                       {"numero_inscricao_sacador", Z(15)}, {"nome_sacador", B(40)}, {"codigo_banco_correspondente", Z(3)},
                       {"nosso_numero_banco_correspondente", B(20)}, {"exclusivo_febraban_02", B(8)}});
    confereRegistro(layout, "segmento_q", l[3], q, 240);
    Esperado rr = inicio;
    // The fine of 1.5 is written with two decimals, as 150. The closing blank is 61 characters
    // long because this layout has no e-mail field: SIGCB's 50 for the e-mail and 11 of filler
    // cover the same stretch.
    rr.insert(rr.end(), {{"numero_registro", QStringLiteral("00003")}, {"codigo_segmento", QStringLiteral("R")},
                         {"codigo_desconto_02", QStringLiteral("0")}, {"data_desconto_02", Z(8)}, {"valor_desconto_02", Z(15)},
                         {"codigo_desconto_03", QStringLiteral("0")}, {"data_desconto_03", Z(8)}, {"valor_desconto_03", Z(15)},
                         {"codigo_multa", QStringLiteral("2")}, {"data_multa", QStringLiteral("10012027")},
                         {"valor_multa", QStringLiteral("000000000000150")}, {"informacao_pagador", B(10)}, {"mensagem_03", B(40)},
                         {"mensagem_04", B(40)}, {"exclusivo_febraban_02", B(61)}});
    confereRegistro(layout, "segmento_r", l[4], rr, 240);
    // No totals in the SICOB batch trailer.
    confereRegistro(layout, "trailer_lote", l[5],
                    {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("5")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_registros", QStringLiteral("000005")},
                     {"quantidade_titulos_simples", Z(6)}, {"valor_total_titulos_simples", Z(17)}, {"quantidade_titulos_caucionada", Z(6)},
                     {"valor_total_titulos_caucionada", Z(17)}, {"quantidade_titulos_descontada", Z(6)},
                     {"valor_total_titulos_descontada", Z(17)}, {"exclusivo_caixa_01", Z(23)}, {"exclusivo_febraban_02", B(125)}});
    // The batch's 5 records plus the file header and this trailer make 7.
    confereRegistro(layout, "trailer_arquivo", l[6],
                    {{"codigo_banco", QStringLiteral("104")}, {"lote_servico", QStringLiteral("9999")}, {"tipo_registro", QStringLiteral("9")},
                     {"exclusivo_febraban_01", B(9)}, {"quantidade_lotes", QStringLiteral("000001")},
                     {"quantidade_registros", QStringLiteral("000007")}, {"exclusivo_febraban_02", B(6)}, {"exclusivo_febraban_03", B(205)}});
}

// A value that does not fit must stop the export, not be cut to size, since a shortened code would
// be a different code. The refusal must also leave no trace in the folder or in the remittance's
// row.
TEST_F(RemessaCaixaTest, AnAccountTooLongForItsFieldIsRefusedAndTheRemittanceStaysOpen)
{
    carteira(QStringLiteral("1"), QStringLiteral("SIGCB"), QStringLiteral("0"));
    ajuste(QStringLiteral("1"), {{"CEF_CC", QStringLiteral("1234567")}}); // the beneficiary code has 6 digits
    const ContextoBanco ctx = escolhe(Caixa, QStringLiteral("1"));
    boleto({.chave = 1, .banco = Caixa, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .nn = QStringLiteral("14000000000000001"),
            .valor = 10.0_dec, .titulo = QStringLiteral("1")});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, 1, true, kAgora);
    EXPECT_FALSE(r.gravado);
    // The message has to say where the value failed to fit. Positions 59 to 64 are the beneficiary
    // code in the file header: the fields before it take 3 + 4 + 1 + 9 + 1 + 14 + 20 + 5 + 1 = 58
    // characters.
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("posições 59 a 64"))) << r.mensagem.toStdString();
    // Not even a partial or empty file may remain, although the refusal concerns the very first
    // record.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{});
    // The row keeps T, with no slips and no total counted, and still has its file name. The slip
    // entered above does not show in the count, as the figures belong to a written export.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|T|0|0|E1500000.REM")});
}
