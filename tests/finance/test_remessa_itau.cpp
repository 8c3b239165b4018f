// Itaú's remittance in CNAB 240 and CNAB 400 on the test's receivables database and a real
// folder, every field of every record read at the position of Itaú's public layouts (packaged
// in tests/finance/layouts) and compared with what the bank must read; the file named by the
// day of writing, the last three digits of the number, and a nosso número that is no number.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Holds the settings both layouts share. IT_CNAB is left out, so a test gets CNAB 240 unless it
// sets 400 itself, and the drawer is added by the test that needs it.
class RemessaItauTest : public RemessaBancosTest {
protected:
    void SetUp() override
    {
        // The base goes first because the settings below need what it prepares, such as the folder
        // whose path is stored in IT_DAR.
        RemessaBancosTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, and control comes
        // back here. Without this check the settings would be written on a half-prepared fixture.
        if (HasFatalFailure()) return;
        // The expected records below come from these values. IT_AG_DV is read in the field dac,
        // after the account. IT_MA 2 becomes a fine of 2.00, and IT_PA with IT_DP gives the
        // protest instruction and its 5 days. Changing one of them means changing the expectations
        // of both layouts.
        ajuste({}, {{"IT_ATIVO", QStringLiteral("SIM")},
                    {"IT_NOME", QStringLiteral("Padaria Pão Quente")},
                    {"IT_AG", QStringLiteral("0057")},
                    {"IT_CC", QStringLiteral("72192")},
                    {"IT_AG_DV", QStringLiteral("1")},
                    {"IT_TIPO_CRT_SR", QStringLiteral("109")},
                    {"IT_CNPJ", QStringLiteral("12.345.678/0001-95")},
                    {"IT_AT", QStringLiteral("SIM")},
                    {"IT_JA", QStringLiteral("0.033")},
                    {"IT_MA", QStringLiteral("2")},
                    {"IT_PA", QStringLiteral("SIM2")},
                    {"IT_DP", QStringLiteral("5")},
                    {"IT_DAR", pasta.path()}});
    }
    // Adds the drawer to the settings of SetUp, which stay in force. It is kept apart because it
    // changes the records: in CNAB 400 the drawer's CNPJ takes the place of the company's in
    // record 1, and record 5 carries its address. Call it before escolhe and the export.
    void sacador()
    {
        ajuste({}, {{"IT_SACAVAL", QStringLiteral("Financeira Boa Vista")},
                    {"IT_SAC_CNPJ", QStringLiteral("11.222.333/0001-81")},
                    {"IT_SACRUA", QStringLiteral("Av. Brasil 500")},
                    {"IT_SACBAIRRO", QStringLiteral("Centro")},
                    {"IT_SACCIDADE", QStringLiteral("Curitiba")},
                    {"IT_SACUF", QStringLiteral("PR")},
                    {"IT_SACCEP", QStringLiteral("80010-000")}});
    }
};

// IT_NOME as the bank must read it: capitals, no accents, filled to 30 characters. Both layouts
// give the company name that width, so one constant serves the two tests.
const QString kNome = E(QStringLiteral("PADARIA PAO QUENTE"), 30);

} // namespace

// The remittance is chosen on 14 December and exported on the 15th, so the two dates can be told
// apart in the file name, in the headers and in the stored row.
TEST_F(RemessaItauTest, Cnab240OpenedOneDayWrittenTheNextFieldByFieldAgainstTheBankLayout)
{
    int numero = 0;
    // An empty IT_CNAB is CNAB 240.
    const ContextoBanco ctx = escolhe(Itau, {}, &numero, kHoje.addDays(-1));
    EXPECT_EQ(ctx.Cnab_Itau, 240);
    // The name is I, month, day and the number in three digits: 14 December and number 1 give
    // I1214001. The month comes before the day here, unlike in HSBC's name.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/I1214001.txt"));
    // The last digit of this nosso número is its check digit. Segment P must split 123456785 into
    // 12345678 and 5.
    boleto({.chave = 1, .banco = Itau, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("123456785"), .valor = 100.0_dec, .titulo = QStringLiteral("500"), .desconto = 3.0_dec});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // Written under the day of writing; the remittance keeps its first day's name.
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("I1214001.txt"))));
    // The row still has the 14th although the file on disk is I1215001.txt, so this stored name
    // alone does not lead to the file.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|1|100|I1214001.txt")});

    const Layout layout = leLayout(QStringLiteral("itau-cnab240/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("I1215001.txt")), 240);
    // Two headers, segments P, Q and R of the one slip, and two trailers. A second slip would add
    // three lines.
    ASSERT_EQ(l.size(), 7);
    // Date and time are those passed to the export, 15 December at 09:08:07, with a four-digit
    // year. The agency, the account and its digit are separate fields with blanks and zeros
    // between them, so a shift of one position shows up here.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_banco", QStringLiteral("341")}, {"lote_servico", QStringLiteral("0000")}, {"tipo_registro", QStringLiteral("0")},
                     {"brancos_01", B(9)}, {"tipo_inscricao", QStringLiteral("2")}, {"inscricao_numero", QStringLiteral("12345678000195")},
                     {"brancos_02", B(20)}, {"zeros_01", QStringLiteral("0")}, {"agencia", QStringLiteral("0057")}, {"brancos_03", B(1)},
                     {"zeros_02", Z(7)}, {"conta", QStringLiteral("72192")}, {"brancos_04", B(1)}, {"dac", QStringLiteral("1")},
                     {"nome_empresa", kNome}, {"nome_banco", E(QStringLiteral("BANCO ITAU SA"), 30)}, {"brancos_05", B(10)},
                     {"codigo_arquivo", QStringLiteral("1")}, {"data_geracao", QStringLiteral("15122026")},
                     {"hora_geracao", QStringLiteral("090807")}, {"numero_sequencial_arquivo_retorno", QStringLiteral("000001")},
                     {"versao_layout_arquivo", QStringLiteral("040")}, {"zeros_03", Z(5)}, {"brancos_06", B(54)}, {"zeros_04", Z(3)},
                     {"brancos_07", B(12)}});
    // The CNPJ takes 15 digits here against 14 in the file header, hence its leading zero, and the
    // remittance number takes 8 instead of 6. The width 240 is written out because the list of
    // field names comes after it.
    confereRegistro(layout, "header_lote", l[1],
                    {{"codigo_banco", QStringLiteral("341")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("1")},
                     {"tipo_operacao", QStringLiteral("R")}, {"tipo_servico", QStringLiteral("01")}, {"zeros_01", QStringLiteral("00")},
                     {"versao_layout_lote", QStringLiteral("030")}, {"brancos_01", B(1)}, {"tipo_inscricao", QStringLiteral("2")},
                     {"inscricao_empresa", QStringLiteral("012345678000195")}, {"brancos_02", B(20)}, {"zeros_02", QStringLiteral("0")},
                     {"agencia", QStringLiteral("0057")}, {"brancos_03", B(1)}, {"zeros_03", Z(7)}, {"conta", QStringLiteral("72192")},
                     {"brancos_04", B(1)}, {"dac", QStringLiteral("1")}, {"nome_empresa", kNome}, {"brancos_05", B(80)},
                     {"numero_sequencial_arquivo_retorno", QStringLiteral("00000001")}, {"data_gravacao", QStringLiteral("15122026")},
                     {"data_credito", QStringLiteral("15122026")}, {"brancos_06", B(33)}},
                    240, {QStringLiteral("brancos_02")}); // blanks by the layout's own name
    // The start that P, Q and R have in common. Each segment takes its own copy and appends to it,
    // so what is added for one does not reach the next. The occurrence 01, an entry, has to be the
    // same in the three records of the slip.
    const Esperado inicio{{"codigo_banco", QStringLiteral("341")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("3")},
                          {"brancos_01", B(1)}, {"codigo_ocorrencia", QStringLiteral("01")}};
    Esperado p = inicio;
    // Amounts have 15 digits with two implied decimals, so 100.00 is 10000 hundredths. The
    // document number is the title and the instalment, 500-1, and appears twice, filled to 10 and
    // to 25 characters. The sequence number counts inside the batch and starts again at 1 after
    // the batch header.
    p.insert(p.end(), {{"numero_sequencial_registro_lote", QStringLiteral("00001")}, {"segmento", QStringLiteral("P")},
                       {"zeros_01", QStringLiteral("0")}, {"agencia", QStringLiteral("0057")}, {"brancos_02", B(1)}, {"zeros_02", Z(7)},
                       {"conta", QStringLiteral("72192")}, {"brancos_03", B(1)}, {"dac", QStringLiteral("1")}, {"carteira", QStringLiteral("109")},
                       {"nosso_numero", QStringLiteral("12345678")}, {"dac_nosso_numero", QStringLiteral("5")}, {"brancos_04", B(8)},
                       {"zeros_03", Z(5)}, {"numero_documento", E(QStringLiteral("500-1"), 10)}, {"brancos_05", B(5)},
                       {"vencimento", QStringLiteral("10012027")}, {"valor_titulo", QStringLiteral("000000000010000")},
                       {"agencia_cobradora", Z(5)}, {"dac_agencia_cobradora", QStringLiteral("0")}, {"especie", QStringLiteral("01")},
                       {"aceite", QStringLiteral("A")}, {"data_emissao", QStringLiteral("01122026")}, {"zeros_04", QStringLiteral("0")},
                       {"data_juros_mora", QStringLiteral("10012027")},
                       // 0.03 % a day of 100.00 (IT_JA 0.033, its hundredths truncated).
                       {"juros_1_dia", QStringLiteral("000000000000003")}, {"zeros_05", QStringLiteral("0")},
                       // The slip's discount of 3,00 up to the due date.
                       {"data_1o_desconto", QStringLiteral("10012027")}, {"valor_1o_desconto", QStringLiteral("000000000000300")},
                       {"valor_iof", Z(15)}, {"valor_abatimento", Z(15)},
                       {"identificacao_titulo_empresa", E(QStringLiteral("500-1"), 25)},
                       {"codigo_negativacao_protesto", QStringLiteral("2")}, {"prazo_negativacao_protesto", QStringLiteral("05")},
                       {"codigo_baixa", QStringLiteral("0")}, {"prazo_baixa", QStringLiteral("00")}, {"zeros_06", Z(13)},
                       {"brancos_06", B(1)}});
    confereRegistro(layout, "segmento_p", l[2], p);
    Esperado q = inicio;
    // Without a drawer the segment still carries its fields: type 1, a zero inscription and a
    // blank name. The payer's CPF is filled with zeros to 15 digits, the postcode is split into
    // 90010 and 150, and the district is cut at 15 characters.
    q.insert(q.end(), {{"numero_sequencial_registro_lote", QStringLiteral("00002")}, {"segmento", QStringLiteral("Q")},
                       {"tipo_inscricao", QStringLiteral("1")}, {"inscricao_numero", QStringLiteral("000012345678909")},
                       {"nome_pagador", E(QStringLiteral("ANA"), 30)}, {"brancos_02", B(10)},
                       {"logradouro", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"bairro", QStringLiteral("CENTRO HISTORIC")},
                       {"cep", QStringLiteral("90010")}, {"sufixo_cep", QStringLiteral("150")}, {"cidade", E(QStringLiteral("PORTO ALEGRE"), 15)},
                       {"uf", QStringLiteral("RS")}, {"tipo_inscricao_sacador", QStringLiteral("1")}, {"inscricao_sacador", Z(15)},
                       {"nome_sacador", B(30)}, {"brancos_03", B(10)}, {"zeros_01", Z(3)}, {"brancos_04", B(28)}});
    confereRegistro(layout, "segmento_q", l[3], q);
    Esperado rr = inicio;
    // Named rr because r already holds the result of the export. The slip has one discount, sent
    // in segment P, so the second and third go as zeros. The fine of 2 is written as 200, with two
    // implied decimals, and dated on the due date.
    rr.insert(rr.end(), {{"numero_sequencial_registro_lote", QStringLiteral("00003")}, {"segmento", QStringLiteral("R")},
                         {"zeros_01", QStringLiteral("0")}, {"data_2o_desconto", Z(8)}, {"valor_2o_desconto", Z(15)},
                         {"zeros_02", QStringLiteral("0")}, {"data_3o_desconto", Z(8)}, {"valor_3o_desconto", Z(15)},
                         {"codigo_multa", QStringLiteral("2")}, {"data_multa", QStringLiteral("10012027")},
                         {"multa", QStringLiteral("000000000000200")}, {"brancos_02", B(10)}, {"informacoes_pagador", B(40)},
                         {"brancos_03", B(60)}, {"codigo_ocorrencia_pagador", Z(8)}, {"zeros_03", Z(8)}, {"brancos_04", B(1)},
                         {"zeros_04", Z(12)}, {"brancos_05", B(2)}, {"zeros_05", QStringLiteral("0")}, {"brancos_06", B(9)}});
    confereRegistro(layout, "segmento_r", l[4], rr);
    // The count takes in the batch's own header and trailer: 1 + 3 segments + 1 = 5. The number of
    // slips, 1, is a separate field.
    confereRegistro(layout, "trailer_lote", l[5],
                    {{"codigo_banco", QStringLiteral("341")}, {"lote_servico", QStringLiteral("0001")}, {"tipo_registro", QStringLiteral("5")},
                     {"brancos_01", B(9)}, {"quantidade_registros_lote", QStringLiteral("000005")},
                     {"quantidade_cobranca_simples", QStringLiteral("000001")}, {"valor_total_cobranca_simples", Z(17)},
                     {"quantidade_cobranca_vinculada", Z(6)}, {"valor_total_cobranca_vinculada", Z(17)}, {"zeros_01", Z(46)},
                     {"aviso_bancario", Z(8)}, {"brancos_02", B(117)}});
    // The total covers all lines of the file, the 5 of the batch plus the file's header and
    // trailer, 7 in all. The batch number is 9999 here, against 0000 in the file header and 0001
    // inside the batch.
    confereRegistro(layout, "trailer_arquivo", l[6],
                    {{"codigo_banco", QStringLiteral("341")}, {"lote_servico", QStringLiteral("9999")}, {"registro", QStringLiteral("9")},
                     {"brancos_01", B(9)}, {"total_lotes", QStringLiteral("000001")}, {"total_registros", QStringLiteral("000007")},
                     {"zeros_01", Z(6)}, {"brancos_02", Z(6) + B(199)}});
}

// Two slips chosen to differ: a person without a discount and a company with one, in instalments 1
// and 2. The same three records come out for both, so what varies can be held in a small table.
TEST_F(RemessaItauTest, Cnab400TwoSlipsWithFineAndDrawerFieldByFieldAgainstTheBankLayout)
{
    // The layout and the drawer have to be set before escolhe, whose context already carries the
    // CNAB chosen.
    ajuste({}, {{"IT_CNAB", QStringLiteral("400")}});
    sacador();
    // The slip with key 1 belongs to customer 41. Customer 42, of the second slip, gets no row, so
    // the test also covers a payer without an e-mail, whose record 5 must still be written with
    // the field blank.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, EMAIL) VALUES (41, 'Ana', 'ana_silva@loja.com.br')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    int numero = 0;
    const ContextoBanco ctx = escolhe(Itau, {}, &numero);
    boleto({.chave = 1, .banco = Itau, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("123456785"), .valor = 100.0_dec, .titulo = QStringLiteral("500")});
    boleto({.chave = 2, .banco = Itau, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Bruno"), .doc = QStringLiteral("98.765.432/0001-10"),
            .nn = QStringLiteral("123456793"), .valor = 20.5_dec, .titulo = QStringLiteral("501"), .parcela = 2, .desconto = 0.5_dec});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();

    const Layout layout = leLayout(QStringLiteral("itau-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("I1215001.txt")), 400);
    // One header, three records for each of the two slips and one trailer: 1 + 2 x 3 + 1 = 8.
    ASSERT_EQ(l.size(), 8);
    QStringList sequencias, tipos;
    for (const QString& x : l) {
        sequencias << x.right(6);
        tipos << x.left(1);
    }
    // One numbering runs through the whole file, headers and trailer included, and does not start
    // again at the second slip.
    EXPECT_EQ(sequencias, (QStringList{QStringLiteral("000001"), QStringLiteral("000002"), QStringLiteral("000003"), QStringLiteral("000004"),
                                       QStringLiteral("000005"), QStringLiteral("000006"), QStringLiteral("000007"), QStringLiteral("000008")}));
    // Header 0, then 1, 2, 5 for each slip, then trailer 9. The records of a slip must stay
    // together, since 2 and 5 do not name the slip they belong to.
    EXPECT_EQ(tipos.join(QString()), QStringLiteral("01251259"));
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"tipo_registro", QStringLiteral("0")}, {"operacao", QStringLiteral("1")}, {"literal_remessa", QStringLiteral("REMESSA")},
                     {"codigo_servico", QStringLiteral("01")}, {"literal_servico", E(QStringLiteral("COBRANCA"), 15)},
                     {"agencia", QStringLiteral("0057")}, {"zeros_01", QStringLiteral("00")}, {"conta", QStringLiteral("72192")},
                     {"dac", QStringLiteral("1")}, {"brancos_01", B(8)}, {"nome_empresa", kNome}, {"codigo_banco", QStringLiteral("341")},
                     {"nome_banco", E(QStringLiteral("BANCO ITAU SA"), 15)}, {"data_geracao", QStringLiteral("151226")},
                     {"brancos_02", B(294)}, {"numero_sequencial_registro", QStringLiteral("000001")}},
                    400);
    // What differs between the two payers; the initialisers below follow this order. The nosso
    // número goes without its check digit, so 123456793 is read as 12345679. For the interest,
    // 0.03 % of 20.50 is 0.00615, which must go as one cent and not as zero. With no discount, its
    // date and its value are both zeros.
    struct Pagador {
        QString nn, doc, valor, juros, tipo, insc, nome, dataDesconto, desconto;
    } pagadores[] = {
        {QStringLiteral("12345678"), QStringLiteral("500-1"), QStringLiteral("0000000010000"), QStringLiteral("0000000000003"),
         QStringLiteral("01"), QStringLiteral("00012345678909"), QStringLiteral("ANA"), Z(6), Z(13)},
        {QStringLiteral("12345679"), QStringLiteral("501-2"), QStringLiteral("0000000002050"), QStringLiteral("0000000000001"),
         QStringLiteral("02"), QStringLiteral("98765432000110"), QStringLiteral("BRUNO"), QStringLiteral("100127"), QStringLiteral("0000000000050")},
    };
    for (int i = 0; i < 2; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // The line at index n has sequence n + 1, so the records of slip i get 3i + 2, 3i + 3 and
        // 3i + 4: 2 to 4 for the first slip and 5 to 7 for the second.
        const auto seq = [&](int k) { return QString::number(3 * i + k).rightJustified(6, QLatin1Char('0')); };
        // A drawer set for the bank: the company inscription is the drawer's.
        confereRegistro(layout, "segmento_1", l[1 + 3 * i],
                        {{"tipo_registro", QStringLiteral("1")}, {"codigo_inscricao", QStringLiteral("04")},
                         {"numero_inscricao", QStringLiteral("11222333000181")}, {"agencia", QStringLiteral("0057")},
                         {"zeros_01", QStringLiteral("00")}, {"conta", QStringLiteral("72192")}, {"dac", QStringLiteral("1")},
                         {"brancos_01", B(4)}, {"instrucao_alegacao", Z(4)}, {"uso_empresa", E(p.doc, 25)}, {"nosso_numero", p.nn},
                         {"quantidade_moeda", Z(13)}, {"numero_carteira", QStringLiteral("109")}, {"uso_banco", B(21)},
                         {"carteira", QStringLiteral("I")}, {"codigo_ocorrencia", QStringLiteral("01")}, {"numero_documento", E(p.doc, 10)},
                         {"vencimento", QStringLiteral("100127")}, {"valor", p.valor}, {"codigo_banco", QStringLiteral("341")},
                         {"agencia_cobradora", Z(5)}, {"especie", QStringLiteral("01")}, {"aceite", QStringLiteral("A")},
                         {"data_emissao", QStringLiteral("011226")},
                         // "SIM2" with 5 days: instruction 35, the days at 392-393.
                         {"instrucao_1", QStringLiteral("35")}, {"instrucao_2", B(2)}, {"juros_1_dia", p.juros},
                         {"desconto_ate", p.dataDesconto}, {"valor_desconto", p.desconto}, {"valor_iof", Z(13)}, {"abatimento", Z(13)},
                         {"codigo_inscricao_pagador", p.tipo}, {"numero_inscricao_pagador", p.insc}, {"nome_pagador", E(p.nome, 30)},
                         {"brancos_02", B(10)}, {"logradouro", E(QStringLiteral("RUA SAO JOSE, 10"), 40)},
                         {"bairro", QStringLiteral("CENTRO HISTO")}, {"cep", QStringLiteral("90010150")},
                         {"cidade", E(QStringLiteral("PORTO ALEGRE"), 15)}, {"estado", QStringLiteral("RS")},
                         {"sacador_avalista", E(QStringLiteral("FINANCEIRA BOA VISTA"), 30)}, {"brancos_03", B(4)},
                         {"data_mora", QStringLiteral("100127")}, {"prazo", QStringLiteral("05")}, {"brancos_04", B(1)},
                         {"numero_sequencial_registro", seq(2)}},
                        400);
        // The date of the fine has eight digits, while the dates of record 1 have six. The amount
        // field has 13 digits, so the fine of 2.00 is 200 after ten zeros.
        confereRegistro(layout, "segmento_2", l[2 + 3 * i],
                        {{"tipo_registro", QStringLiteral("2")}, {"codigo_multa", QStringLiteral("2")},
                         {"data_multa", QStringLiteral("10012027")}, {"multa", QStringLiteral("0000000000200")}, {"brancos", B(371)},
                         {"numero_sequencial_registro", seq(3)}},
                        400);
        // The payer's e-mail through the field formatting: "@" and "_" become blanks.
        confereRegistro(layout, "segmento_5", l[3 + 3 * i],
                        {{"tipo_registro", QStringLiteral("5")},
                         {"endereco_email", E(i == 0 ? QStringLiteral("ANA SILVA LOJA.COM.BR") : QString(), 120)},
                         {"codigo_inscricao", QStringLiteral("02")}, {"numero_inscricao", QStringLiteral("11222333000181")},
                         {"logradouro", E(QStringLiteral("AV. BRASIL 500"), 40)}, {"bairro", E(QStringLiteral("CENTRO"), 12)},
                         {"cep", QStringLiteral("80010000")}, {"cidade", E(QStringLiteral("CURITIBA"), 15)}, {"estado", QStringLiteral("PR")},
                         {"brancos", B(180)}, {"numero_sequencial_registro", seq(4)}},
                        400);
    }
    confereRegistro(layout, "trailer_arquivo", l[7],
                    {{"tipo_registro", QStringLiteral("9")}, {"brancos", B(393)}, {"numero_sequencial_registro", QStringLiteral("000008")}}, 400);
}

// A refusal must leave the remittance open and the folder empty, so that the same context and
// number can be used again once the slip is corrected.
TEST_F(RemessaItauTest, TheNameKeepsTheLastThreeDigitsAndANossoNumeroWithLettersIsRefused)
{
    // IT_UR holds the number before the next one: 999 gives 1000, the first that no longer fits
    // the three digits of the name.
    ajuste({}, {{"IT_UR", QStringLiteral("999")}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Itau, {}, &numero);
    EXPECT_EQ(numero, 1000);
    // The name takes 1000 as 000, so numbers a thousand apart share their digits and just the date
    // keeps their names different.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/I1215000.txt"));
    boleto({.chave = 1, .banco = Itau, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .nn = QStringLiteral("1234X678"),
            .valor = 10.0_dec, .titulo = QStringLiteral("7")});
    const ResultadoRemessa recusada = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    EXPECT_FALSE(recusada.gravado);
    // The message must let the user find the slip: the number as typed, the customer's code and
    // name, and the title with its instalment.
    EXPECT_TRUE(recusada.mensagem.contains(QStringLiteral("\"1234X678\" do boleto do cliente 41 (Ana), título 7-1")))
        << recusada.mensagem.toStdString();
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{});
    // T, no slips and a zero total: the refused export has not closed the remittance or counted
    // the slip in it.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1000|T|0|0|I1215000.txt")});

    rec(QStringLiteral("UPDATE BOLETOS SET NOSSONUMERO = '12345678' WHERE CHAVEBOLETO = 1"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Same context and same number as the refused attempt; the correction of the slip is the one
    // thing that changed.
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("I1215000.txt")), 240);
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(l[0].mid(157, 6), QStringLiteral("001000")); // the whole number in the header
    // Positions 41 to 49 of segment P hold the eight digits of the nosso número and its check
    // digit. A number of eight digits is filled on the left to nine, so 12345678 puts 01234567 in
    // the first field and 8 in the check digit's.
    EXPECT_EQ(l[2].mid(40, 9), QStringLiteral("012345678"));
}
