// Slip printing: the nosso número in each bank's printed form, the slip page written as a PDF
// whose text holds the fields and whose bar code, rendered at 600 dpi and read back by this
// test's own Interleaved 2 of 5 reader, gives the 44 digits with FEBRABAN's bar widths, and the
// marking of the printed slips.
#include "finance/slips/PaginasBoleto.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/slips/rules/CodigosBoleto.h"
#include "finance/slips/rules/ImpressaoBoletos.h"

#include "finance/slips/frmBoletosImprimir.h"
#include "finance/slips/rules/ConfigBoletos.h"

#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SmtpSink.h"
#include "tests/support/ReportFiles.h"

#include <core/EmailConta.h>
#include <core/frmEnviarEmail.h>
#include <platform/os/Drives.h>
#include <platform/report/PageRenderer.h>
#include <platform/report/PreviewWindow.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Exercises slip printing from the number formats up to the window, in two layers. The first layer
// builds slips in memory, renders them to PDF and reads text and bars back. The second seeds
// customers, settings and slips in the test database, commits them, and then drives
// TfrmBoletosImprimir through its buttons. The printed flag BOLETOIMPRESSO ties the window tests
// together: a confirmed print sets it and later selections filter on it. Dialog answers are queued
// before the click that raises them, and a pending count of zero afterwards shows each one was
// met.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace vk::test;
using namespace vk::boletos;
using vk::literals::operator""_dec;

namespace {

// Caixa's modulo 11 as the bank publishes it: weights 2 to 9 from the right, 11 - rest, above
// 9 gives 0.
int dvCaixa(const QString& n)
{
    // The sum runs from the last digit to the first, the weight going back to 2 after 9. For
    // 14000000000000123 the non-zero products are 3x2, 2x3, 1x4, 4x9 and 1x2, which add up to 54.
    int soma = 0, peso = 2;
    for (int i = n.size() - 1; i >= 0; --i) {
        soma += (n.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // 54 leaves 10 when divided by 11, so the digit is 1. Rests 0 and 1 would give 11 and 10,
    // which do not fit in one digit, and both become 0.
    const int d = 11 - soma % 11;
    return d > 9 ? 0 : d;
}

using vk::test::leCodigoDaPagina;
using Leitura = vk::test::LeituraI2de5;

// A valid 44-digit bar code: bank, currency, general digit, due factor, value and free field.
QString codigoDeBarras(const QString& campoLivre25, const QString& fator, const QString& valor10)
{
    // The parts must come to 43 digits: 4 for bank and currency, 4 for the due factor, 10 for the
    // value in cents and 25 for the free field. Nothing here pads or cuts them, so a short
    // argument gives a short code.
    const QString sem = QStringLiteral("0019") + fator + valor10 + campoLivre25;
    // The general digit is computed over the other 43 digits and then put in as the fifth, between
    // the currency digit and the due factor.
    return sem.left(4) + QString::number(DigitoGeral(sem)) + sem.mid(4);
}

// Fills a Banco do Brasil slip whose installment number equals its key, so slip 2 prints as V77-2.
// A caller that changes the bank afterwards has to rebuild CODBARRA and LINHADIGITAVEL, because
// both are derived here with bank 001.
BoletoImpressao boleto(int chave, const QString& nn, const vk::Decimal& valor, const QString& livre)
{
    BoletoImpressao b;
    b.chaveBoleto = chave;
    b.banco = BancoDoBrasil;
    b.CLIENTE = 50;
    b.Titulo = QStringLiteral("V77");
    b.NRO_PAR = chave;
    b.DATA_EMI = QDate(2026, 12, 15);
    b.DATA_VEN = QDate(2027, 1, 15);
    b.VLR_PAR = valor;
    b.NOSSONUMERO = nn;
    b.NOME_CLI = QStringLiteral("50 - JOSE DA SILVA");
    b.ENDERECO = QStringLiteral("RUA DAS FLORES, 10   Bairro: CENTRO");
    b.CIDADE = QStringLiteral("CANOAS   UF: RS   Cep: 92000-000");
    b.cnpj_cpf = QStringLiteral("123.456.789-09");
    // The bar code takes its factor from DATA_VEN and its amount from the same value as VLR_PAR,
    // so the printed date and amount agree with the bars. The typeable line is derived from the
    // finished bar code and therefore comes after it.
    b.CODBARRA = codigoDeBarras(livre, Calc_fator_vencimento(b.DATA_VEN), ValorEmCentavos(valor));
    b.LINHADIGITAVEL = LinhaDigitavel(b.CODBARRA);
    // Seven instruction lines, of which the first has text and the other six are empty.
    b.L = {QStringLiteral("Após vencimento cobrar mora de R$ 0,41 ao dia"), QString(), QString(), QString(), QString(), QString(), QString()};
    return b;
}

} // namespace

TEST(ImpressaoBoletos, TheNossoNumeroInEachBanksPrintedForm)
{
    // Each case pairs the stored number with its printed form. For Itaú, 123456789 in wallet 109
    // becomes 109/12345678-9: the last digit moves behind a dash and the wallet goes in front. For
    // Sicredi, 241234567 is split after the second digit and before the last.
    struct Caso {
        int banco;
        QString nn, layout, esperado;
    } casos[] = {
        {Itau, QStringLiteral("123456789"), {}, QStringLiteral("109/12345678-9")},
        {Sicredi, QStringLiteral("241234567"), {}, QStringLiteral("24/123456-7")},
        {HSBC, QStringLiteral("12345678901"), {}, QStringLiteral("12 345 678 90 1")},
        {Cressol, QStringLiteral("123456789012"), {}, QStringLiteral("09 / 12345678901 - 2")},
        {CressolCompensacao, QStringLiteral("123456789012"), {}, QStringLiteral("09 / 12345678901 - 2")},
        {Bradesco, QStringLiteral("123456789012"), {}, QStringLiteral("09 / 12345678901 - 2")},
        {Caixa, QStringLiteral("82123456789"), QStringLiteral("SICOB"), QStringLiteral("8212345678-9")},
        {Caixa, QStringLiteral("14000000000000123"), QStringLiteral("SIGCB"),
         QStringLiteral("14000000000000123-") + QString::number(dvCaixa(QStringLiteral("14000000000000123")))},
        {BancoDoBrasil, QStringLiteral("12345670000000001"), {}, QStringLiteral("12345670000000001")},
        {Santander, QStringLiteral("0000001234567"), {}, QStringLiteral("0000001234567")},
    };
    // The two Caixa cases name their layout, and the rest pass SICOB as a filler. The constants
    // 109 and 09 go to every bank, but the expected texts show them just in the Itaú form and in
    // the Cressol and Bradesco forms respectively.
    for (const Caso& c : casos)
        EXPECT_EQ(MontaNossoNumero(c.banco, c.nn, c.layout.isEmpty() ? QStringLiteral("SICOB") : c.layout, QStringLiteral("109"),
                                   QStringLiteral("09")),
                  c.esperado)
            << c.banco;
}

TEST(ImpressaoBoletos, ThePdfHoldsTheFieldsAndItsBarCodeReadsBackDigitByDigit)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The two slips differ in key, number, value and free field, so a page that printed the other
    // slip's data would fail the text checks or the bar code comparison.
    const std::vector<BoletoImpressao> boletos{boleto(1, QStringLiteral("12345670000000001"), 1234.56_dec, QStringLiteral("0000001234567000000000117")),
                                               boleto(2, QStringLiteral("12345670000000002"), 17.5_dec, QStringLiteral("0000001234567000000000217"))};
    Beneficiario ben;
    ben.nome = QStringLiteral("LOJA MODELO LTDA");
    ben.cnpj = QStringLiteral("12.345.678/0001-95");
    ben.agenciaCodigo = QStringLiteral("1234-5 / 12345-6");
    ben.carteira = QStringLiteral("17");
    // The last argument is the shop's own message. It is looked for further down together with the
    // heading INFORMATIVO, on each of the two pages.
    const vk::report::Document doc = PaginasBoleto(boletos, ben, QStringLiteral("Promoção de Natal"));
    ASSERT_EQ(doc.pageCount(), 2);
    const QString pdf = pasta.path() + QStringLiteral("/boletos.pdf");
    QString erro;
    ASSERT_TRUE(vk::report::writePdf(doc, pdf, &erro)) << erro.toStdString();

    const QList<QStringList> paginas = pdfPages(pdf);
    ASSERT_GE(paginas.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString texto = paginas[i].join(QLatin1Char('\n'));
        // The title and installment are expected joined as V77-1 and V77-2, and the due date in
        // day/month/year form. The typeable line and the nosso número are compared exactly as the
        // slip holds them.
        for (const QString& s : {QStringLiteral("001-9"), QStringLiteral("Banco do Brasil"), boletos[size_t(i)].LINHADIGITAVEL,
                                 boletos[size_t(i)].NOSSONUMERO, QStringLiteral("15/01/2027"), QStringLiteral("50 - JOSE DA SILVA"),
                                 QStringLiteral("LOJA MODELO LTDA"), QStringLiteral("INFORMATIVO"), QStringLiteral("Promoção de Natal"),
                                 QStringLiteral("V77-%1").arg(i + 1), QStringLiteral("Ficha de Compensação")})
            EXPECT_TRUE(texto.contains(s)) << s.toStdString();
        // The value is checked in Brazilian format: 1234.56 as 1.234,56 on the first page, and
        // 17.5 with its second decimal filled in, as 17,50, on the second.
        EXPECT_TRUE(texto.contains(i == 0 ? QStringLiteral("1.234,56") : QStringLiteral("17,50")));

        // The reader numbers pages from 1 while the slips are indexed from 0, hence i + 1.
        const Leitura l = leCodigoDaPagina(pdf, i + 1);
        EXPECT_EQ(l.digitos, boletos[size_t(i)].CODBARRA);
        // 0.254 mm at 600 dpi is 6 pixels; the wide bars three times that; quiet zones of
        // 6.35 mm (150 pixels) at least.
        EXPECT_NEAR(l.estreita, 6.0, 1.0);
        // Comparing the two widths as a ratio, accepted from 2.6 to 3.4, keeps the check on the
        // proportion of the bars apart from the check on their absolute size.
        EXPECT_NEAR(l.larga / l.estreita, 3.0, 0.4);
        EXPECT_GE(l.zonaEsquerda, 150);
        EXPECT_GE(l.zonaDireita, 150);
    }
}

TEST(ImpressaoBoletos, TheCaixaAndBanrisulCarnesPrintThreeSlipsASheetEachBarCodeReadingBack)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    Beneficiario ben;
    ben.nome = QStringLiteral("LOJA MODELO LTDA");
    ben.cnpj = QStringLiteral("12.345.678/0001-95");
    ben.agenciaCodigo = QStringLiteral("0123/012345-9");
    ben.carteira = QStringLiteral("RG");
    // Each case lists the bank code with its digit and some texts that the bank's own carnê form
    // must show. The texts are compared literally with the PDF, so changing a label in the form
    // means changing it here.
    struct Caso {
        int banco;
        const char* codigo;
        std::vector<const char*> textos;
    } casos[] = {{Caixa, "104-0", {"Recibo do Beneficiario", "Autenticar no verso", "Parcela / Plano", "REAL", "4 (=) Valor cobrado"}},
                 {Banrisul, "041-8", {"Recibo do pagador", "(-) Outas deduções", "SIM", "Agência / código Beneficiário"}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        // Four slips: three on the first sheet, one on the second.
        std::vector<BoletoImpressao> boletos;
        for (int k = 1; k <= 4; ++k) {
            // The values are 17.50, 34.50, 51.50 and 68.50. The free field is 20 fixed digits,
            // then k times 1111 on four digits, then a 7: 25 in all, and different for each slip.
            BoletoImpressao b = boleto(k, QStringLiteral("1234567%1").arg(k), vk::Decimal(17 * k) + 0.5_dec,
                                       QStringLiteral("00000012345670000000%1").arg(k * 1111, 4, 10, QLatin1Char('0')) + QLatin1Char('7'));
            b.banco = c.banco;
            // Swaps the bank inside a finished code: mid(5) drops bank, currency and the old
            // general digit and leaves the 39 digits of factor, value and free field. Padding to
            // three digits turns 41 into 041.
            const QString sem = QString::number(c.banco).rightJustified(3, QLatin1Char('0')) + QStringLiteral("9") +
                                b.CODBARRA.mid(5);
            // The general digit covers the bank code too, so the one computed for Banco do Brasil
            // no longer holds and has to be worked out again, and after it the typeable line.
            b.CODBARRA = sem.left(4) + QString::number(DigitoGeral(sem)) + sem.mid(4);
            b.LINHADIGITAVEL = LinhaDigitavel(b.CODBARRA);
            boletos.push_back(b);
        }
        const vk::report::Document doc = PaginasBoletoCarne(boletos, ben);
        // Four slips at three to a sheet need two sheets. A full sheet and a partly filled one are
        // both covered this way.
        ASSERT_EQ(doc.pageCount(), 2);
        // Both banks write to the same temporary folder, so the bank number in the name keeps
        // their files apart.
        const QString pdf = pasta.path() + QStringLiteral("/carne%1.pdf").arg(c.banco);
        QString erro;
        ASSERT_TRUE(vk::report::writePdf(doc, pdf, &erro)) << erro.toStdString();
        const QList<QStringList> paginas = pdfPages(pdf);
        ASSERT_EQ(paginas.size(), 2);
        const QString primeira = paginas[0].join(QLatin1Char('\n'));
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(primeira.contains(boletos[size_t(k)].LINHADIGITAVEL)) << k;
            // The carnê prints the installment before the title, as in 1-V77, the reverse of the
            // full page's V77-1.
            EXPECT_TRUE(primeira.contains(QStringLiteral("%1-V77").arg(k + 1))) << k;
        }
        // 17,50 and 51,50 belong to the first and third slips, the two ends of the first sheet.
        EXPECT_TRUE(primeira.contains(QStringLiteral("17,50")));
        EXPECT_TRUE(primeira.contains(QStringLiteral("51,50")));
        EXPECT_EQ(primeira.count(QLatin1String(c.codigo)), 6); // stub and compensation part of each slip
        for (const char* t : c.textos) EXPECT_TRUE(primeira.contains(QString::fromUtf8(t))) << t;
        EXPECT_TRUE(paginas[1].join(QLatin1Char('\n')).contains(boletos[3].LINHADIGITAVEL));
        // Each slip's bar code, read at the foot of its own third of the sheet (below its text).
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            // Page and band follow from k: k / 3 + 1 gives page 1 for the first three slips and
            // page 2 for the fourth. The band is a fraction of the sheet height, so k = 1 reads
            // from 0.59 to 0.667. Keeping to one band stops the reader from meeting a neighbour's
            // bars.
            const Leitura l = leCodigoDaPagina(pdf, k / 3 + 1, (k % 3 + 0.77) / 3.0, (k % 3 + 1) / 3.0);
            EXPECT_EQ(l.digitos, boletos[size_t(k)].CODBARRA);
            EXPECT_NEAR(l.estreita, 6.0, 1.0);
            EXPECT_NEAR(l.larga / l.estreita, 3.0, 0.4);
        }
    }
}

// Adds nothing to BusinessFixture; it gives these tests a suite name of their own over the
// fixture's database.
class MarcacaoTest : public BusinessFixture {};

TEST_F(MarcacaoTest, PrintedSlipsAreMarkedInOneCommitAndTheFilterFollows)
{
    receber->dtmConectBanco(true);
    // The due dates run against the keys: slip 1 falls on 3 January, slip 2 on the 2nd and slip 3
    // on the 1st. A list in key or insertion order would therefore not pass for one ordered by due
    // date.
    for (int k = 1; k <= 3; ++k)
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO, "
                           "DATAVENCIMENTO, BOLETOIMPRESSO, NOMESACADO) VALUES (:k, 50, 1, 'T9', :k, 7, 10, :v, 'F', 'ANA')"),
            {{"k", k}, {"v", QDate(2027, 1, 4 - k)}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // choice of slips.
    const auto chaves = [](const std::vector<BoletoImpressao>& l) {
        QList<int> r;
        for (const auto& b : l) r << b.chaveBoleto;
        return r;
    };
    EXPECT_EQ(chaves(BoletosParaImpressao(*receber, 1, 0, 7, {}, QStringLiteral("F"))), (QList<int>{3, 2, 1})); // by due date
    // Leaving slip 2 out shows that the marking touches just the keys it is given: the next two
    // selections must split the three slips into 2 on one side and 3, 1 on the other.
    ASSERT_TRUE(MarcaImpressos(*receber, {1, 3}));
    EXPECT_EQ(chaves(BoletosParaImpressao(*receber, 1, 0, 7, {}, QStringLiteral("F"))), QList<int>{2});
    EXPECT_EQ(chaves(BoletosParaImpressao(*receber, 1, 0, 7, {}, QStringLiteral("T"))), (QList<int>{3, 1}));
    EXPECT_EQ(chaves(BoletosParaImpressao(*receber, 1, 0, 7, {}, QStringLiteral("A"))).size(), 3);
    // Here the customer and title choose the slips and the account is 0. The rows carry account 7
    // and still come back, so 0 means no restriction by account; an empty state likewise leaves
    // the printed flag out of the choice.
    EXPECT_EQ(chaves(BoletosParaImpressao(*receber, 1, 50, 0, QStringLiteral("T9"), {})).size(), 3);
    // The quotes in the title have to be matched as plain characters. No slip has such a title, so
    // the list is empty; if the text became part of the SQL condition, rows would come back.
    EXPECT_TRUE(BoletosParaImpressao(*receber, 1, 50, 0, QStringLiteral("T9' OR '1'='1"), {}).empty());
}

// ---- The printing window ----

namespace {

// Prepares what the window needs: the Banco do Brasil settings, customer 50 with an e-mail
// address, and two pending slips of title V77 in account 7. The tests rely on these numbers, and
// those that need other banks or customers add their rows on top.
class JanelaImpressaoTest : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        // A fatal failure in the base SetUp just returns from that function. Without this test the
        // code would go on to use connections that may not have been set up.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        vk::test::DadosDoTeste dados{receber.get()};
        TfrmConfigBoletos config(*receber);
        // The shop name stored here is the one the PDF tests later look for, so it must stay the
        // same in both places. Each write is asserted, since a refused setting would otherwise
        // show up much later as a missing text.
        for (const auto& [k, v] : {std::pair{"BB_ATIVO", "SIM"}, std::pair{"BB_NOME", "LOJA MODELO LTDA"}, std::pair{"BB_AG", "1234-5"},
                                   std::pair{"BB_CC", "12345-6"}, std::pair{"BB_CODCONVBANCO", "1234567"}, std::pair{"BB_NCARTEIRA", "17"},
                                   std::pair{"BB_VARIACAO_CRT", "019"}, std::pair{"BB_TIPOCART", "07"}, std::pair{"BB_JA", "0"},
                                   std::pair{"BB_CNPJ", "12.345.678/0001-95"}})
            ASSERT_TRUE(config.Grava_Valor_Referencia(QLatin1String(k), QLatin1String(v)).livre());
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, EMAIL, ATIVO) VALUES (50, 'JOSE DA SILVA', 'F', "
                           "'123.456.789-09', 'jose@cliente.com.br', 'A')"));
        // Slip 1 is worth 1234.56 and slip 2 17.50, with nosso números ending in 1 and 2. Both
        // have the same issue and due dates, so tests that need an order by date bring in a slip
        // of their own.
        for (int k = 1; k <= 2; ++k) {
            const BoletoImpressao b = boleto(k, QStringLiteral("1234567000000000%1").arg(k), k == 1 ? 1234.56_dec : 17.5_dec,
                                             QStringLiteral("000000123456700000000%1").arg(k).rightJustified(25, QLatin1Char('0')));
            rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO, "
                               "DATAEMISSAO, DATAVENCIMENTO, BOLETOIMPRESSO, NOMESACADO, NOSSONUMERO, CODBARRAS, LINHADIGITAVEL) VALUES "
                               "(:k, 50, 1, 'V77', :k, 7, :v, :e, :ven, 'F', 'JOSE DA SILVA', :nn, :cb, :ld)"),
                {{"k", k}, {"v", b.VLR_PAR}, {"e", b.DATA_EMI}, {"ven", b.DATA_VEN}, {"nn", b.NOSSONUMERO}, {"cb", b.CODBARRA},
                 {"ld", b.LINHADIGITAVEL}});
        }
        // The rows are committed before any test opens the window.
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Counts the marked slips of every bank. A test that adds slips of another bank and wants just
    // those has to count them with its own query.
    int impressos() { return rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE BOLETOIMPRESSO = 'T'")).toInt(); }
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(JanelaImpressaoTest, MarkedAfterConfirmaNoneAfterCancela)
{
    TfrmBoletosImprimir w(contexto());
    // Banco do Brasil is the one bank switched on in SetUp, so the list of banks has a single
    // entry.
    ASSERT_EQ(w.edtBanco->count(), 1);
    w.SelecionarBoletos(BancoDoBrasil, 0, 7, {}, QStringLiteral("F"));
    ASSERT_EQ(w.gridBoletos->rowCount(), 2);
    EXPECT_EQ(w.gridBoletos->item(0, 5)->text(), QStringLiteral("1.234,56"));
    // Cancela has to come first: it leaves both slips pending, so the same window can print them
    // again. After Confirma they are marked.
    for (const auto& [botao, marcados] : {std::pair{"Cancela", 0}, std::pair{"Confirma", 2}}) {
        int paginas = 0;
        // The cast to a reference throws if the dialog that comes up is not the preview. The
        // variable paginas is a flag, set to 1 when the inspector ran and found the preview filled
        // with widgets; it does not count pages.
        dialogs.inspect([&](QDialog& d) { paginas = dynamic_cast<vk::report::PreviewWindow&>(d).findChildren<QWidget*>().isEmpty() ? 0 : 1; })
            .click(QStringLiteral("Fechar"));
        // Queued after the preview because the question comes once the preview is closed.
        dialogs.expect(QStringLiteral("Confirma a impressão dos boletos ?")).click(QString::fromLatin1(botao));
        w.btnImprimeBol->click();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(paginas, 1);
        EXPECT_EQ(impressos(), marcados) << botao;
    }
    // The pending ones are gone from the next selection.
    w.SelecionarBoletos(BancoDoBrasil, 0, 7, {}, QStringLiteral("F"));
    EXPECT_EQ(w.gridBoletos->rowCount(), 0);
}

TEST_F(JanelaImpressaoTest, TheBanrisulCarneModelPrintsItsSlipsThreeToASheet)
{
    for (int k = 31; k <= 34; ++k) {
        // The free field is again 25 digits: 20 fixed ones, k times 111 on four digits, and a 1.
        // For k = 31 the middle part is 3441.
        BoletoImpressao b = boleto(k, QStringLiteral("0000%1").arg(k), 10_dec, QStringLiteral("00000012345670000000%1").arg(k * 111, 4, 10, QLatin1Char('0')) + QLatin1Char('1'));
        // The slip was built for bank 001, so the first five digits are replaced by 041, currency
        // 9 and a new general digit. The slip's LINHADIGITAVEL still belongs to the old code,
        // which is why the insert below derives it again from CODBARRA.
        const QString sem = QStringLiteral("0419") + b.CODBARRA.mid(5);
        b.CODBARRA = sem.left(4) + QString::number(DigitoGeral(sem)) + sem.mid(4);
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO, "
                           "DATAEMISSAO, DATAVENCIMENTO, BOLETOIMPRESSO, NOMESACADO, NOSSONUMERO, CODBARRAS, LINHADIGITAVEL) VALUES "
                           "(:k, 50, 41, 'R41', :k, 8, 10, :e, :ven, 'F', 'JOSE DA SILVA', :nn, :cb, :ld)"),
            {{"k", k}, {"e", b.DATA_EMI}, {"ven", b.DATA_VEN}, {"nn", b.NOSSONUMERO}, {"cb", b.CODBARRA}, {"ld", LinhaDigitavel(b.CODBARRA)}});
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    vk::test::DadosDoTeste dados{receber.get()};
    TfrmConfigBoletos config(*receber);
    // "1" the carnê form: four slips on two sheets; the A4 page would take four.
    for (const auto& [modelo, folhas] : {std::pair{"1", 2}, std::pair{"A4", 4}}) {
        SCOPED_TRACE(modelo);
        // The print model is stored before the window of this round is built, so each round works
        // with its own model.
        ASSERT_TRUE(config.Grava_Valor_Referencia(QStringLiteral("BAN_MOD_IMP"), QLatin1String(modelo)).livre());
        // The direct print of the first round marks the four slips as printed. Without this reset
        // the second round, which asks for pending slips, would find none.
        rec(QStringLiteral("UPDATE BOLETOS SET BOLETOIMPRESSO = 'F' WHERE NRO_BANCO = 41"));
        ASSERT_TRUE(receber->dtmReceberCommit());
        QTemporaryDir pasta;
        TfrmBoletosImprimir w(contexto());
        w.pastaPdf = pasta.path();
        QString aberto;
        // Replaces the opening of the file with a capture of its path. An empty path afterwards
        // means that no PDF was handed over.
        w.abrePdf = [&](const QString& f) { aberto = f; };
        w.Modo_Pdf = true;
        w.Emprimir_Boleto_Direto(Banrisul, 50, 0, QStringLiteral("R41"), QStringLiteral("F"), 1);
        ASSERT_FALSE(aberto.isEmpty());
        const QList<QStringList> paginas = pdfPages(aberto);
        EXPECT_EQ(paginas.size(), folhas);
        // The heading Recibo do pagador tells the two forms apart: it must be on the carnê's first
        // sheet and must not be on the A4 page.
        EXPECT_EQ(paginas.value(0).join(QLatin1Char('\n')).contains(QStringLiteral("Recibo do pagador")), folhas == 2);
    }
}

TEST_F(JanelaImpressaoTest, TheDirectPdfOfATitleMarksWithoutAsking)
{
    QTemporaryDir pasta;
    TfrmBoletosImprimir w(contexto());
    w.pastaPdf = pasta.path();
    QString aberto;
    w.abrePdf = [&](const QString& f) { aberto = f; };
    w.Modo_Pdf = true;
    // Selects by customer and title, with 0 for the account, and prints in the same call. No
    // dialog answer is queued, because this path marks the slips without the question the button
    // asks.
    w.Emprimir_Boleto_Direto(BancoDoBrasil, 50, 0, QStringLiteral("V77"), QStringLiteral("F"), 1);
    ASSERT_FALSE(aberto.isEmpty());
    EXPECT_EQ(aberto, w.ultimoPdf);
    const QString texto = pdfText(aberto);
    EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56")));
    EXPECT_TRUE(texto.contains(QStringLiteral("17,50")));
    EXPECT_TRUE(texto.contains(QStringLiteral("LOJA MODELO LTDA")));
    EXPECT_EQ(impressos(), 2);
    // The PDF mode lasts for one print. Code that wants a second PDF from the same window has to
    // set it again, as the wallet test does in each round.
    EXPECT_FALSE(w.Modo_Pdf);
}

TEST_F(JanelaImpressaoTest, TheEMailCarriesThePdfToTheFirstTickedSlipsCustomer)
{
    const QString conta = QStringLiteral("loja@teste.com.br"), senha = QStringLiteral("s3nha");
    // The sink is a local mail server that accepts this account. Its port is known once it is
    // running, so it is created before the settings that point the program to it are written.
    SmtpSink sink(conta, senha);
    ASSERT_TRUE(sink.ok()) << sink.error().toStdString();
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_smtp"), QStringLiteral("127.0.0.1"));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_email"), conta);
    ASSERT_TRUE(gravaSenhaEmail(senha));
    gerencia->Grava_Valor_Referencia(QStringLiteral("edtEmail_Porta"), QString::number(sink.port()));
    ASSERT_TRUE(gerencia->dtmGerenciaCommit());
    QTemporaryDir pasta;
    TfrmBoletosImprimir w(contexto());
    w.pastaPdf = pasta.path();
    // No customer is given, so the recipient has to come from the slips: both belong to customer
    // 50, whose address SetUp stored.
    w.SelecionarBoletos(BancoDoBrasil, 0, 7, {}, QStringLiteral("A"));
    QString destino;
    // The three answers follow the order of the dialogs: the mail form, the success message, then
    // the print question. The inspector reads the recipient and sends from inside the form, and
    // btnVoltar leaves it afterwards.
    dialogs.inspect([&](QDialog& d) {
        auto& e = dynamic_cast<TfrmEnviarEmail&>(d);
        destino = e.edtDestinatarios->text();
        e.btnEmailClick();
    }).click(QStringLiteral("btnVoltar"));
    dialogs.expect(QStringLiteral("email enviado com sucesso")).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Confirma a impressão dos boletos ?")).click(QStringLiteral("Confirma"));
    w.btnEmail->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(destino, QStringLiteral("jose@cliente.com.br"));
    const QStringList mensagens = sink.waitForMessages(1);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("to=jose@cliente.com.br"))) << mensagens[0].toStdString();
    QFile pdf(w.ultimoPdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The attachment is compared byte for byte with the PDF on disk under the same file name, so
    // damage from the mail encoding would show.
    EXPECT_EQ(sink.attachment(1, QFileInfo(w.ultimoPdf).fileName()), pdf.readAll());
    // Sending by e-mail counts as printing once the question is confirmed, so both slips end up
    // marked.
    EXPECT_EQ(impressos(), 2);
}

// The window's own selection: printed state, customer, issue dates and remittance, each filter
// only while its box is ticked; the list's order; bad customer codes and dates refused.
TEST_F(JanelaImpressaoTest, TheWindowsFiltersChooseTheSlipsAndTheOrderKeepsTheMarks)
{
    // Besides the two unprinted slips of customer 50 in remittance 7 (issued 2026-12-15): a
    // printed slip of customer 51 issued a month before, in no remittance.
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI, CPF, ATIVO) VALUES (51, 'ANA PEREIRA', 'F', '111.444.777-35', 'A')"));
    rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO, DATAEMISSAO, "
                       "DATAVENCIMENTO, BOLETOIMPRESSO, NOMESACADO, NOSSONUMERO) VALUES (3, 51, 1, 'V80', 1, 0, 9.9, '2026-11-15', "
                       "'2026-12-01', 'T', 'ANA PEREIRA', '12345670000000003')"));
    rec(QStringLiteral("INSERT INTO EXPORTACAO (CHAVECONTACORRENTE, NRO_BANCO, COD_CARTEIRA, REMESSA_ATIVA, NRO_REMESSA, PATHARQDESTINO) "
                       "VALUES (7, 1, 0, 'F', 4, 'C:\\REMESSA\\COB1512_1.CRM')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmBoletosImprimir w(contexto());
    // Choosing the bank fills the grid of remittances. With one row in EXPORTACAO for this bank,
    // the grid has one line.
    w.edtBanco->setCurrentRow(0);
    ASSERT_EQ(w.gridExportacao->rowCount(), 1);
    EXPECT_EQ(w.gridExportacao->item(0, 7)->text(), QStringLiteral("C:\\REMESSA\\COB1512_1.CRM"));
    EXPECT_FALSE(w.edtCliente->isEnabled());
    w.chkcli->setChecked(true);
    EXPECT_TRUE(w.edtCliente->isEnabled() && w.btnLoadcliente->isEnabled());
    w.chkcli->setChecked(false);

    // Reads the window's current list at each call, in list order. The text form makes an empty
    // list an empty string, which the cases use as their expected result.
    const auto chaves = [&] {
        QStringList r;
        for (const BoletoImpressao& b : w.boletos) r << QString::number(b.chaveBoleto);
        return r.join(QLatin1Char(','));
    };
    struct Caso {
        const char* nome;
        int impresso; // 0 pending, 1 printed, 2 all
        const char* cliente; // null: the box unticked
        bool datas;          // issue dates 2026-11-01 to 2026-11-30
        bool remessa;
        const char* esperado;
    } casos[] = {
        {"remittance 7, all", 2, nullptr, false, true, "1,2"},
        {"remittance 7, printed", 1, nullptr, false, true, ""},
        {"every remittance, printed", 1, nullptr, false, false, "3"},
        {"every remittance, pending", 0, nullptr, false, false, "1,2"},
        {"customer 51", 2, "51", false, false, "3"},
        {"customer 50 in November", 2, "50", true, false, ""},
        {"November", 2, nullptr, true, false, "3"},
    };
    // Customer text and dates are filled in on every round, ticked or not. In the case of every
    // remittance and pending, the dates still say November, yet the December slips 1 and 2 must
    // appear, so an unticked box has to leave its filter out.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        (c.impresso == 0 ? w.rdPendentes : c.impresso == 1 ? w.rdImpressos : w.rdTodos)->setChecked(true);
        w.chkcli->setChecked(c.cliente != nullptr);
        w.edtCliente->setText(c.cliente ? QString::fromLatin1(c.cliente) : QString());
        w.ChkDataEmi->setChecked(c.datas);
        w.edtDataIn->setDate(QDate(2026, 11, 1));
        w.edtDataFim->setDate(QDate(2026, 11, 30));
        w.chkExportacao->setChecked(c.remessa);
        w.Ver_grades(1);
        w.btnSelecionar->click();
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(chaves(), QString::fromLatin1(c.esperado));
        // The window has not been shown yet, so isVisible would be false for both panels.
        // isVisibleTo tells whether each would be seen once its window is.
        EXPECT_TRUE(w.pnlLista->isVisibleTo(&w) && !w.pnlSelecao->isVisibleTo(&w));
    }

    // Typed filters that are no customer or no period are refused; the list stays.
    w.rdTodos->setChecked(true);
    w.chkExportacao->setChecked(false);
    w.ChkDataEmi->setChecked(false);
    w.chkcli->setChecked(true);
    // The values cover empty, text, zero, negative, trailing letters, a fraction and a number too
    // large for 32 bits. The last one begins with 51, a real customer, so reading just the leading
    // digits would wrongly accept it.
    for (const char* ruim : {"", "abc", "0", "-5", "12a", "1.5", "99999999999", "51; DROP TABLE BOLETOS"}) {
        w.edtCliente->setText(QString::fromLatin1(ruim));
        dialogs.expect(QStringLiteral("Informe o código do cliente")).click(QStringLiteral("Fechar"));
        w.btnSelecionar->click();
        EXPECT_EQ(dialogs.pending(), 0) << ruim;
    }
    w.chkcli->setChecked(false);
    w.ChkDataEmi->setChecked(true);
    // The period is reversed by a single day, the smallest step that must be refused.
    w.edtDataIn->setDate(QDate(2026, 12, 2));
    w.edtDataFim->setDate(QDate(2026, 12, 1));
    dialogs.expect(QStringLiteral("A data inicial de emissão é maior que a final.")).click(QStringLiteral("Fechar"));
    w.btnSelecionar->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS")).toInt(), 3);

    // All three, the second unticked by a click in its cell, then ordered by customer: the mark
    // goes with its slip.
    w.ChkDataEmi->setChecked(false);
    w.btnSelecionar->click();
    // Slip 3 is due on 1 December 2026 and the other two on 15 January 2027, so the default order
    // by due date puts it first.
    ASSERT_EQ(chaves(), QStringLiteral("3,1,2"));
    // The click below needs a window that has been laid out; until then the cell's rectangle
    // cannot be relied on.
    w.show();
    QCoreApplication::processEvents();
    const QRect celula = w.gridBoletos->visualItemRect(w.gridBoletos->item(1, 0));
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    QTest::mouseClick(w.gridBoletos->viewport(), Qt::LeftButton, {}, celula.center());
    // The vector selecao runs parallel to boletos: position 1 is slip 1, the one just unticked.
    EXPECT_EQ(w.selecao, (std::vector<bool>{true, false, true}));
    w.EdtOrdem->setCurrentText(QStringLiteral("Cliente"));
    // The order by customer goes by name: ANA PEREIRA comes before JOSE DA SILVA. By code, slip 3
    // of customer 51 would have gone last.
    EXPECT_EQ(chaves(), QStringLiteral("3,1,2"));
    w.EdtOrdem->setCurrentText(QStringLiteral("Nosso número"));
    EXPECT_EQ(chaves(), QStringLiteral("1,2,3"));
    // The order is now 1,2,3, so slip 1's missing mark moves from position 1 to position 0.
    // Sorting boletos without selecao would print a slip the user had taken out.
    EXPECT_EQ(w.selecao, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(w.gridBoletos->item(0, 0)->checkState(), Qt::Unchecked);
    // The dress gave the tool bars their pictures; "Voltar" returns to the selection.
    EXPECT_FALSE(w.btnImprimeBol->icon().isNull());
    EXPECT_EQ(w.btnImprimeBol->toolTip(), QStringLiteral("Imprimir boletos"));
    ASSERT_NE(w.lblTitulo, nullptr);
    EXPECT_EQ(w.lblTitulo->text(), QStringLiteral("Impressão de boletos bancários"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Impressão de Boletos"));
    w.btnvoltar2->click();
    EXPECT_TRUE(w.pnlSelecao->isVisible());
}

// A selection over remittances of two Caixa wallets prints every slip with the wallet of its
// first slip: here the SICOB wallet's nosso número form, then, ordered the other way, SIGCB's.
TEST_F(JanelaImpressaoTest, AMixOfWalletsPrintsWithTheFirstSlipsWallet)
{
    vk::test::DadosDoTeste dados{receber.get()};
    TfrmConfigBoletos config(*receber);
    // Settings are stored per wallet: the same six keys are written for wallets 2 and 3, with the
    // layout as the difference between them.
    for (const auto& [carteira, layout] : {std::pair{"2", "SICOB"}, std::pair{"3", "SIGCB"}})
        for (const auto& [k, v] : {std::pair{"CEF_ATIVO", "SIM"}, std::pair{"CEF_NOME_CRT", layout}, std::pair{"CEF_LAYOUT_COB", layout},
                                   std::pair{"CEF_NOME", "LOJA MODELO LTDA"}, std::pair{"CEF_AG", "1234"}, std::pair{"CEF_CC", "123456"}})
            ASSERT_TRUE(config.Grava_Valor_Referencia_Carteira(QLatin1String(carteira), QLatin1String(k), QLatin1String(v)).livre());
    // The two orders disagree on purpose: by due date slip 11 comes first (10 January against the
    // 20th), by nosso número slip 12 does (ending in 123 against 456). Each slip reaches its
    // wallet through an EXPORTACAO row whose key is the slip's key plus 10.
    for (const auto& [chave, carteira, nn, vencimento] : {std::tuple{11, 2, "14000000000000456", "2027-01-10"},
                                                          std::tuple{12, 3, "14000000000000123", "2027-01-20"}}) {
        rec(QStringLiteral("INSERT INTO EXPORTACAO (CHAVECONTACORRENTE, NRO_BANCO, COD_CARTEIRA, REMESSA_ATIVA, NRO_REMESSA) VALUES (:k, 104, :c, 'F', 1)"),
            {{"k", chave + 10}, {"c", carteira}});
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO, DATAEMISSAO, "
                           "DATAVENCIMENTO, BOLETOIMPRESSO, NOMESACADO, NOSSONUMERO) VALUES (:k, 50, 104, 'C1', 1, :r, 10, '2026-12-01', :v, "
                           "'F', 'JOSE DA SILVA', :nn)"),
            {{"k", chave}, {"r", chave + 10}, {"v", QDate::fromString(QLatin1String(vencimento), Qt::ISODate)}, {"nn", QLatin1String(nn)}});
    }
    ASSERT_TRUE(receber->dtmReceberCommit());
    TfrmBoletosImprimir w(contexto());
    QStringList itens;
    for (int i = 0; i < w.edtBanco->count(); ++i) itens << w.edtBanco->item(i)->text();
    // The pattern has to match a whole entry, hence the trailing wildcard. The entry is found by
    // bank 104 and wallet 2 and not by position, as Banco do Brasil is also in the list.
    const int caixa = int(itens.indexOf(QRegularExpression(QStringLiteral("104-02 .*"))));
    ASSERT_GE(caixa, 0) << itens.join(QLatin1Char(';')).toStdString();
    w.edtBanco->setCurrentRow(caixa);
    // The two slips are in different remittances, so that filter has to be off for both to be
    // selected.
    w.chkExportacao->setChecked(false);
    QTemporaryDir pasta;
    w.pastaPdf = pasta.path();
    for (const auto& [ordem, primeiro, forma] : {std::tuple{"Data de vencimento", "11", "1400000000-0"},
                                                 std::tuple{"Nosso número", "12", "14000000000000456-"}}) {
        SCOPED_TRACE(ordem);
        w.EdtOrdem->setCurrentText(QString::fromUtf8(ordem));
        w.btnSelecionar->click();
        ASSERT_EQ(w.boletos.size(), 2u);
        EXPECT_EQ(QString::number(w.boletos.front().chaveBoleto), QLatin1String(primeiro));
        QString aberto;
        w.abrePdf = [&](const QString& f) { aberto = f; };
        w.Modo_Pdf = true;
        // Cancela leaves both slips unmarked, so the second round still finds them pending.
        dialogs.expect(QStringLiteral("Confirma a impressão dos boletos ?")).click(QStringLiteral("Cancela"));
        w.btnPrint_Click(1, true);
        EXPECT_EQ(dialogs.pending(), 0);
        ASSERT_FALSE(aberto.isEmpty());
        const QString texto = pdfText(aberto);
        // Each page prints the nosso número twice: the payer's receipt and the clearing slip.
        const bool sicob = QLatin1String(primeiro) == QLatin1String("11");
        // SICOB keeps the first ten digits and puts the eleventh behind a dash. Both numbers start
        // with the same eleven digits, so both slips print 1400000000-0: two slips, twice each,
        // make 4. SIGCB prints the full number, so each slip's own text appears 2 times.
        EXPECT_EQ(texto.count(QStringLiteral("1400000000-0")), sicob ? 4 : 0) << texto.toStdString();
        EXPECT_EQ(texto.count(QStringLiteral("14000000000000123-")), sicob ? 0 : 2);
        EXPECT_EQ(texto.count(QLatin1String(forma)), sicob ? 4 : 2);
        w.Ver_grades(1);
    }
}

// The banks the outside mail sender prints go to it when the shop has it beside the program
// (the job selects the ticked slips by their keys alone); without it they print on the
// program's own page.
TEST_F(JanelaImpressaoTest, TheSenderBesideTheProgramTakesItsBanksElseTheOwnPagePrints)
{
    // Banrisul is the one bank here whose answer depends on the print model: model 1, the carnê,
    // stays with the program's own pages, while an empty model, 0 and A4 go to the sender.
    struct Caso {
        int banco;
        const char* modelo;
        bool enviador;
    } casos[] = {{BancoDoBrasil, "", false}, {Caixa, "", false},     {HSBC, "", false},   {Santander, "", false},
                 {Bradesco, "", true},       {Cressol, "", true},    {CressolCompensacao, "", true},
                 {Itau, "", true},           {Sicredi, "", true},    {Sicoob, "", true},  {Banrisul, "", true},
                 {Banrisul, "0", true},      {Banrisul, "1", false}, {Banrisul, "A4", true}};
    for (const Caso& c : casos) EXPECT_EQ(ImpressoPeloEnviador(c.banco, QLatin1String(c.modelo)), c.enviador) << c.banco << c.modelo;
    EXPECT_EQ(SqlDoEnviador(Bradesco, {21, 22}),
              QStringLiteral("Select * from Boletos where ((chaveboleto=21)\r\n or (chaveboleto=22)) and (chaveBoleto>0) and Nro_Banco=0237 "
                             "Order By DataVencimento"));
    // With no keys the condition is 1=2, which selects nothing. Leaving the condition out would
    // select every slip of the bank.
    EXPECT_EQ(SqlDoEnviador(Bradesco, {}),
              QStringLiteral("Select * from Boletos where (1=2) and (chaveBoleto>0) and Nro_Banco=0237 Order By DataVencimento"));

    // Two Bradesco slips of a payer whose name would end a quoted text.
    for (const int k : {21, 22})
        rec(QStringLiteral("INSERT INTO BOLETOS (CHAVEBOLETO, COD_CLI, NRO_BANCO, NRO_TIT, NRO_PAR, CHAVECONTACORRENTE, VALORBOLETO, DATAEMISSAO, "
                           "DATAVENCIMENTO, BOLETOIMPRESSO, NOMESACADO, NOSSONUMERO) VALUES (:k, 50, 237, 'B''1', :k, 9, 10, '2026-12-01', "
                           "'2027-01-10', 'F', 'JOAO D''AVILA', :nn)"),
            {{"k", k}, {"nn", QStringLiteral("0000000000%1").arg(k)}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QString pastaPrograma = folder() + QStringLiteral("/programa/");
    QDir().mkpath(pastaPrograma);
    vk::os::setProgramFolder(pastaPrograma);
    // The program folder is a process-wide setting. Resetting it in a destructor also covers the
    // early return of a failed ASSERT, so the tests that run later do not inherit this folder.
    struct Volta {
        ~Volta() { vk::os::setProgramFolder(QString()); }
    } volta;
    // Counts bank 237 alone, leaving out the Banco do Brasil slips that SetUp inserted.
    const auto bradescoImpressos = [&] { return rec(QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE NRO_BANCO = 237 AND BOLETOIMPRESSO = 'T'")).toInt(); };

    TfrmBoletosImprimir w(contexto());
    w.SelecionarBoletos(Bradesco, 0, 9, {}, QStringLiteral("A"));
    ASSERT_EQ(w.boletos.size(), 2u);
    // No sender: the program's own page, previewed.
    int previas = 0;
    // The pointer cast gives null for another kind of dialog and then adds nothing, so previas
    // counts previews alone. The total is checked again after the second print.
    dialogs.inspect([&](QDialog& d) { previas += dynamic_cast<vk::report::PreviewWindow*>(&d) ? 1 : 0; }).click(QStringLiteral("Fechar"));
    dialogs.expect(QStringLiteral("Confirma a impressão dos boletos ?")).click(QStringLiteral("Cancela"));
    w.btnImprimeBol->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(bradescoImpressos(), 0);

    // A stand-in sender that records how it was called: the job goes to it, no page is shown.
    const QString args = folder() + QStringLiteral("/args.txt");
    // The file is created while the window is already open, and the next click has to use it. The
    // sender must therefore be looked for at each print and not once when the window is built.
    QFile script(pastaPrograma + QStringLiteral("emailvorlen"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + args.toUtf8() + "'\n");
    script.close();
    // A newly written file has no execute permission, and without it the script could not be
    // started.
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    dialogs.expect(QStringLiteral("Confirma a impressão dos boletos ?")).click(QStringLiteral("Confirma"));
    w.btnImprimeBol->click();
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(previas, 1);
    // The sender runs as a process of its own, so its output may come after the click has
    // returned. The wait is up to 100 steps of 20 ms, about 2 seconds.
    for (int i = 0; i < 100 && !QFile::exists(args); ++i) QThread::msleep(20);
    QFile a(args);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(a.readAll()).trimmed().endsWith(QStringLiteral(";operacao=print")));
    // The slips are marked by the user's confirmation, here too where another program does the
    // printing.
    EXPECT_EQ(bradescoImpressos(), 2);
}

// The grids' column order and widths are kept per workstation when the window closes and come
// back at its next showing, over the refills; a stored line the grid cannot use is passed over.
TEST_F(JanelaImpressaoTest, TheGridsLayoutsComeBackAtTheNextOpening)
{
    // Counts the stored layouts of this window. The prefix takes in both grids, whose rows have
    // different suffixes.
    const auto linhas = [&] {
        vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM MENU_GRID_RAPIDO_ORDEM WHERE NOME_FORM STARTING WITH 'frmBoletosImprimir'"));
        q.Open();
        return q.Fields(0).AsInteger();
    };
    {
        TfrmBoletosImprimir w(contexto());
        w.show();
        w.SelecionarBoletos(BancoDoBrasil, 0, 7, {}, QStringLiteral("F"));
        EXPECT_EQ(linhas(), 0); // nothing written before the close
        w.gridBoletos->setColumnWidth(7, 333);
        w.gridBoletos->horizontalHeader()->moveSection(8, 0); // the typeable line first
        w.gridExportacao->setColumnWidth(4, 111);
        // Closing through reject is what writes the layouts; the count is taken once the window is
        // gone, and finds one row for each grid.
        w.reject();
    }
    EXPECT_EQ(linhas(), 2);
    {
        TfrmBoletosImprimir w(contexto());
        w.show();
        // Refills the grid after the window was shown, so the checks below also prove that filling
        // the rows does not put the default widths and order back.
        w.SelecionarBoletos(BancoDoBrasil, 0, 7, {}, QStringLiteral("F"));
        EXPECT_EQ(w.gridBoletos->columnWidth(7), 333);
        EXPECT_EQ(w.gridBoletos->horizontalHeader()->visualIndex(8), 0);
        // Moving section 8 to the front pushes the first column one place to the right.
        EXPECT_EQ(w.gridBoletos->horizontalHeader()->visualIndex(0), 1);
        EXPECT_EQ(w.gridExportacao->columnWidth(4), 111);
        // A column the grid no longer has and widths out of reason are passed over.
        vk::db::Query q(aplicativo->dtbAplicativo, &aplicativo->ibtAplicativo);
        // Changes the slip grid's row and leaves out the remittance grid's, whose name goes on
        // with rem.
        q.setSql(QStringLiteral("UPDATE MENU_GRID_RAPIDO_ORDEM SET SCRIPT_TMP = :l WHERE NOME_FORM STARTING WITH 'frmBoletosImprimir_' "
                                "AND NOME_FORM NOT STARTING WITH 'frmBoletosImprimir_rem'"));
        // One line per column, name and width split by a caret, in display order. The four lines
        // cover an unknown column, a width that is too small, one that is not a number and one
        // that is too large.
        q.setParams({{QStringLiteral("l"), QStringLiteral("SUMIU^90\nNOMESACADO^5\nNRO_TIT^abc\nVALORBOLETO^99999")}});
        q.ExecSQL();
    }
    TfrmBoletosImprimir w(contexto());
    w.show();
    // The unknown SUMIU takes up no place, so NOMESACADO, column 7, comes first and NRO_TIT,
    // column 3, second. A refused width does not cost a column its position: the order is still
    // applied while the widths stay between 10 and 2000.
    EXPECT_EQ(w.gridBoletos->horizontalHeader()->visualIndex(7), 0); // NOMESACADO first
    EXPECT_EQ(w.gridBoletos->horizontalHeader()->visualIndex(3), 1);
    EXPECT_GE(w.gridBoletos->columnWidth(7), 10);
    EXPECT_LE(w.gridBoletos->columnWidth(5), 2000);
}

// On the defaults the PDFs go to the data folder's "Boletos", which the first PDF creates: a
// temporary folder would lose them.
TEST_F(JanelaImpressaoTest, ThePdfsGoToTheDataFolderOnTheDefaults)
{
    TfrmBoletosImprimir w(contexto());
    // pastaPdf is left as the constructor set it, unlike in the other PDF tests, which point it to
    // a temporary folder.
    EXPECT_EQ(w.pastaPdf, QDir(vk::os::dataFolder()).filePath(QStringLiteral("Boletos")));
    // An empty function, so that the print does not open a viewer; the path is taken from
    // ultimoPdf instead.
    w.abrePdf = [](const QString&) {};
    w.Modo_Pdf = true;
    w.Emprimir_Boleto_Direto(BancoDoBrasil, 50, 0, QStringLiteral("V77"), QStringLiteral("F"), 1);
    // The slash is part of the prefix so that a folder whose name merely begins with Boletos would
    // not match.
    EXPECT_TRUE(w.ultimoPdf.startsWith(w.pastaPdf + QLatin1Char('/')));
    EXPECT_TRUE(QFile::exists(w.ultimoPdf));
}
