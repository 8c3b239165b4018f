// Bradesco's CNAB 400 remittance and Cressol's wallets (own header under bank 133, or Bradesco's)
// on the test's receivables database and a real folder: every field read at the position of
// Bradesco's public CNAB 400 layout (packaged in tests/finance/layouts); the names of the day
// taken at sending.
#include "RemessaBancosFixture.h"

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Exports Bradesco and Cressol remittances and compares the lines with what each bank expects.
// Each test stores its settings under account 1, has escolhe return the context for that same
// account, adds slips under the context's key and only then calls ExportaRemessa. Interest and
// fine rates belong to the slip here, so boletoJuros sets them between boleto and the export. The
// first test checks whole records through the layout file, and the Cressol one checks columns
// directly, since its records depart from Bradesco's in several fields. Database and folder last
// through a test, so a second export sees the first.
class RemessaBradescoTest : public RemessaBancosTest {
protected:
    // Sets the slip's daily interest and its fine, both as percentages: 0.03 means 0.03 %, not 3
    // %. The slip must already exist, because an UPDATE on a missing key changes no row.
    void boletoJuros(int chave, int remessa, const vk::Decimal& juros, const vk::Decimal& multa)
    {
        rec(QStringLiteral("UPDATE BOLETOS SET PERCENTUALJUROS = :j, PERCENTUALMULTA = :m WHERE CHAVEBOLETO = :k"),
            {{"j", juros}, {"m", multa}, {"k", chave}});
        // Commits so that the rates are stored before the export. Being fatal, the assertion
        // leaves only this helper; the calling test goes on.
        ASSERT_TRUE(receber->dtmReceberCommit());
        Q_UNUSED(remessa);
    }
};

} // namespace

TEST_F(RemessaBradescoTest, TwoSlipsWithAndWithoutDiscountFieldByFieldAgainstTheBankLayout)
{
    // The account given here must match the one passed to escolhe below. Agency, account, check
    // digit and wallet are later joined into a single field of the detail record.
    ajuste(QStringLiteral("1"), {{"BRD_ATIVO", QStringLiteral("SIM")},
                                 {"BRD_NOME", QStringLiteral("Calçados Bom Passo")},
                                 {"BRD_COD_EMP", QStringLiteral("00000000000004512345")},
                                 {"BRD_AG", QStringLiteral("1234")},
                                 {"BRD_CC", QStringLiteral("0012345")},
                                 {"BRD_CC_DV", QStringLiteral("6")},
                                 {"BRD_TIPO_CRT_SR", QStringLiteral("009")},
                                 {"BRD_DISTRIB", QStringLiteral("CLIENTE")},
                                 {"BRD_AT", QStringLiteral("NAO")},
                                 {"BRD_PA", QStringLiteral("SIM")},
                                 {"BRD_DP", QStringLiteral("5")},
                                 {"BRD_DAR", pasta.path()}});
    int numero = 0;
    const ContextoBanco ctx = escolhe(Bradesco, QStringLiteral("1"), &numero);
    // The name is CB, day, month and a two-digit number within the day: 15, 12 and 01.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/CB151201.REM"));
    // The twelve characters of the bank number include its check character, which may be the
    // letter P. The file splits them into 00000000017 and P.
    boleto({.chave = 1, .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("00000000017P"), .valor = 1000.0_dec, .titulo = QStringLiteral("500"), .desconto = 5.0_dec});
    // The rates can be set only once the slip exists. The second slip gets none, which is why its
    // interest is expected to be zero.
    boletoJuros(1, ctx.Chave_Remessa, 0.03_dec, 0.0_dec);
    boleto({.chave = 2, .banco = Bradesco, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Bruno"),
            .doc = QStringLiteral("11.222.333/0001-81"), .nn = QStringLiteral("000000000251"), .valor = 20.5_dec, .titulo = QStringLiteral("501"),
            .parcela = 2});
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // The sum is gross: 1000.00 + 20.50 = 1020.5, with the 5.00 discount left in.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|2|1020.5|CB151201.REM")});

    const Layout layout = leLayout(QStringLiteral("bradesco-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("CB151201.REM")), 400);
    ASSERT_EQ(l.size(), 4);
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_registro", QStringLiteral("0")}, {"tipo_operacao", QStringLiteral("1")},
                     {"tipo_operacao_extenso", QStringLiteral("REMESSA")}, {"codigo_servico", QStringLiteral("01")},
                     {"codigo_servico_extenso", E(QStringLiteral("COBRANCA"), 15)}, {"codigo_empresa", QStringLiteral("00000000000004512345")},
                     {"nome_empresa", E(QStringLiteral("CALCADOS BOM PASSO"), 30)}, {"codigo_banco", QStringLiteral("237")},
                     {"nome_banco", E(QStringLiteral("BRADESCO"), 15)}, {"data_gravacao", QStringLiteral("151226")}, {"brancos_01", B(8)},
                     {"id_sistema", QStringLiteral("MX")}, {"sequencial_arquivo", QStringLiteral("0000001")}, {"brancos_02", B(277)},
                     {"sequencial_registro", QStringLiteral("000001")}},
                    400);
    // Holds only the values that differ between the slips. An eleven-digit CPF gives type 01 and
    // is filled with zeros to 14 digits, while a CNPJ gives type 02 and already fills the field.
    struct Pagador {
        QString nn, dv, doc, valor, juros, dataDesconto, desconto, tipo, insc, nome;
    } pagadores[] = {
        // 1000.00 at 0.03 % a day: 30 cents; the discount up to the due date.
        {QStringLiteral("00000000017"), QStringLiteral("P"), QStringLiteral("500-1"), QStringLiteral("0000000100000"),
         QStringLiteral("0000000000030"), QStringLiteral("100127"), QStringLiteral("0000000000500"), QStringLiteral("01"),
         QStringLiteral("00012345678909"), QStringLiteral("ANA")},
        {QStringLiteral("00000000025"), QStringLiteral("1"), QStringLiteral("501-2"), QStringLiteral("0000000002050"), Z(13), Z(6), Z(13),
         QStringLiteral("02"), QStringLiteral("11222333000181"), QStringLiteral("BRUNO")},
    };
    // The optional debit account (2-20) stays blank.
    const QStringList debito{QStringLiteral("agencia"), QStringLiteral("razao_conta"), QStringLiteral("conta")};
    for (int i = 0; i < 2; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // The company field joins 0, wallet 009, agency 01234, account 0012345 and check digit 6
        // into 00090123400123456. With the fine at zero, its flag is 0 and its rate is zeros.
        // Instruction 05 repeats the five days of BRD_DP. The debit fields are passed separately
        // because they are left blank.
        confereRegistro(layout, "segmento_1", l[1 + i],
                        {{"codigo_registro", QStringLiteral("1")}, {"agencia", B(5)}, {"verificador_agencia", B(1)}, {"razao_conta", B(5)},
                         {"conta", B(7)}, {"verificador_conta", B(1)}, {"identificacao_empresa", QStringLiteral("00090123400123456")},
                         {"numero_controle", E(p.doc, 25)}, {"codigo_banco", Z(3)}, {"campo_multa", QStringLiteral("0")},
                         {"percentual_multa", Z(4)}, {"nosso_numero", p.nn}, {"verificador_nosso_numero", p.dv}, {"desconto_dia", Z(10)},
                         {"condicao_emissao", QStringLiteral("2")}, {"identificacao_debito_automatico", QStringLiteral("N")},
                         {"identificacao_operacao", B(10)}, {"indicador_rateio", B(1)}, {"aviso_debito_automatico", QStringLiteral("2")},
                         {"brancos_01", B(2)}, {"identificacao_ocorrencia", QStringLiteral("01")}, {"numero_documento", E(p.doc, 10)},
                         {"vencimento", QStringLiteral("100127")}, {"valor", p.valor}, {"banco_cobranca", Z(3)}, {"agencia_depositaria", Z(5)},
                         {"especie", QStringLiteral("01")}, {"aceite", QStringLiteral("N")}, {"data_emissao", QStringLiteral("011226")},
                         {"instrucao_01", QStringLiteral("06")}, {"instrucao_02", QStringLiteral("05")}, {"valor_dia_atraso", p.juros},
                         {"data_limite_desconto", p.dataDesconto}, {"valor_desconto", p.desconto}, {"valor_iof", Z(13)},
                         {"valor_abatimento", Z(13)}, {"tipo_inscricao", p.tipo}, {"numero_inscricao", p.insc}, {"nome", E(p.nome, 40)},
                         {"endereco", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"mensagem_01", B(12)}, {"cep", QStringLiteral("90010")},
                         {"sufixo_cep", QStringLiteral("150")}, {"mensagem_02", B(60)},
                         {"sequencial_registro", QString::number(2 + i).rightJustified(6, QLatin1Char('0'))}},
                        400, debito);
    }
    // Unlike Banrisul's, this trailer carries no total, only the sequence number of the last line.
    confereRegistro(layout, "trailer_arquivo", l[3],
                    {{"codigo_registro", QStringLiteral("9")}, {"brancos_01", B(393)}, {"sequencial_registro", QStringLiteral("000004")}}, 400);

    // The day's second file: 02.
    int numero2 = 0;
    // This must come after the first export, since the file already in the folder is what moves
    // the number from 01 to 02.
    const ContextoBanco ctx2 = escolhe(Bradesco, QStringLiteral("1"), &numero2);
    EXPECT_TRUE(ctx2.Arquivo_Remessa.endsWith(QLatin1String("CB151202.REM"))) << ctx2.Arquivo_Remessa.toStdString();
    boleto({.chave = 3, .banco = Bradesco, .remessa = ctx2.Chave_Remessa, .nome = QStringLiteral("Caio"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("000000000331"), .valor = 1.0_dec, .titulo = QStringLiteral("9")});
    ASSERT_TRUE(ExportaRemessa(contexto(), ctx2, numero2, true, kAgora).gravado);
    EXPECT_EQ(linhasDoArquivo(caminho(QStringLiteral("CB151202.REM")), 400).size(), 3);
}

// Runs the same slip under both header choices. Only the bank code, bank name and agreement format
// change in the header; the detail expected is the same in both passes.
TEST_F(RemessaBradescoTest, CressolOwnAndBradescoHeadersWithCressolsDetail)
{
    // The agreement 4512 is filled with zeros on the left under Cressol's own header, 0004512, but
    // with blanks on the right under Bradesco's.
    struct Caso {
        const char* layout;
        QString banco, nome, convenio;
    } casos[] = {{"CRESOL", QStringLiteral("133"), E(QStringLiteral("CRESOL"), 15), QStringLiteral("0004512")},
                 {"BRADESCO", QStringLiteral("237"), E(QStringLiteral("BRADESCO"), 15), QStringLiteral("4512   ")}};
    int chave = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.layout);
        ajuste(QStringLiteral("1"), {{"CRS_ATIVO", QStringLiteral("SIM")},
                                     {"CRS_LAYOUT", QString::fromLatin1(c.layout)},
                                     {"CRS_CONVENIO", QStringLiteral("4512")},
                                     {"CRS_AG", QStringLiteral("3010")},
                                     {"CRS_CC", QStringLiteral("0054321")},
                                     {"CRS_CC_DV", QStringLiteral("1")},
                                     {"CRS_DISTRIB", QStringLiteral("BANCO")},
                                     {"CRS_DAR", pasta.path()}});
        int numero = 0;
        const ContextoBanco ctx = escolhe(Cressol, QStringLiteral("1"), &numero);
        boleto({.chave = chave, .banco = Cressol, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"),
                .doc = QStringLiteral("123.456.789-09"), .nn = QStringLiteral("000000000171"), .valor = 100.0_dec, .titulo = QStringLiteral("7")});
        // The increment comes after the current key is used, so this updates the slip just added
        // and leaves a fresh key for the next pass, as both passes share the database.
        boletoJuros(chave++, ctx.Chave_Remessa, 0.0_dec, 2.0_dec);
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        // The stored path may use backslashes; 0x5c is turned into 0x2f so that the file opens on
        // any platform.
        const QStringList l = linhasDoArquivo(QString(ctx.Arquivo_Remessa).replace(QLatin1Char(0x5c), QLatin1Char(0x2f)), 400);
        ASSERT_EQ(l.size(), 3);
        // Bradesco's 20-column company code is split here: 13 zeros in columns 27 to 39, then the
        // agreement in 40 to 46.
        EXPECT_EQ(l[0].mid(26, 13), Z(13));
        EXPECT_EQ(l[0].mid(39, 7), c.convenio);
        // No company name is among the settings above, so its 30 columns stay blank.
        EXPECT_EQ(l[0].mid(46, 30), B(30));
        EXPECT_EQ(l[0].mid(76, 3), c.banco);
        EXPECT_EQ(l[0].mid(79, 15), c.nome);
        // Columns 95 to 394 are blank, so the recording date, the MX mark and the file number of
        // Bradesco's header do not appear.
        EXPECT_EQ(l[0].mid(94, 300), B(300));
        const QString d = l[1];
        // Columns are 1-based and inclusive. Wallet 009 is expected although no setting gives it,
        // followed by agency 03010, account 0054321 and digit 1. Several fields that hold zeros or
        // codes for Bradesco are blank here: 63 to 65, 83 to 92, 106 and the instructions in 157
        // to 160. The fine is flag 2 followed by 0200, that is 2.00 %.
        struct Campo {
            int de, ate;
            QString valor;
        } campos[] = {{1, 24, QStringLiteral("1") + B(19) + QStringLiteral("0009")},
                      {25, 37, QStringLiteral("0301000543211")},
                      {63, 65, B(3)},
                      {66, 70, QStringLiteral("20200")}, // a fine of 2 %
                      {83, 92, B(10)},
                      {93, 94, QStringLiteral("1 ")},
                      {106, 106, B(1)},
                      {140, 150, B(8) + QStringLiteral("02") + B(1)},
                      {157, 160, B(4)},
                      {219, 234, QStringLiteral("0100012345678909")}};
        for (const Campo& x : campos) EXPECT_EQ(d.mid(x.de - 1, x.ate - x.de + 1), x.valor) << x.de << "-" << x.ate;
        // The second pass finds two rows, so only the last is read. The section skips the key and
        // the file name, which differ between passes, and keeps state, count and total.
        EXPECT_EQ(remessas().last().section(QLatin1Char('|'), 1, 3), QStringLiteral("F|1|100"));
    }
}
