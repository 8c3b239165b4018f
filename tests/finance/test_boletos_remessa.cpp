// The remittance frame and the Banco do Brasil CNAB 240 file, on the test's receivables
// database and a real folder: every field of every record is read at the position and width
// that Banco do Brasil's public CNAB 240 collection layout (file 084, batch 043) gives, from the
// layout file packaged in tests/finance/layouts, and compared with what the bank must read. The
// numbering and names of the remittance, a folder that cannot take the file, a slip the file
// cannot carry, and the resend of a closed remittance.
#include "finance/slips/rules/ConfigBoletos.h"
#include "finance/slips/rules/ContextoBanco.h"
#include "finance/slips/rules/RemessaBoletos.h"
#include "finance/slips/rules/RemessaCnab.h"

#include "finance/slips/frmBoletosEmitir_v2.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/finance/LayoutsCnab.h"
#include "tests/finance/RemessaBancosFixture.h"
#include "tests/support/ReportFiles.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/Operacao.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <map>
#include <thread>

// GoogleTest looks up PrintTo through the namespaces of the argument's type, and QString is a
// global class, so this must stay outside any namespace. Without it a failed EXPECT_EQ would show
// a QString as raw bytes or a container of characters, not as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace vk::test;
using namespace vk::boletos;
using vk::literals::operator""_dec;
using vk::test::cnab::CampoLayout;
using vk::test::cnab::leLayout;
using vk::test::remessa::B;
using vk::test::remessa::confereRegistro;
using vk::test::remessa::Esperado;
using vk::test::remessa::Z;

namespace {

// A fixed day makes names and header dates predictable: 15122026 in the file header,
// COB15122026_1.CRM as the file's name. The tests that go through the issue window work with
// QDate::currentDate() instead and match the name with a wildcard.
const QDate kHoje(2026, 12, 15);
// Hour, minute and second each have one digit, so a missing leading zero would show: the header
// must read 090807, not 987.
const QDateTime kAgora(kHoje, QTime(9, 8, 7));

// Common ground of the remittance tests: a receivables connection, a bank set up through the real
// settings object, a temporary folder as the destination, and the parsed layout. Tests choose the
// bank with escolheBB, put slips under the key it returns, export, and then read the file with
// arquivo and the EXPORTACAO rows with remessas.
class RemessaTest : public FuncoesFixture {
protected:
    // The steps build on each other: the connection has to be open before config is used on it,
    // and config has to exist before ajusteBanco can store the bank's settings.
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal assertion ends just the function it stands in, so a failed base SetUp would
        // still return here. This stops the rest from working on a fixture that was not built.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        config = std::make_unique<TfrmConfigBoletos>(*receber);
        ASSERT_TRUE(pasta.isValid());
        // These values were picked to show up in the file in a changed form. "1234-5" splits into
        // agency 01234 and digit 5, "12345-6" into account 000000012345 and digit 6, the name
        // loses its accent and its "&", and the interest 0.99 becomes 000000000000099. Changing
        // one of them means changing the expected records of the field by field test.
        ajusteBanco({{"BB_ATIVO", "SIM"},
                     {"BB_NOME", "Loja do João & Filhos"},
                     {"BB_AG", "1234-5"},
                     {"BB_CC", "12345-6"},
                     {"BB_CODCONVBANCO", "1234567"},
                     {"BB_NCARTEIRA", "17"},
                     {"BB_VARIACAO_CRT", "019"},
                     {"BB_CNPJ", "12.345.678/0001-95"},
                     {"BB_DISTRIB", "CLIENTE"},
                     {"BB_AT", "SIM"},
                     {"BB_JA", "0.99"},
                     {"BB_TIPOCART", "07"},
                     {"BB_PA", "SIM"},
                     {"BB_DP", "5"}});
        // The folder is known at run time and so is stored apart from the literals. The byte array
        // made by toUtf8() is a temporary that lives until the end of this full statement, which
        // keeps the pointer valid for the whole call; stored in a variable first, the pointer
        // would dangle.
        ajusteBanco({{"BB_DAR", pasta.path().toUtf8().constData()}});
        // The path is relative to where the layouts are packaged. The check that follows turns a
        // missing file into a clear message here, before a test compares fields against an empty
        // layout.
        layout = leLayout(QStringLiteral("bb-cnab240/cobranca.yml"));
        ASSERT_FALSE(layout.empty()) << "layout file not beside the test program";
    }
    void TearDown() override
    {
        // config was built on *receber, so it is released before the base class takes down what it
        // set up.
        config.reset();
        FuncoesFixture::TearDown();
    }
    void ajusteBanco(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        // The settings are written inside one operation that takes in the receivables database and
        // are committed together at the end. An assertion that fails in the loop returns before
        // the commit.
        Operacao op(contexto());
        op.receber();
        // The values go through fromUtf8 because the bank's name carries an accent; the keys are
        // plain ASCII, for which Latin-1 is enough.
        for (const auto& [k, v] : valores)
            ASSERT_TRUE(config->Grava_Valor_Referencia(QLatin1String(k), QString::fromUtf8(v)).livre());
        ASSERT_TRUE(op.commit());
    }
    // The choice of Banco do Brasil with the remittance frame's opener.
    ContextoBanco escolheBB(int* numero = nullptr)
    {
        // Returns a context loaded as the program loads it, settings first and then the
        // remittance, so that the tests don't fill its members by hand. Called again after a
        // settings change, it gives a context that carries the new values.
        ContextoBanco c;
        QString falhaRemessa;
        int n = 0;
        // The opener runs as a callback inside the loading and receives the context being filled.
        // Its failure text is kept in a string of its own, so a bank that could not be loaded and
        // a remittance that could not be opened are reported separately.
        const QString falha = carregaContextoBanco(c, *config, BancoDoBrasil, {}, {}, [&](ContextoBanco& x) {
            falhaRemessa = AbreRemessaDoBanco(*receber, *config, x, n, kHoje);
        });
        // EXPECT and not ASSERT: GoogleTest's fatal assertions need a function that returns void,
        // and this one returns the context.
        EXPECT_TRUE(falha.isEmpty()) << falha.toStdString();
        EXPECT_TRUE(falhaRemessa.isEmpty()) << falhaRemessa.toStdString();
        if (numero) *numero = n;
        return c;
    }
    // Writes one slip straight into BOLETOS, without the issue window, so a test controls its
    // document, nosso número, value and sent flag. The remittance's key goes into
    // CHAVECONTACORRENTE, which is what ties the slip to the file. With exportado left out, the
    // slip counts as not yet sent.
    void boleto(int chave, int banco, int remessa, const QString& nome, const QString& doc, const QString& nn, const vk::Decimal& valor,
                const QString& titulo, int parcela, const QString& exportado = QStringLiteral("F"))
    {
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOSSONUMERO, NOMESACADO, NRO_TIT, NRO_PAR, "
                           "CHAVECONTACORRENTE, VALORBOLETO, DATAEMISSAO, DATAVENCIMENTO, TIT_EXPORTADO, CNPJCPFSACADO, ENDERECOSACADO, "
                           "BAIRROSACADO, CIDADESACADO, ESTADOSACADO, CEPSACADO, BOLETOIMPRESSO) VALUES (:k, :cli, :b, :nn, :nome, :t, :p, "
                           ":r, :v, :e, :ven, :x, :doc, 'Rua São José, 10', 'Centro Histórico', 'Porto Alegre', 'RS', '90010-150', 'F')"),
            {{"k", chave}, {"cli", 40 + chave}, {"b", banco}, {"nn", nn}, {"nome", nome}, {"t", titulo}, {"p", parcela}, {"r", remessa},
             {"v", valor}, {"e", QDate(2026, 12, 1)}, {"ven", QDate(2027, 1, 10)}, {"x", exportado}, {"doc", doc}});
        // The slip is committed at once, so that it can be seen from whatever transaction the
        // exporter reads in.
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Opened without the Text flag, so CR LF pairs arrive as they are on disk and can be counted.
    // A file that can't be opened gives an empty array, which makes the caller's size or ending
    // checks fail.
    QByteArray arquivo(const QString& nome)
    {
        QFile f(pasta.path() + QLatin1Char('/') + nome);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One string per remittance, its columns joined with "|". For example
    // "1|F|3|1253.05|COB15122026_1.CRM" is number 1, closed, with 3 slips worth 1253.05. The order
    // by number keeps the list stable for comparison.
    QStringList remessas() { return linhasEm(*receber, QStringLiteral("SELECT NRO_REMESSA, REMESSA_ATIVA, QTDBOLETOS, VLR_REMESSA, NAMEARQDESTINO FROM EXPORTACAO ORDER BY NRO_REMESSA")); }

    // GoogleTest builds a new fixture object for each test, and QTemporaryDir removes its folder
    // when destroyed. No test finds files left by another, so checks that list the whole folder
    // are exact.
    QTemporaryDir pasta;
    std::unique_ptr<TfrmConfigBoletos> config;
    // Record name, such as "segmento_p" or "trailer_lote", to the fields of that record.
    // confereRegistro takes the positions from here, so the tests name fields and don't repeat
    // column numbers.
    std::map<QString, std::vector<CampoLayout>> layout;
};

} // namespace

TEST(RemessaFormatacao, FieldsKeepTheirWidthAndMoneyIsExactCents)
{
    // Each case gives a text, the field's width and the exact result, padding included. The result
    // must be as long as the width: shorter text is filled with blanks on the right, longer text
    // is cut.
    struct Caso {
        QString texto;
        int largura;
        QString esperado;
    } casos[] = {
        // The letter without its accent, upper case; what has no letter becomes a blank.
        {QStringLiteral("JOÃO DA CONCEIÇÃO"), 17, QStringLiteral("JOAO DA CONCEICAO")},
        {QStringLiteral("José Conceição"), 16, QStringLiteral("JOSE CONCEICAO  ")},
        {QStringLiteral("Müller Señor Ærø nº 5"), 22, QStringLiteral("MULLER SENOR AERO NO 5")},
        // Letters no decomposition splits, and the dashes, spelled as the banks' alphabet has them.
        {QStringLiteral("Œuvre – Straße Ørsted Łódź"), 28, QStringLiteral("OEUVRE - STRASSE ORSTED LODZ")},
        {QStringLiteral("œ ß Ø ø Ł ł Æ Þ Đ — ‑ −"), 27, QStringLiteral("OE SS O O L L AE TH D - - -")},
        {QStringLiteral("Straße"), 6, QStringLiteral("STRASS")},
        {QStringLiteral("preço 5€ ½"), 10, QStringLiteral("PRECO 5  1")},
        {QStringLiteral("COBRANÇA"), 8, QStringLiteral("COBRANCA")},
        {QStringLiteral("a_b&c-d/e.f,g;h:i=j"), 19, QStringLiteral("A B C-D/E.F,G;H:I=J")},
        {QStringLiteral("cortado aqui"), 7, QStringLiteral("CORTADO")},
        {QString(), 3, QStringLiteral("   ")},
    };
    // Spelling out comes before cutting: "Straße" becomes STRASSE, seven letters, and width 6
    // leaves STRASS. Cutting first would have let a seventh letter through. A sign without a
    // letter still takes one place, so "5€" is followed by a blank and later characters keep their
    // position.
    for (const Caso& c : casos) EXPECT_EQ(PreparaString(c.texto, c.largura), c.esperado) << c.texto.toStdString();
    // Every letter the database stores (Windows-1252, decoded by Qt's own codec, not by this
    // code) reaches the bank as letters A to Z, never as a blank.
    EXPECT_EQ(PreparaString(QStringLiteral("Nuñez ƒ µ"), 9), QStringLiteral("NUNEZ F U"));
    // Qt's decoder supplies the letters, so the expected set does not come from the table under
    // test. The loop takes the upper half of the code page, because the lower half is plain ASCII.
    QStringDecoder cp1252("windows-1252");
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QString c = cp1252.decode(QByteArray(1, char(b)));
        // "ˆ" is a spacing accent Unicode files among the letters (a modifier): no letter of a name.
        if (c.size() != 1 || !c.at(0).isLetter() || c.at(0).category() == QChar::Letter_Modifier) continue;
        // Width 2 leaves room for letters that are spelled with two, such as Æ as AE. The trim
        // then removes the padding of one-letter results, so an empty string means the letter was
        // lost.
        const QString escrito = PreparaString(c, 2).trimmed();
        EXPECT_FALSE(escrito.isEmpty()) << "byte 0x" << std::hex << b;
        for (QChar x : escrito) EXPECT_TRUE(x >= QLatin1Char('A') && x <= QLatin1Char('Z')) << "byte 0x" << std::hex << b;
    }
    // The amount is a decimal, multiplied into cents and filled with zeros on the left: 1234.56
    // gives 123456, then 15 digits. The 0.1 case matters because binary floating point can't hold
    // that value exactly, while the file must carry precisely 10 cents.
    EXPECT_EQ(StrZeroCentavos(15, 1234.56_dec), QStringLiteral("000000000123456"));
    EXPECT_EQ(StrZeroCentavos(13, 1234.56_dec), QStringLiteral("0000000123456"));
    EXPECT_EQ(StrZeroCentavos(15, 0.1_dec), QStringLiteral("000000000000010"));
    // A number wider than its field keeps its last digits, 12345 in three places giving 345, so
    // the record's length does not change.
    EXPECT_EQ(StrZero(3, 12345), QStringLiteral("345"));
    // The type digit follows from the digits found after punctuation is dropped: 11 make a CPF,
    // type 1, filled with "000" to 14 places; 14 make a CNPJ, type 2. A text without digits goes
    // as type 1 with "000" and eleven blanks, which still makes 14 places.
    const InscricaoSacado cpf = InscricaoDoSacado(QStringLiteral("123.456.789-09"));
    EXPECT_EQ(cpf.tipo + cpf.numero, QStringLiteral("100012345678909"));
    const InscricaoSacado cnpj = InscricaoDoSacado(QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(cnpj.tipo + cnpj.numero, QStringLiteral("212345678000195"));
    const InscricaoSacado nada = InscricaoDoSacado(QStringLiteral("isento"));
    EXPECT_EQ(nada.tipo + nada.numero, QStringLiteral("1000") + B(11));
}

// The remittance's path joins folder and name with the folder's own separator: no "\" before
// the name of a file in a folder of this machine.
TEST(RemessaFormatacao, TheFolderJoinsTheNameWithItsOwnSeparator)
{
    // Expected paths use the machine's own separator where the folder doesn't show another style,
    // so the test holds on any platform.
    const QString sep = QDir::separator();
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("/srv/remessas"), QStringLiteral("/srv/remessas") + sep},
        {QStringLiteral("/srv/remessas/"), QStringLiteral("/srv/remessas/")},
        {QStringLiteral("C:\\Remessas"), QStringLiteral("C:\\Remessas\\")},
        {QStringLiteral("C:\\Remessas\\"), QStringLiteral("C:\\Remessas\\")},
        {QStringLiteral("\\\\servidor\\remessas"), QStringLiteral("\\\\servidor\\remessas\\")},
        {QStringLiteral("remessas"), QStringLiteral("remessas") + sep},
        {QString(), QString()},
    };
    // A drive letter or a leading double backslash marks a Windows folder, which gets "\" even on
    // another system. A separator already at the end is not doubled. The empty folder stays empty;
    // a separator added there would turn a bare file name into a path at the root.
    for (const auto& [pasta, esperado] : casos) EXPECT_EQ(PastaRemessaComSeparador(pasta), esperado) << pasta.toStdString();
    const QDate dia(2026, 12, 15);
    // In this name the letter is followed by month, day and the number in three digits: 15
    // December and number 7 give I1215007. The same name is then joined to a local folder, a
    // Windows folder and no folder.
    EXPECT_EQ(NomeArquivoRemessa(Itau, QStringLiteral("/srv/remessas"), dia, 7, 6).caminho, QStringLiteral("/srv/remessas") + sep + QStringLiteral("I1215007.txt"));
    EXPECT_EQ(NomeArquivoRemessa(Itau, QStringLiteral("C:\\Remessas"), dia, 7, 6).caminho, QStringLiteral("C:\\Remessas\\I1215007.txt"));
    EXPECT_EQ(NomeArquivoRemessa(Itau, QString(), dia, 7, 6).caminho, QStringLiteral("I1215007.txt"));
}

// The main check of the written file. It opens a remittance, fills it with slips that must and
// must not go, exports it, compares each record with the layout, and then covers what follows a
// closed remittance: the next number and the resend.
TEST_F(RemessaTest, ThreeSlipsFieldByFieldAgainstTheBankLayout)
{
    int numero = 0;
    const ContextoBanco ctx = escolheBB(&numero);
    // The key must be real before slips are attached to it. With key 0 the inserts below would
    // still succeed and the later failures would point to the wrong place.
    ASSERT_GT(ctx.Chave_Remessa, 0);
    EXPECT_EQ(numero, 1);
    // Opening a remittance stores its number as the last one used, before any file is written. The
    // next opening counts on from this setting.
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("BB_UR")), QStringLiteral("1"));
    EXPECT_EQ(ctx.Arquivo_Remessa, pasta.path() + QStringLiteral("/COB15122026_1.CRM"));
    // Ordered by the payer's name: Ana (CNPJ), Bruno (no digits), Cecília (CPF). A slip of
    // another bank under the same key and one already sent stay out.
    boleto(3, 1, ctx.Chave_Remessa, QStringLiteral("Cecília Gonçalves"), QStringLiteral("123.456.789-09"), QStringLiteral("12345670000000003"),
           1234.56_dec, QStringLiteral("777"), 3);
    boleto(1, 1, ctx.Chave_Remessa, QStringLiteral("Ana Comércio Ltda"), QStringLiteral("98.765.432/0001-10"),
           QStringLiteral("12345670000000001"), 17.5_dec, QStringLiteral("500"), 1);
    boleto(2, 1, ctx.Chave_Remessa, QStringLiteral("Bruno Sem Documento"), QString(), QStringLiteral("12345670000000002"), 0.99_dec,
           QStringLiteral("501"), 2);
    // Both names sort before the three expected payers. If either slip slipped in, it would take
    // the first place and shift the records, so the mistake could not hide at the end of the file.
    boleto(4, 104, ctx.Chave_Remessa, QStringLiteral("Aaron Outro Banco"), QString(), QStringLiteral("1"), 5.0_dec, QStringLiteral("9"), 1);
    boleto(5, 1, ctx.Chave_Remessa, QStringLiteral("Abel Ja Enviado"), QString(), QStringLiteral("12345670000000005"), 5.0_dec,
           QStringLiteral("8"), 1, QStringLiteral("T"));

    // Cecília's slip has a discount of 12,34 up to the due date.
    rec(QStringLiteral("UPDATE BOLETOS SET VALORDESCONTO = 12.34 WHERE CHAVEBOLETO = 3"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    // The flag true asks for a normal export, which closes the remittance after writing; false is
    // the resend used further down. The time is passed in, so the header's date and hour can be
    // compared exactly.
    const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, numero, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(r.mensagem, QStringLiteral("Exportação de remessa concluida."));
    EXPECT_EQ(r.quantidade, 3);
    // The total is the sum of the nominal values, 17.50 + 0.99 + 1234.56 = 1253.05. The discount
    // of 12.34 on slip 3 is not taken off; it travels in a field of its own.
    EXPECT_EQ(r.soma, 1253.05_dec);
    EXPECT_EQ(r.progresso.last(), QStringLiteral(">>> Exportação concluída! <<<"));
    EXPECT_EQ(remessas(), QStringList{QStringLiteral("1|F|3|1253.05|COB15122026_1.CRM")});

    const QByteArray bytes = arquivo(QStringLiteral("COB15122026_1.CRM"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Splitting at LF leaves the CR at the end of each part and one empty part after the last
    // line. Removing that empty part proves that the file ends with a line end and nothing more.
    QList<QByteArray> partes = bytes.split('\n');
    ASSERT_EQ(partes.takeLast(), QByteArray()); // no end marker after the last CR LF
    ASSERT_EQ(partes.size(), 10); // header, batch header, 3 x (P, Q), batch trailer, trailer
    QStringList l;
    // With the CR taken off, each line must have 240 bytes, since the bank reads by position. The
    // range 32 to 126 also catches an accented byte, which is negative where char is signed and
    // above 126 where it is not.
    for (QByteArray p : partes) {
        ASSERT_TRUE(p.endsWith('\r'));
        p.chop(1);
        ASSERT_EQ(p.size(), 240);
        for (const char ch : p) ASSERT_TRUE(ch >= 32 && ch < 127);
        l << QString::fromLatin1(p);
    }

    // The "&" becomes a blank between the two blanks around it, which is why three stand before
    // FILHOS. The text has 21 characters, and nine more fill the 30 of the field.
    const QString cnpj = QStringLiteral("12345678000195"), nome = QStringLiteral("LOJA DO JOAO   FILHOS") + B(9);
    // The same company data appear in the file header and the batch header, but not in the same
    // widths. Here the CNPJ has 14 places and the remittance number six; in the batch header they
    // have 15 and eight. The two lists therefore can't be shared.
    confereRegistro(layout, "header_arquivo", l[0],
                    {{"codigo_banco", QStringLiteral("001")},
                     {"lote_servico", QStringLiteral("0000")},
                     {"tipo_registro", QStringLiteral("0")},
                     {"exclusivo_febraban_01", B(9)},
                     {"tipo_inscricao_empresa", QStringLiteral("2")},
                     {"numero_inscricao_empresa", cnpj},
                     {"numero_convenio", QStringLiteral("001234567")},
                     {"cobranca_cedente", QStringLiteral("0014")},
                     {"numero_carteira_cobranca", QStringLiteral("17")},
                     {"variacao_carteira_cobranca", QStringLiteral("019")},
                     {"campo_reservado_bb", B(2)},
                     {"agencia_mantenedora_conta", QStringLiteral("01234")},
                     {"digito_verificador_agencia", QStringLiteral("5")},
                     {"numero_conta_corrente", QStringLiteral("000000012345")},
                     {"digito_verificador_conta", QStringLiteral("6")},
                     {"digito_verificador_agencia_conta", B(1)},
                     {"nome_empresa", nome},
                     {"nome_banco", QStringLiteral("BANCO DO BRASIL") + B(15)},
                     {"exclusivo_febraban_02", B(10)},
                     {"codigo_remessa_retorno", QStringLiteral("1")},
                     {"data_geracao_arquivo", QStringLiteral("15122026")},
                     {"hora_geracao_arquivo", QStringLiteral("090807")},
                     {"numero_sequencial_arquivo", QStringLiteral("000001")},
                     {"versao_layout_arquivo", QStringLiteral("084")},
                     {"densidade_gravacao_arquivo", QStringLiteral("01600")},
                     {"reservado_banco_01", B(20)},
                     {"reservado_empresa_01", B(20)},
                     {"exclusivo_febraban_03", B(29)}});
    confereRegistro(layout, "header_lote", l[1],
                    {{"codigo_banco", QStringLiteral("001")},
                     {"lote_servico", QStringLiteral("0001")},
                     {"tipo_registro", QStringLiteral("1")},
                     {"tipo_operacao", QStringLiteral("R")},
                     {"tipo_servico", QStringLiteral("01")},
                     {"exclusivo_febraban_01", QStringLiteral("00")},
                     {"versao_layout_lote", QStringLiteral("043")},
                     {"exclusivo_febraban_02", B(1)},
                     {"tipo_inscricao_empresa", QStringLiteral("2")},
                     {"numero_inscricao_empresa", QStringLiteral("0") + cnpj},
                     {"numero_convenio", QStringLiteral("001234567")},
                     {"cobranca_cedente", QStringLiteral("0014")},
                     {"numero_carteira_cobranca", QStringLiteral("17")},
                     {"variacao_carteira_cobranca", QStringLiteral("019")},
                     {"remessa_teste", B(2)},
                     {"agencia_mantenedora_conta", QStringLiteral("01234")},
                     {"digito_verificador_agencia", QStringLiteral("5")},
                     {"numero_conta_corrente", QStringLiteral("000000012345")},
                     {"digito_verificador_conta", QStringLiteral("6")},
                     {"digito_verificador_agencia_conta", B(1)},
                     {"nome_empresa", nome},
                     {"mensagem_01", B(40)},
                     {"mensagem_02", B(40)},
                     {"numero_remessa_retorno", QStringLiteral("00000001")},
                     {"data_gravacao", QStringLiteral("15122026")},
                     {"data_credito", Z(8)},
                     {"exclusivo_febraban_03", B(33)}});

    // The parts that differ between the payers, in the file's order, already in the form the bank
    // reads. The inscription has 15 places: a CNPJ gets one zero in front, a CPF four, and a payer
    // without a document "0000" and eleven blanks. A slip without discount has zeros for the code,
    // the date and the value.
    struct Pagador {
        QString nn, documento, vencimento, valor, tipoInsc, insc, nome, codigoDesconto, dataDesconto, desconto;
    } pagadores[] = {
        {QStringLiteral("12345670000000001"), QStringLiteral("500-1"), QStringLiteral("10012027"), QStringLiteral("000000000001750"),
         QStringLiteral("2"), QStringLiteral("098765432000110"), QStringLiteral("ANA COMERCIO LTDA"), QStringLiteral("0"), Z(8), Z(15)},
        {QStringLiteral("12345670000000002"), QStringLiteral("501-2"), QStringLiteral("10012027"), QStringLiteral("000000000000099"),
         QStringLiteral("1"), QStringLiteral("0000") + B(11), QStringLiteral("BRUNO SEM DOCUMENTO"), QStringLiteral("0"), Z(8), Z(15)},
        {QStringLiteral("12345670000000003"), QStringLiteral("777-3"), QStringLiteral("10012027"), QStringLiteral("000000000123456"),
         QStringLiteral("1"), QStringLiteral("000012345678909"), QStringLiteral("CECILIA GONCALVES"), QStringLiteral("1"),
         QStringLiteral("10012027"), QStringLiteral("000000000001234")},
    };
    // Each slip takes two lines after the two headers, so slip i has its P segment at 2 + 2i and
    // its Q segment at 3 + 2i. For the third payer, i = 2, these are l[6] and l[7].
    for (int i = 0; i < 3; ++i) {
        const Pagador& p = pagadores[i];
        SCOPED_TRACE(p.nome.toStdString());
        // Records are numbered through the batch and not per slip, so the P segments carry 00001,
        // 00003 and 00005 and the Q segments the even numbers between. Several values here come
        // from SetUp: BB_DISTRIB CLIENTE gives the two 2s for issue and distribution, and BB_PA
        // SIM with BB_DP 5 gives protest code 2 after 05 days.
        confereRegistro(layout, "segmento_p", l[2 + 2 * i],
                        {{"codigo_banco", QStringLiteral("001")},
                         {"lote_servico", QStringLiteral("0001")},
                         {"tipo_registro", QStringLiteral("3")},
                         {"numero_registro", QString::number(2 * i + 1).rightJustified(5, QLatin1Char('0'))},
                         {"codigo_segmento", QStringLiteral("P")},
                         {"exclusivo_febraban_01", B(1)},
                         {"codigo_movimento_remessa", QStringLiteral("01")},
                         {"agencia_conta", QStringLiteral("01234")},
                         {"verificador_agencia", QStringLiteral("5")},
                         {"numero_conta", QStringLiteral("000000012345")},
                         {"verificador_conta", QStringLiteral("6")},
                         {"verificador_agencia_conta", B(1)},
                         {"identificacao_titulo", p.nn + B(3)},
                         {"codigo_carteira", QStringLiteral("7")},
                         {"forma_cadastro_titulo", QStringLiteral("1")},
                         {"tipo_documento", QStringLiteral("1")},
                         {"identificacao_emissao_bloqueto", QStringLiteral("2")},
                         {"identificacao_distribuicao", QStringLiteral("2")},
                         {"numero_documento", p.documento + B(10)},
                         {"data_vencimento", p.vencimento},
                         {"valor_nominal", p.valor},
                         {"agencia_cobranca", Z(5)},
                         {"verificador_agencia_cobranca", QStringLiteral("0")},
                         {"especie", QStringLiteral("02")},
                         {"aceite", QStringLiteral("A")},
                         {"data_emissao", QStringLiteral("01122026")},
                         {"codigo_juros_mora", QStringLiteral("2")},
                         {"data_juros_mora", Z(8)},
                         // BB_JA 0.99: the monthly rate, sent as typed.
                         {"juros_mora_dia", QStringLiteral("000000000000099")},
                         {"codigo_desconto_01", p.codigoDesconto},
                         {"data_desconto_01", p.dataDesconto},
                         {"valor_desconto_01", p.desconto},
                         {"valor_iof", Z(15)},
                         {"valor_abatimento", Z(15)},
                         {"identificacao_titulo_empresa", p.documento + B(20)},
                         {"codigo_protesto", QStringLiteral("2")},
                         {"dias_protesto", QStringLiteral("05")},
                         {"codigo_baixa_devolucao", QStringLiteral("0")},
                         {"dias_baixa_devolucao", QStringLiteral("000")},
                         {"codigo_moeda", QStringLiteral("09")},
                         {"numero_contrato_operacao_credito", Z(10)},
                         {"exclusivo_febraban_02", B(1)}});
        // The address is longer than some of its fields. "Centro Histórico" has 16 letters and
        // blanks and the field 15, so it ends in HISTORIC. The CEP 90010-150 is split into a
        // five-digit field and a three-digit suffix, without its hyphen.
        confereRegistro(layout, "segmento_q", l[3 + 2 * i],
                        {{"codigo_banco", QStringLiteral("001")},
                         {"lote_servico", QStringLiteral("0001")},
                         {"tipo_registro", QStringLiteral("3")},
                         {"numero_registro", QString::number(2 * i + 2).rightJustified(5, QLatin1Char('0'))},
                         {"codigo_segmento", QStringLiteral("Q")},
                         {"exclusivo_febraban_01", B(1)},
                         {"codigo_movimento_remessa", QStringLiteral("01")},
                         {"tipo_inscricao", p.tipoInsc},
                         {"numero_inscricao", p.insc},
                         {"nome", p.nome.leftJustified(40)},
                         {"endereco", QStringLiteral("RUA SAO JOSE, 10").leftJustified(40)},
                         {"bairro", QStringLiteral("CENTRO HISTORIC")},
                         {"cep", QStringLiteral("90010")},
                         {"sufixo_cep", QStringLiteral("150")},
                         {"cidade", QStringLiteral("PORTO ALEGRE   ")},
                         {"uf", QStringLiteral("RS")},
                         {"tipo_inscricao_cedente", QStringLiteral("0")},
                         {"numero_inscricao_cedente", Z(15)},
                         {"nome_sacador_avalista", B(40)},
                         {"codigo_banco_correspondente_compensacao", QStringLiteral("000")},
                         {"nosso_numero_banco_correspondente", QStringLiteral("000") + B(17)},
                         {"exclusivo_febraban_02", B(8)}},
                        // A payer without document digits goes as a CPF of "000" and blanks.
                        240, i == 1 ? QStringList{QStringLiteral("numero_inscricao")} : QStringList{});
    }
    // The count covers the batch from its own header to this trailer: 1 + 6 segments + 1 = 8. The
    // field name exclusivo_febraban_01 stands twice because the record has two such fields, one of
    // 9 blanks and one of 217 places.
    confereRegistro(layout, "trailer_lote", l[8],
                    {{"codigo_banco", QStringLiteral("001")},
                     {"lote_servico", QStringLiteral("0001")},
                     {"tipo_registro", QStringLiteral("5")},
                     {"exclusivo_febraban_01", B(9)},
                     {"quantidade_registros_lote", QStringLiteral("000008")},
                     {"exclusivo_febraban_01", Z(100) + B(117)}});
    // The file's count takes in its own two records as well: the 8 of the batch, the file header
    // and this trailer make 10.
    confereRegistro(layout, "trailer_arquivo", l[9],
                    {{"codigo_banco", QStringLiteral("001")},
                     {"lote_servico", QStringLiteral("9999")},
                     {"tipo_registro", QStringLiteral("9")},
                     {"exclusivo_febraban_01", B(9)},
                     {"quantidade_lotes_arquivo", QStringLiteral("000001")},
                     {"quantidade_registros_arquivo", QStringLiteral("000010")},
                     {"quantidade_contas_conciliacao_lotes", Z(6)},
                     {"exclusivo_febraban_02", B(205)}});

    // The next choice of the bank opens number 2; the day's first name is taken, so "_2.CRM".
    int numero2 = 0;
    // Number 1 was closed by the export, so choosing the bank again has to open a new remittance
    // with a key of its own. Slips made from here on would go there and not into the file already
    // sent.
    const ContextoBanco ctx2 = escolheBB(&numero2);
    EXPECT_EQ(numero2, 2);
    EXPECT_NE(ctx2.Chave_Remessa, ctx.Chave_Remessa);
    EXPECT_TRUE(ctx2.Arquivo_Remessa.endsWith(QLatin1String("COB15122026_2.CRM"))) << ctx2.Arquivo_Remessa.toStdString();
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("BB_UR")), QStringLiteral("2"));

    // Resend mode writes the closed remittance's file again, all its slips, without closing
    // anything.
    ASSERT_TRUE(QFile::remove(pasta.path() + QStringLiteral("/COB15122026_1.CRM")));
    // One slip of the closed remittance is marked as sent, to show that the resend does not filter
    // by that flag. The file was removed just before, so finding it again proves that it was
    // written anew.
    rec(QStringLiteral("UPDATE BOLETOS SET TIT_EXPORTADO = 'T' WHERE CHAVEBOLETO = 1"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    const ResultadoRemessa again = ExportaRemessa(contexto(), ctx, numero, false, kAgora);
    ASSERT_TRUE(again.gravado) << again.mensagem.toStdString();
    EXPECT_EQ(again.quantidade, 4); // the one already sent (Abel) goes too
    // Four slips make eight segments, and with two headers and two trailers that is 12 lines.
    EXPECT_EQ(arquivo(QStringLiteral("COB15122026_1.CRM")).count("\r\n"), 12);
    // The resend carried four slips, yet row 1 keeps the 3 slips and 1253.05 recorded when it was
    // closed. Number 2, still empty, stays open.
    EXPECT_EQ(remessas(), (QStringList{QStringLiteral("1|F|3|1253.05|COB15122026_1.CRM"), QStringLiteral("2|T|0|0|COB15122026_2.CRM")}));
}

TEST_F(RemessaTest, SameRemittanceWhileOpenAndBankDistributionSendsZeros)
{
    // Choosing the bank twice in a row must lead to the same remittance as long as it is open;
    // otherwise each visit to the window would use up a number and leave an empty row behind.
    int n1 = 0, n2 = 0;
    const ContextoBanco a = escolheBB(&n1);
    const ContextoBanco b = escolheBB(&n2);
    EXPECT_EQ(a.Chave_Remessa, b.Chave_Remessa);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM EXPORTACAO")).toInt(), 1);

    // The bank is chosen again after this change, so that the context handed to the exporter is
    // loaded from the new settings. The open remittance stays the same one, hence the number 1 in
    // the export.
    ajusteBanco({{"BB_DISTRIB", "BANCO"}, {"BB_PA", "NAO"}});
    const ContextoBanco c = escolheBB();
    boleto(1, 1, c.Chave_Remessa, QStringLiteral("Ana"), QStringLiteral("123.456.789-09"), QStringLiteral("12345670000000001"), 10.0_dec,
           QStringLiteral("1"), 1);
    const ResultadoRemessa r = ExportaRemessa(contexto(), c, 1, true, kAgora);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // l[2] is the first P segment, after the file header and the batch header. QByteArray::mid
    // counts from 0 and the layout from 1, so mid(37, 20) reads columns 38 to 57. The slip does
    // have a nosso número, which shows that the zeros come from the setting and not from missing
    // data.
    const QList<QByteArray> l = arquivo(QStringLiteral("COB15122026_1.CRM")).split('\n');
    ASSERT_GE(l.size(), 3);
    const QByteArray p = l[2];
    EXPECT_EQ(p.mid(37, 20), QByteArray(20, '0'));        // 38-57: the bank numbers the slip
    EXPECT_EQ(p.mid(60, 2), QByteArray("11"));             // 61-62: the bank issues and sends it
    EXPECT_EQ(p.mid(220, 3), QByteArray("300"));           // 221-223: no protest
}

// Two kinds of failure, a destination that can't take the file and a slip that can't be put into a
// record, must leave the same state: no file, not even a partial one, and the remittance open so
// that it can be exported again once the cause is removed.
TEST_F(RemessaTest, AFileThatCannotBeWrittenOrASlipItCannotCarryLeavesNoFileAndTheRemittanceOpen)
{
    struct Caso {
        const char* nome;
        QString pasta;    // BB_DAR; empty: the test's folder
        QString nn;       // the slip's nosso número
        const char* parteDaMensagem;
    };
    // A plain file used as if it were the folder. It stays in place during the whole loop, which
    // is why the folder listing expects exactly this one name and nothing else.
    const QString arquivoComum = pasta.path() + QStringLiteral("/um_arquivo");
    {
        QFile f(arquivoComum);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const Caso casos[] = {
        {"missing folder", pasta.path() + QStringLiteral("/nao_existe"), QStringLiteral("12345670000000001"), "Verifique se a pasta existe"},
        {"a file where the folder should be", arquivoComum, QStringLiteral("12345670000000001"), "Verifique se a pasta existe"},
        {"no folder set", QStringLiteral(""), QStringLiteral("12345670000000001"), "Verifique se a pasta existe"},
        {"nosso numero of 21 digits", QString(), QStringLiteral("123456789012345678901"), "(Ana), título 7-1"},
        {"nosso numero with a letter", QString(), QStringLiteral("1234567000000000X"), "(Ana), título 7-1"},
        {"no nosso numero", QString(), QString(), "(Ana), título 7-1"},
    };
    // The slips of earlier cases are not deleted, so each case needs a new key. EXPORTACAO, on the
    // other hand, is emptied at the start of each case, which gives the slip a remittance of its
    // own and leaves one row for the state query to read.
    int chave = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec(QStringLiteral("DELETE FROM EXPORTACAO"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        // A null pasta means the test's own folder. The three cases about the nosso número leave
        // it null, so their folder is good and the refusal can come from the slip alone.
        ajusteBanco({{"BB_DAR", (c.pasta.isNull() ? pasta.path() : c.pasta).toUtf8().constData()}});
        const ContextoBanco ctx = escolheBB();
        boleto(chave++, 1, ctx.Chave_Remessa, QStringLiteral("Ana"), QString(), c.nn, 10.0_dec, QStringLiteral("7"), 1);
        const ResultadoRemessa r = ExportaRemessa(contexto(), ctx, 1, true, kAgora);
        EXPECT_FALSE(r.gravado);
        EXPECT_TRUE(r.mensagem.contains(QString::fromUtf8(c.parteDaMensagem))) << r.mensagem.toStdString();
        // "T" means still open. Closing the remittance without a file would leave its slips in a
        // remittance that the bank has not received.
        EXPECT_EQ(rec(QStringLiteral("SELECT REMESSA_ATIVA FROM EXPORTACAO")).toString(), QStringLiteral("T"));
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("um_arquivo")});
    }
    // A remittance without slips says so.
    rec(QStringLiteral("DELETE FROM BOLETOS"));
    // With the slips gone and a good folder set again, the empty remittance is the one reason left
    // for a refusal, and the message must say so.
    ASSERT_TRUE(receber->dtmReceberCommit());
    ajusteBanco({{"BB_DAR", pasta.path().toUtf8().constData()}});
    const ResultadoRemessa vazio = ExportaRemessa(contexto(), escolheBB(), 1, true, kAgora);
    EXPECT_EQ(vazio.mensagem, QStringLiteral("Não há boletos para enviar remessa"));
}

// The next number is worked out from BB_UR, so a value that can't be read as a number must stop
// the opening. Going on as if it were 0 would give out numbers that the bank has already seen.
TEST_F(RemessaTest, ALastNumberSettingThatIsNoNumberEndsTheChoice)
{
    // The cases are a word, a fraction, a negative number and a value of eleven digits, well
    // beyond the 2147483647 of a 32-bit int.
    for (const char* ruim : {"abc", "1.5", "-3", "12345678901"}) {
        SCOPED_TRACE(ruim);
        ajusteBanco({{"BB_UR", ruim}});
        ContextoBanco c;
        int n = 0;
        // The opener is called directly, without the loading that comes before it in escolheBB, so
        // the bank has to be set in the context by hand.
        c.Banco_Selecionado = BancoDoBrasil;
        const QString falha = AbreRemessaDoBanco(*receber, *config, c, n, kHoje);
        EXPECT_TRUE(falha.contains(QLatin1String("BB_UR"))) << falha.toStdString();
        // The refusal has to come before anything is stored: the context keeps key 0 and
        // EXPORTACAO has no row.
        EXPECT_EQ(c.Chave_Remessa, 0);
        EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM EXPORTACAO")).toInt(), 0);
    }
}

// ---- The slip tab's work on the open remittance's slips ----

namespace {

// Adds a slip writer for the list's tests, with dates, CEP, address and COD_BAR_REC open to
// choice. These tests use plain numbers such as 7 as the remittance's key and don't open a
// remittance, because the list functions take the key as an argument.
class ListaBoletosTest : public RemessaTest {
protected:
    // A slip of the bank with its payer's document, CEP and address.
    void boletoDe(int chave, int banco, int remessa, const QString& nome, const vk::Decimal& valor, const QDate& emissao, const QDate& vencimento,
                  const QString& doc = {}, const QString& cep = {}, const QString& endereco = {}, int codBarRec = 0)
    {
        // Title and instalment are fixed as '10' and 1, so messages that name a slip read "(título
        // 10-1)". The customer's code equals the slip's key.
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NOMESACADO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, "
                           "VALORBOLETO, DATAEMISSAO, DATAVENCIMENTO, TIT_EXPORTADO, CNPJCPFSACADO, CEPSACADO, ENDERECOSACADO, COD_BAR_REC, "
                           "BOLETOIMPRESSO) VALUES (:k, :cli, :b, :nome, '10', 1, :r, :v, :e, :ven, 'F', :doc, :cep, :end, :cbr, 'F')"),
            {{"k", chave}, {"cli", chave}, {"b", banco}, {"nome", nome}, {"r", remessa}, {"v", valor}, {"e", emissao}, {"ven", vencimento},
             {"doc", doc}, {"cep", cep}, {"end", endereco}, {"cbr", codBarRec}});
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
};

} // namespace

TEST_F(ListaBoletosTest, OrderTotalAndADiscountOnAllSlips)
{
    // Issued in another order than the names', so each choice of order shows.
    boletoDe(1, 1, 7, QStringLiteral("Carlos"), 100.0_dec, QDate(2026, 11, 30), QDate(2027, 1, 1));
    // The three slips add up to 100.00 + 1134.56 + 0.00 = 1234.56, the total expected further
    // down. The one with key 8 belongs to another remittance and must stay out of both the list
    // and the sum.
    boletoDe(2, 1, 7, QStringLiteral("Ana"), 1134.56_dec, QDate(2026, 12, 1), QDate(2027, 3, 1));
    boletoDe(3, 1, 7, QStringLiteral("Beatriz"), 0.0_dec, QDate(2026, 12, 2), QDate(2027, 2, 1));
    boletoDe(4, 1, 8, QStringLiteral("Outra remessa"), 9.0_dec, QDate(2026, 12, 2), QDate(2027, 2, 1));
    const auto nomes = [](const std::vector<BoletoLista>& l) {
        QStringList n;
        for (const auto& b : l) n << b.NOMESACADO;
        return n;
    };
    // The item is the text shown in the choice of order, and OrdemDaEscolha turns it into the
    // order. The dates are arranged so that the three choices give three different sequences; a
    // choice that was ignored would fail two of them.
    struct Caso {
        const char* item;
        QStringList ordem;
    } casos[] = {
        {"Nome do cliente", {QStringLiteral("Ana"), QStringLiteral("Beatriz"), QStringLiteral("Carlos")}},
        {"Data de emissão", {QStringLiteral("Carlos"), QStringLiteral("Ana"), QStringLiteral("Beatriz")}},
        {"Data de vencimento", {QStringLiteral("Carlos"), QStringLiteral("Beatriz"), QStringLiteral("Ana")}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nomes(BoletosDaLista(*receber, 1, 7, OrdemDaEscolha(QString::fromUtf8(c.item)))), c.ordem) << c.item;
    std::vector<BoletoLista> lista = BoletosDaLista(*receber, 1, 7);
    EXPECT_EQ(SomaBoletos(lista), QStringLiteral("R$ 1.234,56 ( em 3 boletos )"));

    // Bad discounts are refused before anything is written.
    struct Ruim {
        // The limits are tried just outside their edges: -0.01 and 100.01 percent. As a value,
        // 100.01 is less than the first slip's 1134.56 but more than the second slip's 0.00, so
        // the message has to name that second slip.
        bool percentual;
        vk::Decimal valor;
        const char* parte;
    } ruins[] = {
        {false, -1.0_dec, "negativo"}, {true, -0.01_dec, "entre 0 e 100"}, {true, 100.01_dec, "entre 0 e 100"}, {false, 100.01_dec, "Beatriz (título 10-1)"},
    };
    for (const Ruim& r : ruins) {
        const ResultadoAcao a = Aplica_Desconto(*receber, lista, r.percentual, r.valor);
        EXPECT_TRUE(a.recusa.contains(QString::fromUtf8(r.parte))) << a.recusa.toStdString();
    }
    // The refused value would have fitted the first slip. That none has a discount shows that the
    // list is checked in full before the first update.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE TIPO_DESC IS NOT NULL")).toInt(), 0);

    lista.erase(lista.begin() + 1); // Beatriz's slip is of 0,00: a value discount cannot apply to it
    // Ten percent of 1134.56 is 113.456, stored as 113.46; of 100.00 it is 10. The row keeps both
    // the rate and the amount it came to.
    ASSERT_TRUE(Aplica_Desconto(*receber, lista, true, 10.0_dec).feito());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, TIPO_DESC, VALORDESCONTO, PERCENTUALDESCONTO FROM BOLETOS "
                                                "WHERE TIPO_DESC IS NOT NULL ORDER BY 1")),
              (QStringList{QStringLiteral("1|P|10|10"), QStringLiteral("2|P|113.46|10")}));
    // A second discount replaces the first: the type changes from P to V and the percentage goes
    // back to 0, so no trace of the old rate stays beside the new value.
    ASSERT_TRUE(Aplica_Desconto(*receber, lista, false, 5.0_dec).feito());
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT CHAVEBOLETO, TIPO_DESC, VALORDESCONTO, PERCENTUALDESCONTO FROM BOLETOS "
                                                "WHERE TIPO_DESC IS NOT NULL ORDER BY 1")),
              (QStringList{QStringLiteral("1|V|5|0"), QStringLiteral("2|V|5|0")}));
}

TEST_F(ListaBoletosTest, ACressolSlipDeletedGivesItsKeyBack)
{
    // The title's COD_BARRAS holds 900, the key of the slip written for it, while the slip
    // remembers the title's former key, 55, in COD_BAR_REC. Deleting the slip must put 55 back;
    // otherwise the title would point to a slip that no longer exists.
    rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NRO_TIT, NRO_PAR, VLR_PAR, VLR_SALDO, COD_BARRAS) VALUES (5, '10', 1, 50, 50, 900)"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    boletoDe(900, Cressol, 7, QStringLiteral("Ana"), 50.0_dec, kHoje, kHoje.addDays(30), {}, {}, {}, 55);
    const std::vector<BoletoLista> lista = BoletosDaLista(*receber, Cressol, 7);
    ASSERT_EQ(lista.size(), 1u);
    ASSERT_TRUE(EliminaBoleto(*receber, lista.front()).feito());
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS")).toInt(), 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT COD_BARRAS FROM CONTASARECEBER WHERE NRO_TIT = '10'")).toInt(), 55);
}

TEST_F(ListaBoletosTest, TheSicrediFaultListInItsOrder)
{
    // The CEP table is reached through the NF-e module, which needs its connection open before the
    // inserts.
    nfe->dtmConectBanco(true);
    {
        vk::db::Query q(nfe->mainDb, QStringLiteral("INSERT INTO CEP (CEP_10, CEP_6, UF_CID, NOM_CID) VALUES ('90.010-150', '90.010', 'RS', 'PORTO ALEGRE')"), {});
        q.ExecSQL();
        vk::db::Query q2(nfe->mainDb, QStringLiteral("INSERT INTO CEP (CEP_10, CEP_6, UF_CID, NOM_CID) VALUES ('93.000-001', '93.000', 'RS', 'SAO LEOPOLDO')"), {});
        q2.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    }
    // Three results of the lookup. A full CEP that is in the table comes back in the table's form.
    // One whose first five digits are known but not its suffix comes back with -000, as 93000-777
    // gives 93.000-000. An unknown one comes back as zeros.
    EXPECT_EQ(CepValido(*nfe, QStringLiteral("90010-150")), QStringLiteral("90.010-150"));
    EXPECT_EQ(CepValido(*nfe, QStringLiteral("93000-777")), QStringLiteral("93.000-000"));
    EXPECT_EQ(CepValido(*nfe, QStringLiteral("95000")), QStringLiteral("00.000-000"));

    boletoDe(1, Sicredi, 7, QStringLiteral("Ana"), 1.0_dec, kHoje, kHoje, QStringLiteral("12.345.678/0001-00"), QStringLiteral("95000"), QString());
    boletoDe(2, Sicredi, 7, QStringLiteral("Bia"), 1.0_dec, kHoje, kHoje, QStringLiteral("123.456.789-09"), QStringLiteral("90010-150"),
             QStringLiteral("Rua A, 1"));
    boletoDe(3, Sicredi, 7, QStringLiteral("Caio"), 1.0_dec, kHoje, kHoje, QString(), QStringLiteral("93000-777"), QStringLiteral("Rua B"));
    QStringList docs;
    // Faults are grouped by slip, in the order document, CEP, address, and a line of three blanks
    // closes each group. The second slip has no fault and so no lines at all. The third one's CEP
    // is not reported, because its first five digits are known.
    const QStringList faltas = ValidaBoletosSicredi(*nfe, BoletosDaLista(*receber, Sicredi, 7), &docs);
    EXPECT_EQ(faltas, (QStringList{QStringLiteral("1 / Ana = CNPJ Invalido - 12.345.678/0001-00"), QStringLiteral("1 / Ana = CEP Invalido - 95000"),
                                   QStringLiteral("1 / Ana = ENDERECO Invalido - "), QStringLiteral("   "),
                                   QStringLiteral("3 / Caio = CPF Invalido - "), QStringLiteral("   ")}));
    // The separate list takes the CNPJ that was filled in and failed, and not the third slip's
    // document, which was empty.
    EXPECT_EQ(docs, QStringList{QStringLiteral("12.345.678/0001-00")});
}

// ---- The issue window ----

// The issue window over an NF-e installation: sale 77's NF-e saved and never authorised, 78's
// NF-e 900 cancelled, 79's NF-e 901 authorised, and an order's title. The list marks the first
// two and leaves them out; marked anyway (a list older than the cancellation), the writer refuses
// them naming each invoice. A slip written before its NF-e was cancelled keeps the remittance
// from being written until it is deleted.
TEST_F(RemessaTest, TheIssueWindowAndTheRemittanceLeaveOutTheTitlesOfInvoicesThatAreNoSale)
{
    ajuste(QStringLiteral("edtModeloNota"), QStringLiteral("7"));
    // Writes the sale's invoice in the main program's database. The state of the NF-e is kept
    // elsewhere, in the issuer's database, and is written by emissor; a sale without a row there
    // is one whose NF-e was not authorised.
    const auto nota = [&](int venda, int numero, const char* impressa) {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, TIPO_NOTA, DATA_EMI, VLR_TOTAL, NRO_NOTA, SERIE_NFE, NOTA_IMP, "
                           "TIPO_IMP_NOTA, E_NFSE) VALUES (:v, 0, 50, 'S', CURRENT_DATE, 17.50, :n, 1, :i, '0', 'F')"),
            {{"v", venda}, {"n", numero}, {"i", QLatin1String(impressa)}});
    };
    nota(77, 0, "F");
    nota(78, 900, "T");
    nota(79, 901, "T");
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Deletes the invoice's row before inserting it, so a second call changes the status. The test
    // relies on this for 901, which is written first with status 4, authorised, and later with 6,
    // cancelled.
    const auto emissor = [&](int numero, int status) {
        nfe->dtmConectBanco(true);
        vk::db::Query q(nfe->dtbNFE, QStringLiteral("DELETE FROM DANFENFE WHERE NRO_NOTA = :n"), {{"n", numero}}, &nfe->ibtNFE);
        q.ExecSQL();
        vk::db::Query i(nfe->dtbNFE, QStringLiteral("INSERT INTO DANFENFE (NRO_NOTA, SERIE_NOTA, MODELO_NF, STATUS_NFE, RESULTADO, COD_FILIAL) "
                                                    "VALUES (:n, '1', 55, :s, 100, 1)"),
                        {{"n", numero}, {"s", status}}, &nfe->ibtNFE);
        i.ExecSQL();
        ASSERT_TRUE(nfe->dtmNFECommit());
    };
    emissor(900, 6);
    emissor(901, 4);
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, CNPJ, ENDERECO, BAIRRO, CIDADE, UF, CEP, ATIVO) VALUES (50, "
                       "'JOSE DA SILVA', 'F', '123.456.789-09', '', 'RUA DAS FLORES, 10', 'CENTRO', 'CANOAS', 'RS', '92000-000', 'A')"));
    // Titles NF.77 and OS.77 share the number 77 and differ in type. The order's title must not be
    // held back by the invoice of the sale with the same number, so the check has to look at
    // TIPO_OP as well as NUMERO_OP.
    for (const auto& [cb, tipo, op] : {std::tuple{7101, "NF", 77}, {7102, "OS", 77}, {7103, "NF", 78}, {7104, "NF", 79}})
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, "
                           "VLR_TIT, COD_BARRAS, TIPO_OP, NUMERO_OP, NUMERO_CX) VALUES (50, 'JOSE DA SILVA', :t, 1, 1, CURRENT_DATE, :v, 17.50, "
                           "17.50, 17.50, :cb, :tipo, :op, 0)"),
            {{"t", QStringLiteral("%1.%2").arg(QLatin1String(tipo)).arg(op)}, {"v", QDate::currentDate().addDays(30)}, {"cb", cb},
             {"tipo", QLatin1String(tipo)}, {"op", op}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Each answer is queued before the action that opens the dialog, because the dialog is
    // answered while the click is still running. A pending() of 0 afterwards shows that the
    // expected dialogs really appeared.
    ScriptedDialogs dialogs;
    TfrmBoletosEmitir_v2 w(contexto());
    ASSERT_TRUE(w.escolheBanco(BancoDoBrasil));
    w.btnSelect->click();
    ASSERT_EQ(w.gridParcelas->rowCount(), 4);
    // Rows are found by the title's text and not by position, so the test doesn't depend on the
    // order in which the window lists titles that share a customer and a due date.
    std::map<QString, int> linha;
    for (int r = 0; r < 4; ++r) linha[w.gridParcelas->item(r, 3)->text()] = r;
    EXPECT_EQ(w.gridParcelas->item(linha["NF.77"], 1)->text(), QString::fromUtf8("JOSE DA SILVA (NF-e não autorizada)"));
    EXPECT_EQ(w.gridParcelas->item(linha["NF.78"], 1)->text(), QString::fromUtf8("JOSE DA SILVA (NF-e sem efeito)"));
    EXPECT_EQ(w.gridParcelas->item(linha["NF.79"], 1)->text(), QStringLiteral("JOSE DA SILVA"));
    // "Todos" leaves them out; a mark clicked says why and stays off.
    w.btnTodos->click();
    for (const auto& [titulo, marca] : {std::pair{"NF.77", Qt::Unchecked}, {"NF.78", Qt::Unchecked}, {"NF.79", Qt::Checked}, {"OS.77", Qt::Checked}})
        EXPECT_EQ(w.gridParcelas->item(linha[QLatin1String(titulo)], 0)->checkState(), marca) << titulo;
    dialogs.expect(kBoletoNfePendente).click(QStringLiteral("Fechar"));
    // The click handler is called directly with row and column 0, the mark's column. It has to
    // explain the refusal and leave the mark off.
    w.gridParcelasCellClick(linha["NF.77"], 0);
    dialogs.expect(kBoletoNfeSemEfeito).click(QStringLiteral("Fechar"));
    w.gridParcelasCellClick(linha["NF.78"], 0);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(w.gridParcelas->item(linha["NF.77"], 0)->checkState(), Qt::Unchecked);
    // Marked anyway: the writer refuses each, naming its invoice, and writes the others.
    for (int r = 0; r < 4; ++r) w.gridParcelas->item(r, 0)->setCheckState(Qt::Checked);
    // The marks were set on the items themselves, which goes past the click handler. The writer
    // therefore has to check the invoices again, and it refuses title by title: the two good
    // titles among the marked four still get their slips.
    dialogs.expect(QString::fromUtf8("Boleto não gerado para o título NF.77 de JOSE DA SILVA: é da NF-e da venda 77, não autorizada."))
        .click(QStringLiteral("Fechar"));
    dialogs.expect(QString::fromUtf8("Boleto não gerado para o título NF.78 de JOSE DA SILVA: é da NF-e 900 (venda 78), cancelada."))
        .click(QStringLiteral("Fechar"));
    w.btnGeraBoletos->click();
    EXPECT_EQ(dialogs.pending(), 0);
    // A written slip is joined to its title through CHAVEBOLETO and COD_BARRAS, so the result
    // shows both which slips exist and that their titles point to them.
    EXPECT_EQ(linhasEm(*receber, QStringLiteral("SELECT r.NRO_TIT FROM BOLETOS b JOIN CONTASARECEBER r ON r.COD_BARRAS = b.CHAVEBOLETO "
                                                "ORDER BY r.NRO_TIT")),
              (QStringList{QStringLiteral("NF.79"), QStringLiteral("OS.77")}));

    // NF-e 901 is cancelled after its slip was written: the remittance is not written and stays open.
    emissor(901, 6);
    // The export is confirmed first and refused afterwards, so the check runs at the moment of
    // writing and not when the list is loaded. One bad slip holds back the whole file, the good
    // one included.
    w.pnlBoletos->setCurrentWidget(w.tabRemessa);
    dialogs.expect(QStringLiteral("Exportar arquivo de remessa ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QString::fromUtf8("Título NF.79-1 de JOSE DA SILVA: NF-e 901 (venda 79), cancelada")).click(QStringLiteral("Fechar"));
    w.btnGerarRemessa->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    // LIST is Firebird's aggregate that joins the values of the rows with commas. A plain "T"
    // therefore proves two things at once: there is one remittance, and it is still open.
    EXPECT_EQ(rec(QStringLiteral("SELECT LIST(REMESSA_ATIVA) FROM EXPORTACAO")).toString(), QStringLiteral("T"));

    // Its slip deleted, the remittance goes with the order's slip alone.
    int nf = -1;
    // nf stays -1 when no row carries the title, and the assertion below stops the test before
    // that value is used as a row number.
    for (int r = 0; r < w.gridBoletos->rowCount(); ++r)
        if (w.gridBoletos->item(r, 2)->text() == QLatin1String("NF.79")) nf = r;
    ASSERT_GE(nf, 0);
    w.gridBoletos->setCurrentCell(nf, 0);
    dialogs.expect(QStringLiteral("Eliminar boleto selecionado ?")).click(QStringLiteral("Confirma"));
    w.btnEliminar->click();
    dialogs.expect(QStringLiteral("Exportar arquivo de remessa ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Exportação de remessa concluida.")).click(QStringLiteral("Fechar"));
    w.btnGerarRemessa->click();
    EXPECT_EQ(dialogs.pending(), 0);
    const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_EQ(arquivos.size(), 1);
    const QStringList linhas = QString::fromLatin1(arquivo(arquivos.front())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QStringList documentos;
    // Column 14 holds the segment's letter, read with mid(13, 1). Taking the P lines alone gives
    // one document number per slip, as the Q lines carry the payer's data.
    for (const QString& l : linhas)
        if (l.mid(13, 1) == QLatin1String("P")) documentos << l.mid(62, 15).trimmed(); // "Número do documento" (63-77)
    EXPECT_EQ(documentos, QStringList{QStringLiteral("OS.77-1")});
    EXPECT_EQ(rec(QStringLiteral("SELECT REMESSA_ATIVA || '|' || QTDBOLETOS FROM EXPORTACAO")).toString(), QStringLiteral("F|1"));
}

TEST_F(RemessaTest, TheIssueWindowMakesTheSlipsAndWritesTheRemittance)
{
    // One customer with a title in two instalments, keys 7001 and 7002, due in 30 and 60 days. The
    // values of 17,50 each explain the later total of R$ 35,00.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, CNPJ, ENDERECO, BAIRRO, CIDADE, UF, CEP, ATIVO) VALUES (50, "
                       "'JOSE DA SILVA', 'F', '123.456.789-09', '', 'RUA DAS FLORES, 10', 'CENTRO', 'CANOAS', 'RS', '92000-000', 'A')"));
    for (int i = 1; i <= 2; ++i)
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, "
                           "VLR_TIT, COD_BARRAS) VALUES (50, 'JOSE DA SILVA', 'T1', :p, 2, :e, :v, 17.50, 17.50, 35, :cb)"),
            {{"p", i}, {"e", QDate::currentDate()}, {"v", QDate::currentDate().addDays(30 * i)}, {"cb", 7000 + i}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    ScriptedDialogs dialogs;
    TfrmBoletosEmitir_v2 w(contexto());
    // The list offers the bank that SetUp made active with BB_ATIVO; nothing has been chosen yet,
    // so the panel with the slips is still hidden.
    ASSERT_EQ(w.lstBancos->count(), 1);
    EXPECT_EQ(w.lstBancos->item(0)->text(), QStringLiteral("001 - Banco do Brasil"));
    EXPECT_FALSE(w.pnlBoletos->isVisibleTo(&w));
    ASSERT_TRUE(w.escolheBanco(BancoDoBrasil));
    // The window is not shown in this test, so isVisible() would be false for each widget.
    // isVisibleTo(&w) tells whether the widget would appear if the window did.
    EXPECT_TRUE(w.barra2->isVisibleTo(&w));
    EXPECT_EQ(w.lblRemessa->text(), QStringLiteral("1"));
    // The file's name alone, and its path with the folder's separator before it.
    EXPECT_TRUE(w.lblArquivo->text().startsWith(QLatin1String("COB"))) << w.lblArquivo->text().toStdString();
    EXPECT_FALSE(w.lblArquivo->text().contains(QLatin1Char('\\')) || w.lblArquivo->text().contains(QLatin1Char('/')));
    EXPECT_EQ(w.lblPath->text(), pasta.path() + QLatin1Char('/') + w.lblArquivo->text());
    ASSERT_EQ(w.gridParcelas->rowCount(), 2);
    EXPECT_EQ(w.gridParcelas->item(0, 7)->text(), QStringLiteral("17,50"));
    // A customer code that is no code is refused with a message; the list stays as it was.
    w.chkCliente->setChecked(true);
    // Beside words and signs, the cases take in zero, a fraction, digits with a letter after them
    // and a number too large for a 32-bit int. Each must bring the message and leave the two rows
    // in place, not an empty or unfiltered list.
    for (const char* ruim : {"", "abc", "0", "-5", "12a", "1.5", "99999999999"}) {
        w.edtCliente->setText(QString::fromLatin1(ruim));
        dialogs.expect(QStringLiteral("Informe o código do cliente")).click(QStringLiteral("Fechar"));
        w.btnSelect->click();
        EXPECT_EQ(dialogs.pending(), 0) << ruim;
        EXPECT_EQ(w.gridParcelas->rowCount(), 2) << ruim;
    }
    w.edtCliente->setText(QStringLiteral("50"));
    w.btnSelect->click();
    EXPECT_EQ(w.gridParcelas->rowCount(), 2);
    w.chkCliente->setChecked(false);
    w.btnTodos->click();
    w.btnGeraBoletos->click();
    EXPECT_TRUE(w.barra3->isVisibleTo(&w));
    ASSERT_EQ(w.gridBoletos->rowCount(), 2);
    EXPECT_EQ(w.lblValor->text(), QStringLiteral("R$ 35,00 ( em 2 boletos )"));
    w.resize(1366, 720);
    w.pnlBoletos->setCurrentWidget(w.tabRemessa);

    // Bad discounts in the box are refused with a message; nothing is written.
    w.btnDesconto->setVisible(true);
    w.btnDesconto->click();
    struct Caso {
        // The index in the combo box: 0 is a discount in money, 1 a percentage.
        int tipo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {0, "", "Desconto inválido"},       {0, "abc", "Desconto inválido"}, {0, "-1", "Desconto inválido"},
        {0, "5,001", "Desconto inválido"}, {0, "1.234,56", "Desconto inválido"}, {0, "18", "maior que o valor"},
        {1, "100,5", "entre 0 e 100"},
    };
    // The texts fail in different places. "5,001" has more than two decimals and "1.234,56" a
    // thousands separator, so they are refused as text. "18" is a good number but more than the
    // 17,50 of a slip, and "100,5" is over the limit for a percentage.
    for (const Caso& c : casos) {
        w.cmbTipoDesconto->setCurrentIndex(c.tipo);
        w.edtDesconto->setText(QString::fromUtf8(c.texto));
        dialogs.expect(QString::fromUtf8(c.mensagem)).click(QStringLiteral("Fechar"));
        w.btnSaveDesc->click();
        EXPECT_EQ(dialogs.pending(), 0) << c.texto;
    }
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE TIPO_DESC IS NOT NULL")).toInt(), 0);
    w.cmbTipoDesconto->setCurrentIndex(0);
    w.edtDesconto->setText(QStringLiteral("5,00"));
    w.btnSaveDesc->click();
    EXPECT_EQ(w.gridBoletos->item(0, 9)->text(), QStringLiteral("5,00"));
    EXPECT_FALSE(w.pnlDesconto->isVisibleTo(&w));

    // "Pdf" makes one PDF of all the remittance's slips and opens it; they are marked printed.
    QTemporaryDir pdfs;
    // The window's folder for PDFs and its way of opening them are replaced, so no viewer starts
    // and the path is caught for inspection. The lambda refers to a local variable, which has to
    // outlive the click.
    QString aberto;
    w.pastaPdf = pdfs.path();
    w.abrePdf = [&](const QString& f) { aberto = f; };
    w.btnPdf->click();
    ASSERT_FALSE(aberto.isEmpty());
    EXPECT_EQ(pdfPages(aberto).size(), 2);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE BOLETOIMPRESSO = 'T'")).toInt(), 2);

    // "Exporta" asks, writes the file and closes the remittance.
    dialogs.expect(QStringLiteral("Exportar arquivo de remessa ?")).click(QStringLiteral("Confirma"));
    // Two dialogs in a row: the question before the export and the notice after it. They are
    // queued in that order.
    dialogs.expect(QStringLiteral("Exportação de remessa concluida.")).click(QStringLiteral("Fechar"));
    w.btnGerarRemessa->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(w.lblTitulos->text(), QStringLiteral("002"));
    EXPECT_TRUE(w.mmoDetalhes->toPlainText().contains(QStringLiteral(">>> Exportação concluída! <<<")));
    // The window takes the date from the clock, so the name is matched around it. The "_1" still
    // proves that it is the first remittance.
    EXPECT_EQ(QDir(pasta.path()).entryList({QStringLiteral("COB*_1.CRM")}, QDir::Files).size(), 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT REMESSA_ATIVA FROM EXPORTACAO")).toString(), QStringLiteral("F"));
    EXPECT_TRUE(w.barra1->isVisibleTo(&w));
}

TEST_F(RemessaTest, TwoWorkstationsChoosingTheBankAtOnceShareOneRemittance)
{
    // A second connection to the same database, with settings of its own, stands for the other
    // workstation. Sharing receber would put both choices in one transaction, and there would be
    // nothing to compete for.
    TdtmReceber receber2(*pathIB);
    receber2.dtmConectBanco(true);
    TfrmConfigBoletos config2(receber2);
    ContextoBanco c1, c2;
    c1.Banco_Selecionado = c2.Banco_Selecionado = BancoDoBrasil;
    int n1 = 0, n2 = 0;
    QString falha2;
    {
        // The first workstation's opening is not committed yet when the second one chooses the
        // bank on another thread; it commits a moment later.
        Operacao emCurso(contexto());
        // The operation keeps the receivables transaction open around the first opening, so the
        // new row and the raised BB_UR are not yet committed when the second choice starts.
        emCurso.receber();
        ASSERT_TRUE(AbreRemessaDoBanco(*receber, *config, c1, n1, kHoje).isEmpty());
        // The thread works on the second connection and writes to c2, n2 and falha2. The main
        // thread doesn't read these until after the join, so they need no lock.
        std::thread outra([&] { falha2 = AbreRemessaDoBanco(receber2, config2, c2, n2, kHoje); });
        // Gives the thread time to reach its own choice while the first is still uncommitted, the
        // moment this test is about.
        QThread::msleep(400);
        // The commit must come before the join. The second choice may be waiting for this
        // transaction to end, and joining first would leave each side waiting for the other.
        ASSERT_TRUE(emCurso.commit());
        outra.join();
    }
    EXPECT_TRUE(falha2.isEmpty()) << falha2.toStdString();
    // The second workstation must end up with the first one's key. Had it read BB_UR before the
    // commit and gone on alone, there would be two rows, or a number 2, for the same day's work.
    EXPECT_EQ(c2.Chave_Remessa, c1.Chave_Remessa);
    EXPECT_EQ(n2, 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM EXPORTACAO")).toInt(), 1);
    EXPECT_EQ(config->Busca_Valor_Referencia(QStringLiteral("BB_UR")), QStringLiteral("1"));
}

// The instalment tab's customer filter through the standard search, the marks flipped by a
// click in their cell or the space bar, and the dress of the first activation.
TEST_F(RemessaTest, TheIssueWindowsCustomerSearchMarksAndDress)
{
    // The customer search takes its columns, table and order from this row of the menu table. It
    // is added when the test database doesn't have it, so the test works with either.
    if (valor(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO WHERE NOME_DA_OPCAO = 'frmbuscacliente'")).toInt() == 0) {
        sql(QStringLiteral("INSERT INTO MENU_GRID_RAPIDO (nome_da_opcao, campo_ligcao, file_ligcao, script_sql, script_where, script_order) "
                           "VALUES ('frmbuscacliente', 'Codigo', 'clientes c', :s, '', 'Order by c.nome')"),
            {{QStringLiteral("s"), QStringLiteral("c.codigo \"Codigo\" ,\r\nc.nome \"Nome\"")}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Two customers with one title each, so the filter has something to leave out. Keys are 7000
    // plus the customer's code, 7050 and 7051.
    for (const auto& [codigo, nome] : {std::pair{50, "JOSE DA SILVA"}, std::pair{51, "ANA PEREIRA"}}) {
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, ATIVO) VALUES (:c, :n, 'F', '123.456.789-09', 'A')"),
            {{"c", codigo}, {"n", QString::fromLatin1(nome)}});
        rec(QStringLiteral("INSERT INTO CONTASARECEBER (COD_CLI, NOM_CLI, NRO_TIT, NRO_PAR, TOT_PAR, DATA_EMI, DATA_VEN, VLR_PAR, VLR_SALDO, "
                           "VLR_TIT, COD_BARRAS) VALUES (:c, :n, 'T1', 1, 1, :e, :v, 17.50, 17.50, 17.50, :cb)"),
            {{"c", codigo}, {"n", QString::fromLatin1(nome)}, {"e", QDate::currentDate()}, {"v", QDate::currentDate().addDays(30)}, {"cb", 7000 + codigo}});
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    ScriptedDialogs dialogs;
    TfrmBoletosEmitir_v2 w(contexto());
    w.resize(1366, 720);
    // Here the window is really shown, because the first activation, the positions of the panels
    // and the mouse clicks depend on it. processEvents lets the queued show and activation events
    // run before they are checked.
    w.show();
    QCoreApplication::processEvents();
    // The dress: pictures and hints by kind, the title bar, and the bank list under "Incluir".
    EXPECT_FALSE(w.btnIncluir->icon().isNull());
    EXPECT_EQ(w.btnIncluir->toolTip(), QStringLiteral("Incluir boleto bancário"));
    ASSERT_NE(w.lblTitulo, nullptr);
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Emissão de boletos bancários"));
    // Shown again (another application was active in between), the dress is not made twice.
    w.hide();
    w.show();
    QCoreApplication::processEvents();
    // The title label is created by the dress itself, so a second run would leave two children
    // with this name. Counting them shows what a check of the text could not.
    EXPECT_EQ(w.pnlTolBarTitulo->findChildren<QLabel*>(QStringLiteral("lblTitulo")).size(), 1);
    w.btnIncluir->click();
    ASSERT_TRUE(w.pnlBancos->isVisible());
    // The list opens under its button: its top is three pixels below the bar and its left edge is
    // the button's.
    EXPECT_EQ(w.pnlBancos->y(), w.barra1->y() + w.barra1->height() + 3);
    EXPECT_EQ(w.pnlBancos->x(), w.btnIncluir->x());
    w.btnCancelar->click();
    EXPECT_FALSE(w.pnlBancos->isVisible());
    ASSERT_TRUE(w.escolheBanco(BancoDoBrasil));
    ASSERT_EQ(w.gridParcelas->rowCount(), 2);

    // The search cancelled leaves the filter as it was; a customer chosen ticks it.
    dialogs.click(QStringLiteral("btnCancelar"));
    // The search is ended with its cancel button, and neither the tick nor the code may change.
    // The second time the choice fills in the code and the name and ticks the filter, without a
    // further click by the user.
    w.btnBuscaCliente->click();
    EXPECT_FALSE(w.chkCliente->isChecked());
    EXPECT_TRUE(w.edtCliente->text().isEmpty());
    dialogs.click(QStringLiteral("btnOk")); // the first by name: ANA PEREIRA
    w.btnBuscaCliente->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_TRUE(w.chkCliente->isChecked());
    EXPECT_EQ(w.edtCliente->text(), QStringLiteral("51"));
    EXPECT_EQ(w.lblNomeCliente->text(), QStringLiteral("ANA PEREIRA"));
    w.btnSelect->click();
    ASSERT_EQ(w.gridParcelas->rowCount(), 1);
    EXPECT_EQ(w.gridParcelas->item(0, 1)->text(), QStringLiteral("ANA PEREIRA"));

    // A click in the mark's cell flips it; the space bar on that column flips it back; a
    // click in another column does not.
    QCoreApplication::processEvents();
    // The click goes to the table's viewport, because visualItemRect gives the cell in viewport
    // coordinates and the viewport is the widget that receives mouse events. Sent to the table
    // itself, the headers would shift the point.
    const auto clica = [&](int coluna) {
        QTest::mouseClick(w.gridParcelas->viewport(), Qt::LeftButton, {}, w.gridParcelas->visualItemRect(w.gridParcelas->item(0, coluna)).center());
    };
    clica(0);
    // The mark is kept twice, in titulos and in the cell's check state, and both are checked. The
    // slips are made from the marks, so the two drifting apart would bill titles the user doesn't
    // see ticked.
    EXPECT_TRUE(w.titulos[0].SELECAO);
    EXPECT_EQ(w.gridParcelas->item(0, 0)->checkState(), Qt::Checked);
    clica(2);
    EXPECT_TRUE(w.titulos[0].SELECAO);
    w.gridParcelas->setCurrentCell(0, 0);
    QTest::keyClick(w.gridParcelas, Qt::Key_Space);
    EXPECT_FALSE(w.titulos[0].SELECAO);
    // The mark was off again after the first press of the space bar, so this second press puts it
    // on before the slips are made.
    QTest::keyClick(w.gridParcelas, Qt::Key_Space);
    w.btnGeraBoletos->click();
    // Customer 50 has an open title too, but it was filtered out of the list, so the slips must be
    // made from what is listed and marked and not from the table of titles.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE COD_CLI = 51")).toInt(), 1);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE COD_CLI = 50")).toInt(), 0);
    EXPECT_TRUE(w.barra3->isVisible());
    EXPECT_FALSE(w.barra2->isVisible());
    // The tab pages below the visible tool bar, never under a hidden one.
    EXPECT_EQ(w.pnlBoletos->y(), w.barra3->y() + w.barra3->height());
}
