// The customer statement ("Títulos de clientes") on the test's databases, checked against
// lines worked out by hand: open and received rows, the credit column, the filters, the page
// break and a long customer code.
#include "finance/receivables/RelatorioTitulosClientes.h"
#include <tests/support/DadosDoTeste.h>
#include "finance/receivables/windows/MrgTitulosdeClientes1.h"

#include "tests/pos/CaixaFixture.h"

#include <data/dtmReceber.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>


// The overload sits in the global namespace because QString does, so GoogleTest finds it by
// argument-dependent lookup. A failed comparison then shows the text, including each element of a
// QStringList.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace vk::test;
using namespace vk::receber;
using vk::literals::operator""_dec;

namespace {

// Each test stores titles with aberta and recebida, prints the statement with imprime, and picks
// lines out with com. The titles hang on customer 50, created in SetUp, so the expected headings
// and rows rest on the constants fixed in these helpers.
class TitulosClientes : public CaixaFixture {
protected:
    void SetUp() override
    {
        CaixaFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this check stops
        // the work on receber when the base setup did not complete.
        if (HasFatalFailure()) return;
        receber->dtmConectBanco(true);
        // CREDITO '1' and the phone come back in the heading as "50 / 1 / JOSE DA SILVA" and
        // "Telefone: 3333-4444". ATIVO and CREDITO are also what the ativo and credito filters are
        // tested against.
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO, FONE1) VALUES (50, 'JOSE DA SILVA', 'A', '1', '3333-4444')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Stores one open title, always issued on 05/01/2026. The amount goes in twice, which is why
    // an open row shows the same figure as value and as balance.
    void aberta(int cli, const QString& tit, int par, const vk::Decimal& v, const QDate& venc, const QString& obs = QStringLiteral("obs"))
    {
        {
            // The inner braces end the life of dados before the commit below runs.
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTA(cli, 1, par, 2, QStringLiteral("F"), tit, obs, QStringLiteral("X"), QDate(2026, 1, 5), venc, v, v, 0_dec, 0_dec,
                                 QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString());
        }
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // Stores one received title with fixed dates: issued 02/01, due 02/02, paid 03/02/2026. The
    // value and the paid amount are both v, and a zero credito leaves the credit column blank, as
    // the C301 row shows.
    void recebida(int cli, const QString& tit, const vk::Decimal& v, const vk::Decimal& credito)
    {
        {
            vk::test::DadosDoTeste dados{receber.get()};
            receber->INSERTCONTAPAGA(cli, 1, 1, 1, 0, 0, QStringLiteral("0"), tit, QString(), QStringLiteral("X"), QStringLiteral("pago"),
                                     QDate(2026, 1, 2), QDate(2026, 2, 2), QDate(2026, 2, 3), v, v, {}, v, {}, {}, {}, {}, credito,
                                     QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"), QString(), QStringLiteral("Dinheiro"));
        }
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    // The report's lines, page breaks as "\f".
    QStringList imprime(const FiltroTitulosClientes& f = {})
    {
        // The preview has to be requested before printing, since relatorio() reads the result
        // afterwards. The window test keeps the same order around its click.
        preview();
        imprimeTitulosClientes(rdp, *receber, f);
        QString t = relatorio();
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Empty lines are kept, so index n is printed line n + 1; the page break test counts on
        // this.
        QStringList l = t.split(QLatin1Char('\n'));
        // Trailing padding is cut so that expected rows can end at their last visible character.
        for (QString& s : l) {
            while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        }
        return l;
    }
    // Matches a case-sensitive substring anywhere in the line. Comparing the result with a
    // one-element list therefore checks the text and also that it appears exactly once.
    static QStringList com(const QStringList& l, const QString& s) { return l.filter(s); }
};

TEST_F(TitulosClientes, OpenAndReceivedRowsWithTheirTotals)
{
    aberta(50, QStringLiteral("A100"), 1, 1234.50_dec, QDate(2026, 2, 5));
    aberta(50, QStringLiteral("B200"), 2, 17.50_dec, QDate(2026, 3, 5), QStringLiteral("segunda"));
    recebida(50, QStringLiteral("C300"), 40.00_dec, 15.00_dec);
    recebida(50, QStringLiteral("C301"), 10.00_dec, 0_dec);
    const QStringList l = imprime();
    // Columns by hand (a label ending at a column ends there with its last letter, the plain
    // text drops the accents): title at 1, issue at 15, instalment at 27, due at 30, payment at 41,
    // value ending at 63, balance/paid at 75, credit at 85, state at 87, notes at 96.
    const QString cab = QStringLiteral("Cliente:  ") + QStringLiteral("   50 / 1 / ") + QStringLiteral("JOSE DA SILVA").leftJustified(40)
                      + QStringLiteral("  Telefone: 3333-4444");
    // Four titles still give a single heading, because the rows are grouped under their customer.
    EXPECT_EQ(com(l, QStringLiteral("Cliente:")), QStringList{cab});
    EXPECT_EQ(com(l, QStringLiteral("A100")),
              QStringList{QStringLiteral("A100          05/01/2026  1  05/02/2026                1.234,50    1.234,50           Ativa    obs")});
    EXPECT_EQ(com(l, QStringLiteral("B200")),
              QStringList{QStringLiteral("B200          05/01/2026  2  05/03/2026                   17,50       17,50           Ativa    segunda")});
    EXPECT_EQ(com(l, QStringLiteral("C300")),
              QStringList{QStringLiteral("C300          02/01/2026  1  02/02/2026 03/02/2026        40,00       40,00     15,00 Baixada  pago")});
    EXPECT_EQ(com(l, QStringLiteral("C301")),
              QStringList{QStringLiteral("C301          02/01/2026  1  02/02/2026 03/02/2026        10,00       10,00           Baixada  pago")});
    // Only the open titles count: 1.234,50 + 17,50 = 1.252,00. The received 40,00 and 10,00 stay
    // out, and with one customer the final sum is equal to it.
    EXPECT_EQ(com(l, QStringLiteral("Total ativo")), QStringList{QStringLiteral("                           Total ativo do cliente:                 1.252,00")});
    EXPECT_EQ(com(l, QStringLiteral("Soma final")), QStringList{QStringLiteral("                     Soma final de titulos ativos:                 1.252,00")});
    // Received only: no totals; open only: no received rows.
    FiltroTitulosClientes f;
    f.situacao = FiltroTitulosClientes::Baixadas;
    const QStringList b = imprime(f);
    // "C30" matches both C300 and C301, hence two lines.
    EXPECT_EQ(com(b, QStringLiteral("C30")).size(), 2);
    EXPECT_TRUE(com(b, QStringLiteral("A100")).isEmpty());
    EXPECT_TRUE(com(b, QStringLiteral("Total ativo")).isEmpty());
    EXPECT_TRUE(com(b, QStringLiteral("Soma final")).isEmpty());
    f.situacao = FiltroTitulosClientes::Ativas;
    EXPECT_TRUE(com(imprime(f), QStringLiteral("C30")).isEmpty());
}

TEST_F(TitulosClientes, FiltersAreValuesTheTitlePrefixAndALongCode)
{
    aberta(50, QStringLiteral("A100"), 1, 10_dec, QDate(2026, 2, 5));
    aberta(50, QStringLiteral("A1"), 1, 10_dec, QDate(2026, 2, 5));
    aberta(50, QStringLiteral("XA100"), 1, 10_dec, QDate(2026, 2, 5));
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, CREDITO) VALUES (123456, 'CODIGO LONGO', 'A', '2')"));
    ASSERT_TRUE(receber->dtmReceberCommit());
    aberta(123456, QStringLiteral("Z9"), 1, 5_dec, QDate(2026, 2, 5));
    FiltroTitulosClientes f;
    // The prefix keeps A100 but drops A1, which is too short, and XA100, which has the text only
    // further in.
    f.numeroTitulo = QStringLiteral("A10");
    QStringList l = imprime(f);
    // Counts rows by their state column; the capital and the ending keep "Total ativo" and
    // "titulos ativos" from matching.
    EXPECT_EQ(com(l, QStringLiteral("Ativa")).size(), 1);
    EXPECT_EQ(com(l, QStringLiteral("A100")).size(), 1);
    // A quote typed is a character of the title, never SQL.
    f.numeroTitulo = QStringLiteral("A' OR '1'='1");
    l = imprime(f);
    EXPECT_TRUE(com(l, QStringLiteral("Ativa")).isEmpty());
    // Resetting to the defaults makes each following filter act alone.
    f = {};
    f.ordemCodigo = true;
    l = imprime(f);
    // The code column pads 50 to five characters, so a six-digit code shows that a longer one is
    // printed whole rather than cut.
    EXPECT_EQ(com(l, QStringLiteral("123456 / 2 / CODIGO LONGO")).size(), 1);
    f = {};
    f.credito = QStringLiteral("2");
    l = imprime(f);
    EXPECT_EQ(com(l, QStringLiteral("Cliente:")).size(), 1);
    f = {};
    // Both customers were inserted with ATIVO 'A', so asking for 'I' must leave no heading at all.
    f.ativo = QStringLiteral("I");
    EXPECT_TRUE(com(imprime(f), QStringLiteral("Cliente:")).isEmpty());
}

TEST_F(TitulosClientes, APageBreaksWhenTheLineWouldPassLine63)
{
    // The number is zero-padded to two digits, T01 to T60, so text order equals numeric order and
    // no title is a substring of another.
    for (int i = 1; i <= 60; ++i) aberta(50, QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')), 1, 1_dec, QDate(2026, 2, 5));
    const QStringList l = imprime();
    // Fatal on purpose: the fixed indexes below need a list at least this long.
    ASSERT_GT(l.size(), 66);
    // Page 1: header to line 7, blank line 8, customer 9, rule 10, rows from line 11 up to
    // line 62 (66 - 3 - 1), then the closing rule at 63: rows T01..T52.
    const QStringList pagina1 = l.mid(0, 63);
    EXPECT_TRUE(pagina1[61].startsWith(QStringLiteral("T52"))) << pagina1[61].toStdString();
    EXPECT_TRUE(pagina1[10].startsWith(QStringLiteral("T01"))) << pagina1[10].toStdString();
    EXPECT_TRUE(com(pagina1, QStringLiteral("T53")).isEmpty());
    EXPECT_TRUE(pagina1[62].startsWith(QStringLiteral("-----"))) << pagina1[62].toStdString();
    // Together with its absence from page 1, this shows that T53 moved to a later page, neither
    // lost nor repeated.
    EXPECT_EQ(com(l, QStringLiteral("T53")).size(), 1);
}

TEST_F(TitulosClientes, TheWindowReadsItsBoxesBeforePrinting)
{
    aberta(50, QStringLiteral("A100"), 1, 17.50_dec, QDate(2026, 2, 5));
    recebida(50, QStringLiteral("C300"), 40.00_dec, 0_dec);
    TMrgTitulosdeClientes1 f(contexto());
    f.show();
    // Each entry is a filter's check box, its edit box, the bad text to type and the message it
    // must raise. The long code of nines is all digits but exceeds a 32-bit int.
    struct {
        QCheckBox* marca;
        QLineEdit* caixa;
        const char* texto;
        const char* mensagem;
    } ruins[] = {
        {f.ChkCodigo, f.EdtCodigo, "", "Código informado não é válido."},
        {f.ChkCodigo, f.EdtCodigo, "abc", "Código informado não é válido."},
        {f.ChkCodigo, f.EdtCodigo, "-3", "Código informado não é válido."},
        {f.ChkCodigo, f.EdtCodigo, "99999999999", "Código informado não é válido."},
        {f.ChkNumeroTit, f.EdtNumeroTit, "   ", "Filtro marcado sem valor informado."},
        {f.chkValorIgual, f.edtValorIgual, "", "Valor informado não é válido."},
        {f.chkValorIgual, f.edtValorIgual, "x", "Valor informado não é válido."},
        {f.chkValorIgual, f.edtValorIgual, "-1,00", "Valor informado não é válido."},
        {f.chkCod, f.edtCod, "1a", "Código informado não é válido."},
    };
    for (const auto& r : ruins) {
        r.marca->setChecked(true);
        r.caixa->setText(QLatin1String(r.texto));
        // The expected dialog is registered before the click that raises it. The messages are
        // decoded as UTF-8 for their accents, while the typed texts are plain ASCII.
        dialogs.expect(QString::fromUtf8(r.mensagem)).accept();
        f.btnImprimirClick();
        // Unticking leaves the bad text in the box but takes the filter out of use, so the next
        // entry meets only its own error.
        r.marca->setChecked(false);
    }
    f.ChkDataEmi->setChecked(true);
    // Both dates are valid alone; the start, 1 February, falls after the end, 1 January, so it is
    // the period that is refused.
    f.EdtDataIn->setDate(QDate(2026, 2, 1));
    f.EdtDataFim->setDate(QDate(2026, 1, 1));
    dialogs.expect(QString::fromUtf8("Período de emissão não é válido.")).accept();
    f.btnImprimirClick();
    f.ChkDataEmi->setChecked(false);
    // None of the refused clicks may have opened the report, so this is checked before the valid
    // print below.
    EXPECT_FALSE(rdp.aberto());
    // Received only, through the window.
    f.ChkSituacao->setChecked(true);
    f.TituloBaixado->setChecked(true);
    preview();
    f.btnImprimirClick();
    const QString t = relatorio();
    EXPECT_TRUE(t.contains(QStringLiteral("C300"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("A100"))) << t.toStdString();
}

} // namespace
