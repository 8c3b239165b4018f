// HSBC's CNAB 400 remittance on the test's receivables database and a real folder: every field
// read at the position of HSBC's public CNAB 400 layout (transcribed in tests/finance/layouts);
// the day's names by letter, and the last one taken.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

// The calls all get the same folder and date, so what changes between them is the files in that
// folder. Creating an empty file under the name just answered makes that letter taken, and the
// next call has to answer another one. The alphabet without w gives 25 names a day.
TEST(RemessaHSBCNomes, TheDaysLettersWithoutW)
{
    QTemporaryDir pasta;
    QStringList nomes;
    bool esgotado = false;
    for (int k = 0; k < 25; ++k) {
        const NomeRemessa n = NomeArquivoHSBC(pasta.path(), QDate(2026, 10, 7), &esgotado);
        EXPECT_FALSE(esgotado);
        nomes << n.nome;
        // The file has to exist before the next turn, hence the ASSERT: without it the later names
        // would prove nothing. The QFile closes at the end of the turn, and the empty file stays
        // until the temporary folder is removed.
        QFile f(pasta.path() + QLatin1Char('/') + n.nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(nomes[0], QStringLiteral("scd0710a.seq"));
    EXPECT_EQ(nomes[2], QStringLiteral("scd0710c.seq"));
    // Index 21 is v and w is skipped, so x is 22, y is 23 and z is 24. With w in use, index 23
    // would be x.
    EXPECT_EQ(nomes[23], QStringLiteral("scd0710y.seq"));
    EXPECT_EQ(nomes[24], QStringLiteral("scd0710z.seq"));
    EXPECT_FALSE(nomes.join(QString()).contains(QLatin1String("w.seq")));
    // The 26th call of the day finds the 25 letters taken. The flag is what tells the caller so,
    // and the name it answers is not looked at here.
    NomeArquivoHSBC(pasta.path(), QDate(2026, 10, 7), &esgotado);
    EXPECT_TRUE(esgotado);
}

TEST_F(RemessaBancosTest, HsbcFieldByFieldAgainstTheBankLayout)
{
    ajuste(QStringLiteral("1"), {{"HSBC_ATIVO", QStringLiteral("SIM")},
                                 {"HSBC_NOME", QStringLiteral("Ótica Visão Clara")},
                                 {"HSBC_AG", QStringLiteral("0123")},
                                 {"HSBC_CC", QStringLiteral("01234567890")},
                                 {"HSBC_CNPJ", QStringLiteral("12.345.678/0001-95")},
                                 {"HSBC_AT", QStringLiteral("SIM")},
                                 {"HSBC_PA", QStringLiteral("SIM")},
                                 {"HSBC_DP", QStringLiteral("7")},
                                 {"HSBC_DAR", pasta.path()}});
    int numero = 0;
    // The folder is still empty, so the day's first letter is chosen, with day before month: 15
    // December gives 1512. The key in ctx ties the slip below to this remittance, so this call
    // comes before boleto.
    const ContextoBanco ctx = escolhe(HSBC, QStringLiteral("1"), &numero);
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/scd1512a.seq"));
    boleto({.chave = 1, .banco = HSBC, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("12345678901"), .valor = 1000.0_dec, .titulo = QStringLiteral("1520"), .parcela = 3, .desconto = 9.0_dec,
            .endereco = QStringLiteral("Avenida Presidente Juscelino Kubitschek, 1909")});
    // There is no WHERE because the test has a single slip. The rate gives 0.03 % a day of 1000.00
    // = 0.30, read below as 0000000000030. The district and city are longer than their fields of
    // 12 and 15, so both must arrive cut.
    rec(QStringLiteral("UPDATE BOLETOS SET PERCENTUALJUROS = 0.03, BAIRROSACADO = 'Vila Nova Conceição', CIDADESACADO = 'São José dos Campos'"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();

    const Layout layout = leLayout(QStringLiteral("hsbc-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("scd1512a.seq")), 400);
    ASSERT_EQ(l.size(), 3);
    // The name must lose its accents, go to capitals and be filled to 30 characters. The dates in
    // this layout have two digits for the year, 151226.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"tipo_registro", QStringLiteral("0")}, {"tipo_arquivo", QStringLiteral("1")}, {"literal_remessa", QStringLiteral("REMESSA")},
                     {"codigo_servico", QStringLiteral("01")}, {"literal_servico", E(QStringLiteral("COBRANCA"), 15)},
                     {"zero", QStringLiteral("0")}, {"agencia", QStringLiteral("0123")}, {"sub_conta", QStringLiteral("55")},
                     {"conta", QStringLiteral("01234567890")}, {"uso_banco_01", B(2)}, {"nome_cliente", E(QStringLiteral("OTICA VISAO CLARA"), 30)},
                     {"codigo_banco", QStringLiteral("399")}, {"nome_banco", E(QStringLiteral("HSBC"), 15)},
                     {"data_gravacao", QStringLiteral("151226")}, {"densidade", QStringLiteral("01600")},
                     {"literal_densidade", QStringLiteral("BPI")}, {"uso_banco_02", B(2)}, {"sigla_layout", QStringLiteral("LANCV08")},
                     {"uso_banco_03", B(277)}, {"numero_sequencial", QStringLiteral("000001")}},
                    400);
    // Amounts carry two implied decimals: 1000.00 is 100000 hundredths, filled with zeros to 13
    // digits. Title and instalment are joined with a hyphen in the participant's control field
    // (1520-3) but without it in seu_numero (15203). The payer's 11-digit CPF goes with type 01
    // and zeros up to 14, and the address is cut at 38 characters.
    confereRegistro(layout, "detalhe", l[1],
                    {{"tipo_registro", QStringLiteral("1")}, {"codigo_inscricao", QStringLiteral("02")},
                     {"numero_inscricao", QStringLiteral("12345678000195")}, {"zero", QStringLiteral("0")}, {"agencia", QStringLiteral("0123")},
                     {"sub_conta", QStringLiteral("55")}, {"conta", QStringLiteral("01234567890")}, {"brancos_01", B(2)},
                     {"controle_participante", E(QStringLiteral("1520-3"), 25)}, {"nosso_numero", QStringLiteral("12345678901")},
                     {"data_desconto_2", Z(6)}, {"valor_desconto_2", Z(11)}, {"data_desconto_3", Z(6)}, {"valor_desconto_3", Z(11)},
                     {"carteira", QStringLiteral("1")}, {"codigo_ocorrencia", QStringLiteral("01")},
                     {"seu_numero", E(QStringLiteral("15203"), 10)}, {"vencimento", QStringLiteral("100127")},
                     {"valor", QStringLiteral("0000000100000")}, {"banco_cobrador", QStringLiteral("399")}, {"agencia_depositaria", Z(5)},
                     {"especie", QStringLiteral("98")}, {"aceite", QStringLiteral("A")}, {"data_emissao", QStringLiteral("011226")},
                     // Protest: instruction 77, the days at 392-393.
                     {"instrucao_1", QStringLiteral("77")}, {"instrucao_2", QStringLiteral("00")},
                     {"juros_mora", QStringLiteral("0000000000030")},
                     // The slip's discount of 9,00 up to the due date.
                     {"data_desconto", QStringLiteral("100127")}, {"valor_desconto", QStringLiteral("0000000000900")}, {"valor_iof", Z(13)},
                     {"valor_abatimento", Z(13)},
                     {"codigo_inscricao_pagador", QStringLiteral("01")}, {"numero_inscricao_pagador", QStringLiteral("00012345678909")},
                     {"nome_pagador", E(QStringLiteral("ANA"), 40)},
                     {"endereco_pagador", QStringLiteral("AVENIDA PRESIDENTE JUSCELINO KUBITSCHE")}, {"instrucao_nao_recebimento", B(2)},
                     {"bairro_pagador", QStringLiteral("VILA NOVA CO")}, {"cep_pagador", QStringLiteral("90010150")},
                     {"cidade_pagador", QStringLiteral("SAO JOSE DOS CA")}, {"uf_pagador", QStringLiteral("RS")},
                     {"sacador_avalista", B(39)}, {"tipo_bloqueto", B(1)}, {"prazo_protesto", QStringLiteral("07")},
                     {"tipo_moeda", QStringLiteral("9")}, {"numero_sequencial", QStringLiteral("000002")}},
                    400);
    // The trailer has no totals: 1 + 393 + 6 characters make the 400, and its sequence number is
    // also the count of records in the file.
    confereRegistro(layout, "trailer_arquivo", l[2],
                    {{"tipo_registro", QStringLiteral("9")}, {"brancos", B(393)}, {"numero_sequencial", QStringLiteral("000003")}}, 400);
    // The row reads number, open flag, slip count, total and file name. F shows the remittance
    // closed by the export.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|1|1000|scd1512a.seq")});
}
