// Sicredi's CNAB 400 remittance on the test's receivables and fiscal databases and a real
// folder: every field read at the position of Sicredi's public CNAB 400 layout (transcribed in
// tests/finance/layouts); the payers checked, refused slips moved to a new open remittance in
// the operation that closes the sent one; the names by beneficiary code, month letter and day;
// the resend, and the day's names all taken.
#include "RemessaBancosFixture.h"

#include <platform/db/Query.h>

using namespace vk::test;
using namespace vk::test::remessa;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Adds to the base the fiscal database, whose CEP table the payer check uses, and two helpers:
// envia sends or resends with the fixed clock, and boletos shows which remittance each slip is in
// afterwards.
class RemessaSicrediTest : public RemessaBancosTest {
protected:
    void SetUp() override
    {
        RemessaBancosTest::SetUp();
        if (HasFatalFailure()) return;
        // These settings can be followed into the detail record: code 4021 becomes 04021, SC_MA at
        // 2 becomes 0200, SC_DP at 5 becomes 05 next to protest instruction 06, and POSTAR becomes
        // S. SC_JA at 0.2 is a daily percentage, written as an amount while SC_TJ is VALOR.
        ajuste(QStringLiteral("1"), {{"SC_ATIVO", QStringLiteral("SIM")},
                                     {"SC_CC", QStringLiteral("4021")},
                                     {"SC_AG", QStringLiteral("0101")},
                                     {"SC_PO", QStringLiteral("12")},
                                     {"SC_CNPJ", QStringLiteral("12.345.678/0001-95")},
                                     {"SC_TIPOCLIENTE", QStringLiteral("J")},
                                     {"SC_TJ", QStringLiteral("VALOR")},
                                     {"SC_PT", QStringLiteral("POSTAR")},
                                     {"SC_MA", QStringLiteral("2")},
                                     {"SC_AT", QStringLiteral("SIM")},
                                     {"SC_PA", QStringLiteral("SIM")},
                                     {"SC_DP", QStringLiteral("5")},
                                     {"SC_NEGATIVA", QStringLiteral("NAO")},
                                     {"SC_JA", QStringLiteral("0.2")},
                                     {"SC_DAR", pasta.path()}});
        // The fiscal database has to be connected before the inserts below can run on mainDb.
        nfe->dtmConectBanco(true);
        // The CEPs a payer may have in these tests. The slip with 95000-000 is refused because
        // that one is not among them, so adding it here would break the expected list of refusals.
        for (const char* cep : {"('90.010-150', '90.010', 'RS', 'PORTO ALEGRE')", "('01.310-100', '01.310', 'SP', 'SAO PAULO')",
                                "('13.101-000', '13.101', 'SP', 'CAMPINAS')"}) {
            vk::db::Query q(nfe->mainDb, QStringLiteral("INSERT INTO CEP (CEP_10, CEP_6, UF_CID, NOM_CID) VALUES ") + QLatin1String(cep), {});
            q.ExecSQL();
        }
        // Commits the CEPs during setup, so that a failure here stops the test before a missing
        // row can look like an invalid payer.
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    // nova tells a first send from a resend. With true the slips are marked and the remittance is
    // closed; with false the file is written again and the tables stay as they were. The fiscal
    // database goes along for the check of the payers.
    ResultadoRemessa envia(const ContextoBanco& ctx, int numero, bool nova = true)
    {
        return ExportaRemessa(contexto(), ctx, numero, nova, kAgora, nfe.get());
    }
    // Gives one row per slip as key, exported mark and remittance number. The number is reached
    // through the key the slip shares with its remittance, so a slip moved to another remittance
    // shows the new number. The join is an inner one: a slip left without a remittance would drop
    // out of the list and fail the comparison.
    QStringList boletos()
    {
        return linhasEm(*receber, QStringLiteral("SELECT B.CHAVEBOLETO, B.TIT_EXPORTADO, E.NRO_REMESSA FROM BOLETOS B JOIN EXPORTACAO E "
                                                 "ON E.CHAVECONTACORRENTE = B.CHAVECONTACORRENTE ORDER BY B.CHAVEBOLETO"));
    }
};

} // namespace

// Needs no database, since the name depends just on the beneficiary code, the day and the files
// already in the folder.
TEST(RemessaSicrediNomes, MonthLettersAndTheDaysNames)
{
    // The name is the code in five digits, one character for the month and two digits for the day:
    // 4021 on 5 March gives 04021, 3, 05. Months to September use their digit; October, November
    // and December use O, N and D, which keeps the name at eight characters.
    struct Caso {
        QDate dia;
        QString nome;
    } casos[] = {{QDate(2026, 3, 5), QStringLiteral("04021305.CRM")},
                 {QDate(2026, 9, 30), QStringLiteral("040219" "30.CRM")},
                 {QDate(2026, 10, 7), QStringLiteral("04021O07.CRM")},
                 {QDate(2026, 11, 1), QStringLiteral("04021N01.CRM")},
                 {QDate(2026, 12, 31), QStringLiteral("04021D31.CRM")}};
    QTemporaryDir pasta;
    // Asking for a name creates no file, so the folder stays empty and each day gets its first
    // name, .CRM. This has to come before the loop that fills the names of 7 October.
    for (const Caso& c : casos) EXPECT_EQ(NomeArquivoSicredi(4021, pasta.path(), c.dia).nome, c.nome);
    // The day's next names once the first stands; the last one answered as taken.
    QStringList nomes;
    bool esgotado = false;
    // Creating the file is what makes the next call move on, and an empty file is enough. The nine
    // rounds use up .CRM and then .RM2 to .RM9, and none of them, the ninth included, may report
    // the names as used up.
    for (int k = 0; k < 9; ++k) {
        const NomeRemessa n = NomeArquivoSicredi(4021, pasta.path(), QDate(2026, 10, 7), &esgotado);
        EXPECT_FALSE(esgotado);
        nomes << n.nome;
        QFile f(pasta.path() + QLatin1Char('/') + n.nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(nomes.mid(0, 3), (QStringList{QStringLiteral("04021O07.CRM"), QStringLiteral("04021O07.RM2"), QStringLiteral("04021O07.RM3")}));
    EXPECT_EQ(nomes.last(), QStringLiteral("04021O07.RM9"));
    // The tenth request of the day. The name it returns is ignored here; the flag is what tells
    // the caller that it must not be written.
    NomeArquivoSicredi(4021, pasta.path(), QDate(2026, 10, 7), &esgotado);
    EXPECT_TRUE(esgotado);
}

// Follows four slips through two remittances: the first two are sent, the last two are refused and
// moved to remittance 2, corrected and sent from there, and at the end the first file is written
// again.
TEST_F(RemessaSicrediTest, RefusedPayersMoveToANewRemittanceAndTheSentOnesAreMarkedFieldByField)
{
    int numero = 0;
    const ContextoBanco ctx = escolhe(Sicredi, QStringLiteral("1"), &numero);
    // Code 04021, D for December and day 15, with the first extension because the folder is still
    // empty.
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/04021D15.CRM"));
    // A CEP with dot and dash; a title reference longer than ten; a discount.
    boleto({.chave = 1, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("262000017"), .valor = 250.0_dec, .titulo = QStringLiteral("1234567890"), .parcela = 12,
            .desconto = 5.0_dec, .cep = QStringLiteral("90.010-150")});
    // A CEP of seven digits: a leading zero in the file.
    boleto({.chave = 2, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Bruno"),
            .doc = QStringLiteral("11.222.333/0001-81"), .nn = QStringLiteral("262000025"), .valor = 100.0_dec, .titulo = QStringLiteral("77"),
            .cep = QStringLiteral("1310100")});
    // Refused for its check digits: a CPF starting with 111.111.111 would have to end in 11, not
    // 12.
    boleto({.chave = 3, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Caio"), .doc = QStringLiteral("111.111.111-12"),
            .nn = QStringLiteral("262000033"), .valor = 9.0_dec, .titulo = QStringLiteral("78")});
    // Two faults in one payer, a CEP missing from the table and an empty address, to show that the
    // check goes on after the first one.
    boleto({.chave = 4, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Davi"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("262000041"), .valor = 8.0_dec, .titulo = QStringLiteral("79"), .cep = QStringLiteral("95000-000"),
            .endereco = QString()});

    const ResultadoRemessa r = envia(ctx, numero);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // Refused payers do not make the send fail: gravado is true and the message tells that there
    // were errors.
    EXPECT_EQ(r.mensagem, QStringLiteral("Exportação de remessa concluida. ( com erros )"));
    // One line per fault, and a line of three spaces closing each payer's group. The second group
    // has two faults, so the list has 2 + 3 = 5 entries.
    EXPECT_EQ(r.faltas, (QStringList{QStringLiteral("43 / Caio = CPF Invalido - 111.111.111-12"), QStringLiteral("   "),
                                     QStringLiteral("44 / Davi = CEP Invalido - 95000-000"), QStringLiteral("44 / Davi = ENDERECO Invalido - "),
                                     QStringLiteral("   ")}));
    EXPECT_TRUE(r.progresso.contains(QStringLiteral("Exportando Boleto 1234567890 - Parcela 12")));
    // The sent remittance closed with the two slips written; the refused ones in number 2, open,
    // under the day's next name.
    EXPECT_EQ(remessas(), (QStringList{QStringLiteral("1|F|2|350|04021D15.CRM"), QStringLiteral("2|T|0|0|04021D15.RM2")}));
    // The written slips are marked T and stay in remittance 1; the refused ones keep F, which lets
    // them go out with remittance 2.
    EXPECT_EQ(boletos(), (QStringList{QStringLiteral("1|T|1"), QStringLiteral("2|T|1"), QStringLiteral("3|F|2"), QStringLiteral("4|F|2")}));
    // The portfolio's stored remittance number has moved on to the one just opened.
    EXPECT_EQ(config->Busca_Valor_Referencia_Carteira(QStringLiteral("1"), QStringLiteral("SC_UR")), QStringLiteral("2"));

    const Layout layout = leLayout(QStringLiteral("sicredi-cnab400/cobranca.yml"));
    ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("04021D15.CRM")), 400);
    // Header, the two accepted slips and the trailer.
    ASSERT_EQ(l.size(), 4);
    // The final argument, 400, is the width of the record. The sequence number starts at 1 here
    // and runs through the details to the trailer, which ends at 4.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"tipo_registro", QStringLiteral("0")}, {"operacao", QStringLiteral("1")}, {"literal_remessa", QStringLiteral("REMESSA")},
                     {"tipo_servico", QStringLiteral("01")}, {"literal_servico", E(QStringLiteral("COBRANCA"), 15)},
                     {"codigo_beneficiario", QStringLiteral("04021")}, {"cpf_cnpj_beneficiario", QStringLiteral("12345678000195")},
                     {"filler_01", B(31)}, {"codigo_banco", QStringLiteral("748")}, {"literal_banco", E(QStringLiteral("SICREDI"), 15)},
                     {"data_gravacao", QStringLiteral("20261215")}, {"filler_02", B(8)}, {"numero_remessa", QStringLiteral("0000001")},
                     {"filler_03", B(273)}, {"versao_sistema", QStringLiteral("2.00")}, {"numero_sequencial", QStringLiteral("000001")}},
                    400);
    // Values that vary between the two written slips, with money in cents over 13 digits. The
    // reference is title and installment cut to ten characters: 1234567890-12 loses its whole end,
    // while 77-1 fits. The second slip's interest is 0.2 % of 100.00, that is 0.20 or 20 cents.
    // Its CEP 1310100 becomes 01310100.
    struct Pagador {
        QString nn, ref, valor, juros, desconto, tipo, doc, nome, cep, cliente;
    } pagadores[] = {
        // 0.2 % a day of 250.00 is 0.50.
        {QStringLiteral("262000017"), QStringLiteral("1234567890"), QStringLiteral("0000000025000"), QStringLiteral("0000000000050"),
         QStringLiteral("0000000000500"), QStringLiteral("1"), QStringLiteral("00012345678909"), QStringLiteral("ANA"),
         QStringLiteral("90010150"), QStringLiteral("00041")},
        {QStringLiteral("262000025"), QStringLiteral("77-1"), QStringLiteral("0000000010000"), QStringLiteral("0000000000020"), Z(13),
         QStringLiteral("2"), QStringLiteral("11222333000181"), QStringLiteral("BRUNO"), QStringLiteral("01310100"), QStringLiteral("00042")},
    };
    for (int i = 0; i < 2; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // The header is l[0], so slip i is at l[1 + i] with sequence number 2 + i. Two date forms
        // live in this record: the instruction date has the year first and four digits of it,
        // while due, issue and discount dates are day, month and two-digit year. The discount
        // limit is the due date even for the slip without a discount.
        confereRegistro(layout, "detalhe", l[1 + i],
                        {{"tipo_registro", QStringLiteral("1")}, {"tipo_cobranca", QStringLiteral("A")}, {"tipo_carteira", QStringLiteral("A")},
                         {"tipo_impressao", QStringLiteral("A")}, {"filler_01", B(12)}, {"tipo_moeda", QStringLiteral("A")},
                         {"tipo_desconto", QStringLiteral("A")}, {"tipo_juros", QStringLiteral("A")}, {"filler_02", B(28)},
                         {"nosso_numero", p.nn}, {"filler_03", B(6)}, {"data_instrucao", QStringLiteral("20261215")},
                         {"campo_alterado", B(1)}, {"postagem_titulo", QStringLiteral("S")}, {"filler_04", B(1)},
                         {"emissao_boleto", QStringLiteral("A")}, {"numero_parcela_carne", QStringLiteral("00")},
                         {"total_parcelas_carne", QStringLiteral("00")}, {"filler_05", B(4)}, {"desconto_por_dia_antecipacao", Z(10)},
                         {"percentual_multa", QStringLiteral("0200")}, {"filler_06", B(12)}, {"instrucao", QStringLiteral("01")},
                         {"seu_numero", E(p.ref, 10)}, {"vencimento", QStringLiteral("100127")}, {"valor", p.valor}, {"filler_07", B(9)},
                         {"especie_documento", QStringLiteral("A")}, {"aceite", QStringLiteral("S")}, {"data_emissao", QStringLiteral("011226")},
                         {"instrucao_protesto", QStringLiteral("06")}, {"dias_protesto", QStringLiteral("05")}, {"juros_por_dia", p.juros},
                         {"data_limite_desconto", QStringLiteral("100127")}, {"valor_desconto", p.desconto},
                         {"instrucao_negativacao", QStringLiteral("00")}, {"dias_negativacao", QStringLiteral("00")}, {"filler_08", Z(9)},
                         {"valor_abatimento", Z(13)}, {"tipo_pessoa_pagador", p.tipo}, {"filler_09", QStringLiteral("0")},
                         {"cpf_cnpj_pagador", p.doc}, {"nome_pagador", E(p.nome, 40)},
                         {"endereco_pagador", E(QStringLiteral("RUA SAO JOSE, 10"), 40)}, {"codigo_pagador_cooperativa", Z(5)},
                         {"filler_10", Z(6)}, {"filler_11", B(1)}, {"cep_pagador", p.cep}, {"codigo_pagador_cliente", p.cliente},
                         {"cpf_cnpj_sacador", B(14)}, {"nome_sacador", B(41)},
                         {"numero_sequencial", QString::number(2 + i).rightJustified(6, QLatin1Char('0'))}},
                        400);
    }
    // The trailer's sequence number equals the number of lines in the file, so it would change
    // with the number of slips accepted.
    confereRegistro(layout, "trailer_arquivo", l[3],
                    {{"tipo_registro", QStringLiteral("9")}, {"identificacao_arquivo", QStringLiteral("1")}, {"codigo_banco", QStringLiteral("748")},
                     {"codigo_beneficiario", QStringLiteral("04021")}, {"filler_01", B(384)}, {"numero_sequencial", QStringLiteral("000004")}},
                    400);

    // The refused payers corrected, the new remittance goes as the day's second file.
    rec(QStringLiteral("UPDATE BOLETOS SET CNPJCPFSACADO = '123.456.789-09', CEPSACADO = '90010150', ENDERECOSACADO = 'Rua B, 2' "
                       "WHERE CHAVEBOLETO IN (3, 4)"));
    // The corrected payers are committed before the remittance is chosen and sent again.
    ASSERT_TRUE(receber->dtmReceberCommit());
    int numero2 = 0;
    const ContextoBanco ctx2 = escolhe(Sicredi, QStringLiteral("1"), &numero2);
    // The open remittance 2 is picked up as it is; a 3 here would mean that a new one had been
    // opened and the moved slips left behind.
    EXPECT_EQ(numero2, 2);
    const ResultadoRemessa r2 = envia(ctx2, numero2);
    ASSERT_TRUE(r2.gravado) << r2.mensagem.toStdString();
    EXPECT_EQ(r2.mensagem, QStringLiteral("Exportação de remessa concluida."));
    EXPECT_EQ(linhasDoArquivo(caminho(QStringLiteral("04021D15.RM2")), 400).size(), 4);
    // Now closed with its own count and total, 9 + 8 = 17, under the name it was given when it was
    // opened.
    EXPECT_EQ(remessas().last(), QStringLiteral("2|F|2|17|04021D15.RM2"));

    // Resend mode writes the first file again with its slips, marking and closing nothing.
    ASSERT_TRUE(QFile::remove(caminho(QStringLiteral("04021D15.CRM"))));
    // Taken after the second send, so the comparison at the end covers both remittances and the
    // four slips.
    const QStringList antes = remessas() + boletos();
    // Uses the context and number of the first remittance, already closed, with slips already
    // marked. Since its file was removed above, finding it again proves that it was written, and
    // under its old name, not the next free one of the day.
    const ResultadoRemessa again = envia(ctx, numero, false);
    ASSERT_TRUE(again.gravado) << again.mensagem.toStdString();
    EXPECT_EQ(again.mensagem, QString());
    // The whole file must come out line for line as in the first send.
    EXPECT_EQ(linhasDoArquivo(caminho(QStringLiteral("04021D15.CRM")), 400), l);
    EXPECT_EQ(remessas() + boletos(), antes);
}

// The limit case of the refusals: with no slip left to write, the send still succeeds, the file is
// still made and the remittance is still closed.
TEST_F(RemessaSicrediTest, EverySlipRefusedWritesHeaderAndTrailerAndMovesThemAll)
{
    int numero = 0;
    const ContextoBanco ctx = escolhe(Sicredi, QStringLiteral("1"), &numero);
    // The slips are given no document, which is enough for both payers to be refused.
    for (int k = 1; k <= 2; ++k)
        boleto({.chave = k, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Sem CPF %1").arg(k), .nn = QStringLiteral("1"),
                .valor = 10.0_dec, .titulo = QString::number(k)});
    const ResultadoRemessa r = envia(ctx, numero);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(r.quantidade, 0);
    const QStringList l = linhasDoArquivo(caminho(QStringLiteral("04021D15.CRM")), 400);
    ASSERT_EQ(l.size(), 2);
    // With no details between them, header and trailer are numbered 1 and 2; the last six
    // characters of a record hold its sequence number.
    EXPECT_EQ(l[0].right(6), QStringLiteral("000001"));
    EXPECT_EQ(l[1].right(6), QStringLiteral("000002"));
    // Remittance 1 is closed with nothing in it, and both slips wait unmarked in the new number 2.
    EXPECT_EQ(remessas(), (QStringList{QStringLiteral("1|F|0|0|04021D15.CRM"), QStringLiteral("2|T|0|0|04021D15.RM2")}));
    EXPECT_EQ(boletos(), (QStringList{QStringLiteral("1|F|2"), QStringLiteral("2|F|2")}));
}

// The same 0.2 on a slip of 250.00 is written in two ways. As VALOR it is type A and the daily
// amount, 250.00 * 0.2 / 100 = 0.50, so 50. As PERCENTUAL it is type B and the rate itself with
// two decimals, 0.20, so 20.
TEST_F(RemessaSicrediTest, InterestAsAmountOrRate)
{
    struct Caso {
        const char* tj;
        QString tipo, juros;
    } casos[] = {{"VALOR", QStringLiteral("A"), QStringLiteral("0000000000050")}, {"PERCENTUAL", QStringLiteral("B"), QStringLiteral("0000000000020")}};
    int chave = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tj);
        // Changes just the kind of interest; the rate and the other settings remain as SetUp left
        // them.
        ajuste(QStringLiteral("1"), {{"SC_TJ", QString::fromLatin1(c.tj)}});
        int numero = 0;
        const ContextoBanco ctx = escolhe(Sicredi, QStringLiteral("1"), &numero);
        boleto({.chave = chave++, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"),
                .doc = QStringLiteral("123.456.789-09"), .nn = QStringLiteral("262000017"), .valor = 250.0_dec, .titulo = QStringLiteral("1")});
        const ResultadoRemessa r = envia(ctx, numero);
        ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
        // The path is taken from the context because the second case finds the first one's file in
        // the folder and gets the day's next name. 0x5c is the backslash and 0x2f the slash, so a
        // path with backslashes can be opened too.
        const QStringList l = linhasDoArquivo(QString(ctx.Arquivo_Remessa).replace(QLatin1Char(0x5c), QLatin1Char(0x2f)), 400);
        // Header, one slip and trailer: the first case's slip left with its own remittance and
        // must not appear in the second file.
        ASSERT_EQ(l.size(), 3);
        // Counted from zero, 18 is position 19 of the detail, the interest type, and 160 is
        // position 161, where the 13 digits of daily interest begin.
        EXPECT_EQ(l[1].mid(18, 1), c.tipo);
        EXPECT_EQ(l[1].mid(160, 13), c.juros);
    }
}

// Fills the nine names before the remittance is opened, then checks that the send gives up without
// touching a file or a table.
TEST_F(RemessaSicrediTest, WhenTheDaysNineNamesAreTakenTheSendStopsAndTheRemittanceStaysOpen)
{
    for (const QString& fim : {QStringLiteral(".CRM"), QStringLiteral(".RM2"), QStringLiteral(".RM3"), QStringLiteral(".RM4"),
                               QStringLiteral(".RM5"), QStringLiteral(".RM6"), QStringLiteral(".RM7"), QStringLiteral(".RM8"),
                               QStringLiteral(".RM9")}) {
        // Each file gets a known text, so that overwriting can be told from leaving alone. The
        // QFile goes out of scope on every turn, which closes it and puts the text on disk before
        // the send.
        QFile f(caminho(QStringLiteral("04021D15") + fim));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    int numero = 0;
    const ContextoBanco ctx = escolhe(Sicredi, QStringLiteral("1"), &numero);
    boleto({.chave = 1, .banco = Sicredi, .remessa = ctx.Chave_Remessa, .nome = QStringLiteral("Ana"), .doc = QStringLiteral("123.456.789-09"),
            .nn = QStringLiteral("262000017"), .valor = 250.0_dec, .titulo = QStringLiteral("1")});
    const ResultadoRemessa r = envia(ctx, numero);
    // The opposite of the refused payers: here nothing is written, so gravado is false and the
    // message gives the reason.
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.mensagem.contains(QStringLiteral("todos os arquivos"))) << r.mensagem.toStdString();
    // The last name is the one to look at, since it is the name the remittance holds once the
    // others are taken.
    QFile f(caminho(QStringLiteral("04021D15.RM9")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior"));
    // Still open, with zero count and total, and the slip below is still unmarked in remittance 1,
    // so both can be sent later.
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|T|0|0|04021D15.RM9")});
    EXPECT_EQ(boletos(), QStringList{QStringLiteral("1|F|1")});
}
